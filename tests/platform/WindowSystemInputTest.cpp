// Input put into the window system's queue keeps the time it was given: the time by which the pump
// judges double clicks is the game's clock, not the moment the event was queued.
#include "platform/MessageQueue.h"

#include "platform/Clock.h"
#include "platform/Cursors.h"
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

    bool Push(Type type, int x, int y)
    {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = 1;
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
