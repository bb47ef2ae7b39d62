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
        mScreen.mWidth = 800;
        mScreen.mHeight = 600;
        mManager.m_pImage = &mScreen;
        mManager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600));
    }

    void Settle()
    {
        mManager.DrawScreen();
        mLog.clear();
    }

    Log mLog;
    Vyrn::Image mScreen;
    Vyrn::WidgetManager mManager{nullptr};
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

    fresh.SetInputMapping(Rect(128, 10, 1024, 748), Rect(0, 0, 1280, 768));
    EXPECT_EQ(fresh.m_iWidth, 1280);
    EXPECT_EQ(fresh.m_iHeight, 768);
}

TEST_F(ManagerPassTest, UpdateFrameCountsFramesAndTheFractionalPassDoesNot)
{
    LogWidget w("w", &mLog);
    mManager.AddChild(&w);
    for (int frame = 1; frame <= 3; ++frame) {
        mManager.UpdateFrame();
        EXPECT_EQ(mManager.m_iUpdateCount, frame);
    }
    mManager.UpdateFrameFraction(0.25f);
    EXPECT_EQ(mManager.m_iUpdateCount, 3);
    EXPECT_EQ(w.m_iUpdateCount, 3);
    EXPECT_EQ(EventsOf(mLog, "w").back(), "fraction 0.25");
}

TEST_F(ManagerPassTest, UpdateReturnsTheManagersDirtyFlagWhichThePassesKeep)
{
    EXPECT_FALSE(mManager.UpdateFrame());
    LogWidget w("w", &mLog, 0, 0, 10, 10);
    mManager.AddChild(&w);
    EXPECT_TRUE(mManager.UpdateFrame());
    mManager.DrawScreen();
    EXPECT_TRUE(mManager.UpdateFrameFraction(0.5f));

    // Flag 2 marks a widget dirty on every update.
    mManager.m_bDirty = false;
    w.m_FlagsMod.m_addFlags = Vyrn::WIDGETFLAGS_MARK_DIRTY;
    EXPECT_TRUE(mManager.UpdateFrame());
    EXPECT_TRUE(w.m_bDirty);
}

TEST_F(ManagerPassTest, WidgetsBelowAModalLayerGetTheBelowFlags)
{
    LogWidget under("under", &mLog, 0, 0, 10, 10);
    LogWidget dialog("dialog", &mLog, 0, 0, 10, 10);
    LogWidget dialogChild("dialogChild", &mLog, 0, 0, 5, 5);
    LogWidget over("over", &mLog, 0, 0, 10, 10);
    mManager.AddChild(&under);
    mManager.AddChild(&dialog);
    dialog.AddChild(&dialogChild);
    mManager.AddChild(&over);

    // Below the layer nothing updates or draws.
    mManager.PushModalLayer(&dialog,
                            Vyrn::WidgetFlagsMod(0, Vyrn::WIDGETFLAGS_UPDATE | Vyrn::WIDGETFLAGS_DRAW));
    mManager.UpdateFrame();
    EXPECT_EQ(mLog, (Log{"dialog:update", "dialogChild:update", "over:update"}));

    mLog.clear();
    mManager.DrawScreen();
    for (const std::string& line : mLog)
        EXPECT_EQ(line.rfind("under", 0), std::string::npos) << line;
    EXPECT_EQ(EventsOf(mLog, "dialog").size(), 1u);
    EXPECT_EQ(EventsOf(mLog, "over").size(), 1u);

    // Popped: everything updates again.
    mLog.clear();
    mManager.PopModalLayer(&dialog);
    mManager.UpdateFrame();
    EXPECT_EQ(mLog.size(), 4u);
}

TEST_F(ManagerPassTest, FrameWithNothingDirtyDrawsNothingAndNoOverlays)
{
    LogWidget w("w", &mLog, 0, 0, 10, 10);
    w.m_onDraw = [&w](Vyrn::Graphics*) { w.QueueOverlay(0); };
    mManager.AddChild(&w);
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(mLog.size(), 2u); // draw and overlay
    mLog.clear();

    EXPECT_FALSE(mManager.DrawScreen());
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mManager.m_pCurrentGraphics, nullptr);
}

TEST_F(ManagerPassTest, OnlyDirtyTopLevelWidgetsAreRedrawnWithTheirWholeSubtree)
{
    LogWidget a("a", &mLog, 0, 0, 10, 10);
    LogWidget a1("a1", &mLog, 0, 0, 5, 5);
    LogWidget b("b", &mLog, 100, 100, 10, 10);
    mManager.AddChild(&a);
    a.AddChild(&a1);
    mManager.AddChild(&b);
    Settle();

    a.SetDirty();
    EXPECT_TRUE(mManager.DrawScreen());
    EXPECT_EQ(mLog, (Log{"a:draw @0,0 clip 0,0,10,10", "a1:draw @0,0 clip 0,0,5,5"}));

    // The current Graphics is there only while the pass runs.
    mLog.clear();
    Vyrn::Graphics* seen = nullptr;
    b.m_onDraw = [&](Vyrn::Graphics*) { seen = mManager.m_pCurrentGraphics; };
    b.SetDirty();
    mManager.DrawScreen();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(mManager.m_pCurrentGraphics, nullptr);
}

TEST_F(ManagerPassTest, OverlaysBelowADialogsPriorityAreDrawnBeforeTheDialog)
{
    mManager.SetInputMapping(Rect(5, 0, 790, 600), Rect(0, 0, 790, 600));
    LogWidget low("low", &mLog, 10, 10, 10, 10);
    low.m_onDraw = [&low](Vyrn::Graphics*) { low.QueueOverlay(0); };
    LogWidget dialog("dialog", &mLog, 50, 50, 100, 100);
    dialog.m_iPriority = 1;
    LogWidget high("high", &mLog, 300, 300, 10, 10);
    high.m_onDraw = [&high](Vyrn::Graphics*) { high.QueueOverlay(5); };
    LogWidget lowAgain("lowAgain", &mLog, 400, 300, 10, 10);
    lowAgain.m_onDraw = [&lowAgain](Vyrn::Graphics*) { lowAgain.QueueOverlay(0); };
    mManager.AddChild(&low);
    mManager.AddChild(&dialog);
    mManager.AddChild(&high);
    mManager.AddChild(&lowAgain);

    mManager.DrawScreen();
    Log order;
    for (const std::string& line : mLog)
        order.push_back(line.substr(0, line.find(" @")));
    EXPECT_EQ(order, (Log{"low:draw", "low:overlay 0", "dialog:draw", "high:draw", "lowAgain:draw",
                          "lowAgain:overlay 0", "high:overlay 5"}));
    // An overlay is drawn at the widget's own position less the mapping's offset.
    EXPECT_EQ(EventsOf(mLog, "low")[1], "overlay 0 @5,10");
    EXPECT_TRUE(mManager.m_vOverlayQueue.empty());
    EXPECT_EQ(mManager.m_iLowestOverlayPriority, 2147483647);
}

TEST_F(ManagerPassTest, OverlaysQueuedOutsideADrawPassAreDropped)
{
    LogWidget w("w", &mLog, 0, 0, 10, 10);
    mManager.AddChild(&w);
    Settle();
    w.QueueOverlay(3);
    w.SetDirty();
    mManager.DrawScreen();
    EXPECT_EQ(EventsOf(mLog, "w").size(), 1u); // drawn, no overlay

    LogWidget loose("loose", &mLog);
    loose.QueueOverlay(1); // not attached: nothing to queue into
    EXPECT_TRUE(mManager.m_vOverlayQueue.empty());
}

TEST_F(ManagerPassTest, SetTreeDirtyAndVisitTreeReachEveryNode)
{
    struct Visitor : LogWidget {
        using LogWidget::LogWidget;
        void OnTreeVisit() override { Add("visit"); }
    };
    Visitor a("a", &mLog, 0, 0, 10, 10);
    Visitor a1("a1", &mLog, 0, 0, 5, 5);
    Visitor b("b", &mLog, 20, 0, 10, 10);
    mManager.AddChild(&a);
    a.AddChild(&a1);
    mManager.AddChild(&b);
    Settle();

    mManager.SetTreeDirty();
    EXPECT_TRUE(a.m_bDirty && a1.m_bDirty && b.m_bDirty);
    mManager.VisitTree();
    EXPECT_EQ(mLog, (Log{"a:visit", "a1:visit", "b:visit"}));
}

TEST_F(ManagerPassTest, DestroyingTheManagerDetachesItsChildrenWithoutDeletingThem)
{
    LogWidget w("w", &mLog, 0, 0, 10, 10);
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
