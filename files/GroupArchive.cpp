/*
 * Packs data files into one archive and reads an archive's directory back as scan records.
 * ReadGroupDirectory loads the header and directory and hands them to DecodeGroupDirectory, which
 * checks each record before the caller's list grows. MakeGroupArchive turns the listed patterns
 * into records through CollectFiles, writes the members behind a zeroed directory and fills that
 * directory in last. Both directions share UnscrambleGroupDirectory, whose key depends on the
 * archive's final size, so that size must be known first. Names are joined to gBaseFolder, which
 * must be set beforehand.
 */
#include "files/GroupArchive.h"

#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "files/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// The directory key: a linear congruential generator seeded from the archive size.
constexpr uint64_t kScrambleAddend = 0x3C6EF372u;
constexpr uint64_t kScrambleModulus = 2147483629u;
constexpr uint32_t kScrambleByteModulus = 251u;

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

// XORs the bytes with a key stream that depends on archiveSize and the byte's place alone, so a
// second run with the same size undoes the first. Builder and reader can therefore call the same
// function.
void UnscrambleGroupDirectory(uint8_t* bytes, size_t length, uint64_t archiveSize)
{
    // The remainder fits in 32 bits, so the cast loses nothing. A size of 100 gives 1013904242 +
    // 100 = 1013904342, which is below the modulus and becomes the starting state.
    uint32_t state = static_cast<uint32_t>((archiveSize + kScrambleAddend) % kScrambleModulus);
    for (size_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] ^= static_cast<uint8_t>((state >> 16) % kScrambleByteModulus);
    }
}

// Works on a copy of the directory and gathers records in a local list, so a failure at a late
// record leaves the caller's list untouched. The directory must fit both in the whole archive
// (archiveSize) and in the bytes at hand (available).
bool DecodeGroupDirectory(const uint8_t* data, size_t available, uint64_t archiveSize, uint8_t archiveNumber,
                          std::vector<FileScanRecord>& list, std::string& error)
{
    if (available < kGroupArchiveHeaderSize || archiveSize < kGroupArchiveHeaderSize) {
        error = "shorter than its header";
        return false;
    }
    if (GetU32(data) != kGroupArchiveMagic) {
        error = "not a group archive";
        return false;
    }
    const uint32_t count = GetU32(data + 8);
    const uint32_t dirLength = GetU32(data + 12);
    // Both sizes are at least 16 after the first check, so these subtractions cannot wrap.
    if (dirLength > archiveSize - kGroupArchiveHeaderSize || dirLength > available - kGroupArchiveHeaderSize) {
        error = "directory passes the end of the archive";
        return false;
    }
    // Bounds the count before memory is reserved for it: a directory of 30 bytes holds at most 30
    // / 14 = 2 records, so a count of 3 is refused here.
    if (count > dirLength / kGroupRecordFixedSize) {
        error = "more members than the directory holds";
        return false;
    }

    std::vector<uint8_t> dir(data + kGroupArchiveHeaderSize, data + kGroupArchiveHeaderSize + dirLength);
    UnscrambleGroupDirectory(dir.data(), dir.size(), archiveSize);

    std::vector<FileScanRecord> found;
    found.reserve(count);
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Each step forward was checked against the bytes left, so at stays within dir.size() and
        // the subtraction cannot wrap.
        if (dir.size() - at < 2) {
            error = "record passes the end of the directory";
            return false;
        }
        const size_t nameLength = GetU16(dir.data() + at);
        if (dir.size() - at < kGroupRecordFixedSize + nameLength) {
            error = "record passes the end of the directory";
            return false;
        }
        const uint8_t* p = dir.data() + at + 2;
        FileScanRecord record;
        record.diskName.assign(reinterpret_cast<const char*>(p), nameLength);
        // Names are looked up as terminated texts: one holding a zero byte could never be found.
        if (record.diskName.find('\0') != std::string::npos) {
            error = "a member's name holds a zero byte";
            return false;
        }
        record.start = GetU32(p + nameLength);
        record.size = GetU32(p + nameLength + 4);
        record.timeStamp = GetU32(p + nameLength + 8);
        record.archive = archiveNumber;
        // Added in 64 bits: a start of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (static_cast<uint64_t>(record.start) + record.size > archiveSize) {
            error = "member passes the end of the archive";
            return false;
        }
        // Looked up by the rule of loose files: letter case aside, "/" and "\\" are one separator.
        record.name = gBaseFolder + ToUpper(record.diskName);
        std::replace(record.name.begin() + static_cast<std::ptrdiff_t>(gBaseFolder.size()), record.name.end(), '/', '\\');
        record.diskName = gBaseFolder + record.diskName;
        found.push_back(std::move(record));
        at += kGroupRecordFixedSize + nameLength;
    }
    list.insert(list.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

// Takes the size by seeking to the end, then reads in two steps, because the fixed header tells
// how long the directory is. The archive handle stays open and belongs to the caller.
bool ReadGroupDirectory(std::FILE* archive, std::vector<FileScanRecord>& list, std::string& error)
{
    if (!archive || std::fseek(archive, 0, SEEK_END) != 0) {
        error = "cannot be read";
        return false;
    }
    const long end = std::ftell(archive);
    if (end < 0 || std::fseek(archive, 0, SEEK_SET) != 0) {
        error = "cannot be read";
        return false;
    }
    const uint64_t archiveSize = static_cast<uint64_t>(end);
    std::vector<uint8_t> head(kGroupArchiveHeaderSize);
    // A full read here proves that the file holds at least 16 bytes, which the subtraction below
    // relies on.
    if (std::fread(head.data(), 1, head.size(), archive) != head.size()) {
        error = "shorter than its header";
        return false;
    }
    // Read no more of the directory than the archive really holds.
    const uint64_t dirLength = std::min<uint64_t>(GetU32(head.data() + 12), archiveSize - kGroupArchiveHeaderSize);
    head.resize(kGroupArchiveHeaderSize + static_cast<size_t>(dirLength));
    const size_t got = std::fread(head.data() + kGroupArchiveHeaderSize, 1, static_cast<size_t>(dirLength), archive);
    // After a short read the buffer shrinks to what arrived, so the decoder refuses a directory
    // that is cut off.
    head.resize(kGroupArchiveHeaderSize + got);
    // Numbers start at 1 because 0 marks a loose file; FindArchives raises the count after this
    // call.
    return DecodeGroupDirectory(head.data(), head.size(), archiveSize, static_cast<uint8_t>(gGroupArchiveCount + 1),
                                list, error);
}

bool ReadGroupDirectory(std::FILE* archive, std::vector<FileScanRecord>& list)
{
    std::string error;
    return ReadGroupDirectory(archive, list, error);
}

// Splits the pattern at its last backslash, lists that one folder and calls itself for the
// subfolders with the same name pattern. For example, "maps\*.map" gives the folder "maps\" and
// the name pattern "*.map".
void CollectFiles(std::vector<FileScanRecord>& list, const std::string& pattern, bool withSubfolders)
{
    const size_t slash = pattern.find_last_of('\\');
    std::string folder;
    std::string namePattern = pattern;
    if (slash != std::string::npos) {
        if (slash > 0)
            folder = pattern.substr(0, slash + 1);
        namePattern = pattern.substr(slash + 1);
    }
    // The list may spell folders in another case than the disk does.
    std::string diskFolder = folder;
    // The lookup takes the folder without its trailing separator. If nothing is resolved, the
    // pattern's own spelling is used.
    if (!folder.empty()) {
        const std::string resolved = ResolveDataPath(folder.substr(0, folder.size() - 1));
        if (!resolved.empty())
            diskFolder = resolved + "\\";
    }

    // Entered after the loop, so a folder's own files are recorded before those of its subfolders.
    std::vector<std::string> subfolders;
    for (const plat::FindData& found : plat::ListFiles(plat::ToSystemPath(gBaseFolder + diskFolder + namePattern))) {
        if (found.IsDirectory()) {
            // The dot test keeps out "." and "..", which would lead back up the tree, and other
            // folders whose names begin with a dot.
            if (withSubfolders && !found.cFileName.empty() && found.cFileName[0] != '.')
                subfolders.push_back(found.cFileName);
            continue;
        }
        const std::string relative = diskFolder + found.cFileName;
        if (relative.size() > kMaxLineLength)
            continue; // longer than any data name may be
        FileScanRecord record;
        record.name = gBaseFolder + ToUpper(relative);
        record.diskName = gBaseFolder + relative;
        record.size = found.nFileSizeLow;
        record.timeStamp = TimeStampFromFileTime(found.ftLastWriteTime);
        list.push_back(std::move(record));
    }
    for (const auto& sub : subfolders) {
        // Deeper than any data name may be long (or a folder link looping back): nothing to take.
        if (diskFolder.size() + sub.size() + 1 >= kMaxLineLength)
            continue;
        CollectFiles(list, diskFolder + sub + "\\" + namePattern, true);
    }
}

namespace {

struct BuildEntry {
    std::string name;     // relative, upper-cased
    std::string diskName; // full path on disk
    uint32_t start = 0;
    // Holds the scanned size at first; the length of the data really packed replaces it while the
    // members are written.
    uint32_t size = 0;
    uint32_t timeStamp = 0;
};

// Reports the failure and drops the partial archive (being built under a temporary name, it never
// touches an archive an earlier build left at the output path).
bool Fail(std::FILE* out, const std::string& partPath, const std::string& message)
{
    // Printed through "%s" so that a percent sign in a file name is not taken as a format.
    DebugPrint("%s", message.c_str());
    if (out) {
        // Closed before deletion, since Windows does not normally delete a file that is still
        // open.
        std::fclose(out);
        plat::DeleteFile(partPath);
    }
    return false;
}

// The list names files of the data folder only: a full path or a ".." part would pack (or walk
// through) whatever lies outside it.
bool LeavesDataFolder(const std::string& pattern)
{
    if (pattern.empty())
        return false;
    if (pattern[0] == '\\' || pattern[0] == '/' || pattern.find(':') != std::string::npos)
        return true;
    size_t start = 0;
    // Compares whole parts, so "maps\..\x" is caught at its second part while "a..b" passes. After
    // a trailing separator start equals the size, which gives one empty part and then ends the
    // loop.
    while (start <= pattern.size()) {
        size_t end = pattern.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = pattern.size();
        if (pattern.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool MakeGroupArchive()
{
    return MakeGroupArchive("newgrp.grp");
}

// Works in passes whose order matters: collect records, compute the directory's length, reserve
// its space, append the members while noting their offsets, then scramble the directory with the
// final size and write it into the reserved space.
bool MakeGroupArchive(const std::string& outputPath)
{
    const std::string listPath = gBaseFolder + "group.cfg";
    std::FILE* listFile = std::fopen(plat::ToNativePath(listPath).c_str(), "rb");
    if (!listFile)
        return Fail(nullptr, outputPath, FormatString("Error: file %s can not be opened\n", listPath.c_str()));

    std::vector<FileScanRecord> records;
    std::string line;
    std::string word;
    std::string option;
    for (;;) {
        ReadTextLine(listFile, line);
        NormalizeSpaces(line);
        // The first line left empty ends the list, so patterns below a blank line are not read.
        if (line.empty())
            break;
        GetWordAt(line, word, 0);
        GetWordAt(line, option, 1);
        if (std::any_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            std::fclose(listFile);
            return Fail(nullptr, outputPath, "Error: a pattern holds control characters\n");
        }
        if (LeavesDataFolder(word)) {
            std::fclose(listFile);
            return Fail(nullptr, outputPath, FormatString("Error: pattern %s leaves the data folder\n", word.c_str()));
        }
        // A second word starting with a lower-case "r" asks for subfolders too, as in "maps\*.map
        // r".
        CollectFiles(records, word, !option.empty() && option[0] == 'r');
    }
    std::fclose(listFile);

    std::vector<BuildEntry> entries;
    entries.reserve(records.size());
    uint64_t dirLength = 0;
    // Built inside the data folder, the archive would pack the one an earlier build left there (or
    // its own partial file), growing with every build.
    const std::string partPath = outputPath + ".part";
    // Compares the files themselves rather than their spellings, so another path to the same file
    // is also recognised. If an output does not exist yet, the error code is set and the answer is
    // false.
    auto isOutput = [&](const std::string& diskName) {
        std::error_code error;
        const std::filesystem::path path(plat::ToSystemPath(diskName));
        for (const std::string& output : {outputPath, partPath}) {
            if (std::filesystem::equivalent(path, std::filesystem::path(plat::ToSystemPath(output)), error))
                return true;
        }
        return false;
    };
    for (auto& record : records) {
        if (isOutput(record.diskName))
            continue;
        BuildEntry entry;
        entry.name = record.name.substr(std::min(gBaseFolder.size(), record.name.size()));
        entry.diskName = record.diskName;
        entry.size = record.size;
        entry.timeStamp = record.timeStamp;
        if (entry.name.size() > 0xFFFF)
            return Fail(nullptr, outputPath, FormatString("Error: file name %s is too long\n", entry.name.c_str()));
        // Must add up exactly what the directory loop writes later, because the first member is
        // placed right behind this many bytes.
        dirLength += kGroupRecordFixedSize + entry.name.size();
        entries.push_back(std::move(entry));
    }
    // The order of the file index: by name, equal names newer first.
    std::stable_sort(entries.begin(), entries.end(), [](const BuildEntry& a, const BuildEntry& b) {
        if (a.name != b.name)
            return NameLess(a.name, b.name);
        return a.timeStamp > b.timeStamp;
    });

    // Built beside the output under another name and renamed over it only when complete.
    std::FILE* out = std::fopen(plat::ToNativePath(partPath).c_str(), "w+b");
    if (!out)
        return Fail(nullptr, partPath, FormatString("Error: file %s can not be created\n", outputPath.c_str()));
    if (dirLength > 0xFFFFFFFFu - kGroupArchiveHeaderSize)
        return Fail(out, partPath, "Error: the archive directory is too large\n");

    std::vector<uint8_t> header;
    PutU32(header, kGroupArchiveMagic);
    PutU32(header, kGroupArchiveVersion);
    PutU32(header, static_cast<uint32_t>(entries.size()));
    PutU32(header, static_cast<uint32_t>(dirLength));
    // The directory is written once the members' real sizes are known.
    header.resize(kGroupArchiveHeaderSize + static_cast<size_t>(dirLength), 0);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size())
        return Fail(out, partPath, FormatString("Error: file %s can not be written\n", outputPath.c_str()));

    // The first member starts behind the header and directory: with a single entry named "A.TXT"
    // that is 16 + 14 + 5 = 35.
    uint64_t offset = header.size();
    std::string data;
    for (auto& entry : entries) {
        if (!plat::ReadWholeFile(entry.diskName, &data))
            return Fail(out, partPath, FormatString("Error: file %s can not be opened\n", entry.name.c_str()));
        if (offset + data.size() > 0xFFFFFFFFu)
            return Fail(out, partPath, "Error: the archive would pass 4 GB\n");
        entry.start = static_cast<uint32_t>(offset);
        // Taken from the bytes just read, since the file may have changed after the scan.
        entry.size = static_cast<uint32_t>(data.size());
        if (!data.empty() && std::fwrite(data.data(), 1, data.size(), out) != data.size())
            return Fail(out, partPath, FormatString("Error: file %s can not be written\n", outputPath.c_str()));
        offset += data.size();
    }

    std::vector<uint8_t> dir;
    dir.reserve(static_cast<size_t>(dirLength));
    for (const auto& entry : entries) {
        PutU16(dir, static_cast<uint16_t>(entry.name.size()));
        dir.insert(dir.end(), entry.name.begin(), entry.name.end());
        PutU32(dir, entry.start);
        PutU32(dir, entry.size);
        PutU32(dir, entry.timeStamp);
    }
    // By now offset has grown to the size of the finished archive, the same value
    // ReadGroupDirectory measures. Scrambling before the last member was counted would give a key
    // that readers cannot reproduce.
    UnscrambleGroupDirectory(dir.data(), dir.size(), offset);
    if (std::fseek(out, static_cast<long>(kGroupArchiveHeaderSize), SEEK_SET) != 0 ||
        (!dir.empty() && std::fwrite(dir.data(), 1, dir.size(), out) != dir.size()) || std::fflush(out) != 0)
        return Fail(out, partPath, FormatString("Error: file %s can not be written\n", outputPath.c_str()));
    // Closing can still report a write error, so the rename is tried only after it succeeds.
    if (std::fclose(out) != 0 || !plat::MoveFileReplace(plat::ToNativePath(partPath), plat::ToNativePath(outputPath))) {
        // The handle is already closed here, so Fail, which would close it again, is not used.
        plat::DeleteFile(partPath);
        DebugPrint("Error: file %s can not be written\n", outputPath.c_str());
        return false;
    }
    return true;
}
