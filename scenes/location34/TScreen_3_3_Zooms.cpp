// The generator scene's four views: the box with the shovel, the safe, the wires and the generator.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_3_3_Data.h"

using namespace s33;

namespace {

// The box and the wires use the mini frame, the safe and the generator the full zoom frame.
// TapeWires depends on this when it closes the mini frame directly.
const SceneView kZoom1View = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "zoom_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOM1_CLOSE"};
const SceneView kZoom2View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom2Layout, .blur = "zoom_2_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOM2_CLOSE"};
const SceneView kZoom3View = {.frame = TZoomFrameKind::Mini, .layout = kZoom3Layout, .blur = "zoom_3_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOM3_CLOSE"};
const SceneView kZoom4View = {.frame = TZoomFrameKind::Zoom, .layout = kZoom4Layout, .blur = "zoom_4_blur",
                              .x = 0.0f, .y = 0.0f, .layer = 0, .closeCallback = "S33_ZOOM4_CLOSE"};

constexpr const char* kZoom2Folder = "screen\\screen_3_3\\zoom_2\\";
constexpr const char* kZoom4Folder = "screen\\screen_3_3\\zoom_4\\";
constexpr const char* kButtonsHint = "screen\\screen_3_3\\zoom_4\\buttons_hint.xml";
constexpr int kFuelSound = 81;
constexpr int kStarterSound = 80;
// Serves both as the number of numbered buttons and as the length of the code, so kConnectionCode
// must hold at least this many entries.
constexpr int kButtons = 4;

// Zoom2("tube_open") gives screen\screen_3_3\zoom_2\tube_open.xml; Zoom4 does the same for the
// generator's folder.
std::string Zoom2(const std::string& file) { return kZoom2Folder + file + ".xml"; }
std::string Zoom4(const std::string& file) { return kZoom4Folder + file + ".xml"; }

void PlayLoop(int id)
{
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(id, true);
}

void StopEffect(int id)
{
    if (gGameApp)
        gGameApp->m_SoundEffects.Stop(id);
}

// Looks the sparkle up among the cached animations and does nothing when it is not there.
void StopSparkle()
{
    if (AnimationContainer* sparkle = CachedSceneAnimation(kSparkle))
        sparkle->Stop();
}

} // namespace

// ---- opening and closing ----

void TScreen_3_3::ShowZoom1(Open show, Animated animated)
{
    // Only opening is refused once the shovel is found. Closing must still get through, since the
    // shovel is found while the box is open.
    if (show && m_bShovelFound)
        return;
    // A false result ends the call before any targets change, so they follow the view only when it
    // has really opened or closed.
    if (!ShowSceneView(ViewFrom(kZoom1View, ViewOriginAtCentre("Target_Box")), m_bZoom1, show, animated, true))
        return;
    // The box's target goes at the closing after the shovel was found, not at the moment of
    // finding it.
    if (show)
        AddPickableObject(kShovel, kShovelItem, LOC_GET_SCRSTRING("Inventory", "Shovel"), true, false);
    else if (m_bShovelFound)
        RemoveTargetObject("Target_Box");
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::ShowZoom2(Open show, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kZoom2View, ViewOriginAtCentre("Target_Safe")), m_bZoom2, show, animated, true))
        return;
    // The wheel and selector targets live only as long as the view. The safe's own target stays
    // until both the cut-out and the can are taken, so the player may come back for the second
    // one.
    if (show) {
        AddPickableObject("zoom_2_can", kCanItem, LOC_GET_SCRSTRING("Inventory", "Empty Can"), true, false);
        AddTargetObject("zoom_2_h1", kHandCursor);
        AddTargetObject("zoom_2_h2", kHandCursor);
    } else {
        RemoveTargetObject("zoom_2_h1");
        RemoveTargetObject("zoom_2_h2");
        if (m_bCutOutTaken && m_bCanTaken)
            RemoveTargetObject("Target_Safe");
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::ShowZoom3(Open show, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kZoom3View, ViewOriginAtCentre("Target_Zoom3")), m_bZoom3, show, animated, true))
        return;
    if (show) {
        AddTargetObject("Target_Tape", kActionCursor);
    } else {
        // Once the wires are taped, closing ends the sparkle and takes away the way back in; until
        // then the view can be opened again.
        if (m_bWiresTaped) {
            StopSparkle();
            RemoveTargetObject("Target_Zoom3");
        }
        RemoveTargetObject("Target_Tape");
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::ShowZoom4(Open show, Animated animated)
{
    if (!ShowSceneView(ViewFrom(kZoom4View, ViewOriginAtCentre("Target_Zoom4")), m_bZoom4, show, animated, true))
        return;
    if (show) {
        // The fuel and door targets are added only while their step is still to be done, so
        // reopening the view does not offer a finished step.
        if (!m_bCanOnGeneratorUsed)
            AddTargetObject("Target_Can", kActionCursor);
        if (!m_bGeneratorDoorOpened)
            AddTargetObject("zoom_4_door_close", kHandCursor);
        if (m_bGeneratorFixed) {
            for (int n = 1; n <= kButtons; ++n)
                AddTargetObject("zoom_4_button_" + std::to_string(n), kHandCursor);
            AddTargetObject("zoom_4_button_END", kHandCursor);
            // The flag is set before the hint plays and is saved with the members, so the hint is
            // shown once and not again after loading.
            if (!m_bButtonsAnimPlayed) {
                m_bButtonsAnimPlayed = true;
                PlaySceneAnimation(kButtonsHint, false);
            }
        }
        // One running sound is stopped before the other starts, so the two loops do not overlap.
        // Closing swaps them back, but brings the outside loop only if the generator runs.
        if (m_bGeneratorStarted) {
            StopEffect(kRunningOutside);
            PlayLoop(kRunningInside);
        }
    } else {
        RemoveTargetObject("Target_Can");
        RemoveTargetObject("zoom_4_door_close");
        StopEffect(kRunningInside);
        if (m_bGeneratorStarted)
            PlayLoop(kRunningOutside);
    }
    RefreshVisuals();
    if (m_pCursor)
        m_pCursor->SetKind(kArrowCursor);
}

void TScreen_3_3::OnZoom1Close(void*)
{
    PlayGameSound(kCloseSound);
    ShowZoom1(kClose, kAnimated);
}

void TScreen_3_3::OnZoom2Close(void*)
{
    PlayGameSound(kCloseSound);
    ShowZoom2(kClose, kAnimated);
}

void TScreen_3_3::OnZoom3Close(void*)
{
    PlayGameSound(kCloseSound);
    ShowZoom3(kClose, kAnimated);
}

void TScreen_3_3::OnZoom4Close(void*)
{
    PlayGameSound(kCloseSound);
    ShowZoom4(kClose, kAnimated);
}

// ---- the box ----

void TScreen_3_3::MoveTrash(const std::string& name)
{
    for (const Trash& trash : kTrash)
        if (name == trash.widget) {
            // A running animation means this piece was already clicked. Without the test, quick
            // clicks would raise the saved counter more than once for the same piece.
            if (IsSceneAnimationPlaying(trash.animation))
                return;
            ++m_iTrashRemovedCnt;
            PlaySceneAnimation(trash.animation, false);
            return;
        }
}

void TScreen_3_3::OpenCatch(bool left)
{
    // The reference picks the flag for the clicked side, so both catches share the code below.
    bool& opened = left ? m_bZoom1LockLeftOpened : m_bZoom1LockRightOpened;
    if (opened)
        return;
    opened = true;
    RemoveTargetObject(left ? "zoom_LeftLockTarget" : "zoom_RightLockTarget");
    PlaySceneAnimation(left ? "screen\\screen_3_3\\zoom_1\\catcha.xml" : "screen\\screen_3_3\\zoom_1\\catchb.xml",
                       false);
    // Tested after either catch, so the order does not matter: the second one to open, left or
    // right, opens the box.
    if (m_bZoom1LockLeftOpened && m_bZoom1LockRightOpened) {
        m_bZoom1BoxOpened = true;
        PlaySceneAnimation("screen\\screen_3_3\\zoom_1\\box_opening.xml", false);
    }
}

// ---- the safe ----

void TScreen_3_3::TurnSafeWheel()
{
    // With the right code the wheels are locked, so the player cannot turn it away again.
    if (IsSafeCodeSet())
        return;
    const std::string wheel = "n" + std::to_string(m_iSafePointer + 1) + "_";
    int& digit = SafeCounter(m_iSafePointer);
    // Waits for the turn that brought the wheel to its present digit. Digit 0 was reached by the
    // animation numbered 10, hence the exception.
    if (IsSceneAnimationPlaying(Zoom2(wheel + std::to_string(digit == 0 ? 10 : digit))))
        return;
    PlaySceneAnimation(Zoom2(wheel + std::to_string(digit + 1)), false,
                       MakeCallback(this, &TScreen_3_3::OnSafeWheelTurned));
    // The digit moves on at once, while the wheel is still turning. From 9 the animation n1_10
    // plays and the digit becomes 0; from 3 it is n1_4 and 4.
    digit = (digit + 1) % 10;
}

void TScreen_3_3::MoveSafeSelector()
{
    // The direction is turned at an end before the step is taken, which keeps the pointer between
    // 0 and 2. Repeated clicks walk 0, 1, 2, 1, 0.
    if (m_iSafePointer >= 2 && !m_bSafePointerBackDirection)
        m_bSafePointerBackDirection = true;
    if (m_iSafePointer <= 0 && m_bSafePointerBackDirection)
        m_bSafePointerBackDirection = false;
    const int from = m_iSafePointer;
    m_iSafePointer += m_bSafePointerBackDirection ? -1 : 1;
    // File names count from one: a move from pointer 0 to 1 plays h2_1_2, and the way back plays
    // h2_2_1.
    PlaySceneAnimation(Zoom2("h2_" + std::to_string(from + 1) + "_" + std::to_string(m_iSafePointer + 1)), false);
}

// Runs at the end of a wheel's animation, so the door opens after the last digit has settled. The
// cut-out becomes pickable here, when the code is right.
void TScreen_3_3::OnSafeWheelTurned(void*)
{
    if (!IsSafeCodeSet())
        return;
    AddPickableObject("zoom_2_tube", kCutOutItem, LOC_GET_SCRSTRING("Inventory", "Cut-out"), true, false);
    OpenSafeDoor();
    RefreshVisuals();
}

// Swaps the two door targets, so a click finds either the opening or the closing one.
// CloseSafeDoor is the mirror image, and the flag must change together with the targets.
void TScreen_3_3::OpenSafeDoor()
{
    PlaySceneAnimation(Zoom2("tube_open"), false);
    PlaySceneAnimation(Zoom2("safe_open"), false);
    AddTargetObject("zoom_2_TargetDoor_close", kHandCursor);
    RemoveTargetObject("zoom_2_TargetDoor");
    m_bZoom2DoorOpened = true;
}

void TScreen_3_3::CloseSafeDoor()
{
    PlaySceneAnimation(Zoom2("tube_close"), false);
    PlaySceneAnimation(Zoom2("safe_close"), false);
    AddTargetObject("zoom_2_TargetDoor", kHandCursor);
    RemoveTargetObject("zoom_2_TargetDoor_close");
    m_bZoom2DoorOpened = false;
}

// ---- the wires ----

void TScreen_3_3::OnWireEndClick(int colour, int end)
{
    // Both numbers index the tables below, so anything outside colours 0 to 2 and ends 0 to 1 is
    // dropped first.
    if (colour < 0 || colour > 2 || end < 0 || end > 1)
        return;
    bool* twisted[3] = {&m_bRedTwisted, &m_bGreenTwisted, &m_bYellowTwisted};
    bool* selected[3][2] = {{&m_bRedSelected0, &m_bRedSelected1},
                            {&m_bGreenSelected0, &m_bGreenSelected1},
                            {&m_bYellowSelected0, &m_bYellowSelected1}};
    if (*twisted[colour])
        return;
    // Choosing a colour clears the other two, so at most one wire is half chosen. Red end 0, green
    // end 0, then red end 1 twists nothing, because green wiped the first red choice.
    for (int other = 0; other < 3; ++other)
        if (other != colour)
            *selected[other][0] = *selected[other][1] = false;
    *selected[colour][end] = true;
    // 1 - end is the opposite end. Clicking the same end twice only leaves it selected; the wire
    // is twisted when both ends are chosen in turn.
    if (*selected[colour][1 - end]) {
        *twisted[colour] = true;
        *selected[colour][0] = *selected[colour][1] = false;
    }
    RefreshVisuals();
}

void TScreen_3_3::TapeWires()
{
    switch (HeldItemFor(*this, {"inventory_scotch"})) {
    case ItemOnTarget::None:
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It seems I should use tape here..."));
        return;
    case ItemOnTarget::Wrong:
        return;
    case ItemOnTarget::Right:
        break;
    }
    // Set before the frame is closed, because ShowZoom3 reads it on closing to decide whether
    // Target_Zoom3 goes.
    m_bWiresTaped = true;
    UseUpHeldItem(*this);
    RefreshVisuals();
    RemoveTargetObject("Target_Tape");
    StopSparkle();
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
}

// ---- the generator ----

void TScreen_3_3::UseHeldOnGenerator(const std::string& name)
{
    if (name == "zoom_4_door_close") {
        // The opened flag is not set here, so the running animation must be tested too, or a
        // second click would start the door again.
        if (!m_bGeneratorDoorOpened && !IsSceneAnimationPlaying(kGeneratorDoor))
            PlaySceneAnimation(kGeneratorDoor, false, MakeCallback(this, &TScreen_3_3::OnGeneratorDoorOpened));
    } else if (name == "Target_Can") {
        // A wrong item gets no text here, while the tube and lever rows below answer it with the
        // same text as an empty hand.
        const ItemOnTarget held = HeldItemFor(*this, {"inventory_canwithgas"});
        if (held == ItemOnTarget::None) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "It's a good idea to fuel the generator..."));
        } else if (held == ItemOnTarget::Right) {
            PlayGameSound(kFuelSound);
            PlaySceneAnimation(Zoom4("can"), false);
            m_bCanOnGeneratorUsed = true;
            RemoveTargetObject("Target_Can");
            UseUpHeldItem(*this);
        }
    } else if (name == "zoom_4_tube_stencil") {
        if (HeldItemFor(*this, {kCutOutItem}) != ItemOnTarget::Right) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The tube is missing here."));
            return;
        }
        m_bCutOutSet = true;
        RemoveTargetObject(name);
        UseUpHeldItem(*this);
        RefreshVisuals();
    } else if (name == "zoom_4_lever_stencil") {
        if (HeldItemFor(*this, {"inventory_lever"}) != ItemOnTarget::Right) {
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The lever is missing here."));
            return;
        }
        m_bLeverSet = true;
        RemoveTargetObject(name);
        UseUpHeldItem(*this);
        // The empty place's target gives way to the lever itself, whose click leads to
        // StartGenerator.
        AddTargetObject("zoom_4_lever_2", kHandCursor);
        RefreshVisuals();
    } else if (name == "zoom_4_lever_2") {
        StartGenerator();
    }
}

void TScreen_3_3::StartGenerator()
{
    PlaySceneAnimation(Zoom4("lever"), false);
    PlayGameSound(kStarterSound);
    // The lever has moved and sounded by now, so a failed start still answers the pull. With both
    // fuel and cut-out missing, only the fuel is mentioned.
    if (!m_bCanOnGeneratorUsed) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(),
                                        "It seems that generator can't be started due to absence of gas..."));
        return;
    }
    if (!m_bCutOutSet) {
        ShowSceneText(LOC_GET_SCRSTRING(TextGroup(),
                                        "It seems that generator can't be started due to absence of cut-out..."));
        return;
    }
    // Pulling the lever of a running generator stops here, so the loops are not started a second
    // time.
    if (m_bGeneratorStarted)
        return;
    PlayLoop(kRunningInside);
    PlaySceneAnimation(Zoom4("generator"), true);
    PlaySceneAnimation("screen\\screen_3_3\\generator_main.xml", true);
    PlaySceneAnimation(Zoom4("butterfly_2"), false);
    m_bGeneratorStarted = true;
}

void TScreen_3_3::PressGeneratorButton(const std::string& name)
{
    if (name == "zoom_4_button_END") {
        PlaySceneAnimation(Zoom4("button_red"), false);
        // Confirming with fewer than four presses keeps them, and the player can go on entering
        // the code.
        if (m_PressedButtons.size() != static_cast<size_t>(kButtons))
            return;
        // std::equal reads as many entries from kConnectionCode as were pressed, so the length
        // check above must come first.
        if (std::equal(m_PressedButtons.begin(), m_PressedButtons.end(), std::begin(kConnectionCode))) {
            for (int n = 1; n <= kButtons; ++n)
                PlaySceneAnimation(Zoom4("button_" + std::to_string(n) + "b"), false);
            PlaySceneAnimation(Zoom4("lamp_1"), false, MakeCallback(this, &TScreen_3_3::CloseSolvedZoom));
            PlaySceneAnimation(Zoom4("lamp_2"), true);
            // The sparkle and the new Target_Zoom3 lead the player on to the damaged wires, while
            // the generator's view loses its target.
            PlaySceneAnimation(kSparkle, true);
            AddTargetObject("Target_Zoom3", kZoomCursor);
            ShowSceneText(LOC_GET_SCRSTRING(TextGroup(), "The generator is now connected to network..."));
            m_bGeneratorConnectedToNetwork = true;
            RemoveTargetObject("Target_Zoom4");
        } else {
            PlayButtonResets();
        }
        return;
    }
    const int button = NumberFromName(name, "zoom_4_button_", 1, kButtons);
    if (button == 0)
        return;
    PlaySceneAnimation(Zoom4("button_" + std::to_string(button)), false);
    m_PressedButtons.push_back(button);
}

// More presses than the code has reset the panel.
void TScreen_3_3::CheckPressedButtons()
{
    // Four presses wait for zoom_4_button_END. The fifth clears the list, itself included, so
    // entry starts again from nothing.
    if (m_PressedButtons.size() > static_cast<size_t>(kButtons))
        PlayButtonResets();
}

void TScreen_3_3::PlayButtonResets()
{
    m_PressedButtons.clear();
    for (int n = 1; n <= kButtons; ++n)
        PlaySceneAnimation(Zoom4("button_" + std::to_string(n) + "b"), false);
}
