/*
 * Carries the engine's sound calls to DirectSound. Creating the device also sets up the primary
 * buffer, the 3D listener and a probe for environmental audio. Each channel then gets a secondary
 * buffer, either filled once from the sound cache or made as an empty ring for streaming. A ring
 * is fed by a lock, one or more writes and an unlock, with the channel record carrying the regions
 * and the write cursor between the calls. Listener, distance, position and velocity settings are
 * deferred and take effect together at CommitDeferredSettings.
 */
#include "sound/SoundDeviceLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/VyrnUtil.h"
#include "sound/SoundCache.h"
#include "sound/SoundEngine.h"

SoundDeviceLayer gSoundDeviceLayer;

namespace {

// The listener settings the engine's distance model expects (the engine does distance gain itself).
constexpr float kListenerDistanceFactor = 0.01f;
constexpr float kListenerRolloffFactor = 2.0f;
// 3D positions and velocities are passed on only when they moved this far (squared).
constexpr float kPositionChangeSq = 1.0f;
// Being squared, this asks for a change of more than about 0.316: a step of 0.3 gives 0.09 and is
// held back, a step of 0.4 gives 0.16 and is sent.
constexpr float kVelocityChangeSq = 0.1f;
// A lock that fails asks for this share of the last request next time.
constexpr double kLockRetryShare = 0.7;
constexpr int kLockTries = 3;
// Chunks skipped between the format chunk and the data chunk at most.
constexpr int kMaxSkippedChunks = 3;
// Environmental-audio listener properties that must be readable and writable.
constexpr uint32_t kEaxProbeProperties[] = {0, 1, 11};

// The downcast holds because AttachBuffer stores a SoundChannelBuffer in m_pBuffer; a different
// SoundBuffer type placed there would break every accessor built on this. Null stays null.
SoundChannelBuffer* RecordOf(const SoundChannel& channel)
{
    return static_cast<SoundChannelBuffer*>(channel.m_pBuffer);
}

// Hands the channel a new record for its buffer; the record stands for the 3D side too when the
// buffer has one.
void AttachBuffer(SoundChannel& channel, std::shared_ptr<plat::DirectSoundBuffer> buffer, uint32_t size)
{
    // The channel owns this record through a plain pointer until SoundChannelFree deletes it. The
    // channel must not hold a record already, since the old pointer is overwritten without being
    // deleted.
    auto* record = new SoundChannelBuffer;
    record->buffer = std::move(buffer);
    // The result is not checked because buffer3D itself tells whether there is a 3D side; the 3D
    // setters do nothing while it is null.
    record->buffer->Get3DBuffer(record->buffer3D);
    channel.m_pBuffer = record;
    channel.m_p3DBuffer = record->buffer3D ? record : nullptr;
    channel.m_uBufferSize = size;
}

uint32_t ReadU32(const uint8_t* p)
{
    // Little-endian, put together byte by byte so that p needs no alignment: 10 27 00 00 in hex
    // gives 10000.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void Log(const char* what, plat::HRESULT hr)
{
    DebugPrint("Sound device: %s failed (%s)\n", what, plat::DsResultName(hr).c_str());
}

// A PCM format record; the byte rate comes from the block size before that is cut to 16 bits.
plat::WaveFormat PcmFormat(uint16_t channels, uint32_t sampleRate, uint32_t bits, uint32_t blockAlign)
{
    plat::WaveFormat format;
    format.formatTag = plat::WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = sampleRate;
    format.bitsPerSample = static_cast<uint16_t>(bits);
    format.blockAlign = static_cast<uint16_t>(blockAlign);
    format.avgBytesPerSec = blockAlign * sampleRate;
    return format;
}

} // namespace

SoundDeviceLayer::~SoundDeviceLayer() = default;

plat::DirectSoundBuffer* SoundDeviceLayer::BufferOf(const SoundChannel& channel)
{
    const SoundChannelBuffer* record = RecordOf(channel);
    return record ? record->buffer.get() : nullptr;
}

plat::Sound3DBuffer* SoundDeviceLayer::Buffer3DOf(const SoundChannel& channel)
{
    const SoundChannelBuffer* record = RecordOf(channel);
    return record ? record->buffer3D.get() : nullptr;
}

// ---- Device ----

bool SoundDeviceLayer::SoundDeviceCreate(void* window, const plat::SoundGuid* deviceGuid)
{
    m_bComInitialised = true;

    // There is no environmental-audio wrapper class to try first: the plain device is all we need.
    std::shared_ptr<plat::DirectSound> device;
    plat::HRESULT hr = plat::CreateDirectSound(device);
    if (plat::DsFailed(hr) || !device) {
        Log("creating the device", hr);
        return false;
    }
    // Stored before the remaining steps, so that SoundDeviceRelease can drop the device when one
    // of them fails.
    m_pDevice = device;
    hr = m_pDevice->Initialize(deviceGuid);
    if (plat::DsFailed(hr)) {
        Log("Initialize", hr);
        return false;
    }
    hr = m_pDevice->SetCooperativeLevel(window, plat::DSSCL_PRIORITY);
    if (plat::DsFailed(hr)) {
        Log("SetCooperativeLevel", hr);
        return false;
    }
    if (!SoundDeviceCreatePrimary())
        return false;

    // A missing listener does not fail the creation: HasListener then answers false, and the
    // listener settings and the commit do nothing.
    hr = m_pPrimary->GetListener(m_pListener);
    if (plat::DsFailed(hr))
        m_pListener.reset();

    if (!m_pProbeBuffer)
        m_pProbeBuffer = SoundDeviceCreateProbeBuffer();
    m_bEnvironmental = false;
    // DirectSound reaches property sets through a secondary buffer, not through the device, which
    // is why the probe buffer is needed. Without a probe or a property set the device still works,
    // just without environmental audio.
    if (m_pProbeBuffer && !plat::DsFailed(m_pProbeBuffer->GetPropertySet(m_pPropertySet)) && m_pPropertySet) {
        bool all = true;
        // One unsupported property is enough to turn the feature off; after the first failure the
        // && skips the remaining queries.
        for (uint32_t id : kEaxProbeProperties)
            all = all && SoundDeviceQueryEaxSupport(id);
        m_bEnvironmental = all;
    }

    // Set last, so IsReady answers true only once every required step has succeeded.
    m_bDeviceReady = true;
    return true;
}

bool SoundDeviceLayer::SoundDeviceCreatePrimary()
{
    plat::SoundBufferDesc desc;
    // DirectSound wants no size and no format in a primary buffer's description; the format is set
    // afterwards with SetFormat.
    desc.size = plat::kSoundBufferDescSize;
    desc.flags = plat::DSBCAPS_PRIMARYBUFFER | plat::DSBCAPS_CTRL3D;
    plat::HRESULT hr = m_pDevice->CreateSoundBuffer(&desc, m_pPrimary);
    if (plat::DsFailed(hr) || !m_pPrimary) {
        Log("creating the primary buffer", hr);
        m_pPrimary.reset();
        return false;
    }
    plat::WaveFormat format = PcmFormat(2, kSoundPrimaryRate, 16, 4);
    hr = m_pPrimary->SetFormat(&format);
    if (plat::DsFailed(hr))
        Log("SetFormat of the primary buffer", hr);
    // SetFormat may fail or be met only approximately, and that is not fatal, so the format in
    // force is read back instead of assumed.
    m_pPrimary->GetFormat(&m_primaryFormat);
    // A looping primary buffer keeps the mixer running while no secondary buffer plays, so sounds
    // start without the mixer being restarted each time. A failure is only logged.
    hr = m_pPrimary->Play(0, 0, plat::DSBPLAY_LOOPING);
    if (plat::DsFailed(hr))
        Log("playing the primary buffer", hr);
    return true;
}

std::shared_ptr<plat::DirectSoundBuffer> SoundDeviceLayer::SoundDeviceCreateProbeBuffer()
{
    if (!m_pDevice)
        return nullptr;
    plat::WaveFormat format = PcmFormat(1, kSoundPrimaryRate, 16, 2);
    plat::SoundBufferDesc desc;
    desc.size = plat::kSoundBufferDescSize;
    desc.flags = plat::DSBCAPS_CTRL3D | plat::DSBCAPS_STATIC;
    desc.bufferBytes = kSoundProbeBufferBytes;
    // The description only points at the local format, which therefore has to live until
    // CreateSoundBuffer returns.
    desc.format = &format;
    std::shared_ptr<plat::DirectSoundBuffer> buffer;
    // Not logged as an error: without a probe, SoundDeviceCreate simply reports no environmental
    // listener.
    if (plat::DsFailed(m_pDevice->CreateSoundBuffer(&desc, buffer)))
        return nullptr;
    return buffer;
}

bool SoundDeviceLayer::SoundDeviceQueryEaxSupport(uint32_t propertyId)
{
    if (!m_pPropertySet)
        return false;
    uint32_t support = 0;
    if (plat::DsFailed(m_pPropertySet->QuerySupport(kEaxListenerPropertySet, propertyId, &support)))
        return false;
    // Both bits must be present, so the masked value is compared with the whole mask; a property
    // that can be read but not set fails the test.
    const uint32_t both = plat::KSPROPERTY_SUPPORT_GET | plat::KSPROPERTY_SUPPORT_SET;
    return (support & both) == both;
}

void SoundDeviceLayer::SoundDeviceRelease(bool uninitialiseCom)
{
    // Objects go in the reverse order of their making, with the device last. Dropping the probe
    // buffer as well makes the next SoundDeviceCreate build one on the new device. Calling this
    // again, or after a creation that failed half-way, is fine because each pointer may be null.
    m_pPropertySet.reset();
    m_pProbeBuffer.reset();
    m_pListener.reset();
    if (m_pPrimary)
        m_pPrimary->Stop();
    m_pPrimary.reset();
    m_pDevice.reset();
    m_bDeviceReady = false;
    m_bEnvironmental = false;
    if (uninitialiseCom && m_bComInitialised)
        m_bComInitialised = false;
}

void SoundDeviceLayer::SoundDeviceApplyListener()
{
    if (!m_pListener)
        return;
    // Both factors stay pending until CommitDeferredSettings, so the listener never runs with only
    // one of them changed.
    m_pListener->SetDistanceFactor(kListenerDistanceFactor, plat::DS3D_DEFERRED);
    m_pListener->SetRolloffFactor(kListenerRolloffFactor, plat::DS3D_DEFERRED);
}

void SoundDeviceLayer::CommitDeferredSettings()
{
    if (m_pListener)
        m_pListener->CommitDeferredSettings();
}

std::shared_ptr<plat::DirectSoundBuffer> SoundDeviceLayer::SoundDeviceCreateBuffer(uint32_t size, uint32_t sampleRate,
                                                                             uint32_t bits, uint32_t kind,
                                                                             uint32_t blockAlign)
{
    if (!m_pDevice)
        return nullptr;
    plat::WaveFormat format = PcmFormat((kind & SOUND_BUFFER_STEREO) ? 2 : 1, sampleRate, bits, blockAlign);
    plat::SoundBufferDesc desc;
    desc.size = plat::kSoundBufferDescSize;
    desc.flags = plat::DSBCAPS_CTRLVOLUME;
    // Pan and 3D control exclude each other in DirectSound, so the kind picks exactly one. This
    // choice decides which branch of SoundChannelSetPosition can work on the buffer, so the
    // voice's 2D flag must stay the same for as long as it uses the buffer.
    desc.flags |= (kind & SOUND_BUFFER_2D) ? plat::DSBCAPS_CTRLPAN : plat::DSBCAPS_CTRL3D;
    if (!(kind & SOUND_BUFFER_STREAMING))
        desc.flags |= plat::DSBCAPS_STATIC;
    desc.bufferBytes = size;
    desc.format = &format;
    std::shared_ptr<plat::DirectSoundBuffer> buffer;
    const plat::HRESULT hr = m_pDevice->CreateSoundBuffer(&desc, buffer);
    if (plat::DsFailed(hr)) {
        Log("CreateSoundBuffer", hr);
        return nullptr;
    }
    return buffer;
}

// ---- Channels ----

void SoundDeviceLayer::SoundChannelLoadCached(SoundChannel& channel, const std::string& soundName,
                                              uint32_t voiceFlags)
{
    // Held until the function returns, because entry and bytes point into the cache and are read
    // up to the last copy. The mutex is recursive, so a caller that already holds it can enter.
    std::lock_guard<std::recursive_mutex> cacheLock(gSoundCacheLock);
    const SoundCacheEntry* entry = SoundFindCached(soundName);
    if (!entry)
        return;
    const uint8_t* bytes = entry->data.data();
    // The smaller of the recorded size and the bytes held bounds all reads below.
    const uint64_t size = std::min<uint64_t>(entry->size, entry->data.size());
    const WaveHeader& header = entry->header;

    // The data chunk: after the format chunk, skipping up to three other chunks.
    uint64_t pos = 20 + uint64_t{header.m_uFmtSize};
    uint32_t dataSize = 0;
    for (int skips = 0;; ++skips) {
        // There must be room for a chunk's 8-byte header before its name and size are read. The
        // position is 64-bit, so a huge chunk size cannot wrap it round and ends the search here.
        if (pos + 8 > size)
            return;
        dataSize = ReadU32(bytes + pos + 4);
        // After three skipped chunks the fourth is taken as the data without a look at its name.
        if (std::memcmp(bytes + pos, "data", 4) == 0 || skips == kMaxSkippedChunks)
            break;
        pos += 8 + uint64_t{dataSize};
    }
    pos += 8;
    // The header's size comes from the file: only the bytes present are copied.
    dataSize = static_cast<uint32_t>(std::min<uint64_t>(dataSize, size - pos));

    uint32_t kind = 0;
    if (voiceFlags & SOUND_VOICE_2D)
        kind |= SOUND_BUFFER_2D;
    if (header.m_uChannels > 1)
        kind |= SOUND_BUFFER_STEREO;
    std::shared_ptr<plat::DirectSoundBuffer> buffer =
        SoundDeviceCreateBuffer(dataSize, header.m_uSampleRate, header.m_uBitsPerSample, kind, header.m_uBlockAlign);
    if (!buffer)
        return;

    void* region1 = nullptr;
    void* region2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    // DirectSound may hand the locked range back in two parts. The first copy fills size1 bytes,
    // and the second carries on from that point in the source and is cut to what remains of
    // dataSize.
    if (plat::DsFailed(buffer->Lock(0, dataSize, &region1, &size1, &region2, &size2, plat::DSBLOCK_FROMWRITECURSOR)))
        return;
    std::memcpy(region1, bytes + pos, size1);
    if (region2 && size2)
        std::memcpy(region2, bytes + pos + size1, std::min(size2, dataSize - size1));
    if (plat::DsFailed(buffer->Unlock(region1, size1, region2, size2)))
        return;

    // The channel is touched only after everything has succeeded. On the earlier returns the
    // shared pointer frees the buffer, and the channel stays as it was.
    AttachBuffer(channel, std::move(buffer), dataSize);
    channel.m_uSampleRate = header.m_uSampleRate;
    channel.m_uBytesPerFrame = header.m_uBlockAlign;
}

void SoundDeviceLayer::SoundChannelCreateStreamBuffer(SoundChannel& channel, uint32_t sampleRate,
                                                      uint32_t bytesPerFrame, uint32_t voiceFlags)
{
    channel.m_uSampleRate = sampleRate;
    channel.m_uBytesPerFrame = bytesPerFrame;
    // A new ring is filled from its start, so a cursor left from an earlier stream must not carry
    // over.
    channel.m_iWriteCursor = 0;
    uint32_t kind = SOUND_BUFFER_STREAMING;
    if (voiceFlags & SOUND_VOICE_2D)
        kind |= SOUND_BUFFER_2D;
    uint32_t channels = 1;
    if (voiceFlags & SOUND_VOICE_STEREO_STREAM) {
        kind |= SOUND_BUFFER_STEREO;
        channels = 2;
    }
    // A frame holds one sample per channel: 4 bytes in stereo give 4 * 8 / 2 = 16 bits, 2 bytes in
    // mono also give 16.
    const uint32_t bits = bytesPerFrame * 8 / channels;
    std::shared_ptr<plat::DirectSoundBuffer> buffer =
        SoundDeviceCreateBuffer(kSoundStreamRingSize, sampleRate, bits, kind, bytesPerFrame);
    if (!buffer)
        return;
    AttachBuffer(channel, std::move(buffer), kSoundStreamRingSize);
}

void SoundDeviceLayer::SoundChannelFree(SoundChannel& channel)
{
    SoundChannelBuffer* record = RecordOf(channel);
    if (record && record->buffer)
        record->buffer->Stop();
    // One delete covers both pointers, since m_p3DBuffer is either null or the same record. A
    // channel without a record passes through here too and is still reset below.
    delete record;
    // The pool a channel belongs to is the engine's, not the buffer's.
    const uint8_t owningPool = channel.m_uOwningPool;
    const uint32_t voiceId = channel.m_uVoiceId;
    // Resetting the whole record also forgets the distances, position and velocity last sent,
    // which belonged to the buffer just freed. The owning pool and the voice id are put back
    // because they outlive it.
    channel = SoundChannel();
    channel.m_uOwningPool = owningPool;
    channel.m_uVoiceId = voiceId;
    // The engine compares volumes itself before calling SoundChannelSetVolume, so the old buffer's
    // volume must not pass for that of the next one.
    channel.m_iVolume = kSoundVolumeUnset;
}

void SoundDeviceLayer::SoundChannelPlay(uint32_t voiceFlags, SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    // The flag is the layer's own record and is not read from the device: a sound that has run to
    // its end still counts as playing here until SoundChannelStop or SoundChannelFree clears it.
    if (!buffer || (channel.m_uFlags & SOUND_CHANNEL_PLAYING))
        return;
    const uint32_t flags = (voiceFlags & SOUND_VOICE_LOOP) ? plat::DSBPLAY_LOOPING : 0;
    plat::HRESULT hr = buffer->Play(0, 0, flags);
    if (hr == plat::DSERR_BUFFERLOST)
        hr = buffer->Play(0, 0, flags);
    if (plat::DsFailed(hr))
        Log("Play", hr);
    channel.m_uFlags |= SOUND_CHANNEL_PLAYING;
}

void SoundDeviceLayer::SoundChannelStop(SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    if (!buffer || !(channel.m_uFlags & SOUND_CHANNEL_PLAYING))
        return;
    buffer->Stop();
    // Stopping a DirectSound buffer leaves its play position where it was, so it is rewound by
    // hand. The write cursor goes back to 0 with it, so that a stream's next data starts where
    // playback will.
    buffer->SetCurrentPosition(0);
    channel.m_uFlags &= ~SOUND_CHANNEL_PLAYING;
    channel.m_iWriteCursor = 0;
}

uint32_t SoundDeviceLayer::SoundChannelGetPlayCursor(SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    uint32_t play = 0;
    if (buffer)
        buffer->GetCurrentPosition(&play, nullptr);
    return play;
}

void SoundDeviceLayer::SoundChannelSetPlayPosition(uint32_t offset, SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    if (!buffer)
        return;
    const uint32_t size = buffer->BufferBytes();
    // The last valid offset is size - 1, so 90000 in an 80000-byte ring becomes 79999. The test
    // for 0 keeps size - 1 from wrapping round.
    buffer->SetCurrentPosition(size == 0 ? 0 : std::min(offset, size - 1));
}

void SoundDeviceLayer::SoundChannelSetVolume(SoundChannel& channel, int32_t volume)
{
    // Sent on every call, without comparing it to the last volume; values outside -10000 to 0 are
    // pulled to the nearer end.
    if (plat::DirectSoundBuffer* buffer = BufferOf(channel))
        buffer->SetVolume(std::clamp(volume, plat::DSBVOLUME_MIN, plat::DSBVOLUME_MAX));
}

void SoundDeviceLayer::SoundChannelClearDistances(SoundChannel& channel)
{
    plat::Sound3DBuffer* buffer3D = Buffer3DOf(channel);
    if (!buffer3D)
        return;
    // Comparing floats for equality works here because the fields are set from this very constant
    // below; once both match, later calls cost nothing.
    if (channel.m_fMinDistance == kSoundNoAttenuationDistance && channel.m_fMaxDistance == kSoundNoAttenuationDistance)
        return;
    buffer3D->SetMinDistance(kSoundNoAttenuationDistance, plat::DS3D_DEFERRED);
    buffer3D->SetMaxDistance(kSoundNoAttenuationDistance, plat::DS3D_DEFERRED);
    channel.m_fMinDistance = kSoundNoAttenuationDistance;
    channel.m_fMaxDistance = kSoundNoAttenuationDistance;
}

void SoundDeviceLayer::SoundChannelSetPosition(const SoundVoice& voice, const float position[3], SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    if (!buffer)
        return;
    if (voice.m_uFlags.load() & SOUND_VOICE_2D) {
        // The pan depends on the listener as well as the voice, so it is worked out and sent on
        // every call: a voice that stands still must still pan when the listener moves.
        const int32_t pan = SoundPanFromOffset(position[0] - gSoundListenerPosition[0],
                                               position[1] - gSoundListenerPosition[1],
                                               position[2] - gSoundListenerPosition[2]);
        buffer->SetPan(pan);
        return;
    }
    plat::Sound3DBuffer* buffer3D = Buffer3DOf(channel);
    if (!buffer3D)
        return;
    float moved = 0.0f;
    for (int i = 0; i < 3; ++i)
        moved += (position[i] - channel.m_fLastPosition[i]) * (position[i] - channel.m_fLastPosition[i]);
    // The distance is measured from the position last sent, not from the last call, so slow
    // movement adds up. In steps of 0.4 along one axis the squares are 0.16, 0.64 and 1.44, and
    // the third step is sent.
    if (moved > kPositionChangeSq) {
        buffer3D->SetPosition(position[0], position[1], position[2], plat::DS3D_DEFERRED);
        std::copy(position, position + 3, channel.m_fLastPosition);
    }
}

void SoundDeviceLayer::SoundChannelSetVelocity(const SoundVoice& voice, SoundChannel& channel)
{
    plat::Sound3DBuffer* buffer3D = Buffer3DOf(channel);
    if (!buffer3D)
        return;
    // Each component is an atomic loaded once, so the comparison, the device and the remembered
    // value all see the same numbers.
    const float velocity[3] = {voice.m_fVelocity[0].load(), voice.m_fVelocity[1].load(), voice.m_fVelocity[2].load()};
    float changed = 0.0f;
    for (int i = 0; i < 3; ++i)
        changed += (velocity[i] - channel.m_fLastVelocity[i]) * (velocity[i] - channel.m_fLastVelocity[i]);
    // As with positions, the comparison is with the velocity last sent, so small changes build up
    // until they pass the threshold.
    if (changed > kVelocityChangeSq) {
        buffer3D->SetVelocity(velocity[0], velocity[1], velocity[2], plat::DS3D_DEFERRED);
        std::copy(velocity, velocity + 3, channel.m_fLastVelocity);
    }
}

// ---- Stream rings ----

double SoundDeviceLayer::SoundChannelLock(SoundChannel& channel, double seconds)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    const uint32_t bytesPerFrame = channel.m_uBytesPerFrame;
    const uint32_t rate = channel.m_uSampleRate;
    // Rate and frame size are divisors further down, so neither may be 0. Writing the test as
    // !(seconds > 0.0) turns away NaN along with zero and negative times.
    if (!buffer || bytesPerFrame == 0 || rate == 0 || !(seconds > 0.0))
        return 0.0;
    const uint32_t size = buffer->BufferBytes();
    const uint32_t cursor = size ? static_cast<uint32_t>(channel.m_iWriteCursor) % size : 0;
    double frames = std::floor(rate * seconds);
    // At 22050 Hz with 4-byte frames, one second asks for 88200 bytes, more than the 80000-byte
    // ring. The second try asks for 15435 frames, or 61740 bytes, and if that is granted the
    // result is 0.7 seconds.
    for (int attempt = 0; attempt < kLockTries; ++attempt, frames *= kLockRetryShare) {
        // A request the device refuses (more than the ring) shrinks at the next try.
        const double bytes = std::min(std::floor(frames + 0.5) * bytesPerFrame, 4294967295.0);
        void* region1 = nullptr;
        void* region2 = nullptr;
        uint32_t size1 = 0;
        uint32_t size2 = 0;
        if (plat::DsFailed(buffer->Lock(cursor, static_cast<uint32_t>(bytes), &region1, &size1, &region2, &size2, 0)))
            continue;
        // Two copies are kept: Put moves the lock pointers and shrinks their sizes as it writes,
        // while DirectSound's Unlock needs the pointers that Lock returned.
        channel.m_pLockRegion1 = channel.m_pUnlockRegion1 = static_cast<uint8_t*>(region1);
        channel.m_uLockSize1 = channel.m_uUnlockSize1 = size1;
        channel.m_pLockRegion2 = channel.m_pUnlockRegion2 = static_cast<uint8_t*>(region2);
        channel.m_uLockSize2 = channel.m_uUnlockSize2 = size2;
        return static_cast<double>(size1 + size2) / (static_cast<double>(bytesPerFrame) * rate);
    }
    return 0.0;
}

void SoundDeviceLayer::SoundChannelUnlock(SoundChannel& channel)
{
    plat::DirectSoundBuffer* buffer = BufferOf(channel);
    if (buffer && channel.m_pUnlockRegion1)
        buffer->Unlock(channel.m_pUnlockRegion1, channel.m_uUnlockSize1, channel.m_pUnlockRegion2,
                       channel.m_uUnlockSize2);
    // Cleared even without a buffer. With both sizes at 0, a write that comes after the unlock no
    // longer fits and is dropped by Put.
    channel.m_pLockRegion1 = channel.m_pLockRegion2 = nullptr;
    channel.m_uLockSize1 = channel.m_uLockSize2 = 0;
    channel.m_pUnlockRegion1 = channel.m_pUnlockRegion2 = nullptr;
    channel.m_uUnlockSize1 = channel.m_uUnlockSize2 = 0;
}

void SoundDeviceLayer::Put(SoundChannel& channel, const uint8_t* bytes, uint8_t fill, uint32_t count)
{
    // All or nothing: a write that is too long copies no part of itself and leaves the cursor
    // alone. The sum is 64-bit so that it cannot overflow.
    if (uint64_t{count} > uint64_t{channel.m_uLockSize1} + channel.m_uLockSize2)
        return;
    const uint32_t ring = channel.m_uBufferSize ? channel.m_uBufferSize : kSoundStreamRingSize;
    auto copy = [&](uint8_t*& region, uint32_t& left, uint32_t n) {
        if (n == 0)
            return;
        if (bytes) {
            std::memcpy(region, bytes, n);
            bytes += n;
        } else {
            std::memset(region, fill, n);
        }
        region += n;
        left -= n;
        // The cursor moves by what was written, not by what was locked, so the next lock starts
        // right after the last byte written even if part of this lock went unused.
        channel.m_iWriteCursor = static_cast<int32_t>((static_cast<uint32_t>(channel.m_iWriteCursor) + n) % ring);
    };
    // With the cursor at 79000 in an 80000-byte ring, a 3000-byte lock gives regions of 1000 and
    // 2000. Writing 1500 bytes fills the first, puts 500 in the second and leaves the cursor at
    // 500. A further write finds the first region used up and carries on in the second.
    const uint32_t first = std::min(count, channel.m_uLockSize1);
    copy(channel.m_pLockRegion1, channel.m_uLockSize1, first);
    copy(channel.m_pLockRegion2, channel.m_uLockSize2, count - first);
}

void SoundDeviceLayer::SoundChannelWrite(SoundChannel& channel, const uint8_t* bytes, uint32_t count)
{
    // Put takes null bytes as a request to fill, so a null source must be stopped here or it would
    // write zeros.
    if (bytes)
        Put(channel, bytes, 0, count);
}

void SoundDeviceLayer::SoundChannelWriteSilence(SoundChannel& channel, uint8_t fill, uint32_t count)
{
    // The caller picks the fill to suit the format: in PCM, silence is 0x80 for 8-bit samples and
    // 0 for 16-bit ones.
    Put(channel, nullptr, fill, count);
}
