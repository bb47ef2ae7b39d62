// Rotated and sub-pixel placed blits: one bilinear inverse-mapping blitter in 16.16 fixed point.
#include <algorithm>
#include <cmath>

#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"

namespace Vyrn {

using namespace Blend;

// Turns the corners of a source-sized rectangle about (centerX, centerY), shifts them by (x, y)
// and cuts their enclosing box to clip; false means nothing is left to draw. With y growing
// downwards a positive angle turns counter-clockwise: at 90 degrees about (0, 0), a 4 x 2
// rectangle covers x from 0 to 2 and y from -4 to 0.
bool GetRotatedBltBounds(float x, float y, double angle, const Rect& srcRect, const Rect& clip, float centerX,
                         float centerY, DoubleRect& bounds)
{
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    const float w = static_cast<float>(srcRect.m_width), h = static_cast<float>(srcRect.m_height);
    const float px[4] = {0.0f, w, w, 0.0f};
    const float py[4] = {0.0f, 0.0f, h, h};
    float minX = 10000000.0f, minY = 10000000.0f, maxX = -10000000.0f, maxY = -10000000.0f;
    for (int i = 0; i < 4; ++i) {
        const float X = (px[i] - centerX) * c + (py[i] - centerY) * s + centerX + x;
        const float Y = (py[i] - centerY) * c - (px[i] - centerX) * s + centerY + y;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    const DoubleRect box(minX, minY, static_cast<double>(maxX) - minX, static_cast<double>(maxY) - minY);
    bounds = DoubleRect::Intersection(box, DoubleRect(clip.m_x, clip.m_y, clip.m_width, clip.m_height));
    return bounds.m_width > 0 && bounds.m_height > 0;
}

// Angle 0 gives du = 65536 and dv = 0, so only the fractions of x and y mix neighbouring pixels.
void MemoryImage::BltFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                           const Color& color, DrawMode drawMode)
{
    BltRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

namespace {

struct RotatedParams {
    const uint32_t* src;
    size_t stride;
    uint32_t colorAlpha;
    uint32_t colorPlusOne[3]; // red, green, blue + 1 (Normal)
    uint32_t addFactor[3];    // channel x alpha / 255 (Additive)
};

// One destination run of a rotated blit; every sample in it has its right and lower neighbours inside
// the source rectangle.
template <bool kAdditive, bool kColored>
void RotatedRun(uint32_t* dst, int64_t count, int64_t u, int64_t v, int64_t du, int64_t dv, const RotatedParams& p)
{
    for (int64_t i = 0; i < count; ++i, u += du, v += dv) {
        // The upper bits of u and v pick the top-left pixel of a 2 x 2 group; both must be
        // non-negative, as the casts to size_t would turn a negative position into a huge index.
        const uint32_t* s00 = p.src + static_cast<size_t>(v >> 16) * p.stride + static_cast<size_t>(u >> 16);
        const uint32_t q00 = s00[0], q10 = s00[1], q01 = s00[p.stride], q11 = s00[p.stride + 1];
        // Clearing the lowest bit and adding 1 keeps each fraction within 1 to 65535. A fraction
        // of 0 could lead to 65536 x 65536, which wraps to 0 in 32 bits; the largest product now
        // is 65535 x 65535, which fits.
        const uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1;
        const uint32_t fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
        // Each weight is the pixel's share of the area times its alpha, so transparent neighbours
        // add no colour. An opaque pixel hit exactly gets 65534 x 255 >> 16 = 254.
        uint32_t w00 = ((65536 - fx) * (65536 - fy) >> 16) * (q00 >> 24) >> 16;
        uint32_t w10 = (fx * (65536 - fy) >> 16) * (q10 >> 24) >> 16;
        uint32_t w01 = ((65536 - fx) * fy >> 16) * (q01 >> 24) >> 16;
        uint32_t w11 = (fx * fy >> 16) * (q11 >> 24) >> 16;
        // Additive runs skip this scaling because addFactor already contains the colour's alpha.
        if constexpr (kColored && !kAdditive) {
            w00 = w00 * p.colorAlpha >> 8;
            w10 = w10 * p.colorAlpha >> 8;
            w01 = w01 * p.colorAlpha >> 8;
            w11 = w11 * p.colorAlpha >> 8;
        }
        const uint32_t A = w00 + w10 + w01 + w11;
        if (A == 0)
            continue;
        const uint32_t sum[3] = {
            Red(q00) * w00 + Red(q10) * w10 + Red(q01) * w01 + Red(q11) * w11,
            Green(q00) * w00 + Green(q10) * w10 + Green(q01) * w01 + Green(q11) * w11,
            Blue(q00) * w00 + Blue(q10) * w10 + Blue(q01) * w01 + Blue(q11) * w11,
        };
        const uint32_t d = dst[i];
        if constexpr (!kAdditive) {
            uint32_t C[3];
            if constexpr (kColored) {
                // Red keeps its low bits until the final shift, while green and blue drop them
                // first: a sum of 511 with factor 129 gives 1 in red but 0 in the other two.
                C[0] = sum[0] * p.colorPlusOne[0] >> 16;
                C[1] = (sum[1] >> 8) * p.colorPlusOne[1] >> 8;
                C[2] = (sum[2] >> 8) * p.colorPlusOne[2] >> 8;
            } else {
                C[0] = sum[0] >> 8;
                C[1] = sum[1] >> 8;
                C[2] = sum[2] >> 8;
            }
            // Truncation can cost each of the four weights a step, so four opaque samples may
            // total only 251 before any colour scaling. Totals from there up replace the
            // destination outright.
            if (A >= 251) {
                dst[i] = Pack(255, std::min(C[0], 255u), std::min(C[1], 255u), std::min(C[2], 255u));
                continue;
            }
            const uint32_t dA = d >> 24;
            // D is the combined coverage on a scale of 256, and dividing by it turns the
            // alpha-weighted colour back into a plain one. Over an empty pixel, A = 128 and red
            // 200 give C = 100, D = 128 and 256 x 100 / 128 = 200. As A is at least 1 here, D is
            // never 0.
            const uint32_t D = 256 - ((256 - dA) * (256 - A) >> 8);
            const uint32_t dc[3] = {Red(d), Green(d), Blue(d)};
            uint32_t out[3];
            for (int c = 0; c < 3; ++c)
                out[c] = std::min(255u, ((dc[c] * dA >> 8) * (256 - A) + 256 * C[c]) / D);
            dst[i] = Pack(D - 1, out[0], out[1], out[2]);
        } else {
            uint32_t t[3];
            if constexpr (kColored) {
                t[0] = (sum[0] >> 8) * p.addFactor[0] >> 8;
                t[1] = sum[1] * p.addFactor[1] >> 16;
                t[2] = sum[2] * p.addFactor[2] >> 16;
            } else {
                t[0] = sum[0] >> 8;
                t[1] = sum[1] >> 8;
                t[2] = sum[2] >> 8;
            }
            // Adding light leaves the destination's alpha as it was.
            dst[i] = (d & 0xFF000000u) | AddClamp(Red(d), t[0]) << 16 | AddClamp(Green(d), t[1]) << 8 |
                     AddClamp(Blue(d), t[2]);
        }
    }
}

// Narrows the columns first..last of a row to those whose sample position along one axis keeps the
// pixel and its next neighbour inside a source extent of `size` pixels.
bool NarrowAxis(int64_t start, int64_t delta, int64_t size, int64_t& first, int64_t& last, bool isU)
{
    if (delta > 0) {
        // Positions only grow from here, so a row that starts past the last usable pixel can never
        // come back inside.
        if ((start >> 16) >= size - 1)
            return false;
        first = std::max(first, (65536 - start) / delta);
        // With size 10, start 0 and delta 65536 this gives column 8, whose right neighbour is
        // pixel 9, the last one.
        last = std::min(last, (65536 * size - start - 0x17FFF) / delta);
    } else if (delta < 0) {
        if (start < 0)
            return false;
        first = std::max(first, (65536 * size - start - 0x27FFF) / delta);
        last = std::min(last, ((isU ? 0x7FFF : 0) - start) / delta);
    } else {
        // The position is the same for the whole row, so the row is kept or dropped as one.
        if (start < 0 || start >= 65536 * (size - 1))
            return false;
    }
    return true;
}

bool SampleInside(int64_t u, int64_t v, int64_t width, int64_t height)
{
    return u >= 0 && v >= 0 && (u >> 16) < width - 1 && (v >> 16) < height - 1;
}

} // namespace

// Walks the destination box row by row, maps each row's start back into the source, trims the row
// to usable columns and hands them to one RotatedRun variant. The source is marked as drawn even
// if a later check ends the call.
void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                             const Color& color, DrawMode drawMode, double angle, float centerX, float centerY)
{
    if (!source)
        return;
    source->m_drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    // Source rectangles reaching past the top or left of the picture have nothing to sample there.
    if (srcRect.m_x < 0 || srcRect.m_y < 0)
        return;
    // Cutting clip to this image first keeps every row and column written below within its pixels.
    const Rect inImage = Rect::Intersection(clip, Rect(0, 0, m_width, m_height));
    DoubleRect bounds;
    if (!GetRotatedBltBounds(x, y, angle, srcRect, inImage, centerX, centerY, bounds))
        return;

    const double cosA = std::cos(angle), sinA = std::sin(angle);
    // Truncating the steps loses less than 1/65536 pixel per column, and each row starts afresh
    // from doubles, so the error does not build up down the image.
    const int64_t du = static_cast<int64_t>(65536.0 * cosA);
    const int64_t dv = static_cast<int64_t>(65536.0 * sinA);
    const int64_t X0 = static_cast<int64_t>(bounds.m_x);
    const int64_t Y0 = static_cast<int64_t>(bounds.m_y);
    const int64_t lastColumn = static_cast<int64_t>(bounds.m_width - 1.0);
    // Samples never leave the part of the source rectangle that lies in the picture.
    const int64_t W = std::min<int64_t>(srcRect.m_width, int64_t{memorySource->m_width} - srcRect.m_x);
    const int64_t H = std::min<int64_t>(srcRect.m_height, int64_t{memorySource->m_height} - srcRect.m_y);
    // Bilinear sampling needs a 2 x 2 group, so a thinner source draws nothing.
    if (W < 2 || H < 2)
        return;

    Internal::SourcePixels pixels;
    Internal::ReadSourceRect(memorySource,
                             Rect(srcRect.m_x, srcRect.m_y, static_cast<int32_t>(W), static_cast<int32_t>(H)), pixels);
    RotatedParams params{};
    params.src = pixels.origin;
    params.stride = pixels.stride;
    const uint32_t packed = color.ToInt();
    params.colorAlpha = packed >> 24;
    const uint32_t channels[3] = {Red(packed), Green(packed), Blue(packed)};
    for (int c = 0; c < 3; ++c) {
        // The extra 1 makes a full channel 256, which the later shift by 8 turns into an exact
        // factor of one.
        params.colorPlusOne[c] = channels[c] + 1;
        params.addFactor[c] = channels[c] * params.colorAlpha / 255;
    }
    const bool colored = color != gColorWhite;
    const bool additive = drawMode != DRAWMODE_NORMAL;
    // The variant is chosen once per blit, which keeps mode and colour tests out of the pixel
    // loop.
    auto run = additive ? (colored ? RotatedRun<true, true> : RotatedRun<true, false>)
                        : (colored ? RotatedRun<false, true> : RotatedRun<false, false>);

    uint32_t* bits = GetBits();
    const double originX = static_cast<double>(X0) - centerX - x;
    for (int64_t r = 0; static_cast<double>(r) < bounds.m_height; ++r) {
        const int64_t row = Y0 + r;
        const double originY = static_cast<double>(row) - centerY - y;
        // This is the inverse of the rotation in GetRotatedBltBounds, so the signs of the two must
        // change together. At angle 0 with centre 0 and x = 0.5, column 2 reads u = 98304, halfway
        // between source pixels 1 and 2.
        const int64_t uS = static_cast<int64_t>(65536.0 * (originX * cosA - originY * sinA + centerX));
        const int64_t vS = static_cast<int64_t>(65536.0 * (originX * sinA + originY * cosA + centerY));
        int64_t first = 0, last = lastColumn;
        // Both axes narrow the same range, so what remains is usable in u and in v.
        if (!NarrowAxis(uS, du, W, first, last, true) || !NarrowAxis(vS, dv, H, first, last, false))
            continue;
        // Rounding at the ends of a run must never reach a pixel without its neighbours.
        while (first <= last && !SampleInside(uS + first * du, vS + first * dv, W, H))
            ++first;
        while (first <= last && !SampleInside(uS + last * du, vS + last * dv, W, H))
            --last;
        if (first > last)
            continue;
        uint32_t* dst = bits + static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(X0 + first);
        run(dst, last - first + 1, uS + first * du, vS + first * dv, du, dv, params);
    }
    BitsChanged();
}

} // namespace Vyrn
