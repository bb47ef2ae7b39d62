/*
 * Drives a WidgetManager with made-up mouse, key, focus and tree events and compares the text log
 * its widgets write with the exact sequence expected. LogWidget objects append each callback to
 * one shared log, and EventsOf picks out one widget's lines, so the checks cover order as well as
 * content. Manager fields such as the pressed, hovered and focused widget and the button masks are
 * read directly. The last tests play the same widget moves singly and batched, and require equal
 * logs with no more hit tests.
 */
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "WidgetTestSupport.h"

using namespace widgettest;
using Vyrn::Rect;

namespace {

// button (100,100) and other (300,100) side by side; panel (0,300) holds nested (10,10).
class InputTest : public ::testing::Test {
protected:
    InputTest()
    {
        // Equal source and destination rectangles make the mapping one to one, so the points in
        // these tests are manager coordinates as they stand.
        m_manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
        m_manager.AddChild(&m_button);
        m_manager.AddChild(&m_other);
        m_manager.AddChild(&m_panel);
        m_panel.AddChild(&m_nested);
        // Drops whatever building the tree may have logged, so each test starts from an empty log.
        m_log.clear();
    }

    Log Events(const std::string& name) { return EventsOf(m_log, name); }

    // Declared first because every widget holds a pointer to it. Members are destroyed in reverse
    // order, so the log outlives the widgets and the manager.
    Log m_log;
    FakeApp m_app;
    // Declared before the widgets, so it is still alive while they are destroyed. The fixture owns
    // the widgets; the tree is only given pointers to them.
    Vyrn::WidgetManager m_manager{&m_app};
    LogWidget m_button{"button", &m_log, 100, 100, 100, 50};
    LogWidget m_other{"other", &m_log, 300, 100, 100, 50};
    LogWidget m_panel{"panel", &m_log, 0, 300, 400, 200};
    LogWidget m_nested{"nested", &m_log, 10, 10, 50, 50};
};

TEST(WidgetManagerMapping, MapsWindowPointsIntoManagerCoordinates)
{
    struct Case {
        Rect dest, source;
        int x, y, mappedX, mappedY;
    };
    // The expected values follow (point - source origin) * destination size / source size +
    // destination origin. For x = 1280 that is 1280 * 1024 / 1280 + 128 = 1152. In the 3 to 2 row,
    // 2 * 2 / 3 gives 1, which shows the multiplication comes before the division, and -1 * 2 / 3
    // gives 0 where rounding down would give -1.
    const Case cases[] = {
        {{128, 0, 1024, 768}, {0, 0, 1280, 768}, 0, 0, 128, 0},
        {{128, 0, 1024, 768}, {0, 0, 1280, 768}, 640, 384, 640, 384},
        {{128, 0, 1024, 768}, {0, 0, 1280, 768}, 1280, 768, 1152, 768},
        {{5, 6, 200, 200}, {10, 20, 100, 100}, 10, 20, 5, 6},
        {{0, 0, 800, 600}, {0, 0, 800, 600}, 123, 456, 123, 456},
        {{0, 0, 2, 2}, {0, 0, 3, 3}, -1, 2, 0, 1}, // divisions truncate toward zero
        {{0, 0, 0, 0}, {0, 0, 0, 0}, 17, 23, 17, 23}, // no mapping yet: left alone
    };
    for (const Case& c : cases) {
        // A fresh manager per row keeps one mapping from leaking into the next. It runs without an
        // application, since only the arithmetic is under test.
        Vyrn::WidgetManager manager(nullptr);
        manager.SetInputMapping(c.dest, c.source);
        int x = c.x;
        int y = c.y;
        manager.MapMousePoint(x, y);
        EXPECT_EQ(x, c.mappedX) << c.x;
        EXPECT_EQ(y, c.mappedY) << c.y;
    }
}

// While a button is held, each move reaches the pressed widget as a drag in its own frame, even
// outside its bounds: 310 - 100 gives 210. The hover still changes for that widget, and the drag
// is logged before the leave or enter that the same move causes.
TEST_F(InputTest, PressedWidgetHoldsTheMouseWhileTheButtonIsDown)
{
    m_manager.HandleMouseMove(110, 110);
    m_manager.HandleMouseDown(110, 110, 1);
    m_manager.HandleMouseMove(310, 110); // over the other widget
    m_manager.HandleMouseMove(120, 110); // back
    m_manager.HandleMouseMove(320, 110); // off again
    m_manager.HandleMouseUp(320, 110, 1);

    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "down 10,10 b0 n1", "drag 210,10", "leave", "drag 20,10",
                                     "enter", "drag 220,10", "leave", "up 220,10 b0 n1"}));
    // Passed over while the button was held: nothing until the release moves the hover there.
    EXPECT_EQ(Events("other"), (Log{"enter", "move 20,10"}));
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 0);
    EXPECT_EQ(m_manager.m_iAllDownButtons, 0);
    EXPECT_EQ(m_manager.m_pOverWidget, &m_other);
    // The application hook gets manager coordinates, 110,110, where the button itself logged
    // 10,10.
    EXPECT_EQ(m_app.m_hookCalls.front(), "move 110,110");
    EXPECT_EQ(m_manager.m_iLastButton, 1);
}

// A press that hits no widget still sets its bit in m_iWidgetDownButtons while m_pPressedWidget
// stays null. That pair is what blocks the hover: the move back over the button logs nothing until
// the release clears the bit and looks the hover up again.
TEST_F(InputTest, PressOnEmptySpaceKeepsHoverAwayUntilTheRelease)
{
    m_manager.HandleMouseMove(110, 110);
    m_manager.HandleMouseDown(250, 20, 1);
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 1);
    m_manager.HandleMouseMove(110, 110);
    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "leave"}));
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);

    m_manager.HandleMouseUp(110, 110, 1);
    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "leave", "enter", "move 10,10"}));
}

TEST_F(InputTest, ReleasePointIsTheManagerPointLessThePositionInTheParent)
{
    // Kept as layouts were made: for a nested widget the release point is not in its own frame,
    // while press and drag points are.
    m_manager.HandleMouseMove(15, 315);
    // The nested widget sits at 0 + 10, 300 + 10 = (10,310) in the manager, so the press at
    // (15,315) arrives as 5,5. The release subtracts only its position in the panel, (10,10), and
    // arrives as 5,305.
    m_manager.HandleMouseDown(15, 315, 1);
    m_manager.HandleMouseMove(20, 320);
    m_manager.HandleMouseUp(15, 315, 1);
    EXPECT_EQ(Events("nested"),
              (Log{"enter", "move 5,5", "down 5,5 b0 n1", "drag 10,10", "up 5,305 b0 n1", "move 5,5"}));
    // For a top-level widget both frames agree.
    m_manager.HandleMouseDown(110, 110, -1);
    m_manager.HandleMouseUp(111, 112, -1);
    const Log button = Events("button");
    // Searches the whole log instead of its last entry, because a release may be followed by a
    // hover move, as the nested widget's log above shows.
    EXPECT_NE(std::find(button.begin(), button.end(), "up 11,12 b1 n1"), button.end());
}

// The signed argument carries both button and click count: 1 is logged as b0 n1, -1 as b1 n1, -2
// as b1 n2 and 3 as b2 n1. Each button b owns bit 1 << b in the masks.
TEST_F(InputTest, ApplicationHooksSeeButtonAndCountAndMayConsumeTheEvent)
{
    m_button.m_bTakesFocusOnClick = true;
    m_manager.SetFocus(&m_other);
    m_app.m_consumeDown = true;
    m_manager.HandleMouseDown(110, 110, -2);
    m_manager.HandleMouseDown(110, 110, 3);
    EXPECT_EQ(m_app.m_hookCalls, (std::vector<std::string>{"down 110,110 b1 n2", "down 110,110 b2 n1"}));
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_other);
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    // A consumed press is recorded only in m_iAllDownButtons, where buttons 1 and 2 give 2 + 4 =
    // 6. The widget mask, the pressed widget and the focus stay untouched, so the button cannot
    // end up holding a mouse press it was never told about.
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 0);
    EXPECT_EQ(m_manager.m_iAllDownButtons, 6);
    for (const std::string& e : Events("button"))
        EXPECT_EQ(e.find("down"), std::string::npos) << e;

    // A consumed release leaves both masks as they were.
    m_app.m_consumeDown = false;
    m_app.m_consumeUp = true;
    m_manager.HandleMouseDown(110, 110, 1);
    m_manager.HandleMouseUp(110, 110, 1);
    // The press went through, so bit 0 joined both masks, giving 1 and 6 + 1 = 7. The consumed
    // release then left the button as the pressed widget too.
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 1);
    EXPECT_EQ(m_manager.m_iAllDownButtons, 7);
    EXPECT_EQ(m_manager.m_pPressedWidget, &m_button);
    EXPECT_EQ(m_app.m_hookCalls.back(), "up 110,110 b0 n1");
}

// Clicking a widget without m_bTakesFocusOnClick leaves the focus where it was. For one that has
// it, the focus callback comes before the down callback, so the widget already has the focus when
// it handles the press.
TEST_F(InputTest, PressTakesTheFocusOnlyForWidgetsThatTakeItOnClick)
{
    m_button.m_bTakesFocusOnClick = true;
    m_manager.HandleMouseDown(110, 110, 1);
    m_manager.HandleMouseUp(110, 110, 1);
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_button);
    m_manager.HandleMouseDown(310, 110, 1);
    m_manager.HandleMouseUp(310, 110, 1);
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_button);

    // A widget outside the tree cannot take the focus: asking clears it.
    LogWidget loose("loose", &m_log);
    m_manager.SetFocus(&loose);
    EXPECT_EQ(m_manager.m_pFocusWidget, nullptr);
    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "focus", "down 10,10 b0 n1", "up 10,10 b0 n1",
                                     "leave", "blur"}));
    EXPECT_EQ(Events("loose"), Log{});
}

TEST_F(InputTest, SecondButtonGoesToTheWidgetHoldingTheMouseInItsOwnFrame)
{
    m_manager.HandleMouseDown(110, 110, 1);
    m_manager.HandleMouseMove(310, 110);
    m_manager.HandleMouseDown(310, 110, -1);
    // While one button is held, a second press goes to the holder and not to the widget under the
    // mouse: 310 - 100 gives 210, although the point lies over the other widget.
    EXPECT_EQ(Events("button").back(), "down 210,10 b1 n1");
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 3);
    EXPECT_EQ(m_manager.m_iLastButton, -1);

    m_manager.HandleMouseUp(310, 110, -1);
    // The hold lasts until the last button is up. The mask goes from 3 to 1 on the first release,
    // and only the second, which brings it to 0, clears the pressed widget.
    EXPECT_EQ(m_manager.m_pPressedWidget, &m_button);
    m_manager.HandleMouseUp(310, 110, 1);
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    // Every press tracks the hover; the press itself stayed with the button.
    EXPECT_EQ(Events("other"), (Log{"enter", "move 10,10"}));
}

TEST_F(InputTest, KeysGoToTheFocusAndControlTabOnlyToItsOwnWidget)
{
    m_manager.SetFocus(&m_button);
    m_log.clear();
    m_manager.HandleKeyDown(Vyrn::WIDGET_KEY_CONTROL);
    m_manager.HandleKeyChar('\t');              // no Control-Tab widget: nobody
    m_manager.m_pCtrlTabWidget = &m_other;
    m_manager.HandleKeyChar('\t');              // the Control-Tab widget only
    m_manager.HandleKeyUp(Vyrn::WIDGET_KEY_TAB); // not sent while Control is down
    m_manager.HandleKeyUp(Vyrn::WIDGET_KEY_CONTROL);
    // Control is up again, so this tab reaches the focused button although m_pCtrlTabWidget is
    // still set. The state of Control decides the route, not the pointer alone.
    m_manager.HandleKeyChar('\t');
    m_manager.HandleKeyChar('a');
    m_manager.HandleMouseWheel(-2);

    EXPECT_EQ(Events("button"), (Log{"keydown 17", "keyup 17", "char 9", "char 97", "wheel -2"}));
    EXPECT_EQ(Events("other"), (Log{"char 9"}));
}

// The stamp is the number of UpdateFrame calls so far, so it reads 2 and then 3. It is taken even
// for a move to (1,1), where no widget lies.
TEST_F(InputTest, EveryInputEventRecordsTheFrameItCameIn)
{
    m_manager.UpdateFrame();
    m_manager.UpdateFrame();
    m_manager.HandleKeyDown(65);
    EXPECT_EQ(m_manager.m_iLastInputUpdate, 2);
    m_manager.UpdateFrame();
    m_manager.HandleMouseMove(1, 1);
    EXPECT_EQ(m_manager.m_iLastInputUpdate, 3);
}

TEST_F(InputTest, LosingTheWindowFocusReleasesHeldKeysAndKeepsTheFocusWidget)
{
    m_manager.SetFocus(&m_button);
    for (int key : {65, Vyrn::WIDGET_KEY_CONTROL, Vyrn::WIDGET_KEY_TAB})
        m_manager.HandleKeyDown(key);
    m_manager.HandleMouseDown(110, 110, 1);
    m_log.clear();

    m_manager.OnWindowFocusLost();
    // Key releases come in key code order, 17 before 65, not in the order pressed. Tab gets no
    // keyup here, in line with the rule that it is not sent while Control is down. The held mouse
    // button is dropped from m_iAllDownButtons without an up event to the widget.
    EXPECT_EQ(Events("button"), (Log{"keyup 17", "keyup 65", "blur"}));
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_button);
    EXPECT_FALSE(m_manager.m_bWindowHasFocus);
    EXPECT_EQ(m_manager.m_iAllDownButtons, 0);
    for (bool down : m_manager.m_bKeyDown)
        EXPECT_FALSE(down);

    // Only once: a second loss finds the window already without focus.
    m_manager.OnWindowFocusLost();
    EXPECT_EQ(Events("button").size(), 3u);

    // Focus given while the window has none is told only when the window gets it back.
    m_manager.SetFocus(&m_other);
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_other);
    EXPECT_EQ(Events("other"), Log{});
}

TEST_F(InputTest, NoFocusMasksApplyToHitTestsWhileTheWindowHasNoFocus)
{
    // The second argument holds the flags to take away, so this mask strips mouse access from the
    // widgets. Setting it changes nothing while the window has the focus; the same hit test fails
    // only after the loss.
    m_manager.m_NoFocusMasks = Vyrn::WidgetFlagsMod(0, Vyrn::WIDGETFLAGS_ALLOW_MOUSE);
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(110, 110), &m_button);
    m_manager.OnWindowFocusLost();
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(110, 110), nullptr);
}

TEST_F(InputTest, DisablingTheHoveredPressedWidgetDropsHoverAndPressAtOnce)
{
    m_manager.SetFocus(&m_button);
    m_manager.HandleMouseMove(110, 110);
    m_manager.HandleMouseDown(110, 110, 1);
    m_log.clear();

    m_button.SetDisabled(true);
    // The widget is told to let go at once, without waiting for the next input event, in the order
    // leave, up, blur. The up uses the last mouse position, (110,110) less (100,100), so the
    // widget sees a complete press and release.
    EXPECT_EQ(Events("button"), (Log{"leave", "up 10,10 b0 n1", "blur"}));
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    EXPECT_EQ(m_manager.m_iWidgetDownButtons, 0);
    EXPECT_FALSE(m_button.m_bIsDown);
    EXPECT_FALSE(m_button.m_bIsOver);
}

TEST_F(InputTest, ModalLayerCutsTheWidgetsBelowItOffFromMouseAndFocus)
{
    LogWidget dialog("dialog", &m_log, 50, 50, 200, 200);
    m_manager.SetFocus(&m_button);
    m_manager.HandleMouseMove(110, 110);
    m_manager.HandleMouseDown(110, 110, 1);
    // The dialog spans (50,50) to (250,250) and so covers the pressed button. It joins the tree
    // before the log is cleared, which leaves only the effects of the push to be checked.
    m_manager.AddChild(&dialog);
    m_log.clear();

    // Opening the dialog over a pressed widget ends the press at once.
    m_manager.PushModalLayer(&dialog, m_manager.m_DialogModalMasks);
    EXPECT_EQ(Events("button"), (Log{"up 10,10 b0 n1", "blur"}));
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    EXPECT_EQ(m_manager.m_pFocusWidget, nullptr);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, &dialog);

    // Beneath the dialog nothing is hit, even where the dialog does not cover it.
    m_manager.HandleMouseUp(110, 110, 1);
    m_manager.HandleMouseMove(310, 110);
    m_manager.HandleMouseDown(310, 110, 1);
    m_manager.HandleMouseUp(310, 110, 1);
    EXPECT_EQ(Events("other"), Log{});
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(110, 110), &dialog);
    m_manager.HandleMouseDown(60, 60, 1);
    m_manager.HandleMouseUp(60, 60, 1);
    EXPECT_EQ(Events("dialog"), (Log{"enter", "move 60,60", "leave", "enter", "move 10,10", "down 10,10 b0 n1",
                                     "up 10,10 b0 n1"}));

    // Closing it gives the focus back and lets the mouse through again.
    m_manager.PopModalLayer(&dialog);
    // The push took the focus from the button and left it null; the pop hands it back to the same
    // widget, which gets a new focus callback.
    EXPECT_EQ(m_manager.m_pFocusWidget, &m_button);
    EXPECT_EQ(Events("button").back(), "focus");
    EXPECT_EQ(m_manager.m_pBaseModalWidget, nullptr);
    // The dialog lives on this test's stack, so it has to leave the tree before the test returns,
    // or the manager would keep a pointer to a dead widget.
    m_manager.RemoveChild(&dialog);
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(310, 110), &m_other);
}

TEST_F(InputTest, ClosingAModalLayerRestoresTheFocusOnlyWhenNobodyTookIt)
{
    struct Case {
        bool takeFocusMeanwhile;
        Vyrn::Widget* focusAfter;
    };
    LogWidget dialog("dialog", &m_log, 50, 50, 200, 200);
    // In the first row nobody has the focus when the layer closes, so the button gets it back. In
    // the second the dialog took it meanwhile and keeps it, even though its layer is gone.
    const Case cases[] = {{false, &m_button}, {true, &dialog}};
    for (const Case& c : cases) {
        m_manager.AddChild(&dialog);
        m_manager.SetFocus(&m_button);
        m_manager.PushModalLayer(&dialog, m_manager.m_DialogModalMasks);
        if (c.takeFocusMeanwhile)
            m_manager.SetFocus(&dialog);
        m_manager.PopModalLayer(&dialog);
        EXPECT_EQ(m_manager.m_pFocusWidget, c.focusAfter);
        EXPECT_TRUE(m_manager.m_lstModalLayers.empty());
        m_manager.RemoveChild(&dialog);
    }
}

// Layers close strictly newest first. Popping an older one, or popping with no layer open, changes
// nothing, so the saved base widget and masks are restored in the reverse of the order they were
// saved.
TEST_F(InputTest, PoppingALayerThatIsNotTheNewestDoesNothing)
{
    LogWidget first("first", &m_log, 0, 0, 10, 10);
    LogWidget second("second", &m_log, 0, 0, 10, 10);
    m_manager.AddChild(&first);
    m_manager.AddChild(&second);
    m_manager.PopModalLayer(&first); // no layers at all
    m_manager.PushModalLayer(&first, m_manager.m_DialogModalMasks);
    m_manager.PushModalLayer(&second, m_manager.m_DialogModalMasks);
    m_manager.PopModalLayer(&first);
    EXPECT_EQ(m_manager.m_lstModalLayers.size(), 2u);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, &second);

    m_manager.PopModalLayer(&second);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, &first);
    // Each pop brings back the masks in force before that layer was pushed: the first dialog's
    // masks here, and default ones once no layer is left.
    EXPECT_EQ(m_manager.m_BelowModalMasks, m_manager.m_DialogModalMasks);
    m_manager.PopModalLayer(&first);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, nullptr);
    EXPECT_EQ(m_manager.m_BelowModalMasks, Vyrn::WidgetFlagsMod());
}

TEST_F(InputTest, PoppingALayerWhoseBaseWasRemovedPopsTheLayerBelowItToo)
{
    LogWidget outerDialog("outerDialog", &m_log, 0, 0, 10, 10);
    LogWidget innerDialog("innerDialog", &m_log, 0, 0, 10, 10);
    LogWidget unrelated("unrelated", &m_log, 0, 0, 10, 10);
    m_manager.AddChild(&outerDialog);
    m_manager.AddChild(&innerDialog);
    m_manager.AddChild(&unrelated);
    m_manager.PushModalLayer(&unrelated, Vyrn::WidgetFlagsMod());
    m_manager.PushModalLayer(&outerDialog, m_manager.m_DialogModalMasks);
    m_manager.PushModalLayer(&innerDialog, m_manager.m_DialogModalMasks);
    m_manager.RemoveChild(&outerDialog);
    // Each layer remembers the base widget that was current before it. Removing outerDialog from
    // the tree nulls that entry in the layer above, so no pop can bring back a widget that has
    // left.
    ASSERT_EQ(m_manager.m_lstModalLayers.back().m_prevBaseModalWidget, nullptr);

    m_manager.PopModalLayer(&innerDialog);
    // Popping the inner layer would leave outerDialog's layer on top with no base widget, so that
    // layer goes as well. Of three layers one remains, and its base, unrelated, becomes current
    // again.
    ASSERT_EQ(m_manager.m_lstModalLayers.size(), 1u);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, &unrelated);
}

TEST_F(InputTest, PressOutsideThePopupRemovesIt)
{
    LogWidget popup("popup", &m_log, 500, 400, 100, 100);
    m_manager.AddChild(&popup);
    m_manager.m_pPopupWidget = &popup;
    // The point (550,450) lies inside the popup, which covers (500,400) to (600,500), so this
    // press leaves it open.
    m_manager.HandleMouseDown(550, 450, 1);
    m_manager.HandleMouseUp(550, 450, 1);
    EXPECT_TRUE(m_manager.HasChild(&popup));

    m_manager.HandleMouseDown(110, 110, 1);
    EXPECT_FALSE(m_manager.HasChild(&popup));
    EXPECT_EQ(m_manager.m_pPopupWidget, nullptr);
    // The press that closes the popup is not used up by it; the button under the mouse still gets
    // its down.
    EXPECT_EQ(Events("button").back(), "down 10,10 b0 n1");
}

TEST_F(InputTest, WidgetsLeavingTheTreeFromTheirOwnCallbacksGetNoFurtherEvents)
{
    // The button closes itself on press, the other widget on hover.
    m_button.m_onDown = [this] { m_manager.RemoveChild(&m_button); };
    m_manager.HandleMouseDown(110, 110, 1);
    m_manager.HandleMouseMove(120, 110);
    m_manager.HandleMouseUp(120, 110, 1);
    // Removal during the down callback closes the hover and the press right away with a leave and
    // an up. The later move and release find no trace of the button and add nothing.
    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "down 10,10 b0 n1", "leave", "up 10,10 b0 n1"}));
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);

    struct SelfRemoving : LogWidget {
        using LogWidget::LogWidget;
        // Logs the enter first and then removes the widget while the manager is still changing its
        // hover. The manager must notice this on return: the log holds enter and leave, but no
        // move after them.
        void OnMouseEnter() override
        {
            LogWidget::OnMouseEnter();
            m_pManager->RemoveChild(this);
        }
    };
    SelfRemoving vanishing("vanishing", &m_log, 500, 100, 50, 50);
    m_manager.AddChild(&vanishing);
    m_manager.HandleMouseMove(510, 110);
    EXPECT_EQ(Events("vanishing"), (Log{"enter", "leave"}));
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
}

TEST_F(InputTest, ALeaveCallbackChangingTheTreeLeavesOneHoveredWidgetThatStillExists)
{
    struct LeaveHook : LogWidget {
        using LogWidget::LogWidget;
        // Runs the hook after the leave is logged, in the middle of the manager's switch from one
        // hovered widget to the next. The test for an empty hook is needed because calling an
        // empty std::function throws.
        void OnMouseLeave() override
        {
            LogWidget::OnMouseLeave();
            if (m_onLeave)
                m_onLeave();
        }
        std::function<void()> m_onLeave;
    };
    LeaveHook hooked("hooked", &m_log, 500, 100, 50, 50);
    m_manager.AddChild(&hooked);

    // Leaving removes and deletes the widget the mouse moves onto.
    auto* doomed = new LogWidget("doomed", &m_log, 550, 100, 50, 50);
    m_manager.AddChild(doomed);
    hooked.m_onLeave = [&] {
        m_manager.RemoveChild(doomed);
        delete doomed;
        doomed = nullptr;
    };
    m_manager.HandleMouseMove(510, 110);
    // The point (560,110) is over doomed, which starts at x = 550. Leaving hooked deletes doomed
    // before it can be entered, so the new hover has to be checked again after the leave callback.
    m_manager.HandleMouseMove(560, 110);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
    m_manager.HandleMouseMove(565, 110); // used to call the deleted widget
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);

    // Leaving adds a widget over the point the mouse moves to: that one alone is hovered.
    m_log.clear();
    LogWidget cover("cover", &m_log, 300, 90, 100, 70);
    hooked.m_onLeave = [&] { m_manager.AddChild(&cover); };
    m_manager.HandleMouseMove(510, 110);
    m_manager.HandleMouseMove(310, 110); // over the other widget, and now the cover
    // The target has to be looked up after the leave callback, not before: the cover added there
    // lies over the other widget at (310,110), and the other widget must not get even an enter.
    EXPECT_EQ(m_manager.m_pOverWidget, &cover);
    EXPECT_TRUE(cover.m_bIsOver);
    EXPECT_FALSE(m_other.m_bIsOver);
    EXPECT_FALSE(hooked.m_bIsOver);
    EXPECT_EQ(Events("other"), Log{});
    EXPECT_EQ(Events("cover").front(), "enter");
    hooked.m_onLeave = nullptr;
    m_manager.RemoveChild(&cover);
    m_manager.RemoveChild(&hooked);
}

TEST_F(InputTest, MouseExitDropsTheHover)
{
    m_manager.HandleMouseMove(110, 110);
    m_manager.m_bMouseInside = false;
    m_manager.HandleMouseExit();
    EXPECT_EQ(Events("button").back(), "leave");
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
    EXPECT_FALSE(m_button.m_bIsOver);
}

// Adding, hiding and moving widgets each update the hover at once from the last mouse position,
// with no new mouse event. After the move to (0,0) the button ends at (100,50), short of the mouse
// at (110,110).
TEST_F(InputTest, TreeChangesReevaluateTheHover)
{
    m_manager.HandleMouseMove(110, 110);
    LogWidget cover("cover", &m_log, 0, 0, 800, 600);
    m_manager.AddChild(&cover);
    EXPECT_EQ(m_manager.m_pOverWidget, &cover);
    cover.SetVisible(false);
    EXPECT_EQ(m_manager.m_pOverWidget, &m_button);
    m_button.Move(0, 0);
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
    EXPECT_EQ(Events("button"), (Log{"enter", "move 10,10", "leave", "enter", "move 10,10", "leave"}));
}

} // namespace

namespace {

// Moves in a row look the hover up again only where a move touches the mouse; what they send must
// be what a look after every single move sends.
struct MoveStep {
    // Indexes the array in PlayMoveRow: 0 back, 1 a, 2 b, 3 frame, 4 far. With remove set, x and y
    // are ignored.
    int widget;       // index into the row's widgets
    float x, y;       // where it goes
    bool remove = false; // take it out of the tree instead
};

struct MoveRow {
    Log log;
    int looks = 0; // how often the hit test asked a, under the mouse at first
};

// back (0,0,800,600) under a (100,100), b (400,100) and frame (600,400), whose child far lies
// outside it at (100,150) on the screen; the mouse rests at (120,120).
MoveRow PlayMoveRow(const std::vector<MoveStep>& steps, bool inARow)
{
    MoveRow row;
    FakeApp app;
    Vyrn::WidgetManager manager(&app);
    manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    LogWidget back("back", &row.log, 0, 0, 800, 600, 0);
    LogWidget a("a", &row.log, 100, 100, 50, 50, 1);
    LogWidget b("b", &row.log, 400, 100, 50, 50, 2);
    LogWidget frame("frame", &row.log, 600, 400, 20, 20, 3);
    LogWidget far("far", &row.log, -500, -250, 30, 30);
    // Accepts every point, since the counter is above 0 once raised, and counts the question. It
    // counts hit tests only while a is under the mouse and nothing above it takes the point.
    a.m_acceptsMouse = [&row](int, int) { return ++row.looks > 0; };
    for (LogWidget* w : {&back, &a, &b, &frame})
        manager.AddChild(w);
    frame.AddChild(&far);
    manager.HandleMouseMove(120, 120);
    row.log.push_back("-- row");
    row.looks = 0;
    LogWidget* widgets[] = {&back, &a, &b, &frame, &far};
    if (inARow)
        manager.BeginMoves();
    for (const MoveStep& step : steps) {
        LogWidget* w = widgets[step.widget];
        if (step.remove)
            w->m_pParent->RemoveChild(w);
        else
            w->Move(step.x, step.y);
    }
    // The row has to end before the hovered widget is read, so that the final state belongs to the
    // finished row.
    if (inARow)
        manager.EndMoves();
    row.log.push_back(std::string("-- hovered ") + (manager.m_pOverWidget ? manager.m_pOverWidget->GetName() : "none"));
    return row;
}

TEST(WidgetMovesInARow, SendTheHoverNoticesOfALookAfterEveryMove)
{
    struct Case {
        const char* name;
        std::vector<MoveStep> steps;
    };
    // The mouse stays at (120,120). In the third row, frame at (610,370) puts its child at
    // (110,120), under the mouse. In the fourth, b is 50 wide: at 71 it covers 71 to 120 and is
    // hit, at 70 it ends at 119 and is not. In the last, the child lands at (115,115) and then at
    // (125,125), on the mouse and off it.
    const Case cases[] = {
        {"far moves look no further",
         {{2, 420, 300}, {2, 430, 310}, {3, 650, 450}, {2, 400, 100}}},
        {"a leaves the mouse, b comes over it and passes on",
         {{1, 200, 100}, {2, 450, 100}, {2, 110, 110}, {2, 112, 112}, {1, 100, 100}, {2, 121, 121}, {2, 400, 400}}},
        {"a child outside its parent is carried under the mouse and away",
         {{2, 420, 300}, {3, 610, 370}, {2, 430, 300}, {3, 600, 400}, {2, 440, 300}}},
        {"the mouse one pixel off a moved edge", {{2, 121, 121}, {2, 70, 70}, {2, 71, 71}, {2, 69, 69}, {1, 300, 300}}},
        {"the hovered widget leaves the tree, then a far move looks again",
         {{2, 420, 300}, {1, 0, 0, true}, {2, 430, 300}, {2, 440, 300}}},
        {"a resize of the moved widget's parent chain", {{3, 605, 395}, {4, -490, -280}, {4, -480, -270}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MoveRow single = PlayMoveRow(c.steps, false);
        const MoveRow row = PlayMoveRow(c.steps, true);
        EXPECT_EQ(row.log, single.log);
        EXPECT_LE(row.looks, single.looks);
    }
    // Far moves skip the look but the first of the row.
    const std::vector<MoveStep> far = {{2, 420, 300}, {2, 430, 310}, {2, 440, 320}, {2, 450, 330}};
    // Equal logs alone would also pass if every move were looked up. The exact counts, 1 against
    // 4, prove that the batch skips work. They hold because a stays under the mouse throughout.
    EXPECT_EQ(PlayMoveRow(far, true).looks, 1);
    EXPECT_EQ(PlayMoveRow(far, false).looks, 4);
}

TEST(WidgetMovesInARow, EndsWithItsOutermostScopeAndTheNextMoveLooksAgain)
{
    Log log;
    FakeApp app;
    Vyrn::WidgetManager manager(&app);
    manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    LogWidget back("back", &log, 0, 0, 800, 600, 0);
    LogWidget cover("cover", &log, 0, 0, 800, 600, 1);
    LogWidget far("far", &log, 500, 500, 10, 10, 2);
    manager.AddChild(&back);
    manager.AddChild(&far);
    manager.HandleMouseMove(50, 50);
    {
        const Vyrn::WidgetMovesScope outer(&manager);
        {
            const Vyrn::WidgetMovesScope inner(&manager);
            far.Move(510, 510);
        }
        // The inner scope has ended but the outer one has not, so the row goes on: scopes nest,
        // and only the last one to close ends the row.
        EXPECT_TRUE(manager.InMoves());
    }
    EXPECT_FALSE(manager.InMoves());
    // Outside a row a change no move announces is seen by the next move, wherever it goes.
    manager.m_lstChildren.push_back(&cover);
    cover.m_pParent = &manager;
    cover.m_pManager = &manager;
    // The widget moves from (510,510) to (520,520), nowhere near the mouse at (50,50). The hover
    // still changes to cover, so a single move outside a row looks without regard to distance.
    far.Move(520, 520);
    EXPECT_EQ(manager.m_pOverWidget, &cover);
    manager.RemoveChild(&cover);
    EXPECT_EQ(EventsOf(log, "cover"), (Log{"enter", "move 50,50", "leave"}));
}

} // namespace
