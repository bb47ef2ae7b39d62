// The camp's close-up views on the sample data: the view family that opens and closes all five, the
// barrel (the cork, the water, the hammer) and the beehive (paper and magnifier, the bees, the
// corkscrew), from a camp whose tent stands.
#include "scenes/GameHarness.h"

namespace {

using gametest::GameHarness;

// Checks how the camp's barrel and beehive views open, refuse, accept items and close, each test
// starting from a freshly loaded camp. Tests drive a view either by calling the scene directly or
// by clicking through the window, then compare the scene's flags, the frame's tween, the widgets'
// properties and the strip's contents. A flag such as m_bZoom1 changes at the call or click, while
// the layout and the items follow as frames run, so the waits between checks matter. Some tests
// set m_bCorkOut or m_bBeeOut by hand to skip the play that leads there.
class CampZoomTest : public GameHarness {
protected:
    // A fatal failure in here keeps the test body from running, so the tests use Camp() without
    // checking it for null.
    void SetUp() override
    {
        GameHarness::SetUp();
        StartCamp();
        ASSERT_NE(Camp(), nullptr);
    }
    // Returns once neither frame tweens; an animated call made earlier would be dropped, as the
    // first test below shows.
    void OpenZoom1()
    {
        Camp()->ShowZoom1(kOpen, kAnimated);
        ASSERT_TRUE(Settle());
    }
    void OpenZoom2()
    {
        Camp()->ShowZoom2(kOpen, kAnimated);
        ASSERT_TRUE(Settle());
    }
};

// ---- the view family ----

TEST_F(CampZoomTest, AnAnimatedCallWhileTheFrameTweensIsIgnoredFlagIncluded)
{
    TScreen_1_1* camp = Camp();
    // No Settle here: the test needs the frame still growing when the close request comes.
    camp->ShowZoom1(kOpen, kAnimated);
    ASSERT_TRUE(Tweening(Mini()));
    EXPECT_TRUE(camp->m_bZoom1);
    // The tween's pointer and the frame's counter are kept so that a restarted or replaced tween
    // would show, even if the frame still looked as if it were opening.
    AnimationContainer* growing = Mini().m_pTweenAnimation;
    const int counter = Mini().m_iAnimationCounter;

    // The dropped request must leave the flag true as well; a flag cleared without a closing tween
    // would disagree with the view on the screen.
    camp->ShowZoom1(kClose, kAnimated);
    EXPECT_TRUE(camp->m_bZoom1);
    EXPECT_TRUE(Mini().m_bOpening);
    EXPECT_EQ(Mini().m_pTweenAnimation, growing);
    EXPECT_EQ(Mini().m_iAnimationCounter, counter);

    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "S11_ZOOM1_CLOSE");
    // The same call as before now works because the tween is over. The flag falls at once, but the
    // barrel's layout is checked as hidden after the closing tween has run.
    camp->ShowZoom1(kClose, kAnimated);
    EXPECT_FALSE(camp->m_bZoom1);
    EXPECT_FALSE(Mini().m_bOpening);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("zoom_1_barrel", "Visible"), "0");
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "");
}

TEST_F(CampZoomTest, WithoutAnimationAViewOnlyShowsAndHidesItsLayout)
{
    TScreen_1_1* camp = Camp();
    // With kAtOnce everything is checked straight after the call, with no frames run between, so
    // the layout, the close callback and the looping animations must all be in place when it
    // returns.
    camp->ShowZoom2(kOpen, kAtOnce);
    EXPECT_TRUE(camp->m_bZoom2);
    EXPECT_EQ(Mini().m_pTweenAnimation, nullptr);
    EXPECT_EQ(Prop("zoom_2_hive", "Visible"), "1");
    EXPECT_EQ(Prop("global_minizoom_frame", "Visible"), "1");
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "S11_ZOOM2_CLOSE");
    EXPECT_TRUE(Playing("screen\\Screen_1_1\\Zoom_2\\lian.xml"));
    EXPECT_TRUE(Playing("screen\\Screen_1_1\\Zoom_2\\fog.xml"));
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);

    camp->ShowZoom2(kClose, kAtOnce);
    EXPECT_FALSE(camp->m_bZoom2);
    EXPECT_EQ(Mini().m_pTweenAnimation, nullptr);
    EXPECT_EQ(Prop("zoom_2_hive", "Visible"), "0");
    EXPECT_EQ(Prop("global_minizoom_frame", "Visible"), "0");
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "");
    EXPECT_FALSE(Playing("screen\\Screen_1_1\\Zoom_2\\lian.xml"));
    EXPECT_FALSE(Playing("screen\\Screen_1_1\\Zoom_2\\fog.xml"));
}

TEST_F(CampZoomTest, TheCloseFieldRunsTheViewsCloseCallback)
{
    OpenZoom2();
    ClickAt(20, 20); // the close field lies all around the frame
    EXPECT_FALSE(Camp()->m_bZoom2);
    // The flag has already fallen with the click; the hive is hidden by the time the frame has
    // finished shrinking.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("zoom_2_hive", "Visible"), "0");
}

// ---- zoom 1: the barrel ----

TEST_F(CampZoomTest, TheCorkOpenedBarrelPlaysItsWater)
{
    // The cork's state before the view opens, the water animation that must then play and the one
    // that must not.
    struct Case {
        bool corkOut;
        const char* plays;
        const char* not_;
    };
    const Case cases[] = {
        {false, "screen\\Screen_1_1\\Zoom_1\\water_up.xml", "screen\\Screen_1_1\\Zoom_1\\water_down.xml"},
        {true, "screen\\Screen_1_1\\Zoom_1\\water_down.xml", "screen\\Screen_1_1\\Zoom_1\\water_up.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corkOut);
        Camp()->m_bCorkOut = c.corkOut;
        OpenZoom1();
        EXPECT_TRUE(Playing(c.plays));
        EXPECT_FALSE(Playing(c.not_));
        EXPECT_EQ(Prop("zoom_1_water_up", "Visible"), c.corkOut ? "0" : "1");
        Camp()->ShowZoom1(kClose, kAnimated);
        ASSERT_TRUE(Settle());
        // Stops whatever the first pass left playing: water_up.xml, expected in the first case, is
        // the very animation that must be absent in the second.
        gAnimationManager->StopAll();
    }
}

TEST_F(CampZoomTest, TheCorkscrewPullsTheCorkAndTheBarrelCannotCloseMeanwhile)
{
    TScreen_1_1* camp = Camp();
    // The corkscrew normally comes from the beehive; putting it straight into the strip keeps this
    // test to the barrel.
    app->m_pInventory->AddItem("Corkscrew", "inventory_corkscrew", 0, false, false);
    OpenZoom1();

    // By hand, and with another item: no use.
    ClickOn("zoom_1_cork_stencil");
    EXPECT_EQ(Comment(), "This cork is set strong, I cannot remove it with hands.");
    Hold("inventory_s1_1_paper");
    // The refusal for bare hands would otherwise still be there, and the empty comment expected
    // next would prove nothing about the wrong item.
    ClearComment();
    ClickOn("zoom_1_cork_stencil");
    EXPECT_EQ(Comment(), "");
    EXPECT_TRUE(HasTarget("zoom_1_cork_stencil"));
    // Takes the unused paper off the cursor before the corkscrew is held.
    app->m_Cursor.AttachWidget(nullptr, 0, true);

    Hold("inventory_corkscrew");
    ClickOn("zoom_1_cork_stencil");
    EXPECT_FALSE(HasTarget("zoom_1_cork_stencil"));
    EXPECT_FALSE(HasItem("inventory_corkscrew"));
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(Playing("screen\\Screen_1_1\\zoom_1\\cork_out.xml"));
    EXPECT_FALSE(Playing("screen\\Screen_1_1\\Zoom_1\\water_up.xml"));
    // While the cork comes out the close field has no callback, so the click at (20, 20) neither
    // clears the flag nor starts a tween. m_bCorkOut stays false until the animation is over.
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "");
    ClickAt(20, 20);
    EXPECT_TRUE(camp->m_bZoom1);
    EXPECT_FALSE(Tweening(Mini()));
    EXPECT_FALSE(camp->m_bCorkOut);

    ASSERT_TRUE(RunUntil([&] { return camp->m_bCorkOut; }, 3000));
    EXPECT_TRUE(Playing("screen\\Screen_1_1\\Zoom_1\\water_down.xml"));
    EXPECT_EQ(Prop("global_minizoom_close_field", "OnClickCallback"), "S11_ZOOM1_CLOSE");
    EXPECT_EQ(Prop("zoom_1_corkscrew", "Color"), "0x00ffffff");
    EXPECT_EQ(Prop("zoom_1_water_down", "Color"), "0xaaffffff");
    EXPECT_EQ(Prop("zoom_1_water_up", "Visible"), "0");
    // The same click that did nothing during the animation closes the view now that the callback
    // is back.
    ClickAt(20, 20);
    EXPECT_FALSE(camp->m_bZoom1);
}

TEST_F(CampZoomTest, TheHammerStaysUnderTheWaterUntilTheCorkIsOut)
{
    TScreen_1_1* camp = Camp();
    OpenZoom1();
    ClickOn("zoom_1_hammer");
    EXPECT_EQ(Comment(), "There is something in this barrel, but I cannot see it through the water.");
    EXPECT_FALSE(camp->m_bZoom1Solved);
    EXPECT_TRUE(PickableShown("zoom_1_hammer"));
    EXPECT_TRUE(HasTarget("Target_Zoom1"));
    // Gives a wrongly started pick-up a second to reach the strip before its absence is checked.
    Run(1000);
    EXPECT_FALSE(HasItem("inventory_s1_1_hammer"));
    EXPECT_TRUE(camp->m_bZoom1);

    // The view stays open: the click itself looks at the flag, so the barrel need not be reopened
    // for the hammer to come free.
    camp->m_bCorkOut = true;
    ClickOn("zoom_1_hammer");
    EXPECT_TRUE(camp->m_bZoom1Solved);
    EXPECT_FALSE(HasTarget("Target_Zoom1"));
    // The task-done particles, then the slow closing of a solved view.
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom1; }, 5000));
    ASSERT_TRUE(Settle(3000));
    EXPECT_TRUE(RunUntil([&] { return HasItem("inventory_s1_1_hammer"); }, 3000));
    EXPECT_EQ(Prop("Target_Zoom1", "Visible"), "0");
}

TEST_F(CampZoomTest, ASecondClickOnTheBarrelWhileTheFrameGrowsChangesNothing)
{
    TScreen_1_1* camp = Camp();
    ASSERT_TRUE(ClickShown("Target_Zoom1")) << "the barrel is on the panorama";
    Run(20);
    ASSERT_TRUE(camp->m_bZoom1);
    ASSERT_TRUE(Tweening(Mini()));
    AnimationContainer* growing = Mini().m_pTweenAnimation;
    const int counter = Mini().m_iAnimationCounter;
    // Goes to the scene's target handler directly, so the second request arrives whatever the
    // growing frame covers under the mouse.
    Target("Target_Zoom1");
    EXPECT_EQ(Mini().m_pTweenAnimation, growing);
    EXPECT_EQ(Mini().m_iAnimationCounter, counter);
    EXPECT_TRUE(Mini().m_bOpening);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(camp->m_bZoom1);
    EXPECT_EQ(Prop("zoom_1_barrel", "Visible"), "1");
}

// ---- zoom 2: the beehive ----

// Laid out in either order, paper and magnifier close the beehive and open the magnifier path.
class CampZoomOrderTest : public CampZoomTest, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
};

// Each item is used up by the click on its own place, and the second one, whichever it is, closes
// the beehive.
TEST_P(CampZoomOrderTest, PaperAndMagnifierOpenTheMagnifierPath)
{
    TScreen_1_1* camp = Camp();
    OpenZoom2();
    for (const char* item : {GetParam().first, GetParam().second}) {
        SCOPED_TRACE(item);
        Hold(item);
        // Picks the place by the item, not by its turn: the paper goes to zoom_2_paper_stencil
        // whether it is laid first or second.
        const std::string place =
            std::string(item) == "inventory_s1_1_paper" ? "zoom_2_paper_stencil" : "zoom_2_lens_stencil";
        ASSERT_EQ(Prop(place, "Visible"), "1") << place;
        ClickOn(place);
        EXPECT_FALSE(HasItem(item));
        EXPECT_EQ(Held(), nullptr);
    }
    EXPECT_TRUE(camp->m_bPaperInstalled);
    EXPECT_TRUE(camp->m_bLensInstalled);
    EXPECT_FALSE(HasTarget("zoom_2_lens_stencil"));
    EXPECT_TRUE(HasTarget("zoom_2_paper_stencil"));
    // The beehive shrinks away and the path grows in the big frame.
    EXPECT_FALSE(camp->m_bZoom2);
    // Waits for the flag before settling, since Settle returns as soon as neither frame tweens and
    // could end between the small frame's shrinking and the big one's growth.
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleA; }, 2000));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Mini().ClosedEndPending());
    EXPECT_EQ(Prop("zoom_2_hive", "Visible"), "0");
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleA");
    // One game per segment of the path: four rows of seven make 28, three drops join the rows and
    // a last drop ends the way, 28 + 3 + 1 = 32.
    EXPECT_EQ(app->m_traectoryGames.m_games.size(), 32u);
    EXPECT_EQ(Prop("puzzle_a_magn", "Visible"), "1");
    EXPECT_EQ(Prop("global_zoom_frame_close_field", "OnClickCallback"), "S11_PUZZLEA_CLOSE");
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, CampZoomOrderTest,
                         ::testing::Values(std::make_pair("inventory_s1_1_paper", "inventory_s1_1_magnifier"),
                                           std::make_pair("inventory_s1_1_magnifier", "inventory_s1_1_paper")));

TEST_F(CampZoomTest, ThePaperAloneAsksForFire)
{
    TScreen_1_1* camp = Camp();
    // Zoom 2 closed: the paper place does not answer.
    Target("zoom_2_paper_stencil");
    // The target is called directly while the view is closed, so the silence comes from the scene
    // and not from a hidden widget missing the click.
    EXPECT_EQ(Comment(), "");

    OpenZoom2();
    Target("zoom_2_paper_stencil");
    EXPECT_EQ(Comment(), "It is a nice place for fire.");
    Hold("inventory_s1_1_paper");
    ClickOn("zoom_2_paper_stencil");
    ASSERT_TRUE(camp->m_bPaperInstalled);
    EXPECT_EQ(Prop("zoom_2_paper", "Color"), "0xffffffff");
    EXPECT_TRUE(camp->m_bZoom2);

    // The paper's place keeps its target after the paper is laid and now gives another answer,
    // while the lens's place still gives the first one. One item alone leaves the beehive open.
    Target("zoom_2_paper_stencil");
    EXPECT_EQ(Comment(), "I have to fire it");
    EXPECT_FALSE(camp->m_bLensInstalled);
    EXPECT_TRUE(camp->m_bZoom2);
    Target("zoom_2_lens_stencil");
    EXPECT_EQ(Comment(), "It is a nice place for fire.");
}

TEST_F(CampZoomTest, TheCorkscrewWaitsForTheBeesToLeave)
{
    TScreen_1_1* camp = Camp();
    OpenZoom2();
    ClickOn("zoom_2_corkscrew");
    // The trailing space belongs to the game's text and the comparison is exact.
    EXPECT_EQ(Comment(), "Hey, these bees are dangerous, it is better not to disturb them. ");
    EXPECT_FALSE(camp->m_bZoom2Solved);
    EXPECT_TRUE(PickableShown("zoom_2_corkscrew"));
    Run(1000);
    EXPECT_FALSE(HasItem("inventory_corkscrew"));
    EXPECT_TRUE(camp->m_bZoom2);
    ClickOn("zoom_2_bee_stencil");
    EXPECT_EQ(Comment(), "Hm... Bees... Bees are afraid of smoke.");

    // Stands for the fire and smoke having been played; the next click on the same corkscrew is
    // accepted without reopening the view.
    camp->m_bBeeOut = true;
    ClickOn("zoom_2_corkscrew");
    EXPECT_TRUE(camp->m_bZoom2Solved);
    // The solved flag is set by the click, but the view closes later and the corkscrew is awaited
    // in the strip after that, hence three separate waits.
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bZoom2; }, 5000));
    ASSERT_TRUE(Settle(3000));
    EXPECT_TRUE(RunUntil([&] { return HasItem("inventory_corkscrew"); }, 3000));
    EXPECT_EQ(Prop("Target_Zoom2", "Visible"), "0");
}

} // namespace
