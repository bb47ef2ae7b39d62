// The drawn cursor, its carried item and the fly-back of a scene item that nothing used.
#include "hogame/TGameCursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/GameClock.h"
#include "core/ValueUtil.h"
#include "hogame/FinishedFlight.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "platform/MessageQueue.h"
#include "platform/WindowMessages.h"
#include "layout/LayoutAppServices.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr const char* kCursorLayout = "screen\\cursor\\layout.xml";
constexpr const char* kActionAnimation = "Screen\\Cursor\\action.xml";
constexpr double kPenaltySeconds = 3.0;

// Kind 1..14 to its place in kCursorWidgetNames.
constexpr int kWidgetOfKind[kCursorWidgetCount + 1] = {-1, 0, 1, 2, 3, 6, 7, 8, 9, 11, 10, 13, 12, 5, 4};
// Places in kCursorWidgetNames, not kinds: the hand is place 4 but kind 14.
constexpr int kArrow = 0;
constexpr int kAction = 1;
constexpr int kHand = 4;

// Text that is not a number reads as 0. Unlike Set, this needs a widget that is not null.
int IntProp(hxWidget* w, const char* name)
{
    std::string out;
    w->GetValueByName(name, out);
    return std::atoi(out.c_str());
}

void Set(hxWidget* w, const char* name, const std::string& value)
{
    if (w)
        w->SetValueByName(name, value, 0);
}

Vyrn::WidgetManager* Manager() { return Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr; }

int MouseY()
{
    Vyrn::WidgetManager* manager = Manager();
    return manager ? manager->m_iMouseY : 0;
}

unsigned int UpdateCount() { return gGameApp ? gGameApp->m_iUpdateCount : 0; }

} // namespace

// The order is relied on by kWidgetOfKind and by kArrow, kAction and kHand; change them together.
const char* const TGameCursor::kCursorWidgetNames[kCursorWidgetCount] = {
    "cursor_arrow",  "cursor_action", "cursor_scroll_left", "cursor_scroll_right", "cursor_hand",
    "cursor_zoom",   "cursor_goback", "cursor_gofwd",       "cursor_goleft",       "cursor_goright",
    "cursor_gofl",   "cursor_gofr",   "cursor_gobl",        "cursor_gobr",
};

TGameCursor::TGameCursor()
{
    Resize(0, 0, 100, 100);
    m_bMouseVisible = false;
}

// Leaves the parent first, so it keeps no pointer to a destroyed child.
TGameCursor::~TGameCursor()
{
    if (m_bAdded && m_pParent)
        m_pParent->RemoveChild(this);
}

// ---- set-up ----

void TGameCursor::Init()
{
    if (gLayoutManager)
        gLayoutManager->LoadLayout(kCursorLayout, false);
    FindCursorWidgets();
    // Has to follow FindCursorWidgets, which resets the kind to 0.
    SetKind(1);
    if (gAnimationManager)
        if (AnimationContainer* action = gAnimationManager->GetAnimation(kActionAnimation))
            action->Play(action->m_iWorkingStart, action->m_iWorkingEnd, true, nullptr);
}

// Run again whenever the layouts have been reloaded, since the stored pointers go stale with them.
// A widget that is not found stays null, and UpdateFraction then draws nothing at all.
void TGameCursor::FindCursorWidgets()
{
    for (int i = 0; i < kCursorWidgetCount; ++i) {
        hxWidget* w = gLayoutManager ? gLayoutManager->FindWidget(kCursorWidgetNames[i]) : nullptr;
        m_pCursorWidgets[i] = w;
        // One above the carried item's 249, so the pointer stays on top of what it carries.
        Set(w, "zOrder", "250");
        Set(w, "IgnoreMouseClicks", "1");
    }
    // The old item belonged to the layouts just unloaded.
    m_pAttachedWidget = nullptr;
    m_pCurrentWidget = nullptr;
    m_iKind = 0;
}

void TGameCursor::AddToWidgetManager()
{
    Vyrn::WidgetManager* manager = Manager();
    if (!manager || m_bAdded)
        return;
    manager->AddChild(this);
    m_bAdded = true;
    if (gGameApp && !(gLayoutManager && gLayoutManager->m_bEditorMode)) {
        gGameApp->m_iCursorKind = 11;
        gGameApp->ApplyCursor();
    }
}

// ---- kinds ----

void TGameCursor::SetKind(int kind)
{
    // Only records the kind; the picture changes when ApplyKind runs in the next drawn frame.
    if (kind != m_iKind)
        m_iKind = kind;
}

// While an item is carried, kind 1 shows the hand instead of the arrow; other kinds keep their
// picture. Kind 5, for example, maps to place 6, "cursor_goback".
hxWidget* TGameCursor::WidgetOfKind(int kind) const
{
    if (kind == 1 && m_pAttachedWidget)
        return m_pCursorWidgets[kHand];
    if (kind < 1 || kind > kCursorWidgetCount)
        return nullptr;
    return m_pCursorWidgets[kWidgetOfKind[kind]];
}

// Hides all the pictures, then shows the one for the current kind. It does nothing during a
// penalty, when UpdateFraction drives the arrow itself.
void TGameCursor::ApplyKind()
{
    if (!m_pCursorWidgets[kArrow] || !m_pCursorWidgets[kAction] || IsClickPenaltyActive())
        return;
    for (hxWidget* w : m_pCursorWidgets)
        Set(w, "Visible", "0");
    if (m_iKind == 0)
        m_pCurrentWidget = nullptr;
    else if (m_iKind >= 1 && m_iKind <= kCursorWidgetCount)
        m_pCurrentWidget = WidgetOfKind(m_iKind);
    // Any other kind keeps the picture shown before.
    if (m_pCurrentWidget) {
        // Stored negated so that it can simply be added to the mouse position: PointerX 10 with
        // the mouse at 400 puts Left at 390.
        m_iHotSpotX = -IntProp(m_pCurrentWidget, "PointerX");
        m_iHotSpotY = -IntProp(m_pCurrentWidget, "PointerY");
        Set(m_pCurrentWidget, "Visible", "1");
    }
}

// A start time of 0 means no penalty. One started at 50.0 is active until the clock reaches 53.0.
bool TGameCursor::IsClickPenaltyActive() const
{
    return m_fClickPenaltyTime != 0.0f && m_fClickPenaltyTime + kPenaltySeconds > GetRealTime();
}

// The high bit says the button is down now; the other bits are masked off.
bool TGameCursor::IsLeftButtonDown() const { return (plat::GetAsyncKeyState(plat::VK_LBUTTON) & 0x8000) != 0; }

// ---- per frame ----

void TGameCursor::Update()
{
    Vyrn::Widget::Update();
    UpdateRelease();
}

// A penalty takes over the whole frame and returns early, so carried and dragged widgets stand
// still until it ends. Otherwise the kind is applied first, because the steps after it use the
// current picture and hot spot.
void TGameCursor::UpdateFraction(float fraction)
{
    Vyrn::Widget::UpdateFraction(fraction);
    for (hxWidget* w : m_pCursorWidgets)
        if (!w)
            return;
    const bool down = IsLeftButtonDown();
    const int mouseX = GetMouseX();
    const int mouseY = MouseY();

    if (IsClickPenaltyActive()) {
        hxWidget* arrow = m_pCursorWidgets[kArrow];
        Set(arrow, "Visible", "1");
        Set(m_pCursorWidgets[kAction], "Visible", "0");
        // Rotate grows by 360 a second, so half a second into the penalty it is 180.
        Set(arrow, "Rotate", ValueToString(static_cast<int>((GetRealTime() - m_fClickPenaltyTime) * 360.0)));
        Set(arrow, "Left", ValueToString(mouseX - 36));
        Set(arrow, "Top", ValueToString(mouseY - 36));
        return;
    }
    ApplyKind();

    if (m_pDragWidget) {
        Vyrn::WidgetManager* manager = Manager();
        // The drag ends when the manager no longer reports the left button held; a missing manager
        // counts as released. The callback runs before the pointer is cleared, so it can still see
        // which widget was dropped.
        if (!manager || !(manager->m_iWidgetDownButtons & 1)) {
            if (m_pOnDrop)
                m_pOnDrop->Invoke(nullptr);
            m_pDragWidget = nullptr;
        }
    }
    if (m_pCurrentWidget) {
        // Undoes the angle a penalty may have left on the arrow.
        Set(m_pCurrentWidget, "Rotate", "0");
        Set(m_pCurrentWidget, "Left", ValueToString(mouseX + m_iHotSpotX));
        Set(m_pCurrentWidget, "Top", ValueToString(mouseY + m_iHotSpotY));
        // The action cursor is animated by its own file instead.
        if (m_iKind != 2)
            Set(m_pCurrentWidget, "TileAnimFrameIndex", down ? "1" : "0");
    }
    if (m_pAttachedWidget) {
        // Set before the size is read below, so the centring already uses the new size.
        if (m_bResize) {
            Set(m_pAttachedWidget, "Width", "112");
            Set(m_pAttachedWidget, "Height", "105");
        }
        int x = IntProp(m_pAttachedWidget, "PointerX");
        int y = IntProp(m_pAttachedWidget, "PointerY");
        // Both pointer values at 0 mean the item has no grip point of its own and is held by its
        // middle: a 112 by 105 item is offset by 56 and 52.
        if (x == 0 && y == 0) {
            x = IntProp(m_pAttachedWidget, "Width") / 2;
            y = IntProp(m_pAttachedWidget, "Height") / 2;
        }
        Set(m_pAttachedWidget, "Left", ValueToString(mouseX - x));
        Set(m_pAttachedWidget, "Top", ValueToString(mouseY - y));
    }
    if (m_pDragWidget) {
        Set(m_pDragWidget, "Left", ValueToString(mouseX - m_pDragWidget->GetWidth() / 2));
        Set(m_pDragWidget, "Top", ValueToString(mouseY - m_pDragWidget->GetHeight() / 2));
        // The dragged widget stands in for the pointer, which comes back in the first frame
        // without a drag.
        Set(m_pCurrentWidget, "Visible", "0");
    } else {
        Set(m_pCurrentWidget, "Visible", "1");
    }
}

// ---- the carried item ----

void TGameCursor::AttachWidget(hxWidget* widget, int behaviour, bool resize)
{
    // Sends the previous item home while the home fields still belong to it; they are overwritten
    // below. With a null widget the call amounts to a detach.
    DetachWidget();
    m_pAttachedWidget = widget;
    m_iBehaviour = behaviour;
    m_bResize = resize;
    if (!widget)
        return;
    // Read before the zOrder is raised and before the item starts to follow the mouse, since
    // DetachWidget restores exactly these values.
    m_iHomeLeft = IntProp(widget, "Left");
    m_iHomeTop = IntProp(widget, "Top");
    m_iHomeZOrder = IntProp(widget, "zOrder");
    Set(widget, "Visible", "1");
    // Just below the cursor pictures.
    Set(widget, "zOrder", "249");
    Set(widget, "IgnoreMouseClicks", "1");
}

// Puts the item back where it was picked up and makes it clickable again; it stays visible and
// keeps its present size. Any pending release is cancelled, even with nothing attached.
void TGameCursor::DetachWidget()
{
    if (m_pAttachedWidget) {
        Set(m_pAttachedWidget, "IgnoreMouseClicks", "0");
        Set(m_pAttachedWidget, "Left", ValueToString(m_iHomeLeft));
        Set(m_pAttachedWidget, "Top", ValueToString(m_iHomeTop));
        Set(m_pAttachedWidget, "zOrder", ValueToString(m_iHomeZOrder));
    }
    m_iReleaseFrame = 0;
    m_pAttachedWidget = nullptr;
}

// Only stores the pair; UpdateFraction moves the widget and detects the drop.
void TGameCursor::SetDragWidget(hxWidget* widget, ThxFunctorBase* onDrop)
{
    m_pDragWidget = widget;
    m_pOnDrop = onDrop;
}

// Scheduled at update 100, the release is set for 103 and, as UpdateRelease waits until the count
// is past it, happens at 104. Until then CancelRelease or a new attachment can call it off.
void TGameCursor::ScheduleRelease()
{
    if (m_pAttachedWidget)
        m_iReleaseFrame = UpdateCount() + 3;
}

void TGameCursor::UpdateRelease()
{
    if (m_iReleaseFrame == 0 || UpdateCount() <= m_iReleaseFrame)
        return;
    if (hxWidget* item = m_pAttachedWidget) {
        // Behaviour 1 sends the item to the inventory and 2 back to its place in the scene; with
        // any other value it stays on the cursor.
        if (m_iBehaviour == 1 || m_iBehaviour == 2) {
            if (m_iBehaviour == 1) {
                if (gGameApp && gGameApp->m_pInventory)
                    gGameApp->m_pInventory->PlayItemFlyout(item);
            } else {
                FlyBack(item);
            }
            // Comes after the flight has been set up, because detaching moves the item home at
            // once and the flight has to read its start from where the item is now.
            AttachWidget(nullptr, 0, true);
        }
    }
    m_iReleaseFrame = 0;
}

// Builds an animation at run time, named after the widget, that carries it home along a cubic
// Bezier curve from its present corner to the home corner.
void TGameCursor::FlyBack(hxWidget* widget)
{
    if (!widget || !gAnimationManager)
        return;
    Set(widget, "zOrder", ValueToString(m_iHomeZOrder));
    const std::string name = widget->GetName();
    AnimationContainer* a = CreateFlightAnimation(name);
    if (!a)
        return;
    // A fly-back started again under the same name reuses its container: one entry per container.
    auto same = std::find_if(m_vFlights.begin(), m_vFlights.end(), [a](const auto& f) { return f.first == a; });
    if (same == m_vFlights.end())
        m_vFlights.emplace_back(a, widget);

    const int width = widget->GetWidth();
    const int height = widget->GetHeight();
    // The scale that fits the item into 100 by 100 without enlarging it: 200 by 50 gives 0.5. It
    // only affects the distance measured below.
    const float s = std::min({1.0f, 100.0f / static_cast<float>(width), 100.0f / static_cast<float>(height)});
    const float x0 = widget->GetLeft();
    const float y0 = widget->GetTop();
    const float x3 = static_cast<float>(m_iHomeLeft);
    const float y3 = static_cast<float>(m_iHomeTop);
    const float mx = static_cast<float>(m_iHomeLeft - static_cast<int>(static_cast<float>(width) * s * 0.5f));
    const float my = static_cast<float>(m_iHomeTop - static_cast<int>(static_cast<float>(height) * s * 0.5f));
    // About 30 units a frame, so 600 units take 20 frames. The minimum of 100 gives at least 3
    // frames, which also keeps the division by frames in the loop away from zero.
    const float d = std::max(100.0f, std::hypot(mx - x0, my - y0));
    const int frames = static_cast<int>(d / 30.0f);

    // The inner control points start a third and two thirds along the straight way. The clamp
    // comes before the bow is added, so the final points may lie outside 0 to 700.
    float x1 = std::clamp(x0 + 0.33f * (x3 - x0), 0.0f, 700.0f);
    float y1 = y0 + 0.33f * (y3 - y0);
    float x2 = std::clamp(x0 + 0.66f * (x3 - x0), 0.0f, 700.0f);
    float y2 = y0 + 0.66f * (y3 - y0);
    float ux = x3 - x0, uy = y3 - y0, uz = 0.0f;
    const float length = NormalizeVector3(ux, uy, uz);
    // Always bow upward on the screen.
    const float ox = (ux > 0 ? uy : -uy) * length * 0.5f;
    // Shifts both control points sideways to the path by half its length. A flight of 300 straight
    // right or left gets oy -150, so its curve rises 112.5 at the middle. An exactly vertical
    // flight bows to the side instead.
    const float oy = (ux > 0 ? -ux : ux) * length * 0.5f;
    x1 += ox;
    y1 += oy;
    x2 += ox;
    y2 += oy;

    float t = 0.0f;
    // A key every 5 frames, with t kept in step: 20 frames give keys at 0, 5, 10 and 15 with t 0,
    // 0.25, 0.5 and 0.75. A 3-frame flight gets only the key at 0 here.
    for (int f = 0; f < frames; f += 5, t += 5.0f / static_cast<float>(frames)) {
        const float u = 1.0f - t;
        const float x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
        const float y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
        a->SetKey(name, "Left", ValueToString(x), 1, f);
        a->SetKey(name, "Top", ValueToString(y), 1, f);
    }
    // The last key uses the stored integers, so the item lands exactly home whatever the steps and
    // rounding did.
    a->SetKey(name, "Left", ValueToString(m_iHomeLeft), 1, frames);
    a->SetKey(name, "Top", ValueToString(m_iHomeTop), 1, frames);
    a->Play(0, frames, false, MakeCallback(this, &TGameCursor::OnFlyBackFinished));
}

void TGameCursor::OnFlyBackFinished(void* info)
{
    DropFinishedFlight(m_vFlights, info, [](const auto& flight) { return flight.first; });
}

// ---- the profile ----

void TGameCursor::Save(XmlElementRef root)
{
    if (!root)
        return;
    // Replaces the earlier element, so that Load, which takes the first "Cursor", finds the
    // newest.
    if (XmlElementRef old = root.FirstChildElement("Cursor"))
        root.RemoveChild(old);
    XmlElementRef e = root.AppendChild("Cursor");
    e.SetAttribute("version", "1");
    e.SetAttribute("kind", m_iKind);
    // Leaving out the attachment attributes is how Load knows that nothing was carried.
    if (!m_pAttachedWidget)
        return;
    e.SetAttribute("AttachmentWidget", m_pAttachedWidget->GetName());
    e.SetAttribute("AttachmentBehaviour", m_iBehaviour);
    e.SetAttribute("ResizeAttachment", m_bResize ? "1" : "0");
    // The home place is written because the item's own Left and Top follow the mouse while it is
    // carried.
    e.SetAttribute("iAttachmentOnLevelX", m_iHomeLeft);
    e.SetAttribute("iAttachmentOnLevelY", m_iHomeTop);
    e.SetAttribute("iAttachmentOnLevelZ", m_iHomeZOrder);
}

void TGameCursor::Load(XmlElementRef root)
{
    // Must come first: it forgets the old item, so the detach inside AttachWidget cannot touch a
    // widget of unloaded layouts.
    FindCursorWidgets();
    // A profile without the element keeps kind 0 with nothing attached.
    XmlElementRef e = root.FirstChildElement("Cursor");
    if (!e)
        return;
    auto readInt = [e](const char* name, int fallback) {
        const char* text = e.Attribute(name);
        return text ? std::atoi(text) : fallback;
    };
    m_iKind = readInt("kind", 0);
    const char* attached = e.Attribute("AttachmentWidget");
    // Missing attributes fall back to behaviour 1 with resizing on.
    const int behaviour = readInt("AttachmentBehaviour", 1);
    const bool resize = readInt("ResizeAttachment", 1) != 0;
    if (!attached) {
        AttachWidget(nullptr, 0, true);
        return;
    }
    // AttachWidget reads the home place from the widget as it stands, so the scene's layouts must
    // already be loaded. An item no longer found leaves nothing attached.
    AttachWidget(gLayoutManager ? gLayoutManager->FindWidget(attached) : nullptr, behaviour, resize);
}
