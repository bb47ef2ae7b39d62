// The mine's targets: the switcher, the wheel and the carriage, the plates, the helmet and the bat,
// the stalactite, the exits; the end of the mine's own search.
#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "layout/hxWidget.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_5_Shared.h"

using namespace mine;

namespace {

constexpr int kCarriageSound = 90;
constexpr int kStalactiteSound = 91;

// The display name is looked up under name, while item is the strip widget it becomes; without an
// inventory nothing is given.
void GiveItem(THiddenObjectGame& game, const char* item, const char* name)
{
    if (game.m_pInventory)
        game.m_pInventory->AddItem(gLocTable.GetHOItem(name), item, 0, true, true);
}

} // namespace

// A click passes through two groups. The first holds the targets that take an item or comment on
// the spot, so it runs whatever is on the cursor. The second, with the exits and the helmet, is
// reached only with empty hands.
void TScreen_3_5::OnTargetClick(hxWidget* target)
{
    if (!target)
        return;
    const std::string name = target->GetName();
    if (name == "switcher_stencil")
        ClickSwitcher();
    else if (name == "Target_Wheel")
        ClickWheel();
    else if (name == "Target_P0305")
        ClickPlates();
    else if (name == "zoom_1_skeleton")
        Say("Poor guy \x96 he was probably trying to dig up his luck here...");
    else if (name == "Target_Staloctite")
        Say("It seems I could break stalactite...");
    else
        for (int colour = 0; colour < 5; ++colour)
            if (name == kDiamonds[colour].stencil) {
                ClickStencil(colour);
                break;
            }
    // Both calls run after each click on a widget, not only after a diamond stencil, and come
    // before the early return below.
    TestAllDiamonds();
    RefreshVisuals();
    // No item fits an empty list, so this only asks whether something is held; anything on the
    // cursor ends the click here.
    if (HeldItemFor(*this, {}) != ItemOnTarget::None)
        return;
    if (name == "helmet") {
        ClickHelmet();
    } else if (name == "Target_Back") {
        LeaveTo(STATE_SCREEN_3_3);
    } else if (name == "Target_Z0305") {
        ClickCarriage();
    } else if (name == "Target_Scr36") {
        LeaveTo(STATE_SCREEN_3_6);
    } else if (name == "p35_return") {
        ShowZoom2(kClose, kAnimated);
        return;
    } else if (name == "z35_return") {
        ShowZoom1(kClose, kAnimated);
        return;
    }
    RefreshVisuals();
}

// Takes two clicks: the first needs the lever in hand and fits it, the second throws the switch.
// The flag m_bSwitcherSet tells them apart.
void TScreen_3_5::ClickSwitcher()
{
    if (!m_bSwitcherSet) {
        if (HeldItemFor(*this, {"inventory_switcher"}) != ItemOnTarget::Right) {
            Say("There is no switch lever.");
            return;
        }
        m_bSwitcherSet = true;
        // A lever gone from the strip does not stay on the cursor either.
        UseUpHeldItem(*this);
        RemoveTargetObject("switcher_stencil");
        AddTargetObject("switcher_stencil", kHandCursor);
    } else if (!m_bSwitcherDown) {
        PlaySceneAnimation("screen\\screen_3_5\\switch_down.xml", false);
        RemoveTargetObject("switcher_stencil");
        // Set as the animation starts, so ClickCarriage accepts the switch at once, without
        // waiting for the animation to end.
        m_bSwitcherDown = true;
    }
}

void TScreen_3_5::ClickWheel()
{
    switch (HeldItemFor(*this, {"inventory_wheel"})) {
    case ItemOnTarget::None:
        Say("It seems I should try to fix wheel...");
        break;
    case ItemOnTarget::Wrong:
        SayThroughHints("It seems I should try to fix wheel...");
        break;
    case ItemOnTarget::Right:
        m_bWheelRepaired = true;
        UseUpHeldItem(*this);
        RemoveTargetObject("Target_Wheel");
        PlaySceneAnimation(kWheelAnimation, false);
        break;
    }
}

void TScreen_3_5::ClickPlates()
{
    // The target has two uses: until the plates are in it takes them, afterwards it opens the
    // bas-relief, unless a fade-out is running.
    if (m_bPlatesInstalled) {
        if (!IsFadeOutRunning())
            ShowZoom2(kOpen, kAnimated);
        return;
    }
    if (HeldItemFor(*this, {"inventory_plates"}) != ItemOnTarget::Right) {
        Say("The picture is damaged... I should put back all pieces first...");
        return;
    }
    m_bPlatesInstalled = true;
    UseUpHeldItem(*this);
    RemoveTargetObject("Target_P0305");
    AddTargetObject("Target_P0305", kZoomCursor);
    RefreshVisuals();
}

void TScreen_3_5::ClickCarriage()
{
    // The wagon goes through its gates in order: wheel repaired, switch down, wheel animation
    // over. While that animation plays the click is dropped without a word; once the wagon has
    // fallen the same target opens the close-up.
    if (!m_bWheelRepaired) {
        Say("There is something under the wagon, but I have to move the wagon before I can see what it is.");
    } else if (!m_bCarriageDropped) {
        if (!m_bSwitcherDown) {
            Say("The switch is in the wrong position. I need to switch it...");
        } else if (!IsSceneAnimationPlaying(kWheelAnimation)) {
            m_bCarriageDropped = true;
            RemoveTargetObject("Target_Z0305");
            AddTargetObject("Target_Z0305", kZoomCursor);
            PlaySceneAnimation("Screen\\Screen_3_5\\fall.xml", false);
            PlayGameSound(kCarriageSound);
        }
    } else if (!IsFadeOutRunning()) {
        ShowZoom1(kOpen, kAnimated);
    }
}

void TScreen_3_5::ClickHelmet()
{
    // The bat's animation is started once, by the first click, while the helmet's light flips with
    // each click.
    if (!m_bBatPlayed) {
        m_bBatPlayed = true;
        PlaySceneAnimation("screen\\Screen_3_5\\bat.xml", false);
    }
    m_bHelmetLight = !m_bHelmetLight;
    RefreshVisuals();
}

void TScreen_3_5::OnBatClick(void*) { Say("The bat prevents to take something..."); }

void TScreen_3_5::OnUsableObjectUsed(UsableObject* record)
{
    // Only the pick gets through; any other record returns before the base handler.
    if (!record || record->widgetName != "pick")
        return;
    PlayGameSound(kStalactiteSound);
    PlaySceneAnimation("screen\\screen_3_5\\stalactite.xml", false);
    THiddenObjectGame::OnUsableObjectUsed(record);
}

// The valve and the plates are in the strip before the found window shows, so a game saved with the
// window up keeps them.
void TScreen_3_5::OnAllObjectsFound()
{
    HideAllObjectWidgets();
    ResetHiddenObjectGame(false, false, false, true);
    m_iCurState = 1;
    RefreshVisuals();
    GiveItem(*this, "inventory_valve", "Valve");
    GiveItem(*this, "inventory_plates", "Plates");
    if (gGameApp)
        gGameApp->m_FoundWindow.Show({"inventory_valve", "inventory_plates"},
                                     MakeCallback(this, &TScreen_3_5::OnSceneFoundClosed));
}

void TScreen_3_5::OnSceneFoundClosed(void*) {}

// No map piece lies in the mine; the bas-relief takes only the strip's clicks.
bool TScreen_3_5::OnMouseDown(int x, int y, int button, int clickCount)
{
    // With the bas-relief open the press goes straight to the strip. Otherwise the scene and then
    // the first close-up may take it, and a taken press never reaches the strip.
    if (!m_bZoom2 && (HandleMouseDown(x, y) || m_zoom1.HandleMouseDown(x, y)))
        return true;
    return StripMouseDown(*this, x, y, button, clickCount);
}
