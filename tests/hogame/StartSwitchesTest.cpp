// What the entry function reads from its command line and the program's path, and what the process
// holds before the entry function runs.
#include <gtest/gtest.h>

#include "core/LeakTracker.h"
#include "core/MersenneTwister.h"
#include "files/LocTable.h"
#include "hogame/StartSwitches.h"
#include "widgets/Dialog.h"

namespace {

TEST(StartSwitchesTest, StartScreenIsTheNumberRightAfterTheSwitch)
{
    struct Case {
        const char* line;
        int code;
    };
    const Case cases[] = {
        {"quorvane", 0},
        {"quorvane -screen101", 101},
        {"quorvane -screen 101", 101},       // blanks are skipped like the C library does
        {"quorvane -screen1062 -editor", 1062},
        {"quorvane -screenx101", 0},         // a letter: no start scene
        {"quorvane -screen", 0},
        {"quorvane -screen-3", -3},
        {"quorvane -screen99999999999", 0},  // does not fit: no start scene
        {"quorvane -editor -screen2040", 2040},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadStartScreenCode(c.line), c.code) << c.line;
}

TEST(StartSwitchesTest, SwitchesAreFoundAnywhereAndByExactCase)
{
    EXPECT_TRUE(HasStartSwitch("quorvane -editor", "-editor"));
    EXPECT_TRUE(HasStartSwitch("quorvane -editormode", "-editor"));
    EXPECT_TRUE(HasStartSwitch("quorvane x-makegroupy", "-makegroup"));
    EXPECT_FALSE(HasStartSwitch("quorvane -Editor", "-editor"));
    EXPECT_FALSE(HasStartSwitch("quorvane", "-export"));
}

TEST(StartSwitchesTest, DataFolderIsTheProgramFolderWithItsSeparator)
{
    EXPECT_EQ(ProgramFolder("/opt/quorvane/quorvane"), "/opt/quorvane/");
    EXPECT_EQ(ProgramFolder("C:\\Games\\Quorvane\\game.exe"), "C:\\Games\\Quorvane\\");
    EXPECT_EQ(ProgramFolder("quorvane"), "./");
    EXPECT_EQ(ProgramFolder("/quorvane"), "/");
}

// Taken while the process's globals are built, before any test runs.
const MersenneTwister kGeneratorAtStart = gMersenneTwister;
const int kLanguageAtStart = gLocTable.m_iLanguage;
const bool kShowOriginalAtStart = gLocTable.m_bShowOriginal;

TEST(GlobalsBeforeEntryTest, TheProcessStartsWithTheGlobalsInTheirFirstState)
{
    MersenneTwister seeded(4357);
    MersenneTwister copy = kGeneratorAtStart;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy.Next(), seeded.Next());
    EXPECT_EQ(kLanguageAtStart, 0);
    EXPECT_FALSE(kShowOriginalAtStart);
    EXPECT_EQ(Vyrn::DialogButtonLabels[0], "YES");
    EXPECT_EQ(Vyrn::DialogButtonLabels[1], "NO");
    EXPECT_EQ(Vyrn::DialogButtonLabels[2], "OK");
    EXPECT_EQ(Vyrn::DialogButtonLabels[3], "CANCEL");
    EXPECT_TRUE(gLeakTrackingActive);
    // Nothing asks for the leak report.
    EXPECT_FALSE(gLeakDumpEnabled);
}

} // namespace
