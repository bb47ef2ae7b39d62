// The main window's procedure: paint, cursor, activation, system commands and a second copy's notice
// are handled at once; everything the game must see in step with its updates is queued for the main
// loop. In screen-saver mode a filter in front of it ends the program on user input.
#include <cctype>

#include "app/VyrnAppBase.h"
#include "core/GameClock.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageQueue.h"
#include "platform/ScreenSaver.h"
#include "sound/SoundEngine.h"

namespace Vyrn {

namespace {

// The tick count of the last monitor-power command (its wake-up is no user input).
uint32_t gLastMonitorPowerTick = 0;

// The screen-saver filter's own state.
bool gSaverClosing = false;
bool gSaverInitialized = false;
int32_t gSaverLastX = 0;
int32_t gSaverLastY = 0;
int gSaverMoves = 0;
// The system's screen-saver password check; there is none on this system, so it stays null and
// nothing stands between the user's input and the end of the program.
using VerifyPasswordFn = bool (*)(plat::HWND);
VerifyPasswordFn gVerifyPassword = nullptr;

VyrnAppBase* AppOf(plat::HWND window)
{
    return reinterpret_cast<VyrnAppBase*>(plat::GetWindowLongPtr(window, plat::GWLP_USERDATA));
}

bool IsQueuedMessage(uint32_t message)
{
    switch (message) {
    case plat::WM_MOVE:
    case plat::WM_SIZE:
    case plat::WM_CLOSE:
    case plat::WM_SYSCOLORCHANGE:
    case plat::WM_DISPLAYCHANGE:
    case plat::WM_TIMER:
    case plat::WM_KEYDOWN:
    case plat::WM_KEYUP:
    case plat::WM_CHAR:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_SYSKEYUP:
    case plat::WM_MOUSEWHEEL:
        return true;
    default:
        return message >= plat::WM_MOUSEFIRST && message <= plat::WM_MBUTTONUP;
    }
}

// The activation steps both the procedure and the screen-saver filter take.
void ActivationSteps(VyrnAppBase* app, plat::HWND window, plat::WPARAM wParam, plat::LPARAM lParam, bool setActive)
{
    if (setActive && app && !app->m_bPlayingDemo && window == app->m_hWnd)
        app->m_bActive = wParam != 0;
    if (plat::LoWord(wParam) != 0) {
        gSoundEnabled = true;
        gSoundDeviceResetTime = GetRealTime();
    } else {
        gSoundEnabled = false;
        gSoundDeviceResetPending = true; // the engine lets its device go and makes it anew
    }
    PauseGameTime(wParam == 0);
    if (app)
        app->OnAppActivate(wParam);
    plat::OutputDebugStringF("WM_ACTIVATEAPP = %d %d\n", static_cast<int>(lParam), static_cast<int>(wParam));
}

} // namespace

void ResetWindowProcGlobals()
{
    gLastMonitorPowerTick = 0;
    gSaverClosing = false;
    gSaverInitialized = false;
    gSaverLastX = 0;
    gSaverLastY = 0;
    gSaverMoves = 0;
    gVerifyPassword = nullptr;
}

plat::LRESULT VyrnAppBase::WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (gVyrnApp && gVyrnApp->m_bScreenSaverMode) {
        plat::LRESULT result = 0;
        if (ScreenSaverFilter(window, message, wParam, lParam, &result))
            return result;
    }
    VyrnAppBase* app = AppOf(window);

    switch (message) {
    case plat::WM_ERASEBKGND:
        return 1; // the game paints every pixel itself
    case plat::WM_DESTROY:
        plat::OutputDebugStringF("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<intptr_t>(window)));
        break;
    case plat::WM_ENABLE:
        if (app)
            app->m_bWindowDisabled = wParam == 0;
        break;
    case plat::WM_PAINT:
        if (app && app->m_bInitialized && !app->m_bHidden) {
            plat::BeginPaint(window);
            if (app->m_bInMainLoop)
                app->RedrawScreen(nullptr);
            plat::EndPaint(window);
            return 0;
        }
        break;
    case plat::WM_QUERYOPEN:
        // While a system box is up the window stays on the taskbar.
        if (app && !app->IsAppWindowEnabled())
            return 0;
        break;
    case plat::WM_ENDSESSION:
        if (app)
            app->Shutdown();
        break;
    case plat::WM_SETCURSOR:
        if (app && !app->m_bHidden)
            app->ApplyCursor();
        return 1;
    case plat::WM_NCLBUTTONDOWN:
        if (app) {
            // Dragging the window runs inside the default handling; nothing is caught up afterwards.
            const plat::LRESULT result = plat::DefWindowProc(window, message, wParam, lParam);
            app->ResetFrameTimer();
            return result;
        }
        break;
    case plat::WM_SYSCHAR:
        if (app && app->IsSysCharHandled(static_cast<int>(wParam)))
            return 0;
        break;
    case plat::WM_SYSCOMMAND: {
        const uint32_t command = static_cast<uint32_t>(wParam) & 0xFFF0;
        if (command == plat::SC_MONITORPOWER) {
            gLastMonitorPowerTick = plat::GetTickCount();
            if (app && !(app->m_bAllowMonitorPowerOff && app->m_bLoadingNoticed))
                return 0;
        } else if (command == plat::SC_SCREENSAVE) {
            // Not in full screen, and not before the game has finished loading.
            if (app && !(app->m_bLoadingNoticed && app->m_bCurrentlyWindowed))
                return 0;
        }
        break;
    }
    case plat::WM_ACTIVATEAPP:
        ActivationSteps(app, window, wParam, lParam, true);
        return app ? app->QueueFromProc(window, message, wParam, lParam) : plat::DefWindowProc(window, message, wParam, lParam);
    default:
        if (IsQueuedMessage(message))
            return app ? app->QueueFromProc(window, message, wParam, lParam) : plat::DefWindowProc(window, message, wParam, lParam);
        break;
    }
    return DefaultEnding(app, window, message, wParam, lParam);
}

plat::LRESULT VyrnAppBase::DefaultEnding(VyrnAppBase* app, plat::HWND window, uint32_t message, plat::WPARAM wParam,
                                         plat::LPARAM lParam)
{
    if (app && message == app->m_uNotifyMessage && message != 0 && window == app->m_hWnd) {
        app->RestoreWindow(wParam, lParam);
        return 0;
    }
    return plat::DefWindowProc(window, message, wParam, lParam);
}

plat::LRESULT VyrnAppBase::QueueFromProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // Nothing is queued while a system dialog is in front of the game.
    if (m_bPopupShown)
        return plat::DefWindowProc(window, message, wParam, lParam);

    const bool down = message == plat::WM_KEYDOWN || message == plat::WM_SYSKEYDOWN;
    const bool up = message == plat::WM_KEYUP || message == plat::WM_SYSKEYUP;
    if (down || up) {
        if (wParam == plat::VK_CONTROL)
            m_bCtrlDown = down;
        if (wParam == plat::VK_MENU)
            m_bAltDown = down;
        if (down && OnRawKeyDown(static_cast<int>(wParam), m_bCtrlDown, m_bAltDown))
            return 0;
    }
    if (m_bPlayingDemo) {
        if (message == plat::WM_CHAR)
            OnDemoPlaybackKey(static_cast<int>(wParam));
        else if (message == plat::WM_KEYDOWN)
            DebugKeyDown(static_cast<int>(wParam));
    }

    if (!QueueInputMessage(window, message, wParam, lParam) && message == plat::WM_TIMER)
        return DefaultEnding(this, window, message, wParam, lParam);

    switch (message) {
    case plat::WM_SIZE:
        m_bSizeMinimized = wParam == plat::SIZE_MINIMIZED;
        break;
    case plat::WM_SYSKEYDOWN:
        // Alt+F4 goes on to become a close; the Alt key opens no system menu.
        if (wParam == plat::VK_F4)
            break;
        return 0;
    case plat::WM_CLOSE:
        // The window stays: the dispatcher carries the close out with the loop.
        OnCloseMessage();
        return 0;
    default:
        break;
    }
    return DefaultEnding(this, window, message, wParam, lParam);
}

void VyrnAppBase::RestoreWindow(plat::WPARAM wParam, plat::LPARAM)
{
    if (wParam != 0 || !m_hWnd)
        return;
    if (IsWindowShownMinimized())
        ShowMainWindow(plat::SW_RESTORE);
    plat::SetForegroundWindow(m_hWnd);
}

void VyrnAppBase::HideWindow()
{
    SetMusicVolume(0.0);
    HideMainWindow();
    m_bHidden = true;
    ApplyCursor();
}

bool VyrnAppBase::IsSysCharHandled(int character)
{
    const int c = std::tolower(character);
    return c == '\r' || c == 'r';
}

void VyrnAppBase::GetDemoMousePosition(int& x, int& y)
{
    x = m_iDemoMouseX;
    y = m_iDemoMouseY;
}

bool VyrnAppBase::ScreenSaverFilter(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam,
                                    plat::LRESULT* result)
{
    if (result)
        *result = 0;
    if (gSaverClosing)
        return false;
    VyrnAppBase* app = gVyrnApp;

    // The close check: user input ends a screen saver.
    const auto closeCheck = [&]() -> bool {
        if (!app || window != app->m_hWnd)
            return false;
        const bool wakeUp = message == plat::WM_ACTIVATE || message == plat::WM_ACTIVATEAPP ||
                            message == plat::WM_CLOSE || message == plat::WM_NCACTIVATE ||
                            message == plat::WM_MOUSEMOVE;
        if (wakeUp && plat::GetTickCount() - gLastMonitorPowerTick < 1000)
            return false; // the monitor waking up is not the user
        if (gVerifyPassword && app->m_bInitialized) {
            if (app->FlipToGDISurface())
                app->m_bPopupShown = true;
            gSaverClosing = true;
            const bool accepted = gVerifyPassword(app->m_hWnd);
            gSaverClosing = false;
            app->m_bPopupShown = false;
            app->ResetFrameTimer();
            if (!accepted) {
                plat::GetCursorPos(&gSaverLastX, &gSaverLastY);
                gSaverMoves = 0;
                return false;
            }
            plat::SetScreenSaverRunning(false);
            gVerifyPassword = nullptr;
        }
        gSaverClosing = true;
        plat::PostMessage(window, plat::WM_CLOSE, 0, 0);
        return false;
    };

    switch (message) {
    case plat::WM_CREATE:
        if (!gSaverInitialized) {
            gSaverInitialized = true;
            plat::GetCursorPos(&gSaverLastX, &gSaverLastY);
            // Windows 9x's password check does not exist here: no entry point is taken.
        }
        return false;
    case plat::WM_ACTIVATE:
    case plat::WM_ACTIVATEAPP:
    case plat::WM_NCACTIVATE:
        if (message == plat::WM_ACTIVATEAPP)
            ActivationSteps(app, window, wParam, lParam, false);
        if (wParam != 0)
            return false;
        return closeCheck();
    case plat::WM_CLOSE:
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_MBUTTONDOWN:
        return closeCheck();
    case plat::WM_SYSCOMMAND: {
        const uint32_t command = static_cast<uint32_t>(wParam) & 0xFFF0;
        return command == plat::SC_CLOSE || command == plat::SC_NEXTWINDOW || command == plat::SC_PREVWINDOW ||
               command == plat::SC_SCREENSAVE;
    }
    case plat::WM_MOUSEMOVE: {
        const int32_t x = plat::GetXLParam(lParam);
        const int32_t y = plat::GetYLParam(lParam);
        if (x != gSaverLastX || y != gSaverLastY) {
            ++gSaverMoves;
            gSaverLastX = x;
            gSaverLastY = y;
        }
        if (gSaverMoves < 4)
            return true;
        return closeCheck();
    }
    default:
        return false;
    }
}

} // namespace Vyrn
