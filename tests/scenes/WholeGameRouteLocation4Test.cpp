// Location 4 and the end of the whole game, for a new player started in the hall with an empty strip,
// as location 1 leaves the player there (nothing of locations 1 to 3 is read by location 4's scenes).
#include "WholeGameRoute.h"

namespace route {
namespace {

using WholeGameRouteLocation4Test = WholeGameRoute;

TEST_F(WholeGameRouteLocation4Test, FromTheHallToTheEndAndTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(401, STATE_SCREEN_4_1));
    ASSERT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(PlayLocation4());
    ASSERT_NO_FATAL_FAILURE(ExpectTheGameEnded());
}

} // namespace
} // namespace route
