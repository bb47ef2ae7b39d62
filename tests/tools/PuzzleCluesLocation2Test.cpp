// The second location's puzzles as their generated pictures show them: the door's cut line where the
// torch's path runs, the coin machine's carved signs naming the coin each slot needs, the maze's floor
// and chalks where the scene lays its cells; read as a person reads them, and a picture without its
// clue reads as nothing.
#include "tools/Location2Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_6.h"
#include "tools/PuzzleClues2.h"
#include "tools/SampleData.h"
#include "DataRequests.h"

namespace {

using sampletest::RequestOf;
using Vyrn::ImageRequest;
using Vyrn::Rgba;

// Lays a painted picture over the screen where its widget stands.
void Lay(Rgba& screen, const Rgba& picture, int left, int top)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.Get(x, y) >> 24) >= 128 && left + x >= 0 && top + y >= 0 && left + x < screen.width &&
                top + y < screen.height)
                screen.At(left + x, top + y) = picture.Get(x, y) | 0xFF000000u;
}

// ---- the cut line ----

// Every point of the torch's path has a traced point of the drawn line within the reach the door's
// check allows (under 15 pixels each way), and the trace keeps to the line; without the path file
// the door shows no line.
TEST(PuzzleCluesLocation2Test, TheDoorShowsTheLineTheTorchMustCover)
{
    const ImageRequest* door = RequestOf("screen\\Screen_2_2\\zoom_1\\layout.xml", "zoom1_door_target");
    ASSERT_NE(door, nullptr);
    const std::vector<std::pair<int, int>> line = Vyrn::CutLineOf(door->dataDir);
    ASSERT_GE(line.size(), 2u);
    for (const bool withPath : {true, false}) {
        SCOPED_TRACE(withPath ? "the data's door" : "a door without its path");
        ImageRequest request = *door;
        if (!withPath)
            request.dataDir = "/nowhere";
        Rgba screen(1024, 768, 0xFF000000);
        Lay(screen, Vyrn::PaintPicture(request, {}), door->at.x, door->at.y);
        const auto trace = location2reader::CutLineTrace(screen, door->at.x, door->at.y, door->at.w, door->at.h);
        if (!withPath) {
            EXPECT_TRUE(trace.empty());
            continue;
        }
        for (const std::pair<int, int>& point : line) {
            const bool covered = std::any_of(trace.begin(), trace.end(), [&](const std::pair<int, int>& t) {
                return std::abs(t.first - point.first) < 15 && std::abs(t.second - point.second) < 15;
            });
            EXPECT_TRUE(covered) << point.first << "," << point.second;
        }
        for (const std::pair<int, int>& traced : trace) {
            const bool onLine = std::any_of(line.begin(), line.end(), [&](const std::pair<int, int>& p) {
                return std::abs(traced.first - p.first) <= 4 && std::abs(traced.second - p.second) <= 4;
            });
            EXPECT_TRUE(onLine) << traced.first << "," << traced.second;
        }
    }
}

// ---- the coin machine ----

constexpr const char* kMachine = "screen\\Puzzle_2_6B\\layout.xml";

// The machine's back with the four coins laid in the slots, `coins[i]` the kind in slot i + 1.
Rgba Machine(const std::array<int, 4>& coins, bool carvings)
{
    const ImageRequest* back = RequestOf(kMachine, "back");
    if (!back)
        return Rgba(0, 0, 0);
    ImageRequest request = *back;
    if (!carvings)
        request.layoutWidgets.clear();
    Rgba screen(1024, 768, 0xFF000000);
    Lay(screen, Vyrn::PaintPicture(request, {}), back->at.x, back->at.y);
    const ImageRequest* anyCoin = RequestOf(kMachine, "puzzle26b_coin_1");
    for (int slot = 1; slot <= 4 && anyCoin; ++slot) {
        const ImageRequest* r = RequestOf(kMachine, "puzzle26b_coin_" + std::to_string(slot));
        ImageRequest coin = *anyCoin;
        coin.name = std::string("Screen\\Puzzle_2_6b\\coin_") + Vyrn::kCoinNames[coins[slot - 1]];
        Lay(screen, Vyrn::PaintPicture(coin, {}), r->at.x, r->at.y);
    }
    return screen;
}

std::vector<location2reader::Box> Slots()
{
    std::vector<location2reader::Box> slots;
    for (int slot = 1; slot <= 4; ++slot)
        if (const ImageRequest* r = RequestOf(kMachine, "puzzle26b_coin_" + std::to_string(slot)))
            slots.push_back({r->at.x, r->at.y, r->at.w, r->at.h});
    return slots;
}

// Over every arrangement of the four coins, the sign over each slot is read as the coin whose kind is
// the slot's number, the only order the lotus grows from (monk, bird, flower, moon); a back without
// its carvings names none.
TEST(PuzzleCluesLocation2Test, TheSignOverEachSlotNamesTheCoinTheLotusNeedsThere)
{
    static_assert(TPuzzle_2_6B::kMonk == 1 && TPuzzle_2_6B::kMoon == 4);
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 4u);
    std::array<int, 4> coins{TPuzzle_2_6B::kMonk, TPuzzle_2_6B::kBird, TPuzzle_2_6B::kFlower, TPuzzle_2_6B::kMoon};
    int arrangements = 0;
    do {
        SCOPED_TRACE(std::to_string(coins[0]) + std::to_string(coins[1]) + std::to_string(coins[2]) + std::to_string(coins[3]));
        const std::vector<int> wanted = location2reader::CoinWantedIn(Machine(coins, true), slots);
        ASSERT_EQ(wanted.size(), 4u);
        for (int slot = 0; slot < 4; ++slot) {
            ASSERT_GE(wanted[slot], 0) << "slot " << slot + 1;
            EXPECT_EQ(coins[wanted[slot]], slot + 1) << "slot " << slot + 1;
        }
        ++arrangements;
    } while (std::next_permutation(coins.begin(), coins.end()));
    EXPECT_EQ(arrangements, 24);
    for (int wanted : location2reader::CoinWantedIn(Machine({3, 2, 4, 1}, false), slots))
        EXPECT_EQ(wanted, -1);
}

// ---- the mouse maze ----

constexpr const char* kMaze = "screen\\Puzzle_2_6A\\layout.xml";

// The maze's back read square by square: floor on exactly the cells the layout holds, where the scene
// lays them, a chalk on each chalk overlay's cell, and a way from the start over every chalk to the
// exit; a back painted without the layout's cells shows no floor.
TEST(PuzzleCluesLocation2Test, TheMazesBackShowsItsCellsAndChalks)
{
    const ImageRequest* back = RequestOf(kMaze, "puzzle_2_6a_back");
    const ImageRequest* origin = RequestOf(kMaze, "cell0_0");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(origin, nullptr);
    constexpr int kPitch = TScreen_2_6::kCellPitch, kGrid = TScreen_2_6::kGridSize;
    std::set<std::pair<int, int>> cells, chalks;
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c <= kGrid; ++c)
            if (RequestOf(kMaze, "cell" + std::to_string(r) + "_" + std::to_string(c)))
                cells.insert({r, c});
    for (int n = 1; n <= 9; ++n) {
        const ImageRequest* chalk = RequestOf(kMaze, "puzzle_2_6a_c" + std::to_string(n) + "l");
        ASSERT_NE(chalk, nullptr) << n;
        chalks.insert({(chalk->at.y - origin->at.y) / kPitch, (chalk->at.x - origin->at.x) / kPitch});
    }
    ASSERT_EQ(chalks.size(), 9u);
    for (const bool withCells : {true, false}) {
        SCOPED_TRACE(withCells ? "the data's back" : "a back without the cells");
        ImageRequest request = *back;
        if (!withCells)
            request.layoutWidgets.clear();
        Rgba screen(1024, 768, 0xFF000000);
        Lay(screen, Vyrn::PaintPicture(request, {}), back->at.x, back->at.y);
        const location2reader::Maze maze =
            location2reader::ReadMaze(screen, origin->at.x, origin->at.y, kGrid, kGrid + 1, kPitch);
        if (!withCells) {
            EXPECT_TRUE(maze.chalks.empty());
            continue;
        }
        EXPECT_EQ(maze.floor, cells);
        EXPECT_EQ(maze.chalks, chalks);
        const std::pair<int, int> start{TScreen_2_6::kStartRow, TScreen_2_6::kStartColumn};
        const std::pair<int, int> exit{TScreen_2_6::kExitRow, TScreen_2_6::kExitColumn};
        const auto way = location2reader::WayThrough(maze, start, exit);
        ASSERT_FALSE(way.empty());
        EXPECT_EQ(way.back(), exit);
    }
}

} // namespace
