// The sound device over a real SDL output: the dummy driver, and a driver that does not exist.
#include "platform/DirectSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace {

using namespace plat;

// Restores SDL's own driver choice whatever the test did.
struct DriverChoice {
    explicit DriverChoice(const char* name) { SetSoundDriverName(name); }
    ~DriverChoice() { SetSoundDriverName(""); }
};

TEST(DirectSoundOutput, CreatingTheDeviceWithoutAudioOutputFailsCleanly)
{
    DriverChoice choice("no-such-driver");

    std::shared_ptr<DirectSound> device;
    EXPECT_EQ(DirectSoundCreate8(nullptr, device), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);

    // The two-step creation fails at Initialize and leaves an object that refuses everything.
    ASSERT_EQ(CreateDirectSound(device), DS_OK);
    EXPECT_EQ(device->Initialize(nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_UNINITIALIZED);
    SoundBufferDesc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    std::shared_ptr<SoundBuffer> primary;
    EXPECT_EQ(device->CreateSoundBuffer(&desc, primary), DSERR_UNINITIALIZED);
    EXPECT_EQ(primary, nullptr);
}

// Opens the dummy output as the game opens its device, plays a looping buffer until the mixer thread
// has moved its cursor, writes into it while the thread mixes, and closes everything again.
bool PlayThroughDummyOutput(std::string& failure)
{
    std::shared_ptr<DirectSound> device;
    HRESULT hr = DirectSoundCreate8(nullptr, device);
    if (hr != DS_OK) {
        failure = "create: " + DsResultName(hr);
        return false;
    }
    if (device->OutputRate() == 0) {
        failure = "no output rate";
        return false;
    }
    device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);

    SoundBufferDesc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    std::shared_ptr<SoundBuffer> primary;
    device->CreateSoundBuffer(&desc, primary);
    WaveFormat format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    primary->SetFormat(&format);
    primary->Play(0, 0, DSBPLAY_LOOPING);

    WaveFormat mono{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    desc = SoundBufferDesc{};
    desc.flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_GETCURRENTPOSITION2;
    desc.bufferBytes = 80000;
    desc.format = &mono;
    std::shared_ptr<SoundBuffer> ring;
    hr = device->CreateSoundBuffer(&desc, ring);
    if (hr != DS_OK) {
        failure = "buffer: " + DsResultName(hr);
        return false;
    }
    ring->Play(0, 0, DSBPLAY_LOOPING);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    uint32_t play = 0;
    int writes = 0;
    while (play == 0 || writes < 20) {
        if (std::chrono::steady_clock::now() > deadline) {
            failure = "the mixer thread never moved the play cursor";
            return false;
        }
        ring->GetCurrentPosition(&play, nullptr);
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t s1 = 0, s2 = 0;
        if (ring->Lock(0, 4000, &p1, &s1, &p2, &s2, DSBLOCK_FROMWRITECURSOR) == DS_OK) {
            std::memset(p1, 0, s1);
            if (p2)
                std::memset(p2, 0, s2);
            ring->Unlock(p1, s1, p2, s2);
            ++writes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ring.reset();
    primary.reset();
    device.reset(); // stops the mixer thread and closes the output
    return true;
}

TEST(DirectSoundOutput, DummyOutputMixesInItsThreadAndClosesWithoutHanging)
{
    DriverChoice choice("dummy");
    auto done = std::make_shared<std::promise<std::pair<bool, std::string>>>();
    auto result = done->get_future();
    std::thread worker([done] {
        std::string failure;
        const bool ok = PlayThroughDummyOutput(failure);
        done->set_value({ok, failure});
    });
    if (result.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        worker.detach();
        FAIL() << "opening and closing the dummy output did not finish within 30 s";
    }
    worker.join();
    const auto [ok, failure] = result.get();
    EXPECT_TRUE(ok) << failure;

    // A second device after the first was closed opens the output again.
    std::shared_ptr<DirectSound> again;
    EXPECT_EQ(DirectSoundCreate8(nullptr, again), DS_OK);
}

} // namespace
