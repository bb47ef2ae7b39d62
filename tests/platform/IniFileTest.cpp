/*
 * Checks the profile-string functions on one sample ini text: reading strings and integers,
 * listing names, and replacing, adding and deleting entries. The fixture writes that text anew
 * before each test, so a test may change the file freely. Tests of writing also compare raw file
 * bytes, since comments, line ends and the order of lines must survive.
 */
#include "platform/IniFile.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

using plattest::ScopedTempHome;

// The tests depend on the exact bytes, blanks and CRLF included. Options appears twice in
// different case, and Late stands only in the second one, so a lookup must not find it.
const char* const kGameIni =
    "; settings of the game\r\n"
    "[Options]\r\n"
    "  Music = 80  \r\n"
    "Sfx=70\r\n"
    "Name=\"  quoted value  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"not closed\r\n"
    "Empty=\r\n"
    "Inline=a ; not a comment\r\n"
    ";Hidden=1\r\n"
    "Hex=0x1F\r\n"
    "Neg= -12\r\n"
    "Plus=+7\r\n"
    "Trail=12abc\r\n"
    "Word=abc\r\n"
    "Bin=0b101\r\n"
    "Oct=0o17\r\n"
    "Zero=010\r\n"
    "Big=4294967297\r\n"
    "[ Player ]\r\n"
    "Current=Anna\r\n"
    "[options]\r\n"
    "Music=5\r\n"
    "Late=1\r\n";

class IniFile : public ::testing::Test {
protected:
    void SetUp() override { home.WriteFile("game.ini", kGameIni); }
    std::string File() const { return home.Path("game.ini"); }
    std::string Contents() const
    {
        std::string s;
        plat::ReadWholeFile(File(), &s);
        return s;
    }
    ScopedTempHome home;
};

TEST_F(IniFile, StringsFollowWindowsRules)
{
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    } cases[] = {
        {"Options", "Music", "d", "80"},             // trimmed
        {"OPTIONS", "music", "d", "80"},             // case does not count; the first section counts
        {"Options", "Name", "d", "  quoted value  "}, // matching quotes go, what they hold stays
        {"Options", "Single", "d", "x"},
        {"Options", "Mixed", "d", "\"not closed"},
        {"Options", "Empty", "d", ""},               // present but empty: not the default
        {"Options", "Inline", "d", "a ; not a comment"},
        {"Options", "Hidden", "d", "d"},             // a comment line is no key
        {"Options", "Late", "d", "d"},               // only the first of two equal sections is read
        {"Player", "Current", "d", "Anna"},          // blanks around a section name do not count
        {"Options", "Missing", "fallback  ", "fallback"}, // trailing blanks of the default go
        {"Options", "Missing", nullptr, ""},
        {"Nowhere", "Music", "d", "d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::GetPrivateProfileString(c.section, c.key, c.defaultValue, File()), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(IniFile, IntegersFollowWindowsRules)
{
    // The default is -3, which no value here parses to, so a default can't pass for a parsed
    // number. Trail stops at the first character that is no digit, Word gives 0 rather than the
    // default, and 010 is not octal. Big is 4294967296 + 1, which leaves 1. An empty value gives
    // the default here, although it reads as an empty string.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Music", 80}, {"Hex", 31}, {"Neg", -12}, {"Plus", 7}, {"Trail", 12}, {"Word", 0},
        {"Bin", 5},    {"Oct", 15}, {"Zero", 10}, {"Big", 1},  // 32-bit wrap-around
        {"Empty", -3}, {"Missing", -3},                        // the default
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::GetPrivateProfileInt("Options", c.key, -3, File()), c.expected) << c.key;
}

TEST_F(IniFile, NullSectionOrKeyListsNames)
{
    // Each name ends with a zero byte. The length must be given, because a string made from the
    // bare literal would stop after Options: 7 + 1 + 6 + 1 + 7 + 1 = 23. Both spellings of the
    // section are listed, in file order.
    EXPECT_EQ(plat::GetPrivateProfileString(nullptr, nullptr, "d", File()),
              std::string("Options\0Player\0options\0", 23));
    EXPECT_EQ(plat::GetPrivateProfileString("player", nullptr, "d", File()), std::string("Current\0", 8));
    // An unknown section lists nothing, and the default is not used.
    EXPECT_EQ(plat::GetPrivateProfileString("nowhere", nullptr, "d", File()), "");
}

TEST_F(IniFile, MissingFileGivesDefaults)
{
    const std::string missing = home.Path("missing.ini");
    EXPECT_EQ(plat::GetPrivateProfileString("A", "B", "dflt", missing), "dflt");
    EXPECT_EQ(plat::GetPrivateProfileInt("A", "B", 42, missing), 42);
    // Deleting from a missing file succeeds and makes nothing.
    EXPECT_TRUE(plat::WritePrivateProfileString("A", "B", nullptr, missing));
    EXPECT_TRUE(plat::WritePrivateProfileString("A", nullptr, nullptr, missing));
    EXPECT_FALSE(plat::FileExists(missing));
}

TEST_F(IniFile, WritesChangeOnlyWhatTheyName)
{
    ASSERT_TRUE(plat::WritePrivateProfileString("options", "MUSIC", "55", File()));
    EXPECT_EQ(plat::GetPrivateProfileInt("Options", "Music", 0, File()), 55);
    ASSERT_TRUE(plat::WritePrivateProfileString("Player", "Previous", "Bob", File()));
    ASSERT_TRUE(plat::WritePrivateProfileString("New Section", "Key", "v", File()));
    const std::string s = Contents();
    // The key keeps the file's spelling although the call said MUSIC, and the line loses its old
    // blanks. The lines around it stay as they were.
    EXPECT_NE(s.find("; settings of the game\r\n[Options]\r\nMusic=55\r\nSfx=70\r\n"), std::string::npos) << s;
    // A new key goes to the end of its section, before the next header.
    EXPECT_NE(s.find("[ Player ]\r\nCurrent=Anna\r\nPrevious=Bob\r\n[options]"), std::string::npos) << s;
    // A new section goes to the end of the file after a blank line, with the CRLF line ends
    // already in use there.
    EXPECT_NE(s.find("Late=1\r\n\r\n[New Section]\r\nKey=v\r\n"), std::string::npos) << s;
    EXPECT_EQ(plat::GetPrivateProfileString("new section", "key", "", File()), "v");
}

TEST_F(IniFile, NullValueDeletesTheKeyAndNullKeyTheSection)
{
    ASSERT_TRUE(plat::WritePrivateProfileString("Options", "sfx", nullptr, File()));
    EXPECT_EQ(plat::GetPrivateProfileString("Options", "Sfx", "gone", File()), "gone");
    EXPECT_EQ(plat::GetPrivateProfileString("Options", "Music", "", File()), "80");

    ASSERT_TRUE(plat::WritePrivateProfileString("PLAYER", nullptr, nullptr, File()));
    EXPECT_EQ(plat::GetPrivateProfileString("Player", "Current", "gone", File()), "gone");
    EXPECT_EQ(Contents().find("Player"), std::string::npos);
    EXPECT_EQ(plat::GetPrivateProfileString("Options", "Music", "", File()), "80"); // the others stay
}

TEST_F(IniFile, NewFilesAndRefusedWrites)
{
    const std::string fresh = home.Path("fresh.ini");
    ASSERT_TRUE(plat::WritePrivateProfileString("S", "K", "1", fresh));
    ASSERT_TRUE(plat::WritePrivateProfileString("S", "L", "2", fresh));
    std::string s;
    ASSERT_TRUE(plat::ReadWholeFile(fresh, &s));
    // A new file gets LF line ends and no blank line before its first section.
    EXPECT_EQ(s, "[S]\nK=1\nL=2\n");

    EXPECT_FALSE(plat::WritePrivateProfileString(nullptr, "K", "1", fresh));
    // A line break would spill the value into a second line of the file.
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "two\nlines", fresh));
    EXPECT_FALSE(plat::WritePrivateProfileString("S", "K", "1", home.Path("no/folder/x.ini")));
    EXPECT_EQ(plat::GetPrivateProfileString("S", "K", "", fresh), "1");
}

} // namespace
