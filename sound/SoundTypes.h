#pragma once
// The records the sound engine shares with its device layer: voices (what game code asks to hear)
// and channels (the 32 device buffers the engine shares out among the voices).
#include <atomic>
#include <cstdint>
#include <string>

#include "sound/PurgeList.h"

// SoundVoiceFlags: the bits of SoundVoice::m_uFlags that have an effect.
inline constexpr uint32_t SOUND_VOICE_SILENT = 0x1;
// The engine's out-of-range bit (SoundCheckAudible).
inline constexpr uint32_t SOUND_VOICE_OUT_OF_RANGE = 0x2;
// Pan control instead of 3D control; the position only sets the pan.
inline constexpr uint32_t SOUND_VOICE_2D = 0x4;
inline constexpr uint32_t SOUND_VOICE_STARTED = 0x8;
inline constexpr uint32_t SOUND_VOICE_LOOP = 0x10;
inline constexpr uint32_t SOUND_VOICE_STREAM = 0x80;
inline constexpr uint32_t SOUND_VOICE_STEREO_STREAM = 0x800;
// Commit the listener's deferred settings when the channel starts.
inline constexpr uint32_t SOUND_VOICE_COMMIT_LISTENER = 0x1000;
// The id comes from the small-id range 1..127.
inline constexpr uint32_t SOUND_VOICE_SMALL_ID = 0x40000;

// SoundChannel::m_uFlags: the buffer is playing.
inline constexpr uint32_t SOUND_CHANNEL_PLAYING = 0x8;

// Channel volumes in hundredths of a decibel.
inline constexpr int32_t kSoundVolumeUnset = -1;
inline constexpr int32_t kSoundVolumeSilenced = -5000;

// One voice. Game code writes volume, radius, position, priority, group and SoundVolumeIndex
// directly from the main thread while the update thread reads them, so every field written
// outside the engine lock is atomic.
struct SoundVoice {
    uint32_t m_uId = 0;
    // Index of the channel that plays the voice, -1 when none.
    std::atomic<int32_t> m_iChannel{-1};
    std::atomic<uint32_t> m_uFlags{0};
    // Linear gain.
    std::atomic<float> m_fVolume{1.0f};
    // Audible range in world units (0 for a 2D voice without range, 1000 for a 3D one).
    std::atomic<float> m_fRadius{0.0f};
    std::atomic<float> m_fPosition[3] = {0.0f, 0.0f, 0.0f};
    std::atomic<float> m_fVelocity[3] = {0.0f, 0.0f, 0.0f};
    // Seconds (data bytes / bytes per second); 0 for a stream.
    double m_dDuration = 0.0;
    std::atomic<double> m_dResumeOffset{0.0};
    // On the voice's clock (SoundGetTime of its group).
    std::atomic<double> m_dStartTime{0.0};
    // How far into its timeline a stream voice has been written.
    std::atomic<double> m_dStreamPosition{0.0};
    uint32_t m_uSampleRate = 0;
    uint32_t m_uBytesPerFrame = 0;
    // "sounds\" + the caller's name, or "STREAM: " + the caller's name.
    std::string m_sName;
    // Higher sorts first.
    std::atomic<int32_t> m_iPriority{0};
    // Mute bit in gSoundGroupMuteMask and clock (bit 1 set: real time, clear: game time).
    std::atomic<uint8_t> m_uGroup{0};
    // Chooses the channel pools and the group voice list; always 0 here.
    uint8_t SoundPoolGroup = 0;
    // SoundCommand records of a stream voice.
    PurgeList m_commandList;
    // The voice's node in its group voice list, so that removal needs no search.
    PurgeListNode* m_pGroupListEntry = nullptr;
    // Set by a rewind: the next parameter update stops the channel's buffer.
    std::atomic<uint8_t> m_bRewound{0};
    // Index into gSoundGroupVolume: 0 effects, 1 music.
    std::atomic<uint8_t> SoundVolumeIndex{0};
    // The channel has started playing since the last start: resume at the elapsed position.
    std::atomic<uint8_t> m_bHasPlayed{0};
};

// The device's own buffer object behind a channel.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
};

// One of the engine's channels. The engine owns the voice id, owning pool and volume; the device
// layer keeps the rest (what it last gave the buffer, lock regions, ring write cursor, format).
struct SoundChannel {
    uint32_t m_uVoiceId = 0;
    uint32_t m_uFlags = 0;
    // Index of the owning pool plus 1; 0 when no pool owns the channel.
    uint8_t m_uOwningPool = 0;
    float m_fLastPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_fLastVelocity[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_iVolume = kSoundVolumeUnset;
    float m_fMinDistance = 0.0f;
    float m_fMaxDistance = 0.0f;
    uint8_t* m_pLockRegion1 = nullptr;
    uint32_t m_uLockSize1 = 0;
    uint8_t* m_pLockRegion2 = nullptr;
    uint32_t m_uLockSize2 = 0;
    uint8_t* m_pUnlockRegion1 = nullptr;
    uint32_t m_uUnlockSize1 = 0;
    uint8_t* m_pUnlockRegion2 = nullptr;
    uint32_t m_uUnlockSize2 = 0;
    // Byte offset into a stream ring.
    int32_t m_iWriteCursor = 0;
    uint32_t m_uSampleRate = 0;
    uint32_t m_uBytesPerFrame = 0;
    uint32_t m_uBufferSize = 0;
    SoundBuffer* m_pBuffer = nullptr;
    // The 3D interface of the buffer; none for a two-dimensional buffer.
    SoundBuffer* m_p3DBuffer = nullptr;
};
