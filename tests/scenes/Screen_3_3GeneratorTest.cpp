// The generator scene: its entry, the instruction search, the box, the safe, the wires and the
// generator's views.
#include "GeneratorHarness.h"

#include <vector>

#include "hogame/THOFoundWindow.h"

using namespace gentest;

namespace {

// Sets the generator scene's flags directly, then drives it through taps, pick-ups and its own
// methods, and reads back flags, target records, visible widgets, running animations and sounds.
// Tests that start past the search enter with EnterStarted, whose callback puts the scene into the
// stage under test before a view is opened. Views are mostly opened with kAtOnce, while closings
// the scene starts itself are waited for with RunUntil. Table tests enter the same scene again for
// each case or reset it by hand, so whatever one case changes has to be set back for the next.
class GeneratorTest : public GeneratorHarness {};

TEST_F(GeneratorTest, TheFirstEntryPlaysTheOpeningUnderAHiddenHudWithTheTargetsHiddenAndTheSecondDoesNot)
{
    StartSilent();
    EnterWith(nullptr, 300);
    EXPECT_TRUE(TrailerRunning("Trailer0303A"));
    // The HUD and the spots of the scene stay away while the cut-scene runs; the way back,
    // Target_Back, is the exception and must remain visible.
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_EQ(G()->m_iCurState, 1);
    for (const char* target : {"Target_Safe", "Target_Box", "Target_Generator", "Target_Cave", "Target_Zoom4"})
        EXPECT_FALSE(Visible(target)) << target;
    EXPECT_TRUE(Visible("Target_Back"));

    // The cut-scene is ended here without being clicked through. Otherwise one still running could
    // be taken for a replay at the second entry below.
    StopAnimations();
    app->SetState(STATE_SCREEN_3_1, false);
    Run(300);
    EnterWith(nullptr, 300);
    EXPECT_FALSE(TrailerRunning("Trailer0303A"));
    // Progress is still 1, the same value as on the first entry, so the progress number alone
    // cannot be what keeps the opening from playing twice.
    EXPECT_EQ(G()->m_iCurState, 1);
}

TEST_F(GeneratorTest, TheRunningGeneratorIsHeardOutsideItsViewAndInsideItNeverBoth)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) { g.m_bGeneratorStarted = true; });
    // Sound 84 is the generator heard from the scene and 82 the one heard in its view. Opening and
    // closing the view must swap them both ways, so each step checks the pair and not just the
    // sound that starts.
    EXPECT_TRUE(Looping(84));
    EXPECT_FALSE(Looping(82));
    G()->ShowZoom4(kOpen, kAtOnce);
    EXPECT_FALSE(Looping(84));
    EXPECT_TRUE(Looping(82));
    G()->ShowZoom4(kClose, kAtOnce);
    EXPECT_TRUE(Looping(84));
    EXPECT_FALSE(Looping(82));
}

TEST_F(GeneratorTest, TheSearchHasFourFillersAndSixPartsAndItsEndGivesThePartsTheWheelAndTheHint)
{
    StartSilent();
    EnterWith();
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0303A"));
    std::vector<std::string> names;
    for (const HiddenObject& record : G()->m_HiddenObjects)
        names.push_back(record.displayName);
    // The six parts share one record with a count of 6, so the list has five names: four fillers
    // and the parts.
    EXPECT_EQ(names, (std::vector<std::string>{"*1", "*2", "*3", "*4", "Instruction Part"}));
    ASSERT_EQ(G()->m_HiddenObjects.size(), 5u);
    EXPECT_EQ(G()->m_HiddenObjects[4].count, 6);
    ASSERT_NE(G()->m_HiddenObjects[0].Widget[0], nullptr);
    // A filler still needs a widget in its first slot, and it is the placeholder scr33_temp, not a
    // thing the player can see named in the list.
    EXPECT_STREQ(G()->m_HiddenObjects[0].Widget[0]->GetName(), "scr33_temp");

    // Five parts of six leave the search open.
    for (int i = 1; i <= 6; ++i) {
        // The widgets are numbered from 1, m_p1 to m_p6, unlike the slots of the record, which
        // start at 0.
        ClickInScene("m_p" + std::to_string(i));
        Run(600);
        // The fifth part is the last moment at which the search must still be open: progress stays
        // 1 and the found window is away until the sixth click.
        if (i == 5) {
            EXPECT_EQ(G()->m_iCurState, 1);
            EXPECT_FALSE(app->m_FoundWindow.IsShown());
        }
    }
    // The window comes some time after the last click, so it is waited for. By then the progress,
    // the inventory item, the wheel and the safe's target must all be in place already.
    ASSERT_TRUE(RunUntil([&] { return app->m_FoundWindow.IsShown(); }, 5000));
    EXPECT_EQ(G()->m_iCurState, 2);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_instruction_parts"));
    EXPECT_NE(Pickable("wheel"), nullptr);
    EXPECT_TRUE(Visible("Target_Safe"));
    // The hint cut-scene waits for the found window's OK. Checking that it is not playing here,
    // before OnOkClick, is what proves the order; the check after the click alone would not.
    EXPECT_FALSE(Playing(kHintCutScene));
    app->m_FoundWindow.OnOkClick(nullptr);
    Run(100);
    EXPECT_TRUE(Playing(kHintCutScene));
}

TEST_F(GeneratorTest, TheShovelComesFreeOnTheNinthTrashMoveAndClosesTheBox)
{
    StartSilent();
    EnterStarted();
    // The box view must be open before any tap, since the trash, the case and the shovel are all
    // widgets of this view.
    G()->ShowZoom1(kOpen, kAtOnce);
    const char* trash[] = {"zoom_item_1_beer",    "zoom_item_2_flour", "zoom_item_3_brick",
                           "zoom_item_4_package", "zoom_item_5_seeds", "zoom_item_6_plate",
                           "zoom_item_7_plate_b", "zoom_item_8_axe",   "zoom_case"};
    // A second click while the first move plays is not a move.
    Tap(trash[0]);
    // This tap falls while the move begun by the first tap still plays, so the count must stay at
    // 1 and not reach 2.
    Tap(trash[0]);
    EXPECT_EQ(G()->m_iTrashRemovedCnt, 1);
    // One move is already counted, and the seven taps from index 1 to 7 bring it to 8, one short
    // of what the shovel needs. The ninth thing, zoom_case, is left for later.
    for (int i = 1; i < 8; ++i)
        Tap(trash[i]);
    EXPECT_EQ(G()->m_iTrashRemovedCnt, 8);
    // Cleared first so that the words read after the attempt can only come from the refused shovel
    // and not from an earlier tap.
    ClearComment();
    PickUp("zoom_shovel");
    EXPECT_EQ(Comment(), "I can't take shovel due to trash...");
    EXPECT_FALSE(G()->m_bShovelFound);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_shovel"));

    Tap(trash[8]);
    PickUp("zoom_shovel");
    EXPECT_TRUE(G()->m_bShovelFound);
    // Nobody closes the view here: taking the shovel does it, after a delay, so the flag is
    // polled.
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom1; }, 5000));
    Run(500);
    // An emptied box is shut for good. Its target record is gone from the scene, and ShowZoom1
    // itself also refuses to open, so a direct call cannot bring the view back.
    EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Box"));
    G()->ShowZoom1(kOpen, kAtOnce);
    EXPECT_FALSE(G()->m_bZoom1);
}

TEST_F(GeneratorTest, TheCatchesOpenTheBoxOnlyWhenBothAreOpen)
{
    StartSilent();
    EnterStarted();
    G()->ShowZoom1(kOpen, kAtOnce);
    // The right catch goes first and must not open the box by itself. It loses its target record
    // at once, so it cannot be clicked again.
    Tap("zoom_RightLockTarget");
    EXPECT_TRUE(G()->m_bZoom1LockRightOpened);
    EXPECT_FALSE(G()->m_bZoom1BoxOpened);
    EXPECT_FALSE(HasTargetRecord(kGenerator, "zoom_RightLockTarget"));
    // With the right catch already open, this one completes the pair, and the box both sets its
    // flag and starts the opening animation.
    Tap("zoom_LeftLockTarget");
    EXPECT_TRUE(G()->m_bZoom1BoxOpened);
    EXPECT_TRUE(Playing("screen\\screen_3_3\\zoom_1\\box_opening.xml"));
}

TEST_F(GeneratorTest, TheCutOutWaitsForTheDoorAndTheSecondTakingClosesTheSafe)
{
    StartSilent();
    struct Case {
        const char* name;
        // The order in which the two things are taken. The rules are the same either way: the
        // first taking leaves the view open, the second closes it.
        std::vector<const char*> order;
    };
    const Case cases[] = {{"cut-out first", {"zoom_2_tube", "zoom_2_can"}},
                          {"can first", {"zoom_2_can", "zoom_2_tube"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended with both things taken and the door open, so all three flags are
        // put back. The wheels are set straight to the combination 7, 3, 9.
        EnterStarted([](TScreen_3_3& g) {
            g.m_bCutOutTaken = g.m_bCanTaken = g.m_bZoom2DoorOpened = false;
            g.m_iSafeCounter0 = 7;
            g.m_iSafeCounter1 = 3;
            g.m_iSafeCounter2 = 9;
        });
        // The things taken in the case before would otherwise still be in the inventory.
        app->m_Inventory.ClearItems();
        G()->ShowZoom2(kOpen, kAtOnce);
        // The check that normally follows a wheel's turn is called directly. The wheels already
        // show the combination, so the door opens without playing a turn.
        G()->OnSafeWheelTurned();
        ASSERT_TRUE(G()->m_bZoom2DoorOpened);
        // Behind the closed door the cut-out cannot be reached.
        Tap("zoom_2_TargetDoor_close");
        EXPECT_FALSE(G()->m_bZoom2DoorOpened);
        // The door's flag, and not just the picture, has to hold the cut-out back: the pick-up is
        // tried with the door closed and must leave m_bCutOutTaken unset.
        PickUp("zoom_2_tube");
        EXPECT_FALSE(G()->m_bCutOutTaken);
        Tap("zoom_2_TargetDoor");
        ASSERT_TRUE(G()->m_bZoom2DoorOpened);

        PickUp(c.order[0]);
        Run(300);
        // After one of the two things the safe stays open, or the player could not reach the
        // other.
        EXPECT_TRUE(G()->m_bZoom2);
        PickUp(c.order[1]);
        EXPECT_TRUE(G()->m_bCutOutTaken && G()->m_bCanTaken);
        // The second taking starts the closing, which takes time. Once it is over the scene has no
        // target for the safe any more.
        ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom2; }, 5000));
        Run(500);
        EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Safe"));
    }
}

TEST_F(GeneratorTest, AHandleTurnPlaysTheWheelsNextDigitAndNineWrapsToTheTenthPicture)
{
    StartSilent();
    EnterStarted();
    G()->ShowZoom2(kOpen, kAtOnce);
    struct Case {
        int pointer, digit;
        const char* animation;
        int after;
    };
    // The picture is numbered from 1 in both parts, wheel and digit. Wheel index 1 at digit 2
    // plays n2_3 and becomes 3; wheel index 0 at digit 9 plays n1_10 and goes back to 0, not to
    // 10.
    const Case cases[] = {
        {0, 0, "n1_1", 1}, {0, 8, "n1_9", 9}, {0, 9, "n1_10", 0}, {1, 2, "n2_3", 3}, {2, 5, "n3_6", 6},
    };
    // Indexed by m_iSafePointer, so wheels[c.pointer] is the counter that the handle turns.
    int* const wheels[3] = {&G()->m_iSafeCounter0, &G()->m_iSafeCounter1, &G()->m_iSafeCounter2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        // A turn left playing from the previous case would block the handle, as the second tap
        // below shows, so the animations are stopped first.
        StopAnimations();
        // Zeroing all three keeps the wheels away from 7, 3, 9 in every case here, so the door
        // never opens and the handle keeps working.
        for (int* wheel : wheels)
            *wheel = 0;
        G()->m_iSafePointer = c.pointer;
        *wheels[c.pointer] = c.digit;
        Tap("zoom_2_h1");
        EXPECT_TRUE(Playing(std::string("screen\\screen_3_3\\zoom_2\\") + c.animation + ".xml"));
        EXPECT_EQ(*wheels[c.pointer], c.after);
        // While that turn plays the handle does nothing.
        Tap("zoom_2_h1");
        EXPECT_EQ(*wheels[c.pointer], c.after);
    }
}

TEST_F(GeneratorTest, TheTurnThatCompletesTheCombinationOpensTheSafeAndTheWheelsTurnNoMore)
{
    StartSilent();
    // One step short of the combination: 7, 3 and 8, with the third wheel selected. A single turn
    // of the handle makes the 8 a 9.
    EnterStarted([](TScreen_3_3& g) {
        g.m_iSafeCounter0 = 7;
        g.m_iSafeCounter1 = 3;
        g.m_iSafeCounter2 = 8;
        g.m_iSafePointer = 2;
    });
    G()->ShowZoom2(kOpen, kAtOnce);
    Tap("zoom_2_h1");
    // The door waits for the wheel's animation to finish, although the turn has already been made.
    // Opening it at the tap would cut the turn short.
    EXPECT_FALSE(G()->m_bZoom2DoorOpened);
    ASSERT_TRUE(RunOut("screen\\screen_3_3\\zoom_2\\n3_9.xml"));
    Run(50);
    EXPECT_TRUE(G()->m_bZoom2DoorOpened);
    EXPECT_NE(Pickable("zoom_2_tube"), nullptr);
    // The door has two targets, one for closing and one for opening, and exactly one of them is
    // recorded at a time. With the door open it is the closing one.
    EXPECT_TRUE(HasTargetRecord(kGenerator, "zoom_2_TargetDoor_close"));
    EXPECT_FALSE(HasTargetRecord(kGenerator, "zoom_2_TargetDoor"));
    EXPECT_TRUE(Visible("zoom_2_TargetDoor_close"));
    Tap("zoom_2_h1");
    // Once the safe is open the handle is dead: the digit stays 9 and the next picture, n3_10,
    // does not start.
    EXPECT_EQ(G()->m_iSafeCounter2, 9);
    EXPECT_FALSE(Playing("screen\\screen_3_3\\zoom_2\\n3_10.xml"));
}

TEST_F(GeneratorTest, TheSelectorGoesToAndFroOverTheThreeWheels)
{
    StartSilent();
    EnterStarted();
    G()->ShowZoom2(kOpen, kAtOnce);
    // The pointer counts from 0 and the animation names from 1, so 1 is added everywhere here to
    // compare them.
    std::vector<int> wheels{G()->m_iSafePointer + 1};
    for (int i = 0; i < 6; ++i) {
        // Read before the tap, because the animation is named after both ends of the move. Going
        // from wheel 2 to wheel 3 plays h2_2_3, and the way back plays h2_3_2.
        const int from = G()->m_iSafePointer + 1;
        Tap("zoom_2_h2");
        wheels.push_back(G()->m_iSafePointer + 1);
        EXPECT_TRUE(Playing("screen\\screen_3_3\\zoom_2\\h2_" + std::to_string(from) + "_" +
                            std::to_string(wheels.back()) + ".xml"));
    }
    // The selector turns round at the ends instead of wrapping: after wheel 3 comes 2, not 1.
    EXPECT_EQ(wheels, (std::vector<int>{1, 2, 3, 2, 1, 2, 3}));
}

TEST_F(GeneratorTest, AWirePairTwistsFromItsTwoEndsAndAnotherColourDropsTheSelection)
{
    StartSilent();
    EnterStarted();
    G()->ShowZoom3(kOpen, kAtOnce);
    // The first argument is the colour, 0 red, 1 green and 2 yellow, and the second is which of
    // its two ends was clicked.
    G()->OnWireEndClick(0, 0);
    // The same end clicked again neither twists the pair nor drops the selection; twisting needs
    // the other end.
    G()->OnWireEndClick(0, 0);
    EXPECT_TRUE(G()->m_bRedSelected0);
    EXPECT_FALSE(G()->m_bRedTwisted);
    EXPECT_TRUE(Visible("zoom3_l_red_1"));
    // One selection is kept at a time. Clicking green drops red and selects the green end in the
    // same click, so the player need not click green again.
    G()->OnWireEndClick(1, 1);
    EXPECT_FALSE(G()->m_bRedSelected0);
    EXPECT_TRUE(G()->m_bGreenSelected1);
    G()->OnWireEndClick(1, 0);
    // Twisting clears both selection flags, so a finished pair is told by its twisted flag alone,
    // and the loose ends give way to the joined picture.
    EXPECT_TRUE(G()->m_bGreenTwisted);
    EXPECT_FALSE(G()->m_bGreenSelected0 || G()->m_bGreenSelected1);
    EXPECT_TRUE(Visible("zoom_3_green_ok"));
    EXPECT_FALSE(Visible("zoom_3_green_1"));
    // A twisted pair takes no more clicks.
    G()->OnWireEndClick(1, 0);
    EXPECT_FALSE(G()->m_bGreenSelected0);
    // Green alone is not enough. The place for the tape appears after all three pairs are twisted.
    EXPECT_FALSE(Visible("Target_Tape"));
    // Red is taken from end 1 to end 0 and yellow from 0 to 1, so either end may come first.
    G()->OnWireEndClick(0, 1);
    G()->OnWireEndClick(0, 0);
    G()->OnWireEndClick(2, 0);
    G()->OnWireEndClick(2, 1);
    EXPECT_TRUE(Visible("Target_Tape"));
}

TEST_F(GeneratorTest, TheTwistedWiresTakeTheRibbonAndNothingElse)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) {
        g.m_bRedTwisted = g.m_bGreenTwisted = g.m_bYellowTwisted = true;
        g.m_bGeneratorConnectedToNetwork = true;
    });
    G()->ShowZoom3(kOpen, kAtOnce);
    ClearComment();
    // An empty hand gets advice, whereas a wrong item in hand gets silence. The comment is cleared
    // before each tap so the two can be told apart.
    Tap("Target_Tape");
    EXPECT_EQ(Comment(), "It seems I should use tape here...");
    HoldItem("inventory_shovel");
    ClearComment();
    Tap("Target_Tape");
    EXPECT_EQ(Comment(), "");
    EXPECT_FALSE(G()->m_bWiresTaped);
    // The shovel is let go first, so that the tape is the thing held at the next tap.
    app->m_Cursor.DetachWidget();
    Run(30);
    HoldItem("inventory_scotch");
    Tap("Target_Tape");
    // The right item is used up: it leaves the inventory and the cursor in the same click that
    // sets the flag.
    EXPECT_TRUE(G()->m_bWiresTaped);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_scotch"));
    EXPECT_EQ(Held(), nullptr);
    // Taping closes the view by itself, and with it goes the spot in the scene, so the finished
    // wires cannot be opened again.
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom3; }, 5000));
    Run(500);
    EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Zoom3"));
    EXPECT_FALSE(Visible("wire"));
}

TEST_F(GeneratorTest, TheStarterNamesWhatIsMissingAndStartsTheGeneratorOnce)
{
    StartSilent();
    struct Case {
        bool fuel, cutOut;
        const char* comment;
        bool started;
    };
    // When both are missing the gas is named, so fuel is checked before the cut-out. An empty
    // comment means that the start succeeds.
    const Case cases[] = {
        {false, true, "It seems that generator can't be started due to absence of gas...", false},
        {true, false, "It seems that generator can't be started due to absence of cut-out...", false},
        {false, false, "It seems that generator can't be started due to absence of gas...", false},
        {true, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EnterStarted([&](TScreen_3_3& g) {
            g.m_bInstructionGlued = true;
            g.m_bLeverSet = true;
            g.m_bGeneratorStarted = false;
            g.m_bCanOnGeneratorUsed = c.fuel;
            g.m_bCutOutSet = c.cutOut;
        });
        G()->ShowZoom4(kOpen, kAtOnce);
        // The lever's flag is set directly above, without the click that gives the starter its
        // target, so the target is added by hand.
        G()->AddTargetObject("zoom_4_lever_2", 14);
        ClearComment();
        // Set up before the tap and read by PlayedOnce after it; the two must enclose the tap for
        // the check to mean anything.
        MarkLooping(80);
        Tap("zoom_4_lever_2");
        EXPECT_TRUE(PlayedOnce(80));
        // The lever moves and sounds in every case, also when the start fails. What differs is the
        // comment, the flag, the loop 82 and the scene's running animation.
        EXPECT_TRUE(Playing("screen\\screen_3_3\\zoom_4\\lever.xml"));
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_EQ(G()->m_bGeneratorStarted, c.started);
        EXPECT_EQ(Looping(82), c.started);
        EXPECT_EQ(Playing("screen\\screen_3_3\\generator_main.xml"), c.started);
    }
    // A second start changes nothing more.
    StopAnimations();
    Tap("zoom_4_lever_2");
    // The last case left the generator running, and the animations were stopped before this tap,
    // so butterfly_2 playing here could only come from a second start.
    EXPECT_FALSE(Playing("screen\\screen_3_3\\zoom_4\\butterfly_2.xml"));
}

TEST_F(GeneratorTest, TheGeneratorTakesFuelCutOutAndLeverOnlyFromTheRightItem)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) { g.m_bInstructionGlued = true; });
    G()->ShowZoom4(kOpen, kAtOnce);
    ClearComment();
    Tap("Target_Can");
    EXPECT_EQ(Comment(), "It's a good idea to fuel the generator...");
    Tap("zoom_4_tube_stencil");
    EXPECT_EQ(Comment(), "The tube is missing here.");
    // The lever is tried on the cut-out's place first. It is refused with the same words as an
    // empty hand and is not used up, for the next tap sets it where it belongs.
    HoldItem("inventory_lever");
    ClearComment();
    Tap("zoom_4_tube_stencil");
    EXPECT_EQ(Comment(), "The tube is missing here.");
    EXPECT_FALSE(G()->m_bCutOutSet);
    Tap("zoom_4_lever_stencil");
    EXPECT_TRUE(G()->m_bLeverSet);
    // Setting the lever is what gives the starter its target; until then there is nothing to pull.
    // The stencil makes way for the lever's picture.
    EXPECT_TRUE(HasTargetRecord(kGenerator, "zoom_4_lever_2"));
    EXPECT_TRUE(Visible("zoom_4_lever_2"));
    EXPECT_FALSE(Visible("zoom_4_lever_stencil"));

    HoldItem("inventory_tube");
    Tap("zoom_4_tube_stencil");
    EXPECT_TRUE(G()->m_bCutOutSet);
    EXPECT_TRUE(Visible("zoom_4_tube"));

    // Fuelling uses the can up and removes its target, so the generator cannot be fuelled twice.
    HoldItem("inventory_canwithgas");
    MarkLooping(81);
    Tap("Target_Can");
    EXPECT_TRUE(PlayedOnce(81));
    EXPECT_TRUE(G()->m_bCanOnGeneratorUsed);
    EXPECT_FALSE(HasTargetRecord(kGenerator, "Target_Can"));
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_canwithgas"));

    Tap("zoom_4_door_close");
    // The door counts as opened when its animation ends, not at the click.
    ASSERT_TRUE(RunOut("screen\\screen_3_3\\zoom_4\\door.xml"));
    Run(50);
    EXPECT_TRUE(G()->m_bGeneratorDoorOpened);
    EXPECT_FALSE(HasTargetRecord(kGenerator, "zoom_4_door_close"));
}

TEST_F(GeneratorTest, TheButtonPanelConnectsOnlyOnItsCodeAndResetsOtherwise)
{
    StartSilent();
    struct Case {
        const char* name;
        std::vector<int> presses;
        bool end;
        bool connected;
        size_t left;
    };
    // Taken from the scene's own constant, so a change of the code there needs no change here. The
    // cases below count on its being four presses long.
    const std::vector<int> code(std::begin(TScreen_3_3::kConnectionCode), std::end(TScreen_3_3::kConnectionCode));
    std::vector<int> wrong = code;
    // This gives a wrong order only while the first two numbers of the code differ.
    std::swap(wrong[0], wrong[1]);
    std::vector<int> five = code;
    five.push_back(code[0]);
    const std::vector<int> three(code.begin(), code.begin() + 3);
    // The last column is the number of presses still remembered. A wrong order with END and a
    // fifth press both empty the list; END after three presses changes nothing, so 3 remain; the
    // accepted code stays in the list as 4.
    const Case cases[] = {
        {"the code", code, true, true, 4},
        {"a wrong order", wrong, true, false, 0},
        {"a fifth press", five, false, false, 0},
        {"fewer than four", three, true, false, 3},
        {"the code without END", code, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterStarted([](TScreen_3_3& g) {
            g.m_bInstructionGlued = g.m_bGeneratorFixed = g.m_bGeneratorStarted = true;
            g.m_bGeneratorConnectedToNetwork = false;
        });
        // The saved records of the case before may lack the view's target.
        G()->AddTargetObject("Target_Zoom4", 13);
        // Some cases leave presses behind, 4 after the right code and 3 after the short one, and
        // these would count toward the next case.
        G()->m_PressedButtons.clear();
        G()->ShowZoom4(kOpen, kAtOnce);
        // The panel's targets depend on the flags set above, so a missing END button stops the
        // test here instead of looking like a refused code.
        ASSERT_TRUE(HasTargetRecord(kGenerator, "zoom_4_button_END"));
        for (int press : c.presses)
            Tap("zoom_4_button_" + std::to_string(press));
        if (c.end)
            Tap("zoom_4_button_END");
        EXPECT_EQ(G()->m_bGeneratorConnectedToNetwork, c.connected);
        EXPECT_EQ(G()->m_PressedButtons.size(), c.left);
        // Connecting removes the way into the view; any other outcome must leave it, or the player
        // could not try again.
        EXPECT_EQ(HasTargetRecord(kGenerator, "Target_Zoom4"), !c.connected);
        // The END button answers with its animation whether or not the code is accepted.
        if (c.end) {
            EXPECT_TRUE(Playing("screen\\screen_3_3\\zoom_4\\button_red.xml"));
        }
        if (c.connected) {
            // The connection opens the next step, the wires, and marks it with a sparkle. The view
            // then closes by itself, and the completion animation starts after that, hence two
            // waits in this order.
            EXPECT_EQ(TargetCursor("Target_Zoom3"), 13);
            EXPECT_TRUE(Playing("screen\\screen_3_3\\sparkle_animation.xml"));
            ASSERT_TRUE(RunUntil([&] { return !G()->m_bZoom4; }, 8000));
            EXPECT_TRUE(RunUntil([&] { return Playing("screen\\screen_3_3\\puzzle_3_3a_complete.xml"); }, 3000));
        }
    }
}

TEST_F(GeneratorTest, TheButtonsHintPlaysOnTheFirstOpeningOfTheRepairedPanelOnly)
{
    StartSilent();
    EnterStarted([](TScreen_3_3& g) { g.m_bInstructionGlued = g.m_bGeneratorFixed = true; });
    G()->ShowZoom4(kOpen, kAtOnce);
    EXPECT_TRUE(Playing("screen\\screen_3_3\\zoom_4\\buttons_hint.xml"));
    // The flag, not the animation, remembers that the hint was shown, so it is set as soon as the
    // animation starts.
    EXPECT_TRUE(G()->m_bButtonsAnimPlayed);
    G()->ShowZoom4(kClose, kAtOnce);
    // Without this the hint from the first opening might still be running and be taken for a
    // second one.
    StopAnimations();
    G()->ShowZoom4(kOpen, kAtOnce);
    EXPECT_FALSE(Playing("screen\\screen_3_3\\zoom_4\\buttons_hint.xml"));
}

} // namespace
