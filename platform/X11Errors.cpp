#include "platform/X11Errors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>

namespace plat {

namespace {

// The window manager puts a frame round a window as it is shown, and may replace that frame or take it
// away at any moment. SDL's driver asks where the frame lies while it waits for a move to settle; when
// the frame has just gone, the answer is an error, and Xlib's default handler ends the program (a game
// starting in a window under openbox, now and then).
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandlerFn = ErrorHandler (*)(ErrorHandler);

std::atomic<ErrorHandler> gBefore{nullptr};

int PassGoneWindow(Display* display, XErrorEvent* error)
{
    if (IsGoneWindowError(error->error_code, error->request_code))
        return 0;
    const ErrorHandler before = gBefore.load();
    return before ? before(display, error) : 0;
}

} // namespace

bool IsGoneWindowError(int errorCode, int requestCode)
{
    if (errorCode != BadWindow && errorCode != BadDrawable)
        return false;
    switch (requestCode) {
    case X_GetWindowAttributes:
    case X_GetGeometry:
    case X_QueryTree:
    case X_TranslateCoords:
        return true;
    default:
        return false;
    }
}

void PassGoneWindowErrors()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcasecmp(driver, "x11") != 0)
        return;
    // The library SDL's driver already uses; not loaded a second time, and kept for the program's life.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11)
        return;
    const auto set = reinterpret_cast<SetErrorHandlerFn>(dlsym(x11, "XSetErrorHandler"));
    if (!set)
        return;
    // SDL puts its own handler in place as its driver starts: ours goes in front of it, once.
    const ErrorHandler before = set(&PassGoneWindow);
    if (before != &PassGoneWindow)
        gBefore.store(before);
}

} // namespace plat
