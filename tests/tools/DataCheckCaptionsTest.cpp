// What the generated pictures write, read from the generator's record beside them: a caption that is a
// name of the data and no word of the workbook is named, and so is a caption drawn over another's
// letters where a layout puts their widgets.
#include "tools/DataCheck.h"

#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "files/DataTree.h"
#include "files/ImageLib.h"
#include "tools/SampleData.h"

#include <filesystem>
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

    void WritePicture(const std::string& path, int width, int height)
    {
        std::filesystem::create_directories(std::filesystem::path(data.Path(path)).parent_path());
        ImageLib::Image image(width, height);
        ASSERT_TRUE(ImageLib::WritePngImage(data.Path(path), &image));
    }

    static std::string Widget(const std::string& name, const std::string& image, int left, int top, int width, int height)
    {
        return "  <Widget class=\"Bitmap\" name=\"" + name + "\"><Left value=\"" + std::to_string(left) +
               "\" /><Top value=\"" + std::to_string(top) + "\" /><Width value=\"" + std::to_string(width) +
               "\" /><Height value=\"" + std::to_string(height) + "\" /><Image value=\"" + image + "\" /></Widget>\n";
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

} // namespace

namespace {

// The built game: no layout draws a text over another's letters.
TEST(BuiltCaptionCheckTest, NoLabelOfTheGameCoversAnother)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> faults = Vyrn::LabelsOverLabels(VYRN_GAME_DATA_DIR);
    EXPECT_TRUE(faults.empty()) << faults.size() << ":\n" << JoinLines(faults);
}

} // namespace
