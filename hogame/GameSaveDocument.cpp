/*
 * Builds, writes and reads back one player's profile on top of the XML document class. A new
 * document starts with Reset, the owners fill their parts through ReplacePart, and SaveToFile
 * prints the tree to disk. On the way back LoadFromFile parses a file and ReadResumableState
 * decides whether it can be continued; after a failed load there is no root, so that check refuses
 * it.
 */
#include "hogame/GameSaveDocument.h"

#include <cerrno>
#include <cstring>

#include "hogame/GameState.h"
#include "platform/FileSystem.h"

void GameSaveDocument::Reset()
{
    Clear();
    AppendDeclaration();
    AppendElement("GameApp");
}

XmlElementRef GameSaveDocument::GetRoot() { return FirstElement("GameApp"); }

XmlElementRef GameSaveDocument::FindPart(const std::string& name)
{
    XmlElementRef root = GetRoot();
    return root.FirstChildElement(name.c_str());
}

XmlElementRef GameSaveDocument::ReplacePart(const std::string& name)
{
    XmlElementRef root = GetRoot();
    if (!root)
        return nullptr;
    if (XmlElementRef old = root.FirstChildElement(name.c_str()))
        root.RemoveChild(old);
    return root.AppendChild(name.c_str());
}

bool GameSaveDocument::SaveToFile(const std::string& path, std::string* error) const
{
    // The temporary file is ".<name>.tmp-..." beside the profile (WriteFileAtomic), which the player
    // list never takes for a player.
    errno = 0;
    if (plat::WriteFileAtomic(path, Print()))
        return true;
    // errno was zeroed before the write, so a nonzero value here does not come from an earlier
    // call; zero falls back to the fixed text.
    if (error)
        *error = errno != 0 ? std::strerror(errno) : "the file cannot be written";
    return false;
}

bool GameSaveDocument::LoadFromFile(const std::string& path, std::string* error)
{
    // Cleared before the read, so an unreadable or oversized file does not leave the previous
    // profile in memory.
    Clear();
    std::string bytes;
    if (!plat::ReadWholeFile(path, &bytes)) {
        if (error)
            *error = "cannot read " + path;
        return false;
    }
    if (bytes.size() > kMaxProfileSize) {
        if (error)
            *error = path + " is too large for a profile";
        return false;
    }
    if (!Parse(bytes, path, error)) {
        Clear();
        return false;
    }
    return true;
}

bool GameSaveDocument::ReadResumableState(int* state)
{
    XmlElementRef root = GetRoot();
    int version = 0;
    int value = STATE_NONE;
    // *state is written only after all these checks, so a refused profile leaves the caller's
    // value alone.
    if (!root || !root.ReadInt("version", &version) || version != kProfileVersion ||
        !root.ReadInt("state", &value) || !GameStateResumable(value))
        return false;
    *state = value;
    return true;
}
