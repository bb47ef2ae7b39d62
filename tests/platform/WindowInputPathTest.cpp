// Input the way a player gives it: events put into SDL's own queue for a real window (SDL's dummy
// driver) come out of the pump as the window procedure's messages; and the picture and the mouse
// follow the size the window really has, whatever was asked of it.
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using plat::InputEvent;
using Type = InputEvent::Type;

struct Heard {
    uint32_t message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};
std::vector<Heard> gHeard;

plat::LRESULT Proc(plat::HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp)
{
    gHeard.push_back({m, wp, lp});
    return plat::DefWindowProc(w, m, wp, lp);
}

class WindowInputPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        plat::ResetMessageQueue();
        plat::SetDesktopSizeOverride(1280, 1024);
        gHeard.clear();
        plat::WNDCLASS c;
        c.lpfnWndProc = Proc;
        c.lpszClassName = "MainWindow";
        ASSERT_TRUE(plat::RegisterClass(c));
        // The full-screen game's window: a popup at the corner in the game's own size.
        m_window = plat::CreateWindowEx(plat::WS_EX_TOPMOST, "MainWindow", "input", plat::WS_POPUP | plat::WS_VISIBLE,
                                        0, 0, 1024, 768);
        ASSERT_NE(m_window, nullptr);
        Pump();
        gHeard.clear();
    }
    void TearDown() override
    {
        if (m_window)
            plat::DestroyWindow(m_window);
        plat::ResetMessageQueue();
        plat::SetDesktopSizeOverride(0, 0);
    }

    // Runs the pump until nothing is left, handing every message to the procedure.
    void Pump()
    {
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
            if (msg.message == plat::WM_PAINT)
                break;
        }
    }

    void Push(const InputEvent& e) { ASSERT_TRUE(plat::PushWindowSystemInput(m_window, e)); }

    void PushKey(const char* name, bool down, const std::string& text = {})
    {
        InputEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.sdlKey = plat::SdlKeyFromName(name);
        e.sdlScancode = plat::SdlScancodeFromName(name);
        Push(e);
        if (down && !text.empty()) {
            InputEvent t;
            t.type = Type::Text;
            t.text = text;
            Push(t);
        }
    }

    static std::vector<Heard> HeardOf(uint32_t message)
    {
        std::vector<Heard> out;
        for (const Heard& h : gHeard)
            if (h.message == message)
                out.push_back(h);
        return out;
    }

    std::string Characters() const
    {
        std::string out;
        for (const Heard& h : HeardOf(plat::WM_CHAR))
            out.push_back(static_cast<char>(h.wParam));
        return out;
    }

    plat::HWND m_window = nullptr;
};

TEST_F(WindowInputPathTest, TypedKeysAndTextComeAsKeyAndCharacterMessages)
{
    // Key by key, as a player types a name: each key's text is one character message.
    const char* keys[] = {"T", "E", "S", "T"};
    for (const char* key : keys) {
        PushKey(key, true, std::string(1, static_cast<char>(key[0] + ('a' - 'A'))));
        PushKey(key, false);
    }
    Pump();
    EXPECT_EQ(Characters(), "test");
    const std::vector<Heard> downs = HeardOf(plat::WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].wParam, static_cast<plat::WPARAM>('T'));
    EXPECT_EQ(HeardOf(plat::WM_KEYUP).size(), 4u);

    // Text that comes at once (an input method, a tool typing for the player), a character beyond
    // ASCII in the code page, and the keys that make their characters themselves.
    gHeard.clear();
    InputEvent text;
    text.type = Type::Text;
    text.text = "Ann\xC3\xA9";
    Push(text);
    PushKey("Backspace", true);
    PushKey("Return", true);
    Pump();
    EXPECT_EQ(Characters(), "Ann\xE9\x08\x0D");
}

// The full-screen window covers the desktop; when the window system leaves it another size all the
// same, the picture is drawn into what the window has and the mouse lands where that picture shows.
TEST_F(WindowInputPathTest, PictureAndMouseFollowTheWindowsRealSize)
{
    plat::SetWindowFullScreen(m_window, true);
    plat::RECT client;
    ASSERT_TRUE(plat::GetClientRect(m_window, &client));
    ASSERT_EQ(client.right, 1280);
    ASSERT_EQ(client.bottom, 1024);
    // The picture the game draws for the client area: left half red, right half blue.
    std::vector<uint32_t> picture(1280 * 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1280; ++x)
            picture[static_cast<size_t>(y) * 1280 + x] = x < 640 ? 0xFF0000 : 0x0000FF;

    struct Case {
        int width, height;       // what the window really is
        plat::RECT shown;        // where the picture lands in it
        int clickX, clickY;      // a click in the window
        int wantX, wantY;        // that click on the picture
    };
    const Case cases[] = {
        {1280, 1024, {0, 0, 1280, 1024}, 100, 200, 100, 200},    // granted: one to one
        {1024, 768, {32, 0, 992, 768}, 512, 384, 640, 512},      // left as it was: bars at the sides
        {1024, 768, {32, 0, 992, 768}, 32, 0, 0, 0},             // the picture's first pixel
        {1024, 768, {32, 0, 992, 768}, 991, 767, 1278, 1022},    // and its last
        {1024, 768, {32, 0, 992, 768}, 31, 10, -2, 13},          // in the bar: off the picture
        {1280, 800, {140, 0, 1140, 800}, 640, 400, 640, 512},    // lower than asked
        {1280, 1100, {0, 38, 1280, 1062}, 640, 38, 640, 0},      // higher than asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The window system gives the window its size.
        ASSERT_TRUE(plat::MoveWindow(m_window, 0, 0, c.width, c.height));
        Pump();
        plat::SetPresentCapture(m_window, true);
        plat::PresentPixels(m_window, picture.data(), 1280 * 4, plat::PresentFormat{}, plat::RECT{0, 0, 1280, 1024});
        std::vector<uint32_t> frame;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(plat::ReadPresentedFrame(m_window, frame, w, h));
        ASSERT_EQ(w, c.width);
        ASSERT_EQ(h, c.height);
        const auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * static_cast<size_t>(w) + x]; };
        EXPECT_EQ(at(c.shown.left, c.shown.top), 0xFF0000u);
        EXPECT_EQ(at(c.shown.right - 1, c.shown.bottom - 1), 0x0000FFu);
        if (c.shown.left > 0) {
            EXPECT_EQ(at(c.shown.left - 1, c.height / 2), 0u) << "bar";
        }
        if (c.shown.top > 0) {
            EXPECT_EQ(at(c.width / 2, c.shown.top - 1), 0u) << "bar";
        }

        gHeard.clear();
        InputEvent down;
        down.type = Type::ButtonDown;
        down.button = 1;
        down.x = c.clickX;
        down.y = c.clickY;
        Push(down);
        InputEvent up = down;
        up.type = Type::ButtonUp;
        Push(up);
        Pump();
        const std::vector<Heard> clicks = HeardOf(plat::WM_LBUTTONDOWN);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(plat::GetXLParam(clicks[0].lParam), c.wantX);
        EXPECT_EQ(plat::GetYLParam(clicks[0].lParam), c.wantY);
        EXPECT_EQ(HeardOf(plat::WM_LBUTTONUP).size(), 1u);
    }
}

TEST(FitPicture, KeepsTheShapeAndCentres)
{
    struct Case {
        int pw, ph, aw, ah;
        plat::RECT want;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {1024, 768, 2048, 1536, {0, 0, 2048, 1536}},
        {1024, 768, 1280, 1024, {0, 32, 1280, 992}},
        {1024, 768, 1025, 768, {0, 0, 1024, 768}},   // one column more: a bar of one column, on the right
        {1280, 1024, 1024, 768, {32, 0, 992, 768}},
        {4, 2, 8, 4, {0, 0, 8, 4}},
        {1, 1000, 10, 10, {4, 0, 5, 10}},            // never thinner than a pixel
        {0, 768, 1024, 768, {0, 0, 0, 0}},
        {1024, 768, 1024, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const plat::RECT r = plat::FitPicture(c.pw, c.ph, c.aw, c.ah);
        EXPECT_EQ(r.left, c.want.left) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
        EXPECT_EQ(r.top, c.want.top) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
        EXPECT_EQ(r.right, c.want.right) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.pw << "x" << c.ph << " in " << c.aw << "x" << c.ah;
    }
}

} // namespace
