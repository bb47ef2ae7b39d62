// Feeds arbitrary bytes to the group-archive directory reader as a whole archive file.
#include "files/GroupArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<FileScanRecord> list;
    std::string error;
    if (DecodeGroupDirectory(data, size, size, 1, list, error)) {
        for (const auto& record : list) {
            // Every member the reader accepts lies inside the archive.
            if (static_cast<uint64_t>(record.start) + record.size > size)
                __builtin_trap();
        }
    }
    // The same bytes claimed to belong to a larger archive must not read beyond what is there.
    list.clear();
    DecodeGroupDirectory(data, size, static_cast<uint64_t>(size) * 2 + 16, 2, list, error);
    return 0;
}
