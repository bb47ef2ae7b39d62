// Location 3 from the generator's button to the plane in the snow: the mine and its bas-relief, the
// cave's rope, the hut's second search, the shore's reel, the cliff's winch, the pit, the red diamond,
// the relief's last diamonds and the cave's path to the Quorvane.
#include "WholeGameRoute.h"
#include "scenes/PuzzleScreen34.h"
#include "scenes/WinchByEye.h"

#include <string>

#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"

namespace route {

namespace {

// Each of these animations but kCaveLoop goes to RunOut, which must succeed before the route goes
// on to what the animation makes possible. kCaveLoop goes to Playing instead, as there the route
// needs the animation to be running, not finished.
constexpr const char* kWheelTurning = "screen\\screen_3_5\\wheel.xml";
constexpr const char* kCarriageFalling = "Screen\\Screen_3_5\\fall.xml";
constexpr const char* kValveTurning = "screen\\screen_3_1\\Zoom_1\\valve.xml";
constexpr const char* kHookSetting = "screen\\screen_3_4\\zoom_1\\repair_3.xml";
constexpr const char* kWrenchTurning = "screen\\screen_3_4\\wrench.xml";
constexpr const char* kDigging = "screen\\screen_3_3\\shovel.xml";
constexpr const char* kStonesRising = "screen\\screen_3_6\\stone_up.xml";
constexpr const char* kCaveLoop = "Screen\\Trailer0306A\\loop1.xml";

// The solver call in MineSearchReliefAndFirstDiamonds spells out this same path, so a moved layout
// has to be changed in both places.
constexpr const char* kReliefLayout = "screen\\Puzzle_3_5a\\layout.xml";

} // namespace

// Needs the relief's view open and every named diamond in the strip. The place is looked up from
// what the layout draws, so no setting is tied to a diamond in the code. It is called twice, with
// two diamonds and later with the other three.
void WholeGameRoute::SetDiamondsByColour(const std::vector<std::string>& diamonds)
{
    for (const std::string& diamond : diamonds) {
        SCOPED_TRACE(diamond);
        // The setting on the relief whose rim shows the stone's colour.
        const std::string place = p34screen::PlaceInTheColourOf(diamond, p34screen::DrawnEndingIn(kReliefLayout, "_stencil"));
        // Stops here so that Use is never given an empty widget name.
        ASSERT_FALSE(place.empty()) << "no setting on the relief shows the diamond's colour";
        ASSERT_NO_FATAL_FAILURE(Use(diamond, place));
        // A diamond that has left the strip is the proof that the setting took it; one put on a
        // wrong place would still be carried.
        ASSERT_FALSE(app->m_Inventory.HasItem(diamond.c_str())) << "the diamond did not go into " << place;
    }
}

// Starts beside the generator with the wheel and the blue and green diamonds carried. The mine's
// stage goes from 0 to 1 here and stays at 1 until MineLastDiamonds brings it to 2.
void WholeGameRoute::MineSearchReliefAndFirstDiamonds()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Cave", STATE_SCREEN_3_5));
    auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    // The mine's own search: the valve waits for the objects it depends on.
    for (int round = 0; round < 3 && mine->m_iCurState == 0; ++round) {
        ASSERT_NO_FATAL_FAILURE(FindAllShown(*mine));
        // The result is not asserted, because a round may end with the stage still at 0 and lead
        // to another one. After at most three rounds the check below the loop decides.
        RunUntil([&] { return mine->m_iCurState == 1; }, 3000);
    }
    ASSERT_EQ(mine->m_iCurState, 1);
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_valve"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wheel", "Target_Wheel"));
    ASSERT_TRUE(mine->m_bWheelRepaired);
    ASSERT_TRUE(RunOut(kWheelTurning));
    // The plates set on the relief, its stones turned into order, the two diamonds carried so far.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_plates", "Target_P0305"));
    ASSERT_TRUE(mine->m_bPlatesInstalled);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_P0305"));
    ASSERT_TRUE(RunUntil([&] { return mine->m_bZoom2; }, 3000));
    ASSERT_TRUE(Settle());
    // The stones turned until the carved picture on them is whole.
    ASSERT_TRUE(p34screen::SolveReliefOnScreen("screen\\Puzzle_3_5a\\layout.xml", "screen\\Puzzle_3_5a",
                                               [&](const std::string& button) {
                                                   // EXPECT notes a missed click but lets the solver
                                                   // carry on; its own result and m_bZoom2Done1 are
                                                   // asserted afterwards.
                                                   EXPECT_TRUE(ClickShown(button)) << button;
                                                   Run(400);
                                               }));
    ASSERT_TRUE(mine->m_bZoom2Done1);
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(SetDiamondsByColour({"inventory_d35b", "inventory_d35g"}));
    ASSERT_TRUE(mine->m_bBlue && mine->m_bGreen);
    // With two of the five diamonds set the view stays open, so the frame's button has to close
    // it. After the fifth, in MineLastDiamonds, it closes without a click.
    ASSERT_TRUE(ClickShown(app->m_zoomFrame.m_strCloseButton));
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(mine->m_bZoom2);
    // The fields are the state the profile resumes in, the scenes it must hold and whether the
    // strip is empty. The valve is still carried here, hence false.
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_5, {"Screen_3_3", "Screen_3_5"}, false}));
}

// Starts in the mine. The rope taken here is the second part CliffWinchToTheSwitcher fits to the
// winch.
void WholeGameRoute::CaveRope()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Scr36", STATE_SCREEN_3_6));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("rope"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_rope"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_6, {"Screen_3_6"}, false}));
}

// Starts in the cave, four scenes away from the hut. The search takes the hut from stage 4 to
// stage 5, so a hut that has not reached 4 stops the route at once.
void WholeGameRoute::HutSecondSearchToTheHook()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_3_5},
                                  {"Target_Back", STATE_SCREEN_3_3},
                                  {"Target_Back", STATE_SCREEN_3_1},
                                  {"Target_S0301", STATE_SCREEN_3_2}}));
    auto* hut = ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2);
    ASSERT_EQ(hut->m_iCurState, 4);
    // The knife cuts the hook loose, the coconut drops the ring, the dart opens the dart game.
    for (const char* step : {"knife", "hook_rope_target", "hook_2", "Target_coconut"}) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(step));
        // Gives the fly-out time to begin; without it the wait below could be met before anything
        // had started to move.
        Run(400);
        RunUntil([&] { return !hut->IsFlyOutRunning(); }, 3000);
    }
    ASSERT_TRUE(RunUntil([] { return Visible("item_ring"); }, 5000));
    for (const char* step : {"item_ring", "dart", "Target_dart", "darts"}) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(step));
        Run(400);
        RunUntil([&] { return !hut->IsFlyOutRunning(); }, 3000);
    }
    // The brick, when the draw keeps it, lies where the first visit slid it.
    const HiddenObject* brick = ObjectOn(*hut, "brick");
    // The pointer is null when the draw left the brick out, and the block is then skipped, as it
    // is when the brick is already found.
    if (brick && !brick->bFound[0]) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre("brick", x, y));
        // ScreenCentre does not count the slide, so the offset is added by hand. With a centre of
        // 400 and an OffsetLeft of "-60.5" the cast cuts to -60 and the click goes to 340. Prop
        // must give a number here, as std::stof throws on text without one.
        x += static_cast<int>(std::stof(Prop("brick", "OffsetLeft")));
        MoveTo(x, y);
        Run(300);
        ClickAt(x, y);
        Run(400);
        ASSERT_TRUE(RunUntil([&] { return !hut->IsFlyOutRunning(); }, 3000));
        ASSERT_TRUE(brick->bFound[0]);
    }
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*hut, {"brick"}));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_hook"));
    ASSERT_EQ(hut->m_iCurState, 5);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_2, {"Screen_3_2"}, false}));
}

// Starts in the hut and needs the valve from the mine's search. Use only sets the valve; a second
// click on the same target turns it, and the drum is taken once that animation has run out.
void WholeGameRoute::ShoreValveAndReel()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_3_1));
    auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Tube"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Use("inventory_valve", "zoom_1_target"));
    ASSERT_TRUE(shore->m_bValveSet);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_1_target"));
    ASSERT_TRUE(shore->m_bValveTurned);
    ASSERT_TRUE(RunOut(kValveTurning));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_1_drum"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_drum"));
    ASSERT_TRUE(RunUntil([&] { return !shore->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_1, {"Screen_3_1"}, false}));
}

// Needs the drum from the shore, the rope from the cave and the hook from the hut, so those three
// stages come first. It yields the purple diamond, the wrench and the switcher.
void WholeGameRoute::CliffWinchToTheSwitcher()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_3_3}, {"Target_Ravine", STATE_SCREEN_3_4}}));
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    // The winch's parts in their order, the hook counted once it is on.
    for (const auto& [part, stencil] : {std::pair{"inventory_drum", "zoom_winch_part1_stencil"},
                                        std::pair{"inventory_rope", "zoom_winch_part3_stencil"},
                                        std::pair{"inventory_hook", "zoom_winch_part2_stencil"}}) {
        // The list gives the order of fitting, which is not that of the stencils' numbers: drum on
        // part 1, rope on part 3, then hook on part 2.
        ASSERT_NO_FATAL_FAILURE(Use(part, stencil));
        Run(1200);
    }
    ASSERT_TRUE(RunOut(kHookSetting, 10000));
    ASSERT_TRUE(cliff->m_bDrumSet && cliff->m_bRopeSet && cliff->m_bHookSet);
    // The levers worked by watching where the crane's block hangs over the wagon.
    const auto pull = [&](const std::string& lever) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(lever));
        ASSERT_TRUE(RunUntil([&] { return !cliff->IsWinchBusy(); }, 10000)) << lever;
        Run(100);
    };
    ASSERT_TRUE(p34screen::WorkLeversByEye(
        "zoom_winch", "zoom_wagon",
        {{"zoom_red_up", "zoom_red_down"}, {"zoom_green_up", "zoom_green_down"}, {"zoom_yell_up", "zoom_yell_down"}}, pull));
    // The helper judges by positions on the screen; this flag is the game's own word that the
    // wagon is up.
    ASSERT_TRUE(cliff->m_bWagonUp);
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_stone_purp"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_d35p"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom_wrench"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_wrench"));
    // No close button is needed: with the stone and the wrench taken the view goes away by itself.
    ASSERT_TRUE(RunUntil([&] { return !cliff->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    Run(1500);
    // The wrench on the bolt frees the switcher.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wrench", "bolt"));
    ASSERT_TRUE(RunOut(kWrenchTurning, 10000));
    ASSERT_TRUE(cliff->m_bBoltFixed);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("switcher"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_switcher"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_4, {"Screen_3_4"}, false}));
}

// Starts at the cliff with the switcher carried.
void WholeGameRoute::MineSwitcherCarriageAndPit()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_3_3}, {"Target_Cave", STATE_SCREEN_3_5}}));
    auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_switcher", "switcher_stencil"));
    ASSERT_TRUE(mine->m_bSwitcherSet);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("switcher_stencil"));
    ASSERT_TRUE(mine->m_bSwitcherDown);
    Run(500);
    // The same target serves twice: this first click, with the switcher down, drops the carriage,
    // and the next one opens the pit's view.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Z0305"));
    ASSERT_TRUE(mine->m_bCarriageDropped);
    ASSERT_TRUE(RunOut(kCarriageFalling));
    // The pit's own search: three map pieces and the yellow diamond, then two cut-scenes.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Z0305"));
    ASSERT_TRUE(RunUntil([&] { return mine->m_bZoom1; }, 3000));
    ASSERT_TRUE(Settle());
    Run(1000);
    // The pit keeps its own stage in m_zoom1, apart from the mine's m_iCurState, which stays at 1
    // meanwhile.
    for (int round = 0; round < 3 && mine->m_zoom1.m_iCurState == 0; ++round) {
        ASSERT_NO_FATAL_FAILURE(FindAllShown(mine->m_zoom1));
        RunUntil([&] { return mine->m_zoom1.m_iCurState != 0; }, 3000);
    }
    ASSERT_TRUE(RunUntil([&] { return !mine->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(5000));
    for (const char* item : {"inventory_map31", "inventory_map33", "inventory_map34", "inventory_d35y"})
        ASSERT_TRUE(app->m_Inventory.HasItem(item)) << item;
    for (const char* folder : {"Trailer0305B", "Trailer0305C"}) {
        ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 3000)) << folder;
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_5, {"Screen_3_5"}, false}));
}

// Needs map piece 33 from the pit. The piece has to be laid before the shovel is used, and the
// hole then gives the red diamond.
void WholeGameRoute::GeneratorMapHoleAndRedDiamond()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_3_3));
    auto* generator = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
    // Map piece 33 on its spot at the scene's top left opens the place to dig.
    ASSERT_NO_FATAL_FAILURE(LayMapPiece("inventory_map33"));
    ASSERT_TRUE(generator->m_bMapUsed);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_shovel", "Target_Shovel"));
    ASSERT_TRUE(generator->m_bHole);
    ASSERT_TRUE(RunOut(kDigging));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("stone_red"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_d35r"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_3, {"Screen_3_3"}, false}));
}

// Comes after the winch, the pit and the hole, which give the purple, yellow and red diamonds.
// With the two set earlier they make five.
void WholeGameRoute::MineLastDiamonds()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Cave", STATE_SCREEN_3_5));
    auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_P0305"));
    ASSERT_TRUE(RunUntil([&] { return mine->m_bZoom2; }, 3000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(SetDiamondsByColour({"inventory_d35r", "inventory_d35p", "inventory_d35y"}));
    ASSERT_TRUE(mine->m_bZoom2Done2);
    // The fifth diamond closes the relief as solved and the mine is done.
    ASSERT_TRUE(RunUntil([&] { return !mine->m_bZoom2; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(mine->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_3_5, {"Screen_3_5"}, false}));
}

void WholeGameRoute::CavePathToThePlane()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Scr36", STATE_SCREEN_3_6));
    auto* cave = ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6);
    ASSERT_TRUE(RunOut(kStonesRising));
    // The sound stones, from the near bank out to the Quorvane.
    const std::vector<std::string> path = p34screen::LavaStonesSeen("screen\\Screen_3_6\\layout.xml").first;
    // The same seven is checked again as m_iStepCnt after the clicks, one step for each stone, so
    // both numbers change together.
    ASSERT_EQ(path.size(), 7u);
    for (const std::string& stone : path)
        ASSERT_NO_FATAL_FAILURE(ClickInScene(stone)) << stone;
    ASSERT_EQ(cave->m_iStepCnt, 7);
    // The Quorvane empties the strip; the cut-scene waits for a click, then the closing trailers.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("scull_red"));
    ASSERT_TRUE(RunUntil([] { return Playing(kCaveLoop); }, 8000));
    ASSERT_TRUE(app->m_Inventory.m_vItems.empty());
    // The loop does not end by itself; a click in the middle of the picture leads on to the
    // trailers.
    ClickAt(512, 300);
    for (const char* folder : {"Trailer_306_end", "Trailer_306_end2", "Trailer_306_end3"}) {
        ASSERT_TRUE(RunUntil([&] { return TrailerRunning(folder); }, 5000)) << folder;
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder));
    }
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 5000));
    Run(1500);
}

// The order follows what each stage hands on: valve to the shore, rope, hook and drum to the
// winch, switcher back to the mine. Each stage also starts in the scene where the one before it
// ended.
void WholeGameRoute::MineToThePit()
{
    ASSERT_NO_FATAL_FAILURE(MineSearchReliefAndFirstDiamonds());
    ASSERT_NO_FATAL_FAILURE(CaveRope());
    ASSERT_NO_FATAL_FAILURE(HutSecondSearchToTheHook());
    ASSERT_NO_FATAL_FAILURE(ShoreValveAndReel());
    ASSERT_NO_FATAL_FAILURE(CliffWinchToTheSwitcher());
    ASSERT_NO_FATAL_FAILURE(MineSwitcherCarriageAndPit());
}

// Expects the player beside the generator, where LoadProfile or the earlier stages leave him, and
// ends in the first scene of the next location.
void WholeGameRoute::PlayLocation3FromTheGenerator()
{
    ASSERT_NO_FATAL_FAILURE(MineToThePit());
    ASSERT_NO_FATAL_FAILURE(GeneratorMapHoleAndRedDiamond());
    ASSERT_NO_FATAL_FAILURE(MineLastDiamonds());
    ASSERT_NO_FATAL_FAILURE(CavePathToThePlane());
    // The plane in the snow: every scene of location 3 saved, nothing carried over.
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_2_2,
                                         {"Screen_3_1", "Screen_3_2", "Screen_3_3", "Screen_3_4", "Screen_3_5",
                                          "Screen_3_6"},
                                         true}));
}

} // namespace route
