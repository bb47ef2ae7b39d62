// The helpers the scenes after the camp share, on a small scene of the test's own built from them:
// the way to another state taken twice during one fade-out, the held item tried on a target, an
// animation saved while running that ends after the profile is loaded, the views (orders during a
// tween, a solved view's close, the view saved open opened again, a view's fading text), an item at
// work, the end of a cut-scene over the scene, numbers read from names and the flag arrays of the
// state element.
#include "scenes/GameHarness.h"

#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/common/SceneState.h"
#include "scenes/common/SceneView.h"

using namespace gametest;

namespace {

// The scene looks its files up by these backslashed paths, while SetUp writes the same files with
// forward slashes. A path renamed on one side alone leaves the scene without its layout or
// animation.
constexpr const char* kHelperLayout = "screen\\helper_scene\\layout.xml";
constexpr const char* kWheel = "screen\\helper_scene\\wheel.xml";
constexpr const char* kZoom1Layout = "screen\\helper_scene\\zoom_1\\layout.xml";
constexpr const char* kZoom2Layout = "screen\\helper_scene\\zoom_2\\layout.xml";
// The blur must be the name ViewLayout builds for the same number, and closeCallback must be one
// of the names THelperScene registers, since the frame's close button reaches the handler through
// that name.
const SceneView kZoom1 = {.frame = TZoomFrameKind::Mini, .layout = kZoom1Layout, .blur = "helper_zoom_1_blur",
                          .x = 450.0f, .y = 350.0f, .layer = 1, .closeCallback = "HELPER_ZOOM1_CLOSE"};
// This view takes the other kind of frame, so the tests watch m_miniZoomFrame for view 1 and
// m_zoomFrame for view 2, and one view's tween is not mistaken for the other's.
const SceneView kZoom2 = {.frame = TZoomFrameKind::Zoom, .layout = kZoom2Layout, .blur = "helper_zoom_2_blur",
                          .x = 450.0f, .y = 350.0f, .layer = 1, .closeCallback = "HELPER_ZOOM2_CLOSE"};
// A row's frame is a kind of its own: the old bool no longer makes a view.
template <class Frame>
concept MakesView = requires(Frame frame) { SceneView{frame, "", "", 0.0f, 0.0f, 0, ""}; };
// Checked by the compiler, not by a test run: within the requires-expression an initialisation
// that does not compile counts as false instead of stopping the build, and the assertion then
// demands exactly that for bool.
static_assert(MakesView<TZoomFrameKind> && !MakesView<bool>);
constexpr const char* kTextAppear = "screen\\helper_scene\\zoom_2\\text_appear.xml";
constexpr const char* kTextDisappear = "screen\\helper_scene\\zoom_2\\text_disappear.xml";

// A scene of two widgets: a target that leads on to the next state, and a wheel that turns once.
class THelperScene : public THiddenObjectGame, public TGameScreen, private TInGameMenuListener {
public:
    // Makes the two close handlers reachable by name, which is how a zoom frame finds them: the
    // views hold only the strings, never a pointer to the scene.
    THelperScene()
    {
        // Names and handlers are paired by their place, so the two arrays must keep the same order
        // and length.
        static constexpr const char* kNames[2] = {"HELPER_ZOOM1_CLOSE", "HELPER_ZOOM2_CLOSE"};
        static constexpr ThxFunctor<THelperScene>::MemberFn kHandlers[2] = {&THelperScene::OnZoom1Close,
                                                                            &THelperScene::OnZoom2Close};
        // The registrations are held in a member and so last as long as the scene object does.
        m_namedCallbacks = hxRegisterCallback::Register(this, kNames, kHandlers);
    }
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void Init() override {}
    void Save() override { SaveState(); }
    bool MakeHint() override { return false; }
    void OnHintReady() override {}
    void OnExitToMenu() override {}

    // Builds the scene anew on each entry, also when a profile is loaded. The order matters:
    // layouts first, then both views closed, then the saved state, and only then the view that was
    // saved open.
    void Enter() override
    {
        // Counted so that a test can tell one switch to this state from two, which the state
        // number alone would not show.
        ++entries;
        EnterSceneHead(this);
        LoadEffectLayouts();
        SetZoomLayerRects();
        SetZoomFrameLayers();
        if (gLayoutManager) {
            gLayoutManager->LoadLayout(kZoom1Layout, true);
            gLayoutManager->LoadLayout(kZoom2Layout, true);
            // Works on the widgets of a layout already loaded, so it has to follow the LoadLayout
            // calls.
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom1Layout), "Layer", "10");
            SetWidgetsProperty(gLayoutManager->GetLayoutWidgets(kZoom2Layout), "Layer", "11");
            gLayoutManager->LoadLayout(kHelperLayout, true);
        }
        BindSceneHud(*this, gGameApp->m_pHOList);
        AddTargetObject("helper_target", 2);
        StartWindLoop();
        // Closing a view clears its flag, so both are closed before LoadState. Done afterwards, it
        // would wipe the flags just read and no view would be opened again.
        ShowZoom1(kClose, kAtOnce);
        ShowZoom2(kClose, kAtOnce);
        LoadState(false);
        // The order of the rows is the priority: with both flags saved as true only view 1 opens
        // and the result is 0. With only view 2 saved open it is 1, and with neither it is -1.
        reopened = ReopenFirstSavedView({{&m_bZoom1, [this](Open open, Animated animated) { ShowZoom1(open, animated); }},
                                         {&m_bZoom2, [this](Open open, Animated animated) { ShowZoom2(open, animated); }}},
                                        Animated(reopenTweened));
        StartLocation1Ambience(m_AmbientSounds);
        PlaySceneFadeIn(this);
    }
    void Update() override { UpdateSceneFrame(*this, m_AmbientSounds); }
    bool OnMouseDown(int x, int y, int button, int clickCount) override
    {
        return SceneMouseDown(*this, x, y, button, clickCount);
    }
    // There is no guard here against a second click during the fade-out. The scene counts on
    // FadeOutToState to take the order once, and that is what the first test checks.
    void OnTargetClick(hxWidget* widget) override
    {
        if (widget && std::string(widget->GetName()) == "helper_target")
            FadeOutToState(STATE_SCREEN_1_8);
    }

    // Returns whether the order was taken. The flag changes as soon as it is, not when the tween
    // ends, so m_bZoom1 is already true while the view is still opening.
    bool ShowZoom1(Open open, Animated animated) { return ShowSceneView(kZoom1, m_bZoom1, open, animated, true); }
    bool ShowZoom2(Open open, Animated animated)
    {
        // Asked for before the frame is set moving, so that the text can wait for the end of the
        // opening tween. A view opened at once has no tween to wait for and shows its text as the
        // layout has it.
        if (open && animated)
            m_zoom2Text.FadeInOnOpened();
        return ShowSceneView(kZoom2, m_bZoom2, open, animated, true);
    }
    void OnZoom1Close(void*) { ShowZoom1(kClose, kAnimated); }
    // Closes in two steps: the text's animation runs first and the view is ordered to close from
    // its end. Until then m_bZoom2 stays true and the frame stands still.
    void OnZoom2Close(void*)
    {
        m_zoom2Text.FadeOutThenClose([this] { ShowZoom2(kClose, kAnimated); });
    }

    // The end of the turn is reported through OnWheelTurned, so m_bWheelTurned stays false for the
    // whole second the wheel moves.
    void TurnWheel() { PlaySceneAnimation(kWheel, false, MakeCallback(this, &THelperScene::OnWheelTurned)); }
    // Sets the flag and also counts the calls, since the flag alone would look the same if the
    // callback ran twice after a load.
    void OnWheelTurned(void*)
    {
        ++wheelEnds;
        m_bWheelTurned = true;
    }

    // Writes the flags and, beside them, how far the wheel's animation has come. A save in
    // mid-turn thus holds m_bWheelTurned as false together with an animation that still has to
    // end.
    void SaveState() override
    {
        XmlElementRef scene = BeginSceneState("HelperScene");
        if (!scene)
            return;
        WriteStateFlag(scene, "m_bWheelTurned", m_bWheelTurned);
        WriteStateFlag(scene, "m_bZoom1", m_bZoom1);
        WriteStateFlag(scene, "m_bZoom2", m_bZoom2);
        if (AnimationContainer* wheel = gAnimationManager->GetAnimation(kWheel))
            wheel->SaveState("helper_wheel", scene);
        THiddenObjectGame::Save(scene);
        // The strip's state goes into the parent element, beside the scene's own, and LoadState
        // reads it back from there.
        SaveSceneHud(scene.Parent());
    }
    // Reads back what SaveState wrote, under the same names. When no element is found it returns
    // at once and the members keep the values they had. With sceneOnly set it stops after the
    // flags, leaving the wheel's animation and the strip alone.
    void LoadState(bool sceneOnly) override
    {
        XmlElementRef scene = FindLoadableSceneState("HelperScene");
        if (!scene)
            return;
        THiddenObjectGame::Load(scene, sceneOnly);
        m_bWheelTurned = ReadStateFlag(scene, "m_bWheelTurned");
        m_bZoom1 = ReadStateFlag(scene, "m_bZoom1");
        m_bZoom2 = ReadStateFlag(scene, "m_bZoom2");
        if (sceneOnly)
            return;
        // A callback cannot be stored in the profile, so it is handed over again here; without it
        // a wheel saved in mid-turn would stop without setting its flag. The name must match the
        // one given to SaveState, though the arguments come in the other order.
        if (AnimationContainer* wheel = gAnimationManager->GetAnimation(kWheel))
            wheel->LoadState(scene, "helper_wheel", MakeCallback(this, &THelperScene::OnWheelTurned));
        LoadSceneHud(scene.Parent());
    }

    TAmbientSounds m_AmbientSounds;
    bool m_bWheelTurned = false;
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;
    // Set by a test before it loads a profile. The same scene object is entered again by the load,
    // so the value is still there when Enter reads it.
    bool reopenTweened = false;
    // Starts at -2, a value apart from the -1 that means no view was saved open, so a scene never
    // entered can be told from one entered with both views closed.
    int reopened = -2;
    int entries = 0;
    int wheelEnds = 0;

private:
    std::vector<hxCallbackRegistration> m_namedCallbacks;
    // Bound to view 2 and its two text animations; ShowZoom2 starts the one and OnZoom2Close the
    // other.
    TViewTextFade m_zoom2Text{kZoom2, kTextAppear, kTextDisappear};
};

std::unique_ptr<TGameScreen> MakeHelperScene() { return std::make_unique<THelperScene>(); }

// A second-long animation that moves the widget's top from one value to another.
std::string Move(const std::string& widget, int from, int to)
{
    // The track's name joins the widget and its property with a bar. Frame 30 is the last key and
    // the end of both ranges, so a change of length has to be made in all three places.
    return "<?xml version=\"1.0\" ?>\n<AnimationContainer version=\"1\">\n"
           "  <Track name=\"" + widget + "|Top\" propertytype=\"3\" controllertype=\"1\">\n"
           "    <Key frame=\"0\" value=\"" + std::to_string(from) + "\" flags=\"0\" />\n"
           "    <Key frame=\"30\" value=\"" + std::to_string(to) + "\" flags=\"0\" />\n"
           "  </Track>\n  <WorkingRange start=\"0\" end=\"30\" />\n"
           "  <TotalRange start=\"0\" end=\"30\" />\n</AnimationContainer>\n";
}

// A picture widget of a test layout.
std::string Picture(const std::string& name, int left, int top, int width, int height, int z, const char* image,
                    const char* extra = "")
{
    // Makes one property line of a widget. The text goes in as it stands, with no XML escaping, so
    // names and values must not hold quotes, ampersands or angle brackets.
    const auto value = [](const char* property, const std::string& v) {
        return std::string("    <") + property + " value=\"" + v + "\" />\n";
    };
    // Anything passed as extra lands inside the widget element after the common properties and
    // must already be finished XML, as the Color line of a blur is.
    return "  <Widget class=\"Bitmap\" name=\"" + name + "\" editorHidden=\"0\" editorFrozen=\"0\">\n" +
           value("Left", std::to_string(left)) + value("Top", std::to_string(top)) +
           value("Width", std::to_string(width)) + value("Height", std::to_string(height)) +
           value("zOrder", std::to_string(z)) + value("Image", image) + extra + "  </Widget>\n";
}

std::string Layout(std::initializer_list<std::string> widgets)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n";
    for (const std::string& widget : widgets)
        text += widget;
    return text + "</WidgetLayout>\n";
}

// View n's layout: its blur over the screen, its back where its frame is, and its text.
std::string ViewLayout(int n, int left, int top, int width, int height)
{
    // All names follow from n: for 1 they are helper_zoom_1_blur, helper_zoom_1_back and
    // helper_zoom_1_text. The SceneView rows, the text animations and the tests' visibility checks
    // rely on these spellings. The z orders 50, 60 and 70 stack blur, back and text in that order.
    const std::string view = "helper_zoom_" + std::to_string(n);
    return Layout({Picture(view + "_blur", 0, 0, 1024, 768, 50, "screen\\Screen_1_6a\\back",
                           "    <Color value=\"0xb4ffffff\" />\n"),
                   Picture(view + "_back", left, top, width, height, 60, "screen\\Screen_1_6a\\item_3"),
                   Picture(view + "_text", 300, 200, 60, 50, 70, "screen\\Screen_1_6a\\item_4")});
}

// Puts the small scene among the sample data before each test: its layouts and animations are
// written as files, and two states of the game are given the scene's factory.
class SceneHelpersTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        data.Write("screen/helper_scene/layout.xml",
                   Layout({Picture("helper_back", 0, 0, 1024, 768, 1, "screen\\Screen_1_6a\\back"),
                           Picture("helper_target", 400, 300, 100, 100, 5, "screen\\Screen_1_6a\\item_1"),
                           Picture("helper_wheel", 100, 100, 60, 50, 5, "screen\\Screen_1_6a\\item_2")}));
        // The turn starts at Top 100, where the layout above puts the wheel, so it begins without
        // a jump.
        data.Write("screen/helper_scene/wheel.xml", Move("helper_wheel", 100, 200));
        data.Write("screen/helper_scene/zoom_1/layout.xml", ViewLayout(1, 271, 84, 500, 500));
        data.Write("screen/helper_scene/zoom_2/layout.xml", ViewLayout(2, 112, 42, 800, 600));
        // The text comes in from Top 200, where ViewLayout puts it, to 220, and goes out from 220
        // back to 200, so an animated opening and closing leaves it where it began.
        data.Write("screen/helper_scene/zoom_2/text_appear.xml", Move("helper_zoom_2_text", 200, 220));
        data.Write("screen/helper_scene/zoom_2/text_disappear.xml", Move("helper_zoom_2_text", 220, 200));
        // Both states make the same class, but each has an object of its own with its own
        // counters. A click on the target in the first therefore shows up as an entry in the
        // second.
        GameApp::RegisterSceneFactory(STATE_SCREEN_1_7, &MakeHelperScene);
        GameApp::RegisterSceneFactory(STATE_SCREEN_1_8, &MakeHelperScene);
    }
    // A new player's game on the scene of state 15, its fade-in over.
    void EnterHelperScene()
    {
        // An ASSERT that fails in a helper only returns from that helper. The wrapper here, and
        // the one around each call of EnterHelperScene, makes the caller stop as well.
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen107", STATE_SCREEN_1_7));
        RunMs(1200);
    }
    // Gives null when the state's screen is not a THelperScene.
    THelperScene* Helper(GameState state) { return dynamic_cast<THelperScene*>(app->GetScene(state)); }
};

TEST_F(SceneHelpersTest, ATargetClickedAgainDuringTheFadeOutSwitchesOnce)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    ASSERT_TRUE(ClickShown("helper_target"));
    RunMs(200);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_7);
    // Makes sure the second click really falls within the fade-out; after it the test would prove
    // nothing about a repeated order.
    ASSERT_TRUE(IsFadeOutRunning());
    ASSERT_TRUE(ClickShown("helper_target"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_8, 3000));
    // Leaves time for a second switch to happen, had the second click been taken, before the
    // entries are counted.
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
        // Starts with a text no case expects, so the check below shows that the name is written in
        // every case, and emptied when nothing is held.
        std::string name = "unset";
        // The second name in the list was never put into the strip: the fit is decided by the held
        // item's name alone. A wrong item still has its name reported.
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
    // The turn takes a second, so 400 ms leaves it well under way when the profile is saved.
    RunMs(400);
    ASSERT_TRUE(IsSceneAnimationPlaying(kWheel));
    app->SaveGame(profile);

    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_7);
    THelperScene* loaded = Helper(STATE_SCREEN_1_7);
    ASSERT_NE(loaded, nullptr);
    // The flag was saved as false and the turn has not ended yet, so only the callback given again
    // by LoadState can set it.
    EXPECT_FALSE(loaded->m_bWheelTurned);
    EXPECT_TRUE(IsSceneAnimationPlaying(kWheel));
    ASSERT_TRUE(RunUntil([&] { return loaded->wheelEnds > 0; }, 2000));
    // Time for a second call of the callback to show, since the wait above ends with the first.
    RunMs(500);
    EXPECT_EQ(loaded->wheelEnds, 1);
    EXPECT_TRUE(loaded->m_bWheelTurned);

    // Saved after it ended, it stays ended.
    app->SaveGame(profile);
    // Both are reset by hand because the load keeps the same object. The flag can then become true
    // only from the profile, and a count still at 0 shows that the callback did not run again.
    loaded->wheelEnds = 0;
    loaded->m_bWheelTurned = false;
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(Helper(STATE_SCREEN_1_7), loaded);
    RunMs(1500);
    EXPECT_TRUE(loaded->m_bWheelTurned);
    EXPECT_EQ(loaded->wheelEnds, 0);
    EXPECT_FALSE(IsSceneAnimationPlaying(kWheel));
}

TEST_F(SceneHelpersTest, AnAnimationNeverPlayedIsNotPlayingAndNotReadToFindOut)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    const std::string missing = "screen\\nowhere\\none.xml";
    EXPECT_FALSE(IsSceneAnimationPlaying(missing));
    EXPECT_EQ(CachedSceneAnimation(missing), nullptr);
    // Asking must leave no entry behind in the manager's map, not even for a path that leads to no
    // file.
    EXPECT_EQ(gAnimationManager->m_mapAnimations.count(missing), 0u);
    EXPECT_FALSE(IsSceneAnimationPlaying(kWheel));
    Helper(STATE_SCREEN_1_7)->TurnWheel();
    EXPECT_TRUE(IsSceneAnimationPlaying(kWheel));
    EXPECT_NE(CachedSceneAnimation(kWheel), nullptr);
}

TEST_F(SceneHelpersTest, AnItemAtWorkLeavesTheCursorAndTheStripUntilItsStrokeEnds)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    THelperScene* scene = Helper(STATE_SCREEN_1_7);
    for (const char* item : {"inventory_s1_1_hammer", "inventory_rope"})
        app->m_Inventory.AddItem(item, item, 0, false, false);
    // The strip is opened and given time to come out, otherwise the hammer's absence from view
    // below would say nothing about the stroke.
    app->m_Inventory.OpenPanel();
    RunMs(1500);
    hxWidget* hammer = gLayoutManager->FindWidget("inventory_s1_1_hammer");
    ASSERT_NE(hammer, nullptr);
    app->m_Cursor.AttachWidget(hammer, 2, false);

    BeginItemStroke(*scene, "inventory_s1_1_hammer");
    RunMs(300);
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
    EXPECT_FALSE(Visible("inventory_s1_1_hammer"));
    EXPECT_TRUE(Visible("inventory_rope"));
    // During the stroke the item is only out of sight; the inventory still holds it, which is what
    // lets it come back to the cursor afterwards.
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s1_1_hammer"));

    EndItemStroke(*scene, "inventory_s1_1_hammer");
    RunMs(300);
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), hammer);
    // The end of the stroke must also leave no flag on the item's name.
    EXPECT_FALSE(app->m_Inventory.HasFlaggedName("inventory_s1_1_hammer"));
}

TEST_F(SceneHelpersTest, AViewsTextFadesInOnceItHasOpenedAndOutBeforeItCloses)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    THelperScene* scene = Helper(STATE_SCREEN_1_7);
    ASSERT_TRUE(scene->ShowZoom2(kOpen, kAnimated));
    // The opening tween has only just begun, and the text has to wait for its end.
    EXPECT_FALSE(IsSceneAnimationPlaying(kTextAppear));
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 3000));
    RunMs(50);
    EXPECT_TRUE(IsSceneAnimationPlaying(kTextAppear));
    ASSERT_TRUE(RunUntil([&] { return !IsSceneAnimationPlaying(kTextAppear); }, 3000));

    // The close button: first the text goes, then the view closes with its tween.
    ASSERT_TRUE(Click(app->m_zoomFrame.m_strCloseButton));
    // Straight after the click only the text moves: the view still counts as open and its frame
    // has not started to tween.
    EXPECT_TRUE(IsSceneAnimationPlaying(kTextDisappear));
    EXPECT_TRUE(scene->m_bZoom2);
    EXPECT_FALSE(Tweening(app->m_zoomFrame));
    ASSERT_TRUE(RunUntil([&] { return !scene->m_bZoom2; }, 3000));
    // At the moment the flag falls the text's animation is over and the frame's tween has begun,
    // which shows the two steps follow each other and do not overlap.
    EXPECT_FALSE(IsSceneAnimationPlaying(kTextDisappear));
    EXPECT_TRUE(Tweening(app->m_zoomFrame));
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 3000));
    RunMs(50);
    EXPECT_FALSE(Visible("helper_zoom_2_back"));

    // Opened without the tween, the text is simply there.
    ASSERT_TRUE(scene->ShowZoom2(kOpen, kAtOnce));
    RunMs(500);
    EXPECT_FALSE(IsSceneAnimationPlaying(kTextAppear));
    EXPECT_TRUE(Visible("helper_zoom_2_text"));
}

TEST_F(SceneHelpersTest, AViewOrderDuringItsTweenOrForTheStateItHasIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    THelperScene* scene = Helper(STATE_SCREEN_1_7);
    ASSERT_TRUE(scene->ShowZoom1(kOpen, kAnimated));
    ASSERT_TRUE(Tweening(app->m_miniZoomFrame));
    // An animated order in mid-tween is refused, not kept for later: it returns false and the view
    // goes on opening.
    EXPECT_FALSE(scene->ShowZoom1(kClose, kAnimated));
    EXPECT_TRUE(scene->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_miniZoomFrame); }, 3000));
    EXPECT_EQ(app->m_miniZoomFrame.m_strCloseCallback, "HELPER_ZOOM1_CLOSE");
    EXPECT_TRUE(Visible("helper_zoom_1_back"));
    // Open already: a second opening changes nothing.
    EXPECT_FALSE(scene->ShowZoom1(kOpen, kAnimated));
    EXPECT_FALSE(Tweening(app->m_miniZoomFrame));

    // The close button runs the view's close callback; once closed, the button runs nothing.
    ASSERT_TRUE(Click(app->m_miniZoomFrame.m_strCloseButton));
    EXPECT_FALSE(scene->m_bZoom1);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_miniZoomFrame); }, 3000));
    RunMs(50);
    EXPECT_EQ(app->m_miniZoomFrame.m_strCloseCallback, "");
    EXPECT_FALSE(Visible("helper_zoom_1_back"));

    // Without the tween the order is taken even while the frame tweens.
    ASSERT_TRUE(scene->ShowZoom2(kOpen, kAnimated));
    ASSERT_TRUE(Tweening(app->m_zoomFrame));
    // The same order without its tween cuts the running one short, and the view is gone at once
    // with its flag cleared.
    EXPECT_TRUE(scene->ShowZoom2(kClose, kAtOnce));
    EXPECT_FALSE(scene->m_bZoom2);
    EXPECT_FALSE(Visible("helper_zoom_2_back"));
}

TEST_F(SceneHelpersTest, ASolvedViewClosesThroughItsCloseCallback)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    THelperScene* scene = Helper(STATE_SCREEN_1_7);
    ASSERT_TRUE(scene->ShowZoom2(kOpen, kAnimated));
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 3000));
    app->m_zoomFrame.CloseSolved();
    // The frame knows nothing of m_bZoom2. Only the scene's close handler leads to its being
    // cleared, so its fall shows that CloseSolved went through the named callback, text animation
    // included.
    ASSERT_TRUE(RunUntil([&] { return !scene->m_bZoom2; }, 5000));
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 5000));
    RunMs(50);
    EXPECT_FALSE(Visible("helper_zoom_2_back"));
    EXPECT_EQ(app->m_zoomFrame.m_strCloseCallback, "");
}

TEST_F(SceneHelpersTest, TheFirstViewSavedOpenIsOpenedAgainWithOrWithoutItsTween)
{
    struct Case {
        bool zoom1, zoom2, tweened;
        int reopened;
    };
    const Case cases[] = {
        {true, true, true, 0},
        {false, true, false, 1},
        {false, true, true, 1},
        {false, false, true, -1},
    };
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    for (const Case& c : cases) {
        // Names the case in failure messages by its three flags, so 010 is view 2 alone, opened
        // without the tween.
        const std::string what = std::to_string(c.zoom1) + std::to_string(c.zoom2) + std::to_string(c.tweened);
        THelperScene* scene = Helper(STATE_SCREEN_1_7);
        // The flags are set directly without opening a view, which is enough because SaveState
        // writes only the flags and not what is on the screen.
        scene->m_bZoom1 = c.zoom1;
        scene->m_bZoom2 = c.zoom2;
        scene->reopenTweened = c.tweened;
        app->SaveGame(profile);
        ASSERT_TRUE(app->LoadGame(profile)) << what;
        EXPECT_EQ(scene->reopened, c.reopened) << what;
        // For a case that opens nothing these two fall to view 2 but are not used; that branch
        // checks both views by itself.
        TZoomScreenFrame* frame = c.reopened == 0 ? &app->m_miniZoomFrame : &app->m_zoomFrame;
        const char* back = c.reopened == 0 ? "helper_zoom_1_back" : "helper_zoom_2_back";
        if (c.reopened >= 0) {
            // Checked right after the load, before any time has run, since a tween is only to be
            // seen at its start.
            EXPECT_EQ(Tweening(*frame), c.tweened) << what;
            if (!c.tweened) {
                EXPECT_TRUE(Visible(back)) << what;
            }
            ASSERT_TRUE(RunUntil([&] { return !Tweening(*frame); }, 3000)) << what;
            EXPECT_TRUE(Visible(back)) << what;
            EXPECT_EQ(frame->m_strCloseCallback, c.reopened == 0 ? "HELPER_ZOOM1_CLOSE" : "HELPER_ZOOM2_CLOSE") << what;
        } else {
            EXPECT_FALSE(Tweening(app->m_miniZoomFrame) || Tweening(app->m_zoomFrame)) << what;
            EXPECT_FALSE(Visible("helper_zoom_1_back")) << what;
            EXPECT_FALSE(Visible("helper_zoom_2_back")) << what;
        }
        // A view of lower priority saved open stays unopened.
        if (c.zoom1 && c.zoom2) {
            EXPECT_FALSE(Visible("helper_zoom_2_back")) << what;
        }
        // Closed again for the next case.
        scene->ShowZoom1(kClose, kAtOnce);
        scene->ShowZoom2(kClose, kAtOnce);
        RunMs(100);
    }
}

TEST_F(SceneHelpersTest, ACutSceneOverTheSceneEndsWithTheStripBackAndTheSearchMusic)
{
    ASSERT_NO_FATAL_FAILURE(EnterHelperScene());
    app->m_Inventory.HideHud();
    app->m_pMusicPlayer->PlayTrack(MUSIC_SEARCH2);
    std::unique_ptr<ThxFunctorBase> end = NewPlayMusicTrack3();
    // The functor is invoked by hand in place of a cut-scene's end. The track changes at once,
    // while the strip is given time to return before it is checked.
    end->Invoke(nullptr);
    EXPECT_EQ(MusicTrack(), 3);
    RunMs(1500);
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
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
    // The limits belong to the range: 46 is read and 47 gives 0. The prefix must open the name,
    // only digits may follow it, and a number too long for an int gives 0 instead of a wrapped
    // value.
    for (const Case& c : cases)
        EXPECT_EQ(NumberFromName(c.name, "nail_", 1, 46), c.expected) << c.name;
    // A table from 0.
    EXPECT_EQ(NumberFromName("limb0", "limb", 0, 5), 0);
    EXPECT_EQ(NumberFromName("limb5", "limb", 0, 5), 5);
    // Out of range gives 0 here too, the same answer as for limb0, so in a table that starts at 0
    // the result alone does not tell the two apart.
    EXPECT_EQ(NumberFromName("limb6", "limb", 0, 5), 0);
}

TEST(SceneStateArraysTest, ArraysAreKeyedFromTheirFirstNumberAndReadBackWhole)
{
    // Run for both numberings in use: three flags from 0 are stored as m_bNail0 to m_bNail2, from
    // 1 as m_bNail1 to m_bNail3, with nothing before the first or after the last.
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

        // Each place starts as the opposite of what was saved, so a flag the reading passes over
        // is noticed.
        bool readFlags[3] = {false, true, false};
        int readNumbers[3] = {};
        ReadStateFlags(scene, "m_bNail", readFlags, 3, first);
        // The last argument is the range of numbers accepted; 7, -2 and 0 all lie within -5 to 10
        // and come back unchanged.
        ReadStateNumbers(scene, "m_iPiece", readNumbers, 3, first, {-5, 10});
        EXPECT_EQ(std::vector<bool>(readFlags, readFlags + 3), std::vector<bool>(flags, flags + 3)) << first;
        EXPECT_EQ(std::vector<int>(readNumbers, readNumbers + 3), std::vector<int>(numbers, numbers + 3)) << first;
        // Read from the other first number, the array is shifted by one place and its end missing.
        ReadStateFlags(scene, "m_bNail", readFlags, 3, first + 1);
        // Place 0 now gets the second saved flag, false, and place 1 the third, true. Place 2 has
        // no attribute and turns false although it held true from the reading before, so a missing
        // flag is cleared and not left as it was.
        EXPECT_EQ(std::vector<bool>(readFlags, readFlags + 3), (std::vector<bool>{false, true, false})) << first;
    }
}

} // namespace
