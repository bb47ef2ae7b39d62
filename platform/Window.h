#pragma once
// The main window as far as the display needs it: a bare SDL window with a client area, where that
// client area lies on the desktop, the desktop's size, and the presentation of a block of pixels over
// the client area through an SDL renderer. The message pump and the rest of the window procedure are
// built on this later.
//
// Windows' coordinates: the desktop's top-left is (0, 0); a window's client area has its own origin,
// which ClientToScreen maps onto the desktop.
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

// left and top inside, right and bottom outside.
struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct WindowRecord;
using HWND = WindowRecord*;

// GetSystemMetrics indices.
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;

// The desktop's width (SM_CXSCREEN) or height (SM_CYSCREEN) from SDL's desktop mode of the first
// display; 0 for other indices or when no video driver starts.
int32_t GetSystemMetrics(int32_t index);

// Tests give the desktop a size of their choosing (0, 0: SDL's again).
void SetDesktopSizeOverride(int32_t width, int32_t height);

// A window with a client area of that size at (x, y) on the desktop; `popup` makes a borderless one.
// The window is shown unless `shown` is false. Null when SDL video cannot start or the window cannot be made.
HWND CreateBareWindow(const std::string& titleUtf8, int32_t x, int32_t y, int32_t clientWidth,
                      int32_t clientHeight, bool popup, bool shown = true);
// Why the last window could not be made (SDL's words), or "" when the last one was.
std::string LastWindowError();
void DestroyBareWindow(HWND window);
bool IsWindow(HWND window);

// The SDL window behind the handle (SDL_Window*), for SDL calls of the layer such as message boxes.
void* GetSdlWindow(HWND window);

// Adds the client area's desktop position to the point; false for a null window.
bool ClientToScreen(HWND window, POINT* point);
// The client area as (0, 0, width, height).
bool GetClientRect(HWND window, RECT* rect);

// Full screen on the desktop's own mode (no mode switch): the window, borderless, covers the desktop;
// or back to the window it was.
void SetWindowFullScreen(HWND window, bool fullScreen);
bool IsWindowFullScreen(HWND window);

// The pixel layout of a block handed to PresentPixels: 16 or 32 bits per pixel with any channel masks.
struct PresentFormat {
    int32_t bitsPerPixel = 32;
    uint32_t redMask = 0x00FF0000;
    uint32_t greenMask = 0x0000FF00;
    uint32_t blueMask = 0x000000FF;
};

// Shows the `source` rectangle of the pixel block (rows `pitch` bytes apart) over the window's real
// drawable, scaled with its shape kept (black bars where the shapes differ). On the thread that made
// the window this presents at once; another thread's request is kept (the newest wins) and carried
// out by the next PresentPending or present on that thread, since SDL renders on one thread only.
// `changed`, when given, is the part of `source` that differs from the last picture presented from a
// source of the same size: only that part is converted and handed to the renderer.
void PresentPixels(HWND window, const void* pixels, int32_t pitch, const PresentFormat& format,
                   const RECT& source, const RECT* changed = nullptr);
// Carries out a present that another thread asked for; false when none was waiting.
bool PresentPending(HWND window);

// Every 16-bit pixel value of the format as a present shows it (0x00RRGGBB, each channel scaled to 8
// bits, rounded down), made once per format and thread: good on the calling thread until it asks for
// another format.
const uint32_t* SixteenBitPixelsShown(const PresentFormat& format);

// The window's own surface, whose rows a present may write itself.
struct PresentSurface {
    uint8_t* pixels = nullptr; // null: none
    int32_t pitch = 0;
};
// On the window's thread, when its own surface holds the whole picture of that size one to one in that
// format (0x00RRGGBB only) and no other thread's present waits: that surface. A present writes the rows
// that changed there itself and shows them with ShowPresentRows, as PresentPixels of that part would.
PresentSurface DirectPresentSurface(HWND window, int32_t width, int32_t height, const PresentFormat& format);
void ShowPresentRows(HWND window, int32_t top, int32_t bottom);
// On any thread: the surface the last present of a picture of that size wrote one to one, to read rows
// back from; none once it is let go.
PresentSurface ShownPresentSurface(HWND window, int32_t width, int32_t height);
// `keep(context)` is called on the window's thread before the window lets its surface and its pixels go
// (a new size, full screen, the window's end): whoever holds rows only there takes them first. One per
// window; a null `keep` removes the one of that context.
void SetPresentSurfaceKeeper(HWND window, void (*keep)(void* context), void* context);

// The place of a picture of that size in an area: as large as it fits with its shape kept, centred.
RECT FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight);

// A point of the window as the window system reports it (mouse events), moved onto the picture the
// last present showed, in the presented block's pixels; false (and the point unchanged) when that
// picture lies one to one over the window, or nothing was presented yet.
bool MapWindowPointToClient(HWND window, int32_t& x, int32_t& y);

// Tests: while on, every present keeps a copy of what it drew into the client area (0x00RRGGBB).
void SetPresentCapture(HWND window, bool on);
// The last captured frame; false when nothing has been presented since capture was switched on.
bool ReadPresentedFrame(HWND window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
// How many presents the window has shown.
uint32_t GetPresentCount(HWND window);

} // namespace plat
