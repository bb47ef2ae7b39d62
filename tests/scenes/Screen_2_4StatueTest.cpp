// The lion statue: its three close-ups on their layers and the one saved open opened again, the
// widgets from the flags, the targets with and without an item, the temple opened by the ice and
// both its objects in either order, the note's cut-scene once per profile, the hints, and the ice's
// melody.
#include "scenes/GameHarness.h"

#include "frontend/TTrailer.h"
#include "hogame/NullGameParts.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location2/TPuzzle_2_4A.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_6.h"
#include "sound/SoundEngine.h"

using namespace gametest;

namespace {

// The two animations whose end matters to the tests: the ice's end sets m_bIceDown, and the rope's
// end makes the red chalk pickable.
constexpr const char* kIce = "screen\\screen_2_4\\zoom_2\\ice.xml";
constexpr const char* kRope = "screen\\screen_2_4\\zoom_1\\rope.xml";

// Each test starts on the statue's screen with pointers to it and to the two screens whose flags
// it follows. The fixture only borrows these screens and never deletes them. A test that loads a
// profile has to look statue up again before using it.
class StatueTest : public GameHarness {
protected:
    // The harness is set up before a screen is entered. The fatal asserts matter here: when SetUp
    // fails fatally, GoogleTest skips the test body, so no test runs on a null screen.
    void SetUp() override
    {
        GameHarness::SetUp();
        EnterScreen(STATE_SCREEN_2_4);
        statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
        windmill = ScreenOf<TPuzzle_2_4A>(STATE_PUZZLE_2_4A);
        mouse = ScreenOf<TScreen_2_6>(STATE_SCREEN_2_6);
        ASSERT_NE(statue, nullptr);
        ASSERT_NE(windmill, nullptr);
        ASSERT_NE(mouse, nullptr);
    }
    // The profile saved last loaded as Play loads it.
    void LoadProfileFile()
    {
        // A fatal assert leaves only this helper, not the test that called it, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(app->LoadGame(ProfileFile()));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_2_4);
        Run(1500);
    }
    // These short forms pass whatever statue points to at the time of the call, so they keep
    // working after a load once statue has been looked up again.
    void Click(const std::string& name) { ClickTargetOf(*statue, name); }
    void Hold(const char* item) { HoldItemOn(*statue, item); }
    void Pick(const std::string& widget) { PickOn(*statue, widget); }
    // Counts the records instead of just finding one, so that a pickable added twice shows up as
    // 2. The flags of a record are not looked at: a picked or hidden one still counts.
    int Pickables(const std::string& widget)
    {
        int n = 0;
        // The comparison gives a bool, which adds 1 for a match and 0 otherwise.
        for (const PickableObject& p : statue->m_PickableObjects)
            n += p.widgetName == widget;
        return n;
    }
    int TargetCursor(const std::string& widget) { return TargetCursorOf(*statue, widget); }
    void Note(const std::string& piece)
    {
        // The piece's click handler is called directly with only the sender filled in, so no mouse
        // position or hit test takes part. The handler tells the pieces apart by the sender's
        // name.
        hxCallbackInfo info;
        info.sender = gLayoutManager->FindWidget(piece);
        ASSERT_NE(info.sender, nullptr) << piece;
        statue->OnIceNoteClick(&info);
    }
    // A frame with no tween and a frame with a paused one both count as standing still. The null
    // check has to come first.
    bool Tweening(const TZoomScreenFrame& frame) { return frame.m_pTweenAnimation && !frame.m_pTweenAnimation->m_bPaused; }

    TScreen_2_4* statue = nullptr;
    TPuzzle_2_4A* windmill = nullptr;
    TScreen_2_6* mouse = nullptr;
};

TEST_F(StatueTest, TheCloseUpsLieOnTheFramesLayersWithTheirBlursBelow)
{
    // Zoom 1 lies in the mini zoom frame on layer 10, while zooms 2 and 3 share the other frame on
    // layer 11. The table below checks the same split on single widgets, with all three blurs on
    // layer 0.
    EXPECT_EQ(app->m_miniZoomFrame.m_iLayerNumber, 10);
    EXPECT_EQ(app->m_zoomFrame.m_iLayerNumber, 11);
    const std::pair<const char*, const char*> layers[] = {
        {"zoom1_back", "10"}, {"zoom1_chalk_red", "10"}, {"zoom2_back", "11"}, {"zoom2_i3_b", "11"},
        {"zoom3_note", "11"}, {"chalk_blue", "11"},      {"zoom1_blur2_4", "0"}, {"zoom2_blur2_4", "0"},
        {"zoom3_blur2_4", "0"},
    };
    // Prop gives a property as text, which is why layers and visibility are compared with strings
    // here and below.
    for (const auto& [widget, layer] : layers)
        EXPECT_EQ(Prop(widget, "Layer"), layer) << widget;
    for (const char* hidden : {"zoom1_back", "zoom2_back", "zoom3_note"})
        EXPECT_EQ(Prop(hidden, "Visible"), "0") << hidden;
}

TEST_F(StatueTest, OnlyTheFirstCloseUpSavedOpenIsOpenedAgainAtOnce)
{
    // z1 to z3 are the flags as a profile may hold them, and open is the number of the one
    // close-up expected after entry.
    struct Case {
        bool z1, z2, z3;
        int open; // 0: none
    };
    // The lowest numbered flag wins and the others are cleared. For {false, true, true} zoom 2
    // opens, m_bZoom2 stays set and m_bZoom3 goes back to false.
    const Case cases[] = {{false, false, false, 0}, {true, true, true, 1}, {false, true, true, 2},
                          {false, false, true, 3}, {true, false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.z1) + std::to_string(c.z2) + std::to_string(c.z3));
        statue->m_bZoom1 = c.z1;
        statue->m_bZoom2 = c.z2;
        statue->m_bZoom3 = c.z3;
        // Emptied first, so that the five notes counted below can only come from this entry and
        // not from the case before.
        statue->m_NotesToPlay.clear();
        // The flags have to be in place before this, since it is the entry that reads them and
        // settles on one.
        Reenter(STATE_SCREEN_2_4, STATE_SCREEN_2_9);
        EXPECT_EQ(statue->m_bZoom1, c.open == 1);
        EXPECT_EQ(statue->m_bZoom2, c.open == 2);
        EXPECT_EQ(statue->m_bZoom3, c.open == 3);
        // Checked right after the entry: no tween in either frame means the close-up was put in
        // place at once and not slid in.
        EXPECT_FALSE(Tweening(app->m_miniZoomFrame));
        EXPECT_FALSE(Tweening(app->m_zoomFrame));
        EXPECT_EQ(Prop("zoom1_back", "Visible"), c.open == 1 ? "1" : "0");
        EXPECT_EQ(Prop("zoom2_back", "Visible"), c.open == 2 ? "1" : "0");
        EXPECT_EQ(Prop("zoom3_note", "Visible"), c.open == 3 ? "1" : "0");
        // Zoom 2 opened again starts the melody again.
        EXPECT_EQ(statue->m_NotesToPlay.size(), c.open == 2 ? 5u : 0u);
        // All three are closed whatever the case opened, so the next case starts from closed
        // frames with no tween left over.
        statue->SetZoom1(kClose, kAtOnce);
        statue->SetZoom2(kClose, kAtOnce);
        statue->SetZoom3(kClose, kAtOnce);
    }
}

TEST_F(StatueTest, TheWidgetsFollowTheFlagsOfTheStatueTheWindmillAndTheMouse)
{
    // The string visible holds one digit for each entry of widgets below, in the same order, 1 for
    // shown and 0 for hidden.
    struct Case {
        const char* what;
        bool solved, head, zoom1, mouseSolved, ropeUsed, autogen;
        // door_open, lion_head, zoom1_rope, particles, red_unavailable, red, Target_Head
        const char* visible;
    };
    // For "windmill solved" the string 1001001 means the open door, the particles and Target_Head
    // are shown. Taking the welder turns only the fourth digit to 0. The last two rows show that
    // the rope and both red targets need zoom 1 open, even with the mouse solved.
    const Case cases[] = {
        {"nothing done", false, false, false, false, false, false, "0000001"},
        {"windmill solved", true, false, false, false, false, false, "1001001"},
        {"windmill solved, welder taken", true, false, false, false, false, true, "1000001"},
        {"head set", false, true, false, false, false, false, "0100000"},
        {"zoom 1, mouse not solved", false, false, true, false, false, false, "0000101"},
        {"zoom 1, mouse solved", false, false, true, true, false, false, "0010011"},
        {"zoom 1, rope lowered", false, false, true, true, true, false, "0010001"},
        {"mouse solved, zoom closed", false, false, false, true, false, false, "0000001"},
    };
    // The order must match the digits of visible, because one index walks both. A widget put in
    // between shifts the meaning of every later digit.
    const char* widgets[] = {"door_open", "lion_head", "zoom1_rope", "Particle_Screen_2_6_HO",
                             "zoom1_target_red_unavailable", "zoom1_target_red", "Target_Head"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every flag is written in every case, so nothing carries over from the row before.
        windmill->m_bPuzzleSolved = c.solved;
        statue->m_bLionHead = c.head;
        statue->m_bZoom1 = c.zoom1;
        mouse->m_bMouseSolved = c.mouseSolved;
        statue->m_bRopeUsed = c.ropeUsed;
        Hints()->m_bAutogenPicked = c.autogen;
        // Writing the flags changes no widget by itself; this call carries them over to the
        // layout.
        statue->RefreshVisuals();
        // One digit is turned into a string of length one, to be compared with the text from Prop.
        // The bound 7 is the length of both widgets and visible.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Prop(widgets[i], "Visible"), std::string(1, c.visible[i])) << widgets[i];
        // The other two rope parts have no digit of their own and must match zoom1_rope in every
        // case.
        for (const char* rope : {"zoom1_rope2", "zoom1_ropehook"})
            EXPECT_EQ(Prop(rope, "Visible"), Prop("zoom1_rope", "Visible")) << rope;
    }
}

TEST_F(StatueTest, TheHeadAndTheUnreachableChalkAnswerByTheItemHeld)
{
    const std::string missing = "It seems the head is missing...";
    const std::string unreachable = "I can't reach red chalk...";
    const std::string welder = "The autogenous welder is almost empty. We should save the energy, maybe we need it "
                               "later. There must be some other possibility to get the chalk.";
    // The field headSet is the state expected after the click, not before it.
    struct Case {
        const char* target;
        const char* held; // "" for none
        std::string said;
        bool headSet;
    };
    // The row that sets the head comes last because m_bLionHead is not reset between the rows: all
    // the earlier ones expect it to be false and the bird coin not to be there yet. The lion head
    // on the red chalk's target gives no comment and is not used up.
    const Case cases[] = {
        {"Target_Head", "", missing, false},
        {"Target_Head", "inventory_autogen", "", false},
        {"zoom1_target_red_unavailable", "", unreachable, false},
        {"zoom1_target_red_unavailable", "inventory_autogen", welder, false},
        {"zoom1_target_red_unavailable", "inventory_lion_head", "", false},
        {"Target_Head", "inventory_lion_head", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " with " + c.held);
        // Cleared so that an empty said proves that this click stayed silent. Otherwise the
        // comment of the row before could still be read.
        app->m_HintWindow->HintBoxText.clear();
        if (*c.held) {
            ASSERT_NO_FATAL_FAILURE(Hold(c.held));
        }
        Click(c.target);
        Run(50);
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(statue->m_bLionHead, c.headSet);
        // The coin's record is added only when the head is set, so the count goes from 0 to 1 in
        // the last row.
        EXPECT_EQ(Pickables("coin_bird"), c.headSet ? 1 : 0);
        if (*c.held) {
            // The welder is never used up; the head is, on the statue only.
            EXPECT_EQ(app->m_pInventory->HasItem(c.held), !c.headSet);
            // Detached and removed whether or not it was used, so that the next row starts with
            // nothing held.
            app->m_Cursor.DetachWidget();
            app->m_pInventory->RemoveItem(c.held);
        }
    }
    // From here on the state is that of the last row, the one that set the head.
    EXPECT_TRUE(IsSceneAnimationPlaying("screen\\screen_2_4\\head_open.xml"));
    EXPECT_EQ(Prop("lion_head", "Visible"), "1");
    EXPECT_EQ(Prop("Target_Head", "Visible"), "0");
    // The widget coin_bird turns into the inventory item inventory_coin_bird, a different name.
    Pick("coin_bird");
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_coin_bird"));
}

TEST_F(StatueTest, TheRopeLowersOntoTheChalkWhichClosesTheMouseHoleForGood)
{
    // The red chalk's target is shown only with the mouse solved, zoom 1 open and the rope not yet
    // used, so the first two are arranged here.
    mouse->m_bMouseSolved = true;
    statue->SetZoom1(kOpen, kAtOnce);
    EXPECT_EQ(Prop("zoom1_target_red", "Visible"), "1");
    Click("zoom1_target_red");
    // The rope counts as used from the click on, which hides the target at once, well before the
    // animation has ended.
    EXPECT_TRUE(statue->m_bRopeUsed);
    EXPECT_EQ(Prop("zoom1_target_red", "Visible"), "0");
    // Still 0 while the rope is moving: the record is added at the animation's end, so the test
    // has to wait before it can pick the chalk.
    EXPECT_EQ(Pickables("zoom1_chalk_red"), 0);
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kRope); }, 3000));
    EXPECT_EQ(Pickables("zoom1_chalk_red"), 1);
    // Lowered again (a scene rebuilt forgets the rope): no second record.
    statue->OnRopeLowered();
    EXPECT_EQ(Pickables("zoom1_chalk_red"), 1);
    Pick("zoom1_chalk_red");
    EXPECT_TRUE(statue->m_bRedPicked);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_chalk_red"));
    // Taking the red chalk brings the mouse hole's cursor to 0, where the targets in use in these
    // tests read 6 or 13.
    EXPECT_EQ(TargetCursor("Target_Mouse"), 0);
    // Nothing here asks zoom 1 to close. Picking the chalk sets that off, and the test only waits
    // for the flag to fall.
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoom1; }, 4000));
    EXPECT_FALSE(Tweening(app->m_miniZoomFrame) && statue->m_bZoom1);
}

TEST_F(StatueTest, TheWaysOnLeadByTheWindmillAndTheTemple)
{
    // The field zoom2After is the value of m_bZoom2 expected once the screen has been left.
    struct Case {
        const char* what;
        bool solved, complete, zoom2Open;
        const char* target;
        GameState to;
        bool zoom2After;
    };
    // The temple can be reached in two ways, which differ in the flag they leave. Through
    // zoom2_door, even before all is done, m_bZoom2 stays set. Through Target_Zoom2 with
    // m_bZoom2Complete set it ends up false, although zoom 2 was asked to open just before.
    const Case cases[] = {
        {"door, barrels not set", false, false, false, "Target_Door", STATE_PUZZLE_2_4A, false},
        {"temple door early", false, false, true, "zoom2_door", STATE_SCREEN_2_8, true},
        {"temple open", false, true, true, "Target_Zoom2", STATE_SCREEN_2_8, false},
        {"back", false, false, false, "Target_Back", STATE_SCREEN_2_9, false},
        // Set for good: last.
        {"door, barrels set", true, false, false, "Target_Door", STATE_SCREEN_2_6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written before the screen is entered again. After that entry Target_Door
        // must read 6 with the windmill solved and 13 without.
        windmill->m_bPuzzleSolved = c.solved;
        statue->m_bZoom2Complete = c.complete;
        Reenter(STATE_SCREEN_2_4, STATE_SCREEN_2_9);
        EXPECT_EQ(TargetCursor("Target_Door"), c.solved ? 6 : 13);
        if (c.zoom2Open)
            statue->SetZoom2(kOpen, kAtOnce);
        Click(c.target);
        // The state is compared only after the fade-out has run to its end.
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, c.to);
        EXPECT_EQ(statue->m_bZoom2, c.zoom2After);
        // The zoom2_door row leaves this flag set, and a set flag would open zoom 2 again on the
        // way back in.
        statue->m_bZoom2 = false;
        app->SetState(STATE_SCREEN_2_4, false);
        Run(1200);
    }
}

TEST_F(StatueTest, TheTempleOpensOnceTheIceIsDownAndBothObjectsAreTakenInEitherOrder)
{
    struct Case {
        const char* what;
        // The steps are carried out in order, and only the last one may open the temple.
        std::vector<std::string> steps; // "ice" or a pickable
    };
    const Case cases[] = {
        {"ice first", {"ice", "zoom2_reel_with_hook", "zoom2_chalk_yell"}},
        {"objects first", {"zoom2_chalk_yell", "zoom2_reel_with_hook", "ice"}},
        {"ice between", {"zoom2_reel_with_hook", "ice", "zoom2_chalk_yell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has opened the temple, so its results are undone by hand: the ice, the
        // completed flag, the picked objects and the target's cursor.
        statue->m_bIceDown = false;
        statue->m_bZoom2Complete = false;
        for (PickableObject& p : statue->m_PickableObjects)
            p.bVisible = true;
        // Removed before it is added, so that there is one record with the cursor of the closed
        // temple, 13, in place of the 6 left by the last case.
        statue->RemoveTargetObject("Target_Zoom2");
        statue->AddTargetObject("Target_Zoom2", 13);
        statue->SetZoom2(kOpen, kAtOnce);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Checked ahead of each step, so the temple must still be shut after two of the three.
            // In "objects first" both objects are taken at i = 2 and only the ice is missing.
            EXPECT_FALSE(statue->m_bZoom2Complete) << i;
            EXPECT_EQ(TargetCursor("Target_Zoom2"), 13);
            // The handler for the end of the fall is called directly, so neither the melody nor
            // the animation has to run here.
            if (c.steps[i] == "ice")
                statue->OnIceFallen();
            else
                Pick(c.steps[i]);
        }
        EXPECT_TRUE(statue->m_bZoom2Complete);
        EXPECT_TRUE(statue->m_bIceDown);
        EXPECT_EQ(TargetCursor("Target_Zoom2"), 6);
        statue->SetZoom2(kClose, kAtOnce);
    }
}

TEST_F(StatueTest, TheNotesCutSceneRunsOnTheFirstClosingOnlyAlsoAfterAReload)
{
    Click("Target_Zoom3");
    // Opening is animated this time, so the test waits for the tween to finish before it looks at
    // the close-up.
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 3000));
    EXPECT_TRUE(statue->m_bZoom3);
    EXPECT_EQ(Prop("chalk_blue", "Visible"), "1");
    // How far the text has got at this moment is not fixed, so both are accepted: still appearing,
    // or already in full white.
    EXPECT_TRUE(IsSceneAnimationPlaying("screen\\screen_2_4\\Zoom_3\\text_appear.xml") ||
                Prop("zoom3_text", "Color") == "0xffffffff");
    statue->OnZoom3Close();
    // The state turns to 1 when the cut-scene is set off by the closing. It is this value that is
    // found again after the load below.
    ASSERT_TRUE(RunUntil([&] { return statue->m_iCurState == 1; }, 5000));
    EXPECT_FALSE(statue->m_bZoom3);
    EXPECT_EQ(app->m_pMusicPlayer->m_uIncomingTrack + app->m_pMusicPlayer->m_uCurrentTrack > 0, true);
    EXPECT_NE(gLayoutManager->FindWidget("Trailer0204A_Back"), nullptr);
    // The trailer is ended through its skip handler instead of being played out. Its widgets are
    // gone only after some more running, hence the Run before the next check.
    statue->m_pTrailer0204A->OnSkipClick(nullptr);
    Run(3000);
    EXPECT_EQ(gLayoutManager->FindWidget("Trailer0204A_Back"), nullptr);

    // Saved and loaded: the cut-scene stays played.
    SaveNow();
    ASSERT_NO_FATAL_FAILURE(LoadProfileFile());
    // Looked up again because the pointer from before the load must not be relied on.
    statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    ASSERT_EQ(statue->m_iCurState, 1);
    Click("Target_Zoom3");
    ASSERT_TRUE(RunUntil([&] { return !Tweening(app->m_zoomFrame); }, 3000));
    statue->OnZoom3Close();
    // The second closing is waited out in full, flag and tween both. The extra running after it
    // gives a trailer that starts late the time to show up.
    ASSERT_TRUE(RunUntil([&] { return !statue->m_bZoom3 && !Tweening(app->m_zoomFrame); }, 5000));
    Run(300);
    EXPECT_EQ(gLayoutManager->FindWidget("Trailer0204A_Back"), nullptr);
}

TEST_F(StatueTest, TheHintsGoStepByStep)
{
    const std::string note = "It is a good idea to look at this note.";
    // For zoom, 0 means no close-up. A null pointAt means that no effect is expected, an empty
    // said that no comment is, and given is what MakeHint returns.
    struct Case {
        const char* what;
        int zoom;
        bool mouseSolved, ropeUsed, iceDown, lever, blueTaken, autogen, fanSet, redPicked, reelTaken;
        const char* item; // in the strip
        const char* pointAt;
        std::string said;
        bool given;
    };
    // The rows go down the hint's order of questions: the open close-up, the lever, the note, the
    // welder, the red chalk and the reel, and last the strip. Each row has the earlier questions
    // answered, so its own one decides. "Zoom 2, all taken" is the odd one: it points and speaks,
    // yet MakeHint returns false.
    const Case cases[] = {
        {"zoom 1, mouse not solved", 1, false, false, false, true, true, true, false, false, false, "", nullptr,
         "If I was small enough I would attach a some thin rope to the chalk.", true},
        {"zoom 1, rope not lowered", 1, true, false, false, true, true, true, false, false, false, "",
         "zoom1_ropehook", "", true},
        {"zoom 2, ice standing", 2, false, false, false, true, true, true, false, false, false, "", nullptr,
         "This ice sounds like something I've already heart.", true},
        {"zoom 2, all taken", 2, false, false, true, true, true, true, false, false, true, "", "zoom2_door",
         "Let's enter this tample.", false},
        {"no lever", 0, false, false, false, false, false, false, false, false, false, "", "Target_Door", "", true},
        {"note not read", 0, false, false, false, true, false, false, false, false, false, "", "Target_Zoom3", note,
         true},
        {"no welder, windmill in the strip", 0, false, false, false, true, true, false, false, false, false,
         "inventory_windmill", "Target_Door", "", true},
        {"no welder, fan set", 0, false, false, false, true, true, false, true, false, false, "", "Target_Door", "",
         true},
        {"no welder, nothing", 0, false, false, false, true, true, false, false, false, false, "", nullptr,
         "There's something missing in the door. I need to find and fix it...", true},
        {"red not picked, reel there", 0, false, false, false, true, true, true, false, false, false, "",
         "Target_Zoom2", "", true},
        {"head in the strip", 0, false, false, false, true, true, true, false, true, true, "inventory_lion_head",
         "Target_Head", "I can fix this lion statue.", true},
        {"bird coin", 0, false, false, false, true, true, true, false, true, true, "inventory_coin_bird",
         "Target_Door", "", true},
    };
    // Put in place of the screen's own hint object. It keeps the place of each effect, so the test
    // can compare where a hint points.
    RecordingHints hints;
    statue->m_pHint = &hints;
    // The statue's own pickables out of the way of the search's hint.
    for (PickableObject& p : statue->m_PickableObjects)
        p.bHidden = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints.effects.clear();
        app->m_HintWindow->HintBoxText.clear();
        // Only the flags are set and no close-up is really opened, as the hint decides by the
        // flags alone.
        statue->m_bZoom1 = c.zoom == 1;
        statue->m_bZoom2 = c.zoom == 2;
        statue->m_bZoom3 = c.zoom == 3;
        mouse->m_bMouseSolved = c.mouseSolved;
        statue->m_bRopeUsed = c.ropeUsed;
        statue->m_bIceDown = c.iceDown;
        Hints()->m_bLeverPicked = c.lever;
        Hints()->m_bAutogenPicked = c.autogen;
        windmill->m_bFanSet = c.fanSet;
        statue->m_bRedPicked = c.redPicked;
        // A record with bVisible false stands for an object already taken. The flag bHidden, set
        // above for all of them, is left alone, so these records still do not draw the search's
        // own hint.
        for (PickableObject& p : statue->m_PickableObjects) {
            if (p.widgetName == "chalk_blue")
                p.bVisible = !c.blueTaken;
            if (p.widgetName == "zoom2_reel_with_hook" || p.widgetName == "zoom2_chalk_yell")
                p.bVisible = !c.reelTaken;
        }
        if (*c.item)
            app->m_pInventory->AddItem(c.item, c.item, 0, true, true);
        EXPECT_EQ(statue->MakeHint(), c.given);
        EXPECT_EQ(hints.effects.size(), c.pointAt ? 1u : 0u);
        // The size check above does not stop the test when it fails, so the list is tested again
        // before its first entry is read.
        if (c.pointAt && !hints.effects.empty()) {
            // The effect is expected at the centre of the widget pointed at and on that widget's
            // layer.
            const SceneViewOrigin at = ViewOriginAtCentre(c.pointAt);
            EXPECT_EQ(hints.effects[0], (EffectAt{static_cast<int>(at.x), static_cast<int>(at.y), at.layer}));
        }
        EXPECT_EQ(Comment(), c.said);
        // Taken out again, since an item left in the strip could decide a later row.
        if (*c.item)
            app->m_pInventory->RemoveItem(c.item);
    }
}

TEST_F(StatueTest, TheMelodyBringsTheIceDown)
{
    statue->SetZoom2(kOpen, kAtOnce);
    struct Step {
        const char* piece;
        int sound;
        const char* text;
    };
    // The digit in a piece's name gives its sound, 91 plus the digit: piece 4 plays 95 and piece 1
    // plays 92. Piece 5 comes twice, and piece 2 is not part of the melody.
    const Step melody[] = {{"zoom2_i4_b", 95, "Note E#"}, {"zoom2_i1_b", 92, "Note A#"},
                           {"zoom2_i5_b", 96, "Note G#"}, {"zoom2_i3_b", 94, "Note D#"},
                           {"zoom2_i5_b", 96, "Note G#"}};
    for (size_t i = 0; i < std::size(melody); ++i) {
        SCOPED_TRACE(melody[i].piece);
        // Called before every click so that Started answers for this note alone. Piece 5 sounds
        // twice, and its first 96 must not pass for the second.
        Quiet();
        EXPECT_FALSE(IsSceneAnimationPlaying(kIce));
        ASSERT_NO_FATAL_FAILURE(Note(melody[i].piece));
        EXPECT_TRUE(Started(melody[i].sound));
        EXPECT_EQ(Comment(), melody[i].text);
        // Each right note takes one off the list: 4 are left after the first click (i = 0) and
        // none after the fifth (i = 4).
        EXPECT_EQ(statue->m_NotesToPlay.size(), 4 - i);
    }
    // The last note starts the animation and sound 98 together, but m_bIceDown is set only when
    // the animation has ended.
    EXPECT_TRUE(IsSceneAnimationPlaying(kIce));
    EXPECT_TRUE(Started(98));
    EXPECT_FALSE(statue->m_bIceDown);
    ASSERT_TRUE(RunUntil([] { return !IsSceneAnimationPlaying(kIce); }, 4000));
    EXPECT_TRUE(statue->m_bIceDown);

    // With the melody complete a piece only sounds.
    Quiet();
    // With notes still to play, piece 2 would be wrong and fill the list up again. With the list
    // empty there is nothing to compare it with, so it stays empty.
    ASSERT_NO_FATAL_FAILURE(Note("zoom2_i2_b"));
    EXPECT_TRUE(Started(93));
    EXPECT_EQ(Comment(), "Note B#");
    EXPECT_TRUE(statue->m_NotesToPlay.empty());
    EXPECT_FALSE(IsSceneAnimationPlaying(kIce));
    EXPECT_FALSE(Started(98));
    // Opening zoom 2 again starts it over.
    statue->SetZoom2(kClose, kAtOnce);
    statue->SetZoom2(kOpen, kAtOnce);
    EXPECT_EQ(statue->m_NotesToPlay.size(), 5u);
}

TEST_F(StatueTest, AWrongPieceStartsTheMelodyOver)
{
    statue->SetZoom2(kOpen, kAtOnce);
    struct Case {
        const char* what;
        std::vector<std::string> clicks;
        size_t left; // notes still to play afterwards
        std::string said;
    };
    // In the first row the list goes 5, 4, 3 and then back to 5. The wrong third click was piece
    // 4, which is also the melody's first note, yet it does not count as a new start. Only the
    // same piece clicked once more does, which leaves 4 in the second row. A wrong piece is still
    // named in the comment.
    const Case cases[] = {
        {"third click wrong", {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i4_b"}, 5, "Note E#"},
        {"the wrong one was the first note", {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i4_b", "zoom2_i4_b"}, 4, "Note E#"},
        {"piece 2 first", {"zoom2_i2_b"}, 5, "Note B#"},
        {"piece 2 at the end", {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i5_b", "zoom2_i3_b", "zoom2_i2_b"}, 5, "Note B#"},
        {"four right", {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i5_b", "zoom2_i3_b"}, 1, "Note D#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the list with all five notes, so each row begins at the start of the melody.
        statue->ResetNotes();
        for (const std::string& piece : c.clicks)
            ASSERT_NO_FATAL_FAILURE(Note(piece));
        EXPECT_EQ(statue->m_NotesToPlay.size(), c.left);
        EXPECT_EQ(Comment(), c.said);
        // No row plays the melody to its end, so the ice must stand throughout, even with a single
        // note left.
        EXPECT_FALSE(IsSceneAnimationPlaying(kIce));
    }
    // A piece whose name has no digit 1 to 5 at its eighth place is silent but still wrong.
    for (const char* name : {"zoom2_i6_b", "zoom2_i0_b", "zoom2_ix_b", "zoom2_i"}) {
        SCOPED_TRACE(name);
        statue->ResetNotes();
        // One right note first brings the list down to 4. Without it, the 5 expected at the end
        // would not show that the renamed piece started the melody over.
        ASSERT_NO_FATAL_FAILURE(Note("zoom2_i4_b"));
        // The renamed piece is the one due next, so only its name can make it wrong. The last
        // name, zoom2_i, is seven characters long and has no eighth place at all.
        ASSERT_TRUE(gLayoutManager->RenameWidget("zoom2_i1_b", name));
        app->m_HintWindow->HintBoxText.clear();
        Quiet();
        ASSERT_NO_FATAL_FAILURE(Note(name));
        EXPECT_EQ(Comment(), "");
        // These are the sounds of all five pieces, so the piece must not borrow the sound of
        // another one.
        for (int effect = 92; effect <= 96; ++effect)
            EXPECT_FALSE(Started(effect)) << effect;
        EXPECT_EQ(statue->m_NotesToPlay.size(), 5u);
        // The old name is given back because the next round looks for zoom2_i1_b again.
        ASSERT_TRUE(gLayoutManager->RenameWidget(name, "zoom2_i1_b"));
    }
}

TEST_F(StatueTest, TheFallSavedRunningEndsAfterEntryAndOpensTheTemple)
{
    statue->SetZoom2(kOpen, kAtOnce);
    // With both objects taken beforehand, the ice is the one thing the temple still waits for.
    Pick("zoom2_reel_with_hook");
    Pick("zoom2_chalk_yell");
    for (const char* piece : {"zoom2_i4_b", "zoom2_i1_b", "zoom2_i5_b", "zoom2_i3_b", "zoom2_i5_b"})
        ASSERT_NO_FATAL_FAILURE(Note(piece));
    // The save must fall into the running animation, or the test would not cover a fall cut short.
    ASSERT_TRUE(IsSceneAnimationPlaying(kIce));
    SaveNow();
    EXPECT_NE(Saved("Screen_2_4", "version"), "");
    // The ice is saved as still standing, so the flag seen after the load can only come from the
    // fall coming to its end there.
    EXPECT_EQ(Saved("Screen_2_4", "m_bIceDown"), "0");
    ASSERT_NO_FATAL_FAILURE(LoadProfileFile());
    statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
    // No note is played after the load: the fall ends by itself and opens the temple just as it
    // does without a save in between.
    ASSERT_TRUE(RunUntil([&] { return statue->m_bIceDown; }, 4000));
    EXPECT_TRUE(statue->m_bZoom2Complete);
    EXPECT_EQ(TargetCursor("Target_Zoom2"), 6);
}

TEST_F(StatueTest, TheElementKeepsItsAttributesAndAnimationsInOrder)
{
    // Set to show that the rope is not saved: m_bRopeUsed does not appear among the attributes
    // below.
    statue->m_bRopeUsed = true;
    SaveNow();
    TiXmlElement* e = ClassElement("Screen_2_4");
    ASSERT_NE(e, nullptr);
    // Names and order are compared as a whole, so an attribute added, dropped or moved fails here.
    EXPECT_EQ(Attributes(e), (std::vector<std::string>{"version", "m_bZoom1", "m_bZoom2", "m_bZoom3",
                                                       "m_bZoom2Complete", "m_bIceDown", "m_bLionHead",
                                                       "m_bRedPicked"}));
    const std::vector<std::string> children = Children(e);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), "HiddenObjectGame");
}

} // namespace
