// Window input in step with the updates: the window procedure queues mouse, keys and window-state
// messages, and the main loop hands them to the widget manager one per pass, between updates.
#include <algorithm>

#include "app/VyrnAppBase.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// The wheel has its own case in DispatchQueuedInput, so only the other mouse messages get to this
// test there.
bool IsQueuedMouseMessage(uint32_t message) { return message >= plat::WM_MOUSEFIRST && message <= plat::WM_MOUSELAST; }

// The button bit of the widget manager's masks for a button message.
int32_t ButtonBitOf(uint32_t message)
{
    switch (message) {
    case plat::WM_LBUTTONUP: return WIDGET_BUTTON_LEFT;
    case plat::WM_RBUTTONUP: return WIDGET_BUTTON_RIGHT;
    case plat::WM_MBUTTONUP: return WIDGET_BUTTON_MIDDLE;
    // Zero tells HandleMouseMessage that no button came up; a plain move ends here and causes no
    // HandleMouseUp.
    default: return 0;
    }
}

} // namespace

// True only when the message was appended; false means that it was merged with a waiting one or
// came after a close.
bool VyrnAppBase::QueueInputMessage(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (!m_lstQueuedInput.empty()) {
        const uint32_t last = m_lstQueuedInput.back().message;
        // Nothing comes after a close; timer messages in a row are one.
        if (last == plat::WM_CLOSE)
            return false;
        // Only the last entry is compared, so timer, key, timer stays three entries in their
        // order, while timer, timer becomes one.
        if (message == plat::WM_TIMER && last == plat::WM_TIMER)
            return false;
    }
    // Both messages lead to the same visit and repaint of the tree, so one waiting anywhere in the
    // queue serves for all later ones.
    if (message == plat::WM_SYSCOLORCHANGE || message == plat::WM_DISPLAYCHANGE) {
        const bool waiting = std::any_of(m_lstQueuedInput.begin(), m_lstQueuedInput.end(), [](const QueuedMessage& q) {
            return q.message == plat::WM_SYSCOLORCHANGE || q.message == plat::WM_DISPLAYCHANGE;
        });
        if (waiting)
            return false;
    }
    m_lstQueuedInput.push_back({window, message, wParam, lParam});
    return true;
}

// Takes one message off the queue and tells whether more wait. PumpAndStep stays in step state 0
// while this is true, so no timed update starts before the queue is empty.
bool VyrnAppBase::DispatchQueuedInput()
{
    if (m_lstQueuedInput.empty())
        return false;
    // A copy, because pop_front destroys the element and the handlers below still read it.
    const QueuedMessage msg = m_lstQueuedInput.front();
    m_lstQueuedInput.pop_front();
    // Written before the message is acted on, so that records made by the handlers, such as the
    // mouse-inside one, follow the message that caused them.
    if (m_bRecordingDemo && !m_bShutdown)
        WriteDemoInputRecord(msg);

    WidgetManager* wm = m_pWidgetManager;
    const bool mainWindow = msg.hWnd == m_hWnd;
    // During playback live messages are taken off the queue and dropped; only the close below the
    // switch still acts.
    if (!m_bPlayingDemo) {
        switch (msg.message) {
        case plat::WM_ACTIVATEAPP:
            if (mainWindow && !m_bHidden && !m_bShutdown) {
                UpdateActiveState();
                if (m_bActive && !m_bWindowed && wm)
                    wm->SetTreeDirty();
                if (m_bUrlPending && !m_bActive)
                    OnUrlOpened(m_strPendingUrl); // the browser has come up
            }
            break;
        case plat::WM_MOVE:
            // Only a normal window position is remembered; full-screen and minimised moves must
            // not replace it.
            if (mainWindow && m_bWindowed) {
                int32_t x = 0;
                int32_t y = 0;
                if (!IsWindowShownMinimized() && GetWindowNormalPosition(x, y)) {
                    m_iPreferredX = x;
                    m_iPreferredY = y;
                }
            }
            break;
        case plat::WM_SIZE: {
            const bool minimized = msg.wParam == plat::SIZE_MINIMIZED;
            // Acts on a change only: repeated size messages in the same state must not mute or
            // unmute again.
            if (mainWindow && !m_bShutdown && minimized != m_bMinimized) {
                // Set before UpdateActiveState, which derives the focus from it.
                m_bMinimized = minimized;
                if (minimized) {
                    if (m_bMuteWhenInactive)
                        Mute(true);
                } else {
                    if (m_bMuteWhenInactive)
                        Unmute(true);
                    if (wm)
                        wm->SetTreeDirty();
                }
                UpdateActiveState();
            }
            if (msg.wParam == plat::SIZE_MAXIMIZED)
                SetWindowed(false); // maximising a window means full screen
            break;
        }
        case plat::WM_SYSCOLORCHANGE:
        case plat::WM_DISPLAYCHANGE:
            if (wm) {
                wm->VisitTree();
                wm->SetTreeDirty();
            }
            break;
        case plat::WM_KEYDOWN:
        case plat::WM_SYSKEYDOWN:
            // Stamped with the tick of the last handled timer message, not with a fresh reading of
            // the clock.
            m_dwLastInputTime = m_dwTimerTick;
            // Alt+Enter switches between window and full screen and never gets to the widgets as a
            // key.
            if (msg.message == plat::WM_SYSKEYDOWN && msg.wParam == plat::VK_RETURN && !m_bForceFullScreen &&
                !m_bColorDepthFailed) {
                SetWindowed(!m_bWindowed);
                ClearKeyStates();
                return !m_lstQueuedInput.empty();
            }
            if (wm)
                wm->HandleKeyDown(static_cast<int>(msg.wParam));
            break;
        case plat::WM_KEYUP:
        case plat::WM_SYSKEYUP:
            m_dwLastInputTime = m_dwTimerTick;
            if (wm)
                wm->HandleKeyUp(static_cast<int>(msg.wParam));
            break;
        case plat::WM_CHAR:
            m_dwLastInputTime = m_dwTimerTick;
            if (wm)
                wm->HandleKeyChar(static_cast<char>(static_cast<uint8_t>(msg.wParam)));
            break;
        case plat::WM_TIMER:
            // Timer messages count only once Run has set its starting ticks and entered the loop.
            if (!m_bHidden && m_bInMainLoop)
                HandleTimerMessage();
            break;
        case plat::WM_MOUSEWHEEL:
            if (wm) {
                wm->m_iLastInputUpdate = wm->m_iUpdateCount;
                if (wm->m_pFocusWidget) {
                    // With the Windows WHEEL_DELTA of 120, a delta of -240 gives -2 notches; the
                    // division cuts toward zero.
                    const int notches = plat::GetWheelDeltaWParam(msg.wParam) / plat::WHEEL_DELTA;
                    wm->m_pFocusWidget->OnMouseWheel(static_cast<int8_t>(notches));
                }
            }
            break;
        default:
            if (IsQueuedMouseMessage(msg.message) && !m_bHidden)
                HandleMouseMessage(msg);
            break;
        }
    }

    // Outside the playback test, so the window can also be closed while a demo plays.
    if (msg.message == plat::WM_CLOSE && mainWindow) {
        m_bCloseRequested = true;
        Shutdown();
    }
    return !m_lstQueuedInput.empty();
}

// Treats each mouse message as a move first and a button change second, both at the mapped point.
void VyrnAppBase::HandleMouseMessage(const QueuedMessage& msg)
{
    WidgetManager* wm = m_pWidgetManager;
    if (!wm)
        return;
    int x = plat::GetXLParam(msg.lParam);
    int y = plat::GetYLParam(msg.lParam);
    wm->MapMousePoint(x, y);
    m_dwLastInputTime = m_dwTimerTick;
    wm->HandleMouseMove(x, y);
    // HandleTimerMessage clears this flag when the pointer leaves; the first mouse message sets it
    // again without waiting for the next timer.
    if (!m_bMouseInWindow) {
        if (m_bRecordingDemo)
            WriteDemoMouseInsideRecord(true);
        m_bMouseInWindow = true;
        ApplyCursor();
    }
    OnInputMessage(msg.message);

    // The sign and size carry the button: 1 and 2 are a left click and double click, -1 and -2 the
    // same for the right, 3 is the middle.
    int count = 0;
    switch (msg.message) {
    case plat::WM_LBUTTONDOWN: count = 1; break;
    case plat::WM_LBUTTONDBLCLK: count = 2; break;
    case plat::WM_RBUTTONDOWN: count = -1; break;
    case plat::WM_RBUTTONDBLCLK: count = -2; break;
    case plat::WM_MBUTTONDOWN: count = 3; break;
    default: break;
    }
    if (count != 0) {
        // With the capture, the release arrives even when the pointer has left the window by then.
        plat::SetCapture(m_hWnd);
        wm->HandleMouseDown(x, y, count);
        return;
    }
    const int32_t bit = ButtonBitOf(msg.message);
    // HandleMouseUp runs last, so the mask may still hold the button being released; its bit is
    // taken out before looking for others.
    if (bit != 0) {
        // The capture stays while another button is still held.
        if ((wm->m_iWidgetDownButtons & ~bit) == 0)
            ReleaseMouseCapture();
        const int upCount = bit == WIDGET_BUTTON_LEFT ? 1 : bit == WIDGET_BUTTON_RIGHT ? -1 : 3;
        wm->HandleMouseUp(x, y, upCount);
    }
}

void VyrnAppBase::HandleTimerMessage()
{
    const uint32_t now = plat::GetTickCount();
    // Unsigned subtraction keeps the gap right when the tick counter wraps.
    if (now - m_dwTimerTick > 500)
        m_dwTimerStallTime = now; // the loop stood still
    m_dwTimerTick = now;

    // Judged only after five seconds without a stall. From then on, an inactive game more than 8 s
    // after the request means that the page opened; a game still active after more than 12 s means
    // that it failed. At 9 s and active, nothing is decided yet.
    if (m_bUrlPending && now - m_dwTimerStallTime > 5000) {
        if (now - m_dwUrlOpenTime > 8000 && !m_bActive)
            OnUrlOpened(m_strPendingUrl);
        else if (now - m_dwUrlOpenTime > 12000 && m_bActive)
            OnUrlOpenFailed(m_strPendingUrl);
    }

    // Polled, since a pointer that has left sends no more mouse messages to notice it by.
    const bool inside = IsPointerInPresentation();
    if (inside != m_bMouseInWindow) {
        if (m_bRecordingDemo)
            WriteDemoMouseInsideRecord(inside);
        WidgetManager* wm = m_pWidgetManager;
        if (!inside && wm) {
            wm->m_iLastInputUpdate = wm->m_iUpdateCount;
            wm->m_bMouseInside = false;
            if (wm->m_pOverWidget)
                wm->HandleMouseExit();
        }
        m_bMouseInWindow = inside;
        ApplyCursor();
    }
}

// Focus means active and not minimised. Callers may call this after any change of either flag, as
// an unchanged result returns at once.
void VyrnAppBase::UpdateActiveState()
{
    const bool focus = m_bActive && !m_bMinimized;
    if (focus == m_bHasFocus)
        return;
    // Stored before the callbacks, so a call made from inside one finds no change and stops.
    m_bHasFocus = focus;
    WidgetManager* wm = m_pWidgetManager;
    if (focus) {
        if (m_bMuteWhenInactive)
            Unmute(true);
        if (wm && !wm->m_bWindowHasFocus) {
            wm->m_bWindowHasFocus = true;
            if (wm->m_pFocusWidget)
                wm->m_pFocusWidget->OnFocusGained();
        }
        OnActivated();
        return;
    }
    if (m_bMuteWhenInactive)
        Mute(true);
    if (wm)
        wm->OnWindowFocusLost();
    OnDeactivated();
    ReleaseMouseCapture();
    // Without the capture the real releases may go to another window, so the pressed widget gets
    // its mouse-ups here and the held buttons are forgotten.
    if (wm && wm->m_pPressedWidget && wm->m_iWidgetDownButtons != 0) {
        wm->SendMouseUps(wm->m_pPressedWidget, wm->m_iWidgetDownButtons);
        wm->m_pPressedWidget = nullptr;
        wm->m_iWidgetDownButtons = 0;
    }
}

} // namespace Vyrn
