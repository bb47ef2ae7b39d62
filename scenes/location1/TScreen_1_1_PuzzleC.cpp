// Puzzle 1_1c of the camp: the mosaic lock, the rock and the cross-beams of the stone door. The six
// stones found in the camp go into the lock, the mosaic's halves are opened in pairs, the hammer
// smashes the rock that jams the mechanism and the cross-beams are slid aside until both bars are out.
#include <string>

#include "hogame/GameApp.h"
#include "hogame/TBoxBoxGame.h"
#include "hogame/THintManager.h"
#include "hogame/TInventory.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxWidget.h"
#include "scenes/location1/TScreen_1_1.h"

namespace {

const char* const kLayout = "screen\\Puzzle_1_1c\\layout.xml";
const char* const kDisappearAnim = "screen\\puzzle_1_1c\\disappear.xml";
const char* const kRockAnim = "screen\\Puzzle_1_1c\\rock_anim.xml";
const char* const kSkipMosaic = "s_1_1_skip_puzzleC1";
const char* const kSkipCrossBeams = "s_1_1_skip_puzzleC2";
const char* const kHammer = "inventory_s1_1_hammer";
const char* const kBlockPrefix = "puzzlec_p";
// The slot of each stone, in the order of m_bLockPartInstalled.
const char* const kSlots[6] = {"puzzlec_p8b", "puzzlec_p7a", "puzzlec_p2b", "puzzlec_p6a", "puzzlec_p4a", "puzzlec_p2a"};

// The cross-beam board: (position widget, picture, axis, movable); axis 1 slides across, 0 up and down.
struct Beam {
    const char* position;
    const char* picture;
    int axis;
    bool movable;
};
const Beam kBeams[] = {
    {"puzzlec_rock_h1_stencil", "puzzlec_rock_h1", 1, true},
    {"puzzlec_rock_h2_stencil", "puzzlec_rock_h2", 1, true},
    {"puzzlec_rock_h3_stencil", "puzzlec_rock_h3", 1, true},
    {"puzzlec_rock_v2_stencil", "puzzlec_rock_v2", 0, true},
    {"puzzlec_rock_v3_stencil", "puzzlec_rock_v3", 0, true},
    {"rrr1_stencil", "rrr1", 0, false},
    {"rrr2_stencil", "rrr2", 0, false},
    {"rrr3_stencil", "rrr3", 0, false},
    {"rrr4_stencil", "rrr4", 0, false},
    {"rrr5_stencil", "rrr5", 0, false},
    {"puzzlec_rock_break_stencil", "puzzlec_rock_break", 0, false}, // only while the rock is whole
    {"puzzlec_bar_1_stencil", "puzzlec_bar_1", 1, true},
    {"puzzlec_bar_2_stencil", "puzzlec_bar_2", 1, true},
};

void SetProp(const std::string& widget, const char* property, const char* value)
{
    if (!gLayoutManager)
        return;
    if (hxWidget* w = gLayoutManager->FindWidget(widget))
        w->SetValueByName(property, value, 0);
}

// Plays over the working range; without the file the end callback goes uncalled.
void Play(const std::string& file, std::unique_ptr<ThxFunctorBase> endCallback)
{
    AnimationContainer* a = gAnimationManager ? gAnimationManager->GetAnimation(file) : nullptr;
    if (a)
        a->Play(a->m_iWorkingStart, a->m_iWorkingEnd, false, std::move(endCallback));
}

bool IsPlaying(const std::string& file)
{
    if (!gAnimationManager)
        return false;
    auto it = gAnimationManager->m_mapAnimations.find(file);
    return it != gAnimationManager->m_mapAnimations.end() && !it->second->m_bPaused;
}

THintManager* HintManager() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

void StartSkip(const char* name)
{
    if (THintManager* hints = HintManager())
        hints->StartSkipMode(name);
}

void EndSkip()
{
    if (THintManager* hints = HintManager())
        hints->EndSkipMode();
}

void CloseSolvedView()
{
    if (gGameApp)
        gGameApp->m_zoomFrame.CloseSolved();
}

std::string CellAnimation(int row, int side, const char* what)
{
    return std::string("screen\\Puzzle_1_1c\\p") + std::to_string(row) + (side == 0 ? "a" : "b") + what;
}

} // namespace

void TScreen_1_1::OnPuzzleCClose(void*) { ShowPuzzleC(kClose, kAnimated); }

int TScreen_1_1::CountInstalledLockParts() const
{
    int count = 0;
    for (bool installed : m_bLockPartInstalled)
        if (installed)
            ++count;
    return count;
}

void TScreen_1_1::PuzzleCOpened()
{
    const int stones = CountInstalledLockParts();
    if (stones < 6)
        ShowComment("I need all parts of mosaic to unlock it.");
    else if (!m_bPuzzleCSolved)
        StartSkip(kSkipMosaic);
    if (m_bPuzzleCSolved) {
        SetupCrossBeams();
        if (m_bRockDestroyed)
            StartSkip(kSkipCrossBeams);
    }
}

void TScreen_1_1::RestorePuzzleCVisuals()
{
    if (m_bPuzzleC != m_bPuzzleCShown) {
        m_bPuzzleCShown = m_bPuzzleC;
        if (m_bPuzzleC)
            PuzzleCOpened();
    }
    if (!m_bPuzzleC)
        return;
    const bool allStones = CountInstalledLockParts() == 6;
    if (const hxWidgetSet* widgets = gLayoutManager ? gLayoutManager->GetLayoutWidgets(kLayout) : nullptr)
        for (hxWidget* w : *widgets) {
            if (std::string(w->GetName()).find(kBlockPrefix) == std::string::npos)
                continue;
            w->SetValueByName("OnClickCallback", allStones ? "P11C_PUZZLEBLOCK" : "P11C_PUZZLEBLOCKINSERT", 0);
            w->SetValueByName("Color", m_bPuzzleCSolved ? "0x00000000" : "0xffffffff", 0);
        }
    for (int i = 0; i < 6; ++i)
        if (!m_bLockPartInstalled[i])
            SetProp(kSlots[i], "Color", "0x00000000");
    if (!m_bPuzzleCSolved)
        for (int row = 1; row <= 8; ++row)
            for (int side = 0; side < 2; ++side)
                SetProp(kBlockPrefix + std::to_string(row) + (side == 0 ? "a" : "b"), "TileAnimFrameIndex",
                        m_bCell[row - 1][side] ? "11" : "5");
    if (m_bRockDestroyed) {
        for (const char* name : {"puzzlec_hammer", "puzzlec_rock_anim", "puzzlec_rock_break"})
            SetProp(name, "Color", "0x00ffffff");
        SetProp("puzzlec_rock_stencil", "Visible", "0");
    }
    for (const Beam& beam : kBeams)
        SetProp(beam.position, "Visible", "0");
}

void TScreen_1_1::OnLockPartInsert(void* info)
{
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    hxWidget* block = hxCallbackSender(info);
    if (!held || !block)
        return;
    const std::string blockName = block->GetName();
    const std::string stone = held->GetName();
    if (blockName.find(kBlockPrefix) == std::string::npos || stone.find("inventory_s1_1_lock_part") == std::string::npos)
        return;
    for (int i = 0; i < 6; ++i)
        if (blockName == kSlots[i] && !m_bLockPartInstalled[i]) {
            m_bLockPartInstalled[i] = true;
            if (m_pInventory)
                m_pInventory->RemoveItem(stone);
            // The stone sits in the lock now: it leaves the cursor instead of flying back to the strip.
            m_pCursor->AttachWidget(nullptr, 0, true);
            break;
        }
    if (CountInstalledLockParts() == 6)
        StartSkip(kSkipMosaic);
    RefreshVisuals();
}

bool TScreen_1_1::MosaicTakesClicks() const { return !m_bPuzzleCSolved && !IsPlaying(kDisappearAnim); }

void TScreen_1_1::OnMosaicBlockClick(void* info)
{
    hxWidget* block = hxCallbackSender(info);
    if (!block)
        return;
    const std::string name = block->GetName();
    const size_t at = name.find(kBlockPrefix);
    if (at == std::string::npos)
        return;
    // One digit of row, then the side; a row outside the mosaic names no cell.
    const size_t digit = at + std::string(kBlockPrefix).size();
    if (digit >= name.size() || name[digit] < '1' || name[digit] > '8')
        return;
    // Once the mosaic has vanished its halves are still there to click; they must not solve it again.
    if (!MosaicTakesClicks())
        return;
    int row = name[digit] - '0';
    int side = digit + 1 < name.size() && name[digit + 1] == 'a' ? 0 : 1;

    bool clearPendingAfter = false;
    if (m_iPendingBlockRow > 0 && m_iPendingBlockSide > 0) {
        if (row == m_iPendingBlockRow && side != m_iPendingBlockSide - 1) {
            clearPendingAfter = true; // the partner: the pair is made
        } else {
            // Any other click shuts the half that waited for its partner.
            row = m_iPendingBlockRow;
            side = m_iPendingBlockSide - 1;
            m_iPendingBlockRow = 0;
            m_iPendingBlockSide = 0;
        }
    }
    bool* cells = m_bCell[row - 1];
    if (!(cells[0] && cells[1])) {
        if (cells[side]) {
            Play(CellAnimation(row, side, "_close.xml"), nullptr);
            cells[side] = false;
            m_iPendingBlockRow = 0;
            m_iPendingBlockSide = 0;
        } else {
            Play(CellAnimation(row, side, "_open.xml"), nullptr);
            cells[side] = true;
            m_iPendingBlockRow = row;
            m_iPendingBlockSide = side + 1;
        }
    }
    if (clearPendingAfter) {
        m_iPendingBlockRow = 0;
        m_iPendingBlockSide = 0;
    }
    for (const auto& pair : m_bCell)
        if (!pair[0] || !pair[1])
            return;
    Play(kDisappearAnim, MakeFunctor(&TScreen_1_1::OnMosaicSolved));
}

void TScreen_1_1::OnMosaicSolved(void*)
{
    m_bPuzzleCSolved = true;
    EndSkip();
    SetupCrossBeams();
}

void TScreen_1_1::OnSkipMosaic(void*)
{
    for (auto& pair : m_bCell)
        pair[0] = pair[1] = true;
    Play(kDisappearAnim, MakeFunctor(&TScreen_1_1::OnMosaicSolved));
    EndSkip();
}

void TScreen_1_1::OnRockStencilClick()
{
    // The rock's place shows wherever the hammer is held, also over the camp with the view closed;
    // the rock is smashed only in the view.
    if (!m_bPuzzleCSolved || !m_bPuzzleC)
        return;
    hxWidget* held = m_pCursor ? m_pCursor->GetAttachedWidget() : nullptr;
    if (!held || std::string(held->GetName()) != kHammer) {
        ShowComment("It seems this stone prevents the door to be opened...");
        return;
    }
    RemoveTargetObject("puzzlec_rock_stencil");
    RemoveStencilObject(kHammer, "puzzlec_rock_stencil");
    // The hammer is lent to the rock: the strip keeps it out of sight until the blow has fallen.
    if (auto* inventory = dynamic_cast<TInventory*>(m_pInventory)) {
        inventory->AddFlaggedName(kHammer);
        inventory->SetNameFlag(kHammer);
    }
    m_pCursor->DetachWidget();
    Play(kRockAnim, MakeFunctor(&TScreen_1_1::OnRockDestroyed));
}

void TScreen_1_1::OnRockDestroyed(void*)
{
    if (auto* inventory = dynamic_cast<TInventory*>(m_pInventory)) {
        inventory->RemoveFlaggedName(kHammer);
        inventory->ClearNameFlag(kHammer);
    }
    if (m_pInventory && gLayoutManager)
        if (hxWidget* hammer = gLayoutManager->FindWidget(kHammer))
            m_pInventory->PlayItemFlyout(hammer);
    m_bRockDestroyed = true;
    SetupCrossBeams();
    EndSkip();
    // A view closed while the rock fell offers the skip when it opens again, not over the camp.
    if (m_bPuzzleC)
        StartSkip(kSkipCrossBeams);
    // The rock's place was shown while the hammer was held; with the rock gone the view hides it.
    RefreshVisuals();
}

void TScreen_1_1::SetupCrossBeams()
{
    if (!m_pBoxGame)
        return;
    TBoxBoxGame<6>& game = *m_pBoxGame;
    game.ClearCallbacks();
    game.m_boxes.clear();
    game.m_goals.clear();
    game.m_pCursor = m_pCursor;
    if (hxWidget* area = gLayoutManager ? gLayoutManager->FindWidget("puzzlec_shadow") : nullptr) {
        game.m_areaX = static_cast<int>(area->GetFloatByName("Left"));
        game.m_areaY = static_cast<int>(area->GetFloatByName("Top"));
        game.m_areaWidth = area->GetWidth();
        game.m_areaHeight = area->GetHeight();
    }
    for (const Beam& beam : kBeams) {
        if (m_bRockDestroyed && std::string(beam.picture) == "puzzlec_rock_break")
            continue;
        game.AddBox(beam.position, beam.picture, beam.axis, beam.movable);
    }
    game.AddGoal("puzzlec_bar_1");
    game.AddGoal("puzzlec_bar_2");
    game.m_szSolvedCallback.clear();
    if (!m_pCrossBeamsSolved)
        m_pCrossBeamsSolved = MakeFunctor(&TScreen_1_1::OnCrossBeamsSolved);
    game.m_pSolvedCallback = m_pCrossBeamsSolved.get();
}

void TScreen_1_1::OnCrossBeamsSolved(void*)
{
    m_bPuzzleC2Solved = true;
    CloseSolvedView();
    RefreshVisuals();
}

void TScreen_1_1::OnSkipCrossBeams(void*)
{
    // The door opens by itself: beams pushed home while it closes must not open it a second time.
    if (m_pBoxGame) {
        m_pBoxGame->ClearCallbacks();
        m_pBoxGame->m_pSolvedCallback = nullptr;
    }
    m_bLockSolved = true;
    m_bPuzzleC2Solved = true;
    CloseSolvedView();
    RefreshVisuals();
    EndSkip();
}
