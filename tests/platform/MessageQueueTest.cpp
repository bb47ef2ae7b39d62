/*
 * Drives the window and message layer through injected input events, posted messages and a clock
 * moved by hand, with no real window behind the handles. A recording window procedure notes what
 * reaches it and then passes the call to the default handling, so tests compare two views: what a
 * peek hands out, and what the procedure heard. Sent messages appear only in the second view,
 * because a peek delivers them itself. The layer's state is global to the process, so the fixture
 * resets it around each test, then registers the class before attaching the window that needs it.
 */
#include "platform/MessageQueue.h"

#include "platform/Clock.h"
#include "platform/Cursors.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using plat::HWND;
using plat::InputEvent;
using Type = InputEvent::Type;

struct Seen {
    HWND window;
    uint32_t message;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
};

// What the test's window procedure heard, and how it answers.
std::vector<Seen> gSeen;
// While set, TestProc answers WM_QUERYOPEN with 0, which refuses the restore. SetUp clears it, so
// a test that stops early cannot pass its refusal on to the next one.
bool gRefuseRestore = false;

// Records the call before handing it on, because the default handling can send further messages
// back into this same procedure. An outer message therefore stands in gSeen ahead of those it
// causes: WM_SYSCOMMAND before WM_CLOSE, for example.
plat::LRESULT TestProc(HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    gSeen.push_back({window, message, wParam, lParam});
    if (message == plat::WM_QUERYOPEN && gRefuseRestore)
        return 0;
    return plat::DefWindowProc(window, message, wParam, lParam);
}

// Makes a handle out of a bare number. The tests only compare handles and pass them on, so no
// object has to stand behind one.
HWND Handle(uintptr_t n) { return reinterpret_cast<HWND>(n); }

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to forget registered classes too: a taken name is refused, so without that
        // the RegisterClass below would fail from the second test on.
        plat::ResetMessageQueue();
        plat::ResetCursors();
        gSeen.clear();
        gRefuseRestore = false;
        plat::WNDCLASS c;
        c.style = plat::CS_DBLCLKS;
        c.lpfnWndProc = TestProc;
        c.lpszClassName = "MainWindow";
        ASSERT_TRUE(plat::RegisterClass(c));
        // Attaching must not reach TestProc, since several tests count the entries of gSeen from
        // zero without clearing it first.
        ASSERT_TRUE(plat::AttachWindow(m_window, "MainWindow", 0));
    }
    void TearDown() override
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
    }

    // Takes every message off the queue, dispatching each; returns the posted ones in order.
    std::vector<plat::MSG> Drain()
    {
        std::vector<plat::MSG> out;
        plat::MSG msg;
        // A peek also delivers waiting sent messages straight to the procedure. Those leave their
        // trace in gSeen and are missing from the returned list.
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            out.push_back(msg);
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
            // The check follows the dispatch, so the paint message has reached the procedure and
            // stands last in the result. Whatever is still queued behind it stays there.
            if (msg.message == plat::WM_PAINT)
                break; // a window that does not paint would keep it coming
        }
        return out;
    }

    // The meaning of x and y depends on the type: a screen position for Moved, a point relative to
    // the window for mouse events, and 640 by 480 as a size for Restored.
    void Inject(Type type, int x = 0, int y = 0, int button = 0)
    {
        InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        plat::InjectInputEvent(m_window, e);
    }

    // gtest builds a new fixture for each test, so the clock is in place before SetUp runs and no
    // time carries over from an earlier test.
    plat::TestClock m_clock;
    // 0x1000 is the attached window. Tests use 0x2000 for a handle that was never attached, and
    // 0x3000 for a second window.
    HWND m_window = Handle(0x1000);
};

TEST_F(MessageQueueTest, ClassesAndUserData)
{
    plat::WNDCLASS c;
    c.lpfnWndProc = TestProc;
    c.lpszClassName = "MainWindow";
    EXPECT_FALSE(plat::RegisterClass(c)); // taken
    c.lpszClassName = "";
    EXPECT_FALSE(plat::RegisterClass(c));
    EXPECT_FALSE(plat::AttachWindow(Handle(0x2000), "NoSuchClass", 0));
    EXPECT_FALSE(plat::AttachWindow(nullptr, "MainWindow", 0));

    EXPECT_EQ(plat::GetWindowLongPtr(m_window, plat::GWLP_USERDATA), 0);
    // Setting returns the value it replaces: 0 at first, then 1234 when 99 goes in.
    EXPECT_EQ(plat::SetWindowLongPtr(m_window, plat::GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(plat::SetWindowLongPtr(m_window, plat::GWLP_USERDATA, 99), 1234);
    EXPECT_EQ(plat::GetWindowLongPtr(m_window, plat::GWLP_USERDATA), 99);
    // An unknown window reads as 0, the same answer as a window whose user data was never set.
    EXPECT_EQ(plat::GetWindowLongPtr(Handle(0x2000), plat::GWLP_USERDATA), 0);
}

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndSentOnesFirst)
{
    ASSERT_TRUE(plat::PostMessage(m_window, plat::WM_USER + 1, 1, 2));
    ASSERT_TRUE(plat::PostMessage(m_window, plat::WM_USER + 2, 3, 4));
    EXPECT_FALSE(plat::PostMessage(Handle(0x2000), plat::WM_USER, 0, 0)); // not a window of ours
    Inject(Type::Moved, 50, 60); // a sent WM_MOVE

    plat::MSG msg;
    // PM_NOREMOVE spares only the posted message. The sent WM_MOVE is delivered and used up by
    // this peek all the same.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_NOREMOVE));
    // The sent message went straight to the procedure inside the peek.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, plat::WM_MOVE);
    EXPECT_EQ(msg.message, plat::WM_USER + 1); // still there
    auto all = Drain();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].message, plat::WM_USER + 1);
    EXPECT_EQ(all[0].wParam, 1u);
    EXPECT_EQ(all[1].message, plat::WM_USER + 2);
    EXPECT_EQ(all[1].lParam, 4);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    // A range filter skips what lies outside it.
    plat::PostMessage(m_window, plat::WM_USER + 5, 0, 0);
    plat::PostMessage(m_window, plat::WM_KEYDOWN, 'A', 0);
    // With both ends of the range at WM_KEYDOWN, the key message overtakes the older WM_USER + 5,
    // which stays queued and makes the count below 1.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, plat::WM_KEYDOWN, plat::WM_KEYDOWN, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_KEYDOWN);
    EXPECT_EQ(plat::PendingMessageCount(), 1u);
    // Clears the WM_USER + 5 left over, so that the next peek can find nothing but the quit
    // message.
    Drain();
    // WM_QUIT belongs to no window and is handed out like any posted message.
    plat::PostQuitMessage(7);
    // The peek asks for m_window only and still gets WM_QUIT, whose hwnd is null. A loop that
    // filters by window can therefore still end.
    ASSERT_TRUE(plat::PeekMessage(&msg, m_window, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_QUIT);
    EXPECT_EQ(msg.hwnd, nullptr);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageQueueTest, TimerFiresEachPeriodWithoutPilingUp)
{
    // The id asked for comes back as the result. The first message is due a whole period after the
    // call, so the peek before the clock moves finds nothing.
    ASSERT_EQ(plat::SetTimer(m_window, 100, 10), 100u);
    plat::MSG msg;
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    m_clock.AdvanceMs(10);
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_TIMER);
    EXPECT_EQ(msg.wParam, 100u);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    // A long stall gives one timer message, not one per missed period.
    m_clock.AdvanceMs(500);
    EXPECT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    // Posted messages and input come before a due timer.
    m_clock.AdvanceMs(10);
    plat::PostMessage(m_window, plat::WM_USER, 0, 0);
    // The timer was already due when WM_USER was posted, yet the posted message comes out first:
    // the kind of message decides here, not its age.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_USER);
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_TIMER);
    // Periods below 10 ms are 10 ms; a killed timer is silent.
    plat::SetTimer(m_window, 5, 1);
    // The clock has moved 10 + 500 + 10 = 520 ms so far and timer 100 has just fired, so it is
    // next due at 530. Timer 5, raised from 1 ms to 10, is due at 530 as well. At 525 both are
    // silent, while a true 1 ms period would have fired.
    m_clock.AdvanceMs(5);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, plat::WM_TIMER, plat::WM_TIMER, plat::PM_NOREMOVE));
    EXPECT_TRUE(plat::KillTimer(m_window, 100));
    EXPECT_TRUE(plat::KillTimer(m_window, 5));
    // The second kill finds no such timer and says so.
    EXPECT_FALSE(plat::KillTimer(m_window, 5));
    m_clock.AdvanceMs(100);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    // A timer needs an attached window; 0 reports the failure.
    EXPECT_EQ(plat::SetTimer(Handle(0x2000), 100, 10), 0u);
}

TEST_F(MessageQueueTest, PaintComesUntilThePaintIsDone)
{
    plat::MSG msg;
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    Inject(Type::Exposed);
    // PM_REMOVE does not use up a paint message. It is made from the window's pending state, which
    // stays until BeginPaint and EndPaint have run; these peeks dispatch nothing, so the same
    // message comes again.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(msg.message, plat::WM_PAINT);
    EXPECT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)); // not painted yet
    plat::BeginPaint(m_window);
    plat::EndPaint(m_window);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    // Left to the default procedure, a paint request is validated too.
    plat::InvalidateRect(m_window);
    Drain();
    // Drain stops after one WM_PAINT whether or not it was validated, so the pending state has to
    // be asked for directly.
    EXPECT_FALSE(plat::IsPaintPending(m_window));
}

TEST_F(MessageQueueTest, MouseInputWithSetCursorAndCapture)
{
    Inject(Type::Moved, 100, 200);
    Inject(Type::MouseMove, 10, 20);
    int32_t x = 0;
    int32_t y = 0;
    // The window stands at 100, 200 and the pointer at 10, 20 inside it, which gives 110, 220 on
    // the screen. Nothing has been peeked yet: injecting alone updates the pointer's position.
    plat::GetCursorPos(&x, &y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 220);
    EXPECT_TRUE(plat::IsPointerOverWindow(m_window));
    Drain();
    // WM_SETCURSOR (sent, hit-test client) comes before the move it belongs to.
    ASSERT_GE(gSeen.size(), 3u);
    // Entry 0 is the WM_MOVE of the first injected event. The lParam carries the hit-test result
    // in its low word and the message that caused it in its high word.
    EXPECT_EQ(gSeen[1].message, plat::WM_SETCURSOR);
    EXPECT_EQ(plat::LoWord(static_cast<uintptr_t>(gSeen[1].lParam)), plat::HTCLIENT);
    EXPECT_EQ(plat::HiWord(static_cast<uintptr_t>(gSeen[1].lParam)), plat::WM_MOUSEMOVE);
    EXPECT_EQ(gSeen[2].message, plat::WM_MOUSEMOVE);

    // While the window holds the capture no WM_SETCURSOR is sent.
    EXPECT_EQ(plat::SetCapture(m_window), nullptr);
    EXPECT_EQ(plat::GetCapture(), m_window);
    gSeen.clear();
    Inject(Type::ButtonDown, 5, 5, 1);
    Drain();
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, plat::WM_LBUTTONDOWN);
    plat::ReleaseCapture();
    EXPECT_EQ(plat::GetCapture(), nullptr);
    Inject(Type::MouseLeave);
    EXPECT_FALSE(plat::IsPointerOverWindow(m_window));
}

TEST_F(MessageQueueTest, DisabledWindowHearsNoInput)
{
    // The result tells whether the window was disabled before the call, not whether the call
    // worked. WM_ENABLE arrives inside the call, so no peek is needed to see it.
    EXPECT_FALSE(plat::EnableWindow(m_window, false)); // was enabled
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, plat::WM_ENABLE);
    EXPECT_EQ(gSeen[0].wParam, 0u);
    EXPECT_FALSE(plat::IsWindowEnabled(m_window));
    gSeen.clear();
    // Built by hand because Inject has no parameter for a key.
    InputEvent key;
    key.type = Type::KeyDown;
    key.sdlKey = plat::SdlKeyFromName("A");
    plat::InjectInputEvent(m_window, key);
    Inject(Type::ButtonDown, 1, 1, 1);
    Inject(Type::Moved, 9, 9); // window events still come
    Drain();
    // Three events went in and one came through: the key and the button were dropped, the move was
    // not.
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].message, plat::WM_MOVE);
    EXPECT_TRUE(plat::EnableWindow(m_window, true)); // was disabled
    EXPECT_TRUE(plat::IsWindowEnabled(m_window));
    EXPECT_FALSE(plat::EnableWindow(m_window, true)); // no change, no message
    EXPECT_EQ(gSeen.back().message, plat::WM_ENABLE);
    EXPECT_EQ(gSeen.back().wParam, 1u);
}

TEST_F(MessageQueueTest, CloseButtonAndAltF4CloseThroughTheDefaults)
{
    // The close button: SC_CLOSE, which the default makes WM_CLOSE, which destroys the window.
    Inject(Type::Close);
    Drain();
    std::vector<uint32_t> order;
    for (const auto& s : gSeen)
        order.push_back(s.message);
    // The whole list is compared, so an extra message fails the test as surely as a missing one. A
    // single injected event leads to four calls of the procedure.
    EXPECT_EQ(order, (std::vector<uint32_t>{plat::WM_SYSCOMMAND, plat::WM_CLOSE, plat::WM_DESTROY, plat::WM_NCDESTROY}));
    EXPECT_FALSE(plat::IsAttachedWindow(m_window));

    // Alt+F4 reaches SC_CLOSE too.
    ASSERT_TRUE(plat::AttachWindow(m_window, "MainWindow", 0));
    gSeen.clear();
    InputEvent f4;
    f4.type = Type::KeyDown;
    f4.sdlKey = plat::SdlKeyFromName("F4");
    // The Alt modifier is what turns the key into WM_SYSKEYDOWN, from which the default handling
    // goes on to the close command.
    f4.mods = plat::MOD_ALT;
    plat::InjectInputEvent(m_window, f4);
    Drain();
    ASSERT_GE(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].message, plat::WM_SYSKEYDOWN);
    EXPECT_EQ(gSeen[1].message, plat::WM_SYSCOMMAND);
    EXPECT_FALSE(plat::IsAttachedWindow(m_window));
}

TEST_F(MessageQueueTest, RefusedRestoreKeepsTheWindowMinimised)
{
    // The window has to be minimised first, for only then is there a restore to refuse. The
    // messages of this step are cleared away before counting.
    Inject(Type::Minimized);
    Drain();
    gRefuseRestore = true;
    gSeen.clear();
    Inject(Type::Restored, 640, 480);
    Drain();
    ASSERT_EQ(gSeen.size(), 1u); // WM_QUERYOPEN only: the restore's WM_SIZE never comes
    EXPECT_EQ(gSeen[0].message, plat::WM_QUERYOPEN);
    gRefuseRestore = false;
    gSeen.clear();
    Inject(Type::Restored, 640, 480);
    Drain();
    // With the refusal lifted, the same event now yields the question and then the size. The
    // refused attempt left the window minimised and able to be restored later.
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[1].message, plat::WM_SIZE);
    EXPECT_EQ(gSeen[1].wParam, plat::SIZE_RESTORED);
}

TEST_F(MessageQueueTest, HeadlessActivationBringsTheFocusMessages)
{
    EXPECT_EQ(plat::GetActiveWindow(), nullptr);
    // No peek follows before the checks: the active window, the focus and the activation messages
    // are all in place when the call returns.
    EXPECT_TRUE(plat::SetForegroundWindow(m_window));
    EXPECT_EQ(plat::GetActiveWindow(), m_window);
    EXPECT_EQ(plat::GetFocus(), m_window);
    ASSERT_FALSE(gSeen.empty());
    EXPECT_EQ(gSeen[0].message, plat::WM_ACTIVATEAPP);
    EXPECT_EQ(gSeen[0].wParam, 1u);
    gSeen.clear();
    EXPECT_TRUE(plat::SetForegroundWindow(m_window)); // already in front: nothing new
    EXPECT_TRUE(gSeen.empty());
    Inject(Type::FocusLost);
    Drain();
    EXPECT_EQ(plat::GetActiveWindow(), nullptr);
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsAndSources)
{
    std::vector<std::thread> threads;
    // Four threads post 50 messages each, 200 in total, so one lost to a race shows in the count.
    // They are joined before the queue is read; their order among each other is left open.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
                plat::PostMessage(m_window, plat::WM_USER, static_cast<plat::WPARAM>(t), i);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(Drain().size(), 200u);

    // A second copy's notice arrives through a source and reaches the procedure.
    int polls = 0;
    // The source is polled while messages are peeked. It posts on its first poll only, as posting
    // each time would keep Drain from ending. It holds polls by reference, so it must be removed
    // before that variable goes away.
    const int id = plat::AddMessageSource([&](const auto& post) {
        if (polls++ == 0)
            post(m_window, plat::WM_REGISTERED_FIRST + 1, 0, 0);
    });
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, plat::WM_REGISTERED_FIRST + 1);
    plat::RemoveMessageSource(id);
    const int before = polls;
    Drain();
    // An unchanged count shows that a removed source is not polled any more.
    EXPECT_EQ(polls, before);
}

TEST_F(MessageQueueTest, DetachingForgetsEverythingOfTheWindow)
{
    plat::SetTimer(m_window, 100, 10);
    plat::PostMessage(m_window, plat::WM_USER, 0, 0);
    plat::SetCapture(m_window);
    plat::SetForegroundWindow(m_window);
    // The window now has a running timer, a queued message, the capture and the activation.
    // Detaching must drop each of them, or the layer would go on naming a window that is gone.
    plat::DetachWindow(m_window);
    EXPECT_EQ(plat::PendingMessageCount(), 0u);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_EQ(plat::GetActiveWindow(), nullptr);
    // Five periods of the 10 ms timer, enough for a surviving one to show itself.
    m_clock.AdvanceMs(50);
    plat::MSG msg;
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE));
    EXPECT_EQ(plat::SendMessage(m_window, plat::WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, ClassCursorShownOverTheClientArea)
{
    plat::WNDCLASS c;
    // A lambda without captures converts to the plain function pointer the class wants. Passing
    // everything to DefWindowProc leaves the choice of cursor to the default handling, which takes
    // it from the class.
    c.lpfnWndProc = [](HWND w, uint32_t m, plat::WPARAM wp, plat::LPARAM lp) { return plat::DefWindowProc(w, m, wp, lp); };
    c.lpszClassName = "WithCursor";
    c.hCursor = plat::LoadCursor(nullptr, plat::IDC_IBEAM);
    ASSERT_TRUE(plat::RegisterClass(c));
    const HWND other = Handle(0x3000);
    ASSERT_TRUE(plat::AttachWindow(other, "WithCursor", 0));
    InputEvent move;
    move.type = Type::MouseMove;
    plat::InjectInputEvent(other, move);
    Drain();
    EXPECT_EQ(plat::GetCursor(), c.hCursor);
}

} // namespace

// Button 1 is the left one and button 3 the right. The state changes as the event is injected: the
// checks come before anything is peeked.
TEST_F(MessageQueueTest, TheAsyncStateFollowsTheButtonsAndKeysHeld)
{
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_LBUTTON), 0);
    Inject(Type::ButtonDown, 5, 5, 1);
    // The high bit means held. Masking it out gives 0x8000 whether or not the result type is
    // signed.
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_LBUTTON) & 0x8000, 0x8000);
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_RBUTTON), 0);
    Inject(Type::ButtonUp, 5, 5, 1);
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_LBUTTON), 0);
    Inject(Type::ButtonDown, 5, 5, 3);
    EXPECT_EQ(plat::GetAsyncKeyState(plat::VK_RBUTTON) & 0x8000, 0x8000);
    Inject(Type::ButtonUp, 5, 5, 3);
    // Codes that name no key, 0 and one beyond the byte range of virtual keys, read as not held.
    EXPECT_EQ(plat::GetAsyncKeyState(0), 0);
    EXPECT_EQ(plat::GetAsyncKeyState(0x1234), 0);
    Drain();
}
