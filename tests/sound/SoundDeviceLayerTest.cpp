/*
 * Checks the sound engine by the samples that come out of it. Tests on the fixture start a voice
 * with SoundPlay, set its volume or position, give it a channel with SoundStart, then pull mixed
 * stereo frames by hand and compare them with values worked out from the source sound. The
 * fixture's game time moves when a test advances the test clock, so results do not depend on the
 * machine's speed. The ring test drives one channel of the layer directly, and the last two tests
 * run without the pulled output. The engine's state is global, so it is shut down and the layer
 * detached before the layer goes away.
 */
#include "sound/SoundDeviceLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "SoundTestData.h"
#include "core/GameClock.h"
#include "platform/Clock.h"
#include "sound/SoundEngine.h"
#include "sound/SoundStream.h"

namespace {

// The engine on the real device layer, mixed by hand: the pulled output comes first so that the
// device the engine creates mixes into it.
class SoundDeviceLayerTest : public ::testing::Test {
protected:
    // The default rate equals that of ramp.wav, so pulled frames match source frames one for one.
    // A fixture for sounds at another rate passes that rate instead.
    explicit SoundDeviceLayerTest(uint32_t rate = 8000) : m_pulled(rate) {}

    void SetUp() override
    {
        StartGameClock();
        // The engine gives out no channel in the first 0.05 s of the clock, so time must move on
        // after StartGameClock and before a test starts a voice.
        m_clock.AdvanceMs(10000);
        // 8000 Hz mono 16-bit, 200 frames: sample i = -16000 + 160 i.
        m_data.Put("sounds/ramp.wav", SoundTestData::Fixture("ramp_mono16.wav"));
        m_data.Index();
        // SoundReinit creates the device through the layer set here, so the layer has to be in
        // place first.
        SoundSetDevice(&m_layer);
        SoundReinit(nullptr);
    }

    void TearDown() override
    {
        // Shutting down releases the device and buffers through the layer, so the layer is
        // detached only afterwards.
        SoundShutdown();
        SoundSetDevice(nullptr);
        PurgeList::SweepAllLocked();
    }

    // Mixes the next frames and returns them interleaved: frame i has its left sample at 2 * i and
    // its right one at 2 * i + 1. Each call moves playback on, so a second call continues where
    // the first ended.
    std::vector<int16_t> Pull(uint32_t frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        m_pulled.Mix(out.data(), frames);
        return out;
    }

    static int Ramp(int i) { return -16000 + 160 * i; }

    // Valid only while the voice exists and holds a channel; a negative m_iChannel would index
    // before the array.
    SoundChannel& ChannelOf(uint32_t id) { return gSoundChannels[SoundGetVoice(id)->m_iChannel.load()]; }

    plat::PulledSoundOutput m_pulled;
    plat::TestClock m_clock;
    SoundTestData m_data;
    SoundDeviceLayer m_layer;
};

TEST_F(SoundDeviceLayerTest, CreatesTheDeviceWithItsPrimaryBufferAndListener)
{
    EXPECT_TRUE(gSoundFlags.load() & SOUND_ENGINE_DEVICE);
    EXPECT_FALSE(gSoundFlags.load() & SOUND_ENGINE_ENVIRONMENTAL);
    ASSERT_TRUE(m_layer.IsReady());
    ASSERT_TRUE(m_layer.PrimaryBuffer());
    ASSERT_TRUE(m_layer.Listener());

    plat::WaveFormat format;
    // The format is fixed and not taken from the 8000 Hz output: 2 channels of 2 bytes give a
    // block of 4, and 22050 * 4 gives 88200 bytes a second.
    m_layer.PrimaryBuffer()->GetFormat(&format);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 22050u);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.blockAlign, 4);
    EXPECT_EQ(format.avgBytesPerSec, 88200u);
    uint32_t status = 0;
    m_layer.PrimaryBuffer()->GetStatus(&status);
    EXPECT_TRUE(status & plat::DSBSTATUS_LOOPING);

    // The listener settings wait for the next commit.
    m_layer.CommitDeferredSettings();
    float distanceFactor = 0, rolloff = 0;
    m_layer.Listener()->GetDistanceFactor(&distanceFactor);
    m_layer.Listener()->GetRolloffFactor(&rolloff);
    EXPECT_FLOAT_EQ(distanceFactor, 0.01f);
    EXPECT_FLOAT_EQ(rolloff, 2.0f);

    SoundShutdown();
    EXPECT_FALSE(m_layer.IsReady());
    EXPECT_FALSE(m_layer.Listener());
    EXPECT_FALSE(m_layer.PrimaryBuffer());
}

TEST_F(SoundDeviceLayerTest, ASoundPlaysOnceOrLoopsOnPulledSamples)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        const uint32_t id = SoundPlay("ramp.wav", SOUND_VOICE_2D);
        ASSERT_NE(id, 0u);
        SoundStart(loop ? SOUND_VOICE_LOOP : 0, id);
        ASSERT_GE(SoundGetVoice(id)->m_iChannel.load(), 0);
        EXPECT_EQ(ChannelOf(id).m_uBufferSize, 400u);

        // 450 frames run past the 200 of the sound. Looped, they hold two passes and 50 frames of
        // a third, so frame 400 is Ramp(0) again; played once, frames 200 to 449 must be silence.
        const std::vector<int16_t> out = Pull(450);
        for (int i = 0; i < 450; ++i) {
            const int expected = loop ? Ramp(i % 200) : (i < 200 ? Ramp(i) : 0);
            ASSERT_EQ(out[2 * i], expected) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], expected) << "frame " << i;
        }
        uint32_t status = 0;
        // A buffer that has run to its end drops its playing flag by itself, before SoundStop is
        // called.
        SoundDeviceLayer::BufferOf(ChannelOf(id))->GetStatus(&status);
        EXPECT_EQ(status, loop ? plat::DSBSTATUS_PLAYING | plat::DSBSTATUS_LOOPING : 0u);
        SoundStop(id);
        m_clock.AdvanceMs(100);
    }
}

TEST_F(SoundDeviceLayerTest, VolumeAndPanReachTheSamplesInDecibels)
{
    // The hundredths are hundredths of a decibel, as the channel keeps them. The panned cases
    // still expect 0 there, because panning acts on the two sides and leaves m_iVolume alone.
    struct Case {
        const char* what;
        float volume;
        float groupVolume;
        float x, z;
        int32_t hundredths;
        int left0, right0; // frame 0 (source sample -16000)
    };
    // The volumes follow 3200 * log10(volume) with the fraction dropped: 0.5 gives -963.3, kept as
    // -963. That is a linear 10^(-963 / 2000) = 0.33, and 0.33 * -16000 = -5280. A volume of 0.001
    // would give -9600 and is held at -6400.
    const Case cases[] = {
        {"full, centred", 1.0f, 1.0f, 0, 0, 0, -16000, -16000},
        {"a tenth is -32 dB (0.1f lies just above a tenth)", 0.1f, 1.0f, 0, 0, -3199, -402, -402},
        {"group volume multiplies", 1.0f, 0.5f, 0, 0, -963, -5280, -5280},
        {"quiet voices stop at -64 dB", 0.001f, 1.0f, 0, 0, -6400, -10, -10},
        {"straight right: left at -90 dB", 1.0f, 1.0f, 1, 0, 0, -1, -16000},
        {"front left: right at -63.63 dB", 1.0f, 1.0f, -1, 1, 0, -16000, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The group volume is global and outlives the test; each case sets it, and the last one
        // leaves it at 1.0.
        gSoundGroupVolume[0] = c.groupVolume;
        const uint32_t id = SoundPlay("ramp.wav", SOUND_VOICE_2D);
        SoundVoice* v = SoundGetVoice(id);
        v->m_fVolume = c.volume;
        v->m_fPosition[0] = c.x;
        v->m_fPosition[2] = c.z;
        SoundStart(0, id);
        EXPECT_EQ(ChannelOf(id).m_iVolume, c.hundredths);
        const std::vector<int16_t> out = Pull(200);
        EXPECT_NEAR(out[0], c.left0, 1);
        EXPECT_NEAR(out[1], c.right0, 1);
        // The same gains all through the sound.
        EXPECT_NEAR(out[2 * 199], -c.left0 * 15840.0 / 16000.0, 1.0);
        // Frame 199 of the ramp is -16000 + 31840 = 15840, so each side should end at its first
        // value with the sign turned and scaled by 15840 / 16000.
        EXPECT_NEAR(out[2 * 199 + 1], -c.right0 * 15840.0 / 16000.0, 1.0);
        SoundStop(id);
        m_clock.AdvanceMs(100);
    }
}

TEST_F(SoundDeviceLayerTest, ThreeDimensionalVoicesPanByDirectionWithTheEnginesDistanceGain)
{
    // At 100 of radius 1000 the engine's gain is 0.81 (-292 hundredths, 0.7145 linear); the device's
    // own distance model must not attenuate at all.
    struct Case {
        const char* what;
        float x, y, z;
        int left0, right0;
    };
    // Each position lies 100 units from the listener, the diagonal one included (70.71 squared
    // twice is 10000), so the volume is the same and only the split differs. The gain is (1 - 100
    // / 1000) squared = 0.81, and 0.7145 * -16000 = -11432. Ahead, behind and above sound alike on
    // both sides.
    const Case cases[] = {
        {"right", 100, 0, 0, 0, -11432},
        {"left", -100, 0, 0, -11432, 0},
        {"ahead", 0, 0, 100, -11432, -11432},
        {"behind", 0, 0, -100, -11432, -11432},
        {"above", 0, 100, 0, -11432, -11432},
        {"ahead right", 70.710678f, 0, 70.710678f, -8, -11432},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t id = SoundPlay("ramp.wav", 0);
        SoundVoice* v = SoundGetVoice(id);
        EXPECT_FLOAT_EQ(v->m_fRadius.load(), 1000.0f);
        v->m_fPosition[0] = c.x;
        v->m_fPosition[1] = c.y;
        v->m_fPosition[2] = c.z;
        SoundStart(0, id);
        // Without SOUND_VOICE_2D the channel gets a 3D buffer, and the panning comes from that
        // buffer's position.
        ASSERT_NE(SoundDeviceLayer::Buffer3DOf(ChannelOf(id)), nullptr);
        EXPECT_EQ(ChannelOf(id).m_iVolume, -292);
        const std::vector<int16_t> out = Pull(1);
        EXPECT_NEAR(out[0], c.left0, 1);
        EXPECT_NEAR(out[1], c.right0, 1);
        SoundStop(id);
        m_clock.AdvanceMs(100);
    }
}

TEST_F(SoundDeviceLayerTest, CachedSoundsFindTheirDataChunkAndCopyOnlyTheBytesPresent)
{
    // 0.01 s at 8000 Hz is 80 samples, or 160 bytes after the 44-byte header. The data chunk's own
    // header starts at byte 36, which is where the 12 bytes of the LIST chunk are put in.
    std::vector<uint8_t> plain = SoundTestData::MakeWave(8000, 0.01);
    // A LIST chunk between the format and the data chunk.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    std::vector<uint8_t> listed(plain.size() + sizeof list);
    std::memcpy(listed.data(), plain.data(), 36);
    std::memcpy(listed.data() + 36, list, sizeof list);
    std::memcpy(listed.data() + 36 + sizeof list, plain.data() + 36, plain.size() - 36);
    // A data size far beyond the end of the file.
    std::vector<uint8_t> truncated = plain;
    // Byte 43 is the top byte of the little-endian data size, so the header now claims 0x100000A0
    // bytes where 160 follow. The buffer size expected below shows that the claim is cut to what
    // the file holds.
    truncated[43] = 0x10;
    m_data.Put("sounds/plain.wav", plain);
    m_data.Put("sounds/listed.wav", listed);
    m_data.Put("sounds/truncated.wav", truncated);
    m_data.Index();

    for (const char* name : {"plain.wav", "listed.wav", "truncated.wav"}) {
        SCOPED_TRACE(name);
        const uint32_t id = SoundPlay(name, SOUND_VOICE_2D);
        SoundStart(0, id);
        ASSERT_GE(SoundGetVoice(id)->m_iChannel.load(), 0);
        EXPECT_EQ(ChannelOf(id).m_uBufferSize, 160u);
        // One frame more than the sound has: frame 80, whose left sample is out[160], must be
        // silence and not bytes from beyond the data.
        const std::vector<int16_t> out = Pull(81);
        for (int i = 0; i < 80; ++i)
            ASSERT_EQ(out[2 * i], (i * 7) % 30000) << i;
        EXPECT_EQ(out[160], 0);
        SoundStop(id);
        m_clock.AdvanceMs(100);
    }
}

TEST_F(SoundDeviceLayerTest, RingLocksWrapInTwoRegionsAndShrinkWhenRefused)
{
    SoundChannel& ch = gSoundChannels[31]; // the one channel no pool owns
    m_layer.SoundChannelCreateStreamBuffer(ch, 8000, 2, SOUND_VOICE_2D);
    ASSERT_NE(SoundDeviceLayer::BufferOf(ch), nullptr);
    EXPECT_EQ(ch.m_uBufferSize, kSoundStreamRingSize);
    EXPECT_EQ(SoundDeviceLayer::Buffer3DOf(ch), nullptr);

    // 1000 frames from 500 bytes before the end: 500 bytes there, 1500 at the start.
    ch.m_iWriteCursor = kSoundStreamRingSize - 500;
    EXPECT_DOUBLE_EQ(m_layer.SoundChannelLock(ch, 1000.0 / 8000), 1000.0 / 8000);
    EXPECT_EQ(ch.m_uLockSize1, 500u);
    EXPECT_EQ(ch.m_uLockSize2, 1500u);
    std::vector<uint8_t> pattern(2000);
    // i counts bytes, so frame k starts at i = 2k and holds 20k. The largest value, 19980, fits in
    // 16 bits, and the low byte goes first.
    for (size_t i = 0; i < pattern.size(); i += 2) {
        const int16_t s = static_cast<int16_t>(i * 10);
        pattern[i] = static_cast<uint8_t>(s);
        pattern[i + 1] = static_cast<uint8_t>(s >> 8);
    }
    m_layer.SoundChannelWrite(ch, pattern.data(), 2001); // more than was locked: nothing
    EXPECT_EQ(ch.m_iWriteCursor, static_cast<int32_t>(kSoundStreamRingSize - 500));
    // The 1200 bytes cross the wrap, 500 at the end of the ring and 700 at its start; the 800 of
    // silence follow them. Together they fill the 2000 locked bytes and leave the cursor at 1500.
    m_layer.SoundChannelWrite(ch, pattern.data(), 1200);
    m_layer.SoundChannelWriteSilence(ch, 0, 800);
    EXPECT_EQ(ch.m_iWriteCursor, 1500);
    m_layer.SoundChannelUnlock(ch);

    // Playing from where the lock began makes the mixer cross the same wrap: 600 frames of
    // pattern, then 400 of silence, ending at byte 1500 like the write cursor.
    m_layer.SoundChannelSetPlayPosition(kSoundStreamRingSize - 500, ch);
    EXPECT_EQ(m_layer.SoundChannelGetPlayCursor(ch), kSoundStreamRingSize - 500);
    // 0 is full level in hundredths of a decibel, so the pattern must come out unchanged.
    m_layer.SoundChannelSetVolume(ch, 0);
    m_layer.SoundChannelPlay(SOUND_VOICE_LOOP, ch);
    const std::vector<int16_t> out = Pull(1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(out[2 * i], i < 600 ? i * 20 : 0) << i;
    EXPECT_EQ(m_layer.SoundChannelGetPlayCursor(ch), 1500u);

    // Six seconds is more than the ring: the next try asks 0.7 as much.
    EXPECT_NEAR(m_layer.SoundChannelLock(ch, 6.0), 4.2, 1e-9);
    m_layer.SoundChannelUnlock(ch);
    // Too little to lock a single frame: every try fails.
    EXPECT_EQ(m_layer.SoundChannelLock(ch, 0.00001), 0.0);

    m_layer.SoundChannelStop(ch);
    EXPECT_EQ(m_layer.SoundChannelGetPlayCursor(ch), 0u);
    EXPECT_EQ(ch.m_iWriteCursor, 0);
    EXPECT_FALSE(ch.m_uFlags & SOUND_CHANNEL_PLAYING);
    m_layer.SoundChannelFree(ch);
    EXPECT_EQ(ch.m_pBuffer, nullptr);
    EXPECT_EQ(ch.m_iVolume, kSoundVolumeUnset);
    // Operations on a channel without a buffer do nothing.
    EXPECT_EQ(m_layer.SoundChannelLock(ch, 0.1), 0.0);
    m_layer.SoundChannelPlay(0, ch);
    EXPECT_FALSE(ch.m_uFlags & SOUND_CHANNEL_PLAYING);
}

// A stream voice at the output's rate: what is pulled is the decoded track, repeat after repeat,
// while the ring wraps every 0.9 s.
class SoundDeviceLayerStreamTest : public SoundDeviceLayerTest {
protected:
    SoundDeviceLayerStreamTest() : SoundDeviceLayerTest(22050) {}
};

TEST_F(SoundDeviceLayerStreamTest, AStreamVoicePlaysItsTrackRoundTheRingWithoutAGap)
{
    const std::vector<uint8_t> chunk = SoundTestData::Fixture("tone_stereo.ogg");
    // The decoder writes after a 44-byte header and returns the size of the samples alone. 44100
    // bytes are 11025 stereo frames, half a second at 22050 Hz.
    std::vector<uint8_t> decoded(44 + 44100, 0);
    ASSERT_EQ(DecodeOggSound(chunk.data(), chunk.size(), decoded.data(), decoded.size()), 44100u);
    // Maps a frame of endless playback to the decoded track: frame 11030 is frame 5 of the second
    // pass, at byte 44 + 20 for the left side.
    auto trackSample = [&](size_t frame, int side) {
        const size_t at = 44 + (frame % 11025) * 4 + 2 * side;
        return static_cast<int16_t>(decoded[at] | (decoded[at + 1] << 8));
    };

    // The stream's format comes from these globals, so they are set before the voice is made.
    gStreamSampleRate = 22050;
    gStreamBitsPerSample = 16;
    const uint32_t id = SoundPlay("TRACK", SOUND_VOICE_STREAM | SOUND_VOICE_2D | SOUND_VOICE_STEREO_STREAM);
    ASSERT_NE(id, 0u);
    SoundQueueStartCommand(id);
    SoundQueueStreamChunk(id, chunk.data(), chunk.size());
    SoundQueueRepeat(id);
    SoundStart(SOUND_VOICE_LOOP, id);
    ASSERT_GE(SoundGetVoice(id)->m_iChannel.load(), 0);

    int maxDiff = 0;
    size_t frame = 0;
    bool wrapped = false;
    // Each step pulls 2205 frames, 0.1 s, and advances the clock by the same time before
    // SoundUpdate refills the ring. The 40 steps make 4 s, or eight passes of the track, so both
    // repeats and ring wraps fall within them.
    for (int step = 0; step < 40; ++step) {
        const std::vector<int16_t> out = Pull(2205);
        for (size_t i = 0; i < 2205; ++i, ++frame) {
            for (int side = 0; side < 2; ++side)
                maxDiff = std::max(maxDiff, std::abs(out[2 * i + side] - trackSample(frame, side)));
        }
        // The write cursor grows until it passes the end of the ring, so a value lower than before
        // the update means it wrapped.
        const int32_t before = ChannelOf(id).m_iWriteCursor;
        m_clock.AdvanceMs(100);
        SoundUpdate();
        wrapped = wrapped || ChannelOf(id).m_iWriteCursor < before;
    }
    EXPECT_TRUE(wrapped);
    // Repeats restart the decoder with a seek, which matches the first decode to a sample or two.
    EXPECT_LE(maxDiff, 2);
}

TEST(SoundDeviceLayerNoOutputTest, WithoutAnOutputTheDeviceIsNotCreatedAndTheGameGoesOnSilent)
{
    // The driver name is global too, so it is replaced at the end of the test and does not stay on
    // a driver that cannot be opened.
    plat::SetSoundDriverName("no-such-driver");
    SoundDeviceLayer layer;
    SoundSetDevice(&layer);
    SoundReinit(nullptr);
    EXPECT_FALSE(gSoundFlags.load() & SOUND_ENGINE_DEVICE);
    EXPECT_FALSE(layer.IsReady());
    EXPECT_FALSE(layer.HasListener());
    SoundShutdown();
    SoundSetDevice(nullptr);
    plat::SetSoundDriverName("");
    PurgeList::SweepAllLocked();
}

// The frames of SDL's disk output file that are not silence, as left and right samples.
std::vector<int16_t> SoundingSamples(const char* path)
{
    std::vector<int16_t> samples;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return samples;
    int16_t frame[2];
    // Reading whole frames drops an unfinished one at the end, which matters while the file is
    // still being written. A file that does not exist yet gives an empty list.
    while (std::fread(frame, sizeof frame, 1, f) == 1) {
        if (frame[0] != 0 || frame[1] != 0) {
            samples.push_back(frame[0]);
            samples.push_back(frame[1]);
        }
    }
    std::fclose(f);
    return samples;
}

// With SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE naming the output file (scripts/test-disk-audio
// runs it so), a known sound goes through the real output and the file holds every one of its
// samples on both channels, unchanged; elsewhere the test is skipped.
TEST(SoundDeviceLayerOutputTest, PlaysAKnownSoundThroughTheRealOutput)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (!driver || std::strcmp(driver, "disk") != 0 || !file)
        GTEST_SKIP() << "needs SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE";
    // Samples left by an earlier run would otherwise be counted as this one's.
    std::remove(file);
    SoundTestData data;
    // 44100 Hz mono, 0.5 s: sample i = (i * 7) mod 30000.
    data.Put("sounds/known.wav", SoundTestData::MakeWave(44100, 0.5));
    data.Index();
    StartGameClock();
    SoundDeviceLayer layer;
    SoundSetDevice(&layer);
    SoundReinit(nullptr);
    ASSERT_TRUE(layer.IsReady());
    ASSERT_EQ(layer.Device()->OutputRate(), 44100u) << "the sound would be resampled";
    // Channels are given out no sooner than 0.05 s after the clock's start.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const uint32_t id = SoundPlay("known.wav", SOUND_VOICE_2D);
    SoundStart(0, id);
    ASSERT_GE(SoundGetVoice(id)->m_iChannel.load(), 0);

    // Every sample but the first (0, which is silence) in order; the file fills at the output's pace.
    std::vector<int16_t> expected;
    // A multiple of 7 below 154350 is a multiple of 30000 only at i = 0, so no later sample is
    // silence that SoundingSamples would leave out. The values wrap early: sample 4285 is 29995
    // and sample 4286 is 2.
    for (int i = 1; i < 22050; ++i) {
        const auto sample = static_cast<int16_t>((i * 7) % 30000);
        expected.push_back(sample);
        expected.push_back(sample);
    }
    std::vector<int16_t> sounding;
    // The wait runs on real time, as there is no test clock here; the deadline ends it if the
    // output stalls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((sounding = SoundingSamples(file)).size() < expected.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SoundShutdown();
    SoundSetDevice(nullptr);
    PurgeList::SweepAllLocked();

    // Read again after the shutdown, so that samples written since the last look count as well.
    // The sizes must match before the loop below indexes both lists.
    sounding = SoundingSamples(file);
    ASSERT_EQ(sounding.size(), expected.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatches += sounding[i] != expected[i];
    EXPECT_EQ(mismatches, 0u) << "of " << expected.size() << " samples";
}

} // namespace
