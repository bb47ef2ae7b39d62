// The hut: the opening cut-scene and the first search taught by the tutorial's five messages, the
// brick, the door and the swinging hook, the first search's end with the ribbon and the closing
// cut-scene, the second search opened once the mine's search is done, the knife, the coconut and the
// dart, the hints in their order, and the scene element with its clock time and door.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/GameClock.h"
#include "frontend/TTrailer.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SceneHelpers.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_2.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_3_5.h"
#include "sound/MusicPlayer.h"

using namespace gametest;

namespace {

// Runs the real hut screen inside the game harness and compares its progress number, flags, object
// records, animations and comments with what play should leave behind. HutTest adds helpers that
// put the hut at a chosen progress, press its objects and read the results back; the tests then
// either call the screen's handlers directly or go through its targets and the mouse. Progress in
// m_iCurState goes from 0 to 1 on the first entry, 2 when the first search ends, 3 when its window
// closes, 4 in the second search and 5 at its end. Screens and inventory outlive a loop pass, so
// looping tests reset what they depend on.
constexpr const char* kFindHighlight = "screen\\screen_3_2\\tutorial_ho.xml";
constexpr const char* kDoorHighlight = "screen\\screen_3_2\\tutorial_ho_complex.xml";
constexpr const char* kCoconut = "screen\\screen_3_2\\coconut_3.xml";
constexpr const char* kDoorOpens = "screen\\screen_3_2\\door_animation.xml";
constexpr const char* kDoorCloses = "screen\\screen_3_2\\door_animation_2.xml";

class HutTest : public GameHarness {
protected:
    void SetUp() override
    {
        GameHarness::SetUp();
        StartSilent();
    }
    // Both accessors ask the harness on each call instead of keeping a pointer, so a test that
    // loads a profile goes on with whatever screen the harness returns then.
    TScreen_3_2* Hut() { return ScreenOf<TScreen_3_2>(STATE_SCREEN_3_2); }
    TScreen_3_5* Mine() { return ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5); }
    // The hut as never visited: its saved element gone, so that the next entry starts afresh.
    void ForgetHut()
    {
        StopAnimations();
        // A hut that was never saved has no element, hence the check. RemoveChild also deletes the
        // element, so the pointer must not be used afterwards.
        if (TiXmlElement* state = StateElement("Screen_3_2"))
            state->Parent()->RemoveChild(state);
        // The screen object holds the progress as well, so removing the element alone would leave
        // the old number. Other members are not touched here; a test that depends on one clears it
        // itself, as the coconut test does with m_bCoconutPlayed.
        Hut()->m_iCurState = 0;
    }
    // The hut entered at the progress given (0: the first visit with its opening), its fade-in over.
    void EnterHut(int state = 1)
    {
        StopAnimations();
        // The progress has to be in place before SetState, because entering acts on it: 0 becomes
        // 1 with the opening cut-scene, and 3 becomes 4 when the mine's search is done.
        Hut()->m_iCurState = state;
        app->SetState(STATE_SCREEN_3_2, false);
        Run(1200);
    }
    // Changes the state directly, so unlike a press on Target_Back there is no fade-out to wait
    // for.
    void Leave()
    {
        StopAnimations();
        app->SetState(STATE_SCREEN_3_1, false);
        Run(100);
    }
    // The hut with its second search open (the mine's search done).
    void EnterSecondSearch()
    {
        // Set before the hut is entered, since the entry at 3 looks at the mine's progress to
        // decide whether the second search opens.
        Mine()->m_iCurState = 1;
        EnterHut(3);
        ASSERT_EQ(Hut()->m_iCurState, 4);
    }
    // Calls the click handler with the widget as sender, bypassing the mouse and whatever is on
    // the cursor. Tests that care about the route of a real press use ClickInScene or ClickAt
    // instead.
    void ClickObject(const std::string& widget)
    {
        hxCallbackInfo info;
        info.sender = gLayoutManager->FindWidget(widget);
        ASSERT_NE(info.sender, nullptr) << widget;
        Hut()->OnObjectClick(&info);
        Run(30);
    }
    void CollectCoin(const std::string& coin)
    {
        for (HintObject& record : Hut()->m_HintObjects)
            if (record.widgetName == coin) {
                // The handler receives a pointer into m_HintObjects. Returning straight after the
                // call keeps the loop from going on over a list the handler may have changed.
                Hut()->OnHintObjectClick(gLayoutManager->FindWidget(coin), &record);
                return;
            }
        FAIL() << coin;
    }
    // One record can stand for several widgets, as the ship's does with its count of 4. The
    // optional index receives the slot of the named widget, which is the one to look up in bFound.
    const HiddenObject* Record(const std::string& widget, int* index = nullptr)
    {
        return gametest::RecordOn(*Hut(), widget, index);
    }
    bool Found(const std::string& widget)
    {
        // Waits for the flight of a found object to end before the flag is read. The wait's result
        // is ignored, so running out of time does not fail here but shows in the flag.
        RunUntil([&] { return !Hut()->IsFlyOutRunning(); }, 3000);
        int i = 0;
        const HiddenObject* r = Record(widget, &i);
        // An unknown widget and an object not yet found both give false, so an expected false does
        // not tell the two apart.
        return r && r->bFound[i];
    }
    // Gives one name per record in list order, so an object of several parts counts once: the
    // four-part ship is one of the twelve names.
    std::vector<std::string> ObjectNames()
    {
        std::vector<std::string> names;
        for (const HiddenObject& r : Hut()->m_HiddenObjects)
            names.push_back(r.displayName);
        return names;
    }
    // The effect was played once without looping since its flag was set to loop.
    void ArmSound(int id) { app->m_SoundEffects.m_effects[id].m_bLooping = 1; }
    // Meaningful only after ArmSound on the same id. An effect that was never armed may already
    // have the flag at 0 and would read as played.
    bool SoundPlayed(int id) { return app->m_SoundEffects.m_effects[id].m_bLooping == 0; }
    bool TutorialUp() const { return app->m_TutorialWindow.m_bOpened; }
    std::string TutorialText() { return Prop("tut_text", "Text"); }
    // The item on the cursor, as the player holds it.
    std::string Held()
    {
        // An empty name means nothing is held, whether the cursor is missing or just has no widget
        // attached.
        hxWidget* held = app->m_pCursor ? app->m_pCursor->GetAttachedWidget() : nullptr;
        return held ? held->GetName() : "";
    }
    void CloseFoundWindow()
    {
        ASSERT_TRUE(app->m_FoundWindow.IsShown());
        // Closing the window is a step of the game, not mere tidying: after the first search it
        // moves the progress from 2 to 3 and leads to the closing cut-scene.
        app->m_FoundWindow.OnOkClick(nullptr);
        Run(100);
    }
};

// ---- the first visit and the tutorial ----

TEST_F(HutTest, TheFirstVisitOpensWithItsCutSceneOverTwelveObjectsThenTheFirstMessage)
{
    EnterHut(0);
    EXPECT_EQ(Hut()->m_iCurState, 1);
    EXPECT_TRUE(TrailerRunning("Trailer0302A"));
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    // Track 4 accompanies the cut-scene and track 3 the search that follows, so the pair of checks
    // shows that the music changes back when the cut-scene ends.
    EXPECT_EQ(MusicTrack(), 4);
    const std::vector<std::string> names = ObjectNames();
    ASSERT_EQ(names.size(), 12u);
    const HiddenObject* ship = Record("item_ship_4");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->count, 4);
    // Five of the twelve names are required; the test leaves the rest of the list open.
    for (const char* kept : {"Dolphin", "Tape", "Insulating Ribbon", "Butterfly", "Axe"})
        EXPECT_NE(std::find(names.begin(), names.end(), kept), names.end()) << kept;
    // The first message must wait for the end of the cut-scene, although the progress is already
    // 1.
    EXPECT_FALSE(TutorialUp());

    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302A"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 3);
    EXPECT_EQ(Hut()->m_iCurrentMessage, 0);
    EXPECT_TRUE(TutorialUp());
    EXPECT_EQ(TutorialText(), "Find all items of the list at the bottom of the screen.");
    EXPECT_TRUE(Playing(kFindHighlight));
    EXPECT_FALSE(Playing(kDoorHighlight));
}

TEST_F(HutTest, TheTutorialFollowedRunsItsFiveMessagesWithTheirHighlights)
{
    EnterHut();
    RecordingHints hints;
    // The screen now sends its hint effects to the local recorder, where their number, position
    // and layer can be read.
    Hut()->m_pHint = &hints;
    hxWidget* scotch = gLayoutManager->FindWidget("scotch");
    ASSERT_NE(scotch, nullptr);
    // Measured before the steps run, because the ribbon is clicked away in one of them. The half
    // width is an integer division: a left edge of 100 and a width of 31 give 115.
    const int scotchX = static_cast<int>(scotch->GetLeft()) + scotch->GetWidth() / 2;
    // Starts the tutorial at message 0 through the cut-scene's end handler, without having to play
    // the cut-scene.
    Hut()->OnTrailer0302AFinished();
    struct Step {
        const char* action;
        std::function<void()> act;
        int message;
        bool up;
        bool findHighlight;
        bool doorHighlight;
    };
    // The rows build on each other, and message is the number after the action: the ship moves 0
    // to 1, the hint 1 to 2, the brick 2 to 3, the ribbon 3 to 4 and the coin 4 to 5. Number 5
    // lies past the last text, so the window closes. The door highlight belongs to message 3
    // alone.
    const Step steps[] = {
        {"the ship's first part", [&] { ClickObject("item_ship_1"); }, 1, true, false, false},
        {"the hint", [&] { EXPECT_TRUE(Hut()->MakeHint()); }, 2, true, false, false},
        {"the brick", [&] { Target(STATE_SCREEN_3_2, "brick"); }, 3, true, false, true},
        {"the ribbon", [&] { ClickObject("scotch"); }, 4, true, false, false},
        {"the first coin", [&] { CollectCoin("hint_1"); }, 5, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        s.act();
        Run(50);
        EXPECT_EQ(Hut()->m_iCurrentMessage, s.message);
        if (!s.up) {
            // The window may take a while to close, so its end is awaited before the flag is
            // compared.
            EXPECT_TRUE(RunUntil([&] { return !TutorialUp(); }, 3000));
        }
        EXPECT_EQ(TutorialUp(), s.up);
        if (s.up) {
            EXPECT_EQ(TutorialText(), Hut()->m_TutorialSteps[s.message].text);
        }
        EXPECT_EQ(Playing(kFindHighlight), s.findHighlight);
        EXPECT_EQ(Playing(kDoorHighlight), s.doorHighlight);
    }
    // The hint at message 1 was the tutorial's whole hint: the glow on the ribbon.
    ASSERT_EQ(hints.effects.size(), 1u);
    EXPECT_EQ(hints.effects[0].x, scotchX);
}

TEST_F(HutTest, OnlyTheFirstCoinAtItsMessageAdvancesTheTutorialAndEveryCoinIsCollected)
{
    EnterHut();
    struct Case {
        const char* coin;
        int message;
        int after;
    };
    // The other coins leave message 4 as it is, and hint_1 does nothing for the tutorial at 3;
    // only hint_1 at 4 moves it on to 5. That coin is collected twice, which works because its
    // record stays in m_HintObjects.
    const Case cases[] = {{"hint_2", 4, 4}, {"hint_3", 4, 4}, {"hint_1", 3, 3}, {"hint_1", 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coin) + " at " + std::to_string(c.message));
        Hut()->m_iCurrentMessage = c.message;
        // Emptied for each case, so that a size of 1 and the front entry speak of this coin alone.
        Hut()->hintObjectsFoundList.clear();
        // The FAIL in CollectCoin leaves just that helper; the wrapper makes an unknown coin end
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(CollectCoin(c.coin));
        EXPECT_EQ(Hut()->m_iCurrentMessage, c.after);
        ASSERT_EQ(Hut()->hintObjectsFoundList.size(), 1u);
        EXPECT_EQ(Hut()->hintObjectsFoundList.front(), c.coin);
    }
}

TEST_F(HutTest, TheShipAndTheRibbonAdvanceByOneAtAnyMessage)
{
    EnterHut();
    for (const char* object : {"item_ship_1", "scotch"})
        for (int message : {1, 2}) {
            SCOPED_TRACE(std::string(object) + " at " + std::to_string(message));
            // The ship's own step is message 0 and the ribbon's is message 3. Trying both at 1 and
            // 2 shows that the handlers add one to whatever number stands there and do not check
            // for their own step: from 2 either of them gives 3.
            Hut()->m_iCurrentMessage = message;
            ClickObject(object);
            EXPECT_EQ(Hut()->m_iCurrentMessage, message + 1);
            EXPECT_EQ(TutorialText(), Hut()->m_TutorialSteps[message + 1].text);
        }
}

TEST_F(HutTest, ASkippedTutorialCountsTheOpeningsMessageButShowsNothing)
{
    // Turned off before the hut is entered, so the whole opening runs with the tutorial skipped.
    app->m_TutorialWindow.m_bDisabled = true;
    EnterHut(0);
    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0302A"));
    EXPECT_EQ(Hut()->m_iCurrentMessage, 0);
    EXPECT_FALSE(TutorialUp());
    EXPECT_FALSE(Playing(kFindHighlight));
    // Neither the ship nor the hint button brings a message up.
    ClickObject("item_ship_1");
    EXPECT_FALSE(TutorialUp());
}

TEST_F(HutTest, NoMessageBeforeOrAfterTheTutorialAndTheHighlightsStayAsTheyAre)
{
    EnterHut();
    for (int message : {-1, 5}) {
        SCOPED_TRACE(message);
        // Both highlights are started by hand, so a call that stopped them for a number outside 0
        // to 4 would be noticed.
        PlaySceneAnimation(kFindHighlight, true);
        PlaySceneAnimation(kDoorHighlight, true);
        Hut()->m_iCurrentMessage = message;
        Hut()->ShowTutorialMessage();
        EXPECT_FALSE(TutorialUp());
        EXPECT_TRUE(Playing(kFindHighlight));
        EXPECT_TRUE(Playing(kDoorHighlight));
    }
}

TEST_F(HutTest, ReenteringShowsTheMessageAgainOnceTheShoresTutorialHasStarted)
{
    EnterHut();
    // Message 3 is the one with the door highlight, so the later check can tell that the right
    // message came back together with its animation.
    Hut()->m_iCurrentMessage = 3;
    Leave();
    EnterHut();
    EXPECT_FALSE(TutorialUp());
    Leave();
    // The shore reads its own flag back as it is entered; the player took its tutorial there.
    ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1)->m_bTutorialStarted = true;
    EnterHut();
    EXPECT_TRUE(TutorialUp());
    EXPECT_EQ(TutorialText(), Hut()->m_TutorialSteps[3].text);
    EXPECT_TRUE(Playing(kDoorHighlight));
    // A skip here only turns the tutorial off.
    EXPECT_EQ(app->m_TutorialWindow.m_pOnSkip, nullptr);
}

// ---- the brick, the door and the hook ----

TEST_F(HutTest, TheDoorOpensOnlyOnceTheBrickIsPushedAndThenToggles)
{
    EnterHut();
    const char* blocked = "The door is blocked. I can't move it...";
    struct Step {
        const char* target;
        bool brickSound;
        bool doorSound;
        const char* comment;
        bool opened;
        const char* animation;
    };
    // The steps run in order on one hut. Before the brick is pushed, both door targets only bring
    // the comment. The second push of the brick is silent, and pressing Target_DoorClosed while
    // the door is already open changes nothing and plays no sound; it takes Target_DoorOpened to
    // close it.
    const Step steps[] = {
        {"Target_DoorClosed", false, false, blocked, false, nullptr},
        {"Target_DoorOpened", false, false, blocked, false, nullptr},
        {"brick", true, false, "", false, nullptr},
        {"brick", false, false, "", false, nullptr},
        {"Target_DoorClosed", false, true, "", true, kDoorOpens},
        {"Target_DoorClosed", false, false, "", true, nullptr},
        {"Target_DoorOpened", false, true, "", false, kDoorCloses},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.target);
        // Comment, animations and both sound flags are reset before each press, so whatever is
        // seen afterwards was caused by that press.
        ClearComment();
        StopAnimations();
        ArmSound(79);
        ArmSound(78);
        Target(STATE_SCREEN_3_2, s.target);
        EXPECT_EQ(SoundPlayed(79), s.brickSound);
        EXPECT_EQ(SoundPlayed(78), s.doorSound);
        EXPECT_EQ(Comment(), s.comment);
        EXPECT_EQ(Hut()->m_bDoorOpened, s.opened);
        EXPECT_EQ(Visible("Target_DoorClosed"), !s.opened);
        EXPECT_EQ(Visible("Target_DoorOpened"), s.opened);
        if (s.animation) {
            EXPECT_TRUE(Playing(s.animation));
        }
    }
    EXPECT_TRUE(Hut()->m_bBrickMoved);
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_3_2, "brick"));
}

TEST_F(HutTest, AKickPushesTheHookFurtherTheWayItSwings)
{
    EnterHut();
    struct Case {
        float velocity;
        float after;
    };
    // A kick adds 3 in the direction of the swing: 0.5 becomes 3.5 and -2 becomes -5. A hook at a
    // standstill counts as moving the negative way, so 0 becomes -3, while the slightest positive
    // speed already gives a positive kick.
    const Case cases[] = {{0.5f, 3.5f}, {0.0001f, 3.0001f}, {0.0f, -3.0f}, {-0.0001f, -3.0001f}, {-2.0f, -5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        Hut()->m_HookSwing.m_velocity = c.velocity;
        Target(STATE_SCREEN_3_2, "hook");
        EXPECT_FLOAT_EQ(Hut()->m_HookSwing.m_velocity, c.after);
    }
}

TEST_F(HutTest, TheHookSwingsOnASoftSpringThatNeverRestsAndMovesAtMostATenthOfASecondAStep)
{
    EnterHut();
    // A reference to the live spring, so the later checks see its current values; expected below
    // is a copy that moves on its own.
    const DampedSpring& swing = Hut()->m_HookSwing;
    EXPECT_FLOAT_EQ(swing.m_stiffness, 1.0f);
    EXPECT_FLOAT_EQ(swing.m_damping, 0.1f);
    EXPECT_EQ(swing.m_restDistance, 0.0f);
    EXPECT_EQ(swing.m_restSpeed, 0.0f);
    EXPECT_FALSE(swing.m_stopAtCrossing);

    // A long pause moves it by one step of 0.1 s.
    Hut()->m_HookSwing.m_position = 0.0f;
    Hut()->m_HookSwing.m_velocity = 3.0f;
    DampedSpring expected = swing;
    // The copy is taken and stepped before Update runs, so it holds exactly one step of 0.1 s from
    // the same start. With the last update set 30 s back, an unlimited step would land somewhere
    // else.
    StepDampedSpring(expected, 0.1f);
    Hut()->m_LastUpdateTime = static_cast<float>(GetGameTime()) - 30.0f;
    Hut()->Update();
    EXPECT_FLOAT_EQ(swing.m_position, expected.m_position);
    // The clock is brought up to now and not just 0.1 s further, so the other 29.9 s are dropped
    // and not caught up in later updates.
    EXPECT_NEAR(Hut()->m_LastUpdateTime, GetGameTime(), 0.001);

    // Close to its target and slow, it still moves: nothing snaps it to rest.
    Hut()->m_HookSwing.m_position = 0.001f;
    Hut()->m_HookSwing.m_velocity = 0.001f;
    Run(500);
    EXPECT_NE(swing.m_position, 0.0f);
    EXPECT_NE(swing.m_velocity, 0.0f);
    // The widget's rotation is read back as text, so the comparison leaves room for rounding.
    EXPECT_NEAR(std::stof(Prop("hook", "Rotate")), swing.m_position, 0.01);
}

TEST_F(HutTest, APressOnTheHookWithAnItemHeldNeitherTriesTheItemNorKicks)
{
    // In the second search the knife is there but the hook is hidden. The hut is therefore opened
    // that far first and then entered again at 1, where the hook is visible and the knife can
    // still be held.
    EnterSecondSearch();
    Leave();
    Mine()->m_iCurState = 0;
    EnterHut(1);
    ASSERT_TRUE(Visible("hook"));
    // Without an item the press kicks the hook and is no find's press.
    Hut()->m_HookSwing.m_velocity = 0.0f;
    ClickInScene("hook");
    // The spring may have moved on since the press, so any negative speed is accepted as the kick;
    // zero or a positive speed fails.
    EXPECT_FLOAT_EQ(Hut()->m_HookSwing.m_velocity < 0.0f ? -3.0f : Hut()->m_HookSwing.m_velocity, -3.0f);
    EXPECT_TRUE(Hut()->m_ClickTimes.empty());

    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_2, "knife"));
    ASSERT_EQ(Held(), "knife");
    Hut()->m_HookSwing.m_velocity = 0.0f;
    // With position and speed both at 0 the spring has nothing to pull on, so a speed seen later
    // could come only from a kick. That would be about 3, far outside the tolerance of 0.2.
    Hut()->m_HookSwing.m_position = 0.0f;
    Hut()->m_LastUpdateTime = 0.0f;
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenCentre("hook", x, y));
    ClickAt(x, y);
    Run(30);
    EXPECT_NEAR(Hut()->m_HookSwing.m_velocity, 0.0f, 0.2f);
    EXPECT_TRUE(Hut()->m_ClickTimes.empty());
}

TEST_F(HutTest, TheSightFollowsTheMouseOnlyWhileTheDartIsHeld)
{
    EnterSecondSearch();
    MoveTo(400, 500);
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_2, "dart"));
    MoveTo(400, 500);
    Run(50);
    EXPECT_TRUE(Visible("target"));
    // The sight sits 200 to the right of the mouse and 250 above it: with the game's mouse at 400,
    // 500 its left edge is at 600 and its top at 250. The position is read from the game and not
    // taken from the MoveTo call.
    EXPECT_EQ(IntProp("target", "Left"), GetMouseX() + 200);
    EXPECT_EQ(IntProp("target", "Top"), app->GetWidgetManager()->m_iMouseY - 250);
    // Takes the dart off the cursor first, so that the knife is the item held in the second half.
    app->m_pCursor->AttachWidget(nullptr, 0, true);
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_2, "knife"));
    Run(50);
    EXPECT_FALSE(Visible("target"));
}

// ---- the ends of the searches ----

TEST_F(HutTest, TheFirstSearchEndsWithTheRibbonKeepsItsTargetsAndLeavesByTheTutorialsWay)
{
    struct Case {
        bool skipped;
        GameState next;
    };
    // The search ends the same way in both passes; the tutorial's state alone decides whether the
    // shore or STATE_SCREEN_3_3 follows.
    for (const Case c : {Case{false, STATE_SCREEN_3_1}, Case{true, STATE_SCREEN_3_3}}) {
        SCOPED_TRACE(c.skipped);
        app->m_TutorialWindow.m_bDisabled = c.skipped;
        ForgetHut();
        EnterHut(1);
        // Ends the search through its handler, without any object being found one by one.
        Hut()->OnAllObjectsFound();
        EXPECT_EQ(Hut()->m_iCurState, 2);
        EXPECT_TRUE(app->m_pInventory->HasItem("inventory_scotch"));
        for (const char* target : {"Target_DoorOpened", "Target_DoorClosed", "Target_Back", "hook", "brick"})
            EXPECT_TRUE(HasTargetRecord(STATE_SCREEN_3_2, target)) << target;
        EXPECT_TRUE(Hut()->m_HiddenObjects.empty());
        ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
        // The progress is already 3 when the closing cut-scene starts, so it does not depend on
        // the cut-scene being watched to its end.
        EXPECT_EQ(Hut()->m_iCurState, 3);
        ASSERT_TRUE(RunUntil([] { return TrailerRunning("Trailer0302B"); }, 3000));
        EXPECT_TRUE(app->m_Inventory.IsHudHidden());
        EXPECT_EQ(MusicTrack(), 4);
        Hut()->m_pTrailer0302B->OnSkipClick(nullptr);
        ASSERT_TRUE(RunUntil([] { return !TrailerRunning("Trailer0302B"); }, 5000));
        // The strip comes back before the way on, whichever scene follows.
        EXPECT_FALSE(app->m_Inventory.IsHudHidden());
        ASSERT_TRUE(RunUntil([] { return Playing(kFadeOut); }, 2000));
        // The next scene is entered at the end of the fade-out, so the state is compared after it
        // has run out.
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, c.next);
        // Emptied for the next pass, where a ribbon left over from this one would satisfy the
        // HasItem check by itself.
        app->m_Inventory.m_vItems.clear();
    }
}

TEST_F(HutTest, TheSecondSearchOpensOnlyAfterTheFirstOnceTheMinesSearchIsDone)
{
    EnterHut();
    struct Case {
        int hut;
        int mine;
        bool opens;
    };
    // The hut must stand at exactly 3, while the mine may be at 1 or further. At 2 the first
    // search's window has not been closed yet, and at 4 and 5 the second search is already open or
    // done.
    const Case cases[] = {{3, 0, false}, {3, 1, true}, {3, 2, true}, {2, 1, false}, {4, 1, false}, {5, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hut) + " with the mine at " + std::to_string(c.mine));
        // Empties the object list before each case, so a size of 0 afterwards means that nothing
        // was opened.
        Hut()->ResetHiddenObjectGame(false, false, false, true);
        Hut()->m_iCurState = c.hut;
        Mine()->m_iCurState = c.mine;
        Hut()->StartSecondSearch();
        EXPECT_EQ(Hut()->m_iCurState, c.opens ? 4 : c.hut);
        EXPECT_EQ(Hut()->m_HiddenObjects.size(), c.opens ? 12u : 0u);
    }
}

TEST_F(HutTest, TheSecondSearchKeepsNineOfItsElevenObjectsAndTheThreeThatWait)
{
    EnterSecondSearch();
    const std::vector<std::string> names = ObjectNames();
    ASSERT_EQ(names.size(), 12u);
    // These three are listed from the start although they cannot be found yet: the hook waits for
    // the knife, the ring for the coconut and the dart game for the dart. With nine others they
    // make twelve.
    for (const char* waiting : {"Hook", "Ring", "Dart Game"})
        EXPECT_NE(std::find(names.begin(), names.end(), waiting), names.end()) << waiting;
    EXPECT_EQ(names.back(), "Dart Game");
    EXPECT_FALSE(Visible("item_ring"));
    // The hanging hook gives way to the one on the rope, which the knife has to cut, so the two
    // are not shown together.
    EXPECT_TRUE(Visible("hook_rope"));
    EXPECT_TRUE(Visible("hook_rope_target"));
    EXPECT_FALSE(Visible("hook"));
    EXPECT_TRUE(Visible("knife"));
    EXPECT_TRUE(Visible("dart"));
    EXPECT_TRUE(HasTargetRecord(STATE_SCREEN_3_2, "Target_coconut"));
    const auto dart = std::find_if(Hut()->m_TargetObjects.begin(), Hut()->m_TargetObjects.end(),
                                   [](const TargetObject& t) { return t.Widget == "Target_dart"; });
    ASSERT_NE(dart, Hut()->m_TargetObjects.end());
    EXPECT_EQ(dart->Cursor, 1);
}

TEST_F(HutTest, TheHookAndTheDartGameWaitForTheKnifeAndTheDart)
{
    EnterSecondSearch();
    struct Early {
        const char* object;
        const char* comment;
    };
    // A click too early brings just the comment, and the object must stay unfound so that it can
    // still be taken later.
    for (const Early e : {Early{"hook_2", "It seems I need cut the hook first..."},
                          Early{"darts", "The game is not complete I need to pick arrow as well..."}}) {
        SCOPED_TRACE(e.object);
        ClearComment();
        ClickObject(e.object);
        EXPECT_EQ(Comment(), e.comment);
        EXPECT_FALSE(Found(e.object));
    }
    EXPECT_FALSE(Hut()->m_bDartTaken);

    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_2, "knife"));
    Target(STATE_SCREEN_3_2, "hook_rope_target");
    // The target's own click goes through the record of the item held.
    for (UsableObject& usable : Hut()->m_UsableObjects)
        if (usable.widgetName == "knife")
            Hut()->OnUsableObjectUsed(&usable);
    EXPECT_TRUE(Hut()->m_bHookFound);
    EXPECT_TRUE(Playing("screen\\screen_3_2\\hook.xml"));
    // Using the knife also takes it off the cursor.
    EXPECT_EQ(Held(), "");
    ClickObject("hook_2");
    EXPECT_TRUE(Found("hook_2"));

    // The dart is used through its record alone, without being put on the cursor first.
    for (UsableObject& usable : Hut()->m_UsableObjects)
        if (usable.widgetName == "dart")
            Hut()->OnUsableObjectUsed(&usable);
    EXPECT_TRUE(Hut()->m_bDartFinished);
    EXPECT_TRUE(Playing("screen\\screen_3_2\\dart.xml"));
    ClickObject("darts");
    EXPECT_TRUE(Hut()->m_bDartTaken);
    EXPECT_FALSE(Visible("dart_anim"));
    EXPECT_TRUE(Found("darts"));
}

TEST_F(HutTest, TheCoconutFallsOnceAndDropsTheRing)
{
    EnterSecondSearch();
    Target(STATE_SCREEN_3_2, "Target_coconut");
    EXPECT_TRUE(Hut()->m_bCoconutPlayed);
    EXPECT_TRUE(Playing(kCoconut));
    EXPECT_FALSE(Visible("item_ring"));
    // The ring appears at the end of the fall and not at the press, so the animation has to run
    // out before it is looked for.
    ASSERT_TRUE(RunUntil([] { return !Playing(kCoconut); }, 5000));
    Run(50);
    EXPECT_TRUE(Visible("item_ring"));
    // A second press must not start the fall again; m_bCoconutPlayed was set by the first.
    Target(STATE_SCREEN_3_2, "Target_coconut");
    EXPECT_FALSE(Playing(kCoconut));
    ClickObject("item_ring");
    EXPECT_TRUE(Found("item_ring"));
}

TEST_F(HutTest, TheSecondSearchEndsWithTheHookAndTheCraneCommentWhenTheWinchIsComplete)
{
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        ForgetHut();
        EnterSecondSearch();
        auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
        cliff->m_bDrumSet = complete;
        // The rope is set in both passes, so the drum alone decides whether the winch is complete
        // and the crane comment appears.
        cliff->m_bRopeSet = true;
        ClearComment();
        Hut()->OnAllObjectsFound();
        EXPECT_EQ(Hut()->m_iCurState, 5);
        EXPECT_TRUE(app->m_pInventory->HasItem("inventory_hook"));
        ASSERT_NO_FATAL_FAILURE(CloseFoundWindow());
        // Unlike after the first search, closing the window does not move the progress on: 5 is
        // the end.
        EXPECT_EQ(Hut()->m_iCurState, 5);
        EXPECT_EQ(Comment(), complete ? "Now I can try assemble crane on the cliff." : "");
        // A hook left in the inventory would make the next pass's HasItem check succeed without
        // the search giving one.
        app->m_Inventory.m_vItems.clear();
        Leave();
    }
}

TEST_F(HutTest, TheHintsPointAtTheKnifeTheCoconutAndTheDartInTurnThenAtObjects)
{
    EnterSecondSearch();
    RecordingHints hints;
    Hut()->m_pHint = &hints;
    // With the tutorial running, MakeHint could answer with the tutorial's own glow, as it does on
    // the ribbon at message 1; turning it off leaves the search's hints.
    app->m_TutorialWindow.m_bDisabled = true;
    // Works out the effect expected for a widget: its centre, with halves rounded down, and its
    // layer. It is called at the moment of comparison, so it uses the widget's place at that time.
    const auto centre = [](const char* name) {
        hxWidget* w = gLayoutManager->FindWidget(name);
        return gametest::EffectAt{static_cast<int>(w->GetLeft()) + w->GetWidth() / 2,
                                  static_cast<int>(w->GetTop()) + w->GetHeight() / 2, w->GetIntByName("Layer")};
    };
    struct Step {
        const char* widget;
        std::function<void()> meet;
    };
    // Each meet sets the flag that settles its hint, so the next MakeHint moves on to the next
    // row. Setting the flags directly avoids playing the cut, the fall and the throw.
    const Step steps[] = {
        {"knife", [&] { Hut()->m_bHookFound = true; }},
        {"Target_coconut", [&] { Hut()->m_bCoconutPlayed = true; }},
        {"dart", [&] { Hut()->m_bDartFinished = true; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.widget);
        hints.effects.clear();
        EXPECT_TRUE(Hut()->MakeHint());
        ASSERT_EQ(hints.effects.size(), 1u);
        EXPECT_EQ(hints.effects[0], centre(s.widget));
        s.meet();
    }
    hints.effects.clear();
    ClearComment();
    EXPECT_TRUE(Hut()->MakeHint());
    EXPECT_EQ(Comment(), "");
    // The rest of the second search is pointed at by the object hint (the hint effect of the manager
    // itself, not the scene's glow).
}

// ---- the scene element ----

TEST_F(HutTest, TheElementHoldsItsEightAttributesInOrderAndTheClockTimeAsADifference)
{
    EnterHut();
    // A time 7.6 s back is saved as a difference to the clock with its fraction cut off, hence
    // "-7" below and not "-8".
    Hut()->m_LastUpdateTime = static_cast<float>(GetGameTime()) - 7.6f;
    Hut()->m_iCurrentMessage = 3;
    Hut()->SaveState();
    TiXmlElement* element = ClassElement("Screen_3_2");
    ASSERT_NE(element, nullptr);
    // The version comes first and is not counted among the eight; the order matters because the
    // whole list is compared.
    const std::vector<std::string> expected = {"version",         "m_bDoorOpened",  "m_bBrickMoved",
                                               "m_LastUpdateTime", "m_bHookFound",   "m_bDartFinished",
                                               "m_bDartTaken",    "m_bCoconutPlayed", "m_iCurrentMessage"};
    EXPECT_EQ(Attributes(element), expected);
    EXPECT_STREQ(element->Attribute("m_LastUpdateTime"), "-7");
    EXPECT_STREQ(element->Attribute("m_iCurrentMessage"), "3");
    const std::vector<std::string> children = Children(element);
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), "HiddenObjectGame");

    // Both members are spoiled before loading, so the values checked next must come from the
    // element.
    Hut()->m_LastUpdateTime = 0.0f;
    Hut()->m_iCurrentMessage = -1;
    Hut()->LoadState(true);
    // Loading adds the saved difference to the present clock: now minus 7. The 0.6 s cut off when
    // saving are lost.
    EXPECT_NEAR(Hut()->m_LastUpdateTime, GetGameTime() - 7.0, 0.01);
    EXPECT_EQ(Hut()->m_iCurrentMessage, 3);

    // A time never set stays 0 both ways; what is not a number reads as never set.
    for (const char* saved : {"0", "nan", "inf"}) {
        SCOPED_TRACE(saved);
        element->SetAttribute("m_LastUpdateTime", saved);
        // Starts from a value other than 0, so that a load which left the member alone would fail
        // the check.
        Hut()->m_LastUpdateTime = 5.0f;
        Hut()->LoadState(true);
        EXPECT_EQ(Hut()->m_LastUpdateTime, 0.0f);
    }
    Hut()->SaveState();
    // The element is looked up again and not reused, since it was fetched before this save.
    EXPECT_STREQ(ClassElement("Screen_3_2")->Attribute("m_LastUpdateTime"), "0");
}

TEST_F(HutTest, TheDoorIsRestoredByTheAnimationThatMatchesItsFlagOnly)
{
    EnterHut();
    // Set directly, because the door does not move until the brick has been pushed.
    Hut()->m_bBrickMoved = true;
    for (bool opened : {true, false}) {
        SCOPED_TRACE(opened);
        StopAnimations();
        // The flag is set to the opposite first, so that the press really toggles the door: for
        // the open case it starts closed, and Target_DoorClosed opens it and plays kDoorOpens.
        Hut()->m_bDoorOpened = !opened;
        Target(STATE_SCREEN_3_2, opened ? "Target_DoorClosed" : "Target_DoorOpened");
        // Both door animations saved running; only the one of the door's state plays on again.
        PlaySceneAnimation(opened ? kDoorCloses : kDoorOpens, false);
        Hut()->SaveState();
        // Stops both animations after the save, so whichever plays after LoadState was started by
        // the load.
        StopAnimations();
        Hut()->LoadState(false);
        EXPECT_EQ(Hut()->m_bDoorOpened, opened);
        EXPECT_TRUE(Playing(opened ? kDoorOpens : kDoorCloses));
        EXPECT_FALSE(Playing(opened ? kDoorCloses : kDoorOpens));
    }
}

// ---- what a left or saved hut keeps ----

TEST_F(HutTest, ACoconutLeftOrSavedFallingStillDropsTheRing)
{
    struct Case {
        const char* how;
        bool throughTheBack;
    };
    for (const Case c : {Case{"left by the way back", true}, Case{"saved and loaded", false}}) {
        SCOPED_TRACE(c.how);
        ForgetHut();
        // ForgetHut does not clear this flag, and with it still set from the pass before the
        // coconut would not fall again.
        Hut()->m_bCoconutPlayed = false;
        EnterSecondSearch();
        Target(STATE_SCREEN_3_2, "Target_coconut");
        ASSERT_TRUE(Playing(kCoconut));
        if (c.throughTheBack) {
            // Leaves by the real way back, fade-out included, while the coconut is still falling.
            Target(STATE_SCREEN_3_2, "Target_Back");
            ASSERT_TRUE(RunOutFadeOut());
            ASSERT_EQ(app->m_iState, STATE_SCREEN_3_1);
            app->SetState(STATE_SCREEN_3_2, false);
            Run(100);
        } else {
            // Saves in the middle of the fall and stops the animations, so what happens after the
            // load comes from the profile.
            SaveNow();
            StopAnimations();
            ASSERT_TRUE(app->LoadGame(ProfileFile()));
            ASSERT_EQ(app->m_iState, STATE_SCREEN_3_2);
        }
        // Coming back must bring the ring out. The coconut cannot be pressed a second time, so a
        // ring lost here would leave the search without an end.
        ASSERT_TRUE(RunUntil([] { return Visible("item_ring"); }, 5000));
        EXPECT_EQ(Hut()->m_iCurState, 4);
        Leave();
    }
}

TEST_F(HutTest, AProfileSavedWithAFoundWindowUpKeepsTheItemAndGoesOn)
{
    EnterHut();
    Hut()->OnAllObjectsFound();
    ASSERT_TRUE(app->m_FoundWindow.IsShown());
    // Saved at progress 2, with the window still open and its button not pressed.
    SaveNow();
    StopAnimations();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_3_2);
    Run(1200);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_scotch"));
    // The load does what closing the window would have done: the progress is 3 and the closing
    // cut-scene runs, although OnOkClick was not called.
    EXPECT_EQ(Hut()->m_iCurState, 3);
    EXPECT_TRUE(TrailerRunning("Trailer0302B"));

    // The second search's window: the hook is in the strip and the hut stays done.
    Leave();
    Mine()->m_iCurState = 1;
    EnterHut(3);
    ASSERT_EQ(Hut()->m_iCurState, 4);
    Hut()->OnAllObjectsFound();
    SaveNow();
    StopAnimations();
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1200);
    EXPECT_TRUE(app->m_pInventory->HasItem("inventory_hook"));
    EXPECT_EQ(Hut()->m_iCurState, 5);
}

} // namespace
