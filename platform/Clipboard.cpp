/*
 * Keeps clipboard text as UTF-8 and converts to or from the caller's code page on the way through.
 * The store is chosen anew on each call, so text kept in the mutex-guarded string is not visible
 * once SDL video has started.
 */
#include "platform/Clipboard.h"

#include "platform/CodePage.h"

#include <mutex>

#include <SDL.h>

namespace plat {
namespace {

std::mutex gMutex;
std::string gLocalUtf8; // the process's own clipboard, when SDL video is not running

bool SdlVideoRuns() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

bool SetClipboardText(std::string_view text, uint32_t codePage)
{
    const std::string utf8 = CodePageToUtf8(codePage, text);
    if (SdlVideoRuns())
        return SDL_SetClipboardText(utf8.c_str()) == 0;
    std::lock_guard lock(gMutex);
    gLocalUtf8 = utf8;
    return true;
}

std::string GetClipboardText(uint32_t codePage)
{
    std::string utf8;
    if (SdlVideoRuns()) {
        // SDL returns an allocated copy, which must go back through SDL_free after it is copied.
        if (char* t = SDL_GetClipboardText()) {
            utf8 = t;
            SDL_free(t);
        }
    } else {
        std::lock_guard lock(gMutex);
        utf8 = gLocalUtf8;
    }
    return Utf8ToCodePage(codePage, utf8);
}

bool HasClipboardText()
{
    if (SdlVideoRuns())
        return SDL_HasClipboardText() == SDL_TRUE;
    std::lock_guard lock(gMutex);
    return !gLocalUtf8.empty();
}

} // namespace plat
