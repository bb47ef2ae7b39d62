// The windmill's barrels: the decay, a push from rest never fast, the time counted only while all
// five turn fast, the three lock stages each once, the frame for any angle, the windmill on its mount,
// clicks with an item held, the skip offered on each entry once the windmill is set, the lever, and
// the element with the time in whole seconds.
#include <cmath>

#include "scenes/GameHarness.h"

#include "core/GameClock.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_4A.h"

using namespace gametest;

namespace {

constexpr float kPi = 3.14159265f;

// Fixture that starts each test inside the barrels screen with puzzle pointing at the live scene.
// Tests write its fields directly and then either call TurnBarrels with a chosen step, which
// leaves the clock out, or let Update and Run work from the game clock.
class BarrelsTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_PUZZLE_2_4A);
        puzzle = ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A);
        // A fatal failure in SetUp keeps the test body from running, so the tests use puzzle
        // without checking it for null.
        ASSERT_NE(puzzle, nullptr);
    }
    // Calls the scene's click handler directly, with no mouse position and no time passing, so
    // several clicks in a row see no decay between them. A missing widget ends only this helper;
    // the calling test goes on.
    void Click(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        puzzle->OnTargetClick(w);
    }
    void GiveWindmill() { app->m_Inventory.AddItem("Windmill", "inventory_windmill", 0, false, false); }
    // Puts the item on the cursor without a click in the strip. The item has to be in the
    // inventory first, so that its widget can be found.
    void HoldItem(const char* item)
    {
        hxWidget* w = gLayoutManager->FindWidget(item);
        ASSERT_NE(w, nullptr) << item;
        app->m_Cursor.AttachWidget(w, 2, false);
    }
    void SetSpeeds(float s1, float s2, float s3, float s4, float s5)
    {
        const float speeds[] = {s1, s2, s3, s4, s5};
        // speeds has five entries, so kBarrels must not grow past five without more parameters
        // here, or the loop would read beyond the array.
        for (int i = 0; i < TPuzzle_2_4A::kBarrels; ++i)
            puzzle->m_Barrels[i].fSpeed = speeds[i];
    }
    bool HasTarget(const std::string& name)
    {
        for (const TargetObject& t : puzzle->m_TargetObjects)
            if (t.Widget == name)
                return true;
        return false;
    }
    // Takes the hint text and empties it, so each call returns only what was said since the last
    // one. A call whose result is ignored throws away older text.
    std::string Said()
    {
        std::string text = app->m_HintWindow->HintBoxText;
        app->m_HintWindow->HintBoxText.clear();
        return text;
    }
    TPuzzle_2_4A* puzzle = nullptr;
};

TEST_F(BarrelsTest, TheBarrelsSlowByThreeTenthsASecondAndTurnByTheirSpeed)
{
    struct Case {
        float speed, dt, speedAfter;
    };
    // The loss is proportional to the speed: 2.0 over 0.1 s loses 2.0 * 0.3 * 0.1 = 0.06 and
    // leaves 1.94. A negative speed shrinks toward zero in the same way, and a step of zero
    // changes nothing.
    const Case cases[] = {{2.0f, 0.1f, 1.94f}, {2.0f, 0.05f, 1.97f}, {-1.5f, 0.1f, -1.455f}, {3.0f, 0.0f, 3.0f}};
    for (const Case& c : cases) {
        SetSpeeds(c.speed, c.speed, c.speed, c.speed, c.speed);
        puzzle->m_Barrels[2].fAngle = 1.0f;
        puzzle->TurnBarrels(c.dt);
        EXPECT_NEAR(puzzle->m_Barrels[2].fSpeed, c.speedAfter, 1e-5) << c.speed << " " << c.dt;
        // The angle moves by the speed after the decay: 1.0 + 1.94 * 0.1 = 1.194. Using the speed
        // before it would give 1.2, well outside the tolerance.
        EXPECT_NEAR(puzzle->m_Barrels[2].fAngle, 1.0f + c.speedAfter * c.dt, 1e-5) << c.speed << " " << c.dt;
    }
}

TEST_F(BarrelsTest, OnePushFromRestIsNeverFastAndTimeCountsOnlyWhileAllFiveAre)
{
    // Power is switched on by the flag alone, so the barrels accept clicks without the windmill
    // being set on its mount.
    puzzle->m_bFanSet = true;
    for (int i = 1; i <= 5; ++i)
        Click("puzzlea_mantra_" + std::to_string(i));
    // Widget names count from 1 and m_Barrels from 0, so puzzlea_mantra_5 is entry 4. One click
    // adds exactly 1.0, and any decay at all takes it below that.
    EXPECT_FLOAT_EQ(puzzle->m_Barrels[4].fSpeed, 1.0f);
    puzzle->TurnBarrels(0.01f);
    EXPECT_LT(puzzle->m_Barrels[4].fSpeed, 1.0f);
    EXPECT_EQ(puzzle->m_fPuzzleTimeAcc, 0.0f);

    struct Case {
        const char* what;
        float speeds[5];
        bool counts;
    };
    // The 1.02 barrel starts above 1 but decays to 1.02 * 0.97 = 0.9894 within the step, and that
    // one barrel stops the count for all. The last row shows that the size of the speed matters,
    // not its sign.
    const Case cases[] = {
        {"all five fast", {2, 2, 2, 2, 2}, true},
        {"four of five", {2, 2, 2, 2, 1.02f}, false},
        {"the first slow", {0.5f, 2, 2, 2, 2}, false},
        {"turning backwards counts", {-2, 2, 2, -2, 2}, true},
    };
    for (const Case& c : cases) {
        SetSpeeds(c.speeds[0], c.speeds[1], c.speeds[2], c.speeds[3], c.speeds[4]);
        // Starting at 1.0 keeps the total below the first stage's two seconds, so no stage starts
        // in these cases.
        puzzle->m_fPuzzleTimeAcc = 1.0f;
        puzzle->TurnBarrels(0.1f);
        EXPECT_NEAR(puzzle->m_fPuzzleTimeAcc, c.counts ? 1.1f : 1.0f, 1e-6) << c.what;
    }

    // A paused game clock adds nothing, however many updates run.
    SetSpeeds(3, 3, 3, 3, 3);
    puzzle->m_fPuzzleTimeAcc = 1.0f;
    PauseGameTime(true);
    // The last update time is brought up to the paused clock, so that no gap from before the pause
    // is counted by the first Update. The barrels are all fast here, so only a zero step can keep
    // the total at 1.0.
    puzzle->m_fLastTime = static_cast<float>(GetGameTime());
    for (int i = 0; i < 3; ++i)
        puzzle->Update();
    PauseGameTime(false);
    EXPECT_FLOAT_EQ(puzzle->m_fPuzzleTimeAcc, 1.0f);
    // A long gap counts as one tenth of a second.
    puzzle->m_fLastTime = static_cast<float>(GetGameTime()) - 5.0f;
    puzzle->Update();
    EXPECT_NEAR(puzzle->m_fPuzzleTimeAcc, 1.1f, 1e-4);
}

TEST_F(BarrelsTest, EachStagePlaysOnceAboveTwoFourAndSixSeconds)
{
    struct Case {
        float time;
        bool rigel0, rigel1, rigel2;
    };
    // Each from no stage played: only the stage of the time's range plays.
    const Case cases[] = {{2.0f, false, false, false}, {2.01f, true, false, false}, {4.0f, true, false, false},
                          {4.01f, false, true, false}, {6.0f, false, true, false},  {6.01f, false, false, true}};
    for (const Case& c : cases) {
        // Both the flags and the animations are cleared, since either one left from the previous
        // case would spoil the checks on the next.
        puzzle->m_bRigel0 = puzzle->m_bRigel1 = puzzle->m_bRigel2 = false;
        StopAnimations();
        // Standing barrels and a zero step leave the time exactly as the case sets it, which
        // matters at the limits.
        SetSpeeds(0, 0, 0, 0, 0);
        puzzle->m_fPuzzleTimeAcc = c.time;
        puzzle->TurnBarrels(0.0f);
        EXPECT_EQ(puzzle->m_bRigel0, c.rigel0) << c.time;
        EXPECT_EQ(puzzle->m_bRigel1, c.rigel1) << c.time;
        EXPECT_EQ(puzzle->m_bRigel2, c.rigel2) << c.time;
        EXPECT_EQ(IsSceneAnimationPlaying("screen\\Puzzle_2_4A\\cyl_1.xml"), c.rigel0) << c.time;
        EXPECT_EQ(IsSceneAnimationPlaying("screen\\Puzzle_2_4A\\cyl_2.xml"), c.rigel1) << c.time;
        EXPECT_EQ(IsSceneAnimationPlaying("screen\\Puzzle_2_4A\\cyl_3.xml"), c.rigel2) << c.time;
    }
    // A stage played is not played again.
    puzzle->m_bRigel2 = false;
    // A time of 3.0 lies in the first stage's range, so this flag is the only thing that keeps
    // cyl_1 from starting again.
    puzzle->m_bRigel0 = true;
    StopAnimations();
    puzzle->m_fPuzzleTimeAcc = 3.0f;
    puzzle->TurnBarrels(0.0f);
    EXPECT_FALSE(IsSceneAnimationPlaying("screen\\Puzzle_2_4A\\cyl_1.xml"));

    // The third stage's end solves the puzzle and leads back to the statue.
    puzzle->m_fPuzzleTimeAcc = 6.5f;
    // The third stage starts although m_bRigel1 is false here, so it does not depend on the second
    // having played. The solved flag comes only when the animation ends, hence the wait.
    puzzle->TurnBarrels(0.0f);
    ASSERT_TRUE(RunUntil([&] { return puzzle->m_bPuzzleSolved; }, 3000));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 5000));
}

TEST_F(BarrelsTest, TheFrameFollowsTheAngleOfEitherSign)
{
    struct Case {
        float angle, frame;
    };
    // A full turn is 23 frames and the angle is first wrapped into one turn: -pi/2 becomes 3pi/2,
    // which is 0.75 * 23 = 17.25. The last row sits just under a full turn, at 23 - 0.001 * 23 /
    // (2 * pi), and must not round to 23 or 0.
    const Case cases[] = {{0.0f, 0.0f},           {kPi, 11.5f},          {-kPi / 2, 17.25f},
                          {2 * kPi + kPi / 2, 5.75f}, {-4 * kPi - kPi, 11.5f}, {-0.001f, 23.0f - 0.00366f}};
    for (const Case& c : cases)
        EXPECT_NEAR(TPuzzle_2_4A::FrameIndexFor(c.angle), c.frame, 1e-3) << c.angle;
    // The values are speed, then angle. With no speed and a zero step, TurnBarrels only writes the
    // frame of the given angle to the widget, here number 4 for entry 3.
    puzzle->m_Barrels[3] = {0.0f, -kPi / 2};
    puzzle->TurnBarrels(0.0f);
    EXPECT_NEAR(std::stof(Prop("puzzlea_mantra_4", "TileAnimFrameIndex")), 17.25f, 1e-3);
}

// The steps share one scene and depend on their order: empty hand, wrong item, windmill, then
// powered barrels. The lever added on the way is held again at the end.
TEST_F(BarrelsTest, TheWindmillIsSetWhileHeldAndABarrelWithAnItemDoesNothing)
{
    // Nothing held: a comment on the mount, and the barrels have no energy.
    Said();
    Click("Target_Mill");
    EXPECT_EQ(Said(), "It's something missing here...");
    Click("puzzlea_mantra_2");
    EXPECT_EQ(Said(), "There's no energy to turn barrels...");
    EXPECT_EQ(puzzle->m_Barrels[1].fSpeed, 0.0f);

    // Another item held: nothing at all.
    app->m_Inventory.AddItem("Lever", "inventory_lever_nepal", 0, false, false);
    ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_lever_nepal"));
    Click("Target_Mill");
    Click("puzzlea_mantra_2");
    // The text was emptied by the last Said, so an empty result means that neither the mount nor
    // the barrel commented on the wrong item.
    EXPECT_EQ(Said(), "");
    EXPECT_FALSE(puzzle->m_bFanSet);
    app->m_Cursor.AttachWidget(nullptr, 0, false);

    GiveWindmill();
    ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_windmill"));
    // This single click has to do everything checked below: set the flag, remove the mount's
    // target, take the windmill from both inventory and cursor, offer the skip and show the
    // windmill.
    Click("Target_Mill");
    EXPECT_TRUE(puzzle->m_bFanSet);
    EXPECT_FALSE(HasTarget("Target_Mill"));
    EXPECT_FALSE(app->m_pInventory->HasItem("inventory_windmill"));
    EXPECT_EQ(app->m_Cursor.GetAttachedWidget(), nullptr);
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "p_2_4a_skip");
    EXPECT_EQ(Prop("puzzlea_wind_1", "Visible"), "1");
    EXPECT_EQ(Prop("puzzlea_wind_2", "Visible"), "1");

    // Powered: a click pushes the barrel of its number; with an item held it does nothing.
    Click("puzzlea_mantra_2");
    Click("puzzlea_mantra_2");
    // Pushes add up: two clicks with no update between them give 1.0 + 1.0.
    EXPECT_FLOAT_EQ(puzzle->m_Barrels[1].fSpeed, 2.0f);
    ASSERT_NO_FATAL_FAILURE(HoldItem("inventory_lever_nepal"));
    Click("puzzlea_mantra_5");
    EXPECT_EQ(puzzle->m_Barrels[4].fSpeed, 0.0f);
}

TEST_F(BarrelsTest, TheSkipIsOfferedOnEachEntryOnceTheWindmillIsSetAndSolves)
{
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    // The flag is set without a click on the mount, so the skip seen below can only come from
    // entering the screen.
    puzzle->m_bFanSet = true;
    // Leaving the screen ends the skip mode, so the second visit shows that entering offers it
    // again and not just the first time.
    for (int visit = 0; visit < 2; ++visit) {
        app->SetState(STATE_SCREEN_2_4, false);
        EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
        StopAnimations();
        app->SetState(STATE_PUZZLE_2_4A, false);
        Run(200);
        EXPECT_TRUE(app->m_HintManager->m_bSkipMode) << visit;
        EXPECT_EQ(app->m_HintManager->m_CallBackName, "p_2_4a_skip");
        EXPECT_EQ(Prop("puzzlea_wind_1", "Visible"), "1");
    }
    // Called directly, without the hint button or its charging. The puzzle is solved at once,
    // while the change of screen takes time.
    puzzle->OnPuzzleSkip();
    EXPECT_TRUE(puzzle->m_bPuzzleSolved);
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_4, 5000));
}

TEST_F(BarrelsTest, TheHintPointsToTheLeverThenTheWindmillThenTheBarrels)
{
    ASSERT_TRUE(puzzle->MakeHint());
    // The hint for the lever is given without text; the later hints speak.
    EXPECT_EQ(Said(), "");
    hxWidget* lever = gLayoutManager->FindWidget("puzzlea_lever_nepal");
    PickableObject* record = nullptr;
    // The record is a pointer into the scene's own list, so it is used for the click before
    // anything can change that list.
    for (PickableObject& p : puzzle->m_PickableObjects)
        if (p.widgetName == "puzzlea_lever_nepal")
            record = &p;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Prop("puzzlea_lever_nepal_sh", "Visible"), "1");
    puzzle->OnPickableObjectClick(lever, record);
    EXPECT_TRUE(Hints()->m_bLeverPicked);
    EXPECT_EQ(Prop("puzzlea_lever_nepal_sh", "Visible"), "0");
    Run(2000);

    struct Case {
        bool windmillHeld, fanSet;
        const char* text;
    };
    // The rows build on each other, because the windmill is never taken out of the inventory
    // again. In the last row it is still held while the flag is set, which shows that the flag
    // decides first.
    const Case cases[] = {
        {false, false, "I need to find and set fan to power the device to unlock door..."},
        {true, false, "I should set wind mill here..."},
        {true, true, "I need to speed up all barrels to open the door..."},
    };
    for (const Case& c : cases) {
        // The check keeps the third row from adding a second windmill.
        if (c.windmillHeld && !app->m_pInventory->HasItem("inventory_windmill"))
            GiveWindmill();
        puzzle->m_bFanSet = c.fanSet;
        Said();
        EXPECT_TRUE(puzzle->MakeHint());
        EXPECT_EQ(Said(), c.text);
    }
    // The highlight stays hidden on later entries.
    app->SetState(STATE_SCREEN_2_4, false);
    StopAnimations();
    app->SetState(STATE_PUZZLE_2_4A, false);
    Run(200);
    EXPECT_EQ(Prop("puzzlea_lever_nepal_sh", "Visible"), "0");
}

TEST_F(BarrelsTest, TheElementKeepsItsOrderAndTheTimeInWholeSeconds)
{
    puzzle->m_bFanSet = true;
    // The saved time is cut, not rounded: 4.9 is written as 4, so a reload can lose up to a second
    // of progress but never adds any.
    puzzle->m_fPuzzleTimeAcc = 4.9f;
    puzzle->m_bRigel0 = true;
    puzzle->m_bRigel1 = true;
    puzzle->SaveState();
    TiXmlElement* element = ClassElement("Puzzle_2_4A");
    ASSERT_NE(element, nullptr);
    // The whole list is compared in order, so a new, renamed or moved attribute fails here.
    EXPECT_EQ(Attributes(element), (std::vector<std::string>{"version", "m_bPuzzleSolved", "m_bFanSet",
                                                              "m_fPuzzleTimeAcc", "m_bRigel0", "m_bRigel1",
                                                              "m_bRigel2"}));
    EXPECT_EQ(Children(element), (std::vector<std::string>{"HiddenObjectGame"}));
    EXPECT_STREQ(element->Attribute("m_fPuzzleTimeAcc"), "4");
    EXPECT_STREQ(element->Attribute("m_bFanSet"), "1");
    EXPECT_STREQ(element->Attribute("m_bRigel2"), "0");

    // Read back: fractions kept, a missing attribute as 0.
    struct Case {
        const char* time;
        float value;
    };
    const Case cases[] = {{"4.5", 4.5f}, {"6", 6.0f}, {nullptr, 0.0f}};
    for (const Case& c : cases) {
        if (c.time)
            element->SetAttribute("m_fPuzzleTimeAcc", c.time);
        else
            element->RemoveAttribute("m_fPuzzleTimeAcc");
        element->RemoveAttribute("m_bRigel1");
        // The member is set to true while its attribute is gone, so false after loading proves
        // that the load wrote the default and did not leave the old value.
        puzzle->m_bRigel1 = true;
        // The load reads the element edited above. SaveState is not called again in the loop, so
        // the other attributes keep their first saved values.
        puzzle->LoadState(true);
        EXPECT_FLOAT_EQ(puzzle->m_fPuzzleTimeAcc, c.value) << (c.time ? c.time : "missing");
        EXPECT_TRUE(puzzle->m_bRigel0);
        EXPECT_FALSE(puzzle->m_bRigel1);
        EXPECT_TRUE(puzzle->m_bFanSet);
    }
}

} // namespace
