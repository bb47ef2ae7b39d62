// Developer aids of a playback: a small text overlay in the bottom-right corner (frames per second or
// the mouse position, and the demo time left), the video memory statistics and the debug keys.
#include <cmath>
#include <memory>

#include "app/DebugOverlays.h"
#include "app/VyrnAppBase.h"
#include "core/Profiler.h"
#include "core/VyrnUtil.h"
#include "files/ModVal.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/MessageBox.h"
#include "render/DDImage.h"
#include "render/D3DTexture.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/SysFont.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// Measures the stretch of time over which gFpsFrameCount is gathered. F3 starts it, and DrawFps
// stops and restarts it each time it writes a new figure.
FpsTimer gFpsTimer;
int gFpsFrameCount = 0;
// Set by F3 when the overlay is on. The next DrawFps then writes "FPS: 0" at once instead of
// leaving the old text up until a second has passed.
bool gFpsReset = false;
uint32_t gLastClockTime = 0;
// One font per overlay routine, made on its first call.
std::unique_ptr<SysFont> gFpsFont;
std::unique_ptr<SysFont> gMouseFont;
std::unique_ptr<SysFont> gClockFont;

} // namespace

// Shared by DrawFps and DrawMousePos: whichever runs first creates it, and each writes over the
// other's text when the overlay kind changes.
DDImage* gOverlayImage = nullptr;
DDImage* gDemoClockImage = nullptr;
int gFpsValue = 0;

namespace {

// The caller gets a borrowed pointer. The unique_ptr passed in keeps ownership until
// ResetDebugOverlayGlobals drops it.
SysFont* OverlayFont(std::unique_ptr<SysFont>& font, VyrnAppBase* app)
{
    if (!font) {
        font = std::make_unique<SysFont>();
        font->Init(app, "Tahoma", 8, 0, false, false, false, true);
    }
    return font.get();
}

// 50 pixels wide and the font's height + 4 high, never purged to a surface-only form.
void MakeOverlayImage(DDImage*& image, DDInterface* display, SysFont* font)
{
    // Repeated calls cost nothing once the image exists. Without a display the pointer stays null,
    // which WriteOverlayText accepts.
    if (image || !display)
        return;
    image = new DDImage(display);
    image->Create(50, font->GetHeight() + 4);
    image->ForceAlphaFlags(false, false);
    image->SetVolatile(true);
    image->m_purgeBits = false;
    image->m_bWantSurface = true;
    image->PurgeBits();
}

void WriteOverlayText(DDImage* image, SysFont* font, const std::string& text)
{
    if (!image)
        return;
    Graphics g(image);
    g.m_color = Color(0, 0, 0, 255);
    // The opaque black fill wipes the previous text. Without it a shorter text would leave the
    // tail of a longer one visible.
    g.FillRect(0, 0, image->m_width, image->m_height);
    g.m_color = Color(255, 255, 255, 255);
    g.m_font = font;
    g.ClipRect(0, 0, image->m_width, image->m_height);
    g.DrawString(text, 2, font->GetAscent());
    // Raised after the drawing is done, so that the new count stands for the finished pixels.
    ++image->m_bitsChangedCount;
}

} // namespace

// The overlay images and the frame-rate figures of a run back to their start (tests).
void ResetDebugOverlayGlobals()
{
    delete gOverlayImage;
    gOverlayImage = nullptr;
    delete gDemoClockImage;
    gDemoClockImage = nullptr;
    gFpsTimer = FpsTimer();
    gFpsFrameCount = 0;
    gFpsValue = 0;
    gFpsReset = false;
    gLastClockTime = 0;
    gFpsFont.reset();
    gMouseFont.reset();
    gClockFont.reset();
}

// Counts one frame per call but rewrites the text only when at least 1000 ms have passed or a
// reset is pending. On the other calls the image keeps its last text.
void VyrnAppBase::DrawFps()
{
    ++gFpsFrameCount;
    SysFont* font = OverlayFont(gFpsFont, this);
    MakeOverlayImage(gOverlayImage, m_pDDInterface, font);
    if (gFpsTimer.running)
        UpdateFpsTimer(gFpsTimer);
    if (gFpsTimer.elapsedMs < 1000.0 && !gFpsReset)
        return;
    gFpsTimer.Stop();
    if (gFpsReset) {
        gFpsReset = false;
        gFpsValue = 0;
    } else {
        // Divides by the time really measured, not by a flat second, and rounds to the nearest
        // whole number: 61 frames in 1016 ms give 60.04, plus 0.5 is 60.54, cut to 60.
        gFpsValue = static_cast<int>(std::trunc(gFpsFrameCount * 1000.0 / gFpsTimer.elapsedMs + 0.5));
    }
    gFpsTimer.Start();
    gFpsFrameCount = 0;
    WriteOverlayText(gOverlayImage, font, FormatString("FPS: %d", gFpsValue));
}

void VyrnAppBase::DrawMousePos(int x, int y)
{
    SysFont* font = OverlayFont(gMouseFont, this);
    MakeOverlayImage(gOverlayImage, m_pDDInterface, font);
    WriteOverlayText(gOverlayImage, font, FormatString("%d,%d", x, y));
}

void VyrnAppBase::DrawClock()
{
    SysFont* font = OverlayFont(gClockFont, this);
    MakeOverlayImage(gDemoClockImage, m_pDDInterface, font);
    const uint32_t now = plat::GetTickCount();
    // Unsigned subtraction stays right when the 32-bit tick count wraps: from 0xFFFFFFF0 to 0x10
    // it yields 32 ms. The wait it is compared with grows as playback slows, so a time scale of
    // 0.25 means 4000 ms of real time.
    const uint32_t elapsed = now - gLastClockTime;
    // At most once per second of demo time.
    if (1000.0 / m_dTimeScale > static_cast<double>(elapsed))
        return;
    gLastClockTime = now;
    // Updates left times milliseconds per update, widened to 64 bits before the product so that a
    // long demo can't overflow. With 6000 updates left at 10 ms each this is 60 seconds, shown as
    // 00:01:00.
    const int s = static_cast<int>(static_cast<int64_t>(m_iDemoLength - m_iUpdateCount) * m_iFrameTime / 1000);
    WriteOverlayText(gDemoClockImage, font, FormatString("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60));
}

// Only refreshes the off-screen images. DrawDebugOverlays copies them to the screen, so this has
// to run first for the current text to appear.
void VyrnAppBase::PrepareDebugOverlays()
{
    if (!m_bShowDebugOverlay)
        return;
    if (m_iDebugOverlayKind == 0)
        DrawFps();
    else if (m_iDebugOverlayKind == 1 && m_pWidgetManager)
        DrawMousePos(m_pWidgetManager->m_iMouseX, m_pWidgetManager->m_iMouseY);
    if (m_bPlayingDemo)
        DrawClock();
}

void VyrnAppBase::DrawDebugOverlays()
{
    if (!m_bShowDebugOverlay || !m_pDDInterface || !m_pDDInterface->m_pScreenImage)
        return;
    Graphics g(m_pDDInterface->m_pScreenImage);
    // Keeps a margin of 10 pixels to the right and bottom edges. On an 800 x 600 screen a 50 x 17
    // image lands at 740, 573.
    if (gOverlayImage)
        g.DrawImage(gOverlayImage, m_iWidth - gOverlayImage->m_width - 10, m_iHeight - gOverlayImage->m_height - 10);
    if (m_bPlayingDemo && gDemoClockImage) {
        // The clock sits above the other overlay with a gap of 5 pixels: with two images 17 high
        // on a 600-line screen its top is 600 - 17 - 17 - 15 = 551 and its bottom 568, against 573
        // for the one below. A missing overlay counts as height 0.
        const int32_t overlayHeight = gOverlayImage ? gOverlayImage->m_height : 0;
        g.DrawImage(gDemoClockImage, m_iWidth - gDemoClockImage->m_width - 10,
                    m_iHeight - gDemoClockImage->m_height - overlayHeight - 15);
    }
}

void VyrnAppBase::ShowVideoStats()
{
    uint32_t total = 0;
    uint32_t free = 0;
    if (m_pDDInterface && m_pDDInterface->m_pDD7) {
        plat::DDSCAPS2 caps{};
        caps.dwCaps = plat::DDSCAPS_VIDEOMEMORY;
        // A failed query may leave the figures half set, so both go back to zero and the report
        // shows 0/0 KB.
        if (m_pDDInterface->m_pDD7->GetAvailableVidMem(&caps, &total, &free) != plat::DD_OK)
            total = free = 0;
    }
    uint64_t textureSum = 0;
    int counts[9] = {};
    uint64_t bytes[9] = {};
    for (MemoryImage* image : m_setMemoryImages) {
        // The cast yields null for an image without texture data as well as for data of another
        // type. Both still count in "Num Images" but add no memory.
        const auto* textures = dynamic_cast<const ImageTextures*>(image->m_d3DData);
        if (!textures)
            continue;
        const int32_t size = textures->m_memorySize;
        textureSum += static_cast<uint64_t>(size);
        const int32_t format = textures->m_format;
        // The format is used as an array index, so values outside 0 to 8 are kept out of the
        // per-format figures. Their bytes remain in the texture total.
        if (format >= 0 && format < 9) {
            ++counts[format];
            bytes[format] += static_cast<uint64_t>(size);
        }
    }
    // Each figure is rounded down on its own (1535 bytes show as 1 KB), so the format lines can
    // add up to slightly less than the total.
    const auto kb = [](uint64_t n) { return FormatThousands(static_cast<int>(n / 1024)); };
    const bool tested = m_pDDInterface && m_pDDInterface->m_pD3DTester;
    std::string text = FormatString("3D-Mode is %s (3D is %s on this system)\r\n\r\n", DisplayIs3D() ? "On" : "Off",
                                    tested ? "Recommended" : "Unsupported");
    text += FormatString("Num Images: %d\r\n", static_cast<int>(m_setMemoryImages.size()));
    text += FormatString("Video Memory: %s/%s KB\r\n", kb(total - free).c_str(), kb(total).c_str());
    text += FormatString("Texture Memory: %s KB\r\n", kb(textureSum).c_str());
    const struct {
        int code;
        const char* name;
    } formats[] = {{PixelFormat_A8R8G8B8, "A8R8G8B8"},
                   {PixelFormat_A4R4G4B4, "A4R4G4B4"},
                   {PixelFormat_R5G6B5, "R5G6B5"},
                   {PixelFormat_Palette8, "Palette8"}};
    for (const auto& f : formats)
        text += FormatString("%s: %d - %s KB\r\n", f.name, counts[f.code], kb(bytes[f.code]).c_str());
    MsgBox(text, "Video Stats", plat::MB_OK);
}

// The result is true for F8, F10 and F11 and false for the other keys, including R, F2 and F3,
// even when those have done something.
bool VyrnAppBase::DebugKeyDown(int key)
{
    if (m_bDemoDialogOpen)
        return false;
    WidgetManager* wm = m_pWidgetManager;
    // Takes Windows virtual-key codes: 16 is Shift, 17 Ctrl and 18 Alt. Without a widget manager
    // no modifier counts as held, so the plain variant of a key runs.
    const auto held = [wm](int k) { return wm && wm->m_bKeyDown[k]; };
    switch (key) {
    case 'R':
        if (held(18)) {
            ReparseModValues();
        }
        return false;
    case 113: // F2
        if (!gProfilerActive) {
            ResetFrameTimer();
            ProfilerStart();
        } else {
            ProfilerStop();
            MsgBox(ProfilerReport(), "Perf Results", plat::MB_OK);
            // Reset once the message box has closed, so that timing starts afresh after the wait
            // for the user.
            ResetFrameTimer();
        }
        return false;
    case 114: // F3
        if (held(16)) {
            // Shift+F3 steps the kind 0, 1, 0 and forces the overlay on, while plain F3 only shows
            // or hides the current kind.
            m_iDebugOverlayKind = m_iDebugOverlayKind + 1 > 1 ? 0 : m_iDebugOverlayKind + 1;
            m_bShowDebugOverlay = true;
        } else {
            m_bShowDebugOverlay = !m_bShowDebugOverlay;
        }
        if (wm)
            wm->SetTreeDirty();
        if (m_bShowDebugOverlay) {
            gFpsTimer.Start();
            gFpsFrameCount = 0;
            gFpsValue = 0;
            gFpsReset = true;
        }
        return false;
    case 119: // F8
        if (held(16)) {
            Set3DMode(!DisplayIs3D(), true);
            MsgBox(FormatString("3D-Mode: %s", DisplayIs3D() ? "ON" : "OFF"), "Mode Switch", plat::MB_OK);
        } else {
            ShowVideoStats();
        }
        return true;
    case 121: // F10
        if (held(17)) {
            // The exact comparison works because 0.25 has an exact binary form. Any other speed
            // goes to 0.25 first and then to 1.0, so a speed of 1.5 is not restored.
            m_dTimeScale = m_dTimeScale == 0.25 ? 1.0 : 0.25;
        } else if (held(16)) {
            m_iDebugStepMode = 0;
            ResetFrameTimer();
        } else {
            m_iDebugStepMode = 1;
        }
        return true;
    case 122: // F11
        if (held(16))
            DumpImages();
        else
            TakeScreenshot();
        return true;
    default:
        return false;
    }
}

} // namespace Vyrn
