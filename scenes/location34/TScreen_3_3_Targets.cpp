// The generator scene's target clicks, in their one order with the held item's gate in the middle.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_3_Data.h"

using namespace s33;

namespace {

constexpr const char* kGatesOpen = "screen\\screen_3_3\\gates_open.xml";
constexpr int kDigSound = 77;

// Matches the prefix at the very start of the name, so it accepts the numbered buttons and
// zoom_4_button_END alike.
bool IsGeneratorButton(const std::string& name) { return name.rfind("zoom_4_button_", 0) == 0; }

} // namespace

// Runs the click through the rows in turn. The buttons and the rows that take an item come before
// the held-item check, the plain ones after it, so an item in hand blocks only the latter. A row
// after the gate that returns true also skips the final refresh.
void TScreen_3_3::OnTargetClick(hxWidget* widget)
{
    if (!widget)
        return;
    const std::string name = widget->GetName();
    if (name == "Target_Button") {
        // The button needs both the network and the taped wires; lacking either, the click ends
        // with the same text.
        if (!m_bGeneratorConnectedToNetwork || !m_bWiresTaped) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The button doesn't work..."));
            return;
        }
        // The button's target goes, so it works once. The cave's target is removed and added again
        // under the same name to give it the down cursor.
        RemoveTargetObject("Target_Button");
        RemoveTargetObject("Target_Cave");
        AddTargetObject("Target_Cave", kDownCursor);
        m_bElevatorButtonPressed = true;
        PlaySceneAnimation(kGatesOpen, false);
    }
    // The press is recorded before CheckPressedButtons counts, so a fifth press is already in the
    // list when the panel is reset.
    if (IsGeneratorButton(name))
        PressGeneratorButton(name);
    if (name == "Target_Button" || IsGeneratorButton(name))
        CheckPressedButtons();
    if (ZoomTargetBeforeGate(name))
        return;
    if (m_pCursor && m_pCursor->GetAttachedWidget())
        return;
    if (name == "Target_Back")
        LeaveTo(STATE_SCREEN_3_1);
    ZoomTargetAfterGate(name);
    if (SceneTargetAfterGate(name))
        return;
    RefreshVisuals();
}

// The rows that may use a held item.
bool TScreen_3_3::ZoomTargetBeforeGate(const std::string& name)
{
    if (name.find("puzzle_3_3b_part_") != std::string::npos) {
        OnInstructionPieceClick(name);
    } else if (name == "Target_Shovel") {
        // An empty hand gets the advice and the right item digs; a wrong item passes without a
        // word.
        const ItemOnTarget item = HeldItemFor(*this, {kShovelItem});
        if (item == ItemOnTarget::None) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It seems I should use shovel here..."));
        } else if (item == ItemOnTarget::Right && !m_bHole) {
            // Set before the digging animation starts, so a second click during it cannot dig or
            // use up an item again.
            m_bHole = true;
            PlayGameSound(kDigSound);
            PlaySceneAnimation(kShovelDig, false, MakeCallback(this, &TScreen_3_3::OnShovelDug));
            RemoveTargetObject("Target_Shovel");
            DeactivatePickableObject(kShovel, false);
            UseUpHeldItem(*this);
            RefreshVisuals();
        }
    } else if (name == "zoom_2_TargetDoor") {
        if (!m_bZoom2DoorOpened && IsSafeCodeSet())
            OpenSafeDoor();
    } else if (name == "zoom_2_TargetDoor_close") {
        if (m_bZoom2DoorOpened)
            CloseSafeDoor();
    } else if (name == "zoom_4_door_close" || name == "Target_Can" || name == "zoom_4_tube_stencil" ||
               name == "zoom_4_lever_stencil" || name == "zoom_4_lever_2") {
        UseHeldOnGenerator(name);
    } else if (NumberFromName(name, "p303_TargetScrew", 1, 4) != 0) {
        // NumberFromName gives 0 for a name outside p303_TargetScrew 1 to 4, so only the four
        // screws get here.
        OnScrewClick(name);
    } else if (name == "Target_Tape") {
        TapeWires();
    } else if (name == "Target_GeneratorInfo") {
        // The target has two stages: the first click with the instruction lays it down, later
        // clicks open the puzzle.
        if (m_bInstructionsInstalled) {
            ShowPuzzle2(kOpen, kAnimated);
        } else if (HeldItemFor(*this, {kInstructionItem}) == ItemOnTarget::Right) {
            m_bInstructionsInstalled = true;
            UseUpHeldItem(*this);
            // Registered anew under the same name, so that the cursor now promises a view instead
            // of an action.
            RemoveTargetObject(name);
            AddTargetObject(name, kZoomCursor);
            RefreshVisuals();
        } else {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "I can put here pieces of an instruction."));
        }
    }
    return false;
}

// A name that fits no row goes on to MoveTrash, which ignores whatever is not in its table.
void TScreen_3_3::ZoomTargetAfterGate(const std::string& name)
{
    if (name == "zoom_2_h1")
        TurnSafeWheel();
    else if (name == "zoom_2_h2")
        MoveSafeSelector();
    else if (name == "zoom_LeftLockTarget" || name == "zoom_RightLockTarget")
        OpenCatch(name == "zoom_LeftLockTarget");
    else
        MoveTrash(name);
}

// The scene's own rows after the gate; true for a row that ends the click without the refresh.
bool TScreen_3_3::SceneTargetAfterGate(const std::string& name)
{
    // Until m_iCurState is 2 the safe, the generator panel and the box stay shut, and the click
    // ends with the text about the map pieces.
    const bool started = m_iCurState == 2;
    if (name == "Target_Safe" || name == "Target_Generator" || name == "Target_Box") {
        if (!started) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "I should find all pieces of map first..."));
            return true;
        }
        if (name == "Target_Safe")
            ShowZoom2(kOpen, kAnimated);
        else if (name == "Target_Generator")
            ShowPuzzle(kOpen, kAnimated);
        else
            ShowZoom1(kOpen, kAnimated);
    } else if (name == "p303_close") {
        ShowPuzzle(kClose, kAnimated);
    } else if (name == "Target_Cave") {
        // The checks follow the order of the player's work and name the first step still open.
        // With the generator connected but the wires bare, the text speaks of the wires, even
        // though the elevator has not been called either.
        if (!m_bGeneratorConnectedToNetwork)
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(),
                                            "The elevator doesn't work. I need to fix generator and button first..."));
        else if (!m_bWiresTaped)
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It seems the wires leading to button are damaged..."));
        else if (!m_bElevatorButtonPressed)
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The elevator must be called..."));
        else
            LeaveTo(STATE_SCREEN_3_5);
    } else if (name == "Target_Ravine" || name == "Target_Ravine2") {
        LeaveTo(STATE_SCREEN_3_4);
    } else if (name == "Target_Zoom3") {
        ShowZoom3(kOpen, kAnimated);
    } else if (name == "Target_Zoom4") {
        // The generator view opens only once the instruction has been glued together.
        if (m_bInstructionGlued)
            ShowZoom4(kOpen, kAnimated);
        else
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "I could do nothing here without thorough instructions..."));
    } else if (name == "zoom3_close") {
        ShowZoom3(kClose, kAnimated);
    } else if (name == "zoom_close") {
        ShowZoom1(kClose, kAnimated);
    } else if (name == "zoom_2_close") {
        ShowZoom2(kClose, kAnimated);
    }
    return false;
}
