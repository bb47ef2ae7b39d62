// The cut-scene player on folders written by the test: the opening, phrases advanced by clicks, the
// reveal of a full-screen phrase, the skip, the music stream and the phrase list read from "text".
#include "CutSceneHarness.h"

#include "core/GameClock.h"
#include "files/GroupFile.h"
#include "sound/SoundStream.h"

using namespace fetest;

namespace {

// Receives the trailer's end callback. The argument is ignored and the calls are counted, so a
// test can tell an end reported once from one reported twice or not at all.
struct Finished {
    void On(void*) { ++count; }
    int count = 0;
};

// Four lines to a phrase: speaker, text, voice file, separator. The empty third line means no
// voice. Speaker A returns for the third phrase.
const std::string kThree = "A\nFirst words.\n\n-\nB\nSecond words.\n\n-\nA\nThird words.\n\n-\n";

class TTrailerTest : public CutSceneHarness {
protected:
    void TearDown() override
    {
        // The trailer's destructor gives back its callback names and detaches from an opening
        // still playing, so it has to run before the harness is torn down.
        trailer.reset();
        CutSceneHarness::TearDown();
    }
    // The game at the main menu's state without its logos, then the trailer made.
    void Make(const std::string& name, int id, bool clearScreen, int state = STATE_GAMEEND)
    {
        // This starts the game as well, so a test calls Make once and assigns any further trailer
        // to the member directly.
        StartGame();
        Quiet();
        AfterStart();
        trailer = std::make_unique<TTrailer>(state, id, TestFolder(name).c_str(), clearScreen);
    }
    // The in-scene form: the end is reported through the callback. The full-screen tests call
    // Start(nullptr) instead, and there the end shows as a switch to the state given to Make.
    void StartInScene() { trailer->Start(&onFinished); }

    Finished finished;
    // Holds a pointer to the member above. Members are destroyed in reverse order, so the trailer
    // goes before the functor it may still call.
    ThxFunctor<Finished> onFinished{&finished, &Finished::On};
    std::unique_ptr<TTrailer> trailer;
};

TEST_F(TTrailerTest, ThreePhrasesAdvanceByClicksAndTheThirdClickFadesOut)
{
    // The last argument gives the folder an opening. Where it is false, Start shows the first
    // phrase at once.
    WriteFolder("three", 301, kThree, true);
    Make("three", 301, false);
    StartInScene();
    ASSERT_EQ(trailer->m_Phrases.size(), 3u);
    EXPECT_EQ(Prop("Back", "OnClickCallback"), "TrailerClick301");

    // Clicks during the opening do nothing; its end shows the first phrase by itself.
    ClickCallbackOf("Back");
    // The index is 0 during the opening, 1 to 3 while that phrase is on show, and 4, one past the
    // last, once the fade-out begins.
    EXPECT_EQ(trailer->m_iCurPhrase, 0);
    ASSERT_TRUE(RunPastStart(TestFolder("three")));
    EXPECT_EQ(trailer->m_iCurPhrase, 1);
    EXPECT_EQ(Prop("APhrase", "Text"), "First words.");
    EXPECT_EQ(Prop("APhrase", "Visible"), "1");

    // In-scene: each click advances at once and silently.
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 2);
    EXPECT_EQ(Prop("APhrase", "Visible"), "0");
    EXPECT_EQ(Prop("BPhrase", "Text"), "Second words.");
    EXPECT_FALSE(EffectPlayed(kClickEffect));
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 3);
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 4);
    AnimationContainer* fade = gAnimationManager->GetAnimation(TestFolder("three") + "\\fadeout.xml");
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->m_bPaused);

    // Clicks during the fade-out change nothing.
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 4);
    // The end comes from the fade-out finishing, not from the third click, so the clock has to
    // run. A count of exactly 1 also shows that the extra click added no second end.
    ASSERT_TRUE(RunUntil([&] { return finished.count > 0; }, 3000));
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(Loaded(TestFolder("three") + "\\layout.xml"));
}

TEST_F(TTrailerTest, FullScreenPhraseOf95CharactersIsRevealedOverItsFirstThird)
{
    const std::string key(95, 'x');
    WriteFolder("long", 2, "A\n" + key + "\n\n-\nB\nNext.\n\n-\n", false);
    Make("long", 2, true);
    trailer->Start(nullptr);
    ASSERT_EQ(trailer->m_iCurPhrase, 1);
    // 95 / 30 whole seconds, and half a second more.
    EXPECT_FLOAT_EQ(trailer->m_fPhraseEnd - trailer->m_fPhraseStart, 3.5f);
    EXPECT_EQ(Prop("TrailerContinue", "Visible"), "0");

    // The owner's update reveals the text; at 1.0 s of 3.5 it is not out yet.
    RunUntil([] { return false; }, 1000);
    trailer->Update();
    EXPECT_LT(std::stof(Prop("PhraseWindow", "Teletype")), 1.0f);
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 1) << "a click before the text is out is ignored";
    EXPECT_FALSE(EffectPlayed(kClickEffect));
    EXPECT_EQ(Prop("TrailerContinue", "Visible"), "0");

    // The text is out after a third of 3.5 s, about 1.17 s. The check at 1.0 s falls short of that
    // and this one, at 1.2 s, lies just past it.
    RunUntil([] { return false; }, 200);
    trailer->Update();
    EXPECT_EQ(Prop("TrailerContinue", "Visible"), "1");
    ClickCallbackOf("Back");
    EXPECT_EQ(trailer->m_iCurPhrase, 2);
    EXPECT_TRUE(EffectPlayed(kClickEffect));
    // Full-screen phrases appear in the one PhraseWindow, whoever speaks; in-scene ones go to the
    // speaker's own widget, such as BPhrase.
    EXPECT_EQ(Prop("PhraseWindow", "Text"), "Next.");
}

TEST_F(TTrailerTest, APhraseWithAVoiceLastsAsLongAsTheVoice)
{
    // One second of voice; the second phrase names a voice file that is not there.
    data.Write("sounds/voices/LANG00/first.wav", Wave(22050));
    WriteFolder("voiced", 15, "A\nFirst words.\nfirst.wav\n-\nB\nSecond words.\nmissing.wav\n-\n", false);
    Make("voiced", 15, false);
    StartInScene();
    ASSERT_NE(trailer->m_iVoice, 0u);
    // Kept because the click below overwrites the trailer's id, and the old voice must still be
    // looked up afterwards.
    const auto firstVoice = trailer->m_iVoice;
    SoundVoice* voice = SoundGetVoice(firstVoice);
    ASSERT_NE(voice, nullptr);
    EXPECT_NE(voice->m_uFlags & SOUND_VOICE_STARTED, 0u);
    EXPECT_EQ(voice->m_uFlags & SOUND_VOICE_LOOP, 0u);
    // One second of voice plus the half second that phrases timed by their text also get.
    EXPECT_NEAR(trailer->m_fPhraseEnd - trailer->m_fPhraseStart, 1.5f, 0.01f);

    ClickCallbackOf("Back");
    EXPECT_EQ(SoundGetVoice(firstVoice), nullptr) << "the earlier phrase's voice is stopped";
    EXPECT_EQ(trailer->m_iVoice, 0u);
    // With no voice to measure, the length falls back to the text: 13 characters / 30 gives 0
    // whole seconds, plus 0.5.
    EXPECT_FLOAT_EQ(trailer->m_fPhraseEnd - trailer->m_fPhraseStart, 0.5f);
}

TEST_F(TTrailerTest, FootstepsOnlyForTrailerIdsBelowFour)
{
    struct Case {
        int id;
        bool footsteps;
    };
    // Ids 3 and 4 lie on either side of the limit.
    for (const Case c : {Case{1, true}, Case{3, true}, Case{4, false}, Case{5101, false}}) {
        SCOPED_TRACE(c.id);
        // The first case starts the game; the later ones find it running and replace just the
        // trailer.
        if (!app) {
            WriteFolder("steps", 0, kThree, true);
            Make("steps", c.id, false);
        } else {
            // Without this, make_unique would build the new trailer while the old one was still
            // alive.
            trailer.reset();
            trailer = std::make_unique<TTrailer>(STATE_GAMEEND, c.id, TestFolder("steps").c_str(), false);
        }
        // Footsteps heard in the cases for 1 and 3 would otherwise still count as played for 4.
        ResetEffects();
        StartInScene();
        EXPECT_EQ(EffectPlayed(kFootstepsEffect), c.footsteps);
    }
}

TEST_F(TTrailerTest, OutroTwoStreamsItsMusicFileWhole)
{
    const std::string music = std::string(44, 'h') + std::string(1000, 'm');
    data.Write("sounds/trailer/2.ogg", music);
    // Needed for the started game; the trailer it makes is replaced below without being started.
    Make("unused", 5002, false);
    // Deliberately unlike the values expected below, so those checks pass only if the trailer sets
    // the format itself.
    gStreamSampleRate = 22050;
    gStreamBitsPerSample = 8;
    trailer = std::make_unique<TTrailer>(STATE_GAMEEND, 5002, "screen\\outro\\2", false);
    StartInScene();
    EXPECT_EQ(trailer->m_iMusicSize, static_cast<int>(music.size()));
    ASSERT_NE(trailer->m_pMusicData, nullptr);
    EXPECT_EQ(std::memcmp(trailer->m_pMusicData.get(), music.data(), music.size()), 0);
    EXPECT_EQ(gStreamSampleRate, 44100);
    EXPECT_EQ(gStreamBitsPerSample, 16);
    SoundVoice* voice = SoundGetVoice(trailer->m_iMusicVoice);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->m_sName, "STREAM: MUSIC TRACK");
    EXPECT_EQ(voice->m_iPriority.load(), 20);
    EXPECT_EQ(voice->m_uGroup.load(), 3);
    EXPECT_EQ(voice->m_uFlags & (SOUND_VOICE_STARTED | SOUND_VOICE_LOOP), SOUND_VOICE_STARTED | SOUND_VOICE_LOOP);
}

TEST_F(TTrailerTest, OnlyWidgetsWithoutACallbackGetTheClick)
{
    WriteFolder("clicks", 7, kThree, false);
    Make("clicks", 7, false);
    StartInScene();
    // Skip keeps a callback of its own; with the click callback it would advance a phrase instead
    // of ending the cut-scene. The names end in the trailer's id, here 7.
    EXPECT_EQ(Prop("Skip", "OnClickCallback"), "TrailerSkipBtn7");
    for (const char* name : {"Back", "A", "B", "TrailerContinue"})
        EXPECT_EQ(Prop(name, "OnClickCallback"), "TrailerClick7") << name;
}

TEST_F(TTrailerTest, SkipWithoutPhrasesEndsAnInSceneTrailerAtOnce)
{
    WriteFolder("silent", 9, "", true);
    Make("silent", 9, false);
    StartInScene();
    // Checked first so that the layout being gone after the click proves something.
    ASSERT_TRUE(Loaded(TestFolder("silent") + "\\layout.xml"));
    ClickCallbackOf("Skip");
    // No time passes between Start and here, so the end was reported from within the click itself,
    // with no wait for the opening or a fade-out.
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(Loaded(TestFolder("silent") + "\\layout.xml"));
    EXPECT_TRUE(EffectPlayed(kClickEffect));
}

TEST_F(TTrailerTest, SkipFadesOutAndAFullScreenTrailerSwitchesToItsState)
{
    WriteFolder("skip", 11, kThree, false);
    Make("skip", 11, true, STATE_MAIN_MENU);
    trailer->Start(nullptr);
    ASSERT_EQ(trailer->m_iCurPhrase, 1);
    ClickCallbackOf("Skip");
    // Skipping jumps from phrase 1 straight to one past the last, the same value the third click
    // reaches when the phrases are clicked through.
    EXPECT_EQ(trailer->m_iCurPhrase, 4);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 3000));
    EXPECT_EQ(trailer->m_iMusicVoice, 0u);
}

TEST_F(TTrailerTest, AFolderWithPhrasesButNoFadeOutEndsAsAfterIt)
{
    // The final false leaves out the fade-out, so the click past the only phrase must report the
    // end itself; no clock runs before the check.
    WriteFolder("nofade", 12, "A\nOnly.\n\n-\n", false, false);
    Make("nofade", 12, false);
    StartInScene();
    ClickCallbackOf("Back");
    EXPECT_EQ(finished.count, 1);
    EXPECT_FALSE(Loaded(TestFolder("nofade") + "\\layout.xml"));
}

TEST_F(TTrailerTest, ATrailerStartedTwicePlaysFromItsFirstPhrase)
{
    WriteFolder("twice", 13, kThree, false);
    Make("twice", 13, false);
    StartInScene();
    // Three clicks go from phrase 1 to the fade-out; the fourth falls into the fade-out and is
    // ignored.
    for (int i = 0; i < 4; ++i)
        ClickCallbackOf("Back");
    ASSERT_TRUE(RunUntil([&] { return finished.count == 1; }, 3000));

    StartInScene();
    // A second Start that appended to the list instead of replacing it would give 6.
    EXPECT_EQ(trailer->m_Phrases.size(), 3u);
    EXPECT_EQ(trailer->m_iCurPhrase, 1);
    EXPECT_EQ(Prop("APhrase", "Text"), "First words.");
}

TEST_F(TTrailerTest, DestroyedTrailerGivesItsCallbackNamesBack)
{
    WriteFolder("names", 14, kThree, false);
    Make("names", 14, false);
    // Start has not been called, so the names are taken by the constructor.
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("TrailerSkipBtn14"));
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("TrailerClick14"));
    trailer.reset();
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("TrailerSkipBtn14"));
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("TrailerClick14"));
}

TEST_F(TTrailerTest, ATrailerDestroyedDuringItsOpeningIsNeverCalledBack)
{
    // The scenes are rebuilt while a cut-scene still opens: the opening plays on without its end.
    WriteFolder("gone", 15, kThree, true);
    Make("gone", 15, false);
    StartInScene();
    AnimationContainer* start = gAnimationManager->GetAnimation(TestFolder("gone") + "\\start.xml");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->m_pEndCallback, nullptr);
    trailer.reset();
    // The animation outlives the trailer here. A pointer left in it would be called when the
    // opening ends, after its target was destroyed.
    EXPECT_EQ(start->m_pEndCallback, nullptr);
    EXPECT_TRUE(RunPastStart(TestFolder("gone")));
    EXPECT_EQ(finished.count, 0);
}

// ---- the phrase list ----

class TrailerPhrasesTest : public ::testing::Test {
protected:
    std::vector<TrailerPhrase> Read(const std::string& text)
    {
        // Written before the index is built, so that the index of the folder includes it.
        tree.Write("text", text);
        BuildFileIndex(tree.Root());
        GroupFile* file = GroupFileOpen("text");
        EXPECT_NE(file, nullptr);
        std::vector<TrailerPhrase> phrases = ReadTrailerPhrases(file);
        GroupFileClose(file);
        return phrases;
    }
    void TearDown() override { FreeFileIndex(); }
    DataTree tree;
};

TEST_F(TrailerPhrasesTest, GroupsOfFourLinesInFileOrder)
{
    // Windows line ends must not show up in the strings, and "--" separates as well as the "-"
    // used elsewhere.
    const auto p = Read("A\r\nHello there.\r\nhello.ogg\r\n--\r\nB\r\nBye.\r\n\r\n--\r\n");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_STREQ(p[0].m_szSpeaker.data(), "A");
    EXPECT_STREQ(p[0].m_szTextKey.data(), "Hello there.");
    EXPECT_STREQ(p[0].m_szVoice.data(), "hello.ogg");
    EXPECT_STREQ(p[1].m_szSpeaker.data(), "B");
    EXPECT_STREQ(p[1].m_szVoice.data(), "");
}

TEST_F(TrailerPhrasesTest, ALastGroupMissingLinesKeepsThemEmpty)
{
    // The second group stops after its text, without even a line end, and still counts as a
    // phrase.
    const auto p = Read("A\nOne.\n\n-\nB\nTwo.");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_STREQ(p[1].m_szTextKey.data(), "Two.");
    EXPECT_STREQ(p[1].m_szVoice.data(), "");
}

TEST_F(TrailerPhrasesTest, LongLinesAreCutAndNothingOverflows)
{
    const auto p = Read("A\n" + std::string(2000, 'k') + "\n\n-\n");
    // The rest of a cut line must be dropped. Read on as further lines in pieces of 511, it would
    // make 7 lines and so a second group.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_LE(std::strlen(p[0].m_szTextKey.data()), 511u);
}

} // namespace
