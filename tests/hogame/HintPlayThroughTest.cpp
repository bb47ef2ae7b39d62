// Hints played on the sample data's test scene by clicks: the first hint waited for and used on an
// object, a hint coin collected, a puzzle's skip charged and used, the task window opened and closed,
// and the profile's elements of the hint manager, the hint window, the effects and the location hint
// makers read back.
#include "FindTestSupport.h"
#include "SceneInGameHarness.h"
#include "hogame/LocationTasks.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "files/XmlTestAccess.h"

namespace {

using namespace hotest;

class THintTestScene : public TTestScene {
public:
    explicit THintTestScene(std::vector<std::string>* journal) : TTestScene("Screen_1_2", journal)
    {
        m_puzzleClick = hxRegisterCallback::Register("OnHOTestPuzzleClick", this, &THintTestScene::OnPuzzleClick);
        m_skip = hxRegisterCallback::Register("OnHOTestSkip", this, &THintTestScene::OnSkip);
    }
    void Enter() override
    {
        gLayoutManager->UnloadAllLayouts();
        gLayoutManager->LoadLayout("screen\\gamemenu\\layout.xml", true);
        gLayoutManager->LoadLayout("screen\\hotest\\layout.xml", true);
        gGameApp->m_HintWindow->Clear();
        gLayoutManager->LoadLayout(kHintWindowLayout, true);
        gGameApp->m_HintWindow->Restore();
        gGameApp->m_EffectsManager->LoadEffects();
        m_pObjectList = gGameApp->m_pHOList;
        m_pCursor = gGameApp->m_pCursor;
        m_bBItemLayout = true;
        flyOut_x = 410;
        flyOut_y = 766;
        ResetHiddenObjectGame(true, true, true, true);
        BindSceneToHints(this);
        for (const char* w : {"hotest_feather1", "hotest_feather2", "hotest_feather3"})
            AddHiddenObject("Feather", w, 0, "", true, true, false, false);
        AddHintObject("hotest_hintcoin", true, false);
        ShowObjectList();
        LoadState(false);
    }
    void Update() override { gGameApp->m_HintManager->Update(); }
    bool MakeHint() override { return HintHiddenObject(); }
    void ShowTask() override { ShowLocation1Task(); }
    void SaveState() override
    {
        XmlElementRef e = BeginSceneState(m_name);
        if (!e)
            return;
        THiddenObjectGame::Save(e);
        XmlElementRef state = e.Parent();
        gGameApp->m_EffectsManager->Save(state);
        gGameApp->m_HintWindow->Save(state);
    }
    void LoadState(bool flagsOnly) override
    {
        XmlElementRef e = FindSceneState(m_name);
        if (!e)
            return;
        THiddenObjectGame::Load(e, flagsOnly);
        XmlElementRef state = e.Parent();
        gGameApp->m_EffectsManager->Load(state);
        gGameApp->m_HintWindow->Load(state);
    }
    // The puzzle opens: its skip charges while it is playable.
    void OnPuzzleClick(void*) { gGameApp->m_HintManager->StartSkipMode("OnHOTestSkip"); }
    void OnSkip(void* info)
    {
        skippedWithInfo = info != nullptr;
        ++skips;
        gGameApp->m_HintManager->EndSkipMode();
    }
    int skips = 0;
    bool skippedWithInfo = false;

private:
    hxCallbackRegistration m_puzzleClick;
    hxCallbackRegistration m_skip;
};

class HintPlayThroughTest : public SceneInGameHarness {
protected:
    void Enter()
    {
        EnterScene(scene, [&] { return std::make_unique<THintTestScene>(&journal); });
    }
    THintTestScene* scene = nullptr;
};

TEST_F(HintPlayThroughTest, HintCoinSkipAndTasksPlayedByClicks)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_2);
    THintManager* hints = app->m_HintManager.get();
    EXPECT_EQ(Prop("cs_hud_hint_0", "Visible"), "1");

    // The first hint recharges over two minutes of the tick clock.
    clock->AdvanceMs(118000);
    ASSERT_TRUE(RunUntil([&] { return hints->m_iHintAvailable == 1; }, 3000));
    EXPECT_EQ(Prop("cs_hud_hint_1", "Visible"), "1");
    EXPECT_EQ(Prop("cs_hud_hint_0", "Visible"), "0");

    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    EXPECT_EQ(hints->m_iHintAvailable, 0);
    EXPECT_NE(hints->lastHintUse, 0u) << "the last hint used starts the recharge";
    hxWidget* glow = gLayoutManager->FindWidget("effect_hint");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetIntByName("Visible"), 1);
    hxWidget* feather = gLayoutManager->FindWidget("hotest_feather1");
    EXPECT_EQ(static_cast<int>(glow->GetLeft()) + glow->GetWidth() / 2,
              static_cast<int>(feather->GetLeft()) + feather->GetWidth() / 2);
    ASSERT_TRUE(RunUntil([&] { return glow->GetIntByName("Visible") == 0; }, 3000)) << "the effect hides at its end";

    // A hint coin flies off and counts towards the next hint.
    ASSERT_TRUE(Click("hotest_hintcoin"));
    ASSERT_TRUE(RunUntil([&] { return hints->m_iCoinsCount == 1; }, 10000));
    EXPECT_EQ(Prop("cs_hud_hint_coin1", "Visible"), "1");
    EXPECT_EQ(Prop("cs_hud_hint_coin2", "Visible"), "0");

    // The puzzle's skip: a press before the charge does nothing, after it skips.
    ASSERT_TRUE(Click("hotest_puzzle"));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(Prop("GAMEMENU_skiptext", "Visible"), "1");
    EXPECT_EQ(Prop("GAMEMENU_hinttext", "Visible"), "0");
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    EXPECT_EQ(scene->skips, 0);
    clock->AdvanceMs(180000);
    RunUntil([] { return false; }, 100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    EXPECT_EQ(scene->skips, 1);
    EXPECT_FALSE(scene->skippedWithInfo);
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(Prop("GAMEMENU_hinttext", "Visible"), "1");

    // The task window.
    scene->ShowTask();
    EXPECT_EQ(Prop("TaskMenu_text1", "Text"), "I need to find Quorvane for Brannoch.");
    EXPECT_EQ(Prop("TaskMenu_text2", "Text"), "I need to find a place for a tent.");
    EXPECT_EQ(Prop("TaskMenu_text3", "Visible"), "0");
    ASSERT_TRUE(Click("TaskMenu_close"));
    EXPECT_FALSE(app->m_HintWindow->IsTaskShown());
    EXPECT_EQ(gLayoutManager->FindWidget("TaskMenu_text1"), nullptr);

    // Left for the menu: the profile holds the parts' elements.
    app->SetState(STATE_MAIN_MENU, false);
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile)) << ReadProfile();
    TiXmlElement* manager = xmltest::Raw(saved.FindPart("HintManager"));
    ASSERT_NE(manager, nullptr) << ReadProfile();
    EXPECT_STREQ(manager->Attribute("m_iCoinsCount"), "1");
    // The recharge stood still in skip mode and completed once the skip ended.
    EXPECT_STREQ(manager->Attribute("m_iHintAvailable"), "1");
    EXPECT_EQ(manager->Attribute("lastHintUse"), nullptr);
    EXPECT_STREQ(manager->Attribute("m_bSkipMode"), "0");
    EXPECT_STREQ(manager->Attribute("m_CallBackName"), "OnHOTestSkip");
    EXPECT_NE(saved.FindPart("Location1Hint"), nullptr);
    EXPECT_NE(saved.FindPart("Location2Hint"), nullptr);
    TiXmlElement* state = xmltest::Raw(saved.FindPart("Screen_1_2_State"));
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->FirstChildElement("EffectsManager"), nullptr);
    EXPECT_NE(state->FirstChildElement("HintWindow"), nullptr);

    // A load gives the manager back.
    hints->m_iCoinsCount = 0;
    hints->m_CallBackName.clear();
    ASSERT_TRUE(app->LoadGame(profile));
    EXPECT_EQ(hints->m_iCoinsCount, 1);
    EXPECT_EQ(hints->m_CallBackName, "OnHOTestSkip");

    // A puzzle's skip is ended by unloading every layout, as a screen switch does.
    hints->StartSkipMode("OnHOTestSkip");
    gLayoutManager->UnloadAllLayouts();
    EXPECT_FALSE(hints->m_bSkipMode);
}

} // namespace
