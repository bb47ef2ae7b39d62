/*
 * Simulates a hanging rope as a chain of point masses between a source and a target and draws one
 * stretched copy of an image per link. Setup lays the points out in a straight line; after that
 * each draw first calls Step, which moves the ends to their attached widgets and runs as many
 * fixed time steps as the game clock asks for, then walks the same points to place the pictures.
 * Source and target are the fixed truth: PinEnds puts the outer points back on them after every
 * step. Properties arrive as text by index, and those that change the number or mass of points
 * rebuild the chain, which discards its current shape and motion. The raw data calls read and
 * write the points themselves, so a shape can be saved and put back.
 */
#include "layout/hxRope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/GameClock.h"
#include "core/Matrix.h"
#include "core/ValueUtil.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxParticleSource.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWholeNumbers.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/WidgetManager.h"

namespace {

// The constructor hands over this table without a count, so the null name in the last row marks
// its end and has to stay last.
const hxPropertyDesc kRopeProperties[] = {
    {"Top", HX_PROPERTY_FLOAT},
    {"Left", HX_PROPERTY_FLOAT},
    {"Width", HX_PROPERTY_INT},
    {"Height", HX_PROPERTY_INT},
    {"zOrder", HX_PROPERTY_INT},
    {"Image", HX_PROPERTY_TEXT},
    {"AdditiveBlending", HX_PROPERTY_INT},
    {"Color", HX_PROPERTY_COLOR},
    {"SourceX", HX_PROPERTY_INT},
    {"SourceY", HX_PROPERTY_INT},
    {"TargetX", HX_PROPERTY_INT},
    {"TargetY", HX_PROPERTY_INT},
    {"SegmentCount", HX_PROPERTY_INT},
    {"WorldG", HX_PROPERTY_FLOAT},
    {"FrictionK", HX_PROPERTY_FLOAT},
    {"StopD", HX_PROPERTY_FLOAT},
    {"Mass", HX_PROPERTY_FLOAT},
    {"Visible", HX_PROPERTY_INT},
    {"Layer", HX_PROPERTY_INT},
    {"SourceAttachedToWidget", HX_PROPERTY_TEXT},
    {"TargetAttachedToWidget", HX_PROPERTY_TEXT},
    {"OffsetTop", HX_PROPERTY_FLOAT},
    {"OffsetLeft", HX_PROPERTY_FLOAT},
    {"AnimScale", HX_PROPERTY_FLOAT},
    {"AnimColor", HX_PROPERTY_COLOR},
    {nullptr, 0},
};

// The box starts at x -168, so drawing adds 168 to every point's x: a point at x 0 is drawn at 168
// inside the box. SetValue repeats the left, width and height as text, and both places have to
// change together.
constexpr int kPinnedLeft = -168;
constexpr int kPinnedWidth = 10000;
constexpr int kPinnedHeight = 768;
// The simulation catches up on at most one second.
constexpr float kMaxCatchUp = 1.0f;
// Velocity lost per step besides friction, and the step's square (1/900).
constexpr float kDrag = 0.3f;
// Multiplying an acceleration by this gives the distance it adds in one step of 1/30 s, so it
// belongs with the length of kStep.
constexpr float kStepSquared = 0.0011111111f;
constexpr float kPi = 3.1415927f;
constexpr int kEditorCross = 20;

// Takes a point in rope coordinates and shifts only x into the box. A point at x 100 has its
// centre at 268 and its horizontal arm from 248 to 288.
void DrawCross(Vyrn::Graphics* g, float x, float y)
{
    const int cx = hxClampedSum(hxTruncToInt(x), -kPinnedLeft);
    const int cy = hxTruncToInt(y);
    g->DrawLine(cx, hxClampedSum(cy, -kEditorCross), cx, hxClampedSum(cy, kEditorCross));
    g->DrawLine(hxClampedSum(cx, -kEditorCross), cy, hxClampedSum(cx, kEditorCross), cy);
}

} // namespace

// The box is set once here and SetValue keeps it there. Setup runs on the members' initial values,
// so a chain exists before the first property is set.
hxRope::hxRope(const hxWidgetCreateInfo* info) : hxWidgetEx<Vyrn::Widget>(info, kRopeProperties)
{
    m_iZOrder = 1;
    Resize(static_cast<float>(kPinnedLeft), 0.0f, kPinnedWidth, kPinnedHeight);
    Setup();
}

hxRope::~hxRope() = default;

// The box is far larger than the visible rope; accepting the mouse anywhere in it would take
// clicks from the widgets beneath.
bool hxRope::AcceptsMouseAt(int x, int y)
{
    (void)x;
    (void)y;
    return false;
}

// --- Shape ---

void hxRope::SegmentLengthFromImage()
{
    // Neighbouring links overlap by the image's height, so a 40 by 10 picture stands for a link of
    // 30. A square or tall picture gives the minimum of 1, and without an image the previous
    // length stays.
    Vyrn::Image* image = hxCachedImage(m_strImage);
    if (image)
        m_fSegmentLength = std::max(1.0f, static_cast<float>(image->m_width - image->m_height));
}

// Rebuilds the chain at rest: each previous position equals the current one, which means zero
// velocity. From x 0 to 100 with 4 segments it makes 5 points at 0, 25, 50, 75 and 100.
void hxRope::Setup()
{
    const int segments = std::clamp(m_iSegmentCount, kMinSegments, kMaxSegments);
    const float mass = std::max(m_fMass, kMinMass);
    const float stepX = (static_cast<float>(m_iTargetX) - static_cast<float>(m_iSourceX)) / static_cast<float>(segments);
    const float stepY = (static_cast<float>(m_iTargetY) - static_cast<float>(m_iSourceY)) / static_cast<float>(segments);
    m_vPoints.clear();
    m_vPoints.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        hxRopePoint p;
        p.mass = mass / static_cast<float>(segments);
        p.x = p.prevX = static_cast<float>(m_iSourceX) + static_cast<float>(i) * stepX;
        p.y = p.prevY = static_cast<float>(m_iSourceY) + static_cast<float>(i) * stepY;
        m_vPoints.push_back(p);
    }
    // With an image the link length is the picture's, whatever the distance between the ends, so
    // the rope may sag or be stretched. Without one it is the spacing just laid out, and the rope
    // starts exactly taut.
    if (hxCachedImage(m_strImage))
        SegmentLengthFromImage();
    else
        m_fSegmentLength = std::sqrt(stepX * stepX + stepY * stepY);
}

// Overrides whatever the simulation did to the two outer points. Points in between are not
// touched; they follow through the link correction.
void hxRope::PinEnds()
{
    if (m_vPoints.empty())
        return;
    m_vPoints.front().x = static_cast<float>(m_iSourceX);
    m_vPoints.front().y = static_cast<float>(m_iSourceY);
    m_vPoints.back().x = static_cast<float>(m_iTargetX);
    m_vPoints.back().y = static_cast<float>(m_iTargetY);
}

void hxRope::FollowAttachments()
{
    // Overwrites the source and target members, so a coordinate set by property lasts only until
    // the next draw while that end is attached. An empty name or a widget that is not found leaves
    // the last coordinates in place.
    if (!gLayoutManager)
        return;
    // The widget's pointer point (a bitmap's "PointerX", "PointerY") from its position; 0 without it.
    auto follow = [](const std::string& name, int32_t& x, int32_t& y) {
        if (name.empty())
            return;
        hxWidget* w = gLayoutManager->FindWidget(name);
        if (!w)
            return;
        x = hxClampedSum(w->GetIntByName("PointerX"), w->GetIntByName("Left"));
        y = hxClampedSum(w->GetIntByName("PointerY"), w->GetIntByName("Top"));
    };
    follow(m_strSourceAttachedToWidget, m_iSourceX, m_iSourceY);
    follow(m_strTargetAttachedToWidget, m_iTargetX, m_iTargetY);
}

// One Verlet step: velocity is not stored but is the difference between current and previous
// position. Forces come first, then movement, then one pass over the links, then the pins.
void hxRope::StepOnce()
{
    for (hxRopePoint& p : m_vPoints) {
        // Gravity is divided by the mass here and multiplied by it again in the displacement, so a
        // resting point moves the same distance at any mass: with m_fWorldG at 900, about 1 pixel
        // in the first step. Mass weighs only the friction and drag terms.
        p.forceX = m_fGravityX / p.mass - m_fFrictionK * (p.x - p.prevX);
        p.forceY = m_fWorldG / p.mass - m_fFrictionK * (p.y - p.prevY);
    }
    for (hxRopePoint& p : m_vPoints) {
        const float vx = p.x - p.prevX;
        const float vy = p.y - p.prevY;
        p.forceX -= vx * kDrag;
        p.forceY -= vy * kDrag;
        const float dx = p.mass * p.forceX * kStepSquared;
        const float dy = p.mass * p.forceY * kStepSquared;
        // The old position is saved after the velocity was read from it and before the point
        // moves; in any other order the velocity would be lost.
        p.prevX = p.x;
        p.prevY = p.y;
        p.x += dx + vx;
        p.y += dy + vy;
    }
    // Links are corrected from source to target, each using the point its predecessor has just
    // moved. A single pass only approaches the right lengths, and later steps carry on. Previous
    // positions stay as they are, so a correction also counts as velocity in the next step.
    for (size_t i = 0; i + 1 < m_vPoints.size(); ++i) {
        hxRopePoint& a = m_vPoints[i];
        hxRopePoint& b = m_vPoints[i + 1];
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dist = std::sqrt(dx * dx + dy * dy);
        // Points lying on each other give no direction to pull along.
        if (dist > m_fStopD && dist > 0.0f) {
            // Each point takes half the error. At x 0 and 40 with a length of 30, r is 0.25 and
            // the points move to 5 and 35. A link that is too short gives a negative r and is
            // pushed apart.
            const float r = (dist - m_fSegmentLength) / dist;
            a.x -= 0.5f * r * dx;
            a.y -= 0.5f * r * dy;
            b.x += 0.5f * r * dx;
            b.y += 0.5f * r * dy;
        }
    }
    // Has to come last, because the link pass also moves the two end points.
    PinEnds();
}

void hxRope::Step()
{
    const float now = static_cast<float>(GetGameTime());
    // Zero means the clock has not been started, so the first draw begins from now instead of
    // simulating all the time since the game began.
    if (m_fLastStepTime == 0.0f)
        m_fLastStepTime = now;
    if (now - m_fLastStepTime > kMaxCatchUp)
        m_fLastStepTime = now - kMaxCatchUp;
    // Attachments are read before pinning, so every step of this draw uses the widgets' present
    // positions. The ends also move when no full step is due.
    FollowAttachments();
    PinEnds();
    while (now - m_fLastStepTime > kStep) {
        StepOnce();
        // The remainder below one step stays for the next draw. At 1048576 s neighbouring floats
        // are 0.125 apart, so adding about 1/30 s gives the same number, and without the check
        // below the loop would not end.
        const float next = m_fLastStepTime + kStep;
        if (next == m_fLastStepTime) {
            // The clock has outgrown a step's precision: take the time as caught up.
            m_fLastStepTime = now;
            break;
        }
        m_fLastStepTime = next;
    }
}

// --- Drawing ---

void hxRope::DrawContent(Vyrn::Graphics* g)
{
    if (!g)
        return;
    ClipToLayer(g);
    // Drawing is what drives the simulation: a rope that is not drawn stands still and catches up
    // at its next draw.
    Step();
    // Asked for again at each draw, since the cache may drop the image in between and the plain
    // pointer would then dangle.
    Vyrn::Image* image = hxCachedImage(m_strImage);
    g->m_drawMode = Vyrn::DRAWMODE_NORMAL;
    const bool editor = hxIsEditorMode();
    if (editor && !m_vPoints.empty()) {
        g->m_color = Vyrn::Color(255, 0, 0, 255);
        DrawCross(g, static_cast<float>(m_iSourceX), static_cast<float>(m_iSourceY));
        g->m_color = Vyrn::Color(0, 255, 0, 255);
        DrawCross(g, static_cast<float>(m_iTargetX), static_cast<float>(m_iTargetY));
    }
    // Each channel is the product of both colours, so a white animation colour changes nothing:
    // 200 with 128 gives 100.
    const Vyrn::Color color(m_clrRope.m_red * m_clrAnimColor.m_red / 255, m_clrRope.m_green * m_clrAnimColor.m_green / 255,
                            m_clrRope.m_blue * m_clrAnimColor.m_blue / 255, m_clrRope.m_alpha * m_clrAnimColor.m_alpha / 255);
    g->m_color = color;
    g->m_colorizeImages = color != Vyrn::gColorWhite;
    const float shift = static_cast<float>(-kPinnedLeft);
    for (size_t i = 0; i + 1 < m_vPoints.size(); ++i) {
        const hxRopePoint& a = m_vPoints[i];
        const hxRopePoint& b = m_vPoints[i + 1];
        if (editor)
            g->DrawLine(hxTruncToInt(a.x + shift), hxTruncToInt(a.y), hxTruncToInt(b.x + shift), hxTruncToInt(b.y));
        if (!image)
            continue;
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        float dirX = dx;
        float dirY = dy;
        // A link of almost no length keeps its raw difference as direction, which avoids dividing
        // by zero; its picture is then scaled to almost nothing along its length.
        if (std::fabs(len) > 0.0001f) {
            dirX = dx / len;
            dirY = dy / len;
        }
        // Rounding can push a unit vector's component slightly past 1, where acos returns
        // not-a-number. Since acos covers only half a circle, a link pointing up the screen is
        // mirrored into the other half: straight up gives 90 degrees, then 270.
        float turn = std::acos(std::clamp(dirX, -1.0f, 1.0f));
        if (dirY < 0.0f)
            turn = 2.0f * kPi - turn;
        const float angle = -turn;
        float x = a.x + dx * 0.5f;
        float y = a.y + dy * 0.5f;
        // The midpoint moves toward the pivot by the same scale that shrinks the picture below, so
        // the links stay joined.
        if (m_fAnimScale <= 0.999f)
            hxZoomAboutPivot(x, y, m_fAnimScale, static_cast<float>(m_iOffsetLeft), static_cast<float>(m_iOffsetTop),
                             m_iLayer);
        const float linkLength = static_cast<float>(std::max(1, image->m_width - image->m_height));
        Vyrn::Transform2D transform;
        // Scaling comes before the rotation so that the stretch runs along the link. A 40 by 10
        // picture on a link 45 long is scaled by 1.5 to a width of 60, while its thickness stays
        // 10.
        transform.Scale(m_fAnimScale * len / linkLength, m_fAnimScale);
        transform.RotateDegrees(angle * 180.0f / kPi);
        transform.Translate(x + shift, y);
        g->DrawImageWithTransform(image, transform, Vyrn::Rect(0, 0, image->m_width, image->m_height));
    }
}

// --- Properties ---

void hxRope::MoveNearerEnd(bool horizontal, const std::string& text, int flags)
{
    Vyrn::WidgetManager* manager = Vyrn::gLayoutApp ? Vyrn::gLayoutApp->GetWidgetManager() : nullptr;
    // The mouse is brought into the layer's coordinates, in which the ends are kept, before the
    // distances are compared.
    const float mx = static_cast<float>(GetMouseX()) - GetLayerOffsetX();
    const float my = static_cast<float>(manager ? manager->m_iMouseY : 0) - GetLayerOffsetY();
    auto distance2 = [&](int32_t x, int32_t y) {
        const float dx = static_cast<float>(x) - mx;
        const float dy = static_cast<float>(y) - my;
        return dx * dx + dy * dy;
    };
    // Ties move the target.
    const bool source = distance2(m_iSourceX, m_iSourceY) < distance2(m_iTargetX, m_iTargetY);
    // The text is a new position for a box that never moves, so its distance from the pinned
    // corner is the drag. A left of -158 moves the end by 10; the top is pinned at 0, so its value
    // is the drag itself.
    const double moved = std::atof(text.c_str());
    if (horizontal) {
        int32_t& x = source ? m_iSourceX : m_iTargetX;
        // The change is announced under the end's own property, not under Left.
        x = NotifyIntChange(source ? kSourceX : kTargetX, x, hxClampedSum(hxTruncToInt(moved - kPinnedLeft), x), flags);
    } else {
        int32_t& y = source ? m_iSourceY : m_iTargetY;
        y = NotifyIntChange(source ? kSourceY : kTargetY, y, hxClampedSum(hxTruncToInt(moved), y), flags);
    }
}

void hxRope::GetValue(int index, std::string& out)
{
    // An index that neither the shared properties nor the switch knows leaves the output string
    // unchanged.
    if (GetSharedValue(index, out))
        return;
    switch (index) {
    case kImage: out = m_strImage; break;
    case kAdditiveBlending: out = FormatInt(m_bAdditive ? 1 : 0); break;
    case kColor: out = FormatColor(m_clrRope); break;
    case kSourceX: out = FormatInt(m_iSourceX); break;
    case kSourceY: out = FormatInt(m_iSourceY); break;
    case kTargetX: out = FormatInt(m_iTargetX); break;
    case kTargetY: out = FormatInt(m_iTargetY); break;
    case kSegmentCount: out = FormatInt(m_iSegmentCount); break;
    case kWorldG: out = FormatFloat(m_fWorldG); break;
    case kFrictionK: out = FormatFloat(m_fFrictionK); break;
    case kStopD: out = FormatFloat(m_fStopD); break;
    case kMass: out = FormatFloat(m_fMass); break;
    case kSourceAttachedToWidget: out = m_strSourceAttachedToWidget; break;
    case kTargetAttachedToWidget: out = m_strTargetAttachedToWidget; break;
    case kOffsetTop: out = FormatFloat(static_cast<float>(m_iOffsetTop)); break;
    case kOffsetLeft: out = FormatFloat(static_cast<float>(m_iOffsetLeft)); break;
    case kAnimScale: out = FormatFloat(m_fAnimScale); break;
    case kAnimColor: out = FormatColor(m_clrAnimColor); break;
    default: break;
    }
}

void hxRope::SetValue(int index, const std::string& text, int flags)
{
    // The box stays pinned; dragging the rope in the editor drags the end under the mouse.
    switch (index) {
    // These four are handled before the shared properties, which would otherwise apply the given
    // text to the box. Fixed text is parsed in its place, and the given text of Top and Left only
    // drags an end.
    case kTop:
        SetTop(ParseFloatProperty("0", index, m_fTop, flags));
        MoveNearerEnd(false, text, flags);
        return;
    case kLeft:
        SetLeft(ParseFloatProperty("-168", index, m_fLeft, flags));
        MoveNearerEnd(true, text, flags);
        return;
    case kWidth: SetWidth(ParseIntProperty("10000", index, m_iWidth, flags)); return;
    case kHeight: SetHeight(ParseIntProperty("768", index, m_iHeight, flags)); return;
    default: break;
    }
    if (SetSharedValue(index, text, flags))
        return;
    auto whole = [&](int32_t& value) { value = ParseIntProperty(text, index, value, flags); };
    auto real = [&](float& value) { value = ParseFloatProperty(text, index, value, flags); };
    switch (index) {
    case kImage:
        m_strImage = NotifyStringChange(text, index, m_strImage, flags);
        // The points stay where they are and settle to the new link length over the next steps.
        SegmentLengthFromImage();
        break;
    case kSourceAttachedToWidget:
        m_strSourceAttachedToWidget = NotifyStringChange(text, index, m_strSourceAttachedToWidget, flags);
        break;
    case kTargetAttachedToWidget:
        m_strTargetAttachedToWidget = NotifyStringChange(text, index, m_strTargetAttachedToWidget, flags);
        break;
    case kAdditiveBlending: m_bAdditive = ParseIntProperty(text, index, m_bAdditive ? 1 : 0, flags) != 0; break;
    // Moving an end does not rebuild the chain: the next draw pins the end and the rest is pulled
    // after it.
    case kSourceX: whole(m_iSourceX); break;
    case kSourceY: whole(m_iSourceY); break;
    case kTargetX: whole(m_iTargetX); break;
    case kTargetY: whole(m_iTargetY); break;
    case kSegmentCount:
        whole(m_iSegmentCount);
        // The stored count is clamped too, so that GetValue reports the number of segments really
        // in use.
        m_iSegmentCount = std::clamp(m_iSegmentCount, kMinSegments, kMaxSegments);
        Setup();
        break;
    case kWorldG: real(m_fWorldG); break;
    case kFrictionK: real(m_fFrictionK); break;
    case kStopD: real(m_fStopD); break;
    case kMass:
        real(m_fMass);
        // Not-a-number or below the minimum: the smallest mass.
        if (!(m_fMass >= kMinMass))
            m_fMass = kMinMass;
        // Each point holds its own share of the mass, so a new mass takes effect only through a
        // rebuild.
        Setup();
        break;
    case kColor: m_clrRope = ParseColorProperty(text, index, m_clrRope, flags); break;
    case kAnimColor: m_clrAnimColor = ParseColorProperty(text, index, m_clrAnimColor, flags); break;
    // Animations drive these many times a second: no announcement.
    case kOffsetTop: m_iOffsetTop = hxTruncToInt(ParseFloatText(text)); break;
    case kOffsetLeft: m_iOffsetLeft = hxTruncToInt(ParseFloatText(text)); break;
    case kAnimScale: m_fAnimScale = ParseFloatText(text); break;
    default: break;
    }
}

// --- Raw data ---

int hxRope::GetRawDataCount() { return 1 + 2 * static_cast<int>(m_vPoints.size()); }

std::string hxRope::GetRawData(int index)
{
    // Entry 0 is the number of points, followed by x and y of each. With 3 points there are 7
    // entries, and 3 and 4 are x and y of the second point.
    if (index == 0)
        return ValueToString<unsigned>(static_cast<unsigned>(m_vPoints.size()));
    if (index < 0 || index >= GetRawDataCount())
        return {};
    const hxRopePoint& p = m_vPoints[static_cast<size_t>((index - 1) / 2)];
    return ValueToString<float>(index % 2 == 1 ? p.x : p.y);
}

void hxRope::SetRawData(int index, std::string value)
{
    // The count in entry 0 is ignored, so the segment count has to be set before the points are
    // restored; values beyond the present chain are dropped. Setting the count or the mass
    // afterwards lays the rope out straight again.
    if (index < 1 || index >= GetRawDataCount())
        return;
    hxRopePoint& p = m_vPoints[static_cast<size_t>((index - 1) / 2)];
    // The point starts at rest where it was saved.
    const float v = static_cast<float>(std::atof(value.c_str()));
    if (index % 2 == 1)
        p.x = p.prevX = v;
    else
        p.y = p.prevY = v;
}

// Returns null when there is no memory for the object itself; an allocation failing inside the
// constructor still throws.
hxWidget* CreateRopeWidget(const hxWidgetCreateInfo* info) { return new (std::nothrow) hxRope(info); }

void RegisterRopeClass() { gWidgetClassRegistry.Register(HX_ROPE_CLASS, &CreateRopeWidget); }
