#include "swdevice/SoftwareDevice.h"

#include "swraster/PixelStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace swdev {

namespace {

SoftwareDeviceSettings gSettings;

// The 32-byte vertex of D3DFVF_TLVERTEX.
struct TLVertexRecord {
    float sx, sy, sz, rhw;
    uint32_t color, specular;
    float tu, tv;
};
static_assert(sizeof(TLVertexRecord) == 32);

bool SameFormat(const PixelFormatDesc& a, const PixelFormatDesc& b)
{
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

PixelFormatDesc MakeFormat(uint32_t flags, uint32_t bits, uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    PixelFormatDesc f;
    f.dwFlags = flags;
    f.dwRGBBitCount = bits;
    f.dwRGBAlphaBitMask = a;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

enum class TexFormat { None, A8R8G8B8, A4R4G4B4, R5G6B5, Palette8 };

TexFormat ClassifyTexture(const PixelFormatDesc& f)
{
    if (SameFormat(f, TextureFormatA8R8G8B8()))
        return TexFormat::A8R8G8B8;
    if (SameFormat(f, TextureFormatA4R4G4B4()))
        return TexFormat::A4R4G4B4;
    if (SameFormat(f, TextureFormatR5G6B5()))
        return TexFormat::R5G6B5;
    if ((f.dwFlags & DDPF_PALETTEINDEXED8) && f.dwRGBBitCount == 8)
        return TexFormat::Palette8;
    return TexFormat::None;
}

bool FormatOffered(TexFormat format)
{
    switch (format) {
    case TexFormat::A8R8G8B8: return gSettings.formatA8R8G8B8;
    case TexFormat::A4R4G4B4: return gSettings.formatA4R4G4B4;
    case TexFormat::R5G6B5: return gSettings.formatR5G6B5;
    case TexFormat::Palette8: return gSettings.formatPalette8;
    default: return false;
    }
}

int LowestBit(uint32_t mask)
{
    if (mask == 0)
        return 0;
    int s = 0;
    while (!(mask & (1u << s)))
        ++s;
    return s;
}

int BitCount(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// One channel of a pixel format: where it sits and how wide it is.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m), shift(LowestBit(m)), bits(std::min(BitCount(m), 8)) {}
    // The 8-bit value, low bits filled by repeating the top ones.
    uint32_t Read(uint32_t pixel) const
    {
        if (bits == 0)
            return 255;
        const uint32_t v = (pixel & mask) >> shift;
        const int width = BitCount(mask);
        if (width >= 8)
            return (v >> (width - 8)) & 0xFF;
        uint32_t out = v << (8 - width);
        for (int have = width; have < 8; have += width)
            out |= out >> width;
        return out & 0xFF;
    }
    uint32_t Write(uint32_t value8) const
    {
        if (bits == 0)
            return 0;
        const int width = BitCount(mask);
        const uint32_t v = width >= 8 ? value8 << (width - 8) : value8 >> (8 - width);
        return (v << shift) & mask;
    }
};

uint32_t Expand4(uint32_t v)
{
    return (v & 0xF) * 17;
}

} // namespace

PixelFormatDesc TextureFormatA8R8G8B8()
{
    return MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu);
}

PixelFormatDesc TextureFormatA4R4G4B4()
{
    return MakeFormat(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF000u, 0x0F00u, 0x00F0u, 0x000Fu);
}

PixelFormatDesc TextureFormatR5G6B5()
{
    return MakeFormat(DDPF_RGB, 16, 0, 0xF800u, 0x07E0u, 0x001Fu);
}

PixelFormatDesc TextureFormatPalette8()
{
    return MakeFormat(DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0);
}

SoftwareDeviceSettings& GetSoftwareDeviceSettings()
{
    return gSettings;
}

void ResetSoftwareDeviceSettings()
{
    gSettings = SoftwareDeviceSettings();
}

bool DirectRasterFormat(const PixelFormatDesc& f, Vyrn::RasterFormat& out)
{
    if (f.dwRGBAlphaBitMask != 0 && (f.dwFlags & DDPF_ALPHAPIXELS))
        return false;
    if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000u && f.dwGBitMask == 0xFF00u && f.dwBBitMask == 0xFFu) {
        out = Vyrn::RasterFormat::RGB888;
        return true;
    }
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800u && f.dwGBitMask == 0x07E0u && f.dwBBitMask == 0x001Fu) {
        out = Vyrn::RasterFormat::RGB565;
        return true;
    }
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00u && f.dwGBitMask == 0x03E0u && f.dwBBitMask == 0x001Fu) {
        out = Vyrn::RasterFormat::RGB555;
        return true;
    }
    return false;
}

bool MemoryRenderTarget::DescribeTarget(TargetDesc& desc)
{
    desc = m_desc;
    return m_desc.lpSurface != nullptr;
}

SurfaceRenderTarget::SurfaceRenderTarget(plat::DirectDrawSurface* surface) : m_surface(surface)
{
    if (m_surface)
        m_surface->AddRef();
}

SurfaceRenderTarget::~SurfaceRenderTarget()
{
    if (m_surface)
        m_surface->Release();
}

bool SurfaceRenderTarget::DescribeTarget(TargetDesc& desc)
{
    if (!m_surface)
        return false;
    plat::DDSURFACEDESC locked;
    locked.dwSize = plat::kDDSurfaceDescSize;
    if (plat::DdFailed(m_surface->Lock(nullptr, &locked, plat::DDLOCK_WAIT, nullptr)))
        return false;
    desc.lpSurface = locked.lpSurface;
    desc.lPitch = locked.lPitch;
    desc.dwWidth = static_cast<int32_t>(locked.dwWidth);
    desc.dwHeight = static_cast<int32_t>(locked.dwHeight);
    desc.ddpfPixelFormat = locked.ddpfPixelFormat;
    m_surface->Unlock(nullptr);
    return desc.lpSurface != nullptr;
}

uint32_t RefCounted::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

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
    std::copy(entries, entries + count, m_entries + start);
    ++m_version;
    return D3D_OK;
}

// --- Texture ---

TextureSurface::TextureSurface(int32_t width, int32_t height, const PixelFormatDesc& format, int32_t bytesPerPixel)
    : m_width(width),
      m_height(height),
      m_format(format),
      m_pitch(width * bytesPerPixel),
      m_storage(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel)),
      m_texels(static_cast<size_t>(width + 2) * static_cast<size_t>(height + 2))
{
}

TextureSurface::~TextureSurface()
{
    if (m_palette)
        m_palette->Release();
}

HRESULT TextureSurface::Lock(uint32_t flags, LockedRect& locked)
{
    if (gSettings.failLock)
        return gSettings.failWith;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    m_locked = true;
    if (!(flags & DDLOCK_READONLY))
        m_stale = true;
    locked.lpSurface = m_storage.data();
    locked.lPitch = m_pitch;
    return D3D_OK;
}

HRESULT TextureSurface::Unlock()
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    if (m_stale)
        Convert();
    return D3D_OK;
}

HRESULT TextureSurface::SetPalette(TexturePalette* palette)
{
    if (palette && ClassifyTexture(m_format) != TexFormat::Palette8)
        return DDERR_INVALIDPIXELFORMAT;
    if (palette)
        palette->AddRef();
    if (m_palette)
        m_palette->Release();
    m_palette = palette;
    m_stale = true;
    return D3D_OK;
}

void TextureSurface::Convert()
{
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
        const uint8_t* row = m_storage.data() + static_cast<size_t>(y) * static_cast<size_t>(m_pitch);
        uint32_t* out = m_texels.data() + static_cast<size_t>(y + 1) * static_cast<size_t>(viewWidth) + 1;
        for (int32_t x = 0; x < m_width; ++x) {
            uint32_t p;
            switch (format) {
            case TexFormat::A8R8G8B8: {
                std::memcpy(&p, row + 4 * x, 4);
                break;
            }
            case TexFormat::A4R4G4B4: {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                p = (Expand4(v >> 12) << 24) | (Expand4(v >> 8) << 16) | (Expand4(v >> 4) << 8) | Expand4(v);
                break;
            }
            case TexFormat::R5G6B5: {
                uint16_t v;
                std::memcpy(&v, row + 2 * x, 2);
                const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
                p = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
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
    std::copy_n(m_texels.data() + viewWidth, viewWidth, m_texels.data());
    std::copy_n(m_texels.data() + static_cast<size_t>(m_height) * static_cast<size_t>(viewWidth), viewWidth,
                m_texels.data() + static_cast<size_t>(m_height + 1) * static_cast<size_t>(viewWidth));
    m_view.bits = m_texels.data();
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
    return m_texels[static_cast<size_t>(y + 1) * static_cast<size_t>(m_width + 2) + static_cast<size_t>(x + 1)];
}

// --- Direct3D object ---

HRESULT Direct3DCreate7(Direct3D7** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = new Direct3D7();
    return D3D_OK;
}

HRESULT Direct3D7::CreateDevice(DeviceKind kind, RenderTarget* target, Direct3DDevice7** device)
{
    if (!device)
        return DDERR_INVALIDPARAMS;
    *device = nullptr;
    if (gSettings.failCreateDevice)
        return gSettings.failWith;
    if (kind != DeviceKind::HAL || !target)
        return D3DERR_INVALID_DEVICE;
    TargetDesc desc;
    if (!target->DescribeTarget(desc))
        return DDERR_INVALIDOBJECT;
    const uint32_t bits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 16 && bits != 24 && bits != 32)
        return DDERR_INVALIDPIXELFORMAT;
    if (Vyrn::RasterizerTable[Vyrn::RASTER_TEXTURED] == nullptr)
        Vyrn::InitRasterizerTable();
    *device = new Direct3DDevice7(target);
    return D3D_OK;
}

HRESULT Direct3D7::CreateTexture(int32_t width, int32_t height, const PixelFormatDesc& format,
                                 TextureSurface** texture)
{
    if (!texture)
        return DDERR_INVALIDPARAMS;
    *texture = nullptr;
    if (gSettings.failCreateTexture)
        return gSettings.failWith;
    const TexFormat kind = ClassifyTexture(format);
    if (kind == TexFormat::None || !FormatOffered(kind))
        return DDERR_INVALIDPIXELFORMAT;
    if (width < static_cast<int64_t>(gSettings.minTextureWidth) || height < static_cast<int64_t>(gSettings.minTextureHeight) ||
        width > static_cast<int64_t>(gSettings.maxTextureWidth) || height > static_cast<int64_t>(gSettings.maxTextureHeight) ||
        width < 1 || height < 1)
        return D3DERR_TEXTURE_BADSIZE;
    const uint32_t aspect = gSettings.maxTextureAspectRatio;
    if (aspect != 0 && (static_cast<uint64_t>(width) > uint64_t{aspect} * static_cast<uint64_t>(height) ||
                        static_cast<uint64_t>(height) > uint64_t{aspect} * static_cast<uint64_t>(width)))
        return D3DERR_TEXTURE_BADSIZE;
    const int32_t bytes = kind == TexFormat::A8R8G8B8 ? 4 : (kind == TexFormat::Palette8 ? 1 : 2);
    auto* made = new TextureSurface(width, height, format, bytes);
    made->Convert();
    *texture = made;
    return D3D_OK;
}

HRESULT Direct3D7::CreatePalette(uint32_t caps, const PaletteColor* entries, TexturePalette** palette)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (gSettings.failCreatePalette)
        return gSettings.failWith;
    if (!(caps & DDPCAPS_8BIT))
        return DDERR_INVALIDPARAMS;
    if ((caps & DDPCAPS_ALPHA) && !gSettings.alphaPalette)
        return DDERR_UNSUPPORTED;
    auto* made = new TexturePalette(caps);
    if (entries)
        std::copy(entries, entries + 256, made->m_entries);
    *palette = made;
    return D3D_OK;
}

// --- Device ---

struct Direct3DDevice7::Target {
    TargetDesc desc;
    Vyrn::Rect clip; // viewport within the target
    bool direct = false;
    Vyrn::RasterFormat format = Vyrn::RasterFormat::RGB888;
    int bytes = 4;
    Channel red, green, blue, alpha;

    uint8_t* At(int32_t x, int32_t y) const
    {
        return static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch +
               static_cast<ptrdiff_t>(x) * bytes;
    }
    uint32_t ReadRaw(const uint8_t* p) const
    {
        uint32_t v = 0;
        std::memcpy(&v, p, static_cast<size_t>(bytes));
        return v;
    }
    void WriteRaw(uint8_t* p, uint32_t v) const { std::memcpy(p, &v, static_cast<size_t>(bytes)); }
    uint32_t Decode(uint32_t raw) const
    {
        return (alpha.Read(raw) << 24) | (red.Read(raw) << 16) | (green.Read(raw) << 8) | blue.Read(raw);
    }
    uint32_t Encode(uint32_t argb) const
    {
        return alpha.Write(argb >> 24) | red.Write((argb >> 16) & 0xFF) | green.Write((argb >> 8) & 0xFF) |
               blue.Write(argb & 0xFF);
    }
};

Direct3DDevice7::Direct3DDevice7(RenderTarget* target) : m_target(target)
{
    TargetDesc desc;
    if (target && target->DescribeTarget(desc)) {
        m_viewport.dwWidth = static_cast<uint32_t>(std::max(desc.dwWidth, 0));
        m_viewport.dwHeight = static_cast<uint32_t>(std::max(desc.dwHeight, 0));
    }
    // Direct3D's defaults for the states the device looks at.
    m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] = 0;
    m_renderStates[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRENDERSTATE_CULLMODE] = 2;
    m_renderStates[D3DRENDERSTATE_LIGHTING] = 1;
    m_stageStates[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    m_stageStates[D3DTSS_ALPHAOP] = 2; // select texture alpha
    m_stageStates[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    m_stageStates[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    m_stageStates[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    m_stageStates[D3DTSS_MINFILTER] = D3DTFN_POINT;
    m_stageStates[D3DTSS_MIPFILTER] = D3DTFP_NONE;
}

Direct3DDevice7::~Direct3DDevice7()
{
    if (m_texture)
        m_texture->Release();
}

HRESULT Direct3DDevice7::GetCaps(D3DDEVICEDESC7* desc) const
{
    if (!desc)
        return DDERR_INVALIDPARAMS;
    if (gSettings.failGetCaps)
        return gSettings.failWith;
    *desc = D3DDEVICEDESC7();
    D3DPrimCaps& tri = desc->dpcTriCaps;
    tri.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                        (gSettings.alphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0);
    tri.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
    tri.dwTextureAddressCaps = D3DPTADDRESSCAPS_CLAMP;
    tri.dwSrcBlendCaps = tri.dwDestBlendCaps =
        D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;
    desc->dpcLineCaps = tri;
    desc->dwDeviceRenderBitDepth = 0x500; // 16 and 32 bits
    desc->dwMinTextureWidth = gSettings.minTextureWidth;
    desc->dwMinTextureHeight = gSettings.minTextureHeight;
    desc->dwMaxTextureWidth = gSettings.maxTextureWidth;
    desc->dwMaxTextureHeight = gSettings.maxTextureHeight;
    desc->dwMaxTextureAspectRatio = gSettings.maxTextureAspectRatio;
    return D3D_OK;
}

HRESULT Direct3DDevice7::EnumTextureFormats(TextureFormatCallback callback, void* context) const
{
    if (!callback)
        return DDERR_INVALIDPARAMS;
    if (gSettings.failEnumTextureFormats)
        return gSettings.failWith;
    PixelFormatDesc formats[4];
    int count = 0;
    if (gSettings.formatA8R8G8B8)
        formats[count++] = TextureFormatA8R8G8B8();
    if (gSettings.formatA4R4G4B4)
        formats[count++] = TextureFormatA4R4G4B4();
    if (gSettings.formatR5G6B5)
        formats[count++] = TextureFormatR5G6B5();
    if (gSettings.formatPalette8)
        formats[count++] = TextureFormatPalette8();
    for (int i = 0; i < count; ++i)
        if (callback(&formats[i], context) == D3DENUMRET_CANCEL)
            break;
    return D3D_OK;
}

HRESULT Direct3DDevice7::SetViewport(const D3DVIEWPORT7* viewport)
{
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT Direct3DDevice7::GetViewport(D3DVIEWPORT7* viewport) const
{
    if (!viewport)
        return DDERR_INVALIDPARAMS;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT Direct3DDevice7::SetRenderTarget(RenderTarget* target, uint32_t)
{
    if (gSettings.failSetRenderTarget)
        return gSettings.failWith;
    if (!target)
        return DDERR_INVALIDPARAMS;
    TargetDesc desc;
    if (!target->DescribeTarget(desc))
        return DDERR_INVALIDOBJECT;
    m_target = target;
    return D3D_OK;
}

bool Direct3DDevice7::CurrentTarget(Target& t) const
{
    if (!m_target || !m_target->DescribeTarget(t.desc))
        return false;
    const PixelFormatDesc& f = t.desc.ddpfPixelFormat;
    if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 24 && f.dwRGBBitCount != 32)
        return false;
    t.bytes = static_cast<int>(f.dwRGBBitCount / 8);
    t.red = Channel(f.dwRBitMask);
    t.green = Channel(f.dwGBitMask);
    t.blue = Channel(f.dwBBitMask);
    t.alpha = Channel((f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0);
    t.direct = DirectRasterFormat(f, t.format);
    const int64_t x0 = std::max<int64_t>(0, m_viewport.dwX);
    const int64_t y0 = std::max<int64_t>(0, m_viewport.dwY);
    const int64_t x1 = std::min<int64_t>(t.desc.dwWidth, int64_t{m_viewport.dwX} + m_viewport.dwWidth);
    const int64_t y1 = std::min<int64_t>(t.desc.dwHeight, int64_t{m_viewport.dwY} + m_viewport.dwHeight);
    if (x1 <= x0 || y1 <= y0)
        return false;
    t.clip = Vyrn::Rect(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                        static_cast<int32_t>(y1 - y0));
    return true;
}

HRESULT Direct3DDevice7::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float, uint32_t)
{
    if (gSettings.failClear)
        return gSettings.failWith;
    if (count > 0 && !rects)
        return DDERR_INVALIDPARAMS;
    if (!(flags & D3DCLEAR_TARGET))
        return D3D_OK; // no depth buffer to clear
    Target t;
    if (!CurrentTarget(t))
        return D3D_OK;
    const uint32_t raw = t.Encode(color);
    auto fill = [&](const Vyrn::Rect& r) {
        const Vyrn::Rect area = Vyrn::Rect::Intersection(r, t.clip);
        for (int32_t y = area.mY; y < area.mY + area.mHeight; ++y)
            for (int32_t x = area.mX; x < area.mX + area.mWidth; ++x)
                t.WriteRaw(t.At(x, y), raw);
    };
    if (count == 0) {
        fill(t.clip);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            fill(Vyrn::Rect(r.x1, r.y1, std::max(0, r.x2 - r.x1), std::max(0, r.y2 - r.y1)));
        }
    }
    return D3D_OK;
}

HRESULT Direct3DDevice7::BeginScene()
{
    if (gSettings.failBeginScene)
        return gSettings.failWith;
    if (m_inScene)
        return D3DERR_SCENE_IN_SCENE;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Direct3DDevice7::EndScene()
{
    if (!m_inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    m_inScene = false;
    return D3D_OK;
}

HRESULT Direct3DDevice7::SetRenderState(uint32_t state, uint32_t value)
{
    if (gSettings.failSetRenderState)
        return gSettings.failWith;
    if (state >= std::size(m_renderStates))
        return DDERR_INVALIDPARAMS;
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT Direct3DDevice7::GetRenderState(uint32_t state, uint32_t* value) const
{
    if (!value || state >= std::size(m_renderStates))
        return DDERR_INVALIDPARAMS;
    *value = m_renderStates[state];
    return D3D_OK;
}

HRESULT Direct3DDevice7::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (gSettings.failSetTextureStageState)
        return gSettings.failWith;
    if (stage >= 8 || type >= std::size(m_stageStates))
        return DDERR_INVALIDPARAMS;
    // Only the first stage draws; the others are accepted and kept out of the picture.
    if (stage == 0)
        m_stageStates[type] = value;
    return D3D_OK;
}

HRESULT Direct3DDevice7::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const
{
    if (!value || stage >= 8 || type >= std::size(m_stageStates))
        return DDERR_INVALIDPARAMS;
    *value = stage == 0 ? m_stageStates[type] : 0;
    return D3D_OK;
}

HRESULT Direct3DDevice7::SetTexture(uint32_t stage, TextureSurface* texture)
{
    if (gSettings.failSetTexture)
        return gSettings.failWith;
    if (stage >= 8)
        return DDERR_INVALIDPARAMS;
    if (stage != 0)
        return D3D_OK;
    if (texture)
        texture->AddRef();
    if (m_texture)
        m_texture->Release();
    m_texture = texture;
    return D3D_OK;
}

namespace {

// Blend weights 0..256 of a factor for a source alpha 0..255.
uint32_t BlendWeight(uint32_t factor, uint32_t sourceAlpha)
{
    const uint32_t a = sourceAlpha + (sourceAlpha >> 7);
    switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return a;
    case D3DBLEND_INVSRCALPHA: return 256 - a;
    default: return 256; // ONE, and factors the device does not model
    }
}

} // namespace

void Direct3DDevice7::PutPixel(const Target& t, int32_t x, int32_t y, uint32_t src)
{
    if (!t.clip.Contains(x, y))
        return;
    uint8_t* p = t.At(x, y);
    const bool blend = m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 && !gSettings.ignoreBlend;
    if (!blend) {
        t.WriteRaw(p, t.Encode(src | 0xFF000000u));
        return;
    }
    const uint32_t sa = src >> 24;
    const uint32_t sw = BlendWeight(m_renderStates[D3DRENDERSTATE_SRCBLEND], sa);
    const uint32_t dw = BlendWeight(m_renderStates[D3DRENDERSTATE_DESTBLEND], sa);
    const uint32_t dst = t.Decode(t.ReadRaw(p));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, (s * sw + d * dw) >> 8) << shift;
    }
    t.WriteRaw(p, t.Encode(out));
}

void Direct3DDevice7::DrawTriangles(const Target& t, const Vyrn::TexturedVertex* strip, int32_t count)
{
    if (count < 3)
        return;
    const Vyrn::RasterTextureView* view = m_texture ? &m_texture->View() : nullptr;
    const bool bilinear = view && m_stageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
    // One colour for the whole primitive goes in as the drawing colour: the rasterizer's plain and
    // modulated routines; differing colours are shaded per vertex.
    bool uniform = true;
    for (int32_t i = 1; i < count && uniform; ++i)
        uniform = strip[i].color == strip[0].color;
    Vyrn::Color color = Vyrn::gColorWhite;
    bool vertexColors = true;
    if (view && uniform) {
        color = Vyrn::Color::FromInt(strip[0].color);
        vertexColors = false;
    }

    const bool blend = m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 && !gSettings.ignoreBlend;
    const uint32_t srcBlend = m_renderStates[D3DRENDERSTATE_SRCBLEND];
    const uint32_t destBlend = m_renderStates[D3DRENDERSTATE_DESTBLEND];
    if (t.direct && blend && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA) {
        // The rasterizer leaves its clip's last column and row undrawn: one more of each reaches the
        // viewport's edge (geometry is cut at that edge, so nothing lands past it).
        const Vyrn::Rect clip(t.clip.mX, t.clip.mY, t.clip.mWidth + 1, t.clip.mHeight + 1);
        Vyrn::RasterizePolygon(clip, color, strip, count, view, t.desc.lpSurface, t.desc.lPitch, t.format, bilinear,
                               vertexColors);
        return;
    }

    // Other blends: draw into the coverage layer over transparent black, then blend that with the target.
    float minX = strip[0].x, maxX = strip[0].x, minY = strip[0].y, maxY = strip[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, strip[i].x);
        maxX = std::max(maxX, strip[i].x);
        minY = std::min(minY, strip[i].y);
        maxY = std::max(maxY, strip[i].y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    const int64_t x0 = std::max<int64_t>(t.clip.mX, static_cast<int64_t>(std::floor(std::max(minX, -1e9f))));
    const int64_t y0 = std::max<int64_t>(t.clip.mY, static_cast<int64_t>(std::floor(std::max(minY, -1e9f))));
    const int64_t x1 = std::min<int64_t>(int64_t{t.clip.mX} + t.clip.mWidth,
                                         static_cast<int64_t>(std::ceil(std::min(maxX, 1e9f))) + 1);
    const int64_t y1 = std::min<int64_t>(int64_t{t.clip.mY} + t.clip.mHeight,
                                         static_cast<int64_t>(std::ceil(std::min(maxY, 1e9f))) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const int32_t w = static_cast<int32_t>(x1 - x0);
    const int32_t h = static_cast<int32_t>(y1 - y0);
    m_layer.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    std::vector<Vyrn::TexturedVertex> moved(strip, strip + count);
    for (Vyrn::TexturedVertex& v : moved) {
        v.x -= static_cast<float>(x0);
        v.y -= static_cast<float>(y0);
    }
    if (!blend) {
        // Without blending the source alpha plays no part: kept opaque, the colours keep every bit.
        color.mAlpha = 255;
        for (Vyrn::TexturedVertex& v : moved)
            v.color |= 0xFF000000u;
    }
    Vyrn::RasterizePolygon(Vyrn::Rect(0, 0, w + 1, h + 1), color, moved.data(), count, view, m_layer.data(), w * 4,
                           Vyrn::RasterFormat::ARGB8888, bilinear, vertexColors);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = m_layer.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = row[x];
            if ((p >> 24) == 0)
                continue;
            // The layer keeps a blended pixel's weight less one; an opaque one as 255.
            const uint32_t a = p >> 24;
            if (a != 255)
                p = (p & 0xFFFFFFu) | ((a + 1) << 24);
            PutPixel(t, static_cast<int32_t>(x0) + x, static_cast<int32_t>(y0) + y, p);
        }
    }
}

namespace {

// A whole number within rounding of `value`, or false.
bool WholeNumber(float value, int64_t& out)
{
    if (!(std::fabs(value) < 1e8f))
        return false;
    const float rounded = std::round(value);
    if (std::fabs(value - rounded) > 1e-3f)
        return false;
    out = static_cast<int64_t>(rounded);
    return true;
}

template <int Group>
void CopyAlignedTexels(const Vyrn::RasterTextureView& view, int64_t u, int64_t v, const Vyrn::Rect& area,
                       uint8_t* surface, int32_t pitch, bool blend)
{
    using Pixel = Vyrn::RasterPixel<Group>;
    for (int32_t y = 0; y < area.mHeight; ++y) {
        const uint32_t* texel = view.bits + static_cast<size_t>(v + y + 1) * static_cast<size_t>(view.width) +
                                static_cast<size_t>(u + 1);
        Pixel* dst = reinterpret_cast<Pixel*>(surface + static_cast<ptrdiff_t>(area.mY + y) * pitch) + area.mX;
        for (int32_t x = 0; x < area.mWidth; ++x) {
            const uint32_t t = texel[x];
            if (!blend) {
                Vyrn::StoreOpaquePixel<Group>(dst + x, t);
                continue;
            }
            const uint32_t a = t >> 24;
            if (a <= 8)
                continue;
            if (a >= 240)
                Vyrn::StoreOpaquePixel<Group>(dst + x, t);
            else
                Vyrn::BlendPixel<Group>(dst + x, Vyrn::PremultiplyColor(t, a), a);
        }
    }
}

} // namespace

// A strip of four vertices that lays the texture on the target texel for pixel, unshaded and point
// sampled, in the source-over blend: each covered pixel takes its texel as the rasterizer would give it.
bool Direct3DDevice7::DrawAlignedQuad(const Target& t, const void* vertices)
{
    if (!gSettings.alignedQuads || !m_texture || !t.direct || gSettings.ignoreBlend ||
        m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] == 0 ||
        m_renderStates[D3DRENDERSTATE_SRCBLEND] != D3DBLEND_SRCALPHA ||
        m_renderStates[D3DRENDERSTATE_DESTBLEND] != D3DBLEND_INVSRCALPHA ||
        m_stageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR)
        return false;
    const auto* r = static_cast<const TLVertexRecord*>(vertices);
    for (int i = 0; i < 4; ++i)
        if (r[i].color != 0xFFFFFFFFu)
            return false;
    if (r[0].sx != r[1].sx || r[2].sx != r[3].sx || r[0].sy != r[2].sy || r[1].sy != r[3].sy ||
        r[0].tu != r[1].tu || r[2].tu != r[3].tu || r[0].tv != r[2].tv || r[1].tv != r[3].tv)
        return false;
    const float texW = static_cast<float>(m_texture->GetWidth());
    const float texH = static_cast<float>(m_texture->GetHeight());
    int64_t x0, x1, y0, y1, u0, u1, v0, v1;
    if (!WholeNumber(r[0].sx + 0.5f, x0) || !WholeNumber(r[2].sx + 0.5f, x1) || !WholeNumber(r[0].sy + 0.5f, y0) ||
        !WholeNumber(r[1].sy + 0.5f, y1) || !WholeNumber(r[0].tu * texW, u0) || !WholeNumber(r[2].tu * texW, u1) ||
        !WholeNumber(r[0].tv * texH, v0) || !WholeNumber(r[1].tv * texH, v1))
        return false;
    if (x1 <= x0 || y1 <= y0 || u1 - u0 != x1 - x0 || v1 - v0 != y1 - y0 || u0 < 0 || v0 < 0 ||
        u1 > m_texture->GetWidth() || v1 > m_texture->GetHeight())
        return false;
    const int64_t left = std::max<int64_t>(x0, t.clip.mX), top = std::max<int64_t>(y0, t.clip.mY);
    const int64_t right = std::min<int64_t>(x1, int64_t{t.clip.mX} + t.clip.mWidth);
    const int64_t bottom = std::min<int64_t>(y1, int64_t{t.clip.mY} + t.clip.mHeight);
    if (right <= left || bottom <= top)
        return true;
    const Vyrn::RasterTextureView& view = m_texture->View();
    const Vyrn::Rect area(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                          static_cast<int32_t>(bottom - top));
    const int64_t u = u0 + (left - x0), v = v0 + (top - y0);
    const bool blend = view.hasTransparency || view.hasTranslucency;
    auto* surface = static_cast<uint8_t*>(t.desc.lpSurface);
    switch (t.format) {
    case Vyrn::RasterFormat::RGB565: CopyAlignedTexels<2>(view, u, v, area, surface, t.desc.lPitch, blend); break;
    case Vyrn::RasterFormat::RGB555: CopyAlignedTexels<3>(view, u, v, area, surface, t.desc.lPitch, blend); break;
    default: CopyAlignedTexels<1>(view, u, v, area, surface, t.desc.lPitch, blend); break;
    }
    return true;
}

namespace {

uint32_t LerpColor(uint32_t a, uint32_t b, float t)
{
    if (a == b)
        return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        const int v = static_cast<int>(ca + (cb - ca) * t);
        out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

} // namespace

// A pixel is lit where the line leaves its diamond: along the major axis, the pixels whose far edge
// (centre + 0.5 in the direction of travel) the line crosses after its start, so the end pixel stays unlit.
void Direct3DDevice7::DrawLine(const Target& t, const float* a, uint32_t colorA, const float* b, uint32_t colorB)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float start = xMajor ? a[0] : a[1];
    const float end = xMajor ? b[0] : b[1];
    const float length = end - start;
    if (length == 0.0f)
        return;
    const float bound = 1e7f;
    if (std::fabs(start) > bound || std::fabs(end) > bound)
        return;
    const float slope = (xMajor ? dy : dx) / length;
    const float other = xMajor ? a[1] : a[0];
    int64_t first, last;
    if (length > 0) {
        first = static_cast<int64_t>(std::floor(start - 0.5f)) + 1; // c + 0.5 > start
        last = static_cast<int64_t>(std::floor(end - 0.5f));        // c + 0.5 <= end
    } else {
        first = static_cast<int64_t>(std::ceil(end + 0.5f));        // c - 0.5 >= end
        last = static_cast<int64_t>(std::ceil(start + 0.5f)) - 1;   // c - 0.5 < start
    }
    const int64_t lo = std::min(first, last), hi = std::max(first, last);
    for (int64_t c = lo; c <= hi; ++c) {
        const float along = static_cast<float>(c) - start;
        const float minor = other + slope * along;
        const int64_t m = static_cast<int64_t>(std::floor(minor + 0.5f));
        const float frac = std::clamp(along / length, 0.0f, 1.0f);
        const uint32_t color = LerpColor(colorA, colorB, frac);
        if (m < INT32_MIN || m > INT32_MAX || c < INT32_MIN || c > INT32_MAX)
            continue;
        if (xMajor)
            PutPixel(t, static_cast<int32_t>(c), static_cast<int32_t>(m), color);
        else
            PutPixel(t, static_cast<int32_t>(m), static_cast<int32_t>(c), color);
    }
}

HRESULT Direct3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t vertexFormat, const void* vertices,
                                       uint32_t count, uint32_t)
{
    if (gSettings.failDrawPrimitive)
        return gSettings.failWith;
    if (vertexFormat != D3DFVF_TLVERTEX)
        return D3DERR_INVALIDVERTEXTYPE;
    if (!vertices && count > 0)
        return DDERR_INVALIDPARAMS;
    if (!m_inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN)
        return D3DERR_INVALIDPRIMITIVETYPE;
    Target t;
    if (!CurrentTarget(t))
        return D3D_OK;
    const auto* records = static_cast<const TLVertexRecord*>(vertices);

    if (type == D3DPT_POINTLIST) {
        for (uint32_t i = 0; i < count; ++i) {
            const float x = std::floor(records[i].sx + 0.5f), y = std::floor(records[i].sy + 0.5f);
            if (std::fabs(x) < 1e9f && std::fabs(y) < 1e9f)
                PutPixel(t, static_cast<int32_t>(x), static_cast<int32_t>(y), records[i].color);
        }
        return D3D_OK;
    }
    if (type == D3DPT_LINELIST || type == D3DPT_LINESTRIP) {
        const uint32_t step = type == D3DPT_LINELIST ? 2 : 1;
        for (uint32_t i = 0; i + 1 < count; i += step) {
            const float a[2] = {records[i].sx, records[i].sy};
            const float b[2] = {records[i + 1].sx, records[i + 1].sy};
            DrawLine(t, a, records[i].color, b, records[i + 1].color);
        }
        return D3D_OK;
    }

    // Texture coordinates move into the converted texels, whose border is one texel wide.
    float uScale = 1, vScale = 1, uOffset = 0, vOffset = 0;
    if (m_texture) {
        const float w = static_cast<float>(m_texture->GetWidth());
        const float h = static_cast<float>(m_texture->GetHeight());
        uScale = w / (w + 2);
        vScale = h / (h + 2);
        uOffset = 1 / (w + 2);
        vOffset = 1 / (h + 2);
    }
    m_scratch.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const TLVertexRecord& r = records[i];
        Vyrn::TexturedVertex& v = m_scratch[i];
        v.x = r.sx;
        v.y = r.sy;
        v.u = r.tu * uScale + uOffset;
        v.v = r.tv * vScale + vOffset;
        v.color = r.color;
    }
    const Vyrn::TexturedVertex* all = m_scratch.data();
    if (type == D3DPT_TRIANGLESTRIP && count == 4 && DrawAlignedQuad(t, vertices))
        return D3D_OK;
    if (type == D3DPT_TRIANGLESTRIP) {
        DrawTriangles(t, all, static_cast<int32_t>(count));
    } else if (type == D3DPT_TRIANGLELIST) {
        for (uint32_t i = 0; i + 2 < count; i += 3)
            DrawTriangles(t, all + i, 3);
    } else {
        for (uint32_t i = 1; i + 1 < count; ++i) {
            const Vyrn::TexturedVertex triangle[3] = {all[0], all[i], all[i + 1]};
            DrawTriangles(t, triangle, 3);
        }
    }
    return D3D_OK;
}

} // namespace swdev
