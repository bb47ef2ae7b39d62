#pragma once
// The steam plant's tiles as a player sees them in the running game: the frame off the plant's back
// (its hollows, its walls, the pipe from the boiler and the one to the turbine), each tile's arms off
// its picture where it stands, and the slides that lay the steam's path found from that alone.
// Include after scenes/GameHarness.h.
#include "scenes/PuzzleScreen34.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace p34screen {

struct SteamView {
    p34reader::SteamFrame frame;
    double left = 0, top = 0;          // the frame's first cell on the play field
    p34reader::SteamTiles tiles;       // the arms of the tile in each cell, 0 when empty
    std::map<int, std::string> tileAt; // the tile widget standing in each cell
    std::string problem;               // why the frame was not read

    void CellCentre(int cell, int& x, int& y) const
    {
        x = static_cast<int>(left + frame.size * (cell % frame.columns + 0.5));
        y = static_cast<int>(top + frame.size * (cell / frame.columns + 0.5));
    }
};

// The frame as it stands: read off the picture lying under all the tiles that shows a frame holding
// them, each tile's arms off its own picture, turned as the game turns it.
inline SteamView LookAtSteamFrame(const std::string& layout, const std::string& tilePrefix)
{
    SteamView view;
    const std::vector<std::string> tiles = WidgetsNamed(layout, tilePrefix);
    if (tiles.empty()) {
        view.problem = "no tiles";
        return view;
    }
    const int size = Int(tiles.front(), "Width");
    const double ax = Int(tiles.front(), "Left"), ay = Int(tiles.front(), "Top");
    std::string folder = Text(tiles.front(), "Image");
    folder = folder.substr(0, folder.find_last_of('\\'));
    for (const std::string& under : WidgetsShowing(layout, folder)) {
        const double l = Int(under, "Left"), t = Int(under, "Top"), w = Int(under, "Width"), h = Int(under, "Height");
        const bool coversAll = std::all_of(tiles.begin(), tiles.end(), [&](const std::string& tile) {
            return Int(tile, "Left") >= l && Int(tile, "Top") >= t && Int(tile, "Left") + size <= l + w && Int(tile, "Top") + size <= t + h;
        });
        if (!coversAll || std::count(tiles.begin(), tiles.end(), under))
            continue;
        const Vyrn::Rgba back = Shown(under);
        if (back.width != static_cast<int>(w) || back.height != static_cast<int>(h))
            continue;
        p34reader::SteamFrame frame = p34reader::ReadSteamFrame(back, ax - l, ay - t, size);
        if (frame.columns == 0 || frame.ends.size() != 2)
            continue;
        SteamView seen;
        seen.frame = frame;
        seen.left = l + frame.left;
        seen.top = t + frame.top;
        seen.tiles.assign(static_cast<size_t>(frame.columns * frame.rows), 0);
        bool fits = true;
        for (const std::string& tile : tiles) {
            const double cx = (Int(tile, "Left") - seen.left) / size, cy = (Int(tile, "Top") - seen.top) / size;
            const int column = static_cast<int>(std::lround(cx)), row = static_cast<int>(std::lround(cy));
            if (std::fabs(cx - column) > 0.1 || std::fabs(cy - row) > 0.1 || !frame.Open(column, row) ||
                seen.tileAt.count(row * frame.columns + column)) {
                fits = false;
                break;
            }
            int sides = 0;
            const int turn = ((Int(tile, "Rotate") % 360) + 360) % 360 / 90;
            const int drawn = p34reader::TileSides(Shown(tile));
            // The game turns a picture counter-clockwise on the screen.
            for (int side = 0; side < 4; ++side)
                sides |= drawn & 1 << side ? 1 << ((side - turn + 4) % 4) : 0;
            seen.tiles[static_cast<size_t>(row * frame.columns + column)] = sides;
            seen.tileAt[row * frame.columns + column] = tile;
        }
        if (fits)
            return seen;
    }
    view.problem = "no picture under the tiles shows a frame holding them with a way in and a way out";
    return view;
}

// Slides the tiles into the steam's path as read off the screen, one cell at a time; `slide` presses
// at the first point, carries the pointer to the second and lets go. Each slide is checked on the
// screen: the tile stands in its new cell.
template <class Slide>
::testing::AssertionResult SlideSteamTilesByEye(const std::string& layout, const std::string& tilePrefix, Slide slide)
{
    const SteamView view = LookAtSteamFrame(layout, tilePrefix);
    if (!view.problem.empty())
        return ::testing::AssertionFailure() << view.problem;
    const auto slides = p34reader::SlidesToSteamPath(view.frame, view.tiles);
    if (!slides)
        return ::testing::AssertionFailure() << "no slides lay the steam's path";
    for (const auto& [from, to] : *slides) {
        const SteamView now = LookAtSteamFrame(layout, tilePrefix);
        const auto tile = now.tileAt.find(from);
        if (!now.problem.empty() || tile == now.tileAt.end())
            return ::testing::AssertionFailure() << "no tile in cell " << from << " " << now.problem;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        now.CellCentre(from, x0, y0);
        now.CellCentre(to, x1, y1);
        slide(x0, y0, x1, y1);
        const SteamView after = LookAtSteamFrame(layout, tilePrefix);
        const auto moved = after.tileAt.find(to);
        if (moved == after.tileAt.end() || moved->second != tile->second)
            return ::testing::AssertionFailure() << tile->second << " did not slide from cell " << from << " to " << to;
    }
    const SteamView done = LookAtSteamFrame(layout, tilePrefix);
    if (!p34reader::SteamRuns(done.frame, done.tiles))
        return ::testing::AssertionFailure() << "the tiles do not lead the steam through";
    return ::testing::AssertionSuccess();
}

} // namespace p34screen
