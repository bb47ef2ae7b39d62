// The cliff played on the sample data by mouse from a fixture profile loaded as Play loads it: the
// winch's parts tried in a wrong order and then set, the game reloaded while the hook is set, the
// levers worked to the wagon by watching the crane's block (and reloaded with them down), the diamond and the wrench taken, the
// bolt and the switcher, the can filled, the first spot dug, the map laid, the second spot dug, and
// the way back to the generator. The scene's element is read back from the saved profile each stage.
#include "CliffHarness.h"
#include "scenes/WinchByEye.h"

using namespace clifftest;

namespace {

class CliffPlayThroughTest : public CliffHarness {
protected:
    std::string SavedFlag(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_3_4", attribute);
    }
    // A held item given back to the strip by a click on the view where nothing is.
    void GiveBack()
    {
        MoveTo(800, 600);
        Run(50);
        ClickAt(800, 600);
        ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
        Run(500);
    }
    hxWidget* Held() { return app->m_Cursor.GetAttachedWidget(); }
    void OpenZoom(const char* target)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle());
    }
    void CloseZoom(bool mini)
    {
        ASSERT_TRUE(Click(mini ? "global_minizoom_close_button" : "global_zoom_frame_close_button"));
        ASSERT_TRUE(Settle());
    }
    void Lever(const char* lever)
    {
        ASSERT_NO_FATAL_FAILURE(UseOn(lever));
        ASSERT_TRUE(RunUntil([&] { return !Cliff()->IsWinchBusy(); }, 10000)) << lever;
        Run(100);
    }
};

TEST_F(CliffPlayThroughTest, FromTheWinchPartsToTheSecondSpot)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("CliffWinchParts.xml", kCliff));
    ASSERT_TRUE(Cliff()->m_bZoom1 == false && Cliff()->m_bZoom2 == false);
    ASSERT_NO_FATAL_FAILURE(OpenZoom("Target_Zoom1"));
    EXPECT_EQ(SavedFlag("m_bZoom1"), "1");

    // The rope before the drum: a comment, the rope still held.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_rope"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_winch_part3_stencil"));
    EXPECT_EQ(Comment(), "Hm, it seems I need to set reel first...");
    EXPECT_FALSE(Cliff()->m_bRopeSet);
    ASSERT_NO_FATAL_FAILURE(GiveBack());

    for (const char* part : {"drum", "rope"}) {
        SCOPED_TRACE(part);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(std::string("inventory_") + part));
        ASSERT_NO_FATAL_FAILURE(UseOn(std::string("zoom_winch_part") + (part[0] == 'd' ? "1" : "3") + "_stencil"));
        Run(1500);
    }
    EXPECT_EQ(SavedFlag("m_bDrumSet"), "1");
    EXPECT_EQ(SavedFlag("m_bRopeSet"), "1");
    // The game reloaded while the hook is being set: the hook still counts when its animation ends.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_hook"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_winch_part2_stencil"));
    ASSERT_TRUE(Playing(ZoomAnim("repair_3")));
    EXPECT_EQ(SavedFlag("m_bHookSet"), "0");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(kCliff, 1500));
    ASSERT_TRUE(Cliff()->m_bZoom1);
    ASSERT_TRUE(RunOut(ZoomAnim("repair_3")));
    EXPECT_EQ(SavedFlag("m_bHookSet"), "1");

    // Two levers down, then the game reloaded: they are back up.
    ASSERT_NO_FATAL_FAILURE(Lever("zoom_green_up"));
    ASSERT_NO_FATAL_FAILURE(Lever("zoom_red_up"));
    EXPECT_EQ(SavedFlag("m_bRedDown"), "1");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(kCliff, 1500));
    EXPECT_FALSE(Cliff()->m_bRedDown);
    EXPECT_FALSE(Cliff()->m_bGreenDown);
    EXPECT_TRUE(Visible("zoom_red_up"));
    // The levers worked by watching where the crane's block hangs over the wagon.
    const auto pull = [&](const std::string& lever) { ASSERT_NO_FATAL_FAILURE(Lever(lever.c_str())); };
    ASSERT_TRUE(p34screen::WorkLeversByEye(
        "zoom_winch", "zoom_wagon",
        {{"zoom_red_up", "zoom_red_down"}, {"zoom_green_up", "zoom_green_down"}, {"zoom_yell_up", "zoom_yell_down"}}, pull));
    EXPECT_EQ(SavedFlag("m_bWagonUp"), "1");
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_stone_purp"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_wrench"));
    ASSERT_TRUE(RunUntil([&] { return !Cliff()->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    Run(1500);
    EXPECT_EQ(SavedFlag("m_bStonePurpTaken"), "1");
    EXPECT_EQ(SavedFlag("m_bWrenchTaken"), "1");
    EXPECT_FALSE(Visible("Target_Zoom1"));

    // The bolt, then the switcher.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_wrench"));
    ASSERT_NO_FATAL_FAILURE(UseOn("bolt"));
    ASSERT_TRUE(RunOut(SceneAnim("wrench")));
    EXPECT_EQ(SavedFlag("m_bBoltFixed"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("switcher"));
    Run(1500);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_switcher"));

    // The can filled and taken.
    ASSERT_NO_FATAL_FAILURE(OpenZoom("Target_Zoom2"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_can"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_TargetAction"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_TargetValve"));
    ASSERT_TRUE(RunOut(TankAnim("gas_2")));
    EXPECT_EQ(SavedFlag("m_bCanFilled"), "1");
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_2_can"));
    Run(1500);
    EXPECT_EQ(SavedFlag("m_bCanTaken"), "1");
    ASSERT_NO_FATAL_FAILURE(CloseZoom(true));
    EXPECT_FALSE(Visible("Target_Zoom2"));

    // The first spot, the map, the second spot.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_shovel"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Hole1"));
    ASSERT_TRUE(RunOut(SceneAnim("shovel_1")));
    EXPECT_EQ(SavedFlag("m_bHole1"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("showel"));
    Run(1500);
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_shovel"));

    ASSERT_NO_FATAL_FAILURE(LayMapPiece("inventory_map34"));
    Run(1000);
    EXPECT_EQ(SavedFlag("m_bMapUsed"), "1");
    EXPECT_TRUE(Visible("Particle_hole"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_shovel"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Hole2"));
    ASSERT_TRUE(RunOut(SceneAnim("shovel_2")));
    EXPECT_EQ(SavedFlag("m_bHole2"), "1");
    EXPECT_FALSE(Visible("Particle_hole"));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_3, 5000));
}

} // namespace
