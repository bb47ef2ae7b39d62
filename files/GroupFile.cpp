/*
 * Finds and reads data files by name, whether they lie loose in the base folder or inside group
 * archives. BuildFileIndex scans both kinds, sorts the records and keeps the newest of each name;
 * GroupFileRegister later adds or refreshes single loose files. GroupFileOpen turns an index entry
 * into a GroupFile with its own position, while the entry's OS handle is shared and counted until
 * GroupFileClose drops the last user. Index, handles and counts are shared state guarded by
 * gFileIndexLock, and lookups find nothing until the index is built.
 */
#include "files/GroupFile.h"

#include "core/ValueUtil.h"
#include "core/VyrnUtil.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "files/GroupArchive.h"
#include "files/TextUtils.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// Ends in a backslash once BuildFileIndex has set it; paths are formed by plain concatenation and
// rely on that.
std::string gBaseFolder;
// The first gFileIndexSortedCount entries are in NameLess order with unique names; registered
// newcomers follow unsorted up to gFileIndexCount. Open files remember their entry by position, so
// entries must not be moved or removed while files are open.
std::vector<FileIndexEntry> gFileIndex;
int32_t gFileIndexCount = 0;
int32_t gFileIndexSortedCount = 0;
// Archive number n has its path at n - 1, because number 0 stands for loose files.
std::vector<std::string> gGroupArchivePaths;
int32_t gGroupArchiveCount = 0;
// Recursive because BuildFileIndex calls FreeFileIndex while holding it; a plain mutex would block
// there.
std::recursive_mutex gFileIndexLock;

namespace {

bool gFileIndexBuilt = false;

// OS handles that GroupFileRegister took away from a refreshed entry while files were still open on
// them, with the number of those files; the last one to close closes the handle.
std::map<std::FILE*, int32_t> gOrphanHandles;

const char* const kSoundListCacheName = "cache\\sndlist.dat";
// u16 name length + 44-byte header + u32 time stamp.
constexpr size_t kSoundRecordFixedSize = 2 + kSoundHeaderSize + 4;

// The lookup key of a data name: "\" separators, ASCII letters upper-cased.
std::string IndexKey(const std::string& name)
{
    // Gives "maps/a.map" and "MAPS\A.MAP" the same key.
    std::string key = ToUpper(name);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

// Expects an upper-cased name and accepts the extension anywhere in it, so "X.WAV.BAK" counts as a
// sound too.
bool IsSoundName(const std::string& upperName)
{
    return upperName.find(".WAV") != std::string::npos || upperName.find(".OGG") != std::string::npos;
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

std::FILE* OpenForReading(const std::string& path)
{
    return std::fopen(plat::ToSystemPath(path).c_str(), "rb");
}

// Reads up to count bytes at an absolute offset; a short read leaves the rest of the buffer as it was.
void ReadAt(std::FILE* f, uint64_t offset, uint8_t* buffer, size_t count)
{
    if (offset > static_cast<uint64_t>(INT64_MAX) || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
        return;
    // A short read is tolerated because ReadSoundHeader zeroes its buffers before the first read.
    const size_t got = std::fread(buffer, 1, count, f);
    (void)got;
}

// The 44-byte header of a sound file: its first bytes, with the data chunk's tag and size found by
// walking the chunks after the format chunk (at most three are skipped).
void ReadSoundHeader(const FileIndexEntry& entry, std::array<uint8_t, kSoundHeaderSize>& header)
{
    // If the file cannot be opened, the header stays all zeros.
    header.fill(0);
    const std::string path =
        entry.archive == 0 ? gBaseFolder + entry.diskName : gGroupArchivePaths[static_cast<size_t>(entry.archive) - 1];
    std::FILE* f = OpenForReading(path);
    if (!f)
        return;
    ReadAt(f, entry.start, header.data(), kSoundHeaderSize);
    // The format chunk's size sits at byte 16 and its content starts at byte 20. With a size of 16
    // the next chunk is at 36; adding entry.start makes this work inside an archive as well.
    uint64_t at = static_cast<uint64_t>(entry.start) + 20 + GetU32(header.data() + 16);
    uint8_t chunk[8] = {};
    ReadAt(f, at, chunk, sizeof chunk);
    int skipped = 0;
    // Each step passes the 8 bytes of tag and size plus the content: a 26-byte chunk at 36 leads
    // to 36 + 8 + 26 = 70. The limit of three also ends the walk when reads past the end leave
    // chunk unchanged.
    while (std::memcmp(chunk, "data", 4) != 0 && skipped < 3) {
        at += 8 + static_cast<uint64_t>(GetU32(chunk + 4));
        ReadAt(f, at, chunk, sizeof chunk);
        ++skipped;
    }
    std::memcpy(header.data() + 36, chunk, 4);
    // Three skips count as no data chunk found, so the size field becomes 0.
    if (skipped == 3)
        std::memset(header.data() + 40, 0, 4);
    else
        std::memcpy(header.data() + 40, chunk + 4, 4);
    std::fclose(f);
}

// The sound-list cache while the index is built: a sorted part read from the file and records
// appended for headers read afresh.
struct SoundListTable {
    std::vector<SoundListRecord> records;
    // FillHeader bisects only the records below this mark; those appended during the build lie
    // above it.
    size_t sortedCount = 0;
    bool changed = false;

    // Without a cache file the table stays empty and unchanged. A damaged file also sets changed,
    // so that Save replaces it even if no sound is met.
    void Load(const std::string& path)
    {
        std::string bytes;
        if (!plat::ReadWholeFile(path, &bytes))
            return;
        if (!ParseSoundListCache(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records)) {
            DebugPrint("Sound list cache %s is damaged and is rebuilt\n", path.c_str());
            records.clear();
            changed = true;
        }
        sortedCount = records.size();
    }

    // Takes the header from the cache when name and time stamp both match, and otherwise reads it
    // from the file and appends a new record.
    void FillHeader(FileIndexEntry& entry)
    {
        auto first = records.begin();
        auto last = records.begin() + static_cast<std::ptrdiff_t>(sortedCount);
        // equal_range calls the comparison with the record on either side, so the type of the
        // first argument decides which one supplies the name.
        auto range = std::equal_range(first, last, entry.name, [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::string>)
                return NameLess(a, b.name);
            else
                return NameLess(a.name, b);
        });
        // One name can have several records, for instance a packed and a loose copy; the time
        // stamp picks the right one.
        for (auto it = range.first; it != range.second; ++it) {
            if (it->timeStamp == entry.timeStamp) {
                entry.header = it->header;
                return;
            }
        }
        if (range.first != range.second) {
            // The file changed since its header was taken.
            records.erase(range.first);
            // The erased record lay in the sorted part, so the mark moves down with it; otherwise
            // an unsorted record would slip into the bisected range.
            --sortedCount;
        }
        ReadSoundHeader(entry, entry.header);
        SoundListRecord record;
        record.name = entry.name;
        record.header = entry.header;
        record.timeStamp = entry.timeStamp;
        records.push_back(std::move(record));
        changed = true;
    }

    void Save(const std::string& path)
    {
        if (!changed)
            return;
        // Appended records must be merged into name order, since ParseSoundListCache refuses a
        // list that is out of order.
        std::stable_sort(records.begin(), records.end(),
                         [](const SoundListRecord& a, const SoundListRecord& b) { return NameLess(a.name, b.name); });
        const std::vector<uint8_t> bytes = SerializeSoundListCache(records);
        // A missing "cache" folder means no cache; that is not worth a word.
        plat::WriteFileAtomic(path, bytes.data(), bytes.size());
    }
};

bool HasHighByte(const std::string& name)
{
    // The cast matters where char is signed: byte 0xE9 would be negative there and miss the
    // comparison.
    return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

// One folder of the data as listed: its entries in the listing's order, each a file's record or a
// folder below with a listing of its own.
struct ListedFolder {
    struct Entry {
        std::string name;
        int32_t folder = -1; // the listing of a folder below; -1 for a file or a folder not entered
        bool enter = false;  // a folder below, to be listed
        bool isFile = false;
        FileScanRecord record;
    };
    std::string relative; // "" or ending in "\\"
    std::vector<Entry> entries;
};

// Runs without a lock, so it touches nothing but its own listing. Subfolders are merely marked
// with enter; ScanLooseFiles numbers them later under its lock.
void ListFolder(ListedFolder& listed)
{
    for (const plat::FindData& found : plat::ListFiles(plat::ToSystemPath(gBaseFolder + listed.relative + "*.*"))) {
        ListedFolder::Entry entry;
        entry.name = found.cFileName;
        const std::string relative = listed.relative + found.cFileName;
        if (found.IsDirectory()) {
            entry.enter = !found.cFileName.empty() && found.cFileName[0] != '.';
        } else {
            entry.isFile = true;
            entry.record.name = gBaseFolder + ToUpper(relative);
            entry.record.diskName = gBaseFolder + relative;
            entry.record.size = found.nFileSizeLow;
            entry.record.timeStamp = TimeStampFromFileTime(found.ftLastWriteTime);
        }
        listed.entries.push_back(std::move(entry));
    }
}

// The records of a folder and of every folder below it, in the order of a walk down the listings; a
// name with letters outside ASCII is reported as the walk meets it.
void CollectListed(std::deque<ListedFolder>& folders, int32_t index, std::vector<FileScanRecord>& records)
{
    // Follows the order of the entries and not the folder numbers, which depend on which thread
    // finished first. Records are moved out, so the listings can be collected once.
    for (ListedFolder::Entry& entry : folders[static_cast<size_t>(index)].entries) {
        if (HasHighByte(entry.name)) {
            plat::MessageBox(FormatString("Incorrect filename <%s%s>! Please, remove this file, it contains non-english "
                                          "symbols and may cause the problems",
                                          (gBaseFolder + folders[static_cast<size_t>(index)].relative).c_str(),
                                          entry.name.c_str()),
                             "Error", plat::MB_OK);
        }
        if (entry.folder >= 0)
            CollectListed(folders, entry.folder, records);
        else if (entry.isFile)
            records.push_back(std::move(entry.record));
    }
}

// 0 lets FileScanThreads choose by the number of cores.
int gFileScanThreads = 0;

// Every loose file of the data folder. The folders are listed side by side on the processor's cores (a
// file's size and time each take a call to the system, thousands of them at start-up); the records come
// out in the order one thread walking down the folders finds them.
void ScanLooseFiles(std::vector<FileScanRecord>& records)
{
    // A deque keeps references to its elements valid when others are added at the end. A worker
    // holds one to its folder while unlocked, and a vector could move that folder away.
    std::deque<ListedFolder> folders(1);
    std::deque<int32_t> waiting{0};
    // Folders being listed right now. An empty queue alone does not mean the end, because each of
    // these may still add subfolders.
    int32_t listing = 0;
    std::mutex lock;
    std::condition_variable changed;
    auto work = [&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return !waiting.empty() || listing == 0; });
            if (waiting.empty())
                return;
            const int32_t index = waiting.front();
            waiting.pop_front();
            ++listing;
            ListedFolder& listed = folders[static_cast<size_t>(index)];
            // The slow listing runs unlocked so that other workers can take folders meanwhile.
            held.unlock();
            ListFolder(listed);
            held.lock();
            for (ListedFolder::Entry& entry : listed.entries) {
                if (!entry.enter)
                    continue;
                entry.folder = static_cast<int32_t>(folders.size());
                folders.emplace_back().relative = listed.relative + entry.name + "\\";
                waiting.push_back(entry.folder);
            }
            // Lowered after the subfolders are queued: the other way round would allow this count
            // and the queue to look finished with work still to come.
            --listing;
            // Wakes all waiters, since there may be several new folders to take or the whole scan
            // may be over.
            changed.notify_all();
        }
    };
    plat::RunOnThreads(static_cast<size_t>(FileScanThreads() - 1), work);
    CollectListed(folders, 0, records);
}

void FindArchives(std::vector<FileScanRecord>& records)
{
    for (const plat::FindData& found : plat::ListFiles(plat::ToSystemPath(gBaseFolder + "*.grp"))) {
        if (found.IsDirectory())
            continue;
        const std::string path = gBaseFolder + found.cFileName;
        if (gGroupArchiveCount >= kMaxGroupArchives) {
            DebugPrint("Group archive %s ignored: more than %d archives\n", path.c_str(), kMaxGroupArchives);
            continue;
        }
        // Stored before the count is raised, which keeps path and number in step: for the first
        // archive the count is 0, its records get number 1 and its path lands at index 0.
        gGroupArchivePaths.push_back(path);
        if (std::FILE* f = OpenForReading(path)) {
            std::string error;
            if (!ReadGroupDirectory(f, records, error))
                DebugPrint("Group archive %s refused: %s\n", path.c_str(), error.c_str());
            std::fclose(f);
        } else {
            DebugPrint("Group archive %s can not be opened\n", path.c_str());
        }
        // A refused archive still takes its number.
        ++gGroupArchiveCount;
    }
}

// The caller must hold gFileIndexLock and pass a key made by IndexKey. The sorted part is bisected
// with the order it was sorted by.
int32_t FindLocked(const std::string& key)
{
    if (!gFileIndexBuilt)
        return -1;
    auto first = gFileIndex.begin();
    auto last = gFileIndex.begin() + gFileIndexSortedCount;
    auto it = std::lower_bound(first, last, key, [](const FileIndexEntry& e, const std::string& k) {
        return NameLess(e.name, k);
    });
    if (it != last && it->name == key)
        return static_cast<int32_t>(it - first);
    // Newcomers from GroupFileRegister are not in order and have to be compared one by one.
    for (int32_t i = gFileIndexSortedCount; i < gFileIndexCount; ++i) {
        if (gFileIndex[static_cast<size_t>(i)].name == key)
            return i;
    }
    return -1;
}

std::string RelativeName(const std::string& fullName)
{
    // The min keeps substr from throwing when the name is shorter than the base folder.
    return fullName.substr(std::min(gBaseFolder.size(), fullName.size()));
}

// Called under gFileIndexLock. A handle that is not listed as orphaned is left alone.
void ReleaseHandle(std::FILE* handle)
{
    auto orphan = gOrphanHandles.find(handle);
    if (orphan != gOrphanHandles.end()) {
        if (--orphan->second < 1) {
            std::fclose(handle);
            gOrphanHandles.erase(orphan);
        }
    }
}

} // namespace

// Compares bytes as unsigned values and puts the shorter name first when one begins the other, so
// "AB" comes before "ABC". The index, the sound cache and the archive builder sort by this, and
// the bisections depend on the same order.
bool NameLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0)
        return c < 0;
    return a.size() < b.size();
}

uint32_t TimeStampFromFileTime(uint64_t fileTime)
{
    return static_cast<uint32_t>(fileTime / plat::kFileTimeUnitsPerSecond);
}

std::string GroupFileFullPath(const std::string& name)
{
    return gBaseFolder + name;
}

// Turns a name in whatever letter case into the disk's spelling, relative to gBaseFolder and with
// backslashes. Empty means that nothing exists there or that the result no longer begins with the
// base folder.
std::string ResolveDataPath(const std::string& relative)
{
    const std::string base = plat::ToSystemPath(gBaseFolder);
    const std::string resolved = plat::ResolvePathCase(base + plat::ToSystemPath(relative));
    if (resolved.compare(0, base.size(), base) != 0)
        return {};
    if (!plat::FileExists(resolved) && !plat::DirectoryExists(resolved))
        return {};
    std::string result = resolved.substr(base.size());
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}

// Fills out after the whole cache has been checked, so out is empty on failure.
bool ParseSoundListCache(const uint8_t* data, size_t size, std::vector<SoundListRecord>& out)
{
    out.clear();
    if (size < 4)
        return false;
    const uint32_t count = GetU32(data);
    // Checked before reserving memory: with 50 fixed bytes per record, a cache of 104 bytes can
    // hold (104 - 4) / 50 = 2 records at most.
    if (count > (size - 4) / kSoundRecordFixedSize)
        return false;
    std::vector<SoundListRecord> records;
    records.reserve(count);
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < kSoundRecordFixedSize)
            return false;
        const size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
        if (size - at < kSoundRecordFixedSize + length)
            return false;
        SoundListRecord record;
        record.name.assign(reinterpret_cast<const char*>(data + at + 2), length);
        std::memcpy(record.header.data(), data + at + 2 + length, kSoundHeaderSize);
        record.timeStamp = GetU32(data + at + 2 + length + kSoundHeaderSize);
        if (!records.empty() && NameLess(record.name, records.back().name))
            return false; // lookups bisect, so the order must hold
        records.push_back(std::move(record));
        at += kSoundRecordFixedSize + length;
    }
    // Bytes left over mean that the count does not match the content.
    if (at != size)
        return false;
    out = std::move(records);
    return true;
}

// Writes the records in the given order, so they must already be sorted by name to be readable
// again.
std::vector<uint8_t> SerializeSoundListCache(const std::vector<SoundListRecord>& records)
{
    std::vector<uint8_t> out;
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(static_cast<uint32_t>(records.size()));
    for (const auto& record : records) {
        // The length field has 16 bits, so a longer name is cut to 65535 bytes.
        const size_t length = std::min<size_t>(record.name.size(), 0xFFFF);
        out.push_back(static_cast<uint8_t>(length));
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.insert(out.end(), record.name.begin(), record.name.begin() + static_cast<std::ptrdiff_t>(length));
        out.insert(out.end(), record.header.begin(), record.header.end());
        put32(record.timeStamp);
    }
    return out;
}

// Replaces an existing index completely while holding the lock, so other threads see either the
// old index or the finished new one.
void BuildFileIndex(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    FreeFileIndex();
    gBaseFolder = folder;
    // Both "data" and "data/" end up as "data\".
    if (!gBaseFolder.empty() && gBaseFolder.back() == '/')
        gBaseFolder.back() = '\\';
    if (gBaseFolder.empty() || gBaseFolder.back() != '\\')
        gBaseFolder += '\\';
    gGroupArchivePaths.clear();
    gGroupArchiveCount = 0;

    std::vector<FileScanRecord> records;
    // Archives come before loose files, and the sort below is stable: with equal names and equal
    // time stamps the packed file stays in front and is kept.
    FindArchives(records);
    ScanLooseFiles(records);

    SoundListTable cache;
    const std::string cachePath = gBaseFolder + kSoundListCacheName;
    cache.Load(cachePath);

    gFileIndex.clear();
    gFileIndex.reserve(records.size());
    for (auto& record : records) {
        FileIndexEntry entry;
        entry.name = ToUpper(RelativeName(record.name));
        entry.diskName = RelativeName(record.diskName);
        entry.start = record.start;
        entry.size = record.size;
        entry.timeStamp = record.timeStamp;
        entry.archive = record.archive;
        // Done before duplicates are dropped, so the cache also holds headers of older copies.
        if (IsSoundName(entry.name))
            cache.FillHeader(entry);
        gFileIndex.push_back(std::move(entry));
    }
    records.clear();

    std::stable_sort(gFileIndex.begin(), gFileIndex.end(), [](const FileIndexEntry& a, const FileIndexEntry& b) {
        if (a.name != b.name)
            return NameLess(a.name, b.name);
        return a.timeStamp > b.timeStamp;
    });
    cache.Save(cachePath);

    // Of several files with one name the newest stays.
    gFileIndex.erase(std::unique(gFileIndex.begin(), gFileIndex.end(),
                                 [](const FileIndexEntry& a, const FileIndexEntry& b) { return a.name == b.name; }),
                     gFileIndex.end());

    // The whole index is sorted at this point, so both counts agree until a file is registered.
    gFileIndexCount = static_cast<int32_t>(gFileIndex.size());
    gFileIndexSortedCount = gFileIndexCount;
    gFileIndexBuilt = true;
}

int FileScanThreads()
{
    if (gFileScanThreads > 0)
        return gFileScanThreads;
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
    // thread.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void SetFileScanThreads(int threads)
{
    // Limits 20 to 8 and turns -3 into 0, which restores the automatic choice.
    gFileScanThreads = std::clamp(threads, 0, 8);
}

// Closes the handles still held by entries. Handles in gOrphanHandles are left for the last
// GroupFileClose on them.
void FreeFileIndex()
{
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    if (!gFileIndexBuilt)
        return;
    gFileIndexBuilt = false;
    for (auto& entry : gFileIndex) {
        if (entry.handle)
            std::fclose(entry.handle);
        entry.handle = nullptr;
    }
    gFileIndex.clear();
    gFileIndex.shrink_to_fit();
    gFileIndexCount = 0;
    gFileIndexSortedCount = 0;
}

int32_t GroupFileFind(const char* name)
{
    if (!name)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    return FindLocked(IndexKey(name));
}

int32_t GroupFileFind(const std::string& name)
{
    return GroupFileFind(name.c_str());
}

// Files opened from the same entry share one OS handle, and openCount says how many there are. The
// returned object belongs to the caller and must go back through GroupFileClose. Null means an
// unknown name or a file that could not be opened.
GroupFile* GroupFileOpen(const char* name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    const int32_t number = FindLocked(IndexKey(name));
    if (number < 0)
        return nullptr;
    FileIndexEntry& entry = gFileIndex[static_cast<size_t>(number)];
    if (entry.handle) {
        ++entry.openCount;
    } else {
        if (entry.archive == 0) {
            const std::string path = plat::ToSystemPath(gBaseFolder + entry.diskName);
            // Opening for update fails on a write-protected file, so reading alone is tried next.
            entry.handle = std::fopen(path.c_str(), "r+b");
            if (!entry.handle)
                entry.handle = std::fopen(path.c_str(), "rb");
        } else if (entry.archive <= gGroupArchivePaths.size()) {
            entry.handle = OpenForReading(gGroupArchivePaths[entry.archive - 1u]);
        }
        if (!entry.handle)
            return nullptr;
        entry.openCount = 1;
    }
    auto* file = new GroupFile;
    file->handle = entry.handle;
    file->start = entry.start;
    file->size = entry.size;
    file->position = 0;
    file->entry = number;
    return file;
}

GroupFile* GroupFileOpen(const std::string& name)
{
    return GroupFileOpen(name.c_str());
}

// Copies the content into memory so that later reads need no handle. The bytes stay as stored;
// GroupFileRead applies the key as it hands them out.
void GroupFileLoad(GroupFile* file)
{
    if (!file || file->loaded)
        return;
    file->memory.assign(file->size, 0);
    if (file->handle && std::fseek(file->handle, static_cast<long>(file->start), SEEK_SET) == 0) {
        const size_t got = std::fread(file->memory.data(), 1, file->memory.size(), file->handle);
        // After a short read memory is smaller than file->size, and GroupFileRead checks against
        // both.
        file->memory.resize(got);
    } else {
        file->memory.clear();
    }
    // Set after a failure too: reads then return 0 bytes and the load is not tried again.
    file->loaded = true;
}

void GroupFileClose(GroupFile* file)
{
    if (!file)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
        // The handles must match because GroupFileRegister may have detached this file's handle
        // from the entry. If two files were open then, the orphan count is 2, and closing them
        // lowers it to 1 and then 0, while files opened since count on the entry's new handle.
        const bool ownEntry = file->entry >= 0 && file->entry < gFileIndexCount &&
                              gFileIndex[static_cast<size_t>(file->entry)].handle == file->handle;
        if (ownEntry) {
            FileIndexEntry& entry = gFileIndex[static_cast<size_t>(file->entry)];
            if (--entry.openCount < 1) {
                std::fclose(entry.handle);
                entry.handle = nullptr;
                entry.openCount = 0;
            }
        } else if (file->handle) {
            ReleaseHandle(file->handle);
        }
    }
    delete file;
}

uint32_t GroupFileRead(GroupFile* file, void* buffer, uint32_t count)
{
    if (!file || !buffer)
        return 0;
    const uint32_t position = static_cast<uint32_t>(file->position);
    // Relies on the position not passing the size, which GroupFileSeek ensures. With size 100 and
    // position 90, a request for 20 bytes becomes 10.
    if (static_cast<uint64_t>(position) + count > file->size)
        count = file->size - position;
    if (count == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t got = 0;
    // Reading from disk seeks each time, because other GroupFiles on the same handle may have
    // moved it.
    if (file->loaded) {
        if (position < file->memory.size())
            got = std::min<uint32_t>(count, static_cast<uint32_t>(file->memory.size() - position));
        if (got)
            std::memcpy(out, file->memory.data() + position, got);
    } else if (file->handle &&
               std::fseek(file->handle, static_cast<long>(file->start) + static_cast<long>(position), SEEK_SET) == 0) {
        got = static_cast<uint32_t>(std::fread(out, 1, count, file->handle));
    }
    // The key byte follows from the position in the file and not in the buffer, so reading may
    // start anywhere: position 13 uses key byte 13 % 8 = 5.
    if (file->key) {
        for (uint32_t i = 0; i < got; ++i)
            out[i] ^= (*file->key)[(position + i) % 8];
    }
    file->position = static_cast<int32_t>(position + got);
    return got;
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end; other values
// leave the position as it is. The sum is formed in 64 bits and then clamped, so with size 100 an
// offset of -150 from the end gives 0.
int32_t GroupFileSeek(GroupFile* file, int32_t offset, int origin)
{
    if (!file)
        return 0;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(file->position) + offset; break;
    case 2: target = static_cast<int64_t>(file->size) + offset; break;
    default: return file->position;
    }
    target = std::clamp<int64_t>(target, 0, file->size);
    file->position = static_cast<int32_t>(target);
    return file->position;
}

int32_t GroupFileTell(GroupFile* file)
{
    return file ? file->position : 0;
}

uint32_t GroupFileSize(GroupFile* file)
{
    return file ? file->size : 0;
}

bool GroupFileAtEnd(GroupFile* file)
{
    // A null file counts as ended, so a loop that reads until the end stops at once.
    return !file || static_cast<uint32_t>(file->position) == file->size;
}

// Reads a block ahead, cuts it at the first line feed and seeks back to just behind that. For
// "ab\r\ncd" at position 0 the line becomes "ab" and the next read starts at 4. At the end of the
// file the line is empty.
void GroupFileReadLine(GroupFile* file, std::string& line)
{
    line.clear();
    if (!file)
        return;
    const int32_t start = file->position;
    char block[kMaxLineLength];
    const uint32_t got = GroupFileRead(file, block, sizeof block);
    const char* lf = static_cast<const char*>(std::memchr(block, '\n', got));
    int64_t next;
    if (lf) {
        line.assign(block, static_cast<size_t>(lf - block));
        next = start + (lf - block) + 1;
    } else {
        line.assign(block, got);
        next = static_cast<int64_t>(start) + got;
        if (got == sizeof block) {
            // Longer than a line may be: skip the rest of it.
            for (;;) {
                // Only next advances here; the text beyond the first block is dropped up to and
                // including the line feed.
                const uint32_t more = GroupFileRead(file, block, sizeof block);
                if (more == 0)
                    break;
                const char* end = static_cast<const char*>(std::memchr(block, '\n', more));
                if (end) {
                    next += (end - block) + 1;
                    break;
                }
                next += more;
            }
        }
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    // The block reads ran past the line, so the position is set back to where the next line
    // starts.
    GroupFileSeek(file, static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)), 0);
}

// Makes a loose file known after the index was built, or refreshes an entry whose file has
// changed. An entry that pointed into an archive is redirected to the loose file.
bool GroupFileRegister(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    if (!gFileIndexBuilt)
        return false;
    std::string diskName = name;
    std::replace(diskName.begin(), diskName.end(), '/', '\\');
    // The given spelling is tried first; the search for the disk's letter case runs when that
    // fails.
    if (!plat::FileExists(gBaseFolder + diskName)) {
        diskName = ResolveDataPath(diskName);
        if (diskName.empty())
            return false;
    }
    const std::optional<plat::FindData> info = plat::GetFileInfo(gBaseFolder + diskName);
    if (!info || info->IsDirectory())
        return false;

    const std::string key = IndexKey(name);
    int32_t number = FindLocked(key);
    if (number < 0) {
        // Added behind the sorted part, where FindLocked searches one by one. This may move the
        // entries in memory, so the reference is taken afterwards.
        gFileIndex.emplace_back();
        number = gFileIndexCount++;
    }
    FileIndexEntry& entry = gFileIndex[static_cast<size_t>(number)];
    if (entry.handle) {
        // Files still open on the old handle keep reading it; the last of them closes it.
        gOrphanHandles[entry.handle] += entry.openCount;
        entry.handle = nullptr;
    }
    entry.name = key;
    entry.diskName = diskName;
    // The files counted so far now belong to the orphaned handle, so the entry starts again from
    // zero.
    entry.openCount = 0;
    entry.size = info->nFileSizeLow;
    entry.timeStamp = TimeStampFromFileTime(info->ftLastWriteTime);
    entry.start = 0;
    entry.archive = 0;
    entry.header.fill(0);
    if (IsSoundName(entry.name))
        ReadSoundHeader(entry, entry.header);
    return true;
}

namespace {

// The subfolder of an entry below the search prefix, or false when the entry has none.
bool SubfolderOf(const FileIndexEntry& entry, const std::string& prefix, std::string& sub)
{
    // With the prefix "DATA\", the entry "DATA\MAPS\A.MAP" yields "MAPS", while "DATA\X.TXT" has
    // no further separator and yields nothing.
    if (entry.name.size() <= prefix.size() || CompareNoCase(entry.name.substr(0, prefix.size()), prefix) != 0)
        return false;
    const size_t slash = entry.name.find('\\', prefix.size());
    if (slash == std::string::npos)
        return false;
    sub = entry.name.substr(prefix.size(), slash - prefix.size());
    return true;
}

// Splits "sound/a*" into the prefix "sound\" and the pattern "A*". The prefix keeps its letter
// case because SubfolderOf compares it without regard to case.
void SplitFolderPattern(const std::string& pattern, std::string& prefix, std::string& subPattern)
{
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '/', '\\');
    const size_t slash = p.find_last_of('\\');
    prefix = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    // Index names are upper case.
    subPattern = ToUpper(slash == std::string::npos ? p : p.substr(slash + 1));
}

} // namespace

// Folders have no entries of their own, so they are derived from the names of the files below
// them. The search remembers the position of the matching file for FindNextIndexFolder.
bool FindFirstIndexFolder(IndexFolderSearch& search)
{
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    std::string prefix, subPattern, sub;
    SplitFolderPattern(search.pattern, prefix, subPattern);
    for (int32_t i = 0; i < gFileIndexCount; ++i) {
        if (SubfolderOf(gFileIndex[static_cast<size_t>(i)], prefix, sub) && WildcardMatch(subPattern, sub)) {
            search.name = sub;
            search.position = i;
            return true;
        }
    }
    search.name.clear();
    return false;
}

bool FindNextIndexFolder(IndexFolderSearch& search)
{
    std::lock_guard<std::recursive_mutex> lock(gFileIndexLock);
    std::string prefix, subPattern, sub;
    SplitFolderPattern(search.pattern, prefix, subPattern);
    // Files of one folder stand together in the sorted part, so comparing with the last name found
    // is enough to skip its repeats there.
    for (int32_t i = std::max(search.position + 1, 0); i < gFileIndexCount; ++i) {
        if (SubfolderOf(gFileIndex[static_cast<size_t>(i)], prefix, sub) && sub != search.name &&
            WildcardMatch(subPattern, sub)) {
            search.name = sub;
            search.position = i;
            return true;
        }
    }
    // Moves the search to the end, so calling again keeps returning false.
    search.position = gFileIndexCount;
    return false;
}
