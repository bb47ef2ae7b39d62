/*
 * Makes the application's main window on a desktop whose size and work area the test sets, and
 * checks its place, client size, mode, cursor and the images that hang on it. The fixture builds a
 * fresh application for each test; the test sets the wanted mode, calls CreateMainWindow and reads
 * the result back from the window and from the application's fields. The placing arithmetic is
 * also tested alone, without a window, through KeepInsideWorkArea. Message queue, cursors, main
 * loop globals and desktop overrides are shared by the whole process, so the fixture resets them
 * before the application is built and again after it is gone.
 */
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

// The smallest application that can be built: frames do nothing, and error popups are kept as text
// so that a test can check that none came up.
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
        // The shared state is reset before the application exists, so it starts alike whichever
        // test ran before.
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        // The work area is 768 - 738 = 30 rows short of the desktop, so a 768-row client cannot
        // fit with its frame; tests that need room set a larger desktop.
        SetDesktop(1024, 768, plat::RECT{0, 0, 1024, 738});
        m_app.emplace();
        m_app->m_pMusicPlayer->Shutdown();
        // This is the drawing size. A windowed client gets it when there is room, and a smaller
        // one of the same shape when there is not.
        m_app->m_iWidth = 1024;
        m_app->m_iHeight = 768;
        m_app->m_bWindowed = true;
        // The tests call CreateMainWindow without registering anything themselves, so the window
        // class has to be there by now.
        m_app->RegisterWindowClass();
    }
    ~MainWindowTest() override
    {
        // The application goes first, while the queue and cursors it uses still stand. Left to the
        // member's own destruction it would outlive this body, and so the resets below.
        m_app.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        // The sizes set by the test must not carry over into the next one, which may come from
        // another fixture.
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
        EXPECT_TRUE(plat::GetWindowRect(m_app->m_hWnd, &r));
        return r;
    }

    // Held in an optional so that it can be built after the resets in the constructor and
    // destroyed before those in the destructor.
    std::optional<WindowApp> m_app;
};

// The frame adds 6 columns and 29 rows to the client: 1024 x 768 becomes 1030 x 797. In the first
// case 738 - 29 leaves 709 rows, and 709 * 4 / 3 gives 945 columns; the outer width is 951, and
// (1024 - 951) / 2 puts the left edge at 36.
TEST_F(MainWindowTest, WindowedSizeAndPlaceFollowTheWorkArea)
{
    // A preferred place of -1, -1 has the window centred. Any other place is kept as far as the
    // margin of 4 allows: 1900, 1000 becomes 1920 - 1030 - 4 = 886 and 1050 - 797 - 4 = 249.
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
        // The desktop reaches to the work area's right and bottom edges, so in the last case the
        // panel's 30 rows at the top still belong to the desktop.
        SetDesktop(c.work.right, c.work.bottom, c.work);
        m_app->m_iPreferredX = c.preferredX;
        m_app->m_iPreferredY = c.preferredY;
        // No case destroys its window, so from the second pass on this call also has to replace
        // the one before.
        m_app->CreateMainWindow();
        // The checks below read the window through this handle, so there is no point in going on
        // without it.
        ASSERT_NE(m_app->m_hWnd, nullptr);
        EXPECT_TRUE(m_app->m_bCurrentlyWindowed);
        EXPECT_EQ(m_app->m_iClientWidth, c.clientWidth);
        EXPECT_EQ(m_app->m_iClientHeight, c.clientHeight);
        const plat::RECT r = WindowRect();
        EXPECT_EQ(r.left, c.outer.left);
        EXPECT_EQ(r.top, c.outer.top);
        EXPECT_EQ(r.right, c.outer.right);
        EXPECT_EQ(r.bottom, c.outer.bottom);
        // The procedure finds the application, and the frame timer runs.
        EXPECT_EQ(plat::GetWindowLongPtr(m_app->m_hWnd, plat::GWLP_USERDATA), reinterpret_cast<intptr_t>(&*m_app));
        // Each new window may bring a new screen image; the widget manager must hold the current
        // one, or the widgets would draw into an old image.
        EXPECT_EQ(m_app->m_pWidgetManager->m_pImage, m_app->m_pDDInterface->m_pScreenImage);
    }
    EXPECT_TRUE(m_app->m_popups.empty());
}

// A remembered place on each side of every edge of a work area with a panel at the top: the window
// that would reach within 4 pixels of an edge, or past it, is brought back to 4 pixels inside.
TEST(KeepInsideWorkAreaTest, PlacesNearEachEdge)
{
    // With the margin of 4, x may run from 4 to 1280 - 1030 - 4 = 246 and y from 30 + 4 = 34 to
    // 1024 - 797 - 4 = 223. The cases step over each of these four limits by one pixel.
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
        // At the limit the right edge lies at 246 + 1030 = 1276 and the bottom at 223 + 797 =
        // 1020, both 4 short of the work area's end.
        EXPECT_LE(kept.x + kWidth, work.right);
        EXPECT_LE(kept.y + kHeight, work.bottom);
    }
}

// The message is queued with zero parameters, so the remembered 300, 200 can only come from the
// window's own rectangle, not from the message.
TEST_F(MainWindowTest, MovingTheWindowRemembersItsPlace)
{
    // The moved window ends at 1330, 997, well inside this work area, so no limit changes the
    // place.
    SetDesktop(1920, 1080, plat::RECT{0, 0, 1920, 1050});
    m_app->CreateMainWindow();
    plat::MoveWindow(m_app->m_hWnd, 300, 200, 1030, 797);
    m_app->QueueInputMessage(m_app->m_hWnd, plat::WM_MOVE, 0, 0);
    // Each call hands out queued input until the queue has nothing left, when it returns false.
    while (m_app->DispatchQueuedInput()) {
    }
    EXPECT_EQ(m_app->m_iPreferredX, 300);
    EXPECT_EQ(m_app->m_iPreferredY, 200);
}

TEST_F(MainWindowTest, FullScreenWindowCoversTheDesktopWithoutFrame)
{
    // m_bWindowed is the mode asked for; m_bCurrentlyWindowed tells which mode the window was
    // really made in.
    m_app->m_bWindowed = false;
    m_app->CreateMainWindow();
    ASSERT_NE(m_app->m_hWnd, nullptr);
    EXPECT_FALSE(m_app->m_bColorDepthFailed);
    EXPECT_FALSE(m_app->m_bCurrentlyWindowed);
    EXPECT_EQ(m_app->m_iClientWidth, 1024);
    EXPECT_EQ(m_app->m_iClientHeight, 768);
    // The window covers all 768 rows of the desktop, not just the 738 of the work area.
    const plat::RECT r = WindowRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    // Going windowed and back makes the window anew each time.
    m_app->SetWindowed(true);
    EXPECT_TRUE(m_app->m_bCurrentlyWindowed);
    m_app->SetWindowed(false);
    EXPECT_FALSE(m_app->m_bCurrentlyWindowed);
}

// With full screen forced, a request for a window is turned down before anything is remade: the
// wanted mode stays full screen and the handle stays the same.
TEST_F(MainWindowTest, ForcedFullScreenRefusesAWindow)
{
    m_app->m_bWindowed = false;
    m_app->m_bForceFullScreen = true;
    m_app->CreateMainWindow();
    plat::HWND before = m_app->m_hWnd;
    m_app->SetWindowed(true);
    EXPECT_FALSE(m_app->m_bWindowed);
    EXPECT_EQ(m_app->m_hWnd, before); // nothing to change: the same window
}

TEST_F(MainWindowTest, TheSameModeWithoutForceOnlySwitches3D)
{
    m_app->CreateMainWindow();
    const plat::HWND before = m_app->m_hWnd;
    // The window is already in the mode asked for, so the call must leave it alone; an unchanged
    // handle shows that.
    m_app->ChangeScreenMode(true, false, false);
    EXPECT_EQ(m_app->m_hWnd, before);
    EXPECT_FALSE(m_app->m_b3DChanged);
    m_app->ReapplyScreenMode(); // force: a new window
    EXPECT_NE(m_app->m_hWnd, nullptr);
    EXPECT_TRUE(m_app->m_bCurrentlyWindowed);
    // The new window may be given the old handle's value again, so an old handle that is still
    // attached is an error only when it differs from the new one.
    EXPECT_FALSE(plat::IsAttachedWindow(before) && before != m_app->m_hWnd);
}

// Both switches remake the window, so the image's pixels have to survive the loss of the display
// surface they were in, twice.
TEST_F(MainWindowTest, SwitchingModesAndBackKeepsTheImages)
{
    m_app->CreateMainWindow();
    auto* image = new Vyrn::DDImage(m_app->m_pDDInterface);
    image->Create(8, 4);
    uint32_t* bits = image->GetBits();
    // Each of the 8 * 4 = 32 pixels gets its own opaque colour, so a shifted or swapped row would
    // show. The largest step, i = 31, gives 0xFF1F5D9B, so no channel runs over into the next.
    for (int i = 0; i < 32; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
    // The pixels were written through the raw pointer, so the image has to be told of the change.
    image->BitsChanged();
    // A copy is needed: the pointer may no longer hold after the rebuild and the switches, which
    // is why GetBits is asked again below.
    const std::vector<uint32_t> before(bits, bits + 32);
    m_app->RebuildImageData(); // the image lives in a surface of the display now
    m_app->SetWindowed(false);
    m_app->SetWindowed(true);
    EXPECT_TRUE(m_app->m_bCurrentlyWindowed);
    const uint32_t* after = image->GetBits();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(after, after + 32), before);
    EXPECT_EQ(m_app->m_pWidgetManager->m_pImage, m_app->m_pDDInterface->m_pScreenImage);
    // The image was made on the application's display, so it is deleted here, before the fixture
    // takes the application down.
    delete image;
}

// Name and variant are both compared without regard to case, so the second request finds the entry
// of the first. The flag is set on every call, to false as well as to true.
TEST_F(MainWindowTest, SharedImagesByNameInAnyCase)
{
    m_app->CreateMainWindow();
    bool created = false;
    Vyrn::SharedImageHandle a = m_app->GetSharedImage("!Canvas", "big", created);
    EXPECT_TRUE(created);
    Vyrn::SharedImageHandle b = m_app->GetSharedImage("!canvas", "BIG", created);
    EXPECT_FALSE(created);
    EXPECT_EQ(a.m_sharedImage, b.m_sharedImage);
    // One reference for each of the two handles, a and b.
    EXPECT_EQ(a.m_sharedImage->m_refCount, 2);
    EXPECT_NE(dynamic_cast<Vyrn::DDImage*>(a.m_sharedImage->m_image), nullptr);
    // A missing file keeps a null image in its entry.
    Vyrn::SharedImageHandle missing = m_app->GetSharedImage("images\\nothing.png", "", created);
    // The flag tells of a new entry, not of a loaded picture, so it is true even though no image
    // could be read.
    EXPECT_TRUE(created);
    EXPECT_EQ(missing.m_sharedImage->m_image, nullptr);
}

TEST_F(MainWindowTest, ASecondCopysNoticeBringsTheWindowForward)
{
    // The message is registered under a name of the test's own, and the listener is opened by hand
    // before the window is made.
    m_app->m_uNotifyMessage = plat::RegisterWindowMessage("NotifyMainWindowTest");
    m_app->m_pNotifyListener = std::make_unique<plat::RegisteredMessageListener>(m_app->m_uNotifyMessage);
    ASSERT_TRUE(m_app->m_pNotifyListener->IsOpen());
    m_app->CreateMainWindow();
    EXPECT_NE(plat::GetActiveWindow(), m_app->m_hWnd); // windowed windows come up without the focus
    ASSERT_TRUE(plat::PostRegisteredMessage(m_app->m_uNotifyMessage, 0, 0));
    plat::MSG msg;
    // The notice need not have arrived when the post returns, so the queue is emptied up to 100
    // times with a short sleep between. The loop ends as soon as the window is active; if it never
    // is, the check below fails instead of the test hanging.
    for (int i = 0; i < 100 && plat::GetActiveWindow() != m_app->m_hWnd; ++i) {
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(&msg);
        plat::Sleep(1);
    }
    EXPECT_EQ(plat::GetActiveWindow(), m_app->m_hWnd);
    m_app->DestroyMainWindow();
    // Destroying the window must also take the notify source off, or it would go on serving a
    // window that is gone.
    EXPECT_EQ(m_app->m_iNotifySource, 0);
}

TEST_F(MainWindowTest, CursorKindsShowTheirCursors)
{
    // This comes before the table below, which copies the hand and drag handles.
    m_app->CreateOwnCursors();
    m_app->CreateMainWindow();
    // With the pointer outside the window ApplyCursor shows the arrow whatever the kind, as the
    // end of this test checks.
    m_app->m_bMouseInWindow = true;
    // Kinds 11 and 12 show no cursor, yet the system cursor still counts as shown while no image
    // is set for them. Kind 13, past the named kinds, falls back to the arrow.
    const struct { int kind; plat::HCURSOR cursor; } cases[] = {
        {0, plat::LoadCursor(nullptr, plat::IDC_ARROW)},   {1, m_app->m_hHandCursor},
        {2, m_app->m_hDragCursor},                           {3, plat::LoadCursor(nullptr, plat::IDC_IBEAM)},
        {4, plat::LoadCursor(nullptr, plat::IDC_NO)},      {5, plat::LoadCursor(nullptr, plat::IDC_SIZEALL)},
        {6, plat::LoadCursor(nullptr, plat::IDC_SIZENESW)}, {7, plat::LoadCursor(nullptr, plat::IDC_SIZENS)},
        {8, plat::LoadCursor(nullptr, plat::IDC_SIZENWSE)}, {9, plat::LoadCursor(nullptr, plat::IDC_SIZEWE)},
        {10, plat::LoadCursor(nullptr, plat::IDC_WAIT)},   {11, nullptr},
        {12, nullptr},                                      {13, plat::LoadCursor(nullptr, plat::IDC_ARROW)},
    };
    for (const auto& c : cases) {
        m_app->m_iCursorKind = c.kind;
        m_app->ApplyCursor();
        EXPECT_EQ(plat::GetCursor(), c.cursor) << "kind " << c.kind;
        EXPECT_TRUE(m_app->m_bSystemCursorShown);
    }
    plat::CursorInfo hand;
    ASSERT_TRUE(plat::GetCursorInfo(m_app->m_hHandCursor, &hand));
    EXPECT_EQ(hand.hotX, 11);
    EXPECT_EQ(hand.hotY, 4);
    plat::CursorInfo drag;
    ASSERT_TRUE(plat::GetCursorInfo(m_app->m_hDragCursor, &drag));
    EXPECT_EQ(drag.hotX, 15);
    EXPECT_EQ(drag.hotY, 10);

    // A cursor image of the game is drawn by the display: with custom cursors, or always for kind 12.
    Vyrn::MemoryImage arrow(&*m_app);
    arrow.Create(16, 16);
    m_app->m_apCursorImages[12] = &arrow;
    m_app->m_iCursorKind = 12;
    // Cleared by hand so that the check below sees ApplyCursor itself ask for the redraw.
    m_app->m_bForceRedraw = false;
    m_app->ApplyCursor();
    EXPECT_EQ(m_app->m_pDDInterface->m_pCursorImage, &arrow);
    EXPECT_TRUE(m_app->m_bForceRedraw);
    EXPECT_FALSE(m_app->m_bSystemCursorShown);
    EXPECT_EQ(plat::GetCursor(), nullptr);
    // The pointer leaves: the arrow, and no drawn cursor.
    m_app->m_bMouseInWindow = false;
    m_app->ApplyCursor();
    EXPECT_EQ(m_app->m_pDDInterface->m_pCursorImage, nullptr);
    EXPECT_EQ(plat::GetCursor(), plat::LoadCursor(nullptr, plat::IDC_ARROW));
    // The table holds a plain pointer to a local image, so it is cleared before the image goes out
    // of scope.
    m_app->m_apCursorImages[12] = nullptr;
}

} // namespace
