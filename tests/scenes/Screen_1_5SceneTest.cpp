// Scene 1_5 on the sample data, by its parts: the entry and the views saved open, the way on, the bark
// and the bird, the nest, the well, zoom 4 and its cut-scene, the hints, and counts a profile may bend.
#include "NestHarness.h"

#include "hogame/TZoomScreenFrame.h"

using namespace nesttest;

namespace {

// Both helpers work on the scene pointer "nest", so a test that re-enters or restarts the scene
// has to fetch it anew before calling them. A fatal assertion in a helper only leaves the helper,
// so callers wrap the calls in ASSERT_NO_FATAL_FAILURE to stop the test as well.
class NestSceneTest : public EnteredNestTest {
protected:
    // One machete hit on the bark with the machete on the cursor, run to its end.
    void Hit()
    {
        // After one of the first three hits the machete is back on the cursor, so it is given and
        // held only when missing. That lets Hit be called at any count from 0 to 3 without
        // preparation.
        if (HeldName() != "inventory_machete") {
            if (!HasItem("inventory_machete"))
                Give("inventory_machete");
            ASSERT_NO_FATAL_FAILURE(Hold("inventory_machete"));
        }
        // Read before the click, because the animation to wait for is named after the coming hit:
        // with 3 hits done, the wait is for layer4.xml.
        const int before = nest->m_iMacheteHits;
        ASSERT_NO_FATAL_FAILURE(Target("zoom1_machete_target"));
        ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_1\\layer" + std::to_string(before + 1) + ".xml"));
    }
    // Returns only once the opening has settled, so that the clicks which follow land on an open
    // view and not on a moving one.
    void OpenZoom1()
    {
        ASSERT_NO_FATAL_FAILURE(Target("Target_Zoom1"));
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(nest->m_bZoom1);
    }
};

TEST_F(NestSceneTest, AFirstVisitShowsTheBirdOnItsNestEveryWayAndNoPieceOrWater)
{
    EXPECT_EQ(nest->m_iCurState, 1);
    EXPECT_EQ(Prop("bird", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("fly_loop", "Color"), "0x00000000");
    for (const char* target : {"Target_Zoom1", "Target_Zoom3", "Target_Zoom4", "Target_Puzzle", "Target_Screen_1_6"})
        EXPECT_EQ(Prop(target, "Visible"), "1") << target;
    // The pieces exist twice, and the two sets are hidden by different properties: those in the
    // scene by their Color, those of the statue view by Visible. Both have to be checked to know
    // that no piece shows.
    for (int i = 1; i <= TScreen_1_5::kParts; ++i) {
        EXPECT_EQ(Prop("part_" + std::to_string(i), "Color"), "0x00ffffff") << i;
        EXPECT_EQ(Prop("puzzlea_part_" + std::to_string(i), "Visible"), "0") << i;
    }
    for (const char* water : {"water_2", "water_2b", "water_cup_begin", "water_loop", "vedro_up"})
        EXPECT_EQ(Prop(water, "Visible"), "0") << water;
    EXPECT_FALSE(nest->m_bZoom1 || nest->m_bZoom3 || nest->m_bZoom4 || nest->m_bZoomPuzzle);
}

TEST_F(NestSceneTest, OnlyTheFirstViewSavedOpenIsOpenedAgainWithoutTheTween)
{
    struct Case {
        bool zoom1, zoom3, zoom4, puzzle;
        int opened; // 1, 3, 4, or 5 for the puzzle
    };
    // The views are tried in the order 1, 3, 4, puzzle, and the first flag found set wins. In the
    // second row zoom 3, zoom 4 and the puzzle are marked open: zoom 3 opens and the other two
    // flags must read false afterwards.
    const Case cases[] = {
        {true, true, false, false, 1},
        {false, true, true, true, 3},
        {false, false, true, true, 4},
        {false, false, false, true, 5},
    };
    for (const Case& c : cases) {
        nest->m_bZoom1 = c.zoom1;
        nest->m_bZoom3 = c.zoom3;
        nest->m_bZoom4 = c.zoom4;
        nest->m_bZoomPuzzle = c.puzzle;
        // The flags are set before the re-entry because entering the scene is what acts on them.
        Reenter(STATE_SCREEN_1_5, STATE_SCREEN_1_1);
        EXPECT_FALSE(Tweening(Big())) << c.opened;
        EXPECT_EQ(nest->m_bZoom1, c.opened == 1);
        EXPECT_EQ(nest->m_bZoom3, c.opened == 3);
        EXPECT_EQ(nest->m_bZoom4, c.opened == 4);
        EXPECT_EQ(nest->m_bZoomPuzzle, c.opened == 5);
        EXPECT_EQ(Prop("puzzlea_part_1", "Visible"), c.opened == 5 ? "1" : "0") << c.opened;
        EXPECT_FALSE(TrailerShown()) << "an untweened view plays nothing";
        nest->m_bZoom1 = nest->m_bZoom3 = nest->m_bZoom4 = nest->m_bZoomPuzzle = false;
    }
}

TEST_F(NestSceneTest, TheWayOnLeadsToThePictureUntilItsDifferencesAreFoundThenToTheDoor)
{
    // The picture's state alone decides where the way leads: 0 gives STATE_SCREEN_1_6A, 1 gives
    // STATE_SCREEN_1_6B.
    for (const auto& [found, state] : {std::pair{0, STATE_SCREEN_1_6A}, std::pair{1, STATE_SCREEN_1_6B}}) {
        // The first pass ends in the picture's scene, so each pass goes back to 1_5, lets it run
        // in, and takes the scene pointer again.
        app->SetState(STATE_SCREEN_1_5, false);
        Run(1200);
        nest = Nest();
        auto* picture = dynamic_cast<THiddenObjectGame*>(app->GetScene(STATE_SCREEN_1_6A));
        ASSERT_NE(picture, nullptr);
        // Set directly on the picture's own scene object, which spares the test from playing the
        // differences.
        picture->m_iCurState = found;
        Target("Target_Screen_1_6");
        // A structured binding cannot be captured before C++20 in every compiler: clang 14 refuses it.
        const GameState wanted = state;
        EXPECT_TRUE(RunUntil([&] { return app->m_iState == wanted; }, 3000)) << found;
    }
}

TEST_F(NestSceneTest, TheBarkAsksForTheMacheteAndIgnoresAnythingElse)
{
    ASSERT_NO_FATAL_FAILURE(OpenZoom1());
    // The comment is cleared before each click, so that the text compared can only come from that
    // click. The empty hand gets a remark; the wrong item gets none, counts no hit and stays on
    // the cursor.
    ClearComment();
    Target("zoom1_machete_target");
    EXPECT_EQ(Comment(), "Usually there are some termits under the bark.");
    ClearComment();
    HoldNew("inventory_spike");
    Target("zoom1_machete_target");
    Run(200);
    EXPECT_EQ(Comment(), "");
    EXPECT_EQ(nest->m_iMacheteHits, 0);
    EXPECT_EQ(HeldName(), "inventory_spike");
}

TEST_F(NestSceneTest, FourHitsTakeTheBarkOffThenTheZoomClosesSolvedAndTheBirdFlies)
{
    ASSERT_NO_FATAL_FAILURE(OpenZoom1());
    Give("inventory_machete");
    // The first three hits are made step by step instead of through Hit, because Hit returns only
    // when the animation is over and the state in the middle of a hit is checked here too.
    for (int hit = 1; hit <= 3; ++hit) {
        ASSERT_NO_FATAL_FAILURE(Hold("inventory_machete"));
        Target("zoom1_machete_target");
        // Kept short so that the checks below fall within the hit's animation; the count and the
        // machete's return are checked after it has run out.
        Run(30);
        // During the hit the bark takes no clicks, the zoom cannot be closed, the machete is at work.
        EXPECT_EQ(Prop("zoom1_machete_target", "IgnoreMouseClicks"), "1") << hit;
        EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "") << hit;
        EXPECT_EQ(Held(), nullptr) << hit;
        ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_1\\layer" + std::to_string(hit) + ".xml"));
        EXPECT_EQ(nest->m_iMacheteHits, hit);
        EXPECT_EQ(HeldName(), "inventory_machete") << hit;
        EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "S15_ZOOM1_CLOSE") << hit;
        EXPECT_EQ(Prop("zoom1_layer_" + std::to_string(hit), "Color"), "0x00000000");
        EXPECT_TRUE(HasTarget("zoom1_machete_target"));
        EXPECT_TRUE(nest->m_bZoom1);
    }
    // The last hit ends differently from the three before: the target is gone, the machete goes
    // back to the inventory instead of the cursor, and the frame starts its solved closing.
    ASSERT_NO_FATAL_FAILURE(Hit());
    EXPECT_EQ(nest->m_iMacheteHits, 4);
    EXPECT_FALSE(HasTarget("zoom1_machete_target"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(HasItem("inventory_machete"));
    EXPECT_TRUE(Location()->m_bMachetteUsedOnWood);
    EXPECT_TRUE(ClosingSolved());
    // The order matters to a saved game: the zoom's flag is cleared by the time the flight plays,
    // but m_bBirdAway is set only when the flight has run out. In between, four hits with the bird
    // not yet away is a valid state.
    ASSERT_TRUE(RunUntil([&] { return Playing(kBirdFlyAway); }, 5000));
    EXPECT_FALSE(nest->m_bZoom1);
    EXPECT_FALSE(nest->m_bBirdAway);
    ASSERT_TRUE(RunOut(kBirdFlyAway));
    EXPECT_TRUE(nest->m_bBirdAway);
    EXPECT_EQ(Prop("bird", "Color"), "0x00000000");
    EXPECT_EQ(Prop("fly_loop", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("Target_Zoom1", "Visible"), "0");
    EXPECT_EQ(SavedNow("m_bBirdAway"), "1");
}

TEST_F(NestSceneTest, TheWheelStaysInTheNestWhileTheBirdSits)
{
    ClearComment();
    Pick("wheel");
    Run(50);
    EXPECT_EQ(Comment(), "This bird will not allow touching its nest.");
    EXPECT_TRUE(Playing("screen\\screen_1_5\\bird_atack.xml"));
    EXPECT_FALSE(nest->m_bWheelTaken);
    EXPECT_FALSE(HasItem("inventory_wheel_amaz"));
    // Setting the flag by hand skips the bark and the flight; the same pick that was refused above
    // now goes through, so the flag alone guards the wheel.
    nest->m_bBirdAway = true;
    Pick("wheel");
    // The wheel is waited for, as it need not be in the inventory at the moment of the click.
    EXPECT_TRUE(RunUntil([&] { return HasItem("inventory_wheel_amaz"); }, 3000));
    EXPECT_TRUE(nest->m_bWheelTaken);
    EXPECT_EQ(Prop("bird_nest_c", "Visible"), "0");
}

TEST_F(NestSceneTest, TheWellAsksForTheWheelWhichBringsTheStoneUp)
{
    Target("Target_Zoom3");
    ASSERT_TRUE(Settle());
    ClearComment();
    Target("zoom_3_wheel_stencil");
    EXPECT_EQ(Comment(), "This well requires the wheel.");
    HoldNew("inventory_wheel_amaz");
    Target("zoom_3_wheel_stencil");
    // Using the wheel takes effect in two steps. The wheel leaves the inventory and its target
    // goes at once, while the bucket's flag and the pickable stone come only after wheel.xml has
    // run out.
    EXPECT_TRUE(nest->m_bWheelInstalled);
    EXPECT_FALSE(HasItem("inventory_wheel_amaz"));
    EXPECT_FALSE(HasTarget("zoom_3_wheel_stencil"));
    EXPECT_FALSE(HasPickable("zoom_3_stone_1"));
    EXPECT_FALSE(nest->m_bBucketUp);
    ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_3\\wheel.xml"));
    EXPECT_TRUE(nest->m_bBucketUp);
    EXPECT_TRUE(HasPickable("zoom_3_stone_1"));
    EXPECT_EQ(Prop("zoom_3_stone_1", "IgnoreMouseClicks"), "0");
    EXPECT_EQ(Prop("vedro_up", "Visible"), "1");
}

// The two items are taken in both orders, once with the solution asked for and once without. The
// first pick must leave the well open, and the second, whichever it is, must close it.
TEST_F(NestSceneTest, TheSecondOfSpikeAndStoneClosesTheWellAsSolvedAndTheCrocodileFlagOnlyWhenAsked)
{
    struct Case {
        const char* first;
        const char* second;
        bool asked;
    };
    for (const Case& c : {Case{"zoom_3_spike", "zoom_3_stone_1", true}, Case{"zoom_3_stone_1", "zoom_3_spike", false}}) {
        Location()->m_bToGetSollutionForCrocodile = c.asked;
        Location()->m_bGotSollutionForCrocodile = false;
        // The second pass needs both items back in the well, so their flags are cleared before the
        // scene is entered again.
        nest->m_bSpikePicked = nest->m_bStonePicked = false;
        nest->m_bBucketUp = true;
        Reenter(STATE_SCREEN_1_5, STATE_SCREEN_1_1);
        nest = Nest();
        // Called directly, in place of mounting the wheel and running its animation, before the
        // stone is picked.
        nest->OnWheelTurned();
        Target("Target_Zoom3");
        ASSERT_TRUE(Settle());
        Pick(c.first);
        Run(50);
        EXPECT_FALSE(ClosingSolved()) << c.first;
        EXPECT_TRUE(nest->m_bZoom3) << c.first;
        Pick(c.second);
        EXPECT_TRUE(ClosingSolved()) << c.second;
        ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoom3; }, 5000)) << c.second;
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Prop("Target_Zoom3", "Visible"), "0");
        // Both items are taken in either case, yet the solution counts as got only if it had been
        // asked for: true in the first pass, false in the second.
        EXPECT_EQ(Location()->m_bGotSollutionForCrocodile, c.asked) << c.first;
    }
}

TEST_F(NestSceneTest, ZoomFourFadesItsTextAndItsFirstTweenedClosingPlaysTheCutSceneOnce)
{
    // Waits for the text to have faded in fully, so that the closing click does not meet a fade
    // still running.
    const auto openZoom4 = [&] {
        Target("Target_Zoom4");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(nest->m_bZoom4);
        ASSERT_TRUE(RunOut("screen\\screen_1_5\\Zoom_4\\text_appear.xml"));
        EXPECT_EQ(Prop("zoom4_text", "Color"), "0xffffffff");
    };
    ASSERT_NO_FATAL_FAILURE(openZoom4());
    ClickAt(20, 20);
    // A click on the frame first fades the text, and the view's flag stays set meanwhile. The
    // short run looks into that stretch, before the closing and the cut-scene.
    Run(30);
    EXPECT_TRUE(Playing("screen\\screen_1_5\\Zoom_4\\text_dissappear.xml"));
    EXPECT_TRUE(nest->m_bZoom4) << "the text goes before the view";
    ASSERT_TRUE(RunUntil([&] { return TrailerShown(); }, 5000));
    EXPECT_FALSE(nest->m_bZoom4);
    EXPECT_TRUE(nest->m_bTrailer105Shown);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_5);
    ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer());

    ASSERT_NO_FATAL_FAILURE(openZoom4());
    ClickAt(20, 20);
    ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoom4; }, 5000));
    ASSERT_TRUE(Settle());
    // Extra time after the closing has settled, so that a cut-scene starting late would still be
    // noticed.
    Run(300);
    EXPECT_FALSE(TrailerShown()) << "only the first closing";
}

TEST_F(NestSceneTest, AHintClosesZoomFourUnfadedAndStillStartsTheCutSceneButNotAfterAReload)
{
    struct Case {
        bool shownBefore;
        bool plays;
    };
    // The flag is set before the re-entry, as a loaded game would bring it. Already shown, the
    // cut-scene stays away; not yet shown, the closing by hint starts it. The flag must read true
    // afterwards either way.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        nest->m_bTrailer105Shown = c.shownBefore;
        Reenter(STATE_SCREEN_1_5, STATE_SCREEN_1_1);
        nest = Nest();
        Target("Target_Zoom4");
        ASSERT_TRUE(Settle());
        // The hint closes the view within the call: the flag is down right after it, with no time
        // run and no text fading out.
        nest->MakeHint();
        EXPECT_FALSE(nest->m_bZoom4);
        EXPECT_FALSE(Playing("screen\\screen_1_5\\Zoom_4\\text_dissappear.xml"));
        ASSERT_TRUE(Settle());
        Run(300);
        EXPECT_EQ(TrailerShown(), c.plays) << c.shownBefore;
        EXPECT_TRUE(nest->m_bTrailer105Shown);
        if (c.plays) {
            ASSERT_NO_FATAL_FAILURE(ClickThroughTrailer());
        }
    }
}

TEST_F(NestSceneTest, HintsFollowTheStoryAndAskTheLocationWhenTheSceneHasNothingToSay)
{
    struct Case {
        const char* name;
        bool beenToPyramid;
        bool sharp;
        int hits;
        bool spike, stone;
        int parts;
        bool result;
        const char* comment;
    };
    // Only the blunt machete with bark left gives false. With the same 3 hits a sharp one gives
    // true, so the sharpness alone makes the difference between those two rows.
    const Case cases[] = {
        {"no pyramid yet", false, true, 0, false, false, 0, true, nullptr},
        {"blunt machete, bark left", true, false, 3, false, false, 0, false, nullptr},
        {"sharp machete, bark left", true, true, 3, false, false, 0, true, nullptr},
        {"bark done, well left", true, true, 4, true, false, 0, true, nullptr},
        {"well done, nine pieces", true, true, 4, true, true, 9, true, nullptr},
    };
    for (const Case& c : cases) {
        Location()->m_bBeenToPyramid = c.beenToPyramid;
        Location()->m_bMachetteSharp = c.sharp;
        nest->m_iMacheteHits = c.hits;
        nest->m_bSpikePicked = c.spike;
        nest->m_bStonePicked = c.stone;
        // Fills the array from its start: 9 parts set indices 0 to 8. The indices count from 0,
        // while the widgets' names count from 1.
        for (int k = 0; k < TScreen_1_5::kParts; ++k)
            nest->m_bPuzzlePart[k] = k < c.parts;
        EXPECT_EQ(nest->MakeHint(), c.result) << c.name;
    }
    struct ViewCase {
        void (TScreen_1_5::*open)(Open, Animated);
        std::function<void()> setUp;
        const char* comment;
    };
    // The table above leaves 4 hits and nine pieces behind, which would make the bark and the
    // statue look finished or nearly so; the open views are to be hinted from the beginning.
    nest->m_iMacheteHits = 0;
    for (int k = 0; k < TScreen_1_5::kParts; ++k)
        nest->m_bPuzzlePart[k] = false;
    // The spike taken: the well's pickable search finds nothing first.
    nest->DeactivatePickableObject("zoom_3_spike", true);
    // The rows depend on their order. The wheel installed by the second row stays installed, so
    // the row that asks for a wheel has to come before it, and likewise the unfinished statue
    // before the finished one.
    const ViewCase views[] = {
        {&TScreen_1_5::SetZoom3, [] {}, "I need some wheel installed here."},
        {&TScreen_1_5::SetZoom3, [&] { nest->m_bWheelInstalled = true; }, "It seems everything is done here..."},
        {&TScreen_1_5::SetZoom1, [] {}, "I can take off the bark using machete."},
        {&TScreen_1_5::SetPuzzleZoom, [] {}, "It seems the statue is broken and I need to fix it..."},
        {&TScreen_1_5::SetPuzzleZoom, [&] { std::fill(std::begin(nest->m_bPuzzlePart), std::end(nest->m_bPuzzlePart), true); },
         "It seems everything is done here..."},
    };
    TScreen_1_5* const scene = nest;
    for (const ViewCase& v : views) {
        // The set-up runs before the view opens, and the comment is cleared only after that, so
        // the text compared is the hint's own.
        v.setUp();
        (scene->*v.open)(kOpen, kAtOnce);
        ClearComment();
        EXPECT_TRUE(scene->MakeHint()) << v.comment;
        EXPECT_EQ(Comment(), v.comment);
        (scene->*v.open)(kClose, kAtOnce);
    }
}

TEST_F(NestSceneTest, TheNestsWheelIsHintedOnlyWithTheBirdGoneAndNoViewButZoomFourOpen)
{
    struct Case {
        const char* name;
        bool birdAway;
        void (TScreen_1_5::*open)(Open, Animated);
        bool hinted;
    };
    // An open view hides the wheel from the hints even with the bird gone, zoom 4 being the
    // exception. A null "open" stands for no view at all.
    const Case cases[] = {
        {"bird on its nest", false, nullptr, false},  {"bird gone", true, nullptr, true},
        {"zoom 1 open", true, &TScreen_1_5::SetZoom1, false}, {"zoom 3 open", true, &TScreen_1_5::SetZoom3, false},
        {"statue open", true, &TScreen_1_5::SetPuzzleZoom, false}, {"zoom 4 open", true, &TScreen_1_5::SetZoom4, true},
    };
    TScreen_1_5* const scene = nest;
    for (const Case& c : cases) {
        scene->m_bBirdAway = c.birdAway;
        if (c.open)
            (scene->*c.open)(kOpen, kAtOnce);
        EXPECT_EQ(scene->CanHintPickableObject("wheel"), c.hinted) << c.name;
        // The spike is the counter-check: neither the bird nor an open view affects its hint, so
        // the rule belongs to the wheel alone.
        EXPECT_TRUE(scene->CanHintPickableObject("zoom_3_spike")) << c.name;
        if (c.open)
            (scene->*c.open)(kClose, kAtOnce);
    }
}

TEST_F(NestSceneTest, AHitCountOutsideZeroToFourReadsAsItsNearestEnd)
{
    // A saved count is clamped to the range 0 to 4: "9" reads as 4 and "-1" as 0, while "3" lies
    // inside and is kept.
    for (const auto& [saved, read] : {std::pair{"9", 4}, std::pair{"-1", 0}, std::pair{"3", 3}}) {
        Reenter(STATE_SCREEN_1_5, STATE_SCREEN_1_1);
        XmlElementRef element = FindSceneState("Screen_1_5");
        ASSERT_TRUE(element);
        element.SetAttribute("m_iMacheteHits", saved);
        // 2 is none of the expected results, so a load that left the count untouched would fail in
        // every case.
        nest->m_iMacheteHits = 2;
        nest->LoadState(false);
        EXPECT_EQ(nest->m_iMacheteHits, read) << saved;
    }
}

} // namespace
