/*
 * Checks the leak report from recorded block to written text. Blocks are recorded and forgotten on
 * a tracker local to the test, WriteReport puts the rest into a file in a temporary folder, and
 * the test reads that file back. The exact wording and line ends are compared, so a change to the
 * report format must be made here as well.
 */
#include "core/LeakTracker.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

namespace {

namespace fs = std::filesystem;

class LeakTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = plat::MakeTempFolder("leaks");
        ASSERT_FALSE(m_folder.empty());
        m_report = m_folder + "/mem_leaks.txt";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Gives an empty string if the report could not be opened, so a missing file shows up as a
    // failed text comparison.
    std::string ReadReport() const
    {
        std::ifstream in(m_report);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
    std::string m_report;
};

TEST_F(LeakTrackerTest, AnEmptyReportHasHeaderSeparatorAndZeroTotal)
{
    LeakTracker tracker;
    ASSERT_TRUE(tracker.WriteReport(m_report));
    const std::string text = ReadReport();
    EXPECT_EQ(text.rfind("Memory Leak Report for ", 0), 0u) << text;
    const std::string tail = std::string(59, '-') + "\nTotal Unfreed: 0 bytes (0KB)\n\n";
    // Must stop the test on a short report: the subtraction below would wrap round and substr
    // would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(text.find(" : Leak "), std::string::npos);
}

TEST_F(LeakTrackerTest, ListsBlocksInAddressOrderWithTheirTotal)
{
    LeakTracker tracker;
    // The array supplies three addresses in a known order. They are recorded out of that order, so
    // a report in recording order would put Scene.cpp first and fail.
    char blocks[3];
    tracker.Record(&blocks[2], 2048, "Scene.cpp", 7);
    tracker.Record(&blocks[0], 100, "Image.cpp", 42);
    tracker.Record(&blocks[1], 1, "gone.cpp", 1);
    tracker.Forget(&blocks[1]);
    EXPECT_EQ(tracker.Count(), 2u);

    // Has to exist before WriteReport runs, or the debugger lines would not be caught.
    plat::DebugOutputCapture capture;
    ASSERT_TRUE(tracker.WriteReport(m_report));
    const std::string text = ReadReport();
    const size_t image = text.find("Image.cpp(42) : Leak 100 byte\n");
    const size_t scene = text.find("Scene.cpp(7) : Leak 2048 byte\n");
    ASSERT_NE(image, std::string::npos) << text;
    ASSERT_NE(scene, std::string::npos) << text;
    EXPECT_LT(image, scene);
    EXPECT_EQ(text.find("gone.cpp"), std::string::npos);
    // 100 + 2048 = 2148 bytes, which is a little over 2 KB and is shown in whole KB.
    EXPECT_NE(text.find("Total Unfreed: 2148 bytes (2KB)\n"), std::string::npos) << text;
    // The debugger output carries the same lines.
    EXPECT_NE(capture.Text().find("Image.cpp(42) : Leak 100 byte\n"), std::string::npos);
    EXPECT_NE(capture.Text().find("Total Unfreed: 2148 bytes (2KB)\n"), std::string::npos);
}

TEST_F(LeakTrackerTest, AnUnopenableFileWritesNothing)
{
    LeakTracker tracker;
    EXPECT_FALSE(tracker.WriteReport(m_folder + "/no/such/folder/mem_leaks.txt"));
}

// Looks at the global tracker, so it also requires that nothing else in the test program has left
// a block recorded there.
TEST(LeakTracker, NothingAsksForTheReportAtExit)
{
    EXPECT_TRUE(gLeakTrackingActive);
    EXPECT_FALSE(gLeakDumpEnabled);
    EXPECT_EQ(gLeakTracker.Count(), 0u);
}

} // namespace
