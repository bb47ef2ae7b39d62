/*
 * Checks what the base Font works out by itself when a subclass supplies little or nothing:
 * character widths come from StringWidth, while descent and line spacing come from the stored
 * fields.
 */
#include "render/Font.h"

#include <gtest/gtest.h>

#include "render/Graphics.h"
#include "render/MemoryImage.h"

namespace {

// Measures every string as 3 pixels a character plus 1; nothing else overridden.
class WidthOnlyFont : public Vyrn::Font {
public:
    int32_t StringWidth(const std::string& text) override
    {
        // Remembering the text shows that single characters arrive here as strings of one.
        ++m_calls;
        m_last = text;
        return text.empty() ? 0 : static_cast<int32_t>(text.size()) * 3 + 1;
    }
    Vyrn::Font* Duplicate() const override { return new WidthOnlyFont(*this); }
    int m_calls = 0;
    std::string m_last;
};

class BareFont : public Vyrn::Font {
public:
    Vyrn::Font* Duplicate() const override { return new BareFont(*this); }
};

TEST(FontTest, SingleCharactersAreMeasuredThroughStringWidthWithoutKerning)
{
    WidthOnlyFont font;
    EXPECT_EQ(font.CharWidth('W'), 4);
    EXPECT_EQ(font.m_last, "W");
    // The pair is not measured: "VA" would be 7 wide, leaving 3 for V after taking off A's 4. The
    // base class ignores the neighbour and answers 4.
    EXPECT_EQ(font.CharWidthKern('V', 'A'), 4);
    EXPECT_EQ(font.CharWidthKern('V', 0), font.CharWidth('V'));
    EXPECT_EQ(font.m_last, "V");
}

TEST(FontTest, DerivedMetricsFollowTheStoredFieldsAtTheTimeOfTheCall)
{
    BareFont font;
    EXPECT_EQ(font.GetHeight(), 0);
    EXPECT_EQ(font.GetLineSpacing(), 0);
    font.m_height = 20;
    font.m_ascent = 15;
    font.m_ascentPadding = 3;
    // Descent is height less ascent, 20 - 15 = 5.
    EXPECT_EQ(font.GetDescent(), 5);
    EXPECT_EQ(font.GetLineSpacing(), 20);
    EXPECT_EQ(font.GetAscentPadding(), 3);
    font.m_lineSpacingOffset = -4;
    EXPECT_EQ(font.GetLineSpacingOffset(), -4);
    EXPECT_EQ(font.GetLineSpacing(), 16);
    EXPECT_LT(font.GetLineSpacing(), font.GetHeight());
    // Nothing is cached: the new height alone moves descent to 30 - 15 and spacing to 30 - 4.
    font.m_height = 30;
    EXPECT_EQ(font.GetDescent(), 15);
    EXPECT_EQ(font.GetLineSpacing(), 26);
}

TEST(FontTest, TheBaseFontMeasuresNothingAndDrawsNothing)
{
    BareFont font;
    EXPECT_EQ(font.StringWidth("anything"), 0);
    EXPECT_EQ(font.CharWidth('x'), 0);
    Vyrn::MemoryImage image;
    image.Create(4, 4);
    uint32_t* bits = image.GetBits();
    std::fill(bits, bits + 16, 0xFF102030u);
    Vyrn::Graphics g(&image);
    g.m_font = &font;
    // The clip and colour would allow drawing, so unchanged pixels are the base font's doing.
    g.DrawString("abc", 0, 3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.GetBits()[i], 0xFF102030u);
    std::unique_ptr<Vyrn::Font> copy(font.Duplicate());
    EXPECT_EQ(copy->GetHeight(), font.GetHeight());
}

} // namespace
