// DirectDraw image: stretched and mirrored stretched blits: DirectDraw's own stretch, a nearest-neighbour
// stretch straight into the locked surface, or a filtered stretch through a temporary memory image.
#include "render/DDImage.h"

#include <algorithm>
#include <type_traits>

#include "render/D3DInterface.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"

namespace Vyrn {

using namespace DDImageInternal;

// Chooses among four ways: Direct3D, the filtered stretch when fast is false, DirectDraw's own
// stretch for plain copies, and NearestStretch for what remains. clipped is the visible
// destination, src the fractional source part that belongs to it.
void DDImage::StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                         DrawMode drawMode, bool fast)
{
    if (!source)
        return;
    source->m_drawn = true;
    auto* dds = dynamic_cast<DDImage*>(source);
    auto* ms = dynamic_cast<MemoryImage*>(source);
    CommitBits();
    if (Is3DDrawSurface()) {
        if (ms)
            m_pDDInterface->m_pD3DInterface->StretchBlt(ms, destRect, srcRect, clip, color, drawMode, fast, false);
        return;
    }
    Rect clipped;
    DoubleRect src;
    if (!ClipStretchBltRects(srcRect, Rect::Intersection(clip, Rect(0, 0, m_width, m_height)), destRect, clipped, src))
        return;
    // A source rectangle reaching outside the picture draws nothing, since the software stretches
    // read texels straight from memory.
    if (ms && !InsidePicture(srcRect, *ms))
        return;

    if (!fast) {
        // The base class does the filtered stretch for targets that carry alpha or transparency,
        // and for a 3D display when this image is not itself the 3D draw surface.
        if (m_hasTrans || m_hasAlpha || (m_pDDInterface && m_pDDInterface->m_bIs3D)) {
            MemoryImage::StretchBlt(source, destRect, srcRect, clip, color, drawMode, false);
            return;
        }
        if (ms && !SourceReadable(ms))
            return;
        // Filtered once into an image of exactly the clipped size, then drawn by the ordinary blit.
        MemoryImage filtered(m_app);
        filtered.Create(clipped.m_width, clipped.m_height);
        if (ms)
            filtered.FilteredStretchBlt(ms, Rect(0, 0, clipped.m_width, clipped.m_height), src);
        // The filtering step takes neither colour nor draw mode, so both are applied here, once,
        // by the ordinary blit. The source origin is 0, 0 because the temporary image holds just
        // the clipped part.
        Blt(&filtered, clipped.m_x, clipped.m_y, Rect(0, 0, clipped.m_width, clipped.m_height), color, drawMode);
        if (m_pSurface)
            DeleteMemoryCopies();
        return;
    }

    // DirectDraw's stretch is given no tint, addition or per-pixel alpha, so those cases must fall
    // through. Plain transparency can stay, as the source colour key covers it.
    if (dds && color == gColorWhite && drawMode == DRAWMODE_NORMAL && !dds->m_hasAlpha) {
        plat::DirectDrawSurface* sourceSurface = dds->GetOrCreateSurface();
        // DirectDraw's stretch needs both surfaces; without ours the software stretch below finds
        // nothing to lock either.
        plat::DirectDrawSurface* surface = sourceSurface ? GetOrCreateSurface() : nullptr;
        if (sourceSurface && surface) {
            plat::DDBLTFX fx;
            fx.dwSize = plat::kDDBltFxSize;
            uint32_t flags = plat::DDBLT_WAIT;
            if (dds->m_hasTrans)
                flags |= plat::DDBLT_KEYSRC;
            const plat::RECT dest{clipped.m_x, clipped.m_y, clipped.m_x + clipped.m_width, clipped.m_y + clipped.m_height};
            const plat::RECT from{Trunc(src.m_x), Trunc(src.m_y), Trunc(src.m_x + src.m_width), Trunc(src.m_y + src.m_height)};
            // The surface must not be locked during the blit. If callers hold a lock it is
            // released and taken again afterwards, which also refreshes m_LockDesc; pointers
            // worked out from the earlier lock must not be used after this.
            if (m_nLockCount > 0)
                ReleaseLock();
            surface->Blt(&dest, sourceSurface, &from, flags, &fx);
            if (m_nLockCount > 0 && plat::DdFailed(surface->Lock(nullptr, &m_LockDesc, plat::DDLOCK_WAIT, nullptr)))
                return;
            // The blit changed the surface behind the copies kept in memory, so these no longer
            // match and are dropped.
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

// Mirrors left to right. There is no DirectDraw path here, and fast matters only to Direct3D: in
// software the result is the nearest-neighbour stretch either way.
void DDImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                               const Color& color, DrawMode drawMode, bool fast)
{
    if (!source)
        return;
    source->m_drawn = true;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    CommitBits();
    if (Is3DDrawSurface()) {
        if (ms)
            m_pDDInterface->m_pD3DInterface->StretchBlt(ms, destRect, srcRect, clip, color, drawMode, fast, true);
        return;
    }
    Rect clipped;
    DoubleRect src;
    // Clipping needs its own mirrored form: what is cut off at the left of the destination belongs
    // to the right end of the source.
    if (!ClipStretchBltRectsMirrored(srcRect, Rect::Intersection(clip, Rect(0, 0, m_width, m_height)), destRect, clipped,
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
    // The source is still walked from left to right; the last argument makes the destination run
    // from right to left.
    NearestStretch(ms, clipped, src, color, drawMode, true);
}

namespace {

// The nearest-neighbour walk with the pixel rule fixed: op(s, d, out) gives false for a pixel it skips.
template <bool Is16, bool Indexed, typename Op>
void StretchRows(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, int32_t sourceHeight,
                 const Rect& clipped, int32_t x0, int32_t y, int32_t stepX, int32_t stepY, uint8_t* row,
                 int32_t rowBytes, bool mirrored, const Op& op)
{
    constexpr int32_t bytes = Is16 ? 2 : 4;
    const ptrdiff_t direction = mirrored ? -bytes : bytes;
    for (int32_t r = 0; r < clipped.m_height; ++r, y += stepY, row += rowBytes) {
        // The step is a truncated 16.16 value and src is fractional, so the position is clamped to
        // the picture before it serves as an index. The columns are treated alike.
        const int32_t sy = std::clamp(y >> 16, 0, sourceHeight - 1);
        const size_t rowStart = static_cast<size_t>(sy) * static_cast<size_t>(sourceWidth);
        int32_t x = x0;
        uint8_t* p = row;
        // A source 4 wide drawn 8 wide has stepX = 32768, so the columns read are 0, 0, 1, 1, 2,
        // 2, 3, 3.
        for (int32_t i = 0; i < clipped.m_width; ++i, x += stepX, p += direction) {
            const size_t at = rowStart + static_cast<size_t>(std::clamp(x >> 16, 0, sourceWidth - 1));
            const uint32_t s = Indexed ? values[indices[at]] : values[at];
            // Stays unset when op returns false, and is therefore stored only after true.
            uint32_t out;
            if (op(s, Load(p, Is16), out))
                Store(p, Is16, out);
        }
    }
}

// Normal in its own colours: the whole of s is added to what the destination keeps.
template <bool Is16>
struct StretchWhiteOp {
    uint32_t masks[3];
    bool packed32; // X8R8G8B8 or X8B8G8R8: the two-multiply form gives the same result
    bool operator()(uint32_t s, uint32_t d, uint32_t& out) const
    {
        const uint32_t a = s >> 24;
        if (a == 0)
            return false;
        if (!Is16 && packed32) {
            // Red and blue lie 16 bits apart, so one multiplication scales both. At a = 128 a
            // channel of 200 keeps 100; at a = 255 the remainder of 1/256 rounds down to 0, so an
            // opaque pixel replaces the old one.
            out = s + ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00) + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF);
            return true;
        }
        out = s;
        for (const uint32_t m : masks)
            out += (((d & m) * (256 - a)) >> 8) & m;
        // Drops the source alpha, which came along in the top byte when s was added whole.
        if (Is16)
            out &= 0xFFFF;
        return true;
    }
};

struct StretchTintOp {
    uint32_t masks[3];
    uint32_t tints[3];
    // The colour's alpha. The tints have it multiplied in already, so here it only scales the
    // source alpha that decides how much of the destination stays.
    uint32_t ca;
    bool operator()(uint32_t s, uint32_t d, uint32_t& out) const
    {
        const uint32_t a = ((s >> 24) * ca) / 255;
        if (a == 0)
            return false;
        out = 0;
        for (int c = 0; c < 3; ++c)
            out += ((((d & masks[c]) * (256 - a)) + ((s & masks[c]) * tints[c])) >> 8) & masks[c];
        return true;
    }
};

// Adds source to destination and caps each channel through its table: with 5 bits, 20 + 15 = 35
// becomes 31. The alpha byte takes no part in the sum.
struct StretchAddOp {
    uint32_t masks[3];
    int32_t shifts[3];
    const int32_t* tables[3];
    uint32_t tints[3];
    bool white;
    bool operator()(uint32_t s, uint32_t d, uint32_t& out) const
    {
        if (s == 0)
            return false;
        out = 0;
        for (int c = 0; c < 3; ++c) {
            // In white the masked fields are added in place and shifted once, which skips the tint
            // multiplication. Either way the index must stay within 2 * max, the last entry of the
            // table.
            const uint32_t index = white ? ((d & masks[c]) + (s & masks[c])) >> shifts[c]
                                         : ((((s & masks[c]) >> shifts[c]) * tints[c]) >> 8) +
                                               ((d & masks[c]) >> shifts[c]);
            out |= static_cast<uint32_t>(tables[c][index]) << shifts[c];
        }
        return true;
    }
};

} // namespace

// Sets up the 16.16 walk and picks the pixel rule. clipped must not be empty, because its width
// and height are divisors below.
void DDImage::NearestStretch(MemoryImage* source, const Rect& clipped, const DoubleRect& src, const Color& color,
                             DrawMode drawMode, bool mirrored)
{
    // The native data is asked for before locking, so a source without any leaves the surface
    // unlocked and there is nothing to undo.
    const uint32_t* native = source->GetNativeAlphaData(m_pDDInterface);
    if (!native || !LockSurface())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    const DDInterface& d = *m_pDDInterface;
    const bool additive = drawMode != DRAWMODE_NORMAL;
    // A bit count other than 16 or 32 draws nothing but still reaches the unlock. Testing one
    // table is enough, as SetPixelFormat makes the three together.
    if ((is16 || f.dwRGBBitCount == 32) && (!additive || d.m_pRedSaturation)) {
        const uint8_t* indices = HasPalette(source) ? source->m_colorIndices.get() : nullptr;
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        const uint32_t tints[3] = {static_cast<uint32_t>(color.m_red * color.m_alpha / 255),
                                   static_cast<uint32_t>(color.m_green * color.m_alpha / 255),
                                   static_cast<uint32_t>(color.m_blue * color.m_alpha / 255)};
        const bool white = color == gColorWhite;
        const int32_t x0 = Trunc(src.m_x * 65536.0);
        const int32_t y0 = Trunc(src.m_y * 65536.0);
        const int32_t stepX = Trunc(src.m_width * 65536.0 / clipped.m_width);
        const int32_t stepY = Trunc(src.m_height * 65536.0 / clipped.m_height);
        // A mirrored row starts at its rightmost pixel, since StretchRows then steps backwards.
        uint8_t* row = DestPixel(m_LockDesc, mirrored ? clipped.m_x + clipped.m_width - 1 : clipped.m_x, clipped.m_y);
        const int32_t rowBytes = RowBytes(m_LockDesc);
        // Turns the run-time choices of pixel size and palette into template arguments, so that
        // the loop over the pixels does not test them again.
        auto draw = [&](auto is16Tag, const auto& op) {
            constexpr bool Is16 = decltype(is16Tag)::value;
            if (indices)
                StretchRows<Is16, true>(native, indices, source->m_width, source->m_height, clipped, x0, y0, stepX,
                                        stepY, row, rowBytes, mirrored, op);
            else
                StretchRows<Is16, false>(native, indices, source->m_width, source->m_height, clipped, x0, y0, stepX,
                                         stepY, row, rowBytes, mirrored, op);
        };
        const bool packed32 = f.dwGBitMask == 0xFF00 && (f.dwRBitMask | f.dwBBitMask) == 0xFF00FF;
        if (additive) {
            const StretchAddOp op{{masks[0], masks[1], masks[2]},
                                  {d.m_iRedShift, d.m_iGreenShift, d.m_iBlueShift},
                                  {d.m_pRedSaturation.get(), d.m_pGreenSaturation.get(), d.m_pBlueSaturation.get()},
                                  {tints[0], tints[1], tints[2]},
                                  white};
            is16 ? draw(std::true_type{}, op) : draw(std::false_type{}, op);
        } else if (white) {
            if (is16)
                draw(std::true_type{}, StretchWhiteOp<true>{{masks[0], masks[1], masks[2]}, false});
            else
                draw(std::false_type{}, StretchWhiteOp<false>{{masks[0], masks[1], masks[2]}, packed32});
        } else {
            const StretchTintOp op{{masks[0], masks[1], masks[2]}, {tints[0], tints[1], tints[2]},
                                   static_cast<uint32_t>(color.m_alpha)};
            is16 ? draw(std::true_type{}, op) : draw(std::false_type{}, op);
        }
    }
    UnlockSurface();
    DeleteMemoryCopies();
}

} // namespace Vyrn
