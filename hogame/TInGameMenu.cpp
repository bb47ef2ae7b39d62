#include "hogame/TInGameMenu.h"

#include "layout/hxRegisterCallback.h"

const char* const TInGameMenu::kCallbackNames[14] = {
    "OnExitToMenuButtonClick", "OnExitToMenuButtonMouseEnter", "OnExitToMenuButtonMouseLeave",
    "OnCaseMenuClose",         "OnMenuCaseButtonClick",        "OnMenuTaskButtonClick",
    "game_menu_map_click",     "FastMenuResume",               "FastMenuOptions",
    "FastMenuHelp",            "FastMenuExit",                 "FastMenuHelpClose",
    "FastMenuExitMouseEnter",  "FastMenuExitMouseLeave",
};

TInGameMenu::TInGameMenu() {}
TInGameMenu::~TInGameMenu() {}
void TInGameMenu::LoadGameMenu(int kind) { m_iMenuKind = kind; }
void TInGameMenu::OpenFastMenu() {}
void TInGameMenu::SetFinalAction(std::string text) { m_strFinalAction = std::move(text); }
std::string TInGameMenu::GetFinalAction() const { return m_strFinalAction; }
std::string TInGameMenu::GetGameMenuLayout(int) { return std::string(); }
std::string TInGameMenu::GetFastMenuLayout(int) { return std::string(); }
void TInGameMenu::ShowGameMenuLayout() {}
void TInGameMenu::HideGameMenuLayout() {}
void TInGameMenu::Update() {}
void TInGameMenu::Save(TiXmlElement*) {}
void TInGameMenu::Load(TiXmlElement*) {}
void TInGameMenu::OnExitToMenuButtonClick(void*) {}
void TInGameMenu::OnExitToMenuButtonMouseEnter(void*) {}
void TInGameMenu::OnExitToMenuButtonMouseLeave(void*) {}
void TInGameMenu::OnCaseMenuClose(void*) {}
void TInGameMenu::OnMenuCaseButtonClick(void*) {}
void TInGameMenu::OnMenuTaskButtonClick(void*) {}
void TInGameMenu::OnMapClick(void*) {}
void TInGameMenu::OnFastMenuResume(void*) {}
void TInGameMenu::OnFastMenuOptions(void*) {}
void TInGameMenu::OnFastMenuHelp(void*) {}
void TInGameMenu::OnFastMenuExit(void*) {}
void TInGameMenu::OnFastMenuHelpClose(void*) {}
void TInGameMenu::OnFastMenuExitMouseEnter(void*) {}
void TInGameMenu::OnFastMenuExitMouseLeave(void*) {}
