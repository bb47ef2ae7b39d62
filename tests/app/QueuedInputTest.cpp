#include "LoopTestSupport.h"

namespace {

using apptest::LoopTest;
using Type = plat::InputEvent::Type;

class QueuedInputTest : public LoopTest {
protected:
    QueuedInputTest() { AddProbe(); }
};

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
        EXPECT_EQ(mApp->QueueInputMessage(mWindow, s.message, 0, 0), s.queued);
    }
    EXPECT_EQ(QueuedMessages().size(), 5u);
}

TEST_F(QueuedInputTest, OnePassHandsOutOneMessageAndTheTimedStepWaitsForAnEmptyQueue)
{
    Feed(Type::MouseMove, 10, 10);
    Feed(Type::ButtonDown, 10, 10, 1);
    Feed(Type::ButtonUp, 10, 10, 1);
    ASSERT_EQ(QueuedMessages(), (std::vector<uint32_t>{plat::WM_MOUSEMOVE, plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP}));
    mApp->m_iStepState = 0;
    const int updates = mApp->m_iUpdateCount;
    for (size_t left = 2;; --left) {
        mApp->PumpAndStep(nullptr);
        EXPECT_EQ(mApp->m_lstQueuedInput.size(), left);
        EXPECT_EQ(mApp->m_iStepState, left == 0 ? 1 : 0);
        if (left == 0)
            break;
    }
    EXPECT_EQ(mApp->m_iUpdateCount, updates);
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"down 10,10 1", "up 10,10 1"}));
}

TEST_F(QueuedInputTest, MouseIsMappedIntoTheManagersCoordinates)
{
    // The display shows the 1024 x 768 drawing in a window twice that size.
    mApp->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 2048, 1536));
    Feed(Type::ButtonDown, 200, 100, 1);
    Feed(Type::ButtonUp, 200, 100, 1);
    Feed(Type::ButtonDown, 202, 100, 3);
    DispatchAll();
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"down 100,50 1", "up 100,50 1", "down 101,50 -1"}));
    EXPECT_TRUE(mApp->m_bMouseInWindow);
    EXPECT_EQ(mApp->m_inputMessages.size(), 3u);
}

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
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"down 5,5 1", "up 5,5 1", "down 5,5 2", "up 5,5 1",
                                                        "down 5,5 -1", "up 5,5 -1", "down 5,5 -2"}));
}

TEST_F(QueuedInputTest, CaptureStaysWhileAnyButtonIsHeld)
{
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), mWindow);
    Feed(Type::ButtonDown, 5, 5, 3);
    Feed(Type::ButtonUp, 5, 5, 1);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), mWindow); // the right button still holds it
    Feed(Type::ButtonUp, 5, 5, 3);
    DispatchAll();
    EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(QueuedInputTest, WheelNotchesReachTheFocusWidget)
{
    plat::InputEvent wheel;
    wheel.type = Type::Wheel;
    wheel.wheel = -1;
    plat::InjectInputEvent(mWindow, wheel);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"wheel -1"}));
    // Without a focus widget the turn is dropped.
    mApp->m_pWidgetManager->SetFocus(nullptr);
    plat::InjectInputEvent(mWindow, wheel);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(mProbe.mEvents.size(), 1u);
}

TEST_F(QueuedInputTest, KeysAndCharactersReachTheFocusWidget)
{
    FeedKey(Type::KeyDown, "Left Ctrl", plat::MOD_CTRL);
    FeedKey(Type::KeyDown, "C", plat::MOD_CTRL);
    FeedKey(Type::KeyUp, "C", plat::MOD_CTRL);
    FeedKey(Type::KeyUp, "Left Ctrl");
    plat::InputEvent text;
    text.type = Type::Text;
    text.text = "\xC3\xA9"; // e acute, byte 0xE9 of the game's code page
    plat::InjectInputEvent(mWindow, text);
    PumpWindowMessages();
    DispatchAll();
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"key 17", "key 67", "char \x03", "char \xE9"}));
    EXPECT_FALSE(mApp->m_pWidgetManager->m_bKeyDown[17]);
    ASSERT_GE(mApp->m_rawKeys.size(), 2u);
    EXPECT_TRUE(mApp->m_rawKeys[1].ctrl); // the raw hook sees Ctrl held
}

TEST_F(QueuedInputTest, AltEnterSwitchesModesUnlessFullScreenIsForced)
{
    mApp->m_bWindowed = false;
    FeedKey(Type::KeyDown, "Left Alt", plat::MOD_ALT);
    FeedKey(Type::KeyDown, "Return", plat::MOD_ALT);
    DispatchAll();
    EXPECT_EQ(mApp->m_setWindowed, (std::vector<bool>{true}));
    EXPECT_FALSE(mApp->m_bAltDown); // the key states start over
    mApp->m_bForceFullScreen = true;
    FeedKey(Type::KeyDown, "Return", plat::MOD_ALT);
    DispatchAll();
    EXPECT_EQ(mApp->m_setWindowed.size(), 1u);
}

TEST_F(QueuedInputTest, MaximisingSwitchesToFullScreenAndMinimisingMutes)
{
    Feed(Type::Minimized);
    DispatchAll();
    EXPECT_TRUE(mApp->m_bMinimized);
    EXPECT_TRUE(mApp->m_bSizeMinimized);
    EXPECT_FALSE(mApp->m_bHasFocus);
    EXPECT_EQ(mApp->m_steps, (std::vector<std::string>{"Mute auto", "Mute auto", "OnDeactivated"}));
    mApp->m_steps.clear();
    Feed(Type::Restored, 1024, 768);
    DispatchAll();
    EXPECT_FALSE(mApp->m_bMinimized);
    EXPECT_EQ(mApp->m_steps, (std::vector<std::string>{"Unmute auto", "Unmute auto", "OnActivated"}));
    Feed(Type::Maximized, 1280, 1000);
    DispatchAll();
    EXPECT_EQ(mApp->m_setWindowed, (std::vector<bool>{false}));
}

TEST_F(QueuedInputTest, LosingTheFocusReleasesWhatTheWidgetsHeld)
{
    Feed(Type::ButtonDown, 5, 5, 1);
    DispatchAll();
    ASSERT_EQ(mApp->m_pWidgetManager->m_pPressedWidget, &mProbe);
    Feed(Type::FocusLost);
    DispatchAll();
    EXPECT_FALSE(mApp->m_bActive);
    EXPECT_FALSE(mApp->m_bHasFocus);
    EXPECT_EQ(mApp->m_pWidgetManager->m_pPressedWidget, nullptr);
    EXPECT_EQ(mApp->m_pWidgetManager->m_iWidgetDownButtons, 0);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(mProbe.mEvents.back(), "up 5,5 1");
}

TEST_F(QueuedInputTest, PointerLeavingTheWindowIsNoticedByTheTimer)
{
    mApp->m_bInMainLoop = true;
    Feed(Type::MouseMove, 20, 20);
    DispatchAll();
    ASSERT_EQ(mApp->m_pWidgetManager->m_pOverWidget, &mProbe);
    // Over another program's window: no message of ours, only the timer notices.
    Feed(Type::MouseLeave);
    mApp->QueueInputMessage(mWindow, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_FALSE(mApp->m_bMouseInWindow);
    EXPECT_FALSE(mApp->m_pWidgetManager->m_bMouseInside);
    EXPECT_EQ(std::count(mProbe.mEvents.begin(), mProbe.mEvents.end(), "leave"), 1);
    mApp->QueueInputMessage(mWindow, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_EQ(std::count(mProbe.mEvents.begin(), mProbe.mEvents.end(), "leave"), 1);
}

TEST_F(QueuedInputTest, TheCloseIsTheLastMessageAndEndsTheRun)
{
    mApp->QueueInputMessage(mWindow, plat::WM_KEYDOWN, 'A', 0);
    mApp->QueueInputMessage(mWindow, plat::WM_CLOSE, 0, 0);
    EXPECT_FALSE(mApp->QueueInputMessage(mWindow, plat::WM_KEYDOWN, 'B', 0));
    DispatchAll();
    EXPECT_TRUE(mApp->m_bCloseRequested);
    EXPECT_TRUE(mApp->m_bShutdown);
    EXPECT_EQ(mProbe.mEvents, (std::vector<std::string>{"key 65"}));
}

TEST_F(QueuedInputTest, WhileADemoPlaysLiveInputIsIgnoredButTheCloseIsNot)
{
    mApp->m_bPlayingDemo = true;
    Feed(Type::ButtonDown, 5, 5, 1);
    mApp->QueueInputMessage(mWindow, plat::WM_CLOSE, 0, 0);
    DispatchAll();
    EXPECT_TRUE(mProbe.mEvents.empty());
    EXPECT_TRUE(mApp->m_bShutdown);
    mApp->m_bPlayingDemo = false;
}

TEST_F(QueuedInputTest, StalledTimerHoldsTheWebAddressWatchBack)
{
    mApp->m_bInMainLoop = true;
    mApp->m_bUrlPending = true;
    mApp->m_strPendingUrl = "https://example.org/";
    mApp->m_dwUrlOpenTime = plat::GetTickCount();
    mApp->m_bActive = false;
    // The loop stood still just now: the browser gets five more seconds.
    mClock->AdvanceMs(9000);
    mApp->QueueInputMessage(mWindow, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_TRUE(mApp->m_bUrlPending);
    mClock->AdvanceMs(5001);
    mApp->m_dwTimerTick = plat::GetTickCount() - 10;
    mApp->QueueInputMessage(mWindow, plat::WM_TIMER, 100, 0);
    DispatchAll();
    EXPECT_FALSE(mApp->m_bUrlPending); // opened: the program is in the background
}

} // namespace
