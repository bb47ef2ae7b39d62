// The camp's element of a profile, read as the game loads one: "Screen_1_1_State" read as a loaded
// game reads it (the scene only) and as the camp's entry reads it (with its box game, animations and
// restore, no layouts here), then written back.
#include "ProfileInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "scenes/location1/TScreen_1_1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameSaveDocument doc;
    if (!fuzz::LoadProfile(doc, data, size))
        return 0;
    TiXmlElement* state = xmltest::Raw(doc.FindPart("Screen_1_1_State"));
    if (!state)
        return 0;
    TScreen_1_1 camp;
    camp.ReadSceneElement(xmltest::Ref(state), true);
    camp.ReadSceneElement(xmltest::Ref(state), false);
    TiXmlElement out("Screen_1_1_State");
    camp.WriteSceneElement(xmltest::Ref(out));
    return camp.CountInstalledLockParts() <= 6 ? 0 : 0;
}
