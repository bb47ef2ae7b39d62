#pragma once
// The root of the widget tree. The application creates one and keeps it for the whole run. It runs the
// update, fractional update and draw passes with their flag sets and overlay queue, maps window mouse
// points into its coordinates, tracks the hovered, pressed and focused widgets, captures the mouse for
// the pressed widget, routes keys to the focus, and stacks modal layers that cut the widgets below
// them off from mouse and keyboard.
#include <climits>
#include <cstdint>
#include <list>
#include <vector>

#include "base/VyrnTypes.h"
#include "widgets/WidgetContainer.h"

namespace Vyrn {

class Image;
class WidgetAppServices;

struct OverlayQueueEntry {
    Widget* m_widget = nullptr; // null once drawn
    int32_t m_priority = 0;
};

// One modal layer: its base widget and what was current before it was pushed.
struct ModalLayerRecord {
    Widget* m_widget = nullptr;
    Widget* m_prevBaseModalWidget = nullptr;
    Widget* m_prevFocusWidget = nullptr;
    WidgetFlagsMod m_prevBelowModalMasks;
};

// Mouse button bits of the button masks.
inline constexpr int32_t WIDGET_BUTTON_LEFT = 1;
inline constexpr int32_t WIDGET_BUTTON_RIGHT = 2;
inline constexpr int32_t WIDGET_BUTTON_MIDDLE = 4;

inline constexpr int32_t WIDGET_KEY_STATES = 255;
inline constexpr int32_t WIDGET_NO_OVERLAY_PRIORITY = INT32_MAX;
inline constexpr int32_t WIDGET_DEFAULT_FLAGS = WIDGETFLAGS_UPDATE | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP |
                                                WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS;

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(WidgetAppServices* app);
    // Removes every child (without deleting them).
    ~WidgetManager() override;

    // --- Passes (once per fixed update / between updates / once per drawn frame) ---
    // Both return the manager's own dirty flag, which the passes never clear.
    bool UpdateFrame();
    bool UpdateFrameFraction(float fraction);
    // Redraws the dirty top-level widgets with their subtrees, then the queued overlays; true when at
    // least one top-level widget was drawn.
    bool DrawScreen();
    // Draws the queued overlays in rising priority while their priority is below the bound.
    void DrawQueuedOverlays(int32_t bound);
    // The flag set every pass starts from.
    WidgetFlagsState BuildFlagsState() const;

    // --- Input (points already mapped into manager coordinates; all answer true) ---
    void SetInputMapping(const Rect& dest, const Rect& source);
    // Window point to manager point.
    void MapMousePoint(int& x, int& y) const;
    bool HandleMouseMove(int x, int y);
    bool HandleMouseDrag(int x, int y);
    bool HandleMouseDown(int x, int y, int clickCount);
    bool HandleMouseUp(int x, int y, int clickCount);
    // The mouse left the window: the hovered widget loses hover.
    void HandleMouseExit();
    bool HandleMouseWheel(int steps);
    bool HandleKeyDown(int keyCode);
    bool HandleKeyUp(int keyCode);
    bool HandleKeyChar(char c);
    // Releases the keys held, and the focus widget is told it lost the focus (it stays the focus).
    void OnWindowFocusLost();

    void SetFocus(Widget* widget) override;
    // Drops every reference the manager holds to the widget: hover, press (with forced releases),
    // focus and base modal widget.
    void ForgetWidget(Widget* widget) override;

    // --- Modal layers ---
    void PushModalLayer(Widget* widget, const WidgetFlagsMod& belowMasks);
    // Only when the widget's layer is the newest one.
    void PopModalLayer(Widget* widget);
    void SetModalLayer(Widget* widget, const WidgetFlagsMod& belowMasks);

    // --- Hover ---
    void TrackMouseOver(int x, int y);
    // Re-evaluates the hovered widget after the tree changed.
    void RefreshMouseOver();
    // --- Moves in a row (a scroll places every widget of a screen anew) ---
    // Between BeginMoves and EndMoves (nested pairs count) the first move looks the hovered widget up
    // as any move does; a later one looks again only when what it moved can be hit under the mouse,
    // before or after the move, or something other than a move happened since the last look.
    void BeginMoves();
    void EndMoves();
    bool InMoves() const { return m_iMovesDepth > 0; }
    // Where a widget or any widget under it can be hit, in manager coordinates, with a spare pixel
    // per level for the rounding of the hit test; `everywhere` when the widget is not in this tree.
    struct HitArea {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        bool any = false;
        bool everywhere = false;
        bool Holds(int32_t x, int32_t y) const;
    };
    HitArea GetHitArea(Widget* widget);
    // What a move calls instead of RefreshMouseOver while moves run in a row.
    void RefreshMouseOverAfterMove(Widget* moved, const HitArea& before);

    // The topmost enabled widget under the point, with the flags of a hit test.
    Widget* GetEnabledWidgetAt(int x, int y, int* localX = nullptr, int* localY = nullptr);
    // Sends a mouse-up for each button of the mask (left, right, middle) at the last mouse position.
    void SendMouseUps(Widget* widget, int32_t buttonMask);

    Widget* m_pCtrlTabWidget = nullptr;
    Graphics* m_pCurrentGraphics = nullptr;
    WidgetAppServices* m_pApp = nullptr;
    Image* m_pImage = nullptr;
    Widget* m_pPopupWidget = nullptr;
    std::vector<OverlayQueueEntry> m_vOverlayQueue;
    int32_t m_iLowestOverlayPriority = WIDGET_NO_OVERLAY_PRIORITY;
    bool m_bWindowHasFocus = true;
    Widget* m_pFocusWidget = nullptr;
    Widget* m_pPressedWidget = nullptr;
    Widget* m_pOverWidget = nullptr;
    Widget* m_pBaseModalWidget = nullptr;
    WidgetFlagsMod m_NoFocusMasks;
    WidgetFlagsMod m_BelowModalMasks;
    // Below a modal dialog no widget is hit by the mouse or keeps the focus.
    WidgetFlagsMod m_DialogModalMasks{0, WIDGETFLAGS_ALLOW_MOUSE | WIDGETFLAGS_ALLOW_FOCUS};
    std::list<ModalLayerRecord> m_lstModalLayers;
    Rect m_rcInputDest;
    Rect m_rcInputSource;
    bool m_bMouseInside = false;
    int32_t m_iMouseX = 0;
    int32_t m_iMouseY = 0;
    int32_t m_iWidgetDownButtons = 0;
    int32_t m_iAllDownButtons = 0;
    int32_t m_iLastInputUpdate = 0;
    bool m_bKeyDown[WIDGET_KEY_STATES] = {};
    // 1 left, -1 right, 2 middle.
    int32_t m_iLastButton = 0;
    int32_t m_iDefaultFlags = WIDGET_DEFAULT_FLAGS;

private:
    int32_t HitTestFlags() const;
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    // Hovered := null and the old hovered widget gets LeaveWidget.
    void DropHover();
    void RecordInput() { m_iLastInputUpdate = m_iUpdateCount; }

    int32_t m_iMovesDepth = 0;
    // The last look during moves in a row found the widget already hovered and sent nothing: until
    // something else happens, only moves over the mouse can change what it would find.
    bool m_bHoverSettled = false;
    // Enter and leave notices sent so far.
    uint32_t m_iHoverNotices = 0;
};

// BeginMoves / EndMoves for a scope; a null manager does nothing.
class WidgetMovesScope {
public:
    explicit WidgetMovesScope(WidgetManager* manager) : m_manager(manager)
    {
        if (m_manager)
            m_manager->BeginMoves();
    }
    ~WidgetMovesScope()
    {
        if (m_manager)
            m_manager->EndMoves();
    }
    WidgetMovesScope(const WidgetMovesScope&) = delete;
    WidgetMovesScope& operator=(const WidgetMovesScope&) = delete;

private:
    WidgetManager* m_manager;
};

} // namespace Vyrn
