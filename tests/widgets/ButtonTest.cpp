// The push button: listener calls for presses, clicks and hover, the hover fade, and which look and
// label position it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Graphics.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/Button.h"
#include "widgets/DialogButton.h"
#include "widgets/WidgetManager.h"

using namespace Vyrn;
using widgettest::BlitRecorder;
using widgettest::FakeApp;
using widgettest::FixedFont;

namespace {

// Turns the calls into short lines in one list, so a test can compare which calls came, in what
// order and with which id and count, in a single expectation.
class RecordingButtonListener : public ButtonListener {
public:
    void OnButtonPressCount(int id, int count) override
    {
        m_calls.push_back("press " + std::to_string(id) + " n" + std::to_string(count));
    }
    void OnButtonRelease(int id) override { m_calls.push_back("release " + std::to_string(id)); }
    void OnButtonDownTick(int id) override { m_calls.push_back("tick " + std::to_string(id)); }
    void OnButtonMouseEnter(int id) override { m_calls.push_back("enter " + std::to_string(id)); }
    void OnButtonMouseLeave(int id) override { m_calls.push_back("leave " + std::to_string(id)); }
    // Moves are dropped, otherwise the expected lists would need an entry for pointer steps that
    // the tests don't care about.
    void OnButtonMouseMove(int, int, int) override {}
    std::vector<std::string> m_calls;
};

// One button with id 7 covers x 10 to 110 and y 10 to 40 of a 400 x 300 manager. The tests use
// (20, 20) as a point on it and (300, 200) as a point off it.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() : m_manager(&m_app), m_button(7, &m_listener)
    {
        m_manager.m_iWidth = 400;
        m_manager.m_iHeight = 300;
        m_button.Resize(10, 10, 100, 30);
        m_manager.AddChild(&m_button);
    }
    // Members are destroyed in reverse order, the button before the manager. Taking it out here
    // keeps the manager from holding a pointer to a button that is gone.
    ~ButtonTest() override { m_manager.RemoveChild(&m_button); }

    FakeApp m_app;
    WidgetManager m_manager;
    RecordingButtonListener m_listener;
    ButtonWidget m_button;
};

// The press is reported at once, while the click needs the release to happen over the button:
// after "leave 7" the button going up adds nothing to the list.
TEST_F(ButtonTest, PressDraggedOffAndReleasedIsNoClick)
{
    m_manager.HandleMouseMove(20, 20);
    m_manager.HandleMouseDown(20, 20, 1);
    m_manager.HandleMouseMove(300, 200);
    m_manager.HandleMouseUp(300, 200, 1);
    EXPECT_EQ(m_listener.m_calls, (std::vector<std::string>{"enter 7", "press 7 n1", "leave 7"}));
}

TEST_F(ButtonTest, EveryButtonPressesAndClicksWithItsCount)
{
    // Only a click count of 2 is passed on as 2. The counts 1, -1 and 3 all arrive as a press with
    // count 1.
    struct Case {
        int clickCount;
        const char* press;
    } cases[] = {{1, "press 7 n1"}, {2, "press 7 n2"}, {-1, "press 7 n1"}, {3, "press 7 n1"}};
    for (const Case& c : cases) {
        // The pointer stays on the button from one case to the next, so what the earlier case
        // recorded has to go before the new calls are compared.
        m_listener.m_calls.clear();
        m_manager.HandleMouseDown(20, 20, c.clickCount);
        m_manager.HandleMouseUp(20, 20, c.clickCount);
        std::vector<std::string> expected{c.press, "release 7"};
        // The first press also brings the hover.
        std::erase(m_listener.m_calls, "enter 7");
        EXPECT_EQ(m_listener.m_calls, expected) << "click count " << c.clickCount;
    }
}

TEST_F(ButtonTest, ReleaseWhileTheWindowIsInTheBackgroundIsNoClick)
{
    m_manager.HandleMouseDown(20, 20, 1);
    // The focus is lost between press and release, with the pointer still over the button, so
    // nothing but the missing focus can hold the click back. Other calls, such as a leave, are not
    // ruled out.
    m_manager.m_bWindowHasFocus = false;
    m_manager.HandleMouseUp(20, 20, 1);
    EXPECT_EQ(std::count(m_listener.m_calls.begin(), m_listener.m_calls.end(), "release 7"), 0);
}

TEST_F(ButtonTest, TicksEveryUpdateOnlyWhileHeldOverIt)
{
    m_manager.HandleMouseDown(20, 20, 1);
    // Held and hovered: this update gives the one tick that is counted. The second update comes
    // with the mouse button still down but the pointer elsewhere, and adds none.
    m_button.Update();
    m_manager.HandleMouseMove(300, 200); // dragged off
    m_button.Update();
    const auto ticks = std::count(m_listener.m_calls.begin(), m_listener.m_calls.end(), "tick 7");
    EXPECT_EQ(ticks, 1);
}

TEST_F(ButtonTest, HoverFadesInInTwoUpdatesAndOutInFourRedrawingEachStep)
{
    // Steps of a half and a quarter are exact in binary, so the strengths can be compared with ==
    // and without a tolerance: 0.5, 1.0 on the way in, then 0.75, 0.5, 0.25, 0.0 on the way out.
    m_button.m_dHoverFadeOutStep = 0.25;
    m_button.m_dHoverFadeInStep = 0.5;
    m_manager.HandleMouseMove(20, 20);
    std::vector<double> strengths;
    for (int i = 0; i < 2; ++i) {
        // Cleared before each update, so the flag found afterwards was set by that update and not
        // by the mouse move or an earlier step.
        m_button.m_bDirty = false;
        m_button.Update();
        EXPECT_TRUE(m_button.m_bDirty);
        strengths.push_back(m_button.m_dHoverStrength);
    }
    EXPECT_EQ(strengths, (std::vector<double>{0.5, 1.0}));

    m_manager.HandleMouseMove(300, 200);
    // Leaving doesn't itself lower the strength; the first step down is taken by the next update.
    EXPECT_EQ(m_button.m_dHoverStrength, 1.0);
    strengths.clear();
    for (int i = 0; i < 4; ++i) {
        m_button.m_bDirty = false;
        m_button.Update();
        EXPECT_TRUE(m_button.m_bDirty);
        strengths.push_back(m_button.m_dHoverStrength);
    }
    EXPECT_EQ(strengths, (std::vector<double>{0.75, 0.5, 0.25, 0.0}));
    // The strength has reached 0, so a further update has nothing to change and must not ask for a
    // redraw.
    m_button.m_bDirty = false;
    m_button.Update();
    EXPECT_FALSE(m_button.m_bDirty);
}

TEST_F(ButtonTest, LeavingStartsTheFadeOutFromFullWhenNoFadeInRan)
{
    // Only the fade-out step is set. The update while hovered leaves the strength at 0.0, and
    // leaving then raises it to 1.0, because a fade-out that began at 0 would show nothing.
    m_button.m_dHoverFadeOutStep = 0.5;
    m_manager.HandleMouseMove(20, 20);
    m_button.Update();
    EXPECT_EQ(m_button.m_dHoverStrength, 0.0);
    m_manager.HandleMouseMove(300, 200);
    EXPECT_EQ(m_button.m_dHoverStrength, 1.0);
}

TEST_F(ButtonTest, HoverRedrawsOnlyWhenTheLookCanChange)
{
    m_button.m_bDirty = false;
    m_manager.HandleMouseMove(20, 20);
    EXPECT_FALSE(m_button.m_bDirty) << "label colours 0 and 1 are equal";
    // The pointer has to leave first, since the second half needs a fresh entry onto the button.
    m_manager.HandleMouseMove(300, 200);

    // Colour 1 is the label's colour under the pointer, so from here on hovering changes what is
    // drawn.
    m_button.SetColor(1, Color(255, 0, 0));
    // Clears whatever the leave or the new colour may have marked, so that the flag below comes
    // from the hover.
    m_button.m_bDirty = false;
    m_manager.HandleMouseMove(20, 20);
    EXPECT_TRUE(m_button.m_bDirty);
}

TEST_F(ButtonTest, APressedButtonDraggedOffAndBackIsRedrawnWithEqualLabelColours)
{
    // This button belongs to the test alone and is taken out of the manager at the end, before it
    // goes out of scope. It lies at y 100 to 130, clear of the fixture's button.
    DialogButton dialogButton(8, &m_listener);
    dialogButton.Resize(10, 100, 100, 30);
    m_manager.AddChild(&dialogButton);
    struct Case {
        const char* what;
        ButtonWidget* button;
        int x, y;
    } const cases[] = {
        {"default button", &m_button, 20, 20},
        {"default dialog button", &dialogButton, 20, 110},
    };
    for (const Case& c : cases) {
        // Equal label colours rule out the hover colour as the reason for a redraw. What remains
        // is the change between the pressed and the raised look.
        ASSERT_EQ(c.button->GetColor(0), c.button->GetColor(1)) << c.what;
        m_manager.HandleMouseMove(c.x, c.y);
        m_manager.HandleMouseDown(c.x, c.y, 1);
        ASSERT_TRUE(c.button->IsShownPressed()) << c.what;
        c.button->m_bDirty = false;
        m_manager.HandleMouseMove(300, 250); // dragged off: drawn up again
        EXPECT_FALSE(c.button->IsShownPressed()) << c.what;
        EXPECT_TRUE(c.button->m_bDirty) << c.what;
        c.button->m_bDirty = false;
        m_manager.HandleMouseMove(c.x, c.y); // and back on: drawn pressed again
        EXPECT_TRUE(c.button->IsShownPressed()) << c.what;
        EXPECT_TRUE(c.button->m_bDirty) << c.what;
        // Lets go and moves off both buttons, so the next case starts with nothing held and
        // nothing hovered.
        m_manager.HandleMouseUp(c.x, c.y, 1);
        m_manager.HandleMouseMove(300, 250);
    }
    m_manager.RemoveChild(&dialogButton);
}

// The button reports presses together with a count, as the recording listener above shows. A
// listener that overrides just the plain call gets them through the inherited version with the
// count, for a count of 2 as well as 1.
TEST(ButtonListenerDefaults, OwnerOverridingOnlyPressSeesEveryPress)
{
    struct PressOnly : ButtonListener {
        void OnButtonPress(int id) override { m_ids.push_back(id); }
        std::vector<int> m_ids;
    } owner;
    ButtonWidget button(3, &owner);
    // Called directly, without a manager: the button needs none to report a press.
    button.OnMouseButtonDown(1, 1, 0, 2);
    button.OnMouseButtonDown(1, 1, 1, 1);
    EXPECT_EQ(owner.m_ids, (std::vector<int>{3, 3}));
}

TEST(ButtonDrawing, LabelIsPlacedByItsJustification)
{
    // "abc" is 24 pixels wide in the fixed font, so on a 100-pixel button it starts at (100 - 24)
    // / 2 = 38 when centred (0) and at 100 - 24 = 76 when right-aligned (1). The value 2 starts at
    // 0, and so does the unknown value -1.
    struct Case {
        int align;
        int x;
    } cases[] = {{0, 38}, {1, 76}, {2, 0}, {-1, 0}};
    for (const Case& c : cases) {
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 100, 30);
        button.m_strCaption = "abc";
        FixedFont font;
        button.SetFont(&font);
        button.m_iCaptionAlign = c.align;
        BlitRecorder target(200, 100);
        Graphics g(&target);
        button.Draw(&g);
        // The record is read from the font the button draws with. The cast holds because a
        // FixedFont was set before.
        auto* own = static_cast<FixedFont*>(button.m_pCaptionFont);
        // Baseline (30 - 10 / 6 - 1 + 10) / 2 = 19; right-aligned text ends at 100.
        ASSERT_EQ(own->m_drawn.size(), 1u);
        EXPECT_EQ(own->m_drawn[0], "abc @" + std::to_string(c.x) + ",19 r0") << "align " << c.align;
    }
}

TEST(ButtonDrawing, ColourLookShiftsThePressedLabelAndUsesTheHoverColour)
{
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 100, 30);
    button.m_strCaption = "abc";
    FixedFont font;
    button.SetFont(&font);
    button.SetColor(1, Color(200, 0, 0));
    // Both flags are needed for the pressed look: a button held down with the pointer elsewhere is
    // drawn raised.
    button.m_bIsDown = true;
    button.m_bIsOver = true;
    widgettest::ShapeRecorder target(200, 100);
    Graphics g(&target);
    button.Draw(&g);
    auto* own = static_cast<FixedFont*>(button.m_pCaptionFont);
    ASSERT_EQ(own->m_drawn.size(), 1u);
    // Against the raised label at 38,19 the pressed one sits a pixel further right and down, and
    // r200 is the red part of colour 1.
    EXPECT_EQ(own->m_drawn[0], "abc @39,20 r200");
    // Face, then the sunken bevel: dark edge along the top first.
    ASSERT_GE(target.m_shapes.size(), 2u);
    EXPECT_EQ(target.m_shapes[0].color, Color(212, 212, 212));
    EXPECT_EQ(target.m_shapes[1].rect, Rect(0, 0, 99, 1));
    EXPECT_EQ(target.m_shapes[1].color, Color(0, 0, 0));
}

TEST(ButtonDrawing, ImageLookPicksThePartOfTheState)
{
    // The four parts lie side by side in a 40 x 10 sheet, ten pixels each, so the source rectangle
    // of the blit tells which state was chosen. The pressed case also sets the hover flag, and its
    // part has to win over the hover part.
    struct Case {
        const char* name;
        bool over, down, disabled;
        Rect part;
        int x, y;
    } cases[] = {
        {"up", false, false, false, Rect(0, 0, 10, 10), 0, 0},
        {"hover", true, false, false, Rect(10, 0, 10, 10), 0, 0},
        {"down", true, true, false, Rect(20, 0, 10, 10), 0, 0},
        {"disabled", false, false, true, Rect(30, 0, 10, 10), 0, 0},
    };
    for (const Case& c : cases) {
        BlitRecorder sheet(40, 10);
        ButtonWidget button(1, nullptr);
        button.Resize(0, 0, 10, 10);
        button.m_pImgUp = &sheet;
        button.m_rcUpPart = Rect(0, 0, 10, 10);
        button.m_rcHoverPart = Rect(10, 0, 10, 10);
        button.m_rcPressedPart = Rect(20, 0, 10, 10);
        button.m_rcDisabledPart = Rect(30, 0, 10, 10);
        button.m_bIsOver = c.over;
        button.m_bIsDown = c.down;
        button.m_bDisabled = c.disabled;
        BlitRecorder target(100, 100);
        Graphics g(&target);
        button.Draw(&g);
        // Exactly one blit: the look of a state replaces the others and is not laid over them.
        ASSERT_EQ(target.m_blits.size(), 1u) << c.name;
        EXPECT_EQ(target.m_blits[0].src, c.part) << c.name;
        EXPECT_EQ(target.m_blits[0].x, c.x) << c.name;
    }
}

// No pressed part is set here. The button falls back on the hover part and shows the press by
// moving the image to (1, 1).
TEST(ButtonDrawing, PressedWithoutDownLookDrawsTheHoverLookOnePixelIn)
{
    BlitRecorder sheet(40, 10);
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 10, 10);
    button.m_pImgUp = &sheet;
    button.m_rcUpPart = Rect(0, 0, 10, 10);
    button.m_rcHoverPart = Rect(10, 0, 10, 10);
    button.m_bIsOver = true;
    button.m_bIsDown = true;
    BlitRecorder target(100, 100);
    Graphics g(&target);
    button.Draw(&g);
    ASSERT_EQ(target.m_blits.size(), 1u);
    EXPECT_EQ(target.m_blits[0].x, 1);
    EXPECT_EQ(target.m_blits[0].y, 1);
    EXPECT_EQ(target.m_blits[0].src, Rect(10, 0, 10, 10));
}

// Goes through all pairs of extreme widths and heights, raised and pressed. The two alignments are
// the ones whose label position is worked out from the width, where extreme values matter most.
TEST(ButtonDrawing, ExtremeSizesDrawOnlyWhatTheTargetShows)
{
    for (bool down : {false, true})
        for (int align : {0, 1})
            for (int width : widgettest::kExtremeSizes)
                for (int height : widgettest::kExtremeSizes) {
                    ButtonWidget button(1, nullptr);
                    button.Resize(0, 0, width, height);
                    button.m_strCaption = "abc";
                    FixedFont font;
                    button.SetFont(&font);
                    button.m_iCaptionAlign = align;
                    button.m_bIsDown = down;
                    button.m_bIsOver = down;
                    widgettest::ShapeRecorder target(100, 100);
                    Graphics g(&target);
                    button.Draw(&g);
                    // The label is still handed to the font once, whatever the size; the check
                    // against the target's bounds below concerns the shapes.
                    EXPECT_EQ(static_cast<FixedFont*>(button.m_pCaptionFont)->m_drawn.size(), 1u);
                    for (const auto& s : target.m_shapes)
                        EXPECT_TRUE(widgettest::InsideTarget(s.rect, Rect(0, 0, 100, 100))) << width << "x" << height;
                }
}

TEST(DialogButtonDrawing, FramedButtonOfExtremeSizeDrawsOnlyWhatTheTargetShows)
{
    for (bool parts : {false, true})
        for (bool down : {false, true})
            for (int width : widgettest::kExtremeSizes)
                for (int height : widgettest::kExtremeSizes) {
                    DialogButton button(1, nullptr);
                    BlitRecorder sheet(60, 30);
                    button.m_pFrameImage = &sheet;
                    // With parts, the raised and the pressed frame are the two halves of the
                    // sheet; without, no part is set and the sheet is used as it is.
                    if (parts) {
                        button.m_rcUpPart = Rect(0, 0, 30, 30);
                        button.m_rcPressedPart = Rect(30, 0, 30, 30);
                    }
                    button.m_strCaption = "OK";
                    FixedFont font;
                    button.SetFont(&font);
                    button.m_bIsDown = down;
                    button.m_bIsOver = down;
                    button.Resize(0, 0, width, height);
                    BlitRecorder target(100, 100);
                    Graphics g(&target);
                    button.Draw(&g);
                    // A frame laid piece by piece over its full length would need a number of
                    // blits that grows with the size. The bound shows that pieces beyond the 100 x
                    // 100 target are left out.
                    EXPECT_LE(target.m_blits.size(), 400u) << width << "x" << height;
                    // Any shift that drawing applies has to be taken back, or whatever is drawn
                    // next with the same Graphics would be displaced.
                    EXPECT_EQ(g.m_transX, 0.0f);
                }
}

TEST(DialogButtonDrawing, LongFramedButtonShowsTheSameFrameAsAShortOne)
{
    // Through a 100-pixel window the left part of a frame looks the same whatever its length, as
    // long as its right end lies beyond the window.
    std::vector<std::vector<BlitRecorder::Blit>> seen;
    // All three right ends lie far beyond the 100-pixel target. The largest int is among them
    // because adding anything to it would overflow.
    for (int width : {1000, 1000000, INT32_MAX}) {
        DialogButton button(1, nullptr);
        BlitRecorder sheet(30, 30);
        button.m_pFrameImage = &sheet;
        button.Resize(0, 0, width, 40);
        BlitRecorder target(100, 100);
        Graphics g(&target);
        button.Draw(&g);
        // Keeps a copy, since the target ends with this pass of the loop.
        seen.push_back(target.m_blits);
    }
    // Without this, three frames that drew nothing would compare as equal.
    ASSERT_FALSE(seen[0].empty());
    for (size_t i = 1; i < seen.size(); ++i) {
        // Equal lengths are required first, because the loop below uses the same index in both
        // lists.
        ASSERT_EQ(seen[i].size(), seen[0].size()) << i;
        for (size_t k = 0; k < seen[0].size(); ++k) {
            EXPECT_EQ(seen[i][k].x, seen[0][k].x) << i;
            EXPECT_EQ(seen[i][k].y, seen[0][k].y) << i;
            EXPECT_EQ(seen[i][k].src, seen[0][k].src) << i;
        }
    }
}

TEST(ButtonDrawing, SkipDrawDrawsNothing)
{
    ButtonWidget button(1, nullptr);
    button.Resize(0, 0, 10, 10);
    button.m_bSkipDraw = true;
    widgettest::ShapeRecorder target(100, 100);
    Graphics g(&target);
    button.Draw(&g);
    EXPECT_TRUE(target.m_shapes.empty());
    // No font was set, so the pointer still being null shows that Draw didn't supply one either
    // before giving up.
    EXPECT_EQ(button.m_pCaptionFont, nullptr);
}

} // namespace
