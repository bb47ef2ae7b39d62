/*
 * Checks that debug text goes to every live capture and to the log file, if one is set. Captures
 * nest: text written while an inner one lives reaches the outer one too.
 */
#include "platform/DebugOutput.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugOutput, TextReachesCapturesAndTheLogFile)
{
    plattest::ScopedTempHome home;
    const std::string log = home.Path("debug.log");
    ASSERT_TRUE(plat::SetDebugLogFile(log));
    {
        plat::DebugOutputCapture outer;
        plat::OutputDebugString("one\r\n");
        {
            plat::DebugOutputCapture inner;
            plat::OutputDebugStringF("%s=%d\n", "two", 2);
            plat::OutputDebugString(static_cast<const char*>(nullptr)); // nothing, no crash
            EXPECT_EQ(inner.Text(), "two=2\n");
        }
        EXPECT_EQ(outer.Text(), "one\r\ntwo=2\n");
    }
    plat::OutputDebugString("three\n");
    // An empty path ends logging, so the file keeps just the three earlier lines.
    ASSERT_TRUE(plat::SetDebugLogFile(""));
    plat::OutputDebugString("not logged\n");
    std::string logged;
    ASSERT_TRUE(plat::ReadWholeFile(log, &logged));
    EXPECT_EQ(logged, "one\r\ntwo=2\nthree\n");
}

TEST(DebugOutput, LongFormattedTextIsWhole)
{
    plat::DebugOutputCapture capture;
    // Long enough to show that formatting does not cut the text at a small fixed buffer.
    const std::string longText(5000, 'x');
    plat::OutputDebugStringF("[%s]", longText.c_str());
    EXPECT_EQ(capture.Text(), "[" + longText + "]");
}

TEST(DebugOutput, AnUnwritableLogIsRefused)
{
    plattest::ScopedTempHome home;
    // The folders in the path do not exist and are not made for the log.
    EXPECT_FALSE(plat::SetDebugLogFile(home.Path("missing/folder/debug.log")));
    plat::DebugOutputCapture capture;
    plat::OutputDebugString("still works\n");
    EXPECT_EQ(capture.Text(), "still works\n");
}

} // namespace
