// The whole program, started as a process on small data folders made here: its main loop runs on
// the dummy drivers until the run has shown a number of frames, the last of them is read back, and
// it must end by itself, cleanly (under the sanitizer build: with nothing reported). Each developer
// tool runs as the process would be started from a shell, and start-up survives missing and broken
// data.
#include <gtest/gtest.h>

#include "ProgramRunner.h"

namespace {

using namespace programtest;

constexpr const char* kMusic[] = {"empty", "menu", "search", "search2", "intro"};

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_folder = MakeGameFolder(info->name());
    }
    void TearDown() override
    {
        if (!HasFailure()) {
            std::error_code ec;
            fs::remove_all(m_folder, ec);
        }
    }

    // A "loc.xml", the five music files; nothing loads a layout yet, so nothing else is needed.
    void MakeSampleData()
    {
        fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "files/loc/loc_written.xml", m_folder / "loc.xml");
        fs::create_directories(m_folder / "music");
        for (const char* name : kMusic)
            fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "sound/sine440.ogg", m_folder / "music" / (std::string(name) + ".ogg"));
    }

    // Runs the game until it has shown `frames` frames; the last frame is read back.
    RunResult RunFrames(int frames, std::map<std::string, std::string> env = {}, std::vector<std::string> args = {})
    {
        env["VYRN_EXIT_AFTER_FRAMES"] = std::to_string(frames);
        env["VYRN_FRAME_FILE"] = (m_folder / "frame.ppm").string();
        return RunGame(m_folder, args, env);
    }

    // The presented frame: the game's drawing, all of it the root screen's black. Full screen it
    // covers the 1024 x 768 desktop; a window is made smaller to fit the desktop's work area.
    void ExpectBlackGameFrame(bool fullScreen = true)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(ReadPpm(m_folder / "frame.ppm", w, h, pixels));
        if (fullScreen) {
            EXPECT_EQ(w, 1024);
            EXPECT_EQ(h, 768);
        } else {
            EXPECT_LT(w, 1024);
            EXPECT_NEAR(static_cast<double>(w) / h, 1024.0 / 768.0, 0.01) << w << " x " << h;
        }
        size_t other = 0;
        for (uint32_t p : pixels)
            other += p != 0;
        EXPECT_EQ(other, 0u) << "pixels that are not the screen's background";
    }

    static void ExpectCleanEnd(const RunResult& r)
    {
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
        // The run's statistics come after the main loop has returned.
        EXPECT_NE(r.output.find("Update Count"), std::string::npos) << r.output;
    }

    fs::path m_folder;
};

TEST_F(ProgramTest, RunsItsLoopOnSampleDataPresentsTheScreenAndEndsCleanly)
{
    MakeSampleData();
    const RunResult r = RunFrames(30);
    ExpectCleanEnd(r);
    ExpectBlackGameFrame();
    EXPECT_EQ(r.output.find("Workbook not read"), std::string::npos) << r.output;
    // The settings were saved at the end of the run under the game's key: the run ended cleanly, the
    // vertical-blank flag the game sets is kept, and the 3D test left its results.
    std::string settings;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "home" / "config"))
        if (entry.is_regular_file())
            settings += ReadText(entry.path());
    EXPECT_NE(settings.find("K \"VyrnAppFramework\\Quorvane_Zef\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("V \"InProgress\" 4 00000000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("V \"WaitForVSync\" 4 01000000"), std::string::npos) << settings;
    EXPECT_NE(settings.find("VyrnAppFramework\\Quorvane_Zef\\Test3D"), std::string::npos) << settings;
}

#ifdef VYRN_GAME_DATA_DIR
// The start-up benchmark's probe on the built data: the first frame that is not all black ends the run.
// The display's first frames are black (the screens cleared as the display is made), and a black
// frame's pixels may still carry their unused bits: none of them may end it early.
TEST_F(ProgramTest, AProbedRunEndsAtTheFirstPictureOfTheBuiltData)
{
    const fs::path data(VYRN_GAME_DATA_DIR);
    ASSERT_TRUE(fs::is_regular_file(data / "loc.xml")) << data << " holds no data: build the sample_data target";
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "quorvane")
            fs::create_symlink(entry.path(), m_folder / entry.path().filename());
    const RunResult r = RunGame(m_folder, {},
                                {{"VYRN_EXIT_AFTER_FRAMES", "picture"}, {"VYRN_FRAME_FILE", (m_folder / "frame.ppm").string()}});
    ExpectCleanEnd(r);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadPpm(m_folder / "frame.ppm", w, h, pixels));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    size_t lit = 0;
    for (uint32_t p : pixels)
        lit += p != 0;
    EXPECT_GT(lit, 0u) << "the run ended on a black frame";
}
#endif

TEST_F(ProgramTest, StartsWithoutAWorkingWorkbookMusicOrSoundDevice)
{
    struct Case {
        const char* name;
        const char* workbook; // null: none
        bool music;
        const char* audioDriver;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {"no workbook", nullptr, true, "dummy", "Workbook not read"},
        {"broken workbook", "<Workbook><Worksheet", true, "dummy", "Workbook not read"},
        {"not a workbook", "<?xml version=\"1.0\"?><Other/>", true, "dummy", "Workbook not read"},
        {"empty data folder", nullptr, false, "dummy", "Workbook not read"},
        {"no sound device", nullptr, true, "no-such-driver", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(m_folder / "loc.xml", ec);
        fs::remove_all(m_folder / "music", ec);
        if (c.workbook)
            WriteText(m_folder / "loc.xml", c.workbook);
        if (c.music) {
            fs::create_directories(m_folder / "music");
            for (const char* name : kMusic)
                fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "sound/sine440.ogg", m_folder / "music" / (std::string(name) + ".ogg"));
        }
        const RunResult r = RunFrames(10, {{"SDL_AUDIODRIVER", c.audioDriver}});
        ExpectCleanEnd(r);
        ExpectBlackGameFrame();
        if (c.expectedMessage) {
            EXPECT_NE(r.output.find(c.expectedMessage), std::string::npos) << r.output;
        }
    }
}

// With no window system to answer, SDL would start its offscreen driver and the game would run unseen
// for ever: it says why it cannot go on and ends instead, in a window and in full screen alike.
TEST_F(ProgramTest, NoWindowSystemEndsWithItsReason)
{
    MakeSampleData();
    // SDL's search for a window system starts the session bus's library, whose own leak is named there.
    const std::string leaks = "suppressions=" + (fs::path(VYRN_FIXTURES_DIR) / "../smoke/lsan.supp").string();
    for (const char* mode : {"full screen", "window"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> args;
        if (std::string(mode) == "window")
            args.push_back("-editor"); // the editor starts windowed
        const RunResult r = RunFrames(
            5, {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ":32767"}, {"WAYLAND_DISPLAY", ""}, {"LSAN_OPTIONS", leaks}}, args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("Failed to create the game's window: SDL video did not start: no window system"),
                  std::string::npos)
            << r.output;
        EXPECT_FALSE(fs::exists(m_folder / "frame.ppm"));
        EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
    }
}

TEST_F(ProgramTest, EditorModeStartsWindowedWithoutAnEditorLibrary)
{
    MakeSampleData();
    const RunResult r = RunFrames(10, {}, {"-editor"});
    ExpectCleanEnd(r);
    ExpectBlackGameFrame(false);
}

TEST_F(ProgramTest, AStartSceneWrittenApartFromItsSwitchIsRefusedByTheApplicationsParser)
{
    MakeSampleData();
    const RunResult joined = RunFrames(5, {}, {"-screen101"});
    ExpectCleanEnd(joined);

    // The application's own parser meets "101" as a switch of its own and ends the program.
    std::error_code ec;
    fs::remove(m_folder / "frame.ppm", ec);
    const RunResult apart = RunFrames(5, {}, {"-screen", "101"});
    EXPECT_NE(apart.output.find("Invalid command line parameter: 101"), std::string::npos) << apart.output;
    EXPECT_FALSE(fs::exists(m_folder / "frame.ppm"));
    EXPECT_EQ(apart.output.find("Sanitizer"), std::string::npos) << apart.output;
}

TEST_F(ProgramTest, GroupToolPacksTheListedFilesAndEnds)
{
    WriteText(m_folder / "group.cfg", "data\\*.* r\n");
    WriteText(m_folder / "data" / "a.txt", "first");
    WriteText(m_folder / "data" / "sub" / "b.txt", "second member");
    // With the editor switch as well, the tool still runs alone: no window is made.
    const RunResult r = RunGame(m_folder, {"-editor", "-makegroup"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Application requests"), std::string::npos) << r.output;
    const std::string archive = ReadText(m_folder / "newgrp.grp");
    ASSERT_GE(archive.size(), 16u);
    EXPECT_EQ(archive.substr(0, 4), "FPRG");
    EXPECT_NE(archive.find("second member"), std::string::npos);

    fs::remove(m_folder / "group.cfg");
    fs::remove(m_folder / "newgrp.grp");
    const RunResult missing = RunGame(m_folder, {"-makegroup"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("-makegroup failed"), std::string::npos) << missing.output;
}

TEST_F(ProgramTest, ScreenPackerCopiesTheScreenFoldersAndReportsAFailedWrite)
{
    WriteText(m_folder / "screen" / "menu" / "layout.xml", "<Layout/>");
    WriteText(m_folder / "screen" / "notes.txt", "notes");
    const RunResult r = RunGame(m_folder, {"-packscr"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ReadText(m_folder / "SCREEN_PACKED" / "MENU" / "LAYOUT.XML"), "<Layout/>");
    EXPECT_EQ(ReadText(m_folder / "SCREEN_PACKED" / "NOTES.TXT"), "notes");

    // A folder where a copy must go: the copy cannot be written.
    fs::remove_all(m_folder / "SCREEN_PACKED");
    fs::create_directories(m_folder / "SCREEN_PACKED" / "NOTES.TXT");
    const RunResult failed = RunGame(m_folder, {"-packscr"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.output.find("-packscr failed"), std::string::npos) << failed.output;
    EXPECT_EQ(ReadText(m_folder / "SCREEN_PACKED" / "MENU" / "LAYOUT.XML"), "<Layout/>");
}

TEST_F(ProgramTest, WorkbookExportAndImportRewriteTheWorkbook)
{
    fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "files/loc/loc_written.xml", m_folder / "loc.xml");
    const std::string before = ReadText(m_folder / "loc.xml");

    // Both switches: only the export runs (the import's missing workbook does not matter).
    const RunResult exported = RunGame(m_folder, {"-import", "-export"});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(exported.output.find("Application requests"), std::string::npos);
    const std::string after = ReadText(m_folder / "loc.xml");
    EXPECT_NE(after.find("<Workbook"), std::string::npos);

    // The import needs its translated workbook.
    const RunResult noSource = RunGame(m_folder, {"-import"});
    EXPECT_EQ(noSource.exitCode, 1);
    EXPECT_NE(noSource.output.find("loc_eng.xml"), std::string::npos) << noSource.output;
    EXPECT_EQ(ReadText(m_folder / "loc.xml"), after);

    fs::copy_file(m_folder / "loc.xml", m_folder / "loc_eng.xml");
    const RunResult imported = RunGame(m_folder, {"-import"});
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_NE(ReadText(m_folder / "loc.xml").find("<Workbook"), std::string::npos);
    (void)before;
}

TEST_F(ProgramTest, AWorkbookThatCannotBeWrittenFailsTheExport)
{
    // A folder in the workbook's place: nothing can be renamed over it.
    fs::create_directories(m_folder / "loc.xml");
    const RunResult r = RunGame(m_folder, {"-export"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("-export failed"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(m_folder / "loc.xml"));
}

} // namespace
