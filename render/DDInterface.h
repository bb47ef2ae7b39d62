#pragma once
// The picture on the screen: the DirectDraw objects of the main window, the draw surface every frame is
// drawn into and the screen image on it, the presentation of a finished frame (windowed by a blit, full
// screen by a flip), the software cursor that the cursor thread moves between frames, and the display's
// pixel format with its saturation tables for the image workers.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/VyrnTypes.h"
#include "platform/DirectDraw.h"
#include "platform/Sync.h"
#include "platform/Window.h"
#include "render/DisplayServices.h"
#include "render/ImageServices.h"
#include "render/NativeDisplay.h"

namespace Vyrn {

class D3DInterface;
class D3DTester;
class DDImage;
class Image;

// Results of DDInterface::Init.
enum DDInterfaceResult : int32_t {
    RESULT_OK = 0,
    RESULT_FAIL = 1,               // a clipper cannot be made
    RESULT_DD_CREATE_FAIL = 2,     // the DirectDraw objects cannot be made
    RESULT_SURFACE_FAIL = 3,       // a surface cannot be made or the back buffer found
    RESULT_EXCLUSIVE_FAIL = 4,     // exclusive full-screen mode refused
    RESULT_DISPCHANGE_FAIL = 5,    // the display mode cannot be set
    RESULT_INVALID_COLORDEPTH = 6, // neither 16 nor 32 bits per pixel
    RESULT_3D_FAIL = 7,            // Direct3D cannot start on the draw surface
};

// True when the display's masks run blue < green < red; set whenever the display makes a surface. The
// image workers take their packed shortcuts by it.
extern bool gDisplayRGBOrder;

// (a / g, b / g) with g the greatest common divisor by Euclid's remainder loop: 1024, 768 give 4, 3.
std::pair<int32_t, int32_t> GreatestCommonDivisor(int32_t a, int32_t b);

class DDInterface : public NativeDisplay, public ImageDisplayServices {
public:
    // `app` may be null: the defaults of DisplaySettings then hold.
    explicit DDInterface(DisplayAppServices* app);
    ~DDInterface() override;

    // Makes the display for the window anew, windowed or full screen; a DDInterfaceResult.
    int32_t Init(plat::HWND window, bool windowed);
    static std::string ResultToString(int32_t result);
    // True for a failure, which becomes the last error text ("context: DDERR_...").
    bool LogResult(plat::HRESULT result, const std::string& context);
    // The one way surfaces are made (also by the images), under the display lock. Refuses a display of
    // neither 16 nor 32 bits with DDERR_INVALIDPIXELFORMAT.
    plat::HRESULT CreateSurface(plat::DDSURFACEDESC2& desc, plat::DirectDrawSurface** out);
    // A new screen image on the draw surface, or (windowed, option set) on a video-memory surface of
    // its own.
    void CreateScreenImage(bool useVideoMemory);
    // Presents the frame (only the dirty rectangle when windowed and one is given); false when nothing
    // could be presented.
    bool Redraw(const Rect* dirty);
    // The software cursor's image (not owned; null: none); true when it changed.
    bool SetCursorImage(Image* image);
    // The cursor thread's move of the software cursor, drawn at once unless a present is running.
    void SetCursorPos(int32_t x, int32_t y);

    // Direct3D's textures of an image (D3DInterface::ReleaseImageTextures and ReadBackImage).
    void ReleaseImageTextures(MemoryImage* image) override;
    bool ReadBackImage(MemoryImage* image) override;

    void ReleaseAll();
    void ClearSurface(plat::DirectDrawSurface* surface);
    bool Decide3D(plat::HWND window);
    void DrawSoftwareCursor(plat::DirectDrawSurface* surface, bool screenCoordinates);
    void RestoreCursorBackground(plat::DirectDrawSurface* surface);
    void MoveSoftwareCursor(plat::DirectDrawSurface* surface, int32_t x, int32_t y);

    // Pixel format of the display (the masks, bit counts and shifts are the base's).
    int32_t m_iBitsPerPixel = 0;
    DisplayAppServices* m_pApp;
    D3DInterface* m_pD3DInterface = nullptr; // owned; made by the constructor
    D3DTester* m_pD3DTester = nullptr;       // owned; made by the first Init that runs the 3D test
    plat::CriticalSection m_csDisplay; // the display lock (re-entrant)
    std::atomic<bool> m_bPresenting{false};
    plat::DirectDraw* m_pDD = nullptr;
    plat::DirectDraw* m_pDD7 = nullptr;
    plat::DirectDrawSurface* m_pPrimarySurface = nullptr;
    plat::DirectDrawSurface* m_pBackBuffer = nullptr;
    plat::DirectDrawSurface* m_pDrawSurface = nullptr;
    int32_t m_iDrawWidth = 0;
    int32_t m_iDrawHeight = 0;
    int32_t m_iDrawAspectX = 1;
    int32_t m_iDrawAspectY = 1;
    int32_t m_iDesktopWidth = 0;
    int32_t m_iDesktopHeight = 0;
    int32_t m_iDesktopAspectX = 1;
    int32_t m_iDesktopAspectY = 1;
    bool m_bWholeFrame = false; // full screen: Redraw always presents the whole frame
    int32_t m_iDisplayWidth = 0;
    int32_t m_iDisplayHeight = 0;
    int32_t m_iDisplayAspectX = 1;
    int32_t m_iDisplayAspectY = 1;
    Rect m_rcPresentation; // where the draw surface is shown, in client coordinates
    int32_t m_iRequestedBitsPerPixel = 0;
    uint32_t m_dwRefreshRate = 60;
    int32_t m_iFrameInterval = 16;
    // Entry i = min(i, channel maximum), 2 x maximum + 1 entries: clamps additive channel sums.
    std::unique_ptr<int32_t[]> m_pRedSaturation;
    std::unique_ptr<int32_t[]> m_pGreenSaturation;
    std::unique_ptr<int32_t[]> m_pBlueSaturation;
    bool m_bInitialized = false;
    plat::HWND m_hWnd = nullptr;
    bool m_bWindowed = false;
    DDImage* m_pScreenImage = nullptr;
    bool m_bVideoMemoryScreen = false;
    int32_t m_iCursorAreaWidth = 64;
    int32_t m_iCursorAreaHeight = 64;
    std::atomic<int32_t> m_iCursorX{0}; // where the cursor should be; the cursor thread writes it too
    std::atomic<int32_t> m_iCursorY{0};
    std::atomic<int32_t> m_iDrawnCursorX{0}; // where it was last drawn
    std::atomic<int32_t> m_iDrawnCursorY{0};
    Image* m_pCursorImage = nullptr;
    bool m_bCursorShown = false; // on the visible picture, with the area under it saved
    plat::DirectDrawSurface* m_pOldCursorArea = nullptr; // what lies under the cursor
    plat::DirectDrawSurface* m_pNewCursorArea = nullptr; // where the cursor is composed
    DDImage* m_pOldCursorAreaImage = nullptr;
    DDImage* m_pNewCursorAreaImage = nullptr;
    std::string m_strLastError;

private:
    void SetPixelFormat(const plat::DDPIXELFORMAT& format);
    void DrawCursorImage(Image* target, int32_t x, int32_t y);
    bool SaveUnderCursor(plat::DirectDrawSurface* target, plat::DirectDrawSurface* surface, plat::RECT& onSurface,
                         plat::RECT& inArea);

    plat::DirectDrawEntryPoints m_entryPoints;
};

} // namespace Vyrn
