// Puzzle 1_1a on the sample data: the magnifier taken up and following the pointer, the light, the
// 32 burnt segments traced with the mouse, a miss, the last segment, the skip, the colour tweens, and
// the fire that the solved puzzle lights in the beehive, saved and loaded at every link of the chain.
#include "scenes/GameHarness.h"

namespace {

using gametest::GameHarness;

const char* const kPartLoop = "screen\\puzzle_1_1a\\part_loop.xml";

class CampPuzzleATest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartCamp();
        ASSERT_NE(Camp(), nullptr);
    }
    // Paper and magnifier lie in the beehive; the path is open.
    void OpenPuzzle()
    {
        TScreen_1_1* camp = Camp();
        camp->m_bPaperInstalled = true;
        camp->m_bLensInstalled = true;
        camp->ShowPuzzleA(kOpen, kAnimated);
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(camp->m_bPuzzleA);
    }
    void TakeMagnifier()
    {
        ASSERT_TRUE(ClickShown("puzzle_a_magn"));
        ASSERT_TRUE(Camp()->m_bMagnifierActive);
    }
    int MagnifierLeft() { return gLayoutManager->FindWidget("puzzle_a_magn")->GetIntByName("Left"); }
    int MagnifierTop() { return gLayoutManager->FindWidget("puzzle_a_magn")->GetIntByName("Top"); }
    // Presses at the path's start and drags along it until the given number of segments is traced
    // (the button stays down).
    void TraceSegments(int segments)
    {
        const auto points = PathPoints();
        Press(points[0].first, points[0].second);
        for (int i = 1; i <= segments; ++i) {
            // Halfway first, as a hand moves.
            DragTo((points[i - 1].first + points[i].first) / 2, (points[i - 1].second + points[i].second) / 2);
            DragTo(points[i].first, points[i].second);
        }
    }
    static bool Exists(const std::string& animation)
    {
        return gAnimationManager->m_mapAnimations.count(animation) != 0;
    }
};

TEST_F(CampPuzzleATest, OpeningBuildsThePathAndOffersTheSkip)
{
    OpenPuzzle();
    TTraectoryGameCycle& cycle = app->m_traectoryGames;
    ASSERT_EQ(cycle.m_games.size(), 32u);
    EXPECT_FALSE(cycle.m_bWaitForPress);
    EXPECT_TRUE(cycle.m_games[0]->m_bGoodStart);
    EXPECT_FALSE(cycle.m_games[1]->m_bGoodStart);
    EXPECT_EQ(cycle.m_games[0]->m_iTolerance, 30);
    EXPECT_TRUE(cycle.m_games[0]->m_bCentre);
    for (int i = 1; i <= 32; ++i)
        EXPECT_EQ(Prop("puzzle_a_" + std::to_string(i), "Color"), "0x00000000") << i;
    // Built, not started: the path waits for the magnifier.
    EXPECT_EQ(Prop("puzzle_a_event_source", "IgnoreMouseClicks"), "1");
    EXPECT_EQ(Prop("puzzle_a_event_source", "OnClickCallback"), "");
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(MagnifierLeft(), 428);
    EXPECT_EQ(gLayoutManager->FindWidget("puzzle_a_magn_light")->GetIntByName("Top"), 289);
}

TEST_F(CampPuzzleATest, TheMagnifierFollowsThePointerUntilTheBottomStrip)
{
    OpenPuzzle();
    TakeMagnifier();
    EXPECT_EQ(Comment(), "Click to focus the light, follow the planned way to burn.");
    EXPECT_EQ(app->m_Cursor.GetKind(), 0);
    EXPECT_EQ(Prop("puzzle_a_event_source", "Visible"), "1");

    struct Case {
        int y;
        bool follows;
    };
    for (const Case c : {Case{400, true}, Case{700, true}, Case{701, false}}) {
        SCOPED_TRACE(c.y);
        MoveTo(500, c.y);
        Run(30);
        EXPECT_EQ(Camp()->m_bMagnifierActive, c.follows);
        EXPECT_EQ(MagnifierLeft(), c.follows ? 500 - 295 : 428);
        EXPECT_EQ(MagnifierTop(), c.follows ? c.y - 245 : 289);
        EXPECT_EQ(Prop("puzzle_a_magn_light", "Left"), Prop("puzzle_a_magn", "Left"));
        EXPECT_EQ(Prop("puzzle_a_magn_s", "Top"), Prop("puzzle_a_magn", "Top"));
        EXPECT_EQ(app->m_Cursor.GetKind(), c.follows ? 0 : 1);
    }
    // Put down in the strip, the path itself still waits for the pointer.
    EXPECT_EQ(Prop("puzzle_a_event_source", "Visible"), "1");
}

TEST_F(CampPuzzleATest, TheLightShowsWhileTheButtonIsHeldAndThePressStartsTheAttempt)
{
    OpenPuzzle();
    TakeMagnifier();
    const auto start = PathPoints()[0];
    ClearComment();
    Press(start.first, start.second);
    EXPECT_TRUE(Camp()->m_bLightOn);
    EXPECT_TRUE(Playing("screen\\Puzzle_1_1a\\light_appear.xml"));
    EXPECT_EQ(Comment(), "It's a good start...");
    DragTo(240, 150);
    Release(240, 150);
    EXPECT_FALSE(Camp()->m_bLightOn);
    EXPECT_TRUE(Playing("screen\\Puzzle_1_1a\\light_disappear.xml"));
    // The release does not end the attempt: the stroke goes on with the next press.
    EXPECT_FALSE(app->m_traectoryGames.m_games[0]->m_bFailed);
    Press(240, 150);
    EXPECT_TRUE(Camp()->m_bLightOn);
}

TEST_F(CampPuzzleATest, ARightPressPutsTheMagnifierDownAndStopsThePath)
{
    OpenPuzzle();
    TakeMagnifier();
    MoveTo(600, 300);
    ClickButton(600, 300, 3);
    EXPECT_FALSE(Camp()->m_bMagnifierActive);
    EXPECT_EQ(MagnifierLeft(), 428);
    EXPECT_EQ(MagnifierTop(), 289);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    EXPECT_EQ(Prop("puzzle_a_event_source", "Visible"), "0");
    EXPECT_EQ(Prop("puzzle_a_event_source", "OnClickCallback"), "");
    // Taken up again, the path starts over from its first segment.
    TakeMagnifier();
    EXPECT_EQ(app->m_traectoryGames.m_iCurrentGame, 0);
    EXPECT_EQ(Prop("puzzle_a_event_source", "Visible"), "1");
}

TEST_F(CampPuzzleATest, AMissAfterTwelveSegmentsFadesThemOutAndStartsOver)
{
    OpenPuzzle();
    TakeMagnifier();
    TraceSegments(12);
    TScreen_1_1* camp = Camp();
    ASSERT_EQ(camp->m_iBurnedSegments, 12);
    ASSERT_EQ(app->m_traectoryGames.m_iCurrentGame, 12);
    Run(500);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Prop("puzzle_a_" + std::to_string(i), "Color"), "0xffffffff") << i;
    EXPECT_EQ(Prop("puzzle_a_13", "Color"), "0x00000000");

    // Off the path by far more than the tolerance.
    const auto at = PathPoints()[12];
    DragTo(at.first, at.second + 60);
    EXPECT_EQ(Comment(), "The move was not accurate, let's try once more.");
    EXPECT_EQ(camp->m_iBurnedSegments, 0);
    EXPECT_EQ(app->m_traectoryGames.m_iCurrentGame, 0);
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(Playing("s_1_1_puzzleA_disappearpuzzle_a_" + std::to_string(i))) << i;
    EXPECT_FALSE(Exists("s_1_1_puzzleA_disappearpuzzle_a_13"));
    Release(at.first, at.second + 60);
    Run(500);
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(Prop("puzzle_a_" + std::to_string(i), "Color"), "0x00000000") << i;
    EXPECT_FALSE(camp->m_bPuzzleASolved);
}

TEST_F(CampPuzzleATest, TheThirtySecondSegmentSolvesWithoutFadingIn)
{
    OpenPuzzle();
    TakeMagnifier();
    TraceSegments(32);
    TScreen_1_1* camp = Camp();
    EXPECT_TRUE(camp->m_bPuzzleASolved);
    EXPECT_EQ(camp->m_iBurnedSegments, 31);
    EXPECT_TRUE(Exists("s_1_1_puzzleA_appearpuzzle_a_31"));
    EXPECT_FALSE(Exists("s_1_1_puzzleA_appearpuzzle_a_32"));
    EXPECT_TRUE(Playing(kPartLoop));
    Release(200, 580);
}

// The skip solves the puzzle exactly as the last traced segment does, and either way the beehive
// opens again with the fire.
class CampPuzzleASolveTest : public CampPuzzleATest, public ::testing::WithParamInterface<bool> {};

TEST_P(CampPuzzleASolveTest, TheSolvedPathClosesAndLightsTheBeehive)
{
    const bool skip = GetParam();
    TScreen_1_1* camp = Camp();
    OpenPuzzle();
    TakeMagnifier();
    if (skip) {
        hxRegisterCallback::Run(app->m_HintManager->m_CallBackName, nullptr);
    } else {
        TraceSegments(32);
        Release(200, 580);
    }
    EXPECT_TRUE(camp->m_bPuzzleASolved);
    EXPECT_FALSE(camp->m_bMagnifierActive);
    EXPECT_TRUE(Playing(kPartLoop));
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "");
    EXPECT_EQ(Prop("puzzle_a_magn", "Visible"), "0");
    EXPECT_EQ(Prop("puzzle_a_magn_light", "Visible"), "0");
    EXPECT_EQ(Prop("puzzle_a_magn_s", "Visible"), "0");
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    // A second press of the skip changes nothing.
    camp->OnSkipPuzzleA(nullptr);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);

    ASSERT_TRUE(RunUntil([&] { return !camp->m_bPuzzleA; }, 6000));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bZoom2; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bFireInstalled; }, 4000));
    EXPECT_FALSE(HasTarget("zoom_2_paper_stencil"));
    EXPECT_EQ(Prop("zoom_2_fire_2", "Color"), "0xd7ffffff");
    EXPECT_EQ(Prop("zoom_2_lens", "Color"), "0x00000000");
    ASSERT_TRUE(RunUntil([&] { return camp->m_bBeeOut; }, 4000));
    EXPECT_FALSE(HasTarget("zoom_2_bee_stencil"));
    EXPECT_EQ(Prop("zoom_2_bee_anim", "Color"), "0x00000000");
    EXPECT_FALSE(app->m_zoomFrame.ClosedEndPending());
    EXPECT_FALSE(app->m_miniZoomFrame.OpenedEndPending());
}

INSTANTIATE_TEST_SUITE_P(TracedOrSkipped, CampPuzzleASolveTest, ::testing::Values(false, true));

TEST_F(CampPuzzleATest, FadingInTwiceMakesTheTweenOnceAndReplaysItWhenItHasEnded)
{
    OpenPuzzle();
    TScreen_1_1* camp = Camp();
    const std::string in = "s_1_1_puzzleA_appearpuzzle_a_5";
    camp->FadeInWidget("puzzle_a_5");
    AnimationContainer* tween = gAnimationManager->m_mapAnimations.at(in);
    ASSERT_TRUE(Playing(in));
    Run(150);
    const float midway = tween->m_fCurrentFrame;
    ASSERT_GT(midway, 0.0f);
    // Still running: left alone.
    camp->FadeInWidget("puzzle_a_5");
    EXPECT_GE(tween->m_fCurrentFrame, midway);
    EXPECT_EQ(tween->m_mapTracks.size(), 1u);
    Run(500);
    EXPECT_FALSE(Playing(in));
    EXPECT_EQ(Prop("puzzle_a_5", "Color"), "0xffffffff");

    camp->FadeInWidget("puzzle_a_5");
    EXPECT_EQ(gAnimationManager->m_mapAnimations.at(in), tween);
    EXPECT_TRUE(Playing(in));
    EXPECT_EQ(tween->m_mapTracks.at("puzzle_a_5|Color").m_mapKeys.size(), 2u);

    // A fade-out stops the running fade-in.
    camp->FadeOutWidget("puzzle_a_5");
    EXPECT_FALSE(Playing(in));
    EXPECT_TRUE(Playing("s_1_1_puzzleA_disappearpuzzle_a_5"));
    Run(500);
    EXPECT_EQ(Prop("puzzle_a_5", "Color"), "0x00000000");
}

TEST_F(CampPuzzleATest, ClosingThePuzzlePutsTheMagnifierDownAndEndsTheSkip)
{
    OpenPuzzle();
    TakeMagnifier();
    MoveTo(600, 300);
    // The close field lies beside the frame; the magnifier hangs left of and above the pointer.
    ClickAt(990, 20);
    TScreen_1_1* camp = Camp();
    EXPECT_FALSE(camp->m_bPuzzleA);
    EXPECT_FALSE(camp->m_bMagnifierActive);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("puzzle_a_magn", "Visible"), "0");
    EXPECT_FALSE(camp->m_bPuzzleASolved);
}

TEST_F(CampPuzzleATest, ABurntPathClosedByThePlayerAfterALoadLeavesNoStepBehind)
{
    OpenPuzzle();
    hxRegisterCallback::Run("s_1_1_skip_puzzleA", nullptr);
    ASSERT_TRUE(Playing(kPartLoop));
    SaveProfile();

    // Loaded in a new run: the burnt path is open again with its close field live while it burns.
    Big().ForgetEnds();
    ASSERT_TRUE(app->LoadGame(profile));
    TScreen_1_1* camp = Camp();
    ASSERT_TRUE(camp->m_bPuzzleA);
    ASSERT_TRUE(RunUntil([&] { return !Tweening(Big()); }, 1000));
    ASSERT_TRUE(Playing(kPartLoop));
    const std::string close = Prop("global_zoom_frame_close_field", "OnClickCallback");
    ASSERT_EQ(close, "S11_PUZZLEA_CLOSE");
    hxRegisterCallback::Run(close, nullptr);
    EXPECT_FALSE(camp->m_bPuzzleA);
    ASSERT_TRUE(RunUntil([&] { return !Playing(kPartLoop); }, 2000));
    Settle();
    Run(2000);
    EXPECT_FALSE(Big().ClosedEndPending());
    EXPECT_FALSE(camp->m_bZoom2);

    // The beehive, opened by the player, lights the fire all the same.
    Target("Target_Zoom2");
    ASSERT_TRUE(RunUntil([&] { return camp->m_bBeeOut; }, 5000));
    EXPECT_TRUE(camp->m_bFireInstalled);
}

// ---- the fire chain, saved at each link and loaded again ----

class CampFireChainTest;

struct ChainLink {
    const char* name;
    // True once the chain has reached the link.
    bool (*reached)(CampFireChainTest& test, TScreen_1_1* camp);
};

void PrintTo(const ChainLink& link, std::ostream* out) { *out << link.name; }

class CampFireChainTest : public CampPuzzleATest, public ::testing::WithParamInterface<ChainLink> {
public:
    bool MiniTweening() { return Tweening(Mini()); }
    bool BigTweening() { return Tweening(Big()); }
    static bool Runs(const char* animation) { return Playing(animation); }
};

const ChainLink kLinks[] = {
    {"BeehiveClosing", [](CampFireChainTest& t, TScreen_1_1* c) { return !c->m_bZoom2 && t.MiniTweening(); }},
    {"PuzzleOpening", [](CampFireChainTest& t, TScreen_1_1* c) { return c->m_bPuzzleA && t.BigTweening(); }},
    {"PuzzleOpen", [](CampFireChainTest& t, TScreen_1_1* c) { return c->m_bPuzzleA && !t.BigTweening(); }},
    {"PathBurning", [](CampFireChainTest&, TScreen_1_1* c) { return c->m_bPuzzleASolved && c->m_bPuzzleA; }},
    {"PuzzleClosing", [](CampFireChainTest&, TScreen_1_1* c) { return c->m_bPuzzleASolved && !c->m_bPuzzleA; }},
    {"BeehiveReopening", [](CampFireChainTest&, TScreen_1_1* c) { return c->m_bPuzzleASolved && c->m_bZoom2; }},
    {"FireStarting",
     [](CampFireChainTest&, TScreen_1_1*) { return CampFireChainTest::Runs("Screen\\Screen_1_1\\Zoom_2\\fire_start.xml"); }},
    {"BeesFlying",
     [](CampFireChainTest&, TScreen_1_1*) { return CampFireChainTest::Runs("Screen\\Screen_1_1\\Zoom_2\\bee_fly_away.xml"); }},
};

TEST_P(CampFireChainTest, APlayerCanFinishTheFireAfterASaveAtThisLink)
{
    const ChainLink link = GetParam();
    TScreen_1_1* camp = Camp();
    camp->ShowZoom2(kOpen, kAnimated);
    ASSERT_TRUE(Settle());
    Hold("inventory_s1_1_paper");
    ClickOn("zoom_2_paper_stencil");
    Hold("inventory_s1_1_magnifier");
    ClickOn("zoom_2_lens_stencil");

    // Play the chain up to the link, skipping the path as soon as it can be played.
    bool reached = false;
    for (int t = 0; t < 15000 && !reached; t += 10) {
        reached = link.reached(*this, camp);
        if (reached)
            break;
        if (camp->m_bPuzzleA && !camp->m_bPuzzleASolved && !BigTweening())
            hxRegisterCallback::Run("s_1_1_skip_puzzleA", nullptr);
        Run(10);
    }
    ASSERT_TRUE(reached) << link.name;
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPaperInstalled"), "1");

    // Loaded in a new run of the game, whose frames wait for nothing.
    Mini().ForgetEnds();
    Big().ForgetEnds();
    LoadCamp();
    camp = Camp();
    EXPECT_TRUE(camp->m_bPaperInstalled);
    EXPECT_TRUE(camp->m_bLensInstalled);
    // The player goes on as the screen invites: skips an open path, closes a burnt one that stays,
    // and looks at the beehive again.
    for (int tries = 0; tries < 12 && !camp->m_bBeeOut; ++tries) {
        Settle(4000);
        Run(1500);
        if (camp->m_bBeeOut)
            break;
        if (camp->m_bPuzzleA && !camp->m_bPuzzleASolved)
            hxRegisterCallback::Run("s_1_1_skip_puzzleA", nullptr);
        else if (camp->m_bPuzzleA)
            ClickAt(990, 20);
        else if (!camp->m_bZoom2 && !camp->m_bZoom1)
            Target("Target_Zoom2");
    }
    EXPECT_TRUE(camp->m_bPuzzleASolved);
    EXPECT_TRUE(camp->m_bFireInstalled);
    EXPECT_TRUE(camp->m_bBeeOut);
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bBeeOut"), "1");
    EXPECT_EQ(SavedFlag("m_bFireInstalled"), "1");
}

INSTANTIATE_TEST_SUITE_P(Links, CampFireChainTest, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<ChainLink>& info) { return std::string(info.param.name); });

} // namespace
