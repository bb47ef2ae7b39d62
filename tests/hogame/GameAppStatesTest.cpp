/*
 * Drives a game object through its states and checks what a switch leaves behind: the current
 * screen, the tracks started, the journal of scene and save calls, and the profile on disk. Scenes
 * are registered with AddScene before SetState enters them, and clearing the journal right before
 * a step keeps earlier calls out of the expected list. The logo tests write a small data tree and
 * index it first, because the switch to STATE_INIT picks its animation from there. From then on
 * the fixture's clock and UpdateGameFrame carry the game from logo to logo into the menu.
 */
#include "hogame/GameApp.h"

#include <gtest/gtest.h>

#include "HogameTestSupport.h"
#include "files/GroupFile.h"
#include "files/XmlTestAccess.h"
#include "layout/hxAnimationManager.h"
#include "platform/IniFile.h"

using namespace hotest;

namespace {

class GameAppStatesTest : public GameFixture {};

TEST_F(GameAppStatesTest, ConstructionSetsTheGameUpAndPointsTheGlobalAtIt)
{
    EXPECT_EQ(gGameApp, app.get());
    EXPECT_EQ(app->m_iState, STATE_NONE);
    EXPECT_EQ(app->m_strProductName, "Game");
    EXPECT_EQ(app->m_strRegKey, "Tolmar\\VyrnAppFramework\\Quorvane_Zef");
    EXPECT_EQ(app->m_iDesignWidth, 1024);
    EXPECT_TRUE(app->m_bWideWidth);
    EXPECT_TRUE(app->m_bRefreshLinked);
    // A new, empty profile: the declaration and "GameApp".
    ASSERT_NE(app->m_SaveDoc.GetRoot(), nullptr);
    EXPECT_FALSE(app->m_SaveDoc.GetRoot().HasChildren());
    EXPECT_NE(xmltest::Raw(app->m_SaveDoc).FirstChild()->ToDeclaration(), nullptr);
}

// Each play state as a table: its screen, its music and whether entering it saves.
TEST_F(GameAppStatesTest, StatesEnterTheirScreenPlayTheirMusicAndSaveWhereTheyShould)
{
    // The music column lists the tracks the switch starts, in order. An empty list means that
    // entering the state starts no track at all, which is not the same as starting a track 0.
    struct Case {
        GameState state;
        bool screen;
        std::vector<int> music;
        bool savesAfterEntering;
    };
    // STATE_PUZZLE_3_3A and STATE_TRAILER1 are given a scene like their neighbours, yet the
    // current screen must stay null for them: a registered scene alone does not make a state show
    // one.
    const Case cases[] = {
        {STATE_MAIN_MENU, true, {2}, false},       {STATE_INTRO, true, {5}, false},
        {STATE_SCREEN_1_1, true, {3}, true},       {STATE_SCREEN_1_10, true, {3}, false},
        {STATE_PUZZLE_2_1A, true, {3}, false},     {STATE_PUZZLE_3_3A, false, {3}, false},
        {STATE_SCREEN_2_2, true, {}, true},        {STATE_SCREEN_2_3, true, {2}, true},
        {STATE_SCREEN_2_8, true, {2}, false},      {STATE_SCREEN_3_1, true, {}, true},
        {STATE_TRAILER1, false, {4}, false},       {STATE_GAMEEND, true, {3}, false},
        {STATE_SCREEN_4_4, true, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The menu row expects a screen although none is added here, so it depends on the fixture
        // having set up the menu beforehand.
        if (c.state != STATE_MAIN_MENU)
            AddScene(c.state, "Scene");
        // Going back to STATE_NONE gives the rows the same starting point. The two logs are
        // cleared after it, so nothing logged while leaving the previous row's scene counts for
        // this one.
        app->SetState(STATE_NONE, true);
        journal.clear();
        app->tracks.clear();
        app->SetState(c.state, false);
        EXPECT_EQ(app->m_iState, c.state);
        EXPECT_EQ(app->m_pCurScreen != nullptr, c.screen);
        EXPECT_EQ(app->tracks, c.music);
        // A save is logged with the state current at that moment, so the number tells a save after
        // entering from one made for the old state. For STATE_SCREEN_1_1, which is 8, the entry
        // must read exactly "save in 8".
        const bool saved = std::find(journal.begin(), journal.end(), "save in " + std::to_string(c.state)) != journal.end();
        EXPECT_EQ(saved, c.savesAfterEntering);
    }
}

TEST_F(GameAppStatesTest, ASwitchSavesTheOldStateBeforeLeavingAndTheNewOneAfterEntering)
{
    AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    AddScene(STATE_SCREEN_1_2, "Screen_1_2");
    AddScene(STATE_SCREEN_1_10, "Screen_1_10");
    app->SetState(STATE_SCREEN_1_1, false);
    journal.clear();
    app->SetState(STATE_SCREEN_1_2, false);
    // The old state is saved while it is still current, hence "save in 8" before the Leave. The
    // second "Screen_1_1 SaveState" has no "save in" entry ahead of it: it belongs to leaving the
    // scene and is not a second save of the profile.
    EXPECT_EQ(journal, (std::vector<std::string>{"save in 8", "Screen_1_1 SaveState", "Screen_1_1 Leave",
                                                 "Screen_1_1 SaveState", "Screen_1_2 Enter", "save in 9",
                                                 "Screen_1_2 SaveState"}));
    // Into a state that is not saved: only the old one.
    journal.clear();
    app->SetState(STATE_SCREEN_1_10, false);
    // The list ends with the Enter. Had the new state been saved as well, another "save in" entry
    // and a "Screen_1_10 SaveState" would follow.
    EXPECT_EQ(journal, (std::vector<std::string>{"save in 9", "Screen_1_2 SaveState", "Screen_1_2 Leave",
                                                 "Screen_1_2 SaveState", "Screen_1_10 Enter"}));
    // The file holds the last save: state 9 with the element of scene 1_2.
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("state=\"9\" stateStr=\"STATE_SCREEN_1_2\""), std::string::npos) << text;
}

TEST_F(GameAppStatesTest, TheSameStateAgainReentersWithoutSaving)
{
    AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_SCREEN_1_1, false);
    journal.clear();
    app->SetState(STATE_SCREEN_1_1, false);
    // State 8 is one that saves on a switch, so the absence of "save in 8" comes from the old and
    // the new state being equal. The scene still goes through a full Leave and Enter.
    EXPECT_EQ(journal, (std::vector<std::string>{"Screen_1_1 Leave", "Screen_1_1 SaveState", "Screen_1_1 Enter"}));
}

TEST_F(GameAppStatesTest, QuittingLeavesTheScreenEndsTheLoopAndSavesNothingMore)
{
    AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_SCREEN_1_1, false);
    journal.clear();
    app->SetState(STATE_QUIT, false);
    EXPECT_TRUE(app->m_bShutdown);
    EXPECT_EQ(app->m_pCurScreen, nullptr);
    // Quitting counts as an ordinary switch for the old state: it is saved under its own number
    // first and then left. No Enter follows, which agrees with the null screen above.
    EXPECT_EQ(journal, (std::vector<std::string>{"save in 8", "Screen_1_1 SaveState", "Screen_1_1 Leave",
                                                 "Screen_1_1 SaveState"}));
    // The end of the loop comes after the switch to STATE_QUIT has already saved and left the
    // scene, so it must not save a second time.
    journal.clear();
    app->OnRunEnded();
    EXPECT_TRUE(journal.empty()) << "no scene is current";
}

TEST_F(GameAppStatesTest, HooksWithoutAScreenTakeNothing)
{
    EXPECT_FALSE(app->OnMouseDownHook(5, 6, 1, 1));
    EXPECT_FALSE(app->OnMouseUpHook(5, 6, 1, 1));
    app->OnMouseMoveHook(5, 6);
    // This update has no scene to pass on to but still counts. Together with the one further down
    // it brings m_iUpdateCount to 2, while the scene, which arrives in between, sees 1.
    app->UpdateGameFrame();
    app->OnRunEnded();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(cursor.log.empty()) << "no release is scheduled for a press nobody was offered";

    TTestScene* scene = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_SCREEN_1_1, false);
    // The return value of the press hook comes from the scene: with this flag set the same press
    // that was refused above is reported as taken, and the cursor is told to schedule a release.
    scene->takesPresses = true;
    EXPECT_TRUE(app->OnMouseDownHook(5, 6, 1, 1));
    EXPECT_EQ(cursor.log, std::vector<std::string>{"ScheduleRelease"});
    app->UpdateGameFrame();
    EXPECT_EQ(scene->updates, 1);
    EXPECT_EQ(app->m_iUpdateCount, 2u);
}

TEST_F(GameAppStatesTest, OnlyTheCrossAndTheRetortOfWaterCombine)
{
    hxWidget* cross = MakeSceneWidget("inventory_cross");
    hxWidget* water = MakeSceneWidget("inventory_retort_water");
    hxWidget* rope = MakeSceneWidget("inventory_rope");
    hxWidget* lamp = MakeSceneWidget("inventory_lamp");
    FakeHintManager hints;
    // CanCombineInventoryItems is static and gets no hint manager passed in, so the fake has to be
    // installed on the game object before the first call.
    app->m_pHintManager = &hints;
    EXPECT_TRUE(GameApp::CanCombineInventoryItems(cross, water));
    EXPECT_TRUE(GameApp::CanCombineInventoryItems(water, cross));
    EXPECT_TRUE(hints.texts.empty());
    // Both failing calls here have the cross or the water as the first argument, and both show the
    // text. With the rope first, as below, the call fails without a text even when the cross is
    // second.
    EXPECT_FALSE(GameApp::CanCombineInventoryItems(cross, rope));
    EXPECT_FALSE(GameApp::CanCombineInventoryItems(water, water));
    EXPECT_EQ(hints.texts, (std::vector<std::string>{"It doesn't work.", "It doesn't work."}));
    EXPECT_FALSE(GameApp::CanCombineInventoryItems(rope, lamp));
    EXPECT_FALSE(GameApp::CanCombineInventoryItems(rope, cross));
    EXPECT_EQ(hints.texts.size(), 2u) << "two other items fail silently";
    // The fake lives on this test's stack while the game object belongs to the fixture and
    // outlives it, so the pointer must be cleared before the test returns.
    app->m_pHintManager = nullptr;
}

// The start: the distributor logo chosen by "game.ini", then the two logos, then the menu.
class LogoTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // One track, from 0 at frame 0 to 10 at frame 10, is enough for a logo that loads, plays
        // and ends after a short time.
        const char* anim = "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
                           " <Track name=\"logo|Width\" propertytype=\"1\"><Key frame=\"0\" value=\"0\" flags=\"0\"/>"
                           "<Key frame=\"10\" value=\"10\" flags=\"0\"/></Track>\n</AnimationContainer>\n";
        for (const std::string folder :
             {"screen/Deutschland", "screen/PublisherLogo/Austria", "screen/PublisherLogo/Nordic", "screen/parvolis",
              "screen/Murkwell"})
            data.Write(folder + "/animation.xml", std::string(anim));
    }
    void TearDown() override
    {
        // The file index and the base folder are globals. They are reset here so that a later test
        // does not look for its files in this test's tree.
        FreeFileIndex();
        gBaseFolder.clear();
        GameFixture::TearDown();
    }
    // The animation playing once the switch to STATE_INIT is done.
    std::string StartWithLogo(const char* value)
    {
        if (value)
            data.Write("game.ini", std::string("[Game]\nLogo=") + value + "\n");
        // The order matters: the index has to see "game.ini" and the animations as they are for
        // this case, and the switch below needs the index to find them.
        BuildFileIndex(data.Root());
        app->SetState(STATE_INIT, false);
        // The first container that is not paused is reported, so a logo still playing from an
        // earlier call could be returned in place of the new one.
        for (const auto& [name, container] : gAnimationManager->m_mapAnimations)
            if (!container->m_bPaused)
                return name;
        return "<none>";
    }
    DataTree data;
};

TEST_F(LogoTest, GameIniChoosesTheDistributorLogo)
{
    // The rows 0, 22 and no file at all share one result: a value without a logo of its own falls
    // back to the same picture as a missing setting. 21 and 22 show that the neighbour of a known
    // value is not taken for it.
    const std::pair<const char*, std::string> cases[] = {
        {"1", "screen\\PublisherLogo\\Austria\\animation.xml"},
        {"21", "screen\\PublisherLogo\\Nordic\\animation.xml"},
        {"0", "screen\\Deutschland\\animation.xml"},
        {"22", "screen\\Deutschland\\animation.xml"},
        {nullptr, "screen\\Deutschland\\animation.xml"},
    };
    for (const auto& [value, animation] : cases) {
        SCOPED_TRACE(value ? value : "no game.ini");
        EXPECT_EQ(StartWithLogo(value), animation);
        EXPECT_EQ(app->m_iState, STATE_INIT);
        // Stops this row's logo so that the next StartWithLogo does not find it still running.
        gAnimationManager->StopAll();
        // Without this the last row, which writes no file, would read the 22 of the row before and
        // never test the missing file.
        plat::DeleteFile(data.Path("game.ini"));
    }
}

TEST_F(LogoTest, LogoTenGoesStraightToThePublisher)
{
    // No update runs between the switch and these checks, so the move on to the publisher's logo
    // happens inside SetState itself.
    EXPECT_EQ(StartWithLogo("10"), "screen\\parvolis\\animation.xml");
    EXPECT_EQ(app->m_iState, STATE_PARVOLIS_LOGO);
}

TEST_F(LogoTest, ALogoThatCannotLoadMovesOnAtOnce)
{
    // The files go before StartWithLogo, which builds the index, so the index never lists them.
    plat::DeleteFile(data.Path("screen/Deutschland/animation.xml"));
    plat::DeleteFile(data.Path("screen/Murkwell/animation.xml"));
    EXPECT_EQ(StartWithLogo(nullptr), "screen\\parvolis\\animation.xml");
    EXPECT_EQ(app->m_iState, STATE_PARVOLIS_LOGO);
    // The publisher's logo ends; the missing developer logo leads on to the menu.
    for (int i = 0; i < 400 && app->m_iState != STATE_MAIN_MENU; ++i) {
        // At most 400 rounds of 10 ms, 4 seconds on the fixture's clock. A sequence that gets
        // stuck therefore fails at the check below and does not hang the test.
        m_clock.AdvanceMs(10);
        app->UpdateGameFrame();
    }
    EXPECT_EQ(app->m_iState, STATE_MAIN_MENU);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Menu Enter"), journal.end());
}

TEST_F(LogoTest, TheLogosEndInTheMainMenu)
{
    StartWithLogo("0");
    std::vector<GameState> seen{app->m_iState};
    for (int i = 0; i < 2000 && app->m_iState != STATE_MAIN_MENU; ++i) {
        m_clock.AdvanceMs(10);
        app->UpdateGameFrame();
        // A state is noted when it differs from the last one noted, once per update. Two switches
        // within a single update would lose the state between them, so the expected list also
        // shows that the logos do not run together.
        if (seen.back() != app->m_iState)
            seen.push_back(app->m_iState);
    }
    EXPECT_EQ(seen, (std::vector<GameState>{STATE_INIT, STATE_PARVOLIS_LOGO, STATE_MURKWELL_LOGO, STATE_MAIN_MENU}));
}

} // namespace

namespace {

TEST_F(GameAppStatesTest, LosingTheWindowDuringPlayOpensThePauseMenu)
{
    FakeInGameMenu menu;
    // The counting menu is a local of this test, so it is taken off the game object again at the
    // end, before it goes out of scope.
    app->m_pInGameMenu = &menu;
    for (GameState state : {STATE_INTRO, STATE_SCREEN_1_1, STATE_GAMEEND})
        AddScene(state, "Scene");
    const std::pair<GameState, int> cases[] = {
        {STATE_MAIN_MENU, 0}, {STATE_INTRO, 0}, {STATE_GAMEEND, 0}, {STATE_SCREEN_1_1, 1}, {STATE_INIT, 0},
    };
    for (const auto& [state, opened] : cases) {
        SCOPED_TRACE(state);
        menu.opened = 0;
        app->SetState(state, true);
        app->OnAppActivate(1);
        // Losing the window is the call with 0. The call with 1 comes first and must leave the
        // counter at 0, so that the next check measures the loss alone.
        EXPECT_EQ(menu.opened, 0) << "activation does nothing";
        app->OnAppActivate(0);
        EXPECT_EQ(menu.opened, opened);
    }
    menu.opened = 0;
    menu.helpShown = true;
    app->OnAppActivate(0);
    EXPECT_EQ(menu.opened, 0) << "the help screen is open";
    app->m_pInGameMenu = nullptr;
}

TEST_F(GameAppStatesTest, ShutDownSavesOnlyWhileTheMenuTargetIsUncovered)
{
    AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_SCREEN_1_1, true);
    journal.clear();
    // STATE_SCREEN_1_1 does save on a normal switch, so the empty journal is due to the absent
    // menu target and not to the state.
    app->OnShutdown();
    EXPECT_TRUE(journal.empty()) << "no in-game menu target";
}

} // namespace

namespace {

TEST_F(GameAppStatesTest, ANewGameEmptiesTheProfileAndResetsThePlayersHud)
{
    FakeHintManager hints;
    app->m_pHintManager = &hints;
    // Puts one element under the root, since emptying a profile that is already empty would prove
    // nothing. The cursor kind gets a value other than 1 for the same reason.
    app->m_SaveDoc.ReplacePart("Screen_1_1_State");
    cursor.kind = 5;
    app->NewGame();
    EXPECT_FALSE(app->m_SaveDoc.GetRoot().HasChildren());
    EXPECT_EQ(cursor.kind, 1);
    EXPECT_EQ(hints.log, std::vector<std::string>{"ResetForNewGame"});
    app->m_pHintManager = nullptr;
}

TEST_F(GameAppStatesTest, TheGamesCallbacksSwitchStatesAndRememberThePaperPuzzlesReturn)
{
    AddScene(STATE_INTRO, "Intro");
    AddScene(STATE_SCREEN_3_1, "Screen_3_1");
    app->RegisterGameCallbacks();
    hxRegisterCallback::Run("MainMenuPlayClick", nullptr);
    EXPECT_EQ(app->m_iState, STATE_INTRO);
    hxRegisterCallback::Run("OnIntroSkipClick", nullptr);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
    // The return state is the one current at the click: the skip above led to STATE_SCREEN_3_1, so
    // that is what must be remembered.
    hxRegisterCallback::Run("OnPaperPuzzleClick", nullptr);
    EXPECT_EQ(app->m_iPaperPuzzleReturnState, STATE_SCREEN_3_1);
    // Destroying the game has to take its callbacks out of the global registry, or a later Run by
    // name would reach an object that no longer exists.
    app.reset();
    EXPECT_FALSE(hxRegisterCallback::IsRegistered("MainMenuPlayClick")) << "gone with the game";
}

} // namespace
