// Scene 1_5 played through on the sample data by mouse, from a profile a played run saved as it came
// into the scene with the sharp machete: the bark cut in four hits (the game reloaded halfway), the
// bird gone and the wheel taken from its nest, the wheel on the well, the stone and the spike
// (reloaded between), zoom 4 closed and its cut-scene clicked through, the statue rebuilt with one
// piece tried too early (reloaded halfway), the picture taken, and on to the pyramid's door.
// "Screen_1_5_State" is read back from the saved profile after every stage.
#include "NestHarness.h"
#include "scenes/ScreenShot.h"
#include "scenes/StatueSeen.h"

using namespace nesttest;

namespace {

class NestPlayThroughTest : public NestHarness {
protected:
    void Open(const char* target, bool TScreen_1_5::*flag)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Nest()->*flag) << target;
    }
    void Hits(int from, int to)
    {
        for (int hit = from; hit <= to; ++hit) {
            if (HeldName() != "inventory_machete") {
                ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_machete"));
            }
            ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_machete_target"));
            ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_1\\layer" + std::to_string(hit) + ".xml")) << hit;
            ASSERT_EQ(Nest()->m_iMacheteHits, hit);
        }
    }
    // The statue as the open zoom shows it: each spot with the loose piece in its hue, in the order
    // the bands build it up from the plinth.
    std::vector<std::pair<std::string, std::string>> StatueSeen()
    {
        // The game loaded by a program started anew draws nowhere until it is given a display.
        if (!app->m_pDDInterface) {
            screenshot::GiveDisplay(*app);
            Run(500);
        }
        MoveTo(5, 5);
        Run(50);
        return statuereader::PlanSeen(screenshot::Shot(*app, "statue"));
    }
    static int Number(const std::string& name) { return std::stoi(name.substr(name.find_last_of('_') + 1)); }
    void PlacePieces(const std::vector<std::pair<std::string, std::string>>& plan, size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            const auto& [spot, piece] = plan[i];
            ASSERT_FALSE(piece.empty()) << "no piece in the hue of " << spot;
            ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
            ASSERT_EQ(HeldName(), piece);
            ASSERT_NO_FATAL_FAILURE(ClickInScene(spot));
            ASSERT_TRUE(Nest()->m_bPuzzlePart[Number(piece) - 1]) << piece << " on " << spot;
        }
    }
};

TEST_F(NestPlayThroughTest, TheSceneIsPlayedFromTheBarkToTheWayOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("NestArrival.xml", STATE_SCREEN_1_5));
    EXPECT_EQ(Prop("bird", "Color"), "0xffffffff");
    EXPECT_EQ(SavedNow("m_iMacheteHits"), "0");

    // The bark: two hits, the game saved and loaded with the view open, two more.
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom1", &TScreen_1_5::m_bZoom1));
    ASSERT_NO_FATAL_FAILURE(Hits(1, 2));
    EXPECT_EQ(SavedNow("m_iMacheteHits"), "2");
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadAgain());
    ASSERT_TRUE(Nest()->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(Hits(3, 4));
    ASSERT_TRUE(RunUntil([&] { return Nest()->m_bBirdAway; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_iMacheteHits"), "4");
    EXPECT_EQ(Saved("m_bBirdAway"), "1");
    EXPECT_EQ(Saved("m_bZoom1"), "0");
    EXPECT_EQ(Prop("Target_Zoom1", "Visible"), "0");

    // The nest's wheel, then the well: the wheel mounted, the game reloaded, the stone and the spike.
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("wheel", "inventory_wheel_amaz"));
    EXPECT_EQ(SavedNow("m_bWheelTaken"), "1");
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom3", &TScreen_1_5::m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_wheel_amaz"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_3_wheel_stencil"));
    ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_3\\wheel.xml"));
    EXPECT_EQ(SavedNow("m_bBucketUp"), "1");
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadAgain());
    ASSERT_TRUE(Nest()->m_bZoom3);
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("zoom_3_stone_1", "inventory_stone1"));
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("zoom_3_spike", "inventory_spike"));
    ASSERT_TRUE(RunUntil([&] { return !Nest()->m_bZoom3; }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bStonePicked"), "1");
    EXPECT_EQ(Saved("m_bSpikePicked"), "1");
    EXPECT_EQ(Saved("m_bWheelInstalled"), "1");

    // Zoom 4, its text and the cut-scene clicked through.
    ASSERT_NO_FATAL_FAILURE(Open("Target_Zoom4", &TScreen_1_5::m_bZoom4));
    ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_4\\text_appear.xml"));
    ClickAt(20, 20);
    ASSERT_TRUE(RunUntil([&] { return TrailerShown(); }, 5000));
    EXPECT_EQ(SavedNow("m_bTrailer105Shown"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_5);

    // The statue, as the screen shows it: every spot takes the piece of its hue, from the plinth up.
    // The bands drawn are the pieces the scene lets each piece rest on.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Vyrn::kStatueRestsOn[n - 1], Nest()->PartPrerequisite(n)) << n;
    ASSERT_NO_FATAL_FAILURE(Open("Target_Puzzle", &TScreen_1_5::m_bZoomPuzzle));
    const auto plan = StatueSeen();
    ASSERT_EQ(plan.size(), 10u) << "the bands do not join every spot to the plinth";
    // The top piece tried first does not stay.
    ASSERT_NO_FATAL_FAILURE(ClickInScene(plan.back().second));
    ASSERT_NO_FATAL_FAILURE(ClickInScene(plan.back().first));
    Run(500);
    EXPECT_FALSE(Nest()->m_bPuzzlePart[Number(plan.back().second) - 1]);
    EXPECT_EQ(Held(), nullptr);
    ASSERT_NO_FATAL_FAILURE(PlacePieces(plan, 0, 5));
    EXPECT_EQ(SavedNow("m_bPuzzlePart4"), "1");
    EXPECT_EQ(Saved("m_bPuzzlePart5"), "0");
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadAgain());
    ASSERT_TRUE(Nest()->m_bZoomPuzzle);
    ASSERT_NO_FATAL_FAILURE(PlacePieces(plan, 5, 10));
    ASSERT_TRUE(RunUntil([&] { return HasPickable("puzzlea_human_2"); }, 5000));
    EXPECT_EQ(SavedNow("m_bWaterOpen"), "1");
    Run(600);
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("puzzlea_human_2", "inventory_human_2"));
    ASSERT_TRUE(RunUntil([&] { return !Nest()->m_bZoomPuzzle; }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bPuzzleDone"), "1");
    EXPECT_FALSE(HasTarget("Target_Puzzle"));

    // On to scene 1_6: the differences were found before (the machete came from them), so the way
    // leads to the pyramid's door.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_1_6"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_6B, 5000));
    ExpectNothingMissing();
}

} // namespace
