// Mouse, keyboard, focus and modal layers of the widget manager.
#include <algorithm>
#include <cstdint>

#include "widgets/Widget.h"
#include "widgets/WidgetAppServices.h"
#include "widgets/WidgetManager.h"

namespace Vyrn {

namespace {

// Button bit of a signed click count: negative counts are the right button, 3 the middle one.
int32_t ButtonBit(int clickCount)
{
    // The sign is tested first: -2 gives the right button, 3 the middle one, and 1 or 2 the left
    // one.
    if (clickCount < 0)
        return WIDGET_BUTTON_RIGHT;
    if (clickCount == 3)
        return WIDGET_BUTTON_MIDDLE;
    return WIDGET_BUTTON_LEFT;
}

// Release coordinates: the manager point minus the widget's position in its parent. That is the
// widget's own frame for top-level widgets only; layouts were made against it, so it stays.
int32_t ReleaseCoord(int32_t point, float position)
{
    // The cast truncates toward zero: with a position of 100.5, point 130 gives 29 and point 100
    // gives 0, not -1.
    return static_cast<int32_t>(static_cast<float>(point) - position);
}

} // namespace

void WidgetManager::SetInputMapping(const Rect& dest, const Rect& source)
{
    m_rcInputDest = dest;
    m_rcInputSource = source;
    // Counts the destination offset as a margin on both sides: an offset of 80 with a width of 640
    // makes the manager 800 wide.
    m_iWidth = dest.m_width + 2 * dest.m_x;
    m_iHeight = dest.m_height + 2 * dest.m_y;
}

// Scales from the source rectangle to the destination, each axis on its own. With a source of x 0,
// width 1600 and a destination of x 80, width 640, window x 800 becomes 800 * 640 / 1600 + 80 =
// 400. The product is formed in 64 bits so that large coordinates do not overflow, and the
// division truncates.
void WidgetManager::MapMousePoint(int& x, int& y) const
{
    // Before a mapping is set the source is empty: leave the point alone rather than divide by 0.
    if (m_rcInputSource.m_width != 0)
        x = static_cast<int>(int64_t{x - m_rcInputSource.m_x} * m_rcInputDest.m_width / m_rcInputSource.m_width +
                             m_rcInputDest.m_x);
    if (m_rcInputSource.m_height != 0)
        y = static_cast<int>(int64_t{y - m_rcInputSource.m_y} * m_rcInputDest.m_height / m_rcInputSource.m_height +
                             m_rcInputDest.m_y);
}

Widget* WidgetManager::GetEnabledWidgetAt(int x, int y, int* localX, int* localY)
{
    bool found = false;
    Widget* widget = FindWidgetAt(x, y, HitTestFlags(), found, localX, localY);
    // A disabled widget that is hit gives null, not the widget beneath it, so it still shields
    // what it covers.
    if (widget && widget->m_bDisabled)
        return nullptr;
    return widget;
}

// Callers set m_pOverWidget first, so the callback sees the new hover. The cursor flag is read
// after OnMouseEnter, which means a change made there counts, and the widget has to outlive its
// own callback.
void WidgetManager::EnterWidget(Widget* widget)
{
    ++m_iHoverNotices;
    widget->m_bIsOver = true;
    widget->OnMouseEnter();
    if (widget->m_bShowHandCursor)
        widget->SetHoverCursor(true);
}

void WidgetManager::LeaveWidget(Widget* widget)
{
    // Counted before the callback runs; RefreshMouseOver compares this counter to learn whether a
    // look sent any notice.
    ++m_iHoverNotices;
    widget->m_bIsOver = false;
    widget->OnMouseLeave();
    if (widget->m_bShowHandCursor)
        widget->SetHoverCursor(false);
}

void WidgetManager::DropHover()
{
    Widget* old = m_pOverWidget;
    if (!old)
        return;
    // Cleared before the notice, so a nested DropHover or ForgetWidget from OnMouseLeave finds no
    // hover and does not send a second leave.
    m_pOverWidget = nullptr;
    LeaveWidget(old);
}

void WidgetManager::TrackMouseOver(int x, int y)
{
    const int oldX = m_iMouseX;
    const int oldY = m_iMouseY;
    // Stored before any callback, so a RefreshMouseOver started from inside one already works with
    // the new point.
    m_iMouseX = x;
    m_iMouseY = y;

    int localX = 0;
    int localY = 0;
    Widget* widget = GetEnabledWidgetAt(x, y, &localX, &localY);
    if (widget != m_pOverWidget) {
        if (m_pOverWidget) {
            DropHover();
            // The leave callback may have changed the tree: removed (even deleted) the widget found
            // above, or added one whose arrival already moved the hover to it. Look again.
            if (m_pOverWidget)
                return;
            widget = GetEnabledWidgetAt(x, y, &localX, &localY);
        }
        m_pOverWidget = widget;
        if (widget) {
            EnterWidget(widget);
            // The enter callback may have taken the widget out of the tree.
            if (m_pOverWidget == widget)
                widget->OnMouseMove(localX, localY);
        }
    } else if (widget && (x != oldX || y != oldY)) {
        // The hovered widget is unchanged here, so it hears of a move only when the point differs;
        // a refresh at the same position stays silent.
        widget->OnMouseMove(localX, localY);
    }
}

// Looks again at the last mouse position. While a widget is pressed this can only take the hover
// away; giving it back is left to HandleMouseDrag, or to TrackMouseOver after the release.
void WidgetManager::RefreshMouseOver()
{
    const uint32_t notices = m_iHoverNotices;
    if (m_pPressedWidget) {
        if (m_pOverWidget && GetEnabledWidgetAt(m_iMouseX, m_iMouseY) != m_pPressedWidget)
            DropHover();
    } else if (m_bMouseInside) {
        TrackMouseOver(m_iMouseX, m_iMouseY);
    }
    // Settled only inside a run of moves and only when this look sent no enter or leave, since
    // such a callback may itself have changed the tree.
    m_bHoverSettled = m_iMovesDepth > 0 && m_iHoverNotices == notices;
}

void WidgetManager::BeginMoves()
{
    // Only the outermost pair resets the flag, so the first move of a run always makes a full
    // look.
    if (m_iMovesDepth++ == 0)
        m_bHoverSettled = false;
}

void WidgetManager::EndMoves()
{
    // The depth test keeps an EndMoves without a matching BeginMoves from driving the counter
    // below zero.
    if (m_iMovesDepth > 0 && --m_iMovesDepth == 0)
        m_bHoverSettled = false;
}

bool WidgetManager::HitArea::Holds(int32_t x, int32_t y) const
{
    if (everywhere)
        return true;
    const double px = x, py = y;
    // Left and top are inclusive, right and bottom exclusive: an area from 10 to 20 holds 10 but
    // not 20. An area to which nothing was added holds no point.
    return any && px >= left && px < right && py >= top && py < bottom;
}

namespace {

// Grows the area to the union of the widget's inset bounds and those of its whole subtree. The
// origin is the summed position of the widget's ancestors, so each level adds its own m_fX and
// m_fY before going down. A widget without size adds nothing itself, but its children are still
// walked.
void AddHitArea(WidgetManager::HitArea& area, Widget* widget, double originX, double originY, int depth)
{
    const Rect r = widget->GetInsetBounds();
    if (r.m_width > 0 && r.m_height > 0) {
        // Two pixels at the top level and one more per level below: a top-level widget at x 10
        // with width 100 covers 8 to 112.
        const double spare = depth + 2;
        const double left = originX + r.m_x - spare, top = originY + r.m_y - spare;
        const double right = originX + r.m_x + static_cast<double>(r.m_width) + spare;
        const double bottom = originY + r.m_y + static_cast<double>(r.m_height) + spare;
        if (!area.any) {
            area.left = left, area.top = top, area.right = right, area.bottom = bottom;
            area.any = true;
        } else {
            area.left = std::min(area.left, left), area.top = std::min(area.top, top);
            area.right = std::max(area.right, right), area.bottom = std::max(area.bottom, bottom);
        }
    }
    // Children are hit wherever they lie, inside their parent or not.
    for (Widget* child : widget->m_lstChildren)
        AddHitArea(area, child, originX + widget->m_fX, originY + widget->m_fY, depth + 1);
}

} // namespace

// Climbs from the widget's parent to this manager, summing positions and counting levels, so a
// top-level widget starts at origin 0 and depth 0. A climb that ends at null means the widget
// hangs elsewhere, and `everywhere` then makes Holds true so that no look is skipped.
WidgetManager::HitArea WidgetManager::GetHitArea(Widget* widget)
{
    HitArea area;
    double originX = 0.0, originY = 0.0;
    int depth = 0;
    WidgetContainer* parent = widget->m_pParent;
    for (; parent && parent != this; parent = parent->m_pParent, ++depth) {
        originX += parent->m_fX;
        originY += parent->m_fY;
    }
    if (parent != this) {
        area.everywhere = true;
        return area;
    }
    AddHitArea(area, widget, originX, originY, depth);
    return area;
}

// The caller must take `before` with GetHitArea ahead of the move, since the old place cannot be
// worked out afterwards. The new area is computed here, and only when the first two tests leave
// the question open, because it walks the whole subtree.
void WidgetManager::RefreshMouseOverAfterMove(Widget* moved, const HitArea& before)
{
    // Nothing under the mouse moved since a look that changed nothing: it would find the same.
    if (m_bHoverSettled && !before.Holds(m_iMouseX, m_iMouseY) && !GetHitArea(moved).Holds(m_iMouseX, m_iMouseY))
        return;
    RefreshMouseOver();
}

bool WidgetManager::HandleMouseMove(int x, int y)
{
    RecordInput();
    if (m_pApp)
        m_pApp->OnMouseMoveHook(x, y);
    // A press that hit no widget counts too, as HandleMouseDown sets the bit either way. Moves
    // then go through the drag path, which has no widget to notify but still keeps the position up
    // to date.
    if (m_iWidgetDownButtons != 0) {
        HandleMouseDrag(x, y);
    } else {
        m_bMouseInside = true;
        TrackMouseOver(x, y);
    }
    return true;
}

bool WidgetManager::HandleMouseDrag(int x, int y)
{
    RecordInput();
    m_bMouseInside = true;
    m_iMouseX = x;
    m_iMouseY = y;

    // During a drag only the pressed widget may be hovered; any other loses its hover at the first
    // drag.
    if (m_pOverWidget && m_pOverWidget != m_pPressedWidget)
        DropHover();

    if (Widget* pressed = m_pPressedWidget) {
        // Captured: the pressed widget gets every drag, in its own coordinates, wherever the mouse is.
        const Point origin = pressed->GetAbsolutePosition();
        // Can lie outside the widget: with its origin at (200, 50), a mouse at (190, 60) is sent
        // as (-10, 10).
        pressed->OnMouseDrag(x - origin.m_x, y - origin.m_y);
        // The callback may have ended the press or removed the widget, so the pointer must not be
        // used further.
        if (m_pPressedWidget != pressed)
            return true;
        Widget* under = GetEnabledWidgetAt(x, y);
        // The hover follows the mouse off the pressed widget and back onto it, with one enter or
        // leave per crossing.
        if (under == pressed) {
            if (!m_pOverWidget) {
                m_pOverWidget = pressed;
                EnterWidget(pressed);
            }
        } else if (m_pOverWidget) {
            DropHover();
        }
    }
    return true;
}

bool WidgetManager::HandleMouseDown(int x, int y, int clickCount)
{
    RecordInput();
    const int32_t bit = ButtonBit(clickCount);
    m_iAllDownButtons |= bit;

    TrackMouseOver(x, y);

    // A click outside the popup closes it and then carries on, so the hit test further down can
    // land on what the popup covered. The member is cleared before the removal, so callbacks no
    // longer see it as the current popup.
    if (m_pPopupWidget && !m_pPopupWidget->Contains(x, y)) {
        Widget* popup = m_pPopupWidget;
        m_pPopupWidget = nullptr;
        RemoveChild(popup);
    }

    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    // A hook that answers true swallows the click: the bit is then set in m_iAllDownButtons only,
    // and no widget becomes pressed.
    if (m_pApp && m_pApp->OnMouseDownHook(x, y, button, count))
        return true;

    int localX = 0;
    int localY = 0;
    // Looked up anew, as the hover callbacks, the popup removal and the hook may all have changed
    // the tree since TrackMouseOver.
    Widget* widget = GetEnabledWidgetAt(x, y, &localX, &localY);
    if (m_pPressedWidget) {
        // A further button goes to the widget that holds the mouse, in that widget's coordinates.
        if (widget != m_pPressedWidget) {
            const Point origin = m_pPressedWidget->GetAbsolutePosition();
            localX = x - origin.m_x;
            localY = y - origin.m_y;
        }
        widget = m_pPressedWidget;
    }

    m_iWidgetDownButtons |= bit;
    m_iLastButton = bit == WIDGET_BUTTON_LEFT ? 1 : (bit == WIDGET_BUTTON_RIGHT ? -1 : 2);

    m_pPressedWidget = widget;
    if (widget) {
        // The focus moves before the press is delivered, so OnMouseDown runs with the focus
        // already settled.
        if (widget->TakesFocusOnClick()) {
            SetFocus(widget);
            if (m_pPressedWidget != widget)
                return true; // the focus change took it out of the tree
        }
        widget->m_bIsDown = true;
        widget->OnMouseDown(localX, localY, clickCount);
    }
    return true;
}

bool WidgetManager::HandleMouseUp(int x, int y, int clickCount)
{
    RecordInput();
    const int32_t bit = ButtonBit(clickCount);
    int button = 0;
    int count = 0;
    SplitClickCount(clickCount, button, count);
    if (m_pApp && m_pApp->OnMouseUpHook(x, y, button, count))
        return true;

    m_iAllDownButtons &= ~bit;

    Widget* pressed = m_pPressedWidget;
    if (pressed && (m_iWidgetDownButtons & bit)) {
        m_iWidgetDownButtons &= ~bit;
        // The capture lasts until the last button is up: with left and right held (mask 3),
        // releasing right leaves 1 and keeps the widget pressed, and releasing left gives 0 and
        // frees it. This is done before OnMouseUp, so a widget removed in that callback gets no
        // second, forced release for the same button.
        if (m_iWidgetDownButtons == 0)
            m_pPressedWidget = nullptr;
        pressed->m_bIsDown = false;
        pressed->OnMouseUp(ReleaseCoord(x, pressed->m_fX), ReleaseCoord(y, pressed->m_fY), clickCount);
    } else {
        m_iWidgetDownButtons &= ~bit;
    }

    // With no press left to hold the hover, the widget now under the mouse can be entered.
    TrackMouseOver(x, y);
    return true;
}

// Used for releases the user did not make, when a pressed widget is forgotten or falls below a
// modal layer. Callers copy the mask and clear the pressed widget and its buttons first, so
// callbacks find no press in progress.
void WidgetManager::SendMouseUps(Widget* widget, int32_t buttonMask)
{
    // The click counts are those ButtonBit maps back to the same bits; a mask of 5 sends 1 and
    // then 3.
    static constexpr struct {
        int32_t bit;
        int clickCount;
    } kButtons[] = {{WIDGET_BUTTON_LEFT, 1}, {WIDGET_BUTTON_RIGHT, -1}, {WIDGET_BUTTON_MIDDLE, 3}};
    if (!widget)
        return;
    for (const auto& b : kButtons) {
        if (!(buttonMask & b.bit))
            continue;
        widget->m_bIsDown = false;
        widget->OnMouseUp(ReleaseCoord(m_iMouseX, widget->m_fX), ReleaseCoord(m_iMouseY, widget->m_fY),
                          b.clickCount);
    }
}

void WidgetManager::HandleMouseExit() { DropHover(); }

bool WidgetManager::HandleMouseWheel(int steps)
{
    RecordInput();
    // The wheel goes to the focus widget, not to the one under the mouse.
    if (m_pFocusWidget)
        m_pFocusWidget->OnMouseWheel(steps);
    return true;
}

bool WidgetManager::HandleKeyDown(int keyCode)
{
    RecordInput();
    // Codes outside 0 to 254 are not recorded as held, but the focus widget still receives them.
    if (keyCode >= 0 && keyCode < WIDGET_KEY_STATES)
        m_bKeyDown[keyCode] = true;
    if (m_pFocusWidget)
        m_pFocusWidget->OnKeyDown(keyCode);
    return true;
}

bool WidgetManager::HandleKeyUp(int keyCode)
{
    RecordInput();
    if (keyCode >= 0 && keyCode < WIDGET_KEY_STATES)
        m_bKeyDown[keyCode] = false;
    // The release of Tab is withheld while Control is held, in keeping with HandleKeyChar, which
    // keeps that combination from the focus widget.
    const bool ctrlTab = keyCode == WIDGET_KEY_TAB && m_bKeyDown[WIDGET_KEY_CONTROL];
    if (m_pFocusWidget && !ctrlTab)
        m_pFocusWidget->OnKeyUp(keyCode);
    return true;
}

bool WidgetManager::HandleKeyChar(char c)
{
    RecordInput();
    if (c == WIDGET_KEY_TAB && m_bKeyDown[WIDGET_KEY_CONTROL]) {
        // Control+Tab goes to its own widget and to nobody else.
        if (m_pCtrlTabWidget)
            m_pCtrlTabWidget->OnKeyChar(c);
        return true;
    }
    if (m_pFocusWidget)
        m_pFocusWidget->OnKeyChar(c);
    return true;
}

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == m_pFocusWidget)
        return;
    if (Widget* old = m_pFocusWidget) {
        // Cleared before the notice, so OnFocusLost already finds the manager without a focus
        // widget.
        m_pFocusWidget = nullptr;
        old->OnFocusLost();
    }
    // Null, or a widget not attached to this manager, leaves nothing focused. While the window
    // lacks the focus the widget is only recorded and not notified here.
    if (widget && widget->m_pManager == this) {
        m_pFocusWidget = widget;
        if (m_bWindowHasFocus)
            widget->OnFocusGained();
    }
}

void WidgetManager::OnWindowFocusLost()
{
    // A repeated call does nothing, so the focus widget is not told twice.
    if (!m_bWindowHasFocus)
        return;
    m_iAllDownButtons = 0;
    for (int key = 0; key < WIDGET_KEY_STATES; ++key) {
        if (!m_bKeyDown[key])
            continue;
        RecordInput();
        // Cleared before the notice as in HandleKeyUp, and Tab is withheld in the same way while
        // Control still counts as held.
        m_bKeyDown[key] = false;
        const bool ctrlTab = key == WIDGET_KEY_TAB && m_bKeyDown[WIDGET_KEY_CONTROL];
        if (m_pFocusWidget && !ctrlTab)
            m_pFocusWidget->OnKeyUp(key);
    }
    m_bWindowHasFocus = false;
    // Hit tests now go through m_NoFocusMasks, so the same point may give a different widget and
    // an earlier look no longer counts.
    m_bHoverSettled = false;
    // It stays the focus widget and is told again when the window gets the focus back.
    if (m_pFocusWidget)
        m_pFocusWidget->OnFocusLost();
}

// Each reference is cleared before its callback runs, so a callback that comes back here, or asks
// the manager for its state, no longer finds the widget in that role. The widget must still be
// alive, as it receives up to three kinds of notice.
void WidgetManager::ForgetWidget(Widget* widget)
{
    if (!widget)
        return;
    m_bHoverSettled = false;
    if (m_pOverWidget == widget) {
        m_pOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (m_pPressedWidget == widget) {
        m_pPressedWidget = nullptr;
        // The mask is saved before the member is zeroed, because it tells SendMouseUps which
        // releases the widget is still owed.
        const int32_t mask = m_iWidgetDownButtons;
        m_iWidgetDownButtons = 0;
        SendMouseUps(widget, mask);
    }
    if (m_pFocusWidget == widget) {
        m_pFocusWidget = nullptr;
        widget->OnFocusLost();
    }
    if (m_pBaseModalWidget == widget)
        m_pBaseModalWidget = nullptr;
}

// Installs the new base and masks first and then takes hover, press and focus from widgets drawn
// before the base, so the callbacks already run under the new layer. Masks that remove neither the
// mouse nor the focus bit take nothing away.
void WidgetManager::SetModalLayer(Widget* widget, const WidgetFlagsMod& belowMasks)
{
    m_bHoverSettled = false;
    m_pBaseModalWidget = widget;
    m_BelowModalMasks = belowMasks;

    if (belowMasks.m_removeFlags & WIDGETFLAGS_ALLOW_MOUSE) {
        if (m_pOverWidget && IsDrawnBefore(m_pOverWidget, widget))
            DropHover();
        if (Widget* pressed = m_pPressedWidget; pressed && IsDrawnBefore(pressed, widget)) {
            const int32_t mask = m_iWidgetDownButtons;
            // The press ends before the releases go out, so OnMouseUp cannot find this widget
            // still captured.
            m_pPressedWidget = nullptr;
            m_iWidgetDownButtons = 0;
            SendMouseUps(pressed, mask);
        }
    }
    if (belowMasks.m_removeFlags & WIDGETFLAGS_ALLOW_FOCUS) {
        if (Widget* focus = m_pFocusWidget; focus && IsDrawnBefore(focus, widget)) {
            m_pFocusWidget = nullptr;
            focus->OnFocusLost();
        }
    }
}

void WidgetManager::PushModalLayer(Widget* widget, const WidgetFlagsMod& belowMasks)
{
    // Recorded before SetModalLayer, which may drop the focus; saved afterwards, the focus to
    // return to would already be lost.
    m_lstModalLayers.push_back(ModalLayerRecord{widget, m_pBaseModalWidget, m_pFocusWidget, m_BelowModalMasks});
    SetModalLayer(widget, belowMasks);
}

void WidgetManager::PopModalLayer(Widget* widget)
{
    // Layers close strictly newest first; a request for an older layer is ignored.
    if (m_lstModalLayers.empty() || m_lstModalLayers.back().m_widget != widget)
        return;
    for (;;) {
        // The record stays in the list while the layer changes, so removals still clear its fields.
        ModalLayerRecord& record = m_lstModalLayers.back();
        SetModalLayer(record.m_prevBaseModalWidget, record.m_prevBelowModalMasks);
        // Read after SetModalLayer, whose callbacks may have changed the record.
        Widget* prevFocus = record.m_prevFocusWidget;
        // With layer B pushed over A, popping B finds A recorded as its base and stops. Popping A
        // then finds no base, but it is the only record, so the loop ends there as well.
        const bool hadBase = record.m_prevBaseModalWidget != nullptr;
        const bool only = m_lstModalLayers.size() == 1;
        m_lstModalLayers.pop_back();
        // The earlier focus returns only when nothing holds the focus now, so a widget that gained
        // it in the meantime keeps it.
        if (!m_pFocusWidget && prevFocus) {
            m_pFocusWidget = prevFocus;
            prevFocus->OnFocusGained();
        }
        // A record without a base lay on a widget removed meanwhile: pop the next one as well.
        if (hadBase || only || m_lstModalLayers.empty())
            break;
    }
}

} // namespace Vyrn
