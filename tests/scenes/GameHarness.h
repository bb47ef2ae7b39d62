#pragma once
// The game on the sample data with every location's scenes made, as the program makes them: the front
// end, the camp entered directly, through the menu or from a fixture profile, any scene of locations 2
// to 4 entered directly or from a profile, saved and loaded again, and a player's mouse on what the
// scenes show (clicks where a panorama shows a widget, drags, strokes, the strip's items taken). The
// one harness under every scene's own: a scene's harness adds only what is its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>

#include "files/XmlTestAccess.h"
#include "frontend/FrontEndHarness.h"
#include "hogame/HogameTestSupport.h"
#include "hogame/NullGameParts.h"
#include "hogame/StartSwitches.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TLocation2Hint.h"
#include "hogame/TTraectoryGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxAnimationManager.h"
#include "platform/Window.h"
#include "scenes/MapSpotReader.h"
#include "scenes/common/SceneView.h"
#include "scenes/location1/Location1Scenes.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location2/Location2Scenes.h"
#include "scenes/location2/Location2Screen.h"
#include "scenes/location34/Location34Scenes.h"
#include "scenes/location34/Location34Screen.h"
#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/TScreen_3_3.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundEngine.h"
#include "widgets/WidgetManager.h"

namespace gametest {

// The search's record that shows on the widget, and which of its copies the widget is.
inline const HiddenObject* RecordOn(const THiddenObjectGame& game, const std::string& widget, int* index = nullptr)
{
    for (const HiddenObject& o : game.m_HiddenObjects)
        for (int i = 0; i < o.count; ++i)
            if (o.Widget[i] && o.Widget[i]->GetName() == widget) {
                if (index)
                    *index = i;
                return &o;
            }
    return nullptr;
}

// The lianas' cuts of the sample data: the guide's top-left corner at each key of the path.
inline const std::vector<std::pair<int, int>> kLianaCuts[5] = {
    {{368, 110}, {368, 290}, {368, 470}},
    {{598, 110}, {598, 290}, {598, 470}},
    {{290, 110}, {480, 290}, {670, 470}},
    {{488, 470}, {488, 290}, {488, 110}},
    {{260, 485}, {480, 485}, {720, 485}},
};
// The mosaic's slots for the stones 6 down to 1.
inline const char* const kMosaicSlots[6] = {"puzzlec_p8b", "puzzlec_p7a", "puzzlec_p2b",
                                            "puzzlec_p6a", "puzzlec_p4a", "puzzlec_p2a"};

// Where a hint effect glows: a point and its layer.
struct EffectAt {
    int x, y, layer;
    bool operator==(const EffectAt& o) const { return x == o.x && y == o.y && layer == o.layer; }
};
// The hint effects a screen shows, by where they glow.
struct RecordingHints : hotest::NullHintManager {
    void ShowHintEffect(int x, int y, int layer) override { effects.push_back({x, y, layer}); }
    std::vector<EffectAt> effects;
};

inline constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";
inline constexpr const char* kFadeIn = "screen\\fadeinfadeout\\fadein_animation.xml";

// The strip, counting the presses passed on to it.
struct CountingStrip : hotest::NullInventory {
    bool OnMouseDown(int, int, int, int) override
    {
        ++presses;
        return false;
    }
    int presses = 0;
};

// The widget of the instruction's loose piece 2 to 6.
inline std::string InstructionPiece(int n) { return "puzzle_3_3b_part_" + std::to_string(n); }

class GameHarness : public fetest::FrontEndHarness {
protected:
    void SetUp() override
    {
        FrontEndHarness::SetUp();
        TZoomScreenFrame::gInstanceCounter = 0;
        TTraectoryGame::gInstanceCounter = 0;
        RegisterLocation1Scenes();
        if (lastLocation >= 2)
            RegisterLocation2Scenes();
        if (lastLocation >= 3)
            RegisterLocation34Scenes();
    }
    void TearDown() override
    {
        FrontEndHarness::TearDown();
        TZoomScreenFrame::gInstanceCounter = 0;
        TTraectoryGame::gInstanceCounter = 0;
        // A test that gave the game a drawn display (screenshot::GiveDisplay) set the desktop's size.
        plat::SetDesktopSizeOverride(0, 0);
    }
    // The last location whose scenes the game makes: every one, as the program makes them, unless a
    // test's game is made without the later ones (what a scene itself builds of them is seen there).
    int lastLocation = 4;

    // A key press, an event settled and an event handed to the window stay at hand beside the mouse's
    // Press, the frames' Settle and the strip's Give below.
    using FrontEndHarness::Press;
    using FrontEndHarness::Settle;
    using PlayHarness::Give;

    // The game started and the camp entered at once (a new player's first visit).
    void EnterCamp()
    {
        StartGame();
        GiveMusicTracks();
        // The effect table, so that the effects the camp plays can be read back (silent here).
        app->m_SoundEffects.LoadTable();
        // The logos' animations would move the game on to the next logo.
        gAnimationManager->StopAll();
        app->SetState(STATE_SCREEN_1_1, false);
    }

    // The camp entered with the opening cut-scene taken away at once; the scene object.
    TScreen_1_1* EnterCampPastCutScene()
    {
        EnterCamp();
        gLayoutManager->UnloadLayout("screen\\Trailer0101A\\layout.xml");
        return Camp();
    }

    // The sound thread is down in tests: the music player gets five silent tracks so that the track it
    // is asked for can be read back.
    void GiveMusicTracks()
    {
        if (app->m_pMusicPlayer && app->m_pMusicPlayer->m_tracks.empty())
            app->m_pMusicPlayer->m_tracks.resize(5);
    }
    int MusicTrack() const
    {
        MusicPlayer* player = app->m_pMusicPlayer;
        if (!player)
            return 0;
        return player->m_uIncomingTrack ? player->m_uIncomingTrack : player->m_uCurrentTrack;
    }

    TScreen_1_1* Camp() { return dynamic_cast<TScreen_1_1*>(app->GetScene(STATE_SCREEN_1_1)); }
    // The scene the helpers for items held, targets and pickable objects answer for: the camp, unless a
    // scene's harness names its own.
    GameState sceneAtHand = STATE_SCREEN_1_1;
    THiddenObjectGame* AtHand() { return dynamic_cast<THiddenObjectGame*>(app->GetScene(sceneAtHand)); }
    TLocation1Hint* Location() { return dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get()); }

    static std::string Prop(const std::string& widget, const std::string& property)
    {
        return hotest::Prop(widget, property);
    }
    static bool Visible(const std::string& widget) { return Prop(widget, "Visible") == "1"; }
    // The HUD's pieces a player can see: the widgets of its layout shown with their top inside the
    // screen, and the pictures of the HUD's picture list that are shown (they lie in the scene's layouts).
    std::vector<std::string> HudInView()
    {
        std::vector<std::string> names;
        if (const auto* widgets = gLayoutManager->GetLayoutWidgets(app->m_InGameMenu.GetGameMenuLayout()))
            for (hxWidget* w : *widgets) {
                const std::string name = w->GetName();
                const double top = std::stod(Prop(name, "Top")) + std::stod(Prop(name, "OffsetTop"));
                if (Visible(name) && top < 768)
                    names.push_back(name);
            }
        for (const auto& [name, item] : app->m_HOListPic.m_Items)
            if (Visible(item.widgetName))
                names.push_back(item.widgetName);
        return names;
    }
    // What the hint window last said, and that emptied.
    std::string Comment() const { return app->m_HintWindow ? app->m_HintWindow->HintBoxText : std::string(); }
    void ClearComment()
    {
        if (app->m_HintWindow)
            app->m_HintWindow->HintBoxText.clear();
    }

    static AnimationContainer* Anim(const std::string& name)
    {
        return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
    }
    static bool Playing(const std::string& name)
    {
        AnimationContainer* a = Anim(name);
        return a && !a->m_bPaused;
    }

    // Where the widget is on the screen now (its layer's scroll offset included).
    static bool ScreenCentre(const std::string& name, int& x, int& y)
    {
        hxWidget* widget = gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
        if (!widget)
            return false;
        x = static_cast<int>(widget->GetLeft() + widget->GetLayerOffsetX()) + widget->GetWidth() / 2;
        y = static_cast<int>(widget->GetTop() + widget->GetLayerOffsetY()) + widget->GetHeight() / 2;
        return true;
    }
    // A player's click on the widget where the panorama shows it.
    bool ClickShown(const std::string& name)
    {
        int x = 0;
        int y = 0;
        if (!ScreenCentre(name, x, y))
            return false;
        ClickAt(x, y);
        return true;
    }
    void ClickAt(int x, int y)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, 1);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    void MoveTo(int x, int y)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    void RunMs(int ms)
    {
        RunUntil([] { return false; }, ms);
    }
    // The widget is in the open part of the screen (clear of the arrows and the strip).
    static bool InView(const std::string& name)
    {
        int x = 0, y = 0;
        return ScreenCentre(name, x, y) && x > 90 && x < 930 && y < 640;
    }
    // Drags a panorama by dx pixels from a point on the ground.
    void Drag(int dx)
    {
        const int x = dx > 0 ? 200 : 800;
        const int y = 440;
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, 1);
        for (int step = 1; step <= 4; ++step)
            Feed(plat::InputEvent::Type::MouseMove, x + dx * step / 4, y, 0);
        Feed(plat::InputEvent::Type::ButtonUp, x + dx, y, 1);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
    }
    // The widget brought into the open part of the screen by dragging the panorama towards it.
    void DragIntoView(const std::string& name)
    {
        for (int i = 0; i < 4 && !InView(name); ++i) {
            int x = 0, y = 0;
            ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
            Drag(std::clamp(512 - x, -500, 500));
            RunMs(100);
        }
        ASSERT_TRUE(InView(name)) << name;
    }

    // The main menu shown and its fade-in over.
    void WaitForTheMenu()
    {
        ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 20000));
        ASSERT_TRUE(RunUntil([&] { return !Menu()->m_bBusy; }, 3000));
    }
    // The game started with "-screen 101" (the camp), a new player "Tester" named in the menu and Play
    // pressed: the camp is entered, its opening cut-scene starting.
    void StartAsANewPlayerInTheCamp() { StartAsANewPlayerWith("-screen 101", STATE_SCREEN_1_1); }
    // The game started with the switch, a new player "Tester" named in the menu and Play pressed: the
    // switch's scene is entered.
    void StartAsANewPlayerWith(const std::string& screenSwitch, GameState state)
    {
        plat::SetCommandLine("quorvane " + screenSwitch);
        Start();
        app->m_iStartScreen = ReadStartScreenCode(plat::GetCommandLine());
        GiveMusicTracks();
        WaitForTheMenu();
        Type("Tester");
        Press(kKeyReturn);
        ASSERT_TRUE(Click("menu_play"));
        ASSERT_TRUE(RunUntilState(state, 5000));
    }
    // The opening cut-scene clicked through phrase by phrase.
    void ClickThroughTheCutScene()
    {
        ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\Trailer0101A\\start.xml"); }, 3000));
        for (int i = 0; i < 6 && gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"); ++i) {
            ASSERT_TRUE(Click("Trailer0101A_Back"));
            RunMs(800);
        }
        ASSERT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);
    }

    // The program ends (its main loop is over) and is started again on the same profile folder,
    // through the logos to the main menu.
    void StartProgramAgain()
    {
        CloseProgram();
        hxShutdown();
        hxRegisterCallback::Clear();
        plat::ResetMessageQueue();
        FreeFileIndex();
        THiddenObjectGame::gInstanceCounter = 0;
        Start();
        GiveMusicTracks();
        WaitForTheMenu();
    }

    // Takes an item of the inventory on the cursor and uses it on the outline it shows.
    void UseItemOn(const std::string& item, const std::string& stencil)
    {
        ASSERT_TRUE(Click(item)) << item;
        ASSERT_EQ(app->m_Cursor.GetAttachedWidget(), gLayoutManager->FindWidget(item)) << item;
        RunMs(50);
        ASSERT_TRUE(Visible(stencil)) << stencil;
        ASSERT_TRUE(ClickShown(stencil));
        RunMs(300);
    }
    // The tent put up from its four parts in an order that works, the strip raised first by the pointer
    // at the bottom edge.
    void PutUpTheTent()
    {
        MoveTo(512, 760);
        ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.m_bPanelUp; }, 2000));
        RunMs(1000);
        UseItemOn("inventory_stake", "s1_1_tent4_stencil");
        UseItemOn("inventory_tent", "s1_1_tent1_stencil");
        UseItemOn("inventory_sticks", "s1_1_tent2_stencil");
        UseItemOn("inventory_s1_rope", "s1_1_tent3_stencil");
    }

    // The camp's panorama at rest.
    bool Settled()
    {
        TScreen_1_1* camp = Camp();
        return camp && std::abs(camp->m_Panorama.m_position - camp->m_Panorama.m_target) < 2.0f;
    }
    // Scrolls by hovering an arrow until the widget is well inside the screen.
    void BringIntoView(const std::string& name)
    {
        int x = 0, y = 0;
        for (int i = 0; i < 100; ++i) {
            ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
            if (x > 120 && x < 960)
                break;
            const char* arrow = x <= 120 ? "ScrollLeft" : "ScrollRight";
            int ax = 0, ay = 0;
            ASSERT_TRUE(ScreenCentre(arrow, ax, ay));
            MoveTo(ax, ay);
            RunMs(600);
            MoveTo(512, 300);
            RunUntil([&] { return Settled(); }, 3000);
        }
        ASSERT_TRUE(x > 120 && x < 960) << name << " at " << x;
    }
    // The camp's hidden objects in the sample data.
    static const std::vector<std::string>& CampObjects()
    {
        static const std::vector<std::string> objects = {"s1_1_HO_axe", "s1_1_HO_bottle", "s1_1_HO_boot",
                                                         "s1_1_HO_hat", "s1_1_HO_map",    "s1_1_HO_lamp"};
        return objects;
    }

    // The game through its logos into the menu, then on the fixture profile as Play loads it; the camp
    // entered and its fade-in over.
    void StartCamp(const std::string& fixture = "CampTentStanding.xml") { LoadProfile(fixture, STATE_SCREEN_1_1); }
    // Loads the profile file as Play in the main menu does.
    void LoadCamp()
    {
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_1);
        Run(1500);
    }
    // The game saves the profile, as it does when the camp is left.
    void SaveProfile() { app->SaveGame(profile); }

    TZoomScreenFrame& Mini() { return app->m_miniZoomFrame; }
    TZoomScreenFrame& Big() { return app->m_zoomFrame; }
    static bool Tweening(const TZoomScreenFrame& frame)
    {
        return frame.m_pTweenAnimation && !frame.m_pTweenAnimation->m_bPaused;
    }
    // Runs until neither frame grows or shrinks.
    bool Settle(int maxMs = 3000)
    {
        const bool done = RunUntil([&] { return !Tweening(Mini()) && !Tweening(Big()); }, maxMs);
        Run(50);
        return done;
    }
    void Run(int ms) { RunMs(ms); }

    // Puts an item of the strip on the cursor as a click on it in the strip does.
    void Hold(const std::string& inventoryWidget)
    {
        hxWidget* item = gLayoutManager->FindWidget(inventoryWidget);
        ASSERT_NE(item, nullptr) << inventoryWidget;
        AtHand()->OnItemClick(item);
        Run(30);
    }
    // An item put into the strip and taken on the cursor.
    void HoldNew(const char* item)
    {
        Give(item);
        Hold(item);
    }
    hxWidget* Held() { return app->m_Cursor.GetAttachedWidget(); }
    std::string HeldName()
    {
        hxWidget* held = Held();
        return held ? held->GetName() : "";
    }
    // The scene's answer to a click on one of its targets (what the target's widget runs).
    void Target(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        AtHand()->OnTargetClick(w);
    }
    bool HasTarget(const std::string& name) { return TargetRecord(name) != nullptr; }
    const TargetObject* TargetRecord(const std::string& name) { return TargetOn(*AtHand(), name); }
    bool PickableShown(const std::string& widget)
    {
        const PickableObject* p = PickableOn(*AtHand(), widget);
        return p && p->bVisible;
    }
    int PickableRecords(const std::string& widget)
    {
        int n = 0;
        for (const PickableObject& p : AtHand()->m_PickableObjects)
            n += p.widgetName == widget;
        return n;
    }
    // A click on a pickable object's widget, as its callback answers it.
    void Pick(const std::string& widget)
    {
        PickableObject* p = PickableOn(*AtHand(), widget);
        if (!p) {
            ADD_FAILURE() << "no pickable " << widget;
            return;
        }
        AtHand()->OnPickableObjectClick(gLayoutManager->FindWidget(widget), p);
    }
    // A scene's target record on the widget and its pickable object's record (null: none).
    static const TargetObject* TargetOn(const THiddenObjectGame& game, const std::string& widget)
    {
        for (const TargetObject& t : game.m_TargetObjects)
            if (t.Widget == widget)
                return &t;
        return nullptr;
    }
    static PickableObject* PickableOn(THiddenObjectGame& game, const std::string& widget)
    {
        for (PickableObject& p : game.m_PickableObjects)
            if (p.widgetName == widget)
                return &p;
        return nullptr;
    }
    // An attribute of the scene element "<scene>" of "<scene>_State" in a profile file on disk ("" when
    // the file, the element or the attribute is missing).
    static std::string AttributeIn(const std::string& file, const std::string& scene, const char* attribute)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(file.c_str()) || !doc.RootElement())
            return "";
        TiXmlElement* e = doc.RootElement()->FirstChildElement((scene + "_State").c_str());
        e = e ? e->FirstChildElement(scene.c_str()) : nullptr;
        const char* v = e ? e->Attribute(attribute) : nullptr;
        return v ? v : "";
    }
    bool HasItem(const char* inventoryWidget) { return app->m_pInventory->HasItem(inventoryWidget); }

    // A click where the widget is shown, and the game's answer to it.
    bool ClickOn(const std::string& name)
    {
        if (!ClickShown(name))
            return false;
        Run(20);
        return true;
    }
    // A press of the left (1) or right (3) button and its release at a point of the screen.
    void ClickButton(int x, int y, int button)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(20);
    }
    void Press(int x, int y, int button = 1)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 0);
        Run(20);
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Run(20);
    }
    void DragTo(int x, int y)
    {
        Feed(plat::InputEvent::Type::MouseMove, x, y, 1);
        Run(20);
    }
    void Release(int x, int y, int button = 1)
    {
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(20);
    }
    // A press, moves with the button held and a release, as a player's stroke.
    void Stroke(const std::vector<std::pair<int, int>>& points)
    {
        Press(points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i)
            DragTo(points[i].first, points[i].second);
        Release(points.back().first, points.back().second);
    }
    // The stroke of a player along the key points, in steps of at most 20 pixels.
    void TraceCut(const std::vector<std::pair<int, int>>& keys)
    {
        std::vector<std::pair<int, int>> points{keys[0]};
        for (size_t k = 1; k < keys.size(); ++k) {
            const auto [x0, y0] = keys[k - 1];
            const auto [x1, y1] = keys[k];
            const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 20 + 1;
            for (int i = 1; i <= steps; ++i)
                points.push_back({x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps});
        }
        Stroke(points);
    }
    // A drag of a cross-beam's picture by dx, dy.
    void DragBeam(const std::string& name, int dx, int dy)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
        Stroke({{x, y}, {x + dx / 3, y + dy / 3}, {x + 2 * dx / 3, y + 2 * dy / 3}, {x + dx, y + dy}});
    }

    // A click on the widget at a point where nothing lies over it (the limbs cross as they turn).
    void ClickWhereShown(const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        Vyrn::WidgetManager* manager = Vyrn::gLayoutApp->GetWidgetManager();
        const int left = static_cast<int>(widget->GetLeft());
        const int top = static_cast<int>(widget->GetTop());
        for (int dy = widget->GetHeight() / 2; dy < widget->GetHeight(); dy += 3)
            for (int dx = 1; dx < widget->GetWidth(); dx += 3) {
                for (int y : {top + dy, top + widget->GetHeight() - 1 - dy}) {
                    if (manager->GetEnabledWidgetAt(left + dx, y) != widget->GetWidget())
                        continue;
                    ClickAt(left + dx, y);
                    Run(30);
                    return;
                }
            }
        Vyrn::Widget* over = manager->GetEnabledWidgetAt(left + widget->GetWidth() / 2, top + widget->GetHeight() / 2);
        FAIL() << name << " is covered everywhere, by " << (over ? over->GetName() : std::string("nothing"));
    }
    // The pointer moved up into the scene, so that the strip goes down out of the way.
    void LowerStrip()
    {
        MoveTo(512, 300);
        Run(300);
    }
    // A player's click on something shown in the scene (or an open view), the strip lowered first.
    void ClickInScene(const std::string& name)
    {
        LowerStrip();
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(50);
    }
    // The found window's OK, as the player closes it once it has come up.
    void CloseFoundWindow(int maxMs = 3000)
    {
        ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, maxMs));
        Run(500);
        ASSERT_TRUE(ClickShown("sof_ok"));
        ASSERT_TRUE(RunUntil([&] { return !app->m_FoundWindow.IsShown(); }, 3000));
        Run(100);
    }
    // Takes the item from the strip as a player does: the strip rises under the pointer, the item is
    // clicked and hangs on the cursor.
    void TakeFromStrip(const std::string& item)
    {
        MoveTo(512, 745);
        Run(800);
        // A strip of more than eight items is scrolled by its arrows until the item is on it.
        for (int i = 0; i < 10; ++i) {
            hxWidget* widget = gLayoutManager->FindWidget(item);
            ASSERT_NE(widget, nullptr) << item;
            const float left = widget->GetLeft();
            if (left < 195.0f) {
                ASSERT_TRUE(ClickOn("GAMEMENU_LArrow"));
            } else if (left > 195.0f + 80 * 7) {
                ASSERT_TRUE(ClickOn("GAMEMENU_RArrow"));
            } else {
                break;
            }
            Run(3000);
        }
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(item, x, y)) << item;
        ASSERT_EQ(Prop(item, "Visible"), "1") << item;
        ClickAt(x, y);
        Run(50);
        ASSERT_NE(Held(), nullptr) << item;
        ASSERT_EQ(std::string(Held()->GetName()), item);
    }
    // A thing of the scene clicked where it lies and flown into the strip as the item.
    void TakeIntoStrip(const std::string& widget, const char* item)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        hxWidget* flown = gLayoutManager->FindWidget(item);
        ASSERT_TRUE(RunUntil([&] { return HasItem(item) && !app->m_Inventory.ContainsWidget(flown); }, 5000))
            << widget;
        Run(100);
    }
    // Uses the item on the cursor on a place of the open view.
    void UseOn(const std::string& place)
    {
        MoveTo(512, 300);
        Run(50);
        ASSERT_EQ(Prop(place, "Visible"), "1") << place;
        ASSERT_TRUE(ClickShown(place)) << place;
        Run(50);
    }
    // The magnifier path of the sample data: the guide's centre at the ends of the 32 segments
    // (four rows of seven joined by drops, then a last drop).
    static std::vector<std::pair<int, int>> PathPoints()
    {
        std::vector<std::pair<int, int>> points;
        const int rows[] = {150, 260, 370, 480};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 8; ++i)
                points.push_back({r % 2 == 0 ? 200 + 80 * i : 760 - 80 * i, rows[r]});
        points.push_back({200, 580});
        return points;
    }

    // An attribute of the camp's state element in the saved profile.
    std::string SavedFlag(const char* name) { return AttributeIn(profile, "Screen_1_1", name); }

    // Every animation stopped, as leaving a screen stops them; the list's pictures let go of theirs, as
    // they do when a screen is left.
    void StopAnimations()
    {
        gAnimationManager->StopAll();
        app->m_HOListPic.DropAnimations();
    }

    // The game started and the screen entered at once, its fade-in over.
    void EnterScreen(GameState state)
    {
        StartGame();
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        gAnimationManager->StopAll();
        app->SetState(state, false);
        Run(1200);
    }
    // The fixture profile of the test data as the current player's profile file.
    void CopyFixtureProfile(const std::string& fixture)
    {
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, profile,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Through the menu onto the fixture profile as Play loads it (the effect table read, as the program
    // reads it as it starts); the profile's scene entered and its fade-in over.
    void LoadProfile(const std::string& fixture, GameState expected)
    {
        StartToMenu();
        CopyFixtureProfile(fixture);
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, expected);
        Run(1500);
    }

    // A fixture profile loaded as Play loads it, into the game already running (or started first).
    void LoadPlayer(const std::string& fixture, GameState expected)
    {
        if (!app) {
            ASSERT_NO_FATAL_FAILURE(LoadProfile(fixture, expected));
            return;
        }
        CopyFixtureProfile(fixture);
        StopAnimations();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, expected);
        Run(1500);
    }
    // A new player "Tester" named in the menu of a game started with "-screen <code>"; the screen
    // entered and its fade-in over.
    void StartAsNewPlayerIn(int code, GameState state)
    {
        ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen " + std::to_string(code), state));
        menuPlayer = true;
        app->m_SoundEffects.LoadTable();
        Run(1200);
    }
    // The file the game saves the current player's profile to (the fixture's when no player was
    // named in the menu).
    std::string ProfileFile()
    {
        const std::string file = menuPlayer && app->m_pMenu ? app->m_pMenu->GetProfileFileName() : std::string();
        return file.empty() ? profile : file;
    }
    // The screen's answer to a click on one of its targets (what the target's widget runs).
    void ClickTargetOf(THiddenObjectGame& screen, const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        screen.OnTargetClick(w);
    }
    // The strip gets the item and the cursor takes it, as a click on it in the strip does.
    void HoldItemOn(THiddenObjectGame& screen, const char* item)
    {
        app->m_pInventory->AddItem(item, item, 0, true, true);
        hxWidget* w = gLayoutManager->FindWidget(item);
        ASSERT_NE(w, nullptr) << item;
        screen.OnItemClick(w);
        ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr) << item;
    }
    // The screen's answer to a click on one of its pickable objects.
    void PickOn(THiddenObjectGame& screen, const std::string& widget)
    {
        PickableObject* p = PickableOn(screen, widget);
        if (!p)
            FAIL() << "no pickable " << widget;
        screen.OnPickableObjectClick(gLayoutManager->FindWidget(widget), p);
        Run(50);
    }
    // The cursor kind of the screen's target on the widget, 0 when it is no target.
    static int TargetCursorOf(const THiddenObjectGame& screen, const std::string& widget)
    {
        const TargetObject* t = TargetOn(screen, widget);
        return t ? t->Cursor : 0;
    }
    // One push on each of the windmill's five barrels, as fast as a player clicks.
    void PushAllBarrels()
    {
        for (int i = 1; i <= 5; ++i) {
            int x = 0;
            int y = 0;
            ASSERT_TRUE(ScreenCentre("puzzlea_mantra_" + std::to_string(i), x, y));
            ClickAt(x, y);
            Run(20);
        }
    }
    // The effect's voice has been started since Quiet() rewound it.
    bool Started(int effect)
    {
        const auto found = app->m_SoundEffects.m_effects.find(effect);
        if (found == app->m_SoundEffects.m_effects.end())
            return false;
        const SoundVoice* v = SoundGetVoice(found->second.m_uVoice);
        return v && (v->m_uFlags.load() & SOUND_VOICE_STARTED);
    }
    // Every effect that does not loop rewound.
    void Quiet()
    {
        for (auto& [id, entry] : app->m_SoundEffects.m_effects)
            if (!entry.m_bLooping)
                SoundRewind(entry.m_uVoice);
    }
    // The game saves the profile, as it does when the player leaves for the menu.
    void SaveNow() { app->SaveGame(ProfileFile()); }
    // Saved and loaded again as Play loads it, back in the same screen.
    void ReloadIn(GameState state, int settleMs = 300)
    {
        SaveNow();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, state);
        Run(settleMs);
    }
    // The game saved and its profile loaded again, as Play does after a restart: nothing of this run's
    // animations lives on, and the scene has faded in.
    void SaveAndReload(GameState state)
    {
        SaveNow();
        StopAnimations();
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, state);
        ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
        Run(100);
    }
    // The scene left for another and entered again: its element saved as it is left and read back as
    // it is entered.
    void Reenter(GameState scene, GameState awayTo, int settleMs = 1200)
    {
        app->GetScene(scene)->SaveState();
        app->SetState(awayTo, false);
        Run(200);
        app->SetState(scene, false);
        Run(settleMs);
    }
    bool menuPlayer = false;

    template <class Screen>
    Screen* ScreenOf(GameState state)
    {
        return dynamic_cast<Screen*>(app->GetScene(state));
    }
    TLocation2Screen* Location2(GameState state) { return ScreenOf<TLocation2Screen>(state); }
    TLocation2Hint* Hints() { return GameLocation2Hint(); }

    // The fade-out run to its end (the way on taken).
    bool RunOutFadeOut(int maxMs = 5000)
    {
        const bool ended = RunUntil([] { return !Playing(kFadeOut); }, maxMs);
        Run(100);
        return ended;
    }

    // The element "<name>" of "<name>_State" in the document in memory.
    TiXmlElement* StateElement(const std::string& name)
    {
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        return root ? root->FirstChildElement((name + "_State").c_str()) : nullptr;
    }
    TiXmlElement* ClassElement(const std::string& name)
    {
        TiXmlElement* state = StateElement(name);
        return state ? state->FirstChildElement(name.c_str()) : nullptr;
    }
    static std::vector<std::string> Children(TiXmlElement* e)
    {
        std::vector<std::string> names;
        for (TiXmlElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
            names.push_back(c->Value());
        return names;
    }
    static std::vector<std::string> Attributes(TiXmlElement* e)
    {
        std::vector<std::string> names;
        for (TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
            names.push_back(a->Name());
        return names;
    }
    // An attribute of the class element as saved in the profile file ("" when missing).
    std::string Saved(const std::string& name, const char* attribute) { return AttributeIn(ProfileFile(), name, attribute); }
    // An attribute of the class element as the game saves it now.
    std::string SavedNow(const std::string& name, const char* attribute)
    {
        SaveNow();
        return Saved(name, attribute);
    }
    // The stage of a scene's object game ("m_iCurState" of its "HiddenObjectGame") as saved now.
    std::string SavedStage(const std::string& name)
    {
        SaveNow();
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return "";
        TiXmlElement* e = doc.RootElement()->FirstChildElement((name + "_State").c_str());
        e = e ? e->FirstChildElement(name.c_str()) : nullptr;
        e = e ? e->FirstChildElement("HiddenObjectGame") : nullptr;
        const char* v = e ? e->Attribute("m_iCurState") : nullptr;
        return v ? v : "";
    }
    bool SavedState(const std::string& name)
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return false;
        TiXmlElement* e = doc.RootElement()->FirstChildElement((name + "_State").c_str());
        return e && e->FirstChildElement(name.c_str());
    }
    // A cut-scene over the scene is up while its layout is loaded.
    static bool TrailerRunning(const std::string& folder)
    {
        return gLayoutManager->GetLayoutWidgets("screen\\" + folder + "\\layout.xml") != nullptr;
    }
    // The cut-scene clicked through phrase by phrase.
    void ClickThrough(const std::string& folder)
    {
        for (int i = 0; i < 8 && TrailerRunning(folder); ++i) {
            Run(1000);
            if (TrailerRunning(folder)) {
                ASSERT_TRUE(Click(folder + "_Back"));
            }
        }
        Run(1000);
        ASSERT_FALSE(TrailerRunning(folder));
    }
    // The scene's object record whose first place is the widget (null: none), and whether it is found.
    static const HiddenObject* ObjectOn(const THiddenObjectGame& game, const std::string& widget)
    {
        for (const HiddenObject& o : game.m_HiddenObjects)
            if (o.Widget[0] && o.Widget[0]->GetName() == widget)
                return &o;
        return nullptr;
    }
    static bool FoundOn(const THiddenObjectGame& game, const std::string& widget)
    {
        const HiddenObject* o = ObjectOn(game, widget);
        return o && o->bFound[0];
    }
    int SavedProfileState()
    {
        TiXmlDocument doc;
        int state = -1;
        if (doc.LoadFile(ProfileFile().c_str()) && doc.RootElement())
            doc.RootElement()->QueryIntAttribute("state", &state);
        return state;
    }

    // The game up with its sound table and music, every animation stopped, no scene entered.
    void StartSilent()
    {
        StartGame();
        GiveMusicTracks();
        app->m_SoundEffects.LoadTable();
        StopAnimations();
    }

    TLocation34Screen* Scene(GameState state) { return ScreenOf<TLocation34Screen>(state); }

    // An item put into the strip; an item of the strip taken on the cursor through the scene's strip
    // listener, as a click on it does.
    void Give(const char* item) { app->m_Inventory.AddItem(item, item, 0, false, false); }
    void Hold(GameState state, const std::string& item)
    {
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        Scene(state)->OnItemClick(widget);
        Run(30);
    }
    // The scene's answer to a click on one of its targets.
    void Target(GameState state, const std::string& name)
    {
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        Scene(state)->OnTargetClick(widget);
    }
    bool HasTargetRecord(GameState state, const std::string& name) { return TargetOn(*Scene(state), name) != nullptr; }
    // The cursor kind of a target record, -1 without one.
    int TargetCursor(GameState state, const std::string& name)
    {
        const TargetObject* t = TargetOn(*Scene(state), name);
        return t ? t->Cursor : -1;
    }
    bool HasPickable(GameState state, const std::string& widget) { return PickableOn(*Scene(state), widget) != nullptr; }
    // A click on one of the scene's pickable objects.
    void Pick(GameState state, const std::string& widget)
    {
        PickableObject* p = PickableOn(*Scene(state), widget);
        if (!p) {
            ADD_FAILURE() << "no pickable " << widget;
            return;
        }
        Scene(state)->OnPickableObjectClick(gLayoutManager->FindWidget(widget), p);
        Run(30);
    }
    // A click on the widget beside its centre, where the tutorial window's blocker lies while the
    // window points at it.
    void ClickBeside(const std::string& name, int mouseY = 300)
    {
        MoveTo(512, mouseY);
        Run(mouseY == 300 ? 300 : 800);
        ASSERT_TRUE(Visible(name)) << name;
        hxWidget* widget = gLayoutManager->FindWidget(name);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y)) << name;
        ClickAt(x - widget->GetWidth() / 2 + 2, y - widget->GetHeight() / 2 + 2);
        Run(50);
    }
    // A location-3 map piece taken from the strip and laid where the scene shows its torn outline: the
    // large piece hanging on the pointer is brought onto the outline, then a click.
    void LayMapPiece(const std::string& item)
    {
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(item));
        const std::string large = std::string("map_3_") + item.back();
        const auto spot = mapspot::SpotShown(large);
        ASSERT_TRUE(spot) << "the scene shows no outline of " << large;
        // Aimed at the outline's middle, then moved by what the piece still lacks.
        int x = spot->left + IntProp(large, "Width") / 2;
        int y = spot->top + IntProp(large, "Height") / 2;
        MoveTo(x, y);
        Run(100);
        x += spot->left - IntProp(large, "Left");
        y += spot->top - IntProp(large, "Top");
        MoveTo(x, y);
        Run(100);
        ClickAt(x, y);
        Run(500);
    }
    // The hint's glow a scene shows on the widget's centre, or none for no widget.
    static std::vector<gametest::EffectAt> GlowOn(const char* widget)
    {
        if (!widget)
            return {};
        const SceneViewOrigin at = ViewOriginAtCentre(widget);
        return {{static_cast<int>(at.x), static_cast<int>(at.y), at.layer}};
    }
    // Runs until the animation has ended.
    bool RunOut(const std::string& animation, int maxMs = 5000)
    {
        const bool ended = RunUntil([&] { return !Playing(animation); }, maxMs);
        Run(30);
        return ended;
    }
    static int IntProp(const std::string& widget, const char* property)
    {
        hxWidget* found = gLayoutManager->FindWidget(widget);
        return found ? found->GetIntByName(property) : -1;
    }
    static void SetIntProp(const std::string& widget, const char* property, int value)
    {
        hxWidget* found = gLayoutManager->FindWidget(widget);
        ASSERT_NE(found, nullptr) << widget;
        found->SetIntByName(property, value, 0);
    }

    // ---- the generator's two puzzles played by mouse ----

    TScreen_3_3* Plant() { return ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3); }
    // The steam plant opened from the scene, its view grown.
    void OpenSteamPlant()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Generator"));
        ASSERT_TRUE(RunUntil([&] { return Plant()->m_bPuzzle && Visible("p303_button"); }, 3000));
        Run(1200);
    }
    // Each pipe clicked round until it fits: a click turns it back by 60 degrees.
    void TurnPipesIntoPlace(const char* prefix, int count, const bool* straight)
    {
        for (int n = 1; n <= count; ++n) {
            const std::string pipe = prefix + std::to_string(n);
            for (int i = 0; i < 6 && !Puzzle_3_3a::PipeFits(IntProp(pipe, "Rotate"), straight[n - 1]); ++i) {
                ASSERT_TRUE(Visible(pipe)) << pipe;
                ASSERT_TRUE(ClickShown(pipe)) << pipe;
                Run(30);
            }
            ASSERT_TRUE(Puzzle_3_3a::PipeFits(IntProp(pipe, "Rotate"), straight[n - 1])) << pipe;
        }
    }
    static void TileCellCentre(int column, int row, int& x, int& y)
    {
        x = Puzzle_3_3a::CellLeft(column) + 23;
        y = Puzzle_3_3a::CellTop(row) + 23;
    }
    // A tile pressed in its cell and carried cell by cell along the way.
    void SlideTile(int fromColumn, int fromRow, std::initializer_list<std::pair<int, int>> way)
    {
        int x = 0;
        int y = 0;
        TileCellCentre(fromColumn, fromRow, x, y);
        Press(x, y);
        ASSERT_NE(Plant()->m_iDragAndDropID, 0) << "no tile at " << fromColumn << "," << fromRow;
        for (const auto& [column, row] : way) {
            TileCellCentre(column, row, x, y);
            DragTo(x, y);
            Run(30);
        }
        Release(x, y);
        Run(50);
        EXPECT_EQ(Plant()->m_iDragAndDropID, 0);
    }

    // The board with the instruction's parts opened from the scene, its view grown.
    void OpenInstructionBoard()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_GeneratorInfo"));
        ASSERT_TRUE(RunUntil([&] { return Plant()->m_bPuzzle2 && !Plant()->m_bZoom1; }, 3000));
        Run(1200);
    }
    // The piece picked up where it lies, as a player clicks it.
    void PickUpPiece(int n)
    {
        ASSERT_TRUE(Visible(InstructionPiece(n))) << n;
        ASSERT_TRUE(ClickShown(InstructionPiece(n))) << n;
        Run(50);
        ASSERT_EQ(Plant()->m_iDraggedPart, n);
    }
    // The pointer carries the carried piece so that its corner lands at (left, top).
    void CarryPieceTo(int n, int left, int top)
    {
        const int x = left + IntProp(InstructionPiece(n), "PointerX");
        const int y = top + IntProp(InstructionPiece(n), "PointerY");
        MoveTo(x, y);
        Run(50);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Left"), left);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Top"), top);
    }
    // A press and release of the button where the pointer is.
    void PressHere(int button)
    {
        const int x = GetMouseX();
        const int y = app->m_pWidgetManager->m_iMouseY;
        Feed(plat::InputEvent::Type::ButtonDown, x, y, button);
        Feed(plat::InputEvent::Type::ButtonUp, x, y, button);
        RunUntil([&] { return app->m_lstQueuedInput.empty(); }, 1000);
        Run(50);
    }
    void TurnPieceUpright(int n)
    {
        for (int i = 0; i < 8 && IntProp(InstructionPiece(n), "Rotate") != 0; ++i)
            PressHere(kRightButton);
        ASSERT_EQ(IntProp(InstructionPiece(n), "Rotate"), 0);
    }
    // Picked up, turned upright, carried with its corner to (left, top) and dropped.
    void PlacePiece(int n, int left, int top)
    {
        ASSERT_NO_FATAL_FAILURE(PickUpPiece(n));
        ASSERT_NO_FATAL_FAILURE(TurnPieceUpright(n));
        ASSERT_NO_FATAL_FAILURE(CarryPieceTo(n, left, top));
        PressHere(kLeftButton);
        ASSERT_EQ(Plant()->m_iDraggedPart, 0);
    }
    static constexpr int kLeftButton = 1;
    static constexpr int kRightButton = 3;
};

} // namespace gametest
