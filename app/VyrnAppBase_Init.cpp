// The application's command line and its initialisation between construction and the main loop.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/VyrnAppBase.h"
#include "core/MersenneTwister.h"
#include "core/Random.h"
#include "core/VyrnUtil.h"
#include "files/PakInterface.h"
#include "platform/Clock.h"
#include "platform/CrashHandler.h"
#include "platform/FileSystem.h"
#include "platform/Instance.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Sync.h"
#include "platform/SystemModules.h"
#include "platform/Thread.h"
#include "sound/SoundEngine.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// The program's own module: there is one per process here.
char gProgramModule = 0;

constexpr const char* kDirectXAddress = "https://www.microsoft.com/directx";

// The decimal number at the start of text as the C library's atoi reads it (0 when none); kept in
// 32 bits however long the digits run.
int LeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    // Either sign is stepped over, but only a minus turns the result round.
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at the limit after each digit, so the 64-bit value cannot overflow however many
        // digits follow. "-99999999999" ends as -2147483647.
        if (value > INT32_MAX)
            value = INT32_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

// A colon in second place is enough, so "C:demo.dmo" counts as absolute although no separator
// follows the drive.
bool VyrnAppBase::IsAbsoluteFileName(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return true;
    return name.size() >= 2 && (name[1] == ':' || (name.size() >= 3 && name[2] == '\\'));
}

// An absolute name passes through unchanged, so a full path given by the user is not moved into
// the data folder.
std::string VyrnAppBase::WithDataFolder(const std::string& name) const
{
    return IsAbsoluteFileName(name) ? name : GetAppDataFolder() + name;
}

void VyrnAppBase::ExitWithCode(int code) { plat::ExitProcess(code); }

// False tells Init that the folder was not dealt with here, and Init then changes the directory
// itself.
bool VyrnAppBase::OverrideChangeDir(const std::string& folder)
{
    (void)folder;
    return false;
}

// Cuts the program's name off the line and hands the rest to SplitCommandLine. The flag is set
// first, so Init does not parse again even when there are no arguments.
void VyrnAppBase::FetchCommandLine()
{
    m_bCommandLineParsed = true;
    const std::string line = plat::GetCommandLine();
    size_t nameEnd;
    if (!line.empty() && line[0] == '"') {
        // A quoted name may hold blanks, so the search for the blank after it starts at the
        // closing quote. With no closing quote the line is taken to have no arguments.
        nameEnd = line.find('"', 1);
        if (nameEnd == std::string::npos)
            return;
    } else {
        nameEnd = 0;
    }
    const size_t blank = line.find(' ', nameEnd);
    if (blank == std::string::npos)
        return;
    SplitCommandLine(line.substr(blank + 1));
}

// Reads name=value pairs parted by blanks. From -demofile="my run.dmo" -play it passes on
// "-demofile" with "my run.dmo", then "-play" with an empty value: the blank inside the quotes
// belongs to the value, and the closing quote ends the pair.
void VyrnAppBase::SplitCommandLine(const std::string& arguments)
{
    std::string name;
    std::string value;
    bool inQuotes = false;
    bool seenEquals = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        bool tokenEnded = false;
        if (c == '"') {
            inQuotes = !inQuotes;
            tokenEnded = !inQuotes;
        } else if (c == ' ' && !inQuotes) {
            tokenEnded = true;
        } else if (c == '=') {
            seenEquals = true;
        } else if (seenEquals) {
            value += c;
        } else {
            name += c;
        }
        // The last character ends a pair too, as no blank follows it. The test for an empty name
        // skips repeated blanks and the blank after a closing quote.
        if ((tokenEnded || i + 1 == arguments.size()) && !name.empty()) {
            ParseCommandLine(name, value);
            name.clear();
            value.clear();
            seenEquals = false;
        }
    }
}

// Switches take effect in the order given. Playing and recording exclude each other, so the later
// of two such switches wins.
void VyrnAppBase::ParseCommandLine(const std::string& name, const std::string& value)
{
    if (name == "-play") {
        m_bPlayingDemo = true;
        m_bRecordingDemo = false;
    } else if (name == "-recnum") {
        // A missing, zero or negative value means that five recordings are kept.
        int keep = LeadingInt(value);
        if (keep <= 0)
            keep = 5;
        // With the numbers 3, 4 and 5 present and keep at 3, number 3 is deleted, 5 is returned
        // and the new recording becomes 6, which leaves three again.
        const int number = PickDemoFileNumber(m_strDemoPrefix, keep, true) + 1;
        m_strDemoFileName = WithDataFolder(m_strDemoPrefix + std::to_string(number) + ".dmo");
        m_bRecordingDemo = true;
        m_bPlayingDemo = false;
    } else if (name == "-playnum") {
        // Counts back from the newest recording: with 7 as the highest number, a value of 3 gives
        // back = 2 and plays number 5. A value of 1, or none, plays the newest.
        int back = LeadingInt(value) - 1;
        if (back < 0)
            back = 0;
        const int number = PickDemoFileNumber(m_strDemoPrefix, back, false) - back;
        m_strDemoFileName = m_strDemoPrefix + std::to_string(number) + ".dmo";
        m_bPlayingDemo = true;
        m_bRecordingDemo = false;
    } else if (name == "-record") {
        m_bRecordingDemo = true;
        m_bPlayingDemo = false;
    } else if (name == "-demofile") {
        m_strDemoFileName = WithDataFolder(value);
    } else if (name == "-crash") {
        // A developer switch that exercises the crash handler.
        std::abort();
    } else if (name == "-screensaver") {
        // This exact test has to stay ahead of the search for "-screen" further down, which would
        // match this switch too and swallow it.
        m_bScreenSaverMode = true;
    } else if (name == "-changedir") {
        m_strChangeDir = value;
    } else if (name == "-editor") {
        // The entry function's switch.
    } else if (name == "-4:3") {
        m_bAspect4x3 = true;
    } else if (name == "-16:9") {
        m_bAspect16x9 = true;
    } else if (name == "-16:10") {
        m_bAspect16x10 = true;
    } else if (name.find("-screen") != std::string::npos) {
        // The entry function reads the scene code.
    } else {
        ShowErrorPopup(GetString("INVALID_COMMANDLINE_PARAM", "Invalid command line parameter: ") + name);
        ExitWithCode(0);
    }
}

// Returns the highest number found after the prefix, or 0 when no file fits. With deleteOldest on
// and at least keep numbers present, it also deletes the file with the lowest one, a single file
// per call.
int VyrnAppBase::PickDemoFileNumber(const std::string& prefix, int keep, bool deleteOldest)
{
    plat::FindData data;
    plat::FindHandle search = plat::FindFirstFile(prefix + "*.dmo", &data);
    if (search == plat::INVALID_FIND_HANDLE)
        return 0;
    // Only the file name is matched; the prefix may name a folder too.
    const size_t slash = prefix.find_last_of("\\/");
    const std::string namePrefix = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    std::set<int> numbers;
    do {
        const std::string& found = data.name;
        // The name must be longer than the prefix, so there is a character to look at when the
        // number is read.
        if (found.size() <= namePrefix.size() || found.compare(0, namePrefix.size(), namePrefix) != 0)
            continue;
        size_t i = namePrefix.size();
        bool negative = false;
        if (found[i] == '-' || found[i] == '+')
            negative = found[i++] == '-';
        // A name without a digit here is no numbered recording and is passed over.
        if (i >= found.size() || found[i] < '0' || found[i] > '9')
            continue;
        int64_t value = 0;
        for (; i < found.size() && found[i] >= '0' && found[i] <= '9'; ++i)
            value = std::min<int64_t>(value * 10 + (found[i] - '0'), INT32_MAX);
        // The set sorts the numbers and drops repeats, so its first entry is the lowest and its
        // last the highest.
        numbers.insert(static_cast<int>(negative ? -value : value));
    } while (plat::FindNextFile(search, &data));
    plat::FindClose(search);
    if (numbers.empty())
        return 0;
    if (static_cast<int64_t>(numbers.size()) > static_cast<int64_t>(keep) - 1 && deleteOldest)
        plat::DeleteFile(prefix + std::to_string(*numbers.begin()) + ".dmo");
    return *numbers.rbegin();
}

// Only a game of 1024 by 768 is widened, and only when 4:3 was not asked for. An explicit 16:10 or
// 16:9 switch comes before what the desktop suggests.
void VyrnAppBase::ChooseWideWidth()
{
    if (!m_bWideWidth)
        return;
    int desktopWidth = 0;
    int desktopHeight = 0;
    GetDesktopSize(desktopWidth, desktopHeight);
    if (desktopWidth <= 0 || desktopHeight <= 0)
        return;
    // The width the game's height would need to have the desktop's shape. A desktop of 1920 by
    // 1080 gives about 1365, near 1360, so the width becomes 1280; 1600 by 1200 gives 1024, near
    // neither, and nothing changes.
    const double s = desktopWidth * (static_cast<double>(m_iHeight) / desktopHeight);
    if (m_iWidth != 1024 || m_iHeight != 768 || m_bAspect4x3)
        return;
    if (m_bAspect16x10)
        m_iWidth = 1280;
    else if (m_bAspect16x9)
        m_iWidth = 1360;
    else if (std::fabs(s - 1280.0) < 60.0 || std::fabs(s - 1360.0) < 60.0)
        m_iWidth = 1280; // a detected 16:9 desktop gets 1280 too
}

// Shows its box directly and without an owner, because Init calls this before there is a window.
void VyrnAppBase::ExitForMissingDirectX()
{
    const std::string caption = GetString("YOU_NEED_DIRECTX", "You need DirectX");
    const std::string text =
        GetString("APP_REQUIRES_DIRECTX",
                  std::string("This application requires DirectX to run.  You can get DirectX at ") + kDirectXAddress);
    plat::MessageBox(text, caption, plat::MB_OK | plat::MB_ICONERROR, nullptr);
    ExitWithCode(0);
}

// Returns only when several copies are allowed, and Init then carries on. Otherwise the running
// copy is sent the registered message, which its listener passes on to its main window, and this
// copy ends.
void VyrnAppBase::NotifyOtherInstanceAndExit()
{
    if (!m_bSingleInstance)
        return;
    if (m_uNotifyMessage != 0)
        plat::PostRegisteredMessage(m_uNotifyMessage, 0, 0);
    ExitWithCode(0);
}

// The order of the steps matters: the data folder comes before the command line, the command line
// before the width, the directory and the demo, and the window before the sound.
void VyrnAppBase::Init()
{
    // Done before any window is made, since the process's DPI awareness has to be settled by then.
    if (plat::SystemModule* user32 = plat::LoadSystemLibrary("user32.dll")) {
        if (auto setDpiAware = plat::GetSystemProc<plat::SetProcessDPIAwareFn>(user32, "SetProcessDPIAware"))
            setDpiAware();
        plat::FreeSystemLibrary(user32);
    }
    m_dwMainThreadId = plat::GetCurrentThreadId();
    if (m_bShutdown)
        return;
    if (!gDDrawModule || !gDSoundModule)
        ExitForMissingDirectX();

    OnBeforeInit();
    LoadSettings();

    if (IsVistaOrLater()) {
        plat::SystemModule* shell = plat::LoadSystemLibrary("shell32.dll");
        // The folder call is looked for in shell32.dll first and in shfolder.dll when it is not
        // there. If neither has it, the data folder stays as it was.
        auto getFolder = plat::GetSystemProc<plat::SHGetFolderPathAFn>(shell, "SHGetFolderPathA");
        if (!getFolder) {
            plat::FreeSystemLibrary(shell);
            shell = plat::LoadSystemLibrary("shfolder.dll");
            getFolder = plat::GetSystemProc<plat::SHGetFolderPathAFn>(shell, "SHGetFolderPathA");
        }
        char folder[plat::kMaxPath] = {};
        if (getFolder && getFolder(nullptr, plat::CSIDL_COMMON_APPDATA, nullptr, 0, folder) == plat::S_OK_RESULT) {
            // An empty company name leaves two separators in a row; the path is used that way.
            const std::string dataFolder =
                RemoveTrailingSlash(folder) + "\\" + m_strCompanyName + "\\" + m_strProductName + "\\";
            SetAppDataFolder(dataFolder);
            // The name set so far is moved into the data folder before the switches are read
            // below, so a name given there is not prefixed by this line.
            m_strDemoFileName = WithDataFolder(m_strDemoFileName);
        }
        plat::FreeSystemLibrary(shell);
    }

    if (!m_bCommandLineParsed)
        FetchCommandLine();
    // Has to follow the command line, which may have set the aspect switches it reads.
    if (m_bWideWidth)
        ChooseWideWidth();
    // Must come before the mutex is tried, so that a screen saver does not leave because another
    // copy is running.
    if (m_bScreenSaverMode)
        m_bSingleInstance = false;
    if (!gHInstance)
        gHInstance = &gProgramModule;

    if (!OverrideChangeDir(m_strChangeDir))
        plat::SetCurrentDirectory(m_strChangeDir); // a failure is ignored

    // The name is relative, so the directory change above decides where the pack is looked for.
    gPakInterface.MountPackFile("main.pak"); // a missing pack file is no error here

    // The message and the mutex both carry the product name, so copies of the same product find
    // each other.
    m_uNotifyMessage = plat::RegisterWindowMessage("Notify" + m_strProductName);
    m_hMutex = std::make_unique<plat::SingleInstanceMutex>(m_strProductName + "Mutex");
    if (m_hMutex->Acquire() == plat::SingleInstanceMutex::Result::AlreadyHeld) {
        // Reached past the next call only when several copies are allowed; this copy then runs on
        // without a mutex or a listener.
        m_hMutex.reset();
        NotifyOtherInstanceAndExit();
    } else if (m_hMutex->IsHeld() && m_uNotifyMessage != 0) {
        // Made before CreateMainWindow, which adds the message source only if a listener exists.
        m_pNotifyListener = std::make_unique<plat::RegisteredMessageListener>(m_uNotifyMessage);
    }

    m_iRandomSeed = plat::GetTickCount();
    gMersenneTwister.Seed(m_iRandomSeed);

    if (m_bPlayingDemo) {
        std::string error;
        if (!OpenDemoFile(error)) {
            m_bPlayingDemo = false;
            ShowErrorPopup(error);
            // A run driven by a bad demo must not pass for a good one.
            ExitWithCode(1);
        }
    }

    // A demo replays the same particles, shuffles and sound placement only from the same seed.
    SeedRand(m_bRecordingDemo || m_bPlayingDemo ? m_iRandomSeed : plat::GetTickCount());

    RegisterWindowClass();
    CreateOwnCursors();
    OnBeforeCreateWindow();
    if (m_pWidgetManager) {
        // A one-to-one mapping that serves until InitDisplay succeeds and puts in the real one.
        const Rect drawing(0, 0, m_iWidth, m_iHeight);
        m_pWidgetManager->SetInputMapping(drawing, drawing);
    }
    CreateMainWindow();
    if (m_bPlayingDemo)
        TakeDemoDisplayRecord();

    ActivateMainWindow();
    // Needs the window's handle, so it follows CreateMainWindow; the volumes are set once the
    // sound is up.
    SoundReinit(m_hWnd);

    SetSfxVolume(m_dSfxVolume);
    SetMusicVolume(m_dMusicVolume);

    if (m_bScreenSaverMode) {
        // Kind 11 gives an empty pointer in ApplyCursor. That method does nothing without a
        // display, so this has to come after the window is made.
        m_iCursorKind = 11;
        ApplyCursor();
    }
    OnInitialized();
    m_bInitialized = true;
    // A crash report says what ran.
    plat::SetCrashReportNote(BuildDiagnosticText());
}

} // namespace Vyrn
