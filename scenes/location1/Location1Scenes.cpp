/*
 * Fills the game application's table of scene makers for location 1, pairing each state with the
 * MakeScene instantiation of one scene class. Function pointers are handed over, so no scene is
 * built during the call.
 */
#include "scenes/location1/Location1Scenes.h"

#include "hogame/GameApp.h"
#include "scenes/common/SceneScreen.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_10.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location1/TScreen_1_3.h"
#include "scenes/location1/TScreen_1_4.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_6A.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_9.h"
#include "scenes/location1/TScreen_1_7.h"
#include "scenes/location1/TScreen_1_8.h"

void RegisterLocation1Scenes()
{
    // Both halves of a row must name the same scene: a wrong pairing would still compile and show
    // up when the player enters that state. A further scene of this location needs its header
    // above and its own row here.
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_1, &MakeScene<TScreen_1_1>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_3, &MakeScene<TScreen_1_3>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_5, &MakeScene<TScreen_1_5>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_6A, &MakeScene<TScreen_1_6A>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_10, &MakeScene<TScreen_1_10>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_6B, &MakeScene<TScreen_1_6B>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_9, &MakeScene<TScreen_1_9>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_2, &MakeScene<TScreen_1_2>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_4, &MakeScene<TScreen_1_4>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_7, &MakeScene<TScreen_1_7>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_8, &MakeScene<TScreen_1_8>);
}
