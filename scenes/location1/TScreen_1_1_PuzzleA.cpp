// Puzzle 1_1a of the camp: the magnifier burns a path into the paper.
#include <string>

#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TTraectoryGameCycle.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_1_Views.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kPathSegments = 32;
// Where the magnifier lies while it is not held.
constexpr float kMagnifierRestLeft = 428.0f;
constexpr float kMagnifierRestTop = 289.0f;
// The pointer is the light's focus, this far right of and below the magnifier's corner.
constexpr int kPointerOffsetX = 295;
constexpr int kPointerOffsetY = 245;
// Below this line (the inventory strip) the magnifier is put down.
constexpr int kPutDownBelowY = 700;
constexpr int kTraceTolerance = 30;
constexpr int kFadeFrames = 10;

const char* const kSkipCallback = "s_1_1_skip_puzzleA";
const char* const kEventSource = "puzzle_a_event_source";
const char* const kGuide = "puzzle_a_point";

std::string Segment(int i) { return "puzzle_a_" + std::to_string(i); }

TTraectoryGameCycle* Cycle() { return gGameApp ? &gGameApp->m_traectoryGames : nullptr; }

THintManager* Hints() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// The light and the shadow sit where the magnifier is.
void FollowMagnifier()
{
    hxWidget* magnifier = gLayoutManager ? gLayoutManager->FindWidget("puzzle_a_magn") : nullptr;
    if (!magnifier)
        return;
    const int left = magnifier->GetIntByName("Left");
    const int top = magnifier->GetIntByName("Top");
    for (const char* name : {"puzzle_a_magn_light", "puzzle_a_magn_s"})
        if (hxWidget* w = gLayoutManager->FindWidget(name)) {
            w->SetIntByName("Left", left, 0);
            w->SetIntByName("Top", top, 0);
        }
}

void PlaceMagnifier(float left, float top)
{
    if (hxWidget* magnifier = gLayoutManager ? gLayoutManager->FindWidget("puzzle_a_magn") : nullptr) {
        magnifier->SetFloatByName("Left", left, 0);
        magnifier->SetFloatByName("Top", top, 0);
    }
    FollowMagnifier();
}

AnimationContainer* Cached(const std::string& name)
{
    if (!gAnimationManager)
        return nullptr;
    auto it = gAnimationManager->m_mapAnimations.find(name);
    return it == gAnimationManager->m_mapAnimations.end() ? nullptr : it->second;
}

// One colour tween of a segment: stops its opposite, then replays itself unless it is running, made
// on first use with the two keys.
void FadeWidget(const std::string& name, const char* ownPrefix, const char* oppositePrefix, const char* from,
                const char* to)
{
    if (!gAnimationManager)
        return;
    if (AnimationContainer* opposite = Cached(oppositePrefix + name); opposite && !opposite->m_bPaused)
        opposite->Stop();
    const std::string ownName = ownPrefix + name;
    if (AnimationContainer* own = Cached(ownName)) {
        if (own->m_bPaused)
            own->Play(0, kFadeFrames, false, nullptr);
        return;
    }
    AnimationContainer* own = gAnimationManager->CreateAnimation(ownName);
    own->SetKey(name, "Color", from, 2, 0);
    own->SetKey(name, "Color", to, 2, kFadeFrames);
    own->Play(0, kFadeFrames, false, nullptr);
}

} // namespace

void TScreen_1_1::OnPuzzleAClose(void*) { ShowPuzzleA(kClose, kAnimated); }

void TScreen_1_1::OpenPuzzleA()
{
    if (TTraectoryGameCycle* cycle = Cycle()) {
        cycle->Clear();
        for (int i = 1; i <= kPathSegments; ++i) {
            cycle->AddGame(kEventSource, "Screen\\Puzzle_1_1a\\loop_" + std::to_string(i) + ".xml", kGuide, true,
                           kTraceTolerance, MakeFunctor(&TScreen_1_1::OnPuzzleAStep), i == 1);
            CampSetProperty(Segment(i), "Color", "0x00000000");
        }
        // One stroke: a finished path hands over to the next at once.
        cycle->m_bWaitForPress = false;
    }
    CampPlayOnce("screen\\Puzzle_1_1a\\p_loop.xml", false, nullptr);
    if (THintManager* hints = Hints())
        hints->StartSkipMode(kSkipCallback);
}

void TScreen_1_1::OnMagnifierTargetClick()
{
    if (m_bMagnifierActive)
        return;
    m_bMagnifierActive = true;
    if (m_pCursor)
        m_pCursor->SetKind(0);
    m_iBurnedSegments = 0;
    if (TTraectoryGameCycle* cycle = Cycle())
        cycle->Start(MakeFunctor(&TScreen_1_1::OnPuzzleATraced), MakeFunctor(&TScreen_1_1::OnPuzzleAFailed));
    ShowComment("Click to focus the light, follow the planned way to burn.");
    RefreshVisuals();
}

bool TScreen_1_1::MagnifierStep()
{
    const int x = GetMouseX();
    const int y = gGameApp && gGameApp->m_pWidgetManager ? gGameApp->m_pWidgetManager->m_iMouseY : 0;
    if (y > kPutDownBelowY) {
        PlaceMagnifier(kMagnifierRestLeft, kMagnifierRestTop);
        m_bMagnifierActive = false;
        if (m_pCursor)
            m_pCursor->SetKind(1);
        return true;
    }
    if (m_pCursor)
        m_pCursor->SetKind(0);
    PlaceMagnifier(static_cast<float>(x - kPointerOffsetX), static_cast<float>(y - kPointerOffsetY));
    return false;
}

bool TScreen_1_1::MagnifierMouseDown(int, int, int button, int)
{
    if (button == 0 && !m_bLightOn) {
        // The press still reaches the path under the light.
        m_bLightOn = true;
        CampPlayOnce("screen\\Puzzle_1_1a\\light_appear.xml", false, nullptr);
        return true;
    }
    if (button == 1) {
        m_bMagnifierActive = false;
        if (m_pCursor)
            m_pCursor->SetKind(1);
        if (TTraectoryGameCycle* cycle = Cycle())
            cycle->Stop();
        RefreshVisuals();
    }
    return false;
}

bool TScreen_1_1::MagnifierMouseUp(int, int, int button, int)
{
    if (button != 0 || !m_bLightOn)
        return false;
    m_bLightOn = false;
    CampPlayOnce("screen\\Puzzle_1_1a\\light_disappear.xml", false, nullptr);
    return true;
}

void TScreen_1_1::OnPuzzleAStep(void*)
{
    ++m_iBurnedSegments;
    FadeInWidget(Segment(m_iBurnedSegments));
}

void TScreen_1_1::OnPuzzleAFailed(void*)
{
    for (int i = 1; i <= m_iBurnedSegments; ++i)
        FadeOutWidget(Segment(i));
    m_iBurnedSegments = 0;
    ShowComment("The move was not accurate, let's try once more.");
}

void TScreen_1_1::OnPuzzleATraced(void*) { SolvePuzzleA(false); }

void TScreen_1_1::OnSkipPuzzleA(void*)
{
    // The button leaves skip mode with the solve; a late second press changes nothing.
    if (m_bPuzzleASolved)
        return;
    SolvePuzzleA(true);
}

void TScreen_1_1::SolvePuzzleA(bool skipped)
{
    m_bPuzzleASolved = true;
    m_bMagnifierActive = false;
    CampPlayOnce(kCampPartLoopAnim, false, MakeFunctor(&TScreen_1_1::OnPartLoopEnd));
    if (gGameApp)
        gGameApp->m_zoomFrame.ClearCloseCallback();
    if (skipped) {
        RefreshVisuals();
        if (THintManager* hints = Hints())
            hints->EndSkipMode();
    } else {
        if (THintManager* hints = Hints())
            hints->EndSkipMode();
        RefreshVisuals();
    }
}

void TScreen_1_1::OnPartLoopEnd(void*)
{
    // A view the player closed meanwhile (a game loaded while the path burnt reopens it with its close
    // field live) is not closed again: its stale on-closed step would fire at some later closing.
    if (!gGameApp || !m_bPuzzleA)
        return;
    gGameApp->m_zoomFrame.WhenClosed(m_puzzleAClosed);
    gGameApp->m_zoomFrame.CloseSolved();
}

void TScreen_1_1::FadeInWidget(const std::string& name)
{
    FadeWidget(name, "s_1_1_puzzleA_appear", "s_1_1_puzzleA_disappear", "0x00000000", "0xffffffff");
}

void TScreen_1_1::FadeOutWidget(const std::string& name)
{
    FadeWidget(name, "s_1_1_puzzleA_disappear", "s_1_1_puzzleA_appear", "0xffffffff", "0x00000000");
}

void TScreen_1_1::RestorePuzzleAVisuals()
{
    if (!m_bPuzzleA)
        return;
    if (m_bMagnifierActive) {
        if (m_pCursor)
            m_pCursor->SetKind(0);
    } else {
        CampSetProperty("puzzle_a_magn", "Left", "428");
        CampSetProperty("puzzle_a_magn", "Top", "289");
        FollowMagnifier();
        if (m_pCursor)
            m_pCursor->SetKind(1);
    }
    if (m_bPuzzleASolved)
        for (const char* name : {"puzzle_a_magn", "puzzle_a_magn_light", "puzzle_a_magn_s"})
            CampSetProperty(name, "Visible", "0");
}
