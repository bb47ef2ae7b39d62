// The clearing played through on the sample data by mouse. First from a profile at the pier: in
// through the pier's way, the jack taken and set under the stone, the water raised, the nine found
// (the game reloaded halfway) and the paper received. Then from a profile in the clearing with the
// differences picture done: the second search opens, the wash, the duck chased by the pointer, the
// braid on the grass (reloaded while it runs), the duck caught and the grind wheel received.
// "Screen_1_4_State" is read back from the saved profile after every stage.
#include "TentClearingHarness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scenes/common/SceneHelpers.h"

using namespace searchtest;

namespace {

class ClearingPlayThroughTest : public TentClearingHarness {
protected:
    std::string SavedNow(const char* name) { return TentClearingHarness::SavedNow("Screen_1_4", name); }
    void FindAllBut(const std::vector<std::string>& keep)
    {
        for (const std::string& w : Unfound(*Clearing()))
            if (std::find(keep.begin(), keep.end(), w) == keep.end()) {
                ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, w));
            }
    }
    int DuckLeft() { return static_cast<int>(std::lround(std::stod(Prop("item_duck", "Left")))); }
    // The pointer moved in small steps, as a hand moves it.
    void Glide(int fromX, int toX, int y)
    {
        const int step = fromX < toX ? 10 : -10;
        for (int x = fromX; step > 0 ? x <= toX : x >= toX; x += step) {
            MoveTo(x, y);
            Run(10);
        }
    }
};

TEST_F(ClearingPlayThroughTest, TheFirstSearchFromThePierWithTheJackAndTheWater)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("ClearingFromThePier.xml", STATE_SCREEN_1_3));
    MoveTo(512, 300);
    Run(300);
    ASSERT_TRUE(ClickShown("Target_Screen_1_4"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_4, 5000));
    Run(1500);
    TScreen_1_4* clearing = Clearing();
    ASSERT_NE(clearing, nullptr);
    EXPECT_EQ(SavedNow("m_iCurState"), "0");
    EXPECT_TRUE(Visible("HOList_BItem9"));

    // The bone under the stone cannot be taken yet; the jack lifts the stone.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("H_O_bone"));
    EXPECT_EQ(clearing->CountFoundSubObjects(clearing->GetObjectNameOfWidget("H_O_bone")), 0);
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("domkrat"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("domkrat_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\domkrat.xml"));
    EXPECT_EQ(SavedNow("m_bDomrkatUsed"), "1");
    EXPECT_EQ(std::lround(std::stod(Prop("rock", "Rotate"))), -15);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "H_O_bone"));

    // The water brings the sixth paper piece up.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("water_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\water.xml"));
    EXPECT_EQ(SavedNow("m_bWaterUp"), "1");
    EXPECT_EQ(std::lround(std::stod(Prop("item_map_6", "Top"))), 577);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "item_map_6"));
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "H_O_totem_1"));

    // Reloaded halfway: the finds, the stone and the water stay.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_1_4, 1500));
    clearing = Clearing();
    EXPECT_TRUE(clearing->m_bDomrkatUsed);
    EXPECT_TRUE(clearing->m_bWaterUp);
    EXPECT_EQ(std::lround(std::stod(Prop("water", "Top"))), 571);
    EXPECT_EQ(clearing->CountFoundSubObjects(clearing->GetObjectNameOfWidget("item_map_1")), 1);
    EXPECT_FALSE(Visible("H_O_bone"));

    ASSERT_NO_FATAL_FAILURE(FindAllBut({"scull"}));
    EXPECT_EQ(clearing->m_iCurState, 0);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "scull"));
    EXPECT_EQ(clearing->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_paper"));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    EXPECT_EQ(SavedNow("m_iCurState"), "1");

    // The picture is not done: the way back to the pier, where the way here is gone.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("goto_back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_3, 5000));
    Run(1500);
    EXPECT_FALSE(Visible("Target_Screen_1_4"));
}

TEST_F(ClearingPlayThroughTest, TheSecondSearchWithTheWashTheBraidAndTheChasedDuck)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("ClearingPictureDone.xml", STATE_SCREEN_1_4));
    TScreen_1_4* clearing = Clearing();
    ASSERT_NE(clearing, nullptr);
    EXPECT_EQ(clearing->m_iCurState, 2);
    EXPECT_EQ(clearing->m_HiddenObjects.size(), 12u);
    EXPECT_TRUE(Visible("HOList_Item12"));
    EXPECT_EQ(SavedNow("m_iCurState"), "2");

    // The duck flees the pointer and comes back when it leaves.
    ASSERT_EQ(DuckLeft(), 51);
    Glide(300, 240, 550);
    Run(2500);
    EXPECT_GE(DuckLeft(), 161);
    Glide(240, 300, 550);
    Run(2500);
    EXPECT_LE(DuckLeft(), 52);
    EXPECT_EQ(clearing->CountFoundSubObjects("Duck"), 0);

    // The wash frees the horns.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("wash_1"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\wash.xml"));
    EXPECT_EQ(SavedNow("m_bWash"), "1");
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "H_O_horns"));

    // The braid on the grass, saved and reloaded while it runs; it runs out after the load.
    ASSERT_NO_FATAL_FAILURE(PickUpUsable("UO_Braid"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Grass_stencil"));
    ASSERT_TRUE(Playing("screen\\screen_1_4\\braid.xml"));
    EXPECT_EQ(SavedNow("m_bGrassDown"), "0");
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_4);
    clearing = Clearing();
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\braid.xml"));
    EXPECT_TRUE(clearing->m_bGrassDown);
    EXPECT_EQ(SavedNow("m_bGrassDown"), "1");
    EXPECT_EQ(Prop("duck_area", "OnMouseLeaveCallback"), "");

    // One last flight and the duck stays to be caught.
    MoveTo(600, 300);
    Run(100);
    Glide(300, 240, 550);
    Run(2500);
    EXPECT_GE(DuckLeft(), 161);
    EXPECT_EQ(Prop("duck_area", "OnMouseEnterCallback"), "");
    Glide(240, 300, 550);
    Run(1000);
    EXPECT_GE(DuckLeft(), 161);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "item_duck"));

    ASSERT_NO_FATAL_FAILURE(FindAllBut({"H_O_grind_wheel"}));
    EXPECT_EQ(clearing->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(Find(STATE_SCREEN_1_4, "H_O_grind_wheel"));
    EXPECT_EQ(clearing->m_iCurState, 3);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_grinding_stone"));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    EXPECT_EQ(SavedNow("m_iCurState"), "3");
    ClearComment();
    EXPECT_TRUE(clearing->MakeHint());
    EXPECT_EQ(Comment(), "Now have got a grind stone. Let's go back and use it.");
}

} // namespace
