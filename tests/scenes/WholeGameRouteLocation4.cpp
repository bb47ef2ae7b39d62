// Location 4 of the whole game: the hall, its door, the library and the street, from the hall as
// location 1 leaves the player to the ending and the menu.
#include "WholeGameRoute.h"
#include "scenes/PuzzleScreen34.h"

#include <algorithm>
#include <cmath>

#include <tinyxml.h>

#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"
#include "scenes/location34/TScreen_4_4.h"
#include "GeneratorClues.h"
#include "StreetAnimations.h"

namespace route {

namespace {

// The telephone's number as the street showed it, for the library's dial.
std::vector<int> gNumberSeen;

// Location 4's scenes, whose elements the profile holds once the location is played through.
const std::vector<std::string> kLocation4Scenes = {"Screen_4_1", "Screen_4_2", "Screen_4_3", "Screen_4_4"};

} // namespace

// ---- moving about ----

bool WholeGameRoute::HallAtRest()
{
    auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
    return hall && std::abs(hall->m_ScrollSpring.m_position - hall->m_ScrollSpring.m_target) < 0.01f;
}

void WholeGameRoute::HallShows(const std::string& widget)
{
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenCentre(widget, x, y)) << widget;
    if (x > 60 && x < 964)
        return;
    // A click on the arrow glides the hall to that end.
    ASSERT_TRUE(ClickShown(x <= 60 ? "ScrollLeft" : "ScrollRight")) << widget;
    MoveTo(512, 300);
    ASSERT_TRUE(RunUntil([&] { return HallAtRest(); }, 30000)) << widget;
    ASSERT_TRUE(ScreenCentre(widget, x, y));
    ASSERT_TRUE(x > 60 && x < 964) << widget << " at " << x;
}

void WholeGameRoute::DoorBackToTheHall()
{
    // The way back lies above the HUD's buttons, clear of them.
    MoveTo(512, 300);
    Run(300);
    ClickAt(100, 500);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_1, 8000));
    Run(1500);
}

void WholeGameRoute::ExpectSavedWithFlags(const LocationEnd& end, const std::string& scene,
                                          const std::vector<const char*>& flags)
{
    ASSERT_NO_FATAL_FAILURE(ExpectSaved(end));
    for (const char* flag : flags)
        EXPECT_EQ(Saved(scene, flag), "1") << scene << " " << flag;
}

// ---- the stages ----

void WholeGameRoute::HallStatuesToThePaper()
{
    auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
    ASSERT_NE(hall, nullptr);
    const auto open = [&](const std::string& target) {
        ASSERT_NO_FATAL_FAILURE(HallShows(target));
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle()) << target;
        Run(300);
    };
    const auto take = [&](const std::string& widget, const char* item) {
        ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, widget); }, 8000)) << widget;
        Run(300);
        ASSERT_NO_FATAL_FAILURE(ClickInScene(widget));
        ASSERT_NO_FATAL_FAILURE(Await(item));
        Run(300);
    };
    const auto closed = [&](bool* view) {
        ASSERT_TRUE(RunUntil([&] { return !*view; }, 8000));
        ASSERT_TRUE(Settle());
        Run(300);
    };
    // The knight's scourge; the first statue's eye and wand.
    ASSERT_NO_FATAL_FAILURE(open("Target_zoom2"));
    ASSERT_NO_FATAL_FAILURE(take("zoom2_bich", "inventory_bich"));
    ASSERT_TRUE(ClickShown("global_minizoom_close_button"));
    ASSERT_NO_FATAL_FAILURE(closed(&hall->m_bZoom2));
    ASSERT_NO_FATAL_FAILURE(open("Target_zoom1"));
    ASSERT_NO_FATAL_FAILURE(take("zoom1_eye", "inventory_eye_l"));
    ASSERT_NO_FATAL_FAILURE(take("zoom1_posoh", "inventory_wand"));
    ASSERT_NO_FATAL_FAILURE(closed(&hall->m_bZoom1));
    // The pharaoh takes scourge and wand and gives his sword; the sword raises the knight's head.
    ASSERT_NO_FATAL_FAILURE(open("Target_zoom5"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_bich", "zoom5_scourge_wand_target"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_wand", "zoom5_scourge_wand_target"));
    ASSERT_NO_FATAL_FAILURE(take("zoom5_sword", "inventory_sword"));
    ASSERT_NO_FATAL_FAILURE(closed(&hall->m_bZoom5));
    ASSERT_NO_FATAL_FAILURE(open("Target_zoom2"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_sword", "zoom2_sword_target"));
    ASSERT_NO_FATAL_FAILURE(take("zoom2_tooth", "inventory_tooth"));
    ASSERT_NO_FATAL_FAILURE(closed(&hall->m_bZoom2));
    // The awl from the cabinet, which lets the paper fall into the hall.
    ASSERT_NO_FATAL_FAILURE(open("Target_zoom3"));
    ASSERT_NO_FATAL_FAILURE(take("zoom3_awl", "inventory_awl"));
    ASSERT_NO_FATAL_FAILURE(closed(&hall->m_bZoom3));
    ASSERT_NO_FATAL_FAILURE(HallShows("s4_1_paper"));
    ASSERT_NO_FATAL_FAILURE(take("s4_1_paper", "inventory_paper"));
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_Screen_4_4"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_4_4", STATE_SCREEN_4_4));
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_4, {"Screen_4_1"}, false},
                                                 "Screen_4_1",
                                                 {"m_bZoom2Complete", "m_bZoom5Complete", "m_bAwlTaken"}));
}

void WholeGameRoute::DoorPaperAndEye()
{
    auto* door = ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4);
    ASSERT_NE(door, nullptr);
    const auto open = [&](const std::string& target) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle()) << target;
        Run(300);
    };
    // The paper slid under the door and pushed through; the awl pushes the key-hole's eye onto it.
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom_2"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_paper", "zoom2_paper_target"));
    ASSERT_TRUE(door->m_bPaperInstalled);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_paper_target"));
    ASSERT_TRUE(RunUntil([&] { return door->m_bPaperPushed; }, 8000));
    ASSERT_TRUE(ClickShown("global_minizoom_close_button"));
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom2; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom_1"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_awl", "zoom1_eye_target"));
    ASSERT_TRUE(RunUntil([&] { return door->m_bEyePushed && !door->m_bZoom1; }, 8000));
    ASSERT_TRUE(Settle());
    // The paper pulled back with the eye on it.
    ASSERT_NO_FATAL_FAILURE(open("Target_Zoom_2"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_paper_target"));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_4, "zoom2_eye"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom2_eye"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_eye_r"));
    ASSERT_TRUE(RunUntil([&] { return !door->m_bZoom2; }, 8000));
    ASSERT_TRUE(Settle());
    Run(300);
    ASSERT_NO_FATAL_FAILURE(DoorBackToTheHall());
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_1, {"Screen_4_1", "Screen_4_4"}, false},
                                                 "Screen_4_4", {"m_bEyePicked"}));
}

void WholeGameRoute::MaskKeyToTheLibrary()
{
    auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
    // The mask takes both eyes and the nose and gives the key; the key opens the cabinet's way.
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_zoom4"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom4"));
    ASSERT_TRUE(Settle());
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_eye_r", "zoom4_eye_target_l"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_eye_l", "zoom4_eye_target_r"));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_tooth", "zoom4_tooth_target"));
    ASSERT_TRUE(RunUntil([&] { return HasPickable(STATE_SCREEN_4_1, "zoom4_key"); }, 8000));
    Run(300);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("zoom4_key"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_s_4_1key"));
    ASSERT_TRUE(RunUntil([&] { return !hall->m_bZoom4; }, 8000));
    ASSERT_TRUE(Settle());
    Run(300);
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_zoom3"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom3"));
    ASSERT_TRUE(Settle());
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s_4_1key", "zoom3_key_target"));
    ASSERT_TRUE(RunUntil([&] { return hall->m_bZoom3Completed && !hall->m_bZoom3; }, 8000));
    ASSERT_TRUE(Settle());
    Run(300);
    ASSERT_NO_FATAL_FAILURE(Go("Target_zoom3", STATE_SCREEN_4_2));
    EXPECT_TRUE(app->m_Inventory.m_vItems.empty());
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_2, {"Screen_4_1", "Screen_4_4"}, true},
                                                 "Screen_4_1", {"m_bZoom3Completed"}));
}

void WholeGameRoute::BooksOnTheEmptyPlaces(const std::vector<std::string>& books)
{
    const char* const shelf = "screen\\Screen_4_2\\zoom_1\\layout.xml";
    for (const std::string& book : books) {
        SCOPED_TRACE(book);
        const std::vector<std::string> places = p34screen::EmptyPlacesAmong(shelf, p34screen::WidgetsNamed(shelf, "b"));
        ASSERT_FALSE(places.empty()) << "the shelf shows no empty place";
        ASSERT_NO_FATAL_FAILURE(Use(book, places.front()));
        ASSERT_FALSE(app->m_Inventory.HasItem(book.c_str())) << "the book did not go onto " << places.front();
        EXPECT_EQ(p34screen::EmptyPlacesAmong(shelf, p34screen::WidgetsNamed(shelf, "b")).size(), places.size() - 1);
    }
}

void WholeGameRoute::LibraryBooksGlobeAndHandle()
{
    auto* library = ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2);
    ASSERT_NE(library, nullptr);
    for (const char* book : {"s4_2_book1", "s4_2_book3"}) {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(book));
        Run(1500);
    }
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_book1"));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_book3"));
    // The shelf: both books on their places.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(BooksOnTheEmptyPlaces({"inventory_book1", "inventory_book3"}));
    ASSERT_TRUE(ClickShown("global_zoom_frame_close_button"));
    ASSERT_TRUE(RunUntil([&] { return !library->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle());
    // The desk: the day pages leafed through, the globe's buttons pressed in the order the pages show
    // their signs, the handle inside.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom2"));
    ASSERT_TRUE(Settle());
    const char* const desk = "screen\\Screen_4_2\\zoom_2\\layout.xml";
    const std::vector<std::string> buttons = p34screen::GlobeButtonsByDay(
        p34screen::WidgetsNamed(desk, "zoom2_d_"), p34screen::WidgetsNamed(desk, "zoom2_butt_off_"), [&] {
            EXPECT_TRUE(ClickShown("zoom2_day_target"));
            Run(100);
        });
    ASSERT_EQ(buttons.size(), 6u) << "the day pages show no order";
    for (const std::string& button : buttons) {
        ASSERT_TRUE(ClickShown(button)) << button;
        Run(100);
    }
    ASSERT_TRUE(RunOut(TScreen_4_2::kGlobeOpenAnimation));
    ASSERT_TRUE(library->m_bGlobeOpened);
    ASSERT_TRUE(ClickShown("zoom2_door_handle"));
    ASSERT_NO_FATAL_FAILURE(Await("inventory_s_4_1_handle"));
    Run(1500);
    ASSERT_TRUE(ClickShown("global_zoom_frame_close_button"));
    ASSERT_TRUE(RunUntil([&] { return !library->m_bZoom2; }, 5000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Go("Target_goto_back", STATE_SCREEN_4_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_1, {"Screen_4_2"}, false},
                                                 "Screen_4_2", {"m_bHandlePicked"}));
}

void WholeGameRoute::HandleFittedToTheStreet()
{
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_Screen_4_4"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_4_4", STATE_SCREEN_4_4));
    ASSERT_NO_FATAL_FAILURE(Use("inventory_s_4_1_handle", "Target_Zoom_1"));
    ASSERT_TRUE(ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4)->m_bHandleInstalled);
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(Go("Target_Zoom_1", STATE_SCREEN_4_3));
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_3, {"Screen_4_4"}, true},
                                                 "Screen_4_4", {"m_bHandleInstalled"}));
}

void WholeGameRoute::StreetNumberEggAndFly()
{
    using namespace streettest;
    // The number on the telephone, read off it and said as the player looks; the egg and the fly
    // freed; then back by the door to the hall.
    gNumberSeen = gentest::PhoneNumberSeen();
    ASSERT_NO_FATAL_FAILURE(ClickInScene("phone_number"));
    EXPECT_EQ(Comment(), "41 - 86 - 93");
    EXPECT_EQ(cluereader::Digits(Comment()), gNumberSeen) << "the telephone shows another number than it says";
    ASSERT_NO_FATAL_FAILURE(ClickInScene("ballerina_target"));
    ASSERT_TRUE(RunOut(kEgg));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("flyk"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("mask_target"));
    ASSERT_TRUE(RunOut(kFly));
    ASSERT_NO_FATAL_FAILURE(Go("Target_goto_back", STATE_SCREEN_4_4));
    ASSERT_NO_FATAL_FAILURE(DoorBackToTheHall());
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_1, {"Screen_4_3"}, true},
                                                 "Screen_4_3", {"m_bPhoneNumberGot", "m_bEggOpened", "m_bFlyOut"}));
}

void WholeGameRoute::LibraryDial()
{
    auto* library = ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2);
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_zoom3"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_zoom3", STATE_SCREEN_4_2));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom2"));
    ASSERT_TRUE(Settle());
    // The number the street's telephone showed, digit by digit.
    ASSERT_FALSE(gNumberSeen.empty()) << "the street's telephone shows no number";
    for (int d : gNumberSeen) {
        ASSERT_TRUE(RunOut(TScreen_4_2::kDialAnimation));
        ASSERT_TRUE(ClickShown("zoom2_phone_target_" + std::to_string(d))) << d;
        Run(100);
    }
    ASSERT_TRUE(library->m_bNumberCorrect);
    // Dial and handle both done: the desk closes by itself.
    ASSERT_TRUE(RunUntil([&] { return !library->m_bZoom2; }, 8000));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(Go("Target_goto_back", STATE_SCREEN_4_1));
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_1, {"Screen_4_2"}, true},
                                                 "Screen_4_2", {"m_bNumberCorrect"}));
}

void WholeGameRoute::StreetRingCoinAndBookTwo()
{
    using namespace streettest;
    auto* street = ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3);
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_Screen_4_4"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_Screen_4_4", STATE_SCREEN_4_4));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom_1"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_3, 8000));
    // The number dialled: the telephone rings once and drops the coin.
    ASSERT_TRUE(RunUntil([] { return Playing(kPhone); }, 3000));
    ASSERT_TRUE(RunOut(kPhone));
    ASSERT_TRUE(RunOut(kCoin));
    Run(300);
    // The coin in the automat lets the newspaper out; then every object the search shows is found.
    ASSERT_NO_FATAL_FAILURE(ClickInScene("coin"));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("avt_target"));
    ASSERT_TRUE(RunOut(kNewspaper));
    ASSERT_NO_FATAL_FAILURE(Find(*street, "i_newspaper"));
    ASSERT_NO_FATAL_FAILURE(FindAllShown(*street));
    // All found: book 2, and the way back to the door.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_book2"));
    ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_4_4, 8000));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSaved({STATE_SCREEN_4_4, {"Screen_4_3"}, false}));
    EXPECT_EQ(SavedStage("Screen_4_3"), "2");
    EXPECT_FALSE(Visible("Target_Zoom_1"));
    ASSERT_NO_FATAL_FAILURE(DoorBackToTheHall());
}

void WholeGameRoute::ShelfInOrderToTheSecretRoom()
{
    auto* library = ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2);
    ASSERT_NO_FATAL_FAILURE(HallShows("Target_zoom3"));
    ASSERT_NO_FATAL_FAILURE(Go("Target_zoom3", STATE_SCREEN_4_2));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_zoom1"));
    ASSERT_TRUE(Settle());
    ASSERT_NO_FATAL_FAILURE(BooksOnTheEmptyPlaces({"inventory_book2"}));
    ASSERT_TRUE(library->AreAllBooksPlaced());
    // The order in which the gold line across the books' backs runs on; each place in turn given its
    // book by one switch with wherever that book stands.
    const std::vector<std::string> books = p34screen::WidgetsNamed("screen\\Screen_4_2\\zoom_1\\layout.xml", "b");
    const std::vector<std::string> wanted = p34screen::BookOrderSeen(books);
    ASSERT_EQ(wanted.size(), books.size()) << "the line across the books' backs cannot be followed";
    for (const auto& [here, book] : p34screen::SwitchesTo(p34screen::BooksShown(books), wanted)) {
        SCOPED_TRACE(here + " with " + book);
        ASSERT_TRUE(ClickShown(here));
        Run(50);
        ASSERT_TRUE(ClickShown(book));
        Run(50);
        ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    }
    EXPECT_EQ(p34screen::BooksShown(books), wanted);
    ASSERT_TRUE(library->m_bZoom1Completed);
    // The shelf opens on the secret room; through it the game ends.
    ASSERT_TRUE(RunUntil([&] { return HasTargetRecord(STATE_SCREEN_4_2, "Target_secret_room"); }, 8000));
    Run(1500);
}

void WholeGameRoute::SecretRoomToTheMenu()
{
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_secret_room"));
    ASSERT_TRUE(RunUntilState(STATE_GAMEEND, 8000));
    ASSERT_NO_FATAL_FAILURE(ClickThroughSlides("outro", 4, STATE_MAIN_MENU, 120000));
}

void WholeGameRoute::PlayLocation4()
{
    ASSERT_NO_FATAL_FAILURE(HallStatuesToThePaper());
    ASSERT_NO_FATAL_FAILURE(DoorPaperAndEye());
    ASSERT_NO_FATAL_FAILURE(MaskKeyToTheLibrary());
    ASSERT_NO_FATAL_FAILURE(LibraryBooksGlobeAndHandle());
    ASSERT_NO_FATAL_FAILURE(HandleFittedToTheStreet());
    ASSERT_NO_FATAL_FAILURE(StreetNumberEggAndFly());
    ASSERT_NO_FATAL_FAILURE(LibraryDial());
    ASSERT_NO_FATAL_FAILURE(StreetRingCoinAndBookTwo());
    ASSERT_NO_FATAL_FAILURE(ShelfInOrderToTheSecretRoom());
    // The location played through, the strip empty again; the ending saves nothing more.
    ASSERT_NO_FATAL_FAILURE(ExpectSavedWithFlags({STATE_SCREEN_4_2, kLocation4Scenes, true},
                                                 "Screen_4_2", {"m_bZoom1Completed"}));
    ASSERT_NO_FATAL_FAILURE(SecretRoomToTheMenu());
}

void WholeGameRoute::ExpectTheGameEnded()
{
    ASSERT_EQ(app->m_iState, STATE_MAIN_MENU);
    // The ending's element is in the game's own document...
    EXPECT_TRUE(app->m_SaveDoc.FindPart("ScreenGameEndState"));
    // ...but the ending neither saved nor autosaved: the file still holds the library.
    EXPECT_EQ(SavedProfileState(), STATE_SCREEN_4_2);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(ProfileFile().c_str()) && doc.RootElement());
    EXPECT_EQ(doc.RootElement()->FirstChildElement("ScreenGameEndState"), nullptr);
    for (const std::string& scene : kLocation4Scenes)
        EXPECT_TRUE(SavedState(scene)) << scene;
}

} // namespace route
