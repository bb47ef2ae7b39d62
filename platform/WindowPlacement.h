#pragma once
// Top-level windows as the game makes and places them, in place of CreateWindowEx and its company:
// window styles, the outer size a style adds to a client area, the desktop's work area, creation
// (a bare SDL window taken on by the message queue, with WM_NCCREATE and WM_CREATE), moving,
// placement, the window under a point and client/screen coordinates.
//
// The frame: SDL windows are decorated by the desktop, whose frame sizes are not known before the
// window exists, so a captioned window is taken to have a 3-pixel border and a 23-pixel caption
// (the sizes of the classic Windows frame); a popup has none. Positions given and reported are those
// of the outer rectangle, as Windows has them.
#include <cstdint>
#include <string_view>

#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace plat {

// Window styles.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000u;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;

constexpr int32_t kFrameBorder = 3;
constexpr int32_t kFrameCaption = 23;

// Grows the client rectangle to the window's outer rectangle for the style.
bool AdjustWindowRectEx(RECT* rect, uint32_t style, bool menu, uint32_t exStyle);

// SPI_GETWORKAREA: the desktop without its panels (SDL's usable bounds of the first display).
bool GetWorkArea(RECT* area);
// Tests give the work area of their choosing (an empty rectangle: SDL's again).
void SetWorkAreaOverride(const RECT& area);

// Makes the window: outer rectangle (x, y, width, height), the class's procedure receives WM_NCCREATE
// (a refusal destroys the window) and WM_CREATE. Shown only with WS_VISIBLE. The title is UTF-8. Null
// when the class is unknown or SDL cannot make the window.
HWND CreateWindowEx(uint32_t exStyle, std::string_view className, std::string_view titleUtf8, uint32_t style,
                    int32_t x, int32_t y, int32_t width, int32_t height);
// The outer rectangle moves and takes the new size; the client area follows.
bool MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height);
bool GetWindowRect(HWND window, RECT* rect);

struct WINDOWPLACEMENT {
    int showCmd = 0;           // SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
    RECT rcNormalPosition;     // the outer rectangle when restored
};
bool GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);

// The window of ours under the desktop point, null over another program's window or the desktop.
HWND WindowFromPoint(POINT point);
bool ScreenToClient(HWND window, POINT* point);
// DestroyWindow's part here: the style is forgotten.
void ForgetWindowStyle(HWND window);

} // namespace plat
