/*
 * Lets the player trace a line with the mouse. Presses and drags become points, which are kept
 * only near the path read from an animation; releasing the button checks whether the whole path is
 * covered and then runs the named callback once. Points are in the widget's coordinates and the
 * path in the layout's, so the widget's corner is added wherever they meet. Init must come first,
 * as it loads the path and the closed position. StartOpening and StartClosing only note the time,
 * and Update and Draw derive place and size from it.
 */
#include "scenes/location2/TDrawArea.h"

#include <cmath>
#include <cstdlib>

#include "core/ValueUtil.h"
#include "core/VyrnUtil.h"
#include "hogame/GameInterfaces.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWidget.h"
#include "platform/Clock.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The widget's corner on the layout: the zoom frame's field.
constexpr int kLayoutX = 113;
constexpr int kLayoutY = 42;
constexpr const char* kPathAnimation = "screen\\screen_2_2\\zoom_1\\point_source.xml";
constexpr const char* kTorch = "zoom1_fire_1";
constexpr const char* kFinished = "s22_fire_game_finnished";
constexpr const char* kSpot = "Screen\\Screen_2_2\\zoom_1\\spot";
constexpr const char* kSpot2 = "Screen\\Screen_2_2\\zoom_1\\spot_2";

// A missing widget counts as 0, so without its target Init would set the closed point to -370,
// -194.
int WidgetInt(hxWidget* widget, const char* property) { return widget ? widget->GetIntByName(property) : 0; }

} // namespace

void TDrawArea::Init()
{
    m_iZOrder = 10;
    m_iWidth = kWidth;
    m_iHeight = kHeight;
    m_fX = 0.0f;
    m_fY = 0.0f;
    m_bVisible = true;

    std::vector<AnimationPathPoint> path;
    AnimationContainer* source = gAnimationManager ? gAnimationManager->GetAnimation(kPathAnimation) : nullptr;
    if (source)
        source->GetWidgetPath(kTorch, path);
    SetPath(std::move(path));
    SetCallbackName(kFinished);

    hxWidget* target = gLayoutManager ? gLayoutManager->FindWidget("Target_Zoom1") : nullptr;
    // The middle of the target less a fixed offset: Left 400 and Width 100 give 450 - 370 = 80.
    SetClosedPoint(WidgetInt(target, "Left") + WidgetInt(target, "Width") / 2 - 370,
                   WidgetInt(target, "Top") + WidgetInt(target, "Height") / 2 - 194);
    m_iOpenX = 0;
    m_iOpenY = 0;
}

void TDrawArea::SetPath(std::vector<AnimationPathPoint> path)
{
    m_vPath = std::move(path);
    // No line to follow: the door can never be cut open, and the scene has no way around it.
    if (m_vPath.size() < 2)
        DebugPrint("error: the cutting line of \"%s\" in \"%s\" has %d record(s); the door stays shut\n", kTorch,
                   kPathAnimation, static_cast<int>(m_vPath.size()));
}

// Takes y before x, the other way round from the mouse handlers that call it.
void TDrawArea::AddPoint(int y, int x)
{
    // A point less than 3 pixels from a kept one is dropped, which keeps the list short when the
    // mouse lingers.
    for (const Point& p : m_vPoints)
        if ((p.y - y) * (p.y - y) + (p.x - x) * (p.x - x) < 9)
            return;
    // Moved into the layout's coordinates: x 100, y 50 becomes 213, 92.
    const float px = static_cast<float>(x + kLayoutX);
    const float py = static_cast<float>(y + kLayoutY);
    for (size_t i = 0; i + 1 < m_vPath.size(); ++i) {
        const float ax = static_cast<float>(m_vPath[i].x);
        const float ay = static_cast<float>(m_vPath[i].y);
        const float dx = static_cast<float>(m_vPath[i + 1].x) - ax;
        const float dy = static_cast<float>(m_vPath[i + 1].y) - ay;
        const float len = dx * dx + dy * dy;
        // Two records on the same spot would make the division below divide by zero.
        if (std::fabs(len) < 0.001f)
            continue;
        // How far along the segment the nearest spot lies, 0 at its start and 1 at its end. For a
        // segment from 0, 0 to 10, 0 and a point at 4, 3 this is 40 / 100 = 0.4, so the nearest
        // spot is 4, 0, 3 pixels away, and the point is kept.
        const float t = ((px - ax) * dx + (py - ay) * dy) / len;
        if (t < 0.0f || t > 1.0f)
            continue;
        const float qx = ax + t * dx;
        const float qy = ay + t * dy;
        if ((px - qx) * (px - qx) + (py - qy) * (py - qy) < 100.0f) {
            m_vPoints.push_back({y, x});
            return;
        }
    }
}

bool TDrawArea::IsPathCovered() const
{
    // Without this an empty path would count as covered.
    if (m_vPath.size() < 2)
        return false;
    // Each record needs a point less than 15 pixels away in x and in y. The stretches between
    // records are not tested.
    for (const AnimationPathPoint& record : m_vPath) {
        bool covered = false;
        for (const Point& p : m_vPoints)
            if (std::fabs(static_cast<float>(p.x + kLayoutX - record.x)) < 15.0f &&
                std::fabs(static_cast<float>(p.y + kLayoutY - record.y)) < 15.0f) {
                covered = true;
                break;
            }
        if (!covered)
            return false;
    }
    return true;
}

void TDrawArea::StartOpening()
{
    m_bOpening = true;
    m_liTransitionStart = plat::QueryPerformanceCounter();
}

void TDrawArea::StartClosing()
{
    m_bClosing = true;
    m_liTransitionStart = plat::QueryPerformanceCounter();
}

// Runs at twice the seconds passed, so a transition reaches 1 after half a second. Without a
// working clock it counts as finished at once.
float TDrawArea::Elapsed() const
{
    const int64_t frequency = plat::QueryPerformanceFrequency();
    if (frequency <= 0)
        return 1.0f;
    return 2.0f * static_cast<float>(plat::QueryPerformanceCounter() - m_liTransitionStart) /
           static_cast<float>(frequency);
}

void TDrawArea::Update()
{
    if (m_bClosing) {
        const float e = Elapsed();
        if (e >= 1.0f) {
            m_fX = static_cast<float>(m_iClosedX);
            m_fY = static_cast<float>(m_iClosedY);
            m_iWidth = 0;
            m_iHeight = 0;
            m_bClosing = false;
            // A layout without the frame's back has nothing to report.
            if (hxWidget* back = gLayoutManager ? gLayoutManager->FindWidget("zoom1_back") : nullptr) {
                DebugPrint("Back lefttop %d, %d, \n", back->GetIntByName("Left"), back->GetIntByName("Top"));
                DebugPrint("Back offset  %d, %d, \n", back->GetIntByName("OffsetLeft"),
                           back->GetIntByName("OffsetTop"));
                DebugPrint("Back size    %d, %d, \n", back->GetIntByName("Width"), back->GetIntByName("Height"));
                DebugPrint("Back scale  %d,  \n", back->GetIntByName("Scale"));
            }
        } else {
            m_fX = static_cast<float>(m_iOpenX) + static_cast<float>(m_iClosedX - m_iOpenX) * e;
            m_fY = static_cast<float>(m_iOpenY) + static_cast<float>(m_iClosedY - m_iOpenY) * e;
            // A quarter of the way through, the area measures 600 by 450.
            m_iWidth = static_cast<int32_t>(kWidth * (1.0f - e));
            m_iHeight = static_cast<int32_t>(kHeight * (1.0f - e));
        }
    }
    if (m_bOpening) {
        const float e = Elapsed();
        if (e >= 1.0f) {
            m_fX = static_cast<float>(m_iOpenX);
            m_fY = static_cast<float>(m_iOpenY);
            m_iWidth = kWidth;
            m_iHeight = kHeight;
            m_bOpening = false;
        } else {
            // The closing's movement backwards, from the closed point to the open one.
            m_fX = static_cast<float>(m_iClosedX) - static_cast<float>(m_iClosedX - m_iOpenX) * e;
            m_fY = static_cast<float>(m_iClosedY) - static_cast<float>(m_iClosedY - m_iOpenY) * e;
            m_iWidth = static_cast<int32_t>(kWidth * e);
            m_iHeight = static_cast<int32_t>(kHeight * e);
        }
    }
    ++m_iUpdateCount;
}

void TDrawArea::Draw(Vyrn::Graphics* g)
{
    if (!g)
        return;
    if (m_bClosing) {
        const float e = Elapsed();
        // Held at 0, because Draw may run after the time is up but before Update ends the
        // transition.
        const float s = e < 1.0f ? 1.0f - e : 0.0f;
        g->m_scaleX = g->m_scaleY = s;
        g->m_scaleOrigX = g->m_transX + 1.0f;
        g->m_scaleOrigY = g->m_transY + 1.0f;
    }
    if (m_bOpening) {
        const float e = Elapsed();
        const float s = e < 1.0f ? e : 1.0f;
        g->m_scaleX = g->m_scaleY = s;
        g->m_scaleOrigX = g->m_transX + 1.0f;
        g->m_scaleOrigY = g->m_transY + 1.0f;
    }
    // One pass for each image, so every second spot lies over all the first ones.
    for (const char* name : {kSpot, kSpot2}) {
        Vyrn::Image* image = gResourceCache ? gResourceCache->GetImage(name, -1) : nullptr;
        if (!image)
            continue;
        for (const Point& p : m_vPoints)
            g->DrawImage(image, p.x - image->GetWidth() / 2, p.y - image->GetHeight() / 2);
    }
}

void TDrawArea::OnMouseEnter()
{
    if (m_pCursor)
        m_pCursor->SetKind(0);
}

void TDrawArea::OnMouseLeave()
{
    if (m_pCursor)
        m_pCursor->SetKind(1);
}

void TDrawArea::OnMouseButtonDown(int x, int y, int, int)
{
    m_pLastPoint = std::make_unique<Point>(Point{y, x});
    AddPoint(y, x);
}

void TDrawArea::OnMouseDrag(int x, int y)
{
    AddPoint(y, x);
    if (m_pLastPoint) {
        const int ly = m_pLastPoint->y;
        const int lx = m_pLastPoint->x;
        // A fast drag skips pixels, so the gap is filled about every 5 pixels: 50 pixels give n =
        // 10 and nine points between. Below 10 pixels the loop does not run, so n is never 0 in
        // the division.
        const double d = FloatSqrt(static_cast<float>((x - lx) * (x - lx) + (y - ly) * (y - ly)));
        const int n = static_cast<int>(std::floor(d * 0.2));
        for (int i = 1; i < n; ++i)
            AddPoint(y + (ly - y) * i / n, x + (lx - x) * i / n);
    }
    m_pLastPoint = std::make_unique<Point>(Point{y, x});
}

void TDrawArea::OnMouseButtonUp(int x, int y, int, int)
{
    DebugPrint("Mouse Up: %d %d \n", x, y);
    // Forgotten on release, so that the next stroke is not joined to this one.
    m_pLastPoint.reset();
    // m_bDone lets the callback run only once, however often the button is released afterwards.
    if (!m_bDone && !m_strCallback.empty() && IsPathCovered()) {
        hxRegisterCallback::Run(m_strCallback, nullptr);
        m_bDone = true;
    }
}
