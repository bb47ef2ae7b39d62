/*
 * Checks that a fatal signal leaves a readable report and still ends the process by that same
 * signal. Each crash happens in a forked child, which installs the handler and raises the signal;
 * the parent checks how the child ended, then reads the report from the shared temporary folder.
 */
#include "platform/CrashHandler.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

class CrashHandler : public ::testing::Test {
protected:
    // A forked child: it writes its report where this test reads it.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    std::string Report() const
    {
        std::string s;
        plat::ReadWholeFile(home.Path("crash.txt"), &s);
        return s;
    }
    // The child dies by a signal and so runs no destructors, which leaves the folder in place for
    // the parent to read.
    plattest::ScopedTempHome home;
};

TEST_F(CrashHandler, ACrashWritesAReportAndStillEndsBySignal)
{
    const std::string path = home.Path("crash.txt");
    EXPECT_EXIT(
        {
            plat::InstallCrashHandler(path);
            plat::SetCrashReportNote("Product: Game\r\nVersion: 1.0");
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::string report = Report();
    EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Product: Game\r\nVersion: 1.0"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("=== End of report ==="), std::string::npos) << report;
}

TEST_F(CrashHandler, EveryHandledSignalIsReportedAndKeepsItsEnding)
{
    const std::string path = home.Path("crash.txt");
    for (const int sig : {SIGABRT, SIGFPE, SIGILL, SIGBUS}) {
        EXPECT_EXIT(
            {
                plat::InstallCrashHandler(path);
                std::raise(sig);
            },
            ::testing::KilledBySignal(sig), "")
            << sig;
        // The space after the number makes it match whole: "Signal: 4 " is not found in "Signal:
        // 11 SIGSEGV".
        EXPECT_NE(Report().find("Signal: " + std::to_string(sig) + " "), std::string::npos) << sig;
    }
    EXPECT_EXIT(
        {
            plat::InstallCrashHandler(path);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(CrashHandler, RefusesPathsItCannotKeep)
{
    EXPECT_FALSE(plat::InstallCrashHandler(""));
    // The path is refused for its length when the handler is installed, not when a crash comes.
    EXPECT_FALSE(plat::InstallCrashHandler(std::string(2000, 'x')));
}

} // namespace
