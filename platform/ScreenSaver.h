#pragma once
// The system screen saver as the game asks about it (SystemParametersInfo's screen-saver queries):
// whether one is switched on, after how many idle seconds it starts, whether it runs now, and the
// note that a screen saver of ours runs. SDL tells whether the desktop may blank the screen; the idle
// time before it does is not known here, so it is the usual ten minutes. There is no screen-saver
// password of the kind Windows 9x checked: nothing asks for one.
#include <cstdint>

namespace plat {

// SPI_GETSCREENSAVETIMEOUT, in seconds.
uint32_t GetScreenSaverTimeout();
// SPI_GETSCREENSAVEACTIVE: the desktop may start its screen saver (SDL's screen-saver state while
// SDL video runs; switched on otherwise).
bool IsScreenSaverActive();
// SPI_GETSCREENSAVERRUNNING: whether a screen saver runs now. Only ours is known: the note below.
bool IsScreenSaverRunning();
// SPI_SETSCREENSAVERRUNNING: a program tells the system that it is the screen saver now.
void SetScreenSaverRunning(bool running);

// What the default window procedure does with SC_SCREENSAVE and SC_MONITORPOWER: nothing can start
// the desktop's screen saver or switch the monitor from here, so the requests are only counted.
void RequestScreenSaverStart();
void RequestMonitorPower(int state);
uint32_t ScreenSaverStartRequests();
uint32_t MonitorPowerRequests();

// Tests: the answers of the three queries (timeout 0 drops the override).
void SetScreenSaverOverride(uint32_t timeoutSeconds, bool active, bool running);

} // namespace plat
