/*
 * Runs a sliding-block puzzle in which each box moves along one axis and the board is solved once
 * the sideways goal boxes lie within their range. A box is a pair of widgets: the position widget
 * supplies the geometry for the collision tests, and the visible one receives the mouse and is
 * moved along with it. Boxes are added first, then goals, which are looked up among the boxes. A
 * press marks the box as dragged, each move tests the way and shifts both widgets, and a solved
 * board drops its mouse handlers and runs the solved callback.
 */
#include "hogame/TBoxBoxGame.h"

#include <algorithm>
#include <cmath>

#include "core/VyrnUtil.h"
#include "hogame/GameInterfaces.h"
#include "layout/hxBitmapWidget.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"

namespace {

// The ends may come in either order and both count as inside: Between(5, 9, 5) is true.
bool Between(float v, float a, float b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// Where the picture's drawn part begins: a bitmap's opaque bounds, 0 for other widgets and for a
// bitmap with nothing drawn.
int OpaqueLeft(hxWidget* w)
{
    auto* bitmap = dynamic_cast<hxBitmapWidget*>(w);
    return bitmap ? std::max(0, bitmap->GetOpaqueLeft()) : 0;
}

int OpaqueTop(hxWidget* w)
{
    auto* bitmap = dynamic_cast<hxBitmapWidget*>(w);
    return bitmap ? std::max(0, bitmap->GetOpaqueTop()) : 0;
}

const hxCallbackInfo* Info(void* p) { return static_cast<const hxCallbackInfo*>(p); }

} // namespace

// Boxes are compared by the name of their position widget, not by pointer. A box without that
// widget equals only another one without it.
bool TBoxBoxItem::operator==(const TBoxBoxItem& other) const
{
    if (!positionWidget || !other.positionWidget)
        return positionWidget == other.positionWidget;
    return std::string(positionWidget->GetName()) == other.positionWidget->GetName();
}

// Numbers the games so that each registers its callbacks under its own names. It is only ever
// raised, so a destroyed game's number is not handed out again. Being a static of the template, it
// counts separately for each Steps value.
template <int Steps>
int TBoxBoxGame<Steps>::gInstanceCounter = 0;

template <int Steps>
TBoxBoxGame<Steps>::TBoxBoxGame()
{
    const int n = ++gInstanceCounter;
    const std::string suffix = std::to_string(n);
    m_szOnMouseDown = "cbOnBoxBoxGameMouseDown" + suffix;
    m_szOnMouseMove = "cbOnBoxBoxGameMouseMove" + suffix;
    m_szOnMouseUp = "cbOnBoxBoxGameMouseUp" + suffix;
    m_szOnMouseEnter = "cbOnBoxBoxGameMouseEnter" + suffix;
    m_szOnMouseLeave = "cbOnBoxBoxGameMouseLeave" + suffix;
    using F = ThxFunctor<TBoxBoxGame<Steps>>;
    // Names and handlers belong together by position, so the two arrays must keep the same order.
    const std::string names[] = {m_szOnMouseDown, m_szOnMouseMove, m_szOnMouseUp, m_szOnMouseEnter, m_szOnMouseLeave};
    const typename F::MemberFn handlers[] = {&TBoxBoxGame::OnMouseDown, &TBoxBoxGame::OnMouseMove,
                                             &TBoxBoxGame::OnMouseUp, &TBoxBoxGame::SetCursorHandCallback,
                                             &TBoxBoxGame::OnMouseLeave};
    m_callbacks = hxRegisterCallback::Register(this, names, handlers);
}

template <int Steps>
TBoxBoxGame<Steps>::~TBoxBoxGame() = default;

// Axis 1 slides left and right, axis 0 up and down. A box that is not movable gets no mouse
// handlers but still stands in the way of the others. A missing widget, or a position widget
// already on the board, makes the call do nothing, so a repeat does not change the axis either.
template <int Steps>
void TBoxBoxGame<Steps>::AddBox(const std::string& positionName, const std::string& visibleName, int axis,
                                bool movable)
{
    if (!gLayoutManager)
        return;
    hxWidget* position = gLayoutManager->FindWidget(positionName);
    hxWidget* visible = gLayoutManager->FindWidget(visibleName);
    if (!position || !visible)
        return;
    for (const TBoxBoxItem& box : m_boxes)
        if (box.positionWidget && positionName == box.positionWidget->GetName())
            return;
    TBoxBoxItem box;
    box.positionWidget = position;
    box.visibleWidget = visible;
    box.axis = axis;
    // The place in m_boxes numbers the box's saved attributes, so the boxes must be added in the
    // same order before Load as they were before Save.
    m_boxes.push_back(box);
    if (movable) {
        visible->SetValueByName("OnClickCallback", m_szOnMouseDown, 0);
        visible->SetValueByName("OnMouseDragCallback", m_szOnMouseMove, 0);
        visible->SetValueByName("OnMouseUpCallback", m_szOnMouseUp, 0);
        visible->SetValueByName("OnMouseEnterCallback", m_szOnMouseEnter, 0);
        visible->SetValueByName("OnMouseLeaveCallback", m_szOnMouseLeave, 0);
    }
}

// Looks for the box by its visible widget's name, so AddBox must come first; an unknown name or a
// repeated goal changes nothing.
template <int Steps>
void TBoxBoxGame<Steps>::AddGoal(const std::string& visibleName)
{
    for (const TBoxBoxItem& goal : m_goals) {
        DebugPrint(" %s, %s \n", visibleName.c_str(), goal.visibleWidget->GetName());
        if (visibleName == goal.visibleWidget->GetName())
            return;
    }
    for (TBoxBoxItem& box : m_boxes) {
        DebugPrint(" %s, %s \n", visibleName.c_str(), box.visibleWidget->GetName());
        if (visibleName == box.visibleWidget->GetName()) {
            box.goal = true;
            // The goal list holds a copy, but the copy points to the same widgets, so IsSolved
            // reads the box's live position.
            TBoxBoxItem goal = box;
            goal.rangeStart = -2048.0f;
            goal.rangeEnd = 400.0f;
            m_goals.push_back(goal);
            return;
        }
    }
}

// Takes the rock off the board unless it is a goal. Boxes after it move down one index, and with
// them their attribute numbers, so Save and Load must both run with the rock present or both
// without it.
template <int Steps>
void TBoxBoxGame<Steps>::RemoveRockBox()
{
    static const char* const kRock = "puzzlec_rock_anim";
    for (const TBoxBoxItem& goal : m_goals)
        if (std::string(goal.positionWidget->GetName()) == kRock)
            return;
    std::erase_if(m_boxes, [](const TBoxBoxItem& box) { return std::string(box.positionWidget->GetName()) == kRock; });
}

template <int Steps>
void TBoxBoxGame<Steps>::ClearCallbacks()
{
    for (TBoxBoxItem& box : m_boxes) {
        // The same five properties that AddBox sets; a handler added there belongs in this list
        // too. Immovable boxes are included because AddBox does not note which ones were given
        // handlers.
        for (const char* property : {"OnClickCallback", "OnMouseDragCallback", "OnMouseUpCallback",
                                     "OnMouseEnterCallback", "OnMouseLeaveCallback"})
            box.visibleWidget->SetValueByName(property, "", 0);
    }
}

template <int Steps>
void TBoxBoxGame<Steps>::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    // Appends without looking for an earlier "TBoxBoxGame", while Load reads the first one, so the
    // parent should be a fresh element, such as ReplacePart gives.
    XmlElementRef element = parent.AppendChild("TBoxBoxGame");
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const std::string n = std::to_string(i);
        const TBoxBoxItem& box = m_boxes[i];
        // Positions are cut to whole numbers, and the box's index ends the name: the third box at
        // Left 12.7 writes Widget_Left2 as 12.
        element.SetAttribute("Widget_Left" + n, static_cast<int>(box.positionWidget->GetLeft()));
        element.SetAttribute("Widget_Top" + n, static_cast<int>(box.positionWidget->GetTop()));
        element.SetAttribute("faceWidget_Left" + n, static_cast<int>(box.visibleWidget->GetLeft()));
        element.SetAttribute("faceWidget_Top" + n, static_cast<int>(box.visibleWidget->GetTop()));
    }
}

template <int Steps>
void TBoxBoxGame<Steps>::Load(XmlElementRef parent)
{
    XmlElementRef element = parent.FirstChildElement("TBoxBoxGame");
    if (!element) {
        // An older profile without the board: the boxes stay where they are.
        DebugPrint("TBoxBoxGame: no saved board, boxes left in place\n");
        return;
    }
    // An attribute that is absent or cannot be read counts as 0, so a box the element does not
    // list goes to Left 0, Top 0.
    auto read = [element](const std::string& name) {
        int value = 0;
        if (!element.ReadInt(name, &value))
            value = 0;
        return value;
    };
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        const std::string n = std::to_string(i);
        TBoxBoxItem& box = m_boxes[i];
        box.positionWidget->SetFloatByName("Left", static_cast<float>(read("Widget_Left" + n)), 0);
        box.positionWidget->SetFloatByName("Top", static_cast<float>(read("Widget_Top" + n)), 0);
        box.visibleWidget->SetFloatByName("Left", static_cast<float>(read("faceWidget_Left" + n)), 0);
        box.visibleWidget->SetFloatByName("Top", static_cast<float>(read("faceWidget_Top" + n)), 0);
    }
}

// Maps the sender of a mouse event to its box by the visible widget's name. The pointer leads into
// m_boxes and must not be kept across adding or removing a box.
template <int Steps>
TBoxBoxItem* TBoxBoxGame<Steps>::FindBox(hxWidget* widget)
{
    if (!widget)
        return nullptr;
    for (TBoxBoxItem& box : m_boxes)
        if (std::string(box.visibleWidget->GetName()) == widget->GetName())
            return &box;
    return nullptr;
}

template <int Steps>
TBoxBoxItem* TBoxBoxGame<Steps>::DraggedBox()
{
    for (TBoxBoxItem& box : m_boxes)
        if (box.dragging)
            return &box;
    return nullptr;
}

// Tells whether a rectangle lies inside the board area and touches no box other than the dragged
// one. A dragged goal box skips the area test, so the area's edge does not hold it back.
template <int Steps>
bool TBoxBoxGame<Steps>::IsPlaceFree(float x, float y, float w, float h)
{
    TBoxBoxItem* dragged = DraggedBox();
    if (!dragged || !dragged->goal) {
        // The far edge is outside: in an area starting at 0 and 100 wide, a box 40 wide fits at 59
        // (59 + 40 = 99) but not at 60.
        auto insideX = [this](float v) { return v >= m_areaX && v < m_areaX + m_areaWidth; };
        auto insideY = [this](float v) { return v >= m_areaY && v < m_areaY + m_areaHeight; };
        if (!insideX(x) || !insideX(x + w) || !insideY(y) || !insideY(y + h))
            return false;
    }
    for (TBoxBoxItem& box : m_boxes) {
        if (box.dragging)
            continue;
        const float L = box.positionWidget->GetLeft();
        const float T = box.positionWidget->GetTop();
        // The far edges are built from the whole-number part of the position: Left 10.6 and width
        // 50 give 60.
        const float R = static_cast<float>(static_cast<int>(L) + box.positionWidget->GetWidth());
        const float B = static_cast<float>(static_cast<int>(T) + box.positionWidget->GetHeight());
        // The first half looks for the asked rectangle's edges within the box, the second for the
        // box's edges within the rectangle, which catches a small box lying wholly inside a larger
        // one. Shared edges count as hits: where the rows overlap, a box from 0 to 50 blocks x =
        // 50 and leaves 51 free.
        const bool hit = ((Between(x, L, R) || Between(x + w, L, R)) && (Between(y, T, B) || Between(y + h, T, B))) ||
                         ((Between(L, x, x + w) || Between(R, x, x + w)) && (Between(T, y, y + h) || Between(B, y, y + h)));
        if (hit) {
            DebugPrint("Widget %s \n", box.visibleWidget->GetName());
            return false;
        }
    }
    return true;
}

// Only goals on axis 1 are tested; the others are passed over, so without a sideways goal the
// answer is true.
template <int Steps>
bool TBoxBoxGame<Steps>::IsSolved()
{
    for (TBoxBoxItem& goal : m_goals) {
        if (goal.axis != 1)
            continue;
        const float left = goal.positionWidget->GetLeft();
        const float right = left + goal.positionWidget->GetWidth();
        // With the range from AddGoal, -2048 to 400, a box 100 wide is home at Left 300 and not
        // yet at 301.
        if (!(left >= goal.rangeStart && right <= goal.rangeEnd))
            return false;
    }
    return true;
}

template <int Steps>
void TBoxBoxGame<Steps>::SetCursorKind(int kind)
{
    if (m_pCursor)
        m_pCursor->SetKind(kind);
}

template <int Steps>
void TBoxBoxGame<Steps>::OnMouseDown(void* p)
{
    const hxCallbackInfo* info = Info(p);
    TBoxBoxItem* box = info ? FindBox(static_cast<hxWidget*>(info->sender)) : nullptr;
    if (!box)
        return;
    // Ends a drag whose mouse-up did not reach its box. This keeps at most one box dragging, which
    // DraggedBox relies on when it returns the first it finds.
    for (TBoxBoxItem& other : m_boxes)
        other.dragging = false;
    box->dragging = true;
    SetCursorKind(14);
    // The grab point stays fixed for the whole drag, and OnMouseMove adds the distance from it to
    // the box's current position. That adds up only while the event's coordinates are measured
    // from the widget that moves along.
    m_grabX = info->x;
    m_grabY = info->y;
    // Also fixed for the drag, so each move tests the way from where the box was picked up, not
    // from its last position.
    m_dragStartLeft = box->positionWidget->GetLeft() + OpaqueLeft(box->positionWidget);
    m_dragStartTop = box->positionWidget->GetTop() + OpaqueTop(box->positionWidget);
}

// Only ends the drag: the moves have already placed the box, and nothing snaps here.
template <int Steps>
void TBoxBoxGame<Steps>::OnMouseUp(void* p)
{
    const hxCallbackInfo* info = Info(p);
    if (TBoxBoxItem* box = info ? FindBox(static_cast<hxWidget*>(info->sender)) : nullptr)
        box->dragging = false;
}

template <int Steps>
void TBoxBoxGame<Steps>::OnMouseLeave(void*)
{
    SetCursorKind(1);
}

template <int Steps>
void TBoxBoxGame<Steps>::SetCursorHandCallback(void*)
{
    SetCursorKind(14);
}

// Shifts the dragged box along its own axis and ignores the mouse's movement across it. The way
// from the drag start to the new place is sampled at Steps + 1 points, so a box standing at a
// point in between stops the move even when the target itself is free.
template <int Steps>
void TBoxBoxGame<Steps>::OnMouseMove(void* p)
{
    const hxCallbackInfo* info = Info(p);
    TBoxBoxItem* box = info ? FindBox(static_cast<hxWidget*>(info->sender)) : nullptr;
    if (!box || !box->dragging)
        return;
    hxWidget* position = box->positionWidget;
    const float w = static_cast<float>(position->GetWidth());
    const float h = static_cast<float>(position->GetHeight());
    auto stepFree = [this, w, h](float x, float y) {
        return IsPlaceFree(x, y, w, h) || IsPlaceFree(x - 1, y - 1, w + 2, h + 2);
    };
    if (box->axis == 1) {
        const float newLeft = position->GetLeft() + static_cast<float>(info->x - m_grabX);
        const float top = position->GetTop();
        bool allowed = true;
        // With Steps 6, a start of 100 and a new Left of 160, the points tested are 100, 110 and
        // so on up to 160; the first one blocked ends the loop.
        for (int i = 0; i <= Steps && allowed; ++i)
            allowed = stepFree(m_dragStartLeft + (newLeft - m_dragStartLeft) * i / Steps, top);
        // These limits also hold goal boxes, which skip the area test. Only the goal's own range
        // in the next condition can overrule them.
        if (newLeft > 600.0f || newLeft < -466.0f)
            allowed = false;
        if (allowed || (box->goal && Between(newLeft, box->rangeStart, box->rangeEnd))) {
            // Cut to a whole pixel, -3.7 to -3, and given to both widgets so that the picture and
            // the collision box stay together.
            const float left = static_cast<float>(static_cast<int>(newLeft));
            position->SetFloatByName("Left", left, 0);
            box->visibleWidget->SetFloatByName("Left", left, 0);
        }
        SolvedStep();
    } else if (box->axis == 0) {
        const float newTop = position->GetTop() + static_cast<float>(info->y - m_grabY);
        const float left = position->GetLeft();
        bool allowed = true;
        for (int i = 0; i <= Steps && allowed; ++i)
            allowed = stepFree(left, m_dragStartTop + (newTop - m_dragStartTop) * i / Steps);
        const float top = static_cast<float>(static_cast<int>(newTop));
        // A vertical move cannot change the answer of IsSolved, which depends on axis 1 goals
        // alone, so a free one returns without testing it.
        if (allowed) {
            position->SetFloatByName("Top", top, 0);
            box->visibleWidget->SetFloatByName("Top", top, 0);
            return;
        }
        if (!box->goal)
            return;
        if (Between(newTop, box->rangeStart, box->rangeEnd)) {
            position->SetFloatByName("Top", top, 0);
            box->visibleWidget->SetFloatByName("Top", top, 0);
        }
        SolvedStep();
    }
}

// Runs the solved callback by name if one is set, otherwise through the object, which is not
// deleted here.
template <int Steps>
void TBoxBoxGame<Steps>::SolvedStep()
{
    if (!IsSolved())
        return;
    ClearCallbacks();
    if (!m_szSolvedCallback.empty()) {
        const std::string name = m_szSolvedCallback;
        // Forgotten before the call, here and in the branch below, so the same callback does not
        // run twice and one set during the call is kept.
        m_szSolvedCallback.clear();
        hxRegisterCallback::Run(name, nullptr);
    } else if (m_pSolvedCallback) {
        ThxFunctorBase* callback = m_pSolvedCallback;
        m_pSolvedCallback = nullptr;
        callback->Invoke(nullptr);
    }
}

// The member bodies are defined in this source file, so any other Steps value needs its own line
// here to link.
template class TBoxBoxGame<6>;
