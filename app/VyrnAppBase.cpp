// The application object's life: construction and destruction in their order, the framework text
// table, and what the folders below ask of it through their seams.
#include "app/VyrnAppBase.h"
#include "app/DebugOverlays.h"

#include <cstdio>
#include <cstdlib>

#include "core/VyrnUtil.h"
#include "files/ImageLib.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Instance.h"
#include "platform/J2kCodec.h"
#include "platform/Sync.h"
#include "platform/SystemModules.h"
#include "platform/Thread.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/MemoryImage.h"
#include "resources/ResourceManager.h"
#include "sound/MusicPlayer.h"
#include "sound/PurgeList.h"
#include "sound/SoundDevice.h"
#include "sound/SoundDeviceLayer.h"
#include "sound/SoundEngine.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

Vyrn::VyrnAppBase* gVyrnApp = nullptr;
void* gHInstance = nullptr;
plat::SystemModule* gVersionModule = nullptr;
plat::SystemModule* gDDrawModule = nullptr;
plat::SystemModule* gDSoundModule = nullptr;
void* gGetLastInputInfo = nullptr;

namespace Vyrn {

// The error log's first call of the run truncates it (VyrnAppBase_Desktop.cpp).
void ResetErrorLogForNewRun();

VyrnAppBase::VyrnAppBase()
{
    if (gVyrnApp) {
        std::fprintf(stderr, "VyrnAppBase: a second application object while one exists\n");
        std::abort();
    }
    // A new run: what the error log keeps per process starts over.
    ResetErrorLogForNewRun();

    // The crash report goes beside the error log, in the program's folder.
    plat::InstallCrashHandler(plat::GetExecutableFolder() + "/CrashReport.txt");

    // The sound engine talks to the real device from now on; the music player's thread drives it.
    SoundSetDevice(&gSoundDeviceLayer);
    m_pMusicPlayer = new MusicPlayer();
    m_pMusicPlayer->StartUpdateThread();

    gVyrnApp = this;
    gImageApp = this;
    gWidgetApp = this;
    gD3DApp = &m_d3dServices;

    gVersionModule = plat::LoadSystemLibrary("version.dll");
    gDDrawModule = plat::LoadSystemLibrary("ddraw.dll");
    gDSoundModule = plat::LoadSystemLibrary("dsound.dll");
    gGetLastInputInfo = nullptr;
    if (plat::SystemModule* user32 = plat::LoadSystemLibrary("user32.dll")) {
        gGetLastInputInfo = plat::GetSystemProcAddress(user32, "GetLastInputInfo");
        plat::FreeSystemLibrary(user32);
    }
    if (!gJ2kCodecModule)
        gJ2kCodecModule = plat::J2kLoadCodecModule();

    m_bSingleInstance = true;

    const std::string path = plat::GetModuleFileName();
    m_strProductVersion = ReadProductVersion(path);
    m_strChangeDir = GetDirectoryPart(path);

    m_iWidth = 640;
    m_iHeight = 480;
    m_bAllowHighCharacters = true;
    m_iCursorKind = 0;
    m_dwLastPresentTime = plat::TimeGetTime();
    m_dwNextDrawTime = m_dwLastPresentTime;
    m_dwStartTick = plat::GetTickCount();

    SetString("DIALOG_BUTTON_OK", u"OK");
    SetString("DIALOG_BUTTON_CANCEL", u"CANCEL");
    SetString("UPDATE_CHECK_TITLE", u"Update Check");
    SetString("UPDATE_CHECK_BODY", u"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", u"Up to Date");
    SetString("UP_TO_DATE_BODY", u"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", u"New Version");
    SetString("NEW_VERSION_BODY",
              u"There is an update available for this product.  Would you like to visit the web site to download it?");

    m_strDemoPrefix = "vyrnapp";
    m_strDemoFileName = m_strDemoPrefix + ".dmo";
    m_bRecordingDemo = false;
    m_bPlayingDemo = false;

    m_pWidgetManager = new WidgetManager(this);
    m_pResourceManager = new ResourceManager(this);

    m_dwMainThreadId = 0;
    // No pen computers here: the edit fields keep their own caret and page flipping stays allowed.
    m_bTabletPc = false;
    m_bAllowPageFlip = true;
}

VyrnAppBase::~VyrnAppBase()
{
    Shutdown();

    const std::map<int32_t, Dialog*> dialogs = std::move(m_mapDialogsById);
    m_mapDialogsById.clear();
    m_lstDialogsInOrder.clear();
    for (const auto& entry : dialogs) {
        if (m_pWidgetManager)
            m_pWidgetManager->RemoveChild(entry.second);
        delete entry.second;
    }
    FlushDeferredDeletes();

    delete m_pWidgetManager;
    m_pWidgetManager = nullptr;
    delete m_pResourceManager;
    m_pResourceManager = nullptr;

    for (auto& entry : m_mapSharedImages) {
        delete entry.second.m_image;
        entry.second.m_image = nullptr;
    }
    m_mapSharedImages.clear();

    // The quit state ends the run without Shutdown's steps: the cursor thread must still be gone
    // before the display it draws through.
    StopCursorThread();
    // The overlay images live on the display.
    ResetDebugOverlayGlobals();
    DeleteDisplay();
    DestroyMainWindow();

    while (m_bLoadingStarted && !m_bLoadingDone)
        plat::Sleep(20);

    DestroyOwnCursors();

    gVyrnApp = nullptr;
    if (gImageApp == this)
        gImageApp = nullptr;
    if (gWidgetApp == this)
        gWidgetApp = nullptr;
    if (gD3DApp == &m_d3dServices)
        gD3DApp = nullptr;

    SaveDemoFile();

    m_pNotifyListener.reset();
    m_hMutex.reset();

    // The update thread reads the engine and the device: it stops before either goes.
    if (m_pMusicPlayer) {
        m_pMusicPlayer->Shutdown();
        delete m_pMusicPlayer;
        m_pMusicPlayer = nullptr;
    }
    SoundShutdown();
    SoundSetDevice(nullptr);

    PurgeList::SweepAllLocked();

    plat::FreeSystemLibrary(gDDrawModule);
    plat::FreeSystemLibrary(gDSoundModule);
    plat::FreeSystemLibrary(gVersionModule);
    gDDrawModule = gDSoundModule = gVersionModule = nullptr;
    gGetLastInputInfo = nullptr;
}

void VyrnAppBase::Shutdown()
{
    if (m_dwMainThreadId != 0 && plat::GetCurrentThreadId() != m_dwMainThreadId) {
        // The main thread's next timed step carries it out.
        m_bShutdownRequested = true;
        return;
    }
    if (m_bShutdown)
        return;
    m_bQuitting = true;
    m_bShutdown = true;
    OnShutdown();
    if (m_bPlayingDemo) {
        SetMusicVolume(m_dDemoSavedMusicVolume);
        SetSfxVolume(m_dDemoSavedSfxVolume);
    }
    StopCursorThread();
    if (!m_bCurrentlyWindowed)
        RestoreDisplayMode();
    HideMainWindow();
    if (m_bSettingsLoaded)
        SaveSettings();
    ImageLib::ReleaseJ2kCodec();
}

std::string VyrnAppBase::GetString(const std::string& key, const std::string& defaultText)
{
    auto it = m_mapStrings.find(key);
    if (it == m_mapStrings.end())
        return defaultText;
    return WideToNarrow(it->second);
}

void VyrnAppBase::SetString(const std::string& key, const std::u16string& text) { m_mapStrings[key] = text; }

bool VyrnAppBase::OnRawKeyDown(int key, bool ctrl, bool alt)
{
    (void)key;
    (void)ctrl;
    (void)alt;
    return false;
}

bool VyrnAppBase::OnMouseDownHook(int, int, int, int) { return false; }

bool VyrnAppBase::OnMouseUpHook(int, int, int, int) { return false; }

void VyrnAppBase::OnMouseMoveHook(int, int) {}

// ---- Window and display stand-ins ----

// ---- The Direct3D interface's view ----

bool AppD3DServices::IsWindowMinimized() const { return m_app.m_bMinimized; }

void AppD3DServices::RegistryWrite(const std::string& valueName, uint32_t type, const void* data, uint32_t size)
{
    m_app.RegistryWrite(valueName, type, data, size);
}

std::string AppD3DServices::GetRegistryKey() const { return m_app.m_strRegKey; }
bool AppD3DServices::IsPlayingDemo() const { return m_app.m_bPlayingDemo; }
void AppD3DServices::DemoPassString(std::string& text) { m_app.DemoPassString(text); }
void AppD3DServices::DemoPassBool(bool& value) { m_app.DemoPassBool(value); }

// ---- Images: the memory-image set and the shared images ----
// Images come and go on the main thread while the cursor thread draws through the display: both
// registries are kept under the display's lock.

namespace {

class DisplayLock {
public:
    explicit DisplayLock(DDInterface* display) : m_section(display ? &display->m_csDisplay : nullptr)
    {
        if (m_section)
            m_section->Enter();
    }
    ~DisplayLock()
    {
        if (m_section)
            m_section->Leave();
    }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    plat::CriticalSection* m_section;
};

} // namespace

void VyrnAppBase::AddMemoryImage(MemoryImage* image)
{
    if (!image)
        return;
    DisplayLock lock(m_pDDInterface);
    m_setMemoryImages.insert(image);
}

void VyrnAppBase::RemoveMemoryImage(MemoryImage* image)
{
    DisplayLock lock(m_pDDInterface);
    m_setMemoryImages.erase(image);
    if (m_pDDInterface)
        m_pDDInterface->ReleaseImageTextures(image);
}

SharedImageHandle VyrnAppBase::GetSharedImage(const std::string& name, const std::string& variant, bool& created)
{
    const std::pair<std::string, std::string> key(ToUpper(name), ToUpper(variant));
    SharedImage* entry = nullptr;
    {
        DisplayLock lock(m_pDDInterface);
        auto found = m_mapSharedImages.find(key);
        created = found == m_mapSharedImages.end();
        if (created)
            found = m_mapSharedImages.emplace(key, SharedImage()).first;
        entry = &found->second;
        ++entry->m_refCount;
    }
    if (created) {
        // A name starting with '!' is an image the caller fills; the variant is never loaded.
        if (!name.empty() && name[0] == '!')
            entry->m_image = m_pDDInterface ? new DDImage(m_pDDInterface) : new MemoryImage(this);
        else
            entry->m_image = CreateImageFromFile(name, false);
    }
    SharedImageHandle handle;
    handle.m_sharedImage = entry;
    return handle;
}

void VyrnAppBase::CleanSharedImages() { PurgeUnusedSharedImages(); }

void VyrnAppBase::PurgeUnusedSharedImages()
{
    DisplayLock lock(m_pDDInterface);
    if (!m_bCleanSharedImages)
        return;
    for (auto it = m_mapSharedImages.begin(); it != m_mapSharedImages.end();) {
        if (it->second.m_refCount == 0) {
            delete it->second.m_image;
            it = m_mapSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    m_bCleanSharedImages = false;
}

void VyrnAppBase::Popup(const std::string& message) { ShowErrorPopup(message); }

// ---- Sounds by id: the application keeps none ----

bool VyrnAppBase::LoadSound(int32_t, const std::string&) { return false; }

void VyrnAppBase::SetBaseVolume(int32_t, double) {}

void VyrnAppBase::SetBasePan(int32_t, int32_t) {}

void VyrnAppBase::ReleaseSound(int32_t) {}

} // namespace Vyrn
