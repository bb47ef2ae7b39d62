/*
 * Tests the text table and its command-line tool by running them on two small folder trees, one of
 * game data and one of sources. The fixture writes both trees and indexes the data folder; each
 * test then scans, merges, writes or imports, and compares the resulting rows or the loc.xml read
 * back. Some tests use their own LocTable, while those that go through RunLocWorkbookTool share
 * the global gLocTable, so they clear it before and after. Paths are built on gBaseFolder, and a
 * file written after the index was built needs a new BuildFileIndex before code that looks it up
 * there.
 */
#include "files/LocTable.h"

#include "files/DataTree.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <tuple>

namespace {

// The lookups as the sources spell them, put together here so that an export of this file finds
// nothing in it.
const std::string kHoItem = std::string("LOC_GET_") + "HOITEM";
const std::string kString = std::string("LOC_GET_") + "STRING";
const std::string kPicItem = std::string("LOC_GET_") + "PICITEM";
const std::string kScrString = std::string("LOC_GET_") + "SCRSTRING";
const std::string kLocGet = std::string("Loc.") + "Get";
const std::string kLocGetC = std::string("Loc.") + "GetC";

using Entry = std::tuple<std::string, std::string, std::string>; // group, text, picture

// Collecting into a set drops row order and repeated rows, so two tables compare equal when they
// hold the same combinations. A test that cares about duplicates has to check RowCount as well.
std::set<Entry> Entries(const LocTable& table)
{
    std::set<Entry> entries;
    for (const LocRow* row : table.Rows())
        entries.insert({row->Group(), row->Source(), row->Picture()});
    return entries;
}

// The WidgetLayout root matters: notes.xml in SetUp has a Widget with a Text too, but under
// another root, and its text is not among the expected ones.
std::string Layout(const std::string& widgets)
{
    return "<?xml version=\"1.0\"?>\n<WidgetLayout version=\"1\">\n" + widgets + "</WidgetLayout>\n";
}

class LocWorkbookToolTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so no test works on an empty root
    // path.
    void SetUp() override
    {
        ASSERT_FALSE(data.Root().empty());
        ASSERT_FALSE(sources.Root().empty());
        // The data folder: layouts with pictures and texts, and a trailer's phrases.
        data.Write("screen/Screen_1_1/layout.xml",
                   Layout("<Widget class=\"Bitmap\" name=\"s1_stake\"><Image value=\"screen\\Screen_1_1\\stake\"/></Widget>\n"
                          "<Widget class=\"TextLabel\" name=\"back\"><Text value=\"Zur\xC3\xBC" "ck\"/></Widget>\n"));
        // The layout names its picture without an extension. This file lets
        // screen\Screen_1_1\stake become stake.png, while inv_stake has no file at all and is
        // expected with .jpg.
        data.Write("screen/Screen_1_1/stake.png", "png");
        data.Write("screen/inventory/items/layout.xml",
                   Layout("<Widget class=\"Bitmap\" name=\"inventory_stake\"><Image value=\"screen\\inventory\\inv_stake\"/></Widget>\n"));
        // The layout lies one folder deeper, yet its text is expected in mainmenu_layout: the
        // group comes from the folder directly under screen, not from sub.
        data.Write("screen/MainMenu/sub/layout.xml",
                   Layout("<Widget class=\"TextLabel\" name=\"new\"><Text value=\"New game\"/></Widget>\n"
                          "<Widget class=\"Bitmap\" name=\"bg\"><Image value=\"x\"/></Widget>\n"));
        data.Write("screen/MainMenu/notes.xml", "<Other><Widget><Text value=\"Not a layout\"/></Widget></Other>");
        // Only the two phrases are expected as rows; the number lines between them are not texts.
        // The last block has a 3 with no phrase after it and must add nothing.
        data.Write("screen/Trailer0101A/text", "1\r\nThe jungle is quiet.\r\n0\r\n0\r\n2\r\nToo quiet.\r\n0\r\n0\r\n3\r\n");
        // Comes after the writes so that the index sees the files above.
        BuildFileIndex(data.Root());

        // The source tree.
        sources.Write("scenes/Screen_1_1.cpp",
                      "void TScreen_1_1::Init()\n{\n"
                      "    AddHiddenObject(\"s1_stake\", 0, " + kHoItem + "(\"Stake\"));\n"
                      "    Show(" + kHoItem + "(\"Orphan\"));\n"
                      "    Hint(" + kString + "(\"It's a good start...\"));\n"
                      "    Hint(" + kString + "(\"Look closer\"));\n"
                      "    Item(" + kPicItem + "(\"inventory_stake\", \"Stakes\"));\n"
                      "    Title(" + kScrString + "(\"Login\",\n          \"Enter your name\"));\n"
                      "    Next(" + kString + "(\n          \"Not on this line\"));\n"
                      "    " + kLocGet + "(\"Play\"); " + kLocGetC + "(\"Options\");\n"
                      "}\n");
        // The lookup in the comment yields the same group and text as the two-line lookup in the
        // scene, so the expected set holds that entry once. "Look closer" also stands in the
        // scene, but under another group, and so counts as two entries.
        sources.Write("frontend/Login.cpp",
                      "// " + kString + "(\"Enter your name\")\nvoid f() { " + kString + "(\"Look closer\"); }\n");
        // Neither this file in a dot folder nor the .txt below may add a text, although both spell
        // a valid lookup.
        sources.Write(".git/hidden.cpp", kString + "(\"Hidden\")");
        sources.Write("notes.txt", kString + "(\"Not a source\")");
    }

    // Callers append file names directly, so the folder has to end with a separator.
    std::string Base() const { return gBaseFolder; }

    std::set<Entry> Expected() const
    {
        // Groups are in lower case, and the two Loc lookups give the empty, common group. "Stake"
        // has its picture through the widget s1_stake named on the same source line; "Orphan" has
        // no such widget and is absent, as is "Not on this line", whose literal starts on the line
        // after its lookup. The layout's UTF-8 bytes C3 BC arrive as the single byte FC.
        return {
            {"", "Play", ""},
            {"", "Options", ""},
            {"screen_1_1", "Stake", Base() + "screen\\Screen_1_1\\stake.png"},
            {"screen_1_1", "It's a good start...", ""},
            {"screen_1_1", "Look closer", ""},
            {"login", "Look closer", ""},
            {"inventory", "Stakes", Base() + "screen\\inventory\\inv_stake.jpg"},
            {"login", "Enter your name", ""},
            {"screen_1_1_layout", "Zur\xFC" "ck", ""},
            {"mainmenu_layout", "New game", ""},
            {"trailer_trailer0101a", "The jungle is quiet.", ""},
            {"trailer_trailer0101a", "Too quiet.", ""},
        };
    }

    DataTree data;
    DataTree sources;
};

// Comparing whole sets makes an extra entry fail as surely as a missing one, which is how the
// decoys in the two trees are checked.
TEST_F(LocWorkbookToolTest, ExportCollectsTheTextsOfSourcesLayoutsAndTrailers)
{
    LocTable table;
    table.ExportSources(sources.Root());
    table.ExportScreens(Base() + "screen\\");
    EXPECT_EQ(Entries(table), Expected());
}

// The export and the running game must derive a group in the same way, or a lookup would miss its
// row. Asking for "Inventory" and "Login" also shows that the capitals of a group do not matter,
// since the rows are stored in lower case.
TEST_F(LocWorkbookToolTest, ExportedGroupsAreTheOnesTheLookupsAskFor)
{
    LocTable table;
    table.ExportSources(sources.Root());
    const std::string unit = sources.Path("scenes/Screen_1_1.cpp");
    EXPECT_NE(table.FindRow(LocTable::GroupOfSourcePath(unit), "It's a good start..."), nullptr);
    EXPECT_NE(table.FindRow(LocTable::GroupOfSourcePath(unit), "Stake"), nullptr);
    EXPECT_NE(table.FindRow("Inventory", "Stakes"), nullptr); // what GetHOItem asks for
    EXPECT_NE(table.FindRow("Login", "Enter your name"), nullptr);
}

// What a scene unit spells: a group or text held in a constant is no text of the export (the text after
// it is no group, nor the group's text), literals written in pieces are one text, escapes are read.
TEST_F(LocWorkbookToolTest, OnlyLookupsSpelledOutAsLiteralsAreExportedAndWhole)
{
    struct Case {
        std::string source;
        std::set<Entry> expected;
    };
    // An empty expected set means that nothing may be exported. A plain string lookup takes the
    // group handed to the scan, screen_1_2, whereas a lookup that spells its own group keeps that
    // one, as screen_2_6 shows.
    const Case cases[] = {
        {kScrString + "(kGroup, \"Held in a constant\");\nSay(\"Not a group\");\n", {}},
        {kScrString + "(kGroup, \"7\"), \"number7\");\nAsk(" + kScrString + "(\"screen_1_2\", \"Spelled\"));\n",
         {{"screen_1_2", "Spelled", ""}}},
        {kScrString + "(\"screen_1_2\", text);\nSay(\"Next line\");\n", {}},
        {kString + "(name);\nNext(\"Not the name\");\n", {}},
        {kLocGet + "(key); Other(\"Not the key\");\n", {}},
        {kScrString + "(\"screen_2_6\", \"Help the lotus sprout. \"\n    \"At the lake.\");\n",
         {{"screen_2_6", "Help the lotus sprout. At the lake.", ""}}},
        {kString + "(\"A \\\"quoted\\\" word\");\n", {{"screen_1_2", "A \"quoted\" word", ""}}},
        {kPicItem + "(widget, \"Rope\");\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Each case replaces the same file and scans it into a new table, so no row of an earlier
        // case can hide a failure.
        sources.Write("scenes/Screen_1_2.cpp", c.source);
        LocTable table;
        // Scans this one file directly, which keeps the other sources of the fixture out of the
        // result.
        ScanSourceFile(sources.Path("scenes/Screen_1_2.cpp"), "screen_1_2", table);
        EXPECT_EQ(Entries(table), c.expected);
    }
}

TEST_F(LocWorkbookToolTest, ExportWritesTheWorkbookAndASecondRunWritesTheSame)
{
    gLocTable.Clear();
    ASSERT_TRUE(RunLocWorkbookTool("quorvane.exe -export", sources.Root()));
    const std::string first = data.Read("loc.xml");
    ASSERT_FALSE(first.empty());
    // The index was built before loc.xml existed and the test does not rebuild it, so the run
    // itself must leave the new file findable.
    EXPECT_GE(GroupFileFind("loc.xml"), 0);

    // Without this the comparison below could pass on rows left from the export instead of those
    // read from the file.
    gLocTable.Clear();
    ASSERT_TRUE(gLocTable.ReadWorkbook(Base() + "loc.xml")) << gLocTable.LastError();
    EXPECT_EQ(Entries(gLocTable), Expected());
    // This run starts from a filled table, so it must merge into the existing rows; added
    // duplicates or a changed order would alter the text. It also shows that the program name in
    // front of the option is not needed.
    ASSERT_TRUE(RunLocWorkbookTool("-export", sources.Root()));
    EXPECT_EQ(data.Read("loc.xml"), first);
    gLocTable.Clear();
}

TEST_F(LocWorkbookToolTest, TranslationsAndUnusedTextsSurviveAnExport)
{
    LocTable table;
    LocRow translated;
    translated.texts[0] = "It's a good start...";
    translated.texts[3] = "Ein guter Anfang";
    translated.texts[kLocGroupText] = "screen_1_1";
    table.AddRow(translated);
    LocRow old;
    old.texts[0] = "No longer used";
    old.texts[2] = "\xD1\xF2\xE0\xF0\xEE\xE5";
    table.AddRow(old);
    ASSERT_TRUE(table.WriteWorkbook(Base() + "loc.xml"));

    LocTable next;
    ASSERT_TRUE(next.ReadWorkbook(Base() + "loc.xml"));
    next.ExportSources(sources.Root());
    next.ExportScreens(Base() + "screen\\");
    ASSERT_TRUE(next.WriteWorkbook(Base() + "loc.xml"));

    LocTable reread;
    ASSERT_TRUE(reread.ReadWorkbook(Base() + "loc.xml"));
    // The fixture gives 12 entries. The translated row has the group and text of one of them and
    // merges with it, while the unused row stays on its own, which makes 13.
    EXPECT_EQ(reread.RowCount(), Expected().size() + 1);
    // Language n is read from texts[n + 1], because texts[0] is the source wording: 2 gives
    // texts[3] and 1 gives texts[2].
    reread.m_iLanguage = 2;
    EXPECT_STREQ(reread.Get("screen_1_1", "It's a good start..."), "Ein guter Anfang");
    reread.m_iLanguage = 1;
    EXPECT_STREQ(reread.GetCommonCStr("No longer used"), "\xD1\xF2\xE0\xF0\xEE\xE5");
}

TEST_F(LocWorkbookToolTest, ARoundTripKeepsEveryText)
{
    LocTable table;
    LocRow row;
    // Fills every slot first, so that no column goes unchecked; the assignments below then replace
    // some of them. The order matters for texts[6], which holds UTF-8, where the lone bytes E9 and
    // 80 would not be valid.
    for (int i = 0; i < kLocRowTexts; ++i)
        row.texts[i] = "Text " + std::to_string(i) + " caf\xE9 \x80 & <b> \"q\" 'a'";
    row.texts[0] = "Source with an ellipsis\x85 & <tags>";
    row.texts[2] = "\xC8\xE3\xF0\xE0 \xB9";                        // Cyrillic and the numero sign
    row.texts[6] = "\xEA\xB2\x8C\xEC\x9E\x84 \xF0\x9F\x98\x80";    // Korean and a character beyond 16 bits
    // A line break inside a cell has to come back as it was, not folded into a space as
    // AddExportRow does.
    row.texts[3] = "line one\nline two";
    row.texts[kLocGroupText] = "screen_2_4a";
    row.texts[kLocPictureText] = Base() + "screen\\a b\\pic.png";
    table.AddRow(row);
    LocRow common;
    common.texts[0] = "Common text";
    common.texts[13] = "Yhteinen";
    table.AddRow(common);
    ASSERT_TRUE(table.WriteWorkbook(Base() + "loc.xml"));

    LocTable reread;
    ASSERT_TRUE(reread.ReadWorkbook(Base() + "loc.xml")) << reread.LastError();
    const auto a = table.Rows();
    const auto b = reread.Rows();
    // Has to be fatal, since the loop indexes both lists with the same r. Pairing by position also
    // requires that the order of the rows survives the file.
    ASSERT_EQ(a.size(), b.size());
    for (size_t r = 0; r < a.size(); ++r)
        for (int i = 0; i < kLocRowTexts; ++i)
            EXPECT_EQ(a[r]->texts[i], b[r]->texts[i]) << a[r]->Source() << " text " << i;
}

TEST_F(LocWorkbookToolTest, WrittenWorkbookIsSpreadsheetMlWithEveryPrefixBound)
{
    LocTable empty;
    TiXmlDocument doc;
    const std::string text = empty.BuildWorkbookText();
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix: both declarations must come first and in this order.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n", 0), 0u);
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ValueStr(), "Workbook");
    EXPECT_STREQ(root->Attribute("xmlns"), "urn:schemas-microsoft-com:office:spreadsheet");
    // TinyXML does not resolve namespaces and would accept an unbound ss prefix, so the binding is
    // checked by hand.
    EXPECT_STREQ(root->Attribute("xmlns:ss"), "urn:schemas-microsoft-com:office:spreadsheet");
    // An empty table still has a worksheet with its header, or the workbook would not open.
    const TiXmlElement* sheet = root->FirstChildElement("Worksheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_STREQ(sheet->Attribute("ss:Name"), "Common");
    const TiXmlElement* header = sheet->FirstChildElement("Table")->FirstChildElement("Row");
    ASSERT_NE(header, nullptr);
    int cells = 0;
    for (const TiXmlElement* c = header->FirstChildElement("Cell"); c; c = c->NextSiblingElement("Cell"))
        ++cells;
    EXPECT_EQ(cells, 14);

    // Control characters have no place in XML 1.0; they are left out rather than break the file.
    LocTable odd;
    LocRow row;
    row.texts[0] = "Bell\x07 text";
    odd.AddRow(row);
    TiXmlDocument oddDoc;
    oddDoc.Parse(odd.BuildWorkbookText().c_str());
    ASSERT_FALSE(oddDoc.Error());
    // Parsing alone does not prove this, as TinyXML also accepts the character written as a
    // reference, which XML 1.0 forbids just the same.
    EXPECT_EQ(odd.BuildWorkbookText().find("&#x07;"), std::string::npos);
}

TEST_F(LocWorkbookToolTest, ImportTakesOnlyTheEnglishColumn)
{
    // The tool works on the global table, so the rows must be put there and not into a local one.
    LocTable& table = gLocTable;
    table.Clear();
    LocRow a;
    a.texts[0] = "Look closer";
    a.texts[1] = "Look closer";
    a.texts[3] = "Genauer hinsehen";
    a.texts[kLocGroupText] = "login";
    table.AddRow(a);
    a.texts[kLocGroupText] = "screen_1_1";
    table.AddRow(a);
    LocRow b;
    b.texts[0] = "Options";
    table.AddRow(b);

    // The translator's workbook, saved back by a spreadsheet program: edited ENGLISH and GERMAN
    // cells, a row the table does not have.
    data.Write("loc_eng.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
               "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><ss:Worksheet ss:Name=\"Login\"><Table>"
               "<Row><Cell><Data ss:Type=\"String\">Look closer</Data></Cell><Cell><Data ss:Type=\"String\">Take a closer look</Data></Cell>"
               "<Cell ss:Index=\"4\"><Data ss:Type=\"String\">Schau genauer</Data></Cell></Row>"
               "<Row><Cell><Data ss:Type=\"String\">New text</Data></Cell><Cell><Data ss:Type=\"String\">Brand new</Data></Cell></Row>"
               "</Table></ss:Worksheet><ss:Worksheet ss:Name=\"Common\"><Table>"
               "<Row><Cell><Data ss:Type=\"String\">Options</Data></Cell><Cell><Data ss:Type=\"String\">Settings</Data></Cell></Row>"
               "</Table></ss:Worksheet></Workbook>");
    // loc_eng.xml was written after SetUp built the index, so the index is built again before the
    // import.
    BuildFileIndex(data.Root());
    ASSERT_TRUE(RunLocWorkbookTool("-import", ""));

    LocTable written;
    ASSERT_TRUE(written.ReadWorkbook(Base() + "loc.xml"));
    // Two rows for "Look closer" and one for "Options"; the workbook's "New text" must not become
    // a fourth.
    ASSERT_EQ(written.RowCount(), 3u);
    EXPECT_STREQ(written.Get("login", "Look closer"), "Take a closer look");
    // Rows of the same wording after the found one take it too.
    EXPECT_STREQ(written.Get("screen_1_1", "Look closer"), "Take a closer look");
    EXPECT_STREQ(written.GetCommonCStr("Options"), "Settings");
    // Language 2 reads texts[3], the fourth column. The workbook offers "Schau genauer" there,
    // placed by ss:Index 4, but the old German must stay.
    written.m_iLanguage = 2;
    EXPECT_STREQ(written.Get("login", "Look closer"), "Genauer hinsehen");
    // The empty group matches a row of any group, so this rules out the new text everywhere.
    EXPECT_EQ(written.FindRow("", "New text"), nullptr);
    table.Clear();
}

TEST_F(LocWorkbookToolTest, MissingTranslatedWorkbookImportsNothingButWritesTheWorkbook)
{
    gLocTable.Clear();
    LocRow a;
    a.texts[0] = "Options";
    gLocTable.AddRow(a);
    EXPECT_FALSE(gLocTable.ImportWorkbook(Base() + "loc_eng.xml"));
    EXPECT_NE(gLocTable.LastError().find("cannot open"), std::string::npos) << gLocTable.LastError();
    // The result tells whether the command line was one for this tool, not whether the import
    // worked: it is true here although the workbook is missing, and false below for options that
    // are not export or import.
    EXPECT_TRUE(RunLocWorkbookTool("-import", ""));
    LocTable written;
    ASSERT_TRUE(written.ReadWorkbook(Base() + "loc.xml"));
    EXPECT_EQ(written.RowCount(), 1u);
    EXPECT_FALSE(RunLocWorkbookTool("-editor -screen 101", ""));
    gLocTable.Clear();
}

TEST_F(LocWorkbookToolTest, MergingNormalisesTheTextAndSkipsEmptyOnes)
{
    LocTable table;
    // The outer blanks go and the line break becomes one space, giving "two lines". The third
    // call, with its double space, comes to the same text and so finds this row and adds its
    // picture, while the blank text between them makes no row.
    table.AddExportRow("  two\r\nlines  ", "Screen_1_1", "");
    table.AddExportRow(" \r\n ", "screen_1_1", "");
    table.AddExportRow("two  lines", "screen_1_1", "pic");
    ASSERT_EQ(table.RowCount(), 1u);
    const LocRow* row = table.FindRow("screen_1_1", "two lines");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Source(), "two lines");
    EXPECT_EQ(row->Picture(), "pic");
    // A text found with the empty group takes over the row, whatever its group.
    table.AddExportRow("two lines", "", "");
    ASSERT_EQ(table.RowCount(), 1u);
    EXPECT_EQ(table.FindRow("", "two lines")->Group(), "");
}

} // namespace
