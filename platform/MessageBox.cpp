/*
 * Shows a message box through SDL and falls back to a line of text where SDL cannot show one. Both
 * public entry points turn their texts into UTF-8 and meet in ShowUtf8, which disables the owner
 * window, tries ShowSdlBox and, if that fails, writes to stderr and the error log and answers with
 * the default button. ButtonsOf decides the buttons for both paths, so a box offers the same
 * default with or without a display. The log's path is shared state under gLogMutex.
 */
#include "platform/MessageBox.h"

#include "platform/CodePage.h"
#include "platform/MessageQueue.h"
#include "platform/SdlMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <SDL.h>

namespace plat {
namespace {

std::mutex gLogMutex;
std::string gErrorLog;

struct ButtonSet {
    // The order matters: the MB_DEFBUTTON bits pick the default by its index here.
    std::vector<int> ids;
    int cancelId; // the answer when the box is closed
};

// A cancelId of 0 marks a set without Cancel, where closing the box yields the default button
// instead. A box with OK alone answers IDOK when closed.
ButtonSet ButtonsOf(uint32_t type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL}, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 0};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, IDCANCEL};
    case MB_YESNO: return {{IDYES, IDNO}, 0};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, IDCANCEL};
    default: return {{IDOK}, IDOK};
    }
}

const char* ButtonText(int id)
{
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

bool DummyVideo()
{
    // Once video runs, the driver in use decides; before that only the environment variable can
    // tell.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* current = SDL_GetCurrentVideoDriver();
        return current && SDL_strcasecmp(current, "dummy") == 0;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && SDL_strcasecmp(driver, "dummy") == 0;
}

// Shows SDL's box; false when there is no display to show it on.
bool ShowSdlBox(const std::string& textUtf8, const std::string& captionUtf8, uint32_t type, void* owner, int* answer)
{
    if (DummyVideo())
        return false;
    UseOwnSdlMemory();
    // Video started here just for the box is shut down again after it, while video that already
    // ran is left alone.
    const bool startedVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (startedVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;

    const ButtonSet set = ButtonsOf(type);
    const int defaultId = DefaultButton(type);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const int id : set.ids) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = id;
        b.text = ButtonText(id);
        if (id == defaultId)
            b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (id == set.cancelId)
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR: data.flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: data.flags = SDL_MESSAGEBOX_WARNING; break;
    default: data.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    // SDL gets borrowed pointers only: the strings and the button vector must stay alive until
    // SDL_ShowMessageBox returns.
    data.window = static_cast<SDL_Window*>(owner);
    data.title = captionUtf8.c_str();
    data.message = textUtf8.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    if (startedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!shown)
        return false;
    // -1: closed without a button.
    *answer = pressed >= 0 ? pressed : (set.cancelId ? set.cancelId : defaultId);
    return true;
}

// While a box is up its owner window is disabled, as Windows does: the window hears no input, and a
// minimised one stays on the taskbar.
class OwnerDisabled {
public:
    explicit OwnerDisabled(void* owner)
    {
        // An owner that is not an attached window gives null, and then nothing is disabled.
        if (owner && SDL_WasInit(SDL_INIT_VIDEO))
            m_window = WindowFromSdlId(SDL_GetWindowID(static_cast<SDL_Window*>(owner)));
        if (m_window)
            m_wasDisabled = EnableWindow(m_window, false);
    }
    ~OwnerDisabled()
    {
        // An owner that was already disabled before the box stays disabled, so nested boxes over
        // one window do not enable it early.
        if (m_window && !m_wasDisabled)
            EnableWindow(m_window, true);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND m_window = nullptr;
    bool m_wasDisabled = false;
};

int ShowUtf8(const std::string& textUtf8, const std::string& captionUtf8, uint32_t type, void* owner)
{
    int answer = 0;
    OwnerDisabled disabled(owner);
    if (ShowSdlBox(textUtf8, captionUtf8, type, owner, &answer))
        return answer;
    const std::string line = captionUtf8 + ": " + textUtf8 + "\n";
    fwrite(line.data(), 1, line.size(), stderr);
    fflush(stderr);
    // Declared after the OwnerDisabled object, so it is released first: the procedure that then
    // hears WM_ENABLE can show another box or change the log path without a deadlock.
    std::lock_guard lock(gLogMutex);
    if (!gErrorLog.empty()) {
        if (FILE* f = fopen(gErrorLog.c_str(), "ae")) {
            fwrite(line.data(), 1, line.size(), f);
            fclose(f);
        }
    }
    return DefaultButton(type);
}

} // namespace

int DefaultButton(uint32_t type)
{
    const ButtonSet set = ButtonsOf(type);
    // For MB_YESNO | MB_DEFBUTTON2 (0x104) the index is 1, which gives IDNO. MB_DEFBUTTON3 gives
    // 2, past the end of that set, so the first button, IDYES, is taken.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < set.ids.size() ? set.ids[index] : set.ids[0];
}

int MessageBox(std::string_view text, std::string_view caption, uint32_t type, void* ownerSdlWindow)
{
    return ShowUtf8(CodePageToUtf8(CP_ACP, text), CodePageToUtf8(CP_ACP, caption), type, ownerSdlWindow);
}

int MessageBoxW(std::u16string_view text, std::u16string_view caption, uint32_t type, void* ownerSdlWindow)
{
    return ShowUtf8(Utf16ToUtf8(text), Utf16ToUtf8(caption), type, ownerSdlWindow);
}

void SetErrorLogFile(std::string_view path)
{
    std::lock_guard lock(gLogMutex);
    gErrorLog = std::string(path);
}

std::string GetErrorLogFile()
{
    std::lock_guard lock(gLogMutex);
    return gErrorLog;
}

} // namespace plat
