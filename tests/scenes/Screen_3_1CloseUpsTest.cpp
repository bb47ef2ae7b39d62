// The shore's three close-ups played by mouse in the player's own order: each closed before its item is
// taken, opened again (also after the game was saved and loaded back) and the item then taken; the
// strip and the profile read back.
#include "scenes/GameHarness.h"

#include "scenes/location34/TScreen_3_1.h"

using namespace gametest;

namespace {

class ShoreCloseUpsTest : public GameHarness {
protected:
    TScreen_3_1* Shore() { return ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1); }
    void OpenCloseUp(const char* target)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle());
        Run(300);
    }
    void CloseCloseUp()
    {
        MoveTo(512, 300);
        Run(100);
        ASSERT_TRUE(ClickShown("global_minizoom_close_button"));
        ASSERT_TRUE(Settle());
        Run(300);
    }
    // The item clicked in the open close-up and flown into the strip.
    void TakeFromCloseUp(const char* widget, const char* item)
    {
        ASSERT_NO_FATAL_FAILURE(TakeIntoStrip(widget, item));
        SaveNow();
        EXPECT_TRUE(HasItem(item));
    }
};

// A new player who turns the tutorial down looks at the crab's boat first, then at the fish, and
// closes each before taking anything.
TEST_F(ShoreCloseUpsTest, BoatAndFishClosedFirstStillGiveTheFishAndTheScrewdriver)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(301, STATE_SCREEN_3_1));
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0301A"); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0301A"));
    ASSERT_TRUE(ClickShown("YN_NoButton"));
    Run(1000);

    // The crab guards the screwdriver while no fish distracts it.
    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Zoom3"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_3_screwdriver"));
    Run(2000);
    EXPECT_FALSE(HasItem("inventory_screwdriver"));
    ASSERT_NO_FATAL_FAILURE(CloseCloseUp());

    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Zoom2"));
    ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Zoom2"));
    ASSERT_NO_FATAL_FAILURE(TakeFromCloseUp("zoom_2_fish", "inventory_fish"));
    EXPECT_EQ(Saved("Screen_3_1", "m_bFishFound"), "1");

    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Zoom3"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_fish"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_3_fish_target"));
    Run(3000);
    ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_1, 1500));
    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Zoom3"));
    ASSERT_NO_FATAL_FAILURE(TakeFromCloseUp("zoom_3_screwdriver", "inventory_screwdriver"));
    EXPECT_EQ(Saved("Screen_3_1", "m_bScrewdriwerFound"), "1");
}

// The pipe's close-up closed with the reel still on it, the game saved and loaded back: the reel is
// there to take.
TEST_F(ShoreCloseUpsTest, TheReelLeftOnThePipeIsTakenAfterAReload)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("ShoreHutMoved.xml", STATE_SCREEN_3_1));
    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Tube"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_valve"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_1_target"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_1_target"));
    Run(2000);
    ASSERT_TRUE(Visible("zoom_1_drum"));
    ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_1, 1500));
    ASSERT_NO_FATAL_FAILURE(OpenCloseUp("Target_Tube"));
    ASSERT_NO_FATAL_FAILURE(TakeFromCloseUp("zoom_1_drum", "inventory_drum"));
    EXPECT_EQ(Saved("Screen_3_1", "m_bDrumFound"), "1");
}

} // namespace
