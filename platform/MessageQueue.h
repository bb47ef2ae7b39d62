#pragma once
// The message queue and window procedures in place of the Windows ones: window classes, the
// procedure and user data of each window, posted and sent messages, PeekMessage and DispatchMessage,
// the window timer, paint requests, the enabled state, mouse capture and focus, and the input of the
// SDL window turned into messages (WindowMessages.h).
//
// One queue serves the process (the game has one window thread). PostMessage may be called from any
// thread; everything else belongs to the thread that pumps. Without SDL video (headless tests) the
// queue works the same: tests feed it events with InjectInputEvent and read the messages back.
//
// Order of delivery, as Windows has it: sent messages first (straight to the procedure, inside
// PeekMessage), then posted messages and input in arrival order, then WM_PAINT for a window that
// asked to be painted, then WM_TIMER of a timer that is due (one at a time: timers never pile up).
#include "platform/WindowMessages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

using WNDPROC = LRESULT (*)(HWND, uint32_t, WPARAM, LPARAM);

// Class styles.
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;

// A window class: what RegisterClass keeps under the name.
struct WNDCLASS {
    uint32_t style = 0;
    WNDPROC lpfnWndProc = nullptr;
    std::string lpszClassName;
    void* hIcon = nullptr;   // the window's icon (an image of the game's), or null
    void* hCursor = nullptr; // HCURSOR shown over the client area by DefWindowProc, or null
};

// False when the name is empty, has no procedure or is taken.
bool RegisterClass(const WNDCLASS& windowClass);
bool UnregisterClass(std::string_view className);
// Copies the class out; false when no class has that name.
bool GetClassInfo(std::string_view className, WNDCLASS* out);

// The queue takes a window on: messages for it go to the procedure of its class. sdlWindowId names
// the SDL window whose events are the window's input (0: none, a headless window). False for a null
// handle or an unknown class. The window counts as enabled, visible, not active.
bool AttachWindow(HWND window, std::string_view className, uint32_t sdlWindowId);
// Forgets the window: its timers, its waiting messages, the capture and focus it held.
void DetachWindow(HWND window);
bool IsAttachedWindow(HWND window);
// The attached window whose input comes from this SDL window (null when none).
HWND WindowFromSdlId(uint32_t sdlWindowId);

// --- User data ---
constexpr int GWLP_USERDATA = -21;
intptr_t SetWindowLongPtr(HWND window, int index, intptr_t value); // the old value
intptr_t GetWindowLongPtr(HWND window, int index);

// --- Messages ---
// PeekMessage flags.
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

// Puts a message at the end of the queue; any thread. A null window posts to the thread (WM_QUIT).
// False when the window is not attached.
bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window's procedure at once and returns its answer (0 for a window that is not attached).
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Takes in the SDL window's events, delivers sent messages, and looks for a message of the window
// (null: any) within [first, last] (0, 0: any). True with the message copied out; PM_REMOVE takes it
// off the queue (a WM_PAINT stays until the window is painted; a timer's next period starts when its
// WM_TIMER is taken).
bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t flags);
// Character messages come with the key messages already (the translator makes them): nothing to do.
bool TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure; 0 when it has none.
LRESULT DispatchMessage(const MSG* msg);
// What Windows does with a message the procedure leaves alone, as far as the game relies on it:
// SC_CLOSE sends WM_CLOSE, WM_CLOSE destroys the window (it is detached and WM_DESTROY sent),
// Alt+F4 (WM_SYSKEYDOWN of F4 with Alt) becomes SC_CLOSE, WM_PAINT validates, WM_SETCURSOR over the
// client area shows the class cursor, WM_QUERYOPEN, WM_QUERYENDSESSION, WM_NCCREATE and
// WM_NCACTIVATE answer TRUE; the others 0.
LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Sends WM_DESTROY and WM_NCDESTROY to the window, forgets it (DetachWindow) and closes its SDL window.
// False when the window is not attached.
bool DestroyWindow(HWND window);
// The number of messages waiting (posted and sent; not the paint and timer messages made on demand).
size_t PendingMessageCount();

// --- The SDL window's input ---
// Turns one event into the window's messages and queues them, as the pump does with SDL's events.
// A disabled window gets no keyboard or mouse input; mouse messages are preceded by a sent
// WM_SETCURSOR while no window holds the capture. Events of a window that is not attached are dropped.
void InjectInputEvent(HWND window, const InputEvent& event);
// The physical state of a key or mouse button (VK_LBUTTON, VK_RBUTTON, VK_MBUTTON or a key code) as
// the input seen so far left it: 0x8000 while it is held in any window, else 0; for a key, 0x0001 too
// when it went down since the last query of it.
int16_t GetAsyncKeyState(int vk);

// Asks the window system to close the window, as its close button does: the request comes back as
// the window's event (any thread). False for a window without an SDL window.
bool PushCloseRequest(HWND window);
// Puts keyboard or mouse input (a key, text, a move, a button) into the window system's own queue
// for the window, as the window system would deliver it: it then takes the whole way of real input
// (the pump, the point's mapping onto the shown picture, the translation into messages). Mouse
// points are in the window system's units. False for other input or a window without an SDL window.
bool PushWindowSystemInput(HWND window, const InputEvent& event);
// The system asks the program to end (SIGTERM, SIGINT, the session closing): at the next pump every
// window gets the close request its close button gives. Safe to call from a signal handler.
void RequestQuit();

// Something other than the window's events that has messages for the queue (a second copy of the
// program asking the first to come forward). Polled by PeekMessage on the pumping thread; it calls
// post for each message. Returns an id for RemoveMessageSource.
using MessageSource = std::function<void(const std::function<void(HWND, uint32_t, WPARAM, LPARAM)>& post)>;
int AddMessageSource(MessageSource source);
void RemoveMessageSource(int id);

// --- Timers ---
// Starts (or restarts with a new period) the window's timer of this id; WM_TIMER (wParam id) comes
// each period, measured on the millisecond clock (TimeGetTime, so tests drive it). Periods below 10 ms
// are 10 ms. Returns the id, 0 when the window is not attached or id is 0.
uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t periodMs);
bool KillTimer(HWND window, uintptr_t id);

// --- Painting ---
// The window asks for a WM_PAINT; BeginPaint / ValidateRect end the request.
bool InvalidateRect(HWND window);
bool ValidateRect(HWND window);
bool BeginPaint(HWND window);
void EndPaint(HWND window);
bool IsPaintPending(HWND window);

// --- Enabled state, capture and focus ---
// Disables or enables the window; a change sends WM_ENABLE (wParam 1 enabled). Returns whether it was
// disabled before.
bool EnableWindow(HWND window, bool enable);
bool IsWindowEnabled(HWND window);
// The window receives the mouse messages even outside its client area until ReleaseCapture. Returns
// the window that held it before.
HWND SetCapture(HWND window);
bool ReleaseCapture();
HWND GetCapture();
// The active window of the program (null when another program is in front); it changes with the
// focus events of the SDL window. SetActiveWindow / SetForegroundWindow ask for the focus: a headless
// window gets it at once (with WM_ACTIVATEAPP and the rest, as a focus event brings them).
HWND GetActiveWindow();
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND window);
bool SetForegroundWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();

// --- Showing, minimising ---
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
// Shows, hides, minimises, maximises or restores the window; true when it was visible before. The
// window reports the change with its messages (WM_SHOWWINDOW, WM_SIZE...): an SDL window through its
// events, a headless one at once. SW_SHOW, SW_SHOWNORMAL and SW_RESTORE also bring it to the front.
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
// WINDOWPLACEMENT's show state: SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL (0 when the window
// is not attached).
int GetWindowShowCommand(HWND window);

// --- The pointer ---
// Where the pointer is on the desktop. The pump keeps it (from the SDL window's motion and, while
// SDL video runs, the global pointer state), so any thread may read it without touching SDL.
bool GetCursorPos(int32_t* x, int32_t* y);
// Moves the pointer (a warp of the SDL window's pointer while video runs; headless only the record).
bool SetCursorPos(int32_t x, int32_t y);
// Whether the pointer is over this window's client area and no other window covers it there (the
// SDL window's mouse focus), as WindowFromPoint answers it for the pointer position.
bool IsPointerOverWindow(HWND window);
// The window the pointer is over (null: another program's window or the desktop).
HWND WindowUnderPointer();
// Where the window's client area lies on the desktop, as its move events report it.
void SetClientOrigin(HWND window, int32_t screenX, int32_t screenY);
bool GetClientOrigin(HWND window, int32_t* screenX, int32_t* screenY);

// Forgets every class, window, message, timer and source (tests).
void ResetMessageQueue();

// Notes a key going down or up for GetAsyncKeyState, which then also reports (bit 0x0001) that the key
// went down since its last query of that key. The key messages of every window feed it;
// ResetMessageQueue forgets it.
void NoteAsyncKey(uint8_t virtualKey, bool down);

} // namespace plat
