// Puzzle 1_8a, the lianas and flowers: the eight flowers start shuffled; a flower picked up and put on
// another exchanges their places, until every flower stands where the layout has it. The win frees
// the bananas.
#include <iterator>

#include "core/Random.h"
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location1/TScreen_1_8.h"

namespace {

// The flowers' widgets are this text with 1 to 8 after it, so it serves both to build their names
// and to recognise them.
constexpr const char* kFlower = "puzzle_18a_f";
constexpr int kFlowers = 8;
constexpr int kSwaps = 200;
constexpr const char* kWinAnimation = "Screen\\Puzzle_1_8a\\win_anim.xml";
constexpr const char* kLoops[] = {"Screen\\Puzzle_1_8a\\bird.xml", "Screen\\Puzzle_1_8a\\leaf.xml",
                                  "Screen\\Puzzle_1_8a\\sun.xml"};
constexpr const char* kTask = "I should unravel the vines blocking the path to bananas by dragging them with "
                              "flowers. Lianas must not cross each other.";
// A flower on the cursor flies back to its place when the player clicks elsewhere.
constexpr int kFlyBackWhenDropped = 2;

constexpr SceneView kPuzzleView = {.frame = TZoomFrameKind::Zoom, .layout = "screen\\Puzzle_1_8a\\layout.xml",
                                   .blur = nullptr,
                                   .x = 926.0f, .y = 214.0f, .layer = 3, .closeCallback = "S18_ZOOM1_CLOSE"};

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

void EndSkipMode()
{
    if (THintManager* hints = HintManager())
        hints->EndSkipMode();
}

// A numbered flower such as puzzle_18a_f3 passes, while puzzle_18a_banana does not contain the
// text and fails.
bool IsFlower(const std::string& name) { return name.find(kFlower) != std::string::npos; }

} // namespace

// The solution is read from the widgets' own Left and Top, so this has to run while they still
// stand where the layout put them.
void TScreen_1_8::RegisterFlowers()
{
    for (int i = 1; i <= kFlowers; ++i) {
        const std::string name = kFlower + std::to_string(i);
        // A flower without a widget gets no place in the solution and so takes no part in the
        // shuffle.
        if (hxWidget* flower = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr)
            m_mapFlowersSolution.emplace(name, FlowerPosition{flower->GetIntByName("Left"), flower->GetIntByName("Top")});
        AddTargetObject(name, 14);
    }
    m_mapFlowers = ShuffleFlowers(m_mapFlowersSolution);
}

// Only the positions change hands and the names stay, so the result holds the same places as the
// layout and exchanging flowers can always restore it.
FlowerMap TScreen_1_8::ShuffleFlowers(const FlowerMap& flowers)
{
    FlowerMap shuffled = flowers;
    const int n = static_cast<int>(shuffled.size());
    // With no flowers the remainder below would divide by zero.
    if (n == 0)
        return shuffled;
    for (int i = 0; i < kSwaps; ++i) {
        const int a = Vyrn::Rand() % n;
        const int b = Vyrn::Rand() % n;
        // Both draws may give the same flower, and that round then changes nothing.
        std::swap(std::next(shuffled.begin(), a)->second, std::next(shuffled.begin(), b)->second);
    }
    return shuffled;
}

void TScreen_1_8::SetZoom1(Animated animate, Open open)
{
    // When ShowSceneView answers false, the banana, the loops and the skip mode are left as they
    // are.
    if (!ShowSceneView(kPuzzleView, m_bZoom1, open, animate, true))
        return;
    if (open) {
        if (THintManager* hints = HintManager())
            hints->StartSkipMode("S18_BANANA_SKIP");
        // The banana is shown and hidden together with the zoom.
        UnhidePickableObject("puzzle_18a_banana");
        for (const char* loop : kLoops)
            PlaySceneAnimation(loop, true);
    } else {
        EndSkipMode();
        HidePickableObject("puzzle_18a_banana");
        for (const char* loop : kLoops)
            if (AnimationContainer* animation = CachedSceneAnimation(loop))
                animation->Stop();
    }
    RefreshVisuals();
    SetCursorKind(1);
}

void TScreen_1_8::OnZoom1Close(void*) { SetZoom1(kAnimated, kClose); }

// An empty cursor picks the flower up, a held flower changes places with the clicked one, and any
// other held item makes the click do nothing.
void TScreen_1_8::OnFlowerClick(hxWidget* flower)
{
    if (!m_pCursor)
        return;
    hxWidget* held = m_pCursor->GetAttachedWidget();
    if (!held) {
        m_pCursor->AttachWidget(flower, kFlyBackWhenDropped, false);
        return;
    }
    const std::string heldName = held->GetName();
    if (!IsFlower(heldName))
        return;
    // The held flower leaves the cursor first, so that the refresh can place both and none is held
    // if this exchange wins.
    m_pCursor->DetachWidget();
    const std::string clicked = flower->GetName();
    // If the held flower has place 10, 20 and the clicked one 30, 40, the held one now owns 30, 40
    // and the other 10, 20.
    std::swap(m_mapFlowers[clicked], m_mapFlowers[heldName]);
    RefreshVisuals();
    if (m_mapFlowers == m_mapFlowersSolution) {
        PlayWin();
        return;
    }
    // The flower clicked is held next, so that each click exchanges it with another.
    m_pCursor->AttachWidget(flower, kFlyBackWhenDropped, false);
}

// The win animation; the flowers answer no more clicks. The puzzle counts as solved at its end.
void TScreen_1_8::PlayWin()
{
    PlaySceneAnimation(kWinAnimation, false, MakeFunctor(&TScreen_1_8::OnBananaGameWon));
    RemoveFlowerTargets();
}

// Shared by a real win and a skipped one, since both go through PlayWin.
void TScreen_1_8::RemoveFlowerTargets()
{
    for (const auto& entry : m_mapFlowers)
        RemoveTargetObject(entry.first);
}

void TScreen_1_8::OnBananaGameWon(void*)
{
    // Set before the refresh, so that the refresh already works with the solved state.
    m_bBananaGameSolved = true;
    EndSkipMode();
    RefreshVisuals();
}

// The flowers are not sorted here: the win animation runs as after a real win, and its end marks
// the puzzle solved.
void TScreen_1_8::OnBananaSkip(void*)
{
    PlayWin();
    EndSkipMode();
}

void TScreen_1_8::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (record && record->widgetName == "puzzle_18a_banana" && record->invWidgetName == "inventory_banana5") {
        // Returning before the base class is told keeps the banana where it is until the puzzle is
        // solved.
        if (!m_bBananaGameSolved) {
            ShowHintWindowText(gLocTable.Get(TextGroup(), "Theese lianas are to heavy"));
            return;
        }
        if (TZoomScreenFrame* frame = FrameOfView(kPuzzleView))
            frame->CloseSolved();
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

void TScreen_1_8::ShowTask()
{
    // The puzzle's own task is shown only while its zoom is open and unsolved; otherwise the
    // location's task is.
    if (!m_bZoom1 || m_bBananaGameSolved) {
        ShowLocation1Task();
        return;
    }
    if (THintWindow* window = GameHintWindow())
        window->ShowTaskWindow({gLocTable.Get(TextGroup(), kTask)}, false);
}
