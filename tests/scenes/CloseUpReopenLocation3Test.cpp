// Location 3 played by a new player who closes the shore's close-ups before taking what they hold and
// opens them again in an order of the player's own: the fish looked at and left, the boat closed with
// the screwdriver still by the crab, the pipe looked into before the valve is found; then on through
// the hut, the generator and the mine to the plane in the snow.
#include "WholeGameRoute.h"

#include "core/Random.h"
#include "scenes/location34/TScreen_3_1.h"

namespace route {
namespace {

class CloseUpReopenLocation3Test : public WholeGameRoute {
protected:
    void CloseCloseUp()
    {
        ASSERT_TRUE(ClickShown("global_minizoom_close_button"));
        ASSERT_TRUE(Settle());
        Run(500);
    }
    void ShoreClosingEachCloseUpFirst()
    {
        auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
        ASSERT_NO_FATAL_FAILURE(ShoreTutorialAccepted());
        ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom2"));
        Run(2500);
        ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
        ASSERT_FALSE(shore->m_bZoom2);
        ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom2"));
        Run(2500);
        ASSERT_NO_FATAL_FAILURE(ClickBeside("zoom_2_fish"));
        Run(2500);
        ASSERT_NO_FATAL_FAILURE(Await("inventory_fish"));
        ASSERT_NO_FATAL_FAILURE(FishGivenToTheCrab());
        ASSERT_TRUE(shore->m_bFishInstalled);
        ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
        ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Zoom3"));
        Run(2500);
        ASSERT_NO_FATAL_FAILURE(ScrewdriverTakenOnToTheHut());
    }
    // Back on the shore from the hut: the pipe looked into and closed before there is a valve for it.
    void PipeLookedIntoEarly()
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Tube"));
        ASSERT_TRUE(Settle());
        Run(500);
        ASSERT_NO_FATAL_FAILURE(CloseCloseUp());
    }
};

TEST_F(CloseUpReopenLocation3Test, ShoreCloseUpsClosedFirstAndLocationThreeFinished)
{
    ASSERT_NO_FATAL_FAILURE(StoryIntroToTheShore());
    Vyrn::SeedRand(1);
    ASSERT_NO_FATAL_FAILURE(ShoreClosingEachCloseUpFirst());
    ASSERT_NO_FATAL_FAILURE(HutFirstSearchToTheRibbon());
    ASSERT_NO_FATAL_FAILURE(PipeLookedIntoEarly());
    ASSERT_NO_FATAL_FAILURE(PlayLocation3ToTheGenerator());
    ASSERT_NO_FATAL_FAILURE(PlayLocation3FromTheGenerator());
    ASSERT_NO_FATAL_FAILURE(ArriveInThePlane());
}

} // namespace
} // namespace route
