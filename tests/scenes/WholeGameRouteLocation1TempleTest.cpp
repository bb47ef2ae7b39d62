// Location 1's second half in one run through the window's event path: from the ship leaving the
// pier, with what the camp, the clearing, the nest and the pier leave in the strip and the profile,
// to the hall of location 4 with the strip empty.
#include "WholeGameRoute.h"

namespace route {
namespace {

using WholeGameRouteLocation1TempleTest = WholeGameRoute;

TEST_F(WholeGameRouteLocation1TempleTest, FromTheShipThroughThePyramidToTheHall)
{
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("TripFromThePier.xml", STATE_SCREEN_1_7));
    ASSERT_NO_FATAL_FAILURE(PlayLocation1FromTheShip());
}

} // namespace
} // namespace route
