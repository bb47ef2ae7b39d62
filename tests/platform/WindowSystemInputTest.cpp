#include "platform/WindowSystemInput.h"

#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::InputEvent;
using Type = InputEvent::Type;

plat::LRESULT QuietProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// A window of the window system (the dummy video driver's) and the input a player's devices give it.
class WindowSystemInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::WNDCLASS c;
        c.style = plat::CS_DBLCLKS;
        c.lpfnWndProc = QuietProc;
        c.lpszClassName = "MainWindow";
        ASSERT_TRUE(plat::RegisterClass(c));
        m_window = plat::CreateWindowEx(0, "MainWindow", "input", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 320, 240);
        ASSERT_NE(m_window, nullptr);
        Input();
    }
    void TearDown() override
    {
        if (m_window)
            plat::DestroyWindow(m_window);
        plat::ResetMessageQueue();
        plat::ResetCursors();
    }

    bool Push(Type type, int x = 0, int y = 0, int key = 0, uint16_t mods = 0, const std::string& text = "")
    {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = 1;
        e.sdlKey = key;
        e.mods = mods;
        e.text = text;
        e.time = plat::TimeGetTime();
        return plat::PushWindowSystemInput(m_window, e);
    }
    // The window's keyboard and mouse messages the pump made of what waited.
    std::vector<plat::MSG> Input()
    {
        std::vector<plat::MSG> out;
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::DispatchMessage(&msg);
            if (msg.message >= plat::WM_KEYDOWN && msg.message <= plat::WM_LBUTTONDBLCLK)
                out.push_back(msg);
            if (msg.message == plat::WM_PAINT)
                break;
        }
        return out;
    }

    plat::TestClock m_clock;
    plat::HWND m_window = nullptr;
};

TEST_F(WindowSystemInputTest, AClickIsADoubleClickByTheTimeItCarriesNotByWhenItWasPushed)
{
    struct Case {
        uint32_t gapMs;
        uint32_t second;
    };
    // Pushed at once, the clicks are as far apart as the game's clock says.
    for (const Case c : {Case{100, plat::WM_LBUTTONDBLCLK}, Case{499, plat::WM_LBUTTONDBLCLK},
                         Case{501, plat::WM_LBUTTONDOWN}, Case{2000, plat::WM_LBUTTONDOWN}}) {
        SCOPED_TRACE(c.gapMs);
        m_clock.AdvanceMs(5000);
        ASSERT_TRUE(Push(Type::MouseMove, 40, 30));
        ASSERT_TRUE(Push(Type::ButtonDown, 40, 30));
        ASSERT_TRUE(Push(Type::ButtonUp, 40, 30));
        m_clock.AdvanceMs(c.gapMs);
        ASSERT_TRUE(Push(Type::ButtonDown, 40, 30));
        ASSERT_TRUE(Push(Type::ButtonUp, 40, 30));
        std::vector<uint32_t> messages;
        for (const plat::MSG& m : Input())
            messages.push_back(m.message);
        EXPECT_EQ(messages, (std::vector<uint32_t>{plat::WM_MOUSEMOVE, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP,
                                                   c.second, plat::WM_LBUTTONUP}));
    }
}

TEST_F(WindowSystemInputTest, ATypedCapitalHoldsShiftOnlyWhileItsKeyIsDown)
{
    // Each step is pumped before the next, as the game's loop takes the input in.
    ASSERT_TRUE(Push(Type::KeyDown, 0, 0, 't', plat::MOD_SHIFT));
    ASSERT_TRUE(Push(Type::Text, 0, 0, 0, 0, "T"));
    std::vector<plat::MSG> got = Input();
    ASSERT_TRUE(Push(Type::MouseMove, 10, 10));
    for (const plat::MSG& m : Input())
        got.push_back(m);
    ASSERT_TRUE(Push(Type::KeyUp, 0, 0, 't', plat::MOD_SHIFT));
    for (const plat::MSG& m : Input())
        got.push_back(m);
    ASSERT_TRUE(Push(Type::MouseMove, 12, 10));
    for (const plat::MSG& m : Input())
        got.push_back(m);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, static_cast<plat::WPARAM>('T'));
    EXPECT_EQ(got[1].message, plat::WM_CHAR);
    EXPECT_EQ(got[1].wParam, static_cast<plat::WPARAM>('T'));
    EXPECT_EQ(got[2].message, plat::WM_MOUSEMOVE);
    EXPECT_EQ(got[2].wParam & plat::MK_SHIFT, plat::MK_SHIFT);
    EXPECT_EQ(got[3].message, plat::WM_KEYUP);
    EXPECT_EQ(got[4].message, plat::WM_MOUSEMOVE);
    EXPECT_EQ(got[4].wParam & plat::MK_SHIFT, 0u);
}

TEST_F(WindowSystemInputTest, TextLongerThanOneEventArrivesWholeAndNoCharacterIsCut)
{
    // 20 two-byte characters: more than an event's room, with a character across its edge.
    std::string text = "a";
    for (int i = 0; i < 20; ++i)
        text += "\xc3\xa9";
    ASSERT_TRUE(Push(Type::Text, 0, 0, 0, 0, text));
    std::string chars;
    for (const plat::MSG& m : Input())
        if (m.message == plat::WM_CHAR)
            chars += static_cast<char>(m.wParam);
    EXPECT_EQ(chars, "a" + std::string(20, '\xe9'));
}

TEST_F(WindowSystemInputTest, AWindowWithoutAWindowOfTheSystemTakesNothing)
{
    const auto headless = reinterpret_cast<plat::HWND>(0x1000);
    ASSERT_TRUE(plat::AttachWindow(headless, "MainWindow", 0));
    InputEvent e;
    e.type = Type::ButtonDown;
    e.button = 1;
    EXPECT_FALSE(plat::PushWindowSystemInput(headless, e));
    EXPECT_FALSE(plat::PushWindowSystemInput(nullptr, e));
    // Nor are events the devices never make handed on.
    e.type = Type::Close;
    EXPECT_FALSE(plat::PushWindowSystemInput(m_window, e));
    EXPECT_TRUE(Input().empty());
}

} // namespace
