/*
 * Builds the paths of the game's writable files and holds the rules for player names. The other
 * path functions start from GetProfileFolder, which also creates the folder, so asking for a path
 * touches the disk. The name rules keep a player's name and its file name convertible into each
 * other.
 */
#include "frontend/ProfileFolder.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace Vyrn {

namespace {

// Changes ASCII letters only and keeps the length, so a position found in the result is valid in
// the original text.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

std::string GetProfileFolder()
{
    // A new account has no data folder yet: every level is made, or nothing would ever be saved.
    const std::string folder = plat::GetDataFolder() + "/Murkwell/Quorvane";
    plat::CreateDirectoryPath(folder);
    return folder + "/";
}

void GetProfileFolderPath(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const std::string folder = GetProfileFolder();
    // The extra one is the terminating zero: a 260-byte buffer takes a path of at most 259
    // characters.
    if (folder.size() + 1 > size) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
}

std::string GetGameIniPath() { return GetProfileFolder() + "game.ini"; }

std::string GetPlayerProfilePath(const std::string& name)
{
    const std::string path = GetProfileFolder() + name + ".xml";
    return plat::ResolvePathCase(path);
}

std::string CutAtXmlSuffix(const std::string& fileName)
{
    // "Anna.XML" is found at position 4 and gives "Anna".
    const size_t at = Lower(fileName).find(".xml");
    return at == std::string::npos ? fileName : fileName.substr(0, at);
}

bool IsPlayerNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '%' ||
           c == '\'' || c == '.';
}

bool IsAcceptablePlayerName(const std::string& name, const std::string& placeholder)
{
    if (name.empty() || name.size() > 10 || name.front() == ' ' || name.back() == ' ')
        return false;
    if (!std::all_of(name.begin(), name.end(), IsPlayerNameChar))
        return false;
    // CutAtXmlSuffix would shorten such a name when the file is listed again.
    if (Lower(name).find(".xml") != std::string::npos)
        return false;
    // An empty placeholder is found in every string and would refuse every name, hence the
    // separate test.
    return placeholder.empty() || name.find(placeholder) == std::string::npos;
}

} // namespace Vyrn
