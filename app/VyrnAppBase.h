#pragma once
// The framework's application object: one per process, the game derives its own from it. It owns
// the widget manager, the resource manager, the music player with the sound update thread, the
// framework text table, the image registries and the dialog registry; it reads the command line
// and the settings, and offers the desktop's services (message boxes, the error log, web
// addresses, the clipboard) to everything below it.
//
// The folders below reach it through their own small interfaces (the seams of
// docs/ARCHITECTURE.md); it fills all of them and points their globals at itself while it lives.
// The window, the display and the main loop are filled in by their own units; until then the
// members that stand for them (marked "window" or "display" below) have small stand-in bodies.
#include <atomic>
#include <functional>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoFile.h"
#include "files/Buffer.h"
#include "platform/Cursors.h"
#include "platform/Thread.h"
#include "platform/WindowMessages.h"
#include "render/D3DInterface.h"
#include "render/DisplayServices.h"
#include "render/FontData.h"
#include "render/ImageServices.h"
#include "render/SharedImage.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetAppServices.h"

class MusicPlayer;

namespace plat {
class Event;
class SingleInstanceMutex;
class RegisteredMessageListener;
struct SystemModule;
} // namespace plat

namespace Vyrn {

class DDInterface;
class Image;
class MemoryImage;
class Dialog;
class Widget;
class WidgetManager;
class ResourceManager;

// One window message waiting for the main loop, in arrival order.
struct QueuedMessage {
    plat::HWND hWnd = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// An object whose deletion waits for the loop of the nesting depth that asked for it.
struct DeferredDelete {
    int32_t pumpDepth = 0;
    Widget* object = nullptr;
};

class VyrnAppBase;

// The Direct3D interface's view of the application. Its registry write answers nothing, the
// application's answers whether it worked, so the application hands it this small go-between.
class AppD3DServices : public D3DAppServices {
public:
    explicit AppD3DServices(VyrnAppBase& app) : m_app(app) {}
    bool IsWindowMinimized() const override;
    void RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size) override;
    std::string GetRegistryKey() const override;
    bool IsPlayingDemo() const override;
    void DemoPassString(std::string& text) override;
    void DemoPassBool(bool& value) override;

private:
    VyrnAppBase& m_app;
};

class VyrnAppBase : public WidgetAppServices,
                    public ImageAppServices,
                    public FontAppServices,
                    public ResourceAppServices,
                    public ResourceSoundServices,
                    public DisplayAppServices {
public:
    // May be made once at a time; a second one while one lives aborts (the seams have one slot).
    VyrnAppBase();
    ~VyrnAppBase() override;

    // ---- Loop and drawing (the main loop's unit fills these) ----
    virtual void UpdateGameFrame() = 0;
    virtual void OnLoadingCompleted() {}
    virtual void LoadingThreadProc() {}

    // ---- Life ----
    virtual void OnInitialized() {}
    virtual void OnShutdown() {}
    virtual void OnRunEnded() {}
    virtual void OnBeforeInit() {}
    virtual void OnBeforeCreateWindow() {}
    // Prepares everything between construction and the main loop; once, on the main thread.
    virtual void Init();
    // Idempotent; from another thread only records the request.
    virtual void Shutdown();

    // ---- Command line ----
    virtual void FetchCommandLine();
    virtual void SplitCommandLine(const std::string& arguments);
    virtual void ParseCommandLine(const std::string& name, const std::string& value);
    virtual void NotifyOtherInstanceAndExit();
    virtual bool OverrideChangeDir(const std::string& folder);
    // Widens the drawing width on a wide desktop (only with m_bWideWidth).
    void ChooseWideWidth();
    // Ends the process through the C library's exit; tests intercept it (plat::SetExitInterceptor).
    [[noreturn]] void ExitWithCode(int code);
    // The highest number of the demo files prefix + number + ".dmo"; with deleteOldest and more than
    // keep - 1 of them, the lowest-numbered one is deleted.
    static int PickDemoFileNumber(const std::string& prefix, int keep, bool deleteOldest);
    // At least two characters and a ':' second or a '\' third; here also a leading '/'.
    static bool IsAbsoluteFileName(const std::string& name);

    // ---- Registry and settings ----
    virtual bool RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size);
    virtual bool RegistryRead(const std::string& valueName, uint32_t* type, void* data, uint32_t* size);
    virtual void RegistryEraseValue(const std::string& valueName);
    virtual void SaveSettings();
    virtual void LoadSettings();

    // ---- Volumes ----
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void StoreSfxVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);

    // ---- Desktop services ----
    virtual void BeginSystemDialog();
    virtual void EndSystemDialog();
    virtual int MsgBoxWide(const std::u16string& text, const std::u16string& caption, uint32_t flags);
    virtual int MsgBox(const std::string& text, const std::string& caption, uint32_t flags);
    virtual void ShowErrorPopupWide(const std::u16string& text);
    virtual void ShowErrorPopup(const std::string& text);
    virtual void LogError(const std::string& text);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpened(const std::string& url);
    virtual bool OpenUrl(const std::string& url, bool shutdownWhenOpened);
    virtual std::string ReadProductVersion(const std::string& path);
    virtual std::string BuildDiagnosticText();
    void SetClipboardText(const std::string& text) override;
    std::string GetClipboardText() override;
    // Lag 0 from now: nothing that blocked the loop is caught up afterwards.
    void ResetFrameTimer();
    // Every key-down flag of the widget manager and the Ctrl and Alt flags off.
    void ClearKeyStates();
    // A mouse button the game holds down is released for the widget that holds it, and the capture let go.
    void ReleaseHeldWidgetButtons();

    // ---- Framework texts ----
    std::string GetString(const std::string& key, const std::string& defaultText) override;
    void SetString(const std::string& key, const std::u16string& text);

    // ---- Hooks ----
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual bool OnRawKeyDown(int key, bool ctrl, bool alt);
    virtual void OnCloseMessage() {}
    void OnFirst3DTest() override {}
    virtual void* GetWindowIcon() { return nullptr; }
    virtual void OnInputMessage(uint32_t message) { (void)message; }
    virtual void OnAppActivate(uintptr_t wParam) { (void)wParam; }
    virtual void OnBeforeDisplayInit() {}
    virtual void OnAfterDisplayInit() {}
    bool OnMouseDownHook(int x, int y, int button, int clickCount) override;
    bool OnMouseUpHook(int x, int y, int button, int clickCount) override;
    void OnMouseMoveHook(int x, int y) override;

    // ---- Window and display steps (stand-ins until the window and the display exist) ----
    virtual void CreateMainWindow();
    void ApplyCursor() override;
    virtual void RegisterWindowClass();
    virtual void CreateOwnCursors();
    virtual void DestroyOwnCursors();
    virtual void ActivateMainWindow();
    virtual void HideMainWindow();
    virtual void DestroyMainWindow();
    virtual void DeleteDisplay();
    virtual void RestoreDisplayMode();
    // Switches a full-screen display to the system's drawing surface; false when there is none.
    virtual bool FlipToGDISurface();
    // What a system message box is put over (the SDL window of the main window).
    virtual void* MessageBoxOwner();
    virtual void ReleaseMouseCapture();
    virtual void GetDesktopSize(int& width, int& height);

    // ---- Demo file and record stream (VyrnAppBase_Demo.cpp) ----
    // Reads m_strDemoFileName for a playback; false with the player's message when it is refused.
    virtual bool OpenDemoFile(std::string& error);
    // Init's first record of a playback: how the recorded display was set up.
    virtual void TakeDemoDisplayRecord();
    // Writes the recording (destructor).
    virtual void SaveDemoFile();
    // The update delta of a new record, with fillers before it when the gap is long.
    void WriteDemoTimeDelta();
    // Reads the next record header; true when it is due at the current update.
    bool ReadDemoTimeDelta();
    // Recording keeps the live value; playback gives back the recorded one; otherwise nothing.
    void DemoPassValue(Buffer& value);
    void DemoPassString(std::string& value);
    void DemoPassBool(bool& value);
    // Recording: the registry's answers become records; playback: they come from them.
    void WriteDemoRegistryRead(bool found, uint32_t type, const void* data, uint32_t size);
    bool ReadDemoRegistryRead(uint32_t* type, void* data, uint32_t* size);
    void WriteDemoRegistryWrite(bool ok);
    bool ReadDemoRegistryWrite();
    // The playback key "S": music and effects off, or back to what they were.
    void ToggleDemoSound();
    // Marker list and jump-to-time dialogs of a playback (keys "L" and "J"); their result is unused.
    int ShowDemoMarkerList();
    int ShowDemoJumpToTime();
    // What the dialogs do: a marker ahead becomes the target; a typed time is kept in the registry
    // ("DemoJumpTime", never recorded) and counted back from the end.
    void ChooseDemoMarker(int update);
    void JumpToDemoTime(const std::string& text);
    std::string ReadDemoJumpTime();
    // Runs a playback's dialog with the controls over it until it is finished, a button answers,
    // Escape or a close of the window cancels; true for the first button.
    bool RunDemoDialog(Dialog* dialog, const std::vector<Widget*>& controls, const std::function<bool()>& finished);
    // Each pass of a playback dialog's own loop (tests feed their input here).
    virtual void OnDemoDialogPass() {}
    bool m_bDemoDialogOpen = false;

    // ---- Screenshots and image dump (Screenshots.cpp) ----
    void TakeScreenshot();
    void DumpImages();

    // ---- Debug overlays and statistics (VyrnAppBase_Debug.cpp) ----
    void DrawFps();
    void DrawMousePos(int x, int y);
    void DrawClock();
    void ShowVideoStats();

    // ---- Window procedure (VyrnAppBase_WindowProc.cpp) ----
    // The procedure of the class "MainWindow"; it finds the application in the window's user data.
    static plat::LRESULT WindowProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
    // In screen-saver mode, in front of the procedure: true when it handled the message (result 0).
    static bool ScreenSaverFilter(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam,
                                  plat::LRESULT* result);
    // What the procedure leaves to the system, after the notify message of a second copy.
    static plat::LRESULT DefaultEnding(VyrnAppBase* app, plat::HWND window, uint32_t message, plat::WPARAM wParam,
                                       plat::LPARAM lParam);
    // The procedure's queue path for the application's window.
    plat::LRESULT QueueFromProc(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
    // A second copy asked this one to come forward (wParam 0 only).
    virtual void RestoreWindow(plat::WPARAM wParam, plat::LPARAM lParam);
    // Silences the music, hides the window and stops painting and taking the mouse.
    virtual void HideWindow();
    virtual bool IsAppWindowEnabled() { return !m_bWindowDisabled; }
    // Alt+Enter and Alt+R come as system characters that must not reach the system (no beep).
    virtual bool IsSysCharHandled(int character);
    virtual bool DebugKeyDown(int key);
    // Playback keys and records of a demo (VyrnAppBase_Demo.cpp).
    virtual void OnDemoPlaybackKey(int character);
    virtual void PlayDemoStep();
    // False when the recording holds the next update back.
    virtual bool DemoUpdateGate();
    virtual void WriteDemoInputRecord(const QueuedMessage& message);
    virtual void WriteDemoMouseInsideRecord(bool inside);
    virtual void WriteDemoLoadingRecord();
    virtual void GetDemoMousePosition(int& x, int& y);
    // Debug overlays (VyrnAppBase_Debug.cpp): texts made before, drawn after a draw pass.
    virtual void PrepareDebugOverlays();
    virtual void DrawDebugOverlays();

    virtual void WriteDemoDisplayRecord();

    // ---- The display's view of the application (VyrnAppBase_Display.cpp) ----
    DisplaySettings GetDisplaySettings() const override;
    void SetVSyncBroken() override;

    // ---- Main loop, timing, threads (VyrnAppBase_Loop.cpp) ----
    virtual void Run();
    virtual void MainLoop();
    virtual bool AdvanceOneUpdate();
    bool PumpAndStep(bool* updated) override;
    virtual bool TimedStep(bool allowSleep);
    virtual bool Update();
    virtual void UpdateOnce();
    virtual void UpdateFraction(float updatesPerFrame);
    virtual bool Redraw();
    // Presents the frame (null: all of it); recovers the display when the present fails.
    virtual void RedrawScreen(const Rect* dirty);
    void SafeDelete(Widget* widget) override;
    void FlushDeferredDeletes() override;
    virtual double GetLoadingProgress();
    void TrackLag();
    void CheckScreenSaver(uint32_t now);
    void StartLoadingThread();
    void AwaitLoadingThread();
    void CursorThreadLoop();
    // Waits until the cursor thread has ended (it ends by itself once the shut-down flag is set).
    void StopCursorThread();

    // ---- Queued input (VyrnAppBase_Input.cpp) ----
    // Hands out the oldest queued message; true while more wait.
    virtual bool DispatchQueuedInput();
    virtual void UpdateActiveState();
    // The window procedure's queue path: false when the message was not queued.
    bool QueueInputMessage(plat::HWND window, uint32_t message, plat::WPARAM wParam, plat::LPARAM lParam);
    void HandleMouseMessage(const QueuedMessage& message);
    // The window timer's bookkeeping: stalls, the pending web address, the pointer leaving.
    void HandleTimerMessage();

    // ---- Window, screen modes, cursors (VyrnAppBase_Window.cpp) ----
    virtual int32_t InitDisplay();
    void NoteDisplayMode();
    virtual void ChangeScreenMode(bool windowed, bool use3D, bool force);
    virtual void SetWindowed(bool windowed);
    virtual void ReapplyScreenMode();
    virtual void SetVideoMemoryScreen(bool on);
    virtual void Set3DMode(bool use3D, bool reinit);
    virtual void SetSystemCursor(uintptr_t id);
    virtual void RebuildImageData();
    virtual void PurgeImageData();
    virtual void ReleaseImageSurfaces();
    // The display's presentation (true when there is none to show); its frame interval in ms; the
    // software cursor's position for the cursor thread.
    virtual bool PresentDisplay(const Rect* dirty);
    virtual int32_t DisplayFrameInterval();
    virtual void GetDrawnCursorPosition(int& x, int& y);
    virtual void MoveDrawnCursor(int x, int y);
    virtual void SetPendingCursorPosition(int x, int y);
    // ShowWindow on the main window (SW_ numbers).
    virtual void ShowMainWindow(int command);
    // Whether the window's placement shows it minimised.
    virtual bool IsWindowShownMinimized();
    // The pointer in client coordinates of the main window.
    void GetPointerInClient(int& x, int& y);
    // Whether the pointer is over the main window, inside the display's presentation size.
    virtual bool IsPointerInPresentation();
    // The top-left of the window's normal (restored) placement on the desktop.
    virtual bool GetWindowNormalPosition(int32_t& x, int32_t& y);
    // The widget manager draws into the display's screen image from now on; the whole tree is dirty.
    void AttachScreenImage();
    virtual Image* DisplayScreenImage();

    // ---- Seams: images, fonts, resources, sounds ----
    void AddMemoryImage(MemoryImage* image) override;
    void RemoveMemoryImage(MemoryImage* image) override;
    SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool& created) override;
    void CleanSharedImages() override;
    ImageDisplayServices* GetImageDisplay() override;
    void Popup(const std::string& message) override;
    ImageAppServices* GetImageApp() override { return this; }
    Image* CopyImageRect(const Rect& rect, Image* source) override;
    Image* CreateImageFromFile(const std::string& path, bool commitBits) override;
    FontAppServices* GetFontApp() override { return this; }
    VyrnAppBase* GetVyrnApp() override { return this; }
    bool DisplayIs3D() override;
    // The application keeps no sounds by id: the resource manager's sound records stay empty.
    ResourceSoundServices* GetSoundServices() override { return nullptr; }
    int32_t GetFreeSoundId() override { return -1; }
    bool LoadSound(int32_t id, const std::string& path) override;
    void SetBaseVolume(int32_t id, double volume) override;
    void SetBasePan(int32_t id, int32_t pan) override;
    void ReleaseSound(int32_t id) override;
    // Deletes the image of every shared entry whose count is 0 (each update).
    void PurgeUnusedSharedImages();

    // ---- Identity and texts ----
    std::string m_strCompanyName;
    std::string m_strProductName = "Product";
    std::string m_strTitle = "VyrnApp";
    std::string m_strRegKey;
    std::string m_strChangeDir;
    std::string m_strProductVersion;

    // ---- Window and display ----
    // m_iWidth, m_iHeight (640 x 480 here), m_bTabletPc and m_bAllowHighCharacters live in
    // WidgetAppServices.
    int32_t m_iDesignWidth = -1;
    int32_t m_iClientWidth = 0;
    int32_t m_iClientHeight = 0;
    int32_t m_iColorDepth = 16;
    int32_t m_iPreferredX = -1;
    int32_t m_iPreferredY = -1;
    std::atomic<plat::HWND> m_hWnd{nullptr}; // the cursor thread reads it
    DDInterface* m_pDDInterface = nullptr;
    bool m_bWindowed = false;
    bool m_bCurrentlyWindowed = true;
    bool m_bForceFullScreen = false;
    bool m_bColorDepthFailed = false;
    bool m_bPopupShown = false;
    bool m_bAllowPageFlip = true;
    bool m_bVideoMemoryScreen = false;
    bool m_bFillScreen = false;
    bool m_bWideWidth = false;
    bool m_bAspect16x9 = false;
    bool m_bAspect16x10 = false;
    bool m_bAspect4x3 = false;
    bool m_bWaitForVSync = false;
    bool m_bTimerVSyncWindowed = true;
    bool m_b3DChanged = false;
    bool m_bRun3DTest = false;
    bool m_bForce3DTest = false;
    int32_t m_iMinVidMemory = 6;
    int32_t m_iRecVidMemory = 14;

    // ---- Objects owned ----
    // m_pWidgetManager lives in WidgetAppServices.
    ResourceManager* m_pResourceManager = nullptr;
    MusicPlayer* m_pMusicPlayer = nullptr;
    plat::HCURSOR m_hHandCursor = nullptr;
    plat::HCURSOR m_hDragCursor = nullptr;
    std::unique_ptr<plat::SingleInstanceMutex> m_hMutex;
    uint32_t m_uNotifyMessage = 0;
    // Where a second copy's notify message arrives while this copy holds the mutex.
    std::unique_ptr<plat::RegisteredMessageListener> m_pNotifyListener;
    // The message queue's source that turns those notices into messages (0: none).
    int m_iNotifySource = 0;

    // ---- Containers ----
    // m_mapDialogsById and m_lstDialogsInOrder live in WidgetAppServices.
    std::list<QueuedMessage> m_lstQueuedInput;
    std::set<MemoryImage*> m_setMemoryImages;
    std::map<std::pair<std::string, std::string>, SharedImage> m_mapSharedImages;
    std::list<DeferredDelete> m_lstDeferredDeletes;
    std::map<std::string, std::u16string> m_mapStrings;

    // ---- Threads and life ----
    uint32_t m_dwMainThreadId = 0;
    std::atomic<bool> m_bShutdown{false};
    std::atomic<bool> m_bQuitting{false};
    std::atomic<bool> m_bShutdownRequested{false};
    bool m_bInitialized = false;
    bool m_bHidden = false;
    bool m_bInMainLoop = false;
    bool m_bAutoStartLoading = true;
    bool m_bLoadingStarted = false;
    std::atomic<bool> m_bLoadingDone{false};
    bool m_bLoadingNoticed = false;
    bool m_bLoadingWait = false;
    int32_t m_iLoadingTasks = 0;
    int32_t m_iLoadingTasksDone = 0;
    std::atomic<bool> m_bCursorThreadRunning{false};
    uint32_t m_dwStartTick = 0;
    bool m_bSettingsLoaded = false;
    bool m_bSingleInstance = true;
    bool m_bCommandLineParsed = false;

    // ---- Timing ----
    int32_t m_iFrameTime = 10;
    double m_dTimeScale = 1.0;
    bool m_bPaused = false;
    int32_t m_iStepState = 0;
    int32_t m_iPumpDepth = 0;
    int32_t m_iUpdateCount = 0;
    std::atomic<int32_t> m_iDrawCount{0}; // the cursor thread reads it
    int32_t m_iSleepCount = 0;
    int32_t m_iUpdatesSinceDraw = 0;
    double m_dUpdateAccumulator = 0.0;
    double m_dLag = 0.0;
    uint32_t m_dwLastLagTime = 0;
    bool m_bDrawSkipped = false;
    bool m_bUpdatedSinceDraw = true;
    bool m_bDrawing = false;
    uint32_t m_dwLastPresentTime = 0;
    std::atomic<uint32_t> m_dwNextDrawTime{0}; // the cursor thread reads it
    int32_t m_iDrawTimeTotal = 0;
    int32_t m_iPresentTime = 0;
    bool m_bForceRedraw = false;
    bool m_bRefreshLinked = false;
    int32_t m_iRefreshRate = 100;
    bool m_bVSyncBroken = false;
    int32_t m_iVSyncStrikes = 0;
    uint32_t m_dwVSyncCheckTime = 0;
    int32_t m_iVSyncCheckUpdates = 0;
    int32_t m_iDebugStepMode = 0;
    uint32_t m_dwModeSwitchTime = 0;
    uint32_t m_dwLastInputTime = 0;
    uint32_t m_dwTimerTick = 0;

    // ---- Window state ----
    bool m_bActive = true;
    bool m_bHasFocus = true;
    bool m_bMinimized = false;
    bool m_bSizeMinimized = false;
    bool m_bWindowDisabled = false;
    bool m_bMouseInWindow = false;
    bool m_bCtrlDown = false;
    bool m_bAltDown = false;
    bool m_bMuteWhenInactive = true;
    bool m_bScreenSaverMode = false;
    bool m_bAllowMonitorPowerOff = true;
    bool m_bAllowMaximize = false;

    // ---- Cursor ----
    // m_iCursorKind lives in WidgetAppServices.
    bool m_bSystemCursorShown = true;
    bool m_bCustomCursors = false;
    Image* m_apCursorImages[13] = {};
    plat::HCURSOR m_hOverrideCursor = nullptr;

    // ---- Sound ----
    double m_dMusicVolume = 0.85;
    double m_dSfxVolume = 0.85;
    int32_t m_iMuteCount = 0;
    int32_t m_iAutoMuteCount = 0;

    // ---- Settings bookkeeping ----
    bool m_bLastRunClean = true;

    // ---- Web address ----
    bool m_bUrlPending = false;
    bool m_bShutdownOnUrl = false;
    std::string m_strPendingUrl;
    uint32_t m_dwUrlOpenTime = 0;
    uint32_t m_dwTimerStallTime = 0;

    // ---- Threads of the main loop ----
    std::unique_ptr<plat::Thread> m_pLoadingThread;
    std::unique_ptr<plat::Thread> m_pCursorThread;
    // Real-time pause of the cursor thread, set to wake it at shut-down.
    std::unique_ptr<plat::Event> m_pCursorWake;
    bool m_bNextPumpIsMainLoop = false;
    bool m_bInNestedPump = false;
    uint32_t m_dwLastFastForwardFrame = 0;
    bool m_bFastForwardFrameTaken = false;

    // ---- Demo ----
    uint32_t m_iRandomSeed = 0;
    bool m_bRecordingDemo = false;
    std::atomic<bool> m_bPlayingDemo{false}; // the cursor thread reads it
    bool m_bCloseRequested = false;
    std::string m_strDemoPrefix = "vyrnapp";
    std::string m_strDemoFileName;
    Buffer m_DemoBuffer;
    double m_dDemoSavedMusicVolume = 0.0;
    double m_dDemoSavedSfxVolume = 0.0;
    // Playback: updates run back to back up to the target (or to the end).
    int32_t m_iFastForwardUpdate = 0;
    bool m_bFastForwardToEnd = false;
    bool m_bFastForwardRedraw = false;
    bool m_bFastForwardMuted = false;
    std::atomic<int32_t> m_iDemoMouseX{0}; // the cursor thread reads the demo pointer
    std::atomic<int32_t> m_iDemoMouseY{0};
    int32_t m_iDemoLength = 0;
    int32_t m_iDemoRecordUpdate = 0;
    bool m_bDemoRecordUsed = true;
    bool m_bDemoShortCommand = false;
    int32_t m_iDemoCommand = 0;
    bool m_bDemoLoadingDone = false;
    std::list<DemoMarker> m_lstDemoMarkers;

    // ---- Debug overlays ----
    bool m_bShowDebugOverlay = false;
    int32_t m_iDebugOverlayKind = 0;

    // What gD3DApp points at while this application lives.
    AppD3DServices m_d3dServices{*this};

protected:
    // The registry key path of a value ("SOFTWARE\<key>" plus the subkey part of the name) and the
    // value's own name.
    std::pair<std::string, std::string> RegistryLocation(const std::string& valueName) const;
    // The data folder in front of a name that is not absolute.
    std::string WithDataFolder(const std::string& name) const;
    // The DirectX message box and the end of the process.
    [[noreturn]] void ExitForMissingDirectX();
};

} // namespace Vyrn

// The running application, or null.
extern Vyrn::VyrnAppBase* gVyrnApp;
// Updates and drawing stand still so that the system's screen saver can start.
extern bool gScreenSaverSuspended;
// The last present failed; the next ones try to bring the display back.
extern bool gRedrawFailed;
// The main loop's and the window procedure's process-wide values back to their start (tests).
void ResetMainLoopGlobals();
// Set by the entry function; Init takes the program's own when it is still null.
extern void* gHInstance;

// The run-time libraries the constructor loads and the destructor frees.
extern plat::SystemModule* gVersionModule;
extern plat::SystemModule* gDDrawModule;
extern plat::SystemModule* gDSoundModule;
// user32's last-input query; null on a system without it.
extern void* gGetLastInputInfo;
