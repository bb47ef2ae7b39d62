// The intro film, the story intro and the game end, each on the sample data and driven through the
// game's states as the player meets them.
#include "CutSceneHarness.h"
#include "files/XmlTestAccess.h"

#include <tinyxml.h>

#include "frontend/TIntroVideo.h"
#include "frontend/TScreenGameEnd.h"
#include "frontend/TScreenIntro.h"
#include "layout/hxResourceCache.h"
#include "layout/hxVideoController.h"
#include "platform/WindowMessages.h"

using namespace fetest;

namespace {

// Receives the film's end callback and counts the calls, so that a second call shows as well as a
// missing one.
struct Counter {
    void On(void*) { ++count; }
    int count = 0;
};

std::string Fixture(const std::string& name)
{
    std::string bytes;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/" + name, &bytes)) << name;
    return bytes;
}

// ---- the intro film ----

class TIntroVideoTest : public CutSceneHarness {
protected:
    void TearDown() override
    {
        // The film object goes first, before the base class takes down the game it was started in.
        video.reset();
        CutSceneHarness::TearDown();
    }
    // The game quiet, the film (25 frames a second, 100 frames) as "video\intro.ogg", or without one.
    void Begin(bool withFilm)
    {
        // A film of known length and rate in place of the data's, or none at all.
        if (withFilm)
            data.Write("video/intro.ogg", Fixture("layout/video/clip.ogg"));
        else
            ASSERT_TRUE(plat::DeleteFile(data.Path("video/intro.ogg")));
        // The film file is in place or deleted before the game starts. Quiet then unloads the
        // layouts, so a video widget found later comes from the film started here.
        StartGame();
        Quiet();
        video = std::make_unique<TIntroVideo>();
        video->Start(MakeCallback<Counter>(&ended, &Counter::On));
    }
    void After(int ms)
    {
        // One jump of the clock and a single update, however long the time: After(2000) does not
        // play the frames in between.
        clock->AdvanceMs(static_cast<uint32_t>(ms));
        video->Update();
    }
    std::string Frame() { return Prop("VideoPlayerWidget", "TileAnimFrameIndex"); }

    Counter ended;
    std::unique_ptr<TIntroVideo> video;
};

TEST_F(TIntroVideoTest, RunsInRealTimeFromItsStart)
{
    Begin(true);
    ASSERT_NE(video->m_pWidget, nullptr);
    EXPECT_EQ(Prop("VideoPlayerWidget", "Image"), "video\\intro.ogg");
    EXPECT_EQ(Prop("VideoPlayerWidget", "Width"), "1024");
    After(2000);
    // 2000 ms at 25 frames a second is frame 50; the next step brings the total to 2520 ms, which
    // is frame 63.
    EXPECT_EQ(std::stof(Frame()), 50.0f);
    After(520);
    EXPECT_EQ(std::stof(Frame()), 63.0f) << "frames between updates are skipped";
    EXPECT_EQ(ended.count, 0);
}

TEST_F(TIntroVideoTest, EndsOnTheFirstUpdateAtItsLastFrame)
{
    Begin(true);
    // Decode through to the end so that the film's last frame is known.
    for (int f = 0; f <= 150; f += 10)
        gResourceCache->GetImage("video\\intro.ogg", f);
    hxVideoController* film = gResourceCache->GetCachedVideo("video\\intro.ogg");
    ASSERT_NE(film, nullptr);
    const int last = film->GetEndFrame();
    ASSERT_GT(last, 0);
    // One frame short of it (25 frames a second: 40 ms a frame).
    After((last - 1) * 40 + 20);
    EXPECT_EQ(ended.count, 0);
    // The two steps add up to last * 40 ms. Were last 99, the first would stop at 3940 ms, still
    // in frame 98, and this one would reach 3960 ms, where frame 99 begins.
    After(20);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(gLayoutManager->FindWidget("VideoPlayerWidget"), nullptr);
    After(1000);
    EXPECT_EQ(ended.count, 1) << "the end is called once";
}

TEST_F(TIntroVideoTest, EscapeEndsTheFilm)
{
    struct Case {
        const char* what;
        bool release;
    };
    for (const Case c : {Case{"held", false}, Case{"pressed and let go", true}}) {
        SCOPED_TRACE(c.what);
        if (!app)
            Begin(true);
        else {
            // The game made for the first case keeps running; the second case needs just a new
            // film, as the old one has ended.
            video = std::make_unique<TIntroVideo>();
            video->Start(MakeCallback<Counter>(&ended, &Counter::On));
        }
        // Both cases share the counter, which still holds the end of the case before.
        ended.count = 0;
        plat::NoteAsyncKey(plat::VK_ESCAPE, true);
        // A key pressed and let go between two updates must still end the film, though it is up
        // again when the update looks.
        if (c.release)
            plat::NoteAsyncKey(plat::VK_ESCAPE, false);
        // 10 ms is still within the first frame, so the end can come from the key alone and not
        // from the film running out.
        After(10);
        EXPECT_EQ(ended.count, 1);
        EXPECT_EQ(video->m_pWidget, nullptr);
        plat::NoteAsyncKey(plat::VK_ESCAPE, false);
        // Called for its side effect, with the result dropped: reading the key uses up the
        // remembered press, which would otherwise end the next film.
        plat::GetAsyncKeyState(plat::VK_ESCAPE);
    }
}

TEST_F(TIntroVideoTest, WithoutAFilmTheGameGoesStraightOn)
{
    // A missing film is reported through the same end callback, and once. Whether Start or the
    // first update makes the call is left open.
    Begin(false);
    After(10);
    EXPECT_EQ(ended.count, 1);
}

// ---- the story intro and the game end ----

class CutSceneScreenTest : public CutSceneHarness {
protected:
    void Begin(GameState state)
    {
        // 44 and 500 bytes make the 544 that the story intro test expects as the narration's size.
        data.Write("sounds/voices/LANG00/intro_sfx.ogg", std::string(44, 'h') + std::string(500, 'v'));
        StartGame();
        Quiet();
        // Needs the running game, and comes before the state is entered so that effects noted as
        // played belong to the screen under test.
        AfterStart();
        app->SetState(state, false);
    }
    TScreenIntro* Intro() { return dynamic_cast<TScreenIntro*>(app->GetScene(STATE_INTRO)); }
    TScreenGameEnd* End() { return dynamic_cast<TScreenGameEnd*>(app->GetScene(STATE_GAMEEND)); }
    // The slide whose layout is up (1-based), 0 when none.
    int Showing(const char* kind, int count)
    {
        // The lowest number wins if two slides' layouts are loaded at once.
        for (int n = 1; n <= count; ++n)
            if (Loaded(std::string("screen\\") + kind + "\\" + std::to_string(n) + "\\layout.xml"))
                return n;
        return 0;
    }
    // Clicks the slide up once its opening is over, as a player reads on.
    void ClickSlide(const char* kind, int count, int firstId)
    {
        const int n = Showing(kind, count);
        if (n == 0)
            return;
        // The wait comes before the click, and its result is not checked: after 5 seconds the
        // click is made anyway.
        RunPastStart(std::string("screen\\") + kind + "\\" + std::to_string(n));
        // Callback ids run on from the first slide's: with firstId 1001, slide 3 answers to
        // "TrailerClick1003".
        hxRegisterCallback::Run("TrailerClick" + std::to_string(firstId + n - 1), nullptr);
    }
    // An untouched slide has no end time for a phrase and still stands at phrase 0.
    bool Started(TTrailer* slide) { return slide->m_fPhraseEnd != 0.0f || slide->m_iCurPhrase != 0; }
};

TEST_F(CutSceneScreenTest, StoryIntroClickedThroughSixSlidesGoesToTheFirstScene)
{
    Begin(STATE_INTRO);
    ASSERT_NE(Intro(), nullptr);
    EXPECT_EQ(Showing("intro", 6), 1);
    EXPECT_TRUE(Loaded("screen\\coulisse\\layout.xml"));
    EXPECT_FLOAT_EQ(Intro()->m_pSlides[0]->m_fStartSpeed, 0.689655f);
    // m_pSlides counts from 0 while the layout folders count from 1, so index 2 is slide 3.
    EXPECT_FLOAT_EQ(Intro()->m_pSlides[2]->m_fStartSpeed, 0.847458f);
    EXPECT_EQ(Intro()->m_pSlides[3]->m_fStartSpeed, 1.0f);
    ASSERT_NE(Intro()->m_iVoice, 0u);
    EXPECT_EQ(Intro()->m_iVoiceSize, 544);
    std::vector<int> seen;
    ASSERT_TRUE(RunUntil([&] {
        const int n = Showing("intro", 6);
        // A number is noted when it differs from the last one, so a slide seen on many passes
        // gives one entry, while a return to an earlier slide would add another.
        if (n && (seen.empty() || seen.back() != n))
            seen.push_back(n);
        // The condition itself does the playing: it runs the game through the slide's opening and
        // clicks before the state is looked at.
        ClickSlide("intro", 6, 1001);
        return app->m_iState == STATE_SCREEN_3_1;
    }, 60000));
    // Slide 4 has no words: it goes on by itself after its opening.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(CutSceneScreenTest, SkipInSlideThreeStopsTheShowAndTheNarration)
{
    Begin(STATE_INTRO);
    ASSERT_TRUE(RunUntil([&] {
        ClickSlide("intro", 6, 1001);
        return Showing("intro", 6) == 3;
    }, 20000));
    hxRegisterCallback::Run("INTRO_SKIP_BTN", nullptr);
    // These checks come before the game runs any further, so they hold what the skip does at once;
    // the change of state follows later.
    EXPECT_TRUE(Intro()->m_bSkipped);
    EXPECT_EQ(Intro()->m_iVoice, 0u) << "the narration stops at once";
    EXPECT_EQ(Intro()->m_pVoiceData, nullptr);
    EXPECT_FALSE(EffectPlayed(kClickEffect));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_1, 3000));
    // Indices 3 to 5 are slides 4 to 6, which the skip must keep from starting.
    for (int i = 3; i < 6; ++i)
        EXPECT_FALSE(Started(Intro()->m_pSlides[static_cast<size_t>(i)].get())) << "slide " << i + 1;
}

TEST_F(CutSceneScreenTest, AnotherLanguageHasNoNarrationData)
{
    // Set before the intro is entered, since that is when the narration is looked for. The
    // narration file written by Begin lies under LANG00, and the harness puts the language back to
    // 0 afterwards.
    gLocTable.m_iLanguage = 1;
    Begin(STATE_INTRO);
    EXPECT_EQ(Intro()->m_pVoiceData, nullptr);
    EXPECT_EQ(Intro()->m_iVoiceSize, 0);
    EXPECT_EQ(Showing("intro", 6), 1) << "the slides play all the same";
}

TEST_F(CutSceneScreenTest, EnteringTheIntroAgainStartsFromSlideOne)
{
    Begin(STATE_INTRO);
    ASSERT_TRUE(RunUntil([&] {
        ClickSlide("intro", 6, 1001);
        return Showing("intro", 6) == 2;
    }, 20000));
    // The intro is entered again while its second slide is up, so what the first showing left
    // behind must be undone.
    app->SetState(STATE_INTRO, false);
    EXPECT_FALSE(Intro()->m_bSkipped);
    EXPECT_EQ(Showing("intro", 6), 1);
    EXPECT_FALSE(Started(Intro()->m_pSlides[1].get()));
    // Slide 2's click callback must still be registered after the restart, or the player could not
    // click on from it.
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("TrailerClick1002"));
}

TEST_F(CutSceneScreenTest, GameEndOkInSlideTwoFadesToTheMenu)
{
    Begin(STATE_GAMEEND);
    ASSERT_NE(End(), nullptr);
    EXPECT_EQ(Showing("outro", 4), 1);
    EXPECT_TRUE(Loaded("screen\\coulisse\\layout.xml"));
    ASSERT_TRUE(RunUntil([&] {
        ClickSlide("outro", 4, 5001);
        return Showing("outro", 4) == 2;
    }, 20000));
    // Clicks on the slides may have played the effect already; cleared here, it can be put down to
    // OK.
    ResetEffects();
    hxRegisterCallback::Run("GameEnd_OK", nullptr);
    EXPECT_TRUE(EffectPlayed(kClickEffect));
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 3000));
    EXPECT_FALSE(Started(End()->m_pSlides[2].get()));
    EXPECT_FALSE(Started(End()->m_pSlides[3].get()));
}

TEST_F(CutSceneScreenTest, TheEndOfSlideFourIsLikeOk)
{
    Begin(STATE_GAMEEND);
    ASSERT_TRUE(RunUntil([&] {
        // Cleared on each pass that finds slide 4 up, so that the clicks on slides 1 to 3 cannot
        // satisfy the check at the end.
        if (Showing("outro", 4) == 4)
            ResetEffects();
        ClickSlide("outro", 4, 5001);
        return app->m_iState == STATE_MAIN_MENU;
    }, 60000));
    EXPECT_TRUE(EffectPlayed(kClickEffect));
}

TEST_F(CutSceneScreenTest, GameEndSavesOnlyThatItWasSaved)
{
    Begin(STATE_GAMEEND);
    End()->SaveState();
    // The second save must replace the first mark rather than add another beside it.
    End()->SaveState();
    TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
    ASSERT_NE(root, nullptr);
    int count = 0;
    for (TiXmlElement* e = root->FirstChildElement("ScreenGameEndState"); e; e = e->NextSiblingElement("ScreenGameEndState"))
        ++count;
    EXPECT_EQ(count, 1);
    TiXmlElement* inner = root->FirstChildElement("ScreenGameEndState")->FirstChildElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->Value(), "ScreenGameEnd");
    EXPECT_STREQ(inner->Attribute("version"), "1");
    // The mark is an empty element with a version: no slide number is stored, so a loaded game has
    // none to resume from.
    EXPECT_EQ(inner->FirstChild(), nullptr);
    EXPECT_EQ(inner->NextSibling(), nullptr);
}

TEST_F(CutSceneScreenTest, GameEndEnteredAgainStartsFromSlideOne)
{
    Begin(STATE_GAMEEND);
    hxRegisterCallback::Run("GameEnd_OK", nullptr);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 3000));
    app->SetState(STATE_GAMEEND, false);
    EXPECT_EQ(Showing("outro", 4), 1);
    ASSERT_TRUE(RunPastStart("screen\\outro\\1"));
    // Just past its opening a slide started afresh stands at 1; a position kept from the first
    // showing could differ.
    EXPECT_EQ(End()->m_pSlides[0]->m_iCurPhrase, 1);
}

} // namespace
