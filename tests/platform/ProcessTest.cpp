/*
 * Checks how the command line is rebuilt from an argument array and how ending the process can be
 * caught by a test or seen from outside.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Process, ArgumentsWithBlanksAreQuotedInTheRebuiltLine)
{
    struct Case {
        std::vector<const char*> argv;
        std::string line;
    };
    const Case cases[] = {
        {{"/opt/quorvane/quorvane"}, "/opt/quorvane/quorvane"},
        {{"/opt/my games/quorvane", "-16:9"}, "\"/opt/my games/quorvane\" -16:9"},
        {{"q", "-changedir=/a b", "-record"}, "q \"-changedir=/a b\" -record"},
        {{"q", ""}, "q \"\""},
        {{"q", "-screen101"}, "q -screen101"},
    };
    // An argument with a blank, or an empty one, is quoted as a whole; others stay bare.
    for (const Case& c : cases) {
        EXPECT_EQ(plat::JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
        plat::SetCommandLineArgs(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(plat::GetCommandLine(), c.line);
    }
    plat::SetCommandLine("quorvane -play");
    EXPECT_EQ(plat::GetCommandLine(), "quorvane -play");
}

struct ExitCalled {
    int code;
};

TEST(Process, AnInterceptedExitReachesTheTestWithItsCode)
{
    // Throwing leaves ExitProcess before it can end the test run.
    plat::SetExitInterceptor([](int code) { throw ExitCalled{code}; });
    try {
        plat::ExitProcess(3);
        FAIL() << "ExitProcess returned";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.code, 3);
    }
    // The interceptor is global, so the death test below needs it gone.
    plat::SetExitInterceptor(nullptr);
}

// gtest runs the statement in a child process, so this one survives.
TEST(ProcessDeathTest, ExitEndsTheProcessWithTheCode)
{
    EXPECT_EXIT(plat::ExitProcess(7), testing::ExitedWithCode(7), "");
}

} // namespace
