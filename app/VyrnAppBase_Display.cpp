// The window and display steps that need the display: until it exists the window is only the
// drawing size, nothing is presented and the cursor is the system's.
#include "app/VyrnAppBase.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"

namespace Vyrn {

void VyrnAppBase::CreateMainWindow()
{
    m_iClientWidth = m_iWidth;
    m_iClientHeight = m_iHeight;
    m_bCurrentlyWindowed = true;
}

void VyrnAppBase::ApplyCursor() {}

void* VyrnAppBase::MessageBoxOwner() { return nullptr; }

int32_t VyrnAppBase::InitDisplay() { return 0; }

void VyrnAppBase::NoteDisplayMode() {}

void VyrnAppBase::ChangeScreenMode(bool windowed, bool, bool)
{
    m_bWindowed = windowed && !m_bForceFullScreen;
    m_dwModeSwitchTime = plat::TimeGetTime();
}

void VyrnAppBase::SetWindowed(bool windowed) { ChangeScreenMode(windowed, false, false); }

void VyrnAppBase::ReapplyScreenMode() { ChangeScreenMode(m_bWindowed, false, true); }

void VyrnAppBase::SetVideoMemoryScreen(bool on) { m_bVideoMemoryScreen = on; }

void VyrnAppBase::Set3DMode(bool, bool) {}

bool VyrnAppBase::PresentDisplay(const Rect*) { return true; }

int32_t VyrnAppBase::DisplayFrameInterval() { return 1000 / (m_iRefreshRate > 0 ? m_iRefreshRate : 100); }

void VyrnAppBase::GetDrawnCursorPosition(int& x, int& y)
{
    x = 0;
    y = 0;
}

void VyrnAppBase::MoveDrawnCursor(int, int) {}

void VyrnAppBase::SetPendingCursorPosition(int, int) {}

bool VyrnAppBase::IsPointerInPresentation()
{
    if (!m_hWnd || !plat::IsPointerOverWindow(m_hWnd))
        return false;
    int x = 0;
    int y = 0;
    GetPointerInClient(x, y);
    return x >= 0 && y >= 0 && x < m_iWidth && y < m_iHeight;
}

bool VyrnAppBase::GetWindowNormalPosition(int32_t& x, int32_t& y) { return m_hWnd && plat::GetClientOrigin(m_hWnd, &x, &y); }

Image* VyrnAppBase::DisplayScreenImage() { return nullptr; }

} // namespace Vyrn
