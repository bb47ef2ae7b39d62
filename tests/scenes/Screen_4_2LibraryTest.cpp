// The library on the sample data: its entry and element, the shelf's shuffle and saved order, books
// placed and switched along their arcs into the order that opens the shelf, the skip, the globe's
// lock, the day pages, the dial and the hints.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "core/Random.h"
#include "files/XmlTestAccess.h"
#include "hogame/HogameTestSupport.h"
#include "hogame/THintManager.h"
#include "hogame/TZoomScreenFrame.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"

using namespace gametest;

namespace {

// Drives the library scene directly through its handlers and target clicks, and checks both the
// scene's own fields and the properties of the widgets laid out from them. The fixture enters the
// scene as on a first visit, and tests that loop over cases enter it again so that one case leaves
// nothing behind. Shelf tests set an order by hand and then click books, while globe and dial
// tests press buttons or dial digits. A clicked change often shows in the fields at once but
// finishes with its animation, so many checks first run that animation out. Later tests also leave
// the scene and come back, to see what its saved state restores.
constexpr GameState kLibrary = STATE_SCREEN_4_2;

// Reduces a shelf to its names in shelf order, so that a whole order compares in one expectation
// and prints readably when it differs.
std::vector<std::string> Names(const std::vector<ShelfBook>& shelf)
{
    std::vector<std::string> names;
    for (const ShelfBook& place : shelf)
        names.push_back(place.name);
    return names;
}

// The order that solves the shelf: the numeric order with b2 and b6 exchanged. It is written out
// here rather than read from the scene, and the entry test compares the scene's m_ShelfGoal with
// it.
const std::vector<std::string> kGoal = {"b1", "b6", "b3", "b4", "b5", "b2", "b7"};

class LibraryTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
        EnterLibrary();
    }
    // The library entered as on a first visit (from the hall when it is up already): nothing saved,
    // nothing done.
    void EnterLibrary()
    {
        // Animations of the previous case are stopped first, so that none of them can finish
        // during the new entry and change the fields reset below.
        StopAnimations();
        // When a loop calls this again the library is already the current state, so the detour
        // through the hall makes the SetState at the end a real change of scene.
        if (app->m_iState == kLibrary) {
            app->SetState(STATE_SCREEN_4_1, false);
            Run(50);
        }
        // Leaving the library writes this part of the save document, which is why it is emptied
        // after the detour to the hall. Emptied before, it would be filled again and the entry
        // would load the previous case's progress.
        app->m_SaveDoc.ReplacePart("Screen_4_2_State");
        TScreen_4_2* lib = Lib();
        // The screen object outlives its visits, so its progress fields are put back by hand. A
        // new progress field that the tests can change belongs in this list or among the lines
        // after it.
        for (bool* flag : {&lib->m_bZoom1, &lib->m_bZoom2, &lib->m_bGlobeOpened, &lib->m_bNumberCorrect,
                           &lib->m_bHandlePicked, &lib->m_bZoom1Completed, &lib->m_bBookShellSeen})
            *flag = false;
        lib->m_iCurState = 0;
        lib->m_iDay = 0;
        lib->m_GlobeButtons.clear();
        lib->m_DialledDigits.clear();
        app->SetState(kLibrary, false);
        Run(50);
    }
    TScreen_4_2* Lib() { return ScreenOf<TScreen_4_2>(kLibrary); }
    static std::string Prop(const std::string& widget, const char* property) { return hotest::Prop(widget, property); }
    static bool Visible(const std::string& widget) { return Prop(widget, "Visible") == "1"; }
    // The shelf given in this order, its widgets laid out in zoom 1.
    void SetShelf(const std::vector<std::string>& names)
    {
        // A name is either a book, as "b4", or an open place, as "empty2". The old places are
        // cleared first because the new ones are appended, and the widgets follow the list only
        // once RefreshSceneWidgets has run.
        Lib()->m_Shelf.clear();
        for (const std::string& name : names)
            Lib()->m_Shelf.push_back(Lib()->MakeShelfBook(name));
        Lib()->RefreshSceneWidgets();
    }
    void OpenZoom1()
    {
        // Opening at once skips the movement of the frame, so the short run after it is enough
        // before a test reads or clicks the contents.
        Lib()->ShowZoom1(kOpen, kAtOnce);
        Run(30);
    }
    void OpenZoom2()
    {
        Lib()->ShowZoom2(kOpen, kAtOnce);
        Run(30);
    }
    // A click on a widget whose "OnClickCallback" runs the handler with it as the sender.
    void ClickBook(const std::string& name)
    {
        // The handler is called directly, so the test does not depend on what lies under the
        // mouse. A failed ASSERT leaves only this helper, and the calling test goes on unless it
        // checks for fatal failures itself.
        hxCallbackInfo info;
        info.sender = gLayoutManager->FindWidget(name);
        ASSERT_NE(info.sender, nullptr) << name;
        Lib()->OnBookClick(&info);
    }
    // Presses the button numbered n, which must have a widget: the tests use 1 to 6.
    void PressGlobe(int n)
    {
        hxCallbackInfo info;
        info.sender = gLayoutManager->FindWidget("zoom2_butt_on_" + std::to_string(n));
        ASSERT_NE(info.sender, nullptr);
        Lib()->OnGlobeButtonClick(&info);
    }
    // A digit dialled once the dial has come to rest.
    void Dial(int d)
    {
        // The digit fields have no records while the dial turns, so the previous turn must run out
        // before the next click. The record check then tells a digit that cannot be dialled from
        // one that was dialled and dropped.
        ASSERT_TRUE(RunOut(TScreen_4_2::kDialAnimation));
        ASSERT_TRUE(HasTargetRecord(kLibrary, "zoom2_phone_target_" + std::to_string(d))) << d;
        Target(kLibrary, "zoom2_phone_target_" + std::to_string(d));
    }
    // Reads the six places from left to right. The digit shown is the last character of each
    // place's image name, so every image must be set and must end in its digit.
    std::vector<std::string> Display()
    {
        std::vector<std::string> digits;
        for (int place = 1; place <= 6; ++place) {
            const std::string image = Prop("zoom2_n" + std::to_string(place) + "_0", "Image");
            digits.push_back(image.substr(image.size() - 1));
        }
        return digits;
    }
    AnimationContainer* Switch() { return gAnimationManager->GetAnimation(TScreen_4_2::kSwitchAnimation); }
    // A key of the switch ("" when the track has none at that frame).
    std::string Key(const std::string& widget, const char* property, int frame)
    {
        // Tracks are stored under the widget and the property joined by "|", as in "b2|Left". The
        // switch animation must exist when this is called, because Switch() is used without a null
        // check.
        const auto track = Switch()->m_mapTracks.find(widget + "|" + property);
        if (track == Switch()->m_mapTracks.end())
            return "";
        const auto key = track->second.m_mapKeys.find(frame);
        return key == track->second.m_mapKeys.end() ? "" : key->second.m_strValue;
    }
};

// Pins what a first entry sets up before anything is clicked: layers, target records with their
// cursors, pickable books, the goal order and the phone number.
TEST_F(LibraryTest, TheEntryLaysOutItsViewsAndRecords)
{
    EXPECT_TRUE(Lib()->CanGoBack());
    EXPECT_EQ(gLayoutManager->m_rcLayers[10], Vyrn::Rect(271, 84, 500, 500));
    EXPECT_EQ(gLayoutManager->m_rcLayers[11], Vyrn::Rect(112, 42, 800, 600));
    for (const char* blur : {"zoom1_blur_4_2", "zoom2_blur_4_2"})
        EXPECT_EQ(Prop(blur, "Layer"), "0") << blur;
    for (const char* content : {"zoom1_back", "b3", "l7", "zoom2_back", "zoom2_d_14", "zoom2_phone_target_9"})
        EXPECT_EQ(Prop(content, "Layer"), "11") << content;
    struct Record {
        const char* target;
        int cursor;
    };
    // The secret room is listed with -1 because the shelf is still shut; it gets cursor 6 once the
    // shelf has opened.
    for (const Record& r : {Record{"Target_goto_back", 5}, Record{"Target_zoom1", 13}, Record{"Target_zoom2", 13},
                            Record{"zoom1_b1_target", 2}, Record{"zoom1_b2_target", 2}, Record{"zoom1_b3_target", 2},
                            Record{"zoom2_day_target", 14}, Record{"Target_secret_room", -1}})
        EXPECT_EQ(TargetCursor(kLibrary, r.target), r.cursor) << r.target;
    // The three fields of each pickable are joined with ">" so that one comparison covers their
    // values, their number and their order.
    std::vector<std::string> pickables;
    for (const PickableObject& p : Lib()->m_PickableObjects)
        pickables.push_back(p.widgetName + ">" + p.invWidgetName + ">" + p.invName);
    EXPECT_EQ(pickables, (std::vector<std::string>{"s4_2_book1>inventory_book1>Book", "s4_2_book3>inventory_book3>Book"}));
    EXPECT_FALSE(Lib()->m_bZoom1);
    EXPECT_FALSE(Visible("b1"));
    EXPECT_TRUE(Playing("screen\\Screen_4_2\\light.xml"));
    EXPECT_EQ(Names(Lib()->m_ShelfGoal), kGoal);
    EXPECT_EQ(Lib()->m_PhoneNumber, (std::deque<int>{4, 1, 8, 6, 9, 3}));
}

// Two hundred draws of two places each, whatever the seed; an empty list draws nothing.
TEST_F(LibraryTest, TheShuffleExchangesTwoHundredDrawnPairs)
{
    for (unsigned seed : {1u, 7u, 2024u, 65535u}) {
        SCOPED_TRACE(seed);
        std::vector<ShelfBook> books;
        for (const char* name : {"empty1", "empty2", "empty3", "b4", "b5", "b6", "b7"})
            books.push_back(Lib()->MakeShelfBook(name));
        // The expected order is worked out with the same generator: each round draws i, then j,
        // and exchanges those places. When i equals j the round changes nothing but still uses two
        // draws, so skipping such rounds in the scene would shift every later pair.
        Vyrn::SeedRand(seed);
        std::vector<std::string> expected = Names(books);
        for (int round = 0; round < 200; ++round) {
            const int i = Vyrn::Rand() % 7;
            const int j = Vyrn::Rand() % 7;
            std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(j)]);
        }
        // The draw that follows the 400 of the shuffle. Matching it after ShuffleBooks proves that
        // the shuffle took exactly as many draws, which comparing the orders alone would not.
        const int next = Vyrn::Rand();
        Vyrn::SeedRand(seed);
        const std::vector<ShelfBook> shuffled = TScreen_4_2::ShuffleBooks(books);
        EXPECT_EQ(Names(shuffled), expected);
        EXPECT_EQ(Vyrn::Rand(), next);
        EXPECT_EQ(Names(books)[0], "empty1") << "the list given stays as it was";
    }
    Vyrn::SeedRand(5);
    // With the same seed, the first draw after shuffling an empty list must equal this one, which
    // shows that nothing was drawn for it.
    const int first = Vyrn::Rand();
    Vyrn::SeedRand(5);
    EXPECT_TRUE(TScreen_4_2::ShuffleBooks({}).empty());
    EXPECT_EQ(Vyrn::Rand(), first);
}

// The light of each place keeps its offset to its book; the places follow one another from x 270.
TEST_F(LibraryTest, TheShelfLaysItsBooksOutFromTheLeftAndShowsWhatIsPlaced)
{
    OpenZoom1();
    // Places 2 and 3 are open while book 1 stands on the shelf, so one layout shows both kinds of
    // place.
    SetShelf({"b4", "empty2", "b5", "b1", "empty3", "b6", "b7"});
    int x = 270;
    // An open place still holds its book's widget and takes up its width: "empty2" in second
    // position is checked as b2. Each left edge is therefore 270 plus the widths of all widgets
    // before it, with no gaps.
    for (const char* book : {"b4", "b2", "b5", "b1", "b3", "b6", "b7"}) {
        SCOPED_TRACE(book);
        EXPECT_EQ(IntProp(book, "Left"), x);
        const std::string light = std::string("l") + book[1];
        EXPECT_EQ(IntProp(light, "Left"), x - 4);
        EXPECT_EQ(IntProp(light, "Top"), IntProp(book, "Top") - 4);
        EXPECT_EQ(Prop(light, "Color"), "0x00000000");
        x += IntProp(book, "Width");
    }
    struct Case {
        const char* book;
        const char* color;
        bool targetShown;
    };
    // An open place keeps its book fully transparent and shows the target that takes the book; a
    // filled one draws the book and hides the target.
    for (const Case& c : {Case{"1", "0xffffffff", false}, Case{"2", "0x00000000", true}, Case{"3", "0x00000000", true}}) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(Prop(std::string("b") + c.book, "Color"), c.color);
        EXPECT_EQ(Visible(std::string("zoom1_b") + c.book + "_target"), c.targetShown);
    }
    EXPECT_EQ(IntProp("zoom1_b2_target", "Left"), IntProp("b2", "Left") - 20);
    EXPECT_EQ(IntProp("zoom1_b3_target", "Left"), IntProp("b3", "Left") - 20);
}

// Any book item on a place brings the place's own book, and is used up; anything else changes nothing.
TEST_F(LibraryTest, APlaceTakesItsOwnBookWhicheverBookIsHeld)
{
    struct Case {
        const char* held;
        bool placed;
    };
    const Case cases[] = {{"inventory_book1", true}, {"inventory_book2", true}, {"inventory_book3", true},
                          {"inventory_paper", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? c.held : "nothing");
        // Placing a book removes the target record that was clicked, so each case needs a fresh
        // entry.
        EnterLibrary();
        OpenZoom1();
        // Place 1 is open as well, so holding inventory_book1 over place 2 shows that the clicked
        // place decides: index 3 becomes "b2" and index 1 stays "empty1".
        SetShelf({"b4", "empty1", "b5", "empty2", "empty3", "b6", "b7"});
        if (c.held) {
            Give(c.held);
            Hold(kLibrary, c.held);
        }
        Target(kLibrary, "zoom1_b2_target");
        EXPECT_EQ(Names(Lib()->m_Shelf)[3], c.placed ? "b2" : "empty2");
        EXPECT_EQ(HasTargetRecord(kLibrary, "zoom1_b2_target"), !c.placed);
        // The last case holds nothing, and its null name must not reach the inventory lookup.
        if (c.held) {
            EXPECT_EQ(app->m_Inventory.HasItem(c.held), !c.placed);
        }
        EXPECT_EQ(Names(Lib()->m_Shelf)[1], "empty1");
        // A refused item has not been used up, so it is taken off the cursor here to keep it out
        // of the next case.
        app->m_Cursor.DetachWidget();
    }
}

TEST_F(LibraryTest, TheThirdBookStartsTheSkipAndClearsTheShelfSeen)
{
    // The entry cleared m_bBookShellSeen, so the check after this shows that opening the zoom with
    // places still open sets it.
    OpenZoom1();
    EXPECT_TRUE(Lib()->m_bBookShellSeen);
    SetShelf({"b4", "b1", "b5", "b2", "empty3", "b6", "b7"});
    Give("inventory_book3");
    Hold(kLibrary, "inventory_book3");
    Target(kLibrary, "zoom1_b3_target");
    EXPECT_TRUE(Lib()->AreAllBooksPlaced());
    EXPECT_FALSE(Lib()->m_bBookShellSeen);
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    // Skip mode lasts only while the zoom is open: closing ends it although the shelf stays full.
    Lib()->ShowZoom1(kClose, kAtOnce);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    // Opened again with the shelf full: the skip comes back, the shelf seen stays clear.
    Lib()->m_bBookShellSeen = true;
    OpenZoom1();
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_FALSE(Lib()->m_bBookShellSeen);
}

TEST_F(LibraryTest, BooksAreChosenOnlyWithTheShelfFullAndNoSwitchUnderWay)
{
    OpenZoom1();
    // One open place is enough to make a click on a book do nothing.
    SetShelf({"b4", "b1", "b5", "b2", "empty3", "b6", "b7"});
    ClickBook("b4");
    EXPECT_EQ(Lib()->m_strSelectedBook, "");

    SetShelf({"b4", "b1", "b5", "b2", "b3", "b6", "b7"});
    ClickBook("b4");
    EXPECT_EQ(Lib()->m_strSelectedBook, "b4");
    EXPECT_EQ(Prop("l4", "Color"), "0xffffffff");
    ClickBook("b4");
    EXPECT_EQ(Lib()->m_strSelectedBook, "");
    EXPECT_EQ(Prop("l4", "Color"), "0x00000000");

    // The second, different book starts the switch and clears the choice. m_Shelf has the new
    // order immediately, while the widgets reach their places only at the end of the animation.
    ClickBook("b4");
    ClickBook("b1");
    EXPECT_EQ(Names(Lib()->m_Shelf), (std::vector<std::string>{"b1", "b4", "b5", "b2", "b3", "b6", "b7"}));
    ASSERT_TRUE(Playing(TScreen_4_2::kSwitchAnimation));
    ClickBook("b5");
    EXPECT_EQ(Lib()->m_strSelectedBook, "") << "no choice during a switch";
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    // The rest positions come from the new order: b1 starts at 270 and b4 follows after b1's
    // width, not at the left edge b1 had before, since books may differ in width.
    EXPECT_EQ(IntProp("b1", "Left"), 270);
    EXPECT_EQ(IntProp("b4", "Left"), 270 + IntProp("b1", "Width"));
    EXPECT_FALSE(Lib()->m_bZoom1Completed);
}

// The two switched books turn about their midpoint, the left one over the top, and land on the straight
// keys of their new places; the books between them slide over the same frames.
TEST_F(LibraryTest, ASwitchKeysArcsForTheTwoBooksAndSlidesTheOthers)
{
    OpenZoom1();
    SetShelf({"b1", "b2", "b3", "b4", "b5", "b6", "b7"});
    const int top = IntProp("b2", "Top");
    // The left edges before the switch, indexed by book number less one: b5 is before[4]. They
    // must be read before the clicks, because the start keys are compared with them.
    std::vector<int> before;
    for (int i = 1; i <= 7; ++i)
        before.push_back(IntProp("b" + std::to_string(i), "Left"));
    ClickBook("b2");
    ClickBook("b5");
    ASSERT_NE(Switch(), nullptr);
    EXPECT_EQ(Names(Lib()->m_Shelf), (std::vector<std::string>{"b1", "b5", "b3", "b4", "b2", "b6", "b7"}));
    // Straight: every book from its present left to its new place at 20.
    int x = 270;
    // Walks the new order. A book's digit finds its old left edge for the key at 0, while the
    // widths summed so far give its new one for the key at 20. The books between the two also move
    // when the switched widths differ.
    for (const char* book : {"b1", "b5", "b3", "b4", "b2", "b6", "b7"}) {
        SCOPED_TRACE(book);
        EXPECT_EQ(Key(book, "Left", 0), std::to_string(before[static_cast<size_t>(book[1] - '1')]));
        EXPECT_EQ(Key(book, "Left", 20), std::to_string(x));
        x += IntProp(book, "Width");
    }
    // Books that are not switched have no key between the two ends and none for zOrder, so they
    // slide straight and keep their depth.
    for (const char* still : {"b1", "b3", "b4", "b6", "b7"}) {
        EXPECT_EQ(Key(still, "Left", 10), "") << still;
        EXPECT_EQ(Key(still, "zOrder", 0), "") << still;
    }
    // Arcs on frames 1 to 19: the left book (b2) over the top, the right one (b5) below.
    for (int k = 1; k <= 19; ++k) {
        // Top grows downwards on the screen, so a smaller value than the resting top means the
        // book is above the row.
        SCOPED_TRACE(k);
        EXPECT_NE(Key("b2", "Left", k), "");
        EXPECT_LT(std::stof(Key("b2", "Top", k)), static_cast<float>(top));
        EXPECT_GT(std::stof(Key("b5", "Top", k)), static_cast<float>(top));
    }
    // Frame 10 is half of the half turn, where the book stands straight above the midpoint. With
    // old left edges at 300 and 400, for example, its Left would be 350; half a unit is allowed
    // for rounding.
    EXPECT_NEAR(std::stof(Key("b2", "Left", 10)), (before[1] + before[4]) / 2.0f, 0.5f);
    EXPECT_NEAR(std::stof(Key("b2", "Top", 20)), static_cast<float>(top), 0.01f);
    // Over the others, then down among them at 60.
    for (const char* moved : {"b2", "b5"}) {
        EXPECT_EQ(Key(moved, "zOrder", 0), "90") << moved;
        EXPECT_EQ(Key(moved, "zOrder", 20), "60") << moved;
    }
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    EXPECT_EQ(IntProp("b5", "Left"), 270 + IntProp("b1", "Width"));
    EXPECT_EQ(IntProp("b2", "Top"), top);
    EXPECT_EQ(IntProp("b2", "zOrder"), 60);
}

// A shelf already in order when the third book comes is solved only at the end of a switch into order.
TEST_F(LibraryTest, TheGoalOrderSolvesOnlyAtTheEndOfASwitch)
{
    OpenZoom1();
    // The goal order but for book 3, so placing that book completes the order without any switch.
    SetShelf({"b1", "b6", "empty3", "b4", "b5", "b2", "b7"});
    Give("inventory_book3");
    Hold(kLibrary, "inventory_book3");
    Target(kLibrary, "zoom1_b3_target");
    EXPECT_EQ(Names(Lib()->m_Shelf), kGoal);
    EXPECT_FALSE(Lib()->m_bZoom1Completed);
    // The first switch takes b4 and b5 out of the goal order and the second brings them back. The
    // order is compared when the switch animation ends, so each one is run out before the flag is
    // read.
    ClickBook("b4");
    ClickBook("b5");
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    EXPECT_FALSE(Lib()->m_bZoom1Completed);
    ClickBook("b5");
    ClickBook("b4");
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    EXPECT_TRUE(Lib()->m_bZoom1Completed);
    EXPECT_TRUE(RunUntil([&] { return !Lib()->m_bZoom1; }, 5000));
}

// Solved, or skipped: the frame closes, the shelf opens and the secret room leads to the game's end.
TEST_F(LibraryTest, TheSolvedOrSkippedShelfOpensOnTheSecretRoom)
{
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "solved");
        EnterLibrary();
        // The frame is opened with its animation and left to settle, so that closing it later
        // starts from a frame at rest.
        Lib()->ShowZoom1(kOpen, kAnimated);
        ASSERT_TRUE(Settle());
        // One switch away from the goal: exchanging b5 and b4 solves it, while the skip has to set
        // the goal order itself.
        SetShelf({"b1", "b6", "b3", "b5", "b4", "b2", "b7"});
        if (skip) {
            // SetShelf fills the shelf without the click on a place that would start skip mode, so
            // it is started here for OnBookSkip to end.
            app->m_HintManager->StartSkipMode("S42_BOOK_SKIP");
            Lib()->OnBookSkip();
            EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
            EXPECT_EQ(Names(Lib()->m_Shelf), kGoal);
        } else {
            ClickBook("b5");
            ClickBook("b4");
        }
        // The secret room's record comes at the end of the chain of switch, closing frame and
        // opening shelf, so waiting for it covers all of them. The skip joins the same chain
        // without a switch.
        ASSERT_TRUE(RunUntil([&] { return HasTargetRecord(kLibrary, "Target_secret_room"); }, 8000));
        EXPECT_TRUE(Lib()->m_bZoom1Completed);
        EXPECT_FALSE(Lib()->m_bZoom1);
        EXPECT_FALSE(Visible("Target_zoom1"));
        EXPECT_EQ(TargetCursor(kLibrary, "Target_secret_room"), 6);
        EXPECT_FALSE(Playing(TScreen_4_2::kShelfOpenAnimation));
    }
    Run(300);
    Target(kLibrary, "Target_secret_room");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_GAMEEND);
}

// Presses count in groups of six; the lock opens to 1 to 6 and keeps its close field dead meanwhile.
TEST_F(LibraryTest, TheGlobeOpensToOneToSixInAGroupOfSix)
{
    struct Case {
        std::vector<int> presses;
        bool opens;
        size_t left; // presses recorded after the last
    };
    // A wrong group is dropped at its sixth press, and the next press starts a new one. In 6, 1,
    // 2, 3, 4, 5, 6 the last six presses are in order, but the group ended at 5, so the lock stays
    // shut with only the final 6 recorded. The group that opens the lock is kept, hence 6 left.
    const Case cases[] = {
        {{3, 1, 2, 3, 4, 5}, false, 0},
        {{3, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6}, true, 6},
        {{6, 1, 2, 3, 4, 5, 6}, false, 1},
        {{1, 2, 3, 4, 5}, false, 5},
        {{1, 2, 3, 4, 5, 6}, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.presses));
        EnterLibrary();
        OpenZoom2();
        for (int n : c.presses)
            PressGlobe(n);
        EXPECT_EQ(Lib()->m_GlobeButtons.size(), c.left);
        EXPECT_EQ(Playing(TScreen_4_2::kGlobeOpenAnimation), c.opens);
        if (!c.opens) {
            EXPECT_EQ(Prop("global_zoom_frame_close_button", "OnClickCallback"), "S42_ZOOM2_CLOSE");
            continue;
        }
        // Both ways of closing lose their callback while the lock opens, so the zoom cannot be
        // closed under the animation. The button gets its callback back at the end, whereas the
        // globe's own buttons stay dead.
        EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "");
        EXPECT_EQ(Prop("global_zoom_frame_close_button", "OnClickCallback"), "");
        ASSERT_TRUE(RunOut(TScreen_4_2::kGlobeOpenAnimation));
        EXPECT_TRUE(Lib()->m_bGlobeOpened);
        EXPECT_EQ(Prop("global_zoom_frame_close_button", "OnClickCallback"), "S42_ZOOM2_CLOSE");
        EXPECT_EQ(Prop("zoom2_butt_on_1", "OnClickCallback"), "");
        EXPECT_TRUE(HasPickable(kLibrary, "zoom2_door_handle"));
        EXPECT_EQ(Prop("zoom2_butt_on_6", "Color"), "0x00ffffff");
    }
}

// The display shows the newest digit at the right; a wrong number is dropped at its sixth digit, a
// leading 0 at once.
TEST_F(LibraryTest, TheDialCollectsDigitsUntilTheNumberOrADrop)
{
    struct Case {
        std::vector<int> digits;
        std::vector<std::string> display;
        bool correct;
    };
    // A wrong digit is not noticed until the sixth: 4, 1, 7, 6, 9 still stands on the display, and
    // adding 3 clears it. A 0 counts as dropped only while nothing is collected, so 0, 4, 1 shows
    // the same as 4, 1.
    const Case cases[] = {
        {{4, 1, 8}, {"0", "0", "0", "4", "1", "8"}, false},
        {{0}, {"0", "0", "0", "0", "0", "0"}, false},
        {{0, 4, 1}, {"0", "0", "0", "0", "4", "1"}, false},
        {{4, 1, 7, 6, 9}, {"0", "4", "1", "7", "6", "9"}, false},
        {{4, 1, 7, 6, 9, 3}, {"0", "0", "0", "0", "0", "0"}, false},
        {{4, 1, 8, 6, 9, 3}, {"4", "1", "8", "6", "9", "3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.digits));
        EnterLibrary();
        OpenZoom2();
        for (int d : c.digits)
            ASSERT_NO_FATAL_FAILURE(Dial(d));
        // The last digit's result is read only after its turn of the dial has run out; Dial waits
        // for the turn before it, not for its own.
        ASSERT_TRUE(RunOut(TScreen_4_2::kDialAnimation));
        EXPECT_EQ(Display(), c.display);
        EXPECT_EQ(Lib()->m_bNumberCorrect, c.correct);
        EXPECT_EQ(Lib()->m_iCurState, c.correct ? 1 : 0);
        // The right number takes the digit fields away for good, while after a drop they come back
        // for another try.
        EXPECT_EQ(HasTargetRecord(kLibrary, "zoom2_phone_target_4"), !c.correct);
        if (c.correct) {
            EXPECT_EQ(Comment(), "Number correct");
        }
    }
}

TEST_F(LibraryTest, ADigitWaitsForTheDialToComeToRest)
{
    OpenZoom2();
    Target(kLibrary, "zoom2_phone_target_4");
    // Any digit takes the records of all the others it could be followed by: after 4 is dialled, 1
    // is not available until the dial rests.
    EXPECT_FALSE(HasTargetRecord(kLibrary, "zoom2_phone_target_1"));
    ASSERT_TRUE(RunOut(TScreen_4_2::kDialAnimation));
    EXPECT_TRUE(HasTargetRecord(kLibrary, "zoom2_phone_target_1"));
}

// The zoom closes as solved at the second of its two goals, whichever comes last.
TEST_F(LibraryTest, TheDeskIsSolvedByTheNumberAndTheHandleInEitherOrder)
{
    for (bool handleFirst : {true, false}) {
        SCOPED_TRACE(handleFirst ? "handle first" : "number first");
        EnterLibrary();
        Lib()->ShowZoom2(kOpen, kAnimated);
        ASSERT_TRUE(Settle());
        // Goes straight to the state at the end of the globe's opening, which makes the handle
        // pickable without the six presses.
        Lib()->OnGlobeOpened();
        auto number = [&] {
            for (int d : TScreen_4_2::kPhoneNumber)
                ASSERT_NO_FATAL_FAILURE(Dial(d));
        };
        if (handleFirst) {
            Pick(kLibrary, "zoom2_door_handle");
            // Gives the zoom time to close if one goal alone were taken as enough; it must still
            // be open afterwards.
            Run(1500);
            EXPECT_TRUE(Lib()->m_bZoom2);
            ASSERT_NO_FATAL_FAILURE(number());
        } else {
            ASSERT_NO_FATAL_FAILURE(number());
            Run(1500);
            EXPECT_TRUE(Lib()->m_bZoom2);
            Pick(kLibrary, "zoom2_door_handle");
        }
        ASSERT_TRUE(RunUntil([&] { return !Lib()->m_bZoom2; }, 8000));
        EXPECT_TRUE(app->m_Inventory.HasItem("inventory_s_4_1_handle"));
        Lib()->RefreshSceneWidgets();
        EXPECT_FALSE(Visible("Target_zoom2"));
    }
}

TEST_F(LibraryTest, TheDayPagesTurnFromTheFourteenthBackToTheFirst)
{
    OpenZoom2();
    struct Case {
        int from;
        int to;
    };
    // m_iDay counts from 0 and the page widgets from 1, so day 13 is page 14, and a click there
    // returns to day 0 and page 1. Exactly one page is opaque after each turn.
    for (const Case& c : {Case{0, 1}, Case{12, 13}, Case{13, 0}}) {
        Lib()->m_iDay = c.from;
        Target(kLibrary, "zoom2_day_target");
        EXPECT_EQ(Lib()->m_iDay, c.to);
        for (int page = 1; page <= 14; ++page)
            EXPECT_EQ(Prop("zoom2_d_" + std::to_string(page), "Color"), page == c.to + 1 ? "0xffffffff" : "0x00ffffff")
                << page;
    }
}

TEST_F(LibraryTest, TheHintFollowsTheOpenViewAndWhatIsLeft)
{
    struct Case {
        bool zoom1, zoom2, globe, number, book2Held, shelfFull, streetNumber;
        const char* said;
        const char* pointAt;
    };
    // An open view decides the hint by itself. With both closed, an unopened globe points to zoom
    // 2; after it, book 2 in hand or a full shelf points to zoom 1, and a known street number
    // points to zoom 2 until it has been dialled. What remains is the search for another book. A
    // finished desk still counts as hinted, though with no words and no glow.
    const Case cases[] = {
        {true, false, false, false, false, false, false,
         "Looks like these books are at wrong places. Let's restore the order.", nullptr},
        {false, true, false, false, false, false, false, "The sequence of trip days can be marked on the globe.",
         "zoom2_day_target"},
        {false, true, true, false, false, false, false,
         "Looks like the local phone line, but I don't know any phone number here.", "zoom2_phone_top"},
        {false, true, true, true, false, false, false, "", nullptr},
        {false, false, false, false, false, false, false, "Let's look here.", "Target_zoom2"},
        {false, false, true, false, true, false, false, "Let's look here.", "Target_zoom1"},
        {false, false, true, true, false, true, false, "Let's look here.", "Target_zoom1"},
        {false, false, true, false, false, false, true, "Let's look here.", "Target_zoom2"},
        {false, false, true, true, false, false, true, "Let's go and find one more book.", nullptr},
        {false, false, true, false, false, false, false, "Let's go and find one more book.", nullptr},
    };
    // The books lying in the scene are hidden so that the hint cannot point at one of them instead
    // of following the table.
    for (PickableObject& p : Lib()->m_PickableObjects)
        p.bVisible = false;
    RecordingHints hints;
    auto* const gameHints = Lib()->m_pHint;
    // The recorder is a local object, so the scene's own pointer has to be restored before the
    // test ends. The loop uses only EXPECT, which does not return early, so the restoring line is
    // reached.
    Lib()->m_pHint = &hints;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Lib()->m_bZoom1 = c.zoom1;
        Lib()->m_bZoom2 = c.zoom2;
        Lib()->m_bGlobeOpened = c.globe;
        Lib()->m_bNumberCorrect = c.number;
        if (c.book2Held)
            Give("inventory_book2");
        else
            app->m_Inventory.RemoveItem("inventory_book2");
        Lib()->m_Shelf.clear();
        for (const char* name : {"b1", "b2", c.shelfFull ? "b3" : "empty3", "b4", "b5", "b6", "b7"})
            Lib()->m_Shelf.push_back(Lib()->MakeShelfBook(name));
        // Whether the street number is known is kept by another scene, so it must be set for every
        // row or the previous row's value would carry over.
        ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3)->m_bPhoneNumberGot = c.streetNumber;
        hints.effects.clear();
        ClearComment();
        EXPECT_TRUE(Lib()->MakeHint());
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(hints.effects, GlowOn(c.pointAt));
    }
    Lib()->m_pHint = gameHints;
}

TEST_F(LibraryTest, TheBooksAreNotHintedWhileAViewIsOpen)
{
    // Only the books in the main view are held back by an open zoom; the handle belongs to the
    // zoom and stays open to hints.
    EXPECT_TRUE(Lib()->CanHintPickableObject("s4_2_book1"));
    OpenZoom2();
    for (const char* book : {"s4_2_book1", "s4_2_book3"})
        EXPECT_FALSE(Lib()->CanHintPickableObject(book)) << book;
    EXPECT_TRUE(Lib()->CanHintPickableObject("zoom2_door_handle"));
}


// A "BookShell" the game did not write leaves the new shuffle, with the books whose places the loaded
// records show as filled standing on the shelf; a shelf as the game writes it comes back as it was.
TEST_F(LibraryTest, ABadSavedShelfKeepsThePlacedBooks)
{
    struct Book {
        const char* index; // null: no "index"
        const char* name;  // null: no "widgetName"
    };
    struct Case {
        const char* what;
        std::vector<Book> books;
        bool taken;
    };
    // A shelf as the game writes it, with books 1 and 3 placed and place 2 open. Each bad case
    // changes one entry of it, so a refusal can be traced to that entry.
    const std::vector<Book> good = {{"0", "b4"}, {"1", "b1"}, {"2", "empty2"}, {"3", "b3"},
                                    {"4", "b5"}, {"5", "b6"}, {"6", "b7"}};
    auto with = [&](size_t at, Book book) {
        std::vector<Book> books = good;
        books[at] = book;
        return books;
    };
    // The missing index is refused because 0 is already taken by b4, and "empty1" because b1 is
    // there too: a number may appear once, as a book or as its place.
    const Case cases[] = {
        {"as written", good, true},
        {"an index past the shelf", with(6, {"7", "b7"}), false},
        {"a negative index", with(0, {"-1", "b4"}), false},
        {"an index twice", with(6, {"0", "b7"}), false},
        {"no index (read as 0)", with(6, {nullptr, "b7"}), false},
        {"no name", with(6, {"6", nullptr}), false},
        {"a book the shelf lacks", with(6, {"6", "b8"}), false},
        {"a book twice", with(6, {"6", "b4"}), false},
        {"a book and its place", with(6, {"6", "empty1"}), false},
        {"six places", std::vector<Book>(good.begin(), good.end() - 1), false},
    };
    // Books 4 to 7 stand on the shelf from the start, b1 and b3 come from the removed target
    // records, and place 2 is open. The list is in sorted order, as the comparison below needs.
    const std::vector<std::string> placed = {"b1", "b3", "b4", "b5", "b6", "b7", "empty2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnterLibrary();
        // A missing target record is what marks a place as filled on loading. The records go
        // before the scene is left, because leaving writes them to the save document.
        Lib()->RemoveTargetObject("zoom1_b1_target");
        Lib()->RemoveTargetObject("zoom1_b3_target");
        app->SetState(STATE_SCREEN_4_1, false);
        Run(50);
        // Each step yields null when the one before it did, so the single ASSERT covers the whole
        // path to the shelf element.
        TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
        TiXmlElement* state = root ? root->FirstChildElement("Screen_4_2_State") : nullptr;
        TiXmlElement* scene = state ? state->FirstChildElement("Screen_4_2") : nullptr;
        TiXmlElement* shelf = scene ? scene->FirstChildElement("BookShell") : nullptr;
        ASSERT_NE(shelf, nullptr);
        // Only the saved shelf is replaced; the target records saved beside it stay, and a refused
        // shelf is rebuilt from them.
        shelf->Clear();
        for (size_t i = 0; i < c.books.size(); ++i) {
            TiXmlElement book(("BOOK" + std::to_string(i)).c_str());
            if (c.books[i].index)
                book.SetAttribute("index", c.books[i].index);
            if (c.books[i].name)
                book.SetAttribute("widgetName", c.books[i].name);
            // InsertEndChild stores a copy, so the local element may go at the end of each round.
            shelf->InsertEndChild(book);
        }
        app->SetState(kLibrary, false);
        Run(50);
        std::vector<std::string> shelfNow = Names(Lib()->m_Shelf);
        if (c.taken) {
            EXPECT_EQ(shelfNow, (std::vector<std::string>{"b4", "b1", "empty2", "b3", "b5", "b6", "b7"}));
            continue;
        }
        // The order comes from a new shuffle and cannot be foretold, so only the set of names is
        // compared.
        std::sort(shelfNow.begin(), shelfNow.end());
        EXPECT_EQ(shelfNow, placed);
    }
}

// The game left for the menu in zoom 1's solved closing drops the frame's tween, and the shelf's opening
// with it: the next entry opens the solved shelf.
TEST_F(LibraryTest, AnExitToTheMenuInTheSolvedClosingOpensTheShelfOnTheNextEntry)
{
    Lib()->ShowZoom1(kOpen, kAnimated);
    ASSERT_TRUE(Settle());
    SetShelf({"b1", "b6", "b3", "b5", "b4", "b2", "b7"});
    ClickBook("b5");
    ClickBook("b4");
    ASSERT_TRUE(RunOut(TScreen_4_2::kSwitchAnimation));
    ASSERT_TRUE(RunUntil([&] { return !Lib()->m_bZoom1; }, 5000));
    // Makes sure that the exit falls inside the closing: m_bZoom1 is already false while the frame
    // still moves, and the shelf has not begun to open.
    ASSERT_TRUE(Tweening(Big()));
    Lib()->OnExitToMenu();
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 5000));
    EXPECT_FALSE(HasTargetRecord(kLibrary, "Target_secret_room"));
    app->SetState(kLibrary, false);
    // No click is made after the return, so the record can come only from the entry itself, which
    // finds the shelf solved but not yet opened.
    ASSERT_TRUE(RunUntil([&] { return HasTargetRecord(kLibrary, "Target_secret_room"); }, 5000));
    EXPECT_TRUE(Lib()->m_bZoom1Completed);
    EXPECT_FALSE(Visible("Target_zoom1"));
    // Once open, later entries leave it so.
    app->SetState(STATE_SCREEN_4_1, false);
    Run(50);
    app->SetState(kLibrary, false);
    Run(50);
    EXPECT_FALSE(Playing(TScreen_4_2::kShelfOpenAnimation));
    EXPECT_EQ(TargetCursor(kLibrary, "Target_secret_room"), 6);
}

} // namespace
