// The camp on the sample data answers every callback its screens' layouts name, in each screen a
// player reaches: the opening cut-scene, the panorama with the HUD, the found window, the two close-ups
// and the three puzzles, the pause menu with its help, the case, the task window and the tutorial.
#include "frontend/LayoutCallbacks.h"
#include "hogame/TInGameMenu.h"
#include "hogame/TTutorialWindow.h"
#include "scenes/GameHarness.h"

namespace {

using gametest::GameHarness;
using fetest::ExpectAnswered;

class CampLayoutCallbacksTest : public GameHarness {
protected:
    // Opens the view as its target does, checks it, and closes it again.
    void ExpectViewAnswered(const std::string& screen, const std::string& layout,
                            void (TScreen_1_1::*show)(Open, Animated))
    {
        (Camp()->*show)(kOpen, kAnimated);
        ASSERT_TRUE(Settle()) << screen;
        ExpectAnswered(screen, layout);
        (Camp()->*show)(kClose, kAnimated);
        ASSERT_TRUE(Settle()) << screen;
    }
};

TEST_F(CampLayoutCallbacksTest, TheFirstVisitItsCutSceneAndTheFoundWindow)
{
    EnterCamp();
    ExpectAnswered("the camp's opening cut-scene", "screen\\Trailer0101A\\layout.xml");
    gLayoutManager->UnloadLayout("screen\\Trailer0101A\\layout.xml");
    ExpectAnswered("the camp", "screen\\Screen_1_1\\layout.xml");

    hxWidget* tent = gLayoutManager->FindWidget("Target_Tent");
    ASSERT_NE(tent, nullptr);
    Camp()->OnTargetClick(tent);
    Camp()->OnAllObjectsFound();
    ASSERT_TRUE(app->m_FoundWindow.IsShown());
    ExpectAnswered("the found window", "screen\\SceneryObjectsFound\\layout.xml");
}

TEST_F(CampLayoutCallbacksTest, TheCloseUpsAndThePuzzles)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp("CampStonesCollected.xml"));
    ExpectAnswered("the camp with its HUD", "screen\\gamemenu\\layout.xml");
    ExpectViewAnswered("the barrel", "screen\\Screen_1_1\\zoom_1\\layout.xml", &TScreen_1_1::ShowZoom1);
    ExpectViewAnswered("the beehive", "screen\\Screen_1_1\\zoom_2\\layout.xml", &TScreen_1_1::ShowZoom2);
    Camp()->m_bPaperInstalled = true;
    Camp()->m_bLensInstalled = true;
    ExpectViewAnswered("the magnifier path", "screen\\Puzzle_1_1a\\layout.xml", &TScreen_1_1::ShowPuzzleA);
    ExpectViewAnswered("the lianas", "screen\\Puzzle_1_1b\\layout.xml", &TScreen_1_1::ShowPuzzleB);
    ExpectViewAnswered("the stone lock", "screen\\Puzzle_1_1c\\layout.xml", &TScreen_1_1::ShowPuzzleC);
}

TEST_F(CampLayoutCallbacksTest, ThePauseMenuItsHelpTheCaseTheTaskAndTheTutorial)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp());
    app->m_pInGameMenu->OpenFastMenu();
    RunMs(500);
    ExpectAnswered("the pause menu", "screen\\FastMenu\\layout.xml");
    ASSERT_TRUE(Click("FastMenu_help"));
    ExpectAnswered("the help", kHelpLayout);
    hxRegisterCallback::Run("FastMenuHelpClose", nullptr);

    hxRegisterCallback::Run("OnMenuCaseButtonClick", nullptr);
    RunMs(500);
    ExpectAnswered("the case", kCaseLayout);
    hxRegisterCallback::Run("OnCaseMenuClose", nullptr);

    Camp()->ShowTask();
    RunMs(500);
    ExpectAnswered("the task window", kTaskLayout);

    app->m_TutorialWindow.Show(nullptr, "Click here.", "GAMEMENU_Hint");
    ExpectAnswered("the tutorial", "screen\\Tutorial\\layout.xml");
}

} // namespace
