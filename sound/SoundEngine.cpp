/*
 * Mixes many voices onto a fixed set of device channels. SoundPlay creates a voice and files it in
 * the id directory and a group list; SoundStart marks it started and runs an update. Each
 * SoundUpdate goes through the pools, where SoundUpdatePool ranks the started voices, hands out
 * channels and then brings the device in line with each voice through SoundUpdateChannel. Voices
 * are timed by a clock and not by the device, so one without a channel still advances. SoundInit
 * must run first, since it sets up the channels and pools.
 */
#include "sound/SoundEngine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GameClock.h"
#include "files/GroupFile.h"
#include "sound/SoundCache.h"
#include "sound/SoundStream.h"

SoundChannel gSoundChannels[kSoundMaxChannels];
// Zero until SoundInit runs, so SoundCreatePool finds no free channel before then.
int32_t gSoundChannelCount = 0;
ChannelPool gChannelPools[kSoundMaxPools];
int32_t gChannelPoolCount = 0;
SoundGroupPools gSoundGroupPools[kSoundPoolGroups];
// Voices by the low eight bits of their id: id 300 is in bucket 300 & 255 = 44.
PurgeList gSoundVoiceDirectory[kSoundDirectoryBuckets];
PurgeList gSoundGroupVoiceLists[kSoundPoolGroups];
// Runs upward and is not reset by SoundInit, so an ordinary id kept from before a SoundReinit does
// not match a voice created after it.
uint32_t gSoundNextVoiceId = kSoundFirstVoiceId;
uint32_t gSoundNextSmallId = 1;
std::atomic<float> gSoundGroupVolume[kSoundGroupVolumes] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                            1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
std::atomic<uint16_t> gSoundGroupMuteMask{0};
std::atomic<uint32_t> gSoundFlags{0};
float gSoundListenerPosition[3] = {0.0f, 0.0f, 0.0f};
// Recursive because functions that hold it call others that take it again, such as SoundUpdatePool
// calling SoundReleaseChannel.
std::recursive_mutex gSoundEngineLock;
std::atomic<double> gSoundLastUpdateTime{0.0};
std::atomic<bool> gSoundEnabled{true};
std::atomic<bool> gSoundDeviceResetPending{false};
std::atomic<double> gSoundDeviceResetTime{0.0};

namespace {

void* gSoundWindow = nullptr;

// The engine lock, then the purge lists' lock: the engine walks its lists on the update thread
// while the main thread sweeps them.
struct SoundEngineGuard {
    // Members are locked in the order they are declared and unlocked in reverse. Swapping these
    // two would reverse the lock order and could deadlock against a thread that takes them the
    // usual way.
    std::lock_guard<std::recursive_mutex> engine{gSoundEngineLock};
    std::lock_guard<std::recursive_mutex> lists{gPurgeListLock};
};

float DistanceSqToListener(const SoundVoice* v)
{
    const float dx = v->m_fPosition[0] - gSoundListenerPosition[0];
    const float dy = v->m_fPosition[1] - gSoundListenerPosition[1];
    const float dz = v->m_fPosition[2] - gSoundListenerPosition[2];
    return dx * dx + dy * dy + dz * dz;
}

bool Is2D(const SoundVoice* v)
{
    return (v->m_uFlags.load() & SOUND_VOICE_2D) != 0;
}

bool IsStream(const SoundVoice* v)
{
    return (v->m_uFlags.load() & SOUND_VOICE_STREAM) != 0;
}

// Null for a voice without a channel, whose index is -1.
SoundChannel* ChannelOf(const SoundVoice* v)
{
    const int32_t c = v->m_iChannel.load();
    if (c < 0 || c >= kSoundMaxChannels)
        return nullptr;
    return &gSoundChannels[c];
}

// The voice ended or was refused this update: rewound, and its buffer stopped now.
void EndVoice(SoundVoice* v)
{
    SoundRewindVoice(v);
    if (SoundChannel* ch = ChannelOf(v))
        SoundGetDevice()->Stop(*ch);
}

// The first id in 1..127 from the running start that no live voice has; 0 when all are in use.
uint32_t SoundAllocSmallId()
{
    // Searching from the last id given out plus one, rather than from 1, delays the reuse of an id
    // just freed. After 127 the search wraps to 1.
    uint32_t id = gSoundNextSmallId;
    for (uint32_t tries = 0; tries < kSoundMaxSmallId; ++tries) {
        if (id < 1 || id > kSoundMaxSmallId)
            id = 1;
        if (!SoundGetVoice(id)) {
            gSoundNextSmallId = id + 1;
            return id;
        }
        ++id;
    }
    return 0;
}

// The caller holds the locks and has already flagged the voice's directory entry dead; this
// removes the group list entry, so that neither list is left pointing at a deleted voice.
void FreeVoice(SoundVoice* v)
{
    SoundFreeCommands(v);
    if (v->m_pGroupListEntry)
        gSoundGroupVoiceLists[0].FlagDead(v->m_pGroupListEntry);
    delete v;
}

// Releases a channel's buffers without looking for its voice (the voices are gone).
void ClearChannel(SoundChannel& ch)
{
    SoundGetDevice()->FreeChannel(ch);
    // With the cached volume unset, the next update sends the volume to the new buffer even if the
    // number is the same as before.
    ch.m_iVolume = kSoundVolumeUnset;
    ch.m_uVoiceId = 0;
    ch.m_uFlags = 0;
}

void ReleaseAllChannels()
{
    for (int c = 0; c < gSoundChannelCount; ++c)
        SoundReleaseChannel(c);
}

struct Candidate {
    SoundVoice* voice;
    // Ranking keys are read once: callers may write them while the list is sorted.
    int32_t priority;
    bool twoD;
    float distanceSq;
};

// Higher priority wins, then two-dimensional before three-dimensional, then the nearer voice. A
// distant 3D voice of priority 5 therefore ranks above a 2D voice of priority 3.
bool SoundCompareVoices(const Candidate& a, const Candidate& b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority;
    if (a.twoD != b.twoD)
        return a.twoD;
    return a.distanceSq < b.distanceSq;
}

} // namespace

// ---- Gain and pan rules ----

float SoundDistanceGain(float distance, float radius)
{
    // The comparisons are negated so that a NaN distance or radius also gives 0, and a zero radius
    // never reaches the division.
    if (!(distance < radius) || !(radius > 0.0f))
        return 0.0f;
    // Squares of 1 - i/10, joined by straight lines. For distance 250 and radius 1000, x is 2.5,
    // so the gain is halfway between 0.64 and 0.49, which is 0.565.
    static const float kTable[11] = {1.0f, 0.81f, 0.64f, 0.49f, 0.36f, 0.25f, 0.16f, 0.09f, 0.04f, 0.01f, 0.0f};
    const float x = 10.0f * std::max(distance, 0.0f) / radius;
    // The upper bound of 9 keeps kTable[i + 1] inside the table if rounding brings x up to 10.
    const int i = std::clamp(static_cast<int>(x), 0, 9);
    const float f = x - static_cast<float>(i);
    return (1.0f - f) * kTable[i] + f * kTable[i + 1];
}

int32_t SoundGainToVolume(float gain)
{
    // The floor keeps the logarithm finite and also catches NaN. Results run from -6400 at gain
    // 0.01 or less to 0 at full gain; a gain of 0.5 gives -963.
    if (!(gain > 0.01f))
        gain = 0.01f;
    if (gain > 1.0f)
        gain = 1.0f;
    return static_cast<int32_t>(3200.0 * std::log10(static_cast<double>(gain)));
}

int32_t SoundPanFromOffset(float x, float y, float z)
{
    // A source straight above, below or at the listener has no left or right, so it is centred.
    // This also avoids dividing by a zero length.
    if (!(std::fabs(x) >= 0.001f) && !(std::fabs(z) >= 0.001f))
        return 0;
    const double length = std::sqrt(double{x} * x + double{y} * y + double{z} * z);
    // The sideways share of the distance, scaled to -9000..9000. The offset (3, 0, 4) has length 5
    // and gives 5400.
    const double pan = 9000.0 * x / length;
    // Written so that a NaN, as from an infinite offset, is centred as well.
    if (!(std::fabs(pan) <= 9000.0))
        return 0;
    return static_cast<int32_t>(pan);
}

// ---- Clock ----

double SoundGetTime(uint8_t group)
{
    // Groups with bit 0x2 set, such as 2 and 3, run on real time; the others follow the game
    // clock.
    if (group & 0x2)
        return GetRealTime();
    return GetGameTime();
}

// Seconds into the sound. SoundStartAt moves the start time back, so a voice started 2 seconds in
// has an elapsed time of 2 at once.
double SoundElapsed(const SoundVoice* v)
{
    return SoundGetTime(v->m_uGroup.load()) - v->m_dStartTime.load() + v->m_dResumeOffset.load();
}

// ---- Lifecycle ----

int SoundCreatePool(uint8_t poolGroup, double maxDistance, int count)
{
    if (poolGroup >= kSoundPoolGroups || count <= 0 || count > kSoundMaxChannels)
        return -1;
    int freeChannels[kSoundMaxChannels];
    int freeCount = 0;
    for (int c = 0; c < gSoundChannelCount; ++c) {
        if (gSoundChannels[c].m_uOwningPool == 0)
            freeChannels[freeCount++] = c;
    }
    if (freeCount < count)
        return -1;
    int index = -1;
    for (int p = 0; p < gChannelPoolCount; ++p) {
        if (!gChannelPools[p].m_bActive) {
            index = p;
            break;
        }
    }
    if (index < 0) {
        if (gChannelPoolCount >= kSoundMaxPools)
            return -1;
        index = gChannelPoolCount++;
    }
    ChannelPool& pool = gChannelPools[index];
    pool = ChannelPool();
    pool.m_bActive = 1;
    pool.m_bRangeLimited = maxDistance < kSoundUnlimitedDistance ? 1 : 0;
    pool.m_uPoolGroup = poolGroup;
    pool.m_fMinDistanceSq = 0.0f;
    pool.m_fMaxDistanceSq = static_cast<float>(maxDistance * maxDistance);
    pool.m_uChannelCount = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        pool.m_uChannels[i] = static_cast<uint8_t>(freeChannels[i]);
        // Stored as index + 1, because 0 marks a channel that no pool owns.
        gSoundChannels[freeChannels[i]].m_uOwningPool = static_cast<uint8_t>(index + 1);
    }
    SoundGroupPools& group = gSoundGroupPools[poolGroup];
    group.m_uPools[group.m_iCount++] = static_cast<uint8_t>(index);
    return index;
}

int SoundInit(void* window)
{
    {
        SoundEngineGuard guard;
        SoundFreeCache();

        gSoundChannelCount = kSoundMaxChannels;
        for (SoundChannel& ch : gSoundChannels)
            ch.m_uOwningPool = 0;
        gChannelPoolCount = 0;
        for (ChannelPool& pool : gChannelPools)
            pool = ChannelPool();
        for (SoundGroupPools& group : gSoundGroupPools)
            group = SoundGroupPools();
        for (PurgeList& list : gSoundGroupVoiceLists)
            list.Clear();
        for (auto& volume : gSoundGroupVolume)
            volume = 1.0f;

        // The order matters. The first call must get index 0, which SoundUpdatePool treats
        // specially and SoundFindPoolForVoice falls back to. In group 3 the pool for 1500 has to
        // come before the 1e10 one, because the first pool that fits is taken. Together the calls
        // ask for 31 channels.
        SoundCreatePool(0, 1e10, 12);
        SoundCreatePool(1, 1e10, 3);
        SoundCreatePool(2, 1e10, 4);
        SoundCreatePool(3, 1500, 3);
        SoundCreatePool(3, 1e10, 3);
        SoundCreatePool(4, 1e10, 3);
        SoundCreatePool(5, 1e10, 3);

        gSoundFlags = 0;
        gSoundGroupMuteMask = 0;
        for (PurgeList& list : gSoundVoiceDirectory)
            list.Clear();
        gSoundListenerPosition[0] = gSoundListenerPosition[1] = gSoundListenerPosition[2] = 0.0f;
        gSoundWindow = window;
    }

    SoundDevice* device = SoundGetDevice();
    // Without a device the flag stays off and SoundUpdatePool returns early. Voices can still be
    // created and started, and the function returns 1 all the same.
    if (device->Create(window)) {
        gSoundFlags |= SOUND_ENGINE_DEVICE;
        if (device->HasEnvironmentalListener())
            gSoundFlags |= SOUND_ENGINE_ENVIRONMENTAL;
        SoundUpdate();
    }
    if (device->HasListener())
        device->ApplyListener();

    gSoundGroupVolume[1] = 0.5f;
    gSoundGroupVolume[0] = 1.0f;
    gSoundGroupVolume[2] = 1.0f;
    return 1;
}

void SoundShutdown()
{
    SoundEngineGuard guard;
    // The voices go before the device, because clearing the channels still calls into it.
    SoundFreeAllVoices();
    SoundGetDevice()->Release(true);
    gSoundFlags &= ~SOUND_ENGINE_DEVICE;
    SoundFreeCache();
}

int SoundReinit(void* window)
{
    SoundShutdown();
    SoundInit(window);
    return 1;
}

void SoundReleaseAll()
{
    SoundEngineGuard guard;
    // The voices themselves stay, with their started flags and start times; they lose just their
    // channels.
    ReleaseAllChannels();
    SoundGetDevice()->Release(true);
}

void SoundFreeAllVoices()
{
    SoundEngineGuard guard;
    for (PurgeList& bucket : gSoundVoiceDirectory) {
        for (PurgeListIterator it = bucket.Begin(); !it.AtEnd(); it.Next()) {
            SoundVoice* v = it.Get<SoundVoice>();
            it.FlagDead();
            FreeVoice(v);
        }
    }
    for (int c = 0; c < kSoundMaxChannels; ++c)
        ClearChannel(gSoundChannels[c]);
    // Lets the next voice get a channel at once instead of waiting out the interval since the last
    // assignment.
    for (ChannelPool& pool : gChannelPools)
        pool.m_dLastAssignTime = 0.0;
}

// ---- Voices ----

SoundVoice* SoundGetVoice(uint32_t id)
{
    // The lock covers the search alone. The returned pointer is good until SoundStop or
    // SoundFreeAllVoices deletes the voice, so code that works on it for longer needs the engine
    // lock.
    std::lock_guard<std::recursive_mutex> lists(gPurgeListLock);
    for (PurgeListIterator it = gSoundVoiceDirectory[id & 255].Begin(); !it.AtEnd(); it.Next()) {
        SoundVoice* v = it.Get<SoundVoice>();
        if (v->m_uId == id)
            return v;
    }
    return nullptr;
}

// Creates a voice and returns its id, or 0 on failure; nothing sounds until SoundStart. A sound
// that is not a stream is loaded into the cache first.
uint32_t SoundPlay(const char* name, uint32_t flags)
{
    if (!name && !(flags & SOUND_VOICE_STREAM))
        return 0;

    std::string fullName;
    WaveHeader header;
    if (!(flags & SOUND_VOICE_STREAM)) {
        fullName = std::string("sounds\\") + name;
        // Loading comes before the engine lock is taken, so a slow decode does not hold up updates
        // on another thread.
        SoundLoadCached(fullName);
        const SoundCacheEntry* entry = SoundFindCached(fullName);
        // Both numbers are divisors below, so a header with either at zero is refused.
        if (!entry || entry->header.m_uSampleRate == 0 || entry->header.m_uBytesPerSecond == 0)
            return 0;
        header = entry->header;
    } else {
        // A stream format with no rate or no bytes per frame would divide by zero at every refill.
        if (gStreamSampleRate <= 0 || gStreamBitsPerSample < 8)
            return 0;
        fullName = std::string("STREAM: ") + (name ? name : "");
    }

    SoundEngineGuard guard;
    uint32_t id;
    if (flags & SOUND_VOICE_SMALL_ID) {
        id = SoundAllocSmallId();
        if (id == 0)
            return 0;
    } else {
        id = gSoundNextVoiceId++;
    }

    auto* v = new SoundVoice;
    v->m_uId = id;
    v->m_sName = std::move(fullName);
    // Flags outside this set are dropped, so a loop flag passed here has no effect; it has to be
    // given to SoundStart.
    uint32_t voiceFlags = flags & (SOUND_VOICE_2D | SOUND_VOICE_STREAM | SOUND_VOICE_STEREO_STREAM | SOUND_VOICE_SMALL_ID);
    if (flags & SOUND_VOICE_STREAM) {
        v->m_uSampleRate = static_cast<uint32_t>(gStreamSampleRate);
        v->m_uBytesPerFrame = static_cast<uint32_t>(gStreamBitsPerSample / 8);
        if (flags & SOUND_VOICE_STEREO_STREAM)
            v->m_uBytesPerFrame *= 2;
    } else {
        v->m_uSampleRate = header.m_uSampleRate;
        // At 44100 Hz and 176400 bytes per second a frame is 4 bytes, and 352800 bytes of data
        // last 2 seconds.
        v->m_uBytesPerFrame = header.m_uBytesPerSecond / header.m_uSampleRate;
        v->m_dDuration = static_cast<double>(header.m_uDataSize) / header.m_uBytesPerSecond;
    }
    v->m_uFlags = voiceFlags;
    // For a 2D voice, radius 0 means no range limit in SoundCheckAudible.
    v->m_fRadius = (flags & SOUND_VOICE_2D) ? 0.0f : 1000.0f;

    gSoundVoiceDirectory[id & 255].Append(v);
    v->m_pGroupListEntry = gSoundGroupVoiceLists[0].Append(v);
    return id;
}

void SoundStop(uint32_t id)
{
    SoundEngineGuard guard;
    for (PurgeListIterator it = gSoundVoiceDirectory[id & 255].Begin(); !it.AtEnd(); it.Next()) {
        SoundVoice* v = it.Get<SoundVoice>();
        if (v->m_uId != id)
            continue;
        const int32_t c = v->m_iChannel.load();
        // The channel is released while the voice still exists, since SoundReleaseChannel looks it
        // up by id to clear its channel index.
        if (c >= 0 && c < gSoundChannelCount)
            SoundReleaseChannel(c);
        it.FlagDead();
        FreeVoice(v);
    }
}

void SoundFreeCommands(SoundVoice* v)
{
    std::lock_guard<std::recursive_mutex> lists(gPurgeListLock);
    for (PurgeListIterator it = v->m_commandList.Begin(); !it.AtEnd(); it.Next()) {
        SoundCommand* command = it.Get<SoundCommand>();
        it.FlagDead();
        OggMemoryStreamFree(command->m_pDecoder);
        delete command;
    }
}

static void StartVoice(uint32_t extraFlags, uint32_t id, double secondsIn)
{
    SoundVoice* v = SoundGetVoice(id);
    if (!v)
        return;
    // A voice already started keeps its start time, so a second start neither restarts it nor
    // moves it to secondsIn; it can just add flags.
    if (!(v->m_uFlags.load() & SOUND_VOICE_STARTED)) {
        v->m_bHasPlayed = 0;
        v->m_dStartTime = SoundGetTime(v->m_uGroup.load()) - secondsIn;
        v->m_uFlags |= SOUND_VOICE_STARTED | extraFlags;
        // Updating here lets the voice get a channel now rather than at the next regular update.
        SoundUpdate();
    } else {
        v->m_uFlags |= SOUND_VOICE_STARTED | extraFlags;
    }
}

void SoundStart(uint32_t extraFlags, uint32_t id)
{
    StartVoice(extraFlags, id, 0.0);
}

void SoundStartAt(uint32_t extraFlags, uint32_t id, double seconds)
{
    StartVoice(extraFlags, id, seconds);
}

void SoundRewindVoice(SoundVoice* v)
{
    if (!v)
        return;
    // The voice keeps its channel and its other flags, including the loop flag. The buffer is not
    // touched here: m_bRewound tells the next SoundUpdateChannel to stop it.
    v->m_uFlags &= ~SOUND_VOICE_STARTED;
    v->m_dResumeOffset = 0.0;
    v->m_dStreamPosition = 0.0;
    v->m_bHasPlayed = 0;
    v->m_bRewound = 1;
}

SoundVoice* SoundRewind(uint32_t id)
{
    SoundVoice* v = SoundGetVoice(id);
    SoundRewindVoice(v);
    return v;
}

bool SoundIsSilent(const SoundVoice* v)
{
    if (!v)
        return true;
    if (v->m_uFlags.load() & (SOUND_VOICE_SILENT | SOUND_VOICE_OUT_OF_RANGE))
        return true;
    const uint8_t group = v->m_uGroup.load();
    // Each bit of the mask mutes one group, so 0x5 mutes groups 0 and 2. Groups from 16 up have no
    // bit and cannot be muted this way.
    return group < 16 && ((gSoundGroupMuteMask.load() >> group) & 1) != 0;
}

int SoundGetChannelCount(const char* name)
{
    if (!name)
        return 0;
    std::lock_guard<std::recursive_mutex> lock(gSoundCacheLock);
    const SoundCacheEntry* entry = SoundFindCached(std::string("sounds\\") + name);
    // Also 0 when the sound is not cached, so load it before asking. The lock is held while the
    // entry is read.
    return entry ? entry->header.m_uChannels : 0;
}

// ---- Update ----

void SoundCheckAudible(SoundVoice* v)
{
    const bool twoD = Is2D(v);
    const float radius = v->m_fRadius.load();
    if (twoD && radius == 0.0f)
        return;
    // A 3D voice stays in the running up to twice its radius, although its distance gain is
    // already 0 beyond the radius itself. With radius 1000, a voice at 1500 still counts as in
    // range.
    const float limit = twoD ? radius : 2.0f * radius;
    if (DistanceSqToListener(v) > limit * limit)
        v->m_uFlags |= SOUND_VOICE_OUT_OF_RANGE;
    else
        v->m_uFlags &= ~SOUND_VOICE_OUT_OF_RANGE;
}

uint8_t SoundFindPoolForVoice(const SoundVoice* v)
{
    if (!v || v->SoundPoolGroup >= kSoundPoolGroups)
        return 0;
    const SoundGroupPools& group = gSoundGroupPools[v->SoundPoolGroup];
    const float d2 = DistanceSqToListener(v);
    for (int k = 0; k < group.m_iCount; ++k) {
        const uint8_t index = group.m_uPools[k];
        const ChannelPool& pool = gChannelPools[index];
        // An unlimited pool takes any distance, so a range-limited pool listed after it in the
        // same group would not be reached.
        if (!pool.m_bRangeLimited)
            return index;
        if (d2 >= pool.m_fMinDistanceSq && d2 <= pool.m_fMaxDistanceSq)
            return index;
    }
    // Pool 0 is also the answer for a missing voice, an invalid group or a distance that no pool
    // covers.
    return 0;
}

void SoundReleaseChannel(int c)
{
    if (c < 0 || c >= kSoundMaxChannels)
        return;
    SoundEngineGuard guard;
    SoundChannel& ch = gSoundChannels[c];
    SoundDevice* device = SoundGetDevice();
    if (ch.m_iVolume != kSoundVolumeSilenced) {
        device->SetVolume(ch, kSoundVolumeSilenced);
        ch.m_iVolume = kSoundVolumeSilenced;
    }
    device->Stop(ch);
    // Read before ClearChannel sets it to zero.
    const uint32_t voiceId = ch.m_uVoiceId;
    ClearChannel(ch);
    if (voiceId != 0) {
        if (SoundVoice* v = SoundGetVoice(voiceId)) {
            int32_t expected = c;
            // Clears the index just when it still names this channel, so a voice that has moved to
            // another one keeps it.
            v->m_iChannel.compare_exchange_strong(expected, -1);
        }
    }
}

void SoundUpdateChannel(SoundVoice* v)
{
    SoundChannel* ch = ChannelOf(v);
    if (!ch)
        return;
    SoundDevice* device = SoundGetDevice();

    // The exchange reads and clears the mark in one step, so each rewind stops the buffer once.
    if (v->m_bRewound.exchange(0))
        device->Stop(*ch);
    if (SoundIsSilent(v)) {
        // The voice remains started and its clock runs on. When it can be heard again, the code
        // below seeks to where it would have been.
        device->Stop(*ch);
        return;
    }

    const uint8_t volumeIndex = v->SoundVolumeIndex.load();
    float gain = (volumeIndex < kSoundGroupVolumes ? gSoundGroupVolume[volumeIndex].load() : 1.0f) * v->m_fVolume.load();
    const bool twoD = Is2D(v);
    if (!twoD)
        gain *= SoundDistanceGain(std::sqrt(DistanceSqToListener(v)), v->m_fRadius.load());
    const int32_t volume = SoundGainToVolume(gain);
    // The device is called just when the volume changes.
    if (volume != ch->m_iVolume) {
        device->SetVolume(*ch, volume);
        ch->m_iVolume = volume;
    }

    const float position[3] = {v->m_fPosition[0].load(), v->m_fPosition[1].load(), v->m_fPosition[2].load()};
    if (twoD) {
        device->SetPosition(*v, position, *ch);
    } else {
        device->ClearDistances(*ch);
        device->SetPosition(*v, position, *ch);
        device->SetVelocity(*v, *ch);
    }

    const uint32_t flags = v->m_uFlags.load();
    if (!(flags & SOUND_VOICE_STARTED))
        return;

    if (flags & SOUND_VOICE_STREAM) {
        SoundRefillStream(v, (ch->m_uFlags & SOUND_CHANNEL_PLAYING) == 0);
        if (ChannelOf(v) && Is2D(v))
            device->Play(v->m_uFlags.load(), *ch);
        return;
    }

    const double t = SoundElapsed(v);
    if (v->m_dDuration == 0.0)
        return;
    // A voice that reaches its end is rewound but keeps its channel, so it can be started again
    // there until another voice takes the channel.
    if (t >= v->m_dDuration && !(flags & SOUND_VOICE_LOOP)) {
        EndVoice(v);
        return;
    }
    if (ch->m_uFlags & SOUND_CHANNEL_PLAYING)
        return;
    // A voice that has played before, or is already late, is seeked to its elapsed time. Rounding
    // to whole frames keeps the offset on a frame boundary: 1.5 seconds at 44100 Hz with 4-byte
    // frames is 66150 frames, or byte 264600.
    if (t > kSoundStartSlack || v->m_bHasPlayed.load()) {
        // No wrap for a looping voice: past its end it starts at the clamped end and loops from there.
        const double bytes = std::floor(t * v->m_uSampleRate + 0.5) * v->m_uBytesPerFrame;
        const double clamped = std::clamp(bytes, 0.0, 4294967295.0);
        device->SetPlayPosition(static_cast<uint32_t>(clamped), *ch);
    } else {
        device->SetPlayPosition(0, *ch);
        // A first start with little delay begins at the first byte, and the clock is reset to
        // match, so the wait for a channel does not cut off the opening.
        v->m_dStartTime = SoundGetTime(v->m_uGroup.load());
    }
    v->m_bHasPlayed = 1;
    if (v->m_uFlags.load() & SOUND_VOICE_COMMIT_LISTENER) {
        v->m_uFlags &= ~SOUND_VOICE_COMMIT_LISTENER;
        device->CommitDeferredSettings();
    }
    device->Play(v->m_uFlags.load(), *ch);
}

void SoundUpdatePool(uint8_t p)
{
    SoundEngineGuard guard;
    // Does nothing without a device, so voices neither end nor get channels until one exists.
    if (!(gSoundFlags.load() & SOUND_ENGINE_DEVICE) || p >= gChannelPoolCount || !gChannelPools[p].m_bActive)
        return;
    ChannelPool& pool = gChannelPools[p];
    SoundDevice* device = SoundGetDevice();
    const double now = GetRealTime();

    // 1. Candidates.
    thread_local std::vector<Candidate> candidates;
    // The vector is kept per thread to reuse its memory, so it must be emptied first.
    candidates.clear();
    for (PurgeListIterator it = gSoundGroupVoiceLists[pool.m_uPoolGroup].Begin(); !it.AtEnd(); it.Next()) {
        SoundVoice* v = it.Get<SoundVoice>();
        if (SoundFindPoolForVoice(v) != p)
            continue;
        const uint32_t flags = v->m_uFlags.load();
        if (!(flags & SOUND_VOICE_STARTED))
            continue;
        if (SoundElapsed(v) >= v->m_dDuration && !(flags & SOUND_VOICE_LOOP)) {
            EndVoice(v);
            continue;
        }
        // A voice at volume 0 is passed over but not ended; its clock runs on, and it competes
        // again once its volume is raised.
        if (v->m_fVolume.load() == 0.0f)
            continue;
        SoundCheckAudible(v);
        if (v->m_uFlags.load() & SOUND_VOICE_OUT_OF_RANGE)
            continue;
        // A sound that is not in the group files is ended here, so it does not come up again at
        // each update.
        if (!(flags & SOUND_VOICE_STREAM) && GroupFileFind(v->m_sName) < 0) {
            EndVoice(v);
            continue;
        }
        if (candidates.size() < static_cast<size_t>(kSoundMaxCandidates))
            candidates.push_back({v, v->m_iPriority.load(), Is2D(v), DistanceSqToListener(v)});
    }

    // 2. Ranking.
    std::sort(candidates.begin(), candidates.end(), SoundCompareVoices);

    // 3. Free channels: in pool 0 every channel; elsewhere only idle ones.
    int freeChannels[kSoundMaxChannels];
    int freeCount = 0;
    for (int i = 0; i < pool.m_uChannelCount; ++i) {
        const int c = pool.m_uChannels[i];
        // Since all of pool 0 counts as free, a higher-ranked voice can push out a lower one
        // there. In the other pools a voice that is started and not silent cannot lose its channel
        // this way.
        bool isFree = p == 0;
        if (!isFree) {
            const SoundVoice* v = SoundGetVoice(gSoundChannels[c].m_uVoiceId);
            isFree = !v || !(v->m_uFlags.load() & SOUND_VOICE_STARTED) || SoundIsSilent(v);
        }
        if (isFree)
            freeChannels[freeCount++] = c;
    }
    if (freeCount == 0)
        return;

    // 4. Voices that already play keep their channels.
    const size_t m = std::min(candidates.size(), static_cast<size_t>(freeCount));
    candidates.resize(m);
    for (int c = 0; c < gSoundChannelCount; ++c) {
        for (size_t k = 0; k < candidates.size(); ++k) {
            SoundVoice* v = candidates[k].voice;
            if (v->m_iChannel.load() == c && gSoundChannels[c].m_uVoiceId == v->m_uId) {
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
                for (int f = 0; f < freeCount; ++f) {
                    if (freeChannels[f] == c) {
                        // Closes the gap while keeping the order, so this channel cannot be given
                        // to another voice below.
                        std::copy(freeChannels + f + 1, freeChannels + freeCount, freeChannels + f);
                        --freeCount;
                        break;
                    }
                }
                break;
            }
        }
    }

    // 5. Unused channels first, then those of the oldest voices.
    std::stable_sort(freeChannels, freeChannels + freeCount,
                     [](int a, int b) { return gSoundChannels[a].m_uVoiceId < gSoundChannels[b].m_uVoiceId; });

    // 6. Pair the i-th remaining candidate with the i-th remaining free channel.
    bool given = false;
    const size_t pairs = std::min(candidates.size(), static_cast<size_t>(freeCount));
    for (size_t i = 0; i < pairs; ++i) {
        // The time is written after the loop, so this test has the same result for every pair:
        // either all of them may be assigned in this update or none.
        if (pool.m_dLastAssignTime + kSoundAssignInterval > now)
            break;
        SoundVoice* v = candidates[i].voice;
        const bool stream = IsStream(v);
        if (!stream) {
            const SoundCacheEntry* entry = SoundFindCached(v->m_sName);
            if (!entry || entry->header.m_uDataSize == 0)
                continue;
        }
        const int c = freeChannels[i];
        // Takes the channel from its old voice, whose index becomes -1. That voice is still
        // started, so it can compete again later and resume at its elapsed time.
        SoundReleaseChannel(c);
        v->m_iChannel = c;
        gSoundChannels[c].m_uVoiceId = v->m_uId;
        if (stream) {
            device->CreateStreamBuffer(gSoundChannels[c], v->m_uSampleRate, v->m_uBytesPerFrame, v->m_uFlags.load());
        } else {
            device->LoadCached(gSoundChannels[c], v->m_sName, v->m_uFlags.load());
            // Makes SoundUpdateChannel commit the deferred settings once, just before the voice
            // first plays on this channel.
            v->m_uFlags |= SOUND_VOICE_COMMIT_LISTENER;
        }
        given = true;
    }

    // 7.
    if (given)
        pool.m_dLastAssignTime = now;

    // 8. Parameters of every channel's voice.
    for (int c = 0; c < gSoundChannelCount; ++c) {
        SoundVoice* v = SoundGetVoice(gSoundChannels[c].m_uVoiceId);
        if (v && v->m_iChannel.load() != -1)
            SoundUpdateChannel(v);
        else if (gSoundChannels[c].m_uVoiceId != 0 || gSoundChannels[c].m_pBuffer)
            SoundReleaseChannel(c);
    }

    // 9.
    device->CommitDeferredSettings();
}

void SoundUpdate()
{
    gSoundLastUpdateTime = GetRealTime();

    // While a reset is pending, each call returns before the pools, so no voice is updated until
    // the device has been dealt with.
    if (gSoundDeviceResetPending.load()) {
        SoundDevice* device = SoundGetDevice();
        if (!gSoundEnabled.load()) {
            SoundEngineGuard guard;
            ReleaseAllChannels();
            device->Release(true);
        } else if (GetRealTime() - gSoundDeviceResetTime.load() >= kSoundResetDelay) {
            SoundEngineGuard guard;
            ReleaseAllChannels();
            // Cleared whether or not Create succeeds, so a failure is not retried by the next
            // update; the device flag then goes off and the pools stay idle.
            gSoundDeviceResetPending = false;
            device->Release(false);
            if (device->Create(gSoundWindow))
                gSoundFlags |= SOUND_ENGINE_DEVICE;
            else
                gSoundFlags &= ~SOUND_ENGINE_DEVICE;
            if (device->HasListener())
                device->ApplyListener();
        }
        return;
    }

    if (!gSoundEnabled.load())
        return;
    const int32_t count = gChannelPoolCount;
    for (int32_t p = 0; p < count; ++p)
        SoundUpdatePool(static_cast<uint8_t>(p));
}
