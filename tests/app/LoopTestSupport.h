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

class LoopApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override
    {
        ++m_frames;
        if (m_onFrame)
            m_onFrame();
    }
    bool PresentDisplay(const Vyrn::Rect*) override
    {
        ++m_presents;
        if (m_presentMs && mClock)
            mClock->AdvanceMs(m_presentMs);
        return m_presentOk;
    }
    void OnLoadingCompleted() override { ++m_loadingCompleted; }
    bool OnRawKeyDown(int key, bool ctrl, bool alt) override
    {
        m_rawKeys.push_back({key, ctrl, alt});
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
    plat::TestClock* mClock = nullptr;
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
    std::vector<std::string> m_steps;
};

// A widget that says what reached it.
class ProbeWidget : public Vyrn::Widget {
public:
    void OnMouseDown(int x, int y, int clickCount) override { mEvents.push_back("down " + Pos(x, y) + " " + std::to_string(clickCount)); }
    void OnMouseUp(int x, int y, int clickCount) override { mEvents.push_back("up " + Pos(x, y) + " " + std::to_string(clickCount)); }
    void OnMouseWheel(int delta) override { mEvents.push_back("wheel " + std::to_string(delta)); }
    void OnKeyDown(int key) override { mEvents.push_back("key " + std::to_string(key)); }
    void OnKeyChar(char c) override { mEvents.push_back(std::string("char ") + c); }
    void OnMouseLeave() override
    {
        mEvents.push_back("leave");
        Widget::OnMouseLeave();
    }
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::vector<std::string> mEvents;
};

class LoopTest : public AppTest {
protected:
    LoopTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        plat::SetScreenSaverOverride(600, true, false);
        mApp.emplace();
        // The sound thread's sleeps would move the test clock: it stops before the clock starts.
        mApp->m_pMusicPlayer->Shutdown();
        mClock.emplace();
        mApp->mClock = &*mClock;
        const uint32_t now = plat::TimeGetTime();
        mApp->m_dwLastPresentTime = now;
        mApp->m_dwNextDrawTime = now;
        mApp->m_dwTimerTick = now;
        mApp->RegisterWindowClass();
        EXPECT_TRUE(plat::AttachWindow(mWindow, "MainWindow", 0));
        plat::SetWindowLongPtr(mWindow, plat::GWLP_USERDATA, reinterpret_cast<intptr_t>(&*mApp));
        mApp->m_hWnd = mWindow;
        mApp->m_dwMainThreadId = plat::GetCurrentThreadId();
        mApp->m_iWidth = 1024;
        mApp->m_iHeight = 768;
        mApp->m_pWidgetManager->SetInputMapping(Vyrn::Rect(0, 0, 1024, 768), Vyrn::Rect(0, 0, 1024, 768));
    }
    ~LoopTest() override
    {
        if (mApp) {
            mApp->m_pWidgetManager->RemoveChild(&mProbe);
            // The headless window is the test's; a real one a mode switch made goes with the application.
            if (mApp->m_hWnd == mWindow)
                mApp->m_hWnd = nullptr;
        }
        mApp.reset();
        mClock.reset();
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
        mProbe.Resize(0, 0, 1024, 768);
        mApp->m_pWidgetManager->AddChild(&mProbe);
        mApp->m_pWidgetManager->SetFocus(&mProbe);
    }

    // Feeds one event of the window system and lets the window procedure see it.
    void Feed(plat::InputEvent::Type type, int x = 0, int y = 0, int button = 0)
    {
        plat::InputEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = button;
        e.time = plat::TimeGetTime();
        plat::InjectInputEvent(mWindow, e);
        PumpWindowMessages();
    }
    void FeedKey(plat::InputEvent::Type type, const char* key, uint16_t mods = 0)
    {
        plat::InputEvent e;
        e.type = type;
        e.sdlKey = plat::SdlKeyFromName(key);
        e.sdlScancode = plat::SdlScancodeFromName(key);
        e.mods = mods;
        plat::InjectInputEvent(mWindow, e);
        PumpWindowMessages();
    }
    // What the loop's first state does with the system's queue.
    static void PumpWindowMessages()
    {
        plat::MSG msg;
        while (plat::PeekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
    }
    std::vector<uint32_t> QueuedMessages() const
    {
        std::vector<uint32_t> out;
        for (const auto& q : mApp->m_lstQueuedInput)
            out.push_back(q.message);
        return out;
    }
    void DispatchAll()
    {
        while (mApp->DispatchQueuedInput()) {
        }
    }

    plat::HWND mWindow = reinterpret_cast<plat::HWND>(0x5000);
    std::optional<LoopApp> mApp;
    std::optional<plat::TestClock> mClock;
    ProbeWidget mProbe;
};

} // namespace apptest
