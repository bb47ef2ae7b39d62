// A damaged profile loaded into every scene of the four locations as the game loads one: Play's load
// of the profile file (every scene's element read scene-only, then the saved state entered), then each
// scene entered in turn, which reads its element whole, and left again, which writes it back. The
// layout layer runs on a data folder without the scenes' layouts, so a scene finds none of its widgets
// or animations: what is read must hold without them.
#include "ProfileInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "hogame/GameApp.h"
#include "layout/hxLayoutManager.h"
#include "scenes/location1/Location1Scenes.h"
#include "scenes/location2/Location2Scenes.h"
#include "scenes/location34/Location34Scenes.h"
#include "sound/SoundEngine.h"

namespace {

// Every state with a location scene of its own.
bool IsLocationScene(int state)
{
    return (state >= STATE_SCREEN_1_1 && state <= STATE_PUZZLE_2_6B) ||
           (state >= STATE_SCREEN_2_2 && state <= STATE_SCREEN_4_4);
}

// The game made once for the run, with the layout layer up on the run's data folder.
GameApp& Game()
{
    static GameApp* game = [] {
        fuzz::DataFolder();
        RegisterLocation1Scenes();
        RegisterLocation2Scenes();
        RegisterLocation34Scenes();
        GameApp* made = new GameApp(false);
        hxInitialize(made, false);
        made->RegisterGameCallbacks();
        return made;
    }();
    return *game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameApp& game = Game();
    if (!fuzz::WriteDataFile("profile.xml", data, size))
        return 0;
    // Fresh scenes for each input: nothing one profile set may carry into the next.
    game.SetState(STATE_NONE, true);
    game.CreateScenes();
    game.NewGame();
    if (!game.LoadGame(fuzz::DataFolder() + "/profile.xml"))
        return 0;
    for (int state = 0; state < kGameStateCount; ++state)
        if (IsLocationScene(state) && game.GetScene(static_cast<GameState>(state)))
            game.SetState(static_cast<GameState>(state), true);
    game.SetState(STATE_NONE, true);
    // What a scene left playing (a cut-scene's music entered and left at once) goes as the game's
    // shutdown frees it: the run's process never shuts the game down.
    SoundFreeAllVoices();
    return 0;
}
