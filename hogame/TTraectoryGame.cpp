/*
 * Judges whether a mouse drag follows a path sampled from an animation. The constructor builds the
 * points, and Activate connects the event source to the three registered callbacks. A press near
 * the first point starts an attempt; each drag then stamps the points passed with a rising visit
 * number, and IsComplete compares those numbers. A drag that strays or completes the path
 * deactivates the game before its callback runs, so Activate is needed for another try.
 */
#include "hogame/TTraectoryGame.h"

#include <cmath>

#include "core/VyrnUtil.h"
#include "files/LocTable.h"
#include "hogame/GameInterfaces.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"

int TTraectoryGame::gInstanceCounter = 0;

TTraectoryGame::TTraectoryGame(const std::string& eventSourceName, const std::string& animationName,
                               const std::string& guideName, bool centre, int tolerance, std::unique_ptr<ThxFunctorBase> onTraced,
                               std::unique_ptr<ThxFunctorBase> onFailed, bool goodStart)
    : m_pOnTraced(std::move(onTraced)), m_pOnFailed(std::move(onFailed)), m_iTolerance(tolerance), m_bCentre(centre),
      m_bGoodStart(goodStart)
{
    // The counter gives each game its own callback names, so several games can be registered side
    // by side.
    const std::string n = std::to_string(++gInstanceCounter);
    m_szMouseDown = "TTraectoryGameMouseDownCallback" + n;
    m_szMouseDrag = "TTraectoryGameMouseDragCallback" + n;
    m_szMouseUp = "TTraectoryGameMouseUpCallback" + n;
    m_registered.push_back(hxRegisterCallback::Register(m_szMouseDown, this, &TTraectoryGame::OnMouseDown));
    m_registered.push_back(hxRegisterCallback::Register(m_szMouseDrag, this, &TTraectoryGame::OnMouseDrag));
    m_registered.push_back(hxRegisterCallback::Register(m_szMouseUp, this, &TTraectoryGame::OnMouseUp));

    if (gLayoutManager) {
        m_pEventSource = gLayoutManager->FindWidget(eventSourceName);
        m_pGuide = gLayoutManager->FindWidget(guideName);
    }
    if (gAnimationManager)
        m_pPathAnimation = gAnimationManager->GetAnimation(animationName);
    if (!m_pEventSource)
        DebugPrint("TTraectoryGame: no event source \"%s\"\n", eventSourceName.c_str());
    if (!m_pGuide)
        DebugPrint("TTraectoryGame: no guide \"%s\"\n", guideName.c_str());
    if (!m_pPathAnimation) {
        DebugPrint("TTraectoryGame: no path animation \"%s\"\n", animationName.c_str());
        return;
    }
    std::vector<AnimationPathPoint> points;
    m_pPathAnimation->GetWidgetPath(guideName, points);
    // Shifts the points from the guide's corner to its centre: a guide 41 wide adds 20. Without a
    // guide there is no shift.
    const int halfW = centre && m_pGuide ? m_pGuide->GetWidth() / 2 : 0;
    const int halfH = centre && m_pGuide ? m_pGuide->GetHeight() / 2 : 0;
    for (const AnimationPathPoint& p : points)
        m_Path.push_back({p.x + halfW, p.y + halfH, p.keyOnFrame, 0});
    if (m_Path.empty())
        DebugPrint("TTraectoryGame: \"%s\" gives no path for \"%s\"; it can never be traced\n", animationName.c_str(),
                   guideName.c_str());
}

TTraectoryGame::~TTraectoryGame() = default;

void TTraectoryGame::Activate()
{
    if (!m_pEventSource) {
        DebugPrint("TTraectoryGame::Activate: no event source\n");
        return;
    }
    m_pEventSource->SetValueByName("IgnoreMouseClicks", "0", 0);
    m_pEventSource->SetValueByName("Visible", "1", 0);
    m_pEventSource->SetValueByName("OnClickCallback", m_szMouseDown, 0);
    m_pEventSource->SetValueByName("OnMouseDragCallback", m_szMouseDrag, 0);
    m_pEventSource->SetValueByName("OnMouseUpCallback", m_szMouseUp, 0);
}

void TTraectoryGame::Deactivate()
{
    if (!m_pEventSource) {
        DebugPrint("TTraectoryGame::Deactivate: no event source\n");
        return;
    }
    m_pEventSource->SetValueByName("IgnoreMouseClicks", "1", 0);
    m_pEventSource->SetValueByName("Visible", "0", 0);
    m_pEventSource->SetValueByName("OnClickCallback", "", 0);
    m_pEventSource->SetValueByName("OnMouseDragCallback", "", 0);
    m_pEventSource->SetValueByName("OnMouseUpCallback", "", 0);
}

void TTraectoryGame::Pointer(const void* p, float& x, float& y) const
{
    const auto* info = static_cast<const hxCallbackInfo*>(p);
    // Callback x = 15 on a source with Left 200 gives 215; a null info gives the source's corner.
    x = (m_pEventSource ? m_pEventSource->GetLeft() : 0.0f) + static_cast<float>(info ? info->x : 0);
    y = (m_pEventSource ? m_pEventSource->GetTop() : 0.0f) + static_cast<float>(info ? info->y : 0);
}

float TTraectoryGame::Distance(const TTraceGamePoint& p, float x, float y) const
{
    const float dx = static_cast<float>(p.x) - x;
    const float dy = static_cast<float>(p.y) - y;
    return std::sqrt(dx * dx + dy * dy);
}

void TTraectoryGame::Fail()
{
    // The flag is set first because the callback may destroy this game; nothing may touch a member
    // after Invoke.
    m_bFailed = true;
    if (m_pOnFailed)
        m_pOnFailed->Invoke(nullptr);
}

void TTraectoryGame::OnMouseDown(void* info)
{
    m_bFailed = false;
    m_bTraced = false;
    if (m_Path.empty()) {
        // Nothing to trace: no attempt can start.
        DebugPrint("TTraectoryGame: press on a game without a path\n");
        Fail();
        return;
    }
    float x = 0, y = 0;
    Pointer(info, x, y);
    // A distance equal to the tolerance still counts as a good start. Unlike a drag that strays, a
    // bad press leaves the game active, so the player can press again at once.
    if (Distance(m_Path.front(), x, y) > static_cast<float>(m_iTolerance)) {
        Fail();
        return;
    }
    m_iCurrentIndex = 0;
    m_iVisitCounter = 0;
    for (TTraceGamePoint& point : m_Path)
        point.order = 0;
    if (m_bGoodStart && m_pHint)
        m_pHint->ShowText(gLocTable.GetCommonCStr("It's a good start..."));
}

void TTraectoryGame::OnMouseDrag(void* info)
{
    if (m_bFailed || m_bTraced || m_Path.empty())
        return;
    float x = 0, y = 0;
    Pointer(info, x, y);
    // Searches the whole path for the nearest point, not just the part ahead; on a tie the lower
    // index wins.
    int k = 0;
    float best = Distance(m_Path[0], x, y);
    for (size_t i = 1; i < m_Path.size(); ++i) {
        const float d = Distance(m_Path[i], x, y);
        if (d < best) {
            best = d;
            k = static_cast<int>(i);
        }
    }
    // A fast drag can jump over points, so the keyed ones in between are stamped too. Going from
    // index 2 to 6 with keys at 3 and 5 and the counter at 4, they get 5 and 6, and point 6 gets
    // 7. Moving back stamps only the nearest point; if that is a key, its number now exceeds those
    // of later keys, which must be passed again.
    if (m_iCurrentIndex <= k) {
        for (int i = m_iCurrentIndex; i <= k; ++i)
            if (m_Path[i].keyed)
                m_Path[i].order = ++m_iVisitCounter;
    }
    ++m_iVisitCounter;
    m_iCurrentIndex = k;
    m_Path[k].order = m_iVisitCounter;

    // Tested before completion, so a drag that strays fails even if it has just stamped the last
    // key.
    if (best > static_cast<float>(m_iTolerance)) {
        m_bFailed = true;
        Deactivate();
        if (m_pOnFailed)
            m_pOnFailed->Invoke(nullptr);
        return; // the callback may have destroyed this game
    }
    if (IsComplete()) {
        // State is settled before the callback, and nothing follows it, for the same reason as
        // above.
        m_bTraced = true;
        Deactivate();
        if (m_pOnTraced)
            m_pOnTraced->Invoke(info);
    }
}

// Releasing neither fails nor clears the attempt; the next press does the resetting.
void TTraectoryGame::OnMouseUp(void*) {}

bool TTraectoryGame::IsComplete() const
{
    if (m_Path.empty())
        return false;
    // The first point serves as the starting mark even if it holds no key. Visit numbers 1, 3, 6
    // along the keys are complete; 1, 6, 3 are not, nor is any later key still at 0.
    const TTraceGamePoint* lastKey = &m_Path.front();
    for (size_t i = 1; i < m_Path.size(); ++i) {
        const TTraceGamePoint& p = m_Path[i];
        if (!p.keyed)
            continue;
        if (p.order == 0 || p.order < lastKey->order)
            return false;
        lastKey = &p;
    }
    return true;
}
