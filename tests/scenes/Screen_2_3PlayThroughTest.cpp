// The fireplace played on the sample data by mouse from a profile holding the cross-bow, loaded as Play
// loads it: the first search's scene objects found, the close-up opened and its cover slid away, one of
// its objects clicked first with the cross-bow held (it stays unfound), the game reloaded with the
// close-up open, the close-up's three objects closing it solved, the rusk in the found window and the
// three cut-scenes clicked through, the last one handing the music back. The element is read back from
// the saved profile after every stage.
#include "scenes/GameHarness.h"

#include "scenes/location2/TScreen_2_3.h"
#include "sound/MusicPlayer.h"

using namespace gametest;

namespace {

class FireplacePlayThroughTest : public GameHarness {
protected:
    TScreen_2_3* Fireplace() { return ScreenOf<TScreen_2_3>(STATE_SCREEN_2_3); }
    // The scene objects still to find (those of the close-up left out).
    std::vector<std::string> SceneObjectsLeft()
    {
        std::vector<std::string> names;
        for (const HiddenObject& r : Fireplace()->m_HiddenObjects)
            for (int i = 0; i < r.count; ++i)
                if (r.Widget[i] && !r.bFound[i] && std::string(r.Widget[i]->GetName()).rfind("zoom1_", 0) != 0)
                    names.push_back(r.Widget[i]->GetName());
        return names;
    }
    bool Found(const std::string& widget)
    {
        for (const HiddenObject& r : Fireplace()->m_HiddenObjects)
            for (int i = 0; i < r.count; ++i)
                if (r.Widget[i] && widget == r.Widget[i]->GetName())
                    return r.bFound[i];
        return false;
    }
    // Found by a click and flown to the list.
    void Find(const std::string& widget)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_TRUE(RunUntil([&] { return !Fireplace()->IsFlyOutRunning(); }, 5000)) << widget;
        Run(100);
    }
    bool HasTarget(const std::string& widget)
    {
        for (const TargetObject& t : Fireplace()->m_TargetObjects)
            if (t.Widget == widget)
                return true;
        return false;
    }
    unsigned Track() { return app->m_pMusicPlayer->m_uIncomingTrack ? app->m_pMusicPlayer->m_uIncomingTrack : app->m_pMusicPlayer->m_uCurrentTrack; }
};

TEST_F(FireplacePlayThroughTest, TheFirstSearchTheRuskAndTheThreeCutScenes)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("FireplaceArrival.xml", STATE_SCREEN_2_3));
    ASSERT_NE(Fireplace(), nullptr);
    const std::vector<std::string> scene = SceneObjectsLeft();
    ASSERT_EQ(scene.size(), 9u);
    for (const std::string& object : scene)
        ASSERT_NO_FATAL_FAILURE(Find(object));
    EXPECT_TRUE(SceneObjectsLeft().empty());
    EXPECT_EQ(SavedStage("Screen_2_3"), "0");

    // The close-up, its cover slid off the rusk.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bZoom1"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_fore"));
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_2_3\\zoom_1\\open.xml"); }, 3000));
    Run(100);

    // Clicked with the cross-bow held: the magnet stays where it is, the cross-bow goes back. (The strip
    // shows the list during a search, so the cross-bow is put on the cursor as its click there does.)
    Fireplace()->OnItemClick(gLayoutManager->FindWidget("inventory_arbalet"));
    ASSERT_NE(Held(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_i_magnet"));
    ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
    Run(500);
    EXPECT_FALSE(Found("zoom1_i_magnet"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_arbalet"));
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bZoom1ObjectFound0"), "0");

    ASSERT_NO_FATAL_FAILURE(Find("zoom1_i_letter"));
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bZoom1ObjectFound1"), "1");
    // Reloaded with the close-up open: it opens again with the letter found and the magnet not.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_3, 1500));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Fireplace()->m_bZoom1);
    EXPECT_TRUE(Fireplace()->m_bZoom1ObjectFound[1]);
    EXPECT_FALSE(Fireplace()->m_bZoom1ObjectFound[0]);
    EXPECT_TRUE(Visible("zoom1_i_magnet"));

    ASSERT_NO_FATAL_FAILURE(Find("zoom1_i_magnet"));
    EXPECT_TRUE(HasTarget("Target_Zoom1"));
    ASSERT_NO_FATAL_FAILURE(Find("zoom1_i_rusk"));

    // The last of the three closes the close-up for good and ends the search.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_FALSE(Fireplace()->m_bZoom1);
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_rusk"));
    EXPECT_EQ(SavedStage("Screen_2_3"), "1");
    EXPECT_EQ(SavedNow("Screen_2_3", "m_bZoom1"), "0");
    for (const char* flag : {"m_bZoom1ObjectFound0", "m_bZoom1ObjectFound1", "m_bZoom1ObjectFound2"})
        EXPECT_EQ(Saved("Screen_2_3", flag), "1") << flag;
    Run(500);
    ASSERT_TRUE(ClickShown("sof_ok"));
    ASSERT_TRUE(RunUntil([&] { return !app->m_FoundWindow.IsShown(); }, 3000));

    for (const char* folder : {"Trailer0203A", "Trailer0203B", "Trailer0203C"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 3000));
        EXPECT_EQ(Track(), 4u);
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder));
    }
    ASSERT_TRUE(RunUntil([&] { return Track() == 3u; }, 3000));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_3);

    // Played again from the profile: nothing left to find and no cut-scene again.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_3, 1500));
    EXPECT_EQ(Fireplace()->m_iCurState, 1);
    EXPECT_TRUE(Fireplace()->m_HiddenObjects.empty());
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    for (const char* folder : {"Trailer0203A", "Trailer0203B", "Trailer0203C"})
        EXPECT_FALSE(TrailerRunning(folder)) << folder;
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_rusk"));
}

} // namespace
