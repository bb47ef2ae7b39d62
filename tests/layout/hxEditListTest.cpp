// Edit fields and lists in a started layer with a resource cache of their own: their properties and
// defaults, colours, fonts from the cache, the typed text, line spacing, item and selection images, and
// the list's click callback.
#include "layout/hxEditWidget.h"
#include "layout/hxListWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "WidgetTestSupport.h"

using namespace widgettest;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

class EditListTest : public WidgetFixture {
protected:
    hxEditWidget* MakeEdit() { return Make<hxEditWidget>(HX_EDIT_CLASS, "edit"); }
    hxListWidget* MakeList() { return Make<hxListWidget>(HX_LIST_CLASS, "list"); }

    // Stretched drawing rounds each channel a step down.
    static bool IsGreen(uint32_t p) { return Green(p) > 240 && Red(p) < 10 && Blue(p) < 10; }
    // The limits also reject a mixture: an even blend of the green item and the blue selection has
    // about 128 in both channels and passes neither test.
    static bool IsBlue(uint32_t p) { return Blue(p) > 240 && Red(p) < 10 && Green(p) < 10; }

    // The first column holding a dark pixel on a white canvas; -1 when none.
    static int FirstDarkColumn(Vyrn::MemoryImage& image)
    {
        // Columns are the outer loop, so the first hit is the leftmost dark pixel whatever its
        // row. Red alone is enough for black text on white, and the limit of 128 skips faint edge
        // pixels.
        for (int x = 0; x < image.m_width; ++x)
            for (int y = 0; y < image.m_height; ++y)
                if (Red(At(image, x, y)) < 128)
                    return x;
        return -1;
    }
};

TEST_F(EditListTest, NewEditFieldReadsItsDefaults)
{
    hxEditWidget* edit = MakeEdit();
    ASSERT_NE(edit, nullptr);
    // The back and outline defaults have an alpha of 1 out of 255, so they are all but invisible
    // until a layout sets them.
    const std::pair<const char*, const char*> expected[] = {
        {"Color", "0xff000000"}, {"BackColor", "0x01010101"}, {"OutlineColor", "0x01010101"},
        {"FontScale", "1.00000"}, {"zOrder", "1"},            {"Middle", "1"},
        {"Text", ""},             {"FontName", ""},           {"StrikeOut", "0"},
        {"Left", "0.000000"},     {"Visible", "1"},           {"Layer", "0"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Value(edit, name), value) << name;
    EXPECT_EQ(edit->m_pEditOwner, static_cast<Vyrn::EditListener*>(edit));
    EXPECT_EQ(edit->m_pTextFont, nullptr) << "the field's own font until the layout names one";
}

TEST_F(EditListTest, ColourSetsTheSelectionBlockAndItsInvertedText)
{
    hxEditWidget* edit = MakeEdit();
    // One property drives two framework colours. The selection block takes the colour itself, and
    // the selected text takes 255 minus each channel: 0x10, 0x20, 0x30 become 0xEF, 0xDF, 0xCF.
    // Alpha is not inverted and stays 0x80. The text form puts alpha first, while the Color
    // constructor takes it last.
    edit->SetValueByName("Color", "0x80102030", 0);
    EXPECT_EQ(Value(edit, "Color"), "0x80102030");
    EXPECT_EQ(edit->GetColor(hxEditWidget::kColorSelection), Vyrn::Color(0x10, 0x20, 0x30, 0x80));
    EXPECT_EQ(edit->GetColor(hxEditWidget::kColorSelectedText), Vyrn::Color(255 - 0x10, 255 - 0x20, 255 - 0x30, 0x80));

    edit->SetValueByName("BackColor", "0xff336699", 0);
    edit->SetValueByName("OutlineColor", "0x7f000000", 0);
    EXPECT_EQ(edit->GetColor(hxEditWidget::kColorBack), Vyrn::Color(0x33, 0x66, 0x99, 0xff));
    EXPECT_EQ(Value(edit, "OutlineColor"), "0x7f000000");
}

TEST_F(EditListTest, TextReplacesWhatWasTypedAndKeepsTheCursorWithinIt)
{
    hxEditWidget* edit = MakeEdit();
    edit->SetValueByName("Text", "hello world", 0);
    // The cursor is placed directly, as if the user had moved it. Position 3 also exists in the
    // 7-character text that follows, so it must survive the change.
    edit->m_iCursorPos = 3;
    edit->SetValueByName("Text", "bye all", 0);
    EXPECT_EQ(Value(edit, "Text"), "bye all");
    EXPECT_EQ(edit->m_iCursorPos, 3) << "the cursor stays where it was";

    edit->m_iCursorPos = 7;
    edit->m_iSelectionAnchor = 6;
    // The new text has one character, so cursor 7 and anchor 6 both come down to 1. An anchor left
    // at 6 would mark a selection past the end of the text.
    edit->SetValueByName("Text", "x", 0);
    EXPECT_EQ(edit->m_iCursorPos, 1) << "a shorter text takes the cursor to its end";
    EXPECT_EQ(edit->m_iSelectionAnchor, 1);
}

TEST_F(EditListTest, FontComesFromTheCacheAtTheStoredScale)
{
    // The font has to be in the cache before the field names it, since the name is looked up
    // there.
    Vyrn::ImageFont* font = AddMonoFont();
    hxEditWidget* edit = MakeEdit();
    // A scale set before the font name is stored and applied once the name arrives, so a layout
    // may give the two in this order.
    edit->SetValueByName("FontScale", "0.5", 0);
    EXPECT_EQ(edit->m_pTextFont, nullptr) << "no font name yet";
    edit->SetValueByName("FontName", kFontName, 0);
    // The scale is set on the cache's own font, not just on the field's copy, so other users of
    // that font can see it.
    EXPECT_DOUBLE_EQ(font->m_dScale, 0.5);
    ASSERT_NE(edit->m_pTextFont, nullptr);
    EXPECT_NE(edit->m_pTextFont, font) << "the field keeps a copy of its own";
    EXPECT_EQ(Value(edit, "FontScale"), "0.50000");
    EXPECT_EQ(Value(edit, "Left"), "0.000000");
}

TEST_F(EditListTest, TextIsCentredUntilMiddleIsCleared)
{
    AddMonoFont();
    hxEditWidget* edit = MakeEdit();
    edit->SetIntByName("Width", 100, 0);
    edit->SetIntByName("Height", 20, 0);
    edit->SetValueByName("FontName", kFontName, 0);
    edit->SetValueByName("Text", "AB", 0);
    // Every draw gets a new white canvas, and the field's background is nearly transparent, so the
    // first dark column can only come from the text.
    auto draw = [&] {
        auto canvas = Canvas(100, 20, kWhite);
        Vyrn::Graphics g(canvas.get());
        edit->Draw(&g);
        return FirstDarkColumn(*canvas);
    };
    // Of the 100 pixels, 20 go to the two letters and 8 more are taken off, leaving 72, so the
    // text starts at 36. With Middle cleared it starts at the left inset of 4.
    EXPECT_EQ(draw(), (100 - 20 - 8) / 2);
    edit->SetIntByName("Middle", 0, 0);
    EXPECT_EQ(draw(), 4);
}

TEST_F(EditListTest, NewListShowsItsPlaceholderLines)
{
    hxListWidget* list = MakeList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_vLines, (std::vector<std::string>{"Test 1", "Test 2", "Test 3"}));
    // The arguments are red, green, blue and alpha, so this is a pale red at alpha 200 and not an
    // opaque grey. It also differs from the Color property, which reads back as white below.
    for (const Vyrn::Color& c : list->m_vLineColors)
        EXPECT_EQ(c, Vyrn::Color(255, 200, 200, 200));
    EXPECT_EQ(list->m_iLineHeight, 20);
    EXPECT_EQ(list->m_iLineAlign, 0);
    EXPECT_EQ(list->m_iWidth, 100);
    EXPECT_EQ(list->m_iHeight, 100);
    EXPECT_EQ(list->GetColor(0).m_alpha, 0);
    EXPECT_EQ(list->GetColor(1).m_alpha, 0);
    EXPECT_EQ(list->GetColor(4).m_alpha, 0);
    const std::pair<const char*, const char*> expected[] = {
        {"FontName", ""}, {"Interval", "20"}, {"Centered", "0"}, {"Color", "0xffffffff"}, {"zOrder", "1"},
        {"IgnoreMouseClicks", "0"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Value(list, name), value) << name;
}

TEST_F(EditListTest, ListPropertiesReachTheFrameworkList)
{
    Vyrn::ImageFont* font = AddMonoFont();
    hxListWidget* list = MakeList();
    // The property and the framework flag have opposite senses: ignoring clicks means the list is
    // not visible to the mouse.
    list->SetValueByName("IgnoreMouseClicks", "1", 0);
    EXPECT_FALSE(list->m_bMouseVisible);
    EXPECT_EQ(Value(list, "IgnoreMouseClicks"), "1");
    list->SetValueByName("Centered", "1", 0);
    EXPECT_EQ(list->m_iLineAlign, 1);
    list->SetValueByName("FontName", kFontName, 0);
    // The list uses the cache's font itself, whereas the edit field makes a copy.
    EXPECT_EQ(list->m_pLineFont, font);
    list->SetValueByName("Interval", "30", 0);
    EXPECT_EQ(list->m_iLineHeight, 30);
    // A spacing beyond any screen reads back as given but reaches the framework list held in range.
    list->SetValueByName("Interval", "2147483647", 0);
    EXPECT_EQ(Value(list, "Interval"), "2147483647");
    // The given value is the largest 32-bit int, and multiplying it by a line number to place a
    // line would overflow. Held at 65536, the spacing leaves room for that sum.
    EXPECT_EQ(list->m_iLineHeight, 65536);
    // Kept and reported only.
    list->SetValueByName("HoverImage", "ui\\hover", 0);
    list->SetValueByName("OnMouseEnterCallback", "Enter", 0);
    EXPECT_EQ(Value(list, "HoverImage"), "ui\\hover");
    EXPECT_EQ(Value(list, "OnMouseEnterCallback"), "Enter");
}

TEST_F(EditListTest, ItemAndSelectionImagesSitAtTheLines)
{
    Files({{"ui/item.tga", Picture(10, 5, kGreen)}, {"ui/select.tga", Picture(20, 10, kBlue)}});
    hxListWidget* list = MakeList();
    // The lines are added through the framework list. With the three placeholders they make five,
    // numbered 0 to 4.
    auto* lines = static_cast<Vyrn::ListWidget*>(list->GetWidget());
    lines->AddLine("Test 4", false);
    lines->AddLine("Test 5", false);
    list->SetValueByName("ItemImage", "ui\\item", 0);
    list->SetValueByName("SelectImage", "ui\\select", 0);
    list->SetValueByName("Interval", "30", 0);
    lines->SetSelect(3);
    auto canvas = Canvas(100, 160);
    Vyrn::Graphics g(canvas.get());
    list->DrawContent(&g);
    EXPECT_TRUE(IsGreen(At(*canvas, 2, 64))) << "line 2's item at 4 + 2 x 30";
    EXPECT_EQ(At(*canvas, 2, 63), kBlack);
    // Row 7 of the line is past the 5-pixel item but inside the 10-pixel selection, so blue shows
    // alone. Row 2 lies within both, so green there proves the drawing order.
    EXPECT_TRUE(IsBlue(At(*canvas, 15, 94 + 7))) << "the selection below line 3's item";
    EXPECT_TRUE(IsGreen(At(*canvas, 2, 94 + 2))) << "the item drawn over it";
    EXPECT_EQ(At(*canvas, 15, 64 + 7), kBlack) << "only the selected line";
    EXPECT_TRUE(IsGreen(At(*canvas, 2, 4 + 4 * 30 + 2))) << "every line has its item";
}

TEST_F(EditListTest, LeftClickOnALineSelectsItAndRunsTheCallback)
{
    Register("ListClicked");
    hxListWidget* list = MakeList();
    list->SetValueByName("OnClickCallback", "ListClicked", 0);
    list->OnMouseMove(10, 4 + 20 + 5);
    EXPECT_EQ(list->m_iHoverLine, 1);

    // The third argument is the button: 1 here is not the left one, 0 further down is.
    list->OnMouseButtonDown(10, 29, 1, 1);
    EXPECT_EQ(list->m_iSelectedLine, 1) << "any button selects the hovered line";
    EXPECT_TRUE(m_log.calls.empty()) << "but only the left one runs the callback";

    list->OnMouseMove(10, 4 + 40 + 5);
    list->OnMouseButtonDown(10, 49, 0, 1);
    EXPECT_EQ(list->m_iSelectedLine, 2);
    // This check is fatal so that the entry read next is sure to exist.
    ASSERT_EQ(m_log.calls.size(), 1u);
    // The sender is compared as a raw address, so the list is first cast to its widget base, which
    // may lie at another address than the list object.
    EXPECT_EQ(m_log.calls[0].sender, static_cast<void*>(static_cast<hxWidget*>(list)));
    EXPECT_EQ(m_log.calls[0].y, 49);

    list->OnMouseLeave();
    EXPECT_EQ(list->m_iHoverLine, -1);
}

} // namespace
