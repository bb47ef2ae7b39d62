/*
 * Checks how an image font picks its layers, resizes them, measures text and places glyphs. A
 * typical test passes descriptor text to MakeFont, which writes it into the fixture's tree,
 * rebuilds the file index and constructs an ImageFont from it. The test then compares widths,
 * active layers or drawn output with numbers worked out from that text. Drawing goes either to a
 * RecordingImage, which shows order, position and colour of the blits, or to a MemoryImage, whose
 * pixels can be read. Several tests also look into the font's fields to see who owns a strip and
 * how many fonts share a descriptor.
 */
#include "render/ImageFont.h"

#include "render/FakeFontApp.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "files/LocTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vyrn::Color;
using Vyrn::ImageFont;
using Vyrn::Rect;
using VyrnTest::FakeFontApp;

// A destination that writes down every blit instead of drawing it.
class RecordingImage : public Vyrn::Image {
public:
    struct Blit {
        Vyrn::Image* source;
        int32_t x;
        int32_t y;
        Rect src;
        Color color;
        Vyrn::DrawMode mode;
    };
    // No pixels stand behind this image, so its size is simply stated.
    RecordingImage()
    {
        m_width = 10000;
        m_height = 400;
    }
    void Blt(Vyrn::Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
             Vyrn::DrawMode drawMode) override
    {
        // Blits are appended as they arrive, so the index in the list is the painting order that
        // the order tests compare.
        blits.push_back({source, x, y, srcRect, color, drawMode});
    }
    std::vector<Blit> blits;
};

// Sets the language of the texts for one test.
class LanguageScope {
public:
    // The initializer reads the old language before the body overwrites it. The destructor puts it
    // back even when a failed ASSERT leaves the test early, so the global setting does not leak
    // into later tests.
    explicit LanguageScope(uint8_t language) : m_saved(gLocTable.m_iLanguage) { gLocTable.m_iLanguage = language; }
    ~LanguageScope() { gLocTable.m_iLanguage = m_saved; }

private:
    uint8_t m_saved;
};

// Fonts made here hold a pointer to app, so they must go before the fixture does. Fonts kept as
// locals of a test body meet that rule.
class ImageFontTest : public ::testing::Test {
protected:
    // The strip is registered under the language 0 folder, while descriptors name just "face.png".
    // A font of another language needs an image registered under its own folder.
    void SetUp() override { app.AddImage("fonts\\LANG0\\face.png", 12, 6, VyrnTest::LetterStrip()); }

    // A font read from "fonts\LANG<language>\<name>" holding the text.
    std::unique_ptr<ImageFont> MakeFont(const std::string& text, int language = 0, const std::string& name = "t.txt")
    {
        // The file goes into the LANG folder, but the font is asked for by a path without one, so
        // loading also depends on the language folder being put into the path.
        tree.Write("fonts/LANG" + std::to_string(language) + "/" + name, text);
        // The order matters: the text has to be written before the index is built, and the index
        // has to be current when the constructor looks for the file.
        BuildFileIndex(tree.Root());
        return std::make_unique<ImageFont>(&app, "Fonts\\" + name);
    }
    // Prepare comes first because a change of size, scale or tags may have left the active list
    // out of date.
    static std::vector<std::string> ActiveNames(ImageFont& font)
    {
        font.Prepare();
        std::vector<std::string> names;
        // The outer loop runs over the active list, so the names come out in layer order. The map
        // is searched only to find the key for a layer, and its keys are upper case.
        for (const auto& active : font.m_activeLayerList)
            for (const auto& [name, layer] : font.m_pFontData->m_fontLayerMap)
                if (layer == active.m_pBaseFontLayer)
                    names.push_back(name);
        return names;
    }

    DataTree tree;
    FakeFontApp app;
};

// Three letters A, B, C of widths 4, 5, 3 on one 12 x 6 strip, ascent 5.
const char* const kLetters = "CreateLayer Main; LayerSetImage Main face.png;"
                             "LayerSetImageMap Main ('A' 'B' 'C') ((0 0 4 6) (4 0 5 6) (9 0 3 6));"
                             "LayerSetCharWidths Main ('A' 'B' 'C') (4 5 3); LayerSetAscent Main 5;";

TEST_F(ImageFontTest, LanguageFolderIsTakenForFontPaths)
{
    struct Case {
        const char* path;
        int language;
        const char* result;
    };
    // The language folder goes in right after the "fonts" folder, wherever that stands in the
    // path, with the separator the path already uses. The rest is lower-cased. A path without such
    // a folder is lower-cased and gets no language.
    const Case cases[] = {
        {"Fonts\\Arial.TXT", 0, "fonts\\LANG0\\arial.txt"},
        {"fonts\\sub\\a.txt", 12, "fonts\\LANG12\\sub\\a.txt"},
        {"data\\Fonts\\a.txt", 3, "data\\fonts\\LANG3\\a.txt"},
        {"fonts/a.txt", 1, "fonts/LANG1/a.txt"},
        {"Other\\A.txt", 0, "other\\a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vyrn::LanguageFontPath(c.path, c.language), c.result) << c.path;
}

// Both ends of a point range are inclusive and -1 leaves an end open. At 12, Small (up to 12) is
// in and Big (from 14) is out; at 14 they change places. Base has no conditions and stays in
// throughout.
TEST_F(ImageFontTest, LayersAreChosenByPointSizeAndTags)
{
    auto font = MakeFont("SetDefaultPointSize 12;"
                         "CreateLayer Base; CreateLayer Big; LayerPointRange Big 14 -1;"
                         "CreateLayer Small; LayerPointRange Small -1 12;"
                         "CreateLayer Bold; LayerRequireTags Bold ('bold');"
                         "CreateLayer Plain; LayerExcludeTags Plain ('Bold' 'italic');");
    ASSERT_TRUE(font->m_pFontData->m_bLoaded);
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetDefaultPointSize(), 12);
    EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BASE", "SMALL", "PLAIN"}));

    font->SetPointSize(14);
    EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BASE", "BIG", "PLAIN"}));

    font->AddTag("bold");
    EXPECT_TRUE(font->HasTag("BOLD"));
    // Tags are compared without regard to case, so the second spelling adds nothing. The same tag
    // brings in Bold, which requires it, and drops Plain, which excludes it.
    font->AddTag("Bold");
    EXPECT_EQ(font->m_tags.size(), 1u);
    EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BASE", "BIG", "BOLD"}));

    font->RemoveTag("Bold");
    EXPECT_FALSE(font->HasTag("bold"));
    EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BASE", "BIG", "PLAIN"}));

    // A size of -1 lies below Big's minimum of 14, while Small's minimum of -1 lets it through.
    font->SetPointSize(-1);
    EXPECT_EQ(ActiveNames(*font), (std::vector<std::string>{"BASE", "SMALL", "PLAIN"})) << "minimum -1 takes every size";
}

// The factor is the font's size over the layer's, 18 / 12 = 1.5, and results are cut toward zero.
// Height 5 gives 7.5 and becomes 7, padding 3 gives 4.5 and becomes 4, and line spacing -3 gives
// -4.5 and becomes -4.
TEST_F(ImageFontTest, LayersMadeForAnotherSizeAreResizedOnce)
{
    app.AddImage("fonts\\LANG0\\wide.png", 17, 4, std::vector<uint32_t>(17 * 4, 0xFFFFFFFF));
    auto font = MakeFont("SetDefaultPointSize 18; CreateLayer L; LayerSetImage L wide.png;"
                         "LayerSetImageMap L ('A' 'B' 'C') ((0 0 10 4) (10 0 7 4) (0 0 2 2));"
                         "LayerSetCharWidths L ('A' 'B') (10 7); LayerSetPointSize L 12;"
                         "LayerSetAscent L 4; LayerSetHeight L 5; LayerSetAscentPadding L 3;"
                         "LayerSetLineSpacingOffset L -3;");
    // The active list is already filled here without a call to Prepare, so constructing the font
    // builds it.
    ASSERT_EQ(font->m_activeLayerList.size(), 1u);
    const Vyrn::ActiveFontLayer& active = font->m_activeLayerList.front();
    EXPECT_TRUE(active.m_bOwnsImage);
    EXPECT_EQ(active.m_scaledCharImageRects[uint8_t{'A'}], Rect(0, 0, 15, 6));
    EXPECT_EQ(active.m_scaledCharImageRects[uint8_t{'B'}], Rect(15, 0, 10, 6)) << "10.5 is cut to 10";
    EXPECT_EQ(active.m_scaledCharImageRects[uint8_t{'C'}], Rect()) << "no width: no cell";
    ASSERT_NE(active.m_pScaledImage, nullptr);
    // The resized cells are packed side by side: 15 for A and 10 for B make 25. C has an image
    // cell but no character width, so it takes no room.
    EXPECT_EQ(active.m_pScaledImage->GetWidth(), 25);
    EXPECT_EQ(active.m_pScaledImage->GetHeight(), 6);
    auto* strip = dynamic_cast<Vyrn::MemoryImage*>(active.m_pScaledImage);
    ASSERT_NE(strip, nullptr);
    // The glyphs are stretched into the strip (the filter may lose a step of white).
    for (int index : {0, 24 + 5 * 25}) {
        // Index 0 is the top left pixel and 24 + 5 * 25 = 149 the last one of the 25 x 6 strip, so
        // both ends of the strip are shown to be filled. The top byte of a pixel is its alpha.
        EXPECT_EQ(strip->GetBits()[index] >> 24, 0xFFu) << index;
        EXPECT_GE((strip->GetBits()[index] >> 16) & 0xFF, 0xF0u) << index;
    }

    EXPECT_EQ(font->GetAscent(), 6);
    EXPECT_EQ(font->GetHeight(), 7);
    EXPECT_EQ(font->GetAscentPadding(), 4);
    EXPECT_EQ(font->GetLineSpacingOffset(), -4);
    EXPECT_EQ(font->CharWidth('A'), 15);
    EXPECT_EQ(font->CharWidth('B'), 10);

    // A copy owns a strip of its own with the same pixels.
    std::unique_ptr<Vyrn::Font> copy(font->Duplicate());
    auto* imageCopy = static_cast<ImageFont*>(copy.get());
    ASSERT_EQ(imageCopy->m_activeLayerList.size(), 1u);
    Vyrn::Image* copied = imageCopy->m_activeLayerList.front().m_pScaledImage;
    ASSERT_NE(copied, nullptr);
    // Two fonts with the same owned strip would both release it, so the pointers must differ. The
    // descriptor, in contrast, is shared, which the count of 2 below shows.
    EXPECT_NE(copied, active.m_pScaledImage);
    EXPECT_EQ(copied->GetWidth(), 25);
    EXPECT_EQ(font->m_pFontData->m_iShareCount, 2);
}

// With layer and font both at size 12 the factor is 1, so the active layer borrows the
// descriptor's image and must not be marked as its owner.
TEST_F(ImageFontTest, LayerOfTheFontsOwnSizeKeepsItsImage)
{
    auto font = MakeFont(std::string("SetDefaultPointSize 12;") + kLetters + "LayerSetPointSize Main 12;");
    Vyrn::Image* face = font->m_pFontData->m_fontLayerList.front().m_image.GetImage();
    ASSERT_EQ(font->m_activeLayerList.size(), 1u);
    EXPECT_EQ(font->m_activeLayerList.front().m_pScaledImage, face);
    EXPECT_FALSE(font->m_activeLayerList.front().m_bOwnsImage);
    EXPECT_EQ(font->m_activeLayerList.front().m_scaledCharImageRects[uint8_t{'B'}], Rect(4, 0, 5, 6));

    // A scale that differs from the current one by 0.0005 leaves the list valid, which spares a
    // rebuild for a change that would not show.
    font->SetScale(1.0005);
    EXPECT_TRUE(font->m_bActiveListValid) << "too small a change";
    // A real change only marks the list as out of date; the resized strip is made in Prepare. B
    // then measures 5 * 2 = 10.
    font->SetScale(2.0);
    EXPECT_FALSE(font->m_bActiveListValid);
    font->Prepare();
    EXPECT_TRUE(font->m_activeLayerList.front().m_bOwnsImage);
    EXPECT_EQ(font->CharWidth('B'), 10);
}

// Labels that share a font at two sizes (a hovered button's label grown, the others not) set theirs in
// turn every frame: each turn draws and measures as a font made for that size alone, and the layers of
// each size are made once, not again at every turn.
TEST_F(ImageFontTest, LabelsSharingAFontAtTwoSizesTakeTurnsWithoutRemakingItsLayers)
{
    struct Size {
        double scale;
        int32_t pointSize;
        const char* tag; // or null
    };
    struct Case {
        const char* name;
        Size sizes[2];
    };
    // The layer is made for size 12, so scales 1.1, 0.8 and 1.5 need resized strips, as does size
    // 18 with its factor of 1.5. Scale 1.0 at size 12 uses the original image. No layer here asks
    // for a tag, so the last pair differs in the font's state but not in its looks.
    const Case cases[] = {
        {"plain and hovered", {{1.0, 12, nullptr}, {1.1, 12, nullptr}}},
        {"fitted and hovered", {{0.8, 12, nullptr}, {1.1, 12, nullptr}}},
        {"two point sizes", {{1.0, 12, nullptr}, {1.0, 18, nullptr}}},
        {"a tag and none", {{1.5, 12, "bold"}, {1.5, 12, nullptr}}},
    };
    const std::string text = std::string("SetDefaultPointSize 12;") + kLetters + "LayerSetPointSize Main 12;";
    // Scale, size and tag are set at every turn, so nothing is left over from the other label.
    // "bold" is the only tag in the cases, which is why removing it is enough.
    auto set = [](ImageFont& font, const Size& size) {
        font.SetScale(size.scale);
        font.SetPointSize(size.pointSize);
        if (size.tag)
            font.AddTag(size.tag);
        else
            font.RemoveTag("bold");
    };
    struct Drawn {
        std::vector<uint32_t> pixels;
        int32_t width, ascent, height;
        Vyrn::Image* strip;
    };
    // Each drawing gets a fresh image, so pixel lists can be compared whole. The strip is read
    // after drawing, when the active list belongs to the size just set.
    auto draw = [](ImageFont& font) {
        Vyrn::MemoryImage dest(nullptr);
        dest.Create(40, 20);
        Vyrn::Graphics g(&dest);
        Drawn d{};
        font.DrawStringNarrow(&g, 1, 14, "ABCA", Color(255, 200, 100, 255), Rect(), nullptr, &d.width);
        d.pixels.assign(dest.GetBits(), dest.GetBits() + 40 * 20);
        d.ascent = font.GetAscent();
        d.height = font.GetHeight();
        d.strip = font.m_activeLayerList.front().m_pScaledImage;
        return d;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto shared = MakeFont(text);
        Drawn alone[2];
        for (int k = 0; k < 2; ++k) {
            // Separate file names give the reference fonts descriptors of their own. Each
            // reference font sees a single size, so its result cannot depend on taking turns.
            auto own = MakeFont(text, 0, "own" + std::to_string(k) + ".txt");
            set(*own, c.sizes[k]);
            alone[k] = draw(*own);
            // The font dies at the end of this pass and takes a resized strip with it, so the
            // pointer is cleared rather than left dangling.
            alone[k].strip = nullptr;
        }
        // Even turns take the first size and odd turns the second, so each size comes up three
        // times.
        for (int turn = 0; turn < 6; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn));
            const int k = turn % 2;
            set(*shared, c.sizes[k]);
            const Drawn d = draw(*shared);
            EXPECT_EQ(d.pixels, alone[k].pixels);
            EXPECT_EQ(d.width, alone[k].width);
            EXPECT_EQ(d.ascent, alone[k].ascent);
            EXPECT_EQ(d.height, alone[k].height);
            // A strip resized for the size is marked: a strip made again comes without the mark.
            if (!shared->m_activeLayerList.front().m_bOwnsImage)
                continue;
            const std::string mark = "size " + std::to_string(k);
            // Turns 0 and 1 put the marks on the two strips. From turn 2 on, a size must come back
            // with the strip that already carries its mark.
            if (turn >= 2) {
                EXPECT_EQ(d.strip->m_filePath, mark) << "the size's layers were made again";
            }
            d.strip->m_filePath = mark;
        }
    }
}

// Spacing and kerning are added to the later character of a pair. V after A is 10 + 2 - 3 = 9, W
// after A has no kerning and is 10 + 2 = 12, and a previous character of 0 adds neither.
TEST_F(ImageFontTest, MeasuringCountsKerningAndSpacingOnTheFollowingCharacter)
{
    auto font = MakeFont("CreateLayer L; LayerSetCharWidths L ('A' 'V' 'W') (10 10 10); LayerSetSpacing L 2;"
                         "LayerSetKerningPairs L ('AV') (-3); SetCharMap ('a') ('A');");
    EXPECT_EQ(font->CharWidthKern('A', 0), 10);
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 9);
    EXPECT_EQ(font->CharWidthKern('W', 'A'), 12);
    EXPECT_EQ(font->CharWidthKern('V', 'a'), 9) << "the character map applies to both";
    EXPECT_EQ(font->CharWidth('V'), 10);
    EXPECT_EQ(font->StringWidth("AVW"), 10 + 9 + 12);
    EXPECT_EQ(font->StringWidth(""), 0);

    // The width 10 becomes 15, and spacing with kerning comes to -1, so the result is 14. Resizing
    // the finished 9 would give 13.5 and be cut to 13.
    font->SetScale(1.5);
    EXPECT_EQ(font->CharWidthKern('V', 'A'), 15 + (-1)) << "each part resized and cut on its own";
}

// Layers are painted over each other, so the advance is the largest of their widths, 12, and not
// the sum of 22. A character that no layer knows measures 0.
TEST_F(ImageFontTest, WidestLayerGivesTheWidth)
{
    auto font = MakeFont("CreateLayer A; LayerSetCharWidths A ('x') (10);"
                         "CreateLayer B; LayerSetCharWidths B ('x') (12);");
    EXPECT_EQ(font->CharWidth('x'), 12);
    EXPECT_EQ(font->CharWidth('y'), 0);
}

TEST_F(ImageFontTest, FontWhoseDescriptorFailedMeasuresAndDrawsNothing)
{
    // The layer commands before the bad one are valid, yet none of them takes effect: one failing
    // command makes the whole descriptor unusable.
    auto font = MakeFont(std::string(kLetters) + "Nonsense;");
    EXPECT_FALSE(font->m_pFontData->m_bLoaded);
    EXPECT_EQ(app.m_popups.size(), 1u);
    EXPECT_TRUE(font->m_activeLayerList.empty());
    EXPECT_EQ(font->StringWidth("ABC"), 0);
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    // The list and the width start with values that a drawing of nothing must replace, which shows
    // that both outputs are written even when the font has no layers.
    std::vector<Rect> drawn{Rect(1, 1, 1, 1)};
    int32_t width = -1;
    font->DrawStringNarrow(&g, 0, 10, "ABC", Vyrn::gColorWhite, Rect(), &drawn, &width);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(dest.blits.empty());
}

// Names are found in any case. A single string keeps its quotes, a list is put in parentheses with
// commas and its strings bare, and an unknown name gives an empty string.
TEST_F(ImageFontTest, GetDefineShowsValuesAsWritten)
{
    auto font = MakeFont("Define Name 'Big Font'; Define Sizes (12 14 'x');");
    EXPECT_EQ(font->GetDefine("name"), "'Big Font'");
    EXPECT_EQ(font->GetDefine("SIZES"), "(12, 14, x)");
    EXPECT_EQ(font->GetDefine("none"), "");
}

TEST_F(ImageFontTest, DrawsAStringInColourIntoAMemoryImage)
{
    auto font = MakeFont(kLetters);
    Vyrn::MemoryImage dest(nullptr);
    dest.Create(20, 10);
    Vyrn::Graphics g(&dest);
    // An unusual colour is set beforehand so that the check after drawing can tell whether the
    // context's own colour was restored.
    g.m_color = Color(1, 2, 3, 4);
    g.m_drawMode = Vyrn::DRAWMODE_NORMAL;

    int32_t width = 0;
    font->DrawStringNarrow(&g, 2, 7, "AC", Color(0, 0, 255, 255), Rect(), nullptr, &width);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(g.m_color, Color(1, 2, 3, 4));
    EXPECT_FALSE(g.m_colorizeImages);

    // A is red and C blue in the strip: in blue text, A turns black and C stays blue. The glyphs
    // stand from the baseline up by the ascent: rows 2 to 7, A in columns 2 to 5, C in 6 to 8.
    const uint32_t* px = dest.GetBits();
    auto at = [&](int x, int y) { return px[y * 20 + x]; };
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const uint32_t p = at(x, y);
            const bool inA = x >= 2 && x < 6 && y >= 2 && y < 8;
            const bool inC = x >= 6 && x < 9 && y >= 2 && y < 8;
            if (inA) {
                // Text colour multiplies the strip: red 255 * 0 and blue 0 * 255 both give 0,
                // while alpha stays full.
                EXPECT_EQ(p & 0xFFFFFF, 0u) << x << "," << y;
                EXPECT_EQ(p >> 24, 0xFFu) << x << "," << y;
            } else if (inC) {
                EXPECT_EQ(p & 0xFFFF00, 0u) << x << "," << y;
                EXPECT_GE(p & 0xFF, 0xF0u) << x << "," << y;
            } else {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(ImageFontTest, GlyphsAreDrawnByOrderWithTheirLayersColourAndMode)
{
    // CreateLayerFrom copies Main with its factor of 0.5, so Shadow has to set its multiplier back
    // to white. Its base order of -1 puts it beneath the faces.
    auto font = MakeFont(std::string(kLetters) +
                         "LayerSetColorMult Main (0.5 0.5 0.5 1);"
                         "CreateLayerFrom Shadow Main; LayerSetBaseOrder Shadow -1; LayerSetOffset Shadow (1 1);"
                         "LayerSetColorMult Shadow 0xFFFFFF; LayerSetColorAdd Shadow 0x0000C8;"
                         "LayerSetDrawMode Shadow 1;");
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    g.m_drawMode = Vyrn::DRAWMODE_NORMAL;
    std::vector<Rect> drawn;
    font->DrawStringNarrow(&g, 10, 20, "AB", Color(255, 255, 100, 255), Rect(), &drawn, nullptr);

    ASSERT_EQ(dest.blits.size(), 4u);
    // Shadows of the whole string first, then the faces, each in string order.
    const Color shadow(255, 255, 255, 255);
    // The factor 0.5 becomes 127 of 255, so 255 gives 127 and blue 100 gives 100 * 127 / 255 =
    // 49.8, cut to 49. For the shadow, blue 100 + 200 is held at 255.
    const Color face(127, 127, 49, 255);
    struct Expected {
        int32_t x, y;
        Rect src;
        Color color;
        Vyrn::DrawMode mode;
    };
    // The top of a face is the baseline less the ascent, 20 - 5 = 15, and B starts after A's width
    // at 10 + 4 = 14. The shadow's offset adds 1 to both.
    const Expected expected[] = {
        {11, 16, Rect(0, 0, 4, 6), shadow, Vyrn::DRAWMODE_ADDITIVE},
        {15, 16, Rect(4, 0, 5, 6), shadow, Vyrn::DRAWMODE_ADDITIVE},
        {10, 15, Rect(0, 0, 4, 6), face, Vyrn::DRAWMODE_NORMAL},
        {14, 15, Rect(4, 0, 5, 6), face, Vyrn::DRAWMODE_NORMAL},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dest.blits[i].x, expected[i].x) << i;
        EXPECT_EQ(dest.blits[i].y, expected[i].y) << i;
        EXPECT_EQ(dest.blits[i].src, expected[i].src) << i;
        EXPECT_EQ(dest.blits[i].color, expected[i].color) << i;
        EXPECT_EQ(dest.blits[i].mode, expected[i].mode) << i;
    }
    EXPECT_EQ(g.m_drawMode, Vyrn::DRAWMODE_NORMAL) << "the context's mode is back";
    // The rectangles are listed character by character, with the layers of each in turn, and not
    // in the painting order of the blits.
    EXPECT_EQ(drawn, (std::vector<Rect>{Rect(10, 15, 4, 6), Rect(11, 16, 4, 6), Rect(14, 15, 5, 6),
                                        Rect(15, 16, 5, 6)}));
}

// Each channel is multiplied first, then added to and held at 255. In the second case 0.79 is 201,
// and 100 + 201 stops at 255. In the third the leading byte is alpha: the factor 0x80 gives 128,
// plus 16 makes 144, while the zero colour factors leave just the added 32, 48 and 64.
TEST_F(ImageFontTest, ColourTreatmentOfALayer)
{
    struct Case {
        const char* treatment;
        Color text;
        Color drawn;
    };
    const Case cases[] = {
        {"LayerSetColorMult Main (0.5020 0.5020 0.5020 1);", Color(255, 255, 255, 255), Color(128, 128, 128, 255)},
        {"LayerSetColorAdd Main (0.79 0 0 0);", Color(100, 0, 0, 255), Color(255, 0, 0, 255)},
        {"LayerSetColorMult Main 0x80000000; LayerSetColorAdd Main 0x10203040;", Color(10, 20, 30, 255),
         Color(32, 48, 64, 144)},
    };
    for (const Case& c : cases) {
        auto font = MakeFont(std::string(kLetters) + c.treatment);
        RecordingImage dest;
        Vyrn::Graphics g(&dest);
        font->DrawStringNarrow(&g, 0, 10, "A", c.text, Rect(), nullptr, nullptr);
        ASSERT_EQ(dest.blits.size(), 1u) << c.treatment;
        EXPECT_EQ(dest.blits[0].color, c.drawn) << c.treatment;
    }
}

// A's 300 is held at 127 and B's -500 at -128. Both Bs are therefore painted first, then C at 0,
// then A, which gives the widths 5, 5, 3, 4.
TEST_F(ImageFontTest, OrdersOutsideTheBucketsAreClamped)
{
    auto font = MakeFont(std::string(kLetters) + "LayerSetCharOrders Main ('A' 'B' 'C') (300 -500 0);");
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    font->DrawStringNarrow(&g, 0, 10, "ABCB", Color(), Rect(), nullptr, nullptr);
    ASSERT_EQ(dest.blits.size(), 4u);
    std::vector<int32_t> widths;
    for (const auto& blit : dest.blits)
        widths.push_back(blit.src.m_width);
    EXPECT_EQ(widths, (std::vector<int32_t>{5, 5, 3, 4}));
}

TEST_F(ImageFontTest, OrderBucketsAtTheirBoundaries)
{
    // Glyphs are told apart by their widths: A 4, B 5, C 3. Orders -128 to 127 each have their own
    // bucket; beyond, they share the first or the last, in string order.
    struct Case {
        const char* orders; // of A, B, C
        // The base order is added before the limit is applied. In the last case C is 129 - 1 =
        // 128, held at 127 together with A, while B at 126 comes first. Limiting before adding
        // would put all three at 126 and lose that order.
        const char* extra;
        const char* text;
        std::vector<int32_t> widths;
    } const cases[] = {
        {"(-128 -127 -129)", "", "BAC", {4, 3, 5}},
        {"(127 128 126)", "", "BAC", {3, 5, 4}},
        {"(-128 127 0)", "", "BCA", {4, 3, 5}},
        {"(-127 -126 0)", "LayerSetBaseOrder Main -1;", "BCA", {4, 5, 3}},
        {"(128 127 129)", "LayerSetBaseOrder Main -1;", "CBA", {5, 3, 4}},
    };
    for (const Case& c : cases) {
        auto font = MakeFont(std::string(kLetters) + c.extra + "LayerSetCharOrders Main ('A' 'B' 'C') " + c.orders + ";");
        RecordingImage dest;
        Vyrn::Graphics g(&dest);
        font->DrawStringNarrow(&g, 0, 10, c.text, Color(), Rect(), nullptr, nullptr);
        std::vector<int32_t> widths;
        for (const auto& blit : dest.blits)
            widths.push_back(blit.src.m_width);
        EXPECT_EQ(widths, c.widths) << c.orders << " " << c.extra;
    }
}

// The layer offset of 2 applies to each glyph, the character's own 3 only from the second one on.
// A lands at 10 + 2 = 12 and B at 14 + 2 + 3 = 19. Offsets move the glyph but not the pen, so the
// width stays 4 + 5 + 3 = 12.
TEST_F(ImageFontTest, FirstCharacterTakesNoOwnOffsetInNarrowText)
{
    auto font = MakeFont(std::string(kLetters) + "LayerSetOffset Main (2 0);"
                                                 "LayerSetCharOffsets Main ('A' 'B' 'C') ((3 0) (3 0) (3 0));");
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    int32_t width = 0;
    font->DrawStringNarrow(&g, 10, 10, "ABC", Color(), Rect(), nullptr, &width);
    ASSERT_EQ(dest.blits.size(), 3u);
    EXPECT_EQ(dest.blits[0].x, 12);
    EXPECT_EQ(dest.blits[1].x, 14 + 2 + 3);
    EXPECT_EQ(dest.blits[2].x, 19 + 2 + 3);
    EXPECT_EQ(width, 12);
}

// Drawing and measuring must agree, or centred and wrapped text would drift. "ABAB" gives 4, then
// 5 + 1 - 2 = 4, then 4 + 1 + 3 = 8, then 4 again, 20 in all. The start at x = 3 is not part of
// the width.
TEST_F(ImageFontTest, DrawnAdvanceMatchesTheMeasuredWidth)
{
    auto font = MakeFont(std::string(kLetters) + "LayerSetSpacing Main 1; LayerSetKerningPairs Main ('AB' 'BA') (-2 3);");
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    for (const char* text : {"", "A", "AB", "ABAB", "CABBA", "xyz"}) {
        int32_t width = -1;
        font->DrawStringNarrow(&g, 3, 10, text, Color(), Rect(), nullptr, &width);
        EXPECT_EQ(width, font->StringWidth(text)) << text;
    }
    // A fractional scale brings in cutting, so both paths must also cut at the same steps.
    font->SetScale(1.5);
    int32_t width = -1;
    font->DrawStringNarrow(&g, 3, 10, "ABAB", Color(), Rect(), nullptr, &width);
    EXPECT_EQ(width, font->StringWidth("ABAB"));
}

TEST_F(ImageFontTest, LongStringsAreCutAtTheGlyphPool)
{
    auto font = MakeFont(kLetters);
    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    std::vector<Rect> drawn;
    int32_t width = 0;
    font->DrawStringNarrow(&g, 0, 10, std::string(5000, 'C'), Color(), Rect(), &drawn, &width);
    // Glyphs past the 4096th are dropped, and the returned width covers just those drawn.
    EXPECT_EQ(drawn.size(), 4096u);
    EXPECT_EQ(width, 4096 * 3);
}

TEST_F(ImageFontTest, WideLanguageReadsUtf8WithPages)
{
    LanguageScope language(5);
    // The fixture registers its strip for language 0 only, so this language needs one in its own
    // folder.
    app.AddImage("fonts\\LANG5\\face.png", 12, 6, VyrnTest::LetterStrip());
    auto font = MakeFont("CreateLayer Main; LayerSetImage Main face.png; LayerSetAscent Main 5;"
                         "LayerSetImageMap Main ('A' 0x4E2D) ((0 0 4 6) (4 0 5 6));"
                         "LayerSetCharWidths Main ('A' 0x4E2D '-') (4 9 2);"
                         "LayerSetCharOffsets Main ('A') ((3 0));"
                         "CreateLayer Bare; LayerSetCharWidths Bare ('-') (7);",
                         5);
    ASSERT_TRUE(font->m_pFontData->m_bLoaded);
    const std::string text = "A\xE4\xB8\xAD"; // "A" and U+4E2D
    // Main has a record for page 0x4E and gives 9; Bare has none and falls back to the low byte
    // 0x2D, which is '-', giving 7. The wider one counts. For 0x4F2D both layers fall back, and 7
    // beats Main's 2.
    EXPECT_EQ(font->CharWidthWide(0x4E2D), 9) << "the page record";
    EXPECT_EQ(font->CharWidthWide(0x4F2D), 7) << "a layer without the page measures its low byte";
    EXPECT_EQ(font->StringWidth(text), 4 + 9);

    RecordingImage dest;
    Vyrn::Graphics g(&dest);
    std::vector<Rect> drawn;
    int32_t width = 0;
    font->DrawStringWide(&g, 10, 10, text, Color(), Rect(), &drawn, &width);
    // The own offset applies to the first character too; the bare layer draws no page glyph.
    EXPECT_EQ(drawn, (std::vector<Rect>{Rect(13, 5, 4, 6), Rect(10, 10, 0, 0), Rect(14, 5, 5, 6)}));
    EXPECT_EQ(width, 4 + 9);
}

TEST_F(ImageFontTest, CopiesShareTheDescriptorUntilTheLastGoes)
{
    auto font = MakeFont(kLetters);
    // This raw pointer may be read only while one of the two fonts lives. After the last reset the
    // test asks the app about the image instead, whose count of 0 shows that the descriptor let go
    // of it.
    Vyrn::FontData* data = font->m_pFontData;
    std::unique_ptr<Vyrn::Font> copy(font->Duplicate());
    EXPECT_EQ(data->m_iShareCount, 2);
    EXPECT_EQ(copy->StringWidth("ABC"), 12);
    font.reset();
    EXPECT_EQ(data->m_iShareCount, 1);
    EXPECT_EQ(copy->StringWidth("ABC"), 12);
    copy.reset();
    EXPECT_EQ(app.RefCount("fonts\\LANG0\\face.png"), 0);
}

TEST_F(ImageFontTest, WidthListFontMeasuresItsCharacters)
{
    Vyrn::MemoryImage strip(nullptr);
    std::vector<uint32_t> pixels(10 * 4, 0xFFFFFFFF);
    strip.SetBits(pixels.data(), 10, 4);
    // The first line gives the width of a blank, 2, and the ascent, 3; then come pairs of
    // character and width. The widths 4 and 6 fill the 10 pixels of the strip, and its 4 rows give
    // the height.
    tree.Write("w.txt", "2 3\nA 4 B 6\n");
    ImageFont font(&strip, tree.Path("w.txt"));
    // The list has no lower-case a, so it measures as A does, 4, for a total of 16.
    EXPECT_EQ(font.StringWidth("AB a"), 4 + 6 + 2 + 4);
    EXPECT_EQ(font.GetAscent(), 3);
    EXPECT_EQ(font.GetHeight(), 4);
}

} // namespace
