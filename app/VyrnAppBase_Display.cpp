// The main window with its display: made and made anew for windowed and full-screen mode, the 3D
// switch, recovery from a display that cannot be set up, the cursor shown over the game, and what the
// display tells the loop (frame interval, the software cursor's place).
#include <algorithm>

#include "app/VyrnAppBase.h"
#include "app/WindowPlace.h"
#include "files/LocTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Instance.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "files/ImageLib.h"
#include "render/DDImage.h"
#include "render/FontData.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundEngine.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// The window system's title is UTF-8; Korean titles already are.
std::string TitleUtf8(const std::string& title)
{
    if (gLocTable.m_iLanguage == kLocUtf8Language)
        return title;
    return plat::CodePageToUtf8(plat::CP_ACP, title);
}

int32_t Width(const plat::RECT& r) { return r.right - r.left; }
int32_t Height(const plat::RECT& r) { return r.bottom - r.top; }

} // namespace

// The copy is taken at the moment of the call; later changes to the application's fields do not
// reach it.
DisplaySettings VyrnAppBase::GetDisplaySettings() const
{
    DisplaySettings s;
    s.m_iWidth = m_iWidth;
    s.m_iHeight = m_iHeight;
    s.m_iClientWidth = m_iClientWidth;
    s.m_iClientHeight = m_iClientHeight;
    s.m_iColorDepth = m_iColorDepth;
    s.m_bFillScreen = m_bFillScreen;
    s.m_bWideWidth = m_bWideWidth;
    s.m_bWaitForVSync = m_bWaitForVSync;
    s.m_bTimerVSyncWindowed = m_bTimerVSyncWindowed;
    s.m_bPopupShown = m_bPopupShown;
    s.m_bAllowPageFlip = m_bAllowPageFlip;
    s.m_bForce3DTest = m_bForce3DTest;
    s.m_bRun3DTest = m_bRun3DTest;
    s.m_iMinVidMemory = m_iMinVidMemory;
    s.m_iRecVidMemory = m_iRecVidMemory;
    return s;
}

void VyrnAppBase::SetVSyncBroken() { m_bVSyncBroken = true; }

// Destroys the old window if there is one, makes the new one, sets up the display on it and
// finishes with the images and the timer. When the display fails, the fallbacks go through
// SetWindowed and so call this method again from inside itself, with the sound lock still held:
// the lock must be one its owner can take twice.
void VyrnAppBase::CreateMainWindow()
{
    // The sound update thread keeps off the device while the window it plays through changes.
    plat::CriticalSectionLock soundLock(gSoundUpdateLock);
    if (m_hWnd) {
        // The click that asked for the new window ends with the window it was made in: its release
        // will never come to the new one.
        ReleaseHeldWidgetButtons();
        SoundReleaseAll();
        // The window forgets the application before it is destroyed, so a handler that runs during
        // the destruction finds null there and not this object.
        plat::SetWindowLongPtr(m_hWnd, plat::GWLP_USERDATA, 0);
        plat::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
        if (m_pWidgetManager)
            m_pWidgetManager->m_pImage = nullptr;
    }

    const std::string title = TitleUtf8(m_strTitle);
    // m_bWindowed is the mode wanted and m_bCurrentlyWindowed the mode made. They differ in a
    // playback started with full screen wanted, which still takes the other branch.
    if (!m_bPlayingDemo && !m_bWindowed) {
        // A playback always runs windowed.
        m_iClientWidth = m_iWidth;
        m_iClientHeight = m_iHeight;
        m_hWnd = plat::CreateWindowEx(plat::WS_EX_TOPMOST, "MainWindow", title, plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                      m_iWidth, m_iHeight);
        m_bCurrentlyWindowed = false;
    } else {
        uint32_t style = plat::WS_POPUP | plat::WS_CLIPCHILDREN | plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX;
        if (m_bAllowMaximize)
            style |= plat::WS_MAXIMIZEBOX;
        int32_t clientWidth = m_iWidth;
        int32_t clientHeight = m_iHeight;
        plat::RECT outer{0, 0, clientWidth, clientHeight};
        plat::AdjustWindowRectEx(&outer, style, false, 0);
        plat::RECT work;
        // Without a known work area the game's own size stands in for it, and the loop below then
        // shrinks the client until the frame fits that size.
        if (!plat::GetWorkArea(&work))
            work = plat::RECT{0, 0, m_iWidth, m_iHeight};
        // The client shrinks a row at a time, its shape kept, until the window fits the work area.
        for (int32_t k = 1; (Width(outer) > Width(work) || Height(outer) > Height(work)) && k < m_iHeight; ++k) {
            // Both sizes are worked out from the full size and not from the last pass, so rounding
            // does not pile up. For 800 by 600 and k = 30 the height is 570 and the width 800 *
            // 570 / 600 = 760. The bound on k keeps the height at 1 or more.
            clientHeight = m_iHeight - k;
            clientWidth = m_iWidth * (m_iHeight - k) / m_iHeight;
            outer = plat::RECT{0, 0, clientWidth, clientHeight};
            plat::AdjustWindowRectEx(&outer, style, false, 0);
        }
        const int32_t outerWidth = Width(outer);
        const int32_t outerHeight = Height(outer);
        int32_t x = 64;
        int32_t y = 64;
        // A preferred x of -1 means that no place was kept; y is not tested. The window then
        // starts at 64, 64 and is moved once it exists.
        if (m_iPreferredX != -1) {
            const plat::POINT kept = KeepInsideWorkArea(m_iPreferredX, m_iPreferredY, outerWidth, outerHeight, work);
            x = kept.x;
            y = kept.y;
        }
        m_iClientWidth = clientWidth;
        m_iClientHeight = clientHeight;
        m_hWnd = plat::CreateWindowEx(0, "MainWindow", title, style, x, y, outerWidth, outerHeight);
        // With a work area 1040 high and a frame 640 high, 0.382 * 400 gives an offset of 152
        // rows, where the true middle would be 200.
        if (m_hWnd && m_iPreferredX == -1) {
            // Centred, a little above the middle.
            plat::MoveWindow(m_hWnd, work.left + (Width(work) - outerWidth) / 2,
                             work.top + static_cast<int32_t>(0.382 * (Height(work) - outerHeight)), outerWidth,
                             outerHeight);
        }
        // Shown by the main loop, or by the mode switch that asked for it.
        m_bCurrentlyWindowed = true;
    }
    if (!m_hWnd) {
        // Without its window the game would run unseen, and nothing could end it.
        const std::string why = plat::LastWindowError();
        ShowErrorPopup(GetString("FAILED_CREATE_WINDOW", "Failed to create the game's window") +
                       (why.empty() ? std::string() : ": " + why));
        ExitWithCode(1);
    }
    // The counterpart of the clearing above: from here the window's user data leads back to this
    // object.
    plat::SetWindowLongPtr(m_hWnd, plat::GWLP_USERDATA, reinterpret_cast<intptr_t>(this));
    // The source is added once and outlives the window. It reads m_hWnd each time it runs, so a
    // remade window needs no new source.
    if (m_pNotifyListener && m_iNotifySource == 0) {
        // A second copy's notice arrives as the notify message of whatever window is the main one.
        m_iNotifySource = plat::AddMessageSource([this](const auto& post) {
            uint32_t wParam = 0;
            uint32_t lParam = 0;
            // Empties the listener in one go. Notices that come while there is no window are taken
            // out and dropped.
            while (m_pNotifyListener && m_pNotifyListener->Receive(&wParam, &lParam))
                if (m_hWnd)
                    post(m_hWnd, m_uNotifyMessage, wParam, static_cast<int32_t>(lParam));
        });
    }

    // The display object is kept when the window is remade; only its Init runs again, on the new
    // handle.
    if (!m_pDDInterface)
        m_pDDInterface = new DDInterface(this);
    const int32_t r = InitDisplay();
    // The 3D test's first-run note ("Is3D") goes with the 3D test, which this display does not run yet.

    if (m_bWindowed && r == RESULT_INVALID_COLORDEPTH) {
        // The flag is set when full screen has already failed, so a wrong colour depth in a window
        // now means that neither mode works.
        if (m_bColorDepthFailed) {
            ShowErrorPopup(GetString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            ExitWithCode(1);
        }
        // Must be set before the switch: from now on ChangeScreenMode turns each request for a
        // window into full screen. The nested call builds the new window and its display, so
        // nothing is left to do here.
        m_bForceFullScreen = true;
        SetWindowed(false);
        return;
    }
    if (!m_bWindowed && (r == RESULT_EXCLUSIVE_FAIL || r == RESULT_DISPCHANGE_FAIL)) {
        // Remembered so that a window that then meets the wrong colour depth ends with the message
        // above. Without it the two fallbacks would call each other in turn.
        m_bColorDepthFailed = true;
        SetWindowed(true);
    } else if (r != RESULT_OK) {
        // While 3D is on, a failure is first answered by trying 2D; the fatal message below is for
        // a display that fails without 3D.
        if (r == RESULT_3D_FAIL || DisplayIs3D()) {
            Set3DMode(false, true); // the 3D attempt is dropped, the display made again in 2D
            return;
        }
        ShowErrorPopup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       DDInterface::ResultToString(r) + " " + m_pDDInterface->m_strLastError);
        ExitWithCode(1);
    }

    // The success tail.
    const bool active = m_hWnd && plat::GetActiveWindow() == m_hWnd;
    // From here the window stands on a working display. What was remembered of the old window,
    // minimised or active, is brought in line with the new one.
    m_bSizeMinimized = false;
    if (m_bMinimized) {
        if (m_bMuteWhenInactive)
            Unmute(true);
        m_bMinimized = false;
        UpdateActiveState();
    }
    // UpdateActiveState runs here only on a real change, so a remade window that stays active does
    // not announce itself again.
    if (active != m_bActive) {
        m_bActive = active;
        UpdateActiveState();
    }
    // InitDisplay purged the image data before setting up the display, so it has to be built again
    // before anything is drawn. Set3DMode ends with the same two calls.
    RebuildImageData();
    AttachScreenImage();
    if (m_hWnd)
        plat::SetTimer(m_hWnd, 100, static_cast<uint32_t>(m_iFrameTime));
}

// Purges the image data, sets the display up on the present window and returns the result code;
// the callers choose the fallback. It leaves the images purged even on success, so a caller that
// goes on must call RebuildImageData and AttachScreenImage.
int32_t VyrnAppBase::InitDisplay()
{
    if (!m_pDDInterface)
        return RESULT_FAIL;
    OnBeforeDisplayInit();
    PurgeImageData();
    const int32_t r = m_pDDInterface->Init(m_hWnd, m_bCurrentlyWindowed);
    // Called before the result is looked at, so a recording notes failed attempts too.
    NoteDisplayMode();
    if (r == RESULT_OK) {
        if (m_pWidgetManager) {
            // The drawing area sits in the middle of the game's area. With a game width of 1280
            // and a draw width of 1024 its left edge is (1280 - 1024) / 2 = 128.
            const int32_t w = m_pDDInterface->m_iDrawWidth;
            const int32_t h = m_pDDInterface->m_iDrawHeight;
            m_pWidgetManager->SetInputMapping(Rect((m_iWidth - w) / 2, (m_iHeight - h) / 2, w, h),
                                              m_pDDInterface->m_rcPresentation);
        }
        OnAfterDisplayInit();
    }
    return r;
}

void VyrnAppBase::NoteDisplayMode()
{
    if (m_pDDInterface)
        m_iRefreshRate = static_cast<int32_t>(m_pDDInterface->m_dwRefreshRate);
    if (m_bRecordingDemo)
        WriteDemoDisplayRecord();
}

// The single way between window and full screen. When the mode stays the same and force is off,
// only the 3D setting is handled and the window is kept; otherwise the window is made anew.
void VyrnAppBase::ChangeScreenMode(bool windowed, bool use3D, bool force)
{
    const bool w = m_bForceFullScreen ? false : windowed;
    if (w == m_bWindowed && !force) {
        Set3DMode(use3D, true);
        return;
    }
    // The flag is changed directly and not through Set3DMode, which would set the display up on
    // the window about to be destroyed. CreateMainWindow then starts the display with the wanted
    // setting.
    if (m_pDDInterface && m_pDDInterface->m_bIs3D != use3D) {
        m_b3DChanged = true;
        m_pDDInterface->m_bIs3D = use3D;
    }
    // Must be set before CreateMainWindow, which reads it to choose the kind of window.
    m_bWindowed = w;
    CreateMainWindow();
    if (m_bUrlPending) {
        ShowMainWindow(plat::SW_SHOWNOACTIVATE); // the browser keeps the front
    } else {
        ShowMainWindow(plat::SW_SHOWNORMAL);
        if (m_hWnd)
            plat::SetForegroundWindow(m_hWnd);
    }
    m_dwModeSwitchTime = plat::TimeGetTime();
}

void VyrnAppBase::SetWindowed(bool windowed) { ChangeScreenMode(windowed, DisplayIs3D(), false); }

// Force is on, so the window and the display are made again although the mode is the same.
void VyrnAppBase::ReapplyScreenMode() { ChangeScreenMode(m_bWindowed, DisplayIs3D(), true); }

// Without a display only the choice is stored. With one, the screen image is created for the new
// setting and then attached again.
void VyrnAppBase::SetVideoMemoryScreen(bool on)
{
    if (on == m_bVideoMemoryScreen)
        return;
    m_bVideoMemoryScreen = on;
    if (m_pDDInterface)
        m_pDDInterface->CreateScreenImage(on);
    AttachScreenImage();
}

// With reinit off only the flags change, and the caller has to set the display up. With it on, the
// display is set up again on the same window.
void VyrnAppBase::Set3DMode(bool use3D, bool reinit)
{
    if (!m_pDDInterface || m_pDDInterface->m_bIs3D == use3D)
        return;
    m_b3DChanged = true;
    m_pDDInterface->m_bIs3D = use3D;
    if (!reinit)
        return;
    const int32_t r = InitDisplay();
    // A failure in 2D has nothing left to fall back to, so the program ends here.
    if (!use3D && r != RESULT_OK) {
        ShowErrorPopup(GetString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       DDInterface::ResultToString(r) + " " + m_pDDInterface->m_strLastError);
        ExitWithCode(1);
    }
    if (use3D && r != RESULT_OK) {
        // The flag is true at this point, so the inner call passes the equality test at the top.
        // It goes one level deep at most, since a 2D failure exits instead of trying 3D again.
        Set3DMode(false, reinit);
        return;
    }
    RebuildImageData();
    AttachScreenImage();
}

// Chooses between a cursor image drawn by the display and the system's pointer. A drawn image is
// used in a playback, with custom cursors on, or for kind 12; otherwise the system pointer is set
// and the drawn image removed. Call it again after changing the kind or another of these inputs.
void VyrnAppBase::ApplyCursor()
{
    if (!m_pDDInterface)
        return;
    const int kind = m_iCursorKind;
    if (!m_bHidden && m_bMouseInWindow) {
        // Kinds 0 to 12 have a slot; a kind outside that range counts as having no image and ends
        // as the arrow in the switch below.
        Image* image = kind >= 0 && kind < 13 ? m_apCursorImages[kind] : nullptr;
        if (image && (m_bPlayingDemo || m_bCustomCursors || kind == 12)) {
            {
                // The lock is held just for the change of the cursor image, not for the pointer
                // calls that follow.
                plat::CriticalSectionLock lock(m_pDDInterface->m_csDisplay);
                if (m_pDDInterface->SetCursorImage(image))
                    m_bForceRedraw = true;
            }
            if (m_bPlayingDemo) {
                // The real pointer does not steer a playback: it says so over the game.
                int x = 0;
                int y = 0;
                GetPointerInClient(x, y);
                // The right and bottom edges lie outside: in a client 800 wide, x = 799 is over
                // the game and x = 800 is not.
                const bool over = x >= 0 && y >= 0 && x < m_iClientWidth && y < m_iClientHeight;
                plat::SetCursor(plat::LoadCursor(nullptr, over ? plat::IDC_NO : plat::IDC_ARROW));
            } else {
                plat::SetCursor(nullptr);
            }
            m_bSystemCursorShown = false;
            return;
        }
        // An override cursor wins over the kind, but only here, after the drawn image has been
        // ruled out.
        if (m_hOverrideCursor) {
            plat::SetCursor(m_hOverrideCursor);
        } else {
            switch (kind) {
            case 1: plat::SetCursor(m_hHandCursor); break;
            case 2: plat::SetCursor(m_hDragCursor); break;
            case 3: SetSystemCursor(plat::IDC_IBEAM); break;
            case 4: SetSystemCursor(plat::IDC_NO); break;
            case 5: SetSystemCursor(plat::IDC_SIZEALL); break;
            case 6: SetSystemCursor(plat::IDC_SIZENESW); break;
            case 7: SetSystemCursor(plat::IDC_SIZENS); break;
            case 8: SetSystemCursor(plat::IDC_SIZENWSE); break;
            case 9: SetSystemCursor(plat::IDC_SIZEWE); break;
            case 10: SetSystemCursor(plat::IDC_WAIT); break;
            case 11:
            case 12: plat::SetCursor(nullptr); break;
            default: SetSystemCursor(plat::IDC_ARROW); break;
            }
        }
        {
            plat::CriticalSectionLock lock(m_pDDInterface->m_csDisplay);
            if (m_pDDInterface->SetCursorImage(nullptr))
                m_bForceRedraw = true;
        }
        m_bSystemCursorShown = true;
        return;
    }
    // The pointer is outside the window or the game is hidden, so the plain arrow is shown
    // whatever the kind.
    SetSystemCursor(plat::IDC_ARROW);
    {
        plat::CriticalSectionLock lock(m_pDDInterface->m_csDisplay);
        // A redraw is asked for only when there was a drawn cursor to take away.
        if (m_pDDInterface->m_pCursorImage) {
            m_pDDInterface->SetCursorImage(nullptr);
            m_bForceRedraw = true;
        }
    }
    m_bSystemCursorShown = true;
}

void* VyrnAppBase::MessageBoxOwner() { return plat::GetSdlWindow(m_hWnd); }

void VyrnAppBase::GetDesktopSize(int& width, int& height)
{
    width = plat::GetSystemMetrics(plat::SM_CXSCREEN);
    height = plat::GetSystemMetrics(plat::SM_CYSCREEN);
}

// Calling this without a display just clears the widget manager's image, since deleting null does
// nothing.
void VyrnAppBase::DeleteDisplay()
{
    if (m_pWidgetManager)
        m_pWidgetManager->m_pImage = nullptr;
    // The display's own images leave the registry as it goes: they must not find it half gone.
    DDInterface* display = m_pDDInterface;
    m_pDDInterface = nullptr;
    delete display;
}

void VyrnAppBase::RestoreDisplayMode()
{
    if (m_pDDInterface && m_pDDInterface->m_pDD)
        m_pDDInterface->m_pDD->RestoreDisplayMode();
}

// Returns true when a flip was asked for. BeginSystemDialog relies on false to leave the popup
// flag alone when there is no display.
bool VyrnAppBase::FlipToGDISurface()
{
    if (!m_pDDInterface || !m_pDDInterface->m_pDD)
        return false;
    m_pDDInterface->m_pDD->FlipToGDISurface();
    return true;
}

bool VyrnAppBase::DisplayIs3D() { return m_pDDInterface && m_pDDInterface->m_bIs3D; }

ImageDisplayServices* VyrnAppBase::GetImageDisplay() { return m_pDDInterface; }

// Without a display there is nothing to present, and that counts as success.
bool VyrnAppBase::PresentDisplay(const Rect* dirty) { return !m_pDDInterface || m_pDDInterface->Redraw(dirty); }

// Milliseconds per frame. Before there is a display it comes from the refresh rate by whole-number
// division: 60 gives 16, and an unknown rate is taken as 100, which gives 10.
int32_t VyrnAppBase::DisplayFrameInterval()
{
    if (m_pDDInterface)
        return m_pDDInterface->m_iFrameInterval;
    return 1000 / (m_iRefreshRate > 0 ? m_iRefreshRate : 100);
}

// The two coordinates are loaded one after the other, so a move between the loads can pair an old
// x with a new y.
void VyrnAppBase::GetDrawnCursorPosition(int& x, int& y)
{
    x = m_pDDInterface ? m_pDDInterface->m_iDrawnCursorX.load() : 0;
    y = m_pDDInterface ? m_pDDInterface->m_iDrawnCursorY.load() : 0;
}

void VyrnAppBase::MoveDrawnCursor(int x, int y)
{
    if (m_pDDInterface)
        m_pDDInterface->SetCursorPos(x, y);
}

// Only stores the coordinates in the display; unlike MoveDrawnCursor it does not go through
// SetCursorPos.
void VyrnAppBase::SetPendingCursorPosition(int x, int y)
{
    if (!m_pDDInterface)
        return;
    m_pDDInterface->m_iCursorX = x;
    m_pDDInterface->m_iCursorY = y;
}

// The pointer must be over this very window, not over one that covers it, and inside the display's
// area measured from the client's top left corner.
bool VyrnAppBase::IsPointerInPresentation()
{
    if (!m_hWnd)
        return false;
    plat::POINT pointer;
    plat::GetCursorPos(&pointer.x, &pointer.y);
    if (plat::WindowFromPoint(pointer) != m_hWnd)
        return false;
    int32_t ox = 0;
    int32_t oy = 0;
    plat::POINT origin;
    if (plat::ClientToScreen(m_hWnd, &origin)) {
        ox = origin.x;
        oy = origin.y;
    } else {
        plat::GetClientOrigin(m_hWnd, &ox, &oy);
    }
    // The display's own size is used when there is one, and the client size otherwise.
    const int32_t w = m_pDDInterface ? m_pDDInterface->m_iDisplayWidth : m_iClientWidth;
    const int32_t h = m_pDDInterface ? m_pDDInterface->m_iDisplayHeight : m_iClientHeight;
    return pointer.x >= ox && pointer.y >= oy && pointer.x < ox + w && pointer.y < oy + h;
}

// Answers false for a minimised or maximised window and leaves x and y untouched, so a caller can
// keep the place it had.
bool VyrnAppBase::GetWindowNormalPosition(int32_t& x, int32_t& y)
{
    plat::WINDOWPLACEMENT placement;
    if (!m_hWnd || !plat::GetWindowPlacement(m_hWnd, &placement) || placement.showCmd != plat::SW_SHOWNORMAL)
        return false;
    plat::RECT outer;
    // The rectangle only shows that the window can be measured; the place returned comes from the
    // placement. If it cannot be measured, the client origin is used instead.
    if (plat::GetWindowRect(m_hWnd, &outer)) {
        x = placement.rcNormalPosition.left;
        y = placement.rcNormalPosition.top;
        return true;
    }
    return plat::GetClientOrigin(m_hWnd, &x, &y);
}

Image* VyrnAppBase::DisplayScreenImage() { return m_pDDInterface ? m_pDDInterface->m_pScreenImage : nullptr; }

// Returns null when the file cannot be loaded; otherwise the caller gets a new image to look
// after. The loaded pixels last only until this method returns.
Image* VyrnAppBase::CreateImageFromFile(const std::string& path, bool commitBits)
{
    std::unique_ptr<ImageLib::Image> loaded(ImageLib::LoadImageFile(path, true));
    if (!loaded)
        return nullptr;
    // With a display the image is tied to it; without one a plain memory image is made.
    MemoryImage* image = m_pDDInterface ? new DDImage(m_pDDInterface) : new MemoryImage(this);
    image->m_filePath = path;
    image->SetBits(loaded->GetBits(), loaded->GetWidth(), loaded->GetHeight(), commitBits);
    return image;
}

// A missing source or a negative size gives null, while a size of zero is accepted. The caller
// receives a new image.
Image* VyrnAppBase::CopyImageRect(const Rect& rect, Image* source)
{
    if (!m_pDDInterface)
        return CopyMemoryImageRect(this, rect, source);
    if (!source || rect.m_width < 0 || rect.m_height < 0)
        return nullptr;
    auto* copy = new DDImage(m_pDDInterface);
    copy->Create(rect.m_width, rect.m_height);
    Graphics g(copy);
    // Drawing at the negated corner brings the wanted part to the origin: for a rectangle at 40,
    // 10 the source pixel 40, 10 lands on 0, 0 and the rest falls outside the copy.
    g.DrawImage(source, -rect.m_x, -rect.m_y);
    copy->CopyAttributes(*source);
    return copy;
}

} // namespace Vyrn
