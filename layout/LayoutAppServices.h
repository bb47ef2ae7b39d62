#pragma once
// What the layout layer needs of the application object: the widget manager new root widgets join,
// deferred deletion of removed widgets, the window and play-field sizes, the main window's handle for
// the editor, and the two HUD calls every full unload makes. The application object derives from this
// and points gLayoutApp at itself while it exists; without one (tests, tools) the pointer is null and
// the layer works on its own: root widgets join no manager, removed widgets are deleted at once, the
// sizes are 0 and the HUD calls are skipped.
#include <cstdint>

namespace Vyrn {

class Widget;
class WidgetManager;

class LayoutAppServices {
public:
    LayoutAppServices() = default;
    LayoutAppServices(const LayoutAppServices&) = delete;
    LayoutAppServices& operator=(const LayoutAppServices&) = delete;
    virtual ~LayoutAppServices() = default;

    // The root container (m_pWidgetManager); may be null.
    virtual WidgetManager* GetWidgetManager() = 0;
    // Deletes the widget once the current pass is over (the same operation the widgets ask for).
    virtual void SafeDelete(Widget* widget) = 0;
    // Window width and height (m_iWidth, m_iHeight) and the play field's width (m_iPlayWidth, 1024).
    virtual int32_t GetAppWidth() = 0;
    virtual int32_t GetAppHeight() = 0;
    virtual int32_t GetAppPlayWidth() = 0;
    // The main window's native handle (m_hWnd), handed to the editor; may be null.
    virtual void* GetMainWindowHandle() = 0;
    // The game's hint manager ends its message and the inventory empties its lists
    // (THintManager::EndMessage, TInventory::ClearLists); the framework application has neither.
    virtual void HintManagerEndMessage() {}
    virtual void InventoryClearLists() {}
};

// The running application, or null.
extern LayoutAppServices* gLayoutApp;

// Half of what the window is wider than the play field, rounded toward zero: where the play field
// starts in the window. 0 without an application.
int32_t PlayFieldMargin();

} // namespace Vyrn
