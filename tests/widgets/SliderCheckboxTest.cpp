// The slider's values from presses and drags, its track drawing, and the check box's toggling and
// looks.
#include <gtest/gtest.h>

#include <string>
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

class RecordingSliderListener : public SliderListener {
public:
    void OnSliderValue(int id, double value) override
    {
        (void)id;
        mValues.push_back(value);
    }
    std::vector<double> mValues;
};

class RecordingCheckboxListener : public CheckboxListener {
public:
    void OnCheckboxChanged(int id, bool state) override
    {
        mCalls.push_back(std::to_string(id) + (state ? " on" : " off"));
    }
    std::vector<std::string> mCalls;
};

// A horizontal slider 200 x 20 at (0, 0) with a 20 x 20 thumb: 180 pixels of travel.
class SliderTest : public ::testing::Test {
protected:
    SliderTest() : mManager(&mApp), mThumb(20, 20), mSlider(&mListener)
    {
        mManager.m_iWidth = 400;
        mManager.m_iHeight = 300;
        mSlider.m_pImgThumb = &mThumb;
        mSlider.Resize(0, 0, 200, 20);
        mManager.AddChild(&mSlider);
    }
    ~SliderTest() override { mManager.RemoveChild(&mSlider); }

    void Press(int x)
    {
        mManager.HandleMouseMove(x, 10);
        mManager.HandleMouseDown(x, 10, 1);
    }
    void Release(int x) { mManager.HandleMouseUp(x, 10, 1); }

    FakeApp mApp;
    WidgetManager mManager;
    RecordingSliderListener mListener;
    BlitRecorder mThumb;
    Slider mSlider;
};

TEST_F(SliderTest, SetValueClampsAndTellsNobody)
{
    struct Case {
        double in, out;
    } cases[] = {{-0.5, 0.0}, {3.0, 1.0}, {0.4, 0.4}};
    for (const Case& c : cases) {
        mSlider.SetValue(c.in);
        EXPECT_EQ(mSlider.m_dValue, c.out);
    }
    EXPECT_TRUE(mListener.mValues.empty());
}

TEST_F(SliderTest, PressOnTheTrackJumpsAndTheReleaseReportsTwice)
{
    mSlider.SetValue(1.0); // thumb at 180..200
    Press(50);
    EXPECT_EQ(mSlider.m_dValue, 0.25);
    EXPECT_FALSE(mSlider.m_bThumbHeld);
    EXPECT_TRUE(mListener.mValues.empty());
    Release(50);
    EXPECT_EQ(mListener.mValues, (std::vector<double>{0.25, 0.25}));
}

TEST_F(SliderTest, RightButtonActsLikeTheLeft)
{
    mSlider.SetValue(1.0);
    mManager.HandleMouseMove(100, 10);
    mManager.HandleMouseDown(100, 10, -1);
    EXPECT_EQ(mSlider.m_dValue, 0.5);
    mManager.HandleMouseUp(100, 10, -1);
}

TEST_F(SliderTest, GrabbedThumbStaysBehindTheMouseByTheGrabOffset)
{
    mSlider.SetValue(0.5); // thumb at 90..110
    Press(93);
    EXPECT_TRUE(mSlider.m_bThumbHeld);
    EXPECT_EQ(mSlider.m_iGrabX, 3);
    mManager.HandleMouseMove(120, 10);
    EXPECT_EQ(mSlider.m_dValue, 117.0 / 180.0);
    EXPECT_EQ(static_cast<int>(180 * mSlider.m_dValue), 117);
    EXPECT_EQ(mListener.mValues, (std::vector<double>{117.0 / 180.0}));
    EXPECT_EQ(mApp.mAppliedKinds.back(), WIDGET_HOVER_CURSOR_KIND);
}

TEST_F(SliderTest, DragStepsThatLeaveTheValueAloneReportNothingUntilTheRelease)
{
    mSlider.SetValue(1.0);
    Press(185);
    mManager.HandleMouseMove(300, 10);
    mManager.HandleMouseMove(350, 10);
    EXPECT_TRUE(mListener.mValues.empty());
    Release(350);
    EXPECT_EQ(mListener.mValues, (std::vector<double>{1.0, 1.0}));
    EXPECT_FALSE(mSlider.m_bThumbHeld);
}

TEST_F(SliderTest, WithoutAThumbOnlyTheReleaseReports)
{
    mSlider.m_pImgThumb = nullptr;
    mSlider.SetValue(0.3);
    mApp.mAppliedKinds.clear();
    Press(50);
    mManager.HandleMouseMove(120, 10);
    EXPECT_EQ(mSlider.m_dValue, 0.3);
    EXPECT_TRUE(mApp.mAppliedKinds.empty());
    Release(120);
    EXPECT_EQ(mListener.mValues, (std::vector<double>{0.3, 0.3}));
}

TEST_F(SliderTest, LeavingWhileHeldKeepsTheCursor)
{
    Press(5);
    mApp.mAppliedKinds.clear();
    mSlider.OnMouseLeave();
    EXPECT_TRUE(mApp.mAppliedKinds.empty());
    Release(5);
    mApp.mAppliedKinds.clear();
    mSlider.OnMouseLeave();
    EXPECT_EQ(mApp.mAppliedKinds, (std::vector<int>{WIDGET_HOVER_CURSOR_KIND}));
}

TEST_F(SliderTest, ThumbAsLongAsTheSliderGivesValueZero)
{
    BlitRecorder longThumb(200, 20);
    mSlider.m_pImgThumb = &longThumb;
    Press(50);
    mManager.HandleMouseMove(150, 10);
    EXPECT_EQ(mSlider.m_dValue, 0.0);
    Release(150);
}

TEST_F(SliderTest, VerticalSliderWorksAlongY)
{
    mSlider.m_bHorizontal = false;
    mSlider.Resize(0, 0, 20, 200);
    mManager.HandleMouseMove(10, 150);
    mManager.HandleMouseDown(10, 150, 1);
    EXPECT_EQ(mSlider.m_dValue, 0.75);
    mManager.HandleMouseUp(10, 150, 1);
}

TEST(SliderDrawing, HorizontalTrackRepeatsItsMiddlePiece)
{
    Slider slider(nullptr);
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
    ASSERT_EQ(target.mBlits.size(), 11u);
    EXPECT_EQ(target.mBlits[0].src, Rect(0, 0, 10, 10));
    EXPECT_EQ(target.mBlits[0].y, 5);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(target.mBlits[static_cast<size_t>(i)].x, 10 * i);
        EXPECT_EQ(target.mBlits[static_cast<size_t>(i)].src, Rect(10, 0, 10, 10));
    }
    EXPECT_EQ(target.mBlits[9].x, 90);
    EXPECT_EQ(target.mBlits[9].src, Rect(20, 0, 10, 10));
    EXPECT_EQ(target.mBlits[10].x, 40);
    EXPECT_EQ(target.mBlits[10].y, 0);
}

TEST(SliderDrawing, VerticalTrackStartsAtTheLeftEdge)
{
    Slider slider(nullptr);
    BlitRecorder track(10, 30);
    slider.m_pImgTrack = &track;
    slider.m_bHorizontal = false;
    slider.Resize(0, 0, 40, 50);
    BlitRecorder target(200, 100);
    Graphics g(&target);
    slider.Draw(&g);
    ASSERT_EQ(target.mBlits.size(), 2u + 3u); // caps and (50 - 10 - 1) / 10 = 3 middles
    for (const auto& b : target.mBlits)
        EXPECT_EQ(b.x, 0);
    EXPECT_EQ(target.mBlits.back().y, 40);
}

TEST(SliderDrawing, TrackTooShortForThreePiecesDrawsNoMiddle)
{
    for (bool horizontal : {true, false}) {
        Slider slider(nullptr);
        BlitRecorder track(2, 2);
        slider.m_pImgTrack = &track;
        slider.m_bHorizontal = horizontal;
        slider.Resize(0, 0, 100, 100);
        BlitRecorder target(200, 200);
        Graphics g(&target);
        slider.Draw(&g); // must neither divide by zero nor loop
        EXPECT_TRUE(target.mBlits.empty());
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
    EXPECT_EQ(app.mAppliedKinds, (std::vector<int>{WIDGET_HOVER_CURSOR_KIND}));
    manager.HandleMouseDown(5, 5, 1);
    manager.HandleMouseUp(5, 5, 1);
    manager.HandleMouseDown(5, 5, 2);
    manager.HandleMouseUp(5, 5, 2);
    EXPECT_FALSE(box.IsChecked());
    manager.HandleMouseDown(5, 5, -1);
    manager.HandleMouseUp(5, 5, -1);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"4 on", "4 off", "4 on"}));
    manager.RemoveChild(&box);
}

TEST(Checkbox, SetCheckedNotifiesOnlyWhenAsked)
{
    RecordingCheckboxListener listener;
    Checkbox box(&listener);
    box.SetChecked(true, false);
    box.SetChecked(true, true);
    box.SetChecked(false, false);
    EXPECT_EQ(listener.mCalls, (std::vector<std::string>{"1 on"}));
    Checkbox silent(nullptr);
    silent.OnMouseButtonDown(0, 0, 0, 1);
    EXPECT_TRUE(silent.IsChecked());
}

TEST(Checkbox, LooksByImagesPartsOrColours)
{
    BlitRecorder off(10, 10), on(12, 12), sheet(40, 20);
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
        box.m_rcOffPart = Rect(0, 0, 20, 20);
        box.m_bTicked = c.ticked;
        widgettest::ShapeRecorder target(100, 100);
        Graphics g(&target);
        box.Draw(&g);
        EXPECT_TRUE(target.mShapes.empty()) << c.name;
        ASSERT_EQ(target.mBlits.size(), c.blits) << c.name;
        if (c.blits) {
            EXPECT_EQ(target.mBlits[0].src, c.src) << c.name;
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
    ASSERT_EQ(target.mShapes.size(), 4u);
    EXPECT_EQ(target.mShapes[0].rect, Rect(0, 0, 20, 20));
    EXPECT_EQ(target.mShapes[0].color, Color(255, 255, 255));
    EXPECT_EQ(target.mShapes[1].rect, Rect(1, 1, 18, 18));
    EXPECT_EQ(target.mShapes[1].color, Color(80, 80, 80));
    EXPECT_EQ(target.mShapes[2].kind, "line");
    EXPECT_EQ(target.mShapes[2].color, Color(255, 255, 0));
    EXPECT_EQ(target.mShapes[3].kind, "line");
}

} // namespace
