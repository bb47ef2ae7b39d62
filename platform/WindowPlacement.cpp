/*
 * Places windows by their outer rectangle, as Windows callers expect, while SDL is given only the
 * client area. The frame is computed from the style a window was created with, which is kept per
 * handle in a table. Creating and moving take the frame off before calling SDL, and reading the
 * rectangle back adds it on again. One mutex guards the style table and the work-area override.
 */
#include "platform/WindowPlacement.h"

#include <map>
#include <mutex>
#include <string>

#include <SDL.h>

namespace plat {
namespace {

std::mutex gMutex;
std::map<HWND, uint32_t> gStyles; // the style each window was made with
RECT gWorkAreaOverride{};

// Takes the mutex itself, so a caller must not already hold it. A window with no entry yields 0,
// which FrameOf treats as frameless.
uint32_t StyleOf(HWND window)
{
    std::lock_guard lock(gMutex);
    auto it = gStyles.find(window);
    return it == gStyles.end() ? 0 : it->second;
}

// What the frame adds on each side: left, top, right, bottom.
RECT FrameOf(uint32_t style)
{
    // The RECT returned holds four thicknesses, not a position, and only WS_CAPTION decides
    // whether there are any.
    if (!(style & WS_CAPTION))
        return RECT{0, 0, 0, 0};
    return RECT{kFrameBorder, kFrameBorder + kFrameCaption, kFrameBorder, kFrameBorder};
}

} // namespace

bool AdjustWindowRectEx(RECT* rect, uint32_t style, bool, uint32_t)
{
    if (!rect)
        return false;
    const RECT f = FrameOf(style);
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return true;
}

bool GetWorkArea(RECT* area)
{
    if (!area)
        return false;
    {
        std::lock_guard lock(gMutex);
        // An override without positive width and height counts as unset, so setting an empty RECT
        // restores the real work area.
        if (gWorkAreaOverride.right > gWorkAreaOverride.left && gWorkAreaOverride.bottom > gWorkAreaOverride.top) {
            *area = gWorkAreaOverride;
            return true;
        }
    }
    // Must run before the SDL_WasInit test below, which could otherwise fail only because video
    // had not been started yet.
    const int32_t w = GetSystemMetrics(SM_CXSCREEN); // starts SDL video when needed
    const int32_t h = GetSystemMetrics(SM_CYSCREEN);
    SDL_Rect usable{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        *area = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        return true;
    }
    *area = RECT{0, 0, w, h};
    return w > 0 && h > 0;
}

void SetWorkAreaOverride(const RECT& area)
{
    std::lock_guard lock(gMutex);
    gWorkAreaOverride = area;
}

HWND CreateWindowEx(uint32_t exStyle, std::string_view className, std::string_view titleUtf8, uint32_t style,
                    int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!GetClassInfo(className, nullptr))
        return nullptr;
    const RECT f = FrameOf(style);
    // x, y, width and height describe the outer window. With a caption, a width of 640 leaves 640
    // - 2 * kFrameBorder for the client.
    const int32_t clientX = x + f.left;
    const int32_t clientY = y + f.top;
    const int32_t clientWidth = width - f.left - f.right;
    const int32_t clientHeight = height - f.top - f.bottom;
    HWND window = CreateBareWindow(std::string(titleUtf8), clientX, clientY, clientWidth, clientHeight,
                                   !(style & WS_CAPTION), (style & WS_VISIBLE) != 0);
    if (!window)
        return nullptr;
    auto* sdl = static_cast<SDL_Window*>(GetSdlWindow(window));
    if (exStyle & WS_EX_TOPMOST)
        SDL_SetWindowAlwaysOnTop(sdl, SDL_TRUE);
    {
        // The style has to be stored before the first message, since a window procedure may ask
        // for its rectangle while handling it. The lock ends with this block because such a call
        // takes the mutex again.
        std::lock_guard lock(gMutex);
        gStyles[window] = style;
    }
    AttachWindow(window, className, SDL_GetWindowID(sdl));
    SetClientOrigin(window, clientX, clientY);
    // A zero answer to WM_NCCREATE vetoes the window: it is destroyed and the caller gets null.
    if (SendMessage(window, WM_NCCREATE, 0, 0) == 0) {
        DestroyWindow(window);
        return nullptr;
    }
    SendMessage(window, WM_CREATE, 0, 0);
    return window;
}

bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    auto* sdl = static_cast<SDL_Window*>(GetSdlWindow(window));
    if (!sdl)
        return false;
    const RECT f = FrameOf(StyleOf(window));
    SDL_SetWindowPosition(sdl, x + f.left, y + f.top);
    SDL_SetWindowSize(sdl, width - f.left - f.right, height - f.top - f.bottom);
    SetClientOrigin(window, x + f.left, y + f.top);
    return true;
}

bool GetWindowRect(HWND window, RECT* rect)
{
    RECT client;
    if (!rect || !GetClientRect(window, &client))
        return false;
    POINT origin;
    ClientToScreen(window, &origin);
    // A full-screen window has no frame whatever its style says, so its outer rectangle equals its
    // client area.
    const RECT f = IsWindowFullScreen(window) ? RECT{0, 0, 0, 0} : FrameOf(StyleOf(window));
    *rect = RECT{origin.x - f.left, origin.y - f.top, origin.x + client.right + f.right, origin.y + client.bottom + f.bottom};
    return true;
}

bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    if (!placement || !IsAttachedWindow(window))
        return false;
    placement->showCmd = GetWindowShowCommand(window);
    RECT outer;
    // Without a rectangle, rcNormalPosition keeps what the caller had in it and the call still
    // succeeds.
    if (GetWindowRect(window, &outer))
        placement->rcNormalPosition = outer;
    return true;
}

HWND WindowFromPoint(POINT point)
{
    HWND window = WindowUnderPointer();
    if (!window)
        return nullptr;
    RECT client;
    if (!GetClientRect(window, &client))
        return window; // a window without a desktop of its own: the pointer's word is all there is
    POINT origin;
    ClientToScreen(window, &origin);
    // Right and bottom edges are exclusive: with the origin at 100 and a client width of 640, x =
    // 739 is inside and 740 is not.
    const bool inside = point.x >= origin.x && point.y >= origin.y && point.x < origin.x + client.right &&
                        point.y < origin.y + client.bottom;
    return inside ? window : nullptr;
}

bool ScreenToClient(HWND window, POINT* point)
{
    if (!point)
        return false;
    POINT origin;
    // When the live conversion fails, the recorded client origin serves instead. If that is
    // missing too, the point is left unchanged.
    if (!ClientToScreen(window, &origin)) {
        int32_t x = 0;
        int32_t y = 0;
        if (!GetClientOrigin(window, &x, &y))
            return false;
        origin = POINT{x, y};
    }
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

void ForgetWindowStyle(HWND window)
{
    std::lock_guard lock(gMutex);
    gStyles.erase(window);
}

} // namespace plat
