// DirectDraw image: straight blits onto the surface, by DirectDraw or by the software workers for each
// pixel format, and the memory image's blit for destinations with alpha of their own.
#include "render/DDImage.h"

#include <cstring>

#include "render/D3DInterface.h"
#include "render/DDInterface.h"

namespace Vyrn {

namespace {

constexpr uint32_t K565 = 0x7E0F81F;
constexpr uint32_t K555 = 0x3E07C1F;

inline uint32_t Spread(uint32_t v, uint32_t k) { return ((v << 16) | v) & k; }
inline uint32_t Fold(uint32_t t) { return ((t >> 16) | t) & 0xFFFF; }

inline uint32_t Load(const uint8_t* p, bool is16)
{
    if (is16) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store(uint8_t* p, bool is16, uint32_t v)
{
    if (is16) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// Source pixels of a blit: 32-bit values per pixel, or a 256-entry table through 8-bit indices.
struct SourcePixels {
    const uint32_t* values = nullptr;
    const uint8_t* indices = nullptr;
    int32_t width = 0;

    uint32_t At(size_t i) const { return indices ? values[indices[i]] : values[i]; }
};

// The run walk: each row of the source rectangle in runs of one class, at most 255 pixels long.
// `process(sourceIndex, destination, count)` handles one run; the destination moves by `step` pixels.
template <typename Process>
void WalkRuns(const uint8_t* runs, int32_t sourceWidth, const Rect& srcRect, uint8_t* destRow, int32_t destPitch,
              int32_t bytes, int32_t step, Process process)
{
    for (int32_t r = 0; r < srcRect.mHeight; ++r) {
        size_t si = static_cast<size_t>(srcRect.mY + r) * static_cast<size_t>(sourceWidth) +
                    static_cast<size_t>(srcRect.mX);
        uint8_t* dest = destRow + static_cast<ptrdiff_t>(r) * destPitch;
        int32_t remaining = srcRect.mWidth;
        while (remaining > 0) {
            int32_t n = runs[si];
            if (n > remaining)
                n = remaining;
            if (n <= 0)
                n = 1;
            process(si, dest, n);
            si += static_cast<size_t>(n);
            dest += static_cast<ptrdiff_t>(n) * step * bytes;
            remaining -= n;
        }
    }
}

} // namespace

// The first destination pixel of a row-walk at (x, y), by the signed byte pitch as the workers address.
static uint8_t* DestPixel(const plat::DDSURFACEDESC& desc, int32_t x, int32_t y)
{
    auto* base = static_cast<uint8_t*>(desc.lpSurface);
    const int32_t pitch = desc.lPitch;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
        return base + 2 * (static_cast<ptrdiff_t>(pitch) * y / 2 + x);
    return base + 4 * (static_cast<ptrdiff_t>(pitch) * y / 4 + x);
}

static int32_t RowBytes(const plat::DDSURFACEDESC& desc)
{
    return desc.ddpfPixelFormat.dwRGBBitCount == 16 ? 2 * (desc.lPitch / 2) : 4 * (desc.lPitch / 4);
}

void DDImage::Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->mDrawn = true;
    CommitBits();
    if (Is3DDrawSurface()) {
        if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            m_pDDInterface->m_pD3DInterface->Blt(memorySource, static_cast<float>(x), static_cast<float>(y), srcRect,
                                                 color, drawMode, false);
        return;
    }
    const bool cursorArea = m_pDDInterface && (this == m_pDDInterface->m_pOldCursorAreaImage ||
                                               this == m_pDDInterface->m_pNewCursorAreaImage);
    const bool display3D = m_pDDInterface && m_pDDInterface->m_bIs3D;
    if (!mHasTrans && !mHasAlpha && (!display3D || cursorArea)) {
        bool drew = false;
        if (drawMode == DRAWMODE_NORMAL)
            drew = NormalBlt(source, x, y, srcRect, color);
        else if (drawMode == DRAWMODE_ADDITIVE)
            drew = AdditiveBlt(source, x, y, srcRect, color);
        if (drew)
            DeleteMemoryCopies();
        return;
    }
    MemoryImage::Blt(source, x, y, srcRect, color, drawMode);
}

void DDImage::HardwareBlt(DDImage* source, int32_t x, int32_t y, const Rect& srcRect)
{
    plat::DirectDrawSurface* surface = GetOrCreateSurface();
    plat::DirectDrawSurface* sourceSurface = source->GetOrCreateSurface();
    if (!surface || !sourceSurface)
        return;
    // DirectDraw does not blit onto a locked surface: let go for the blit, take it again after.
    if (m_nLockCount > 0)
        surface->Unlock(nullptr);
    plat::DDBLTFX fx;
    fx.dwSize = plat::kDDBltFxSize;
    uint32_t flags = plat::DDBLT_WAIT;
    if (source->mHasTrans)
        flags |= plat::DDBLT_KEYSRC;
    const plat::RECT dest{x, y, x + srcRect.mWidth, y + srcRect.mHeight};
    const plat::RECT src{srcRect.mX, srcRect.mY, srcRect.mX + srcRect.mWidth, srcRect.mY + srcRect.mHeight};
    surface->Blt(&dest, sourceSurface, &src, flags, &fx);
    if (m_nLockCount > 0)
        surface->Lock(nullptr, &m_LockDesc, plat::DDLOCK_WAIT, nullptr);
}

bool DDImage::NormalBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->mDrawn = true;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms)
        return false;
    ms->CommitBits();
    auto* dds = dynamic_cast<DDImage*>(source);
    const bool white = color == gColorWhite;
    const bool sourceHasSurface = dds && dds->m_pSurface;

    // Draw-hint path: blended straight from the raw 32-bit pixels.
    if (ms->mIsVolatile && !sourceHasSurface && !m_bNoLock && white) {
        SourcePixels src;
        src.width = ms->mWidth;
        if (ms->mColorTable && ms->mColorIndices && !ms->mBits) {
            src.values = ms->mColorTable.get();
            src.indices = ms->mColorIndices.get();
        } else {
            src.values = ms->GetBits();
        }
        if (!src.values || !LockSurface())
            return false;
        const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
        const bool is16 = f.dwRGBBitCount == 16;
        if (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32) {
            const uint32_t masks[3] = {f.dwGBitMask, f.dwRBitMask, f.dwBBitMask};
            const int32_t channelShift[3] = {8, 16, 0};
            const int32_t bytes = is16 ? 2 : 4;
            uint8_t* row = DestPixel(m_LockDesc, x, y);
            for (int32_t r = 0; r < srcRect.mHeight; ++r, row += RowBytes(m_LockDesc)) {
                const size_t si = static_cast<size_t>(srcRect.mY + r) * static_cast<size_t>(src.width) +
                                  static_cast<size_t>(srcRect.mX);
                for (int32_t c = 0; c < srcRect.mWidth; ++c) {
                    uint8_t* p = row + c * bytes;
                    const uint32_t s = src.At(si + static_cast<size_t>(c));
                    const uint32_t a = s >> 24;
                    const uint32_t a5 = s >> 27;
                    uint32_t d = Load(p, is16);
                    if (is16 && gDisplayRGBOrder && f.dwGBitMask == 0x7E0) {
                        const uint32_t t = ((s & 0xFC00) << 11) + ((s >> 3) & 0x1F) + ((s >> 8) & 0xF800);
                        const uint32_t dd = Spread(d, K565);
                        d = Fold(((((t - dd) * a5) >> 5) + dd) & K565);
                    } else if (is16 && gDisplayRGBOrder && f.dwGBitMask == 0x3E0) {
                        const uint32_t t = ((s >> 3) & 0x1F) + ((s >> 9) & 0x7C00) + ((s & 0xF800) << 10);
                        const uint32_t dd = Spread(d, K555);
                        d = Fold(((((t - dd) * a5) >> 5) + dd) & K555);
                    } else if (!is16 && gDisplayRGBOrder) {
                        d = (((((((s & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF)) & 0xFF00FF) |
                             (((((((s & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00)) & 0xFF00)));
                    } else {
                        uint32_t out = 0;
                        for (int k = 0; k < 3; ++k) {
                            const uint32_t m = masks[k];
                            const uint32_t ch = (s >> channelShift[k]) & 255;
                            const uint32_t term = is16 ? ((((d & m) * (256 - a)) + ((ch * a * m) >> 8) + (m >> 1)) >> 8) & m
                                                       : ((((d & m) * (256 - a)) + (((ch * a) >> 8) * m) + (m >> 1)) >> 8) & m;
                            out += term;
                        }
                        d = is16 ? (out & 0xFFFF) : out;
                    }
                    Store(p, is16, d);
                }
            }
        }
        UnlockSurface();
        return true;
    }

    DDInterface* display = m_pDDInterface;
    // Opaque path: a copy of native values, or DirectDraw's own blit between two surfaces.
    if (!ms->mHasAlpha && white) {
        if (sourceHasSurface && (m_bVideoMemory || !dds->m_bVideoMemory)) {
            HardwareBlt(dds, x, y, srcRect);
            return true;
        }
        if (m_bNoLock)
            return false;
        const uint32_t* native = ms->GetNativeAlphaData(display);
        if (!native || !LockSurface())
            return false;
        SourcePixels src{native, (ms->mColorTable && ms->mColorIndices) ? ms->mColorIndices.get() : nullptr, ms->mWidth};
        const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
        if (is16 || m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 32) {
            const bool skipClear = ms->mHasTrans;
            const int32_t bytes = is16 ? 2 : 4;
            uint8_t* row = DestPixel(m_LockDesc, x, y);
            for (int32_t r = 0; r < srcRect.mHeight; ++r, row += RowBytes(m_LockDesc)) {
                const size_t si = static_cast<size_t>(srcRect.mY + r) * static_cast<size_t>(src.width) +
                                  static_cast<size_t>(srcRect.mX);
                for (int32_t c = 0; c < srcRect.mWidth; ++c) {
                    const uint32_t s = src.At(si + static_cast<size_t>(c));
                    if (skipClear && (s & 0xFF000000u) == 0)
                        continue;
                    Store(row + c * bytes, is16, is16 ? (s & 0xFFFF) : s);
                }
            }
        }
        UnlockSurface();
        return true;
    }

    // Alpha-run path.
    if (m_bNoLock)
        return false;
    if (!LockSurface())
        return false;
    const uint32_t* native = ms->GetNativeAlphaData(display);
    const uint8_t* runs = ms->GetAlphaRunData();
    if (!native || !runs) {
        UnlockSurface();
        return false;
    }
    SourcePixels src{native, (ms->mColorTable && ms->mColorIndices) ? ms->mColorIndices.get() : nullptr, ms->mWidth};
    DrawAlphaRuns(src.values, src.indices, src.width, runs, x, y, srcRect, color, false);
    UnlockSurface();
    return true;
}

// The alpha-run writers of the Normal blits (mirrored: the destination walks right to left).
void DDImage::DrawAlphaRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                            int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored)
{
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    if (!is16 && f.dwRGBBitCount != 32)
        return;
    const SourcePixels src{values, indices, sourceWidth};
    const int32_t bytes = is16 ? 2 : 4;
    const int32_t step = mirrored ? -1 : 1;
    uint8_t* row = DestPixel(m_LockDesc, mirrored ? x + srcRect.mWidth - 1 : x, y);
    const uint32_t rm_ = static_cast<uint32_t>(color.mRed * color.mAlpha / 255);
    const uint32_t gm_ = static_cast<uint32_t>(color.mGreen * color.mAlpha / 255);
    const uint32_t bm_ = static_cast<uint32_t>(color.mBlue * color.mAlpha / 255);
    const uint32_t ca = static_cast<uint32_t>(color.mAlpha);
    const bool white = color == gColorWhite;
    const bool grey = rm_ == gm_ && gm_ == bm_;
    const uint32_t gMask = f.dwGBitMask;
    const bool packed = is16 && (gMask == 0x7E0 || gMask == 0x3E0);
    const uint32_t k = gMask == 0x7E0 ? K565 : K555;
    const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    const uint32_t factors[3] = {rm_, gm_, bm_};
    auto trunc = [is16](uint32_t v) { return is16 ? (v & 0xFFFF) : v; };

    WalkRuns(runs, sourceWidth, srcRect, row, RowBytes(m_LockDesc), bytes, step,
             [&](size_t si, uint8_t* dest, int32_t n) {
        const uint32_t first = src.At(si);
        const uint32_t firstAlpha = first >> 24;
        if (firstAlpha == 0)
            return;
        const bool opaqueRun = firstAlpha == 255;
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* p = dest + static_cast<ptrdiff_t>(i) * step * bytes;
            const uint32_t s = src.At(si + static_cast<size_t>(i));
            const uint32_t a = s >> 24;
            uint32_t d = Load(p, is16);
            if (white) {
                if (opaqueRun) {
                    d = trunc(s);
                } else if (packed) {
                    d = (Fold(((Spread(d, k) * ((256 - a) >> 3)) >> 5) & k) + s) & 0xFFFF;
                } else if (is16) {
                    uint32_t sum = 0;
                    for (const uint32_t m : masks)
                        sum += ((((d & m) * (256 - a)) >> 8) & m) & 0xFFFF;
                    d = (sum + s) & 0xFFFF;
                } else {
                    d = ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00) + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + s;
                }
            } else {
                const uint32_t inv = 256 - (a * ca) / 255;
                const bool plain = opaqueRun && ca == 255;
                if (grey && (packed || !is16)) {
                    const uint32_t m = rm_;
                    if (packed) {
                        d = plain ? Fold(((Spread(s & 0xFFFF, k) * (m >> 3)) >> 5) & k)
                                  : Fold(((Spread(s & 0xFFFF, k) * (m >> 3) + Spread(d, k) * (inv >> 3)) >> 5) & k);
                    } else {
                        d = plain ? ((((s & 0xFF00FF) * m) >> 8) & 0xFF00FF) + ((((s & 0xFF00) * m) >> 8) & 0xFF00)
                                  : ((((d & 0xFF00FF) * inv + (s & 0xFF00FF) * m) >> 8) & 0xFF00FF) +
                                        ((((d & 0xFF00) * inv + (s & 0xFF00) * m) >> 8) & 0xFF00);
                    }
                } else {
                    uint32_t sum = 0;
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t m = masks[c];
                        const uint32_t term = plain ? (((s & m) * factors[c]) >> 8) & m
                                                    : ((((d & m) * inv) + ((s & m) * factors[c])) >> 8) & m;
                        sum += trunc(term);
                    }
                    d = trunc(sum);
                }
            }
            Store(p, is16, d);
        }
    });
}

bool DDImage::AdditiveBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->mDrawn = true;
    if (m_bNoLock)
        return false;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms || !LockSurface())
        return false;
    const uint32_t* native = ms->GetNativeAlphaData(m_pDDInterface);
    ms->CommitBits();
    if (!LockSurface()) {
        UnlockSurface();
        return false;
    }
    const uint8_t* runs = ms->GetAdditiveRunData(m_pDDInterface);
    if (native && runs)
        DrawAdditiveRuns(native, (ms->mColorTable && ms->mColorIndices) ? ms->mColorIndices.get() : nullptr, ms->mWidth,
                         runs, x, y, srcRect, color, false);
    UnlockSurface();
    UnlockSurface();
    return native && runs;
}

void DDImage::DrawAdditiveRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                               int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored)
{
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    const DDInterface& d = *m_pDDInterface;
    if ((!is16 && f.dwRGBBitCount != 32) || !d.m_pRedSaturation || !d.m_pGreenSaturation || !d.m_pBlueSaturation)
        return;
    const SourcePixels src{values, indices, sourceWidth};
    const int32_t bytes = is16 ? 2 : 4;
    const int32_t step = mirrored ? -1 : 1;
    uint8_t* row = DestPixel(m_LockDesc, mirrored ? x + srcRect.mWidth - 1 : x, y);
    const bool white = color == gColorWhite;
    struct Channel {
        uint32_t mask;
        int32_t shift;
        const int32_t* table;
        uint32_t factor;
    };
    const Channel channels[3] = {
        {f.dwRBitMask, d.m_iRedShift, d.m_pRedSaturation.get(), static_cast<uint32_t>(color.mRed * color.mAlpha / 255)},
        {f.dwGBitMask, d.m_iGreenShift, d.m_pGreenSaturation.get(),
         static_cast<uint32_t>(color.mGreen * color.mAlpha / 255)},
        {f.dwBBitMask, d.m_iBlueShift, d.m_pBlueSaturation.get(), static_cast<uint32_t>(color.mBlue * color.mAlpha / 255)},
    };
    WalkRuns(runs, sourceWidth, srcRect, row, RowBytes(m_LockDesc), bytes, step,
             [&](size_t si, uint8_t* dest, int32_t n) {
        if ((src.At(si) & 0xFFFFFF) == 0)
            return;
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* p = dest + static_cast<ptrdiff_t>(i) * step * bytes;
            const uint32_t s = src.At(si + static_cast<size_t>(i));
            const uint32_t dv = Load(p, is16);
            uint32_t out = 0;
            for (const Channel& c : channels) {
                const uint32_t index = white ? ((dv & c.mask) + (s & c.mask)) >> c.shift
                                             : ((((s & c.mask) >> c.shift) * c.factor) >> 8) + ((dv & c.mask) >> c.shift);
                out |= static_cast<uint32_t>(c.table[index]) << c.shift;
            }
            Store(p, is16, out);
        }
    });
}

} // namespace Vyrn
