/*
 * Compares the texts that scene sources and layouts look up with the rows of loc.xml, in both
 * directions. The made-up cases write a small scene, layout and workbook into temporary trees,
 * hand the data root and the source list to MissingTexts or UnaskedTexts, and compare the lines
 * that come back. The last two tests run the same functions over the built data folder and the
 * game's own sources, so they need that folder to exist first and expect no lines at all.
 */
#include "tools/TextCheck.h"
#include "tools/DataCheck.h"

#include <gtest/gtest.h>

#include "tools/CheckLines.h"

#include "files/DataTree.h"

#include <algorithm>
#include <filesystem>

namespace {

// Builds one worksheet with a row per text, the text standing in both cells. The text goes in
// unescaped, so it must hold no characters that XML reserves, or the workbook would no longer
// parse.
std::string Sheet(const std::string& name, const std::vector<std::string>& texts)
{
    std::string sheet = "<Worksheet ss:Name=\"" + name + "\"><Table>";
    for (const std::string& text : texts)
        sheet += "<Row><Cell><Data>" + text + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
    return sheet + "</Table></Worksheet>";
}

// A scene and its layout that look texts up, against a workbook that holds some of them.
TEST(TextCheckTest, NamesEveryTextTheWorkbookLacksInTheGroupItIsLookedUpIn)
{
    DataTree sources;
    DataTree data;
    // The two item lookups name no group themselves; the expected lines show that they are
    // searched for in "inventory", whatever the item's own name is.
    sources.Write("scenes/Screen_1_1.cpp", std::string(R"cpp(
void TScreen_1_1::Enter()
{
    Say(LOC_GET_SCRSTRING("screen_1_1", "Filed where asked."));
    Say(LOC_GET_SCRSTRING("screen_1_1", "Filed under the scene whose name is longer."));
    Say(LOC_GET_SCRSTRING("screen_1_1", "Filed under another scene."));
    Say(LOC_GET_SCRSTRING("screen_1_1", "Nowhere."));
    Take(LOC_GET_PICITEM("inventory_rope", "Rope"));
    Take(LOC_GET_PICITEM("inventory_map", "Map"));
    Say(Loc.Get("Common anywhere"));
}
)cpp"));
    data.Write("screen/screen_1_1/layout.xml", std::string(R"(<?xml version="1.0" ?>
<WidgetLayout version="1">
  <Widget class="TextLabel" name="S11_Label"><Text value="Label in any sheet" /></Widget>
  <Widget class="TextLabel" name="S11_Other"><Text value="Label nowhere" /></Widget>
</WidgetLayout>
)"));
    // The name "screen_1_10" begins with "screen_1_1", so a lookup that compared only the start of
    // a sheet's name would wrongly find the longer scene's text. "Map" exists, but in a scene's
    // sheet and not in Inventory, and so counts as missing. "Rope" is found although the sheet's
    // name is written with a capital.
    data.Write("loc.xml", "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" +
                              Sheet("Common", {"Common anywhere"}) +
                              Sheet("screen_1_1", {"Filed where asked.", "Label in any sheet"}) +
                              Sheet("screen_1_10", {"Filed under the scene whose name is longer."}) +
                              Sheet("screen_1_2", {"Filed under another scene.", "Map"}) +
                              Sheet("Inventory", {"Rope"}) + "</Workbook>\n");

    const std::vector<std::string> missing =
        Vyrn::MissingTexts(data.Root(), {sources.Path("scenes/Screen_1_1.cpp")});
    const std::vector<std::string> expected = {
        "\"Filed under the scene whose name is longer.\" in group \"screen_1_1\" (asked for by Screen_1_1.cpp)",
        "\"Filed under another scene.\" in group \"screen_1_1\" (asked for by Screen_1_1.cpp)",
        "\"Nowhere.\" in group \"screen_1_1\" (asked for by Screen_1_1.cpp)",
        "\"Map\" in group \"inventory\" (asked for by Screen_1_1.cpp)",
        "\"Label nowhere\" in group \"\" (asked for by the layouts of screen_1_1_layout)",
    };
    // The lines are searched for one by one, which leaves their order open.
    for (const std::string& line : expected)
        EXPECT_NE(std::find(missing.begin(), missing.end(), line), missing.end()) << line << "\nin:\n" << JoinLines(missing);
    // With all expected lines found, an equal count rules out extra ones, such as a report about
    // "Rope" or "Common anywhere".
    EXPECT_EQ(missing.size(), expected.size()) << JoinLines(missing);
}

// Rows filed where nothing looks them up, while a source looks their text up elsewhere, are named; rows
// where a source, a layout or the common group finds them are not, nor names no source spells out.
TEST(TextCheckTest, NamesEveryRowFiledInAGroupNothingLooksItUpIn)
{
    DataTree sources;
    DataTree data;
    sources.Write("scenes/Screen_2_3.cpp", std::string(R"cpp(
void TScreen_2_3::Enter()
{
    Say(LOC_GET_SCRSTRING("screen_2_3", "The well is dry."));
    Take(LOC_GET_PICITEM("inventory_rope", "Rope"));
}
)cpp"));
    data.Write("screen/screen_1_4/layout.xml", std::string(R"(<?xml version="1.0" ?>
<WidgetLayout version="1">
  <Widget class="TextLabel" name="S14_Label"><Text value="A label of the clearing" /></Widget>
</WidgetLayout>
)"));
    // "The well is dry." stands in three sheets and is asked for in screen_2_3 alone, so the other
    // two rows are named. "Rope" is right in Inventory and wrong in screen_1_4. "Ant eater" is
    // spelled out by no source and stays unnamed, as does the label, both under the scene and
    // under its layout group.
    data.Write("loc.xml", "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                          "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" +
                              Sheet("Common", {"Said by nobody in the common group"}) +
                              Sheet("screen_2_3", {"The well is dry."}) +
                              Sheet("screen_1_4", {"The well is dry.", "A label of the clearing", "Rope", "Ant eater"}) +
                              Sheet("screen_1_4_layout", {"A label of the clearing"}) +
                              Sheet("Inventory", {"Rope", "The well is dry."}) + "</Workbook>\n");

    const std::vector<std::string> unasked =
        Vyrn::UnaskedTexts(data.Root(), {sources.Path("scenes/Screen_2_3.cpp")});
    const std::vector<std::string> expected = {
        "\"Rope\" in group \"screen_1_4\"",
        "\"The well is dry.\" in group \"inventory\"",
        "\"The well is dry.\" in group \"screen_1_4\"",
    };
    // The expected list is written in sorted order, so sorting a copy makes the comparison
    // independent of the order in which rows are reported.
    std::vector<std::string> sorted = unasked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected) << JoinLines(unasked);
}

TEST(TextCheckTest, AnUnreadableWorkbookIsSaidOnce)
{
    DataTree data;
    // The tag is never closed, so parsing fails.
    data.Write("loc.xml", std::string("<Workbook"));
    const std::vector<std::string> missing = Vyrn::MissingTexts(data.Root(), {});
    // Stops here on any other count, since the next line reads the first element.
    ASSERT_EQ(missing.size(), 1u) << JoinLines(missing);
    // Finding the text at position 0 makes this a test of the beginning; whatever detail follows
    // is left open.
    EXPECT_EQ(missing[0].rfind("loc.xml cannot be read", 0), 0u) << missing[0];
}

// Every text the game's sources and layouts look up stands in the built workbook where it is looked up.
TEST(BuiltTextCheckTest, TheWorkbookHoldsEveryTextAskedFor)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> missing =
        Vyrn::MissingTexts(VYRN_GAME_DATA_DIR, Vyrn::GameSourceFiles(VYRN_SOURCE_DIR));
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts missing from loc.xml:\n" << JoinLines(missing);
}

// Every row of the built workbook stands in a group where the game looks it up.
TEST(BuiltTextCheckTest, EveryRowStandsWhereItIsLookedUp)
{
    ASSERT_TRUE(std::filesystem::is_directory(VYRN_GAME_DATA_DIR)) << "build the sample_data target first";
    const std::vector<std::string> unasked =
        Vyrn::UnaskedTexts(VYRN_GAME_DATA_DIR, Vyrn::GameSourceFiles(VYRN_SOURCE_DIR));
    EXPECT_TRUE(unasked.empty()) << unasked.size() << " rows of loc.xml nothing looks up where they stand:\n"
                                 << JoinLines(unasked);
}

} // namespace
