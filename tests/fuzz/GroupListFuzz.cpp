// Feeds arbitrary bytes to the archive builder as its list "group.cfg" in a small data folder: it
// builds an archive of what the patterns name, or fails with a message and leaves none; it never
// reaches outside the data folder.
#include "FuzzSupport.h"

#include "platform/FileSystem.h"
#include "files/GroupArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string output = [] {
        const std::string& folder = fuzz::DataFolder();
        plat::CreateDirectoryPath(folder + "/data/sub");
        fuzz::WriteDataFile("data/a.txt", "alpha", 5);
        fuzz::WriteDataFile("data/sub/b.xml", "<b/>", 4);
        fuzz::WriteDataFile("c.bin", "\x01\x02", 2);
        plat::CreateDirectoryPath(folder + "/out");
        return folder + "/out/newgrp.grp";
    }();
    if (!fuzz::WriteDataFile("group.cfg", data, size))
        return 0;
    if (MakeGroupArchive(output)) {
        uint64_t archiveSize = 0;
        if (!plat::GetFileSize(output, archiveSize) || archiveSize < kGroupArchiveHeaderSize)
            __builtin_trap();
    }
    return 0;
}
