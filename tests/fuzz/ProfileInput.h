#pragma once
// The input as a player's profile: written to the data folder and read back by the profile's own load,
// so that the bytes reach the game's parts as a saved game does (its encoding, line ends and end of
// text, its size limit).
#include "FuzzSupport.h"

#include "hogame/GameSaveDocument.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The profile's root "GameApp"; null when the file does not load or has no such root.
inline TiXmlElement* LoadProfile(GameSaveDocument& doc, const uint8_t* data, size_t size)
{
    if (!WriteDataFile("profile.xml", data, size) || !doc.LoadFromFile(DataFolder() + "/profile.xml"))
        return nullptr;
    return xmltest::Raw(doc.GetRoot());
}

} // namespace fuzz
