// The main window: its class, its two own cursors, showing, hiding and destroying it, where the
// pointer is, and the screen modes and image registries kept in step with the display.
#include "app/OwnCursors.h"
#include "app/VyrnAppBase.h"
#include "platform/MessageQueue.h"
#include "render/MemoryImage.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

void VyrnAppBase::RegisterWindowClass()
{
    plat::WNDCLASS windowClass;
    windowClass.style = plat::CS_DBLCLKS;
    // A static procedure without an object of its own; it finds the application through the
    // window's GWLP_USERDATA.
    windowClass.lpfnWndProc = &VyrnAppBase::WindowProc;
    windowClass.lpszClassName = "MainWindow";
    windowClass.hIcon = GetWindowIcon();
    plat::RegisterClass(windowClass);
}

void VyrnAppBase::CreateOwnCursors()
{
    const MonochromeCursor hand = MakeHandCursor();
    const MonochromeCursor drag = MakeDragCursor();
    m_hHandCursor = plat::CreateCursor(nullptr, hand.hotX, hand.hotY, MonochromeCursor::kSize, MonochromeCursor::kSize,
                                       hand.andMask, hand.xorMask);
    m_hDragCursor = plat::CreateCursor(nullptr, drag.hotX, drag.hotY, MonochromeCursor::kSize, MonochromeCursor::kSize,
                                       drag.andMask, drag.xorMask);
}

void VyrnAppBase::DestroyOwnCursors()
{
    plat::DestroyCursor(m_hHandCursor);
    plat::DestroyCursor(m_hDragCursor);
    // Cleared so that no later code can pick up a destroyed cursor.
    m_hHandCursor = nullptr;
    m_hDragCursor = nullptr;
}

void VyrnAppBase::ActivateMainWindow()
{
    if (m_hWnd)
        plat::SetActiveWindow(m_hWnd);
}

void VyrnAppBase::ShowMainWindow(int command)
{
    if (m_hWnd)
        plat::ShowWindow(m_hWnd, command);
}

void VyrnAppBase::HideMainWindow() { ShowMainWindow(plat::SW_HIDE); }

void VyrnAppBase::DestroyMainWindow()
{
    // Done before the window check, so the message source goes even when there is no window; 0
    // means none is registered.
    if (m_iNotifySource != 0) {
        plat::RemoveMessageSource(m_iNotifySource);
        m_iNotifySource = 0;
    }
    if (!m_hWnd)
        return;
    // Cleared before the destruction, because DestroyWindow sends messages of its own: WindowProc
    // then finds no application and leaves them to the default handling.
    plat::SetWindowLongPtr(m_hWnd, plat::GWLP_USERDATA, 0);
    plat::DestroyWindow(m_hWnd);
    // With the handle null, a second call ends at the check above, and showing or activating does
    // nothing.
    m_hWnd = nullptr;
}

void VyrnAppBase::ReleaseMouseCapture() { plat::ReleaseCapture(); }

bool VyrnAppBase::IsWindowShownMinimized()
{
    return m_hWnd && plat::GetWindowShowCommand(m_hWnd) == plat::SW_SHOWMINIMIZED;
}

void VyrnAppBase::GetPointerInClient(int& x, int& y)
{
    int32_t px = 0;
    int32_t py = 0;
    plat::GetCursorPos(&px, &py);
    int32_t ox = 0;
    int32_t oy = 0;
    plat::GetClientOrigin(m_hWnd, &ox, &oy);
    // Both positions are in screen coordinates: a pointer at 500 with the client area starting at
    // 320 gives 180. Left of or above the client area the result is negative.
    x = px - ox;
    y = py - oy;
}

void VyrnAppBase::SetSystemCursor(uintptr_t id) { plat::SetCursor(plat::LoadCursor(nullptr, id)); }

void VyrnAppBase::AttachScreenImage()
{
    if (!m_pWidgetManager)
        return;
    // The manager holds a plain pointer to the screen image, so it has to be set again when the
    // display makes a new one; marking the tree dirty afterwards has the widgets drawn onto that
    // image.
    m_pWidgetManager->m_pImage = DisplayScreenImage();
    m_pWidgetManager->SetTreeDirty();
}

// ---- Image registries ----

void VyrnAppBase::RebuildImageData()
{
    // The set holds raw pointers, so an image must leave it before it is destroyed, and none may
    // join or leave during these loops.
    for (MemoryImage* image : m_setMemoryImages)
        image->ApplyMemoryOptions();
}

void VyrnAppBase::PurgeImageData()
{
    for (MemoryImage* image : m_setMemoryImages)
        image->DeleteNativeData();
}

void VyrnAppBase::ReleaseImageSurfaces()
{
    for (MemoryImage* image : m_setMemoryImages)
        image->DeleteExtraBuffers();
}

} // namespace Vyrn
