/*
 * Sets up a software Direct3D 7 device and keeps its state: it creates devices, textures and
 * palettes, describes the render target, answers capability queries, stores render and stage
 * states, and clears. Nearly every entry point reads one shared settings object, which fixes the
 * texture limits and can force a failure. A target is described afresh for each clear, and the
 * viewport is cut to it then, not when it is set. Drawings may be held back for the band threads,
 * so code that clears, switches targets, ends a scene or destroys the device first has those rows
 * drawn.
 */
#include "swdevice/SoftwareDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

#include "swdevice/SoftwareDeviceInternal.h"
#include "swraster/RowBands.h"

namespace swdev {

namespace internal {

// One object for the whole process. Calls read it as they run, so a change also reaches devices
// that already exist.
SoftwareDeviceSettings gSettings;

// The counter is incremented before it is returned, so the first serial is 1 and 0 stays free for
// texels that have none yet. Being atomic, it gives concurrent callers different numbers.
uint64_t NewTexelsSerial()
{
    static std::atomic<uint64_t> serials{0};
    return ++serials;
}

namespace {

// Compares flags, depth and all four masks exactly: one extra flag bit makes two formats differ.
bool SameFormat(const PixelFormatDesc& a, const PixelFormatDesc& b)
{
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

// The masks are passed alpha first, then red, green and blue, as in the format names; the fields
// are not filled in that order.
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

} // namespace

// The three direct-colour formats must match exactly, while an 8-bit palette format is known by
// its flag and depth alone, whatever its masks hold. Anything else gives None, which CreateTexture
// refuses.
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

// Gives the shift of a channel mask: 0xF800 gives 11, 0x07E0 gives 5. An empty mask must return
// early, since the loop would find no set bit and shift past the word's width.
int LowestBit(uint32_t mask)
{
    if (mask == 0)
        return 0;
    int s = 0;
    while (!(mask & (1u << s)))
        ++s;
    return s;
}

// Each round of mask & (mask - 1) removes the lowest set bit, so the loop runs once per set bit:
// 0x07E0 takes 6 rounds. An empty mask gives 0.
int BitCount(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

} // namespace internal

using namespace internal;

namespace {

// EnumTextureFormats reads the same four switches, so a format listed there is also accepted by
// CreateTexture while the settings stay unchanged.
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

// Hands out the live object, not a copy: writes through the reference take effect at once.
SoftwareDeviceSettings& GetSoftwareDeviceSettings()
{
    return gSettings;
}

// Assigns over the existing object, so references obtained earlier stay valid and see the
// defaults.
void ResetSoftwareDeviceSettings()
{
    gSettings = SoftwareDeviceSettings();
}

// An alpha channel counts only when both the flag and a nonzero mask are present; 32-bit pixels
// whose top byte is unused therefore still qualify as RGB888. `out` is written only when the
// result is true.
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

// `desc` is filled in even when the result is false for want of pixels.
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

// On a missing surface or a failed lock `desc` keeps its old contents, so callers must test the
// result before reading it.
bool SurfaceRenderTarget::DescribeTarget(TargetDesc& desc)
{
    if (!m_surface)
        return false;
    plat::DDSURFACEDESC locked;
    // DirectDraw structures carry their own size, which the caller sets before the call.
    locked.dwSize = plat::kDDSurfaceDescSize;
    // Asked at every drawing: the rows the device holds back must stay held.
    if (plat::DdFailed(m_surface->LockForDevice(&locked)))
        return false;
    desc.lpSurface = locked.lpSurface;
    desc.lPitch = locked.lPitch;
    desc.dwWidth = static_cast<int32_t>(locked.dwWidth);
    desc.dwHeight = static_cast<int32_t>(locked.dwHeight);
    desc.ddpfPixelFormat = locked.ddpfPixelFormat;
    return desc.lpSurface != nullptr;
}

void SurfaceRenderTarget::Wrote(int32_t top, int32_t bottom)
{
    if (m_surface)
        m_surface->DeviceWrote(top, bottom);
}

void SurfaceRenderTarget::Drew(int32_t top, int32_t bottom, const void* record, size_t size)
{
    if (m_surface)
        m_surface->DeviceDrew(top, bottom, record, size);
}

// The count starts at 1 for the creator. It is copied to a local because the member is gone once
// the object has deleted itself.
uint32_t RefCounted::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// --- Direct3D object ---

HRESULT Direct3DCreate7(Direct3D7** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = new Direct3D7();
    return D3D_OK;
}

// The output is nulled before the remaining checks, so a refused call leaves no stale pointer. The
// device keeps the target pointer without owning it: the caller must keep the target alive as long
// as the device uses it.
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
    // The target must be able to give its pixels already at creation, since its depth is checked
    // next.
    if (!target->DescribeTarget(desc))
        return DDERR_INVALIDOBJECT;
    const uint32_t bits = desc.ddpfPixelFormat.dwRGBBitCount;
    if (bits != 16 && bits != 24 && bits != 32)
        return DDERR_INVALIDPIXELFORMAT;
    // One entry stands for the whole table: it is filled when the first device is made and found
    // ready by later ones.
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
    // The limits are unsigned, so both sides are compared as 64-bit signed values; otherwise a
    // negative size would turn into a huge one. The tests against 1 hold even if a minimum is set
    // to 0.
    if (width < static_cast<int64_t>(gSettings.minTextureWidth) || height < static_cast<int64_t>(gSettings.minTextureHeight) ||
        width > static_cast<int64_t>(gSettings.maxTextureWidth) || height > static_cast<int64_t>(gSettings.maxTextureHeight) ||
        width < 1 || height < 1)
        return D3DERR_TEXTURE_BADSIZE;
    // Multiplying instead of dividing avoids rounding, and 64 bits avoid overflow. With a limit of
    // 8, 256 x 16 is refused (256 > 128) and 128 x 16 passes. Both orientations are tested.
    const uint32_t aspect = gSettings.maxTextureAspectRatio;
    if (aspect != 0 && (static_cast<uint64_t>(width) > uint64_t{aspect} * static_cast<uint64_t>(height) ||
                        static_cast<uint64_t>(height) > uint64_t{aspect} * static_cast<uint64_t>(width)))
        return D3DERR_TEXTURE_BADSIZE;
    // Bytes per pixel: 4 for A8R8G8B8, 1 for a palette index, 2 for the two 16-bit formats.
    const int32_t bytes = kind == TexFormat::A8R8G8B8 ? 4 : (kind == TexFormat::Palette8 ? 1 : 2);
    // Its texels are made at the first drawing or unlock: a creator fills a new texture before anything
    // draws it.
    *texture = new TextureSurface(width, height, format, bytes);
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
    // A given array must hold all 256 entries; without one the palette starts with every entry
    // zero.
    if (entries)
        std::copy(entries, entries + 256, made->m_entries);
    *palette = made;
    return D3D_OK;
}

// The viewport starts as the whole target. If the target cannot be described it stays empty, and
// CurrentTarget then fails until a viewport is set.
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

// Held rows are drawn while the device still has its reference to the texture. The target is not
// released, because the device never took a reference to it.
Direct3DDevice7::~Direct3DDevice7()
{
    Vyrn::DrawHeldRows();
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
    // The alpha palette bit follows the same setting that makes CreatePalette accept or refuse
    // DDPCAPS_ALPHA.
    tri.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA |
                        (gSettings.alphaPalette ? D3DPTEXTURECAPS_ALPHAPALETTE : 0);
    tri.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
    tri.dwTextureAddressCaps = D3DPTADDRESSCAPS_CLAMP;
    tri.dwSrcBlendCaps = tri.dwDestBlendCaps =
        D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA;
    // Lines report the same abilities as triangles; the copy has to come after the triangle caps
    // are complete.
    desc->dpcLineCaps = tri;
    desc->dwDeviceRenderBitDepth = 0x500; // 16 and 32 bits
    desc->dwMinTextureWidth = gSettings.minTextureWidth;
    desc->dwMinTextureHeight = gSettings.minTextureHeight;
    desc->dwMaxTextureWidth = gSettings.maxTextureWidth;
    desc->dwMaxTextureHeight = gSettings.maxTextureHeight;
    desc->dwMaxTextureAspectRatio = gSettings.maxTextureAspectRatio;
    return D3D_OK;
}

// The callback gets pointers into a local array, so it must copy a format it wants to keep.
// Cancelling ends the listing early and still counts as success.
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

// Stored unchecked: a viewport reaching outside the target is accepted here and cut down in
// CurrentTarget.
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

// The new target is checked before anything changes, so a failed call leaves the old one in use.
// The viewport is not adjusted to the new target's size.
HRESULT Direct3DDevice7::SetRenderTarget(RenderTarget* target, uint32_t)
{
    if (gSettings.failSetRenderTarget)
        return gSettings.failWith;
    if (!target)
        return DDERR_INVALIDPARAMS;
    TargetDesc desc;
    if (!target->DescribeTarget(desc))
        return DDERR_INVALIDOBJECT;
    // Rows still held belong to drawings made on the old target, so they are finished before the
    // switch.
    Vyrn::DrawHeldRows();
    m_target = target;
    return D3D_OK;
}

// Gathers what a drawing needs to know of the target: pixel size, channels, whether the rasterizer
// can write it directly, and the clip rectangle. False means there is nothing to draw on,
// including a viewport that misses the target.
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
    // Viewport fields are unsigned 32-bit, so the edges are worked out in 64 bits, where origin
    // plus size cannot wrap. On a target 640 wide, a viewport at 600 with width 100 gives x0 = 600
    // and x1 = 640, a clip 40 wide.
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

// Fills the given rectangles, or the whole clip area when the count is 0. Depth and stencil values
// are ignored, and a target without pixels is a success that draws nothing.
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
    // The clear writes its pixels immediately, so earlier drawings must land first or they would
    // later paint over it.
    Vyrn::DrawHeldRows();
    const uint32_t raw = t.Encode(color);
    auto fill = [&](const Vyrn::Rect& r) {
        const Vyrn::Rect area = Vyrn::Rect::Intersection(r, t.clip);
        if (area.m_width > 0 && area.m_height > 0) {
            // The record holds the encoded colour and the clipped box, so two clears that differ
            // in either have different records. An empty area is not reported, and the loops below
            // then do nothing.
            BeginRecord(t, 0);
            Record(&raw, sizeof raw);
            const int32_t box[4] = {area.m_x, area.m_y, area.m_width, area.m_height};
            Record(box, sizeof box);
            m_target->Drew(area.m_y, area.m_y + area.m_height, m_record.data(), m_record.size());
        }
        for (int32_t y = area.m_y; y < area.m_y + area.m_height; ++y)
            for (int32_t x = area.m_x; x < area.m_x + area.m_width; ++x)
                t.WriteRaw(t.At(x, y), raw);
    };
    if (count == 0) {
        fill(t.clip);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            const D3DRECT& r = rects[i];
            // The right and bottom edges are exclusive: x1 = 10 and x2 = 30 fill columns 10 to 29.
            // Reversed edges become zero size and fill nothing.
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
    // The scene's drawings held back for the band threads are all drawn by its end.
    Vyrn::DrawHeldRows();
    m_inScene = false;
    return D3D_OK;
}

// Any state number below 256 is stored with its value unchecked, even one the device makes no use
// of, and GetRenderState returns it.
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

// Values set on stages 1 to 7 were not kept, so those stages read back as 0.
HRESULT Direct3DDevice7::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const
{
    if (!value || stage >= 8 || type >= std::size(m_stageStates))
        return DDERR_INVALIDPARAMS;
    *value = stage == 0 ? m_stageStates[type] : 0;
    return D3D_OK;
}

// A null texture clears the stage. Stages 1 to 7 succeed without storing the texture or taking a
// reference.
HRESULT Direct3DDevice7::SetTexture(uint32_t stage, TextureSurface* texture)
{
    if (gSettings.failSetTexture)
        return gSettings.failWith;
    if (stage >= 8)
        return DDERR_INVALIDPARAMS;
    if (stage != 0)
        return D3D_OK;
    // The new reference is taken before the old one is dropped: if the same texture is set again
    // and the device holds its last reference, releasing first would delete it.
    if (texture)
        texture->AddRef();
    if (m_texture)
        m_texture->Release();
    m_texture = texture;
    return D3D_OK;
}
} // namespace swdev
