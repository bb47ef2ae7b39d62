#include "tools/DataCheck.h"

#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "files/DataTree.h"
#include "files/ImageLib.h"

#include <algorithm>
#include <filesystem>

namespace {

// A small game: its sources and a built data folder that lacks some of what they ask for.
class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sources.Write("frontend/Cut.cpp", std::string(R"cpp(
void TCut::Start()
{
    LoadLayout(FolderFile("\\layout.xml"));
    Play(FolderFile("\\start.xml"));
    Play(FolderFile("\\loop1.xml"));
    Play(FolderFile("\\loop1_after_start.xml"));
    ReadPhrases(FolderFile("\\text"));
    Stream("sounds\\trailer\\" + LastComponent(m_strFolder) + ".ogg");
}
)cpp"));
        sources.Write("scenes/Scene.cpp", std::string(R"cpp(
// "screen\\in_a_comment.xml" is no request.
const char* const kRaw = R"(screen\raw.xml)";
TScene::TScene() : m_cut(1, "screen\\Cut"), m_plain(2, "screen\\Plain") {}
void TScene::Enter()
{
    LoadLayout("screen\\Scene\\layout.xml");
    PlayAnimationWorkingRange("screen\\Scene\\fog.xml", true);
    SetMask("screen\\Scene\\mask");
    SetPicture("screen\\Scene\\tent");
    UseFont("fonts\\list16.txt");
    if (name.find("screen\\trailer") != std::string::npos)
        return;
    for (int i = 1; i < 3; ++i)
        Play("screen\\Scene\\loop_" + std::to_string(i) + ".xml");
    Play('"' == c ? "screen\\Scene\\quoted.xml" : "");
}
)cpp"));
        // Tests and tools are not the game: what they name is not asked for.
        sources.Write("tests/scenes/SceneTest.cpp", std::string("Open(\"screen\\\\NotAsked\\\\layout.xml\");\n"));

        data.Write("screen/Cut/layout.xml", std::string(R"(<?xml version="1.0" ?>
<WidgetLayout version="1">
  <Widget class="Bitmap" name="Cut_Back"><Image value="screen\Cut\back" /></Widget>
  <Widget class="Bitmap" name="Cut_Hero"><Image value="screen\Cut\hero" /></Widget>
  <Widget class="TextLabel" name="Cut_HeroPhrase"><FontName value="fonts\sample" /></Widget>
</WidgetLayout>
)"));
        data.Write("screen/Cut/start.xml", std::string("<AnimationContainer version=\"1\" />\n"));
        data.Write("screen/Cut/text", std::string("Cut_Hero\nHello.\ncut_01.ogg\n-\nCut_Hero\nBye.\n\n-\n"));
        WritePicture("screen/Cut/hero.png");
        data.Write("screen/Plain/layout.xml", std::string("<WidgetLayout version=\"1\" />\n"));
        data.Write("screen/Scene/layout.xml", std::string("<WidgetLayout version=\"1\" />\n"));
        data.Write("screen/Scene/fog.xml", std::string("<AnimationContainer version=\"1\" />\n"));
        data.Write("screen/Scene/loop_1.xml", std::string("<AnimationContainer version=\"1\" />\n"));
        data.Write("screen/Scene/quoted.xml", std::string("<AnimationContainer version=\"1\" />\n"));
        // A picture whose name only starts like the one asked for.
        WritePicture("screen/Scene/mask_big.png");
        WritePicture("screen/Scene/TENT.png");
        // The game opens a layout's font in the language folder, by the name as it stands.
        data.Write("fonts/LANG0/sample", std::string("Define Face \"sample.png\";\nCreateLayer Main;\n"));
        data.Write("sounds/voices/LANG00/unused.ogg", std::string("x"));
    }

    void WritePicture(const std::string& path)
    {
        std::filesystem::create_directories(std::filesystem::path(data.Path(path)).parent_path());
        ImageLib::Image image(4, 4);
        ASSERT_TRUE(ImageLib::WritePngImage(data.Path(path), &image));
    }

    std::vector<std::string> Missing() { return Vyrn::CheckDataFolder(data.Root(), sources.Root()); }

    DataTree sources;
    DataTree data;
};

TEST_F(DataCheckTest, NamesEveryMissingResourceWithWhatAsksForIt)
{
    const std::vector<std::string> missing = Missing();
    struct Case {
        const char* name;
        bool missing;
    };
    const Case cases[] = {
        // The cut-scene's files, in the folder the code gives it.
        {"screen\\Cut\\loop1.xml (asked for by frontend/Cut.cpp for screen\\Cut)", true},
        {"screen\\Cut\\loop1_after_start.xml (", true},
        {"screen\\Cut\\start.xml", false},
        {"screen\\Cut\\layout.xml", false},
        {"sounds\\trailer\\Cut.ogg (asked for by the music of screen\\Cut)", true},
        // The start of the name it is streamed from: nothing under that folder.
        {"sounds\\trailer\\... (asked for by frontend/Cut.cpp)", true},
        // Its phrases' voices: the first names one, the second none.
        {"sounds\\voices\\LANG00\\cut_01.ogg (asked for by screen\\Cut\\text)", true},
        // The layout's pictures and fonts.
        {"screen\\Cut\\back (asked for by screen\\Cut\\layout.xml)", true},
        {"screen\\Cut\\hero", false},
        {"fonts\\LANG0\\sample.png (strip of fonts\\LANG0\\sample)", true},
        // What the code names whole.
        {"screen\\Scene\\fog.xml", false},
        {"screen\\Scene\\mask (asked for by scenes/Scene.cpp)", true},
        {"screen\\Scene\\tent", false},
        {"fonts\\LANG0\\list16.txt (asked for by scenes/Scene.cpp)", true},
        {"screen\\Scene\\quoted.xml", false},
        // Not requests: a pattern searched for, a prefix completed at run time, comments, raw strings,
        // the tests' names.
        {"screen\\trailer", false},
        {"screen\\Scene\\loop_", false},
        {"in_a_comment", false},
        {"raw.xml", false},
        {"NotAsked", false},
        // A folder the code names that holds none of a cut-scene's files is no cut-scene.
        {"screen\\Plain\\", false},
    };
    for (const Case& c : cases) {
        const bool found = std::any_of(missing.begin(), missing.end(),
                                       [&](const std::string& line) { return line.rfind(c.name, 0) == 0; });
        EXPECT_EQ(found, c.missing) << c.name << "\nmissing:\n" << JoinLines(missing);
    }
    EXPECT_EQ(missing.size(), 9u) << JoinLines(missing);
}

TEST_F(DataCheckTest, AFolderOrPrefixTheCodeNamesMustExist)
{
    sources.Write("app/Start.cpp", std::string(R"cpp(
void Start()
{
    Scan("screen\\Gone\\*.*");
    Open(std::string("screen\\Missing_") + name);
    Enter("screen\\Nowhere");
}
)cpp"));
    const std::vector<std::string> missing = Missing();
    for (const char* name : {"screen\\Gone\\ (", "screen\\Missing_... (", "screen\\Nowhere ("})
        EXPECT_TRUE(std::any_of(missing.begin(), missing.end(),
                                [&](const std::string& line) { return line.rfind(name, 0) == 0; }))
            << name << "\nmissing:\n" << JoinLines(missing);
}

// Every character of a text the player reads must have a cell in the fonts: a blank needs none, a
// character of the code page's upper half (the en dash 0x96) one of its own.
TEST_F(DataCheckTest, ACharacterOfATextThatAFontCannotDrawIsNamedWithTheText)
{
    struct Case {
        const char* source;  // the source column, UTF-8
        const char* english; // the English column, UTF-8
        const char* cells;   // the font's characters
        const char* missing; // the line's start, null: none about glyphs
    };
    const Case cases[] = {
        {"ab", "a b", "'a' 'b'", nullptr},
        {"ab", "a \xE2\x80\x93 b", "'a' 'b'", "glyph 0x96 in fonts\\LANG0\\list16.txt (asked for by the text \"a \x96 b\""},
        {"ab", "a \xE2\x80\x93 b", "'a' 'b' '\x96'", nullptr},
        {"abc", "ab", "'a' 'b'", "glyph 0x63 in fonts\\LANG0\\list16.txt (asked for by the text \"abc\""},
        {"a\xC3\xA9", "ab", "'a' 'b' '\xE9'", nullptr},
    };
    WritePicture("fonts/LANG0/list16.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.english) + " / " + c.cells);
        data.Write("fonts/LANG0/list16.txt",
                   std::string("Define Face \"list16.png\";\nCreateLayer Main;\nLayerSetImage Main Face;\n") +
                       "LayerSetImageMap Main (" + c.cells + ") (" +
                       (std::string(c.cells).size() > 8 ? "(0 0 1 4) (1 0 1 4) (2 0 1 4)" : "(0 0 1 4) (1 0 1 4)") +
                       ");\n");
        data.Write("loc.xml", std::string("<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"Common\"><Table>"
                                          "<Row><Cell><Data>") +
                                  c.source + "</Data></Cell><Cell><Data>" + c.english +
                                  "</Data></Cell></Row></Table></Worksheet></Workbook>\n");
        const std::vector<std::string> missing = Missing();
        const auto glyph = std::find_if(missing.begin(), missing.end(),
                                        [](const std::string& line) { return line.rfind("glyph ", 0) == 0; });
        if (!c.missing) {
            EXPECT_EQ(glyph, missing.end()) << JoinLines(missing);
            continue;
        }
        ASSERT_NE(glyph, missing.end()) << JoinLines(missing);
        EXPECT_EQ(glyph->rfind(c.missing, 0), 0u) << *glyph;
        EXPECT_EQ(std::count_if(missing.begin(), missing.end(),
                                [](const std::string& line) { return line.rfind("glyph ", 0) == 0; }),
                  1);
    }
}

// The data folder the build makes for the game holds everything the game's sources and its data ask for.
TEST(BuiltDataCheckTest, TheGameFolderHoldsEverythingAskedFor)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> missing = Vyrn::CheckDataFolder(VYRN_GAME_DATA_DIR, VYRN_SOURCE_DIR);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing from " << VYRN_GAME_DATA_DIR << ":\n"
                                 << JoinLines(missing);
}

} // namespace
