// The application's services towards the desktop: message boxes over the game, the error log of
// screen-saver mode, web addresses, the product version, the diagnostic summary and the clipboard.
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/VyrnAppBase.h"
#include "core/VyrnUtil.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "platform/SystemModules.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// The first log line of a run replaces the previous run's log.
bool gErrorLogFirstCall = true;

// The version library's entry points, looked up once per process.
bool gVersionEntriesLooked = false;
// All three pointers stay null until the first ReadProductVersion call fills them. If even one
// entry point cannot be found, that method answers with an empty string.
plat::GetFileVersionInfoSizeAFn gGetFileVersionInfoSize = nullptr;
plat::GetFileVersionInfoAFn gGetFileVersionInfo = nullptr;
plat::VerQueryValueAFn gVerQueryValue = nullptr;

} // namespace

// Puts both once-per-run flags back: the next LogError starts ScrError.txt afresh, and the next
// ReadProductVersion looks its entry points up again.
void ResetErrorLogForNewRun()
{
    gErrorLogFirstCall = true;
    gVersionEntriesLooked = false;
}

// Takes the present moment as the new starting point, so the time a modal box stood open is not
// carried into the lag.
void VyrnAppBase::ResetFrameTimer()
{
    m_dLag = 0.0;
    m_dwLastLagTime = plat::TimeGetTime();
}

// A key let go while a system box has the focus sends its release to the box, so a flag left set
// here would keep that key down in the game.
void VyrnAppBase::ClearKeyStates()
{
    if (m_pWidgetManager)
        for (bool& down : m_pWidgetManager->m_bKeyDown)
            down = false;
    m_bCtrlDown = false;
    m_bAltDown = false;
}

// Pair each call with EndSystemDialog. In a window the flip is not even attempted, and in full
// screen the popup flag is set only when there was a display to flip.
void VyrnAppBase::BeginSystemDialog()
{
    if (!m_bCurrentlyWindowed && FlipToGDISurface())
        m_bPopupShown = true;
}

// Runs after the box has closed. The flag is cleared in full screen whether or not
// BeginSystemDialog managed to set it, then the timing and the input state start anew.
void VyrnAppBase::EndSystemDialog()
{
    if (!m_bCurrentlyWindowed)
        m_bPopupShown = false;
    ResetFrameTimer();
    ClearKeyStates();
    // A button held when the box opened is released for the widget that held it.
    ReleaseHeldWidgetButtons();
}

// The pressed widget gets its mouse-ups before the pointer and the button mask are cleared, as
// both are needed to send them. CreateMainWindow calls this too, before it destroys a window.
void VyrnAppBase::ReleaseHeldWidgetButtons()
{
    if (!m_pWidgetManager || m_pWidgetManager->m_iWidgetDownButtons == 0)
        return;
    if (m_pWidgetManager->m_pPressedWidget)
        m_pWidgetManager->SendMouseUps(m_pWidgetManager->m_pPressedWidget, m_pWidgetManager->m_iWidgetDownButtons);
    m_pWidgetManager->m_pPressedWidget = nullptr;
    m_pWidgetManager->m_iWidgetDownButtons = 0;
    ReleaseMouseCapture();
}

// In screen-saver mode nothing is shown and the answer is IDOK whatever buttons the flags ask for,
// so a caller with a yes/no question must cope with IDOK.
int VyrnAppBase::MsgBox(const std::string& text, const std::string& caption, uint32_t flags)
{
    if (m_bScreenSaverMode) {
        LogError(text);
        return plat::IDOK;
    }
    BeginSystemDialog();
    const int answer = plat::MessageBox(text, caption, flags, MessageBoxOwner());
    EndSystemDialog();
    return answer;
}

int VyrnAppBase::MsgBoxWide(const std::u16string& text, const std::u16string& caption, uint32_t flags)
{
    if (m_bScreenSaverMode) {
        LogError(plat::WideToMultiByte(plat::CP_ACP, text));
        return plat::IDOK;
    }
    BeginSystemDialog();
    const int answer = plat::MessageBoxW(text, caption, flags, MessageBoxOwner());
    EndSystemDialog();
    return answer;
}

// During shutdown only the box itself is left out; the calls around it still run, so the timer and
// the key states are reset either way.
void VyrnAppBase::ShowErrorPopup(const std::string& text)
{
    if (m_bScreenSaverMode) {
        LogError(text);
        return;
    }
    BeginSystemDialog();
    if (!m_bShutdown)
        plat::MessageBox(text, GetString("FATAL_ERROR", "FATAL ERROR"), plat::MB_OK | plat::MB_ICONERROR,
                         MessageBoxOwner());
    EndSystemDialog();
}

void VyrnAppBase::ShowErrorPopupWide(const std::u16string& text)
{
    if (m_bScreenSaverMode) {
        LogError(plat::WideToMultiByte(plat::CP_ACP, text));
        return;
    }
    BeginSystemDialog();
    if (!m_bShutdown)
        plat::MessageBoxW(text, plat::MultiByteToWide(plat::CP_ACP, GetString("FATAL_ERROR", "FATAL ERROR")),
                          plat::MB_OK | plat::MB_ICONERROR, MessageBoxOwner());
    EndSystemDialog();
}

// Appends one line made of the text, the local time and the tick count, for example "No sound
// 14:05:09 123456". The name is relative, so the log lands in the current directory, which Init
// may change.
void VyrnAppBase::LogError(const std::string& text)
{
    const bool first = gErrorLogFirstCall;
    // Cleared before the file is opened: if that first open fails, later calls append and do not
    // start the file over.
    gErrorLogFirstCall = false;
    FILE* file = std::fopen("ScrError.txt", first ? "w" : "a+");
    if (!file)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[16];
    std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    std::fprintf(file, "%s %s %u\n", text.c_str(), clock, plat::GetTickCount());
    std::fclose(file);
}

// Returns true when the launch was accepted, which leaves the address pending until OnUrlOpened or
// OnUrlOpenFailed clears it. Asking again for the same pending address launches nothing and keeps
// the first call's shutdown choice.
bool VyrnAppBase::OpenUrl(const std::string& url, bool shutdownWhenOpened)
{
    if (m_bUrlPending && m_strPendingUrl == url)
        return true;
    m_bUrlPending = true;
    m_bShutdownOnUrl = shutdownWhenOpened;
    m_strPendingUrl = url;
    m_dwUrlOpenTime = plat::GetTickCount();
    // The shell reports success by a value above 32; smaller values are error codes.
    if (plat::ShellOpenUrl(url) > 32)
        return true;
    OnUrlOpenFailed(url);
    return false;
}

void VyrnAppBase::OnUrlOpened(const std::string& url)
{
    (void)url;
    m_bUrlPending = false;
    if (m_bShutdownOnUrl)
        Shutdown();
}

void VyrnAppBase::OnUrlOpenFailed(const std::string& url)
{
    (void)url;
    m_bUrlPending = false;
}

std::string VyrnAppBase::ReadProductVersion(const std::string& path)
{
    if (!gVersionEntriesLooked) {
        gVersionEntriesLooked = true;
        gGetFileVersionInfoSize =
            plat::GetSystemProc<plat::GetFileVersionInfoSizeAFn>(gVersionModule, "GetFileVersionInfoSizeA");
        gGetFileVersionInfo = plat::GetSystemProc<plat::GetFileVersionInfoAFn>(gVersionModule, "GetFileVersionInfoA");
        gVerQueryValue = plat::GetSystemProc<plat::VerQueryValueAFn>(gVersionModule, "VerQueryValueA");
    }
    if (!gGetFileVersionInfoSize || !gGetFileVersionInfo || !gVerQueryValue)
        return {};
    uint32_t handle = 0;
    const uint32_t size = gGetFileVersionInfoSize(path.c_str(), &handle);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!gGetFileVersionInfo(path.c_str(), handle, size, block.data()))
        return {};
    // The second block is asked only when the first has no answer.
    for (const char* query : {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
        void* text = nullptr;
        uint32_t length = 0;
        if (gVerQueryValue(block.data(), query, &text, &length) && text) {
            // The answer lies inside the block; never read past it.
            const char* begin = static_cast<const char*>(text);
            const char* end = block.data() + block.size();
            if (begin < block.data() || begin >= end)
                return {};
            std::string version;
            // Stops at the terminator or at the end of the block, whichever comes first, so a
            // value without a terminator is still bounded.
            for (const char* p = begin; p < end && *p; ++p)
                version += *p;
            return version;
        }
    }
    return {};
}

std::string VyrnAppBase::BuildDiagnosticText()
{
    // Whole seconds since the start tick: 3725 seconds give 3725 / 3600 = 1, 3725 / 60 % 60 = 2
    // and 3725 % 60 = 5, printed as 01:02:05.
    const uint32_t seconds = (plat::GetTickCount() - m_dwStartTick) / 1000;
    std::string text = "Product: " + m_strProductName + "\r\n";
    text += "Version: " + m_strProductVersion + "\r\n";
    text += "Time Loaded: " + FormatString("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                                           static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    text += "\r\nFullscreen: ";
    text += m_bWindowed ? "No" : "Yes";
    text += "\r\nPrimary ThreadId: " + FormatString("%X", m_dwMainThreadId) + "\r\n";
    return text;
}

// A playback leaves the user's clipboard as it was.
void VyrnAppBase::SetClipboardText(const std::string& text)
{
    if (m_bPlayingDemo)
        return;
    // The platform's clipboard keeps the text and offers it in the system's code page and as
    // Unicode text.
    plat::SetClipboardText(text, plat::CP_ACP);
}

// During a playback the system clipboard is not read: the result is whatever DemoPassString leaves
// in the empty string. The call is made in every mode, so the demo code sees each request.
std::string VyrnAppBase::GetClipboardText()
{
    std::string text;
    if (!m_bPlayingDemo)
        text = plat::GetClipboardText(plat::CP_ACP);
    DemoPassString(text);
    return text;
}

} // namespace Vyrn
