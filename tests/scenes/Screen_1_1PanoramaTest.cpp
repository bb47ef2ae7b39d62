// The camp's panorama: the arrows (a click springs to an end, hovering scrolls after half a second),
// the drag on the background, the cap on a late frame, and nothing of it before the tent stands.
#include "scenes/GameHarness.h"

#include "core/GameClock.h"

using namespace gametest;

namespace {

// Checks how the camp scrolls, through two values: m_target, where the view should go, and
// m_position, where it is. Arrows, hovering and hints move the target, and the position follows it
// over the next frames; a drag moves both at once. So the tests read the target right after an
// action and the position only after running time. Most start from EnterWithTent, which leaves
// both at 300 with the pointer away from the arrows.
class CampPanoramaTest : public GameHarness {
protected:
    // The camp entered with the tent up, the opening cut-scene gone and the panorama at rest.
    void EnterWithTent()
    {
        TScreen_1_1* camp = EnterCampPastCutScene();
        // Sets the end result of building the tent without playing it. RestoreVisuals must come
        // after the flags, because it makes the scene match them, the arrows' callbacks included.
        camp->m_bTentGameSolved = camp->m_bTentPut = camp->m_bSticksPut = camp->m_bStakesPut = true;
        camp->m_bRopesPut = true;
        camp->m_iCurState = 4;
        camp->RestoreVisuals();
        // Parks the pointer off both arrows, so that no hover is being timed when a test begins.
        MoveTo(512, 300);
        RunMs(100);
    }
    float Target() { return Camp()->m_Panorama.m_target; }
    float Position() { return Camp()->m_Panorama.m_position; }
    float Range() { return static_cast<float>(gLayoutManager->GetScrollRange()); }
};

TEST_F(CampPanoramaTest, LayerNineIsTheWidestAndSetsTheRightEnd)
{
    EnterWithTent();
    EXPECT_EQ(gLayoutManager->GetWidestLayer(), 9);
    EXPECT_EQ(gLayoutManager->GetLayerWidth(9), 2700);
    // The scroll value is the left edge of the view, so the right end is the layer's width less
    // what the screen shows.
    EXPECT_EQ(gLayoutManager->GetScrollRange(), 2700 - app->GetAppPlayWidth());
}

TEST_F(CampPanoramaTest, HoveringLessThanHalfASecondDoesNotScroll)
{
    EnterWithTent();
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollRight", x, y));
    MoveTo(x, y);
    // Kind 4 is the cursor over the right arrow, kind 1 the plain arrow.
    EXPECT_EQ(app->m_Cursor.GetKind(), 4);
    RunMs(300);
    // Leaves after 300 ms, short of the half second, so the target must not have moved at all.
    MoveTo(512, 300);
    EXPECT_FLOAT_EQ(Target(), 300.0f);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
}

TEST_F(CampPanoramaTest, HoveringScrollsAtSixHundredPixelsASecondUpToTheEnd)
{
    EnterWithTent();
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollRight", x, y));
    MoveTo(x, y);
    RunMs(1500);
    // The last second of the hover moved the target (one 10 ms step either way).
    EXPECT_NEAR(Target(), 300.0f + 600.0f, 7.0f);
    // Four more seconds would add 2400 pixels and pass the layer's 2700, so the target has to be
    // held at the range.
    RunMs(4000);
    EXPECT_FLOAT_EQ(Target(), Range());
    // At the end the scroll cursor gives way to the arrow.
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
}

TEST_F(CampPanoramaTest, AFrameThatComesLateMovesAtMostSixtyPixels)
{
    EnterWithTent();
    TScreen_1_1* camp = Camp();
    const float now = static_cast<float>(GetGameTime());
    // Backdates the hover by 5 s, well past the half second, and the last update by 1 s. Uncapped,
    // this one Update would scroll 600 pixels; the cap allows 60.
    camp->m_Panorama.m_fRightArrowTime = now - 5.0f;
    camp->m_Panorama.m_fLastUpdateTime = now - 1.0f;
    const float before = Target();
    camp->Update();
    EXPECT_NEAR(Target() - before, 60.0f, 0.01f);
}

TEST_F(CampPanoramaTest, ClickingTheLeftArrowSpringsBackToTheStartWithoutOvershoot)
{
    EnterWithTent();
    ASSERT_FLOAT_EQ(Position(), 300.0f);
    ASSERT_TRUE(ClickShown("ScrollLeft"));
    EXPECT_FLOAT_EQ(Target(), 0.0f);
    float last = Position();
    // Steps 10 ms at a time for at most 4 s. The position may neither turn back nor fall below 0
    // on any step, which a check of the end alone would miss.
    for (int i = 0; i < 400 && Position() > 0.0f; ++i) {
        RunMs(10);
        EXPECT_LE(Position(), last);
        EXPECT_GE(Position(), 0.0f);
        last = Position();
    }
    EXPECT_FLOAT_EQ(Position(), 0.0f);
    // The layer itself has to have followed, not just the panorama's number.
    EXPECT_FLOAT_EQ(gLayoutManager->m_fLayerOffsetX[9], 0.0f);
}

TEST_F(CampPanoramaTest, TheScrollCursorTurnsIntoTheArrowAtTheEnd)
{
    EnterWithTent();
    TScreen_1_1* camp = Camp();
    camp->m_Panorama.m_target = 0.0f;
    app->m_Cursor.SetKind(3);
    // With the target at 0 there is nothing left to scroll to, so Update must take the scroll
    // cursor away without any mouse movement.
    camp->Update();
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    // Entering the left arrow at the start keeps the arrow but times the hover.
    int x = 0, y = 0;
    ASSERT_TRUE(ScreenCentre("ScrollLeft", x, y));
    MoveTo(x, y);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    EXPECT_GT(camp->m_Panorama.m_fLeftArrowTime, 0.0f);
}

TEST_F(CampPanoramaTest, ClickingTheRightArrowAimsAtTheRightEnd)
{
    EnterWithTent();
    ASSERT_TRUE(ClickShown("ScrollRight"));
    EXPECT_FLOAT_EQ(Target(), Range());
}

TEST_F(CampPanoramaTest, TheDragIsFollowedOneToOne)
{
    EnterWithTent();
    TScreen_1_1* camp = Camp();
    const int y = 600;
    Feed(plat::InputEvent::Type::MouseMove, 500, y, 0);
    Feed(plat::InputEvent::Type::ButtonDown, 500, y, 1);
    // Feed only queues the events, so the queue must be empty before the drag can be checked.
    RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    ASSERT_TRUE(camp->m_Panorama.m_bDragging);
    EXPECT_EQ(camp->m_Panorama.m_iDragStartScroll, 300);
    EXPECT_EQ(app->m_Cursor.GetKind(), 14);
    Feed(plat::InputEvent::Type::MouseMove, 600, y, 0);
    RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    // The pointer went 100 pixels right, so the view goes 100 left: 300 - 100 = 200. The target
    // moves too, otherwise the view would be pulled back to 300 after the release.
    EXPECT_FLOAT_EQ(Position(), 200.0f);
    EXPECT_FLOAT_EQ(Target(), 200.0f);
    Feed(plat::InputEvent::Type::ButtonUp, 600, y, 1);
    RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    EXPECT_FALSE(camp->m_Panorama.m_bDragging);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    RunMs(200);
    EXPECT_FLOAT_EQ(Position(), 200.0f);
}

TEST_F(CampPanoramaTest, BeforeTheTentStandsArrowsAndDragDoNothing)
{
    TScreen_1_1* camp = EnterCampPastCutScene();
    EXPECT_EQ(Prop("ScrollLeft", "OnClickCallback"), "");
    EXPECT_EQ(Prop("back_2", "OnMouseDragCallback"), "");
    // The arrows are shown and can be clicked, but their callback names are empty.
    ASSERT_TRUE(ClickShown("ScrollRight"));
    ASSERT_TRUE(ClickShown("ScrollLeft"));
    EXPECT_FLOAT_EQ(Target(), 300.0f);
    Feed(plat::InputEvent::Type::MouseMove, 500, 600, 0);
    Feed(plat::InputEvent::Type::ButtonDown, 500, 600, 1);
    Feed(plat::InputEvent::Type::MouseMove, 600, 600, 0);
    Feed(plat::InputEvent::Type::ButtonUp, 600, 600, 1);
    RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    EXPECT_FALSE(camp->m_Panorama.m_bDragging);
    EXPECT_FLOAT_EQ(Target(), 300.0f);
    // The hints still turn the panorama.
    camp->PointAtWidget("There", "Target_Screen_1_3");
    // The target is the widget's centre as it stands, beyond the scroll range, and is not cut down
    // to it.
    EXPECT_FLOAT_EQ(Target(), 2480.0f + 80.0f);
}

TEST_F(CampPanoramaTest, PointingAtAWidgetOutsideTheCampDoesNothing)
{
    EnterWithTent();
    app->SetState(STATE_SCREEN_1_2, false);
    // Called on the camp while another scene is shown, so it must leave the hidden panorama's
    // target alone.
    Camp()->PointAtWidget("There", "Target_Screen_1_3");
    EXPECT_FLOAT_EQ(Target(), 300.0f);
}

} // namespace
