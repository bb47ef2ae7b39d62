// Locations 3 and 4's scenes on the sample data answer every callback their layouts name: each scene
// with its HUD and location 3's map, and the lava cave's cut-scene and closing cut-scenes.
#include "scenes/GameHarness.h"

#include "frontend/LayoutCallbacks.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"

using namespace gametest;
using fetest::ExpectAnswered;

namespace {

class Location34LayoutCallbacksTest : public GameHarness {};

TEST_F(Location34LayoutCallbacksTest, EverySceneWithItsHudAndTheMap)
{
    StartSilent();
    for (GameState state = STATE_SCREEN_3_1; state <= STATE_SCREEN_4_4; ++state) {
        TLocation34Screen* scene = Scene(state);
        ASSERT_NE(scene, nullptr) << state;
        SCOPED_TRACE(scene->Row().name);
        StopAnimations();
        app->SetState(state, false);
        Run(300);
        ExpectAnswered(scene->Row().name, scene->Row().mainLayout);
        ExpectAnswered("the HUD", "screen\\gamemenu\\layout.xml");
        if (scene->IsLocation3())
            ExpectAnswered("the map", "screen\\screen_3_3\\map_layout.xml");
    }
}

TEST_F(Location34LayoutCallbacksTest, TheLavaCavesCutScenes)
{
    StartSilent();
    auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    mine->m_bZoom2Done1 = mine->m_bZoom2Done2 = true;
    auto* cave = ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6);
    cave->m_iCurState = 3;
    StopAnimations();
    app->SetState(STATE_SCREEN_3_6, false);
    Run(1200);
    ExpectAnswered("the cave's cut-scene", "Screen\\Trailer0306A\\layout.xml");
    for (const char* folder : {"Trailer_306_end", "Trailer_306_end2", "Trailer_306_end3"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 5000));
        ExpectAnswered(folder, std::string("screen\\") + folder + "\\layout.xml");
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder));
    }
}

// The bookshelf's books and the globe's buttons name their callbacks in the layouts.
TEST_F(Location34LayoutCallbacksTest, TheLibrarysCloseUps)
{
    StartSilent();
    StopAnimations();
    app->SetState(STATE_SCREEN_4_2, false);
    Run(300);
    ExpectAnswered("the bookshelf", "screen\\Screen_4_2\\zoom_1\\layout.xml");
    ExpectAnswered("the desk", "screen\\Screen_4_2\\zoom_2\\layout.xml");
}

} // namespace

namespace {

// The street's end: its found window over the scene.
TEST_F(Location34LayoutCallbacksTest, TheStreetsFoundWindow)
{
    StartSilent();
    app->SetState(STATE_SCREEN_4_3, false);
    Run(300);
    Scene(STATE_SCREEN_4_3)->OnAllObjectsFound();
    Run(300);
    ASSERT_TRUE(app->m_FoundWindow.IsShown());
    ExpectAnswered("the street", "screen\\Screen_4_3\\layout.xml");
    ExpectAnswered("the found window", "screen\\SceneryObjectsFound\\layout.xml");
}

} // namespace
