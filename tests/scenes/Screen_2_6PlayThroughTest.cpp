// The gong room, its maze and the coin machine played on the sample data by mouse, from fixture profiles
// loaded as Play loads them: the search with the fan, the gong and the necklace's stones, reloaded
// halfway; the rusk and the reel sending the mouse in, the maze run into a dead end first and then over
// all chalks to the exit, the game reloaded while the mouse runs; the coins set, the lever pulled with
// the coins wrong, the coins swapped, pulled again and reloaded while the holder rises, the lotus taken
// and the way back to the gong room, which a new player's game saves on arriving. The elements are
// read back from the saved profile after every stage. The maze's way and the coins' order are read off
// the screen as the game draws it: the maze's floor and red chalks, the sign carved over each slot and
// the sign on each coin.
#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "tools/Location2Reader.h"

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_6.h"

using namespace gametest;

namespace {

constexpr const char* kHolderUp = "screen\\Puzzle_2_6B\\holder_up.xml";

class GongRoomPlayThroughTest : public GameHarness {
protected:
    void GiveDisplay()
    {
        ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
        Run(500);
    }
    static int Int(const std::string& widget, const char* property) { return std::stoi(Prop(widget, property)); }
    // The square of the maze a widget stands on, the grid's first cell at the origin.
    static std::pair<int, int> SquareOf(const std::string& widget)
    {
        const int pitch = TScreen_2_6::kCellPitch;
        return {(Int(widget, "Top") + Int(widget, "Height") / 2 - Int("cell0_0", "Top")) / pitch,
                (Int(widget, "Left") + Int(widget, "Width") / 2 - Int("cell0_0", "Left")) / pitch};
    }
    static std::string CellAt(std::pair<int, int> square)
    {
        return "cell" + std::to_string(square.first) + "_" + std::to_string(square.second);
    }
    // The maze as the screen shows it, and the corners of a way from the mouse over every red chalk to
    // the exit.
    std::vector<std::pair<int, int>> CornersOnScreen()
    {
        const Vyrn::Rgba shot = screenshot::Shot(*app, "maze");
        location2reader::Maze maze =
            location2reader::ReadMaze(shot, Int("cell0_0", "Left"), Int("cell0_0", "Top"), TScreen_2_6::kGridSize,
                                      TScreen_2_6::kGridSize + 1, TScreen_2_6::kCellPitch);
        if (maze.chalks.empty()) {
            ADD_FAILURE() << "no red chalk in the maze";
            return {};
        }
        const auto start = SquareOf("puzzle_2_6a_mouse"), exit = SquareOf("puzzle_2_6a_exit");
        maze.floor.insert(start);
        maze.floor.insert(exit);
        return location2reader::Corners(start, location2reader::WayThrough(maze, start, exit));
    }
    // The coins swapped until each shows the sign carved over its slot.
    void OrderCoinsBySigns()
    {
        std::vector<location2reader::Box> slots;
        for (int n = 1; n <= TPuzzle_2_6B::kSlots; ++n) {
            const std::string slot = "puzzle26b_coin_" + std::to_string(n);
            slots.push_back({Int(slot, "Left"), Int(slot, "Top"), Int(slot, "Width"), Int(slot, "Height")});
        }
        for (int swaps = 0; swaps <= TPuzzle_2_6B::kSlots; ++swaps) {
            const std::vector<int> wanted = location2reader::CoinWantedIn(screenshot::Shot(*app, "coins"), slots);
            size_t wrong = 0;
            while (wrong < wanted.size() && wanted[wrong] == static_cast<int>(wrong))
                ++wrong;
            if (wrong == wanted.size())
                return;
            ASSERT_GE(wanted[wrong], 0) << "no coin shows the sign over slot " << wrong + 1;
            ASSERT_NO_FATAL_FAILURE(Swap(static_cast<int>(wrong) + 1, wanted[wrong] + 1));
            Run(100);
        }
        FAIL() << "the coins never came to show the signs over their slots";
    }
    TScreen_2_6* Room() { return ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6); }
    TPuzzle_2_6B* Machine() { return ScreenOf<TPuzzle_2_6B>(STATE_PUZZLE_2_6B); }
    std::string SavedRoom(const char* attribute)
    {
        SaveNow();
        return Saved("Screen_2_6", attribute);
    }
    bool Found(const std::string& widget) { return FoundOn(*Room(), widget); }
    // An object clicked where it is shown, and its flight to the list waited for.
    void Find(const std::string& widget)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_TRUE(RunUntil([&] { return Found(widget) && !Room()->IsFlyOutRunning(); }, 5000)) << widget;
    }
    // An item of the room taken by a click and clicked on where it is used.
    void Use(const std::string& item, const std::string& on)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(item));
        ASSERT_NE(Held(), nullptr) << item;
        ASSERT_NO_FATAL_FAILURE(ClickInScene(on));
        Run(300);
    }
    std::string SavedMachine(const char* attribute)
    {
        SaveNow();
        return Saved("Puzzle_2_6B", attribute);
    }
    // The cells of the saved path, in order.
    std::vector<std::string> SavedPath()
    {
        SaveNow();
        TiXmlDocument doc;
        std::vector<std::string> cells;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return cells;
        TiXmlElement* e = doc.RootElement()->FirstChildElement("Screen_2_6_State");
        e = e ? e->FirstChildElement("Screen_2_6") : nullptr;
        for (TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
            if (std::string(c->Value()).rfind("cell", 0) == 0)
                cells.push_back(c->Value());
        return cells;
    }
    std::string LastSavedCell()
    {
        const std::vector<std::string> path = SavedPath();
        return path.empty() ? std::string() : path.back();
    }
    static bool Moving()
    {
        AnimationContainer* move = CachedSceneAnimation(TScreen_2_6::kMoveAnimation);
        return move && !move->m_bPaused;
    }
    // A cell clicked where the maze shows it, and the mouse's run to it waited for.
    void Go(const std::string& cell)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(cell));
        ASSERT_TRUE(RunUntil([] { return !Moving(); }, 5000)) << cell;
        Run(50);
    }
    static bool HolderRising()
    {
        AnimationContainer* holder = gAnimationManager->GetAnimation(kHolderUp);
        return holder && !holder->m_bPaused;
    }
    // The lever taken, pulled down to the bottom until the machine starts, and let go.
    void PullLever()
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre("puzzle26b_m_wheel", x, y));
        Press(x, y);
        ASSERT_TRUE(Machine()->m_bLeverHeld);
        DragTo(x, 650);
        ASSERT_TRUE(RunUntil([] { return HolderRising(); }, 5000));
        Release(x, 650);
    }
    void Swap(int a, int b)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_coin_" + std::to_string(a)));
        ASSERT_EQ(Machine()->m_iCoinSelected, a);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_coin_" + std::to_string(b)));
        ASSERT_EQ(Machine()->m_iCoinSelected, 0);
    }
    std::string SavedCoins()
    {
        SaveNow();
        std::string coins;
        for (const char* slot : {"m_iCoin0", "m_iCoin1", "m_iCoin2", "m_iCoin3"})
            coins += Saved("Puzzle_2_6B", slot);
        return coins;
    }
};

TEST_F(GongRoomPlayThroughTest, TheSearchWithTheFanTheGongAndTheStones)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GongRoomFresh.xml", STATE_SCREEN_2_6));
    ASSERT_NE(Room(), nullptr);
    ASSERT_EQ(Room()->m_HiddenObjects.size(), 12u);
    // The objects shown from the start, the welder among them.
    std::vector<std::string> shown;
    for (const HiddenObject& o : Room()->m_HiddenObjects)
        if (o.bVisible[0] && o.bAccesible[0])
            shown.push_back(o.Widget[0]->GetName());
    ASSERT_EQ(shown.size(), 9u);
    for (size_t i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(Find(shown[i]));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("fan"));
    EXPECT_EQ(SavedRoom("m_bFanOpened"), "1");

    // Reloaded mid-search: the finds and the open fan stay.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_6));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Found(shown[i])) << shown[i];
    EXPECT_TRUE(Room()->m_bFanOpened);
    for (size_t i = 4; i < shown.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(Find(shown[i]));
    ASSERT_NO_FATAL_FAILURE(Find("i_dragon"));

    ASSERT_NO_FATAL_FAILURE(Use("kalatushka", "Target_Gong"));
    EXPECT_EQ(SavedRoom("m_bPaintingOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(Find("painting"));
    // The necklace waits for both stones.
    ASSERT_NO_FATAL_FAILURE(Use("neck_stone_2", "Target_Necklace2"));
    EXPECT_EQ(SavedRoom("m_bStone2Set"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("neck"));
    EXPECT_FALSE(Found("neck"));
    ASSERT_NO_FATAL_FAILURE(Use("neck_stone_1", "Target_Necklace1"));
    EXPECT_EQ(SavedRoom("m_bStone1Set"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("neck"));

    // All found: the welder and the painting handed over, the box and the rusk's place open.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    ASSERT_TRUE(Click("sof_ok"));
    Run(1000);
    EXPECT_TRUE(HasItem("inventory_autogen"));
    EXPECT_TRUE(HasItem("inventory_painting"));
    EXPECT_TRUE(Hints()->m_bAutogenPicked);
    EXPECT_EQ(Room()->m_iCurState, 1);
    EXPECT_TRUE(Visible("Particle_puzzle_2_6b"));
    EXPECT_EQ(SavedRoom("m_bFanOpened"), "1");
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_PuzzleBudha"));
    ASSERT_TRUE(RunUntilState(STATE_PUZZLE_2_6B, 5000));
}

TEST_F(GongRoomPlayThroughTest, TheRuskAndTheReelSendTheMouseThroughTheMazeAfterADeadEnd)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GongRoomRuskAndReel.xml", STATE_SCREEN_2_6));
    ASSERT_NE(Room(), nullptr);
    ASSERT_NO_FATAL_FAILURE(GiveDisplay());

    // The rusk brings the mouse out; the reel sends it into its hole.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_rusk"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Rusk"));
    EXPECT_FALSE(HasItem("inventory_rusk"));
    EXPECT_TRUE(Hints()->m_bRuskInstalled);
    EXPECT_EQ(SavedRoom("m_bRuskSet"), "1");
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_reel_and_hook"));
    ASSERT_NO_FATAL_FAILURE(UseOn("Target_Mouse"));
    EXPECT_FALSE(HasItem("inventory_reel_and_hook"));
    EXPECT_EQ(SavedRoom("m_bReelSet"), "1");
    // The mouse carries the rope in and the maze opens.
    ASSERT_TRUE(RunUntil([&] { return Room()->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedRoom("m_bZoomPuzzle"), "1");

    // Down the right-hand spur into a dead end: the mouse starts again with its chalk lost.
    for (const char* cell : {"cell5_14", "cell0_14", "cell0_13", "cell12_13"})
        ASSERT_NO_FATAL_FAILURE(Go(cell));
    EXPECT_EQ(SavedRoom("puzzle_2_6a_c1l"), "1");
    ASSERT_NO_FATAL_FAILURE(Go("cell12_14"));
    EXPECT_TRUE(Room()->m_Path.empty());
    EXPECT_TRUE(SavedPath().empty());
    EXPECT_EQ(SavedRoom("puzzle_2_6a_c1l"), "0");
    EXPECT_EQ(SavedRoom("m_iCurY"), "15");

    // The way read off the screen; reloaded once while the mouse runs a long stretch: it stands on the
    // stretch's first cell, the maze still open, and is sent on by the same click.
    const std::vector<std::pair<int, int>> corners = CornersOnScreen();
    ASSERT_FALSE(corners.empty()) << "no way over every chalk to the exit on the screen";
    bool reloaded = false;
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::string cell = CellAt(corners[i]);
        SCOPED_TRACE(cell);
        const std::pair<int, int> from{Room()->m_iCurX, Room()->m_iCurY};
        const int length = std::abs(corners[i].first - from.first) + std::abs(corners[i].second - from.second);
        if (reloaded || i == 0 || length < 3) {
            ASSERT_NO_FATAL_FAILURE(Go(cell));
            continue;
        }
        reloaded = true;
        ASSERT_NO_FATAL_FAILURE(ClickInScene(cell));
        ASSERT_TRUE(Moving());
        const std::pair<int, int> first{from.first + (corners[i].first > from.first) - (corners[i].first < from.first),
                                        from.second + (corners[i].second > from.second) - (corners[i].second < from.second)};
        ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_2_6));
        EXPECT_TRUE(Room()->m_bZoomPuzzle);
        EXPECT_EQ(std::make_pair(Room()->m_iCurX, Room()->m_iCurY), first);
        EXPECT_EQ(LastSavedCell(), CellAt(first));
        ASSERT_TRUE(Settle());
        ASSERT_NO_FATAL_FAILURE(Go(cell));
        EXPECT_EQ(LastSavedCell(), cell);
    }
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(Room()->m_bMouseSolved);
    ASSERT_TRUE(RunUntil([&] { return !Room()->m_bZoomPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(SavedRoom("m_bMouseSolved"), "1");
    for (const TargetObject& t : Room()->m_TargetObjects)
        EXPECT_NE(t.Widget, "Target_Puzzle");
    // The exit is a dead end too: the mouse starts again, the maze solved all the same.
    EXPECT_TRUE(SavedPath().empty());
    EXPECT_EQ(SavedRoom("m_iCurY"), "15");
}

TEST_F(GongRoomPlayThroughTest, TheCoinMachinePulledWrongSwappedAndPulledGrowsTheLotus)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("CoinMachineCoins.xml", STATE_PUZZLE_2_6B));
    ASSERT_NE(Machine(), nullptr);
    ASSERT_NO_FATAL_FAILURE(GiveDisplay());

    // Without its coins the lever says so.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_m_wheel"));
    EXPECT_FALSE(Machine()->m_bLeverHeld);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_coin_bird"));
    ASSERT_NO_FATAL_FAILURE(UseOn("puzzle26b_coin_2"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_coin_monk"));
    ASSERT_NO_FATAL_FAILURE(UseOn("puzzle26b_coin_4"));
    EXPECT_EQ(SavedMachine("m_bBirdCoin"), "1");
    EXPECT_EQ(SavedMachine("m_bMonkCoin"), "1");
    EXPECT_EQ(SavedCoins(), "3241");

    // Flower, bird, moon, monk: the holder rises and falls, and no lotus.
    ASSERT_NO_FATAL_FAILURE(PullLever());
    ASSERT_TRUE(RunUntil([] { return !HolderRising(); }, 30000));
    Run(2000);
    EXPECT_FALSE(Machine()->m_bFlowerVisible);
    EXPECT_EQ(SavedMachine("m_bFlowerVisible"), "0");

    // Each coin under the sign carved over its slot: monk, bird, flower, moon.
    ASSERT_NO_FATAL_FAILURE(OrderCoinsBySigns());
    EXPECT_EQ(SavedCoins(), "1234");

    // Pulled again and reloaded while the holder rises: the run goes on to the lotus.
    ASSERT_NO_FATAL_FAILURE(PullLever());
    Run(1500);
    ASSERT_TRUE(HolderRising());
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_PUZZLE_2_6B));
    EXPECT_TRUE(HolderRising());
    // A click on a coin while the holder rises swaps nothing.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_coin_1"));
    EXPECT_EQ(Machine()->m_iCoinSelected, 0);
    ASSERT_TRUE(RunUntil([&] { return Machine()->m_bFlowerVisible; }, 30000));
    EXPECT_EQ(SavedMachine("m_bFlowerVisible"), "1");
    ASSERT_TRUE(RunUntil([&] { return !Machine()->m_PickableObjects.empty(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_lotus"));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_lotos"); }, 4000));
    EXPECT_TRUE(Machine()->m_bPuzzleDone);
    EXPECT_EQ(SavedMachine("m_bPuzzleDone"), "1");

    // The way back to the gong room, whose box is gone.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_goto_back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_6, 5000));
    Run(1200);
    SaveNow();
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_6);
    EXPECT_EQ(Saved("Puzzle_2_6B", "m_bPuzzleDone"), "1");
    for (const TargetObject& t : Room()->m_TargetObjects)
        EXPECT_NE(t.Widget, "Target_PuzzleBudha");
}

// A new player started in the machine: the way back is a click where the machine shows it, and the game
// saves itself on arriving in the gong room.
TEST_F(GongRoomPlayThroughTest, TheWayBackFromTheMachineSavesTheGameInTheGongRoom)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(2061, STATE_PUZZLE_2_6B));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle26b_goto_back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_6, 5000));
    Run(1200);
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_6);
    EXPECT_EQ(Saved("Puzzle_2_6B", "version"), "1");
}

} // namespace
