// The steam plant's rules on their own: pipes that fit, the lever's way, the steam's walk through the
// tiles, the pointer's cell and a dragged tile, and the scramble and shuffle from a seeded generator.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "scenes/location34/Puzzle_3_3a.h"

using namespace Puzzle_3_3a;

namespace {

using Map = int[kColumns][kRows];

// A frame written by rows, as the plant is drawn.
void FromRows(const std::vector<std::vector<int>>& rows, Map map)
{
    // The outer index of rows is the row, while the map is indexed column first, so the copy turns
    // the table round. A case must give kRows rows of kColumns numbers, since neither size is
    // checked here.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            map[column][row] = rows[row][column];
}

constexpr int W = kWall;

TEST(SteamPlantPipes, FitAtZeroAndStraightOnesAtHalfTurn)
{
    struct Case {
        int rotate;
        bool straight;
        bool fits;
    };
    // A straight pipe looks the same after half a turn, so 180 fits it but not a bend. The angle
    // is taken as it stands: 360 fits neither kind, so whoever stores a turn must keep it below
    // 360.
    const Case cases[] = {
        {0, false, true},    {0, true, true},     {180, true, true},  {180, false, false},
        {60, true, false},   {120, true, false},  {240, true, false}, {300, false, false},
        {360, false, false}, {360, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PipeFits(c.rotate, c.straight), c.fits) << c.rotate << (c.straight ? " straight" : " bend");
}

TEST(SteamPlantPipes, AllMustFitAndAMissingOneNeverDoes)
{
    int turns[4] = {0, 180, 0, 0};
    const bool straight[4] = {false, true, false, false};
    EXPECT_TRUE(PipesFit(turns, straight, 4));
    // Only the last entry is wrong here, so a check that stopped one pipe early would still pass
    // the row.
    turns[3] = 300;
    EXPECT_FALSE(PipesFit(turns, straight, 4)) << "the last of four";
    turns[3] = 0;
    // The fourth pipe is put right first, which leaves the missing one as the sole reason for the
    // failure.
    turns[0] = kMissingPipe;
    EXPECT_FALSE(PipesFit(turns, straight, 4));
    EXPECT_FALSE(PipesFit(turns + 0, straight, 1));
    // The two arrays run in parallel and have to be advanced together: the pipe at 180 fits only
    // while its straight flag stays beside it. Skipping the first entry leaves 180, 0, 0, which
    // all fit.
    EXPECT_TRUE(PipesFit(turns + 1, straight + 1, 3));
}

TEST(SteamPlantPipes, AClickTurnsSixtyDegreesBackAndSixClicksComeRound)
{
    // A turn back from 0 wraps to 300 instead of going to -60, which keeps the angle in the range
    // the fit check compares against.
    EXPECT_EQ(TurnPipe(0), 300);
    EXPECT_EQ(TurnPipe(300), 240);
    EXPECT_EQ(TurnPipe(60), 0);
    int rotate = 120;
    // From 120 the clicks give 60, 0, 300, 240, 180 and 120 again, so the wrap at zero is crossed
    // on the way.
    for (int i = 0; i < 6; ++i)
        rotate = TurnPipe(rotate);
    EXPECT_EQ(rotate, 120);
}

TEST(SteamPlantPipes, WaterNeedsTheFittingPipesAndTheLeverOpen)
{
    for (int lever = 0; lever <= 2; ++lever) {
        EXPECT_EQ(WaterFlows(true, lever), lever == 2) << lever;
        EXPECT_FALSE(WaterFlows(false, lever)) << lever;
    }
}

TEST(SteamPlantLever, ClicksFromRestGoOneTwoOneZeroOne)
{
    struct Step {
        int to;
        const char* animation;
    };
    // Positions count from 0 but the animation names count from 1, so the move 0 to 1 plays
    // pipe_1_2. The last two steps repeat the first two, which shows that the way has turned round
    // again at position 0.
    const Step steps[] = {{1, "pipe_1_2"}, {2, "pipe_2_3"}, {1, "pipe_3_2"}, {0, "pipe_2_1"}, {1, "pipe_1_2"},
                          {2, "pipe_2_3"}};
    int position = 0;
    int dir = 1;
    // Both results of a move are carried into the next one. Position 1 alone does not tell whether
    // the lever goes on to 2 or back to 0; the returned way decides it.
    for (const Step& step : steps) {
        const LeverMove move = MoveLever(position, dir);
        EXPECT_EQ(move.from, position);
        EXPECT_EQ(move.to, step.to);
        EXPECT_EQ(LeverAnimation(move.from, move.to), std::string("Screen\\Puzzle_3_3A\\") + step.animation + ".xml");
        position = move.to;
        dir = move.dir;
    }
}

TEST(SteamPlantLever, TheMiddleFollowsTheWayAndTheEndsTurnIt)
{
    struct Case {
        int position;
        int dir;
        int to;
        int newDir;
    };
    // At the ends the incoming way is ignored: position 0 goes to 1 and position 2 goes to 1 with
    // either sign, and the new way points away from that end. Only position 1 passes the way on
    // unchanged.
    const Case cases[] = {{0, 1, 1, 1}, {0, -1, 1, 1}, {1, 1, 2, 1}, {1, -1, 0, -1}, {2, 1, 1, -1}, {2, -1, 1, -1}};
    for (const Case& c : cases) {
        const LeverMove move = MoveLever(c.position, c.dir);
        EXPECT_EQ(move.to, c.to) << c.position << "," << c.dir;
        EXPECT_EQ(move.dir, c.newDir) << c.position << "," << c.dir;
    }
}

TEST(SteamPlantTiles, CodesHoldTheTwoOpenings)
{
    // The index is the tile number, with 0 for an empty cell. Some tiles share a code: 1, 5 and 9,
    // then 2 and 10, then 3 and 7. Such tiles are interchangeable in the walk.
    const int codes[] = {0x00, 0x24, 0x43, 0x13, 0x14, 0x24, 0x23, 0x13, 0x12, 0x24, 0x43};
    for (int tile = 0; tile <= kTiles; ++tile)
        EXPECT_EQ(TileCode(tile), codes[tile]) << tile;
    // Walls and numbers past the last tile answer 0, the same as an empty cell, so a caller needs
    // no range check of its own.
    EXPECT_EQ(TileCode(kWall), 0);
    EXPECT_EQ(TileCode(11), 0);
}

TEST(SteamPlantWalk, TheSolutionAndEqualTilesExchangedPassTheStartFails)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> rows;
        bool passes;
    };
    // Swaps of tiles with equal codes pass because the walk compares openings, not tile numbers.
    // Tiles 4 and 8 have different codes, so their swap breaks the path. The steam enters at
    // column 2, row 1 and must leave through column 6, row 0; the cases that empty one of these
    // cells keep the rest of the path whole.
    const Case cases[] = {
        {"the solution", {{0, 0, 2, 3, 4, 0, 10}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}}, true},
        {"tiles 1 and 5 swapped", {{0, 0, 2, 3, 4, 0, 10}, {W, W, 5, W, 1, W, 9}, {W, W, W, W, 6, 7, 8}}, true},
        {"tiles 2 and 10 swapped", {{0, 0, 10, 3, 4, 0, 2}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}}, true},
        {"tiles 3 and 7 swapped", {{0, 0, 2, 7, 4, 0, 10}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 3, 8}}, true},
        {"the start: tile 4 one cell right", {{0, 0, 2, 3, 0, 4, 10}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}},
         false},
        {"tiles 4 and 8 swapped", {{0, 0, 2, 3, 8, 0, 10}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 4}}, false},
        {"the entry empty", {{1, 0, 2, 3, 4, 0, 10}, {W, W, 0, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}}, false},
        {"the turbine's cell empty", {{0, 10, 2, 3, 4, 0, 0}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}}, false},
        {"the last tile turned away", {{0, 0, 2, 3, 4, 0, 8}, {W, W, 1, W, 5, W, 9}, {W, W, W, W, 6, 7, 10}}, false},
        {"a straight across the entry", {{0, 0, 2, 1, 4, 0, 10}, {W, W, 3, W, 5, W, 9}, {W, W, W, W, 6, 7, 8}}, false},
    };
    for (const Case& c : cases) {
        Map map;
        FromRows(c.rows, map);
        EXPECT_EQ(IsSteamPathComplete(map), c.passes) << c.what;
    }
    // The built-in layouts are held to the same walk as the frames above. The start differs from
    // the solution by one move: tile 4 stands in column 5 and leaves column 4 empty.
    Map solution;
    SolutionLayout(solution);
    EXPECT_TRUE(IsSteamPathComplete(solution));
    Map start;
    StartLayout(start);
    EXPECT_FALSE(IsSteamPathComplete(start));
    EXPECT_EQ(start[4][0], 0);
    EXPECT_EQ(start[5][0], 4);
}

TEST(SteamPlantWalk, ADamagedMapEndsTheWalk)
{
    // A frame of one tile only, or of numbers no tile has, leaves the frame or stops at once.
    Map map;
    // With the same tile everywhere there is no wall or hole to stop at, so the frame's edge has
    // to end the walk.
    FromRows({{9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9, 9}}, map);
    EXPECT_FALSE(IsSteamPathComplete(map));
    FromRows({{-5, -5, -5, -5, -5, -5, -5}, {-5, -5, -5, -5, -5, -5, -5}, {-5, -5, -5, -5, -5, -5, -5}}, map);
    EXPECT_FALSE(IsSteamPathComplete(map));
}

TEST(SteamPlantPointer, CellsTruncateTowardZero)
{
    struct Case {
        int x;
        int y;
        int column;
        int row;
    };
    // Cells are 46 pixels wide from 320, 151. An offset of 45 is still cell 0 and 46 is cell 1.
    // Left of the frame, -45 / 46 truncates to 0 and only -46 gives -1. Column 7 and row 3 come
    // back unclamped, so the caller must check the range before using them as indices.
    const Case cases[] = {
        {320, 151, 0, 0}, {365, 196, 0, 0}, {366, 197, 1, 1}, {290, 160, 0, 0}, {275, 106, 0, 0},
        {274, 160, -1, 0}, {320 + 46 * 6 + 45, 151 + 46 * 2 + 45, 6, 2}, {320 + 46 * 7, 151, 7, 0},
        {400, 151 + 46 * 3, 1, 3},
    };
    for (const Case& c : cases) {
        // No case expects 99, so an output left unwritten shows up as a failure.
        int column = 99;
        int row = 99;
        CellUnderPointer(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
    EXPECT_EQ(CellLeft(3), 320 + 138);
    EXPECT_EQ(CellTop(2), 151 + 92);
}

TEST(SteamPlantDrag, ATileMovesOnlyIntoTheEmptyDirectNeighbour)
{
    // The start: row 0 is  . . 2 3 . 4 10 ; tile 4 stands in column 5.
    struct Case {
        const char* what;
        int tile;
        int x;
        int y;
        bool moves;
        int column;
        int row;
    };
    // Column 4 of row 0 is the hole in the start layout; ten pixels inside it is clear of the
    // cell's edges.
    const int left4 = CellLeft(4) + 10;
    // The last two numbers are where the tile stands after the call: the target cell for a move,
    // its old cell for a refusal, and -1, -1 for a tile that is not in the frame.
    const Case cases[] = {
        {"tile 4 to its empty left", 4, left4, CellTop(0) + 10, true, 4, 0},
        {"tile 3 to its empty right", 3, left4, CellTop(0) + 10, true, 4, 0},
        {"tile 5 up into the empty cell", 5, left4, CellTop(0) + 10, true, 4, 0},
        {"tile 2 two cells from the empty one", 2, left4, CellTop(0) + 10, false, 2, 0},
        {"tile 1 diagonal to column 1, row 0", 1, CellLeft(1) + 10, CellTop(0) + 10, false, 2, 1},
        {"tile 4 onto tile 10", 4, CellLeft(6) + 10, CellTop(0) + 10, false, 5, 0},
        {"tile 7 onto the wall above", 7, CellLeft(5) + 10, CellTop(1) + 10, false, 5, 2},
        {"tile 6 below the third row", 6, CellLeft(4) + 10, CellTop(3) + 10, false, 4, 2},
        {"tile 10 right of the frame", 10, CellLeft(7) + 10, CellTop(0) + 10, false, 6, 0},
        {"tile 2 to column 1, the pointer left of the frame", 2, CellLeft(1) + 1, 160, true, 1, 0},
        {"no such tile", 11, left4, CellTop(0) + 10, false, -1, -1},
    };
    for (const Case& c : cases) {
        Map map;
        StartLayout(map);
        Map before;
        // The whole frame is kept, because a refused drag must leave every cell alone and not just
        // the dragged tile.
        std::memcpy(before, map, sizeof(map));
        EXPECT_EQ(DragTile(map, c.tile, c.x, c.y), c.moves) << c.what;
        int column = 0;
        int row = 0;
        FindTile(map, c.tile, column, row);
        EXPECT_EQ(column, c.column) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
        if (!c.moves)
            EXPECT_EQ(std::memcmp(map, before, sizeof(map)), 0) << c.what;
        else
            EXPECT_TRUE(IsValidBlockMap(map)) << c.what;
    }
}

TEST(SteamPlantDrag, ThePointerThirtyPixelsLeftCountsAsColumnZero)
{
    Map map;
    StartLayout(map);
    // Tile 2 to column 1, then on to column 0 with the pointer 30 pixels left of the frame.
    ASSERT_TRUE(DragTile(map, 2, CellLeft(1) + 5, CellTop(0) + 5));
    // An offset of -30 truncates to column 0, which is empty and next to the tile's new cell. This
    // step needs the one before it: from column 2 the same pointer would be two cells away.
    EXPECT_TRUE(DragTile(map, 2, kFrameLeft - 30, CellTop(0) + 5));
    EXPECT_EQ(map[0][0], 2);
    EXPECT_EQ(map[1][0], 0);
}

TEST(SteamPlantDrag, ATravellingPointerIsFollowedOneCellAtATime)
{
    Map map;
    StartLayout(map);
    // Tile 4 carried left over tile 3: nothing; back over the hole and its old cell, one cell a step.
    EXPECT_FALSE(DragTile(map, 4, CellLeft(3) + 5, CellTop(0) + 5)) << "an occupied cell";
    // The remaining steps start from column 4, so the test stops here if this move fails.
    ASSERT_TRUE(DragTile(map, 4, CellLeft(4) + 5, CellTop(0) + 5));
    EXPECT_FALSE(DragTile(map, 4, CellLeft(4) + 5, CellTop(0) + 5)) << "the pointer has not left the cell";
    // The first move left a hole in column 5, so the way back is open.
    ASSERT_TRUE(DragTile(map, 4, CellLeft(5) + 5, CellTop(0) + 5));
    EXPECT_EQ(map[5][0], 4);
}

TEST(SteamPlantLayouts, OnlyAFrameWithTheWallsTheTenTilesAndThreeHolesIsValid)
{
    struct Case {
        const char* what;
        int column;
        int row;
        int value;
        bool valid;
    };
    // Each case overwrites one cell of the start layout. Tile 3 written into the hole at 0, 0
    // makes a duplicate and leaves two holes; clearing column 6, row 0 removes tile 10 and makes a
    // fourth hole.
    const Case cases[] = {
        {"unchanged", 0, 0, 0, true},
        {"a wall opened", 0, 1, 0, false},
        {"a wall on an empty cell", 0, 0, W, false},
        {"a tile twice", 0, 0, 3, false},
        {"tile eleven", 4, 0, 11, false},
        {"a negative number", 4, 0, -2, false},
        {"four holes", 6, 0, 0, false},
    };
    for (const Case& c : cases) {
        Map map;
        StartLayout(map);
        map[c.column][c.row] = c.value;
        EXPECT_EQ(IsValidBlockMap(map), c.valid) << c.what;
    }
    Map solution;
    SolutionLayout(solution);
    EXPECT_TRUE(IsValidBlockMap(solution));
}

TEST(SteamPlantLayouts, FindTileScansColumnsThenRows)
{
    Map map;
    SolutionLayout(map);
    // Entry 0 is padding so that the tile number can be used as the index; each pair is column,
    // row.
    const int expected[kTiles + 1][2] = {{0, 0}, {2, 1}, {2, 0}, {3, 0}, {4, 0}, {4, 1},
                                         {4, 2}, {5, 2}, {6, 2}, {6, 1}, {6, 0}};
    for (int tile = 1; tile <= kTiles; ++tile) {
        int column = 0;
        int row = 0;
        FindTile(map, tile, column, row);
        EXPECT_EQ(column, expected[tile][0]) << tile;
        EXPECT_EQ(row, expected[tile][1]) << tile;
    }
    int column = 0;
    int row = 0;
    FindTile(map, 0, column, row);
    EXPECT_EQ(column, 0) << "the first empty cell";
    EXPECT_EQ(row, 0);
    // The outputs still hold 0, 0 from the search before, so this also shows that a failed search
    // overwrites them.
    FindTile(map, 12, column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
}

TEST(SteamPlantShuffle, ASeedGivesOneValidFrameWithTheWallsInPlace)
{
    std::set<std::vector<int>> seen;
    for (uint32_t seed : {1u, 2u, 77u, 4242u, 31337u}) {
        Map map;
        StartLayout(map);
        // The shuffle draws from the shared generator, so the seed has to be set right before each
        // run for the two frames to match.
        Vyrn::SeedRand(seed);
        ShuffleTiles(map);
        EXPECT_TRUE(IsValidBlockMap(map)) << seed;
        Map again;
        StartLayout(again);
        Vyrn::SeedRand(seed);
        ShuffleTiles(again);
        EXPECT_EQ(std::memcmp(map, again, sizeof(map)), 0) << "the same seed, the same frame: " << seed;
        // The frame is one contiguous block of ints, column after column, which lets it be
        // flattened into a key for the set.
        seen.insert(std::vector<int>(&map[0][0], &map[0][0] + kColumns * kRows));
    }
    EXPECT_GT(seen.size(), 1u) << "different seeds shuffle differently";
}

TEST(SteamPlantShuffle, ItDrawsTwoNumbersPerTurnAndMovesOnlyWhereOffered)
{
    // Two hundred turns of a tile and a way: four hundred draws, so the generator stands where four
    // hundred plain draws leave it.
    Map map;
    StartLayout(map);
    Vyrn::SeedRand(9);
    ShuffleTiles(map);
    // The next number drawn stands for the generator's position. A turn that drew fewer numbers
    // when its move was blocked would shift it.
    const int next = Vyrn::Rand();
    Vyrn::SeedRand(9);
    for (int i = 0; i < 400; ++i)
        Vyrn::Rand();
    EXPECT_EQ(Vyrn::Rand(), next);
}

TEST(SteamPlantScramble, TurnsBySixtyKeepMissingPipesAndFollowTheSeed)
{
    int turns[19] = {};
    turns[4] = kMissingPipe;
    Vyrn::SeedRand(5);
    ScramblePipes(turns, 19);
    EXPECT_EQ(turns[4], kMissingPipe);
    int moved = 0;
    for (int i = 0; i < 19; ++i) {
        if (i == 4)
            continue;
        EXPECT_EQ(turns[i] % 60, 0) << i;
        EXPECT_GE(turns[i], 0) << i;
        EXPECT_LT(turns[i], 360) << i;
        moved += turns[i] != 0;
    }
    // One turned pipe is enough: a pipe picked a multiple of six times comes back to 0, so not
    // every pipe must differ.
    EXPECT_GT(moved, 0);
    // The same seed gives the same turns: each of the 230 draws picks one pipe.
    int again[19] = {};
    again[4] = kMissingPipe;
    Vyrn::SeedRand(5);
    ScramblePipes(again, 19);
    EXPECT_EQ(std::memcmp(turns, again, sizeof(turns)), 0);
    // The picks are replayed by hand: the remainder by 19 names the pipe, and each pick adds 60
    // degrees, the opposite way to a click. Thirteen picks make 780, which is 60 after the full
    // turns are taken off.
    Vyrn::SeedRand(5);
    int counts[19] = {};
    for (int i = 0; i < 230; ++i)
        ++counts[Vyrn::Rand() % 19];
    // Picks that land on the missing pipe use up a draw but turn nothing, so its count is left
    // out.
    for (int i = 0; i < 19; ++i) {
        if (i != 4) {
            EXPECT_EQ(turns[i], counts[i] * 60 % 360) << i;
        }
    }
}

} // namespace
