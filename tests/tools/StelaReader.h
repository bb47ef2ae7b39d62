#pragma once
// Reads the stela's paths off a picture of its scene as a player does: which columns a drawn path
// joins (foot to foot, around the columns), and what lies in its middle, an orange button or a red
// skull. From that, the way a player works out: five bananas, five steps down, so five paths with a
// button, never a column twice.
#include "tools/LayoutReader.h"
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePicturesReader.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace stelareader {

using Vyrn::Rgba;

constexpr const char* kLayout = "screen\\Screen_1_10\\layout.xml";

using layoutreader::Placed;
using layoutreader::WidgetsOf;

// The columns by their number ("l-0" ... "l-11"), where the layout puts them.
inline std::vector<Placed> Columns(const std::map<std::string, Placed>& widgets)
{
    std::vector<Placed> columns;
    for (int i = 0;; ++i) {
        const auto it = widgets.find("l-" + std::to_string(i));
        if (it == widgets.end())
            return columns;
        columns.push_back(it->second);
    }
}

enum class Mark { None, Button, Skull };

// The paths seen, by the pair of columns they join (lower number first).
using Paths = std::map<std::pair<int, int>, Mark>;

using pictureread::Distance;
inline bool Orange(uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 200 && g > 100 && g < 180 && b < 90;
}
inline bool Red(uint32_t c)
{
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 150 && g < 80 && b < 80;
}

// What the picture shows between each two columns (a picture of the whole screen, 0xRRGGBB pixels).
inline Paths ReadPaths(const Rgba& screen, const std::vector<Placed>& columns)
{
    auto foot = [](const Placed& c) {
        return std::pair<double, double>{c.x + c.w * Vyrn::kStelaFootX, c.y + c.h * Vyrn::kStelaFootY};
    };
    auto inColumn = [](const Placed& c, double x, double y) {
        return x >= c.x + c.w * Vyrn::kStelaShaftLeft - 2 && x < c.x + c.w * Vyrn::kStelaShaftRight + 2 &&
               y >= c.y + c.h * Vyrn::kStelaShaftTop - 2 && y < c.y + c.h * Vyrn::kStelaShaftBottom + 2;
    };
    auto at = [&](double x, double y) {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        return px >= 0 && py >= 0 && px < screen.width && py < screen.height ? screen.Get(px, py) : 0u;
    };
    Paths paths;
    for (size_t i = 0; i < columns.size(); ++i)
        for (size_t j = i + 1; j < columns.size(); ++j) {
            const auto [x0, y0] = foot(columns[i]);
            const auto [x1, y1] = foot(columns[j]);
            const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, length = std::hypot(x1 - x0, y1 - y0);
            int sampled = 0, onPath = 0;
            bool blocked = false;
            for (double t = 0; t <= length; t += 2) {
                const double x = x0 + (x1 - x0) * t / length, y = y0 + (y1 - y0) * t / length;
                bool skip = inColumn(columns[i], x, y) || inColumn(columns[j], x, y) || std::hypot(x - mx, y - my) < 16;
                for (size_t k = 0; k < columns.size(); ++k)
                    if (k != i && k != j && inColumn(columns[k], x, y))
                        blocked = true;
                if (skip)
                    continue;
                ++sampled;
                onPath += Distance(at(x, y), Vyrn::kStelaPath) < 50 ? 1 : 0;
            }
            // A path another column stands on leads to that column, not past it.
            if (blocked || sampled < 5 || onPath * 4 < sampled * 3)
                continue;
            int orange = 0, red = 0;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx) {
                    orange += Orange(at(mx + dx, my + dy)) ? 1 : 0;
                    red += Red(at(mx + dx, my + dy)) ? 1 : 0;
                }
            paths[{static_cast<int>(i), static_cast<int>(j)}] = orange > 20 && orange > red ? Mark::Button
                                                                 : red > 20                ? Mark::Skull
                                                                                           : Mark::None;
        }
    return paths;
}

// Every way of `moves` steps from the start over paths with a button, no column twice.
inline std::vector<std::vector<int>> Ways(const Paths& paths, int start, int moves = 5)
{
    std::vector<std::vector<int>> ways;
    std::vector<int> way;
    std::vector<int> visited{start};
    auto walk = [&](auto&& self, int from) -> void {
        if (static_cast<int>(way.size()) == moves) {
            ways.push_back(way);
            return;
        }
        for (const auto& [pair, mark] : paths) {
            if (mark != Mark::Button || (pair.first != from && pair.second != from))
                continue;
            const int to = pair.first == from ? pair.second : pair.first;
            if (std::find(visited.begin(), visited.end(), to) != visited.end())
                continue;
            way.push_back(to), visited.push_back(to);
            self(self, to);
            way.pop_back(), visited.pop_back();
        }
    };
    walk(walk, start);
    return ways;
}

// The scene's back with the skulls where the layout puts them, as the data folder holds them.
inline Rgba SceneInData(const std::map<std::string, Placed>& widgets)
{
    Rgba screen = cluereader::LoadPicture(Vyrn::ImageFileName(widgets.count("back") ? widgets.at("back").picture : ""));
    for (int n = 1; n <= 5; ++n) {
        const auto it = widgets.find("f" + std::to_string(n) + "button");
        if (it == widgets.end())
            continue;
        const Rgba skull = cluereader::LoadPicture(Vyrn::ImageFileName(it->second.picture));
        for (int y = 0; y < skull.height; ++y)
            for (int x = 0; x < skull.width; ++x) {
                const int sx = it->second.x + x, sy = it->second.y + y;
                if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height && (skull.Get(x, y) >> 24) >= 128)
                    screen.At(sx, sy) = skull.Get(x, y);
            }
    }
    return screen;
}

// The way to the disc as the data folder's pictures show it; empty when they show none or more than one.
inline std::vector<int> WaySeenInData(int start = 0)
{
    const auto widgets = WidgetsOf(kLayout);
    const auto ways = Ways(ReadPaths(SceneInData(widgets), Columns(widgets)), start);
    return ways.size() == 1 ? ways.front() : std::vector<int>{};
}

} // namespace stelareader
