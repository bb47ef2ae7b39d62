// The software device's textures and palettes: storage in the texture's own format, converted to the
// 32-bit texels the rasterizer reads when the texture is unlocked or its palette changes. R5G6B5 and
// A8R8G8B8 textures are read as they are stored.
#include "swdevice/SoftwareDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "swdevice/SoftwareDeviceInternal.h"
#include "swraster/PixelStages.h"
#include "swraster/RowBands.h"

namespace swdev {

using namespace internal;

namespace {

uint32_t Expand4(uint32_t v)
{
    return (v & 0xF) * 17;
}

} // namespace

// --- Palette ---

HRESULT TexturePalette::GetEntries(uint32_t start, uint32_t count, PaletteColor* entries) const
{
    if (!entries || start > 256 || count > 256 - start)
        return DDERR_INVALIDPARAMS;
    std::copy(m_entries + start, m_entries + start + count, entries);
    return D3D_OK;
}

HRESULT TexturePalette::SetEntries(uint32_t start, uint32_t count, const PaletteColor* entries)
{
    if (!entries || start > 256 || count > 256 - start)
        return DDERR_INVALIDPARAMS;
    // Held drawings read the texels these entries made.
    Vyrn::DrawHeldRows();
    Vyrn::TexelsChanged();
    std::copy(entries, entries + count, m_entries + start);
    ++m_version;
    return D3D_OK;
}

// --- Texture ---

// A new texture reads as zeros; the memory comes zeroed from the system, so pages a creator fills
// whole are never cleared first. An A8R8G8B8 or R5G6B5 texture is written and drawn in place: its
// texels are its storage, with a border between rows.
TextureSurface::TextureSurface(int32_t width, int32_t height, const PixelFormatDesc& format, int32_t bytesPerPixel)
    : m_width(width),
      m_height(height),
      m_format(format),
      m_pitch(width * bytesPerPixel),
      m_texelCount(static_cast<size_t>(width + 2) * static_cast<size_t>(height + 2)),
      m_texelsSerial(NewTexelsSerial())
{
    const TexFormat kind = ClassifyTexture(format);
    m_inPlace = kind == TexFormat::A8R8G8B8 || kind == TexFormat::R5G6B5;
    if (kind == TexFormat::R5G6B5) {
        // The spare texel lets a vector read take a texel and its right neighbour at once, at the last.
        m_texels565 = plat::MakePixelArray<uint16_t>(m_texelCount + 1);
        m_pitch = (width + 2) * 2;
        return;
    }
    m_texels = plat::MakePixelArray<uint32_t>(m_texelCount);
    if (m_inPlace) {
        m_pitch = (width + 2) * 4;
        return;
    }
    m_storage = plat::MakePixelArray<uint8_t>(
        std::max<size_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel), 1));
}

// The storage again from the texels, for A4R4G4B4, whose conversion loses nothing.
void TextureSurface::MakeStorage()
{
    const TexFormat format = ClassifyTexture(m_format);
    m_storage = plat::MakePixelArray<uint8_t>(std::max<size_t>(static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height), 1));
    const int32_t viewWidth = m_width + 2;
    for (int32_t y = 0; y < m_height; ++y) {
        uint8_t* row = m_storage.get() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch);
        const uint32_t* texel = m_texels.get() + static_cast<size_t>(y + 1) * static_cast<size_t>(viewWidth) + 1;
        for (int32_t x = 0; x < m_width; ++x) {
            const uint32_t p = texel[x];
            switch (format) {
            case TexFormat::A4R4G4B4: {
                const auto v = static_cast<uint16_t>((p >> 16 & 0xF000) | (p >> 12 & 0xF00) | (p >> 8 & 0xF0) | (p >> 4 & 0xF));
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            default: break;
            }
        }
    }
}

TextureSurface::~TextureSurface()
{
    Vyrn::DrawHeldRows();
    Vyrn::TexelsChanged();
    if (m_palette)
        m_palette->Release();
}

HRESULT TextureSurface::Lock(uint32_t flags, LockedRect& locked)
{
    if (gSettings.failLock)
        return gSettings.failWith;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    // Drawings held back may still read these texels: they are drawn before anything can change them.
    Vyrn::DrawHeldRows();
    if (!(flags & DDLOCK_READONLY))
        Vyrn::TexelsChanged();
    if (!m_storage && !m_inPlace)
        MakeStorage();
    m_locked = true;
    if (!(flags & DDLOCK_READONLY))
        m_stale = true;
    if (m_texels565)
        locked.lpSurface = m_texels565.get() + m_width + 3;
    else
        locked.lpSurface = m_inPlace ? static_cast<void*>(m_texels.get() + m_width + 3) : m_storage.get();
    locked.lPitch = m_pitch;
    // A read-only lock still hands out writable bytes: what it handed out is summed, so that a write
    // through it anyway is caught at the unlock and counted as any other write.
    m_readOnlyLock = (flags & DDLOCK_READONLY) != 0;
    if (m_readOnlyLock) {
        m_lockedBytes = static_cast<const uint8_t*>(locked.lpSurface);
        m_lockedSum = SumLocked();
    }
    return D3D_OK;
}

uint64_t TextureSurface::SumLocked() const
{
    // FNV-1a over the rows as handed out, the pitch's gap left out.
    const size_t rowBytes = static_cast<size_t>(m_width) * (m_format.dwRGBBitCount / 8);
    uint64_t sum = 14695981039346656037ull;
    for (int32_t y = 0; y < m_height; ++y) {
        const uint8_t* row = m_lockedBytes + static_cast<ptrdiff_t>(y) * m_pitch;
        for (size_t i = 0; i < rowBytes; ++i)
            sum = (sum ^ row[i]) * 1099511628211ull;
    }
    return sum;
}

HRESULT TextureSurface::Unlock()
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    if (m_readOnlyLock && SumLocked() != m_lockedSum) {
        Vyrn::TexelsChanged();
        m_stale = true;
    }
    m_readOnlyLock = false;
    if (m_stale)
        Convert();
    // The texels hold all of it now (but a palette's indices).
    if (!m_stale && ClassifyTexture(m_format) != TexFormat::Palette8)
        m_storage.reset();
    return D3D_OK;
}

HRESULT TextureSurface::SetPalette(TexturePalette* palette)
{
    if (palette && ClassifyTexture(m_format) != TexFormat::Palette8)
        return DDERR_INVALIDPIXELFORMAT;
    Vyrn::DrawHeldRows();
    Vyrn::TexelsChanged();
    if (palette)
        palette->AddRef();
    if (m_palette)
        m_palette->Release();
    m_palette = palette;
    m_stale = true;
    return D3D_OK;
}

// R5G6B5 texels need only their border; the picture is opaque.
void TextureSurface::Convert565()
{
    const size_t viewWidth = static_cast<size_t>(m_width) + 2;
    uint16_t* texels = m_texels565.get();
    for (size_t y = 1; y <= static_cast<size_t>(m_height); ++y) {
        uint16_t* row = texels + y * viewWidth;
        row[0] = row[1];
        row[viewWidth - 1] = row[viewWidth - 2];
    }
    std::copy_n(texels + viewWidth, viewWidth, texels);
    std::copy_n(texels + static_cast<size_t>(m_height) * viewWidth, viewWidth,
                texels + static_cast<size_t>(m_height + 1) * viewWidth);
    std::vector<uint8_t>().swap(m_runs);
    m_view = {};
    m_view.bits565 = texels;
    m_view.width = static_cast<int32_t>(viewWidth);
    m_view.height = m_height + 2;
    m_stale = false;
}

uint64_t TextureSurface::TexelsSerial() const
{
    if (m_locked || m_stale || (m_palette && m_palette->GetVersion() != m_paletteVersion))
        return NewTexelsSerial();
    return m_texelsSerial;
}

void TextureSurface::Convert()
{
    Vyrn::TexelsChanged();
    m_texelsSerial = NewTexelsSerial();
    if (m_texels565) {
        Convert565();
        return;
    }
    if (!m_storage && !m_inPlace)
        MakeStorage();
    const TexFormat format = ClassifyTexture(m_format);
    const int32_t viewWidth = m_width + 2;
    uint32_t palette[256];
    if (format == TexFormat::Palette8) {
        // Without a palette every index reads as opaque black.
        std::fill(palette, palette + 256, 0xFF000000u);
        if (m_palette) {
            PaletteColor entries[256];
            m_palette->GetEntries(0, 256, entries);
            const bool alpha = (m_palette->GetCaps() & DDPCAPS_ALPHA) != 0;
            for (int i = 0; i < 256; ++i) {
                const PaletteColor& e = entries[i];
                palette[i] = (static_cast<uint32_t>(alpha ? e.peFlags : 255) << 24) |
                             (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) |
                             e.peBlue;
            }
            m_paletteVersion = m_palette->GetVersion();
        }
    }
    bool transparent = false;
    bool translucent = false;
    for (int32_t y = 0; y < m_height; ++y) {
        uint32_t* out = m_texels.get() + static_cast<size_t>(y + 1) * static_cast<size_t>(viewWidth) + 1;
        const uint8_t* row = m_inPlace ? reinterpret_cast<const uint8_t*>(out)
                                       : m_storage.get() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch);
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t p;
            switch (format) {
            case TexFormat::A8R8G8B8: {
                p = out[x];
                break;
            }
            case TexFormat::A4R4G4B4: {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                p = (Expand4(v >> 12) << 24) | (Expand4(v >> 8) << 16) | (Expand4(v >> 4) << 8) | Expand4(v);
                break;
            }
            case TexFormat::Palette8: p = palette[row[x]]; break;
            default: p = 0; break;
            }
            const uint32_t a = p >> 24;
            transparent |= a == 0;
            translucent |= a > 0 && a < 255;
            out[x] = p;
        }
        out[-1] = out[0];
        out[m_width] = out[m_width - 1];
    }
    // Top and bottom borders copy the first and last rows (corners included).
    std::copy_n(m_texels.get() + viewWidth, viewWidth, m_texels.get());
    std::copy_n(m_texels.get() + static_cast<size_t>(m_height) * static_cast<size_t>(viewWidth), viewWidth,
                m_texels.get() + static_cast<size_t>(m_height + 1) * static_cast<size_t>(viewWidth));
    // Runs of texels of one kind, counted from the right end of each row: read only by drawings that
    // blend, so an opaque texture keeps none.
    if (!transparent && !translucent) {
        std::vector<uint8_t>().swap(m_runs);
    } else {
        m_runs.resize(m_texelCount);
        auto kind = [](uint32_t texel) {
            const uint32_t a = texel >> 24;
            return a <= 8 ? 0 : (a >= 240 ? 1 : 2);
        };
        for (int32_t y = 0; y < m_height + 2; ++y) {
            const size_t row = static_cast<size_t>(y) * static_cast<size_t>(viewWidth);
            uint32_t run = 0;
            for (int32_t x = viewWidth - 1; x >= 0; --x) {
                const bool same = x + 1 < viewWidth && kind(m_texels.get()[row + x]) == kind(m_texels.get()[row + x + 1]);
                run = same ? std::min<uint32_t>(run + 1, 255) : 1;
                m_runs[row + static_cast<size_t>(x)] = static_cast<uint8_t>(run);
            }
        }
    }
    m_view.bits = m_texels.get();
    m_view.width = viewWidth;
    m_view.height = m_height + 2;
    m_view.hasTransparency = transparent;
    m_view.hasTranslucency = translucent;
    m_stale = false;
}

const Vyrn::RasterTextureView& TextureSurface::View()
{
    if (m_stale || (m_palette && m_palette->GetVersion() != m_paletteVersion))
        Convert();
    return m_view;
}

uint32_t TextureSurface::ConvertedTexel(int32_t x, int32_t y)
{
    View();
    const size_t at = static_cast<size_t>(y + 1) * static_cast<size_t>(m_width + 2) + static_cast<size_t>(x + 1);
    return m_texels565 ? Vyrn::ExpandColor565(m_texels565.get()[at]) : m_texels.get()[at];
}

} // namespace swdev
