/*
 * Chooses the device the sound engine talks to: the one last given to SoundSetDevice, or a
 * built-in null device that never creates anything. SoundGetDevice reads the installed pointer
 * afresh on each call, so a change shows at the next call, while a pointer fetched earlier still
 * names the old device.
 */
#include "sound/SoundDevice.h"

namespace {

// Stands in while no real device is installed: there is never a device, so nothing is heard.
class NullSoundDevice final : public SoundDevice {
public:
    bool Create(void*) override { return false; }
    void Release(bool) override {}
    bool HasListener() const override { return false; }
    void ApplyListener() override {}
    void CommitDeferredSettings() override {}
    void LoadCached(SoundChannel&, const std::string&, uint32_t) override {}
    void CreateStreamBuffer(SoundChannel&, uint32_t, uint32_t, uint32_t) override {}
    // The flags are cleared even here, so a channel freed under the null device no longer counts
    // as playing.
    void FreeChannel(SoundChannel& channel) override { channel.m_uFlags = 0; }
    void Play(uint32_t, SoundChannel&) override {}
    void Stop(SoundChannel&) override {}
    uint32_t GetPlayCursor(SoundChannel&) override { return 0; }
    void SetPlayPosition(uint32_t, SoundChannel&) override {}
    void SetVolume(SoundChannel&, int32_t) override {}
    void ClearDistances(SoundChannel&) override {}
    void SetPosition(const SoundVoice&, const float*, SoundChannel&) override {}
    void SetVelocity(const SoundVoice&, SoundChannel&) override {}
    double Lock(SoundChannel&, double) override { return 0.0; }
    void Unlock(SoundChannel&) override {}
    void Write(SoundChannel&, const uint8_t*, uint32_t) override {}
    void WriteSilence(SoundChannel&, uint8_t, uint32_t) override {}
};

NullSoundDevice gNullSoundDevice;
SoundDevice* gInstalledSoundDevice = nullptr;

} // namespace

SoundDevice* SoundGetDevice()
{
    return gInstalledSoundDevice ? gInstalledSoundDevice : &gNullSoundDevice;
}

void SoundSetDevice(SoundDevice* device)
{
    // Only the pointer changes: the previous device is neither released nor deleted.
    gInstalledSoundDevice = device;
}
