#pragma once
// What SDL's X11 driver leaves to the layer: the mouse buttons SDL believes held after their release
// went to a window that is gone.

namespace plat {

// SDL takes a button that is down as held until its release reaches a window of its own; a window
// destroyed while a button is down (the one a switch between window and full screen replaces, at the
// very click that asked for it) never hears it, and SDL would swallow the next press of that button as
// no change. Every button SDL counts as held that the X server has up is released through the window.
void ReleaseButtonsLetGo(void* sdlWindow);

} // namespace plat
