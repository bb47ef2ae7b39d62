#pragma once
// X errors that SDL's X11 driver meets for a window the window manager has just destroyed.

namespace plat {

// Whether an X error (its code and the request that met it) only says that a window asked about is gone:
// a question about a window, met with "no such window".
bool IsGoneWindowError(int errorCode, int requestCode);

// On SDL's X11 driver: lets the errors IsGoneWindowError names pass, and hands every other to the handler
// that was there before (Xlib's own ends the program). Nothing on other drivers.
void PassGoneWindowErrors();

} // namespace plat
