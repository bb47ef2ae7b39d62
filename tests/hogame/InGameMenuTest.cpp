// The in-game menu on the sample data: the layouts of each kind, the game-menu bar's buttons, the pause
// menu with its help page, the exit handed to the scene (not while it already fades out), the
// found window holding the menu back, and the final action kept in a scene's state.
#include "hogame/TInGameMenu.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "PlayHarness.h"
#include "hogame/THintManager.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxTextLabel.h"
#include "files/XmlTestAccess.h"

using namespace hotest;

namespace {

class CountingListener : public TInGameMenuListener {
public:
    void OnExitToMenu() override { ++exits; }
    void OnEnd(void*) { ++ends; }
    int exits = 0;
    int ends = 0;
};

// A main menu that notes the options opened over the scene.
class OptionsMenu : public FakeMenu {
public:
    using FakeMenu::FakeMenu;
    // Only counts, so a test can tell that the options were requested without a real options page
    // being built.
    void ShowOptions() override { ++optionsShown; }
    int optionsShown = 0;
};

// Stands for the current screen when the task button is tried; the count shows whether the request
// reached it.
class TaskScene : public TTestScene {
public:
    TaskScene() : TTestScene("TaskScene") {}
    void ShowTask() override { ++tasks; }
    int tasks = 0;
};

class InGameMenuTest : public PlayHarness {
protected:
    // The order matters: the options menu has to be in place before the game runs on to the main
    // menu, and the layouts are unloaded only after that state is reached, so that a test starts
    // with no bar or pause menu. A fatal failure here makes gtest skip the test body.
    void SetUp() override
    {
        PlayHarness::SetUp();
        StartGame();
        menu = &app->m_InGameMenu;
        auto options = std::make_unique<OptionsMenu>(profile, &journal);
        // The raw pointer is taken before the move, because the application owns the menu
        // afterwards; it stays valid as long as that object is not replaced.
        optionsMenu = options.get();
        app->m_pMenu = std::move(options);
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        gLayoutManager->UnloadAllLayouts();
        menu->SetListener(&listener);
    }

    // The layout manager gives a null widget set for a layout that is not loaded, so this tells a
    // missing layout from a hidden one.
    static bool Loaded(const std::string& layout) { return gLayoutManager->GetLayoutWidgets(layout) != nullptr; }
    // Calls the handler with a null info, so only callbacks that do not need a sender can be run
    // this way.
    static void Run(const char* callback) { hxRegisterCallback::Run(callback, nullptr); }
    static AnimationContainer* Anim(const char* name) { return gAnimationManager->GetAnimation(name); }
    // A missing widget and a widget that is no text label both give false, so a test that expects
    // true also proves that the label exists.
    static bool MouseOver(const char* label)
    {
        auto* l = dynamic_cast<hxTextLabel*>(gLayoutManager->FindWidget(label));
        return l && l->m_bMouseOver;
    }

    TInGameMenu* menu = nullptr;
    OptionsMenu* optionsMenu = nullptr;
    CountingListener listener;
};

// Checks the static lookup by kind, then the overload without an argument, which answers for the
// kind the menu currently has.
TEST_F(InGameMenuTest, EachKindNamesItsPairOfLayoutsAndOtherKindsNone)
{
    struct Row {
        int kind;
        const char* gameMenu;
        const char* fastMenu;
    };
    const Row rows[] = {
        {1, "screen\\gamemenu\\layout.xml", "screen\\FastMenu\\layout.xml"},
        {2, "screen\\gamemenu1\\layout.xml", "screen\\FastMenu1\\layout.xml"},
        {0, "", ""},
        {3, "", ""},
        {-1, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(TInGameMenu::GetGameMenuLayout(row.kind), row.gameMenu);
        EXPECT_EQ(TInGameMenu::GetFastMenuLayout(row.kind), row.fastMenu);
    }
    // The inventory moves the HUD with the bar of the current kind; a new menu is kind 1.
    TInventoryMenuInterface* forInventory = menu;
    // Asked before any LoadGameMenu, so the answer comes from the starting kind; after
    // LoadGameMenu(2) the same call names the other bar.
    EXPECT_EQ(forInventory->GetGameMenuLayout(), "screen\\gamemenu\\layout.xml");
    menu->LoadGameMenu(2);
    EXPECT_EQ(forInventory->GetGameMenuLayout(), "screen\\gamemenu1\\layout.xml");
    EXPECT_EQ(app->m_Inventory.m_pGameMenu, menu);
    EXPECT_EQ(app->m_pInGameMenu, menu);
}

// The bar is loaded from a clean start for both kinds, once with no hint recharge running and once
// with one.
TEST_F(InGameMenuTest, LoadingTheBarOfEitherKindClearsItsTextsAndShowsTheHintReady)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        gLayoutManager->UnloadAllLayouts();
        // The glow is stopped first; left running from the pass before, it would satisfy the check
        // below without LoadGameMenu having started it.
        Anim(kHintGlowAnim)->Stop();
        // Zero stands for a hint that is not recharging; the 12345 set further down is a use still
        // being recharged, and there the glow has to stay stopped.
        app->m_HintManager->lastHintUse = 0;
        menu->LoadGameMenu(kind);
        EXPECT_EQ(menu->m_iMenuKind, kind);
        EXPECT_TRUE(Loaded(TInGameMenu::GetGameMenuLayout(kind)));
        for (const char* button : {"GAMEMENU_menu_target", "GAMEMENU_case_target", "GAMEMENU_task_target",
                                   "GAMEMENU_map_target", "G_m_Menu", "GameMenuAction"})
            EXPECT_NE(gLayoutManager->FindWidget(button), nullptr) << button;
        EXPECT_EQ(Prop("gamemenu_centraltext", "Text"), "");
        EXPECT_EQ(Prop("GAMEMENU_itemname", "Visible"), "0");
        EXPECT_FALSE(Anim(kHintGlowAnim)->m_bPaused) << "no recharge runs: the button glows ready";
    }

    // While a recharge runs the button keeps its charging look.
    gLayoutManager->UnloadAllLayouts();
    Anim(kHintGlowAnim)->Stop();
    app->m_HintManager->lastHintUse = 12345;
    menu->LoadGameMenu(1);
    EXPECT_TRUE(Anim(kHintGlowAnim)->m_bPaused);
}

// Kind 3 has no layout names, yet LoadGameMenu still records the kind and resets the two texts.
// The widgets are therefore made by hand, with values that differ from the expected ones.
TEST_F(InGameMenuTest, KindThreeLoadsNothingButStillClearsTheBarTexts)
{
    gLayoutManager->UnloadAllLayouts();
    // What an earlier layout left behind.
    hxWidget* central = gLayoutManager->CreateWidget("TextLabel", "gamemenu_centraltext", nullptr);
    central->SetValueByName("Text", "old words", 0);
    hxWidget* itemName = gLayoutManager->CreateWidget("TextLabel", "GAMEMENU_itemname", nullptr);
    itemName->SetValueByName("Visible", "1", 0);
    // Counted after the handmade widgets are in place, so a later difference can come only from
    // the menu's own calls.
    const size_t layouts = gLayoutManager->m_mapLayouts.size();

    menu->LoadGameMenu(3);
    EXPECT_EQ(menu->m_iMenuKind, 3);
    EXPECT_EQ(gLayoutManager->m_mapLayouts.size(), layouts);
    EXPECT_EQ(gLayoutManager->FindWidget("GAMEMENU_menu_target"), nullptr);
    EXPECT_EQ(Prop("gamemenu_centraltext", "Text"), "");
    EXPECT_EQ(Prop("GAMEMENU_itemname", "Visible"), "0");

    // Its pause menu is empty too, and hiding or showing a bar that is not there changes nothing.
    menu->OpenFastMenu();
    // With an empty layout name there is no widget set to walk, so both calls have to cope with
    // finding nothing.
    menu->HideGameMenuLayout();
    menu->ShowGameMenuLayout();
    EXPECT_EQ(gLayoutManager->m_mapLayouts.size(), layouts);
    EXPECT_EQ(gLayoutManager->FindWidget("FastMenu_back"), nullptr);
    EXPECT_EQ(menu->GetGameMenuLayout(), "");
}

// The opening animation is deliberately left in a wrong state, with frames 0 to 1 and an end
// callback, so the checks prove that opening the pause menu starts it anew.
TEST_F(InGameMenuTest, TheMenuButtonOpensThePauseMenuOfTheKindWithItsOpening)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        gLayoutManager->UnloadAllLayouts();
        menu->LoadGameMenu(kind);
        AnimationContainer* begin = Anim(kFastMenuBegin);
        ASSERT_NE(begin, nullptr);
        // An end callback left on the opening goes uncalled.
        begin->Play(0, 1, false, MakeCallback<CountingListener>(&listener, &CountingListener::OnEnd));
        Run("OnExitToMenuButtonClick");
        EXPECT_TRUE(Loaded(TInGameMenu::GetFastMenuLayout(kind)));
        // 3 - kind names the other kind: 3 - 1 = 2 and 3 - 2 = 1.
        EXPECT_FALSE(Loaded(TInGameMenu::GetFastMenuLayout(3 - kind)));
        EXPECT_FALSE(begin->m_bPaused);
        // The old callback must be dropped without being run; otherwise opening the menu would
        // trigger the end step of an earlier playback.
        EXPECT_EQ(begin->m_pEndCallback, nullptr);
        EXPECT_EQ(listener.ends, 0);
        EXPECT_FALSE(begin->m_bLoop);
        // The end frame was 1 after the Play above, so matching the working end shows that the
        // whole opening is played.
        EXPECT_EQ(begin->m_iEndFrame, begin->m_iWorkingEnd);
        Run("FastMenuResume");
        EXPECT_FALSE(Loaded(TInGameMenu::GetFastMenuLayout(kind)));
    }
}

// The same callback is run twice with only the found window's flag changed, so the flag alone
// decides whether the pause menu opens.
TEST_F(InGameMenuTest, TheMenuButtonIsIgnoredWhileTheFoundWindowIsOpen)
{
    menu->LoadGameMenu(1);
    app->m_FoundWindow.m_bShown = true;
    Run("OnExitToMenuButtonClick");
    EXPECT_FALSE(Loaded("screen\\FastMenu\\layout.xml"));
    app->m_FoundWindow.m_bShown = false;
    Run("OnExitToMenuButtonClick");
    EXPECT_TRUE(Loaded("screen\\FastMenu\\layout.xml"));
}

// Both pause menus are loaded by hand, though play has only the one of its kind, to show that help
// does not rely on the current kind when it unloads them.
TEST_F(InGameMenuTest, HelpUnloadsBothPauseMenusWhateverTheKindAndItsCloseReturnsToPlay)
{
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        gLayoutManager->UnloadAllLayouts();
        menu->LoadGameMenu(kind);
        gLayoutManager->LoadLayout("screen\\FastMenu\\layout.xml", false);
        gLayoutManager->LoadLayout("screen\\FastMenu1\\layout.xml", false);
        Run("FastMenuHelp");
        EXPECT_FALSE(Loaded("screen\\FastMenu\\layout.xml"));
        EXPECT_FALSE(Loaded("screen\\FastMenu1\\layout.xml"));
        EXPECT_TRUE(Loaded(kHelpLayout));
        EXPECT_TRUE(menu->IsHelpShown());
        // Asked again through the application's interface pointer, the way other parts of the game
        // reach the menu.
        EXPECT_TRUE(app->m_pInGameMenu->IsHelpShown());

        Run("FastMenuHelpClose");
        EXPECT_FALSE(Loaded(kHelpLayout));
        EXPECT_FALSE(menu->IsHelpShown());
        EXPECT_FALSE(Loaded(TInGameMenu::GetFastMenuLayout(kind))) << "the pause menu is not reopened";
        EXPECT_TRUE(Loaded(TInGameMenu::GetGameMenuLayout(kind)));
    }
}

TEST_F(InGameMenuTest, OptionsCloseThePauseMenuAndOpenOverTheScene)
{
    menu->LoadGameMenu(2);
    menu->OpenFastMenu();
    Run("FastMenuOptions");
    EXPECT_FALSE(Loaded("screen\\FastMenu1\\layout.xml"));
    EXPECT_EQ(optionsMenu->optionsShown, 1);
    // Without a main menu nothing opens, and nothing breaks.
    std::unique_ptr<TMenuInterface> kept = std::move(app->m_pMenu);
    // Opened again because the first options call closed it; the check below then shows that the
    // pause menu closes even when there is no main menu to ask.
    menu->OpenFastMenu();
    Run("FastMenuOptions");
    EXPECT_FALSE(Loaded("screen\\FastMenu1\\layout.xml"));
    // Given back so that the application owns a main menu again for the rest of its run.
    app->m_pMenu = std::move(kept);
}

// The guard against a second exit is the state of the fade-out animation itself, not a flag in the
// menu: the request is dropped while the fade plays and goes through once it is stopped.
TEST_F(InGameMenuTest, ExitAsksTheSceneUnlessItsFadeOutAlreadyPlays)
{
    menu->LoadGameMenu(1);
    menu->OpenFastMenu();
    AnimationContainer* fade = Anim(kMenuFadeOut);
    ASSERT_NE(fade, nullptr);
    // Played without an end callback, so nothing follows the fade and only its running state is
    // under test.
    fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false, nullptr);
    Run("FastMenuExit");
    EXPECT_EQ(listener.exits, 0) << "a second Exit during the fade-out";

    fade->Stop();
    Run("FastMenuExit");
    EXPECT_EQ(listener.exits, 1);
    EXPECT_TRUE(Loaded("screen\\FastMenu\\layout.xml")) << "Exit leaves the pause menu to the scene";

    // No scene listening: nothing to ask.
    menu->SetListener(nullptr);
    Run("FastMenuExit");
    EXPECT_EQ(listener.exits, 1);
}

// The bar and the pause menu are both loaded, as one label belongs to each. The look is read
// before, during and after the hover, so a label that was lit from the start would fail.
TEST_F(InGameMenuTest, TheHoverCallbacksSetTheLabelsMouseOverLook)
{
    menu->LoadGameMenu(1);
    menu->OpenFastMenu();
    struct Row {
        const char* enter;
        const char* leave;
        const char* label;
    };
    const Row rows[] = {
        {"OnExitToMenuButtonMouseEnter", "OnExitToMenuButtonMouseLeave", "G_m_Menu"},
        {"FastMenuExitMouseEnter", "FastMenuExitMouseLeave", "FastMenu_ok_text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(MouseOver(row.label));
        Run(row.enter);
        EXPECT_TRUE(MouseOver(row.label));
        Run(row.leave);
        EXPECT_FALSE(MouseOver(row.label));
    }
    // Without the labels the hovers do nothing.
    gLayoutManager->UnloadAllLayouts();
    // Run with no layouts loaded: the handlers look their labels up by name on the call and must
    // accept finding none.
    for (const Row& row : rows) {
        Run(row.enter);
        Run(row.leave);
    }
}

// The map button changes no layouts, the task button passes the request to the current screen, and
// the case button opens a page of its own that its close callback unloads.
TEST_F(InGameMenuTest, CaseTaskAndMapButtons)
{
    auto owned = std::make_unique<TaskScene>();
    TaskScene* scene = owned.get();
    // Registering the scene for a state does not make it the current screen, which is why the
    // first task click below counts nothing.
    app->SetScene(STATE_SCREEN_1_1, std::move(owned));
    menu->LoadGameMenu(1);
    const size_t layouts = gLayoutManager->m_mapLayouts.size();

    Run("game_menu_map_click");
    EXPECT_EQ(gLayoutManager->m_mapLayouts.size(), layouts) << "the map only clicks";

    Run("OnMenuTaskButtonClick");
    EXPECT_EQ(scene->tasks, 0) << "no current screen";
    // Set directly instead of through a state change, so the scene's Enter does not run and the
    // loaded bar stays as it is.
    app->m_pCurScreen = scene;
    Run("OnMenuTaskButtonClick");
    EXPECT_EQ(scene->tasks, 1);
    app->m_pCurScreen = nullptr;

    Run("OnMenuCaseButtonClick");
    EXPECT_TRUE(Loaded(kCaseLayout));
    EXPECT_NE(gLayoutManager->FindWidget("case_close"), nullptr);
    Run("OnCaseMenuClose");
    EXPECT_FALSE(Loaded(kCaseLayout));
}

// Hiding sets Visible on the bar's widgets and leaves the layout loaded, so the same widget set
// can be read before and after showing.
TEST_F(InGameMenuTest, TheBarHidesAndShowsAsAWholeAndTheListStaysHidden)
{
    menu->LoadGameMenu(2);
    menu->HideGameMenuLayout();
    const hxWidgetSet* bar = gLayoutManager->GetLayoutWidgets("screen\\gamemenu1\\layout.xml");
    ASSERT_NE(bar, nullptr);
    for (hxWidget* w : *bar)
        EXPECT_EQ(Prop(w->GetName(), "Visible"), "0") << w->GetName();
    menu->ShowGameMenuLayout();
    for (hxWidget* w : *bar)
        EXPECT_EQ(Prop(w->GetName(), "Visible"), "1") << w->GetName();

    // Showing the bar turns the list on with the rest; it is the next Update, with a final action
    // set, that hides it and writes the action's text.
    EXPECT_EQ(Prop("GAMEMENU_alist", "Visible"), "1");
    menu->SetFinalAction("Light the fire");
    menu->Update();
    EXPECT_EQ(Prop("GAMEMENU_alist", "Visible"), "0");
    EXPECT_EQ(Prop("GameMenuAction", "Text"), "Light the fire");
    EXPECT_EQ(menu->GetFinalAction(), "Light the fire");
}

// The text holds an ampersand and quotes, which XML must escape, so the trip through printed text
// and back shows that they survive.
TEST_F(InGameMenuTest, TheFinalActionIsSavedInTheScenesStateAndReadBack)
{
    menu->LoadGameMenu(1);
    TiXmlElement state("TestScene_State");
    menu->SetFinalAction("Open the chest & \"look\"");
    menu->Save(xmltest::Ref(state));
    TiXmlElement* saved = state.FirstChildElement("InGameMenu");
    ASSERT_NE(saved, nullptr);
    // The attributes are walked in order, because the version has to stand before the text, not
    // merely be present.
    const TiXmlAttribute* first = saved->FirstAttribute();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Name(), "version");
    EXPECT_STREQ(first->Value(), "1");
    ASSERT_NE(first->Next(), nullptr);
    EXPECT_STREQ(first->Next()->Name(), "m_strFinalAction");
    EXPECT_STREQ(first->Next()->Value(), "Open the chest & \"look\"");

    // Through the text of a profile, as a later start reads it.
    TiXmlPrinter printer;
    state.Accept(&printer);
    TiXmlDocument doc;
    doc.Parse(printer.CStr());
    ASSERT_NE(doc.RootElement(), nullptr);
    // The text, the layouts and the kind are all changed before loading, so nothing left over from
    // the save can make the checks pass.
    menu->SetFinalAction("");
    gLayoutManager->UnloadAllLayouts();
    // The kind is set without loading its bar; Load then has to bring up the layout of kind 2 by
    // itself, since the saved element holds no kind.
    menu->m_iMenuKind = 2;
    menu->Load(xmltest::Ref(doc.RootElement()));
    EXPECT_EQ(menu->GetFinalAction(), "Open the chest & \"look\"");
    EXPECT_TRUE(Loaded("screen\\gamemenu1\\layout.xml")) << "the bar of the kind is loaded again";
    EXPECT_EQ(menu->m_iMenuKind, 2);
}

// A missing element and a null state leave the final action alone, while an element that is
// present but has no text clears it.
TEST_F(InGameMenuTest, AMissingOrEmptyElementIsReadSafely)
{
    menu->SetFinalAction("keep me");
    // No "InGameMenu" in the scene's state: the menu keeps what it has.
    TiXmlElement state("TestScene_State");
    menu->Load(xmltest::Ref(state));
    EXPECT_EQ(menu->GetFinalAction(), "keep me");
    menu->Load(nullptr);
    EXPECT_EQ(menu->GetFinalAction(), "keep me");
    // An element without the text, with a version of another kind: no text.
    TiXmlElement element("InGameMenu");
    // A version that is no number must not stop the reading.
    element.SetAttribute("version", "seven");
    // TinyXML inserts a copy, so the local element has to be complete before this call.
    state.InsertEndChild(element);
    menu->Load(xmltest::Ref(state));
    EXPECT_EQ(menu->GetFinalAction(), "");
}

// Reads a handwritten profile, then lets frames run, since Load only sets the text and the strip
// shows it once it has risen.
TEST_F(InGameMenuTest, AFinalActionFromAProfileShowsInTheHudUntilASceneClearsIt)
{
    const std::string profileText = R"(<?xml version="1.0" ?>
<GameApp version="30">
  <TestScene_State>
    <TestScene version="1" m_bDoorOpen="0" m_iCurState="0" />
    <InGameMenu version="1" m_strFinalAction="Use the key on the door" />
  </TestScene_State>
</GameApp>)";
    TiXmlDocument doc;
    doc.Parse(profileText.c_str());
    TiXmlElement* state = doc.RootElement()->FirstChildElement("TestScene_State");
    ASSERT_NE(state, nullptr);
    menu->LoadGameMenu(1);
    menu->Load(xmltest::Ref(state));
    EXPECT_EQ(menu->GetFinalAction(), "Use the key on the door");

    // The frames of play: the menu and then the inventory strip show it with the action's title.
    EXPECT_TRUE(RunUntil([] { return Prop("GameMenuAction", "Text") == "Use the key on the door"; }, 5000));
    // The condition is never true, so this simply runs the game for 100 ms; the text must still
    // stand afterwards, not just flash up in one frame.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(Prop("GameMenuAction", "Text"), "Use the key on the door");
    EXPECT_EQ(Prop("GAMEMENU_action_label", "Visible"), "1");
    EXPECT_EQ(Prop("GAMEMENU_list_label", "Visible"), "0");

    // A scene entered later clears it.
    menu->SetFinalAction("");
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(Prop("GameMenuAction", "Text"), "");
}

// Ownership of the names is checked in both directions: a second menu can neither take them nor
// remove them, and a menu that did register them removes them when it is destroyed.
TEST_F(InGameMenuTest, TheFourteenCallbacksAreTheMenusAndLeaveWithIt)
{
    for (const char* name : TInGameMenu::kCallbackNames)
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(name)) << name;

    // A second menu does not take the names, and going leaves the first menu's names alone.
    {
        // Constructed while the names are taken and destroyed at the end of the block, so the loop
        // below would catch a destructor that removed names it does not own.
        TInGameMenu second;
        second.LoadGameMenu(2);
    }
    for (const char* name : TInGameMenu::kCallbackNames)
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(name)) << name;
    // The second menu was of kind 2, so a pause menu of kind 1 shows which object the callback
    // still reaches.
    Run("OnExitToMenuButtonClick");
    EXPECT_TRUE(Loaded("screen\\FastMenu\\layout.xml")) << "still the application's menu, of kind 1";

    // A menu that goes takes its names with it.
    hxRegisterCallback::Clear();
    {
        // The registry was emptied just before, so the names are free and this menu takes the 14
        // of them; leaving the block brings the count back to 0.
        TInGameMenu own;
        EXPECT_EQ(hxRegisterCallback::Count(), 14u);
    }
    EXPECT_EQ(hxRegisterCallback::Count(), 0u);
}

} // namespace
