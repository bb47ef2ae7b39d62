#pragma once
// The camp on the sample data: the game with its front end and location 1's scenes, the camp entered
// directly or reached through the main menu, and helpers that look at the camp's widgets and click them
// where the panorama shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/FrontEndHarness.h"
#include "hogame/StartSwitches.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "scenes/location1/Location1Scenes.h"
#include "scenes/location1/TScreen_1_1.h"
#include "sound/MusicPlayer.h"

namespace camptest {

class CampHarness : public fetest::FrontEndHarness {
protected:
    void SetUp() override
    {
        FrontEndHarness::SetUp();
        RegisterLocation1Scenes();
    }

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

    static std::string Prop(const std::string& widget, const std::string& property)
    {
        return hotest::Prop(widget, property);
    }
    static bool Visible(const std::string& widget) { return Prop(widget, "Visible") == "1"; }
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
        return camp && std::abs(camp->m_Panorama.mPosition - camp->m_Panorama.mTarget) < 2.0f;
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
};

} // namespace camptest
