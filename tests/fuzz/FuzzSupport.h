#pragma once
// What the fuzz targets share: one data folder for the whole run, indexed once and removed at exit,
// into which each input is written as a plain file (no sync to disk: a run writes thousands).
#include "platform/FileSystem.h"
#include "files/GroupFile.h"
#include "../files/XmlTestAccess.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline std::string& FolderSlot()
{
    static std::string folder;
    return folder;
}

inline void RemoveFolder() { plat::DeleteTree(FolderSlot()); }

// The run's data folder (system form, without a trailing separator), made and indexed on first use.
inline const std::string& DataFolder()
{
    std::string& folder = FolderSlot();
    if (folder.empty()) {
        folder = plat::MakeTempFolder("vyrn-fuzz");
        BuildFileIndex(folder);
        std::atexit(RemoveFolder);
    }
    return folder;
}

// Writes the bytes to the data file of that name ("/" separators) and tells the file layer about
// it; false when it cannot be written.
inline bool WriteDataFile(const std::string& name, const void* data, size_t size)
{
    const std::string path = DataFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = (size == 0 || std::fwrite(data, 1, size, f) == size);
    const bool closed = std::fclose(f) == 0;
    std::string dataName = name;
    for (char& c : dataName)
        if (c == '/')
            c = '\\';
    return written && closed && GroupFileRegister(dataName);
}

} // namespace fuzz
