// The door's puzzle on the sample data: the paper under the door and through the gap, the eye pushed
// out with the awl and pulled back on the paper, the handle fitted and the way to the street.
#include "scenes/GameHarness.h"

#include <string>

#include "hogame/HogameTestSupport.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneView.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_3.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;

namespace {

// These paths name the animations the tests wait for. The flags m_bPaperPushed, m_bEyePushed and
// m_bPaperEyeGet are read after RunOut on the matching path, because a click only starts the step
// and the end of its animation completes it.
constexpr const char* kPaperPush = "screen\\screen_4_4\\zoom_2\\paper_2.xml";
constexpr const char* kEyePush = "screen\\screen_4_4\\zoom_1\\eye_push.xml";
constexpr const char* kPaperPull = "screen\\screen_4_4\\zoom_2\\paper_3.xml";

// Every test begins in the door's scene with none of the puzzle done. The helpers bind the scene's
// state so that a test reads as a row of clicks, and they return widget properties as the strings
// the layout holds, so colours compare as text such as "0xffffffff".
class StreetDoorTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
        app->SetState(STATE_SCREEN_4_4, false);
        // Lets the scene settle after the state change before a test clicks on its targets.
        Run(50);
    }
    TScreen_4_4* Door() { return ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4); }
    static std::string ColorOf(const std::string& widget) { return hotest::Prop(widget, "Color"); }
    static bool IsShown(const std::string& widget) { return hotest::Prop(widget, "Visible") == "1"; }
    // This overload hides the harness's two-argument one, so the call has to be qualified; without
    // GameHarness:: the lookup would stop at this one-argument version and not compile.
    int TargetCursor(const std::string& name) { return GameHarness::TargetCursor(STATE_SCREEN_4_4, name); }
    void PickEye() { Pick(STATE_SCREEN_4_4, "zoom2_eye"); }
    // The gap's paper placed and pushed through.
    void PushPaperThrough()
    {
        Give("inventory_paper");
        Hold(STATE_SCREEN_4_4, "inventory_paper");
        Target(STATE_SCREEN_4_4, "zoom2_paper_target");
        // The same target twice: the first click lays the held paper down, the second pushes it
        // into the gap.
        Target(STATE_SCREEN_4_4, "zoom2_paper_target");
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(RunOut(kPaperPush));
    }
};

// Before its turn each step only says why not.
TEST_F(StreetDoorTest, EachStepOutOfTurnOnlySaysWhy)
{
    struct Case {
        const char* target;
        const char* held;
        const char* said;
    };
    // The texts are compared letter for letter, so their spelling has to stay as the game has it.
    // The row with the awl comes last because nothing takes the awl back between rows, and the
    // bare clicks must be made without it.
    const Case cases[] = {
        {"zoom2_paper_target", nullptr, "The gap betwean the door and floor is wide enought to put something in it."},
        {"zoom1_eye_target", nullptr, "Hm... an eye. But it is definitelly not a man watching at me."},
        {"zoom1_eye_target", "inventory_awl", "If I push the eye inside, I would not be able to get it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ClearComment();
        if (c.held) {
            Give(c.held);
            Hold(STATE_SCREEN_4_4, c.held);
        }
        Target(STATE_SCREEN_4_4, c.target);
        EXPECT_EQ(Comment(), c.said);
    }
    // The refused awl must leave no trace: no flag set, no animation started, and the eye's target
    // still live for a later try.
    EXPECT_FALSE(Door()->m_bEyePushed);
    EXPECT_FALSE(Playing(kEyePush));
    EXPECT_EQ(TargetCursor("zoom1_eye_target"), 2);
}

TEST_F(StreetDoorTest, ThePaperCarriesTheEyeBackThroughTheGap)
{
    Give("inventory_paper");
    Hold(STATE_SCREEN_4_4, "inventory_paper");
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_TRUE(Door()->m_bPaperInstalled);
    // The cursor follows the paper's progress: 14 while a click would move the paper, -1 while the
    // push is playing, 2 once a click brings only a comment, and 14 again when the eye has been
    // pushed and the paper can be pulled back.
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 14);
    EXPECT_EQ(ColorOf("paper"), "0xffffffff");
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), -1);
    ASSERT_TRUE(RunOut(kPaperPush));
    EXPECT_TRUE(Door()->m_bPaperPushed);
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 2);
    ClearComment();
    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    EXPECT_EQ(Comment(), "This paper will be useful to get an eye.");

    Give("inventory_awl");
    Hold(STATE_SCREEN_4_4, "inventory_awl");
    Target(STATE_SCREEN_4_4, "zoom1_eye_target");
    // The awl leaves the inventory at the click, before the animation has ended and m_bEyePushed
    // is set.
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_awl"));
    ASSERT_TRUE(RunOut(kEyePush));
    EXPECT_TRUE(Door()->m_bEyePushed);
    // The keyhole's target now stands for the door.
    EXPECT_EQ(TargetCursor("Target_Zoom_1"), 2);
    EXPECT_EQ(TargetCursor("zoom2_paper_target"), 14);

    Target(STATE_SCREEN_4_4, "zoom2_paper_target");
    ASSERT_TRUE(RunOut(kPaperPull));
    EXPECT_TRUE(Door()->m_bPaperEyeGet);
    PickEye();
    EXPECT_TRUE(Door()->m_bEyePicked);
    // With the eye picked up there is nothing left to do at the gap, so the way into its close-up
    // disappears.
    EXPECT_FALSE(IsShown("Target_Zoom_2"));
}

TEST_F(StreetDoorTest, TheDoorWantsTheHandleAndThenLeadsToTheStreet)
{
    // Setting the flag by hand skips the paper and the awl; it is enough to turn Target_Zoom_1
    // from the keyhole into the door, which is why the click below opens no close-up.
    Door()->m_bEyePushed = true;
    ClearComment();
    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    EXPECT_EQ(Comment(), "No handle.");
    EXPECT_FALSE(Door()->m_bZoom1);

    Give("inventory_s_4_1_handle");
    Hold(STATE_SCREEN_4_4, "inventory_s_4_1_handle");
    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    EXPECT_TRUE(Door()->m_bHandleInstalled);
    EXPECT_EQ(TargetCursor("Target_Zoom_1"), 6);
    EXPECT_TRUE(IsShown("Particle_Screen_4_3"));
    EXPECT_EQ(ColorOf("s4_4_handle"), "0xffffffff");

    // With the handle fitted the same target becomes the exit. The state changes at the end of the
    // fade-out, so it is checked after that.
    Target(STATE_SCREEN_4_4, "Target_Zoom_1");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_3);
}

// A second click during the fade-out starts it again; the hall is entered once.
TEST_F(StreetDoorTest, TheWayBackByItsTargetChangesTheStateOnce)
{
    Target(STATE_SCREEN_4_4, "Target_goto_back");
    // This wait has to stay shorter than the fade-out, or the second click would come after the
    // scene has been left.
    Run(100);
    Target(STATE_SCREEN_4_4, "Target_goto_back");
    ASSERT_TRUE(RunOutFadeOut());
    EXPECT_EQ(app->m_iState, STATE_SCREEN_4_1);
}

// The first step still to do decides; with a close-up open the hint points into it.
TEST_F(StreetDoorTest, TheHintFollowsThePuzzlesFirstOpenStep)
{
    struct Case {
        int done; // steps done: paper placed, pushed, eye pushed, pulled back, picked, handle
        bool zoom1;
        bool zoom2;
        int street;
        bool phoneNumber;
        const char* said;
        // The widget expected to glow; nullptr marks the rows where the hint names no widget.
        const char* pointAt;
    };
    // With two steps done the open close-up decides: at the gap the hint talks of the paper, at
    // the keyhole it points at the eye, and with both closed it points at the way to the keyhole.
    // Three and four steps done share one hint. With all six done the street's state 2 comes
    // first, then the phone number, then the door itself.
    const Case cases[] = {
        {0, false, false, 1, false, "The gap betwean the door and floor is wide enought to put something in it.",
         "Target_Zoom_2"},
        {0, true, false, 1, false, "Let's put some paper under the door and push this eye.", nullptr},
        {1, false, true, 1, false, "This paper can be pushed into the gap.", "zoom2_paper_target"},
        {2, false, true, 1, false,
         "This gap betwean the door and floor is so wide, I could get some small item on this paper through it.",
         nullptr},
        {2, true, false, 1, false, "This eye can be pushed into the keyhole with something thin.", "zoom1_eye_target"},
        {2, false, false, 1, false, "This eye can be pushed into the keyhole with something thin.", "Target_Zoom_1"},
        {3, false, false, 1, false, "Perhabs the eye has fallen on the paper.", "Target_Zoom_2"},
        {4, false, false, 1, false, "Perhabs the eye has fallen on the paper.", "Target_Zoom_2"},
        {5, false, false, 1, false, "I need a handle to open this door.", "Target_Zoom_1"},
        {6, false, false, 2, false, "Now I have the book I needed in the cabinet.", nullptr},
        {6, false, false, 1, true, "I can try use the phone in the cabinet.", nullptr},
        {6, false, false, 1, false, "Let's look at here.", "Target_Zoom_1"},
    };
    RecordingHints hints;
    auto* const gameHints = Door()->m_pHint;
    // The recorder lives on this test's stack, so the game's own pointer has to be put back before
    // the end. The checks in between are EXPECTs, which do not leave the test early and skip that.
    Door()->m_pHint = &hints;
    // The order here gives the column "done" its meaning, so moving an entry would change what the
    // rows test.
    bool TScreen_4_4::*steps[] = {&TScreen_4_4::m_bPaperInstalled, &TScreen_4_4::m_bPaperPushed,
                                  &TScreen_4_4::m_bEyePushed,     &TScreen_4_4::m_bPaperEyeGet,
                                  &TScreen_4_4::m_bEyePicked,     &TScreen_4_4::m_bHandleInstalled};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Writes all six flags, so nothing carries over from the row before: done = 3 sets placed,
        // pushed and eye pushed, and clears the other three.
        for (int i = 0; i < 6; ++i)
            Door()->*steps[i] = i < c.done;
        Door()->m_bZoom1 = c.zoom1;
        Door()->m_bZoom2 = c.zoom2;
        Scene(STATE_SCREEN_4_3)->m_iCurState = c.street;
        ScreenOf<TScreen_4_3>(STATE_SCREEN_4_3)->m_bPhoneNumberGot = c.phoneNumber;
        hints.effects.clear();
        ClearComment();
        EXPECT_TRUE(Door()->MakeHint());
        EXPECT_EQ(Comment(), c.said);
        EXPECT_EQ(hints.effects, GlowOn(c.pointAt));
    }
    // The phone is no longer worth a word once the number was dialled.
    ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2)->m_bNumberCorrect = true;
    ClearComment();
    Door()->MakeHint();
    EXPECT_EQ(Comment(), "Let's look at here.");
    Door()->m_pHint = gameHints;
}

// The eye saved while the awl pushes it goes on after the load: the keyhole's close-up closes at its end.
TEST_F(StreetDoorTest, TheEyeSavedWhilePushedClosesTheKeyholeAfterTheLoad)
{
    ASSERT_NO_FATAL_FAILURE(PushPaperThrough());
    // One close-up is shut before the other opens, both without a transition, so that the awl's
    // click lands on the keyhole right away.
    Door()->ShowZoom2(kClose, kAtOnce);
    Door()->ShowZoom1(kOpen, kAtOnce);
    Give("inventory_awl");
    Hold(STATE_SCREEN_4_4, "inventory_awl");
    Target(STATE_SCREEN_4_4, "zoom1_eye_target");
    // The save has to fall inside the animation; without this check the test could pass on an eye
    // already pushed.
    ASSERT_TRUE(Playing(kEyePush));
    ASSERT_NO_FATAL_FAILURE(ReloadIn(STATE_SCREEN_4_4, 20));
    ASSERT_TRUE(Door()->m_bZoom1);
    ASSERT_TRUE(Playing(kEyePush));
    // The flag is still unset after the load, so it must come from the resumed animation reaching
    // its end.
    EXPECT_FALSE(Door()->m_bEyePushed);
    ASSERT_TRUE(RunOut(kEyePush));
    EXPECT_TRUE(Door()->m_bEyePushed);
    // The close-up may shut some time after the animation ends, so its flag is polled rather than
    // read at once.
    EXPECT_TRUE(RunUntil([&] { return !Door()->m_bZoom1; }, 5000));
    EXPECT_EQ(SavedNow("Screen_4_4", "m_bZoom1"), "0");
    EXPECT_EQ(SavedNow("Screen_4_4", "m_bEyePushed"), "1");
}

} // namespace
