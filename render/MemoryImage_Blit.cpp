// Unscaled blits of one memory image into another, Normal and Additive, plain or colourised.
#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"
#include "render/MemoryImageSimd.h"

namespace Vyrn {

using namespace Blend;
using Internal::SourcePixels;

void MemoryImage::Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                      DrawMode drawMode)
{
    if (!source)
        return;
    source->m_drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    if (drawMode == DRAWMODE_NORMAL)
        NormalBlt(this, memorySource, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBlt(this, memorySource, x, y, srcRect, color);
}

namespace {

// Opaque copies in blits at least this large bypass the cache: the destination is not read, and a
// picture this big would push everything else out of it anyway. Only long runs start doing so: short
// ones sit between blended pixels that are read again soon.
constexpr size_t kStreamingCopyBytes = size_t{8} << 20;
constexpr int32_t kStreamingRunPixels = 128;
// How far ahead a streaming copy asks for its source.
constexpr int32_t kStreamAheadPixels = 128;

#if defined(__SSE2__)
// Four translucent source pixels over four opaque destination pixels, each with its own alpha a:
// red and green (d (256 - a) + s a) / 256, blue d (256 - a) / 256 + s a / 256, alpha 255. Every sum
// stays below 65536, so the work fits 16-bit lanes; blue's two truncations are the same as clearing
// the low byte of both products before adding them.
inline __m128i BlendOntoOpaque4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set_epi16(0, -1, -1, static_cast<int16_t>(0xFF00), 0, -1, -1,
                                       static_cast<int16_t>(0xFF00));
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
    const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
    const __m128i lo = _mm_add_epi16(_mm_and_si128(_mm_mullo_epi16(dLo, _mm_sub_epi16(k256, aLo)), keep),
                                     _mm_and_si128(_mm_mullo_epi16(sLo, aLo), keep));
    const __m128i hi = _mm_add_epi16(_mm_and_si128(_mm_mullo_epi16(dHi, _mm_sub_epi16(k256, aHi)), keep),
                                     _mm_and_si128(_mm_mullo_epi16(sHi, aHi), keep));
    const __m128i out = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
    return _mm_or_si128(out, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}
#endif

// One translucent pixel onto an opaque one: the arithmetic every twin below reproduces.
inline uint32_t BlendOntoOpaque(uint32_t d, uint32_t s)
{
    const uint32_t sa = s >> 24;
    const uint32_t k = 256 - sa;
    const uint32_t r = (Red(d) * k + Red(s) * sa) >> 8;
    const uint32_t g = (Green(d) * k + Green(s) * sa) >> 8;
    const uint32_t b = ((Blue(d) * k) >> 8) + ((Blue(s) * sa) >> 8);
    return Pack(255, r, g, b);
}

// Blends translucent source pixels onto opaque ones with each pixel's own alpha (see above).
void BlendTranslucentRunPortable(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t j = 0;
    // Two pixels as eight 16-bit channels (blue, green, red, alpha, blue, ...).
    typedef uint8_t Bytes8 __attribute__((vector_size(8)));
    typedef uint16_t Channels8 __attribute__((vector_size(16)));
    for (; j + 2 <= count; j += 2) {
        Bytes8 sb, db;
        std::memcpy(&sb, src + j, 8);
        std::memcpy(&db, dst + j, 8);
        const Channels8 s = __builtin_convertvector(sb, Channels8);
        const Channels8 d = __builtin_convertvector(db, Channels8);
        const Channels8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
        const Channels8 k = 256 - a;
        const Channels8 dk = d * k, sa = s * a;
        const Channels8 joint = (dk + sa) >> 8;
        const Channels8 split = (dk >> 8) + (sa >> 8);
        const Channels8 blue{0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0};
        const Channels8 out = (split & blue) | (joint & ~blue) | Channels8{0, 0, 0, 255, 0, 0, 0, 255};
        const Bytes8 ob = __builtin_convertvector(out, Bytes8);
        std::memcpy(dst + j, &ob, 8);
    }
    for (; j < count; ++j)
        dst[j] = BlendOntoOpaque(dst[j], src[j]);
}

#if defined(__SSE2__)
void BlendTranslucentRunSse2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m128i s0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        const __m128i s1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 4));
        const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
        const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), BlendOntoOpaque4(s0, d0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 4), BlendOntoOpaque4(s1, d1));
    }
    for (; j + 4 <= count; j += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), BlendOntoOpaque4(s, d));
    }
    for (; j < count; ++j)
        dst[j] = BlendOntoOpaque(dst[j], src[j]);
}

// Eight pixels at a time: the same steps as BlendOntoOpaque4 in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i BlendOntoOpaque8(__m256i s, __m256i d)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i keep = _mm256_set_epi16(0, -1, -1, static_cast<int16_t>(0xFF00), 0, -1, -1,
                                          static_cast<int16_t>(0xFF00), 0, -1, -1, static_cast<int16_t>(0xFF00), 0,
                                          -1, -1, static_cast<int16_t>(0xFF00));
    const __m256i k256 = _mm256_set1_epi16(256);
    const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    // Each pixel's alpha byte spread over its four 16-bit channels, straight from the packed pixels.
    const char z = static_cast<char>(0x80);
    const __m256i aLo = _mm256_shuffle_epi8(s, _mm256_setr_epi8(3, z, 3, z, 3, z, 3, z, 7, z, 7, z, 7, z, 7, z, 3, z, 3, z,
                                                                3, z, 3, z, 7, z, 7, z, 7, z, 7, z));
    const __m256i aHi = _mm256_shuffle_epi8(s, _mm256_setr_epi8(11, z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z, 11,
                                                                z, 11, z, 11, z, 11, z, 15, z, 15, z, 15, z, 15, z));
    const __m256i lo = _mm256_add_epi16(_mm256_and_si256(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(k256, aLo)), keep),
                                        _mm256_and_si256(_mm256_mullo_epi16(sLo, aLo), keep));
    const __m256i hi = _mm256_add_epi16(_mm256_and_si256(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(k256, aHi)), keep),
                                        _mm256_and_si256(_mm256_mullo_epi16(sHi, aHi), keep));
    const __m256i out = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
    return _mm256_or_si256(out, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
}

__attribute__((target("avx2"))) void BlendTranslucentRunAvx2(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t j = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), BlendOntoOpaque8(s, d));
    }
    _mm256_zeroupper(); // see BlitColouredAvx2
    if (j + 4 <= count) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), BlendOntoOpaque4(s, d));
        j += 4;
    }
    for (; j < count; ++j)
        dst[j] = BlendOntoOpaque(dst[j], src[j]);
}
#endif

template <Simd::Level L>
inline void BlendTranslucentRun(uint32_t* dst, const uint32_t* src, int32_t count)
{
#if defined(__SSE2__)
    if constexpr (L == Simd::Level::Avx2)
        return BlendTranslucentRunAvx2(dst, src, count);
    else if constexpr (L == Simd::Level::Sse2)
        return BlendTranslucentRunSse2(dst, src, count);
#endif
    BlendTranslucentRunPortable(dst, src, count);
}

#if defined(__SSE2__)
// Copies fewer than 16 pixels without a variable-length copy (which the compiler would inline as a
// string instruction, slow to start).
inline void CopyFew(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)));
    if (count & 2) {
        std::memcpy(dst + j, src + j, 2 * sizeof(uint32_t));
        j += 2;
    }
    if (count & 1)
        dst[j] = src[j];
}
#endif

// Copies an opaque run. With `stream` every pixel is written around the cache (the caller fences once
// the blit is done), so that a line split between two runs is still gathered into one write.
void CopyRunPortable(uint32_t* dst, const uint32_t* src, int32_t count)
{
    std::memmove(dst, src, static_cast<size_t>(count) * sizeof(uint32_t)); // a picture may be copied onto itself
}

#if defined(__SSE2__)
void CopyRunSse2(uint32_t* dst, const uint32_t* src, int32_t count, bool stream)
{
    int32_t j = 0;
    if (stream) {
        // Pixels are 4-byte aligned: at most three single pixels reach 16-byte alignment.
        for (; j < count && (reinterpret_cast<uintptr_t>(dst + j) & 15) != 0; ++j)
            _mm_stream_si32(reinterpret_cast<int*>(dst + j), static_cast<int>(src[j]));
        for (; j + 16 <= count; j += 16) {
            // Rows start on new pages, where the hardware stops fetching ahead.
            if (j + kStreamAheadPixels < count)
                _mm_prefetch(reinterpret_cast<const char*>(src + j + kStreamAheadPixels), _MM_HINT_T0);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 12));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j + 4), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j + 8), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j + 12), d);
        }
        for (; j + 4 <= count; j += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + j),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)));
        for (; j < count; ++j)
            _mm_stream_si32(reinterpret_cast<int*>(dst + j), static_cast<int>(src[j]));
        return;
    }
    for (; j + 16 <= count; j += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 4));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 8));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 4), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 8), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 12), d);
    }
    CopyFew(dst + j, src + j, count - j);
}
#endif

template <Simd::Level L>
inline void CopyRun(uint32_t* dst, const uint32_t* src, int32_t count, bool stream)
{
#if defined(__SSE2__)
    if constexpr (L != Simd::Level::Portable)
        return CopyRunSse2(dst, src, count, stream);
#endif
    (void)stream;
    CopyRunPortable(dst, src, count);
}

// Opaque destination, uncoloured, without the run bytes: the same outcome per pixel as the runs below
// (opaque copied, clear skipped, the rest blended with its own alpha), taken a vector group at a time.
// With eight-pixel groups this beats the runs, whose short stretches (the soft rims of sprites) cost a
// decision each; groups all clear or all opaque cost one test. Four-pixel groups do not (the SSE2 level
// keeps the runs): they only finish the rows of the eight-pixel loop.
inline uint32_t OntoOpaque(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    return a == 255 ? s : (a == 0 ? d : BlendOntoOpaque(d, s));
}

#if defined(__SSE2__)
void BlitOntoOpaqueSse2(uint32_t* dst, const uint32_t* src, int32_t width)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sA = _mm_and_si128(s, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sA, zero)) == 0xFFFF)
            continue;
        const __m128i opaque = _mm_cmpeq_epi32(sA, alpha);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        // Clear pixels keep the destination as it is (its alpha too, should its flags be forced).
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i clear = _mm_cmpeq_epi32(sA, zero);
        const __m128i blended = BlendOntoOpaque4(s, d);
        const __m128i kept = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, kept)));
    }
    for (; i < width; ++i)
        dst[i] = OntoOpaque(dst[i], src[i]);
}

__attribute__((target("avx2"))) void BlitOntoOpaqueAvx2(uint32_t* dst, const uint32_t* src, int32_t width)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alpha))
            continue;
        if (_mm256_testc_si256(s, alpha)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i sA = _mm256_and_si256(s, alpha);
        const __m256i opaque = _mm256_cmpeq_epi32(sA, alpha);
        const __m256i clear = _mm256_cmpeq_epi32(sA, _mm256_setzero_si256());
        const __m256i blended = BlendOntoOpaque8(s, d);
        const __m256i special = _mm256_or_si256(opaque, clear);
        if (_mm256_testz_si256(special, special)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), blended); // all translucent
            continue;
        }
        const __m256i kept = _mm256_blendv_epi8(blended, d, clear);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(kept, s, opaque));
    }
    _mm256_zeroupper(); // see BlitColouredAvx2
    BlitOntoOpaqueSse2(dst + i, src + i, width - i);
}
#endif

// Opaque destination, uncoloured: whole runs are copied or skipped, translucent runs blended onto
// the opaque pixels. A run longer than the 255 a byte holds goes on in the next byte as a run of the
// same kind, which gets the same treatment, so every byte is taken as a run of its own.
// `nextRuns` (the next row's run bytes, or null) is fetched ahead: run bytes are read too sparsely for
// the hardware to do it, and each row's first read would otherwise wait on memory.
template <Simd::Level L>
void BlitRuns(uint32_t* dst, const uint32_t* src, const uint8_t* runs, const uint8_t* nextRuns, int32_t width,
              bool stream)
{
#if defined(__SSE2__)
    if constexpr (L == Simd::Level::Avx2) {
        if (!stream) {
            BlitOntoOpaqueAvx2(dst, src, width);
            return;
        }
    }
#endif
    int32_t i = 0;
    bool streaming = false;
    while (i < width) {
#if defined(__SSE2__)
        if (L != Simd::Level::Portable && nextRuns)
            _mm_prefetch(reinterpret_cast<const char*>(nextRuns + i), _MM_HINT_T0);
#else
        (void)nextRuns;
#endif
        const int32_t n = std::min<int32_t>(std::max<int32_t>(runs[i], 1), width - i);
        const uint32_t a = src[i] >> 24;
        if (a == 255) {
            // A long run starts streaming; the runs of a longer stretch that follow it go on doing so.
            streaming = stream && (streaming || n >= kStreamingRunPixels);
            CopyRun<L>(dst + i, src + i, n, streaming);
        } else {
            streaming = false;
            if (a != 0)
                BlendTranslucentRun<L>(dst + i, src + i, n);
        }
        i += n;
    }
}

} // namespace

// Source over for any destination (see Blend::SourceOverSplitBlue), clear source pixels skipped. Over
// opaque destination pixels the weight is the source alpha itself, as in BlendOntoOpaque: groups whose
// destination is all opaque take the vector blend, the others go pixel by pixel.
void Internal::SourceOverRunPortable(uint32_t* dst, const uint32_t* src, int32_t width)
{
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t s = src[i];
        if (s >> 24)
            dst[i] = SourceOverSplitBlue(dst[i], s);
    }
}

#if defined(__SSE2__)
namespace {

void SourceOverRunSse2(uint32_t* dst, const uint32_t* src, int32_t width)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i sA = _mm_and_si128(s, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sA, zero)) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), BlendOntoOpaque4(s, d));
            continue;
        }
        Internal::SourceOverRunPortable(dst + i, src + i, 4);
    }
    Internal::SourceOverRunPortable(dst + i, src + i, width - i);
}

__attribute__((target("avx2"))) void SourceOverRunAvx2(uint32_t* dst, const uint32_t* src, int32_t width)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alpha))
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        if (_mm256_testc_si256(d, alpha)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), BlendOntoOpaque8(s, d));
            continue;
        }
        // Clean upper halves for the code called (see BlitColouredAvx2).
        _mm256_zeroupper();
        Internal::SourceOverRunPortable(dst + i, src + i, 8);
    }
    _mm256_zeroupper();
    SourceOverRunSse2(dst + i, src + i, width - i);
}

} // namespace
#endif

void Internal::SourceOverRun(uint32_t* dst, const uint32_t* src, int32_t width)
{
#if defined(__SSE2__)
    switch (Simd::Current()) {
    case Simd::Level::Avx2: return SourceOverRunAvx2(dst, src, width);
    case Simd::Level::Sse2: return SourceOverRunSse2(dst, src, width);
    case Simd::Level::Portable: break;
    }
#endif
    SourceOverRunPortable(dst, src, width);
}

namespace {

void BlitGreyTinted(uint32_t* dst, const uint32_t* src, int32_t width, uint32_t grey, uint32_t colorAlpha)
{
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = (s >> 24) * colorAlpha / 255;
        if (a == 0)
            continue;
        const uint32_t d = dst[i];
        const uint32_t entry = SourceOverEntry(a, d >> 24);
        const uint32_t f = entry & 0xFF, k = 256 - f;
        const uint32_t tR = Red(s) * grey >> 8, tB = Blue(s) * grey >> 8;
        const uint32_t r = (tR * f + Red(d) * k) >> 8;
        const uint32_t b = ((tB * f) >> 8) + ((Blue(d) * k) >> 8);
        const uint32_t g = ((Green(s) * f * grey >> 8) + Green(d) * k) >> 8;
        dst[i] = Pack(entry >> 8, r, g, b);
    }
}

// A colour's channels and alpha, each 0..255.
struct Tint {
    uint32_t r, g, b, a;
};

inline uint32_t TintedOver(uint32_t d, uint32_t s, const Tint& c)
{
    const uint32_t a = (s >> 24) * c.a / 255;
    if (a == 0)
        return d;
    const uint32_t entry = SourceOverEntry(a, d >> 24);
    const uint32_t f = entry & 0xFF, k = 256 - f;
    const uint32_t r = (Red(s) * f * c.r + 256 * Red(d) * k) >> 16;
    const uint32_t g = ((Green(s) * f * c.g >> 8) + Green(d) * k) >> 8;
    const uint32_t b = (Blue(s) * f * c.b >> 16) + (Blue(d) * k >> 8);
    return Pack(entry >> 8, r, g, b);
}

void BlitTintedPortable(uint32_t* dst, const uint32_t* src, int32_t width, const Tint& c)
{
    for (int32_t i = 0; i < width; ++i)
        dst[i] = TintedOver(dst[i], src[i], c);
}

#if defined(__SSE2__)
// Two pixels of a colourised blend over opaque pixels in 16-bit channel lanes (blue, green, red, alpha):
// s and d the channels, a the scaled source alpha in every lane of its pixel, colour the colour's
// channels. With P = s a and Q = d (256 - a), each product P c = H 65536 + L: blue is H + Q / 256, and
// red and green add the carry of (L / 256 + Q mod 256) past 255, the only bit their single truncation
// keeps beyond blue's. The alpha lanes are left to the caller.
inline __m128i TintedOntoOpaque2(__m128i s, __m128i d, __m128i a, __m128i colour)
{
    const __m128i byte = _mm_set1_epi16(0xFF);
    const __m128i redGreen = _mm_setr_epi16(0, 1, 1, 0, 0, 1, 1, 0);
    const __m128i p = _mm_mullo_epi16(s, a);
    const __m128i high = _mm_mulhi_epu16(p, colour), low = _mm_mullo_epi16(p, colour);
    const __m128i q = _mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(256), a));
    const __m128i carry = _mm_and_si128(
        _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(low, 8), _mm_and_si128(q, byte)), 8), redGreen);
    return _mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(q, 8)), carry);
}

// Four pixels at a time; the same rules as the eight-pixel loop below.
void BlitTintedSse2(uint32_t* dst, const uint32_t* src, int32_t width, const Tint& c)
{
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i cA = _mm_set1_epi16(static_cast<int16_t>(c.a));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i colour = _mm_setr_epi16(static_cast<int16_t>(c.b), static_cast<int16_t>(c.g),
                                          static_cast<int16_t>(c.r), 0, static_cast<int16_t>(c.b),
                                          static_cast<int16_t>(c.g), static_cast<int16_t>(c.r), 0);
    int32_t i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero)) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alpha), alpha)) != 0xFFFF) {
            BlitTintedPortable(dst + i, src + i, 4, c);
            continue;
        }
        const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
        // a = sA cA / 255 by Blend::DivideBy255, every step below 65536.
        auto scaledAlpha = [&](__m128i channels) {
            const __m128i t = _mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xFF), 0xFF), cA);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        };
        const __m128i lo = TintedOntoOpaque2(sLo, _mm_unpacklo_epi8(d, zero), scaledAlpha(sLo), colour);
        const __m128i hi = TintedOntoOpaque2(sHi, _mm_unpackhi_epi8(d, zero), scaledAlpha(sHi), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
    BlitTintedPortable(dst + i, src + i, width - i, c);
}

// Four pixels of TintedOntoOpaque2 at a time, two in each 128-bit half.
__attribute__((target("avx2"))) inline __m256i TintedOntoOpaque4(__m256i s, __m256i d, __m256i a, __m256i colour)
{
    const __m256i byte = _mm256_set1_epi16(0xFF);
    const __m256i redGreen = _mm256_setr_epi16(0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    const __m256i p = _mm256_mullo_epi16(s, a);
    const __m256i high = _mm256_mulhi_epu16(p, colour), low = _mm256_mullo_epi16(p, colour);
    const __m256i q = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), a));
    const __m256i carry = _mm256_and_si256(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(low, 8), _mm256_and_si256(q, byte)), 8), redGreen);
    return _mm256_add_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(q, 8)), carry);
}

// a = sA cA / 255 (Blend::DivideBy255) in every channel lane of each of four pixels' channels.
__attribute__((target("avx2"))) inline __m256i ScaledAlpha4(__m256i channels, __m256i cA)
{
    const __m256i t = _mm256_mullo_epi16(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(channels, 0xFF), 0xFF), cA);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(1)), _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels of a coloured blend at a time onto opaque pixels, the steps of a four-pixel blend
// (`Blend` with the colour's two constants) in each 128-bit half; a block whose destination is not all
// opaque, and the row's last pixels, go through `pixelByPixel`. The upper halves of the vector registers
// are cleared before anything else runs: code without the wide encodings (ours at lower levels, a
// library's) would otherwise pay for them on every instruction.
template <__m256i (*Blend)(__m256i s, __m256i d, __m256i a, __m256i first, __m256i second), typename PixelByPixel>
__attribute__((target("avx2"))) void BlitColouredAvx2(uint32_t* dst, const uint32_t* src, int32_t width,
                                                      uint32_t colorAlpha, __m256i first, __m256i second,
                                                      const PixelByPixel& pixelByPixel)
{
    const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i cA = _mm256_set1_epi16(static_cast<int16_t>(colorAlpha));
    int32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, alpha))
            continue;
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        if (!_mm256_testc_si256(d, alpha)) {
            _mm256_zeroupper();
            pixelByPixel(dst + i, src + i, 8);
            continue;
        }
        const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
        const __m256i lo = Blend(sLo, _mm256_unpacklo_epi8(d, zero), ScaledAlpha4(sLo, cA), first, second);
        const __m256i hi = Blend(sHi, _mm256_unpackhi_epi8(d, zero), ScaledAlpha4(sHi, cA), first, second);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), alpha));
    }
    _mm256_zeroupper();
    pixelByPixel(dst + i, src + i, width - i);
}

__attribute__((target("avx2"))) inline __m256i TintedBlend4(__m256i s, __m256i d, __m256i a, __m256i colour, __m256i)
{
    return TintedOntoOpaque4(s, d, a, colour);
}

__attribute__((target("avx2"))) void BlitTintedAvx2(uint32_t* dst, const uint32_t* src, int32_t width, const Tint& c)
{
    const auto r = static_cast<int16_t>(c.r), g = static_cast<int16_t>(c.g), b = static_cast<int16_t>(c.b);
    const __m256i colour = _mm256_setr_epi16(b, g, r, 0, b, g, r, 0, b, g, r, 0, b, g, r, 0);
    BlitColouredAvx2<TintedBlend4>(dst, src, width, c.a, colour, colour,
                                   [&c](uint32_t* d, const uint32_t* s, int32_t n) { BlitTintedPortable(d, s, n, c); });
}
#endif

#if defined(__SSE2__)
// Four pixels of BlitGreyTinted's blend onto opaque pixels, in 16-bit channel lanes (blue, green, red,
// alpha): s and d the channels, a the scaled source alpha in every lane of its pixel. `before` is the
// grey for blue and red (they take s grey / 256 first) and 256 for green; `after` is the grey for green
// and 256 for the others. With x = (s before / 256) a after / 256 and y = d (256 - a), red and green
// are (x + y) / 256, blue x / 256 + y / 256: the carry of the low bytes goes to red and green only.
__attribute__((target("avx2"))) inline __m256i GreyOntoOpaque4(__m256i s, __m256i d, __m256i a, __m256i before,
                                                               __m256i after)
{
    const __m256i byte = _mm256_set1_epi16(0xFF);
    const __m256i redGreen = _mm256_setr_epi16(0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    const __m256i t = _mm256_mullo_epi16(s, before);
    const __m256i shifted = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(s, before), 8), _mm256_srli_epi16(t, 8));
    const __m256i p = _mm256_mullo_epi16(shifted, a);
    const __m256i x = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(p, after), 8),
                                      _mm256_srli_epi16(_mm256_mullo_epi16(p, after), 8));
    const __m256i y = _mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(256), a));
    const __m256i carry = _mm256_and_si256(
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_and_si256(x, byte), _mm256_and_si256(y, byte)), 8), redGreen);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_srli_epi16(x, 8), _mm256_srli_epi16(y, 8)), carry);
}

// Eight pixels at a time onto opaque pixels, each the same as BlitGreyTinted gives; any other
// destination pixel goes through it.
__attribute__((target("avx2"))) void BlitGreyTintedAvx2(uint32_t* dst, const uint32_t* src, int32_t width, uint32_t grey,
                                                        uint32_t colorAlpha)
{
    const auto g = static_cast<int16_t>(grey), whole = static_cast<int16_t>(256);
    const __m256i before = _mm256_setr_epi16(g, whole, g, 0, g, whole, g, 0, g, whole, g, 0, g, whole, g, 0);
    const __m256i after = _mm256_setr_epi16(whole, g, whole, 0, whole, g, whole, 0, whole, g, whole, 0, whole, g, whole, 0);
    BlitColouredAvx2<GreyOntoOpaque4>(dst, src, width, colorAlpha, before, after,
                                      [grey, colorAlpha](uint32_t* d, const uint32_t* s, int32_t n) {
                                          BlitGreyTinted(d, s, n, grey, colorAlpha);
                                      });
}
#endif

void BlitGreyTintedRow(uint32_t* dst, const uint32_t* src, int32_t width, uint32_t grey, uint32_t colorAlpha,
                       bool pixelByPixel)
{
#if defined(__SSE2__)
    if (!pixelByPixel && Simd::Current() == Simd::Level::Avx2)
        return BlitGreyTintedAvx2(dst, src, width, grey, colorAlpha);
#endif
    BlitGreyTinted(dst, src, width, grey, colorAlpha);
}

void BlitTinted(uint32_t* dst, const uint32_t* src, int32_t width, const Color& color, bool pixelByPixel)
{
    const Tint c{static_cast<uint32_t>(color.m_red) & 0xFF, static_cast<uint32_t>(color.m_green) & 0xFF,
                 static_cast<uint32_t>(color.m_blue) & 0xFF, static_cast<uint32_t>(color.m_alpha) & 0xFF};
    if (pixelByPixel)
        return BlitTintedPortable(dst, src, width, c);
#if defined(__SSE2__)
    if (Simd::Current() == Simd::Level::Avx2)
        return BlitTintedAvx2(dst, src, width, c);
    if (Simd::Current() == Simd::Level::Sse2)
        return BlitTintedSse2(dst, src, width, c);
#endif
    BlitTintedPortable(dst, src, width, c);
}

// Additive rows. Uncoloured: each channel adds the source channel, scaled by the source alpha
// (c a / 256) when the source has translucent pixels; the destination alpha stays.
inline uint32_t AddWhite(uint32_t q, uint32_t p, bool translucent)
{
    const uint32_t a = p >> 24;
    uint32_t tR = Red(p), tG = Green(p), tB = Blue(p);
    if (translucent)
        tR = tR * a >> 8, tG = tG * a >> 8, tB = tB * a >> 8;
    return (q & 0xFF000000u) | AddClamp(Red(q), tR) << 16 | AddClamp(Green(q), tG) << 8 | AddClamp(Blue(q), tB);
}

void AddRowWhitePortable(uint32_t* d, const uint32_t* s, int32_t width, bool translucent)
{
    for (int32_t i = 0; i < width; ++i)
        d[i] = AddWhite(d[i], s[i], translucent);
}

#if defined(__SSE2__)
void AddRowWhiteSse2(uint32_t* d, const uint32_t* s, int32_t width, bool translucent)
{
    int32_t i = 0;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    if (!translucent) {
        for (; i + 4 <= width; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(q, _mm_and_si128(p, colour)));
        }
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        for (; i + 4 <= width; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            // Four clear pixels add nothing: the destination is left unread and unwritten.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alpha), zero)) == 0xFFFF)
                continue;
            const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
            const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF);
            const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF);
            const __m128i t = _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, aLo), 8),
                                               _mm_srli_epi16(_mm_mullo_epi16(hi, aHi), 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(q, _mm_and_si128(t, colour)));
        }
    }
    for (; i < width; ++i)
        d[i] = AddWhite(d[i], s[i], translucent);
}

__attribute__((target("avx2"))) void AddRowWhiteAvx2(uint32_t* d, const uint32_t* s, int32_t width, bool translucent)
{
    int32_t i = 0;
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    if (!translucent) {
        for (; i + 8 <= width; i += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(q, _mm256_and_si256(p, colour)));
        }
    } else {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
        for (; i + 8 <= width; i += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            if (_mm256_testz_si256(p, alpha))
                continue;
            const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i lo = _mm256_unpacklo_epi8(p, zero), hi = _mm256_unpackhi_epi8(p, zero);
            const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xFF), 0xFF);
            const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xFF), 0xFF);
            const __m256i t = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(lo, aLo), 8),
                                                  _mm256_srli_epi16(_mm256_mullo_epi16(hi, aHi), 8));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(q, _mm256_and_si256(t, colour)));
        }
    }
    _mm256_zeroupper(); // see BlitColouredAvx2
    for (; i < width; ++i)
        d[i] = AddWhite(d[i], s[i], translucent);
}
#endif

void AddRowWhite(uint32_t* d, const uint32_t* s, int32_t width, bool translucent, Simd::Level level)
{
#if defined(__SSE2__)
    switch (level) {
    case Simd::Level::Avx2: return AddRowWhiteAvx2(d, s, width, translucent);
    case Simd::Level::Sse2: return AddRowWhiteSse2(d, s, width, translucent);
    case Simd::Level::Portable: break;
    }
#endif
    AddRowWhitePortable(d, s, width, translucent);
}

// Additive rows from a premultiplied copy (MemoryImage::AdditiveCopyForBlit): the source colours are
// already what the translucent rows above add, the alpha bytes 0; groups that add nothing are skipped.
void AddRowPremultipliedPortable(uint32_t* d, const uint32_t* s, int32_t width)
{
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t p = s[i];
        if (p == 0)
            continue;
        const uint32_t q = d[i];
        d[i] = (q & 0xFF000000u) | AddClamp(Red(q), Red(p)) << 16 | AddClamp(Green(q), Green(p)) << 8 |
               AddClamp(Blue(q), Blue(p));
    }
}

#if defined(__SSE2__)
void AddRowPremultipliedSse2(uint32_t* d, const uint32_t* s, int32_t width)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(p0, p1), zero)) == 0xFFFF)
            continue;
        const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(q0, p0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), _mm_adds_epu8(q1, p1));
    }
    AddRowPremultipliedPortable(d + i, s + i, width - i);
}

__attribute__((target("avx2"))) void AddRowPremultipliedAvx2(uint32_t* d, const uint32_t* s, int32_t width)
{
    int32_t i = 0;
    // Sixteen pixels a turn: one test for both halves, as the SSE2 row does for its eight.
    for (; i + 16 <= width; i += 16) {
        const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
        const __m256i any = _mm256_or_si256(p0, p1);
        if (_mm256_testz_si256(any, any))
            continue;
        const __m256i q0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i q1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(q0, p0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), _mm256_adds_epu8(q1, p1));
    }
    if (i + 8 <= width) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(q, p));
        i += 8;
    }
    _mm256_zeroupper(); // see BlitColouredAvx2
    AddRowPremultipliedPortable(d + i, s + i, width - i);
}
#endif

void AddRowPremultiplied(uint32_t* d, const uint32_t* s, int32_t width, Simd::Level level)
{
#if defined(__SSE2__)
    switch (level) {
    case Simd::Level::Avx2: return AddRowPremultipliedAvx2(d, s, width);
    case Simd::Level::Sse2: return AddRowPremultipliedSse2(d, s, width);
    case Simd::Level::Portable: break;
    }
#endif
    AddRowPremultipliedPortable(d, s, width);
}

// Additive rows with a colour: channel factors k already scaled by the colour alpha.
void AddRowTinted(uint32_t* d, const uint32_t* s, int32_t width, bool translucent, uint32_t kR, uint32_t kG,
                  uint32_t kB)
{
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t p = s[i];
        const uint32_t a = p >> 24;
        uint32_t tR, tG, tB;
        if (!translucent)
            tR = Red(p) * kR >> 8, tG = Green(p) * kG >> 8, tB = Blue(p) * kB >> 8;
        else
            tR = Red(p) * kR * a >> 16, tG = Green(p) * kG * a >> 16, tB = (Blue(p) * kB >> 8) * a >> 8;
        const uint32_t q = d[i];
        d[i] = (q & 0xFF000000u) | AddClamp(Red(q), tR) << 16 | AddClamp(Green(q), tG) << 8 | AddClamp(Blue(q), tB);
    }
}

using CopyFn = void (*)(uint32_t*, const uint32_t*, int32_t, bool);
using RunsFn = void (*)(uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*, int32_t, bool);

template <Simd::Level L>
constexpr std::pair<CopyFn, RunsFn> kRunKernels{&CopyRun<L>, &BlitRuns<L>};

std::pair<CopyFn, RunsFn> RunKernels(Simd::Level level)
{
    switch (level) {
    case Simd::Level::Avx2: return kRunKernels<Simd::Level::Avx2>;
    case Simd::Level::Sse2: return kRunKernels<Simd::Level::Sse2>;
    case Simd::Level::Portable: break;
    }
    return kRunKernels<Simd::Level::Portable>;
}

// The level a blit uses. A picture drawn onto itself keeps the four-pixel steps it has always taken
// (or the pixel loops at the portable level), so that overlapping rows read what was just written as
// before; the eight-pixel steps would read further ahead.
Simd::Level BlitLevel(bool sameImage)
{
    const Simd::Level level = Simd::Current();
    return sameImage && level == Simd::Level::Avx2 ? Simd::Level::Sse2 : level;
}

} // namespace

void MemoryImage::NormalBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                            const Color& color)
{
    Rect src = srcRect;
    if (!Internal::ClipBlit(x, y, src, source->m_width, source->m_height, dest->m_width, dest->m_height)) {
        dest->BitsChanged();
        return;
    }
    const bool white = color == gColorWhite;
    // Only the plain path reads the destination's alpha flags: the others need no scan of it.
    if (white)
        dest->CommitBits();
    const bool useRuns = white && !dest->m_hasTrans && !dest->m_hasAlpha;
    const uint8_t* runs = useRuns ? source->GetAlphaRunData() : nullptr;
    // Fetching the run bytes has just brought the source's alpha flags up to date: when they say every
    // pixel is opaque, each row is opaque runs only and is copied whole.
    const bool allOpaque =
        useRuns && !source->m_forcedMode && !source->m_bitsChanged && !source->m_hasTrans && !source->m_hasAlpha;

    SourcePixels pixels;
    Internal::ReadSourceRect(source, src, pixels);
    uint32_t* bits = dest->GetBits();
    const size_t dstStride = static_cast<size_t>(dest->m_width);
    const bool grey = color.m_red == color.m_green && color.m_green == color.m_blue;
    // A picture drawn onto itself goes pixel by pixel where it always has, so that overlapping rows
    // read what the same row has just written exactly as before.
    const bool sameImage = source == dest;
    const auto [copyRun, blitRuns] = RunKernels(BlitLevel(sameImage));
    const bool stream = useRuns && static_cast<size_t>(src.m_width) * static_cast<size_t>(src.m_height) *
                                           sizeof(uint32_t) >= kStreamingCopyBytes;

    if (allOpaque && pixels.stride == static_cast<size_t>(src.m_width) && dstStride == pixels.stride) {
        // Whole rows of an opaque source into whole rows of the destination: one block, so that the
        // copy runs on without a break at each row.
        const size_t total = static_cast<size_t>(src.m_width) * static_cast<size_t>(src.m_height);
        uint32_t* d = bits + static_cast<size_t>(y) * dstStride;
        for (size_t done = 0; done < total;) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(total - done, size_t{1} << 24));
            copyRun(d + done, pixels.origin + done, n, stream);
            done += static_cast<size_t>(n);
        }
    } else {
        for (int32_t row = 0; row < src.m_height; ++row) {
            uint32_t* d = bits + static_cast<size_t>(y + row) * dstStride + static_cast<size_t>(x);
            const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride;
            if (allOpaque) {
                copyRun(d, s, src.m_width, stream);
            } else if (useRuns) {
                const uint8_t* r = runs + static_cast<size_t>(src.m_y + row) * static_cast<size_t>(source->m_width) +
                                   static_cast<size_t>(src.m_x);
                const uint8_t* next = row + 1 < src.m_height ? r + source->m_width : nullptr;
                blitRuns(d, s, r, next, src.m_width, stream);
            } else if (white) {
                if (sameImage)
                    Internal::SourceOverRunPortable(d, s, src.m_width);
                else
                    Internal::SourceOverRun(d, s, src.m_width);
            } else if (grey) {
                BlitGreyTintedRow(d, s, src.m_width, static_cast<uint32_t>(color.m_red) & 0xFF,
                                  static_cast<uint32_t>(color.m_alpha) & 0xFF, sameImage);
            } else {
                BlitTinted(d, s, src.m_width, color, sameImage);
            }
        }
    }
#if defined(__SSE2__)
    if (stream)
        _mm_sfence();
#endif
    dest->BitsChanged();
    // The run path onto an opaque picture writes only opaque pixels: its alpha flags still hold, so
    // the next blit need not scan it again.
    if (useRuns && !dest->m_forcedMode)
        dest->m_bitsChanged = false;
}

void MemoryImage::AdditiveBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                              const Color& color)
{
    Rect src = srcRect;
    if (!Internal::ClipBlit(x, y, src, source->m_width, source->m_height, dest->m_width, dest->m_height)) {
        dest->BitsChanged();
        return;
    }
    source->CommitBits();
    const Simd::Level level = BlitLevel(source == dest);
    const bool translucent = source->m_hasAlpha;
    const bool white = color == gColorWhite;
    const uint32_t cA = static_cast<uint32_t>(color.m_alpha) & 0xFF;
    const uint32_t kR = (static_cast<uint32_t>(color.m_red) & 0xFF) * cA / 255;
    const uint32_t kG = (static_cast<uint32_t>(color.m_green) & 0xFF) * cA / 255;
    const uint32_t kB = (static_cast<uint32_t>(color.m_blue) & 0xFF) * cA / 255;

    // A translucent picture added again unchanged adds from its premultiplied copy (not onto itself:
    // its rows must read what the blit has just written, as before).
    const uint32_t* added = white && translucent && source != dest ? source->AdditiveCopyForBlit() : nullptr;
    SourcePixels pixels;
    if (added) {
        pixels.stride = static_cast<size_t>(source->m_width);
        pixels.origin = added + static_cast<size_t>(src.m_y) * pixels.stride + static_cast<size_t>(src.m_x);
    } else {
        Internal::ReadSourceRect(source, src, pixels);
    }
    uint32_t* bits = dest->GetBits();
    const size_t dstStride = static_cast<size_t>(dest->m_width);

    for (int32_t row = 0; row < src.m_height; ++row) {
        uint32_t* d = bits + static_cast<size_t>(y + row) * dstStride + static_cast<size_t>(x);
        const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride;
        if (added)
            AddRowPremultiplied(d, s, src.m_width, level);
        else if (white)
            AddRowWhite(d, s, src.m_width, translucent, level);
        else
            AddRowTinted(d, s, src.m_width, translucent, kR, kG, kB);
    }
    dest->BitsChanged();
}

} // namespace Vyrn
