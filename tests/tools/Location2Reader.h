#pragma once
// The second location's puzzles read off a picture as a person reads them: the cut line's dashes on
// the plane's door, the coin machine's signs (the one carved over each slot and the one on each coin)
// and the mouse maze's floor and red chalks, with a way over every chalk to the exit.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tools/PuzzleClues2.h"
#include "tools/SamplePictures.h"

namespace location2reader {

inline int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
inline bool Near(uint32_t a, uint32_t b, int tolerance)
{
    return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
               std::abs(Channel(a, 0) - Channel(b, 0)) <=
           tolerance;
}

// ---- the cut line ----

// The points of the picture (within the box) that the cut line's yellow covers, one for each square of
// `cell` pixels it passes, in the order a hand would trace them: each next the nearest one not taken.
inline std::vector<std::pair<int, int>> CutLineTrace(const Vyrn::Rgba& shot, int left, int top, int width, int height,
                                                     int cell = 8)
{
    std::map<std::pair<int, int>, std::pair<int, int>> squares;
    for (int y = std::max(0, top); y < std::min(shot.height, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(shot.width, left + width); ++x)
            if (Near(shot.Get(x, y), Vyrn::kCutLine, 80))
                squares.emplace(std::make_pair(x / cell, y / cell), std::make_pair(x, y));
    std::vector<std::pair<int, int>> left_;
    for (const auto& [square, point] : squares)
        left_.push_back(point);
    std::vector<std::pair<int, int>> trace;
    while (!left_.empty()) {
        size_t next = 0;
        if (!trace.empty()) {
            long best = -1;
            for (size_t i = 0; i < left_.size(); ++i) {
                const long dx = left_[i].first - trace.back().first, dy = left_[i].second - trace.back().second;
                if (best < 0 || dx * dx + dy * dy < best) {
                    best = dx * dx + dy * dy;
                    next = i;
                }
            }
        }
        trace.push_back(left_[next]);
        left_.erase(left_.begin() + static_cast<long>(next));
    }
    return trace;
}

// ---- the coin machine ----

// The dark ink of a sign within a box of the picture, pixel by pixel.
inline std::vector<bool> SignInk(const Vyrn::Rgba& shot, int left, int top, int width, int height)
{
    std::vector<bool> ink(static_cast<size_t>(std::max(0, width * height)), false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (left + x >= 0 && top + y >= 0 && left + x < shot.width && top + y < shot.height)
                ink[static_cast<size_t>(y * width + x)] = Near(shot.Get(left + x, top + y), Vyrn::kCoinSignInk, 90);
    return ink;
}

inline int InkDifference(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int differ = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differ += a[i] != b[i];
    return differ;
}

inline int InkCount(const std::vector<bool>& a) { return static_cast<int>(std::count(a.begin(), a.end(), true)); }

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

// For each slot (its box, in order), the slot whose coin shows the sign carved over it, -1 when no
// coin matches or the plate shows no sign; the coins are read in the slots' boxes.
inline std::vector<int> CoinWantedIn(const Vyrn::Rgba& shot, const std::vector<Box>& slots)
{
    std::vector<int> wanted;
    for (const Box& slot : slots) {
        const std::vector<bool> carving = SignInk(shot, slot.x, slot.y - Vyrn::kCoinPlateRise, slot.w, slot.h);
        int best = -1, bestDifference = 0;
        for (size_t i = 0; i < slots.size() && InkCount(carving) > 0; ++i) {
            const std::vector<bool> coin = SignInk(shot, slots[i].x, slots[i].y, slots[i].w, slots[i].h);
            const int difference = InkDifference(carving, coin);
            // A sign read as the same: most of its ink in the same place.
            if (difference * 3 < InkCount(carving) + InkCount(coin) && (best < 0 || difference < bestDifference)) {
                best = static_cast<int>(i);
                bestDifference = difference;
            }
        }
        wanted.push_back(best);
    }
    return wanted;
}

// ---- the mouse maze ----

struct Maze {
    int rows = 0, columns = 0;
    std::set<std::pair<int, int>> floor;
    std::set<std::pair<int, int>> chalks;
};

// The maze's squares of `pitch` pixels from the grid's top-left corner: floor where the middle of a
// square is not wall (the floor, or what stands on it), a chalk where it is partly red.
inline Maze ReadMaze(const Vyrn::Rgba& shot, int left, int top, int rows, int columns, int pitch)
{
    Maze maze;
    maze.rows = rows;
    maze.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            int wall = 0, chalk = 0;
            for (int y = top + r * pitch + 3; y < top + (r + 1) * pitch - 3; ++y)
                for (int x = left + c * pitch + 3; x < left + (c + 1) * pitch - 3; ++x) {
                    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
                        continue;
                    wall += Near(shot.Get(x, y), Vyrn::kMazeWall, 40);
                    chalk += Near(shot.Get(x, y), Vyrn::kMazeChalk, 60);
                }
            const int area = (pitch - 6) * (pitch - 6);
            if (wall < area / 3)
                maze.floor.insert({r, c});
            if (chalk > area / 12)
                maze.chalks.insert({r, c});
        }
    return maze;
}

// A way over floor from the start, never on a square twice, over every chalk and ending on the exit:
// the squares after the start, in order; empty when there is none (or the search runs too long).
inline std::vector<std::pair<int, int>> WayThrough(const Maze& maze, std::pair<int, int> start, std::pair<int, int> exit)
{
    std::vector<std::pair<int, int>> way{start};
    std::set<std::pair<int, int>> taken{start};
    const std::pair<int, int> steps[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    int chalksTaken = static_cast<int>(maze.chalks.count(start));
    const int chalks = static_cast<int>(maze.chalks.size());
    bool found = false;
    // A maze a person could walk is small; a picture read as open everywhere gives up.
    long budget = 2000000;
    auto walk = [&](auto&& self) -> void {
        if (--budget < 0)
            return;
        const auto here = way.back();
        if (here == exit) {
            found = chalksTaken == chalks;
            return;
        }
        for (const auto& [dr, dc] : steps) {
            const std::pair<int, int> next{here.first + dr, here.second + dc};
            if (!maze.floor.count(next) || taken.count(next))
                continue;
            way.push_back(next);
            taken.insert(next);
            chalksTaken += static_cast<int>(maze.chalks.count(next));
            self(self);
            if (found)
                return;
            chalksTaken -= static_cast<int>(maze.chalks.count(next));
            taken.erase(next);
            way.pop_back();
        }
    };
    walk(walk);
    if (!found)
        return {};
    return std::vector<std::pair<int, int>>(way.begin() + 1, way.end());
}

// The squares where the way turns, and its end: a straight run is one click.
inline std::vector<std::pair<int, int>> Corners(std::pair<int, int> start, const std::vector<std::pair<int, int>>& way)
{
    std::vector<std::pair<int, int>> corners;
    for (size_t i = 0; i < way.size(); ++i) {
        const auto before = i == 0 ? start : way[i - 1];
        if (i + 1 == way.size()) {
            corners.push_back(way[i]);
            break;
        }
        const auto after = way[i + 1];
        const bool straight = (before.first == after.first) || (before.second == after.second);
        if (!straight)
            corners.push_back(way[i]);
    }
    return corners;
}

} // namespace location2reader
