#pragma once
// What the display interface needs of the application object: the drawing and window sizes, the
// screen-mode switches it reads at every set-up and present, the flag it raises when the monitor's
// refresh rate is of no use for frame timing, the hook after the first 3D test, and the application
// the display's images register with. The application object derives from this and hands itself to
// its display interface; without one (tests, tools) the display runs on the defaults below.
#include <cstdint>

#include "render/ImageServices.h"

namespace Vyrn {

// The application's members the display reads, under their own names, with the application's
// defaults.
struct DisplaySettings {
    int32_t m_iWidth = 640;        // drawing size
    int32_t m_iHeight = 480;
    int32_t m_iClientWidth = 640;  // the window's client area
    int32_t m_iClientHeight = 480;
    int32_t m_iColorDepth = 16;    // bits per pixel asked for in full screen
    bool m_bFillScreen = false;    // full screen uses the whole display
    bool m_bWideWidth = false;     // the drawing width already follows a wide desktop
    bool m_bWaitForVSync = false;
    bool m_bTimerVSyncWindowed = true; // windowed frames are paced by a timer, not the vertical blank
    bool m_bPopupShown = false;    // a system dialog stands in front of the game
    bool m_bAllowPageFlip = true;  // full screen may present by flipping
    bool m_bForce3DTest = false;   // run the 3D capability test even when 3D is not asked for
    bool m_bRun3DTest = false;     // run the 3D capability test and draw in 3D when it passes
    int32_t m_iMinVidMemory = 6;   // MB the 3D test asks for at least
    int32_t m_iRecVidMemory = 14;  // MB below which it warns
};

class DisplayAppServices {
public:
    DisplayAppServices() = default;
    DisplayAppServices(const DisplayAppServices&) = delete;
    DisplayAppServices& operator=(const DisplayAppServices&) = delete;
    virtual ~DisplayAppServices() = default;

    // The members above as they stand now.
    virtual DisplaySettings GetDisplaySettings() const = 0;
    // Sets m_bVSyncBroken: the refresh rate cannot pace the frames.
    virtual void SetVSyncBroken() = 0;
    // Called after the display ran the 3D test for the first time on this configuration.
    virtual void OnFirst3DTest() {}
    // The application the display's images register with; null for none.
    virtual ImageAppServices* GetImageApp() { return gImageApp; }
};

} // namespace Vyrn
