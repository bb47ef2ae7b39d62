// The game on the sample data set (data/ as authored; pictures and sounds are not needed for these
// runs): the start's logos lead to the menu, and a scene entered and left keeps its progress in the
// profile written to disk.
#include <gtest/gtest.h>

#include "HogameTestSupport.h"
#include "files/GroupFile.h"
#include "files/LocWorkbook.h"
#include "layout/hxAnimationManager.h"

using namespace hotest;

namespace {

// The game is stepped through UpdateGameFrame directly, without a message loop or clicks, so a
// test changes state by SetState or by letting time pass in RunUntil.
class PlayThroughTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Lookups go to the authored files of the source tree itself, not to a copy, so a test of
        // this class must not write through the index.
        BuildFileIndex(std::string(VYRN_SOURCE_DIR) + "/data");
    }
    void TearDown() override
    {
        // The index and the base folder are globals that outlive the fixture; left set, they would
        // make the next test in the process look for its files here.
        FreeFileIndex();
        gBaseFolder.clear();
        GameFixture::TearDown();
    }
    // Runs update steps of 10 ms until the state is reached (at most the given time).
    bool RunUntil(GameState state, int maxMs, std::vector<GameState>* seen = nullptr)
    {
        // The state is checked before each step, so one already reached returns true with no time
        // passed. With 20000 ms the check runs at most 2001 times.
        for (int t = 0; t <= maxMs; t += 10) {
            // A state is noted only when it differs from the last one noted, so a logo that lasts
            // hundreds of passes appears once. The empty check comes first because back() needs an
            // element.
            if (seen && (seen->empty() || seen->back() != app->m_iState))
                seen->push_back(app->m_iState);
            if (app->m_iState == state)
                return true;
            m_clock.AdvanceMs(10);
            app->UpdateGameFrame();
        }
        return false;
    }
};

TEST_F(PlayThroughTest, ThreeLogosThenTheMainMenu)
{
    app->OnLoadingCompleted();
    std::vector<GameState> seen;
    ASSERT_TRUE(RunUntil(STATE_MAIN_MENU, 20000, &seen));
    // STATE_INIT shows the first logo itself, which is why three logos need only two states with
    // LOGO in their names.
    EXPECT_EQ(seen, (std::vector<GameState>{STATE_INIT, STATE_PARVOLIS_LOGO, STATE_MURKWELL_LOGO, STATE_MAIN_MENU}));
    // The whole list is compared, so a second entry on the way to the menu fails the test just as
    // a wrong number does.
    EXPECT_EQ(app->tracks, std::vector<int>{2});
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Menu Enter"), journal.end());
}

TEST_F(PlayThroughTest, TheTestSceneEnteredAndLeftWritesItsElement)
{
    TTestScene* scene = AddScene(STATE_SCREEN_1_1, "Screen_1_1");
    app->SetState(STATE_MAIN_MENU, false);
    app->SetState(STATE_SCREEN_1_1, false);
    // The fields change only after the scene is entered, and no SaveGame is called here, so the
    // values read below must have been written by the move back to the menu.
    scene->m_bDoorOpen = true;
    scene->m_iCurState = 2;
    app->SetState(STATE_MAIN_MENU, false);

    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile));
    int state = 0;
    ASSERT_TRUE(saved.ReadResumableState(&state));
    // The game stands in the menu by now, yet the profile still names the scene: a later load
    // resumes play there.
    EXPECT_EQ(state, STATE_SCREEN_1_1);
    XmlElementRef element = saved.FindPart("Screen_1_1_State");
    ASSERT_NE(element, nullptr);
    // The part element wraps the scene's own element. The version read from the inner one belongs
    // to the scene's format and is separate from the version on the profile's root.
    element = element.FirstChildElement("Screen_1_1");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element.Attribute("version"), "1");
    EXPECT_EQ(ReadStateInt(element, "m_bDoorOpen"), 1);
    EXPECT_EQ(ReadStateInt(element, "m_iCurState"), 2);
}

TEST(SampleDataFilesTest, TheWorkbookHoldsTheGamesCommonTexts)
{
    std::vector<LocWorkbookRow> rows;
    std::string error;
    ASSERT_TRUE(ParseLocWorkbook(std::string(VYRN_SOURCE_DIR) + "/data/loc.xml", rows, error)) << error;
    std::vector<std::string> common;
    for (const LocWorkbookRow& r : rows)
        if (r.sheet == "common")
            common.push_back(r.row.texts[0]);
    EXPECT_NE(std::find(common.begin(), common.end(), "It doesn't work."), common.end());
    EXPECT_NE(std::find(common.begin(), common.end(), "Quorvane"), common.end());
}

} // namespace

#include "PlayHarness.h"

namespace {

// The scene of the play-through: its door opens by a click and its exit leads to the menu.
class TClickScene : public TTestScene {
public:
    explicit TClickScene(std::vector<std::string>* journal) : TTestScene("Screen_3_1", journal)
    {
    }
    // The base records the entry first. Unloading every layout then takes away the menu's widgets,
    // so Click can find only what the scene's layout brings.
    void Enter() override
    {
        TTestScene::Enter();
        gLayoutManager->UnloadAllLayouts();
        gLayoutManager->LoadLayout("screen\\test\\layout.xml", true);
    }
    void OnDoorClick(void*) { m_bDoorOpen = true; }
    void OnExitClick(void*) { gGameApp->SetState(STATE_MAIN_MENU, false); }

    // The names must match the OnClickCallback values written in SetUp below. Both are registered
    // as the scene is constructed, before Enter loads the layout that uses them.
    hxCallbackRegistration m_door = hxRegisterCallback::Register("OnTestDoorClick", this, &TClickScene::OnDoorClick);
    hxCallbackRegistration m_exit = hxRegisterCallback::Register("OnTestExitClick", this, &TClickScene::OnExitClick);
};

// Name and callback go into the XML unescaped, so they must hold no markup characters. Click aims
// at the middle: a button with left 400 is hit at x 450, y 330.
std::string Button(const char* name, int left, const char* callback)
{
    return std::string("  <Widget class=\"Bitmap\" name=\"") + name + "\">\n    <Left value=\"" + std::to_string(left) +
           "\" />\n    <Top value=\"300\" />\n    <Width value=\"100\" />\n    <Height value=\"60\" />\n"
           "    <Image value=\"screen\\test\\" + name + "\" />\n    <OnClickCallback value=\"" + callback +
           "\" />\n  </Widget>\n";
}

class WindowPlayThroughTest : public PlayHarness {
protected:
    void SetUp() override
    {
        PlayHarness::SetUp();
        // Written after the base has copied the data and before StartGame builds the index of that
        // folder.
        data.Write("screen/test/menu.xml", "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" +
                                              Button("test_skip", 400, "OnIntroSkipClick") + "</WidgetLayout>\n");
        data.Write("screen/test/layout.xml", "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n" +
                                                 Button("test_door", 100, "OnTestDoorClick") +
                                                 Button("test_exit", 700, "OnTestExitClick") + "</WidgetLayout>\n");
    }
};

TEST_F(WindowPlayThroughTest, LogosThenTheMenuThenASceneEnteredByClicksAndLeftWithItsProgressSaved)
{
    StartGame();
    EXPECT_EQ(app->m_iState, STATE_INIT);
    hxWidget* logo = gLayoutManager->FindWidget("logo_distributor");
    ASSERT_NE(logo, nullptr) << "the logo shows on the sample data";
    // A second in, the logo has faded in.
    RunUntil([] { return false; }, 1000);
    std::string colour;
    // The condition above never holds, so 101 passes went by, 1010 ms of the test clock.
    logo->GetValueByName("Color", colour);
    EXPECT_EQ(colour.substr(0, 4), "0xff") << colour;
    std::vector<GameState> seen;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (seen.empty() || seen.back() != app->m_iState)
                seen.push_back(app->m_iState);
            return app->m_iState == STATE_MAIN_MENU;
        },
        20000));
    EXPECT_EQ(seen, (std::vector<GameState>{STATE_INIT, STATE_PARVOLIS_LOGO, STATE_MURKWELL_LOGO, STATE_MAIN_MENU}));

    auto owned = std::make_unique<TClickScene>(&journal);
    // The game takes ownership of the scene, so a plain pointer is kept to look at its door later.
    TClickScene* scene = owned.get();
    app->SetScene(STATE_SCREEN_3_1, std::move(owned));
    // The button calls OnIntroSkipClick, a callback the test scene does not register; the game's
    // own handler is expected to lead to scene 3_1.
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\test\\menu.xml", true));
    ASSERT_TRUE(Click("test_skip"));
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
    ASSERT_TRUE(Click("test_door"));
    EXPECT_TRUE(scene->m_bDoorOpen);
    // The exit's SetState leaves the scene, and that is what writes its open door to the profile
    // read below.
    ASSERT_TRUE(Click("test_exit"));
    EXPECT_EQ(app->m_iState, STATE_MAIN_MENU);

    // Read back as the next run would: the scene's element with its door open.
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile)) << ReadProfile();
    int state = 0;
    ASSERT_TRUE(saved.ReadResumableState(&state));
    EXPECT_EQ(state, STATE_SCREEN_3_1);
    XmlElementRef part = saved.FindPart("Screen_3_1_State");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(ReadStateInt(part.FirstChildElement("Screen_3_1"), "m_bDoorOpen"), 1);
}

} // namespace
