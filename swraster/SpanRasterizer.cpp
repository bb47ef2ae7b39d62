#include "swraster/SpanRasterizer.h"

#include "swraster/PixelStages.h"
#include "swraster/SpanVectors.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Vyrn {

SpanRasterizer RasterizerTable[RASTER_TABLE_SIZE] = {};

namespace {

using Wide = __int128;

constexpr int64_t kOne48 = int64_t{1} << 48;

// Slope or gradient: delta times a 2^48 reciprocal, >> 32, low 32 bits kept. The product is taken wide
// so that no edge, however steep, overflows before its 32 bits are kept.
inline uint32_t ScaleByReciprocal(int64_t delta, int64_t reciprocal)
{
    return static_cast<uint32_t>(static_cast<uint64_t>((static_cast<Wide>(delta) * reciprocal) >> 32));
}

// (slope * distance) >> 16 with distance in 16.16 pixels.
inline int64_t PreStep(uint32_t slope, int64_t distance)
{
    return static_cast<int64_t>((static_cast<Wide>(static_cast<int32_t>(slope)) * distance) >> 16);
}

// An interpolated colour channel held to 0..255 (fraction kept): rounding at the edges can take it just
// below 0, which would otherwise read as 255 or as an opaque alpha.
inline uint32_t ClampChannel(uint32_t value)
{
    const int32_t s = static_cast<int32_t>(value);
    return s < 0 ? 0u : (s > 0xFFFFFF ? 0xFFFFFFu : value);
}

// Red, green and blue of a texel each scaled by their factor / 256, in place in the packed word.
inline uint32_t ModulateColor(uint32_t t, uint32_t kRed, uint32_t kGreen, uint32_t kBlue)
{
    return ((((t & 0xFF0000) * kRed) & 0xFF000000) | (((t & 0xFF00) * kGreen) & 0xFF0000) |
            (((t & 0xFF) * kBlue) & 0xFF00)) >>
           8;
}

// The texel at `index` as 0xAARRGGBB: `Texel` is the form the texture keeps (uint32_t as it is,
// uint16_t R5G6B5). Past the last texel it is transparent black, which no R5G6B5 texel can be.
template <typename Texel>
inline uint32_t FetchTexel(const RasterTexture& tex, uint32_t index)
{
    if (index >= tex.texelCount)
        return 0u;
    if constexpr (std::is_same_v<Texel, uint16_t>)
        return ExpandColor565(tex.bits565[index]);
    else
        return tex.bits[index];
}

// Nearest texel under (u, v); anything past the last texel reads as transparent black.
template <typename Texel>
inline uint32_t PointSample(const RasterTexture& tex, uint32_t u, uint32_t v)
{
    return FetchTexel<Texel>(tex, (v >> 16) * static_cast<uint32_t>(tex.width) + (u >> 16));
}

// Four texels around the sample point (su, sv) (already half a texel up and left), weighted by position
// and by their own alpha. The result's colour is premultiplied and its alpha is the summed weight.
// Red and blue are summed in one word (each sum stays below 65536, so neither reaches the other).
template <typename Texel>
__attribute__((always_inline)) inline uint32_t BilinearSample(const RasterTexture& tex, uint32_t su, uint32_t sv)
{
    const uint32_t iu = su & 0xFFFF0000u;
    const uint32_t iv = sv & 0xFFFF0000u;
    const uint32_t width = static_cast<uint32_t>(tex.width);
    const uint32_t i = static_cast<uint32_t>(static_cast<int32_t>(iv) >> 16) * width +
                       static_cast<uint32_t>(static_cast<int32_t>(iu) >> 16);
    const uint32_t t00 = FetchTexel<Texel>(tex, i);
    const uint32_t t10 = FetchTexel<Texel>(tex, i + 1);
    const uint32_t t01 = FetchTexel<Texel>(tex, i + width);
    const uint32_t t11 = FetchTexel<Texel>(tex, i + width + 1);

    // Odd fractions 1..65535 keep every weight product inside 32 bits.
    const uint32_t fx = ((su - iu) & 0xFFFE) + 1;
    const uint32_t fy = ((sv - iv) & 0xFFFE) + 1;
    const uint32_t w00 = ((65536 - fx) * (65536 - fy)) >> 16;
    const uint32_t w10 = (fx * (65536 - fy)) >> 16;
    const uint32_t w01 = ((65536 - fx) * fy) >> 16;
    const uint32_t w11 = (fx * fy) >> 16;

    const uint32_t k00 = (w00 * (t00 >> 24)) >> 16;
    const uint32_t k10 = (w10 * (t10 >> 24)) >> 16;
    const uint32_t k01 = (w01 * (t01 >> 24)) >> 16;
    const uint32_t k11 = (w11 * (t11 >> 24)) >> 16;
    const uint32_t alpha = k00 + k10 + k01 + k11;

    const uint32_t redBlue = (t00 & 0xFF00FF) * k00 + (t10 & 0xFF00FF) * k10 + (t01 & 0xFF00FF) * k01 +
                             (t11 & 0xFF00FF) * k11;
    const uint32_t green = (t00 & 0xFF00) * k00 + (t10 & 0xFF00) * k10 + (t01 & 0xFF00) * k01 + (t11 & 0xFF00) * k11;
    return (alpha << 24) | ((redBlue >> 8) & 0xFF00FF) | ((green >> 8) & 0xFF00);
}

inline int32_t Attribute(const RasterVertex& r, int which)
{
    switch (which) {
    case 0: return r.alpha;
    case 1: return r.red;
    case 2: return r.green;
    case 3: return r.blue;
    case 4: return r.u;
    default: return r.v;
    }
}

// Everything a pixel needs that stays the same for the whole triangle.
struct TriangleContext {
    RasterTexture tex;
    uint32_t colorAlpha, colorRed, colorGreen, colorBlue;
};

// One covered pixel. `q` holds the interpolants the routine steps: alpha, red, green, blue (vertex
// colours), then u, v (textured; already shifted half a texel for bilinear routines).
template <int Index, int Attrs, typename Texel = uint32_t>
inline void ShadePixel(RasterPixel<(Index >> 5)>* dst, const uint32_t (&q)[Attrs], const TriangleContext& ctx)
{
    constexpr int kGroup = Index >> 5;
    constexpr int kFlags = Index & 31;
    constexpr bool kTextured = (kFlags & RASTER_TEXTURED) != 0;
    constexpr bool kBlend = (kFlags & RASTER_BLEND) != 0;
    constexpr bool kVertexColors = (kFlags & RASTER_VERTEX_COLORS) != 0;
    constexpr bool kModulate = (kFlags & RASTER_MODULATE) != 0;
    constexpr bool kBilinear = (kFlags & RASTER_BILINEAR) != 0;

    if constexpr (!kTextured) {
        // Vertex colour alone: the 16.16 alpha decides; (8, 240] blends with its integer part.
        const uint32_t a = ClampChannel(q[0]);
        const uint32_t r = ClampChannel(q[1]);
        const uint32_t g = ClampChannel(q[2]);
        const uint32_t b = ClampChannel(q[3]);
        if (a > 0xF00000) {
            StoreOpaquePixel<kGroup>(dst, (r & 0xFF0000) | ((g >> 8) & 0xFF00) | (b >> 16));
        } else if (a > 0x80000) {
            const uint32_t weight = a >> 16;
            if constexpr (kGroup == 0) {
                // Red and green carry fraction bits of the interpolants into the blend.
                BlendPixelChannels(dst, (r * weight) >> 24, ((g >> 8) * weight) >> 16, ((b >> 16) * weight) >> 8,
                                   weight);
            } else {
                const uint32_t word = (r & 0xFF0000) | ((g >> 8) & 0xFF00) | (b >> 16);
                BlendPixel<kGroup>(dst, PremultiplyColor(word, weight), weight);
            }
        }
    } else {
        constexpr int kU = Attrs - 2;
        constexpr int kV = Attrs - 1;
        uint32_t t;
        if constexpr (kBilinear)
            t = BilinearSample<Texel>(ctx.tex, q[kU], q[kV]);
        else
            t = PointSample<Texel>(ctx.tex, q[kU], q[kV]);

        uint32_t texelAlpha = 255;
        if constexpr (kBlend) {
            texelAlpha = t >> 24;
            if (texelAlpha <= 8)
                return;
        }

        if constexpr (!kModulate && !kVertexColors) {
            if constexpr (kBlend) {
                if (texelAlpha >= 240)
                    StoreOpaquePixel<kGroup>(dst, t);
                else
                    BlendPixel<kGroup>(dst, kBilinear ? t : PremultiplyColor(t, texelAlpha), texelAlpha);
            } else {
                StoreOpaquePixel<kGroup>(dst, t);
            }
        } else {
            uint32_t kAlpha, kRed, kGreen, kBlue;
            if constexpr (kVertexColors && kModulate) {
                // The drawing colour acts a second time here, on top of the scaled vertex colours.
                kAlpha = (ctx.colorAlpha * ClampChannel(q[0])) >> 24;
                kRed = (ctx.colorRed * ClampChannel(q[1])) >> 24;
                kGreen = (ctx.colorGreen * ClampChannel(q[2])) >> 24;
                kBlue = (ctx.colorBlue * ClampChannel(q[3])) >> 24;
            } else if constexpr (kVertexColors) {
                kAlpha = ClampChannel(q[0]) >> 16;
                kRed = ClampChannel(q[1]) >> 16;
                kGreen = ClampChannel(q[2]) >> 16;
                kBlue = ClampChannel(q[3]) >> 16;
            } else {
                kAlpha = ctx.colorAlpha;
                kRed = ctx.colorRed;
                kGreen = ctx.colorGreen;
                kBlue = ctx.colorBlue;
            }
            uint32_t c = ModulateColor(t, kRed, kGreen, kBlue);
            if constexpr (kBilinear)
                c = ModulateColor(c, kAlpha, kAlpha, kAlpha);
            const uint32_t sourceAlpha = (kAlpha * texelAlpha) >> 8;
            if (sourceAlpha >= 240)
                StoreOpaquePixel<kGroup>(dst, c);
            else
                BlendPixel<kGroup>(dst, kBilinear ? c : PremultiplyColor(c, sourceAlpha), sourceAlpha);
        }
    }
}

// `count` pixels of an untextured span whose interpolants do not change along it: the pixel ShadePixel
// gives the first is what it gives every one, so an opaque pixel is worked out once and stored n times
// (the screen's black under the scene is such a span, every row of every frame).
template <int Index, int Attrs>
inline void ShadeFlatSpan(RasterPixel<(Index >> 5)>* dst, int64_t count, const uint32_t (&q)[Attrs],
                          const TriangleContext& ctx)
{
    if (count <= 0)
        return;
    const uint32_t a = ClampChannel(q[0]);
    if (a > 0xF00000) {
        ShadePixel<Index, Attrs>(dst, q, ctx);
        if constexpr ((Index >> 5) <= 1) {
            if (FillSpan32(dst + 1, count - 1, dst[0]) == count - 1)
                return;
        }
        std::fill(dst + 1, dst + count, dst[0]);
        return;
    }
    if (a <= 0x80000)
        return;
    for (int64_t i = 0; i < count; ++i)
        ShadePixel<Index, Attrs>(dst + i, q, ctx);
}

// The routine's body for one form of texel (FetchTexel).
template <int Index, typename Texel>
void FillTriangle(const RasterVertex* vertices, void* bits, uint32_t pitch, const RasterTexture* texture,
                  const RasterColor* color, const RasterClip* clip)
{
    constexpr int kGroup = Index >> 5;
    constexpr int kFlags = Index & 31;
    constexpr bool kTextured = (kFlags & RASTER_TEXTURED) != 0;
    constexpr bool kVertexColors = (kFlags & RASTER_VERTEX_COLORS) != 0;
    constexpr bool kModulate = (kFlags & RASTER_MODULATE) != 0;
    constexpr bool kBilinear = kTextured && (kFlags & RASTER_BILINEAR) != 0;
    static_assert(kTextured || kVertexColors, "untextured triangles without vertex colours draw nothing");
    // Interpolated fields: alpha, red, green, blue with vertex colours, then u, v with a texture.
    constexpr int kFirst = kVertexColors ? 0 : 4;
    constexpr int kAttrs = (kTextured ? 6 : 4) - kFirst;
    using Pixel = RasterPixel<kGroup>;

    struct Vertex {
        int32_t x, y;
        int32_t q[kAttrs];
    };
    // Our own copies: the records go on to the next triangle of the fan unchanged.
    Vertex copy[3];
    for (int k = 0; k < 3; ++k) {
        copy[k].x = vertices[k].x;
        copy[k].y = vertices[k].y;
        for (int j = 0; j < kAttrs; ++j)
            copy[k].q[j] = Attribute(vertices[k], kFirst + j);
    }

    // Top, middle, bottom; vertices of equal y keep their input order.
    const Vertex* upper = &copy[0];
    const Vertex* lower = &copy[1];
    if (upper->y > lower->y)
        std::swap(upper, lower);
    const Vertex* middle;
    const Vertex* bottom;
    if (lower->y > copy[2].y) {
        bottom = lower;
        middle = &copy[2];
    } else {
        bottom = &copy[2];
        middle = lower;
    }
    if (upper->y > middle->y)
        std::swap(upper, middle);
    const Vertex& top = *upper;
    const Vertex& mid = *middle;
    const Vertex& bot = *bottom;

    TriangleContext ctx{};
    if constexpr (kModulate) {
        ctx.colorAlpha = static_cast<uint32_t>(color->alpha);
        ctx.colorRed = static_cast<uint32_t>(color->red);
        ctx.colorGreen = static_cast<uint32_t>(color->green);
        ctx.colorBlue = static_cast<uint32_t>(color->blue);
        if constexpr (kVertexColors) {
            const uint32_t factor[4] = {ctx.colorAlpha, ctx.colorRed, ctx.colorGreen, ctx.colorBlue};
            for (Vertex& v : copy)
                for (int j = 0; j < 4; ++j)
                    v.q[j] = static_cast<int32_t>((static_cast<uint32_t>(v.q[j]) * factor[j]) >> 8);
        }
    }
    if constexpr (kTextured)
        ctx.tex = *texture;
    else
        (void)texture;

    const int64_t firstLine = (int64_t{top.y} + 0xFFFF) >> 16;
    const int64_t midLine = (int64_t{mid.y} + 0xFFFF) >> 16;
    const int64_t endLine = (int64_t{bot.y} + 0xFFFF) >> 16;
    if (firstLine == endLine)
        return;

    // Long edge, top to bottom.
    const int64_t longReciprocal = kOne48 / (int64_t{bot.y} - top.y);
    const uint32_t longXSlope = ScaleByReciprocal(int64_t{bot.x} - top.x, longReciprocal);
    uint32_t longSlope[kAttrs];
    for (int j = 0; j < kAttrs; ++j)
        longSlope[j] = ScaleByReciprocal(int64_t{bot.q[j]} - top.q[j], longReciprocal);

    const int64_t midRise = int64_t{mid.y} - top.y;
    const int64_t longXAtMid = top.x + PreStep(longXSlope, midRise);
    if (longXAtMid == mid.x)
        return; // no width at the middle vertex

    const int64_t preStep = firstLine * 65536 - top.y;
    uint32_t longX = static_cast<uint32_t>(top.x + PreStep(longXSlope, preStep));
    uint32_t longQ[kAttrs];
    for (int j = 0; j < kAttrs; ++j)
        longQ[j] = static_cast<uint32_t>(top.q[j] + PreStep(longSlope[j], preStep));

    // One gradient per attribute along x, taken across the middle vertex.
    const int64_t widthReciprocal = kOne48 / (int64_t{mid.x} - longXAtMid);
    uint32_t gradient[kAttrs];
    for (int j = 0; j < kAttrs; ++j) {
        const int64_t onLong = top.q[j] + PreStep(longSlope[j], midRise);
        gradient[j] = ScaleByReciprocal(int64_t{mid.q[j]} - onLong, widthReciprocal);
    }
    const bool longIsLeft = longXAtMid < mid.x;

    const std::ptrdiff_t rowStep = kGroup <= 1 ? static_cast<std::ptrdiff_t>(pitch >> 2) * 4
                                               : static_cast<std::ptrdiff_t>(pitch >> 1) * 2;
    auto* const base = static_cast<unsigned char*>(bits);

    // Textured, blended spans into 32-bit pixels without vertex colours have a vector stretch
    // (SpanVectors.h), with the drawing colour or without.
    constexpr bool kVectorStretch = kGroup <= 1 && kTextured && (kFlags & RASTER_BLEND) != 0 && !kVertexColors;
    const uint32_t modulation[4] = {ctx.colorAlpha, ctx.colorRed, ctx.colorGreen, ctx.colorBlue};
    // A triangle of one colour shades every pixel alike: its spans take that pixel once.
    bool flat = false;
    if constexpr (!kTextured) {
        flat = true;
        for (int j = 0; j < kAttrs; ++j)
            flat = flat && gradient[j] == 0;
    }
    auto drawSpan = [&](int64_t line, uint32_t left, uint32_t right) {
        if (line < clip->top || line >= clip->bottom)
            return;
        const int64_t ceilLeft = (int64_t{static_cast<int32_t>(left)} + 0xFFFF) & ~int64_t{0xFFFF};
        const int64_t ceilRight = (int64_t{static_cast<int32_t>(right)} + 0xFFFF) & ~int64_t{0xFFFF};
        const int64_t firstPixel = ceilLeft >> 16;
        const int64_t x0 = std::max<int64_t>(firstPixel, clip->left);
        const int64_t x1 = std::min<int64_t>(ceilRight >> 16, clip->right);
        if (x1 <= x0)
            return;
        // Values at the first pixel, measured from the exact long-edge x, then stepped past any pixels
        // the clip cut away so that the drawn pixels see what they would have seen.
        const int64_t distance = ceilLeft - int64_t{static_cast<int32_t>(longX)};
        const uint32_t skipped = static_cast<uint32_t>(x0 - firstPixel);
        uint32_t q[kAttrs];
        for (int j = 0; j < kAttrs; ++j)
            q[j] = longQ[j] + static_cast<uint32_t>(PreStep(gradient[j], distance)) + gradient[j] * skipped;
        if constexpr (kBilinear) {
            q[kAttrs - 2] -= 0x8000;
            q[kAttrs - 1] -= 0x8000;
        }
        Pixel* dst = reinterpret_cast<Pixel*>(base + line * rowStep) + x0;
        int64_t n = x1 - x0;
        if constexpr (!kTextured) {
            if (flat) {
                ShadeFlatSpan<Index, kAttrs>(dst, n, q, ctx);
                return;
            }
        }
        if constexpr (kVectorStretch) {
            if (SpanVectorsInUse()) {
                const int64_t done =
                    ShadeBlendedSpan32(dst, n, q[kAttrs - 2], q[kAttrs - 1], gradient[kAttrs - 2], gradient[kAttrs - 1],
                                       ctx.tex, kBilinear, kGroup == 0, kModulate ? modulation : nullptr);
                dst += done;
                n -= done;
                for (int j = 0; j < kAttrs; ++j)
                    q[j] += gradient[j] * static_cast<uint32_t>(done);
            }
        }
        for (; n > 0; --n) {
            ShadePixel<Index, kAttrs, Texel>(dst, q, ctx);
            ++dst;
            for (int j = 0; j < kAttrs; ++j)
                q[j] += gradient[j];
        }
    };

    constexpr bool kBlendsIntoDestination = (kFlags & RASTER_BLEND) != 0 || kVertexColors;
    auto walkHalf = [&](int64_t from, int64_t to, uint32_t shortX, uint32_t shortSlope) {
        // Rows above the clip are stepped over at once: every step is a whole-number addition, so k of
        // them come to k times one. Rows below it are not walked at all (a half that starts there draws
        // nothing either).
        if (from < clip->top) {
            const int64_t skipped = std::min<int64_t>(to, clip->top) - from;
            const auto k = static_cast<uint32_t>(skipped);
            longX += longXSlope * k;
            shortX += shortSlope * k;
            for (int j = 0; j < kAttrs; ++j)
                longQ[j] += longSlope[j] * k;
            from += skipped;
        }
        to = std::min<int64_t>(to, clip->bottom);
        for (int64_t line = from; line < to; ++line) {
            if constexpr (kBlendsIntoDestination) {
                // The next row's span is read soon: ask for its first line of pixels now, so that small
                // triangles do not wait on memory at the start of every row.
                const int64_t next = line + 1;
                const int64_t x = int64_t{static_cast<int32_t>(longIsLeft ? longX + longXSlope : shortX + shortSlope)} >> 16;
                if (next >= clip->top && next < clip->bottom && x >= clip->left && x < clip->right)
                    __builtin_prefetch(base + next * rowStep + x * static_cast<int64_t>(sizeof(Pixel)), 1);
            }
            if (longIsLeft)
                drawSpan(line, longX, shortX);
            else
                drawSpan(line, shortX, longX);
            longX += longXSlope;
            shortX += shortSlope;
            for (int j = 0; j < kAttrs; ++j)
                longQ[j] += longSlope[j];
        }
    };

    if (firstLine < midLine) {
        const uint32_t slope = ScaleByReciprocal(int64_t{mid.x} - top.x, kOne48 / midRise);
        walkHalf(firstLine, midLine, static_cast<uint32_t>(top.x + PreStep(slope, preStep)), slope);
    }
    if (midLine < endLine) {
        const uint32_t slope = ScaleByReciprocal(int64_t{bot.x} - mid.x, kOne48 / (int64_t{bot.y} - mid.y));
        const int64_t midPreStep = midLine * 65536 - mid.y;
        walkHalf(midLine, endLine, static_cast<uint32_t>(mid.x + PreStep(slope, midPreStep)), slope);
    }
}

} // namespace

void SpanRasterizerNoDraw(const RasterVertex*, void*, uint32_t, const RasterTexture*, const RasterColor*,
                          const RasterClip*)
{
}

// The texel form is chosen once a triangle; the pixel loops are compiled for each.
template <int Index>
void SpanRasterizerT(const RasterVertex* vertices, void* bits, uint32_t pitch, const RasterTexture* texture,
                     const RasterColor* color, const RasterClip* clip)
{
    if constexpr ((Index & RASTER_TEXTURED) != 0) {
        if (texture->bits565 != nullptr) {
            FillTriangle<Index, uint16_t>(vertices, bits, pitch, texture, color, clip);
            return;
        }
    }
    FillTriangle<Index, uint32_t>(vertices, bits, pitch, texture, color, clip);
}

#define VYRN_DEFINE_SPAN_ROUTINE(n)                                                                              \
    template void SpanRasterizerT<n>(const RasterVertex*, void*, uint32_t, const RasterTexture*,                 \
                                     const RasterColor*, const RasterClip*);
VYRN_SPAN_ROUTINES(VYRN_DEFINE_SPAN_ROUTINE)
#undef VYRN_DEFINE_SPAN_ROUTINE

namespace {

// The routine that stands first at `index`, by the same rule as SpanRoutineIndex.
constexpr SpanRasterizer kRoutines[] = {
#define VYRN_LIST_SPAN_ROUTINE(n) &SpanRasterizerT<n>,
    VYRN_SPAN_ROUTINES(VYRN_LIST_SPAN_ROUTINE)
#undef VYRN_LIST_SPAN_ROUTINE
};
constexpr int kRoutineIndexes[] = {
#define VYRN_LIST_SPAN_INDEX(n) n,
    VYRN_SPAN_ROUTINES(VYRN_LIST_SPAN_INDEX)
#undef VYRN_LIST_SPAN_INDEX
};
static_assert(std::size(kRoutines) == 70);

} // namespace

void InitRasterizerTable()
{
    for (int index = 0; index < RASTER_TABLE_SIZE; ++index) {
        const int first = SpanRoutineIndex(index);
        SpanRasterizer routine = &SpanRasterizerNoDraw;
        for (size_t k = 0; k < std::size(kRoutineIndexes); ++k)
            if (kRoutineIndexes[k] == first)
                routine = kRoutines[k];
        RasterizerTable[index] = routine;
    }
}

} // namespace Vyrn
