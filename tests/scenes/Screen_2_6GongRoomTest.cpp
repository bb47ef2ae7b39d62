// The gong room: the twelve objects with the dragon, the painting and the necklace held back until the
// fan, the gong and both stones, the stones' targets stacked by the held stone, the necklace's looks,
// the end of the search, the rusk and the reel by what is held, the hints in their order, the box once
// the coin machine is done, and the maze's path and a running "mouse_in" kept in the profile.
#include "scenes/GameHarness.h"

#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_6B.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_6.h"

using namespace gametest;

namespace {

// The room shows eight of these ten at a time, so the test counts how many are present and does
// not expect particular ones.
constexpr const char* kOrdinary[] = {"i_bell",   "i_binoculars", "i_bird",  "i_flag",      "i_garnet",
                                     "i_hand",   "i_sausage",    "i_shell", "i_statuette", "i_tomato"};

// Stands in for the room's hint manager and counts the effect calls, so a test can tell a hint
// with an effect from one that is text alone.
struct CountingHints : hotest::NullHintManager {
    void ShowHintEffect(int, int, int) override { ++effects; }
    int effects = 0;
};

// Enters the gong room through the real game and drives the screen by calling its handlers
// directly. The assert in SetUp is fatal, so a test body does not run with a null room.
class GongRoomTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_6);
        room = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
        ASSERT_NE(room, nullptr);
    }
    const HiddenObject* Object(const std::string& widget) { return ObjectOn(*room, widget); }
    bool Found(const std::string& widget) { return FoundOn(*room, widget); }
    bool HasTarget(const std::string& name) { return TargetOn(*room, name) != nullptr; }
    void ClickTarget(const std::string& name) { ClickTargetOf(*room, name); }
    // Hands the room a record with just the item and target names filled in, which skips the
    // inventory and the cursor. The record lives on the stack and is valid for this one call.
    void Use(const std::string& widget, const std::string& on)
    {
        UsableObject record;
        record.widgetName = widget;
        record.onWidgetName = on;
        room->OnUsableObjectUsed(&record);
    }
    // Puts the item into the inventory, clicks its widget and runs the game briefly until the
    // cursor holds it. A failed assert here returns from this helper alone, so the caller has to
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void HoldItem(const char* item)
    {
        app->m_Inventory.AddItem(item, item, 0, false, false);
        hxWidget* widget = gLayoutManager->FindWidget(item);
        ASSERT_NE(widget, nullptr) << item;
        room->OnItemClick(widget);
        Run(30);
        ASSERT_NE(Held(), nullptr);
    }
    // Points at a screen the game owns. After a profile is loaded it is fetched again, as the last
    // test does.
    TScreen_2_6* room = nullptr;
};

// Walks the whole unlocking chain in one go: the fan gives the dragon, the gong gives the
// painting, and both stones give the necklace. The order of the steps matters, since each
// expectation builds on the state left before it.
TEST_F(GongRoomTest, EightOfTenObjectsAndFourMoreWithThreeHeldBackUntilFanGongAndStones)
{
    ASSERT_EQ(room->m_HiddenObjects.size(), 12u);
    int ordinary = 0;
    for (const char* widget : kOrdinary)
        ordinary += Object(widget) != nullptr;
    EXPECT_EQ(ordinary, 8);
    for (const char* widget : {"i_autogen", "i_dragon", "painting", "neck"})
        EXPECT_NE(Object(widget), nullptr) << widget;
    EXPECT_TRUE(Object("i_autogen")->bAccesible[0] && Object("i_autogen")->bVisible[0]);
    EXPECT_FALSE(Object("i_dragon")->bVisible[0]);
    EXPECT_FALSE(Object("painting")->bVisible[0]);
    EXPECT_FALSE(Object("neck")->bAccesible[0]);

    // Before their step the dragon and the painting do not show, and the necklace is not found.
    EXPECT_FALSE(Visible("i_dragon"));
    EXPECT_FALSE(Visible("painting"));
    // The click is made while the necklace is still inaccessible, and any fly-out is finished
    // before the check, so a wrongly accepted click would show up as found.
    room->HandleObjectClick("neck");
    room->FinishFlyOuts();
    EXPECT_FALSE(Found("neck"));
    ClickTarget("fan");
    EXPECT_TRUE(room->m_bFanOpened);
    EXPECT_TRUE(Object("i_dragon")->bVisible[0]);
    EXPECT_FALSE(HasTarget("fan"));
    Use("kalatushka", "Target_Gong");
    EXPECT_TRUE(room->m_bPaintingOpened);
    EXPECT_TRUE(Object("painting")->bVisible[0]);
    // One stone alone must not free the necklace. The second stone goes in first here, so the
    // check also shows that stone 2 by itself is not enough.
    Use("neck_stone_2", "Target_Necklace2");
    EXPECT_FALSE(Object("neck")->bAccesible[0]);
    Use("neck_stone_1", "Target_Necklace1");
    EXPECT_TRUE(Object("neck")->bAccesible[0]);
    for (const char* widget : {"i_dragon", "painting", "neck"}) {
        room->HandleObjectClick(widget);
        room->FinishFlyOuts();
        EXPECT_TRUE(Found(widget)) << widget;
    }
}

TEST_F(GongRoomTest, TheHeldStonesTargetLiesOnTopAndTheNecklaceShowsItsStones)
{
    struct Pick {
        const char* stone;
        const char* one;
        const char* two;
    };
    // The held stone's target gets zOrder 51 and the other one 50. With stone 2 held,
    // Target_Necklace2 is at 51 and Target_Necklace1 drops to 50, so the order has to be rewritten
    // on every pick.
    for (const Pick& p : {Pick{"neck_stone_1", "51", "50"}, Pick{"neck_stone_2", "50", "51"}}) {
        SCOPED_TRACE(p.stone);
        room->OnUsableObjectClick(gLayoutManager->FindWidget(p.stone));
        EXPECT_EQ(Prop("Target_Necklace1", "zOrder"), p.one);
        EXPECT_EQ(Prop("Target_Necklace2", "zOrder"), p.two);
        // Empties the cursor so that the next stone is picked up with nothing in hand.
        app->m_Cursor.AttachWidget(nullptr, 0, false);
    }
    struct Look {
        bool one, two;
        const char* shown;
    };
    // Runs through all four combinations of the two flags. Exactly one of the four looks may be
    // opaque at a time; the others are hidden by a fully transparent colour.
    for (const Look& l : {Look{false, false, "neck_1"}, Look{true, false, "neck_2"}, Look{false, true, "neck_3"},
                          Look{true, true, "neck"}}) {
        SCOPED_TRACE(l.shown);
        room->m_bStone1Set = l.one;
        room->m_bStone2Set = l.two;
        room->RefreshVisuals();
        for (const char* look : {"neck", "neck_1", "neck_2", "neck_3"})
            EXPECT_EQ(Prop(look, "Color"), std::string(look) == l.shown ? "0xffffffff" : "0x00000000") << look;
        // The first target stays visible with stone 1 already set and stone 2 still missing; it
        // goes when both are in place.
        EXPECT_EQ(Visible("Target_Necklace1"), !(l.one && l.two));
    }
}

// Calls the end of the search directly, without finding the objects, and checks what it hands out:
// the next state, two inventory items, two new targets, the hint flag, the window and the
// particle.
TEST_F(GongRoomTest, AllFoundGivesWelderAndPaintingAndTheTargetsOfTheSecondStage)
{
    room->OnAllObjectsFound();
    EXPECT_EQ(room->m_iCurState, 1);
    EXPECT_TRUE(HasTarget("Target_PuzzleBudha"));
    EXPECT_TRUE(HasTarget("Target_Rusk"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_autogen"));
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_painting"));
    EXPECT_TRUE(Hints()->m_bAutogenPicked);
    EXPECT_TRUE(app->m_FoundWindow.IsShown());
    EXPECT_TRUE(Visible("Particle_puzzle_2_6b"));
}

TEST_F(GongRoomTest, TheRuskAndTheReelWorkOnlyWithTheirItem)
{
    room->OnAllObjectsFound();
    app->m_FoundWindow.OnOkClick(nullptr);
    struct Case {
        const char* target;
        const char* held; // null: nothing
        const char* comment;
        bool taken;
    };
    // For each target the row that succeeds comes last, because success removes the target and the
    // loop asserts that it exists before clicking. An empty comment with a held item means that
    // the wrong item is refused without a text.
    const Case cases[] = {
        {"Target_Rusk", nullptr, "It seems I could place something here...", false},
        {"Target_Rusk", "inventory_reel_and_hook", "", false},
        {"Target_Rusk", "inventory_rusk", "", true},
        {"Target_Mouse", nullptr, "How can I use mouse?", false},
        {"Target_Mouse", "inventory_autogen", "", false},
        {"Target_Mouse", "inventory_reel_and_hook", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + (c.held ? c.held : "-"));
        // Text and cursor are cleared before each row, otherwise a text or an item left from the
        // row before could decide the result.
        app->m_HintWindow->HintBoxText.clear();
        app->m_Cursor.AttachWidget(nullptr, 0, false);
        if (c.held) {
            ASSERT_NO_FATAL_FAILURE(HoldItem(c.held));
        }
        ASSERT_TRUE(HasTarget(c.target));
        ClickTarget(c.target);
        EXPECT_EQ(app->m_HintWindow->HintBoxText, c.comment);
        EXPECT_EQ(HasTarget(c.target), !c.taken);
        // An item that was accepted is used up and leaves the inventory.
        if (c.taken) {
            EXPECT_FALSE(app->m_pInventory->HasItem(c.held));
        }
    }
    EXPECT_TRUE(room->m_bRuskSet);
    EXPECT_TRUE(room->m_bReelSet);
    EXPECT_TRUE(Hints()->m_bRuskInstalled);
    EXPECT_TRUE(Visible("rusk"));
    // The mouse goes in and the maze opens.
    ASSERT_TRUE(RunUntil([&] { return room->m_bZoomPuzzle; }, 5000));
    EXPECT_TRUE(HasTarget("Target_Puzzle"));
}

TEST_F(GongRoomTest, HintsFollowTheRoomsProgress)
{
    CountingHints hints;
    // The room keeps a pointer to a local object, so it is set back to null at the end, before the
    // object goes out of scope.
    room->m_pHint = &hints;
    // With no hidden objects left in the list, the expected hints depend on the progress flags set
    // below.
    room->m_HiddenObjects.clear();
    // The last two steps are kept by other screens: the red chalk by the statue's room and the
    // finished machine by its puzzle. The hint has to read them there.
    auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    auto* machine = ScreenOf<TPuzzle_2_6B>(STATE_PUZZLE_2_6B);
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(machine, nullptr);
    struct Case {
        int done; // steps done: fan, gong, stone 1, stone 2, rusk, reel, red chalk, machine
        int effects;
        const char* text;
    };
    const char* diamond = "Diamond should be used to fix necklance...";
    // Steps 2 and 3 give the same text because one stone is still missing in both. With six steps
    // done the text comes without an effect, as it sends the player to another place.
    const Case cases[] = {
        {0, 1, ""},
        {1, 1, "Gong can be used somehow..."},
        {2, 1, diamond},
        {3, 1, diamond},
        {4, 1, "It seems this mouse is hungry. If I had some rusk for it."},
        {5, 1, "This mouse can carry some thin rope into any hole."},
        {6, 0, "Now I can go back and take the red chalk from outside."},
        {7, 1, "Let's observe that box."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.done);
        // The flags stand in the order in which the steps are done, so a count describes the
        // progress: done = 3 sets fan, gong and stone 1 and clears the other five, including those
        // set by an earlier row.
        bool* steps[] = {&room->m_bFanOpened, &room->m_bPaintingOpened, &room->m_bStone1Set, &room->m_bStone2Set,
                         &room->m_bRuskSet,   &room->m_bReelSet,        &statue->m_bRedPicked, &machine->m_bPuzzleDone};
        for (int i = 0; i < 8; ++i)
            *steps[i] = i < c.done;
        hints.effects = 0;
        app->m_HintWindow->HintBoxText.clear();
        EXPECT_TRUE(room->MakeHint());
        EXPECT_EQ(hints.effects, c.effects);
        EXPECT_EQ(app->m_HintWindow->HintBoxText, c.text);
    }
    room->m_pHint = nullptr;
}

TEST_F(GongRoomTest, TheBoxGoesOnceTheCoinMachineIsDone)
{
    room->OnAllObjectsFound();
    SaveNow();
    // The flag belongs to the other screen, so the room is left and entered again to take it in.
    // The rusk target must survive this, as it does not depend on the machine.
    ScreenOf<TPuzzle_2_6B>(STATE_PUZZLE_2_6B)->m_bPuzzleDone = true;
    app->SetState(STATE_SCREEN_2_4, false);
    Run(100);
    app->SetState(STATE_SCREEN_2_6, false);
    Run(1200);
    EXPECT_FALSE(HasTarget("Target_PuzzleBudha"));
    EXPECT_TRUE(HasTarget("Target_Rusk"));
    EXPECT_FALSE(Visible("Particle_puzzle_2_6b"));
}

TEST_F(GongRoomTest, ThePathIsSavedAsCellChildrenAndARunningMouseInOpensTheMazeAfterLoading)
{
    room->OnAllObjectsFound();
    // The three records end on cell12_11, the cell that m_iCurX (the row) and m_iCurY (the column)
    // name below.
    room->m_Path = {{"cell5_14", -2}, {"cell4_14", -1}, {"cell12_11", -2}};
    room->m_iCurX = 12;
    room->m_iCurY = 11;
    room->m_ChalkVisited["puzzle_2_6a_c3l"] = true;
    room->m_bRuskSet = true;
    room->m_bReelSet = true;
    PlaySceneAnimation("screen\\Screen_2_6\\mouse_in.xml", false);
    room->SaveState();
    TiXmlElement* element = ClassElement("Screen_2_6");
    ASSERT_NE(element, nullptr);
    // Path cells are written as child elements in path order, ahead of the animations and the
    // object game. The comparison covers names and order, so a renamed or moved child fails here.
    EXPECT_EQ(Children(element), (std::vector<std::string>{"cell5_14", "cell4_14", "cell12_11", "mouse_in",
                                                           "mouse_out", "fan", "painting", "HiddenObjectGame"}));
    const std::vector<std::string> attributes = Attributes(element);
    // Eleven fixed attributes are followed by the nine chalk flags; their order is compared too.
    const std::vector<std::string> expected = {
        "version",         "m_bZoomPuzzle",   "m_bStone1Set",    "m_bStone2Set",    "m_bRuskSet",
        "m_bReelSet",      "m_bMouseSolved",  "m_bFanOpened",    "m_bPaintingOpened", "m_iCurX",
        "m_iCurY",         "puzzle_2_6a_c1l", "puzzle_2_6a_c2l", "puzzle_2_6a_c3l", "puzzle_2_6a_c4l",
        "puzzle_2_6a_c5l", "puzzle_2_6a_c6l", "puzzle_2_6a_c7l", "puzzle_2_6a_c8l", "puzzle_2_6a_c9l"};
    EXPECT_EQ(attributes, expected);
    EXPECT_STREQ(element->FirstChildElement("cell4_14")->Attribute("moveKind"), "-1");
    // The profile is written while mouse_in is still under way, which is the state the load has to
    // pick up.
    SaveNow();

    // Left while the mouse carries the rope in, and loaded again.
    app->SetState(STATE_SCREEN_2_4, false);
    Run(100);
    // Clears the path in memory, so the three records checked later must come from the profile.
    room->m_Path.clear();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(200);
    // Either room is accepted after the load; from the other one the test walks back into the gong
    // room.
    ASSERT_TRUE(app->m_iState == STATE_SCREEN_2_6 || app->m_iState == STATE_SCREEN_2_4);
    if (app->m_iState != STATE_SCREEN_2_6) {
        app->SetState(STATE_SCREEN_2_6, false);
        Run(300);
    }
    room = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
    ASSERT_EQ(room->m_Path.size(), 3u);
    EXPECT_EQ(room->m_Path[1].moveKind, -1);
    EXPECT_EQ(room->m_iCurX, 12);
    EXPECT_TRUE(room->m_ChalkVisited["puzzle_2_6a_c3l"]);
    // The maze opens when the restored animation has run its course, so this waits for it instead
    // of checking at once.
    ASSERT_TRUE(RunUntil([&] { return room->m_bZoomPuzzle; }, 5000));
    EXPECT_TRUE(HasTarget("Target_Puzzle"));
}

} // namespace
