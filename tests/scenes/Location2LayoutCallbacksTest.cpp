// Location 2's screens on the sample data answer every callback their layouts name: each screen with
// its HUD, the crossroads' pause menu, and the cross-bow with its usable items and the finished bow
// offered.
#include "scenes/GameHarness.h"

#include <functional>

#include "frontend/LayoutCallbacks.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location2/TScreen_2_7.h"
#include "scenes/location2/TScreen_2_6.h"

using namespace gametest;
using fetest::ExpectAnswered;

namespace {

// Adds nothing to GameHarness. Each test enters its first screen itself, opens what that screen
// can show, and passes the layout's path to ExpectAnswered while it is up, so the order is always
// open, run some frames, check.
class Location2LayoutCallbacksTest : public GameHarness {};

TEST_F(Location2LayoutCallbacksTest, EveryScreenWithItsHud)
{
    StartGame();
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    // The loop steps through consecutive enum values, both ends included, so a screen is covered
    // only if its state lies between these two. A state for which Location2 gives null is skipped
    // without failing.
    for (GameState state = STATE_PUZZLE_2_1A; state <= STATE_SCREEN_2_9; ++state) {
        TLocation2Screen* screen = Location2(state);
        if (!screen)
            continue;
        SCOPED_TRACE(screen->Row().name);
        StopAnimations();
        app->SetState(state, false);
        Run(300);
        ExpectAnswered(screen->Row().name, screen->Row().mainLayout);
        // The puzzle's own layout is checked above like the others; only the HUD check leaves it
        // out.
        if (state != STATE_PUZZLE_2_1A)
            ExpectAnswered("the HUD", "screen\\gamemenu1\\layout.xml");
    }
}

TEST_F(Location2LayoutCallbacksTest, TheCrossroadsPauseMenuAndTheBuiltCrossBow)
{
    EnterScreen(STATE_SCREEN_2_9);
    app->m_pInGameMenu->OpenFastMenu();
    Run(500);
    ExpectAnswered("the pause menu", "screen\\FastMenu1\\layout.xml");
    // The menu is left by running its callback by name, without a click, before the next screen is
    // entered.
    hxRegisterCallback::Run("FastMenuResume", nullptr);
    Run(500);

    StopAnimations();
    app->SetState(STATE_SCREEN_2_7, false);
    Run(1200);
    // Skipping stands in for playing the puzzle through, so the layout is checked with the bow
    // built.
    ScreenOf<TScreen_2_7>(STATE_SCREEN_2_7)->OnSkip();
    Run(100);
    ExpectAnswered("the built cross-bow", "screen\\screen_2_7\\layout.xml");
}

TEST_F(Location2LayoutCallbacksTest, TheFireplaceAndTheStatueWithTheirCloseUpsOpen)
{
    EnterScreen(STATE_SCREEN_2_3);
    // The animation argument comes first here, while the setters of TScreen_2_4 below take the
    // open flag first.
    ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3)->SetZoom1Open(kAtOnce, kOpen);
    Run(100);
    ExpectAnswered("the fireplace's close-up", "screen\\Screen_2_3\\zoom_1\\layout.xml");

    struct Case {
        const char* what;
        const char* layout;
        // The three setters share one signature, so a plain member pointer is enough to call them
        // from one loop.
        void (TScreen_2_4::*open)(Open, Animated);
    };
    const Case cases[] = {
        {"the mouse hole", "screen\\Screen_2_4\\zoom_1\\layout.xml", &TScreen_2_4::SetZoom1},
        {"the temple's ice", "screen\\Screen_2_4\\Zoom_2\\layout.xml", &TScreen_2_4::SetZoom2},
        {"the note", "screen\\Screen_2_4\\Zoom_3\\layout.xml", &TScreen_2_4::SetZoom3},
    };
    StopAnimations();
    app->SetState(STATE_SCREEN_2_4, false);
    Run(1200);
    TScreen_2_4* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    // Each close-up is closed again at the end of its turn, before the next one opens.
    for (const Case& c : cases) {
        (statue->*c.open)(kOpen, kAtOnce);
        Run(100);
        ExpectAnswered(c.what, c.layout);
        (statue->*c.open)(kClose, kAtOnce);
    }
}

TEST_F(Location2LayoutCallbacksTest, TheGongRoomsMazeOpen)
{
    EnterScreen(STATE_SCREEN_2_6);
    ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6)->SetPuzzleZoom(kOpen, kAtOnce);
    Run(100);
    // The room's layout is checked with the maze open, then the maze's own.
    ExpectAnswered("the gong room", "screen\\Screen_2_6\\layout.xml");
    ExpectAnswered("the mouse maze", "screen\\Puzzle_2_6A\\layout.xml");
}

TEST_F(Location2LayoutCallbacksTest, TheStatueInTheSnowsZoomsAndItsPaintingOpen)
{
    EnterScreen(STATE_SCREEN_2_5);
    TScreen_2_5* statue = ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5);
    // The search set up, the palette full: every widget has its callbacks.
    statue->OnTargetClick(gLayoutManager->FindWidget("gorn_target"));
    // The loop variable is a reference, so the flags change in the screen itself.
    for (bool& placed : statue->m_bChalkPlaced)
        placed = true;
    struct Case {
        const char* what;
        const char* layout;
        // A function object, because SetZoom1 takes its arguments in the opposite order to the
        // other two; the lambdas hide that behind one bool.
        std::function<void(bool)> show;
    };
    const Case cases[] = {
        {"the statue", "screen\\Screen_2_5\\zoom_1\\layout.xml", [&](bool open) { statue->SetZoom1(kAtOnce, Open(open)); }},
        {"the stone's text", "screen\\Screen_2_5\\zoom_2\\layout.xml", [&](bool open) { statue->SetZoom2(Open(open), kAtOnce); }},
        {"the chalk painting", "screen\\Puzzle_2_5a\\layout.xml", [&](bool open) { statue->SetPuzzleZoom(Open(open), kAtOnce); }},
    };
    ExpectAnswered("the statue in the snow", "screen\\Screen_2_5\\layout.xml");
    for (const Case& c : cases) {
        c.show(true);
        Run(100);
        ExpectAnswered(c.what, c.layout);
        // The frame's layout path is read from the zoom frame while the zoom is open, so each case
        // checks the path held at that moment.
        ExpectAnswered(c.what, app->m_zoomFrame.m_strFrameLayout);
        c.show(false);
    }
}

// Every way back of location 2 takes a player's click where the scene shows it, the strip lowered:
// none lies under the HUD.
TEST_F(Location2LayoutCallbacksTest, EveryWayBackTakesAClickClearOfTheHud)
{
    struct Way {
        GameState from;
        const char* target;
        GameState to;
    };
    // Screens 2_3 and 2_5 have two ways back. Each has its own row, since a click leaves the
    // screen and it must be entered again for the other.
    const Way ways[] = {
        {STATE_SCREEN_2_3, "Target_Goto_back", STATE_SCREEN_2_2}, {STATE_SCREEN_2_3, "Target_Goto_back2", STATE_SCREEN_2_2},
        {STATE_SCREEN_2_4, "Target_Back", STATE_SCREEN_2_9},      {STATE_SCREEN_2_5, "Target_Back", STATE_SCREEN_2_9},
        {STATE_SCREEN_2_5, "Target_Back2", STATE_SCREEN_2_9},     {STATE_SCREEN_2_6, "Target_Back", STATE_SCREEN_2_4},
        {STATE_SCREEN_2_8, "Target_Back", STATE_SCREEN_2_4},
    };
    EnterScreen(STATE_SCREEN_2_9);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.target);
        // The state is traced too, because "Target_Back" alone names four of the rows.
        SCOPED_TRACE(way.from);
        StopAnimations();
        // Every row enters its own starting screen, so it doesn't depend on where the previous one
        // ended.
        app->SetState(way.from, false);
        Run(1500);
        // A failed click ends the whole test, while a missed arrival below is only recorded and
        // the next way is still tried.
        ASSERT_NO_FATAL_FAILURE(ClickInScene(way.target));
        EXPECT_TRUE(RunUntilState(way.to, 5000));
        Run(1500);
    }
}

} // namespace
