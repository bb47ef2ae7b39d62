// The cliff: its entry (levers back at rest until the wagon is up, the map piece laid), its element of
// the profile, its targets and items, the winch's parts and levers, the two close-ups and the hints.
#include "CliffHarness.h"

#include <functional>

#include <tinyxml.h>

#include "core/Random.h"

using namespace clifftest;
using gametest::EffectAt;
using gametest::RecordingHints;

namespace {

// Helpers that write the winch's state straight into the scene's fields. No animation is played
// and no target is added or removed, so a test can begin at any position without playing up to it.
class CliffTest : public CliffHarness {
protected:
    // The three parts set, as the hook's end leaves them.
    void RepairWinch()
    {
        // Set as bare flags, the parts skip their animations, so the winch is not kept busy and
        // the levers can be tried at once.
        Cliff()->m_bDrumSet = true;
        Cliff()->m_bRopeSet = true;
        Cliff()->m_bHookSet = true;
    }
    // True means down. The lever widgets are not moved by this.
    void SetLevers(bool red, bool green, bool yellow)
    {
        Cliff()->m_bRedDown = red;
        Cliff()->m_bGreenDown = green;
        Cliff()->m_bYellowDown = yellow;
    }
    void ExpectLevers(bool red, bool green, bool yellow)
    {
        EXPECT_EQ(Cliff()->m_bRedDown, red);
        EXPECT_EQ(Cliff()->m_bGreenDown, green);
        EXPECT_EQ(Cliff()->m_bYellowDown, yellow);
    }
};

// ---- entry, map piece, save ----

TEST_F(CliffTest, LeversSavedDownComeBackUpUnlessTheWagonIsUp)
{
    StartOnCliff();
    // Both rounds save the same three levers down and differ in the wagon flag alone, so the entry
    // must decide by that flag.
    for (bool wagonUp : {false, true}) {
        SCOPED_TRACE(wagonUp);
        SetLevers(true, true, true);
        Cliff()->m_bWagonUp = wagonUp;
        // These moves carry the crane and the wagon away from rest. Without them the check for the
        // rest position would pass even if the entry put nothing back.
        for (const char* move : {"r1_up", "r1_r2", "wagon_up"})
            PlaySceneAnimation(ZoomAnim(move), false);
        ASSERT_TRUE(RunOut(ZoomAnim("wagon_up")));
        // The turn must have ended too, or the widgets would be saved halfway.
        ASSERT_FALSE(Playing(ZoomAnim("r1_r2")));
        Cliff()->SaveState();
        EnterCliff();
        // The saved levers are all down, so one value serves as the expectation for the three:
        // kept with the wagon up, cleared with it down.
        ExpectLevers(wagonUp, wagonUp, wagonUp);
        // The crane stands over the lifted wagon again (raised, turned); at rest while the wagon is down.
        EXPECT_EQ(IntProp("zoom_winch", "OffsetTop"), wagonUp ? -20 : 0);
        EXPECT_EQ(IntProp("zoom_winch", "Left"), wagonUp ? 260 : 160);
        EXPECT_EQ(IntProp("zoom_wagon", "Top"), wagonUp ? 380 : 500);
    }
}

// The cases fit a spot at left 306, top 146 with less than 50 of play on both axes. 355 and 257
// are each 49 away and laid, 356 is 50 away and refused; likewise top 195 is 49 away and 196 is
// 50.
TEST_F(CliffTest, TheMapPieceIsLaidOnlyWithinReachOfItsSpot)
{
    struct Case {
        int left, top;
        bool laid;
    };
    const Case cases[] = {{355, 146, true}, {356, 146, false}, {306, 195, true}, {306, 196, false}, {257, 97, true}};
    StartOnCliff();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        // The flag and the target are put back each round, since a laid piece leaves both behind.
        Cliff()->m_bMapUsed = false;
        Cliff()->RemoveTargetObject("Target_Hole2");
        HoldItem("inventory_map34");
        // The widget is placed directly and the click goes to 5,5, far from the spot, so it is the
        // piece's place and not the pointer's that is judged.
        SetIntProp("map_3_4", "Left", c.left);
        SetIntProp("map_3_4", "Top", c.top);
        Rewind({61, 62, 63});
        Cliff()->OnMouseDown(5, 5, 1, 1);
        EXPECT_EQ(Cliff()->m_bMapUsed, c.laid);
        // Laying the piece plays one of three sounds. Which one is left open, so any of them will
        // do; a refused piece must play none.
        EXPECT_EQ(Started(61) || Started(62) || Started(63), c.laid);
        EXPECT_EQ(HasTarget("Target_Hole2"), c.laid);
        EXPECT_EQ(app->m_Inventory.HasItem("inventory_map34"), !c.laid);
        EXPECT_EQ(Playing("screen\\Screen_3_4\\map_3_4.xml"), c.laid);
        // A refused piece is still on the cursor and in the inventory, and a laid one leaves its
        // animation playing. All three are cleared before the next round.
        DropHeld();
        app->m_Inventory.ClearItems();
        StopAnimations();
    }
}

TEST_F(CliffTest, TheSceneElementHoldsFlagsTextsAndEveryAnimationInOrder)
{
    StartOnCliff();
    // The values are picked to expose a mix-up between neighbours: m_bLeverTaken lies between
    // these two flags in the element and must still be written as 0.
    Cliff()->m_bCanSet = true;
    Cliff()->m_bScrewDriverTaken = true;
    Cliff()->m_strPasswordHint3 = "near the crane";
    Cliff()->SaveState();
    TiXmlElement* element = ClassElement("Screen_3_4");
    ASSERT_NE(element, nullptr);
    const std::vector<std::string> attributes = {
        "version",        "m_bHole1",      "m_bHole2",        "m_bCanFilled",      "m_bCanTaken",
        "m_bSwitcher",    "m_bZoom1",      "m_bZoom2",        "m_bBoltFixed",      "m_bMapUsed",
        "m_bRedDown",     "m_bGreenDown",  "m_bYellowDown",   "m_bDrumSet",        "m_bHookSet",
        "m_bRopeSet",     "m_bWagonUp",    "m_bCanSet",       "m_bLeverTaken",     "m_bStonePurpTaken",
        "m_bScrewDriverTaken", "m_bWrenchTaken", "m_strPasswordHint2", "m_strPasswordHint3"};
    // Comparing the whole list checks the names, the number and the order in one go.
    EXPECT_EQ(Attributes(element), attributes);
    EXPECT_STREQ(element->Attribute("m_bCanSet"), "1");
    EXPECT_STREQ(element->Attribute("m_bScrewDriverTaken"), "1");
    EXPECT_STREQ(element->Attribute("m_bLeverTaken"), "0");
    EXPECT_STREQ(element->Attribute("m_strPasswordHint3"), "near the crane");
    // The two animations nothing starts are saved all the same.
    const std::vector<std::string> children = {
        "wrench",  "shovel_1", "shovel_2", "gas_1",    "gas_2",    "gas_set",           "switcher_down",
        "switcher_up", "red_1", "red_2",   "green_1",  "green_2",  "yell_1",            "yell_2",
        "repair_1", "repair_2", "repair_3", "r1_back", "r1_down",  "r1_forw",           "r1_forw_down_fail",
        "r1_r2",   "r1_rot_fail", "r1_up", "r2_back",  "r2_forw",  "r2_forw_fail",      "r2_r1",
        "wagon_up", "map_3_4", "HiddenObjectGame"};
    // The map piece's animation and the hidden object game close the list, after those of the
    // scene and the two close-ups.
    EXPECT_EQ(Children(element), children);
}

// An animation's end that the scene waits for, saved while it plays and met again after the entry.
TEST_F(CliffTest, AnEndSavedWhilePlayingRunsAfterTheNextEntry)
{
    StartOnCliff();
    // The hook: the part counts only once "repair_3" has ended, even across a visit.
    Cliff()->m_bDrumSet = true;
    // The hook is refused until both the drum and the rope are in, so these are set by hand.
    Cliff()->m_bRopeSet = true;
    HoldItem("inventory_hook");
    Tap("zoom_winch_part2_stencil");
    // Long enough to be inside the animation and short enough not to reach its end, as the assert
    // confirms.
    Run(100);
    ASSERT_TRUE(Playing(ZoomAnim("repair_3")));
    Cliff()->SaveState();
    EnterCliff();
    // The flag must not be set by the entry itself. The place for the hook is gone all the same,
    // so a second hook cannot be put in while the first is still moving.
    EXPECT_FALSE(Cliff()->m_bHookSet);
    EXPECT_FALSE(HasTarget("zoom_winch_part2_stencil"));
    ASSERT_TRUE(RunOut(ZoomAnim("repair_3")));
    EXPECT_TRUE(Cliff()->m_bHookSet);
    // The comment also belongs to the end, and must come although the click that started it was
    // made before the entry.
    EXPECT_EQ(Comment(), "I should try to lift up wagon at the bottom of the cliff.");

    // The wrench: the switcher is offered at its end.
    HoldItem("inventory_wrench");
    Tap("bolt");
    Run(100);
    ASSERT_TRUE(Playing(SceneAnim("wrench")));
    Cliff()->SaveState();
    EnterCliff();
    // The switcher has no record yet, so it cannot be taken while the wrench is still turning.
    EXPECT_EQ(FindPickable("switcher"), nullptr);
    ASSERT_TRUE(RunOut(SceneAnim("wrench")));
    ASSERT_NE(FindPickable("switcher"), nullptr);
    EXPECT_TRUE(FindPickable("switcher")->bVisible);
}

// The target goes away when all three conditions are met. The first row meets them, the next three
// each miss a different one, and the last misses them all.
TEST_F(CliffTest, TheTanksZoomTargetStaysUntilTheFullCanAndTheSafeAreEmptied)
{
    StartOnCliff();
    struct Case {
        bool canTaken, safeCan, cutOut;
        bool shown;
    };
    const Case cases[] = {{true, true, true, false}, {false, true, true, true}, {true, false, true, true},
                          {true, true, false, true}, {false, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canTaken << c.safeCan << c.cutOut);
        Cliff()->m_bCanTaken = c.canTaken;
        // The order of the arguments differs from the struct: the cut-out comes first, then the
        // can in the safe.
        SetGenerator(c.cutOut, c.safeCan, true, true);
        // Visibility is brought up to date as time runs, not by setting the flags.
        Run(50);
        EXPECT_EQ(Visible("Target_Zoom2"), c.shown);
        // The sparkle follows the full can alone. In the third row the can is taken but the one in
        // the safe is not, so the target stays without a sparkle.
        EXPECT_EQ(Visible("Particle_zoom_2"), !c.canTaken);
    }
}

// The sparkle needs the map laid, the spot not yet dug and both close-ups closed. The first row
// meets all of this, and the others break one condition each.
TEST_F(CliffTest, TheSecondSpotSparklesOnlyOnTheSceneBetweenTheMapAndTheDigging)
{
    StartOnCliff();
    struct Case {
        bool mapUsed, dug;
        int zoom; // 0: none open
        bool sparkles;
    };
    const Case cases[] = {{true, false, 0, true},  {true, false, 1, false}, {true, false, 2, false},
                          {false, false, 0, false}, {true, true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mapUsed << c.dug << " zoom " << c.zoom);
        Cliff()->m_bMapUsed = c.mapUsed;
        Cliff()->m_bHole2 = c.dug;
        // Both close-ups are set in every round, so one left open by the round before is closed
        // again.
        Cliff()->ShowZoom1(Open(c.zoom == 1), kAtOnce);
        Cliff()->ShowZoom2(Open(c.zoom == 2), kAtOnce);
        Run(50);
        EXPECT_EQ(Visible("Particle_hole"), c.sparkles);
    }
}

// ---- targets and items ----

TEST_F(CliffTest, TheWrenchUnboltsTheSwitcherWhichCanBeTakenOnceItsAnimationEnds)
{
    StartOnCliff();
    // An empty hand gets a comment, while a wrong item further down gets none.
    Tap("bolt");
    EXPECT_EQ(Comment(), "The nut is tightly screwed.");
    EXPECT_FALSE(Cliff()->m_bBoltFixed);
    // A wrong item changes nothing.
    HoldItem("inventory_rope");
    ClearComment();
    Tap("bolt");
    EXPECT_EQ(Comment(), "");
    EXPECT_TRUE(HasTarget("bolt"));
    DropHeld();

    // The sound is rewound so that its start can be put down to the wrench.
    Rewind({85});
    HoldItem("inventory_wrench");
    Tap("bolt");
    EXPECT_TRUE(Cliff()->m_bBoltFixed);
    EXPECT_TRUE(Started(85));
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_wrench"));
    EXPECT_FALSE(HasTarget("bolt"));
    // While the animation plays, the switcher is neither a target nor a pickable. It must not be
    // toggled or taken before it has come loose.
    EXPECT_FALSE(HasTarget("switcher"));
    EXPECT_EQ(FindPickable("switcher"), nullptr);
    ASSERT_TRUE(RunOut(SceneAnim("wrench")));
    ASSERT_NE(FindPickable("switcher"), nullptr);
    // With the bolt gone the switcher has turned from a target into an item to pick up.
    Take("switcher");
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_switcher"));
}

TEST_F(CliffTest, TheSwitcherTogglesButNotWhileItMoves)
{
    StartOnCliff();
    Tap("switcher");
    EXPECT_TRUE(Cliff()->m_bSwitcher);
    EXPECT_TRUE(Playing(SceneAnim("switcher_up")));
    // Were this click accepted, it would turn the flag back to false. It is ignored because
    // switcher_up is still playing.
    Tap("switcher");
    EXPECT_TRUE(Cliff()->m_bSwitcher);
    ASSERT_TRUE(RunOut(SceneAnim("switcher_up")));
    // The same click counts once the movement is over, and now goes the other way.
    Tap("switcher");
    EXPECT_FALSE(Cliff()->m_bSwitcher);
    EXPECT_TRUE(Playing(SceneAnim("switcher_down")));
}

// One shovel serves both holes: the first dig spends the item and leaves it on the ground, from
// where it is picked up and used again.
TEST_F(CliffTest, TheShovelDigsBothSpotsAndIsLeftAsOneRecord)
{
    StartOnCliff();
    Tap("Target_Hole1");
    EXPECT_EQ(Comment(), "It seems something is dug here...");
    Rewind({77});
    HoldItem("inventory_shovel");
    Tap("Target_Hole1");
    EXPECT_TRUE(Cliff()->m_bHole1);
    EXPECT_TRUE(Started(77));
    EXPECT_FALSE(HasTarget("Target_Hole1"));
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_shovel"));
    // Not while it digs, nor with an item held.
    ASSERT_TRUE(Playing(SceneAnim("shovel_1")));
    // The shovel is part of the running animation at this moment, so picking it up has to fail.
    Take("showel");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_shovel"));
    ASSERT_TRUE(RunOut(SceneAnim("shovel_1")));
    HoldItem("inventory_rope");
    Take("showel");
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_shovel"));
    DropHeld();
    Take("showel");
    // The item does not count as taken straight after the click, so time must pass first. The
    // assert stops the test here, because the second dig depends on it.
    Run(1500);
    ASSERT_TRUE(app->m_Inventory.HasItem("inventory_shovel"));

    // Flag and target are set by hand, in place of laying the map piece.
    Cliff()->m_bMapUsed = true;
    Cliff()->AddTargetObject("Target_Hole2", 2);
    Hold(kCliff, "inventory_shovel");
    Tap("Target_Hole2");
    EXPECT_TRUE(Cliff()->m_bHole2);
    ASSERT_TRUE(RunOut(SceneAnim("shovel_2")));
    // The second dig must use the record the first one left. A second record of the same name
    // would offer one shovel twice.
    EXPECT_EQ(PickableRecords("showel"), 1);
    EXPECT_TRUE(FindPickable("showel")->bVisible);
    EXPECT_TRUE(Visible("hole"));
    // Both holes stay visible, so the second dig does not replace the first.
    EXPECT_TRUE(Visible("hole_2"));
    EXPECT_FALSE(Visible("Target_Hole2"));
}

// The valve acts by what stands under it: without the can the gas escapes with sound 33 and
// "gas_1", with the can set it fills it with sound 32. After that neither the place nor the valve
// reacts.
TEST_F(CliffTest, TheValvePoursGasUntilTheCanIsSetThenFillsItOnce)
{
    StartOnCliff();
    Cliff()->ShowZoom2(kOpen, kAtOnce);
    Rewind({32, 33});
    Tap("zoom_TargetValve");
    EXPECT_TRUE(Started(33));
    EXPECT_FALSE(Started(32));
    EXPECT_TRUE(Playing(TankAnim("gas_1")));
    // Letting the gas out must not count as filling, nor as having set the can.
    EXPECT_FALSE(Cliff()->m_bCanFilled);
    EXPECT_FALSE(Cliff()->m_bCanSet);

    Tap("zoom_TargetAction");
    EXPECT_EQ(Comment(), "It seems I should set can here...");
    HoldItem("inventory_can");
    Tap("zoom_TargetAction");
    EXPECT_TRUE(Cliff()->m_bCanSet);
    // The place goes with the can, so a second can has nowhere to be put.
    EXPECT_FALSE(HasTarget("zoom_TargetAction"));
    EXPECT_TRUE(Playing(TankAnim("gas_set")));
    // Sound 33 was started by the first turn of the valve and has to be rewound, or it would seem
    // to play again.
    Rewind({32, 33});
    Tap("zoom_TargetValve");
    EXPECT_TRUE(Started(32));
    EXPECT_FALSE(Started(33));
    EXPECT_TRUE(Cliff()->m_bCanFilled);

    // Filled: the can's place and the valve do nothing more, held item or not.
    Rewind({32, 33});
    // The animations started by the filling would otherwise be mistaken for an answer to the
    // clicks below.
    StopAnimations();
    ClearComment();
    for (bool holding : {false, true}) {
        if (holding)
            HoldItem("inventory_can");
        Tap("zoom_TargetAction");
        Tap("zoom_TargetValve");
        EXPECT_FALSE(Started(32) || Started(33));
        EXPECT_FALSE(Playing(TankAnim("gas_set")) || Playing(TankAnim("gas_2")));
        EXPECT_EQ(Comment(), "");
    }
}

// The widget zoom_2_can gives a different item from the one put in: inventory_can is empty,
// inventory_canwithgas is full. A held item blocks the taking and leaves the flag alone.
TEST_F(CliffTest, TheFullCanIsTakenOnlyWithNothingHeld)
{
    StartOnCliff();
    Cliff()->ShowZoom2(kOpen, kAtOnce);
    HoldItem("inventory_rope");
    Take("zoom_2_can");
    EXPECT_FALSE(Cliff()->m_bCanTaken);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_canwithgas"));
    DropHeld();
    Take("zoom_2_can");
    EXPECT_TRUE(Cliff()->m_bCanTaken);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_canwithgas"));
}

TEST_F(CliffTest, TheWayBackTargetLeadsToTheGeneratorOnceWithoutTheClick)
{
    StartOnCliff();
    // The looping mark is set by hand and must survive the clicks. If sound 8 were played for
    // them, the mark would be overwritten.
    app->m_SoundEffects.m_effects[8].m_bLooping = 1;
    Tap("Target_Back");
    ASSERT_TRUE(Playing(gametest::kFadeOut));
    Run(100);
    // This click lands during the fade and must not start the way out a second time.
    Tap("Target_Back");
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_3);
    // Waiting beyond the change shows that nothing from the second click was still pending.
    Run(2000);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_3);
}

// The refusal is silent, so the comment that follows can only come from the click with the empty
// cursor.
TEST_F(CliffTest, ThePasswordIsNotedOnlyWithNothingHeld)
{
    StartOnCliff();
    HoldItem("inventory_rope");
    Tap("zoom_password");
    EXPECT_EQ(Comment(), "");
    DropHeld();
    Tap("zoom_password");
    EXPECT_EQ(Comment(), "Hm, it seems these numbers could be useful...");
}

// ---- the winch ----

TEST_F(CliffTest, TheWinchTakesDrumRopeAndHookInThatOrder)
{
    StartOnCliff();
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    struct Step {
        const char* held;
        const char* place;
        const char* comment;
        bool taken;
    };
    // The state carries over from row to row, so the order matters. The right part at the right
    // place names what must come before it, while a wrong part or an empty hand learns what is
    // absent. The hook shows both: before the drum it asks for the drum, after the drum for the
    // rope, and after the rope it is taken.
    const Step steps[] = {
        {nullptr, "zoom_winch_part1_stencil", "There is no reel here.", false},
        {"inventory_rope", "zoom_winch_part1_stencil", "There is no reel here.", false},
        {"inventory_rope", "zoom_winch_part3_stencil", "Hm, it seems I need to set reel first...", false},
        {"inventory_hook", "zoom_winch_part2_stencil", "Hm, it seems I need to set drum first...", false},
        {"inventory_drum", "zoom_winch_part2_stencil", "There is no hook here.", false},
        {"inventory_drum", "zoom_winch_part1_stencil", "", true},
        {"inventory_hook", "zoom_winch_part2_stencil", "Hm, it seems I need to set rope first...", false},
        {"inventory_hook", "zoom_winch_part3_stencil", "There is no rope here.", false},
        {"inventory_rope", "zoom_winch_part3_stencil", "", true},
        {"inventory_hook", "zoom_winch_part2_stencil", "", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.held ? s.held : "nothing") << " on " << s.place);
        // The part refused in the row before is still held and has to go, or the next row would
        // begin with two items.
        DropHeld();
        app->m_Inventory.ClearItems();
        ClearComment();
        if (s.held)
            HoldItem(s.held);
        Tap(s.place);
        EXPECT_EQ(Comment(), s.comment);
        // A place disappears with its part and stays after a refusal, so the player can try again.
        EXPECT_EQ(HasTarget(s.place), !s.taken);
        if (s.held) {
            EXPECT_EQ(app->m_Inventory.HasItem(s.held), !s.taken);
            // A refused part stays on the cursor.
            hxWidget* held = app->m_pCursor->GetAttachedWidget();
            // The pointer is tested first, because an accepted part may leave the cursor with
            // nothing attached.
            EXPECT_EQ(held && std::string(held->GetName()) == s.held, !s.taken);
        }
    }
    EXPECT_TRUE(Cliff()->m_bDrumSet);
    EXPECT_TRUE(Cliff()->m_bRopeSet);
    // The hook counts at its animation's end.
    EXPECT_FALSE(Cliff()->m_bHookSet);
    ASSERT_TRUE(RunOut(ZoomAnim("repair_3")));
    EXPECT_TRUE(Cliff()->m_bHookSet);
    EXPECT_TRUE(Visible("zoom_winch_part1"));
    EXPECT_TRUE(Visible("zoom_winch_part2"));
    EXPECT_TRUE(Visible("zoom_winch_part3"));
    EXPECT_TRUE(Visible("winch_2"));
    // The repaired winch does not change what the wagon target says; the wagon is still down.
    Tap("zoom_wagon_target");
    EXPECT_EQ(Comment(), "There is something down there, maybe if I can repair the crane...");
}

// A target's name tells the position it is clicked in, so zoom_red_up is clicked while red is up.
// In each row the lever is tried twice: once without the hook, where the same refusal comes
// whatever the positions, and once with the winch repaired.
TEST_F(CliffTest, EachLeverAnswersByTheOthersPositions)
{
    StartOnCliff();
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    struct Case {
        const char* lever;
        bool r, g, y;          // before
        const char* comment;   // "" for none
        bool r2, g2, y2;       // after
        const char* animation; // the crane's move, or null
        int motor;             // 0 for none
    };
    // Yellow down blocks red and green. Green also cannot come up again while red is down. Red
    // clicked with green up plays a failed turn and stays up: false, false, false gives
    // "r1_rot_fail" with no lever changed. Yellow moves in every row. Green with all three down
    // lifts the wagon and has a test of its own.
    const Case cases[] = {
        {"zoom_red_up", false, false, true, "Can't move it...", false, false, true, nullptr, 0},
        {"zoom_red_up", false, false, false, "", false, false, false, "r1_rot_fail", 86},
        {"zoom_red_up", false, true, false, "", true, true, false, "r1_r2", 87},
        {"zoom_red_down", true, true, true, "Can't move it...", true, true, true, nullptr, 0},
        {"zoom_red_down", true, true, false, "", false, true, false, "r2_r1", 86},
        {"zoom_green_up", false, false, true, "Can't move it...", false, false, true, nullptr, 0},
        {"zoom_green_up", false, false, false, "", false, true, false, "r1_up", 86},
        {"zoom_green_up", true, false, false, "", true, true, false, "green_1", 86},
        {"zoom_green_down", false, true, true, "Can't move it...", false, true, true, nullptr, 0},
        {"zoom_green_down", true, true, false, "Can't move it...", true, true, false, nullptr, 0},
        {"zoom_green_down", false, true, false, "", false, false, false, "r1_down", 86},
        {"zoom_yell_up", false, false, false, "", false, false, true, "r1_forw", 86},
        {"zoom_yell_up", true, true, false, "", true, true, true, "r2_forw", 86},
        {"zoom_yell_down", false, false, true, "", false, false, false, "r1_back", 86},
        {"zoom_yell_down", true, true, true, "", true, true, false, "r2_back", 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lever << " " << c.r << c.g << c.y);
        // The move of the row before would keep the winch busy and make the levers ignore the
        // click.
        StopAnimations();
        Rewind({86, 87, 88});
        ClearComment();
        SetLevers(c.r, c.g, c.y);
        // Before the repair every lever refuses.
        Cliff()->m_bHookSet = false;
        // The drum and the rope are in, so the hook alone is enough to hold the levers back.
        Cliff()->m_bDrumSet = Cliff()->m_bRopeSet = true;
        Tap(c.lever);
        EXPECT_EQ(Comment(), "The crane needs to be fixed first...");
        // A refusal must leave the positions alone, or the second click would start from a
        // different row.
        ExpectLevers(c.r, c.g, c.y);
        ClearComment();
        RepairWinch();
        Tap(c.lever);
        EXPECT_EQ(Comment(), c.comment);
        ExpectLevers(c.r2, c.g2, c.y2);
        if (c.animation) {
            EXPECT_TRUE(Playing(ZoomAnim(c.animation)));
        }
        // Three motor sounds are checked so that a wrong one is noticed too; a motor of 0 matches
        // none of them, which means silence.
        for (int motor : {86, 87, 88})
            EXPECT_EQ(Started(motor), motor == c.motor) << motor;
        // None of these positions may lift the wagon, even those where all three levers are down.
        EXPECT_FALSE(Cliff()->m_bWagonUp);
    }
}

// A playing repair or move of the crane blocks the levers, while yell_1 and yell_2 do not.
// IsWinchBusy() must agree with what the click does in each case.
TEST_F(CliffTest, LeversWaitForTheCraneButNotForTheYellowLeversSwing)
{
    StartOnCliff();
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    RepairWinch();
    struct Case {
        const char* playing;
        bool carriedOut;
    };
    for (const Case& c : {Case{"repair_3", false}, Case{"r1_back", false}, Case{"yell_1", true},
                          Case{"yell_2", true}}) {
        SCOPED_TRACE(c.playing);
        StopAnimations();
        // Put back every round, since an accepted click leaves green down.
        SetLevers(false, false, false);
        ClearComment();
        PlaySceneAnimation(ZoomAnim(c.playing), false);
        EXPECT_EQ(Cliff()->IsWinchBusy(), !c.carriedOut);
        Tap("zoom_green_up");
        EXPECT_EQ(Cliff()->m_bGreenDown, c.carriedOut);
        // A click on a busy winch is dropped without a comment, unlike a lever that is blocked by
        // another.
        EXPECT_EQ(Comment(), "");
    }
    // Nothing at all with an item held.
    StopAnimations();
    SetLevers(false, false, false);
    HoldItem("inventory_rope");
    Tap("zoom_green_up");
    EXPECT_FALSE(Cliff()->m_bGreenDown);
    // The winch is idle and repaired here, so the held item is the sole reason for the refusal.
    EXPECT_FALSE(Playing(ZoomAnim("green_1")));
}

// The way to the lift is green, red, yellow, then green again. The flags, in the order red, green,
// yellow, go from 0,1,0 to 1,1,0 to 1,1,1, and the fourth click lifts the wagon instead of raising
// the lever.
TEST_F(CliffTest, FourLeverClicksLiftTheWagon)
{
    StartOnCliff();
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    RepairWinch();
    for (const char* lever : {"zoom_green_up", "zoom_red_up", "zoom_yell_up"}) {
        SCOPED_TRACE(lever);
        Tap(lever);
        // A click made while the crane moves is lost, so each one waits for the winch to be idle,
        // with a limit that ends the test if it never is.
        ASSERT_TRUE(RunUntil([&] { return !Cliff()->IsWinchBusy(); }, 10000));
    }
    ExpectLevers(true, true, true);
    // Until now the flags were checked; this is the widget that must have followed.
    EXPECT_TRUE(Visible("zoom_red_down"));
    EXPECT_FALSE(Visible("zoom_red_up"));
    Rewind({86, 87, 88});
    // With yellow down, green would normally answer that it can't be moved. All three levers down
    // is the exception.
    Tap("zoom_green_down");
    EXPECT_TRUE(Cliff()->m_bWagonUp);
    EXPECT_TRUE(Started(88));
    EXPECT_TRUE(Playing(ZoomAnim("wagon_up")));
    // All six targets go at once, so the lifted wagon cannot be let down again.
    for (const char* lever : {"zoom_red_up", "zoom_green_up", "zoom_yell_up", "zoom_red_down", "zoom_green_down",
                              "zoom_yell_down"})
        EXPECT_FALSE(HasTarget(lever)) << lever;
    Run(100);
    EXPECT_TRUE(Visible("winch_3"));
}

// ---- the close-ups ----

TEST_F(CliffTest, OpeningTheZoomsNotesTheStateAndTheNumbers)
{
    // Each close-up is opened by its target and closed by its own handler. The test follows what
    // exists while it is open: its targets, the hidden sparkle and the password text.
    StartOnCliff();
    EXPECT_EQ(Cliff()->m_iCurState, 0);
    Tap("Target_Zoom1");
    // The opening takes time, so the state is read when it is over.
    Run(1500);
    EXPECT_TRUE(Cliff()->m_bZoom1);
    EXPECT_EQ(Cliff()->m_iCurState, 1);
    // The numbers do not run in parallel: the first close-up fills m_strPasswordHint3 and the
    // second m_strPasswordHint2. The second is still empty here, so opening one does not note the
    // number of the other.
    EXPECT_EQ(Cliff()->m_strPasswordHint3, "The number I've seen near the crane means something.");
    EXPECT_EQ(Cliff()->m_strPasswordHint2, "");
    EXPECT_TRUE(HasTarget("zoom_red_up"));
    EXPECT_FALSE(Visible("Particle_zoom_1"));
    Cliff()->OnZoom1Close();
    Run(1500);
    EXPECT_FALSE(Cliff()->m_bZoom1);
    // The levers must not stay clickable under the closed view. One target of each position is
    // checked.
    EXPECT_FALSE(HasTarget("zoom_red_up"));
    EXPECT_FALSE(HasTarget("zoom_green_down"));
    // The sparkle comes back because there is still something to do in the winch's close-up.
    EXPECT_TRUE(Visible("Particle_zoom_1"));

    Tap("Target_Zoom2");
    Run(1500);
    EXPECT_TRUE(Cliff()->m_bZoom2);
    EXPECT_EQ(Cliff()->m_strPasswordHint2, "The number I've seen on the tank with gas means something.");
    EXPECT_TRUE(HasTarget("zoom_TargetAction"));
    EXPECT_TRUE(HasTarget("zoom_TargetValve"));
    EXPECT_TRUE(HasTarget("zoom_2_TargetNumbers"));
    Cliff()->OnZoom2Close();
    Run(1500);
    EXPECT_FALSE(HasTarget("zoom_2_TargetNumbers"));
}

// The place for the can is offered until the can is set, and the valve until it is filled. The
// numbers are offered in either case.
TEST_F(CliffTest, TheTanksZoomOffersOnlyWhatIsLeftToDo)
{
    StartOnCliff();
    struct Case {
        bool canSet, canFilled;
        bool action, valve;
    };
    for (const Case& c : {Case{true, false, false, true}, Case{true, true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.canSet << c.canFilled);
        // The targets are chosen when the view opens, so it has to be closed before the flags
        // change and then opened again.
        Cliff()->ShowZoom2(kClose, kAtOnce);
        Cliff()->m_bCanSet = c.canSet;
        Cliff()->m_bCanFilled = c.canFilled;
        Cliff()->ShowZoom2(kOpen, kAtOnce);
        EXPECT_EQ(HasTarget("zoom_TargetAction"), c.action);
        EXPECT_EQ(HasTarget("zoom_TargetValve"), c.valve);
        EXPECT_TRUE(HasTarget("zoom_2_TargetNumbers"));
    }
}

// Two items lie in the winch's close-up. Taking the first leaves it open and reachable; taking the
// second closes it for good.
TEST_F(CliffTest, TheWinchZoomKeepsWhatIsLeftAndClosesSolvedWithTheSecondItem)
{
    StartOnCliff();
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    Take("zoom_wrench");
    EXPECT_TRUE(Cliff()->m_bWrenchTaken);
    EXPECT_TRUE(Cliff()->m_bZoom1);
    Cliff()->ShowZoom1(kClose, kAtOnce);
    EXPECT_TRUE(HasTarget("Target_Zoom1"));
    // The stone loses its record while the view is closed, so it cannot be picked up from the
    // scene behind.
    EXPECT_EQ(FindPickable("zoom_stone_purp"), nullptr);
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    ASSERT_NE(FindPickable("zoom_stone_purp"), nullptr);
    EXPECT_TRUE(FindPickable("zoom_stone_purp")->bVisible);
    // Opening again must not add a second record for the wrench, nor make the taken one visible.
    EXPECT_EQ(PickableRecords("zoom_wrench"), 1);
    EXPECT_FALSE(FindPickable("zoom_wrench")->bVisible);

    Take("zoom_stone_purp");
    EXPECT_TRUE(Cliff()->m_bStonePurpTaken);
    // Nothing in the test closes the view here; the second item does it.
    ASSERT_TRUE(RunUntil([&] { return !Cliff()->m_bZoom1; }, 10000));
    Run(500);
    // The entry to the close-up is gone together with its sparkle, so the finished view cannot be
    // opened again.
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    EXPECT_FALSE(Visible("Target_Zoom1"));
    EXPECT_FALSE(Visible("Particle_zoom_1"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_d35p"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_wrench"));
}

// ---- hints ----

class CliffHintTest : public CliffTest {
protected:
    // Brings the cliff and the generator to a state in which nothing is left to hint at, so that a
    // test can bring back one reason at a time and know which one was answered.
    void SetUp() override
    {
        CliffTest::SetUp();
        StartOnCliff();
        // The scene gets the recorder in place of its own hint, so the places that glow can be
        // read back. It is a member of the fixture and outlives the calls made in the test.
        Cliff()->m_pHint = &hints;
        // Nothing left to find or take on the scene itself.
        for (const char* p : {"stone_green", "item_lever", "zoom_2_can"})
            if (PickableObject* r = FindPickable(p))
                r->bVisible = false;
        // The four values stand for the cut-out, the can in the safe, the connection to the
        // network and the started generator; some tests below take one back through the fields.
        SetGenerator(true, true, true, true);
        Generator()->m_iCurState = 0;
    }
    // The hint's text and where it glowed (none: {}).
    void Ask(const std::string& text, std::vector<EffectAt> at)
    {
        // Text and glow are cleared first, so repeated calls in one test do not see each other's
        // results. MakeHint() must return true even when nothing glows.
        ClearComment();
        hints.effects.clear();
        EXPECT_TRUE(Cliff()->MakeHint());
        EXPECT_EQ(Comment(), text);
        EXPECT_EQ(hints.effects.size(), at.size());
        // The size check above does not stop the test, so both lists are tested before their first
        // entries are read.
        if (!at.empty() && !hints.effects.empty()) {
            EXPECT_TRUE(hints.effects.front() == at.front())
                << hints.effects.front().x << "," << hints.effects.front().y;
        }
    }
    // The point is the left top corner plus half the size, in whole numbers, with the widget's own
    // layer. Targets given by fixed coordinates use layer 0 instead.
    EffectAt CentreOf(const std::string& widget)
    {
        return {IntProp(widget, "Left") + IntProp(widget, "Width") / 2,
                IntProp(widget, "Top") + IntProp(widget, "Height") / 2, IntProp(widget, "Layer")};
    }
    RecordingHints hints;
};

// The can has priority over the numbers as long as it is visible. Its visibility is switched by
// hand, as the setup has hidden it.
TEST_F(CliffHintTest, TheTanksZoomPointsAtTheCanThenAtTheNumbers)
{
    Cliff()->ShowZoom2(kOpen, kAtOnce);
    FindPickable("zoom_2_can")->bVisible = true;
    Ask("The empty can can be filled here...", {CentreOf("zoom_2_can")});
    FindPickable("zoom_2_can")->bVisible = false;
    Ask("These numbers should have some sense...", {CentreOf("zoom_2_TargetNumbers")});
}

TEST_F(CliffHintTest, TheWinchZoomFollowsTheRepairAndTheLift)
{
    Cliff()->ShowZoom1(kOpen, kAtOnce);
    auto* c = Cliff();
    struct Case {
        std::function<void()> set;
        std::string text;
        std::vector<EffectAt> at;
    };
    // The steps build on each other and each changes a little more, so the order of the rows is
    // the order in which the hint moves on. Drum, rope and hook are asked for in the order the
    // winch takes them. An empty text with a place means the hint only glows.
    const std::vector<Case> cases = {
        {[&] { Generator()->m_bCutOutTaken = false; }, "This number means something.", {CentreOf("zoom_password")}},
        {[&] {
             Generator()->m_bCutOutTaken = true;
             Generator()->m_bGeneratorStarted = false;
         },
         "I should look at this disassembled crane later, after I fix generator.", {}},
        {[&] { Generator()->m_bGeneratorStarted = true; }, "It seems I should set drum here...", {{235, 270, 0}}},
        {[&] { c->m_bDrumSet = true; }, "It seems I should set rope here...", {{586, 117, 0}}},
        {[&] { c->m_bRopeSet = true; }, "It seems I should set hook here...", {{305, 354, 0}}},
        {[&] { c->m_bHookSet = true; }, "It seems I should use handles to lift wagon...", {{729, 510, 0}}},
        {[&] { c->m_bWagonUp = true; }, "", {CentreOf("zoom_stone_purp")}},
        {[&] { c->m_bStonePurpTaken = true; }, "", {CentreOf("zoom_wrench")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The change comes before the question, so each row shows the answer to its own change.
        k.set();
        Ask(k.text, k.at);
    }
    // The cut-out wins whatever the winch has come to.
    Generator()->m_bCutOutTaken = false;
    // Everything else is done by now, yet taking this one flag back returns the first answer. This
    // shows that it is asked before the repair and not merely earlier in the table.
    Ask("This number means something.", {CentreOf("zoom_password")});
}

TEST_F(CliffHintTest, WithoutAZoomTheHintWalksTheCliffsProgress)
{
    auto* c = Cliff();
    struct Case {
        std::function<void()> set;
        std::string text;
        std::vector<EffectAt> at;
    };
    // The rows build on each other. The tank's text ends without a full stop when the can is
    // missing and with one when it is carried or set; the place is the same. An empty list of
    // places means no glow.
    const std::vector<Case> cases = {
        {[] {}, "It seems something is dug here...", {{214, 523, 0}}},
        {[&] { c->m_bHole1 = true; }, "This tank full of gas could be useful", {{218, 279, 0}}},
        {[&] { Give("inventory_can"); }, "This tank full of gas could be useful.", {{218, 279, 0}}},
        {[&] {
             // Setting the can takes it out of the inventory, so both are changed together.
             app->m_Inventory.ClearItems();
             c->m_bCanSet = true;
         },
         "This tank full of gas could be useful.", {{218, 279, 0}}},
        {[&] { c->m_bCanTaken = true; }, "I need to go back, fix generator and go down to the cave.", {}},
    };
    // While the generator is not connected, the last row sends the player back to it; connected,
    // the same cliff sends him to the mine.
    Generator()->m_bGeneratorConnectedToNetwork = false;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        k.set();
        Ask(k.text, k.at);
    }
    Generator()->m_bGeneratorConnectedToNetwork = true;
    Ask("Now I can descend on the elevator and investigate the mine.", {});
    // With the mine's state at 1 the hint stops sending the player there and turns to the crane.
    ScreenOf<TLocation34Screen>(STATE_SCREEN_3_5)->m_iCurState = 1;

    // For each missing part there are two answers: where to look while it is not carried, and that
    // something can be done here once it is. Drum, rope and hook follow each other, then the lift
    // and the items of the close-up. All of these glow at the same place, the winch.
    const std::vector<Case> winch = {
        {[] {},
         "I need to find missing parts from crane on the cliff. I think the coast is good place to start.",
         {{736, 276, 0}}},
        {[&] { Give("inventory_drum"); }, "It seems I should do something here...", {{736, 276, 0}}},
        {[&] { c->m_bDrumSet = true; },
         "I need to find missing parts from crane on the cliff. Did I miss something in the mine?", {{736, 276, 0}}},
        {[&] { Give("inventory_rope"); }, "It seems I should do something here...", {{736, 276, 0}}},
        {[&] { c->m_bRopeSet = true; },
         "I need to find missing parts from crane on the cliff. I think the coast is good place to start.",
         {{736, 276, 0}}},
        {[&] { Give("inventory_hook"); }, "It seems I should do something here...", {{736, 276, 0}}},
        {[&] { c->m_bHookSet = true; }, "Now I can try assemble crane on the cliff.", {{736, 276, 0}}},
        {[&] { c->m_bWagonUp = true; }, "It seems I should do something here...", {{736, 276, 0}}},
        {[&] { c->m_bStonePurpTaken = true; }, "It seems I should do something here...", {{736, 276, 0}}},
        {[&] {
             // With both items of the close-up taken, the hint leaves the winch. The map piece is
             // the one step in this table without a glow.
             c->m_bWrenchTaken = true;
             Give("inventory_map34");
         },
         "It's a good time to use the map here...", {}},
        {[&] {
             c->m_bMapUsed = true;
             // Laying the map is not enough: the shovel is given along with it before the hint
             // points at the second hole.
             Give("inventory_shovel");
         },
         "I need to use shovel here...", {{709, 495, 0}}},
        {[&] {
             c->m_bHole2 = true;
             Give("inventory_wrench");
         },
         "The nut is tightly screwed.", {{622, 584, 0}}},
    };
    for (const Case& k : winch) {
        SCOPED_TRACE(k.text);
        k.set();
        Ask(k.text, k.at);
    }
}

TEST_F(CliffHintTest, BeforeTheCutOutTheHintDrawsOneOfTheZoomsOddOrEven)
{
    // The hole and the can are settled, so the hint gets as far as the cut-out that is still
    // missing.
    Cliff()->m_bHole1 = true;
    Cliff()->m_bCanTaken = true;
    Generator()->m_bCutOutTaken = false;
    // Several seeds are tried, so the choice is checked against more than a single draw.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        Vyrn::SeedRand(seed);
        const bool odd = Vyrn::Rand() % 2 == 1;
        // Seeded again, so that the hint draws the same number as the line above. Odd points at
        // the first close-up and even at the second.
        Vyrn::SeedRand(seed);
        Ask("It seems I should look here...", {CentreOf(odd ? "Target_Zoom1" : "Target_Zoom2")});
    }
}

} // namespace
