#include "platform/WindowX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstdint>

namespace plat {

namespace {

// The few Xlib calls needed, from the library SDL's driver already loaded (none on other drivers).
struct Xlib {
    Bool (*pointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    Status (*send)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    bool ok = false;
    // The gravity a window manager frames a window by.
    XSizeHints* (*allocHints)() = nullptr;
    Status (*getHints)(Display*, Window, XSizeHints*, long*) = nullptr;
    void (*setHints)(Display*, Window, XSizeHints*) = nullptr;
    int (*free)(void*) = nullptr;
    bool place = false;
};

template <typename F>
void Take(void* library, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
}

const Xlib& X()
{
    static const Xlib x = [] {
        Xlib l;
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return l;
        Take(library, "XQueryPointer", l.pointer);
        Take(library, "XSendEvent", l.send);
        Take(library, "XFlush", l.flush);
        l.ok = l.pointer && l.send && l.flush;
        Take(library, "XAllocSizeHints", l.allocHints);
        Take(library, "XGetWMNormalHints", l.getHints);
        Take(library, "XSetWMNormalHints", l.setHints);
        Take(library, "XFree", l.free);
        l.place = l.allocHints && l.getHints && l.setHints && l.free;
        return l;
    }();
    return x;
}

// The X display and window of an SDL window on the X11 driver.
bool X11Of(SDL_Window* sdl, Display** display, Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!sdl || !driver || SDL_strcasecmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    *display = info.info.x11.display;
    *window = info.info.x11.window;
    return true;
}

} // namespace

void ShowWindowInPlace(void* sdlWindow)
{
    auto* sdl = static_cast<SDL_Window*>(sdlWindow);
    Display* display = nullptr;
    Window window = 0;
    if (sdl && !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) && X11Of(sdl, &display, &window) && X().place) {
        // A manager frames a window being mapped by the window's gravity. SDL leaves it north-west: the
        // frame goes where the client was, the client a frame lower and further right, every time the
        // window is shown. With static gravity the client stays where it is and the frame goes around it.
        if (XSizeHints* hints = X().allocHints()) {
            long given = 0;
            if (!X().getHints(display, window, hints, &given))
                hints->flags = 0;
            if (!(hints->flags & PWinGravity) || hints->win_gravity != StaticGravity) {
                hints->flags |= PWinGravity;
                hints->win_gravity = StaticGravity;
                X().setHints(display, window, hints);
            }
            X().free(hints);
        }
    }
    SDL_ShowWindow(sdl);
}

void WatchButtonPlaces()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcasecmp(driver, "x11") == 0 && SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) != SDL_ENABLE)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool ButtonPlaceOf(const SDL_Event& event, bool& down, int& button, int& x, int& y)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& e = event.syswm.msg->msg.x11.event;
    if (e.type != ButtonPress && e.type != ButtonRelease)
        return false;
    down = e.type == ButtonPress;
    button = static_cast<int>(e.xbutton.button);
    x = e.xbutton.x;
    y = e.xbutton.y;
    return true;
}

void ReleaseButtonsLetGo(void* sdlWindow)
{
    const uint32_t held = SDL_GetMouseState(nullptr, nullptr);
    Display* display = nullptr;
    Window window = 0;
    if (held == 0 || !X11Of(static_cast<SDL_Window*>(sdlWindow), &display, &window) || !X().ok)
        return;
    Window root = 0;
    Window child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int down = 0;
    if (!X().pointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &down))
        return;
    for (unsigned int button = 1; button <= 3; ++button) {
        const unsigned int mask = Button1Mask << (button - 1);
        if (!(held & SDL_BUTTON(button)) || (down & mask))
            continue;
        XEvent event{};
        XButtonEvent& b = event.xbutton;
        b.type = ButtonRelease;
        b.display = display;
        b.window = window;
        b.root = root;
        b.time = CurrentTime;
        b.x = x;
        b.y = y;
        b.x_root = rootX;
        b.y_root = rootY;
        b.state = down | mask;
        b.button = button;
        b.same_screen = True;
        X().send(display, window, False, ButtonReleaseMask, &event);
    }
    X().flush(display);
}

} // namespace plat
