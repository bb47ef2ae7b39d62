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

// A new player from the story intro through location 3, as far as the route reaches.
TEST_F(WholeGameRouteTest, LocationThreeFromTheStoryIntro)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation3());
}

} // namespace
} // namespace route
