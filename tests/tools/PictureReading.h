#pragma once
// What every reader of a drawn picture does alike: a box on the screen, how far apart two colours are
// channel by channel, and the mean colour of a box or of a few points.
#include "tools/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace pictureread {

using Vyrn::Rgba;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2.0; }
    double cy() const { return y + h / 2.0; }
};

inline int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return d;
}

namespace detail {
struct Sum {
    long rgb[3] = {0, 0, 0};
    long n = 0;
    void Add(uint32_t c)
    {
        rgb[0] += (c >> 16) & 0xFF, rgb[1] += (c >> 8) & 0xFF, rgb[2] += c & 0xFF, ++n;
    }
    uint32_t Mean() const
    {
        if (!n)
            return 0;
        return 0xFF000000u | static_cast<uint32_t>(rgb[0] / n) << 16 | static_cast<uint32_t>(rgb[1] / n) << 8 |
               static_cast<uint32_t>(rgb[2] / n);
    }
};
} // namespace detail

// The mean colour of [x0, x1) x [y0, y1), clipped to the picture; 0 when nothing of it is inside.
inline uint32_t Mean(const Rgba& picture, int x0, int y0, int x1, int y1)
{
    detail::Sum sum;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x)
            sum.Add(picture.Get(x, y));
    return sum.Mean();
}

// The mean colour at the points inside the picture whose alpha is at least minAlpha; 0 when none.
inline uint32_t MeanAt(const Rgba& picture, const std::vector<std::pair<double, double>>& points, uint32_t minAlpha = 0)
{
    detail::Sum sum;
    for (const auto& [x, y] : points) {
        const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height || (picture.Get(px, py) >> 24) < minAlpha)
            continue;
        sum.Add(picture.Get(px, py));
    }
    return sum.Mean();
}

} // namespace pictureread
