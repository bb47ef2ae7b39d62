// The hall's scrolling on the sample data: the arrows (a click glides to an end, resting on one scrolls
// after half a second), the drag of the hall, the paused clock, and the place kept between visits.
#include "scenes/GameHarness.h"

#include "core/GameClock.h"
#include "scenes/location34/TScreen_4_1.h"

using namespace gametest;

namespace {

constexpr int kWideLayer = 2;
constexpr float kRange = 500.0f;

class HallScrollTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
        app->SetState(STATE_SCREEN_4_1, false);
        Run(1200);
        MoveTo(512, 300);
    }
    TScreen_4_1* Hall() { return ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1); }
    TScenePanorama& Spring() { return Hall()->m_ScrollSpring; }
    static float Shown() { return -gLayoutManager->m_fLayerOffsetX[kWideLayer]; }
    void Enter(const char* arrow)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(arrow, x, y)) << arrow;
        MoveTo(x, y);
    }
    // The hall resting at a place, shown there.
    void RestAt(float position)
    {
        Spring().Rest(position);
        Run(20);
        ASSERT_FLOAT_EQ(Shown(), position);
    }
    // A press on the hall, the pointer moved with the button held, and the release.
    void Drag(int fromX, int byX, int y = 550)
    {
        Feed(plat::InputEvent::Type::MouseMove, fromX, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, fromX, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        ASSERT_TRUE(Spring().m_bDragging);
        EXPECT_EQ(app->m_Cursor.GetKind(), 14);
        Feed(plat::InputEvent::Type::MouseMove, fromX + byX, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    void Drop(int x, int y = 550)
    {
        Feed(plat::InputEvent::Type::ButtonUp, x, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
};

TEST_F(HallScrollTest, TheHallIsWiderThanThePlayFieldByItsRangeAndStartsAtTheLeft)
{
    EXPECT_EQ(gLayoutManager->GetWidestLayer(), kWideLayer);
    EXPECT_FLOAT_EQ(TScenePanorama::ScrollRange(), kRange);
    EXPECT_FLOAT_EQ(Spring().m_position, 0.0f);
    EXPECT_FLOAT_EQ(Spring().m_stiffness, 1.0f);
    EXPECT_FLOAT_EQ(Spring().m_damping, 2.0f);
    const struct {
        const char* widget;
        const char* property;
        const char* callback;
    } bound[] = {{"ScrollLeft", "OnClickCallback", "S41_SLEFT_CLICK"},
                 {"ScrollLeft", "OnMouseEnterCallback", "S41_SLEFT_ENTER"},
                 {"ScrollLeft", "OnMouseLeaveCallback", "S41_SLEFT_LEAVE"},
                 {"ScrollRight", "OnClickCallback", "S41_SRIGHT_CLICK"},
                 {"ScrollRight", "OnMouseEnterCallback", "S41_SRIGHT_ENTER"},
                 {"ScrollRight", "OnMouseLeaveCallback", "S41_SRIGHT_LEAVE"},
                 {"Scroll_cather", "OnClickCallback", "S41_mouse_down"},
                 {"Scroll_cather", "OnMouseDragCallback", "S41_mouse_drag"},
                 {"Scroll_cather", "OnMouseUpCallback", "S41_mouse_up"}};
    for (const auto& b : bound)
        EXPECT_EQ(hotest::Prop(b.widget, b.property), b.callback) << b.widget << " " << b.property;
}

TEST_F(HallScrollTest, TheRightArrowSendsTheHallGlidingToTheEndWithoutOvershoot)
{
    ASSERT_NO_FATAL_FAILURE(Enter("ScrollRight"));
    EXPECT_EQ(app->m_Cursor.GetKind(), 4);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollRight", x, y));
    ClickAt(x, y);
    EXPECT_FLOAT_EQ(Spring().m_target, kRange);
    Run(10);
    // Sent to the end, the scroll cursor turns back into the arrow though the pointer rests on it.
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    MoveTo(512, 300);
    float last = Spring().m_position;
    EXPECT_LT(last, 100.0f) << "the hall glides, it does not jump";
    // A spring this soft ends a hair short of its target.
    for (int i = 0; i < 2500 && Spring().m_position < kRange - 0.01f; ++i) {
        Run(10);
        EXPECT_GE(Spring().m_position, last);
        EXPECT_LE(Spring().m_position, kRange);
        last = Spring().m_position;
    }
    EXPECT_NEAR(Spring().m_position, kRange, 0.01f);
    EXPECT_NEAR(Shown(), kRange, 0.01f);
}

// Resting on the right arrow scrolls only after half a second, at 600 pixels a second, up to the end.
TEST_F(HallScrollTest, HoveringMovesTheTargetAfterHalfASecondAndStopsAtTheEnd)
{
    const struct {
        int restMs;
        float target;
        float within;
    } cases[] = {{300, 0.0f, 0.0f}, {500, 0.0f, 6.1f}, {800, 180.0f, 6.1f}, {1500, kRange, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restMs);
        RestAt(0.0f);
        ASSERT_NO_FATAL_FAILURE(Enter("ScrollRight"));
        Run(c.restMs);
        const float target = Spring().m_target;
        MoveTo(512, 300);
        EXPECT_NEAR(target, c.target, c.within);
        EXPECT_EQ(Spring().m_fRightArrowTime, 0.0f);
    }
}

TEST_F(HallScrollTest, TheRightArrowWinsOverTheLeftWhenBothAreRestedOn)
{
    RestAt(250.0f);
    const float now = static_cast<float>(GetGameTime());
    Spring().m_fLeftArrowTime = now - 2.0f;
    Spring().m_fRightArrowTime = now - 2.0f;
    Run(100);
    EXPECT_GT(Spring().m_target, 250.0f);
    Spring().m_fRightArrowTime = 0.0f;
    const float before = Spring().m_target;
    Run(100);
    EXPECT_LT(Spring().m_target, before);
}

TEST_F(HallScrollTest, NothingMovesWhileTheGameClockStandsStill)
{
    RestAt(100.0f);
    Spring().m_target = 400.0f;
    Spring().m_fRightArrowTime = static_cast<float>(GetGameTime()) - 2.0f;
    PauseGameTime(true);
    // The step up to the pause is still taken.
    Run(20);
    const float target = Spring().m_target;
    const float position = Spring().m_position;
    Run(500);
    EXPECT_FLOAT_EQ(Spring().m_target, target);
    EXPECT_FLOAT_EQ(Spring().m_position, position);
    EXPECT_LT(target, 420.0f);
    PauseGameTime(false);
    Run(100);
    EXPECT_GT(Spring().m_target, target + 50.0f);
    EXPECT_GT(Spring().m_position, position);
}

// The drag follows the pointer at once; past the left end the spring keeps the place, the hall shows 0.
TEST_F(HallScrollTest, TheDragFollowsThePointerAndThePastTheEndIsShownAtTheEnd)
{
    const struct {
        int by;
        float position;
        float shown;
    } cases[] = {{100, 200.0f, 200.0f}, {400, -100.0f, 0.0f}, {-150, 450.0f, 450.0f}, {-400, 700.0f, kRange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        RestAt(300.0f);
        ASSERT_NO_FATAL_FAILURE(Drag(500, c.by));
        EXPECT_EQ(Spring().m_iDragStartScroll, 300);
        EXPECT_FLOAT_EQ(Spring().m_position, c.position);
        EXPECT_FLOAT_EQ(Spring().m_target, c.position);
        Run(100);
        // The hall moved under the pointer does not move it further.
        EXPECT_FLOAT_EQ(Spring().m_position, c.position);
        EXPECT_FLOAT_EQ(Shown(), c.shown);
        Drop(500 + c.by);
        EXPECT_FALSE(Spring().m_bDragging);
        EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    }
    // Dragged past the left end, the left arrow still shows its scroll cursor, and keeps it: the target
    // is not exactly the end.
    RestAt(300.0f);
    ASSERT_NO_FATAL_FAILURE(Drag(500, 400));
    Drop(900);
    ASSERT_NO_FATAL_FAILURE(Enter("ScrollLeft"));
    EXPECT_EQ(app->m_Cursor.GetKind(), 3);
    Run(100);
    EXPECT_EQ(app->m_Cursor.GetKind(), 3);
}

TEST_F(HallScrollTest, ADragMoveWithoutAPressAndADragWithoutTheBackgroundDoNothing)
{
    RestAt(300.0f);
    hxCallbackInfo info;
    info.x = 900;
    Hall()->OnScrollDrag(&info);
    EXPECT_FLOAT_EQ(Spring().m_position, 300.0f);

    gLayoutManager->RemoveWidget("s4_1_back");
    ASSERT_EQ(gLayoutManager->FindWidget("s4_1_back"), nullptr);
    info.x = 500;
    Hall()->OnScrollMouseDown(&info);
    EXPECT_FALSE(Spring().m_bDragging);
    info.x = 600;
    Hall()->OnScrollDrag(&info);
    EXPECT_FLOAT_EQ(Spring().m_position, 300.0f);
    EXPECT_FLOAT_EQ(Spring().m_target, 300.0f);
}

TEST_F(HallScrollTest, WithNoWideLayerArrowsAndDragMoveTheSpringButNotTheHall)
{
    SetIntProp("Screen", "Layer2Width", 1024);
    ASSERT_FLOAT_EQ(TScenePanorama::ScrollRange(), 0.0f);
    RestAt(0.0f);
    ASSERT_NO_FATAL_FAILURE(Drag(500, -200));
    Drop(300);
    EXPECT_FLOAT_EQ(Spring().m_target, 200.0f);
    Run(200);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
    EXPECT_FLOAT_EQ(gLayoutManager->m_fLayerOffsetX[kWideLayer], 0.0f);
}

// The scene lives for the run: the hall is found where it was left, without a glide; a new game's
// scenes start at the left end.
TEST_F(HallScrollTest, TheHallIsFoundWhereItWasLeftAndANewSceneSetStartsAtTheLeft)
{
    RestAt(kRange);
    app->SetState(STATE_SCREEN_4_4, false);
    Run(300);
    app->SetState(STATE_SCREEN_4_1, false);
    Run(10);
    EXPECT_FLOAT_EQ(Spring().m_target, kRange);
    EXPECT_FLOAT_EQ(Shown(), kRange);
    Run(1000);
    EXPECT_FLOAT_EQ(Shown(), kRange);

    app->CreateScenes();
    app->SetState(STATE_SCREEN_4_1, false);
    Run(100);
    EXPECT_FLOAT_EQ(Spring().m_position, 0.0f);
    EXPECT_FLOAT_EQ(Shown(), 0.0f);
}

TEST_F(HallScrollTest, OpeningAStatueStopsTheHallBehindIt)
{
    RestAt(0.0f);
    Spring().m_target = kRange;
    Run(500);
    const float position = Spring().m_position;
    ASSERT_GT(position, 0.0f);
    Hall()->ShowZoom(2, kOpen, kAtOnce);
    EXPECT_FLOAT_EQ(Spring().m_target, Spring().m_position);
    Run(500);
    EXPECT_NEAR(Spring().m_position, position, 1.0f);
}

} // namespace
