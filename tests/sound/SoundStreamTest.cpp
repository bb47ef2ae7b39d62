#include "sound/SoundStream.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RecordingSoundDevice.h"
#include "SoundTestData.h"
#include "core/GameClock.h"
#include "platform/Clock.h"
#include "sound/SoundEngine.h"

namespace {

class SoundStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartGameClock();
        m_clock.AdvanceMs(10000);
        m_data.Index();
        SoundSetDevice(&m_device);
        SoundReinit(nullptr);
        m_chunk = SoundTestData::Fixture("tone_stereo.ogg");
        // The whole track decoded in one go: what the ring must receive.
        m_full.assign(44 + 22050 * 4, 0);
        m_fullBytes = DecodeOggSound(m_chunk.data(), m_chunk.size(), m_full.data(), m_full.size());
        m_full.erase(m_full.begin(), m_full.begin() + 44);
        m_full.resize(m_fullBytes);
    }

    void TearDown() override
    {
        SoundShutdown();
        SoundSetDevice(nullptr);
        PurgeList::SweepAllLocked();
    }

    // A music-like voice: stereo 22050 Hz stream on the real-time clock.
    uint32_t PlayStream(bool repeatBlock)
    {
        gStreamSampleRate = 22050;
        gStreamBitsPerSample = 16;
        const uint32_t id = SoundPlay("MUSIC TRACK", 0x400A4 | SOUND_VOICE_STEREO_STREAM);
        EXPECT_NE(id, 0u);
        SoundVoice* v = SoundGetVoice(id);
        v->m_iPriority = 20;
        v->m_uGroup = 3;
        if (repeatBlock)
            SoundQueueStartCommand(id);
        SoundQueueStreamChunk(id, m_chunk.data(), m_chunk.size());
        if (repeatBlock)
            SoundQueueRepeat(id);
        return id;
    }

    SoundChannel& ChannelOf(uint32_t id) { return gSoundChannels[SoundGetVoice(id)->m_iChannel.load()]; }

    plat::TestClock m_clock;
    SoundTestData m_data;
    RecordingSoundDevice m_device;
    std::vector<uint8_t> m_chunk;
    std::vector<uint8_t> m_full;
    size_t m_fullBytes = 0;
};

TEST_F(SoundStreamTest, StartingFillsFourTenthsOfTheRingWithTheDecodedTrack)
{
    ASSERT_EQ(m_fullBytes, 44100u);
    const uint32_t id = PlayStream(true);
    EXPECT_EQ(SoundGetVoice(id)->m_sName, "STREAM: MUSIC TRACK");
    EXPECT_EQ(SoundGetVoice(id)->m_uBytesPerFrame, 4u);
    SoundStart(SOUND_VOICE_LOOP, id);
    ASSERT_GE(SoundGetVoice(id)->m_iChannel.load(), 0);
    SoundChannel& ch = ChannelOf(id);
    EXPECT_EQ(m_device.Calls("CreateStreamBuffer").size(), 1u);
    // The restart fills 0.4 of the 80000-byte ring (8000 frames, one frame less written); the
    // updates of the other pools, with the buffer now playing, top it up to half a ring ahead.
    const auto locks = m_device.Calls("Lock");
    ASSERT_GE(locks.size(), 2u);
    EXPECT_EQ(locks[0].value, 32000);
    EXPECT_EQ(locks[1].value, 8004);
    ASSERT_EQ(m_device.written.size(), 39996u);
    EXPECT_TRUE(std::equal(m_device.written.begin(), m_device.written.end(), m_full.begin()));
    EXPECT_EQ(ch.m_iWriteCursor, 39996);
    EXPECT_TRUE(ch.m_uFlags & SOUND_CHANNEL_PLAYING);
    EXPECT_NEAR(SoundGetVoice(id)->m_dStreamPosition.load(), 9999.0 / 22050, 1e-9);

    // Half a ring ahead of the play cursor at most: with the cursor 10000 bytes on, 10000 more.
    m_device.written.clear();
    RecordingSoundDevice::BufferOf(ch)->position = 10000;
    m_clock.AdvanceMs(100);
    SoundUpdate();
    // That crosses the end of the 44100-byte track into its next repeat.
    ASSERT_EQ(m_device.written.size(), 10000u);
    EXPECT_TRUE(std::equal(m_device.written.begin(), m_device.written.begin() + 4104, m_full.begin() + 39996));
    EXPECT_TRUE(std::equal(m_device.written.begin() + 4104, m_device.written.end(), m_full.begin()));
}

TEST_F(SoundStreamTest, TheLoopSeamWritesTheEndAndTheNextRepeatWithoutAGap)
{
    const uint32_t id = PlayStream(true);
    SoundStart(SOUND_VOICE_LOOP, id);
    SoundChannel& ch = ChannelOf(id);
    // The buffer stopped (as after a lost channel): the ring is rewritten from the elapsed time.
    m_device.Stop(ch);
    m_device.written.clear();
    // 0.3 s lies more than 0.1 s behind the decoder, which is repositioned there.
    m_clock.AdvanceMs(300);
    SoundUpdate();
    // From 0.3 s: frame 6615 to the end of the chunk, then the next repeat from its start.
    const size_t tail = 44100 - 6615 * 4;
    ASSERT_GE(m_device.written.size(), 31996u);
    // Decoding after a seek matches the one-pass decode closely (exact in practice).
    int maxDiff = 0;
    for (size_t i = 0; i + 1 < 31996; i += 2) {
        const size_t src = i < tail ? 6615 * 4 + i : i - tail;
        const int a = static_cast<int16_t>(m_device.written[i] | (m_device.written[i + 1] << 8));
        const int b = static_cast<int16_t>(m_full[src] | (m_full[src + 1] << 8));
        maxDiff = std::max(maxDiff, std::abs(a - b));
    }
    EXPECT_LE(maxDiff, 2);
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
}

TEST_F(SoundStreamTest, ASingleChunkRewindsItselfOnceTheRingHasPlayedOut)
{
    const uint32_t id = PlayStream(false);
    SoundStart(SOUND_VOICE_LOOP, id);
    // Ring time is 80000 / 88200 s; the voice ends once it is more than that plus 0.1 s past the end.
    // The check is made at the write position, up to half a ring ahead of the play position.
    m_device.Stop(ChannelOf(id));
    m_clock.AdvanceMs(1000);
    SoundUpdate();
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    m_device.Stop(ChannelOf(id));
    m_clock.AdvanceMs(200);
    SoundUpdate();
    EXPECT_FALSE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
}

TEST_F(SoundStreamTest, AStreamStartedWithoutLoopingOrWithoutCommandsEndsAtOnce)
{
    m_clock.AdvanceMs(100);
    const uint32_t once = PlayStream(true);
    SoundStart(0, once);
    EXPECT_FALSE(SoundGetVoice(once)->m_uFlags.load() & SOUND_VOICE_STARTED);

    gStreamSampleRate = 22050;
    const uint32_t empty = SoundPlay("EMPTY", SOUND_VOICE_STREAM | SOUND_VOICE_2D);
    m_clock.AdvanceMs(100);
    SoundStart(SOUND_VOICE_LOOP, empty);
    EXPECT_FALSE(SoundGetVoice(empty)->m_uFlags.load() & SOUND_VOICE_STARTED);
}

TEST_F(SoundStreamTest, UnreadableChunksPlaySilenceAndBrokenHeadersAreNotQueued)
{
    gStreamSampleRate = 22050;
    const uint32_t id = SoundPlay("BROKEN", SOUND_VOICE_STREAM | SOUND_VOICE_2D | SOUND_VOICE_STEREO_STREAM);
    std::vector<uint8_t> garbage(m_chunk.begin(), m_chunk.begin() + 44);
    garbage.resize(300, 0x5A);
    SoundQueueStreamChunk(id, garbage.data(), 20); // too short for its header: not queued
    SoundQueueStreamChunk(id, garbage.data(), garbage.size());
    SoundStart(SOUND_VOICE_LOOP, id);
    ASSERT_EQ(m_device.written.size(), 39996u);
    for (uint8_t b : m_device.written)
        ASSERT_EQ(b, 0);
    // Queuing on an id that names no voice does nothing.
    SoundQueueStartCommand(999999);
    SoundQueueStreamChunk(999999, m_chunk.data(), m_chunk.size());
}

TEST_F(SoundStreamTest, AChunkTheDecoderFindsDamagedGoesSilentThroughRefillsAndSeeks)
{
    m_chunk = SoundTestData::DamagedSine440();
    const uint32_t id = PlayStream(true);
    SoundStart(SOUND_VOICE_LOOP, id);
    // Refills from where the decoder is, then (the buffer stopped, 0.3 s on) from a seek.
    for (int step = 0; step < 3; ++step) {
        m_clock.AdvanceMs(100);
        SoundUpdate();
    }
    m_device.Stop(ChannelOf(id));
    m_clock.AdvanceMs(300);
    SoundUpdate();
    ASSERT_FALSE(m_device.written.empty());
    for (uint8_t b : m_device.written)
        ASSERT_EQ(b, 0);
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
}

TEST_F(SoundStreamTest, AStreamFormatWithoutARateOrBytesPerFrameIsRefused)
{
    struct Case {
        int32_t rate;
        int32_t bits;
        bool created;
    };
    const Case cases[] = {{22050, 16, true}, {0, 16, false}, {-44100, 16, false}, {22050, 0, false}, {22050, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bits << " bits");
        gStreamSampleRate = c.rate;
        gStreamBitsPerSample = c.bits;
        EXPECT_EQ(SoundPlay("FORMAT", SOUND_VOICE_STREAM | SOUND_VOICE_2D) != 0, c.created);
    }
    gStreamSampleRate = 44100;
    gStreamBitsPerSample = 16;
}

} // namespace
