// The helpers the scenes after the camp share, on a small scene of the test's own built from them:
// the way to another state taken twice during one fade-out, the held item tried on a target, an
// animation saved while running that ends after the profile is loaded, numbers read from names and
// the flag arrays of the state element.
#include "CampHarness.h"

#include "hogame/StartSwitches.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"

using namespace camptest;

namespace {

constexpr const char* kHelperLayout = "screen\\helper_scene\\layout.xml";
constexpr const char* kWheel = "screen\\helper_scene\\wheel.xml";

// A scene of two widgets: a target that leads on to the next state, and a wheel that turns once.
class THelperScene : public THiddenObjectGame, public TGameScreen, private TInGameMenuListener {
public:
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void Init() override {}
    void Save() override { SaveState(); }
    bool MakeHint() override { return false; }
    void OnHintReady() override {}
    void OnExitToMenu() override {}

    void Enter() override
    {
        ++entries;
        EnterSceneHead(this);
        LoadEffectLayouts();
        if (gLayoutManager)
            gLayoutManager->LoadLayout(kHelperLayout, true);
        BindSceneHud(*this, gGameApp->m_pHOList);
        AddTargetObject("helper_target", 2);
        StartWindLoop();
        LoadState(false);
        StartLocation1Ambience(m_AmbientSounds);
        PlaySceneFadeIn(this);
    }
    void Update() override { UpdateSceneFrame(*this, m_AmbientSounds); }
    bool OnMouseDown(int x, int y, int button, int clickCount) override
    {
        return SceneMouseDown(*this, x, y, button, clickCount);
    }
    void OnTargetClick(hxWidget* widget) override
    {
        if (widget && std::string(widget->GetName()) == "helper_target")
            FadeOutToState(STATE_SCREEN_1_8);
    }

    void TurnWheel() { PlaySceneAnimation(kWheel, false, new ThxFunctor<THelperScene>(this, &THelperScene::OnWheelTurned)); }
    void OnWheelTurned(void*)
    {
        ++wheelEnds;
        m_bWheelTurned = true;
    }

    void SaveState() override
    {
        XmlElementRef scene = BeginSceneState("HelperScene");
        if (!scene)
            return;
        WriteStateFlag(scene, "m_bWheelTurned", m_bWheelTurned);
        SaveSceneAnimations(scene, kAnimations);
        THiddenObjectGame::Save(scene);
        SaveSceneHud(scene.Parent());
    }
    void LoadState(bool sceneOnly) override
    {
        XmlElementRef scene = FindLoadableSceneState("HelperScene");
        if (!scene)
            return;
        THiddenObjectGame::Load(scene, sceneOnly);
        m_bWheelTurned = ReadStateFlag(scene, "m_bWheelTurned");
        if (sceneOnly)
            return;
        LoadSceneAnimations(scene, kAnimations, this);
        LoadSceneHud(scene.Parent());
    }

    static constexpr TSavedAnimation<THelperScene> kAnimations[1] = {
        {kWheel, "helper_wheel", &THelperScene::OnWheelTurned},
    };
    TAmbientSounds m_AmbientSounds;
    bool m_bWheelTurned = false;
    int entries = 0;
    int wheelEnds = 0;
};

std::unique_ptr<TGameScreen> MakeHelperScene() { return std::make_unique<THelperScene>(); }

class SceneHelpersTest : public CampHarness {
protected:
    void SetUp() override
    {
        CampHarness::SetUp();
        data.Write("screen/helper_scene/layout.xml",
                   "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
                   "  <Widget class=\"Bitmap\" name=\"helper_back\" editorHidden=\"0\" editorFrozen=\"0\">\n"
                   "    <Left value=\"0\" />\n    <Top value=\"0\" />\n    <Width value=\"1024\" />\n"
                   "    <Height value=\"768\" />\n    <zOrder value=\"1\" />\n"
                   "    <Image value=\"screen\\Screen_1_6a\\back\" />\n  </Widget>\n"
                   "  <Widget class=\"Bitmap\" name=\"helper_target\" editorHidden=\"0\" editorFrozen=\"0\">\n"
                   "    <Left value=\"400\" />\n    <Top value=\"300\" />\n    <Width value=\"100\" />\n"
                   "    <Height value=\"100\" />\n    <zOrder value=\"5\" />\n"
                   "    <Image value=\"screen\\Screen_1_6a\\item_1\" />\n  </Widget>\n"
                   "  <Widget class=\"Bitmap\" name=\"helper_wheel\" editorHidden=\"0\" editorFrozen=\"0\">\n"
                   "    <Left value=\"100\" />\n    <Top value=\"100\" />\n    <Width value=\"60\" />\n"
                   "    <Height value=\"50\" />\n    <zOrder value=\"5\" />\n"
                   "    <Image value=\"screen\\Screen_1_6a\\item_2\" />\n  </Widget>\n"
                   "</WidgetLayout>\n");
        data.Write("screen/helper_scene/wheel.xml",
                   "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
                   "  <Track name=\"helper_wheel|Top\" propertytype=\"3\" controllertype=\"1\">\n"
                   "    <Key frame=\"0\" value=\"100\" flags=\"0\" />\n"
                   "    <Key frame=\"30\" value=\"200\" flags=\"0\" />\n"
                   "  </Track>\n  <WorkingRange start=\"0\" end=\"30\" />\n"
                   "  <TotalRange start=\"0\" end=\"30\" />\n</AnimationContainer>\n");
        GameApp::RegisterSceneFactory(STATE_SCREEN_1_7, &MakeHelperScene);
        GameApp::RegisterSceneFactory(STATE_SCREEN_1_8, &MakeHelperScene);
    }
    // A new player's game on the scene of state 15, its fade-in over.
    void EnterHelperScene()
    {
        plat::SetCommandLine("quorvane -screen107");
        Start();
        app->m_iStartScreen = ReadStartScreenCode(plat::GetCommandLine());
        GiveMusicTracks();
        WaitForTheMenu();
        Type("Tester");
        Press(kKeyReturn);
        ASSERT_TRUE(Click("menu_play"));
        ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_7, 5000));
        RunMs(1200);
    }
    THelperScene* Helper(GameState state) { return dynamic_cast<THelperScene*>(app->GetScene(state)); }
};

TEST_F(SceneHelpersTest, ATargetClickedAgainDuringTheFadeOutSwitchesOnce)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    ASSERT_TRUE(ClickShown("helper_target"));
    RunMs(200);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_7);
    ASSERT_TRUE(IsFadeOutRunning());
    ASSERT_TRUE(ClickShown("helper_target"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_8, 3000));
    RunMs(1500);
    EXPECT_EQ(Helper(STATE_SCREEN_1_8)->entries, 1);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_8);
}

TEST_F(SceneHelpersTest, TheHeldItemIsMeasuredAgainstTheItemsThatFit)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    THelperScene* scene = Helper(STATE_SCREEN_1_7);
    for (const char* item : {"inventory_machete", "inventory_machete_dull", "inventory_rope"})
        app->m_Inventory.AddItem(item, item, 0, false, false);
    struct Case {
        const char* held; // null: nothing held
        ItemOnTarget expected;
    };
    const Case cases[] = {
        {nullptr, ItemOnTarget::None},
        {"inventory_machete", ItemOnTarget::Right},
        // A longer name that starts with one that fits does not fit.
        {"inventory_machete_dull", ItemOnTarget::Wrong},
        {"inventory_rope", ItemOnTarget::Wrong},
    };
    for (const Case& c : cases) {
        app->m_Cursor.DetachWidget();
        if (c.held) {
            hxWidget* item = gLayoutManager->FindWidget(c.held);
            ASSERT_NE(item, nullptr) << c.held;
            app->m_Cursor.AttachWidget(item, 2, false);
        }
        std::string name = "unset";
        EXPECT_EQ(HeldItemFor(*scene, {"inventory_machete", "inventory_stone1"}, &name), c.expected)
            << (c.held ? c.held : "nothing");
        EXPECT_EQ(name, c.held ? c.held : "");
    }

    // The one that fits is used up: off the cursor and out of the strip; the others stay.
    app->m_Cursor.DetachWidget();
    app->m_Cursor.AttachWidget(gLayoutManager->FindWidget("inventory_machete"), 2, false);
    UseUpHeldItem(*scene);
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_machete"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete_dull"));
    // With nothing held there is nothing to use up.
    UseUpHeldItem(*scene);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_rope"));
}

TEST_F(SceneHelpersTest, AnAnimationSavedWhileRunningEndsWithItsCallbackAfterTheProfileIsLoaded)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    Helper(STATE_SCREEN_1_7)->TurnWheel();
    RunMs(400);
    ASSERT_TRUE(IsSceneAnimationPlaying(kWheel));
    app->SaveGame(profile);

    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_7);
    THelperScene* loaded = Helper(STATE_SCREEN_1_7);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->m_bWheelTurned);
    EXPECT_TRUE(IsSceneAnimationPlaying(kWheel));
    ASSERT_TRUE(RunUntil([&] { return loaded->wheelEnds > 0; }, 2000));
    RunMs(500);
    EXPECT_EQ(loaded->wheelEnds, 1);
    EXPECT_TRUE(loaded->m_bWheelTurned);

    // Saved after it ended, it stays ended.
    app->SaveGame(profile);
    loaded->wheelEnds = 0;
    loaded->m_bWheelTurned = false;
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(Helper(STATE_SCREEN_1_7), loaded);
    RunMs(1500);
    EXPECT_TRUE(loaded->m_bWheelTurned);
    EXPECT_EQ(loaded->wheelEnds, 0);
    EXPECT_FALSE(IsSceneAnimationPlaying(kWheel));
}

TEST(SceneNumbersTest, ANumberIsReadOnlyFromTheNamesOwnPrefixAndWithinItsTable)
{
    struct Case {
        const char* name;
        int expected;
    };
    // Nails 1 to 46.
    const Case cases[] = {
        {"nail_1", 1},    {"nail_12", 12},   {"nail_46", 46}, {"nail_47", 0},  {"nail_0", 0},
        {"nail_", 0},     {"nail_x3", 0},    {"nail", 0},     {"nails_3", 0},  {"zoom_puzzle_1_3_nail_12", 0},
        {"nail_-3", 0},   {"nail_99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFromName(c.name, "nail_", 1, 46), c.expected) << c.name;
    // A table from 0.
    EXPECT_EQ(NumberFromName("limb0", "limb", 0, 5), 0);
    EXPECT_EQ(NumberFromName("limb5", "limb", 0, 5), 5);
    EXPECT_EQ(NumberFromName("limb6", "limb", 0, 5), 0);
}

TEST(SceneStateArraysTest, ArraysAreKeyedFromTheirFirstNumberAndReadBackWhole)
{
    for (int first : {0, 1}) {
        XmlDocument doc;
        XmlElementRef scene = doc.AppendElement("Scene");
        const bool flags[3] = {true, false, true};
        const int numbers[3] = {7, -2, 0};
        WriteStateFlags(scene, "m_bNail", flags, 3, first);
        WriteStateInts(scene, "m_iPiece", numbers, 3, first);
        EXPECT_STREQ(scene.Attribute("m_bNail" + std::to_string(first)), "1") << first;
        EXPECT_STREQ(scene.Attribute("m_bNail" + std::to_string(first + 2)), "1") << first;
        EXPECT_EQ(scene.Attribute("m_bNail" + std::to_string(first + 3)), nullptr) << first;
        EXPECT_EQ(scene.Attribute("m_iPiece" + std::to_string(first - 1)), nullptr) << first;
        EXPECT_STREQ(scene.Attribute("m_iPiece" + std::to_string(first + 1)), "-2") << first;

        bool readFlags[3] = {false, true, false};
        int readNumbers[3] = {};
        ReadStateFlags(scene, "m_bNail", readFlags, 3, first);
        ReadStateInts(scene, "m_iPiece", readNumbers, 3, first);
        EXPECT_EQ(std::vector<bool>(readFlags, readFlags + 3), std::vector<bool>(flags, flags + 3)) << first;
        EXPECT_EQ(std::vector<int>(readNumbers, readNumbers + 3), std::vector<int>(numbers, numbers + 3)) << first;
        // Read from the other first number, the array is shifted by one place and its end missing.
        ReadStateFlags(scene, "m_bNail", readFlags, 3, first + 1);
        EXPECT_EQ(std::vector<bool>(readFlags, readFlags + 3), (std::vector<bool>{false, true, false})) << first;
    }
}

} // namespace
