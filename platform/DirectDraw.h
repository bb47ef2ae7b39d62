#pragma once
// The display's surfaces: DirectDraw 7's object model (the DirectDraw object with its cooperative level
// and display mode, surfaces made from a description with caps, the clipper) over plain memory.
//
// Every surface is a block of memory in the display's pixel format: X8R8G8B8 on the desktop, R5G6B5 when
// a full-screen mode asks for 16 bits (tests may ask for other masks, BGR orders and X1R5G5B5 included).
// The primary surface is the desktop: what is written to it is presented in the window of the
// cooperative level (windowed: the part under the window's client area; full screen: all of it, the
// window covering the desktop in the desktop's own mode, with no real mode switch). A full-screen
// primary made with one back buffer flips by swapping the two blocks. When the window's own surface
// shows the picture one to one, the rows a blit from the draw surface leaves to the back buffer are made
// by the flip straight into that surface, and the blocks leave those rows to it until a way into their
// pixels takes them back: after a flip, the back buffer's rows that the front before had left there and
// the flip changed hold the new picture (the game blits its whole picture before it reads them).
//
// Objects are reference counted like COM objects: whoever gets a pointer from a Create call, a query or
// GetAttachedSurface owns one reference and gives it back with Release. Every call answers with a
// DirectDraw result code (DD_OK, DDERR_...).
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/SysFontBackend.h"
#include "platform/Window.h"

namespace plat {

using HRESULT = int32_t;

// ---- Result codes (DirectX numbers; negative values are failures) ---------------------------------

inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DDERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_INVALIDCAPS = static_cast<HRESULT>(0x88760064u);
inline constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
inline constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = static_cast<HRESULT>(0x88760091u);
inline constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
inline constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = static_cast<HRESULT>(0x887600D4u);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
inline constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = static_cast<HRESULT>(0x88760234u);
inline constexpr HRESULT DDERR_NOHWND = static_cast<HRESULT>(0x88760239u);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x88760246u);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);

inline constexpr bool DdFailed(HRESULT hr) { return hr < 0; }

// ---- Flags --------------------------------------------------------------------------------------------

// Which fields of a surface description are valid.
inline constexpr uint32_t DDSD_CAPS = 0x1;
inline constexpr uint32_t DDSD_HEIGHT = 0x2;
inline constexpr uint32_t DDSD_WIDTH = 0x4;
inline constexpr uint32_t DDSD_PITCH = 0x8;
inline constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr uint32_t DDSD_LPSURFACE = 0x800;
inline constexpr uint32_t DDSD_PIXELFORMAT = 0x1000;

// Surface caps.
inline constexpr uint32_t DDSCAPS_BACKBUFFER = 0x4;
inline constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
inline constexpr uint32_t DDSCAPS_FLIP = 0x10;
inline constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr uint32_t DDSCAPS_3DDEVICE = 0x2000;
inline constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

// Cooperative levels.
inline constexpr uint32_t DDSCL_FULLSCREEN = 0x1;
inline constexpr uint32_t DDSCL_NORMAL = 0x8;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x10;

inline constexpr uint32_t DDLOCK_WAIT = 0x1;
inline constexpr uint32_t DDLOCK_READONLY = 0x10;
inline constexpr uint32_t DDLOCK_WRITEONLY = 0x20;

inline constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
inline constexpr uint32_t DDBLT_WAIT = 0x01000000;

inline constexpr uint32_t DDFLIP_WAIT = 0x1;
inline constexpr uint32_t DDWAITVB_BLOCKBEGIN = 0x1;
inline constexpr uint32_t DDCKEY_SRCBLT = 0x8;
inline constexpr uint32_t DDPF_RGB = 0x40;

// The size fields the callers put into their records (the records' sizes in the 32-bit game).
inline constexpr uint32_t kDDSurfaceDescSize = 108;
inline constexpr uint32_t kDDSurfaceDesc2Size = 124;
inline constexpr uint32_t kDDBltFxSize = 100;
inline constexpr uint32_t kDDPixelFormatSize = 32;

// ---- Records ----------------------------------------------------------------------------------------

struct DDPIXELFORMAT {
    uint32_t dwSize = kDDPixelFormatSize;
    uint32_t dwFlags = 0;
    uint32_t dwFourCC = 0;
    uint32_t dwRGBBitCount = 0;
    uint32_t dwRBitMask = 0;
    uint32_t dwGBitMask = 0;
    uint32_t dwBBitMask = 0;
    uint32_t dwRGBAlphaBitMask = 0;
};

struct DDCOLORKEY {
    uint32_t dwColorSpaceLowValue = 0;
    uint32_t dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
    uint32_t dwCaps = 0;
};

struct DDSCAPS2 {
    uint32_t dwCaps = 0;
    uint32_t dwCaps2 = 0;
    uint32_t dwCaps3 = 0;
    uint32_t dwCaps4 = 0;
};

// The description of DirectDraw 7 (124 bytes in the game's build).
struct DDSURFACEDESC2 {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    int32_t lPitch = 0;
    uint32_t dwBackBufferCount = 0;
    uint32_t dwRefreshRate = 0;
    uint32_t dwAlphaBitDepth = 0;
    uint32_t dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    uint32_t dwTextureStage = 0;
};

// The older description (108 bytes): one caps word, no texture stage. Locks fill this one.
struct DDSURFACEDESC {
    uint32_t dwSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwHeight = 0;
    uint32_t dwWidth = 0;
    int32_t lPitch = 0;
    uint32_t dwBackBufferCount = 0;
    uint32_t dwRefreshRate = 0;
    uint32_t dwAlphaBitDepth = 0;
    uint32_t dwReserved = 0;
    void* lpSurface = nullptr;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

// Blit effects; only the size and the source colour key are read here.
struct DDBLTFX {
    uint32_t dwSize = 0;
    uint32_t dwDDFX = 0;
    uint32_t dwFillColor = 0;
    DDCOLORKEY ddckSrcColorkey;
};

struct SurfaceGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

struct DDDEVICEIDENTIFIER2 {
    char szDriver[512] = {};
    char szDescription[512] = {};
    int64_t liDriverVersion = 0;
    uint32_t dwVendorId = 0;
    uint32_t dwDeviceId = 0;
    uint32_t dwSubSysId = 0;
    uint32_t dwRevision = 0;
    SurfaceGuid guidDeviceIdentifier;
    uint32_t dwWHQLLevel = 0;
};

// Interfaces a query can ask for.
struct IID {
    uint32_t id;
};
inline constexpr IID IID_IDirectDraw{1};
inline constexpr IID IID_IDirectDraw7{7};
inline constexpr IID IID_IDirectDrawSurface{101};
inline constexpr IID IID_IDirectDrawSurface7{107};

// ---- Objects ----------------------------------------------------------------------------------------

class DirectDraw;
class DirectDrawSurface;
class DirectDrawClipper;
struct SurfaceMemory;
struct BlitPlan;
struct DrawnRows;

// A clipper (IDirectDrawClipper): blits onto a surface it is attached to are cut to its window's client
// area.
class DirectDrawClipper {
public:
    uint32_t AddRef();
    uint32_t Release();
    HRESULT SetHWnd(uint32_t flags, HWND window);
    HRESULT GetHWnd(HWND* window) const;

private:
    friend class DirectDraw;
    DirectDrawClipper() = default;
    ~DirectDrawClipper() = default;
    uint32_t m_refs = 1;
    HWND m_window = nullptr;
};

// A surface (IDirectDrawSurface and IDirectDrawSurface7 in one).
class DirectDrawSurface {
public:
    uint32_t AddRef();
    uint32_t Release();
    // IID_IDirectDrawSurface or IID_IDirectDrawSurface7: this surface with one more reference.
    HRESULT QueryInterface(const IID& iid, void** out);

    // Width, height, pitch, pixel format and caps (whatever the flags ask, all are filled).
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) const;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) const;

    // Locks the whole surface (a rectangle, when given, moves the pointer to its top-left): fills the
    // pointer, pitch, size and pixel format. DDERR_SURFACEBUSY when it is locked already.
    // Every way into the pixels (a lock, a blit either way, a flip, a device context, the end of the
    // surface) first draws the rows a drawing device holds back for it (swraster/RowBands.h).
    HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, uint32_t flags, void* event);
    // `rect`: the part the lock wrote, whose rows alone count as written (an empty one: none); null: all
    // of the surface.
    HRESULT Unlock(const RECT* rect);
    bool IsLocked() const;
    // A lock and its unlock at once, for the software 3D device, which draws into the pixels after
    // it: what Lock fills in, and the pixels count as written, as after Unlock. The device's own held
    // rows stay held.
    HRESULT LockForDevice(DDSURFACEDESC* desc);
    // The device wrote rows [top, bottom) of the pixels LockForDevice handed out (all a drawing of it
    // may touch; held rows count from when they are held). A surface other than a primary counts only
    // these as written, so that a present of it knows its changed rows without comparing.
    void DeviceWrote(int32_t top, int32_t bottom);
    // The device drew on rows [top, bottom): `record` (`size` bytes) is all the drawing's pixels follow
    // from besides the pixels under it. A row counts as written only when its drawings since the
    // surface was last shown are not, one for one and in order, those of the time before over the
    // same pixels: a still background drawn again every frame leaves its rows unchanged.
    void DeviceDrew(int32_t top, int32_t bottom, const void* record, size_t size);

    // Copies the source rectangle (all of the source when null) to the destination rectangle (all of
    // this surface when null), stretched nearest-neighbour when the sizes differ. DDBLT_KEYSRC leaves
    // the pixels equal to the source's colour key alone. Rectangles must lie inside their surfaces,
    // except that a clipper cuts the destination to its window's client area. DDERR_SURFACEBUSY when
    // either surface is locked; DDERR_SURFACELOST when either is lost.
    HRESULT Blt(const RECT* destRect, DirectDrawSurface* source, const RECT* srcRect, uint32_t flags,
                const DDBLTFX* fx);

    // A primary surface made with a back buffer: the two swap, and the new front is presented.
    HRESULT Flip(DirectDrawSurface* target, uint32_t flags);
    // The back buffer of a flipping primary surface (one more reference).
    HRESULT GetAttachedSurface(const DDSCAPS* caps, DirectDrawSurface** out);
    HRESULT GetAttachedSurface(const DDSCAPS2* caps, DirectDrawSurface** out);

    HRESULT SetColorKey(uint32_t flags, const DDCOLORKEY* key);
    HRESULT GetColorKey(uint32_t flags, DDCOLORKEY* key) const;
    HRESULT SetClipper(DirectDrawClipper* clipper);

    // The surface's pixels for the system fonts' text output (a device context); locks it until
    // ReleaseDC.
    HRESULT GetDC(TextSurface* dc);
    HRESULT ReleaseDC(const TextSurface* dc);

    HRESULT IsLost() const;
    HRESULT Restore();
    // Tests: the surface behaves as lost (after a mode change by another program) until Restore.
    void MarkLost();

private:
    friend class DirectDraw;
    DirectDrawSurface(DirectDraw* owner, SurfaceMemory* memory, uint32_t caps);
    ~DirectDrawSurface();
    // `changed`: the part of the surface that differs from what was last shown (null: all of it).
    void Present(const RECT* changed = nullptr);
    // The window a primary's picture shows in.
    HWND PresentWindow() const;
    // The rows [top, bottom) of this surface's pixels made its own again where the window's surface or a
    // pending blit holds them (a full-screen primary's two blocks, presented straight into the window).
    void OwnRows(int32_t top, int32_t bottom);
    void OwnAllRows();
    void OwnPendingRows();
    // Rows [top, bottom) about to be written whole: whatever held them, the block's own do now.
    void ForgetRows(int32_t top, int32_t bottom);
    // A back buffer of a full-screen primary shown one to one in the window's own surface: the rows
    // [top, bottom) of a blit from a plain surface are left to the flip, which makes them straight into
    // the window's surface (no copy of them here first). False when the present cannot go so.
    bool DeferRows(const BlitPlan& plan, DirectDrawSurface& source, int32_t top, int32_t bottom);
    HRESULT TakeLock(const RECT* rect, DDSURFACEDESC* desc, uint32_t flags);
    HRESULT Describe(uint32_t& width, uint32_t& height, int32_t& pitch, DDPIXELFORMAT& format) const;

    DirectDraw* m_owner;
    SurfaceMemory* m_memory;
    uint32_t m_caps;
    uint32_t m_refs = 1;
    bool m_locked = false;
    bool m_lockWrites = false;
    bool m_lost = false;
    bool m_hasSrcKey = false;
    DDCOLORKEY m_srcKey;
    DirectDrawClipper* m_clipper = nullptr;
    DirectDrawSurface* m_backBuffer = nullptr; // owned reference, flipping primary only
    DirectDrawSurface* m_frontOf = nullptr;    // the primary this back buffer belongs to
    // A back buffer: the rows [top, bottom) outside which it holds what the front holds, while known
    // (a flip then need not compare them).
    bool m_frontRowsKnown = true;
    int32_t m_frontRowsTop = 0;
    int32_t m_frontRowsBottom = 0;
    // This surface's rows [top, bottom) were written (all of them when null); `drawn`: by the device's
    // drawings, whose rows are known already.
    void Wrote(const RECT* rows, bool drawn = false);

    // A present from a surface: the rows written since it was last shown through the same blit are
    // known (every write since said which), and so are the rows the shown picture holds of it.
    uint64_t m_serial = 0;
    bool m_writtenKnown = false;
    int32_t m_writtenTop = 0;
    int32_t m_writtenBottom = 0;
    uint64_t m_shownOn = 0; // the primary or back buffer it was last blitted onto whole
    // The device's drawings since the surface was last shown, and those of the time before.
    DrawnRows* m_drawn = nullptr;
    // Counts as written the rows whose drawings did not come out as the time before.
    void SettleDrawn();
    // The surface is shown: its drawings since become the time before.
    void ShownDrawn();
    // A primary: its picture (a flipping one's front) holds this blit of a source, but in the rows its
    // back buffer counts as differing (`m_frontRows...`); a back buffer: the blit it holds for the flip.
    struct HeldBlit {
        uint64_t source = 0; // 0: none
        RECT s{}, d{}, drawn{};
    };
    HeldBlit m_holds;
    HeldBlit m_pending;
    // Rows [top, bottom) written after the blit held (a back buffer's since its blit, a front's before
    // its flip): there the picture need not be that blit.
    int32_t m_offBlitTop = 0;
    int32_t m_offBlitBottom = 0;
    // Writes a blit from a surface whose written rows are known, and the rows the picture shown lacks
    // of it: only the rows that take source rows written since, and (on a back buffer) those in which
    // it may differ from its front; `changed` is their rectangle. False when that is not known.
    bool CopyWrittenRows(const BlitPlan& plan, DirectDrawSurface& source, RECT& changed);
    // After a blit of all of `source` onto this primary or back buffer: what the picture holds.
    void HoldBlit(const BlitPlan& plan, DirectDrawSurface& source);
    // Writes a blit's rows only where they differ from the picture shown (a back buffer's front, a
    // primary's own pixels) or, on a back buffer, may differ from it; `changed` is the rectangle of the
    // rows that differ. False when the surfaces or the blit do not allow it.
    bool CopyChangedRows(const BlitPlan& plan, RECT& changed);
};

// The DirectDraw object (IDirectDraw and IDirectDraw7 in one).
class DirectDraw {
public:
    uint32_t AddRef();
    uint32_t Release();
    // IID_IDirectDraw or IID_IDirectDraw7: this object with one more reference.
    HRESULT QueryInterface(const IID& iid, void** out);

    // DDSCL_NORMAL, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN (the window then covers the desktop).
    HRESULT SetCooperativeLevel(HWND window, uint32_t flags);
    // Needs the exclusive level. The desktop keeps its size on screen, and its pixel format too, as a
    // current card's desktop does under a full-screen window: the display goes on reporting the desktop's
    // depth whatever depth was asked for. Tests have a mode's depth emulated (`emulateModeDepth`).
    HRESULT SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
    HRESULT RestoreDisplayMode();

    // From a DirectDraw 7 description or from the older one. A primary surface takes the display's size;
    // with DDSCAPS_FLIP | DDSCAPS_COMPLEX and a back-buffer count of 1 it gets a back buffer (exclusive
    // level only). Other surfaces need DDSD_WIDTH and DDSD_HEIGHT; without DDSD_PIXELFORMAT they take the
    // display's format.
    HRESULT CreateSurface(DDSURFACEDESC2* desc, DirectDrawSurface** out, void* outer);
    HRESULT CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out, void* outer);
    HRESULT CreateClipper(uint32_t flags, DirectDrawClipper** out, void* outer);

    // The desktop's refresh rate in Hz; DDERR_UNSUPPORTED when the system does not tell.
    HRESULT GetMonitorFrequency(uint32_t* hz);
    // Waits for the start of the next refresh period (by the clock, at the monitor's frequency).
    HRESULT WaitForVerticalBlank(uint32_t flags, void* event);
    HRESULT FlipToGDISurface();
    // Video memory: a fixed total less what video-memory surfaces take.
    HRESULT GetAvailableVidMem(const DDSCAPS2* caps, uint32_t* total, uint32_t* free);
    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, uint32_t flags);

    // The format surfaces are made in now (the primary's).
    DDPIXELFORMAT DisplayFormat() const;

private:
    friend HRESULT DirectDrawCreate(const SurfaceGuid* device, DirectDraw** out, void* outer);
    friend HRESULT DirectDrawCreateEx(const SurfaceGuid* device, void** out, const IID& iid, void* outer);
    friend class DirectDrawSurface;
    DirectDraw() = default;
    ~DirectDraw();
    HRESULT MakeSurface(uint32_t flags, uint32_t width, uint32_t height, uint32_t backBuffers,
                        const DDPIXELFORMAT* format, uint32_t caps, DirectDrawSurface** out);
    // Before `surface`'s pixels change or go: the blits pending from it are made where they wait.
    void SourceChanges(DirectDrawSurface* surface);
    // The window is about to let its surface go: the flipping primary's blocks take their rows back.
    static void KeepRows(void* context);
    void WatchWindowSurface(HWND window);

    uint32_t m_refs = 1;
    HWND m_window = nullptr;
    uint32_t m_level = 0;
    uint32_t m_modeWidth = 0; // 0: no mode set, the desktop's
    uint32_t m_modeHeight = 0;
    uint32_t m_modeBits = 0;
    DirectDrawSurface* m_primary = nullptr; // not a reference: the primary clears it when it goes
    uint64_t m_videoBytes = 0;
    HWND m_watchedWindow = nullptr; // the window whose surface holds rows of the primary's blocks
    std::recursive_mutex m_rowsMutex; // the blocks' rows taken back on another thread
};

HRESULT DirectDrawCreate(const SurfaceGuid* device, DirectDraw** out, void* outer);
// iid must be IID_IDirectDraw7.
HRESULT DirectDrawCreateEx(const SurfaceGuid* device, void** out, const IID& iid, void* outer);

// The two creation entry points of the DirectDraw library, as the display looks them up at start-up;
// either may be missing (null).
struct DirectDrawEntryPoints {
    HRESULT (*directDrawCreate)(const SurfaceGuid*, DirectDraw**, void*) = nullptr;
    HRESULT (*directDrawCreateEx)(const SurfaceGuid*, void**, const IID&, void*) = nullptr;
};
DirectDrawEntryPoints LookUpDirectDraw();

// ---- Tests ------------------------------------------------------------------------------------------

// How the stand-in behaves: the desktop's format, the monitor, which entry points exist and which calls
// fail. The defaults are a 32-bit X8R8G8B8 desktop and nothing failing.
struct DirectDrawTestConfig {
    DDPIXELFORMAT desktopFormat{kDDPixelFormatSize, DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    // A display mode's depth takes effect (the display reports the depth asked for, with the masks
    // below) instead of the desktop's staying: how a display that really switches depth behaves.
    bool emulateModeDepth = false;
    // Masks of a full-screen 16-bit mode.
    uint32_t mode16Masks[3] = {0xF800, 0x07E0, 0x001F};
    // Masks of a full-screen 32-bit mode.
    uint32_t mode32Masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    // Refresh rate reported (0: SDL's desktop mode); with failMonitorFrequency the call fails.
    uint32_t monitorHz = 0;
    bool failMonitorFrequency = false;
    bool hasCreate = true;
    bool hasCreateEx = true;
    HRESULT createResult = DD_OK;
    HRESULT createExResult = DD_OK;
    HRESULT queryDirectDrawResult = DD_OK;  // QueryInterface(IID_IDirectDraw) of the DirectDraw object
    HRESULT exclusiveLevelResult = DD_OK;   // SetCooperativeLevel with DDSCL_EXCLUSIVE
    HRESULT displayModeResult = DD_OK;      // SetDisplayMode
    HRESULT attachedSurfaceResult = DD_OK;  // GetAttachedSurface
    HRESULT createClipperResult = DD_OK;
    // CreateSurface fails with `surfaceResult` for a description whose caps hold all of
    // `failSurfaceCaps` (0: none fails) and, when `failSurfaceWidth` is not 0, of that width.
    uint32_t failSurfaceCaps = 0;
    uint32_t failSurfaceWidth = 0;
    HRESULT surfaceResult = DDERR_OUTOFMEMORY;
};
void SetDirectDrawTestConfig(const DirectDrawTestConfig& config);
void ResetDirectDrawTestConfig();
// Rows of pictures written so far into a primary's blocks (its own pixels, its back buffer's) and into
// the window's own surface or handed on to the window, by blits, flips and presents: a changed row that
// goes once, straight into the window's surface, counts once.
struct PresentRowCounts {
    uint64_t blockRows = 0;
    uint64_t windowRows = 0;
};
PresentRowCounts ReadPresentRowCounts();
// DirectDraw objects and surfaces alive now (a leak shows here).
int32_t LiveDirectDrawObjects();

} // namespace plat
