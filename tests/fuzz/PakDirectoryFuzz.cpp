// Feeds arbitrary bytes to the pack-file reader as a whole "main.pak": every file it accepts lies
// inside the pack and reads back byte for byte from the mapped view.
#include "FuzzSupport.h"

#include "files/PakInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("main.pak", data, size))
        return 0;
    PakInterface pak;
    // Mounted by its full path: the pack's own record, and the view, take it as given.
    if (!pak.MountPackFile(fuzz::DataFolder() + "/main.pak"))
        return 0;
    std::vector<uint8_t> bytes;
    for (const auto& [key, record] : pak.m_Records) {
        if (static_cast<uint64_t>(record.start) + record.size > size)
            __builtin_trap();
        GroupFile* file = pak.OpenFile(record.name.c_str(), "rb");
        if (!file)
            continue;
        bytes.assign(record.size, 0);
        const uint32_t got = pak.Read(bytes.data(), 1, record.size, file);
        if (got > record.size || (got && std::memcmp(bytes.data(), data + record.start, got) != 0))
            __builtin_trap();
        pak.CloseFile(file);
    }
    return 0;
}
