#pragma once
// The software 3D device that stands in for Direct3D 7: a device on a render target, its viewport,
// clear, scenes, render and texture-stage states, managed textures with lock and palette, and
// pre-transformed lit vertices drawn as triangle strips, fans and lists, line strips and line lists.
//
// Triangles go through the triangle rasterizer of swraster/ (RasterizePolygon with a RasterTextureView).
// Around it the device adds what Direct3D has and the rasterizer lacks:
//   - blends other than source-over (additive SRCALPHA/ONE and ONE/ONE, blending off) and render targets
//     the rasterizer cannot write (24 bits, targets with an alpha channel): the triangles are drawn into
//     a coverage layer over transparent black and that layer is combined with the target by the blend;
//   - line strips and line lists (a pixel is lit where the line leaves its diamond, so the end pixel
//     stays unlit, as on the cards);
//   - A4R4G4B4, R5G6B5 and Palette8 textures, converted to 32-bit texels when they are unlocked (and
//     when their palette changes);
//   - clamp addressing (the converted texels carry a one-texel border copied from the edge) and point
//     or linear filtering chosen by the magnification filter.
// Result codes keep Direct3D's values (0 success, negative failure). Nothing here is thread-safe; the
// game drives the device from its main thread.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/DirectDraw.h"
#include "platform/PixelMemory.h"
#include "swraster/Rasterizer.h"

namespace swdev {

using HRESULT = int32_t;

inline constexpr HRESULT D3D_OK = 0;
using plat::DDERR_GENERIC;
using plat::DDERR_INVALIDOBJECT;
using plat::DDERR_INVALIDPARAMS;
using plat::DDERR_INVALIDPIXELFORMAT;
using plat::DDERR_NOTLOCKED;
using plat::DDERR_OUTOFMEMORY;
using plat::DDERR_SURFACEBUSY;
using plat::DDERR_UNSUPPORTED;
inline constexpr HRESULT D3DERR_INVALID_DEVICE = static_cast<HRESULT>(0x887602C1u);
inline constexpr HRESULT D3DERR_TEXTURE_BADSIZE = static_cast<HRESULT>(0x887602E2u);
inline constexpr HRESULT D3DERR_INVALIDPRIMITIVETYPE = static_cast<HRESULT>(0x887602E0u);
inline constexpr HRESULT D3DERR_INVALIDVERTEXTYPE = static_cast<HRESULT>(0x887602E1u);
inline constexpr HRESULT D3DERR_SCENE_IN_SCENE = static_cast<HRESULT>(0x887602F8u);
inline constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = static_cast<HRESULT>(0x887602F9u);

// Pixel format flags.
inline constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
inline constexpr uint32_t DDPF_PALETTEINDEXED8 = 0x20;
using plat::DDPF_RGB;

// A pixel format as DirectDraw describes it.
using PixelFormatDesc = plat::DDPIXELFORMAT;

// The four texture formats the device takes, by the game's format code.
PixelFormatDesc TextureFormatA8R8G8B8();
PixelFormatDesc TextureFormatA4R4G4B4();
PixelFormatDesc TextureFormatR5G6B5();
PixelFormatDesc TextureFormatPalette8();

// The pixels of a render target as the device writes them: row 0 at lpSurface, lPitch bytes per row.
struct TargetDesc {
    void* lpSurface = nullptr;
    int32_t lPitch = 0;
    int32_t dwWidth = 0;
    int32_t dwHeight = 0;
    PixelFormatDesc ddpfPixelFormat;
};

// What the device draws on. The display's draw surface gives its pixels through this (the DirectDraw
// stand-in's surfaces are memory, so the pixels stay where they are while the device lives); tests
// hand a plain block of memory.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    // The target's pixels now; false when they cannot be had (the device then draws nothing).
    virtual bool DescribeTarget(TargetDesc& desc) = 0;
    // A drawing wrote (or, held back, will write) no rows of the target but [top, bottom).
    virtual void Wrote(int32_t /*top*/, int32_t /*bottom*/) {}
    // The same, with all the drawing's pixels follow from besides the pixels under it: `record`, `size`
    // bytes (its kind, vertices, states, texels and target), equal for two drawings only when they
    // give the same pixels over the same pixels.
    virtual void Drew(int32_t top, int32_t bottom, const void* /*record*/, size_t /*size*/) { Wrote(top, bottom); }
};

// A render target over memory the caller owns.
class MemoryRenderTarget : public RenderTarget {
public:
    MemoryRenderTarget() = default;
    explicit MemoryRenderTarget(const TargetDesc& desc) : m_desc(desc) {}
    bool DescribeTarget(TargetDesc& desc) override;
    TargetDesc m_desc;
};

// The display's draw surface as the device's target (one reference held). Its pixels are read through
// a lock that is let go at once: the stand-in's surfaces are memory that stays put. A lost or locked
// surface gives no pixels, and the device draws nothing until it is back.
class SurfaceRenderTarget : public RenderTarget {
public:
    explicit SurfaceRenderTarget(plat::DirectDrawSurface* surface);
    ~SurfaceRenderTarget() override;
    SurfaceRenderTarget(const SurfaceRenderTarget&) = delete;
    SurfaceRenderTarget& operator=(const SurfaceRenderTarget&) = delete;
    bool DescribeTarget(TargetDesc& desc) override;
    // Tells the surface, whose present then takes those rows only (of a drawing with its record: those
    // whose drawings do not come out as at its last present).
    void Wrote(int32_t top, int32_t bottom) override;
    void Drew(int32_t top, int32_t bottom, const void* record, size_t size) override;
    plat::DirectDrawSurface* GetSurface() const { return m_surface; }

private:
    plat::DirectDrawSurface* m_surface;
};

// Counted like Direct3D's objects: Release at 0 deletes.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    uint32_t AddRef() { return ++m_refs; }
    uint32_t Release();

protected:
    virtual ~RefCounted() = default;

private:
    uint32_t m_refs = 1;
};

// Palette caps.
inline constexpr uint32_t DDPCAPS_8BIT = 0x4;
inline constexpr uint32_t DDPCAPS_ALLOW256 = 0x40;
inline constexpr uint32_t DDPCAPS_ALPHA = 0x400;

// One palette entry; with DDPCAPS_ALPHA the flags byte is the entry's alpha.
struct PaletteColor {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

class TexturePalette : public RefCounted {
public:
    HRESULT GetEntries(uint32_t start, uint32_t count, PaletteColor* entries) const;
    HRESULT SetEntries(uint32_t start, uint32_t count, const PaletteColor* entries);
    uint32_t GetCaps() const { return m_caps; }
    // Goes up with every change, so textures know to convert again.
    uint32_t GetVersion() const { return m_version; }

private:
    friend class Direct3D7;
    explicit TexturePalette(uint32_t caps) : m_caps(caps) {}
    uint32_t m_caps;
    uint32_t m_version = 1;
    PaletteColor m_entries[256];
};

// Lock flags (only their presence is looked at: a read-only lock leaves the texels as they were, unless
// it is written through anyway, which its unlock finds and takes as a write).
using plat::DDLOCK_READONLY;
using plat::DDLOCK_WAIT;
using plat::DDLOCK_WRITEONLY;

struct LockedRect {
    void* lpSurface = nullptr;
    int32_t lPitch = 0;
};

// A managed texture. Lock hands out its storage in its own format; Unlock converts it to the texels the
// rasterizer reads.
class TextureSurface : public RefCounted {
public:
    HRESULT Lock(uint32_t flags, LockedRect& locked);
    HRESULT Unlock();
    HRESULT SetPalette(TexturePalette* palette);
    TexturePalette* GetPalette() const { return m_palette; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const PixelFormatDesc& GetPixelFormat() const { return m_format; }
    bool IsLocked() const { return m_locked; }

    // The converted texels for drawing (border included), up to date with the palette.
    const Vyrn::RasterTextureView& View();
    // What the texels drawn now are: a number no other texels had or will have (a fresh one while
    // they are locked or wait to be converted again).
    uint64_t TexelsSerial() const;
    // Width and height of the converted texels: the texture plus one texel each side.
    int32_t ViewWidth() const { return m_width + 2; }
    int32_t ViewHeight() const { return m_height + 2; }
    // The texel (x, y) as the device reads it, 0xAARRGGBB, an R5G6B5 one expanded (tests).
    uint32_t ConvertedTexel(int32_t x, int32_t y);
    // One byte per converted texel: how many texels from it to the right, within its row, share its
    // kind (alpha up to 8: skipped; from 240: stored; between: blended), at most 255. Made with View,
    // for a texture that has transparent or translucent texels (null for an opaque one).
    const uint8_t* AlphaRuns() const { return m_runs.empty() ? nullptr : m_runs.data(); }

private:
    friend class Direct3D7;
    TextureSurface(int32_t width, int32_t height, const PixelFormatDesc& format, int32_t bytesPerPixel);
    ~TextureSurface() override;
    void Convert();
    void Convert565();

    int32_t m_width;
    int32_t m_height;
    PixelFormatDesc m_format;
    int32_t m_pitch;
    // The texture in its own format: held from creation and while locked, and for good in formats
    // whose texels do not give it back (Palette8); else made again from the texels at the next lock.
    // An A8R8G8B8 or R5G6B5 texture has none: its locks hand out the texels themselves.
    plat::PixelArray<uint8_t> m_storage;
    // (width + 2) x (height + 2), edges copied outward; zero from the system until written. An R5G6B5
    // texture keeps its texels as they are, in m_texels565 (one spare texel after them), and has no
    // m_texels.
    plat::PixelArray<uint32_t> m_texels;
    plat::PixelArray<uint16_t> m_texels565;
    size_t m_texelCount = 0;
    bool m_inPlace = false; // A8R8G8B8 and R5G6B5: locked and drawn from the same texels
    void MakeStorage();
    std::vector<uint8_t> m_runs;
    Vyrn::RasterTextureView m_view;
    TexturePalette* m_palette = nullptr;
    uint32_t m_paletteVersion = 0;
    uint64_t m_texelsSerial = 0;
    bool m_locked = false;
    bool m_stale = true;
    // A read-only lock: where its bytes start and what they summed to when handed out.
    uint64_t SumLocked() const;
    bool m_readOnlyLock = false;
    const uint8_t* m_lockedBytes = nullptr;
    uint64_t m_lockedSum = 0;
};

// Device description: the parts the game reads, with Direct3D's member names.
struct D3DPrimCaps {
    uint32_t dwSize = 56;
    uint32_t dwMiscCaps = 0;
    uint32_t dwRasterCaps = 0;
    uint32_t dwZCmpCaps = 0;
    uint32_t dwSrcBlendCaps = 0;
    uint32_t dwDestBlendCaps = 0;
    uint32_t dwAlphaCmpCaps = 0;
    uint32_t dwShadeCaps = 0;
    uint32_t dwTextureCaps = 0;
    uint32_t dwTextureFilterCaps = 0;
    uint32_t dwTextureBlendCaps = 0;
    uint32_t dwTextureAddressCaps = 0;
    uint32_t dwStippleWidth = 0;
    uint32_t dwStippleHeight = 0;
};

inline constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x1;
inline constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr uint32_t D3DPTEXTURECAPS_ALPHA = 0x4;
inline constexpr uint32_t D3DPTEXTURECAPS_ALPHAPALETTE = 0x80;
inline constexpr uint32_t D3DPTFILTERCAPS_NEAREST = 0x1;
inline constexpr uint32_t D3DPTFILTERCAPS_LINEAR = 0x2;
inline constexpr uint32_t D3DPTADDRESSCAPS_CLAMP = 0x4;
inline constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x1;
inline constexpr uint32_t D3DPBLENDCAPS_ONE = 0x2;
inline constexpr uint32_t D3DPBLENDCAPS_SRCALPHA = 0x10;
inline constexpr uint32_t D3DPBLENDCAPS_INVSRCALPHA = 0x20;

struct D3DDEVICEDESC7 {
    uint32_t dwDevCaps = 0;
    D3DPrimCaps dpcLineCaps;
    D3DPrimCaps dpcTriCaps;
    uint32_t dwDeviceRenderBitDepth = 0;
    uint32_t dwDeviceZBufferBitDepth = 0;
    uint32_t dwMinTextureWidth = 0;
    uint32_t dwMinTextureHeight = 0;
    uint32_t dwMaxTextureWidth = 0;
    uint32_t dwMaxTextureHeight = 0;
    uint32_t dwMaxTextureRepeat = 0;
    uint32_t dwMaxTextureAspectRatio = 0;
    uint32_t dwMaxAnisotropy = 0;
};

struct D3DVIEWPORT7 {
    uint32_t dwX = 0;
    uint32_t dwY = 0;
    uint32_t dwWidth = 0;
    uint32_t dwHeight = 0;
    float dvMinZ = 0.0f;
    float dvMaxZ = 1.0f;
};

struct D3DRECT {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

inline constexpr uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;

// Render states (Direct3D 7 numbers) and their values.
inline constexpr uint32_t D3DRENDERSTATE_ZENABLE = 7;
inline constexpr uint32_t D3DRENDERSTATE_ZWRITEENABLE = 14;
inline constexpr uint32_t D3DRENDERSTATE_SRCBLEND = 19;
inline constexpr uint32_t D3DRENDERSTATE_DESTBLEND = 20;
inline constexpr uint32_t D3DRENDERSTATE_CULLMODE = 22;
inline constexpr uint32_t D3DRENDERSTATE_DITHERENABLE = 26;
inline constexpr uint32_t D3DRENDERSTATE_ALPHABLENDENABLE = 27;
inline constexpr uint32_t D3DRENDERSTATE_SPECULARENABLE = 29;
inline constexpr uint32_t D3DRENDERSTATE_LIGHTING = 137;
inline constexpr uint32_t D3DBLEND_ZERO = 1;
inline constexpr uint32_t D3DBLEND_ONE = 2;
inline constexpr uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr uint32_t D3DCULL_NONE = 1;

// Texture-stage states and their values.
inline constexpr uint32_t D3DTSS_COLOROP = 1;
inline constexpr uint32_t D3DTSS_ALPHAOP = 4;
inline constexpr uint32_t D3DTSS_ADDRESSU = 13;
inline constexpr uint32_t D3DTSS_ADDRESSV = 14;
inline constexpr uint32_t D3DTSS_MAGFILTER = 16;
inline constexpr uint32_t D3DTSS_MINFILTER = 17;
inline constexpr uint32_t D3DTSS_MIPFILTER = 18;
inline constexpr uint32_t D3DTOP_MODULATE = 4;
inline constexpr uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr uint32_t D3DTADDRESS_CLAMP = 3;
inline constexpr uint32_t D3DTFG_POINT = 1;
inline constexpr uint32_t D3DTFG_LINEAR = 2;
inline constexpr uint32_t D3DTFN_POINT = 1;
inline constexpr uint32_t D3DTFN_LINEAR = 2;
inline constexpr uint32_t D3DTFP_NONE = 1;
inline constexpr uint32_t D3DTFP_POINT = 2;

// Primitive types and the one vertex format: x, y, z, rhw, diffuse, specular, u, v (32 bytes).
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};
inline constexpr uint32_t D3DFVF_TLVERTEX = 0x1C4;
inline constexpr uint32_t D3DDP_WAIT = 0x1;

// Enumeration callback results.
inline constexpr HRESULT D3DENUMRET_CANCEL = 0;
inline constexpr HRESULT D3DENUMRET_OK = 1;
using TextureFormatCallback = HRESULT (*)(PixelFormatDesc* format, void* context);

class Direct3DDevice7 : public RefCounted {
public:
    HRESULT GetCaps(D3DDEVICEDESC7* desc) const;
    HRESULT EnumTextureFormats(TextureFormatCallback callback, void* context) const;
    HRESULT SetViewport(const D3DVIEWPORT7* viewport);
    HRESULT GetViewport(D3DVIEWPORT7* viewport) const;
    HRESULT SetRenderTarget(RenderTarget* target, uint32_t flags);
    RenderTarget* GetRenderTarget() const { return m_target; }
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    bool IsInScene() const { return m_inScene; }
    HRESULT SetRenderState(uint32_t state, uint32_t value);
    HRESULT GetRenderState(uint32_t state, uint32_t* value) const;
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) const;
    // Holds a reference to the texture while it is set.
    HRESULT SetTexture(uint32_t stage, TextureSurface* texture);
    TextureSurface* GetTexture(uint32_t stage) const { return stage == 0 ? m_texture : nullptr; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t vertexFormat, const void* vertices, uint32_t count,
                          uint32_t flags);

private:
    friend class Direct3D7;
    explicit Direct3DDevice7(RenderTarget* target);
    ~Direct3DDevice7() override;

    struct Target;
    bool CurrentTarget(Target& target) const;
    void DrawTriangles(const Target& target, const Vyrn::TexturedVertex* strip, int32_t count,
                       Vyrn::RasterShape shape = Vyrn::RasterShape::Strip);
    bool DrawAlignedQuad(const Target& target, const void* vertices);
    void DrawLine(const Target& target, const float* a, uint32_t colorA, const float* b, uint32_t colorB);
    void PutPixel(const Target& target, int32_t x, int32_t y, uint32_t color);
    // Starts the record of a drawing on the target (RenderTarget::Drew): its kind, the target and what
    // of the states its pixels follow from; the caller adds its own part (Record).
    void BeginRecord(const Target& target, uint32_t kind);
    void Record(const void* bytes, size_t size);
    std::vector<uint8_t> m_record;

    RenderTarget* m_target;
    D3DVIEWPORT7 m_viewport;
    bool m_inScene = false;
    uint32_t m_renderStates[256] = {};
    uint32_t m_stageStates[32] = {};
    TextureSurface* m_texture = nullptr;
    std::vector<uint32_t> m_layer; // coverage layer of the blends the rasterizer does not do
    std::vector<Vyrn::TexturedVertex> m_scratch;
};

// The device kinds Direct3D 7 offers; only the hardware one exists here.
enum class DeviceKind { HAL, RGB };

class Direct3D7 : public RefCounted {
public:
    HRESULT CreateDevice(DeviceKind kind, RenderTarget* target, Direct3DDevice7** device);
    // A managed texture of that size and format; the format must be one of the four texture formats.
    HRESULT CreateTexture(int32_t width, int32_t height, const PixelFormatDesc& format, TextureSurface** texture);
    HRESULT CreatePalette(uint32_t caps, const PaletteColor* entries, TexturePalette** palette);

private:
    friend HRESULT Direct3DCreate7(Direct3D7** out);
    Direct3D7() = default;
};

// What the DirectDraw object hands out for IID_IDirect3D7.
HRESULT Direct3DCreate7(Direct3D7** out);

// What the device reports and refuses: documented defaults, changeable by tests (and restored with
// ResetSoftwareDeviceSettings). Defaults: textures from 1 x 1 to 2048 x 2048 with no aspect limit, all
// four texture formats, palettes with alpha, every blend of Direct3D's source-over and additive kinds.
struct SoftwareDeviceSettings {
    uint32_t minTextureWidth = 1;
    uint32_t minTextureHeight = 1;
    uint32_t maxTextureWidth = 2048;
    uint32_t maxTextureHeight = 2048;
    uint32_t maxTextureAspectRatio = 0; // 0: none
    bool formatA8R8G8B8 = true;
    bool formatA4R4G4B4 = true;
    bool formatR5G6B5 = true;
    bool formatPalette8 = true;
    bool alphaPalette = true;
    // Failures on demand, for tests of the callers' failure paths: the call returns `failWith`.
    bool failCreateDevice = false;
    bool failGetCaps = false;
    bool failEnumTextureFormats = false;
    bool failBeginScene = false;
    bool failSetRenderTarget = false;
    bool failClear = false;
    bool failSetRenderState = false;
    bool failSetTextureStageState = false;
    bool failSetTexture = false;
    bool failDrawPrimitive = false;
    bool failCreateTexture = false;
    bool failCreatePalette = false;
    bool failLock = false;
    HRESULT failWith = DDERR_GENERIC;
    // A card with broken blending: every blend draws as a plain copy of the source.
    bool ignoreBlend = false;
    // Texel-for-pixel quads are copied by a loop of their own (the rasterizer's result, faster); off,
    // they go through the rasterizer like every other triangle (tests compare the two).
    bool alignedQuads = true;
};
SoftwareDeviceSettings& GetSoftwareDeviceSettings();
void ResetSoftwareDeviceSettings();

// The rasterizer format the device writes a target of this pixel format with directly, or false when
// it goes through the coverage layer (24 bits, an alpha channel, unusual masks).
bool DirectRasterFormat(const PixelFormatDesc& format, Vyrn::RasterFormat& out);

} // namespace swdev
