// The pier's work: the cage drawn in and broken in the crocodile's jaws, the spike set in them, the
// grinding device and the machete, the boards and nails, and the scene's hints.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location1/TScreen_1_3.h"

namespace {

constexpr const char* kStick = "inventory_stick_1_6";
constexpr const char* kCage = "inventory_cage";
constexpr const char* kSpike = "inventory_spike";
constexpr const char* kStone = "inventory_grinding_stone";
constexpr const char* kDullMachete = "inventory_machete_dull";
constexpr const char* kNailsItem = "inventory_nails";
constexpr const char* kHammer = "inventory_s1_1_hammer";
constexpr const char* kNailArea = "zoom_puzzle_1_3_nail_";

// Where the hammer strikes each nail.
constexpr int kHammerAt[TScreen_1_3::kNails][2] = {
    {234, 105}, {477, 60},  {262, 130}, {517, 43},  {270, 165}, {592, 117},
    {300, 210}, {630, 140}, {353, 248}, {670, 185}, {390, 380}, {781, 236},
};

std::string NailAnimation(int nail, const char* what)
{
    return "screen\\puzzle_1_3a\\nail_" + std::to_string(nail) + what;
}

std::string NailAreaName(int nail) { return kNailArea + std::to_string(nail) + "_a"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Reads the nail number that ends just before the last tail characters. For
// "zoom_puzzle_1_3_nail_12_a" and tail 2 the units digit is at 25 - 2 - 1 = 22, a '2', and the '1'
// before it adds 10, giving 12. For nail 3 the character before the digit is '_', so the result
// stays 3.
int TScreen_1_3::NailNumber(const std::string& name, size_t tail)
{
    // Without this check the unsigned subtraction below would wrap around for a name no longer
    // than its tail.
    if (name.size() < tail + 1)
        return 0;
    const size_t units = name.size() - tail - 1;
    if (!IsDigit(name[units]))
        return 0;
    int number = name[units] - '0';
    if (units > 0 && IsDigit(name[units - 1]))
        number += 10 * (name[units - 1] - '0');
    // Anything outside 1 to 12 becomes 0, so once callers rule out 0 they can use number - 1 as an
    // index into the nail arrays.
    return number >= 1 && number <= kNails ? number : 0;
}

int TScreen_1_3::BoardsPut() const
{
    int count = 0;
    for (bool put : m_bBoardsPut)
        count += put;
    return count;
}

int TScreen_1_3::NailsPut() const
{
    int count = 0;
    for (bool put : m_bNailsPut)
        count += put;
    return count;
}

int TScreen_1_3::NailsKnocked() const
{
    int count = 0;
    for (bool knocked : m_bNailsKnocked)
        count += knocked;
    return count;
}

// ---- the cage, the crocodile and the diamond ----

void TScreen_1_3::OnCageTarget()
{
    switch (HeldItemFor(*this, {kStick})) {
    case ItemOnTarget::None:
        ShowComment("How can I reach this cage?");
        break;
    case ItemOnTarget::Right:
        UseUpHeldItem(*this);
        // m_bCagePicked waits for the end of this animation; the target goes at once, so the pull
        // can't be started twice.
        PlaySceneAnimation("screen\\screen_1_3\\pick_cage.xml", false, MakeFunctor(&TScreen_1_3::OnCagePicked));
        RemoveTargetObject("Target_Cage");
        RefreshVisuals();
        break;
    case ItemOnTarget::Wrong:
        break;
    }
}

void TScreen_1_3::OnCagePicked(void*)
{
    // The cage becomes an object to pick up only now, after the stick has drawn it in; from the
    // inventory it goes on to the crocodile's teeth.
    AddPickableObject("cage", kCage, gLocTable.GetHOItem("Cage"), true, false);
    m_bCagePicked = true;
    RefreshVisuals();
}

void TScreen_1_3::OnCrocodileTeeth()
{
    std::string held;
    // Two items fit here, so the held name comes back as well and decides below between setting
    // the spike and breaking the cage.
    switch (HeldItemFor(*this, {kSpike, kCage}, &held)) {
    case ItemOnTarget::None:
        ShowComment("What can I do with these teeth?");
        if (TLocation1Hint* location = Location1Hint())
            location->m_bToGetSollutionForCrocodile = true;
        break;
    case ItemOnTarget::Right:
        UseUpHeldItem(*this);
        // The spike works at once, with no animation to wait for. It goes back into the scene as a
        // pickable record, so OnPickableObjectClick can undo this step.
        if (held == kSpike) {
            m_bSpikeInstalled = true;
            if (TLocation1Hint* location = Location1Hint())
                location->m_bGotSollutionForCrocodile = true;
            // The record a pick left behind goes; the spike in the jaws can be taken out again.
            DeactivatePickableObject("spike", true);
            AddPickableObject("spike", kSpike, gLocTable.GetHOItem("Spike"), true, false);
            RefreshVisuals();
        } else {
            PlaySceneAnimation("screen\\screen_1_3\\cage_break.xml", false, MakeFunctor(&TScreen_1_3::OnCageBroken));
        }
        break;
    case ItemOnTarget::Wrong:
        break;
    }
}

void TScreen_1_3::OnCageBroken(void*)
{
    PlaySceneAnimation("screen\\screen_1_3\\mouth_open.xml", false);
    // The diamond can be picked up only once the cage has broken, so its record is made here and
    // not when the scene is entered.
    AddPickableObject("stone_2", "inventory_stone2", gLocTable.GetHOItem("Dyamant"), true, false);
    m_bCageBroken = true;
    RefreshVisuals();
}

void TScreen_1_3::OnPickableObjectClick(hxWidget* widget, PickableObject* record)
{
    if (!record)
        return;
    // Taking the spike out of the jaws reverses OnCrocodileTeeth. The flag is cleared before the
    // base class handles the pick, and MakeHint can then ask for the spike again.
    if (record->widgetName == "spike") {
        m_bSpikeInstalled = false;
        RefreshVisuals();
    } else if (record->widgetName == "cage") {
        ShowComment("Well, how do I break the cage to get diamond?");
    }
    THiddenObjectGame::OnPickableObjectClick(widget, record);
}

// The spike in the jaws is a finished step, and a hint pointing at it would lead the player to
// undo it.
bool TScreen_1_3::CanHintPickableObject(std::string widgetName) { return widgetName != "spike"; }

// ---- zoom 1, the grinding device ----

void TScreen_1_3::OnGrindingDevice()
{
    std::string held;
    // The list of fitting items is empty, so only None is read from the result. The held name
    // picks the branch below, and an item that is neither the stone nor the dull machete does
    // nothing.
    if (HeldItemFor(*this, {}, &held) == ItemOnTarget::None) {
        ShowComment(m_bWheelInstalled ? "This agragete is ready to make something sharp."
                                      : "Grinding stone missing...");
        return;
    }
    if (held.find(kStone) != std::string::npos) {
        UseUpHeldItem(*this);
        PlaySceneAnimation("screen\\screen_1_3\\zoom_1\\wheel_apear.xml", false,
                           MakeFunctor(&TScreen_1_3::OnWheelInstalled));
    } else if (held.find(kDullMachete) != std::string::npos) {
        // Kept as the game has it: the machete is ground whether or not the stone is mounted.
        RemoveTargetObject("zoom1_grind_wheel");
        UseUpHeldItem(*this);
        // The frame's close callback is dropped before the grinding starts; OnMacheteSharpened
        // closes the frame itself when the animation ends.
        if (gGameApp)
            gGameApp->m_miniZoomFrame.ClearCloseCallback();
        PlaySceneAnimation("screen\\screen_1_3\\zoom_1\\machete.xml", false,
                           MakeFunctor(&TScreen_1_3::OnMacheteSharpened));
    }
}

void TScreen_1_3::OnWheelInstalled(void*)
{
    m_bWheelInstalled = true;
    RefreshVisuals();
}

// Trades the dull machete, used up when the grinding began, for the sharp one. The order matters:
// the item is added first so that its widget can be looked up, then placed, then flown out, and
// the zoom closes last.
void TScreen_1_3::OnMacheteSharpened(void*)
{
    m_bMacheteSharp = true;
    if (TLocation1Hint* location = Location1Hint())
        location->m_bMachetteSharp = true;
    if (m_pInventory)
        m_pInventory->AddItem(gLocTable.GetHOItem("Machete"), "inventory_machete", 0, true, true);
    // The flyout starts from the widget's own position, so it is put at 415, 230 before
    // PlayItemFlyout.
    SetSceneProperty("inventory_machete", "Left", "415");
    SetSceneProperty("inventory_machete", "Top", "230");
    if (hxWidget* machete = gLayoutManager ? gLayoutManager->FindWidget("inventory_machete") : nullptr)
        if (m_pInventory)
            m_pInventory->PlayItemFlyout(machete);
    if (gGameApp)
        gGameApp->m_miniZoomFrame.CloseSolved();
    RefreshVisuals();
}

// ---- the pier's boards and nails ----

void TScreen_1_3::RegisterNailAreas(int cursorKind)
{
    // Areas are named from 1 while the flag arrays count from 0. This runs twice in the pier's
    // work: with cursor kind 1 once the sixth board is in, and with kind 2 once the twelfth nail
    // is placed.
    for (int i = 1; i <= kNails; ++i)
        AddTargetObject(NailAreaName(i), cursorKind);
}

void TScreen_1_3::OnPuzzleTarget()
{
    // The remark depends on the boards alone, and the view opens either way.
    if (BoardsPut() == kBoards)
        ShowComment("These should be nailed down ");
    ShowPuzzle(kOpen, kAnimated);
}

void TScreen_1_3::OnBoardTarget()
{
    std::string held;
    // The boards may come in any order, because each one fills the slot given by its own number
    // and not the next free one.
    const ItemOnTarget item = HeldItemFor(
        *this, {"inventory_w1", "inventory_w2", "inventory_w3", "inventory_w4", "inventory_w5", "inventory_w6"}, &held);
    if (item == ItemOnTarget::None) {
        ShowComment("I need some boards to put here.");
        return;
    }
    if (item == ItemOnTarget::Wrong)
        return;
    UseUpHeldItem(*this);
    // The last character of the item's name is the board number: "inventory_w4" gives '4' - '1' =
    // 3, the fourth slot. An item added to the list above must also end in a digit from 1 to 6.
    m_bBoardsPut[held.back() - '1'] = true;
    // The sixth board ends the board stage: its single target gives way to the twelve nail areas,
    // and the location's hints learn that nails are needed.
    if (BoardsPut() == kBoards) {
        if (TLocation1Hint* location = Location1Hint())
            location->m_bToGetNails = true;
        RemoveTargetObject("zoom_puzzle_1_3_board_target");
        RegisterNailAreas(1);
        ShowComment("These should be nailed down, now they can slip any time...");
    }
    RefreshVisuals();
}

// One area serves both stages of a nail: with the nails in hand it places one, with the hammer it
// drives in a nail already placed. The flags change only when the animations end, in OnNailPlaced
// and OnNailKnocked.
void TScreen_1_3::OnNailArea(const std::string& area)
{
    // The tail is the two characters "_a".
    const int nail = NailNumber(area, 2);
    std::string held;
    const ItemOnTarget item = HeldItemFor(*this, {kNailsItem, kHammer}, &held);
    if (item == ItemOnTarget::None) {
        ShowComment("I need some nails to put here.");
        return;
    }
    // A target a profile names on anything but a click area has no nail.
    if (item == ItemOnTarget::Wrong || nail == 0)
        return;
    if (held == kNailsItem) {
        // The nails stay on the cursor for the next one.
        if (m_pCursor)
            m_pCursor->CancelRelease();
        PlaySceneAnimation(NailAnimation(nail, "_apear.xml"), false, MakeFunctor(&TScreen_1_3::OnNailPlaced));
        RefreshVisuals();
        return;
    }
    // The hammer does nothing on an empty hole, but it need not wait for all twelve nails. Zero
    // was turned away above, so the index is from 0 to 11.
    if (!m_bNailsPut[nail - 1])
        return;
    // The area goes as the blow starts, so the same nail can't be struck again while its animation
    // runs.
    RemoveTargetObject(area);
    // Paired with EndItemStroke in OnNailKnocked, which must therefore run for each stroke begun
    // here.
    BeginItemStroke(*this, kHammer);
    PlaySceneAnimation(NailAnimation(nail, "_down.xml"), false, MakeFunctor(&TScreen_1_3::OnNailKnocked));
    PlaySceneAnimation("screen\\puzzle_1_3a\\hammer.xml", false);
    // All nails share one hammer animation, so the hammer is moved to the struck nail: nail 1 uses
    // row 0, at 234, 105, and nail 12 uses row 11, at 781, 236.
    SetSceneProperty("zoom_puzzle_1_3_hammer", "Left", std::to_string(kHammerAt[nail - 1][0]));
    SetSceneProperty("zoom_puzzle_1_3_hammer", "Top", std::to_string(kHammerAt[nail - 1][1]));
    RefreshVisuals();
}

void TScreen_1_3::OnNailPlaced(void* info)
{
    if (gGameApp)
        gGameApp->m_Inventory.RemoveFlaggedName(kNailsItem);
    // The callback isn't told which nail it belongs to, so the number is read from the file name
    // of the ended animation. "_apear.xml" is ten characters long, so "nail_12_apear.xml" gives
    // 12.
    const int nail = NailNumber(EndedAnimationName(info), 10);
    if (nail > 0)
        m_bNailsPut[nail - 1] = true;
    // The last nail empties the hand and the inventory slot and registers the areas again for the
    // hammer. Before that, the nails are put back on the cursor for the next hole.
    if (NailsPut() == kNails) {
        if (m_pInventory)
            m_pInventory->RemoveItem(kNailsItem);
        if (m_pCursor)
            m_pCursor->AttachWidget(nullptr, 0, true);
        RegisterNailAreas(2);
    } else if (hxWidget* nails = gLayoutManager ? gLayoutManager->FindWidget(kNailsItem) : nullptr) {
        if (m_pCursor)
            m_pCursor->AttachWidget(nails, 1, true);
    }
    RefreshVisuals();
}

void TScreen_1_3::OnNailKnocked(void* info)
{
    EndItemStroke(*this, kHammer);
    // "_down.xml" is nine characters long, one less than the tail used in OnNailPlaced. Renaming
    // the animation files means changing these lengths too.
    const int nail = NailNumber(EndedAnimationName(info), 9);
    if (nail > 0)
        m_bNailsKnocked[nail - 1] = true;
    // The twelfth blow finishes the pier: the hammer leaves the inventory and the cursor, and the
    // puzzle view closes as solved.
    if (NailsKnocked() == kNails) {
        if (m_pInventory)
            m_pInventory->RemoveItem(kHammer);
        if (m_pCursor)
            m_pCursor->AttachWidget(nullptr, 0, true);
        if (gGameApp)
            gGameApp->m_zoomFrame.CloseSolved();
    }
    RefreshVisuals();
}

void TScreen_1_3::UpdateNailAreas()
{
    // While the nails are held, only empty holes stay clickable; otherwise every nail not yet
    // driven in does. If nail 3 is placed but not knocked, its area is hidden with the nails in
    // hand and comes back with the hammer.
    const bool nailsHeld = HeldItemFor(*this, {kNailsItem}) == ItemOnTarget::Right;
    for (int i = 1; i <= kNails; ++i) {
        const bool shown = !m_bNailsKnocked[i - 1] && !(nailsHeld && m_bNailsPut[i - 1]);
        if (hxWidget* area = gLayoutManager ? gLayoutManager->FindWidget(NailAreaName(i)) : nullptr)
            area->SetValueByName("Visible", shown ? "1" : "0", 0);
    }
}

// ---- hints ----

bool TScreen_1_3::MakeHint()
{
    // The checks below run in the order the tasks are to be done, and the first unfinished one
    // answers. Branches that only comment or point at a spot return false; a hint on a hidden or
    // pickable object returns true.
    const int s4 = SceneCurState(STATE_SCREEN_1_4);
    const int s5 = SceneCurState(STATE_SCREEN_1_5);
    const int s6a = SceneCurState(STATE_SCREEN_1_6A);
    const auto effectAt = [this](int x, int y) {
        if (m_pHint)
            m_pHint->ShowHintEffect(x, y, 0);
    };
    const auto pointAtWay14 = [] {
        if (THintManager* manager = gGameApp ? gGameApp->m_HintManager.get() : nullptr)
            manager->ShowHintEffectOnNamedWidget("Target_Screen_1_4");
    };

    // This comes before the object hints, so once scene 1_5 has left state 0 nothing else is
    // hinted here until the spike is set.
    if (!m_bSpikeInstalled && s5 != 0) {
        ShowComment("Could I set something to crocodile chaps?");
        effectAt(238, 518);
        return false;
    }
    if (HintHiddenObject())
        return true;
    if (HintPickableObject())
        return true;
    // With a view open the hint speaks of that view alone and returns, even when its work is done.
    if (m_bZoom1) {
        if (!m_bWheelInstalled)
            ShowComment("I can use sharpen device to sharpen machete... But I need to fix it first...");
        else if (!m_bMacheteSharp)
            ShowComment("I can use sharpen device to sharpen machete...");
        else
            ShowComment("It seems everything is done here...");
        return false;
    }
    if (m_bPuzzle3) {
        if (BoardsPut() < kBoards)
            ShowComment("I need to set up boards to go further...");
        else if (NailsPut() < kNails)
            ShowComment("I need to set up nails to go further...");
        else if (NailsKnocked() < kNails)
            ShowComment("I need to use hammer to punch in nails...");
        else
            ShowComment("The pier is fixed...");
        return false;
    }
    // States 0 and 2 of scene 1_4 are its two running searches, so the player is sent there to
    // finish them.
    if (s4 == 0 || s4 == 2) {
        ShowComment("Hm... let's look at that.");
        pointAtWay14();
        return false;
    }
    TLocation1Hint* location = Location1Hint();
    if (location && !location->m_bBeenToPyramid) {
        ShowComment("I have to make my way to a pyramide.");
        return false;
    }
    if (!m_bCagePicked) {
        ShowComment("I need to get crystal... I need something to use to pick up the cage?");
        effectAt(288, 264);
        return false;
    }
    if (!m_bCageBroken) {
        ShowComment("The crystal is in the cage... I can probably break it using the crocodile chaps...");
        return false;
    }
    if (!m_bWheelInstalled) {
        // Scene 1_4 opens its second search, the one that yields the grinding stone, when it is
        // entered in state 1 with 1_6A at 1 or more. The hint then points the way there instead of
        // at the device.
        if (s4 == 1 && s6a >= 1) {
            pointAtWay14();
        } else {
            ShowComment("I can use sharpen device to sharpen machette... But I need to fix it first...");
            effectAt(854, 417);
        }
        return false;
    }
    if (!m_bMacheteSharp) {
        ShowComment("I can use sharpen device to sharpen machette...");
        effectAt(854, 417);
        return false;
    }
    static constexpr const char* kPierSteps[] = {"I need to set up boards to go further...",
                                                 "I need to set up nails to go further...",
                                                 "I need to use hammer to punch in nails..."};
    // The entries run parallel to kPierSteps, and the first false one picks the text. With six
    // boards and five nails placed they are true, false, false, so the hint asks for nails.
    const int done[] = {BoardsPut() == kBoards, NailsPut() == kNails, NailsKnocked() == kNails};
    for (int step = 0; step < 3; ++step) {
        if (!done[step]) {
            effectAt(438, 269);
            ShowComment(kPierSteps[step]);
            return false;
        }
    }
    if (!m_bScr7Clicked) {
        effectAt(424, 265);
        ShowComment("It's a good idea to use the ship...");
        return false;
    }
    // With nothing left to do here the question passes to the hint maker for the whole location,
    // and its answer is returned.
    auto* maker = gGameApp ? dynamic_cast<THintMakerInterface*>(gGameApp->m_pLocation1Hint.get()) : nullptr;
    return maker ? maker->MakeHint() : false;
}
