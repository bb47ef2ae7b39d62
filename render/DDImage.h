#pragma once
// The image of every loaded picture, of the screen and of every off-screen canvas: a memory image that
// can also own a DirectDraw surface in the display's pixel format. The surface is made lazily from the
// 32-bit bits (transparency becomes a source colour key), locked with a counted lock for drawing, and
// read back into bits when they are asked for; which copy is current follows every change (BitsChanged
// drops the surface, drawing straight onto the surface drops the memory copies).
#include <cstdint>

#include "platform/DirectDraw.h"
#include "render/MemoryImage.h"
#include "render/SurfaceAccess.h"

namespace Vyrn {

class DDInterface;

class DDImage : public MemoryImage, public SurfaceAccess {
public:
    explicit DDImage(DDInterface* display);
    ~DDImage() override;

    // Surfaces and the counted lock.
    bool Is3DDrawSurface() const override;
    bool CreateSurfaceFromBits() override;
    plat::DirectDrawSurface* GetOrCreateSurface();
    // Drops the surface, reading it back first when it holds the only copy of the pixels.
    void ReleaseSurface();
    void DeleteMemoryCopies() override;
    bool LockSurface() override;
    bool UnlockSurface() override;
    // Adopts a surface made elsewhere (the display's draw surface): the image takes its size.
    virtual void SetSurface(plat::DirectDrawSurface* surface);
    virtual void SetVideoMemory(bool videoMemory);
    virtual void CreateColorKeyedSurface();

    bool TryFillPolygon3D(const Point* points, int32_t count, const Rect* clip, const Color& color,
                          DrawMode drawMode, int32_t offsetX, int32_t offsetY, int32_t unused) override;

    // Fills and lines: straight onto the surface in its format, or on the bits when this image has
    // alpha of its own.
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode) override;
    void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color,
                             DrawMode drawMode) override;
    virtual void NormalFillRect(const Rect& rect, const Color& color);
    virtual void AdditiveFillRect(const Rect& rect, const Color& color);
    virtual void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color);

    // Straight blit: DirectDraw's own blit or the software workers onto the surface; the memory image's
    // blit when this image has alpha of its own.
    void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, DrawMode drawMode) override;
    // Mirrored left to right: the source's first column lands at x + width - 1.
    void BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                   DrawMode drawMode) override;
    void BltFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  DrawMode drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, bool fast) override;
    void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                          const Color& color, DrawMode drawMode, bool fast) override;
    void BltTransformed(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip, const Color& color,
                        DrawMode drawMode, const Rect& srcRect, bool bilinear) override;
    void DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int32_t triangleCount,
                               const Rect& clip, const Color& color, DrawMode drawMode, float offsetX, float offsetY,
                               bool bilinear) override;
    void FillSpansAlphaMasked(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                              const uint8_t* mask, int32_t maskX, int32_t maskY, int32_t maskPitch,
                              int32_t unused) override;
    // The palette form drops the surface: the next one is made from the palette.
    bool ConvertToPalette() override;
    // The blit workers; true when they drew onto the surface.
    virtual bool NormalBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);
    virtual bool AdditiveBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);
    virtual bool NormalBltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);
    virtual bool AdditiveBltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);

    // Storage forms, as the surface changes them.
    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ApplyMemoryOptions() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    void Create(int32_t width, int32_t height) override;
    uint32_t* GetBits() override;

    // Text output straight onto the surface.
    bool HasSurface() const override { return m_pSurface != nullptr; }
    bool IsLocked() const override { return m_nLockCount > 0; }
    void FlushIfScreen3D() override;
    bool GetSurfaceDC(plat::TextSurface& dc) override;
    void ReleaseSurfaceDC() override;

    DDInterface* m_pDDInterface;
    plat::DirectDrawSurface* m_pSurface = nullptr; // one reference owned
    bool m_bExternalSurface = false; // handed in: the memory operations leave it alone
    bool m_bNoLock = false;          // never locked for software drawing or reading
    bool m_bVideoMemory = false;     // new surfaces go to video memory
    bool m_bWantSurface = false;     // a surface was asked for; memory options make it again
    int32_t m_nLockCount = 0;
    plat::DDSURFACEDESC m_LockDesc;  // filled by the outermost lock
    // A lock for a drawing that writes only rows [top, bottom) of the surface: the unlock tells the surface
    // which rows changed (every lock of a drawing that does not say so counts all of them).
    bool LockSurfaceRows(int32_t top, int32_t bottom);

private:
    bool TakeLock(bool rowsKnown, int32_t top, int32_t bottom);
    // Lets go of the surface's lock, for good or for a blit of its own, telling it the rows written.
    void ReleaseLock();
    // The rows written under the lock held now, while every drawing under it said which.
    bool m_lockRowsKnown = false;
    int32_t m_lockTop = 0;
    int32_t m_lockBottom = 0;
    void DrawLineOf(bool antiAliased, double x1, double y1, double x2, double y2, const Color& color,
                    DrawMode drawMode);
    bool LockForWorker();
    template <typename PixelOp>
    void ForEachInRect(const Rect& rect, PixelOp op);
    template <typename PixelOp>
    void WalkLineOnSurface(double x1, double y1, double x2, double y2, PixelOp op);
    // Cuts a straight or mirrored blit to this image; false when nothing is left.
    bool ClipBlt(int32_t& x, int32_t& y, Rect& srcRect, bool mirrored) const;
    // Locks the surface and hands `draw` 32-bit-addressed pixels the rasterizer can draw into, with their
    // pitch, format code, the offset to add to positions and the clip inside them.
    template <typename Draw>
    void RasterOnSurface(const Rect& clip, Draw draw);
    // The software stretch into the locked surface (nearest neighbour), straight or mirrored.
    void NearestStretch(MemoryImage* source, const Rect& clipped, const DoubleRect& src, const Color& color,
                        DrawMode drawMode, bool mirrored);
    void DropSurface();
    void WriteBitsToSurface();
    // The software blit of each draw mode onto the surface, cut to it; the memory copies go once
    // something was drawn.
    void SurfaceBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, DrawMode drawMode,
                    bool mirrored);
    // DirectDraw's blit of the source's surface onto this one, around an outer lock.
    void HardwareBlt(DDImage* source, int32_t x, int32_t y, const Rect& srcRect);
    // The run walks of the software blits into the locked surface: source values (native, display
    // format), optional palette indices, the source's width and its run bytes.
    void DrawAlphaRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                       int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored);
    void DrawAdditiveRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                          int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored);
    // A memory image drawn through its alpha or additive run table under a lock of this surface; false
    // when nothing could be drawn.
    bool RunBlt(MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool additive,
                bool mirrored);
};

} // namespace Vyrn
