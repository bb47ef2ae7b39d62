/*
 * Stands in for real sound output by hanging a heap-allocated Buffer on each channel and keeping
 * its state where a test can read it. LoadCached or CreateStreamBuffer attaches the Buffer,
 * playback and position calls then change it, and FreeChannel deletes it. Streamed sound goes
 * through Lock, then Write or WriteSilence, then Unlock, with the channel's lock regions and write
 * cursor carrying the state between them. Calls that find no buffer, or that would change nothing,
 * mostly return without an entry in the log, so a missing entry tells a test something too.
 */
#pragma once
// A sound device for tests: buffers are plain memory, nothing is heard, and every call that reaches
// a buffer is recorded so a test can see what the engine asked for.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sound/SoundCache.h"
#include "sound/SoundDevice.h"
#include "sound/SoundEngine.h"

class RecordingSoundDevice : public SoundDevice {
public:
    struct Buffer : SoundBuffer {
        std::vector<uint8_t> bytes;
        bool stream = false;
        bool twoD = false;
        bool stereo = false;
        bool looping = false;
        // Nothing advances this with time: it moves only through SetPlayPosition and Stop, or when
        // a test sets it.
        uint32_t position = 0;
        int32_t pan = 0;
        float position3D[3] = {0, 0, 0};
    };

    // What value holds depends on op: a byte count for LoadCached and Lock, the sample rate for
    // CreateStreamBuffer, 1 or 0 for a looping or single Play, the clamped offset, volume or pan
    // for their setters, and 0 otherwise.
    struct Call {
        std::string op;
        int channel;
        int64_t value;
    };

    // Set to false before Create to act out a device that fails to open: no channel then gets a
    // buffer, and the calls that need one do nothing.
    bool createResult = true;
    bool created = false;
    int createCount = 0;
    int releaseCount = 0;
    int commitCount = 0;
    int listenerApplied = 0;
    std::vector<Call> calls;

    // Pointer subtraction, so ch must be the element of gSoundChannels itself and not a copy of
    // it.
    static int Index(const SoundChannel& ch) { return static_cast<int>(&ch - gSoundChannels); }
    static Buffer* BufferOf(const SoundChannel& ch) { return static_cast<Buffer*>(ch.m_pBuffer); }

    // Calls of one kind, optionally on one channel.
    std::vector<Call> Calls(const std::string& op, int channel = -1) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.op == op && (channel < 0 || c.channel == channel))
                out.push_back(c);
        return out;
    }

    bool Create(void*) override
    {
        ++createCount;
        created = createResult;
        return created;
    }
    void Release(bool) override
    {
        ++releaseCount;
        created = false;
    }
    bool HasListener() const override { return created; }
    void ApplyListener() override { ++listenerApplied; }
    void CommitDeferredSettings() override { ++commitCount; }

    void LoadCached(SoundChannel& ch, const std::string& name, uint32_t voiceFlags) override
    {
        if (!created)
            return;
        const SoundCacheEntry* entry = SoundFindCached(name);
        if (!entry)
            return;
        // The buffer takes its own copy of the PCM, so emptying the cache later does not disturb a
        // channel that is already loaded.
        auto* b = new Buffer;
        const uint64_t offset = std::min<uint64_t>(entry->header.m_uDataOffset, entry->size);
        b->bytes.assign(entry->data.begin() + static_cast<std::ptrdiff_t>(offset),
                        entry->data.begin() + static_cast<std::ptrdiff_t>(offset + entry->header.m_uDataSize));
        b->twoD = (voiceFlags & SOUND_VOICE_2D) != 0;
        b->stereo = entry->header.m_uChannels > 1;
        ch.m_pBuffer = b;
        // Both pointers name the same object, so it is deleted only once. A null 3D pointer marks
        // a 2D sound, which ClearDistances then ignores.
        ch.m_p3DBuffer = b->twoD ? nullptr : b;
        ch.m_uBufferSize = static_cast<uint32_t>(b->bytes.size());
        ch.m_uSampleRate = entry->header.m_uSampleRate;
        ch.m_uBytesPerFrame = entry->header.m_uBlockAlign;
        calls.push_back({"LoadCached", Index(ch), static_cast<int64_t>(b->bytes.size())});
    }

    void CreateStreamBuffer(SoundChannel& ch, uint32_t rate, uint32_t bytesPerFrame, uint32_t voiceFlags) override
    {
        // The format and cursor are set even when the device was never created; only the buffer
        // depends on that.
        ch.m_uSampleRate = rate;
        ch.m_uBytesPerFrame = bytesPerFrame;
        ch.m_iWriteCursor = 0;
        if (!created)
            return;
        auto* b = new Buffer;
        // A non-zero fill lets ring bytes that were never written be told from written zeros.
        b->bytes.assign(kSoundStreamRingSize, 0xEE);
        b->stream = true;
        b->twoD = (voiceFlags & SOUND_VOICE_2D) != 0;
        b->stereo = (voiceFlags & SOUND_VOICE_STEREO_STREAM) != 0;
        ch.m_pBuffer = b;
        ch.m_p3DBuffer = b->twoD ? nullptr : b;
        ch.m_uBufferSize = kSoundStreamRingSize;
        calls.push_back({"CreateStreamBuffer", Index(ch), rate});
    }

    void FreeChannel(SoundChannel& ch) override
    {
        if (ch.m_pBuffer)
            calls.push_back({"FreeChannel", Index(ch), 0});
        delete BufferOf(ch);
        // These two fields outlive the reset, so they are saved before the whole channel is
        // overwritten.
        const uint32_t voiceId = ch.m_uVoiceId;
        const uint8_t owningPool = ch.m_uOwningPool;
        ch = SoundChannel();
        ch.m_uVoiceId = voiceId;
        ch.m_uOwningPool = owningPool;
    }

    void Play(uint32_t voiceFlags, SoundChannel& ch) override
    {
        Buffer* b = BufferOf(ch);
        // A second Play on a playing channel is ignored, so its looping setting stays as it was
        // until a Stop.
        if (!b || (ch.m_uFlags & SOUND_CHANNEL_PLAYING))
            return;
        b->looping = (voiceFlags & SOUND_VOICE_LOOP) != 0;
        ch.m_uFlags |= SOUND_CHANNEL_PLAYING;
        calls.push_back({"Play", Index(ch), b->looping ? 1 : 0});
    }

    void Stop(SoundChannel& ch) override
    {
        Buffer* b = BufferOf(ch);
        if (!b || !(ch.m_uFlags & SOUND_CHANNEL_PLAYING))
            return;
        // Stopping rewinds the write cursor along with the play position, so the next Lock starts
        // at the beginning of the ring.
        b->position = 0;
        ch.m_uFlags &= ~SOUND_CHANNEL_PLAYING;
        ch.m_iWriteCursor = 0;
        calls.push_back({"Stop", Index(ch), 0});
    }

    uint32_t GetPlayCursor(SoundChannel& ch) override
    {
        Buffer* b = BufferOf(ch);
        return b ? b->position : 0;
    }

    void SetPlayPosition(uint32_t offset, SoundChannel& ch) override
    {
        Buffer* b = BufferOf(ch);
        if (!b)
            return;
        const uint32_t size = static_cast<uint32_t>(b->bytes.size());
        // An offset past the end lands on the last byte: 500 in a 400-byte buffer becomes 399. The
        // empty case is split off because size - 1 would wrap around.
        b->position = size == 0 ? 0 : std::min(offset, size - 1);
        calls.push_back({"SetPlayPosition", Index(ch), b->position});
    }

    void SetVolume(SoundChannel& ch, int32_t volume) override
    {
        if (BufferOf(ch))
            calls.push_back({"SetVolume", Index(ch), volume});
    }

    void ClearDistances(SoundChannel& ch) override
    {
        if (!ch.m_p3DBuffer || (ch.m_fMinDistance == kSoundNoAttenuationDistance &&
                                ch.m_fMaxDistance == kSoundNoAttenuationDistance))
            return;
        ch.m_fMinDistance = ch.m_fMaxDistance = kSoundNoAttenuationDistance;
        calls.push_back({"ClearDistances", Index(ch), 0});
    }

    void SetPosition(const SoundVoice& voice, const float position[3], SoundChannel& ch) override
    {
        Buffer* b = BufferOf(ch);
        if (!b)
            return;
        if (voice.m_uFlags.load() & SOUND_VOICE_2D) {
            b->pan = SoundPanFromOffset(position[0] - gSoundListenerPosition[0], position[1] - gSoundListenerPosition[1],
                                        position[2] - gSoundListenerPosition[2]);
            calls.push_back({"SetPan", Index(ch), b->pan});
            return;
        }
        float d2 = 0;
        for (int i = 0; i < 3; ++i)
            d2 += (position[i] - ch.m_fLastPosition[i]) * (position[i] - ch.m_fLastPosition[i]);
        // Only a move of more than one unit from the last applied position counts. Small steps add
        // up, since that position is left alone until then: two steps of 0.6 along one axis give
        // 0.36, ignored, then 1.44, applied.
        if (d2 > 1.0f) {
            std::copy(position, position + 3, ch.m_fLastPosition);
            std::copy(position, position + 3, b->position3D);
            calls.push_back({"Set3DPosition", Index(ch), 0});
        }
    }

    void SetVelocity(const SoundVoice&, SoundChannel&) override {}

    double Lock(SoundChannel& ch, double seconds) override
    {
        Buffer* b = BufferOf(ch);
        if (!b || ch.m_uBytesPerFrame == 0 || ch.m_uSampleRate == 0)
            return 0.0;
        // Only whole frames are locked, and the result is the time they really cover. At 22050 Hz
        // with 2 bytes per frame, 0.01 s is 220.5 frames, so 220 frames or 440 bytes are locked
        // and slightly less than 0.01 s is returned.
        const double frames = std::floor(ch.m_uSampleRate * seconds);
        uint32_t bytes = static_cast<uint32_t>(std::floor(frames + 0.5)) * ch.m_uBytesPerFrame;
        bytes = std::min(bytes, kSoundStreamRingSize);
        const uint32_t cursor = static_cast<uint32_t>(ch.m_iWriteCursor) % kSoundStreamRingSize;
        // The first region runs to the end of the ring and the rest wraps to its start: 440 bytes
        // with the cursor 100 short of the end split into 100 and 340. Lock leaves the cursor in
        // place; writing moves it.
        const uint32_t first = std::min(bytes, kSoundStreamRingSize - cursor);
        ch.m_pLockRegion1 = ch.m_pUnlockRegion1 = b->bytes.data() + cursor;
        ch.m_uLockSize1 = ch.m_uUnlockSize1 = first;
        ch.m_pLockRegion2 = ch.m_pUnlockRegion2 = bytes > first ? b->bytes.data() : nullptr;
        ch.m_uLockSize2 = ch.m_uUnlockSize2 = bytes - first;
        calls.push_back({"Lock", Index(ch), bytes});
        return static_cast<double>(bytes) / (static_cast<double>(ch.m_uBytesPerFrame) * ch.m_uSampleRate);
    }

    void Unlock(SoundChannel& ch) override
    {
        // With both sizes at zero, a write after this is dropped until the next Lock.
        ch.m_pLockRegion1 = ch.m_pLockRegion2 = nullptr;
        ch.m_uLockSize1 = ch.m_uLockSize2 = 0;
    }

    void Write(SoundChannel& ch, const uint8_t* bytes, uint32_t count) override { Put(ch, bytes, 0, count); }
    void WriteSilence(SoundChannel& ch, uint8_t fill, uint32_t count) override { Put(ch, nullptr, fill, count); }

    // Bytes written to a stream ring since the test last looked, in write order.
    std::vector<uint8_t> written;

private:
    void Put(SoundChannel& ch, const uint8_t* bytes, uint8_t fill, uint32_t count)
    {
        // All or nothing: a write larger than what is left of the lock stores no byte. Smaller
        // writes under one lock follow on from each other, because the region pointers and sizes
        // are used up as they go.
        if (count > ch.m_uLockSize1 + ch.m_uLockSize2)
            return;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t value = bytes ? bytes[i] : fill;
            written.push_back(value);
            if (ch.m_uLockSize1 > 0) {
                *ch.m_pLockRegion1++ = value;
                --ch.m_uLockSize1;
            } else {
                *ch.m_pLockRegion2++ = value;
                --ch.m_uLockSize2;
            }
            // The cursor wraps to zero just as writing passes into the second region, which starts
            // at the beginning of the ring.
            ch.m_iWriteCursor = static_cast<int32_t>((static_cast<uint32_t>(ch.m_iWriteCursor) + 1) % kSoundStreamRingSize);
        }
    }
};
