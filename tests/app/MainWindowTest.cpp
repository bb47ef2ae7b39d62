#include "AppTestSupport.h"

#include <optional>

#include "app/WindowPlace.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/Instance.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

using apptest::AppTest;

class WindowApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    void ShowErrorPopup(const std::string& text) override { m_popups.push_back(text); }
    std::vector<std::string> m_popups;
};

// Real windows of SDL's dummy video driver on a desktop of the test's size.
class MainWindowTest : public AppTest {
protected:
    MainWindowTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        SetDesktop(1024, 768, plat::RECT{0, 0, 1024, 738});
        mApp.emplace();
        mApp->m_pMusicPlayer->Shutdown();
        mApp->m_iWidth = 1024;
        mApp->m_iHeight = 768;
        mApp->m_bWindowed = true;
        mApp->RegisterWindowClass();
    }
    ~MainWindowTest() override
    {
        mApp.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
    }
    static void SetDesktop(int32_t w, int32_t h, const plat::RECT& work)
    {
        plat::SetDesktopSizeOverride(w, h);
        plat::SetWorkAreaOverride(work);
    }
    plat::RECT WindowRect() const
    {
        plat::RECT r;
        EXPECT_TRUE(plat::GetWindowRect(mApp->m_hWnd, &r));
        return r;
    }

    std::optional<WindowApp> mApp;
};

TEST_F(MainWindowTest, WindowedSizeAndPlaceFollowTheWorkArea)
{
    const struct {
        plat::RECT work;
        int32_t preferredX, preferredY;
        int32_t clientWidth, clientHeight;
        plat::RECT outer;
    } cases[] = {
        // A 738-row work area: the client shrinks, its shape kept, until the frame fits; centred.
        {{0, 0, 1024, 738}, -1, -1, 945, 709, {36, 0, 36 + 951, 738}},
        // Room enough: the drawing size, centred a little above the middle.
        {{0, 0, 1920, 1050}, -1, -1, 1024, 768, {445, 96, 445 + 1030, 96 + 797}},
        // A remembered place far off to the left lands 4 pixels inside the work area.
        {{0, 0, 1920, 1050}, -5000, 0, 1024, 768, {4, 4, 4 + 1030, 4 + 797}},
        // One that would hang over the right and bottom edges is pulled back in.
        {{0, 0, 1920, 1050}, 1900, 1000, 1024, 768, {886, 249, 886 + 1030, 249 + 797}},
        // A work area that does not start at the desktop's corner (a panel at the top).
        {{0, 30, 1920, 1080}, 100, 10, 1024, 768, {100, 34, 100 + 1030, 34 + 797}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "work " << c.work.right << "x" << c.work.bottom << " preferred "
                                        << c.preferredX << "," << c.preferredY);
        SetDesktop(c.work.right, c.work.bottom, c.work);
        mApp->m_iPreferredX = c.preferredX;
        mApp->m_iPreferredY = c.preferredY;
        mApp->CreateMainWindow();
        ASSERT_NE(mApp->m_hWnd, nullptr);
        EXPECT_TRUE(mApp->m_bCurrentlyWindowed);
        EXPECT_EQ(mApp->m_iClientWidth, c.clientWidth);
        EXPECT_EQ(mApp->m_iClientHeight, c.clientHeight);
        const plat::RECT r = WindowRect();
        EXPECT_EQ(r.left, c.outer.left);
        EXPECT_EQ(r.top, c.outer.top);
        EXPECT_EQ(r.right, c.outer.right);
        EXPECT_EQ(r.bottom, c.outer.bottom);
        // The procedure finds the application, and the frame timer runs.
        EXPECT_EQ(plat::GetWindowLongPtr(mApp->m_hWnd, plat::GWLP_USERDATA), reinterpret_cast<intptr_t>(&*mApp));
        EXPECT_EQ(mApp->m_pWidgetManager->m_pImage, mApp->m_pDDInterface->m_pScreenImage);
    }
    EXPECT_TRUE(mApp->m_popups.empty());
}

// A remembered place on each side of every edge of a work area with a panel at the top: the window
// that would reach within 4 pixels of an edge, or past it, is brought back to 4 pixels inside.
TEST(KeepInsideWorkAreaTest, PlacesNearEachEdge)
{
    const plat::RECT work{0, 30, 1280, 1024};
    constexpr int32_t kWidth = 1030, kHeight = 797;
    const struct {
        const char* what;
        int32_t x, y;
        int32_t keptX, keptY;
    } cases[] = {
        {"inside", 100, 100, 100, 100},
        {"left edge, just inside", 4, 100, 4, 100},
        {"left edge, just outside", 3, 100, 4, 100},
        {"far off to the left", -5000, 100, 4, 100},
        {"top edge, just inside", 100, 34, 100, 34},
        {"top edge, just outside", 100, 33, 100, 34},
        {"above the screen", 100, -300, 100, 34},
        {"right edge, just inside", 245, 100, 245, 100},
        {"right edge, at the margin", 246, 100, 246, 100},
        {"right edge, just outside", 247, 100, 246, 100},
        {"far off to the right", 5000, 100, 246, 100},
        {"bottom edge, just inside", 100, 222, 100, 222},
        {"bottom edge, at the margin", 100, 223, 100, 223},
        {"bottom edge, just outside", 100, 224, 100, 223},
        {"below the screen, a frame lower each start", 128, 112 + 40 * 10, 128, 223},
        {"off both far corners", 9000, 9000, 246, 223},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const plat::POINT kept = Vyrn::KeepInsideWorkArea(c.x, c.y, kWidth, kHeight, work);
        EXPECT_EQ(kept.x, c.keptX);
        EXPECT_EQ(kept.y, c.keptY);
        // Every place kept puts the whole window, frame and client, on the work area.
        EXPECT_GE(kept.x, work.left);
        EXPECT_GE(kept.y, work.top);
        EXPECT_LE(kept.x + kWidth, work.right);
        EXPECT_LE(kept.y + kHeight, work.bottom);
    }
}

TEST_F(MainWindowTest, MovingTheWindowRemembersItsPlace)
{
    SetDesktop(1920, 1080, plat::RECT{0, 0, 1920, 1050});
    mApp->CreateMainWindow();
    plat::MoveWindow(mApp->m_hWnd, 300, 200, 1030, 797);
    mApp->QueueInputMessage(mApp->m_hWnd, plat::WM_MOVE, 0, 0);
    while (mApp->DispatchQueuedInput()) {
    }
    EXPECT_EQ(mApp->m_iPreferredX, 300);
    EXPECT_EQ(mApp->m_iPreferredY, 200);
}

TEST_F(MainWindowTest, FullScreenWindowCoversTheDesktopWithoutFrame)
{
    mApp->m_bWindowed = false;
    mApp->CreateMainWindow();
    ASSERT_NE(mApp->m_hWnd, nullptr);
    EXPECT_FALSE(mApp->m_bColorDepthFailed);
    EXPECT_FALSE(mApp->m_bCurrentlyWindowed);
    EXPECT_EQ(mApp->m_iClientWidth, 1024);
    EXPECT_EQ(mApp->m_iClientHeight, 768);
    const plat::RECT r = WindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    // Going windowed and back makes the window anew each time.
    mApp->SetWindowed(true);
    EXPECT_TRUE(mApp->m_bCurrentlyWindowed);
    mApp->SetWindowed(false);
    EXPECT_FALSE(mApp->m_bCurrentlyWindowed);
}

TEST_F(MainWindowTest, ForcedFullScreenRefusesAWindow)
{
    mApp->m_bWindowed = false;
    mApp->m_bForceFullScreen = true;
    mApp->CreateMainWindow();
    plat::HWND before = mApp->m_hWnd;
    mApp->SetWindowed(true);
    EXPECT_FALSE(mApp->m_bWindowed);
    EXPECT_EQ(mApp->m_hWnd, before); // nothing to change: the same window
}

TEST_F(MainWindowTest, TheSameModeWithoutForceOnlySwitches3D)
{
    mApp->CreateMainWindow();
    const plat::HWND before = mApp->m_hWnd;
    mApp->ChangeScreenMode(true, false, false);
    EXPECT_EQ(mApp->m_hWnd, before);
    EXPECT_FALSE(mApp->m_b3DChanged);
    mApp->ReapplyScreenMode(); // force: a new window
    EXPECT_NE(mApp->m_hWnd, nullptr);
    EXPECT_TRUE(mApp->m_bCurrentlyWindowed);
    EXPECT_FALSE(plat::IsAttachedWindow(before) && before != mApp->m_hWnd);
}

TEST_F(MainWindowTest, SwitchingModesAndBackKeepsTheImages)
{
    mApp->CreateMainWindow();
    auto* image = new Vyrn::DDImage(mApp->m_pDDInterface);
    image->Create(8, 4);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < 32; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
    image->BitsChanged();
    const std::vector<uint32_t> before(bits, bits + 32);
    mApp->RebuildImageData(); // the image lives in a surface of the display now
    mApp->SetWindowed(false);
    mApp->SetWindowed(true);
    EXPECT_TRUE(mApp->m_bCurrentlyWindowed);
    const uint32_t* after = image->GetBits();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(after, after + 32), before);
    EXPECT_EQ(mApp->m_pWidgetManager->m_pImage, mApp->m_pDDInterface->m_pScreenImage);
    delete image;
}

TEST_F(MainWindowTest, SharedImagesByNameInAnyCase)
{
    mApp->CreateMainWindow();
    bool created = false;
    Vyrn::SharedImageHandle a = mApp->GetSharedImage("!Canvas", "big", created);
    EXPECT_TRUE(created);
    Vyrn::SharedImageHandle b = mApp->GetSharedImage("!canvas", "BIG", created);
    EXPECT_FALSE(created);
    EXPECT_EQ(a.m_sharedImage, b.m_sharedImage);
    EXPECT_EQ(a.m_sharedImage->m_refCount, 2);
    EXPECT_NE(dynamic_cast<Vyrn::DDImage*>(a.m_sharedImage->mImage), nullptr);
    // A missing file keeps a null image in its entry.
    Vyrn::SharedImageHandle missing = mApp->GetSharedImage("images\\nothing.png", "", created);
    EXPECT_TRUE(created);
    EXPECT_EQ(missing.m_sharedImage->mImage, nullptr);
}

TEST_F(MainWindowTest, ASecondCopysNoticeBringsTheWindowForward)
{
    mApp->m_uNotifyMessage = plat::RegisterWindowMessage("NotifyMainWindowTest");
    mApp->m_pNotifyListener = std::make_unique<plat::RegisteredMessageListener>(mApp->m_uNotifyMessage);
    ASSERT_TRUE(mApp->m_pNotifyListener->IsOpen());
    mApp->CreateMainWindow();
    EXPECT_NE(plat::GetActiveWindow(), mApp->m_hWnd); // windowed windows come up without the focus
    ASSERT_TRUE(plat::PostRegisteredMessage(mApp->m_uNotifyMessage, 0, 0));
    plat::MSG msg;
    for (int i = 0; i < 100 && plat::GetActiveWindow() != mApp->m_hWnd; ++i) {
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(&msg);
        plat::Sleep(1);
    }
    EXPECT_EQ(plat::GetActiveWindow(), mApp->m_hWnd);
    mApp->DestroyMainWindow();
    EXPECT_EQ(mApp->m_iNotifySource, 0);
}

TEST_F(MainWindowTest, CursorKindsShowTheirCursors)
{
    mApp->CreateOwnCursors();
    mApp->CreateMainWindow();
    mApp->m_bMouseInWindow = true;
    const struct { int kind; plat::HCURSOR cursor; } cases[] = {
        {0, plat::LoadCursor(nullptr, plat::IDC_ARROW)},   {1, mApp->m_hHandCursor},
        {2, mApp->m_hDragCursor},                           {3, plat::LoadCursor(nullptr, plat::IDC_IBEAM)},
        {4, plat::LoadCursor(nullptr, plat::IDC_NO)},      {5, plat::LoadCursor(nullptr, plat::IDC_SIZEALL)},
        {6, plat::LoadCursor(nullptr, plat::IDC_SIZENESW)}, {7, plat::LoadCursor(nullptr, plat::IDC_SIZENS)},
        {8, plat::LoadCursor(nullptr, plat::IDC_SIZENWSE)}, {9, plat::LoadCursor(nullptr, plat::IDC_SIZEWE)},
        {10, plat::LoadCursor(nullptr, plat::IDC_WAIT)},   {11, nullptr},
        {12, nullptr},                                      {13, plat::LoadCursor(nullptr, plat::IDC_ARROW)},
    };
    for (const auto& c : cases) {
        mApp->m_iCursorKind = c.kind;
        mApp->ApplyCursor();
        EXPECT_EQ(plat::GetCursor(), c.cursor) << "kind " << c.kind;
        EXPECT_TRUE(mApp->m_bSystemCursorShown);
    }
    plat::CursorInfo hand;
    ASSERT_TRUE(plat::GetCursorInfo(mApp->m_hHandCursor, &hand));
    EXPECT_EQ(hand.hotX, 11);
    EXPECT_EQ(hand.hotY, 4);
    plat::CursorInfo drag;
    ASSERT_TRUE(plat::GetCursorInfo(mApp->m_hDragCursor, &drag));
    EXPECT_EQ(drag.hotX, 15);
    EXPECT_EQ(drag.hotY, 10);

    // A cursor image of the game is drawn by the display: with custom cursors, or always for kind 12.
    Vyrn::MemoryImage arrow(&*mApp);
    arrow.Create(16, 16);
    mApp->m_apCursorImages[12] = &arrow;
    mApp->m_iCursorKind = 12;
    mApp->m_bForceRedraw = false;
    mApp->ApplyCursor();
    EXPECT_EQ(mApp->m_pDDInterface->m_pCursorImage, &arrow);
    EXPECT_TRUE(mApp->m_bForceRedraw);
    EXPECT_FALSE(mApp->m_bSystemCursorShown);
    EXPECT_EQ(plat::GetCursor(), nullptr);
    // The pointer leaves: the arrow, and no drawn cursor.
    mApp->m_bMouseInWindow = false;
    mApp->ApplyCursor();
    EXPECT_EQ(mApp->m_pDDInterface->m_pCursorImage, nullptr);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(nullptr, plat::IDC_ARROW));
    mApp->m_apCursorImages[12] = nullptr;
}

} // namespace
