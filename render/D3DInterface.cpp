/*
 * Draws pictures, fills, lines and polygons through a Direct3D 7 device as vertices already in
 * screen coordinates. Init or InitDevice must succeed first; a drawing call then opens a scene on
 * demand, readies the image with PrepareImage, sets blending and filtering and issues primitives,
 * and Flush ends the scene. An opaque fill of the whole target is held back and drawn just before
 * the next drawing, unless FillRect or BltTransformed finds that it will be covered. Failures are
 * recorded in a shared text, and the texture filter in force is remembered in a global that must
 * agree with the device.
 */
#include "render/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/DirectXErrors.h"
#include "core/VyrnUtil.h"
#include "render/DDInterface.h"
#include "render/MemoryImage.h"
#include "render/SurfaceAccess.h"

namespace Vyrn {

// May be null: errors are then not written to the registry, and the test for a minimized window is
// skipped.
D3DAppServices* gD3DApp = nullptr;
// The latest failure RecordDXError saw. Init, InitDevice and a Flush that ends a scene clear it.
std::string gDirect3DFailureText;
// The filter last set on the device. SetFiltering skips its calls when the wanted value matches,
// so code that sets the filter states directly must update this too, as BeginScene does.
bool gD3DLinearFilter = false;

namespace {

constexpr uint32_t kRegSz = 1;
// Triangles per DrawPrimitive call in DrawTexturedTriangles: 250 triangles go out as 100, 100 and
// 50.
constexpr int kTriangleBatch = 100;

// With rhw at 1 for all vertices, texture coordinates run linearly across the screen, without
// perspective.
D3DTLVertex MakeVertex(float x, float y, uint32_t color, float u = 0, float v = 0)
{
    D3DTLVertex vertex;
    vertex.sx = x;
    vertex.sy = y;
    vertex.sz = 0;
    vertex.rhw = 1.0f;
    vertex.color = color;
    vertex.specular = 0;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// Enumeration callback: context points to the supportedFormats mask, which gathers one flag per
// call. Returning D3DENUMRET_OK asks for the next format.
swdev::HRESULT AddTextureFormat(swdev::PixelFormatDesc* format, void* context)
{
    *static_cast<uint32_t*>(context) |= static_cast<uint32_t>(ClassifyTextureFormat(*format));
    return swdev::D3DENUMRET_OK;
}

// Cuts the polygon to left <= x, top <= y, x < right, y < bottom (values of the given fields).
void ClipToBox(D3DClipVertexList& list, int32_t fieldX, int32_t fieldY, float left, float top, float right, float bottom)
{
    // The clipper appends to a list that must be separate from its input, so the two lists trade
    // places after a pass and the result is back in list.
    D3DClipVertexList other;
    auto pass = [&](bool min, int32_t field, float limit) {
        other.clear();
        if (min)
            ClipPolygonBoundaryMin(list.data(), static_cast<int32_t>(list.size()), field, limit, other,
                                   &InterpolateTLVertex);
        else
            ClipPolygonBoundaryMax(list.data(), static_cast<int32_t>(list.size()), field, limit, other,
                                   &InterpolateTLVertex);
        list.swap(other);
    };
    // A cut can add one vertex to a convex outline, so a triangle can leave the four passes with
    // up to 7. Once the list is empty, the remaining passes leave it empty.
    pass(true, fieldX, left);
    pass(true, fieldY, top);
    pass(false, fieldX, right);
    pass(false, fieldY, bottom);
}

} // namespace

// Makes the crossing vertices for ClipToBox, with colour channels truncated instead of rounded.
D3DTLVertex InterpolateTLVertex(const D3DTLVertex& a, const D3DTLVertex& b, float t)
{
    return InterpolateClipVertex(a, b, t, ChannelRounding::Truncate);
}

D3DInterface::D3DInterface()
{
    // The limits are shared by the whole program; they return to their defaults until InitDevice
    // reads the device's own.
    gD3DTextureLimits = D3DTextureLimits();
}

D3DInterface::~D3DInterface()
{
    ReleaseAll();
}

// Returns true for a failure, so a caller can leave on it directly. Failing HRESULTs are negative;
// a success leaves an earlier failure's text standing.
bool D3DInterface::RecordDXError(swdev::HRESULT result, const char* context)
{
    if (result >= 0)
        return false;
    gDirect3DFailureText = std::string(context) + ": " + GetDirectXErrorName(static_cast<uint32_t>(result));
    if (gD3DApp)
        gD3DApp->RegistryWrite("Test3D\\RuntimeError", kRegSz, gDirect3DFailureText.data(),
                               static_cast<uint32_t>(gDirect3DFailureText.size()));
    return true;
}

bool D3DInterface::Init(DDInterface* display)
{
    gDirect3DFailureText.clear();
    // The old device and its textures go before the new display's lock and target are put in
    // place.
    ReleaseAll();
    if (!display || !display->m_pDrawSurface) {
        RecordDXError(swdev::DDERR_INVALIDOBJECT, "Query DrawSurface");
        return false;
    }
    SetDisplayLock(&display->m_csDisplay);
    // The device side holds this target by raw pointer, so it has to outlive the device;
    // ReleaseAll resets it after ReleaseDevice for that reason.
    m_pSurfaceTarget = std::make_unique<swdev::SurfaceRenderTarget>(display->m_pDrawSurface);
    // The DirectDraw stand-in knows nothing above it: the Direct3D object comes from the device's
    // library in place of a query for IID_IDirect3D7.
    swdev::Direct3D7* d3d = nullptr;
    if (RecordDXError(swdev::Direct3DCreate7(&d3d), "QueryInterface IID_IDirect3D7"))
        return false;
    const bool made = InitDevice(d3d, m_pSurfaceTarget.get());
    // InitDevice takes a reference of its own, so the one from Direct3DCreate7 is dropped here
    // whether or not the device was made.
    d3d->Release();
    return made;
}

// Builds the device on a target the caller owns. The target is kept as a raw pointer and must stay
// alive until ReleaseDevice. When a later step fails, what was already created stays in the
// members until the next release.
bool D3DInterface::InitDevice(swdev::Direct3D7* d3d, swdev::RenderTarget* renderTarget)
{
    gDirect3DFailureText.clear();
    // ReleaseAll would be wrong here: it would destroy m_pSurfaceTarget, which Init has just made
    // and passed in as renderTarget.
    ReleaseDevice();
    swdev::TargetDesc desc;
    if (!d3d || !renderTarget || !renderTarget->DescribeTarget(desc)) {
        RecordDXError(swdev::DDERR_INVALIDOBJECT, "Query DrawSurface");
        return false;
    }
    m_pRenderTarget = renderTarget;
    m_iWidth = desc.dwWidth;
    m_iHeight = desc.dwHeight;
    DebugPrint("D3D draw surface is %4lu x %4lu\n", static_cast<unsigned long>(desc.dwWidth),
               static_cast<unsigned long>(desc.dwHeight));

    d3d->AddRef();
    m_pD3D = d3d;
    if (RecordDXError(m_pD3D->CreateDevice(swdev::DeviceKind::HAL, renderTarget, &m_pD3DDevice),
                      "CreateDevice IID_IDirect3DHALDevice"))
        return false;

    swdev::D3DDEVICEDESC7 caps;
    if (RecordDXError(m_pD3DDevice->GetCaps(&caps), ""))
        return false;
    D3DTextureLimits& limits = gD3DTextureLimits;
    // A device that reports no maximum width gets 64 x 64 square textures as its one size.
    if (caps.dwMaxTextureWidth == 0) {
        limits.minWidth = limits.minHeight = limits.maxWidth = limits.maxHeight = 64;
        limits.maxAspectRatio = 1;
    } else {
        auto clampSize = [](uint32_t v, int32_t lo, int32_t hi) {
            // Comparing in 64 bits keeps large unsigned values positive: 0xFFFFFFFF becomes 1024
            // here, where a 32-bit signed value would read as -1 and give 1.
            return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
        };
        limits.maxWidth = clampSize(caps.dwMaxTextureWidth, 1, 1024);
        limits.maxHeight = clampSize(caps.dwMaxTextureHeight, 1, 1024);
        limits.minWidth = clampSize(caps.dwMinTextureWidth, 1, 1024);
        limits.minHeight = clampSize(caps.dwMinTextureHeight, 1, 1024);
        // An aspect ratio of 0 is taken as no restriction, hence the largest value the clamp
        // allows.
        limits.maxAspectRatio = caps.dwMaxTextureAspectRatio == 0 ? 65536 : clampSize(caps.dwMaxTextureAspectRatio, 1, 65536);
    }
    limits.supportedFormats = 0;
    // A failure is recorded but does not stop the setup; the mask then holds the formats reported
    // so far.
    RecordDXError(m_pD3DDevice->EnumTextureFormats(&AddTextureFormat, &limits.supportedFormats), "EnumTextureFormats");
    // Without alpha in palettes an 8-bit texture could not carry a picture's transparency, so the
    // format is withdrawn.
    if (!(caps.dpcTriCaps.dwTextureCaps & swdev::D3DPTEXTURECAPS_ALPHAPALETTE))
        limits.supportedFormats &= ~static_cast<uint32_t>(PixelFormat_Palette8);

    m_viewport = swdev::D3DVIEWPORT7();
    // A negative size would turn into a huge unsigned one, so it is raised to 0 first.
    m_viewport.dwWidth = static_cast<uint32_t>(std::max(m_iWidth, 0));
    m_viewport.dwHeight = static_cast<uint32_t>(std::max(m_iHeight, 0));
    m_viewport.dvMinZ = 0.0f;
    m_viewport.dvMaxZ = 1.0f;
    RecordDXError(m_pD3DDevice->SetViewport(&m_viewport), "SetViewport");
    // The target starts as opaque black. Failures of the viewport or the clear are recorded, yet
    // the device still counts as ready.
    RecordDXError(m_pD3DDevice->Clear(0, nullptr, swdev::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), "Clear");
    return true;
}

void D3DInterface::Flush()
{
    // The held fill needs an open scene, so it goes out before EndScene.
    DrawWaitingFill();
    if (m_bInScene) {
        if (m_pD3DDevice)
            m_pD3DDevice->EndScene();
        m_bInScene = false;
        // Failures recorded while drawing last until the scene ends here.
        gDirect3DFailureText.clear();
    }
}

void D3DInterface::ReleaseAll()
{
    // Ending the scene may still draw the waiting fill, so the target is destroyed after the
    // device.
    ReleaseDevice();
    m_pSurfaceTarget.reset();
}

// Everything but the display's draw surface: the scene, every image's textures, the device.
void D3DInterface::ReleaseDevice()
{
    // Comes first because the fill and EndScene still need the device and the target.
    Flush();
    {
        plat::CriticalSectionLock lock(*m_pDisplayLock);
        for (MemoryImage* image : m_texturedImages) {
            // The back pointer is cleared before the delete, so the record does not refer to this
            // interface while it is destroyed.
            if (auto* rec = dynamic_cast<ImageTextures*>(image->m_d3DData))
                rec->m_owner = nullptr;
            // The images themselves stay; their texture records are deleted, and the pointer is
            // cleared so it does not dangle.
            delete image->m_d3DData;
            image->m_d3DData = nullptr;
        }
        m_texturedImages.clear();
    }
    // The textures are gone by now; the device follows, then the Direct3D object that made it.
    // Clearing the pointers lets a second call pass without effect.
    if (m_pD3DDevice)
        m_pD3DDevice->Release();
    m_pD3DDevice = nullptr;
    if (m_pD3D)
        m_pD3D->Release();
    m_pD3D = nullptr;
    m_pRenderTarget = nullptr;
}

// For drawing that has to land on top of the waiting fill. FillRect and BltTransformed use
// BeginScene where they may still discard that fill.
bool D3DInterface::EnsureScene()
{
    if (!BeginScene())
        return false;
    DrawWaitingFill();
    return true;
}

// Opens a scene unless one is open, and leaves a waiting fill waiting. False tells the caller to
// skip its drawing; a minimized window refuses even when a scene is already open.
bool D3DInterface::BeginScene()
{
    if (gD3DApp && gD3DApp->IsWindowMinimized())
        return false;
    if (!m_pD3DDevice)
        return false;
    if (m_bInScene)
        return true;
    // A lost target draws nothing until it is back; that is not a failure to report.
    if (m_pD3DDevice->SetRenderTarget(m_pRenderTarget, 0) != swdev::D3D_OK)
        return false;
    if (RecordDXError(m_pD3DDevice->BeginScene(), "BeginScene"))
        return false;
    swdev::Direct3DDevice7* d = m_pD3DDevice;
    // The drawing methods below change just the blend factors, the filters and the texture, so the
    // other states set here hold until the scene ends.
    d->SetRenderState(swdev::D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d->SetRenderState(swdev::D3DRENDERSTATE_SRCBLEND, swdev::D3DBLEND_SRCALPHA);
    d->SetRenderState(swdev::D3DRENDERSTATE_DESTBLEND, swdev::D3DBLEND_INVSRCALPHA);
    d->SetRenderState(swdev::D3DRENDERSTATE_LIGHTING, 0);
    d->SetTextureStageState(0, swdev::D3DTSS_MINFILTER, swdev::D3DTFN_POINT);
    d->SetTextureStageState(0, swdev::D3DTSS_MAGFILTER, swdev::D3DTFG_POINT);
    d->SetTextureStageState(0, swdev::D3DTSS_MIPFILTER, swdev::D3DTFP_NONE);
    // Texture alpha is multiplied by vertex alpha, so the alpha of the drawing colour fades the
    // picture.
    d->SetTextureStageState(0, swdev::D3DTSS_ALPHAOP, swdev::D3DTOP_MODULATE);
    // Clamping keeps linear filtering at a tile's border from blending in texels of the opposite
    // border.
    d->SetTextureStageState(0, swdev::D3DTSS_ADDRESSU, swdev::D3DTADDRESS_CLAMP);
    d->SetTextureStageState(0, swdev::D3DTSS_ADDRESSV, swdev::D3DTADDRESS_CLAMP);
    d->SetRenderState(swdev::D3DRENDERSTATE_DITHERENABLE, 0);
    d->SetRenderState(swdev::D3DRENDERSTATE_SPECULARENABLE, 0);
    d->SetRenderState(swdev::D3DRENDERSTATE_ZWRITEENABLE, 0);
    d->SetRenderState(swdev::D3DRENDERSTATE_ZENABLE, 0);
    // Mirroring reverses the winding of a quad, which culling would then remove.
    d->SetRenderState(swdev::D3DRENDERSTATE_CULLMODE, swdev::D3DCULL_NONE);
    m_bInScene = true;
    // Agrees with the point filters just set, so a later request for linear filtering reaches the
    // device.
    gD3DLinearFilter = false;
    return true;
}

// Needs a device, so callers open the scene first. Modes other than DRAWMODE_NORMAL add the source
// to the target: a channel of 200 at alpha 128 over 100 gives about 150 normally and about 200
// when added.
void D3DInterface::SetDrawMode(DrawMode drawMode)
{
    m_pD3DDevice->SetRenderState(swdev::D3DRENDERSTATE_SRCBLEND, swdev::D3DBLEND_SRCALPHA);
    m_pD3DDevice->SetRenderState(swdev::D3DRENDERSTATE_DESTBLEND,
                                 drawMode == DRAWMODE_NORMAL ? swdev::D3DBLEND_INVSRCALPHA : swdev::D3DBLEND_ONE);
}

void D3DInterface::SetFiltering(bool linear)
{
    if (gD3DLinearFilter == linear)
        return;
    const char* context = linear ? "SetTextureStageState LINEAR" : "SetTextureStageState Point";
    // In Direct3D 7's numbering 1 is point and 2 is linear for the min and mag filters, while for
    // the mip filter 1 is none and 2 is point.
    const uint32_t value = linear ? 2 : 1;
    RecordDXError(m_pD3DDevice->SetTextureStageState(0, swdev::D3DTSS_MINFILTER, value), context);
    RecordDXError(m_pD3DDevice->SetTextureStageState(0, swdev::D3DTSS_MAGFILTER, value), context);
    RecordDXError(m_pD3DDevice->SetTextureStageState(0, swdev::D3DTSS_MIPFILTER, value), context);
    gD3DLinearFilter = linear;
}

// --- Textured blits ---

void D3DInterface::Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                       DrawMode drawMode, bool linear)
{
    // PrepareImage must succeed before m_d3DData is used as ImageTextures. An image it refuses is
    // left undrawn.
    if (!EnsureScene() || !PrepareImage(image))
        return;
    SetDrawMode(drawMode);
    SetFiltering(linear);
    DrawTiles(static_cast<ImageTextures*>(image->m_d3DData), x, y, srcRect, D3DColor(color));
}

// The common path of BltClipped, BltMirror, StretchBlt and BltRotated, which differ mainly in the
// matrix they build.
void D3DInterface::BltTransformed(const Matrix3& matrix, MemoryImage* image, const Rect* clip, const Color& color,
                                  DrawMode drawMode, const Rect& srcRect, bool linear, float tx, float ty, bool center)
{
    // The display's own picture drawn onto itself is read from the target: the fill goes first.
    auto* surfaceImage = dynamic_cast<SurfaceAccess*>(image);
    if (!(surfaceImage && surfaceImage->Is3DDrawSurface() ? EnsureScene() : BeginScene()) || !PrepareImage(image))
        return;
    // Runs after PrepareImage because it looks at the format of the image's textures. A fill that
    // the picture hides completely is dropped undrawn.
    if (m_bFillWaiting && CoversTargetOpaquely(static_cast<ImageTextures*>(image->m_d3DData), matrix, srcRect,
                                               D3DColor(color), drawMode, clip, tx, ty, center))
        m_bFillWaiting = false;
    // A fill that was not dropped goes under the picture, before this drawing's blend mode is set,
    // since DrawFill sets its own.
    DrawWaitingFill();
    SetDrawMode(drawMode);
    SetFiltering(linear);
    DrawTilesTransformed(static_cast<ImageTextures*>(image->m_d3DData), matrix, srcRect, D3DColor(color), clip, tx, ty,
                         center);
}

namespace {

Matrix3 Identity()
{
    Matrix3 m;
    m.LoadIdentity();
    return m;
}

// The texture tiles that cover a source rectangle, row by row: visit(texture, x, y, w, h, uL, vT, uR, vB)
// for each, x and y moving on from (startX, startY) by the sizes of the tiles before it.
template <typename Visit>
void ForEachTile(const ImageTextures& textures, const Rect& srcRect, float startX, float startY, Visit visit)
{
    const int32_t right = srcRect.m_x + srcRect.m_width;
    const int32_t bottom = srcRect.m_y + srcRect.m_height;
    float y = startY;
    for (int32_t sy = srcRect.m_y; sy < bottom;) {
        float x = startX;
        int32_t rowHeight = 0;
        for (int32_t sx = srcRect.m_x; sx < right;) {
            int32_t w = right - sx, h = bottom - sy;
            float uL, vT, uR, vB;
            // w and h go in as what remains of the source and come back as the part this tile
            // supplies. If a tile holds 256 columns, a 300-column row is visited as 256 and then
            // 44.
            swdev::TextureSurface* texture = LookupTile(textures, sx, sy, w, h, uL, vT, uR, vB);
            // A tile that supplies nothing would leave sx or sy standing still, so the whole walk
            // stops.
            if (w <= 0 || h <= 0)
                return;
            visit(texture, x, y, w, h, uL, vT, uR, vB);
            x += static_cast<float>(w);
            sx += w;
            // The last tile of a row sets the step down, which relies on the tiles of a row having
            // the same height.
            rowHeight = h;
        }
        y += static_cast<float>(rowHeight);
        sy += rowHeight;
    }
}

} // namespace

void D3DInterface::BltClipped(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip,
                              const Color& color, DrawMode drawMode)
{
    Matrix3 m = Identity();
    // A plain move, drawn with linear filtering, so a fractional position blends neighbouring
    // texels.
    m.Translate(x, y);
    BltTransformed(m, image, &clip, color, drawMode, srcRect, true, 0, 0, false);
}

void D3DInterface::BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color,
                             DrawMode drawMode)
{
    // translation (x, y) x scale (-1, 1) x translation (-width, 0): operations apply from the right.
    Matrix3 m = Identity();
    // For a width of 10 drawn at x = 100, column 0 goes to -10, then 10, then 110, while the right
    // edge at 10 goes to 0 and ends at 100.
    m.Translate(-static_cast<float>(srcRect.m_width), 0);
    m.Scale(-1, 1);
    m.Translate(x, y);
    BltTransformed(m, image, nullptr, color, drawMode, srcRect, false, 0, 0, false);
}

void D3DInterface::StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                              const Color& color, DrawMode drawMode, bool fastStretch, bool mirror)
{
    // Guards the divisions that follow.
    if (srcRect.m_width == 0 || srcRect.m_height == 0)
        return;
    const float sx = static_cast<float>(destRect.m_width) / static_cast<float>(srcRect.m_width);
    const float sy = static_cast<float>(destRect.m_height) / static_cast<float>(srcRect.m_height);
    Matrix3 m = Identity();
    if (mirror) {
        // Moving by the source width before the negative scale keeps the result inside destRect:
        // 50 columns stretched to 100 at x = 20 put column 0 at 120 and the right edge at 20.
        m.Translate(-static_cast<float>(srcRect.m_width), 0);
        m.Scale(-sx, sy);
    } else {
        m.Scale(sx, sy);
    }
    m.Translate(static_cast<float>(destRect.m_x), static_cast<float>(destRect.m_y));
    // fastStretch selects point sampling instead of linear filtering.
    BltTransformed(m, image, &clip, color, drawMode, srcRect, !fastStretch, 0, 0, false);
}

void D3DInterface::BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip,
                              const Color& color, DrawMode drawMode, double angle, float centerX, float centerY)
{
    Matrix3 m = Identity();
    // The centre is measured from the picture's top left corner. It is brought to the origin,
    // turned about and put back: a centre of (16, 16) for a picture at (100, 50) stays at (116,
    // 66).
    m.Translate(-centerX, -centerY);
    m.Rotate(static_cast<float>(angle));
    m.Translate(x + centerX, y + centerY);
    BltTransformed(m, image, &clip, color, drawMode, srcRect, true, 0, 0, false);
}

void D3DInterface::DrawTiles(ImageTextures* textures, float x, float y, const Rect& srcRect, uint32_t color)
{
    // Direct3D 7 has pixel centres at whole coordinates, so the quad starts half a pixel earlier
    // and texels meet pixels one to one: a 4-pixel tile at x = 10 spans 9.5 to 13.5 and covers
    // pixels 10 to 13.
    ForEachTile(*textures, srcRect, x - 0.5f, y - 0.5f,
                [&](swdev::TextureSurface* texture, float X, float Y, int32_t w, int32_t h, float uL, float vT, float uR,
                    float vB) {
                    // Strip order is left top, left bottom, right top, right bottom; two triangles
                    // share the middle pair.
                    const D3DTLVertex strip[4] = {MakeVertex(X, Y, color, uL, vT),
                                                  MakeVertex(X, Y + static_cast<float>(h), color, uL, vB),
                                                  MakeVertex(X + static_cast<float>(w), Y, color, uR, vT),
                                                  MakeVertex(X + static_cast<float>(w), Y + static_cast<float>(h), color,
                                                             uR, vB)};
                    RecordDXError(m_pD3DDevice->SetTexture(0, texture), "SetTexture gTexture");
                    RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLESTRIP, swdev::D3DFVF_TLVERTEX, strip,
                                                              4, swdev::D3DDP_WAIT),
                                  "DrawPrimitive (Tri) 1");
                });
}

void D3DInterface::DrawTilesTransformed(ImageTextures* textures, const Matrix3& matrix, const Rect& srcRect,
                                        uint32_t color, const Rect* clip, float tx, float ty, bool center)
{
    // Centring shifts the picture before the matrix applies, so scaling and turning work about its
    // middle.
    const float startX = center ? -0.5f * static_cast<float>(srcRect.m_width) : 0.0f;
    const float startY = center ? -0.5f * static_cast<float>(srcRect.m_height) : 0.0f;
    // Added after the matrix, so neither the offset nor the half-pixel shift is scaled or turned.
    const float ox = tx - 0.5f, oy = ty - 0.5f;
    auto corner = [&](float lx, float ly, float u, float v) {
        float px, py;
        matrix.TransformPoint(lx, ly, px, py);
        return MakeVertex(px + ox, py + oy, color, u, v);
    };
    // Uses the same limits as ClipToBox, with the right and bottom edges outside. A picture
    // starting exactly at the clip's left edge has corners half a pixel before it and so is
    // clipped too.
    auto outside = [&](const D3DTLVertex& v) {
        return v.sx < static_cast<float>(clip->m_x) || v.sx >= static_cast<float>(clip->m_x + clip->m_width) ||
               v.sy < static_cast<float>(clip->m_y) || v.sy >= static_cast<float>(clip->m_y + clip->m_height);
    };
    ForEachTile(*textures, srcRect, startX, startY,
                [&](swdev::TextureSurface* texture, float lx, float ly, int32_t w, int32_t h, float uL, float vT,
                    float uR, float vB) {
                    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
                    const D3DTLVertex lt = corner(lx, ly, uL, vT), lb = corner(lx, ly + fh, uL, vB),
                                      rt = corner(lx + fw, ly, uR, vT), rb = corner(lx + fw, ly + fh, uR, vB);
                    RecordDXError(m_pD3DDevice->SetTexture(0, texture), "SetTexture gTexture");
                    // The clip box is convex, so four inside corners mean the whole tile is inside
                    // and needs no cutting.
                    if (clip && (outside(lt) || outside(lb) || outside(rt) || outside(rb))) {
                        // A fan needs the corners in order around the outline, whereas the strip
                        // below zigzags between the sides.
                        const D3DClipVertexList polygon = {lt, lb, rb, rt};
                        DrawClippedFan(polygon, *clip);
                    } else {
                        const D3DTLVertex strip[4] = {lt, lb, rt, rb};
                        RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLESTRIP, swdev::D3DFVF_TLVERTEX,
                                                                  strip, 4, swdev::D3DDP_WAIT),
                                      "DrawPrimitive (Tri) 3");
                    }
                });
}

// Decides whether BltTransformed may discard the waiting fill. Doubtful cases answer false, which
// costs one extra fill; a wrong true would leave old pixels showing.
bool D3DInterface::CoversTargetOpaquely(ImageTextures* textures, const Matrix3& matrix, const Rect& srcRect,
                                        uint32_t color, DrawMode drawMode, const Rect* clip, float tx, float ty,
                                        bool center)
{
    // A picture without alpha becomes 16-bit textures: every texel opaque, the border and the padding too.
    if (!textures || textures->m_format != PixelFormat_R5G6B5 || drawMode != DRAWMODE_NORMAL || (color >> 24) != 0xFF ||
        srcRect.m_width <= 0 || srcRect.m_height <= 0)
        return false;
    // A turned or slanted picture is left to draw over the fill.
    if (matrix.m[0][1] != 0.0f || matrix.m[1][0] != 0.0f)
        return false;
    // The sums are made in 64 bits so that a clip with very large values cannot overflow.
    if (clip && (clip->m_x > 0 || clip->m_y > 0 || int64_t{clip->m_x} + clip->m_width < m_iWidth ||
                 int64_t{clip->m_y} + clip->m_height < m_iHeight))
        return false;
    // The picture's corners as DrawTilesTransformed places them. The pixels drawn are those whose centres
    // lie from the left edge on and before the right one (the top and bottom alike).
    const float w = static_cast<float>(srcRect.m_width), h = static_cast<float>(srcRect.m_height);
    const float startX = center ? -0.5f * w : 0.0f, startY = center ? -0.5f * h : 0.0f;
    float x0, y0, x1, y1;
    matrix.TransformPoint(startX, startY, x0, y0);
    matrix.TransformPoint(startX + w, startY + h, x1, y1);
    x0 += tx - 0.5f;
    x1 += tx - 0.5f;
    y0 += ty - 0.5f;
    y1 += ty - 0.5f;
    // Infinite or NaN coordinates describe no usable rectangle to compare.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    // A 640-pixel target has its last centre at 639. A 640-wide picture at x = 0 spans -0.5 to
    // 639.5, which just meets this limit.
    const float right = static_cast<float>(m_iWidth) - 0.5f, bottom = static_cast<float>(m_iHeight) - 0.5f;
    // Taking the smaller and larger of both corners lets mirrored pictures qualify as well.
    return std::min(x0, x1) <= 0.0f && std::min(y0, y1) <= 0.0f && std::max(x0, x1) >= right &&
           std::max(y0, y1) >= bottom;
}

void D3DInterface::DrawClippedFan(const D3DClipVertexList& vertices, const Rect& clip)
{
    // Worked on as a copy, since ClipToBox replaces the list's contents and the caller's outline
    // is const.
    D3DClipVertexList list = vertices;
    ClipToBox(list, ClipField_X, ClipField_Y, static_cast<float>(clip.m_x), static_cast<float>(clip.m_y),
              static_cast<float>(clip.m_x + clip.m_width), static_cast<float>(clip.m_y + clip.m_height));
    // Fewer than three vertices enclose no area, as when the outline lies wholly outside the clip.
    if (list.size() > 2)
        RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLEFAN, swdev::D3DFVF_TLVERTEX, list.data(),
                                                  static_cast<uint32_t>(list.size()), swdev::D3DDP_WAIT),
                      "DrawPrimitive (Tri) 2");
}

// --- Untextured drawing ---

void D3DInterface::FillRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    const uint32_t c = D3DColor(color);
    // The 64-bit sums keep a huge rectangle from overflowing, which would make it look smaller
    // than the target.
    const bool wholeTarget = rect.m_x <= 0 && rect.m_y <= 0 && int64_t{rect.m_x} + rect.m_width >= m_iWidth &&
                             int64_t{rect.m_y} + rect.m_height >= m_iHeight;
    // Such a fill hides whatever was drawn before, so it can wait for a picture that may hide it
    // in turn. The scene is opened now because DrawWaitingFill discards the fill when none is
    // open.
    if (drawMode == DRAWMODE_NORMAL && (c >> 24) == 0xFF && wholeTarget) {
        if (!BeginScene())
            return;
        // Takes the place of a fill still waiting, which it covers.
        m_bFillWaiting = true;
        m_rcWaitingFill = rect;
        m_dwWaitingFillColor = c;
        return;
    }
    // Partial, translucent or additive fills depend on what lies below, so a waiting fill is drawn
    // first.
    if (!EnsureScene())
        return;
    DrawFill(rect, c, drawMode);
}

void D3DInterface::DrawWaitingFill()
{
    if (!m_bFillWaiting)
        return;
    // Cleared whether or not the fill can be drawn, so it cannot turn up in a later scene.
    m_bFillWaiting = false;
    if (m_bInScene && m_pD3DDevice)
        DrawFill(m_rcWaitingFill, m_dwWaitingFillColor, DRAWMODE_NORMAL);
}

// Needs an open scene and does not look at the waiting fill itself, which is why DrawWaitingFill
// can call it.
void D3DInterface::DrawFill(const Rect& rect, uint32_t c, DrawMode drawMode)
{
    SetDrawMode(drawMode);
    // The half-pixel shift puts the edges between pixel centres: a width of 10 at x = 5 spans 4.5
    // to 14.5 and fills pixels 5 to 14.
    const float x0 = static_cast<float>(rect.m_x) - 0.5f, y0 = static_cast<float>(rect.m_y) - 0.5f;
    const float x1 = x0 + static_cast<float>(rect.m_width), y1 = y0 + static_cast<float>(rect.m_height);
    const D3DTLVertex strip[4] = {MakeVertex(x0, y0, c), MakeVertex(x0, y1, c), MakeVertex(x1, y0, c),
                                  MakeVertex(x1, y1, c)};
    // Without a texture the vertex colour alone is drawn; a texture left from an earlier picture
    // would be mixed in.
    RecordDXError(m_pD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLESTRIP, swdev::D3DFVF_TLVERTEX, strip, 4,
                                              swdev::D3DDP_WAIT),
                  "DrawPrimitive (Rect)");
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode)
{
    if (!EnsureScene())
        return;
    SetDrawMode(drawMode);
    const uint32_t c = D3DColor(color);
    // Whole coordinates already name pixel centres, so a line gets no half-pixel shift, unlike
    // DrawFill.
    const float ex = static_cast<float>(x2), ey = static_cast<float>(y2);
    // The short last segment lights the end point's pixel.
    const D3DTLVertex line[3] = {MakeVertex(static_cast<float>(x1), static_cast<float>(y1), c), MakeVertex(ex, ey, c),
                                 MakeVertex(ex + 0.5f, ey + 0.5f, c)};
    RecordDXError(m_pD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_LINESTRIP, swdev::D3DFVF_TLVERTEX, line, 3, swdev::D3DDP_WAIT),
                  "DrawPrimitive (Line)");
}

// Draws the points as a fan around the first one, so the outline should be convex. The offset (tx,
// ty) is added before clipping, so clip is in target coordinates.
void D3DInterface::FillPolygon(const Point* points, int32_t count, const Rect* clip, const Color& color,
                               DrawMode drawMode, int32_t tx, int32_t ty)
{
    if (!points || count <= 2 || !EnsureScene())
        return;
    SetDrawMode(drawMode);
    RecordDXError(m_pD3DDevice->SetTexture(0, nullptr), "SetTexture NULL");
    const uint32_t c = D3DColor(color);
    D3DClipVertexList list;
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        list.push_back(MakeVertex(static_cast<float>(points[i].m_x + tx), static_cast<float>(points[i].m_y + ty), c));
    if (!clip)
        RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLEFAN, swdev::D3DFVF_TLVERTEX, list.data(),
                                                  static_cast<uint32_t>(list.size()), swdev::D3DDP_WAIT),
                      "DrawPrimitive (FillPoly)");
    else
        DrawClippedFan(list, *clip);
}

// Reads triangleCount x 3 vertices, three in a row per triangle. A vertex colour of 0 stands for
// the drawing colour. An image held in one texture goes out in batches; otherwise triangles are
// cut along the tile borders.
void D3DInterface::DrawTexturedTriangles(const TexturedVertex* triangles, int32_t triangleCount, const Color& color,
                                         DrawMode drawMode, MemoryImage* image, float tx, float ty, bool linear)
{
    if (!triangles || triangleCount <= 0 || !EnsureScene() || !PrepareImage(image))
        return;
    SetDrawMode(drawMode);
    SetFiltering(linear);
    auto* textures = static_cast<ImageTextures*>(image->m_d3DData);
    const uint32_t defaultColor = D3DColor(color);
    std::vector<D3DTLVertex> vertices(static_cast<size_t>(triangleCount) * 3);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const TexturedVertex& in = triangles[i];
        // The scaling turns u and v over the image into units of tiles: with m_maxU = 2.5, u = 0.5
        // becomes 1.25, a quarter of the way into column 1.
        vertices[i] = MakeVertex(in.x + tx, in.y + ty, in.color != 0 ? in.color : defaultColor, in.u * textures->m_maxU,
                                 in.v * textures->m_maxV);
    }
    // The image fits in one texture, so the coordinates can be used as they are.
    if (textures->m_maxU <= 1.0f && textures->m_maxV <= 1.0f) {
        RecordDXError(m_pD3DDevice->SetTexture(0, textures->m_tiles[0].m_texture), "SetTexture gTexture");
        for (int32_t first = 0; first < triangleCount; first += kTriangleBatch) {
            const int32_t n = std::min(kTriangleBatch, triangleCount - first);
            RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLELIST, swdev::D3DFVF_TLVERTEX,
                                                      vertices.data() + static_cast<size_t>(first) * 3,
                                                      static_cast<uint32_t>(n * 3), swdev::D3DDP_WAIT),
                          "DrawPrimitive (TriList)");
        }
        return;
    }
    // Edge tiles are measured against this one, whose texture size is the tile step.
    const TextureTile& firstTile = textures->m_tiles[0];
    for (int32_t t = 0; t < triangleCount; ++t) {
        const D3DTLVertex* tri = vertices.data() + static_cast<size_t>(t) * 3;
        const float minU = std::min({tri[0].tu, tri[1].tu, tri[2].tu}), maxU = std::max({tri[0].tu, tri[1].tu, tri[2].tu});
        const float minV = std::min({tri[0].tv, tri[1].tv, tri[2].tv}), maxV = std::max({tri[0].tv, tri[1].tv, tri[2].tv});
        // Converting NaN or an infinite value to an integer is undefined, so such a triangle is
        // skipped.
        if (!std::isfinite(minU) || !std::isfinite(maxU) || !std::isfinite(minV) || !std::isfinite(maxV))
            continue;
        // The bounds are limited before conversion so they fit an int32_t. A u range of 0.3 to 1.2
        // gives columns 0 to 1; one ending exactly at 1.0 stops at column 0, as ceil(1.0) - 1 is
        // 0.
        const int32_t col0 = std::max(0, static_cast<int32_t>(std::floor(std::max(minU, -1.0f))));
        const int32_t col1 = std::min(textures->m_tilesAcross - 1,
                                      static_cast<int32_t>(std::ceil(std::min(maxU, 65536.0f))) - 1);
        const int32_t row0 = std::max(0, static_cast<int32_t>(std::floor(std::max(minV, -1.0f))));
        const int32_t row1 = std::min(textures->m_tilesDown - 1,
                                      static_cast<int32_t>(std::ceil(std::min(maxV, 65536.0f))) - 1);
        for (int32_t row = row0; row <= row1; ++row) {
            for (int32_t col = col0; col <= col1; ++col) {
                const TextureTile& tile = textures->m_tiles[static_cast<size_t>(row * textures->m_tilesAcross + col)];
                // A fresh copy per tile, because the coordinates are rebased to that tile and then
                // cut.
                D3DClipVertexList list(tri, tri + 3);
                for (D3DTLVertex& v : list) {
                    // Makes the tile's own range 0 to 1: 1.25 in column 1 becomes 0.25.
                    v.tu -= static_cast<float>(col);
                    v.tv -= static_cast<float>(row);
                    // Edge tiles may have smaller textures than the tile step: scale into them.
                    if (row == textures->m_tilesDown - 1)
                        v.tv *= static_cast<float>(firstTile.m_textureHeight) / static_cast<float>(tile.m_textureHeight);
                    // With a 256-wide first texture and a 64-wide one here, 0.25 becomes 0.25 x
                    // 256 / 64 = 1, the right end of the smaller texture.
                    if (col == textures->m_tilesAcross - 1)
                        v.tu *= static_cast<float>(firstTile.m_textureWidth) / static_cast<float>(tile.m_textureWidth);
                }
                // Cuts by texture coordinate, not by screen position: what remains is the part of
                // the triangle this tile supplies, and the new vertices get matching screen
                // positions by interpolation.
                ClipToBox(list, ClipField_U, ClipField_V, 0.0f, 0.0f, 1.0f, 1.0f);
                // The tile lies within the triangle's u and v bounds but the triangle itself
                // misses it.
                if (list.size() < 3)
                    continue;
                RecordDXError(m_pD3DDevice->SetTexture(0, tile.m_texture), "SetTexture gTexture");
                RecordDXError(m_pD3DDevice->DrawPrimitive(swdev::D3DPT_TRIANGLEFAN, swdev::D3DFVF_TLVERTEX, list.data(),
                                                          static_cast<uint32_t>(list.size()), swdev::D3DDP_WAIT),
                              "DrawPrimitive (Tri) 4");
            }
        }
    }
}

} // namespace Vyrn
