/*
 * Writes small spreadsheet workbooks as XML, reads them into a text table and checks which wording
 * a lookup gives back. A worksheet's name becomes the group of its rows, the first cell of a row
 * is the English key and the cells after it hold the languages. A lookup goes by group and key,
 * then by the language set on the table, and falls back to the key when nothing fits. The tests
 * also cover what is reported about missing texts, how damaged workbooks are refused and how texts
 * change between code pages.
 */
#include "files/LocTable.h"

#include "files/DataTree.h"
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A worksheet as the cells' UTF-8 texts; "\x01" stands for a cell without data.
struct Sheet {
    // Becomes the group of the sheet's rows in lower case: "Screen_1_1" is found as "screen_1_1".
    std::string name;
    // Cell i of a row ends up in texts[i]; a row may stop early, and the columns it lacks then
    // count as empty.
    std::vector<std::vector<std::string>> rows;
};

// Names and cells go into the XML as they are, so a text with an ampersand or an angle bracket has
// to be passed already escaped.
std::string MakeWorkbook(const std::vector<Sheet>& sheets)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n";
    for (const Sheet& sheet : sheets) {
        xml += "<Worksheet ss:Name=\"" + sheet.name + "\"><Table>\n";
        for (const auto& row : sheet.rows) {
            xml += "<Row>";
            // An empty string still writes a Data element with nothing in it, while "\x01" writes
            // a cell with no Data at all. The reader has to take both as an empty text without
            // losing the column.
            for (const std::string& cell : row)
                xml += cell == "\x01" ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
            xml += "</Row>\n";
        }
        xml += "</Table></Worksheet>\n";
    }
    return xml + "</Workbook>\n";
}

// The key comes first, so language n stands in column n + 1: GERMAN is column 3 and language 2. A
// row that starts with this title is not kept as a text.
const std::vector<std::string> kHeader = {"Original (DONT EDIT!!!)", "ENGLISH", "RUSSIAN", "GERMAN", "FRENCH",
                                          "DUTCH", "KOREAN", "JAPANESE", "SPANISH", "PORTUGUESE", "ITALIEN",
                                          "SWEDISCH", "NORWEGIAN", "FINNISH"};

// Each test gets a data folder and a table of its own, so neither rows nor the record of reported
// texts pass from one test to the next.
class LocTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(tree.Root().empty()); }

    // Writes the workbook into the data folder and reads it into the table.
    bool Read(const std::string& xml, const std::string& name = "loc.xml")
    {
        tree.Write(name, xml);
        // Indexing follows the write so that the index covers the new file. A test that reads a
        // second workbook calls Clear on the table first.
        BuildFileIndex(tree.Root());
        return table.ReadWorkbook(gBaseFolder + name);
    }

    DataTree tree;
    LocTable table;
};

TEST_F(LocTableTest, LooksUpTheEnglishWordingInEveryLanguageAndCodePage)
{
    // The Korean text sits in column 6 and is asked for as language 5, the Finnish one in column
    // 13 as language 12.
    ASSERT_TRUE(Read(MakeWorkbook({{"Common",
                                    {kHeader,
                                     {"Play", "Play!", "Играть", "Spielen", "", "", "게임", "", "Jugar", "", "", "", "",
                                      "Pelaa"}}}})));
    struct Case {
        uint8_t language;
        std::string expected;
    };
    const Case cases[] = {
        {0, "Play!"},
        {1, "\xC8\xE3\xF0\xE0\xF2\xFC"},        // code page 1251
        {2, "Spielen"},
        {3, "Play"},                            // empty cell: the source
        {5, "\xEA\xB2\x8C\xEC\x9E\x84"},        // UTF-8
        {7, "Jugar"},
        {12, "Pelaa"},
        {40, "Play"},                           // no such language: the source
    };
    for (const Case& c : cases) {
        table.m_iLanguage = c.language;
        // The copy into a string makes this compare characters, not addresses. The expected bytes
        // are in the language's own encoding: six Cyrillic letters take six bytes, two Korean
        // syllables take six as well, three each.
        EXPECT_EQ(std::string(table.GetCommonCStr("Play")), c.expected) << int(c.language);
        EXPECT_EQ(table.GetCommonString("Play"), c.expected) << int(c.language);
    }
}

TEST_F(LocTableTest, EllipsisBecomesThreeFullStopsInLanguagesButNotInTheSource)
{
    ASSERT_TRUE(Read(MakeWorkbook({{"Common",
                                    {{"Loading…", "Loading…", "Загрузка…", "", "Chargement…", "", "로딩…"}}}})));
    // The key is given in the Western code page, where the ellipsis is the single byte 0x85. The
    // row is found by it because the source text keeps its ellipsis; with three full stops in the
    // source this lookup would miss.
    const LocRow* row = table.FindRow("", "Loading\x85");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->texts[1], "Loading...");
    EXPECT_EQ(row->texts[2], "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0...");
    EXPECT_EQ(row->texts[4], "Chargement...");
    EXPECT_EQ(row->texts[6], "\xEB\xA1\x9C\xEB\x94\xA9...");
}

TEST_F(LocTableTest, EditorSwitchShowsTheSourceAndMissingTextsShowTheKey)
{
    ASSERT_TRUE(Read(MakeWorkbook({{"Common", {{"Options", "Settings", "", "Optionen"}}}})));
    table.m_iLanguage = 2;
    EXPECT_STREQ(table.GetCommonCStr("Options"), "Optionen");
    // The switch outranks the language, which is still 2 here and gave "Optionen" a moment before.
    table.m_bShowOriginal = true;
    EXPECT_STREQ(table.GetCommonCStr("Options"), "Options");
    EXPECT_STREQ(table.Get("", "Options"), "Options");

    const char* key = "Not in the workbook";
    // Both sides are char pointers, so this compares addresses: a missing text gives back the very
    // pointer passed in, not a copy. The caller's key must therefore live as long as the result is
    // used.
    EXPECT_EQ(table.GetCommonCStr(key), key);
    EXPECT_EQ(table.GetSourceString("Screen_1_1.cpp", key), key);
    // A null key gives an empty string, so callers can use the result without checking it.
    EXPECT_STREQ(table.Get("", nullptr), "");
}

// A text the workbook lacks in the group asked for shows its English key in every language: the
// developer hears of it once per group and key; a text found elsewhere only is missing all the same.
TEST_F(LocTableTest, ATextMissingFromItsGroupIsReportedOncePerGroup)
{
    plat::DebugOutputCapture silentWhileEmpty;
    EXPECT_STREQ(table.Get("screen_1_1", "Nothing read yet"), "Nothing read yet");
    EXPECT_EQ(silentWhileEmpty.Text().find("Loc:"), std::string::npos) << "an empty table is not a workbook yet";

    ASSERT_TRUE(Read(MakeWorkbook({{"screen_1_10", {kHeader, {"Nice place", "Nice place"}}},
                                   {"Inventory", {kHeader, {"Rope", "Rope"}}}})));
    plat::DebugOutputCapture output;
    struct Case {
        const char* group;
        const char* key;
        bool reported;
    };
    const Case cases[] = {
        {"screen_1_10", "Nice place", false},
        {"screen_1_1", "Nice place", true},  // a prefix of the group that holds it
        {"screen_1_1", "Nice place", false}, // said once
        {"", "Nice place", false},           // the common group takes any row
        {"Inventory", "Rope", false},
        {"inventory", "Sun disc", true},
        {"screen_1_1", "", false},
    };
    // The output grows over all cases, so said holds the line count before the current one. The
    // second case adds a line, 1 - 0; the third asks the same again and adds none, 1 - 1.
    size_t said = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " / " + c.key);
        // Each wording in this workbook equals its key, so the text returned looks the same
        // whether a row was found or not. Only the debug output tells the two apart.
        EXPECT_STREQ(table.Get(c.group, c.key), c.key);
        const std::string text = output.Text();
        const size_t now = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(now - said, c.reported ? 1u : 0u) << text;
        said = now;
    }
    EXPECT_NE(output.Text().find("Loc: no text \"Nice place\" in group \"screen_1_1\""), std::string::npos)
        << output.Text();
    // The same key was already reported for "screen_1_1", but a new group counts as a new miss.
    // The group is taken from the file name in the path.
    EXPECT_STREQ(table.GetSourceString("scenes/Screen_1_2.cpp", "Nice place"), "Nice place");
    EXPECT_NE(output.Text().find("in group \"screen_1_2\""), std::string::npos) << "the unit's own group";

    // "Sun disc" was reported for "inventory" above. Clear has to forget that too, or the new
    // workbook's missing text would go unsaid.
    table.Clear();
    ASSERT_TRUE(Read(MakeWorkbook({{"Common", {kHeader, {"Other", "Other"}}}})));
    plat::DebugOutputCapture again;
    table.Get("inventory", "Sun disc");
    EXPECT_NE(again.Text().find("Sun disc"), std::string::npos) << "a table read anew says it again";
}

// What the game asks for, however it asks: the hook hears every lookup with the group it was asked in
// and whether a row answered it or the key stood in its place.
struct HeardLookup {
    // The group arrives in lower case and is empty for the common lookups; the key arrives as it
    // was asked.
    std::string group, key;
    bool answered;
    // Compares all three members, which lets a test check a whole lookup with one EXPECT_EQ.
    bool operator==(const HeardLookup&) const = default;
};
// Global because the hook below is a lambda without captures and cannot reach a test's local
// variables.
std::vector<HeardLookup> gHeard;

TEST_F(LocTableTest, TheLookupHookHearsEveryLookupWithItsGroupAndWhetherARowAnswered)
{
    // Takes the hook off when the test ends, also when a failed ASSERT leaves it early. Otherwise
    // the hook would stay in place and go on filling gHeard during later tests.
    struct Unhook {
        ~Unhook() { SetLocLookupHook(nullptr); }
    } unhook;
    SetLocLookupHook([](const std::string& group, const std::string& key, const LocRow* row) {
        // A null row means that the key stood in for a text.
        gHeard.push_back({group, key, row != nullptr});
    });
    gHeard.clear();
    table.Get("screen_1_1", "Nothing read yet");
    EXPECT_TRUE(gHeard.empty()) << "an empty table is not a workbook yet";

    ASSERT_TRUE(Read(MakeWorkbook({{"screen_1_8", {kHeader, {"Flute", "Flute"}}},
                                   {"Inventory", {kHeader, {"Rope", "Rope"}}}})));
    struct Case {
        // A plain function pointer: the lambdas in the table capture nothing and get the table as
        // their argument.
        const char* (*lookUp)(const LocTable&);
        HeardLookup heard;
    };
    // The cases cover the ways to ask. An item is looked up in "inventory", a source path in the
    // group of its base name, so "TScreen_1_8.cpp" misses the row of "screen_1_8", and the common
    // lookups take a row of any group.
    const Case cases[] = {
        {[](const LocTable& t) { return t.Get("Screen_1_8", "Flute"); }, {"screen_1_8", "Flute", true}},
        // The text stands in another scene's group: the key shows, however often it is asked.
        {[](const LocTable& t) { return t.Get("screen_2_3", "Flute"); }, {"screen_2_3", "Flute", false}},
        {[](const LocTable& t) { return t.Get("screen_2_3", "Flute"); }, {"screen_2_3", "Flute", false}},
        {[](const LocTable& t) { return t.GetSourceString("scenes/location1/TScreen_1_8.cpp", "Flute"); },
         {"tscreen_1_8", "Flute", false}},
        {[](const LocTable& t) { return t.GetSourceString("scenes/screen_1_8.cpp", "Flute"); },
         {"screen_1_8", "Flute", true}},
        {[](const LocTable& t) { return t.GetHOItem("Rope"); }, {"inventory", "Rope", true}},
        {[](const LocTable& t) { return t.GetHOItem("Flute"); }, {"inventory", "Flute", false}},
        {[](const LocTable& t) { return t.GetCommonCStr("Rope"); }, {"", "Rope", true}},
        {[](const LocTable& t) { return t.GetCommonCStr("Ship(n/4)"); }, {"", "Ship(n/4)", false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard.group + " / " + c.heard.key);
        gHeard.clear();
        c.lookUp(table);
        // Exactly one entry per call, for a repeated miss too: the hook is told each time, while
        // the debug output names a miss once.
        ASSERT_EQ(gHeard.size(), 1u);
        EXPECT_EQ(gHeard[0], c.heard);
    }
    gHeard.clear();
    EXPECT_STREQ(table.Get("screen_1_8", ""), "");
    EXPECT_TRUE(gHeard.empty()) << "an empty key asks for nothing";
}

TEST_F(LocTableTest, KeysAreMatchedWithTheirBlanksNormalised)
{
    ASSERT_TRUE(Read(MakeWorkbook({{"Common", {{"It's a good start", "Good start"}}}})));
    // Tabs count as blanks, runs of blanks as one, and blanks at the ends do not count. A line
    // feed vanishes, so "a\n good" still matches through the blank beside it, while "a\ngood"
    // turns into "agood".
    for (const char* key : {"It's a good start", "  It's  a good\tstart ", "It's a\n good start", "It's a \ngood start"})
        EXPECT_STREQ(table.GetCommonCStr(key), "Good start") << key;
    // A line feed alone joins the words around it.
    EXPECT_STREQ(table.GetCommonCStr("It's a\ngood start"), "It's a\ngood start");
}

TEST_F(LocTableTest, GroupsChooseAmongRowsOfTheSameWording)
{
    // "Rope" stands in three worksheets with three wordings, so the answer shows which row was
    // chosen. "Look closer" stands in one only, which shows when a group shuts it out.
    ASSERT_TRUE(Read(MakeWorkbook({
        {"Screen_1_1", {{"Rope", "Rope (scene)"}, {"Look closer", "Closer!"}}},
        {"Inventory", {{"Rope", "Rope (item)"}}},
        {"Common", {{"Rope", "Rope (common)"}}},
    })));
    EXPECT_STREQ(table.Get("", "Rope"), "Rope (scene)"); // the worksheet read first
    EXPECT_STREQ(table.Get("screen_1_1", "Rope"), "Rope (scene)");
    EXPECT_STREQ(table.Get("Screen_1_1", "Rope"), "Rope (scene)");
    EXPECT_STREQ(table.GetHOItem("Rope"), "Rope (item)");
    EXPECT_STREQ(table.GetCommonCStr("Rope"), "Rope (scene)");
    EXPECT_STREQ(table.GetSourceString("/work/scenes/location1/Screen_1_1.cpp", "Look closer"), "Closer!");
    EXPECT_STREQ(table.GetSourceString("C:\\Game\\Screen_1_1.cpp", "Look closer"), "Closer!");
    // The group here is "login", which has no such row. The text in "screen_1_1" is not borrowed,
    // and the key comes back.
    EXPECT_STREQ(table.GetSourceString("/work/frontend/Login.cpp", "Look closer"), "Look closer");
    // A unit name without a dot asks for no group at all.
    EXPECT_STREQ(table.GetSourceString("Makefile", "Look closer"), "Closer!");
    // Rows with the same key do not replace each other: three for "Rope" and one for "Look
    // closer".
    ASSERT_EQ(table.RowCount(), 4u);
    EXPECT_EQ(table.FindRow("", "Rope")->Group(), "screen_1_1");
    // Although a worksheet is called "Common", no row can be found under that name. Its texts are
    // reached through the empty group, which searches all rows.
    EXPECT_EQ(table.FindRow("common", "Rope"), nullptr);
}

TEST(LocTableGroupTest, GroupOfASourcePathIsItsLowerCasedBaseName)
{
    // Both kinds of slash end a folder name. The part after the last dot is dropped and earlier
    // dots are removed, so "a.b.cpp" gives "ab". Without a dot in the file name the group is
    // empty, and a dot in a folder name does not help.
    const std::pair<const char*, const char*> cases[] = {
        {"Screen_1_1.cpp", "screen_1_1"},
        {"/work/main/scenes/location2/Puzzle_2_4a.cpp", "puzzle_2_4a"},
        {"D:\\src\\frontend\\Login.cpp", "login"},
        {"a.b.cpp", "ab"},
        {"Makefile", ""},
        {"folder.d/Makefile", ""},
        {"", ""},
    };
    for (const auto& [path, group] : cases)
        EXPECT_EQ(LocTable::GroupOfSourcePath(path), group) << path;
}

TEST_F(LocTableTest, HeaderRowsEmptySourcesAndShortRowsAreHandled)
{
    ASSERT_TRUE(Read(MakeWorkbook({{"Screen_2_1",
                                    {kHeader,
                                     {"", "no source"},
                                     {"Short", "Brief"},
                                     {"Gap", "\x01", "", "Lücke"},
                                     {"\x01", "Only english"}}}})));
    // Of the five rows only "Short" and "Gap" stay. The header goes, and so do the two rows whose
    // source is empty or has no data, since nothing could look them up.
    ASSERT_EQ(table.RowCount(), 2u);
    // Language 7 would be column 8, but the row ends after column 1, so the source is shown.
    table.m_iLanguage = 7;
    EXPECT_STREQ(table.Get("screen_2_1", "Short"), "Short");
    table.m_iLanguage = 0;
    EXPECT_STREQ(table.Get("screen_2_1", "Short"), "Brief");
    // A cell without data keeps its column: the German text stays German.
    table.m_iLanguage = 2;
    // The literal is split because "c" is a hex digit: written in one piece, the escape would run
    // on into "cke".
    EXPECT_STREQ(table.Get("", "Gap"), "L\xFC" "cke");
    table.m_iLanguage = 0;
    // The English cell has no data, so even English falls back to the source.
    EXPECT_STREQ(table.Get("", "Gap"), "Gap");
}

TEST_F(LocTableTest, ReadsWhatASpreadsheetProgramSavesBack)
{
    // Prefixed elements under a prefix of its own choosing, its styles and options, cells left out
    // before a numbered one, and rich text.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
        "<s:Workbook xmlns:s=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">"
        "<s:Styles><s:Style s:ID=\"Default\" s:Name=\"Normal\"/></s:Styles>"
        "<s:Worksheet s:Name=\"Login\"><s:Table s:ExpandedColumnCount=\"14\"><s:Column s:Width=\"300\"/>"
        "<s:Row><s:Cell><s:Data s:Type=\"String\">Enter your name</s:Data></s:Cell>"
        "<s:Cell s:Index=\"4\" s:StyleID=\"Default\"><s:Data s:Type=\"String\">Name eingeben</s:Data></s:Cell>"
        "<s:Cell s:Index=\"14\"><s:Data s:Type=\"String\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
        "<Font html:Color=\"#FF0000\">Kirjoita</Font><B>Nimi</B></s:Data></s:Cell></s:Row>"
        "</s:Table><x:WorksheetOptions/></s:Worksheet></s:Workbook>";
    ASSERT_TRUE(Read(xml)) << table.LastError();
    // The element prefix differs from the other workbooks, so a match shows that elements are
    // recognised by their namespace and not by the letters before the colon.
    const LocRow* row = table.FindRow("login", "Enter your name");
    ASSERT_NE(row, nullptr);
    // The file counts cells from 1 and the table from 0: ss:Index 4 becomes texts[3], and 14
    // becomes texts[13].
    EXPECT_EQ(row->texts[3], "Name eingeben");
    // The text is split over a Font and a B element. The pieces are joined in order with no blank
    // added between them.
    EXPECT_EQ(row->texts[13], "KirjoitaNimi");
    // The cells jumped over by the index are left empty, not filled from a neighbour.
    EXPECT_EQ(row->texts[1], "");
    EXPECT_EQ(row->texts[2], "");
}

TEST_F(LocTableTest, LibreOfficeCopyOfAWorkbookReadsLikeTheOriginal)
{
    // These workbooks are read straight from the fixtures folder, so neither the data folder nor
    // its index is involved.
    const std::string dir = std::string(VYRN_FIXTURES_DIR) + "/files/loc/";
    LocTable original;
    ASSERT_TRUE(original.ReadWorkbook(dir + "loc_written.xml")) << original.LastError();
    LocTable saved;
    ASSERT_TRUE(saved.ReadWorkbook(dir + "loc_libreoffice.xml")) << saved.LastError();
    ASSERT_EQ(original.RowCount(), 6u);
    const auto a = original.Rows();
    const auto b = saved.Rows();
    ASSERT_EQ(a.size(), b.size());
    // Compares position by position, so the saved copy must keep the order of the rows as well as
    // the texts, the picture column included.
    for (size_t i = 0; i < a.size(); ++i)
        for (int t = 0; t < kLocRowTexts; ++t)
            EXPECT_EQ(a[i]->texts[t], b[i]->texts[t]) << a[i]->Source() << " text " << t;
    saved.m_iLanguage = 1;
    // Seven Cyrillic letters in code page 1251, one byte each.
    EXPECT_STREQ(saved.GetHOItem("Stakes"), "\xCA\xEE\xEB\xFB\xF8\xEA\xE8");
    EXPECT_EQ(saved.FindRow("inventory", "Stakes")->Picture(), "/data/screen/inventory/stake.png");
}

TEST_F(LocTableTest, BrokenWorkbooksAreRefusedWithAMessage)
{
    const std::string good = "<Row><Cell><Data ss:Type=\"String\">Kept</Data></Cell></Row>";
    const std::string open = "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                             "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">";
    struct Case {
        const char* what;
        std::string xml;
        // How many rows the table still holds after the failed read.
        size_t rowsKept;
        const char* message;
    };
    // In these cases rows survive only from worksheets completed before the fault. The good row
    // ahead of a bad cell index is lost with its worksheet, while in the last case "a" keeps its
    // row and "c", after the faulty "b", is not read at all.
    const Case cases[] = {
        {"empty file", "", 0, "not well-formed"},
        {"cut short", open + "<Worksheet ss:Name=\"a\"><Table>" + good, 0, "not well-formed"},
        {"not a workbook", "<WidgetLayout version=\"1\"/>", 0, "no Workbook element"},
        {"cell index going back",
         open + "<Worksheet ss:Name=\"a\"><Table>" + good +
             "<Row><Cell ss:Index=\"3\"><Data>x</Data></Cell><Cell ss:Index=\"2\"><Data>y</Data></Cell></Row>"
             "</Table></Worksheet></Workbook>",
         0, "cell index \"2\""},
        {"cell index not a number",
         open + "<Worksheet ss:Name=\"a\"><Table><Row><Cell ss:Index=\"two\"><Data>x</Data></Cell></Row>"
                "</Table></Worksheet></Workbook>",
         0, "cell index \"two\""},
        {"worksheet without a table",
         open + "<Worksheet ss:Name=\"a\"><Table>" + good + "</Table></Worksheet><Worksheet ss:Name=\"b\"/>"
                "<Worksheet ss:Name=\"c\"><Table>" + good + "</Table></Worksheet></Workbook>",
         1, "worksheet \"b\" has no Table"},
    };
    for (const Case& c : cases) {
        // Rows of the case before would otherwise be counted in RowCount.
        table.Clear();
        EXPECT_FALSE(Read(c.xml)) << c.what;
        EXPECT_EQ(table.RowCount(), c.rowsKept) << c.what;
        EXPECT_NE(table.LastError().find(c.message), std::string::npos) << c.what << ": " << table.LastError();
    }
    table.Clear();
    // A file that is not there fails like a broken one, with false, a message and no rows, but the
    // message tells the two apart.
    EXPECT_FALSE(table.ReadWorkbook(gBaseFolder + "missing.xml"));
    EXPECT_NE(table.LastError().find("cannot open"), std::string::npos) << table.LastError();
    EXPECT_EQ(table.RowCount(), 0u);
}

TEST_F(LocTableTest, CellsKeepTheirBlanks)
{
    // Blanks are evened out only when keys are compared; the wording itself comes back as typed.
    // The two bytes C2 A0 are a no-break space in UTF-8 and become the single byte A0. A cell
    // holding just that counts as a text, so "Blank" does not fall back to its key.
    ASSERT_TRUE(Read(MakeWorkbook({{"Common",
                                    {kHeader,
                                     {"Score: ", "Score: ", "", "Punkte: "},
                                     {"Name", "  Name  of\tthe  player "},
                                     {"Blank", "\xC2\xA0", "", " \xC2\xA0 "}}}})));
    struct Case {
        uint8_t language;
        const char* key;
        const char* expected;
    } const cases[] = {
        {0, "Score: ", "Score: "},
        {2, "Score: ", "Punkte: "},
        {0, "Name", "  Name  of\tthe  player "},
        {0, "Blank", "\xA0"},
        {2, "Blank", " \xA0 "},
    };
    for (const Case& c : cases) {
        table.m_iLanguage = c.language;
        EXPECT_STREQ(table.GetCommonCStr(c.key), c.expected) << int(c.language) << " " << c.key;
    }
}

TEST_F(LocTableTest, CellsPastTheLastColumnAreIgnored)
{
    // Three cells more than a row can hold. They must be dropped without writing past the row's
    // texts or changing the picture in kLocPictureText.
    std::vector<std::string> cells(kLocRowTexts + 3, "x");
    cells[0] = "Wide";
    cells[kLocPictureText] = "pic";
    ASSERT_TRUE(Read(MakeWorkbook({{"Common", {cells}}})));
    ASSERT_EQ(table.RowCount(), 1u);
    EXPECT_EQ(table.FindRow("", "Wide")->Picture(), "pic");
}

TEST(LocTextConversionTest, CodePagesConvertBothWays)
{
    // The second argument is the language, which decides the code page: the same bytes C8 E3 are
    // Cyrillic letters for language 1 and accented Latin ones for language 0.
    EXPECT_EQ(LangToWide("\xC8\xE3\xF0\xE0", 1), u"Игра");
    EXPECT_EQ(LangToWide("\xC8\xE3", 0), u"Èã");
    EXPECT_EQ(WideToLang(u"Игра", 1), "\xC8\xE3\xF0\xE0");
    // A character the code page lacks becomes its default character, one byte per character.
    EXPECT_EQ(WideToLang(u"a\u4E00b", 0), "a?b");
    // The Western code page has no Cyrillic letter, hence the question mark, but it does hold the
    // euro sign, as byte 0x80.
    EXPECT_EQ(WideToLang(u"Ж€", 0), "?\x80");
    EXPECT_EQ(Utf8ToWide("게임…"), u"게임…");
    EXPECT_EQ(WideToUtf8(u"게임…"), "게임…");
    EXPECT_EQ(AnsiToWide("caf\xE9"), u"café");
    EXPECT_EQ(WideToAnsi(u"café"), "caf\xE9");
    EXPECT_EQ(WideToAnsi(u""), "");
}

} // namespace
