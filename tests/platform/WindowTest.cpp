#include "platform/Window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace plat;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDesktopSizeOverride(0, 0);
        mWindow = CreateBareWindow("window test", 12, 34, 8, 4, false);
        ASSERT_NE(mWindow, nullptr);
        SetPresentCapture(mWindow, true);
    }
    void TearDown() override
    {
        DestroyBareWindow(mWindow);
        SetDesktopSizeOverride(0, 0);
    }
    std::vector<uint32_t> Frame(int32_t& w, int32_t& h)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(ReadPresentedFrame(mWindow, pixels, w, h));
        return pixels;
    }
    HWND mWindow = nullptr;
};

TEST_F(WindowTest, DesktopSizeAndClientMapping)
{
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(42), 0);
    SetDesktopSizeOverride(1920, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(mWindow, &p));
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 36);
    RECT client;
    ASSERT_TRUE(GetClientRect(mWindow, &client));
    EXPECT_EQ(client.right, 8);
    EXPECT_EQ(client.bottom, 4);

    // Full screen covers the desktop from its corner.
    SetWindowFullScreen(mWindow, true);
    p = POINT{1, 2};
    ClientToScreen(mWindow, &p);
    EXPECT_EQ(p.x, 1);
    GetClientRect(mWindow, &client);
    EXPECT_EQ(client.right, 1920);
    SetWindowFullScreen(mWindow, false);
    GetClientRect(mWindow, &client);
    EXPECT_EQ(client.right, 8);

    EXPECT_FALSE(ClientToScreen(nullptr, &p));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&p)));
}

TEST_F(WindowTest, PresentStretchesTheSourceOverTheClientArea)
{
    int32_t w = 0, h = 0;
    std::vector<uint32_t> none;
    EXPECT_FALSE(ReadPresentedFrame(mWindow, none, w, h));
    // A 4 x 2 block, right half blue, shown over the 8 x 4 client area.
    const std::vector<uint32_t> block = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                         0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    PresentPixels(mWindow, block.data(), 16, PresentFormat{}, RECT{0, 0, 4, 2});
    const std::vector<uint32_t> frame = Frame(w, h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(frame[0], 0xFF0000u);
    EXPECT_EQ(frame[3], 0xFF0000u);
    EXPECT_EQ(frame[4], 0x0000FFu);
    EXPECT_EQ(frame[31], 0x0000FFu);
    EXPECT_EQ(GetPresentCount(mWindow), 1u);
}

// A present of the part that changed, right after the window changed size (full screen on, and off
// again), finds nothing of the picture where it now draws: the window shows the whole picture all the
// same, scaled or one to one.
TEST_F(WindowTest, PartsPresentedAfterAChangeOfSizeShowTheWholePicture)
{
    std::vector<uint32_t> block(8 * 4, 0x0000FF);
    for (int32_t x = 4; x < 8; ++x)
        block[x] = 0xFF0000;
    PresentPixels(mWindow, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4});
    SetDesktopSizeOverride(16, 8);
    struct Step {
        bool fullScreen;
        int32_t width, height;
    };
    for (const Step& step : {Step{true, 16, 8}, Step{false, 8, 4}}) {
        SCOPED_TRACE(step.width);
        SetWindowFullScreen(mWindow, step.fullScreen);
        block[8] = block[8] == 0x00FF00 ? 0x0000FF : 0x00FF00; // pixel (0, 1) changes
        const RECT changed{0, 1, 1, 2};
        PresentPixels(mWindow, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4}, &changed);
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> frame = Frame(w, h);
        ASSERT_EQ(w, step.width);
        ASSERT_EQ(h, step.height);
        const int32_t scale = step.width / 8;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(frame[static_cast<size_t>(y * w + x)], block[static_cast<size_t>(y / scale * 8 + x / scale)])
                    << x << ", " << y;
    }
}

TEST_F(WindowTest, SixteenBitSourcesAreWidenedByTheirMasks)
{
    struct Case {
        PresentFormat format;
        uint16_t pixel;
        uint32_t shown;
    };
    const Case cases[] = {
        {PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 0xF800, 0xFF0000},
        {PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 0x07E0 | 0x0010, 0x00FF00 | (16 * 255 / 31)},
        {PresentFormat{16, 0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0xFFFFFF},
        {PresentFormat{16, 0x001F, 0x07E0, 0xF800}, 0x001F, 0xFF0000},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> block(8 * 4, c.pixel);
        PresentPixels(mWindow, block.data(), 16, c.format, RECT{0, 0, 8, 4});
        int32_t w = 0, h = 0;
        EXPECT_EQ(Frame(w, h)[9], c.shown) << std::hex << c.pixel;
    }
}

TEST_F(WindowTest, PresentsFromAnotherThreadWaitForTheWindowsThread)
{
    const std::vector<uint32_t> block(8 * 4, 0x123456);
    const uint32_t before = GetPresentCount(mWindow);
    std::thread other([&] { PresentPixels(mWindow, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4}); });
    other.join();
    EXPECT_EQ(GetPresentCount(mWindow), before);
    EXPECT_TRUE(PresentPending(mWindow));
    EXPECT_FALSE(PresentPending(mWindow));
    int32_t w = 0, h = 0;
    EXPECT_EQ(Frame(w, h)[5], 0x123456u);
    EXPECT_EQ(GetPresentCount(mWindow), before + 1);
}

} // namespace
