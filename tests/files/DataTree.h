#pragma once
// A throw-away data folder for file-layer tests: files are written by relative name ("\" or "/"),
// the whole folder goes when the test ends.
#include "platform/FileSystem.h"
#include "files/GroupFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class DataTree {
public:
    DataTree() : m_root(plat::MakeTempFolder("vyrn-data")) {}
    ~DataTree()
    {
        FreeFileIndex();
        if (!m_root.empty())
            plat::DeleteTree(m_root);
    }
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return plat::ToSystemPath(m_root + "/" + relative); }

    void Write(const std::string& relative, const std::string& bytes) const
    {
        const std::string path = Path(relative);
        const size_t slash = path.find_last_of('/');
        plat::CreateDirectoryPath(path.substr(0, slash));
        // A new file in place of the old, never the old one written over: the old may be a hard link
        // into the data folder the game plays.
        std::remove(path.c_str());
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }

    // Sets the last-write time (seconds since 1970); returns the time stamp the index will keep.
    uint32_t SetTime(const std::string& relative, int64_t unixSeconds) const
    {
        EXPECT_TRUE(plat::SetLastWriteTime(Path(relative), plat::UnixToFileTime(unixSeconds))) << relative;
        return TimeStampFromFileTime(plat::UnixToFileTime(unixSeconds));
    }

    std::string Read(const std::string& relative) const
    {
        std::string bytes;
        plat::ReadWholeFile(Path(relative), &bytes);
        return bytes;
    }

private:
    std::string m_root;
};

// Everything a GroupFile delivers from its start.
inline std::string ReadAll(GroupFile* file)
{
    std::string out(GroupFileSize(file), '\0');
    GroupFileSeek(file, 0, 0);
    const uint32_t got = GroupFileRead(file, out.data(), static_cast<uint32_t>(out.size()));
    out.resize(got);
    return out;
}

inline std::string ReadByName(const std::string& name)
{
    GroupFile* f = GroupFileOpen(name);
    if (!f)
        return "<missing>";
    std::string bytes = ReadAll(f);
    GroupFileClose(f);
    return bytes;
}

// A small RIFF/WAVE file whose data chunk follows the given extra chunks.
inline std::string MakeWave(const std::vector<std::string>& extraChunks, uint32_t dataSize)
{
    auto u32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i)
            s[i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string fmt = std::string("fmt ") + u32(16) + std::string("\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 16);
    std::string body = "WAVE" + fmt;
    for (const auto& chunk : extraChunks)
        body += chunk.substr(0, 4) + u32(static_cast<uint32_t>(chunk.size() - 4)) + chunk.substr(4);
    body += "data" + u32(dataSize) + std::string(dataSize, '\x11');
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}
