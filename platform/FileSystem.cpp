/*
 * Offers Windows-style file calls on top of POSIX ones. Paths may use either slash and pass
 * through ToSystemPath before they reach the system; letter case is matched to the disk only by
 * ResolvePathCase, which ListFiles applies to the folder part of its pattern. Searches take a full
 * snapshot through ListFiles and then step through it, and the single-file queries all build on
 * GetFileInfo. WriteFileAtomic writes a temporary file beside the target and renames it into
 * place; RemoveStaleTemporaryFiles recognises such files by name and clears those whose writer no
 * longer runs.
 */
#include "platform/FileSystem.h"

#include "platform/Folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plat {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Folds ASCII letters only. Bytes of multi-byte UTF-8 characters pass unchanged, so accented
// letters still differ by case.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Plain glob: "*" any run, "?" one character, everything else without regard to case.
bool Glob(std::string_view pattern, std::string_view name)
{
    // starP and starN remember the last "*" and how far its run reaches, so a mismatch goes back
    // to that star only and no recursion is needed.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' ||
                    FoldCase(static_cast<unsigned char>(pattern[p])) == FoldCase(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Lets the star swallow one more character and retries. With "*ab" against "aab", the
            // first "a" matches, "b" then fails on the second "a", the star takes the first "a",
            // and "ab" matches the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern matches only if it is all stars, each
    // standing for an empty run.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

FindData DescribeStat(const struct stat& st, bool isLink, std::string name)
{
    FindData d;
    d.name = name;
    d.cFileName = std::move(name);
    d.isDirectory = S_ISDIR(st.st_mode);
    d.lastWriteUnix = st.st_mtim.tv_sec;
    if (d.isDirectory)
        d.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    else
        d.dwFileAttributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (isLink)
        d.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (!d.cFileName.empty() && d.cFileName[0] == '.' && d.cFileName != "." && d.cFileName != "..")
        d.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
    // Looks at the permission bits alone: read-only means that nobody has a write bit, not that
    // this process lacks access.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        d.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // st_ctim is the time of the inode's last status change, so a chmod moves this value too.
    d.ftCreationTime = UnixToFileTime(st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec));
    d.ftLastAccessTime = UnixToFileTime(st.st_atim.tv_sec, static_cast<uint32_t>(st.st_atim.tv_nsec));
    d.ftLastWriteTime = UnixToFileTime(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
    if (!S_ISDIR(st.st_mode)) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        d.size = size;
        // Splits the 64-bit size into halves: 5368709120 bytes (5 GiB) gives high 1 and low
        // 1073741824.
        d.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
        d.nFileSizeLow = static_cast<uint32_t>(size);
    }
    return d;
}

// Describes a path (relative to an open folder, or to the current folder with AT_FDCWD) by its
// target; a dangling link is described as itself.
std::optional<FindData> DescribeAt(int folder, const std::string& path, std::string name)
{
    struct stat lst;
    if (fstatat(folder, path.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const bool isLink = S_ISLNK(lst.st_mode);
    struct stat st;
    // The link is followed only to read its target's data. When that fails, the result falls
    // through to the link's own data, so a dangling link still yields an entry.
    if (isLink && fstatat(folder, path.c_str(), &st, 0) == 0)
        return DescribeStat(st, true, std::move(name));
    return DescribeStat(lst, isLink, std::move(name));
}

std::optional<FindData> Describe(const std::string& systemPath, std::string name)
{
    return DescribeAt(AT_FDCWD, systemPath, std::move(name));
}

// Names in an open folder, sorted without regard to case (then by bytes). "." and ".." come first when
// asked for (never in "/", as Windows lists them in every folder but a drive's root).
void ReadOpenFolderNames(DIR* dir, const std::string& folder, std::vector<std::string>* names, bool withDots)
{
    while (const dirent* e = readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names->emplace_back(n);
    }
    // Ends in a byte comparison so that names differing only by case have a fixed order ("README"
    // before "Readme"), whatever order readdir gave. ResolvePathCase takes the first match and so
    // picks the same one each time.
    std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
        const size_t common = std::min(a.size(), b.size());
        for (size_t i = 0; i < common; ++i) {
            const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
            const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
            if (ca != cb)
                return ca < cb;
        }
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    });
    if (withDots && folder != "/")
        names->insert(names->begin(), {".", ".."});
}

// Appends to names, and an empty folder means the current one. False means the folder could not be
// opened, with names left as they were.
bool ReadFolderNames(const std::string& folder, std::vector<std::string>* names, bool withDots = false)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    ReadOpenFolderNames(dir, folder, names, withDots);
    closedir(dir);
    return true;
}

std::string JoinPath(const std::string& folder, std::string_view name)
{
    // An empty folder must not add a slash, or a relative name would turn into one at the root.
    if (folder.empty())
        return std::string(name);
    if (folder.back() == '/')
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// Knows "/" only, so backslashes have to be converted first; a lone "/" is kept. Removing the
// slash matters for links: with it, lstat would follow the link instead of describing it.
std::string StripTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Deletes bottom-up, working relative to open folders. A symbolic link is unlinked itself and its
// target is left alone. After a failure it carries on with the remaining entries, so false can
// mean that part of the tree is gone.
bool DeleteTreeAt(int parentFd, const char* name)
{
    struct stat st;
    if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(st.st_mode))
        return unlinkat(parentFd, name, 0) == 0;

    bool ok = true;
    // O_NOFOLLOW: should the entry have been swapped for a link since the check, opening fails instead
    // of walking into the link's target.
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        // Once fdopendir succeeds the DIR owns fd and closedir closes it; only on this failure
        // path must it be closed by hand.
        close(fd);
        return false;
    }
    // The names are read in full before the first deletion, because readdir need not give a
    // dependable listing of a folder that changes meanwhile.
    std::vector<std::string> names;
    while (const dirent* e = readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    // The recursive call stands left of && so that it still runs for the entries after one that
    // failed.
    for (const std::string& n : names)
        ok = DeleteTreeAt(dirfd(dir), n.c_str()) && ok;
    closedir(dir);
    if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
        ok = false;
    return ok;
}

// write may accept fewer bytes than asked, so the loop moves on by what was taken and retries when
// a signal interrupts. On failure errno still holds the reason and some bytes may already be in
// the file.
bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Together with the process id this keeps temporary names apart, both between threads and between
// processes that write the same target.
std::atomic<uint32_t> gTempCounter{0};
std::atomic<AtomicWriteHook> gAtomicWriteHook{nullptr};

// The temporary file of an atomic write is ".<name>" followed by this, the writer's process id, "-" and
// a counter.
constexpr std::string_view kTempMarker = ".tmp-";

// Whether the step may run: 0, or the error number it fails with (then also in errno).
int AtomicWriteStepError(AtomicWriteStep step, const std::string& temporary)
{
    // Loaded once into a local, so a hook cleared by another thread cannot become null between the
    // test and the call.
    const AtomicWriteHook hook = gAtomicWriteHook.load();
    const int error = hook ? hook(step, temporary) : 0;
    if (error != 0)
        errno = error;
    return error;
}

// The empty check is needed because all_of is true for an empty range.
bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id when the name is that of an atomic write's temporary file; 0 otherwise.
pid_t TemporaryFileWriter(std::string_view name)
{
    if (name.size() < 2 || name[0] != '.')
        return 0;
    // Searches from the end, since the file's own name may contain the marker as well. In
    // ".save.dat.tmp-1234-7" it is found at index 9, the rest is "1234-7" and the result is 1234.
    // The limit of nine digits below keeps the number within a 32-bit pid_t.
    const size_t marker = name.rfind(kTempMarker);
    if (marker == std::string_view::npos || marker < 2)
        return 0;
    const std::string_view rest = name.substr(marker + kTempMarker.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)) ||
        dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it does, under
// another user. The pid must be positive, because zero and negative values address process groups.
bool ProcessRuns(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

void SetAtomicWriteHook(AtomicWriteHook hook) { gAtomicWriteHook = hook; }

// Leaves the files of running processes alone, as their write may still be under way. Returns how
// many were removed; an unreadable folder gives 0.
int RemoveStaleTemporaryFiles(std::string_view folder)
{
    const std::string systemFolder = ToSystemPath(folder);
    std::vector<std::string> names;
    if (!ReadFolderNames(systemFolder, &names))
        return 0;
    int removed = 0;
    for (const std::string& name : names) {
        const pid_t writer = TemporaryFileWriter(name);
        if (writer <= 0 || ProcessRuns(writer))
            continue;
        const std::string path = JoinPath(systemFolder, name);
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

// A search's snapshot: next is the index of the entry to hand out next. FindFirstFile allocates it
// and FindClose deletes it, so each successful search needs its FindClose.
struct FindState {
    std::vector<FindData> entries;
    size_t next = 0;
};

FileTime UnixToFileTime(int64_t seconds, uint32_t nanoseconds)
{
    // One unit is 100 ns, so finer detail is cut off: 123456789 ns become 1234567 units.
    const int64_t units = seconds * static_cast<int64_t>(kFileTimeUnitsPerSecond) + nanoseconds / 100;
    return static_cast<FileTime>(units + static_cast<int64_t>(kFileTimeUnixEpoch));
}

int64_t FileTimeToUnix(FileTime time, uint32_t* nanosecondsOut)
{
    const int64_t units = static_cast<int64_t>(time) - static_cast<int64_t>(kFileTimeUnixEpoch);
    const int64_t perSecond = static_cast<int64_t>(kFileTimeUnitsPerSecond);
    int64_t seconds = units / perSecond;
    int64_t rest = units % perSecond;
    // Division rounds toward zero, which would leave a negative remainder before 1970. Half a
    // second before the epoch gives seconds 0 and rest -5000000; the step turns that into second
    // -1 plus 500000000 ns.
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    if (nanosecondsOut)
        *nanosecondsOut = static_cast<uint32_t>(rest * 100);
    return seconds;
}

bool MatchFileName(std::string_view pattern, std::string_view name)
{
    // A shortcut: the general route below gives the same answer for both patterns.
    if (pattern == "*.*" || pattern == "*")
        return true;
    if (Glob(pattern, name))
        return true;
    // A trailing ".*" also stands for "no extension at all", as on Windows.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

std::string ToSystemPath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ToNativePath(std::string_view path) { return ToSystemPath(path); }

// Rebuilds the path part by part, listing a folder only where a part is not there as spelled. With
// "data/maps" on disk, "Data\MAPS\new.txt" becomes "data/maps/new.txt" even if the file does not
// exist yet. Repeated slashes collapse into one.
std::string ResolvePathCase(std::string_view path)
{
    const std::string sys = ToSystemPath(path);
    std::string result = (!sys.empty() && sys[0] == '/') ? "/" : "";
    const bool trailing = sys.size() > 1 && sys.back() == '/';
    struct stat st;
    // A path that is there as spelled is its own answer: no part needs a look-up.
    const bool asSpelled = !sys.empty() && lstat(sys.c_str(), &st) == 0;
    bool lookUp = !asSpelled; // stops once a part is missing: nothing below it can exist
    size_t pos = 0;
    while (pos < sys.size()) {
        size_t end = sys.find('/', pos);
        if (end == std::string::npos)
            end = sys.size();
        const std::string part = sys.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string chosen = part;
        if (lookUp && part != "." && part != ".." && lstat(JoinPath(result, part).c_str(), &st) != 0) {
            // Assume the part is missing until a listing proves otherwise. If no name matches or
            // the folder cannot be read, this part and the ones after it keep their spelling.
            lookUp = false;
            std::vector<std::string> names;
            if (ReadFolderNames(result, &names)) {
                for (const std::string& n : names)
                    if (EqualsNoCase(n, part)) {
                        chosen = n;
                        lookUp = true;
                        break;
                    }
            }
        }
        result = JoinPath(result, chosen);
    }
    if (trailing)
        result += '/';
    return result;
}

FindHandle FindFirstFile(std::string_view pattern, FindData* data)
{
    std::vector<FindData> entries = ListFiles(pattern);
    if (entries.empty())
        return INVALID_FIND_HANDLE;
    auto* state = new FindState;
    state->entries = std::move(entries);
    if (data)
        *data = state->entries[0];
    // Entry 0 has already been handed out above, so FindNextFile goes on from 1.
    state->next = 1;
    return state;
}

bool FindNextFile(FindHandle search, FindData* data)
{
    if (!search || search->next >= search->entries.size())
        return false;
    if (data)
        *data = search->entries[search->next];
    ++search->next;
    return true;
}

void FindClose(FindHandle search) { delete search; }

FileFinder::~FileFinder() { Close(); }

bool FileFinder::First(const std::string& pattern, FindData& out)
{
    // Ends an earlier search first, so one finder can be reused without leaking its snapshot.
    Close();
    m_search = FindFirstFile(pattern, &out);
    return m_search != INVALID_FIND_HANDLE;
}

bool FileFinder::Next(FindData& out) { return FindNextFile(m_search, &out); }

void FileFinder::Close()
{
    FindClose(m_search);
    // Without this reset a second Close, such as the destructor's, would delete the same state
    // again.
    m_search = INVALID_FIND_HANDLE;
}

std::vector<FindData> ListFiles(std::string_view pattern)
{
    std::vector<FindData> out;
    // Splits at the last separator of either kind. Wildcards work only in the part after it; the
    // folder part is taken literally, apart from case.
    size_t cut = std::string_view::npos;
    for (size_t i = pattern.size(); i > 0; --i)
        if (IsSeparator(pattern[i - 1])) {
            cut = i - 1;
            break;
        }
    std::string folder;
    std::string_view namePattern = pattern;
    if (cut != std::string_view::npos) {
        folder = cut == 0 ? std::string("/") : ResolvePathCase(pattern.substr(0, cut));
        namePattern = pattern.substr(cut + 1);
    }
    // A pattern that ends in a separator, or is empty, names nothing and yields an empty list.
    if (namePattern.empty())
        return out;
    // Each entry is described relative to the open folder: a scan of the data tree makes thousands of
    // these calls, and a full path would be walked from the root every time.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return out;
    std::vector<std::string> names;
    // "." and ".." go through the pattern like other names, so "*" returns them outside "/" and
    // callers that recurse must skip them.
    ReadOpenFolderNames(dir, folder, &names, true);
    for (const std::string& n : names) {
        if (!MatchFileName(namePattern, n))
            continue;
        // An entry deleted since the listing can no longer be described and is left out.
        if (auto d = DescribeAt(dirfd(dir), n, n))
            out.push_back(std::move(*d));
    }
    closedir(dir);
    return out;
}

uint32_t GetFileAttributes(std::string_view path)
{
    const auto d = GetFileInfo(path);
    return d ? d->dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

// Uses the path's letter case as given. For "/" the name comes out empty, as nothing follows the
// slash.
std::optional<FindData> GetFileInfo(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    if (sys.empty())
        return std::nullopt;
    const size_t slash = sys.rfind('/');
    return Describe(sys, slash == std::string::npos ? sys : sys.substr(slash + 1));
}

bool FileExists(std::string_view path)
{
    const auto d = GetFileInfo(path);
    return d && !d->IsDirectory();
}

bool DirectoryExists(std::string_view path)
{
    const auto d = GetFileInfo(path);
    return d && d->IsDirectory();
}

bool GetLastWriteTime(std::string_view path, FileTime* time)
{
    const auto d = GetFileInfo(path);
    if (!d)
        return false;
    if (time)
        *time = d->ftLastWriteTime;
    return true;
}

bool GetFileLastWriteTime(std::string_view path, int64_t& unixSeconds)
{
    const auto d = GetFileInfo(path);
    if (!d)
        return false;
    unixSeconds = d->lastWriteUnix;
    return true;
}

bool GetFileSize(std::string_view path, uint64_t& size)
{
    const auto d = GetFileInfo(path);
    if (!d)
        return false;
    size = d->size;
    return true;
}

bool SetLastWriteTime(std::string_view path, FileTime time)
{
    uint32_t ns = 0;
    const int64_t seconds = FileTimeToUnix(time, &ns);
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time untouched; only the second element, the modification time, is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(ns);
    return utimensat(AT_FDCWD, ToSystemPath(path).c_str(), times, 0) == 0;
}

std::string GetModuleFileName()
{
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0)
        return {};
    // readlink writes no terminator, so its return value sets the length.
    buffer.resize(static_cast<size_t>(n));
    return buffer;
}

std::string GetModuleFolder()
{
    const std::string exe = GetModuleFileName();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string GetCurrentDirectory()
{
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return {};
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

bool SetCurrentDirectory(std::string_view path)
{
    const std::string sys = ToSystemPath(path);
    return !sys.empty() && chdir(sys.c_str()) == 0;
}

bool CreateDirectory(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    return !sys.empty() && mkdir(sys.c_str(), 0777) == 0;
}

bool CreateDirectoryPath(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    if (sys.empty())
        return false;
    // Makes each parent in turn: "a/b/c" creates "a" and "a/b" here and the whole path after the
    // loop. Starting at 1 skips a leading slash. The mkdir results are ignored because existing
    // folders fail too; the final DirectoryExists decides.
    for (size_t i = 1; i < sys.size(); ++i)
        if (sys[i] == '/' && sys[i - 1] != '/')
            mkdir(sys.substr(0, i).c_str(), 0777);
    mkdir(sys.c_str(), 0777);
    return DirectoryExists(sys);
}

bool DeleteFile(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    struct stat st;
    // lstat judges the entry itself, so a link to a folder is removed as a link, while a real
    // folder is refused.
    if (sys.empty() || lstat(sys.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(sys.c_str()) == 0;
}

bool RemoveDirectory(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    return !sys.empty() && rmdir(sys.c_str()) == 0;
}

bool DeleteTree(std::string_view path)
{
    const std::string sys = StripTrailingSeparators(ToSystemPath(path));
    // An empty path or the root is refused before anything is touched.
    if (sys.empty() || sys == "/")
        return false;
    return DeleteTreeAt(AT_FDCWD, sys.c_str());
}

bool MoveFileReplace(std::string_view from, std::string_view to)
{
    return rename(ToSystemPath(from).c_str(), ToSystemPath(to).c_str()) == 0;
}

bool MoveFileNoReplace(std::string_view from, std::string_view to)
{
    const std::string source = ToSystemPath(from);
    const std::string target = ToSystemPath(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean the kernel or the file system does not support the flag. Others, such
    // as EEXIST for a taken target, are the real answer.
    if (errno != ENOSYS && errno != EINVAL)
        return false;
    // File systems without the flag: a hard link is refused when the target exists.
    if (link(source.c_str(), target.c_str()) != 0)
        return false;
    if (unlink(source.c_str()) != 0) {
        // Takes the new link back, so a failed move does not leave the file under two names.
        unlink(target.c_str());
        return false;
    }
    return true;
}

bool CreateNewFile(std::string_view path)
{
    const int fd = open(ToSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    return close(fd) == 0;
}

bool ReadWholeFile(std::string_view path, std::string* bytes)
{
    bytes->clear();
    const int fd = open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // A folder can be opened read-only without error, so it has to be turned away here.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    char buffer[65536];
    // Reads until read returns 0 rather than trusting the size from fstat, so files that grow or
    // report no size are still read to their end.
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            bytes->clear();
            return false;
        }
        if (n == 0)
            break;
        bytes->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

bool ReadWholeFile(std::string_view path, std::vector<uint8_t>& bytes)
{
    std::string s;
    const bool ok = ReadWholeFile(path, &s);
    bytes.assign(s.begin(), s.end());
    return ok;
}

// Readers see either the old content or the new, because the target changes only by the rename.
// The temporary file sits in the target's own folder since rename cannot cross file systems. On
// failure the target is unchanged, the temporary file is unlinked and errno tells why.
bool WriteFileAtomic(std::string_view path, const void* data, size_t size)
{
    const std::string target = ToSystemPath(path);
    if (target.empty() || target.back() == '/')
        return false;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string temp =
        JoinPath(slash == std::string::npos ? std::string() : folder,
                 "." + base + std::string(kTempMarker) + std::to_string(getpid()) + "-" + std::to_string(gTempCounter++));

    mode_t mode = 0666;
    struct stat old;
    const bool hadOld = stat(target.c_str(), &old) == 0;
    if (AtomicWriteStepError(AtomicWriteStep::CreateTemporary, temp) != 0)
        return false;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = true;
    if (AtomicWriteStepError(AtomicWriteStep::WriteBytes, temp) != 0) {
        // What a full disk does: part of the bytes go in, then the write fails.
        const int error = errno;
        WriteAll(fd, data, size / 2);
        errno = error;
        ok = false;
    }
    ok = ok && WriteAll(fd, data, size);
    if (ok && hadOld)
        fchmod(fd, old.st_mode & 07777); // keep the permissions the file had
    // The bytes must reach the disk before the rename; otherwise a power cut could leave the new
    // name on an empty or partial file.
    ok = ok && fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released after an earlier
    // failure too.
    ok = (close(fd) == 0) && ok;
    ok = ok && AtomicWriteStepError(AtomicWriteStep::Rename, temp) == 0;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int error = errno; // the failure's reason, for the caller's report
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    // Flush the folder so the rename itself survives a power cut.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the rename has already taken effect, so a failure here does not change the
    // result.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes)
{
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

std::string MakeTempFolder(std::string_view prefix)
{
    std::string templ = GetTempFolder() + "/" + std::string(prefix) + "-XXXXXX";
    // mkdtemp replaces the six X's in place and creates the folder for this user only. An empty
    // result means failure; removing the folder later is up to the caller.
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}

} // namespace plat
