/*
 * Presents known pixel blocks to bare windows, reads back the frame a window shows and compares it
 * with the block, most often pixel by pixel. The fixture makes an 8 x 4 window and turns its
 * capture on before any present, so that Frame can read the result. A present names the block's
 * pitch, channel masks and source rectangle, and may add a changed part in the block's own
 * coordinates; the whole picture must still be shown. The desktop size override and the row band
 * thread count are not tied to one window, so they are put back after use.
 */
#include "platform/Window.h"
#include "swraster/RowBands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace plat;

// A test may destroy m_window and store another one in its place: Frame and TearDown go by the
// member, so the replacement is read and destroyed like the first.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An override of 0, 0 stands for no override: the first test expects a positive desktop
        // size under it.
        SetDesktopSizeOverride(0, 0);
        m_window = CreateBareWindow("window test", 12, 34, 8, 4, false);
        ASSERT_NE(m_window, nullptr);
        SetPresentCapture(m_window, true);
    }
    // Google Test runs this even when SetUp stopped at its assertion. The override is cleared here
    // as well, so that a desktop of 1920 x 1080 or 16 x 8 set by one test does not reach tests of
    // other fixtures.
    void TearDown() override
    {
        DestroyBareWindow(m_window);
        SetDesktopSizeOverride(0, 0);
    }
    // The check is EXPECT and not ASSERT because a fatal assertion can only stand in a function
    // that returns void. Callers that walk over the pixels therefore assert w and h before they
    // index the vector.
    std::vector<uint32_t> Frame(int32_t& w, int32_t& h)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(ReadPresentedFrame(m_window, pixels, w, h));
        return pixels;
    }
    HWND m_window = nullptr;
};

TEST_F(WindowTest, DesktopSizeAndClientMapping)
{
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    // An index other than the two screen sizes is answered with 0.
    EXPECT_EQ(GetSystemMetrics(42), 0);
    SetDesktopSizeOverride(1920, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

    // The point is changed in place by the position given in SetUp: 12 + 1 = 13 and 34 + 2 = 36.
    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(m_window, &p));
    EXPECT_EQ(p.x, 13);
    EXPECT_EQ(p.y, 36);
    RECT client;
    ASSERT_TRUE(GetClientRect(m_window, &client));
    EXPECT_EQ(client.right, 8);
    EXPECT_EQ(client.bottom, 4);

    // Full screen covers the desktop from its corner.
    SetWindowFullScreen(m_window, true);
    // The last call overwrote p, so it starts afresh. In full screen the client area begins at 0,
    // 0, and x = 1 stays 1.
    p = POINT{1, 2};
    ClientToScreen(m_window, &p);
    EXPECT_EQ(p.x, 1);
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 1920);
    SetWindowFullScreen(m_window, false);
    // Leaving full screen must bring back the width from before, 8, and not keep the desktop's
    // 1920.
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 8);

    EXPECT_FALSE(ClientToScreen(nullptr, &p));
    // The address of a local variable is not null, yet no window: a check for null alone would let
    // it through.
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&p)));
}

TEST_F(WindowTest, PresentStretchesTheSourceOverTheClientArea)
{
    int32_t w = 0, h = 0;
    std::vector<uint32_t> none;
    // Nothing has been presented yet, so there is no frame to read. This has to come before the
    // first present.
    EXPECT_FALSE(ReadPresentedFrame(m_window, none, w, h));
    // A 4 x 2 block, right half blue, shown over the 8 x 4 client area.
    const std::vector<uint32_t> block = {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,
                                         0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF};
    // The pitch is in bytes: 4 pixels of 4 bytes make 16. The default format is 32 bits as
    // 0x00RRGGBB.
    PresentPixels(m_window, block.data(), 16, PresentFormat{}, RECT{0, 0, 4, 2});
    const std::vector<uint32_t> frame = Frame(w, h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 4);
    // Both directions are doubled, so frame column x shows block column x / 2: columns 3 and 4
    // show block columns 1 and 2, the two sides of the colour edge. Index 31 is the last pixel,
    // (7, 3), which shows block pixel (3, 1).
    EXPECT_EQ(frame[0], 0xFF0000u);
    EXPECT_EQ(frame[3], 0xFF0000u);
    EXPECT_EQ(frame[4], 0x0000FFu);
    EXPECT_EQ(frame[31], 0x0000FFu);
    // One call to PresentPixels counts once; reading the frame back adds nothing to the count.
    EXPECT_EQ(GetPresentCount(m_window), 1u);
}

// A present of the part that changed, right after the window changed size (full screen on, and off
// again), finds nothing of the picture where it now draws: the window shows the whole picture all the
// same, scaled or one to one.
TEST_F(WindowTest, PartsPresentedAfterAChangeOfSizeShowTheWholePicture)
{
    // Blue all over but for the right half of the first row, which is red. The later presents do
    // not name that half as changed, so it shows whether the rest of the picture was drawn too.
    std::vector<uint32_t> block(8 * 4, 0x0000FF);
    for (int32_t x = 4; x < 8; ++x)
        block[x] = 0xFF0000;
    PresentPixels(m_window, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4});
    // Twice the window's 8 x 4 in both directions, so full screen scales by exactly 2 and leaves
    // no bars.
    SetDesktopSizeOverride(16, 8);
    struct Step {
        bool fullScreen;
        int32_t width, height;
    };
    for (const Step& step : {Step{true, 16, 8}, Step{false, 8, 4}}) {
        SCOPED_TRACE(step.width);
        SetWindowFullScreen(m_window, step.fullScreen);
        // The pixel turns green in the first step and blue again in the second, so both presents
        // carry a real change.
        block[8] = block[8] == 0x00FF00 ? 0x0000FF : 0x00FF00; // pixel (0, 1) changes
        const RECT changed{0, 1, 1, 2};
        PresentPixels(m_window, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4}, &changed);
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> frame = Frame(w, h);
        ASSERT_EQ(w, step.width);
        ASSERT_EQ(h, step.height);
        // 2 in full screen and 1 in the window. At scale 2 frame pixel (9, 3) shows block pixel
        // (4, 1), index 1 * 8 + 4 = 12.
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
    // The masks are given as red, green, blue. In the second case green is full, 63 of 63, and
    // blue is 16 of 31: 16 * 255 / 31 = 131, rounded down. The last case has red in the low bits,
    // so the pixel 0x001F must come out red, not blue.
    const Case cases[] = {
        {PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 0xF800, 0xFF0000},
        {PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 0x07E0 | 0x0010, 0x00FF00 | (16 * 255 / 31)},
        {PresentFormat{16, 0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0xFFFFFF},
        {PresentFormat{16, 0x001F, 0x07E0, 0xF800}, 0x001F, 0xFF0000},
    };
    for (const Case& c : cases) {
        // One value fills the block, so the pixel picked below, index 9, stands for them all. The
        // pitch of 16 is 8 pixels of 2 bytes.
        const std::vector<uint16_t> block(8 * 4, c.pixel);
        PresentPixels(m_window, block.data(), 16, c.format, RECT{0, 0, 8, 4});
        int32_t w = 0, h = 0;
        EXPECT_EQ(Frame(w, h)[9], c.shown) << std::hex << c.pixel;
    }
}

// A block in another format than 0x00RRGGBB goes to the window from where its source rectangle
// starts in it, and later only the part that changed, one to one and scaled: every pixel shown is
// its own pixel widened by its masks.
TEST_F(WindowTest, OtherFormatsShowTheirSourceRectangleAndChangedParts)
{
    struct Case {
        const char* name;
        PresentFormat format;
        int32_t width, height; // of the source rectangle; the window is 8 x 4
    };
    const Case cases[] = {
        {"565 one to one", PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 8, 4},
        {"565 scaled", PresentFormat{16, 0xF800, 0x07E0, 0x001F}, 4, 2},
        {"555 one to one", PresentFormat{16, 0x7C00, 0x03E0, 0x001F}, 8, 4},
        {"32-bit BGR one to one", PresentFormat{32, 0x000000FF, 0x0000FF00, 0x00FF0000}, 8, 4},
        {"32-bit BGR scaled", PresentFormat{32, 0x000000FF, 0x0000FF00, 0x00FF0000}, 4, 2},
    };
    // Moves the field down to bit 0 and scales its largest value to 255, rounding down. With mask
    // 0x07E0 the shift is 5 and the largest value 63, so a field of 32 gives 32 * 255 / 63 = 129.
    // The mask must not be 0: __builtin_ctz has no defined result for it.
    const auto widen = [](uint32_t pixel, uint32_t mask) {
        const uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
        return ((pixel & mask) >> shift) * 255u / (mask >> shift);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t bytes = c.format.bitsPerPixel / 8;
        const int32_t left = 3, top = 2; // the source rectangle inside a larger block
        // A row holds 3 pixels left of the source rectangle, the rectangle, 2 pixels right of it
        // and 4 spare bytes. For 8 pixels of 16 bits that is 13 * 2 + 4 = 30, so a pitch worked
        // out from the width alone would read the wrong rows.
        const int32_t pitch = (c.width + 5) * bytes + 4;
        std::vector<uint8_t> block(static_cast<size_t>(pitch) * static_cast<size_t>(c.height + 3));
        // Coordinates count from the source rectangle's corner, so negative ones reach the border.
        // Copying the first bytes of v keeps its low bits on a little-endian machine, and memcpy
        // does not mind where in the buffer a pixel starts.
        const auto put = [&](int32_t x, int32_t y, uint32_t v) {
            std::memcpy(&block[static_cast<size_t>((top + y) * pitch + (left + x) * bytes)], &v,
                        static_cast<size_t>(bytes));
        };
        const auto get = [&](int32_t x, int32_t y) {
            uint32_t v = 0;
            std::memcpy(&v, &block[static_cast<size_t>((top + y) * pitch + (left + x) * bytes)],
                        static_cast<size_t>(bytes));
            return (widen(v, c.format.redMask) << 16) | (widen(v, c.format.greenMask) << 8) |
                   widen(v, c.format.blueMask);
        };
        for (int32_t y = -top; y < c.height + 1; ++y)
            for (int32_t x = -left; x < c.width + 2; ++x)
                put(x, y, 0xFFFFFFFFu); // white around the source rectangle must not show
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                put(x, y, static_cast<uint32_t>(x * 0x0F0B03 + y * 0x31A7 + 0x0841));
        // In the block's coordinates, with right and bottom just past the last pixel.
        const RECT source{left, top, left + c.width, top + c.height};
        // A failed ASSERT leaves only this lambda, so the steps after it still run.
        const auto check = [&] {
            int32_t w = 0, h = 0;
            const std::vector<uint32_t> frame = Frame(w, h);
            ASSERT_EQ(w, 8);
            ASSERT_EQ(h, 4);
            const int32_t scale = 8 / c.width;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    ASSERT_EQ(frame[static_cast<size_t>(y * w + x)], get(x / scale, y / scale)) << x << ", " << y;
        };
        PresentPixels(m_window, block.data(), pitch, c.format, source);
        check();
        // Two pixels of the second row change; the present is told only them.
        put(1, 1, 0x1234567u);
        put(2, 1, 0x7654321u);
        // The changed part also counts from the block's corner, not from the source rectangle's:
        // pixels (1, 1) and (2, 1) of the source are columns 4 and 5 of block row 3.
        const RECT changed{left + 1, top + 1, left + 3, top + 2};
        PresentPixels(m_window, block.data(), pitch, c.format, source, &changed);
        check();
    }
}

// A picture shown scaled in a window of another size (smaller, larger with bars above and below or at
// the sides, or one to one), in 32 bits, 16 bits and another channel order: after every present of a
// changed part (a band of rows, a few pixels of one row, nothing), the window shows what a present of
// the whole picture shows in a window of that size.
TEST_F(WindowTest, ScaledPartsShowWhatTheWholePictureScaledShows)
{
    constexpr int32_t kW = 1024, kH = 768;
    struct Size {
        int32_t w, h;
    };
    const PresentFormat bgr{32, 0x000000FF, 0x0000FF00, 0x00FF0000};
    const PresentFormat r565{16, 0xF800, 0x07E0, 0x001F};
    // The 4:3 picture fills 1280 x 960 of 1280 x 1024, leaving bars above and below, and about 933
    // x 700 of 1100 x 700, leaving bars at the sides.
    for (const Size size : {Size{985, 739}, Size{800, 600}, Size{1280, 1024}, Size{1100, 700}, Size{kW, kH}})
        for (const PresentFormat& format : {PresentFormat{}, bgr, r565}) {
            // The red mask tells the two 32-bit formats apart in a failure message.
            SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " +
                         std::to_string(format.bitsPerPixel) + " bits, red " + std::to_string(format.redMask));
            HWND shown = CreateBareWindow("parts", 0, 0, size.w, size.h, false);
            HWND whole = CreateBareWindow("whole", 0, 0, size.w, size.h, false);
            ASSERT_NE(shown, nullptr);
            ASSERT_NE(whole, nullptr);
            SetPresentCapture(shown, true);
            SetPresentCapture(whole, true);
            const int32_t bytes = format.bitsPerPixel / 8;
            const int32_t pitch = kW * bytes;
            std::vector<uint8_t> picture(static_cast<size_t>(pitch) * kH);
            // Starts anew for each size and format, so a failing pair gives the same pixels when
            // run by itself.
            uint32_t seed = 0x9E3779B9u;
            // The seed runs on from call to call, so scribbling over a part again gives it new
            // pixels.
            const auto scribble = [&](const RECT& r) {
                for (int32_t y = r.top; y < r.bottom; ++y)
                    for (int32_t x = r.left; x < r.right; ++x) {
                        seed = seed * 1664525u + 1013904223u;
                        std::memcpy(picture.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch) +
                                        static_cast<size_t>(x) * static_cast<size_t>(bytes),
                                    &seed, static_cast<size_t>(bytes));
                    }
            };
            scribble(RECT{0, 0, kW, kH});
            PresentPixels(shown, picture.data(), pitch, format, RECT{0, 0, kW, kH});
            // Parts at the edges matter when scaling, as a shown pixel may mix neighbours: a band,
            // six pixels of one row, an empty part, the first row and a corner one column wide.
            // The empty part changes nothing, and the window must keep its picture.
            for (const RECT changed : {RECT{0, 300, kW, 341}, RECT{517, 700, 523, 701}, RECT{0, 0, 0, 0},
                                       RECT{0, 0, kW, 1}, RECT{kW - 1, kH - 3, kW, kH}}) {
                SCOPED_TRACE(std::to_string(changed.left) + "," + std::to_string(changed.top));
                scribble(changed);
                PresentPixels(shown, picture.data(), pitch, format, RECT{0, 0, kW, kH}, &changed);
                // This window is told no changed part, so it draws the full picture and serves as
                // the measure for the other.
                PresentPixels(whole, picture.data(), pitch, format, RECT{0, 0, kW, kH});
                std::vector<uint32_t> got, want;
                int32_t gw = 0, gh = 0, ww = 0, wh = 0;
                ASSERT_TRUE(ReadPresentedFrame(shown, got, gw, gh));
                ASSERT_TRUE(ReadPresentedFrame(whole, want, ww, wh));
                ASSERT_EQ(gw, ww);
                ASSERT_EQ(gh, wh);
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "at " << i % static_cast<size_t>(gw) << "," << i / static_cast<size_t>(gw);
            }
            DestroyBareWindow(shown);
            DestroyBareWindow(whole);
        }
}

TEST_F(WindowTest, LargePresentsShowEveryRowHoweverManyThreadsShareThem)
{
    // Large enough that its rows go out in bands; a changed part as large.
    constexpr int32_t kW = 320, kH = 240;
    // The fixture's 8 x 4 window is too small for bands, so a larger one takes its place in
    // m_window.
    DestroyBareWindow(m_window);
    m_window = CreateBareWindow("window test", 12, 34, kW, kH, false);
    ASSERT_NE(m_window, nullptr);
    SetPresentCapture(m_window, true);
    struct Case {
        const char* name;
        PresentFormat format;
    };
    const Case cases[] = {
        {"XRGB", PresentFormat{}},
        {"565", PresentFormat{16, 0xF800, 0x07E0, 0x001F}},
        {"32-bit BGR", PresentFormat{32, 0x000000FF, 0x0000FF00, 0x00FF0000}},
    };
    const auto widen = [](uint32_t pixel, uint32_t mask) {
        const uint32_t shift = static_cast<uint32_t>(__builtin_ctz(mask));
        return ((pixel & mask) >> shift) * 255u / (mask >> shift);
    };
    // The thread count holds beyond this test. The assertions that follow sit in a lambda and
    // leave only that, so the line that restores the count is reached after a mismatch too.
    const int before = Vyrn::RowBandThreads();
    for (const Case& c : cases) {
        const PresentFormat& f = c.format;
        const int32_t bytes = f.bitsPerPixel / 8;
        // 12 spare bytes end each row, so a band has to find its first row by the pitch and not by
        // the width.
        const int32_t pitch = kW * bytes + 12;
        std::vector<uint8_t> block(static_cast<size_t>(pitch) * kH);
        const auto put = [&](int32_t x, int32_t y, uint32_t v) {
            std::memcpy(&block[static_cast<size_t>(y * pitch + x * bytes)], &v, static_cast<size_t>(bytes));
        };
        const auto get = [&](int32_t x, int32_t y) {
            uint32_t v = 0;
            std::memcpy(&v, &block[static_cast<size_t>(y * pitch + x * bytes)], static_cast<size_t>(bytes));
            return (widen(v, f.redMask) << 16) | (widen(v, f.greenMask) << 8) | widen(v, f.blueMask);
        };
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads");
            Vyrn::SetRowBandThreads(threads);
            const auto check = [&] {
                int32_t w = 0, h = 0;
                const std::vector<uint32_t> frame = Frame(w, h);
                ASSERT_EQ(w, kW);
                ASSERT_EQ(h, kH);
                for (int32_t y = 0; y < kH; ++y)
                    for (int32_t x = 0; x < kW; ++x)
                        ASSERT_EQ(frame[static_cast<size_t>(y * kW + x)], get(x, y)) << x << ", " << y;
            };
            // The thread count is part of the pattern, so a frame left over from the previous
            // count does not pass for this one.
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x)
                    put(x, y, static_cast<uint32_t>(x * 0x0F0B03 + y * 0x31A7 + threads * 0x10101));
            PresentPixels(m_window, block.data(), pitch, f, RECT{0, 0, kW, kH});
            check();
            // A changed part of 295 x 226 pixels, told alone.
            const RECT changed{5, 7, 300, 233};
            for (int32_t y = changed.top; y < changed.bottom; ++y)
                for (int32_t x = changed.left; x < changed.right; ++x)
                    put(x, y, static_cast<uint32_t>(x * 0x1357 + y * 0x0B0D05 + threads));
            PresentPixels(m_window, block.data(), pitch, f, RECT{0, 0, kW, kH}, &changed);
            check();
        }
    }
    Vyrn::SetRowBandThreads(before);
}

TEST_F(WindowTest, PresentsFromAnotherThreadWaitForTheWindowsThread)
{
    const std::vector<uint32_t> block(8 * 4, 0x123456);
    const uint32_t before = GetPresentCount(m_window);
    // The thread is joined before this one does anything for the window, so PresentPixels has to
    // return without waiting for the picture to be shown.
    std::thread other([&] { PresentPixels(m_window, block.data(), 32, PresentFormat{}, RECT{0, 0, 8, 4}); });
    other.join();
    EXPECT_EQ(GetPresentCount(m_window), before);
    // The first call shows the waiting picture and says so; the second finds nothing left. Only
    // then does the count go up by one.
    EXPECT_TRUE(PresentPending(m_window));
    EXPECT_FALSE(PresentPending(m_window));
    int32_t w = 0, h = 0;
    EXPECT_EQ(Frame(w, h)[5], 0x123456u);
    EXPECT_EQ(GetPresentCount(m_window), before + 1);
}

} // namespace
