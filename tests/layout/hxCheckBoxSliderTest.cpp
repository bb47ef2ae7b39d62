// Check boxes and sliders in a started layer with a resource cache of their own: their images from
// layout properties, tints, toggling and dragging without callbacks, and the images staying valid and
// current across live reload and eviction.
#include "layout/hxCheckBox.h"
#include "layout/hxSlider.h"

#include <gtest/gtest.h>

#include <string>

#include "WidgetTestSupport.h"

using namespace widgettest;

namespace {

// Colours here are packed with alpha in the top byte, then red, green and blue. These are fully
// opaque, so a picture drawn unscaled and untinted can be compared for exact equality.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

class CheckBoxSliderTest : public WidgetFixture {
protected:
    // The canvas takes its size from the widget, so Width and Height must be set before this is
    // called. Each call starts on a new canvas, so no pixel from an earlier draw can satisfy a
    // later check.
    template <typename W>
    std::unique_ptr<Vyrn::MemoryImage> Draw(W* widget)
    {
        auto canvas = Canvas(widget->m_iWidth, widget->m_iHeight);
        Vyrn::Graphics g(canvas.get());
        widget->Draw(&g);
        return canvas;
    }

    // The files are written before the image names are set, because setting a name is what fetches
    // the picture. Checked is green and unchecked is red, so one pixel tells which state was
    // drawn.
    hxCheckBox* MakeBox()
    {
        Files({{"ui/on.tga", Picture(10, 10, kGreen)}, {"ui/off.tga", Picture(10, 10, kRed)}});
        auto* box = Make<hxCheckBox>(HX_CHECK_BOX_CLASS, "box");
        EXPECT_NE(box, nullptr);
        box->SetIntByName("Width", 10, 0);
        box->SetIntByName("Height", 10, 0);
        box->SetValueByName("CheckedImage", "ui\\on", 0);
        box->SetValueByName("UnCheckedImage", "ui\\off", 0);
        return box;
    }

    // The thumb is 10 wide on a 100-wide slider, which leaves 90 pixels of travel: it covers x 0
    // to 9 at value 0 and 90 to 99 at value 1. The tests therefore sample x 5, 50 and 95. The
    // track picture is only 30 wide, so blue at x 50 also shows that it fills the slider's width.
    hxSlider* MakeSlider()
    {
        Files({{"ui/track.tga", Picture(30, 10, kBlue)}, {"ui/thumb.tga", Picture(10, 10, kRed)}});
        auto* slider = Make<hxSlider>(HX_SLIDER_CLASS, "slider");
        EXPECT_NE(slider, nullptr);
        slider->SetIntByName("Width", 100, 0);
        slider->SetIntByName("Height", 10, 0);
        slider->SetValueByName("TrackImage", "ui\\track", 0);
        slider->SetValueByName("ThumbImage", "ui\\thumb", 0);
        return slider;
    }
};

TEST_F(CheckBoxSliderTest, NewControlsReadTheirDefaults)
{
    auto* box = Make<hxCheckBox>(HX_CHECK_BOX_CLASS, "box");
    auto* slider = Make<hxSlider>(HX_SLIDER_CLASS, "slider");
    ASSERT_TRUE(box && slider);
    const std::pair<const char*, const char*> boxValues[] = {
        {"IsChecked", "0"}, {"Color", "0xffffffff"}, {"zOrder", "1"}, {"Layer", "0"},       {"Left", "0.000000"},
        {"Top", "0.000000"}, {"CheckedImage", ""},   {"UnCheckedImage", ""}, {"OnClickCallback", ""}, {"Visible", "1"},
    };
    for (const auto& [name, value] : boxValues)
        EXPECT_EQ(Value(box, name), value) << name;
    EXPECT_EQ(box->m_pImgOn, nullptr);
    // The control listens to its own framework base. The cast picks out the listener base, whose
    // address can differ from that of the whole object.
    EXPECT_EQ(box->m_pOwner, static_cast<Vyrn::CheckboxListener*>(box));

    const std::pair<const char*, const char*> sliderValues[] = {
        {"zOrder", "1"}, {"Layer", "0"}, {"TrackImage", ""}, {"ThumbImage", ""}, {"Visible", "1"}, {"Left", "0.000000"},
    };
    for (const auto& [name, value] : sliderValues)
        EXPECT_EQ(Value(slider, name), value) << name;
    EXPECT_EQ(slider->m_dValue, 0.0);
    EXPECT_EQ(slider->m_pOwner, static_cast<Vyrn::SliderListener*>(slider));
}

TEST_F(CheckBoxSliderTest, CheckBoxDrawsItsImagesUntintedOnlyInWhite)
{
    hxCheckBox* box = MakeBox();
    // A new box is unchecked and its colour is white, so the red picture comes through unchanged.
    EXPECT_EQ(At(*Draw(box), 5, 5), kRed);
    box->SetValueByName("IsChecked", "1", 0);
    EXPECT_EQ(At(*Draw(box), 5, 5), kGreen);

    box->SetValueByName("Color", "0xff808080", 0);
    EXPECT_EQ(Value(box, "Color"), "0xff808080");
    // Green 255 scaled by 0x80 out of 255 gives 128, and the tolerance of 3 allows for rounding.
    // Red staying at 0 shows that the checked picture is still the one being tinted.
    const uint32_t tinted = At(*Draw(box), 5, 5);
    EXPECT_NEAR(Green(tinted), 128, 3) << "the tint darkens the picture";
    EXPECT_EQ(Red(tinted), 0);

    // A name that loads nothing leaves the framework box its plain look.
    box->SetValueByName("CheckedImage", "ui\\missing", 0);
    // The failed load clears the image that was held before, while the property still reads back
    // the name it was given.
    EXPECT_EQ(box->m_pImgOn, nullptr);
    EXPECT_EQ(Value(box, "CheckedImage"), "ui\\missing");
}

TEST_F(CheckBoxSliderTest, ClickTogglesTheBoxWithoutACallback)
{
    // The callback is registered and named on the box, so the empty log below means that clicking
    // runs nothing, not that there was no callback to find.
    Register("BoxClicked");
    hxCheckBox* box = MakeBox();
    box->SetValueByName("OnClickCallback", "BoxClicked", 0);
    box->OnMouseButtonDown(2, 2, 0, 1);
    EXPECT_EQ(box->GetIntByName("IsChecked"), 1);
    box->OnMouseButtonDown(2, 2, 0, 1);
    EXPECT_EQ(box->GetIntByName("IsChecked"), 0);
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(Value(box, "OnClickCallback"), "BoxClicked");

    // The state is kept as a flag rather than as the given text, so 2 reads back as 1.
    box->SetValueByName("IsChecked", "2", 0);
    EXPECT_EQ(Value(box, "IsChecked"), "1");
    box->SetValueByName("IsChecked", "0", 0);
    EXPECT_EQ(Value(box, "IsChecked"), "0");
}

TEST_F(CheckBoxSliderTest, SliderShowsItsThumbAtTheValueAndDragsWithoutAnnouncing)
{
    Register("SliderClicked");
    hxSlider* slider = MakeSlider();
    slider->SetValueByName("OnClickCallback", "SliderClicked", 0);
    auto image = Draw(slider);
    EXPECT_EQ(At(*image, 5, 5), kRed) << "value 0 until the screen sets it";
    EXPECT_EQ(At(*image, 50, 5), kBlue);

    // The value is set on the framework slider directly, since it is not driven through a layout
    // property here.
    auto* framework = static_cast<Vyrn::Slider*>(slider->GetWidget());
    framework->SetValue(1.0);
    image = Draw(slider);
    EXPECT_EQ(At(*image, 95, 5), kRed);
    EXPECT_EQ(At(*image, 5, 5), kBlue);

    // Setting properties above may have left events behind. Clearing them makes the check below
    // cover only the value change and the drag.
    m_hooks.received.clear();
    framework->SetValue(0.0);
    slider->OnMouseDown(5, 5, 1);
    // The press at x 5 lands on the thumb, and the drag moves it 45 of its 90 pixels of travel,
    // about 0.5. The bounds of 0.4 and 0.6 leave room for rounding.
    slider->OnMouseDrag(50, 5);
    slider->OnMouseUp(50, 5, 1);
    EXPECT_GT(framework->m_dValue, 0.4);
    EXPECT_LT(framework->m_dValue, 0.6);
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_TRUE(m_hooks.OfCode(HXE_PROPERTY_CHANGED).empty());

    slider->SetValueByName("Visible", "0", 0);
    EXPECT_FALSE(slider->m_bVisible);
    EXPECT_EQ(Value(slider, "Visible"), "0");
}

TEST_F(CheckBoxSliderTest, HeldImagesFollowLiveReloadAndOutliveEviction)
{
    hxCheckBox* box = MakeBox();
    hxSlider* slider = MakeSlider();
    // Both pointers are remembered so that the reload can be told apart from a replacement: the
    // address must stay the same while the pixels change.
    Vyrn::Image* off = box->m_pImgOff;
    Vyrn::Image* thumb = slider->m_pImgThumb;
    ASSERT_TRUE(off && thumb);

    // A changed file reloads into the image the widgets hold.
    m_tree.Write("ui/off.tga", Picture(10, 10, kBlue));
    m_tree.Write("ui/thumb.tga", Picture(10, 10, kGreen));
    // Each file now holds a colour its widget did not show before, red to blue and red to green,
    // so a stale picture would fail the draws below.
    ReloadEverything();
    EXPECT_EQ(box->m_pImgOff, off);
    EXPECT_EQ(At(*Draw(box), 5, 5), kBlue);
    EXPECT_EQ(At(*Draw(slider), 5, 5), kGreen);

    // Eviction drops only the cache's share: the widgets still draw their pictures.
    m_cache->Unload("ui\\off");
    m_cache->Unload("ui\\thumb");
    // The entry must really be gone from the cache, or the draws that follow would not prove that
    // the widgets keep their images alive themselves.
    EXPECT_EQ(m_cache->m_mapImages.count("ui\\off"), 0u);
    EXPECT_EQ(At(*Draw(box), 5, 5), kBlue);
    EXPECT_EQ(At(*Draw(slider), 5, 5), kGreen);

    // Setting the name again takes the cache's new image.
    box->SetValueByName("UnCheckedImage", "ui\\off", 0);
    EXPECT_NE(box->m_pImgOff, nullptr);
    // The file still holds the blue picture written above, so the image loaded afresh draws blue
    // as well.
    EXPECT_EQ(At(*Draw(box), 5, 5), kBlue);
}

TEST_F(CheckBoxSliderTest, ControlsComeFromALayout)
{
    // The pictures are written along with the layout because loading the layout sets the image
    // properties, which need the files in place. File paths use forward slashes and an extension;
    // image names use backslashes and none.
    Files({{"ui/on.tga", Picture(10, 10, kGreen)},
           {"ui/off.tga", Picture(10, 10, kRed)},
           {"screen/options/layout.xml",
            "<WidgetLayout version=\"1\">"
            "<Widget class=\"CheckBox\" name=\"Mute\"><Left value=\"40.000000\"/><Top value=\"20.000000\"/>"
            "<Width value=\"10\"/><Height value=\"10\"/><CheckedImage value=\"ui\\on\"/>"
            "<UnCheckedImage value=\"ui\\off\"/><IsChecked value=\"1\"/></Widget>"
            "<Widget class=\"Slider\" name=\"Music\"><Width value=\"120\"/><TrackImage value=\"ui\\off\"/>"
            "<ThumbImage value=\"ui\\on\"/></Widget>"
            "</WidgetLayout>"}});
    ASSERT_TRUE(Manager().LoadLayout("screen\\options\\layout.xml", true));
    // The cast gives null both when the name is not found and when the widget is of another class,
    // so the assertion below also checks that the layout's class names create the right types.
    auto* box = dynamic_cast<hxCheckBox*>(Manager().FindWidget("Mute"));
    auto* slider = dynamic_cast<hxSlider*>(Manager().FindWidget("Music"));
    ASSERT_TRUE(box && slider);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_NE(box->m_pImgOn, nullptr);
    EXPECT_FLOAT_EQ(box->m_fX, 40.0f);
    EXPECT_EQ(slider->m_iWidth, 120);
    EXPECT_NE(slider->m_pImgTrack, nullptr);
    // A widget at the top level of the layout becomes a direct child of the screen.
    EXPECT_EQ(slider->GetParent(), m_screen);
}

} // namespace
