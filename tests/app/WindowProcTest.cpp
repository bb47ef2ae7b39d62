#include "LoopTestSupport.h"

namespace {

using apptest::LoopTest;
using Type = plat::InputEvent::Type;

using WindowProcTest = LoopTest;

plat::LRESULT Send(plat::HWND w, uint32_t m, plat::WPARAM wp = 0, plat::LPARAM lp = 0)
{
    return plat::SendMessage(w, m, wp, lp);
}

TEST_F(WindowProcTest, AltF4ClosesThroughTheQueueAndAltAloneDoesNothing)
{
    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "X", plat::MOD_ALT);
    FeedKey(Type::KeyUp, "X", plat::MOD_ALT);
    FeedKey(Type::KeyUp, "Left Alt");
    EXPECT_EQ(mApp->m_closeMessages, 0);
    EXPECT_TRUE(plat::IsAttachedWindow(mWindow));
    DispatchAll();
    EXPECT_FALSE(mApp->m_bShutdown);

    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "F4", plat::MOD_ALT);
    EXPECT_EQ(mApp->m_closeMessages, 1);
    EXPECT_TRUE(plat::IsAttachedWindow(mWindow)); // not destroyed by the procedure
    EXPECT_EQ(mApp->m_lstQueuedInput.back().message, plat::WM_CLOSE);
    DispatchAll();
    EXPECT_TRUE(mApp->m_bShutdown);
    EXPECT_TRUE(mApp->m_bCloseRequested);
}

TEST_F(WindowProcTest, TheCloseButtonIsQueuedLikeAltF4)
{
    Feed(Type::Close);
    EXPECT_EQ(mApp->m_closeMessages, 1);
    ASSERT_FALSE(mApp->m_lstQueuedInput.empty());
    EXPECT_EQ(mApp->m_lstQueuedInput.back().message, plat::WM_CLOSE);
}

TEST_F(WindowProcTest, TheSystemsRequestToEndClosesLikeTheCloseButton)
{
    // SIGTERM or SIGINT (through SDL's quit event) or the session closing.
    plat::RequestQuit();
    EXPECT_EQ(mApp->m_closeMessages, 0) << "nothing happens until the next pump";
    plat::MSG msg;
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessage(&msg);
    DispatchAll();
    EXPECT_EQ(mApp->m_closeMessages, 1);
    EXPECT_TRUE(mApp->m_bShutdown);
    EXPECT_TRUE(mApp->m_bCloseRequested);
}

TEST_F(WindowProcTest, RawKeyHookMayTakeAKeyAndCtrlAltAreTracked)
{
    mApp->m_consumedKey = 'Q';
    FeedKey(Type::KeyDown, "Left Ctrl", plat::MOD_CTRL);
    EXPECT_TRUE(mApp->m_bCtrlDown);
    FeedKey(Type::KeyDown, "Q", plat::MOD_CTRL);
    // Q went to the hook only; its control character is queued.
    EXPECT_EQ(QueuedMessages(), (std::vector<uint32_t>{plat::WM_KEYDOWN, plat::WM_CHAR}));
    FeedKey(Type::KeyUp, "Left Ctrl");
    EXPECT_FALSE(mApp->m_bCtrlDown);
}

TEST_F(WindowProcTest, NothingIsQueuedWhileASystemBoxIsUp)
{
    mApp->m_bPopupShown = true;
    FeedKey(Type::KeyDown, "A");
    Feed(Type::ButtonDown, 1, 1, 1);
    EXPECT_TRUE(mApp->m_lstQueuedInput.empty());
    mApp->m_bPopupShown = false;
    // A box over the window disables it: the window then hears no input at all.
    plat::EnableWindow(mWindow, false);
    EXPECT_TRUE(mApp->m_bWindowDisabled);
    EXPECT_FALSE(mApp->IsAppWindowEnabled());
    FeedKey(Type::KeyDown, "A");
    EXPECT_TRUE(mApp->m_lstQueuedInput.empty());
    plat::EnableWindow(mWindow, true);
    EXPECT_FALSE(mApp->m_bWindowDisabled);
}

TEST_F(WindowProcTest, MinimisedWindowWithABoxUpRefusesToBeRestored)
{
    EXPECT_EQ(Send(mWindow, plat::WM_QUERYOPEN), 1);
    plat::EnableWindow(mWindow, false);
    EXPECT_EQ(Send(mWindow, plat::WM_QUERYOPEN), 0);
    Feed(Type::Minimized);
    Feed(Type::Restored, 1024, 768);
    EXPECT_TRUE(plat::IsIconic(mWindow));
    plat::EnableWindow(mWindow, true);
    Feed(Type::Restored, 1024, 768);
    EXPECT_FALSE(plat::IsIconic(mWindow));
}

TEST_F(WindowProcTest, ScreenSaveAndMonitorPowerCommands)
{
    const struct { bool windowed; bool loaded; bool allowPowerOff; plat::WPARAM command; bool allowed; } cases[] = {
        {true, false, true, plat::SC_SCREENSAVE, false},  // before loading finished
        {false, true, true, plat::SC_SCREENSAVE, false},  // in full screen
        {true, true, true, plat::SC_SCREENSAVE, true},
        {true, true, true, plat::SC_MONITORPOWER, true},
        {true, true, false, plat::SC_MONITORPOWER, false},
        {true, false, true, plat::SC_MONITORPOWER, false},
    };
    // Refused commands never reach the default procedure, which passes allowed ones on to the system.
    for (const auto& c : cases) {
        mApp->m_bCurrentlyWindowed = c.windowed;
        mApp->m_bLoadingNoticed = c.loaded;
        mApp->m_bAllowMonitorPowerOff = c.allowPowerOff;
        const uint32_t saves = plat::ScreenSaverStartRequests();
        const uint32_t powers = plat::MonitorPowerRequests();
        EXPECT_EQ(Send(mWindow, plat::WM_SYSCOMMAND, c.command, 2), 0);
        const bool passed = plat::ScreenSaverStartRequests() != saves || plat::MonitorPowerRequests() != powers;
        EXPECT_EQ(passed, c.allowed) << "command " << c.command << " windowed " << c.windowed << " loaded " << c.loaded;
    }
}

TEST_F(WindowProcTest, ActivationSwitchesSoundAndTheGameClock)
{
    Feed(Type::FocusLost);
    EXPECT_FALSE(mApp->m_bActive);
    EXPECT_FALSE(gSoundEnabled);
    EXPECT_TRUE(gSoundDeviceResetPending);
    EXPECT_TRUE((gPausedAt != 0.0));
    Feed(Type::FocusGained);
    EXPECT_TRUE(mApp->m_bActive);
    EXPECT_TRUE(gSoundEnabled);
    EXPECT_FALSE((gPausedAt != 0.0));
    EXPECT_EQ(mApp->m_appActivations, (std::vector<int>{0, 1}));
    // Queued too, for the dispatcher's focus handling.
    EXPECT_EQ(std::count_if(mApp->m_lstQueuedInput.begin(), mApp->m_lstQueuedInput.end(),
                            [](const Vyrn::QueuedMessage& q) { return q.message == plat::WM_ACTIVATEAPP && q.wParam == 1; }),
              1);
}

TEST_F(WindowProcTest, PaintCursorAndBackground)
{
    EXPECT_EQ(Send(mWindow, plat::WM_ERASEBKGND), 1);
    // Paint presents only once initialised and inside the main loop.
    plat::InvalidateRect(mWindow);
    PumpWindowMessages();
    EXPECT_EQ(mApp->m_presents, 0);
    mApp->m_bInitialized = true;
    mApp->m_bInMainLoop = true;
    plat::InvalidateRect(mWindow);
    PumpWindowMessages();
    EXPECT_EQ(mApp->m_presents, 1);
    EXPECT_FALSE(plat::IsPaintPending(mWindow));
    // Moving over the window asks for the cursor, except while hidden.
    const int before = mApp->m_applyCursor;
    Feed(Type::MouseMove, 3, 3);
    EXPECT_EQ(mApp->m_applyCursor, before + 1);
    mApp->m_bHidden = true;
    Feed(Type::MouseMove, 4, 4);
    EXPECT_EQ(mApp->m_applyCursor, before + 1);
}

TEST_F(WindowProcTest, DraggingTheWindowResetsTheFrameTimer)
{
    mApp->m_dLag = 150.0;
    EXPECT_EQ(Send(mWindow, plat::WM_NCLBUTTONDOWN, plat::HTCAPTION), 0);
    EXPECT_EQ(mApp->m_dLag, 0.0);
    EXPECT_EQ(mApp->m_dwLastLagTime, plat::TimeGetTime());
}

TEST_F(WindowProcTest, SecondCopysNoticeRestoresAndRaisesTheWindow)
{
    mApp->m_uNotifyMessage = plat::WM_REGISTERED_FIRST + 3;
    Feed(Type::Minimized);
    Feed(Type::FocusLost);
    EXPECT_EQ(Send(mWindow, mApp->m_uNotifyMessage, 0, 0), 0);
    EXPECT_FALSE(plat::IsIconic(mWindow));
    EXPECT_EQ(plat::GetActiveWindow(), mWindow);
    // Another wParam is not this program's notice.
    Feed(Type::Minimized);
    Send(mWindow, mApp->m_uNotifyMessage, 1, 0);
    EXPECT_TRUE(plat::IsIconic(mWindow));
}

TEST_F(WindowProcTest, HideWindowSilencesAndStopsPaintingAndMouse)
{
    mApp->m_bInitialized = true;
    mApp->m_bInMainLoop = true;
    plat::ShowWindow(mWindow, plat::SW_SHOW);
    mApp->HideWindow();
    EXPECT_TRUE(mApp->m_bHidden);
    EXPECT_FALSE(plat::IsWindowVisible(mWindow));
    EXPECT_EQ(mApp->GetMusicVolume(), 0.0);
    plat::InvalidateRect(mWindow);
    PumpWindowMessages();
    EXPECT_EQ(mApp->m_presents, 0);
    AddProbe();
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    EXPECT_TRUE(mProbe.mEvents.empty());
}

TEST_F(WindowProcTest, ScreenSaverModeEndsOnTheFourthMoveOrAKey)
{
    mApp->m_bScreenSaverMode = true;
    Send(mWindow, plat::WM_CREATE);
    const int moves[][2] = {{10, 10}, {10, 10}, {11, 10}, {12, 10}, {13, 10}};
    int n = 0;
    for (const auto& m : moves) {
        ++n;
        Send(mWindow, plat::WM_MOUSEMOVE, 0, plat::MakeLParam(m[0], m[1]));
        PumpWindowMessages();
        const bool closing = !mApp->m_lstQueuedInput.empty() && mApp->m_lstQueuedInput.back().message == plat::WM_CLOSE;
        // The first position differs from the start: moves 1, 3, 4 count; the fourth move is the fifth event.
        EXPECT_EQ(closing, n == 5) << "event " << n;
    }
    // System commands that would let another program in are swallowed.
    ResetMainLoopGlobals();
    EXPECT_EQ(Send(mWindow, plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE), 0);
}

TEST_F(WindowProcTest, ScreenSaverModeIgnoresTheMonitorWakingUp)
{
    mApp->m_bScreenSaverMode = true;
    mApp->m_lstQueuedInput.clear();
    Send(mWindow, plat::WM_SYSCOMMAND, plat::SC_MONITORPOWER, 2);
    Send(mWindow, plat::WM_ACTIVATEAPP, 0, 0); // the wake-up
    PumpWindowMessages();
    EXPECT_TRUE(std::none_of(mApp->m_lstQueuedInput.begin(), mApp->m_lstQueuedInput.end(),
                             [](const Vyrn::QueuedMessage& q) { return q.message == plat::WM_CLOSE; }));
    // A key is always the user.
    Send(mWindow, plat::WM_KEYDOWN, 'A', 0);
    PumpWindowMessages();
    EXPECT_EQ(mApp->m_lstQueuedInput.back().message, plat::WM_CLOSE);
}

} // namespace
