// A scene's opening cut-scene as a new player sees it: its lines in its speaker's label, and the HUD
// out of view the whole time, none of its strip's pieces left standing empty under the lines (the
// strip rises for a scene's object list while the cut-scene plays) and no picture of a picture list
// floating over the scene; once it is clicked through, the strip is back in view.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "hogame/TInGameMenu.h"

namespace {

struct Opening {
    int code; // the "-screen" code the game is started with
    GameState state;
    const char* folder;
};
void PrintTo(const Opening& o, std::ostream* os) { *os << o.folder; }

class OpeningCutSceneHudTest : public gametest::GameHarness, public ::testing::WithParamInterface<Opening> {
protected:
    static std::string Joined(const std::vector<std::string>& names)
    {
        std::string out;
        for (const std::string& n : names)
            out += " " + n;
        return out;
    }
};

TEST_P(OpeningCutSceneHudTest, TheLinesShowInTheirLabelWithNoPieceOfTheHudUnderThem)
{
    const Opening& o = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(o.code, o.state));
    ASSERT_TRUE(RunUntil([&] { return TrailerRunning(o.folder); }, 5000));
    // The opening's own animation over: the first line is up, in the hero's label.
    Run(3000);
    ASSERT_TRUE(TrailerRunning(o.folder));
    const std::string label = std::string(o.folder) + "_HeroPhrase";
    EXPECT_EQ(Prop(label, "Visible"), "1");
    EXPECT_FALSE(Prop(label, "Text").empty());
    EXPECT_EQ(HudInView(), std::vector<std::string>()) << Joined(HudInView());
    ASSERT_NO_FATAL_FAILURE(ClickThrough(o.folder));
    Run(2000);
    const std::vector<std::string> back = HudInView();
    EXPECT_NE(std::find(back.begin(), back.end(), "cs_hud_panel"), back.end()) << Joined(back);
}

// Every scene a new player enters to an opening cut-scene.
INSTANTIATE_TEST_SUITE_P(Scenes, OpeningCutSceneHudTest,
                         ::testing::Values(Opening{101, STATE_SCREEN_1_1, "Trailer0101A"},
                                           Opening{108, STATE_SCREEN_1_8, "Trailer0108A"},
                                           Opening{202, STATE_SCREEN_2_2, "Trailer0202A"},
                                           Opening{301, STATE_SCREEN_3_1, "Trailer0301A"},
                                           Opening{302, STATE_SCREEN_3_2, "Trailer0302A"},
                                           Opening{303, STATE_SCREEN_3_3, "Trailer0303A"}),
                         [](const ::testing::TestParamInfo<Opening>& info) { return std::string(info.param.folder); });

} // namespace
