/*
 * Exercises the widget tree: how children are ordered, found under a point, updated, redrawn and
 * removed. Widgets made by name belong to the fixture's map, while containers hold plain pointers
 * to them, and their events go to one shared log. A test builds a tree, acts on it through the
 * manager or a widget, and then compares the log, the child order, the dirty flags or the
 * manager's own widget pointers. Tests of redrawing settle the tree first, so that flags left from
 * building it don't count.
 */
#include "widgets/WidgetContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "WidgetTestSupport.h"

using namespace widgettest;
using Vyrn::Rect;
using Vyrn::WidgetManager;

namespace {

// A manager of 800 x 600 and widgets made by name.
class TreeTest : public ::testing::Test {
protected:
    // Both rectangles are the same, so mouse points and widget coordinates match one to one.
    TreeTest() { m_manager.SetInputMapping(Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)); }

    // The map keeps ownership of the returned widget. Using a name again deletes the earlier
    // widget of that name, so pointers to it must no longer be used.
    LogWidget* Make(const std::string& name, float x, float y, int w, int h, int z = 0)
    {
        m_widgets[name] = std::make_unique<LogWidget>(name, &m_log, x, y, w, h, z);
        return m_widgets[name].get();
    }
    // An unknown name throws here, where operator[] would add an empty entry and hand out null.
    LogWidget* W(const std::string& name) { return m_widgets.at(name).get(); }

    // Lists the names from the bottom child to the topmost one.
    std::string Order(Vyrn::WidgetContainer& c)
    {
        std::string s;
        for (Vyrn::Widget* w : c.m_lstChildren)
            s += (s.empty() ? "" : " ") + w->GetName();
        return s;
    }

    // Draws once so that every flag is clean.
    void Settle()
    {
        // The draw clears the flags of the widgets it reaches, the manager's own flag is reset by
        // hand, and the log is emptied last so that the draw's entries go too.
        m_manager.DrawScreen();
        m_manager.m_bDirty = false;
        m_log.clear();
    }

    Log m_log;
    WidgetManager m_manager{nullptr};
    // Declared last and so destroyed first: widgets still attached at the end of a test go while
    // the manager and the log exist.
    std::map<std::string, std::unique_ptr<LogWidget>> m_widgets;
};

TEST(RectIntersection, TouchingRectanglesGiveAZeroWidthAndSeparateOnesNothing)
{
    struct Case {
        Rect a, b, expected;
    };
    // In the first case the right edge 10 meets the left edge 10, which leaves position and height
    // with a width of 0. One pixel further apart, all four numbers are 0.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rect::Intersection(c.a, c.b), c.expected);
}

TEST_F(TreeTest, ChildrenStaySortedByZOrderWithTheNewestOnTopAmongEquals)
{
    struct Case {
        std::vector<std::pair<std::string, int>> adds;
        std::string order;
    };
    // In the second case b goes below a because 0 < 1, c goes above its equal a, and d goes above
    // its equal b but stays below a: b d a c.
    const Case cases[] = {
        {{{"a", 0}, {"b", 0}, {"c", 0}}, "a b c"},
        {{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}}, "b d a c"},
        {{{"a", 2}, {"b", -1}, {"c", 3}, {"d", -1}, {"e", 2}}, "b d a e c"},
    };
    for (const Case& c : cases) {
        WidgetManager manager(nullptr);
        for (const auto& [name, z] : c.adds)
            manager.AddChild(Make(name, 0, 0, 1, 1, z));
        EXPECT_EQ(Order(manager), c.order);
        // The next case makes widgets under the same names, which deletes these, so they leave the
        // tree first.
        for (const auto& [name, z] : c.adds)
            manager.RemoveChild(W(name));
    }
}

TEST_F(TreeTest, RestackingMovesAChildOnlyAsFarAsItsZOrderAllows)
{
    // The z order limits each move. Sending c to the back stops above e, and bringing a to the
    // front stops below d. Placing d behind a, or e in front of d, would break the z order and
    // changes nothing, and neither does naming a widget that is no child.
    struct Case {
        std::function<void(WidgetManager&)> move;
        std::string order;
    };
    // Starts as e(-1) a b c (0) d(1).
    const Case cases[] = {
        {[this](WidgetManager& m) { m.MoveChildToBack(W("c")); }, "e c a b d"},
        {[this](WidgetManager& m) { m.MoveChildToFront(W("a")); }, "e b c a d"},
        {[this](WidgetManager& m) { m.MoveChildBehind(W("c"), W("a")); }, "e c a b d"},
        {[this](WidgetManager& m) { m.MoveChildBehind(W("a"), W("d")); }, "e b c a d"},
        {[this](WidgetManager& m) { m.MoveChildBehind(W("d"), W("a")); }, "e a b c d"},
        {[this](WidgetManager& m) { m.MoveChildInFrontOf(W("a"), W("b")); }, "e b a c d"},
        {[this](WidgetManager& m) { m.MoveChildInFrontOf(W("e"), W("d")); }, "e a b c d"},
        {[this](WidgetManager& m) { m.MoveChildToFront(W("stranger")); }, "e a b c d"},
    };
    Make("stranger", 0, 0, 1, 1);
    for (const Case& c : cases) {
        WidgetManager manager(nullptr);
        for (const char* name : {"a", "b", "c"})
            manager.AddChild(Make(name, 0, 0, 1, 1, 0));
        manager.AddChild(Make("d", 0, 0, 1, 1, 1));
        manager.AddChild(Make("e", 0, 0, 1, 1, -1));
        c.move(manager);
        EXPECT_EQ(Order(manager), c.order);
        // The widgets belong to the map, so the container must let go of them without deleting
        // them.
        manager.RemoveAllChildren(false, false);
    }
}

TEST_F(TreeTest, HitTestFindsNestedWidgetsTopmostFirstWithTheirLocalPoint)
{
    // A (10,10) holds A1 and the mouse-invisible A2, which holds A2a; B lies over A; C is hidden;
    // D takes no part in hit tests; E has insets; F refuses its left half and lies over G.
    LogWidget* a = Make("A", 10, 10, 200, 200);
    m_manager.AddChild(a);
    a->AddChild(Make("A1", 20, 20, 50, 50));
    LogWidget* a2 = Make("A2", 100, 100, 50, 50);
    // The flag takes out the widget itself but not its children. At (115, 115) A2a is found, 115 -
    // 10 - 100 = 5 pixels in, while at (135, 135) the hit goes to A.
    a2->m_bMouseVisible = false;
    a->AddChild(a2);
    a2->AddChild(Make("A2a", 0, 0, 10, 10));
    m_manager.AddChild(Make("B", 150, 150, 100, 100));
    LogWidget* c = Make("C", 300, 300, 50, 50);
    c->m_bVisible = false;
    m_manager.AddChild(c);
    LogWidget* d = Make("D", 400, 400, 100, 100);
    // Removing the flag works on the whole subtree, so D1 is not found at (410, 410) either.
    d->m_FlagsMod.m_removeFlags = Vyrn::WIDGETFLAGS_ALLOW_MOUSE;
    m_manager.AddChild(d);
    d->AddChild(Make("D1", 0, 0, 50, 50));
    LogWidget* e = Make("E", 600, 0, 100, 100);
    // The insets take the 10-pixel rim out of the hit area, so (605, 5) finds nothing. The local
    // point is still measured from the outer corner, giving 15, 15 for (615, 15).
    e->m_Insets = Vyrn::Insets(10, 10, 10, 10);
    m_manager.AddChild(e);
    m_manager.AddChild(Make("G", 600, 200, 100, 100, -1));
    LogWidget* f = Make("F", 600, 200, 100, 100);
    // The test gets local coordinates: 610 - 600 = 10 is refused and the search goes on to G
    // below, while 660 - 600 = 60 is accepted.
    f->m_acceptsMouse = [](int x, int) { return x >= 50; };
    m_manager.AddChild(f);

    struct Case {
        int x, y;
        const char* hit; // null for none
        int localX, localY;
    };
    const Case cases[] = {
        {35, 35, "A1", 5, 5},     {15, 15, "A", 5, 5},       {115, 115, "A2a", 5, 5},
        {135, 135, "A", 125, 125}, {160, 160, "B", 10, 10},  {320, 320, nullptr, 0, 0},
        {410, 410, nullptr, 0, 0}, {605, 5, nullptr, 0, 0},  {615, 15, "E", 15, 15},
        {610, 210, "G", 10, 10},   {660, 210, "F", 60, 10},  {799, 599, nullptr, 0, 0},
    };
    for (const Case& k : cases) {
        // Starts as true, so a search that finds nothing has to clear it.
        bool found = true;
        int lx = -1;
        int ly = -1;
        Vyrn::Widget* w = m_manager.FindWidgetAt(k.x, k.y, m_manager.m_iDefaultFlags, found, &lx, &ly);
        SCOPED_TRACE(LogWidget::P(k.x, k.y));
        if (!k.hit) {
            EXPECT_EQ(w, nullptr);
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(found);
        EXPECT_EQ(w->GetName(), k.hit);
        EXPECT_EQ(lx, k.localX);
        EXPECT_EQ(ly, k.localY);
    }
}

TEST_F(TreeTest, DisabledWidgetIsFoundButNotEnabledAndHidesWhatLiesBelow)
{
    m_manager.AddChild(Make("under", 0, 0, 100, 100));
    LogWidget* over = Make("over", 0, 0, 100, 100);
    m_manager.AddChild(over);
    over->m_bDisabled = true;
    bool found = false;
    // Being disabled doesn't make a widget transparent to the search: over is still the hit, and
    // asking for an enabled widget gives null instead of going on to under.
    EXPECT_EQ(m_manager.FindWidgetAt(50, 50, m_manager.m_iDefaultFlags, found), over);
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(50, 50), nullptr);
}

TEST_F(TreeTest, UpdateRunsInListOrderOncePerFrame)
{
    LogWidget* a = Make("a", 0, 0, 10, 10);
    m_manager.AddChild(a);
    a->AddChild(Make("a1", 0, 0, 5, 5));
    m_manager.AddChild(Make("b", 0, 0, 10, 10));
    // a is met twice in the same frame: b moves it to the front during its update.
    W("b")->m_onUpdate = [this] { m_manager.MoveChildToFront(W("a")); };

    m_manager.UpdateFrame();
    // a and its child have run when b moves a behind itself in the list. The walk then meets a
    // again and passes it by, so the counts stay at 1.
    EXPECT_EQ(m_log, (Log{"a:update", "a1:update", "b:update"}));
    EXPECT_EQ(W("b")->m_iUpdateCount, 1);
    EXPECT_EQ(W("a")->m_iUpdateCount, 1);
    EXPECT_EQ(m_manager.m_iUpdateCount, 1);

    m_log.clear();
    m_manager.UpdateFrameFraction(0.5f);
    // The fraction walk uses the new order, with b first, and leaves the frame count alone.
    EXPECT_EQ(m_log, (Log{"b:fraction 0.5", "a:fraction 0.5", "a1:fraction 0.5"}));
    EXPECT_EQ(m_manager.m_iUpdateCount, 1);
}

TEST_F(TreeTest, ChildrenRemovedOrAddedDuringTheUpdateWalkAreNeitherSkippedNorRevisited)
{
    // The change runs inside b's own update, in the middle of the walk over a, b, c and d.
    struct Case {
        const char* name;
        std::function<void()> duringB;
        Log updated;
    };
    // What matters is the place relative to b at that moment. A child taken from ahead of the walk
    // is not updated, one added ahead is, and one put behind has missed this frame. When b moves
    // itself to the front, c and d still get their turn and b does not run twice.
    const Case cases[] = {
        {"removes itself", [this] { m_manager.RemoveChild(W("b")); }, {"a", "b", "c", "d"}},
        {"removes the next sibling", [this] { m_manager.RemoveChild(W("c")); }, {"a", "b", "d"}},
        {"removes the previous sibling", [this] { m_manager.RemoveChild(W("a")); }, {"a", "b", "c", "d"}},
        {"removes everything", [this] { m_manager.RemoveAllChildren(false, false); }, {"a", "b"}},
        {"adds a child on top", [this] { m_manager.AddChild(W("e")); }, {"a", "b", "c", "d", "e"}},
        {"adds a child at the bottom", [this] {
             // Set before the add, because AddChild places a child by its z order. At -5 it lands
             // below a, which the walk has already passed.
             W("e")->m_iZOrder = -5;
             m_manager.AddChild(W("e"));
         },
         {"a", "b", "c", "d"}},
        {"moves itself to the front", [this] { m_manager.MoveChildToFront(W("b")); }, {"a", "b", "c", "d"}},
        {"moves the next sibling to the back", [this] { m_manager.MoveChildToBack(W("c")); }, {"a", "b", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Detaches the widgets of the previous case before Make replaces them. The fresh ones also
        // come without the old update hook.
        m_manager.RemoveAllChildren(false, false);
        for (const char* name : {"a", "b", "c", "d", "e"})
            Make(name, 0, 0, 10, 10);
        for (const char* name : {"a", "b", "c", "d"})
            m_manager.AddChild(W(name));
        W("b")->m_onUpdate = c.duringB;
        m_log.clear();
        m_manager.UpdateFrame();
        Log updated;
        // A log line starts with the widget's name and a colon, so the cut leaves just the name.
        for (const std::string& line : m_log)
            updated.push_back(line.substr(0, line.find(':')));
        EXPECT_EQ(updated, c.updated);
    }
}

TEST_F(TreeTest, WalksRestoreTheFlagsEvenWhenAnUpdateThrows)
{
    LogWidget* a = Make("a", 0, 0, 10, 10);
    // Gives the node masks of its own, so the walk has changed flags to put back when it leaves.
    a->m_FlagsMod = Vyrn::WidgetFlagsMod(Vyrn::WIDGETFLAGS_MARK_DIRTY, Vyrn::WIDGETFLAGS_DRAW);
    a->m_onUpdate = [] { throw std::runtime_error("boom"); };
    m_manager.AddChild(a);
    Vyrn::WidgetFlagsState state;
    state.m_aboveFlags = 61;
    state.m_belowFlags = 13;
    // The exception passes through the walk to the caller, so the flags have to be put back on
    // that way out too, not just after a normal return.
    EXPECT_THROW(m_manager.UpdateTree(state), std::runtime_error);
    EXPECT_EQ(state.m_aboveFlags, 61);
    EXPECT_EQ(state.m_belowFlags, 13);
}

TEST_F(TreeTest, DirtySmallWidgetUnderAnOpaqueLargerSiblingRedrawsTheSibling)
{
    m_manager.AddChild(Make("small", 50, 50, 50, 50));
    m_manager.AddChild(Make("big", 0, 0, 400, 400));
    m_manager.AddChild(Make("far", 500, 500, 10, 10));
    m_manager.AddChild(Make("edge", 400, 0, 10, 10)); // touches big, does not overlap small
    Settle();

    // Painting small again would paint over big, which lies above it, so big has to be drawn again
    // as well. far and edge don't meet small and stay clean.
    W("small")->SetDirty();
    EXPECT_TRUE(W("small")->m_bDirty);
    EXPECT_TRUE(W("big")->m_bDirty);
    EXPECT_FALSE(W("far")->m_bDirty);
    EXPECT_FALSE(W("edge")->m_bDirty);
    EXPECT_TRUE(m_manager.m_bDirty);
}

TEST_F(TreeTest, DirtyTransparentWidgetRedrawsDownToTheFirstOpaqueWidgetCoveringIt)
{
    m_manager.AddChild(Make("bottom", 0, 0, 800, 600));
    m_manager.AddChild(Make("cover", 0, 0, 400, 400));
    m_manager.AddChild(Make("partial", 120, 120, 20, 20));
    LogWidget* seeThrough = Make("seethrough", 0, 0, 400, 400);
    seeThrough->m_bSeeThrough = true;
    m_manager.AddChild(seeThrough);
    LogWidget* glass = Make("glass", 100, 100, 200, 200);
    glass->m_bHasTransparencies = true;
    m_manager.AddChild(glass);
    m_manager.AddChild(Make("top", 250, 250, 100, 100));
    m_manager.AddChild(Make("elsewhere", 700, 500, 10, 10));
    Settle();

    // Looking down from glass, seethrough covers it but is not opaque, and partial is opaque but
    // too small. cover is both, so the search ends there and bottom stays clean. Looking up, top
    // overlaps glass at 250..300 and must be drawn again over it.
    glass->SetDirty();
    const std::map<std::string, bool> expected = {
        {"bottom", false}, {"cover", true}, {"partial", true}, {"seethrough", true},
        {"glass", true},   {"top", true},   {"elsewhere", false},
    };
    for (const auto& [name, dirty] : expected)
        EXPECT_EQ(W(name)->m_bDirty, dirty) << name;
}

TEST_F(TreeTest, OverlapIgnoresSharedEdges)
{
    LogWidget* a = Make("a", 0, 0, 10, 10);
    // The right edge of a and the left edge of the other are both 10, so they share no pixel. The
    // last widget, at (9, 9), shares exactly one.
    EXPECT_FALSE(a->OverlapsWidget(Make("right", 10, 0, 5, 5)));
    EXPECT_FALSE(a->OverlapsWidget(Make("below", 0, 10, 5, 5)));
    EXPECT_TRUE(a->OverlapsWidget(Make("inside", 9, 9, 5, 5)));
}

TEST_F(TreeTest, DrawWalkTranslatesClipsAndKeepsADrawsStateFromItsChildren)
{
    Vyrn::Image screen;
    screen.m_width = 800;
    screen.m_height = 600;
    m_manager.m_pImage = &screen;
    m_manager.SetInputMapping(Rect(10, 20, 780, 560), Rect(0, 0, 780, 560));

    LogWidget* p = Make("P", 100, 50, 200, 100);
    p->m_fDrawOffsetX = 7; // not added at the top level
    p->m_logDrawFlags = true;
    // Changes the colour and narrows the clip to one pixel. Q must see neither: its entry below
    // shows colour 0 and a clip cut just by P's bounds.
    p->m_onDraw = [](Vyrn::Graphics* g) {
        g->m_color = Vyrn::Color(200, 0, 0);
        g->ClipRect(0, 0, 1, 1);
    };
    m_manager.AddChild(p);
    LogWidget* q = Make("Q", 10, 20, 300, 300);
    q->m_fDrawOffsetX = 1;
    q->m_fDrawOffsetY = 2;
    q->m_logDrawFlags = true;
    p->AddChild(q);
    LogWidget* unclipped = Make("U", 0, 0, 5, 5);
    unclipped->m_bClip = false;
    q->AddChild(unclipped);
    LogWidget* hidden = Make("H", 0, 0, 5, 5);
    p->AddChild(hidden);
    hidden->SetVisible(false);

    EXPECT_TRUE(m_manager.DrawScreen());
    // P lands at 100 - 10 = 90 and 50 - 20 = 30. Q adds its position and draw offset, 90 + 10 + 1
    // = 101 and 30 + 20 + 2 = 52, and is cut where P ends, 290 - 101 = 189 wide and 130 - 52 = 78
    // high. U does not clip, so it keeps Q's clip and not its own 5 x 5.
    EXPECT_EQ(m_log, (Log{
                        "P:draw @90,30 clip 90,30,200,100 fast 1 colour 0",
                        "Q:draw @101,52 clip 101,52,189,78 fast 1 colour 0",
                        "U:draw @101,52 clip 101,52,189,78",
                    }));
    // The hidden child was not drawn, so its flag stays set while those of its drawn parent and
    // sibling are cleared.
    EXPECT_TRUE(hidden->m_bDirty);
    EXPECT_FALSE(q->m_bDirty);
    EXPECT_FALSE(p->m_bDirty);

    // A node's masks reach its whole subtree unless a child adds the flag back.
    m_log.clear();
    p->m_FlagsMod.m_removeFlags = Vyrn::WIDGETFLAGS_DRAW;
    // Without a dirty widget there would be nothing to redraw, and an empty log would prove
    // nothing about the flag.
    p->SetDirty();
    m_manager.DrawScreen();
    EXPECT_TRUE(m_log.empty());
    // P stays silent because its own mask still applies to it, while U below Q draws through the
    // flag that Q adds back.
    q->m_FlagsMod.m_addFlags = Vyrn::WIDGETFLAGS_DRAW;
    p->SetDirty();
    m_manager.DrawScreen();
    EXPECT_EQ(EventsOf(m_log, "P"), Log{});
    EXPECT_EQ(EventsOf(m_log, "Q").size(), 1u);
    EXPECT_EQ(EventsOf(m_log, "U").size(), 1u);
    // The image is local to this test and goes before the fixture's manager does, so the pointer
    // is cleared.
    m_manager.m_pImage = nullptr;
}

TEST_F(TreeTest, IsDrawnBeforeFollowsTheDrawingOrder)
{
    LogWidget* a = Make("A", 0, 0, 10, 10);
    m_manager.AddChild(a);
    a->AddChild(Make("A1", 0, 0, 1, 1));
    a->AddChild(Make("A2", 0, 0, 1, 1));
    m_manager.AddChild(Make("B", 0, 0, 1, 1));
    LogWidget* loose = Make("loose", 0, 0, 1, 1);

    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // A parent comes before its children, and the whole of A's subtree before B. A widget outside
    // the tree is not reached, so it comes before nothing, and a widget in the tree counts as
    // before it.
    const Case cases[] = {
        {"A1", "B", true}, {"B", "A1", false}, {"A1", "A2", true}, {"A2", "A1", false},
        {"A", "A1", true}, {"A1", "A", false}, {"loose", "B", false}, {"A2", "loose", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_manager.IsDrawnBefore(W(c.a), W(c.b)), c.before) << c.a << " " << c.b;
    (void)loose;
}

TEST_F(TreeTest, RemovingASubtreeMakesTheManagerForgetEveryWidgetInIt)
{
    LogWidget* a = Make("A", 0, 0, 100, 100);
    m_manager.AddChild(a);
    LogWidget* inner = Make("inner", 10, 10, 20, 20);
    a->AddChild(inner);
    // Ties the manager to the subtree by hover, focus and a modal layer, so that the removal has
    // each kind of pointer to clear.
    m_manager.HandleMouseMove(15, 15);
    m_manager.SetFocus(inner);
    m_manager.PushModalLayer(a, Vyrn::WidgetFlagsMod());
    ASSERT_EQ(m_manager.m_pOverWidget, inner);
    m_log.clear();

    m_manager.RemoveChild(a);
    EXPECT_EQ(EventsOf(m_log, "inner"), (Log{"leave", "blur"}));
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
    EXPECT_EQ(m_manager.m_pFocusWidget, nullptr);
    EXPECT_EQ(m_manager.m_pBaseModalWidget, nullptr);
    EXPECT_EQ(m_manager.m_lstModalLayers.back().m_prevFocusWidget, nullptr);
    EXPECT_EQ(inner->m_pManager, nullptr);
    EXPECT_EQ(a->m_pParent, nullptr);
    EXPECT_EQ(inner->m_pParent, a); // the subtree keeps its shape

    // Attached again, the whole subtree is live again.
    m_manager.AddChild(a);
    EXPECT_EQ(inner->m_pManager, &m_manager);
    EXPECT_EQ(m_manager.GetEnabledWidgetAt(15, 15), inner);
}

TEST_F(TreeTest, RemoveAllChildrenCanDeleteTheWholeTree)
{
    // Made with new and not with Make, because the container deletes these itself and the map
    // would delete them a second time.
    auto* root = new LogWidget("root", &m_log, 0, 0, 10, 10);
    auto* child = new LogWidget("child", &m_log, 0, 0, 5, 5);
    root->AddChild(child);
    child->AddChild(new LogWidget("grandchild", &m_log, 0, 0, 1, 1));
    m_manager.AddChild(root);
    m_manager.RemoveAllChildren(true, true);
    EXPECT_TRUE(m_manager.m_lstChildren.empty());
}

TEST_F(TreeTest, DeletingAWidgetStillInTheTreeTakesItOutFirst)
{
    LogWidget* a = Make("A", 0, 0, 100, 100);
    m_manager.AddChild(a);
    auto* doomed = new LogWidget("doomed", &m_log, 0, 0, 50, 50);
    a->AddChild(doomed);
    m_manager.HandleMouseMove(10, 10);
    m_manager.HandleMouseDown(10, 10, 1);
    m_manager.SetFocus(doomed);
    // Set by hand as one more pointer that the destructor must clear, beside those the mouse and
    // focus calls have set.
    m_manager.m_pCtrlTabWidget = doomed;
    ASSERT_EQ(m_manager.m_pPressedWidget, doomed);

    delete doomed;
    EXPECT_TRUE(a->m_lstChildren.empty());
    EXPECT_EQ(m_manager.m_pOverWidget, nullptr);
    EXPECT_EQ(m_manager.m_pPressedWidget, nullptr);
    EXPECT_EQ(m_manager.m_pFocusWidget, nullptr);
    EXPECT_EQ(m_manager.m_pCtrlTabWidget, nullptr);
    // The next events find nothing stale.
    m_manager.HandleMouseUp(10, 10, 1);
    m_manager.HandleKeyChar('x');
    // With doomed gone, the widget under (10, 10) is its former parent.
    EXPECT_EQ(m_manager.m_pOverWidget, a);
}

TEST_F(TreeTest, AddingAWidgetToANewParentTakesItFromTheOldOne)
{
    LogWidget* first = Make("first", 0, 0, 10, 10);
    LogWidget* second = Make("second", 0, 0, 10, 10);
    LogWidget* moving = Make("moving", 0, 0, 1, 1);
    m_manager.AddChild(first);
    m_manager.AddChild(second);
    first->AddChild(moving);
    // There is no removal beforehand: AddChild itself has to take the widget out of first, or two
    // containers would list it.
    second->AddChild(moving);
    EXPECT_FALSE(first->HasChild(moving));
    EXPECT_TRUE(second->HasChild(moving));
    EXPECT_EQ(moving->m_pParent, second);
    EXPECT_EQ(moving->m_pManager, &m_manager);
}

TEST_F(TreeTest, AbsolutePositionAddsTheParentsTruncatedPositions)
{
    LogWidget* a = Make("A", 10.7f, 20.2f, 100, 100);
    m_manager.AddChild(a);
    LogWidget* b = Make("B", 5.9f, -3.5f, 10, 10);
    a->AddChild(b);
    // Each position is cut to a whole number before adding: 10 + 5 = 15, where 10.7 + 5.9 = 16.6
    // would give 16. The cut goes toward zero, so -3.5 counts as -3 and y is 20 - 3 = 17.
    EXPECT_EQ(b->GetAbsolutePosition(), Vyrn::Point(15, 17));
    EXPECT_EQ(a->GetBounds(), Rect(10, 20, 100, 100));
}

} // namespace
