// DirectDraw image: the rotated blit, bilinear with per-pixel alpha, straight into the locked surface.
#include <cmath>

#include "render/DDImage.h"
#include "render/D3DInterface.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"

namespace Vyrn {

using namespace DDImageInternal;

namespace {

// One bilinear sample: the four texels' alpha weights and the alpha-weighted channel sums (red at bit
// 16, green at bit 8, blue at bit 0, each with 8 extra fraction bits).
struct Sample {
    uint32_t red = 0, green = 0, blue = 0;
    // The share of the destination to keep, out of 256: a sample of fully transparent texels
    // leaves it at 256, so the old pixel stays whole.
    uint32_t inv = 256;
};

// Texels of the source rectangle, addressed from its top-left pixel.
struct Texels {
    const uint32_t* values = nullptr;
    const uint8_t* indices = nullptr;
    int32_t stride = 0;
    size_t origin = 0;

    uint32_t At(int32_t c, int32_t k) const
    {
        const size_t i = origin + static_cast<size_t>(k) * static_cast<size_t>(stride) + static_cast<size_t>(c);
        return indices ? values[indices[i]] : values[i];
    }
};

// u and v are 16.16 positions. The texel to the right and the row below are read as well, so the
// caller must keep c + 1 and k + 1 inside the source rectangle; nothing is checked here.
inline Sample Bilinear(const Texels& t, int32_t u, int32_t v, uint32_t tintAlpha, bool tinted)
{
    const int32_t c = u >> 16, k = v >> 16;
    const uint32_t p[4] = {t.At(c, k), t.At(c + 1, k), t.At(c, k + 1), t.At(c + 1, k + 1)};
    // Forcing the lowest bit keeps the fraction in 1..65535. With a fraction of 0 in both
    // directions the first weight would be 65536 * 65536, which wraps to 0 in 32 bits.
    const uint32_t fu = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
    const uint32_t fv = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
    const uint32_t w[4] = {(65536 - fu) * (65536 - fv), fu * (65536 - fv), (65536 - fu) * fv, fu * fv};
    Sample s;
    uint32_t total = 0;
    for (int i = 0; i < 4; ++i) {
        // The four weights add up to 2^32, so the alphas add up to 255 at most and inv stays at 1
        // or more. An opaque texel hit exactly has weight 65535 * 65535, which gives 65534 * 255
        // >> 16 = 254 and inv = 2.
        uint32_t a = ((w[i] >> 16) * (p[i] >> 24)) >> 16;
        if (tinted)
            a = (a * tintAlpha) >> 8;
        total += a;
        s.red += (p[i] & 0xFF0000) * a;
        s.green += (p[i] & 0xFF00) * a;
        s.blue += (p[i] & 0xFF) * a;
    }
    s.inv = 256 - total;
    return s;
}

// Channel layout of the locked surface with the display's bit counts, shifts and saturation tables.
struct Channels {
    uint32_t mask[3];
    int32_t bits[3];
    int32_t shift[3];
    const int32_t* table[3];
};

} // namespace

// Walks the destination box row by row and maps each pixel back into the source by the inverse
// rotation. Targets with alpha or transparency and 3D displays go to other implementations before
// anything is locked.
void DDImage::BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                         DrawMode drawMode, double angle, float centerX, float centerY)
{
    if (!source)
        return;
    source->m_drawn = true;
    // CreateScreenImage sets this flag for a screen in video memory; such a target is left
    // untouched, though the source already counts as drawn.
    if (m_bNoLock)
        return;
    CommitBits();
    if (Is3DDrawSurface()) {
        if (auto* ms = dynamic_cast<MemoryImage*>(source))
            m_pDDInterface->m_pD3DInterface->BltRotated(ms, x, y, srcRect, clip, color, drawMode, angle, centerX,
                                                        centerY);
        return;
    }
    if (m_hasTrans || m_hasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
        MemoryImage::BltRotated(source, x, y, srcRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    DoubleRect box;
    if (!GetRotatedBltBounds(x, y, angle, srcRect, Rect::Intersection(clip, Rect(0, 0, m_width, m_height)), centerX,
                             centerY, box))
        return;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms) {
        if (m_pSurface)
            DeleteMemoryCopies();
        return;
    }
    // Texels are read only inside the source rectangle, which must lie in the picture; an unreadable
    // source is not sampled.
    if (!InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return;
    ms->CommitBits();
    Texels texels;
    texels.stride = ms->m_width;
    texels.origin = static_cast<size_t>(srcRect.m_y) * static_cast<size_t>(ms->m_width) + static_cast<size_t>(srcRect.m_x);
    // Indices are used while the source has no 32-bit pixels of its own; once mBits exists,
    // GetBits supplies the texels.
    if (ms->m_colorTable && ms->m_colorIndices && !ms->mBits) {
        texels.values = ms->m_colorTable.get();
        texels.indices = ms->m_colorIndices.get();
    } else {
        texels.values = ms->GetBits();
    }
    if (!texels.values)
        return;

    // One pixel to the right in the destination moves the source position by (cos, sin). At a
    // quarter turn du is 0 and dv is 65536, so a destination row reads down a source column.
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    const int32_t du = Trunc(cosA * 65536.0), dv = Trunc(sinA * 65536.0);
    // From here on the surface is locked, and every way out has to pass through UnlockSurface.
    if (!LockSurface())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    if (!is16 && f.dwRGBBitCount != 32) {
        UnlockSurface();
        DeleteMemoryCopies();
        return;
    }
    const DDInterface& d = *m_pDDInterface;
    // The masks come from the locked surface but bits, shifts and tables from the display
    // interface, so the result is right only while both describe the same pixel format.
    const Channels ch{{f.dwRBitMask, f.dwGBitMask, f.dwBBitMask},
                      {d.m_iRedBits, d.m_iGreenBits, d.m_iBlueBits},
                      {d.m_iRedShift, d.m_iGreenShift, d.m_iBlueShift},
                      {d.m_pRedSaturation.get(), d.m_pGreenSaturation.get(), d.m_pBlueSaturation.get()}};
    const bool additive = drawMode != DRAWMODE_NORMAL;
    const bool tinted = !(color == gColorWhite);
    const uint32_t tintAlpha = static_cast<uint32_t>(color.m_alpha);
    const uint32_t tints[3] = {static_cast<uint32_t>(color.m_red), static_cast<uint32_t>(color.m_green),
                               static_cast<uint32_t>(color.m_blue)};
    // The additive path samples without tint, so the colour's alpha is folded into the tints here:
    // red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    const uint32_t addTints[3] = {static_cast<uint32_t>(color.m_red * color.m_alpha / 255),
                                  static_cast<uint32_t>(color.m_green * color.m_alpha / 255),
                                  static_cast<uint32_t>(color.m_blue * color.m_alpha / 255)};
    const bool packed565 = !additive && !tinted && gDisplayRGBOrder && is16 && f.dwGBitMask == 0x7E0;
    const bool packed555 = !additive && !tinted && gDisplayRGBOrder && is16 && f.dwGBitMask == 0x3E0;
    if (additive && (!ch.table[0] || !ch.table[1] || !ch.table[2])) {
        UnlockSurface();
        return;
    }

    // Returns the new destination pixel; dv32 is the pixel now stored there and has nothing to do
    // with the step dv.
    auto write = [&](uint32_t dv32, int32_t u, int32_t v) -> uint32_t {
        if (additive) {
            const Sample s = Bilinear(texels, u, v, 0, false);
            const uint32_t sums[3] = {s.red, s.green, s.blue};
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) {
                const int32_t n = ch.bits[c];
                uint32_t add;
                // The red sum can fill all 32 bits, so it is shifted down before the tint is
                // multiplied in. Green and blue lie lower and have room for the product first,
                // which keeps more precision.
                if (c == 0)
                    add = ((sums[0] >> (32 - n)) * addTints[0]) >> 8;
                else if (c == 1)
                    add = (sums[1] * addTints[1]) >> (32 - n);
                else
                    add = (sums[2] * addTints[2]) >> (24 - n);
                // Both terms fit the channel's bit count, so the index stays within the 2 * max +
                // 1 entries of the table, which caps the sum at max.
                const uint32_t index = add + ((dv32 & ch.mask[c]) >> ch.shift[c]);
                out |= static_cast<uint32_t>(ch.table[c][index]) << ch.shift[c];
            }
            return out;
        }
        const Sample s = Bilinear(texels, u, v, tintAlpha, tinted);
        if (packed565 || packed555) {
            const uint32_t sample = ((s.red >> 8) & 0xFF0000) | ((s.green >> 8) & 0xFF00) | ((s.blue >> 8) & 0xFF);
            const uint32_t k = packed565 ? 0x7E0F81Fu : 0x3E07C1Fu;
            const uint32_t c16 = packed565 ? ((sample >> 8) & 0xF800) | ((sample >> 5) & 0x7E0) | ((sample >> 3) & 0x1F)
                                           : ((sample >> 9) & 0x7C00) | ((sample >> 6) & 0x3E0) | ((sample >> 3) & 0x1F);
            // Green moves to the upper half so that all fields have five free bits above them. One
            // multiplication by inv >> 3 (0..32) then scales the three channels without one
            // running into the next.
            const uint32_t spreadD = ((dv32 << 16) | dv32) & k;
            const uint32_t t = (((spreadD * (s.inv >> 3)) >> 5) & k) + (((c16 << 16) | c16) & k);
            return ((t >> 16) | t) & 0xFFFF;
        }
        const uint32_t sums[3] = {s.red, s.green, s.blue};
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            const int32_t position = 16 - 8 * c;
            // A channel's sum ends at bit position + 16, so this shift leaves its top bits: for
            // 5-bit red 16 + 16 - 5 = 27. A tint of 255 multiplies by 256 and just undoes the
            // shift by 8.
            const int32_t down = position + 16 - ch.bits[c];
            const uint32_t part = tinted ? ((sums[c] >> 8) * (tints[c] + 1)) >> down : sums[c] >> down;
            const uint32_t keep = (((dv32 & ch.mask[c]) * s.inv) >> 8) & ch.mask[c];
            // Each channel stays in its own field.
            out |= ((part << ch.shift[c]) + keep) & ch.mask[c];
        }
        return out;
    };

    const int64_t W = srcRect.m_width, H = srcRect.m_height;
    const int32_t X0 = Trunc(box.m_x), Y0 = Trunc(box.m_y);
    const int32_t L = Trunc(box.m_width - 1.0);
    const int32_t bytes = is16 ? 2 : 4;
    for (int32_t r = 0; r < box.m_height; ++r) {
        const int32_t Y = Y0 + r;
        // The start of a row is worked out afresh in floating point, so the error of the truncated
        // steps du and dv cannot build up from row to row.
        const double dX = X0 - static_cast<double>(centerX) - x;
        const double dY = Y - static_cast<double>(centerY) - y;
        int32_t u = Trunc((cosA * dX - sinA * dY + centerX) * 65536.0);
        int32_t v = Trunc((cosA * dY + centerY + sinA * dX) * 65536.0);
        int64_t first = 0, last = L;
        // Narrow the span so that every texel pair sampled lies inside the source rectangle.
        if (du < 0) {
            if ((u >> 16) < 0)
                continue;
            // With W = 4, u = 5.0 and du = -1.0 this gives step 3, where u is 2.0 and the pair is
            // columns 2 and 3; step 2 would read column 4, outside the rectangle.
            const int64_t t = ((W << 16) - u - 0x27FFF) / du;
            if (t >= 0)
                first = t;
            last = std::min<int64_t>(last, (0x7FFF - int64_t{u}) / du);
        } else if (du > 0) {
            if ((u >> 16) >= W - 1)
                continue;
            // Starting left of the rectangle, u = -2.0 with du = 1.0 gives step 3, where u is 1.0.
            // As du is at most 1.0, the step found never leaves u below 0.
            const int64_t t = (0x10000 - int64_t{u}) / du;
            if (t > 0)
                first = t;
            last = std::min<int64_t>(last, ((W << 16) - u - 0x17FFF) / du);
        } else if (u < 0 || u >= (W << 16) - 0x10000) {
            continue;
        }
        // The same narrowing for rows, on top of the column limits: first can only grow and last
        // can only shrink.
        if (dv < 0) {
            if ((v >> 16) < 0)
                continue;
            first = std::max<int64_t>(first, ((H << 16) - v - 0x27FFF) / dv);
            last = std::min<int64_t>(last, -(int64_t{v} / dv));
        } else if (dv > 0) {
            if ((v >> 16) >= H - 1)
                continue;
            first = std::max<int64_t>(first, (0x10000 - int64_t{v}) / dv);
            last = std::min<int64_t>(last, ((H << 16) - v - 0x17FFF) / dv);
        } else if (v < 0 || v >= (H << 16) - 0x10000) {
            continue;
        }
        if (first > last)
            continue;
        u += static_cast<int32_t>(first * du);
        v += static_cast<int32_t>(first * dv);
        uint8_t* p = DestPixel(m_LockDesc, X0, Y) + static_cast<ptrdiff_t>(first) * bytes;
        for (int64_t i = first; i <= last; ++i, p += bytes, u += du, v += dv)
            Store(p, is16, write(Load(p, is16), u, v));
    }
    UnlockSurface();
    DeleteMemoryCopies();
}

} // namespace Vyrn
