// Every layout control class together: the property tables by name and index, a fixture layout that
// creates one widget of each class, and saving and loading it again without a property changing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "layout/hxCheckBox.h"
#include "layout/hxEditWidget.h"
#include "layout/hxListWidget.h"
#include "layout/hxParticleSource.h"
#include "layout/hxRope.h"
#include "layout/hxSlider.h"
#include "layout/hxTextLabel.h"
#include "layout/hxWholeNumbers.h"
#include "platform/FileSystem.h"

using namespace widgettest;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;

// Works with the real control classes, one fixture layout holding a widget of each, and the font
// and pictures those widgets ask for.
class LayoutControlsTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The shared fixture puts its test class under "Particle Source"; here the real one is wanted.
        gWidgetClassRegistry.Clear();
        // Clearing the registry took the screen class out as well, so it is registered again with
        // the controls. Loading passes over a widget whose class is not registered, and the tests
        // below would then not find it.
        RegisterScreenClass();
        RegisterTextLabelClass();
        RegisterCheckBoxClass();
        RegisterSliderClass();
        RegisterEditClass();
        RegisterListClass();
        RegisterParticleSourceClass();
        RegisterRopeClass();
        AddMonoFont();
        std::string fixture;
        ASSERT_TRUE(plat::ReadWholeFile(std::string(VYRN_FIXTURES_DIR) + "/layout/controls/layout.xml", &fixture));
        // The fixture is read from disk and put in under a data name, next to two pictures made
        // here. The tests load it by that name with backslashes.
        Files({{"ui/on.tga", Picture(10, 10, kGreen)},
               {"ui/off.tga", Picture(10, 10, kRed)},
               {"screen/controls/layout.xml", fixture}});
    }

    // Every property of every widget but the root, as text.
    std::map<std::string, std::string> AllValues()
    {
        // Keys have the form "Music.Layer". Widget names are unique in the manager's map, so two
        // widgets cannot overwrite each other's entries.
        std::map<std::string, std::string> values;
        for (const auto& [name, widget] : Manager().m_mapWidgets) {
            if (name == HX_SCREEN_NAME)
                continue;
            for (int i = 0; i < widget->GetPropertyCount(); ++i) {
                std::string value;
                widget->GetValue(i, value);
                values[name + "." + widget->GetPropertyName(i)] = value;
            }
        }
        return values;
    }
};

TEST_F(LayoutControlsTest, PropertyTablesByNameAndIndex)
{
    struct Table {
        const char* className;
        std::vector<std::pair<const char*, int>> properties;
    };
    const int T = HX_PROPERTY_TEXT, I = HX_PROPERTY_INT, C = HX_PROPERTY_COLOR, F = HX_PROPERTY_FLOAT;
    // The position in each list is the property's index, which GetValue and SetValue take, so the
    // order matters as much as the names. A property added to a class needs its entry here at the
    // same place.
    const Table tables[] = {
        {HX_TEXT_LABEL_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"Color", C}, {"FontName", T},
          {"OnClickCallback", T}, {"IgnoreMouseClicks", I}, {"Text", T}, {"FontScale", F}, {"Justification", I},
          {"StrikeOut", I}, {"Visible", I}, {"Teletype", F}, {"ScaleOnMouseOver", I}, {"Wrapping", I}, {"Layer", I},
          {"OffsetTop", F}, {"OffsetLeft", F}, {"Border", I}, {"FitBox", I}, {"MouseOverColor", C},
          {"VJustification", I}}},
        {HX_CHECK_BOX_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"OnClickCallback", T}, {"Visible", I},
          {"CheckedImage", T}, {"UnCheckedImage", T}, {"IsChecked", I}, {"Layer", I}, {"Color", C}}},
        {HX_SLIDER_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"OnClickCallback", T}, {"Visible", I},
          {"TrackImage", T}, {"ThumbImage", T}, {"Layer", I}}},
        {HX_EDIT_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"Color", C}, {"FontName", T},
          {"OnClickCallback", T}, {"Text", T}, {"FontScale", F}, {"StrikeOut", I}, {"Visible", I}, {"BackColor", C},
          {"OutlineColor", C}, {"Middle", I}, {"Layer", I}}},
        {HX_LIST_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"Color", C}, {"ItemImage", T},
          {"HoverImage", T}, {"SelectImage", T}, {"OnClickCallback", T}, {"IgnoreMouseClicks", I}, {"Visible", I},
          {"OnMouseEnterCallback", T}, {"OnMouseLeaveCallback", T}, {"FontName", T}, {"Interval", I},
          {"Centered", I}, {"Layer", I}}},
        {HX_PARTICLE_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"Image", T}, {"AdditiveBlending", I},
          {"TileAnimFramesCount", I}, {"TileAnimFrameIndex", F}, {"TileAnimFramesList", T}, {"GenerateTileFrames", I},
          {"Color000", C}, {"Color033", C}, {"Color066", C}, {"Color100", C}, {"velocity_min", F},
          {"velocity_max", F}, {"angle_min", I}, {"angle_max", I}, {"size_min", I}, {"size_middle", I},
          {"size_max", I}, {"accel_min", F}, {"accel_max", F}, {"gravity", F}, {"t_min", F}, {"t_max", F},
          {"angular_min", F}, {"angular_max", F}, {"SourceX", I}, {"SourceY", I}, {"SourceR", I},
          {"ParticleCount", I}, {"ParticleBirthSpeed", F}, {"Linked", I}, {"Visible", I}, {"Layer", I},
          {"SourceInsideR", I}, {"gravity_angle", F}, {"OffsetTop", F}, {"OffsetLeft", F}, {"RandomStart", I},
          {"Opaque", F}, {"Continious", I}, {"AnimScale", F}, {"AnimColor", C}, {"FillScreen", I}}},
        {HX_ROPE_CLASS,
         {{"Top", F}, {"Left", F}, {"Width", I}, {"Height", I}, {"zOrder", I}, {"Image", T}, {"AdditiveBlending", I},
          {"Color", C}, {"SourceX", I}, {"SourceY", I}, {"TargetX", I}, {"TargetY", I}, {"SegmentCount", I},
          {"WorldG", F}, {"FrictionK", F}, {"StopD", F}, {"Mass", F}, {"Visible", I}, {"Layer", I},
          {"SourceAttachedToWidget", T}, {"TargetAttachedToWidget", T}, {"OffsetTop", F}, {"OffsetLeft", F},
          {"AnimScale", F}, {"AnimColor", C}}},
    };
    for (const Table& table : tables) {
        hxWidget* widget = Manager().CreateWidget(table.className, std::string("w") + table.className, nullptr);
        ASSERT_NE(widget, nullptr) << table.className;
        EXPECT_STREQ(widget->GetClassName(), table.className);
        // This has to stop the test on a mismatch: the loop below runs to the widget's own count
        // and would otherwise read past the end of the expected list.
        ASSERT_EQ(widget->GetPropertyCount(), static_cast<int>(table.properties.size())) << table.className;
        for (int i = 0; i < widget->GetPropertyCount(); ++i) {
            const auto& [name, type] = table.properties[static_cast<size_t>(i)];
            EXPECT_STREQ(widget->GetPropertyName(i), name) << table.className << " " << i;
            EXPECT_EQ(widget->GetPropertyType(i), type) << table.className << " " << name;
            // The lookup must lead back to the same index. A name that stood twice in a class
            // would fail at its second place, since a lookup can give just one index.
            EXPECT_EQ(widget->FindPropertyIndex(name), i) << table.className << " " << name;
            // By name and by index read the same.
            std::string byIndex = "<untouched>";
            // The mark put in beforehand tells a getter that wrote an empty text from one that
            // wrote nothing. The Value helper leaves the same mark for an unknown name, so two
            // missing values would compare equal; the check for the mark after the comparison
            // catches that.
            widget->GetValue(i, byIndex);
            EXPECT_EQ(Value(widget, name), byIndex) << table.className << " " << name;
            EXPECT_NE(byIndex, "<untouched>") << table.className << " " << name;
        }
        // A name the class lacks changes nothing and reads 0.
        m_hooks.received.clear();
        // Even with the flag that forces a notice, an unknown name must not reach the animation
        // manager.
        widget->SetValueByName("NoSuchProperty", "5", HX_FLAG_FORCE_NOTIFY);
        EXPECT_TRUE(m_hooks.received.empty()) << table.className;
        EXPECT_EQ(widget->GetIntByName("NoSuchProperty"), 0);
        EXPECT_EQ(Value(widget, "NoSuchProperty"), "<untouched>");
    }
}

TEST_F(LayoutControlsTest, FixtureLayoutCreatesEveryClass)
{
    ASSERT_TRUE(Manager().LoadLayout("screen\\controls\\layout.xml", true));
    auto* label = dynamic_cast<hxTextLabel*>(Manager().FindWidget("Caption"));
    auto* box = dynamic_cast<hxCheckBox*>(Manager().FindWidget("Mute"));
    auto* slider = dynamic_cast<hxSlider*>(Manager().FindWidget("Music"));
    auto* edit = dynamic_cast<hxEditWidget*>(Manager().FindWidget("PlayerName"));
    auto* list = dynamic_cast<hxListWidget*>(Manager().FindWidget("Players"));
    auto* sparks = dynamic_cast<hxParticleSource*>(Manager().FindWidget("Sparks"));
    auto* chain = dynamic_cast<hxRope*>(Manager().FindWidget("Chain"));
    // A cast gives null both for a missing widget and for one of another class, so this one check
    // covers both and guards the member reads that follow.
    ASSERT_TRUE(label && box && slider && edit && list && sparks && chain);

    // The doubled backslash in the source is one backslash in the text: the label keeps a
    // backslash and an "n" as two characters, and no line break is stored.
    EXPECT_EQ(label->m_strText, "Find the key\\nand the lamp");
    EXPECT_TRUE(label->m_bWrapping);
    EXPECT_FLOAT_EQ(label->m_fX, 30.0f);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_NE(box->m_pImgOn, nullptr);
    EXPECT_NE(slider->m_pImgThumb, nullptr);
    EXPECT_EQ(slider->m_iLayer, 2);
    EXPECT_EQ(edit->m_strText, "Ada");
    EXPECT_FALSE(edit->m_bCentered);
    EXPECT_NE(edit->m_pTextFont, nullptr);
    EXPECT_EQ(list->m_iLineHeight, 24);
    EXPECT_EQ(list->m_iLineAlign, 1);
    EXPECT_EQ(sparks->m_iSourceX, 320);
    EXPECT_EQ(sparks->m_iSourceY, 240);
    EXPECT_EQ(chain->m_vPoints.size(), 9u);
    EXPECT_EQ(chain->m_iOffsetLeft, 17);
    for (hxWidget* w : std::vector<hxWidget*>{label, box, slider, edit, list, sparks, chain})
        EXPECT_EQ(w->GetParent(), m_screen) << w->GetName();

    // Each draws without trouble where the screen draws it.
    auto canvas = Canvas(1024, 768);
    Vyrn::Graphics g(canvas.get());
    // No pixels are compared. The loop passes when each Draw comes back, with the pictures and the
    // font in place.
    for (hxWidget* w : std::vector<hxWidget*>{label, box, slider, edit, list, sparks, chain})
        w->GetWidget()->Draw(&g);
}

TEST_F(LayoutControlsTest, SavedLayoutLoadsBackWithTheSameProperties)
{
    ASSERT_TRUE(Manager().LoadLayout("screen\\controls\\layout.xml", true));
    const auto before = AllValues();
    ASSERT_TRUE(Manager().SaveLayout("screen\\controls\\saved.xml"));
    // The widgets must be gone before the second load. Loading over existing widgets updates them
    // in place, so a property left out of the saved file would keep its old value and the loss
    // would not show.
    Manager().UnloadAllLayouts();
    m_app.Flush();
    ASSERT_TRUE(Manager().LoadLayout("screen\\controls\\saved.xml", true));
    const auto after = AllValues();
    // With equal sizes, and each old key found again below, the two sets of keys are the same:
    // nothing was lost and nothing added.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [key, value] : before) {
        const auto found = after.find(key);
        ASSERT_NE(found, after.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }
}

TEST(WholeNumbersTest, FloatsBecomeWholeNumbersWithinTheIntRange)
{
    // Fractions are cut toward zero, so -12.7 gives -12 and not -13. In C++ the conversion of a
    // double outside the int range is undefined, so 3e9 has to be brought to INT32_MAX before it
    // is converted, and NaN, which compares with nothing, needs an answer of its own: 0.
    const std::pair<double, int> cases[] = {
        {12.7, 12}, {-12.7, -12}, {0.0, 0}, {3e9, INT32_MAX}, {-3e9, INT32_MIN}, {1e300, INT32_MAX},
        {-std::numeric_limits<double>::infinity(), INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, whole] : cases)
        EXPECT_EQ(hxTruncToInt(value), whole) << value;
    // The plain int sum would overflow here, which is undefined for signed numbers. The result
    // stops at the nearer end of the range, while a sum that fits, such as -5 + 7, is left as it
    // is.
    EXPECT_EQ(hxClampedSum(INT32_MAX, 168), INT32_MAX);
    EXPECT_EQ(hxClampedSum(INT32_MIN, -20), INT32_MIN);
    EXPECT_EQ(hxClampedSum(-5, 7), 2);
}

TEST_F(LayoutControlsTest, ExtremeLayoutValuesDrawWithoutTrouble)
{
    ASSERT_TRUE(Manager().LoadLayout("screen\\controls\\layout.xml", true));
    // Both ends of the int range, numbers far beyond it, the two special float values, and then 0,
    // which puts sizes, counts and divisors at nothing.
    const char* const values[] = {"2147483647", "-2147483648", "1e300", "-1e300", "nan", "inf", "0"};
    // The layout is not loaded again between rounds, so each value meets the state the one before
    // it left behind, and 0 comes after all the extremes.
    for (const char* value : values) {
        for (const auto& [name, widget] : Manager().m_mapWidgets) {
            if (name == HX_SCREEN_NAME)
                continue;
            for (int i = 0; i < widget->GetPropertyCount(); ++i) {
                // Names of pictures, fonts and widgets stay; every number goes to the extreme.
                if (widget->GetPropertyType(i) != HX_PROPERTY_TEXT)
                    widget->SetValue(i, value, 0);
            }
        }
        // Half a second passes before each drawing, so whatever moves with time has to take a step
        // with the extreme numbers in place.
        m_clock.AdvanceMs(500);
        auto canvas = Canvas(64, 64);
        Vyrn::Graphics g(canvas.get());
        for (const auto& [name, widget] : Manager().m_mapWidgets)
            if (name != HX_SCREEN_NAME)
                widget->GetWidget()->Draw(&g);
    }
    auto* sparks = dynamic_cast<hxParticleSource*>(Manager().FindWidget("Sparks"));
    ASSERT_NE(sparks, nullptr);
    // ParticleCount was among the numbers set, with 2147483647 as one of its values. The class has
    // to hold the particles to its own limit, or such a layout would use up the memory.
    EXPECT_LE(sparks->m_vParticles.size(), hxParticleSource::kMaxParticles);
}

} // namespace
