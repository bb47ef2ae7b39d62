// The library played on the sample data by mouse, from fixture profiles loaded as Play loads them:
// books 1 and 3 taken and shelved, the globe opened and the handle taken; with the number read off the
// street's telephone, the number dialled; with book 2 from the street, the book shelved, a wrong switch
// (the game reloaded in the middle of it), the order restored (the game reloaded in the solved closing)
// and the secret room. The scene's element is read back from the saved profile after every stage.
#include "scenes/GameHarness.h"
#include "scenes/PuzzleScreen34.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "GeneratorClues.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"

using namespace gametest;

namespace {

constexpr GameState kLibrary = STATE_SCREEN_4_2;

class LibraryPlayThroughTest : public GameHarness {
protected:
    TScreen_4_2* Lib() { return ScreenOf<TScreen_4_2>(kLibrary); }
    void ExpectSaved(const char* member, const char* value) { EXPECT_EQ(Saved("Screen_4_2", member), value) << member; }
    // The shelf's places as the saved profile holds them.
    std::vector<std::string> SavedShelf()
    {
        std::vector<std::string> names;
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return names;
        TiXmlElement* e = doc.RootElement()->FirstChildElement("Screen_4_2_State");
        e = e ? e->FirstChildElement("Screen_4_2") : nullptr;
        e = e ? e->FirstChildElement("BookShell") : nullptr;
        for (TiXmlElement* book = e ? e->FirstChildElement() : nullptr; book; book = book->NextSiblingElement())
            names.push_back(book->Attribute("widgetName") ? book->Attribute("widgetName") : "");
        return names;
    }
    // The street's element of the profile holds the telephone the number is read on.
    bool StreetSavedWithTheTelephone()
    {
        TiXmlDocument doc;
        if (!doc.LoadFile(ProfileFile().c_str()) || !doc.RootElement())
            return false;
        TiXmlElement* e = doc.RootElement()->FirstChildElement("Screen_4_3_State");
        e = e ? e->FirstChildElement("Screen_4_3") : nullptr;
        e = e ? e->FirstChildElement("HiddenObjectGame") : nullptr;
        for (TiXmlElement* t = e ? e->FirstChildElement("TargetObject") : nullptr; t; t = t->NextSiblingElement("TargetObject"))
            if (t->Attribute("Widget") && std::string(t->Attribute("Widget")) == "phone_number")
                return true;
        return false;
    }
    std::vector<std::string> Shelf()
    {
        std::vector<std::string> names;
        for (const ShelfBook& place : Lib()->m_Shelf)
            names.push_back(place.name);
        return names;
    }
    // A click on a widget of the open view.
    void ClickView(const std::string& name, int runMs = 100)
    {
        ASSERT_TRUE(Visible(name)) << name;
        ASSERT_TRUE(ClickShown(name)) << name;
        Run(runMs);
    }
    void OpenView(const char* target)
    {
        ASSERT_NO_FATAL_FAILURE(ClickInScene(target));
        ASSERT_TRUE(Settle());
    }
    void CloseView()
    {
        ASSERT_TRUE(ClickShown("global_zoom_frame_close_button"));
        ASSERT_TRUE(Settle());
        Run(100);
    }
    // Two books switched by the player, the switch run out.
    void SwitchBooks(const char* a, const char* b)
    {
        ASSERT_NO_FATAL_FAILURE(ClickView(a, 50));
        ASSERT_EQ(Lib()->m_strSelectedBook, a);
        ASSERT_NO_FATAL_FAILURE(ClickView(b, 50));
        ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    }
};

TEST_F(LibraryPlayThroughTest, BooksOneAndThreeAreShelvedAndTheGlobeGivesTheHandle)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LibraryArrival.xml", kLibrary));
    ASSERT_NO_FATAL_FAILURE(ClickInScene("s4_2_book1"));
    Run(1500);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("s4_2_book3"));
    Run(1500);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_book1"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_book3"));

    // The desk: the globe's buttons pressed as they stand from left to right do not open it; the day
    // pages leafed through once and one more, the buttons pressed in the order the pages show their
    // signs, the handle.
    ASSERT_NO_FATAL_FAILURE(OpenView("Target_zoom2"));
    ASSERT_TRUE(Lib()->m_bZoom2);
    const char* const desk = "screen\\Screen_4_2\\zoom_2\\layout.xml";
    std::vector<std::string> leftToRight = p34screen::WidgetsNamed(desk, "zoom2_butt_off_");
    ASSERT_EQ(leftToRight.size(), 6u);
    std::sort(leftToRight.begin(), leftToRight.end(),
              [](const std::string& a, const std::string& b) { return p34screen::Int(a, "Left") < p34screen::Int(b, "Left"); });
    for (const std::string& button : leftToRight) {
        ASSERT_TRUE(ClickShown(button)) << button;
        Run(100);
    }
    Run(1000);
    EXPECT_FALSE(Playing(TScreen_4_2::kGlobeOpenAnimation) || Lib()->m_bGlobeOpened)
        << "the buttons as they stand open the globe: the day pages tell nothing";
    const std::vector<std::string> buttons = p34screen::GlobeButtonsByDay(
        p34screen::WidgetsNamed(desk, "zoom2_d_"), p34screen::WidgetsNamed(desk, "zoom2_butt_off_"),
        [&] { ClickView("zoom2_day_target"); });
    ASSERT_EQ(buttons.size(), 6u) << "the day pages show no order";
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom2_day_target"));
    EXPECT_EQ(Lib()->m_iDay, 1);
    for (const std::string& button : buttons) {
        ASSERT_TRUE(ClickShown(button)) << button;
        Run(100);
    }
    ASSERT_TRUE(RunOut(TScreen_4_2::kGlobeOpenAnimation));
    ASSERT_TRUE(Lib()->m_bGlobeOpened);
    ASSERT_NO_FATAL_FAILURE(ClickView("zoom2_door_handle", 1500));
    EXPECT_TRUE(Lib()->m_bHandlePicked);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s_4_1_handle"));
    EXPECT_TRUE(Lib()->m_bZoom2) << "the number is still to dial";
    SaveNow();
    ExpectSaved("m_bGlobeOpened", "1");
    ExpectSaved("m_bHandlePicked", "1");
    ExpectSaved("m_iDay", "1");
    ExpectSaved("m_bZoom2", "1");
    ASSERT_NO_FATAL_FAILURE(CloseView());

    // The shelf: both books on their places.
    ASSERT_NO_FATAL_FAILURE(OpenView("Target_zoom1"));
    ASSERT_TRUE(Lib()->m_bZoom1);
    EXPECT_TRUE(Lib()->m_bBookShellSeen);
    for (const char* book : {"1", "3"}) {
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip(std::string("inventory_book") + book));
        ASSERT_NO_FATAL_FAILURE(UseOn(std::string("zoom1_b") + book + "_target"));
        EXPECT_FALSE(app->m_Inventory.HasItem((std::string("inventory_book") + book).c_str()));
    }
    const std::vector<std::string> shelf = Shelf();
    SaveNow();
    EXPECT_EQ(SavedShelf(), shelf);
    ExpectSaved("m_bBookShellSeen", "1");
    EXPECT_EQ(std::count(shelf.begin(), shelf.end(), "empty2"), 1);
    EXPECT_EQ(std::count(shelf.begin(), shelf.end(), "b1"), 1);

    // Loaded again: the saved order, not a new shuffle.
    ASSERT_NO_FATAL_FAILURE(ReloadIn(kLibrary, 1500));
    EXPECT_EQ(Shelf(), shelf);
    EXPECT_TRUE(Lib()->m_bZoom1);
    EXPECT_FALSE(HasTargetRecord(kLibrary, "zoom1_b1_target"));
    EXPECT_TRUE(HasTargetRecord(kLibrary, "zoom1_b2_target"));
}

TEST_F(LibraryPlayThroughTest, WithTheStreetsNumberTheDialClosesTheDesk)
{
    // A player who has read the number on the street's telephone: the street saved with the number read
    // and the telephone it was read on.
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LibraryNumberKnown.xml", kLibrary));
    ASSERT_TRUE(Lib()->m_bHandlePicked);
    ASSERT_TRUE(ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3)->m_bPhoneNumberGot);
    ASSERT_TRUE(StreetSavedWithTheTelephone());
    // The number dialled as the telephone shows it.
    const std::vector<int> number = gentest::PhoneNumberSeen();
    ASSERT_EQ(number.size(), std::size(TScreen_4_2::kPhoneNumber)) << "the street's telephone shows no number";
    ASSERT_NO_FATAL_FAILURE(OpenView("Target_zoom2"));
    for (int d : number) {
        ASSERT_TRUE(RunOut(TScreen_4_2::kDialAnimation));
        ASSERT_NO_FATAL_FAILURE(ClickView("zoom2_phone_target_" + std::to_string(d)));
    }
    EXPECT_TRUE(Lib()->m_bNumberCorrect);
    EXPECT_EQ(Lib()->m_iCurState, 1);
    ASSERT_TRUE(RunUntil([&] { return !Lib()->m_bZoom2; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Visible("Target_zoom2"));
    SaveNow();
    ExpectSaved("m_bNumberCorrect", "1");
    ExpectSaved("m_bZoom2", "0");
    EXPECT_EQ(SavedStage("Screen_4_2"), "1");
}

TEST_F(LibraryPlayThroughTest, BookTwoIsShelvedAndTheSwitchesOpenTheSecretRoom)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile("LibraryBookTwo.xml", kLibrary));
    ASSERT_EQ(Shelf(), (std::vector<std::string>{"b4", "b1", "empty2", "b3", "b5", "b6", "b7"}));
    ASSERT_NO_FATAL_FAILURE(OpenView("Target_zoom1"));
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_book2"));
    ASSERT_NO_FATAL_FAILURE(UseOn("zoom1_b2_target"));
    ASSERT_TRUE(Lib()->AreAllBooksPlaced());
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    SaveNow();
    EXPECT_EQ(SavedShelf(), (std::vector<std::string>{"b4", "b1", "b2", "b3", "b5", "b6", "b7"}));
    ExpectSaved("m_bBookShellSeen", "0");

    // A wrong switch, the game loaded again in its middle: the switch ends where it was going.
    ASSERT_NO_FATAL_FAILURE(ClickView("b5", 50));
    ASSERT_NO_FATAL_FAILURE(ClickView("b7", 50));
    ASSERT_TRUE(Playing(TScreen_4_2::kSwitchAnimation));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(kLibrary, 50));
    ASSERT_TRUE(Lib()->m_bZoom1);
    EXPECT_EQ(Shelf(), (std::vector<std::string>{"b4", "b1", "b2", "b3", "b7", "b6", "b5"}));
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    ASSERT_TRUE(Settle());
    int x = 270;
    for (const std::string& book : Shelf()) {
        EXPECT_EQ(IntProp(book, "Left"), x) << book;
        x += IntProp(book, "Width");
    }
    EXPECT_FALSE(Lib()->m_bZoom1Completed);

    // Into the order in which the gold line across the books' backs runs on, the books switched as
    // they stand; the game saved before the last switch and loaded again in the solved closing.
    const std::vector<std::string> books = p34screen::WidgetsNamed("screen\\Screen_4_2\\zoom_1\\layout.xml", "b");
    const std::vector<std::string> wanted = p34screen::BookOrderSeen(books);
    ASSERT_EQ(wanted.size(), books.size()) << "the line across the books' backs cannot be followed";
    const auto switches = p34screen::SwitchesTo(p34screen::BooksShown(books), wanted);
    ASSERT_GE(switches.size(), 2u);
    for (size_t i = 0; i < switches.size(); ++i) {
        if (i + 1 == switches.size()) {
            SaveNow();
            ExpectSaved("m_bZoom1Completed", "0");
        }
        ASSERT_NO_FATAL_FAILURE(SwitchBooks(switches[i].first.c_str(), switches[i].second.c_str()));
    }
    EXPECT_EQ(p34screen::BooksShown(books), wanted);
    ASSERT_TRUE(Lib()->m_bZoom1Completed);
    // The closing tween under way: the shelf would open at its end.
    ASSERT_TRUE(RunUntil([&] { return !Lib()->m_bZoom1; }, 5000));
    ASSERT_TRUE(Tweening(Big()));
    SaveNow();
    ExpectSaved("m_bZoom1Completed", "1");
    EXPECT_EQ(SavedShelf(), (std::vector<std::string>{"b1", "b6", "b3", "b4", "b5", "b2", "b7"}));
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, kLibrary);
    ASSERT_TRUE(RunUntil([&] { return HasTargetRecord(kLibrary, "Target_secret_room"); }, 5000));
    Run(1500);
    EXPECT_FALSE(Visible("Target_zoom1"));
    SaveNow();
    ExpectSaved("m_bZoom1Completed", "1");

    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_secret_room"));
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_GAMEEND);
}

} // namespace
