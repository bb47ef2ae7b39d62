/*
 * Checks that system fonts are found, measured and drawn with the results GDI would give. A
 * LogFont describes the face, SystemFont::Create turns it into a font, and its text is then
 * measured or drawn into pixels the test owns. Most expected numbers belong to DejaVu Sans at 16
 * pixels per em, so that face must be installed. The drawing tests read the pixels back to see
 * where ink landed and what was left alone.
 */
#include "platform/SysFontBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A negative height sets the em size and a positive one the whole cell, so -16 and 19 give DejaVu
// Sans the same 19-pixel cell.
plat::LogFont Face(const char* name, int32_t height, int32_t weight = plat::FW_NORMAL)
{
    plat::LogFont lf;
    lf.lfFaceName = name;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    return lf;
}

// A 32-bit block filled with one colour, with the alpha byte set so that we see it is left alone.
struct Block {
    int32_t w, h;
    std::vector<uint32_t> px;
    Block(int32_t width, int32_t height, uint32_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
    // Points into px without owning it, so the block must outlive the surface. The pitch is in
    // bytes, four for each pixel.
    plat::TextSurface Surface()
    {
        plat::TextSurface s;
        s.mBits = px.data();
        s.m_width = w;
        s.m_height = h;
        s.m_pitch = w * 4;
        return s;
    }
    uint32_t At(int32_t x, int32_t y) const { return px[size_t(y) * w + x]; }
};

TEST(SysFontBackendTest, MulDivRoundsHalvesAwayFromZeroAndRefusesZeroDivisor)
{
    struct Case { int32_t a, b, c, expected; };
    // 12 * 96 / 72 is exactly 16. Halves go away from zero: 1/2 gives 1, -1/2 gives -1 and 5/-2
    // gives -3, while 1/3 drops to 0. A zero divisor and a result too big for 32 bits both give
    // -1.
    const Case cases[] = {
        {12, 96, 72, 16}, {12, 120, 72, 20}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {1, 1, 3, 0},
        {5, 1, -2, -3}, {7, 3, 0, -1}, {0x7FFFFFFF, 2, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(SysFontBackendTest, DejaVuSansMetricsFollowTheWindowsAscentAndDescent)
{
    auto font = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetFamilyName(), "DejaVu Sans");
    const plat::TextMetrics& m = font->GetTextMetrics();
    // 2048 units per em, Windows ascent 1901 and descent 483.
    EXPECT_EQ(m.tmAscent, 15);
    // At 16 pixels per em the ascent is 1901 * 16 / 2048 = 14.85, rounded to 15, and the descent
    // 483 * 16 / 2048 = 3.77, rounded to 4. They add up to 19, and the 3 above the em of 16 is the
    // internal leading.
    EXPECT_EQ(m.tmDescent, 4);
    EXPECT_EQ(m.tmHeight, 19);
    EXPECT_EQ(m.tmInternalLeading, 3);

    // A positive height asks for the cell height.
    auto cell = plat::SystemFont::Create(Face("DejaVu Sans", 19));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->GetTextMetrics().tmHeight, 19);
    // Ascent and descent together are 2384 units, so the ascent's share of 19 pixels is 15.15, or
    // 15.
    EXPECT_EQ(cell->GetTextMetrics().tmAscent, 15);
}

TEST(SysFontBackendTest, FacesTheGameNamesResolveToAnInstalledFace)
{
    // An unknown name must still give a usable font instead of failing, so this needs some
    // installed face but no particular one.
    for (const char* name : {"Arial Unicode MS", "Tahoma", "Arial", "No Such Face At All", ""}) {
        auto font = plat::SystemFont::Create(Face(name, -12));
        ASSERT_TRUE(font) << name;
        EXPECT_FALSE(font->GetFilePath().empty()) << name;
        EXPECT_GT(font->GetTextMetrics().tmHeight, 12) << name;
        EXPECT_GT(font->GetTextExtent("Hello"), 0) << name;
    }
}

TEST(SysFontBackendTest, ExtentsAddUpCharacterByCharacterAndBreakLinesLikeDrawText)
{
    auto font = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetTextExtent(""), 0);
    const int32_t wA = font->GetTextExtent("A"), wV = font->GetTextExtent("V");
    EXPECT_GT(wA, 0);
    EXPECT_EQ(font->GetTextExtent("AV"), wA + wV); // no kerning, as GDI draws
    EXPECT_GT(font->GetTextExtent("WWW"), font->GetTextExtent("iii"));

    // Starts at -1, so the zeros below must have been written by the call.
    int32_t w = -1, h = -1;
    font->CalcTextRect("", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    font->CalcTextRect("AV", w, h);
    EXPECT_EQ(w, wA + wV);
    EXPECT_EQ(h, 19);
    // A CR LF pair and a lone LF each break the line once. That makes three lines, 57 pixels high,
    // as wide as the widest of them.
    font->CalcTextRect("A\r\nWWW\nV", w, h);
    EXPECT_EQ(w, font->GetTextExtent("WWW"));
    EXPECT_EQ(h, 3 * 19);
}

TEST(SysFontBackendTest, BoldIsWiderAndTextsAreReadInTheCharacterSetsCodePage)
{
    auto regular = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    auto bold = plat::SystemFont::Create(Face("DejaVu Sans", -16, plat::FW_BOLD));
    ASSERT_TRUE(regular && bold);
    EXPECT_GT(bold->GetTextExtent("Bold text"), regular->GetTextExtent("Bold text"));

    plat::LogFont russian = Face("DejaVu Sans", -16);
    russian.lfCharSet = plat::RUSSIAN_CHARSET;
    // With this character set the text is read as UTF-8, so the font can measure any chosen
    // character as a reference for the other two.
    plat::LogFont korean = Face("DejaVu Sans", -16);
    korean.lfCharSet = plat::HANGEUL_CHARSET;
    auto ru = plat::SystemFont::Create(russian);
    auto ko = plat::SystemFont::Create(korean);
    ASSERT_TRUE(ru && ko);
    // Cyrillic capital Zhe: byte 0xC6 in code page 1251, two bytes in UTF-8; in 1252 the byte is AE.
    EXPECT_EQ(ru->GetTextExtent("\xC6"), ko->GetTextExtent("\xD0\x96"));
    EXPECT_EQ(regular->GetTextExtent("\xC6"), ko->GetTextExtent("\xC3\x86"));
    // The two characters differ in width. Without that, the equal widths above would not show
    // which code page was used.
    EXPECT_NE(ru->GetTextExtent("\xC6"), regular->GetTextExtent("\xC6"));
}

TEST(SysFontBackendTest, DrawnTextCoversItsCellBlendsItsEdgesAndKeepsAlpha)
{
    auto font = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    ASSERT_TRUE(font);
    // White with alpha 0x80, so a changed alpha byte shows apart from the black ink.
    Block block(64, 24, 0x80FFFFFF);
    font->DrawText(block.Surface(), 2, 1, "HIxo", 0x000000);
    const int32_t width = font->GetTextExtent("HIxo");
    int full = 0, partial = 0;
    for (int32_t y = 0; y < block.h; ++y) {
        for (int32_t x = 0; x < block.w; ++x) {
            const uint32_t p = block.At(x, y);
            EXPECT_EQ(p >> 24, 0x80u) << x << "," << y;
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            EXPECT_TRUE(r == g && g == b) << "grey text on white stays grey";
            // Still white, so no ink reached this pixel and the cell limits do not apply.
            if (r == 255)
                continue;
            // Inked pixels lie inside the text's cell.
            EXPECT_GE(x, 2);
            // One column beyond the measured width is allowed for an edge that spills over.
            EXPECT_LT(x, 2 + width + 1);
            EXPECT_GE(y, 1);
            EXPECT_LT(y, 1 + 19);
            (r == 0 ? full : partial)++;
        }
    }
    EXPECT_GT(full, 40);   // the stems of H and I
    EXPECT_GT(partial, 5); // antialiased edges of x and o
    // The H's left stem is solid from the cap height down to the baseline.
    int stem = 0;
    // The text starts at row 1 with an ascent of 15, so row 15 is the last one above the baseline.
    // One fully black pixel near the left edge is enough.
    for (int32_t x = 2; x < 8; ++x)
        stem += (block.At(x, 1 + 15 - 1) & 0xFF) == 0;
    EXPECT_GE(stem, 1);
}

TEST(SysFontBackendTest, DrawingNeverWritesOutsideTheClipOrTheSurface)
{
    auto font = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    ASSERT_TRUE(font);
    // A guard band around the surface proper: rows above and below and columns at the right.
    const int32_t w = 20, h = 10, stride = 24;
    std::vector<uint32_t> memory(size_t(stride) * (h + 2), 0xFFFFFFFF);
    plat::TextSurface s;
    // Starts one row into the memory, so surface row y lies at row y + 1 there. The four columns
    // past the width and the rows above and below must stay white.
    s.mBits = memory.data() + stride;
    s.m_width = w;
    s.m_height = h;
    s.m_pitch = stride * 4;
    // The positions start text left of and above the surface, inside it and near its far edges. At
    // y = -20 the 19-pixel cell ends above the surface altogether.
    for (int32_t x : {-30, -5, 0, 10, 15}) {
        for (int32_t y : {-20, -8, 0, 5})
            font->DrawText(s, x, y, "WMWMWM", 0x000000, 4, 2, 12, 8);
    }
    for (int32_t y = -1; y <= h; ++y) {
        for (int32_t x = 0; x < stride; ++x) {
            // The clip passed above is left 4, top 2, right 12, bottom 8, with right and bottom
            // left out.
            const bool inClip = y >= 2 && y < 8 && x >= 4 && x < 12;
            if (!inClip) {
                EXPECT_EQ(memory[size_t(y + 1) * stride + x], 0xFFFFFFFFu) << x << "," << y;
            }
        }
    }
    // Without this count, a DrawText that drew nothing would pass the check above.
    int inked = 0;
    for (int32_t y = 2; y < 8; ++y)
        for (int32_t x = 4; x < 12; ++x)
            inked += memory[size_t(y + 1) * stride + x] != 0xFFFFFFFFu;
    EXPECT_GT(inked, 0);
}

TEST(SysFontBackendTest, SixteenBitSurfacesTakeTheTextColourInTheirOwnFormat)
{
    auto font = plat::SystemFont::Create(Face("DejaVu Sans", -16));
    ASSERT_TRUE(font);
    std::vector<uint16_t> px(32 * 20, 0);
    plat::TextSurface s;
    s.mBits = px.data();
    s.m_width = 32;
    s.m_height = 20;
    // 32 pixels of two bytes each.
    s.m_pitch = 64;
    s.m_bytesPerPixel = 2;
    s.m_redMask = 0xF800;
    s.m_greenMask = 0x07E0;
    s.m_blueMask = 0x001F;
    // The colour is given as 0xRRGGBB and must be turned into the surface's 5-6-5 layout, where
    // full red is 0xF800.
    font->DrawText(s, 0, 0, "II", 0xFF0000);
    bool sawFullRed = false;
    for (uint16_t p : px) {
        // 0x07FF covers green and blue together. On a black ground even the blended edges can hold
        // only red.
        EXPECT_EQ(p & 0x07FF, 0) << "only red is written";
        sawFullRed |= p == 0xF800;
    }
    EXPECT_TRUE(sawFullRed);
}

TEST(SysFontBackendTest, UnderlineRunsUnderTheWholeText)
{
    plat::LogFont lf = Face("DejaVu Sans", -16);
    lf.lfUnderline = true;
    auto font = plat::SystemFont::Create(lf);
    ASSERT_TRUE(font);
    Block block(40, 24, 0xFFFFFFFF);
    // Full stops leave gaps between them, so their own ink cannot fill a row from end to end.
    font->DrawText(block.Surface(), 0, 0, "..", 0x000000);
    const int32_t width = font->GetTextExtent("..");
    bool foundRow = false;
    // The text starts at row 0 with ascent 15 and height 19, so rows 15 to 18 are the part of the
    // cell below the baseline.
    for (int32_t y = 15; y < 19 && !foundRow; ++y) {
        bool solid = true;
        for (int32_t x = 0; x < width; ++x)
            solid &= (block.At(x, y) & 0xFF) == 0;
        foundRow = solid;
    }
    EXPECT_TRUE(foundRow);
}

} // namespace
