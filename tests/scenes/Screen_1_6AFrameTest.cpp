// The frame every scene after the camp shares, shown on the differences picture: what an entry
// registers and starts, the state element and what each kind of load reads, the profiles that hold
// no saved scene, the way back and the way to the menu, and the end of the search.
#include "DifferencesHarness.h"

#include <algorithm>

#include "hogame/MenuFadeOut.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneFrame.h"

using namespace scenetest;

namespace {

// Checks the differences scene's entry, saving, loading and leaving through the scene object, the
// application it lives in and the save document. Tests of loading save the state, change the live
// values or the saved elements, and load again, so that a value left unread shows. Tests of
// leaving follow the fade-out, since the state changes only when it has ended. The helpers reach
// the scene's saved element, the state element around it, and the machetes in the inventory.
class DifferencesFrameTest : public DifferencesHarness {
protected:
    TiXmlElement* SceneElement() { return xmltest::Raw(FindSceneState("Screen_1_6A")); }
    // The state element is the parent of the scene's element, so the scene has to be saved and
    // found first. Without it the result is null.
    TiXmlElement* StateElement()
    {
        TiXmlElement* scene = SceneElement();
        return scene ? scene->Parent()->ToElement() : nullptr;
    }
    static std::vector<std::string> Children(TiXmlElement* e)
    {
        std::vector<std::string> names;
        // A null element gives an empty list, so a missing state fails the comparison of names
        // instead of crashing the test.
        for (TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
            names.push_back(c->Value());
        return names;
    }
    int MacheteCount()
    {
        // Counts the entries, as a check for presence alone would not notice a machete given
        // twice.
        return static_cast<int>(std::count_if(app->m_Inventory.m_vItems.begin(), app->m_Inventory.m_vItems.end(),
                                              [](const InventoryItem& item) {
                                                  return item.inventoryWidgetName == "inventory_machete_dull";
                                              }));
    }
};

TEST_F(DifferencesFrameTest, EveryEntryRegistersTheDifferencesOnceAndStartsTheLocationsSounds)
{
    EnterDifferences();
    // Leaving and entering again runs the registration a second time. If the old records were
    // kept, the counts below would be doubled, ten objects instead of five.
    app->SetState(STATE_SCREEN_1_5, false);
    app->SetState(STATE_SCREEN_1_6A, false);
    TScreen_1_6A* scene = Scene();
    ASSERT_NE(scene, nullptr);

    // Four placeholders on one widget, then one object of twelve places, in their order.
    ASSERT_EQ(scene->m_HiddenObjects.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        const HiddenObject& placeholder = scene->m_HiddenObjects[static_cast<size_t>(i)];
        EXPECT_EQ(placeholder.displayName, "*" + std::to_string(i + 1));
        ASSERT_EQ(placeholder.count, 1);
        EXPECT_STREQ(placeholder.Widget[0]->GetName(), "scr16a_temp");
    }
    const HiddenObject& difference = scene->m_HiddenObjects[4];
    EXPECT_EQ(difference.displayName, "Difference");
    // The twelve places belong to one object, which is why the list shows a single line with a
    // count such as 0/12.
    ASSERT_EQ(difference.count, 12);
    const std::vector<std::string> names = Differences();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(difference.Widget[i]->GetName(), names[static_cast<size_t>(i)]) << i;
    // This scene has neither targets nor items to pick, so records found here would be left from
    // elsewhere.
    EXPECT_TRUE(scene->m_TargetObjects.empty());
    EXPECT_TRUE(scene->m_PickableObjects.empty());
    EXPECT_EQ(scene->m_pObjectList, app->m_pHOList);
    EXPECT_TRUE(app->m_HOList.m_bBItemLayout);

    // The fly-outs land on the list and in the strip.
    EXPECT_EQ(scene->flyOut_x, 410);
    EXPECT_EQ(scene->flyOut_y, 766);
    EXPECT_EQ(scene->inventory_flyOut_x, 966);
    EXPECT_EQ(scene->inventory_flyOut_y, 709);
    EXPECT_EQ(gLayoutManager->m_rcLayers[10], Vyrn::Rect(271, 84, 500, 500));
    EXPECT_EQ(gLayoutManager->m_rcLayers[11], Vyrn::Rect(112, 42, 800, 600));

    struct Ambience {
        std::vector<int32_t> ids;
        float minInterval, maxInterval;
    };
    // Each row holds the sound ids of one entry with its shortest and longest interval, in the
    // order of registration.
    const Ambience expected[] = {
        {{17, 18}, 20.0f, 40.0f},
        {{24, 25, 26, 27, 28, 29, 30}, 20.0f, 80.0f},
        {{58}, 60.0f, 90.0f},
        {{74}, 20.0f, 60.0f},
    };
    ASSERT_EQ(scene->m_AmbientSounds.m_entries.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const TAmbientSounds::Entry& entry = scene->m_AmbientSounds.m_entries[i];
        EXPECT_EQ(entry.m_ids, expected[i].ids) << i;
        EXPECT_FLOAT_EQ(entry.m_fMinInterval, expected[i].minInterval) << i;
        EXPECT_FLOAT_EQ(entry.m_fMaxInterval, expected[i].maxInterval) << i;
        EXPECT_FLOAT_EQ(entry.m_fStartDelay, 0.0f) << i;
    }
    EXPECT_EQ(app->m_SoundEffects.m_effects[0].m_bLooping, 1);
}

// A scene with a Refresh of its own counts the fade-in's end.
class RefreshCountingScene : public TScreen_1_6A {
public:
    void Refresh(void*) override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(DifferencesFrameTest, TheFadeInEndsInTheScenesOwnRefresh)
{
    StartGame();
    // Stops what the start of the game left playing, so that the fade-in seen below is the one of
    // this entry.
    gAnimationManager->StopAll();
    auto owned = std::make_unique<RefreshCountingScene>();
    // The pointer is taken before the move, as the application owns the scene afterwards and the
    // unique_ptr here is empty.
    RefreshCountingScene* scene = owned.get();
    app->SetScene(STATE_SCREEN_1_6A, std::move(owned));
    app->SetState(STATE_SCREEN_1_6A, false);
    EXPECT_TRUE(Playing(kFadeInAnimation));
    EXPECT_EQ(scene->refreshes, 0);
    ASSERT_TRUE(RunUntil([&] { return !Playing(kFadeInAnimation); }, 3000));
    // A little more time after the end, so that a second Refresh would be counted too.
    RunMs(50);
    EXPECT_EQ(scene->refreshes, 1);
}

TEST_F(DifferencesFrameTest, SavingTwiceLeavesOneStateElementWithTheSceneFirstAndTheHudAfterIt)
{
    EnterDifferences();
    // The second save has to replace the element of the first. Were it appended, the count below
    // would be 2.
    Scene()->SaveState();
    Scene()->SaveState();
    TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
    ASSERT_NE(root, nullptr);
    int states = 0;
    // Walks only siblings of this name, so states of other scenes in the document do not count.
    for (TiXmlElement* e = root->FirstChildElement("Screen_1_6A_State"); e; e = e->NextSiblingElement("Screen_1_6A_State"))
        ++states;
    EXPECT_EQ(states, 1);
    // The order is checked as well as the names: the scene comes first and the parts of the HUD
    // follow.
    EXPECT_EQ(Children(StateElement()),
              (std::vector<std::string>{"Screen_1_6A", "HiddenObjectsList", "HiddenObjectsListPic", "EffectsManager",
                                        "InGameMenu", "HintWindow"}));
    TiXmlElement* scene = SceneElement();
    ASSERT_NE(scene, nullptr);
    // Attributes are read by position here, because the version must come before the flags.
    ASSERT_NE(scene->FirstAttribute(), nullptr);
    EXPECT_STREQ(scene->FirstAttribute()->Name(), "version");
    EXPECT_STREQ(scene->FirstAttribute()->Value(), "1");
    ASSERT_NE(scene->FirstAttribute()->Next(), nullptr);
    EXPECT_STREQ(scene->FirstAttribute()->Next()->Name(), "m_bZoom1");
    EXPECT_STREQ(scene->Attribute("m_bZoom1"), "0");
    EXPECT_EQ(Children(scene), (std::vector<std::string>{"HiddenObjectGame"}));
}

TEST_F(DifferencesFrameTest, ASceneOnlyLoadReadsTheSceneAndAFullLoadAlsoTheHud)
{
    EnterDifferences();
    ASSERT_NO_FATAL_FAILURE(Find("item_2"));
    app->m_InGameMenu.m_strFinalAction = "saved";
    app->m_HintWindow->HintBoxText = "saved text";
    Scene()->m_bZoom1 = true;
    Scene()->SaveState();

    // Every live value now differs from the saved one, so each check below tells whether the load
    // has read it or left it alone.
    Scene()->m_bZoom1 = false;
    Scene()->m_iCurState = 7;
    app->m_InGameMenu.m_strFinalAction = "live";
    app->m_HintWindow->HintBoxText = "live text";
    app->m_HOList.Reset();

    // With true only the scene's own element is read: the flag and the progress come back while
    // the menu, the hint window and the list keep their live values.
    Scene()->LoadState(true);
    EXPECT_TRUE(Scene()->m_bZoom1);
    EXPECT_EQ(Scene()->m_iCurState, 0);
    EXPECT_EQ(app->m_InGameMenu.m_strFinalAction, "live");
    EXPECT_EQ(app->m_HintWindow->HintBoxText, "live text");
    // The list was reset above and is not read by this load, so it stays empty.
    EXPECT_EQ(app->m_HOList.usedCount, 0);

    Scene()->LoadState(false);
    EXPECT_EQ(app->m_InGameMenu.m_strFinalAction, "saved");
    // A loaded hint window starts closed, whatever it held.
    EXPECT_EQ(app->m_HintWindow->HintBoxText, "");
    // The full load brings the list back with its five lines, four placeholders and the
    // differences.
    EXPECT_EQ(app->m_HOList.usedCount, 5);
    EXPECT_EQ(FoundDifferences(), 1);
    EXPECT_FALSE(Visible("item_2"));
}

TEST_F(DifferencesFrameTest, AFlagIsSetByAnyNumberButZeroAndClearWhenMissing)
{
    EnterDifferences();
    struct Case {
        const char* text; // null: no attribute
        bool zoom;
    };
    for (const Case& c : {Case{"2", true}, Case{"1", true}, Case{"0", false}, Case{nullptr, false}}) {
        Scene()->SaveState();
        TiXmlElement* scene = SceneElement();
        ASSERT_NE(scene, nullptr);
        if (c.text)
            scene->SetAttribute("m_bZoom1", c.text);
        else
            scene->RemoveAttribute("m_bZoom1");
        // Set to the opposite of the expected value, so the load has to write the flag. For the
        // missing attribute it starts true and must become false.
        Scene()->m_bZoom1 = !c.zoom;
        Scene()->LoadState(true);
        EXPECT_EQ(Scene()->m_bZoom1, c.zoom) << (c.text ? c.text : "missing");
    }
}

TEST_F(DifferencesFrameTest, AStateWithoutItsSceneOrWithoutTheObjectGameEntersAsANewScene)
{
    EnterDifferences();
    ASSERT_NO_FATAL_FAILURE(Find("item_4"));
    // Leaves the picture, so that Enter can be called by hand below as a fresh entry.
    app->SetState(STATE_SCREEN_1_5, false);
    struct Case {
        const char* what;
        // The lambdas capture nothing, which lets them convert to plain function pointers.
        void (*spoil)(TiXmlElement* state, TiXmlElement* scene);
    };
    const Case cases[] = {
        {"no scene element", [](TiXmlElement* state, TiXmlElement* scene) { state->RemoveChild(scene); }},
        {"no \"HiddenObjectGame\"",
         [](TiXmlElement*, TiXmlElement* scene) {
             // The flag is made 1 before the object game is removed. If the load read the flag
             // before noticing the gap, the check on m_bZoom1 below would fail.
             scene->SetAttribute("m_bZoom1", "1");
             scene->RemoveChild(scene->FirstChildElement("HiddenObjectGame"));
         }},
    };
    for (const Case& c : cases) {
        // A new save in each pass replaces the element spoiled by the pass before.
        Scene()->SaveState();
        TiXmlElement* scene = SceneElement();
        ASSERT_NE(scene, nullptr) << c.what;
        c.spoil(StateElement(), scene);
        Scene()->m_bZoom1 = false;
        // Entered: the records its Enter made stay, with nothing found.
        Scene()->Enter();
        ASSERT_EQ(Scene()->m_HiddenObjects.size(), 5u) << c.what;
        // item_4 was found before the save, so 0 shows that a spoiled state brings back no part of
        // the search.
        EXPECT_EQ(FoundDifferences(), 0) << c.what;
        EXPECT_EQ(Line(5), "Difference(0/12)") << c.what;
        EXPECT_TRUE(Visible("item_4")) << c.what;
        EXPECT_FALSE(Scene()->m_bZoom1) << c.what;
        // Asked by a loaded game: the progress stays.
        Scene()->m_iCurState = 1;
        // Called without Enter this time: the load has to give up without resetting anything, so
        // the progress of 1 remains.
        Scene()->LoadState(true);
        EXPECT_EQ(Scene()->m_iCurState, 1) << c.what;
        // Put back, so the next pass saves and enters with the search unfinished.
        Scene()->m_iCurState = 0;
    }
}

TEST_F(DifferencesFrameTest, GoBackWaitsForARunningFadeOutAndOtherwiseLeadsToScene1_5)
{
    EnterDifferences();
    AnimationContainer* fade = Anim(kFadeOut);
    ASSERT_NE(fade, nullptr);
    // The fade-out is started by hand and not by GoBack, so its end alone leads nowhere.
    fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false, nullptr);
    // Serves as a marker: a GoBack that goes through clears this looping flag, and one that is
    // turned away leaves it at 1.
    app->m_SoundEffects.m_effects[8].m_bLooping = 1;
    Scene()->GoBack();
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
    ASSERT_TRUE(RunUntil([&] { return !Playing(kFadeOut); }, 3000));
    // Gives a change of state the time to happen, to show that the refused call was dropped and
    // not merely delayed.
    RunMs(100);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_6A);

    Scene()->GoBack();
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 0);
    EXPECT_TRUE(Playing(kFadeOut));
    EXPECT_NE(gLayoutManager->GetLayoutWidgets(kLoadingLayout), nullptr);
    // The state is still the old one while the fade-out plays, and changes when it ends.
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_6A);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_5, 3000));
}

TEST_F(DifferencesFrameTest, TheWayToTheMenuSavesTheSceneAsTheFadeOutEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInThePicture());
    Scene()->OnExitToMenu();
    EXPECT_TRUE(Playing(kFadeOut));
    // Called too early, while the fade-out still plays, it must not change the state.
    OnMenuFadeOutDone();
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_6A);
    // Changed while the fade-out plays: the profile holds it.
    Scene()->m_bZoom1 = true;
    ASSERT_NO_FATAL_FAILURE(WaitForTheMenu());
    EXPECT_EQ(SavedAttribute("Screen_1_6A", "m_bZoom1"), "1");
}

TEST_F(DifferencesFrameTest, AClickWithoutItsWidgetFindsNothing)
{
    EnterDifferences();
    // Two separate cases: an info without a sender, and no info at all.
    hxCallbackInfo info;
    info.sender = nullptr;
    Scene()->OnObjectClick(&info);
    Scene()->OnObjectClick(nullptr);
    RunMs(500);
    EXPECT_EQ(FoundDifferences(), 0);
    EXPECT_EQ(Line(5), "Difference(0/12)");
}

TEST_F(DifferencesFrameTest, AfterThePhaseEndsNoDifferenceAnswersAndTheWidgetsStayHidden)
{
    EnterDifferences();
    ASSERT_NO_FATAL_FAILURE(Find("item_1"));
    // One difference has been found by now and eleven are still open, so both kinds go through the
    // end of the phase.
    EndHiddenObjectPhase(*Scene());
    EXPECT_TRUE(Scene()->m_HiddenObjects.empty());
    EXPECT_TRUE(Scene()->m_TargetObjects.empty());
    for (const std::string& name : Differences()) {
        EXPECT_FALSE(Visible(name)) << name;
        // With the callback name emptied, a click on the widget no longer reaches the scene.
        EXPECT_EQ(Prop(name, "OnClickCallback"), "") << name;
    }
    RunMs(500);
    // item_7 was never found, so only the end of the phase can have hidden it, and it must not
    // come back as time runs.
    EXPECT_FALSE(Visible("item_7"));
}

TEST_F(DifferencesFrameTest, TheSearchEndsOnceWithOneMachete)
{
    EnterDifferences();
    TScreen_1_6A* scene = Scene();
    for (const std::string& name : Differences())
        ASSERT_NO_FATAL_FAILURE(Find(name));
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000));
    EXPECT_EQ(scene->m_iCurState, 1);
    EXPECT_EQ(MacheteCount(), 1);
    // A repeated call after the end must neither give a second machete nor move the progress past
    // 1.
    scene->OnAllObjectsFound();
    EXPECT_EQ(MacheteCount(), 1);
    EXPECT_EQ(scene->m_iCurState, 1);
    // The strip names it by the inventory's text.
    for (const InventoryItem& item : app->m_Inventory.m_vItems) {
        if (item.inventoryWidgetName == "inventory_machete_dull") {
            EXPECT_EQ(item.displayName, "Raw Machette");
        }
    }
}

} // namespace
