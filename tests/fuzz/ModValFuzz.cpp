// Feeds arbitrary bytes to the tweakable-constant reader as the source file it reparses (with uses
// on its first lines, of text, whole and fractional numbers), and to the argument parsers directly.
#include "FuzzSupport.h"

#include "files/ModVal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Records as the M() macro lays them out, naming the fuzz input's lines 1 to 4; they live in
// writable data like the macro's, and their values for the whole run.
unsigned char gRecords[4][600];

ModValRegistry& Registry()
{
    static ModValRegistry registry;
    static bool made = false;
    if (!made) {
        made = true;
        registry.scanned = true;
        registry.report = [](const std::string&, const std::string&) {};
        const std::string path = fuzz::DataFolder() + "/tweaks.cpp";
        for (int i = 0; i < 4; ++i) {
            unsigned char* record = gRecords[i];
            record[0] = 1;
            std::memcpy(record + kModValTagOffset, kModValTag, kModValTagLength);
            const std::string text = path + std::to_string(i + 1) + "," + std::to_string(i);
            std::memcpy(record + kModValTextOffset, text.c_str(), text.size() + 1);
            ModValInit(record, registry);
        }
    }
    return registry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ModValRegistry& registry = Registry();
    if (!fuzz::WriteDataFile("tweaks.cpp", data, size))
        return 0;
    registry.newestTime = 0;
    ReparseModValues(registry);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    int whole = 0;
    double fraction = 0;
    ParseModValString(text.c_str(), out);
    ParseModValInt(text.c_str(), whole);
    ParseModValFloat(text.c_str(), fraction);
    std::string lineInfo = text;
    int line = 0;
    int number = 0;
    ParseModValLineInfo(lineInfo, line, number);
    return 0;
}
