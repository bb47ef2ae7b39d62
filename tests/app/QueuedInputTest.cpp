/*
 * Follows input from the window to the widgets. Feed and FeedKey send events through the platform
 * window, while some tests call QueueInputMessage directly; either way the messages wait in the
 * application's queue until DispatchAll or PumpAndStep hands them out. A probe widget writes down
 * what reaches it as text, and the application records mode switches and activation steps, so the
 * tests compare whole lists and thereby the order too.
 */
#include "LoopTestSupport.h"

namespace {

using apptest::LoopTest;
using Type = plat::InputEvent::Type;

class QueuedInputTest : public LoopTest {
protected:
    QueuedInputTest() { AddProbe(); }
};

// The second timer is dropped because the last entry is a timer too; after the key a timer may
// wait again. The colour and the display change share one place. Nothing is taken after the close,
// which leaves timer, key, timer, colour change and close: five.
TEST_F(QueuedInputTest, QueueingRules)
{
    // Timer messages in a row are one; a colour or display change waits only once.
    const struct { uint32_t message; bool queued; } steps[] = {
        {plat::WM_TIMER, true},          {plat::WM_TIMER, false},        {plat::WM_KEYDOWN, true},
        {plat::WM_TIMER, true},          {plat::WM_SYSCOLORCHANGE, true}, {plat::WM_DISPLAYCHANGE, false},
        {plat::WM_SYSCOLORCHANGE, false}, {plat::WM_CLOSE, true},         {plat::WM_KEYDOWN, false},
        {plat::WM_TIMER, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(plat::MessageName(s.message));
        EXPECT_EQ(m_app->QueueInputMessage(m_window, s.message, 0, 0), s.queued);
    }
    EXPECT_EQ(QueuedMessages().size(), 5u);
}

TEST_F(QueuedInputTest, OnePassHandsOutOneMessageAndTheTimedStepWaitsForAnEmptyQueue)
{
    Feed(Type::MouseMove, 10, 10);
    Feed(Type::ButtonDown, 10, 10, 1);
    Feed(Type::ButtonUp, 10, 10, 1);
    ASSERT_EQ(QueuedMessages(), (std::vector<uint32_t>{plat::WM_MOUSEMOVE, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP}));
    m_app->m_iStepState = 0;
    const int updates = m_app->m_iUpdateCount;
    // The passes leave 2, 1 and 0 messages, and the step state moves from 0 to 1 only in the pass
    // that empties the queue. The loop breaks at 0, before the unsigned counter could wrap.
    for (size_t left = 2;; --left) {
        m_app->PumpAndStep(nullptr);
        EXPECT_EQ(m_app->m_lstQueuedInput.size(), left);
        EXPECT_EQ(m_app->m_iStepState, left == 0 ? 1 : 0);
        if (left == 0)
            break;
    }
    // The step state has moved on, but no update has been run yet.
    EXPECT_EQ(m_app->m_iUpdateCount, updates);
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"down 10,10 1", "up 10,10 1"}));
}

// Window places are halved on the way: 200, 100 becomes 100, 50 and 202 becomes 101. Button 3, the
// right one, reaches the widget as -1.
TEST_F(QueuedInputTest, MouseIsMappedIntoTheManagersCoordinates)
{
    // The display shows the 1024 x 768 drawing in a window twice that size.
    m_app->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 2048, 1536));
    Feed(Type::ButtonDown, 200, 100, 1);
    Feed(Type::ButtonUp, 200, 100, 1);
    Feed(Type::ButtonDown, 202, 100, 3);
    DispatchAll();
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"down 100,50 1", "up 100,50 1", "down 101,50 -1"}));
    EXPECT_TRUE(m_app->m_bMouseInWindow);
    EXPECT_EQ(m_app->m_inputMessages.size(), 3u);
}

// The second press within the double-click time carries 2, or -2 for the right button, while each
// release still carries 1 or -1.
TEST_F(QueuedInputTest, DoubleClicksReachTheWidgetsAsClickCounts)
{
    Feed(Type::ButtonDown, 5, 5, 1);
    Feed(Type::ButtonUp, 5, 5, 1);
    Feed(Type::ButtonDown, 5, 5, 1); // within the double-click time
    Feed(Type::ButtonUp, 5, 5, 1);
    Feed(Type::ButtonDown, 5, 5, 3);
    Feed(Type::ButtonUp, 5, 5, 3);
    Feed(Type::ButtonDown, 5, 5, 3);
    DispatchAll();
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"down 5,5 1", "up 5,5 1", "down 5,5 2", "up 5,5 1",
                                                        "down 5,5 -1", "up 5,5 -1", "down 5,5 -2"}));
}

TEST_F(QueuedInputTest, CaptureStaysWhileAnyButtonIsHeld)
{
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), m_window);
    // The right button goes down before the left comes up, so there is no moment without a held
    // button.
    Feed(Type::ButtonDown, 5, 5, 3);
    Feed(Type::ButtonUp, 5, 5, 1);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), m_window); // the right button still holds it
    Feed(Type::ButtonUp, 5, 5, 3);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(QueuedInputTest, WheelNotchesReachTheFocusWidget)
{
    plat::InputEvent wheel;
    wheel.type = Type::Wheel;
    wheel.wheel = -1;
    plat::InjectInputEvent(m_window, wheel);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"wheel -1"}));
    // Without a focus widget the turn is dropped.
    m_app->m_pWidgetManager->SetFocus(nullptr);
    plat::InjectInputEvent(m_window, wheel);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(m_probe.m_events.size(), 1u);
}

// Ctrl and C arrive as key codes 17 and 67, and Ctrl+C also as character 3, C being the third
// letter. The two UTF-8 bytes of the text event become a single character.
TEST_F(QueuedInputTest, KeysAndCharactersReachTheFocusWidget)
{
    FeedKey(Type::KeyDown, "Left Ctrl", plat::MOD_CTRL);
    FeedKey(Type::KeyDown, "C", plat::MOD_CTRL);
    FeedKey(Type::KeyUp, "C", plat::MOD_CTRL);
    FeedKey(Type::KeyUp, "Left Ctrl");
    plat::InputEvent text;
    text.type = Type::Text;
    text.text = "\xC3\xA9"; // e acute, byte 0xE9 of the game's code page
    plat::InjectInputEvent(m_window, text);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"key 17", "key 67", "char \x03", "char \xE9"}));
    EXPECT_FALSE(m_app->m_pWidgetManager->m_bKeyDown[17]);
    // The size is checked first because the next line reads the second entry, the C key.
    ASSERT_GE(m_app->m_rawKeys.size(), 2u);
    EXPECT_TRUE(m_app->m_rawKeys[1].ctrl); // the raw hook sees Ctrl held
}

TEST_F(QueuedInputTest, AltEnterSwitchesModesUnlessFullScreenIsForced)
{
    // From full screen, Alt+Enter asks for a window, which is recorded as true.
    m_app->m_bWindowed = false;
    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "Return", plat::MOD_ALT);
    DispatchAll();
    EXPECT_EQ(m_app->m_setWindowed, (std::vector<bool>{true}));
    EXPECT_FALSE(m_app->m_bAltDown); // the key states start over
    m_app->m_bForceFullScreen = true;
    FeedKey(Type::KeyDown, "Return", plat::MOD_ALT);
    DispatchAll();
    // Still one entry: with full screen forced, the second Alt+Enter asks for no switch.
    EXPECT_EQ(m_app->m_setWindowed.size(), 1u);
}

TEST_F(QueuedInputTest, MaximisingSwitchesToFullScreenAndMinimisingMutes)
{
    Feed(Type::Minimized);
    DispatchAll();
    EXPECT_TRUE(m_app->m_bMinimized);
    EXPECT_TRUE(m_app->m_bSizeMinimized);
    EXPECT_FALSE(m_app->m_bHasFocus);
    // Muting is noted twice here and unmuting twice on the way back, so the two stay balanced.
    EXPECT_EQ(m_app->m_steps, (std::vector<std::string>{"Mute auto", "Mute auto", "OnDeactivated"}));
    // Cleared so that the next comparison holds the steps of restoring alone.
    m_app->m_steps.clear();
    Feed(Type::Restored, 1024, 768);
    DispatchAll();
    EXPECT_FALSE(m_app->m_bMinimized);
    EXPECT_EQ(m_app->m_steps, (std::vector<std::string>{"Unmute auto", "Unmute auto", "OnActivated"}));
    Feed(Type::Maximized, 1280, 1000);
    DispatchAll();
    EXPECT_EQ(m_app->m_setWindowed, (std::vector<bool>{false}));
}

// The button is never released by the user, so the manager has to send the widget its release, at
// the last known place, or the widget would stay pressed.
TEST_F(QueuedInputTest, LosingTheFocusReleasesWhatTheWidgetsHeld)
{
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    ASSERT_EQ(m_app->m_pWidgetManager->m_pPressedWidget, &m_probe);
    Feed(Type::FocusLost);
    DispatchAll();
    EXPECT_FALSE(m_app->m_bActive);
    EXPECT_FALSE(m_app->m_bHasFocus);
    EXPECT_EQ(m_app->m_pWidgetManager->m_pPressedWidget, nullptr);
    EXPECT_EQ(m_app->m_pWidgetManager->m_iWidgetDownButtons, 0);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(m_probe.m_events.back(), "up 5,5 1");
}

TEST_F(QueuedInputTest, PointerLeavingTheWindowIsNoticedByTheTimer)
{
    m_app->m_bInMainLoop = true;
    Feed(Type::MouseMove, 20, 20);
    DispatchAll();
    ASSERT_EQ(m_app->m_pWidgetManager->m_pOverWidget, &m_probe);
    // Over another program's window: no message of ours, only the timer notices.
    Feed(Type::MouseLeave);
    m_app->QueueInputMessage(m_window, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_FALSE(m_app->m_bMouseInWindow);
    EXPECT_FALSE(m_app->m_pWidgetManager->m_bMouseInside);
    EXPECT_EQ(std::count(m_probe.m_events.begin(), m_probe.m_events.end(), "leave"), 1);
    // A second timer with the pointer still outside must not send another leave.
    m_app->QueueInputMessage(m_window, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_EQ(std::count(m_probe.m_events.begin(), m_probe.m_events.end(), "leave"), 1);
}

// A key queued before the close still arrives, A being key 65, but B is refused because nothing
// may follow the close.
TEST_F(QueuedInputTest, TheCloseIsTheLastMessageAndEndsTheRun)
{
    m_app->QueueInputMessage(m_window, plat::WM_KEYDOWN, 'A', 0);
    m_app->QueueInputMessage(m_window, plat::WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_app->QueueInputMessage(m_window, plat::WM_KEYDOWN, 'B', 0));
    DispatchAll();
    EXPECT_TRUE(m_app->m_bCloseRequested);
    EXPECT_TRUE(m_app->m_bShutdown);
    EXPECT_EQ(m_probe.m_events, (std::vector<std::string>{"key 65"}));
}

TEST_F(QueuedInputTest, WhileADemoPlaysLiveInputIsIgnoredButTheCloseIsNot)
{
    m_app->m_bPlayingDemo = true;
    Feed(Type::ButtonDown, 5, 5, 1);
    m_app->QueueInputMessage(m_window, plat::WM_CLOSE, 0, 0);
    DispatchAll();
    EXPECT_TRUE(m_probe.m_events.empty());
    EXPECT_TRUE(m_app->m_bShutdown);
    // Put back before the fixture takes the application down.
    m_app->m_bPlayingDemo = false;
}

// The clock moves only as the test says. A 9 second gap between timers counts as a stall and puts
// the deadline off instead of ending the wait.
TEST_F(QueuedInputTest, StalledTimerHoldsTheWebAddressWatchBack)
{
    m_app->m_bInMainLoop = true;
    m_app->m_bUrlPending = true;
    m_app->m_strPendingUrl = "https://example.org/";
    m_app->m_dwUrlOpenTime = plat::GetTickCount();
    m_app->m_bActive = false;
    // The loop stood still just now: the browser gets five more seconds.
    m_clock->AdvanceMs(9000);
    m_app->QueueInputMessage(m_window, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_TRUE(m_app->m_bUrlPending);
    m_clock->AdvanceMs(5001);
    // The last timer is set to 10 ms ago, so that the 5001 ms just passed do not count as another
    // stall and the new deadline can run out.
    m_app->m_dwTimerTick = plat::GetTickCount() - 10;
    m_app->QueueInputMessage(m_window, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_FALSE(m_app->m_bUrlPending); // opened: the program is in the background
}

} // namespace
