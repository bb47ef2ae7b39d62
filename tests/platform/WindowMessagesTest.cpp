/*
 * Checks how input and window events become Windows messages with the numbers, wParam and lParam a
 * window procedure expects. The tests build an InputEvent, feed it to an InputTranslator and look
 * at the messages that come out. The translator keeps state between events, such as held keys and
 * buttons, the last click and the window position, so the order of the events fed to one
 * translator matters. Tests that need a clean start make a new one.
 */
#include "platform/WindowMessages.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using plat::InputEvent;
using plat::TranslatedMessage;
using Type = InputEvent::Type;

// The modifiers are given by the caller and not derived from earlier key events, so a test must
// pass them with each event that should carry them.
InputEvent Key(Type type, const char* name, uint16_t mods = 0, bool repeat = false)
{
    InputEvent e;
    e.type = type;
    e.sdlKey = plat::SdlKeyFromName(name);
    e.sdlScancode = plat::SdlScancodeFromName(name);
    e.mods = mods;
    e.repeat = repeat;
    return e;
}

// Time is in milliseconds and matters for double clicks; tests that don't care leave it at 0.
InputEvent Mouse(Type type, int button, int x, int y, uint32_t time = 0)
{
    InputEvent e;
    e.type = type;
    e.button = button;
    e.x = x;
    e.y = y;
    e.time = time;
    return e;
}

// Returns the messages of this one event, while the state it leaves behind stays in t for the next
// call.
std::vector<TranslatedMessage> Feed(plat::InputTranslator& t, const InputEvent& e)
{
    std::vector<TranslatedMessage> out;
    t.Translate(e, out);
    return out;
}

TEST(WindowMessages, NumbersAreWindowsOwn)
{
    EXPECT_EQ(plat::WM_LBUTTONDOWN, 513u);
    EXPECT_EQ(plat::WM_MOUSEMOVE, 512u);
    EXPECT_EQ(plat::WM_KEYDOWN, 256u);
    EXPECT_EQ(plat::WM_CHAR, 258u);
    EXPECT_EQ(plat::WM_TIMER, 275u);
    EXPECT_EQ(plat::WM_ACTIVATEAPP, 28u);
    EXPECT_EQ(plat::WM_CLOSE, 16u);
    EXPECT_EQ(plat::WM_MOUSEWHEEL, 522u);
    EXPECT_EQ(plat::MessageName(plat::WM_RBUTTONDBLCLK), "WM_RBUTTONDBLCLK");
    // A number without a known name is written in decimal: 0xC123 is 49443.
    EXPECT_EQ(plat::MessageName(0xC123), "49443");
}

TEST(WindowMessages, PackingKeepsSignedCoordinates)
{
    const plat::LPARAM p = plat::MakeLParam(-5, 700);
    EXPECT_EQ(plat::GetXLParam(p), -5);
    EXPECT_EQ(plat::GetYLParam(p), 700);
    // Each coordinate takes 16 bits, so -5 is stored as 65536 - 5 = 0xFFFB. Reading it back must
    // extend the sign, or a point left of the window would turn into 65531.
    EXPECT_EQ(plat::LoWord(static_cast<uintptr_t>(p)), 0xFFFB);
    // The wheel delta sits in the high word and is signed as well.
    EXPECT_EQ(plat::GetWheelDeltaWParam(plat::MakeWParam(0, -120)), -120);
}

TEST(WindowMessages, VirtualKeysFromSdlSymbols)
{
    // Left and right variants of a modifier share one virtual key, and both Enter keys give
    // VK_RETURN. Num Lock changes the keypad: Keypad 4 is VK_NUMPAD0 + 4 with it and VK_LEFT
    // without it.
    const struct { const char* name; bool numLock; uint8_t vk; } cases[] = {
        {"A", true, 'A'}, {"Z", true, 'Z'}, {"0", true, '0'}, {"9", true, '9'},
        {"Return", true, plat::VK_RETURN}, {"Keypad Enter", true, plat::VK_RETURN},
        {"Escape", true, plat::VK_ESCAPE}, {"Backspace", true, plat::VK_BACK}, {"Tab", true, plat::VK_TAB},
        {"Space", true, plat::VK_SPACE}, {"Left", true, plat::VK_LEFT}, {"Down", true, plat::VK_DOWN},
        {"PageUp", true, plat::VK_PRIOR}, {"Delete", true, plat::VK_DELETE},
        {"Left Shift", true, plat::VK_SHIFT}, {"Right Ctrl", true, plat::VK_CONTROL},
        {"Left Alt", true, plat::VK_MENU}, {"F1", true, plat::VK_F1}, {"F4", true, plat::VK_F4},
        {"F12", true, plat::VK_F12}, {"Keypad 4", true, plat::VK_NUMPAD0 + 4},
        {"Keypad 4", false, plat::VK_LEFT}, {"Keypad 0", false, plat::VK_INSERT},
        {"Keypad +", true, plat::VK_ADD}, {";", true, plat::VK_OEM_1}, {"=", true, plat::VK_OEM_PLUS},
        {"[", true, plat::VK_OEM_4}, {"'", true, plat::VK_OEM_7}, {"`", true, plat::VK_OEM_3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::VirtualKeyFromSdlKey(plat::SdlKeyFromName(c.name), plat::SdlScancodeFromName(c.name), c.numLock), c.vk)
            << c.name << " numLock " << c.numLock;
    // A symbol of another layout on the key left of Enter is still VK_OEM_7 there.
    EXPECT_EQ(plat::VirtualKeyFromSdlKey(0xE4 /* a umlaut */, plat::SdlScancodeFromName("'")), plat::VK_OEM_7);
    // No symbol and no scan code give 0, which is no virtual key.
    EXPECT_EQ(plat::VirtualKeyFromSdlKey(0, 0), 0);
}

TEST(WindowMessages, KeyMessagesCarryScanCodeRepeatAndTransitionBits)
{
    plat::InputTranslator t;
    auto down = Feed(t, Key(Type::KeyDown, "A"));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(down[0].wParam, 'A');
    // The low word is the repeat count 1, and the next byte is the scan code, 0x1E for A.
    EXPECT_EQ(static_cast<uint32_t>(down[0].lParam), 0x001E0001u);
    auto again = Feed(t, Key(Type::KeyDown, "A", 0, true));
    // A repeat adds bit 30, the key was already down: 0x001E0001 becomes 0x401E0001.
    EXPECT_EQ(static_cast<uint32_t>(again[0].lParam), 0x401E0001u);
    auto up = Feed(t, Key(Type::KeyUp, "A"));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, plat::WM_KEYUP);
    // A release sets bit 30 and bit 31, the key is going up, which makes the top byte 0xC0.
    EXPECT_EQ(static_cast<uint32_t>(up[0].lParam), 0xC01E0001u);
    // Arrows are extended keys.
    auto left = Feed(t, Key(Type::KeyDown, "Left"));
    // Bit 24 marks the extended key, so scan code 0x4B appears as 0x014B.
    EXPECT_EQ(static_cast<uint32_t>(left[0].lParam), 0x014B0001u);
}

TEST(WindowMessages, CharactersMadeFromKeys)
{
    using plat::MOD_ALT;
    using plat::MOD_CTRL;
    using plat::MOD_SHIFT;
    // Ctrl with a letter gives the letter's place in the alphabet: C is 3 and V is 22. With Alt
    // the character comes as WM_SYSCHAR, and Shift decides between 'x' and 'X'.
    const struct { const char* key; uint16_t mods; uint32_t message; plat::WPARAM ch; } cases[] = {
        {"C", MOD_CTRL, plat::WM_CHAR, 3}, {"V", MOD_CTRL, plat::WM_CHAR, 22},
        {"X", MOD_CTRL, plat::WM_CHAR, 24}, {"Z", MOD_CTRL, plat::WM_CHAR, 26},
        {"A", MOD_CTRL, plat::WM_CHAR, 1},
        {"Backspace", 0, plat::WM_CHAR, 8}, {"Tab", 0, plat::WM_CHAR, 9},
        {"Return", 0, plat::WM_CHAR, 13}, {"Keypad Enter", 0, plat::WM_CHAR, 13},
        {"Escape", 0, plat::WM_CHAR, 27},
        {"Return", MOD_ALT, plat::WM_SYSCHAR, 13}, {"X", MOD_ALT, plat::WM_SYSCHAR, 'x'},
        {"X", MOD_ALT | MOD_SHIFT, plat::WM_SYSCHAR, 'X'},
    };
    for (const auto& c : cases) {
        // A new translator for each case, so that no key held in one case affects the next.
        plat::InputTranslator t;
        auto out = Feed(t, Key(Type::KeyDown, c.key, c.mods));
        // The key press itself yields one message and the character comes second.
        ASSERT_EQ(out.size(), 2u) << c.key;
        EXPECT_EQ(out[1].message, c.message) << c.key;
        EXPECT_EQ(out[1].wParam, c.ch) << c.key;
    }
    // Plain letters make no character of their own: the text event brings it.
    plat::InputTranslator t;
    EXPECT_EQ(Feed(t, Key(Type::KeyDown, "C")).size(), 1u);
}

TEST(WindowMessages, AltMakesSystemKeys)
{
    plat::InputTranslator t;
    auto alt = Feed(t, Key(Type::KeyDown, "Left Alt", plat::MOD_ALT));
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].message, plat::WM_SYSKEYDOWN);
    EXPECT_EQ(alt[0].wParam, plat::VK_MENU);
    // Alt's own press already carries the Alt bit in lParam.
    EXPECT_TRUE(static_cast<uint32_t>(alt[0].lParam) & plat::KF_ALTDOWN_BIT);
    auto f4 = Feed(t, Key(Type::KeyDown, "F4", plat::MOD_ALT));
    EXPECT_EQ(f4[0].message, plat::WM_SYSKEYDOWN);
    EXPECT_EQ(f4[0].wParam, plat::VK_F4);
    // Alt's own release comes without Alt in the modifiers and is still a system key.
    auto altUp = Feed(t, Key(Type::KeyUp, "Left Alt"));
    EXPECT_EQ(altUp[0].message, plat::WM_SYSKEYUP);
    // F10 alone is a system key; Ctrl+Alt (AltGr to Windows) is not.
    EXPECT_EQ(Feed(t, Key(Type::KeyDown, "F10"))[0].message, plat::WM_SYSKEYDOWN);
    EXPECT_EQ(Feed(t, Key(Type::KeyDown, "Q", plat::MOD_ALT | plat::MOD_CTRL))[0].message, plat::WM_KEYDOWN);
}

TEST(WindowMessages, TextBecomesCodePageBytes)
{
    plat::InputTranslator t;
    InputEvent text;
    text.type = Type::Text;
    text.text = "a\xC3\xA9\xE2\x82\xAC"; // a, e acute, euro sign
    auto out = Feed(t, text);
    // Six bytes of UTF-8 become three messages, one for each character and not one for each byte.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].wParam, 'a');
    EXPECT_EQ(out[1].wParam, 0xE9u);
    EXPECT_EQ(out[2].wParam, 0x80u); // the euro sign of code page 1252
    for (const auto& m : out)
        EXPECT_EQ(m.message, plat::WM_CHAR);
    // With Ctrl or Alt the key made the character already; AltGr text is plain text.
    text.text = "c";
    text.mods = plat::MOD_CTRL;
    // Passing this text on would give the character twice, once from the key and once from here.
    EXPECT_TRUE(Feed(t, text).empty());
    text.mods = plat::MOD_ALT;
    EXPECT_TRUE(Feed(t, text).empty());
    text.text = "@";
    text.mods = plat::MOD_ALTGR;
    ASSERT_EQ(Feed(t, text).size(), 1u);
}

TEST(WindowMessages, ButtonsAndDoubleClicks)
{
    plat::InputTranslator t;
    // This click at time 1000 and x 100 is what the first entry of the table below is measured
    // against.
    auto first = Feed(t, Mouse(Type::ButtonDown, 1, 100, 50, 1000));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].message, plat::WM_LBUTTONDOWN);
    EXPECT_EQ(first[0].wParam, plat::MK_LBUTTON);
    EXPECT_EQ(first[0].lParam, plat::MakeLParam(100, 50));
    auto up = Feed(t, Mouse(Type::ButtonUp, 1, 100, 50, 1050));
    EXPECT_EQ(up[0].message, plat::WM_LBUTTONUP);
    // The flags describe the state after the release, so the left button is already gone.
    EXPECT_EQ(up[0].wParam, 0u);

    // Each entry is judged against the clicks before it, so the order matters. The first comes 200
    // ms and 1 pixel after the opening click and is a double click. 1900 is 600 ms after 1300 and
    // too late; 2000 is soon enough, but 3 pixels away. Buttons are numbered SDL's way: 1 left, 2
    // middle, 3 right.
    const struct { int button; uint32_t time; int x; uint32_t message; } clicks[] = {
        {1, 1200, 101, plat::WM_LBUTTONDBLCLK}, // second click within time and 2 pixels
        {1, 1300, 101, plat::WM_LBUTTONDOWN},   // a third click starts over
        {1, 1900, 101, plat::WM_LBUTTONDOWN},   // too late
        {1, 2000, 104, plat::WM_LBUTTONDOWN},   // too far
        {3, 2100, 104, plat::WM_RBUTTONDOWN},   // another button
        {3, 2200, 104, plat::WM_RBUTTONDBLCLK},
        {2, 2300, 104, plat::WM_MBUTTONDOWN},
        {2, 2400, 104, plat::WM_MBUTTONDBLCLK},
    };
    for (const auto& c : clicks) {
        auto out = Feed(t, Mouse(Type::ButtonDown, c.button, c.x, 50, c.time));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, c.message) << "at " << c.time;
        // The button is released between presses, as a real click does.
        Feed(t, Mouse(Type::ButtonUp, c.button, c.x, 50, c.time + 10));
    }
    // A class without double clicks gets plain downs.
    plat::InputTranslator plain;
    plain.SetDoubleClicks(false);
    Feed(plain, Mouse(Type::ButtonDown, 1, 10, 10, 0));
    // The same spot 100 ms later would be a double click with the default setting.
    EXPECT_EQ(Feed(plain, Mouse(Type::ButtonDown, 1, 10, 10, 100))[0].message, plat::WM_LBUTTONDOWN);
}

TEST(WindowMessages, MouseFlagsFollowTheButtonsHeld)
{
    plat::InputTranslator t;
    Feed(t, Mouse(Type::ButtonDown, 1, 0, 0));
    Feed(t, Mouse(Type::ButtonDown, 3, 0, 0, 5000));
    // A move has no button of its own. The button flags come from the presses fed earlier, and
    // Shift comes from the event's modifiers.
    InputEvent move = Mouse(Type::MouseMove, 0, -3, 900);
    move.mods = plat::MOD_SHIFT;
    auto out = Feed(t, move);
    EXPECT_EQ(out[0].message, plat::WM_MOUSEMOVE);
    EXPECT_EQ(out[0].wParam, plat::MK_LBUTTON | plat::MK_RBUTTON | plat::MK_SHIFT);
    EXPECT_EQ(plat::GetXLParam(out[0].lParam), -3);
    auto up = Feed(t, Mouse(Type::ButtonUp, 1, 0, 0));
    EXPECT_EQ(up[0].wParam, plat::MK_RBUTTON);
    // The right button is still held here; ReleaseAll drops it without a release event.
    t.ReleaseAll();
    EXPECT_EQ(t.HeldButtons(), 0u);
}

TEST(WindowMessages, WheelNotchesAre120InScreenCoordinates)
{
    plat::InputTranslator t;
    // The wheel message carries screen coordinates, unlike the button and move messages, so the
    // translator has to know where the window is: 200 + 10 = 210 and 100 + 20 = 120.
    t.SetWindowPosition(200, 100);
    InputEvent wheel = Mouse(Type::Wheel, 0, 10, 20);
    wheel.wheel = -1;
    auto out = Feed(t, wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, plat::WM_MOUSEWHEEL);
    EXPECT_EQ(plat::GetWheelDeltaWParam(out[0].wParam), -120);
    EXPECT_EQ(plat::GetXLParam(out[0].lParam), 210);
    EXPECT_EQ(plat::GetYLParam(out[0].lParam), 120);
    // Several notches in one event stay one message with the sum, 2 * 120 = 240.
    wheel.wheel = 2;
    EXPECT_EQ(plat::GetWheelDeltaWParam(Feed(t, wheel)[0].wParam), 240);
}

TEST(WindowMessages, WindowEvents)
{
    plat::InputTranslator t;
    // Moves and size changes pack x and y into lParam, the minimized size being 0. A close request
    // arrives as the system command SC_CLOSE and not as WM_CLOSE, which leaves the decision to the
    // window procedure.
    const struct { Type type; int x, y; uint32_t message; plat::WPARAM wParam; plat::LPARAM lParam; } cases[] = {
        {Type::Moved, 30, 40, plat::WM_MOVE, 0, plat::MakeLParam(30, 40)},
        {Type::Resized, 1024, 768, plat::WM_SIZE, plat::SIZE_RESTORED, plat::MakeLParam(1024, 768)},
        {Type::Minimized, 0, 0, plat::WM_SIZE, plat::SIZE_MINIMIZED, 0},
        {Type::Maximized, 1280, 1000, plat::WM_SIZE, plat::SIZE_MAXIMIZED, plat::MakeLParam(1280, 1000)},
        {Type::Close, 0, 0, plat::WM_SYSCOMMAND, plat::SC_CLOSE, 0},
        {Type::FocusGained, 0, 0, plat::WM_ACTIVATEAPP, 1, 0},
        {Type::DisplayChanged, 0, 0, plat::WM_DISPLAYCHANGE, 32, 0},
    };
    for (const auto& c : cases) {
        InputEvent e;
        e.type = c.type;
        e.x = c.x;
        e.y = c.y;
        auto out = Feed(t, e);
        // An event may give more than one message; the table describes the first. The assertion
        // also guards the indexing below.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0].message, c.message) << plat::MessageName(c.message);
        EXPECT_EQ(out[0].wParam, c.wParam) << plat::MessageName(c.message);
        EXPECT_EQ(out[0].lParam, c.lParam) << plat::MessageName(c.message);
    }
    // A restore asks first, and losing the focus forgets held keys.
    InputEvent restored;
    restored.type = Type::Restored;
    auto out = Feed(t, restored);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, plat::WM_QUERYOPEN);
    // WM_QUERYOPEN is a question to the window, so it is marked as sent rather than posted.
    EXPECT_TRUE(out[0].sent);
    Feed(t, Key(Type::KeyDown, "A"));
    EXPECT_TRUE(t.IsKeyHeld('A'));
    InputEvent lost;
    lost.type = Type::FocusLost;
    out = Feed(t, lost);
    // The release of a key may go to another program once the focus is lost, so a key still held
    // here would stay stuck.
    EXPECT_FALSE(t.IsKeyHeld('A'));
    // Searches the whole output, so the test doesn't depend on where the message stands among the
    // others.
    bool sawAppOff = false;
    for (const auto& m : out)
        sawAppOff |= m.message == plat::WM_ACTIVATEAPP && m.wParam == 0;
    EXPECT_TRUE(sawAppOff);
}

} // namespace
