#pragma once
// What SDL's X11 driver leaves to the layer: the mouse buttons SDL believes held after their release
// went to a window that is gone, a window shown under a window manager where it was put, and the place
// of a click in a window just made.

union SDL_Event;

namespace plat {

// SDL takes a button that is down as held until its release reaches a window of its own; a window
// destroyed while a button is down (the one a switch between window and full screen replaces, at the
// very click that asked for it) never hears it, and SDL would swallow the next press of that button as
// no change. Every button SDL counts as held that the X server has up is released through the window.
void ReleaseButtonsLetGo(void* sdlWindow);

// Shows the window with its client where it was put. SDL places and reports the client, while a window
// manager puts a window's frame where the client was when it is mapped: each new window (and each
// showing of a hidden one) would land a frame's height lower, and the place the game saves would creep
// with it. The window asks to be framed around its client. Without X it is only shown.
void ShowWindowInPlace(void* sdlWindow);

// SDL gives a press or release the pointer's place as SDL last tracked it, not the place the X server
// reports with the button. A pointer that jumps into a window just made (the one a switch between
// window and full screen puts up) enters it and moves there at one point; SDL takes the entering
// point as the last one and drops the move as no change, so the click after it would land where the
// pointer was in the window before. Asks SDL to hand out the window system's own events too.
void WatchButtonPlaces();

// For SDL's hand-out of a window system event: true with the press or release it carries (`down`, the
// button as SDL numbers it, the place in its window); SDL's own button event follows it.
bool ButtonPlaceOf(const SDL_Event& event, bool& down, int& button, int& x, int& y);

} // namespace plat
