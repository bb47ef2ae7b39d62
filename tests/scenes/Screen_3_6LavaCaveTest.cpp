// The lava cave: the stones that rise once the mine's bas-relief is done, the seven steps over them and
// the skip, the lights, the rope, the Quorvane with the cave's cut-scene and the closing cut-scenes into
// location 2, the way back, and what the scene element keeps.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/TTrailer.h"
#include "hogame/THintManager.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_3_6.h"

using namespace gametest;

namespace {

// Paths that the tests pass to Playing and Anim. The first three belong to the stones and the
// shine that follows the seventh step. The last three are the parts of the cave's cut-scene in
// playing order: the opening, the loop that waits for a click, and the fade-out after it.
constexpr const char* kStonesUp = "screen\\screen_3_6\\stone_up.xml";
constexpr const char* kStonesDown = "screen\\screen_3_6\\stone_down.xml";
constexpr const char* kShine = "screen\\screen_3_6\\scull_shine.xml";
constexpr const char* kStart = "Screen\\Trailer0306A\\Start.xml";
constexpr const char* kLoop = "Screen\\Trailer0306A\\loop1.xml";
constexpr const char* kCutFadeOut = "screen\\Trailer0306A\\fadeout.xml";
// The order of the entries is the rule under test. The stone at index i is the step that brings
// m_iStepCnt to i + 1 and belongs to light l(i + 1), so r_10 at index 4 makes the count 5 and goes
// with l5.
constexpr const char* kPath[] = {"r_1", "r_2", "r_4", "r_7", "r_10", "r_12", "r_14"};

std::string StepAnimation(const std::string& stone) { return "screen\\screen_3_6\\" + stone + ".xml"; }

// The using declarations give these harness members public access because
// TakeTheQuorvaneThroughToLocation2 is a free function working on a fixture reference. A member it
// needs has to be listed here, and Cave() is public for the same reason.
class LavaCaveTest : public GameHarness {
public:
    using GameHarness::app;
    using GameHarness::ClickAt;
    using GameHarness::ClickOn;
    using GameHarness::ClickThrough;
    using GameHarness::Give;
    using GameHarness::Playing;
    using GameHarness::Run;
    using GameHarness::RunUntil;
    using GameHarness::RunUntilState;
    using GameHarness::Target;
    using GameHarness::TrailerRunning;
    using GameHarness::Visible;
    TScreen_3_6* Cave() { return ScreenOf<TScreen_3_6>(STATE_SCREEN_3_6); }

protected:
    TScreen_3_5* Mine() { return ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5); }
    THintManager* HintButton() { return app->m_HintManager.get(); }

    // Writes the mine's two flags directly instead of playing its close-up. Call it before the
    // cave is entered, since the stones' rising is decided on the way in, at the end of the
    // fade-in.
    void SetBasRelief(bool done)
    {
        Mine()->m_bZoom2Done1 = done;
        Mine()->m_bZoom2Done2 = done;
    }
    // The cave entered (from the mine's scene, as a player comes) and its fade-in run out.
    void EnterCave()
    {
        // An animation left from an earlier part of a test would still count as playing and
        // confuse the waits and checks that follow.
        StopAnimations();
        // A test may enter the cave while already in it. Passing through the mine first makes the
        // next SetState a real change of scene, with its own fade-in.
        if (app->m_iState == STATE_SCREEN_3_6)
            app->SetState(STATE_SCREEN_3_5, false);
        app->SetState(STATE_SCREEN_3_6, false);
        // A fatal assertion leaves just this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
        Run(50);
    }
    // The stones risen: the cave entered with the bas-relief done and the rising run out.
    void EnterWithStones()
    {
        SetBasRelief(true);
        ASSERT_NO_FATAL_FAILURE(EnterCave());
        // On a later entry the stones are already up and nothing is rising, so this wait ends at
        // once.
        ASSERT_TRUE(RunUntil([] { return !Playing(kStonesUp); }, 3000));
        Run(50);
    }
    void Step(const std::string& stone) { Target(STATE_SCREEN_3_6, stone); }
    // The stone animations stopped, so that a test sees what its own clicks play.
    void QuietStones()
    {
        // Anim can give null, hence the check before Stop. The animations are merely stopped:
        // m_iStepCnt keeps its value, so this can be called between two steps of one path.
        for (const char* stone : kPath)
            if (AnimationContainer* a = Anim(StepAnimation(stone)))
                a->Stop();
        for (const char* file : {kStonesDown, kShine})
            if (AnimationContainer* a = Anim(file))
                a->Stop();
    }
    // Counts the targets whose name begins with "r_". The call rfind("r_", 0) can match at
    // position 0 only, and the comparison adds 1 or 0. The result is 0 until the stones have risen
    // and 14 afterwards.
    int StoneTargets()
    {
        int n = 0;
        for (const TargetObject& t : Cave()->m_TargetObjects)
            n += t.Widget.rfind("r_", 0) == 0;
        return n;
    }
};

TEST_F(LavaCaveTest, WithTheBasReliefUndoneNoStoneRisesAndTheLavaAnswers)
{
    StartSilent();
    SetBasRelief(false);
    ASSERT_NO_FATAL_FAILURE(EnterCave());
    // Leaves time after the fade-in for a rising that should not happen, so that the checks below
    // do not pass merely by looking too early.
    Run(1000);
    EXPECT_EQ(Cave()->m_iCurState, 0);
    EXPECT_FALSE(Playing(kStonesUp));
    EXPECT_EQ(StoneTargets(), 0);
    EXPECT_TRUE(Visible("hint_target"));
    EXPECT_FALSE(Visible("r_1"));
    EXPECT_FALSE(Visible("r_6_coulisse"));
    EXPECT_FALSE(HintButton()->m_bSkipMode);
    Target(STATE_SCREEN_3_6, "hint_target");
    EXPECT_EQ(Comment(), "I cannot reach the scull because of hot lava.");
    // Only one of the mine's two flags is not enough.
    Mine()->m_bZoom2Done1 = true;
    // The second entry goes out through the mine, so the cave looks at the flags again, this time
    // with m_bZoom2Done1 set and m_bZoom2Done2 still false.
    ASSERT_NO_FATAL_FAILURE(EnterCave());
    EXPECT_EQ(Cave()->m_iCurState, 0);
}

TEST_F(LavaCaveTest, TheStonesRiseAtTheFadeInsEndOnceAndTheSkipIsArmedOnlyThen)
{
    StartSilent();
    SetBasRelief(true);
    // The entry is made by hand here because EnterCave waits out the fade-in, and this test has to
    // see state 0 during the fade and state 1 straight after it.
    StopAnimations();
    app->SetState(STATE_SCREEN_3_6, false);
    Run(50);
    ASSERT_TRUE(Playing(kFadeIn));
    EXPECT_EQ(Cave()->m_iCurState, 0);
    EXPECT_FALSE(Playing(kStonesUp));
    ASSERT_TRUE(RunUntil([] { return !Playing(kFadeIn); }, 3000));
    EXPECT_EQ(Cave()->m_iCurState, 1);
    EXPECT_TRUE(Playing(kStonesUp));
    EXPECT_TRUE(HintButton()->m_bSkipMode);
    EXPECT_EQ(HintButton()->m_CallBackName, "s_3_6_skip");
    // The stones answer clicks once they have risen.
    EXPECT_EQ(StoneTargets(), 0);
    ASSERT_TRUE(RunUntil([] { return !Playing(kStonesUp); }, 3000));
    std::vector<std::string> targets;
    for (const TargetObject& t : Cave()->m_TargetObjects)
        if (t.Widget.rfind("r_", 0) == 0) {
            targets.push_back(t.Widget);
            EXPECT_EQ(t.Cursor, 14) << t.Widget;
        }
    std::vector<std::string> expected;
    // Comparing whole vectors also fixes the order and rules out duplicates: the targets must be
    // exactly r_1 to r_14, in numerical order.
    for (int i = 1; i <= 14; ++i)
        expected.push_back("r_" + std::to_string(i));
    EXPECT_EQ(targets, expected);
    EXPECT_TRUE(Visible("r_14"));
    EXPECT_TRUE(Visible("r_6_coulisse"));
    EXPECT_TRUE(Visible("r_14_coulisse"));
    EXPECT_FALSE(Visible("hint_target"));

    // Another entry keeps the stones up, plays no rising and arms no skip.
    ASSERT_NO_FATAL_FAILURE(EnterCave());
    EXPECT_EQ(Cave()->m_iCurState, 1);
    EXPECT_FALSE(Playing(kStonesUp));
    EXPECT_FALSE(HintButton()->m_bSkipMode);
    EXPECT_EQ(StoneTargets(), 14);
}

TEST_F(LavaCaveTest, OnlyThePathInOrderCountsAndAnyOtherStoneSinksTheStones)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    struct Case {
        std::vector<std::string> clicks;
        int count;
        bool sank; // the last click sank the stones
    };
    const std::vector<std::string> path(std::begin(kPath), std::end(kPath));
    std::vector<std::string> pathThenOff = path;
    pathThenOff.push_back("r_3");
    std::vector<std::string> pathThenFirst = path;
    pathThenFirst.push_back("r_1");
    // The cases cover a right beginning, a wrong stone at the start, in the middle and at the end,
    // and a repeated stone. In the last two the path is already done, so an eighth click, on r_3
    // or again on r_1, leaves the count at 7 and sinks nothing.
    const Case cases[] = {
        {{"r_1"}, 1, false},
        {{"r_1", "r_2", "r_3"}, 0, true},
        {{"r_1", "r_1"}, 0, true},
        {{"r_3"}, 0, true},
        {{"r_2"}, 0, true},
        {{"r_1", "r_2", "r_4", "r_7", "r_10", "r_12"}, 6, false},
        {{"r_1", "r_2", "r_4", "r_7", "r_10", "r_12", "r_13"}, 0, true},
        {path, 7, false},
        {pathThenOff, 7, false},
        {pathThenFirst, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clicks.size() << " clicks, last " << c.clicks.back());
        // The cases share one scene, so the count left by the case before has to be cleared.
        Cave()->m_iStepCnt = 0;
        QuietStones();
        // Clicks all but the last stone. Writing i + 1 on the left avoids subtracting from an
        // unsigned size.
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i)
            Step(c.clicks[i]);
        // Silences what the leading clicks started, so that whatever plays below comes from the
        // last click alone.
        QuietStones();
        Step(c.clicks.back());
        EXPECT_EQ(Cave()->m_iStepCnt, c.count);
        EXPECT_EQ(Playing(kStonesDown), c.sank);
        // True when the last click itself was a good step, which needs as many clicks as counted
        // steps. The path followed by r_1 has 8 clicks and a count of 7, so r_1's animation must
        // not play although r_1 is on the path.
        const bool stepped = !c.sank && c.count > 0 && c.clicks.size() == static_cast<size_t>(c.count);
        if (std::find(std::begin(kPath), std::end(kPath), c.clicks.back()) != std::end(kPath)) {
            EXPECT_EQ(Playing(StepAnimation(c.clicks.back())), stepped);
        }
        EXPECT_EQ(Playing(kShine), stepped && c.count == 7);
    }
}

TEST_F(LavaCaveTest, TheSkipReplaysTheWholePathWhereverTheCountStood)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    for (int steps : {0, 3, 6}) {
        SCOPED_TRACE(steps);
        Cave()->m_iStepCnt = 0;
        for (int i = 0; i < steps; ++i)
            Step(kPath[i]);
        // Arms the skip by hand, so that the final check on m_bSkipMode shows OnSkipStones
        // clearing it in each round.
        HintButton()->StartSkipMode("s_3_6_skip");
        // The steps taken above may still be playing. Once they are stopped, all seven animations
        // and the shine must come from the skip itself.
        QuietStones();
        Cave()->OnSkipStones();
        EXPECT_EQ(Cave()->m_iStepCnt, 7);
        for (const char* stone : kPath)
            EXPECT_TRUE(Playing(StepAnimation(stone))) << stone;
        EXPECT_TRUE(Playing(kShine));
        EXPECT_FALSE(HintButton()->m_bSkipMode);
    }
}

TEST_F(LavaCaveTest, TheLightsShowTheStepsTakenUnlessTheirAnimationPlays)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    // The 9 lies past the path and must light the same seven lights as 7 does.
    for (int count : {0, 1, 4, 6, 7, 9}) {
        SCOPED_TRACE(count);
        QuietStones();
        Cave()->m_iStepCnt = count;
        Cave()->RefreshSceneWidgets();
        for (int light = 1; light <= 7; ++light)
            EXPECT_EQ(Prop("l" + std::to_string(light), "Color"), light <= count ? "0xffffffff" : "0x00000000")
                << light;
        EXPECT_EQ(Prop("scull_red_l", "Color"), "0x00000000");
    }
    // A light whose step still plays is left to its animation.
    Cave()->m_iStepCnt = 4;
    QuietStones();
    SetSceneProperty("l5", "Color", "0x80ffffff");
    PlaySceneAnimation(StepAnimation("r_10"), false);
    // Set again after the start, so that the half-transparent value stands just before the refresh
    // whatever the animation wrote. With a count of 4 the refresh would turn l5 off if r_10 were
    // not playing; l6 is the light that shows it did run.
    SetSceneProperty("l5", "Color", "0x80ffffff");
    Cave()->RefreshSceneWidgets();
    EXPECT_EQ(Prop("l5", "Color"), "0x80ffffff");
    EXPECT_EQ(Prop("l6", "Color"), "0x00000000");
}

TEST_F(LavaCaveTest, TheRopeGivesTheCraneCommentOnlyWhenEveryWinchPartIsAtHand)
{
    StartSilent();
    struct Case {
        bool drumSet;
        std::vector<const char*> held;
        bool comment;
    };
    // The drum counts either as carried or as already set in screen 3_4, while the hook has to be
    // carried. The third case lacks the drum and the fourth the hook, so the rope brings no
    // comment.
    const Case cases[] = {
        {false, {"inventory_drum", "inventory_hook"}, true},
        {true, {"inventory_hook"}, true},
        {false, {"inventory_hook"}, false},
        {true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drumSet << " " << c.held.size());
        ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4)->m_bDrumSet = c.drumSet;
        // An earlier case has picked the rope; clearing the flag before the entry lets the cave
        // offer it again.
        Cave()->m_bRopePicked = false;
        ASSERT_NO_FATAL_FAILURE(EnterCave());
        // Done after the entry, so that the strip holds just this case's items and not the rope
        // from the case before.
        app->m_Inventory.ClearItems();
        for (const char* item : c.held)
            Give(item);
        ClearComment();
        PickableObject* rope = nullptr;
        for (PickableObject& p : Cave()->m_PickableObjects)
            if (p.widgetName == "rope")
                rope = &p;
        ASSERT_NE(rope, nullptr);
        Cave()->OnPickableObjectClick(gLayoutManager->FindWidget("rope"), rope);
        EXPECT_TRUE(Cave()->m_bRopePicked);
        EXPECT_TRUE(HasItem("inventory_rope"));
        EXPECT_EQ(Comment() == "Now I can try assemble crane on the cliff.", c.comment) << Comment();
    }
}

TEST_F(LavaCaveTest, TheQuorvaneIsOutOfReachUntilTheSeventhStep)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    Cave()->m_iStepCnt = 6;
    ClearComment();
    ASSERT_TRUE(ClickOn("scull_red"));
    Run(100);
    EXPECT_EQ(Comment(), "I can't reach it...");
    EXPECT_EQ(Cave()->m_iCurState, 1);
    EXPECT_FALSE(Playing(kStart));
}

// The Quorvane taken with the path done: the strip emptied, the cave's cut-scene with its loop waiting
// for a click, the closing cut-scenes and the fade-out into location 2, whether its first scene is
// built or not.
void TakeTheQuorvaneThroughToLocation2(LavaCaveTest& t)
{
    // Two items are put in the strip so that the later check for an empty one has something to
    // prove.
    t.Give("inventory_drum");
    t.Give("inventory_map31");
    t.Cave()->m_iStepCnt = 7;
    ASSERT_TRUE(t.ClickOn("scull_red"));
    EXPECT_EQ(t.Cave()->m_iCurState, 2);
    ASSERT_TRUE(t.RunUntil([] { return LavaCaveTest::Playing(kStart); }, 8000));
    EXPECT_TRUE(t.app->m_Inventory.m_vItems.empty());
    EXPECT_FALSE(t.app->m_Inventory.m_bAutoOpen);
    EXPECT_FALSE(LavaCaveTest::Playing(kShine));
    // The way back is refused while the cave's cut-scene runs.
    t.Target(STATE_SCREEN_3_6, "Target_Back");
    EXPECT_FALSE(LavaCaveTest::Playing(kFadeOut));

    ASSERT_TRUE(t.RunUntil([] { return LavaCaveTest::Playing(kLoop); }, 5000));
    EXPECT_TRUE(t.Cave()->m_bTrailer1Finnished);
    EXPECT_TRUE(LavaCaveTest::Visible("Trailer0306A_back"));
    // The loop waits for its click.
    t.Run(3000);
    ASSERT_TRUE(LavaCaveTest::Playing(kLoop));
    EXPECT_EQ(t.Cave()->m_iCurState, 2);
    t.ClickAt(512, 300);
    EXPECT_EQ(t.Cave()->m_iCurState, 3);
    EXPECT_FALSE(LavaCaveTest::Playing(kLoop));
    EXPECT_TRUE(LavaCaveTest::Playing(kCutFadeOut));
    // Further clicks start nothing again.
    t.ClickAt(512, 300);
    EXPECT_TRUE(LavaCaveTest::Playing(kCutFadeOut));

    ASSERT_TRUE(t.RunUntil([] { return LavaCaveTest::TrailerRunning("Trailer_306_end"); }, 5000));
    EXPECT_FALSE(LavaCaveTest::Visible("Trailer0306A_back"));
    for (const char* folder : {"Trailer_306_end", "Trailer_306_end2", "Trailer_306_end3"})
        ASSERT_NO_FATAL_FAILURE(t.ClickThrough(folder)) << folder;
    ASSERT_TRUE(t.RunUntilState(STATE_SCREEN_2_2, 5000));
}

TEST_F(LavaCaveTest, TakingTheQuorvaneEmptiesTheStripAndLeadsThroughTheCutScenesToLocation2)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    ASSERT_NO_FATAL_FAILURE(TakeTheQuorvaneThroughToLocation2(*this));
    EXPECT_NE(app->GetScene(STATE_SCREEN_2_2), nullptr);
}

TEST_F(LavaCaveTest, TheEndOfLocation3LeadsOnAlsoWithoutLocation2sFirstScene)
{
    StartSilent();
    // With the scene object removed, the game must still reach STATE_SCREEN_2_2, and the last
    // check shows that no scene was built on the way.
    app->SetScene(STATE_SCREEN_2_2, nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    ASSERT_NO_FATAL_FAILURE(TakeTheQuorvaneThroughToLocation2(*this));
    EXPECT_EQ(app->GetScene(STATE_SCREEN_2_2), nullptr);
}

TEST_F(LavaCaveTest, TheWayBackGoesToTheMineWithoutTheChangeSound)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    // The flag serves as a marker on effect 8: it must still be 1 once the way back has been
    // clicked.
    app->m_SoundEffects.m_effects[8].m_bLooping = 1;
    Target(STATE_SCREEN_3_6, "Target_Back");
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
    ASSERT_TRUE(Playing(kFadeOut));
    // A second click during the fade-out must not keep the change to the mine from completing.
    Target(STATE_SCREEN_3_6, "Target_Back");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_5);
}

TEST_F(LavaCaveTest, AnEntryDuringTheClosingCutScenesPlaysThemFromTheFirst)
{
    StartSilent();
    SetBasRelief(true);
    Cave()->m_iCurState = 3;
    Cave()->m_iStepCnt = 7;
    ASSERT_NO_FATAL_FAILURE(EnterCave());
    EXPECT_TRUE(TrailerRunning("Trailer_306_end"));
    EXPECT_EQ(app->m_Inventory.m_bHudHidden, true);
    for (const char* folder : {"Trailer_306_end", "Trailer_306_end2", "Trailer_306_end3"})
        ASSERT_NO_FATAL_FAILURE(ClickThrough(folder)) << folder;
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_2_2, 5000));
}

TEST_F(LavaCaveTest, TheSceneElementKeepsItsCountsFlagsAndThirteenAnimations)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    Step("r_1");
    Step("r_2");
    Cave()->m_bRopePicked = true;
    Cave()->SaveState();
    TiXmlElement* element = ClassElement("Screen_3_6");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Attributes(element),
              (std::vector<std::string>{"version", "m_iStepCnt", "m_bTrailer1Finnished", "m_bRopePicked"}));
    EXPECT_STREQ(element->Attribute("m_iStepCnt"), "2");
    EXPECT_EQ(Children(element),
              (std::vector<std::string>{"stone_down", "scull_shine", "Trailer0306A", "Trailer0306Aloop1",
                                        "Trailer0306Afadeout", "stone_up", "r_1", "r_10", "r_12", "r_14", "r_2",
                                        "r_4", "r_7", "HiddenObjectGame"}));

    // A count below the path starts it afresh; one past it is the path done.
    struct Case {
        const char* saved;
        int loaded;
    };
    // Each value is written into the saved element and loaded back: -1 comes out as 0 and 9 as 7.
    // The last case leaves the count at 7, which the checks after the loop rely on when r_3 is
    // ignored and the Quorvane can be taken.
    for (const Case& c : {Case{"-1", 0}, Case{"0", 0}, Case{"7", 7}, Case{"9", 7}}) {
        SCOPED_TRACE(c.saved);
        element->SetAttribute("m_iStepCnt", c.saved);
        Cave()->LoadState(true);
        EXPECT_EQ(Cave()->m_iStepCnt, c.loaded);
    }
    QuietStones();
    Step("r_3");
    EXPECT_EQ(Cave()->m_iStepCnt, 7);
    EXPECT_FALSE(Playing(kStonesDown));
    Cave()->RefreshSceneWidgets();
    EXPECT_EQ(Prop("l7", "Color"), "0xffffffff");
    ASSERT_TRUE(ClickOn("scull_red"));
    EXPECT_EQ(Cave()->m_iCurState, 2);
}

TEST_F(LavaCaveTest, ASaveInTheCutScenesOpeningOrItsLoopGoesOnFromThereWhenLoaded)
{
    StartSilent();
    ASSERT_NO_FATAL_FAILURE(EnterWithStones());
    Cave()->m_iStepCnt = 7;
    ASSERT_TRUE(ClickOn("scull_red"));
    ASSERT_TRUE(RunUntil([] { return Playing(kStart); }, 8000));
    Cave()->SaveState();
    // Stopped between saving and loading, so that the opening can be playing afterwards only
    // because LoadState started it. The same is done for the loop below.
    StopAnimations();
    Cave()->LoadState(false);
    ASSERT_TRUE(Playing(kStart));
    ASSERT_TRUE(RunUntil([] { return Playing(kLoop); }, 5000));
    EXPECT_TRUE(Cave()->m_bTrailer1Finnished);

    Cave()->SaveState();
    StopAnimations();
    Cave()->LoadState(false);
    ASSERT_TRUE(Playing(kLoop));
    // The loaded loop must go on waiting as before, and end on the click rather than by itself.
    Run(2000);
    EXPECT_TRUE(Playing(kLoop));
    ClickAt(512, 300);
    EXPECT_TRUE(Playing(kCutFadeOut));
    EXPECT_EQ(Cave()->m_iCurState, 3);
}

} // namespace
