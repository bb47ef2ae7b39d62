/*
 * Checks the table of sound effects, the object that plays them by number, and the scheduler that
 * plays ambient effects at random intervals. The fixture loads the whole table over a few real
 * sounds, so most tests can look at an effect's voice: whether it has started, where it sits and
 * how loud it is. Random choices are tested by seeding the generator, drawing the expected values,
 * then seeding it again before the code under test runs. Such tests therefore fix the number and
 * order of draws as well as the results. Time comes from a test clock, and Quiet separates one
 * step's effects from the next.
 */
#include "sound/SoundEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundTestData.h"
#include "core/GameClock.h"
#include "core/Random.h"
#include "platform/Clock.h"
#include "sound/AmbientSounds.h"
#include "sound/SoundCache.h"
#include "sound/SoundDeviceLayer.h"
#include "sound/SoundEngine.h"

namespace {

TEST(SoundEffectTableTest, HoldsNinetyNineRowsNumberedInOrder)
{
    int count = 0;
    int positional = 0;
    // The table ends at a row without a file. Ids must equal their positions, because the tests
    // look rows up as SoundEffectTable[id].
    for (const SoundEffectRow* row = SoundEffectTable; row->file; ++row, ++count) {
        ASSERT_EQ(row->id, count);
        ASSERT_GE(row->volume, 0.0f);
        ASSERT_LE(row->volume, 1.0f);
        positional += row->positional;
    }
    EXPECT_EQ(count, kSoundEffectCount);
    EXPECT_EQ(positional, 27);

    struct Row {
        int id;
        const char* file;
        float volume;
        uint8_t positional;
    };
    // Rows 2 and 3 name one file with different volumes, as do 82 and 84, so a row cannot be
    // identified by its file.
    const Row rows[] = {
        {0, "amb\\wind_noise.ogg", 0.2f, 0},   {2, "click\\_click.ogg", 0.5f, 0},
        {3, "click\\_click.ogg", 0.3f, 0},     {15, "amb\\veter1.ogg", 1.0f, 1},
        {17, "amb\\morning_ambient_1.ogg", 0.2f, 1}, {61, "task_done.ogg", 0.6f, 0},
        {82, "objects\\motor.ogg", 1.0f, 0},   {84, "objects\\motor.ogg", 0.4f, 0},
        {92, "Notes\\a.ogg", 1.0f, 0},         {97, "notes\\eagdg.ogg", 1.0f, 0},
        {98, "objects\\ice_fall.ogg", 0.3f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(SoundEffectTable[r.id].file, r.file);
        EXPECT_FLOAT_EQ(SoundEffectTable[r.id].volume, r.volume);
        EXPECT_EQ(SoundEffectTable[r.id].positional, r.positional);
    }
}

// The effect table loaded over a data folder that holds a few of its sounds.
class SoundEffectsTest : public ::testing::Test {
protected:
    SoundEffectsTest() : m_pulled(22050) {}

    void SetUp() override
    {
        StartGameClock();
        m_clock.AdvanceMs(10000);
        // The game's own ".ogg" sounds: a 0.25 s mono tone, and a 0.5 s stereo one.
        const std::vector<uint8_t> mono = SoundTestData::Fixture("sine440.ogg");
        for (const char* name : {"click/_click.ogg", "amb/veter1.ogg", "amb/owl.ogg", "task_done.ogg",
                                 "task_done1.ogg", "task_done2.ogg", "objects/motor.ogg", "amb/Clock.ogg"})
            m_data.Put(std::string("sounds/") + name, mono);
        // Positional, but stereo: a 3D buffer holds one channel only.
        m_data.Put("sounds/amb/morning_ambient_1.ogg", SoundTestData::Fixture("tone_stereo.ogg"));
        m_data.Index();
        // In the game's order: the sounds start loading before the sound engine starts (and empties
        // its cache), and the table takes them after.
        TSoundEffects::StartLoading();
        SoundSetDevice(&m_layer);
        SoundReinit(nullptr);
        m_effects.LoadTable();
        // Ambient updates that are given no effects object play through this pointer. It is
        // cleared first in TearDown, before the voices go.
        gGameSoundEffects = &m_effects;
    }

    void TearDown() override
    {
        gGameSoundEffects = nullptr;
        SoundShutdown();
        SoundSetDevice(nullptr);
        PurgeList::SweepAllLocked();
        // The pause state is global; a test that pauses game time would otherwise shift the clock
        // of the next one.
        gPausedAt = 0.0f;
        gPauseStart = 0.0f;
        gPausedTotal = 0.0;
    }

    // Gives null for a row whose sound is missing, as its voice id is 0. The number itself must be
    // in the table, since at() throws for others.
    SoundVoice* VoiceOf(int effect) { return SoundGetVoice(m_effects.m_effects.at(effect).m_uVoice); }
    bool Started(int effect)
    {
        const SoundVoice* v = VoiceOf(effect);
        return v && (v->m_uFlags.load() & SOUND_VOICE_STARTED);
    }
    // Rewinds every effect, so that the next test step sees only what it started itself.
    void Quiet()
    {
        // Rows without a voice pass 0 here. The clock moves on before the update, so the rewound
        // voices are dealt with before the next step looks at them.
        for (auto& [id, entry] : m_effects.m_effects)
            SoundRewind(entry.m_uVoice);
        m_clock.AdvanceMs(100);
        SoundUpdate();
    }

    plat::PulledSoundOutput m_pulled;
    plat::TestClock m_clock;
    SoundTestData m_data;
    SoundDeviceLayer m_layer;
    TSoundEffects m_effects;
};

TEST_F(SoundEffectsTest, LoadingTheTableMakesOneVoicePerRowSharingDecodedSounds)
{
    ASSERT_EQ(m_effects.m_effects.size(), 99u);
    // Rows whose sound is missing keep an entry without a voice.
    EXPECT_EQ(m_effects.m_effects.at(1).m_uVoice, 0u);
    EXPECT_EQ(VoiceOf(1), nullptr);

    // Two rows, one file: two voices with their own volumes over one cache entry.
    ASSERT_NE(VoiceOf(2), nullptr);
    ASSERT_NE(VoiceOf(3), nullptr);
    EXPECT_NE(VoiceOf(2), VoiceOf(3));
    EXPECT_FLOAT_EQ(VoiceOf(2)->m_fVolume.load(), 0.5f);
    EXPECT_FLOAT_EQ(VoiceOf(3)->m_fVolume.load(), 0.3f);
    EXPECT_EQ(gSoundCache.count("sounds\\click\\_click.ogg"), 1u);
    EXPECT_FLOAT_EQ(VoiceOf(84)->m_fVolume.load(), 0.4f);

    struct Case {
        int effect;
        bool twoD;
        float radius;
    };
    // All radii here are those set by loading. Row 17 asks for a position, but its stereo sound
    // cannot have one, so its voice is two-dimensional with radius 0 while m_bPositional still
    // keeps the table's value.
    const Case cases[] = {
        {2, true, 0.0f},       // not positional
        {15, false, 10000.0f}, // positional and mono: three-dimensional
        {17, true, 0.0f},      // positional but stereo
        {39, false, 10000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const SoundVoice* v = VoiceOf(c.effect);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ((v->m_uFlags.load() & SOUND_VOICE_2D) != 0, c.twoD);
        EXPECT_FLOAT_EQ(v->m_fRadius.load(), c.radius);
        EXPECT_FALSE(v->m_uFlags.load() & SOUND_VOICE_STARTED);
        EXPECT_EQ(m_effects.m_effects.at(c.effect).m_bPositional, SoundEffectTable[c.effect].positional);
    }
}

TEST_F(SoundEffectsTest, AnEffectPlaysByNumberOnceAtATime)
{
    m_effects.Play(2, false);
    ASSERT_TRUE(Started(2));
    EXPECT_FALSE(Started(3));
    EXPECT_GE(VoiceOf(2)->m_iChannel.load(), 0);
    EXPECT_FALSE(VoiceOf(2)->m_uFlags.load() & SOUND_VOICE_LOOP);
    const double startedAt = VoiceOf(2)->m_dStartTime.load();

    // Still sounding: playing it again does not restart it.
    m_clock.AdvanceMs(200);
    m_effects.Play(2, false);
    EXPECT_EQ(VoiceOf(2)->m_dStartTime.load(), startedAt);

    // Once it has ended it plays again from the start.
    m_clock.AdvanceMs(100);
    SoundUpdate();
    EXPECT_FALSE(Started(2));
    m_effects.Play(2, false);
    EXPECT_TRUE(Started(2));
    EXPECT_NEAR(VoiceOf(2)->m_dStartTime.load(), GetGameTime(), 1e-9);

    // Numbers outside the table are ignored.
    m_effects.Play(99, false);
    m_effects.Play(-1, true);
    m_effects.Stop(1000);
}

TEST_F(SoundEffectsTest, APositionalEffectSoundsFromARandomPointAroundTheListener)
{
    // Both draws are taken beforehand, so the second pass of the loop also proves that Play uses
    // exactly one draw.
    Vyrn::SeedRand(4242);
    const int first = Vyrn::Rand();
    const int second = Vyrn::Rand();
    Vyrn::SeedRand(4242);
    for (int draw : {first, second}) {
        m_effects.Play(15, false);
        // A draw of 0 to 32767 covers the full circle in the horizontal plane, 300 units out: 0
        // gives (300, 0, 0) and 8192, a quarter turn, gives about (0, 0, 300).
        const double angle = draw * 2.0 * M_PI / 32767.0;
        const SoundVoice* v = VoiceOf(15);
        EXPECT_NEAR(v->m_fPosition[0].load(), 300.0 * std::cos(angle), 1e-3);
        EXPECT_EQ(v->m_fPosition[1].load(), 0.0f);
        EXPECT_NEAR(v->m_fPosition[2].load(), 300.0 * std::sin(angle), 1e-3);
        // Playing narrows the radius from the 10000 set by loading to 1000.
        EXPECT_FLOAT_EQ(v->m_fRadius.load(), 1000.0f);
        EXPECT_TRUE(Started(15));
        m_effects.Stop(15);
        m_clock.AdvanceMs(100);
    }
    // A non-positional effect draws nothing.
    Vyrn::SeedRand(4242);
    m_effects.Play(2, false);
    EXPECT_EQ(Vyrn::Rand(), first);
}

TEST_F(SoundEffectsTest, StopAllRewindsOnlyTheLoopingEffects)
{
    m_effects.Play(2, true);
    m_effects.Play(12, false);
    EXPECT_TRUE(VoiceOf(2)->m_uFlags.load() & SOUND_VOICE_LOOP);
    EXPECT_EQ(m_effects.m_effects.at(2).m_bLooping, 1);
    EXPECT_EQ(m_effects.m_effects.at(12).m_bLooping, 0);

    // Effect 12 was started without looping and so plays on to its own end. The looping mark is
    // cleared along with the rewind.
    m_effects.StopAll();
    EXPECT_FALSE(Started(2));
    EXPECT_EQ(m_effects.m_effects.at(2).m_bLooping, 0);
    EXPECT_EQ(VoiceOf(2)->m_bRewound.load(), 1);
    EXPECT_TRUE(Started(12));
}

TEST_F(SoundEffectsTest, TheTaskDoneSoundIsOneOfThreeChosenAtRandom)
{
    bool seen[3] = {};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Vyrn::SeedRand(seed);
        // One draw picks the effect: a remainder of 0, 1 or 2 gives 61, 62 or 63. The check on
        // seen makes sure that the eight seeds reach each of them.
        const int expected = 61 + Vyrn::Rand() % 3;
        seen[expected - 61] = true;
        Vyrn::SeedRand(seed);
        m_effects.PlayTaskDone();
        for (int effect = 61; effect <= 63; ++effect)
            EXPECT_EQ(Started(effect), effect == expected) << effect;
        Quiet();
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST_F(SoundEffectsTest, AmbientEntriesAreScheduledFromTheSeededGenerator)
{
    TAmbientSounds ambient;
    // The arguments are the effect, the shortest and longest interval, and a delay before the
    // first one. A set takes just its longest interval; the shortest is 20 s.
    ambient.Add(12, 5.0f, 15.0f, 3.0f);
    const int32_t set[] = {61, 62, 63};
    ambient.AddSet(set, 3, 40.0f);
    ASSERT_EQ(ambient.m_entries.size(), 2u);
    EXPECT_EQ(ambient.m_entries[1].m_fMinInterval, 20.0f);
    EXPECT_EQ(ambient.m_entries[1].m_fStartDelay, 0.0f);
    EXPECT_EQ(ambient.m_entries[1].m_fNextTime, 0.0f);

    // Start draws once per entry, in order. When the set fires it draws its pick first and its
    // next interval second, which gives the order of these four.
    Vyrn::SeedRand(99);
    const float r1 = Vyrn::Rand() / 32767.0f;
    const float r2 = Vyrn::Rand() / 32767.0f;
    const int pick = Vyrn::Rand() % 3;
    const float r3 = Vyrn::Rand() / 32767.0f;
    Vyrn::SeedRand(99);
    const float start = static_cast<float>(GetGameTime());
    ambient.Start();
    EXPECT_FLOAT_EQ(ambient.m_entries[0].m_fNextTime, start + 3.0f + 5.0f + r1 * 10.0f);
    EXPECT_FLOAT_EQ(ambient.m_entries[1].m_fNextTime, start + 20.0f + r2 * 20.0f);
    // A set's first sound comes no earlier than 20 s after the start.
    EXPECT_GE(ambient.m_entries[1].m_fNextTime, start + 20.0f);

    // Nothing is due before its time.
    m_clock.AdvanceMs(7900);
    ambient.Update();
    for (int effect : {12, 61, 62, 63})
        EXPECT_FALSE(Started(effect));

    // Let the first entry fire on its own, then move to where only the set is due.
    m_clock.AdvanceMs(static_cast<uint32_t>((ambient.m_entries[0].m_fNextTime - start - 7.9f) * 1000) + 10);
    ambient.Update();
    EXPECT_TRUE(Started(12));
    Quiet();

    // The first entry drew its index and its next interval; push it out of the way.
    ambient.m_entries[0].m_fNextTime = 1e9f;
    const float setDue = ambient.m_entries[1].m_fNextTime;
    m_clock.AdvanceMs(static_cast<uint32_t>((setDue - static_cast<float>(GetGameTime())) * 1000) + 10);
    // Skipping the two draws that Start used leaves the generator where pick and r3 were taken.
    Vyrn::SeedRand(99);
    Vyrn::Rand();
    Vyrn::Rand();
    const float now = static_cast<float>(GetGameTime());
    ambient.Update();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Started(set[i]), i == pick) << set[i];
    EXPECT_FLOAT_EQ(ambient.m_entries[1].m_fNextTime, now + 20.0f + r3 * 20.0f);
}

TEST_F(SoundEffectsTest, EqualIntervalsFireAtAFixedPeriodAndNothingIsDueWhilePaused)
{
    TAmbientSounds ambient;
    ambient.Add(12, 10.0f, 10.0f, 0.0f);
    ambient.Start();
    const float first = ambient.m_entries[0].m_fNextTime;
    EXPECT_FLOAT_EQ(first, static_cast<float>(GetGameTime()) + 10.0f);

    // Due only once the time has strictly passed.
    m_clock.AdvanceMs(10000);
    ambient.Update(m_effects);
    EXPECT_FALSE(Started(12));
    m_clock.AdvanceMs(5);
    ambient.Update(m_effects);
    EXPECT_TRUE(Started(12));
    // The next time counts from the update that fired, not from the moment the entry was due, so
    // the 5 ms of lateness carry over: first + 0.005 + 10.
    EXPECT_NEAR(ambient.m_entries[0].m_fNextTime, first + 10.005f, 1e-3);
    Quiet();

    PauseGameTime(true);
    // Had this minute counted as game time, the entry would be due. After the pause, Quiet's 0.1 s
    // and the 10 s below reach first + 10.105, just beyond the due time of first + 10.005.
    m_clock.AdvanceMs(60000);
    ambient.Update(m_effects);
    EXPECT_FALSE(Started(12));
    PauseGameTime(false);
    m_clock.AdvanceMs(10000);
    ambient.Update(m_effects);
    EXPECT_TRUE(Started(12));
}

TEST_F(SoundEffectsTest, AnAmbientSetWithoutEffectsOnlyKeepsItsSchedule)
{
    TAmbientSounds ambient;
    ambient.AddSet(nullptr, 0, 30.0f);
    ambient.Start();
    // The first time lies 20 to 30 s after the start, so 31 s is past it for any draw. With no
    // effects there is no index to pick, yet the entry must still be moved to a new time.
    m_clock.AdvanceMs(31000);
    const float now = static_cast<float>(GetGameTime());
    ambient.Update(m_effects);
    EXPECT_GE(ambient.m_entries[0].m_fNextTime, now + 20.0f);
}

} // namespace
