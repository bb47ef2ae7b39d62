/*
 * Checks which strings pass as web addresses and how one is handed to the program that opens it. A
 * small script stands in for the opener and writes down what it received, and the test reads that
 * file back. The opener set by SetUrlOpener stays in force between calls, so the order of the
 * calls matters.
 */
#include "platform/Shell.h"

#include "platform/FileSystem.h"
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

TEST(Shell, OnlyWebAddressesCountAsAddresses)
{
    struct Case {
        const char* url;
        bool web;
    };
    // The scheme may be in any case, but it needs both slashes and something after them. A line
    // break refuses the whole string, and so does a leading dash, which an opener could read as an
    // option.
    const Case cases[] = {
        {"http://example.com", true},   {"HTTPS://example.com/a?b=c&d", true}, {"https://", false},
        {"file:///etc/passwd", false},  {"javascript:alert(1)", false},        {"-help", false},
        {"ftp://example.com", false},   {"http://a\nb", false},                 {"", false},
        {"http:/example.com", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::IsWebAddress(c.url), c.web) << c.url;
}

// Waits (bounded) for a file the opener writes.
std::string WaitForFile(const std::string& path)
{
    // At most 500 tries of 10 ms, about five seconds. An empty file counts as not ready, since the
    // shell creates it before printf writes.
    for (int i = 0; i < 500; ++i) {
        std::string bytes;
        if (plat::ReadWholeFile(path, &bytes) && !bytes.empty())
            return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(Shell, TheAddressReachesTheOpenerAsOneArgumentNoShellSeesIt)
{
    plattest::ScopedTempHome home;
    const std::string out = home.Path("opened.txt");
    // Writes the argument count, a bar and the first argument, so a split address would show a
    // count above 1.
    home.WriteFile("opener.sh", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + "'\n");
    ASSERT_EQ(chmod(home.Path("opener.sh").c_str(), 0755), 0);
    plat::SetUrlOpener(home.Path("opener.sh"));
    // Blanks, a semicolon, a command substitution and both quotes: a shell would split or run
    // these, so they must arrive unchanged.
    const std::string url = "https://example.com/a b;$(touch x)&'\"";
    // As with ShellExecute on Windows, a result above 32 means success and anything else is an
    // error.
    EXPECT_GT(plat::ShellOpenUrl(url), 32);
    EXPECT_EQ(WaitForFile(out), "1|" + url);
    // Not a web address: nothing starts.
    EXPECT_EQ(plat::ShellOpenUrl("file:///etc/passwd"), plat::SE_ERR_NOASSOC);
    plat::SetUrlOpener(home.Path("no-such-opener"));
    EXPECT_LE(plat::ShellOpenUrl("http://example.com"), 32);
    plat::SetUrlOpener("");
}

} // namespace
