#pragma once
// The whole game played as a player plays it: one process, one new player, every step a click, a drag
// or a key given through the window, the game's clock advanced by the harness only. A location is a
// list of steps on the running game; after each the saved profile is read back from disk.
#include <string>
#include <utility>
#include <vector>

#include "scenes/GameHarness.h"
#include "scenes/ScreenShot.h"
#include "scenes/SteamPlantByHand.h"
#include "scenes/TextLookups.h"
#include "tools/SamplePictures.h"

namespace route {

// What the profile file must hold once a location is played through.
struct LocationEnd {
    GameState state;                   // the saved "state"
    std::vector<std::string> elements; // scene elements "<name>_State/<name>" that must be there
    bool inventoryEmpty;               // the strip saved with no object in it
};

class WholeGameRoute : public p34screen::WithSteamPlantByHand<gametest::GameHarness> {
protected:
    // Every text the route asked for stands in the group it was asked in: none shows by its key alone.
    void TearDown() override
    {
        EXPECT_GT(texts.AnsweredCount(), 0u);
        EXPECT_TRUE(texts.Missing().empty()) << "texts only their key answered:\n" << texts.MissingText();
        GameHarness::TearDown();
    }
    gametest::TextLookups texts;

    // The game saved by its own save and loaded again as Play loads it, back in the state.
    void SavedAndLoadedAgain(GameState state);

    // A click on a way on where the scene shows it; the next screen entered, its fade-in over.
    void Go(const std::string& target, GameState to);
    // Ways taken one after the other.
    void Walk(const std::vector<std::pair<std::string, GameState>>& ways);
    // An object of the running search found by a click where it is shown, its flight to the list over.
    void Find(THiddenObjectGame& game, const std::string& widget);
    // The name a thing of the scene goes by: what its picture writes under it, or else the workbook's
    // word for the thing its picture shows (a hammer drawn as a hammer writes no name).
    static std::string NameOf(const std::string& widget);
    // What the search's list shows still to find, each thing by its name: the text list's lines not
    // struck out (their count of pieces left off), or the names the picture list's pictures write.
    std::vector<std::string> ListShown(const THiddenObjectGame& game);
    // The list's lines as the HUD shows them, counts and strokes and all (the pictures shown, for the
    // picture list): what changes when a thing is found.
    std::vector<std::string> ListLinesShown(const THiddenObjectGame& game);
    // The widgets the loaded layouts draw with a picture, the HUD's own left out, by name.
    std::vector<std::string> PicturedInTheScene();
    // The widget is shown and a click at its middle reaches it, not something drawn over it.
    bool ReachedAtItsMiddle(const std::string& widget);
    // Every thing the list shows clicked where it is drawn: the pictures of the scene that go by a
    // name the list shows, shown and reached at their middle; widgets starting with a prefix in `skip`
    // are left alone. A line no picture of the scene goes by fails. On a panorama, a thing out of view
    // is dragged into view first.
    void FindAllShown(THiddenObjectGame& game, const std::vector<std::string>& skip = {}, bool panorama = false);
    // Rounds of finding what is shown until the found window comes up, then its OK.
    void FindAllUntilTheFoundWindow(THiddenObjectGame& game, const std::vector<std::string>& skip = {});
    // What the scene's records say, for checks afterwards only (never to choose a click): a thing so
    // named is not found yet; every thing is found.
    bool RecordsKeepUnfound(const THiddenObjectGame& game, const std::string& name);
    bool RecordsFoundAll(const THiddenObjectGame& game);
    // An item taken from the strip and used where the scene shows the place.
    void Use(const std::string& item, const std::string& place);
    // An item of the scene (not of the strip) picked up by a click and clicked on its place.
    void Carry(const std::string& item, const std::string& place);
    // The cut-scene whose layout is "screen\<name>\layout.xml" waited for, then clicked through.
    void ClickThroughTrailer(const std::string& name);
    // The story's slides ("<prefix>1_Back" ... "<prefix><slides>_Back") each read to its end and clicked
    // on, until the game reaches the state.
    void ClickThroughSlides(const std::string& prefix, int slides, GameState to, int maxMs);
    // Waits for the item to reach the strip.
    void Await(const char* item, int maxMs = 5000);

    // The profile file read back: its state, the scene elements and the strip as the location leaves
    // them.
    void ExpectSaved(const LocationEnd& end);
    int SavedInventoryObjects();

    // The route's segments, each from where the one before leaves the player.
    void PlayLocation3();    // a new player from the story intro to the plane in the snow (23)
    void ArriveInThePlane(); // location 3's end: 23, its opening cut-scene, the strip empty
    void PlayLocation2();    // from there to 8 (the camp)
    void PlayLocation1();    // 8 to 37 (the hall)

    // Location 2's stages, in the order the route plays them.
    void PlaneSearchToTheCrossBow();
    void CrossBowBuiltAndTheRopeShot();
    void LionStatueNote();
    void LeverHornAndWindmillThenTheBarrels();
    void IceMelodyTempleAndBirdCoin();
    void GongRoomSearch();
    void PlaneDoorCutAndTheFireplace();
    void MouseMaze();
    void RedChalkAndTheSecondFireplaceSearch();
    void PaintingAndMonkCoin();
    void CoinMachineLotus();
    void LotusAndMirror();
    void MirrorRoomFinale();

    // Location 3's stages.
    void StoryIntroToTheShore();
    void ShoreTutorialToTheHut();
    // The shore's steps other ways through the shore share: the opening cut-scene clicked through and
    // the tutorial's question answered yes; the fish from the strip given to the crab in its close-up;
    // the screwdriver taken from the open close-up and the way to the hut taken.
    void ShoreTutorialAccepted();
    void FishGivenToTheCrab();
    void ScrewdriverTakenOnToTheHut();
    void HutFirstSearchToTheRibbon();

    // Location 1's stages.
    void CampToTheTent();
    void TentFirstSearchAndBack();

    // ---- location 4: from the hall (37, the strip empty) to the end and the menu ----
    void PlayLocation4();       // 37 to the menu after the ending, the profile read back after the location
    void ExpectTheGameEnded();  // at the menu: the ending kept in the game's document, not in the file
    void HallStatuesToThePaper();
    void DoorPaperAndEye();
    void MaskKeyToTheLibrary();
    void LibraryBooksGlobeAndHandle();
    void HandleFittedToTheStreet();
    void StreetNumberEggAndFly();
    void LibraryDial();
    void StreetRingCoinAndBookTwo();
    void ShelfInOrderToTheSecretRoom();
    // Each book taken from the strip and put on an empty place of the shelf, as the shelf shows them.
    void BooksOnTheEmptyPlaces(const std::vector<std::string>& books);
    void SecretRoomToTheMenu();
    // Location 4's moves between its scenes: the hall glided by an arrow until the widget is in view,
    // and the door's way back, which lies by the strip.
    void HallShows(const std::string& widget);
    void DoorBackToTheHall();
    // The hall's glide at rest.
    bool HallAtRest();
    // ExpectSaved, and the scene's element saved with each of the flags set.
    void ExpectSavedWithFlags(const LocationEnd& end, const std::string& scene, const std::vector<const char*>& flags);

    // Location 1 from 1_3's ship to the hall of location 4 (the trip, the landing, the stela, the
    // pyramid).
    void PlayLocation1FromTheShip();
    void TripAnimalsToTheLanding();
    void LandingSearchToTheStela();
    void LadderFromTheStela();
    void LianasAndBananas();
    void StelaMonkeyAndSunDisc();
    void BackToThePyramidDoor();
    void PyramidDoorOpened();
    void HallToTheNextLocation();

    // Location 1 from the camp after the tent's first search to the pier's ship leaving for the trip
    // (8 to 15), in the order the game opens the way.
    // A way, or a view, of the camp's panorama scrolled into sight and clicked.
    void GoInCamp(const std::string& target, GameState to);
    void OpenInCamp(const std::string& target);
    // Puzzles read off the screen: the game lent a display to draw on for the stage that reads it
    // (drawing every step of the route would be slow), taken back after it, the game drawing nowhere
    // again; and the screen as it shows with the pointer moved out of the way.
    void LookAtTheScreen();
    void LookAway();
    screenshot::LentDisplay m_display;
    Vyrn::Rgba ScreenSeen(const std::string& name, int x = 5, int y = 5);
    void ClearingFirstSearch();     // by the pier: the jack, the water, the paper
    void BeehiveAndBarrel();        // magnifier and paper, the burnt path, corkscrew, hammer
    void StoneDoorOpened();         // the stones in the mosaic, the rock, the beams; into 1_5
    void DifferencesAndTheStick();  // 1_6A's twelve, the pyramid's stick, back to the camp
    void ClearingSecondSearch();    // wash, braid, the chased duck, the grind wheel
    void MacheteGround();           // the pier's grinding device
    void LianasCut();               // the five cuts, the figure in the view
    void TentSecondSearch();        // notes, hat, key, case, nails
    void NestWellAndStatue();       // bark, bird, wheel, stone, spike, zoom 4, statue, picture
    void InTheNestBarkWellAndStatue(); // the same from inside the nest's scene
    void PierToTheShip();           // cage, diamond, spike, boards, nails, the ship to the trip
    void PlayLocation1ToTheShip();

    // Location 3 from the shore after the hut's first search to the generator's button pressed
    // (WholeGameRouteLocation3Generator.cpp).
    void PlayLocation3ToTheGenerator();
    void BlueDiamondAndTheWayToTheGenerator();
    void GeneratorSearchBoxAndSafe();
    void InstructionGluedOnTheBoard();
    void InstructionPartsOnTheBoard(); // the parts laid on the board
    void InstructionPiecesGlued();     // the torn instruction put together
    void CliffDiamondLeverCanAndFirstSpot();
    void GeneratorStartedAndRepaired();
    void GeneratorStarted();   // fuelled, fitted, started; the view closed
    void SteamPlantRepaired(); // the screws, the pipes, the valve lever, the tiles
    void GeneratorConnectedWiresTapedAndButton();
    // The plant's tiles slid one cell at a time along the fewest moves that complete the steam's path
    // from the shuffle the game made.
    void SlideTilesIntoTheSteamPath();

    // Location 3 from the generator's button to the plane in the snow (the mine's side).
    void PlayLocation3FromTheGenerator();
    void MineToThePit(); // the relief's first diamonds to the pit, the map piece in the strip
    void MineSearchReliefAndFirstDiamonds();
    void CaveRope();
    void HutSecondSearchToTheHook();
    void ShoreValveAndReel();
    void CliffWinchToTheSwitcher();
    void MineSwitcherCarriageAndPit();
    void GeneratorMapHoleAndRedDiamond();
    void MineLastDiamonds();
    // Each diamond taken from the strip and put on the relief's setting drawn in its colour.
    void SetDiamondsByColour(const std::vector<std::string>& diamonds);
    void CavePathToThePlane();

    // The notes the horn of the statue in the snow names as it plays, in order ("E#"): the ice's melody.
    std::vector<std::string> m_hornNotes;
};

} // namespace route
