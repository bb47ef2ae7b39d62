#pragma once
// Window messages in place of the Windows ones: their numbers, the packing of wParam and lParam, the
// virtual-key codes, and the translator that turns the SDL window's events into the messages a window
// procedure expects (keys with their flags, characters as code-page bytes, clicks and double clicks,
// wheel notches of 120, focus, size, move and close).
//
// Every number here keeps its Windows value: the window procedure switches on them and demo files
// store them.
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;

namespace plat {

// A window (the record behind it belongs to the window layer; the message queue keeps its own state
// per handle).
struct WindowRecord;
using HWND = WindowRecord*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// One message as the queue hands it out.
struct MSG {
    HWND hwnd = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0; // the millisecond clock when it was queued
};

// --- Message numbers ---
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_QUERYOPEN = 0x0013;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SYSCOLORCHANGE = 0x0015;
constexpr uint32_t WM_ENDSESSION = 0x0016;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr uint32_t WM_NCCREATE = 0x0081;
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_NCACTIVATE = 0x0086;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_MOUSEFIRST = WM_MOUSEMOVE;
constexpr uint32_t WM_MOUSELAST = WM_MBUTTONDBLCLK; // the range the game queues; the wheel is apart
constexpr uint32_t WM_USER = 0x0400;
// Numbers RegisterWindowMessage hands out lie from here to 0xFFFF.
constexpr uint32_t WM_REGISTERED_FIRST = 0xC000;

// WM_SYSCOMMAND commands (the low four bits are the system's own and are masked off).
constexpr uint32_t SC_SIZE = 0xF000;
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_NEXTWINDOW = 0xF040;
constexpr uint32_t SC_PREVWINDOW = 0xF050;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_RESTORE = 0xF120;
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t SC_MONITORPOWER = 0xF170;

// WM_SIZE kinds.
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXIMIZED = 2;
// WM_ACTIVATE states.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
// Hit-test codes (WM_SETCURSOR's low word of lParam, WM_NCLBUTTONDOWN's wParam).
constexpr uint32_t HTCLIENT = 1;
constexpr uint32_t HTCAPTION = 2;

// Mouse-message wParam flags.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;
// One notch of the wheel.
constexpr int WHEEL_DELTA = 120;

// Key-message lParam bits beside the repeat count (bits 0-15) and the scan code (bits 16-23).
constexpr uint32_t KF_EXTENDED_BIT = 1u << 24;
constexpr uint32_t KF_ALTDOWN_BIT = 1u << 29;  // the context code: Alt is held
constexpr uint32_t KF_REPEAT_BIT = 1u << 30;   // the key was down before this message
constexpr uint32_t KF_UP_BIT = 1u << 31;       // the transition: the key is being released

// --- Packing ---
constexpr uint16_t LoWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t HiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr LPARAM MakeLParam(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
constexpr WPARAM MakeWParam(int lo, int hi) { return static_cast<WPARAM>(static_cast<uint32_t>(MakeLParam(lo, hi))); }
// The signed coordinates of a mouse message (positions left of or above the window are negative).
constexpr int GetXLParam(LPARAM lParam) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lParam))); }
constexpr int GetYLParam(LPARAM lParam) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lParam))); }
// The signed wheel turn of WM_MOUSEWHEEL, in 120ths of a notch.
constexpr int GetWheelDeltaWParam(WPARAM wParam) { return static_cast<int16_t>(HiWord(wParam)); }

// --- Virtual-key codes ---
constexpr uint8_t VK_LBUTTON = 0x01;
constexpr uint8_t VK_RBUTTON = 0x02;
constexpr uint8_t VK_MBUTTON = 0x04;
constexpr uint8_t VK_BACK = 0x08;
constexpr uint8_t VK_TAB = 0x09;
constexpr uint8_t VK_CLEAR = 0x0C;
constexpr uint8_t VK_RETURN = 0x0D;
constexpr uint8_t VK_SHIFT = 0x10;
constexpr uint8_t VK_CONTROL = 0x11;
constexpr uint8_t VK_MENU = 0x12; // Alt
constexpr uint8_t VK_PAUSE = 0x13;
constexpr uint8_t VK_CAPITAL = 0x14;
constexpr uint8_t VK_ESCAPE = 0x1B;
constexpr uint8_t VK_SPACE = 0x20;
constexpr uint8_t VK_PRIOR = 0x21; // Page Up
constexpr uint8_t VK_NEXT = 0x22;  // Page Down
constexpr uint8_t VK_END = 0x23;
constexpr uint8_t VK_HOME = 0x24;
constexpr uint8_t VK_LEFT = 0x25;
constexpr uint8_t VK_UP = 0x26;
constexpr uint8_t VK_RIGHT = 0x27;
constexpr uint8_t VK_DOWN = 0x28;
constexpr uint8_t VK_SNAPSHOT = 0x2C;
constexpr uint8_t VK_INSERT = 0x2D;
constexpr uint8_t VK_DELETE = 0x2E;
// '0' to '9' and 'A' to 'Z' are their ASCII codes.
constexpr uint8_t VK_LWIN = 0x5B;
constexpr uint8_t VK_RWIN = 0x5C;
constexpr uint8_t VK_APPS = 0x5D;
constexpr uint8_t VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr uint8_t VK_MULTIPLY = 0x6A;
constexpr uint8_t VK_ADD = 0x6B;
constexpr uint8_t VK_SUBTRACT = 0x6D;
constexpr uint8_t VK_DECIMAL = 0x6E;
constexpr uint8_t VK_DIVIDE = 0x6F;
constexpr uint8_t VK_F1 = 0x70; // to VK_F24 = 0x87
constexpr uint8_t VK_F4 = 0x73;
constexpr uint8_t VK_F10 = 0x79;
constexpr uint8_t VK_F12 = 0x7B;
constexpr uint8_t VK_NUMLOCK = 0x90;
constexpr uint8_t VK_SCROLL = 0x91;
constexpr uint8_t VK_OEM_1 = 0xBA;      // ";:" on a US keyboard
constexpr uint8_t VK_OEM_PLUS = 0xBB;   // "=+"
constexpr uint8_t VK_OEM_COMMA = 0xBC;
constexpr uint8_t VK_OEM_MINUS = 0xBD;
constexpr uint8_t VK_OEM_PERIOD = 0xBE;
constexpr uint8_t VK_OEM_2 = 0xBF;      // "/?"
constexpr uint8_t VK_OEM_3 = 0xC0;      // "`~"
constexpr uint8_t VK_OEM_4 = 0xDB;      // "[{"
constexpr uint8_t VK_OEM_5 = 0xDC;      // "\|"
constexpr uint8_t VK_OEM_6 = 0xDD;      // "]}"
constexpr uint8_t VK_OEM_7 = 0xDE;      // "'\""
constexpr uint8_t VK_OEM_102 = 0xE2;    // the extra key beside left Shift on European keyboards

// Virtual-key code of an SDL key symbol (SDL_Keycode), falling back to the key's place on the
// keyboard (its SDL scancode) for symbols of other layouts. With numLock off the keypad's digits are
// the navigation keys, as on Windows. 0 for keys the game cannot name.
uint8_t VirtualKeyFromSdlKey(int32_t sdlKey, int32_t sdlScancode, bool numLock = true);
// The SDL key symbol and scancode of a key name ("A", "Left", "Keypad 4", "F4"...); for tests and
// tools that speak of keys without SDL's headers. 0 when SDL knows no such key.
int32_t SdlKeyFromName(const char* name);
int32_t SdlScancodeFromName(const char* name);
// The keyboard scan code (set 1) Windows puts in bits 16-23 of a key message, and whether the key is
// one of the extended ones (bit 24). 0 for keys without one.
uint8_t ScanCodeOfVirtualKey(uint8_t vk, bool* extended = nullptr);

// --- Events of the SDL window, as the translator reads them ---

// Modifier keys held with a key or text event.
constexpr uint16_t MOD_SHIFT = 0x01;
constexpr uint16_t MOD_CTRL = 0x02;
constexpr uint16_t MOD_ALT = 0x04;
constexpr uint16_t MOD_ALTGR = 0x08; // the third-level key of European layouts: its text is plain text
constexpr uint16_t MOD_NUMLOCK = 0x10;

struct InputEvent {
    enum class Type {
        None,
        KeyDown, KeyUp, Text,
        MouseMove, ButtonDown, ButtonUp, Wheel,
        FocusGained, FocusLost,
        Shown, Hidden, Exposed,
        Moved, Resized, Minimized, Maximized, Restored,
        Close,
        MouseEnter, MouseLeave,
        DisplayChanged,
    };
    Type type = Type::None;
    uint32_t windowId = 0; // the SDL window it belongs to
    uint32_t time = 0;     // milliseconds (double clicks are judged by it)
    // Keys.
    int32_t sdlKey = 0;
    int32_t sdlScancode = 0;
    uint16_t mods = 0;
    bool repeat = false;
    // Text: UTF-8.
    std::string text;
    // Mouse: client position; buttons 1 left, 2 middle, 3 right (SDL's numbers); wheel in notches,
    // positive away from the user. Moved: the client area's screen position; Resized, Maximized: the
    // client size.
    int32_t x = 0;
    int32_t y = 0;
    int button = 0;
    int32_t wheel = 0;
};

// The event SDL delivered, as above; Type::None for events the window does not care about.
InputEvent InputEventFromSdl(const SDL_Event& event);

// One message the translator made. A sent message goes straight to the window procedure when the
// queue delivers it (its answer may matter: WM_QUERYOPEN); posted ones are handed out by PeekMessage.
struct TranslatedMessage {
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool sent = false;
};

// Turns one window's events into its messages, keeping what Windows keeps between them: the keys held
// (for the repeat bit), the buttons held (the MK_ flags), the last click (double clicks: the same
// button again within GetDoubleClickTime and 4 x 4 pixels; the click after a double click is a plain
// one again), the window's screen position (the wheel's lParam is in screen coordinates).
class InputTranslator {
public:
    // Double-click messages only for windows whose class asks for them (CS_DBLCLKS).
    void SetDoubleClicks(bool on) { m_doubleClicks = on; }
    void SetWindowPosition(int32_t screenX, int32_t screenY) { m_windowX = screenX; m_windowY = screenY; }
    // Appends the messages of one event.
    void Translate(const InputEvent& event, std::vector<TranslatedMessage>& out);
    // Forgets the keys and buttons held (the window lost the focus: their releases go elsewhere).
    void ReleaseAll();

    uint32_t HeldButtons() const { return m_buttons; }
    bool IsKeyHeld(uint8_t vk) const { return m_keys[vk]; }

private:
    void TranslateKey(const InputEvent& event, std::vector<TranslatedMessage>& out);
    void TranslateButton(const InputEvent& event, std::vector<TranslatedMessage>& out);
    uint32_t MouseFlags(uint16_t mods) const;

    bool m_doubleClicks = true;
    bool m_keys[256] = {};
    uint32_t m_buttons = 0; // MK_ bits of the buttons held
    uint16_t m_mods = 0;    // the modifiers of the last key event
    int32_t m_windowX = 0;
    int32_t m_windowY = 0;
    // The last plain click, for the next one to be judged against.
    int m_lastClickButton = 0;
    uint32_t m_lastClickTime = 0;
    int32_t m_lastClickX = 0;
    int32_t m_lastClickY = 0;
};

// Windows' defaults: 500 ms, and a click may move within a 4 x 4 rectangle.
uint32_t GetDoubleClickTime();
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;

// The name of a message number, for logs and test failures ("WM_LBUTTONDOWN", or the number).
std::string MessageName(uint32_t message);

} // namespace plat
