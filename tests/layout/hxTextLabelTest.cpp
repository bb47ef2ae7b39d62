// The text label with the fixture font: localised texts, lines, the typewriter and its fading tail,
// vertical justification, wrapping and row counting, fitting to the width, the shadow, the mouse-over
// colour and scale, the strike-out line, offsets and the click callback.
#include "layout/hxTextLabel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "WidgetTestSupport.h"

using namespace widgettest;

namespace {

// Adds the fixture font to the widget fixture. Each glyph is 8 pixels wide, 10 high and set 10
// from the next, and the expected pixels below are worked out from these sizes.
class TextLabelTest : public WidgetFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the font is added to what it prepares.
        WidgetFixture::SetUp();
        AddMonoFont();
    }

    // The text comes last, when font and size are already known. The name is always "label", so a
    // test that makes several must remove one before making the next.
    hxTextLabel* MakeLabel(const std::string& text, int width = 200, int height = 40)
    {
        hxTextLabel* label = Make<hxTextLabel>(HX_TEXT_LABEL_CLASS, "label");
        EXPECT_NE(label, nullptr);
        label->SetValueByName("FontName", kFontName, 0);
        label->SetIntByName("Width", width, 0);
        label->SetIntByName("Height", height, 0);
        label->SetValueByName("Text", text, 0);
        return label;
    }

    // The canvas has exactly the label's size, so a pixel's position on it is its position inside
    // the label.
    std::unique_ptr<Vyrn::MemoryImage> Draw(hxTextLabel* label, uint32_t fill = kBlack)
    {
        auto canvas = Canvas(label->m_iWidth, label->m_iHeight, fill);
        Vyrn::Graphics g(canvas.get());
        label->DrawContent(&g);
        return canvas;
    }

    // Glyphs drawn on row y: lit pixels over the glyph width (each glyph is 8 pixels wide).
    static int GlyphsInRow(Vyrn::MemoryImage& image, int y) { return LitInRow(image, y) / kGlyphWidth; }
    // Tinting rounds each channel down a little.
    static bool IsRed(uint32_t pixel) { return Red(pixel) > 240 && Green(pixel) < 10 && Blue(pixel) < 10; }
};

TEST_F(TextLabelTest, NewLabelReadsItsDefaults)
{
    hxTextLabel* label = Make<hxTextLabel>(HX_TEXT_LABEL_CLASS, "fresh");
    ASSERT_NE(label, nullptr);
    // Values are compared as text, which fixes the format too: FontScale has five decimals and
    // OffsetTop six.
    const std::pair<const char*, const char*> expected[] = {
        {"Width", "100"},          {"Height", "100"},        {"zOrder", "1"},           {"Color", "0xffffffff"},
        {"FontName", ""},          {"Text", ""},             {"FontScale", "1.00000"},  {"Justification", "-1"},
        {"StrikeOut", "0"},        {"Visible", "1"},         {"Teletype", "1.00000"},   {"ScaleOnMouseOver", "0"},
        {"Wrapping", "0"},         {"Layer", "0"},           {"OffsetTop", "0.000000"}, {"Border", "0"},
        {"FitBox", "0"},           {"MouseOverColor", "0x00ffffff"}, {"VJustification", "-1"},
        {"IgnoreMouseClicks", "0"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Value(label, name), value) << name;
    // The hover spring rests at 1, the normal scale, so a new label does not grow or shrink by
    // itself.
    EXPECT_FLOAT_EQ(label->m_Spring.m_position, 1.0f);
    EXPECT_TRUE(label->m_Spring.m_stopAtCrossing);
}

TEST_F(TextLabelTest, TextIsLocalisedOnlyWhenSetWithoutFlags)
{
    LocRow row;
    row.texts[0] = "Find the key";
    row.texts[3] = "Finde den Schluessel";
    gLocTable.AddRow(row);
    // Language 2 picks texts[3]: index 0 holds the text that is looked up, and the translations
    // follow from index 1.
    gLocTable.m_iLanguage = 2;

    hxTextLabel* label = MakeLabel("Find the key");
    EXPECT_EQ(Value(label, "Text"), "Finde den Schluessel");
    label->SetValueByName("Text", "Find the key", 2);
    EXPECT_EQ(Value(label, "Text"), "Find the key") << "the editor and animations set the text itself";
    label->SetValueByName("Text", "No such text", 0);
    EXPECT_EQ(Value(label, "Text"), "No such text") << "a text without a row stays as it is";
}

TEST_F(TextLabelTest, BackslashNStartsANewLineOneFontHeightLower)
{
    // In the C++ source this is a backslash and an n, two separate characters, not a line feed.
    // The label itself turns them into a line break.
    hxTextLabel* label = MakeLabel("Line one\\nLine two");
    auto image = Draw(label);
    // The first line keeps a space (drawn by the fixture font) where the backslash was.
    EXPECT_EQ(GlyphsInRow(*image, 4), 9);
    // The ninth glyph starts at 8 * 10 = 80, so x 84 lies inside it.
    EXPECT_NE(At(*image, 84, 4), kBlack) << "the ninth glyph is the space";
    EXPECT_EQ(GlyphsInRow(*image, 14), 8);
    EXPECT_EQ(LitInRow(*image, 24), 0);
}

TEST_F(TextLabelTest, TypewriterShowsTheShareOfTheTextWithAFadingTail)
{
    hxTextLabel* label = MakeLabel("ABCDEFGHIJKLMNO");
    label->SetFloatByName("Teletype", 0.0f, 0);
    // At 0 the formula below gives trunc(20 * 0) - 5 = -5, so not even the tail has begun.
    EXPECT_EQ(LitInRow(*Draw(label), 4), 0);

    // The share is taken of the length plus 5, so that the tail has run out by the end: 20 * 1 - 5
    // = 15, the full text with nothing left fading.
    label->SetFloatByName("Teletype", 1.0f, 0);
    EXPECT_EQ(GlyphsInRow(*Draw(label), 4), 15);

    // v = trunc((15 + 5) * 0.5) - 5 = 5: five characters, then four at 4/5 ... 1/5 of the alpha.
    label->SetFloatByName("Teletype", 0.5f, 0);
    auto image = Draw(label);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(At(*image, i * kGlyphAdvance + 3, 4), kWhite) << i;
    // 255 times 4/5, 3/5, 2/5 and 1/5. The tolerance of 2 allows for rounding while tinting.
    const int tail[] = {204, 153, 102, 51};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Red(At(*image, (5 + i) * kGlyphAdvance + 3, 4)), tail[i], 2) << "tail " << i;
    EXPECT_EQ(At(*image, 9 * kGlyphAdvance + 3, 4), kBlack);
}

TEST_F(TextLabelTest, LineNotYetTypedTakesNoHeight)
{
    hxTextLabel* label = MakeLabel("AB\\nCD", 200, 100);
    label->SetIntByName("VJustification", 1, 0);
    // v = trunc(11 * 0.73) - 5 = 3: the first line with its space; the second (from character 4) has
    // not begun.
    label->SetFloatByName("Teletype", 0.73f, 0);
    auto image = Draw(label);
    EXPECT_EQ(GlyphsInRow(*image, 95), 3) << "the one visible line sits at the bottom";
    // If the second line took up height, the first would sit in rows 80 to 89 and light this one.
    EXPECT_EQ(LitInRow(*image, 85), 0);

    label->SetIntByName("VJustification", 0, 0);
    image = Draw(label);
    EXPECT_EQ(GlyphsInRow(*image, 50), 3) << "centred: rows 45 to 54";
    // Two centred lines would start at row 40, so a dark row 44 shows that only one was counted.
    EXPECT_EQ(LitInRow(*image, 44), 0);
}

TEST_F(TextLabelTest, WrappingBreaksAtTheLastSpaceOrBeforeTheCharacterThatOverflows)
{
    struct Case {
        const char* text;
        std::vector<int> glyphsPerRow;
    };
    // Nine glyphs take 90 pixels and the tenth reaches the width of 100. In "aaa bbb ccc ddd" the
    // tenth is a c, so the row goes back to the last space and keeps 7 characters, leaving "ccc
    // ddd" for the next.
    const Case cases[] = {
        // The tenth character (a space) makes the row 100 wide: the row breaks there and drops it.
        {"aaaa bbbb cccc", {9, 4}},
        {"aaa bbb ccc ddd", {7, 7}},
        // One word wider than the label: the character reaching the width starts the next row.
        {"abcdefghijkl", {9, 3}},
        {"short", {5}},
    };
    for (const Case& c : cases) {
        hxTextLabel* label = MakeLabel(c.text, 100, 60);
        label->SetIntByName("Wrapping", 1, 0);
        auto image = Draw(label);
        for (size_t row = 0; row < c.glyphsPerRow.size(); ++row)
            EXPECT_EQ(GlyphsInRow(*image, static_cast<int>(row) * kGlyphHeight + 4), c.glyphsPerRow[row])
                << c.text << " row " << row;
        EXPECT_EQ(LitInRow(*image, static_cast<int>(c.glyphsPerRow.size()) * kGlyphHeight + 4), 0) << c.text;
        // CountLines must agree with the rows really drawn, as checked just above. With wrapping
        // off the same text counts as one row.
        EXPECT_EQ(label->CountLines(), static_cast<int>(c.glyphsPerRow.size())) << c.text;
        label->SetIntByName("Wrapping", 0, 0);
        EXPECT_EQ(label->CountLines(), 1);
        // Frees the name "label" for the next case.
        Manager().RemoveWidget("label");
        m_app.Flush();
    }
}

TEST_F(TextLabelTest, TypewriterRunsOnAcrossWrappedRows)
{
    hxTextLabel* label = MakeLabel("aaaa bbbb cccc", 100, 60);
    label->SetIntByName("Wrapping", 1, 0);
    // v = trunc(19 * 0.75) - 5 = 9: the whole first row, nothing yet of the second but its tail.
    label->SetFloatByName("Teletype", 0.75f, 0);
    auto image = Draw(label);
    EXPECT_EQ(GlyphsInRow(*image, 4), 9);
    // The two bounds together show a character that is partly faded in, neither hidden nor
    // complete.
    EXPECT_GT(Red(At(*image, 3, 14)), 0) << "the tail fades in the next row's first characters";
    EXPECT_LT(Red(At(*image, 3, 14)), 255);
}

TEST_F(TextLabelTest, FitBoxShrinksTheTextToTheWidth)
{
    hxTextLabel* label = MakeLabel(std::string(40, 'A'), 200, 100);
    label->SetIntByName("FitBox", 1, 0);
    // 40 glyphs at 10 pixels are 400 wide in a label of 200, so the scale is halved.
    EXPECT_EQ(Value(label, "FontScale"), "0.50000");
    EXPECT_EQ(label->m_iFitOffsetY, 25);

    // Setting the text or the scale again refits.
    label->SetValueByName("FontScale", "1.0", 0);
    // The 1.0 just written does not last: the refit brings it back to 0.5 at once.
    EXPECT_EQ(Value(label, "FontScale"), "0.50000");
    label->SetValueByName("Text", "AB", 0);
    // "AB" is only 20 wide. The fit must be able to grow again, not just shrink, and the vertical
    // offset returns to 0 with it.
    EXPECT_EQ(Value(label, "FontScale"), "1.00000") << "a text that fits keeps the full size";
    EXPECT_EQ(label->m_iFitOffsetY, 0);
}

TEST_F(TextLabelTest, BorderDrawsABlackShadowOnePixelRightAndDown)
{
    // The canvas is white here, because a black shadow would not show on the usual black one.
    hxTextLabel* label = MakeLabel("A");
    label->SetValueByName("Color", "0xffff0000", 0);
    label->SetIntByName("Border", 1, 0);
    auto image = Draw(label, kWhite);
    EXPECT_TRUE(IsRed(At(*image, 3, 4))) << "the text";
    // The glyph covers x 0 to 7 and its shadow 1 to 8, so column 8 belongs to the shadow alone and
    // column 9 to neither.
    EXPECT_EQ(At(*image, 8, 4), kBlack) << "the shadow shows right of the glyph";
    EXPECT_EQ(At(*image, 3, 10), kBlack) << "and below it";
    EXPECT_EQ(At(*image, 9, 4), kWhite);
}

TEST_F(TextLabelTest, MouseOverColourReplacesTheColourOnlyWhenSet)
{
    hxTextLabel* label = MakeLabel("A");
    label->OnMouseEnter();
    // The default is 0x00ffffff, with alpha 0. Used as a real colour it would leave the text
    // invisible.
    EXPECT_EQ(At(*Draw(label), 3, 4), kWhite) << "the default keeps the colour";
    // The cast reads the flag as hxWidget declares it, so a member of the same name in the label
    // cannot stand in for it.
    EXPECT_FALSE(static_cast<hxWidget*>(label)->m_bMouseOver) << "the shared hover flag is left alone";

    label->SetValueByName("MouseOverColor", "0xFFFF0000", 0);
    EXPECT_TRUE(IsRed(At(*Draw(label), 3, 4)));
    label->OnMouseLeave();
    EXPECT_EQ(At(*Draw(label), 3, 4), kWhite);
}

TEST_F(TextLabelTest, HoverScaleSpringsTowardTheLargerSizeAndBack)
{
    hxTextLabel* label = MakeLabel("A");
    label->SetIntByName("ScaleOnMouseOver", 1, 0);
    label->OnMouseEnter();
    // The order is hover, draw, update, and the way back repeats it. 100 updates of 0.05 give the
    // spring 5 units of time to settle.
    Draw(label);
    for (int i = 0; i < 100; ++i)
        label->UpdateFraction(0.05f);
    EXPECT_NEAR(label->m_Spring.m_position, 1.1f, 0.01f);
    label->OnMouseLeave();
    Draw(label);
    for (int i = 0; i < 100; ++i)
        label->UpdateFraction(0.05f);
    EXPECT_NEAR(label->m_Spring.m_position, 1.0f, 0.01f);

    // Without the flag the hover does not move the spring.
    label->SetIntByName("ScaleOnMouseOver", 0, 0);
    label->OnMouseEnter();
    Draw(label);
    label->UpdateFraction(0.05f);
    // Compared exactly, unlike the checks above: the spring must rest on 1, not still creep toward
    // it.
    EXPECT_FLOAT_EQ(label->m_Spring.m_position, 1.0f);
}

TEST_F(TextLabelTest, StrikeOutStartsAtTheLeftUnlessCentred)
{
    hxTextLabel* label = MakeLabel("AB", 100, 40);
    label->SetIntByName("StrikeOut", 1, 0);
    label->SetIntByName("Justification", 1, 0);
    // The line sits at trunc(8 * 0.7) = 5, 20 wide and 2 high, from x 0 though the text is right-aligned.
    auto image = Draw(label);
    EXPECT_EQ(At(*image, 0, 5), kWhite);
    EXPECT_EQ(At(*image, 19, 6), kWhite);
    EXPECT_EQ(At(*image, 20, 5), kBlack);
    EXPECT_EQ(At(*image, 0, 7), kBlack);
    // The text ends at 100 - 6 = 94 and starts 20 earlier at 74, so x 77 is inside the A.
    EXPECT_EQ(At(*image, 77, 2), kWhite) << "the text itself, right-aligned 6 pixels short of the edge";

    label->SetIntByName("Justification", 0, 0);
    image = Draw(label);
    // Centred, the line starts with the text at (100 - 20) / 2 = 40.
    EXPECT_EQ(At(*image, 40, 5), kWhite);
    EXPECT_EQ(At(*image, 39, 5 + 2), kBlack);

    // Only the leading characters the list asks for.
    label->SetIntByName("Justification", -1, 0);
    label->m_iStrikeOutLength = 1;
    image = Draw(label);
    EXPECT_EQ(At(*image, 9, 5), kWhite);
    EXPECT_EQ(At(*image, 18, 5), kBlack) << "the gap after B stays dark";
}

TEST_F(TextLabelTest, OffsetsAreWholePixels)
{
    hxTextLabel* label = MakeLabel("A");
    // Offsets are read as integers and shown as decimals: 12.7 loses its fraction, and 0x10 is
    // taken as hexadecimal 16.
    label->SetValueByName("OffsetLeft", "12.7", 0);
    EXPECT_EQ(Value(label, "OffsetLeft"), "12.000000");
    label->SetValueByName("OffsetTop", "0x10", 0);
    EXPECT_EQ(Value(label, "OffsetTop"), "16.000000");
    auto image = Draw(label);
    EXPECT_EQ(At(*image, 15, 20), kWhite) << "the glyph drawn at (12, 16)";
    EXPECT_EQ(At(*image, 11, 20), kBlack);
}

TEST_F(TextLabelTest, LeftClickRunsTheCallbackAndOtherButtonsDoNot)
{
    Register("LabelClicked");
    hxTextLabel* label = MakeLabel("A");
    label->SetValueByName("OnClickCallback", "LabelClicked", 0);
    // Buttons 1 and 2 must stay silent; only button 0, the left one, runs the callback.
    label->OnMouseButtonDown(7, 9, 1, 1);
    label->OnMouseButtonDown(7, 9, 2, 1);
    EXPECT_TRUE(m_log.calls.empty());
    label->OnMouseButtonDown(7, 9, 0, 1);
    ASSERT_EQ(m_log.calls.size(), 1u);
    // The sender is the hxWidget pointer turned into void*. A callback has to cast it back to
    // hxWidget first, since the address of the derived object need not be the same.
    EXPECT_EQ(m_log.calls[0].sender, static_cast<void*>(static_cast<hxWidget*>(label)));
    EXPECT_EQ(m_log.calls[0].x, 7);
    EXPECT_EQ(m_log.calls[0].y, 9);

    label->SetValueByName("IgnoreMouseClicks", "1", 0);
    // The property is the inverse of the flag: ignoring clicks means m_bMouseVisible is false.
    EXPECT_FALSE(label->m_bMouseVisible);
    EXPECT_EQ(Value(label, "IgnoreMouseClicks"), "1");
}

TEST_F(TextLabelTest, NoFontDrawsNothingAndCountsOneRow)
{
    // Made without MakeLabel, which would set a font name.
    hxTextLabel* label = Make<hxTextLabel>(HX_TEXT_LABEL_CLASS, "bare");
    label->SetValueByName("Text", "aaaa bbbb cccc", 0);
    label->SetIntByName("Wrapping", 1, 0);
    label->SetIntByName("FitBox", 1, 0);
    // Without a font there is no width to measure, so the fit leaves the scale at 1. The same text
    // wraps to two rows with the fixture font but counts as one here.
    EXPECT_EQ(Value(label, "FontScale"), "1.00000");
    EXPECT_EQ(label->CountLines(), 1);
    EXPECT_EQ(LitInRow(*Draw(label), 4), 0);
}

} // namespace
