/*
 * Runs the game-menu bar and the pause menu by loading and unloading layout files, with
 * m_iMenuKind choosing between the two sets. Widget events reach the On... handlers through the
 * names registered in the constructor, and the handlers look widgets up afresh by name, skipping
 * those that are absent. LoadGameMenu stores the kind from which later load, show, hide and unload
 * calls work out their file names. The final-action text is held here, written to its widget by
 * Update and kept in the profile by Save and Load.
 */
#include "hogame/TInGameMenu.h"

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THintManager.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxTextLabel.h"
#include "layout/hxWidget.h"

namespace {

constexpr int kInterfaceClick = 3;

// Indexed by kind - 1, so kind 1 takes the first path and kind 2 the second. The range check sits
// in the two getters; a further kind needs both arrays and both checks extended.
const char* const kGameMenuLayouts[] = {"screen\\gamemenu\\layout.xml", "screen\\gamemenu1\\layout.xml"};
const char* const kFastMenuLayouts[] = {"screen\\FastMenu\\layout.xml", "screen\\FastMenu1\\layout.xml"};

hxWidget* Find(const char* name) { return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr; }

void Click() { PlayGameSound(kInterfaceClick); }

void LoadMenuLayout(const std::string& fileName, bool applyScreenLayers)
{
    // A kind without layouts loads nothing.
    if (!fileName.empty() && gLayoutManager)
        gLayoutManager->LoadLayout(fileName, applyScreenLayers);
}

void UnloadMenuLayout(const std::string& fileName)
{
    if (!fileName.empty() && gLayoutManager)
        gLayoutManager->UnloadLayout(fileName);
}

// The hover look of a text label, as its own mouse enter and leave give it.
void SetMouseOver(const char* name, bool over)
{
    // The cast gives null both for a missing widget and for one that is not a text label, so
    // either case is skipped quietly.
    auto* label = dynamic_cast<hxTextLabel*>(Find(name));
    if (!label)
        return;
    if (over)
        label->OnMouseEnter();
    else
        label->OnMouseLeave();
    label->SetDirty();
}

} // namespace

// Each name is paired by position with the handler at the same index in the constructor's array.
// Moving an entry in one list alone would send an event to the wrong handler.
const char* const TInGameMenu::kCallbackNames[14] = {
    "OnExitToMenuButtonClick", "OnExitToMenuButtonMouseEnter", "OnExitToMenuButtonMouseLeave",
    "OnCaseMenuClose",         "OnMenuCaseButtonClick",        "OnMenuTaskButtonClick",
    "game_menu_map_click",     "FastMenuResume",               "FastMenuOptions",
    "FastMenuHelp",            "FastMenuExit",                 "FastMenuHelpClose",
    "FastMenuExitMouseEnter",  "FastMenuExitMouseLeave",
};

TInGameMenu::TInGameMenu()
{
    using F = ThxFunctor<TInGameMenu>;
    const F::MemberFn handlers[14] = {
        &TInGameMenu::OnExitToMenuButtonClick, &TInGameMenu::OnExitToMenuButtonMouseEnter,
        &TInGameMenu::OnExitToMenuButtonMouseLeave, &TInGameMenu::OnCaseMenuClose,
        &TInGameMenu::OnMenuCaseButtonClick, &TInGameMenu::OnMenuTaskButtonClick,
        &TInGameMenu::OnMapClick, &TInGameMenu::OnFastMenuResume,
        &TInGameMenu::OnFastMenuOptions, &TInGameMenu::OnFastMenuHelp,
        &TInGameMenu::OnFastMenuExit, &TInGameMenu::OnFastMenuHelpClose,
        &TInGameMenu::OnFastMenuExitMouseEnter, &TInGameMenu::OnFastMenuExitMouseLeave,
    };
    m_registered = hxRegisterCallback::Register(this, kCallbackNames, handlers);
}

TInGameMenu::~TInGameMenu() = default;

std::string TInGameMenu::GetGameMenuLayout(int kind)
{
    return kind == 1 || kind == 2 ? kGameMenuLayouts[kind - 1] : "";
}

std::string TInGameMenu::GetFastMenuLayout(int kind)
{
    return kind == 1 || kind == 2 ? kFastMenuLayouts[kind - 1] : "";
}

void TInGameMenu::LoadGameMenu(int kind)
{
    // The kind is stored first, and even when it has no layout. With kind 3 the getter gives an
    // empty name, so nothing loads now and the later pause-menu calls load and unload nothing
    // either.
    m_iMenuKind = kind;
    LoadMenuLayout(GetGameMenuLayout(kind), false);
    if (hxWidget* text = Find("gamemenu_centraltext"))
        text->SetValueByName("Text", "", 0);
    if (hxWidget* itemName = Find("GAMEMENU_itemname"))
        itemName->SetValueByName("Visible", "0", 0);
    // The hint button shows its ready look on the fresh layout unless a recharge runs.
    if (gGameApp && gGameApp->m_HintManager && gGameApp->m_HintManager->lastHintUse == 0)
        gGameApp->m_HintManager->ShowHintReady();
}

void TInGameMenu::OpenFastMenu()
{
    // The begin animation is fetched after the layout is loaded, and both kinds share the same
    // animation file.
    Click();
    LoadMenuLayout(GetFastMenuLayout(m_iMenuKind), false);
    if (gAnimationManager)
        if (AnimationContainer* begin = gAnimationManager->GetAnimation(kFastMenuBegin))
            begin->Play(begin->m_iWorkingStart, begin->m_iWorkingEnd, false, nullptr);
}

void TInGameMenu::SetFinalAction(std::string text) { m_strFinalAction = std::move(text); }

std::string TInGameMenu::GetFinalAction() const { return m_strFinalAction; }

void TInGameMenu::ShowGameMenuLayout()
{
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(GetGameMenuLayout(m_iMenuKind)), "Visible", "1");
}

void TInGameMenu::HideGameMenuLayout()
{
    if (gLayoutManager)
        SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(GetGameMenuLayout(m_iMenuKind)), "Visible", "0");
}

void TInGameMenu::Update()
{
    // The inventory strip's Update writes the same GameMenuAction text and blanks it until the
    // panel is fully up, so within a frame the later of the two calls decides what is shown.
    if (hxWidget* list = Find("GAMEMENU_alist"))
        list->SetValueByName("Visible", "0", 0);
    if (hxWidget* action = Find("GameMenuAction"))
        action->SetValueByName("Text", m_strFinalAction, 0);
}

// ---- profile ----

void TInGameMenu::Save(XmlElementRef parent)
{
    if (!parent)
        return;
    // The menu kind is not stored, so Load reuses whatever kind the menu has at that moment.
    XmlElementRef element = parent.AppendChild("InGameMenu");
    element.SetAttribute("version", "1");
    element.SetAttribute("m_strFinalAction", m_strFinalAction);
}

void TInGameMenu::Load(XmlElementRef parent)
{
    XmlElementRef element = parent.FirstChildElement("InGameMenu");
    // A scene state without the menu's element keeps what the menu has.
    if (!element)
        return;
    int version = 0;
    element.ReadInt("version", &version);
    const char* action = element.Attribute("m_strFinalAction");
    // A missing attribute clears the action. The test is needed because a string must not be built
    // from a null pointer.
    m_strFinalAction = action ? action : "";
    // Unloading comes first so that LoadGameMenu starts from a fresh layout. The lists, hints and
    // inventory below are refreshed only afterwards, when the new widgets exist.
    UnloadMenuLayout(GetGameMenuLayout(m_iMenuKind));
    LoadGameMenu(m_iMenuKind);
    if (!gGameApp)
        return;
    if (gGameApp->m_pHOList)
        gGameApp->m_pHOList->Reset();
    if (gGameApp->m_pHintManager)
        gGameApp->m_pHintManager->BindWidgets();
    if (auto* inventory = dynamic_cast<TInventory*>(gGameApp->m_pInventory))
        inventory->RefreshView();
}

// ---- the game-menu bar ----

void TInGameMenu::OnExitToMenuButtonClick(void*)
{
    // The found window waits for its OK first.
    if (gGameApp && gGameApp->m_pFoundWindow && gGameApp->m_pFoundWindow->IsShown())
        return;
    // OpenFastMenu plays the click itself, so a press held back by the found window stays silent.
    OpenFastMenu();
}

void TInGameMenu::OnExitToMenuButtonMouseEnter(void*) { SetMouseOver("G_m_Menu", true); }

void TInGameMenu::OnExitToMenuButtonMouseLeave(void*) { SetMouseOver("G_m_Menu", false); }

void TInGameMenu::OnCaseMenuClose(void*)
{
    Click();
    UnloadMenuLayout(kCaseLayout);
}

void TInGameMenu::OnMenuCaseButtonClick(void*)
{
    Click();
    LoadMenuLayout(kCaseLayout, true);
}

void TInGameMenu::OnMenuTaskButtonClick(void*)
{
    Click();
    if (gGameApp && gGameApp->m_pCurScreen)
        gGameApp->m_pCurScreen->ShowTask();
}

void TInGameMenu::OnMapClick(void*) { Click(); }

// ---- the pause menu ----

void TInGameMenu::OnFastMenuResume(void*)
{
    Click();
    UnloadMenuLayout(GetFastMenuLayout(m_iMenuKind));
}

void TInGameMenu::OnFastMenuOptions(void*)
{
    Click();
    // The name is worked out from the current kind, so the kind must not change while the pause
    // menu is up, or the wrong layout would be unloaded.
    UnloadMenuLayout(GetFastMenuLayout(m_iMenuKind));
    if (gGameApp && gGameApp->m_pMenu)
        gGameApp->m_pMenu->ShowOptions();
}

void TInGameMenu::OnFastMenuHelp(void*)
{
    // Whichever pause menu is up goes.
    UnloadMenuLayout(GetFastMenuLayout(1));
    UnloadMenuLayout(GetFastMenuLayout(2));
    LoadMenuLayout(kHelpLayout, true);
    m_bHelpShown = true;
}

void TInGameMenu::OnFastMenuExit(void*)
{
    // The click comes before the fade test, so a repeated press is still heard although it has no
    // other effect. A fade counts as running while its animation exists and is not paused.
    Click();
    // A second Exit while the scene already fades out changes nothing.
    if (gAnimationManager)
        if (AnimationContainer* fade = gAnimationManager->GetAnimation(kMenuFadeOut); fade && !fade->m_bPaused)
            return;
    if (m_pListener)
        m_pListener->OnExitToMenu();
    else
        DebugPrint("TInGameMenu: Exit with no scene listening\n");
}

void TInGameMenu::OnFastMenuHelpClose(void*)
{
    // The pause menu that the help page replaced is not loaded again here.
    UnloadMenuLayout(kHelpLayout);
    m_bHelpShown = false;
}

void TInGameMenu::OnFastMenuExitMouseEnter(void*) { SetMouseOver("FastMenu_ok_text", true); }

void TInGameMenu::OnFastMenuExitMouseLeave(void*) { SetMouseOver("FastMenu_ok_text", false); }
