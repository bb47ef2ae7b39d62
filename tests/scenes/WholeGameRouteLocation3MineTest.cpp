// Location 3's mine side in one run through the window's event path: from the generator's button
// pressed, loaded from a profile as Play loads it, to the plane in the snow and its opening cut-scene.
#include "WholeGameRoute.h"

#include "core/Random.h"

namespace route {
namespace {

using WholeGameRouteLocation3MineTest = WholeGameRoute;

// The profile holds what the way there leaves: the shore, the hut's first search, the generator
// running with the elevator called, the cliff's diamond, lever, can and first spot; in the strip the
// blue and green diamonds, the wheel and the shovel.
TEST_F(WholeGameRouteLocation3MineTest, FromTheGeneratorsButtonToThePlane)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("GeneratorElevatorCalled.xml", STATE_SCREEN_3_3));
    // A draw that keeps the slid brick in the hut's second search.
    Vyrn::SeedRand(1);
    ASSERT_NO_FATAL_FAILURE(PlayLocation3FromTheGenerator());
    ASSERT_NO_FATAL_FAILURE(ArriveInThePlane());
}

} // namespace
} // namespace route
