// Feeds arbitrary bytes to the entry function's reading of its command line and of the program's
// path: the start scene code, the switches and the data folder. Nothing may read past the text, and
// the folder is always a prefix of the path ending in a separator (or "./").
#include "hogame/StartSwitches.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    volatile int code = ReadStartScreenCode(text);
    (void)code;
    for (const char* name : {"-editor", "-makegroup", "-packscr", "-export", "-import", "-screen"})
        (void)HasStartSwitch(text, name);
    const std::string folder = ProgramFolder(text);
    if (folder != "./" && (text.compare(0, folder.size(), folder) != 0 ||
                           (folder.back() != '/' && folder.back() != '\\')))
        __builtin_trap();
    return 0;
}
