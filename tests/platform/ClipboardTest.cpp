#include "platform/Clipboard.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Without SDL video the process keeps its own clipboard; the code-page rules are the same.
TEST(Clipboard, TextRoundTripsThroughItsCodePage)
{
    ASSERT_TRUE(plat::SetClipboardText("Caf\xE9 \x80 5"));
    EXPECT_TRUE(plat::HasClipboardText());
    EXPECT_EQ(plat::GetClipboardText(), "Caf\xE9 \x80 5");
    EXPECT_EQ(plat::GetClipboardText(plat::CP_UTF8), "Caf\xC3\xA9 \xE2\x82\xAC 5"); // held as UTF-8
    // Cyrillic text set in 1251 reads back in 1251; in 1252 its letters are missing.
    ASSERT_TRUE(plat::SetClipboardText("\xCF\xF0\xE8", plat::CP_1251));
    EXPECT_EQ(plat::GetClipboardText(plat::CP_1251), "\xCF\xF0\xE8");
    EXPECT_EQ(plat::GetClipboardText(plat::CP_1252), "???");
    ASSERT_TRUE(plat::SetClipboardText(""));
    EXPECT_FALSE(plat::HasClipboardText());
    EXPECT_EQ(plat::GetClipboardText(), "");
}

} // namespace
