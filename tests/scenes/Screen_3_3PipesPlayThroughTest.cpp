// The generator's steam plant played by mouse on the sample data, from a fixture profile loaded as
// Play loads it (the generator running, the screwdriver in the strip): the four screws, the game
// saved and loaded again in the middle, the pipes turned, the lever opened, the boiling, the tiles
// dragged into the steam's path and the view closed as solved; and a run skipped once the skip has
// charged. The scene's element is read back from the saved profile.
#include "GeneratorHarness.h"
#include "SteamPlantByHand.h"
#include "scenes/PuzzleScreen34.h"

#include <map>
#include <string>
#include <vector>

#include "hogame/THintManager.h"
#include "scenes/location34/Puzzle_3_3a.h"

using namespace gentest;

namespace {

constexpr const char* kScrewdriver = "inventory_screwdriver";
constexpr const char* kPlant = "screen\\Puzzle_3_3a\\layout.xml";
constexpr const char* kComplete = "screen\\screen_3_3\\puzzle_3_3a_complete.xml";

class PipesPlayThroughTest : public p34screen::WithSteamPlantByHand<GeneratorHarness> {
protected:
    void ExpectSaved(const char* member, const char* value) { EXPECT_EQ(Saved("Screen_3_3", member), value) << member; }
    using Tiles = std::vector<int>;
    // The plant's tiles, column by column, as the scene holds them.
    Tiles TilesNow()
    {
        Tiles tiles;
        for (int column = 0; column < Puzzle_3_3a::kColumns; ++column)
            for (int row = 0; row < Puzzle_3_3a::kRows; ++row)
                tiles.push_back(G()->m_BlockMap[column][row]);
        return tiles;
    }
    void ExpectSavedTiles(const Tiles& tiles)
    {
        size_t i = 0;
        for (int column = 0; column < Puzzle_3_3a::kColumns; ++column)
            for (int row = 0; row < Puzzle_3_3a::kRows; ++row, ++i) {
                const std::string member = "m_BlockMap" + std::to_string(column) + std::to_string(row);
                ExpectSaved(member.c_str(), std::to_string(tiles[i]).c_str());
            }
    }
    // The member a pipe's turn is saved under: "w_1" as "WROT0", "l_16" as "LROT15".
    static std::string SavedRotateOf(const std::string& pipe)
    {
        return std::string(pipe[0] == 'w' ? "WROT" : "LROT") + std::to_string(std::stoi(pipe.substr(2)) - 1);
    }
    void ClickView(const std::string& name, int runMs = 100)
    {
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(runMs);
    }
};

TEST_F(PipesPlayThroughTest, ScrewsPipesLeverBoilingAndTilesRepairTheGenerator)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorPipes.xml", kGenerator));
    ASSERT_NO_FATAL_FAILURE(OpenSteamPlant());
    EXPECT_TRUE(Visible("panel_hole"));
    EXPECT_TRUE(Visible("light_red"));

    // The screws: the screwdriver back on the cursor after each of the first three.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip(kScrewdriver));
    for (int screw = 1; screw <= 4; ++screw) {
        SCOPED_TRACE(screw);
        ASSERT_NO_FATAL_FAILURE(UseOn("p303_TargetScrew" + std::to_string(screw)));
        ASSERT_TRUE(RunOut("screen\\Puzzle_3_3A\\screw_" + std::to_string(screw) + ".xml"));
        if (screw < 4) {
            ASSERT_EQ(Held(), gLayoutManager->FindWidget(kScrewdriver));
        }
    }
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem(kScrewdriver));
    ASSERT_TRUE(G()->m_bPuzzlePanelRemoved);
    EXPECT_FALSE(Visible("panel_hole"));
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);

    // A first water pipe turned, then the game saved and loaded again with the view open: every pipe
    // turned and every tile where the game's own shuffle left them.
    MoveTo(512, 300);
    Run(300);
    const int before = IntProp("w_1", "Rotate");
    ASSERT_NO_FATAL_FAILURE(ClickView("w_1"));
    EXPECT_NE(IntProp("w_1", "Rotate"), before);
    const std::vector<std::string> water = p34screen::WidgetsNamed(kPlant, "w_");
    const std::vector<std::string> lava = p34screen::WidgetsNamed(kPlant, "l_");
    ASSERT_FALSE(water.empty());
    ASSERT_FALSE(lava.empty());
    std::map<std::string, int> turned;
    for (const std::vector<std::string>* pipes : {&water, &lava})
        for (const std::string& pipe : *pipes)
            turned[pipe] = IntProp(pipe, "Rotate");
    const Tiles tiles = TilesNow();
    SaveNow();
    ExpectSaved("m_bPuzzle", "1");
    ExpectSaved("m_bPuzzlePanelRemoved", "1");
    ExpectSaved("m_bScrewRemoved4", "1");
    for (const auto& [pipe, rotate] : turned)
        EXPECT_EQ(Saved("Screen_3_3", SavedRotateOf(pipe).c_str()), std::to_string(rotate)) << pipe;
    ExpectSavedTiles(tiles);

    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    ASSERT_EQ(app->m_iState, kGenerator);
    ASSERT_TRUE(G()->m_bPuzzle);
    for (const auto& [pipe, rotate] : turned)
        EXPECT_EQ(IntProp(pipe, "Rotate"), rotate) << pipe;
    EXPECT_EQ(TilesNow(), tiles);
    EXPECT_FALSE(Visible("panel_hole"));

    // The pipes, then the lever opened: the water after the lava, the boiling after both.
    ASSERT_TRUE(TurnPipesByHand());
    EXPECT_TRUE(G()->IsLavaConnected());
    EXPECT_FALSE(G()->IsWaterConnected()) << "the lever is shut";
    ASSERT_NO_FATAL_FAILURE(ClickView("p303_button", 50));
    EXPECT_EQ(G()->m_iRotateCode, 1);
    ASSERT_NO_FATAL_FAILURE(ClickView("p303_button", 50));
    EXPECT_EQ(G()->m_iRotateCode, 2);
    ASSERT_TRUE(G()->IsWaterConnected());
    ASSERT_TRUE(RunUntil([&] { return Comment() == "Now I can direct steam to turbine."; }, 10000));
    EXPECT_TRUE(Playing("Screen\\Puzzle_3_3A\\boiling_2.xml"));
    SaveNow();
    ExpectSaved("m_iRotateCode", "2");
    for (const std::vector<std::string>* pipes : {&water, &lava})
        for (const std::string& pipe : *pipes)
            EXPECT_EQ(Saved("Screen_3_3", SavedRotateOf(pipe).c_str()), std::to_string(IntProp(pipe, "Rotate"))) << pipe;

    // The tiles slid as the frame, its pipes in and out and the tiles' arms show them; the last
    // release finds the steam's path.
    ASSERT_TRUE(SlideTilesByHand());
    EXPECT_TRUE(G()->IsSteamPathComplete());
    ASSERT_TRUE(G()->m_bGeneratorFixed);
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bPuzzle && Playing(kComplete); }, 8000));
    Run(500);
    EXPECT_FALSE(Visible("Target_Generator"));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    SaveNow();
    ExpectSaved("m_bGeneratorFixed", "1");
    ExpectSaved("m_bPuzzle", "0");
    ExpectSavedTiles(TilesNow());
}

TEST_F(PipesPlayThroughTest, TheHintButtonSkipsThePlantOnceTheSkipHasCharged)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorPipes.xml", kGenerator));
    ASSERT_NO_FATAL_FAILURE(OpenSteamPlant());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip(kScrewdriver));
    for (int screw = 1; screw <= 4; ++screw) {
        ASSERT_NO_FATAL_FAILURE(UseOn("p303_TargetScrew" + std::to_string(screw)));
        ASSERT_TRUE(RunOut("screen\\Puzzle_3_3A\\screw_" + std::to_string(screw) + ".xml"));
    }
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(ClickOn("GAMEMENU_Hint"));
    EXPECT_TRUE(G()->m_bGeneratorFixed);
    EXPECT_EQ(G()->m_iRotateCode, 2);
    EXPECT_TRUE(G()->IsSteamPathComplete());
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bPuzzle && Playing(kComplete); }, 8000));
    Run(500);
    SaveNow();
    ExpectSaved("m_bGeneratorFixed", "1");
    ExpectSaved("WROT11", "0");
    ExpectSaved("m_BlockMap40", "4");
}

} // namespace
