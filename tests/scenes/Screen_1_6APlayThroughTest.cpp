// The differences picture played through on the sample data as a new player plays it: the game
// started with "-screen106", a few differences found, the game left for the menu and resumed from the
// profile, the rest found (the machete last), the found window closed and the way on to the pyramid
// door taken; and the way back to scene 1_5 from the picture. The scene's element of the profile file
// is read back at each stage.
#include "DifferencesHarness.h"

using namespace scenetest;

namespace {

class DifferencesPlayThroughTest : public DifferencesHarness {
protected:
    void SaveNow() { app->m_pMenu->SaveCurrentProfile(); }
    // Through the pause menu to the main menu (which saves the profile) and Play again without the
    // switch: the saved picture is resumed.
    void LeaveForTheMenuAndResume()
    {
        ASSERT_TRUE(Click("GAMEMENU_menu_target"));
        RunMs(500);
        ASSERT_TRUE(Click("FastMenu_ok"));
        WaitForTheMenu();
        app->m_iStartScreen = 0;
        ASSERT_TRUE(Click("menu_play"));
        ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_6A, 5000));
        RunMs(1200);
    }
};

TEST_F(DifferencesPlayThroughTest, ANewPlayerFindsTheTwelveDifferencesAndGoesOnToThePyramidDoor)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInThePicture());
    TScreen_1_6A* scene = Scene();
    ASSERT_NE(scene, nullptr);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Line(n), "") << n;
    EXPECT_EQ(Line(5), "Difference(0/12)");
    EXPECT_EQ(scene->m_iCurState, 0);

    const std::vector<std::string> differences = Differences();
    for (size_t i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(Find(differences[i]));
    EXPECT_EQ(FoundDifferences(), 5);
    EXPECT_EQ(Line(5), "Difference(5/12)");
    SaveNow();
    EXPECT_EQ(SavedAttribute("Screen_1_6A", "version"), "1");
    EXPECT_EQ(SavedAttribute("Screen_1_6A", "m_bZoom1"), "0");
    EXPECT_EQ(SavedAttribute("HiddenObjectGame", "m_iCurState"), "0");

    // Resumed from the profile in the middle of the search.
    ASSERT_NO_FATAL_FAILURE(LeaveForTheMenuAndResume());
    scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(FoundDifferences(), 5);
    EXPECT_EQ(Line(5), "Difference(5/12)");
    EXPECT_FALSE(Visible(differences[0]));
    EXPECT_TRUE(Visible(differences[5]));

    // The eleven "item_" differences do not end the picture; the machete does.
    for (size_t i = 5; i < 11; ++i)
        ASSERT_NO_FATAL_FAILURE(Find(differences[i]));
    EXPECT_EQ(FoundDifferences(), 11);
    EXPECT_FALSE(app->m_FoundWindow.IsShown());
    EXPECT_EQ(scene->m_iCurState, 0);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_machete_dull"));
    ASSERT_NO_FATAL_FAILURE(Find("machete_dull"));
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    EXPECT_EQ(scene->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete_dull"));
    SaveNow();
    EXPECT_EQ(SavedAttribute("HiddenObjectGame", "m_iCurState"), "1");

    // The found window closed: the fade-out, and the pyramid door's state.
    ASSERT_TRUE(Click("sof_ok"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_6B, 3000));
    EXPECT_EQ(SceneCurState(STATE_SCREEN_1_6A), 1);
    SaveNow();
    EXPECT_EQ(SavedAttribute("HiddenObjectGame", "m_iCurState"), "1");
    EXPECT_EQ(SavedAttribute("Screen_1_6A", "m_bZoom1"), "0");
}

TEST_F(DifferencesPlayThroughTest, TheListAreaLeadsBackToScene1_5)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInThePicture());
    ASSERT_NO_FATAL_FAILURE(Find("item_3"));
    ASSERT_TRUE(Scene()->CanGoBack());
    // The strip raised by the pointer at the bottom edge shows the list area.
    MoveTo(512, 760);
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.m_bPanelUp; }, 2000));
    RunMs(1000);
    ASSERT_TRUE(Click("GAMEMENU_ListTarget"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_5, 3000));
    SaveNow();
    EXPECT_EQ(SavedAttribute("HiddenObjectGame", "m_iCurState"), "0");
}

} // namespace
