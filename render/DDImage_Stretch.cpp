// DirectDraw image: stretched and mirrored stretched blits: DirectDraw's own stretch, a nearest-neighbour
// stretch straight into the locked surface, or a filtered stretch through a temporary memory image.
#include "render/DDImage.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"

namespace Vyrn {

using namespace DDImageInternal;

namespace {

bool InsidePicture(const Rect& r, const MemoryImage& image)
{
    return r.mX >= 0 && r.mY >= 0 && int64_t{r.mX} + r.mWidth <= image.mWidth &&
           int64_t{r.mY} + r.mHeight <= image.mHeight;
}

} // namespace

void DDImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         DrawMode drawMode, bool fast)
{
    if (!source)
        return;
    source->mDrawn = true;
    auto* dds = dynamic_cast<DDImage*>(source);
    auto* ms = dynamic_cast<MemoryImage*>(source);
    CommitBits();
    if (Is3DDrawSurface()) {
        // Stretching on the Direct3D draw surface comes with the Direct3D interface.
        return;
    }
    Rect clipped;
    DoubleRect src;
    if (!ClipStretchBltRects(srcRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), destRect, clipped, src))
        return;
    if (ms && !InsidePicture(srcRect, *ms))
        return;

    if (!fast) {
        if (mHasTrans || mHasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
            MemoryImage::StretchBlt(source, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        if (ms && !SourceReadable(ms))
            return;
        // Filtered once into an image of exactly the clipped size, then drawn by the ordinary blit.
        MemoryImage filtered(mApp);
        filtered.Create(clipped.mWidth, clipped.mHeight);
        if (ms)
            filtered.FilteredStretchBlt(ms, Rect(0, 0, clipped.mWidth, clipped.mHeight), src);
        Blt(&filtered, clipped.mX, clipped.mY, Rect(0, 0, clipped.mWidth, clipped.mHeight), color, drawMode);
        if (m_pSurface)
            DeleteMemoryCopies();
        return;
    }

    if (dds && color == gColorWhite && drawMode == DRAWMODE_NORMAL && !dds->mHasAlpha) {
        plat::DirectDrawSurface* sourceSurface = dds->GetOrCreateSurface();
        // DirectDraw's stretch needs both surfaces; without ours the software stretch below finds
        // nothing to lock either.
        plat::DirectDrawSurface* surface = sourceSurface ? GetOrCreateSurface() : nullptr;
        if (sourceSurface && surface) {
            plat::DDBLTFX fx;
            fx.dwSize = plat::kDDBltFxSize;
            uint32_t flags = plat::DDBLT_WAIT;
            if (dds->mHasTrans)
                flags |= plat::DDBLT_KEYSRC;
            const plat::RECT dest{clipped.mX, clipped.mY, clipped.mX + clipped.mWidth, clipped.mY + clipped.mHeight};
            const plat::RECT from{Trunc(src.mX), Trunc(src.mY), Trunc(src.mX + src.mWidth), Trunc(src.mY + src.mHeight)};
            if (m_nLockCount > 0)
                surface->Unlock(nullptr);
            surface->Blt(&dest, sourceSurface, &from, flags, &fx);
            if (m_nLockCount > 0 && plat::DdFailed(surface->Lock(nullptr, &m_LockDesc, plat::DDLOCK_WAIT, nullptr)))
                return;
            DeleteMemoryCopies();
            return;
        }
    }
    if (!ms) {
        if (m_pSurface)
            DeleteMemoryCopies();
        return;
    }
    if (!SourceReadable(ms))
        return;
    ms->CommitBits();
    NearestStretch(ms, clipped, src, color, drawMode, false);
}

void DDImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, DrawMode drawMode, bool)
{
    if (!source)
        return;
    source->mDrawn = true;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    CommitBits();
    if (Is3DDrawSurface()) {
        // Stretching on the Direct3D draw surface comes with the Direct3D interface.
        return;
    }
    Rect clipped;
    DoubleRect src;
    if (!ClipStretchBltRectsMirrored(srcRect, Rect::Intersection(clip, Rect(0, 0, mWidth, mHeight)), destRect, clipped,
                                     src))
        return;
    if (!ms) {
        if (m_pSurface)
            DeleteMemoryCopies();
        return;
    }
    if (!InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return;
    ms->CommitBits();
    NearestStretch(ms, clipped, src, color, drawMode, true);
}

void DDImage::NearestStretch(MemoryImage* source, const Rect& clipped, const DoubleRect& src, const Color& color,
                             DrawMode drawMode, bool mirrored)
{
    const uint32_t* native = source->GetNativeAlphaData(m_pDDInterface);
    if (!native || !LockSurface())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    const DDInterface& d = *m_pDDInterface;
    const bool additive = drawMode != DRAWMODE_NORMAL;
    if ((is16 || f.dwRGBBitCount == 32) && (!additive || d.m_pRedSaturation)) {
        const SourcePixels texels{native, HasPalette(source) ? source->mColorIndices.get() : nullptr, source->mWidth};
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        const int32_t shifts[3] = {d.m_iRedShift, d.m_iGreenShift, d.m_iBlueShift};
        const int32_t* tables[3] = {d.m_pRedSaturation.get(), d.m_pGreenSaturation.get(), d.m_pBlueSaturation.get()};
        const uint32_t tints[3] = {static_cast<uint32_t>(color.mRed * color.mAlpha / 255),
                                   static_cast<uint32_t>(color.mGreen * color.mAlpha / 255),
                                   static_cast<uint32_t>(color.mBlue * color.mAlpha / 255)};
        const uint32_t ca = static_cast<uint32_t>(color.mAlpha);
        const bool white = color == gColorWhite;
        auto write = [&](uint32_t s, uint32_t dv) -> int64_t {
            const uint32_t a = s >> 24;
            uint32_t out = 0;
            if (!additive && white) {
                if (a == 0)
                    return -1;
                out = s;
                for (const uint32_t m : masks)
                    out += (((dv & m) * (256 - a)) >> 8) & m;
                return is16 ? (out & 0xFFFF) : out;
            }
            if (!additive) {
                const uint32_t a2 = (a * ca) / 255;
                if (a2 == 0)
                    return -1;
                for (int c = 0; c < 3; ++c)
                    out += ((((dv & masks[c]) * (256 - a2)) + ((s & masks[c]) * tints[c])) >> 8) & masks[c];
                return out;
            }
            if (s == 0)
                return -1;
            for (int c = 0; c < 3; ++c) {
                const uint32_t index = white ? ((dv & masks[c]) + (s & masks[c])) >> shifts[c]
                                             : ((((s & masks[c]) >> shifts[c]) * tints[c]) >> 8) +
                                                   ((dv & masks[c]) >> shifts[c]);
                out |= static_cast<uint32_t>(tables[c][index]) << shifts[c];
            }
            return out;
        };

        const int32_t x0 = Trunc(src.mX * 65536.0);
        int32_t y = Trunc(src.mY * 65536.0);
        const int32_t stepX = Trunc(src.mWidth * 65536.0 / clipped.mWidth);
        const int32_t stepY = Trunc(src.mHeight * 65536.0 / clipped.mHeight);
        const int32_t bytes = is16 ? 2 : 4;
        const ptrdiff_t direction = mirrored ? -bytes : bytes;
        const int32_t maxColumn = source->mWidth - 1, maxRow = source->mHeight - 1;
        uint8_t* row = DestPixel(m_LockDesc, mirrored ? clipped.mX + clipped.mWidth - 1 : clipped.mX, clipped.mY);
        for (int32_t r = 0; r < clipped.mHeight; ++r, y += stepY, row += RowBytes(m_LockDesc)) {
            const int32_t sy = std::clamp(y >> 16, 0, maxRow);
            const size_t rowStart = static_cast<size_t>(sy) * static_cast<size_t>(source->mWidth);
            int32_t x = x0;
            uint8_t* p = row;
            for (int32_t i = 0; i < clipped.mWidth; ++i, x += stepX, p += direction) {
                const int32_t sx = std::clamp(x >> 16, 0, maxColumn);
                const int64_t out = write(texels.At(rowStart + static_cast<size_t>(sx)), Load(p, is16));
                if (out >= 0)
                    Store(p, is16, static_cast<uint32_t>(out));
            }
        }
    }
    UnlockSurface();
    DeleteMemoryCopies();
}

} // namespace Vyrn
