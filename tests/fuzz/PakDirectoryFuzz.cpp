// Feeds arbitrary bytes to the pack-file reader as the game's "main.pak", mounted by that name as the
// application's start-up mounts it: the view is mapped from the working folder and the directory read
// through the file index, both the data folder here. The view holds the pack's bytes; a pack it
// refuses keeps no file records, and every file record it keeps lies inside the pack.
#include "FuzzSupport.h"

#include "files/PakInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!plat::SetCurrentDirectory(fuzz::DataFolder()))
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("main.pak", data, size))
        return 0;
    PakInterface pak;
    const bool mounted = pak.MountPackFile("main.pak");
    if (pak.m_collections.empty()) {
        // Only a file that cannot be mapped (an empty one) is refused before the directory.
        if (mounted || size != 0)
            __builtin_trap();
        return 0;
    }
    const plat::MappedFile& view = pak.m_collections.front().view;
    if (view.Size() != size || std::memcmp(view.Data(), data, size) != 0)
        __builtin_trap();
    for (const auto& [key, record] : pak.m_records) {
        if (!mounted && key != "MAIN.PAK")
            __builtin_trap();
        // The pack's own record spans the whole pack from the directory's end on.
        const bool own = key == "MAIN.PAK" && record.name == "main.pak" && record.size == size;
        if (record.collection != &pak.m_collections.front() || record.start > size ||
            (!own && static_cast<uint64_t>(record.start) + record.size > size))
            __builtin_trap();
    }
    return 0;
}
