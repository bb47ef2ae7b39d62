// Scene 1_8 played through on the sample data by mouse, from profiles a played run saved: arrived
// from the trip, the twelve objects found and the second cut-scene clicked through; back from the
// stela with its ladder, the ladder set at the high place, the flowers exchanged into place (the game
// saved and loaded again halfway), the bananas taken, zoom 4 opened and closed, and the way on to
// scene 1_10. "Screen_1_8_State" is read back from the saved profile after every stage.
#include "LadderHarness.h"

#include "SavedScene.h"

using namespace scenetest;

namespace {

class LadderPlayThroughTest : public LadderHarness {
protected:
    // An attribute of "Screen_1_8" (or of its "HiddenObjectGame") in the profile the game saves now.
    std::string SavedNow(const char* name, bool hiddenObjectGame = false)
    {
        Scene()->SaveState();
        SaveProfile();
        return SavedAttribute(profile, "Screen_1_8", name, hiddenObjectGame);
    }
    bool Home(const std::string& flower)
    {
        return Scene()->m_mapFlowers.at(flower) == Scene()->m_mapFlowersSolution.at(flower);
    }
    // One move as a player makes it from what the pictures show: a flower held at home is dropped, a
    // misplaced one picked up, and the held one put on the flower that stands on its place.
    void MoveAFlower()
    {
        const std::string held = HeldName();
        const std::string next = flowerreader::NextClick(FlowersSeen(), held);
        if (next.empty()) {
            ASSERT_FALSE(held.empty());
            ClickAt(450, 300);
            ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
            Run(600);
            return;
        }
        ASSERT_TRUE(ClickShown(next)) << next;
        Run(30);
    }
    int FlowersHome()
    {
        int n = 0;
        for (const auto& entry : Scene()->m_mapFlowers)
            n += Home(entry.first);
        return n;
    }
};

TEST_F(LadderPlayThroughTest, FromTheTripTheCutScenesAndTheSearch)
{
    // Saved as the ship landed, while the arrival's cut-scene ran (the route clicks that one through).
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LandingArrival.xml", STATE_SCREEN_1_8));
    EXPECT_EQ(SavedNow("m_iCurState", true), "1");
    EXPECT_EQ(SavedNow("m_bLadderInstalled"), "0");

    // The twelve objects of the list, found by clicks; the second cut-scene follows.
    const std::vector<std::string> kept = KeptObjects();
    ASSERT_EQ(kept.size(), 12u);
    for (const std::string& name : kept) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(name));
        ASSERT_TRUE(RunUntil([&] { return !Scene()->IsFlyOutRunning(); }, 5000)) << name;
    }
    ASSERT_TRUE(RunUntil([&] { return CutSceneShown("Trailer0108B"); }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickThroughCutScene("Trailer0108B"));
    EXPECT_EQ(SavedNow("m_iCurState", true), "2");
    // No ladder yet: the high place cannot be reached.
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_ladder"));
    EXPECT_EQ(SavedNow("m_bLadderInstalled"), "0");
}

TEST_F(LadderPlayThroughTest, BackFromTheStelaWithTheLadderToTheWayOnWithTheBananas)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LadderArrival.xml", STATE_SCREEN_1_8));
    EXPECT_FALSE(CutSceneShown("Trailer0108A"));
    EXPECT_EQ(SavedNow("m_iCurState", true), "2");

    // The ladder from the strip onto the high place, then up to the lianas.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_ladder"));
    ASSERT_TRUE(ClickShown("Target_Zoom1"));
    Run(50);
    EXPECT_EQ(Prop("ladder", "Color"), "0xffffffff");
    EXPECT_EQ(SavedNow("m_bLadderInstalled"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Scene()->m_bZoom1);
    ClearComment();
    ASSERT_TRUE(ClickShown("puzzle_18a_banana"));
    Run(50);
    EXPECT_EQ(Comment(), "Theese lianas are to heavy");

    // Some moves, then the game saved and loaded again with the puzzle open.
    for (int i = 0; i < 3 && !Scene()->m_bBananaGameSolved; ++i)
        ASSERT_NO_FATAL_FAILURE(MoveAFlower());
    app->m_Cursor.DetachWidget();
    const FlowerMap midway = Scene()->m_mapFlowers;
    EXPECT_EQ(SavedNow("m_bZoom1"), "1");
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_8);
    Run(1500);
    EXPECT_FALSE(CutSceneShown("Trailer0108A"));
    ASSERT_TRUE(Scene()->m_bZoom1);
    EXPECT_TRUE(Scene()->m_mapFlowers == midway);
    for (const auto& [flower, at] : midway)
        EXPECT_EQ(std::stoi(Prop(flower, "Left")), at.x) << flower;

    for (int i = 0; i < 40 && !IsSceneAnimationPlaying(kWinAnim) && !Scene()->m_bBananaGameSolved; ++i)
        ASSERT_NO_FATAL_FAILURE(MoveAFlower());
    EXPECT_EQ(FlowersHome(), 8);
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_bBananaGameSolved; }, 5000));
    EXPECT_EQ(SavedNow("m_bBananaGameSolved"), "1");

    // The bananas taken: the puzzle closes as solved and the high place is gone.
    ASSERT_TRUE(ClickShown("puzzle_18a_banana"));
    ASSERT_TRUE(RunUntil([&] { return !Scene()->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.HasItem("inventory_banana5"); }, 5000));
    EXPECT_FALSE(Visible("Target_Zoom1"));
    EXPECT_EQ(SavedNow("m_bZoom1"), "0");

    // Zoom 4 opened, its text read, and closed by the field around it.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(RunUntil([&] { return Prop("zoom4_text", "Color") == "0xffffffff"; }, 2000));
    EXPECT_EQ(SavedNow("m_bZoom4"), "1");
    ClickAt(20, 20);
    ASSERT_TRUE(RunUntil([&] { return !Scene()->m_bZoom4; }, 3000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedNow("m_bZoom4"), "0");

    // On to the monkey.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Scr9"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_10, 5000));
}

} // namespace
