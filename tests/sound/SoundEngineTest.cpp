/*
 * Drives the sound engine through its public functions and checks the result in the engine's
 * global state and in the calls that a recording device has noted. The first tests check the plain
 * formulas for gain, volume and pan; the others share a fixture that starts the engine afresh on
 * test files and a hand-driven clock. A typical test creates a voice with SoundPlay, sets its
 * fields, calls SoundStart, lets time pass with Tick and then looks at the voice's channel. Pools,
 * id counters and flags are process-wide, so the order of set-up and tear-down matters.
 */
#include "sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <set>
#include <thread>

#include "RecordingSoundDevice.h"
#include "SoundTestData.h"
#include "core/GameClock.h"
#include "platform/Clock.h"
#include "sound/SoundCache.h"

namespace {

// Gain and pan rules, from their formulas.
TEST(SoundGainRules, DistanceGainInterpolatesTheSquaredFalloffTable)
{
    struct Case {
        float distance, radius, gain;
    };
    // The gains follow (1 - distance / radius) squared at each tenth of the radius, with straight
    // lines between. At 25 of 100 that is halfway between 0.64 and 0.49, so 0.565 and not the
    // exact square 0.5625. Only the ratio counts: 250 of 1000 gives the same. A radius of 0 gives
    // gain 0.
    const Case cases[] = {
        {0, 100, 1.0f},      {5, 100, 0.905f},  {10, 100, 0.81f}, {25, 100, 0.565f}, {50, 100, 0.25f},
        {90, 100, 0.01f},    {95, 100, 0.005f}, {99.9f, 100, 0.0001f}, {100, 100, 0.0f}, {150, 100, 0.0f},
        {250, 1000, 0.565f}, {10, 0, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SoundDistanceGain(c.distance, c.radius), c.gain, 1e-5f) << c.distance << " of " << c.radius;
}

TEST(SoundGainRules, VolumeIsThirtyTwoHundredthsOfADecibelPerDecadeTruncatedWithAFloor)
{
    // Above the floor the volume is 3200 * log10(gain) with the fraction cut off: 0.5 gives -963.3
    // and so -963. Gains above 1 are held at 0. Everything from 0.01 down ends at -6400, including
    // zero and negative gains, which have no logarithm.
    struct Case {
        float gain;
        int32_t volume;
    };
    // 0.1f lies a hair above 0.1, so truncation gives -3199, not -3200.
    const Case cases[] = {
        {1.0f, 0},        {1.5f, 0},        {0.5f, -963},      {0.25f, -1926},    {0.1f, -3199},
        {0.565f, -793},   {0.01f, -6400},   {0.005f, -6400},   {0.0f, -6400},     {-1.0f, -6400},
        {0.0001f, -6400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundGainToVolume(c.gain), c.volume) << c.gain;
}

TEST(SoundGainRules, PanFollowsTheSideComponentOfTheDirection)
{
    struct Case {
        float x, y, z;
        int32_t pan;
    };
    // The pan is 9000 * x / length, cut to a whole number: (100, 0, 100) gives 6363.96 and so
    // 6363. Height adds to the length without panning by itself, so (1, 100, 0) gives 89. The
    // second offset is only about 0.001 long and counts as no direction, where the bare formula
    // would give roughly 4370.
    const Case cases[] = {
        {0, 0, 0, 0},          {0.0005f, 0, 0.0009f, 0}, {100, 0, 0, 9000},    {-100, 0, 0, -9000},
        {0, 0, 100, 0},        {0, 0, -100, 0},          {100, 0, 100, 6363},  {3, 0, 4, 5400},
        {-3, 0, -4, -5400},    {0, 50, 0, 0},            {1, 100, 0, 89},      {300, 0, 0.0f, 9000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundPanFromOffset(c.x, c.y, c.z), c.pan) << c.x << "," << c.y << "," << c.z;
}

// Fixture that gives each test a newly started engine, a recording device, a few wave files and a
// clock advanced by hand.
class SoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartGameClock();
        m_clock.AdvanceMs(10000);
        // The expected byte positions further down rest on these lengths: at 8000 frames per
        // second and 2 bytes per frame, the 2 s sound has 32000 bytes and the 0.5 s sound 8000.
        m_data.Put("sounds/long.wav", SoundTestData::MakeWave(8000, 2.0));
        m_data.Put("sounds/short.wav", SoundTestData::MakeWave(8000, 0.5));
        m_data.Put("sounds/lr.wav", SoundTestData::Fixture("lr_stereo16.wav"));
        m_data.Put("sounds/empty.wav", SoundTestData::MakeWave(8000, 0.0));
        std::vector<uint8_t> broken = SoundTestData::MakeWave(8000, 0.5);
        // Byte 22 is the low byte of the channel count in a wave header, so this file claims five
        // channels and must be refused.
        broken[22] = 5;
        m_data.Put("sounds/broken.wav", broken);
        m_data.Index();
        // Id counters live for the process; other suites' voices must not shift ours.
        gSoundNextVoiceId = kSoundFirstVoiceId;
        gSoundNextSmallId = 1;
        // The device is set before SoundReinit, so that the engine comes up on the recording
        // device and not on whatever was set before.
        SoundSetDevice(&m_device);
        SoundReinit(nullptr);
        // Drops the calls made during start-up, so a test finds only those it caused itself.
        m_device.calls.clear();
    }

    void TearDown() override
    {
        // The engine shuts down while the device is still set, and the pointer is taken back
        // before m_device is destroyed with the fixture. The globals below outlive the test, so a
        // mute mask or pending reset left behind would change the next one.
        SoundShutdown();
        SoundSetDevice(nullptr);
        PurgeList::SweepAllLocked();
        gSoundGroupMuteMask = 0;
        gSoundEnabled = true;
        gSoundDeviceResetPending = false;
    }

    // Lets the assignment throttle pass and runs one update.
    void Tick(uint32_t ms = 100)
    {
        m_clock.AdvanceMs(ms);
        SoundUpdate();
    }

    uint32_t Play2D(const char* name = "long.wav", int priority = 0)
    {
        // The check is EXPECT and not ASSERT because fatal assertions need a function that returns
        // void. That is also why the voice is tested before its priority is written: a failed
        // SoundPlay must not end in a null access.
        const uint32_t id = SoundPlay(name, SOUND_VOICE_2D);
        EXPECT_NE(id, 0u) << name;
        if (SoundVoice* v = SoundGetVoice(id))
            v->m_iPriority = priority;
        return id;
    }

    int ChannelOf(uint32_t id)
    {
        // Returns -1 for a voice without a channel but -2 for an id without a voice, so a test
        // that expects -1 also proves that the voice still exists.
        SoundVoice* v = SoundGetVoice(id);
        return v ? v->m_iChannel.load() : -2;
    }

    plat::TestClock m_clock;
    SoundTestData m_data;
    RecordingSoundDevice m_device;
};

TEST_F(SoundEngineTest, InitCreatesTheSevenPoolsFromThirtyOneChannels)
{
    EXPECT_EQ(gSoundChannelCount, 32);
    ASSERT_EQ(gChannelPoolCount, 7);
    struct Case {
        uint8_t group;
        int count;
        bool rangeLimited;
    };
    // The counts add up to 31 of the 32 channels. Group 3 appears twice, with a range-limited pool
    // ahead of an unlimited one.
    const Case cases[] = {{0, 12, false}, {1, 3, false}, {2, 4, false}, {3, 3, true},
                          {3, 3, false},  {4, 3, false}, {5, 3, false}};
    // Runs on across the pools, since channels are handed out in order without gaps: pool 0 owns
    // 0..11, pool 1 owns 12..14, and the last pool ends at 30.
    int next = 0;
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(gChannelPools[p].m_uPoolGroup, cases[p].group) << p;
        EXPECT_EQ(gChannelPools[p].m_uChannelCount, cases[p].count) << p;
        EXPECT_EQ(gChannelPools[p].m_bRangeLimited != 0, cases[p].rangeLimited) << p;
        for (int i = 0; i < cases[p].count; ++i, ++next)
            EXPECT_EQ(gChannelPools[p].m_uChannels[i], next) << p;
    }
    EXPECT_EQ(gSoundChannels[31].m_uOwningPool, 0) << "one channel stays spare";
    EXPECT_EQ(gSoundGroupPools[3].m_iCount, 2);
    EXPECT_FLOAT_EQ(gSoundGroupVolume[1].load(), 0.5f);
    EXPECT_FLOAT_EQ(gSoundGroupVolume[0].load(), 1.0f);
    EXPECT_EQ(gSoundFlags.load() & SOUND_ENGINE_DEVICE, SOUND_ENGINE_DEVICE);
    EXPECT_EQ(m_device.listenerApplied, 1);
    // A pool asking for more channels than are free is not created.
    EXPECT_EQ(SoundCreatePool(6, 1e10, 2), -1);
    // One channel was left, so this succeeds only if the refused request before it took nothing.
    // The result is the index of the new pool, the eighth.
    EXPECT_EQ(SoundCreatePool(6, 1e10, 1), 7);
}

TEST_F(SoundEngineTest, NearAndFarPoolsOfAGroupSplitAtTheirRange)
{
    const uint32_t id = SoundPlay("long.wav", 0);
    SoundVoice* v = SoundGetVoice(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SoundFindPoolForVoice(v), 0);
    // Group 3 has a limited pool at index 3 and an unlimited one at index 4. The pool is looked up
    // from the voice's present position, so moving the voice is enough to change the answer.
    v->SoundPoolGroup = 3;
    v->m_fPosition[0] = 1500.0f;
    EXPECT_EQ(SoundFindPoolForVoice(v), 3) << "the range is inclusive";
    v->m_fPosition[0] = 1501.0f;
    EXPECT_EQ(SoundFindPoolForVoice(v), 4);
    v->SoundPoolGroup = 100;
    EXPECT_EQ(SoundFindPoolForVoice(v), 0) << "a group without pools";
    EXPECT_EQ(SoundFindPoolForVoice(nullptr), 0);
    v->SoundPoolGroup = 0;
}

TEST_F(SoundEngineTest, PlayCreatesVoicesOnlyForSoundsThatLoad)
{
    EXPECT_EQ(SoundPlay(nullptr, 0), 0u);
    EXPECT_EQ(SoundPlay("missing.wav", 0), 0u);
    EXPECT_EQ(SoundPlay("broken.wav", 0), 0u) << "five channels";

    const uint32_t a = SoundPlay("long.wav", 0);
    // The second sound is flat and passes an extra flag bit, to show which bits SoundPlay keeps
    // and that a 2D voice starts with radius 0 instead of 1000.
    const uint32_t b = SoundPlay("lr.wav", SOUND_VOICE_2D | 0x20);
    EXPECT_GE(a, kSoundFirstVoiceId);
    EXPECT_EQ(b, a + 1);
    SoundVoice* va = SoundGetVoice(a);
    SoundVoice* vb = SoundGetVoice(b);
    ASSERT_TRUE(va && vb);
    EXPECT_EQ(va->m_sName, "sounds\\long.wav");
    EXPECT_FLOAT_EQ(va->m_fRadius.load(), 1000.0f);
    EXPECT_FLOAT_EQ(vb->m_fRadius.load(), 0.0f);
    EXPECT_EQ(va->m_uFlags.load(), 0u);
    EXPECT_EQ(vb->m_uFlags.load(), SOUND_VOICE_2D) << "0x20 is not taken";
    EXPECT_DOUBLE_EQ(va->m_dDuration, 2.0);
    EXPECT_EQ(va->m_uSampleRate, 8000u);
    EXPECT_EQ(vb->m_uBytesPerFrame, 4u);
    // The duration is the data size divided by the bytes per second: 80 / 44100, which is the same
    // as 20 frames at 11025 per second.
    EXPECT_DOUBLE_EQ(vb->m_dDuration, 80.0 / 44100.0);
    EXPECT_FLOAT_EQ(va->m_fVolume.load(), 1.0f);
    EXPECT_EQ(SoundGetChannelCount("lr.wav"), 2);
    EXPECT_EQ(SoundGetChannelCount("long.wav"), 1);
    EXPECT_EQ(SoundGetChannelCount("missing.wav"), 0);

    SoundStop(a);
    EXPECT_EQ(SoundGetVoice(a), nullptr);
    // Compares the pointer, not just the id: stopping one voice must leave the other where it is.
    EXPECT_EQ(SoundGetVoice(b), vb);
    // Calls with an id that names no voice do nothing.
    SoundStart(0, a);
    SoundStop(a);
    EXPECT_EQ(SoundRewind(a), nullptr);
    SoundStart(0, 0);
}

TEST_F(SoundEngineTest, SmallIdsAreTheFirstFreeOnesAfterTheRunningStart)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(SoundPlay("long.wav", SOUND_VOICE_SMALL_ID));
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
    // Frees an id behind the running start. It is not handed out again until the search has passed
    // 127 and come round.
    SoundStop(2);
    EXPECT_EQ(SoundPlay("long.wav", SOUND_VOICE_SMALL_ID), 4u) << "the search goes on from the last id";
    // Fills the range up to 127 so that 2 is the only gap. ASSERT ends the test at the first wrong
    // id, since each later one would be wrong too.
    for (uint32_t id = 5; id <= kSoundMaxSmallId; ++id)
        ASSERT_EQ(SoundPlay("long.wav", SOUND_VOICE_SMALL_ID), id);
    EXPECT_EQ(SoundPlay("long.wav", SOUND_VOICE_SMALL_ID), 2u) << "wraps to the freed id";
    EXPECT_EQ(SoundPlay("long.wav", SOUND_VOICE_SMALL_ID), 0u) << "all of 1..127 in use";
    // Ordinary ids start at kSoundFirstVoiceId and have their own counter, so a full small range
    // does not block them.
    EXPECT_GE(SoundPlay("long.wav", 0), kSoundFirstVoiceId);
    gSoundNextSmallId = 1;
}

TEST_F(SoundEngineTest, ThirteenVoicesInPoolZeroLeaveTheLowestRankedSilent)
{
    std::vector<uint32_t> ids;
    // Priorities run from 10 to 22 for a pool of twelve channels, so exactly one voice, the one
    // with 10, has to go without.
    for (int i = 0; i < 13; ++i)
        ids.push_back(Play2D("long.wav", 10 + i));
    for (uint32_t id : ids)
        SoundStart(0, id);
    Tick();
    EXPECT_EQ(ChannelOf(ids[0]), -1) << "lowest priority";
    std::set<int> used;
    for (int i = 1; i < 13; ++i) {
        const int c = ChannelOf(ids[i]);
        EXPECT_GE(c, 0) << i;
        EXPECT_LT(c, 12) << "pool 0 owns channels 0..11";
        used.insert(c);
    }
    // Twelve different values between 0 and 11 mean that each channel of the pool is used exactly
    // once.
    EXPECT_EQ(used.size(), 12u);

    // The silent voice outranks the others now: it takes the channel of the new lowest (priority 11).
    const int lowestChannel = ChannelOf(ids[1]);
    // The channels are noted before the priority changes, because the second update must move only
    // the two voices that swap places. A voice moved without need would have to be loaded and
    // started again on its new channel.
    std::vector<int> before;
    for (uint32_t id : ids)
        before.push_back(ChannelOf(id));
    SoundGetVoice(ids[0])->m_iPriority = 100;
    Tick();
    EXPECT_EQ(ChannelOf(ids[0]), lowestChannel);
    EXPECT_EQ(ChannelOf(ids[1]), -1);
    for (int i = 2; i < 13; ++i)
        EXPECT_EQ(ChannelOf(ids[i]), before[i]) << "voices that keep playing keep their channels";
    // The link is kept on both sides: the voice names its channel and the channel names its voice.
    EXPECT_EQ(gSoundChannels[lowestChannel].m_uVoiceId, ids[0]);
}

TEST_F(SoundEngineTest, AtEqualPriorityTwoDimensionalThenNearerVoicesWin)
{
    std::vector<uint32_t> ids;
    // Twelve 3D voices at distances 10..120 (inside their radius) and one 2D voice.
    for (int i = 0; i < 12; ++i) {
        const uint32_t id = SoundPlay("long.wav", 0);
        // The first voice stands at 120 and the last at 10. As the farthest one is also started
        // first, an engine that ranked by starting order would fail here.
        SoundGetVoice(id)->m_fPosition[2] = static_cast<float>(120 - 10 * i);
        ids.push_back(id);
    }
    const uint32_t flat = Play2D();
    for (uint32_t id : ids)
        SoundStart(0, id);
    // The flat voice is started last, when the twelve 3D voices could already fill the pool, and
    // must still win a channel.
    SoundStart(0, flat);
    Tick();
    EXPECT_GE(ChannelOf(flat), 0);
    EXPECT_EQ(ChannelOf(ids[0]), -1) << "the farthest 3D voice";
    for (int i = 1; i < 12; ++i)
        EXPECT_GE(ChannelOf(ids[i]), 0) << i;
}

TEST_F(SoundEngineTest, AVoiceResumesAtItsElapsedPositionWhenAChannelFrees)
{
    std::vector<uint32_t> blockers;
    for (int i = 0; i < 12; ++i) {
        // Twelve voices of higher priority fill pool 0, so the later voice with priority 1 has to
        // wait. Its clock runs on while it waits.
        blockers.push_back(Play2D("long.wav", 50));
        SoundGetVoice(blockers.back())->m_uFlags |= SOUND_VOICE_LOOP;
        SoundStart(SOUND_VOICE_LOOP, blockers.back());
    }
    Tick();
    const uint32_t late = Play2D("long.wav", 1);
    SoundStart(0, late);
    Tick();
    EXPECT_EQ(ChannelOf(late), -1);
    m_clock.AdvanceMs(650);
    SoundStop(blockers[5]);
    // Cleared after the stop and before the update, so that only the calls of the resumed voice
    // are counted.
    m_device.calls.clear();
    Tick(); // 0.75 s + the tick's 0.1 s after its start
    const int c = ChannelOf(late);
    ASSERT_GE(c, 0);
    // Elapsed 0.85 s at 8000 frames/s, 2 bytes per frame.
    const auto positions = m_device.Calls("SetPlayPosition", c);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].value, 6800 * 2);
    EXPECT_EQ(m_device.Calls("Play", c).size(), 1u);
}

TEST_F(SoundEngineTest, AVoiceThatGetsItsChannelAtOnceStartsAtZeroWithItsClockReset)
{
    Tick();
    const uint32_t id = Play2D("long.wav");
    // Puts 30 ms between creating and starting the voice. If the clock were not reset at the
    // start, playback would begin 240 frames in, at byte 480, and not at 0.
    m_clock.AdvanceMs(30);
    SoundStart(0, id);
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0) << "SoundStart updates at once";
    const auto positions = m_device.Calls("SetPlayPosition", c);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].value, 0);
    EXPECT_DOUBLE_EQ(SoundGetVoice(id)->m_dStartTime.load(), SoundGetTime(0));
    EXPECT_TRUE(SoundGetVoice(id)->m_bHasPlayed.load());
    EXPECT_EQ(m_device.Calls("LoadCached", c).size(), 1u);
    // The whole 2 s sound is loaded: 16000 frames of 2 bytes.
    EXPECT_EQ(m_device.Calls("LoadCached", c)[0].value, 32000);

    // Starting it again while it plays only adds flags.
    const double start = SoundGetVoice(id)->m_dStartTime.load();
    m_clock.AdvanceMs(300);
    SoundStart(SOUND_VOICE_LOOP, id);
    EXPECT_DOUBLE_EQ(SoundGetVoice(id)->m_dStartTime.load(), start);
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_LOOP);
    // Still one Play call: the added loop flag neither restarts the buffer nor moves the voice
    // back.
    EXPECT_EQ(m_device.Calls("Play", c).size(), 1u);
}

TEST_F(SoundEngineTest, ALoopingVoiceResumedPastItsLengthStartsAtTheClampedEnd)
{
    std::vector<uint32_t> blockers;
    for (int i = 0; i < 12; ++i) {
        blockers.push_back(Play2D("long.wav", 50));
        // The blockers have to loop here. About 2.2 s pass in this test, longer than their 2 s,
        // and they would otherwise run out and free their channels too early.
        SoundStart(SOUND_VOICE_LOOP, blockers.back());
    }
    const uint32_t id = Play2D("short.wav", 1);
    SoundStart(SOUND_VOICE_LOOP, id);
    Tick();
    ASSERT_EQ(ChannelOf(id), -1);
    // With the two ticks about 2.2 s have gone by, which is byte 35200 of a buffer of 8000. The
    // position is not wrapped round by the length of the loop, but held at the end.
    m_clock.AdvanceMs(2000);
    SoundStop(blockers[0]);
    m_device.calls.clear();
    Tick();
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    const auto positions = m_device.Calls("SetPlayPosition", c);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].value, 8000 - 1) << "clamped to the last byte of a 0.5 s buffer";
    ASSERT_EQ(m_device.Calls("Play", c).size(), 1u);
    EXPECT_EQ(m_device.Calls("Play", c)[0].value, 1) << "looping";
}

TEST_F(SoundEngineTest, ANonLoopingVoiceIsRewoundWhenItsTimeIsUp)
{
    Tick();
    const uint32_t id = Play2D("short.wav");
    SoundStart(0, id);
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    // After 0.4 s the 0.5 s sound is still running; the next tick brings it to 0.6 s and the
    // update rewinds it. The voice itself stays, so the same id can be started again.
    Tick(400);
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    Tick(200);
    EXPECT_FALSE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    EXPECT_EQ(m_device.Calls("Stop", c).size(), 1u);
    EXPECT_FALSE(gSoundChannels[c].m_uFlags & SOUND_CHANNEL_PLAYING);
    // Started again it plays from the start.
    m_device.calls.clear();
    m_clock.AdvanceMs(100);
    SoundStart(0, id);
    // Asks without a channel number, because the voice need not get the same channel as before.
    ASSERT_EQ(m_device.Calls("SetPlayPosition").size(), 1u);
    EXPECT_EQ(m_device.Calls("SetPlayPosition")[0].value, 0);
}

TEST_F(SoundEngineTest, VolumeZeroNeverGetsAChannelButATinyVolumeIsHeardAtTheFloor)
{
    Tick();
    const uint32_t mute = Play2D();
    // Zero volume keeps the voice out of the assignment altogether. A gain of 0.0001 also ends at
    // the -6400 floor, but it is above zero and so gets a channel.
    SoundGetVoice(mute)->m_fVolume = 0.0f;
    SoundStart(0, mute);
    Tick();
    EXPECT_EQ(ChannelOf(mute), -1);

    const uint32_t faint = Play2D();
    SoundGetVoice(faint)->m_fVolume = 0.0001f;
    m_clock.AdvanceMs(100);
    SoundStart(0, faint);
    const int c = ChannelOf(faint);
    ASSERT_GE(c, 0);
    EXPECT_EQ(gSoundChannels[c].m_iVolume, -6400);
}

TEST_F(SoundEngineTest, ChannelVolumeCombinesGroupVolumeVoiceVolumeAndDistance)
{
    struct Case {
        const char* what;
        bool twoD;
        uint8_t volumeIndex;
        float volume;
        float distance;
        int32_t expected;
    };
    // The gains are multiplied before the change to a volume: group 0.5 times voice 0.5 is 0.25,
    // so -1926, and voice 0.5 times a distance gain of 0.25 is 0.125, so -2889. At exactly its
    // radius a 3D voice has gain 0 but still holds a channel, since it stays in range up to twice
    // the radius.
    const Case cases[] = {
        {"2D full", true, 0, 1.0f, 0, 0},
        {"2D half", true, 0, 0.5f, 0, -963},
        {"music group at half", true, 1, 0.5f, 0, -1926},
        {"2D ignores distance", true, 0, 1.0f, 500, 0},
        {"3D at a quarter of its radius", false, 0, 1.0f, 250, -793},
        {"3D at its radius", false, 0, 1.0f, 1000, -6400},
        {"3D half volume at 500", false, 0, 0.5f, 500, -2889},
    };
    for (const Case& c : cases) {
        const uint32_t id = c.twoD ? Play2D() : SoundPlay("long.wav", 0);
        SoundVoice* v = SoundGetVoice(id);
        v->SoundVolumeIndex = c.volumeIndex;
        v->m_fVolume = c.volume;
        v->m_fPosition[0] = c.distance;
        if (c.twoD)
            v->m_fRadius = 0.0f;
        m_clock.AdvanceMs(100);
        SoundStart(0, id);
        const int ch = ChannelOf(id);
        ASSERT_GE(ch, 0) << c.what;
        EXPECT_EQ(gSoundChannels[ch].m_iVolume, c.expected) << c.what;
        // Frees the channel and the voice, so that the cases do not compete with each other.
        SoundStop(id);
    }
}

TEST_F(SoundEngineTest, VolumeAndPanAreOnlyPassedOnWhenTheyChange)
{
    Tick();
    const uint32_t id = Play2D();
    SoundVoice* v = SoundGetVoice(id);
    v->m_fPosition[0] = 100.0f;
    SoundStart(SOUND_VOICE_LOOP, id);
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    EXPECT_EQ(m_device.Calls("SetVolume", c).back().value, 0);
    // The pan follows the position even for a flat voice, while its distance does not lower the
    // volume.
    EXPECT_EQ(m_device.Calls("SetPan", c).back().value, 9000);
    const size_t volumes = m_device.Calls("SetVolume", c).size();
    Tick();
    Tick();
    // Two updates without a change must add no call. The next step then changes volume and
    // position together, and (-3, 0, 4) gives 9000 * -3 / 5 = -5400.
    EXPECT_EQ(m_device.Calls("SetVolume", c).size(), volumes);
    v->m_fVolume = 0.5f;
    v->m_fPosition[0] = -3.0f;
    v->m_fPosition[2] = 4.0f;
    Tick();
    EXPECT_EQ(m_device.Calls("SetVolume", c).back().value, -963);
    EXPECT_EQ(m_device.Calls("SetPan", c).back().value, -5400);
}

TEST_F(SoundEngineTest, AudibilityUsesTheRadiusForFlatVoicesAndTwiceItFor3D)
{
    struct Case {
        bool twoD;
        float radius, distance;
        bool outOfRange;
    };
    // The limits are inclusive: a flat voice is in range at 100 of 100, a 3D voice at 200. Radius
    // 0 means no limit for a flat voice, even at a million units.
    const Case cases[] = {
        {true, 0, 1e6f, false}, {true, 100, 100, false}, {true, 100, 101, true},
        {false, 100, 150, false}, {false, 100, 200, false}, {false, 100, 201, true},
    };
    for (const Case& c : cases) {
        const uint32_t id = SoundPlay("long.wav", c.twoD ? SOUND_VOICE_2D : 0);
        SoundVoice* v = SoundGetVoice(id);
        v->m_fRadius = c.radius;
        // The offset lies on the y axis, so height counts as distance too.
        v->m_fPosition[1] = c.distance;
        SoundCheckAudible(v);
        EXPECT_EQ((v->m_uFlags.load() & SOUND_VOICE_OUT_OF_RANGE) != 0, c.outOfRange)
            << c.twoD << " " << c.radius << " " << c.distance;
        SoundStop(id);
    }
}

TEST_F(SoundEngineTest, MutedGroupsAndSilentVoicesStopTheirBuffers)
{
    Tick();
    const uint32_t id = Play2D();
    SoundStart(SOUND_VOICE_LOOP, id);
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    EXPECT_TRUE(gSoundChannels[c].m_uFlags & SOUND_CHANNEL_PLAYING);
    // Each bit of the mask stands for one group. Bit 0 silences this voice, which is in group 0;
    // bit 1 below belongs to another group, so the voice plays again on the same channel.
    gSoundGroupMuteMask = 0x1;
    EXPECT_TRUE(SoundIsSilent(SoundGetVoice(id)));
    Tick();
    EXPECT_FALSE(gSoundChannels[c].m_uFlags & SOUND_CHANNEL_PLAYING);
    gSoundGroupMuteMask = 0x2;
    Tick();
    EXPECT_TRUE(gSoundChannels[c].m_uFlags & SOUND_CHANNEL_PLAYING) << "resumes once unmuted";
    EXPECT_TRUE(SoundIsSilent(nullptr));
}

TEST_F(SoundEngineTest, AVoiceWhoseFileIsNotInTheIndexIsRewound)
{
    Tick();
    // The ".wav" of that base name loads, but the ".ogg" name the voice carries is not a file.
    const uint32_t id = Play2D("long.ogg");
    ASSERT_NE(id, 0u);
    // The flag is gone without a Tick: the update that SoundStart runs has already found that the
    // file is missing.
    SoundStart(0, id);
    EXPECT_FALSE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    EXPECT_EQ(ChannelOf(id), -1);
}

TEST_F(SoundEngineTest, AnEmptySoundIsPassedOverWithoutAChannel)
{
    Tick();
    const uint32_t id = SoundPlay("empty.wav", SOUND_VOICE_2D);
    ASSERT_NE(id, 0u);
    // Not looping, its zero length has run out at once; looping, it waits without a channel.
    SoundStart(0, id);
    EXPECT_FALSE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    // The same voice is used again, this time looping, so that its zero duration no longer ends
    // it.
    m_clock.AdvanceMs(100);
    SoundStart(SOUND_VOICE_LOOP, id);
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    EXPECT_EQ(ChannelOf(id), -1);
    EXPECT_TRUE(m_device.Calls("LoadCached").empty());
    // The channel paired with it stays unused in that update: a later voice still finds one.
    const uint32_t other = Play2D();
    Tick();
    SoundStart(0, other);
    EXPECT_GE(ChannelOf(other), 0);
}

TEST_F(SoundEngineTest, WithoutADeviceVoicesStartButNothingPlays)
{
    // The fixture has already brought a device up, so the engine must go down first; only then can
    // a new start meet the failing device.
    SoundShutdown();
    m_device.createResult = false;
    SoundInit(nullptr);
    const uint32_t id = Play2D();
    Tick();
    SoundStart(0, id);
    Tick();
    EXPECT_TRUE(SoundGetVoice(id)->m_uFlags.load() & SOUND_VOICE_STARTED);
    EXPECT_EQ(ChannelOf(id), -1);
    EXPECT_TRUE(m_device.Calls("LoadCached").empty());
}

TEST_F(SoundEngineTest, BackgroundResetReleasesTheDeviceAndTheVoiceResumesWhereItsClockIs)
{
    Tick();
    const uint32_t id = Play2D();
    SoundStart(SOUND_VOICE_LOOP, id);
    ASSERT_GE(ChannelOf(id), 0);

    // The application goes to the background.
    gSoundEnabled = false;
    gSoundDeviceResetPending = true;
    // The update itself lets go of the device and takes the channel away, but the voice stays
    // started. The reset remains pending for as long as sound is disabled.
    Tick();
    EXPECT_EQ(ChannelOf(id), -1);
    EXPECT_FALSE(m_device.created);
    Tick(500);
    EXPECT_TRUE(gSoundDeviceResetPending.load());

    // Back again: the device comes back 0.1 s later.
    gSoundEnabled = true;
    // The wait is counted from this time stamp: 50 ms later is too early, and 110 ms later is past
    // the 0.1 s.
    gSoundDeviceResetTime = GetRealTime();
    Tick(50);
    EXPECT_FALSE(m_device.created);
    Tick(60);
    EXPECT_TRUE(m_device.created);
    EXPECT_FALSE(gSoundDeviceResetPending.load());
    EXPECT_EQ(ChannelOf(id), -1) << "no pool update in the reset pass";
    m_device.calls.clear();
    Tick();
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    // Started at 10.1 s + 0.1 (first tick); now 0.1 + 0.5 + 0.05 + 0.06 + 0.1 = 0.81 s later.
    ASSERT_EQ(m_device.Calls("SetPlayPosition", c).size(), 1u);
    // The time in the background counts as played: 0.81 s is frame 6480, and with 2 bytes per
    // frame that is byte 12960.
    EXPECT_EQ(m_device.Calls("SetPlayPosition", c)[0].value, 6480 * 2);
}

TEST_F(SoundEngineTest, ReleaseAllKeepsVoicesAndShutdownFreesEverything)
{
    Tick();
    const uint32_t id = Play2D();
    SoundStart(SOUND_VOICE_LOOP, id);
    // The channel number is kept because the voice forgets it on release, and the channel's own
    // fields are checked afterwards.
    const int c = ChannelOf(id);
    ASSERT_GE(c, 0);
    SoundReleaseAll();
    EXPECT_NE(SoundGetVoice(id), nullptr);
    EXPECT_EQ(ChannelOf(id), -1);
    EXPECT_EQ(gSoundChannels[c].m_pBuffer, nullptr);
    // The volume is marked as unset rather than kept. Volumes are passed on only when they change,
    // so an old value could hold back the first one for a new buffer.
    EXPECT_EQ(gSoundChannels[c].m_iVolume, kSoundVolumeUnset);
    SoundShutdown();
    EXPECT_EQ(SoundGetVoice(id), nullptr);
    EXPECT_TRUE(gSoundCache.empty());
    EXPECT_FALSE(gSoundFlags.load() & SOUND_ENGINE_DEVICE);
}

TEST_F(SoundEngineTest, GameTimeVoicesStandStillWhileTheGameIsPaused)
{
    const uint32_t effect = Play2D();
    const uint32_t music = Play2D();
    // The group is set before the start, so that the start time and the elapsed time are read from
    // the same clock. Group 3 runs on while the game is paused; group 0 stands still.
    SoundGetVoice(music)->m_uGroup = 3;
    SoundStart(0, effect);
    SoundStart(0, music);
    PauseGameTime(true);
    m_clock.AdvanceMs(1000);
    EXPECT_NEAR(SoundElapsed(SoundGetVoice(effect)), 0.0, 1e-3);
    EXPECT_NEAR(SoundElapsed(SoundGetVoice(music)), 1.0, 1e-3);
    // The pause would outlast this test. The checks above are all non-fatal, so this line is
    // reached even when one fails.
    PauseGameTime(false);
}

// The update thread keeps updating while the main thread creates, starts, stops and sweeps voices,
// as in the game. Bounded by a fixed number of rounds; a fault shows as a crash or a sanitizer report.
TEST_F(SoundEngineTest, UpdatesRunSafelyWhileTheMainThreadPlaysStopsAndSweeps)
{
    std::atomic<bool> stop{false};
    std::atomic<int> updates{0};
    // Until the join below only non-fatal checks may be used: an ASSERT would return early and
    // destroy a thread that can still be joined, which ends the whole process. The cap on updates
    // makes the thread finish by itself.
    std::thread updater([&] {
        while (!stop.load() && updates.load() < 200000) {
            SoundUpdate();
            ++updates;
        }
    });
    std::vector<uint32_t> live;
    for (int round = 0; round < 400; ++round) {
        // The steps repeat at periods of 2, 3, 4, 5 and 7 rounds, so that file, kind, looping,
        // rewinding and priority meet in many combinations. The clock moves 60 ms a round, so
        // short voices also run out on their own.
        m_clock.AdvanceMs(60);
        const uint32_t id = SoundPlay(round % 3 ? "long.wav" : "short.wav", round % 2 ? SOUND_VOICE_2D : 0);
        if (SoundVoice* v = SoundGetVoice(id))
            v->m_iPriority = round % 7;
        SoundStart(round % 4 == 0 ? SOUND_VOICE_LOOP : 0, id);
        live.push_back(id);
        // Keeps twenty voices alive, more than the twelve channels of pool 0, so the updater has
        // to choose between them while the oldest one is being stopped.
        if (live.size() > 20) {
            SoundStop(live.front());
            live.erase(live.begin());
        }
        if (round % 5 == 0)
            SoundRewind(live[live.size() / 2]);
        PurgeList::MaybeSweep();
    }
    // The updater may not have been scheduled yet on a busy machine; give it a bounded chance.
    for (int wait = 0; wait < 10000 && updates.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    // Joined before the channels are read, since nothing else guards these reads against a running
    // update.
    updater.join();
    EXPECT_GT(updates.load(), 0);
    // Only SoundStop removes a voice. Those that ran out or were rewound must still be found by
    // their id.
    for (uint32_t id : live)
        EXPECT_NE(SoundGetVoice(id), nullptr);
    int playing = 0;
    for (int c = 0; c < 12; ++c)
        if (SoundGetVoice(gSoundChannels[c].m_uVoiceId))
            ++playing;
    EXPECT_LE(playing, 12);
}

} // namespace
