// The stela solved from the screen alone: the bananas laid, the scene's picture read back as the game
// draws it, the paths and what lies on them read off it, and the one way of five steps down that the
// picture leaves played with the bananas, until the disc lies free.
#include "StelaHarness.h"
#include "core/VyrnUtil.h"
#include "scenes/ScreenShot.h"
#include "tools/StelaReader.h"

using namespace scenetest;

namespace {

class StelaSeenTest : public StelaHarness {};

TEST_F(StelaSeenTest, TheWayReadOffTheScreenFreesTheDisc)
{
    StartGame();
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    gAnimationManager->StopAll();
    app->SetState(STATE_SCREEN_1_10, false);
    RunMs(1200);
    ASSERT_NE(Scene(), nullptr);
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    MoveTo(1000, 40);
    RunMs(300);

    const auto widgets = stelareader::WidgetsOf(kStelaLayout);
    const auto columns = stelareader::Columns(widgets);
    ASSERT_EQ(columns.size(), 12u);
    // The monkey sits where its picture shows.
    int start = -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if (Visible("monkey" + std::to_string(i)) && LowerAscii(Prop("monkey" + std::to_string(i), "Color")) == "0xffffffff")
            start = static_cast<int>(i);
    ASSERT_EQ(start, 0);
    const stelareader::Paths paths = stelareader::ReadPaths(screenshot::Shot(*app, "stela"), columns);
    // Five skulls can be seen, and buttons on the paths the stela's feet leave clear.
    int skulls = 0, buttons = 0;
    for (const auto& [pair, mark] : paths)
        (mark == stelareader::Mark::Skull ? skulls : buttons) += mark == stelareader::Mark::None ? 0 : 1;
    EXPECT_EQ(skulls, 5);
    EXPECT_GE(buttons, 8);
    const auto ways = stelareader::Ways(paths, start);
    ASSERT_EQ(ways.size(), 1u) << "the picture leaves " << ways.size() << " ways";

    for (int column : ways.front())
        ASSERT_NO_FATAL_FAILURE(Move(column));
    EXPECT_EQ(Comment(), "Puzzle solved!!!");
    EXPECT_EQ(Scene()->m_statuePosition, TScreen_1_10::kLastStep);
    RunMs(1500);
    EXPECT_TRUE(Visible("sun_disk"));
    screenshot::Shot(*app, "stela_solved");
}

} // namespace
