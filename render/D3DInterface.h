#pragma once
// Drawing on the display's draw surface through Direct3D 7 when the display runs in 3D mode: textured
// tiles (plain, clipped, mirrored, stretched, rotated and matrix-transformed blits), rectangle fills,
// lines, polygon fills and textured triangles, all as pre-transformed lit vertices with alpha blending
// and no depth buffer. Images are drawn from textures kept per image (D3DTexture.h).
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "base/VyrnTypes.h"
#include "core/Matrix.h"
#include "platform/Sync.h"
#include "render/D3DClip.h"
#include "render/D3DTexture.h"
#include "swdevice/SoftwareDevice.h"

namespace Vyrn {

class MemoryImage;
class DDInterface;

// What the Direct3D code and the 3D test need of the application. The application object derives from
// it and points gD3DApp at itself while it exists; with none (tests, tools) drawing never waits for a
// window, nothing is written to the registry and no demo is played or recorded.
class D3DAppServices {
public:
    virtual ~D3DAppServices() = default;
    // The window is minimised: nothing is drawn.
    virtual bool IsWindowMinimized() const = 0;
    // Writes a value below the application's key ("Test3D\RuntimeError": the subkey before the "\").
    virtual void RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size) = 0;
    // The application's registry key below "SOFTWARE\".
    virtual std::string GetRegistryKey() const = 0;
    virtual bool IsPlayingDemo() const = 0;
    // A recording demo stores the value; a playing one replaces it.
    virtual void DemoPassString(std::string& text) = 0;
    virtual void DemoPassBool(bool& value) = 0;
};
extern D3DAppServices* gD3DApp;

// The last Direct3D failure ("context: error name"); the display switches 3D off at its next present
// when it is not empty.
extern std::string gDirect3DFailureText;
// The texture filters are linear (false after every scene begins).
extern bool gD3DLinearFilter;

class D3DInterface {
public:
    D3DInterface();
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Starts Direct3D on the display's draw surface (the display's Init does, under the display lock, when
    // 3D is on); from then on the set of textured images is guarded by the display lock.
    bool Init(DDInterface* display);
    // Makes the device on the render target with the Direct3D object (each takes its own reference),
    // reads the texture limits and formats, sets the viewport and clears the target to opaque black.
    bool InitDevice(swdev::Direct3D7* d3d, swdev::RenderTarget* renderTarget);
    void ReleaseAll();
    // Ends an open scene, so that the surface may be written by other means.
    void Flush();
    // Records a failed result as the failure text and in the registry; true when it failed.
    bool RecordDXError(swdev::HRESULT result, const char* context);
    // Begins the scene when none is open, and draws a waiting fill: the target is then ready for any drawing.
    bool EnsureScene();
    void SetDrawMode(DrawMode drawMode);
    void SetFiltering(bool linear);

    // The lock that guards the set of textured images (the display's lock once a display owns this).
    void SetDisplayLock(plat::CriticalSection* lock) { m_pDisplayLock = lock ? lock : &m_ownLock; }

    // --- Drawing ---
    void Blt(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, DrawMode drawMode,
             bool linear);
    void BltClipped(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode);
    void BltMirror(MemoryImage* image, float x, float y, const Rect& srcRect, const Color& color, DrawMode drawMode);
    void StretchBlt(MemoryImage* image, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                    const Color& color, DrawMode drawMode, bool fastStretch, bool mirror);
    void BltRotated(MemoryImage* image, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, double angle, float centerX, float centerY);
    void BltTransformed(const Matrix3& matrix, MemoryImage* image, const Rect* clip, const Color& color,
                        DrawMode drawMode, const Rect& srcRect, bool linear, float tx, float ty, bool center);
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode);
    void FillPolygon(const Point* points, int32_t count, const Rect* clip, const Color& color, DrawMode drawMode,
                     int32_t tx, int32_t ty);
    // Triangles of three vertices each; a vertex colour of 0 takes the default colour.
    void DrawTexturedTriangles(const TexturedVertex* triangles, int32_t triangleCount, const Color& color,
                               DrawMode drawMode, MemoryImage* image, float tx, float ty, bool linear);

    // --- Textures of images ---
    // The image can be drawn from its textures (made or refreshed here).
    bool PrepareImage(MemoryImage* image);
    void ReleaseImageTextures(MemoryImage* image);
    // Takes the image out of the set of textured images (its texture data is going).
    void ForgetImage(MemoryImage* image);
    // Fills the image's bits from its textures; false when they are stale or cannot be read.
    bool ReadBackImage(MemoryImage* image);
    size_t GetTexturedImageCount() const { return m_texturedImages.size(); }

    swdev::Direct3DDevice7* GetDevice() const { return m_pD3DDevice; }

    int32_t m_iWidth = 640;
    int32_t m_iHeight = 480;
    swdev::RenderTarget* m_pRenderTarget = nullptr; // the display's draw surface (m_pSurfaceTarget) or a test's
    swdev::Direct3D7* m_pD3D = nullptr;
    swdev::Direct3DDevice7* m_pD3DDevice = nullptr;
    swdev::D3DVIEWPORT7 m_viewport;
    bool m_bInScene = false;
    // A fill of the whole target in one opaque colour is kept back until the target is drawn on by other
    // means or the scene ends: when the next drawing is an opaque picture over the whole target (a screen's
    // background picture over the screen's colour), it would never be seen and is not drawn at all.
    bool m_bFillWaiting = false;

private:
    bool BeginScene();
    void DrawWaitingFill();
    void DrawFill(const Rect& rect, uint32_t color, DrawMode drawMode);
    // The target's every pixel is covered by these tiles, drawn opaque.
    bool CoversTargetOpaquely(ImageTextures* textures, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                              DrawMode drawMode, const Rect* clip, float tx, float ty, bool center);
    void ReleaseDevice();
    void DrawTiles(ImageTextures* textures, float x, float y, const Rect& srcRect, uint32_t color);
    void DrawTilesTransformed(ImageTextures* textures, const Matrix3& matrix, const Rect& srcRect, uint32_t color,
                              const Rect* clip, float tx, float ty, bool center);
    void DrawClippedFan(const D3DClipVertexList& vertices, const Rect& clip);
    bool BuildTextures(MemoryImage* image, ImageTextures* textures);
    void FillTile(swdev::TextureSurface* texture, MemoryImage* image, int32_t x, int32_t y, int32_t textureWidth,
                  int32_t textureHeight, PixelFormat format);
    swdev::TextureSurface* CreateTileTexture(int32_t width, int32_t height, PixelFormat format);

    Rect m_rcWaitingFill;
    uint32_t m_dwWaitingFillColor = 0;
    std::unique_ptr<swdev::SurfaceRenderTarget> m_pSurfaceTarget;
    std::set<MemoryImage*> m_texturedImages;
    plat::CriticalSection m_ownLock;
    plat::CriticalSection* m_pDisplayLock = &m_ownLock;
};

// The vertex at t along a -> b as the display interface's clipping of fans and texture tiles makes it:
// InterpolateClipVertex with each channel a + (b - a) * t truncated toward zero, kept to 8 bits.
D3DTLVertex InterpolateTLVertex(const D3DTLVertex& a, const D3DTLVertex& b, float t);

// Colour as the device takes it: 0xAARRGGBB.
inline uint32_t D3DColor(const Color& c)
{
    return c.ToInt();
}

} // namespace Vyrn
