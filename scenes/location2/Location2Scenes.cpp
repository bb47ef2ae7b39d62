/*
 * Ties the eleven state ids of location 2 to functions that make their screens. Only function
 * pointers are handed over, so no screen is built here. A new screen needs its header above and a
 * line below.
 */
#include "scenes/location2/Location2Scenes.h"

#include "hogame/GameApp.h"
#include "scenes/common/SceneScreen.h"
#include "scenes/location2/TPuzzle_2_1A.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_3.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location2/TScreen_2_6.h"
#include "scenes/location2/TScreen_2_7.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location2/TScreen_2_9.h"

void RegisterLocation2Scenes()
{
    // Each line names its screen twice, by state id and by class, and nothing in the call checks
    // that they agree. Swapping two would open the wrong screen for a state.
    GameApp::RegisterSceneFactory(STATE_PUZZLE_2_1A, &MakeScene<TPuzzle_2_1A>);
    GameApp::RegisterSceneFactory(STATE_PUZZLE_2_4A, &MakeScene<TPuzzle_2_4A>);
    GameApp::RegisterSceneFactory(STATE_PUZZLE_2_6B, &MakeScene<TPuzzle_2_6B>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_2, &MakeScene<TScreen_2_2>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_3, &MakeScene<TScreen_2_3>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_4, &MakeScene<TScreen_2_4>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_5, &MakeScene<TScreen_2_5>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_6, &MakeScene<TScreen_2_6>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_7, &MakeScene<TScreen_2_7>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_8, &MakeScene<TScreen_2_8>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_2_9, &MakeScene<TScreen_2_9>);
}
