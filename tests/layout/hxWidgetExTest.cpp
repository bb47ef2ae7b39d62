/*
 * Checks a widget's mouse hooks, drawing, clipping and removal from its parent, in the game and
 * with an editor attached. Tests begin in game mode; StartEditor starts the fixture again with the
 * test editor library, and the widget under test is made after that. In game mode the results are
 * read from the widget's m_log and the callback receiver, in editor mode from the records the
 * library received, decoded by byte offset. Drawing tests send shapes to a recorder and compare
 * their rectangles and colours.
 */
#include "layout/hxWidgetEx.h"

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "editor/TestEditor.h"
#include "widgets/WidgetTestSupport.h"

using namespace layouttest;

namespace {

// Copies the fields out during the call, so the test can check them once the click is over and the
// callback info may be gone.
struct ClickReceiver {
    void OnClick(void* argument)
    {
        auto* info = static_cast<hxCallbackInfo*>(argument);
        sender = info->sender;
        x = info->x;
        y = info->y;
        ++calls;
    }
    void* sender = nullptr;
    int x = 0, y = 0, calls = 0;
};

class WidgetTemplateTest : public LayoutFixture {
protected:
    // The editor's records of one code.
    std::vector<TestEditorRecord> Sent(int32_t code)
    {
        std::vector<TestEditorRecord> out;
        if (!m_editor)
            return out;
        for (const TestEditorRecord& r : m_editor->received)
            if (r.code == code)
                out.push_back(r);
        return out;
    }
    void StartEditor()
    {
        Start(true);
        auto getState = plat::GetProc<TestEditorGetStateFn>(Manager().m_hEditorModule, "TestEditorGetState");
        ASSERT_NE(getState, nullptr) << "the test editor library was not loaded";
        m_editor = getState();
        // Drops whatever arrived while starting, so a test sees only the records it causes.
        m_editor->Reset();
    }
    // Copies four bytes out instead of casting the pointer, since a field in a byte record need
    // not be aligned. The caller keeps offset + 4 within the record.
    static int32_t Field(const TestEditorRecord& r, size_t offset)
    {
        int32_t v;
        std::memcpy(&v, r.bytes.data() + offset, 4);
        return v;
    }

    TestEditorState* m_editor = nullptr;
};

TEST_F(WidgetTemplateTest, AClickInTheGameRunsTheClickHookAndItsNamedCallback)
{
    TestWidget* w = Make("button");
    w->SetValueByName("OnClickCallback", "OnButton", 0);
    ClickReceiver receiver;
    // The name equals the OnClickCallback text set above; that is how the click finds this
    // receiver.
    const hxCallbackRegistration registration =
        hxRegisterCallback::Register("OnButton", &receiver, &ClickReceiver::OnClick);

    plat::DebugOutputCapture capture;
    w->OnMouseButtonDown(3, 4, 0, 1);
    w->OnMouseButtonUp(3, 4, 0, 1);
    EXPECT_EQ(w->m_log, (std::vector<std::string>{"click 3 4 0 1", "up 3 4 0 1"}));
    EXPECT_EQ(receiver.calls, 1);
    // The sender comes as void*, so the cast picks the address of the hxWidget part, which can
    // differ from w's when a class has several bases.
    EXPECT_EQ(receiver.sender, static_cast<hxWidget*>(w));
    EXPECT_EQ(receiver.x, 3);
    EXPECT_EQ(receiver.y, 4);
    EXPECT_NE(capture.Text().find("MouseDown: TestWidget, button (3:4)\n"), std::string::npos);

    // Hover, moves and drags reach their hooks in the game too.
    w->m_log.clear();
    w->OnMouseEnter();
    EXPECT_TRUE(w->m_bMouseOver);
    w->OnMouseMove(1, 2);
    w->OnMouseDrag(5, 6);
    w->OnMouseLeave();
    EXPECT_FALSE(w->m_bMouseOver);
    EXPECT_EQ(w->m_log, (std::vector<std::string>{"enter", "move 1 2", "drag 5 6", "leave"}));
}

TEST_F(WidgetTemplateTest, InTheEditorPressesDragsAndReleasesGoToTheEditorInstead)
{
    StartEditor();
    TestWidget* w = Make("w");
    w->SetValueByName("Left", "90.25", 0);
    w->SetValueByName("Top", "50", 0);
    // Set after Left and Top, because writing those moves the widget too. The differing values let
    // the record's two positions be told apart: HXO_MOUSE_X is 100 + 10 = 110 and HXO_MOUSE_Y is
    // 60 + 7 = 67.
    w->GetWidget()->m_fX = 100.0f;
    w->GetWidget()->m_fY = 60.0f;
    m_app.m_manager.m_bKeyDown[0xA3] = true; // right Control

    // A drag before any press is not the editor's.
    w->OnMouseDrag(1, 1);
    EXPECT_TRUE(Sent(HXE_MOUSE_DRAG).empty());

    w->OnMouseButtonDown(10, 7, 1, 2);
    auto press = Sent(HXE_MOUSE_PRESS);
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].bytes.size(), HX_MOUSE_RECORD_SIZE);
    EXPECT_EQ(Field(press[0], HXO_MOUSE_X), 110);
    EXPECT_EQ(Field(press[0], HXO_MOUSE_Y), 67);
    EXPECT_EQ(Field(press[0], HXO_MOUSE_BUTTON), 1);
    EXPECT_EQ(Field(press[0], HXO_MOUSE_CLICKS), 2);
    EXPECT_EQ(press[0].bytes[HXO_MOUSE_CONTROL], 1);
    EXPECT_EQ(Field(press[0], HXO_MOUSE_LAYOUT_X), 100); // 90.25 + 10 + 0.5
    // 50 + 7 + 0.5 = 57.5, cut to 57.
    EXPECT_EQ(Field(press[0], HXO_MOUSE_LAYOUT_Y), 57);
    EXPECT_TRUE(w->m_bDragging);

    // The framework position may be fractional: 100.7 + 15 - 110 gives 5.
    w->GetWidget()->m_fX = 100.7f;
    w->OnMouseDrag(15, 7);
    auto drag = Sent(HXE_MOUSE_DRAG);
    ASSERT_EQ(drag.size(), 1u);
    EXPECT_EQ(Field(drag[0], HXO_DRAG_DX), 5);
    EXPECT_EQ(Field(drag[0], HXO_DRAG_DY), 0);
    EXPECT_EQ(Field(drag[0], HXO_DRAG_X), 115);
    EXPECT_EQ(Field(drag[0], HXO_DRAG_Y), 67);

    w->OnMouseButtonUp(15, 7, 1, 2);
    EXPECT_EQ(Sent(HXE_MOUSE_RELEASE).size(), 1u);
    EXPECT_FALSE(w->m_bDragging);
    EXPECT_TRUE(w->m_log.empty()); // no game hook ran

    m_app.m_manager.m_bKeyDown[0xA3] = false;
    // Removes the first press, so index 0 below is the one made without Control.
    m_editor->Reset();
    w->OnMouseButtonDown(0, 0, 0, 1);
    EXPECT_EQ(Sent(HXE_MOUSE_PRESS)[0].bytes[HXO_MOUSE_CONTROL], 0);
}

class DrawingTemplateTest : public WidgetTemplateTest {
protected:
    void Draw(hxWidget* w)
    {
        m_target.m_shapes.clear();
        Vyrn::Graphics g(&m_target);
        w->GetWidget()->Draw(&g);
    }
    int Flashes() const
    {
        int n = 0;
        for (const auto& s : m_target.m_shapes)
            if (s.kind == "fill" && s.color == Vyrn::Color(128, 128, 128, 128))
                ++n;
        return n;
    }
    widgettest::ShapeRecorder m_target{200, 200};
};

TEST_F(DrawingTemplateTest, ANewlySelectedWidgetFlashesGreyFor150Milliseconds)
{
    TestWidget* w = Make("w");
    w->SetIntByName("Width", 20, 0);
    w->SetIntByName("Height", 10, 0);
    Draw(w);
    EXPECT_EQ(Flashes(), 0); // not at creation
    EXPECT_EQ(w->m_log, std::vector<std::string>{"content"});

    w->SetEditorSelected(1);
    // 149 ms still flashes; the next step reaches 150 and does not, so the limit itself is
    // excluded.
    m_clock.AdvanceMs(149);
    Draw(w);
    ASSERT_EQ(Flashes(), 1);
    // Being the last shape, the flash lies over the content; it covers the widget's full 20 by 10.
    EXPECT_EQ(m_target.m_shapes.back().rect, Vyrn::Rect(0, 0, 20, 10));
    m_clock.AdvanceMs(1);
    Draw(w);
    EXPECT_EQ(Flashes(), 0);
}

TEST_F(DrawingTemplateTest, HiddenInTheEditorSkipsTheContentOnlyInTheEditor)
{
    TestWidget* w = Make("w");
    w->m_bHidden = true;
    Draw(w);
    EXPECT_EQ(w->m_log, std::vector<std::string>{"content"});

    StartEditor();
    w = Make("w");
    w->m_bHidden = true;
    Draw(w);
    EXPECT_TRUE(w->m_log.empty());

    // Selected in the editor: the frame is queued above every widget and drawn in magenta.
    w->m_bHidden = false;
    w->SetIntByName("Width", 20, 0);
    w->SetIntByName("Height", 10, 0);
    w->m_bSelected = true;
    m_app.m_manager.m_vOverlayQueue.clear();
    Draw(w);
    ASSERT_EQ(m_app.m_manager.m_vOverlayQueue.size(), 1u);
    EXPECT_EQ(m_app.m_manager.m_vOverlayQueue[0].m_priority, HX_EDITOR_OVERLAY_PRIORITY);
    m_target.m_shapes.clear();
    Vyrn::Graphics g(&m_target);
    // Draw only queues the overlay, so the test calls it by hand to get its shapes.
    w->DrawOverlay(&g);
    ASSERT_FALSE(m_target.m_shapes.empty());
    EXPECT_EQ(m_target.m_shapes[0].color, Vyrn::Color(255, 0, 255, 255));
}

TEST_F(DrawingTemplateTest, TheOverlayDrawsTheEditedAnimationsPathInTheParentsCoordinates)
{
    TestWidget* w = Make("w");
    w->GetWidget()->m_fX = 50.0f;
    m_hooks.showPath = true;
    m_hooks.pathWidget = "w";
    m_hooks.path = {{10, 20, false, false}, {30, 40, true, true}};
    Vyrn::Graphics g(&m_target);
    g.m_transX = 50.0f; // as the manager places the widget
    w->DrawOverlay(&g);
    // One line between the points, then a small box per point, a larger one for a step key.
    std::vector<std::string> kinds;
    for (const auto& s : m_target.m_shapes)
        kinds.push_back(s.kind);
    ASSERT_GE(kinds.size(), 1u);
    EXPECT_EQ(kinds[0], "line");
    // The recorder keeps a line as its two end points. The context's shift of 50 does not show in
    // them, as the path is in the parent's coordinates.
    EXPECT_EQ(m_target.m_shapes[0].rect, Vyrn::Rect(10, 20, 30, 40));
    EXPECT_EQ(m_target.m_shapes.back().color, Vyrn::Color(0, 255, 0, 255));
    EXPECT_EQ(g.m_transX, 50.0f); // the context is left as it was
}

TEST_F(WidgetTemplateTest, ClipsToItsLayersRectangleWithLayersPastTheEndUsingTheLast)
{
    TestWidget* w = Make("w");
    Manager().m_rcLayers[11] = Vyrn::Rect(271, 84, 500, 500);
    w->SetIntByName("Layer", 14, 0);
    w->GetWidget()->m_fX = 300.0f;
    w->GetWidget()->m_fY = 100.0f;
    widgettest::ShapeRecorder target(2000, 2000);
    Vyrn::Graphics g(&target);
    g.m_clipRect = Vyrn::Rect(-1000, -1000, 4000, 4000);
    w->ClipToLayer(&g);
    // 271 - 300 = -29 and 84 - 100 = -16: the rectangle moves into the widget's coordinates and
    // keeps its size. Layer 14 took slot 11, the last one.
    EXPECT_EQ(g.m_clipRect, Vyrn::Rect(-29, -16, 500, 500));
}

TEST_F(WidgetTemplateTest, DestroyingAWidgetTakesItOutOfItsParentOnly)
{
    TestWidget* parent = Make("parent");
    TestWidget* other = Make("other");
    auto* loose = new TestWidget(nullptr);
    parent->GetWidget()->AddChild(loose);
    other->GetWidget()->AddChild(Make("kept"));
    // The destructor has to unlink the widget, or the parent would keep a pointer to freed memory.
    delete loose;
    EXPECT_TRUE(parent->GetWidget()->m_lstChildren.empty());
    EXPECT_EQ(other->GetWidget()->m_lstChildren.size(), 1u);
    // Only parent and other: kept left the screen when it was added to other.
    EXPECT_EQ(m_screen->m_lstChildren.size(), 2u);
}

} // namespace
