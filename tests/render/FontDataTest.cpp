/*
 * Drives FontData through font descriptor texts and width lists and checks the layers, character
 * maps, defines and error messages that come out. Descriptors are written into a DataTree, the
 * file index is rebuilt over it, and only then is Load called, with FakeFontApp handing out images
 * and collecting popups. Load returning true doesn't mean the descriptor was good: that is told by
 * m_bLoaded, so the two are checked apart. A FontData accepts a single load, so the tables of
 * cases make a fresh one for each entry.
 */
#include "render/FontData.h"

#include "render/FakeFontApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vyrn::Color;
using Vyrn::FontData;
using Vyrn::FontLayer;
using Vyrn::Rect;
using VyrnTest::FakeFontApp;

// Holds what one load needs. The tests that need a second descriptor make a local FontData but go
// on using this tree, writing the next file into it and rebuilding the index.
class FontDataTest : public ::testing::Test {
protected:
    // The strip is 12 by 6 pixels, and the rectangles checked further down depend on that size:
    // letters of 4, 5 and 3 pixels fill it exactly. It is registered in the folder the descriptors
    // are loaded from, so a bare face.png in a descriptor leads to it.
    void SetUp() override { app.AddImage("fonts\\face.png", 12, 6, VyrnTest::LetterStrip()); }

    // Loads the text as "fonts\<name>" and says whether the descriptor was read without error.
    bool LoadText(const std::string& text, const std::string& name = "test.txt")
    {
        // The order matters: the file has to be in the tree before the index is built from it, and
        // the index has to be current before Load asks for the file by its backslash path.
        tree.Write("fonts/" + name, text);
        BuildFileIndex(tree.Root());
        // True is expected for faulty descriptors too, so callers judge the outcome by the
        // returned m_bLoaded. Calling this helper twice in one test would fail here, because the
        // second load of the same data is refused.
        EXPECT_TRUE(data.Load(&app, "fonts\\" + name));
        return data.m_bLoaded;
    }
    // Map keys are the layer names in upper case, so a layer created as Main has to be asked for
    // as MAIN. Using find keeps a wrong name from adding an empty entry to the map; it gives null
    // instead.
    FontLayer* Layer(const std::string& name)
    {
        const auto it = data.m_fontLayerMap.find(name);
        return it == data.m_fontLayerMap.end() ? nullptr : it->second;
    }

    DataTree tree;
    FakeFontApp app;
    // Declared after app so that it is destroyed first: its layers still hold references to images
    // the app counts.
    FontData data;
};

TEST_F(FontDataTest, GoodDescriptorBuildsLayersAndValues)
{
    ASSERT_TRUE(LoadText(VyrnTest::FontFixture("good.txt"), "good.txt"));
    EXPECT_TRUE(app.m_popups.empty());
    EXPECT_EQ(data.m_iDefaultPointSize, 12);
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('a')], 'A');
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('b')], 'B');
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('c')], 'c');
    // Two layers exist but the image was asked for once, since the second layer was made as a copy
    // and took over the image of the first.
    ASSERT_EQ(app.m_requested.size(), 1u);
    EXPECT_EQ(FakeFontApp::Key(app.m_requested[0]), "FONTS\\FACE.PNG") << "beside the descriptor";

    ASSERT_EQ(data.m_fontLayerList.size(), 2u);
    FontLayer* main = Layer("MAIN");
    FontLayer* shadow = Layer("SHADOW");
    ASSERT_TRUE(main && shadow);
    // The map points at the very elements of the list rather than at copies, so a layer's address
    // has to stay valid while further layers are added.
    EXPECT_EQ(&data.m_fontLayerList.front(), main) << "layers keep their creation order";

    // The three rectangles lie side by side: 0 + 4 = 4 is where B starts, 4 + 5 = 9 is where C
    // starts, and 9 + 3 = 12 is the width of the strip.
    EXPECT_EQ(main->m_charData[uint8_t{'A'}].m_imageRect, Rect(0, 0, 4, 6));
    EXPECT_EQ(main->m_charData[uint8_t{'B'}].m_imageRect, Rect(4, 0, 5, 6));
    EXPECT_EQ(main->m_charData[uint8_t{'C'}].m_imageRect, Rect(9, 0, 3, 6));
    EXPECT_EQ(main->m_charData[uint8_t{'B'}].m_iWidth, 5);
    EXPECT_EQ(main->m_charData[uint8_t{' '}].m_iWidth, 2);
    // Characters past 0xFF live in pages of their own, picked by the high byte and indexed by the
    // low one, so this is character 0x4E2D. A page that was never filled is null, which is why it
    // is asserted before use.
    ASSERT_NE(main->GetPage(0x4E), nullptr);
    EXPECT_EQ(main->GetPage(0x4E)[0x2D].m_iWidth, 9);
    EXPECT_EQ(main->m_charData[uint8_t{'A'}].m_kerningOffsets[uint8_t{'B'}], -1);
    // A kerning value beyond -128 to 127 wraps when stored: 300, for instance, would end up as 300
    // - 256 = 44.
    EXPECT_EQ(main->m_charData[uint8_t{'B'}].m_kerningOffsets[uint8_t{'C'}], 44) << "kept to a signed byte";
    EXPECT_EQ(main->m_iDefaultHeight, 6);
    EXPECT_EQ(main->m_charData[uint8_t{'B'}].m_iOffsetY, -1);
    EXPECT_EQ(main->m_charData[uint8_t{'C'}].m_iOrder, 3);
    EXPECT_EQ(main->m_iHeight, 7);
    EXPECT_EQ(main->m_iAscent, 5);
    EXPECT_EQ(main->m_iAscentPadding, 1);
    EXPECT_EQ(main->m_iLineSpacingOffset, -2);
    EXPECT_EQ(main->m_iSpacing, 1);
    EXPECT_EQ(main->m_colorMult, Color(128, 128, 128, 255));
    EXPECT_EQ(main->m_excludedTags, (std::vector<std::string>{"NOMAIN"}));
    // The layer holds -1 here although LayerSetDrawMode refuses -1 as an argument, as the table of
    // failing commands shows; a descriptor can't write this value itself.
    EXPECT_EQ(main->m_iDrawMode, -1);

    // The copy took the main layer as it was then, without its 16-bit page, sharing the image.
    EXPECT_EQ(shadow->m_charData[uint8_t{'B'}].m_imageRect, Rect(4, 0, 5, 6));
    EXPECT_EQ(shadow->m_charData[uint8_t{'A'}].m_kerningOffsets[uint8_t{'B'}], -1);
    EXPECT_EQ(shadow->GetPage(0x4E), nullptr);
    EXPECT_EQ(shadow->m_image.GetImage(), main->m_image.GetImage());
    // One reference for each of the two layers, although there was a single request.
    EXPECT_EQ(app.RefCount("fonts\\face.png"), 2);
    EXPECT_EQ(shadow->m_iBaseOrder, -1);
    EXPECT_EQ(shadow->m_iOffsetX, 1);
    EXPECT_EQ(shadow->m_iOffsetY, 1);
    EXPECT_EQ(shadow->m_colorMult, Color(0, 0, 0, 127));
    EXPECT_EQ(shadow->m_colorAdd, Color(0, 0, 0, 64));
    EXPECT_EQ(shadow->m_iDrawMode, 1);
    EXPECT_EQ(shadow->m_requiredTags, (std::vector<std::string>{"SHADOW", "SOFT"}));
    EXPECT_EQ(shadow->m_iMinPointSize, 10);
    EXPECT_EQ(shadow->m_iMaxPointSize, -1);
    EXPECT_EQ(shadow->m_iPointSize, 12);
    EXPECT_EQ(shadow->m_iHeight, 0) << "set on the main layer after the copy";

    ASSERT_NE(data.Dereference("spans"), nullptr);
    // Lists are written back with parentheses and with a comma and a blank between elements,
    // whatever spacing the descriptor used.
    EXPECT_EQ(FontData::ElementToText(data.Dereference("spans")), "((10, 20, 5, 30), (15, 20, 7, 30))");
    EXPECT_EQ(FontData::ElementToText(data.Dereference("face")), "\"face.png\"");
}

TEST_F(FontDataTest, ImageIsCreatedOnceAndTurnedIntoAPalette)
{
    ASSERT_TRUE(LoadText(VyrnTest::FontFixture("good.txt"), "good.txt"));
    // The layer knows its image only through the base type. The cast gives null for any other kind
    // of image, so it is asserted before the palette is asked about.
    auto* image = dynamic_cast<Vyrn::MemoryImage*>(Layer("MAIN")->m_image.GetImage());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsPalletized());
}

TEST_F(FontDataTest, LayersReleaseTheirImagesWithTheData)
{
    {
        // The inner block ends the life of this FontData while app lives on, so the count can be
        // read afterwards. It has to fall from 2 to 0, which shows that the copied layer gives
        // back its own reference too.
        FontData other;
        tree.Write("fonts/good.txt", VyrnTest::FontFixture("good.txt"));
        BuildFileIndex(tree.Root());
        other.Load(&app, "fonts\\good.txt");
        ASSERT_TRUE(other.m_bLoaded);
        EXPECT_EQ(app.RefCount("fonts\\face.png"), 2);
    }
    EXPECT_EQ(app.RefCount("fonts\\face.png"), 0);
}

TEST_F(FontDataTest, SecondLoadIsRefused)
{
    ASSERT_TRUE(LoadText("SetDefaultPointSize 9;"));
    // This is the case in which Load itself answers false; a descriptor full of errors still
    // answers true.
    EXPECT_FALSE(data.Load(&app, "fonts\\test.txt"));
    EXPECT_EQ(data.m_iDefaultPointSize, 9);
}

// A faulty command stops the load, and its popup is made of the descriptor's path, the message
// with the line number, and the command as it was written, including a line break inside it. The
// line breaks put around these parts are CR LF, while the one inside the command stays a plain LF.
TEST_F(FontDataTest, BadDescriptorFilesAreRefusedWithTheirMessage)
{
    struct Case {
        const char* fixture;
        // One mistake can bring up two popups: first the lookup names what is wrong, then the
        // command that received the unusable parameter reports its type.
        std::vector<std::string> popups;
    };
    const std::string header = "Font Descriptor Error in fonts\\";
    const Case cases[] = {
        {"bad-layer.txt",
         {"Undefined Layer on Line 4:\r\n\r\nLayerSetAscent\nMian 5",
          "Invalid Paramater Type on Line 4:\r\n\r\nLayerSetAscent\nMian 5"}},
        {"bad-syntax.txt", {"Unterminated List on Line 2:\r\n\r\nLayerSetOffset Main (1 2"}},
        {"bad-bounds.txt",
         {"Image rectangle out of bounds on Line 3:\r\n\r\nLayerSetImageMap Main ('A' 'B') ((0 0 4 6) (10 0 3 6))"}},
    };
    for (const Case& c : cases) {
        // A new app for each case starts with no popups, so the whole list can be compared, order
        // and number included. It is made before the FontData and therefore outlives it.
        FakeFontApp caseApp;
        caseApp.AddImage("fonts\\face.png", 12, 6, VyrnTest::LetterStrip());
        FontData font;
        tree.Write(std::string("fonts/") + c.fixture, VyrnTest::FontFixture(c.fixture));
        BuildFileIndex(tree.Root());
        EXPECT_TRUE(font.Load(&caseApp, std::string("fonts\\") + c.fixture));
        EXPECT_FALSE(font.m_bLoaded) << c.fixture;
        std::vector<std::string> expected;
        for (const std::string& p : c.popups)
            expected.push_back(header + c.fixture + "\r\n" + p);
        EXPECT_EQ(caseApp.m_popups, expected) << c.fixture;
        // Commands before the failure keep their effect, later ones never run.
        ASSERT_EQ(font.m_fontLayerList.size(), 1u) << c.fixture;
        // Zero is the height of a layer no command has set, as on the shadow layer of the good
        // descriptor.
        EXPECT_EQ(font.m_fontLayerList.front().m_iHeight, 0) << c.fixture;
    }
}

// Each entry is one command that must fail, put behind two good ones. The messages are compared
// exactly, so the odd spelling in them is part of what is checked.
TEST_F(FontDataTest, FailingCommandsAndTheirMessages)
{
    struct Case {
        const char* text; // run after "CreateLayer L;" with the 12 x 6 image set on it
        std::vector<std::string> messages;
    };
    // Some rows look alike but fail for different reasons. CreateLayer l clashes with L because
    // names ignore case. The rectangle (0 0 13 1) is one pixel wider than the strip, while (4 0 -2
    // 6) would stay inside it but has a negative width. A bare file name is fine, as the second
    // good command shows, but a list holding one is not. Where a bare word names no define, a
    // message naming that word comes before the general one.
    const Case cases[] = {
        {"Frobnicate 1", {"Unknown Command"}},
        {"SetDefaultPointSize", {"Invalid Number of Parameters"}},
        {"LayerSetAscent L 1 2", {"Invalid Number of Parameters"}},
        {"SetDefaultPointSize twelve", {"Invalid Paramater Type"}},
        {"SetDefaultPointSize (12)", {"Invalid Paramater Type"}},
        {"CreateLayer l", {"Layer Already Exists"}},
        {"CreateLayerFrom L L", {"Layer Already Exists"}},
        {"CreateLayerFrom M Nope", {"Undefined Layer", "Invalid Paramater Type"}},
        {"LayerSetDrawMode L -1", {"Invalid Paramater Type"}},
        {"LayerSetDrawMode L 2", {"Invalid Paramater Type"}},
        {"Define 5x 3", {"Invalid Paramater Type"}},
        {"Define 'x' 3", {"Invalid Paramater Type"}},
        {"Define X (a b)", {"Unable to Dereference \"a\""}},
        {"LayerRequireTags L Missing", {"Unable to Dereference \"Missing\"", "Invalid Paramater Type"}},
        {"LayerRequireTags L ((1))", {"Invalid Paramater Type"}},
        {"SetCharMap ('a' 'b') ('c')", {"List Size Mismatch"}},
        {"LayerSetCharWidths L ('A' 'B') (1)", {"List Size Mismatch"}},
        {"LayerSetImage L 'missing.png'", {"Failed to Load Image"}},
        {"LayerSetImage L (face.png)", {"Invalid Paramater Type"}},
        {"LayerSetOffset L (1 2 3)", {"Invalid Paramater Type"}},
        {"LayerSetColorMult L (1 1 1)", {"Invalid Paramater Type"}},
        {"LayerSetColorMult L (10000000000 1 1 1)", {"Invalid Paramater Type"}},
        {"LayerSetColorAdd L red", {"Unable to Dereference \"red\"", "Invalid Paramater Type"}},
        {"LayerSetImageMap L ('A') ((0 0 13 1))", {"Image rectangle out of bounds"}},
        {"LayerSetImageMap L ('A') ((-1 0 1 1))", {"Image rectangle out of bounds"}},
        {"LayerSetImageMap L ('A') ((4 0 -2 6))", {"Image rectangle out of bounds"}},
        {"LayerSetImageMap L ('A') ((0 0 1))", {"Invalid Paramater Type"}},
        {"LayerSetImageMap L ('A') (5)", {"Invalid Paramater Type"}},
        {"LayerSetKerningPairs L ('ABC') (1)", {"Invalid Paramater Type"}},
        {"LayerSetCharOffsets L (0x41) ((1 1))", {"Invalid Paramater Type"}},
        {"LayerSetCharWidths L ('ab') (1)", {"Invalid Paramater Type"}},
        {"LayerSetCharWidths L (0x) (1)", {"Invalid Paramater Type"}},
        {"LayerSetCharWidths L (0xZZ) (1)", {"Invalid Paramater Type"}},
    };
    for (const Case& c : cases) {
        FakeFontApp caseApp;
        caseApp.AddImage("fonts\\face.png", 12, 6, VyrnTest::LetterStrip());
        FontData font;
        tree.Write("fonts/case.txt", std::string("CreateLayer L;\nLayerSetImage L face.png;\n") + c.text + ";\n");
        BuildFileIndex(tree.Root());
        font.Load(&caseApp, "fonts\\case.txt");
        EXPECT_FALSE(font.m_bLoaded) << c.text;
        std::vector<std::string> expected;
        for (const std::string& m : c.messages)
            expected.push_back("Font Descriptor Error in fonts\\case.txt\r\n" + m + " on Line 3:\r\n\r\n" + c.text);
        EXPECT_EQ(caseApp.m_popups, expected) << c.text;
    }
}

TEST_F(FontDataTest, LayerImageMapNeedsTheImage)
{
    // Without an image there is no size to check the rectangle against, so the command fails with
    // a message of its own. The quoted command starts after the blank that follows the previous
    // semicolon.
    EXPECT_FALSE(LoadText("CreateLayer L; LayerSetImageMap L ('A') ((0 0 1 1));"));
    ASSERT_EQ(app.m_popups.size(), 1u);
    EXPECT_EQ(app.m_popups[0],
              "Font Descriptor Error in fonts\\test.txt\r\nLayer image not set on Line 1:\r\n\r\n"
              "LayerSetImageMap L ('A') ((0 0 1 1))");
}

TEST_F(FontDataTest, RejectedEntriesLeaveTheOthersApplied)
{
    // 'BB' is not a single character, so its entry is rejected and the load fails, yet the walk
    // goes on: A gets 1 and C gets 3. Lists of different lengths are another matter, refused
    // before an entry is applied.
    EXPECT_FALSE(LoadText("CreateLayer L;\nLayerSetCharWidths L ('A' 'BB' 'C') (1 2 3);"));
    EXPECT_EQ(Layer("L")->m_charData[uint8_t{'A'}].m_iWidth, 1);
    EXPECT_EQ(Layer("L")->m_charData[uint8_t{'C'}].m_iWidth, 3);

    FontData other;
    tree.Write("fonts/map.txt", "SetCharMap ('a' 'bb' 'c') ('x' 'y' 'z');");
    BuildFileIndex(tree.Root());
    other.Load(&app, "fonts\\map.txt");
    EXPECT_FALSE(other.m_bLoaded);
    EXPECT_EQ(other.m_charMap[static_cast<unsigned char>('a')], 'x');
    EXPECT_EQ(other.m_charMap[static_cast<unsigned char>('c')], 'z');
}

TEST_F(FontDataTest, MismatchedCharMapChangesNothing)
{
    // The lengths, two against one, are compared first, so even the pair that could have been
    // matched is left alone and 'a' still maps to itself.
    EXPECT_FALSE(LoadText("SetCharMap ('a' 'b') ('c');"));
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('a')], 'a');
}

TEST_F(FontDataTest, ColoursFromNumbersAndFractions)
{
    struct Case {
        const char* value;
        bool ok;
        Color color;
    };
    // A number is read as alpha, red, green and blue bytes, with a zero top byte taken as opaque:
    // 0xFF8000 and 0 both get alpha 255, while 0x80FF8000 gets 128. A list needs four fractions,
    // each multiplied by 255 and cut down: 0.5 gives 127.5 and so 127, and 0.65 gives 165.75 and
    // so 165. Half is a lone fraction, neither a whole number nor a list, and is refused.
    const Case cases[] = {
        {"0xFF8000", true, Color(255, 128, 0, 255)},
        {"0x80FF8000", true, Color(255, 128, 0, 128)},
        {"0", true, Color(0, 0, 0, 255)},
        {"(1 0.5 0 1)", true, Color(255, 127, 0, 255)},
        {"Orange", true, Color(255, 165, 0, 255)},
        {"(1 1 1)", false, {}},
        {"Half", false, {}},
        {"12abc", false, {}},
    };
    // The defines have to be loaded before the loop, because Orange and Half are looked up by name
    // in this same data.
    ASSERT_TRUE(LoadText("Define Orange (1 0.65 0 1); Define Half 0.5;"));
    for (const Case& c : cases) {
        Vyrn::ListDataElement tokens;
        // Tokenize delivers a list even for a single value, hence the first element below.
        ASSERT_TRUE(data.Tokenize(c.value, &tokens, false)) << c.value;
        Color color;
        EXPECT_EQ(data.DataToColor(tokens.At(0), color), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.value;
        }
    }
}

TEST_F(FontDataTest, NamesIgnoreCaseButQuotedLayerNamesKeepTheirQuotes)
{
    ASSERT_TRUE(LoadText("createlayer Main; LAYERSETASCENT main 4; CreateLayer 'Odd'; LayerSetAscent 'odd' 2;"));
    EXPECT_EQ(Layer("MAIN")->m_iAscent, 4);
    // The quotes are part of the key, and the name inside them is put in upper case like any
    // other. That is why 'odd' finds the layer made as 'Odd', while the bare word Odd in the
    // second descriptor doesn't.
    ASSERT_NE(Layer("'ODD'"), nullptr);
    EXPECT_EQ(Layer("'ODD'")->m_iAscent, 2);

    FontData other;
    tree.Write("fonts/q.txt", "CreateLayer 'Odd'; LayerSetAscent Odd 2;");
    BuildFileIndex(tree.Root());
    other.Load(&app, "fonts\\q.txt");
    EXPECT_FALSE(other.m_bLoaded);
}

TEST_F(FontDataTest, DefinesReplaceAndResolve)
{
    // B takes the value 1 that A has at that moment, so setting A to 2 afterwards doesn't reach
    // it. The list L is defined last and resolves its words then: a gives 2 and b gives 1.
    ASSERT_TRUE(LoadText("Define A 1; Define B A; Define A 2; Define L (a b 'x y'); Define S 'It''s';"));
    EXPECT_EQ(FontData::ElementToText(data.Dereference("a")), "2");
    EXPECT_EQ(FontData::ElementToText(data.Dereference("b")), "1") << "a copy of the value at that time";
    // A quoted string inside a list comes back without its quotes, whereas one defined on its own,
    // like S, keeps them.
    EXPECT_EQ(FontData::ElementToText(data.Dereference("l")), "(2, 1, x y)");
    EXPECT_EQ(FontData::ElementToText(data.Dereference("s")), "'It''s'") << "kept as written";
}

// Short descriptors can describe enormous values, so there are limits on the size of one define,
// on its nesting and on the sum of all defines. Each loop runs past the point of refusal, and the
// line in the popup tells exactly which define was the first one too many.
TEST_F(FontDataTest, DefinesThatGrowWithoutBoundAreRefusedWithTheirLine)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        int line;
    };
    // Each define doubles the one before it: D15 would hold 2^17 values and lists.
    std::string doubling = "Define D0 (1 2);\n";
    for (int i = 1; i <= 20; ++i)
        doubling += "Define D" + std::to_string(i) + " (D" + std::to_string(i - 1) + " D" + std::to_string(i - 1) + ");\n";
    // Each define holds the one before it in a list: N64 nests 64 lists deep, the most there may be.
    std::string nesting = "Define N0 1;\n";
    for (int i = 1; i <= 100; ++i)
        nesting += "Define N" + std::to_string(i) + " (N" + std::to_string(i - 1) + ");\n";
    // One value of 2^15 tokens is fine; the fifth copy of it would take all defines past 2^18 values.
    std::string copies = "Define W0 (1 2 3 4 5 6 7 8);\n";
    for (int i = 1; i <= 12; ++i)
        copies += "Define W" + std::to_string(i) + " (W" + std::to_string(i - 1) + " W" + std::to_string(i - 1) + ");\n";
    for (int i = 0; i < 10; ++i)
        copies += "Define C" + std::to_string(i) + " W12;\n";
    const Case cases[] = {
        {"doubling", doubling, "Define Too Large", 16},
        {"nesting", nesting, "Define Nested Too Deeply", 66},
        {"copies", copies, "Defines Too Large", 18},
        {"ordinary", "Define A (1 2); Define B (A (A) ((A)));", "", 0},
    };
    for (const Case& c : cases) {
        FakeFontApp caseApp;
        FontData font;
        tree.Write("fonts/grow.txt", c.text);
        BuildFileIndex(tree.Root());
        EXPECT_TRUE(font.Load(&caseApp, "fonts\\grow.txt"));
        EXPECT_EQ(font.m_bLoaded, c.line == 0) << c.what;
        EXPECT_EQ(font.m_strError, c.message) << c.what;
        if (c.line == 0)
            continue;
        ASSERT_EQ(caseApp.m_popups.size(), 1u) << c.what;
        const std::string where = std::string(c.message) + " on Line " + std::to_string(c.line) + ":";
        EXPECT_NE(caseApp.m_popups[0].find(where), std::string::npos) << c.what << ": " << caseApp.m_popups[0];
    }
}

TEST_F(FontDataTest, ErrorsWithoutAppAreSilentButStopLoading)
{
    tree.Write("fonts/silent.txt", "CreateLayer L; Nonsense; CreateLayer M;");
    BuildFileIndex(tree.Root());
    // With no app there is nowhere to show a popup, so the message is left in m_strError alone.
    // Loading still stops at the bad command: L exists and M was never made.
    EXPECT_TRUE(data.Load(nullptr, "fonts\\silent.txt"));
    EXPECT_FALSE(data.m_bLoaded);
    EXPECT_EQ(data.m_fontLayerList.size(), 1u);
    EXPECT_EQ(data.m_strError, "Unknown Command");
}

TEST_F(FontDataTest, MissingFileLeavesTheDataUnloadedWithoutMessage)
{
    BuildFileIndex(tree.Root());
    // A missing file is not treated as a faulty descriptor: the return value is the same true, but
    // no popup appears.
    EXPECT_TRUE(data.Load(&app, "fonts\\none.txt"));
    EXPECT_FALSE(data.m_bLoaded);
    EXPECT_TRUE(app.m_popups.empty());
}

TEST_F(FontDataTest, LayerImagesAreFoundBesideTheDescriptor)
{
    app.AddImage("fonts\\sub\\strip.png", 2, 1, {0xFFFFFFFF, 0xFFFFFFFF});
    // The path is taken from the descriptor's own folder, fonts\sub. Going up and down again with
    // ../sub must be folded away and the slash turned round, so the app is asked for the plain
    // path it knows.
    tree.Write("fonts/sub/font.txt", "CreateLayer L; LayerSetImage L '../sub/strip.png';");
    BuildFileIndex(tree.Root());
    data.Load(&app, "fonts\\sub\\font.txt");
    EXPECT_TRUE(data.m_bLoaded);
    EXPECT_EQ(app.m_requested, (std::vector<std::string>{"fonts\\sub\\strip.png"}));
}

// The list starts with the width of the blank and the ascent, followed by pairs of a character and
// its width. Blanks, tabs and empty lines all separate in the same way.
TEST_F(FontDataTest, WidthListCutsOneStripIntoCharacters)
{
    Vyrn::MemoryImage image(nullptr);
    std::vector<uint32_t> pixels(20 * 8, 0xFFFFFFFF);
    image.SetBits(pixels.data(), 20, 8);
    tree.Write("widths.txt", "3 6\nA 4  b 5\n\nc\t6\n");
    // The width list is opened by its path in the tree, without the file index, so no index is
    // built here.
    ASSERT_TRUE(data.LoadWidthList(&image, tree.Path("widths.txt")));
    EXPECT_TRUE(data.m_bLoaded);
    ASSERT_EQ(data.m_fontLayerList.size(), 1u);
    const FontLayer& layer = data.m_fontLayerList.front();
    EXPECT_EQ(data.m_fontLayerMap.count(""), 1u);
    // The layer refers to the caller's image itself, not to a copy of its pixels.
    EXPECT_EQ(layer.m_image.GetImage(), &image);
    EXPECT_EQ(layer.m_iAscent, 6);
    EXPECT_EQ(layer.m_iDefaultHeight, 8);
    EXPECT_EQ(layer.m_charData[uint8_t{' '}].m_iWidth, 3);
    EXPECT_EQ(layer.m_charData[uint8_t{' '}].m_imageRect, Rect());
    // Each character starts where the last one ended and takes the full height of 8: A at 0, b at
    // 0 + 4 = 4, c at 4 + 5 = 9. They end at 15, inside the 20 pixels. The blank has a width but
    // no piece of the strip.
    EXPECT_EQ(layer.m_charData[uint8_t{'A'}].m_imageRect, Rect(0, 0, 4, 8));
    EXPECT_EQ(layer.m_charData[uint8_t{'b'}].m_imageRect, Rect(4, 0, 5, 8));
    EXPECT_EQ(layer.m_charData[uint8_t{'c'}].m_imageRect, Rect(9, 0, 6, 8));
    EXPECT_EQ(layer.m_charData[uint8_t{'c'}].m_iWidth, 6);
    // A letter present in only one case stands in for the other: 'a' is drawn as A and 'B' as b.
    // 'D' is in the list in neither case and keeps mapping to itself.
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('a')], 'A');
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('B')], 'b');
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('C')], 'c');
    EXPECT_EQ(data.m_charMap[static_cast<unsigned char>('D')], 'D');

    EXPECT_FALSE(data.LoadWidthList(&image, tree.Path("widths.txt"))) << "already loaded";
}

TEST_F(FontDataTest, WidthListsThatLeaveTheImageOrCannotBeReadAreRefused)
{
    Vyrn::MemoryImage image(nullptr);
    std::vector<uint32_t> pixels(10 * 4, 0xFFFFFFFF);
    image.SetBits(pixels.data(), 10, 4);
    // The first list needs 6 + 5 = 11 pixels of a strip 10 wide, the second has a negative width,
    // and the third has a letter where a number must come.
    const char* bad[] = {"3 4 A 6 B 5", "3 4 A -2", "x"};
    for (const char* text : bad) {
        FontData font;
        tree.Write("bad.txt", text);
        EXPECT_FALSE(font.LoadWidthList(&image, tree.Path("bad.txt"))) << text;
        EXPECT_FALSE(font.m_bLoaded) << text;
    }
    FontData missing;
    // Here a missing file gives false, unlike Load, which gives true for one.
    EXPECT_FALSE(missing.LoadWidthList(&image, tree.Path("none.txt")));
}

} // namespace
