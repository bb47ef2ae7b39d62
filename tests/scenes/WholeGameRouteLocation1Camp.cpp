// Location 1 from the camp, the tent's first search done, to the pier's ship leaving for the trip. The
// way is the one the game opens: the paper lies in the clearing behind the pier, the beehive needs it
// for the corkscrew, the barrel's hammer breaks the rock of the stone door, the differences picture
// behind that door gives the dull machete, the clearing's second search the grind wheel that sharpens
// it, and only the sharp machete cuts the lianas (which open the tent's second search) and the bark.
#include "WholeGameRoute.h"

#include "scenes/CampReaders.h"
#include "scenes/DifferencesByEye.h"
#include "scenes/PierHarness.h"
#include "scenes/ScreenShot.h"
#include "scenes/StatueSeen.h"
#include "scenes/location1/TScreen_1_2.h"
#include "scenes/location1/TScreen_1_3.h"
#include "scenes/location1/TScreen_1_4.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_6A.h"
#include "scenes/location1/TScreen_1_6B.h"

namespace route {

// ---- the driver ----

void WholeGameRoute::GoInCamp(const std::string& target, GameState to)
{
    ASSERT_NO_FATAL_FAILURE(BringIntoView(target));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(Go(target, to));
}

void WholeGameRoute::LookAtTheScreen()
{
    if (!app->m_pDDInterface) {
        ASSERT_NO_FATAL_FAILURE(screenshot::LendDisplay(*app, m_display));
    }
}

void WholeGameRoute::LookAway() { screenshot::TakeDisplay(*app, m_display); }

Vyrn::Rgba WholeGameRoute::ScreenSeen(const std::string& name, int x, int y)
{
    MoveTo(x, y);
    Run(100);
    return screenshot::Shot(*app, name);
}

void WholeGameRoute::OpenInCamp(const std::string& target)
{
    ASSERT_NO_FATAL_FAILURE(BringIntoView(target));
    ASSERT_TRUE(RunUntil([&] { return Settled(); }, 5000));
    ASSERT_TRUE(ClickShown(target)) << target;
    ASSERT_TRUE(Settle());
}

// ---- the stages ----

void WholeGameRoute::ClearingFirstSearch()
{
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_3", STATE_SCREEN_1_3));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_1_4", STATE_SCREEN_1_4));
    auto* clearing = ScreenOf<TScreen_1_4>(STATE_SCREEN_1_4);
    ASSERT_NE(clearing, nullptr);
    // The jack lifts the stone off the bone; the water brings the last paper piece up.
    ASSERT_NO_FATAL_FAILURE(Carry("domkrat", "domkrat_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\domkrat.xml"));
    ASSERT_TRUE(clearing->m_bDomrkatUsed);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("water_target"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\water.xml"));
    ASSERT_TRUE(clearing->m_bWaterUp);
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*clearing));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_s1_1_paper"));
    ASSERT_NO_FATAL_FAILURE(Walk({{"goto_back", STATE_SCREEN_1_3}, {"goto_back", STATE_SCREEN_1_1}}));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_3", "Screen_1_4"}, false}));
    EXPECT_EQ(SavedStage("Screen_1_4"), "1");
}

void WholeGameRoute::BeehiveAndBarrel()
{
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    // The magnifier and the paper at the beehive; the path burnt in one stroke.
    ASSERT_NO_FATAL_FAILURE(OpenInCamp("Target_Zoom2"));
    ASSERT_TRUE(camp->m_bZoom2);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s1_1_magnifier", "zoom_2_lens_stencil"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s1_1_paper", "zoom_2_paper_stencil"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleA; }, 3000));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(ClickShown("puzzle_a_magn"));
    ASSERT_TRUE(camp->m_bMagnifierActive);
    // The way the paper shows, read with the magnifier held clear of it, burnt along.
    const campreaders::Stroke way = campreaders::WaySeen(ScreenSeen("planned_way", 1020, 90));
    ASSERT_GT(way.size(), 20u) << "no way drawn on the paper";
    ASSERT_NO_FATAL_FAILURE(Stroke(way));
    ASSERT_TRUE(camp->m_bPuzzleASolved);
    // The fire drives the bees out; the corkscrew is free.
    ASSERT_TRUE(RunUntil([&] { return camp->m_bBeeOut; }, 15000));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(ClickShown("zoom_2_corkscrew"));
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom2 && !Tweening(Mini()); }, 6000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_corkscrew"));
    // The barrel's cork pulled, the water run out, the hammer taken.
    ASSERT_NO_FATAL_FAILURE(OpenInCamp("Target_Zoom1"));
    ASSERT_TRUE(camp->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_corkscrew", "zoom_1_cork_stencil"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bCorkOut; }, 4000));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(ClickShown("zoom_1_hammer"));
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom1 && !Tweening(Mini()); }, 6000));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_s1_1_hammer"));
    LookAway();
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_1"}, false}));
    EXPECT_EQ(Saved("Screen_1_1", "m_bZoom2Solved"), "1");
    EXPECT_EQ(Saved("Screen_1_1", "m_bZoom1Solved"), "1");
}

void WholeGameRoute::StoneDoorOpened()
{
    TScreen_1_1* camp = Camp();
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    ASSERT_NO_FATAL_FAILURE(OpenInCamp("Target_PuzzleC"));
    ASSERT_TRUE(camp->m_bPuzzleC);
    // The six stones in the holes the lock shows, the mosaic opened pair by pair as the halves'
    // emblems match.
    const std::vector<std::string> holes = campreaders::HolesSeen(ScreenSeen("mosaic_holes"));
    ASSERT_EQ(holes.size(), 6u);
    for (size_t i = 0; i < holes.size(); ++i) {
        SCOPED_TRACE(holes[i]);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_lock_part" + std::to_string(6 - i)));
        ASSERT_TRUE(ClickOn(holes[i]));
        ASSERT_EQ(camp->CountInstalledLockParts(), static_cast<int>(i) + 1);
    }
    const auto pairs = campreaders::PairsSeen(ScreenSeen("mosaic_pairs"));
    ASSERT_EQ(pairs.size(), 8u) << "the halves' emblems do not tell the pairs";
    for (const auto& [half, partner] : pairs)
        for (const std::string& clicked : {half, partner}) {
            ASSERT_TRUE(ClickOn(clicked)) << clicked;
            Run(300);
        }
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    // The rock broken by the hammer, then the beams slid as their arrows say until both bars are out.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_hammer"));
    ASSERT_TRUE(ClickOn("puzzlec_rock_stencil"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    Run(2000);
    const auto plan = beamsreader::Plan(campreaders::BoardSeen(ScreenSeen("cross_beams")));
    ASSERT_GE(plan.size(), 2u) << "no way out read off the screen";
    for (const beamsreader::Move& move : plan) {
        SCOPED_TRACE(move.name);
        DragBeam(move.name, move.dx, move.dy);
    }
    ASSERT_TRUE(camp->m_bPuzzleC2Solved);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bPuzzleC; }, 5000));
    ASSERT_TRUE(Settle());
    LookAway();
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_5", STATE_SCREEN_1_5));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_5, {"Screen_1_1"}, false}));
    EXPECT_EQ(Saved("Screen_1_1", "m_bPuzzleC2Solved"), "1");
}

void WholeGameRoute::DifferencesAndTheStick()
{
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_1_6", STATE_SCREEN_1_6A));
    auto* picture = ScreenOf<TScreen_1_6A>(STATE_SCREEN_1_6A);
    ASSERT_NE(picture, nullptr);
    // The differences go by no name: the two pictures are looked at side by side, the screen read
    // again after each find, and each patch where they differ clicked. The twelfth gives the dull
    // machete; the found window's OK leads on to the pyramid.
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    const auto [left, right] = differences::PicturesSideBySide("screen\\Screen_1_6A\\layout.xml");
    ASSERT_GT(left.w, 0) << "no two pictures side by side";
    int found = 0;
    for (int clicks = 0; clicks < 20 && !app->m_FoundWindow.IsShown(); ++clicks) {
        const std::vector<differences::Spot> spots = differences::DifferencesSeen(ScreenSeen("differences"), left, right);
        if (spots.empty())
            break;
        const std::vector<std::string> before = ListLinesShown(*picture);
        ClickAt(spots.front().x, spots.front().y);
        ASSERT_TRUE(RunUntil([&] { return !picture->IsFlyOutRunning(); }, 5000));
        Run(300);
        // A find counts on the list's line, or (the last) brings the found window.
        const bool hit = app->m_FoundWindow.IsShown() || ListLinesShown(*picture) != before;
        EXPECT_TRUE(hit) << "a click at " << spots.front().x << "," << spots.front().y << " found nothing";
        found += hit ? 1 : 0;
    }
    EXPECT_EQ(found, 12);
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow(3000));
    LookAway();
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_machete_dull"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_6B, 5000));
    Run(1500);
    // The stick lies by the sun disc's place in the pyramid's close-up.
    auto* door = ScreenOf<TScreen_1_6B>(STATE_SCREEN_1_6B);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_pyramid"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(door->m_bZoom3);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom3_stick"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_stick_1_6"));
    Run(1000);
    if (door->m_bZoom3)
        ClickAt(20, 20);
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom3; }, 3000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Back", STATE_SCREEN_1_5}, {"goto_back", STATE_SCREEN_1_1}}));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_5", "Screen_1_6A", "Screen_1_6B"}, false}));
    EXPECT_EQ(SavedStage("Screen_1_6A"), "1");
}

void WholeGameRoute::ClearingSecondSearch()
{
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_3", STATE_SCREEN_1_3));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_1_4", STATE_SCREEN_1_4));
    auto* clearing = ScreenOf<TScreen_1_4>(STATE_SCREEN_1_4);
    ASSERT_EQ(clearing->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("wash_1"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\wash.xml"));
    ASSERT_TRUE(clearing->m_bWash);
    ASSERT_NO_FATAL_FAILURE(Carry("UO_Braid", "Grass_stencil"));
    ASSERT_TRUE(RunOut("screen\\screen_1_4\\braid.xml"));
    ASSERT_TRUE(clearing->m_bGrassDown);
    // With the grass down the duck flees the pointer once more and stays where it lands.
    const auto glide = [&](int fromX, int toX) {
        const int step = fromX < toX ? 10 : -10;
        for (int x = fromX; step > 0 ? x <= toX : x >= toX; x += step) {
            MoveTo(x, 550);
            Run(10);
        }
    };
    MoveTo(600, 300);
    Run(100);
    glide(300, 240);
    Run(2500);
    glide(240, 300);
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Find(*clearing, "item_duck"));
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*clearing));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_grinding_stone"));
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_3));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_3, {"Screen_1_4"}, false}));
    EXPECT_EQ(SavedStage("Screen_1_4"), "3");
}

void WholeGameRoute::MacheteGround()
{
    auto* pier = ScreenOf<TScreen_1_3>(STATE_SCREEN_1_3);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(pier->m_bZoom1);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_grinding_stone", "zoom1_grind_wheel"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\zoom_1\\wheel_apear.xml"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_machete_dull", "zoom1_grind_wheel"));
    ASSERT_TRUE(RunUntil([&] { return pier->m_bMacheteSharp && !pier->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Await("inventory_machete"));
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_3"}, false}));
    EXPECT_EQ(Saved("Screen_1_3", "m_bMacheteSharp"), "1");
}

void WholeGameRoute::LianasCut()
{
    TScreen_1_1* camp = Camp();
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    ASSERT_NO_FATAL_FAILURE(OpenInCamp("Target_PuzzleB"));
    ASSERT_TRUE(camp->m_bPuzzleB);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_machete", "puzzleb_machete_stencil"));
    ASSERT_TRUE(camp->m_bMachettePut);
    Run(300);
    // Each cut traced where the running spark shows it.
    for (int cut = 0; cut < 5; ++cut) {
        SCOPED_TRACE(cut);
        MoveTo(5, 5);
        const campreaders::Stroke seen = campreaders::CutSeen([&] {
            Run(10);
            return screenshot::Shot(*app, "lianas_cut");
        });
        ASSERT_GE(seen.size(), 4u) << "no spark runs along the cut";
        TraceCut(seen);
        ASSERT_EQ(camp->m_iCurLianGame, cut + 2);
        ASSERT_TRUE(RunUntil([&] { return !camp->m_bLianCutPlaying || TrailerRunning("Trailer0101B"); }, 5000));
    }
    LookAway();
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0101B"));
    // The figure the lianas hid, for the pyramid's door.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Puzzle11b_human_1"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_human_1"));
    Run(1000);
    ASSERT_TRUE(ClickOn("global_zoom_frame_close_button"));
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(camp->m_bPuzzleB);
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_2", STATE_SCREEN_1_2));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_2, {"Screen_1_1"}, false}));
    EXPECT_EQ(Saved("Screen_1_1", "m_iCurLianGame"), "6");
    EXPECT_EQ(Saved("Screen_1_1", "m_bHumanTaken"), "1");
}

void WholeGameRoute::TentSecondSearch()
{
    auto* tent = ScreenOf<TScreen_1_2>(STATE_SCREEN_1_2);
    ASSERT_EQ(tent->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("note2"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("hat"));
    ASSERT_TRUE(tent->m_bHatClicked);
    ASSERT_NO_FATAL_FAILURE(Carry("key", "lock"));
    ASSERT_TRUE(tent->m_bCaseUnlocked);
    ASSERT_TRUE(RunOut("screen\\screen_1_2\\lock.xml"));
    // The case: its lid, its three things; the tent's things with the case shut.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom1_TargetOpen"));
    ASSERT_TRUE(RunOut("screen\\screen_1_2\\zoom_1\\locker_open.xml"));
    ASSERT_TRUE(tent->m_bCaseOpened);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*tent, {"i_", "number7"}));
    Run(500);
    if (tent->m_bZoom1) {
        ClickAt(20, 20);
        ASSERT_TRUE(RunUntil([&] { return !tent->m_bZoom1; }, 3000));
    }
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(FindAllUntilTheFoundWindow(*tent));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_nails"));
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_2"}, false}));
    EXPECT_EQ(SavedStage("Screen_1_2"), "3");
}

void WholeGameRoute::NestWellAndStatue()
{
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_5", STATE_SCREEN_1_5));
    ASSERT_NO_FATAL_FAILURE(InTheNestBarkWellAndStatue());
}

void WholeGameRoute::InTheNestBarkWellAndStatue()
{
    auto* nest = ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5);
    const auto open = [&](const char* target, bool TScreen_1_5::*flag) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(nest->*flag) << target;
    };
    // The bark in four hits of the sharp machete; the bird flies off its nest.
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom1", &TScreen_1_5::m_bZoom1));
    for (int hit = 1; hit <= 4; ++hit) {
        // A hit gives the machete back; it may still hang on the cursor.
        if (!Held() || std::string(Held()->GetName()) != "inventory_machete") {
            ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_machete"));
        }
        ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_machete_target"));
        ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_1\\layer" + std::to_string(hit) + ".xml")) << hit;
        ASSERT_EQ(nest->m_iMacheteHits, hit);
    }
    ASSERT_TRUE(RunUntil([&] { return nest->m_bBirdAway; }, 8000));
    ASSERT_TRUE(Settle());
    // The nest's wheel on the well: the blue stone and the spike.
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("wheel", "inventory_wheel_amaz"));
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom3", &TScreen_1_5::m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wheel_amaz", "zoom_3_wheel_stencil"));
    ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_3\\wheel.xml"));
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("zoom_3_stone_1", "inventory_stone1"));
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("zoom_3_spike", "inventory_spike"));
    ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoom3; }, 5000));
    ASSERT_TRUE(Settle());
    // Zoom 4 read and closed; its cut-scene.
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom4", &TScreen_1_5::m_bZoom4));
    ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_4\\text_appear.xml"));
    ClickAt(20, 20);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_105"));
    ASSERT_TRUE(Settle());
    // The statue rebuilt piece by piece as the zoom shows it: each piece on the ring of its hue, from the
    // plinth up along the bands; the picture behind the water.
    ASSERT_NO_FATAL_FAILURE(open("Target_Puzzle", &TScreen_1_5::m_bZoomPuzzle));
    ASSERT_NO_FATAL_FAILURE(LookAtTheScreen());
    const auto plan = statuereader::PlanSeen(ScreenSeen("statue"));
    LookAway();
    ASSERT_EQ(plan.size(), 10u) << "the bands do not join every spot to the plinth";
    for (const auto& [spot, piece] : plan) {
        SCOPED_TRACE(spot);
        ASSERT_FALSE(piece.empty()) << "no piece in the hue of " << spot;
        ASSERT_NO_FATAL_FAILURE(Carry(piece, spot));
    }
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(nest->m_bPuzzlePart[n - 1]) << n;
    ASSERT_TRUE(RunUntil([&] {
        for (const PickableObject& p : nest->m_PickableObjects)
            if (p.widgetName == "puzzlea_human_2")
                return true;
        return false;
    }, 5000));
    Run(600);
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("puzzlea_human_2", "inventory_human_2"));
    ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoomPuzzle; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Go("goto_back", STATE_SCREEN_1_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_1, {"Screen_1_5"}, false}));
    EXPECT_EQ(Saved("Screen_1_5", "m_bPuzzleDone"), "1");
    EXPECT_EQ(Saved("Screen_1_5", "m_bStonePicked"), "1");
}

void WholeGameRoute::PierToTheShip()
{
    ASSERT_NO_FATAL_FAILURE(GoInCamp("Target_Screen_1_3", STATE_SCREEN_1_3));
    auto* pier = ScreenOf<TScreen_1_3>(STATE_SCREEN_1_3);
    // The cage drawn in with the stick and broken in the jaws; the diamond; the spike in the jaws.
    ASSERT_NO_FATAL_FAILURE(Use("inventory_stick_1_6", "Target_Cage"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\pick_cage.xml"));
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("cage", "inventory_cage"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_cage", "Target_Crocodile2"));
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\cage_break.xml"));
    ASSERT_TRUE(pier->m_bCageBroken);
    ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("stone_2", "inventory_stone2"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_spike", "Target_Crocodile2"));
    ASSERT_TRUE(pier->m_bSpikeInstalled);
    // The six boards laid, the twelve nails set and knocked in.
    for (int k = 1; k <= 6; ++k)
        ASSERT_NO_FATAL_FAILURE(TakeIntoStrip("w" + std::to_string(k), ("inventory_w" + std::to_string(k)).c_str()));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Puzzle_1_3"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(pier->m_bPuzzle3);
    for (int k = 1; k <= 6; ++k)
        ASSERT_NO_FATAL_FAILURE(Use("inventory_w" + std::to_string(k), "zoom_puzzle_1_3_board_target"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_nails"));
    for (int n = 1; n <= 12; ++n) {
        ASSERT_NO_FATAL_FAILURE(UseOn(piertest::NailArea(n)));
        ASSERT_TRUE(RunOut(piertest::NailAppear(n))) << n;
    }
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_hammer"));
    for (int n = 1; n <= 12; ++n) {
        ASSERT_NO_FATAL_FAILURE(UseOn(piertest::NailArea(n)));
        ASSERT_TRUE(RunOut(piertest::NailDown(n))) << n;
    }
    ASSERT_TRUE(RunUntil([&] { return !pier->m_bPuzzle3; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_3, {"Screen_1_3"}, false}));
    EXPECT_EQ(Saved("Screen_1_3", "m_bNailsKnocked12"), "1");
    // The ship sails for the trip.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_GotoScr7"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_7, 8000));
    Run(1500);
}

void WholeGameRoute::PlayLocation1ToTheShip()
{
    ASSERT_NO_FATAL_FAILURE(ClearingFirstSearch());
    ASSERT_NO_FATAL_FAILURE(BeehiveAndBarrel());
    ASSERT_NO_FATAL_FAILURE(StoneDoorOpened());
    ASSERT_NO_FATAL_FAILURE(DifferencesAndTheStick());
    ASSERT_NO_FATAL_FAILURE(ClearingSecondSearch());
    ASSERT_NO_FATAL_FAILURE(MacheteGround());
    ASSERT_NO_FATAL_FAILURE(LianasCut());
    ASSERT_NO_FATAL_FAILURE(TentSecondSearch());
    ASSERT_NO_FATAL_FAILURE(NestWellAndStatue());
    ASSERT_NO_FATAL_FAILURE(PierToTheShip());
    // On the trip: every scene of the way saved, what the temple needs in the strip.
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_7,
                                         {"Screen_1_1", "Screen_1_2", "Screen_1_3", "Screen_1_4", "Screen_1_5",
                                          "Screen_1_6A", "Screen_1_6B"},
                                         false}));
    for (const char* item : {"inventory_stone1", "inventory_stone2", "inventory_human_1", "inventory_human_2"})
        EXPECT_TRUE(app->m_Inventory.HasItem(item)) << item;
}

} // namespace route
