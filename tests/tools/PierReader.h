#pragma once
// Reads the broken pier off what is drawn, as a player looks at it: the gaps over the water where
// boards are missing, and the holes in pale rings where the nails go.
#include "tools/PictureReading.h"
#include "tools/PuzzleClues12.h"
#include "tools/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace pierreader {

using Vyrn::Rgba;
using Point = std::pair<int, int>;

using pictureread::Rect;

inline bool Near(uint32_t c, uint32_t ink, int tolerance = 40)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF));
    return d <= tolerance;
}

// The middles of the gaps a line down the picture at x crosses within the rectangle: runs of the gap's
// colour at least 10 pixels long between pale rims (the board place's mark lies lightly over them).
inline std::vector<Point> GapsAlong(const Rgba& picture, const Rect& within, int x)
{
    const int top = std::max(0, within.y), bottom = std::min(picture.height, within.y + within.h);
    const auto pale = [&](int y) {
        if (y < top || y >= bottom)
            return false;
        const uint32_t c = picture.Get(x, y);
        return ((c >> 16) & 0xFF) > 150 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) > 150;
    };
    std::vector<Point> gaps;
    int run = 0;
    for (int y = top; y <= bottom; ++y) {
        if (y < bottom && Near(picture.Get(x, y), Vyrn::kPierGap, 100)) {
            ++run;
            continue;
        }
        // The rim's antialiased edge may lie between the run and the rim.
        if (run >= 10 && (pale(y) || pale(y + 1)) && (pale(y - run - 1) || pale(y - run - 2)))
            gaps.emplace_back(x, y - run / 2 - 1);
        run = 0;
    }
    return gaps;
}

// The middles of the pale rings within the rectangle, left to right, then top to bottom.
inline std::vector<Point> Holes(const Rgba& picture, const Rect& within)
{
    const int x0 = std::max(0, within.x), y0 = std::max(0, within.y);
    const int x1 = std::min(picture.width, within.x + within.w), y1 = std::min(picture.height, within.y + within.h);
    std::vector<char> seen(static_cast<size_t>(picture.width) * picture.height, 0);
    std::vector<Point> holes;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (seen[static_cast<size_t>(y) * picture.width + x] || !Near(picture.Get(x, y), Vyrn::kNailHoleRim))
                continue;
            std::vector<Point> stack{{x, y}};
            seen[static_cast<size_t>(y) * picture.width + x] = 1;
            long sx = 0, sy = 0, n = 0;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                sx += px, sy += py, ++n;
                for (const auto& [dx, dy] : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx < x0 || qy < y0 || qx >= x1 || qy >= y1 || seen[static_cast<size_t>(qy) * picture.width + qx] ||
                        !Near(picture.Get(qx, qy), Vyrn::kNailHoleRim))
                        continue;
                    seen[static_cast<size_t>(qy) * picture.width + qx] = 1;
                    stack.emplace_back(qx, qy);
                }
            }
            if (n >= 60)
                holes.emplace_back(static_cast<int>(sx / n), static_cast<int>(sy / n));
        }
    std::sort(holes.begin(), holes.end());
    return holes;
}

} // namespace pierreader
