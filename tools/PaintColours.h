#pragma once
// The colour arithmetic every painter of the sample pictures shares: channels of 0xAARRGGBB and a colour
// laid over a pixel with straight alpha; and the two shapes they all draw with, a stroke and a polygon.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vyrn::paint {

inline int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

inline uint32_t Argb(int a, int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Puts a colour over a pixel with the coverage given (straight alpha on both sides).
inline void Blend(uint32_t& dst, uint32_t src, double coverage)
{
    const double sa = Channel(src, 24) / 255.0 * std::clamp(coverage, 0.0, 1.0);
    if (sa <= 0.0)
        return;
    const double da = Channel(dst, 24) / 255.0;
    const double oa = sa + da * (1 - sa);
    auto channel = [&](int shift) {
        return static_cast<int>(std::lround((Channel(src, shift) * sa + Channel(dst, shift) * da * (1 - sa)) / oa));
    };
    dst = Argb(static_cast<int>(std::lround(oa * 255)), channel(16), channel(8), channel(0));
}

// How much of the pixel at (x, y) a shape covers, sixteen samples a pixel: 0 to 1.
template <class Inside>
double Coverage(int x, int y, const Inside& inside)
{
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
    return hits / 16.0;
}

// How far (px, py) lies from the stroke (x0, y0)-(x1, y1).
inline double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    const double len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Whether (x, y) lies inside the polygon, even-odd; its corners are anything that unpacks as {x, y}.
template <class Points>
bool InPolygon(const Points& p, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const auto [xi, yi] = p[i];
        const auto [xj, yj] = p[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// A polygon written out in place, as a list of {x, y}.
inline bool InPolygon(const std::vector<std::pair<double, double>>& p, double x, double y)
{
    return InPolygon<std::vector<std::pair<double, double>>>(p, x, y);
}

} // namespace Vyrn::paint
