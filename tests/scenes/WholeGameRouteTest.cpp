// The whole game in one run of one new player, through the window's event path: each location played
// from where the one before leaves the player, the profile file read back after each.
#include "WholeGameRoute.h"

namespace route {
namespace {

using WholeGameRouteTest = WholeGameRoute;

// Location 3 leaves the player in the plane in the snow with an empty strip; from there location 2 to
// the camp and location 1 to the hall.
TEST_F(WholeGameRouteTest, LocationsTwoAndOneFromThePlaneToTheHall)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(202, STATE_SCREEN_2_2));
    ASSERT_NO_FATAL_FAILURE(ArriveInThePlane());
    ASSERT_NO_FATAL_FAILURE(SavedAndLoadedAgain(STATE_SCREEN_2_2));
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
}

// The whole game: a new player from the story intro through locations 3, 2, 1 and 4 to the ending and
// the menu, the profile read back after each location.
TEST_F(WholeGameRouteTest, TheWholeGameFromTheStoryIntroToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation3());
    ASSERT_NO_FATAL_FAILURE(ArriveInThePlane());
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(PlayLocation4());
    ASSERT_NO_FATAL_FAILURE(ExpectTheGameEnded());
}

} // namespace
} // namespace route
