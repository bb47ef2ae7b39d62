// The group-archive file wrapper as the game meets it: the bytes as an archive "data.grp" in the base
// folder beside a loose file, found by the start-up scan (which reads the archive's directory and the
// header of every sound it holds), then every member the index took from it opened through the file
// layer and read: in pieces, after seeks, line by line, loaded whole, and through two handles at
// once. Every member lies inside the archive and reads back exactly the archive's bytes at its place.
#include "FuzzSupport.h"

#include "files/GroupFile.h"
#include "platform/DebugOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The member read from its start in pieces of a few bytes must be the archive's bytes at its place.
void ReadInPieces(GroupFile* file, const uint8_t* expected, uint32_t size)
{
    uint8_t piece[7];
    uint32_t at = 0;
    while (true) {
        const uint32_t got = GroupFileRead(file, piece, sizeof piece);
        if (got > sizeof piece || got > size - at || std::memcmp(piece, expected + at, got) != 0)
            __builtin_trap();
        at += got;
        if (got < sizeof piece)
            break;
    }
    if (at != size || !GroupFileAtEnd(file))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plat::SetDebugOutputToStderr(false);
    fuzz::WriteDataFile("loose.txt", "loose", 5);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("data.grp", data, size))
        return 0;
    BuildFileIndex(fuzz::DataFolder());

    std::vector<std::string> members;
    for (const FileIndexEntry& entry : gFileIndex) {
        if (entry.archive == 0)
            continue;
        if (static_cast<uint64_t>(entry.start) + entry.size > size)
            __builtin_trap();
        members.push_back(entry.name);
    }
    // A member may shadow the loose file; none may take it away.
    if (GroupFileFind("loose.txt") < 0)
        __builtin_trap();

    std::string line;
    for (const std::string& name : members) {
        const int32_t number = GroupFileFind(name);
        if (number < 0)
            __builtin_trap();
        const FileIndexEntry entry = gFileIndex[static_cast<size_t>(number)];
        if (entry.archive == 0)
            continue;
        GroupFile* file = GroupFileOpen(name);
        if (!file)
            continue;
        const uint8_t* bytes = data + entry.start;
        ReadInPieces(file, bytes, entry.size);

        // A second handle on the same member keeps its own position.
        GroupFile* second = GroupFileOpen(name);
        if (second) {
            GroupFileSeek(second, -3, 2);
            GroupFileReadLine(second, line);
            if (line.size() > kMaxLineLength)
                __builtin_trap();
        }
        GroupFileSeek(file, static_cast<int32_t>(entry.size / 2), 0);
        while (!GroupFileAtEnd(file)) {
            const int32_t before = GroupFileTell(file);
            GroupFileReadLine(file, line);
            if (GroupFileTell(file) <= before || line.size() > kMaxLineLength)
                __builtin_trap();
        }
        GroupFileSeek(file, 0, 0);
        GroupFileLoad(file);
        ReadInPieces(file, bytes, entry.size);
        GroupFileClose(second);
        GroupFileClose(file);
    }
    return 0;
}
