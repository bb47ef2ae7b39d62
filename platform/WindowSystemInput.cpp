/*
 * Turns an InputEvent into the SDL event a keyboard or mouse would produce and adds it to SDL's
 * queue under the target window's ID. PushWindowSystemInput picks the SDL event by type, SdlMods
 * translates the modifier bits, and Queue stamps and stores the result. Key events also set SDL's
 * global modifier state, which stays in force for later events until another key event replaces
 * it.
 */
#include "platform/WindowSystemInput.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

namespace plat {
namespace {

// The side of a modifier key is not carried over: shift, ctrl and alt come out as the left-hand
// keys.
uint16_t SdlMods(uint16_t mods)
{
    uint16_t m = 0;
    if (mods & MOD_SHIFT)
        m |= KMOD_LSHIFT;
    if (mods & MOD_CTRL)
        m |= KMOD_LCTRL;
    if (mods & MOD_ALT)
        m |= KMOD_LALT;
    if (mods & MOD_ALTGR)
        m |= KMOD_MODE;
    if (mods & MOD_NUMLOCK)
        m |= KMOD_NUM;
    return m;
}

bool Queue(SDL_Event& event, uint32_t time)
{
    // SDL_PushEvent would stamp it with the real clock: the caller's time stands.
    event.common.timestamp = time;
    // With SDL_ADDEVENT the result is the number of events stored, so a full queue or an error
    // gives false.
    return SDL_PeepEvents(&event, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

} // namespace

bool PushWindowSystemInput(HWND window, const InputEvent& e)
{
    auto* sdl = static_cast<SDL_Window*>(GetSdlWindow(window));
    if (!sdl)
        return false;
    const uint32_t id = SDL_GetWindowID(sdl);
    using T = InputEvent::Type;
    SDL_Event event{};
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
        event.type = e.type == T::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = id;
        event.key.state = e.type == T::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = e.repeat ? 1 : 0;
        event.key.keysym.sym = e.sdlKey;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(e.sdlScancode);
        event.key.keysym.mod = SdlMods(e.mods);
        // The modifiers are held while the key is down and let go with it.
        SDL_SetModState(static_cast<SDL_Keymod>(e.type == T::KeyDown ? SdlMods(e.mods) : 0));
        return Queue(event, e.time);
    case T::Text: {
        if (!SDL_IsTextInputActive())
            return false;
        // A text event holds a few bytes: longer text comes in pieces, never split inside a character.
        size_t at = 0;
        while (at < e.text.size()) {
            // One byte is left for the terminating zero, which the freshly zeroed event supplies.
            size_t n = std::min(e.text.size() - at, sizeof(event.text.text) - 1);
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until
            // the next piece begins on a lead byte. Stopping at 1 keeps the loop advancing through
            // malformed text.
            while (n > 1 && at + n < e.text.size() && (static_cast<unsigned char>(e.text[at + n]) & 0xC0) == 0x80)
                --n;
            event = SDL_Event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = id;
            std::memcpy(event.text.text, e.text.data() + at, n);
            // Pieces queued before a failure stay in the queue.
            if (!Queue(event, e.time))
                return false;
            at += n;
        }
        return true;
    }
    case T::MouseMove:
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = id;
        event.motion.x = e.x;
        event.motion.y = e.y;
        return Queue(event, e.time);
    case T::ButtonDown:
    case T::ButtonUp:
        event.type = e.type == T::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = id;
        event.button.button = static_cast<uint8_t>(e.button);
        event.button.state = e.type == T::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = e.x;
        event.button.y = e.y;
        return Queue(event, e.time);
    case T::Wheel:
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = id;
        event.wheel.y = e.wheel;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return Queue(event, e.time);
    default:
        return false;
    }
}

} // namespace plat
