// DirectDraw image: straight blits onto the surface, by DirectDraw or by the software workers for each
// pixel format, and the memory image's blit for destinations with alpha of their own.
#include "render/DDImage.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "render/D3DInterface.h"
#include "render/DDImageInternal.h"
#include "render/DDInterface.h"

namespace Vyrn {

using namespace DDImageInternal;

namespace {

// Green sits alone in the high half and red and blue in the low half, with at least five free bits
// above each field except the top one, which ends at bit 26. A factor of up to 32 can therefore
// multiply three channels at once: blue 31 * 32 = 992 still ends below red's bit 11, and green 63
// * 32 just fits under bit 32.
constexpr uint32_t K565 = 0x7E0F81F;
// The same layout for five bits of green: 0x3E0 moved up by 16, with 0x7C00 and 0x1F left in
// place.
constexpr uint32_t K555 = 0x3E07C1F;

// The value must be cut to 16 bits first. Native source values carry alpha in their top byte, and
// higher bits would be ORed into the green field, which is why callers pass s & 0xFFFF.
inline uint32_t Spread(uint32_t v, uint32_t k) { return ((v << 16) | v) & k; }
// Undoes Spread by bringing green back down between red and blue. The argument must already be
// masked with the same k, or leftovers of a multiplication in the gaps would land in other
// channels.
inline uint32_t Fold(uint32_t t) { return ((t >> 16) | t) & 0xFFFF; }

// The run walk: each row of the source rectangle in runs of one class, at most 255 pixels long.
// `process(sourceIndex, destination, count)` handles one run; the destination moves by `step` pixels.
template <typename Process>
void WalkRuns(const uint8_t* runs, int32_t sourceWidth, const Rect& srcRect, uint8_t* destRow, int32_t destPitch,
              int32_t bytes, int32_t step, Process process)
{
    // Source indices run forward whether the blit is mirrored or not; a step of -1 only turns the
    // destination around. The walk may start at any column of the picture, so the run table has to
    // hold a usable count at every index, not just at the first pixel of a run.
    for (int32_t r = 0; r < srcRect.m_height; ++r) {
        size_t si = static_cast<size_t>(srcRect.m_y + r) * static_cast<size_t>(sourceWidth) +
                    static_cast<size_t>(srcRect.m_x);
        uint8_t* dest = destRow + static_cast<ptrdiff_t>(r) * destPitch;
        int32_t remaining = srcRect.m_width;
        while (remaining > 0) {
            int32_t n = runs[si];
            // A run may reach past the right edge of a cut rectangle. With 3 pixels remaining and
            // a count of 40, 3 are processed and the next row starts afresh.
            if (n > remaining)
                n = remaining;
            // A count of 0 is taken as one pixel, since otherwise the loop would not advance.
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

// The position and rectangle are changed in place, and are left as they were when the result is
// false. Only this image's edges count here; whether the rectangle lies inside the source is
// tested later by the workers through InsidePicture.
bool DDImage::ClipBlt(int32_t& x, int32_t& y, Rect& srcRect, bool mirrored) const
{
    const Rect dest = Rect::Intersection(Rect(x, y, srcRect.m_width, srcRect.m_height), Rect(0, 0, m_width, m_height));
    if (dest.m_width <= 0 || dest.m_height <= 0)
        return false;
    const int32_t cutLeft = dest.m_x - x, cutTop = dest.m_y - y;
    // With width 10 at x = 95 on an image 100 wide, 5 columns remain and cutRight is 5. A straight
    // blit keeps source columns 0 to 4, while a mirrored one moves m_x on by 5 and keeps columns 5
    // to 9, because column 9 lands at x = 95.
    const int32_t cutRight = srcRect.m_width - cutLeft - dest.m_width;
    // Mirrored, the columns cut on the left are the source's last ones, those cut on the right its first.
    srcRect.m_x += mirrored ? cutRight : cutLeft;
    srcRect.m_y += cutTop;
    srcRect.m_width = dest.m_width;
    srcRect.m_height = dest.m_height;
    x = dest.m_x;
    y = dest.m_y;
    return true;
}

// Picks one of three routes: Direct3D or a surface-to-surface blit when this is the 3D draw
// surface, the software workers when the image is plain, and the memory image's blit otherwise. On
// the first route the rectangle is passed on uncut; SurfaceBlt cuts it for the second.
void DDImage::Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, DrawMode drawMode)
{
    if (!source)
        return;
    source->m_drawn = true;
    CommitBits();
    if (Is3DDrawSurface()) {
        auto* dds = dynamic_cast<DDImage*>(source);
        if (dds && dds->m_pSurface && drawMode == DRAWMODE_NORMAL && color == gColorWhite && !dds->m_hasAlpha)
            HardwareBlt(dds, x, y, srcRect);
        else if (auto* memorySource = dynamic_cast<MemoryImage*>(source))
            m_pDDInterface->m_pD3DInterface->Blt(memorySource, static_cast<float>(x), static_cast<float>(y), srcRect,
                                                 color, drawMode, false);
        return;
    }
    // While the display is in 3D mode, the two cursor area images are the exception that still
    // draws through a surface; other images that are not the draw surface take the memory route.
    const bool cursorArea = m_pDDInterface && (this == m_pDDInterface->m_pOldCursorAreaImage ||
                                               this == m_pDDInterface->m_pNewCursorAreaImage);
    const bool display3D = m_pDDInterface && m_pDDInterface->m_bIs3D;
    if (!m_hasTrans && !m_hasAlpha && (!display3D || cursorArea)) {
        SurfaceBlt(source, x, y, srcRect, color, drawMode, false);
        return;
    }
    MemoryImage::Blt(source, x, y, srcRect, color, drawMode);
}

void DDImage::SurfaceBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                         DrawMode drawMode, bool mirrored)
{
    Rect src = srcRect;
    if (!ClipBlt(x, y, src, mirrored))
        return;
    // A draw mode other than normal or additive leaves this false, so nothing is drawn and the
    // memory copies stay current.
    bool drew = false;
    if (drawMode == DRAWMODE_NORMAL)
        drew = mirrored ? NormalBltMirror(source, x, y, src, color) : NormalBlt(source, x, y, src, color);
    else if (drawMode == DRAWMODE_ADDITIVE)
        drew = mirrored ? AdditiveBltMirror(source, x, y, src, color) : AdditiveBlt(source, x, y, src, color);
    // Once a worker has written to the surface, the bits and the tables made from them are out of
    // date. Dropping them makes a later GetBits read from the surface. When a worker reports false
    // they must stay, as they may be the current copy.
    if (drew)
        DeleteMemoryCopies();
}

// Needs a surface on both sides and makes them if missing; if either cannot be had, nothing is
// drawn. Both rectangles have the same size, so DirectDraw copies without stretching. The callers
// choose this route for untinted normal blits, since neither colour nor draw mode can be passed
// along.
void DDImage::HardwareBlt(DDImage* source, int32_t x, int32_t y, const Rect& srcRect)
{
    plat::DirectDrawSurface* surface = GetOrCreateSurface();
    plat::DirectDrawSurface* sourceSurface = source->GetOrCreateSurface();
    if (!surface || !sourceSurface)
        return;
    // DirectDraw does not blit onto a locked surface: let go for the blit, take it again after.
    if (m_nLockCount > 0)
        ReleaseLock();
    plat::DDBLTFX fx;
    fx.dwSize = plat::kDDBltFxSize;
    uint32_t flags = plat::DDBLT_WAIT;
    // Clear pixels are left out by the colour key of the source surface, so the key has to match
    // how that surface was filled.
    if (source->m_hasTrans)
        flags |= plat::DDBLT_KEYSRC;
    // Right and bottom are exclusive, as DirectDraw expects: x = 10 with width 4 gives 10 to 14
    // and covers columns 10 to 13.
    const plat::RECT dest{x, y, x + srcRect.m_width, y + srcRect.m_height};
    const plat::RECT src{srcRect.m_x, srcRect.m_y, srcRect.m_x + srcRect.m_width, srcRect.m_y + srcRect.m_height};
    surface->Blt(&dest, sourceSurface, &src, flags, &fx);
    // This relies on m_nLockCount surviving ReleaseLock, so that the outer holders' unlocks still
    // balance. The description is filled again, and a pixel pointer taken from m_LockDesc before
    // the blit must be fetched anew.
    if (m_nLockCount > 0)
        surface->Lock(nullptr, &m_LockDesc, plat::DDLOCK_WAIT, nullptr);
}

// Tries three routes in turn: raw 32-bit pixels for sources with the draw hint, a plain copy for
// sources without alpha, and alpha runs for the rest, including every tinted blit. The position
// and rectangle must already be cut by ClipBlt, as nothing below checks the destination's edges.
// The result tells SurfaceBlt whether to drop the memory copies.
bool DDImage::NormalBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->m_drawn = true;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms || !InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return false;
    ms->CommitBits();
    auto* dds = dynamic_cast<DDImage*>(source);
    const bool white = color == gColorWhite;
    const bool sourceHasSurface = dds && dds->m_pSurface;

    // Draw-hint path: blended straight from the raw 32-bit pixels.
    if (ms->m_isVolatile && !sourceHasSurface && !m_bNoLock && white) {
        SourceView src;
        src.width = ms->m_width;
        // The palette is read only while there are no 32-bit bits; with both present, the bits are
        // used.
        if (ms->m_colorTable && ms->m_colorIndices && !ms->mBits) {
            src.values = ms->m_colorTable.get();
            src.indices = ms->m_colorIndices.get();
        } else {
            src.values = ms->GetBits();
        }
        // The source is tested before the lock is taken, so a failure here leaves no lock to give
        // back.
        if (!src.values || !LockSurfaceRows(y, y + srcRect.m_height))
            return false;
        const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
        const bool is16 = f.dwRGBBitCount == 16;
        if (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32) {
            // Green comes first here, and channelShift follows the same order: entry k of both
            // arrays must describe the same channel.
            const uint32_t masks[3] = {f.dwGBitMask, f.dwRBitMask, f.dwBBitMask};
            const int32_t channelShift[3] = {8, 16, 0};
            const int32_t bytes = is16 ? 2 : 4;
            uint8_t* row = DestPixel(m_LockDesc, x, y);
            for (int32_t r = 0; r < srcRect.m_height; ++r, row += RowBytes(m_LockDesc)) {
                const size_t si = static_cast<size_t>(srcRect.m_y + r) * static_cast<size_t>(src.width) +
                                  static_cast<size_t>(srcRect.m_x);
                for (int32_t c = 0; c < srcRect.m_width; ++c) {
                    uint8_t* p = row + c * bytes;
                    const uint32_t s = src.At(si + static_cast<size_t>(c));
                    const uint32_t a = s >> 24;
                    // The packed 16-bit formats have room for a five-bit weight only. Alpha 255
                    // gives 31, so blue 31 over 0 becomes 31 * 31 >> 5 = 30.
                    const uint32_t a5 = s >> 27;
                    uint32_t d = Load(p, is16);
                    if (is16 && gDisplayRGBOrder && f.dwGBitMask == 0x7E0) {
                        // Builds the spread form straight from 8-bit channels: the top six bits of
                        // green go to bit 21, the top five of red to bit 11 and of blue to bit 0.
                        const uint32_t t = ((s & 0xFC00) << 11) + ((s >> 3) & 0x1F) + ((s >> 8) & 0xF800);
                        const uint32_t dd = Spread(d, K565);
                        // t - dd may be negative in one field and borrow from the next. Unsigned
                        // arithmetic wraps, and adding dd back before the mask cancels the borrow,
                        // so the fields come out right without being split. Masking before the
                        // addition would break this.
                        d = Fold(((((t - dd) * a5) >> 5) + dd) & K565);
                    } else if (is16 && gDisplayRGBOrder && f.dwGBitMask == 0x3E0) {
                        // As above for 5-5-5: green loses one more bit and red goes to bit 10.
                        const uint32_t t = ((s >> 3) & 0x1F) + ((s >> 9) & 0x7C00) + ((s & 0xF800) << 10);
                        const uint32_t dd = Spread(d, K555);
                        d = Fold(((((t - dd) * a5) >> 5) + dd) & K555);
                    } else if (!is16 && gDisplayRGBOrder) {
                        // Red and blue are blended together and green apart, leaving eight free
                        // bits above each for the product. The result is d + ((s - d) * a >> 8),
                        // so 255 over 0 at alpha 255 gives 254, and the top byte is written as 0.
                        d = (((((((s & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8) + (d & 0xFF00FF)) & 0xFF00FF) |
                             (((((((s & 0xFF00) - (d & 0xFF00)) * a) >> 8) + (d & 0xFF00)) & 0xFF00)));
                    } else {
                        uint32_t out = 0;
                        for (int k = 0; k < 3; ++k) {
                            const uint32_t m = masks[k];
                            const uint32_t ch = (s >> channelShift[k]) & 255;
                            // The order of the shift matters. For 16-bit masks 255 * 255 * 0xFFFF
                            // still fits in 32 bits, so the shift can wait; a mask such as
                            // 0xFF0000 would overflow, so there ch * a is brought down to eight
                            // bits first. Adding m >> 1 rounds the term before the last shift.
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
    if (!ms->m_hasAlpha && white) {
        // DirectDraw is used unless the source lies in video memory and this image does not; that
        // pair is copied by software below.
        if (sourceHasSurface && (m_bVideoMemory || !dds->m_bVideoMemory)) {
            HardwareBlt(dds, x, y, srcRect);
            return true;
        }
        if (m_bNoLock)
            return false;
        const uint32_t* native = ms->GetNativeAlphaData(display);
        if (!native || !LockSurfaceRows(y, y + srcRect.m_height))
            return false;
        // For a picture with a palette the native values are one per palette entry and are read
        // through the indices; otherwise there is one per pixel. Passing null indices for a
        // palette picture would read past the table.
        SourceView src{native, HasPalette(ms) ? ms->m_colorIndices.get() : nullptr, ms->m_width};
        const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
        if (is16 || m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 32) {
            const bool skipClear = ms->m_hasTrans;
            const int32_t bytes = is16 ? 2 : 4;
            uint8_t* row = DestPixel(m_LockDesc, x, y);
            for (int32_t r = 0; r < srcRect.m_height; ++r, row += RowBytes(m_LockDesc)) {
                const size_t si = static_cast<size_t>(srcRect.m_y + r) * static_cast<size_t>(src.width) +
                                  static_cast<size_t>(srcRect.m_x);
                for (int32_t c = 0; c < srcRect.m_width; ++c) {
                    const uint32_t s = src.At(si + static_cast<size_t>(c));
                    // A native value keeps its alpha in the top byte, above the 16-bit pixel too.
                    // That is how a clear pixel is told from a black one, which has the same low
                    // bits.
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
    return RunBlt(ms, x, y, srcRect, color, false, false);
}

// Shared by the straight, mirrored, normal and additive workers. It expects a source that passed
// InsidePicture and SourceReadable and a rectangle already cut to this image. From the lock on
// there is one way out, so the unlock is reached even when a table is missing, and the false
// result then keeps the memory copies.
bool DDImage::RunBlt(MemoryImage* ms, int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool additive,
                     bool mirrored)
{
    // The blit was cut to the surface: it writes its rows only.
    if (m_bNoLock || !LockSurfaceRows(y, y + srcRect.m_height))
        return false;
    const uint32_t* native = ms->GetNativeAlphaData(m_pDDInterface);
    ms->CommitBits();
    const uint8_t* runs = additive ? ms->GetAdditiveRunData(m_pDDInterface) : ms->GetAlphaRunData();
    // Run tables are indexed by pixel position even for palette pictures; the indices serve only
    // to look up the colour values.
    const uint8_t* indices = HasPalette(ms) ? ms->m_colorIndices.get() : nullptr;
    if (native && runs && additive)
        DrawAdditiveRuns(native, indices, ms->m_width, runs, x, y, srcRect, color, mirrored);
    else if (native && runs)
        DrawAlphaRuns(native, indices, ms->m_width, runs, x, y, srcRect, color, mirrored);
    UnlockSurface();
    return native && runs;
}

namespace {

// The rows of a run blit with the texel lookup (through the palette or straight) fixed for the whole call:
// `write(texel, sourceIndex, destination, count)` writes one run, texel(i) giving source value i.
template <bool Is16, typename Write>
void RunRows(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
             const Rect& srcRect, uint8_t* row, int32_t rowBytes, int32_t step, const Write& write)
{
    constexpr int32_t bytes = Is16 ? 2 : 4;
    // The lookup arrives as a generic parameter, so each of the two lambdas below gets its own
    // compiled walk and the palette test is made once per blit instead of once per pixel.
    auto walk = [&](const auto& texel) {
        WalkRuns(runs, sourceWidth, srcRect, row, rowBytes, bytes, step,
                 [&](size_t si, uint8_t* dest, int32_t n) { write(texel, si, dest, n); });
    };
    if (indices)
        walk([values, indices](size_t i) { return values[indices[i]]; });
    else
        walk([values](size_t i) { return values[i]; });
}

// The alpha-run blits with the pixel rule `op` fixed for the whole call, so that the inner loops carry
// no format or colour tests: op.Opaque(s, d) for the pixels of an opaque run, op.Translucent(s, a, d)
// for the others; runs of transparent pixels are skipped.
template <bool Is16, typename Op>
void AlphaRunRows(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                  const Rect& srcRect, uint8_t* row, int32_t rowBytes, int32_t step, const Op& op)
{
    RunRows<Is16>(values, indices, sourceWidth, runs, srcRect, row, rowBytes, step,
                  [&](const auto& texel, size_t si, uint8_t* dest, int32_t n) {
                      // The first pixel decides for the whole run. The run table must therefore
                      // keep clear, opaque and translucent pixels in separate runs; a clear pixel
                      // inside an opaque run would be drawn solid.
                      const uint32_t firstAlpha = texel(si) >> 24;
                      if (firstAlpha == 0)
                          return;
                      constexpr int32_t bytes = Is16 ? 2 : 4;
                      if (firstAlpha == 255) {
                          for (int32_t i = 0; i < n; ++i) {
                              uint8_t* p = dest + static_cast<ptrdiff_t>(i) * step * bytes;
                              Store(p, Is16, op.Opaque(texel(si + static_cast<size_t>(i)), Load(p, Is16)));
                          }
                          return;
                      }
                      for (int32_t i = 0; i < n; ++i) {
                          uint8_t* p = dest + static_cast<ptrdiff_t>(i) * step * bytes;
                          // Alpha may differ from pixel to pixel within a translucent run, so it
                          // is taken from each value again.
                          const uint32_t s = texel(si + static_cast<size_t>(i));
                          Store(p, Is16, op.Translucent(s, s >> 24, Load(p, Is16)));
                      }
                  });
}

// In its own colours on 5-6-5 or 5-5-5: halves of the destination kept through the packed form.
struct WhitePackedOp {
    uint32_t k;
    uint32_t Opaque(uint32_t s, uint32_t) const { return s & 0xFFFF; }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        // s is added without being scaled, so native values must already be multiplied by their
        // alpha, or the sum would spill into the next channel. At a = 128 the factor is 128 >> 3 =
        // 16 of 32: blue 31 below keeps 15, and a source of at most half strength fits on top.
        return (Fold(((Spread(d, k) * ((256 - a) >> 3)) >> 5) & k) + s) & 0xFFFF;
    }
};

// In its own colours on any other 16-bit format.
struct White16Op {
    uint32_t masks[3];
    uint32_t Opaque(uint32_t s, uint32_t) const { return s & 0xFFFF; }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        uint32_t sum = 0;
        for (const uint32_t m : masks)
            sum += ((((d & m) * (256 - a)) >> 8) & m) & 0xFFFF;
        return (sum + s) & 0xFFFF;
    }
};

struct White32Op {
    uint32_t Opaque(uint32_t s, uint32_t) const { return s; }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        // Green is scaled apart from red and blue to give each product eight free bits. s is added
        // whole, so its alpha byte ends up in the top byte of the surface pixel.
        return ((((d & 0xFF00) * (256 - a)) >> 8) & 0xFF00) + ((((d & 0xFF00FF) * (256 - a)) >> 8) & 0xFF00FF) + s;
    }
};

// Tinted grey (the same factor m for all three channels) on 5-6-5 or 5-5-5.
struct GreyPackedOp {
    // k is the spread mask, m the colour channel already multiplied by the colour's alpha, and ca
    // that alpha by itself, which decides how much of the destination stays.
    uint32_t k, m, ca;
    uint32_t Opaque(uint32_t s, uint32_t d) const
    {
        // With full colour alpha the destination has no share and need not be read into the sum.
        // Otherwise an opaque pixel is treated as translucent with alpha 255.
        if (ca == 255)
            return Fold(((Spread(s & 0xFFFF, k) * (m >> 3)) >> 5) & k);
        return Translucent(s, 255, d);
    }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        // The source's coverage is its alpha times the colour's: a = 128 and ca = 128 give 16384 /
        // 255 = 64, so 192 of 256 parts of the destination stay, or 24 of 32 in the packed form.
        // For white at half alpha over an opaque pixel, m and inv are both 128 and the two weights
        // add up to 32, the most the gaps can hold.
        const uint32_t inv = 256 - (a * ca) / 255;
        return Fold(((Spread(s & 0xFFFF, k) * (m >> 3) + Spread(d, k) * (inv >> 3)) >> 5) & k);
    }
};

struct Grey32Op {
    uint32_t m, ca;
    uint32_t Opaque(uint32_t s, uint32_t d) const
    {
        if (ca == 255)
            return ((((s & 0xFF00FF) * m) >> 8) & 0xFF00FF) + ((((s & 0xFF00) * m) >> 8) & 0xFF00);
        return Translucent(s, 255, d);
    }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        const uint32_t inv = 256 - (a * ca) / 255;
        // Both products are summed before the shift, so their fractions are not lost separately.
        // For an opaque pixel m + inv is at most 256, as m cannot exceed ca, and each channel
        // stays within its byte. The top byte becomes 0.
        return ((((d & 0xFF00FF) * inv + (s & 0xFF00FF) * m) >> 8) & 0xFF00FF) +
               ((((d & 0xFF00) * inv + (s & 0xFF00) * m) >> 8) & 0xFF00);
    }
};

// Any other colour, channel by channel; 16-bit terms are cut to 16 bits before they are added.
template <bool Is16>
struct TintOp {
    // Masks and factors share one order, red, green, blue, set where the rule is built; swapping
    // one without the other would tint the wrong channel.
    uint32_t masks[3];
    uint32_t factors[3];
    uint32_t ca;
    uint32_t Cut(uint32_t v) const { return Is16 ? (v & 0xFFFF) : v; }
    uint32_t Opaque(uint32_t s, uint32_t d) const
    {
        if (ca != 255)
            return Translucent(s, 255, d);
        uint32_t sum = 0;
        for (int c = 0; c < 3; ++c)
            sum += Cut((((s & masks[c]) * factors[c]) >> 8) & masks[c]);
        return Cut(sum);
    }
    uint32_t Translucent(uint32_t s, uint32_t a, uint32_t d) const
    {
        const uint32_t inv = 256 - (a * ca) / 255;
        uint32_t sum = 0;
        // The source channel is scaled by a factor that includes the colour's alpha and by its own
        // alpha from the native value, which matches what inv takes away from the destination.
        for (int c = 0; c < 3; ++c)
            sum += Cut(((((d & masks[c]) * inv) + ((s & masks[c]) * factors[c])) >> 8) & masks[c]);
        return Cut(sum);
    }
};

} // namespace

// The alpha-run writers of the Normal blits (mirrored: the destination walks right to left).
void DDImage::DrawAlphaRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                            int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored)
{
    // Must run under the lock, as the format, pitch and address come from m_LockDesc. The format
    // and colour are examined here once, and the matching pixel rule is handed to AlphaRunRows.
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    if (!is16 && f.dwRGBBitCount != 32)
        return;
    const int32_t step = mirrored ? -1 : 1;
    // Mirrored, the first source column goes to the last destination column: x = 10 with width 4
    // writes columns 13, 12, 11, 10.
    uint8_t* row = DestPixel(m_LockDesc, mirrored ? x + srcRect.m_width - 1 : x, y);
    const int32_t rowBytes = RowBytes(m_LockDesc);
    // The colour's alpha is folded into each factor: red 200 at alpha 128 gives 25600 / 255 = 100.
    const uint32_t rm = static_cast<uint32_t>(color.m_red * color.m_alpha / 255);
    const uint32_t gm = static_cast<uint32_t>(color.m_green * color.m_alpha / 255);
    const uint32_t bm = static_cast<uint32_t>(color.m_blue * color.m_alpha / 255);
    const uint32_t ca = static_cast<uint32_t>(color.m_alpha);
    const bool white = color == gColorWhite;
    const bool grey = rm == gm && gm == bm;
    // Green's mask alone picks the packed rules. They give red and blue the same factor, so it
    // does not matter which of the two is in the high bits. k falls back to K555 for other formats
    // but is used only when packed is true.
    const bool packed = is16 && (f.dwGBitMask == 0x7E0 || f.dwGBitMask == 0x3E0);
    const uint32_t k = f.dwGBitMask == 0x7E0 ? K565 : K555;
    const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    auto run = [&](auto is16Tag, const auto& op) {
        AlphaRunRows<decltype(is16Tag)::value>(values, indices, sourceWidth, runs, srcRect, row, rowBytes, step, op);
    };
    using Bits16 = std::true_type;
    using Bits32 = std::false_type;
    // White has to be tested first, since it also counts as grey, with a factor of 255 that would
    // darken the picture slightly. Grey on an unpacked 16-bit format ends in TintOp with three
    // equal factors.
    if (white) {
        if (packed)
            run(Bits16{}, WhitePackedOp{k});
        else if (is16)
            run(Bits16{}, White16Op{{masks[0], masks[1], masks[2]}});
        else
            run(Bits32{}, White32Op{});
    } else if (grey && packed) {
        run(Bits16{}, GreyPackedOp{k, rm, ca});
    } else if (grey && !is16) {
        run(Bits32{}, Grey32Op{rm, ca});
    } else if (is16) {
        run(Bits16{}, TintOp<true>{{masks[0], masks[1], masks[2]}, {rm, gm, bm}, ca});
    } else {
        run(Bits32{}, TintOp<false>{{masks[0], masks[1], masks[2]}, {rm, gm, bm}, ca});
    }
}

bool DDImage::AdditiveBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->m_drawn = true;
    if (m_bNoLock)
        return false;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms || !InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return false;
    // Additive drawing has just this route: no copy by DirectDraw and no raw-pixel path, whatever
    // the source's alpha or the colour.
    return RunBlt(ms, x, y, srcRect, color, true, false);
}

namespace {

// The additive blits with the pixel rule fixed; runs of black source pixels are skipped.
template <bool Is16, typename Op>
void AdditiveRunRows(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                     const Rect& srcRect, uint8_t* row, int32_t rowBytes, int32_t step, const Op& op)
{
    RunRows<Is16>(values, indices, sourceWidth, runs, srcRect, row, rowBytes, step,
                  [&](const auto& texel, size_t si, uint8_t* dest, int32_t n) {
                      // Adding black changes nothing, so the run is skipped. The low 24 bits are
                      // tested and not the alpha byte. As the first pixel speaks for the run, the
                      // additive table must keep black and other pixels in separate runs, which is
                      // why it is a different table from the alpha one.
                      if ((texel(si) & 0xFFFFFF) == 0)
                          return;
                      constexpr int32_t bytes = Is16 ? 2 : 4;
                      for (int32_t i = 0; i < n; ++i) {
                          uint8_t* p = dest + static_cast<ptrdiff_t>(i) * step * bytes;
                          Store(p, Is16, op(texel(si + static_cast<size_t>(i)), Load(p, Is16)));
                      }
                  });
}

// One colour channel of the display format. The table is indexed by the sum of two channel values,
// so it must reach twice the channel's maximum: 62 for five bits, 126 for six. The factor is read
// only by the tinted rule.
struct AddChannel {
    uint32_t mask;
    int32_t shift;
    const int32_t* table;
    uint32_t factor;
};

// Through the display's saturation tables, channel by channel.
struct AddWhiteOp {
    AddChannel c[3];
    uint32_t operator()(uint32_t s, uint32_t d) const
    {
        uint32_t out = 0;
        for (const AddChannel& ch : c)
            out |= static_cast<uint32_t>(ch.table[((d & ch.mask) + (s & ch.mask)) >> ch.shift]) << ch.shift;
        return out;
    }
};

struct AddTintOp {
    AddChannel c[3];
    uint32_t operator()(uint32_t s, uint32_t d) const
    {
        uint32_t out = 0;
        for (const AddChannel& ch : c)
            out |= static_cast<uint32_t>(
                       ch.table[((((s & ch.mask) >> ch.shift) * ch.factor) >> 8) + ((d & ch.mask) >> ch.shift)])
                   << ch.shift;
        return out;
    }
};

// Three whole-byte channels: the tables' min(sum, 255) per byte, worked out on the packed pixel (the
// carry out of each byte saturates it). The top byte becomes 0, as through the tables.
struct AddWhiteBytesOp {
    uint32_t operator()(uint32_t s, uint32_t d) const
    {
        const uint32_t rb = (d & 0xFF00FF) + (s & 0xFF00FF);
        const uint32_t rbCarry = rb & 0x1000100;
        const uint32_t g = (d & 0xFF00) + (s & 0xFF00);
        const uint32_t gCarry = g & 0x10000;
        // A carry turns into a byte of ones: blue 200 + 100 = 300 = 0x12C carries 0x100, and 0x100
        // - 1 = 0xFF ORed in gives 255. Without a carry the term is 0 and the sum stands. Green is
        // added separately because blue's carry would otherwise land in it.
        return ((rb | (rbCarry - (rbCarry >> 8))) & 0xFF00FF) | ((g | (gCarry - (gCarry >> 8))) & 0xFF00);
    }
};

bool ByteChannels(const plat::DDPIXELFORMAT& f)
{
    // The three masks together must make 0xFFFFFF, which rules out two channels sharing a byte.
    // Green must be the middle one; red and blue may be either way round, as the packed addition
    // treats them alike.
    const uint32_t all = f.dwRBitMask | f.dwGBitMask | f.dwBBitMask;
    auto whole = [](uint32_t m) { return m == 0xFF || m == 0xFF00 || m == 0xFF0000; };
    return f.dwRGBBitCount == 32 && whole(f.dwRBitMask) && whole(f.dwGBitMask) && whole(f.dwBBitMask) &&
           all == 0xFFFFFF && f.dwGBitMask == 0xFF00;
}

} // namespace

void DDImage::DrawAdditiveRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                               int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored)
{
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    const DDInterface& d = *m_pDDInterface;
    // All three tables are required before any rule is chosen, even though the whole-byte rule
    // does not read them.
    if ((!is16 && f.dwRGBBitCount != 32) || !d.m_pRedSaturation || !d.m_pGreenSaturation || !d.m_pBlueSaturation)
        return;
    const int32_t step = mirrored ? -1 : 1;
    uint8_t* row = DestPixel(m_LockDesc, mirrored ? x + srcRect.m_width - 1 : x, y);
    const int32_t rowBytes = RowBytes(m_LockDesc);
    const bool white = color == gColorWhite;
    // Table, shift and mask of an entry belong to the same display channel. The tables stay owned
    // by the display and are borrowed for the length of the call.
    const AddChannel channels[3] = {
        {f.dwRBitMask, d.m_iRedShift, d.m_pRedSaturation.get(), static_cast<uint32_t>(color.m_red * color.m_alpha / 255)},
        {f.dwGBitMask, d.m_iGreenShift, d.m_pGreenSaturation.get(),
         static_cast<uint32_t>(color.m_green * color.m_alpha / 255)},
        {f.dwBBitMask, d.m_iBlueShift, d.m_pBlueSaturation.get(), static_cast<uint32_t>(color.m_blue * color.m_alpha / 255)},
    };
    auto run = [&](auto is16Tag, const auto& op) {
        AdditiveRunRows<decltype(is16Tag)::value>(values, indices, sourceWidth, runs, srcRect, row, rowBytes, step, op);
    };
    using Bits16 = std::true_type;
    using Bits32 = std::false_type;
    const AddWhiteOp whiteOp{{channels[0], channels[1], channels[2]}};
    const AddTintOp tintOp{{channels[0], channels[1], channels[2]}};
    // The table-free rule needs masks and bit counts to agree on eight bits per channel, because
    // it reproduces a limit of 255 only.
    if (white && ByteChannels(f) && d.m_iRedBits == 8 && d.m_iGreenBits == 8 && d.m_iBlueBits == 8)
        run(Bits32{}, AddWhiteBytesOp{});
    else if (white && is16)
        run(Bits16{}, whiteOp);
    else if (white)
        run(Bits32{}, whiteOp);
    else if (is16)
        run(Bits16{}, tintOp);
    else
        run(Bits32{}, tintOp);
}

// ---- Mirrored blits -------------------------------------------------------------------------------------

void DDImage::BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                        DrawMode drawMode)
{
    if (!source)
        return;
    CommitBits();
    if (Is3DDrawSurface()) {
        if (auto* ms = dynamic_cast<MemoryImage*>(source))
            m_pDDInterface->m_pD3DInterface->BltMirror(ms, static_cast<float>(x), static_cast<float>(y), srcRect, color,
                                                       drawMode);
        return;
    }
    // Unlike Blt, this does not turn to the memory image's blit for an image with alpha of its
    // own; outside the 3D draw surface every mirrored blit goes to the surface workers.
    SurfaceBlt(source, x, y, srcRect, color, drawMode, true);
}

bool DDImage::NormalBltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->m_drawn = true;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms || !InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return false;
    ms->CommitBits();
    // Opaque sources take the run route as well, as DirectDraw's blit here is set up for straight
    // copies. Their opaque runs are still copied pixel by pixel without blending when the colour
    // is white.
    return RunBlt(ms, x, y, srcRect, color, false, true);
}

bool DDImage::AdditiveBltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color)
{
    source->m_drawn = true;
    if (m_bNoLock)
        return false;
    auto* ms = dynamic_cast<MemoryImage*>(source);
    if (!ms || !InsidePicture(srcRect, *ms) || !SourceReadable(ms))
        return false;
    return RunBlt(ms, x, y, srcRect, color, true, true);
}

// ---- Float, matrix and triangle drawing ------------------------------------------------------------------

void DDImage::BltFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                       DrawMode drawMode)
{
    if (!source)
        return;
    source->m_drawn = true;
    if (Is3DDrawSurface()) {
        auto* ms = dynamic_cast<MemoryImage*>(source);
        const DoubleRect dest(x, y, srcRect.m_width, srcRect.m_height);
        const DoubleRect visible = DoubleRect::Intersection(
            dest, DoubleRect(clip.m_x, clip.m_y, clip.m_width, clip.m_height));
        if (!ms || visible.m_width == 0 || visible.m_height == 0)
            return;
        D3DInterface* d3d = m_pDDInterface->m_pD3DInterface;
        // If the visible part is as large as the destination, the clip cuts nothing off and the
        // plain blit will do. Otherwise Direct3D has to clip the quad.
        if (visible.m_width == dest.m_width && visible.m_height == dest.m_height)
            d3d->Blt(ms, x, y, srcRect, color, drawMode, true);
        else
            d3d->BltClipped(ms, x, y, srcRect, clip, color, drawMode);
        return;
    }
    // In software a fractional position is handled as a rotation by angle 0 about the origin, so
    // both share one path.
    BltRotated(source, x, y, srcRect, clip, color, drawMode, 0.0, 0.0f, 0.0f);
}

namespace {

// The rasterizer's code for a surface format it draws straight into, 0 for any other.
int32_t RasterFormatOf(const plat::DDPIXELFORMAT& f)
{
    // The masks must match exactly. A 32-bit surface with red and blue swapped yields 0 and is
    // drawn through the conversion buffer in RasterOnSurface.
    const uint32_t r = f.dwRBitMask, g = f.dwGBitMask, b = f.dwBBitMask;
    if (f.dwRGBBitCount == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
        return 0x888;
    if (f.dwRGBBitCount == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F)
        return 0x565;
    if (f.dwRGBBitCount == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F)
        return 0x555;
    return 0;
}

} // namespace

template <typename Draw>
void DDImage::RasterOnSurface(const Rect& clip, Draw draw)
{
    const Rect inside = Rect::Intersection(clip, Rect(0, 0, m_width, m_height));
    // The empty clip is tested before the lock, so these early exits hold no lock and keep the
    // memory copies. The lock names no rows, so the whole surface counts as changed.
    if (inside.m_width <= 0 || inside.m_height <= 0 || !LockSurface())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const int32_t format = RasterFormatOf(f);
    if (format) {
        draw(static_cast<uint32_t*>(m_LockDesc.lpSurface), m_LockDesc.lPitch, format, 0.0f, 0.0f, inside);
    } else if (f.dwRGBBitCount == 16 || f.dwRGBBitCount == 32) {
        // A format the rasterizer has no routine for: it draws into 32-bit pixels of the clipped area,
        // which then go back into the surface.
        const bool is16 = f.dwRGBBitCount == 16;
        const DDInterface& d = *m_pDDInterface;
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        const int32_t shifts[3] = {d.m_iRedShift, d.m_iGreenShift, d.m_iBlueShift};
        const int32_t bits[3] = {d.m_iRedBits, d.m_iGreenBits, d.m_iBlueBits};
        // Covers the clipped area only, not the whole image. It is filled from the surface first
        // because the rasterizer blends with what is already there.
        std::vector<uint32_t> area(static_cast<size_t>(inside.m_width) * static_cast<size_t>(inside.m_height));
        auto at = [&](int32_t x, int32_t y) {
            return static_cast<uint8_t*>(m_LockDesc.lpSurface) + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch +
                   static_cast<ptrdiff_t>(x) * (is16 ? 2 : 4);
        };
        for (int32_t y = 0; y < inside.m_height; ++y)
            for (int32_t x = 0; x < inside.m_width; ++x) {
                const uint32_t s = Load(at(inside.m_x + x, inside.m_y + y), is16);
                uint32_t p = 0xFF000000u;
                for (int c = 0; c < 3; ++c)
                    p |= ((((s >> shifts[c]) << (8 - bits[c])) & 255u) << (16 - 8 * c));
                area[static_cast<size_t>(y) * inside.m_width + x] = p;
            }
        // The buffer's first pixel stands for (inside.m_x, inside.m_y), so positions move back by
        // that much: with inside.m_x = 40, a vertex at 50 is drawn in column 10. The clip starts
        // at 0 for the same reason.
        draw(area.data(), inside.m_width * 4, 0x888, static_cast<float>(-inside.m_x), static_cast<float>(-inside.m_y),
             Rect(0, 0, inside.m_width, inside.m_height));
        for (int32_t y = 0; y < inside.m_height; ++y)
            for (int32_t x = 0; x < inside.m_width; ++x) {
                const uint32_t p = area[static_cast<size_t>(y) * inside.m_width + x];
                uint32_t s = 0;
                for (int c = 0; c < 3; ++c) {
                    const uint32_t channel = (p >> (16 - 8 * c)) & 255u;
                    s |= ((channel >> (8 - bits[c])) << shifts[c]) & masks[c];
                }
                Store(at(inside.m_x + x, inside.m_y + y), is16, s);
            }
    }
    UnlockSurface();
    DeleteMemoryCopies();
}

void DDImage::BltTransformed(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                             const Color& color, DrawMode drawMode, const Rect& srcRect, bool bilinear)
{
    if (!source)
        return;
    source->m_drawn = true;
    if (Is3DDrawSurface()) {
        if (auto* ms = dynamic_cast<MemoryImage*>(source))
            m_pDDInterface->m_pD3DInterface->BltTransformed(matrix, ms, &clip, color, drawMode, srcRect, bilinear, x, y,
                                                            true);
        return;
    }
    auto* ms = dynamic_cast<MemoryImage*>(source);
    // Readability is settled before this surface is locked, since reading a source back may need a
    // lock of its own.
    if (ms && !SourceReadable(ms))
        return;
    RasterOnSurface(clip, [&](uint32_t* bits, int32_t pitch, int32_t format, float ox, float oy, const Rect& area) {
        // The offsets are added to the position and not to the matrix, so the transform itself is
        // the same for the surface and for the conversion buffer.
        if (ms)
            BltTransformedToBits(ms, x + ox, y + oy, area, color, bits, pitch, format, bilinear, matrix, srcRect);
    });
}

void DDImage::DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int32_t triangleCount,
                                    const Rect& clip, const Color& color, DrawMode drawMode, float offsetX, float offsetY,
                                    bool bilinear)
{
    if (texture)
        texture->m_drawn = true;
    if (Is3DDrawSurface()) {
        // Direct3D draws the triangles unclipped.
        if (auto* ms = dynamic_cast<MemoryImage*>(texture))
            m_pDDInterface->m_pD3DInterface->DrawTexturedTriangles(vertices, triangleCount, color, drawMode, ms, offsetX,
                                                                   offsetY, bilinear);
        return;
    }
    // A null texture passes this test and is handed on to the rasterizer as null, while the
    // Direct3D branch above draws nothing without a texture.
    if (auto* ms = dynamic_cast<MemoryImage*>(texture); ms && !SourceReadable(ms))
        return;
    RasterOnSurface(clip, [&](uint32_t* bits, int32_t pitch, int32_t format, float ox, float oy, const Rect& area) {
        DrawTexturedTrianglesToBits(vertices, triangleCount, area, color, bits, pitch, format, offsetX + ox,
                                    offsetY + oy, bilinear, texture);
    });
}

// ---- Masked span fill and the palette form --------------------------------------------------------------

void DDImage::FillSpansAlphaMasked(const Span* spans, int32_t count, const Color& color, DrawMode drawMode, const uint8_t* mask,
                                   int32_t maskX, int32_t maskY, int32_t maskPitch, int32_t)
{
    if (count <= 0 || !spans || !mask)
        return;
    if (Is3DDrawSurface()) {
        // The spans are filled into a picture of their own, which is then drawn as an image.
        int32_t left = spans[0].m_x, right = spans[0].m_x + spans[0].m_width - 1;
        // Right and bottom are inclusive here: a span at x = 10 with width 5 ends at 14, and the
        // picture made below is 14 - 10 + 1 = 5 wide.
        int32_t top = spans[0].m_y, bottom = spans[0].m_y;
        for (int32_t i = 1; i < count; ++i) {
            left = std::min(left, spans[i].m_x);
            right = std::max(right, spans[i].m_x + spans[i].m_width - 1);
            top = std::min(top, spans[i].m_y);
            bottom = std::max(bottom, spans[i].m_y);
        }
        if (right < left || bottom < top)
            return;
        // The caller's spans are const and stay untouched; the copy is moved so that the bounding
        // box begins at (0, 0).
        std::vector<Span> moved(spans, spans + count);
        for (Span& span : moved) {
            span.m_x -= left;
            span.m_y -= top;
        }
        MemoryImage area(m_app);
        area.Create(right - left + 1, bottom - top + 1);
        area.m_hasTrans = true;
        area.m_hasAlpha = true;
        area.BitsChanged();
        // The mask origin moves by the same amount as the spans, so each pixel still meets its own
        // mask byte: x = 10 with maskX = 8 reads column 2, and after moving by 10, x = 0 with
        // maskX = -2 reads column 2 again.
        area.FillSpansAlphaMasked(moved.data(), count, color, drawMode, mask, maskX - left, maskY - top, maskPitch, 0);
        // The colour is already in the picture's pixels, so it is drawn with white; passing the
        // colour again would tint it twice.
        Blt(&area, left, top, Rect(0, 0, area.m_width, area.m_height), gColorWhite, drawMode);
        return;
    }
    if (!LockSurface())
        return;
    const plat::DDPIXELFORMAT& f = m_LockDesc.ddpfPixelFormat;
    const bool is16 = f.dwRGBBitCount == 16;
    if (is16 || f.dwRGBBitCount == 32) {
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        // Scales each 8-bit channel straight into its mask, with the fraction cut off: green 255
        // in 0x7E0 gives 514080 >> 8 = 0x7D8, masked to 0x7C0. Done once, as the colour is the
        // same for every span.
        const uint32_t packed = ((static_cast<uint32_t>(color.m_blue) * f.dwBBitMask >> 8) & f.dwBBitMask) |
                                ((static_cast<uint32_t>(color.m_green) * f.dwGBitMask >> 8) & f.dwGBitMask) |
                                ((static_cast<uint32_t>(color.m_red) * f.dwRBitMask >> 8) & f.dwRBitMask);
        const int32_t ca = color.m_alpha;
        for (int32_t i = 0; i < count; ++i) {
            const Span& span = spans[i];
            if (span.m_y < 0 || span.m_y >= m_height)
                continue;
            // Cut to the image: a span past its edges would write outside the surface.
            const int32_t left = std::max(span.m_x, 0);
            // The sum is formed in 64 bits so that a very wide span cannot overflow before it is
            // cut to the image's width.
            const int32_t right = std::min<int64_t>(int64_t{span.m_x} + span.m_width, m_width);
            for (int32_t x = left; x < right; ++x) {
                // The mask is read without a bounds test, so it must cover every pixel of the
                // spans that lies inside the image. maskX and maskY are the image position of its
                // first byte.
                const uint32_t m = mask[static_cast<ptrdiff_t>(span.m_y - maskY) * maskPitch + (x - maskX)];
                // Adding 1 lets a full mask pass the colour's alpha unchanged: 256 * 255 >> 8 =
                // 255. A mask byte of 0 gives 255 >> 8 = 0, and the pixel keeps its value because
                // 256 - 0 is its whole weight.
                const uint32_t alpha = static_cast<uint32_t>(((static_cast<int32_t>(m) + 1) * ca) >> 8);
                uint8_t* p = DestPixel(m_LockDesc, x, span.m_y);
                const uint32_t d = Load(p, is16);
                uint32_t out = 0;
                for (const uint32_t mk : masks)
                    out |= ((((d & mk) * (256 - alpha)) + ((packed & mk) * alpha)) >> 8) & mk;
                Store(p, is16, out);
            }
        }
    }
    UnlockSurface();
    DeleteMemoryCopies();
}

bool DDImage::ConvertToPalette()
{
    // The surface is let go only after the conversion has worked; when it fails, surface and
    // pixels remain as they were used before.
    if (!MemoryImage::ConvertToPalette())
        return false;
    // The next surface is made from the palette.
    if (m_pSurface)
        ReleaseSurface();
    return true;
}

} // namespace Vyrn
