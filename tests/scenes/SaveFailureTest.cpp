// A disk that takes no more bytes while the player plays: every save of the run fails. The game says so
// in its log each time, with the file and the system's reason, and tells the player once that progress
// cannot be saved and where; play goes on, the profile saved before stays whole, and once the disk takes
// bytes again the next save is written and loads.
#include "scenes/GameHarness.h"

#include <cerrno>
#include <string>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"

namespace {

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class SaveFailureTest : public gametest::GameHarness {
protected:
    void TearDown() override
    {
        plat::SetAtomicWriteHook(nullptr);
        plat::SetErrorLogFile("");
        GameHarness::TearDown();
    }
    // The boxes the game showed (without a display each is a line "<caption>: <text>" of the log file).
    std::string Boxes()
    {
        std::string text;
        plat::ReadWholeFile(boxes, &text);
        return text;
    }
    std::string boxes;
};

TEST_F(SaveFailureTest, AFullDiskIsLoggedAtEverySaveToldOnceAndPlayGoesOnWithTheOldProfileKept)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(209, STATE_SCREEN_2_9));
    const std::string file = ProfileFile();
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    SaveNow();
    std::string before;
    ASSERT_TRUE(plat::ReadWholeFile(file, &before));
    ASSERT_FALSE(before.empty());
    boxes = home.Path("boxes.txt");
    plat::SetErrorLogFile(boxes);
    plat::DebugOutputCapture log;

    // The disk is full from here on.
    plat::SetAtomicWriteHook([](plat::AtomicWriteStep step, const std::string&) {
        return step == plat::AtomicWriteStep::WriteBytes ? ENOSPC : 0;
    });
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_2_4"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 5000)) << "the way was not taken";
    Run(1200);
    const std::string reason = "No space left on device";
    EXPECT_GE(Count(log.Text(), "cannot save " + file + ": " + reason), 1) << log.Text();
    EXPECT_GE(Count(log.Text(), "cannot save " + folder + "game.ini: " + reason), 1) << log.Text();
    EXPECT_EQ(Count(Boxes(), "Cannot save: "), 1) << Boxes();
    EXPECT_NE(Boxes().find(folder), std::string::npos) << "the notice does not say where: " << Boxes();
    std::string now;
    ASSERT_TRUE(plat::ReadWholeFile(file, &now));
    EXPECT_EQ(now, before) << "the profile saved before was touched";

    // Play goes on: the next way is taken, its save fails again and is logged again, the player is not
    // told a second time.
    const int loggedOnce = Count(log.Text(), "cannot save " + file);
    app->SetState(STATE_SCREEN_2_9, true);
    Run(1200);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Screen_2_5"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_5, 5000));
    Run(1200);
    EXPECT_GT(Count(log.Text(), "cannot save " + file), loggedOnce);
    EXPECT_EQ(Count(Boxes(), "Cannot save: "), 1) << "told more than once a run: " << Boxes();
    ASSERT_TRUE(plat::ReadWholeFile(file, &now));
    EXPECT_EQ(now, before);

    // Space again: the next save is written and loads where the player is.
    plat::SetAtomicWriteHook(nullptr);
    EXPECT_TRUE(app->SaveGame(file));
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_2_5);
    ASSERT_TRUE(app->LoadGame(file));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_2_5);
}

} // namespace
