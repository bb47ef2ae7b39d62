#pragma once
// The sound device layer: the one piece of the engine that talks to the DirectSound device. It
// creates and releases the device with its primary buffer, 3D listener and probe buffer, gives each
// channel its secondary buffer, and offers one small operation per buffer setting. Setters remember
// in the channel record what they last gave the buffer and only pass on changes.
//
// The application installs the one instance with SoundSetDevice(&gSoundDeviceLayer) before
// SoundReinit; with no audio output the device is not created and the game goes on silent.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/DirectSound.h"
#include "sound/SoundDevice.h"

// Formats of the device: the primary buffer mixes 22050 Hz 16-bit stereo; the probe buffer is a
// 64-byte mono 3D buffer made once to ask for the environmental-audio listener properties.
inline constexpr uint32_t kSoundPrimaryRate = 22050;
inline constexpr uint32_t kSoundProbeBufferBytes = 64;

// Buffer kind bits handed to SoundDeviceCreateBuffer.
inline constexpr uint32_t SOUND_BUFFER_2D = 0x1;
inline constexpr uint32_t SOUND_BUFFER_STEREO = 0x2;
inline constexpr uint32_t SOUND_BUFFER_STREAMING = 0x4;

// The environmental-audio 2.0 listener property set, asked about through the probe buffer.
inline constexpr plat::SoundGuid kEaxListenerPropertySet = {
    0x0306A6A8, 0xB224, 0x11D2, {0x99, 0xE5, 0x00, 0x00, 0xE8, 0xD8, 0xC7, 0x22}};

// What sits behind SoundChannel::m_pBuffer (and m_p3DBuffer, when the buffer has 3D control).
struct SoundChannelBuffer : SoundBuffer {
    std::shared_ptr<plat::DirectSoundBuffer> buffer;
    std::shared_ptr<plat::Sound3DBuffer> buffer3D;
};

class SoundDeviceLayer final : public SoundDevice {
public:
    SoundDeviceLayer() = default;
    ~SoundDeviceLayer() override;
    SoundDeviceLayer(const SoundDeviceLayer&) = delete;
    SoundDeviceLayer& operator=(const SoundDeviceLayer&) = delete;

    // ---- The layer's own operations ----

    // Creates the default device for the window (no other device exists here). Any failing step
    // gives false and leaves what was made so far for SoundDeviceRelease.
    bool SoundDeviceCreate(void* window, const plat::SoundGuid* deviceGuid = nullptr);
    // Releases the property set, the probe buffer, the listener, the primary buffer and the device.
    void SoundDeviceRelease(bool uninitialiseCom);
    // Distance factor 0.01 and rolloff factor 2.0, deferred.
    void SoundDeviceApplyListener();
    // A secondary buffer of `size` bytes: volume control always, pan control for a 2D kind, else 3D
    // control; static unless streaming. Null when the device refuses it.
    std::shared_ptr<plat::DirectSoundBuffer> SoundDeviceCreateBuffer(uint32_t size, uint32_t sampleRate, uint32_t bits,
                                                               uint32_t kind, uint32_t blockAlign);
    std::shared_ptr<plat::DirectSoundBuffer> SoundDeviceCreateProbeBuffer();
    // Get and set both supported for the environmental-audio listener property.
    bool SoundDeviceQueryEaxSupport(uint32_t propertyId);

    void SoundChannelLoadCached(SoundChannel& channel, const std::string& soundName, uint32_t voiceFlags);
    void SoundChannelCreateStreamBuffer(SoundChannel& channel, uint32_t sampleRate, uint32_t bytesPerFrame,
                                        uint32_t voiceFlags);
    void SoundChannelFree(SoundChannel& channel);
    void SoundChannelPlay(uint32_t voiceFlags, SoundChannel& channel);
    void SoundChannelStop(SoundChannel& channel);
    uint32_t SoundChannelGetPlayCursor(SoundChannel& channel);
    void SoundChannelSetPlayPosition(uint32_t offset, SoundChannel& channel);
    void SoundChannelSetVolume(SoundChannel& channel, int32_t volume);
    void SoundChannelClearDistances(SoundChannel& channel);
    void SoundChannelSetPosition(const SoundVoice& voice, const float position[3], SoundChannel& channel);
    void SoundChannelSetVelocity(const SoundVoice& voice, SoundChannel& channel);
    // Locks about `seconds` at the write cursor (three tries, each asking 0.7 as much as the last);
    // the seconds locked, 0 when every try failed.
    double SoundChannelLock(SoundChannel& channel, double seconds);
    void SoundChannelUnlock(SoundChannel& channel);
    // Nothing when `count` does not fit in what is left of the lock.
    void SoundChannelWrite(SoundChannel& channel, const uint8_t* bytes, uint32_t count);
    void SoundChannelWriteSilence(SoundChannel& channel, uint8_t fill, uint32_t count);

    // ---- State, for the engine and tests ----

    bool IsReady() const { return m_bDeviceReady; }
    bool ComInitialised() const { return m_bComInitialised; }
    const std::shared_ptr<plat::DirectSound>& Device() const { return m_pDevice; }
    const std::shared_ptr<plat::DirectSoundBuffer>& PrimaryBuffer() const { return m_pPrimary; }
    const std::shared_ptr<plat::Sound3DListener>& Listener() const { return m_pListener; }
    // The device's buffer behind a channel (null without one).
    static plat::DirectSoundBuffer* BufferOf(const SoundChannel& channel);
    static plat::Sound3DBuffer* Buffer3DOf(const SoundChannel& channel);

    // ---- The engine's device interface ----

    bool Create(void* window) override { return SoundDeviceCreate(window); }
    void Release(bool uninitialiseCom) override { SoundDeviceRelease(uninitialiseCom); }
    bool HasListener() const override { return m_pListener != nullptr; }
    bool HasEnvironmentalListener() const override { return m_bEnvironmental; }
    void ApplyListener() override { SoundDeviceApplyListener(); }
    void CommitDeferredSettings() override;
    void LoadCached(SoundChannel& channel, const std::string& soundName, uint32_t voiceFlags) override
    {
        SoundChannelLoadCached(channel, soundName, voiceFlags);
    }
    void CreateStreamBuffer(SoundChannel& channel, uint32_t sampleRate, uint32_t bytesPerFrame,
                            uint32_t voiceFlags) override
    {
        SoundChannelCreateStreamBuffer(channel, sampleRate, bytesPerFrame, voiceFlags);
    }
    void FreeChannel(SoundChannel& channel) override { SoundChannelFree(channel); }
    void Play(uint32_t voiceFlags, SoundChannel& channel) override { SoundChannelPlay(voiceFlags, channel); }
    void Stop(SoundChannel& channel) override { SoundChannelStop(channel); }
    uint32_t GetPlayCursor(SoundChannel& channel) override { return SoundChannelGetPlayCursor(channel); }
    void SetPlayPosition(uint32_t offset, SoundChannel& channel) override
    {
        SoundChannelSetPlayPosition(offset, channel);
    }
    void SetVolume(SoundChannel& channel, int32_t volume) override { SoundChannelSetVolume(channel, volume); }
    void ClearDistances(SoundChannel& channel) override { SoundChannelClearDistances(channel); }
    void SetPosition(const SoundVoice& voice, const float position[3], SoundChannel& channel) override
    {
        SoundChannelSetPosition(voice, position, channel);
    }
    void SetVelocity(const SoundVoice& voice, SoundChannel& channel) override
    {
        SoundChannelSetVelocity(voice, channel);
    }
    double Lock(SoundChannel& channel, double seconds) override { return SoundChannelLock(channel, seconds); }
    void Unlock(SoundChannel& channel) override { SoundChannelUnlock(channel); }
    void Write(SoundChannel& channel, const uint8_t* bytes, uint32_t count) override
    {
        SoundChannelWrite(channel, bytes, count);
    }
    void WriteSilence(SoundChannel& channel, uint8_t fill, uint32_t count) override
    {
        SoundChannelWriteSilence(channel, fill, count);
    }

private:
    bool SoundDeviceCreatePrimary();
    void Put(SoundChannel& channel, const uint8_t* bytes, uint8_t fill, uint32_t count);

    std::shared_ptr<plat::DirectSound> m_pDevice;
    std::shared_ptr<plat::DirectSoundBuffer> m_pPrimary;
    std::shared_ptr<plat::Sound3DListener> m_pListener;
    std::shared_ptr<plat::DirectSoundBuffer> m_pProbeBuffer;
    std::shared_ptr<plat::SoundPropertySet> m_pPropertySet;
    // The primary format as the device reports it back.
    plat::WaveFormat m_primaryFormat{};
    // COM needs no set-up here; the flag keeps the engine's bookkeeping of who initialised it.
    bool m_bComInitialised = false;
    bool m_bDeviceReady = false;
    bool m_bEnvironmental = false;
};

// The application's device layer.
extern SoundDeviceLayer gSoundDeviceLayer;
