/*
 * Checks the widget that stands for the whole screen: its fixed place and size, its layer widths,
 * its background and its overlay. Background and overlay take separate paths: Draw paints the
 * background at once and only queues the overlay, which DrawOverlay paints later. The fixture
 * supplies m_screen and the hooks that record announced events. Most tests use a window 1024 wide,
 * and the last repeats the drawing at 1360.
 */
#include "layout/hxScreen.h"

#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "widgets/WidgetTestSupport.h"

using namespace layouttest;

namespace {

using ScreenTest = LayoutFixture;

TEST_F(ScreenTest, StartsOpaqueBlackWithoutOverlayAndWithEmptyLayers)
{
    EXPECT_EQ(Value(m_screen, "Color"), "0xff000000");
    EXPECT_EQ(Value(m_screen, "OverlayColor"), "0x00000000");
    EXPECT_EQ(Value(m_screen, "Layer9Width"), "0");
    // Two colours and ten layer widths, numbered 0 to 9. Layer10Width is not among them and reads
    // as 0.
    EXPECT_EQ(m_screen->GetPropertyCount(), 12);
    EXPECT_EQ(m_screen->GetIntByName("Layer10Width"), 0);
    EXPECT_EQ(m_screen->GetWidth(), 1024);
    EXPECT_EQ(m_screen->GetHeight(), 768);
}

TEST_F(ScreenTest, StaysAtTheOriginAndCoversTheWindowWhateverItIsTold)
{
    m_screen->SetValueByName("Left", "100", 0); // the screen has no such property
    m_screen->SetLeft(100.0f);
    m_screen->SetTop(100.0f);
    m_screen->SetWidth(10);
    m_screen->SetHeight(10);
    EXPECT_EQ(m_screen->GetLeft(), 0.0f);
    EXPECT_EQ(m_screen->GetTop(), 0.0f);
    EXPECT_EQ(m_screen->m_fX, 0.0f);
    EXPECT_EQ(m_screen->GetWidth(), 1024);
    // An offset on every layer would shift an ordinary widget when it is placed; the screen must
    // stay at 0.
    Manager().m_fLayerOffsetX.fill(-300.0f);
    m_screen->ApplyPosition();
    EXPECT_EQ(m_screen->m_fX, 0.0f);
}

TEST_F(ScreenTest, LayerWidthsAreIntegersInCNotation)
{
    // The prefix picks the base, so 010 is octal 8. Reading stops at the first character that does
    // not fit: 1536.5 gives 1536 and a word gives 0.
    const struct {
        const char* text;
        int width;
    } cases[] = {{"0x600", 1536}, {"010", 8}, {"1536.5", 1536}, {"-20", -20}, {"wide", 0}};
    for (const auto& c : cases) {
        m_screen->SetValueByName("Layer2Width", c.text, 0);
        EXPECT_EQ(m_screen->m_iLayerWidth[2], c.width) << c.text;
        EXPECT_EQ(Value(m_screen, "Layer2Width"), std::to_string(c.width));
    }
    // A width change is an integer change: announced in the game, and every widget is placed again.
    TestWidget* w = Make("w");
    w->SetValueByName("Layer", "2", 0);
    // Written straight into the manager, the offset moves nothing yet. The widget reaches -50 only
    // when the width change places it again.
    Manager().m_fLayerOffsetX[2] = -50.0f;
    m_hooks.received.clear();
    m_screen->SetValueByName("Layer2Width", "2048", 0);
    EXPECT_EQ(m_hooks.OfCode(HXE_PROPERTY_CHANGED).size(), 1u);
    EXPECT_EQ(w->m_fX, -50.0f);
}

TEST_F(ScreenTest, DrawsItsBackgroundAndQueuesTheOverlayOnlyWhenItShows)
{
    widgettest::ShapeRecorder target(1024, 768);
    Vyrn::Graphics g(&target);
    m_screen->SetValueByName("Color", "0xff102030", 0);
    m_screen->Draw(&g);
    ASSERT_EQ(target.m_shapes.size(), 1u);
    EXPECT_EQ(target.m_shapes[0].rect, Vyrn::Rect(0, 0, 1024, 768));
    EXPECT_EQ(target.m_shapes[0].color, Vyrn::Color(0x10, 0x20, 0x30, 255));
    EXPECT_TRUE(m_app.m_manager.m_vOverlayQueue.empty());

    // An alpha of 1 out of 255 is already enough to queue the overlay.
    m_screen->SetValueByName("OverlayColor", "0x01ffffff", 0);
    m_screen->Draw(&g);
    ASSERT_EQ(m_app.m_manager.m_vOverlayQueue.size(), 1u);
    EXPECT_EQ(m_app.m_manager.m_vOverlayQueue[0].m_priority, HX_SCREEN_OVERLAY_PRIORITY);
    target.m_shapes.clear();
    m_screen->DrawOverlay(&g);
    ASSERT_FALSE(target.m_shapes.empty());
    EXPECT_EQ(target.m_shapes[0].rect, Vyrn::Rect(0, 0, 1024, 768));
    EXPECT_EQ(target.m_shapes[0].color, Vyrn::Color(255, 255, 255, 1));
}

TEST_F(ScreenTest, IsRedrawnEveryUpdateAndNeverSelectedByARectangle)
{
    // Cleared by hand, so that only Update can have set it again.
    m_screen->m_bDirty = false;
    const int before = m_screen->m_iUpdateCount;
    m_screen->Update();
    EXPECT_TRUE(m_screen->m_bDirty);
    EXPECT_EQ(m_screen->m_iUpdateCount, before + 1);

    // The message is built byte by byte. Its x and y stay 0, so the rectangle covers the whole
    // screen, yet no state may be reported.
    unsigned char rect[20] = {};
    hxWriteField<int32_t>(rect, 0, HXE_SELECT_RECT);
    hxWriteField<int32_t>(rect, HXO_RECT_W, 5000);
    hxWriteField<int32_t>(rect, HXO_RECT_H, 5000);
    m_hooks.received.clear();
    m_screen->HandleEditorMessage(reinterpret_cast<hxEditorMessage*>(rect), HX_SEND_EVERYONE, nullptr);
    EXPECT_TRUE(m_hooks.OfCode(HXE_WIDGET_STATE).empty());
}

class WideScreenTest : public LayoutFixture {
protected:
    WideScreenTest() : LayoutFixture(1360) {}
};

TEST_F(WideScreenTest, CoversTheMarginsOfAWideWindow)
{
    EXPECT_EQ(m_screen->GetWidth(), 1360);
    widgettest::ShapeRecorder target(1360, 768);
    Vyrn::Graphics g(&target);
    m_screen->Draw(&g);
    ASSERT_EQ(target.m_shapes.size(), 1u);
    // The rectangle starts at 0, not at a negative margin, and spans all 1360 pixels.
    EXPECT_EQ(target.m_shapes[0].rect, Vyrn::Rect(0, 0, 1360, 768));
}

} // namespace
