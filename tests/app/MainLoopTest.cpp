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
        const int updates = mApp->m_iUpdateCount;
        const int presents = mApp->m_presents;
        const int frames = mApp->m_frames;
        int guard = 0;
        while (static_cast<int32_t>(plat::TimeGetTime() - end) < 0 && ++guard < 1000000) {
            mApp->PumpAndStep(nullptr);
            Pass();
        }
        EXPECT_LT(guard, 1000000) << "the loop stood still";
        return {mApp->m_iUpdateCount - updates, mApp->m_presents - presents, mApp->m_frames - frames};
    }
    // A pass of the loop takes a tenth of a millisecond of real time.
    void Pass() { mClock->AdvanceCounts(plat::QueryPerformanceFrequency() / 10000); }
    // Something new to show every frame.
    void DirtyEveryFrame()
    {
        mApp->m_onFrame = [this] { mApp->m_bForceRedraw = true; };
    }
};

TEST_F(MainLoopTest, HundredUpdatesPerSecondOfGameTimeAtEveryTimeScale)
{
    mApp->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    const struct { double scale; int updates; } cases[] = {{1.0, 100}, {0.25, 25}, {2.0, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        mApp->m_dTimeScale = c.scale;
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
    mApp->m_bLoadingNoticed = true;
    mApp->m_dTimeScale = 0.25;
    mApp->m_iStepState = 1;
    mApp->m_bUpdatedSinceDraw = true;
    mApp->m_dLag = 1000.0; // far behind, so every decision would update
    mApp->m_dwLastLagTime = plat::TimeGetTime();
    std::vector<int> drawsAt;
    for (int decision = 1; decision <= 6; ++decision) {
        const int presents = mApp->m_presents;
        mApp->m_bForceRedraw = true;
        mApp->m_iStepState = 1;
        mApp->TimedStep(true);
        if (mApp->m_presents != presents)
            drawsAt.push_back(decision);
    }
    EXPECT_EQ(drawsAt, (std::vector<int>{3, 6}));
}

TEST_F(MainLoopTest, RefreshLinkedPacingAt60HzRunsOneOrTwoUpdatesPerFrame)
{
    mApp->m_bLoadingNoticed = true;
    mApp->m_bRefreshLinked = true;
    mApp->m_iRefreshRate = 60;
    mApp->m_bCurrentlyWindowed = false; // full screen: the present waits for the vertical blank
    DirtyEveryFrame();
    // The present ends on the next blank of a 60 Hz display.
    std::vector<int> perFrame;
    int lastCount = 0;
    mApp->m_onFrame = [&] {
        mApp->m_bForceRedraw = true;
        perFrame.push_back(mApp->m_iUpdateCount - lastCount);
        lastCount = mApp->m_iUpdateCount;
    };
    const uint32_t origin = plat::TimeGetTime();
    mApp->m_presentMs = 0;
    int blanks = 0;
    const auto waitForBlank = [&] {
        ++blanks;
        const uint32_t target = origin + static_cast<uint32_t>(blanks * 1000 / 60);
        const uint32_t now = plat::TimeGetTime();
        if (static_cast<int32_t>(target - now) > 0)
            mClock->AdvanceMs(target - now);
    };
    int presents = 0;
    const uint32_t end = origin + 3000;
    int guard = 0;
    while (static_cast<int32_t>(plat::TimeGetTime() - end) < 0 && ++guard < 200000) {
        const int before = mApp->m_presents;
        mApp->PumpAndStep(nullptr);
        Pass();
        if (mApp->m_presents != before) {
            ++presents;
            waitForBlank();
        }
    }
    ASSERT_LT(guard, 200000) << "time stood still";
    EXPECT_FALSE(mApp->m_bVSyncBroken);
    EXPECT_NEAR(presents, 180, 3);
    EXPECT_NEAR(mApp->m_iUpdateCount, 300, 5);
    ASSERT_GT(perFrame.size(), 100u);
    for (size_t i = 5; i < perFrame.size(); ++i)
        EXPECT_TRUE(perFrame[i] == 1 || perFrame[i] == 2) << "frame " << i << ": " << perFrame[i];
}

TEST_F(MainLoopTest, PresentsThatDoNotWaitSwitchToTimerPacingAfterThreeStrikes)
{
    mApp->m_bLoadingNoticed = true;
    mApp->m_bRefreshLinked = true;
    mApp->m_iRefreshRate = 100;
    mApp->m_bCurrentlyWindowed = false;
    DirtyEveryFrame();
    // No present waits: updates race ahead of the clock, a hundred of them in no time at all.
    int guard = 0;
    while (!mApp->m_bVSyncBroken && ++guard < 100000)
        mApp->PumpAndStep(nullptr);
    ASSERT_TRUE(mApp->m_bVSyncBroken);
    // The first group only starts the count; three more, each within 800 ms, break it.
    EXPECT_GE(mApp->m_iUpdateCount, 400);
    EXPECT_LE(mApp->m_iUpdateCount, 800);
    // From now on the timer paces: a hundred a second.
    const Counts n = RunFor(2000);
    EXPECT_NEAR(n.updates, 200, 3);
}

TEST_F(MainLoopTest, LagIsClampedAndAResetLagMeansNoBurst)
{
    mApp->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    RunFor(200);
    const struct { bool reset; int maxBurst; } cases[] = {{false, 20}, {true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset);
        RunFor(95);
        mClock->AdvanceMs(3000); // the loop stood still: a window drag, a system box
        if (c.reset)
            mApp->ResetFrameTimer();
        const uint32_t stalled = plat::TimeGetTime();
        const int before = mApp->m_iUpdateCount;
        int guard = 0;
        // The updates that follow before the clock moves again are the catch-up.
        while (plat::TimeGetTime() == stalled && ++guard < 10000)
            mApp->PumpAndStep(nullptr);
        const int burst = mApp->m_iUpdateCount - before;
        EXPECT_LE(burst, c.maxBurst);
        if (!c.reset) {
            EXPECT_GE(burst, 19); // 200 ms of lag is still caught up
        }
    }
}

TEST_F(MainLoopTest, NothingDirtyStillPresentsOncePerSecond)
{
    mApp->m_bLoadingNoticed = true;
    RunFor(100);
    const Counts n = RunFor(5000);
    EXPECT_GE(n.updates, 495);
    EXPECT_NEAR(n.presents, 5, 1);
    // A forced redraw goes out at once.
    mApp->m_bForceRedraw = true;
    const int before = mApp->m_presents;
    RunFor(20);
    EXPECT_EQ(mApp->m_presents, before + 1);
}

TEST_F(MainLoopTest, WhileLoadingFramesAreFiftyMillisecondsApart)
{
    mApp->m_bLoadingStarted = true; // a loading thread that has not finished
    mApp->m_bLoadingWait = false;
    DirtyEveryFrame();
    const Counts n = RunFor(2000);
    EXPECT_LE(n.presents, 41);
    EXPECT_GE(n.presents, 30);
    mApp->m_bLoadingDone = true;
    mApp->Update(); // the end of loading is noticed
    EXPECT_TRUE(mApp->m_bLoadingNoticed);
    EXPECT_EQ(mApp->m_loadingCompleted, 1);
    mApp->Update();
    EXPECT_EQ(mApp->m_loadingCompleted, 1); // once
}

TEST_F(MainLoopTest, ShutdownFromAnotherThreadIsCarriedOutByTheNextTimedStep)
{
    std::thread other([this] { mApp->Shutdown(); });
    other.join();
    EXPECT_TRUE(mApp->m_bShutdownRequested);
    EXPECT_FALSE(mApp->m_bShutdown);
    EXPECT_TRUE(mApp->m_steps.empty());
    mApp->m_iStepState = 1;
    mApp->TimedStep(true);
    EXPECT_TRUE(mApp->m_bShutdown);
    EXPECT_EQ(mApp->m_steps, (std::vector<std::string>{"OnShutdown"}));
    // A loop that is quitting hands out nothing more: nested loops unwind.
    EXPECT_FALSE(mApp->PumpAndStep(nullptr));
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
    mApp->m_iPumpDepth = 1;
    mApp->SafeDelete(new Tracked(outerGone));
    mApp->m_iPumpDepth = 2; // a modal dialog's nested loop
    mApp->SafeDelete(new Tracked(innerGone));
    mApp->FlushDeferredDeletes();
    EXPECT_TRUE(innerGone);
    EXPECT_FALSE(outerGone);
    mApp->m_iPumpDepth = 1;
    mApp->FlushDeferredDeletes();
    EXPECT_TRUE(outerGone);
    mApp->m_iPumpDepth = 0;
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
    mApp->AddDialog(7, dialog);
    mApp->m_bLoadingNoticed = true;
    // A handler of the main loop waits for the dialog; inside the wait a button answers and kills it.
    mApp->m_onFrame = [&] {
        if (!gone && mApp->GetDialog(7)) {
            dialog->m_iResultId = 1000;
            mApp->KillDialog(7);
        }
    };
    mApp->m_iPumpDepth = 1; // the main loop's pass the handler runs in
    const int result = dialog->WaitForResult(false);
    EXPECT_EQ(result, 1000);
    EXPECT_FALSE(gone); // the wait read it after its nested passes
    mApp->FlushDeferredDeletes();
    EXPECT_TRUE(gone);
    mApp->m_iPumpDepth = 0;
}

TEST_F(MainLoopTest, RunShowsTheWindowRunsTheLoopAndEndsInOrder)
{
    mApp->m_bAutoStartLoading = true;
    mApp->m_onFrame = [this] {
        // The loading thread runs in real time: the close waits until its end has been noticed.
        if (mApp->m_iUpdateCount >= 50 && mApp->m_bLoadingNoticed)
            plat::PostMessage(mWindow, plat::WM_CLOSE, 0, 0);
    };
    mApp->Run();
    EXPECT_TRUE(mApp->m_bShutdown);
    EXPECT_TRUE(mApp->m_bCloseRequested);
    EXPECT_FALSE(mApp->m_bInMainLoop);
    EXPECT_TRUE(mApp->m_bLoadingDone);
    EXPECT_EQ(mApp->m_loadingCompleted, 1);
    EXPECT_GE(mApp->m_iUpdateCount, 50);
    EXPECT_FALSE(plat::IsWindowVisible(mWindow)); // shown for the run, hidden by Shutdown
    EXPECT_EQ(mApp->m_saves, 1); // at the end of the run; Shutdown saves only loaded settings
    EXPECT_DOUBLE_EQ(mApp->GetLoadingProgress(), 1.0);
    // The cursor thread ended with the run.
    mApp->StopCursorThread();
    EXPECT_FALSE(mApp->m_bCursorThreadRunning);
}

TEST_F(MainLoopTest, QuitStateEndsTheRunAndTheCursorThreadStillEndsBeforeTheDisplay)
{
    mApp->m_onFrame = [this] {
        if (mApp->m_iUpdateCount >= 20)
            mApp->m_bShutdown = true; // the game's quit state: none of Shutdown's steps
    };
    mApp->Run();
    EXPECT_TRUE(mApp->m_steps.empty()); // no OnShutdown
    // Destroying the application joins the cursor thread before the display goes.
    mApp->m_hWnd = nullptr;
    mApp.reset();
    SUCCEED();
}

TEST_F(MainLoopTest, ScreenSaverSuspendsTheGameBeforeTheSystemStartsIt)
{
    plat::SetScreenSaverOverride(60, true, false); // a minute; the game stops at 58 s
    mApp->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    plat::NoteLastInputTime(plat::GetTickCount());
    RunFor(57000);
    EXPECT_FALSE(gScreenSaverSuspended);
    RunFor(3000);
    EXPECT_TRUE(gScreenSaverSuspended);
    const int updates = mApp->m_iUpdateCount;
    RunFor(500);
    EXPECT_EQ(mApp->m_iUpdateCount, updates); // nothing moves
    // The user comes back: the next check, within about a second, lets everything run again.
    plat::NoteLastInputTime(plat::GetTickCount());
    RunFor(1500);
    EXPECT_FALSE(gScreenSaverSuspended);
    EXPECT_GT(mApp->m_iUpdateCount, updates + 20);
    // In full screen the check does nothing.
    mApp->m_bCurrentlyWindowed = false;
    mClock->AdvanceMs(120000);
    mApp->CheckScreenSaver(plat::TimeGetTime());
    EXPECT_FALSE(gScreenSaverSuspended);
}

TEST_F(MainLoopTest, FailedPresentTriesToBringTheDisplayBack)
{
    mApp->m_bLoadingNoticed = true;
    DirtyEveryFrame();
    mApp->m_presentOk = false;
    RunFor(100);
    EXPECT_TRUE(gRedrawFailed);
    mApp->m_presentOk = true;
    RunFor(100);
    EXPECT_FALSE(gRedrawFailed);
}

} // namespace
