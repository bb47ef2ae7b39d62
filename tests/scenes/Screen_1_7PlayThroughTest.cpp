// The trip played through on the sample data as a new player plays it: the game started with
// "-screen107", animals brought into view by the arrows and by dragging the panorama and clicked,
// every second one's coin collected, the scene's element read back from the saved profile after each
// stage, until the ship arrives and the game goes on to scene 1_8.
#include "TripHarness.h"

#include "SavedScene.h"

using namespace scenetest;

namespace {

class TripPlayThroughTest : public TripHarness {
protected:
    // An attribute of "Screen_1_7" (or of its "HiddenObjectGame") in the profile the game saves now.
    std::string SavedNow(const char* name, bool hiddenObjectGame = false)
    {
        Trip()->SaveState();
        app->SaveGame(profile);
        return SavedAttribute(profile, "Screen_1_7", name, hiddenObjectGame);
    }
    // The animal brought into view by dragging the panorama, then clicked.
    void DragToAndSpot(const std::string& animal)
    {
        ASSERT_NO_FATAL_FAILURE(DragIntoView(animal));
        ASSERT_NO_FATAL_FAILURE(Spot(animal));
    }
};

TEST_F(TripPlayThroughTest, AnimalsSpottedByScrollingAndDraggingUntilTheShipArrives)
{
    ASSERT_NO_FATAL_FAILURE(StartAsANewPlayerWith("-screen107", STATE_SCREEN_1_7));
    RunMs(1200);
    TScreen_1_7* trip = Trip();
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(ShownScroll(), 300.0f);

    // Two in view at the start: the second drops the first coin.
    ASSERT_TRUE(InView("i_monkey"));
    ASSERT_NO_FATAL_FAILURE(Spot("i_monkey"));
    EXPECT_TRUE(trip->hintObjectsFoundList.empty());
    ASSERT_NO_FATAL_FAILURE(Spot("i_pig"));
    EXPECT_EQ(trip->hintObjectsFoundList, std::vector<std::string>{"coin2"});
    EXPECT_EQ(SavedNow("m_iHoFoundCount"), "2");

    // The right arrow clicked: the view glides to the far end, where the turtle is.
    ASSERT_TRUE(ClickShown("ScrollRight"));
    MoveTo(512, 300);
    ASSERT_TRUE(RunUntil([&] { return ShownScroll() == 900.0f; }, 5000));
    ASSERT_TRUE(InView("i_turtle"));
    ASSERT_NO_FATAL_FAILURE(Spot("i_turtle"));
    ASSERT_NO_FATAL_FAILURE(DragToAndSpot("i_cayman_2"));
    EXPECT_EQ(trip->hintObjectsFoundList.back(), "coin4");

    // Dragged back to the start for the gecko and the first bird.
    ASSERT_NO_FATAL_FAILURE(DragToAndSpot("gecco"));
    ASSERT_NO_FATAL_FAILURE(DragToAndSpot("i_bird_1"));
    EXPECT_EQ(trip->hintObjectsFoundList.back(), "coin6");
    EXPECT_EQ(SavedNow("m_iHoFoundCount"), "6");
    EXPECT_EQ(SavedNow("m_iCurState", true), "0");

    // The ship arrives with animals left: on to scene 1_8.
    Anim(kShip)->m_fSpeed = 2000.0f;
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_8, 10000));
    EXPECT_EQ(trip->m_iCurState, 1);
    app->SaveGame(profile);
    EXPECT_EQ(SavedAttribute(profile, "Screen_1_7", "m_iHoFoundCount"), "6");
    EXPECT_EQ(SavedAttribute(profile, "Screen_1_7", "m_iCurState", true), "1");
}

} // namespace
