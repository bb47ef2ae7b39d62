#include "sound/SoundCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <memory>
#include <thread>

#include "core/VyrnUtil.h"
#include "files/GroupFile.h"
#include "platform/Thread.h"

std::map<std::string, SoundCacheEntry> gSoundCache;
std::recursive_mutex gSoundCacheLock;

namespace {

// Paths are built in 512-byte buffers.
constexpr size_t kMaxSoundName = 511;

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out)
{
    GroupFile* file = GroupFileOpen(name);
    if (!file)
        return false;
    out.resize(GroupFileSize(file));
    const uint32_t got = GroupFileRead(file, out.data(), static_cast<uint32_t>(out.size()));
    out.resize(got);
    GroupFileClose(file);
    return true;
}

} // namespace

const SoundCacheEntry* SoundFindCached(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    auto it = gSoundCache.find(name);
    return it == gSoundCache.end() ? nullptr : &it->second;
}

namespace {

// The entry a file's bytes make; false (with the reason printed) when they are refused.
bool MakeEntry(const std::string& name, std::vector<uint8_t> bytes, bool isOgg, SoundCacheEntry& entry)
{
    WaveHeader header;
    WaveHeaderError error = WaveHeaderError::None;
    if (!ParseWaveHeader(header, bytes.data(), bytes.size(), &error)) {
        DebugPrint("Sound %s refused: %s\n", name.c_str(), WaveHeaderErrorText(error));
        return false;
    }
    entry.name = name;
    if (isOgg) {
        // The header's RIFF size bounds the decoded sound; the sound is what the stream really decodes
        // to within it (a header may claim far more than a small file holds). The size comes from the
        // file, so it is checked before anything is decoded.
        const uint64_t outSize = uint64_t{header.m_uRiffSize} + kWaveHeaderSize;
        if (outSize > kMaxCachedSoundBytes) {
            DebugPrint("Sound %s refused: decoded size %llu is too large\n", name.c_str(),
                       static_cast<unsigned long long>(outSize));
            return false;
        }
        std::vector<uint8_t> pcm = DecodeOggSoundGrowing(bytes.data(), bytes.size(), header.m_uRiffSize);
        bytes.clear();
        bytes.shrink_to_fit();
        if (!ParseWaveHeader(header, pcm.data(), pcm.size(), &error)) {
            DebugPrint("Sound %s refused: %s\n", name.c_str(), WaveHeaderErrorText(error));
            return false;
        }
        entry.data = std::move(pcm);
    } else {
        entry.data = std::move(bytes);
    }
    entry.size = entry.data.size();
    entry.header = header;
    return true;
}

void Keep(SoundCacheEntry entry)
{
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    gSoundCache.emplace(entry.name, std::move(entry));
}

} // namespace

bool SoundCacheAddFile(const std::string& name, std::vector<uint8_t> bytes, bool isOgg)
{
    SoundCacheEntry entry;
    if (!MakeEntry(name, std::move(bytes), isOgg, entry))
        return false;
    Keep(std::move(entry));
    return true;
}

namespace {

// A sound's file as SoundLoadCached picks it: the lower-cased base name with ".wav" first, else
// with ".ogg". False when neither is there.
bool ReadSoundFile(const std::string& name, std::vector<uint8_t>& bytes, bool& isOgg)
{
    std::string base = name.substr(0, std::min(name.size(), kMaxSoundName));
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t dot = base.rfind('.');
    const size_t slash = base.rfind('\\');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.resize(dot);
    isOgg = false;
    if (ReadWholeFile(base + ".wav", bytes))
        return true;
    isOgg = true;
    return ReadWholeFile(base + ".ogg", bytes);
}

// Reads the sounds not in the cache and decodes them side by side; each one made is handed to `keep`.
void LoadMany(const std::vector<std::string>& names, const std::function<void(SoundCacheEntry)>& keep);

// Sounds read and decoded ahead of their first use, while the start does other work. They wait
// apart from the cache, which the sound engine empties as it starts, until a load asks for them.
class EarlyLoading {
public:
    ~EarlyLoading() { Await(); }

    void Start(std::vector<std::string> names)
    {
        Await();
        m_waiting.store(true, std::memory_order_release);
        auto work = [this, names = std::move(names)] {
            LoadMany(names, [this](SoundCacheEntry entry) {
                std::lock_guard<std::mutex> held(m_lock);
                m_made.emplace(entry.name, std::move(entry));
            });
        };
        auto thread = std::make_unique<plat::Thread>();
        if (!thread->Start(work)) {
            work();
            return;
        }
        std::lock_guard<std::mutex> held(m_lock);
        m_thread = std::move(thread);
    }

    void Await()
    {
        std::unique_ptr<plat::Thread> thread;
        {
            std::lock_guard<std::mutex> held(m_lock);
            thread = std::move(m_thread);
        }
        if (thread)
            thread->Join();
    }

    // A load takes the sounds it asks for into the cache. A load of many, the table's at the start, lets
    // the rest go too. Once nothing waits, every sound played passes here at the cost of one look.
    void Hand(const std::string* names, size_t count, bool letRestGo)
    {
        if (!m_waiting.load(std::memory_order_acquire))
            return;
        Await();
        std::lock_guard<std::mutex> held(m_lock);
        for (const std::string* name = names; name != names + count; ++name) {
            const auto it = m_made.find(*name);
            if (it == m_made.end())
                continue;
            if (!SoundFindCached(*name))
                Keep(std::move(it->second));
            m_made.erase(it);
        }
        if (letRestGo)
            m_made.clear();
        m_waiting.store(!m_made.empty(), std::memory_order_release);
    }

private:
    std::mutex m_lock;
    std::unique_ptr<plat::Thread> m_thread;
    std::map<std::string, SoundCacheEntry> m_made;
    // A loading was started and not all it made has been handed on or let go.
    std::atomic<bool> m_waiting{false};
};

// Defined after the cache, so that its thread is done before the cache is gone.
EarlyLoading gEarlyLoading;

} // namespace

void SoundLoadCached(const std::string& name)
{
    gEarlyLoading.Hand(&name, 1, false);
    if (SoundFindCached(name))
        return;
    std::vector<uint8_t> bytes;
    bool isOgg = false;
    if (ReadSoundFile(name, bytes, isOgg))
        SoundCacheAddFile(name, std::move(bytes), isOgg);
}

size_t SoundDecodeHelpers()
{
    const size_t cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 0 ? cores - 1 : 0, kSoundDecodeHelpers, kMostSoundDecodeHelpers);
}

void SoundLoadCachedMany(const std::vector<std::string>& names)
{
    gEarlyLoading.Hand(names.data(), names.size(), true);
    LoadMany(names, Keep);
}

void SoundStartLoadingMany(std::vector<std::string> names)
{
    gEarlyLoading.Start(std::move(names));
}

void SoundAwaitLoading()
{
    gEarlyLoading.Await();
}

namespace {

void LoadMany(const std::vector<std::string>& names, const std::function<void(SoundCacheEntry)>& keep)
{
    struct Job {
        std::string name;
        std::vector<uint8_t> bytes;
        bool isOgg = false;
    };
    // The files are read here, one after another (archive reads share one handle); only the
    // decoding, most of the time, runs on helper threads.
    std::vector<Job> jobs;
    for (const std::string& name : names) {
        if (SoundFindCached(name) ||
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) { return job.name == name; }))
            continue;
        Job job;
        job.name = name;
        if (ReadSoundFile(name, job.bytes, job.isOgg))
            jobs.push_back(std::move(job));
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            SoundCacheEntry entry;
            if (MakeEntry(jobs[i].name, std::move(jobs[i].bytes), jobs[i].isOgg, entry))
                keep(std::move(entry));
        }
    };
    plat::RunOnThreads(std::min<size_t>(SoundDecodeHelpers(), jobs.size() / 2), work);
}

} // namespace

void SoundFreeCache()
{
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    gSoundCache.clear();
}
