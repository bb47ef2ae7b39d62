#pragma once
// The menu part of the HUD every scene shows during play: the game-menu bar at the bottom (menu,
// case, task, map), the pause menu (Resume, Options, Help, Exit), the help page and the case view, and
// the scene's final-action text that the HUD shows in place of the object list. Leaving for the main
// menu is the scene's work: the menu only asks its listener.
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameInterfaces.h"
#include "hogame/TInventory.h"
#include "layout/hxRegisterCallback.h"


inline constexpr const char* kFastMenuBegin = "screen\\FastMenu\\begin.xml";
inline constexpr const char* kHelpLayout = "screen\\Help\\layout.xml";
inline constexpr const char* kCaseLayout = "screen\\case\\layout.xml";
inline constexpr const char* kMenuFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

class TInGameMenu : public TInGameMenuInterface, public TInventoryMenuInterface {
public:
    // The fourteen callback names, in registration order.
    static const char* const kCallbackNames[14];

    TInGameMenu();
    ~TInGameMenu() override;
    TInGameMenu(const TInGameMenu&) = delete;
    TInGameMenu& operator=(const TInGameMenu&) = delete;

    // Every scene's Enter: kind 1, or 2 for the second location; any other kind loads nothing.
    void LoadGameMenu(int kind) override;
    void SetListener(TInGameMenuListener* listener) override { m_pListener = listener; }
    TInGameMenuListener* GetListener() const override { return m_pListener.Get(); }
    void OpenFastMenu() override;
    bool IsHelpShown() const override { return m_bHelpShown; }
    void SetFinalAction(std::string text) override;
    std::string GetFinalAction() const override;
    // The layout files of a kind; empty for a kind other than 1 or 2.
    static std::string GetGameMenuLayout(int kind);
    static std::string GetFastMenuLayout(int kind);
    // The game-menu layout of the current kind (the inventory moves the HUD with it).
    std::string GetGameMenuLayout() const override { return GetGameMenuLayout(m_iMenuKind); }
    int GetMenuKind() const override { return m_iMenuKind; }
    void ShowGameMenuLayout() override;
    void HideGameMenuLayout() override;
    void Update() override;
    // "InGameMenu" under a scene's state element.
    void Save(XmlElementRef parent) override;
    void Load(XmlElementRef parent) override;

    // ---- named callbacks ----
    void OnExitToMenuButtonClick(void* info);
    void OnExitToMenuButtonMouseEnter(void* info);
    void OnExitToMenuButtonMouseLeave(void* info);
    void OnCaseMenuClose(void* info);
    void OnMenuCaseButtonClick(void* info);
    void OnMenuTaskButtonClick(void* info);
    void OnMapClick(void* info);
    void OnFastMenuResume(void* info);
    void OnFastMenuOptions(void* info);
    void OnFastMenuHelp(void* info);
    void OnFastMenuExit(void* info);
    void OnFastMenuHelpClose(void* info);
    void OnFastMenuExitMouseEnter(void* info);
    void OnFastMenuExitMouseLeave(void* info);

    int m_iMenuKind = 1;
    std::string m_strFinalAction;
    hxHeld<TInGameMenuListener> m_pListener;
    bool m_bHelpShown = false;

private:
    std::vector<hxCallbackRegistration> m_registered;
};
