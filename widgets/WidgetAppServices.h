#pragma once
// What the widget tree and its manager need of the application object: the cursor kind with the
// operation that applies it, and the mouse hooks that may take a press or release before any widget
// sees it. The application object derives from this and hands itself to its widget manager; it also
// points gWidgetApp at itself while it exists. Without an application (tests, tools) both stay null
// and the widgets work on their own: no cursor changes, no hooks.
#include <cstdint>

namespace Vyrn {

class WidgetAppServices {
public:
    WidgetAppServices() = default;
    WidgetAppServices(const WidgetAppServices&) = delete;
    WidgetAppServices& operator=(const WidgetAppServices&) = delete;
    virtual ~WidgetAppServices() = default;

    // Shows the cursor of kind m_iCursorKind.
    virtual void ApplyCursor() = 0;
    // button 0 left, 1 right, 2 middle. True consumes the event: no widget sees it. The base
    // application answers false.
    virtual bool OnMouseDownHook(int x, int y, int button, int clickCount) = 0;
    virtual bool OnMouseUpHook(int x, int y, int button, int clickCount) = 0;
    // Told of every mouse move before the widgets.
    virtual void OnMouseMoveHook(int x, int y) = 0;

    // Cursor kinds 0 to 12; widgets set 11 on hover changes.
    int32_t m_iCursorKind = 0;
};

// The running application, or null.
extern WidgetAppServices* gWidgetApp;

} // namespace Vyrn
