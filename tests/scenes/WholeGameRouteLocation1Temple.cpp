// Location 1 from the ship at the pier to the hall of location 4: the trip, the landing and its
// lianas, the stela and its monkey, the pyramid's door and the hall behind it.
#include "WholeGameRoute.h"

#include "scenes/LadderHarness.h"
#include "scenes/PyramidHarness.h"
#include "scenes/StelaHarness.h"
#include "scenes/location1/TScreen_1_10.h"
#include "scenes/location1/TScreen_1_6B.h"
#include "scenes/location1/TScreen_1_7.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location1/TScreen_1_9.h"
#include "tools/FigureReader.h"
#include "tools/StelaReader.h"

namespace route {

// Every animal of the trip brought into view by dragging the panorama and spotted; the last one ends
// the trip at the landing.
void WholeGameRoute::TripAnimalsToTheLanding()
{
    auto* trip = ScreenOf<TScreen_1_7>(STATE_SCREEN_1_7);
    ASSERT_NE(trip, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !ListShown(*trip).empty(); }, 3000)) << "the trip lists no animal";
    // The coin every second animal drops flies over the whole panorama: the search waits for it.
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*trip, {}, true));
    // The last animal found ends the trip (the records let go of), before the ship lands by itself.
    EXPECT_TRUE(RecordsFoundAll(*trip)) << "the ship landed first";
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_8, 5000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_8, {"Screen_1_7"}, false}));
}

// The landing's cut-scene, its twelve objects, the second cut-scene, and on to the stela for a ladder.
void WholeGameRoute::LandingSearchToTheStela()
{
    auto* landing = ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8);
    ASSERT_NE(landing, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0108A"));
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*landing));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer0108B"));
    ASSERT_EQ(landing->m_iCurState, 2);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Scr9", STATE_SCREEN_1_10));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_10, {"Screen_1_8"}, false}));
}

// The stela's search, and the ladder that lies by it.
void WholeGameRoute::LadderFromTheStela()
{
    auto* stela = ScreenOf<TScreen_1_10>(STATE_SCREEN_1_10);
    ASSERT_NE(stela, nullptr);
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*stela));
    EXPECT_TRUE(RecordsFoundAll(*stela));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("ladder"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_ladder"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_1_8));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_8, {"Screen_1_10"}, false}));
}

// The ladder up to the lianas, the flowers exchanged into place, the bananas taken.
void WholeGameRoute::LianasAndBananas()
{
    auto* landing = ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_ladder", "Target_Zoom1"));
    ASSERT_TRUE(landing->m_bLadderInstalled);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(landing->m_bZoom1);
    for (int move = 0; move < 40 && !landing->m_bBananaGameSolved &&
                       !IsSceneAnimationPlaying(scenetest::kWinAnim);
         ++move) {
        hxWidget* held = Held();
        const std::string next = flowerreader::NextClick(scenetest::FlowersSeen(), held ? held->GetName() : "");
        if (next.empty()) {
            // The held flower is at home: let go of it on the ground.
            ASSERT_NE(held, nullptr);
            ClickAt(450, 300);
            ASSERT_TRUE(RunUntil([&] { return Held() == nullptr; }, 3000));
            Run(600);
        } else {
            ASSERT_TRUE(ClickShown(next)) << next;
            Run(30);
        }
    }
    ASSERT_TRUE(RunUntil([&] { return landing->m_bBananaGameSolved; }, 5000));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("puzzle_18a_banana"));
    ASSERT_TRUE(RunUntil([&] { return !landing->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Await("inventory_banana5"));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Scr9", STATE_SCREEN_1_10));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_10, {"Screen_1_8"}, false}));
}

// The bananas on their place, the monkey led along the way the scene's pictures show (five paths with
// an orange button) to bring the stela down, the sun disc taken and the way back to the landing.
void WholeGameRoute::StelaMonkeyAndSunDisc()
{
    auto* stela = ScreenOf<TScreen_1_10>(STATE_SCREEN_1_10);
    ASSERT_NE(stela, nullptr);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_banana5", "!banana_target"));
    ASSERT_TRUE(stela->m_bananasInstalled);
    const std::vector<int> way = stelareader::WaySeenInData(stela->m_currentPosition);
    ASSERT_EQ(way.size(), 5u) << "the stela's pictures show no single way";
    for (int column : way) {
        SCOPED_TRACE(column);
        const int banana = scenetest::FirstBananaLeft(*stela);
        ASSERT_LE(banana, 5);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("!banana" + std::to_string(banana)));
        ASSERT_NE(Held(), nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("l-" + std::to_string(column)));
        ASSERT_TRUE(RunUntil([&] { return scenetest::StelaAtRest(*stela); }, 10000));
    }
    ASSERT_EQ(stela->m_statuePosition, 5);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("sun_disk"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_sun_disc"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Back", STATE_SCREEN_1_8));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_8, {"Screen_1_10"}, false}));
}

// Back by the pier and the camp (the second dancing man out of the cut lianas, unless it was taken
// on an earlier visit) and the nest to the pyramid's door.
void WholeGameRoute::BackToThePyramidDoor()
{
    ASSERT_NO_FATAL_FAILURE(Walk({{"Target_Scr3", STATE_SCREEN_1_3}, {"goto_back", STATE_SCREEN_1_1}}));
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    if (!camp->m_bHumanTaken) {
        ASSERT_NO_FATAL_FAILURE(BringIntoView("Target_PuzzleB"));
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_PuzzleB"));
        ASSERT_TRUE(Settle());
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Puzzle11b_human_1"));
        ASSERT_NO_FATAL_FAILURE(Await("inventory_human_1"));
        Run(1000);
        if (camp->m_bPuzzleB) {
            ClickAt(20, 20);
            ASSERT_TRUE(RunUntil([&] { return !camp->m_bPuzzleB; }, 3000));
        }
        ASSERT_TRUE(Settle());
    }
    ASSERT_NO_FATAL_FAILURE(BringIntoView("Target_Screen_1_5"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_1_5", STATE_SCREEN_1_5));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_1_6", STATE_SCREEN_1_6B));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_6B, {"Screen_1_1", "Screen_1_3", "Screen_1_5"}, false}));
    // The player leaves for the menu and comes back to the door.
    ASSERT_NO_FATAL_FAILURE(SavedAndLoadedAgain(STATE_SCREEN_1_6B));
}

// The stones on their spots, each dancing man set into its close-up and turned into its pose, the sun
// disc in the door, and in.
void WholeGameRoute::PyramidDoorOpened()
{
    auto* door = ScreenOf<TScreen_1_6B>(STATE_SCREEN_1_6B);
    ASSERT_NE(door, nullptr);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_stone2", "Target_stone1"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_stone1", "Target_stone2"));
    ASSERT_TRUE(door->m_bStone1 && door->m_bStone2);
    struct Figure {
        int zoom;
        const char* item;
        bool TScreen_1_6B::*open;
        bool TScreen_1_6B::*beam;
    };
    for (const Figure& f : {Figure{1, "inventory_human_2", &TScreen_1_6B::m_bZoom1, &TScreen_1_6B::m_bBeam1},
                            Figure{2, "inventory_human_1", &TScreen_1_6B::m_bZoom2, &TScreen_1_6B::m_bBeam2}}) {
        SCOPED_TRACE(f.zoom);
        const std::string zoom = std::to_string(f.zoom);
        ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom" + zoom));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(door->*f.open);
        ASSERT_NO_FATAL_FAILURE(Use(f.item, "zoom_" + zoom + "_target"));
        // Posed by the shadow the zoom's back shows.
        const Vyrn::Rgba back = figurereader::Back(f.zoom);
        ASSERT_GT(back.width, 0);
        figurereader::PoseByShadow(f.zoom, back, [&](const std::string& click) { ClickWhereShown(click); },
                                   [&] { return door->*f.beam || HasFatalFailure(); });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(door->*f.beam);
        ASSERT_TRUE(RunUntil([&] { return !(door->*f.open); }, 5000));
        ASSERT_TRUE(Settle());
    }
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_pyramid"));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(door->m_bZoom3);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_sun_disc", "zoom3_target_sun"));
    ASSERT_TRUE(RunUntil([&] { return door->m_bDoorsOpened && !door->m_bZoom3; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Go("Target_pyramid", STATE_SCREEN_1_9));
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_1_9, {"Screen_1_6B"}, false}));
}

// The hall: its objects, the dust brushed off the badge, whip, hammer and key, the eyes set in and the
// relic taken; the closing cut-scenes to location 4.
void WholeGameRoute::HallToTheNextLocation()
{
    auto* hall = ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9);
    ASSERT_NE(hall, nullptr);
    // The archaeologist's name is the badge in the close-up, under the dust: it is taken below.
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*hall));
    EXPECT_EQ(ListShown(*hall), std::vector<std::string>{"Archeologists name"});
    const auto useSceneItem = [&](const std::string& item, const std::string& place, const std::string& animation) {
        // Clicked where nothing lies over them (the hammer's place is partly under the wall's stones).
        for (const std::string& click : {item, place}) {
            MoveTo(512, 300);
            Run(300);
            ASSERT_NO_FATAL_FAILURE(ClickWhereShown(click));
            Run(50);
        }
        ASSERT_TRUE(Playing(animation)) << item;
        ASSERT_TRUE(RunUntil([&] { return !Playing(animation); }, 5000)) << item;
        Run(100);
    };
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(useSceneItem("zoom1_brush_1", "zoom1_target", "screen\\screen_1_9\\zoom_1\\brush.xml"));
    ASSERT_TRUE(hall->m_bDustCleared);
    // Brushed clean, the badge is the last line's thing.
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*hall));
    ASSERT_TRUE(RunUntil([&] { return !hall->m_bZoom1; }, 5000));
    ASSERT_TRUE(hall->m_bBadgePicked);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(useSceneItem("item_use_whip", "item_use_key_target", "screen\\screen_1_9\\key_fall.xml"));
    ASSERT_NO_FATAL_FAILURE(
        useSceneItem("item_use_hammer", "item_use_hammer_stencil", "screen\\screen_1_9\\hammer.xml"));
    ASSERT_NO_FATAL_FAILURE(useSceneItem("item_use_key", "key_target", "screen\\screen_1_9\\case_open.xml"));
    EXPECT_TRUE(hall->m_bKeyDown);
    EXPECT_TRUE(hall->m_bHammerDown);
    ASSERT_TRUE(hall->m_bCaseOpened);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("item_monkey_eyes"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_monkey_eyes"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom2"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Use("inventory_monkey_eyes", "zoom2_target"));
    Run(600);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_scull"));
    // The relic's cut-scene waits in its loop for a click; the end trailers follow.
    ASSERT_TRUE(RunUntil([&] { return Playing("Screen\\Trailer0109A\\loop1.xml"); }, 10000));
    ClickAt(512, 300);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end2"));
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer("Trailer_1_end3"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_1, 5000));
    Run(1500);
}

// From the ship leaving the pier (1_3 played through) to the hall of location 4.
void WholeGameRoute::PlayLocation1FromTheShip()
{
    ASSERT_NO_FATAL_FAILURE(TripAnimalsToTheLanding());
    ASSERT_NO_FATAL_FAILURE(LandingSearchToTheStela());
    ASSERT_NO_FATAL_FAILURE(LadderFromTheStela());
    ASSERT_NO_FATAL_FAILURE(LianasAndBananas());
    ASSERT_NO_FATAL_FAILURE(StelaMonkeyAndSunDisc());
    ASSERT_NO_FATAL_FAILURE(BackToThePyramidDoor());
    ASSERT_NO_FATAL_FAILURE(PyramidDoorOpened());
    ASSERT_NO_FATAL_FAILURE(HallToTheNextLocation());
    // Location 4's hall: every scene of location 1 saved, nothing carried over.
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_4_1,
                                         {"Screen_1_1", "Screen_1_2", "Screen_1_3", "Screen_1_4", "Screen_1_5",
                                          "Screen_1_6A", "Screen_1_6B", "Screen_1_7", "Screen_1_8", "Screen_1_9",
                                          "Screen_1_10"},
                                         true}));
}

} // namespace route
