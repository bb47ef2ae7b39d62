// The search played on the sample data's test scene, by clicks as a player makes them: misclicks into
// the penalty, every object found, the lines struck out or the pictures gone, the completion, and the
// profile's elements read back; a flight under way when the scene is left lands when it is entered again.
#include "FindTestSupport.h"
#include "SceneInGameHarness.h"

namespace {

using namespace hotest;

// The test scene of the sample data: a feather in three pieces, a '*' coin, two differences and a key
// that goes to the inventory.
class THOTestScene : public TTestScene {
public:
    // The name passed to the base is also the one the state is saved and found under.
    THOTestScene(bool pictures, std::vector<std::string>* journal)
        : TTestScene("Screen_1_2", journal), m_bPictures(pictures)
    {
    }
    // The layouts come first, since the objects are named by their widgets. LoadState comes last,
    // so that a saved state is applied to a board already set up; on a first visit there is none
    // and the fresh board stays.
    void Enter() override
    {
        gLayoutManager->UnloadAllLayouts();
        gLayoutManager->LoadLayout("screen\\gamemenu\\layout.xml", true);
        gLayoutManager->LoadLayout("screen\\hotest\\layout.xml", true);
        gGameApp->m_HOList.Reset();
        m_pObjectList = m_bPictures ? gGameApp->m_pHOListPic : gGameApp->m_pHOList;
        m_pCursor = gGameApp->m_pCursor;
        m_bBItemLayout = true;
        flyOut_x = 410;
        flyOut_y = 766;
        ResetHiddenObjectGame(true, true, true, true);
        if (m_bPictures) {
            // The last number is the count of pieces and matches the widgets added below. The
            // differences get no picture.
            gGameApp->m_HOListPic.AddPictureItem("Feather", "hotest_pic_feather", 3);
            gGameApp->m_HOListPic.AddPictureItem("*coin", "hotest_pic_coin", 1);
            gGameApp->m_HOListPic.AddPictureItem("Key", "hotest_pic_key", 1);
        }
        // Calls with the same name add pieces to one object, so the seven widgets make four
        // objects. The number after the widget is the line in the list, counted from 0: Feather
        // belongs to HOList_BItem1 and Key to HOList_BItem4.
        for (const char* w : {"hotest_feather1", "hotest_feather2", "hotest_feather3"})
            AddHiddenObject("Feather", w, 0, "", true, true, false, false);
        AddHiddenObject("*coin", "hotest_coin", 1, "", true, true, false, false);
        for (const char* w : {"hotest_diff1", "hotest_diff2"})
            AddHiddenObject("#difference", w, 2, "", true, true, false, false);
        // The one object with an inventory widget, and so the one that is handed on through
        // AddItem.
        AddHiddenObject("Key", "hotest_key", 3, "inventory_key", true, true, false, false);
        ShowObjectList();
        LoadState(false);
    }
    bool OnMouseDown(int x, int y, int, int) override { return HandleMouseDown(x, y); }
    void SaveState() override
    {
        // The search records go into the scene's own element, but the lists go into its parent,
        // next to it. Both lists are written whichever is in use, and a missing element means that
        // nothing is saved.
        XmlElementRef e = BeginSceneState(m_name);
        if (!e)
            return;
        e.SetAttribute("m_iCurState", m_iCurState);
        THiddenObjectGame::Save(e);
        XmlElementRef state = e.Parent();
        gGameApp->m_HOList.Save(state);
        gGameApp->m_HOListPic.Save(state);
    }
    void LoadState(bool flagsOnly) override
    {
        XmlElementRef e = FindSceneState(m_name);
        if (!e)
            return;
        THiddenObjectGame::Load(e, flagsOnly);
        // With flagsOnly the lists keep what they show; otherwise they are read from the parent
        // element, where SaveState put them.
        if (flagsOnly)
            return;
        XmlElementRef state = e.Parent();
        gGameApp->m_HOList.Load(state);
        gGameApp->m_HOListPic.Load(state);
    }
    void OnAllObjectsFound() override { ++completions; }
    int completions = 0;
    bool m_bPictures;
};

// The parameter chooses the list: false for text lines, true for pictures.
class FindPlayThroughTest : public SceneInGameHarness, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SceneInGameHarness::SetUp();
        // A still of a cut-scene over the scene: presses on it are not misclicks.
        data.Write("screen/Trailer1/layout.xml",
                   "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
                   "  <Widget class=\"Bitmap\" name=\"trailer_still\">\n    <Left value=\"880\" />\n"
                   "    <Top value=\"500\" />\n    <Width value=\"100\" />\n    <Height value=\"60\" />\n"
                   "    <zOrder value=\"50\" />\n    <Image value=\"screen\\Trailer1\\still\" />\n"
                   "  </Widget>\n</WidgetLayout>\n");
    }
    void Enter()
    {
        EnterScene(scene, [&] {
            auto made = std::make_unique<THOTestScene>(GetParam(), &journal);
            made->m_pFoundItems = &items;
            made->m_pFoundEffects = &effects;
            return made;
        });
    }
    bool Landed()
    {
        // Gives false if something is still flying when the limit runs out, so callers assert it.
        return RunUntil([&] { return !scene->IsFlyOutRunning(); }, 10000);
    }
    FakeFoundItems items;
    FakeFoundEffects effects;
    THOTestScene* scene = nullptr;
};

TEST_P(FindPlayThroughTest, MisclicksThenEveryObjectFoundByClicking)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_2);
    ASSERT_EQ(scene->m_HiddenObjects.size(), 4u);
    if (GetParam()) {
        EXPECT_EQ(Prop("hotest_pic_feather", "Visible"), "1");
        EXPECT_EQ(Prop("HOList_BItem1", "Text"), "");
    } else {
        EXPECT_EQ(Prop("HOList_BItem1", "Text"), "Feather(0/3)");
        EXPECT_EQ(Prop("HOList_BItem2", "Text"), "");
        EXPECT_EQ(Prop("HOList_BItem4", "Text"), "Key");
        EXPECT_EQ(Prop("gamemenu_centraltext", "Text"), "Find 2 differences in the pictures");
    }

    // Presses on a cut-scene are not counted.
    ASSERT_TRUE(gLayoutManager->LoadLayout("screen\\Trailer1\\layout.xml", true));
    // Eight presses are more than the six that bring the penalty below, so an empty list of click
    // times shows that they were not counted.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Click("trailer_still"));
    EXPECT_TRUE(scene->m_ClickTimes.empty());
    gLayoutManager->UnloadLayout("screen\\Trailer1\\layout.xml");

    // Six quick presses on the scenery: the penalty; a press on an object is swallowed while it runs.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Click("hotest_back"));
    EXPECT_EQ(penalty.started, 1);
    // Had the press counted, the feather would have been taken and no longer be accessible.
    ASSERT_TRUE(Click("hotest_feather1"));
    EXPECT_TRUE(scene->m_HiddenObjects[0].bAccesible[0]);
    // The condition is never true, so this just lets 3000 ms pass. The penalty has to be over
    // before the next clicks, or they would be swallowed too.
    RunUntil([] { return false; }, 3000);

    // The pieces of Feather and the two differences are mixed with other objects, so a part-found
    // object has to keep its count while others are found.
    for (const char* w : {"hotest_feather1", "hotest_coin", "hotest_feather2", "hotest_diff1", "hotest_feather3",
                          "hotest_key", "hotest_diff2"}) {
        SCOPED_TRACE(w);
        ASSERT_TRUE(Click(w));
        EXPECT_EQ(Prop(w, "OnClickCallback"), "") << "flying, it takes no more clicks";
        // Too short for a flight to land, so several are under way together; Landed waits for them
        // all.
        RunUntil([] { return false; }, 200);
    }
    EXPECT_EQ(penalty.started, 1) << "finding objects builds no penalty";
    ASSERT_TRUE(Landed());
    EXPECT_EQ(scene->completions, 1);
    EXPECT_EQ(items.log, std::vector<std::string>{"AddItem Key inventory_key"});
    EXPECT_EQ(effects.effects.size(), 7u);
    // hotest_key_sh was never added as an object, yet it must disappear together with the key.
    for (const char* w : {"hotest_feather1", "hotest_feather2", "hotest_feather3", "hotest_key", "hotest_key_sh"})
        EXPECT_EQ(Prop(w, "Visible"), "0") << w;
    if (GetParam()) {
        EXPECT_EQ(Prop("hotest_pic_feather", "Visible"), "0");
        EXPECT_EQ(Prop("hotest_pic_key", "Visible"), "0");
    } else {
        EXPECT_EQ(Prop("HOList_BItem1", "Text"), "Feather(3/3)");
        EXPECT_EQ(Prop("HOList_BItem1", "StrikeOut"), "1");
        EXPECT_EQ(Prop("HOList_BItem4", "StrikeOut"), "1");
        EXPECT_EQ(Prop("gamemenu_centraltext", "Text"), "");
    }

    // Left for the menu: the profile on disk holds the records and both lists.
    app->SetState(STATE_MAIN_MENU, false);
    GameSaveDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(profile)) << ReadProfile();
    XmlElementRef part = saved.FindPart("Screen_1_2_State");
    ASSERT_NE(part, nullptr);
    // The records are nested by scene, search, object and piece. The sum of bFound over the pieces
    // is 3 + 1 + 2 + 1 = 7.
    XmlElementRef game = part.FirstChildElement("Screen_1_2").FirstChildElement("HiddenObjectGame");
    ASSERT_NE(game, nullptr);
    int found = 0;
    for (XmlElementRef x = game.FirstChildElement("HiddenObject"); x; x = x.NextSiblingElement("HiddenObject"))
        for (XmlElementRef s = x.FirstChildElement("SubObject"); s; s = s.NextSiblingElement("SubObject"))
            found += ReadStateInt(s, "bFound");
    EXPECT_EQ(found, 7);
    XmlElementRef list = part.FirstChildElement("HiddenObjectsList");
    ASSERT_NE(list, nullptr);
    XmlElementRef pictures = part.FirstChildElement("HiddenObjectsListPic");
    ASSERT_NE(pictures, nullptr);
    if (GetParam()) {
        EXPECT_STREQ(pictures.Attribute("bListVisible"), "1");
        EXPECT_NE(pictures.FirstChildElement("Item"), nullptr);
    } else {
        // One used line for each of the four objects, even those whose line shows no text; the
        // first item is Feather with its three pieces.
        EXPECT_EQ(ReadStateInt(list, "usedCount"), 4);
        EXPECT_EQ(ReadStateInt(list.FirstChildElement("Item"), "numFound"), 3);
    }
}

TEST_P(FindPlayThroughTest, AFlightUnderWayWhenTheSceneIsLeftLandsWhenItIsEnteredAgain)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ASSERT_TRUE(Click("hotest_feather2"));
    // Long enough for the flight to be under way, but not for it to land.
    RunUntil([] { return false; }, 500);
    ASSERT_TRUE(scene->IsFlyOutRunning());
    app->SetState(STATE_MAIN_MENU, false);
    EXPECT_FALSE(scene->IsFlyOutRunning()) << "the freed animations are no longer held";
    app->SetState(STATE_SCREEN_1_2, false);
    EXPECT_TRUE(scene->IsFlyOutRunning());
    // A piece counts as found when its flight lands, not when it is clicked. The flight must
    // therefore start again on entry, or the piece would stay neither found nor clickable.
    EXPECT_FALSE(scene->m_HiddenObjects[0].bFound[1]);
    ASSERT_TRUE(Landed());
    EXPECT_TRUE(scene->m_HiddenObjects[0].bFound[1]);
    EXPECT_EQ(Prop("hotest_feather2", "Visible"), "0");
    if (!GetParam()) {
        EXPECT_EQ(Prop("HOList_BItem1", "Text"), "Feather(1/3)");
    }
    // The scene goes on: the other pieces are still there to find.
    ASSERT_TRUE(Click("hotest_feather1"));
    ASSERT_TRUE(Landed());
    // One piece from the resumed flight and one from the new click.
    EXPECT_EQ(scene->CountFoundSubObjects("Feather"), 2);
}

// Runs each test once with either list; the lambda gives the runs readable names in place of an
// index.
INSTANTIATE_TEST_SUITE_P(TextAndPictureList, FindPlayThroughTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("PictureList") : std::string("TextList");
                         });

} // namespace
