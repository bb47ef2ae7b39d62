// The crossroads: the hint that points the way by what has been taken, and the lion's head that
// follows the statue's flag only as the crossroads is entered or loaded whole.
#include "scenes/GameHarness.h"

#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_9.h"

using namespace gametest;

namespace {


// Starts each test on the crossroads and holds both that screen and the statue's screen. The tests
// write the progress flags straight into the statue and the location's hint, then judge the
// crossroads by what it gives back: recorded effects, hint text, widget properties and the
// application's state.
class CrossroadsTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_9);
        crossroads = ScreenOf<TScreen_2_9>(STATE_SCREEN_2_9);
        statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers unchecked.
        ASSERT_NE(crossroads, nullptr);
        ASSERT_NE(statue, nullptr);
    }
    TScreen_2_9* crossroads = nullptr;
    TScreen_2_4* statue = nullptr;
};

TEST_F(CrossroadsTest, TheHintPointsTheWayUntilTheLeverAndThePropellerAreTaken)
{
    // The ways' centres and layers in the sample layout.
    const EffectAt left = {190, 360, 1};
    const EffectAt right = {830, 360, 1};
    const std::string explore = "Let's explore everything here.";
    struct Case {
        const char* what;
        bool lever, propeller, autogen, rusk;
        std::vector<EffectAt> effects;
        std::string text;
        bool given;
    };
    // The lever alone moves the effect from left to right, and adding the propeller moves it back.
    // With autogen as well no effect is expected, only the text. Autogen without the other two
    // must give the same result as nothing taken.
    const Case cases[] = {
        {"nothing taken", false, false, false, false, {left}, explore, true},
        {"the lever", true, false, false, false, {right}, explore, true},
        {"the lever and the propeller", true, true, false, false, {left}, explore, true},
        {"all three: the location's answer", true, true, true, false, {},
         "I think I should go back and explore the plane.", true},
        {"autogen alone changes nothing", false, false, true, false, {left}, explore, true},
    };
    RecordingHints hints;
    crossroads->m_pHint = &hints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One recorder and one hint window serve all the rows, so an effect or text left from the
        // previous row would spoil the comparison.
        hints.effects.clear();
        app->m_HintWindow->HintBoxText.clear();
        // Each row writes all four flags, so none carries over: the last row has to clear the
        // lever and propeller set by the row before it.
        Hints()->m_bLeverPicked = c.lever;
        Hints()->m_bPropellerPicked = c.propeller;
        Hints()->m_bAutogenPicked = c.autogen;
        Hints()->m_bRuskPicked = c.rusk;
        EXPECT_EQ(crossroads->MakeHint(), c.given);
        EXPECT_EQ(hints.effects, c.effects);
        EXPECT_EQ(app->m_HintWindow->HintBoxText, c.text);
    }
}

TEST_F(CrossroadsTest, WithEverythingDoneTheLocationsAnswerIsNoHint)
{
    TLocation2Hint* h = Hints();
    for (bool TLocation2Hint::*flag :
         {&TLocation2Hint::m_bLeverPicked, &TLocation2Hint::m_bPropellerPicked, &TLocation2Hint::m_bAutogenPicked,
          &TLocation2Hint::m_bRuskPicked, &TLocation2Hint::m_bRuskInstalled, &TLocation2Hint::m_bBlackPicked,
          &TLocation2Hint::m_bWhitePicked, &TLocation2Hint::m_bPicturePainted, &TLocation2Hint::m_bLotusGot,
          &TLocation2Hint::m_bMirrorGot})
        h->*flag = true;
    statue->m_bRedPicked = true;
    statue->m_bLionHead = true;
    RecordingHints hints;
    crossroads->m_pHint = &hints;
    app->m_HintWindow->HintBoxText.clear();
    // The expected value is whatever the location's own hint returns for these same flags, not a
    // fixed true or false.
    EXPECT_EQ(crossroads->MakeHint(), h->MakeHint());
    EXPECT_TRUE(hints.effects.empty());
}

TEST_F(CrossroadsTest, TheLionsHeadFollowsTheStatueOnEntryAndOnAWholeLoadOnly)
{
    EXPECT_EQ(Prop("lion_head", "Visible"), "0");
    statue->m_bLionHead = true;
    // An update and some running time must not pick up the new flag; leaving and coming back must.
    crossroads->Update();
    Run(100);
    EXPECT_EQ(Prop("lion_head", "Visible"), "0");
    Reenter(STATE_SCREEN_2_9, STATE_SCREEN_2_2);
    EXPECT_EQ(Prop("lion_head", "Visible"), "1");

    crossroads->SaveState();
    // Changed after the save, so the saved picture (head shown) and the statue's flag (no head)
    // disagree and each load reveals which one it follows: true keeps the head, false hides it.
    statue->m_bLionHead = false;
    crossroads->LoadState(true);
    EXPECT_EQ(Prop("lion_head", "Visible"), "1");
    crossroads->LoadState(false);
    EXPECT_EQ(Prop("lion_head", "Visible"), "0");
}

TEST_F(CrossroadsTest, EachWayLeadsToItsScreenAndAnUnknownWidgetNowhere)
{
    struct Case {
        const char* target;
        int cursor;
        GameState to;
    };
    const Case cases[] = {
        {"Target_goto_back", 5, STATE_SCREEN_2_2},
        {"Target_Screen_2_4", 10, STATE_SCREEN_2_4},
        {"Target_Screen_2_5", 9, STATE_SCREEN_2_5},
    };
    // Fatal because the loop below indexes three entries, matching them to the cases by position.
    ASSERT_EQ(crossroads->m_TargetObjects.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(crossroads->m_TargetObjects[i].Widget, cases[i].target);
        EXPECT_EQ(crossroads->m_TargetObjects[i].Cursor, cases[i].cursor);
    }
    // Neither a widget outside the target list nor a null one may start the fade that leads to
    // another screen.
    crossroads->OnTargetClick(gLayoutManager->FindWidget("lion_head"));
    crossroads->OnTargetClick(nullptr);
    EXPECT_FALSE(Playing(kFadeOut));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        crossroads->OnTargetClick(gLayoutManager->FindWidget(c.target));
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, c.to);
        // Back to the crossroads, since each way is clicked from there.
        app->SetState(STATE_SCREEN_2_9, false);
        Run(1200);
    }
}

} // namespace
