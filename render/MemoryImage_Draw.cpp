// Memory image fills, masked spans and lines.
#include <algorithm>
#include <cmath>

#include "render/BlendMath.h"
#include "render/LineWalk.h"
#include "render/MemoryImage.h"

namespace Vyrn {

using namespace Blend;

namespace {

// The cast drops the fraction toward zero, so 7.9 gives 7 and -0.5 gives 0, not -1. It is defined
// only for values that fit in 64 bits, which is why DrawLine checks its coordinates before calling
// this.
int64_t Trunc(double v)
{
    return static_cast<int64_t>(v);
}

} // namespace

void MemoryImage::FillRect(const Rect& rect, const Color& color, DrawMode)
{
    // The loops below have no bounds tests of their own, so this intersection is what keeps them
    // inside the pixel buffer. In an image 100 wide, a rectangle at x -5 with width 20 shrinks to
    // x 0, width 15.
    const Rect r = Rect::Intersection(rect, Rect(0, 0, m_width, m_height));
    if (r.m_width > 0 && r.m_height > 0 && color.m_alpha > 0) {
        uint32_t* bits = GetBits();
        const uint32_t packed = color.ToInt();
        const uint32_t sA = packed >> 24;
        const uint32_t sR = Red(packed), sG = Green(packed), sB = Blue(packed);
        for (int32_t y = r.m_y; y < r.m_y + r.m_height; ++y) {
            // The row offset is multiplied as size_t, since y times width could overflow 32 bits
            // in a very large image.
            uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(m_width) + r.m_x;
            // A fully opaque colour replaces whatever is underneath, so the row is filled without
            // reading the old pixels. Other alphas have to blend pixel by pixel.
            if (sA == 255) {
                std::fill(row, row + r.m_width, packed);
            } else {
                for (int32_t i = 0; i < r.m_width; ++i)
                    row[i] = SourceOver(row[i], sR, sG, sB, sA);
            }
        }
    }
    BitsChanged();
}

// Paints horizontal spans in one colour, with each pixel's alpha scaled by a mask byte. The mask's
// first byte belongs to image position (maskX, maskY), and rows are maskPitch bytes apart. Spans
// are clipped to the image but not to the mask, so the caller must supply a mask that covers their
// visible part.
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
        if (span.m_y < 0 || span.m_y >= m_height)
            continue;
        const int64_t x0 = std::max<int64_t>(span.m_x, 0);
        // The right edge is summed in 64 bits so that a huge width cannot wrap. A span at x -3
        // with width 10 yields x0 = 0 and x1 = 7; one wholly outside the image yields x1 <= x0 and
        // the loop does not run.
        const int64_t x1 = std::min<int64_t>(int64_t{span.m_x} + span.m_width, m_width);
        // Indexed from the clipped x0, not from the span's own start, so mask bytes for cut-off
        // pixels are skipped too. With maskX -3 and x0 0, reading starts at column 3.
        const uint8_t* m = mask + (int64_t{span.m_y} - maskY) * maskPitch + (x0 - maskX);
        uint32_t* row = bits + static_cast<size_t>(span.m_y) * static_cast<size_t>(m_width);
        for (int64_t x = x0; x < x1; ++x, ++m) {
            // Adding 1 lets a mask byte of 255 keep the colour's alpha exactly, while 0 still
            // gives 0. With alpha 200 and mask 127 the result is 200 * 128 >> 8 = 100.
            const uint32_t sA = cA * (*m + 1u) >> 8;
            if (sA > 0)
                row[x] = SourceOver(row[x], sR, sG, sB, sA);
        }
    }
    BitsChanged();
}

void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    // Must come before the conversions to integers below. Rejected coordinates leave the image
    // untouched and unreported.
    if (!LineCoordsUsable(x1, y1, x2, y2))
        return;
    if (y1 == y2) {
        // Both end pixels are included, hence the + 1: x from 7.9 to 2.3 gives left 2, right 7 and
        // a width of 6. The min and max make the direction of the line irrelevant.
        const int64_t left = Trunc(std::min(x1, x2)), right = Trunc(std::max(x1, x2));
        FillRect(Rect(static_cast<int32_t>(left), static_cast<int32_t>(Trunc(y1)),
                      static_cast<int32_t>(right - left + 1), 1),
                 color, drawMode);
        // FillRect has already called BitsChanged, so this path can leave early.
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
    const int32_t w = m_width, h = m_height;
    const uint32_t packed = color.ToInt();
    const uint32_t a = packed >> 24;
    const uint32_t c[3] = {Red(packed), Green(packed), Blue(packed)};
    auto inside = [w, h](int64_t x, int64_t y) { return x >= 0 && y >= 0 && x < w && y < h; };

    if (a == 255) {
        // Applies the same 255/256 scaling as the translucent path below, so a channel of 255 is
        // stored as 254 and 128 as 127. Horizontal and vertical lines go through FillRect, which
        // stores an opaque colour unscaled.
        const uint32_t pixel = Pack(255, (c[0] * 255 + 127) >> 8, (c[1] * 255 + 127) >> 8, (c[2] * 255 + 127) >> 8);
        WalkLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
            if (inside(x, y))
                bits[y * w + x] = pixel;
        });
        return;
    }
    uint32_t q[3];
    for (int i = 0; i < 3; ++i) {
        // The colour's share is worked out once, before the walk, because it is the same for each
        // pixel. Channel 200 at alpha 128 gives p = 100 and q = 100.
        const uint32_t p = (c[i] * a + 128) >> 8;
        q[i] = (p * 255 + 127) >> 8;
    }
    // Weight of the old pixel, out of 256. Continuing with alpha 128, an old channel of 100 keeps
    // (100 * 128 + 127) >> 8 = 50, and adding q makes 150.
    const uint32_t keep = 256 - a;
    WalkLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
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
    const int32_t w = m_width, h = m_height;
    const uint32_t packed = color.ToInt();
    const uint32_t a = packed >> 24;
    // Alpha scales only what is added; the old pixel is not dimmed. Channel 200 at alpha 128 adds
    // 200 * 128 / 255 = 100, and alpha 255 adds the full channel.
    const uint32_t tR = Red(packed) * a / 255, tG = Green(packed) * a / 255, tB = Blue(packed) * a / 255;
    WalkLine(x1, y1, x2, y2, w, h, [&](int64_t x, int64_t y) {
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
    // Straight horizontal and vertical lines are drawn as whole-pixel fills, without partial
    // coverage at their edges. DrawLine also reports the change.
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
    const int64_t w = m_width, h = m_height;
    const uint32_t packed = color.ToInt();
    const uint32_t cA = packed >> 24;
    const uint32_t sR = Red(packed), sG = Green(packed), sB = Blue(packed);
    // Called by the walker with a pixel and its coverage weight. The bounds test has to precede
    // the indexing, as nothing else here limits x and y.
    auto draw = [&](int64_t x, int64_t y, int64_t weight) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const uint32_t W = static_cast<uint32_t>(weight);
        // Combines coverage with the colour's alpha: weight 128 at alpha 127 gives 128 * 128 >> 8
        // = 64. At alpha 255 the formula would return the weight itself, so that case skips the
        // arithmetic.
        const uint32_t sA = cA == 255 ? W : W * (cA + 1) >> 8;
        if (sA > 0)
            bits[y * w + x] = SourceOver(bits[y * w + x], sR, sG, sB, sA);
    };

    WalkAntiAliasedLine(x1, y1, x2, y2, w, h, draw);
}

} // namespace Vyrn
