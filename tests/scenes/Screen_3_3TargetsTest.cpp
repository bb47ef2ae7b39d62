// The generator scene's target clicks and its element of the profile.
#include "GeneratorHarness.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "scenes/common/SceneHelpers.h"

using namespace gentest;
using gametest::kFadeOut;

namespace {

// Adds nothing to the harness; it gives these tests a suite of their own.
class GeneratorTargetsTest : public GeneratorHarness {};

// Target_Cave is hidden by hand and serves as the probe. A click that is carried through ends with
// a refresh that shows it again, so finding it still hidden proves that the click was turned away
// before that point.
TEST_F(GeneratorTargetsTest, AHeldItemStopsTheClickAtTheGateWithoutTheRefresh)
{
    StartSilent();
    EnterStarted();
    HoldItem("inventory_shovel");
    SetSceneVisible("Target_Cave", false);
    ClearComment();
    for (const char* target : {"Target_Safe", "Target_Box", "Target_Generator", "Target_Zoom3", "zoom_2_close"})
        Tap(target);
    // Five targets were tapped and any of these flags would betray one that got through. The empty
    // comment below adds that the refusal is silent.
    EXPECT_FALSE(G()->m_bZoom1 || G()->m_bZoom2 || G()->m_bZoom3 || G()->m_bPuzzle);
    EXPECT_EQ(Comment(), "");
    EXPECT_FALSE(Visible("Target_Cave"));
    // The way out is held back by the same gate, so no fade may start.
    Tap("Target_Back");
    EXPECT_FALSE(Playing(kFadeOut));

    // With nothing held the same kind of click ends with the refresh.
    app->m_Cursor.DetachWidget();
    Run(30);
    // This target was also among the refused ones above, so the empty cursor is what makes the
    // difference.
    Tap("zoom_2_close");
    EXPECT_TRUE(Visible("Target_Cave"));
}

// The connection to the network is judged before the wires. With net false both values of wires
// give the same pair of texts; with net true and wires false the cave names the wires. Both being
// true is the subject of the next test.
TEST_F(GeneratorTargetsTest, TheElevatorNamesWhatIsMissingInTheOrderNetWiresButton)
{
    StartSilent();
    struct Case {
        bool net, wires;
        const char* button;
        const char* cave;
    };
    const Case cases[] = {
        {false, false, "The button doesn't work...",
         "The elevator doesn't work. I need to fix generator and button first..."},
        {false, true, "The button doesn't work...",
         "The elevator doesn't work. I need to fix generator and button first..."},
        {true, false, "The button doesn't work...", "It seems the wires leading to button are damaged..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cave);
        EnterStarted([&](TScreen_3_3& g) {
            g.m_bGeneratorConnectedToNetwork = c.net;
            g.m_bWiresTaped = c.wires;
            g.m_bElevatorButtonPressed = false;
        });
        // Cleared after the entry, so that the text read next comes from the tap.
        ClearComment();
        Tap("Target_Button");
        EXPECT_EQ(Comment(), c.button);
        // The refused button must leave the flag down, or the cave would be judged as already
        // called in the tap that follows.
        EXPECT_FALSE(G()->m_bElevatorButtonPressed);
        // The comment is not cleared in between. The cave's text differs from the button's in
        // every row, so a cave tap that did nothing would leave the button's text and fail.
        Tap("Target_Cave");
        EXPECT_EQ(Comment(), c.cave);
        EXPECT_FALSE(Playing(kFadeOut));
    }
}

// Follows the one working order: the cave refuses, the button calls the elevator, and the same
// cave target then leaves the scene. The cursor number of the cave changes from 14 to 9 at the
// call, without a new entry.
TEST_F(GeneratorTargetsTest, TheCalledElevatorTakesThePlayerDownToTheMine)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) {
        g.m_bGeneratorConnectedToNetwork = g.m_bWiresTaped = true;
        g.m_bElevatorButtonPressed = false;
    });
    ClearComment();
    Tap("Target_Cave");
    EXPECT_EQ(Comment(), "The elevator must be called...");
    EXPECT_EQ(TargetCursor("Target_Cave"), 14);
    Tap("Target_Button");
    EXPECT_TRUE(G()->m_bElevatorButtonPressed);
    EXPECT_EQ(TargetCursor("Target_Cave"), 9);
    // The button loses its target when pressed, so the elevator cannot be called twice.
    EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Button"));
    EXPECT_TRUE(Playing("screen\\screen_3_3\\gates_open.xml"));
    Tap("Target_Cave");
    EXPECT_TRUE(Playing(kFadeOut));
    // The loading layout is already there while the fade plays, but the state changes once the
    // fade has run out.
    EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\loading\\layout.xml"), nullptr);
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_5);
}

// State 1 refuses with a comment and state 2 opens the view. The widget "wire" is hidden as the
// probe for the refresh: it stays hidden after the refusal and is shown again by the click that
// succeeds.
TEST_F(GeneratorTargetsTest, TheSafeTheGeneratorAndTheBoxWaitForTheSearchWithoutTheRefresh)
{
    StartSilent();
    struct Case {
        const char* target;
        // A pointer to member lets one loop check three different flags of the scene.
        bool TScreen_3_3::*view;
    };
    const Case cases[] = {{"Target_Safe", &TScreen_3_3::m_bZoom2},
                          {"Target_Generator", &TScreen_3_3::m_bPuzzle},
                          {"Target_Box", &TScreen_3_3::m_bZoom1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EnterWith([](TScreen_3_3& g) { g.m_iCurState = 1; });
        SetSceneVisible("wire", false);
        ClearComment();
        Tap(c.target);
        EXPECT_EQ(Comment(), "I should find all pieces of map first...");
        EXPECT_FALSE(G()->*c.view);
        EXPECT_FALSE(Visible("wire"));

        // Raised in place without a new entry, so the click must read the state at the moment it
        // lands.
        G()->m_iCurState = 2;
        Tap(c.target);
        EXPECT_TRUE(G()->*c.view);
        EXPECT_TRUE(Visible("wire"));
        Run(1000);
    }
}

// The dig has two halves. The flag, the hole, the loss of the target and the loss of the item come
// with the click; the shovel on the ground and the diamond come when the animation has ended.
TEST_F(GeneratorTargetsTest, TheShovelDigsOnceWhereTheMapPointsAndLeavesItWithTheDiamond)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) {
        g.m_bMapUsed = true;
        g.m_bHole = false;
    });
    // Laying the map piece adds this record in play. Here the map is just flagged as used, so the
    // target is put in by hand.
    G()->AddTargetObject("Target_Shovel", 2);
    ClearComment();
    Tap("Target_Shovel");
    EXPECT_EQ(Comment(), "It seems I should use shovel here...");
    // A wrong item must not dig, and must leave the target in place for the shovel later in the
    // test.
    HoldItem("inventory_wheel");
    Tap("Target_Shovel");
    EXPECT_FALSE(G()->m_bHole);
    app->m_Cursor.DetachWidget();
    Run(30);

    HoldItem("inventory_shovel");
    // Marked before the tap, so that the play the tap starts can be told apart from an earlier
    // one.
    MarkLooping(77);
    Tap("Target_Shovel");
    EXPECT_TRUE(PlayedOnce(77));
    EXPECT_TRUE(G()->m_bHole);
    EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Shovel"));
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_shovel"));
    EXPECT_TRUE(Visible("hole"));
    // During the dig the diamond has neither a pickable record nor a visible widget, so it cannot
    // be taken early.
    EXPECT_EQ(Pickable("stone_red"), nullptr);
    EXPECT_FALSE(Visible("stone_red"));
    ASSERT_TRUE(RunOut("screen\\screen_3_3\\shovel.xml"));
    Run(50);
    EXPECT_TRUE(Visible("stone_red"));
    EXPECT_TRUE(Visible("showel"));
    ASSERT_NE(Pickable("showel"), nullptr);
    // The widget's name and the item's name are spelt differently; the record is what ties them
    // together. The same holds for stone_red, which becomes inventory_d35r.
    EXPECT_EQ(Pickable("showel")->invWidgetName, "inventory_shovel");
    ASSERT_NE(Pickable("stone_red"), nullptr);
    EXPECT_EQ(Pickable("stone_red")->invWidgetName, "inventory_d35r");

    // A second dig finds the hole dug.
    StopAnimations();
    HoldItem("inventory_shovel");
    // m_bHole is already true and the animations were stopped, so a playing dig could only come
    // from this tap. The shovel must stay in the inventory as well.
    Tap("Target_Shovel");
    EXPECT_FALSE(Playing("screen\\screen_3_3\\shovel.xml"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_shovel"));
}

// Two clicks are needed: the first puts the parts in and spends them, the second opens the puzzle.
// A wrong item gets a comment and changes nothing.
TEST_F(GeneratorTargetsTest, TheBoardTakesTheInstructionPartsThenOpensThePuzzle)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) { g.m_bInstructionsInstalled = false; });
    HoldItem("inventory_wheel");
    ClearComment();
    Tap("Target_GeneratorInfo");
    EXPECT_EQ(Comment(), "I can put here pieces of an instruction.");
    EXPECT_FALSE(G()->m_bInstructionsInstalled);
    app->m_Cursor.DetachWidget();
    Run(30);

    HoldItem("inventory_instruction_parts");
    Tap("Target_GeneratorInfo");
    EXPECT_TRUE(G()->m_bInstructionsInstalled);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_instruction_parts"));
    EXPECT_EQ(TargetCursor("Target_GeneratorInfo"), 13);
    // Every channel is full, so the paper is shown opaque and untinted.
    EXPECT_EQ(Prop("paper_piece", "Color"), "0xffffffff");
    // Putting the parts in must not open the puzzle in the same click.
    EXPECT_FALSE(G()->m_bPuzzle2);
    Tap("Target_GeneratorInfo");
    EXPECT_TRUE(G()->m_bPuzzle2);
}

// Both axes must differ from the spot by less than 50. Left 49 with top 75 is off by 49 and 49 and
// is laid; left 50 is off by 50 and is refused, as is top 76, which is 76 - 26 = 50. The negative
// side is the same: top -23 is off by 49 and is laid.
TEST_F(GeneratorTargetsTest, TheMapPieceLiesOnlyWithinFiftyOfItsSpot)
{
    StartSilent();
    struct Case {
        int left, top;
        bool laid;
    };
    // The spot is Left 0, Top 26.
    const Case cases[] = {{49, 75, true}, {50, 26, false}, {-49, 26, true}, {0, 76, false}, {0, -23, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        EnterStarted([](TScreen_3_3& g) { g.m_bMapUsed = false; });
        // The case before may have saved the opened spot.
        G()->RemoveTargetObject("Target_Shovel");
        // A refused case leaves the piece in the inventory, so the next one starts from an empty
        // one.
        app->m_Inventory.ClearItems();
        HoldItem("inventory_map33");
        // The held piece hangs centred on the pointer.
        const int x = c.left + IntProp("map_3_3", "Width") / 2;
        const int y = c.top + IntProp("map_3_3", "Height") / 2;
        MoveTo(x, y);
        Run(50);
        // The limit is one unit wide, so the case means nothing unless the piece hangs exactly
        // where the table says. These asserts stop the test otherwise.
        ASSERT_EQ(IntProp("map_3_3", "Left"), c.left);
        ASSERT_EQ(IntProp("map_3_3", "Top"), c.top);
        // Sent as a bare click at a position, since the piece's own place decides here and not a
        // named target.
        G()->OnMouseDown(x, y, 1, 1);
        EXPECT_EQ(G()->m_bMapUsed, c.laid);
        // Laying the piece is what opens the digging spot, so the record must follow the flag in
        // both directions.
        EXPECT_EQ(HasTargetRecord(kGenerator, "Target_Shovel"), c.laid);
        if (c.laid) {
            EXPECT_FALSE(app->m_Inventory.HasItem("inventory_map33"));
        }
        app->m_Cursor.DetachWidget();
        Run(30);
    }
}

// The further clicks land while the fade is playing. The second exit matters because it leads to a
// different scene, so if it replaced the first one the final state would show it.
TEST_F(GeneratorTargetsTest, TheWayBackLeavesOnceHoweverOftenItIsClicked)
{
    StartSilent();
    EnterStarted();
    Tap("Target_Back");
    ASSERT_TRUE(Playing(kFadeOut));
    Run(100);
    Tap("Target_Back");
    Tap("Target_Ravine");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
    // Time runs on after the change, so that a second change waiting behind the first would come
    // to light.
    Run(1000);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
}

TEST_F(GeneratorTargetsTest, TheRavinesLeadToTheCliff)
{
    StartSilent();
    for (const char* ravine : {"Target_Ravine", "Target_Ravine2"}) {
        SCOPED_TRACE(ravine);
        // The ravine before has left the scene, so the next one needs a new entry.
        EnterStarted();
        Tap(ravine);
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, STATE_SCREEN_3_4);
    }
}

// ---- the element of the profile ----

TEST_F(GeneratorTargetsTest, TheElementHolds124AttributesAnd44ChildrenInTheirOrderAndReadsBackTheSame)
{
    StartSilent();
    // Values unlike the start ones, of several kinds: counters, flags and a negative number. One
    // that was not written or not read back would then stand out.
    EnterStarted([](TScreen_3_3& g) {
        g.m_iTrashRemovedCnt = 5;
        g.m_bRedSelected1 = true;
        g.m_iSafeCounter2 = 4;
        g.m_iSafePointer = 2;
        g.m_bSafePointerBackDirection = true;
        g.m_iPuzzlePartSet = 9;
        g.m_iRotateDir = -1;
    });
    // The element also carries widget properties, not just fields, so a puzzle part and a wheel
    // are moved too.
    SetIntProp("puzzle_3_3b_part_4", "Left", 333);
    SetIntProp("w_19", "Rotate", 120);
    G()->SaveState();
    TiXmlElement* element = ClassElement("Screen_3_3");
    ASSERT_NE(element, nullptr);
    const std::vector<std::string> attributes = Attributes(element);
    // The count is made up of the version, 52 fields, five puzzle parts of three values, 7 by 3
    // block cells, 19 WROT and 16 LROT entries: 1 + 52 + 15 + 21 + 19 + 16 = 124. The indices
    // below sit on the borders of these groups.
    ASSERT_EQ(attributes.size(), 124u);
    EXPECT_EQ(attributes[0], "version");
    EXPECT_EQ(attributes[1], "m_iTrashRemovedCnt");
    EXPECT_EQ(attributes[52], "m_bElevatorButtonPressed");
    EXPECT_EQ(attributes[53], "puzzle_3_3b_part_2_rotate");
    EXPECT_EQ(attributes[67], "puzzle_3_3b_part_6_top");
    EXPECT_EQ(attributes[68], "m_BlockMap00");
    EXPECT_EQ(attributes[69], "m_BlockMap01");
    // Column comes before row in the name: 68 + 6 * 3 + 2 = 88.
    EXPECT_EQ(attributes[88], "m_BlockMap62");
    EXPECT_EQ(attributes[89], "WROT0");
    EXPECT_EQ(attributes[108], "LROT0");
    EXPECT_EQ(attributes[123], "LROT15");
    const std::vector<std::string> children = Children(element);
    ASSERT_EQ(children.size(), 44u);
    EXPECT_EQ(children[0], "A1_beer");
    EXPECT_EQ(children[11], "sparkle_animation");
    EXPECT_EQ(children[29], "shovel");
    EXPECT_EQ(children[42], "Trailer0303_hint");
    EXPECT_EQ(children[43], "HiddenObjectGame");
    EXPECT_STREQ(element->Attribute("puzzle_3_3b_part_4_left"), "333");
    // The attributes count from 0 and the widgets from 1, so w_19 is saved as WROT18.
    EXPECT_STREQ(element->Attribute("WROT18"), "120");
    EXPECT_STREQ(element->Attribute("m_iRotateDir"), "-1");

    // Read back and written again, the element is the same.
    TiXmlPrinter before;
    element->Accept(&before);
    int map[7][3];
    std::memcpy(map, G()->m_BlockMap, sizeof(map));
    // Fields, tiles and widgets are all disturbed, so a load that did nothing could not pass.
    G()->m_iTrashRemovedCnt = 0;
    G()->m_bRedSelected1 = false;
    G()->ShuffleTiles();
    SetIntProp("puzzle_3_3b_part_4", "Left", 0);
    SetIntProp("w_19", "Rotate", 0);
    G()->LoadState(false);
    EXPECT_EQ(G()->m_iTrashRemovedCnt, 5);
    EXPECT_TRUE(G()->m_bRedSelected1);
    EXPECT_EQ(std::memcmp(map, G()->m_BlockMap, sizeof(map)), 0);
    EXPECT_EQ(IntProp("puzzle_3_3b_part_4", "Left"), 333);
    EXPECT_EQ(IntProp("w_19", "Rotate"), 120);
    G()->SaveState();
    TiXmlPrinter after;
    // The element is looked up again instead of using the pointer from before the second save.
    // Comparing the whole text also covers the attributes not checked by name.
    ClassElement("Screen_3_3")->Accept(&after);
    EXPECT_EQ(std::string(before.CStr()), std::string(after.CStr()));
}

// LoadState(true) restores the fields and leaves the widgets alone; LoadState(false) then brings
// the widgets in line. Fields and widgets are set to wrong values first, so that each load shows
// what it touches.
TEST_F(GeneratorTargetsTest, ASceneOnlyLoadReadsTheFlagsAndTouchesNoWidgetAndAWholeLoadSetsTheWheels)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) {
        g.m_iSafeCounter0 = 1;
        g.m_iSafeCounter1 = 7;
        g.m_iSafeCounter2 = 0;
        g.m_bHole = true;
    });
    G()->SaveState();
    SetIntProp("zoom_2_n2", "TileAnimFrameIndex", 3);
    SetIntProp("w_1", "Rotate", 240);
    SetSceneVisible("hole", false);
    G()->m_iSafeCounter1 = 0;
    G()->m_bHole = false;
    G()->LoadState(true);
    EXPECT_EQ(G()->m_iSafeCounter1, 7);
    EXPECT_TRUE(G()->m_bHole);
    // The widgets still have the values given by hand above, although the fields behind them have
    // been restored.
    EXPECT_EQ(IntProp("zoom_2_n2", "TileAnimFrameIndex"), 3);
    EXPECT_EQ(IntProp("w_1", "Rotate"), 240);
    EXPECT_FALSE(Visible("hole"));

    G()->LoadState(false);
    EXPECT_EQ(IntProp("zoom_2_n1", "TileAnimFrameIndex"), 4);
    // A wheel's frame is its counter times four: 7 gives 28, 1 gives 4 and 0 gives 0.
    EXPECT_EQ(IntProp("zoom_2_n2", "TileAnimFrameIndex"), 28);
    EXPECT_EQ(IntProp("zoom_2_n3", "TileAnimFrameIndex"), 0);
    EXPECT_TRUE(Visible("hole"));
}

// The end of the dig hands out the two items, so a save in the middle must bring back the
// animation together with what its end does.
TEST_F(GeneratorTargetsTest, AShovelSavedMidDigResumesAndStillLeavesTheShovelAndTheDiamond)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) { g.m_bMapUsed = true; });
    G()->AddTargetObject("Target_Shovel", 2);
    HoldItem("inventory_shovel");
    Tap("Target_Shovel");
    Run(100);
    ASSERT_TRUE(Playing("screen\\screen_3_3\\shovel.xml"));
    G()->SaveState();
    // Stopped before the load, so the dig seen playing afterwards was started by the load itself.
    StopAnimations();
    G()->LoadState(false);
    EXPECT_TRUE(Playing("screen\\screen_3_3\\shovel.xml"));
    EXPECT_EQ(Pickable("stone_red"), nullptr);
    ASSERT_TRUE(RunOut("screen\\screen_3_3\\shovel.xml"));
    Run(50);
    EXPECT_NE(Pickable("showel"), nullptr);
    EXPECT_NE(Pickable("stone_red"), nullptr);
}

// The cases sit on the edges of what is accepted: 0 to 9 for the safe counters, 0 to 2 for the
// pointer and the rotate code, 0 to 10 for the dragged part, and 1 or -1 for the direction, which
// falls back to 1.
TEST_F(GeneratorTargetsTest, DamagedValuesInTheProfileGoBackToTheirStart)
{
    StartSilent();
    struct Case {
        const char* key;
        const char* value;
        int TScreen_3_3::*member;
        int expected;
    };
    const Case cases[] = {
        {"m_iSafeCounter0", "10", &TScreen_3_3::m_iSafeCounter0, 0},
        {"m_iSafeCounter0", "9", &TScreen_3_3::m_iSafeCounter0, 9},
        {"m_iSafeCounter1", "-1", &TScreen_3_3::m_iSafeCounter1, 0},
        {"m_iSafeCounter2", "0", &TScreen_3_3::m_iSafeCounter2, 0},
        {"m_iSafePointer", "3", &TScreen_3_3::m_iSafePointer, 0},
        {"m_iSafePointer", "2", &TScreen_3_3::m_iSafePointer, 2},
        {"m_iRotateCode", "3", &TScreen_3_3::m_iRotateCode, 0},
        {"m_iRotateCode", "2", &TScreen_3_3::m_iRotateCode, 2},
        {"m_iRotateDir", "0", &TScreen_3_3::m_iRotateDir, 1},
        {"m_iRotateDir", "-1", &TScreen_3_3::m_iRotateDir, -1},
        {"m_iRotateDir", "2", &TScreen_3_3::m_iRotateDir, 1},
        {"m_iDragAndDropID", "11", &TScreen_3_3::m_iDragAndDropID, 0},
        {"m_iDragAndDropID", "10", &TScreen_3_3::m_iDragAndDropID, 10},
        {"m_iDragAndDropID", "-1", &TScreen_3_3::m_iDragAndDropID, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << "=" << c.value);
        // Saving anew in each round gives an element with one changed value. The scene keeps what
        // the round before loaded, which sharpens the check: direction 2 comes right after -1, so
        // the expected 1 is the start value and not a leftover.
        G()->SaveState();
        ClassElement("Screen_3_3")->SetAttribute(c.key, c.value);
        G()->LoadState(true);
        EXPECT_EQ(G()->*c.member, c.expected);
    }
}

// The stage is taken whole or not at all. In the cells 0 is empty and -1 is a wall; with ten tiles
// and three empty cells, 8 of the 21 cells are walls.
TEST_F(GeneratorTargetsTest, ASavedStageIsTakenOnlyWithItsWallsTenTilesOnceAndThreeEmptyCells)
{
    StartSilent();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> edits;
        bool taken;
    };
    // Edits of the start layout: row 0 reads . . 2 3 . 4 10; column 0 row 1 is a wall.
    const Case cases[] = {
        {"the start itself", {}, true},
        {"tile 4 slid left", {{"m_BlockMap40", "4"}, {"m_BlockMap50", "0"}}, true},
        {"a wall removed", {{"m_BlockMap01", "0"}}, false},
        {"a tile twice", {{"m_BlockMap00", "3"}}, false},
        {"a tile past ten", {{"m_BlockMap50", "11"}}, false},
        {"four empty cells", {{"m_BlockMap50", "0"}}, false},
        {"a wall on an empty cell", {{"m_BlockMap00", "-1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again in every round, because the round before leaves an edited or swapped stage
        // behind.
        TScreen_3_3::StartLayout(G()->m_BlockMap);
        G()->SaveState();
        TiXmlElement* element = ClassElement("Screen_3_3");
        for (const auto& [key, value] : c.edits)
            element->SetAttribute(key, value);
        // The expected stage gets the same edits as the element. The name "m_BlockMap" has 10
        // characters, so key[10] is the column and key[11] the row: "m_BlockMap40" is column 4,
        // row 0.
        int expected[7][3];
        TScreen_3_3::StartLayout(expected);
        for (const auto& [key, value] : c.edits)
            expected[key[10] - '0'][key[11] - '0'] = std::atoi(value);
        // The stage before the load: the start with tiles 4 and 10 exchanged.
        std::swap(G()->m_BlockMap[5][0], G()->m_BlockMap[6][0]);
        int before[7][3];
        // The swapped stage differs from the start, so a refused load that fell back to the start
        // would be caught. Unlike the single values, a refused stage keeps what was there.
        std::memcpy(before, G()->m_BlockMap, sizeof(before));
        G()->LoadState(true);
        EXPECT_EQ(std::memcmp(G()->m_BlockMap, c.taken ? expected : before, sizeof(before)), 0);
    }
}

} // namespace
