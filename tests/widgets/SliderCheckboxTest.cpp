// The slider's values from presses and drags, its track drawing, and the check box's toggling and
// looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/Graphics.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

using namespace Vyrn;
using widgettest::BlitRecorder;
using widgettest::FakeApp;

namespace {

// Keeps reports in order of arrival without dropping repeats, so a test can tell one report from
// two equal ones.
class RecordingSliderListener : public SliderListener {
public:
    void OnSliderValue(int id, double value) override
    {
        (void)id;
        m_values.push_back(value);
    }
    std::vector<double> m_values;
};

// Turns a notification into text such as "4 on", so that id, state and order are compared in one
// step.
class RecordingCheckboxListener : public CheckboxListener {
public:
    void OnCheckboxChanged(int id, bool state) override
    {
        m_calls.push_back(std::to_string(id) + (state ? " on" : " off"));
    }
    std::vector<std::string> m_calls;
};

// A horizontal slider 200 x 20 at (0, 0) with a 20 x 20 thumb: 180 pixels of travel.
class SliderTest : public ::testing::Test {
protected:
    // The slider sits in a manager with a fake app, so mouse events take the manager's route to
    // the widget and cursor requests are recorded in m_app.
    SliderTest() : m_manager(&m_app), m_thumb(20, 20), m_slider(&m_listener)
    {
        m_manager.m_iWidth = 400;
        m_manager.m_iHeight = 300;
        m_slider.m_pImgThumb = &m_thumb;
        m_slider.Resize(0, 0, 200, 20);
        m_manager.AddChild(&m_slider);
    }
    // Detaches the slider while both objects are whole. m_slider is declared last, so it is
    // destroyed before the manager.
    ~SliderTest() override { m_manager.RemoveChild(&m_slider); }

    // Moves before pressing, so that the manager already has the widget under the mouse when the
    // button goes down. A y of 10 is the middle of the slider's height.
    void Press(int x)
    {
        m_manager.HandleMouseMove(x, 10);
        m_manager.HandleMouseDown(x, 10, 1);
    }
    void Release(int x) { m_manager.HandleMouseUp(x, 10, 1); }

    FakeApp m_app;
    WidgetManager m_manager;
    RecordingSliderListener m_listener;
    BlitRecorder m_thumb;
    Slider m_slider;
};

TEST_F(SliderTest, SetValueClampsAndTellsNobody)
{
    // One value below the range, one above it and one inside it: the first two are pulled to 0 and
    // 1, the third is kept.
    struct Case {
        double in, out;
    } cases[] = {{-0.5, 0.0}, {3.0, 1.0}, {0.4, 0.4}};
    for (const Case& c : cases) {
        m_slider.SetValue(c.in);
        EXPECT_EQ(m_slider.m_dValue, c.out);
    }
    EXPECT_TRUE(m_listener.m_values.empty());
}

TEST_F(SliderTest, PressOnTheTrackJumpsAndTheReleaseReportsTwice)
{
    m_slider.SetValue(1.0); // thumb at 180..200
    Press(50);
    // The press at 50 misses the thumb, so it counts as a press on the track. The value is the
    // position over the full length, 50 / 200 = 0.25, and not over the 180 pixels of travel. The
    // thumb is not held afterwards, and the new value is not reported until the release.
    EXPECT_EQ(m_slider.m_dValue, 0.25);
    EXPECT_FALSE(m_slider.m_bThumbHeld);
    EXPECT_TRUE(m_listener.m_values.empty());
    Release(50);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.25, 0.25}));
}

TEST_F(SliderTest, RightButtonActsLikeTheLeft)
{
    m_slider.SetValue(1.0);
    m_manager.HandleMouseMove(100, 10);
    // The negative click count stands for the right button. The result is that of a left press on
    // the track: 100 / 200 = 0.5.
    m_manager.HandleMouseDown(100, 10, -1);
    EXPECT_EQ(m_slider.m_dValue, 0.5);
    m_manager.HandleMouseUp(100, 10, -1);
}

TEST_F(SliderTest, GrabbedThumbStaysBehindTheMouseByTheGrabOffset)
{
    m_slider.SetValue(0.5); // thumb at 90..110
    Press(93);
    EXPECT_TRUE(m_slider.m_bThumbHeld);
    // The thumb starts at 180 * 0.5 = 90, so a press at 93 takes hold of it 3 pixels in.
    EXPECT_EQ(m_slider.m_iGrabX, 3);
    m_manager.HandleMouseMove(120, 10);
    // A drag subtracts the grab offset and divides by the travel, (120 - 3) / 180. A press on the
    // track divides by the whole length instead.
    EXPECT_EQ(m_slider.m_dValue, 117.0 / 180.0);
    // Turning the value back into pixels must give the same 117. A quotient a hair too small would
    // be cut to 116 and place the thumb one pixel behind the mouse.
    EXPECT_EQ(static_cast<int>(180 * m_slider.m_dValue), 117);
    // The drag step changed the value, so it was reported at once, without waiting for the
    // release.
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{117.0 / 180.0}));
    EXPECT_EQ(m_app.m_appliedKinds.back(), WIDGET_HOVER_CURSOR_KIND);
}

TEST_F(SliderTest, DragStepsThatLeaveTheValueAloneReportNothingUntilTheRelease)
{
    m_slider.SetValue(1.0);
    Press(185);
    // The thumb at 180..200 is held 5 pixels in, so this asks for (300 - 5) / 180, which is above
    // 1 and is held at 1.0. That equals the value before the drag, so there is nothing to report.
    m_manager.HandleMouseMove(300, 10);
    m_manager.HandleMouseMove(350, 10);
    EXPECT_TRUE(m_listener.m_values.empty());
    Release(350);
    // The release reports twice whether or not the value has changed since the press.
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{1.0, 1.0}));
    EXPECT_FALSE(m_slider.m_bThumbHeld);
}

TEST_F(SliderTest, WithoutAThumbOnlyTheReleaseReports)
{
    // Without a thumb image the press neither jumps nor takes hold, and the move leaves 0.3 as it
    // is. The release still sends its two reports.
    m_slider.m_pImgThumb = nullptr;
    m_slider.SetValue(0.3);
    // Drops earlier cursor requests before the mouse enters, so the check below also shows that
    // entering a slider without a thumb asks for no cursor.
    m_app.m_appliedKinds.clear();
    Press(50);
    m_manager.HandleMouseMove(120, 10);
    EXPECT_EQ(m_slider.m_dValue, 0.3);
    EXPECT_TRUE(m_app.m_appliedKinds.empty());
    Release(120);
    EXPECT_EQ(m_listener.m_values, (std::vector<double>{0.3, 0.3}));
}

TEST_F(SliderTest, LeavingWhileHeldKeepsTheCursor)
{
    // The thumb of a fresh slider lies at 0..20, so a press at 5 takes hold of it.
    Press(5);
    m_app.m_appliedKinds.clear();
    // The handler is called directly, so the list holds just what the leave itself asks for:
    // nothing while the thumb is held, and one request when the same call is made after the
    // release.
    m_slider.OnMouseLeave();
    EXPECT_TRUE(m_app.m_appliedKinds.empty());
    Release(5);
    m_app.m_appliedKinds.clear();
    m_slider.OnMouseLeave();
    EXPECT_EQ(m_app.m_appliedKinds, (std::vector<int>{WIDGET_HOVER_CURSOR_KIND}));
}

TEST_F(SliderTest, ThumbAsLongAsTheSliderGivesValueZero)
{
    // The travel is 200 - 200 = 0, so a drag has nothing to divide by. The value must come out as
    // 0.0 and not as infinity or a NaN.
    BlitRecorder longThumb(200, 20);
    m_slider.m_pImgThumb = &longThumb;
    Press(50);
    m_manager.HandleMouseMove(150, 10);
    EXPECT_EQ(m_slider.m_dValue, 0.0);
    Release(150);
}

TEST_F(SliderTest, VerticalSliderWorksAlongY)
{
    // The length now runs along y, so the slider is also resized to 20 x 200. The press misses the
    // thumb at the top and gives 150 / 200 = 0.75.
    m_slider.m_bHorizontal = false;
    m_slider.Resize(0, 0, 20, 200);
    m_manager.HandleMouseMove(10, 150);
    m_manager.HandleMouseDown(10, 150, 1);
    EXPECT_EQ(m_slider.m_dValue, 0.75);
    m_manager.HandleMouseUp(10, 150, 1);
}

TEST(SliderDrawing, HorizontalTrackRepeatsItsMiddlePiece)
{
    Slider slider(nullptr);
    // The track image is cut into three equal pieces along its length: start cap, middle and end
    // cap, here 10 x 10 each.
    BlitRecorder track(30, 10);
    BlitRecorder thumb(20, 20);
    slider.m_pImgTrack = &track;
    slider.m_pImgThumb = &thumb;
    slider.Resize(0, 0, 100, 20);
    slider.SetValue(0.5);
    BlitRecorder target(200, 100);
    Graphics g(&target);
    slider.Draw(&g);
    // Start cap, (100 - 10 - 1) / 10 = 8 middles from 10 to 80, end cap at 90, then the thumb.
    ASSERT_EQ(target.m_blits.size(), 11u);
    EXPECT_EQ(target.m_blits[0].src, Rect(0, 0, 10, 10));
    // The 10-pixel track is centred in the 20-pixel height: (20 - 10) / 2 = 5.
    EXPECT_EQ(target.m_blits[0].y, 5);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(target.m_blits[static_cast<size_t>(i)].x, 10 * i);
        EXPECT_EQ(target.m_blits[static_cast<size_t>(i)].src, Rect(10, 0, 10, 10));
    }
    EXPECT_EQ(target.m_blits[9].x, 90);
    EXPECT_EQ(target.m_blits[9].src, Rect(20, 0, 10, 10));
    // The thumb is drawn last, over the track. Its travel is 100 - 20 = 80, so value 0.5 puts it
    // at 40.
    EXPECT_EQ(target.m_blits[10].x, 40);
    EXPECT_EQ(target.m_blits[10].y, 0);
}

TEST(SliderDrawing, VerticalTrackStartsAtTheLeftEdge)
{
    Slider slider(nullptr);
    // For a vertical slider the image is cut along its height, so 10 x 30 gives three 10 x 10
    // pieces. No thumb is set, which leaves just the track among the blits.
    BlitRecorder track(10, 30);
    slider.m_pImgTrack = &track;
    slider.m_bHorizontal = false;
    slider.Resize(0, 0, 40, 50);
    BlitRecorder target(200, 100);
    Graphics g(&target);
    slider.Draw(&g);
    ASSERT_EQ(target.m_blits.size(), 2u + 3u); // caps and (50 - 10 - 1) / 10 = 3 middles
    // The track is not centred across the width here, unlike the horizontal one: it stays at x = 0
    // although the slider is 40 wide and the image 10.
    for (const auto& b : target.m_blits)
        EXPECT_EQ(b.x, 0);
    // The end cap comes last and ends flush with the slider: 50 - 10 = 40.
    EXPECT_EQ(target.m_blits.back().y, 40);
}

TEST(SliderDrawing, TrackTooShortForThreePiecesDrawsNoMiddle)
{
    for (bool horizontal : {true, false}) {
        Slider slider(nullptr);
        // A third of 2 pixels is 0 in integer division, so a piece has no length to step by.
        // Nothing at all is drawn then, not even the caps.
        BlitRecorder track(2, 2);
        slider.m_pImgTrack = &track;
        slider.m_bHorizontal = horizontal;
        slider.Resize(0, 0, 100, 100);
        BlitRecorder target(200, 200);
        Graphics g(&target);
        slider.Draw(&g); // must neither divide by zero nor loop
        EXPECT_TRUE(target.m_blits.empty());
    }
}

// Records scaled draws, which reach the destination whether or not they meet the clip.
class StretchRecorder : public BlitRecorder {
public:
    struct Stretch {
        Rect dest, src, clip;
    };
    using BlitRecorder::BlitRecorder;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, bool fast) override
    {
        (void)source;
        (void)color;
        (void)drawMode;
        (void)fast;
        m_stretches.push_back({destRect, srcRect, clip});
    }
    std::vector<Stretch> m_stretches;
};

// True when the spans [start, start + length) together cover [from, to) without a gap.
bool Covers(std::vector<std::pair<int64_t, int64_t>> spans, int64_t from, int64_t to)
{
    // Sorting by start lets one pass extend the covered stretch. For [0, 20) the spans (0, 10) and
    // (10, 10) reach 10 and then 20, while (0, 10) and (11, 10) stop at 10.
    std::sort(spans.begin(), spans.end());
    int64_t reached = from;
    for (const auto& [start, length] : spans) {
        // Later spans start no earlier than this one, so none of them can fill the gap.
        if (start > reached)
            break;
        // The maximum is needed because a span lying inside an earlier one ends sooner and must
        // not move the reached point back.
        reached = std::max(reached, start + length);
    }
    return reached >= to;
}

TEST(SliderDrawing, LongTrackDrawsOnlyTheMiddlePiecesInViewAndLeavesNoGap)
{
    // A 10-pixel middle piece on a slider a million pixels long, seen through a 200-pixel window
    // scrolled along it and scaled: only the pieces near the window are drawn, and they cover it.
    struct Case {
        float scale;
        float transX;
    } cases[] = {{2.0f, 0.0f}, {0.5f, -4003.0f}, {1.5f, -777777.0f}, {2.0f, -999950.0f}};
    for (const Case& c : cases) {
        Slider slider(nullptr);
        BlitRecorder track(30, 10);
        slider.m_pImgTrack = &track;
        slider.Resize(0, 0, 1000000, 10);
        StretchRecorder target(200, 40);
        Graphics g(&target);
        // Each case has a scale other than 1, so the track pieces arrive through StretchBlt, where
        // the recorder keeps them.
        g.m_scaleX = g.m_scaleY = c.scale;
        g.m_transX = c.transX;
        slider.Draw(&g);
        // The caps are drawn once each, the middle pieces under the middle's clip.
        std::vector<std::pair<int64_t, int64_t>> pieces;
        size_t middles = 0;
        Rect clip;
        for (const auto& s : target.m_stretches) {
            pieces.emplace_back(s.dest.m_x, s.dest.m_width);
            // The source rectangle tells a middle piece from the caps, which are cut from x = 0
            // and x = 20.
            if (s.src == Rect(10, 0, 10, 10)) {
                ++middles;
                clip = s.clip;
            }
        }
        // The number in the remark is what the whole track would take: (1000000 - 10 - 1) / 10 =
        // 99,998. At the smallest scale, 0.5, a piece is 5 pixels wide, so about 40 fill the
        // window and 200 is a loose limit.
        EXPECT_LE(middles, 200u) << c.transX; // not 99,998
        ASSERT_GT(middles, 0u) << c.transX;
        // With an empty clip the coverage check below would pass without looking at any piece.
        EXPECT_GT(clip.m_width, 0) << c.transX;
        // The start is widened before the addition, so the end of the clip is worked out in 64
        // bits.
        EXPECT_TRUE(Covers(pieces, clip.m_x, int64_t{clip.m_x} + clip.m_width)) << c.transX;
    }
}

TEST(SliderDrawing, UnscaledTrackInViewIsTheSameWhateverTheSlidersLength)
{
    // Through a 200-pixel window the track of a slider longer than the window looks the same
    // whether it is 1,000 pixels long or as long as a layout can make it.
    for (float transX : {0.0f, -13.0f, -4000.0f}) {
        std::vector<std::vector<BlitRecorder::Blit>> seen;
        // The 100000-pixel slider is the reference. At the largest offset, 4000, the window ends
        // at 4200, far from the end cap, so the three lengths should look alike. With INT32_MAX
        // there is no room to add anything to the length in 32 bits.
        for (int width : {100000, INT32_MAX - 1, INT32_MAX}) {
            Slider slider(nullptr);
            BlitRecorder track(30, 10);
            slider.m_pImgTrack = &track;
            slider.Resize(0, 0, width, 10);
            BlitRecorder target(200, 10);
            Graphics g(&target);
            g.m_transX = transX;
            slider.Draw(&g);
            seen.push_back(target.m_blits);
        }
        // Two empty lists would compare as equal, so the reference must have drawn something.
        ASSERT_FALSE(seen[0].empty()) << transX;
        for (size_t i = 1; i < seen.size(); ++i) {
            // A difference in size has to end the test here, because the loop below indexes both
            // lists by the size of the first.
            ASSERT_EQ(seen[i].size(), seen[0].size()) << transX;
            for (size_t k = 0; k < seen[0].size(); ++k) {
                EXPECT_EQ(seen[i][k].x, seen[0][k].x) << transX;
                EXPECT_EQ(seen[i][k].src, seen[0][k].src) << transX;
            }
        }
    }
}

TEST(SliderDrawing, ExtremeSizesDrawWithinTheTargetWithoutOverflow)
{
    // Goes through both directions, each pair of extreme sizes, and the thumb at the start, middle
    // and end of its travel.
    for (bool horizontal : {true, false})
        for (int width : widgettest::kExtremeSizes)
            for (int height : widgettest::kExtremeSizes)
                for (double value : {0.0, 0.5, 1.0}) {
                    Slider slider(nullptr);
                    BlitRecorder track(30, 30);
                    BlitRecorder thumb(20, 20);
                    slider.m_pImgTrack = &track;
                    slider.m_pImgThumb = &thumb;
                    slider.m_bHorizontal = horizontal;
                    slider.Resize(0, 0, width, height);
                    slider.SetValue(value);
                    BlitRecorder target(100, 100);
                    Graphics g(&target);
                    slider.Draw(&g);
                    // Pieces are 10 pixels long, so about ten fill the 100-pixel target. With caps
                    // and thumb the total stays under 20, however long the slider is.
                    EXPECT_LE(target.m_blits.size(), 20u) << width << "x" << height;
                    for (const auto& b : target.m_blits) {
                        // Intersecting with the target gives back the same rectangle just when the
                        // blit lies wholly inside, so a blit reaching over an edge fails.
                        EXPECT_TRUE(Rect(0, 0, 100, 100).Intersection(Rect(b.x, b.y, b.src.m_width, b.src.m_height)) ==
                                    Rect(b.x, b.y, b.src.m_width, b.src.m_height))
                            << width << "x" << height;
                    }
                }
}

TEST(SliderMouse, ExtremeLengthsKeepTheValueInRange)
{
    for (int length : widgettest::kExtremeSizes) {
        RecordingSliderListener listener;
        Slider slider(&listener);
        BlitRecorder thumb(20, 20);
        slider.m_pImgThumb = &thumb;
        slider.Resize(0, 0, length, 20);
        slider.OnMouseDown(5, 10, 1); // on the thumb at the start
        EXPECT_TRUE(slider.m_bThumbHeld) << length;
        // The thumb is held 5 pixels in, so INT32_MIN less the grab offset lies below the 32-bit
        // range. If it wrapped round, a drag far to the left would look like one far to the right.
        for (int x : {INT32_MIN, -1, 0, INT32_MAX})
            slider.OnMouseDrag(x, 10);
        slider.OnMouseRelease(0, 10);
        // The release reports even if no drag changed the value, so an empty list is a failure and
        // the range checks below have something to work on.
        ASSERT_FALSE(listener.m_values.empty()) << length;
        for (double v : listener.m_values) {
            EXPECT_GE(v, 0.0) << length;
            EXPECT_LE(v, 1.0) << length;
        }
    }
}

TEST(Checkbox, EveryPressFlipsAndNotifies)
{
    FakeApp app;
    WidgetManager manager(&app);
    RecordingCheckboxListener listener;
    Checkbox box(&listener);
    box.m_iBoxId = 4;
    box.Resize(0, 0, 20, 20);
    manager.AddChild(&box);
    manager.HandleMouseMove(5, 5);
    EXPECT_EQ(app.m_appliedKinds, (std::vector<int>{WIDGET_HOVER_CURSOR_KIND}));
    manager.HandleMouseDown(5, 5, 1);
    manager.HandleMouseUp(5, 5, 1);
    // A count of 2 is one more press, so a double click flips the box twice and leaves it as it
    // was. The right button's -1 then turns it on again.
    manager.HandleMouseDown(5, 5, 2);
    manager.HandleMouseUp(5, 5, 2);
    EXPECT_FALSE(box.IsChecked());
    manager.HandleMouseDown(5, 5, -1);
    manager.HandleMouseUp(5, 5, -1);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(listener.m_calls, (std::vector<std::string>{"4 on", "4 off", "4 on"}));
    // The box is declared after the manager and so is destroyed first; it is taken out beforehand.
    manager.RemoveChild(&box);
}

TEST(Checkbox, SetCheckedNotifiesOnlyWhenAsked)
{
    RecordingCheckboxListener listener;
    Checkbox box(&listener);
    box.SetChecked(true, false);
    box.SetChecked(true, true);
    box.SetChecked(false, false);
    // Just the second call asks for a notification, and it is sent although the box was already
    // ticked. The 1 is the id of a box that was given none.
    EXPECT_EQ(listener.m_calls, (std::vector<std::string>{"1 on"}));
    Checkbox silent(nullptr);
    // Without a listener the press still flips the box and has nobody to tell.
    silent.OnMouseButtonDown(0, 0, 0, 1);
    EXPECT_TRUE(silent.IsChecked());
}

TEST(Checkbox, LooksByImagesPartsOrColours)
{
    BlitRecorder off(10, 10), on(12, 12), sheet(40, 20);
    // With two images the whole image for the state is drawn. With the off image alone, a filled
    // on-part makes it a sheet holding both looks. A single image without an on-part draws
    // nothing, and so does the on image alone.
    struct Case {
        const char* name;
        Image* imgOff;
        Image* imgOn;
        Rect onPart;
        bool ticked;
        size_t blits;
        Rect src;
    } cases[] = {
        {"two images, ticked", &off, &on, Rect(), true, 1, Rect(0, 0, 12, 12)},
        {"two images, clear", &off, &on, Rect(), false, 1, Rect(0, 0, 10, 10)},
        {"parts, ticked", &sheet, nullptr, Rect(20, 0, 20, 20), true, 1, Rect(20, 0, 20, 20)},
        {"parts, clear", &sheet, nullptr, Rect(20, 0, 20, 20), false, 1, Rect(0, 0, 20, 20)},
        {"only the on image", nullptr, &on, Rect(), true, 0, Rect()},
        {"only the off image", &off, nullptr, Rect(), true, 0, Rect()},
    };
    for (const Case& c : cases) {
        Checkbox box(nullptr);
        box.Resize(0, 0, 20, 20);
        box.m_pImgOff = c.imgOff;
        box.m_pImgOn = c.imgOn;
        box.m_rcOnPart = c.onPart;
        // Set in all cases to show that two images ignore it: the clear box draws its full 10 x 10
        // image and not this 20 x 20 part.
        box.m_rcOffPart = Rect(0, 0, 20, 20);
        box.m_bTicked = c.ticked;
        widgettest::ShapeRecorder target(100, 100);
        Graphics g(&target);
        box.Draw(&g);
        // A box with at least one image does not fall back to the colour look, even when it ends
        // up drawing nothing.
        EXPECT_TRUE(target.m_shapes.empty()) << c.name;
        ASSERT_EQ(target.m_blits.size(), c.blits) << c.name;
        if (c.blits) {
            EXPECT_EQ(target.m_blits[0].src, c.src) << c.name;
        }
    }
}

TEST(Checkbox, ColourLookDrawsFrameInsideAndCross)
{
    Checkbox box(nullptr);
    box.Resize(0, 0, 20, 20);
    box.m_bTicked = true;
    widgettest::ShapeRecorder target(100, 100);
    Graphics g(&target);
    box.Draw(&g);
    // Two rectangles and the two lines of the cross. The second rectangle is one pixel smaller on
    // each side, 20 - 2 = 18, so the first shows round it as a frame.
    ASSERT_EQ(target.m_shapes.size(), 4u);
    EXPECT_EQ(target.m_shapes[0].rect, Rect(0, 0, 20, 20));
    EXPECT_EQ(target.m_shapes[0].color, Color(255, 255, 255));
    EXPECT_EQ(target.m_shapes[1].rect, Rect(1, 1, 18, 18));
    EXPECT_EQ(target.m_shapes[1].color, Color(80, 80, 80));
    EXPECT_EQ(target.m_shapes[2].kind, "line");
    EXPECT_EQ(target.m_shapes[2].color, Color(255, 255, 0));
    EXPECT_EQ(target.m_shapes[3].kind, "line");
}

TEST(Checkbox, ColourLookAtExtremeSizesFillsOnlyTheTarget)
{
    for (int width : widgettest::kExtremeSizes)
        for (int height : widgettest::kExtremeSizes) {
            Checkbox box(nullptr);
            box.Resize(0, 0, width, height);
            box.m_bTicked = true;
            widgettest::ShapeRecorder target(50, 50);
            Graphics g(&target);
            box.Draw(&g);
            for (const auto& s : target.m_shapes) {
                // The lines of the cross are left out; just the filled areas are held to the
                // target.
                if (s.kind == "fill") {
                    EXPECT_TRUE(widgettest::InsideTarget(s.rect, Rect(0, 0, 50, 50))) << width << "x" << height;
                }
            }
            if (width == INT32_MAX && height == INT32_MAX) {
                // Frame and inside reach the target's far edges, as for any box larger than it.
                ASSERT_GE(target.m_shapes.size(), 2u);
                EXPECT_EQ(target.m_shapes[0].rect, Rect(0, 0, 50, 50));
                // The inside starts at 1 and is cut by the target at 50, which leaves 49. It is
                // not 48, because the frame's far side lies beyond the target.
                EXPECT_EQ(target.m_shapes[1].rect, Rect(1, 1, 49, 49));
            }
        }
}

} // namespace
