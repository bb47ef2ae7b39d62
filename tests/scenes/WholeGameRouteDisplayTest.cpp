// The route draws only while it reads the screen: the display lent for a reading and taken back after
// it leaves the game drawing nowhere, and lent again it shows the same pictures as before.
#include "WholeGameRoute.h"

#include "scenes/DifferencesByEye.h"
#include "scenes/location1/TScreen_1_6A.h"
#include "widgets/WidgetManager.h"

namespace route {
namespace {

using WholeGameRouteDisplayTest = WholeGameRoute;

TEST_F(WholeGameRouteDisplayTest, TakenBackAndLentAgainTheScreenReadsTheSame)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(106, STATE_SCREEN_1_6A));
    auto* picture = ScreenOf<TScreen_1_6A>(STATE_SCREEN_1_6A);
    ASSERT_NE(picture, nullptr);
    const std::pair<differences::Box, differences::Box> sides =
        differences::PicturesSideBySide("screen\\Screen_1_6A\\layout.xml");
    ASSERT_GT(sides.first.w, 0) << "no two pictures side by side";
    const auto seen = [&](const char* shot) {
        std::vector<std::pair<int, int>> places;
        for (const differences::Spot& s : differences::DifferencesSeen(ScreenSeen(shot), sides.first, sides.second))
            places.push_back({s.x, s.y});
        return places;
    };
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    const std::vector<std::pair<int, int>> first = seen("lent_first");
    ASSERT_EQ(first.size(), 12u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LookAway();
        // Drawing nowhere, as the game started for the test did.
        EXPECT_EQ(app->m_pDDInterface, nullptr);
        EXPECT_EQ(app->m_pWidgetManager->m_pImage, nullptr);
        EXPECT_FALSE(app->m_bWindowed);
        // The game goes on without it: a click beside the pictures, a second of play.
        ClickAt(5, 5);
        Run(1000);
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_6A);
        ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
        EXPECT_EQ(seen("lent_again"), first);
    }
    // A difference found while no display is there is gone from the screen read after.
    LookAway();
    ClickAt(first.front().first, first.front().second);
    ASSERT_TRUE(RunUntil([&] { return !picture->IsFlyOutRunning(); }, 5000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    std::vector<std::pair<int, int>> rest(first.begin() + 1, first.end());
    EXPECT_EQ(seen("lent_after_a_find"), rest);
}

} // namespace
} // namespace route
