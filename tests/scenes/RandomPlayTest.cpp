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

// A click may land on the full-screen box of the options the pause menu opens: the game makes its
// window anew in the other mode, and the player plays on in the new one. Each way (into full screen,
// back into a window) is switched by clicks in a scene, then random moves follow, every one of them
// taken by the window the game shows now; the options' OK is the first click into the new window.
class RandomPlayAcrossModeSwitches : public randomplay::RandomPlayer,
                                     public ::testing::WithParamInterface<bool> {};

TEST_P(RandomPlayAcrossModeSwitches, PlayGoesOnInTheWindowTheSwitchMakes)
{
    const bool windowed = GetParam();
    const randomplay::PlayedScene& scene = randomplay::kScenes[15];
    ASSERT_EQ(scene.state, STATE_SCREEN_2_3);
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(scene.startCode, scene.state));
    // The harness's window stands for the mode the game believes it shows.
    app->m_bWindowed = windowed;
    Run(1000);
    // The old window goes (the game says so as it is destroyed); the new one may take its place in
    // memory, so its handle alone does not tell.
    const auto windowsDestroyed = [&] {
        const std::string text = debugOutput->Text();
        size_t count = 0;
        for (size_t at = text.find("DESTROYED HWND"); at != std::string::npos; at = text.find("DESTROYED HWND", at + 1))
            ++count;
        return count;
    };
    const size_t destroyed = windowsDestroyed();
    ASSERT_TRUE(ClickShown("G_m_Menu"));
    ASSERT_TRUE(RunUntil([&] { return Visible("FastMenu_options"); }, 2000)) << "no pause menu";
    ASSERT_TRUE(ClickShown("FastMenu_options"));
    ASSERT_TRUE(RunUntil([&] { return Menu()->m_Options.m_bShown; }, 2000)) << "no options";
    ASSERT_TRUE(ClickShown("options_checkbox_fullscreen"));
    ASSERT_EQ(app->m_bWindowed, !windowed);
    ASSERT_EQ(windowsDestroyed(), destroyed + 1) << "the switch made no new window";
    ASSERT_NE(app->m_hWnd, nullptr);
    ASSERT_TRUE(ClickShown("options_ok"));
    ASSERT_TRUE(RunUntil([&] { return !Menu()->m_Options.m_bShown; }, 2000))
        << "the options' OK did not reach the new window";
    ASSERT_NO_FATAL_FAILURE(PlayRandomly(scene, 60));
    ASSERT_NO_FATAL_FAILURE(QuitAndPlayOn(scene));
}

INSTANTIATE_TEST_SUITE_P(BothWays, RandomPlayAcrossModeSwitches, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "IntoFullScreen" : "BackIntoAWindow");
                         });

INSTANTIATE_TEST_SUITE_P(EveryScene, RandomPlay, ::testing::ValuesIn(randomplay::kScenes),
                         [](const ::testing::TestParamInfo<randomplay::PlayedScene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
