/*
 * Checks conversions between code pages, UTF-8, UTF-16 and UTF-32, mostly by sending text out and
 * back and comparing it with the start. Bytes of pages 1252 and 1251 are checked one by one,
 * against fixed values and against iconv as a second source. The rest covers what happens to
 * characters a page lacks, to malformed UTF-8 and to unknown pages. The system code page is state
 * of the whole process, so the test that changes it also puts it back.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds all 256 byte values in order, the low half and the zero byte included, so it has to travel
// as a std::string with its length; as a C string it would end at once.
std::string AllHighBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

TEST(CodePage, EveryByteOfTheWesternAndCyrillicPagesSurvivesARoundTrip)
{
    for (const uint32_t cp : {plat::CP_1252, plat::CP_1251}) {
        const std::string bytes = AllHighBytes();
        const std::u16string wide = plat::MultiByteToWide(cp, bytes);
        ASSERT_EQ(wide.size(), 256u) << cp;
        // Starts as true so that the check below proves the call wrote false, and did not just
        // leave the variable alone.
        bool usedDefault = true;
        EXPECT_EQ(plat::WideToMultiByte(cp, wide, '?', &usedDefault), bytes) << cp;
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(plat::Utf8ToCodePage(cp, plat::CodePageToUtf8(cp, bytes)), bytes) << cp;
    }
}

TEST(CodePage, TablesGiveWindowsCharacters)
{
    struct Case {
        uint32_t cp;
        unsigned char byte;
        char16_t unicode;
    } cases[] = {
        {1252, 0x80, 0x20AC}, {1252, 0x85, 0x2026}, {1252, 0x8A, 0x0160}, {1252, 0x9F, 0x0178},
        {1252, 0xE9, 0x00E9}, {1252, 0xA0, 0x00A0}, {1252, 0x41, 0x0041},
        // The five unassigned bytes keep their number, as Windows maps them.
        {1252, 0x81, 0x0081}, {1252, 0x8D, 0x008D}, {1252, 0x8F, 0x008F}, {1252, 0x90, 0x0090}, {1252, 0x9D, 0x009D},
        {1251, 0x80, 0x0402}, {1251, 0x85, 0x2026}, {1251, 0x88, 0x20AC}, {1251, 0xA8, 0x0401}, {1251, 0xB8, 0x0451},
        {1251, 0xB9, 0x2116}, {1251, 0xC0, 0x0410}, {1251, 0xFF, 0x044F}, {1251, 0x98, 0x0098},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::CodePageByteToUnicode(c.cp, c.byte), c.unicode) << c.cp << " " << int(c.byte);
        // The one-byte string goes through the whole-text conversion as well, so the single-byte
        // lookup and the string path cannot drift apart.
        EXPECT_EQ(plat::MultiByteToWide(c.cp, std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.unicode));
    }
}

TEST(CodePage, TablesAgreeWithIconvWhereIconvMapsTheByte)
{
    // iconv leaves the unassigned bytes out; everything it maps must match ours.
    for (const uint32_t cp : {plat::CP_1252, plat::CP_1251}) {
        int compared = 0;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::u16string viaIconv = plat::MultiByteToWideIconv(cp, byte);
            // Has to stop the test on failure, because the next line reads the first character.
            ASSERT_EQ(viaIconv.size(), 1u);
            if (viaIconv[0] == 0xFFFD)
                continue;
            EXPECT_EQ(plat::MultiByteToWide(cp, byte), viaIconv) << cp << " byte " << b;
            ++compared;
        }
        // Page 1252 has five unassigned bytes, so 256 - 5 = 251 is the least iconv should map.
        // Without this floor the loop would also pass if iconv mapped nothing and every byte were
        // skipped.
        EXPECT_GE(compared, 251) << cp;
    }
    // A page only iconv knows (Central European) with its Windows bytes.
    ASSERT_TRUE(plat::IsCodePageSupported(1250));
    EXPECT_EQ(plat::MultiByteToWide(1250, "\x8A\xB9"), u"\u0160\u0105");
    EXPECT_EQ(plat::WideToMultiByte(1250, u"\u0160\u0105"), "\x8A\xB9");
}

TEST(CodePage, MissingCharactersBecomeTheDefaultCharacter)
{
    bool usedDefault = false;
    EXPECT_EQ(plat::WideToMultiByte(plat::CP_1252, u"a\u0416b", '?', &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
    // The Cyrillic letter exists in 1251 as 0xC6, while the accented Latin one does not and takes
    // the caller's '#'.
    EXPECT_EQ(plat::WideToMultiByte(plat::CP_1251, u"\u0416\u00E9", '#'), "\xC6#");
    // The four UTF-8 bytes become two UTF-16 units, yet the pair must give one '?' and not two.
    EXPECT_EQ(plat::Utf8ToCodePage(plat::CP_1252, "\xF0\x9F\x98\x80"), "?"); // outside the BMP: one character
    EXPECT_EQ(plat::WideToMultiByte(plat::CP_1252, u"\xD800x"), "?x");        // an unpaired surrogate
}

TEST(CodePage, Utf8AndUtf16RoundTripsKeepEveryCharacter)
{
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xD0\x96"; // A é € 😀 Ж
    const std::u16string wide = plat::MultiByteToWide(plat::CP_UTF8, utf8);
    // Five characters take six UTF-16 units here, since the emoji needs a surrogate pair; the
    // UTF-32 form below has five.
    EXPECT_EQ(wide, u"A\u00E9\u20AC\U0001F600\u0416");
    EXPECT_EQ(plat::WideToMultiByte(plat::CP_UTF8, wide), utf8);
    EXPECT_EQ(plat::Utf16ToUtf8(plat::Utf8ToUtf16(utf8)), utf8);
    EXPECT_EQ(plat::Utf8ToUtf32(utf8), U"A\u00E9\u20AC\U0001F600\u0416");
    EXPECT_EQ(plat::Utf32ToUtf8(plat::Utf8ToUtf32(utf8)), utf8);
    EXPECT_EQ(plat::Utf32ToUtf16(plat::Utf16ToUtf32(wide)), wide);
    EXPECT_EQ(plat::CodePageToUtf32(plat::CP_1251, "\xC0"), U"\u0410");
}

TEST(CodePage, InvalidUtf8IsReplacedOrRefused)
{
    struct Case {
        const char* bytes;
        const char16_t* lenient;
    } cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},         // an overlong zero
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xE2\x82", u"\uFFFD\uFFFD"},         // cut short
    };
    for (const Case& c : cases) {
        // Each bad byte here gets its own U+FFFD: the two bytes left of a three-byte sequence give
        // two, the encoded surrogate three.
        EXPECT_EQ(plat::MultiByteToWide(plat::CP_UTF8, c.bytes), c.lenient) << c.bytes;
        // Filled beforehand so that the check for empty shows the strict call clears its output
        // when it refuses the text.
        std::u16string out = u"x";
        EXPECT_FALSE(plat::MultiByteToWideStrict(plat::CP_UTF8, c.bytes, &out));
        EXPECT_TRUE(out.empty());
    }
    std::u16string out;
    EXPECT_TRUE(plat::MultiByteToWideStrict(plat::CP_UTF8, "ok", &out));
    EXPECT_EQ(out, u"ok");
}

TEST(CodePage, SystemCodePageAndUnknownPages)
{
    // Relies on 1252 being the page in force when the test starts.
    EXPECT_EQ(plat::GetACP(), plat::CP_1252);
    EXPECT_EQ(plat::MultiByteToWide(plat::CP_ACP, "\x80"), u"\u20AC");
    plat::SetACP(plat::CP_1251);
    EXPECT_EQ(plat::MultiByteToWide(plat::CP_ACP, "\xC0"), u"\u0410");
    EXPECT_EQ(plat::FromUtf8(plat::CP_ACP, "\xD0\x90"), "\xC0");
    // Puts the process-wide setting back, for the next line and for later tests that use CP_ACP.
    plat::SetACP(plat::CP_1252);
    EXPECT_EQ(plat::ToUtf8(plat::CP_ACP, "caf\xE9"), "caf\xC3\xA9");

    EXPECT_FALSE(plat::IsCodePageSupported(59999));
    EXPECT_TRUE(plat::MultiByteToWide(59999, "abc").empty());
    EXPECT_TRUE(plat::WideToMultiByte(59999, u"abc").empty());
}

} // namespace
