#include "scenes/location1/Location1Scenes.h"

#include "hogame/GameApp.h"
#include "scenes/location1/TScreen_1_1.h"

namespace {

std::unique_ptr<TGameScreen> MakeScreen_1_1()
{
    return std::make_unique<TScreen_1_1>();
}

} // namespace

void RegisterLocation1Scenes()
{
    GameApp::RegisterSceneFactory(STATE_SCREEN_1_1, &MakeScreen_1_1);
}
