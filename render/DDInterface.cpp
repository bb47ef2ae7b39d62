// The display interface: set-up of the DirectDraw objects, presentation and the software cursor.
#include "render/DDInterface.h"

#include <algorithm>

#include "core/DirectXErrors.h"
#include "core/VyrnUtil.h"
#include "render/D3DInterface.h"
#include "render/D3DTest.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "swraster/RowBands.h"

namespace Vyrn {

// True when blue has the lowest mask and red the highest. CreateSurface sets it from the primary
// surface, and the rotated blit needs it for its packed 16-bit forms.
bool gDisplayRGBOrder = false;

namespace {

using plat::DD_OK;
using plat::DdFailed;
using plat::HRESULT;

// Width and height of the cursor area's halves: the cursor is centred on its position.
constexpr int32_t kCursorHalf = 32;

// Right and bottom are exclusive, as DirectDraw expects: x 10 with width 5 gives 10 to 15.
plat::RECT ToRECT(const Rect& r) { return plat::RECT{r.m_x, r.m_y, r.m_x + r.m_width, r.m_y + r.m_height}; }

plat::DDBLTFX BltFx()
{
    plat::DDBLTFX fx;
    fx.dwSize = plat::kDDBltFxSize;
    return fx;
}

// Counting zero bits is undefined for 0, so an empty mask is answered separately; BitCount does
// the same.
int32_t LowestBit(uint32_t mask) { return mask ? __builtin_ctz(mask) : 0; }
// Measures from the lowest to the highest set bit, so the mask must be one unbroken run: 0x7E0 has
// 21 leading zeros and shift 5, hence 32 - 21 - 5 = 6.
int32_t BitCount(uint32_t mask) { return mask ? 32 - __builtin_clz(mask) - LowestBit(mask) : 0; }

// Indexed by the sum of two channel values, so it needs 2 * max + 1 entries: for 5 bits 63 of
// them, where index 40 holds 31.
std::unique_ptr<int32_t[]> SaturationTable(int32_t bits)
{
    const int32_t max = (1 << bits) - 1;
    auto table = std::make_unique<int32_t[]>(static_cast<size_t>(2 * max + 1));
    for (int32_t i = 0; i <= 2 * max; ++i)
        table[static_cast<size_t>(i)] = std::min(i, max);
    return table;
}

} // namespace

// Returns the reduced ratio rather than the divisor itself: 1024 and 768 share 256 and give 4 and
// 3. The two must not both be 0, as the divisor would then be 0.
std::pair<int32_t, int32_t> GreatestCommonDivisor(int32_t a, int32_t b)
{
    int32_t x = a, y = b;
    while (y != 0) {
        const int32_t r = x % y;
        x = y;
        y = r;
    }
    return {a / x, b / x};
}

DDInterface::DDInterface(DisplayAppServices* app) : m_pApp(app)
{
    // The pixel format is unknown until the first Init.
    m_dwRedMask = m_dwGreenMask = m_dwBlueMask = 0;
    m_iRedBits = m_iGreenBits = m_iBlueBits = 0;
    m_iRedShift = m_iGreenShift = m_iBlueShift = 0;
    m_bIs3D = false;
    m_pD3DInterface = new D3DInterface();
    // The 3D side gets this object's own lock, so both guard the display with the same critical
    // section.
    m_pD3DInterface->SetDisplayLock(&m_csDisplay);
    m_entryPoints = plat::LookUpDirectDraw();
}

DDInterface::~DDInterface()
{
    m_pRedSaturation.reset();
    m_pGreenSaturation.reset();
    m_pBlueSaturation.reset();
    // Has to run while m_pD3DInterface still exists, because ReleaseAll calls into it.
    ReleaseAll();
    delete m_pD3DInterface;
    m_pD3DInterface = nullptr;
    delete m_pD3DTester;
    m_pD3DTester = nullptr;
}

std::string DDInterface::ResultToString(int32_t result)
{
    switch (result) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DD_CREATE_FAIL: return "RESULT_DD_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

// True means failure, so callers can write "if (LogResult(...)) return". A success leaves
// m_strLastError as it was.
bool DDInterface::LogResult(HRESULT result, const std::string& context)
{
    if (!DdFailed(result))
        return false;
    m_strLastError =
        FormatString("%s: %s", context.c_str(), GetDirectXErrorName(static_cast<uint32_t>(result)).c_str());
    return true;
}

// Hands out the old surface interface whichever DirectDraw object exists, so the rest of the class
// deals with one type. On success the caller owns one reference.
HRESULT DDInterface::CreateSurface(plat::DDSURFACEDESC2& desc, plat::DirectDrawSurface** out)
{
    // Init already holds this lock when it calls here, so the lock has to allow the same thread in
    // again.
    plat::CriticalSectionLock lock(m_csDisplay);
    if (!out)
        return plat::DDERR_INVALIDPARAMS;
    *out = nullptr;
    HRESULT hr;
    if (m_pDD7) {
        plat::DirectDrawSurface* surface7 = nullptr;
        hr = m_pDD7->CreateSurface(&desc, &surface7, nullptr);
        if (DdFailed(hr))
            return hr;
        // The query takes a reference of its own, so the newer interface can be released straight
        // away. A failed query is caught by the common check further down.
        hr = surface7->QueryInterface(plat::IID_IDirectDrawSurface, reinterpret_cast<void**>(out));
        surface7->Release();
    } else if (m_pDD) {
        // The older descriptor has a different layout, so the fields are copied one by one; of the
        // capabilities just the first word carries over.
        plat::DDSURFACEDESC old;
        old.dwSize = plat::kDDSurfaceDescSize;
        old.dwFlags = desc.dwFlags;
        old.dwHeight = desc.dwHeight;
        old.dwWidth = desc.dwWidth;
        old.lPitch = desc.lPitch;
        old.dwBackBufferCount = desc.dwBackBufferCount;
        old.dwRefreshRate = desc.dwRefreshRate;
        old.dwAlphaBitDepth = desc.dwAlphaBitDepth;
        old.dwReserved = desc.dwReserved;
        old.lpSurface = desc.lpSurface;
        old.ddpfPixelFormat = desc.ddpfPixelFormat;
        old.ddsCaps.dwCaps = desc.ddsCaps.dwCaps;
        hr = m_pDD->CreateSurface(&old, out, nullptr);
    } else {
        return plat::DDERR_INVALIDOBJECT;
    }
    if (DdFailed(hr))
        return hr;

    // The first surface of an Init is the primary itself.
    plat::DirectDrawSurface* primary = m_pPrimarySurface ? m_pPrimarySurface : *out;
    plat::DDSURFACEDESC pd;
    pd.dwSize = plat::kDDSurfaceDescSize;
    pd.dwFlags = plat::DDSD_PIXELFORMAT;
    if (primary && primary->GetSurfaceDesc(&pd) == DD_OK) {
        const plat::DDPIXELFORMAT& f = pd.ddpfPixelFormat;
        // Read again on every successful creation, so the flag follows the primary surface when a
        // new Init changes the display format.
        gDisplayRGBOrder = f.dwBBitMask < f.dwGBitMask && f.dwGBitMask < f.dwRBitMask;
        // The software drawing handles 16 and 32 bits alone. The new surface is given back and the
        // caller's pointer cleared, so nothing is left to release.
        if (f.dwRGBBitCount != 16 && f.dwRGBBitCount != 32) {
            (*out)->Release();
            *out = nullptr;
            return plat::DDERR_INVALIDPIXELFORMAT;
        }
    }
    return DD_OK;
}

// Derives shift, width and saturation table from each mask: 0xF800 gives shift 11 and 5 bits. The
// tables depend on the widths and so come last.
void DDInterface::SetPixelFormat(const plat::DDPIXELFORMAT& format)
{
    m_iBitsPerPixel = static_cast<int32_t>(format.dwRGBBitCount);
    m_dwRedMask = format.dwRBitMask;
    m_dwGreenMask = format.dwGBitMask;
    m_dwBlueMask = format.dwBBitMask;
    m_iRedShift = LowestBit(m_dwRedMask);
    m_iGreenShift = LowestBit(m_dwGreenMask);
    m_iBlueShift = LowestBit(m_dwBlueMask);
    m_iRedBits = BitCount(m_dwRedMask);
    m_iGreenBits = BitCount(m_dwGreenMask);
    m_iBlueBits = BitCount(m_dwBlueMask);
    m_pRedSaturation = SaturationTable(m_iRedBits);
    m_pGreenSaturation = SaturationTable(m_iGreenBits);
    m_pBlueSaturation = SaturationTable(m_iBlueBits);
}

// Returns whether a test ran in this call, not whether 3D is on; that answer is left in m_bIs3D.
bool DDInterface::Decide3D(plat::HWND window)
{
    const DisplaySettings settings = m_pApp ? m_pApp->GetDisplaySettings() : DisplaySettings{};
    // The tester stays alive until the destructor, so the test runs at most once per object and
    // later calls to Init keep its verdict.
    if (m_pD3DTester || !(settings.m_bForce3DTest || settings.m_bRun3DTest))
        return false;
    m_pD3DTester = new D3DTester();
    m_pD3DTester->m_nMinVidMemory = static_cast<uint32_t>(settings.m_iMinVidMemory);
    m_pD3DTester->m_nRecVidMemory = static_cast<uint32_t>(settings.m_iRecVidMemory);
    m_pD3DTester->TestD3D(m_pDD7, window);
    // Being asked for the test switches 3D on, and a reason for failure then overrules it. With
    // m_bForce3DTest alone a passed test leaves m_bIs3D as it was.
    if (settings.m_bRun3DTest)
        m_bIs3D = true;
    if (!m_pD3DTester->m_strFailureReason.empty())
        m_bIs3D = false;
    return true;
}

// Builds the display from nothing: DirectDraw object, 3D decision, sizes, surfaces, refresh rate,
// cursor areas, pixel format, screen image and last Direct3D. An early return leaves
// m_bInitialized false, and the next ReleaseAll clears up what was made so far.
int32_t DDInterface::Init(plat::HWND window, bool windowed)
{
    plat::CriticalSectionLock lock(m_csDisplay);
    m_bInitialized = false;
    ReleaseAll();

    HRESULT createResult = DD_OK;
    if (m_entryPoints.directDrawCreateEx) {
        void* dd7 = nullptr;
        const HRESULT hr = m_entryPoints.directDrawCreateEx(nullptr, &dd7, plat::IID_IDirectDraw7, nullptr);
        m_pDD7 = static_cast<plat::DirectDraw*>(dd7);
        if (LogResult(hr, "DirectDrawCreateEx"))
            return RESULT_DD_CREATE_FAIL;
        // The rest of the class works through the older interface. It is asked from the same
        // object, so m_pDD and m_pDD7 refer to one DirectDraw instance.
        if (LogResult(m_pDD7->QueryInterface(plat::IID_IDirectDraw, reinterpret_cast<void**>(&m_pDD)),
                      "QueryrInterface IID_IDirectDraw"))
            return RESULT_DD_CREATE_FAIL;
    } else if (m_entryPoints.directDrawCreate) {
        createResult = m_entryPoints.directDrawCreate(nullptr, &m_pDD, nullptr);
    } else {
        // A DirectDraw library without either entry point cannot make a display.
        createResult = plat::DDERR_UNSUPPORTED;
    }

    // The order of the test matters: m_pD3DTester is certain to exist only after Decide3D returned
    // true.
    if (Decide3D(window) && m_pD3DTester->m_bFirstTest && m_pApp)
        m_pApp->OnFirst3DTest();

    const DisplaySettings settings = m_pApp ? m_pApp->GetDisplaySettings() : DisplaySettings{};
    m_hWnd = window;
    m_iDrawWidth = settings.m_iWidth;
    m_iDrawHeight = settings.m_iHeight;
    std::tie(m_iDrawAspectX, m_iDrawAspectY) = GreatestCommonDivisor(m_iDrawWidth, m_iDrawHeight);
    m_iDesktopWidth = plat::GetSystemMetrics(plat::SM_CXSCREEN);
    m_iDesktopHeight = plat::GetSystemMetrics(plat::SM_CYSCREEN);
    // A screen size of 0 cannot be reduced to a ratio, so the earlier aspect values stay in that
    // case.
    if (m_iDesktopWidth > 0 && m_iDesktopHeight > 0)
        std::tie(m_iDesktopAspectX, m_iDesktopAspectY) = GreatestCommonDivisor(m_iDesktopWidth, m_iDesktopHeight);
    m_iDisplayWidth = m_iDrawWidth;
    m_iDisplayHeight = m_iDrawHeight;
    m_iDisplayAspectX = m_iDrawAspectX;
    m_iDisplayAspectY = m_iDrawAspectY;
    m_rcPresentation = Rect(0, 0, m_iDrawWidth, m_iDrawHeight);
    m_iRequestedBitsPerPixel = settings.m_iColorDepth;
    m_bWindowed = windowed;
    m_bCursorShown = false;
    DebugPrint("Application requests %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(m_iDrawWidth),
               static_cast<unsigned long>(m_iDrawHeight), m_iDrawAspectX, m_iDrawAspectY);
    // The result of the older entry point, or of finding none, is judged only now, after the sizes
    // have been filled in. Beyond this line m_pDD is in use.
    if (!m_pDD7 && LogResult(createResult, "DirectDrawCreate"))
        return RESULT_DD_CREATE_FAIL;

    const uint32_t caps3D = m_bIs3D ? plat::DDSCAPS_3DDEVICE : 0;
    plat::DDSURFACEDESC2 drawDesc;
    drawDesc.dwSize = plat::kDDSurfaceDesc2Size;
    drawDesc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    // With 3D the picture must lie in video memory as a render target; without it, it is a plain
    // surface in system memory that the software blits lock.
    drawDesc.ddsCaps.dwCaps = m_bIs3D ? (plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_3DDEVICE | plat::DDSCAPS_VIDEOMEMORY)
                                      : (plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY);
    // The clipper keeps blits to the primary inside the window's visible part. The surface holds
    // its own reference, so the local one is released in either case.
    auto attachClipper = [&](const char* context) {
        plat::DirectDrawClipper* clipper = nullptr;
        if (LogResult(m_pDD->CreateClipper(0, &clipper, nullptr), context))
            return false;
        if (clipper->SetHWnd(0, window) == DD_OK)
            m_pPrimarySurface->SetClipper(clipper);
        clipper->Release();
        return true;
    };

    if (!windowed) {
        DebugPrint("Desktop is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(m_iDesktopWidth),
                   static_cast<unsigned long>(m_iDesktopHeight), m_iDesktopAspectX, m_iDesktopAspectY);
        m_iDisplayWidth = m_iDesktopWidth;
        m_iDisplayHeight = m_iDesktopHeight;
        m_iDisplayAspectX = m_iDesktopAspectX;
        m_iDisplayAspectY = m_iDesktopAspectY;
        m_bWholeFrame = true;
        if (!settings.m_bFillScreen) {
            // The picture keeps its shape, centred between bars.
            const int32_t width = m_iDrawHeight > 0 ? m_iDrawWidth * m_iDesktopHeight / m_iDrawHeight : 0;
            // A picture of 800 x 600 on a 1920 x 1080 desktop becomes 800 * 1080 / 600 = 1440 wide
            // and starts at (1920 - 1440) / 2 = 240. The height always fills the desktop.
            m_rcPresentation = Rect((m_iDesktopWidth - width) / 2, 0, width, m_iDesktopHeight);
        } else {
            m_iDrawAspectX = m_iDesktopAspectX;
            m_iDrawAspectY = m_iDesktopAspectY;
            // Unless a wide width was set already, the draw width follows the desktop's shape: 600
            // lines at 16:9 give 16 * 600 / 9 = 1066. The draw surface below is created with this
            // changed width.
            if (!settings.m_bWideWidth)
                m_iDrawWidth = m_iDrawAspectX * m_iDrawHeight / m_iDrawAspectY;
            m_rcPresentation = Rect(0, 0, m_iDesktopWidth, m_iDesktopHeight);
        }
        DebugPrint("Display is           %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(m_iDesktopWidth),
                   static_cast<unsigned long>(m_iDesktopHeight), m_iDisplayAspectX, m_iDisplayAspectY);
        // Exclusive mode has to be granted before the display mode may be changed.
        if (LogResult(m_pDD->SetCooperativeLevel(window, plat::DDSCL_EXCLUSIVE | plat::DDSCL_FULLSCREEN),
                      "SetCooperativeLevel FullScreen"))
            return RESULT_EXCLUSIVE_FAIL;
        if (LogResult(m_pDD->SetDisplayMode(static_cast<uint32_t>(m_iDisplayWidth),
                                            static_cast<uint32_t>(m_iDisplayHeight),
                                            static_cast<uint32_t>(m_iRequestedBitsPerPixel)),
                      "SetDisplayMode FullScreen"))
            return RESULT_DISPCHANGE_FAIL;
        plat::DDSURFACEDESC2 primaryDesc;
        primaryDesc.dwSize = plat::kDDSurfaceDesc2Size;
        primaryDesc.dwFlags = plat::DDSD_CAPS | plat::DDSD_BACKBUFFERCOUNT;
        primaryDesc.dwBackBufferCount = 1;
        primaryDesc.ddsCaps.dwCaps = plat::DDSCAPS_PRIMARYSURFACE | plat::DDSCAPS_FLIP | plat::DDSCAPS_COMPLEX | caps3D;
        if (LogResult(CreateSurface(primaryDesc, &m_pPrimarySurface), "CreateSurface FullScreen Primary"))
            return RESULT_SURFACE_FAIL;
        plat::DDSCAPS backCaps;
        backCaps.dwCaps = plat::DDSCAPS_BACKBUFFER;
        if (LogResult(m_pPrimarySurface->GetAttachedSurface(&backCaps, &m_pBackBuffer), "GetAttachedSurface"))
            return RESULT_SURFACE_FAIL;
        // New video memory holds arbitrary content, and bars beside the picture are not covered by
        // the presentation blit; both buffers are cleared because flipping shows them in turn.
        ClearSurface(m_pPrimarySurface);
        ClearSurface(m_pBackBuffer);
        drawDesc.dwWidth = static_cast<uint32_t>(m_iDrawWidth);
        drawDesc.dwHeight = static_cast<uint32_t>(m_iDrawHeight);
        if (LogResult(CreateSurface(drawDesc, &m_pDrawSurface), "CreateSurface FullScreen DrawSurface"))
            return RESULT_SURFACE_FAIL;
        if (!attachClipper("CreateClipper FullScreen"))
            return RESULT_FAIL;
        if (!settings.m_bAllowPageFlip)
            m_pDD->FlipToGDISurface();
    } else {
        m_iDisplayWidth = settings.m_iClientWidth;
        m_iDisplayHeight = settings.m_iClientHeight;
        // The picture is stretched to the client area when that differs from the draw size, as
        // Redraw maps the draw surface onto this rectangle.
        m_rcPresentation = Rect(0, 0, m_iDisplayWidth, m_iDisplayHeight);
        DebugPrint("Window is            %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(m_iDisplayWidth),
                   static_cast<unsigned long>(m_iDisplayHeight), m_iDisplayAspectX, m_iDisplayAspectY);
        m_pDD->SetCooperativeLevel(window, plat::DDSCL_NORMAL);
        plat::DDSURFACEDESC2 primaryDesc;
        primaryDesc.dwSize = plat::kDDSurfaceDesc2Size;
        primaryDesc.dwFlags = plat::DDSD_CAPS;
        primaryDesc.ddsCaps.dwCaps = plat::DDSCAPS_PRIMARYSURFACE | caps3D;
        const HRESULT hr = CreateSurface(primaryDesc, &m_pPrimarySurface);
        // A desktop with an unsupported colour depth gets its own result, so that the caller can
        // tell it from other surface failures.
        if (LogResult(hr, "CreateSurface Windowed Primary"))
            return hr == plat::DDERR_INVALIDPIXELFORMAT ? RESULT_INVALID_COLORDEPTH : RESULT_SURFACE_FAIL;
        drawDesc.dwWidth = static_cast<uint32_t>(m_iDrawWidth);
        drawDesc.dwHeight = static_cast<uint32_t>(m_iDrawHeight);
        if (LogResult(CreateSurface(drawDesc, &m_pDrawSurface), "CreateSurface Windowed DrawSurface"))
            return RESULT_SURFACE_FAIL;
        if (!attachClipper("CreateClipper Windowed"))
            return RESULT_FAIL;
    }
    DebugPrint("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", static_cast<unsigned long>(m_iDrawWidth),
               static_cast<unsigned long>(m_iDrawHeight), m_iDrawAspectX, m_iDrawAspectY);

    uint32_t hz = 0;
    const HRESULT hzResult = m_pDD->GetMonitorFrequency(&hz);
    m_dwRefreshRate = hz;
    // A rate that is unknown or below 60 counts as 60, one above 100 as 100, and either way the
    // application is told that vertical sync cannot be relied on. This also keeps the division
    // below away from 0.
    if (DdFailed(hzResult) || hz < 60 || hz > 100) {
        m_dwRefreshRate = (!DdFailed(hzResult) && hz > 100) ? 100 : 60;
        if (m_pApp)
            m_pApp->SetVSyncBroken();
    }
    // Whole milliseconds, rounded down: 60 Hz gives 16 and 75 Hz gives 13.
    m_iFrameInterval = static_cast<int32_t>(1000 / m_dwRefreshRate);

    plat::DDSURFACEDESC2 areaDesc;
    areaDesc.dwSize = plat::kDDSurfaceDesc2Size;
    areaDesc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    areaDesc.dwWidth = static_cast<uint32_t>(m_iCursorAreaWidth);
    areaDesc.dwHeight = static_cast<uint32_t>(m_iCursorAreaHeight);
    areaDesc.ddsCaps.dwCaps = plat::DDSCAPS_OFFSCREENPLAIN | plat::DDSCAPS_SYSTEMMEMORY;
    // The old area holds the background under the cursor now on show; the new one is where the
    // next cursor picture is put together before it becomes visible.
    if (LogResult(CreateSurface(areaDesc, &m_pOldCursorArea), "CreateSurface OldCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (LogResult(CreateSurface(areaDesc, &m_pNewCursorArea), "CreateSurface NewCursorArea"))
        return RESULT_SURFACE_FAIL;
    m_pOldCursorAreaImage = new DDImage(this);
    m_pOldCursorAreaImage->SetSurface(m_pOldCursorArea);
    m_pOldCursorAreaImage->ForceAlphaFlags(false, false);
    m_pNewCursorAreaImage = new DDImage(this);
    m_pNewCursorAreaImage->SetSurface(m_pNewCursorArea);
    m_pNewCursorAreaImage->ForceAlphaFlags(false, false);

    plat::DDSURFACEDESC pd;
    pd.dwSize = plat::kDDSurfaceDescSize;
    pd.dwFlags = plat::DDSD_PIXELFORMAT | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
    m_pPrimarySurface->GetSurfaceDesc(&pd);
    if (pd.ddpfPixelFormat.dwRGBBitCount != 16 && pd.ddpfPixelFormat.dwRGBBitCount != 32)
        return RESULT_INVALID_COLORDEPTH;
    // The blits take shifts and saturation tables from here, so this must be done before anything
    // is drawn through the screen image.
    SetPixelFormat(pd.ddpfPixelFormat);

    CreateScreenImage(m_bVideoMemoryScreen);

    if (m_bIs3D && !m_pD3DInterface->Init(this)) {
        m_strLastError = "3D init error: " + gDirect3DFailureText;
        return RESULT_3D_FAIL;
    }
    // Set last, so Redraw and SetCursorPos do nothing on a display that was only partly built.
    m_bInitialized = true;
    return RESULT_OK;
}

void DDInterface::ClearSurface(plat::DirectDrawSurface* surface)
{
    plat::DDSURFACEDESC desc;
    desc.dwSize = plat::kDDSurfaceDescSize;
    if (!surface || DdFailed(surface->Lock(nullptr, &desc, plat::DDLOCK_WAIT | plat::DDLOCK_WRITEONLY, nullptr)))
        return;
    // Clears just the visible pixels of a row and then moves on by lPitch, which may be larger:
    // 800 pixels at 16 bits are 1600 bytes.
    const size_t rowBytes = static_cast<size_t>(desc.dwWidth) * desc.ddpfPixelFormat.dwRGBBitCount / 8;
    auto* row = static_cast<uint8_t*>(desc.lpSurface);
    for (uint32_t y = 0; y < desc.dwHeight; ++y, row += desc.lPitch)
        std::fill(row, row + rowBytes, uint8_t{0});
    surface->Unlock(nullptr);
}

void DDInterface::CreateScreenImage(bool useVideoMemory)
{
    plat::CriticalSectionLock lock(m_csDisplay);
    m_bVideoMemoryScreen = useVideoMemory;
    // In full screen the back buffer from the flip chain is there already and is used as it is; a
    // window needs a surface of its own.
    if (!m_pBackBuffer && m_pDD && useVideoMemory) {
        plat::DDSURFACEDESC2 desc;
        desc.dwSize = plat::kDDSurfaceDesc2Size;
        desc.dwFlags = plat::DDSD_CAPS | plat::DDSD_HEIGHT | plat::DDSD_WIDTH;
        desc.dwWidth = static_cast<uint32_t>(m_iDrawWidth);
        desc.dwHeight = static_cast<uint32_t>(m_iDrawHeight);
        desc.ddsCaps.dwCaps = plat::DDSCAPS_VIDEOMEMORY;
        // Without video memory the screen image falls back to the draw surface, and the cleared
        // flag makes Redraw present from there too.
        if (DdFailed(CreateSurface(desc, &m_pBackBuffer)))
            m_bVideoMemoryScreen = false;
    }
    delete m_pScreenImage;
    m_pScreenImage = new DDImage(this);
    m_pScreenImage->SetSurface(m_bVideoMemoryScreen ? m_pBackBuffer : m_pDrawSurface);
    // Rotated blits check this flag and skip a screen that lives in video memory.
    m_pScreenImage->m_bNoLock = m_bVideoMemoryScreen;
    m_pScreenImage->m_bVideoMemory = m_bVideoMemoryScreen;
    m_pScreenImage->ForceAlphaFlags(false, false);
}

// Presents the draw surface or the video-memory screen, with the software cursor added on three of
// the four ways. dirty is in client coordinates and counts only while whole frames are not
// required.
bool DDInterface::Redraw(const Rect* dirty)
{
    plat::CriticalSectionLock lock(m_csDisplay);
    if (!m_bInitialized)
        return false;
    const plat::DDBLTFX fx = BltFx();
    // Lets SetCursorPos return at once instead of waiting for the lock during a frame. Every way
    // out after this line must clear it again.
    m_bPresenting = true;
    if (m_bIs3D) {
        // A Direct3D failure during the frame switches 3D off; the application then makes the display anew.
        if (!gDirect3DFailureText.empty()) {
            m_bPresenting = false;
            m_bIs3D = false;
            return false;
        }
        m_pD3DInterface->Flush();
    }

    plat::RECT src, dest;
    if (!dirty || m_bWholeFrame) {
        dest = ToRECT(m_rcPresentation);
        src = plat::RECT{0, 0, m_iDrawWidth, m_iDrawHeight};
    } else {
        // A partial update copies the rectangle to the same place without scaling, so it presumes
        // that the draw size and the client size agree.
        src = dest = ToRECT(*dirty);
    }
    plat::POINT origin;
    plat::ClientToScreen(m_hWnd, &origin);
    dest.left += origin.x;
    dest.right += origin.x;
    dest.top += origin.y;
    dest.bottom += origin.y;

    plat::DDSURFACEDESC sync;
    sync.dwSize = plat::kDDSurfaceDescSize;
    // Nothing is read here: taking the lock with DDLOCK_WAIT holds the code until the surface is
    // free, so the presentation starts from a finished picture.
    if (m_pDrawSurface && m_pDrawSurface->Lock(nullptr, &sync, plat::DDLOCK_WAIT | plat::DDLOCK_READONLY, nullptr) == DD_OK)
        m_pDrawSurface->Unlock(nullptr);

    const DisplaySettings settings = m_pApp ? m_pApp->GetDisplaySettings() : DisplaySettings{};
    const bool waitVBlank = settings.m_bWaitForVSync && !settings.m_bTimerVSyncWindowed;
    HRESULT hr = DD_OK;
    const char* context = "Redraw Windowed";
    if (m_bWindowed && !m_bVideoMemoryScreen) {
        // The position is copied once per frame, because another thread may move the cursor
        // meanwhile. Drawing and restoring must use the same spot, or the background would be put
        // back in the wrong place.
        m_iDrawnCursorX = m_iCursorX.load();
        m_iDrawnCursorY = m_iCursorY.load();
        DrawSoftwareCursor(m_pDrawSurface, false);
        if (waitVBlank)
            m_pDD->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN, nullptr);
        hr = m_pPrimarySurface->Blt(&dest, m_pDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        if (m_bCursorShown) {
            // The screen image must never keep the cursor; the visible picture does.
            RestoreCursorBackground(m_pDrawSurface);
            // RestoreCursorBackground clears the flag, yet the primary still shows the cursor.
            // With the flag left false, SetCursorPos would draw a second cursor instead of moving
            // this one.
            m_bCursorShown = true;
        }
    } else if (m_bWindowed) {
        if (waitVBlank)
            m_pDD->WaitForVerticalBlank(plat::DDWAITVB_BLOCKBEGIN, nullptr);
        m_iDrawnCursorX = m_iCursorX.load();
        m_iDrawnCursorY = m_iCursorY.load();
        // The video-memory screen is blitted in client coordinates like the draw surface, so the cursor
        // goes there in client coordinates too, and comes off again after the blit: that surface is the
        // screen image, which must not keep it.
        DrawSoftwareCursor(m_pBackBuffer, false);
        hr = m_pPrimarySurface->Blt(&dest, m_pBackBuffer, &src, plat::DDBLT_WAIT, &fx);
        if (m_bCursorShown) {
            RestoreCursorBackground(m_pBackBuffer);
            m_bCursorShown = true;
        }
    } else if (!settings.m_bPopupShown && settings.m_bAllowPageFlip) {
        context = "Redraw FullScreen Flip";
        // A video-memory screen already is the back buffer, so there is nothing to copy before the
        // flip.
        if (!m_bVideoMemoryScreen)
            m_pBackBuffer->Blt(&dest, m_pDrawSurface, &src, plat::DDBLT_WAIT, &fx);
        // The cursor goes onto the back buffer after the picture and is not taken off again here:
        // the flip makes this buffer the visible one.
        m_iDrawnCursorX = m_iCursorX.load();
        m_iDrawnCursorY = m_iCursorY.load();
        DrawSoftwareCursor(m_pBackBuffer, true);
        hr = m_pPrimarySurface->Flip(nullptr, plat::DDFLIP_WAIT);
    } else {
        context = "Redraw FullScreen Blt";
        hr = m_pPrimarySurface->Blt(&dest, m_pDrawSurface, &src, plat::DDBLT_WAIT, &fx);
    }
    m_bPresenting = false;
    return !LogResult(hr, context);
}

// Keeps the pointer without taking ownership, so the image must outlive its use here. What is on
// the screen changes with the next draw or move.
bool DDInterface::SetCursorImage(Image* image)
{
    plat::CriticalSectionLock lock(m_csDisplay);
    const bool changed = image != m_pCursorImage;
    m_pCursorImage = image;
    return changed;
}

void DDInterface::SetCursorPos(int32_t x, int32_t y)
{
    // Stored before the lock is taken, so a frame in progress can still pick up the new position
    // even though this call returns early.
    m_iCursorX = x;
    m_iCursorY = y;
    if (m_bPresenting)
        return;
    plat::CriticalSectionLock lock(m_csDisplay);
    if (!m_bInitialized)
        return;
    // A cursor already on the primary is moved with its saved background; otherwise there is
    // nothing to put back and it is drawn for the first time.
    if (m_bCursorShown) {
        MoveSoftwareCursor(m_pPrimarySurface, x, y);
    } else {
        m_iDrawnCursorX = x;
        m_iDrawnCursorY = y;
        DrawSoftwareCursor(m_pPrimarySurface, true);
    }
}

void DDInterface::DrawCursorImage(Image* target, int32_t x, int32_t y)
{
    Graphics g(target);
    g.DrawImage(m_pCursorImage, x, y);
}

// Copies what lies under `onSurface` into the area at `inArea`; on failure the rectangle is cut to the
// primary surface's bounds once and tried again. Both rectangles describe what was saved afterwards.
bool DDInterface::SaveUnderCursor(plat::DirectDrawSurface* target, plat::DirectDrawSurface* surface,
                                  plat::RECT& onSurface, plat::RECT& inArea)
{
    const plat::DDBLTFX fx = BltFx();
    if (target->Blt(&inArea, surface, &onSurface, plat::DDBLT_WAIT, &fx) == DD_OK)
        return true;
    plat::DDSURFACEDESC pd;
    pd.dwSize = plat::kDDSurfaceDescSize;
    if (m_pPrimarySurface->GetSurfaceDesc(&pd) != DD_OK)
        return false;
    // Negative edges and edges beyond the primary are pulled in. With left at -10 the cut starts
    // at 0 and the area's left moves by 10 too, so both rectangles keep the same size and nothing
    // is stretched.
    const plat::RECT cut{std::max(onSurface.left, 0), std::max(onSurface.top, 0),
                         std::min(onSurface.right, static_cast<int32_t>(pd.dwWidth)),
                         std::min(onSurface.bottom, static_cast<int32_t>(pd.dwHeight))};
    inArea.left += cut.left - onSurface.left;
    inArea.top += cut.top - onSurface.top;
    inArea.right += cut.right - onSurface.right;
    inArea.bottom += cut.bottom - onSurface.bottom;
    onSurface = cut;
    return target->Blt(&inArea, surface, &onSurface, plat::DDBLT_WAIT, &fx) == DD_OK;
}

// Saves the background, then shows the cursor at m_iDrawnCursorX and Y, which the caller must set
// beforehand. screenCoordinates says whether the surface is addressed by screen or by client
// position.
void DDInterface::DrawSoftwareCursor(plat::DirectDrawSurface* surface, bool screenCoordinates)
{
    if (!m_pCursorImage || !m_pPrimarySurface || !surface) {
        m_bCursorShown = false;
        return;
    }
    const Rect area(m_iDrawnCursorX - kCursorHalf, m_iDrawnCursorY - kCursorHalf, m_iCursorAreaWidth,
                    m_iCursorAreaHeight);
    Rect visible = Rect::Intersection(area, m_rcPresentation);
    // How much of the area is cut off at the left and top. With the picture starting at 0 and the
    // cursor at x = 10, the area begins at -22 and offX is 22.
    const int32_t offX = visible.m_x - area.m_x;
    const int32_t offY = visible.m_y - area.m_y;
    if (screenCoordinates) {
        plat::POINT origin;
        plat::ClientToScreen(m_hWnd, &origin);
        visible.m_x += origin.x;
        visible.m_y += origin.y;
    }
    plat::RECT onSurface = ToRECT(visible);
    plat::RECT inArea{offX, offY, offX + visible.m_width, offY + visible.m_height};
    m_bCursorShown = SaveUnderCursor(m_pOldCursorArea, surface, onSurface, inArea);
    // Without a saved background the cursor could never be taken off again.
    if (!m_bCursorShown)
        return;

    const int32_t w = m_pCursorImage->m_width, h = m_pCursorImage->m_height;
    // The draw surface can be drawn on directly through its image, in client coordinates. Centring
    // an image 32 wide in an area of 64 gives 16 - 32 + x, so it starts 16 to the left of the
    // position.
    if (surface == m_pDrawSurface && !m_bIs3D) {
        DrawCursorImage(m_pScreenImage, (m_iCursorAreaWidth - w) / 2 - kCursorHalf + m_iDrawnCursorX,
                        (m_iCursorAreaHeight - h) / 2 - kCursorHalf + m_iDrawnCursorY);
        return;
    }
    const plat::DDBLTFX fx = BltFx();
    // The cursor is put together off screen over a copy of the background and then shown in a
    // single blit, so the bare background never appears in between.
    m_pNewCursorArea->Blt(&inArea, m_pOldCursorArea, &inArea, plat::DDBLT_WAIT, &fx);
    DrawCursorImage(m_pNewCursorAreaImage, (m_iCursorAreaWidth - w) / 2, (m_iCursorAreaHeight - h) / 2);
    surface->Blt(&onSurface, m_pNewCursorArea, &inArea, plat::DDBLT_WAIT, &fx);
}

// Works in client coordinates and clips to the draw size, so it suits the draw surface and the
// video-memory screen but not the primary. It relies on the drawn position being unchanged since
// the save.
void DDInterface::RestoreCursorBackground(plat::DirectDrawSurface* surface)
{
    if (!m_bCursorShown || !m_pPrimarySurface || !surface)
        return;
    const Rect area(m_iDrawnCursorX - kCursorHalf, m_iDrawnCursorY - kCursorHalf, m_iCursorAreaWidth,
                    m_iCursorAreaHeight);
    const Rect onSurface = Rect::Intersection(area, Rect(0, 0, m_iDrawWidth, m_iDrawHeight));
    if (onSurface.m_width > 0 && onSurface.m_height > 0) {
        const plat::RECT dest = ToRECT(onSurface);
        const plat::RECT src{onSurface.m_x - area.m_x, onSurface.m_y - area.m_y, onSurface.m_x - area.m_x + onSurface.m_width,
                             onSurface.m_y - area.m_y + onSurface.m_height};
        const plat::DDBLTFX fx = BltFx();
        surface->Blt(&dest, m_pOldCursorArea, &src, plat::DDBLT_WAIT, &fx);
    }
    m_bCursorShown = false;
}

// Moves the cursor on a surface in screen coordinates without showing a moment with no cursor
// where the old and new places overlap. The saved background must belong to the position in
// m_iDrawnCursorX and Y.
void DDInterface::MoveSoftwareCursor(plat::DirectDrawSurface* surface, int32_t x, int32_t y)
{
    if (!m_pCursorImage || !m_pPrimarySurface || !surface) {
        m_bCursorShown = false;
        return;
    }
    const plat::DDBLTFX fx = BltFx();
    plat::POINT origin;
    plat::ClientToScreen(m_hWnd, &origin);
    const int32_t oldX = m_iDrawnCursorX, oldY = m_iDrawnCursorY;
    // Gives the visible part of a cursor area twice, in screen coordinates and relative to the
    // area's own corner, both of the same size.
    auto place = [&](int32_t cx, int32_t cy, plat::RECT& onSurface, plat::RECT& inArea) {
        const Rect area(cx - kCursorHalf, cy - kCursorHalf, m_iCursorAreaWidth, m_iCursorAreaHeight);
        const Rect visible = Rect::Intersection(area, m_rcPresentation);
        onSurface = plat::RECT{visible.m_x + origin.x, visible.m_y + origin.y, visible.m_x + visible.m_width + origin.x,
                               visible.m_y + visible.m_height + origin.y};
        inArea = plat::RECT{visible.m_x - area.m_x, visible.m_y - area.m_y, visible.m_x - area.m_x + visible.m_width,
                            visible.m_y - area.m_y + visible.m_height};
    };
    plat::RECT oldOnSurface, oldInArea, newOnSurface, newInArea;
    place(oldX, oldY, oldOnSurface, oldInArea);
    place(x, y, newOnSurface, newInArea);

    // (1) What lies under the new place, as the surface shows it now.
    SaveUnderCursor(m_pNewCursorArea, surface, newOnSurface, newInArea);
    // (2) Where the areas overlap the surface shows the old cursor: take the saved background there
    // instead, and put the cursor at its new place into the saved area.
    const int32_t dx = x - oldX, dy = y - oldY;
    // Measured from the corner of the old area. With areas of 64 and dx = 10 the overlap runs from
    // 10 to 64 there, which is 0 to 54 in the new area.
    const Rect overlap = Rect::Intersection(Rect(0, 0, m_iCursorAreaWidth, m_iCursorAreaHeight),
                                            Rect(dx, dy, m_iCursorAreaWidth, m_iCursorAreaHeight));
    const int32_t w = m_pCursorImage->m_width, h = m_pCursorImage->m_height;
    if (overlap.m_width > 0 || overlap.m_height > 0) {
        if (overlap.m_width > 0 && overlap.m_height > 0) {
            const plat::RECT fromOld = ToRECT(overlap);
            const plat::RECT toNew{overlap.m_x - dx, overlap.m_y - dy, overlap.m_x - dx + overlap.m_width,
                                   overlap.m_y - dy + overlap.m_height};
            m_pNewCursorArea->Blt(&toNew, m_pOldCursorArea, &fromOld, plat::DDBLT_WAIT, &fx);
        }
        // Must follow the copy above: from here on the old area holds a piece of cursor and is no
        // longer pure background.
        DrawCursorImage(m_pOldCursorAreaImage, (m_iCursorAreaWidth - w) / 2 + dx, (m_iCursorAreaHeight - h) / 2 + dy);
    }
    // (3) The old place gets its background back (with the new cursor where the two overlap).
    if (oldInArea.right > oldInArea.left && oldInArea.bottom > oldInArea.top)
        surface->Blt(&oldOnSurface, m_pOldCursorArea, &oldInArea, plat::DDBLT_WAIT, &fx);
    // (4) The new background becomes the saved one; (5) the cursor is composed over it; (6) shown.
    const plat::RECT whole{0, 0, m_iCursorAreaWidth, m_iCursorAreaHeight};
    // Copied before the cursor is drawn into the new area, so the saved background stays free of
    // it and the next move can start from a true one.
    m_pOldCursorArea->Blt(&whole, m_pNewCursorArea, &whole, plat::DDBLT_WAIT, &fx);
    DrawCursorImage(m_pNewCursorAreaImage, (m_iCursorAreaWidth - w) / 2, (m_iCursorAreaHeight - h) / 2);
    if (newInArea.right > newInArea.left && newInArea.bottom > newInArea.top)
        surface->Blt(&newOnSurface, m_pNewCursorArea, &newInArea, plat::DDBLT_WAIT, &fx);
    // Updated last, since the steps above still needed the old place; from now on the saved
    // background belongs to this position.
    m_iDrawnCursorX = x;
    m_iDrawnCursorY = y;
}

void DDInterface::ReleaseImageTextures(MemoryImage* image)
{
    m_pD3DInterface->ReleaseImageTextures(image);
}

bool DDInterface::ReadBackImage(MemoryImage* image)
{
    return m_pD3DInterface->ReadBackImage(image);
}

// Takes everything down in reverse dependence and may be called on a half-built or empty display,
// as missing objects are skipped. The interface objects themselves stay, ready for another Init.
void DDInterface::ReleaseAll()
{
    plat::CriticalSectionLock lock(m_csDisplay);
    m_bInitialized = false;
    m_pD3DInterface->ReleaseAll();
    // The images refer to the surfaces, so they are deleted before those are released.
    delete m_pOldCursorAreaImage;
    m_pOldCursorAreaImage = nullptr;
    delete m_pNewCursorAreaImage;
    m_pNewCursorAreaImage = nullptr;
    // Clearing the pointer makes a second call harmless and shows CreateSurface that there is no
    // primary yet.
    auto release = [](auto*& object) {
        if (object)
            object->Release();
        object = nullptr;
    };
    release(m_pOldCursorArea);
    release(m_pNewCursorArea);
    delete m_pScreenImage;
    m_pScreenImage = nullptr;
    release(m_pDrawSurface);
    release(m_pBackBuffer);
    release(m_pPrimarySurface);
    // Gives up exclusive mode while the DirectDraw object still exists. m_hWnd must still be the
    // window it was taken for, which is why Init stores the new window only after this call.
    if (m_pDD)
        m_pDD->SetCooperativeLevel(m_hWnd, plat::DDSCL_NORMAL);
    release(m_pDD);
    release(m_pDD7);
}

} // namespace Vyrn
