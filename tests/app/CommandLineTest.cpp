/*
 * Feeds whole command lines to FetchCommandLine and checks which switches come out, which members
 * they set and how an unknown one ends the process. Parse hands the line to the platform layer,
 * and TestApp notes each name and value before the framework's own ParseCommandLine acts on them.
 * The fixture turns a process exit into an ExitCalled exception, which Parse turns into a return
 * value. The numbered demo files are looked up in the fixture's private working folder, so the
 * tests there first write their own.
 */
#include "AppTestSupport.h"

namespace {

using apptest::AppTest;
using apptest::ExitCalled;
using apptest::TestApp;

using CommandLineTest = AppTest;

// Runs FetchCommandLine on the line; the exit code when a switch ended the process, else -1.
int Parse(TestApp& app, const std::string& line)
{
    plat::SetCommandLine(line);
    try {
        app.FetchCommandLine();
    } catch (const ExitCalled& exit) {
        return exit.code;
    }
    // An unknown switch exits with code 0, so -1 can stand for a line that was parsed to its end.
    return -1;
}

TEST_F(CommandLineTest, TokensSplitAtBlanksOutsideQuotes)
{
    struct Case {
        const char* line;
        std::vector<std::string> switches;
    };
    // The program name in front is not delivered. A switch without a value still arrives, with an
    // empty one, which is why the expected texts end in '='.
    const Case cases[] = {
        {"quorvane", {}},
        {"quorvane ", {}},
        {"quorvane -16:9 -4:3", {"-16:9=", "-4:3="}},
        {"\"C:\\My Games\\quorvane.exe\" -16:10", {"-16:10="}},
        {"\"C:\\My Games\\quorvane.exe -16:10", {}}, // no closing quote: nothing is parsed
        {"\"C:\\quorvane.exe\"", {}},
        {"quorvane -changedir=\"C:\\My Games\"", {"-changedir=C:\\My Games"}},
        {"quorvane \"-changedir=C:\\My Games\" -editor", {"-changedir=C:\\My Games", "-editor="}},
        {"quorvane   -editor   ", {"-editor="}},
        {"quorvane -demofile=a=b.dmo", {"-demofile=ab.dmo"}}, // every '=' only separates
        {"quorvane \"\" -editor", {"-editor="}},               // an empty token is not delivered
        {"quorvane -screen101", {"-screen101="}},
        {"quorvane =x", {}},
    };
    for (const Case& c : cases) {
        TestApp app;
        EXPECT_EQ(Parse(app, c.line), -1) << c.line;
        EXPECT_EQ(app.m_switches, c.switches) << c.line;
        EXPECT_TRUE(app.m_bCommandLineParsed) << c.line;
    }
}

TEST_F(CommandLineTest, SwitchesSetTheirMembers)
{
    {
    TestApp app;
    // The last switch is no exact name, yet it passes without a popup: -screen in the middle of a
    // token is enough.
    ASSERT_EQ(Parse(app, "q -4:3 -16:9 -16:10 -screensaver -changedir=/srv/game -editor -xyz-screen-abc"), -1);
    EXPECT_TRUE(app.m_bAspect4x3);
    EXPECT_TRUE(app.m_bAspect16x9);
    EXPECT_TRUE(app.m_bAspect16x10);
    EXPECT_TRUE(app.m_bScreenSaverMode);
    EXPECT_EQ(app.m_strChangeDir, "/srv/game");
    EXPECT_TRUE(app.m_popups.empty());
    }
    TestApp other;
    ASSERT_EQ(Parse(other, "q -changedir"), -1);
    EXPECT_EQ(other.m_strChangeDir, "");
}

TEST_F(CommandLineTest, TheLastOfPlayAndRecordWins)
{
    {
        TestApp a;
        ASSERT_EQ(Parse(a, "q -play -record"), -1);
        EXPECT_TRUE(a.m_bRecordingDemo);
        EXPECT_FALSE(a.m_bPlayingDemo);
    }
    {
        TestApp b;
        ASSERT_EQ(Parse(b, "q -record -play"), -1);
        EXPECT_TRUE(b.m_bPlayingDemo);
        EXPECT_FALSE(b.m_bRecordingDemo);
    }
    // -demofile keeps the mode; a name that is not absolute goes below the data folder.
    SetAppDataFolder("D:\\Data");
    {
        TestApp c;
        ASSERT_EQ(Parse(c, "q -record -demofile=run.dmo"), -1);
        EXPECT_TRUE(c.m_bRecordingDemo);
        EXPECT_EQ(c.m_strDemoFileName, "D:\\Data\\run.dmo");
    }
    // The data folder is still D:\Data here, so a name that comes back unchanged proves that it
    // was taken as absolute. The last one has no drive and no leading separator, but counts as
    // absolute too.
    for (const char* absolute : {"C:\\run.dmo", "\\\\\\x.dmo", "/tmp/run.dmo", "ab\\run.dmo"}) {
        TestApp d;
        ASSERT_EQ(Parse(d, std::string("q -demofile=") + absolute), -1);
        EXPECT_EQ(d.m_strDemoFileName, absolute);
    }
}

TEST_F(CommandLineTest, AnUnknownSwitchIsReportedAndEndsTheProcess)
{
    struct Case {
        const char* line;
        const char* name;
    };
    const Case cases[] = {
        {"q -bogus", "-bogus"},
        {"q -screen 101", "101"}, // the scene code behind a blank is a token of its own
        {"q -Play", "-Play"},     // names keep their case
        {"q -16:9 /record", "/record"},
    };
    for (const Case& c : cases) {
        TestApp app;
        EXPECT_EQ(Parse(app, c.line), 0) << c.line;
        ASSERT_EQ(app.m_popups.size(), 1u) << c.line;
        EXPECT_EQ(app.m_popups[0], std::string("Invalid command line parameter: ") + c.name);
    }
    // The framework text table may word the message.
    TestApp app2;
    // The switch name is appended directly to the table's text, so an entry has to bring its own
    // colon and blank.
    app2.SetString("INVALID_COMMANDLINE_PARAM", u"Unbekannter Schalter: ");
    EXPECT_EQ(Parse(app2, "q -x"), 0);
    EXPECT_EQ(app2.m_popups.at(0), "Unbekannter Schalter: -x");
}

// A plain TEST, so the fixture's exit interceptor is not installed by it. The statement runs in a
// child process, and the command line set there does not reach the other tests. The empty pattern
// accepts whatever the child prints.
TEST(CommandLineDeathTest, TheCrashSwitchRunsTheCrashHandler)
{
    EXPECT_DEATH(
        {
            TestApp app;
            plat::SetCommandLine("q -crash");
            app.FetchCommandLine();
        },
        "");
}

TEST_F(CommandLineTest, NumberedDemoFilesKeepTheNewestRecordings)
{
    // Only 1, 3 and 7 count as numbers: 7x and x have something else between the prefix and the
    // extension, and other2 has another prefix.
    for (const char* name : {"vyrnapp1.dmo", "vyrnapp3.dmo", "vyrnapp7.dmo", "vyrnapp7x.dmo", "vyrnappx.dmo", "other2.dmo"})
        m_home.WriteFile("work/" + std::string(name), "d");
    EXPECT_EQ(Vyrn::VyrnAppBase::PickDemoFileNumber("vyrnapp", 5, true), 7);
    EXPECT_TRUE(plat::FileExists("vyrnapp1.dmo")); // three numbers: below the five kept
    EXPECT_EQ(Vyrn::VyrnAppBase::PickDemoFileNumber("vyrnapp", 3, true), 7);
    EXPECT_FALSE(plat::FileExists("vyrnapp1.dmo")); // the lowest goes, one per call
    EXPECT_TRUE(plat::FileExists("vyrnapp3.dmo"));
    EXPECT_EQ(Vyrn::VyrnAppBase::PickDemoFileNumber("nothing", 5, true), 0);

    SetAppDataFolder("D:\\Data");
    {
        // With 3 and 7 left, two numbers are below the five kept, so nothing is deleted and the
        // new name takes 7 + 1 = 8. The old files are found in the working folder, while the new
        // name goes below the data folder.
        TestApp rec;
        ASSERT_EQ(Parse(rec, "q -recnum"), -1); // keeps 5
        EXPECT_EQ(rec.m_strDemoFileName, "D:\\Data\\vyrnapp8.dmo");
        EXPECT_TRUE(rec.m_bRecordingDemo);
        EXPECT_TRUE(plat::FileExists("vyrnapp3.dmo"));
    }
    {
        TestApp play;
        ASSERT_EQ(Parse(play, "q -playnum"), -1); // the newest
        EXPECT_EQ(play.m_strDemoFileName, "vyrnapp7.dmo");
        EXPECT_TRUE(play.m_bPlayingDemo);
    }
    // The value counts back from the newest: 1 would be 7, so 2 gives 6. The number is computed
    // and not looked up, as no vyrnapp6.dmo exists here.
    TestApp before;
    ASSERT_EQ(Parse(before, "q -playnum=2"), -1);
    EXPECT_EQ(before.m_strDemoFileName, "vyrnapp6.dmo");
}

} // namespace
