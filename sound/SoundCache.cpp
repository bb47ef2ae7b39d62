#include "sound/SoundCache.h"

#include <algorithm>
#include <cctype>

#include "core/VyrnUtil.h"
#include "files/GroupFile.h"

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

void SoundLoadCached(const std::string& name)
{
    if (SoundFindCached(name))
        return;
    std::string base = name.substr(0, std::min(name.size(), kMaxSoundName));
    std::transform(base.begin(), base.end(), base.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t dot = base.rfind('.');
    const size_t slash = base.rfind('\\');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.resize(dot);

    std::vector<uint8_t> bytes;
    if (ReadWholeFile(base + ".wav", bytes)) {
        SoundCacheAddFile(name, std::move(bytes), false);
        return;
    }
    if (ReadWholeFile(base + ".ogg", bytes))
        SoundCacheAddFile(name, std::move(bytes), true);
}

void SoundFreeCache()
{
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    gSoundCache.clear();
}
