#include "sound/SoundCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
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

bool SoundCacheAddFile(const std::string& name, std::vector<uint8_t> bytes, bool isOgg)
{
    WaveHeader header;
    WaveHeaderError error = WaveHeaderError::None;
    if (!ParseWaveHeader(header, bytes.data(), bytes.size(), &error)) {
        DebugPrint("Sound %s refused: %s\n", name.c_str(), WaveHeaderErrorText(error));
        return false;
    }
    SoundCacheEntry entry;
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
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    gSoundCache.emplace(name, std::move(entry));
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

} // namespace

void SoundLoadCached(const std::string& name)
{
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
        for (size_t i = next++; i < jobs.size(); i = next++)
            SoundCacheAddFile(jobs[i].name, std::move(jobs[i].bytes), jobs[i].isOgg);
    };
    plat::RunOnThreads(std::min<size_t>(SoundDecodeHelpers(), jobs.size() / 2), work);
}

void SoundFreeCache()
{
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    gSoundCache.clear();
}
