// The steam plant's frame read off its generated back as a player reads it (its hollows, its walls,
// the pipe in from the boiler and the one out to the turbine) against the plant's own rules: the walls
// and the two open ends are the plant's, the tiles laid as its solution run through, and the slides
// found by eye lay the path from the game's own shuffles.
#include "tools/PuzzleClues34Reader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/VyrnUtil.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "tools/SampleData.h"
#include "tools/SamplePictures.h"
#include "tools/DataRequests.h"

namespace {

using Vyrn::ImageRequest;
using Vyrn::Rgba;
using sampletest::Requests;

// The plant's back shows its frame as the steam walks it: read off the picture, its hollows are the
// cells the plant lets tiles stand in, its walls the plant's walls, and the pipes meet the two sides
// the solution leaves open (the way in from the boiler, the way out to the turbine). Laid out as the
// plant's solution the tiles read as a run; as its start layout, or with the tile at the way out
// turned, they do not; and from the game's own shuffles the slides found by eye lay the path.
TEST(SteamFrameSeenTest, ThePlantsBackShowsTheFrameTheSteamWalks)
{
    const std::string layout = "screen\\Puzzle_3_3a\\layout.xml";
    const ImageRequest* back = nullptr;
    for (const ImageRequest& r : Requests().images)
        if (LowerAscii(r.layout) == LowerAscii(layout) && r.widget == "puzzle33_back")
            back = &r;
    ASSERT_NE(back, nullptr);
    const Rgba picture = Vyrn::PaintPicture(*back, {});
    using namespace Puzzle_3_3a;
    const p34reader::SteamFrame frame =
        p34reader::ReadSteamFrame(picture, CellLeft(3) - back->at.x, CellTop(1) - back->at.y, kCellSize);
    ASSERT_EQ(frame.columns, kColumns);
    ASSERT_EQ(frame.rows, kRows);
    EXPECT_EQ(frame.left + back->at.x, CellLeft(0));
    EXPECT_EQ(frame.top + back->at.y, CellTop(0));
    int solution[kColumns][kRows];
    SolutionLayout(solution);
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            EXPECT_EQ(frame.Open(column, row), solution[column][row] != kWall) << column << "," << row;

    // The solution's loose ends: each tile's opening that meets no tile opening back.
    const auto sidesOf = [](int tile) {
        static const int kSide[] = {0, 2, 3, 0, 1}; // the plant's 1 left, 2 up, 3 right, 4 down
        const int code = TileCode(tile);
        return code ? (1 << kSide[code & 0xf]) | (1 << kSide[code >> 4]) : 0;
    };
    const auto tilesOf = [&](const int (&map)[kColumns][kRows]) {
        p34reader::SteamTiles tiles(static_cast<size_t>(kColumns * kRows), 0);
        for (int column = 0; column < kColumns; ++column)
            for (int row = 0; row < kRows; ++row)
                tiles[static_cast<size_t>(row * kColumns + column)] = map[column][row] > 0 ? sidesOf(map[column][row]) : 0;
        return tiles;
    };
    const p34reader::SteamTiles solved = tilesOf(solution);
    std::set<std::pair<int, int>> loose;
    for (int cell = 0; cell < kColumns * kRows; ++cell)
        for (int side = 0; side < 4; ++side) {
            if (!(solved[static_cast<size_t>(cell)] & 1 << side))
                continue;
            const int column = cell % kColumns + p34reader::Step(side).first, row = cell / kColumns + p34reader::Step(side).second;
            const bool met = column >= 0 && row >= 0 && column < kColumns && row < kRows &&
                             (solved[static_cast<size_t>(row * kColumns + column)] & 1 << ((side + 2) % 4));
            if (!met)
                loose.insert({cell, side});
        }
    std::set<std::pair<int, int>> ends;
    for (const auto& e : frame.ends)
        ends.insert({e.cell, e.side});
    EXPECT_EQ(ends, loose);
    ASSERT_TRUE(IsSteamPathComplete(solution));
    EXPECT_TRUE(p34reader::SteamRuns(frame, solved));

    int start[kColumns][kRows];
    StartLayout(start);
    EXPECT_FALSE(IsSteamPathComplete(start));
    EXPECT_FALSE(p34reader::SteamRuns(frame, tilesOf(start)));
    p34reader::SteamTiles turned = solved;
    turned[6] = sidesOf(1);
    EXPECT_FALSE(p34reader::SteamRuns(frame, turned)) << "the way out's tile standing up and down";

    // The slides found by eye, played on the plant's own rules, from its start and its shuffles.
    for (int shuffle = 0; shuffle < 3; ++shuffle) {
        SCOPED_TRACE(shuffle);
        int map[kColumns][kRows];
        StartLayout(map);
        for (int i = 0; i < shuffle; ++i)
            ShuffleTiles(map);
        const auto slides = p34reader::SlidesToSteamPath(frame, tilesOf(map));
        ASSERT_TRUE(slides.has_value());
        for (const auto& [from, to] : *slides) {
            int tile = map[from % kColumns][from / kColumns];
            ASSERT_GT(tile, 0);
            ASSERT_TRUE(DragTile(map, tile, CellLeft(to % kColumns) + 23, CellTop(to / kColumns) + 23)) << from << " to " << to;
        }
        EXPECT_TRUE(IsSteamPathComplete(map));
        if (shuffle == 0) {
            EXPECT_EQ(slides->size(), 1u);
        }
    }
}

} // namespace
