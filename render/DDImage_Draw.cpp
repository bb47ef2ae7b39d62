// DirectDraw image: rectangle fills, lines and anti-aliased lines straight onto the surface, each with
// its own rounding per pixel format, or on the memory image's bits when the image has alpha of its own.
#include "render/DDImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/D3DInterface.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"
#include "render/LineWalk.h"

namespace Vyrn {

using namespace DDImageInternal;

namespace {

// What a Normal fill or line does to one pixel: store the opaque value, or add the colour's part to the
// destination's remaining part, both with the rounding of the primitive and depth.
struct NormalPixel {
    // While this holds, Apply ignores the destination pixel; otherwise value holds only the
    // colour's share, and the destination's share is added for each pixel.
    bool opaque = true;
    uint32_t value = 0;      // opaque: the pixel; blend: the colour's terms summed
    uint32_t masks[3] = {};
    // The destination's weight in 256ths, 256 minus alpha. At alpha 0 the destination is kept
    // whole.
    uint32_t inv = 256;
    uint32_t round[3] = {};  // added to each destination term before the shift

    // Works on one pixel in the surface's own format, with each channel left in its bit position.
    // Bits outside the three masks come out as zero.
    uint32_t Apply(uint32_t d) const
    {
        if (opaque)
            return value;
        // The shares can be summed in one word without a carry into the next channel because both
        // are rounded so that their total stays within the mask. For an 8-bit channel at full
        // strength and alpha 128, a 32-bit fill adds 127 and 127 to get 254.
        uint32_t out = value;
        for (int c = 0; c < 3; ++c)
            out += ((((d & masks[c]) * inv) + round[c]) >> 8) & masks[c];
        return out;
    }
};

// The same colour can land one step apart under different roundings: opaque 255 in a 5-bit channel
// becomes 31 with Fill16 but 30 with Line. Merging them would change the pixels drawn.
enum class Rounding { Fill16, Fill32, Line };

// Does the work that depends only on colour and format once, so that Apply needs just the
// destination's terms. The products stay in 32 bits for masks up to 0xFF0000, since the factors do
// not go above 256.
NormalPixel MakeNormalPixel(const plat::DDPIXELFORMAT& f, const Color& color, Rounding rounding)
{
    NormalPixel p;
    const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    const uint32_t channels[3] = {static_cast<uint32_t>(color.m_red), static_cast<uint32_t>(color.m_green),
                                  static_cast<uint32_t>(color.m_blue)};
    const uint32_t a = static_cast<uint32_t>(color.m_alpha);
    p.opaque = color.m_alpha == 255;
    p.inv = 256 - a;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = masks[i], c = channels[i];
        p.masks[i] = m;
        switch (rounding) {
        case Rounding::Fill16:
            p.round[i] = m;
            // Adding 1 before the multiply lets 255 reach the full mask: 256 * 31 >> 8 is 31. The
            // final mask drops the fraction that falls below the channel.
            p.value += p.opaque ? ((c + 1) * m >> 8) & m : (((((c * a + 128) >> 8) + 1) * m) >> 8) & m;
            break;
        case Rounding::Fill32:
            p.round[i] = 0;
            // Without the extra 1 in the opaque case, 255 gives 255 * 255 >> 8 = 254 in an 8-bit
            // channel.
            p.value += p.opaque ? (c * m >> 8) & m : (((((c * a + 127) >> 8) + 1) * m) >> 8) & m;
            break;
        case Rounding::Line:
            p.round[i] = m >> 1;
            p.value += p.opaque ? ((c * m + (m >> 1)) >> 8) & m : (((((c * a + 128) >> 8) * m) + (m >> 1)) >> 8) & m;
            break;
        }
    }
    return p;
}

// The saturating add of Additive fills and lines.
struct AdditivePixel {
    struct Channel {
        uint32_t mask;
        int32_t shift;
        // Borrowed from the DDInterface, which must keep its tables alive while this pixel is in
        // use. The index is the channel's value plus k, so with 5 bits it can reach 31 + 31 = 62
        // and the table must extend that far.
        const int32_t* table;
        uint32_t k;
    } channels[3];

    uint32_t Apply(uint32_t d) const
    {
        uint32_t out = 0;
        for (const Channel& c : channels)
            out |= static_cast<uint32_t>(c.table[((d & c.mask) >> c.shift) + c.k]) << c.shift;
        return out;
    }
};

AdditivePixel MakeAdditivePixel(const plat::DDPIXELFORMAT& f, const DDInterface& d, const Color& color)
{
    // Scales the channel by alpha, then cuts it to the surface's depth. For c 200, alpha 128 and 5
    // bits: 25600 / 255 = 100, and 100 >> 3 = 12. The clamp keeps the shift between 0 and 8.
    auto k = [&](int32_t c, int32_t bits) {
        return static_cast<uint32_t>((c * color.m_alpha) / 255) >> (8 - std::clamp(bits, 0, 8));
    };
    AdditivePixel p;
    p.channels[0] = {f.dwRBitMask, d.m_iRedShift, d.m_pRedSaturation.get(), k(color.m_red, d.m_iRedBits)};
    p.channels[1] = {f.dwGBitMask, d.m_iGreenShift, d.m_pGreenSaturation.get(), k(color.m_green, d.m_iGreenBits)};
    p.channels[2] = {f.dwBBitMask, d.m_iBlueShift, d.m_pBlueSaturation.get(), k(color.m_blue, d.m_iBlueBits)};
    return p;
}

} // namespace

// ---- Dispatch ----------------------------------------------------------------------------------------

void DDImage::FillRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    if (Is3DDrawSurface()) {
        m_pDDInterface->m_pD3DInterface->FillRect(rect, color, drawMode);
        return;
    }
    CommitBits();
    if (m_hasTrans || m_hasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // Cut to the image: the workers write wherever they are told.
    const Rect inside = Rect::Intersection(rect, Rect(0, 0, m_width, m_height));
    // A rectangle wholly outside the image, or empty from the start, ends here before any lock is
    // taken.
    if (inside.m_width <= 0 || inside.m_height <= 0)
        return;
    if (drawMode == DRAWMODE_NORMAL)
        NormalFillRect(inside, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveFillRect(inside, color);
    else
        return;
    // The surface now holds newer pixels than copies in memory, so those are dropped. An unknown
    // draw mode has already returned and leaves them alone.
    if (m_pSurface)
        DeleteMemoryCopies();
}

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    DrawLineOf(false, x1, y1, x2, y2, color, drawMode);
}

void DDImage::DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    DrawLineOf(true, x1, y1, x2, y2, color, drawMode);
}

void DDImage::DrawLineOf(bool antiAliased, double x1, double y1, double x2, double y2, const Color& color,
                         DrawMode drawMode)
{
    if (Is3DDrawSurface()) {
        // Direct3D draws the anti-aliased line as a plain one.
        m_pDDInterface->m_pD3DInterface->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (m_hasTrans || m_hasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
        if (antiAliased)
            MemoryImage::DrawAntiAliasedLine(x1, y1, x2, y2, color, drawMode);
        else
            MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // Level lines become a fill one pixel high with both ends included: x from 2.7 to 5.2 gives
    // left 2 and width 5 - 2 + 1 = 4. They therefore take the fill's rounding, and an additive
    // anti-aliased line is drawn here although its slanted worker is empty. FillRect does its own
    // commit and dropping of copies.
    if (y1 == y2) {
        const int32_t left = Trunc(std::min(x1, x2));
        FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color, drawMode);
        return;
    }
    // Upright lines likewise: y from 3.9 to 1.2 gives top 1 and height 3 - 1 + 1 = 3, whichever
    // end comes first.
    if (x1 == x2) {
        const int32_t top = Trunc(std::min(y1, y2));
        FillRect(Rect(Trunc(x1), top, 1, Trunc(std::max(y1, y2)) - top + 1), color, drawMode);
        return;
    }
    CommitBits();
    if (drawMode == DRAWMODE_NORMAL) {
        if (antiAliased)
            NormalDrawAntiAliasedLine(x1, y1, x2, y2, color);
        else
            NormalDrawLine(x1, y1, x2, y2, color);
    } else if (drawMode == DRAWMODE_ADDITIVE) {
        if (antiAliased)
            AdditiveDrawAntiAliasedLine(x1, y1, x2, y2, color);
        else
            AdditiveDrawLine(x1, y1, x2, y2, color);
    } else {
        return;
    }
    if (m_pSurface)
        DeleteMemoryCopies();
}

// ---- Workers -----------------------------------------------------------------------------------------

// Locks the surface for a worker; false (nothing to draw) for a surface of neither 16 nor 32 bits, which
// is then unlocked again.
bool DDImage::LockForWorker()
{
    // On true the surface stays locked and m_LockDesc describes it, so the caller must reach
    // UnlockSurface on each way out.
    if (!LockSurface())
        return false;
    const uint32_t bits = m_LockDesc.ddpfPixelFormat.dwRGBBitCount;
    if (bits == 16 || bits == 32)
        return true;
    UnlockSurface();
    return false;
}

// Needs a locked surface and a rectangle already cut to the image, as there is no bounds test
// here. Each pixel is read, passed through op and written back.
template <typename PixelOp>
void DDImage::ForEachInRect(const Rect& rect, PixelOp op)
{
    const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
    const int32_t bytes = is16 ? 2 : 4;
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    for (int32_t y = rect.m_y; y < rect.m_y + rect.m_height; ++y) {
        // The pitch is in bytes and may be wider than the row's pixels. With pitch 1024, x 10 and
        // 16 bits, row 3 starts at 3072 + 20 = 3092.
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(rect.m_x) * bytes;
        for (int32_t x = 0; x < rect.m_width; ++x, p += bytes)
            Store(p, is16, op(Load(p, is16)));
    }
}

void DDImage::NormalFillRect(const Rect& rect, const Color& color)
{
    if (m_bNoLock || !LockForWorker())
        return;
    const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
    const NormalPixel pixel = MakeNormalPixel(m_LockDesc.ddpfPixelFormat, color, is16 ? Rounding::Fill16 : Rounding::Fill32);
    ForEachInRect(rect, [&](uint32_t d) { return pixel.Apply(d); });
    UnlockSurface();
}

void DDImage::AdditiveFillRect(const Rect& rect, const Color& color)
{
    // The lock is tried last, so an earlier refusal has nothing to unlock. Only the red table is
    // tested, which relies on all three being created together.
    if (m_bNoLock || !m_pDDInterface || !m_pDDInterface->m_pRedSaturation || !LockForWorker())
        return;
    const AdditivePixel pixel = MakeAdditivePixel(m_LockDesc.ddpfPixelFormat, *m_pDDInterface, color);
    ForEachInRect(rect, [&](uint32_t d) { return pixel.Apply(d); });
    UnlockSurface();
}

template <typename PixelOp>
void DDImage::WalkLineOnSurface(double x1, double y1, double x2, double y2, PixelOp op)
{
    const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
    const int32_t bytes = is16 ? 2 : 4;
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    WalkLine(x1, y1, x2, y2, m_width, m_height, [&](int64_t x, int64_t y) {
        // Guards the write itself, so a point reported outside the image is skipped and the walk
        // goes on.
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(x) * bytes;
        Store(p, is16, op(Load(p, is16)));
    });
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (m_bNoLock || !LockForWorker())
        return;
    // Lines use one rounding for both depths, unlike fills.
    const NormalPixel pixel = MakeNormalPixel(m_LockDesc.ddpfPixelFormat, color, Rounding::Line);
    WalkLineOnSurface(x1, y1, x2, y2, [&](uint32_t d) { return pixel.Apply(d); });
    UnlockSurface();
}

void DDImage::AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (m_bNoLock || !m_pDDInterface || !m_pDDInterface->m_pRedSaturation || !LockForWorker())
        return;
    const AdditivePixel pixel = MakeAdditivePixel(m_LockDesc.ddpfPixelFormat, *m_pDDInterface, color);
    WalkLineOnSurface(x1, y1, x2, y2, [&](uint32_t d) { return pixel.Apply(d); });
    UnlockSurface();
}

void DDImage::NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (!LockForWorker())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    // Selects the bits kept when a 16-bit pixel is doubled into 32 bits: green from the upper
    // half, red and blue from the lower. The gaps left between channels have room for a multiply
    // by up to 32. Only the 16-bit branch uses it.
    const uint32_t k = f.dwGBitMask == 0x7E0 ? 0x7E0F81Fu : 0x3E07C1Fu;
    // The spreading fits only 6-bit or 5-bit green at these positions; other 16-bit layouts draw
    // nothing, and the lock is released first.
    if (is16 && f.dwGBitMask != 0x7E0 && f.dwGBitMask != 0x3E0) {
        UnlockSurface();
        return;
    }
    const uint32_t cs = ((static_cast<uint32_t>(color.m_red) * f.dwRBitMask >> 8) & f.dwRBitMask) |
                        ((static_cast<uint32_t>(color.m_green) * f.dwGBitMask >> 8) & f.dwGBitMask) |
                        ((static_cast<uint32_t>(color.m_blue) * f.dwBBitMask >> 8) & f.dwBBitMask);
    const bool translucent = color.m_alpha < 255;
    // Alpha plus 1 makes the shift by 8 exact at the top. Alpha 127 scales a weight of 200 to 200
    // * 128 >> 8 = 100.
    const uint32_t alphaScale = static_cast<uint32_t>(color.m_alpha + 1);
    auto spread = [k](uint32_t v) { return ((v << 16) | v) & k; };
    auto fold = [](uint32_t v) { return ((v >> 16) | (v & 0xFFFF)) & 0xFFFF; };
    const int32_t bytes = is16 ? 2 : 4;
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    // The weight is the line's coverage and must lie in 0 to 256, or the unsigned 256 - w would
    // wrap.
    auto blend = [&](int64_t x, int64_t y, int64_t weight) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        const uint32_t w =
            translucent ? (static_cast<uint32_t>(weight) * alphaScale) >> 8 : static_cast<uint32_t>(weight);
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(x) * bytes;
        const uint32_t d = Load(p, is16);
        uint32_t out;
        if (is16) {
            // Blends all three channels at once in 32nds. With w 128 both factors are 16, so green
            // 60 over 40 gives 30 + 20 = 50. The two factors sum to 32 at most, which keeps each
            // channel inside its field.
            out = (fold((((w >> 3) * spread(cs)) >> 5) & k) + fold(((spread(d) * ((256 - w) >> 3)) >> 5) & k)) & 0xFFFF;
        } else {
            out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                // Takes the channels as bytes at bits 0, 8 and 16, and leaves the top byte zero.
                // For destination 100, source 200 and w 64: (19200 + 12800) >> 8 = 125.
                const uint32_t dc = (d >> shift) & 255, sc = (cs >> shift) & 255;
                out |= (((dc * (256 - w) + sc * w) >> 8) & 255) << shift;
            }
        }
        Store(p, is16, out);
    };
    WalkAntiAliasedLine(x1, y1, x2, y2, m_width, m_height, blend);
    UnlockSurface();
}

// Returns without locking, so DrawLineOf can call it like the other workers.
void DDImage::AdditiveDrawAntiAliasedLine(double, double, double, double, const Color&)
{
    // Additive anti-aliased lines are not drawn on surfaces.
}

} // namespace Vyrn
