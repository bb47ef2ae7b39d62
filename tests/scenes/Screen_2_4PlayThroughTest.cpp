// The lion statue played on the sample data by mouse from a fixture profile loaded as Play loads it:
// the note read and its blue chalk taken, the cut-scene on closing it, the ice's melody with a wrong
// note, the game reloaded while the ice falls, the reel and the yellow chalk taken, and the temple door
// leading on. The statue's element is read back from the saved profile after every stage.
#include "scenes/GameHarness.h"

#include "frontend/TTrailer.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TScreen_2_4.h"

using namespace gametest;

namespace {

class StatuePlayThroughTest : public GameHarness {
protected:
    TScreen_2_4* Statue() { return ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4); }
    std::string SavedFlag(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_2_4", attribute);
    }
};

TEST_F(StatuePlayThroughTest, TheNoteTheMelodyAndTheTemple)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("StatueFresh.xml", STATE_SCREEN_2_4));

    // The note, its chalk, and the cut-scene when it closes.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom3"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedFlag("m_bZoom3"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("chalk_blue"));
    Run(1500);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_chalk_blue"));
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(RunUntil([&] { return Statue()->m_iCurState == 1; }, 5000));
    EXPECT_NE(gLayoutManager->FindWidget("Trailer0204A_Back"), nullptr);
    Statue()->m_pTrailer0204A->OnSkipClick(nullptr);
    ASSERT_TRUE(RunUntil([] { return !gLayoutManager->FindWidget("Trailer0204A_Back"); }, 5000));
    EXPECT_EQ(SavedFlag("m_bZoom3"), "0");
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    EXPECT_EQ(Statue()->m_iCurState, 1);

    // The melody, with a wrong third note first.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    for (const char* piece : {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i4_b"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
    EXPECT_EQ(Statue()->m_NotesToPlay.size(), 5u);
    EXPECT_EQ(Comment(), "Note E#");
    for (const char* piece : {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i5_b", "zoom2_i3_b", "zoom2_i5_b"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(piece));
    ASSERT_TRUE(IsSceneAnimationPlaying("screen\\screen_2_4\\zoom_2\\ice.xml"));
    // Reloaded while the ice falls: the fall ends after entry.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_4, 1500));
    ASSERT_TRUE(RunUntil([&] { return Statue()->m_bIceDown; }, 5000));
    EXPECT_TRUE(Statue()->m_bZoom2);
    EXPECT_EQ(SavedFlag("m_bIceDown"), "1");
    EXPECT_EQ(SavedFlag("m_bZoom2Complete"), "0");

    // The reel and the yellow chalk complete the temple.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_reel_with_hook"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_chalk_yell"));
    Run(1500);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_reel_and_hook"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_chalk_yell"));
    EXPECT_EQ(SavedFlag("m_bZoom2Complete"), "1");
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Statue()->m_bZoom2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_8, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_8);
    EXPECT_EQ(Saved("Screen_2_4", "m_bZoom2"), "0");
}

} // namespace
