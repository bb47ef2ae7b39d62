// DirectDraw image: its surface, the counted lock, conversion of the bits to and from the display's
// format, and the memory options.
#include "render/DDImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/D3DInterface.h"
#include "render/DDInterface.h"

namespace Vyrn {

namespace {

// Called while the base class is being constructed, so it accepts a null display or one without an
// application and falls back to gImageApp.
ImageAppServices* AppOf(DDInterface* display)
{
    return display && display->m_pApp ? display->m_pApp->GetImageApp() : gImageApp;
}

// One channel of a 32-bit ARGB pixel in the surface's format: its top bits moved to the field.
inline uint32_t ToField(uint32_t p, int32_t topShift, int32_t bits, int32_t shift, uint32_t mask)
{
    // topShift is 24, 16 or 8: the channel's top bit lands at bit `bits - 1` before the field shift.
    const int32_t down = topShift - bits;
    // Higher channels are still above the wanted bits here and are removed by the mask. Green 0x80
    // of 0x00FF8000 for a six-bit field at shift 5: down is 10, v is 0x3FE0, and after the shift
    // and the mask 0x400 remains. A field wider than the bits below topShift needs the left shift,
    // as a negative shift count is undefined.
    const uint32_t v = down >= 0 ? p >> down : p << -down;
    return (v << shift) & mask;
}

} // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(AppOf(display)), m_pDDInterface(display)
{
    m_LockDesc.dwSize = plat::kDDSurfaceDescSize;
}

DDImage::~DDImage() { DropSurface(); }

// Lets go of the surface without reading it back.
void DDImage::DropSurface()
{
    if (!m_pSurface)
        return;
    // One unlock is enough for any count, because TakeLock locks the surface only when the count
    // is 0.
    if (m_nLockCount > 0)
        m_pSurface->Unlock(nullptr);
    m_nLockCount = 0;
    m_pSurface->Release();
    m_pSurface = nullptr;
}

// True when this image holds the surface Direct3D draws into. Locks are refused for it, and
// TryFillPolygon3D works only on it.
bool DDImage::Is3DDrawSurface() const
{
    return m_pDDInterface && m_pDDInterface->m_bIs3D && m_pSurface && m_pSurface == m_pDDInterface->m_pDrawSurface;
}

// Returns true at once if there is a surface, without refreshing it; BitsChanged is what drops an
// outdated one. False leaves the image without a surface.
bool DDImage::CreateSurfaceFromBits()
{
    if (m_pSurface)
        return true;
    if (!m_pDDInterface)
        return false;
    CommitBits();
    // Translucent pixels need their alpha: such an image is drawn from its bits, never from a surface.
    if (m_hasAlpha)
        return false;
    // Set before anything can fail, so ApplyMemoryOptions and PurgeBits will try again later.
    m_bWantSurface = true;
    // WriteBitsToSurface reads only mBits, so a palettised picture has to be expanded first.
    if (m_colorTable)
        GetBits();

    plat::DDSURFACEDESC2 desc;
    desc.dwSize = plat::kDDSurfaceDesc2Size;
    desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    desc.dwWidth = static_cast<uint32_t>(m_width);
    desc.dwHeight = static_cast<uint32_t>(m_height);
    desc.ddsCaps.dwCaps = m_bVideoMemory ? plat::DDSCAPS_VIDEOMEMORY : plat::DDSCAPS_SYSTEMMEMORY;

    plat::CriticalSectionLock lock(m_pDDInterface->m_csDisplay);
    if (plat::DdFailed(m_pDDInterface->CreateSurface(desc, &m_pSurface)) || !m_pSurface) {
        m_pSurface = nullptr;
        return false;
    }
    // TakeLock finds m_pSurface already set and therefore does not call back into this method.
    if (!LockSurface()) {
        // A surface nobody could fill would pass for the current picture: give it up.
        DropSurface();
        return false;
    }
    WriteBitsToSurface();
    UnlockSurface();
    return true;
}

// The bits, converted, into the locked surface; pixels that are not opaque become the colour key.
void DDImage::WriteBitsToSurface()
{
    // Needs the lock to be held: the masks, the pitch and the pixel address all come from
    // m_LockDesc. Depths other than 16 and 32 bits are left unwritten.
    const DDInterface& d = *m_pDDInterface;
    const uint32_t rm = m_LockDesc.ddpfPixelFormat.dwRBitMask;
    const uint32_t gm = m_LockDesc.ddpfPixelFormat.dwGBitMask;
    const uint32_t bm = m_LockDesc.ddpfPixelFormat.dwBBitMask;
    const uint32_t bitCount = m_LockDesc.ddpfPixelFormat.dwRGBBitCount;
    const bool is16 = bitCount == 16;
    if (bitCount != 16 && bitCount != 32)
        return;
    auto convert = [&](uint32_t p) {
        return ToField(p, 24, d.m_iRedBits, d.m_iRedShift, rm) | ToField(p, 16, d.m_iGreenBits, d.m_iGreenShift, gm) |
               ToField(p, 8, d.m_iBlueBits, d.m_iBlueShift, bm);
    };
    auto* base = static_cast<uint8_t*>(m_LockDesc.lpSurface);
    const int32_t pitch = m_LockDesc.lPitch;
    const uint32_t* bits = mBits.get();
    const size_t w = static_cast<size_t>(m_width);
    const size_t n = GetPixelCount();

    if (!bits) {
        // Nothing to write; a 16-bit surface still takes key 0 for an image said to be transparent.
        if (is16 && m_hasTrans) {
            plat::DDCOLORKEY key;
            m_pSurface->SetColorKey(plat::DDCKEY_SRCBLT, &key);
        }
        return;
    }

    // The 16-bit values are needed by several passes below, so they are converted once; for 32
    // bits the vector stays empty and valueOf converts on demand.
    std::vector<uint32_t> converted(is16 ? n : 0);
    if (is16)
        for (size_t i = 0; i < n; ++i)
            converted[i] = convert(bits[i]) & 0xFFFF;
    auto valueOf = [&](size_t i) { return is16 ? converted[i] : convert(bits[i]); };

    bool keyed = false;
    uint32_t key = 0;
    // The first pixel that is not opaque suggests the key. If an opaque pixel has the same value
    // it would vanish in a keyed blit: in 16 bits, transparent 0x00000000 and opaque black
    // 0xFF000000 both become 0, so another key is searched for.
    if (m_hasTrans) {
        size_t first = n;
        for (size_t i = 0; i < n && first == n; ++i)
            if ((bits[i] >> 24) < 255)
                first = i;
        if (first < n) {
            keyed = true;
            key = is16 ? converted[first] : bits[first];
            bool collides = false;
            for (size_t i = 0; i < n && !collides; ++i)
                if ((bits[i] >> 24) == 255 && (is16 ? converted[i] : (bits[i] & 0xFFFFFF)) == key)
                    collides = true;
            if (collides) {
                // The lowest value that no visible pixel uses.
                const size_t values = is16 ? (size_t{1} << 16) : (size_t{1} << 24);
                std::vector<bool> used(values, false);
                for (size_t i = 0; i < n; ++i)
                    if ((bits[i] >> 24) > 0)
                        used[is16 ? converted[i] : (bits[i] & 0xFFFFFF)] = true;
                for (size_t v = 0; v < values; ++v)
                    if (!used[v]) {
                        key = static_cast<uint32_t>(v);
                        break;
                    }
            }
        }
    }

    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * pitch;
        for (size_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const uint32_t v = (keyed && (bits[i] >> 24) < 255) ? key : valueOf(i);
            if (is16) {
                const uint16_t s = static_cast<uint16_t>(v);
                std::memcpy(row + 2 * x, &s, 2);
            } else {
                std::memcpy(row + 4 * x, &v, 4);
            }
        }
    }
    if (keyed) {
        plat::DDCOLORKEY ck;
        // Low and high are equal, so the key is one single colour and not a range.
        ck.dwColorSpaceLowValue = key;
        ck.dwColorSpaceHighValue = key;
        m_pSurface->SetColorKey(plat::DDCKEY_SRCBLT, &ck);
    }
}

// May return null: for an image with alpha, without a display, or when creation fails. The image
// keeps its reference and adds none for the caller.
plat::DirectDrawSurface* DDImage::GetOrCreateSurface()
{
    if (!m_pSurface)
        CreateSurfaceFromBits();
    return m_pSurface;
}

void DDImage::ReleaseSurface()
{
    if (!m_pSurface)
        return;
    // The surface may be the last place that holds the picture. If there is no palette, no bits
    // and no texture data, the pixels are read back before it goes.
    if (!m_colorTable && !mBits && !m_d3DData)
        GetBits();
    DropSurface();
}

// Nothing is read back first, so the picture survives only if a surface or textures hold it.
void DDImage::DeleteMemoryCopies()
{
    mBits.reset();
    m_nativeAlphaData.reset();
    m_rLAdditiveData.reset();
    m_rLAlphaData.reset();
    m_colorTable.reset();
    m_colorIndices.reset();    FreeAdditiveCopy();
}

bool DDImage::LockSurface() { return TakeLock(false, 0, 0); }

bool DDImage::LockSurfaceRows(int32_t top, int32_t bottom) { return TakeLock(true, top, bottom); }

// Only the first lock reaches the surface; nested ones just raise the count, and each success
// needs its own UnlockSurface. The rows told by all of them are joined, to be handed over at the
// final unlock. One lock without rows makes the whole surface count as changed.
bool DDImage::TakeLock(bool rowsKnown, int32_t top, int32_t bottom)
{
    if (Is3DDrawSurface())
        return false;
    if (m_nLockCount == 0) {
        m_LockDesc = plat::DDSURFACEDESC{};
        m_LockDesc.dwSize = plat::kDDSurfaceDescSize;
        // Creating the surface locks and unlocks it through this same method, which leaves the
        // count at 0 again for the real lock below.
        if (!m_pSurface)
            CreateSurfaceFromBits();
        if (!m_pSurface)
            return false;
        if (plat::DdFailed(m_pSurface->Lock(nullptr, &m_LockDesc, plat::DDLOCK_WAIT, nullptr)))
            return false;
        m_lockRowsKnown = true;
        m_lockTop = m_lockBottom = 0;
    }
    if (!rowsKnown) {
        m_lockRowsKnown = false;
    } else if (top < bottom) {
        // Equal top and bottom mean no rows yet, so the first range is taken as it is; otherwise
        // 10 to 20 would start at 0. Adding 5 to 12 afterwards gives 5 to 20.
        m_lockTop = m_lockTop < m_lockBottom ? std::min(m_lockTop, top) : top;
        m_lockBottom = std::max(m_lockBottom, bottom);
    }
    ++m_nLockCount;
    return true;
}

void DDImage::ReleaseLock()
{
    // Only the rows carry meaning; left and right stay 0. A null rectangle stands for the whole
    // surface.
    const plat::RECT rows{0, m_lockTop, 0, m_lockBottom};
    m_pSurface->Unlock(m_lockRowsKnown ? &rows : nullptr);
    // Taken again for the rest of a drawing (after a blit of its own), the rows told are not told twice;
    // a drawing that did not say its rows goes on counting all of them.
    m_lockTop = m_lockBottom = 0;
}

bool DDImage::UnlockSurface()
{
    // An unlock without its lock would unbalance the count for good.
    if (Is3DDrawSurface() || m_nLockCount <= 0)
        return false;
    if (--m_nLockCount == 0 && m_pSurface)
        ReleaseLock();
    return true;
}

void DDImage::SetSurface(plat::DirectDrawSurface* surface)
{
    // Referenced before the old surface is dropped: if both are the same, DropSurface could
    // otherwise free it.
    if (surface)
        surface->AddRef();
    DropSurface();
    // Keeps DeleteNativeData, DeleteExtraBuffers and PurgeBits away from the surface. It is set
    // for a null surface too.
    m_bExternalSurface = true;
    m_pSurface = surface;
    if (surface) {
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        desc.dwFlags = plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
        // The image takes over the size of the surface; if the query fails, the old size stays.
        if (surface->GetSurfaceDesc(&desc) == plat::DD_OK) {
            m_width = static_cast<int32_t>(desc.dwWidth);
            m_height = static_cast<int32_t>(desc.dwHeight);
        }
    }
    m_bNoLock = false;
}

void DDImage::SetVideoMemory(bool videoMemory)
{
    if (videoMemory == m_bVideoMemory)
        return;
    m_bVideoMemory = videoMemory;
    // The pixels must be in memory before the surface goes. The next request then creates one in
    // the other kind of memory.
    GetBits();
    ReleaseSurface();
}

void DDImage::CreateColorKeyedSurface() { CreateSurfaceFromBits(); }

// False tells the caller that nothing was drawn and that it has to fill the polygon itself.
bool DDImage::TryFillPolygon3D(const Point* points, int32_t count, const Rect* clip, const Color& color,
                               DrawMode drawMode, int32_t offsetX, int32_t offsetY, int32_t)
{
    if (!Is3DDrawSurface())
        return false;
    m_pDDInterface->m_pD3DInterface->FillPolygon(points, count, clip, color, drawMode, offsetX, offsetY);
    return true;
}

// GetBits reads a surface back as fully opaque, so judging those bits again would lose the
// transparency found earlier.
void DDImage::CommitBits()
{
    // While a surface exists the alpha flags stay as they were when it was made.
    if (!m_pSurface)
        MemoryImage::CommitBits();
}

// To be called after the pixels were changed. The raised count makes PrepareImage refill the
// textures, and the surface is dropped without reading it back because it shows the old picture.
void DDImage::BitsChanged()
{
    ++m_bitsChangedCount;
    m_bitsChanged = true;
    m_nativeAlphaData.reset();
    m_rLAlphaData.reset();
    m_rLAdditiveData.reset();
    FreeAdditiveCopy();
    DropSurface();
}

// Sets only the size, with negative values taken as 0; no pixels are allocated here. BitsChanged
// then drops the surface, so its old-sized content cannot be read back.
void DDImage::Create(int32_t width, int32_t height)
{
    mBits.reset();
    // A palette of the old size must not be expanded into the new one.
    m_colorTable.reset();
    m_colorIndices.reset();
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    BitsChanged();
}

// Prefers bits in memory, then the base class when there is no surface, and reads the surface only
// as a last resort. Returns null if that surface may not or cannot be locked.
uint32_t* DDImage::GetBits()
{
    if (mBits)
        return mBits.get();
    if (!m_pSurface)
        return MemoryImage::GetBits();
    if (m_bNoLock || !LockSurface())
        return nullptr;
    const size_t n = GetPixelCount();
    // One element more than the pixels, for the guard word behind the last one.
    mBits = plat::MakePixelArray<uint32_t>(n + 1);
    mBits[n] = MEMORYIMAGE_GUARD_WORD;
    const DDInterface& d = *m_pDDInterface;
    const bool is16 = m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16;
    const auto* base = static_cast<const uint8_t*>(m_LockDesc.lpSurface);
    // Moves the field to the top of a byte and cuts off the channels above it. The low bits stay
    // 0, so a five-bit 31 becomes 248.
    auto channel = [](uint32_t s, int32_t shift, int32_t bits) { return ((s >> shift) << (8 - bits)) & 255u; };
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * m_LockDesc.lPitch;
        uint32_t* out = mBits.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t s;
            if (is16) {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                s = v;
            } else {
                std::memcpy(&s, row + 4 * x, 4);
            }
            out[x] = 0xFF000000u | (channel(s, d.m_iRedShift, d.m_iRedBits) << 16) |
                     (channel(s, d.m_iGreenShift, d.m_iGreenBits) << 8) | channel(s, d.m_iBlueShift, d.m_iBlueBits);
        }
    }
    UnlockSurface();
    return mBits.get();
}

void DDImage::DeleteNativeData()
{
    if (m_bExternalSurface)
        return;
    // Stricter than the check in ReleaseSurface: texture data alone does not count as a copy, so
    // the pixels are read back even then.
    if (!mBits && !m_colorIndices)
        GetBits();
    m_nativeAlphaData.reset();
    m_rLAdditiveData.reset();
    ReleaseSurface();
}

void DDImage::DeleteExtraBuffers()
{
    if (m_bExternalSurface)
        return;
    DeleteSoftwareBuffers();
    Delete3DTextures();
    // Comes last, so its check for other copies sees what is left once the textures are gone.
    ReleaseSurface();
}

void DDImage::ApplyMemoryOptions()
{
    if (m_wantPal)
        ConvertToPalette();
    if (m_purgeBits)
        PurgeBits();
    // PurgeBits may have created the surface already; the call then returns at once.
    if (m_bWantSurface)
        CreateSurfaceFromBits();
}

void DDImage::PurgeBits()
{
    if (m_bExternalSurface)
        return;
    // Remembered even if nothing is freed now: PrepareImage reads it and purges once the textures
    // are built.
    m_purgeBits = true;
    CommitBits();
    const bool display3D = m_pDDInterface && m_pDDInterface->m_bIs3D;
    if (!display3D) {
        // The memory copies go only after the surface exists, because from then on it is the only
        // copy.
        if (m_bWantSurface && CreateSurfaceFromBits()) {
            mBits.reset();
            m_colorIndices.reset();
            m_colorTable.reset();
            return;
        }
        MemoryImage::PurgeBits();
        return;
    }
    // Direct3D draws from textures, not from surfaces.
    if (m_pSurface) {
        // Reads the surface back first; DropSurface alone would lose a picture held nowhere else.
        GetBits();
        DropSurface();
    }
    MemoryImage::PurgeBits();
}

// Does nothing for any image but the screen image of a 3D display, so callers need not test for
// that.
void DDImage::FlushIfScreen3D()
{
    if (m_pDDInterface && m_pDDInterface->m_bIs3D && m_pDDInterface->m_pScreenImage == this)
        m_pDDInterface->m_pD3DInterface->Flush();
}

// Does not create a surface: without one the answer is false. After true, ReleaseSurfaceDC has to
// follow.
bool DDImage::GetSurfaceDC(plat::TextSurface& dc)
{
    return m_pSurface && m_pSurface->GetDC(&dc) == plat::DD_OK;
}

void DDImage::ReleaseSurfaceDC()
{
    if (m_pSurface)
        m_pSurface->ReleaseDC(nullptr);
}

} // namespace Vyrn
