#pragma once
// The play-through harness: the game application with its main window (a real window of the window
// system, whose video driver is the dummy one in tests), the layout layer started on it, a copy of the
// data folder the build makes for the game (build/game: the hand-authored files and the generated
// pictures, fonts, sounds and film) as its data folder, a test clock, and clicks on widgets by name
// handed to the window system as a player's mouse makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HogameTestSupport.h"
#include "core/GameClock.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxResourceCache.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/DebugOutput.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/ScreenSaver.h"
#include "platform/WindowPlacement.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace hotest {

class PlayHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugOutput.emplace();
        oldFolder = plat::GetCurrentDirectory();
        plat::SetCurrentDirectory(home.Root());
        plat::SetCommandLine("quorvane");
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        plat::SetScreenSaverOverride(600, true, false);
        hxRegisterCallback::Clear();
        THiddenObjectGame::gInstanceCounter = 0;
        Vyrn::SeedRand(1);
        GameApp::ClearSceneFactories();

        // The game's data folder as the build makes it, plus what a test adds to it.
        CopyGameData(data.Root());
    }

    // The data folder beside the game executable, the program itself left behind: a test may change
    // its copy, never the folder the game plays. The copy's folders are its own and its files hard links
    // where the file system allows (a hundred megabytes copied for every test otherwise): a test deletes
    // or replaces files of its copy, and the game writes a file only by replacing it, so the linked
    // files are only read.
    static void CopyGameData(const std::string& to)
    {
        namespace fs = std::filesystem;
        const fs::path from(VYRN_GAME_DATA_DIR);
        ASSERT_TRUE(fs::is_regular_file(from / "loc.xml")) << from << " holds no data: build the sample_data target";
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const bool program = entry.is_regular_file() &&
                                 (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
            if (program)
                continue;
            const fs::path target = fs::path(to) / entry.path().filename();
            std::error_code linked;
            fs::copy(entry.path(), target, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
            if (linked) {
                fs::remove_all(target);
                fs::copy(entry.path(), target, fs::copy_options::recursive);
            }
        }
    }

    // Starts the game on the data folder: the window, the layout layer, the end of loading.
    void StartGame()
    {
        BuildFileIndex(data.Root());
        app = std::make_unique<TestGameApp>();
        // The sound thread's sleeps would move the test clock: it stops before the clock starts.
        app->m_pMusicPlayer->Shutdown();
        clock.emplace();
        const uint32_t now = plat::TimeGetTime();
        app->m_dwLastPresentTime = now;
        app->m_dwNextDrawTime = now;
        app->m_dwTimerTick = now;
        // Every tick the game took from the real clock as it was made moves to the test clock (the
        // picture list's fades would wait for a time the test clock never reaches).
        app->m_dwStartTick = now;
        app->m_HOListPic.AnimationEndTime = now;
        app->RegisterWindowClass();
        window = plat::CreateWindowEx(0, "MainWindow", "quorvane", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 1024, 768);
        ASSERT_NE(window, nullptr) << "no window: the window system's video driver did not start";
        plat::SetWindowLongPtr(window, plat::GWLP_USERDATA, reinterpret_cast<intptr_t>(app.get()));
        app->m_hWnd = window;
        app->m_dwMainThreadId = plat::GetCurrentThreadId();
        app->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 1024, 768));
        profile = home.Path("profile.xml");
        // A game with the front end registered keeps its own main menu.
        if (!app->m_pMenu)
            app->m_pMenu = std::make_unique<FakeMenu>(profile, &journal);
        hxInitialize(app.get(), false);
        app->RegisterGameCallbacks();
        app->OnLoadingCompleted();
    }

    // The program's end: the resource cache, the game object and its window go. The cache lives as long
    // as the program: its fonts draw from the game's own pictures, its pictures come from this test's
    // copy of the data and leave the game's list of pictures as they go.
    void CloseProgram()
    {
        delete gResourceCache;
        FollowGameWindow();
        if (app && app->m_hWnd == window)
            app->m_hWnd = nullptr;
        app.reset();
        if (window) {
            plat::SetWindowLongPtr(window, plat::GWLP_USERDATA, 0);
            plat::DestroyWindow(window);
            window = nullptr;
        }
    }

    void TearDown() override
    {
        CloseProgram();
        hxShutdown();
        hxRegisterCallback::Clear();
        clock.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetScreenSaverOverride(0, true, false);
        ResetMainLoopGlobals();
        PauseGameTime(false);
        FreeFileIndex();
        gBaseFolder.clear();
        GameApp::ClearSceneFactories();
        THiddenObjectGame::gInstanceCounter = 0;
        plat::SetCurrentDirectory(oldFolder);
        ExpectNothingMissing();
    }

    // A test that takes a file of the data away on purpose says which: the game may then report it.
    void AllowMissing(const std::string& name) { allowedMissing.push_back(name); }

    // Everything the game asked of its data folder was there: no "cannot open" in what it reported,
    // but for the files the test took away.
    void ExpectNothingMissing()
    {
        if (!debugOutput)
            return;
        const std::string text = debugOutput->Text();
        debugOutput.reset();
        std::set<std::string> missing;
        size_t at = 0;
        while ((at = text.find("cannot open", at)) != std::string::npos) {
            const size_t end = std::min(text.find('\n', at), text.size());
            const std::string line = text.substr(at, end - at);
            if (std::none_of(allowedMissing.begin(), allowedMissing.end(),
                             [&](const std::string& name) { return line.find(name) != std::string::npos; }))
                missing.insert(line);
            at = end;
        }
        std::string lines;
        for (const std::string& line : missing)
            lines += "\n  " + line;
        EXPECT_TRUE(missing.empty()) << "the game missed files of its data:" << lines;
    }

    // Runs the main loop's passes, 10 ms of the test clock each, until the condition holds (at most
    // the given time of the game).
    template <class Done>
    bool RunUntil(Done done, int maxMs)
    {
        for (int t = 0; t <= maxMs; t += 10) {
            if (done())
                return true;
            clock->AdvanceMs(10);
            app->PumpAndStep(nullptr);
        }
        return done();
    }
    bool RunUntilState(GameState state, int maxMs)
    {
        return RunUntil([&] { return app->m_iState == state; }, maxMs);
    }

    // Presses and releases the left button over the middle of the named layout widget.
    bool Click(const std::string& name)
    {
        hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
        if (!widget)
            return false;
        const int x = static_cast<int>(widget->GetLeft()) + widget->GetWidth() / 2;
        const int y = static_cast<int>(widget->GetTop()) + widget->GetHeight() / 2;
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, 1);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, 1);
        return RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }

    void Feed(plat::InputEvent::Type type, int x, int y, int button)
    {
        plat::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        Give(e);
    }

    // Hands the event to the window system as the mouse or keyboard would, then takes the window's
    // messages in as the main loop's first state does (PeekMessage pumps the window system's queue):
    // the game's queued input holds the event's messages, dispatched by the loop's next passes.
    void Give(plat::InputEvent e)
    {
        e.time = plat::TimeGetTime();
        FollowGameWindow();
        // Text is the one thing the window system may refuse: it gives none while text input is off.
        if (!plat::PushWindowSystemInput(window, e) && e.type != plat::InputEvent::Type::Text)
            ADD_FAILURE() << "the window system took no input event of type " << static_cast<int>(e.type);
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
    }

    // A switch of the screen mode destroys the game's window and makes a new one: the player's input
    // goes to the window the game shows now, and that is the one the program's end takes down.
    void FollowGameWindow()
    {
        if (app && app->m_hWnd)
            window = app->m_hWnd;
    }

    std::string ReadProfile()
    {
        std::string text;
        plat::ReadWholeFile(profile, &text);
        return text;
    }

    std::optional<plat::DebugOutputCapture> debugOutput;
    std::vector<std::string> allowedMissing;
    plattest::ScopedTempHome home;
    std::string oldFolder;
    DataTree data;
    std::unique_ptr<TestGameApp> app;
    std::optional<plat::TestClock> clock;
    plat::HWND window = nullptr;
    std::string profile;
    std::vector<std::string> journal;
};

} // namespace hotest
