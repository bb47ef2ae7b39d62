// The torn instruction on the generator's info board: five loose pieces picked up, carried on the
// pointer, turned by 45 degrees with the right button and dropped with the left; a piece dropped
// unturned close to its place snaps there and stays. All five in place glue the instruction, which
// opens the generator's panel.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_3_Data.h"
#include "widgets/WidgetManager.h"

using namespace s33;
using Puzzle_3_3b::kFirstPiece;
using Puzzle_3_3b::kLastPiece;

namespace {

constexpr const char* kPuzzleEnd = "screen\\Puzzle_3_3b\\puzzle_end.xml";
constexpr const char* kSkipCallback = "on_3_3_puzzle2_skip";
constexpr const char* kTaskZone = "GAMEMENU_taskzone";
constexpr const char* kTip =
    "If you have problems with mini-game, you can use task window to see instruction, how to complete them.";
constexpr const char* kGlueFirst =
    "I need to glue instruction to understand how to start generator... The notepad in the left-bottom corner always shows what is the task...";
constexpr const char* kGlue = "I need to glue instruction to understand how to start generator...";
constexpr const char* kGluedPiece = "I should use this instruction to fix generetor and go down to the mine.";
constexpr int kPlacedSound = 2;
constexpr int kGluedSound = 61;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
// The carried piece lies over the others; a piece in place lies under the loose ones, dimmed.
constexpr int kCarriedZ = 60;
constexpr int kPlacedZ = 54;
constexpr int kLooseZ = 55;
constexpr const char* kPlacedColour = "0xffbdbdbd";
constexpr const char* kLooseColour = "0xffffffff";

// The one place where a piece's number becomes its widget name. The click handler compares against
// it too, so a change of prefix must also reach the prefix given to NumberFromName.
std::string PieceName(int n) { return "puzzle_3_3b_part_" + std::to_string(n); }

// Only a change is written: the same "zOrder" written again would move the piece behind its equals.
void SetIntIfChanged(const std::string& widget, const char* property, int value)
{
    if (SceneIntProperty(widget, property) != value)
        SetSceneIntProperty(widget, property, value);
}

int PointerY()
{
    return gGameApp && gGameApp->m_pWidgetManager ? gGameApp->m_pWidgetManager->m_iMouseY : 0;
}

// May be null, so each caller tests it before starting or ending the skip mode.
THintManager* Hints() { return gGameApp ? gGameApp->m_HintManager.get() : nullptr; }

// Moves the widget only; the turn, the set of placed pieces and the targets are the caller's
// concern.
void PutInPlace(int piece)
{
    const Puzzle_3_3b::Place place = Puzzle_3_3b::PlaceOf(piece);
    SetSceneIntProperty(PieceName(piece), "Left", place.left);
    SetSceneIntProperty(PieceName(piece), "Top", place.top);
}

} // namespace

// Reads the piece's present turn and position from its widget, so the answer holds for this
// moment. When it is true, x and y are the position the piece should snap to.
bool TScreen_3_3::IsPartInPlace(int piece, int* x, int* y)
{
    const std::string name = PieceName(piece);
    return Puzzle_3_3b::IsPartInPlace(piece, SceneIntProperty(name, "Rotate"), SceneIntProperty(name, "Left"),
                                      SceneIntProperty(name, "Top"), x, y);
}

// Called by ShowPuzzle2 once the view has changed. Closing takes back the targets and the skip
// mode that opening set up.
void TScreen_3_3::OnPuzzle2Shown(bool open)
{
    if (!open) {
        for (int n = kFirstPiece; n <= kLastPiece; ++n)
            RemoveTargetObject(PieceName(n));
        if (THintManager* hints = Hints())
            hints->EndSkipMode();
        return;
    }
    // A loose piece becomes a target with the hand cursor. A piece already placed gets none, so it
    // cannot be picked up again. Once the instruction is glued every piece is a target again, with
    // the arrow, so that a click brings the remark about using it.
    for (int n = kFirstPiece; n <= kLastPiece; ++n) {
        if (Puzzle_3_3b::HasPiece(m_iPuzzlePartSet, n) && !m_bInstructionGlued)
            SetSceneProperty(PieceName(n), "Color", kLooseColour);
        else
            AddTargetObject(PieceName(n), m_bInstructionGlued ? kArrowCursor : kHandCursor);
    }
    if (m_bInstructionGlued)
        return;
    if (THintManager* hints = Hints())
        hints->StartSkipMode(kSkipCallback);
    TTutorialWindow* tutorial = gGameApp ? &gGameApp->m_TutorialWindow : nullptr;
    if (tutorial && !tutorial->m_bDisabled) {
        // Made once and kept in a member, because the tutorial window receives a bare pointer and
        // calls it later.
        if (!m_pDisableTutorial)
            m_pDisableTutorial = MakeCallback(this, &TScreen_3_3::DisableTutorialWindow);
        tutorial->Show(m_pDisableTutorial.get(), LOC_GET_SCRSTRING(TextGroup(), kTip), kTaskZone);
    } else if (!m_bGlueMessageShown) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), kGlueFirst));
        // Set only when the long text was really shown; an opening that showed the tutorial
        // instead does not use it up.
        m_bGlueMessageShown = true;
    } else {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), kGlue));
    }
}

void TScreen_3_3::DisableTutorialWindow(void*)
{
    if (gGameApp)
        gGameApp->m_TutorialWindow.m_bDisabled = true;
}

// Starts the carrying. The distance from the pointer to the piece's corner is stored on the
// widget, so the piece does not jump when it begins to follow: pointer at 500 and Left at 460 give
// PointerX 40, and a pointer moved to 520 puts Left at 480.
void TScreen_3_3::OnInstructionPieceClick(const std::string& name)
{
    if (m_bInstructionGlued) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), kGluedPiece));
        return;
    }
    const int piece = NumberFromName(name, "puzzle_3_3b_part_", kFirstPiece, kLastPiece);
    // Only the piece's own name: "puzzle_3_3b_part_30" or a longer name is no piece.
    if (piece == 0 || name != PieceName(piece))
        return;
    m_iDraggedPart = piece;
    SetSceneIntProperty(name, "PointerX", GetMouseX() - SceneIntProperty(name, "Left"));
    SetSceneIntProperty(name, "PointerY", PointerY() - SceneIntProperty(name, "Top"));
}

// Acts only while a piece is carried and returns true when the press was used for it. With a
// button other than left or right the piece stays on the pointer.
bool TScreen_3_3::OwnMouseDown(int, int, int button)
{
    if (m_iDraggedPart <= 0)
        return false;
    // Set before the drop, so the set that DropCarriedPiece passes to WithPiece already holds this
    // bit.
    m_iPuzzlePartSet |= Puzzle_3_3b::kCarriedBit;
    if (button == kLeftButton) {
        DropCarriedPiece();
        return true;
    }
    if (button == kRightButton) {
        const std::string name = PieceName(m_iDraggedPart);
        // The turn is kept in the widget's own property, where IsPartInPlace reads it at the drop.
        SetSceneIntProperty(name, "Rotate", Puzzle_3_3b::TurnedOnce(SceneIntProperty(name, "Rotate")));
        return true;
    }
    return false;
}

// A piece that does not fit stays where it was let go and remains a target, so it can be picked up
// again. One that fits is recorded, loses its target and snaps to the exact place.
void TScreen_3_3::DropCarriedPiece()
{
    const int piece = m_iDraggedPart;
    int x = 0;
    int y = 0;
    if (IsPartInPlace(piece, &x, &y)) {
        m_iPuzzlePartSet = Puzzle_3_3b::WithPiece(m_iPuzzlePartSet, piece);
        RemoveTargetObject(PieceName(piece));
        PlayGameSound(kPlacedSound);
        SetSceneIntProperty(PieceName(piece), "Left", x);
        SetSceneIntProperty(PieceName(piece), "Top", y);
        // Tested after the new piece was added to the set, so the last piece completes the
        // instruction in the same drop.
        if (m_iPuzzlePartSet == Puzzle_3_3b::kComplete) {
            GlueInstruction();
            MakeGluedPiecesTargets();
        }
    }
    // Ends the carrying whether or not the piece fitted; otherwise UpdateInstructionPieces would
    // go on moving it with the pointer.
    m_iDraggedPart = 0;
}

// The common end of the last drop and of the skip. Both callers then call MakeGluedPiecesTargets,
// since the pieces need new targets once the flag is set.
void TScreen_3_3::GlueInstruction()
{
    PlayGameSound(kGluedSound);
    PlaySceneAnimation(kPuzzleEnd, false);
    ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "Now I can try to repair generator."));
    if (THintManager* hints = Hints())
        hints->EndSkipMode();
    m_bInstructionGlued = true;
}

void TScreen_3_3::MakeGluedPiecesTargets()
{
    for (int n = kFirstPiece; n <= kLastPiece; ++n) {
        // After a skip, loose pieces still have their hand-cursor targets, so the old target goes
        // before the arrow one is added.
        RemoveTargetObject(PieceName(n));
        AddTargetObject(PieceName(n), kArrowCursor);
    }
}

// Brings the widgets in line with the state: depth and colour from the set of placed pieces, then
// the position of the carried piece from the pointer. During a carry the other pieces keep the
// depth and colour they had.
void TScreen_3_3::UpdateInstructionPieces()
{
    if (m_bPuzzle2) {
        if (m_iDraggedPart > 0) {
            SetIntIfChanged(PieceName(m_iDraggedPart), "zOrder", kCarriedZ);
        } else {
            for (int n = kFirstPiece; n <= kLastPiece; ++n) {
                const bool placed = Puzzle_3_3b::HasPiece(m_iPuzzlePartSet, n);
                SetIntIfChanged(PieceName(n), "zOrder", placed ? kPlacedZ : kLooseZ);
                SetSceneProperty(PieceName(n), "Color", placed ? kPlacedColour : kLooseColour);
            }
        }
    }
    if (m_iDraggedPart > 0) {
        const std::string name = PieceName(m_iDraggedPart);
        SetSceneIntProperty(name, "Left", GetMouseX() - SceneIntProperty(name, "PointerX"));
        SetSceneIntProperty(name, "Top", PointerY() - SceneIntProperty(name, "PointerY"));
    }
}

// Every piece unturned on its place at once, the instruction glued.
void TScreen_3_3::OnPuzzle2Skip(void*)
{
    for (int n = kFirstPiece; n <= kLastPiece; ++n) {
        SetSceneIntProperty(PieceName(n), "Rotate", 0);
        PutInPlace(n);
    }
    m_iPuzzlePartSet = Puzzle_3_3b::kComplete;
    GlueInstruction();
    MakeGluedPiecesTargets();
    // A piece still being carried must be let go, or the next update would pull it from its place
    // back to the pointer.
    m_iDraggedPart = 0;
}
