/*
 * Runs a manager's update, draw and tree-walk passes over small widget trees and checks what the
 * widgets were told, and in which order. A test builds LogWidgets on its stack, attaches them with
 * AddChild, runs a pass and compares the text lines they left in the shared log. Newly attached
 * widgets are due for drawing, so tests about later redraws call Settle first. State that leaves
 * no line, such as focus, dirty flags and the overlay queue, is read from the public fields of the
 * manager and its widgets.
 */
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

using namespace widgettest;
using Vyrn::Rect;

namespace {

class ManagerPassTest : public ::testing::Test {
protected:
    ManagerPassTest()
    {
        m_screen.m_width = 800;
        m_screen.m_height = 600;
        m_manager.m_pImage = &m_screen;
        m_manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    }

    // After this the visible widgets are no longer dirty and the log is empty, so lines that
    // follow come from the step under test. The manager's own dirty flag is not reset here.
    void Settle()
    {
        m_manager.DrawScreen();
        m_log.clear();
    }

    Log m_log;
    Vyrn::Image m_screen;
    Vyrn::WidgetManager m_manager{nullptr};
};

TEST_F(ManagerPassTest, StartsWithTheDefaultFlagsAndSizesItselfFromTheMapping)
{
    Vyrn::WidgetManager fresh(nullptr);
    EXPECT_EQ(fresh.m_iDefaultFlags, 61);
    EXPECT_EQ(fresh.m_pManager, &fresh);
    EXPECT_EQ(fresh.m_pParent, nullptr);
    EXPECT_EQ(fresh.m_iWidth, 0);
    EXPECT_EQ(fresh.m_DialogModalMasks, Vyrn::WidgetFlagsMod(0, 48));
    EXPECT_EQ(fresh.m_iLowestOverlayPriority, 2147483647);
    EXPECT_TRUE(fresh.m_bWindowHasFocus);

    // The two rectangles differ in size so that the check can tell them apart: the manager takes
    // 1280x768 from the second, not 1024x748 from the first.
    fresh.SetInputMapping(Rect(128, 10, 1024, 748), Rect(0, 0, 1280, 768));
    EXPECT_EQ(fresh.m_iWidth, 1280);
    EXPECT_EQ(fresh.m_iHeight, 768);
}

TEST_F(ManagerPassTest, UpdateFrameCountsFramesAndTheFractionalPassDoesNot)
{
    LogWidget w("w", &m_log);
    m_manager.AddChild(&w);
    for (int frame = 1; frame <= 3; ++frame) {
        m_manager.UpdateFrame();
        EXPECT_EQ(m_manager.m_iUpdateCount, frame);
    }
    m_manager.UpdateFrameFraction(0.25f);
    EXPECT_EQ(m_manager.m_iUpdateCount, 3);
    EXPECT_EQ(w.m_iUpdateCount, 3);
    EXPECT_EQ(EventsOf(m_log, "w").back(), "fraction 0.25");
}

TEST_F(ManagerPassTest, UpdateReturnsTheManagersDirtyFlagWhichThePassesKeep)
{
    EXPECT_FALSE(m_manager.UpdateFrame());
    LogWidget w("w", &m_log, 0, 0, 10, 10);
    m_manager.AddChild(&w);
    EXPECT_TRUE(m_manager.UpdateFrame());
    m_manager.DrawScreen();
    // Still true after a draw: DrawScreen clears the flags of the widgets it draws but not the
    // manager's, so that one has to be reset by hand before the next check can prove anything.
    EXPECT_TRUE(m_manager.UpdateFrameFraction(0.5f));

    // Flag 2 marks a widget dirty on every update.
    m_manager.m_bDirty = false;
    w.m_FlagsMod.m_addFlags = Vyrn::WIDGETFLAGS_MARK_DIRTY;
    EXPECT_TRUE(m_manager.UpdateFrame());
    EXPECT_TRUE(w.m_bDirty);
}

TEST_F(ManagerPassTest, WidgetsBelowAModalLayerGetTheBelowFlags)
{
    LogWidget under("under", &m_log, 0, 0, 10, 10);
    LogWidget dialog("dialog", &m_log, 0, 0, 10, 10);
    LogWidget dialogChild("dialogChild", &m_log, 0, 0, 5, 5);
    LogWidget over("over", &m_log, 0, 0, 10, 10);
    m_manager.AddChild(&under);
    m_manager.AddChild(&dialog);
    dialog.AddChild(&dialogChild);
    m_manager.AddChild(&over);

    // Below the layer nothing updates or draws.
    m_manager.PushModalLayer(&dialog,
                            Vyrn::WidgetFlagsMod(0, Vyrn::WIDGETFLAGS_UPDATE | Vyrn::WIDGETFLAGS_DRAW));
    m_manager.UpdateFrame();
    // dialogChild was not pushed itself but belongs to the layer through its parent, and over,
    // added after the dialog, lies above it. Only under loses its update.
    EXPECT_EQ(m_log, (Log{"dialog:update", "dialogChild:update", "over:update"}));

    m_log.clear();
    m_manager.DrawScreen();
    for (const std::string& line : m_log)
        EXPECT_EQ(line.rfind("under", 0), std::string::npos) << line;
    // EventsOf looks for the prefix "dialog:", so the draw line of dialogChild is not counted
    // here.
    EXPECT_EQ(EventsOf(m_log, "dialog").size(), 1u);
    EXPECT_EQ(EventsOf(m_log, "over").size(), 1u);

    // Popped: everything updates again.
    m_log.clear();
    m_manager.PopModalLayer(&dialog);
    m_manager.UpdateFrame();
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(ManagerPassTest, FrameWithNothingDirtyDrawsNothingAndNoOverlays)
{
    LogWidget w("w", &m_log, 0, 0, 10, 10);
    w.m_onDraw = [&w](Vyrn::Graphics*) { w.QueueOverlay(0); };
    m_manager.AddChild(&w);
    EXPECT_TRUE(m_manager.DrawScreen());
    EXPECT_EQ(m_log.size(), 2u); // draw and overlay
    m_log.clear();

    // The first pass left w clean, so its draw hook does not run again and no new overlay is
    // queued.
    EXPECT_FALSE(m_manager.DrawScreen());
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_manager.m_pCurrentGraphics, nullptr);
}

TEST_F(ManagerPassTest, OnlyDirtyTopLevelWidgetsAreRedrawnWithTheirWholeSubtree)
{
    LogWidget a("a", &m_log, 0, 0, 10, 10);
    LogWidget a1("a1", &m_log, 0, 0, 5, 5);
    LogWidget b("b", &m_log, 100, 100, 10, 10);
    m_manager.AddChild(&a);
    a.AddChild(&a1);
    m_manager.AddChild(&b);
    Settle();

    a.SetDirty();
    EXPECT_TRUE(m_manager.DrawScreen());
    // Only a was marked, yet a1 is drawn along with it, while b keeps what it drew before.
    EXPECT_EQ(m_log, (Log{"a:draw @0,0 clip 0,0,10,10", "a1:draw @0,0 clip 0,0,5,5"}));

    // The current Graphics is there only while the pass runs.
    m_log.clear();
    Vyrn::Graphics* seen = nullptr;
    b.m_onDraw = [&](Vyrn::Graphics*) { seen = m_manager.m_pCurrentGraphics; };
    b.SetDirty();
    m_manager.DrawScreen();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(m_manager.m_pCurrentGraphics, nullptr);
}

// low queues at 0 and the dialog has priority 1, so that overlay is drawn before the dialog. high
// then queues 5 and lowAgain queues 0 with no later dialog to force them out. They wait for the
// end of the pass and come out by rising priority, 0 before 5, not in the order they were queued.
TEST_F(ManagerPassTest, OverlaysBelowADialogsPriorityAreDrawnBeforeTheDialog)
{
    // The x offset of 5 serves the position check below: low sits at 10,10 and its overlay has to
    // appear at 5,10.
    m_manager.SetInputMapping(Rect(5, 0, 790, 600), Rect(0, 0, 790, 600));
    LogWidget low("low", &m_log, 10, 10, 10, 10);
    low.m_onDraw = [&low](Vyrn::Graphics*) { low.QueueOverlay(0); };
    LogWidget dialog("dialog", &m_log, 50, 50, 100, 100);
    dialog.m_iPriority = 1;
    LogWidget high("high", &m_log, 300, 300, 10, 10);
    high.m_onDraw = [&high](Vyrn::Graphics*) { high.QueueOverlay(5); };
    LogWidget lowAgain("lowAgain", &m_log, 400, 300, 10, 10);
    lowAgain.m_onDraw = [&lowAgain](Vyrn::Graphics*) { lowAgain.QueueOverlay(0); };
    m_manager.AddChild(&low);
    m_manager.AddChild(&dialog);
    m_manager.AddChild(&high);
    m_manager.AddChild(&lowAgain);

    m_manager.DrawScreen();
    Log order;
    for (const std::string& line : m_log)
        order.push_back(line.substr(0, line.find(" @")));
    EXPECT_EQ(order, (Log{"low:draw", "low:overlay 0", "dialog:draw", "high:draw", "lowAgain:draw",
                          "lowAgain:overlay 0", "high:overlay 5"}));
    // An overlay is drawn at the widget's own position less the mapping's offset.
    EXPECT_EQ(EventsOf(m_log, "low")[1], "overlay 0 @5,10");
    EXPECT_TRUE(m_manager.m_vOverlayQueue.empty());
    EXPECT_EQ(m_manager.m_iLowestOverlayPriority, 2147483647);
}

TEST_F(ManagerPassTest, OverlaysQueuedOutsideADrawPassAreDropped)
{
    LogWidget w("w", &m_log, 0, 0, 10, 10);
    m_manager.AddChild(&w);
    Settle();
    w.QueueOverlay(3);
    w.SetDirty();
    // The overlay was queued before this pass began, so it is discarded and w logs its draw alone.
    m_manager.DrawScreen();
    EXPECT_EQ(EventsOf(m_log, "w").size(), 1u); // drawn, no overlay

    LogWidget loose("loose", &m_log);
    loose.QueueOverlay(1); // not attached: nothing to queue into
    EXPECT_TRUE(m_manager.m_vOverlayQueue.empty());
}

TEST_F(ManagerPassTest, SetTreeDirtyAndVisitTreeReachEveryNode)
{
    struct Visitor : LogWidget {
        using LogWidget::LogWidget;
        void OnTreeVisit() override { Add("visit"); }
    };
    Visitor a("a", &m_log, 0, 0, 10, 10);
    Visitor a1("a1", &m_log, 0, 0, 5, 5);
    Visitor b("b", &m_log, 20, 0, 10, 10);
    m_manager.AddChild(&a);
    a.AddChild(&a1);
    m_manager.AddChild(&b);
    Settle();

    m_manager.SetTreeDirty();
    EXPECT_TRUE(a.m_bDirty && a1.m_bDirty && b.m_bDirty);
    m_manager.VisitTree();
    // A parent is visited before its child, and siblings in the order they were added.
    EXPECT_EQ(m_log, (Log{"a:visit", "a1:visit", "b:visit"}));
}

TEST_F(ManagerPassTest, DestroyingTheManagerDetachesItsChildrenWithoutDeletingThem)
{
    // w is declared outside the inner block so that it outlives the manager and can be read
    // afterwards. Giving it the focus makes the destructor take that back as well.
    LogWidget w("w", &m_log, 0, 0, 10, 10);
    {
        Vyrn::WidgetManager manager(nullptr);
        manager.AddChild(&w);
        manager.SetFocus(&w);
    }
    EXPECT_EQ(w.m_pManager, nullptr);
    EXPECT_EQ(w.m_pParent, nullptr);
    EXPECT_FALSE(w.m_bHasFocus);
}

} // namespace
