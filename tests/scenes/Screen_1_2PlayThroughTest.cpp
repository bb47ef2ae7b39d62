// The tent played through on the sample data by mouse. First from the camp's profile saved just after
// the tent was put up: in through the camp's way, the lemur, the backpack and the tape recorder
// clicked, the twelve found (the game reloaded halfway), the magnifier's found window closed and the
// way back to the camp. Then from a profile in the tent with the camp's lianas cut: the second search
// opens, the notes and the hat, the key on the lock, the case's zoom and lid, the nails and the rest
// (reloaded halfway). "Screen_1_2_State" is read back from the saved profile after every stage.
#include "TentClearingHarness.h"

#include <algorithm>

#include "scenes/common/SceneHelpers.h"

using namespace searchtest;

namespace {

class TentPlayThroughTest : public TentClearingHarness {
protected:
    std::string SavedNow(const char* name) { return TentClearingHarness::SavedNow("Screen_1_2", name); }
    void FindAllBut(const std::vector<std::string>& keep)
    {
        for (const std::string& w : Unfound(*Tent()))
            if (std::find(keep.begin(), keep.end(), w) == keep.end()) {
                ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, w));
            }
    }
};

TEST_F(TentPlayThroughTest, TheFirstSearchFromTheCampToTheMagnifierAndBack)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp("CampTentPutUp.xml"));
    MoveTo(512, 300);
    Run(300);
    ASSERT_TRUE(ClickShown("Target_Screen_1_2"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_2, 5000));
    Run(1500);
    TScreen_1_2* tent = Tent();
    ASSERT_NE(tent, nullptr);
    EXPECT_EQ(SavedNow("m_iCurState"), "0");
    EXPECT_FALSE(Visible("i_lemur"));

    for (const char* target : {"Target_Lemur", "Target_BackPack", "Target_TapeRecorder"})
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
    EXPECT_EQ(SavedNow("m_bLemurClicked"), "1");
    EXPECT_EQ(Saved("Screen_1_2", "m_bSackClicked"), "1");
    EXPECT_EQ(Saved("Screen_1_2", "m_bRadioClicked"), "1");
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "i_lemur"));
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "i_apple"));
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "i_frog"));

    // Reloaded halfway: the finds and the clicked targets stay.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_1_2, 1500));
    tent = Tent();
    EXPECT_EQ(tent->CountFoundSubObjects(tent->GetObjectNameOfWidget("i_frog")), 1);
    EXPECT_FALSE(Visible("Target_Lemur"));
    EXPECT_FALSE(Visible("i_lemur"));
    EXPECT_TRUE(Visible("i_magnifier"));
    EXPECT_TRUE(tent->m_bSackClicked);

    ASSERT_NO_FATAL_FAILURE(FindAllBut({"i_knife"}));
    EXPECT_EQ(tent->m_iCurState, 0);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "i_knife"));
    EXPECT_EQ(tent->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_magnifier"));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    EXPECT_EQ(SavedNow("m_iCurState"), "1");
    EXPECT_EQ(Saved("Screen_1_2", "m_bMagnifierFound"), "0");

    // The lianas are not cut: an entry changes nothing, and the way back leads to the camp.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("goto_back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_1, 5000));
    Run(1500);
    EXPECT_EQ(SceneCurState(STATE_SCREEN_1_2), 1);
    EXPECT_EQ(SavedNow("m_iCurState"), "1");
}

TEST_F(TentPlayThroughTest, TheSecondSearchFromAProfileWithTheLianasCut)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("TentLianasCut.xml", STATE_SCREEN_1_2));
    TScreen_1_2* tent = Tent();
    ASSERT_NE(tent, nullptr);
    EXPECT_EQ(tent->m_iCurState, 2);
    EXPECT_EQ(tent->m_HiddenObjects.size(), 12u);
    EXPECT_EQ(SavedNow("m_iCurState"), "2");

    // The notes play each time, the hat once.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("note2"));
    EXPECT_TRUE(Playing("screen\\screen_1_2\\note2.xml"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("hat"));
    EXPECT_EQ(SavedNow("m_bHatClicked"), "1");

    // The lock, then the key on it, then the case's zoom and its lid.
    ClearComment();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lock"));
    EXPECT_EQ(Comment(), "It's locked...");
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("key"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("lock"));
    EXPECT_EQ(SavedNow("m_bCaseUnlocked"), "1");
    ASSERT_TRUE(RunOut("screen\\screen_1_2\\lock.xml"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bZoom1"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_TargetOpen"));
    ASSERT_TRUE(RunOut("screen\\screen_1_2\\zoom_1\\locker_open.xml"));
    EXPECT_EQ(SavedNow("m_bCaseOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_nails"));

    // Reloaded with the case open: it opens again with its two things left.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_1_2, 1500));
    tent = Tent();
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(tent->m_bZoom1);
    EXPECT_TRUE(tent->m_bCaseUnlocked);
    EXPECT_FALSE(Visible("zoom1_i_nails"));
    EXPECT_TRUE(Visible("zoom1_i_cards"));
    EXPECT_EQ(tent->m_iCurState, 2);

    // The case closed by its frame's close field, the tent's things found, then the case's last two.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_i_cards"));
    ASSERT_TRUE(RunUntil([&] { return !tent->IsFlyOutRunning(); }, 5000));
    hxRegisterCallback::Run("S12_ZOOM1_CLOSE", nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(tent->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(FindAllBut({"zoom1_i_clocks"}));
    EXPECT_EQ(tent->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_2, "zoom1_i_clocks"));
    EXPECT_EQ(tent->m_iCurState, 3);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_nails"));
    ASSERT_TRUE(RunUntil([&] { return !tent->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    EXPECT_EQ(SavedNow("m_iCurState"), "3");
    EXPECT_EQ(Saved("Screen_1_2", "m_bZoom1"), "0");
    ClearComment();
    EXPECT_FALSE(tent->MakeHint());
    EXPECT_EQ(Comment(), "I have to move on from the tent and continue searching.");
}

} // namespace
