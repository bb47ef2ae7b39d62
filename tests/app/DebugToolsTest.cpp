// The debug keys of a playback, the overlay in the corner of the screen and the video statistics.
#include "AppTestSupport.h"

#include <optional>

#include "app/DebugOverlays.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/WindowPlacement.h"
#include "render/D3DTexture.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

using apptest::AppTest;

// Notes each message box as "caption: text" and answers OK at once, so a debug key that opens one
// does not hold up the test.
class DebugApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    int MsgBox(const std::string& text, const std::string& caption, uint32_t) override
    {
        m_boxes.push_back(caption + ": " + text);
        return plat::IDOK;
    }
    std::vector<std::string> m_boxes;
};

class DebugToolsTest : public AppTest {
protected:
    // The desktop and work area are fixed before the application is built, so the results do not
    // depend on the machine. The size of 160 by 120 is also written into the pixel checks below.
    DebugToolsTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(1920, 1080);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 1050});
        Vyrn::ResetDebugOverlayGlobals();
        m_app.emplace();
        m_app->m_pMusicPlayer->Shutdown();
        m_clock.emplace();
        m_app->m_iWidth = 160;
        m_app->m_iHeight = 120;
        m_app->m_bWindowed = true;
    }
    ~DebugToolsTest() override
    {
        // Left to themselves the members would go in reverse order, the clock first. The explicit
        // resets end the application while the test clock still runs, and the overlay globals are
        // cleared only after it is gone.
        m_app.reset();
        m_clock.reset();
        Vyrn::ResetDebugOverlayGlobals();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    // Sets the widget manager's key state directly, without a key event, so DebugKeyDown sees a
    // modifier as held. 16 is Shift and 17 is Control.
    void Hold(int key, bool down) { m_app->m_pWidgetManager->m_bKeyDown[key] = down; }
    // Only the tests that draw call this; the key tests do without a window. It returns void
    // because ASSERT_NE can only be used in such a function.
    void MakeWindow()
    {
        m_app->RegisterWindowClass();
        m_app->CreateMainWindow();
        ASSERT_NE(m_app->m_pDDInterface, nullptr);
    }

    std::optional<DebugApp> m_app;
    std::optional<plat::TestClock> m_clock;
};

TEST_F(DebugToolsTest, F3SwitchesTheOverlayAndShiftF3ItsKind)
{
    EXPECT_FALSE(m_app->DebugKeyDown(114));
    EXPECT_TRUE(m_app->m_bShowDebugOverlay);
    EXPECT_FALSE(m_app->DebugKeyDown(114));
    EXPECT_FALSE(m_app->m_bShowDebugOverlay);
    Hold(16, true);
    for (int expected : {1, 0, 1}) {
        // Switched off before each round, so the check below proves that Shift+F3 turns the
        // overlay on as well as changing its kind. The kind starts at 0 and goes 1, 0, 1.
        m_app->m_bShowDebugOverlay = false;
        EXPECT_FALSE(m_app->DebugKeyDown(114));
        EXPECT_EQ(m_app->m_iDebugOverlayKind, expected);
        EXPECT_TRUE(m_app->m_bShowDebugOverlay);
    }
}

TEST_F(DebugToolsTest, F10StepsTheLoopAndControlF10SlowsItDown)
{
    const struct {
        bool control, shift;
        int stepMode;
        double timeScale;
    } cases[] = {
        {false, false, 1, 1.0}, {false, true, 0, 1.0}, {true, false, 0, 0.25}, {true, true, 0, 1.0},
    };
    // All rows run on the same application, so their order matters. Shift alone must clear the
    // step mode the first row set, and Control with Shift must bring the time scale back from the
    // 0.25 of the third row to 1.0.
    m_app->m_iDebugStepMode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << c.shift);
        Hold(17, c.control);
        Hold(16, c.shift);
        EXPECT_TRUE(m_app->DebugKeyDown(121));
        EXPECT_EQ(m_app->m_iDebugStepMode, c.stepMode);
        EXPECT_DOUBLE_EQ(m_app->m_dTimeScale, c.timeScale);
    }
    // Other keys are not the debug keys'.
    EXPECT_FALSE(m_app->DebugKeyDown('Q'));
    EXPECT_FALSE(m_app->DebugKeyDown('R'));
}

TEST_F(DebugToolsTest, F8ShowsTheVideoStatistics)
{
    Vyrn::MemoryImage textured(m_app.operator->());
    textured.Create(4, 4);
    auto* textures = new Vyrn::ImageTextures;
    // Texture data made by hand, as no 3D device exists here: 4096 bytes in one format give the "1
    // - 4 KB" of that format's line and the 4 KB in the total.
    textures->m_memorySize = 4096;
    textures->m_format = Vyrn::PixelFormat_R5G6B5;
    textured.m_d3DData = textures;
    EXPECT_TRUE(m_app->DebugKeyDown(119));
    // The test owns the texture data and frees it itself. The image outlives it until the end of
    // the test, so its pointer must be cleared first.
    textured.m_d3DData = nullptr;
    delete textures;
    ASSERT_EQ(m_app->m_boxes.size(), 1u);
    EXPECT_EQ(m_app->m_boxes[0],
              "Video Stats: 3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
              "Num Images: 1\r\n"
              "Video Memory: 0/0 KB\r\n"
              "Texture Memory: 4 KB\r\n"
              "A8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 1 - 4 KB\r\nPalette8: 0 - 0 KB\r\n");
}

TEST_F(DebugToolsTest, TheOverlaySitsInTheBottomRightCorner)
{
    MakeWindow();
    Vyrn::DDImage* screen = m_app->m_pDDInterface->m_pScreenImage;
    ASSERT_NE(screen, nullptr);
    m_app->m_bPlayingDemo = true;
    m_app->m_iDemoLength = 9000;
    m_app->m_iUpdateCount = 0;
    m_app->DebugKeyDown(114);
    m_app->PrepareDebugOverlays();
    ASSERT_NE(Vyrn::gOverlayImage, nullptr);
    ASSERT_NE(Vyrn::gDemoClockImage, nullptr);
    EXPECT_EQ(Vyrn::gOverlayImage->m_width, 50);
    EXPECT_EQ(Vyrn::gFpsValue, 0);
    const int h = Vyrn::gOverlayImage->m_height;
    Vyrn::Graphics g(screen);
    g.m_color = Vyrn::Color(255, 255, 0, 255);
    // A yellow ground makes the black overlays visible by contrast. It has to be painted before
    // DrawDebugOverlays, or it would cover them.
    g.FillRect(0, 0, 160, 120);
    m_app->DrawDebugOverlays();
    const uint32_t* bits = screen->GetBits();
    ASSERT_NE(bits, nullptr);
    // The overlay's black ground from (100, 110 - h) to (149, 109); the clock above it, 5 rows apart.
    const auto at = [&](int x, int y) { return bits[y * 160 + x] & 0xF0F0F0u; };
    // The overlay is 50 wide and ends 10 pixels from the right and bottom edges: 160 - 10 - 50 =
    // 100 is its first column and 120 - 10 - 1 = 109 its last row. The mask drops alpha and the
    // low four bits of each channel, so yellow reads as 0xF0F000.
    EXPECT_EQ(at(100, 109), 0u);
    EXPECT_EQ(at(100, 110 - h), 0u);
    EXPECT_EQ(at(99, 109), 0xF0F000u);
    EXPECT_EQ(at(150, 109), 0xF0F000u);
    EXPECT_EQ(at(100, 110), 0xF0F000u);
    EXPECT_EQ(at(100, 110 - h - 1), 0xF0F000u);
    EXPECT_EQ(at(100, 105 - h - 1), 0u);
}

TEST_F(DebugToolsTest, TheDemoClockChangesOncePerSecondOfDemoTime)
{
    MakeWindow();
    m_app->m_bPlayingDemo = true;
    m_app->m_iDemoLength = 9000;
    // At double speed a second of demo time takes 500 ms on the clock: after 499 ms only 998 ms
    // have passed and the image must stay as it is, and one more millisecond makes it 1000.
    m_app->m_dTimeScale = 2.0;
    m_app->DrawClock();
    ASSERT_NE(Vyrn::gDemoClockImage, nullptr);
    const int first = Vyrn::gDemoClockImage->m_bitsChangedCount;
    m_clock->AdvanceMs(499);
    m_app->DrawClock();
    EXPECT_EQ(Vyrn::gDemoClockImage->m_bitsChangedCount, first);
    m_clock->AdvanceMs(1);
    m_app->DrawClock();
    EXPECT_EQ(Vyrn::gDemoClockImage->m_bitsChangedCount, first + 1);
}

TEST_F(DebugToolsTest, TheFrameRateIsCountedOverASecondAndRounded)
{
    MakeWindow();
    m_app->DebugKeyDown(114); // on: the next frame shows 0 at once
    m_app->DrawFps();
    EXPECT_EQ(Vyrn::gFpsValue, 0);
    // The first 99 frames take 10 ms each and the other 19 none, 990 ms in all, just under the
    // second after which the rate is worked out.
    for (int i = 0; i < 118; ++i) {
        m_clock->AdvanceMs(i < 99 ? 10 : 0);
        m_app->DrawFps();
        ASSERT_EQ(Vyrn::gFpsValue, 0) << "under a second: the text stays";
    }
    // 990 + 1010 = 2000 ms. The 118 frames of the loop and the next one make 119; the frame drawn
    // right after F3 is not counted. 119 / 2 = 59.5, which rounds up to 60.
    m_clock->AdvanceMs(1010);
    m_app->DrawFps(); // 119 frames in 2000 ms: 59.5
    EXPECT_EQ(Vyrn::gFpsValue, 60);
}

TEST_F(DebugToolsTest, SystemCharactersOfAltEnterAndAltRAreSwallowed)
{
    // 13 is the Enter key's character; the line feed, 10, is not taken for it.
    for (int c : {13, int('r'), int('R')})
        EXPECT_TRUE(m_app->IsSysCharHandled(c)) << c;
    for (int c : {int('x'), 10, 0})
        EXPECT_FALSE(m_app->IsSysCharHandled(c)) << c;
}

} // namespace
