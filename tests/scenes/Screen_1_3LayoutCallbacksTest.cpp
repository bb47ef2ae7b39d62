// The pier on the sample data answers every callback its screens' layouts name: the scene with its
// HUD, the grinding device and the pier's puzzle each open in its frame, and the pier entered as a new
// player with "-screen103".
#include "PierHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace piertest;
using fetest::ExpectAnswered;

namespace {

class PierLayoutCallbacksTest : public PierHarness {};

TEST_F(PierLayoutCallbacksTest, TheSceneTheGrindingDeviceAndThePuzzle)
{
    EnterPier();
    ExpectAnswered("the pier", kPierLayout);
    ExpectAnswered("the pier's HUD", "screen\\gamemenu\\layout.xml");
    Target("Target_Zoom1");
    ASSERT_TRUE(Settle());
    ExpectAnswered("the grinding device", kZoom1Layout);
    ExpectAnswered("the mini zoom frame", Mini().m_strFrameLayout.c_str());
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "S13_ZOOM1_CLOSE");
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Pier()->m_bZoom1);
    Target("Target_Puzzle_1_3");
    ASSERT_TRUE(Settle());
    ExpectAnswered("the pier's puzzle", kPuzzleLayout);
    ExpectAnswered("the zoom frame", Big().m_strFrameLayout.c_str());
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "S13_PUZZLE_CLOSE");
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Pier()->m_bPuzzle3);
}

TEST_F(PierLayoutCallbacksTest, ANewPlayerStartedOnThePier)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen103", STATE_SCREEN_1_3));
    Run(1200);
    ExpectAnswered("the pier from the menu", kPierLayout);
    EXPECT_TRUE(Visible("Target_Puzzle_1_3"));
    EXPECT_TRUE(Visible("Target_Cage"));
}

} // namespace
