// The in-game menu played on the sample data's test scene by clicks as a player makes them: the game
// paused from the menu button, the options opened over the scene, the help page read and closed,
// play resumed, the pause that a lost window brings, and the way back to the main menu through the
// scene's fade-out; the profile's "InGameMenu" read back when the scene is entered again.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PlayHarness.h"
#include "hogame/TInGameMenu.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxTextLabel.h"

namespace {

using namespace hotest;

constexpr const char* kFastMenu = "screen\\FastMenu\\layout.xml";

// The test scene as every scene uses the menu: the bar loaded first on entering, itself the listener,
// the menu's element beside its own in the profile, and the fade-out before the main menu.
class TMenuScene : public TTestScene {
public:
    TMenuScene() : TTestScene("MenuScene") {}
    void Enter() override
    {
        gLayoutManager->UnloadAllLayouts();
        gGameApp->m_pInGameMenu->LoadGameMenu(1);
        gGameApp->m_pInGameMenu->SetListener(this);
        gLayoutManager->LoadLayout("screen\\hotest\\layout.xml", true);
        m_pObjectList = gGameApp->m_pHOListDummy;
        gGameApp->m_pCursor->Init();
        gGameApp->m_pInventory->Init();
        gGameApp->m_pInventory->SetListener(this);
        // A first visit has this scene's last step to do; a later one finds it in the profile.
        gGameApp->m_pInGameMenu->SetFinalAction(FindSceneState(m_name) ? "" : "Light the fire");
        LoadState(false);
    }
    void SaveState() override
    {
        TTestScene::SaveState();
        if (XmlElementRef e = FindSceneState(m_name))
            gGameApp->m_pInGameMenu->Save(e.Parent());
    }
    void LoadState(bool flagsOnly) override
    {
        TTestScene::LoadState(flagsOnly);
        if (XmlElementRef e = FindSceneState(m_name))
            gGameApp->m_pInGameMenu->Load(e.Parent());
    }
    void OnExitToMenu() override
    {
        ++exits;
        AnimationContainer* fade = gAnimationManager->GetAnimation(kMenuFadeOut);
        ASSERT_NE(fade, nullptr);
        fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false,
                   MakeCallback<TMenuScene>(this, &TMenuScene::OnFadedOut));
    }
    void OnFadedOut(void*)
    {
        SaveState();
        gGameApp->m_pMenu->SaveCurrentProfile();
        gGameApp->SetState(STATE_MAIN_MENU, false);
    }
    int exits = 0;
};

class OptionsMenu : public FakeMenu {
public:
    using FakeMenu::FakeMenu;
    void ShowOptions() override { ++optionsShown; }
    int optionsShown = 0;
};

class InGameMenuPlayThroughTest : public PlayHarness {
protected:
    void Enter()
    {
        StartGame();
        auto options = std::make_unique<OptionsMenu>(profile, &journal);
        optionsMenu = options.get();
        app->m_pMenu = std::move(options);
        auto owned = std::make_unique<TMenuScene>();
        scene = owned.get();
        app->SetScene(STATE_SCREEN_1_1, std::move(owned));
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        app->SetState(STATE_SCREEN_1_1, false);
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_1);
    }
    static bool Loaded(const std::string& layout) { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }
    void Wait(int ms)
    {
        RunUntil([] { return false; }, ms);
    }
    bool Pause()
    {
        if (!Click("GAMEMENU_menu_target"))
            return false;
        Wait(500);
        return Loaded(kFastMenu);
    }
    bool MouseOver(const char* label)
    {
        auto* l = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget(label));
        return l && l->m_bMouseOver;
    }
    void HoverOver(const char* name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        Feed(plat::InputEvent::Type::MouseMove, static_cast<int>(w->GetLeft()) + w->GetWidth() / 2,
             static_cast<int>(w->GetTop()) + w->GetHeight() / 2, 0);
        Wait(50);
    }

    TMenuScene* scene = nullptr;
    OptionsMenu* optionsMenu = nullptr;
};

TEST_F(InGameMenuPlayThroughTest, PauseOptionsHelpResumeAndExitToTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    TInGameMenu& menu = app->m_InGameMenu;
    EXPECT_EQ(menu.m_pListener, static_cast<TInGameMenuListener*>(scene));
    // The strip rises and shows the scene's last step.
    EXPECT_TRUE(RunUntil([] { return Prop("GameMenuAction", "Text") == "Light the fire"; }, 5000));
    EXPECT_EQ(Prop("GAMEMENU_alist", "Visible"), "0");

    // The pointer over the menu button lights its word.
    HoverOver("GAMEMENU_menu_target");
    EXPECT_TRUE(MouseOver("G_m_Menu"));

    // Paused: the pause menu fades in over the scene.
    ASSERT_TRUE(Pause());
    EXPECT_NE(gLayoutManager->FindWidget("FastMenu_back"), nullptr);
    AnimationContainer* begin = gAnimationManager->GetAnimation(kFastMenuBegin);
    ASSERT_NE(begin, nullptr);
    EXPECT_TRUE(begin->m_bPaused) << "the opening has played once";

    // Options open over the scene in place of the pause menu.
    ASSERT_TRUE(Click("FastMenu_options"));
    EXPECT_FALSE(Loaded(kFastMenu));
    EXPECT_EQ(optionsMenu->optionsShown, 1);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);

    // Help replaces the pause menu; a lost window does not pause over it; closing it returns to play.
    ASSERT_TRUE(Pause());
    ASSERT_TRUE(Click("FastMenu_help"));
    EXPECT_FALSE(Loaded(kFastMenu));
    EXPECT_TRUE(Loaded(kHelpLayout));
    EXPECT_TRUE(menu.IsHelpShown());
    app->OnAppActivate(0);
    EXPECT_FALSE(Loaded(kFastMenu));
    ASSERT_TRUE(Click("Help_close"));
    EXPECT_FALSE(Loaded(kHelpLayout));
    EXPECT_FALSE(menu.IsHelpShown());
    EXPECT_FALSE(Loaded(kFastMenu));

    // Resume.
    ASSERT_TRUE(Pause());
    ASSERT_TRUE(Click("FastMenu_resume"));
    EXPECT_FALSE(Loaded(kFastMenu));
    EXPECT_EQ(scene->exits, 0);

    // Quitting during play saves (the menu button is uncovered); quitting over the pause menu does not.
    journal.clear();
    app->OnShutdown();
    EXPECT_EQ(journal.size(), 1u);

    // Losing the window during play pauses it.
    app->OnAppActivate(0);
    EXPECT_TRUE(Loaded(kFastMenu));
    journal.clear();
    app->OnShutdown();
    EXPECT_TRUE(journal.empty());
    ASSERT_TRUE(Click("FastMenu_resume"));
    EXPECT_FALSE(Loaded(kFastMenu));

    // Exit: its word lights under the pointer, the scene fades out, a second Exit meanwhile does
    // nothing, and the main menu follows with the profile saved.
    ASSERT_TRUE(Pause());
    HoverOver("FastMenu_ok");
    EXPECT_TRUE(MouseOver("FastMenu_ok_text"));
    ASSERT_TRUE(Click("FastMenu_ok"));
    EXPECT_EQ(scene->exits, 1);
    menu.OnFastMenuExit(nullptr);
    EXPECT_EQ(scene->exits, 1);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 5000));
    EXPECT_EQ(scene->exits, 1);

    const std::string saved = ReadProfile();
    TiXmlDocument doc;
    doc.Parse(saved.c_str());
    ASSERT_NE(doc.RootElement(), nullptr) << saved;
    TiXmlElement* state = doc.RootElement()->FirstChildElement("MenuScene_State");
    ASSERT_NE(state, nullptr) << saved;
    TiXmlElement* element = state->FirstChildElement("InGameMenu");
    ASSERT_NE(element, nullptr) << saved;
    EXPECT_STREQ(element->Attribute("version"), "1");
    EXPECT_STREQ(element->Attribute("m_strFinalAction"), "Light the fire");

    // Entered again from the saved profile, the scene's last step shows again in the HUD.
    menu.SetFinalAction("");
    ASSERT_TRUE(app->LoadGame(profile));
    app->SetState(STATE_SCREEN_1_1, false);
    EXPECT_EQ(menu.GetFinalAction(), "Light the fire");
    // The strip rises to show it.
    EXPECT_TRUE(RunUntil([] { return Prop("GameMenuAction", "Text") == "Light the fire"; }, 5000));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(Prop("GameMenuAction", "Text"), "Light the fire");
    EXPECT_EQ(Prop("GAMEMENU_action_label", "Visible"), "1");
    EXPECT_EQ(Prop("GAMEMENU_list_label", "Visible"), "0");
    EXPECT_EQ(Prop("GAMEMENU_action_label", "Visible"), "1");
}

} // namespace
