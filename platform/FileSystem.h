#pragma once
// Files and folders in place of the Windows file API: wildcard search (find first / next), file
// attributes and times, the module file name, the current folder, folder creation, deletion that never
// follows a symbolic link, whole-file reads and atomic writes.
//
// Paths may use "\" or "/" as separators; both are accepted everywhere and handed to the system as "/".
// A path is used as given (case counts), except by the searches and ResolvePathCase, which match each
// folder and the file-name pattern without regard to case, as the Windows file system does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// File attribute bits, Windows' numbers (they end up in the callers' records).
constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;    // names that begin with "."
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;   // every regular file
constexpr uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400; // a symbolic link (never followed when deleting)
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// A file time: 100-nanosecond units since 1601-01-01 (UTC), like the Windows FILETIME.
using FileTime = uint64_t;
// The file time of 1970-01-01 00:00:00 UTC.
constexpr FileTime kFileTimeUnixEpoch = 116444736000000000ULL;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ULL;

// Unix time (seconds and nanoseconds since 1970) to a file time and back. The round trip is exact for
// every whole number of 100-ns units (nanoseconds are truncated to 100-ns units).
FileTime UnixToFileTime(int64_t seconds, uint32_t nanoseconds = 0);
// Whole seconds since 1970 (rounded toward minus infinity); nanosecondsOut gets the rest when given.
int64_t FileTimeToUnix(FileTime time, uint32_t* nanosecondsOut = nullptr);

// One entry of a search or of GetFileInfo. It carries the entry twice: as the Windows find-data record
// (attributes, file times, split size, cFileName) and in short form (name, isDirectory, size,
// lastWriteUnix); both always describe the same entry.
struct FindData {
    std::string name;              // the name only, as it is on disk (same as cFileName)
    bool isDirectory = false;
    uint64_t size = 0;             // 0 for a folder
    int64_t lastWriteUnix = 0;     // seconds since 1970

    uint32_t dwFileAttributes = 0;
    FileTime ftCreationTime = 0;   // the status-change time: Linux keeps no creation time here
    FileTime ftLastAccessTime = 0;
    FileTime ftLastWriteTime = 0;
    uint32_t nFileSizeHigh = 0;
    uint32_t nFileSizeLow = 0;
    std::string cFileName;         // the name only, as it is on disk

    bool IsDirectory() const { return (dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    uint64_t FileSize() const { return (static_cast<uint64_t>(nFileSizeHigh) << 32) | nFileSizeLow; }
};

// Wildcard search. The pattern is a folder path (optional) followed by a name pattern with "*" (any
// run of characters, "." included) and "?" (any one character), matched without regard to case.
// As on Windows, "*.*" matches every name, with or without a dot, and a pattern ending in ".*" also
// matches the names without an extension ("a*.*" matches "abc"). Folders are listed too; "." and ".."
// are listed like Windows does (first, in every folder but "/", when the pattern matches them). A
// symbolic link is described by its target (a dangling link as a plain file) and carries
// FILE_ATTRIBUTE_REPARSE_POINT. Entries come sorted by name without regard to case, so every machine
// lists a folder in the same order. The listing is taken when the search starts.
struct FindState;
using FindHandle = FindState*;
constexpr FindHandle INVALID_FIND_HANDLE = nullptr;

// Returns the search and the first entry, or INVALID_FIND_HANDLE when the folder cannot be read or
// nothing matches (then *data is left as it was).
FindHandle FindFirstFile(std::string_view pattern, FindData* data);
// The next entry; false when there are no more.
bool FindNextFile(FindHandle search, FindData* data);
// Ends a search; INVALID_FIND_HANDLE is accepted and ignored.
void FindClose(FindHandle search);

// The same search as an object (closes itself).
class FileFinder {
public:
    FileFinder() = default;
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // Starts a search (ending any earlier one); false when nothing matches.
    bool First(const std::string& pattern, FindData& out);
    bool Next(FindData& out);
    void Close();

private:
    FindHandle m_search = INVALID_FIND_HANDLE;
};

// The whole listing of a pattern at once (same rules as FindFirstFile, "." and ".." included when they
// match), sorted by name without regard to case.
std::vector<FindData> ListFiles(std::string_view pattern);

// The wildcard rule FindFirstFile uses for one name (case-insensitive, "*" and "?", "*.*" and ".*").
bool MatchFileName(std::string_view pattern, std::string_view name);

// A path in the system's form: every "\" becomes "/". ToNativePath is the same.
std::string ToSystemPath(std::string_view path);
std::string ToNativePath(std::string_view path);
// The path with each existing part replaced by the spelling found on disk when the exact spelling
// does not exist but one that differs only in case does (first match in name order). Parts that do
// not exist at all are kept as given. The result uses "/".
std::string ResolvePathCase(std::string_view path);

// Attributes of a file or folder (a link is described by its target); INVALID_FILE_ATTRIBUTES when
// there is nothing there.
uint32_t GetFileAttributes(std::string_view path);
// Attributes, size and times of one path (cFileName is the last part of the path).
std::optional<FindData> GetFileInfo(std::string_view path);
bool FileExists(std::string_view path);       // a file (not a folder) is there
bool DirectoryExists(std::string_view path);  // a folder is there
// The last-write time; false when nothing is there.
bool GetLastWriteTime(std::string_view path, FileTime* time);
bool GetFileLastWriteTime(std::string_view path, int64_t& unixSeconds);
// The size of a file (0 for a folder); false when nothing is there.
bool GetFileSize(std::string_view path, uint64_t& size);
// Sets the last-write time (tests use it to stage old and new files).
bool SetLastWriteTime(std::string_view path, FileTime time);

// The executable's full path (from /proc/self/exe), as the module file name of the process.
std::string GetModuleFileName();
// The executable's folder with a trailing "/".
std::string GetModuleFolder();
// The process's current folder, without a trailing separator; empty when it cannot be read.
std::string GetCurrentDirectory();
bool SetCurrentDirectory(std::string_view path);

// Creates one folder; false when it could not be made or was already there.
bool CreateDirectory(std::string_view path);
// Creates every folder along the path (like "mkdir -p"); true when the folder exists afterwards.
bool CreateDirectoryPath(std::string_view path);
// Deletes a file or a symbolic link (never its target); false when it fails or nothing is there.
bool DeleteFile(std::string_view path);
// Removes an empty folder.
bool RemoveDirectory(std::string_view path);
// Deletes a folder with everything in it. A symbolic link found inside (or given) is removed as a
// link: the folder it points to and its contents are never touched. Goes on after a failure and
// reports false when anything could not be deleted (or when nothing was there).
bool DeleteTree(std::string_view path);
// Renames, replacing the target when it exists (atomic on the same file system).
bool MoveFileReplace(std::string_view from, std::string_view to);
// Renames only when nothing is at the target; false (and nothing changed) when something is.
bool MoveFileNoReplace(std::string_view from, std::string_view to);
// Creates an empty file only when nothing is there yet; an existing file is never truncated.
bool CreateNewFile(std::string_view path);

// Reads a whole file; false (and an empty result) when it cannot be read.
bool ReadWholeFile(std::string_view path, std::string* bytes);
bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes);
// Writes a whole file atomically: to a temporary file in the same folder, flushed to disk, then
// renamed over the target (and the folder flushed). Afterwards the file holds either its old or its
// new contents, never a mixture; a failure leaves the old file untouched and no temporary file behind.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size);
bool WriteFileAtomic(std::string_view path, std::string_view bytes);
// A write cut short by the end of its process leaves its temporary file (".<name>.tmp-<process id>-<n>")
// behind. This removes, from the folder itself (not below it), the temporary files of writers that no
// longer run; any other file, and those of a running process, are left alone. Returns how many went.
int RemoveStaleTemporaryFiles(std::string_view folder);

// Test seam of WriteFileAtomic: the steps at which a test may step in, and a hook called at each with
// the temporary file's path. The hook returns 0 to let the step run, or an error number to make it fail
// as the system call would (EACCES at CreateTemporary for a folder that takes no new file, ENOSPC at
// WriteBytes for a full disk: part of the bytes are written first); it may also end the process there.
// Null (the default): no hook.
enum class AtomicWriteStep { CreateTemporary, WriteBytes, Rename };
using AtomicWriteHook = int (*)(AtomicWriteStep step, const std::string& temporary);
void SetAtomicWriteHook(AtomicWriteHook hook);

// A fresh, empty, private folder for temporary files (under $TMPDIR or /tmp); empty on failure.
std::string MakeTempFolder(std::string_view prefix = "vyrn");

} // namespace plat
