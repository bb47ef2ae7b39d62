/*
 * Tests the general helpers for parsing numbers, decoding entities, handling paths, formatting and
 * converting text, and working with files and folders. Most tests run a table of inputs and
 * expected results, with the failing input in the message. The file tests work inside a temporary
 * folder that is made before and removed after each of them. The last test changes a global folder
 * setting and puts it back.
 */
#include "core/VyrnUtil.h"

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

TEST(StringToInt, ReadsDecimalHexAndSignTheWayDescriptorsWriteThem)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Hex digits need a leading 0x, which cannot follow a minus; spaces and a plus sign are
    // refused as well.
    const Case cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-12", true, -12},
        {"007", true, 7},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"0xff", true, 255},
        {"0xFFFFFFFF", true, -1},         // colours: kept in 32 bits
        {"0xFF102030", true, static_cast<int>(0xFF102030u)},
        {"-", true, 0},                   // a lone minus reads as 0
        {"", false, 0},
        {"x1", false, 0},                 // an x only in second place
        {"-0x10", false, 0},
        {"1x0", false, 0},                // the value before the x must be 0... and x only second
        {"00x1", false, 0},
        {"12 3", false, 0},
        {" 12", false, 0},
        {"12a", false, 0},                // hex digits only after 0x
        {"+5", false, 0},
        {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so a refused text must really write 0 and not
        // just leave the variable alone.
        int value = 12345;
        EXPECT_EQ(StringToInt(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    int byRef = 9;
    EXPECT_TRUE(StringToInt(std::string("-7"), byRef));
    EXPECT_EQ(byRef, -7);
}

TEST(StringToDouble, ReadsPlainDecimalsAndRefusesEverythingElse)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The point may come first or last, but there may be only one, and a minus counts only at the
    // front. Exponents are refused.
    const Case cases[] = {
        {"1.25", true, 1.25},
        {"-.5", true, -0.5},
        {"3", true, 3.0},
        {"10.", true, 10.0},
        {"0.125", true, 0.125},
        {"-2.75", true, -2.75},
        {"", false, 0.0},
        {"1e3", false, 0.0},
        {"1.2.3", false, 0.0},
        {"1-2", false, 0.0},
        {" 1", false, 0.0},
        {"1 ", false, 0.0},
    };
    for (const Case& c : cases) {
        // As with the integers, a refused text must overwrite this with 0.
        double value = 99.0;
        EXPECT_EQ(StringToDouble(c.text, &value), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(DecodeXmlEntities, TurnsKnownEntitiesIntoTheirCharacters)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a &lt;b&gt; c", "a <b> c"},
        {"&amp;&quot;&apos;", "&\"'"},
        {"x&nbsp;y", "x y"},
        {"one&cr;two", "one\ntwo"},
        {"&foo;bar", "&bar"},            // unknown name: a lone ampersand
        {"AT&T", "AT&T"},                // no later semicolon: stays
        {"a & b; c", "a & c"},           // the next semicolon ends the name, whatever lies between
        {"&;", "&"},
        {"&LT;", "&"},                   // names are case-sensitive
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXmlEntities(c.in), c.out) << c.in;

    // The wide version follows the same rules: the unknown &zz; shrinks to an ampersand, and the
    // last ampersand stays because no semicolon follows it.
    EXPECT_EQ(DecodeXmlEntitiesW(u"&lt;\u00e9&gt;&zz;AT&T"), u"<\u00e9>&AT&T");
}

TEST(ResolvePath, JoinsAndResolvesDotsWithTheRightSeparator)
{
    struct Case {
        const char* folder;
        const char* path;
        const char* out;
    };
    // One backslash in either input turns the separators of the joined result into backslashes.
    // Each leading ".." takes one level off the folder: "a/b/c" with "../../x" loses c and b and
    // gives "a/x".
    const Case cases[] = {
        {"fonts\\", "..\\data\\x.txt", "data\\x.txt"},
        {"c:\\a\\b", "../c/d.txt", "c:\\a\\c\\d.txt"},
        {"data/fonts", "big.png", "data/fonts/big.png"},      // no backslash anywhere: slashes
        {"data/fonts", "./img/big.png", "data/fonts/img/big.png"},
        {"data\\fonts", "img/big.png", "data\\fonts\\img\\big.png"},
        {"a/b/c", "../../x", "a/x"},
        {"..", "../x", "../../x"},                            // cannot go above a leading ".."
        {"a/b", "/abs/x", "/abs/x"},                          // a rooted path replaces the folder
        {"a\\b", "d:\\x\\y", "d:\\x\\y"},                     // a drive letter wins
        {"", "../x", "../x"},                                 // no folder: nothing to resolve
        {"a/b", "img/../x", "a/b/img/../x"},                  // only leading parts are resolved
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.folder, c.path), c.out) << c.folder << " + " << c.path;
}

TEST(PathParts, SplitNamesFoldersAndExtensions)
{
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // The last separator of either kind ends the folder, and the last dot after it starts the
    // extension. So the dot in "dir.v2" cuts nothing, while ".hidden" is all extension and has an
    // empty name.
    const Case cases[] = {
        {"dir.v2\\file", "file", "dir.v2"},
        {"a\\b.c.d", "b.c", "a"},
        {"plain", "plain", ""},
        {"x/y/z.png", "z", "x/y"},
        {"mixed\\dir/n.txt", "n", "mixed\\dir"},
        {"folder\\", "", "folder"},
        {".hidden", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileNameWithoutExtension(c.path), c.name) << c.path;
        EXPECT_EQ(GetDirectoryPart(c.path), c.folder) << c.path;
    }

    EXPECT_EQ(RemoveTrailingSlash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash("a/b"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
    // Empty stays empty, since a lone slash would turn "no folder" into the root.
    EXPECT_EQ(AddTrailingSlash(""), "");
    // A backslash is added, but a slash of either kind that is already there is kept.
    EXPECT_EQ(AddTrailingSlash("a"), "a\\");
    EXPECT_EQ(AddTrailingSlash("a/"), "a/");
    EXPECT_EQ(AddTrailingSlash("a\\"), "a\\");
}

TEST(FormatThousands, GroupsDigitsByThree)
{
    struct Case {
        int n;
        const char* out;
    };
    // Digits are grouped from the right: 1234567 splits into 1, 234 and 567. A negative number
    // gives an empty text.
    const Case cases[] = {
        {0, "0"},       {999, "999"},         {1000, "1,000"},           {12345, "12,345"},
        {1234567, "1,234,567"}, {2147483647, "2,147,483,647"}, {-1, ""}, {-5000, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatThousands(c.n), c.out) << c.n;
}

TEST(FormatString, FormatsShortAndLongTexts)
{
    EXPECT_EQ(FormatString("%s=%d (%.2f)", "x", 42, 1.5), "x=42 (1.50)");
    EXPECT_EQ(FormatString("%s", ""), "");

    // Lengths around the first buffer and past several doublings come back whole.
    for (size_t length : {159u, 160u, 161u, 320u, 5000u, 200000u}) {
        const std::string longText(length, 'q');
        // The brackets mark both ends, so a cut or shifted text shows. They add two characters:
        // 159 becomes 161.
        const std::string text = FormatString("<%s>", longText.c_str());
        ASSERT_EQ(text.size(), length + 2) << length;
        EXPECT_EQ(text.front(), '<');
        EXPECT_EQ(text.back(), '>');
    }
}

TEST(FormatString, CutsTextsLongerThanTheLargestBuffer)
{
    const std::string huge(2000000, 'z');
    const std::string text = FormatString("%s", huge.c_str());
    // The text may be cut anywhere from one million characters up, as long as it ends short of the
    // full two million.
    EXPECT_GE(text.size(), 1000000u);
    EXPECT_LT(text.size(), huge.size());
    // Nothing but the original letter may be left, so no terminator or stray bytes slip in at the
    // cut.
    EXPECT_EQ(text.find_first_not_of('z'), std::string::npos);
}

TEST(DebugPrint, SendsTheFormattedTextToTheDebuggerOutput)
{
    // Has to exist before the print, or the text is not caught.
    plat::DebugOutputCapture capture;
    DebugPrint("loaded %d images from %s\n", 3, "scene1");
    EXPECT_EQ(capture.Text(), "loaded 3 images from scene1\n");
}

TEST(TextHelpers, UpperCaseTrimAndCopies)
{
    EXPECT_EQ(ToUpper("Scene_1a.png"), "SCENE_1A.PNG");
    // Tabs and line ends are trimmed like spaces, but the space between the words stays.
    EXPECT_EQ(Trim("  \t hello world \r\n"), "hello world");
    EXPECT_EQ(Trim(" \t\n "), "");
    EXPECT_EQ(Trim("x"), "x");
    EXPECT_EQ(ToAppString("same"), "same");
}

TEST(FindNoCase, FindsThePatternWithoutRegardToCase)
{
    // The result is an offset from zero: "GeForce2 " takes up places 0 to 8.
    EXPECT_EQ(FindNoCase("GeForce2 MX/AGP", "mx"), 9);
    EXPECT_EQ(FindNoCase("RADEON 7000", "radeon"), 0);
    EXPECT_EQ(FindNoCase("abc", "abcd"), -1);
    // The match begun at 0 fails on the second letter, and the search must go on from 1, not from
    // behind the failed part.
    EXPECT_EQ(FindNoCase("aab", "ab"), 1);
    EXPECT_EQ(FindNoCase("abc", ""), 0);
    // An empty pattern is found at 0 in a text with characters, but not in an empty text.
    EXPECT_EQ(FindNoCase("", ""), -1);
    EXPECT_EQ(FindNoCase("", "a"), -1);
    EXPECT_EQ(FindNoCase(nullptr, "a"), -1);
}

TEST(WideTexts, BytesWidenOneToOne)
{
    const std::string bytes = "A\xE9\xFF";
    const std::u16string wide = ToWideString(bytes);
    ASSERT_EQ(wide.size(), 3u);
    EXPECT_EQ(wide[0], u'A');
    // Bytes must widen as unsigned: a sign-extended 0xE9 would become 0xFFE9.
    EXPECT_EQ(wide[1], char16_t(0xE9));
    EXPECT_EQ(wide[2], char16_t(0xFF));
    EXPECT_EQ(NarrowToWide(bytes), wide);
}

TEST(WideTexts, NarrowingGoesThroughTheAnsiCodePageAndRefusesWhatItLacks)
{
    // A single character that the code page lacks empties the whole result, as "a" before the
    // Chinese character shows. The euro sign U+20AC becomes byte 0x80, so narrowing is more than
    // dropping the high byte.
    struct Case {
        const char* what;
        std::u16string wide;
        // Some literals below are split in two because a hex escape swallows any hex digits that
        // follow, such as the "e" after \xDF.
        std::string narrow;
    } cases[] = {
        {"plain", u"hello", "hello"},
        {"empty", u"", ""},
        {"latin letters", u"Stra\u00dfe", "Stra\xDF" "e"},
        {"euro sign", u"\u20AC5", "\x80" "5"},
        {"outside the page", u"a\u4E2D", ""},
        {"surrogate pair", u"\U0001F600", ""},
        {"lone surrogate", std::u16string(1, char16_t(0xD800)), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideToNarrow(c.wide), c.narrow) << c.what;
    // Bytes widened and narrowed again come back unchanged where the page maps them.
    EXPECT_EQ(ToNarrowString(ToWideString("A\xE9\xFF")), "A\xE9\xFF");
}

// Gives each test its own temporary folder, so files from one test cannot affect another.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = plat::MakeTempFolder("coretest");
        // With an empty root, paths such as m_root + "/shots" would point at the root of the real
        // file system.
        ASSERT_FALSE(m_root.empty());
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on return. The parent folder must exist already.
    void Touch(const fs::path& p, const char* text = "x") { std::ofstream(p) << text; }

    std::string m_root;
};

TEST_F(FolderTest, MakeDirectoryPathCreatesEveryLevelWithEitherSeparator)
{
    // Three missing levels with mixed separators, made in one call.
    MakeDirectoryPath(m_root + "/shots\\2024/day");
    EXPECT_TRUE(fs::is_directory(fs::path(m_root) / "shots" / "2024" / "day"));
    // Existing folders are fine.
    MakeDirectoryPath(m_root + "/shots");
    EXPECT_TRUE(fs::is_directory(fs::path(m_root) / "shots"));
}

TEST_F(FolderTest, DeleteDirectoryTreeRemovesEverythingBelow)
{
    const fs::path dump = fs::path(m_root) / "_dump";
    // A folder can be removed only once it is empty, so this nested tree needs its contents
    // deleted from the bottom up.
    fs::create_directories(dump / "a" / "b");
    fs::create_directories(dump / "empty");
    Touch(dump / "imagelist.html");
    Touch(dump / "a" / "img0001.png");
    Touch(dump / "a" / "b" / "thumb0001.jpg");

    EXPECT_TRUE(DeleteDirectoryTree(dump.string()));
    EXPECT_FALSE(fs::exists(dump));
}

TEST_F(FolderTest, DeleteDirectoryTreeRemovesLinksWithoutTouchingTheirTargets)
{
    const fs::path keep = fs::path(m_root) / "keep";
    fs::create_directories(keep / "inner");
    Touch(keep / "precious.txt");
    Touch(keep / "inner" / "deep.txt");

    const fs::path dump = fs::path(m_root) / "_dump";
    fs::create_directories(dump);
    // Following this link while deleting would empty the keep folder.
    fs::create_directory_symlink(keep, dump / "linkdir");
    fs::create_symlink(keep / "precious.txt", dump / "linkfile");

    // The trailing backslash must not keep the folder from being found.
    EXPECT_TRUE(DeleteDirectoryTree(dump.string() + "\\"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dump)));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));
    EXPECT_TRUE(fs::exists(keep / "inner" / "deep.txt"));

    // Handed a link itself: the link goes, the folder it names stays whole.
    const fs::path link = fs::path(m_root) / "dumplink";
    fs::create_directory_symlink(keep, link);
    EXPECT_TRUE(DeleteDirectoryTree(link.string()));
    // symlink_status looks at the link itself, while a plain exists would follow it to the folder
    // that is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(keep / "precious.txt"));
}

TEST_F(FolderTest, DeleteDirectoryTreeRefusesShortOrMissingFolders)
{
    // An empty path or the bare root returns false, and a folder that does not exist counts as a
    // failure too.
    EXPECT_FALSE(DeleteDirectoryTree(""));
    EXPECT_FALSE(DeleteDirectoryTree("/"));
    EXPECT_FALSE(DeleteDirectoryTree(m_root + "/not-there"));
    EXPECT_TRUE(fs::exists(m_root));
}

TEST_F(FolderTest, GetFileModTimeGivesSecondsSince1970OrZero)
{
    const fs::path file = fs::path(m_root) / "tweaks.txt";
    Touch(file);
    const plat::FileTime when = plat::UnixToFileTime(1700000000, 0);
    // Setting a fixed time lets the next check expect an exact number of seconds.
    ASSERT_TRUE(plat::SetLastWriteTime(file.string(), when));
    EXPECT_EQ(GetFileModTime(file.string()), 1700000000);
    EXPECT_EQ(GetFileModTime(m_root + "\\TWEAKS.TXT"), 1700000000); // found like Windows finds it
    EXPECT_EQ(GetFileModTime(m_root + "/missing.txt"), 0);
}

TEST(SystemQueries, AnswerForAModernSystemAndKeepTheDataFolder)
{
    EXPECT_FALSE(IsWin9x());
    EXPECT_TRUE(IsVistaOrLater());

    // The folder is a global, so its value is kept here and restored at the end for the tests that
    // follow.
    const std::string saved = gAppDataFolder;
    EXPECT_EQ(GetAppDataFolder(), saved);
    SetAppDataFolder("/home/p/.local/share/Quorvane");
    // A missing trailing slash is added as a backslash, even to a path written with forward
    // slashes.
    EXPECT_EQ(GetAppDataFolder(), "/home/p/.local/share/Quorvane\\");
    SetAppDataFolder("data/");
    EXPECT_EQ(GetAppDataFolder(), "data/");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
    gAppDataFolder = saved;
}

} // namespace
