#pragma once
// Reads what locations 3 and 4's puzzles show a player off their pictures, as a person looks at them:
// where a stone of the mine's relief belongs by the light and tint of the carved picture on it, which
// way a relief button turns by the curved arrow on it, the
// order of the library's books by the gold line across their backs, the sign on a day page and on a
// globe button by its colour, the digit a safe wheel shows, a diamond's setting and a wire's other end
// by their colour, a place waiting for a thing. Nothing here knows the scenes' answers.
#include "tools/SamplePicturesReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace p34reader {

using Vyrn::Rgba;

inline int Ch(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Hue (degrees) and value (0 to 1) of a colour.
inline std::pair<double, double> HueValue(uint32_t c)
{
    const double r = Ch(c, 16) / 255.0, g = Ch(c, 8) / 255.0, b = Ch(c, 0) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    double h = 0;
    if (d > 0) {
        if (mx == r)
            h = 60 * std::fmod((g - b) / d + 6, 6.0);
        else if (mx == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    return {h, mx};
}

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// ---- the relief ----

// Where each stone belongs, by the picture carved on it: the light falls from above (the brighter a
// stone, the higher its row) and the stone warms to the left and cools to the right (its hue orders
// it in its row). `stones` by any key; the result by the same key, (column, row).
inline std::map<std::string, std::pair<int, int>> ReliefHomes(const std::map<std::string, Rgba>& stones, int columns)
{
    struct Look {
        std::string key;
        double hue, value;
    };
    std::vector<Look> looks;
    for (const auto& [key, picture] : stones) {
        std::vector<double> hues, values;
        for (int y = picture.height / 8; y < picture.height * 7 / 8; ++y)
            for (int x = picture.width / 8; x < picture.width * 7 / 8; ++x) {
                const auto [h, v] = HueValue(picture.Get(x, y));
                hues.push_back(h);
                values.push_back(v);
            }
        looks.push_back({key, Median(hues), Median(values)});
    }
    std::sort(looks.begin(), looks.end(), [](const Look& a, const Look& b) { return a.value > b.value; });
    std::map<std::string, std::pair<int, int>> homes;
    for (size_t start = 0; start < looks.size(); start += static_cast<size_t>(columns)) {
        const auto end = looks.begin() + static_cast<std::ptrdiff_t>(std::min(looks.size(), start + columns));
        std::sort(looks.begin() + static_cast<std::ptrdiff_t>(start), end,
                  [](const Look& a, const Look& b) { return a.hue < b.hue; });
        for (auto it = looks.begin() + static_cast<std::ptrdiff_t>(start); it != end; ++it)
            homes[it->key] = {static_cast<int>(it - looks.begin() - static_cast<std::ptrdiff_t>(start)),
                              static_cast<int>(start) / columns};
    }
    return homes;
}

// A grid of stones: the key of the stone in each cell, row by row (cells[y * columns + x]).
struct Grid {
    int columns = 0, rows = 0;
    std::vector<int> cells; // stone numbers 0 .. n-1, the number of the stone whose home is that cell
};

// The clicks that bring the grid home: each button turns its 2 x 2 block as `turn` (a permutation of
// the block's four cells, top-left, top-right, bottom-right, bottom-left: turn[i] is the cell the stone
// of cell i goes to). A button is (bx, by), the block's top-left cell. Searches by whole quarter, half
// and three-quarter turns, deepening up to `maxTurns` of them.
inline std::optional<std::vector<std::pair<int, int>>> SolveRelief(const Grid& start, const std::array<int, 4>& turn,
                                                                  int maxTurns = 5)
{
    const int cols = start.columns, rows = start.rows;
    auto apply = [&](std::vector<int>& cells, int bx, int by) {
        const int at[4] = {by * cols + bx, by * cols + bx + 1, (by + 1) * cols + bx + 1, (by + 1) * cols + bx};
        int moved[4];
        for (int i = 0; i < 4; ++i)
            moved[turn[static_cast<size_t>(i)]] = cells[static_cast<size_t>(at[i])];
        for (int i = 0; i < 4; ++i)
            cells[static_cast<size_t>(at[i])] = moved[i];
    };
    auto misplaced = [&](const std::vector<int>& cells) {
        int n = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            n += cells[i] != static_cast<int>(i);
        return n;
    };
    std::vector<std::pair<int, int>> path;
    std::function<bool(std::vector<int>&, int, int)> search = [&](std::vector<int>& cells, int left, int last) {
        const int wrong = misplaced(cells);
        if (wrong == 0)
            return true;
        if ((wrong + 3) / 4 > left)
            return false;
        for (int by = 0; by + 1 < rows; ++by)
            for (int bx = 0; bx + 1 < cols; ++bx) {
                const int block = by * cols + bx;
                if (block == last)
                    continue;
                std::vector<int> next = cells;
                for (int times = 1; times <= 3; ++times) {
                    apply(next, bx, by);
                    path.emplace_back(bx, by);
                    if (search(next, left - 1, block))
                        return true;
                }
                path.resize(path.size() - 3);
            }
        return false;
    };
    for (int depth = 0; depth <= maxTurns; ++depth) {
        std::vector<int> cells = start.cells;
        path.clear();
        if (search(cells, depth, -1)) {
            // The path holds every click, in order.
            return path;
        }
    }
    return std::nullopt;
}

// Which way the curved arrow on a round button turns: 1 clockwise on the screen, -1 counter-clockwise,
// 0 when it shows none (a plain face, a closed ring). The arrow is what stands out from the button's
// face between its middle and its rim: a ring with a gap, its head (the widest stretch of it) at the
// end of the ring that points into the gap.
inline int ArrowTurn(const Rgba& picture)
{
    int x0 = picture.width, y0 = picture.height, x1 = -1, y1 = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (Ch(picture.Get(x, y), 24) >= 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return 0;
    const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0, r = std::min(x1 - x0 + 1, y1 - y0 + 1) / 2.0;
    auto luminance = [](uint32_t c) { return (Ch(c, 16) * 299 + Ch(c, 8) * 587 + Ch(c, 0) * 114) / 1000.0; };
    auto onFace = [&](int x, int y) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        return Ch(picture.Get(x, y), 24) >= 128 && d >= r * 0.12 && d <= r * 0.82;
    };
    std::vector<double> face;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (onFace(x, y))
                face.push_back(luminance(picture.Get(x, y)));
    const double ground = Median(face);
    // Per ten degrees, clockwise on the screen from the right: how far across the arrow runs there.
    constexpr int kBins = 36;
    std::array<double, kBins> nearest, farthest;
    nearest.fill(1e9);
    farthest.fill(-1);
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!onFace(x, y) || std::fabs(luminance(picture.Get(x, y)) - ground) < 60)
                continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
            double a = std::atan2(dy, dx) * 180 / 3.14159265358979323846;
            if (a < 0)
                a += 360;
            const size_t bin = static_cast<size_t>(a / (360.0 / kBins)) % kBins;
            nearest[bin] = std::min(nearest[bin], d);
            farthest[bin] = std::max(farthest[bin], d);
            ++ink;
        }
    if (ink < 12)
        return 0;
    auto width = [&](int bin) {
        const size_t b = static_cast<size_t>((bin % kBins + kBins) % kBins);
        return farthest[b] < 0 ? 0.0 : farthest[b] - nearest[b] + 1;
    };
    // The gap: the longest run of bare bins, going round.
    int gapStart = -1, gapLength = 0;
    for (int start = 0; start < kBins; ++start) {
        if (width(start) > 0 || width(start - 1) == 0)
            continue;
        int length = 0;
        while (length < kBins && width(start + length) == 0)
            ++length;
        if (length > gapLength)
            gapStart = start, gapLength = length;
    }
    if (gapStart < 0 || gapLength > kBins / 2)
        return 0;
    // The widest stretch just before the gap (the ring's clockwise end) and just after it.
    double before = 0, after = 0;
    for (int i = 1; i <= 5; ++i) {
        before = std::max(before, width(gapStart - i));
        after = std::max(after, width(gapStart + gapLength - 1 + i));
    }
    if (before > after * 1.5)
        return 1;
    if (after > before * 1.5)
        return -1;
    return 0;
}

// ---- the shelf ----

// Whether a colour is the gold of the line across the books' backs: a bright, warm yellow.
inline bool IsGold(uint32_t c)
{
    const auto [h, v] = HueValue(c);
    const int mx = std::max({Ch(c, 16), Ch(c, 8), Ch(c, 0)}), mn = std::min({Ch(c, 16), Ch(c, 8), Ch(c, 0)});
    return Ch(c, 24) > 200 && h > 35 && h < 60 && v > 0.8 && mx - mn > 100;
}

// The gold line's height where it leaves a book's back at its left and its right edge; -1 where no
// line is.
inline std::pair<double, double> LineEnds(const Rgba& book)
{
    auto at = [&](int x) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < book.height; ++y)
            if (IsGold(book.Get(x, y)))
                sum += y, ++n;
        return n ? sum / n : -1.0;
    };
    return {at(2), at(book.width - 3)};
}

// The books in the order in which the line runs on unbroken from each back to the next: the first is
// the one whose line comes in from nowhere. Empty when the line cannot be followed.
inline std::vector<std::string> ShelfOrderByLine(const std::map<std::string, Rgba>& books)
{
    std::map<std::string, std::pair<double, double>> ends;
    for (const auto& [key, picture] : books)
        ends[key] = LineEnds(picture);
    auto meets = [](double a, double b) { return a >= 0 && b >= 0 && std::fabs(a - b) < 6; };
    std::vector<std::string> order;
    for (const auto& book : ends) {
        const bool joined = std::any_of(ends.begin(), ends.end(), [&](const auto& other) {
            return other.first != book.first && meets(other.second.second, book.second.first);
        });
        const std::string& key = book.first;
        if (!joined)
            order.push_back(key);
    }
    if (order.size() != 1)
        return {};
    while (order.size() < ends.size()) {
        const double right = ends[order.back()].second;
        std::string next;
        for (const auto& [key, e] : ends)
            if (std::find(order.begin(), order.end(), key) == order.end() && meets(right, e.first))
                next = next.empty() ? key : "?";
        if (next.empty() || next == "?")
            return {};
        order.push_back(next);
    }
    return order;
}

// ---- the globe ----

// The mean colour of a picture's strongly coloured pixels in the rows from `top` down (the sign drawn
// on a page or a button), or nothing when it has none.
inline std::optional<std::array<int, 3>> SignColour(const Rgba& picture, int top = 0)
{
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = std::max(0, top); y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.Get(x, y);
            const int mx = std::max({Ch(c, 16), Ch(c, 8), Ch(c, 0)}), mn = std::min({Ch(c, 16), Ch(c, 8), Ch(c, 0)});
            if (Ch(c, 24) < 250 || mx < 70 || (mx - mn) < 0.6 * mx)
                continue;
            sum[0] += Ch(c, 16), sum[1] += Ch(c, 8), sum[2] += Ch(c, 0), ++n;
        }
    if (n < 12)
        return std::nullopt;
    return std::array<int, 3>{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// The key of the picture whose sign's colour is nearest, and how near (sum of channel differences).
inline std::pair<std::string, int> NearestSign(const std::array<int, 3>& colour,
                                               const std::map<std::string, std::array<int, 3>>& signs)
{
    std::pair<std::string, int> best{"", INT_MAX};
    for (const auto& [key, c] : signs) {
        const int d = std::abs(c[0] - colour[0]) + std::abs(c[1] - colour[1]) + std::abs(c[2] - colour[2]);
        if (d < best.second)
            best = {key, d};
    }
    return best;
}

// ---- things matched by their colour: the mine's diamonds and their settings, the wires' ends ----

// The key of the picture whose colour (its strongly coloured pixels) is nearest the picture's; empty
// when the picture shows no colour or none is near it.
inline std::string NearestInColour(const Rgba& picture, const std::map<std::string, Rgba>& others)
{
    const auto colour = SignColour(picture);
    if (!colour)
        return {};
    std::map<std::string, std::array<int, 3>> colours;
    for (const auto& [key, other] : others)
        if (const auto c = SignColour(other))
            colours[key] = *c;
    const auto [key, distance] = NearestSign(*colour, colours);
    return distance < 90 ? key : std::string();
}

// The pictures that go together by colour: each pair of keys whose pictures are each other's nearest
// in colour. A picture with no colour, or none its match, is left out.
inline std::vector<std::pair<std::string, std::string>> PairsByColour(const std::map<std::string, Rgba>& pictures)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [key, picture] : pictures) {
        std::map<std::string, Rgba> others = pictures;
        others.erase(key);
        const std::string partner = NearestInColour(picture, others);
        if (partner.empty() || !(key < partner))
            continue;
        std::map<std::string, Rgba> back = pictures;
        back.erase(partner);
        if (NearestInColour(pictures.at(partner), back) == key)
            pairs.emplace_back(key, partner);
    }
    return pairs;
}

// ---- a place to put something ----

// Whether a picture is a place waiting for a thing: a bare, nearly see-through field inside a rim of
// light dashes with gaps between them.
inline bool LooksLikeAPlace(const Rgba& picture)
{
    if (picture.width < 8 || picture.height < 8)
        return false;
    int dashes = 0, gaps = 0, rim = 0;
    for (int x = 0; x < picture.width; ++x) {
        const int a = Ch(picture.Get(x, 0), 24);
        dashes += a >= 128, gaps += a == 0, ++rim;
    }
    int field = 0, inside = 0;
    for (int y = 4; y < picture.height - 4; ++y)
        for (int x = 4; x < picture.width - 4; ++x) {
            field += Ch(picture.Get(x, y), 24) < 80;
            ++inside;
        }
    return dashes > rim / 4 && gaps > rim / 4 && field > inside * 9 / 10;
}

// ---- the lava cave ----

// Whether a stone glows with the lava through cracks: bright orange pixels in it.
inline bool GlowsWithLava(const Rgba& stone)
{
    int glowing = 0;
    for (const uint32_t c : stone.pixels) {
        const auto [h, v] = HueValue(c);
        const int mx = std::max({Ch(c, 16), Ch(c, 8), Ch(c, 0)}), mn = std::min({Ch(c, 16), Ch(c, 8), Ch(c, 0)});
        glowing += Ch(c, 24) > 200 && h > 12 && h < 40 && v > 0.85 && mx - mn > 150;
    }
    return glowing >= 8;
}

// ---- the generator's pipes ----

// Directions on the screen: k is 60 x k degrees clockwise from the right.
inline std::pair<double, double> Toward(int k, double distance)
{
    const double a = k * 3.14159265358979323846 / 3;
    return {distance * std::cos(a), distance * std::sin(a)};
}

// A pipe's openings: the directions in which its arms run out from its centre (cx, cy) to its rim
// `reach` away, as `solid` tells where the pipe is drawn.
inline std::vector<int> PipeOpenings(const std::function<bool(int, int)>& solid, double cx, double cy, double reach)
{
    std::vector<int> openings;
    for (int k = 0; k < 6; ++k) {
        bool arm = true;
        for (const double f : {0.55, 0.75, 0.9}) {
            const auto [dx, dy] = Toward(k, reach * f);
            arm = arm && solid(static_cast<int>(std::floor(cx + dx)), static_cast<int>(std::floor(cy + dy)));
        }
        if (arm)
            openings.push_back(k);
    }
    return openings;
}

// A pipe's picture's openings, where it is not see-through.
inline std::vector<int> PipeOpenings(const Rgba& picture)
{
    return PipeOpenings([&](int x, int y) { return x >= 0 && y >= 0 && x < picture.width && y < picture.height && Ch(picture.Get(x, y), 24) > 128; },
                        picture.width / 2.0, picture.height / 2.0, std::min(picture.width, picture.height) / 2.0);
}

// The game draws a picture turned by positive degrees counter-clockwise on the screen.
inline int Turned(int k, int degrees) { return ((k - degrees / 60) % 6 + 6) % 6; }

// A pipe as it lies: its centre and the directions its openings face now.
struct PipeSeen {
    std::string name;
    double cx = 0, cy = 0, reach = 0;
    std::vector<int> openings;
};
struct Box {
    double left, top, right, bottom;
};

// Whether the opening facing k meets something: a pipe of the same run whose centre lies a pipe's
// width away that way (with its own opening facing back, when `both` asks), or one of the run's ends
// (its source, its boiler) just past the rim.
inline bool OpeningMeets(const PipeSeen& pipe, int k, const std::vector<PipeSeen>& run, const std::vector<Box>& ends, bool both)
{
    const auto [nx, ny] = Toward(k, 2 * pipe.reach);
    for (const PipeSeen& other : run)
        if (&other != &pipe && std::hypot(other.cx - pipe.cx - nx, other.cy - pipe.cy - ny) < 4)
            return !both || std::count(other.openings.begin(), other.openings.end(), (k + 3) % 6) > 0;
    const auto [ex, ey] = Toward(k, pipe.reach + 4);
    for (const Box& b : ends)
        if (pipe.cx + ex >= b.left && pipe.cx + ex < b.right && pipe.cy + ey >= b.top && pipe.cy + ey < b.bottom)
            return true;
    return false;
}

inline bool AllOpeningsMeet(const PipeSeen& pipe, const std::vector<PipeSeen>& run, const std::vector<Box>& ends, bool both)
{
    return !pipe.openings.empty() &&
           std::all_of(pipe.openings.begin(), pipe.openings.end(), [&](int k) { return OpeningMeets(pipe, k, run, ends, both); });
}

// ---- the steam's frame ----

// Sides of a cell on the screen: 0 right, 1 down, 2 left, 3 up; a tile's sides as bits.
inline std::pair<int, int> Step(int side)
{
    static const int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return {kSteps[side][0], kSteps[side][1]};
}

// The sides a tile's picture runs arms to, as bits.
inline int TileSides(const Rgba& picture)
{
    int sides = 0;
    const double cx = picture.width / 2.0, cy = picture.height / 2.0, reach = std::min(picture.width, picture.height) / 2.0;
    for (int side = 0; side < 4; ++side) {
        bool arm = true;
        for (const double f : {0.55, 0.75, 0.9}) {
            const int x = static_cast<int>(std::floor(cx + Step(side).first * reach * f));
            const int y = static_cast<int>(std::floor(cy + Step(side).second * reach * f));
            arm = arm && x >= 0 && y >= 0 && x < picture.width && y < picture.height && Ch(picture.Get(x, y), 24) > 128;
        }
        sides |= arm ? 1 << side : 0;
    }
    return sides;
}

// The frame as its back shows it: which cells are hollows a tile can stand in and which are walls,
// and the two places a steam pipe meets a hollow's side (where the steam comes in and goes out).
struct SteamFrame {
    int columns = 0, rows = 0;
    double left = 0, top = 0; // the first cell's corner in the picture
    int size = 0;
    std::vector<bool> open; // open[row * columns + column]
    struct End {
        int cell, side;
    };
    std::vector<End> ends;
    bool Open(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns && row < rows && open[static_cast<size_t>(row * columns + column)];
    }
};

// What a cell of the back shows: 'o' a dark hollow, '#' brick, ' ' anything else.
inline char CellLook(const Rgba& back, double x0, double y0, int size)
{
    int hollow = 0, brick = 0, n = 0;
    for (int y = 3; y < size - 3; y += 2)
        for (int x = 3; x < size - 3; x += 2) {
            const int px = static_cast<int>(x0) + x, py = static_cast<int>(y0) + y;
            if (px < 0 || py < 0 || px >= back.width || py >= back.height)
                return ' ';
            const uint32_t c = back.Get(px, py);
            const auto [hue, value] = HueValue(c);
            const int mx = std::max({Ch(c, 16), Ch(c, 8), Ch(c, 0)}), mn = std::min({Ch(c, 16), Ch(c, 8), Ch(c, 0)});
            hollow += value < 0.12;
            brick += hue > 8 && hue < 40 && mx - mn > 0.4 * mx && value > 0.3;
            ++n;
        }
    return hollow * 2 > n ? 'o' : brick * 10 > n * 3 ? '#' : ' ';
}

// Whether a steam pipe runs out from a side's middle: grey metal, bright, on the line out.
inline bool PipeOutOf(const Rgba& back, double cx, double cy, int side, int size)
{
    int metal = 0, n = 0;
    for (int d = size / 2 + 3; d < size / 2 + 16; ++d) {
        const int x = static_cast<int>(cx + Step(side).first * d), y = static_cast<int>(cy + Step(side).second * d);
        if (x < 0 || y < 0 || x >= back.width || y >= back.height)
            return false;
        const uint32_t c = back.Get(x, y);
        const int mx = std::max({Ch(c, 16), Ch(c, 8), Ch(c, 0)}), mn = std::min({Ch(c, 16), Ch(c, 8), Ch(c, 0)});
        metal += mx > 110 && mx - mn < 0.25 * mx;
        ++n;
    }
    return metal * 10 >= n * 8;
}

// The frame read off its back from one cell known to lie in it (its corner at x0, y0 in the picture),
// cells `size` apart: the hollows and walls joined to it, and the pipes' ends. Empty (no columns)
// when the cell is no part of a frame.
inline SteamFrame ReadSteamFrame(const Rgba& back, double x0, double y0, int size)
{
    SteamFrame frame;
    std::map<std::pair<int, int>, char> seen;
    std::vector<std::pair<int, int>> todo = {{0, 0}};
    while (!todo.empty() && seen.size() < 400) {
        const auto cell = todo.back();
        todo.pop_back();
        if (seen.count(cell))
            continue;
        const char look = CellLook(back, x0 + cell.first * size, y0 + cell.second * size, size);
        seen[cell] = look;
        if (look != ' ')
            for (int side = 0; side < 4; ++side)
                todo.push_back({cell.first + Step(side).first, cell.second + Step(side).second});
    }
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const auto& [cell, look] : seen)
        if (look != ' ') {
            minX = std::min(minX, cell.first), maxX = std::max(maxX, cell.first);
            minY = std::min(minY, cell.second), maxY = std::max(maxY, cell.second);
        }
    if (minX > maxX)
        return frame;
    frame.columns = maxX - minX + 1;
    frame.rows = maxY - minY + 1;
    frame.left = x0 + minX * size;
    frame.top = y0 + minY * size;
    frame.size = size;
    frame.open.assign(static_cast<size_t>(frame.columns * frame.rows), false);
    for (const auto& [cell, look] : seen)
        if (look == 'o')
            frame.open[static_cast<size_t>((cell.second - minY) * frame.columns + cell.first - minX)] = true;
    for (int row = 0; row < frame.rows; ++row)
        for (int column = 0; column < frame.columns; ++column) {
            if (!frame.Open(column, row))
                continue;
            for (int side = 0; side < 4; ++side)
                if (!frame.Open(column + Step(side).first, row + Step(side).second) &&
                    PipeOutOf(back, frame.left + size * (column + 0.5), frame.top + size * (row + 0.5), side, size))
                    frame.ends.push_back({row * frame.columns + column, side});
        }
    return frame;
}

// Tiles in a frame: the sides each open cell's tile runs arms to (0 for an empty cell), by cell.
using SteamTiles = std::vector<int>;

// Whether the tiles lead the steam from the one end to the other, each tile's arm meeting the next's.
inline bool SteamRuns(const SteamFrame& frame, const SteamTiles& tiles)
{
    if (frame.ends.size() != 2)
        return false;
    int cell = frame.ends[0].cell, in = frame.ends[0].side;
    for (size_t step = 0; step <= tiles.size(); ++step) {
        const int sides = tiles[static_cast<size_t>(cell)];
        if (!(sides & 1 << in))
            return false;
        const int rest = sides & ~(1 << in);
        int out = -1;
        for (int side = 0; side < 4; ++side)
            out = rest == 1 << side ? side : out;
        if (out < 0)
            return false;
        if (cell == frame.ends[1].cell && out == frame.ends[1].side)
            return true;
        const int column = cell % frame.columns + Step(out).first, row = cell / frame.columns + Step(out).second;
        if (!frame.Open(column, row))
            return false;
        cell = row * frame.columns + column;
        in = (out + 2) % 4;
    }
    return false;
}

// The fewest one-cell slides (from cell, to cell) that lay the steam's path; nothing when none is
// found within `maxStates` arrangements. Tiles that look alike are one to the search.
inline std::optional<std::vector<std::pair<int, int>>> SlidesToSteamPath(const SteamFrame& frame, const SteamTiles& start,
                                                                         size_t maxStates = 4000000)
{
    std::vector<int> cells;
    for (int i = 0; i < frame.columns * frame.rows; ++i)
        if (frame.open[static_cast<size_t>(i)])
            cells.push_back(i);
    if (cells.size() > 16)
        return std::nullopt;
    const auto encode = [&](const SteamTiles& tiles) {
        uint64_t state = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            state |= static_cast<uint64_t>(tiles[static_cast<size_t>(cells[i])] & 0xf) << (4 * i);
        return state;
    };
    const auto decode = [&](uint64_t state) {
        SteamTiles tiles(static_cast<size_t>(frame.columns * frame.rows), 0);
        for (size_t i = 0; i < cells.size(); ++i)
            tiles[static_cast<size_t>(cells[i])] = static_cast<int>((state >> (4 * i)) & 0xf);
        return tiles;
    };
    std::vector<std::pair<size_t, size_t>> neighbours;
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = 0; b < cells.size(); ++b) {
            const int ca = cells[a], cb = cells[b];
            if (std::abs(ca % frame.columns - cb % frame.columns) + std::abs(ca / frame.columns - cb / frame.columns) == 1)
                neighbours.emplace_back(a, b);
        }
    const uint64_t first = encode(start);
    std::unordered_map<uint64_t, std::pair<uint64_t, int>> cameFrom{{first, {first, -1}}};
    std::deque<uint64_t> queue{first};
    while (!queue.empty() && cameFrom.size() < maxStates) {
        const uint64_t state = queue.front();
        queue.pop_front();
        if (SteamRuns(frame, decode(state))) {
            std::vector<std::pair<int, int>> slides;
            for (auto at = cameFrom.find(state); at->second.second >= 0; at = cameFrom.find(at->second.first))
                slides.insert(slides.begin(), {cells[static_cast<size_t>(at->second.second / 64)],
                                               cells[static_cast<size_t>(at->second.second % 64)]});
            return slides;
        }
        for (const auto& [from, to] : neighbours) {
            const uint64_t tile = (state >> (4 * from)) & 0xf;
            if (tile == 0 || ((state >> (4 * to)) & 0xf) != 0)
                continue;
            const uint64_t next = (state & ~(uint64_t{0xf} << (4 * from))) | (tile << (4 * to));
            if (cameFrom.emplace(next, std::make_pair(state, static_cast<int>(from * 64 + to))).second)
                queue.push_back(next);
        }
    }
    return std::nullopt;
}

// ---- the instruction's board ----

// The chalk the board marks each piece's place with: near white.
inline bool Chalk(uint32_t c) { return Ch(c, 24) > 200 && Ch(c, 16) > 215 && Ch(c, 8) > 215 && Ch(c, 0) > 205; }

// The box round a picture's opaque pixels (x0, y0, x1, y1 inclusive); x0 > x1 when it has none.
inline std::array<int, 4> OpaqueBox(const Rgba& picture)
{
    std::array<int, 4> box{picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (Ch(picture.Get(x, y), 24) >= 128)
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
}

// The corners of the chalk lines on a board: (x, y, which) with which 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right, each where a line of chalk turns.
inline std::vector<std::array<int, 3>> ChalkCorners(const Rgba& board, int arm = 20)
{
    std::vector<std::array<int, 3>> corners;
    const auto chalk = [&](int x, int y) { return x >= 0 && y >= 0 && x < board.width && y < board.height && Chalk(board.Get(x, y)); };
    const auto run = [&](int x, int y, int dx, int dy) {
        for (int i = 0; i <= arm; ++i)
            if (!chalk(x + dx * i, y + dy * i))
                return false;
        return true;
    };
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x) {
            if (!chalk(x, y))
                continue;
            for (int which = 0; which < 4; ++which) {
                const int dx = which % 2 ? -1 : 1, dy = which / 2 ? -1 : 1;
                if (run(x, y, dx, 0) && run(x, y, 0, dy) && !chalk(x - dx, y) && !chalk(x, y - dy))
                    corners.push_back({x, y, which});
            }
        }
    return corners;
}

// How alike a piece's paper is to the board's print under it with the piece's corner at (left, top)
// on the board's picture: the correlation of their lightness (1 for the very print, whatever its
// fading); 0 when less than a fifth of the paper lies on the board. Where the chalk runs over the
// print, the print is not seen.
inline double PrintMatch(const Rgba& board, const Rgba& piece, int left, int top)
{
    double sp = 0, sb = 0, spp = 0, sbb = 0, spb = 0;
    int n = 0, paper = 0;
    const auto luma = [](uint32_t c) { return 0.299 * Ch(c, 16) + 0.587 * Ch(c, 8) + 0.114 * Ch(c, 0); };
    for (int y = 0; y < piece.height; y += 2)
        for (int x = 0; x < piece.width; x += 2) {
            const uint32_t c = piece.Get(x, y);
            if (Ch(c, 24) < 250)
                continue;
            ++paper;
            const int bx = left + x, by = top + y;
            if (bx < 0 || by < 0 || bx >= board.width || by >= board.height || Chalk(board.Get(bx, by)))
                continue;
            const double p = luma(c), b = luma(board.Get(bx, by));
            sp += p, sb += b, spp += p * p, sbb += b * b, spb += p * b, ++n;
        }
    if (n == 0 || n * 5 < paper)
        return 0;
    const double cov = spb / n - sp / n * sb / n, vp = spp / n - sp / n * sp / n, vb = sbb / n - sb / n * sb / n;
    return vp > 1e-6 && vb > 1e-6 ? cov / std::sqrt(vp * vb) : 0;
}

// Whether the chalk runs round a piece's paper laid with its picture's corner at (left, top): along
// every edge of the paper's box that lies on the board.
inline bool ChalkRoundPaper(const Rgba& board, const std::array<int, 4>& paper, int left, int top)
{
    int onBoard = 0, chalk = 0;
    const auto at = [&](int x, int y) {
        const int bx = left + x, by = top + y;
        if (bx < 0 || by < 0 || bx >= board.width || by >= board.height)
            return;
        ++onBoard;
        chalk += Chalk(board.Get(bx, by)) ? 1 : 0;
    };
    for (int x = paper[0]; x <= paper[2]; ++x)
        at(x, paper[1]), at(x, paper[3]);
    for (int y = paper[1]; y <= paper[3]; ++y)
        at(paper[0], y), at(paper[2], y);
    return onBoard > 0 && chalk * 10 >= onBoard * 9;
}

// Where a piece goes on a board whose chalk lines mark the pieces' places round their faded print:
// the corner of the piece's picture on the board's picture, laid with its paper's box on a chalk
// line's corner, the chalk running round it, where its print matches best. Nothing when no place
// matches well.
inline std::optional<std::pair<int, int>> PiecePlaceOnBoard(const Rgba& board, const Rgba& piece)
{
    const std::array<int, 4> paper = OpaqueBox(piece);
    if (paper[0] > paper[2])
        return std::nullopt;
    std::optional<std::pair<int, int>> best;
    double bestMatch = 0.8;
    for (const auto& [x, y, which] : ChalkCorners(board)) {
        const int left = x - (which % 2 ? paper[2] : paper[0]), top = y - (which / 2 ? paper[3] : paper[1]);
        if (!ChalkRoundPaper(board, paper, left, top))
            continue;
        const double match = PrintMatch(board, piece, left, top);
        if (match > bestMatch)
            bestMatch = match, best = std::make_pair(left, top);
    }
    return best;
}

// ---- the cliff's crane ----

// The middle of the yellow block a crane's picture hangs on its rope; nothing when it shows none.
inline std::optional<std::pair<double, double>> CraneBlock(const Rgba& crane)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < crane.height; ++y)
        for (int x = 0; x < crane.width; ++x) {
            const uint32_t c = crane.Get(x, y);
            if (Ch(c, 24) > 200 && Ch(c, 16) > 220 && Ch(c, 8) > 160 && Ch(c, 8) < 220 && Ch(c, 0) < 80)
                sx += x, sy += y, ++n;
        }
    if (n < 40)
        return std::nullopt;
    return std::make_pair(sx / n, sy / n);
}

// ---- the safe ----

// The digit a wheel shows at a frame of its strip (frames of `frameWidth` side by side); -1 when none
// is read.
inline int WheelDigit(const Rgba& strip, int frameWidth, int frame)
{
    if (frameWidth <= 0 || (frame + 1) * frameWidth > strip.width)
        return -1;
    Rgba shown(frameWidth, strip.height, 0);
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < frameWidth; ++x)
            shown.At(x, y) = strip.Get(frame * frameWidth + x, y);
    const std::vector<int> digits = cluereader::Digits(cluereader::ReadClue(shown));
    return digits.size() == 1 ? digits[0] : -1;
}

// ---- the generator's button board ----

// Whether a picture is mostly red: more than half its opaque pixels a strong red (a red button, not
// the red strokes of a number on a pale face).
inline bool MostlyRed(const Rgba& picture)
{
    int opaque = 0, red = 0;
    for (uint32_t c : picture.pixels) {
        if ((c >> 24) < 128)
            continue;
        ++opaque;
        if (Ch(c, 16) > 150 && Ch(c, 8) < 100 && Ch(c, 0) < 100)
            ++red;
    }
    return opaque > 0 && red * 2 > opaque;
}

// The number a button's picture shows: the one digit written on it in the clue ink; -1 for a picture
// showing none, more than one, or red all over.
inline int NumberOnButton(const Rgba& picture)
{
    if (picture.width == 0 || MostlyRed(picture))
        return -1;
    const std::string read = cluereader::ReadClue(picture);
    return read.size() == 1 && read[0] >= '0' && read[0] <= '9' ? read[0] - '0' : -1;
}

} // namespace p34reader
