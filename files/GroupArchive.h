#pragma once
// Group archives (".grp"): many data files packed into one, with a scrambled directory. The file layer
// reads every archive of the base folder at start-up; the "-makegroup" builder makes "newgrp.grp"
// from the patterns listed in "group.cfg".
//
// Layout (little-endian): "FPRG" magic, u32 version (1), u32 member count N, u32 directory length D,
// the D scrambled directory bytes, then the member data in directory order. A directory record is
// u16 name length, the name, u32 absolute start, u32 size, u32 time stamp (seconds since 1601).
#include "files/GroupFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr uint32_t kGroupArchiveMagic = 0x47525046;
constexpr uint32_t kGroupArchiveVersion = 1;
constexpr size_t kGroupArchiveHeaderSize = 16;
// u16 length + u32 start + u32 size + u32 time stamp.
constexpr size_t kGroupRecordFixedSize = 14;

// Scrambles or unscrambles the directory in place; the key comes from the archive's total size, so an
// archive stays readable only while its size is unchanged.
void UnscrambleGroupDirectory(uint8_t* bytes, size_t length, uint64_t archiveSize);

// Decodes an archive's header and directory from its first bytes (at least 16 + D of them when valid).
// Every record must lie inside the directory, every member inside the archive of archiveSize bytes and
// no name may hold a zero byte; otherwise nothing is appended, the reason goes to error and the result
// is false.
bool DecodeGroupDirectory(const uint8_t* data, size_t available, uint64_t archiveSize, uint8_t archiveNumber,
                          std::vector<FileScanRecord>& list, std::string& error);

// Reads the directory of an open archive into the list (archive number gGroupArchiveCount + 1).
bool ReadGroupDirectory(std::FILE* archive, std::vector<FileScanRecord>& list);
bool ReadGroupDirectory(std::FILE* archive, std::vector<FileScanRecord>& list, std::string& error);

// Appends a record for every file under gBaseFolder matching the pattern (folder part with "\" plus a
// file-name pattern), searching subfolders too when asked.
void CollectFiles(std::vector<FileScanRecord>& list, const std::string& pattern, bool withSubfolders);

// The "-makegroup" tool: reads gBaseFolder + "group.cfg" and writes the archive (by default
// "newgrp.grp" in the current folder). On any failure the partial archive is deleted, the reason goes
// to the debug output and the result is false, so the process can exit with an error.
bool MakeGroupArchive();
bool MakeGroupArchive(const std::string& outputPath);
