/*
 * Supplies the fixture, the application and the widget with which tests drive the main loop by
 * hand and look at what it did. An injected event goes through the platform's message queue to the
 * window procedure, waits in the application's input queue and reaches the probe widget when that
 * queue is dispatched. The application and the probe write down the calls they get, and tests
 * compare those records. Time comes from the test clock, which moves when a test, a sleep or a
 * simulated present advances it.
 */
#pragma once
// An application with a headless main window, its sound thread stopped and a test clock, so that the
// main loop, the window procedure and the input queue run step by step in a test. Presents take the
// time the test gives them.
#include "AppTestSupport.h"

#include <functional>
#include <optional>
#include <vector>

#include "core/GameClock.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/ScreenSaver.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundEngine.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace apptest {

// Most overrides only record the call, so whatever the base class would do there does not happen.
// SetWindowed, Mute and Unmute record first and then run the base version, since tests depend on
// their real effect.
class LoopApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override
    {
        ++m_frames;
        // The frame is counted before the callback runs, so a callback that reads m_frames already
        // sees its own frame.
        if (m_onFrame)
            m_onFrame();
    }
    bool PresentDisplay(const Vyrn::Rect*) override
    {
        ++m_presents;
        // Moving the clock here imitates a present that blocks, for example until the vertical
        // blank. The pointer is null until the fixture has started its clock.
        if (m_presentMs && m_clock)
            m_clock->AdvanceMs(m_presentMs);
        // Setting m_presentOk to false imitates a lost display; the attempt has been counted all
        // the same.
        return m_presentOk;
    }
    void OnLoadingCompleted() override { ++m_loadingCompleted; }
    bool OnRawKeyDown(int key, bool ctrl, bool alt) override
    {
        m_rawKeys.push_back({key, ctrl, alt});
        // Only the key chosen by the test is reported as handled. The default of -1 is meant to
        // match no key code.
        return key == m_consumedKey;
    }
    void OnCloseMessage() override { ++m_closeMessages; }
    void OnAppActivate(uintptr_t wParam) override { m_appActivations.push_back(static_cast<int>(wParam)); }
    void OnActivated() override { m_steps.push_back("OnActivated"); }
    void OnDeactivated() override { m_steps.push_back("OnDeactivated"); }
    void OnInputMessage(uint32_t message) override { m_inputMessages.push_back(message); }
    void SetWindowed(bool windowed) override
    {
        m_setWindowed.push_back(windowed);
        VyrnAppBase::SetWindowed(windowed);
    }
    void Mute(bool automatic) override
    {
        m_steps.push_back(automatic ? "Mute auto" : "Mute");
        VyrnAppBase::Mute(automatic);
    }
    void Unmute(bool automatic) override
    {
        m_steps.push_back(automatic ? "Unmute auto" : "Unmute");
        VyrnAppBase::Unmute(automatic);
    }
    void ApplyCursor() override { ++m_applyCursor; }
    void OnShutdown() override { m_steps.push_back("OnShutdown"); }
    void SaveSettings() override { ++m_saves; }

    struct RawKey {
        int key;
        bool ctrl;
        bool alt;
    };
    // Not owned: it points into the fixture's optional, so the application has to be destroyed
    // before the clock.
    plat::TestClock* m_clock = nullptr;
    std::function<void()> m_onFrame;
    int m_frames = 0;
    int m_presents = 0;
    uint32_t m_presentMs = 0;
    bool m_presentOk = true;
    int m_loadingCompleted = 0;
    int m_consumedKey = -1;
    int m_closeMessages = 0;
    int m_applyCursor = 0;
    int m_saves = 0;
    std::vector<RawKey> m_rawKeys;
    std::vector<int> m_appActivations;
    std::vector<bool> m_setWindowed;
    std::vector<uint32_t> m_inputMessages;
    // Activation, muting and shutdown share this one list, so a test can check their order
    // relative to each other.
    std::vector<std::string> m_steps;
};

// A widget that says what reached it.
class ProbeWidget : public Vyrn::Widget {
public:
    // Events are kept as short texts, for example "down 10,20 1" for a single click at x 10, y 20,
    // which lets a whole sequence be compared as a list of strings.
    void OnMouseDown(int x, int y, int clickCount) override { m_events.push_back("down " + Pos(x, y) + " " + std::to_string(clickCount)); }
    void OnMouseUp(int x, int y, int clickCount) override { m_events.push_back("up " + Pos(x, y) + " " + std::to_string(clickCount)); }
    void OnMouseWheel(int delta) override { m_events.push_back("wheel " + std::to_string(delta)); }
    void OnKeyDown(int key) override { m_events.push_back("key " + std::to_string(key)); }
    void OnKeyChar(char c) override { m_events.push_back(std::string("char ") + c); }
    void OnMouseLeave() override
    {
        m_events.push_back("leave");
        Widget::OnMouseLeave();
    }
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::vector<std::string> m_events;
};

// Much of what the loop uses is global to the process, so the fixture resets it both before the
// application is built and after it is gone. Otherwise one test's messages, cursors or pause would
// reach the next.
class LoopTest : public AppTest {
protected:
    LoopTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        // The time is in seconds: ten minutes keep the screen saver check out of tests that do not
        // set a shorter one themselves.
        plat::SetScreenSaverOverride(600, true, false);
        m_app.emplace();
        // The sound thread's sleeps would move the test clock: it stops before the clock starts.
        m_app->m_pMusicPlayer->Shutdown();
        m_clock.emplace();
        m_app->m_clock = &*m_clock;
        // The application was built before the test clock started. Its time stamps are set to the
        // clock's present value, so that the first pass does not take the difference between two
        // clocks for lag.
        const uint32_t now = plat::TimeGetTime();
        m_app->m_dwLastPresentTime = now;
        m_app->m_dwNextDrawTime = now;
        m_app->m_dwTimerTick = now;
        m_app->RegisterWindowClass();
        // The window class must be registered first, because the made-up handle is attached to it
        // by name.
        EXPECT_TRUE(plat::AttachWindow(m_window, "MainWindow", 0));
        plat::SetWindowLongPtr(m_window, plat::GWLP_USERDATA, reinterpret_cast<intptr_t>(&*m_app));
        m_app->m_hWnd = m_window;
        // The test's thread counts as the main thread; a Shutdown from any other thread then only
        // leaves a request for the loop.
        m_app->m_dwMainThreadId = plat::GetCurrentThreadId();
        m_app->m_iWidth = 1024;
        m_app->m_iHeight = 768;
        // Both rectangles are equal, so mouse positions reach the widgets unscaled and tests can
        // expect the very numbers they fed.
        m_app->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 1024, 768));
    }
    ~LoopTest() override
    {
        // A test may already have destroyed the application itself to check its teardown.
        if (m_app) {
            // The probe is a member of the fixture, so it has to leave the widget manager before
            // the application is destroyed.
            m_app->m_pWidgetManager->RemoveChild(&m_probe);
            // The headless window is the test's; a real one a mode switch made goes with the application.
            if (m_app->m_hWnd == m_window)
                m_app->m_hWnd = nullptr;
        }
        m_app.reset();
        m_clock.reset();
        plat::ResetMessageQueue();
        plat::ResetCursors();
        plat::SetScreenSaverOverride(0, true, false);
        ResetMainLoopGlobals();
        PauseGameTime(false);
        gSoundEnabled = true;
        gSoundDeviceResetPending = false;
    }

    // The probe as the focused widget covering the drawing.
    void AddProbe()
    {
        // As large as the application's area, so a mouse event at any point inside it lands on the
        // probe; the focus below brings it the keys.
        m_probe.Resize(0, 0, 1024, 768);
        m_app->m_pWidgetManager->AddChild(&m_probe);
        m_app->m_pWidgetManager->SetFocus(&m_probe);
    }

    // Feeds one event of the window system and lets the window procedure see it.
    void Feed(plat::InputEvent::Type type, int x = 0, int y = 0, int button = 0)
    {
        plat::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        // Stamped from the test clock, so the time between two fed events is exactly what the test
        // advanced in between.
        e.time = plat::TimeGetTime();
        plat::InjectInputEvent(m_window, e);
        PumpWindowMessages();
    }
    void FeedKey(plat::InputEvent::Type type, const char* key, uint16_t mods = 0)
    {
        plat::InputEvent e;
        e.type = type;
        // One SDL key name gives both the key and the scan code, which keeps the two consistent.
        // Mods are passed separately; feeding a modifier key does not set them for later events.
        e.sdlKey = plat::SdlKeyFromName(key);
        e.sdlScancode = plat::SdlScancodeFromName(key);
        e.mods = mods;
        plat::InjectInputEvent(m_window, e);
        PumpWindowMessages();
    }
    // What the loop's first state does with the system's queue.
    static void PumpWindowMessages()
    {
        plat::MSG msg;
        // Runs until the queue is empty, so messages posted during the loop, such as the
        // characters TranslateMessage makes from key presses, are handled in the same call.
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
    }
    // Lists the waiting input in order without removing it, so a test can look at the queue before
    // dispatching.
    std::vector<uint32_t> QueuedMessages() const
    {
        std::vector<uint32_t> out;
        for (const auto& q : m_app->m_lstQueuedInput)
            out.push_back(q.message);
        return out;
    }
    void DispatchAll()
    {
        // The call does the work and returns false once nothing is left, hence the empty body.
        // Input queued by a handler meanwhile is dispatched too.
        while (m_app->DispatchQueuedInput()) {
        }
    }

    // An invented value with no real window behind it. It serves as an identity, and the
    // destructor compares against it to tell it from a window the application made.
    plat::HWND m_window = reinterpret_cast<plat::HWND>(0x5000);
    std::optional<LoopApp> m_app;
    std::optional<plat::TestClock> m_clock;
    ProbeWidget m_probe;
};

} // namespace apptest
