// The trip on the sample data answers every callback its screen's layout names, entered directly and
// as a new player with "-screen107".
#include "TripHarness.h"

#include "frontend/LayoutCallbacks.h"

using namespace scenetest;
using fetest::ExpectAnswered;

namespace {

class TripLayoutCallbacksTest : public TripHarness {};

TEST_F(TripLayoutCallbacksTest, TheTripAndItsHud)
{
    EnterTrip();
    ExpectAnswered("the trip", "screen\\Screen_1_7\\layout.xml");
    ExpectAnswered("the trip's HUD", "screen\\gamemenu\\layout.xml");
    EXPECT_EQ(Prop("ScrollRight", "OnMouseEnterCallback"), "S17_SRIGHT_ENTER");
    EXPECT_EQ(Prop("back", "OnMouseDragCallback"), "S17_mouse_drag");
}

TEST_F(TripLayoutCallbacksTest, ANewPlayerStartedOnTheTrip)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen107", STATE_SCREEN_1_7));
    RunMs(1200);
    ExpectAnswered("the trip from the menu", "screen\\Screen_1_7\\layout.xml");
    EXPECT_EQ(Comment(), "I could train and find as many animals as possible while I am traveling...");
    EXPECT_TRUE(Playing(kShip));
}

} // namespace
