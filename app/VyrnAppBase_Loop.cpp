// The main loop: 100 updates per second of game time whatever the frame rate, a frame drawn when
// the updates have caught up, the rest of the interval slept; the loading and cursor threads, deferred
// deletion, the system screen saver, recovery of a lost display and the run statistics.
#include <algorithm>
#include <cmath>

#include "app/VyrnAppBase.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageQueue.h"
#include "platform/ScreenSaver.h"
#include "platform/Sync.h"
#include "platform/SystemModules.h"
#include "platform/Thread.h"
#include "sound/MusicPlayer.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

// While set, Update refuses to advance and RedrawScreen presents nothing; CheckScreenSaver sets
// and clears it.
bool gScreenSaverSuspended = false;
// Set by a failed present and cleared by the next one that succeeds. In between, Redraw draws no
// widgets and goes straight to the recovery.
bool gRedrawFailed = false;

namespace Vyrn {

void ResetWindowProcGlobals(); // VyrnAppBase_WindowProc.cpp

namespace {

uint32_t gLastScreenSaverCheck = 0;
uint32_t gLastRecoveryTime = 0;
uint32_t gScreenSaverReadTime = 0;
bool gScreenSaverRead = false;
uint32_t gScreenSaverTimeoutMs = 0;
bool gScreenSaverActive = false;

// Milliseconds of lag kept at most: after a stall of three seconds, a 10 ms interval leaves about
// 20 updates to catch up, not 300.
constexpr double kMaxLag = 200.0;

// The refresh rate the loop divides by; a display that reports none counts as 100 Hz.
int32_t RefreshRateOf(int32_t rate) { return rate > 0 ? rate : 100; }

// Keeps the pump depth in step on every way out of PumpAndStep.
struct PumpDepth {
    explicit PumpDepth(int32_t& depth) : m_depth(depth) { ++m_depth; }
    ~PumpDepth() { --m_depth; }
    int32_t& m_depth;
};

// Puts back the old value rather than false, so leaving an inner nested pass keeps the flag set
// for the outer one.
struct NestedFlag {
    NestedFlag(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~NestedFlag() { m_flag = m_old; }
    bool& m_flag;
    bool m_old;
};

} // namespace

} // namespace Vyrn

// Puts back the state that lives outside the application object, so that a new one does not
// inherit a failed display or a screen saver pause.
void ResetMainLoopGlobals()
{
    gScreenSaverSuspended = false;
    gRedrawFailed = false;
    Vyrn::gLastScreenSaverCheck = 0;
    Vyrn::gLastRecoveryTime = 0;
    Vyrn::gScreenSaverReadTime = 0;
    Vyrn::gScreenSaverRead = false;
    Vyrn::gScreenSaverTimeoutMs = 0;
    Vyrn::gScreenSaverActive = false;
    Vyrn::ResetWindowProcGlobals();
}

namespace Vyrn {

// Blocks until shutdown: starts the threads, runs the loop, then frees deferred widgets and waits
// for loading before the settings are saved.
void VyrnAppBase::Run()
{
    if (m_bShutdown)
        return;
    if (!m_bCursorThreadRunning) {
        m_bCursorThreadRunning = true;
        plat::SetThreadPriority(plat::THREAD_PRIORITY_ABOVE_NORMAL);
        // Created before the thread starts, because CursorThreadLoop reads the pointer for its
        // waits.
        m_pCursorWake = std::make_unique<plat::Event>(true, false);
        m_pCursorThread = std::make_unique<plat::Thread>();
        if (!m_pCursorThread->Start([this] { CursorThreadLoop(); }))
            m_bCursorThreadRunning = false;
    }
    if (m_bAutoStartLoading)
        StartLoadingThread();

    if (m_hWnd) {
        ShowMainWindow(plat::SW_SHOW);
        plat::SetFocus(m_hWnd);
    }
    // Asks for 1 ms timer resolution, without which the short sleeps of the loop could last much
    // longer. It must be paired with TimeEndPeriod below.
    plat::TimeBeginPeriod(1);

    const uint32_t start = plat::TimeGetTime();
    m_bInMainLoop = true;
    m_dwModeSwitchTime = start;
    m_dwLastInputTime = start;
    // Without a start value the first timer message would see a huge gap and take it for a stall.
    m_dwTimerTick = start;

    MainLoop();

    // Outside the passes the pump depth is at its lowest, so entries that had to wait for an outer
    // loop go now.
    FlushDeferredDeletes();
    m_bInMainLoop = false;
    AwaitLoadingThread();

    plat::OutputDebugStringF("Seconds       = %g\r\n", (plat::TimeGetTime() - start) * 0.001);
    plat::OutputDebugStringF("Sleep Count   = %d\r\n", m_iSleepCount);
    plat::OutputDebugStringF("Update Count  = %d\r\n", m_iUpdateCount);
    plat::OutputDebugStringF("Draw Count    = %d\r\n", m_iDrawCount.load());
    plat::OutputDebugStringF("Draw Time     = %d\r\n", m_iDrawTimeTotal);
    plat::OutputDebugStringF("Screen Blt    = %d\r\n", m_iPresentTime);
    if (m_iDrawTimeTotal + m_iPresentTime > 0)
        plat::OutputDebugStringF("Avg FPS       = %d\r\n", m_iDrawCount * 1000 / (m_iDrawTimeTotal + m_iPresentTime));

    plat::TimeEndPeriod(1);
    OnRunEnded();
    SaveSettings();
}

void VyrnAppBase::MainLoop()
{
    while (!m_bShutdown) {
        // A set flag makes PumpAndStep return false and ends only the current AdvanceOneUpdate;
        // the loop itself ends on m_bShutdown alone.
        m_bQuitting = false;
        AdvanceOneUpdate();
    }
}

// Repeats passes until one has raised the update count; false comes only from a pass that found
// m_bQuitting set.
bool VyrnAppBase::AdvanceOneUpdate()
{
    for (;;) {
        bool updated = false;
        // Set again for each pass, because PumpAndStep clears it on entry.
        m_bNextPumpIsMainLoop = true;
        if (!PumpAndStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

// One pass of a state machine. State 0 takes messages and input, 1 updates or draws, 2 adds the
// frame's remaining updates and its fraction, and 3 goes back to 0 on the next pass. A normal
// update thus runs 0, 1, 2, 3, with state 0 repeated while input waits.
bool VyrnAppBase::PumpAndStep(bool* updated)
{
    if (updated)
        *updated = false;
    // Every pass not made by the main loop itself is a nested one (a dialog waiting for its result).
    const bool mainLoopPass = m_bNextPumpIsMainLoop;
    // Cleared before anything is dispatched, so a pass started by a handler further down counts as
    // nested.
    m_bNextPumpIsMainLoop = false;
    if (m_bQuitting)
        return false;
    if (m_iStepState == 3)
        m_iStepState = 0;
    PumpDepth depth(m_iPumpDepth);
    NestedFlag nested(m_bInNestedPump, !mainLoopPass);

    if (m_iStepState == 0) {
        plat::MSG msg;
        while (!m_bShutdown && plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
        PlayDemoStep();
        if (!DispatchQueuedInput())
            m_iStepState = 1;
        return true;
    }
    // Held between single steps: it sleeps one frame time, and state 3 lets the next pass take
    // messages again.
    if (m_iDebugStepMode == 2) {
        plat::Sleep(static_cast<uint32_t>(m_iFrameTime));
        m_iStepState = 3;
        return true;
    }
    // Performs exactly one update and one draw, then holds in mode 2.
    if (m_iDebugStepMode == 1) {
        m_iDebugStepMode = 2;
        Update();
        UpdateFraction(1.0f);
        Redraw();
        return true;
    }
    const int32_t before = m_iUpdateCount;
    TimedStep(true);
    // The count is compared because Update may refuse, and a drawing pass makes no update at all.
    if (updated)
        *updated = m_iUpdateCount != before;
    return true;
}

// Does one step of state 1, 2 or 3. False is returned only when allowSleep is false and the step
// would have slept.
bool VyrnAppBase::TimedStep(bool allowSleep)
{
    if (m_bShutdownRequested)
        Shutdown();

    const bool windowed = m_bCurrentlyWindowed;
    // True when the present itself is expected to wait for the display. A skipped draw did not
    // wait, so the timer paces the loop until a frame goes out again.
    const bool refreshTimed = !m_bPlayingDemo && m_bRefreshLinked && !m_bDrawSkipped && !m_bVSyncBroken &&
                              (!windowed || (m_bWaitForVSync && !m_bTimerVSyncWindowed));
    double interval;
    double perFrame;
    // Updates per displayed frame. With a frame time of 10 ms at 60 Hz and normal speed, the
    // interval is 16.67 ms and this is 1000 / 600, about 1.67.
    if (m_bRefreshLinked) {
        const int32_t rate = RefreshRateOf(m_iRefreshRate);
        interval = (1000.0 / rate) / m_dTimeScale;
        perFrame = 1000.0 / (static_cast<double>(m_iFrameTime) * rate);
    } else {
        interval = m_iFrameTime / m_dTimeScale;
        perFrame = 1.0;
    }

    // A playback running ahead to its target: updates back to back, a frame now and then.
    const auto fastForward = [this] {
        return m_bPlayingDemo && (m_iUpdateCount < m_iFastForwardUpdate || m_bFastForwardToEnd);
    };
    if (fastForward()) {
        if (!m_bFastForwardMuted && !m_bFastForwardRedraw) {
            Mute(true);
            m_bFastForwardMuted = true;
        }
        if (!m_bFastForwardFrameTaken) {
            m_bFastForwardFrameTaken = true;
            m_dwLastFastForwardFrame = plat::GetTickCount();
        }
        while (fastForward()) {
            // Lag is held at zero during the run, so normal speed does not start with a burst of
            // catching up.
            m_dLag = 0.0;
            m_dwLastLagTime = plat::TimeGetTime();
            const int32_t before = m_iUpdateCount;
            // Each update of the run carries out the records due before it.
            PlayDemoStep();
            if (Update()) {
                // One update is already done, so only the rest of the frame's share is added.
                m_dUpdateAccumulator += perFrame - 1.0;
                FlushDeferredDeletes();
                while (m_dUpdateAccumulator >= 1.0) {
                    PlayDemoStep();
                    if (!Update())
                        break;
                    FlushDeferredDeletes();
                    m_dUpdateAccumulator -= 1.0;
                }
                UpdateFraction(static_cast<float>(perFrame));
                FlushDeferredDeletes();
            }
            if (m_iUpdateCount == before) {
                m_iStepState = 3; // held back: the next pass takes the window's messages and the records
                return true;
            }
            const uint32_t tick = plat::GetTickCount();
            // A frame each second shows that the run is moving; a requested redraw does not wait
            // for that.
            if (tick - m_dwLastFastForwardFrame >= 1000 || m_bFastForwardRedraw) {
                m_bFastForwardRedraw = false;
                m_dwLastFastForwardFrame = tick;
                Redraw();
                return true;
            }
        }
    }
    // Undoes the mute once, on the first step after the run has reached its target.
    if (m_bFastForwardMuted) {
        m_bFastForwardMuted = false;
        Unmute(true);
    }

    if (m_bPaused || m_dTimeScale <= 0.0) {
        FlushDeferredDeletes();
        return true;
    }

    const uint32_t now = plat::TimeGetTime();
    int32_t slept = 0;
    // When the refresh paces the loop, lag is measured only in Redraw, after the present.
    if (!refreshTimed)
        TrackLag();

    bool draw = false;
    if (m_iStepState == 1) {
        ++m_iUpdatesSinceDraw;
        // Forces a frame when updates cannot catch up: at normal speed once the counter reaches
        // 10, at half speed at 5. Not before loading is noticed.
        if (m_iUpdatesSinceDraw >= static_cast<int32_t>(std::ceil(m_dTimeScale * 10.0)) && m_bLoadingNoticed) {
            draw = true;
        } else {
            bool hasThreshold = true;
            double threshold = interval;
            if (refreshTimed) {
                // When the refresh paces the loop, three quarters of an interval is enough to
                // update: floor(16.67 * 0.75) = 12 ms at 60 Hz.
                if (!m_bUpdatedSinceDraw)
                    hasThreshold = false; // nothing new to show: update at once
                else
                    threshold = std::floor(interval * 0.75);
            }
            // Below the threshold the updates have caught up. At a 10 ms interval, a lag of 25
            // gives two updates, to 15 and then 5, and then a draw, leaving out the time that
            // passes meanwhile.
            if (hasThreshold && m_dLag < threshold) {
                draw = true;
            } else {
                if (!m_bPlayingDemo && m_dTimeScale == 1.0) {
                    // Three seconds' worth of updates each done within 800 ms: the refresh does not
                    // pace the loop, so the timer takes over for good.
                    if (++m_iVSyncCheckUpdates >= (m_iFrameTime + 999) / m_iFrameTime) {
                        // With a 10 ms frame time a batch is (10 + 999) / 10 = 100 updates, a
                        // second's worth. A batch slower than 800 ms clears the strikes, so the
                        // three must come in a row.
                        if (now - m_dwVSyncCheckTime <= 800) {
                            if (++m_iVSyncStrikes >= 3)
                                m_bVSyncBroken = true;
                        } else {
                            m_iVSyncStrikes = 0;
                        }
                        m_dwVSyncCheckTime = now;
                        m_iVSyncCheckUpdates = 0;
                    }
                }
                if (Update()) {
                    m_iStepState = 2;
                } else if (gScreenSaverSuspended && allowSleep) {
                    // Standing still for the screen saver is no reason to spin: wait an interval.
                    ++m_iSleepCount;
                    plat::Sleep(static_cast<uint32_t>(std::max(1.0, interval)));
                }
                // Set even when Update refused: the draw branch then calls Redraw, whose screen
                // saver check is what can lift the pause.
                m_bUpdatedSinceDraw = true;
            }
        }
    } else if (m_iStepState == 2) {
        m_iStepState = 3;
        // At 1.67 updates per frame 0.67 is carried over: the first frame makes no extra update,
        // the second reaches 1.33, makes one and keeps 0.33.
        m_dUpdateAccumulator += perFrame - 1.0;
        FlushDeferredDeletes();
        while (m_dUpdateAccumulator >= 1.0) {
            PlayDemoStep();
            ++m_iUpdatesSinceDraw;
            if (!Update())
                break;
            FlushDeferredDeletes();
            m_dUpdateAccumulator -= 1.0;
        }
        UpdateFraction(static_cast<float>(perFrame));
        FlushDeferredDeletes();
        // One frame's time is paid off here, for all updates of the frame together.
        m_dLag -= interval;
        if (refreshTimed)
            m_dLag = std::max(0.0, m_dLag - 0.2);
    } else {
        draw = true;
    }

    if (draw) {
        m_iStepState = 3;
        m_iUpdatesSinceDraw = 0;
        // Nothing changed since the last frame, so the rest of the interval is slept instead:
        // interval 10 and lag 3.4 give 6 ms.
        if (m_bUpdatedSinceDraw) {
            Redraw();
        } else {
            const auto sleepMs = static_cast<int32_t>(interval - m_dLag);
            if (sleepMs > 0) {
                if (!allowSleep)
                    return false;
                ++m_iSleepCount;
                plat::Sleep(static_cast<uint32_t>(sleepMs));
                slept = sleepMs;
            }
        }
    }

    // The loading thread gets about twice the time the main thread worked, at most 250 ms a step.
    if (m_bLoadingWait) {
        // The step's own sleep is taken out of the work and also credited: 40 ms elapsed with 10
        // slept is 2 * 30 - 10 = 50 ms. A negative result means that the thread has had enough.
        int32_t w = 2 * static_cast<int32_t>(plat::TimeGetTime() - static_cast<uint32_t>(slept) - now) - slept;
        if (w > 250)
            w = 250;
        if (w >= 0) {
            if (!allowSleep)
                return false;
            plat::Sleep(static_cast<uint32_t>(w));
        }
    }

    FlushDeferredDeletes();
    return true;
}

// Adds the real time since the last call to the lag. The first call only notes the time, as zero
// stands for no earlier reading.
void VyrnAppBase::TrackLag()
{
    const uint32_t now = plat::TimeGetTime();
    if (m_dwLastLagTime != 0)
        m_dLag = std::min(kMaxLag, m_dLag + static_cast<double>(now - m_dwLastLagTime));
    m_dwLastLagTime = now;
}

// Returns false when the game must not advance; callers then stop their extra updates.
bool VyrnAppBase::Update()
{
    if (gScreenSaverSuspended)
        return false;
    if (m_bPlayingDemo) {
        if (!DemoUpdateGate())
            return false;
    } else if (m_bLoadingDone && !m_bLoadingNoticed) {
        // The loading thread only sets m_bLoadingDone; the main thread takes the completion up
        // here, just before an update, and drops the priority raised by StartLoadingThread.
        plat::SetThreadPriority(plat::THREAD_PRIORITY_NORMAL);
        m_bLoadingNoticed = true;
        m_bLoadingWait = false;
        OnLoadingCompleted();
        if (m_bRecordingDemo)
            WriteDemoLoadingRecord();
    }
    UpdateOnce();
    return true;
}

void VyrnAppBase::UpdateOnce()
{
    ++m_iUpdateCount;
    // A minimised game skips its widgets, but the update count and the music go on.
    if (!m_bMinimized && m_pWidgetManager)
        m_pWidgetManager->UpdateFrame();
    if (m_pMusicPlayer)
        m_pMusicPlayer->Update();
    PurgeUnusedSharedImages();
}

void VyrnAppBase::UpdateFraction(float updatesPerFrame)
{
    UpdateGameFrame();
    if (m_bRefreshLinked && !m_bMinimized && m_pWidgetManager)
        m_pWidgetManager->UpdateFrameFraction(updatesPerFrame);
}

bool VyrnAppBase::Redraw()
{
    // Clearing the first flag lets the next drawing step sleep instead; the second turns off
    // refresh timing, since no present has waited for the display.
    const auto noDraw = [this] {
        m_bUpdatedSinceDraw = false;
        m_bDrawSkipped = true;
        return false;
    };
    if (gRedrawFailed) {
        RedrawScreen(nullptr);
        return noDraw();
    }
    PrepareDebugOverlays();
    const uint32_t now = plat::TimeGetTime();
    if (now - gLastScreenSaverCheck > 1000) {
        gLastScreenSaverCheck = now;
        CheckScreenSaver(now);
    }
    if (gScreenSaverSuspended)
        return noDraw();

    // Keeps RedrawScreen from presenting a half-drawn image if it is called from within
    // DrawScreen.
    m_bDrawing = true;
    const uint32_t drawStart = plat::TimeGetTime();
    const bool dirty = m_pWidgetManager && m_pWidgetManager->DrawScreen();
    const uint32_t drawTime = plat::TimeGetTime() - drawStart;
    m_bDrawing = false;

    // With nothing new, a frame still goes out once a second.
    if (!dirty && now - m_dwLastPresentTime < 1000 && !m_bForceRedraw)
        return noDraw();
    // The signed difference stays right across a wrap of the clock; negative means that the next
    // frame is not due yet.
    if (static_cast<int32_t>(now - m_dwNextDrawTime.load()) < 0)
        return noDraw();

    ++m_iDrawCount;
    m_bDrawSkipped = false;
    m_iDrawTimeTotal += static_cast<int32_t>(drawTime);
    DrawDebugOverlays();

    if (m_bWaitForVSync && m_bTimerVSyncWindowed && m_bCurrentlyWindowed) {
        const uint32_t since = plat::TimeGetTime() - m_dwLastPresentTime;
        const auto frame = static_cast<uint32_t>(std::max(0, DisplayFrameInterval()));
        if (since < frame)
            plat::Sleep(frame - since);
    }

    const uint32_t t = plat::TimeGetTime();
    m_dwLastPresentTime = t;
    RedrawScreen(nullptr);
    // Comes after the present, so the time it waited for the display counts as lag.
    TrackLag();
    m_iPresentTime = static_cast<int32_t>(plat::TimeGetTime() - t);

    // While loading, frames are at least 50 ms apart so that the loading thread gets the time.
    const uint32_t end = plat::TimeGetTime();
    if (m_bLoadingStarted && !m_bLoadingDone) {
        // Work counts as at least 15 ms, which with the 35 added gives the 50. A frame that took
        // 40 ms moves the time on by 75; a result already past becomes the present moment.
        const uint32_t work = std::max<uint32_t>(end - now, 15);
        uint32_t next = m_dwNextDrawTime.load() + work + 35;
        if (static_cast<int32_t>(next - end) <= 0)
            next = end;
        m_dwNextDrawTime = next;
    } else {
        // Also tells CursorThreadLoop when the last frame went out.
        m_dwNextDrawTime = end;
    }

    m_bUpdatedSinceDraw = false;
    m_bForceRedraw = false;
    return true;
}

// Presents the finished image and, when that fails, tries to bring the display back. A failed try
// leaves gRedrawFailed set, so later calls try again.
void VyrnAppBase::RedrawScreen(const Rect* dirty)
{
    // An inactive window draws about ten times a second at most.
    if (!m_bActive)
        plat::Sleep(100);
    if (m_bDrawing || m_bShutdown || gScreenSaverSuspended)
        return;
    if (PresentDisplay(dirty)) {
        if (gRedrawFailed) {
            gRedrawFailed = false;
            gLastRecoveryTime = 0;
        }
        return;
    }
    gRedrawFailed = true;
    const uint32_t tick = plat::GetTickCount();
    // An active game may try on each call, an inactive one only in a window and once a second.
    const bool mayTry = m_bActive || (tick - gLastRecoveryTime >= 1000 && m_bCurrentlyWindowed);
    if (!mayTry || IsWindowShownMinimized() || m_bMinimized)
        return;
    gLastRecoveryTime = tick;
    // Stays null if the recovery fails; gRedrawFailed keeps Redraw from drawing until a present
    // succeeds.
    if (m_pWidgetManager)
        m_pWidgetManager->m_pImage = nullptr;

    int desktopWidth = 0;
    int desktopHeight = 0;
    GetDesktopSize(desktopWidth, desktopHeight);
    // A window as large as the desktop in either direction no longer fits, so the game goes full
    // screen, or ends if the colour depth has already failed.
    if ((m_iWidth >= desktopWidth || m_iHeight >= desktopHeight) && m_bWindowed) {
        if (m_bColorDepthFailed) {
            ShowErrorPopup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            Shutdown();
        } else {
            m_bForceFullScreen = true;
            SetWindowed(false);
        }
        return;
    }
    const int32_t r = InitDisplay();
    if (m_bWindowed && r == 6) {
        if (m_bActive) {
            SetWindowed(false);
            m_bForceFullScreen = true;
        }
        return;
    }
    if (r == 7) {
        Set3DMode(false, true);
        return;
    }
    if (r != 0)
        return; // tried again later
    // Reached only when InitDisplay returned 0; gRedrawFailed still stays set until the next
    // present succeeds.
    RebuildImageData();
    AttachScreenImage();
    m_dwModeSwitchTime = plat::TimeGetTime();
}

void VyrnAppBase::CheckScreenSaver(uint32_t now)
{
    if (!m_bCurrentlyWindowed || m_bScreenSaverMode)
        return;
    if (!gScreenSaverRead || now - gScreenSaverReadTime >= 10000) {
        gScreenSaverRead = true;
        gScreenSaverReadTime = now;
        const int64_t timeout = plat::GetScreenSaverTimeout();
        // A timeout of 600 s becomes 598000 ms; very short ones are held at one second.
        gScreenSaverTimeoutMs = static_cast<uint32_t>(std::max<int64_t>(timeout - 2, 1) * 1000);
        gScreenSaverActive = plat::IsScreenSaverActive();
        if (!gScreenSaverActive)
            gScreenSaverSuspended = false;
    }
    // The system's last input time replaces the game's own, so input to other programs also
    // counts.
    if (gGetLastInputInfo) {
        plat::LASTINPUTINFO info;
        if (reinterpret_cast<plat::GetLastInputInfoFn>(gGetLastInputInfo)(&info)) {
            uint32_t last = info.dwTime;
            // Input can arrive after now was taken; without the clamp the unsigned idle time would
            // wrap to a huge value.
            if (static_cast<int32_t>(last - now) > 0)
                last = now;
            m_dwLastInputTime = last;
        }
    }
    if (!gScreenSaverActive)
        return;
    const uint32_t idle = now - m_dwLastInputTime;
    if (!gScreenSaverSuspended) {
        // Two seconds before the system would start it, the game stands still so that it can.
        if (idle > gScreenSaverTimeoutMs)
            gScreenSaverSuspended = true;
    } else if (!plat::IsScreenSaverRunning() && idle < gScreenSaverTimeoutMs) {
        gScreenSaverSuspended = false;
        if (m_pWidgetManager)
            m_pWidgetManager->SetTreeDirty();
    }
}

// Queues the widget with the depth of the pass that gave it up. From a pass at depth 2 a plain
// widget is stored with 2 and a dialog with 1, so the dialog outlives the flushes at depth 2.
void VyrnAppBase::SafeDelete(Widget* widget)
{
    if (!widget)
        return;
    // A dialog killed inside the nested loop of a dialog that waits for its result is still read by
    // that wait once the nested pass returns: it goes with the loop around the wait.
    int32_t depth = m_iPumpDepth;
    if (m_bInNestedPump && depth > 0 && dynamic_cast<Dialog*>(widget))
        --depth;
    m_lstDeferredDeletes.push_back({depth, widget});
}

void VyrnAppBase::FlushDeferredDeletes()
{
    for (auto it = m_lstDeferredDeletes.begin(); it != m_lstDeferredDeletes.end();) {
        // Entries from this depth or deeper can go; a smaller number belongs to an outer loop that
        // may still use its widget.
        if (it->pumpDepth >= m_iPumpDepth) {
            Widget* object = it->object;
            // Off the list before the destructor runs, so nothing called from there can find and
            // delete it a second time.
            it = m_lstDeferredDeletes.erase(it);
            delete object;
        } else {
            ++it;
        }
    }
    // What a program without the loop left through the seam's own list goes the same way.
    WidgetAppServices::FlushDeferredDeletes();
}

void VyrnAppBase::StartLoadingThread()
{
    if (m_bLoadingStarted)
        return;
    // Makes TimedStep leave time to the loading thread until Update notices that it is done.
    m_bLoadingWait = true;
    plat::SetThreadPriority(plat::THREAD_PRIORITY_ABOVE_NORMAL);
    m_bLoadingStarted = true;
    m_pLoadingThread = std::make_unique<plat::Thread>();
    const bool started = m_pLoadingThread->Start([this] {
        LoadingThreadProc();
        plat::OutputDebugStringF("Resource Loading Time: %d\r\n", static_cast<int>(plat::GetTickCount() - m_dwStartTick));
        // Set last, since the main thread takes it as the sign that all loading work is over.
        m_bLoadingDone = true;
    });
    if (!started)
        m_bLoadingDone = true; // nothing to wait for
}

void VyrnAppBase::AwaitLoadingThread()
{
    while (m_bLoadingStarted && !m_bLoadingDone)
        plat::Sleep(20);
    if (m_pLoadingThread)
        m_pLoadingThread->Join();
}

// Gives 0 before any task is known, which also avoids a division by zero; 30 of 40 tasks give
// 0.75, and extra finished tasks cannot push it above 1.
double VyrnAppBase::GetLoadingProgress()
{
    if (m_bLoadingNoticed)
        return 1.0;
    if (!m_bLoadingStarted || m_iLoadingTasks == 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(m_iLoadingTasksDone) / m_iLoadingTasks);
}

// Moves the drawn cursor between frames, so that it follows the pointer even while the main loop
// is slow to draw.
void VyrnAppBase::CursorThreadLoop()
{
    plat::SetThreadPriority(plat::THREAD_PRIORITY_ABOVE_NORMAL);
    int lastX = 0;
    int lastY = 0;
    while (!m_bShutdown) {
        int x = 0;
        int y = 0;
        if (m_bPlayingDemo)
            GetDemoMousePosition(x, y);
        else
            GetPointerInClient(x, y);
        if (m_iDrawCount > 0)
            GetDrawnCursorPosition(lastX, lastY);
        if (x != lastX || y != lastY) {
            // The thread draws by itself only when frames are late: with a frame interval of 16
            // ms, more than 21 ms after the last one. A draw time still ahead gives a negative
            // value and leaves the cursor to the next present.
            const auto sinceDraw = static_cast<int32_t>(plat::TimeGetTime() - m_dwNextDrawTime.load());
            if (sinceDraw > DisplayFrameInterval() + 5) {
                MoveDrawnCursor(x, y);
                lastX = x;
                lastY = y;
            } else {
                SetPendingCursorPosition(x, y); // drawn with the next present
            }
        }
        // Real time, not the game's clock: the pointer moves in real time.
        if (m_pCursorWake)
            m_pCursorWake->Wait(10);
    }
    m_bCursorThreadRunning = false;
}

// Call it with m_bShutdown set: the thread's loop ends on that flag alone and Join waits for it.
// The event only cuts the last wait short.
void VyrnAppBase::StopCursorThread()
{
    if (!m_pCursorThread)
        return;
    if (m_pCursorWake && m_bShutdown)
        m_pCursorWake->Set();
    m_pCursorThread->Join();
    m_pCursorThread.reset();
    m_bCursorThreadRunning = false;
}

} // namespace Vyrn
