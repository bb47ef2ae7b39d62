// The pier played through on the sample data by mouse, from a profile that arrives with the stick,
// the spike, the grinding stone, the dull machete, the nails and the hammer, scene 1_5 visited and
// 1_7 not done: the cage drawn in, broken and its diamond taken, the spike set, the stone mounted, the
// machete ground, the boards laid on the gaps the puzzle's screen shows, the nails set in the holes it
// shows (the game reloaded halfway) and knocked in, and the ship. "Screen_1_3_State" is read back from the saved profile after every stage.
#include "PierHarness.h"
#include "scenes/ScreenShot.h"
#include "tools/PierReader.h"

using namespace piertest;

namespace {

class PierPlayThroughTest : public PierHarness {
protected:
    std::string SavedNow(const char* flag)
    {
        SaveProfile();
        return Saved(flag);
    }
    void OpenPuzzle()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Puzzle_1_3"));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Pier()->m_bPuzzle3);
    }
    // The puzzle's view where the screen shows it.
    static pierreader::Rect View()
    {
        hxWidget* back = gLayoutManager->FindWidget("zoom_puzzle_1_3_back");
        if (!back)
            return {};
        return {static_cast<int>(back->GetLeft() + back->GetLayerOffsetX()), static_cast<int>(back->GetTop() + back->GetLayerOffsetY()),
                back->GetWidth(), back->GetHeight()};
    }
    // The gaps where boards are missing, down the middle of the view.
    std::vector<pierreader::Point> GapsSeen()
    {
        MoveTo(5, 5);
        Run(50);
        const pierreader::Rect view = View();
        return pierreader::GapsAlong(screenshot::Shot(*app, "pier_gaps"), view, view.x + view.w / 2);
    }
    // The nails' holes, read once before any nail is set: left to right, then top to bottom.
    const std::vector<pierreader::Point>& HolesSeen()
    {
        if (holes.empty()) {
            MoveTo(5, 5);
            Run(50);
            holes = pierreader::Holes(screenshot::Shot(*app, "pier_holes"), View());
        }
        return holes;
    }
    void ClickHole(int n)
    {
        ASSERT_EQ(HolesSeen().size(), 12u) << "the nails' places are not shown";
        MoveTo(512, 300);
        Run(50);
        const auto [x, y] = HolesSeen()[static_cast<size_t>(n - 1)];
        ClickAt(x, y);
        Run(50);
    }
    void LayBoards(int from, int to)
    {
        for (int k = from; k <= to; ++k)
            ASSERT_NO_FATAL_FAILURE(
                TakeIntoStrip("w" + std::to_string(k), ("inventory_w" + std::to_string(k)).c_str()));
        ASSERT_NO_FATAL_FAILURE(OpenPuzzle());
        // Each board on the first gap the pier still shows.
        for (int k = from; k <= to; ++k) {
            const auto gaps = GapsSeen();
            ASSERT_EQ(gaps.size(), static_cast<size_t>(7 - k)) << "the boards' places are not shown";
            ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_w" + std::to_string(k)));
            ClickAt(gaps[0].first, gaps[0].second);
            Run(50);
            ASSERT_TRUE(Pier()->m_bBoardsPut[k - 1]) << k;
        }
    }
    void SetNails(int from, int to)
    {
        // A game loaded with the nails on the cursor gives them back there.
        if (HeldName() != "inventory_nails") {
            ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_nails"));
        }
        for (int n = from; n <= to; ++n) {
            ASSERT_NO_FATAL_FAILURE(ClickHole(n));
            ASSERT_TRUE(RunOut(NailAppear(n))) << n;
            if (n < 12) {
                ASSERT_EQ(HeldName(), "inventory_nails") << n;
            }
        }
    }
    std::vector<pierreader::Point> holes;
};

TEST_F(PierPlayThroughTest, ThePierIsPlayedFromTheCageToTheShip)
{
    ASSERT_NO_FATAL_FAILURE(LoadPierProfile("PierArrival.xml"));
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    TScreen_1_3* pier = Pier();
    ASSERT_NE(pier, nullptr);
    EXPECT_TRUE(Visible("croc"));
    EXPECT_TRUE(Visible("Target_Crocodile2"));
    EXPECT_EQ(SavedNow("m_bCagePicked"), "0");

    // The cage drawn in with the stick, taken, broken in the jaws; the diamond taken.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_stick_1_6"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Cage"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\pick_cage.xml"));
    EXPECT_EQ(SavedNow("m_bCagePicked"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("cage", "inventory_cage"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_cage"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Crocodile2"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\cage_break.xml"));
    EXPECT_EQ(SavedNow("m_bCageBroken"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("stone_2", "inventory_stone2"));

    // The spike in the jaws.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_spike"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Crocodile2"));
    EXPECT_EQ(SavedNow("m_bSpikeInstalled"), "1");
    EXPECT_FALSE(Visible("Target_Crocodile2"));

    // The grinding device: the stone mounted, the machete ground, the view closed as solved.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_grinding_stone"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_grind_wheel"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\zoom_1\\wheel_apear.xml"));
    EXPECT_EQ(SavedNow("m_bWheelInstalled"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_machete_dull"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_grind_wheel"));
    ASSERT_TRUE(RunUntil([&] { return pier->m_bMacheteSharp && !pier->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bMacheteSharp"), "1");
    EXPECT_EQ(Saved("m_bZoom1"), "0");
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete"));

    // Three boards, the puzzle closed by its close field, the other three.
    ASSERT_NO_FATAL_FAILURE(LayBoards(1, 3));
    EXPECT_EQ(SavedNow("m_bBoardsPut3"), "1");
    EXPECT_EQ(Saved("m_bPuzzle3"), "1");
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(pier->m_bPuzzle3);
    ASSERT_NO_FATAL_FAILURE(LayBoards(4, 6));
    EXPECT_EQ(SavedNow("m_bBoardsPut6"), "1");
    EXPECT_TRUE(Visible("prichal_done"));

    // Half the nails, then the game loaded again from the profile with the puzzle open.
    ASSERT_NO_FATAL_FAILURE(SetNails(1, 6));
    EXPECT_EQ(SavedNow("m_bNailsPut6"), "1");
    EXPECT_EQ(Saved("m_bNailsPut7"), "0");
    Big().ForgetEnds();
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_3);
    pier = Pier();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(pier->m_bPuzzle3);
    EXPECT_TRUE(pier->m_bNailsPut[5]);
    EXPECT_FALSE(pier->m_bNailsPut[6]);
    EXPECT_EQ(HeldName(), "inventory_nails");
    ASSERT_NO_FATAL_FAILURE(SetNails(7, 12));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_nails"));
    EXPECT_EQ(SavedNow("m_bNailsPut12"), "1");

    // Every nail knocked in; the puzzle closes as solved and the ship shows.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_hammer"));
    for (int n = 1; n <= 12; ++n) {
        ASSERT_NO_FATAL_FAILURE(ClickHole(n));
        ASSERT_TRUE(RunOut(NailDown(n))) << n;
    }
    ASSERT_TRUE(RunUntil([&] { return !pier->m_bPuzzle3; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bNailsKnocked12"), "1");
    EXPECT_EQ(Saved("m_bNailsKnocked1"), "1");
    EXPECT_EQ(Saved("m_bPuzzle3"), "0");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_s1_1_hammer"));

    // The ship, with 1_7 not done, sails to 1_7.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_GotoScr7"));
    EXPECT_TRUE(Playing("screen\\screen_1_3\\ship_start.xml"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_7, 5000));
    EXPECT_EQ(SavedNow("m_bScr7Clicked"), "1");
}

} // namespace
