#pragma once
// The file layer: every data file of the game, loose in the base folder tree or packed in a group
// archive (".grp"), found by its name relative to the base folder and read through a GroupFile handle.
//
// Data names use "\" separators and any letter case ("DATA\\Scenes\\intro.xml"); lookups ignore case
// and also accept "/" for "\". ".." is not resolved. Each index entry keeps the file's real on-disk
// path, so a loose file opens on a case-sensitive file system whatever case the caller used.
//
// The index is built once at start-up by BuildFileIndex; lookups may come from the sound update thread
// too (gFileIndexLock guards the index). Opening, reading and closing run on the main thread.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The executable's folder, always ending in "\" (it may hold "/" too; they become "/" at the system).
extern std::string gBaseFolder;

// Bytes kept from the start of every ".WAV" / ".OGG" file: its RIFF/WAVE header with the data chunk.
constexpr size_t kSoundHeaderSize = 44;
// Longest name a line reader or the index keeps (the rest of a longer line is dropped).
constexpr size_t kMaxLineLength = 511;
// Number of group archives the data model holds.
constexpr int kMaxGroupArchives = 128;

struct FileIndexEntry {
    // Relative name, "\" separators, ASCII letters upper-cased: the lookup key.
    std::string name;
    // Relative name as the file system spells it ("\" separators); for archive members the stored name.
    std::string diskName;
    // 0 for a loose file, else the member's absolute offset in its archive.
    uint32_t start = 0;
    uint32_t size = 0;
    // Shared by every GroupFile open on this entry.
    std::FILE* handle = nullptr;
    int32_t openCount = 0;
    // Low 32 bits of the last-write time in whole seconds since 1601-01-01.
    uint32_t timeStamp = 0;
    std::array<uint8_t, kSoundHeaderSize> header{};
    // 0 for a loose file, else the archive number (1 based) into gGroupArchivePaths.
    uint8_t archive = 0;
};

// A file found by a scan, before it enters the index.
struct FileScanRecord {
    // gBaseFolder followed by the relative name, upper-cased.
    std::string name;
    // gBaseFolder followed by the relative name as found on disk (real letter case).
    std::string diskName;
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t timeStamp = 0;
    uint8_t archive = 0;
};

// One open file. Handles on the same entry share its OS handle but keep their own position.
struct GroupFile {
    std::FILE* handle = nullptr;
    uint32_t start = 0;
    uint32_t size = 0;
    // Relative to start, always within 0..size.
    int32_t position = 0;
    int32_t entry = -1;
    // Optional 8-byte XOR key of the member; nothing in the layer sets one.
    std::unique_ptr<std::array<uint8_t, 8>> key;
    // The whole file, once GroupFileLoad has read it.
    std::vector<uint8_t> memory;
    bool loaded = false;
};

// Subfolder listing over the index (FindFirstIndexFolder / FindNextIndexFolder).
struct IndexFolderSearch {
    // The subfolder found.
    std::string name;
    // A folder path ending in "\" followed by a wildcard pattern for the subfolder name.
    std::string pattern;
    int32_t position = 0;
};

extern std::vector<FileIndexEntry> gFileIndex;
extern int32_t gFileIndexCount;
// Entries below this number are sorted by name; GroupFileRegister appends unsorted ones after them.
extern int32_t gFileIndexSortedCount;
// Slot n-1 holds the full path of archive number n.
extern std::vector<std::string> gGroupArchivePaths;
extern int32_t gGroupArchiveCount;
extern std::recursive_mutex gFileIndexLock;

// Builds the index of every data file under the folder (the executable's folder) and refreshes the
// sound-list cache "cache\sndlist.dat". Frees any earlier index first.
void BuildFileIndex(const std::string& folder);
// How many threads list the data's folders for BuildFileIndex, the caller included: by default the
// processor's cores, at most 8; 0 goes back to that.
int FileScanThreads();
void SetFileScanThreads(int threads);
void FreeFileIndex();

// Entry number of the name, or -1.
int32_t GroupFileFind(const char* name);
int32_t GroupFileFind(const std::string& name);

// Null when the name is unknown or its file does not open.
GroupFile* GroupFileOpen(const char* name);
GroupFile* GroupFileOpen(const std::string& name);
// Reads the whole file into memory; later reads come from there. The position does not move.
void GroupFileLoad(GroupFile* file);
void GroupFileClose(GroupFile* file);
// Bytes delivered: the count cut to what is left before the end; 0 for a null handle.
uint32_t GroupFileRead(GroupFile* file, void* buffer, uint32_t count);
// Origin 0 from the start, 1 from the position, 2 from the end; clamped to 0..size. Returns the
// new position (0 for a null handle).
int32_t GroupFileSeek(GroupFile* file, int32_t offset, int origin);
int32_t GroupFileTell(GroupFile* file);
uint32_t GroupFileSize(GroupFile* file);
// True at the end, and for a null handle.
bool GroupFileAtEnd(GroupFile* file);
// One text line without its line end; at most kMaxLineLength bytes are kept, the rest of a longer
// line is skipped. Empty at the end of the file.
void GroupFileReadLine(GroupFile* file, std::string& line);

// Adds a loose file that the game has just written (name relative to gBaseFolder), or refreshes its
// entry, so the next open finds it. Returns false when the file cannot be opened.
bool GroupFileRegister(const std::string& name);

bool FindFirstIndexFolder(IndexFolderSearch& search);
bool FindNextIndexFolder(IndexFolderSearch& search);

// The time stamp the index and the archives keep: low 32 bits of whole seconds since 1601-01-01.
uint32_t TimeStampFromFileTime(uint64_t fileTime);

// The relative path as the disk spells it for a data name in any case and with either separator
// ("\" separators in the result); empty when no such file or folder exists.
std::string ResolveDataPath(const std::string& relative);

// The full path of a data name ("\" kept; plat::ToNativePath makes it a system path).
std::string GroupFileFullPath(const std::string& name);

// ---- Sound-list cache ("cache\sndlist.dat") ----

struct SoundListRecord {
    std::string name;
    std::array<uint8_t, kSoundHeaderSize> header{};
    uint32_t timeStamp = 0;
};

// Parses a whole cache file. False, with the list empty, when anything in it is inconsistent: a count
// the file cannot hold, a record crossing the end, bytes left over, or names out of order.
bool ParseSoundListCache(const uint8_t* data, size_t size, std::vector<SoundListRecord>& out);
// The cache file bytes for the records (which must already be sorted by name).
std::vector<uint8_t> SerializeSoundListCache(const std::vector<SoundListRecord>& records);
// Unsigned byte order of names, a prefix first: the order of the index and of the cache.
bool NameLess(const std::string& a, const std::string& b);
