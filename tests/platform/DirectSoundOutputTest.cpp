// The sound device over a real SDL output: the dummy driver, the disk driver (whose output file holds
// exactly what was played), and a driver that does not exist.
#include "platform/DirectSound.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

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
    std::shared_ptr<DirectSoundBuffer> primary;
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
    std::shared_ptr<DirectSoundBuffer> primary;
    device->CreateSoundBuffer(&desc, primary);
    WaveFormat format{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    primary->SetFormat(&format);
    primary->Play(0, 0, DSBPLAY_LOOPING);

    WaveFormat mono{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    desc = SoundBufferDesc{};
    desc.flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_GETCURRENTPOSITION2;
    desc.bufferBytes = 80000;
    desc.format = &mono;
    std::shared_ptr<DirectSoundBuffer> ring;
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

// Points SDL's disk driver at a file for its lifetime.
struct DiskOutputFile {
    explicit DiskOutputFile(const std::string& path)
    {
        if (const char* old = std::getenv("SDL_DISKAUDIOFILE"))
            m_saved = old;
        m_hadOne = std::getenv("SDL_DISKAUDIOFILE") != nullptr;
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    }
    ~DiskOutputFile()
    {
        if (m_hadOne)
            setenv("SDL_DISKAUDIOFILE", m_saved.c_str(), 1);
        else
            unsetenv("SDL_DISKAUDIOFILE");
    }
    std::string m_saved;
    bool m_hadOne = false;
};

// The frames of the output file that are not silence, as left and right samples.
std::vector<int16_t> SoundingSamples(const std::string& path)
{
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(path, bytes);
    std::vector<int16_t> samples;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        const auto left = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
        const auto right = static_cast<int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        if (left != 0 || right != 0) {
            samples.push_back(left);
            samples.push_back(right);
        }
    }
    return samples;
}

// Plays a quarter of a second of a pattern without a zero sample, at the output's rate, full volume
// and centred, through the disk output; the samples that are not silence in the file are returned.
bool PlayPatternToDisk(const std::string& path, std::vector<int16_t>& pattern, std::vector<int16_t>& sounding,
                       std::string& failure)
{
    std::shared_ptr<DirectSound> device;
    HRESULT hr = DirectSoundCreate8(nullptr, device);
    if (hr != DS_OK) {
        failure = "create: " + DsResultName(hr);
        return false;
    }
    device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    const uint32_t rate = device->OutputRate();
    if (rate == 0) {
        failure = "no output rate";
        return false;
    }
    pattern.resize(rate / 4);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<int16_t>((i % 2 ? -1 : 1) * (1 + static_cast<int>((i * 7919) % 30000)));

    WaveFormat mono{WAVE_FORMAT_PCM, 1, rate, rate * 2, 2, 16, 0};
    SoundBufferDesc desc;
    desc.flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_GETCURRENTPOSITION2;
    desc.bufferBytes = static_cast<uint32_t>(pattern.size() * 2);
    desc.format = &mono;
    std::shared_ptr<DirectSoundBuffer> buffer;
    hr = device->CreateSoundBuffer(&desc, buffer);
    if (hr != DS_OK) {
        failure = "buffer: " + DsResultName(hr);
        return false;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t s1 = 0, s2 = 0;
    if (buffer->Lock(0, desc.bufferBytes, &p1, &s1, &p2, &s2, 0) != DS_OK || s1 != desc.bufferBytes) {
        failure = "lock";
        return false;
    }
    std::memcpy(p1, pattern.data(), s1);
    buffer->Unlock(p1, s1, p2, s2);
    buffer->Play(0, 0, 0);

    // The file fills at the pace of the output; wait, bounded, until everything played is in it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        uint32_t status = 0;
        buffer->GetStatus(&status);
        sounding = SoundingSamples(path);
        if ((status & DSBSTATUS_PLAYING) == 0 && sounding.size() >= pattern.size() * 2)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            failure = "the output file never received the whole sound";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    buffer.reset();
    device.reset();
    sounding = SoundingSamples(path);
    return true;
}

TEST(DirectSoundOutput, DiskOutputReceivesExactlyTheSamplesPlayed)
{
    const std::string folder = MakeTempFolder("vyrn-disk-audio");
    const std::string path = folder + "/output.raw";
    DriverChoice choice("disk");
    DiskOutputFile file(path);

    std::vector<int16_t> pattern;
    std::vector<int16_t> sounding;
    std::string failure;
    const bool ok = PlayPatternToDisk(path, pattern, sounding, failure);
    DeleteTree(folder);
    ASSERT_TRUE(ok) << failure;

    // Both channels carry every sample unchanged, in order; silence the output filled in while
    // it waited for the mixer is all there is besides.
    std::vector<int16_t> expected;
    for (int16_t sample : pattern) {
        expected.push_back(sample);
        expected.push_back(sample);
    }
    ASSERT_EQ(sounding.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatches += sounding[i] != expected[i];
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " samples";
}

} // namespace
