#pragma once
// Reads the cut to make in the lianas off a run of pictures of the screen, as a player watches the
// spark that runs along it: the sparks standing still belong to later cuts; the one that moves shows
// the cut, from where it starts again after each run to where it ends.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace cutguide {

using Vyrn::Rgba;
using Point = std::pair<double, double>;

using pictureread::Rect;

inline bool IsSpark(uint32_t c)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((Vyrn::kCutGuide >> shift) & 0xFF));
    return d <= 60;
}

// The middles of the sparks within the rectangle of a picture (patches of at least `least` pixels).
inline std::vector<Point> Sparks(const Rgba& picture, const Rect& within, int least = 40)
{
    const int x0 = std::max(0, within.x), y0 = std::max(0, within.y);
    const int x1 = std::min(picture.width, within.x + within.w), y1 = std::min(picture.height, within.y + within.h);
    std::vector<char> seen(static_cast<size_t>(picture.width) * picture.height, 0);
    std::vector<Point> sparks;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t at = static_cast<size_t>(y) * picture.width + x;
            if (seen[at] || !IsSpark(picture.Get(x, y)))
                continue;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[at] = 1;
            long sx = 0, sy = 0, n = 0;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                sx += px, sy += py, ++n;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < x0 || qy < y0 || qx >= x1 || qy >= y1)
                        continue;
                    const size_t q = static_cast<size_t>(qy) * picture.width + qx;
                    if (!seen[q] && IsSpark(picture.Get(qx, qy))) {
                        seen[q] = 1;
                        stack.emplace_back(qx, qy);
                    }
                }
            }
            if (n >= least)
                sparks.emplace_back(static_cast<double>(sx) / n, static_cast<double>(sy) / n);
        }
    return sparks;
}

// The cut shown by the moving spark, from the sparks of pictures taken one after another over more
// than one run: the places of the spark that moves, from where it starts after its first jump back to
// where it stands before the next; empty when no spark moves.
inline std::vector<Point> Cut(const std::vector<std::vector<Point>>& shots)
{
    const auto near = [](const Point& a, const Point& b) { return std::hypot(a.first - b.first, a.second - b.second) < 2; };
    // A spark at the same place in most pictures stands still.
    std::vector<Point> moving;
    for (const auto& shot : shots)
        for (const Point& p : shot) {
            int same = 0;
            for (const auto& other : shots)
                for (const Point& q : other)
                    same += near(p, q) ? 1 : 0;
            if (same * 2 < static_cast<int>(shots.size())) {
                moving.push_back(p);
                break; // one moving spark a picture
            }
        }
    if (moving.size() < 4)
        return {};
    // The runs begin where the spark jumps furthest.
    std::vector<double> steps;
    double longest = 0;
    for (size_t i = 1; i < moving.size(); ++i) {
        steps.push_back(std::hypot(moving[i].first - moving[i - 1].first, moving[i].second - moving[i - 1].second));
        longest = std::max(longest, steps.back());
    }
    std::vector<size_t> starts;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i] > longest * 0.6)
            starts.push_back(i + 1);
    if (starts.size() < 2)
        return {};
    return std::vector<Point>(moving.begin() + static_cast<long>(starts[0]), moving.begin() + static_cast<long>(starts[1]));
}

} // namespace cutguide
