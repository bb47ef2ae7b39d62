#include "LoopTestSupport.h"

#include "platform/Thread.h"
#include "widgets/Dialog.h"

#include <thread>

namespace {

using apptest::LoopTest;

// The loop as the main loop runs it, for `ms` of test time (sleeps move the clock); the number of
// updates and presents in that time.
struct Counts {
    int updates;
    int presents;
    int frames;
};

class MainLoopTest : public LoopTest {
protected:
    Counts RunFor(uint32_t ms)
    {
        const uint32_t end = plat::TimeGetTime() + ms;
        const int updates = m_app->m_iUpdateCount;
        const int presents = m_app->m_presents;
        const int frames = m_app->m_frames;
        int guard = 0;
        while (static_cast<int32_t>(plat::TimeGetTime() - end) < 0 && ++guard < 1000000) {
            m_app->PumpAndStep(nullptr);
            Pass();
        }
        EXPECT_LT(guard, 1000000) << "the loop stood still";
        return {m_app->m_iUpdateCount - updates, m_app->m_presents - presents, m_app->m_frames - frames};
    }
    // A pass of the loop takes a tenth of a millisecond of real time.
    void Pass() { m_clock->AdvanceCounts(plat::QueryPerformanceFrequency() / 10000); }
    // Something new to show every frame.
    void DirtyEveryFrame()
    {
        m_app->m_onFrame = [this] { m_app->m_bForceRedraw = true; };
    }
};

TEST_F(MainLoopTest, HundredUpdatesPerSecondOfGameTimeAtEveryTimeScale)
{
    m_app->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    const struct { double scale; int updates; } cases[] = {{1.0, 100}, {0.25, 25}, {2.0, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        m_app->m_dTimeScale = c.scale;
        RunFor(500); // settle
        const Counts n = RunFor(4000);
        EXPECT_NEAR(n.updates, c.updates * 4, 2);
        // Timer pacing draws after every update.
        EXPECT_NEAR(n.presents, n.updates, 2);
    }
}

TEST_F(MainLoopTest, SlowMotionDrawsEveryThirdDecisionWithoutADraw)
{
    // At 0.25 the interval is 40 ms; the ceiling of 10 x 0.25 is 3.
    m_app->m_bLoadingNoticed = true;
    m_app->m_dTimeScale = 0.25;
    m_app->m_iStepState = 1;
    m_app->m_bUpdatedSinceDraw = true;
    m_app->m_dLag = 1000.0; // far behind, so every decision would update
    m_app->m_dwLastLagTime = plat::TimeGetTime();
    std::vector<int> drawsAt;
    for (int decision = 1; decision <= 6; ++decision) {
        const int presents = m_app->m_presents;
        m_app->m_bForceRedraw = true;
        m_app->m_iStepState = 1;
        m_app->TimedStep(true);
        if (m_app->m_presents != presents)
            drawsAt.push_back(decision);
    }
    EXPECT_EQ(drawsAt, (std::vector<int>{3, 6}));
}

TEST_F(MainLoopTest, RefreshLinkedPacingAt60HzRunsOneOrTwoUpdatesPerFrame)
{
    m_app->m_bLoadingNoticed = true;
    m_app->m_bRefreshLinked = true;
    m_app->m_iRefreshRate = 60;
    m_app->m_bCurrentlyWindowed = false; // full screen: the present waits for the vertical blank
    DirtyEveryFrame();
    // The present ends on the next blank of a 60 Hz display.
    std::vector<int> perFrame;
    int lastCount = 0;
    m_app->m_onFrame = [&] {
        m_app->m_bForceRedraw = true;
        perFrame.push_back(m_app->m_iUpdateCount - lastCount);
        lastCount = m_app->m_iUpdateCount;
    };
    const uint32_t origin = plat::TimeGetTime();
    m_app->m_presentMs = 0;
    int blanks = 0;
    const auto waitForBlank = [&] {
        ++blanks;
        const uint32_t target = origin + static_cast<uint32_t>(blanks * 1000 / 60);
        const uint32_t now = plat::TimeGetTime();
        if (static_cast<int32_t>(target - now) > 0)
            m_clock->AdvanceMs(target - now);
    };
    int presents = 0;
    const uint32_t end = origin + 3000;
    int guard = 0;
    while (static_cast<int32_t>(plat::TimeGetTime() - end) < 0 && ++guard < 200000) {
        const int before = m_app->m_presents;
        m_app->PumpAndStep(nullptr);
        Pass();
        if (m_app->m_presents != before) {
            ++presents;
            waitForBlank();
        }
    }
    ASSERT_LT(guard, 200000) << "time stood still";
    EXPECT_FALSE(m_app->m_bVSyncBroken);
    EXPECT_NEAR(presents, 180, 3);
    EXPECT_NEAR(m_app->m_iUpdateCount, 300, 5);
    ASSERT_GT(perFrame.size(), 100u);
    for (size_t i = 5; i < perFrame.size(); ++i)
        EXPECT_TRUE(perFrame[i] == 1 || perFrame[i] == 2) << "frame " << i << ": " << perFrame[i];
}

TEST_F(MainLoopTest, PresentsThatDoNotWaitSwitchToTimerPacingAfterThreeStrikes)
{
    m_app->m_bLoadingNoticed = true;
    m_app->m_bRefreshLinked = true;
    m_app->m_iRefreshRate = 100;
    m_app->m_bCurrentlyWindowed = false;
    DirtyEveryFrame();
    // No present waits: updates race ahead of the clock, a hundred of them in no time at all.
    int guard = 0;
    while (!m_app->m_bVSyncBroken && ++guard < 100000)
        m_app->PumpAndStep(nullptr);
    ASSERT_TRUE(m_app->m_bVSyncBroken);
    // The first group only starts the count; three more, each within 800 ms, break it.
    EXPECT_GE(m_app->m_iUpdateCount, 400);
    EXPECT_LE(m_app->m_iUpdateCount, 800);
    // From now on the timer paces: a hundred a second.
    const Counts n = RunFor(2000);
    EXPECT_NEAR(n.updates, 200, 3);
}

TEST_F(MainLoopTest, LagIsClampedAndAResetLagMeansNoBurst)
{
    m_app->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    RunFor(200);
    const struct { bool reset; int maxBurst; } cases[] = {{false, 20}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset);
        RunFor(95);
        m_clock->AdvanceMs(3000); // the loop stood still: a window drag, a system box
        if (c.reset)
            m_app->ResetFrameTimer();
        const uint32_t stalled = plat::TimeGetTime();
        const int before = m_app->m_iUpdateCount;
        int guard = 0;
        // The updates that follow before the clock moves again are the catch-up.
        while (plat::TimeGetTime() == stalled && ++guard < 10000)
            m_app->PumpAndStep(nullptr);
        const int burst = m_app->m_iUpdateCount - before;
        EXPECT_LE(burst, c.maxBurst);
        if (!c.reset) {
            EXPECT_GE(burst, 19); // 200 ms of lag is still caught up
        }
    }
}

TEST_F(MainLoopTest, NothingDirtyStillPresentsOncePerSecond)
{
    m_app->m_bLoadingNoticed = true;
    RunFor(100);
    const Counts n = RunFor(5000);
    EXPECT_GE(n.updates, 495);
    EXPECT_NEAR(n.presents, 5, 1);
    // A forced redraw goes out at once.
    m_app->m_bForceRedraw = true;
    const int before = m_app->m_presents;
    RunFor(20);
    EXPECT_EQ(m_app->m_presents, before + 1);
}

TEST_F(MainLoopTest, WhileLoadingFramesAreFiftyMillisecondsApart)
{
    m_app->m_bLoadingStarted = true; // a loading thread that has not finished
    m_app->m_bLoadingWait = false;
    DirtyEveryFrame();
    const Counts n = RunFor(2000);
    EXPECT_LE(n.presents, 41);
    EXPECT_GE(n.presents, 30);
    m_app->m_bLoadingDone = true;
    m_app->Update(); // the end of loading is noticed
    EXPECT_TRUE(m_app->m_bLoadingNoticed);
    EXPECT_EQ(m_app->m_loadingCompleted, 1);
    m_app->Update();
    EXPECT_EQ(m_app->m_loadingCompleted, 1); // once
}

TEST_F(MainLoopTest, ShutdownFromAnotherThreadIsCarriedOutByTheNextTimedStep)
{
    std::thread other([this] { m_app->Shutdown(); });
    other.join();
    EXPECT_TRUE(m_app->m_bShutdownRequested);
    EXPECT_FALSE(m_app->m_bShutdown);
    EXPECT_TRUE(m_app->m_steps.empty());
    m_app->m_iStepState = 1;
    m_app->TimedStep(true);
    EXPECT_TRUE(m_app->m_bShutdown);
    EXPECT_EQ(m_app->m_steps, (std::vector<std::string>{"OnShutdown"}));
    // A loop that is quitting hands out nothing more: nested loops unwind.
    EXPECT_FALSE(m_app->PumpAndStep(nullptr));
}

TEST_F(MainLoopTest, DeferredDeletesWaitForTheLoopThatQueuedThem)
{
    struct Tracked : Vyrn::Widget {
        explicit Tracked(bool& gone) : m_gone(gone) {}
        ~Tracked() override { m_gone = true; }
        bool& m_gone;
    };
    bool outerGone = false;
    bool innerGone = false;
    m_app->m_iPumpDepth = 1;
    m_app->SafeDelete(new Tracked(outerGone));
    m_app->m_iPumpDepth = 2; // a modal dialog's nested loop
    m_app->SafeDelete(new Tracked(innerGone));
    m_app->FlushDeferredDeletes();
    EXPECT_TRUE(innerGone);
    EXPECT_FALSE(outerGone);
    m_app->m_iPumpDepth = 1;
    m_app->FlushDeferredDeletes();
    EXPECT_TRUE(outerGone);
    m_app->m_iPumpDepth = 0;
}

TEST_F(MainLoopTest, DialogKilledInsideItsWaitIsDeletedByTheLoopAroundTheWait)
{
    struct TrackedDialog : Vyrn::Dialog {
        TrackedDialog(bool& gone) : Dialog(7, true, "T", "B", "", Vyrn::DIALOG_BUTTONS_FOOTER), m_gone(gone) {}
        ~TrackedDialog() override { m_gone = true; }
        bool& m_gone;
    };
    bool gone = false;
    auto* dialog = new TrackedDialog(gone);
    m_app->AddDialog(7, dialog);
    m_app->m_bLoadingNoticed = true;
    // A handler of the main loop waits for the dialog; inside the wait a button answers and kills it.
    m_app->m_onFrame = [&] {
        if (!gone && m_app->GetDialog(7)) {
            dialog->m_iResultId = 1000;
            m_app->KillDialog(7);
        }
    };
    m_app->m_iPumpDepth = 1; // the main loop's pass the handler runs in
    const int result = dialog->WaitForResult(false);
    EXPECT_EQ(result, 1000);
    EXPECT_FALSE(gone); // the wait read it after its nested passes
    m_app->FlushDeferredDeletes();
    EXPECT_TRUE(gone);
    m_app->m_iPumpDepth = 0;
}

TEST_F(MainLoopTest, RunShowsTheWindowRunsTheLoopAndEndsInOrder)
{
    m_app->m_bAutoStartLoading = true;
    m_app->m_onFrame = [this] {
        // The loading thread runs in real time: the close waits until its end has been noticed.
        if (m_app->m_iUpdateCount >= 50 && m_app->m_bLoadingNoticed)
            plat::PostMessage(m_window, plat::WM_CLOSE, 0, 0);
    };
    m_app->Run();
    EXPECT_TRUE(m_app->m_bShutdown);
    EXPECT_TRUE(m_app->m_bCloseRequested);
    EXPECT_FALSE(m_app->m_bInMainLoop);
    EXPECT_TRUE(m_app->m_bLoadingDone);
    EXPECT_EQ(m_app->m_loadingCompleted, 1);
    EXPECT_GE(m_app->m_iUpdateCount, 50);
    EXPECT_FALSE(plat::IsWindowVisible(m_window)); // shown for the run, hidden by Shutdown
    EXPECT_EQ(m_app->m_saves, 1); // at the end of the run; Shutdown saves only loaded settings
    EXPECT_DOUBLE_EQ(m_app->GetLoadingProgress(), 1.0);
    // The cursor thread ended with the run.
    m_app->StopCursorThread();
    EXPECT_FALSE(m_app->m_bCursorThreadRunning);
}

TEST_F(MainLoopTest, QuitStateEndsTheRunAndTheCursorThreadStillEndsBeforeTheDisplay)
{
    m_app->m_onFrame = [this] {
        if (m_app->m_iUpdateCount >= 20)
            m_app->m_bShutdown = true; // the game's quit state: none of Shutdown's steps
    };
    m_app->Run();
    EXPECT_TRUE(m_app->m_steps.empty()); // no OnShutdown
    // Destroying the application joins the cursor thread before the display goes.
    m_app->m_hWnd = nullptr;
    m_app.reset();
    SUCCEED();
}

TEST_F(MainLoopTest, ScreenSaverSuspendsTheGameBeforeTheSystemStartsIt)
{
    plat::SetScreenSaverOverride(60, true, false); // a minute; the game stops at 58 s
    m_app->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    plat::NoteLastInputTime(plat::GetTickCount());
    RunFor(57000);
    EXPECT_FALSE(gScreenSaverSuspended);
    RunFor(3000);
    EXPECT_TRUE(gScreenSaverSuspended);
    const int updates = m_app->m_iUpdateCount;
    RunFor(500);
    EXPECT_EQ(m_app->m_iUpdateCount, updates); // nothing moves
    // The user comes back: the next check, within about a second, lets everything run again.
    plat::NoteLastInputTime(plat::GetTickCount());
    RunFor(1500);
    EXPECT_FALSE(gScreenSaverSuspended);
    EXPECT_GT(m_app->m_iUpdateCount, updates + 20);
    // In full screen the check does nothing.
    m_app->m_bCurrentlyWindowed = false;
    m_clock->AdvanceMs(120000);
    m_app->CheckScreenSaver(plat::TimeGetTime());
    EXPECT_FALSE(gScreenSaverSuspended);
}

TEST_F(MainLoopTest, FailedPresentTriesToBringTheDisplayBack)
{
    m_app->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    m_app->m_presentOk = false;
    RunFor(100);
    EXPECT_TRUE(gRedrawFailed);
    m_app->m_presentOk = true;
    RunFor(100);
    EXPECT_FALSE(gRedrawFailed);
}

} // namespace
