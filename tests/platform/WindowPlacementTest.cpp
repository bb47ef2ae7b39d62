/*
 * Checks creating, measuring, moving and destroying windows, and how they react to the pointer, a
 * close request and a message box. The fixture fixes the desktop size and work area and registers
 * a window class whose procedure logs the messages it gets. Tests act on a window and then compare
 * its rectangles or the log. The frame sizes checked in the first test explain the numbers used in
 * the later ones.
 */
#include "platform/WindowPlacement.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Messages in the order the procedure received them. Tests clear it after creating a window when
// they care only about what follows.
std::vector<uint32_t> gMessages;
bool gRefuseCreate = false;

// Logs first, so a refused creation still shows up in gMessages. Returning 0 to WM_NCCREATE
// refuses the window.
plat::LRESULT Proc(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp)
{
    gMessages.push_back(m);
    if (m == plat::WM_NCCREATE && gRefuseCreate)
        return 0;
    return plat::DefWindowProc(w, m, wp, lp);
}

// Real windows of SDL's dummy video driver.
class WindowPlacementTest : public ::testing::Test {
protected:
    // The video driver is chosen before a window is made, and both globals are reset so that one
    // test's log or refusal doesn't reach the next.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        plat::ResetMessageQueue();
        plat::SetDesktopSizeOverride(1280, 1024);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1280, 994});
        gMessages.clear();
        gRefuseCreate = false;
        plat::WNDCLASS c;
        c.lpfnWndProc = Proc;
        c.lpszClassName = "Test";
        ASSERT_TRUE(plat::RegisterClass(c));
    }
    // The overrides and the queue belong to the whole process, so they are reset for the tests
    // that follow.
    void TearDown() override
    {
        plat::ResetMessageQueue();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    static constexpr uint32_t kFramed = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU;
};

TEST_F(WindowPlacementTest, FrameOfAStyle)
{
    plat::RECT r{0, 0, 640, 480};
    ASSERT_TRUE(plat::AdjustWindowRectEx(&r, kFramed, false, 0));
    // The frame takes 3 pixels at the left, right and bottom and 26 at the top, caption included.
    // A 640x480 client area therefore needs a window of 646x509.
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.top, -26);
    EXPECT_EQ(r.right, 643);
    EXPECT_EQ(r.bottom, 483);
    plat::RECT popup{0, 0, 640, 480};
    // A popup without a caption has no frame, so its client area and window are the same size.
    plat::AdjustWindowRectEx(&popup, plat::WS_POPUP, false, plat::WS_EX_TOPMOST);
    EXPECT_EQ(popup.right - popup.left, 640);
    EXPECT_EQ(popup.bottom - popup.top, 480);
    plat::RECT work;
    ASSERT_TRUE(plat::GetWorkArea(&work));
    EXPECT_EQ(work.bottom, 994);
}

TEST_F(WindowPlacementTest, CreatedWindowHearsCreationAndSitsWhereAsked)
{
    // Sizes given at creation are outer sizes: 646 - 6 = 640 and 509 - 29 = 480 are left for the
    // client area.
    plat::HWND w = plat::CreateWindowEx(0, "Test", "Caf\xC3\xA9", kFramed, 100, 50, 646, 509);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(plat::IsAttachedWindow(w));
    ASSERT_GE(gMessages.size(), 2u);
    EXPECT_EQ(gMessages[0], plat::WM_NCCREATE);
    EXPECT_EQ(gMessages[1], plat::WM_CREATE);
    plat::RECT client;
    ASSERT_TRUE(plat::GetClientRect(w, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    plat::RECT outer;
    ASSERT_TRUE(plat::GetWindowRect(w, &outer));
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    // Right and bottom are exclusive edges: 100 + 646 = 746 and 50 + 509 = 559.
    EXPECT_EQ(outer.right, 746);
    EXPECT_EQ(outer.bottom, 559);
    plat::MoveWindow(w, 10, 20, 646, 509);
    plat::WINDOWPLACEMENT placement;
    ASSERT_TRUE(plat::GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, plat::SW_SHOWNORMAL);
    EXPECT_EQ(placement.rcNormalPosition.left, 10);
    EXPECT_EQ(placement.rcNormalPosition.top, 20);
    // The client origin after the move: 10 + 3 and 20 + 26.
    plat::POINT p{13, 46};
    ASSERT_TRUE(plat::ScreenToClient(w, &p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // Destroyed, it says so and is gone from the window system too.
    gMessages.clear();
    EXPECT_TRUE(plat::DestroyWindow(w));
    EXPECT_EQ(gMessages, (std::vector<uint32_t>{plat::WM_DESTROY, plat::WM_NCDESTROY}));
    EXPECT_FALSE(plat::IsWindow(w));
    // A class that was never registered gives null instead of a window.
    EXPECT_EQ(plat::CreateWindowEx(0, "NoSuchClass", "x", kFramed, 0, 0, 100, 100), nullptr);
}

TEST_F(WindowPlacementTest, RefusedCreationLeavesNoWindow)
{
    gRefuseCreate = true;
    EXPECT_EQ(plat::CreateWindowEx(0, "Test", "x", kFramed, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(gMessages.front(), plat::WM_NCCREATE);
}

TEST_F(WindowPlacementTest, WindowUnderThePointer)
{
    // Without a frame the client origin is the window's corner, so the event's 10, 10 lands at
    // 210, 110 on the screen.
    plat::HWND w = plat::CreateWindowEx(0, "Test", "x", plat::WS_POPUP | plat::WS_VISIBLE, 200, 100, 320, 240);
    ASSERT_NE(w, nullptr);
    plat::InputEvent move;
    move.type = plat::InputEvent::Type::MouseMove;
    move.x = 10;
    move.y = 10;
    plat::InjectInputEvent(w, move);
    int32_t x = 0;
    int32_t y = 0;
    plat::GetCursorPos(&x, &y);
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 110);
    EXPECT_EQ(plat::WindowFromPoint(plat::POINT{210, 110}), w);
    // 200 + 320 = 520 is the first column outside.
    EXPECT_EQ(plat::WindowFromPoint(plat::POINT{520, 110}), nullptr); // right of the client area
    plat::InputEvent leave;
    leave.type = plat::InputEvent::Type::MouseLeave;
    plat::InjectInputEvent(w, leave);
    EXPECT_EQ(plat::WindowFromPoint(plat::POINT{210, 110}), nullptr); // another program's window is there
    plat::DestroyWindow(w);
}

TEST_F(WindowPlacementTest, TheWindowSystemsCloseRequestComesThroughSdlsEvents)
{
    plat::HWND w = plat::CreateWindowEx(0, "Test", "x", kFramed | plat::WS_VISIBLE, 0, 0, 200, 200);
    ASSERT_NE(w, nullptr);
    gMessages.clear();
    ASSERT_TRUE(plat::PushCloseRequest(w));
    plat::MSG msg;
    // The request passes through several messages, each caused by the one before, so the loop runs
    // until the queue is empty.
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessage(&msg);
    // SC_CLOSE, WM_CLOSE, and the default procedure's destruction.
    EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), plat::WM_SYSCOMMAND), gMessages.end());
    EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), plat::WM_CLOSE), gMessages.end());
    EXPECT_FALSE(plat::IsAttachedWindow(w));
    // The window is gone by now, so a second request has no target and is refused.
    EXPECT_FALSE(plat::PushCloseRequest(w));
}

TEST_F(WindowPlacementTest, AMessageBoxDisablesItsOwnerWhileItIsUp)
{
    plat::HWND w = plat::CreateWindowEx(0, "Test", "x", kFramed, 0, 0, 200, 200);
    ASSERT_NE(w, nullptr);
    std::vector<plat::WPARAM> enables;
    gMessages.clear();
    // Without a display the box answers at once with its default button.
    EXPECT_EQ(plat::MessageBox("text", "caption", plat::MB_OKCANCEL, plat::GetSdlWindow(w)), plat::IDOK);
    // One message for disabling the owner and one for enabling it again.
    EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), plat::WM_ENABLE), 2);
    EXPECT_TRUE(plat::IsWindowEnabled(w));
    // A window already disabled stays so.
    plat::EnableWindow(w, false);
    // The box restores the state it found and doesn't simply enable the owner at the end.
    plat::MessageBox("text", "caption", plat::MB_OK, plat::GetSdlWindow(w));
    EXPECT_FALSE(plat::IsWindowEnabled(w));
    plat::DestroyWindow(w);
}

} // namespace
