#pragma once
// The play-through harness: the game application with a headless main window, the layout layer
// started on it and the sample data set (data/) as its data folder, a test clock, and clicks on
// widgets by name fed through the window's input as a player's mouse would make them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "HogameTestSupport.h"
#include "core/GameClock.h"
#include "files/DataTree.h"
#include "files/GroupFile.h"
#include "layout/hxLayoutManager.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/ScreenSaver.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace hotest {

class PlayHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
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

        // The sample data as authored, plus what a test adds to it.
        std::filesystem::copy(std::string(VYRN_SOURCE_DIR) + "/data", data.Root(),
                              std::filesystem::copy_options::recursive);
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
        app->RegisterWindowClass();
        EXPECT_TRUE(plat::AttachWindow(window, "MainWindow", 0));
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

    void TearDown() override
    {
        if (app && app->m_hWnd == window)
            app->m_hWnd = nullptr;
        app.reset();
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
        e.time = plat::TimeGetTime();
        plat::InjectInputEvent(window, e);
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
    }

    std::string ReadProfile()
    {
        std::string text;
        plat::ReadWholeFile(profile, &text);
        return text;
    }

    plattest::ScopedTempHome home;
    std::string oldFolder;
    DataTree data;
    std::unique_ptr<TestGameApp> app;
    std::optional<plat::TestClock> clock;
    plat::HWND window = reinterpret_cast<plat::HWND>(0x5100);
    std::string profile;
    std::vector<std::string> journal;
};

} // namespace hotest
