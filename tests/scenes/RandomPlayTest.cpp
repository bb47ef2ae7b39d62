// Every scene of the four locations played by the seeded random player (RandomPlay.h): a new player
// enters the scene from the menu and plays on at random, saving and quitting now and then. Nothing may
// crash, trip the sanitizers or miss a file of the data, the profile must load again after every quit,
// and every text the play asks for must stand in its group. A short play here; VYRN_RANDOM_PLAY_ROUNDS
// makes it as long as wanted. With VYRN_RANDOM_PLAY_SAVES naming a folder, each scene's last profile is
// kept there as "<scene>.xml" (the scene-state fuzz target's seeds come from there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scenes/RandomPlay.h"
#include "scenes/TextLookups.h"

namespace {

class RandomPlay : public randomplay::RandomPlayer,
                   public ::testing::WithParamInterface<randomplay::PlayedScene> {
protected:
    gametest::TextLookups texts;
};

TEST_P(RandomPlay, NothingBreaksAndTheProfileLoadsAfterEveryQuit)
{
    const randomplay::PlayedScene& scene = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(scene.startCode, scene.state));
    ASSERT_NO_FATAL_FAILURE(PlayRandomly(scene, randomplay::Rounds(40)));
    // The last quit's profile loads too.
    ASSERT_NO_FATAL_FAILURE(QuitAndPlayOn(scene));
    // Every text the play asked for stands in the group it was asked in.
    EXPECT_TRUE(texts.Missing().empty()) << "texts only their key answered:\n" << texts.MissingText();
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
