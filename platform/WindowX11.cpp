#include "platform/WindowX11.h"

#include <SDL.h>
#include <SDL_syswm.h>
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
        return l;
    }();
    return x;
}

} // namespace

void ReleaseButtonsLetGo(void* sdlWindow)
{
    const uint32_t held = SDL_GetMouseState(nullptr, nullptr);
    auto* sdl = static_cast<SDL_Window*>(sdlWindow);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (held == 0 || !sdl || !driver || SDL_strcasecmp(driver, "x11") != 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11 || !X().ok)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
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
