#pragma once
// The line walks the memory image (on its 32-bit bits) and the DirectDraw image (straight onto its
// surface) share: the plain line's Bresenham walk, set up in doubles, and the anti-aliased line's
// 16.16 fixed-point walk, both stepped in 64-bit integers. Each image brings its own pixel arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Vyrn {

// Lines come clipped from the drawing context; anything this far out is garbage, not geometry.
inline constexpr double kLineCoordLimit = 1.0e9;

inline bool LineCoordsUsable(double x1, double y1, double x2, double y2)
{
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v) || std::fabs(v) > kLineCoordLimit)
            return false;
    return true;
}

// Steps a sloped line with the integer decision value, calling plot(x, y) for every pixel, from the
// start pixel on. The major axis is y when |dx| <= |dy|, and the walk runs towards the growing major
// coordinate. A minor step that leaves the end points' bounding box ends the line at once, and so does
// reaching the image's far side (width for x, height for y): nothing more can land in it. Coordinates
// that are not usable draw nothing.
//
// The major walk starts one past the truncated start, so that the start pixel's column or row is never
// walked twice (the truncated start + 1.0 would land on it again for a start between -1 and 0).
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, int64_t width, int64_t height, Plot plot)
{
    if (!LineCoordsUsable(x1, y1, x2, y2))
        return;
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    double dx = x2 - x1;
    double dy = y2 - y1;
    const bool majorY = std::fabs(dx) <= std::fabs(dy);

    double majorDelta = majorY ? dy : dx;
    if (majorDelta < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    double minorDelta = majorY ? dx : dy;
    const int64_t minorStep = minorDelta < 0 ? -1 : 1;
    minorDelta = std::fabs(minorDelta);
    majorDelta = majorY ? dy : dx;

    auto trunc = [](double v) { return static_cast<int64_t>(v); };
    int64_t x = trunc(x1);
    int64_t y = trunc(y1);
    plot(x, y);

    const double minorStart = majorY ? x1 : y1;
    const double majorEnd = majorY ? y2 : x2;
    const int64_t majorLimit = majorY ? height : width;

    const int64_t deltaG1 = trunc(2.0 * (minorDelta - majorDelta));
    const int64_t deltaG2 = trunc(2.0 * minorDelta);
    int64_t g = trunc(static_cast<double>(trunc(2.0 * minorDelta - majorDelta)) +
                      (minorStart - static_cast<double>(trunc(minorStart))) * static_cast<double>(deltaG2));

    int64_t& minor = majorY ? x : y;
    int64_t& major = majorY ? y : x;
    for (++major; static_cast<double>(major) <= majorEnd; ++major) {
        if (g > 0) {
            minor += minorStep;
            g += deltaG1;
            const double px = static_cast<double>(x), py = static_cast<double>(y);
            if (px < minX || px > maxX || py < minY || py > maxY)
                break;
        } else {
            g += deltaG2;
        }
        plot(x, y);
        if (major >= majorLimit)
            break;
    }
}

// Walks an anti-aliased line as weighted pixel pairs, calling draw(x, y, weight) with a weight of 0 to
// 255 for the main pixel and 255 - weight for its partner (the next column of a steep line, the next
// row of a flat one). The walk goes down from the end point with the smaller truncated y; both end
// pixels are drawn with the main weight. Steps that leave the image's far side end the walk early (the
// end pixel is still offered); coordinates that are not usable draw nothing.
template <typename Draw>
void WalkAntiAliasedLine(double x1, double y1, double x2, double y2, int64_t width, int64_t height, Draw draw)
{
    if (!LineCoordsUsable(x1, y1, x2, y2))
        return;
    auto trunc = [](double v) { return static_cast<int64_t>(v); };
    int64_t xs = trunc(x1), ys = trunc(y1), xe = trunc(x2), ye = trunc(y2);
    if (ye < ys) {
        std::swap(xs, xe);
        std::swap(ys, ye);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int64_t dx = xe - xs;
    const int64_t dy = ye - ys;
    double fdx = x2 - x1;
    const double fdy = y2 - y1;
    int64_t xStep = 1;
    // Ends in one column lean by their real difference, so that a line and its mirror draw alike.
    if (dx < 0 || (dx == 0 && fdx < 0)) {
        dx = -dx;
        fdx = -fdx;
        xStep = -1;
    }
    int64_t e = trunc(65536.0 * std::fabs(x1 - static_cast<double>(xs)) * std::fabs(y1 - static_cast<double>(ys)));
    auto weight = [&e] { return 255 - ((e >> 8) & 255); };

    int64_t x = xs, y = ys;
    draw(x, y, weight());
    if (dx < dy) {
        const int64_t step = trunc(65536.0 * fdx / fdy);
        for (int64_t i = 0; i < dy - 1; ++i) {
            e += step;
            if (e > 65535) {
                e &= 65535;
                x += xStep;
            }
            ++y;
            if (y >= height)
                break; // the rest of the line, its end included, lies below the image
            draw(x, y, weight());
            if (x + xStep >= 0 && x + xStep < width)
                draw(x + xStep, y, 255 - weight());
        }
    } else if (dx > 0) {
        // Both ends in one pixel leave nothing to walk (and no step to divide out).
        const int64_t step = trunc(65536.0 * fdy / fdx);
        for (int64_t i = 0; i < dx - 1; ++i) {
            e += step;
            if (e > 65535) {
                e &= 65535;
                ++y;
            }
            x += xStep;
            if (xStep > 0 ? x >= width : x < 0)
                break; // the rest of the line, its end included, lies outside the image
            draw(x, y, weight());
            if (y + 1 < height)
                draw(x, y + 1, 255 - weight());
        }
    }
    draw(xe, ye, weight());
}

} // namespace Vyrn
