#include "swraster/SpanVectors.h"

#include "swraster/PixelStages.h"

#include <algorithm>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VYRN_SPAN_VECTORS 1
#endif

namespace Vyrn {

namespace {

bool Offered()
{
#if defined(VYRN_SPAN_VECTORS)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool gInUse = Offered();

} // namespace

bool SpanVectorsOffered()
{
    static const bool offered = Offered();
    return offered;
}

bool SpanVectorsInUse()
{
    return gInUse;
}

bool UseSpanVectors(bool on)
{
    gInUse = on && SpanVectorsOffered();
    return gInUse;
}

bool MakeColumnPattern(const int32_t* columns, int64_t count, int32_t period, int32_t advance, ColumnPattern& out)
{
    out.blocks = 0;
    if (period <= 0 || advance < 0 || count <= 0)
        return false;
    // The shuffles come round after the least multiple of both 8 and the period.
    int32_t a = period, b = 8;
    while (b) {
        const int32_t r = a % b;
        a = b;
        b = r;
    }
    const int64_t blocks = period / a;
    if (blocks > ColumnPattern::kMostBlocks)
        return false;
    const int64_t roundPixels = blocks * 8;
    const int64_t roundAdvance = int64_t{advance} * (roundPixels / period);
    // Shorter rows than a round still take their blocks from it: only whole blocks inside the row are
    // checked against the columns, the rest never run.
    for (int64_t k = 0; k < blocks; ++k) {
        const int64_t at = k * 8;
        if (at + 8 > count)
            break;
        out.first[k] = columns[at] - columns[0];
        for (int j = 0; j < 8; ++j) {
            const int32_t offset = columns[at + j] - columns[at];
            if (offset < 0 || offset > 7)
                return false;
            out.offsets[k][j] = offset;
            out.bytes16[k][2 * j] = static_cast<uint8_t>(2 * offset);
            out.bytes16[k][2 * j + 1] = static_cast<uint8_t>(2 * offset + 1);
        }
    }
    // The columns must repeat as said: each one a round on takes the source columns a round on.
    for (int64_t i = roundPixels; i < count; ++i)
        if (columns[i] != columns[i - roundPixels] + roundAdvance)
            return false;
    if (roundAdvance > INT32_MAX)
        return false;
    out.blocks = static_cast<int32_t>(blocks);
    out.advance = static_cast<int32_t>(roundAdvance);
    return true;
}

#if defined(VYRN_SPAN_VECTORS)

namespace {

// 5-bit and 6-bit channels in 16-bit halves widened to 8 bits, top bits repeated below: c 33 / 4 puts
// c at bit 3 and again at bit -2, c 65 / 16 puts c at bit 2 and again at bit -4.
__attribute__((target("avx2"), always_inline)) inline __m256i Widen5(__m256i c)
{
    return _mm256_srli_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16(33)), 2);
}

__attribute__((target("avx2"), always_inline)) inline __m256i Widen6(__m256i c)
{
    return _mm256_srli_epi16(_mm256_mullo_epi16(c, _mm256_set1_epi16(65)), 4);
}

// Red, green and blue of R5G6B5 texels, one a 16-bit lane, each widened as Widen5 and Widen6 widen it
// but with no shift (the shift units are the busier ones in the stretches): the channel left in place
// (blue moved to the top by a product) times the factor that carries it to 8 bits with its top bits
// repeated below, the upper half of the product kept: (c 2^11) 264 / 2^16 = c 33 / 4 and
// (c 2^5) 8320 / 2^16 = c 65 / 16.
struct Channels565 {
    __m256i red, green, blue;
};

__attribute__((target("avx2"), always_inline)) inline Channels565 Widen565(__m256i t)
{
    const __m256i five = _mm256_set1_epi16(264);
    return Channels565{
        _mm256_mulhi_epu16(_mm256_and_si256(t, _mm256_set1_epi16(static_cast<int16_t>(0xF800))), five),
        _mm256_mulhi_epu16(_mm256_and_si256(t, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(8320)),
        _mm256_mulhi_epu16(_mm256_mullo_epi16(t, _mm256_set1_epi16(2048)), five)};
}

// Red and blue of the R5G6B5 texels in the lower halves of the lanes, widened, in place for
// 0xAARRGGBB (red in the upper half, blue in the lower); then green, widened, in the lower half.
__attribute__((target("avx2"), always_inline)) inline __m256i RedBlue565(__m256i v)
{
    return Widen5(_mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xF800)), 5),
                                  _mm256_and_si256(v, _mm256_set1_epi32(0x1F))));
}

__attribute__((target("avx2"), always_inline)) inline __m256i Green565(__m256i v)
{
    return Widen6(_mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(0x3F)));
}

// The R5G6B5 texels in the lower halves of the lanes as ExpandColor565 gives them (the upper halves
// are not read).
__attribute__((target("avx2"), always_inline)) inline __m256i Expand565(__m256i v)
{
    return _mm256_or_si256(_mm256_or_si256(RedBlue565(v), _mm256_slli_epi32(Green565(v), 8)),
                           _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}

// Whether `Texel` is the R5G6B5 form (RasterTexture::bits565); uint32_t is 0xAARRGGBB.
template <typename Texel>
inline constexpr bool kIs565 = std::is_same_v<Texel, uint16_t>;

// Eight texels from `at` on, as 0xAARRGGBB.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i Load8(const Texel* at)
{
    if constexpr (kIs565<Texel>)
        return Expand565(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
    else
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

template <typename Texel>
inline const Texel* TexelsOf(const RasterTexture& tex)
{
    if constexpr (kIs565<Texel>)
        return tex.bits565;
    else
        return tex.bits;
}

// Asks for the cache line of texel `index` from `texels` on, wherever it lies (a hint: nothing is read).
// A row of pixels reads two rows of texels and the next row one more: asked for a row ahead, it is in
// the cache when that row comes, as a panorama that moves brings its picture's rows anew each frame.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline void PrefetchTexel(const Texel* texels, int64_t index)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(texels) + static_cast<uintptr_t>(index) * sizeof(Texel);
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
}

// Lanes whose index is at most `last` (unsigned).
__attribute__((target("avx2"), always_inline)) inline __m256i Inside(__m256i index, __m256i last)
{
    return _mm256_cmpeq_epi32(_mm256_max_epu32(index, last), last);
}

// Texels at `index` where it is below the texel count (`last` = count - 1), transparent black elsewhere.
// An R5G6B5 lane reads its texel and the next one (the spare past the last) and keeps the first.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i Fetch(const RasterTexture& tex, __m256i index, __m256i last)
{
    const __m256i inside = Inside(index, last);
    if constexpr (kIs565<Texel>) {
        const __m256i pairs = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(),
                                                          reinterpret_cast<const int*>(tex.bits565), index, inside, 2);
        return _mm256_and_si256(Expand565(pairs), inside);
    } else {
        return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(tex.bits), index,
                                           inside, 4);
    }
}

// (a b) >> 16 of lanes whose factors are below 65536 (the upper halves are 0, and stay so).
__attribute__((target("avx2"), always_inline)) inline __m256i MulHigh16(__m256i a, __m256i b)
{
    return _mm256_mulhi_epu16(a, b);
}

// (c & 0xFF00FF) k for factors k of 0..255: red and blue times k each stay below 2^16, so both products
// are made side by side in the halves of the lane, where the full product would have them.
__attribute__((target("avx2"), always_inline)) inline __m256i MulRedBlue(__m256i c, __m256i k)
{
    return _mm256_mullo_epi16(_mm256_and_si256(c, _mm256_set1_epi32(0xFF00FF)), _mm256_or_si256(k, _mm256_slli_epi32(k, 16)));
}

// Green times k (0..255) in the lane's lower half: ((c & 0xFF00) k) >> 8.
__attribute__((target("avx2"), always_inline)) inline __m256i MulGreen(__m256i c, __m256i k)
{
    return _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(c, 8), _mm256_set1_epi32(0xFF)), k);
}

// Red, green and blue of `c` each times k (0..255) / 256, alpha 0; `kPair` is k in both halves of the lane.
__attribute__((target("avx2"), always_inline)) inline __m256i ScaleColourBy(__m256i c, __m256i k, __m256i kPair)
{
    const __m256i redBlue = _mm256_mullo_epi16(_mm256_and_si256(c, _mm256_set1_epi32(0xFF00FF)), kPair);
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(redBlue, 8), _mm256_set1_epi32(0xFF00FF)),
                           _mm256_and_si256(MulGreen(c, k), _mm256_set1_epi32(0xFF00)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i ScaleColour(__m256i c, __m256i a)
{
    return ScaleColourBy(c, a, _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
}

// Quotient of dividends below 2^17 by the divisors whose reciprocals are given (BlendPixelChannels).
__attribute__((target("avx2"), always_inline)) inline __m256i Divide(__m256i dividend, __m256i reciprocal)
{
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(dividend, reciprocal), 31);
    const __m256i odd =
        _mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(dividend, 32), _mm256_srli_epi64(reciprocal, 32)), 31);
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

// One texel of a bilinear sample: its alpha times its position weight added to `alpha`, its red and blue,
// and its green, times that, to the sums.
__attribute__((target("avx2"), always_inline)) inline void AddWeighted(__m256i t, __m256i w, __m256i& alpha, __m256i& redBlue,
                                                        __m256i& green)
{
    const __m256i k = MulHigh16(w, _mm256_srli_epi32(t, 24));
    alpha = _mm256_add_epi32(alpha, k);
    redBlue = _mm256_add_epi32(redBlue, MulRedBlue(t, k));
    green = _mm256_add_epi32(green, MulGreen(t, k));
}

// One channel (at `shift`) of BlendPixelChannels: ((dc dA) >> 8) inv + 256 pc over the combined alpha,
// held to 255, back in place.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendChannel(__m256i d, __m256i pm, __m256i dA, __m256i inv,
                                                            __m256i reciprocal, int shift)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i dc = _mm256_and_si256(_mm256_srl_epi32(d, _mm_cvtsi32_si128(shift)), byte);
    const __m256i pc = _mm256_and_si256(_mm256_srl_epi32(pm, _mm_cvtsi32_si128(shift)), byte);
    const __m256i dividend = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(dc, dA), 8), inv),
                                              _mm256_slli_epi32(pc, 8));
    return _mm256_sll_epi32(_mm256_min_epu32(Divide(dividend, reciprocal), byte), _mm_cvtsi32_si128(shift));
}

// BlendPixelChannels for eight pixels of premultiplied colour `pm` with weights `a`. Lanes whose combined
// alpha is 0 (a weight of 0 over a clear pixel) are to keep their pixel: `none` marks them.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendArgb(__m256i d, __m256i pm, __m256i a, __m256i& none)
{
    const __m256i k256 = _mm256_set1_epi32(256);
    const __m256i dA = _mm256_srli_epi32(d, 24);
    const __m256i inv = _mm256_sub_epi32(k256, a);
    const __m256i outA =
        _mm256_sub_epi32(k256, _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(k256, dA), inv), 8));
    none = _mm256_cmpeq_epi32(outA, _mm256_setzero_si256());
    const __m256i reciprocal = _mm256_i32gather_epi32(reinterpret_cast<const int*>(kBlendReciprocals.data()), outA, 4);
    return _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(outA, _mm256_set1_epi32(1)), 24),
                           _mm256_or_si256(BlendChannel(d, pm, dA, inv, reciprocal, 16),
                                           _mm256_or_si256(BlendChannel(d, pm, dA, inv, reciprocal, 8),
                                                           BlendChannel(d, pm, dA, inv, reciprocal, 0))));
}

// Red, green and blue of `t` each times its factor / 256 in its own place (ModulateColor), alpha 0. Channels and
// factors of 0..255 multiply in the lower halves of the lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i Modulate(__m256i t, __m256i kRed, __m256i kGreen, __m256i kBlue)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i red = _mm256_and_si256(_mm256_srli_epi32(t, 16), byte);
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(t, 8), byte);
    const __m256i blue = _mm256_and_si256(t, byte);
    return _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(red, kRed), 8), 16),
                           _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(green, kGreen), 8), 8),
                                           _mm256_srli_epi32(_mm256_mullo_epi16(blue, kBlue), 8)));
}

// The drawing colour's factors as the stretches take them. A grey colour (red, green and blue alike, as
// white is) scales the three channels as one: ModulateColor by k, k, k is ScaleColour by k. White (the
// colour of fades) takes each channel c to (255 c) >> 8, which is c - 1, or 0 for 0.
struct Tint {
    __m256i alpha, red, green, blue;
    __m256i alphaPair, greyPair;
    bool grey, white;
};

__attribute__((target("avx2"), always_inline)) inline Tint TintOf(const uint32_t* modulation)
{
    int32_t k[4] = {};
    for (int j = 0; modulation && j < 4; ++j)
        k[j] = static_cast<int32_t>(modulation[j]);
    Tint tint;
    tint.alpha = _mm256_set1_epi32(k[0]);
    tint.red = _mm256_set1_epi32(k[1]);
    tint.green = _mm256_set1_epi32(k[2]);
    tint.blue = _mm256_set1_epi32(k[3]);
    tint.alphaPair = _mm256_or_si256(tint.alpha, _mm256_slli_epi32(tint.alpha, 16));
    tint.greyPair = _mm256_or_si256(tint.red, _mm256_slli_epi32(tint.red, 16));
    tint.grey = modulation && modulation[1] == modulation[2] && modulation[2] == modulation[3];
    tint.white = tint.grey && modulation[1] == 255;
    return tint;
}

// ModulateColor of eight texels by the colour's red, green and blue.
__attribute__((target("avx2"), always_inline)) inline __m256i TintColour(__m256i t, const Tint& tint)
{
    if (tint.white)
        return _mm256_subs_epu8(t, _mm256_set1_epi32(static_cast<int32_t>(0xFF010101u)));
    return tint.grey ? ScaleColourBy(t, tint.red, tint.greyPair) : Modulate(t, tint.red, tint.green, tint.blue);
}

// Where eight bilinear samples fall: the texel up and left of each (its u and v, whole), and the weights
// of the texel columns and rows, right and below (fx, fy, odd, 1..65535) and left and above (gx, gy).
struct Place {
    __m256i iu, iv, fx, fy, gx, gy;
};

__attribute__((target("avx2"), always_inline)) inline Place PlaceOf(__m256i u, __m256i v)
{
    const __m256i high = _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i odd = _mm256_set1_epi32(0xFFFE);
    const __m256i whole = _mm256_set1_epi32(65536);
    Place at;
    at.iu = _mm256_and_si256(u, high);
    at.iv = _mm256_and_si256(v, high);
    at.fx = _mm256_add_epi32(_mm256_and_si256(_mm256_sub_epi32(u, at.iu), odd), one);
    at.fy = _mm256_add_epi32(_mm256_and_si256(_mm256_sub_epi32(v, at.iv), odd), one);
    at.gx = _mm256_sub_epi32(whole, at.fx);
    at.gy = _mm256_sub_epi32(whole, at.fy);
    return at;
}

// The R5G6B5 texels at `index` and right of them, one pair a lane, the left one in the lower half:
// the two texels of one row of a bilinear sample. `inside` has 0xFFFF in the halves whose texel lies
// inside the texture (the others read as transparent black: their bits are not to be used). One
// 32-bit read at scale 2 brings both (the spare texel past the last makes that safe), unless some
// lane's index is -1: past the end as it stands, but its right neighbour is texel 0.
struct TexelPairs {
    __m256i texels, inside;
};

__attribute__((target("avx2"), always_inline)) inline TexelPairs PairsAt(const RasterTexture& tex, __m256i index,
                                                                         __m256i last)
{
    TexelPairs pairs;
    const int32_t first = _mm256_cvtsi256_si32(index);
    const bool inRow = _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                           index, _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)))) == -1;
    if (inRow && first >= 0 && int64_t{first} + 9 <= int64_t{tex.texelCount}) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tex.bits565 + first));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tex.bits565 + first + 1));
        pairs.texels = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(here, right)),
                                               _mm_unpackhi_epi16(here, right), 1);
        pairs.inside = _mm256_set1_epi32(-1);
        return pairs;
    }
    const __m256i next = _mm256_add_epi32(index, _mm256_set1_epi32(1));
    const __m256i inside = Inside(index, last);
    const __m256i nextInside = Inside(next, last);
    const auto* texels = reinterpret_cast<const int*>(tex.bits565);
    pairs.texels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, index, inside, 2);
    if (_mm256_movemask_epi8(_mm256_andnot_si256(inside, nextInside)) != 0) {
        const __m256i right = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), texels, next, nextInside, 2);
        pairs.texels = _mm256_blend_epi16(pairs.texels, _mm256_slli_epi32(right, 16), 0xAA);
    }
    pairs.inside = _mm256_blend_epi16(inside, nextInside, 0xAA);
    return pairs;
}

// A bilinear sample's sums over R5G6B5 texel pairs, one a lane: the weights times alpha, and red,
// green and blue times those. A pair's two products are made and added in one step (each channel and
// weight is below 256, so no 16-bit factor reads as negative).
struct PairSums {
    __m256i alpha, red, green, blue;
};

// One row's pairs: their sums, `weights` their position weights (left in the lower half).
__attribute__((target("avx2"), always_inline)) inline PairSums SumPairs(const TexelPairs& p, __m256i weights)
{
    const __m256i k = _mm256_mulhi_epu16(weights, _mm256_and_si256(p.inside, _mm256_set1_epi16(255)));
    const __m256i t = p.texels;
    PairSums s;
    s.alpha = _mm256_madd_epi16(k, _mm256_set1_epi16(1));
    const Channels565 c = Widen565(t);
    s.red = _mm256_madd_epi16(c.red, k);
    s.green = _mm256_madd_epi16(c.green, k);
    s.blue = _mm256_madd_epi16(c.blue, k);
    return s;
}

__attribute__((target("avx2"), always_inline)) inline PairSums AddSums(const PairSums& a, const PairSums& b)
{
    return PairSums{_mm256_add_epi32(a.alpha, b.alpha), _mm256_add_epi32(a.red, b.red),
                    _mm256_add_epi32(a.green, b.green), _mm256_add_epi32(a.blue, b.blue)};
}

// The sample as BilinearSample packs it.
__attribute__((target("avx2"), always_inline)) inline __m256i PackPairSums(const PairSums& s)
{
    const __m256i byte1 = _mm256_set1_epi32(0xFF00);
    const __m256i red = _mm256_slli_epi32(_mm256_and_si256(s.red, byte1), 8);
    const __m256i green = _mm256_and_si256(s.green, byte1);
    const __m256i blue = _mm256_srli_epi32(s.blue, 8);
    return _mm256_or_si256(_mm256_slli_epi32(s.alpha, 24), _mm256_or_si256(red, _mm256_or_si256(green, blue)));
}

// Two lanes' 16-bit values side by side, `left` in the lower half.
__attribute__((target("avx2"), always_inline)) inline __m256i Pair(__m256i left, __m256i right)
{
    return _mm256_or_si256(left, _mm256_slli_epi32(right, 16));
}

// Lane k of the sixteen values of `low` then `high` at offsets[k] (0..15), each from the half its
// offset falls in.
__attribute__((target("avx2"), always_inline)) inline __m256i PickOfSixteen(__m256i low, __m256i high, __m256i offsets)
{
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, offsets), _mm256_permutevar8x32_epi32(high, offsets),
                              _mm256_cmpgt_epi32(offsets, _mm256_set1_epi32(7)));
}

// Whether every lane's offset is 0..most.
__attribute__((target("avx2"), always_inline)) inline bool OffsetsUpTo(__m256i offsets, int32_t most)
{
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(offsets, _mm256_set1_epi32(most)), offsets)) == -1;
}

// The texels at `offset` and one on from it of the sixteen from `from` on (each offset 0..14).
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline void PickFromSixteen(const Texel* from, __m256i offset,
                                                                           __m256i& here, __m256i& right)
{
    const __m256i low = Load8(from), high = Load8(from + 8);
    here = PickOfSixteen(low, high, offset);
    right = PickOfSixteen(low, high, _mm256_add_epi32(offset, _mm256_set1_epi32(1)));
}

// A picture scaled a little (the fog, laid wider or narrower than its texels) steps its samples by
// more or less than a texel a pixel, so eight of them read texels that lie close together but not side
// by side: where all of them and their right neighbours lie within sixteen texels from the first lane's,
// inside the texture (`below` texels further on too, the row under them), two plain reads a row bring
// them, far quicker than gathers. False (nothing read) otherwise.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline bool FetchClose(const RasterTexture& tex, __m256i index,
                                                                      int32_t below, __m256i& here, __m256i& right,
                                                                      __m256i* underHere = nullptr,
                                                                      __m256i* underRight = nullptr)
{
    const int32_t first = _mm256_cvtsi256_si32(index);
    const __m256i offset = _mm256_sub_epi32(index, _mm256_set1_epi32(first));
    if (first < 0 || int64_t{first} + below + 16 > int64_t{tex.texelCount} ||
        !OffsetsUpTo(offset, 14))
        return false;
    const Texel* at = TexelsOf<Texel>(tex) + first;
    PickFromSixteen(at, offset, here, right);
    if (underHere)
        PickFromSixteen(at + below, offset, *underHere, *underRight);
    return true;
}

// The texels at `index` and those right of them: plain loads where the lanes' indices run on one a
// pixel and all nine texels lie inside the texture, gathers otherwise.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline void FetchPair(const RasterTexture& tex, __m256i index, __m256i last,
                                                      __m256i& here, __m256i& right)
{
    const int32_t first = _mm256_cvtsi256_si32(index);
    const bool inRow = _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                           index, _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)))) == -1;
    if (inRow && first >= 0 && int64_t{first} + 9 <= int64_t{tex.texelCount}) {
        here = Load8(TexelsOf<Texel>(tex) + first);
        right = Load8(TexelsOf<Texel>(tex) + first + 1);
    } else if (!FetchClose<Texel>(tex, index, 0, here, right)) {
        here = Fetch<Texel>(tex, index, last);
        right = Fetch<Texel>(tex, _mm256_add_epi32(index, _mm256_set1_epi32(1)), last);
    }
}

// Whether every lane of these texels has an alpha of 8 or less: weighted by at most 65536 between them,
// they then sum to an alpha of 8 or less, which keeps the pixel whatever the weights.
__attribute__((target("avx2"), always_inline)) inline bool AllClear(__m256i a, __m256i b)
{
    const __m256i alpha = _mm256_max_epu32(_mm256_srli_epi32(a, 24), _mm256_srli_epi32(b, 24));
    return _mm256_movemask_epi8(_mm256_cmpgt_epi32(alpha, _mm256_set1_epi32(8))) == 0;
}

// The eight samples: point (BilinearSample's rules when `bilinear`), as ShadePixel takes them.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i Sample(const RasterTexture& tex, __m256i u, __m256i v, __m256i width,
                                                      __m256i last, bool bilinear)
{
    if (!bilinear)
        return Fetch<Texel>(tex, _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(v, 16), width), _mm256_srli_epi32(u, 16)),
                     last);
    const Place at = PlaceOf(u, v);
    const __m256i fx = at.fx, fy = at.fy, gx = at.gx, gy = at.gy;
    const __m256i i =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(at.iv, 16), width), _mm256_srai_epi32(at.iu, 16));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i w00 = MulHigh16(gx, gy), w10 = MulHigh16(fx, gy), w01 = MulHigh16(gx, fy), w11 = MulHigh16(fx, fy);
    // A picture moved across by part of a texel but lying on its rows (give or take a hair): one row of
    // texels weighs 257 or less in every lane and adds (257 x 255) >> 16 = 0 to every sum, so the other
    // row's two texels make the sample.
    const __m256i hair = _mm256_set1_epi32(257);
    const bool upperOnly = _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_max_epu32(w01, w11), hair)) == 0;
    const bool lowerOnly = !upperOnly && _mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_max_epu32(w00, w10), hair)) == 0;
    if constexpr (kIs565<Texel>) {
        // Opaque texels: their sums straight from the texel pairs, each row's two texels in one read.
        if (upperOnly)
            return PackPairSums(SumPairs(PairsAt(tex, i, last), Pair(w00, w10)));
        const PairSums lower = SumPairs(PairsAt(tex, _mm256_add_epi32(i, width), last), Pair(w01, w11));
        if (lowerOnly)
            return PackPairSums(lower);
        return PackPairSums(AddSums(SumPairs(PairsAt(tex, i, last), Pair(w00, w10)), lower));
    }
    if (upperOnly || lowerOnly) {
        const __m256i row = lowerOnly ? _mm256_add_epi32(i, width) : i;
        __m256i t0, t1;
        FetchPair<Texel>(tex, row, last, t0, t1);
        if (AllClear(t0, t1))
            return _mm256_setzero_si256();
        __m256i alpha = MulHigh16(lowerOnly ? w01 : w00, _mm256_srli_epi32(t0, 24));
        __m256i redBlue = MulRedBlue(t0, alpha);
        __m256i green = MulGreen(t0, alpha);
        AddWeighted(t1, lowerOnly ? w11 : w10, alpha, redBlue, green);
        redBlue = _mm256_and_si256(_mm256_srli_epi32(redBlue, 8), _mm256_set1_epi32(0xFF00FF));
        green = _mm256_and_si256(green, _mm256_set1_epi32(0xFF00));
        return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_or_si256(redBlue, green));
    }
    __m256i t00, t10, t01, t11;
    // A span that steps about one texel a pixel (a picture moved, not scaled) reads eight texels in a
    // row from each of the four places: plain loads then, where all of them lie inside the texture.
    const int32_t first = _mm256_cvtsi256_si32(i);
    const int32_t rowLength = _mm256_cvtsi256_si32(width);
    const bool inRow = _mm256_movemask_epi8(_mm256_cmpeq_epi32(
                           i, _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)))) == -1;
    if (inRow && first >= 0 && int64_t{first} + rowLength + 8 < int64_t{tex.texelCount}) {
        const Texel* at = TexelsOf<Texel>(tex) + first;
        t00 = Load8(at);
        t10 = Load8(at + 1);
        t01 = Load8(at + rowLength);
        t11 = Load8(at + rowLength + 1);
    } else if (!FetchClose<Texel>(tex, i, rowLength, t00, t10, &t01, &t11)) {
        t00 = Fetch<Texel>(tex, i, last);
        t10 = Fetch<Texel>(tex, _mm256_add_epi32(i, one), last);
        t01 = Fetch<Texel>(tex, _mm256_add_epi32(i, width), last);
        t11 = Fetch<Texel>(tex, _mm256_add_epi32(_mm256_add_epi32(i, width), one), last);
    }
    if (AllClear(_mm256_max_epu32(t00, t10), _mm256_max_epu32(t01, t11)))
        return _mm256_setzero_si256();
    // Alpha, red and blue, green: each texel's channels times its weight, summed.
    __m256i alpha = MulHigh16(w00, _mm256_srli_epi32(t00, 24));
    __m256i redBlue = MulRedBlue(t00, alpha);
    __m256i green = MulGreen(t00, alpha);
    AddWeighted(t10, w10, alpha, redBlue, green);
    AddWeighted(t01, w01, alpha, redBlue, green);
    AddWeighted(t11, w11, alpha, redBlue, green);
    redBlue = _mm256_and_si256(_mm256_srli_epi32(redBlue, 8), _mm256_set1_epi32(0xFF00FF));
    green = _mm256_and_si256(green, _mm256_set1_epi32(0xFF00));
    return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_or_si256(redBlue, green));
}

// The bilinear sample of a picture laid about a texel a pixel, where every sample sits within a hair of
// a texel centre: the three texels around that one then weigh 257 or less each and add
// (257 x 255) >> 16 = 0 to every sum, so the sample is the near texel's share alone, read once. The
// eight near texels lie side by side from `first` on, `weight` their position weights (NearWeight).
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i SampleNearTexels(const RasterTexture& tex, int32_t first,
                                                                               __m256i weight, __m256i last)
{
    const __m256i t = first >= 0 && int64_t{first} + 8 <= int64_t{tex.texelCount}
                          ? Load8(TexelsOf<Texel>(tex) + first)
                          : Fetch<Texel>(tex, _mm256_add_epi32(_mm256_set1_epi32(first),
                                                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
                                         last);
    const __m256i alpha = MulHigh16(weight, _mm256_srli_epi32(t, 24));
    const __m256i redBlue = _mm256_and_si256(_mm256_srli_epi32(MulRedBlue(t, alpha), 8), _mm256_set1_epi32(0xFF00FF));
    const __m256i green = _mm256_and_si256(MulGreen(t, alpha), _mm256_set1_epi32(0xFF00));
    return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_or_si256(redBlue, green));
}

// The near texel's weight of samples at u and v: of each pair of odd fractions as Sample takes them,
// the larger.
__attribute__((target("avx2"), always_inline)) inline __m256i NearWeight(__m256i u, __m256i v)
{
    const __m256i odd = _mm256_set1_epi32(0xFFFE), one = _mm256_set1_epi32(1), whole = _mm256_set1_epi32(65536);
    const __m256i fx = _mm256_or_si256(_mm256_and_si256(u, odd), one);
    const __m256i fy = _mm256_or_si256(_mm256_and_si256(v, odd), one);
    return MulHigh16(_mm256_max_epu32(fx, _mm256_sub_epi32(whole, fx)), _mm256_max_epu32(fy, _mm256_sub_epi32(whole, fy)));
}

// The pixels of a span, [from, to), whose samples all sit within a hair of a texel centre: each one's
// column and row fraction within 257 / 65536 of a whole texel (the texels around then weigh at most
// (258 x 65535) >> 16 = 257). Along a span laid about a texel a pixel each fraction drifts by a fixed
// step, so those pixels are one stretch, and their near texels lie side by side on one row, pixel k's at
// `index` + k. Only pixels whose coordinates stay inside the 32 bits the lanes step in count.
struct NearStretch {
    int64_t from = 0, to = 0;
    uint32_t index = 0;
};

// The k of [from, to) at which low <= s + k d <= high. This and every helper the stretches call take
// their AVX2 target: built for SSE, they would run with the upper halves of the registers dirty.
__attribute__((target("avx2"))) inline void KeepBetween(int64_t s, int64_t d, int64_t low, int64_t high, int64_t& from,
                                                        int64_t& to)
{
    if (d < 0) {
        s = -s;
        d = -d;
        std::swap(low, high);
        low = -low;
        high = -high;
    }
    // Where it holds from end to end, or nowhere: no division.
    const int64_t first = s + from * d, last = s + (to - 1) * d;
    if (to <= from || (first >= low && last <= high))
        return;
    if (last < low || first > high) {
        to = from;
        return;
    }
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    from = std::max(from, -floorDiv(s - low, d));
    to = std::min(to, floorDiv(high - s, d) + 1);
}

// The pixels of [from, to) that sit within a hair of a texel centre (NearStretch). Bounded by the
// stretch, the range costs no division unless one of its ends falls inside it.
__attribute__((target("avx2"))) inline NearStretch NearStretchOf(uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                                                                 int32_t width, int64_t from, int64_t to)
{
    NearStretch near{from, to, 0};
    const int64_t u0 = static_cast<int32_t>(u), v0 = static_cast<int32_t>(v);
    const int64_t stepU = static_cast<int32_t>(du), stepV = static_cast<int32_t>(dv);
    // The nearest whole texel of the first sample and how far off it lies; along the row the whole
    // texel steps by one a pixel, down it not at all.
    const int64_t column = (u0 + 0x8000) >> 16, row = (v0 + 0x8000) >> 16;
    near.index = static_cast<uint32_t>(row) * static_cast<uint32_t>(width) + static_cast<uint32_t>(column);
    // A picture moved, not scaled: its fractions hold all along, so the first sample says it for all.
    if (stepU == 65536 && stepV == 0) {
        const int64_t offU = u0 - column * 65536, offV = v0 - row * 65536;
        if (offU < -257 || offU > 257 || offV < -257 || offV > 257) {
            near.to = near.from;
            return near;
        }
        if (u0 + from * 65536 >= INT32_MIN && u0 + (to - 1) * 65536 <= INT32_MAX)
            return near;
    }
    KeepBetween(u0 - column * 65536, stepU - 65536, -257, 257, near.from, near.to);
    KeepBetween(v0 - row * 65536, stepV, -257, 257, near.from, near.to);
    KeepBetween(u0, stepU, INT32_MIN, INT32_MAX, near.from, near.to);
    KeepBetween(v0, stepV, INT32_MIN, INT32_MAX, near.from, near.to);
    return near;
}

// A run of pixels of a span that steps about a texel a pixel along a row of texels, where every sample
// gives an opaque texel the same share of its alpha (255) at each of its four places (up and left,
// right, below, below right). Found when the run's fractions neither wrap (the texels then move on one a
// pixel, from `first`) nor, from end to end, carry any share across a step: each weight rises or falls
// with each fraction, so two corners of the fractions' ranges bound it.
struct EvenRun {
    bool even = false;
    int64_t first = 0;
    uint32_t shares[4] = {};
};

__attribute__((target("avx2"))) EvenRun FindEvenRun(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int64_t length,
                                                    int32_t width)
{
    EvenRun run;
    const int64_t u0 = static_cast<int32_t>(u), v0 = static_cast<int32_t>(v);
    const int64_t u1 = u0 + (length - 1) * int64_t{static_cast<int32_t>(du)};
    const int64_t v1 = v0 + (length - 1) * int64_t{static_cast<int32_t>(dv)};
    if (u1 != static_cast<int32_t>(u + static_cast<uint32_t>(length - 1) * du) ||
        v1 != static_cast<int32_t>(v + static_cast<uint32_t>(length - 1) * dv))
        return run; // past the 32 bits the lanes step in
    if ((u1 >> 16) != (u0 >> 16) + length - 1 || (v1 >> 16) != (v0 >> 16))
        return run;
    // Odd fractions 1..65535 as Sample takes them, and their complements.
    auto fraction = [](int64_t q) { return static_cast<int32_t>((q & 0xFFFE) + 1); };
    const int32_t fx[2] = {std::min(fraction(u0), fraction(u1)), std::max(fraction(u0), fraction(u1))};
    const int32_t fy[2] = {std::min(fraction(v0), fraction(v1)), std::max(fraction(v0), fraction(v1))};
    const int32_t gx[2] = {65536 - fx[1], 65536 - fx[0]}, gy[2] = {65536 - fy[1], 65536 - fy[0]};
    // The four shares at the low corner of the fractions' ranges in the lower half, at the high corner in
    // the upper, made side by side in 16-bit lanes: this runs for every few dozen pixels of a frame. Every
    // weight is below 65536, so the upper half of its product with another is the product >> 16, and the
    // upper half of that times 255 the share.
    const __m128i a = _mm_setr_epi16(static_cast<int16_t>(gx[0]), static_cast<int16_t>(fx[0]), static_cast<int16_t>(gx[0]),
                                     static_cast<int16_t>(fx[0]), static_cast<int16_t>(gx[1]), static_cast<int16_t>(fx[1]),
                                     static_cast<int16_t>(gx[1]), static_cast<int16_t>(fx[1]));
    const __m128i b = _mm_setr_epi16(static_cast<int16_t>(gy[0]), static_cast<int16_t>(gy[0]), static_cast<int16_t>(fy[0]),
                                     static_cast<int16_t>(fy[0]), static_cast<int16_t>(gy[1]), static_cast<int16_t>(gy[1]),
                                     static_cast<int16_t>(fy[1]), static_cast<int16_t>(fy[1]));
    const __m128i shares = _mm_mulhi_epu16(_mm_mulhi_epu16(a, b), _mm_set1_epi16(255));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi16(shares, _mm_unpackhi_epi64(shares, shares))) & 0xFF) != 0xFF)
        return run;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(run.shares), _mm_cvtepu16_epi32(shares));
    run.first = static_cast<int32_t>(static_cast<uint32_t>(v0 >> 16) * static_cast<uint32_t>(width) +
                                     static_cast<uint32_t>(u0 >> 16));
    run.even = true;
    return run;
}

// How many pixels from the first keep its texel steps and shares, worked out at once where only one
// fraction drifts (a picture laid a hair off a texel a pixel across, or down, not both): each share then
// holds while that fraction stays in a range found from the share's rule backwards, and the fraction moves
// by the same amount a pixel. 0 where both drift (the runs are then found by trying lengths).
__attribute__((target("avx2"))) int64_t DriftRunLength(uint32_t u, uint32_t v, uint32_t du, uint32_t dv)
{
    const int64_t driftU = int64_t{static_cast<int32_t>(du)} - 0x10000, driftV = static_cast<int32_t>(dv);
    if (driftU != 0 && driftV != 0)
        return 0;
    if (driftU == 0 && driftV == 0)
        return INT64_MAX;
    const bool across = driftU != 0;
    const int64_t drift = across ? driftU : driftV;
    const int64_t q0 = static_cast<int32_t>(across ? u : v) & 0xFFFF;
    auto fraction = [](int64_t q) { return (q & 0xFFFE) + 1; };
    const int64_t still = fraction(static_cast<int32_t>(across ? v : u) & 0xFFFF);
    auto share = [](int64_t a, int64_t b) { return (((a * b) >> 16) * 255) >> 16; };
    // The least weight a that, times b, comes to a share of k or more.
    auto leastFor = [](int64_t k, int64_t b) {
        const int64_t product = ((k << 16) + 254) / 255;
        return ((product << 16) + b - 1) / b;
    };
    // The fractions the run may pass through: inside the texel, then inside every share's range, on the
    // side the fraction moves to.
    int64_t low = 0, high = 0xFFFF;
    // Up and left, right, below, below right: the drifting weight (its fraction, or 65536 less it) and the
    // still one.
    for (int k = 0; k < 4; ++k) {
        const bool driftingIsFraction = across ? (k & 1) != 0 : (k & 2) != 0;
        const bool stillIsFraction = across ? (k & 2) != 0 : (k & 1) != 0;
        const int64_t b = stillIsFraction ? still : 65536 - still;
        const int64_t a0 = driftingIsFraction ? fraction(q0) : 65536 - fraction(q0);
        const int64_t held = share(a0, b);
        if ((drift > 0) == driftingIsFraction) {
            // The weight grows: it may grow to one below the least that gives a share more.
            const int64_t most = leastFor(held + 1, b) - 1;
            if (driftingIsFraction)
                high = std::min(high, ((most - 1) & ~int64_t{1}) + 1);
            else
                low = std::max(low, (65536 - most) & ~int64_t{1});
        } else if (held > 0) {
            // The weight shrinks: it may shrink to the least that still gives this share.
            const int64_t least = leastFor(held, b);
            if (driftingIsFraction)
                low = std::max(low, least & ~int64_t{1});
            else
                high = std::min(high, ((65535 - least) & ~int64_t{1}) + 1);
        }
    }
    if (q0 < low || q0 > high)
        return 0;
    const int64_t room = drift > 0 ? high - q0 : q0 - low;
    return (drift == 1 || drift == -1 ? room : room / (drift > 0 ? drift : -drift)) + 1;
}

// The eight bilinear samples of an even run, when every texel they read is opaque: Sample's sums with
// the run's shares in place of each texel's. False (and `out` untouched) otherwise. Only the texels
// whose share is not 0 are read (`Taps` of them: the first at `at`, the next `step` on, then a row down
// from both): a texel whose share is 0 weighs 257 or less and adds 0 whatever its alpha.
struct EvenShares {
    __m256i pair[4]; // each share in both halves of the lane, for red and blue side by side
    __m256i single[4];
    __m256i alpha; // the shares' sum, in place
};

// One texel's channels times its share, added to the sums; its bits kept in `all`.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline void AddShare(const Texel* at, const EvenShares& s, int k,
                                                                    __m256i& redBlue, __m256i& green, __m256i& all)
{
    if constexpr (kIs565<Texel>) {
        const __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        redBlue = _mm256_add_epi32(redBlue, _mm256_mullo_epi16(RedBlue565(v), s.pair[k]));
        green = _mm256_add_epi32(green, _mm256_mullo_epi16(Green565(v), s.single[k]));
        return;
    }
    const __m256i t = Load8(at);
    redBlue = _mm256_add_epi32(redBlue, _mm256_mullo_epi16(_mm256_and_si256(t, _mm256_set1_epi32(0xFF00FF)), s.pair[k]));
    green = _mm256_add_epi32(
        green, _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(0xFF)), s.single[k]));
    all = _mm256_and_si256(all, t);
}

template <int Taps, typename Texel>
__attribute__((target("avx2"), always_inline)) inline bool SampleOpaqueEven(const Texel* at, int32_t step,
                                                                            int32_t rowLength, const EvenShares& s,
                                                                            __m256i& out)
{
    __m256i redBlue = _mm256_setzero_si256(), green = _mm256_setzero_si256(), all = _mm256_set1_epi32(-1);
    AddShare(at, s, 0, redBlue, green, all);
    if constexpr (Taps >= 2)
        AddShare(at + step, s, 1, redBlue, green, all);
    if constexpr (Taps == 4) {
        AddShare(at + rowLength, s, 2, redBlue, green, all);
        AddShare(at + rowLength + step, s, 3, redBlue, green, all);
    }
    // R5G6B5 texels are opaque, every one.
    if (!kIs565<Texel> && !_mm256_testc_si256(all, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))))
        return false;
    out = _mm256_or_si256(s.alpha,
                          _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(redBlue, 8), _mm256_set1_epi32(0xFF00FF)),
                                          _mm256_and_si256(green, _mm256_set1_epi32(0xFF00))));
    return true;
}

// Sixteen texels of R5G6B5 from `at`: each channel, widened, times its share (`share` in every 16-bit
// lane) added to the sums, a texel to a 16-bit lane. No sum reaches 65536: the shares come to 255 at
// most.
__attribute__((target("avx2"), always_inline)) inline void AddShare16(const uint16_t* at, __m256i share, __m256i& red,
                                                                      __m256i& green, __m256i& blue)
{
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const Channels565 c = Widen565(t);
    red = _mm256_add_epi16(red, _mm256_mullo_epi16(c.red, share));
    green = _mm256_add_epi16(green, _mm256_mullo_epi16(c.green, share));
    blue = _mm256_add_epi16(blue, _mm256_mullo_epi16(c.blue, share));
}

// Sixteen samples of an even run from R5G6B5 texels (SampleOpaqueEven's sums, sixteen a read), as two
// eights of opaque colour words.
template <int Taps>
__attribute__((target("avx2"), always_inline)) inline void SampleOpaqueEven16(const uint16_t* at, int32_t step,
                                                                              int32_t rowLength, const EvenShares& s,
                                                                              __m256i& first, __m256i& second)
{
    __m256i red = _mm256_setzero_si256(), green = _mm256_setzero_si256(), blue = _mm256_setzero_si256();
    AddShare16(at, s.pair[0], red, green, blue);
    if constexpr (Taps >= 2)
        AddShare16(at + step, s.pair[1], red, green, blue);
    if constexpr (Taps == 4) {
        AddShare16(at + rowLength, s.pair[2], red, green, blue);
        AddShare16(at + rowLength + step, s.pair[3], red, green, blue);
    }
    // Green and blue, alpha and red, side by side in 16-bit lanes; then interleaved into words, whose
    // eights come out of the halves of the register crossed.
    const __m256i greenBlue = _mm256_or_si256(_mm256_and_si256(green, _mm256_set1_epi16(static_cast<int16_t>(0xFF00))),
                                              _mm256_srli_epi16(blue, 8));
    const __m256i alphaRed = _mm256_or_si256(_mm256_set1_epi16(static_cast<int16_t>(0xFF00)), _mm256_srli_epi16(red, 8));
    const __m256i low = _mm256_unpacklo_epi16(greenBlue, alphaRed), high = _mm256_unpackhi_epi16(greenBlue, alphaRed);
    first = _mm256_permute2x128_si256(low, high, 0x20);
    second = _mm256_permute2x128_si256(low, high, 0x31);
}

// How an even run's samples reach the pixels: stored opaque (their weight above 239, the drawing colour's
// alpha taken in), or at a weight of 239 or less over the pixels, as the general samples blend them onto
// a destination without alpha (format group 1) or with it (group 0).
enum class EvenStore { Opaque, OverOpaque, OverAlpha };

// The weight an even run's samples share, and what it leaves of the pixels under them.
struct EvenWeight {
    __m256i a, left, leftPair;
};

// The lanes past a span's end among the eight from pixel `i` on (`to` its end): `part` when there are
// any, `inSpan` the lanes before it.
struct GroupLanes {
    bool part;
    __m256i inSpan;
};

__attribute__((target("avx2"), always_inline)) inline GroupLanes LanesOf(int64_t i, int64_t to)
{
    const bool part = to - i < 8;
    return {part, part ? _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(to - i)),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))
                       : _mm256_set1_epi32(-1)};
}

// Eight pixels stored, or only the lanes `inSpan` of them when `part`.
__attribute__((target("avx2"), always_inline)) inline void Store(uint32_t* p, __m256i pixels, bool part, __m256i inSpan)
{
    if (part)
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), inSpan, pixels);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), pixels);
}

// Eight pixels read, or only the lanes `inSpan` of them (the others 0) when `part`.
__attribute__((target("avx2"), always_inline)) inline __m256i Load(const uint32_t* p, bool part, __m256i inSpan)
{
    return part ? _mm256_maskload_epi32(reinterpret_cast<const int*>(p), inSpan)
                : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Eight samples of an even run (their colour in `t`) stored as `How` says; only the first `lanes` of
// them when that is fewer (the last pixels of a span), the pixels past them neither read nor written.
template <EvenStore How>
__attribute__((target("avx2"), always_inline)) inline void PutEven(uint32_t* p, __m256i t, const uint32_t* modulation,
                                                                  const Tint& tint, const EvenWeight& w,
                                                                  int64_t lanes = 8)
{
    if (lanes <= 0)
        return;
    const auto [part, inSpan] = LanesOf(0, lanes);
    const __m256i opaqueAlpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if (modulation)
        t = ScaleColourBy(TintColour(t, tint), tint.alpha, tint.alphaPair);
    if constexpr (How == EvenStore::Opaque) {
        Store(p, _mm256_or_si256(t, opaqueAlpha), part, inSpan);
        return;
    }
    const __m256i d = Load(p, part, inSpan);
    if constexpr (How == EvenStore::OverOpaque) {
        const __m256i kept = ScaleColourBy(d, w.left, w.leftPair);
        Store(p, _mm256_or_si256(_mm256_add_epi32(kept, _mm256_and_si256(t, _mm256_set1_epi32(0xFFFFFF))), opaqueAlpha),
              part, inSpan);
    } else {
        __m256i none;
        const __m256i blended = BlendArgb(d, t, w.a, none);
        Store(p, _mm256_blendv_epi8(blended, d, none), part, inSpan);
    }
}

// The samples of an even run, eight at a time from `texels` on, as long as all the texels they read are
// opaque: at most `pixels` of them (the last few, fewer than eight, as one more eight whose lanes past
// them are not stored), stored as `How` says, `weight` the weight they come to. Returns how many pixels
// it stored.
template <int Taps, typename Texel, EvenStore How>
__attribute__((target("avx2"), always_inline)) inline int64_t StoreEvenGroups(uint32_t* dst, const Texel* texels,
                                                                             int32_t step, int32_t rowLength,
                                                                             const EvenShares& shares, int64_t pixels,
                                                                             const uint32_t* modulation, uint32_t weight)
{
    const int64_t groups = pixels / 8;
    const Tint tint = TintOf(modulation);
    // Every sample of the run weighs the same: what it leaves of the pixel under it is worked out once.
    EvenWeight w;
    w.a = _mm256_set1_epi32(static_cast<int32_t>(weight));
    w.left = _mm256_set1_epi32(static_cast<int32_t>(255 - weight));
    w.leftPair = _mm256_or_si256(w.left, _mm256_slli_epi32(w.left, 16));
    int64_t g = 0;
    if constexpr (kIs565<Texel>) {
        // R5G6B5 texels are opaque, every one: sixteen samples at a time.
        for (; g + 1 < groups; g += 2) {
            __m256i t[2];
            PrefetchTexel(texels, g * 8 + 2 * int64_t{rowLength});
            SampleOpaqueEven16<Taps>(texels + g * 8, step, rowLength, shares, t[0], t[1]);
            PutEven<How>(dst + g * 8, t[0], modulation, tint, w);
            PutEven<How>(dst + g * 8 + 8, t[1], modulation, tint, w);
        }
    }
    for (__m256i t; g < groups && SampleOpaqueEven<Taps>(texels + g * 8, step, rowLength, shares, t); ++g) {
        PrefetchTexel(texels, g * 8 + 2 * int64_t{rowLength});
        PutEven<How>(dst + g * 8, t, modulation, tint, w);
    }
    if (__m256i t; g == groups && pixels % 8 != 0 && SampleOpaqueEven<Taps>(texels + g * 8, step, rowLength, shares, t)) {
        PutEven<How>(dst + g * 8, t, modulation, tint, w, pixels % 8);
        return pixels;
    }
    return g * 8;
}

// StoreEvenGroups for the run's places whose share is not 0 (`taps` of them, at `at` from `texels`).
template <typename Texel, EvenStore How>
__attribute__((target("avx2"))) int64_t StoreEvenTaps(uint32_t* dst, const Texel* texels, int32_t rowLength, int taps,
                                                      const int32_t (&at)[4], const EvenShares& shares, int64_t pixels,
                                                      const uint32_t* modulation, uint32_t weight)
{
    if (taps == 1)
        return StoreEvenGroups<1, Texel, How>(dst, texels + at[0], 0, rowLength, shares, pixels, modulation, weight);
    if (taps == 2)
        return StoreEvenGroups<2, Texel, How>(dst, texels + at[0], at[1] - at[0], rowLength, shares, pixels,
                                                modulation, weight);
    return StoreEvenGroups<4, Texel, How>(dst, texels, 1, rowLength, shares, pixels, modulation, weight);
}

// The samples of an even run from `texels` (the first one's texel up and left) on, its shares `k` at the
// four places (up and left, right, below, below right), onto a destination with alpha when
// `alphaDestination`.
template <typename Texel>
__attribute__((target("avx2"), noinline)) int64_t StoreEvenRun(uint32_t* dst, const Texel* texels, int32_t rowLength,
                                                               const uint32_t (&k)[4], int64_t pixels,
                                                               const uint32_t* modulation, bool alphaDestination)
{
    const uint32_t sum = k[0] + k[1] + k[2] + k[3];
    const uint32_t weight = modulation ? (modulation[0] * sum) >> 8 : sum;
    // Samples whose texels' alpha comes to 8 or less keep their pixels: the general samples see to them.
    if (sum < 9)
        return 0;
    // The places whose share is not 0, in order.
    const int32_t offsets[4] = {0, 1, rowLength, rowLength + 1};
    int32_t at[4] = {};
    uint32_t share[4] = {};
    int taps = 0;
    for (int j = 0; j < 4; ++j)
        if (k[j] != 0) {
            at[taps] = offsets[j];
            share[taps++] = k[j];
        }
    if (taps == 3) {
        // Three places read as four, in their own order.
        taps = 4;
        std::copy(offsets, offsets + 4, at);
        std::copy(k, k + 4, share);
    }
    EvenShares shares;
    for (int j = 0; j < 4; ++j) {
        shares.single[j] = _mm256_set1_epi32(static_cast<int32_t>(share[j]));
        shares.pair[j] = _mm256_set1_epi32(static_cast<int32_t>(share[j] | (share[j] << 16)));
    }
    shares.alpha = _mm256_set1_epi32(static_cast<int32_t>(sum << 24));
    const EvenStore store = weight > 239 ? EvenStore::Opaque : alphaDestination ? EvenStore::OverAlpha : EvenStore::OverOpaque;
    if (store == EvenStore::Opaque)
        return StoreEvenTaps<Texel, EvenStore::Opaque>(dst, texels, rowLength, taps, at, shares, pixels, modulation, weight);
    if (store == EvenStore::OverAlpha)
        return StoreEvenTaps<Texel, EvenStore::OverAlpha>(dst, texels, rowLength, taps, at, shares, pixels, modulation,
                                                          weight);
    return StoreEvenTaps<Texel, EvenStore::OverOpaque>(dst, texels, rowLength, taps, at, shares, pixels, modulation,
                                                       weight);
}

// The lanes a drifting run works its fractions in: sixteen of 16 bits for R5G6B5 texels (sixteen samples
// a group), else eight of 32.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i Lanes(int32_t value)
{
    if constexpr (kIs565<Texel>)
        return _mm256_set1_epi16(static_cast<int16_t>(value));
    else
        return _mm256_set1_epi32(value);
}

template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i AddLanes(__m256i a, __m256i b)
{
    if constexpr (kIs565<Texel>)
        return _mm256_add_epi16(a, b);
    else
        return _mm256_add_epi32(a, b);
}

template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i SubLanes(__m256i a, __m256i b)
{
    if constexpr (kIs565<Texel>)
        return _mm256_sub_epi16(a, b);
    else
        return _mm256_sub_epi32(a, b);
}

// Each lane's fraction of a group's samples: the first's `start`, stepping `step` a pixel (fractions only).
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i LaneFractions(uint32_t start, uint32_t step)
{
    const __m256i lane = kIs565<Texel> ? _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)
                                       : _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i drift = kIs565<Texel> ? _mm256_mullo_epi16(lane, Lanes<Texel>(static_cast<int32_t>(step & 0xFFFF)))
                                        : _mm256_mullo_epi32(lane, Lanes<Texel>(static_cast<int32_t>(step & 0xFFFF)));
    return AddLanes<Texel>(Lanes<Texel>(static_cast<int32_t>(start & 0xFFFF)), drift);
}

// Where the fractions drift a little a pixel (a picture laid a hair off a texel a pixel, as the rounding
// of an unscaled picture's steps leaves most): the shares step every few dozen pixels, so no run of even
// shares is long, but the texels still move on one a pixel along one row. Each sample's shares are then
// worked out in its own lane, as Sample works them out, and the samples are stored opaque, eight at a
// time (sixteen of R5G6B5 texels), while the texels they read are opaque and every weight is above 239.
// The span's last pixels, fewer than a group, go with one more group when nothing but the span's end
// stops the run there: its lanes past the end are worked out but neither stored nor asked to weigh
// above 239 (they read texels inside the texture, that is all). Returns how many pixels of `count` it
// stored, from the first.
template <typename Texel>
__attribute__((target("avx2"), noinline)) int64_t StoreDriftRun(uint32_t* dst, int64_t count, uint32_t u, uint32_t v,
                                                                uint32_t du, uint32_t dv, const RasterTexture& tex,
                                                                const uint32_t* modulation)
{
    constexpr int kLanes = kIs565<Texel> ? 16 : 8;
    const int64_t u0 = static_cast<int32_t>(u), v0 = static_cast<int32_t>(v);
    const int64_t driftU = int64_t{static_cast<int32_t>(du)} - 0x10000, driftV = static_cast<int32_t>(dv);
    // The pixels over which the texel up and left moves on one a pixel along one row: neither fraction
    // leaves its texel. A drift of one (the rounding of most unscaled pictures' steps) takes no division.
    const auto inside = [](int64_t fraction, int64_t drift) {
        if (drift == 0)
            return INT64_MAX;
        if (drift == 1 || drift == -1)
            return drift > 0 ? 0x10000 - fraction : fraction + 1;
        return drift > 0 ? (0xFFFF - fraction) / drift + 1 : fraction / -drift + 1;
    };
    const int64_t reach = std::min({count, inside(u0 & 0xFFFF, driftU), inside(v0 & 0xFFFF, driftV)});
    // The texels the groups read, up to the last one's lanes, lie inside the texture.
    const int64_t first = (v0 >> 16) * tex.width + (u0 >> 16);
    const auto fits = [&](int64_t pixels) {
        return first >= 0 && first + (pixels + kLanes - 1) / kLanes * kLanes + tex.width + 1 < int64_t{tex.texelCount};
    };
    int64_t n = reach / kLanes * kLanes;
    if (reach == count && fits(count))
        n = count;
    // Past the 32 bits the lanes step in, or past the texels: not here.
    if (n <= 0 || u0 + (n - 1) * static_cast<int32_t>(du) != static_cast<int32_t>(u + static_cast<uint32_t>(n - 1) * du) ||
        v0 + (n - 1) * driftV != static_cast<int32_t>(v + static_cast<uint32_t>(n - 1) * dv) || !fits(n))
        return 0;
    const Tint tint = TintOf(modulation);
    const EvenWeight unused{};
    // Each lane's fractions, moved on a group at a time; odd, as Sample takes them, with their complements.
    __m256i fu = LaneFractions<Texel>(u, du), fv = LaneFractions<Texel>(v, dv);
    const __m256i groupU = Lanes<Texel>(static_cast<int32_t>(driftU * kLanes));
    const __m256i groupV = Lanes<Texel>(static_cast<int32_t>(driftV * kLanes));
    const __m256i fractionBits = Lanes<Texel>(0xFFFE), oddBit = Lanes<Texel>(1), full = Lanes<Texel>(255);
    // 65536 less a fraction: in 16-bit lanes, 0 less it.
    const __m256i whole = Lanes<Texel>(kIs565<Texel> ? 0 : 65536);
    const __m256i alphaFactor = _mm256_set1_epi16(static_cast<int16_t>(modulation ? modulation[0] : 0));
    const int allLanes = _mm256_movemask_epi8(Lanes<Texel>(kIs565<Texel> ? -1 : 0xFFFF));
    const Texel* texels = TexelsOf<Texel>(tex) + first;
    int64_t done = 0;
    for (; done < n; done += kLanes) {
        // The lanes to store: all of them but in a last group the span's end cuts.
        const int64_t lanes = std::min<int64_t>(n - done, kLanes);
        const int stored = lanes == kLanes ? allLanes
                                           : allLanes & static_cast<int>((1u << (lanes * (32 / kLanes))) - 1);
        PrefetchTexel(texels, done + 2 * int64_t{tex.width});
        const __m256i fx = _mm256_or_si256(_mm256_and_si256(fu, fractionBits), oddBit);
        const __m256i fy = _mm256_or_si256(_mm256_and_si256(fv, fractionBits), oddBit);
        const __m256i gx = SubLanes<Texel>(whole, fx), gy = SubLanes<Texel>(whole, fy);
        EvenShares shares;
        shares.single[0] = MulHigh16(MulHigh16(gx, gy), full);
        shares.single[1] = MulHigh16(MulHigh16(fx, gy), full);
        shares.single[2] = MulHigh16(MulHigh16(gx, fy), full);
        shares.single[3] = MulHigh16(MulHigh16(fx, fy), full);
        // The weight each sample comes to, the drawing colour's alpha taken in: above 239 in every lane.
        const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(shares.single[0], shares.single[1]),
                                             _mm256_add_epi16(shares.single[2], shares.single[3]));
        const __m256i weight = modulation ? _mm256_srli_epi16(_mm256_mullo_epi16(sum, alphaFactor), 8) : sum;
        if ((_mm256_movemask_epi8(_mm256_cmpgt_epi16(weight, _mm256_set1_epi16(239))) & stored) != stored)
            break;
        for (int j = 0; j < 4; ++j)
            shares.pair[j] = kIs565<Texel> ? shares.single[j]
                                           : _mm256_or_si256(shares.single[j], _mm256_slli_epi32(shares.single[j], 16));
        shares.alpha = _mm256_slli_epi32(sum, 24);
        // A picture lying on its rows of texels (a panorama that moves only across): one row's shares
        // are 0 in every lane, and that row is not read (its texels would add 0 whatever their alpha).
        const __m256i upperRow = _mm256_or_si256(shares.single[0], shares.single[1]);
        const __m256i lowerRow = _mm256_or_si256(shares.single[2], shares.single[3]);
        int row = -1;
        if (_mm256_testz_si256(lowerRow, lowerRow)) {
            row = 0;
        } else if (_mm256_testz_si256(upperRow, upperRow)) {
            row = 1;
            for (int j = 0; j < 2; ++j) {
                shares.single[j] = shares.single[j + 2];
                shares.pair[j] = shares.pair[j + 2];
            }
        }
        const Texel* at = texels + done + (row > 0 ? tex.width : 0);
        if constexpr (kIs565<Texel>) {
            __m256i low, high;
            if (row < 0)
                SampleOpaqueEven16<4>(at, 1, tex.width, shares, low, high);
            else
                SampleOpaqueEven16<2>(at, 1, tex.width, shares, low, high);
            PutEven<EvenStore::Opaque>(dst + done, low, modulation, tint, unused, lanes);
            PutEven<EvenStore::Opaque>(dst + done + 8, high, modulation, tint, unused, lanes - 8);
        } else {
            __m256i t;
            if (row < 0 ? !SampleOpaqueEven<4>(at, 1, tex.width, shares, t)
                        : !SampleOpaqueEven<2>(at, 1, tex.width, shares, t))
                break;
            PutEven<EvenStore::Opaque>(dst + done, t, modulation, tint, unused, lanes);
        }
        fu = AddLanes<Texel>(fu, groupU);
        fv = AddLanes<Texel>(fv, groupV);
    }
    return std::min(done, n);
}

// Whether a span stepping (du, dv) a pixel from (u, v) lays its picture about a texel a pixel, its first
// sample within a hair of a texel centre: its stretches then look for the samples that sit on them.
__attribute__((target("avx2"))) bool NearTexelSpan(uint32_t u, uint32_t v, uint32_t du, uint32_t dv)
{
    auto nearWhole = [](uint32_t q) { return ((q + 0x400) & 0xFFFF) <= 0x800; };
    auto small = [](uint32_t d) { return static_cast<int32_t>(d) >= -64 && static_cast<int32_t>(d) <= 64; };
    return small(du - 0x10000) && small(dv) && nearWhole(u) && nearWhole(v);
}

// An interpolant of eight lanes from pixel `i` of a span on: q at the span's start, stepping dq a pixel.
__attribute__((target("avx2"), always_inline)) inline __m256i LanesFrom(uint32_t q, uint32_t dq, int64_t i)
{
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(q + static_cast<uint32_t>(i) * dq)),
                            _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                               _mm256_set1_epi32(static_cast<int32_t>(dq))));
}

// Whether a span steps about one texel a pixel along a row of texels (the rounding of the steps of an
// unscaled picture leaves them a hair off).
__attribute__((target("avx2"))) bool AboutATexelAPixel(uint32_t du, uint32_t dv)
{
    const int32_t alongRow = static_cast<int32_t>(du - 0x10000), down = static_cast<int32_t>(dv);
    return alongRow >= -64 && alongRow <= 64 && down >= -64 && down <= 64;
}

// The bilinear samples of eight lanes whose other row of texels weighs 257 or less in every lane (its
// fraction's weight `rowWeight` of the near row at least 65278): Sample's sums over the near row's two
// texels alone, from `rowIndex` (that row's first texel) on, the weights taken straight from u.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline __m256i SampleOneRow(const RasterTexture& tex, __m256i u,
                                                                           __m256i rowWeight, __m256i rowIndex,
                                                                           __m256i last)
{
    const __m256i fx = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(0xFFFE)), _mm256_set1_epi32(1));
    const __m256i gx = _mm256_sub_epi32(_mm256_set1_epi32(65536), fx);
    __m256i t0, t1;
    FetchPair<Texel>(tex, _mm256_add_epi32(rowIndex, _mm256_srai_epi32(u, 16)), last, t0, t1);
    if (AllClear(t0, t1))
        return _mm256_setzero_si256();
    __m256i alpha = MulHigh16(MulHigh16(gx, rowWeight), _mm256_srli_epi32(t0, 24));
    __m256i redBlue = MulRedBlue(t0, alpha);
    __m256i green = MulGreen(t0, alpha);
    AddWeighted(t1, MulHigh16(fx, rowWeight), alpha, redBlue, green);
    redBlue = _mm256_and_si256(_mm256_srli_epi32(redBlue, 8), _mm256_set1_epi32(0xFF00FF));
    green = _mm256_and_si256(green, _mm256_set1_epi32(0xFF00));
    return _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_or_si256(redBlue, green));
}

// Where a span's samples lie on one row of texels: the pixels of [from, to) whose row fraction stays
// within 257 / 65536 of a whole texel on one side (the other row then weighs 257 or less), the row's
// first texel, and whether that is the row below the sample's whole v (its fraction just short of a
// texel) or its own. Only pixels whose v stays inside the 32 bits the lanes step in count.
struct OneRowStretch {
    int64_t from = 0, to = 0;
    uint32_t rowIndex = 0;
    bool lower = false;
};

// Taken by reference: a stretch built at each call, then read whole, stalls the store queue.
constexpr OneRowStretch kNoRow{};

__attribute__((target("avx2"))) inline OneRowStretch OneRowStretchOf(uint32_t v, uint32_t dv, int32_t width,
                                                                      int64_t from, int64_t to)
{
    const int64_t v0 = static_cast<int32_t>(v), step = static_cast<int32_t>(dv);
    const int64_t row = v0 >> 16;
    OneRowStretch best;
    for (const bool lower : {false, true}) {
        int64_t a = from, b = to;
        // The upper row alone: a fraction of 0..257 (its weight, the fraction odd, is 258 at most); the
        // lower alone: 65278..65535. The one that starts first, or the longer.
        KeepBetween(v0 - row * 65536, step, lower ? 65278 : 0, lower ? 65535 : 257, a, b);
        KeepBetween(v0, step, INT32_MIN, INT32_MAX, a, b);
        if (b > a && (best.to <= best.from || a < best.from || (a == best.from && b > best.to))) {
            best.from = a;
            best.to = b;
            best.lower = lower;
            best.rowIndex = static_cast<uint32_t>(row + (lower ? 1 : 0)) * static_cast<uint32_t>(width);
        }
    }
    return best;
}

// Eight samples `t` onto the pixels at `p` (only the lanes `inSpan` of them when `part`), as
// ShadeBlendedSpan32 shades them: a texel of alpha 8 or less keeps its pixel, a weight above 239 stores
// the colour opaque, the rest blend.
template <bool Bilinear, bool AlphaDestination, bool Modulated>
__attribute__((target("avx2"), always_inline)) inline void ShadeGroup(uint32_t* p, __m256i t, bool part, __m256i inSpan,
                                                                      const Tint& tint)
{
    const __m256i opaqueAlpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i texelAlpha = _mm256_srli_epi32(t, 24);
    const __m256i skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(9), texelAlpha);
    if (_mm256_movemask_epi8(skip) == -1)
        return;
    // The colour stored where the weight reaches 240, and the weight: the texel's own, or with a
    // drawing colour the texel's channels scaled by it (and the bilinear sample's by its alpha too)
    // and the texel's alpha by the colour's.
    __m256i colour = t;
    __m256i a = texelAlpha;
    if constexpr (Modulated) {
        colour = TintColour(t, tint);
        if constexpr (Bilinear)
            colour = ScaleColourBy(colour, tint.alpha, tint.alphaPair);
        a = _mm256_srli_epi32(_mm256_mullo_epi16(tint.alpha, texelAlpha), 8);
    }
    const __m256i opaque = _mm256_cmpgt_epi32(a, _mm256_set1_epi32(239));
    // Eight opaque pixels (a weight above 239 is no skipped texel either) store the colour unread.
    if (_mm256_movemask_epi8(opaque) == -1) {
        Store(p, _mm256_or_si256(colour, opaqueAlpha), part, inSpan);
        return;
    }
    const __m256i d = Load(p, part, inSpan);
    // Premultiplied colour (the bilinear sample already is).
    __m256i pm = colour;
    if constexpr (!Bilinear)
        pm = ScaleColour(colour, a);
    __m256i blended;
    __m256i keep = skip;
    if constexpr (!AlphaDestination) {
        // Group 1: the destination weighted by 255 - alpha, the colour added, alpha set.
        const __m256i w = _mm256_sub_epi32(_mm256_set1_epi32(255), a);
        const __m256i kept = ScaleColour(d, w);
        blended = _mm256_or_si256(_mm256_add_epi32(kept, _mm256_and_si256(pm, _mm256_set1_epi32(0xFFFFFF))),
                                  opaqueAlpha);
    } else {
        __m256i none;
        blended = BlendArgb(d, pm, a, none);
        keep = _mm256_or_si256(keep, none);
    }
    // 240 and above store the colour opaque.
    __m256i out = _mm256_blendv_epi8(blended, _mm256_or_si256(colour, opaqueAlpha), opaque);
    out = _mm256_blendv_epi8(out, d, keep);
    Store(p, out, part, inSpan);
}

// Pixels [from, to) of a span whose samples all sit within a hair of a texel centre, pixel k's near
// texel at `index` + k (its near stretch): one texel read a pixel, in a loop of its own, so that the
// general samples' many constants do not crowd its registers (a sprite's short spans are most of them).
// `Still`: a picture moved, not scaled, whose near texels weigh alike all along.
template <bool AlphaDestination, bool Modulated, typename Texel, bool Still>
__attribute__((target("avx2"), noinline)) void ShadeNearStretchT(uint32_t* dst, int64_t from, int64_t to, uint32_t u,
                                                                 uint32_t v, uint32_t du, uint32_t dv,
                                                                 const RasterTexture& texture,
                                                                 const uint32_t* modulation, uint32_t index)
{
    // The texture's fields held where the pixels' stores cannot reach them.
    const RasterTexture tex = texture;
    __m256i uu = LanesFrom(u, du, from);
    __m256i vv = LanesFrom(v, dv, from);
    const __m256i stepU = _mm256_set1_epi32(static_cast<int32_t>(du * 8));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int32_t>(dv * 8));
    const __m256i last = _mm256_set1_epi32(static_cast<int32_t>(tex.texelCount - 1));
    const Tint tint = TintOf(modulation);
    const __m256i stillWeight = NearWeight(uu, vv);
    for (int64_t i = from; i < to; i += 8) {
        const GroupLanes lanes = LanesOf(i, to);
        const auto first = static_cast<int32_t>(index + static_cast<uint32_t>(i));
        PrefetchTexel(TexelsOf<Texel>(tex), int64_t{first} + 2 * int64_t{tex.width});
        __m256i weight = stillWeight;
        if constexpr (!Still) {
            weight = NearWeight(uu, vv);
            uu = _mm256_add_epi32(uu, stepU);
            vv = _mm256_add_epi32(vv, stepV);
        }
        ShadeGroup<true, AlphaDestination, Modulated>(dst + i, SampleNearTexels<Texel>(tex, first, weight, last),
                                                      lanes.part, lanes.inSpan, tint);
    }
}

// Pixels [from, to) of a span, eight at a time with the general samples (ShadeBlendedSpan32's
// arguments).
template <bool Bilinear, bool AlphaDestination, bool Modulated, typename Texel, bool OneRow = false>
__attribute__((target("avx2"), noinline)) void ShadeStretchT(uint32_t* dst, int64_t from, int64_t to, uint32_t u,
                                                             uint32_t v, uint32_t du, uint32_t dv,
                                                             const RasterTexture& tex, const uint32_t* modulation,
                                                             const OneRowStretch& oneRow = kNoRow)
{
    __m256i uu = LanesFrom(u, du, from);
    __m256i vv = LanesFrom(v, dv, from);
    const __m256i stepU = _mm256_set1_epi32(static_cast<int32_t>(du * 8));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int32_t>(dv * 8));
    const __m256i width = _mm256_set1_epi32(tex.width);
    const __m256i last = _mm256_set1_epi32(static_cast<int32_t>(tex.texelCount - 1));
    const Tint tint = TintOf(modulation);
    const __m256i rowIndex = _mm256_set1_epi32(static_cast<int32_t>(oneRow.rowIndex));
    for (int64_t i = from; i < to; i += 8) {
        // The last few pixels of a span: the lanes past its end are worked out too but neither read
        // nor written.
        const GroupLanes lanes = LanesOf(i, to);
        const uint32_t ui = u + static_cast<uint32_t>(i) * du, vi = v + static_cast<uint32_t>(i) * dv;
        PrefetchTexel(TexelsOf<Texel>(tex),
                      (int64_t{static_cast<int32_t>(vi) >> 16} + 2) * tex.width + (static_cast<int32_t>(ui) >> 16));
        __m256i t;
        if constexpr (OneRow) {
            // The near row's weight: its fraction's (odd) for the row below, the rest for the sample's own.
            const __m256i fy = _mm256_or_si256(_mm256_and_si256(vv, _mm256_set1_epi32(0xFFFE)), _mm256_set1_epi32(1));
            t = SampleOneRow<Texel>(tex, uu, oneRow.lower ? fy : _mm256_sub_epi32(_mm256_set1_epi32(65536), fy),
                                    rowIndex, last);
        } else {
            t = Sample<Texel>(tex, uu, vv, width, last, Bilinear);
        }
        uu = _mm256_add_epi32(uu, stepU);
        vv = _mm256_add_epi32(vv, stepV);
        ShadeGroup<Bilinear, AlphaDestination, Modulated>(dst + i, t, lanes.part, lanes.inSpan, tint);
    }
}

using Stretch = void (*)(uint32_t*, int64_t, int64_t, uint32_t, uint32_t, uint32_t, uint32_t, const RasterTexture&,
                         const uint32_t*, const OneRowStretch&);

// The stretch of each kind, each compiled on its own: bilinear or not, onto a destination with alpha or
// not, with the drawing colour or without.
template <typename Texel>
constexpr Stretch kStretches[8] = {
    &ShadeStretchT<false, false, false, Texel>, &ShadeStretchT<false, false, true, Texel>,
    &ShadeStretchT<false, true, false, Texel>,  &ShadeStretchT<false, true, true, Texel>,
    &ShadeStretchT<true, false, false, Texel>,  &ShadeStretchT<true, false, true, Texel>,
    &ShadeStretchT<true, true, false, Texel>,   &ShadeStretchT<true, true, true, Texel>};

// The bilinear stretch of a span laid within a hair of texel centres: the pixels that sit on them go to
// ShadeNearStretchT, any others to the general samples. Kept apart from ShadeStretch: the small pictures
// it draws come in short spans, which would pay at each for the registers the rows' search sets aside.
template <typename Texel>
__attribute__((target("avx2"), noinline)) void ShadeNearTexels(uint32_t* dst, int64_t from, int64_t to, uint32_t u,
                                                              uint32_t v, uint32_t du, uint32_t dv,
                                                              const RasterTexture& tex, bool alphaDestination,
                                                              const uint32_t* modulation)
{
    using NearStretchFn = void (*)(uint32_t*, int64_t, int64_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                   const RasterTexture&, const uint32_t*, uint32_t);
    static constexpr NearStretchFn nears[8] = {
        &ShadeNearStretchT<false, false, Texel, false>, &ShadeNearStretchT<false, true, Texel, false>,
        &ShadeNearStretchT<true, false, Texel, false>,  &ShadeNearStretchT<true, true, Texel, false>,
        &ShadeNearStretchT<false, false, Texel, true>,  &ShadeNearStretchT<false, true, Texel, true>,
        &ShadeNearStretchT<true, false, Texel, true>,   &ShadeNearStretchT<true, true, Texel, true>};
    const int kind = (alphaDestination ? 2 : 0) | (modulation ? 1 : 0);
    const Stretch general = kStretches<Texel>[4 | kind];
    const bool still = du == 0x10000 && dv == 0;
    const NearStretch near = NearStretchOf(u, v, du, dv, tex.width, from, to);
    if (near.from >= near.to) {
        general(dst, from, to, u, v, du, dv, tex, modulation, kNoRow);
        return;
    }
    if (from < near.from)
        general(dst, from, near.from, u, v, du, dv, tex, modulation, kNoRow);
    nears[(still ? 4 : 0) | kind](dst, near.from, near.to, u, v, du, dv, tex, modulation, near.index);
    if (near.to < to)
        general(dst, near.to, to, u, v, du, dv, tex, modulation, kNoRow);
}

// ShadeStretchT for the span's kind; where the span lays its picture within a hair of texel centres
// (`nearTexels`), ShadeNearTexels.
template <typename Texel>
__attribute__((target("avx2"))) void ShadeStretch(uint32_t* dst, int64_t from, int64_t to, uint32_t u, uint32_t v,
                                                   uint32_t du, uint32_t dv, const RasterTexture& tex, bool bilinear,
                                                   bool alphaDestination, const uint32_t* modulation, bool nearTexels)
{
    if (bilinear && nearTexels) {
        ShadeNearTexels<Texel>(dst, from, to, u, v, du, dv, tex, alphaDestination, modulation);
        return;
    }
    const auto& kinds = kStretches<Texel>;
    const int kind = (bilinear ? 4 : 0) | (alphaDestination ? 2 : 0) | (modulation ? 1 : 0);
    // 32-bit texels laid between texel centres across but on a row of them down (a picture moved
    // across by part of a pixel): that stretch reads the one row.
    if constexpr (!kIs565<Texel>) {
        if (bilinear) {
            static constexpr Stretch rows[4] = {
                &ShadeStretchT<true, false, false, Texel, true>, &ShadeStretchT<true, false, true, Texel, true>,
                &ShadeStretchT<true, true, false, Texel, true>, &ShadeStretchT<true, true, true, Texel, true>};
            // A row drifting down or up by a hair a pixel leaves one row of texels and, a little further on,
            // lies on the next: each such stretch in turn, the general samples between them.
            while (from < to) {
                const uint32_t vFrom = v + static_cast<uint32_t>(from) * dv;
                OneRowStretch row = OneRowStretchOf(vFrom, dv, tex.width, 0, to - from);
                if (row.to - row.from < 16)
                    break;
                row.from += from;
                row.to += from;
                if (from < row.from)
                    kinds[kind](dst, from, row.from, u, v, du, dv, tex, modulation, kNoRow);
                rows[kind & 3](dst, row.from, row.to, u, v, du, dv, tex, modulation, row);
                from = row.to;
            }
            if (from >= to)
                return;
        }
    }
    kinds[kind](dst, from, to, u, v, du, dv, tex, modulation, kNoRow);
}

// Whether the eight texels nearest the samples at (u, v) on along the row are opaque, or cannot be
// looked at in one read (then an opaque run may still be there). R5G6B5 texels are opaque, every one.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline bool OpaqueAhead(const RasterTexture& tex, uint32_t u, uint32_t v)
{
    if constexpr (kIs565<Texel>) {
        return true;
    } else {
        const int64_t index = int64_t{static_cast<int32_t>(v + 0x8000) >> 16} * tex.width +
                              (static_cast<int32_t>(u + 0x8000) >> 16);
        if (index < 0 || index + 8 > int64_t{tex.texelCount})
            return true;
        const __m256i t = Load8(tex.bits + index);
        const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
        return _mm256_testc_si256(t, opaque) != 0;
    }
}

// The fewest pixels a span's runs of even shares are looked for in.
constexpr int64_t kShortestRun = 16;

// ShadeSpan's work for a span not left to the near texels' samples alone.
template <typename Texel>
__attribute__((target("avx2"), noinline)) void ShadeRuns(uint32_t* dst, int64_t count, uint32_t u, uint32_t v,
                                                         uint32_t du, uint32_t dv, const RasterTexture& tex,
                                                         bool bilinear, bool alphaDestination,
                                                         const uint32_t* modulation, bool nearTexels)
{
    // A picture moved by part of a texel, unscaled: long runs of its samples share their weights, and
    // those over opaque texels are stored eight samples at a time (opaque, or blended at the weight they
    // share, as a fading picture's are). A picture of 32-bit texels drawn at an alpha of 240 or less (a
    // soft picture faded, as the fog) is left to the general samples: only an opaque picture's runs, of
    // R5G6B5 texels, are then blended.
    constexpr int64_t kRunLength = 64, kLongestRun = 1024;
    // Where the texels ahead are not all opaque (a picture's clear or soft part, which goes on for a
    // while: the clear sky over a ridge of hills), the general samples take this many pixels before
    // the runs are looked for again.
    constexpr int64_t kGeneralStretch = 256;
    const bool fading = modulation && modulation[0] <= 240;
    if (!bilinear || (fading && !kIs565<Texel>) || count < kShortestRun || !AboutATexelAPixel(du, dv)) {
        ShadeStretch<Texel>(dst, 0, count, u, v, du, dv, tex, bilinear, alphaDestination, modulation, nearTexels);
    } else {
        // Runs whose first eight samples were not all opaque, one after the other: two say the picture
        // is not opaque here, and the rest of the span takes the general samples.
        int misses = 0;
        for (int64_t i = 0; i < count;) {
            if (misses == 2) {
                ShadeStretch<Texel>(dst, i, count, u, v, du, dv, tex, bilinear, alphaDestination, modulation, nearTexels);
                break;
            }
            const uint32_t ui = u + static_cast<uint32_t>(i) * du, vi = v + static_cast<uint32_t>(i) * dv;
            // Eight texels nearest the run's first samples that are not all opaque (a picture's clear or soft
            // part): the run is not looked for, and its pixels take the general samples.
            if (!OpaqueAhead<Texel>(tex, ui, vi)) {
                const int64_t generalEnd = std::min(count, i + kGeneralStretch);
                ShadeStretch<Texel>(dst, i, generalEnd, u, v, du, dv, tex, bilinear, alphaDestination, modulation,
                                    nearTexels);
                ++misses;
                i = generalEnd;
                continue;
            }
            // Drifting fractions step the shares every few dozen pixels: each sample takes its own, where
            // the texels are opaque. Over 32-bit texels the runs of even shares are quicker while only one
            // fraction drifts; a faded picture stores no sample opaque, so it is not tried.
            const bool drifting = kIs565<Texel> ? du != 0x10000 || dv != 0 : du != 0x10000 && dv != 0;
            if (drifting && !fading) {
                const int64_t done = StoreDriftRun<Texel>(dst + i, count - i, ui, vi, du, dv, tex, modulation);
                if (done > 0) {
                    i += done;
                    misses = 0;
                    continue;
                }
            }
            EvenRun run;
            int64_t runEnd = i;
            // Where one fraction drifts, the run reaches as far as its shares hold (up to kLongestRun), and
            // is taken once the rule of the runs agrees; pixels before a step close by take the general samples.
            const int64_t drift = std::min({DriftRunLength(ui, vi, du, dv), count - i, kLongestRun});
            if (drift > 0) {
                runEnd = i + drift;
                if (drift >= 8)
                    run = FindEvenRun(ui, vi, du, dv, drift, tex.width);
                if (!run.even && drift >= 8)
                    runEnd = i;
            }
            // Otherwise the longest run of up to kRunLength pixels, halved down to two stretches, that is
            // even: a share steps rarely, and the run after the step is long again.
            for (int64_t length = kRunLength; runEnd == i; length /= 2) {
                runEnd = std::min(count, i + length);
                run = FindEvenRun(ui, vi, du, dv, runEnd - i, tex.width);
                if (!run.even && length != kShortestRun)
                    runEnd = i;
            }
            // The run's whole eights, and its last few pixels with them as one more eight (whose texels
            // lie inside the texture): its shares hold to its end.
            const auto fits = [&](int64_t pixels) {
                return run.first >= 0 && run.first + (pixels + 7) / 8 * 8 + tex.width + 8 < int64_t{tex.texelCount};
            };
            int64_t pixels = (runEnd - i) / 8 * 8;
            if (pixels > 0 && fits(runEnd - i))
                pixels = runEnd - i;
            int64_t generalEnd = runEnd;
            if (run.even && pixels > 0 && fits(pixels)) {
                const int64_t done = StoreEvenRun(dst + i, TexelsOf<Texel>(tex) + run.first, tex.width, run.shares,
                                                  pixels, modulation, alphaDestination);
                misses = done > 0 ? 0 : misses + 1;
                i += done;
                // A texel that is not opaque stopped a long run: the general samples take over for a while.
                if (done < pixels)
                    generalEnd = std::min(runEnd, i + kGeneralStretch);
            }
            if (i < generalEnd)
                ShadeStretch<Texel>(dst, i, generalEnd, u, v, du, dv, tex, bilinear, alphaDestination, modulation,
                                    nearTexels);
            i = generalEnd;
        }
    }
}

// ShadeBlendedSpan32 for the texture's form of texel, once the span is known to suit the stretches.
template <typename Texel>
__attribute__((target("avx2"), always_inline)) inline int64_t ShadeSpan(uint32_t* dst, int64_t count, uint32_t u,
                                                                        uint32_t v, uint32_t du, uint32_t dv,
                                                                        const RasterTexture& tex, bool bilinear,
                                                                        bool alphaDestination, const uint32_t* modulation)
{
    const auto texBegin = reinterpret_cast<uintptr_t>(TexelsOf<Texel>(tex));
    const auto texEnd = texBegin + uintptr_t{tex.texelCount} * sizeof(Texel);
    const auto rowBegin = reinterpret_cast<uintptr_t>(dst);
    if (texBegin < rowBegin + static_cast<uintptr_t>(count) * sizeof(uint32_t) && rowBegin < texEnd)
        return 0;
    // A picture moved by whole texels (give or take a hair) reads one texel a pixel. The small pictures
    // (most of a frame's spans, and short ones) go straight to their samples; so does any picture of
    // 32-bit texels laid so, whose runs (of a sprite, opaque here and there) cost more to find than
    // they save.
    const bool nearTexels = bilinear && NearTexelSpan(u, v, du, dv);
    if (nearTexels && (!kIs565<Texel> || count < kShortestRun))
        ShadeNearTexels<Texel>(dst, 0, count, u, v, du, dv, tex, alphaDestination, modulation);
    else
        ShadeRuns<Texel>(dst, count, u, v, du, dv, tex, bilinear, alphaDestination, modulation, nearTexels);
    // Said outright: the compiler adds it only when it optimises, and the narrower code that runs after
    // the stretch pays for dirty upper halves on every instruction.
    _mm256_zeroupper();
    return count;
}

} // namespace

__attribute__((target("avx2"))) int64_t ShadeBlendedSpan32(uint32_t* dst, int64_t count, uint32_t u, uint32_t v,
                                                           uint32_t du, uint32_t dv, const RasterTexture& tex,
                                                           bool bilinear, bool alphaDestination,
                                                           const uint32_t* modulation)
{
    // Gathers take signed 32-bit indices: larger textures stay with the pixel loop, and so does a
    // texture that is this very row (the pixel loop reads what it has just drawn), and a drawing colour
    // outside 0..255.
    if (!gInUse || tex.texelCount == 0 || tex.texelCount > 0x7FFFFFFFu)
        return 0;
    if (modulation)
        for (int k = 0; k < 4; ++k)
            if (modulation[k] > 255)
                return 0;
    if (tex.bits565 != nullptr)
        return ShadeSpan<uint16_t>(dst, count, u, v, du, dv, tex, bilinear, alphaDestination, modulation);
    return ShadeSpan<uint32_t>(dst, count, u, v, du, dv, tex, bilinear, alphaDestination, modulation);
}

__attribute__((target("avx2"))) int64_t FillSpan32(uint32_t* dst, int64_t count, uint32_t pixel)
{
    if (!gInUse)
        return 0;
    const __m256i eight = _mm256_set1_epi32(static_cast<int32_t>(pixel));
    int64_t i = 0;
    for (; i + 32 <= count; i += 32) {
        auto* p = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(p, eight);
        _mm256_storeu_si256(p + 1, eight);
        _mm256_storeu_si256(p + 2, eight);
        _mm256_storeu_si256(p + 3, eight);
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), eight);
    if (i < count) {
        const __m256i inSpan = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count - i)),
                                                  _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), inSpan, eight);
    }
    _mm256_zeroupper();
    return count;
}

namespace {

// Eight pixels of a gathered row: dst[k] = src[columns[k]].
__attribute__((target("avx2"), always_inline)) inline __m256i GatherEight(const uint32_t* src, const int32_t* columns,
                                                                         int32_t sourceEnd)
{
    const int32_t base = columns[0];
    const __m256i wanted = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
    const __m256i offsets = _mm256_sub_epi32(wanted, _mm256_set1_epi32(base));
    // Eight source pixels side by side (a stretch of the whole screen): one load and a shuffle; sixteen
    // (the screen shrunk a little onto a window): two of each.
    if (base >= 0 && int64_t{base} + 8 <= int64_t{sourceEnd} && OffsetsUpTo(offsets, 7))
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base)), offsets);
    if (base >= 0 && int64_t{base} + 16 <= int64_t{sourceEnd} && OffsetsUpTo(offsets, 15))
        return PickOfSixteen(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base + 8)), offsets);
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), wanted, 4);
}

} // namespace

__attribute__((target("avx2"))) int64_t GatherRow32(uint32_t* dst, const uint32_t* src, const int32_t* columns,
                                                    int64_t count, int32_t sourceEnd, const uint32_t* shown,
                                                    bool* differs)
{
    if (!gInUse)
        return 0;
    int64_t i = 0;
    // Compared with the shown row until a pixel differs; from there on only made.
    bool same = shown != nullptr;
    if (same) {
        for (; i + 8 <= count; i += 8) {
            const __m256i pixels = GatherEight(src, columns + i, sourceEnd);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), pixels);
            const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shown + i));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(pixels, was)) != -1) {
                same = false;
                i += 8;
                break;
            }
        }
    }
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), GatherEight(src, columns + i, sourceEnd));
    for (; i < count; ++i) {
        dst[i] = src[columns[i]];
        same = same && dst[i] == shown[i];
    }
    _mm256_zeroupper();
    if (differs)
        *differs = shown != nullptr && !same;
    return count;
}

// Eight pixels a step by the pattern: 32-bit ones permuted within one 256-bit load, 16-bit ones
// shuffled by bytes within one 128-bit load.
template <class Pixel>
__attribute__((target("avx2"))) int64_t StretchRowByPattern(Pixel* dst, const Pixel* src, const ColumnPattern& pattern,
                                                            const int32_t* columns, int64_t count, int32_t sourceEnd)
{
    if (!gInUse || pattern.blocks == 0 || count <= 0)
        return 0;
    int64_t i = 0;
    int64_t round = columns[0];
    for (;;) {
        for (int32_t b = 0; b < pattern.blocks; ++b) {
            const int64_t base = round + pattern.first[b];
            if (i + 8 > count || base + 8 > sourceEnd)
                goto tail;
            if constexpr (sizeof(Pixel) == 4) {
                const __m256i offsets = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern.offsets[b]));
                const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + base));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permutevar8x32_epi32(pixels, offsets));
            } else {
                const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.bytes16[b]));
                const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + base));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi8(pixels, shuffle));
            }
            i += 8;
        }
        round += pattern.advance;
    }
tail:
    for (; i < count; ++i)
        dst[i] = src[columns[i]];
    _mm256_zeroupper();
    return count;
}

int64_t StretchRow32(uint32_t* dst, const uint32_t* src, const ColumnPattern& pattern, const int32_t* columns,
                     int64_t count, int32_t sourceEnd)
{
    return StretchRowByPattern(dst, src, pattern, columns, count, sourceEnd);
}

int64_t StretchRow16(uint16_t* dst, const uint16_t* src, const ColumnPattern& pattern, const int32_t* columns,
                     int64_t count, int32_t sourceEnd)
{
    return StretchRowByPattern(dst, src, pattern, columns, count, sourceEnd);
}

#else

int64_t StretchRow32(uint32_t*, const uint32_t*, const ColumnPattern&, const int32_t*, int64_t, int32_t)
{
    return 0;
}

int64_t StretchRow16(uint16_t*, const uint16_t*, const ColumnPattern&, const int32_t*, int64_t, int32_t)
{
    return 0;
}

int64_t FillSpan32(uint32_t*, int64_t, uint32_t)
{
    return 0;
}

int64_t GatherRow32(uint32_t*, const uint32_t*, const int32_t*, int64_t, int32_t, const uint32_t*, bool*)
{
    return 0;
}

int64_t ShadeBlendedSpan32(uint32_t*, int64_t, uint32_t, uint32_t, uint32_t, uint32_t, const RasterTexture&, bool, bool,
                           const uint32_t*)
{
    return 0;
}

#endif

} // namespace Vyrn
