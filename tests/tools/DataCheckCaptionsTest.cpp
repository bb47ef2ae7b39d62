// What the generated pictures write, read from the generator's record beside them: a caption that is a
// name of the data and no word of the workbook is named, and so are a caption drawn over another's
// letters and a picture drawn over a caption where a layout puts their widgets.
#include "tools/DataCheck.h"

#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "files/DataTree.h"
#include "files/ImageLib.h"
#include "tools/SampleData.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kWorkbook = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Inventory"><Table>
  <Row><Cell><Data ss:Type="String">Can with Gas</Data></Cell><Cell><Data ss:Type="String">Can with Gas</Data></Cell></Row>
  <Row><Cell><Data ss:Type="String">Egg</Data></Cell><Cell><Data ss:Type="String">Egg</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>
)";

// A street with its things, a dial and an animation, their pictures made at the sizes the record says.
class CaptionCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.Write("loc.xml", std::string(kWorkbook));
        data.Write("screen/Street/fog.xml", std::string("<AnimationContainer version=\"1\" />\n"));
        for (const char* picture : {"screen/inventory/canwithgas.png", "screen/Street/egg.png", "screen/Street/paper.png"})
            WritePicture(picture, 100, 60);
        WritePicture("screen/Street/dial.png", 200, 200);
        WritePicture("screen/Street/seven.png", 40 * 3, 40); // three frames
    }

    // A transparent picture, but for an opaque block at (x, y), w x h.
    void WritePicture(const std::string& path, int width, int height, int x = 0, int y = 0, int w = 0, int h = 0)
    {
        std::filesystem::create_directories(std::filesystem::path(data.Path(path)).parent_path());
        ImageLib::Image image(width, height);
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column)
                image.GetBits()[row * width + column] = 0xFF3060C0;
        ASSERT_TRUE(ImageLib::WritePngImage(data.Path(path), &image));
    }

    void WritePixels(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& pixel)
    {
        ImageLib::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.GetBits()[y * width + x] = pixel(x, y);
        ASSERT_TRUE(ImageLib::WritePngImage(data.Path(path), &image));
    }

    // A bitmap widget; `more` adds its other properties.
    static std::string Widget(const std::string& name, const std::string& image, int left, int top, int width, int height,
                              const std::string& more = "")
    {
        return "  <Widget class=\"Bitmap\" name=\"" + name + "\"><Left value=\"" + std::to_string(left) +
               "\" /><Top value=\"" + std::to_string(top) + "\" /><Width value=\"" + std::to_string(width) +
               "\" /><Height value=\"" + std::to_string(height) + "\" /><Image value=\"" + image + "\" />" + more +
               "</Widget>\n";
    }
    void WriteLayout(const std::string& widgets)
    {
        data.Write("screen/Street/layout.xml", "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" +
                                                   Widget("inventory_scotch", "screen\\inventory\\canwithgas", 0, 0, 100, 60) +
                                                   Widget("zoom1_s4_shelf", "screen\\Street\\paper", 600, 0, 100, 60) +
                                                   widgets + "</WidgetLayout>\n");
    }
    void WriteRecord(const std::string& lines) { data.Write(Vyrn::kCaptionsFile, lines); }

    DataTree data;
};

TEST_F(CaptionCheckTest, ACaptionThatIsANameOfTheDataAndNoWordOfTheWorkbookIsNamed)
{
    WriteLayout(Widget("b1", "screen\\Street\\egg", 200, 0, 100, 60));
    struct Case {
        const char* text;
        bool fault;
    };
    const Case cases[] = {
        {"Can with Gas", false}, // the item's name in the workbook
        {"Egg", false},          // a wording, though a file bears the same name
        {"canwithgas", true},    // the file's name
        {"egg", true},           // the file's name, not the workbook's wording
        {"scotch", true},        // the end of a widget's name
        {"s4 shelf", true},      // a run of a widget's name's words
        {"zoom1 s4", true},
        {"b1", true},            // a widget's name
        {"fog", true},           // an animation's name
        {"Street", false},       // a folder is no name a caption shows
        {"7", false},            // a digit
        {"GENERATOR", false},    // no name of the data
    };
    for (const Case& c : cases) {
        WriteRecord(std::string("screen\\inventory\\canwithgas.png\t100\t60\t10\t40\t80\t14\t") + c.text + "\n");
        const std::vector<std::string> faults = Vyrn::CaptionsThatAreNames(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.text << "\n" << JoinLines(faults);
    }
}

TEST_F(CaptionCheckTest, ACaptionOverAnotherWidgetsLettersIsNamedToThePixel)
{
    // The egg's caption covers 10..90 x 40..54 of its picture; the dial's digits stand in the dial.
    const std::string record = "screen\\Street\\egg.png\t100\t60\t10\t40\t80\t14\tEgg\n"
                               "screen\\Street\\dial.png\t200\t200\t20\t170\t160\t20\tDial\n"
                               "screen\\Street\\seven.png\t40\t40\t10\t5\t20\t30\t7\n"
                               "screen\\Street\\seven.png\t40\t40\t50\t5\t20\t30\t1\n";
    struct Case {
        const char* what;
        std::string widgets;
        bool fault;
    };
    const Case cases[] = {
        {"two eggs side by side, letters a pixel apart",
         Widget("egg_a", "screen\\Street\\egg", 200, 300, 100, 60) + Widget("egg_b", "screen\\Street\\egg", 280, 300, 100, 60),
         false},
        {"two eggs whose letters share a column",
         Widget("egg_a", "screen\\Street\\egg", 200, 300, 100, 60) + Widget("egg_b", "screen\\Street\\egg", 279, 300, 100, 60),
         true},
        {"an egg's caption just below the other's",
         Widget("egg_a", "screen\\Street\\egg", 200, 300, 100, 60) + Widget("egg_b", "screen\\Street\\egg", 200, 314, 100, 60),
         false},
        {"an egg's caption one row into the other's",
         Widget("egg_a", "screen\\Street\\egg", 200, 300, 100, 60) + Widget("egg_b", "screen\\Street\\egg", 200, 313, 100, 60),
         true},
        // The dial's caption runs 20..180 x 170..190; the digit's 10..30 x 5..35 of its widget.
        {"a digit clear of the dial's caption",
         Widget("dial", "screen\\Street\\dial", 400, 400, 200, 200) + Widget("digit", "screen\\Street\\seven", 430, 535, 40, 40), false},
        {"a digit under the dial's caption",
         Widget("dial", "screen\\Street\\dial", 400, 400, 200, 200) + Widget("digit", "screen\\Street\\seven", 430, 536, 40, 40), true},
        // Stretched to twice its size, the egg's caption reaches 20..180 x 80..108.
        {"a stretched egg's caption over a digit",
         Widget("egg_a", "screen\\Street\\egg", 0, 200, 200, 120) + Widget("digit", "screen\\Street\\seven", 160, 270, 40, 40), true},
        {"the same digit by the egg at its own size",
         Widget("egg_a", "screen\\Street\\egg", 0, 200, 100, 60) + Widget("digit", "screen\\Street\\seven", 160, 270, 40, 40), false},
        {"a note's text over an egg's caption",
         Widget("egg_a", "screen\\Street\\egg", 200, 300, 100, 60) +
             "  <Widget class=\"TextLabel\" name=\"note\"><Left value=\"250\" /><Top value=\"350\" /><Width value=\"200\" />"
             "<Height value=\"40\" /><Text value=\"Ring me\" /></Widget>\n",
         true},
    };
    WriteRecord(record);
    for (const Case& c : cases) {
        WriteLayout(c.widgets);
        const std::vector<std::string> faults = Vyrn::LabelsOverLabels(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << "\n" << JoinLines(faults);
    }
}

// A picture over a text: where its pixels that hide what lies beneath (at least half opaque) fall on
// the text's rectangle and it lies above (deeper, or as deep and later in the layout, as the game
// draws equal depths in load order); its see-through margin or middle, a faint veil, a picture
// beneath, a hidden or faded one, a frame of its strip not shown, one that an animation of its folder
// takes off the text and a widget standing in for the text's own cover nothing.
TEST_F(CaptionCheckTest, APictureOverACaptionIsNamedToThePixel)
{
    // The egg's caption: 210..290 x 340..354 where the egg stands, at zOrder 5.
    WriteRecord("screen\\Street\\egg.png\t100\t60\t10\t40\t80\t14\tEgg\n");
    // A diamond: opaque at 10..30 of its 40 x 40; a strip of two such frames, the first see-through; a
    // bar across the middle of its 40 x 40 (0..40 x 18..22).
    WritePicture("screen/Street/diamond.png", 40, 40, 10, 10, 20, 20);
    WritePicture("screen/Street/blink.png", 80, 40, 50, 10, 20, 20);
    WritePicture("screen/Street/bar.png", 40, 40, 0, 18, 40, 4);
    // A veil: a 40 x 40 sheet of faint white the letters read through; a ring: a 100 x 40 frame four
    // pixels wide round a see-through middle.
    WritePixels("screen/Street/veil.png", 40, 40, [](int, int) { return 0x24FFFFFFu; });
    WritePixels("screen/Street/ring.png", 100, 40,
                [](int x, int y) { return std::min({x, y, 99 - x, 39 - y}) < 4 ? 0xFF202020u : 0u; });
    const std::string egg = Widget("egg", "screen\\Street\\egg", 200, 300, 100, 60, "<zOrder value=\"5\" />");
    const std::string above = "<zOrder value=\"6\" />";
    struct Case {
        const char* what;
        std::string widgets;
        bool fault;
        std::string animation = {}; // the tracks of an animation in the layout's folder
        std::string before = {};    // widgets the layout lists before the egg
    };
    auto track = [](const std::string& tracked, const std::string& from, const std::string& to) {
        return "  <Track name=\"" + tracked + "\" propertytype=\"1\" controllertype=\"1\"><Key frame=\"0\" value=\"" + from +
               "\" flags=\"0\" /><Key frame=\"20\" value=\"" + to + "\" flags=\"0\" /></Track>\n";
    };
    const std::string diamond = Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, above);
    const Case cases[] = {
        {"a diamond over the caption", Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, above), true},
        {"a diamond left of the caption, touching it", Widget("diamond", "screen\\Street\\diamond", 180, 320, 40, 40, above), false},
        {"a diamond one column into the caption", Widget("diamond", "screen\\Street\\diamond", 181, 320, 40, 40, above), true},
        {"a diamond above the caption, touching it", Widget("diamond", "screen\\Street\\diamond", 230, 310, 40, 40, above), false},
        {"a diamond one row into the caption", Widget("diamond", "screen\\Street\\diamond", 230, 311, 40, 40, above), true},
        {"a diamond whose see-through margin lies on the caption", Widget("diamond", "screen\\Street\\diamond", 175, 320, 40, 40, above), false},
        {"a diamond at the caption's depth, listed after the egg: drawn over it",
         Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, "<zOrder value=\"5\" />"), true},
        {"a diamond at the caption's depth, listed before the egg: drawn under it", "", false, "",
         Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, "<zOrder value=\"5\" />")},
        {"a diamond beneath the caption", Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, "<zOrder value=\"4\" />"), false},
        {"a hidden diamond", Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, above + "<Visible value=\"0\" />"), false},
        {"a diamond faded out", Widget("diamond", "screen\\Street\\diamond", 200, 320, 40, 40, above + "<Color value=\"0x00ffffff\" />"), false},
        {"a diamond stretched to twice its size, its corner into the caption",
         Widget("diamond", "screen\\Street\\diamond", 160, 300, 80, 80, above), true},
        {"a diamond scaled to half, about its middle, clear of the caption",
         Widget("diamond", "screen\\Street\\diamond", 185, 320, 40, 40, above + "<Scale value=\"0.5\" />"), false},
        {"a strip showing its see-through frame", Widget("blink", "screen\\Street\\blink", 200, 320, 40, 40, above + "<TileAnimFramesCount value=\"2\" />"), false},
        {"a strip showing its opaque frame",
         Widget("blink", "screen\\Street\\blink", 200, 320, 40, 40, above + "<TileAnimFramesCount value=\"2\" /><TileAnimFrameIndex value=\"1.00000\" />"), true},
        {"a bar lying across the caption's end", Widget("bar", "screen\\Street\\bar", 280, 327, 40, 40, above), true},
        {"the same bar turned upright about its middle, clear of the caption",
         Widget("bar", "screen\\Street\\bar", 280, 327, 40, 40, above + "<Rotate value=\"90\" />"), false},
        {"a faint veil over the caption", Widget("veil", "screen\\Street\\veil", 200, 320, 40, 40, above), false},
        {"a ring round the caption's start, its rim clear of the letters",
         Widget("ring", "screen\\Street\\ring", 206, 327, 100, 40, above), false},
        {"the ring one pixel on, its rim on the first column", Widget("ring", "screen\\Street\\ring", 207, 327, 100, 40, above), true},
        {"a lid over the caption that an animation lifts clear of it", diamond, false, track("diamond|Top", "320", "310")},
        {"a lid over the caption that an animation fades out", diamond, false, track("diamond|Color", "0xffffffff", "0x00ffffff")},
        {"a lid over the caption that an animation lifts, but not clear of it", diamond, true, track("diamond|Top", "320", "311")},
        {"a lid over the caption that an animation of another widget lifts", diamond, true, track("egg|Top", "300", "200")},
        {"the egg lit, standing in for the egg on its rectangle", Widget("egg_lit", "screen\\Street\\diamond", 200, 300, 100, 60, above), false},
        {"a diamond over a note's text",
         Widget("diamond", "screen\\Street\\diamond", 430, 480, 40, 40, above) +
             "  <Widget class=\"TextLabel\" name=\"note\"><Left value=\"450\" /><Top value=\"500\" /><Width value=\"200\" />"
             "<Height value=\"40\" /><zOrder value=\"5\" /><Text value=\"Ring me\" /></Widget>\n",
         true},
    };
    for (const Case& c : cases) {
        WriteLayout(c.before + egg + c.widgets);
        data.Write("screen/Street/lift.xml", "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n" + c.animation +
                                                 "</AnimationContainer>\n");
        const std::vector<std::string> faults = Vyrn::PicturesOverLabels(data.Root());
        EXPECT_EQ(!faults.empty(), c.fault) << c.what << "\n" << JoinLines(faults);
    }
}

} // namespace

namespace {

// The built game: no layout draws a picture over a text, but for the covers a scene takes away in its
// own code (no animation of the data does): each still covers what it hides, so the table stays true.
TEST(BuiltCaptionCheckTest, NoPictureOfTheGameCoversALabel)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    struct Cover {
        const char* layout;
        const char* widget;
        const char* why;
    };
    const Cover takenAwayInCode[] = {
        {"screen\\screen_2_5\\zoom_1\\layout.xml", "zoom1_snow",
         "the snow over the close-up's things fades once the snow is out, before any of them can be found"},
    };
    std::vector<std::string> faults;
    std::vector<int> found(std::size(takenAwayInCode), 0);
    for (const std::string& fault : Vyrn::PicturesOverLabels(VYRN_GAME_DATA_DIR)) {
        bool known = false;
        for (size_t i = 0; i < std::size(takenAwayInCode); ++i)
            if (fault.rfind(std::string(takenAwayInCode[i].layout) + ": the picture of " + takenAwayInCode[i].widget + " ", 0) == 0)
                known = true, ++found[i];
        if (!known)
            faults.push_back(fault);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
    for (size_t i = 0; i < std::size(takenAwayInCode); ++i)
        EXPECT_GT(found[i], 0) << takenAwayInCode[i].widget << " covers nothing any more: " << takenAwayInCode[i].why;
}

// The built game: no layout draws a text over another's letters.
TEST(BuiltCaptionCheckTest, NoLabelOfTheGameCoversAnother)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> faults = Vyrn::LabelsOverLabels(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

// The built game: the workbook's "Button" is the hut's button, a thing to carry; the buttons of a
// machine (the relief's, the steam plant's, the generator's board) are no such thing and write no word.
TEST(BuiltCaptionCheckTest, TheWordButtonCaptionsTheHutsButtonAlone)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    std::vector<std::string> faults, items;
    for (const Vyrn::WrittenCaption& c : Vyrn::ReadCaptions(VYRN_GAME_DATA_DIR, &faults)) {
        if (c.text != "Button")
            continue;
        std::string base = Vyrn::DataName(c.picture);
        base = base.substr(base.find_last_of('\\') + 1);
        (base.rfind("item_", 0) == 0 || Vyrn::DataName(c.picture).rfind("screen\\inventory\\", 0) == 0 ? items : faults)
            .push_back(c.picture);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
    EXPECT_FALSE(items.empty()) << "the hut's button writes no word";
}

} // namespace
