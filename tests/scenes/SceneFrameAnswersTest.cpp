// What every scene of the game answers the same way, checked once per scene: the hint button's
// recharge chimes, two items of the strip combine as the game says, the strip is in reach on entry
// even when a cut-scene elsewhere was left with it hidden, the scenes that end a search the shared way
// leave no object or target to click, and every search ended by a player's clicks keeps its found
// objects hidden after the found window, a reload of the profile and a return.
#include "scenes/GameHarness.h"
#include "scenes/AllScenes.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "hogame/THintManager.h"
#include "layout/LayoutAppServices.h"
#include "platform/Clock.h"
#include "scenes/location34/TScreen_3_5.h"
#include "widgets/WidgetManager.h"

namespace {

constexpr int kHintReadySound = 10;

// A search a player ends. The player's path is written as steps: "click:<widget>" (a click where the
// widget is shown), "carry:<object>><place>" (an object of the scene picked up and clicked on its
// place), "give:<item>" (an item put in the strip), "use:<item>><place>" (taken from the strip and used
// there), "through:<cut-scene>" (the cut-scene clicked through).
struct SearchCase {
    GameState state;
    const char* name;
    GameState elsewhere;              // a scene to leave for and come back from
    const char* profile;              // the profile loaded first (null: the scene entered as it comes)
    std::vector<const char*> setUp;   // the way to the search, taken on entry
    std::vector<const char*> unlock;  // taken one at a time whenever no object left can be clicked
    std::vector<const char*> after;   // taken once the found window is closed
};

using gametest::AllScenes;
using gametest::SceneCase;

class SceneFrameAnswersTest : public gametest::GameHarness {
protected:
    // The scene entered in the running game (started first), its fade-in over.
    THiddenObjectGame* EnterScene(GameState state)
    {
        if (!app)
            StartSilent();
        StopAnimations();
        app->SetState(state, false);
        Run(1200);
        TGameScreen* screen = app->GetScene(state);
        return screen ? screen->GetHiddenObjectGame() : nullptr;
    }
    hxWidget* Widget(const char* name) { return gLayoutManager->FindWidget(name); }
    // The widgets of the objects the search needs (an object named with '*' is never needed).
    static std::vector<std::string> NeededWidgets(const THiddenObjectGame& game)
    {
        std::vector<std::string> names;
        for (const HiddenObject& o : game.m_HiddenObjects)
            if (o.displayName.empty() || o.displayName[0] != '*')
                for (int i = 0; i < o.count; ++i)
                    if (o.Widget[i])
                        names.push_back(o.Widget[i]->GetName());
        return names;
    }
    static bool FoundNow(const THiddenObjectGame& game, const std::string& widget)
    {
        int index = 0;
        const HiddenObject* o = gametest::RecordOn(game, widget, &index);
        return !o || o->bFound[index];
    }
    // A player's click on a point of the widget where nothing lies over it, a panorama first dragged
    // towards a widget off the screen (one at a panorama's end never reaches the screen's middle).
    bool ClickUncovered(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        if (!widget)
            return false;
        int x = 0, y = 0;
        if (ScreenCentre(name, x, y) && (x < 0 || x >= 1024))
            for (int drag = 0; drag < 4 && !InView(name) && ScreenCentre(name, x, y); ++drag) {
                Drag(std::clamp(512 - x, -500, 500));
                RunMs(100);
            }
        Vyrn::WidgetManager* manager = Vyrn::gLayoutApp->GetWidgetManager();
        const int left = static_cast<int>(widget->GetLeft() + widget->GetLayerOffsetX());
        const int top = static_cast<int>(widget->GetTop() + widget->GetLayerOffsetY());
        for (int dy = widget->GetHeight() / 2; dy < widget->GetHeight(); dy += 3)
            for (int dx = 1; dx < widget->GetWidth(); dx += 3)
                for (int y : {top + dy, top + widget->GetHeight() - 1 - dy})
                    if (manager->GetEnabledWidgetAt(left + dx, y) == widget->GetWidget()) {
                        ClickAt(left + dx, y);
                        Run(30);
                        return true;
                    }
        return false;
    }
    void ExpectHidden(const std::vector<std::string>& widgets, const std::string& when)
    {
        for (const std::string& w : widgets) {
            // A widget that is gone says nothing: the scene's layouts must hold every one.
            ASSERT_NE(gLayoutManager->FindWidget(w), nullptr) << w << " " << when;
            EXPECT_NE(Prop(w, "Visible"), "1") << w << " " << when;
        }
    }
    // A click on the widget where it shows, or at its centre when something lies over it by design (a
    // target's hot spot over its picture).
    void ClickWhereShown(const std::string& widget)
    {
        MoveTo(512, 300);
        Run(300);
        ASSERT_TRUE(Visible(widget)) << widget;
        if (!ClickUncovered(widget)) {
            ASSERT_TRUE(ClickShown(widget)) << widget;
        }
    }
    // One step of a player's path (see SearchCase).
    void Take(const std::string& step)
    {
        SCOPED_TRACE(step);
        const size_t colon = step.find(':');
        ASSERT_NE(colon, std::string::npos);
        const std::string kind = step.substr(0, colon);
        const std::string what = step.substr(colon + 1);
        const size_t to = what.find('>');
        const std::string first = what.substr(0, to);
        const std::string second = to == std::string::npos ? std::string() : what.substr(to + 1);
        if (kind == "click") {
            ASSERT_NO_FATAL_FAILURE(ClickWhereShown(first));
        } else if (kind == "carry") {
            ASSERT_NO_FATAL_FAILURE(ClickWhereShown(first));
            Run(300);
            ASSERT_NO_FATAL_FAILURE(ClickWhereShown(second));
        } else if (kind == "give") {
            app->m_Inventory.AddItem(first, first, 0, false, false);
        } else if (kind == "use") {
            ASSERT_NO_FATAL_FAILURE(TakeFromStrip(first));
            ASSERT_NO_FATAL_FAILURE(UseOn(second));
        } else if (kind == "through") {
            ASSERT_TRUE(RunUntil([&] { return TrailerRunning(first); }, 5000));
            ASSERT_NO_FATAL_FAILURE(ClickThrough(first));
        } else {
            FAIL() << "no such step";
        }
        Run(3000);
    }
    // The search in front of the player: the mine's pit while its close-up is open, else the scene's.
    THiddenObjectGame* GameOf(GameState state)
    {
        TGameScreen* screen = app->GetScene(state);
        if (auto* mine = dynamic_cast<TScreen_3_5*>(screen); mine && mine->m_bZoom1)
            return &mine->m_zoom1;
        return screen ? screen->GetHiddenObjectGame() : nullptr;
    }
    // Every object the search needs found by the player's clicks, the search's steps taken whenever
    // nothing left can be clicked; the widgets of the objects the search had.
    void FindEveryObject(const SearchCase& c, std::vector<std::string>& widgets)
    {
        size_t next = 0;
        for (int round = 0; round < 40; ++round) {
            THiddenObjectGame* game = GameOf(c.state);
            ASSERT_NE(game, nullptr);
            for (const std::string& w : NeededWidgets(*game))
                if (std::find(widgets.begin(), widgets.end(), w) == widgets.end())
                    widgets.push_back(w);
            const auto left = [&] {
                std::vector<std::string> names;
                for (const std::string& w : widgets)
                    if (!FoundNow(*GameOf(c.state), w))
                        names.push_back(w);
                return names;
            };
            if (!widgets.empty() && left().empty())
                return;
            bool found = false;
            for (const std::string& w : left()) {
                if (!Visible(w) || FoundNow(*GameOf(c.state), w))
                    continue;
                MoveTo(512, 300);
                Run(100);
                if (!ClickUncovered(w))
                    continue;
                RunUntil([&] { return !GameOf(c.state)->IsFlyOutRunning(); }, 5000);
                Run(50);
                found = found || FoundNow(*GameOf(c.state), w);
            }
            if (found)
                continue;
            ASSERT_LT(next, c.unlock.size()) << "nothing left can be clicked; left: " << left().size()
                                              << (left().empty() ? "" : ", " + left().front());
            ASSERT_NO_FATAL_FAILURE(Take(c.unlock[next++]));
        }
        FAIL() << "the search does not end";
    }
    // The scene a fixture profile was saved in.
    static GameState SavedIn(const char* fixture)
    {
        TiXmlDocument doc;
        int state = STATE_NONE;
        if (doc.LoadFile((std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture).c_str()) && doc.RootElement())
            doc.RootElement()->QueryIntAttribute("state", &state);
        return static_cast<GameState>(state);
    }
    // The search played from its start to its end, then looked at after the found window, a reload
    // of the profile and a return.
    void PlaySearch(const SearchCase& c)
    {
        SCOPED_TRACE(c.name);
        if (c.profile) {
            // Another player chosen at the menu: the scenes are made anew, then the profile loaded.
            if (app) {
                app->SetState(STATE_MAIN_MENU, false);
                Run(300);
                app->CreateScenes();
            }
            ASSERT_NO_FATAL_FAILURE(LoadPlayer(c.profile, SavedIn(c.profile)));
        } else {
            ASSERT_NE(EnterScene(c.state), nullptr);
        }
        MoveTo(512, 300);
        Run(300);
        for (const char* step : c.setUp)
            ASSERT_NO_FATAL_FAILURE(Take(step));
        ASSERT_EQ(app->m_iState, c.state) << "the way to the search ends elsewhere";
        std::vector<std::string> widgets;
        ASSERT_NO_FATAL_FAILURE(FindEveryObject(c, widgets));
        if (RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 3000)) {
            ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
        }
        Run(500);
        // A scene that moves on at its search's end (to a cut-scene or the next scene) is looked at
        // when entered again.
        if (app->m_iState == c.state)
            ExpectHidden(widgets, "after the found window");
        for (const char* step : c.after)
            ASSERT_NO_FATAL_FAILURE(Take(step));
        if (app->m_iState != c.state)
            EnterScene(c.state);
        ExpectHidden(widgets, "entered after the search");
        ASSERT_NO_FATAL_FAILURE(ReloadIn(c.state, 1200));
        ExpectHidden(widgets, "after a reload");
        EnterScene(c.elsewhere);
        EnterScene(c.state);
        ExpectHidden(widgets, "after a return");
    }
};

// The player waits out the hint button's recharge in each scene: its end chimes.
TEST_F(SceneFrameAnswersTest, EverySceneChimesWhenTheHintHasRecharged)
{
    for (const SceneCase& scene : AllScenes()) {
        // The flight has no hint button: its screen ticks only the plane.
        if (scene.state == STATE_PUZZLE_2_1A)
            continue;
        ASSERT_NE(EnterScene(scene.state), nullptr) << scene.name;
        THintManager* hints = app->m_HintManager.get();
        ASSERT_NE(hints, nullptr);
        hints->m_bSkipMode = false;
        hints->m_iHintAvailable = 0;
        // A recharge that is a moment short of its end.
        hints->lastHintUse = plat::GetTickCount() - kHintRechargeMs + 100;
        Quiet();
        Run(400);
        EXPECT_EQ(hints->lastHintUse, 0u) << scene.name << ": the recharge did not end";
        EXPECT_TRUE(Started(kHintReadySound)) << scene.name;
    }
}

// Clicks in the strip with an item held: an item that does not go with the clicked one is refused
// with the game's comment, and the one pair that combines keeps the held item.
TEST_F(SceneFrameAnswersTest, EverySceneCombinesItemsAsTheGameDoes)
{
    for (const SceneCase& scene : AllScenes()) {
        THiddenObjectGame* game = EnterScene(scene.state);
        ASSERT_NE(game, nullptr) << scene.name;
        for (const char* item : {"inventory_cross", "inventory_retort_water", "inventory_ladder"})
            app->m_Inventory.AddItem(item, item, 0, false, false);
        app->m_Cursor.DetachWidget();
        game->OnItemClick(Widget("inventory_ladder"));
        ASSERT_EQ(HeldName(), "inventory_ladder") << scene.name;

        ClearComment();
        game->OnItemClick(Widget("inventory_cross"));
        EXPECT_EQ(Comment(), "It doesn't work.") << scene.name;
        ASSERT_EQ(HeldName(), "inventory_cross") << scene.name;

        game->OnItemClick(Widget("inventory_retort_water"));
        EXPECT_EQ(HeldName(), "inventory_cross") << scene.name << ": the pair that combines";
        app->m_Cursor.DetachWidget();
    }
}

// A new player's camp opens with its cut-scene and the strip out of the way; a saved player loaded from
// there finds the strip showing the items it holds when raised.
TEST_F(SceneFrameAnswersTest, AProfileLoadedOverTheCampsOpeningShowsTheStripsItems)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerInTheCamp());
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.IsHudHidden(); }, 3000));
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("NestArrival.xml", STATE_SCREEN_1_5));
    ASSERT_FALSE(app->m_Inventory.m_vItems.empty());
    MoveTo(512, 300);
    Run(200);
    MoveTo(512, 760);
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.m_bPanelUp; }, 2000));
    Run(1000);
    const std::string item = app->m_Inventory.m_vItems.front().inventoryWidgetName;
    EXPECT_EQ(Prop(item, "Visible"), "1") << item;
    EXPECT_EQ(Prop("GAMEMENU_ListTarget", "Visible"), "0");
}

// A profile loaded over a cut-scene that had the strip out of the way: every scene that does not open
// with a cut-scene of its own has the strip back.
TEST_F(SceneFrameAnswersTest, EverySceneEnteredOverAHiddenStripHasItBack)
{
    const GameState ownCutScene[] = {STATE_SCREEN_1_1, STATE_SCREEN_1_8, STATE_PUZZLE_2_1A, STATE_SCREEN_2_2,
                                     STATE_SCREEN_3_1, STATE_SCREEN_3_2, STATE_SCREEN_3_3};
    for (const SceneCase& scene : AllScenes()) {
        if (std::find(std::begin(ownCutScene), std::end(ownCutScene), scene.state) != std::end(ownCutScene))
            continue;
        if (!app)
            StartSilent();
        app->m_Inventory.HideHud();
        ASSERT_NE(EnterScene(scene.state), nullptr) << scene.name;
        EXPECT_FALSE(app->m_Inventory.IsHudHidden()) << scene.name;
    }
}

// The scenes whose search ends the shared way: afterwards nothing of the scene answers a click and the
// object widgets stay hidden.
TEST_F(SceneFrameAnswersTest, TheSharedEndOfASearchLeavesNothingToClick)
{
    const GameState shared[] = {STATE_SCREEN_1_3,  STATE_SCREEN_1_5,  STATE_SCREEN_1_6B, STATE_SCREEN_1_10,
                                STATE_PUZZLE_2_1A, STATE_PUZZLE_2_4A, STATE_PUZZLE_2_6B, STATE_SCREEN_2_7,
                                STATE_SCREEN_3_1,  STATE_SCREEN_3_4,  STATE_SCREEN_3_6,  STATE_SCREEN_4_1,
                                STATE_SCREEN_4_2,  STATE_SCREEN_4_4};
    for (GameState state : shared) {
        THiddenObjectGame* game = EnterScene(state);
        ASSERT_NE(game, nullptr) << state;
        // A scene with no target of its own gets one to lose.
        if (game->m_TargetObjects.empty())
            game->AddTargetObject("Target_Back", 5);
        game->OnAllObjectsFound();
        EXPECT_TRUE(game->m_TargetObjects.empty()) << state;
        EXPECT_TRUE(game->m_HiddenObjects.empty()) << state;
    }
}

// Every search a player ends, reached by the player's path: the found objects stay hidden after the
// found window, after the profile is loaded again and after a return.
TEST_F(SceneFrameAnswersTest, FoundObjectsStayHiddenAfterTheWindowAReloadAndAReturn)
{
    const SearchCase cases[] = {
        {STATE_SCREEN_1_1, "1_1", STATE_SCREEN_1_2, nullptr, {"through:Trailer0101A"}, {"click:Target_Tent"}, {}},
        {STATE_SCREEN_1_2, "1_2", STATE_SCREEN_1_1, nullptr, {},
         {"click:Target_Lemur", "click:Target_BackPack", "click:Target_TapeRecorder"}, {}},
        {STATE_SCREEN_1_4, "1_4", STATE_SCREEN_1_3, nullptr, {},
         {"carry:domkrat>domkrat_target", "click:water_target"}, {}},
        {STATE_SCREEN_1_6A, "1_6A", STATE_SCREEN_1_5, nullptr, {}, {}, {}},
        {STATE_SCREEN_1_8, "1_8", STATE_SCREEN_1_10, nullptr, {"through:Trailer0108A"}, {}, {"through:Trailer0108B"}},
        // The trip's end moves on to the landing, whose opening cut-scene then has been seen.
        {STATE_SCREEN_1_7, "1_7", STATE_SCREEN_1_3, nullptr, {}, {}, {}},
        {STATE_SCREEN_1_9, "1_9", STATE_SCREEN_1_10, nullptr, {},
         {"click:Target_Zoom1", "carry:zoom1_brush_1>zoom1_target"}, {}},
        {STATE_SCREEN_2_3, "2_3", STATE_SCREEN_2_2, nullptr, {}, {"click:Target_Zoom1", "click:zoom1_fore"},
         {"through:Trailer0203A", "through:Trailer0203B", "through:Trailer0203C"}},
        {STATE_SCREEN_2_5, "2_5", STATE_SCREEN_2_9, nullptr,
         {"give:inventory_lever_nepal", "use:inventory_lever_nepal>lever_target", "click:lever_target",
          "click:gorn_target"},
         {"click:buddha_target"}, {}},
        {STATE_SCREEN_2_6, "2_6", STATE_SCREEN_2_4, nullptr, {},
         {"click:fan", "carry:kalatushka>Target_Gong", "carry:neck_stone_1>Target_Necklace1",
          "carry:neck_stone_2>Target_Necklace2"},
         {}},
        {STATE_SCREEN_3_3, "3_3", STATE_SCREEN_3_4, nullptr, {"through:Trailer0303A"}, {}, {}},
        {STATE_SCREEN_3_5, "3_5", STATE_SCREEN_3_4, nullptr, {}, {}, {}},
        // Last, the searches reached from a saved player: a profile loaded sets every scene as it holds.
        {STATE_SCREEN_2_2, "2_2", STATE_SCREEN_2_7, "PlaneFresh.xml", {"through:Trailer0202A"}, {"click:Target_Zoom1"},
         {"through:Trailer0202B"}},
        {STATE_SCREEN_3_2, "3_2", STATE_SCREEN_3_1, "HutMineSearched.xml", {},
         {"carry:knife>hook_rope_target", "click:Target_coconut", "carry:dart>Target_dart", "click:darts"}, {}},
    };
    for (const SearchCase& c : cases)
        ASSERT_NO_FATAL_FAILURE(PlaySearch(c));
}

// The searches a scene opens after its first, each from a saved player standing just before it.
TEST_F(SceneFrameAnswersTest, TheLaterSearchesKeepTheirFoundObjectsHiddenToo)
{
    const SearchCase cases[] = {
        // The hut's first search, with its opening cut-scene and the closing one back to the shore.
        {STATE_SCREEN_3_2, "3_2 first", STATE_SCREEN_3_1, nullptr, {"through:Trailer0302A"},
         {"click:brick", "click:Target_DoorClosed"}, {"through:Trailer0302B"}},
        // The clearing once its picture is done: the wash, the braid laid on the grass, the duck chased.
        {STATE_SCREEN_1_4, "1_4 duck", STATE_SCREEN_1_3, "ClearingPictureDone.xml", {},
         {"click:wash_1", "carry:UO_Braid>Grass_stencil"}, {}},
        // The tent once the camp's lianas are cut: the key on the case's lock, the case opened.
        {STATE_SCREEN_1_2, "1_2 tent", STATE_SCREEN_1_1, "TentLianasCut.xml", {},
         {"click:note2", "click:hat", "carry:key>lock", "click:Target_Zoom1", "click:zoom1_TargetOpen"}, {}},
        // The mine's pit, reached by the switch, the wheel and the carriage let down.
        {STATE_SCREEN_3_5, "3_5 pit", STATE_SCREEN_3_4, "MineSwitcherWheelDiamonds.xml",
         {"use:inventory_switcher>switcher_stencil", "click:switcher_stencil", "use:inventory_wheel>Target_Wheel",
          "click:Target_Z0305", "click:Target_Z0305"},
         {}, {"through:Trailer0305B", "through:Trailer0305C"}},
        // The street's newspaper: the number dialled in the library rings the street's telephone, whose
        // coin buys it.
        {STATE_SCREEN_4_3, "4_3 newspaper", STATE_SCREEN_4_4, "LibraryNumberKnown.xml",
         {"click:Target_zoom2", "click:zoom2_phone_target_4", "click:zoom2_phone_target_1",
          "click:zoom2_phone_target_8", "click:zoom2_phone_target_6", "click:zoom2_phone_target_9",
          "click:zoom2_phone_target_3", "click:Target_goto_back", "click:Target_Screen_4_4", "click:Target_Zoom_1"},
         {"click:coin", "click:avt_target"}, {}},
    };
    for (const SearchCase& c : cases)
        ASSERT_NO_FATAL_FAILURE(PlaySearch(c));
}

} // namespace
