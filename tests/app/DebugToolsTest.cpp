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

class DebugApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    int MsgBox(const std::string& text, const std::string& caption, uint32_t) override
    {
        mBoxes.push_back(caption + ": " + text);
        return plat::IDOK;
    }
    std::vector<std::string> mBoxes;
};

class DebugToolsTest : public AppTest {
protected:
    DebugToolsTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(1920, 1080);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 1050});
        Vyrn::ResetDebugOverlayGlobals();
        mApp.emplace();
        mApp->m_pMusicPlayer->Shutdown();
        mClock.emplace();
        mApp->m_iWidth = 160;
        mApp->m_iHeight = 120;
        mApp->m_bWindowed = true;
    }
    ~DebugToolsTest() override
    {
        mApp.reset();
        mClock.reset();
        Vyrn::ResetDebugOverlayGlobals();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    void Hold(int key, bool down) { mApp->m_pWidgetManager->m_bKeyDown[key] = down; }
    void MakeWindow()
    {
        mApp->RegisterWindowClass();
        mApp->CreateMainWindow();
        ASSERT_NE(mApp->m_pDDInterface, nullptr);
    }

    std::optional<DebugApp> mApp;
    std::optional<plat::TestClock> mClock;
};

TEST_F(DebugToolsTest, F3SwitchesTheOverlayAndShiftF3ItsKind)
{
    EXPECT_FALSE(mApp->DebugKeyDown(114));
    EXPECT_TRUE(mApp->m_bShowDebugOverlay);
    EXPECT_FALSE(mApp->DebugKeyDown(114));
    EXPECT_FALSE(mApp->m_bShowDebugOverlay);
    Hold(16, true);
    for (int expected : {1, 0, 1}) {
        mApp->m_bShowDebugOverlay = false;
        EXPECT_FALSE(mApp->DebugKeyDown(114));
        EXPECT_EQ(mApp->m_iDebugOverlayKind, expected);
        EXPECT_TRUE(mApp->m_bShowDebugOverlay);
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
    mApp->m_iDebugStepMode = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << c.shift);
        Hold(17, c.control);
        Hold(16, c.shift);
        EXPECT_TRUE(mApp->DebugKeyDown(121));
        EXPECT_EQ(mApp->m_iDebugStepMode, c.stepMode);
        EXPECT_DOUBLE_EQ(mApp->m_dTimeScale, c.timeScale);
    }
    // Other keys are not the debug keys'.
    EXPECT_FALSE(mApp->DebugKeyDown('Q'));
    EXPECT_FALSE(mApp->DebugKeyDown('R'));
}

TEST_F(DebugToolsTest, F8ShowsTheVideoStatistics)
{
    Vyrn::MemoryImage textured(mApp.operator->());
    textured.Create(4, 4);
    auto* textures = new Vyrn::ImageTextures;
    textures->m_memorySize = 4096;
    textures->mFormat = Vyrn::PixelFormat_R5G6B5;
    textured.m_d3DData = textures;
    EXPECT_TRUE(mApp->DebugKeyDown(119));
    textured.m_d3DData = nullptr;
    delete textures;
    ASSERT_EQ(mApp->mBoxes.size(), 1u);
    EXPECT_EQ(mApp->mBoxes[0],
              "Video Stats: 3D-Mode is Off (3D is Unsupported on this system)\r\n\r\n"
              "Num Images: 1\r\n"
              "Video Memory: 0/0 KB\r\n"
              "Texture Memory: 4 KB\r\n"
              "A8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 1 - 4 KB\r\nPalette8: 0 - 0 KB\r\n");
}

TEST_F(DebugToolsTest, TheOverlaySitsInTheBottomRightCorner)
{
    MakeWindow();
    Vyrn::DDImage* screen = mApp->m_pDDInterface->m_pScreenImage;
    ASSERT_NE(screen, nullptr);
    mApp->m_bPlayingDemo = true;
    mApp->m_iDemoLength = 9000;
    mApp->m_iUpdateCount = 0;
    mApp->DebugKeyDown(114);
    mApp->PrepareDebugOverlays();
    ASSERT_NE(Vyrn::gOverlayImage, nullptr);
    ASSERT_NE(Vyrn::gDemoClockImage, nullptr);
    EXPECT_EQ(Vyrn::gOverlayImage->mWidth, 50);
    EXPECT_EQ(Vyrn::gFpsValue, 0);
    const int h = Vyrn::gOverlayImage->mHeight;
    Vyrn::Graphics g(screen);
    g.mColor = Vyrn::Color(255, 255, 0, 255);
    g.FillRect(0, 0, 160, 120);
    mApp->DrawDebugOverlays();
    const uint32_t* bits = screen->GetBits();
    ASSERT_NE(bits, nullptr);
    // The overlay's black ground from (100, 110 - h) to (149, 109); the clock above it, 5 rows apart.
    const auto at = [&](int x, int y) { return bits[y * 160 + x] & 0xF0F0F0u; };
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
    mApp->m_bPlayingDemo = true;
    mApp->m_iDemoLength = 9000;
    mApp->m_dTimeScale = 2.0;
    mApp->DrawClock();
    ASSERT_NE(Vyrn::gDemoClockImage, nullptr);
    const int first = Vyrn::gDemoClockImage->m_bitsChangedCount;
    mClock->AdvanceMs(499);
    mApp->DrawClock();
    EXPECT_EQ(Vyrn::gDemoClockImage->m_bitsChangedCount, first);
    mClock->AdvanceMs(1);
    mApp->DrawClock();
    EXPECT_EQ(Vyrn::gDemoClockImage->m_bitsChangedCount, first + 1);
}

TEST_F(DebugToolsTest, TheFrameRateIsCountedOverASecondAndRounded)
{
    MakeWindow();
    mApp->DebugKeyDown(114); // on: the next frame shows 0 at once
    mApp->DrawFps();
    EXPECT_EQ(Vyrn::gFpsValue, 0);
    for (int i = 0; i < 118; ++i) {
        mClock->AdvanceMs(i < 99 ? 10 : 0);
        mApp->DrawFps();
        ASSERT_EQ(Vyrn::gFpsValue, 0) << "under a second: the text stays";
    }
    mClock->AdvanceMs(1010);
    mApp->DrawFps(); // 119 frames in 2000 ms: 59.5
    EXPECT_EQ(Vyrn::gFpsValue, 60);
}

TEST_F(DebugToolsTest, SystemCharactersOfAltEnterAndAltRAreSwallowed)
{
    for (int c : {13, int('r'), int('R')})
        EXPECT_TRUE(mApp->IsSysCharHandled(c)) << c;
    for (int c : {int('x'), 10, 0})
        EXPECT_FALSE(mApp->IsSysCharHandled(c)) << c;
}

} // namespace
