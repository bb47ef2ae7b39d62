#pragma once
// What the drawing context and the system fonts need of an image whose pixels also live in a display
// surface. The DirectDraw image implements it; drawing code finds it with a dynamic_cast.
#include "platform/SysFontBackend.h"

namespace Vyrn {

class SurfaceAccess {
public:
    virtual ~SurfaceAccess() = default;

    // The display draws through Direct3D and this image's surface is the display's draw surface, so
    // drawing must go through the 3D device.
    virtual bool Is3DDrawSurface() const = 0;

    virtual bool HasSurface() const = 0;
    // Creates the surface and copies the image's pixels into it; true when a surface exists afterwards.
    virtual bool CreateSurfaceFromBits() = 0;
    virtual bool IsLocked() const = 0;
    // Counted lock of the surface; false when it cannot be had (no surface, the 3D device owns it, the
    // lock failed). Each true LockSurface needs its UnlockSurface.
    virtual bool LockSurface() = 0;
    virtual bool UnlockSurface() = 0;
    // When this is the display's screen image and the display draws through Direct3D, ends the scene
    // (D3DInterface::Flush) so that the surface may be written by other means.
    virtual void FlushIfScreen3D() = 0;
    // The surface's pixels for text output (its device context); false when they cannot be had.
    virtual bool GetSurfaceDC(plat::TextSurface& dc) = 0;
    virtual void ReleaseSurfaceDC() = 0;
    // Drops every copy of the pixels held in memory, the surface now holding the newer picture.
    virtual void DeleteMemoryCopies() = 0;
};

} // namespace Vyrn
