/*
 * Pins down the text helpers with tables of worked values: blank folding, picking a word, wildcard
 * matching, reading lines and creating folders. The string helpers are checked on plain values.
 * The line and folder tests share a fixture that gives each of them a temporary folder and deletes
 * it afterwards.
 */
#include "files/TextUtils.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(TextUtilsTest, NormalizeSpacesWorkedValues)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"   \t  ", ""},
        {"a\t\nb", "a b"},
        {"  data\\*.png   r  ", "data\\*.png r"},
        {"a \n b", "a b"},
        {"a\nb", "ab"},
        {"a\r\n", "a\r"},
        {"x\t\t\ty", "x y"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        NormalizeSpaces(text);
        EXPECT_EQ(text, c.out) << "input [" << c.in << "]";
    }
}

TEST(TextUtilsTest, NormalizeSpacesKeepsAtMost2047Bytes)
{
    // The bytes are all alike, so this checks the length of the result and not which end was cut.
    std::string text(3000, 'q');
    NormalizeSpaces(text);
    EXPECT_EQ(text.size(), 2047u);
}

TEST(TextUtilsTest, GetWordAtWorkedValues)
{
    struct Case {
        std::string text;
        uint16_t n;
        bool ok;
        std::string word;
    } cases[] = {
        {"alpha beta gamma", 0, true, "alpha"},
        {"alpha beta gamma", 2, true, "gamma"},
        {"alpha beta gamma", 3, false, ""},
        {"one", 1, false, ""},
        {"", 0, false, ""},
        {"a  b", 1, true, ""}, // two spaces: word 1 is empty
    };
    for (const auto& c : cases) {
        std::string out = "junk";
        EXPECT_EQ(GetWordAt(c.text, out, c.n), c.ok) << c.text << " #" << c.n;
        EXPECT_EQ(out, c.word) << c.text << " #" << c.n;
    }
}

TEST(TextUtilsTest, WildcardMatchWorkedValues)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*.*", "SCENE1.XML", true},
        {"*.*", "README", true},
        {"*.PNG", "A.PNG", true},
        {"*.PNG", "A.JPG", false},
        {"?.PNG", "AB.PNG", false},
        {"A?C", "ABC", true},
        {"abc", "ABC", false},         // case counts
        {"*\\*.XML", "DIR\\A.XML", true}, // a star and "\" take one folder
        {"*.XML", "DIR\\A.XML", false},  // a star never crosses a separator
        {"SCENE", "SCE", true},          // a text that ends first matches
        {"S", "SCENE", true},            // so does a pattern that ends first
        {"", "ANY", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = plat::MakeTempFolder("vyrn-text");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { plat::DeleteTree(folder); }

    std::FILE* Make(const std::string& content)
    {
        const std::string path = folder + "/lines.txt";
        // Binary mode keeps the line ends as given, so the offsets checked with ftell are byte
        // counts. The caller closes the returned file.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return std::fopen(path.c_str(), "rb");
    }

    std::string folder;
};

TEST_F(TextFileTest, ReadTextLineSplitsLinesAndDropsTheirEnds)
{
    std::FILE* f = Make("abc\r\ndef\n\nlast");
    std::string line;
    ReadTextLine(f, line);
    EXPECT_EQ(line, "abc");
    EXPECT_EQ(std::ftell(f), 5);
    ReadTextLine(f, line);
    EXPECT_EQ(line, "def");
    ReadTextLine(f, line);
    EXPECT_EQ(line, "");
    // The blank line takes up just its line feed: 5 bytes for the first line, 4 for the second and
    // 1 here make 10.
    EXPECT_EQ(std::ftell(f), 10);
    ReadTextLine(f, line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(std::ftell(f), 14);
    // At the end of the file the line is emptied and the position stays. The text looks the same
    // as for a blank line, so a caller needs another way to notice the end.
    ReadTextLine(f, line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(std::ftell(f), 14);
    std::fclose(f);
}

TEST_F(TextFileTest, ReadTextLineKeeps511BytesOfALongLineAndSkipsTheRest)
{
    std::FILE* f = Make(std::string(600, 'x') + "\nnext\n");
    std::string line;
    ReadTextLine(f, line);
    EXPECT_EQ(line, std::string(511, 'x'));
    // The whole line is consumed, 600 bytes and its line feed, so the next read starts at "next"
    // and not in the cut-off part.
    EXPECT_EQ(std::ftell(f), 601);
    ReadTextLine(f, line);
    EXPECT_EQ(line, "next");
    std::fclose(f);
}

TEST_F(TextFileTest, CreateFolderPathMakesEveryFolderButNotTheFile)
{
    // Both kinds of slash separate folders, and the last part is taken as a file name and not
    // created.
    CreateFolderPath(folder + "\\a\\b/c\\file.txt");
    EXPECT_TRUE(plat::DirectoryExists(folder + "/a/b/c"));
    EXPECT_FALSE(plat::DirectoryExists(folder + "/a/b/c/file.txt"));
    // Existing folders are fine, and a path deeper than 99 characters works.
    const std::string deep = folder + "\\" + std::string(120, 'd') + "\\e\\x.bin";
    CreateFolderPath(deep);
    EXPECT_TRUE(plat::DirectoryExists(folder + "/" + std::string(120, 'd') + "/e"));
}
