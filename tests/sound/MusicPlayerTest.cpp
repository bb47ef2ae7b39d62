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
    MusicPlayerTest() : m_pulled(22050) {}

    void SetUp() override
    {
        StartGameClock();
        m_clock.AdvanceMs(10000);
        m_data.Put("music/menu.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
        m_data.Put("music/search.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
        m_data.Put("music/intro.ogg", SoundTestData::Fixture("sine440.ogg"));
        m_data.Put("music/long.ogg", TrackOfLength(100.0));
        m_data.Index();
        SoundSetDevice(&m_layer);
        SoundReinit(nullptr);
    }

    void TearDown() override
    {
        m_player.Shutdown();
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
        m_player.Update();
        SoundUpdateThreadStep();
    }

    plat::PulledSoundOutput m_pulled;
    plat::TestClock m_clock;
    SoundTestData m_data;
    SoundDeviceLayer m_layer;
    MusicPlayer m_player;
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
    m_data.Put("music/zero_rate.ogg", zeroRate);
    m_data.Put("music/zero_bps.ogg", zeroBytesPerSecond);
    m_data.Put("music/zero_align.ogg", zeroBlockAlign);
    m_data.Put("music/short.ogg", tooShort);
    m_data.Index();

    EXPECT_EQ(m_player.AddTrack("music\\menu.ogg", 0.5f, false), 1);
    for (const char* bad : {"music\\missing.ogg", "music\\zero_rate.ogg", "music\\zero_bps.ogg",
                            "music\\zero_align.ogg", "music\\short.ogg"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(m_player.AddTrack(bad, 0.5f, false), 0);
    }
    // A refused file adds nothing: the next track takes the next number.
    EXPECT_EQ(m_player.AddTrack("music\\intro.ogg", 1.0f, true), 2);
    ASSERT_EQ(m_player.m_tracks.size(), 2u);
    const MusicTrack& menu = m_player.m_tracks[0];
    EXPECT_FLOAT_EQ(menu.length, 0.5f);
    EXPECT_FLOAT_EQ(menu.volume, 0.5f);
    EXPECT_EQ(menu.sampleRate, 22050u);
    EXPECT_EQ(menu.bits, 16);
    EXPECT_EQ(menu.stereo, 1);
    EXPECT_EQ(menu.fromStart, 0);
    EXPECT_EQ(m_player.m_tracks[1].stereo, 0);
    EXPECT_EQ(m_player.m_tracks[1].fromStart, 1);
}

TEST_F(MusicPlayerTest, TheFirstTrackStartsAtOnceAsALoopingMusicVoice)
{
    m_player.AddTrack("music\\menu.ogg", 0.5f, false);
    m_player.PlayTrack(1);
    EXPECT_EQ(m_player.m_uCurrentTrack, 1);
    EXPECT_EQ(m_player.m_fFadeEnd, 0.0f);
    const SoundVoice* v = SoundGetVoice(m_player.m_uCurrentVoice);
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
    m_clock.AdvanceMs(101);
    Step();
    EXPECT_FLOAT_EQ(VolumeOf(m_player.m_uCurrentVoice), 0.5f);
    // Music group volume 0.5 on top: 0.25 is -19.26 dB at 32 dB per decade.
    EXPECT_EQ(BufferVolumeOf(m_player.m_uCurrentVoice), -1926);

    // Track numbers that name no track change nothing.
    const uint16_t voice = m_player.m_uCurrentVoice;
    m_player.PlayTrack(0);
    m_player.PlayTrack(7);
    EXPECT_EQ(m_player.m_uCurrentVoice, voice);
    EXPECT_EQ(m_player.m_uIncomingVoice, 0);
}

TEST_F(MusicPlayerTest, ACrossFadeMovesBothGainsLinearlyOverFiveSeconds)
{
    m_player.AddTrack("music\\menu.ogg", 0.5f, false);
    m_player.AddTrack("music\\search.ogg", 1.0f, false);
    m_player.PlayTrack(1);
    Step();
    const uint16_t oldVoice = m_player.m_uCurrentVoice;

    m_clock.AdvanceMs(1000);
    m_player.PlayTrack(2);
    EXPECT_FLOAT_EQ(m_player.m_fFadeDuration, 5.0f);
    EXPECT_NEAR(m_player.m_fFadeEnd, Now() + 5.0, 1e-5);
    const uint16_t newVoice = m_player.m_uIncomingVoice;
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
        m_clock.AdvanceMs(row.atMs - at);
        at = row.atMs;
        Step();
        EXPECT_NEAR(VolumeOf(oldVoice), row.oldGain, 1e-5);
        EXPECT_NEAR(VolumeOf(newVoice), row.newGain, 1e-5);
        EXPECT_NEAR(BufferVolumeOf(oldVoice), row.oldBuffer, 1);
        EXPECT_NEAR(BufferVolumeOf(newVoice), row.newBuffer, 1);
    }

    // Past the fade's end the old voice is gone and the new one plays at its track's volume.
    m_clock.AdvanceMs(1001);
    Step();
    EXPECT_EQ(SoundGetVoice(oldVoice), nullptr);
    EXPECT_EQ(m_player.m_uCurrentVoice, newVoice);
    EXPECT_EQ(m_player.m_uCurrentTrack, 2);
    EXPECT_EQ(m_player.m_uIncomingVoice, 0);
    EXPECT_EQ(m_player.m_uIncomingTrack, 0);
    EXPECT_EQ(m_player.m_fFadeEnd, 0.0f);
    EXPECT_FLOAT_EQ(VolumeOf(newVoice), 1.0f);
    EXPECT_EQ(BufferVolumeOf(newVoice), -963);
}

TEST_F(MusicPlayerTest, PlayingTheCurrentOrTheIncomingTrackAgainChangesNothing)
{
    m_player.AddTrack("music\\menu.ogg", 0.5f, false);
    m_player.AddTrack("music\\search.ogg", 1.0f, false);
    m_player.PlayTrack(1);
    const uint16_t current = m_player.m_uCurrentVoice;
    m_player.PlayTrack(1);
    EXPECT_EQ(m_player.m_uCurrentVoice, current);
    EXPECT_EQ(m_player.m_uIncomingVoice, 0);

    m_player.PlayTrack(2);
    const uint16_t incoming = m_player.m_uIncomingVoice;
    const float fadeEnd = m_player.m_fFadeEnd;
    m_clock.AdvanceMs(2000);
    m_player.PlayTrack(2);
    EXPECT_EQ(m_player.m_uCurrentVoice, current);
    EXPECT_EQ(m_player.m_uIncomingVoice, incoming);
    EXPECT_EQ(m_player.m_fFadeEnd, fadeEnd);
    EXPECT_NE(SoundGetVoice(current), nullptr);
}

// A cut-scene skipped within the fade asks for the scene's track while it fades away: the fade turns
// back from where it stands, so the scene does not keep the cut-scene's music.
TEST_F(MusicPlayerTest, AskingForTheTrackThatFadesAwayTurnsTheFadeBack)
{
    struct Row {
        uint32_t askedAtMs; // after the change to track 2
        bool newcomerStays;
        float sceneGainAfter; // track 1 (volume 0.5) right after the ask
        double fadeLeft;      // seconds until track 1 is whole again
    };
    const Row rows[] = {
        {0, false, 0.5f, 0.0}, // nothing had moved: the newcomer goes at once
        {3, false, 0.5f, 0.0},
        {10, true, 0.499f, 0.01},
        {2000, true, 0.3f, 2.0}, // 60 % of track 1's volume left: two seconds back up
        {4999, true, 0.0001f, 4.999},
        {5500, true, 0.0f, 5.0},  // past the end, no update yet: the whole way back
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.askedAtMs);
        MusicPlayer player;
        player.AddTrack("music\\menu.ogg", 0.5f, false);
        player.AddTrack("music\\search.ogg", 1.0f, false);
        player.PlayTrack(1);
        const uint16_t scene = player.m_uCurrentVoice;
        player.PlayTrack(2);
        const uint16_t cutScene = player.m_uIncomingVoice;
        m_clock.AdvanceMs(row.askedAtMs);
        player.PlayTrack(1);

        EXPECT_EQ(player.m_uCurrentTrack, row.newcomerStays ? 2 : 1);
        EXPECT_EQ(player.m_uIncomingTrack, row.newcomerStays ? 1 : 0);
        EXPECT_EQ(player.m_uIncomingVoice, row.newcomerStays ? scene : 0);
        EXPECT_EQ(SoundGetVoice(cutScene) != nullptr, row.newcomerStays);
        player.UpdateVolumes();
        EXPECT_NEAR(VolumeOf(scene), row.sceneGainAfter, 2e-3);
        if (row.newcomerStays) {
            EXPECT_NEAR(player.m_fFadeEnd - Now(), row.fadeLeft, 3e-3);
        }

        // At the end of the way back the scene's track plays alone, whole.
        m_clock.AdvanceMs(static_cast<uint32_t>(row.fadeLeft * 1000) + 10);
        player.Update();
        EXPECT_EQ(player.m_uCurrentVoice, scene);
        EXPECT_EQ(player.m_uCurrentTrack, 1);
        EXPECT_EQ(player.m_uIncomingVoice, 0);
        EXPECT_EQ(SoundGetVoice(cutScene), nullptr);
        EXPECT_FLOAT_EQ(VolumeOf(scene), 0.5f);
        player.Shutdown();
    }
}

TEST_F(MusicPlayerTest, ASecondChangeWithinTheFadeDropsTheOldestTrackAtOnce)
{
    m_player.AddTrack("music\\menu.ogg", 0.5f, false);
    m_player.AddTrack("music\\search.ogg", 1.0f, false);
    m_player.AddTrack("music\\intro.ogg", 1.0f, true);
    m_player.PlayTrack(1);
    const uint16_t first = m_player.m_uCurrentVoice;
    m_player.PlayTrack(2);
    const uint16_t second = m_player.m_uIncomingVoice;
    m_clock.AdvanceMs(2000);
    m_player.PlayTrack(3);
    EXPECT_EQ(SoundGetVoice(first), nullptr);
    EXPECT_EQ(m_player.m_uCurrentVoice, second);
    EXPECT_EQ(m_player.m_uCurrentTrack, 2);
    EXPECT_EQ(m_player.m_uIncomingTrack, 3);
    EXPECT_NEAR(m_player.m_fFadeEnd, Now() + 5.0, 1e-5);
    // The fade starts again from the second track at its full volume.
    Step();
    EXPECT_FLOAT_EQ(VolumeOf(second), 1.0f);
    EXPECT_FLOAT_EQ(VolumeOf(m_player.m_uIncomingVoice), 0.0f);
}

TEST_F(MusicPlayerTest, PhaseLockedTracksStartWhereTheClockPutsThemAndOthersFromTheirStart)
{
    // Real time 250 s; only the last case moves the clock on.
    m_clock.AdvanceMs(240000);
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
        m_clock.AdvanceMs(c.laterMs);
        player.PlayTrack(1);
        EXPECT_NEAR(ElapsedOf(player.m_uCurrentVoice), c.elapsed, 1e-6);
        player.Shutdown();
    }
}

TEST_F(MusicPlayerTest, ShutdownStopsTheMusicVoicesBeforeFreeingTheirTracks)
{
    m_player.AddTrack("music\\menu.ogg", 0.5f, false);
    m_player.AddTrack("music\\search.ogg", 1.0f, false);
    m_player.PlayTrack(1);
    m_player.PlayTrack(2);
    const uint16_t current = m_player.m_uCurrentVoice;
    const uint16_t incoming = m_player.m_uIncomingVoice;
    m_player.Shutdown();
    EXPECT_EQ(SoundGetVoice(current), nullptr);
    EXPECT_EQ(SoundGetVoice(incoming), nullptr);
    EXPECT_TRUE(m_player.m_tracks.empty());
    // An update after that decodes nothing that was freed.
    m_clock.AdvanceMs(200);
    SoundUpdate();
}

TEST_F(MusicPlayerTest, TheUpdateStepRunsTheEngineOnceATenthOfASecondHasPassed)
{
    gSoundLastUpdateTime = Now();
    const double last = gSoundLastUpdateTime.load();
    m_clock.AdvanceMs(100);
    SoundUpdateThreadStep();
    EXPECT_EQ(gSoundLastUpdateTime.load(), last);
    m_clock.AdvanceMs(1);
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

    ASSERT_TRUE(m_player.StartUpdateThread());
    EXPECT_FALSE(m_player.StartUpdateThread());
    EXPECT_TRUE(waitForUpdate(gSoundLastUpdateTime.load()));

    double held;
    {
        plat::CriticalSectionLock lock(gSoundUpdateLock);
        held = gSoundLastUpdateTime.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(gSoundLastUpdateTime.load(), held);
    }
    EXPECT_TRUE(waitForUpdate(held));

    m_player.Shutdown();
    EXPECT_EQ(m_player.m_pUpdateThread, nullptr);
    EXPECT_FALSE(gSoundThreadStop.load());
    const double after = gSoundLastUpdateTime.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gSoundLastUpdateTime.load(), after);
}

} // namespace
