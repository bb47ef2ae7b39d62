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

    // Straight blit: DirectDraw's own blit or the software workers onto the surface; the memory image's
    // blit when this image has alpha of its own.
    void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color, DrawMode drawMode) override;
    // The workers; true when they drew onto the surface.
    virtual bool NormalBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);
    virtual bool AdditiveBlt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color);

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

private:
    void DropSurface();
    void WriteBitsToSurface();
    // DirectDraw's blit of the source's surface onto this one, around an outer lock.
    void HardwareBlt(DDImage* source, int32_t x, int32_t y, const Rect& srcRect);
    // The run walks of the software blits into the locked surface: source values (native, display
    // format), optional palette indices, the source's width and its run bytes.
    void DrawAlphaRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                       int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored);
    void DrawAdditiveRuns(const uint32_t* values, const uint8_t* indices, int32_t sourceWidth, const uint8_t* runs,
                          int32_t x, int32_t y, const Rect& srcRect, const Color& color, bool mirrored);
};

} // namespace Vyrn
