// DirectDraw image: rectangle fills, lines and anti-aliased lines straight onto the surface, each with
// its own rounding per pixel format, or on the memory image's bits when the image has alpha of its own.
#include "render/DDImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/D3DInterface.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"

namespace Vyrn {

using namespace DDImageInternal;

namespace {

// What a Normal fill or line does to one pixel: store the opaque value, or add the colour's part to the
// destination's remaining part, both with the rounding of the primitive and depth.
struct NormalPixel {
    bool opaque = true;
    uint32_t value = 0;      // opaque: the pixel; blend: the colour's terms summed
    uint32_t masks[3] = {};
    uint32_t inv = 256;
    uint32_t round[3] = {};  // added to each destination term before the shift

    uint32_t Apply(uint32_t d) const
    {
        if (opaque)
            return value;
        uint32_t out = value;
        for (int c = 0; c < 3; ++c)
            out += ((((d & masks[c]) * inv) + round[c]) >> 8) & masks[c];
        return out;
    }
};

enum class Rounding { Fill16, Fill32, Line };

NormalPixel MakeNormalPixel(const plat::DDPIXELFORMAT& f, const Color& color, Rounding rounding)
{
    NormalPixel p;
    const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    const uint32_t channels[3] = {static_cast<uint32_t>(color.mRed), static_cast<uint32_t>(color.mGreen),
                                  static_cast<uint32_t>(color.mBlue)};
    const uint32_t a = static_cast<uint32_t>(color.mAlpha);
    p.opaque = color.mAlpha == 255;
    p.inv = 256 - a;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = masks[i], c = channels[i];
        p.masks[i] = m;
        switch (rounding) {
        case Rounding::Fill16:
            p.round[i] = m;
            p.value += p.opaque ? ((c + 1) * m >> 8) & m : (((((c * a + 128) >> 8) + 1) * m) >> 8) & m;
            break;
        case Rounding::Fill32:
            p.round[i] = 0;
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
    auto k = [&](int32_t c, int32_t bits) {
        return static_cast<uint32_t>((c * color.mAlpha) / 255) >> (8 - std::clamp(bits, 0, 8));
    };
    AdditivePixel p;
    p.channels[0] = {f.dwRBitMask, d.m_iRedShift, d.m_pRedSaturation.get(), k(color.mRed, d.m_iRedBits)};
    p.channels[1] = {f.dwGBitMask, d.m_iGreenShift, d.m_pGreenSaturation.get(), k(color.mGreen, d.m_iGreenBits)};
    p.channels[2] = {f.dwBBitMask, d.m_iBlueShift, d.m_pBlueSaturation.get(), k(color.mBlue, d.m_iBlueBits)};
    return p;
}

// Bresenham's walk with its set-up in doubles; `plot(x, y)` draws one pixel.
template <typename Plot>
void WalkLine(double x1, double y1, double x2, double y2, Plot plot)
{
    double dx = x2 - x1, dy = y2 - y1;
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    const bool xMajor = std::fabs(dx) > std::fabs(dy);
    // The walk is written for x-major lines; y-major ones run it with the axes exchanged.
    double a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1, a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
    double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    if (da < 0) {
        std::swap(a1, a2);
        std::swap(b1, b2);
        da = -da;
        db = -db;
    }
    int32_t bStep = 1;
    if (db < 0) {
        bStep = -1;
        db = -db;
    }
    auto put = [&](int32_t a, int32_t b) {
        if (xMajor)
            plot(a, b);
        else
            plot(b, a);
    };
    const int32_t aStart = Trunc(a1), bStart = Trunc(b1);
    put(aStart, bStart);
    const int32_t incE = Trunc(2 * db);
    const int32_t incNE = Trunc(2 * (db - da));
    int32_t d = Trunc((b1 - bStart) * incE + Trunc(2 * db - da));
    int32_t b = bStart;
    for (int32_t a = aStart + 1; a <= a2; ++a) {
        if (d > 0) {
            b += bStep;
            d += incNE;
            const double px = xMajor ? a : b, py = xMajor ? b : a;
            if (px < minX || py < minY || px > maxX || py > maxY)
                return;
        } else {
            d += incE;
        }
        put(a, b);
    }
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
    if (mHasTrans || mHasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    // Cut to the image: the workers write wherever they are told.
    const Rect inside = Rect::Intersection(rect, Rect(0, 0, mWidth, mHeight));
    if (inside.mWidth <= 0 || inside.mHeight <= 0)
        return;
    if (drawMode == DRAWMODE_NORMAL)
        NormalFillRect(inside, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        AdditiveFillRect(inside, color);
    else
        return;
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
    if (mHasTrans || mHasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
        if (antiAliased)
            MemoryImage::DrawAntiAliasedLine(x1, y1, x2, y2, color, drawMode);
        else
            MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    if (y1 == y2) {
        const int32_t left = Trunc(std::min(x1, x2));
        FillRect(Rect(left, Trunc(y1), Trunc(std::max(x1, x2)) - left + 1, Trunc(y2 - y1 + 1.0)), color, drawMode);
        return;
    }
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
    if (!LockSurface())
        return false;
    const uint32_t bits = m_LockDesc.ddpfPixelFormat.dwRGBBitCount;
    if (bits == 16 || bits == 32)
        return true;
    UnlockSurface();
    return false;
}

template <typename PixelOp>
void DDImage::ForEachInRect(const Rect& rect, PixelOp op)
{
    const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
    const int32_t bytes = is16 ? 2 : 4;
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    for (int32_t y = rect.mY; y < rect.mY + rect.mHeight; ++y) {
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(rect.mX) * bytes;
        for (int32_t x = 0; x < rect.mWidth; ++x, p += bytes)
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
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(x) * bytes;
        Store(p, is16, op(Load(p, is16)));
    });
}

void DDImage::NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    if (m_bNoLock || !LockForWorker())
        return;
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
    const uint32_t k = f.dwGBitMask == 0x7E0 ? 0x7E0F81Fu : 0x3E07C1Fu;
    if (is16 && f.dwGBitMask != 0x7E0 && f.dwGBitMask != 0x3E0) {
        UnlockSurface();
        return;
    }
    const uint32_t cs = ((static_cast<uint32_t>(color.mRed) * f.dwRBitMask >> 8) & f.dwRBitMask) |
                        ((static_cast<uint32_t>(color.mGreen) * f.dwGBitMask >> 8) & f.dwGBitMask) |
                        ((static_cast<uint32_t>(color.mBlue) * f.dwBBitMask >> 8) & f.dwBBitMask);
    const bool translucent = color.mAlpha < 255;
    const uint32_t alphaScale = static_cast<uint32_t>(color.mAlpha + 1);
    auto spread = [k](uint32_t v) { return ((v << 16) | v) & k; };
    auto fold = [](uint32_t v) { return ((v >> 16) | (v & 0xFFFF)) & 0xFFFF; };
    const int32_t bytes = is16 ? 2 : 4;
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    auto blend = [&](int32_t x, int32_t y, uint32_t w) {
        if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
            return;
        uint8_t* p = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch + static_cast<ptrdiff_t>(x) * bytes;
        const uint32_t d = Load(p, is16);
        uint32_t out;
        if (is16) {
            out = (fold((((w >> 3) * spread(cs)) >> 5) & k) + fold(((spread(d) * ((256 - w) >> 3)) >> 5) & k)) & 0xFFFF;
        } else {
            out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t dc = (d >> shift) & 255, sc = (cs >> shift) & 255;
                out |= (((dc * (256 - w) + sc * w) >> 8) & 255) << shift;
            }
        }
        Store(p, is16, out);
    };
    // Coverage from the error's top byte: the main pixel's weight and the side pixel's.
    auto weights = [&](int32_t e, uint32_t& main, uint32_t& side) {
        main = 255u - ((static_cast<uint32_t>(e) >> 8) & 255u);
        side = 255u - main;
        if (translucent) {
            main = (main * alphaScale) >> 8;
            side = (side * alphaScale) >> 8;
        }
    };

    int32_t ix1 = Trunc(x1), iy1 = Trunc(y1), ix2 = Trunc(x2), iy2 = Trunc(y2);
    if (iy2 < iy1) {
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t DX = ix2 - ix1;
    const int32_t DY = iy2 - iy1;
    double fdx = x2 - x1;
    const double fdy = y2 - y1;
    int32_t xDir = 1;
    if (DX < 0) {
        xDir = -1;
        DX = -DX;
        fdx = -fdx;
    }
    int32_t e = Trunc(std::fabs(x1 - ix1) * std::fabs(y1 - iy1) * 65536.0);
    uint32_t main = 0, side = 0;
    int32_t x = ix1, y = iy1;
    weights(e, main, side);
    blend(x, y, main);
    if (DX < DY) {
        const int32_t step = Trunc(65536.0 * fdx / fdy);
        for (int32_t i = 0; i < DY - 1; ++i) {
            e += step;
            if (e >= 65536) {
                e &= 0xFFFF;
                x += xDir;
            }
            ++y;
            weights(e, main, side);
            blend(x, y, main);
            blend(x + xDir, y, side);
        }
    } else if (DX > 0) {
        // Both ends in one pixel leave nothing to walk (and no step to divide out).
        const int32_t step = Trunc(65536.0 * fdy / fdx);
        for (int32_t i = 0; i < DX - 1; ++i) {
            e += step;
            if (e >= 65536) {
                e &= 0xFFFF;
                ++y;
            }
            x += xDir;
            weights(e, main, side);
            blend(x, y, main);
            if (y < mHeight - 1)
                blend(x, y + 1, side);
        }
    }
    weights(e, main, side);
    blend(ix2, iy2, main);
    UnlockSurface();
}

void DDImage::AdditiveDrawAntiAliasedLine(double, double, double, double, const Color&)
{
    // Additive anti-aliased lines are not drawn on surfaces.
}

} // namespace Vyrn
