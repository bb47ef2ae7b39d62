// The windmill's barrels played on the sample data by mouse from a fixture profile with the windmill
// in the strip: the lever taken, the barrels clicked without power, the windmill set, the barrels kept
// turning through the three stages back to the lion statue with a reload halfway; and a run skipped
// once the skip has charged. The element is read back from the saved profile at each stage.
#include "scenes/GameHarness.h"

#include "scenes/location2/TPuzzle_2_4A.h"

using namespace gametest;

namespace {

class BarrelsPlayThroughTest : public GameHarness {
protected:
    TPuzzle_2_4A* Puzzle() { return ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A); }
    std::string SavedBarrels(const char* attribute)
    {
        SaveNow();
        return Saved("Puzzle_2_4A", attribute);
    }
};

TEST_F(BarrelsPlayThroughTest, TheLeverTakenTheWindmillSetAndTheBarrelsKeptTurningToTheStatue)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("BarrelsWindmillInStrip.xml", STATE_PUZZLE_2_4A));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_FALSE(Visible("puzzlea_wind_1"));
    EXPECT_TRUE(Visible("puzzlea_lever_nepal_sh"));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_lever_nepal"));
    Run(1500);
    EXPECT_TRUE(Hints()->m_bLeverPicked);
    EXPECT_TRUE(HasItem("inventory_lever_nepal"));
    EXPECT_FALSE(Visible("puzzlea_lever_nepal_sh"));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_mantra_3"));
    EXPECT_EQ(Comment(), "There's no energy to turn barrels...");
    EXPECT_EQ(Puzzle()->m_Barrels[2].fSpeed, 0.0f);

    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_windmill"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Mill"));
    EXPECT_TRUE(Puzzle()->m_bFanSet);
    EXPECT_FALSE(HasItem("inventory_windmill"));
    EXPECT_TRUE(Visible("puzzlea_wind_1"));
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(SavedBarrels("m_bFanSet"), "1");

    // Kept turning past the first stage, then the game reloaded: the stage and the whole seconds stay,
    // the barrels stand still again.
    MoveTo(512, 200);
    Run(300);
    for (int round = 0; round < 100 && !Puzzle()->m_bRigel0; ++round)
        ASSERT_NO_FATAL_FAILURE(PushAllBarrels());
    ASSERT_TRUE(Puzzle()->m_bRigel0);
    EXPECT_EQ(SavedBarrels("m_bRigel0"), "1");
    EXPECT_EQ(SavedBarrels("m_fPuzzleTimeAcc"), "2");
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, STATE_PUZZLE_2_4A);
    EXPECT_EQ(Puzzle()->m_Barrels[0].fSpeed, 0.0f);
    Run(1500);
    EXPECT_TRUE(Puzzle()->m_bRigel0);
    EXPECT_FALSE(Puzzle()->m_bRigel1);
    EXPECT_FLOAT_EQ(Puzzle()->m_fPuzzleTimeAcc, 2.0f);
    EXPECT_TRUE(Visible("puzzlea_wind_1"));
    EXPECT_FALSE(Visible("puzzlea_lever_nepal_sh"));

    MoveTo(512, 200);
    Run(300);
    for (int round = 0; round < 200 && !Puzzle()->m_bRigel2; ++round)
        ASSERT_NO_FATAL_FAILURE(PushAllBarrels());
    EXPECT_TRUE(Puzzle()->m_bRigel1);
    ASSERT_TRUE(Puzzle()->m_bRigel2);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 8000));
    EXPECT_TRUE(Puzzle()->m_bPuzzleSolved);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_4);
    EXPECT_EQ(Saved("Puzzle_2_4A", "m_bPuzzleSolved"), "1");
    EXPECT_EQ(Saved("Puzzle_2_4A", "m_bRigel2"), "1");
}

TEST_F(BarrelsPlayThroughTest, TheBarrelsSkippedOnceTheSkipHasCharged)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("BarrelsWindmillInStrip.xml", STATE_PUZZLE_2_4A));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_windmill"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Mill"));
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    // Not yet charged: the button does nothing.
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(100);
    EXPECT_FALSE(Puzzle()->m_bPuzzleSolved);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(100);
    EXPECT_TRUE(Puzzle()->m_bPuzzleSolved);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 5000));
    SaveNow();
    EXPECT_EQ(Saved("Puzzle_2_4A", "m_bPuzzleSolved"), "1");
    EXPECT_EQ(Saved("Puzzle_2_4A", "m_bRigel0"), "0");
}

} // namespace
