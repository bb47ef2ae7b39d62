#pragma once
// A test application that records the steps and hooks it is taken through, and a fixture that gives
// each test a private home (settings, data and runtime folders), its own working folder, a plain
// command line and an exit that comes back to the test as an exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SystemModules.h"
#include "platform/PlatformTestSupport.h"

namespace apptest {

struct ExitCalled {
    int code;
};

class TestApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}

    void OnBeforeInit() override { m_steps.push_back("OnBeforeInit"); }
    void LoadSettings() override
    {
        m_steps.push_back("LoadSettings");
        VyrnAppBase::LoadSettings();
    }
    void FetchCommandLine() override
    {
        m_steps.push_back("FetchCommandLine");
        VyrnAppBase::FetchCommandLine();
    }
    void ParseCommandLine(const std::string& name, const std::string& value) override
    {
        m_switches.push_back(name + "=" + value);
        VyrnAppBase::ParseCommandLine(name, value);
    }
    bool OverrideChangeDir(const std::string& folder) override
    {
        m_steps.push_back("OverrideChangeDir " + folder);
        return VyrnAppBase::OverrideChangeDir(folder);
    }
    void RegisterWindowClass() override { m_steps.push_back("RegisterWindowClass"); }
    void CreateOwnCursors() override { m_steps.push_back("CreateOwnCursors"); }
    void OnBeforeCreateWindow() override { m_steps.push_back("OnBeforeCreateWindow"); }
    // No window: Init's steps are the subject here (the window has tests of its own).
    void CreateMainWindow() override
    {
        m_steps.push_back("CreateMainWindow");
        m_iClientWidth = m_iWidth;
        m_iClientHeight = m_iHeight;
        m_bCurrentlyWindowed = true;
    }
    void ActivateMainWindow() override { m_steps.push_back("ActivateMainWindow"); }
    void SetSfxVolume(double volume) override
    {
        m_steps.push_back("SetSfxVolume " + std::to_string(volume));
        VyrnAppBase::SetSfxVolume(volume);
    }
    void SetMusicVolume(double volume) override
    {
        m_steps.push_back("SetMusicVolume " + std::to_string(volume));
        VyrnAppBase::SetMusicVolume(volume);
    }
    void ApplyCursor() override { m_steps.push_back("ApplyCursor " + std::to_string(m_iCursorKind)); }
    void OnInitialized() override { m_steps.push_back(m_bInitialized ? "OnInitialized late" : "OnInitialized"); }
    void OnShutdown() override { m_steps.push_back("OnShutdown"); }
    void ShowErrorPopup(const std::string& text) override
    {
        m_popups.push_back(text);
        VyrnAppBase::ShowErrorPopup(text);
    }
    void GetDesktopSize(int& width, int& height) override
    {
        width = m_desktopWidth;
        height = m_desktopHeight;
    }
    void ReleaseMouseCapture() override { m_steps.push_back("ReleaseMouseCapture"); }
    bool FlipToGDISurface() override
    {
        m_steps.push_back("FlipToGDISurface");
        return m_hasDisplay;
    }

    std::vector<std::string> m_steps;
    std::vector<std::string> m_switches;
    std::vector<std::string> m_popups;
    bool m_hasDisplay = false;
    int m_desktopWidth = 1024;
    int m_desktopHeight = 768;
};

class AppTest : public testing::Test {
protected:
    AppTest() : m_oldFolder(plat::GetCurrentDirectory())
    {
        m_work = m_home.Path("work");
        plat::CreateDirectoryPath(m_work);
        plat::SetCurrentDirectory(m_work);
        plat::SetCommandLine("quorvane");
        plat::SetExitInterceptor([](int code) { throw ExitCalled{code}; });
    }
    ~AppTest() override
    {
        plat::SetExitInterceptor(nullptr);
        plat::SetCommandLine("quorvane");
        plat::SetACP(plat::CP_1252);
        plat::SetSystemLibraryHidden("ddraw.dll", false);
        plat::SetSystemLibraryHidden("dsound.dll", false);
        plat::SetCurrentDirectory(m_oldFolder);
        SetAppDataFolder("");
    }

    // Runs Init; the exit code when it ended the process, else -1.
    static int InitExitCode(TestApp& app)
    {
        try {
            app.Init();
        } catch (const ExitCalled& exit) {
            return exit.code;
        }
        return -1;
    }

    // Keeps Init in this test's working folder.
    static void StayHere(TestApp& app) { app.m_strChangeDir = plat::GetCurrentDirectory(); }

    plattest::ScopedTempHome m_home;
    std::string m_oldFolder;
    std::string m_work;
};

} // namespace apptest
