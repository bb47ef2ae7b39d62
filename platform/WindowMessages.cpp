/*
 * Turns SDL events into the window messages a Windows window procedure expects. InputEventFromSdl
 * reduces an SDL_Event to a plain InputEvent, and InputTranslator::Translate appends the messages
 * for it to the caller's list, in the order they are to arrive. Key events go through
 * VirtualKeyFromSdlKey and ScanCodeOfVirtualKey to get the codes Windows uses. The translator
 * remembers held keys, held buttons, the last click and the window's position, so events must be
 * fed to it in the order they happened. Characters come by two ways: from SDL's text events, and
 * from key presses for control codes and Alt combinations.
 */
#include "platform/WindowMessages.h"

#include "platform/CodePage.h"

#include <cstdlib>

#include <SDL.h>

namespace plat {
namespace {

// A row of the symbol table, searched by SDL key. Several keys may share a virtual key: both Shift
// keys give VK_SHIFT, and the keypad's Enter gives VK_RETURN. What tells such keys apart has to
// come from the SDL key itself, as IsRightHandExtended does.
struct KeyPair {
    SDL_Keycode key;
    uint8_t vk;
};

// Keys whose symbol names them the same on every layout.
constexpr KeyPair kSymbolKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB}, {SDLK_CLEAR, VK_CLEAR}, {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU}, {SDLK_RALT, VK_MENU}, {SDLK_MODE, VK_MENU}, {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL}, {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END}, {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT}, {SDLK_UP, VK_UP}, {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT}, {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN}, {SDLK_RGUI, VK_RWIN}, {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1}, {SDLK_EQUALS, VK_OEM_PLUS}, {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA}, {SDLK_MINUS, VK_OEM_MINUS}, {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2}, {SDLK_BACKQUOTE, VK_OEM_3}, {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5}, {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// A row of the place table, searched by SDL scancode, which names the key's position and not what
// is printed on it.
struct ScanPair {
    SDL_Scancode scancode;
    uint8_t vk;
};

// Symbols of other layouts (an umlaut, a dead key) fall back to the key's US place.
constexpr ScanPair kPlaceKeys[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD}, {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5}, {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7}, {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
};

// The keypad without Num Lock: its keys are the navigation keys.
uint8_t KeypadKey(SDL_Keycode key, bool numLock)
{
    // Each row holds the key's two meanings, with Num Lock on and off. With it on, SDLK_KP_7 is
    // VK_NUMPAD7's code, VK_NUMPAD0 + 7; with it off, it is VK_HOME.
    static constexpr struct { SDL_Keycode key; uint8_t digit; uint8_t nav; } kPad[] = {
        {SDLK_KP_0, VK_NUMPAD0 + 0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD0 + 1, VK_END},
        {SDLK_KP_2, VK_NUMPAD0 + 2, VK_DOWN},   {SDLK_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
        {SDLK_KP_4, VK_NUMPAD0 + 4, VK_LEFT},   {SDLK_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
        {SDLK_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},  {SDLK_KP_7, VK_NUMPAD0 + 7, VK_HOME},
        {SDLK_KP_8, VK_NUMPAD0 + 8, VK_UP},     {SDLK_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
        {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
    };
    for (const auto& k : kPad)
        if (k.key == key)
            return numLock ? k.digit : k.nav;
    // 0 means the key is not in this table, so the caller goes on to its other tables. The
    // keypad's operators and Enter take that way, since Num Lock does not change them.
    return 0;
}

// Scan codes (set 1) of the keys by virtual key; bit 8 marks the extended ones.
uint16_t ScanOf(uint8_t vk)
{
    // Both strings are indexed by the distance from 'A' or '0', so their order must follow the
    // virtual keys.
    static constexpr char kLetters[] = "\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19"
                                       "\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C"; // A..Z
    static constexpr char kDigits[] = "\x0B\x02\x03\x04\x05\x06\x07\x08\x09\x0A";  // 0..9
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<uint8_t>(kLetters[vk - 'A']);
    if (vk >= '0' && vk <= '9')
        return static_cast<uint8_t>(kDigits[vk - '0']);
    // Only F1 to F10 have scan codes in one run: F3 gives 0x3B + 2 = 0x3D. F11 and F12 lie
    // elsewhere and have their own cases below.
    if (vk >= VK_F1 && vk <= VK_F1 + 9)
        return static_cast<uint16_t>(0x3B + (vk - VK_F1));
    // The flag sits above the eight bits of the scan code, so both fit in one value. It is needed
    // because navigation keys share their low byte with keypad digits: VK_HOME is 0x147 and
    // VK_NUMPAD0 + 7 is 0x47.
    constexpr uint16_t E = 0x100;
    switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_F1 + 10: return 0x57; // F11
    case VK_F12: return 0x58;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    case VK_OEM_102: return 0x56;
    case VK_MULTIPLY: return 0x37;
    case VK_SUBTRACT: return 0x4A;
    case VK_ADD: return 0x4E;
    case VK_DECIMAL: return 0x53;
    case VK_NUMPAD0 + 7: return 0x47;
    case VK_NUMPAD0 + 8: return 0x48;
    case VK_NUMPAD0 + 9: return 0x49;
    case VK_NUMPAD0 + 4: return 0x4B;
    case VK_NUMPAD0 + 5: return 0x4C;
    case VK_NUMPAD0 + 6: return 0x4D;
    case VK_NUMPAD0 + 1: return 0x4F;
    case VK_NUMPAD0 + 2: return 0x50;
    case VK_NUMPAD0 + 3: return 0x51;
    case VK_NUMPAD0 + 0: return 0x52;
    case VK_PAUSE: return 0x45;
    case VK_DIVIDE: return E | 0x35;
    case VK_SNAPSHOT: return E | 0x37;
    case VK_HOME: return E | 0x47;
    case VK_UP: return E | 0x48;
    case VK_PRIOR: return E | 0x49;
    case VK_LEFT: return E | 0x4B;
    case VK_CLEAR: return 0x4C;
    case VK_RIGHT: return E | 0x4D;
    case VK_END: return E | 0x4F;
    case VK_DOWN: return E | 0x50;
    case VK_NEXT: return E | 0x51;
    case VK_INSERT: return E | 0x52;
    case VK_DELETE: return E | 0x53;
    case VK_LWIN: return E | 0x5B;
    case VK_RWIN: return E | 0x5C;
    case VK_APPS: return E | 0x5D;
    // Keys without an entry, F13 to F24 among them, have scan code 0. TranslateKey still makes
    // their messages.
    default: return 0;
    }
}

// These keys share a virtual key with a twin elsewhere on the keyboard, so ScanOf cannot mark them
// as extended. Right Ctrl gets 0x1D from VK_CONTROL just as left Ctrl does, and the extended bit
// is added from the SDL key.
bool IsRightHandExtended(SDL_Keycode key)
{
    return key == SDLK_RCTRL || key == SDLK_RALT || key == SDLK_KP_ENTER || key == SDLK_MODE;
}

// Reduces SDL's modifier bits to the ones the translator uses, with left and right merged.
uint16_t ModsFromSdl(uint16_t sdl)
{
    uint16_t m = 0;
    if (sdl & KMOD_SHIFT)
        m |= MOD_SHIFT;
    if (sdl & KMOD_CTRL)
        m |= MOD_CTRL;
    // AltGr hides Alt: the two bits are never set together here. Translate and TranslateKey rely
    // on this to treat AltGr as a way to type characters and Alt as the sign of a system key.
    if (sdl & KMOD_MODE)
        m |= MOD_ALTGR;
    else if (sdl & KMOD_ALT)
        m |= MOD_ALT;
    if (sdl & KMOD_NUM)
        m |= MOD_NUMLOCK;
    return m;
}

} // namespace

// Finds the virtual key by what the key means first and by where it lies second; 0 when neither is
// known. The order matters: on a French keyboard the key that types "a" lies at the US place of Q,
// and must give 'A'.
uint8_t VirtualKeyFromSdlKey(int32_t sdlKey, int32_t sdlScancode, bool numLock)
{
    const SDL_Keycode key = sdlKey;
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<uint8_t>('A' + (key - SDLK_a));
    // SDL's digit keys have the values of the ASCII digits, and so do the virtual keys; no offset
    // is needed.
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<uint8_t>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<uint8_t>(VK_F1 + (key - SDLK_F1));
    // SDL's key codes leave a gap between F12 and F13, while the virtual keys run on, hence a
    // second range.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return static_cast<uint8_t>(VK_F1 + 12 + (key - SDLK_F13));
    if (const uint8_t pad = KeypadKey(key, numLock))
        return pad;
    for (const auto& k : kSymbolKeys)
        if (k.key == key)
            return k.vk;
    // A letter of another layout on a letter key: the key's place still names a letter.
    const auto scancode = static_cast<SDL_Scancode>(sdlScancode);
    // The symbol is unknown by now. A German "ö" lies at the semicolon's US place and becomes
    // VK_OEM_1.
    for (const auto& k : kPlaceKeys)
        if (k.scancode == scancode)
            return k.vk;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint8_t>('A' + (scancode - SDL_SCANCODE_A));
    // SDL's scancodes run from 1 to 9 with 0 after 9, so 0 needs its own test. This serves layouts
    // whose digit keys give another symbol without Shift.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint8_t>('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

// Both lookups give 0 for a name SDL does not know, and VirtualKeyFromSdlKey turns two zeros into
// 0, no key.
int32_t SdlKeyFromName(const char* name) { return SDL_GetKeyFromName(name); }
int32_t SdlScancodeFromName(const char* name) { return SDL_GetScancodeFromName(name); }

// Splits ScanOf's value into the scan code byte and the extended flag: VK_DIVIDE, 0x135, gives
// 0x35 and true. `extended` may be null. An unknown key gives 0 and false.
uint8_t ScanCodeOfVirtualKey(uint8_t vk, bool* extended)
{
    const uint16_t s = ScanOf(vk);
    if (extended)
        *extended = (s & 0x100) != 0;
    return static_cast<uint8_t>(s & 0xFF);
}

// In milliseconds, the unit of SDL's event timestamps that TranslateButton compares with it.
uint32_t GetDoubleClickTime() { return 500; }

// Copies what the translator needs out of the SDL event. An event that is of no use here leaves
// the switch without setting a type and so keeps the InputEvent's default one.
InputEvent InputEventFromSdl(const SDL_Event& e)
{
    InputEvent ev;
    ev.time = e.common.timestamp;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        ev.windowId = e.key.windowID;
        ev.sdlKey = e.key.keysym.sym;
        ev.sdlScancode = e.key.keysym.scancode;
        ev.mods = ModsFromSdl(e.key.keysym.mod);
        ev.repeat = e.key.repeat != 0;
        break;
    case SDL_TEXTINPUT:
        ev.type = InputEvent::Type::Text;
        ev.windowId = e.text.windowID;
        ev.text = e.text.text;
        // Text events carry no modifiers of their own, nor do mouse events, so the state SDL holds
        // at the time of this call is taken. Converting events long after they came would pair
        // them with the wrong modifiers.
        ev.mods = ModsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
        break;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches, marked by this id; they are passed over here
        // and in the button and wheel cases.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        ev.type = InputEvent::Type::MouseMove;
        ev.windowId = e.motion.windowID;
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        ev.mods = ModsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL numbers the buttons left 1, middle 2, right 3; the extra buttons above that are
        // dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button > SDL_BUTTON_RIGHT)
            break;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
        ev.windowId = e.button.windowID;
        ev.button = e.button.button;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.mods = ModsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
        break;
    case SDL_MOUSEWHEEL:
        // A wheel event may be purely horizontal, with y 0, and then has nothing to report.
        if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0)
            break;
        ev.type = InputEvent::Type::Wheel;
        ev.windowId = e.wheel.windowID;
        // SDL marks reversed ("natural") scrolling as flipped; changing the sign undoes it, so a
        // positive value keeps its meaning, away from the user.
        ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        ev.mods = ModsFromSdl(static_cast<uint16_t>(SDL_GetModState()));
        break;
    case SDL_WINDOWEVENT:
        ev.windowId = e.window.windowID;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = InputEvent::Type::FocusGained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = InputEvent::Type::FocusLost; break;
        case SDL_WINDOWEVENT_SHOWN: ev.type = InputEvent::Type::Shown; break;
        case SDL_WINDOWEVENT_HIDDEN: ev.type = InputEvent::Type::Hidden; break;
        case SDL_WINDOWEVENT_EXPOSED: ev.type = InputEvent::Type::Exposed; break;
        case SDL_WINDOWEVENT_MOVED:
            ev.type = InputEvent::Type::Moved;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            break;
        // SDL sends this for every change of size, whether the user or the program made it, and
        // SDL_WINDOWEVENT_RESIZED in addition for some of them. Taking just this one avoids
        // reporting a size twice. x and y carry the width and height.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = InputEvent::Type::Resized;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_MINIMIZED: ev.type = InputEvent::Type::Minimized; break;
        case SDL_WINDOWEVENT_MAXIMIZED: ev.type = InputEvent::Type::Maximized; break;
        case SDL_WINDOWEVENT_RESTORED: ev.type = InputEvent::Type::Restored; break;
        case SDL_WINDOWEVENT_CLOSE: ev.type = InputEvent::Type::Close; break;
        case SDL_WINDOWEVENT_ENTER: ev.type = InputEvent::Type::MouseEnter; break;
        case SDL_WINDOWEVENT_LEAVE: ev.type = InputEvent::Type::MouseLeave; break;
        default: break;
        }
        break;
    case SDL_DISPLAYEVENT:
        ev.type = InputEvent::Type::DisplayChanged;
        break;
    default:
        break;
    }
    return ev;
}

// The buttons come from the translator's own record and Shift and Ctrl from the event.
// TranslateButton therefore updates m_buttons before it calls this.
uint32_t InputTranslator::MouseFlags(uint16_t mods) const
{
    uint32_t f = m_buttons;
    if (mods & MOD_SHIFT)
        f |= MK_SHIFT;
    if (mods & MOD_CTRL)
        f |= MK_CONTROL;
    return f;
}

// Forgets what is held without making any up messages. The last click is kept.
void InputTranslator::ReleaseAll()
{
    for (bool& k : m_keys)
        k = false;
    m_buttons = 0;
    m_mods = 0;
}

// Appends to `out` and leaves what is already there. One event may give no message, one or
// several, and their order in the list is part of the result.
void InputTranslator::Translate(const InputEvent& e, std::vector<TranslatedMessage>& out)
{
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
        TranslateKey(e, out);
        break;
    case T::Text: {
        // Ctrl and Alt combinations make their characters from the key (control codes, WM_SYSCHAR).
        if ((e.mods & (MOD_CTRL | MOD_ALT)) && !(e.mods & MOD_ALTGR))
            break;
        // A character that takes two bytes in the code page becomes two WM_CHAR messages. The cast
        // to unsigned char keeps bytes from 0x80 up positive: 0xE4 arrives as 228 and not as a
        // negative number.
        for (char c : Utf8ToCodePage(CP_ACP, e.text))
            out.push_back({WM_CHAR, static_cast<unsigned char>(c), 1, false});
        break;
    }
    case T::MouseMove:
        out.push_back({WM_MOUSEMOVE, MouseFlags(e.mods), MakeLParam(e.x, e.y), false});
        break;
    case T::ButtonDown:
    case T::ButtonUp:
        TranslateButton(e, out);
        break;
    case T::Wheel: {
        // The wheel's steps become Windows' units: two steps towards the user give -2 *
        // WHEEL_DELTA. The amount goes into the high half of wParam, beside the button flags.
        const int delta = e.wheel * WHEEL_DELTA;
        // Unlike the other mouse messages, WM_MOUSEWHEEL gives its position on the desktop, so the
        // window's position from the last Moved event is added.
        out.push_back({WM_MOUSEWHEEL, MakeWParam(static_cast<int>(MouseFlags(e.mods)), delta),
                       MakeLParam(m_windowX + e.x, m_windowY + e.y), false});
        break;
    }
    case T::FocusGained:
        out.push_back({WM_ACTIVATEAPP, 1, 0, true});
        out.push_back({WM_NCACTIVATE, 1, 0, true});
        out.push_back({WM_ACTIVATE, WA_ACTIVE, 0, true});
        out.push_back({WM_SETFOCUS, 0, 0, true});
        break;
    case T::FocusLost:
        // Keys and buttons may be let go while another window has the focus. Without this, the
        // next press of such a key would be marked as a repeat, and mouse messages would go on
        // showing a button as held.
        ReleaseAll();
        out.push_back({WM_NCACTIVATE, 0, 0, true});
        out.push_back({WM_ACTIVATE, WA_INACTIVE, 0, true});
        out.push_back({WM_ACTIVATEAPP, 0, 0, true});
        out.push_back({WM_KILLFOCUS, 0, 0, true});
        break;
    case T::Shown:
        out.push_back({WM_SHOWWINDOW, 1, 0, true});
        break;
    case T::Hidden:
        out.push_back({WM_SHOWWINDOW, 0, 0, true});
        break;
    case T::Moved:
        // Kept for the wheel messages, which need desktop coordinates.
        m_windowX = e.x;
        m_windowY = e.y;
        out.push_back({WM_MOVE, 0, MakeLParam(e.x, e.y), true});
        break;
    case T::Resized:
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(e.x, e.y), true});
        break;
    case T::Minimized:
        out.push_back({WM_SIZE, SIZE_MINIMIZED, 0, true});
        break;
    case T::Maximized:
        out.push_back({WM_SIZE, SIZE_MAXIMIZED, MakeLParam(e.x, e.y), true});
        break;
    case T::Restored:
        // The window asks its procedure first; a refusal sends it back to the taskbar.
        out.push_back({WM_QUERYOPEN, 0, 0, true});
        out.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(e.x, e.y), true});
        break;
    case T::Close:
        // Closing starts as the system command, as from a window's close button on Windows, so the
        // window procedure can act on SC_CLOSE before any WM_CLOSE exists.
        out.push_back({WM_SYSCOMMAND, SC_CLOSE, 0, true});
        break;
    case T::DisplayChanged:
        out.push_back({WM_DISPLAYCHANGE, 32, 0, false});
        break;
    case T::Exposed:
    case T::MouseEnter:
    case T::MouseLeave:
    case T::None:
        break;
    }
}

// Makes the key message and, for a press, the character message that belongs to it. Keys without a
// virtual key make nothing and leave the recorded state alone.
void InputTranslator::TranslateKey(const InputEvent& e, std::vector<TranslatedMessage>& out)
{
    const bool down = e.type == InputEvent::Type::KeyDown;
    const uint8_t vk = VirtualKeyFromSdlKey(e.sdlKey, e.sdlScancode, (e.mods & MOD_NUMLOCK) != 0);
    if (vk == 0)
        return;
    m_mods = e.mods;
    bool extended = false;
    const uint8_t scan = ScanCodeOfVirtualKey(vk, &extended);
    if (IsRightHandExtended(e.sdlKey))
        extended = true;
    const bool ctrl = (e.mods & MOD_CTRL) != 0;
    // Alt itself counts as held while it goes down and up; Ctrl+Alt is AltGr to Windows: plain keys.
    const bool alt = ((e.mods & MOD_ALT) != 0 || (vk == VK_MENU && !(e.mods & MOD_ALTGR))) && !ctrl;
    // Read before it is overwritten, since the repeat bit needs the state before this event. The
    // record is by virtual key, so left and right Shift share one entry.
    const bool wasDown = m_keys[vk];
    m_keys[vk] = down;

    // A repeat count of 1 in the low 16 bits and the scan code from bit 16 on: a first press of
    // Space, scan code 0x39, gives 0x00390001.
    uint32_t lParam = 1u | (static_cast<uint32_t>(scan) << 16);
    if (extended)
        lParam |= KF_EXTENDED_BIT;
    if (alt)
        lParam |= KF_ALTDOWN_BIT;
    // This bit tells that the key was down before the message, which holds for every release as
    // well as for repeats.
    if (!down || wasDown || e.repeat)
        lParam |= KF_REPEAT_BIT;
    if (!down)
        lParam |= KF_UP_BIT;

    // F10 and every key with Alt are system keys (they would open the system menu).
    const bool sys = alt || vk == VK_F10;
    const uint32_t message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The step through int32_t makes a value with its top bit set negative, so it is sign-extended
    // where LPARAM is wider than 32 bits.
    out.push_back({message, vk, static_cast<LPARAM>(static_cast<int32_t>(lParam)), false});
    if (!down)
        return;

    // The characters Windows' translation makes from keys rather than from text.
    const uint32_t charLParam = lParam & ~KF_UP_BIT;
    const uint32_t charMessage = alt ? WM_SYSCHAR : WM_CHAR;
    // -1 means no character. Ordinary typing stays at -1 and gets its WM_CHAR from the text event;
    // making one here too would double each letter.
    int c = -1;
    switch (vk) {
    case VK_BACK: c = ctrl ? 0x7F : 0x08; break;
    case VK_TAB: c = ctrl ? -1 : 0x09; break;
    case VK_RETURN: c = ctrl ? 0x0A : 0x0D; break;
    case VK_ESCAPE: c = 0x1B; break;
    default:
        if (ctrl && !(e.mods & MOD_ALTGR) && vk >= 'A' && vk <= 'Z')
            c = vk - 'A' + 1; // Ctrl+C is 3, Ctrl+V 22, Ctrl+X 24, Ctrl+Z 26
        else if (alt && e.sdlKey >= 0x20 && e.sdlKey < 0x7F) {
            // Alt+letter: the text of the key with Alt, as a system character.
            c = e.sdlKey;
            // The SDL key is the unshifted symbol, so Shift is applied by hand, for letters only:
            // 'a' (97) less 32 is 'A' (65).
            if ((e.mods & MOD_SHIFT) && c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
        }
        break;
    }
    if (c >= 0)
        out.push_back({charMessage, static_cast<WPARAM>(c), static_cast<LPARAM>(static_cast<int32_t>(charLParam)), false});
}

// Updates the held buttons and makes one message per event. A double click replaces the second
// button-down message and does not come in addition to it.
void InputTranslator::TranslateButton(const InputEvent& e, std::vector<TranslatedMessage>& out)
{
    uint32_t bit = 0;
    uint32_t downMsg = 0;
    uint32_t upMsg = 0;
    uint32_t dblMsg = 0;
    switch (e.button) {
    case 1: bit = MK_LBUTTON; downMsg = WM_LBUTTONDOWN; upMsg = WM_LBUTTONUP; dblMsg = WM_LBUTTONDBLCLK; break;
    case 2: bit = MK_MBUTTON; downMsg = WM_MBUTTONDOWN; upMsg = WM_MBUTTONUP; dblMsg = WM_MBUTTONDBLCLK; break;
    case 3: bit = MK_RBUTTON; downMsg = WM_RBUTTONDOWN; upMsg = WM_RBUTTONUP; dblMsg = WM_RBUTTONDBLCLK; break;
    default: return;
    }
    const LPARAM pos = MakeLParam(e.x, e.y);
    if (e.type == InputEvent::Type::ButtonUp) {
        // Cleared before MouseFlags reads it: an up message no longer lists its own button, while
        // a down message does.
        m_buttons &= ~bit;
        out.push_back({upMsg, MouseFlags(e.mods), pos, false});
        return;
    }
    m_buttons |= bit;
    // The second press must be of the same button, at most 500 ms after the first, and within half
    // the double-click width and height to either side. m_doubleClicks switches the whole test
    // off.
    const bool dbl = m_doubleClicks && m_lastClickButton == e.button &&
                     e.time - m_lastClickTime <= GetDoubleClickTime() &&
                     std::abs(e.x - m_lastClickX) <= kDoubleClickWidth / 2 &&
                     std::abs(e.y - m_lastClickY) <= kDoubleClickHeight / 2;
    if (dbl) {
        // 0 matches no button that gets this far. Presses at 1000, 1300 and 1500 ms on one spot
        // give down, double click, down; the third is then the first half of a possible new pair.
        m_lastClickButton = 0; // a third click starts over
    } else {
        m_lastClickButton = e.button;
        m_lastClickTime = e.time;
        m_lastClickX = e.x;
        m_lastClickY = e.y;
    }
    out.push_back({dbl ? dblMsg : downMsg, MouseFlags(e.mods), pos, false});
}

// The message's name for readable output; a message not in the table is given as its decimal
// number.
std::string MessageName(uint32_t message)
{
    static constexpr struct { uint32_t msg; const char* name; } kNames[] = {
        {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"}, {WM_QUERYENDSESSION, "WM_QUERYENDSESSION"}, {WM_QUIT, "WM_QUIT"},
        {WM_QUERYOPEN, "WM_QUERYOPEN"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"}, {WM_ENDSESSION, "WM_ENDSESSION"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"}, {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
        {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"}, {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
        {WM_MBUTTONUP, "WM_MBUTTONUP"}, {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
    };
    for (const auto& n : kNames)
        if (n.msg == message)
            return n.name;
    return std::to_string(message);
}

} // namespace plat
