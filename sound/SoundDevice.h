#pragma once
// The device calls the sound engine makes: create and release the device, create, fill and free a
// channel's buffer, and one small operation per buffer setting. A device remembers in the channel
// record what it last gave the buffer and only passes on changes (the engine itself compares the
// volume). Every channel operation does nothing for a channel without a buffer.
//
// The engine runs against whatever device is installed with SoundSetDevice; until one is, the null
// device stands in: it never creates a device, so the engine plays nothing.
#include <cstdint>
#include <string>

#include "sound/SoundTypes.h"

// Size of a stream voice's ring buffer in bytes.
inline constexpr uint32_t kSoundStreamRingSize = 80000;
// The engine computes distance gain itself: 3D buffers keep these distances so the device's own
// distance model never attenuates.
inline constexpr float kSoundNoAttenuationDistance = 1e10f;

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Creates the default device for the window; false when any step fails (the engine then plays
    // nothing).
    virtual bool Create(void* window) = 0;
    // Releases the device; every channel has been released before.
    virtual void Release(bool uninitialiseCom) = 0;
    // A 3D listener exists.
    virtual bool HasListener() const = 0;
    // The device reported the environmental-audio listener properties.
    virtual bool HasEnvironmentalListener() const { return false; }
    // Distance factor 0.01 and rolloff factor 2.0, deferred.
    virtual void ApplyListener() = 0;
    // Commits the deferred 3D settings.
    virtual void CommitDeferredSettings() = 0;

    // Creates the channel's buffer from the cached sound of that name and copies its PCM in.
    virtual void LoadCached(SoundChannel& channel, const std::string& soundName, uint32_t voiceFlags) = 0;
    // Creates an 80000-byte ring for a stream voice and resets the write cursor.
    virtual void CreateStreamBuffer(SoundChannel& channel, uint32_t sampleRate, uint32_t bytesPerFrame,
                                    uint32_t voiceFlags) = 0;
    // Stops and frees the buffers and clears the device's part of the record.
    virtual void FreeChannel(SoundChannel& channel) = 0;
    // Unless playing: plays, looping when the voice flags hold 0x10; sets the playing flag.
    virtual void Play(uint32_t voiceFlags, SoundChannel& channel) = 0;
    // If playing: stops, rewinds to 0, clears the playing flag and the write cursor.
    virtual void Stop(SoundChannel& channel) = 0;
    virtual uint32_t GetPlayCursor(SoundChannel& channel) = 0;
    // Byte offset, clamped to the buffer.
    virtual void SetPlayPosition(uint32_t offset, SoundChannel& channel) = 0;
    // Hundredths of a decibel (0 full, -10000 silent).
    virtual void SetVolume(SoundChannel& channel, int32_t volume) = 0;
    // Holds a 3D buffer's minimum and maximum distance at kSoundNoAttenuationDistance.
    virtual void ClearDistances(SoundChannel& channel) = 0;
    // 2D voice: the pan from the position (SoundPanFromOffset); 3D voice: the 3D position when it
    // moved by more than 1 unit.
    virtual void SetPosition(const SoundVoice& voice, const float position[3], SoundChannel& channel) = 0;
    virtual void SetVelocity(const SoundVoice& voice, SoundChannel& channel) = 0;

    // Stream rings: locks about `seconds` of audio at the write cursor and returns the seconds
    // locked (0 when nothing could be locked); writes advance the write cursor round the ring.
    virtual double Lock(SoundChannel& channel, double seconds) = 0;
    virtual void Unlock(SoundChannel& channel) = 0;
    virtual void Write(SoundChannel& channel, const uint8_t* bytes, uint32_t count) = 0;
    virtual void WriteSilence(SoundChannel& channel, uint8_t fill, uint32_t count) = 0;
};

// The installed device (the null device when none was installed). Install before SoundInit.
SoundDevice* SoundGetDevice();
// Installs a device; null goes back to the null device. The caller keeps ownership.
void SoundSetDevice(SoundDevice* device);
