#pragma once
// The whole game played as a player plays it: one process, one new player, every step a click, a drag
// or a key given through the window, the game's clock advanced by the harness only. A location is a
// list of steps on the running game; after each the saved profile is read back from disk.
#include <string>
#include <utility>
#include <vector>

#include "scenes/Location34Harness.h"

namespace route {

// What the profile file must hold once a location is played through.
struct LocationEnd {
    GameState state;                   // the saved "state"
    std::vector<std::string> elements; // scene elements "<name>_State/<name>" that must be there
    bool inventoryEmpty;               // the strip saved with no object in it
};

class WholeGameRoute : public loc34test::Location34Harness {
protected:
    // The game saved by its own save and loaded again as Play loads it, back in the state.
    void SavedAndLoadedAgain(GameState state);

    // A click on a way on where the scene shows it; the next screen entered, its fade-in over.
    void Go(const std::string& target, GameState to);
    // Ways taken one after the other.
    void Walk(const std::vector<std::pair<std::string, GameState>>& ways);
    // An object of the running search found by a click where it is shown, its flight to the list over.
    void Find(THiddenObjectGame& game, const std::string& widget);
    // Every object of the search that can be found now (shown and not locked), found in record order;
    // widgets starting with a prefix in `skip` are left alone.
    void FindAllShown(THiddenObjectGame& game, const std::vector<std::string>& skip = {});
    // An item taken from the strip and used where the scene shows the place.
    void Use(const std::string& item, const std::string& place);
    // An item of the scene (not of the strip) picked up by a click and clicked on its place.
    void Carry(const std::string& item, const std::string& place);
    // The cut-scene whose layout is "screen\<name>\layout.xml" waited for, then clicked through.
    void ClickThroughTrailer(const std::string& name);
    // Waits for the item to reach the strip.
    void Await(const char* item, int maxMs = 5000);

    // The profile file read back: its state, the scene elements and the strip as the location leaves
    // them.
    void ExpectSaved(const LocationEnd& end);
    int SavedInventoryObjects();

    // The route's segments, each from where the one before leaves the player.
    void PlayLocation3();    // a new player from the story intro (as far as it can be played now)
    void ArriveInThePlane(); // location 3's end: 23, its opening cut-scene, the strip empty
    void PlayLocation2();    // from there to 8 (the camp)
    void PlayLocation1();    // 8 to 37 (the hall)

    // Location 2's stages, in the order the route plays them.
    void PlaneSearchToTheCrossBow();
    void CrossBowBuiltAndTheRopeShot();
    void LionStatueNoteMelodyAndReel();
    void LeverHornAndWindmillThenTheBarrels();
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
    void HutFirstSearchToTheRibbon();

    // Location 1's stages.
    void CampToTheTent();
    void TentFirstSearchAndBack();

    // Location 3 from the generator's button to the plane in the snow (the mine's side).
    void PlayLocation3FromTheGenerator();
    void MineSearchReliefAndFirstDiamonds();
    void CaveRope();
    void HutSecondSearchToTheHook();
    void ShoreValveAndReel();
    void CliffWinchToTheSwitcher();
    void MineSwitcherCarriageAndPit();
    void GeneratorMapHoleAndRedDiamond();
    void MineLastDiamonds();
    void CavePathToThePlane();
};

} // namespace route
