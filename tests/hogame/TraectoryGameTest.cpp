/*
 * Checks the tracing game on paths whose points are known in advance: Path keys a guide widget in
 * a straight line, and a TTraectoryGame samples it into m_Path. Single-game tests call the mouse
 * handlers directly, while cycle tests run whatever callback names the source widget currently
 * holds, so they also prove which game is armed. Counters record the outcome callbacks. The last
 * fixture drags the mouse through the running application and its own cycle. Instance numbers are
 * part of the callback names, so the shared counter is zeroed around each fixture test.
 */
#include "hogame/TTraectoryGameCycle.h"

#include <gtest/gtest.h>

#include "HogameTestSupport.h"
#include "layout/AnimationContainer.h"
#include "layout/LayoutTestSupport.h"
#include "layout/hxAnimationManager.h"

using namespace hotest;

namespace {

// The event source of a path: a plain widget with the mouse callbacks as properties.
class TraceWidget : public TextPropertyWidget {
public:
    explicit TraceWidget(const hxWidgetCreateInfo* info) : TextPropertyWidget(info, Table()) {}
    static const hxPropertyDesc* Table()
    {
        // Returned as a bare pointer without a count, so the table is static to outlive the call,
        // and the null-named entry is its only end mark.
        static const hxPropertyDesc table[] = {
            {"Top", HX_PROPERTY_FLOAT},         {"Left", HX_PROPERTY_FLOAT},
            {"Width", HX_PROPERTY_INT},         {"Height", HX_PROPERTY_INT},
            {"zOrder", HX_PROPERTY_INT},        {"Visible", HX_PROPERTY_INT},
            {"Layer", HX_PROPERTY_INT},         {"IgnoreMouseClicks", HX_PROPERTY_INT},
            {"OnClickCallback", HX_PROPERTY_TEXT}, {"OnMouseDragCallback", HX_PROPERTY_TEXT},
            {"OnMouseUpCallback", HX_PROPERTY_TEXT}, {nullptr, 0},
        };
        return table;
    }
};

hxWidget* CreateTraceWidget(const hxWidgetCreateInfo* info) { return new TraceWidget(info); }

// Counts callback runs. Each Make builds a new functor that points back at this counter, so one
// counter can serve several games but must outlive them.
class Counter {
public:
    void Hit(void*) { ++count; }
    std::unique_ptr<ThxFunctorBase> Make() { return MakeCallback(this, &Counter::Hit); }
    int count = 0;
};

class TraectoryGameTest : public layouttest::LayoutFixture {
protected:
    TraectoryGameTest() { m_realAnimations = true; }
    void SetUp() override
    {
        TTraectoryGame::gInstanceCounter = 0;
        LayoutFixture::SetUp();
        gWidgetClassRegistry.Register("TraceWidget", &CreateTraceWidget);
        source = gLayoutManager->CreateWidget("TraceWidget", "trace_source", m_screen);
        source->SetValueByName("Visible", "0", 0);
    }
    void TearDown() override
    {
        // The games go first, because their destructors take their callback names out of the
        // registry, and that belongs before the base fixture is torn down.
        cycle.reset();
        TTraectoryGame::gInstanceCounter = 0;
        LayoutFixture::TearDown();
    }

    // A path along y = top: the guide's "Left" is 10 x frame, keyed at the given frames.
    void Path(const std::string& name, const std::string& guide, int top, const std::vector<int>& keys, int w = 0,
              int h = 0)
    {
        // The size is applied only when the guide is first created; a second path on an existing
        // guide ignores w and h.
        hxWidget* g = gLayoutManager->FindWidget(guide);
        if (!g) {
            g = gLayoutManager->CreateWidget("TraceWidget", guide, m_screen);
            g->SetIntByName("Width", w, 0);
            g->SetIntByName("Height", h, 0);
        }
        AnimationContainer* a = gAnimationManager->CreateAnimation(name);
        for (int frame : keys) {
            // Only the listed frames get keys; the frames between are interpolated. Keys at 0 and
            // 2 give Left 0 and 20, so frame 1 lies at 10 without being keyed.
            a->SetKey(guide, "Left", std::to_string(10 * frame), HX_PROPERTY_FLOAT, frame);
            a->SetKey(guide, "Top", std::to_string(top), HX_PROPERTY_FLOAT, frame);
        }
    }

    static hxCallbackInfo At(int x, int y)
    {
        hxCallbackInfo info;
        info.x = x;
        info.y = y;
        return info;
    }
    // Calls the handler itself instead of the name on the widget, so it reaches a game even when
    // that game is not active.
    void Press(TTraectoryGame& g, int x, int y)
    {
        hxCallbackInfo info = At(x, y);
        g.OnMouseDown(&info);
    }
    void DragTo(TTraectoryGame& g, int x, int y)
    {
        hxCallbackInfo info = At(x, y);
        g.OnMouseDrag(&info);
    }
    std::string Source(const char* property) { return Prop("trace_source", property); }

    hxWidget* source = nullptr;
    Counter traced, failed;
    std::unique_ptr<TTraectoryGameCycle> cycle;
};

TEST_F(TraectoryGameTest, NamesAreNumberedFromOneAndGoWithTheirGame)
{
    Path("p", "guide", 0, {0, 10});
    // Ten games, so that the number in the names grows to two digits; the null callbacks show that
    // a game needs none.
    std::vector<std::unique_ptr<TTraectoryGame>> games;
    for (int i = 0; i < 10; ++i)
        games.push_back(std::make_unique<TTraectoryGame>("trace_source", "p", "guide", false, 30, nullptr, nullptr,
                                                         false));
    EXPECT_EQ(games[0]->m_szMouseDown, "TTraectoryGameMouseDownCallback1");
    EXPECT_EQ(games[9]->m_szMouseDrag, "TTraectoryGameMouseDragCallback10");
    EXPECT_EQ(games[9]->m_szMouseUp, "TTraectoryGameMouseUpCallback10");
    EXPECT_TRUE(hxRegisterCallback::IsRegistered("TTraectoryGameMouseUpCallback10"));
    games.clear();
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("TTraectoryGameMouseUpCallback10"));
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("TTraectoryGameMouseDownCallback1"));
}

TEST_F(TraectoryGameTest, PathFollowsTheGuideAndItsCentre)
{
    Path("p", "guide", 50, {0, 2, 4}, 21, 9);
    TTraectoryGame corner("trace_source", "p", "guide", false, 30, nullptr, nullptr, false);
    TTraectoryGame centre("trace_source", "p", "guide", true, 30, nullptr, nullptr, false);
    // One point per frame from 0 to 4, not one per key.
    ASSERT_EQ(corner.m_Path.size(), 5u);
    EXPECT_EQ(corner.m_Path[1].x, 10);
    EXPECT_EQ(corner.m_Path[1].y, 50);
    EXPECT_FALSE(corner.m_Path[1].keyed);
    EXPECT_TRUE(corner.m_Path[2].keyed);
    // The half size is added and the result cut to whole pixels: 10 + 21 / 2 = 20 and 50 + 9 / 2 =
    // 54.
    EXPECT_EQ(centre.m_Path[1].x, 20);
    EXPECT_EQ(centre.m_Path[1].y, 54);
}

TEST_F(TraectoryGameTest, APressWithinTheToleranceStartsTheAttemptAndOneFurtherFails)
{
    Path("p", "guide", 0, {0, 10});
    source->SetFloatByName("Left", 5, 0);
    TTraectoryGame game("trace_source", "p", "guide", false, 30, traced.Make(), failed.Make(), true);
    FakeHintManager hints;
    game.m_pHint = &hints;
    game.Activate();
    // Pointer positions are relative to the source widget, whose Left is 5: x becomes 13 + 5 = 18,
    // and 18, 24 is exactly 30 from 0, 0. A distance equal to the tolerance still passes.
    Press(game, -5 + 18, 24); // 30 px from the first point
    EXPECT_FALSE(game.m_bFailed);
    EXPECT_EQ(failed.count, 0);
    ASSERT_EQ(hints.texts.size(), 1u);
    EXPECT_EQ(hints.texts[0], "It's a good start...");
    // Now 0, 31 on the screen, one pixel too far. A failed press leaves the game armed, unlike a
    // failed drag.
    Press(game, -5, 31);
    EXPECT_TRUE(game.m_bFailed);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(Source("OnClickCallback"), game.m_szMouseDown); // still active: press again
}

// Keys at frames 0, 3, 6, 9 and 12, 10 px apart per frame.
TEST_F(TraectoryGameTest, AJumpNumbersTheSkippedKeysInOrderAndGoingBackUndoesThem)
{
    Path("p", "guide", 0, {0, 3, 6, 9, 12});
    TTraectoryGame game("trace_source", "p", "guide", false, 30, traced.Make(), failed.Make(), false);
    game.Activate();
    Press(game, 0, 0);
    DragTo(game, 20, 0);
    EXPECT_EQ(game.m_iCurrentIndex, 2);
    DragTo(game, 90, 0); // jumps from 2 to 9
    EXPECT_EQ(game.m_iCurrentIndex, 9);
    // The drag went over keys 3 and 6 without an event on them, yet they must count as passed in
    // path order, or a quick mouse could not finish a path.
    EXPECT_LT(game.m_Path[3].order, game.m_Path[6].order);
    EXPECT_LT(game.m_Path[6].order, game.m_Path[9].order);
    DragTo(game, 30, 0); // back to key 3
    EXPECT_EQ(game.m_iCurrentIndex, 3);
    EXPECT_FALSE(game.IsComplete());
    // x = 118 is within 30 px of points 9 to 12 alike; the nearest, 12 at x = 120, is taken, and
    // as the last point it completes the path.
    DragTo(game, 118, 0); // on to 12, numbering 3..12 again
    EXPECT_TRUE(game.m_bTraced);
    EXPECT_EQ(traced.count, 1);
    EXPECT_EQ(Source("OnMouseDragCallback"), "");
    EXPECT_EQ(Source("IgnoreMouseClicks"), "1");
    DragTo(game, 0, 0);
    EXPECT_EQ(traced.count, 1);
    EXPECT_EQ(failed.count, 0);
}

TEST_F(TraectoryGameTest, StrayingFromThePathFailsAndDeactivates)
{
    Path("p", "guide", 0, {0, 10});
    TTraectoryGame game("trace_source", "p", "guide", false, 30, traced.Make(), failed.Make(), false);
    game.Activate();
    EXPECT_EQ(Source("Visible"), "1");
    Press(game, 0, 0);
    // The nearest point is 50, 0, so the distance is 31 against a tolerance of 30.
    DragTo(game, 50, 31);
    EXPECT_TRUE(game.m_bFailed);
    EXPECT_EQ(failed.count, 1);
    EXPECT_EQ(Source("Visible"), "0");
    EXPECT_EQ(Source("OnClickCallback"), "");
    DragTo(game, 100, 0); // the attempt is over
    EXPECT_EQ(traced.count, 0);
}

TEST_F(TraectoryGameTest, WithoutPathOrWidgetsNothingCompletesAndNothingBreaks)
{
    TTraectoryGame game("nosource", "nofile", "noguide", true, 30, traced.Make(), failed.Make(), false);
    EXPECT_TRUE(game.m_Path.empty());
    game.Activate();
    Press(game, 0, 0);
    EXPECT_EQ(failed.count, 1);
    DragTo(game, 0, 0);
    // An empty path has no key left to pass, but that must not count as complete.
    EXPECT_FALSE(game.IsComplete());
    EXPECT_EQ(traced.count, 0);

    cycle = std::make_unique<TTraectoryGameCycle>();
    // No expectations follow: these calls pass by returning, first with an empty cycle, then with
    // a game whose widgets do not exist.
    cycle->Start(nullptr, nullptr); // no games
    cycle->AddGame("nosource", "nofile", "noguide", false, 30, nullptr, false);
    cycle->Start(nullptr, nullptr);
    cycle->Stop();
}

class TraectoryCycleTest : public TraectoryGameTest {
protected:
    // Five paths on one event source, each along its own row 100 px apart.
    void Fill(int count)
    {
        cycle = std::make_unique<TTraectoryGameCycle>();
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            Path("path" + n, "guide" + n, 100 * i, {0, 5});
            // The first game has no step callback and the later ones share a counter. Rows 100 px
            // apart are far beyond the tolerance of 30, so a pointer on one row cannot trace
            // another.
            cycle->AddGame("trace_source", "path" + n, "guide" + n, false, 30, i == 0 ? nullptr : step.Make(), false);
        }
    }
    void Trace(int row)
    {
        // Taken before the events, since the drag may move the cycle on. The check below ensures
        // that the source is hooked to this game; one drag from x = 0 to 50 then covers the whole
        // path.
        TTraectoryGame& g = *cycle->m_games[cycle->m_iCurrentGame];
        ASSERT_EQ(Source("OnClickCallback"), g.m_szMouseDown);
        hxCallbackInfo down = At(0, 100 * row);
        hxRegisterCallback::Run(Source("OnClickCallback"), &down);
        hxCallbackInfo drag = At(50, 100 * row);
        hxRegisterCallback::Run(Source("OnMouseDragCallback"), &drag);
    }
    Counter step, complete, failure;
};

TEST_F(TraectoryCycleTest, PathsAreTracedInTurnAndAMissStartsOverFromTheFirst)
{
    Fill(5);
    EXPECT_TRUE(cycle->m_bWaitForPress);
    cycle->Start(complete.Make(), failure.Make());
    for (auto& g : cycle->m_games)
        EXPECT_FALSE(g->m_pPathAnimation->m_bPaused);
    for (int row = 0; row < 4; ++row)
        Trace(row);
    EXPECT_EQ(cycle->m_iCurrentGame, 4);
    // Four paths are done and the first has no step callback, so a count of 4 means that a step
    // callback runs when its game's turn comes, not when its own path is finished.
    EXPECT_EQ(step.count, 4);
    // The fifth path is missed.
    hxCallbackInfo down = At(0, 400);
    hxRegisterCallback::Run(Source("OnClickCallback"), &down);
    hxCallbackInfo stray = At(50, 450);
    hxRegisterCallback::Run(Source("OnMouseDragCallback"), &stray);
    EXPECT_EQ(failure.count, 1);
    EXPECT_EQ(cycle->m_iCurrentGame, 0);
    EXPECT_EQ(Source("OnClickCallback"), cycle->m_games[0]->m_szMouseDown);
    EXPECT_FALSE(cycle->m_games[0]->m_pPathAnimation->m_bPaused);

    for (int row = 0; row < 5; ++row)
        Trace(row);
    EXPECT_EQ(complete.count, 1);
    for (auto& g : cycle->m_games)
        EXPECT_TRUE(g->m_pPathAnimation->m_bPaused);
}

TEST_F(TraectoryCycleTest, WithoutWaitingTheNextPathStartsWhereThePointerIs)
{
    Fill(2);
    cycle->m_bWaitForPress = false;
    cycle->Start(complete.Make(), failure.Make());
    Trace(0);
    // The next path starts 100 px below the pointer: its start check fails at once.
    EXPECT_EQ(failure.count, 1);
    EXPECT_EQ(cycle->m_iCurrentGame, 0);

    // Paths that go on where the last ended start at once.
    cycle->Clear();
    // The first key at frame 5 puts the start at x = 50, where path0 ends, so the start check
    // passes without a new press and the next drag alone completes the cycle.
    Path("next", "guideN", 0, {5, 10});
    cycle->AddGame("trace_source", "path0", "guide0", false, 30, nullptr, false);
    cycle->AddGame("trace_source", "next", "guideN", false, 30, nullptr, false);
    cycle->Start(complete.Make(), failure.Make());
    Trace(0);
    EXPECT_EQ(cycle->m_iCurrentGame, 1);
    EXPECT_FALSE(cycle->m_games[1]->m_bFailed);
    hxCallbackInfo drag = At(100, 0);
    hxRegisterCallback::Run(Source("OnMouseDragCallback"), &drag);
    EXPECT_EQ(complete.count, 1);
}

TEST_F(TraectoryCycleTest, StopResetsAndClearDestroysTheGames)
{
    Fill(3);
    cycle->Start(nullptr, nullptr);
    Trace(0);
    cycle->Stop();
    EXPECT_EQ(cycle->m_iCurrentGame, 0);
    EXPECT_EQ(Source("OnClickCallback"), "");
    // The third game was never reached, but Start had set its path animation playing too, so Stop
    // has to pause it as well.
    EXPECT_TRUE(cycle->m_games[2]->m_pPathAnimation->m_bPaused);
    cycle->m_bWaitForPress = false;
    cycle->Clear();
    EXPECT_TRUE(cycle->m_games.empty());
    EXPECT_TRUE(cycle->m_stepCallbacks.empty());
    // Clear drops the games, their step callbacks and their names, but keeps the waiting mode
    // chosen by the owner.
    EXPECT_FALSE(cycle->m_bWaitForPress);
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("TTraectoryGameMouseDownCallback1"));
}

} // namespace

#include "PlayHarness.h"

namespace {

class TracePlayThrough : public PlayHarness {
protected:
    void Drag(const std::vector<std::pair<int, int>>& points)
    {
        // The pointer is moved to the start before the button goes down. At least one point is
        // required; the wait ends when the application has taken all queued input.
        Feed(plat::InputEvent::Type::MouseMove, points[0].first, points[0].second, 0);
        Feed(plat::InputEvent::Type::ButtonDown, points[0].first, points[0].second, 1);
        for (size_t i = 1; i < points.size(); ++i)
            Feed(plat::InputEvent::Type::MouseMove, points[i].first, points[i].second, 1);
        Feed(plat::InputEvent::Type::ButtonUp, points.back().first, points.back().second, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
};

// The test scene's path runs right from 160, 160 to 360, 160, then down to 360, 360 (the guide's
// centre); it is traced with the mouse through the game's own cycle.
TEST_F(TracePlayThrough, ThePathIsTracedByDraggingAndAStrayStartsOver)
{
    StartGame();
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\hotest\\trace.xml", false));
    TTraectoryGameCycle& cycle = app->m_traectoryGames;
    cycle.Clear();
    cycle.AddGame("trace_area", "screen\\hotest\\trace_path.xml", "trace_guide", true, 30, nullptr, false);
    Counter complete, failure;
    cycle.Start(complete.Make(), failure.Make());
    EXPECT_EQ(Prop("trace_area", "Visible"), "1");

    // The last point, 300, 260, is 60 px from the downward leg and 100 px from the level one, so
    // it fails against 30.
    Drag({{160, 160}, {260, 160}, {360, 160}, {300, 260}}); // cuts the corner
    EXPECT_EQ(failure.count, 1);
    EXPECT_EQ(complete.count, 0);

    // No new Start: the failure armed the first path again. The start is about 7 px off and the
    // later points at most 5 px, all within the tolerance.
    Drag({{165, 165}, {260, 160}, {360, 170}, {355, 260}, {360, 360}});
    EXPECT_EQ(complete.count, 1);
    EXPECT_EQ(Prop("trace_area", "Visible"), "0");
    // The cycle is the application's and outlives the two local counters, so it is emptied before
    // they go.
    cycle.Stop();
    cycle.Clear();
}

} // namespace
