// Location 1 from the camp to the pier's ship, played by a new player who starts in the camp: the
// route's own camp and tent stages first, then the way to the trip.
#include "WholeGameRoute.h"

namespace route {
namespace {

using WholeGameRouteLocation1CampTest = WholeGameRoute;

TEST_F(WholeGameRouteLocation1CampTest, FromTheTentsFirstSearchToTheShip)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(101, STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(CampToTheTent());
    ASSERT_NO_FATAL_FAILURE(TentFirstSearchAndBack());
    ASSERT_NO_FATAL_FAILURE(PlayLocation1ToTheShip());
}

} // namespace
} // namespace route
