#pragma once
// Where the game keeps its writable files: "game.ini" with the last player and the settings, and one
// profile document per player ("<name>.xml"). Players' files are found without regard to case.
#include <cstddef>
#include <string>

namespace Vyrn {

// The profile folder with its trailing separator, made whole when missing.
std::string GetProfileFolder();
// The same path into a buffer (bounded copy); the buffer is emptied when it is too small.
void GetProfileFolderPath(char* buffer, size_t size);
// The profile folder's "game.ini".
std::string GetGameIniPath();
// The player's profile document: an existing file whose name differs only in case is that player's.
std::string GetPlayerProfilePath(const std::string& name);
// The name with its first ".xml" (any case) and everything after it cut off; the name itself when it
// holds none.
std::string CutAtXmlSuffix(const std::string& fileName);
// The characters a name may hold: letters, digits, the blank, "%", "'" and ".".
bool IsPlayerNameChar(char c);
// Every rule a player's name keeps: 1 to 10 characters of the allowed ones, no blank at either end,
// no ".xml" in any case, not the login's placeholder.
bool IsAcceptablePlayerName(const std::string& name, const std::string& placeholder);

} // namespace Vyrn
