/*
 * Checks tweakable constants: values wrapped in the M macro that can be edited in the source and
 * taken over while the program runs. The argument and line-info parsers are tested first, then the
 * scan that finds records in memory and enters them in a ModValRegistry by file path and line. The
 * reparse tests write a source file, register a matching record per line, call ReparseModValues
 * and read the results back with ModValUse. Messages arrive through the registry's report
 * callback, which Reports collects. Two tests work on the process-wide registry and on this file's
 * own text, so the code here is test data as well.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Last: its M( macro is for the game's own code, not for the headers above.
#include "files/ModVal.h"

namespace {

// Must stay directly above the function that uses the macro: the line number is taken as this line
// plus one, and the image scan test looks the record up under it. Anything put between the two
// breaks that test.
const int kTweakedLine = __LINE__ + 1;
int TweakedWidth() { return M(42); }

// The tag spelled at run time, so that the scan of this executable finds only real records.
std::string Tag()
{
    return std::string("VYRN") + "MODVAL";
}

// A record as the macro lays it out, in memory of our own.
std::vector<unsigned char> MakeRecord(const std::string& path, int line, int number)
{
    std::vector<unsigned char> record(1 + kModValPointerSize, 0);
    record[0] = 1;
    const std::string text = Tag() + path + std::to_string(line) + "," + std::to_string(number);
    record.insert(record.end(), text.begin(), text.end());
    record.push_back(0);
    return record;
}

// Collects each message as a pair of text and caption. Attach stores this object's address in the
// registry's callback, so the object must stay in place for as long as the registry may report.
struct Reports {
    std::vector<std::pair<std::string, std::string>> shown;

    void Attach(ModValRegistry& registry)
    {
        registry.report = [this](const std::string& text, const std::string& caption) {
            shown.emplace_back(text, caption);
        };
    }
};

TEST(ModValParseTest, ArgumentsParseAsTextIntegerOrFloat)
{
    struct TextCase {
        const char* argument;
        bool ok;
        const char* text;
    };
    // Escapes are decoded and blanks before the closing parenthesis are accepted, as is a missing
    // parenthesis. An unknown escape, a missing closing quote or an argument that does not start
    // with a quote is refused.
    const TextCase texts[] = {
        {"\"a\\tb\")", true, "a\tb"},
        {"\"line\\nq\\\"\\\\\"  )", true, "line\nq\"\\"},
        {"\"no paren\"", true, "no paren"},
        {"\"bad \\q escape\")", false, ""},
        {"\"unterminated)", false, ""},
        {"5)", false, ""},
    };
    for (const TextCase& c : texts) {
        std::string out = "old";
        EXPECT_EQ(ParseModValString(c.argument, out), c.ok) << c.argument;
        if (c.ok) {
            EXPECT_EQ(out, c.text) << c.argument;
        }
    }

    struct IntCase {
        const char* argument;
        bool ok;
        int value;
    };
    // Unlike text, an integer needs the parenthesis directly behind its last digit, so "12" and
    // "12 )" both fail. Hex takes either case of the x and may carry a sign: "-0x10" is -16.
    const IntCase ints[] = {
        {"0x1F)", true, 31}, {"0X1f)", true, 31}, {"-12)", true, -12}, {"0)", true, 0}, {"-0x10)", true, -16},
        {"12", false, 0},    {"1.5)", false, 0},  {")", false, 0},     {"0x)", false, 0}, {"12 )", false, 0},
    };
    for (const IntCase& c : ints) {
        int out = 99;
        EXPECT_EQ(ParseModValInt(c.argument, out), c.ok) << c.argument;
        // Checked on failure too: out starts at 99 and must come back as 0, so a refused argument
        // does not leave the old value standing.
        EXPECT_EQ(out, c.value) << c.argument;
    }

    struct FloatCase {
        const char* argument;
        bool ok;
        double value;
    };
    // Whole numbers and a bare trailing point count as floats, and one f may follow. Exponents, a
    // second f and a point without digits are refused.
    const FloatCase floats[] = {
        {"-2.5f)", true, -2.5}, {"0.25)", true, 0.25}, {"3)", true, 3.0},   {"2.)", true, 2.0},
        {"1e5)", false, 0.0},   {"abc)", false, 0.0},  {"-.f)", false, 0.0}, {"1.5ff)", false, 0.0},
    };
    for (const FloatCase& c : floats) {
        double out = 99.0;
        EXPECT_EQ(ParseModValFloat(c.argument, out), c.ok) << c.argument;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(out, c.value) << c.argument;
        }
    }
}

TEST(ModValParseTest, LineInfoSplitsPathLineAndNumber)
{
    struct Case {
        const char* text;
        bool ok;
        const char* path;
        int line;
        int number;
    };
    const Case cases[] = {
        {"/src/scenes/Screen_1_1.cpp120,7", true, "/src/scenes/Screen_1_1.cpp", 120, 7},
        {"C:\\src\\a.cpp1,0", true, "C:\\src\\a.cpp", 1, 0},
        {"a.cpp12", false, "a.cpp12", 0, 0},
        {"12,3", false, "12,3", 0, 0},
        {"a.cpp,3", false, "a.cpp,3", 0, 0},
        {"a.cpp3,", false, "a.cpp3,", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int line = 0;
        int number = 0;
        EXPECT_EQ(ParseModValLineInfo(text, line, number), c.ok) << c.text;
        EXPECT_EQ(text, c.path) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
}

TEST(ModValScanTest, RangeScanRegistersWellFormedRecordsOnly)
{
    std::vector<unsigned char> memory(7, 'x');
    // A tag too close to the start to have a record before it.
    const std::string early = Tag() + "early.cpp1,1";
    // Puts the tag at offset 2, with fewer bytes in front of it than the head of a record takes
    // up.
    memory.insert(memory.begin() + 2, early.begin(), early.end());
    const auto first = MakeRecord("/src/a.cpp", 10, 3);
    // Positions are kept as offsets because the vector may move its bytes while it grows; pointers
    // are formed once the memory is complete.
    const size_t firstAt = memory.size();
    memory.insert(memory.end(), first.begin(), first.end());
    // The ten filler bytes leave room for a record head, so this tag is turned down for its text,
    // which carries no line and number.
    const std::string junk = "zzzzzzzzzz" + Tag() + "no numbers";
    memory.insert(memory.end(), junk.begin(), junk.end());
    memory.push_back(0);
    const auto second = MakeRecord("/src/b.cpp", 4, 0);
    const size_t secondAt = memory.size();
    memory.insert(memory.end(), second.begin(), second.end());
    // A record whose text runs past the range is not read past it.
    const std::string cut = "0123456789" + Tag() + "/src/c.cpp5,5";
    memory.insert(memory.end(), cut.begin(), cut.end());

    ModValRegistry registry;
    ASSERT_TRUE(ScanModValRange(memory.data(), memory.size(), registry));
    ASSERT_EQ(registry.files.size(), 2u);
    const ModValLine& a = registry.files.at("/src/a.cpp").lines.at(10);
    EXPECT_EQ(a.record, memory.data() + firstAt);
    EXPECT_EQ(a.number, 3);
    EXPECT_EQ(registry.files.at("/src/b.cpp").lines.at(4).record, memory.data() + secondAt);
    // Finding a record does not put its file in use; that takes a first use through the macro.
    EXPECT_FALSE(registry.files.at("/src/a.cpp").inUse);

    ModValRegistry none;
    // The bytes before the first record hold just the early tag, so nothing is registered and the
    // scan returns false.
    EXPECT_FALSE(ScanModValRange(memory.data(), firstAt, none));
    EXPECT_FALSE(ScanModValRange(nullptr, 10, none));
    EXPECT_TRUE(none.files.empty());
    // The range ends five bytes into the ten-byte tag. A partial tag at the end must not match, or
    // the search would have to read beyond the range.
    EXPECT_EQ(FindModValTag(memory.data() + firstAt, memory.data() + firstAt + kModValTagOffset + 5, Tag().c_str()), nullptr);
}

TEST(ModValScanTest, RecordsOfTheRunningExecutableAreFoundInItsImage)
{
    // This call has to come first: using the constant is what enters this file in the process
    // registry, where at() would otherwise throw.
    EXPECT_EQ(TweakedWidth(), 42);
    const ModValFile& used = GetModValRegistry().files.at(__FILE__);
    EXPECT_TRUE(used.inUse);
    ASSERT_EQ(used.lines.count(kTweakedLine), 1u);

    // A fresh registry is filled by the memory scan alone. Both ways must lead to the same record
    // address, or a reparse would change a different record from the one the macro reads.
    ModValRegistry registry;
    ScanModValMemory(registry);
    ASSERT_EQ(registry.files.count(__FILE__), 1u);
    const auto& lines = registry.files.at(__FILE__).lines;
    ASSERT_EQ(lines.count(kTweakedLine), 1u);
    EXPECT_EQ(lines.at(kTweakedLine).record, used.lines.at(kTweakedLine).record);
}

class ModValReparseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = plat::MakeTempFolder("vyrn-modval");
        ASSERT_FALSE(folder.empty());
        path = folder + "/tweak.cpp";
        // Set by hand because the records of these tests are fed in through Record().
        registry.scanned = true;
        reports.Attach(registry);
    }
    void TearDown() override { plat::DeleteTree(folder); }

    void WriteSource(const std::string& text) { ASSERT_TRUE(plat::WriteFileAtomic(path, text)); }

    // A record for a line of the source, registered as the memory scan would.
    unsigned char* Record(int line)
    {
        // The line also serves as the record's number. Path must be set already, as it becomes
        // part of the text and has to equal the name of the file written by WriteSource.
        records.push_back(std::make_unique<std::vector<unsigned char>>(MakeRecord(path, line, line)));
        EXPECT_TRUE(ScanModValRange(records.back()->data(), records.back()->size(), registry));
        return records.back()->data();
    }

    std::string folder;
    std::string path;
    ModValRegistry registry;
    Reports reports;
    // Owns the bytes the registry points into. A ModValLine holds the address of its record, so
    // these buffers must live as long as the registry is used.
    std::vector<std::unique_ptr<std::vector<unsigned char>>> records;
};

TEST_F(ModValReparseTest, EditedConstantsAreTakenOverWhileRunning)
{
    WriteSource("// M(1) in a comment\n"
                "int a = M(0x1F);\n"
                "float b = M(-2.5f);\n"
                "const char* t = M(\"a\\tb\");\n"
                "int c = OM(5) + M2(7);\n"
                "const char* s = \"M(99)\"; int d = M(11);\n"
                "/* M(98) */ int e = M(12); char q = '\"';\n"
                "/* M(97)\n"
                "   M(96) */ int f = M(13);\n");
    unsigned char* a = Record(2);
    unsigned char* b = Record(3);
    unsigned char* t = Record(4);
    unsigned char* c = Record(5);
    unsigned char* d = Record(6);
    unsigned char* e = Record(7);
    unsigned char* f = Record(9);
    // The first use marks the file in use; until a reparse the constants are what the code says.
    ModValInit(a, registry);
    EXPECT_EQ(ModValUse(a, 1), 1);
    // With the newest known time at zero, the file's write time counts as a change, so the reparse
    // reports nothing.
    registry.newestTime = 0;

    ReparseModValues(registry);
    // The message behind the check is evaluated just when the check fails, so element 0 is not
    // touched while the list is empty.
    EXPECT_TRUE(reports.shown.empty()) << reports.shown[0].first;
    EXPECT_EQ(ModValUse(a, 1), 31);
    EXPECT_FLOAT_EQ(ModValUse(b, 1.0f), -2.5f);
    EXPECT_STREQ(ModValUse(t, "x"), "a\tb");
    EXPECT_EQ(ModValUse(c, 0), 7);
    EXPECT_EQ(ModValUse(d, 0), 11);
    EXPECT_EQ(ModValUse(e, 0), 12);
    EXPECT_EQ(ModValUse(f, 0), 13);

    // Edited again within the same second: the values are taken, and the warning lists the file.
    // (The second is pinned: a write that happened to cross into the next one would be a change.)
    int64_t firstWrite = 0;
    ASSERT_TRUE(plat::GetFileLastWriteTime(path, firstWrite));
    WriteSource("// M(1) in a comment\n"
                "int a = M(-7);\n"
                "float b = M(4);\n");
    // Puts the first write time back, converted from Unix seconds to file time. To the reparse the
    // file then looks unchanged, yet it must still be read: a becomes -7, and the whole number 4
    // is taken as the float 4.0.
    ASSERT_TRUE(plat::SetLastWriteTime(path, plat::UnixToFileTime(firstWrite)));
    ReparseModValues(registry);
    EXPECT_EQ(ModValUse(a, 1), -7);
    EXPECT_FLOAT_EQ(ModValUse(b, 1.0f), 4.0f);
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].first, "WARNING: No file changes detected.  Files parsed: \r\n  " + path);
    EXPECT_EQ(reports.shown[0].second, "MODVAL WARNING!");
}

TEST_F(ModValReparseTest, BrokenSourcesStopTheReparseWithAMessage)
{
    struct Case {
        std::string source;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"int a = 1;\nconst char* s = \"open;\n", "on line 2: Error parsing quotes"},
        {"int a = 1;\n// goes on \\\n", "on line 2: Error parsing c++ comment"},
        {"/* never\nclosed\n", "on line 1: Error parsing c comment"},
        {"int x = M(abc);\n", "on line 1.  Parsing Error."},
    };
    for (const Case& c : cases) {
        WriteSource(c.source);
        // Indexing creates the entry for the path, and the flag makes the reparse read it; no
        // record is needed for that.
        registry.files[path].inUse = true;
        reports.shown.clear();
        ReparseModValues(registry);
        ASSERT_EQ(reports.shown.size(), 1u) << c.source;
        EXPECT_EQ(reports.shown[0].first, "ERROR in " + path + " " + c.text) << c.source;
        EXPECT_EQ(reports.shown[0].second, "MODVAL ERROR");
    }

    // Continued lines are not errors.
    WriteSource("const char* s = \"one \\\ntwo\"; // comment \\\n still comment\nint a = M(3);\n");
    unsigned char* a = Record(4);
    reports.shown.clear();
    registry.newestTime = 0;
    ReparseModValues(registry);
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_EQ(ModValUse(a, 0), 3);

    plat::DeleteFile(path);
    reports.shown.clear();
    ReparseModValues(registry);
    ASSERT_EQ(reports.shown.size(), 1u);
    // A file that cannot be opened has its own caption, ending in an exclamation mark, which sets
    // it apart from a parse error.
    EXPECT_EQ(reports.shown[0].first, "ERROR: Unable to open " + path + " for reparsing.");
    EXPECT_EQ(reports.shown[0].second, "MODVAL ERROR!");
}

TEST(ModValReparseEmptyTest, NothingInUseWarnsWithTheListNone)
{
    ModValRegistry registry;
    registry.scanned = true;
    Reports reports;
    reports.Attach(registry);
    // The file is known and has a line but is not in use, so it must not appear in the list of
    // parsed files.
    registry.files["/src/unused.cpp"].lines[3] = ModValLine{};
    ReparseModValues(registry);
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].first, "WARNING: No file changes detected.  Files parsed: \r\n  none");
    EXPECT_EQ(reports.shown[0].second, "MODVAL WARNING!");
}

TEST(ModValReparseEmptyTest, FirstReparseOfTheProcessReadsThisSourceFile)
{
    // Puts this file in use whatever tests ran before, so that the reparse has it to read.
    EXPECT_EQ(TweakedWidth(), 42);
    ModValRegistry& registry = GetModValRegistry();
    Reports reports;
    reports.Attach(registry);
    ReparseModValues();
    // The process registry outlives the local collector, so the callback that points at it has to
    // go before the test returns.
    registry.report = nullptr;
    // Just a parse error fails here. The warning about unchanged files and the caption for a
    // source that cannot be opened, "MODVAL ERROR!", are let through, as the test may run where
    // the source path does not lead to the file.
    for (const auto& shown : reports.shown)
        EXPECT_NE(shown.second, "MODVAL ERROR") << shown.first;
    // The value now comes from the source text, which says the same.
    EXPECT_EQ(TweakedWidth(), 42);
    EXPECT_TRUE(registry.scanned);
}

} // namespace
