#pragma once
// The sound cache: every sound a voice uses is loaded once (decoded to PCM when it is an ".ogg"),
// kept under the name the engine asked for and shared by every voice and channel that plays it.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sound/SoundFile.h"

struct SoundCacheEntry {
    std::string name;
    // A ".wav": the whole file. An ".ogg": its header followed by the decoded PCM.
    std::vector<uint8_t> data;
    size_t size = 0;
    WaveHeader header;
};

// Names compare byte for byte, case-sensitively ("sounds\a.ogg" and "sounds\A.ogg" are two entries).
// Entries stay where they are until the cache is freed, so a found entry may be held meanwhile.
extern std::map<std::string, SoundCacheEntry> gSoundCache;
// Guards the map: sounds are loaded on the main thread while the update thread looks them up.
extern std::recursive_mutex gSoundCacheLock;

// Decoded sounds larger than this are refused: the header's sizes come from the file.
inline constexpr uint64_t kMaxCachedSoundBytes = 256ull << 20;

// Loads the named sound ("sounds\..." with any extension) unless the cache holds that exact name:
// the lower-cased base name with ".wav" first, else with ".ogg". Nothing is cached when neither file
// exists or the file is refused.
void SoundLoadCached(const std::string& name);
// SoundLoadCached for each name, the decoding of the files spread over helper threads; returns once
// every sound is in the cache (or refused), as the calls one after another would.
void SoundLoadCachedMany(const std::vector<std::string>& names);
// SoundLoadCachedMany on a thread of its own: returns at once. Its sounds wait apart from the cache
// (emptying the cache leaves them). A load waits for the thread and takes those it asks for into the
// cache; a load of many lets the rest go.
void SoundStartLoadingMany(std::vector<std::string> names);
// Waits for the loading SoundStartLoadingMany started, if any.
void SoundAwaitLoading();
// Helper threads SoundLoadCachedMany decodes on besides the calling one: one fewer than the processor
// has cores, at least kSoundDecodeHelpers and at most kMostSoundDecodeHelpers.
inline constexpr size_t kSoundDecodeHelpers = 3;
inline constexpr size_t kMostSoundDecodeHelpers = 7;
size_t SoundDecodeHelpers();
// The entry of that exact name, or null.
const SoundCacheEntry* SoundFindCached(const std::string& name);
// Adds an entry built from a file's bytes; `isOgg` decodes the stream behind the header. False (and
// nothing cached) when the header is refused or the decoded size is out of bounds.
bool SoundCacheAddFile(const std::string& name, std::vector<uint8_t> bytes, bool isOgg);
void SoundFreeCache();
