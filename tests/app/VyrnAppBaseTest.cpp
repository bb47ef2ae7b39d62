/*
 * Follows the application object from its constructor through initialisation to shutdown and
 * destruction, and checks the process-wide pointers, library handles, mutex and working folder it
 * changes on the way. The test application writes the steps it passes to m_steps and its message
 * boxes to m_popups, and the tests compare these records. InitExitCode gives -1 when
 * initialisation runs to its end, and otherwise the code the program would exit with. Much of the
 * state belongs to the process, so tests that alter it put it back and let an application go
 * before they build the next.
 */
#include "AppTestSupport.h"

#include "files/ImageLib.h"
#include "platform/Instance.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "resources/ResourceManager.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundDeviceLayer.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <thread>

namespace {

using apptest::AppTest;
using apptest::TestApp;

using AppLifeTest = AppTest;

TEST_F(AppLifeTest, BuiltAndDestroyedTwiceWithEverySeamSetOnlyWhileItLives)
{
    // The second round shows that the destructor left nothing behind that would keep a new
    // application from being built in the same process.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        {
            TestApp app;
            EXPECT_EQ(gVyrnApp, &app);
            // The application has several service bases, and the address of a base part may differ
            // from that of the whole object; the cast names the part each pointer must hold.
            EXPECT_EQ(Vyrn::gImageApp, static_cast<Vyrn::ImageAppServices*>(&app));
            EXPECT_EQ(Vyrn::gWidgetApp, static_cast<Vyrn::WidgetAppServices*>(&app));
            EXPECT_EQ(app.GetFontApp(), static_cast<Vyrn::FontAppServices*>(&app));
            EXPECT_EQ(app.GetVyrnApp(), &app);
            EXPECT_EQ(SoundGetDevice(), &gSoundDeviceLayer);
            ASSERT_NE(app.m_pMusicPlayer, nullptr);
            EXPECT_NE(app.m_pMusicPlayer->m_pUpdateThread, nullptr); // the sound update thread runs
            ASSERT_NE(app.m_pWidgetManager, nullptr);
            ASSERT_NE(app.m_pResourceManager, nullptr);
            EXPECT_NE(gJ2kCodecModule, nullptr);
            EXPECT_NE(gVersionModule, nullptr);
            EXPECT_NE(gGetLastInputInfo, nullptr);
            EXPECT_EQ(app.m_hWnd, nullptr); // the constructor makes no window

            StayHere(app);
            app.m_bScreenSaverMode = true;
            EXPECT_EQ(InitExitCode(app), -1);
            EXPECT_TRUE(app.m_bInitialized);
            // The error log starts over with each run of the program: the first line truncates.
            app.LogError("first");
            app.LogError("second");
            std::string log;
            ASSERT_TRUE(plat::ReadWholeFile("ScrError.txt", &log));
            // The file must begin with this run's first line. If the second application appended
            // to the log of the first, the newline count below would be 4 instead of 2.
            EXPECT_EQ(log.find("first"), 0u);
            EXPECT_NE(log.find("second"), std::string::npos);
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
        }
        EXPECT_EQ(gVyrnApp, nullptr);
        EXPECT_EQ(Vyrn::gImageApp, nullptr);
        EXPECT_EQ(Vyrn::gWidgetApp, nullptr);
        // The sound layer goes with the application, so the device getter must not hand it out any
        // longer; what it returns instead does not matter here.
        EXPECT_NE(SoundGetDevice(), &gSoundDeviceLayer);
        EXPECT_EQ(gJ2kCodecModule, nullptr);
        EXPECT_EQ(gVersionModule, nullptr);
        EXPECT_EQ(gDDrawModule, nullptr);
        EXPECT_EQ(gDSoundModule, nullptr);
    }
}

TEST_F(AppLifeTest, MembersStartAtTheirDefaults)
{
    TestApp app;
    EXPECT_EQ(app.m_strProductName, "Product");
    EXPECT_EQ(app.m_strTitle, "VyrnApp");
    EXPECT_EQ(app.m_strRegKey, "");
    EXPECT_EQ(app.m_strCompanyName, "");
    // The folder of the program is kept without its closing slash, so the expected value has to be
    // trimmed the same way.
    EXPECT_EQ(app.m_strChangeDir, RemoveTrailingSlash(plat::GetModuleFolder()));
    EXPECT_EQ(app.m_strProductVersion, plat::CompiledProductVersion());
    EXPECT_EQ(app.m_iWidth, 640);
    EXPECT_EQ(app.m_iHeight, 480);
    EXPECT_EQ(app.m_iDesignWidth, -1);
    EXPECT_EQ(app.m_iColorDepth, 16);
    EXPECT_EQ(app.m_iPreferredX, -1);
    // The chosen mode and the current one are separate members: the choice starts as full screen,
    // while the current state starts as windowed.
    EXPECT_FALSE(app.m_bWindowed);
    EXPECT_TRUE(app.m_bCurrentlyWindowed);
    EXPECT_TRUE(app.m_bAllowPageFlip);
    EXPECT_TRUE(app.m_bSingleInstance);
    EXPECT_EQ(app.m_iFrameTime, 10);
    EXPECT_DOUBLE_EQ(app.m_dMusicVolume, 0.85);
    EXPECT_DOUBLE_EQ(app.m_dSfxVolume, 0.85);
    EXPECT_EQ(app.m_iMinVidMemory, 6);
    EXPECT_EQ(app.m_iRecVidMemory, 14);
    EXPECT_EQ(app.m_strDemoFileName, "vyrnapp.dmo");
    EXPECT_FALSE(app.m_bRecordingDemo);
    // The thread is recorded by initialisation and not by the constructor, so 0 means that no main
    // thread is known yet.
    EXPECT_EQ(app.m_dwMainThreadId, 0u);
    EXPECT_TRUE(app.m_bAllowHighCharacters);
    EXPECT_EQ(app.m_iCursorKind, 0);
}

TEST_F(AppLifeTest, FrameworkTextsAndTheirDefaults)
{
    TestApp app;
    struct Case {
        const char* key;
        const char* text;
    };
    const Case builtIn[] = {
        {"DIALOG_BUTTON_OK", "OK"},
        {"DIALOG_BUTTON_CANCEL", "CANCEL"},
        {"UPDATE_CHECK_TITLE", "Update Check"},
        {"UPDATE_CHECK_BODY", "Checking if there are any updates available for this product ..."},
        {"UP_TO_DATE_TITLE", "Up to Date"},
        {"UP_TO_DATE_BODY", "There are no updates available for this product at this time."},
        {"NEW_VERSION_TITLE", "New Version"},
        {"NEW_VERSION_BODY", "There is an update available for this product.  Would you like to visit the web "
                             "site to download it?"},
    };
    // The fallback differs from all the expected texts, so a missing entry cannot pass as a
    // built-in one.
    for (const Case& c : builtIn)
        EXPECT_EQ(app.GetString(c.key, "default"), c.text) << c.key;
    // The table holds exactly the eight texts listed above. The check has to come before SetString
    // below changes the table.
    EXPECT_EQ(app.m_mapStrings.size(), 8u);
    // Nothing else enters texts: every other key answers its default.
    EXPECT_EQ(app.GetString("FATAL_ERROR", "FATAL ERROR"), "FATAL ERROR");
    EXPECT_EQ(app.GetString("dialog_button_ok", "x"), "x"); // keys keep their case
    // Setting an existing key replaces its text. The text goes in as UTF-16 and comes back as a
    // narrow string.
    app.SetString("DIALOG_BUTTON_OK", u"Fine");
    EXPECT_EQ(app.GetString("DIALOG_BUTTON_OK", ""), "Fine");
}

TEST_F(AppLifeTest, DestroyingAfterShutdownShutsDownOnce)
{
    // Allocated by hand so that the test itself decides when the destructor runs, after two
    // shutdowns.
    auto* app = new TestApp;
    app->Shutdown();
    // A repeated call must find the work already done; OnShutdown is expected only once in the
    // steps.
    app->Shutdown();
    EXPECT_TRUE(app->m_bShutdown);
    EXPECT_TRUE(app->m_bQuitting);
    // The steps are copied because the vector is a member and is gone after the delete.
    std::vector<std::string> steps = app->m_steps;
    delete app;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "OnShutdown"), 1);
    EXPECT_EQ(gJ2kCodecModule, nullptr); // Shutdown freed the JPEG 2000 codec
}

TEST_F(AppLifeTest, ShutdownFromAnotherThreadOnlyLeavesTheRequest)
{
    TestApp app;
    StayHere(app);
    ASSERT_EQ(InitExitCode(app), -1);
    // Initialisation makes its own thread the main one, and Shutdown from any other thread is told
    // apart by this id.
    EXPECT_EQ(app.m_dwMainThreadId, plat::GetCurrentThreadId());
    std::thread other([&] { app.Shutdown(); });
    // Joining first makes it certain that the call has returned and that its writes are visible
    // before the flags are read.
    other.join();
    EXPECT_TRUE(app.m_bShutdownRequested);
    EXPECT_FALSE(app.m_bShutdown);
}

TEST_F(AppLifeTest, MissingOptionalLibrariesDoNotStopConstruction)
{
    plat::SystemModule* user32 = plat::LoadSystemLibrary("user32.dll");
    // The replaced entry applies to the whole process, so the real function is kept and put back;
    // without that, later tests would run without it too.
    void* saved = plat::GetSystemProcAddress(user32, "GetLastInputInfo");
    plat::SetSystemProc("user32.dll", "GetLastInputInfo", nullptr);
    {
        // The block destroys the application while the function is still missing, so both ends of
        // its life are covered.
        TestApp app;
        EXPECT_EQ(gGetLastInputInfo, nullptr);
        EXPECT_NE(app.m_pWidgetManager, nullptr);
    }
    plat::SetSystemProc("user32.dll", "GetLastInputInfo", saved);
    plat::FreeSystemLibrary(user32);
}

TEST_F(AppLifeTest, WithoutTheDisplayOrSoundLibraryInitEndsWithTheDirectXMessage)
{
    // One library is hidden at a time, so each of them alone must be enough to stop
    // initialisation.
    for (const char* library : {"ddraw.dll", "dsound.dll"}) {
        plat::SetSystemLibraryHidden(library, true);
        {
            TestApp app;
            StayHere(app);
            EXPECT_EQ(InitExitCode(app), 0) << library;
            // Initialisation gives up before the settings are loaded, so a run that cannot start
            // does not mark itself as in progress in the registry.
            EXPECT_EQ(std::count(app.m_steps.begin(), app.m_steps.end(), "LoadSettings"), 0);
        }
        // The hiding lasts for the whole process and has to be lifted before the next library is
        // tried, and for the tests that follow.
        plat::SetSystemLibraryHidden(library, false);
    }
}

using AppInitTest = AppTest;

TEST_F(AppInitTest, StepsRunInTheirOrder)
{
    TestApp app;
    StayHere(app);
    // The two names decide the data folder, and the product name also decides the message name:
    // Game gives NotifyGame.
    app.m_strCompanyName = "Tolmar";
    app.m_strProductName = "Game";
    // Both volumes differ from the default 0.85 and from each other, so the recorded steps show
    // that each setter got its own value.
    app.m_dSfxVolume = 0.5;
    app.m_dMusicVolume = 0.25;
    ASSERT_EQ(InitExitCode(app), -1);
    // The whole list is compared, so an added, missing or moved step fails the test. The settings
    // come before the command line, which can then override them, and the folder is settled before
    // the window is made.
    const std::vector<std::string> expected = {
        "OnBeforeInit",
        "LoadSettings",
        "FetchCommandLine",
        "OverrideChangeDir " + m_work,
        "RegisterWindowClass",
        "CreateOwnCursors",
        "OnBeforeCreateWindow",
        "CreateMainWindow",
        "ActivateMainWindow",
        "SetSfxVolume 0.500000",
        "SetMusicVolume 0.250000",
        "OnInitialized",
    };
    EXPECT_EQ(app.m_steps, expected);
    EXPECT_TRUE(app.m_bInitialized);
    EXPECT_TRUE(app.m_bSettingsLoaded);
    EXPECT_TRUE(app.m_bCommandLineParsed);
    // The data folder: the common application-data folder, the company and the product.
    EXPECT_EQ(GetAppDataFolder(), m_home.Path("data") + "\\Tolmar\\Game\\");
    // The demo's bare file name has been joined to the data folder during initialisation.
    EXPECT_EQ(app.m_strDemoFileName, m_home.Path("data") + "\\Tolmar\\Game\\vyrnapp.dmo");
    EXPECT_NE(app.m_uNotifyMessage, 0u);
    EXPECT_EQ(plat::RegisteredMessageName(app.m_uNotifyMessage), "NotifyGame");
    ASSERT_NE(app.m_hMutex, nullptr);
    EXPECT_TRUE(app.m_hMutex->IsHeld());
    EXPECT_EQ(app.m_iClientWidth, 640);
    EXPECT_NE(app.m_iRandomSeed, 0u);
}

TEST_F(AppInitTest, TheWorkingFolderFollowsChangeDirUnlessTheGameKeepsIt)
{
    const std::string target = m_home.Path("gamedir");
    plat::CreateDirectoryPath(target);
    {
        TestApp app;
        app.m_strChangeDir = target;
        ASSERT_EQ(InitExitCode(app), -1);
        EXPECT_EQ(plat::GetCurrentDirectory(), target);
    }
    // The first application left the process in the target folder. Without this step the check
    // below would not tell a folder that was kept from one that was entered.
    plat::SetCurrentDirectory(m_work);
    {
        // A folder that cannot be entered is ignored.
        TestApp app;
        // The switch comes without a value, which empties m_strChangeDir.
        plat::SetCommandLine("quorvane -changedir");
        ASSERT_EQ(InitExitCode(app), -1);
        EXPECT_EQ(app.m_strChangeDir, "");
        EXPECT_EQ(plat::GetCurrentDirectory(), m_work);
    }
}

TEST_F(AppInitTest, ASecondCopyTellsTheFirstAndEnds)
{
    // The first copy: holds the mutex and listens for the notice.
    plat::SingleInstanceMutex first("ProductMutex");
    ASSERT_EQ(first.Acquire(), plat::SingleInstanceMutex::Result::Acquired);
    plat::RegisteredMessageListener listener(plat::RegisterWindowMessage("NotifyProduct"));
    ASSERT_TRUE(listener.IsOpen());
    {
        TestApp app;
        StayHere(app);
        EXPECT_EQ(InitExitCode(app), 0);
        EXPECT_FALSE(app.m_bInitialized);
    }
    // Both start at 1, so the zeros expected below must have come from the message.
    uint32_t w = 1;
    uint32_t l = 1;
    ASSERT_TRUE(listener.Receive(&w, &l));
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(l, 0u);
    {
        // In screen-saver mode a second copy runs.
        TestApp app;
        StayHere(app);
        plat::SetCommandLine("quorvane -screensaver");
        EXPECT_EQ(InitExitCode(app), -1);
        EXPECT_TRUE(app.m_bInitialized);
        // The screen-saver switch turns the single-instance rule off, which is why the application
        // starts although the first copy still holds the mutex.
        EXPECT_FALSE(app.m_bSingleInstance);
        EXPECT_EQ(app.m_iCursorKind, 11);
        EXPECT_EQ(app.m_steps.back(), "OnInitialized");
        EXPECT_EQ(app.m_steps[app.m_steps.size() - 2], "ApplyCursor 11");
    }
    // The only notice was taken out above, so an empty listener shows that the screen-saver copy
    // sent none.
    EXPECT_FALSE(listener.Receive(&w, &l));
}

TEST_F(AppInitTest, PlayingADemoThatCannotBeOpenedEndsWithTheReadersMessage)
{
    TestApp app;
    StayHere(app);
    plat::SetCommandLine("quorvane -play -demofile=missing.dmo");
    // A run driven by a demo that cannot be played fails.
    EXPECT_EQ(InitExitCode(app), 1);
    EXPECT_FALSE(app.m_bPlayingDemo);
    ASSERT_EQ(app.m_popups.size(), 1u);
    // The message names the file by its final path, as it stands in m_strDemoFileName after
    // initialisation, not as typed on the command line.
    EXPECT_EQ(app.m_popups[0], "Demo file not found: " + app.m_strDemoFileName);
}

TEST_F(AppInitTest, TheDrawingWidthFollowsAWideDesktop)
{
    struct Case {
        int desktopWidth;
        int desktopHeight;
        const char* switches;
        int width;
    };
    // Here s is the width a drawing 768 high needs for the desktop's shape: 768 * 1680 / 1050 =
    // 1228.8. A switch overrides the desktop, as -4:3 gives 1024 on a 1920 x 1080 one, and -16:10
    // wins when -16:9 is given as well.
    const Case cases[] = {
        {1280, 1024, "", 1024},      // s = 960
        {1680, 1050, "", 1280},      // s = 1228.8
        {1920, 1080, "", 1280},      // s = 1365.3: a 16:9 desktop gets 1280 too
        {1024, 768, "", 1024},       {1920, 1080, " -4:3", 1024}, {1280, 1024, " -16:10", 1280},
        {1280, 1024, " -16:9", 1360}, {1280, 1024, " -16:10 -16:9", 1280},
    };
    for (const Case& c : cases) {
        TestApp app;
        StayHere(app);
        app.m_iWidth = 1024;
        app.m_iHeight = 768;
        app.m_bWideWidth = true;
        app.m_desktopWidth = c.desktopWidth;
        app.m_desktopHeight = c.desktopHeight;
        plat::SetCommandLine(std::string("quorvane") + c.switches);
        ASSERT_EQ(InitExitCode(app), -1);
        EXPECT_EQ(app.m_iWidth, c.width) << c.desktopWidth << "x" << c.desktopHeight << c.switches;
        EXPECT_EQ(app.m_iDesignWidth, -1);
    }
    // Only a 1024 x 768 drawing is widened, and only with the flag.
    TestApp app;
    app.m_desktopWidth = 1920;
    app.m_desktopHeight = 1080;
    app.m_bWideWidth = true;
    // Called without initialisation, so only the size and the flag decide: first the default 640 x
    // 480 with the flag set, then 1024 x 768 with the flag cleared.
    app.ChooseWideWidth();
    EXPECT_EQ(app.m_iWidth, 640);
    app.m_iWidth = 1024;
    app.m_iHeight = 768;
    app.m_bWideWidth = false;
    app.ChooseWideWidth();
    EXPECT_EQ(app.m_iWidth, 1024);
}

} // namespace

namespace {

using apptest::TestApp;

// Reports its own destruction by adding its id to a list outside the application. The list is not
// owned and must outlive the dialog.
class CountedDialog : public Vyrn::Dialog {
public:
    CountedDialog(int id, std::vector<int>* deleted)
        : Vyrn::Dialog(id, false, "T", "B", "", 0), m_id(id), m_deleted(deleted)
    {
    }
    ~CountedDialog() override { m_deleted->push_back(m_id); }
    int m_id;
    std::vector<int>* m_deleted;
};

using AppDialogTest = apptest::AppTest;

TEST_F(AppDialogTest, DialogsStillRegisteredGoWithTheApplicationByAscendingId)
{
    // Declared outside the block because the destructors write to it while the application is
    // being destroyed.
    std::vector<int> deleted;
    {
        TestApp app;
        // The ids are added out of order, so 3, 5, 7 can only come from sorting by id and not from
        // the order of adding. The application deletes the dialogs; the test must not.
        app.AddDialog(7, new CountedDialog(7, &deleted));
        app.AddDialog(3, new CountedDialog(3, &deleted));
        app.AddDialog(5, new CountedDialog(5, &deleted));
        EXPECT_EQ(app.GetDialogCount(), 3);
    }
    EXPECT_EQ(deleted, (std::vector<int>{3, 5, 7}));
}

} // namespace
