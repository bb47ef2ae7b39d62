/*
 * Runs a Windows-style message loop on top of SDL events. PeekMessage pumps SDL, and each event
 * goes through InjectInputEvent, which updates the window's state and has its translator turn the
 * event into queue entries; DispatchMessage then hands a fetched message to the window's
 * procedure. Entries marked as sent are delivered inside PeekMessage before it looks for a message
 * to return, while paint and timer messages are made on demand once the queue has no match.
 * Windows without an SDL window take the same path, with ShowWindow and SetForegroundWindow
 * injecting the events a window system would send. Windows, classes, queue and timers share one
 * non-recursive mutex, so handles are often copied under it and used after its release.
 */
#include "platform/MessageQueue.h"

#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/ScreenSaver.h"
#include "platform/SystemModules.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowX11.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <SDL.h>

namespace plat {
namespace {

struct WindowState {
    // A copy taken at attach time, so unregistering the class leaves windows that use it working.
    WNDCLASS windowClass;
    // 0 for a window with no SDL window behind it; such a window changes its state through
    // injected events.
    uint32_t sdlId = 0;
    intptr_t userData = 0;
    bool enabled = true;
    bool paintPending = false;
    bool minimized = false;
    bool maximized = false;
    bool visible = false;
    // Screen position of the client area's top left corner; added to client coordinates it gives
    // the pointer's screen position.
    int32_t originX = 0;
    int32_t originY = 0;
    InputTranslator translator;
};

struct Entry {
    MSG msg;
    // True for an entry that DeliverSent hands straight to the procedure, ahead of posted
    // messages.
    bool sent = false;
};

struct Timer {
    HWND window;
    uintptr_t id;
    uint32_t period;
    // The TimeGetTime value at which the timer falls due. The clock wraps, so compare it by signed
    // difference, not with <.
    uint32_t next;
};

// Everything below is guarded by gMutex; procedures are always called with it released, since they
// post, send and attach in turn.
std::mutex gMutex;
// std::less<> lets find take a string_view without building a string.
std::map<std::string, WNDCLASS, std::less<>> gClasses;
std::map<HWND, std::unique_ptr<WindowState>> gWindows;
std::deque<Entry> gQueue;
std::vector<Timer> gTimers;
// Ordered by id, so sources are polled in the order they were added.
std::map<int, MessageSource> gSources;
int gNextSourceId = 1;
HWND gCapture = nullptr;
HWND gActive = nullptr;
HWND gFocus = nullptr;

// Read by the cursor thread without the lock.
std::atomic<int32_t> gPointerX{0};
std::atomic<int32_t> gPointerY{0};
std::atomic<HWND> gPointerWindow{nullptr};

constexpr uint32_t kMinTimerPeriod = 10;

bool VideoRuns() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool WindowSystemGivesFocus()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcasecmp(driver, "dummy") != 0 && SDL_strcasecmp(driver, "offscreen") != 0;
}

SDL_Window* SdlWindowOf(uint32_t sdlId) { return sdlId && VideoRuns() ? SDL_GetWindowFromID(sdlId) : nullptr; }

// Call with gMutex held, and drop the pointer before releasing it: DetachWindow frees the state.
WindowState* Find(HWND window)
{
    auto it = gWindows.find(window);
    return it == gWindows.end() ? nullptr : it->second.get();
}

// One flag of a window's state; false for a window that does not exist.
bool FlagOf(HWND window, bool WindowState::*flag)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    return s && s->*flag;
}

// Only the procedure's address leaves the lock, so the caller can run it with gMutex free.
WNDPROC ProcOf(HWND window)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    return s ? s->windowClass.lpfnWndProc : nullptr;
}

bool InRange(uint32_t message, uint32_t first, uint32_t last)
{
    // Bounds of 0 and 0 mean no filter, as in Windows.
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsMouseMessage(uint32_t m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

bool IsPointerEvent(InputEvent::Type t)
{
    using T = InputEvent::Type;
    return t == T::MouseMove || t == T::ButtonDown || t == T::ButtonUp;
}

bool IsInputEvent(InputEvent::Type t)
{
    using T = InputEvent::Type;
    return t == T::KeyDown || t == T::KeyUp || t == T::Text || t == T::MouseMove || t == T::ButtonDown ||
           t == T::ButtonUp || t == T::Wheel;
}

// The caller holds gMutex; taking it here would deadlock InjectInputEvent, which pushes several
// entries under one lock.
void PushLocked(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, bool sent)
{
    Entry e;
    e.msg.hwnd = window;
    e.msg.message = message;
    e.msg.wParam = wParam;
    e.msg.lParam = lParam;
    e.msg.time = TimeGetTime();
    e.sent = sent;
    gQueue.push_back(e);
}

// Turns client coordinates into screen ones: with originX 100 and clientX 20 the pointer is noted
// at 120. The caller holds gMutex because it passes the window's state.
void NotePointer(HWND window, const WindowState& s, int32_t clientX, int32_t clientY)
{
    gPointerX.store(s.originX + clientX);
    gPointerY.store(s.originY + clientY);
    gPointerWindow.store(window);
}

// Set by RequestQuit, which a signal handler may call: nothing but the flag is touched there.
std::atomic<bool> gQuitRequested{false};

// The system's request to end reaches every window as its close button would.
void DeliverQuitRequest()
{
    // The exchange reads and clears the flag in one step, so a request is delivered once, and one
    // that arrives during delivery waits for the next round.
    if (!gQuitRequested.exchange(false))
        return;
    // InjectInputEvent takes gMutex itself, so the handles are copied first. A window detached in
    // between is simply ignored there.
    std::vector<HWND> all;
    {
        std::lock_guard lock(gMutex);
        for (const auto& w : gWindows)
            all.push_back(w.first);
    }
    InputEvent close;
    close.type = InputEvent::Type::Close;
    for (HWND w : all)
        InjectInputEvent(w, close);
}

// The SDL window's events, and where the pointer is now.
void PumpSdl()
{
    if (!VideoRuns())
        return;
    // Non-zero means SDL still believes some button is held.
    if (SDL_GetMouseState(nullptr, nullptr) != 0) {
        // A release that went to a window since destroyed is heard through one that is here.
        SDL_Window* any = nullptr;
        {
            std::lock_guard lock(gMutex);
            for (auto it = gWindows.begin(); it != gWindows.end() && !any; ++it)
                any = SdlWindowOf(it->second->sdlId);
        }
        ReleaseButtonsLetGo(any);
    }
    if (VideoRuns())
        WatchButtonPlaces();
    // The place the window system gave the last press or release: SDL's own event for it follows.
    struct {
        bool known = false;
        bool down = false;
        int button = 0, x = 0, y = 0;
    } pressed;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_SYSWMEVENT) {
            // Kept for the SDL button event that follows; the system event itself produces no
            // input.
            pressed.known = ButtonPlaceOf(event, pressed.down, pressed.button, pressed.x, pressed.y);
            continue;
        }
        // SDL turns SIGTERM and SIGINT into a quit event.
        if (event.type == SDL_QUIT) {
            // Goes through the flag, so DeliverQuitRequest, which PeekMessage calls right after
            // the pump, handles it like any other quit request.
            RequestQuit();
            continue;
        }
        InputEvent input = InputEventFromSdl(event);
        if (input.type == InputEvent::Type::None)
            continue;
        // The noted place is used only if direction and button both match, and only once, so it
        // cannot move a later, unrelated click.
        if (pressed.known && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
            pressed.down == (event.type == SDL_MOUSEBUTTONDOWN) && pressed.button == event.button.button) {
            input.x = pressed.x;
            input.y = pressed.y;
            pressed.known = false;
        }
        // A display change concerns every window, so it goes to all attached ones whatever window
        // id the event carries.
        if (input.type == InputEvent::Type::DisplayChanged) {
            std::vector<HWND> all;
            {
                std::lock_guard lock(gMutex);
                for (const auto& w : gWindows)
                    all.push_back(w.first);
            }
            for (HWND w : all)
                InjectInputEvent(w, input);
            continue;
        }
        // Events for SDL windows that are not attached are dropped here.
        if (HWND w = WindowFromSdlId(input.windowId)) {
            // The mouse as the window system sees it, onto the picture the player looks at.
            InputEvent mapped = input;
            if (IsPointerEvent(input.type))
                MapWindowPointToClient(w, mapped.x, mapped.y);
            InjectInputEvent(w, mapped);
        }
    }
    // What another thread asked the window to show is shown by the thread that owns it.
    std::vector<HWND> owned;
    {
        std::lock_guard lock(gMutex);
        for (const auto& w : gWindows)
            if (w.second->sdlId)
                owned.push_back(w.first);
    }
    // Works on a copied list with gMutex released, as the pump does wherever it calls out for
    // several windows.
    for (HWND w : owned)
        PresentPending(w);
    int x = 0;
    int y = 0;
    // Desktop coordinates, kept as they are if the pointer is over none of the attached windows or
    // cannot be mapped onto a picture.
    SDL_GetGlobalMouseState(&x, &y);
    SDL_Window* focus = SDL_GetMouseFocus();
    HWND pointed = focus ? WindowFromSdlId(SDL_GetWindowID(focus)) : nullptr;
    if (pointed) {
        // Over a picture that is not shown one to one, the pointer is where it is on that picture.
        int wx = 0;
        int wy = 0;
        SDL_GetWindowPosition(focus, &wx, &wy);
        int32_t px = x - wx;
        int32_t py = y - wy;
        // Example: the desktop x is 500 and the window stands at 100, so px is 400. If the mapping
        // halves it to 200 and originX is 100, the pointer is noted at 300.
        if (MapWindowPointToClient(pointed, px, py)) {
            std::lock_guard lock(gMutex);
            if (const WindowState* s = Find(pointed)) {
                x = s->originX + px;
                y = s->originY + py;
            }
        }
    }
    // Comes after the event loop on purpose: it replaces the places noted for single events with
    // where the pointer is now.
    gPointerX.store(x);
    gPointerY.store(y);
    gPointerWindow.store(pointed);
}

void PollSources()
{
    // The functions are copied so that they run without gMutex: a source posts through
    // PostMessage, which takes it, and may add or remove sources. One removed during the round can
    // still be called in that round.
    std::vector<MessageSource> sources;
    {
        std::lock_guard lock(gMutex);
        for (const auto& s : gSources)
            sources.push_back(s.second);
    }
    const auto post = [](HWND w, uint32_t m, WPARAM wp, LPARAM lp) { PostMessage(w, m, wp, lp); };
    for (const auto& source : sources)
        source(post);
}

// Sent messages go to their procedures before anything posted is looked at.
void DeliverSent()
{
    // Searches from the front again each time, because the procedure just called may have sent,
    // posted or detached and so invalidated any iterator. Messages it causes to be sent are
    // delivered in the same loop.
    for (;;) {
        Entry e;
        {
            std::lock_guard lock(gMutex);
            auto it = std::find_if(gQueue.begin(), gQueue.end(), [](const Entry& q) { return q.sent; });
            if (it == gQueue.end())
                return;
            // Copied and erased before the call, so a procedure that calls PeekMessage itself does
            // not get the same message twice.
            e = *it;
            gQueue.erase(it);
        }
        const LRESULT r = SendMessage(e.msg.hwnd, e.msg.message, e.msg.wParam, e.msg.lParam);
        // An answer of 0 to WM_QUERYOPEN refuses the restore.
        if (e.msg.message == WM_QUERYOPEN && r == 0) {
            // The window stays minimised: the restore that asked is undone and not reported.
            std::lock_guard lock(gMutex);
            auto it = std::find_if(gQueue.begin(), gQueue.end(), [&](const Entry& q) {
                return q.msg.hwnd == e.msg.hwnd && q.msg.message == WM_SIZE && q.msg.wParam == SIZE_RESTORED;
            });
            if (it != gQueue.end())
                gQueue.erase(it);
            if (WindowState* s = Find(e.msg.hwnd)) {
                // InjectInputEvent cleared this flag when the restore came in, so it has to be set
                // back.
                s->minimized = true;
                if (SDL_Window* sw = SdlWindowOf(s->sdlId))
                    SDL_MinimizeWindow(sw);
            }
        }
    }
}

// Takes the focus from the old window before giving it to the new one, then delivers the sent
// messages at once, so the procedures have heard those before the caller goes on. Must be called
// without gMutex.
void ChangeActive(HWND window)
{
    HWND old;
    {
        std::lock_guard lock(gMutex);
        old = gActive;
    }
    if (old == window)
        return;
    InputEvent lost;
    lost.type = InputEvent::Type::FocusLost;
    InputEvent gained;
    gained.type = InputEvent::Type::FocusGained;
    if (old)
        InjectInputEvent(old, lost);
    if (window)
        InjectInputEvent(window, gained);
    DeliverSent();
}

} // namespace

bool RegisterClass(const WNDCLASS& windowClass)
{
    if (windowClass.lpszClassName.empty() || !windowClass.lpfnWndProc)
        return false;
    std::lock_guard lock(gMutex);
    // emplace does not overwrite: a second registration under the same name returns false and the
    // first class stays.
    return gClasses.emplace(windowClass.lpszClassName, windowClass).second;
}

bool UnregisterClass(std::string_view className)
{
    std::lock_guard lock(gMutex);
    auto it = gClasses.find(className);
    if (it == gClasses.end())
        return false;
    gClasses.erase(it);
    return true;
}

bool GetClassInfo(std::string_view className, WNDCLASS* out)
{
    std::lock_guard lock(gMutex);
    auto it = gClasses.find(className);
    if (it == gClasses.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

// Fails for a null handle or an unknown class, so the class must be registered first. Attaching a
// handle again replaces its state with a fresh one: enabled, not visible, origin 0,0.
bool AttachWindow(HWND window, std::string_view className, uint32_t sdlWindowId)
{
    if (!window)
        return false;
    std::lock_guard lock(gMutex);
    auto it = gClasses.find(className);
    if (it == gClasses.end())
        return false;
    auto state = std::make_unique<WindowState>();
    state->windowClass = it->second;
    state->sdlId = sdlWindowId;
    // The translator forms double clicks only for classes that ask for them with CS_DBLCLKS.
    state->translator.SetDoubleClicks((it->second.style & CS_DBLCLKS) != 0);
    gWindows[window] = std::move(state);
    return true;
}

// Removes each trace of the handle: state, queued messages, timers, capture, activation and focus.
// Otherwise a later window with the same handle value could inherit them. No message is sent;
// DestroyWindow does that beforehand.
void DetachWindow(HWND window)
{
    std::lock_guard lock(gMutex);
    gWindows.erase(window);
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [&](const Entry& e) { return e.msg.hwnd == window; }),
                 gQueue.end());
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [&](const Timer& t) { return t.window == window; }),
                  gTimers.end());
    if (gCapture == window) {
        gCapture = nullptr;
        if (VideoRuns())
            SDL_CaptureMouse(SDL_FALSE);
    }
    if (gActive == window)
        gActive = nullptr;
    if (gFocus == window)
        gFocus = nullptr;
    HWND expected = window;
    // Clears the pointer's window only if it is still this one; a plain store could wipe out
    // another window noted meanwhile.
    gPointerWindow.compare_exchange_strong(expected, nullptr);
}

bool IsAttachedWindow(HWND window)
{
    std::lock_guard lock(gMutex);
    return Find(window) != nullptr;
}

HWND WindowFromSdlId(uint32_t sdlWindowId)
{
    // 0 is what windows without an SDL window store, so a search for it would return one of them.
    if (sdlWindowId == 0)
        return nullptr;
    std::lock_guard lock(gMutex);
    for (const auto& w : gWindows)
        if (w.second->sdlId == sdlWindowId)
            return w.first;
    return nullptr;
}

intptr_t SetWindowLongPtr(HWND window, int index, intptr_t value)
{
    std::lock_guard lock(gMutex);
    WindowState* s = Find(window);
    // Only the user data slot exists. 0 is returned for a failure and also when the old value was
    // 0, so the result does not tell the two apart.
    if (!s || index != GWLP_USERDATA)
        return 0;
    const intptr_t old = s->userData;
    s->userData = value;
    return old;
}

intptr_t GetWindowLongPtr(HWND window, int index)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    return s && index == GWLP_USERDATA ? s->userData : 0;
}

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(gMutex);
    // A null window is allowed and makes a message that belongs to no window, as PostQuitMessage
    // needs; an unknown handle is refused.
    if (window && !Find(window))
        return false;
    PushLocked(window, message, wParam, lParam, false);
    return true;
}

void PostQuitMessage(int exitCode) { PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

// Runs the procedure at once on the calling thread and bypasses the queue. A window that is not
// attached answers 0. Never call it with gMutex held, since procedures call back into these
// functions.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC proc = ProcOf(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

void RequestQuit() { gQuitRequested.store(true); }

// Returns the first match from, in order, the queue, windows waiting for a paint, and timers that
// are due. The four calls before the lock must stay outside it: they take gMutex themselves and
// run procedures and sources.
bool PeekMessage(MSG* msg, HWND window, uint32_t first, uint32_t last, uint32_t flags)
{
    PumpSdl();
    DeliverQuitRequest();
    PollSources();
    DeliverSent();

    std::lock_guard lock(gMutex);
    const bool remove = (flags & PM_REMOVE) != 0;
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        const MSG& m = it->msg;
        // A message without a window passes any window filter, so WM_QUIT also reaches a loop that
        // asks for one window only; the message range still applies to it.
        if ((window && m.hwnd && m.hwnd != window) || !InRange(m.message, first, last))
            continue;
        // Copied before the erase, because m refers into the queue entry.
        if (msg)
            *msg = m;
        if (remove)
            gQueue.erase(it);
        return true;
    }
    // WM_PAINT is a flag, not an entry. PM_REMOVE does not clear it: only ValidateRect or
    // BeginPaint does, so a procedure that does neither is offered the message again and again,
    // ahead of timers.
    if (InRange(WM_PAINT, first, last)) {
        for (const auto& w : gWindows) {
            if ((window && w.first != window) || !w.second->paintPending)
                continue;
            if (msg)
                *msg = MSG{w.first, WM_PAINT, 0, 0, TimeGetTime()};
            return true;
        }
    }
    if (InRange(WM_TIMER, first, last)) {
        const uint32_t now = TimeGetTime();
        for (Timer& t : gTimers) {
            // The signed difference stays right when the clock wraps: with next at 5 and now at
            // 0xFFFFFFFE it is -7, not yet due; with now at 6 it is 1, due.
            if ((window && t.window != window) || static_cast<int32_t>(now - t.next) < 0)
                continue;
            if (msg)
                *msg = MSG{t.window, WM_TIMER, t.id, 0, now};
            // Counted from now, so missed periods merge into one message: a timer of 10 ms due at
            // 100 but fetched at 135 fires once and is next due at 145. Without PM_REMOVE it stays
            // due.
            if (remove)
                t.next = now + t.period;
            return true;
        }
    }
    return false;
}

// Reports whether the message is a key press but posts nothing; typed text enters as its own Text
// input event.
bool TranslateMessage(const MSG* msg)
{
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN);
}

LRESULT DispatchMessage(const MSG* msg)
{
    // Messages without a window, such as WM_QUIT, have no procedure to go to.
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE:
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
    case WM_NCACTIVATE:
        // 1 is consent: creation, restoring and ending the session go ahead unless the window's
        // own procedure answers otherwise.
        return 1;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command, as in Windows: 0xF062 is handled as
        // 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        case SC_SCREENSAVE: RequestScreenSaverStart(); break;
        case SC_MONITORPOWER: RequestMonitorPower(static_cast<int>(lParam)); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 travels as WM_SYSCOMMAND and then WM_CLOSE through the window's own procedure,
        // which can stop it at either step.
        if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & KF_ALTDOWN_BIT))
            SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Without this an unhandled WM_PAINT would come back on every call to PeekMessage.
        ValidateRect(window);
        return 0;
    case WM_SETCURSOR:
        if (LoWord(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
            // The class is copied so that SetCursor is called after gMutex is released.
            WNDCLASS c;
            {
                std::lock_guard lock(gMutex);
                const WindowState* s = Find(window);
                if (!s)
                    return 0;
                c = s->windowClass;
            }
            if (c.hCursor) {
                SetCursor(static_cast<HCURSOR>(c.hCursor));
                // Tells the sender that the cursor has been set.
                return 1;
            }
        }
        return 0;
    default:
        return 0;
    }
}

// Counts queue entries only; pending paints and due timers are not in the queue.
size_t PendingMessageCount()
{
    std::lock_guard lock(gMutex);
    return gQueue.size();
}

namespace {
// Per virtual key, from the key messages: bit 0 held, bit 1 pressed since the last query.
std::array<std::atomic<uint8_t>, 256> gAsyncKeys{};
} // namespace

// A press stores 3, held and pressed. A release clears only the held bit, so a tap between two
// queries is still seen by the next one.
void NoteAsyncKey(uint8_t virtualKey, bool down)
{
    if (down)
        gAsyncKeys[virtualKey].store(3);
    else
        gAsyncKeys[virtualKey].fetch_and(static_cast<uint8_t>(~1u));
}

int16_t GetAsyncKeyState(int vk)
{
    if (vk <= 0 || vk > 0xFF)
        return 0;
    // The press is reported to one query only.
    const uint8_t noted = gAsyncKeys[static_cast<size_t>(vk)].fetch_and(static_cast<uint8_t>(~2u));
    const int16_t pressed = (noted & 2) ? 0x0001 : 0;
    if (noted & 1)
        return static_cast<int16_t>(0x8000 | pressed);
    // Mouse buttons are looked up by their MK_ bit and other keys by key code, in the translators
    // of all windows, so it does not matter which window saw the press.
    const uint32_t button = vk == VK_LBUTTON ? MK_LBUTTON : vk == VK_RBUTTON ? MK_RBUTTON : vk == VK_MBUTTON ? MK_MBUTTON : 0;
    std::lock_guard lock(gMutex);
    for (const auto& [window, state] : gWindows) {
        const bool held = button ? (state->translator.HeldButtons() & button) != 0
                                 : state->translator.IsKeyHeld(static_cast<uint8_t>(vk));
        if (held)
            return static_cast<int16_t>(0x8000 | pressed);
    }
    return pressed;
}

// The one way for events into the queue: updates the window's flags and the shared pointer and
// focus state, then queues what the translator makes of the event. It runs no procedure, so sent
// messages wait for the next DeliverSent. An unknown window is ignored.
void InjectInputEvent(HWND window, const InputEvent& event)
{
    using T = InputEvent::Type;
    std::vector<TranslatedMessage> out;
    std::lock_guard lock(gMutex);
    WindowState* s = Find(window);
    if (!s)
        return;
    switch (event.type) {
    case T::MouseMove:
    case T::ButtonDown:
    case T::ButtonUp:
        NotePointer(window, *s, event.x, event.y);
        break;
    case T::MouseEnter:
        gPointerWindow.store(window);
        break;
    case T::MouseLeave: {
        HWND expected = window;
        // The pointer may already have entered another window; then that newer note is kept.
        gPointerWindow.compare_exchange_strong(expected, nullptr);
        break;
    }
    case T::Moved:
        s->originX = event.x;
        s->originY = event.y;
        s->translator.SetWindowPosition(event.x, event.y);
        break;
    case T::FocusGained:
        // Activation gives the keyboard focus as well; SetFocus can move the focus alone
        // afterwards.
        gActive = window;
        gFocus = window;
        break;
    case T::FocusLost:
        if (gActive == window)
            gActive = nullptr;
        if (gFocus == window)
            gFocus = nullptr;
        break;
    case T::Minimized:
        // Leaves maximized as it is, so both flags can be set; GetWindowShowCommand lets minimised
        // win.
        s->minimized = true;
        break;
    case T::Restored:
        s->minimized = false;
        s->maximized = false;
        break;
    case T::Maximized:
        s->minimized = false;
        s->maximized = true;
        break;
    case T::Shown:
        s->visible = true;
        break;
    case T::Hidden:
        s->visible = false;
        break;
    case T::Exposed:
        // Several exposures before the next paint merge into one WM_PAINT.
        s->paintPending = true;
        break;
    default:
        break;
    }
    // Done before the check for a disabled window, so input that the window does not hear still
    // counts as user activity.
    if (IsInputEvent(event.type))
        NoteLastInputTime(GetTickCount());
    // A disabled window (a message box is up over it) hears nothing from the keyboard or mouse.
    if (!s->enabled && IsInputEvent(event.type))
        return;
    // A disabled window still gets here with events that are not input, such as moves, focus
    // changes and close.
    s->translator.Translate(event, out);
    for (const TranslatedMessage& m : out) {
        // Noted when the event comes in, not when its message is fetched, so GetAsyncKeyState can
        // be ahead of the queue.
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
            NoteAsyncKey(static_cast<uint8_t>(m.wParam), m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN);
        // Pushed ahead of the mouse message and as sent, so the procedure can choose the cursor
        // first. The low word says client area, the high word names the mouse message. While a
        // window has the capture, none is made.
        if (IsMouseMessage(m.message) && !gCapture)
            PushLocked(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MakeLParam(HTCLIENT, static_cast<int>(m.message)), true);
        PushLocked(window, m.message, m.wParam, m.lParam, m.sent);
    }
}

namespace {

// The SDL window behind an attached window, for events put into SDL's queue; 0 when there is none.
uint32_t SdlIdForEvents(HWND window)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    return s && VideoRuns() ? s->sdlId : 0;
}

} // namespace

// Asks by way of SDL's queue, so the close is handled by PumpSdl in turn with the other events.
// Returns false for a window without an SDL window or if SDL does not take the event.
bool PushCloseRequest(HWND window)
{
    const uint32_t sdlId = SdlIdForEvents(window);
    if (!sdlId)
        return false;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdlId;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return SDL_PushEvent(&event) == 1;
}

// Puts input into SDL's queue instead of calling InjectInputEvent, so it passes through the same
// conversion and point mapping in PumpSdl as real input. Mouse positions are therefore window
// coordinates, not client ones.
bool PushWindowSystemInput(HWND window, const InputEvent& input)
{
    const uint32_t sdlId = SdlIdForEvents(window);
    if (!sdlId)
        return false;
    Uint16 mods = 0;
    if (input.mods & MOD_SHIFT)
        mods |= KMOD_LSHIFT;
    if (input.mods & MOD_CTRL)
        mods |= KMOD_LCTRL;
    if (input.mods & MOD_ALT)
        mods |= KMOD_LALT;
    if (input.mods & MOD_ALTGR)
        mods |= KMOD_MODE;
    if (input.mods & MOD_NUMLOCK)
        mods |= KMOD_NUM;
    using T = InputEvent::Type;
    SDL_Event event{};
    switch (input.type) {
    case T::KeyDown:
    case T::KeyUp:
        event.type = input.type == T::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = sdlId;
        event.key.state = input.type == T::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = input.repeat ? 1 : 0;
        event.key.keysym.sym = input.sdlKey;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(input.sdlScancode);
        event.key.keysym.mod = mods;
        break;
    case T::Text:
        // The text must leave a byte free in SDL's fixed array: the event starts zeroed, so that
        // byte ends the string. Longer text is refused, not cut.
        if (input.text.empty() || input.text.size() >= sizeof(event.text.text))
            return false;
        event.type = SDL_TEXTINPUT;
        event.text.windowID = sdlId;
        std::memcpy(event.text.text, input.text.data(), input.text.size());
        break;
    case T::MouseMove:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = sdlId;
        event.motion.x = input.x;
        event.motion.y = input.y;
        break;
    case T::ButtonDown:
    case T::ButtonUp:
        event.type = input.type == T::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = sdlId;
        event.button.button = static_cast<Uint8>(input.button);
        event.button.state = input.type == T::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = input.x;
        event.button.y = input.y;
        break;
    default:
        return false;
    }
    // An input time of 0 means now.
    event.common.timestamp = input.time ? input.time : SDL_GetTicks();
    // SDL_PushEvent would stamp the event anew with SDL's own clock: double clicks are judged by the
    // time the input carries.
    return SDL_PeepEvents(&event, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

int AddMessageSource(MessageSource source)
{
    std::lock_guard lock(gMutex);
    // Ids start at 1 and are not used again, even after ResetMessageQueue, so an old id cannot
    // remove a newer source.
    const int id = gNextSourceId++;
    gSources[id] = std::move(source);
    return id;
}

void RemoveMessageSource(int id)
{
    std::lock_guard lock(gMutex);
    gSources.erase(id);
}

// Setting a timer again with the same window and id restarts it with the new period instead of
// adding a second one. Returns 0 for id 0 or an unknown window.
uintptr_t SetTimer(HWND window, uintptr_t id, uint32_t periodMs)
{
    if (id == 0)
        return 0;
    std::lock_guard lock(gMutex);
    if (!Find(window))
        return 0;
    // Shorter periods are raised to the minimum: 0 or 1 becomes 10 ms.
    const uint32_t period = std::max(periodMs, kMinTimerPeriod);
    const uint32_t next = TimeGetTime() + period;
    for (Timer& t : gTimers) {
        if (t.window == window && t.id == id) {
            t.period = period;
            t.next = next;
            return id;
        }
    }
    gTimers.push_back({window, id, period, next});
    return id;
}

bool KillTimer(HWND window, uintptr_t id)
{
    std::lock_guard lock(gMutex);
    const auto before = gTimers.size();
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(),
                                 [&](const Timer& t) { return t.window == window && t.id == id; }),
                  gTimers.end());
    // The size shows whether a timer was removed. PeekMessage makes WM_TIMER on demand, so killing
    // the timer leaves none of its messages waiting in the queue.
    return gTimers.size() != before;
}

bool InvalidateRect(HWND window)
{
    std::lock_guard lock(gMutex);
    WindowState* s = Find(window);
    if (!s)
        return false;
    s->paintPending = true;
    return true;
}

bool ValidateRect(HWND window)
{
    std::lock_guard lock(gMutex);
    WindowState* s = Find(window);
    if (!s)
        return false;
    s->paintPending = false;
    return true;
}

// Clears the flag before the drawing, so an InvalidateRect made while painting leads to another
// WM_PAINT. EndPaint then has nothing left to do.
bool BeginPaint(HWND window) { return ValidateRect(window); }
void EndPaint(HWND) {}

bool IsPaintPending(HWND window)
{
    return FlagOf(window, &WindowState::paintPending);
}

// Returns whether the window was disabled before the call, not whether the call worked;
// OwnerDisabled relies on that. An unknown window also gives false.
bool EnableWindow(HWND window, bool enable)
{
    bool wasDisabled;
    {
        std::lock_guard lock(gMutex);
        WindowState* s = Find(window);
        if (!s)
            return false;
        wasDisabled = !s->enabled;
        if (s->enabled == enable)
            return wasDisabled;
        s->enabled = enable;
    }
    // Sent only on a real change, and after the lock is released because the procedure runs here.
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND window)
{
    return FlagOf(window, &WindowState::enabled);
}

HWND SetCapture(HWND window)
{
    std::lock_guard lock(gMutex);
    HWND old = gCapture;
    // A null or unknown window leaves the capture as it was; use ReleaseCapture to end it.
    if (!Find(window))
        return old;
    gCapture = window;
    if (VideoRuns())
        SDL_CaptureMouse(SDL_TRUE);
    return old;
}

bool ReleaseCapture()
{
    std::lock_guard lock(gMutex);
    gCapture = nullptr;
    if (VideoRuns())
        SDL_CaptureMouse(SDL_FALSE);
    return true;
}

HWND GetCapture()
{
    std::lock_guard lock(gMutex);
    return gCapture;
}

HWND GetActiveWindow()
{
    std::lock_guard lock(gMutex);
    return gActive;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Returns the window that was active before, even if the new one is unknown and nothing changes.
HWND SetActiveWindow(HWND window)
{
    const HWND old = GetActiveWindow();
    SetForegroundWindow(window);
    return old;
}

// Fails only for an unknown window. Where the window system gives the focus, this merely asks for
// it, and gActive changes when PumpSdl hears the focus event.
bool SetForegroundWindow(HWND window)
{
    uint32_t sdlId = 0;
    {
        std::lock_guard lock(gMutex);
        const WindowState* s = Find(window);
        if (!s)
            return false;
        sdlId = s->sdlId;
    }
    if (SDL_Window* sw = SdlWindowOf(sdlId)) {
        SDL_RaiseWindow(sw);
        SDL_SetWindowInputFocus(sw);
        // A window system of its own sends the focus events; without one (the dummy driver) nothing
        // else would give the window the focus.
        if (!WindowSystemGivesFocus())
            ChangeActive(window);
        return true;
    }
    ChangeActive(window);
    return true;
}

// Only records the window: no message is sent and activation does not change. Null clears the
// focus, and an unknown handle leaves it alone.
HWND SetFocus(HWND window)
{
    std::lock_guard lock(gMutex);
    HWND old = gFocus;
    if (!window || Find(window))
        gFocus = window;
    return old;
}

HWND GetFocus()
{
    std::lock_guard lock(gMutex);
    return gFocus;
}

// Returns whether the window was visible before, not whether the command worked. With an SDL
// window, the state flags follow later, when SDL's events are pumped; without one, they change
// before this returns.
bool ShowWindow(HWND window, int command)
{
    uint32_t sdlId = 0;
    bool wasVisible = false;
    bool minimized = false;
    bool maximized = false;
    {
        std::lock_guard lock(gMutex);
        const WindowState* s = Find(window);
        if (!s)
            return false;
        sdlId = s->sdlId;
        wasVisible = s->visible;
        minimized = s->minimized;
        maximized = s->maximized;
    }
    const bool front = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE;
    if (SDL_Window* sw = SdlWindowOf(sdlId)) {
        switch (command) {
        case SW_HIDE: SDL_HideWindow(sw); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE: SDL_MinimizeWindow(sw); break;
        case SW_SHOWMAXIMIZED: SDL_MaximizeWindow(sw); break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            ShowWindowInPlace(sw);
            SDL_RestoreWindow(sw);
            break;
        default: ShowWindowInPlace(sw); break;
        }
        if (front)
            SDL_RaiseWindow(sw);
        return wasVisible;
    }
    // A headless window changes at once and says so, as a window system would.
    const auto event = [&](InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        InjectInputEvent(window, e);
    };
    if (command == SW_HIDE) {
        if (wasVisible)
            event(InputEvent::Type::Hidden);
    } else {
        // A hidden window is shown first by any command other than SW_HIDE, so minimising one
        // makes it both visible and minimised.
        if (!wasVisible)
            event(InputEvent::Type::Shown);
        if ((command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) && !minimized)
            event(InputEvent::Type::Minimized);
        else if (command == SW_SHOWMAXIMIZED && !maximized)
            event(InputEvent::Type::Maximized);
        else if ((command == SW_RESTORE || command == SW_SHOWNORMAL) && (minimized || maximized))
            event(InputEvent::Type::Restored);
    }
    // Procedures hear the sent messages of the change before those of the activation below. A
    // refused WM_QUERYOPEN is also dealt with here.
    DeliverSent();
    if (front)
        ChangeActive(window);
    return wasVisible;
}

bool IsWindowVisible(HWND window)
{
    return FlagOf(window, &WindowState::visible);
}

bool IsIconic(HWND window)
{
    return FlagOf(window, &WindowState::minimized);
}

bool IsZoomed(HWND window)
{
    return FlagOf(window, &WindowState::maximized);
}

int GetWindowShowCommand(HWND window)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    if (!s)
        return 0;
    return s->minimized ? SW_SHOWMINIMIZED : s->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

bool GetCursorPos(int32_t* x, int32_t* y)
{
    if (x)
        *x = gPointerX.load();
    if (y)
        *y = gPointerY.load();
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    // Stored at once, so GetCursorPos gives the new place before the next pump.
    gPointerX.store(x);
    gPointerY.store(y);
    if (VideoRuns())
        SDL_WarpMouseGlobal(x, y);
    return true;
}

// The null check is needed because the stored window is null when the pointer is over none of
// them.
bool IsPointerOverWindow(HWND window) { return window && gPointerWindow.load() == window; }

HWND WindowUnderPointer() { return gPointerWindow.load(); }

// Makes the same changes as a Moved event but queues no message.
void SetClientOrigin(HWND window, int32_t screenX, int32_t screenY)
{
    std::lock_guard lock(gMutex);
    if (WindowState* s = Find(window)) {
        s->originX = screenX;
        s->originY = screenY;
        s->translator.SetWindowPosition(screenX, screenY);
    }
}

bool GetClientOrigin(HWND window, int32_t* screenX, int32_t* screenY)
{
    std::lock_guard lock(gMutex);
    const WindowState* s = Find(window);
    if (!s)
        return false;
    if (screenX)
        *screenX = s->originX;
    if (screenY)
        *screenY = s->originY;
    return true;
}

bool DestroyWindow(HWND window)
{
    if (!IsAttachedWindow(window))
        return false;
    // Both messages go out while the window is still attached, since SendMessage finds the
    // procedure through its state; after DetachWindow they would reach nobody.
    SendMessage(window, WM_DESTROY, 0, 0);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    DetachWindow(window);
    ForgetWindowStyle(window);
    if (IsWindow(window))
        DestroyBareWindow(window);
    return true;
}

// Returns the module to its starting state without telling anyone: windows get no WM_DESTROY, and
// classes and message sources have to be registered again.
void ResetMessageQueue()
{
    gQuitRequested.store(false);
    for (auto& key : gAsyncKeys)
        key.store(0);
    std::lock_guard lock(gMutex);
    gClasses.clear();
    gWindows.clear();
    gQueue.clear();
    gTimers.clear();
    gSources.clear();
    gCapture = nullptr;
    gActive = nullptr;
    gFocus = nullptr;
    gPointerX.store(0);
    gPointerY.store(0);
    gPointerWindow.store(nullptr);
}

} // namespace plat
