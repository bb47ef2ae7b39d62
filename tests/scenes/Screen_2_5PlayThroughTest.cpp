// The statue in the snow played by mouse on the sample data from fixture profiles: from the barrels,
// the lever taken, the way round by the crossroads, the lever set and pulled, the horn blown, the
// statue's objects found with a reload halfway, the windmill taken back to the barrels, which are
// turned (or skipped) to the lion statue; and from the statue with the other scenes' items, the lotus
// set, the mirror taken, the chalks laid and the picture painted with a wrong colour mended and a
// reload halfway, to the monk coin. Both elements are read back from the saved profile at each stage.
#include "scenes/GameHarness.h"

#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TScreen_2_5.h"
#include "tools/PaintingReader.h"

using namespace gametest;

namespace {

class StatueInSnowPlayThroughTest : public GameHarness {
protected:
    TScreen_2_5* Statue() { return ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5); }
    TPuzzle_2_4A* Barrels() { return ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A); }
    std::string SavedStatue(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_2_5", attribute);
    }
    bool IsTarget(const std::string& widget)
    {
        for (const TargetObject& t : Statue()->m_TargetObjects)
            if (t.Widget == widget)
                return true;
        return false;
    }
    // A click on a way on, and the next screen entered with its fade-in over.
    void GoBy(const std::string& target, GameState to)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(RunUntilState(to, 8000)) << target;
        Run(1500);
    }
    // The widgets of the search not found yet, in the records' order.
    int FoundPlaces()
    {
        int found = 0;
        for (const HiddenObject& o : Statue()->m_HiddenObjects)
            for (int i = 0; i < o.count; ++i)
                found += o.bFound[i];
        return found;
    }
    std::vector<std::string> WidgetsLeft()
    {
        std::vector<std::string> left;
        for (const HiddenObject& o : Statue()->m_HiddenObjects)
            for (int i = 0; i < o.count; ++i)
                if (!o.bFound[i] && o.Widget[i])
                    left.push_back(o.Widget[i]->GetName());
        return left;
    }
    void Find(size_t count)
    {
        const std::vector<std::string> left = WidgetsLeft();
        for (size_t i = 0; i < count && i < left.size(); ++i) {
            ASSERT_NO_FATAL_FAILURE(ClickInScene(left[i]));
            Run(700);
        }
    }
    // From the fade-in of the statue: the lever from the strip set and pulled, the horn blown, the
    // statue's objects found with a reload halfway, and the windmill given.
    void LeverHornAndSearch()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
        EXPECT_EQ(Comment(), "The lever is missing here...");
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_lever_nepal"));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
        ASSERT_TRUE(RunUntil([&] { return Statue()->m_bLeverInstalled; }, 4000));
        EXPECT_FALSE(HasItem("inventory_lever_nepal"));
        EXPECT_EQ(SavedStatue("m_bLeverInstalled"), "1");
        ASSERT_NO_FATAL_FAILURE(ClickInScene("lever_target"));
        ASSERT_TRUE(RunUntil([&] { return IsTarget("gorn_target"); }, 4000));
        EXPECT_EQ(SavedStatue("m_bLeverUsed"), "1");

        ASSERT_NO_FATAL_FAILURE(ClickInScene("gorn_target"));
        EXPECT_EQ(Comment(), "Notes: E#, A#, G#, D#, G#");
        ASSERT_TRUE(RunUntil([&] { return !IsTarget("zoom1_snow"); }, 4000));
        EXPECT_EQ(SavedStatue("m_bSnowOut"), "1");
        ASSERT_EQ(Statue()->m_HiddenObjects.size(), 12u);
        EXPECT_TRUE(Visible("Particle_zoom_1_HO"));

        ASSERT_NO_FATAL_FAILURE(ClickInScene("buddha_target"));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Statue()->m_bZoom1);
        ASSERT_NO_FATAL_FAILURE(Find(6));
        // Saved and loaded mid-search: the statue open again, the finds kept.
        ASSERT_TRUE(RunUntil([&] { return FoundPlaces() == 6; }, 3000));
        EXPECT_EQ(SavedStatue("m_bZoom1"), "1");
        ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_5, 1500));
        EXPECT_TRUE(Statue()->m_bZoom1);
        EXPECT_EQ(FoundPlaces(), 6);
        ASSERT_NO_FATAL_FAILURE(Find(WidgetsLeft().size()));
        ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(6000));
        ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_windmill"); }, 3000));
        EXPECT_FALSE(Statue()->m_bZoom1);
        EXPECT_TRUE(Hints()->m_bPropellerPicked);
        EXPECT_FALSE(Visible("Particle_zoom_1_HO"));
        EXPECT_EQ(SavedStatue("bZoom1Solved"), "1");
        EXPECT_EQ(SavedStatue("m_bZoom1"), "0");
    }
    // From the barrels' entry: the lever taken and the way round to the statue.
    void LeverToTheStatue()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_lever_nepal"));
        ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_lever_nepal"); }, 4000));
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Back", STATE_SCREEN_2_4));
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Back", STATE_SCREEN_2_9));
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Screen_2_5", STATE_SCREEN_2_5));
    }
    // From the statue back to the barrels, with the windmill set on its mount.
    void WindmillToTheBarrels()
    {
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Back", STATE_SCREEN_2_9));
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Screen_2_4", STATE_SCREEN_2_4));
        ASSERT_NO_FATAL_FAILURE(GoBy("Target_Door", STATE_PUZZLE_2_4A));
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_windmill"));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Mill"));
        EXPECT_TRUE(Barrels()->m_bFanSet);
        EXPECT_FALSE(HasItem("inventory_windmill"));
        SaveNow();
        EXPECT_EQ(Saved("Puzzle_2_4A", "m_bFanSet"), "1");
        EXPECT_EQ(Saved("Screen_2_5", "bZoom1Solved"), "1");
    }
    void ExpectBarrelsDoneAtTheLionStatue()
    {
        ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 8000));
        SaveNow();
        EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_4);
        EXPECT_EQ(Saved("Puzzle_2_4A", "m_bPuzzleSolved"), "1");
        // The windmill went into the barrels: the statue gives no second one.
        EXPECT_FALSE(HasItem("inventory_windmill"));
        EXPECT_EQ(Saved("Screen_2_5", "bZoom1Solved"), "1");
    }
    // A palette chalk on the cursor (the one held stays), then a click on the area.
    void Paint(int chalk, const char* area)
    {
        const char* wanted = TScreen_2_5::ChalkWidgetNames[chalk];
        if (!Held() || std::string(Held()->GetName()) != wanted) {
            ASSERT_NO_FATAL_FAILURE(ClickInScene(wanted));
        }
        ASSERT_NE(Held(), nullptr);
        ASSERT_EQ(std::string(Held()->GetName()), wanted);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(area));
    }
};

TEST_F(StatueInSnowPlayThroughTest, FromTheBarrelsTheLeverTheHornAndTheSearchGiveTheWindmillThatTurnsTheBarrels)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("StatueInSnowFromTheBarrels.xml", STATE_PUZZLE_2_4A));
    ASSERT_NO_FATAL_FAILURE(LeverToTheStatue());
    ASSERT_NO_FATAL_FAILURE(LeverHornAndSearch());
    ASSERT_NO_FATAL_FAILURE(WindmillToTheBarrels());

    MoveTo(512, 200);
    Run(300);
    for (int round = 0; round < 300 && !Barrels()->m_bRigel2; ++round)
        ASSERT_NO_FATAL_FAILURE(PushAllBarrels());
    EXPECT_TRUE(Barrels()->m_bRigel0);
    EXPECT_TRUE(Barrels()->m_bRigel1);
    ASSERT_TRUE(Barrels()->m_bRigel2);
    ASSERT_NO_FATAL_FAILURE(ExpectBarrelsDoneAtTheLionStatue());
}

TEST_F(StatueInSnowPlayThroughTest, TheWindmillsBarrelRunSkipped)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("StatueInSnowFromTheBarrels.xml", STATE_PUZZLE_2_4A));
    ASSERT_NO_FATAL_FAILURE(LeverToTheStatue());
    ASSERT_NO_FATAL_FAILURE(LeverHornAndSearch());
    ASSERT_NO_FATAL_FAILURE(WindmillToTheBarrels());
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(100);
    EXPECT_TRUE(Barrels()->m_bPuzzleSolved);
    EXPECT_FALSE(Barrels()->m_bRigel0);
    ASSERT_NO_FATAL_FAILURE(ExpectBarrelsDoneAtTheLionStatue());
}

TEST_F(StatueInSnowPlayThroughTest, WithTheOtherScenesItemsTheMirrorAndThePaintedPictureGiveTheMonkCoin)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("StatueInSnowLeverLotusChalks.xml", STATE_SCREEN_2_5));
    // The painting was brought along: taken from the strip as the scene is entered again.
    EXPECT_TRUE(HasItem("inventory_painting"));
    ASSERT_NO_FATAL_FAILURE(GoBy("Target_Back2", STATE_SCREEN_2_9));
    ASSERT_NO_FATAL_FAILURE(GoBy("Target_Screen_2_5", STATE_SCREEN_2_5));
    EXPECT_FALSE(HasItem("inventory_painting"));
    EXPECT_EQ(SavedStatue("m_bPaintingFound"), "1");

    ASSERT_NO_FATAL_FAILURE(LeverHornAndSearch());

    // The lotus in the statue's hand, and the mirror it uncovers.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("buddha_target"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_target_lotus"));
    EXPECT_EQ(Comment(), "There's something need to be set here...");
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_lotos"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_target_lotus"));
    EXPECT_TRUE(Statue()->m_bLotusPlaced);
    EXPECT_FALSE(HasItem("inventory_lotos"));
    EXPECT_EQ(SavedStatue("m_bLotusPlaced"), "1");
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_mirror"));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_mirror") && !Statue()->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(IsTarget("buddha_target"));
    EXPECT_EQ(SavedStatue("m_bMirrorTaken"), "1");

    // The painting: the chalks laid in the strip's order, then painted.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Puzzle_2_5a"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Statue()->m_bZoomPuzzle);
    EXPECT_TRUE(Visible("puzzle2_5a_painting"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_whole_target"));
    EXPECT_EQ(Comment(), "Need something to paint with.");
    for (const char* chalk : {"inventory_coal", "inventory_chalk_red", "inventory_chalk_yell", "inventory_chalk_blue",
                              "inventory_chalk_white"}) {
        SCOPED_TRACE(chalk);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(chalk));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_whole_target"));
        EXPECT_FALSE(HasItem(chalk));
    }
    EXPECT_EQ(Comment(), "Now image can be painted");
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(SavedStatue("m_bChalkPlaced4"), "1");

    // Half the areas, one of them wrong.
    ASSERT_NO_FATAL_FAILURE(Paint(3, "puzzlea_w0"));
    // The colours as the small finished painting beside the outline shows them, area by area.
    const auto seen = paintingreader::ChalksSeenInData();
    ASSERT_EQ(seen.size(), static_cast<size_t>(TScreen_2_5::kAreas));
    for (const auto& [area, chalk] : seen)
        ASSERT_NE(TScreen_2_5::ChalkIndexOfWidget(chalk), TScreen_2_5::kNoChalk) << area << " shows no chalk's colour";
    for (int i = 1; i < 12; ++i)
        ASSERT_NO_FATAL_FAILURE(Paint(TScreen_2_5::ChalkIndexOfWidget(seen[i].second), seen[i].first.c_str()));
    EXPECT_EQ(Prop("puzzlea_w0", "Color"), "0xc61d1aa6");
    EXPECT_EQ(SavedStatue("m_ckLine0"), "3");
    EXPECT_EQ(SavedStatue("m_ckLine11"), "2");
    EXPECT_EQ(SavedStatue("m_ckLine12"), "5");
    // Saved and loaded mid-painting: the painting open again with its colours and the skip.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_5, 1500));
    ASSERT_TRUE(Statue()->m_bZoomPuzzle);
    EXPECT_EQ(Prop("puzzlea_w0", "Color"), "0xc61d1aa6");
    EXPECT_EQ(Prop("puzzlea_r2", "Color"), "0xabcc0000");
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    for (int i = 12; i < TScreen_2_5::kAreas; ++i)
        ASSERT_NO_FATAL_FAILURE(Paint(TScreen_2_5::ChalkIndexOfWidget(seen[i].second), seen[i].first.c_str()));
    EXPECT_FALSE(Hints()->m_bPicturePainted);
    // The wrong area mended.
    ASSERT_NO_FATAL_FAILURE(Paint(TScreen_2_5::ChalkIndexOfWidget(seen[0].second), seen[0].first.c_str()));
    EXPECT_TRUE(Hints()->m_bPicturePainted);
    EXPECT_EQ(Held(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Statue()->m_bPuzzleSolved; }, 4000));
    EXPECT_EQ(SavedStatue("m_bPuzzleSolved"), "1");

    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzlea_coin_monk"));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_coin_monk") && !Statue()->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(IsTarget("Target_Puzzle_2_5a"));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_TRUE(Visible("eye"));
    EXPECT_EQ(SavedStatue("m_bCoinTaken"), "1");
    EXPECT_EQ(SavedStatue("m_ckLine0"), "0");
    // With every step done the hint says so and keeps its charge.
    app->m_HintWindow->HintBoxText.clear();
    EXPECT_FALSE(Statue()->MakeHint());
    EXPECT_EQ(Comment(), "Let's use the mirror I've got.");
}

} // namespace
