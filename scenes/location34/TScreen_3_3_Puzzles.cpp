// The generator scene's two puzzles as views: the pipe puzzle on the generator and the instruction
// parts on the info board. Their play (the screws, the pipes, the stage, the pieces) comes with them.
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_3_Data.h"

using namespace s33;

namespace {

const SceneView kPuzzleView = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzleLayout, .blur = "puzzle33_blur",
                               .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOMP_CLOSE"};
const SceneView kPuzzle2View = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzle2Layout, .blur = "puzzle_3_3b_blur",
                                .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOMP2_CLOSE"};
constexpr const char* kPipesComplete = "screen\\screen_3_3\\puzzle_3_3a_complete.xml";
constexpr int kPipesCompleteSound = 89;

} // namespace

void TScreen_3_3::ShowPuzzle(Open show, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kPuzzleView, ViewOriginAtCentre("Target_Generator")), m_bPuzzle, show, animated, true))
        return;
    OnPipeViewShown(show);
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::ShowPuzzle2(Open show, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kPuzzle2View, ViewOriginAtCentre("Target_GeneratorInfo")), m_bPuzzle2, show, animated,
                       true))
        return;
    OnPuzzle2Shown(show);
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::OnPuzzleClose(void*)
{
    PlayGameSound(kCloseSound);
    ShowPuzzle(kClose, kAnimated);
}

void TScreen_3_3::OnPuzzle2Close(void*)
{
    PlayGameSound(kCloseSound);
    ShowPuzzle2(kClose, kAnimated);
}

// The zoom frame closes as solved; once it has closed the generator's pipes show their work.
void TScreen_3_3::CloseSolvedZoom(void*)
{
    if (!gGameApp)
        return;
    gGameApp->m_zoomFrame.WhenClosed(m_solvedZoomClosed);
    gGameApp->m_zoomFrame.CloseSolved();
}

void TScreen_3_3::OnSolvedZoomClosed(void*)
{
    PlaySceneAnimation(kPipesComplete, false);
    PlayGameSound(kPipesCompleteSound);
}

void TScreen_3_3::OnPuzzleMouseEnter(void*)
{
    if (m_pCursor)
        m_pCursor->SetKind(kHandCursor);
}

void TScreen_3_3::OnPuzzleMouseLeave(void*)
{
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}
