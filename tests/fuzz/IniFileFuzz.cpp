// Feeds arbitrary bytes to the INI file reader as a whole file: every section, every key of each
// section and each value (as text and as a number) is read back.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The names of a "\0"-separated list.
std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < list.size()) {
        const size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("game.ini", data, size))
        return 0;
    const std::string file = fuzz::DataFolder() + "/game.ini";
    const std::vector<std::string> sections = Names(plat::GetPrivateProfileString(nullptr, nullptr, "", file));
    if (sections.size() > size)
        __builtin_trap();
    for (const std::string& section : sections) {
        for (const std::string& key : Names(plat::GetPrivateProfileString(section.c_str(), nullptr, "", file))) {
            // No default: whatever comes back must have come from the file.
            const std::string value = plat::GetPrivateProfileString(section.c_str(), key.c_str(), "", file);
            if (value.size() > size)
                __builtin_trap();
            plat::GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file);
        }
    }
    return 0;
}
