/*
 * Binds the ten scene states of locations 3 and 4 to the function that makes the scene class for
 * each.
 */
#include "scenes/location34/Location34Scenes.h"

#include "hogame/GameApp.h"
#include "scenes/common/SceneScreen.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"
#include "scenes/location34/TScreen_4_4.h"

// Only the addresses of the MakeScene instantiations are handed over, so no scene is constructed
// here. State and class are paired by hand on each line, and a new scene needs a line of its own
// with both halves matching.
void RegisterLocation34Scenes()
{
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_1, &MakeScene<TScreen_3_1>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_2, &MakeScene<TScreen_3_2>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_3, &MakeScene<TScreen_3_3>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_4, &MakeScene<TScreen_3_4>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_5, &MakeScene<TScreen_3_5>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_3_6, &MakeScene<TScreen_3_6>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_4_1, &MakeScene<TScreen_4_1>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_4_2, &MakeScene<TScreen_4_2>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_4_3, &MakeScene<TScreen_4_3>);
    GameApp::RegisterSceneFactory(STATE_SCREEN_4_4, &MakeScene<TScreen_4_4>);
}
