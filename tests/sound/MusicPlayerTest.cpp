#include "sound/MusicPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "SoundTestData.h"
#include "core/GameClock.h"
#include "platform/Clock.h"
#include "sound/SoundDeviceLayer.h"
#include "sound/SoundEngine.h"

namespace {

// A program ".ogg" whose header claims `seconds` of decoded PCM (the Ogg data stays the short tone).
std::vector<uint8_t> TrackOfLength(double seconds)
{
    std::vector<uint8_t> bytes = SoundTestData::Fixture("tone_stereo.ogg");
    const uint32_t pcm = static_cast<uint32_t>(seconds * 88200);
    for (int i = 0; i < 4; ++i)
        bytes[40 + i] = static_cast<uint8_t>(pcm >> (8 * i));
    return bytes;
}

// Real time is what the player and the music voices run on; the test clock drives it.
class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest() : pulled_(22050) {}

    void SetUp() override
    {
        StartGameClock();
        clock_.AdvanceMs(10000);
        data_.Put("music/menu.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
        data_.Put("music/search.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
        data_.Put("music/intro.ogg", SoundTestData::Fixture("sine440.ogg"));
        data_.Put("music/long.ogg", TrackOfLength(100.0));
        data_.Index();
        SoundSetDevice(&layer_);
        SoundReinit(nullptr);
    }

    void TearDown() override
    {
        player_.Shutdown();
        SoundShutdown();
        SoundSetDevice(nullptr);
        PurgeList::SweepAllLocked();
    }

    double Now() const { return GetRealTime(); }
    float VolumeOf(uint16_t voice) { return SoundGetVoice(voice) ? SoundGetVoice(voice)->m_fVolume.load() : -1.0f; }
    // What the update gave the voice's buffer, in hundredths of a decibel (1 for no channel).
    int32_t BufferVolumeOf(uint16_t voice)
    {
        const SoundVoice* v = SoundGetVoice(voice);
        if (!v || v->m_iChannel.load() < 0)
            return 1;
        return gSoundChannels[v->m_iChannel.load()].m_iVolume;
    }
    double ElapsedOf(uint16_t voice) { return Now() - SoundGetVoice(voice)->m_dStartTime.load(); }

    // One fixed update of the game and one pass of the sound update thread.
    void Step()
    {
        player_.Update();
        SoundUpdateThreadStep();
    }

    plat::PulledSoundOutput pulled_;
    plat::TestClock clock_;
    SoundTestData data_;
    SoundDeviceLayer layer_;
    MusicPlayer player_;
};

TEST_F(MusicPlayerTest, AddsTracksInOrderAndRefusesMissingOrBrokenFiles)
{
    std::vector<uint8_t> zeroRate = SoundTestData::Fixture("tone_stereo.ogg");
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    std::vector<uint8_t> zeroBytesPerSecond = SoundTestData::Fixture("tone_stereo.ogg");
    zeroBytesPerSecond[28] = zeroBytesPerSecond[29] = zeroBytesPerSecond[30] = zeroBytesPerSecond[31] = 0;
    std::vector<uint8_t> zeroBlockAlign = SoundTestData::Fixture("tone_stereo.ogg");
    zeroBlockAlign[32] = zeroBlockAlign[33] = 0;
    std::vector<uint8_t> tooShort(SoundTestData::Fixture("tone_stereo.ogg"));
    tooShort.resize(30);
    data_.Put("music/zero_rate.ogg", zeroRate);
    data_.Put("music/zero_bps.ogg", zeroBytesPerSecond);
    data_.Put("music/zero_align.ogg", zeroBlockAlign);
    data_.Put("music/short.ogg", tooShort);
    data_.Index();

    EXPECT_EQ(player_.AddTrack("music\\menu.ogg", 0.5f, false), 1);
    for (const char* bad : {"music\\missing.ogg", "music\\zero_rate.ogg", "music\\zero_bps.ogg",
                            "music\\zero_align.ogg", "music\\short.ogg"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(player_.AddTrack(bad, 0.5f, false), 0);
    }
    // A refused file adds nothing: the next track takes the next number.
    EXPECT_EQ(player_.AddTrack("music\\intro.ogg", 1.0f, true), 2);
    ASSERT_EQ(player_.m_Tracks.size(), 2u);
    const MusicTrack& menu = player_.m_Tracks[0];
    EXPECT_FLOAT_EQ(menu.length, 0.5f);
    EXPECT_FLOAT_EQ(menu.volume, 0.5f);
    EXPECT_EQ(menu.sampleRate, 22050u);
    EXPECT_EQ(menu.bits, 16);
    EXPECT_EQ(menu.stereo, 1);
    EXPECT_EQ(menu.fromStart, 0);
    EXPECT_EQ(player_.m_Tracks[1].stereo, 0);
    EXPECT_EQ(player_.m_Tracks[1].fromStart, 1);
}

TEST_F(MusicPlayerTest, TheFirstTrackStartsAtOnceAsALoopingMusicVoice)
{
    player_.AddTrack("music\\menu.ogg", 0.5f, false);
    player_.PlayTrack(1);
    EXPECT_EQ(player_.m_uCurrentTrack, 1);
    EXPECT_EQ(player_.m_fFadeEnd, 0.0f);
    const SoundVoice* v = SoundGetVoice(player_.m_uCurrentVoice);
    ASSERT_NE(v, nullptr);
    EXPECT_LE(v->m_uId, kSoundMaxSmallId);
    EXPECT_EQ(v->m_sName, "STREAM: MUSIC TRACK");
    const uint32_t flags = v->m_uFlags.load();
    EXPECT_EQ(flags & (SOUND_VOICE_2D | SOUND_VOICE_STREAM | SOUND_VOICE_STEREO_STREAM | SOUND_VOICE_LOOP |
                       SOUND_VOICE_STARTED),
              SOUND_VOICE_2D | SOUND_VOICE_STREAM | SOUND_VOICE_STEREO_STREAM | SOUND_VOICE_LOOP | SOUND_VOICE_STARTED);
    EXPECT_EQ(v->m_iPriority.load(), 20);
    EXPECT_EQ(v->m_uGroup.load(), 3);
    EXPECT_EQ(v->SoundVolumeIndex.load(), 1);
    // Silent until the next update gives it its volume.
    EXPECT_EQ(v->m_fVolume.load(), 0.0f);
    clock_.AdvanceMs(101);
    Step();
    EXPECT_FLOAT_EQ(VolumeOf(player_.m_uCurrentVoice), 0.5f);
    // Music group volume 0.5 on top: 0.25 is -19.26 dB at 32 dB per decade.
    EXPECT_EQ(BufferVolumeOf(player_.m_uCurrentVoice), -1926);

    // Track numbers that name no track change nothing.
    const uint16_t voice = player_.m_uCurrentVoice;
    player_.PlayTrack(0);
    player_.PlayTrack(7);
    EXPECT_EQ(player_.m_uCurrentVoice, voice);
    EXPECT_EQ(player_.m_uIncomingVoice, 0);
}

TEST_F(MusicPlayerTest, ACrossFadeMovesBothGainsLinearlyOverFiveSeconds)
{
    player_.AddTrack("music\\menu.ogg", 0.5f, false);
    player_.AddTrack("music\\search.ogg", 1.0f, false);
    player_.PlayTrack(1);
    Step();
    const uint16_t oldVoice = player_.m_uCurrentVoice;

    clock_.AdvanceMs(1000);
    player_.PlayTrack(2);
    EXPECT_FLOAT_EQ(player_.m_fFadeDuration, 5.0f);
    EXPECT_NEAR(player_.m_fFadeEnd, Now() + 5.0, 1e-5);
    const uint16_t newVoice = player_.m_uIncomingVoice;
    ASSERT_NE(newVoice, 0);

    struct Row {
        uint32_t atMs; // since the change
        float oldGain, newGain;
        int32_t oldBuffer, newBuffer; // 1: no channel (a voice at volume 0 gets none)
    };
    const Row rows[] = {
        {0, 0.5f, 0.0f, -1926, 1},
        {1000, 0.4f, 0.2f, -2236, -3199},
        {2500, 0.25f, 0.5f, -2889, -1926},
        {4000, 0.1f, 0.8f, -4163, -1273},
    };
    uint32_t at = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.atMs);
        clock_.AdvanceMs(row.atMs - at);
        at = row.atMs;
        Step();
        EXPECT_NEAR(VolumeOf(oldVoice), row.oldGain, 1e-5);
        EXPECT_NEAR(VolumeOf(newVoice), row.newGain, 1e-5);
        EXPECT_NEAR(BufferVolumeOf(oldVoice), row.oldBuffer, 1);
        EXPECT_NEAR(BufferVolumeOf(newVoice), row.newBuffer, 1);
    }

    // Past the fade's end the old voice is gone and the new one plays at its track's volume.
    clock_.AdvanceMs(1001);
    Step();
    EXPECT_EQ(SoundGetVoice(oldVoice), nullptr);
    EXPECT_EQ(player_.m_uCurrentVoice, newVoice);
    EXPECT_EQ(player_.m_uCurrentTrack, 2);
    EXPECT_EQ(player_.m_uIncomingVoice, 0);
    EXPECT_EQ(player_.m_uIncomingTrack, 0);
    EXPECT_EQ(player_.m_fFadeEnd, 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(newVoice), 1.0f);
    EXPECT_EQ(BufferVolumeOf(newVoice), -963);
}

TEST_F(MusicPlayerTest, PlayingTheCurrentOrTheIncomingTrackAgainChangesNothing)
{
    player_.AddTrack("music\\menu.ogg", 0.5f, false);
    player_.AddTrack("music\\search.ogg", 1.0f, false);
    player_.PlayTrack(1);
    const uint16_t current = player_.m_uCurrentVoice;
    player_.PlayTrack(1);
    EXPECT_EQ(player_.m_uCurrentVoice, current);
    EXPECT_EQ(player_.m_uIncomingVoice, 0);

    player_.PlayTrack(2);
    const uint16_t incoming = player_.m_uIncomingVoice;
    const float fadeEnd = player_.m_fFadeEnd;
    clock_.AdvanceMs(2000);
    player_.PlayTrack(2);
    player_.PlayTrack(1);
    EXPECT_EQ(player_.m_uCurrentVoice, current);
    EXPECT_EQ(player_.m_uIncomingVoice, incoming);
    EXPECT_EQ(player_.m_fFadeEnd, fadeEnd);
    EXPECT_NE(SoundGetVoice(current), nullptr);
}

TEST_F(MusicPlayerTest, ASecondChangeWithinTheFadeDropsTheOldestTrackAtOnce)
{
    player_.AddTrack("music\\menu.ogg", 0.5f, false);
    player_.AddTrack("music\\search.ogg", 1.0f, false);
    player_.AddTrack("music\\intro.ogg", 1.0f, true);
    player_.PlayTrack(1);
    const uint16_t first = player_.m_uCurrentVoice;
    player_.PlayTrack(2);
    const uint16_t second = player_.m_uIncomingVoice;
    clock_.AdvanceMs(2000);
    player_.PlayTrack(3);
    EXPECT_EQ(SoundGetVoice(first), nullptr);
    EXPECT_EQ(player_.m_uCurrentVoice, second);
    EXPECT_EQ(player_.m_uCurrentTrack, 2);
    EXPECT_EQ(player_.m_uIncomingTrack, 3);
    EXPECT_NEAR(player_.m_fFadeEnd, Now() + 5.0, 1e-5);
    // The fade starts again from the second track at its full volume.
    Step();
    EXPECT_FLOAT_EQ(VolumeOf(second), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(player_.m_uIncomingVoice), 0.0f);
}

TEST_F(MusicPlayerTest, PhaseLockedTracksStartWhereTheClockPutsThemAndOthersFromTheirStart)
{
    // Real time 250 s; only the last case moves the clock on.
    clock_.AdvanceMs(240000);
    ASSERT_NEAR(Now(), 250.0, 1e-6);
    struct Case {
        const char* file;
        bool fromStart;
        uint32_t laterMs; // started this much after 250 s
        double elapsed;
    };
    const Case cases[] = {
        {"music\\long.ogg", false, 0, 50.0},    // 100 s track: 250 - 2 x 100
        {"music\\long.ogg", true, 0, 0.0},      // from its start, as the intro music
        {"music\\menu.ogg", false, 0, 0.0},     // 0.5 s track: 250 s is a whole number of repeats
        {"music\\long.ogg", false, 60, 50.06},  // at 250.06 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MusicPlayer player;
        ASSERT_NE(player.AddTrack(c.file, 1.0f, c.fromStart), 0);
        clock_.AdvanceMs(c.laterMs);
        player.PlayTrack(1);
        EXPECT_NEAR(ElapsedOf(player.m_uCurrentVoice), c.elapsed, 1e-6);
        player.Shutdown();
    }
}

TEST_F(MusicPlayerTest, ShutdownStopsTheMusicVoicesBeforeFreeingTheirTracks)
{
    player_.AddTrack("music\\menu.ogg", 0.5f, false);
    player_.AddTrack("music\\search.ogg", 1.0f, false);
    player_.PlayTrack(1);
    player_.PlayTrack(2);
    const uint16_t current = player_.m_uCurrentVoice;
    const uint16_t incoming = player_.m_uIncomingVoice;
    player_.Shutdown();
    EXPECT_EQ(SoundGetVoice(current), nullptr);
    EXPECT_EQ(SoundGetVoice(incoming), nullptr);
    EXPECT_TRUE(player_.m_Tracks.empty());
    // An update after that decodes nothing that was freed.
    clock_.AdvanceMs(200);
    SoundUpdate();
}

TEST_F(MusicPlayerTest, TheUpdateStepRunsTheEngineOnceATenthOfASecondHasPassed)
{
    gSoundLastUpdateTime = Now();
    const double last = gSoundLastUpdateTime.load();
    clock_.AdvanceMs(100);
    SoundUpdateThreadStep();
    EXPECT_EQ(gSoundLastUpdateTime.load(), last);
    clock_.AdvanceMs(1);
    SoundUpdateThreadStep();
    EXPECT_NEAR(gSoundLastUpdateTime.load(), Now(), 1e-9);
}

// The thread itself, with bounded real-time waits: on the test clock its 10 ms sleeps move the clock,
// so it updates the engine every eleventh pass.
TEST_F(MusicPlayerTest, TheUpdateThreadUpdatesTheEngineOutsideTheLockAndStopsOnShutdown)
{
    auto waitForUpdate = [](double since) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gSoundLastUpdateTime.load() == since && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return gSoundLastUpdateTime.load() != since;
    };

    ASSERT_TRUE(player_.StartUpdateThread());
    EXPECT_FALSE(player_.StartUpdateThread());
    EXPECT_TRUE(waitForUpdate(gSoundLastUpdateTime.load()));

    double held;
    {
        plat::CriticalSectionLock lock(gSoundUpdateLock);
        held = gSoundLastUpdateTime.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(gSoundLastUpdateTime.load(), held);
    }
    EXPECT_TRUE(waitForUpdate(held));

    player_.Shutdown();
    EXPECT_EQ(player_.m_pUpdateThread, nullptr);
    EXPECT_FALSE(gSoundThreadStop.load());
    const double after = gSoundLastUpdateTime.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gSoundLastUpdateTime.load(), after);
}

} // namespace
