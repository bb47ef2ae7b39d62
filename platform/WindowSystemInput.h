#pragma once
// Input handed to the window system as its keyboard and mouse hand it over: the event joins the SDL
// window's own queue and comes back through the message pump (PeekMessage) as the window's input, by
// the same translation a real key or click takes. For tests that play the game as a player does.
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace plat {

// Queues the event for the window's SDL window with the event's time stamp (the time double clicks are
// judged by). False for a window without an SDL window, for events a keyboard or mouse do not make,
// and for text while the window system takes no text (text input off), as a keyboard then gives none.
// A key going down holds its modifiers (the state that text and mouse events pumped meanwhile report)
// until it goes up.
bool PushWindowSystemInput(HWND window, const InputEvent& event);

} // namespace plat
