// Unscaled blits of one memory image into another, Normal and Additive, plain or colourised.
#include <algorithm>
#include <cstring>

#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"

namespace Vyrn {

using namespace Blend;
using Internal::SourcePixels;

void MemoryImage::Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                      DrawMode drawMode)
{
    if (!source)
        return;
    source->mDrawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    if (drawMode == DRAWMODE_NORMAL)
        NormalBlt(this, memorySource, x, y, srcRect, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveBlt(this, memorySource, x, y, srcRect, color);
}

namespace {

int AlphaClassOf(uint32_t a)
{
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

// Two pixels as eight 16-bit channels (blue, green, red, alpha, blue, ...).
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Channels8 __attribute__((vector_size(16)));

// Blends translucent source pixels onto opaque ones with each pixel's own alpha a:
// red and green (d (256 - a) + s a) / 256, blue d (256 - a) / 256 + s a / 256, alpha 255.
// Every sum stays below 65536, so two pixels go through one set of 16-bit lanes.
void BlendTranslucentRun(uint32_t* dst, const uint32_t* src, int32_t count)
{
    int32_t j = 0;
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
    for (; j < count; ++j) {
        const uint32_t s = src[j];
        const uint32_t d = dst[j];
        const uint32_t sa = s >> 24;
        const uint32_t k = 256 - sa;
        const uint32_t r = (Red(d) * k + Red(s) * sa) >> 8;
        const uint32_t g = (Green(d) * k + Green(s) * sa) >> 8;
        const uint32_t b = ((Blue(d) * k) >> 8) + ((Blue(s) * sa) >> 8);
        dst[j] = Pack(255, r, g, b);
    }
}

// Opaque destination, uncoloured: whole runs are copied or skipped, translucent runs blended onto
// the opaque pixels.
void BlitRuns(uint32_t* dst, const uint32_t* src, const uint8_t* runs, int32_t width)
{
    int32_t i = 0;
    while (i < width) {
        int32_t n = std::min<int32_t>(std::max<int32_t>(runs[i], 1), width - i);
        const uint32_t a = src[i] >> 24;
        // A run longer than the 255 a byte holds goes on in the next byte: take it in one piece.
        while (n % 255 == 0 && i + n < width && AlphaClassOf(src[i + n] >> 24) == AlphaClassOf(a))
            n += std::min<int32_t>(std::max<int32_t>(runs[i + n], 1), width - i - n);
        if (a == 255)
            std::memcpy(dst + i, src + i, static_cast<size_t>(n) * sizeof(uint32_t));
        else if (a != 0)
            BlendTranslucentRun(dst + i, src + i, n);
        i += n;
    }
}

void BlitSourceOver(uint32_t* dst, const uint32_t* src, int32_t width)
{
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t s = src[i];
        if (s >> 24)
            dst[i] = SourceOverSplitBlue(dst[i], s);
    }
}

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

void BlitTinted(uint32_t* dst, const uint32_t* src, int32_t width, const Color& color)
{
    const uint32_t cR = static_cast<uint32_t>(color.mRed) & 0xFF, cG = static_cast<uint32_t>(color.mGreen) & 0xFF,
                   cB = static_cast<uint32_t>(color.mBlue) & 0xFF, cA = static_cast<uint32_t>(color.mAlpha) & 0xFF;
    for (int32_t i = 0; i < width; ++i) {
        const uint32_t s = src[i];
        const uint32_t a = (s >> 24) * cA / 255;
        if (a == 0)
            continue;
        const uint32_t d = dst[i];
        const uint32_t entry = SourceOverEntry(a, d >> 24);
        const uint32_t f = entry & 0xFF, k = 256 - f;
        const uint32_t r = (Red(s) * f * cR + 256 * Red(d) * k) >> 16;
        const uint32_t g = ((Green(s) * f * cG >> 8) + Green(d) * k) >> 8;
        const uint32_t b = (Blue(s) * f * cB >> 16) + (Blue(d) * k >> 8);
        dst[i] = Pack(entry >> 8, r, g, b);
    }
}

} // namespace

void MemoryImage::NormalBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                            const Color& color)
{
    Rect src = srcRect;
    if (!Internal::ClipBlit(x, y, src, source->mWidth, source->mHeight, dest->mWidth, dest->mHeight)) {
        dest->BitsChanged();
        return;
    }
    dest->CommitBits();
    const bool white = color == gColorWhite;
    const bool useRuns = white && !dest->mHasTrans && !dest->mHasAlpha;
    const uint8_t* runs = useRuns ? source->GetAlphaRunData() : nullptr;

    SourcePixels pixels;
    Internal::ReadSourceRect(source, src, pixels);
    uint32_t* bits = dest->GetBits();
    const size_t dstStride = static_cast<size_t>(dest->mWidth);
    const bool grey = color.mRed == color.mGreen && color.mGreen == color.mBlue;

    for (int32_t row = 0; row < src.mHeight; ++row) {
        uint32_t* d = bits + static_cast<size_t>(y + row) * dstStride + static_cast<size_t>(x);
        const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride;
        if (useRuns) {
            const uint8_t* r = runs + static_cast<size_t>(src.mY + row) * static_cast<size_t>(source->mWidth) +
                               static_cast<size_t>(src.mX);
            BlitRuns(d, s, r, src.mWidth);
        } else if (white) {
            BlitSourceOver(d, s, src.mWidth);
        } else if (grey) {
            BlitGreyTinted(d, s, src.mWidth, static_cast<uint32_t>(color.mRed) & 0xFF,
                           static_cast<uint32_t>(color.mAlpha) & 0xFF);
        } else {
            BlitTinted(d, s, src.mWidth, color);
        }
    }
    dest->BitsChanged();
    // The run path onto an opaque picture writes only opaque pixels: its alpha flags still hold, so
    // the next blit need not scan it again.
    if (useRuns && !dest->mForcedMode)
        dest->mBitsChanged = false;
}

void MemoryImage::AdditiveBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                              const Color& color)
{
    Rect src = srcRect;
    if (!Internal::ClipBlit(x, y, src, source->mWidth, source->mHeight, dest->mWidth, dest->mHeight)) {
        dest->BitsChanged();
        return;
    }
    source->CommitBits();
    const bool translucent = source->mHasAlpha;
    const bool white = color == gColorWhite;
    const uint32_t cA = static_cast<uint32_t>(color.mAlpha) & 0xFF;
    const uint32_t kR = (static_cast<uint32_t>(color.mRed) & 0xFF) * cA / 255;
    const uint32_t kG = (static_cast<uint32_t>(color.mGreen) & 0xFF) * cA / 255;
    const uint32_t kB = (static_cast<uint32_t>(color.mBlue) & 0xFF) * cA / 255;

    SourcePixels pixels;
    Internal::ReadSourceRect(source, src, pixels);
    uint32_t* bits = dest->GetBits();
    const size_t dstStride = static_cast<size_t>(dest->mWidth);

    for (int32_t row = 0; row < src.mHeight; ++row) {
        uint32_t* d = bits + static_cast<size_t>(y + row) * dstStride + static_cast<size_t>(x);
        const uint32_t* s = pixels.origin + static_cast<size_t>(row) * pixels.stride;
        for (int32_t i = 0; i < src.mWidth; ++i) {
            const uint32_t p = s[i];
            const uint32_t a = p >> 24;
            uint32_t tR, tG, tB;
            if (white && !translucent) {
                tR = Red(p), tG = Green(p), tB = Blue(p);
            } else if (white) {
                tR = Red(p) * a >> 8, tG = Green(p) * a >> 8, tB = Blue(p) * a >> 8;
            } else if (!translucent) {
                tR = Red(p) * kR >> 8, tG = Green(p) * kG >> 8, tB = Blue(p) * kB >> 8;
            } else {
                tR = Red(p) * kR * a >> 16, tG = Green(p) * kG * a >> 16, tB = (Blue(p) * kB >> 8) * a >> 8;
            }
            const uint32_t q = d[i];
            d[i] = (q & 0xFF000000u) | AddClamp(Red(q), tR) << 16 | AddClamp(Green(q), tG) << 8 | AddClamp(Blue(q), tB);
        }
    }
    dest->BitsChanged();
}

} // namespace Vyrn
