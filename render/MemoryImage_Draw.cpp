// Memory image fills, masked spans and lines.
#include <algorithm>
#include <cmath>

#include "render/BlendMath.h"
#include "render/MemoryImage.h"

namespace Vyrn {

using namespace Blend;

namespace {

// Lines come clipped from the drawing context; anything this far out is garbage, not geometry.
constexpr double kLineCoordLimit = 1.0e9;

bool LineCoordsUsable(double x1, double y1, double x2, double y2)
{
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v) || std::fabs(v) > kLineCoordLimit)
            return false;
    return true;
}

int64_t Trunc(double v)
{
    return static_cast<int64_t>(v);
}

// Steps a sloped line with the integer decision value, calling plot(x, y) for every pixel. A minor
// step that leaves the end points' bounding box ends the line at once.
template <typename Plot>
void StepSlopedLine(double x1, double y1, double x2, double y2, int64_t majorLimitX, int64_t majorLimitY,
                    Plot plot)
{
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

    int64_t x = Trunc(x1);
    int64_t y = Trunc(y1);
    plot(x, y);

    const double minorStart = majorY ? x1 : y1;
    const double majorStart = majorY ? y1 : x1;
    const double majorEnd = majorY ? y2 : x2;
    const int64_t majorLimit = majorY ? majorLimitY : majorLimitX;

    const int64_t deltaG1 = Trunc(2.0 * (minorDelta - majorDelta));
    const int64_t deltaG2 = Trunc(2.0 * minorDelta);
    int64_t g = Trunc(static_cast<double>(Trunc(2.0 * minorDelta - majorDelta)) +
                      (minorStart - static_cast<double>(Trunc(minorStart))) * static_cast<double>(deltaG2));

    int64_t& minor = majorY ? x : y;
    int64_t& major = majorY ? y : x;
    for (major = Trunc(majorStart + 1.0); static_cast<double>(major) <= majorEnd; ++major) {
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
        // Past the image's far side nothing more can land in it.
        if (major >= majorLimit)
            break;
    }
}

} // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& color, DrawMode)
{
    const Rect r = Rect::Intersection(rect, Rect(0, 0, mWidth, mHeight));
    if (r.mWidth > 0 && r.mHeight > 0 && color.mAlpha > 0) {
        uint32_t* bits = GetBits();
        const uint32_t packed = color.ToInt();
        const uint32_t sA = packed >> 24;
        const uint32_t sR = Red(packed), sG = Green(packed), sB = Blue(packed);
        for (int32_t y = r.mY; y < r.mY + r.mHeight; ++y) {
            uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(mWidth) + r.mX;
            if (sA == 255) {
                std::fill(row, row + r.mWidth, packed);
            } else {
                for (int32_t i = 0; i < r.mWidth; ++i)
                    row[i] = SourceOver(row[i], sR, sG, sB, sA);
            }
        }
    }
    BitsChanged();
}

void MemoryImage::FillSpansAlphaMasked(const Span* spans, int32_t count, const Color& color, DrawMode,
                                       const uint8_t* mask, int32_t maskX, int32_t maskY, int32_t maskPitch,
                                       int32_t)
{
    if (!spans || !mask || count <= 0)
        return;
    uint32_t* bits = GetBits();
    const uint32_t packed = color.ToInt();
    const uint32_t cA = packed >> 24;
    const uint32_t sR = Red(packed), sG = Green(packed), sB = Blue(packed);
    for (int32_t i = 0; i < count; ++i) {
        const Span& span = spans[i];
        if (span.mY < 0 || span.mY >= mHeight)
            continue;
        const int64_t x0 = std::max<int64_t>(span.mX, 0);
        const int64_t x1 = std::min<int64_t>(int64_t{span.mX} + span.mWidth, mWidth);
        const uint8_t* m = mask + (int64_t{span.mY} - maskY) * maskPitch + (x0 - maskX);
        uint32_t* row = bits + static_cast<size_t>(span.mY) * static_cast<size_t>(mWidth);
        for (int64_t x = x0; x < x1; ++x, ++m) {
            const uint32_t sA = cA * (*m + 1u) >> 8;
            if (sA > 0)
                row[x] = SourceOver(row[x], sR, sG, sB, sA);
        }
    }
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    if (!LineCoordsUsable(x1, y1, x2, y2))
        return;
    if (y1 == y2) {
        const int64_t left = Trunc(std::min(x1, x2)), right = Trunc(std::max(x1, x2));
        FillRect(Rect(static_cast<int32_t>(left), static_cast<int32_t>(Trunc(y1)),
                      static_cast<int32_t>(right - left + 1), 1),
                 color, drawMode);
        return;
    }
    if (x1 == x2) {
        const int64_t top = Trunc(std::min(y1, y2)), bottom = Trunc(std::max(y1, y2));
        FillRect(Rect(static_cast<int32_t>(Trunc(x1)), static_cast<int32_t>(top), 1,
                      static_cast<int32_t>(bottom - top + 1)),
                 color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL)
        NormalDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveDrawLine(x1, y1, x2, y2, color);
    BitsChanged();
}

void MemoryImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    uint32_t* bits = GetBits();
    const int32_t w = mWidth, h = mHeight;
    const uint32_t packed = color.ToInt();
    const uint32_t a = packed >> 24;
    const uint32_t c[3] = {Red(packed), Green(packed), Blue(packed)};
    auto inside = [w, h](int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < w && y < h; };

    if (a == 255) {
        const uint32_t pixel = Pack(255, (c[0] * 255 + 127) >> 8, (c[1] * 255 + 127) >> 8, (c[2] * 255 + 127) >> 8);
        StepSlopedLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
            if (inside(x, y))
                bits[y * w + x] = pixel;
        });
        return;
    }
    uint32_t q[3];
    for (int i = 0; i < 3; ++i) {
        const uint32_t p = (c[i] * a + 128) >> 8;
        q[i] = (p * 255 + 127) >> 8;
    }
    const uint32_t keep = 256 - a;
    StepSlopedLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
        if (!inside(x, y))
            return;
        uint32_t& d = bits[y * w + x];
        const uint32_t r = std::min(255u, ((Red(d) * keep + 127) >> 8) + q[0]);
        const uint32_t g = std::min(255u, ((Green(d) * keep + 127) >> 8) + q[1]);
        const uint32_t b = std::min(255u, ((Blue(d) * keep + 127) >> 8) + q[2]);
        d = Pack(255, r, g, b);
    });
}

void MemoryImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    uint32_t* bits = GetBits();
    const int32_t w = mWidth, h = mHeight;
    const uint32_t packed = color.ToInt();
    const uint32_t a = packed >> 24;
    const uint32_t tR = Red(packed) * a / 255, tG = Green(packed) * a / 255, tB = Blue(packed) * a / 255;
    StepSlopedLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint32_t& d = bits[y * w + x];
        d = Pack(255, AddClamp(Red(d), tR), AddClamp(Green(d), tG), AddClamp(Blue(d), tB));
    });
}

void MemoryImage::DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color,
                                      DrawMode drawMode)
{
    if (!LineCoordsUsable(x1, y1, x2, y2))
        return;
    if (y1 == y2 || x1 == x2) {
        DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (drawMode == DRAWMODE_NORMAL)
        NormalDrawAntiAliasedLine(x1, y1, x2, y2, color);
    BitsChanged();
}

void MemoryImage::NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color)
{
    uint32_t* bits = GetBits();
    const int64_t w = mWidth, h = mHeight;
    const uint32_t packed = color.ToInt();
    const uint32_t cA = packed >> 24;
    const uint32_t sR = Red(packed), sG = Green(packed), sB = Blue(packed);
    auto draw = [&](int64_t x, int64_t y, int64_t weight) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const uint32_t W = static_cast<uint32_t>(weight);
        const uint32_t sA = cA == 255 ? W : W * (cA + 1) >> 8;
        if (sA > 0)
            bits[y * w + x] = SourceOver(bits[y * w + x], sR, sG, sB, sA);
    };

    int64_t xs = Trunc(x1), ys = Trunc(y1), xe = Trunc(x2), ye = Trunc(y2);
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
    int64_t e = Trunc(65536.0 * std::fabs(x1 - static_cast<double>(xs)) * std::fabs(y1 - static_cast<double>(ys)));
    auto weight = [&e] { return 255 - ((e >> 8) & 255); };

    int64_t x = xs, y = ys;
    draw(x, y, weight());
    if (dx < dy) {
        const int64_t step = Trunc(65536.0 * fdx / fdy);
        for (int64_t i = 0; i < dy - 1; ++i) {
            e += step;
            if (e > 65535) {
                e &= 65535;
                x += xStep;
            }
            ++y;
            if (y >= h)
                break; // the rest of the line, its end included, lies below the image
            draw(x, y, weight());
            if (x + xStep >= 0 && x + xStep < w)
                draw(x + xStep, y, 255 - weight());
        }
    } else if (dx > 0) {
        const int64_t step = Trunc(65536.0 * fdy / fdx);
        for (int64_t i = 0; i < dx - 1; ++i) {
            e += step;
            if (e > 65535) {
                e &= 65535;
                ++y;
            }
            x += xStep;
            if (xStep > 0 ? x >= w : x < 0)
                break; // the rest of the line, its end included, lies outside the image
            draw(x, y, weight());
            if (y + 1 < h)
                draw(x, y + 1, 255 - weight());
        }
    }
    draw(xe, ye, weight());
}

} // namespace Vyrn
