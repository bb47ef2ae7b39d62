// The bas-relief: twenty stones turned into order by 2 x 2 blocks, then five diamonds.
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_5_Shared.h"

using namespace mine;

namespace {

constexpr int kCellLeft = 239;
constexpr int kCellTop = 122;
constexpr int kCellSize = 110;
constexpr int kClickSound = 3;
constexpr int kSolvedTrack = 2;

// The relief grows from the plates' target.
constexpr SceneView kZoom2View = {.frame = TZoomFrameKind::Zoom, .layout = kPuzzleLayout, .blur = "zoom2_back_blur",
                                  .x = 512.0f, .y = 384.0f, .layer = 0, .closeCallback = "S35_ZOOM2_CLOSE"};

} // namespace

std::string TScreen_3_5::CellStone(int x, int y) const
{
    const hxWidget* stone = m_pCells[x][y];
    return stone ? stone->GetName() : std::string();
}

// Puts each stone in the cell its name gives, "stone_s11" at [0][0] to "stone_s54" at [4][3]. A
// widget that is not found leaves a null cell. Positions on screen stay unchanged until LayStones
// runs.
void TScreen_3_5::FillHome()
{
    for (int c = 1; c <= kColumns; ++c)
        for (int r = 1; r <= kRows; ++r)
            m_pCells[c - 1][r - 1] =
                gLayoutManager ? gLayoutManager->FindWidget("stone_s" + std::to_string(c) + std::to_string(r)) : nullptr;
}

// Empty cells are skipped. The cell x = 2, y = 1 lands at Left 239 + 110 * 2 = 459 and Top 122 +
// 110 * 1 = 232.
void TScreen_3_5::LayStones()
{
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (hxWidget* stone = m_pCells[x][y]) {
                stone->SetIntByName("Left", kCellLeft + kCellSize * x, 0);
                stone->SetIntByName("Top", kCellTop + kCellSize * y, 0);
            }
}

// Turns the 2 x 2 block whose top left cell is (bx, by), counted from 1, a quarter clockwise.
// There is no range check here: bx must be 1 to 4 and by 1 to 3, or the references leave the grid.
void TScreen_3_5::RotateBlock(int bx, int by)
{
    hxWidget*& topLeft = m_pCells[bx - 1][by - 1];
    hxWidget*& topRight = m_pCells[bx][by - 1];
    hxWidget*& bottomLeft = m_pCells[bx - 1][by];
    hxWidget*& bottomRight = m_pCells[bx][by];
    // The references alias the grid, so the top left stone is kept before it is overwritten.
    // Turning block (1, 1) from home order gives s12 and s11 above, s22 and s21 below.
    hxWidget* const oldTopLeft = topLeft;
    topLeft = bottomLeft;
    bottomLeft = bottomRight;
    bottomRight = topRight;
    topRight = oldTopLeft;
    LayStones();
}

bool TScreen_3_5::CheckBlocks()
{
    // Once solved, the answer is latched and the grid is no longer looked at.
    if (m_bZoom2Done1)
        return true;
    m_bZoom2Done1 = true;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const std::string name = CellStone(x, y);
            const size_t at = name.find("stone_s");
            // The digits must match the cell counted from 1: x = 2, y = 1 needs "stone_s32". An
            // empty cell has the name "", fails the find and so keeps the relief unsolved.
            const bool home = at != std::string::npos && at + 9 <= name.size() && name[at + 7] == '1' + x &&
                              name[at + 8] == '1' + y;
            if (!home)
                m_bZoom2Done1 = false;
        }
    return m_bZoom2Done1;
}

void TScreen_3_5::OnPuzzleClick(void* info)
{
    const auto* event = static_cast<const hxCallbackInfo*>(info);
    OnPuzzleButton(event ? static_cast<hxWidget*>(event->sender) : nullptr);
}

void TScreen_3_5::OnPuzzleButton(hxWidget* sender)
{
    if (m_bZoom2Done1)
        return;
    const std::string name = sender ? sender->GetName() : std::string();
    const size_t at = name.find("Button_");
    if (at != std::string::npos && at + 9 <= name.size()) {
        // "Button_43" gives bx = 4 and by = 3, the block of columns 4 and 5 and rows 3 and 4. The
        // limits are one less than the grid's size because a block reaches one cell further; other
        // values turn nothing.
        const int bx = name[at + 7] - '0';
        const int by = name[at + 8] - '0';
        if (bx >= 1 && bx <= kColumns - 1 && by >= 1 && by <= kRows - 1)
            RotateBlock(bx, by);
    }
    PlayGameSound(kClickSound);
    // The check at the top lets no click through after solving, so this branch runs at most once
    // per solved relief.
    if (CheckBlocks()) {
        Say("All blocks are in place I should find and set up the diamonds now...");
        EndSkipMode();
        OnBlocksAssembled();
        PlayMusic(kSolvedTrack);
    }
}

void TScreen_3_5::OnBlocksAssembled()
{
    PlaySceneAnimation(kLightAnimation, false);
    for (const Diamond& diamond : kDiamonds)
        AddTargetObject(diamond.stencil, kActionCursor);
    RefreshVisuals();
    if (gGameApp)
        gGameApp->m_SoundEffects.PlayTaskDone();
}

void TScreen_3_5::OnPuzzleSkip(void*)
{
    if (m_bZoom2Done1)
        return;
    // FillHome only rewrites the grid, so LayStones must follow to move the widgets. CheckBlocks
    // then sets the solved flag through the same test as ordinary play.
    FillHome();
    LayStones();
    if (CheckBlocks()) {
        OnBlocksAssembled();
        PlayMusic(kSolvedTrack);
    }
    EndSkipMode();
    RefreshVisuals();
}

void TScreen_3_5::OnZoom2Close(void*) { ShowZoom2(kClose, kAnimated); }

void TScreen_3_5::PlayPuzzleComplete(void*) { PlaySceneAnimation(kCompleteAnimation, false); }

void TScreen_3_5::AddPlatesTarget()
{
    // Once blocks and diamonds are both done, the relief gets no target back and cannot be opened
    // again from there.
    if (!(m_bZoom2Done1 && m_bZoom2Done2))
        AddTargetObject("Target_P0305", m_bPlatesInstalled ? kZoomCursor : kActionCursor);
}

void TScreen_3_5::ShowZoom2(Open open, Animated animate)
{
    if (!ShowSceneView(ViewFrom(kZoom2View, ViewOriginAtCentre("Target_P0305")), m_bZoom2, open, animate, true))
        return;
    if (!open) {
        for (const Diamond& diamond : kDiamonds)
            RemoveStencilObject(diamond.item, diamond.stencil);
        AddPlatesTarget();
        // Opening removes the carriage's target along with the plates'. It returns only while the
        // pit's search is in state 0.
        if (m_zoom1.m_iCurState == 0)
            AddCarriageTarget();
        EndSkipMode();
        if (m_bZoom2Done1 && m_bZoom2Done2 && m_iCurState != 2)
            m_iCurState = 2;
    } else {
        m_bPuzzleVisited = true;
        CheckBlocks();
        RemoveTargetObject("Target_P0305");
        RemoveTargetObject("Target_Z0305");
        if (!CheckBlocks()) {
            if (gGameApp && gGameApp->m_HintManager)
                gGameApp->m_HintManager->StartSkipMode("on_3_5_puzzle_skip");
            Say("I need to fix it and then click on buttons to rotate the puzzles and correct the picture...");
        }
    }
    // Comes after the flags and m_iCurState are settled, since the refresh reads them.
    RefreshVisuals();
    SetCursorKind(kArrowCursor);
}

// The colour indexes kDiamonds unchecked, so it must be 0 to 4. Setting the flag is what counts
// for AllDiamondsSet; the light is just the visible effect.
void TScreen_3_5::ClickStencil(int colour)
{
    const Diamond& diamond = kDiamonds[colour];
    switch (HeldItemFor(*this, {diamond.item})) {
    case ItemOnTarget::None:
        Say("It seems diamond is missing here...");
        break;
    case ItemOnTarget::Right:
        this->*diamond.flag = true;
        UseUpHeldItem(*this);
        PlaySceneAnimation(diamond.light, false);
        break;
    case ItemOnTarget::Wrong:
        SayThroughHints("It doesn't work.");
        break;
    }
}

void TScreen_3_5::TestAllDiamonds()
{
    if (!AllDiamondsSet() || m_bZoom2Done2)
        return;
    // Set before the frame is told to close, because the closing branch of ShowZoom2 reads it to
    // move to state 2 and to leave out the plates' target. It also keeps this ending from running
    // twice.
    m_bZoom2Done2 = true;
    if (gGameApp) {
        TZoomScreenFrame& frame = gGameApp->m_zoomFrame;
        // The end callback is handed over before CloseSolved, so it is in place whenever the
        // closing finishes.
        frame.WhenClosed(m_puzzleComplete);
        frame.CloseSolved();
    }
    RefreshVisuals();
}
