/*
 * Checks how a widget stores, formats, finds and announces its named properties, and how it
 * answers editor messages. Values go in as text, integer or float and are mostly read back as
 * text, so a case covers parsing and formatting together. Announcements land in m_hooks as a code
 * with texts and values; several tests empty that list just before the step they measure. Editor
 * messages with data are built field by field at fixed offsets and handed to HandleEditorMessage.
 * Tests that compare both modes call Start(true) halfway and make their widget again.
 */
#include "layout/hxWidget.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "core/VyrnUtil.h"

#include "LayoutTestSupport.h"

using namespace layouttest;

namespace {

using WidgetPropertyTest = LayoutFixture;

TEST_F(WidgetPropertyTest, ReadsBackEveryPropertyTypeInItsOwnTextForm)
{
    TestWidget* w = Make("w");
    // Integers take their base from the prefix, so 0x10 is 16 and 010 is octal 8, and reading
    // stops at the first character that does not fit: 12abc gives 12, letters gives 0. Flags fold
    // to 0 or 1, colours come back as eight lower-case hex digits, Left and Top with six decimals
    // and Scale with five.
    const struct {
        const char* property;
        const char* text;
        const char* readBack;
    } cases[] = {
        {"Width", "0x10", "16"},        {"Width", "010", "8"},          {"Width", "-5", "-5"},
        {"Width", "letters", "0"},      {"Width", "12abc", "12"},       {"Visible", "7", "1"},
        {"Visible", "0", "0"},          {"Color", "0x80FF0010", "0x80ff0010"},
        {"Color", "255", "0x000000ff"}, {"Color", "nothing", "0x00000000"},
        {"Left", "10.5", "10.500000"},  {"Top", "-3", "-3.000000"},     {"Scale", "2", "2.00000"},
        {"Scale", "x", "0.00000"},      {"Text", "hello there", "hello there"},
        {"Layer", "3", "3"},
    };
    for (const auto& c : cases) {
        w->SetValueByName(c.property, c.text, 0);
        EXPECT_EQ(Value(w, c.property), c.readBack) << c.property << " = " << c.text;
    }

    // The same values by index, and as numbers.
    EXPECT_EQ(w->GetPropertyCount(), 12);
    EXPECT_STREQ(w->GetPropertyName(TestWidget::kScale), "Scale");
    EXPECT_STREQ(w->GetPropertyName(12), "");
    w->SetInt(TestWidget::kText, -42, 0);
    EXPECT_EQ(w->GetInt(TestWidget::kText), -42);
    w->SetFloatByName("Text", 0.1f, 0);
    EXPECT_EQ(w->m_text, "0.1");
    // Six significant digits are kept, unlike the fixed six decimals of Left, so reading back
    // gives the rounded 1.23457.
    w->SetFloatByName("Text", 1.23456789f, 0);
    EXPECT_EQ(w->m_text, "1.23457");
    EXPECT_FLOAT_EQ(w->GetFloatByName("Text"), 1.23457f);
    w->SetIntByName("Height", 30, 0);
    EXPECT_EQ(w->GetHeight(), 30);
}

TEST_F(WidgetPropertyTest, NamesTheTableLacksChangeNothingAndReadAsZero)
{
    TestWidget* w = Make("w");
    w->SetValueByName("Visible", "0", 0);
    EXPECT_FALSE(w->m_bVisible);
    m_hooks.received.clear();

    // The names are case-sensitive. Forcing would announce even an unchanged value, so the empty
    // list below shows that no property was reached.
    w->SetValueByName("visible", "1", HX_FLAG_FORCE_NOTIFY);
    w->SetValueByName("NoSuchProperty", "5", HX_FLAG_FORCE_NOTIFY);
    EXPECT_FALSE(w->m_bVisible);
    EXPECT_TRUE(m_hooks.received.empty());
    EXPECT_EQ(w->GetIntByName("NoSuchProperty"), 0);
    EXPECT_EQ(w->GetFloatByName("NoSuchProperty"), 0.0f);
    EXPECT_EQ(Value(w, "NoSuchProperty"), "<untouched>");
    EXPECT_EQ(w->FindPropertyIndex("Scale"), TestWidget::kScale);
    EXPECT_EQ(w->FindPropertyIndex(""), -1);
}

TEST_F(WidgetPropertyTest, NamesAreFoundExactlyAndFirstInTheTableThatIsThereNow)
{
    // Layer stands at 0 and 4 to show that the first match wins; Lay is a prefix of others, and
    // Top and top differ in case alone.
    static const hxPropertyDesc table[] = {
        {"Layer", HX_PROPERTY_INT}, {"Layer0Width", HX_PROPERTY_INT}, {"Lay", HX_PROPERTY_INT},
        {"Top", HX_PROPERTY_FLOAT}, {"Layer", HX_PROPERTY_INT},       {"top", HX_PROPERTY_FLOAT},
        {"Extra", HX_PROPERTY_INT}, {nullptr, 0},
    };
    TestWidget* w = Make("w");
    ASSERT_EQ(w->FindPropertyIndex("Scale"), TestWidget::kScale); // a lookup of the class's own table first
    w->m_pPropertyTable = table;
    // The count, not the null entry, ends the search: Extra at index 6 stays unseen while only 0
    // to 5 are counted.
    w->m_iPropertyCount = 6;
    // The last name is four characters long with a zero at the end. Compared as a C string it
    // would wrongly match Lay.
    const struct {
        std::string name;
        int index;
    } cases[] = {
        {"Layer", 0}, {"Layer0Width", 1}, {"Lay", 2},   {"Top", 3},   {"top", 5},   {"Layer0", -1},
        {"Layerx", -1}, {"La", -1},      {"", -1},    {"Scale", -1}, {"Extra", -1}, {std::string("Lay\0", 4), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w->FindPropertyIndex(c.name), c.index) << c.name;

    // An entry named like a shared property is that property wherever it stands.
    w->SetValueByName("Top", "12.5", 0);
    EXPECT_EQ(w->GetTop(), 12.5f);
    std::string text;
    w->GetValue(3, text);
    EXPECT_EQ(text, "12.500000");

    // One more entry counted after the lookups: it is found at once.
    w->m_iPropertyCount = 7;
    EXPECT_EQ(w->FindPropertyIndex("Extra"), 6);
    w->m_pPropertyTable = TestWidget::Table();
    w->m_iPropertyCount = 12;
    EXPECT_EQ(w->FindPropertyIndex("Lay"), -1);
    EXPECT_EQ(w->FindPropertyIndex("Top"), 0);
}

TEST(WidgetTextForms, NumbersReadAsPrintfWritesThem)
{
    // INT_MIN has no positive counterpart in an int, so a formatter that negates first would
    // overflow on it.
    for (const int value : {0, 1, -1, 7, -42, 100000, INT_MAX, INT_MIN})
        EXPECT_EQ(hxWidget::FormatInt(value), FormatString("%d", value));
    // Covers a negative zero, values near half of the last printed digit, a subnormal, 16777217,
    // which a float can only hold as 16777216, numbers with 39 digits, and infinities and NaN of
    // both signs, whose text is up to the C library.
    const float floats[] = {0.0f, -0.0f, 0.5f, -2.5f, 1.0000005f, 0.0000005f, -0.0000005f, 0.0000015f, 1e-40f,
                            123456.789f, 16777217.0f, 1e30f, 3.4e38f, -3.4e38f, 1.0f / 3.0f, 2.0f / 3.0f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (const float value : floats) {
        EXPECT_EQ(hxWidget::FormatFloat(value), FormatString("%f", static_cast<double>(value))) << value;
        EXPECT_EQ(hxWidget::FormatFloat5(value), FormatString("%1.5f", static_cast<double>(value))) << value;
    }
}

TEST_F(WidgetPropertyTest, AnnouncesIntegerChangesInTheGameAndEveryChangeInTheEditor)
{
    TestWidget* w = Make("w");
    w->SetValueByName("Width", "40", 0);
    w->SetValueByName("Width", "40", 0);                    // unchanged: nothing
    w->SetValueByName("Width", "40", HX_FLAG_FORCE_NOTIFY); // forced
    w->SetValueByName("Text", "a", 0);                      // the game announces only integers
    w->SetValueByName("Color", "0x01020304", 0);
    w->SetValueByName("Scale", "3", 0);
    auto changes = m_hooks.OfCode(HXE_PROPERTY_CHANGED);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].texts, (std::vector<std::string>{"w", "Width", "0", "40"}));
    EXPECT_EQ(changes[0].values, (std::vector<int32_t>{HX_PROPERTY_INT, 0}));
    EXPECT_EQ(changes[1].texts, (std::vector<std::string>{"w", "Width", "40", "40"}));
    // The second value holds the write's flags: 0 for the plain write, 1 for the forced one.
    EXPECT_EQ(changes[1].values, (std::vector<int32_t>{HX_PROPERTY_INT, 1}));

    Start(true);
    w = Make("w");
    w->SetEditorSelected(1);
    m_hooks.received.clear();
    w->SetValueByName("Text", "a", 0);
    w->SetValueByName("Text", "a", 0);
    w->SetValueByName("Color", "0x01020304", 2);
    w->SetValueByName("Scale", "3", 0);
    w->SetValueByName("Left", "nan", 0);
    w->SetValueByName("Left", "nan", 0); // NaN never equals itself
    changes = m_hooks.OfCode(HXE_PROPERTY_CHANGED);
    // Text counts once because its repeat changes nothing, Color and Scale once each, and Left
    // twice because of NaN: 1 + 1 + 1 + 2 = 5.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0].texts, (std::vector<std::string>{"w", "Text", "", "a"}));
    EXPECT_EQ(changes[0].values, (std::vector<int32_t>{HX_PROPERTY_TEXT, 4}));
    EXPECT_EQ(changes[1].texts, (std::vector<std::string>{"w", "Color", "0xff000000", "0x01020304"}));
    // The 2 passed with the write joins the 4 already seen on the Text change, giving 6.
    EXPECT_EQ(changes[1].values, (std::vector<int32_t>{HX_PROPERTY_COLOR, 6}));
    EXPECT_EQ(changes[2].texts, (std::vector<std::string>{"w", "Scale", "1.00000", "3.00000"}));
    EXPECT_EQ(changes[2].values[0], HX_PROPERTY_FLOAT);
    EXPECT_EQ(changes[3].texts[1], "Left");
}

TEST_F(WidgetPropertyTest, PositionsFollowLeftTopTheLayerOffsetAndThePlayFieldMargin)
{
    TestWidget* w = Make("w");
    w->SetValueByName("Left", "100", 0);
    w->SetValueByName("Top", "20.5", 0);
    EXPECT_FLOAT_EQ(w->m_fX, 100.0f);
    EXPECT_FLOAT_EQ(w->m_fY, 20.5f);

    // Layers inside 0 to 11 use the slot of the same number; 15 and -1 lie outside and both fall
    // back to the last, 11.
    const struct {
        int layer;
        int offsetSlot;
    } layers[] = {{0, 0}, {5, 5}, {11, 11}, {15, 11}, {-1, 11}};
    for (const auto& c : layers) {
        Manager().m_fLayerOffsetX.fill(0.0f);
        Manager().m_fLayerOffsetX[static_cast<size_t>(c.offsetSlot)] = -256.0f;
        Manager().m_fLayerOffsetY[static_cast<size_t>(c.offsetSlot)] = 7.0f;
        w->SetIntByName("Layer", c.layer, 0);
        EXPECT_FLOAT_EQ(w->GetLayerOffsetX(), -256.0f) << c.layer;
        // Changing an offset does not move the widget by itself; this recomputes the position: 100
        // - 256 = -156 and 20.5 + 7 = 27.5.
        w->ApplyPosition();
        EXPECT_FLOAT_EQ(w->m_fX, -156.0f) << c.layer;
        EXPECT_FLOAT_EQ(w->m_fY, 27.5f) << c.layer;
        Manager().m_fLayerOffsetY[static_cast<size_t>(c.offsetSlot)] = 0.0f;
    }

    w->SetIntByName("Width", 30, 0);
    w->SetIntByName("Height", 10, 0);
    w->SetValueByName("Left", "2.7", 0);
    w->SetValueByName("Top", "-0.5", 0);
    EXPECT_EQ(w->GetRight(), 32);
    // -0.5 + 10 = 9.5 is cut to 9 after adding; cutting Top first would give 10.
    EXPECT_EQ(w->GetBottom(), 9);
}

class WideWindowPropertyTest : public LayoutFixture {
protected:
    // The base class takes the window width. A field centred in 1360 with 168 on each side is 1024
    // wide.
    WideWindowPropertyTest() : LayoutFixture(1360) {}
};

TEST_F(WideWindowPropertyTest, ThePlayFieldIsCentredInAWideWindow)
{
    TestWidget* w = Make("w");
    Manager().m_fLayerOffsetX[2] = -256.0f;
    w->SetIntByName("Layer", 2, 0);
    w->SetValueByName("Left", "100", 0);
    EXPECT_FLOAT_EQ(w->m_fX, 12.0f); // 100 - 256 + 168
}

TEST_F(WidgetPropertyTest, ZOrderKeepsTheParentsChildrenSorted)
{
    TestWidget* a = Make("a");
    TestWidget* b = Make("b");
    TestWidget* c = Make("c");
    c->SetIntByName("zOrder", -1, 0);
    a->SetIntByName("zOrder", 5, 0);
    std::vector<Vyrn::Widget*> order(m_screen->m_lstChildren.begin(), m_screen->m_lstChildren.end());
    EXPECT_EQ(order, (std::vector<Vyrn::Widget*>{c, b, a}));
    EXPECT_EQ(a->GetIntByName("zOrder"), 5);
}

TEST_F(WidgetPropertyTest, SelectionTogglesAndAnnouncesEachChange)
{
    TestWidget* w = Make("w");
    m_hooks.received.clear();
    // Mode 2 toggles: this call selects and the next 2 unselects. Mode 7 does nothing, and 0 finds
    // the widget already unselected, so five calls give two announcements.
    w->SetEditorSelected(2);
    w->SetEditorSelected(1); // already selected: nothing
    w->SetEditorSelected(2);
    w->SetEditorSelected(7);
    w->SetEditorSelected(0);
    EXPECT_EQ(m_hooks.Codes(), (std::vector<int32_t>{HXE_SELECTED, HXE_UNSELECTED}));
    EXPECT_EQ(m_hooks.received[0].texts[0], "w");
    EXPECT_FALSE(w->m_bSelected);
}

// Views the bytes in place without a copy, so the buffer must outlive the call and start with the
// message code.
hxEditorMessage* AsMessage(void* record) { return static_cast<hxEditorMessage*>(record); }

TEST_F(WidgetPropertyTest, EditorMovesWidgetsByDeltaThroughTheirTextProperties)
{
    TestWidget* w = Make("w");
    w->SetValueByName("Left", "10.5", 0);
    w->SetValueByName("Top", "4", 0);
    unsigned char move[12] = {};
    hxWriteField<int32_t>(move, 0, HXE_MOVE_BY);
    hxWriteField<int32_t>(move, HXO_MOVE_DX, 3);
    hxWriteField<int32_t>(move, HXO_MOVE_DY, -2);
    EXPECT_EQ(w->HandleEditorMessage(AsMessage(move), HX_SEND_EVERYONE, nullptr), 0);
    EXPECT_EQ(Value(w, "Left"), "13.500000");
    EXPECT_EQ(Value(w, "Top"), "2.000000");

    // In the editor, frozen and hidden widgets stay; the screen has no Left and never moves.
    Start(true);
    w = Make("w");
    w->m_bFrozen = true;
    w->HandleEditorMessage(AsMessage(move), HX_SEND_EVERYONE, nullptr);
    EXPECT_EQ(w->GetLeft(), 0.0f);
    w->m_bFrozen = false;
    w->m_bHidden = true;
    w->HandleEditorMessage(AsMessage(move), HX_SEND_EVERYONE, nullptr);
    EXPECT_EQ(w->GetLeft(), 0.0f);
    w->m_bHidden = false;
    w->HandleEditorMessage(AsMessage(move), HX_SEND_EVERYONE, nullptr);
    // 0 + 3: with both flags off the same message works, so it was the flags that held the widget
    // before.
    EXPECT_EQ(w->GetLeft(), 3.0f);
}

TEST_F(WidgetPropertyTest, AnswersPropertyAndStateRequestsAndRectangleSelection)
{
    TestWidget* parent = Make("parent");
    TestWidget* w = Make("w", parent);
    // Does not fit in a byte; the state reply below carries the low byte alone, 0x34.
    w->SetIntByName("zOrder", 0x1234, 0);
    w->SetValueByName("Text", "t", 0);
    m_hooks.received.clear();

    hxEditorMessage request{HXE_REQUEST_PROPERTIES};
    w->HandleEditorMessage(&request, HX_SEND_EVERYONE, nullptr);
    auto props = m_hooks.OfCode(HXE_PROPERTY);
    ASSERT_EQ(props.size(), 12u);
    EXPECT_EQ(props[0].texts, (std::vector<std::string>{"Top", "0.000000"}));
    EXPECT_EQ(props[7].texts, (std::vector<std::string>{"Text", "t"}));
    EXPECT_EQ(props[8].values, (std::vector<int32_t>{HX_PROPERTY_COLOR}));

    m_hooks.received.clear();
    hxEditorMessage state{HXE_REQUEST_STATE};
    w->m_bHidden = true;
    w->HandleEditorMessage(&state, HX_SEND_EVERYONE, nullptr);
    auto states = m_hooks.OfCode(HXE_WIDGET_STATE);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].texts, (std::vector<std::string>{"w", "parent"}));
    EXPECT_EQ(states[0].values, (std::vector<int32_t>{0, 1, 0, 0x34}));

    // Rectangle selection answers with the state when the rectangles overlap, edges excluded.
    w->m_bHidden = false;
    // The left edge 10.9 is cut to 10, so the widget covers x 10 to 39 and y 20 to 59.
    w->GetWidget()->Resize(10.9f, 20.0f, 30, 40);
    // An 11 by 21 rectangle from 0 reaches pixel 10,20 and overlaps by one; a width of 10 stops
    // short. 40 and 60 are the first positions past the right and bottom edges, while 39,59 is the
    // last one inside.
    const struct {
        int x, y, width, height;
        bool answers;
    } rects[] = {{0, 0, 11, 21, true}, {0, 0, 10, 100, false}, {40, 20, 5, 5, false}, {39, 59, 1, 1, true},
                 {-5, -5, 100, 100, true}, {39, 60, 5, 5, false}};
    for (const auto& r : rects) {
        m_hooks.received.clear();
        unsigned char rect[20] = {};
        hxWriteField<int32_t>(rect, 0, HXE_SELECT_RECT);
        hxWriteField<int32_t>(rect, HXO_RECT_X, r.x);
        hxWriteField<int32_t>(rect, HXO_RECT_Y, r.y);
        hxWriteField<int32_t>(rect, HXO_RECT_W, r.width);
        hxWriteField<int32_t>(rect, HXO_RECT_H, r.height);
        w->HandleEditorMessage(AsMessage(rect), HX_SEND_EVERYONE, nullptr);
        EXPECT_EQ(m_hooks.OfCode(HXE_WIDGET_STATE).size(), r.answers ? 1u : 0u) << r.x << "," << r.y;
        EXPECT_FALSE(w->m_bSelected);
    }
}

TEST_F(WidgetPropertyTest, HidingOrFreezingInTheEditorDropsTheSelection)
{
    TestWidget* w = Make("w");
    for (int32_t code : {HXE_HIDE, HXE_FREEZE}) {
        w->SetEditorSelected(1);
        unsigned char on[5] = {};
        hxWriteField<int32_t>(on, 0, code);
        hxWriteField<uint8_t>(on, HXO_FLAG_BYTE, 1);
        w->HandleEditorMessage(AsMessage(on), HX_SEND_EVERYONE, nullptr);
        EXPECT_FALSE(w->m_bSelected);
        EXPECT_TRUE(code == HXE_HIDE ? w->m_bHidden : w->m_bFrozen);
        hxWriteField<uint8_t>(on, HXO_FLAG_BYTE, 0);
        // Selected again, to show that clearing the flag leaves a selection alone, unlike setting
        // it.
        w->SetEditorSelected(1);
        w->HandleEditorMessage(AsMessage(on), HX_SEND_EVERYONE, nullptr);
        EXPECT_TRUE(w->m_bSelected);
        EXPECT_FALSE(code == HXE_HIDE ? w->m_bHidden : w->m_bFrozen);
        w->SetEditorSelected(0);
    }

    unsigned char select[8] = {};
    hxWriteField<int32_t>(select, 0, HXE_SET_SELECTION);
    // Mode 2 toggles as in SetEditorSelected, and the widget is unselected at this point, so it
    // ends up selected.
    hxWriteField<int32_t>(select, HXO_MODE, 2);
    w->HandleEditorMessage(AsMessage(select), HX_SEND_EVERYONE, nullptr);
    EXPECT_TRUE(w->m_bSelected);
}

} // namespace
