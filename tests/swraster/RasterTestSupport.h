#pragma once
// Test helpers for the rasterizer: a destination buffer fenced by guard bytes, record builders, and a
// small reference model of the span routines written straight from the drawing rules, one pixel at a
// time with unpacked channels and no templates, to compare against the generated family byte by byte.
#include "swraster/PixelStages.h"
#include "swraster/Rasterizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rastertest {

using Vyrn::RasterClip;
using Vyrn::RasterColor;
using Vyrn::RasterTexture;
using Vyrn::RasterVertex;

inline constexpr int kGuardBytes = 64;
inline constexpr uint8_t kGuardValue = 0xA5;

// A destination of width x height pixels of 4 or 2 bytes, with guard bytes before and after.
struct Canvas {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;
    uint32_t pitch = 0;
    std::vector<uint8_t> storage;

    Canvas(int w, int h, int group, uint32_t extraPitch = 0)
        : width(w), height(h), bytesPerPixel(group >= 2 ? 2 : 4),
          pitch(static_cast<uint32_t>(w * (group >= 2 ? 2 : 4)) + extraPitch),
          storage(kGuardBytes * 2 + static_cast<size_t>(pitch) * h, kGuardValue)
    {
    }
    uint8_t* bits() { return storage.data() + kGuardBytes; }
    const uint8_t* bits() const { return storage.data() + kGuardBytes; }
    uint32_t Get(int x, int y) const
    {
        const uint8_t* p = bits() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPerPixel;
        uint32_t v = 0;
        std::memcpy(&v, p, bytesPerPixel);
        return v;
    }
    void Set(int x, int y, uint32_t v)
    {
        uint8_t* p = bits() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * bytesPerPixel;
        std::memcpy(p, &v, bytesPerPixel);
    }
    void Fill(uint32_t v)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, v);
    }
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuardBytes; ++i)
            if (storage[i] != kGuardValue || storage[storage.size() - 1 - i] != kGuardValue)
                return false;
        return true;
    }
};

// A record at pixel position (x, y) with an 0xAARRGGBB vertex colour and texel coordinates.
inline RasterVertex Record(double x, double y, uint32_t argb = 0, double u = 0, double v = 0)
{
    RasterVertex r{};
    r.x = static_cast<int32_t>(x * 65536.0);
    r.y = static_cast<int32_t>(y * 65536.0);
    r.alpha = static_cast<int32_t>((argb >> 24) << 16);
    r.red = static_cast<int32_t>(((argb >> 16) & 0xFF) << 16);
    r.green = static_cast<int32_t>(((argb >> 8) & 0xFF) << 16);
    r.blue = static_cast<int32_t>((argb & 0xFF) << 16);
    r.u = static_cast<int32_t>(u * 65536.0);
    r.v = static_cast<int32_t>(v * 65536.0);
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Reference model.

namespace ref {

inline uint32_t Clamp(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 0xFFFFFF)); }

// An R5G6B5 texel's channels widened by repeating their top bits, opaque.
inline uint32_t Texel(const RasterTexture& t, uint32_t index)
{
    if (index >= t.texelCount)
        return 0;
    if (t.bits565 == nullptr)
        return t.bits[index];
    const uint32_t v = t.bits565[index], r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

inline uint32_t Channel(uint32_t word, int shift) { return (word >> shift) & 0xFF; }

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

inline uint32_t Bilinear(const RasterTexture& t, int32_t su, int32_t sv)
{
    const int32_t iu = static_cast<int32_t>(static_cast<uint32_t>(su) & 0xFFFF0000u) >> 16; // floor
    const int32_t iv = static_cast<int32_t>(static_cast<uint32_t>(sv) & 0xFFFF0000u) >> 16;
    const uint32_t base = static_cast<uint32_t>(static_cast<int64_t>(iv) * t.width + iu);
    const uint32_t texel[4] = {Texel(t, base), Texel(t, base + 1), Texel(t, base + static_cast<uint32_t>(t.width)),
                               Texel(t, base + static_cast<uint32_t>(t.width) + 1)};
    const uint32_t fx = (static_cast<uint32_t>(su - iu * 65536) & 0xFFFE) + 1;
    const uint32_t fy = (static_cast<uint32_t>(sv - iv * 65536) & 0xFFFE) + 1;
    const uint32_t w[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                           ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
    uint32_t alpha = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t k = (w[i] * (texel[i] >> 24)) >> 16;
        alpha += k;
        red += Channel(texel[i], 16) * k;
        green += Channel(texel[i], 8) * k;
        blue += Channel(texel[i], 0) * k;
    }
    return Pack(alpha, red >> 8, green >> 8, blue >> 8);
}

template <typename T>
inline T Load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T>
inline void Save(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

inline void Opaque(int group, uint8_t* p, uint32_t r, uint32_t g, uint32_t b)
{
    if (group <= 1)
        Save<uint32_t>(p, Pack(0xFF, r, g, b));
    else if (group == 2)
        Save<uint16_t>(p, static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
    else
        Save<uint16_t>(p, static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)));
}

// Blend of premultiplied channels pr, pg, pb with weight a.
inline void Blend(int group, uint8_t* p, uint32_t pr, uint32_t pg, uint32_t pb, uint32_t a)
{
    if (group == 0) {
        const uint32_t d = Load<uint32_t>(p);
        const uint32_t dA = d >> 24;
        const uint32_t outA = 256 - (256 - dA) * (256 - a) / 256;
        if (outA == 0)
            return;
        const uint32_t src[3] = {pr, pg, pb};
        uint32_t out[3];
        for (int i = 0; i < 3; ++i) {
            const uint32_t dc = Channel(d, 16 - 8 * i);
            out[i] = std::min<uint32_t>(255, ((dc * dA / 256) * (256 - a) + 256 * src[i]) / outA);
        }
        Save<uint32_t>(p, Pack(outA - 1, out[0], out[1], out[2]));
    } else if (group == 1) {
        const uint32_t d = Load<uint32_t>(p);
        Save<uint32_t>(p, Pack(0xFF, Channel(d, 16) * (255 - a) / 256 + pr, Channel(d, 8) * (255 - a) / 256 + pg,
                               Channel(d, 0) * (255 - a) / 256 + pb));
    } else {
        const uint32_t d = Load<uint16_t>(p);
        const uint32_t w = (255 - a) / 8;
        const bool g565 = group == 2;
        const uint32_t dr = g565 ? (d >> 11) & 31 : (d >> 10) & 31;
        const uint32_t dg = g565 ? (d >> 5) & 63 : (d >> 5) & 31;
        const uint32_t db = d & 31;
        const uint32_t r = dr * w / 32 + (pr >> 3);
        const uint32_t g = dg * w / 32 + (g565 ? pg >> 2 : pg >> 3);
        const uint32_t b = db * w / 32 + (pb >> 3);
        Save<uint16_t>(p, static_cast<uint16_t>(g565 ? (r << 11) | (g << 5) | b : (r << 10) | (g << 5) | b));
    }
}

// What the routine at table `index` draws for one pixel, given the interpolants at that pixel:
// q = alpha, red, green, blue, u, v (16.16, u and v already offset for bilinear routines).
inline void ShadePixel(int index, uint8_t* p, const uint32_t q[6], const RasterTexture& tex, const RasterColor& c)
{
    const int group = index >> 5;
    const int flags = index & 31;
    const bool modulate = flags & 2, vertexColors = flags & 4, blend = flags & 8, bilinear = flags & 1;

    if (!(flags & 16)) {
        const uint32_t a = Clamp(static_cast<int32_t>(q[0])), r = Clamp(static_cast<int32_t>(q[1])),
                       g = Clamp(static_cast<int32_t>(q[2])), b = Clamp(static_cast<int32_t>(q[3]));
        if (a > 240 * 65536) {
            Opaque(group, p, r >> 16, g >> 16, b >> 16);
        } else if (a > 8 * 65536) {
            const uint32_t w = a >> 16;
            if (group == 0)
                Blend(0, p, static_cast<uint32_t>((uint64_t{r} * w) >> 24), ((g >> 8) * w) >> 16,
                      (b >> 16) * w / 256, w);
            else
                Blend(group, p, (r >> 16) * w / 256, (g >> 16) * w / 256, (b >> 16) * w / 256, w);
        }
        return;
    }

    uint32_t t;
    if (bilinear) {
        t = Bilinear(tex, static_cast<int32_t>(q[4]), static_cast<int32_t>(q[5]));
    } else {
        const uint32_t column = q[4] >> 16, row = q[5] >> 16;
        t = Texel(tex, row * static_cast<uint32_t>(tex.width) + column);
    }
    uint32_t ta = 255;
    if (blend) {
        ta = t >> 24;
        if (ta <= 8)
            return;
    }
    uint32_t col[3] = {Channel(t, 16), Channel(t, 8), Channel(t, 0)};
    uint32_t sa;
    if (!modulate && !vertexColors) {
        sa = blend ? ta : 255;
    } else {
        uint32_t k[4];
        const uint32_t cf[4] = {static_cast<uint32_t>(c.alpha), static_cast<uint32_t>(c.red),
                                static_cast<uint32_t>(c.green), static_cast<uint32_t>(c.blue)};
        for (int i = 0; i < 4; ++i) {
            if (vertexColors && modulate)
                k[i] = static_cast<uint32_t>((uint64_t{cf[i]} * Clamp(static_cast<int32_t>(q[i]))) >> 24);
            else if (vertexColors)
                k[i] = Clamp(static_cast<int32_t>(q[i])) >> 16;
            else
                k[i] = cf[i];
        }
        for (int i = 0; i < 3; ++i)
            col[i] = ((col[i] * k[i + 1]) >> 8) & 0xFF;
        if (bilinear)
            for (int i = 0; i < 3; ++i)
                col[i] = ((col[i] * k[0]) >> 8) & 0xFF;
        sa = (k[0] * ta) >> 8;
    }
    if (sa >= 240) {
        Opaque(group, p, col[0], col[1], col[2]);
    } else if (bilinear) {
        Blend(group, p, col[0], col[1], col[2], sa);
    } else {
        Blend(group, p, col[0] * sa / 256, col[1] * sa / 256, col[2] * sa / 256, sa);
    }
}

inline int64_t CeilLine(int64_t fixed) { return (fixed + 0xFFFF) >> 16; }

// 32-bit slope: delta * (2^48 / d) >> 32, low 32 bits.
inline uint32_t Slope(int64_t delta, int64_t d)
{
    const __int128 product = static_cast<__int128>(delta) * ((int64_t{1} << 48) / d);
    return static_cast<uint32_t>(static_cast<uint64_t>(product >> 32));
}

inline int64_t Step(uint32_t slope, int64_t distance)
{
    return static_cast<int64_t>((static_cast<__int128>(static_cast<int32_t>(slope)) * distance) >> 16);
}

// Draws one triangle the way the routine at table `index` does.
inline void DrawTriangle(int index, const RasterVertex* records, uint8_t* bits, uint32_t pitch,
                         const RasterTexture& tex, const RasterColor& color, const RasterClip& clip)
{
    const int group = index >> 5;
    const int flags = index & 31;
    if (!(flags & 16) && !(flags & 4))
        return;
    struct V {
        int64_t x, y;
        int64_t q[6];
    };
    std::array<V, 3> v;
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& r = records[i];
        v[i] = V{r.x, r.y, {r.alpha, r.red, r.green, r.blue, r.u, r.v}};
    }
    std::stable_sort(v.begin(), v.end(), [](const V& a, const V& b) { return a.y < b.y; });
    if ((flags & 4) && (flags & 2)) {
        const int32_t cf[4] = {color.alpha, color.red, color.green, color.blue};
        for (V& p : v)
            for (int i = 0; i < 4; ++i)
                p.q[i] = static_cast<int32_t>(
                    (static_cast<uint32_t>(p.q[i]) * static_cast<uint32_t>(cf[i])) >> 8);
    }
    const V &top = v[0], &mid = v[1], &bot = v[2];
    const int64_t first = CeilLine(top.y), middle = CeilLine(mid.y), end = CeilLine(bot.y);
    if (first == end)
        return;
    const uint32_t longXSlope = Slope(bot.x - top.x, bot.y - top.y);
    const int64_t longXMid = top.x + Step(longXSlope, mid.y - top.y);
    if (longXMid == mid.x)
        return;
    uint32_t longSlope[6], grad[6];
    for (int i = 0; i < 6; ++i) {
        longSlope[i] = Slope(bot.q[i] - top.q[i], bot.y - top.y);
        grad[i] = Slope(mid.q[i] - (top.q[i] + Step(longSlope[i], mid.y - top.y)), mid.x - longXMid);
    }
    const int64_t pre = first * 65536 - top.y;
    const uint32_t longX0 = static_cast<uint32_t>(top.x + Step(longXSlope, pre));
    const size_t rowStep = group <= 1 ? (pitch / 4) * 4 : (pitch / 2) * 2;
    const int bpp = group <= 1 ? 4 : 2;
    for (int64_t line = first; line < end; ++line) {
        const uint32_t n = static_cast<uint32_t>(line - first);
        const int32_t longX = static_cast<int32_t>(longX0 + n * longXSlope);
        int32_t shortX;
        if (line < middle) {
            const uint32_t s = Slope(mid.x - top.x, mid.y - top.y);
            shortX = static_cast<int32_t>(static_cast<uint32_t>(top.x + Step(s, pre)) + n * s);
        } else {
            const uint32_t s = Slope(bot.x - mid.x, bot.y - mid.y);
            const uint32_t m = static_cast<uint32_t>(line - middle);
            shortX = static_cast<int32_t>(static_cast<uint32_t>(mid.x + Step(s, middle * 65536 - mid.y)) + m * s);
        }
        if (line < clip.top || line >= clip.bottom)
            continue;
        const bool longLeft = longXMid < mid.x;
        const int64_t left = longLeft ? longX : shortX, right = longLeft ? shortX : longX;
        const int64_t firstPixel = CeilLine(left), endPixel = CeilLine(right);
        uint32_t atFirstPixel[6];
        for (int i = 0; i < 6; ++i) {
            const uint32_t onLong = static_cast<uint32_t>(top.q[i] + Step(longSlope[i], pre)) + n * longSlope[i];
            atFirstPixel[i] = onLong + static_cast<uint32_t>(Step(grad[i], firstPixel * 65536 - longX));
        }
        for (int64_t x = std::max<int64_t>(firstPixel, clip.left); x < std::min<int64_t>(endPixel, clip.right); ++x) {
            uint32_t q[6];
            for (int i = 0; i < 6; ++i)
                q[i] = atFirstPixel[i] + static_cast<uint32_t>(x - firstPixel) * grad[i];
            if ((flags & 16) && (flags & 1)) {
                q[4] -= 0x8000;
                q[5] -= 0x8000;
            }
            ShadePixel(index, bits + static_cast<size_t>(line) * rowStep + static_cast<size_t>(x) * bpp, q, tex,
                       color);
        }
    }
}

} // namespace ref
} // namespace rastertest
