/*
 * Checks what a single widget does: which neighbours it marks for redrawing, how it looks up
 * colours, passes on focus, translates mouse clicks, and measures and draws text. Tests built on
 * the WidgetTest fixture attach widgets to a manager and mostly drive them through it, with
 * FakeApp standing behind it for the cursor. The plain TEST cases call an unattached widget
 * directly. Expected rectangles and widths follow from FixedFont's metrics, and digit cells are
 * read back from a BlitRecorder.
 */
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using namespace widgettest;
using Vyrn::Color;
using Vyrn::Rect;

namespace {

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() { m_manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }

    void Settle()
    {
        m_manager.DrawScreen();
        // DrawScreen does not clear the manager's own flag. Without this line, a check that a
        // repeated call leaves the manager clean would fail on the flag of an earlier change.
        m_manager.m_bDirty = false;
        m_log.clear();
    }

    Log m_log;
    // Declared before the manager, which gets its address at construction, so the application also
    // outlives the manager when the fixture is torn down.
    FakeApp m_app;
    Vyrn::WidgetManager m_manager{&m_app};
};

TEST_F(WidgetTest, HidingRedrawsWhatLayBelowAndRepeatingTheValueDoesNothing)
{
    LogWidget below("below", &m_log, 0, 0, 100, 100);
    LogWidget w("w", &m_log, 10, 10, 20, 20);
    m_manager.AddChild(&below);
    m_manager.AddChild(&w);
    Settle();

    w.SetVisible(false);
    EXPECT_TRUE(below.m_bDirty);
    Settle();

    // The value is already false, so the call must stop before marking anything. Both below and
    // the manager stay as Settle left them.
    w.SetVisible(false);
    EXPECT_FALSE(below.m_bDirty);
    EXPECT_FALSE(m_manager.m_bDirty);
}

TEST_F(WidgetTest, ShowingAWidgetHiddenWhileDirtyRedrawsIt)
{
    LogWidget top("top", &m_log, 0, 0, 100, 100);
    LogWidget child("child", &m_log, 10, 10, 20, 20);
    m_manager.AddChild(&top);
    top.AddChild(&child);
    child.SetVisible(false);
    Settle();
    // An ASSERT because the rest would prove nothing with a clean child: it is the flag kept while
    // hidden that makes showing it a redraw.
    ASSERT_TRUE(child.m_bDirty); // hidden widgets keep their flag through the pass

    child.SetVisible(true);
    // Showing the child marks its top-level ancestor, and that is what brings the child into the
    // next draw pass.
    EXPECT_TRUE(top.m_bDirty);
    m_manager.DrawScreen();
    EXPECT_EQ(EventsOf(m_log, "child").size(), 1u);
}

TEST_F(WidgetTest, MovingAWidgetRedrawsBothItsOldAndItsNewSurroundings)
{
    LogWidget moving("moving", &m_log, 0, 0, 10, 10);
    LogWidget oldCover("oldCover", &m_log, 0, 0, 20, 20);
    LogWidget newCover("newCover", &m_log, 100, 100, 50, 50);
    m_manager.AddChild(&moving);
    m_manager.AddChild(&oldCover);
    m_manager.AddChild(&newCover);
    Settle();

    // The widget leaves oldCover, which spans 0 to 20, and lands inside newCover, which spans 100
    // to 150 on both axes, so one move has to mark both.
    moving.Move(110, 110);
    EXPECT_TRUE(oldCover.m_bDirty);
    EXPECT_TRUE(newCover.m_bDirty);
    Settle();

    moving.Resize(110, 110, 10, 10); // unchanged
    EXPECT_FALSE(moving.m_bDirty);
    moving.ResizeToRect(Rect(110, 110, 12, 10));
    EXPECT_EQ(moving.m_iWidth, 12);
    EXPECT_TRUE(newCover.m_bDirty);
}

TEST_F(WidgetTest, ColoursAreAddressedByIndexWithFallbacksPastTheEnd)
{
    LogWidget w("w", &m_log);
    const int rgb[6][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
    w.SetColorsRgb(rgb, 6);
    ASSERT_EQ(w.m_vColors.size(), 6u);
    EXPECT_EQ(w.GetColor(1), Color(4, 5, 6, 255));
    // Six colours are set, so index 7 lies past the end: GetColor answers opaque black, GetColorOr
    // the caller's fallback. An index that exists ignores the fallback.
    EXPECT_EQ(w.GetColor(7), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(7, Color(9, 9, 9, 9)), Color(9, 9, 9, 9));
    EXPECT_EQ(w.GetColorOr(0, Color(9, 9, 9, 9)), Color(1, 2, 3, 255));

    // Writing past the end grows the list from 6 to 8 entries, and the skipped index 6 is filled
    // with opaque black.
    w.SetColor(7, Color(50, 60, 70, 80));
    EXPECT_EQ(w.m_vColors.size(), 8u);
    EXPECT_EQ(w.GetColor(7), Color(50, 60, 70, 80));
    EXPECT_EQ(w.GetColor(6), Color(0, 0, 0, 255));

    const int rgba[2][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}};
    // Replaces the whole list, so the 8 entries shrink to 2 instead of the first two being
    // overwritten.
    w.SetColorsRgba(rgba, 2);
    EXPECT_EQ(w.m_vColors, (std::vector<Color>{Color(1, 1, 1, 1), Color(2, 2, 2, 2)}));
}

TEST_F(WidgetTest, TabMovesTheFocusAlongTheChainAndShiftTabBackwards)
{
    LogWidget prev("prev", &m_log, 0, 0, 1, 1);
    LogWidget mid("mid", &m_log, 0, 0, 1, 1);
    LogWidget next("next", &m_log, 0, 0, 1, 1);
    for (LogWidget* w : {&prev, &mid, &next})
        m_manager.AddChild(w);
    // Only mid has links. The chain is not completed from the other side, so next has nowhere to
    // go on a further Tab.
    mid.m_pTabPrev = &prev;
    mid.m_pTabNext = &next;

    m_manager.SetFocus(&mid);
    m_manager.HandleKeyDown(Vyrn::WIDGET_KEY_TAB);
    EXPECT_EQ(m_manager.m_pFocusWidget, &next);
    EXPECT_TRUE(next.m_bHasFocus);
    EXPECT_FALSE(mid.m_bHasFocus);

    // next has no tab-next widget: the focus stays.
    m_manager.HandleKeyDown(Vyrn::WIDGET_KEY_TAB);
    EXPECT_EQ(m_manager.m_pFocusWidget, &next);

    m_manager.SetFocus(&mid);
    // No key-up follows, so Shift still counts as held when Tab arrives and the focus goes to
    // m_pTabPrev.
    m_manager.HandleKeyDown(Vyrn::WIDGET_KEY_SHIFT);
    m_manager.HandleKeyDown(Vyrn::WIDGET_KEY_TAB);
    EXPECT_EQ(m_manager.m_pFocusWidget, &prev);
}

TEST(WidgetMouseMapping, SignedClickCountsBecomeButtonAndCount)
{
    struct Case {
        int clickCount;
        const char* down;
    };
    // Positive counts are button 0 and negative ones button 1, with the magnitude as click count:
    // -2 gives b1 n2. The value 3 is a case of its own, button 2 with one click.
    const Case cases[] = {
        {1, "down 3,4 b0 n1"},  {2, "down 3,4 b0 n2"},  {-1, "down 3,4 b1 n1"},
        {-2, "down 3,4 b1 n2"}, {3, "down 3,4 b2 n1"},
    };
    for (const Case& c : cases) {
        Log log;
        LogWidget w("w", &log);
        w.OnMouseDown(3, 4, c.clickCount);
        w.OnMouseUp(3, 4, c.clickCount);
        std::string up = c.down;
        // The release must carry the same button and count, so its text is made by swapping the
        // four letters of "down": "down 3,4 b1 n2" becomes "up 3,4 b1 n2".
        up.replace(0, 4, "up");
        EXPECT_EQ(log, (Log{std::string("w:") + c.down, "w:" + up})) << c.clickCount;
    }
}

TEST(WidgetMouseMapping, ReleaseIsToldBeforeTheButtonUp)
{
    struct ReleaseLogger : LogWidget {
        using LogWidget::LogWidget;
        void OnMouseRelease(int x, int y) override { Add("release " + P(x, y)); }
    };
    Log log;
    ReleaseLogger w("w", &log);
    w.OnMouseUp(5, 6, -1);
    EXPECT_EQ(log, (Log{"w:release 5,6", "w:up 5,6 b1 n1"}));
}

TEST_F(WidgetTest, HandCursorWidgetsApplyTheHoverCursorOnEnterAndLeave)
{
    LogWidget hand("hand", &m_log, 0, 0, 50, 50);
    hand.m_bShowHandCursor = true;
    LogWidget plain("plain", &m_log, 100, 0, 50, 50);
    m_manager.AddChild(&hand);
    m_manager.AddChild(&plain);

    m_manager.HandleMouseMove(10, 10);
    m_manager.HandleMouseMove(110, 10);
    m_manager.HandleMouseMove(120, 10);
    // One entry for entering hand at 10,10 and one for leaving it at 110,10. The move inside plain
    // adds none.
    EXPECT_EQ(m_app.m_appliedKinds, (std::vector<int>{11, 11}));

    LogWidget loose("loose", &m_log);
    // A widget without a manager has no application to reach, so the call has no effect and the
    // count stays at 2.
    loose.SetHoverCursor(true);
    EXPECT_EQ(m_app.m_appliedKinds.size(), 2u);
}

TEST_F(WidgetTest, EnablingAWidgetUnderTheMouseHoversItAtOnce)
{
    LogWidget w("w", &m_log, 0, 0, 50, 50);
    m_manager.AddChild(&w);
    w.SetDisabled(true);
    m_manager.HandleMouseMove(10, 10);
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);

    // No mouse event follows. The manager uses the last known position, 10,10, to deliver both the
    // enter and the move.
    w.SetDisabled(false);
    EXPECT_EQ(m_manager.m_pOverWidget, &w);
    EXPECT_EQ(EventsOf(m_log, "w"), (Log{"enter", "move 10,10"}));
}

TEST_F(WidgetTest, CentredLineWithShadowCoversBothDrawings)
{
    FixedFont font;
    Vyrn::Graphics g;
    g.m_font = &font;
    LogWidget w("w", &m_log, 0, 0, 100, 20);

    // Four characters of 8 pixels make 32, so the line starts at (100 - 32) / 2 = 34. The 50 is
    // the baseline: less the ascent of 10, the top is 40.
    EXPECT_EQ(w.WriteCenteredLine(&g, 50, "abcd"), Rect(34, 40, 32, 14));
    const Rect shadowed = w.WriteCenteredLineWithShadow(&g, 50, "abcd", Color(1, 0, 0), Color(2, 0, 0),
                                                        Vyrn::Point(2, -1));
    // The shadow covers 36,39 to 68,53 and the text 34,40 to 66,54. Their union starts at 34,39
    // and measures 34x15.
    EXPECT_EQ(shadowed, Rect(34, 39, 34, 15));
    // The shadow, red 2, is drawn before the text, red 1, so the text ends up on top.
    EXPECT_EQ(font.m_drawn, (std::vector<std::string>{"abcd @34,50 r0", "abcd @36,49 r2", "abcd @34,50 r1"}));
    EXPECT_EQ(g.m_color, Color(1, 0, 0));
}

TEST_F(WidgetTest, ColouredAndWrappedTextSwitchColourCodesOnOnlyForTheCall)
{
    FixedFont font;
    Vyrn::Graphics g;
    g.m_font = &font;
    g.m_colorCodes = false;
    LogWidget w("w", &m_log, 0, 0, 100, 20);

    // The colour code takes no width: only "ab" counts, 2 * 8 = 16.
    EXPECT_EQ(w.WriteColoredString(&g, "^FF0000^ab", 0, 10, 100, -1), 16);
    EXPECT_FALSE(g.m_colorCodes);
    EXPECT_GT(w.WriteStringWrapped(&g, Rect(0, 0, 100, 100), "ab cd"), 0);
    EXPECT_FALSE(g.m_colorCodes);
    EXPECT_EQ(w.GetWrappedStringHeight(&g, 100, "ab"), 14);
}

TEST_F(WidgetTest, NumberFromStripShowsOneCellPerDigit)
{
    BlitRecorder dest(800, 600);
    Vyrn::Image strip;
    strip.m_width = 100;
    strip.m_height = 20;
    Vyrn::Graphics g(&dest);
    LogWidget w("w", &m_log);

    // The strip is 100 wide, so a digit cell is 10x20. The digits 3, 0, 5 are cut at 30, 0 and 50,
    // and each step to the right is 10 plus the spacing of 2.
    w.WriteNumberFromStrip(&g, 305, 40, 60, &strip, 2);
    ASSERT_EQ(dest.m_blits.size(), 3u);
    const int expectedX[] = {40, 52, 64};
    const int expectedSrcX[] = {30, 0, 50};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dest.m_blits[i].x, expectedX[i]);
        EXPECT_EQ(dest.m_blits[i].y, 60);
        EXPECT_EQ(dest.m_blits[i].src, Rect(expectedSrcX[i], 0, 10, 20));
    }

    dest.m_blits.clear();
    // Zero still shows one digit, the cell at the strip's left edge.
    w.WriteNumberFromStrip(&g, 0, 0, 0, &strip, 0);
    ASSERT_EQ(dest.m_blits.size(), 1u);
    EXPECT_EQ(dest.m_blits[0].src, Rect(0, 0, 10, 20));
}

TEST(WidgetDigits, CountDigitsCountsDecimalDigits)
{
    // The last value has ten digits. A count that multiplied an int power of ten once more to pass
    // it would overflow.
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {305, 3}, {999999999, 9}, {2147483647, 10}};
    Log log;
    LogWidget w("w", &log);
    for (const auto& [value, digits] : cases)
        EXPECT_EQ(w.CountDigits(value), digits) << value;
}

TEST(WidgetGeometry, ContainsUsesThePositionAndInsetBoundsAddTheDrawOffset)
{
    Log log;
    LogWidget w("w", &log, 10.5f, 20, 30, 40);
    EXPECT_FALSE(w.Contains(10, 25));
    // The left edge keeps its fraction: x must lie from 10.5 up to but not including 40.5, so 10
    // and 41 are outside while 11 and 40 are inside.
    EXPECT_TRUE(w.Contains(11, 20));
    EXPECT_TRUE(w.Contains(40, 59));
    EXPECT_FALSE(w.Contains(41, 20));
    EXPECT_FALSE(w.Contains(20, 60));

    w.m_fDrawOffsetX = 2;
    w.m_fDrawOffsetY = -3;
    w.m_Insets = Vyrn::Insets(1, 2, 3, 4);
    // Left is 10.5 + 2 + 1 = 13.5, cut to 13, and top is 20 - 3 + 2 = 19. The size loses the
    // insets of both sides: 30 - 1 - 3 = 26 and 40 - 2 - 4 = 34.
    EXPECT_EQ(w.GetInsetBounds(), Rect(13, 19, 26, 34));
    EXPECT_EQ(w.GetName(), "w");
}

} // namespace
