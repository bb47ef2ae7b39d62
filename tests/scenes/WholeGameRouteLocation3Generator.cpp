// Location 3 from the shore, back from the hut's first search with the ribbon, to the generator's
// button pressed: the blue diamond, the generator's search, box and safe, the instruction glued, the
// cliff's diamond, lever, gas and first spot, then the generator fuelled, started, repaired, connected,
// its wires taped and the elevator called.
#include "WholeGameRoute.h"
#include "scenes/PuzzleScreen34.h"
#include "scenes/InstructionByEye.h"
#include "GeneratorClues.h"

#include <string>
#include <utility>
#include <vector>

#include "scenes/location34/Puzzle_3_3a.h"
#include "scenes/location34/Puzzle_3_3b.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"

namespace route {

namespace {

constexpr const char* kHintCutScene = "screen\\Trailer0303_hint\\start.xml";

} // namespace

void WholeGameRoute::SlideTilesIntoTheSteamPath()
{
    ASSERT_TRUE(SlideTilesByHand());
    ASSERT_TRUE(Plant()->IsSteamPathComplete());
}

// On the shore again: the blue diamond by the water, then the tutorial's last message and the way up
// to the generator it points at.
void WholeGameRoute::BlueDiamondAndTheWayToTheGenerator()
{
    auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("s_blue"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_d35b"));
    Run(1000);
    ASSERT_EQ(shore->m_iCurrentMessage, 7);
    ASSERT_TRUE(app->m_TutorialWindow.m_bOpened);
    ASSERT_NO_FATAL_FAILURE(ClickBeside("Target_Back"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_3, 8000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_1", "Screen_3_2", "Screen_3_3"}, false}));
}

// The generator's opening, the instruction's six parts, the wheel, the box emptied for the shovel and
// the safe opened for the cut-out and the can.
void WholeGameRoute::GeneratorSearchBoxAndSafe()
{
    TScreen_3_3* generator = Plant();
    ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0303A"); }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0303A"));
    // The list's four fillers stand for no object in the picture.
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*generator, {"scr33_temp"}));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_instruction_parts"));
    ASSERT_TRUE(RunUntil([] { return !Playing(kHintCutScene); }, 15000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("wheel"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_wheel"));
    Run(1000);

    const auto view = [&](const std::string& widget, int runMs) {
        ASSERT_TRUE(Visible(widget)) << widget;
        ASSERT_TRUE(ClickShown(widget)) << widget;
        Run(runMs);
    };
    // The box: both catches, the trash, the shovel under it.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Box"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(generator->m_bZoom1);
    for (const char* widget : {"zoom_LeftLockTarget", "zoom_RightLockTarget"})
        ASSERT_NO_FATAL_FAILURE(view(widget, 400));
    for (const char* trash : {"zoom_item_1_beer", "zoom_item_2_flour", "zoom_item_3_brick", "zoom_item_4_package",
                              "zoom_item_5_seeds", "zoom_item_6_plate", "zoom_item_7_plate_b", "zoom_item_8_axe",
                              "zoom_case"})
        ASSERT_NO_FATAL_FAILURE(view(trash, 500));
    ASSERT_NO_FATAL_FAILURE(view("zoom_shovel", 300));
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bZoom1; }, 5000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_shovel"));
    ASSERT_TRUE(Settle());
    Run(500);

    // The safe: each wheel turned to the digit its plate showed, the selector moved on between them.
    const std::vector<int> combination = gentest::SafeCombinationSeen();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Safe"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(generator->m_bZoom2);
    for (int wheel = 0; wheel < 3; ++wheel) {
        if (wheel > 0) {
            ASSERT_NO_FATAL_FAILURE(view("zoom_2_h2", 300));
        }
        ASSERT_GE(combination[static_cast<size_t>(wheel)], 0) << "wheel " << wheel << "'s number is shown nowhere";
        // Turned until the wheel shows the plate's digit.
        const std::string shown = "zoom_2_n" + std::to_string(wheel + 1);
        for (int turn = 0; turn < 10 && p34screen::WheelShows(shown) != combination[static_cast<size_t>(wheel)]; ++turn)
            ASSERT_NO_FATAL_FAILURE(view("zoom_2_h1", 300));
        ASSERT_EQ(p34screen::WheelShows(shown), combination[static_cast<size_t>(wheel)]) << shown;
    }
    Run(500);
    ASSERT_TRUE(generator->m_bZoom2DoorOpened);
    ASSERT_NO_FATAL_FAILURE(view("zoom_2_tube", 300));
    ASSERT_NO_FATAL_FAILURE(view("zoom_2_can", 300));
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bZoom2; }, 5000));
    ASSERT_TRUE(Settle());
    Run(500);
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_tube"));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_can"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_3"}, false}));
    EXPECT_EQ(Saved("Screen_3_3", "m_bCanTaken"), "1");
    EXPECT_EQ(Saved("Screen_3_3", "m_bShovelFound"), "1");
}

// The parts laid on the board, then the torn instruction put together where its pieces lie.
void WholeGameRoute::InstructionGluedOnTheBoard()
{
    ASSERT_NO_FATAL_FAILURE(InstructionPartsOnTheBoard());
    ASSERT_NO_FATAL_FAILURE(InstructionPiecesGlued());
}

void WholeGameRoute::InstructionPartsOnTheBoard()
{
    ASSERT_NO_FATAL_FAILURE(Use("inventory_instruction_parts", "Target_GeneratorInfo"));
    ASSERT_TRUE(Plant()->m_bInstructionsInstalled);
}

void WholeGameRoute::InstructionPiecesGlued()
{
    TScreen_3_3* generator = Plant();
    ASSERT_NO_FATAL_FAILURE(OpenInstructionBoard());
    for (int piece = Puzzle_3_3b::kFirstPiece; piece <= Puzzle_3_3b::kLastPiece; ++piece) {
        SCOPED_TRACE(piece);
        // Where the board's print shows the piece's own.
        const auto place = p34screen::PiecePlaceSeen("screen\\Puzzle_3_3b\\layout.xml", gametest::InstructionPiece(piece));
        ASSERT_TRUE(place.has_value());
        ASSERT_NO_FATAL_FAILURE(PlacePiece(piece, place->first, place->second));
    }
    ASSERT_TRUE(generator->m_bInstructionGlued);
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bPuzzle2; }, 3000));
    ASSERT_TRUE(Settle());
    Run(500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_3"}, false}));
    EXPECT_EQ(Saved("Screen_3_3", "m_bInstructionGlued"), "1");
}

// Down the ravine: the green diamond and the lever, the empty can filled at the tank, the first spot
// dug and the shovel taken back; then back to the generator.
void WholeGameRoute::CliffDiamondLeverCanAndFirstSpot()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Ravine", STATE_SCREEN_3_4));
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("stone_green"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_d35g"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("item_lever"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_lever"));
    Run(1000);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Use("inventory_can", "zoom_TargetAction"));
    Run(1200);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_TargetValve"));
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_3_4\\zoom_2\\gas_2.xml"); }, 10000));
    Run(100);
    ASSERT_TRUE(cliff->m_bCanFilled);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_2_can"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_canwithgas"));
    Run(1000);
    ASSERT_TRUE(ClickShown(app->m_miniZoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());

    ASSERT_NO_FATAL_FAILURE(Use("inventory_shovel", "Target_Hole1"));
    ASSERT_TRUE(cliff->m_bHole1);
    ASSERT_TRUE(RunUntil([] { return !Playing("screen\\screen_3_4\\shovel_1.xml"); }, 10000));
    Run(100);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("showel"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_shovel"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_3_3));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_3", "Screen_3_4"}, false}));
    EXPECT_EQ(Saved("Screen_3_4", "m_bHole1"), "1");
    EXPECT_EQ(Saved("Screen_3_4", "m_bLeverTaken"), "1");
}

// The generator fuelled, fitted and started, then its steam plant: the screws, the pipes, the valve
// lever, the boiling and the tiles slid into the steam's path.
void WholeGameRoute::GeneratorStartedAndRepaired()
{
    ASSERT_NO_FATAL_FAILURE(GeneratorStarted());
    ASSERT_NO_FATAL_FAILURE(SteamPlantRepaired());
}

void WholeGameRoute::GeneratorStarted()
{
    TScreen_3_3* generator = Plant();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(generator->m_bZoom4);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_4_door_close"));
    Run(800);
    ASSERT_TRUE(generator->m_bGeneratorDoorOpened);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_canwithgas", "Target_Can"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_tube", "zoom_4_tube_stencil"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_lever", "zoom_4_lever_stencil"));
    ASSERT_TRUE(generator->m_bCanOnGeneratorUsed && generator->m_bCutOutSet && generator->m_bLeverSet);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_4_lever_2"));
    Run(500);
    ASSERT_TRUE(generator->m_bGeneratorStarted);
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bZoom4; }, 3000));
    ASSERT_TRUE(Settle());
    Run(500);
}

void WholeGameRoute::SteamPlantRepaired()
{
    TScreen_3_3* generator = Plant();
    ASSERT_NO_FATAL_FAILURE(OpenSteamPlant());
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_screwdriver"));
    for (int screw = 1; screw <= 4; ++screw) {
        SCOPED_TRACE(screw);
        ASSERT_NO_FATAL_FAILURE(UseOn("p303_TargetScrew" + std::to_string(screw)));
        ASSERT_TRUE(RunOut("screen\\Puzzle_3_3A\\screw_" + std::to_string(screw) + ".xml"));
    }
    ASSERT_TRUE(generator->m_bPuzzlePanelRemoved);
    ASSERT_TRUE(TurnPipesByHand());
    for (int i = 0; i < 4 && !generator->IsWaterConnected(); ++i) {
        ASSERT_TRUE(ClickShown("p303_button"));
        Run(50);
    }
    ASSERT_TRUE(generator->IsWaterConnected() && generator->IsLavaConnected());
    ASSERT_TRUE(RunUntil([&] { return Comment() == "Now I can direct steam to turbine."; }, 10000));
    ASSERT_NO_FATAL_FAILURE(SlideTilesIntoTheSteamPath());
    ASSERT_TRUE(generator->m_bGeneratorFixed);
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bPuzzle; }, 8000));
    ASSERT_TRUE(Settle());
    Run(500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_3"}, false}));
    EXPECT_EQ(Saved("Screen_3_3", "m_bGeneratorStarted"), "1");
    EXPECT_EQ(Saved("Screen_3_3", "m_bGeneratorFixed"), "1");
}

// The connection code, the wires twisted and taped with the ribbon, the elevator's button.
void WholeGameRoute::GeneratorConnectedWiresTapedAndButton()
{
    TScreen_3_3* generator = Plant();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(generator->m_bZoom4);
    // The buttons showing the numbers in the order the glued instruction shows them, then the red one,
    // each pressed where it stands.
    const std::vector<int> code = gentest::ConnectionCodeSeen();
    ASSERT_EQ(code.size(), 4u);
    const std::vector<std::string> presses = p34screen::BoardPressesFor("screen\\screen_3_3\\zoom_4\\layout.xml", code);
    ASSERT_EQ(presses.size(), code.size() + 1) << "the board's buttons do not show the instruction's numbers";
    for (const std::string& button : presses)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(button));
    ASSERT_TRUE(generator->m_bGeneratorConnectedToNetwork);
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bZoom4; }, 8000));
    ASSERT_TRUE(Settle());
    Run(500);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom3"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(generator->m_bZoom3);
    // Each wire's two loose ends, told apart by the colour drawn on them, clicked one after the other.
    const auto ends = p34screen::EndsPairedByColour("screen\\screen_3_3\\zoom_3\\layout.xml");
    ASSERT_EQ(ends.size(), 3u) << "the wires' ends do not pair up by colour";
    for (const auto& [one, other] : ends) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(one));
        ASSERT_NO_FATAL_FAILURE(ClickInScene(other));
        EXPECT_FALSE(p34screen::Drawn(one) || p34screen::Drawn(other)) << one << " and " << other << " not joined";
    }
    ASSERT_NO_FATAL_FAILURE(Use("inventory_scotch", "Target_Tape"));
    ASSERT_TRUE(generator->m_bWiresTaped);
    ASSERT_TRUE(RunUntil([&] { return !generator->m_bZoom3; }, 5000));
    ASSERT_TRUE(Settle());
    Run(500);

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Button"));
    ASSERT_TRUE(generator->m_bElevatorButtonPressed);
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_1", "Screen_3_3", "Screen_3_4"}, false}));
    EXPECT_EQ(Saved("Screen_3_3", "m_bWiresTaped"), "1");
    EXPECT_EQ(Saved("Screen_3_3", "m_bElevatorButtonPressed"), "1");
}

void WholeGameRoute::PlayLocation3ToTheGenerator()
{
    ASSERT_NO_FATAL_FAILURE(BlueDiamondAndTheWayToTheGenerator());
    ASSERT_NO_FATAL_FAILURE(GeneratorSearchBoxAndSafe());
    ASSERT_NO_FATAL_FAILURE(InstructionGluedOnTheBoard());
    ASSERT_NO_FATAL_FAILURE(CliffDiamondLeverCanAndFirstSpot());
    ASSERT_NO_FATAL_FAILURE(GeneratorStartedAndRepaired());
    ASSERT_NO_FATAL_FAILURE(GeneratorConnectedWiresTapedAndButton());
}

} // namespace route
