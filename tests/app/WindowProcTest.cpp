/*
 * Checks what the main window's procedure does with input, activation, painting and system
 * commands. Events are either fed in as the platform would deliver them or sent straight to the
 * procedure when its answer matters. The procedure handles some messages at once and puts others
 * in m_lstQueuedInput, where they have no further effect until DispatchAll runs, so the tests look
 * at the queue first and at the outcome afterwards. Messages posted to the window need a pump
 * before they show up.
 */
#include "LoopTestSupport.h"

namespace {

using apptest::LoopTest;
using Type = plat::InputEvent::Type;

using WindowProcTest = LoopTest;

// Calls the window procedure directly and returns its answer, which the tests need where the
// result itself is the decision.
plat::LRESULT Send(plat::HWND w, uint32_t m, plat::WPARAM wp = 0, plat::LPARAM lp = 0)
{
    return plat::SendMessage(w, m, wp, lp);
}

TEST_F(WindowProcTest, AltF4ClosesThroughTheQueueAndAltAloneDoesNothing)
{
    // Alt pressed and released with another key in between must not count as a wish to close.
    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "X", plat::MOD_ALT);
    FeedKey(Type::KeyUp, "X", plat::MOD_ALT);
    FeedKey(Type::KeyUp, "Left Alt");
    EXPECT_EQ(m_app->m_closeMessages, 0);
    EXPECT_TRUE(plat::IsAttachedWindow(m_window));
    DispatchAll();
    EXPECT_FALSE(m_app->m_bShutdown);

    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "F4", plat::MOD_ALT);
    EXPECT_EQ(m_app->m_closeMessages, 1);
    EXPECT_TRUE(plat::IsAttachedWindow(m_window)); // not destroyed by the procedure
    EXPECT_EQ(m_app->m_lstQueuedInput.back().message, plat::WM_CLOSE);
    // The close takes effect only here: until the queue is dispatched the window stays attached
    // and the application is not shut down.
    DispatchAll();
    EXPECT_TRUE(m_app->m_bShutdown);
    EXPECT_TRUE(m_app->m_bCloseRequested);
}

TEST_F(WindowProcTest, TheCloseButtonIsQueuedLikeAltF4)
{
    Feed(Type::Close);
    EXPECT_EQ(m_app->m_closeMessages, 1);
    ASSERT_FALSE(m_app->m_lstQueuedInput.empty());
    EXPECT_EQ(m_app->m_lstQueuedInput.back().message, plat::WM_CLOSE);
}

TEST_F(WindowProcTest, TheSystemsRequestToEndClosesLikeTheCloseButton)
{
    // SIGTERM or SIGINT (through SDL's quit event) or the session closing.
    plat::RequestQuit();
    EXPECT_EQ(m_app->m_closeMessages, 0) << "nothing happens until the next pump";
    plat::MSG msg;
    // Two stages are needed: the pump turns the request into a close message for the window, and
    // the dispatcher then acts on what the procedure queued.
    while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessage(&msg);
    DispatchAll();
    EXPECT_EQ(m_app->m_closeMessages, 1);
    EXPECT_TRUE(m_app->m_bShutdown);
    EXPECT_TRUE(m_app->m_bCloseRequested);
}

TEST_F(WindowProcTest, RawKeyHookMayTakeAKeyAndCtrlAltAreTracked)
{
    // Makes the test's raw key hook claim the Q key, so that its key-down goes no further.
    m_app->m_consumedKey = 'Q';
    FeedKey(Type::KeyDown, "Left Ctrl", plat::MOD_CTRL);
    EXPECT_TRUE(m_app->m_bCtrlDown);
    FeedKey(Type::KeyDown, "Q", plat::MOD_CTRL);
    // Q went to the hook only; its control character is queued.
    EXPECT_EQ(QueuedMessages(), (std::vector<uint32_t>{plat::WM_KEYDOWN, plat::WM_CHAR}));
    FeedKey(Type::KeyUp, "Left Ctrl");
    EXPECT_FALSE(m_app->m_bCtrlDown);
}

TEST_F(WindowProcTest, NothingIsQueuedWhileASystemBoxIsUp)
{
    // There are two separate guards: this flag makes the procedure drop input, while a disabled
    // window further down is not given any.
    m_app->m_bPopupShown = true;
    FeedKey(Type::KeyDown, "A");
    Feed(Type::ButtonDown, 1, 1, 1);
    EXPECT_TRUE(m_app->m_lstQueuedInput.empty());
    m_app->m_bPopupShown = false;
    // A box over the window disables it: the window then hears no input at all.
    plat::EnableWindow(m_window, false);
    EXPECT_TRUE(m_app->m_bWindowDisabled);
    EXPECT_FALSE(m_app->IsAppWindowEnabled());
    FeedKey(Type::KeyDown, "A");
    EXPECT_TRUE(m_app->m_lstQueuedInput.empty());
    plat::EnableWindow(m_window, true);
    EXPECT_FALSE(m_app->m_bWindowDisabled);
}

TEST_F(WindowProcTest, MinimisedWindowWithABoxUpRefusesToBeRestored)
{
    // An answer of 1 lets the system restore the window and 0 forbids it; a disabled window has to
    // stay minimised under its box.
    EXPECT_EQ(Send(m_window, plat::WM_QUERYOPEN), 1);
    plat::EnableWindow(m_window, false);
    EXPECT_EQ(Send(m_window, plat::WM_QUERYOPEN), 0);
    Feed(Type::Minimized);
    // This restore is refused, so the window is still minimised afterwards; the same event
    // succeeds once the window is enabled again.
    Feed(Type::Restored, 1024, 768);
    EXPECT_TRUE(plat::IsIconic(m_window));
    plat::EnableWindow(m_window, true);
    Feed(Type::Restored, 1024, 768);
    EXPECT_FALSE(plat::IsIconic(m_window));
}

TEST_F(WindowProcTest, ScreenSaveAndMonitorPowerCommands)
{
    // In these rows a command passes only when the application is windowed and loading has
    // finished; the monitor command also needs m_bAllowMonitorPowerOff.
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
        m_app->m_bCurrentlyWindowed = c.windowed;
        m_app->m_bLoadingNoticed = c.loaded;
        m_app->m_bAllowMonitorPowerOff = c.allowPowerOff;
        // The counters run on from case to case, so only the difference across one message tells
        // whether it was passed on.
        const uint32_t saves = plat::ScreenSaverStartRequests();
        const uint32_t powers = plat::MonitorPowerRequests();
        // The answer is 0 whether the command was refused or allowed, so it cannot show the
        // difference; the counters have to.
        EXPECT_EQ(Send(m_window, plat::WM_SYSCOMMAND, c.command, 2), 0);
        const bool passed = plat::ScreenSaverStartRequests() != saves || plat::MonitorPowerRequests() != powers;
        EXPECT_EQ(passed, c.allowed) << "command " << c.command << " windowed " << c.windowed << " loaded " << c.loaded;
    }
}

TEST_F(WindowProcTest, ActivationSwitchesSoundAndTheGameClock)
{
    Feed(Type::FocusLost);
    EXPECT_FALSE(m_app->m_bActive);
    EXPECT_FALSE(gSoundEnabled);
    EXPECT_TRUE(gSoundDeviceResetPending);
    // gPausedAt holds the moment the game clock stopped, and 0.0 means that it is running.
    EXPECT_TRUE((gPausedAt != 0.0));
    Feed(Type::FocusGained);
    EXPECT_TRUE(m_app->m_bActive);
    EXPECT_TRUE(gSoundEnabled);
    EXPECT_FALSE((gPausedAt != 0.0));
    EXPECT_EQ(m_app->m_appActivations, (std::vector<int>{0, 1}));
    // Queued too, for the dispatcher's focus handling.
    EXPECT_EQ(std::count_if(m_app->m_lstQueuedInput.begin(), m_app->m_lstQueuedInput.end(),
                            [](const Vyrn::QueuedMessage& q) { return q.message == plat::WM_ACTIVATEAPP && q.wParam == 1; }),
              1);
}

TEST_F(WindowProcTest, PaintCursorAndBackground)
{
    // A result of 1 says the background has been dealt with, so the system does not erase it
    // before the game draws.
    EXPECT_EQ(Send(m_window, plat::WM_ERASEBKGND), 1);
    // Paint presents only once initialised and inside the main loop.
    plat::InvalidateRect(m_window);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_presents, 0);
    m_app->m_bInitialized = true;
    m_app->m_bInMainLoop = true;
    plat::InvalidateRect(m_window);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_presents, 1);
    // The paint request must be used up by handling it; a region left invalid would bring the same
    // message again and again.
    EXPECT_FALSE(plat::IsPaintPending(m_window));
    // Moving over the window asks for the cursor, except while hidden.
    const int before = m_app->m_applyCursor;
    Feed(Type::MouseMove, 3, 3);
    EXPECT_EQ(m_app->m_applyCursor, before + 1);
    m_app->m_bHidden = true;
    Feed(Type::MouseMove, 4, 4);
    EXPECT_EQ(m_app->m_applyCursor, before + 1);
}

TEST_F(WindowProcTest, DraggingTheWindowResetsTheFrameTimer)
{
    // Pressing the title bar starts the system's own move loop, which holds up the game's frames.
    // Lag gathered so far is dropped, so the game does not rush to catch up afterwards.
    m_app->m_dLag = 150.0;
    EXPECT_EQ(Send(m_window, plat::WM_NCLBUTTONDOWN, plat::HTCAPTION), 0);
    EXPECT_EQ(m_app->m_dLag, 0.0);
    EXPECT_EQ(m_app->m_dwLastLagTime, plat::TimeGetTime());
}

TEST_F(WindowProcTest, SecondCopysNoticeRestoresAndRaisesTheWindow)
{
    // The number is set by hand in place of registering a message name; the procedure compares
    // incoming messages with this member.
    m_app->m_uNotifyMessage = plat::WM_REGISTERED_FIRST + 3;
    Feed(Type::Minimized);
    // The window is both minimised and without focus, so the notice has to undo two things.
    Feed(Type::FocusLost);
    EXPECT_EQ(Send(m_window, m_app->m_uNotifyMessage, 0, 0), 0);
    EXPECT_FALSE(plat::IsIconic(m_window));
    EXPECT_EQ(plat::GetActiveWindow(), m_window);
    // Another wParam is not this program's notice.
    Feed(Type::Minimized);
    Send(m_window, m_app->m_uNotifyMessage, 1, 0);
    EXPECT_TRUE(plat::IsIconic(m_window));
}

TEST_F(WindowProcTest, HideWindowSilencesAndStopsPaintingAndMouse)
{
    // With both flags set a paint would normally present a frame, so the zero below is due to the
    // hiding alone.
    m_app->m_bInitialized = true;
    m_app->m_bInMainLoop = true;
    plat::ShowWindow(m_window, plat::SW_SHOW);
    m_app->HideWindow();
    EXPECT_TRUE(m_app->m_bHidden);
    EXPECT_FALSE(plat::IsWindowVisible(m_window));
    EXPECT_EQ(m_app->GetMusicVolume(), 0.0);
    plat::InvalidateRect(m_window);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_presents, 0);
    AddProbe();
    // The probe widget would hear this press if the window were visible; even after dispatching it
    // must have heard nothing.
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    EXPECT_TRUE(m_probe.m_events.empty());
}

TEST_F(WindowProcTest, ScreenSaverModeEndsOnTheFourthMoveOrAKey)
{
    m_app->m_bScreenSaverMode = true;
    Send(m_window, plat::WM_CREATE);
    // The second entry repeats the first, so it is an event but not a move. Events 1, 3, 4 and 5
    // count, and the fifth brings the count to four.
    const int moves[][2] = {{10, 10}, {10, 10}, {11, 10}, {12, 10}, {13, 10}};
    int n = 0;
    for (const auto& m : moves) {
        ++n;
        Send(m_window, plat::WM_MOUSEMOVE, 0, plat::MakeLParam(m[0], m[1]));
        // The close request is posted and not queued directly, so without a pump after each move
        // the check would come too early.
        PumpWindowMessages();
        const bool closing = !m_app->m_lstQueuedInput.empty() && m_app->m_lstQueuedInput.back().message == plat::WM_CLOSE;
        // The first position differs from the start: moves 1, 3, 4 count; the fourth move is the fifth event.
        EXPECT_EQ(closing, n == 5) << "event " << n;
    }
    // System commands that would let another program in are swallowed.
    ResetMainLoopGlobals();
    EXPECT_EQ(Send(m_window, plat::WM_SYSCOMMAND, plat::SC_SCREENSAVE), 0);
}

TEST_F(WindowProcTest, ScreenSaverModeIgnoresTheMonitorWakingUp)
{
    m_app->m_bScreenSaverMode = true;
    // Starts from an empty queue, so a close message found later can only come from the messages
    // sent here.
    m_app->m_lstQueuedInput.clear();
    // An lParam of 2 means the display is being switched off. The deactivation that follows is
    // then put down to the monitor and does not end the screen saver.
    Send(m_window, plat::WM_SYSCOMMAND, plat::SC_MONITORPOWER, 2);
    Send(m_window, plat::WM_ACTIVATEAPP, 0, 0); // the wake-up
    PumpWindowMessages();
    EXPECT_TRUE(std::none_of(m_app->m_lstQueuedInput.begin(), m_app->m_lstQueuedInput.end(),
                             [](const Vyrn::QueuedMessage& q) { return q.message == plat::WM_CLOSE; }));
    // A key is always the user.
    Send(m_window, plat::WM_KEYDOWN, 'A', 0);
    PumpWindowMessages();
    EXPECT_EQ(m_app->m_lstQueuedInput.back().message, plat::WM_CLOSE);
}

} // namespace
