/*
 * Turns arrow hovers, arrow clicks and picture drags into the scroll of a wide scene. Clicks and
 * hovers move just the spring's target, and the spring then carries the position after it; a drag
 * sets both at once, so the picture sticks to the pointer. Each update takes a time step, lets a
 * rested arrow move the target, then steps the spring and hands the position to the layout
 * manager. Without a layout manager the range and the shown scroll read as 0 and nothing is
 * applied to layers.
 */
#include "scenes/common/ScenePanorama.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameClock.h"
#include "hogame/GameInterfaces.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "widgets/Widget.h"
#include "widgets/WidgetContainer.h"

namespace {

constexpr float kHoverDelay = 0.5f;
constexpr float kHoverSpeed = 600.0f;
constexpr float kMaxStep = 0.1f;
constexpr int kArrowCursor = 1;
constexpr int kScrollLeftCursor = 3;
constexpr int kScrollRightCursor = 4;
constexpr int kHandCursor = 14;

// The scroll the layers show: the widest layer's offset with its sign reversed.
float ShownScroll()
{
    if (!gLayoutManager)
        return 0.0f;
    const int widest = gLayoutManager->GetWidestLayer();
    // The index is checked while still an int: a -1 cast to size_t would become a huge subscript.
    if (widest < 0 || widest >= HX_LAYER_COUNT)
        return 0.0f;
    return -gLayoutManager->m_fLayerOffsetX[static_cast<size_t>(widest)];
}

} // namespace

// The callback's x plus where the origin's framework widget sits, which moves with its layer.
bool TScenePanorama::DragX(void* info, float& x) const
{
    const auto* record = static_cast<const hxCallbackInfo*>(info);
    x = record ? static_cast<float>(record->x) : 0.0f;
    hxWidget* origin = gLayoutManager ? gLayoutManager->FindWidget(m_style.dragOrigin) : nullptr;
    auto* widget = origin ? dynamic_cast<Vyrn::WidgetContainer*>(origin->GetWidget()) : nullptr;
    // The origin's own x is added so that start and current x are measured the same way. With no
    // origin widget x stays the bare pointer value, and the return value tells the caller whether
    // the style accepts that.
    if (widget)
        x += widget->m_fX;
    return widget || !m_style.dragNeedsOrigin;
}

void TScenePanorama::SetCursor(int kind)
{
    if (m_game.m_pCursor)
        m_game.m_pCursor->SetKind(kind);
}

TScenePanorama::TScenePanorama(THiddenObjectGame& game, const PanoramaStyle& style) : m_game(game), m_style(style)
{
    m_stiffness = style.stiffness;
    // Twice the root of the stiffness is critical damping for a unit mass, the quickest approach
    // that does not swing past the target: a stiffness of 100 gives 20.
    m_damping = 2.0f * std::sqrt(style.stiffness);
    m_restDistance = 0.001f;
    m_restSpeed = 1e10f;
    m_stopAtCrossing = true;
}

// Position and target have to change together; setting the position alone would let the next
// Settle pull the picture back towards the old target.
void TScenePanorama::Rest(float position)
{
    m_position = position;
    m_target = position;
}

float TScenePanorama::ScrollRange()
{
    return gLayoutManager ? static_cast<float>(gLayoutManager->GetScrollRange()) : 0.0f;
}

void TScenePanorama::OnLeftClick() { m_target = 0.0f; }

void TScenePanorama::OnRightClick() { m_target = ScrollRange(); }

void TScenePanorama::OnLeftEnter()
{
    // The room is judged by the target, not by the shown position, so during a glide the cursor
    // already answers to where the picture will end up.
    if (!m_style.scrollCursorNeedsRoom || m_target > 0.0f)
        SetCursor(kScrollLeftCursor);
    // The hover is stamped even when the cursor was left alone; Glide measures its delay from this
    // time and reads 0 as not hovered.
    m_fLeftArrowTime = static_cast<float>(GetGameTime());
}

void TScenePanorama::OnRightEnter()
{
    if (!m_style.scrollCursorNeedsRoom || ScrollRange() > m_target)
        SetCursor(kScrollRightCursor);
    m_fRightArrowTime = static_cast<float>(GetGameTime());
}

void TScenePanorama::OnLeftLeave()
{
    SetCursor(kArrowCursor);
    m_fLeftArrowTime = 0.0f;
}

void TScenePanorama::OnRightLeave()
{
    SetCursor(kArrowCursor);
    m_fRightArrowTime = 0.0f;
}

void TScenePanorama::OnDragStart(void* info)
{
    float x = 0.0f;
    if (!DragX(info, x))
        return;
    m_bDragging = true;
    // The start is taken from what the layers show rather than from the spring's position, and
    // OnDrag counts from this fixed point, so rounding does not add up from one move to the next.
    m_iDragStartScroll = static_cast<int>(ShownScroll());
    m_iDragStartX = static_cast<int>(x);
    // Drops whatever distance was still to be travelled, so that a click's jump does not go on
    // under the held pointer.
    m_target = m_position;
    SetCursor(kHandCursor);
}

void TScenePanorama::OnDrag(void* info)
{
    float x = 0.0f;
    if (!m_bDragging || !DragX(info, x))
        return;
    // Moving the pointer left raises the scroll: started at scroll 200 with x 500, an x of 450
    // gives 200 - (450 - 500) = 250.
    Rest(static_cast<float>(m_iDragStartScroll) - (x - static_cast<float>(m_iDragStartX)));
    SetCursor(kHandCursor);
}

void TScenePanorama::OnDragEnd()
{
    m_bDragging = false;
    SetCursor(kArrowCursor);
}

float TScenePanorama::NextStep()
{
    const float now = static_cast<float>(GetGameTime());
    const float dt = now - m_fLastUpdateTime;
    // The full time is stored before the step is cut, so the surplus of a long stall is dropped
    // and not caught up later. After a 2 s stall the step is 0.1 s and a hover glides 60 units,
    // not 1200. A clock that went back gives 0.
    m_fLastUpdateTime = now;
    return std::clamp(dt, 0.0f, kMaxStep);
}

void TScenePanorama::Glide(float dt)
{
    const float range = ScrollRange();
    if (m_style.arrowCursorAtEnds) {
        const int kind = m_game.m_pCursor ? m_game.m_pCursor->GetKind() : 0;
        // Exact float comparison works here because clicks and the glide's min and max assign
        // exactly 0 or the range. The test runs before the glide below, so a glide that reaches
        // its end changes the cursor on the next update.
        if ((m_target == 0.0f && kind == kScrollLeftCursor) || (m_target == range && kind == kScrollRightCursor))
            SetCursor(kArrowCursor);
    }
    const float now = static_cast<float>(GetGameTime());
    // The right arrow wins: while it is rested on, the left one is not looked at.
    if (m_fRightArrowTime > 0.0f) {
        if (now - m_fRightArrowTime > kHoverDelay)
            m_target = std::min(m_target + kHoverSpeed * dt, range);
    } else if (m_fLeftArrowTime > 0.0f && now - m_fLeftArrowTime > kHoverDelay) {
        m_target = std::max(m_target - kHoverSpeed * dt, 0.0f);
    }
}

void TScenePanorama::Settle(float dt)
{
    // The spring is stepped first so that the layers get this update's position and not the
    // previous one.
    StepDampedSpring(*this, dt);
    if (gLayoutManager)
        gLayoutManager->SetScrollPosition(m_position);
}

void TScenePanorama::Update()
{
    const float dt = NextStep();
    Glide(dt);
    Settle(dt);
}

void BindPanoramaCallbacks(const char* prefix, std::initializer_list<const char*> catchers, bool bind)
{
    // Looks the widget up anew for each property, so no pointer is kept between calls and a widget
    // that is not found just loses its own entries.
    auto set = [prefix, bind](const char* widget, const char* property, const char* event) {
        hxWidget* found = gLayoutManager ? gLayoutManager->FindWidget(widget) : nullptr;
        if (found)
            found->SetValueByName(property, bind ? std::string(prefix) + event : std::string(), 0);
    };
    set("ScrollLeft", "OnClickCallback", "_SLEFT_CLICK");
    set("ScrollLeft", "OnMouseEnterCallback", "_SLEFT_ENTER");
    set("ScrollLeft", "OnMouseLeaveCallback", "_SLEFT_LEAVE");
    set("ScrollRight", "OnClickCallback", "_SRIGHT_CLICK");
    set("ScrollRight", "OnMouseEnterCallback", "_SRIGHT_ENTER");
    set("ScrollRight", "OnMouseLeaveCallback", "_SRIGHT_LEAVE");
    for (const char* catcher : catchers) {
        set(catcher, "OnClickCallback", "_mouse_down");
        set(catcher, "OnMouseDragCallback", "_mouse_drag");
        set(catcher, "OnMouseUpCallback", "_mouse_up");
    }
}
