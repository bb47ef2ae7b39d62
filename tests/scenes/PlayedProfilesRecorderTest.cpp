// The saved players the play-throughs start from are made here, by playing: a new player plays the
// route's own steps through the window's event path, the game saves as it does when the player leaves
// for the menu, and that file is written out under the fixture's name. Nothing is written by hand.
// Run on purpose only (they replace the files):
//   VYRN_RECORD_TO=<folder> scenes_tests --gtest_also_run_disabled_tests --gtest_filter='PlayedProfiles*'
// (without VYRN_RECORD_TO the files go to tests/fixtures/scenes of the checkout).
#include "WholeGameRoute.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location34/TScreen_3_3.h"

namespace route {
namespace {

class PlayedProfilesRecorder : public WholeGameRoute {
protected:
    // The game's own save, written out under the fixture's name.
    void Record(const std::string& fixture, GameState state)
    {
        ASSERT_EQ(app->m_iState, state);
        SaveNow();
        const char* to = std::getenv("VYRN_RECORD_TO");
        const std::string folder = to && *to ? std::string(to) : std::string(VYRN_FIXTURES_DIR) + "/scenes";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ProfileFile(), folder + "/" + fixture,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(PlayedProfilesRecorder, DISABLED_LocationOne)
{
    ASSERT_NO_FATAL_FAILURE(StartAsNewPlayerIn(101, STATE_SCREEN_1_1));
    // The tent put up, the coins and the stones gathered, a look into the tent and back out.
    ASSERT_NO_FATAL_FAILURE(CampToTheTent());
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(Record("CampTentPutUp.xml", STATE_SCREEN_1_1));
    // The tent's first search (the magnifier), the clearing's (the paper): the beehive can be smoked.
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_2", STATE_SCREEN_1_2));
    ASSERT_NO_FATAL_FAILURE(TentFirstSearchAndBack());
    ASSERT_NO_FATAL_FAILURE(ClearingFirstSearch());
    ASSERT_NO_FATAL_FAILURE(Record("CampTentStanding.xml", STATE_SCREEN_1_1));
    // The beehive smoked, the barrel emptied: the hammer beside the six stones.
    ASSERT_NO_FATAL_FAILURE(BeehiveAndBarrel());
    ASSERT_NO_FATAL_FAILURE(Record("CampStonesCollected.xml", STATE_SCREEN_1_1));
    // Through the stone door and back; the machete found dull and ground sharp at the pier.
    ASSERT_NO_FATAL_FAILURE(StoneDoorOpened());
    ASSERT_NO_FATAL_FAILURE(DifferencesAndTheStick());
    ASSERT_NO_FATAL_FAILURE(ClearingSecondSearch());
    ASSERT_NO_FATAL_FAILURE(MacheteGround());
    ASSERT_NO_FATAL_FAILURE(Record("CampMacheteSharp.xml", STATE_SCREEN_1_1));
    // The lianas cut; in the tent, whose second search they open.
    ASSERT_NO_FATAL_FAILURE(LianasCut());
    ASSERT_NO_FATAL_FAILURE(Record("TentLianasCut.xml", STATE_SCREEN_1_2));
    // The tent's second search, the nest, the well and the statue, the pier's ship: on the trip.
    ASSERT_NO_FATAL_FAILURE(TentSecondSearch());
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_5", STATE_SCREEN_1_5));
    ASSERT_NO_FATAL_FAILURE(Record("NestArrival.xml", STATE_SCREEN_1_5));
    ASSERT_NO_FATAL_FAILURE(InTheNestBarkWellAndStatue());
    ASSERT_NO_FATAL_FAILURE(PierToTheShip());
    ASSERT_NO_FATAL_FAILURE(Record("TripFromThePier.xml", STATE_SCREEN_1_7));
    // The landing, the stela's ladder, the bananas, the sun disc, the pyramid's door, the hall.
    ASSERT_NO_FATAL_FAILURE(TripAnimalsToTheLanding());
    ASSERT_NO_FATAL_FAILURE(Record("LandingArrival.xml", STATE_SCREEN_1_8));
    ASSERT_NO_FATAL_FAILURE(LandingSearchToTheStela());
    ASSERT_NO_FATAL_FAILURE(LadderFromTheStela());
    ASSERT_NO_FATAL_FAILURE(Record("LadderArrival.xml", STATE_SCREEN_1_8));
    ASSERT_NO_FATAL_FAILURE(LianasAndBananas());
    ASSERT_NO_FATAL_FAILURE(Record("StelaBananasInStrip.xml", STATE_SCREEN_1_10));
    ASSERT_NO_FATAL_FAILURE(StelaMonkeyAndSunDisc());
    ASSERT_NO_FATAL_FAILURE(BackToThePyramidDoor());
    ASSERT_NO_FATAL_FAILURE(Record("PyramidDoor.xml", STATE_SCREEN_1_6B));
    ASSERT_NO_FATAL_FAILURE(PyramidDoorOpened());
    ASSERT_NO_FATAL_FAILURE(HallToTheNextLocation());
    ASSERT_NO_FATAL_FAILURE(Record("HallArrival.xml", STATE_SCREEN_4_1));
}

TEST_F(PlayedProfilesRecorder, DISABLED_LocationFour)
{
    // On from the hall as the run of location 1 saved it: the statues, the door's eye, the mask's key
    // into the library; the books, the globe and the handle, which opens the way to the street.
    ASSERT_NO_FATAL_FAILURE(LoadPlayer("HallArrival.xml", STATE_SCREEN_4_1));
    ASSERT_NO_FATAL_FAILURE(HallStatuesToThePaper());
    ASSERT_NO_FATAL_FAILURE(DoorPaperAndEye());
    ASSERT_NO_FATAL_FAILURE(MaskKeyToTheLibrary());
    ASSERT_NO_FATAL_FAILURE(Record("LibraryArrival.xml", STATE_SCREEN_4_2));
    ASSERT_NO_FATAL_FAILURE(LibraryBooksGlobeAndHandle());
    ASSERT_NO_FATAL_FAILURE(HandleFittedToTheStreet());
    ASSERT_NO_FATAL_FAILURE(Record("StreetDoorPassed.xml", STATE_SCREEN_4_3));
}

TEST_F(PlayedProfilesRecorder, DISABLED_TheGenerator)
{
    ASSERT_NO_FATAL_FAILURE(StoryIntroToTheShore());
    ASSERT_NO_FATAL_FAILURE(ShoreTutorialToTheHut());
    ASSERT_NO_FATAL_FAILURE(HutFirstSearchToTheRibbon());
    ASSERT_NO_FATAL_FAILURE(BlueDiamondAndTheWayToTheGenerator());
    ASSERT_NO_FATAL_FAILURE(GeneratorSearchBoxAndSafe());
    ASSERT_NO_FATAL_FAILURE(InstructionPartsOnTheBoard());
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorInstructionOnBoard.xml", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(InstructionPiecesGlued());
    ASSERT_NO_FATAL_FAILURE(CliffDiamondLeverCanAndFirstSpot());
    // Back from the cliff with the lever, the gas and the cut-out: the generator waits to be started.
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorGlued.xml", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(GeneratorStarted());
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorPipes.xml", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(SteamPlantRepaired());
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorGluedAndRepaired.xml", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(GeneratorConnectedWiresTapedAndButton());
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorElevatorCalled.xml", STATE_SCREEN_3_3));
    // The mine's side until the pit; back at the generator with the map piece.
    ASSERT_NO_FATAL_FAILURE(MineToThePit());
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(Record("GeneratorMapInStrip.xml", STATE_SCREEN_3_3));
}

} // namespace
} // namespace route
