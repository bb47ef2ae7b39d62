// The shore played on the sample data by mouse. A new player: the opening, the trailer clicked through
// (the game reloaded during it), the tutorial taken and followed to the hut (reloaded on the way). A
// profile with the hut moved on, the valve, the map piece and the shovel: the last message, the valve set
// and turned, the reel, the map laid, the shovel used and taken back, and the way to the generator. The
// scene element is read back from the saved profile at each stage.
#include "scenes/GameHarness.h"

#include "frontend/DlgYN.h"
#include "scenes/location34/TScreen_3_1.h"

using namespace gametest;

namespace {

constexpr const char* kScreenStart = "screen\\Screen_3_1\\screen_start.xml";

class ShorePlayThroughTest : public GameHarness {
protected:
    TScreen_3_1* Shore() { return ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1); }
    std::string SavedShore(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_3_1", attribute);
    }
    int Message() { return Shore()->m_iCurrentMessage; }
    std::string TutorialText()
    {
        return app->m_TutorialWindow.m_bOpened ? Prop("tut_text", "Text") : std::string();
    }
    std::string Step(int index) { return Shore()->TutorialSteps()[static_cast<size_t>(index)].text; }
    bool HasTarget(const char* name)
    {
        for (const TargetObject& t : Shore()->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
};

TEST_F(ShorePlayThroughTest, ANewPlayerSeesTheOpeningAndFollowsTheTutorialToTheHut)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(301, STATE_SCREEN_3_1));
    ASSERT_NE(Shore(), nullptr);
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0301A"); }, 10000));
    EXPECT_EQ(MusicTrack(), 4);

    // Saved during the trailer: the trailer again on loading, and only then the records.
    EXPECT_EQ(SavedShore("m_iCurrentMessage"), "-1");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_1, 1500));
    EXPECT_FALSE(Playing(kScreenStart));
    EXPECT_TRUE(TrailerRunning("Trailer0301A"));
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_FALSE(HasTarget("Target_S0301"));

    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0301A"));
    EXPECT_EQ(MusicTrack(), 3);
    EXPECT_TRUE(HasTarget("Target_S0301"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    ASSERT_TRUE(ClickShown("YN_YesButton"));
    Run(1000);
    EXPECT_EQ(Message(), 0);
    EXPECT_EQ(TutorialText(), Step(0));
    EXPECT_EQ(SavedShore("m_bTutorialStarted"), "1");

    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom2"));
    Run(2500);
    EXPECT_EQ(Message(), 1);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_2_fish"));
    Run(2500);
    EXPECT_EQ(Message(), 2);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_fish"));
    EXPECT_EQ(SavedShore("m_bFishFound"), "1");

    // Reloaded mid-tutorial: the message is shown again.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_3_1, 1500));
    EXPECT_EQ(Message(), 2);
    EXPECT_EQ(TutorialText(), Step(2));

    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom3"));
    Run(2500);
    EXPECT_EQ(Message(), 3);
    // The strip raised, the fish taken beside the window's blocker.
    ASSERT_NO_FATAL_FAILURE(ClickBeside("inventory_fish", 745));
    ASSERT_NE(Held(), nullptr);
    Run(500);
    EXPECT_EQ(Message(), 4);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_3_fish_target"));
    EXPECT_EQ(Message(), 5);
    EXPECT_EQ(SavedShore("m_bFishInstalled"), "1");
    Run(3000);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_3_screwdriver"));
    Run(2500);
    EXPECT_EQ(Message(), 6);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_screwdriver"));
    EXPECT_EQ(SavedShore("m_bScrewdriwerFound"), "1");

    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_S0301"));
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_2);
    EXPECT_EQ(Saved("Screen_3_1", "m_iCurrentMessage"), "7");
}

TEST_F(ShorePlayThroughTest, WithTheHutMovedOnThePipeTheMapAndTheShovelLeadToTheGenerator)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("ShoreHutMoved.xml", STATE_SCREEN_3_1));
    ASSERT_NE(Shore(), nullptr);
    EXPECT_EQ(Message(), 7);
    EXPECT_EQ(TutorialText(), Step(7));
    EXPECT_TRUE(Visible("Target_Back"));

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Tube"));
    Run(2500);
    EXPECT_TRUE(Shore()->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_valve"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom_1_target"));
    EXPECT_EQ(SavedShore("m_bValveSet"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_1_target"));
    EXPECT_EQ(SavedShore("m_bValveTurned"), "1");
    Run(2000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_1_drum"));
    Run(2500);
    EXPECT_FALSE(Shore()->m_bZoom1);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_drum"));
    EXPECT_EQ(SavedShore("m_bDrumFound"), "1");

    // The map piece laid on the outline the shore shows.
    ASSERT_NO_FATAL_FAILURE(LayMapPiece("inventory_map31"));
    Run(1000);
    EXPECT_EQ(SavedShore("m_bMapUsed"), "1");
    EXPECT_TRUE(HasTarget("Target_Shovel"));

    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_shovel"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Shovel"));
    EXPECT_EQ(SavedShore("m_bShovelUsed"), "1");
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_shovel"));
    Run(2000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("showel"));
    ASSERT_TRUE(RunUntil([&] { return app->m_pInventory->HasItem("inventory_shovel"); }, 4000));

    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Back"));
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_3);
    EXPECT_EQ(Saved("Screen_3_1", "m_bShovelUsed"), "1");
}

} // namespace
