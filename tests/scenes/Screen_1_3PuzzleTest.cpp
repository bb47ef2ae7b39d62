// The grinding device of zoom 1 and the pier's boards and nails: the items each place takes, what
// each does at once and what waits for its animation's end, and the views closing as solved.
#include "PierHarness.h"

#include <algorithm>

#include "files/XmlTestAccess.h"

using namespace piertest;

namespace {

// Every test here starts with the device's view open and settled and the comment line cleared, so
// any comment a test reads was caused by its own clicks.
class PierZoomTest : public EnteredPierTest {
protected:
    void SetUp() override
    {
        EnteredPierTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code below would go on with a scene that was not entered.
        if (HasFatalFailure())
            return;
        Target("Target_Zoom1");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(pier->m_bZoom1);
        ClearComment();
    }
};

TEST_F(PierZoomTest, TheDeviceCommentsOnTheMissingStoneThenOnBeingReady)
{
    Target("zoom1_grind_wheel");
    EXPECT_EQ(Comment(), "Grinding stone missing...");
    HoldNew("inventory_grinding_stone");
    Target("zoom1_grind_wheel");
    // The stone leaves the inventory at the click, but m_bWheelInstalled turns true only when
    // wheel_apear.xml has run out; the checks before and after RunOut pin down that order.
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_grinding_stone"));
    EXPECT_TRUE(Playing("screen\\screen_1_3\\zoom_1\\wheel_apear.xml"));
    EXPECT_FALSE(pier->m_bWheelInstalled);
    ASSERT_TRUE(RunOut("screen\\screen_1_3\\zoom_1\\wheel_apear.xml"));
    EXPECT_TRUE(pier->m_bWheelInstalled);
    EXPECT_EQ(Prop("zoom1_grind_wheel", "Color"), "0xffffffff");
    ClearComment();
    Target("zoom1_grind_wheel");
    EXPECT_EQ(Comment(), "This agragete is ready to make something sharp.");
}

TEST_F(PierZoomTest, AnyOtherItemOnTheDeviceDoesNothing)
{
    HoldNew("inventory_spike");
    Target("zoom1_grind_wheel");
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(HeldName(), "inventory_spike");
    EXPECT_NE(TargetRecord("zoom1_grind_wheel"), nullptr);
}

// Kept as the game has it: the stone need not be mounted for the machete to be ground.
TEST_F(PierZoomTest, TheDullMacheteIsGroundWithOrWithoutTheStoneAndTheViewClosesAsSolved)
{
    // Both cases run in one scene, so the second pass has to undo the first: its wheel target is
    // gone, the view is closed and the sharp machete is in the inventory.
    for (bool stone : {false, true}) {
        if (!pier->m_bZoom1) {
            pier->RemoveTargetObject("zoom1_grind_wheel");
            pier->AddTargetObject("zoom1_grind_wheel", 2);
            pier->m_bMacheteSharp = false;
            pier->ShowZoom1(kOpen, kAnimated);
            ASSERT_TRUE(Settle());
            app->m_Inventory.RemoveItem("inventory_machete");
        }
        // The flag is set directly, after the view is open, so each pass differs only in whether
        // the stone counts as mounted.
        pier->m_bWheelInstalled = stone;
        HoldNew("inventory_machete_dull");
        Target("zoom1_grind_wheel");
        // Two things happen at the click, the wheel ceasing to be a target and the dull machete
        // being used up; the sharp one arrives only after machete.xml ends.
        EXPECT_EQ(TargetRecord("zoom1_grind_wheel"), nullptr) << stone;
        EXPECT_FALSE(app->m_Inventory.HasItem("inventory_machete_dull"));
        EXPECT_TRUE(Playing("screen\\screen_1_3\\zoom_1\\machete.xml"));
        EXPECT_FALSE(app->m_Inventory.HasItem("inventory_machete"));
        // The close field is dead while the machete is ground.
        EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "");
        // A click at this point normally closes the view through the close field. With the
        // callback empty, the flag must stay set and the frame must not start to move.
        ClickAt(20, 20);
        Run(50);
        EXPECT_TRUE(pier->m_bZoom1);
        EXPECT_FALSE(Tweening(Mini()));

        ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\screen_1_3\\zoom_1\\machete.xml"); }, 5000));
        EXPECT_TRUE(pier->m_bMacheteSharp);
        // The sharpened state is kept twice, in the pier's own flag and in the location's
        // m_bMachetteSharp, and both must change together.
        EXPECT_TRUE(Location()->m_bMachetteSharp);
        EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete"));
        ASSERT_TRUE(RunUntil([&] { return !pier->m_bZoom1; }, 8000)) << stone;
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Visible("Target_Zoom1"));
        EXPECT_FALSE(Visible("Particle_zoom_1"));
    }
}

TEST_F(PierZoomTest, TheSharpMachetePopsUpBesideTheDevice)
{
    // The handler is called directly and no frames are run before the position is read, so Left
    // and Top still hold the start of the flight, 415 and 230.
    pier->OnMacheteSharpened();
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete"));
    // The flight into the strip starts where the device stands.
    EXPECT_TRUE(Playing("inventory_machete|flyout"));
    EXPECT_EQ(std::stoi(Prop("inventory_machete", "Left")), 415);
    EXPECT_EQ(std::stoi(Prop("inventory_machete", "Top")), 230);
}

class PierPuzzleTest : public EnteredPierTest {
protected:
    void SetUp() override
    {
        EnteredPierTest::SetUp();
        if (HasFatalFailure())
            return;
        Target("Target_Puzzle_1_3");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(pier->m_bPuzzle3);
        ClearComment();
    }
    // No frames are run here because a board counts as laid within the click itself. Board k is
    // kept at index k - 1, so board 6 sets m_bBoardsPut[5].
    void LayBoard(int k)
    {
        const std::string item = "inventory_w" + std::to_string(k);
        HoldNew(item.c_str());
        Target("zoom_puzzle_1_3_board_target");
    }
    // Nail tests need this first, since the nail areas become targets only when the sixth board is
    // down.
    void LayAllBoards()
    {
        for (int k = 1; k <= 6; ++k)
            LayBoard(k);
    }
    // Sets the nail with the nails held, through the area's answer and the game's frames.
    void SetNail(int n)
    {
        // The nails must already be on the cursor. A failed assertion leaves only this helper,
        // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(HeldName(), "inventory_nails");
        Target(NailArea(n));
        ASSERT_TRUE(RunOut(NailAppear(n))) << n;
    }
    void SetAllNails()
    {
        // One pick-up serves all twelve nails: they stay on the cursor after each of the first
        // eleven and are used up by the last.
        HoldNew("inventory_nails");
        for (int n = 1; n <= 12; ++n)
            ASSERT_NO_FATAL_FAILURE(SetNail(n));
    }
    // The nail has to be set beforehand, because the hammer on an unset nail starts no animation
    // and RunOut would have nothing to wait for.
    void Knock(int n)
    {
        ASSERT_EQ(HeldName(), "inventory_s1_1_hammer");
        Target(NailArea(n));
        ASSERT_TRUE(RunOut(NailDown(n))) << n;
    }
};

TEST_F(PierPuzzleTest, BoardsGoDownInAnyOrderAndOnlyTheSixthOpensTheNailAreas)
{
    const int orders[][6] = {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 1, 6, 2, 5, 4}};
    for (const auto& order : orders) {
        // Puts the puzzle back to no boards laid, with the board place active and the nail areas
        // gone; otherwise the checks on the first five boards would see the previous order's
        // result.
        std::fill(pier->m_bBoardsPut, pier->m_bBoardsPut + 6, false);
        pier->AddTargetObject("zoom_puzzle_1_3_board_target", 2);
        for (int n = 1; n <= 12; ++n)
            pier->RemoveTargetObject(NailArea(n));
        Location()->m_bToGetNails = false;
        for (int i = 0; i < 6; ++i) {
            ClearComment();
            LayBoard(order[i]);
            EXPECT_FALSE(app->m_Inventory.HasItem(("inventory_w" + std::to_string(order[i])).c_str()));
            EXPECT_TRUE(pier->m_bBoardsPut[order[i] - 1]);
            EXPECT_EQ(Prop("zoom_puzzle_1_3_w" + std::to_string(order[i]), "Color"), "0xffffffff");
            // i counts boards laid, not board numbers. In the order 3, 1, 6, 2, 5, 4, board 6
            // comes third and must open nothing, while board 4 comes last and opens the nail
            // areas.
            if (i < 5) {
                EXPECT_EQ(TargetRecord(NailArea(1)), nullptr);
                EXPECT_NE(TargetRecord("zoom_puzzle_1_3_board_target"), nullptr);
                EXPECT_FALSE(Location()->m_bToGetNails);
            }
        }
        EXPECT_EQ(Comment(), "These should be nailed down, now they can slip any time...");
        EXPECT_TRUE(Location()->m_bToGetNails);
        EXPECT_EQ(TargetRecord("zoom_puzzle_1_3_board_target"), nullptr);
        EXPECT_FALSE(Visible("zoom_puzzle_1_3_board_target"));
        for (int n = 1; n <= 12; ++n) {
            const TargetObject* area = TargetRecord(NailArea(n));
            ASSERT_NE(area, nullptr) << n;
            EXPECT_EQ(area->Cursor, 1) << n;
        }
    }
}

TEST_F(PierPuzzleTest, TheBoardPlaceAsksForBoardsAndTakesNothingElse)
{
    Target("zoom_puzzle_1_3_board_target");
    EXPECT_EQ(Comment(), "I need some boards to put here.");
    ClearComment();
    // The request for boards is made to an empty cursor only. With the nails held the place stays
    // silent, leaves them on the cursor and marks no board.
    HoldNew("inventory_nails");
    Target("zoom_puzzle_1_3_board_target");
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(HeldName(), "inventory_nails");
    EXPECT_EQ(std::count(pier->m_bBoardsPut, pier->m_bBoardsPut + 6, true), 0);
}

TEST_F(PierPuzzleTest, NailsSevenAndTwelveAreSetWhereClickedAndTheNailsStayOnTheCursor)
{
    LayAllBoards();
    HoldNew("inventory_nails");
    // Setting nail 12 while others are still missing must not use up the nails: what empties the
    // cursor is all twelve being set, not the number twelve.
    for (int n : {7, 12}) {
        Target(NailArea(n));
        EXPECT_TRUE(Playing(NailAppear(n))) << n;
        EXPECT_FALSE(pier->m_bNailsPut[n - 1]);
        ASSERT_TRUE(RunOut(NailAppear(n)));
        EXPECT_TRUE(pier->m_bNailsPut[n - 1]) << n;
        // The total shows that a click sets its own nail and no other: one after nail 7, two after
        // nail 12.
        EXPECT_EQ(std::count(pier->m_bNailsPut, pier->m_bNailsPut + 12, true), n == 7 ? 1 : 2);
        EXPECT_EQ(HeldName(), "inventory_nails");
        for (const char* part : {"", "_h", "_c"})
            EXPECT_EQ(Prop("zoom_puzzle_1_3_nail_" + std::to_string(n) + part, "Color"), "0xffffffff") << n << part;
        // Set areas hide while the nails are held.
        EXPECT_FALSE(Visible(NailArea(n)));
    }
    EXPECT_TRUE(Visible(NailArea(6)));
    EXPECT_TRUE(Visible(NailArea(11)));
    // With the nails put away every unknocked area shows again.
    app->m_Cursor.DetachWidget();
    Run(50);
    EXPECT_TRUE(Visible(NailArea(7)));
}

TEST_F(PierPuzzleTest, AClickOnTheNailsPictureAsATargetDoesNothing)
{
    LayAllBoards();
    // The nail's picture is registered as a target by hand so that a click on it reaches the scene
    // under the picture's name rather than the area's.
    pier->AddTargetObject("zoom_puzzle_1_3_nail_12", 1);
    HoldNew("inventory_nails");
    Target("zoom_puzzle_1_3_nail_12");
    Give("inventory_s1_1_hammer");
    // Marks nail 12 as set, so the hammer click below would have a nail to knock if the picture
    // were taken for its area.
    pier->m_bNailsPut[11] = true;
    Run(100);
    EXPECT_EQ(HeldName(), "inventory_nails");
    app->m_Cursor.DetachWidget();
    Hold("inventory_s1_1_hammer");
    Target("zoom_puzzle_1_3_nail_12");
    // All twelve are checked, so a picture name misread as some other nail would show up too.
    for (int n = 1; n <= 12; ++n) {
        EXPECT_FALSE(Playing(NailAppear(n))) << n;
        EXPECT_FALSE(Playing(NailDown(n))) << n;
    }
    EXPECT_FALSE(pier->m_bNailsKnocked[11]);
    EXPECT_EQ(HeldName(), "inventory_s1_1_hammer");
}

TEST_F(PierPuzzleTest, TheTwelfthNailEmptiesTheCursorAndBringsBackOnlyTheKnockedAreas)
{
    LayAllBoards();
    HoldNew("inventory_nails");
    for (int n = 1; n <= 11; ++n)
        ASSERT_NO_FATAL_FAILURE(SetNail(n));
    // Two nails knocked early: their areas leave the targets.
    app->m_Cursor.DetachWidget();
    HoldNew("inventory_s1_1_hammer");
    // Knocking does not have to wait for the full set; nails 2 and 10 go in while nail 12 is still
    // missing.
    for (int n : {2, 10})
        ASSERT_NO_FATAL_FAILURE(Knock(n));
    EXPECT_EQ(TargetRecord(NailArea(2)), nullptr);
    app->m_Cursor.DetachWidget();
    Hold("inventory_nails");
    ASSERT_NO_FATAL_FAILURE(SetNail(12));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_nails"));
    for (int n = 1; n <= 12; ++n) {
        const TargetObject* area = TargetRecord(NailArea(n));
        ASSERT_NE(area, nullptr) << n;
        // The twelfth nail leaves every area a target again, but the knocked ones return with
        // Cursor 2 and hidden. So area 2 has Cursor 2 and is not visible, while area 3 has Cursor
        // 1 and is.
        const bool knocked = n == 2 || n == 10;
        EXPECT_EQ(area->Cursor, knocked ? 2 : 1) << n;
        EXPECT_EQ(Visible(NailArea(n)), !knocked) << n;
    }
}

TEST_F(PierPuzzleTest, TheHammerOnAnUnsetNailDoesNothing)
{
    LayAllBoards();
    HoldNew("inventory_s1_1_hammer");
    Target(NailArea(5));
    EXPECT_FALSE(Playing(NailDown(5)));
    EXPECT_FALSE(Playing("screen\\puzzle_1_3a\\hammer.xml"));
    EXPECT_NE(TargetRecord(NailArea(5)), nullptr);
    EXPECT_EQ(HeldName(), "inventory_s1_1_hammer");
    ClearComment();
    // The same area does answer an empty cursor, which shows that the silence above came from
    // holding the hammer.
    app->m_Cursor.DetachWidget();
    Target(NailArea(5));
    EXPECT_EQ(Comment(), "I need some nails to put here.");
}

// A nail and the position the hammer's widget must take when striking it.
struct StrokeCase {
    int nail;
    int left, top;
};

TEST_F(PierPuzzleTest, AStrokeHidesTheHammersIconUntilTheNailIsInAndTheHammerStrikesAtTheNail)
{
    LayAllBoards();
    HoldNew("inventory_nails");
    for (int n : {1, 12})
        ASSERT_NO_FATAL_FAILURE(SetNail(n));
    app->m_Cursor.DetachWidget();
    HoldNew("inventory_s1_1_hammer");
    // The position is read straight after the click, before any frame runs. Two nails far apart
    // show that it depends on the nail: 234, 105 for nail 1 and 781, 236 for nail 12.
    for (const StrokeCase c : {StrokeCase{1, 234, 105}, StrokeCase{12, 781, 236}}) {
        Target(NailArea(c.nail));
        EXPECT_EQ(TargetRecord(NailArea(c.nail)), nullptr) << c.nail;
        EXPECT_EQ(Held(), nullptr);
        // During the stroke the cursor is empty, yet the hammer's name stays flagged in the
        // inventory. When the nail is in, the flag is cleared and the hammer is back on the
        // cursor.
        EXPECT_TRUE(app->m_Inventory.GetNameFlag("inventory_s1_1_hammer"));
        EXPECT_TRUE(Playing(NailDown(c.nail)));
        EXPECT_TRUE(Playing("screen\\puzzle_1_3a\\hammer.xml"));
        EXPECT_EQ(std::stoi(Prop("zoom_puzzle_1_3_hammer", "Left")), c.left);
        EXPECT_EQ(std::stoi(Prop("zoom_puzzle_1_3_hammer", "Top")), c.top);
        ASSERT_TRUE(RunOut(NailDown(c.nail)));
        EXPECT_TRUE(pier->m_bNailsKnocked[c.nail - 1]);
        EXPECT_FALSE(app->m_Inventory.HasFlaggedName("inventory_s1_1_hammer"));
        EXPECT_EQ(HeldName(), "inventory_s1_1_hammer");
    }
}

TEST_F(PierPuzzleTest, TheTwelfthKnockClosesThePuzzleAsSolvedForGood)
{
    LayAllBoards();
    ASSERT_NO_FATAL_FAILURE(SetAllNails());
    HoldNew("inventory_s1_1_hammer");
    for (int n = 1; n <= 11; ++n)
        ASSERT_NO_FATAL_FAILURE(Knock(n));
    EXPECT_TRUE(pier->m_bPuzzle3);
    ASSERT_NO_FATAL_FAILURE(Knock(12));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_s1_1_hammer"));
    ASSERT_TRUE(RunUntil([&] { return !pier->m_bPuzzle3; }, 8000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Visible("Target_Puzzle_1_3"));
    EXPECT_TRUE(Visible("Target_GotoScr7"));
    // Leaving for 1_1 and returning enters the scene afresh, so pier is fetched again; the solved
    // puzzle must stay shut, with no frame moving and its target hidden.
    Reenter(STATE_SCREEN_1_3, STATE_SCREEN_1_1);
    pier = Pier();
    EXPECT_FALSE(pier->m_bPuzzle3);
    EXPECT_FALSE(Tweening(Big()));
    EXPECT_FALSE(Visible("Target_Puzzle_1_3"));
}

TEST_F(PierPuzzleTest, OpeningThePuzzleOnLaidBoardsSaysTheyShouldBeNailedDown)
{
    // Five boards are marked directly, leaving the sixth out, so the first opening must pass
    // without a comment.
    std::fill(pier->m_bBoardsPut, pier->m_bBoardsPut + 5, true);
    // SetUp left the puzzle open; it is closed at once so that the next click opens it again.
    pier->ShowPuzzle(kClose, kAtOnce);
    Target("Target_Puzzle_1_3");
    EXPECT_EQ(Comment(), "");
    ASSERT_TRUE(Settle());
    pier->m_bBoardsPut[5] = true;
    pier->ShowPuzzle(kClose, kAtOnce);
    Target("Target_Puzzle_1_3");
    // This text ends in a space and differs from the one given when the sixth board is laid. It is
    // already there while the frame is still opening.
    EXPECT_EQ(Comment(), "These should be nailed down ");
    EXPECT_TRUE(pier->m_bPuzzle3);
    EXPECT_TRUE(Tweening(Big()));
}

TEST_F(PierPuzzleTest, ANailSavedHalfwayInFinishesAfterLoading)
{
    LayAllBoards();
    HoldNew("inventory_nails");
    ASSERT_NO_FATAL_FAILURE(SetNail(3));
    app->m_Cursor.DetachWidget();
    // Both items have to be in the inventory, because the test swaps them on the cursor while nail
    // 9 is still appearing.
    HoldNew("inventory_s1_1_hammer");
    Hold("inventory_nails");
    Target(NailArea(9));
    ASSERT_TRUE(Playing(NailAppear(9)));
    Hold("inventory_s1_1_hammer");
    Target(NailArea(3));
    ASSERT_TRUE(Playing(NailDown(3)));
    SaveProfile();
    // Neither animation has ended when the profile is saved, so both flags are written as 0 and
    // the nails' progress has to come from what else the load restores.
    EXPECT_EQ(Saved("m_bNailsPut9"), "0");
    EXPECT_EQ(Saved("m_bNailsKnocked3"), "0");

    // Leaving the scene and stopping all animations makes sure that nothing from the first run can
    // finish the nails; only the loaded game can.
    app->SetState(STATE_SCREEN_1_1, false);
    gAnimationManager->StopAll();
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_3);
    pier = Pier();
    // Indices 8 and 2 are nails 9 and 3. No click is made after loading, so both must finish by
    // themselves as frames run.
    ASSERT_TRUE(RunUntil([&] { return pier->m_bNailsPut[8] && pier->m_bNailsKnocked[2]; }, 5000));
    SaveProfile();
    EXPECT_EQ(Saved("m_bNailsPut9"), "1");
    EXPECT_EQ(Saved("m_bNailsKnocked3"), "1");
}

} // namespace
