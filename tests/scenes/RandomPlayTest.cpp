// Every scene of the four locations played by the seeded random player (RandomPlay.h): a new player
// enters the scene from the menu and plays on at random, saving and quitting now and then. Nothing may
// crash, trip the sanitizers or miss a file of the data, and the profile must load again after every
// quit. A short play here; VYRN_RANDOM_PLAY_ROUNDS makes it as long as wanted. With
// VYRN_RANDOM_PLAY_SAVES naming a folder, each scene's last profile is kept there as "<scene>.xml" (the
// scene-state fuzz target's seeds come from there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scenes/RandomPlay.h"

namespace {

class RandomPlay : public randomplay::RandomPlayer,
                   public ::testing::WithParamInterface<randomplay::PlayedScene> {};

TEST_P(RandomPlay, NothingBreaksAndTheProfileLoadsAfterEveryQuit)
{
    const randomplay::PlayedScene& scene = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(scene.startCode, scene.state));
    ASSERT_NO_FATAL_FAILURE(PlayRandomly(scene, randomplay::Rounds(40)));
    // The last quit's profile loads too.
    ASSERT_NO_FATAL_FAILURE(QuitAndPlayOn(scene));
    if (const char* keep = std::getenv("VYRN_RANDOM_PLAY_SAVES")) {
        SaveNow();
        std::filesystem::copy_file(ProfileFile(), std::string(keep) + "/" + scene.name + ".xml",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, RandomPlay, ::testing::ValuesIn(randomplay::kScenes),
                         [](const ::testing::TestParamInfo<randomplay::PlayedScene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
