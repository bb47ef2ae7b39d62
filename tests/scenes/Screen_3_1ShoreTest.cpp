// The shore: its opening and trailer, the pipe, the fish and the crab, the ways on, the widgets read
// from the progress of the shore and its neighbours, the saved scene, the tutorial and the hints.
#include "scenes/GameHarness.h"

#include "frontend/DlgYN.h"
#include "hogame/LocationTasks.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "platform/Clock.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"

using namespace gametest;

namespace {

// Brings the shore to a chosen stage, calls a target, a pickable or a refresh directly rather than
// through the mouse, and reads back the scene's flags, records, comments, items and playing
// animations. OpenedShore is the usual start: it skips the opening by setting the state and
// reporting the trailer's end itself. The progress of neighbouring scenes is written straight into
// their m_iCurState without visiting them. The tables of cases run on one scene object, so
// whatever a row doesn't set or clear carries over into the next.
constexpr const char* kScreenStart = "screen\\Screen_3_1\\screen_start.xml";
constexpr const char* kWaves = "screen\\Screen_3_1\\waves2.xml";
constexpr const char* kValve = "screen\\screen_3_1\\Zoom_1\\valve.xml";
constexpr const char* kShovel = "screen\\Screen_3_1\\shovel.xml";
constexpr const char* kCrabAttack = "screen\\screen_3_1\\Zoom_3\\crab_atack.xml";
constexpr const char* kCrabMove = "screen\\screen_3_1\\Zoom_3\\crab_move.xml";
constexpr const char* kCrabEat = "screen\\screen_3_1\\zoom_3\\crab_eat.xml";
constexpr const char* kCrabLoop = "screen\\screen_3_1\\zoom_3\\crab_loop.xml";
constexpr const char* kQuestion = "Main game elements will be shown to you.";

class ShoreTest : public GameHarness {
protected:
    TScreen_3_1* Shore() { return ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1); }
    // What still plays is stopped before the switch, so that a fade or a move left by an earlier
    // step doesn't run on into the new state.
    void EnterAt(GameState state)
    {
        StopAnimations();
        app->SetState(state, false);
        Run(50);
    }
    // The shore past its opening: the records the trailer's end adds, the question answered.
    TScreen_3_1* OpenedShore(bool tutorial = false)
    {
        StartSilent();
        EnterAt(STATE_SCREEN_3_1);
        TScreen_3_1* shore = Shore();
        StopAnimations();
        // 1 is the value the opening animation's end leaves, as the opening's test checks. Here
        // that animation is stopped instead of played out, so the value is set by hand before the
        // trailer's end is reported.
        shore->m_iCurState = 1;
        shore->OnOpeningTrailerEnd();
        // The trailer's end brings up the tutorial question, and it has to be answered before the
        // shore is used. Yes starts the tutorial at message 0; no leaves m_iCurrentMessage at -1
        // and marks the tutorial window as disabled.
        Answer(tutorial);
        return shore;
    }
    // Gives null when there is no dialog and also when the dialog held is of another type, which
    // is why Answer checks the result before using it.
    TDlgYN* Dialog() { return dynamic_cast<TDlgYN*>(app->m_pDlgYN.get()); }
    void Answer(bool yes)
    {
        // A fatal failure here returns from Answer alone: it is recorded, while the calling helper
        // goes on with the question unanswered.
        ASSERT_NE(Dialog(), nullptr);
        yes ? Dialog()->OnYes(nullptr) : Dialog()->OnNo(nullptr);
        Run(30);
    }
    // Sets the progress of whichever scene is named without entering it, so a test can put the hut
    // or the mine at a given stage while the shore stays on screen.
    void SetCurState(GameState state, int value) { Scene(state)->m_iCurState = value; }
    std::vector<std::string> TargetNames()
    {
        std::vector<std::string> names;
        for (const TargetObject& t : Shore()->m_TargetObjects)
            names.push_back(t.Widget);
        return names;
    }
    // A missing record gives -1, which differs from each cursor number the tests compare with (6,
    // 7 and 14), so a lost target fails the comparison as well.
    int TargetCursor(const std::string& name)
    {
        for (const TargetObject& t : Shore()->m_TargetObjects)
            if (t.Widget == name)
                return t.Cursor;
        return -1;
    }
    // Lists hidden records too, as neither bVisible nor bHidden is looked at. The shovel's test
    // needs that distinction and therefore counts for itself.
    std::vector<std::string> PickableNames()
    {
        std::vector<std::string> names;
        for (const PickableObject& p : Shore()->m_PickableObjects)
            names.push_back(p.widgetName);
        return names;
    }
    // A click on a pickable of the shore, as its widget's callback passes it.
    void Pick(const std::string& name)
    {
        // A pick needs both a widget in a loaded layout and a record in the scene; when either is
        // missing the test fails with the name.
        hxWidget* widget = gLayoutManager->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        for (PickableObject& p : Shore()->m_PickableObjects)
            if (p.widgetName == name) {
                // The handler gets the scene's own record, not a copy. The loop isn't resumed
                // afterwards, since the handler may change the very list being walked.
                Shore()->OnPickableObjectClick(widget, &p);
                return;
            }
        FAIL() << "no record " << name;
    }
    bool Holds(const char* item) { return app->m_Inventory.HasItem(item); }
    // Null means an empty hand, whether the scene has no cursor yet or the cursor carries nothing.
    hxWidget* Held() { return Shore()->m_pCursor ? Shore()->m_pCursor->GetAttachedWidget() : nullptr; }
    // Effect 8 and the others clear their looping mark as they play once.
    void MarkSound(int id) { app->m_SoundEffects.m_effects[id].m_bLooping = 1; }
    // Meaningful only after MarkSound has written 1 for the same id: a 0 then shows that the sound
    // was played since. Each action checked needs a fresh mark before it.
    bool SoundPlayed(int id) { return app->m_SoundEffects.m_effects[id].m_bLooping == 0; }
    TTutorialWindow& Window() { return app->m_TutorialWindow; }
    // A closed window gives an empty string, so comparing with a step's text also checks that the
    // window is open.
    std::string TutorialText() { return Window().m_bOpened ? Prop("tut_text", "Text") : std::string(); }
    // The index isn't checked here and the tests pass 0 to 7. The -1 held before a tutorial starts
    // would become a huge index through the cast.
    std::string Step(int index) { return Shore()->TutorialSteps()[static_cast<size_t>(index)].text; }
};

// Waits through the real opening instead of using OpenedShore. m_iCurState marks its two parts, 0
// while the start animation plays and 1 from its end on. The targets, the pickables and the HUD
// come only with the trailer's end, so until then the player has nothing to click in the scene.
TEST_F(ShoreTest, TheOpeningPlaysTheAnimationThenTheTrailerThenAddsTheRecordsAndAsksTheQuestion)
{
    StartSilent();
    EnterAt(STATE_SCREEN_3_1);
    TScreen_3_1* shore = Shore();
    ASSERT_NE(shore, nullptr);
    ASSERT_TRUE(RunUntil([] { return Playing(kScreenStart); }, 3000));
    EXPECT_EQ(shore->m_iCurState, 0);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_TRUE(TargetNames().empty());
    // Read while the start animation still plays, because the rise by one checked below comes with
    // that animation's end and not with the trailer's.
    const int hintsBefore = app->m_HintManager->m_iHintAvailable;
    ASSERT_TRUE(RunUntil([] { return !Playing(kScreenStart); }, 10000));
    Run(30);
    EXPECT_TRUE(TrailerRunning("Trailer0301A"));
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(shore->m_iCurState, 1);
    EXPECT_TRUE(Playing(kWaves));
    // The hint button charged whole at once.
    EXPECT_EQ(app->m_HintManager->m_iHintAvailable, hintsBefore + 1);
    EXPECT_EQ(app->m_HintManager->lastHintUse, 0u);
    EXPECT_TRUE(TargetNames().empty());

    ASSERT_NO_FATAL_FAILURE(ClickThrough("Trailer0301A"));
    EXPECT_EQ(MusicTrack(), 3);
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    // Two records are absent at this stage: the reel is added when the valve is turned, and
    // Target_Shovel is there once the map is laid. Both lists are compared whole and in order.
    EXPECT_EQ(PickableNames(), (std::vector<std::string>{"s_blue", "zoom_2_fish", "zoom_3_screwdriver"}));
    EXPECT_EQ(TargetNames(), (std::vector<std::string>{"zoom_3_fish_target", "Target_S0301", "Target_Tube",
                                                       "Target_Zoom2", "Target_Zoom3", "zoom_1_target",
                                                       "Target_Numbers", "Target_Back"}));
    EXPECT_EQ(TargetCursor("Target_S0301"), 6);
    EXPECT_EQ(TargetCursor("Target_Back"), 7);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->m_iKind, 2);
    EXPECT_EQ(Prop("YN_Text", "Text"), kQuestion);
    Answer(false);

    // A later entry: the loops at once, no opening, the skull of the last location gone.
    Give("inventory_s_1_9_skull");
    // Going to another location first makes the next line a real entry, this time with m_iCurState
    // already at 1.
    EnterAt(STATE_SCREEN_2_9);
    EnterAt(STATE_SCREEN_3_1);
    Run(1500);
    EXPECT_TRUE(Playing(kWaves));
    EXPECT_FALSE(Playing(kScreenStart));
    EXPECT_FALSE(TrailerRunning("Trailer0301A"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_FALSE(Holds("inventory_s_1_9_skull"));
    // The same eight as listed above: leaving and entering again must not add the records a second
    // time.
    EXPECT_EQ(TargetNames().size(), 8u);

    // The opening's end given back by a saved game after the opening ran: track 3 and nothing else.
    app->m_pMusicPlayer->PlayTrack(4);
    // The track was put to 4 just before, so the 3 read back shows that this call changed it. With
    // m_iCurState at 1 it must not start the trailer again.
    shore->OnOpeningAnimationEnd();
    EXPECT_EQ(MusicTrack(), 3);
    EXPECT_FALSE(TrailerRunning("Trailer0301A"));
    EXPECT_EQ(shore->m_iCurState, 1);
}

// The row that digs comes last because its effects stay: m_bShovelUsed remains set and the shovel
// lies in the scene, so a refused row after it would fail its checks.
TEST_F(ShoreTest, TheShovelDigsOnlyWhenHeldAndLeavesOneShovelToTakeAgain)
{
    TScreen_3_1* shore = OpenedShore();
    struct Case {
        const char* held;
        bool digs;
        // An empty string means that no comment may appear, which works because the hint box is
        // cleared before each click.
        const char* comment;
    };
    const Case cases[] = {
        {nullptr, false, "It seems I should use shovel here..."},
        {"inventory_valve", false, ""},
        {"inventory_shovel", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held ? c.held : "nothing");
        // Added by hand, as the map isn't laid in this test. By the last row it has been added
        // three times, and the dig must still leave no record of that name.
        shore->AddTargetObject("Target_Shovel", 2);
        app->m_HintWindow->HintBoxText.clear();
        if (c.held) {
            Give(c.held);
            // Stops the test if the item can't be held, since going on would only repeat the
            // empty-handed case under another name.
            ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, c.held));
        }
        MarkSound(77);
        Target(STATE_SCREEN_3_1, "Target_Shovel");
        EXPECT_EQ(shore->m_bShovelUsed, c.digs);
        EXPECT_EQ(HasTargetRecord(STATE_SCREEN_3_1, "Target_Shovel"), !c.digs);
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_EQ(SoundPlayed(77), c.digs);
        EXPECT_EQ(Playing(kShovel), c.digs);
        // Counts only records that are visible and not hidden. A sum is used rather than a search,
        // so that two shovels left by one dig would fail too.
        int shovels = 0;
        for (const PickableObject& p : shore->m_PickableObjects)
            shovels += p.widgetName == "showel" && p.bVisible && !p.bHidden;
        EXPECT_EQ(shovels, c.digs ? 1 : 0);
        if (c.digs) {
            EXPECT_FALSE(Holds("inventory_shovel"));
            EXPECT_EQ(Held(), nullptr);
        }
        // An item the target refused may still be in the hand. It is let go here so that the next
        // row starts with an empty one.
        if (Held())
            shore->m_pCursor->DetachWidget();
    }
}

// One target, zoom_1_target, serves two uses in turn. A click with the valve in hand sets it and
// changes the cursor to 14; the next click turns it and removes the record. An empty-handed click
// before the valve is set brings only the comment.
TEST_F(ShoreTest, TheValveIsSetWithTheHandThenTurnedOnceAndTheReelClosesThePipe)
{
    TScreen_3_1* shore = OpenedShore();
    shore->ShowZoom1(kOpen, kAtOnce);
    Target(STATE_SCREEN_3_1, "zoom_1_target");
    EXPECT_EQ(Comment(), "It seems I should use set the valve here...");
    EXPECT_FALSE(shore->m_bValveSet);

    Give("inventory_valve");
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, "inventory_valve"));
    Target(STATE_SCREEN_3_1, "zoom_1_target");
    EXPECT_TRUE(shore->m_bValveSet);
    EXPECT_FALSE(shore->m_bValveTurned);
    EXPECT_FALSE(Holds("inventory_valve"));
    EXPECT_EQ(TargetCursor("zoom_1_target"), 14);
    EXPECT_TRUE(Visible("pipe_3"));
    EXPECT_TRUE(Visible("zoom_1_valve"));

    MarkSound(76);
    Target(STATE_SCREEN_3_1, "zoom_1_target");
    EXPECT_TRUE(shore->m_bValveTurned);
    EXPECT_TRUE(SoundPlayed(76));
    EXPECT_TRUE(Playing(kValve));
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_3_1, "zoom_1_target"));
    // A second turn does nothing.
    MarkSound(76);
    Target(STATE_SCREEN_3_1, "zoom_1_target");
    EXPECT_FALSE(SoundPlayed(76));
    // The reel is counted rather than looked for, because the repeated click above must not add a
    // second record of it.
    int reels = 0;
    for (const std::string& name : PickableNames())
        reels += name == "zoom_1_drum";
    EXPECT_EQ(reels, 1);

    // The reel: the pipe done, the zoom closed as solved, the crane's comment only with every winch part.
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    // Hook and rope are marked as set on the cliff, so that the reel picked below is the last part
    // and the crane's comment is due.
    cliff->m_bHookSet = true;
    cliff->m_bRopeSet = true;
    app->m_HintWindow->HintBoxText.clear();
    Pick("zoom_1_drum");
    // Leaves time for the reel to reach the strip and for the close-up to shut, both of which are
    // checked next.
    Run(2000);
    EXPECT_TRUE(shore->m_bDrumFound);
    EXPECT_FALSE(shore->m_bZoom1);
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_3_1, "Target_Tube"));
    EXPECT_TRUE(Holds("inventory_drum"));
    EXPECT_EQ(Comment(), "Now I can try assemble crane on the cliff.");
    // A closed pipe alone would show these particles, as the widgets' test has it while the reel
    // is still there. Here the reel has been taken, and that keeps them off.
    EXPECT_FALSE(Visible("Particle_zoom_1"));
}

// The same click on the screwdriver is tried before and after m_bFishInstalled is set. Before, the
// crab attacks and nothing is taken; after, the item goes to the strip, the boat closes and its
// target is removed.
TEST_F(ShoreTest, TheCrabGuardsTheScrewdriverUntilItHasTheFish)
{
    TScreen_3_1* shore = OpenedShore();
    shore->ShowZoom3(kOpen, kAtOnce);
    EXPECT_TRUE(Playing(kCrabLoop));

    Pick("zoom_3_screwdriver");
    EXPECT_TRUE(Playing(kCrabAttack));
    EXPECT_EQ(Comment(), "This crab is dangerous. It is better not to disturb it.");
    // The start counter tells an attack still running from one begun anew: Playing would be true
    // for both, whereas a restart after the run of 30 would change the counter.
    const int64_t started = Anim(kCrabAttack)->m_iStartCounter;
    Run(30);
    Pick("zoom_3_screwdriver");
    EXPECT_EQ(Anim(kCrabAttack)->m_iStartCounter, started) << "the attack plays once";
    EXPECT_FALSE(shore->m_bScrewdriwerFound);
    EXPECT_FALSE(Holds("inventory_screwdriver"));

    struct Case {
        const char* held;
        bool eats;
    };
    // The valve row shows that holding something isn't enough. It brings the same comment as an
    // empty hand, unlike at the shovel's target, where a wrong item brings none. The fish comes
    // last because it sets m_bFishInstalled for the steps below.
    for (const Case& c : {Case{nullptr, false}, Case{"inventory_valve", false}, Case{"inventory_fish", true}}) {
        SCOPED_TRACE(c.held ? c.held : "nothing");
        app->m_HintWindow->HintBoxText.clear();
        if (c.held) {
            Give(c.held);
            ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, c.held));
        }
        Target(STATE_SCREEN_3_1, "zoom_3_fish_target");
        EXPECT_EQ(shore->m_bFishInstalled, c.eats);
        EXPECT_EQ(Comment(), c.eats ? "" : "If something could distract this crab...");
        EXPECT_EQ(Playing(kCrabMove), c.eats);
        if (Held())
            shore->m_pCursor->DetachWidget();
    }
    EXPECT_FALSE(Holds("inventory_fish"));
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_3_1, "zoom_3_fish_target"));
    // All channels are at full, alpha included, so the given fish is drawn in the boat.
    EXPECT_EQ(Prop("zoom_3_fish", "Color"), "0xffffffff");
    // The end of the move is what starts the eating, so the move is waited out before the next
    // animation is looked for.
    ASSERT_TRUE(RunUntil([] { return !Playing(kCrabMove); }, 5000));
    EXPECT_TRUE(Playing(kCrabEat));

    Pick("zoom_3_screwdriver");
    Run(2000);
    EXPECT_TRUE(shore->m_bScrewdriwerFound);
    EXPECT_TRUE(Holds("inventory_screwdriver"));
    EXPECT_FALSE(shore->m_bZoom3);
    EXPECT_FALSE(HasTargetRecord(STATE_SCREEN_3_1, "Target_Zoom3"));
    EXPECT_FALSE(Visible("Target_Zoom3"));
}

// The hut's m_iCurState decides about Target_Back: at 0 the player stays on the shore and gets a
// comment, at 1 the way leads to STATE_SCREEN_3_3. The way to the hut is open at 0 already.
TEST_F(ShoreTest, TheWaysOnLeadByTheHutsProgress)
{
    TScreen_3_1* shore = OpenedShore();
    struct Case {
        const char* target;
        int hut;
        GameState to;
        const char* comment;
    };
    const Case cases[] = {
        {"Target_Back", 0, STATE_SCREEN_3_1, "It seems I should look around here first before going away of the shore..."},
        {"Target_Back", 1, STATE_SCREEN_3_3, ""},
        {"Target_S0301", 0, STATE_SCREEN_3_2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.hut));
        // The row before may have ended in another location, so each row enters the shore again.
        EnterAt(STATE_SCREEN_3_1);
        SetCurState(STATE_SCREEN_3_2, c.hut);
        app->m_HintWindow->HintBoxText.clear();
        // Sound 8 is expected in each row, the refused one included: it answers the click and
        // doesn't depend on whether the way is open.
        MarkSound(8);
        Target(STATE_SCREEN_3_1, c.target);
        EXPECT_TRUE(SoundPlayed(8));
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_EQ(Playing(kFadeOut), c.to != STATE_SCREEN_3_1);
        Run(100);
        // A second click while the fade-out runs does not start a second way.
        Target(STATE_SCREEN_3_1, c.target);
        // The result isn't checked, because the refused row has no fade-out to run out. The state
        // read on the next line decides for all rows.
        RunOutFadeOut();
        EXPECT_EQ(app->m_iState, c.to);
    }
    // The way to the hut moves the tutorial on below 7 only.
    for (int message : {5, 6, 7}) {
        SCOPED_TRACE(message);
        EnterAt(STATE_SCREEN_3_1);
        // Set after the entry, so that nothing done on entering can replace it before the click.
        shore->m_iCurrentMessage = message;
        Target(STATE_SCREEN_3_1, "Target_S0301");
        // 5 gives 6 and 6 gives 7, while 7 stays at 7, since the smaller of 8 and 7 is taken.
        EXPECT_EQ(shore->m_iCurrentMessage, std::min(message + 1, 7));
        RunOutFadeOut();
    }
}

// Puts values straight into the scenes and calls RefreshSceneWidgets, rather than playing up to
// each stage. The first table varies the neighbours' progress and the tutorial, the second the
// shore's own flags. Each row writes all the values its table varies, so the order of rows doesn't
// matter within a table.
TEST_F(ShoreTest, TheWidgetsFollowTheShoreTheHutAndTheMine)
{
    TScreen_3_1* shore = OpenedShore(true);
    struct Case {
        const char* what;
        int hut;
        int mine;
        int message;
        bool declined;
        bool zoom1;
        bool towardsHut;
        bool back;
        bool toHut;
    };
    // By these rows the particles towards the hut show from message 6 on, or at message 0 if the
    // tutorial was declined. They go off while zoom 1 is open, at hut 3 with mine 0 and at hut 5;
    // hut 4 with mine 1 has them on.
    const Case cases[] = {
        {"message 5", 0, 0, 5, false, false, false, false, true},
        {"message 6", 1, 0, 6, false, false, true, false, true},
        {"declined", 1, 0, 0, true, false, true, false, true},
        {"hut 2", 2, 0, 6, false, false, true, true, true},
        {"hut 3 mine 0", 3, 0, 7, false, false, false, true, true},
        {"hut 4 mine 1", 4, 1, 7, false, false, true, true, true},
        {"hut 5", 5, 1, 7, false, false, false, true, false},
        {"zoom 1 open", 1, 0, 7, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCurState(STATE_SCREEN_3_2, c.hut);
        SetCurState(STATE_SCREEN_3_5, c.mine);
        shore->m_iCurrentMessage = c.message;
        // Declining is remembered by the application's tutorial window and not by the shore, so it
        // has to be written in each row or it would last into the next.
        Window().m_bDisabled = c.declined;
        shore->m_bZoom1 = c.zoom1;
        shore->RefreshSceneWidgets();
        EXPECT_EQ(Visible("Particle_zoom_screen_3_2"), c.towardsHut);
        EXPECT_EQ(Visible("Particle_zoom_screen_3_2_2"), c.towardsHut);
        // The rows have this widget shown from hut 2 on. The first click handled for it at hut 1,
        // in the test of the ways, goes straight to the handler and doesn't depend on the widget
        // being visible.
        EXPECT_EQ(Visible("Target_Back"), c.back);
        EXPECT_EQ(Visible("Target_S0301"), c.toHut);
        EXPECT_EQ(Visible("Particle_zoom_1"), !c.zoom1);
    }
    // The last row left the pipe marked as open, so the mark is cleared before the second table.
    shore->m_bZoom1 = false;
    struct Flags {
        const char* what;
        bool map;
        bool shovel;
        bool fish;
        bool screwdriver;
    };
    for (const Flags& f : {Flags{"fresh", false, false, false, false}, Flags{"map laid", true, false, true, false},
                           Flags{"dug", true, true, true, true}}) {
        SCOPED_TRACE(f.what);
        shore->m_bMapUsed = f.map;
        shore->m_bShovelUsed = f.shovel;
        shore->m_bFishFound = f.fish;
        shore->m_bScrewdriwerFound = f.screwdriver;
        shore->RefreshSceneWidgets();
        // Off, on, off over the three rows: the particles need the map laid and the hole not yet
        // dug.
        EXPECT_EQ(Visible("Particle_hole"), f.map && !f.shovel);
        EXPECT_EQ(Visible("crab"), !f.map);
        // The widget shows even before the map is laid. Its being visible isn't what makes it a
        // target; that takes a record in the scene.
        EXPECT_EQ(Visible("Target_Shovel"), !f.shovel);
        EXPECT_EQ(Visible("fish"), !f.fish);
        EXPECT_EQ(Visible("Particle_zoom_2"), !f.fish);
        EXPECT_EQ(Visible("Particle_zoom_3"), !f.screwdriver);
    }
}

// The names are compared in the order they are saved, so a member added, dropped, renamed or moved
// fails here. That matters because profiles already saved are read back by these names.
TEST_F(ShoreTest, TheSceneSavesItsMembersAndAnimationsInOrderAndResumesTheirEnds)
{
    TScreen_3_1* shore = OpenedShore();
    shore->m_iCurrentMessage = 4;
    shore->m_bFishInstalled = true;
    shore->SaveState();
    TiXmlElement* element = ClassElement("Screen_3_1");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Attributes(element),
              (std::vector<std::string>{"version", "m_bZoom1", "m_bZoom2", "m_bZoom3", "m_bValveSet", "m_bValveTurned",
                                        "m_bMapUsed", "m_bShovelUsed", "m_bDrumFound", "m_bFishFound",
                                        "m_bScrewdriwerFound", "m_bFishInstalled", "m_bTutorialStarted",
                                        "m_strPasswordHint7", "m_iCurrentMessage"}));
    EXPECT_STREQ(element->Attribute("m_iCurrentMessage"), "4");
    // Neither the crab's loop nor its eating is among the saved animations. After loading they
    // have to be chosen again from the flags, as the last part of this test shows.
    EXPECT_EQ(Children(element), (std::vector<std::string>{"screen_start", "valve", "map_3_1", "shovel", "crab_atack",
                                                           "crab_move", "HiddenObjectGame"}));

    // Saved while the crab moves: on loading it eats at the move's end.
    shore->ShowZoom3(kOpen, kAtOnce);
    PlaySceneAnimation(kCrabMove, false);
    shore->SaveState();
    // Stopped before loading, so that a move found playing afterwards can only have come from the
    // saved element.
    StopAnimations();
    shore->LoadState(false);
    ASSERT_TRUE(Playing(kCrabMove));
    // The move must still report its end to the scene after loading. Were that link not restored,
    // the crab would finish moving and never begin to eat.
    ASSERT_TRUE(RunUntil([] { return !Playing(kCrabMove); }, 5000));
    EXPECT_TRUE(Playing(kCrabEat));

    // Saved with the boat open and the fish given: the boat opens again at once, the crab eating.
    shore->SaveState();
    EnterAt(STATE_SCREEN_2_9);
    EnterAt(STATE_SCREEN_3_1);
    EXPECT_TRUE(shore->m_bZoom3);
    EXPECT_TRUE(Playing(kCrabEat));
    // This loop is what an opened boat plays while m_bFishInstalled is false, so its absence shows
    // that the flag was taken into account on entry.
    EXPECT_FALSE(Playing(kCrabLoop));
}

// The message index is the instruction on screen, and doing what it asks raises it by one: fish
// close-up 0 to 1, fish taken 2, boat opened 3, fish held 4, fish given 5, screwdriver taken 6,
// way to the hut 7. The runs between let close-ups and flights finish before the text is read.
TEST_F(ShoreTest, TheTutorialAdvancesByEachActionItAsksFor)
{
    TScreen_3_1* shore = OpenedShore(true);
    EXPECT_TRUE(shore->m_bTutorialStarted);
    EXPECT_EQ(shore->m_iCurrentMessage, 0);
    EXPECT_EQ(TutorialText(), Step(0));

    Target(STATE_SCREEN_3_1, "Target_Zoom2");
    Run(2500);
    EXPECT_TRUE(shore->m_bZoom2);
    EXPECT_EQ(shore->m_iCurrentMessage, 1);
    EXPECT_EQ(TutorialText(), Step(1));

    Pick("zoom_2_fish");
    Run(2500);
    EXPECT_FALSE(shore->m_bZoom2);
    EXPECT_EQ(shore->m_iCurrentMessage, 2);
    EXPECT_EQ(TutorialText(), Step(2));

    Target(STATE_SCREEN_3_1, "Target_Zoom3");
    Run(2500);
    EXPECT_EQ(shore->m_iCurrentMessage, 3);

    // The fish picked above is already in the strip, so it is held without being given first.
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, "inventory_fish"));
    Run(1000);
    EXPECT_EQ(shore->m_iCurrentMessage, 4);
    EXPECT_EQ(TutorialText(), Step(4));
    // The fish let go without being given, and out of the strip: back to 3.
    hxWidget* fish = Held();
    // Something must really be in the hand here, or the return to message 3 would prove nothing
    // about letting it go.
    ASSERT_NE(fish, nullptr);
    shore->m_pCursor->DetachWidget();
    app->m_Inventory.RemoveItem("inventory_fish");
    Run(1000);
    EXPECT_EQ(shore->m_iCurrentMessage, 3);
    EXPECT_EQ(TutorialText(), Step(3));

    Give("inventory_fish");
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, "inventory_fish"));
    Run(1000);
    Target(STATE_SCREEN_3_1, "zoom_3_fish_target");
    Run(1000);
    EXPECT_EQ(shore->m_iCurrentMessage, 5);
    EXPECT_EQ(TutorialText(), Step(5));

    ASSERT_TRUE(RunUntil([] { return !Playing(kCrabMove); }, 5000));
    Pick("zoom_3_screwdriver");
    Run(2500);
    EXPECT_EQ(shore->m_iCurrentMessage, 6);
    EXPECT_EQ(TutorialText(), Step(6));

    Target(STATE_SCREEN_3_1, "Target_S0301");
    // The index rises with the click itself, before the fade-out has led on to the hut.
    EXPECT_EQ(shore->m_iCurrentMessage, 7);
    RunOutFadeOut();
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_2);

    // Eight closes the window.
    shore->m_iCurrentMessage = 8;
    // The hut is the current state by now, but the window belongs to the application, so the shore
    // can still close it.
    shore->ShowTutorialMessage();
    Run(1000);
    EXPECT_FALSE(Window().m_bOpened);
}

TEST_F(ShoreTest, TheEntryShowsTheMessageAgainOnlyWhileTheHutAndTheGeneratorAllow)
{
    TScreen_3_1* shore = OpenedShore(true);
    struct Case {
        bool started;
        int message;
        int hut;
        int generator;
        bool shown;
    };
    // Message 7 stays hidden at hut 1 and shows at hut 2 and 5, while message 6 shows at hut 0. A
    // generator at 1 hides message 6, and a tutorial that wasn't started shows nothing.
    const Case cases[] = {
        {true, 7, 1, 0, false}, {true, 7, 2, 0, true},  {true, 6, 0, 0, true},
        {true, 6, 0, 1, false}, {false, 6, 0, 0, false}, {true, 7, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " hut " + std::to_string(c.hut) + " generator " +
                     std::to_string(c.generator) + (c.started ? "" : " not started"));
        // The shore is left first and time is given for the window of the row before to close, so
        // that an open window below comes from this row's entry.
        EnterAt(STATE_SCREEN_2_9);
        Run(1000);
        shore->m_bTutorialStarted = c.started;
        shore->m_iCurrentMessage = c.message;
        // Puts the row's values into the saved scene as well as the members, so the entry below
        // finds the same ones in both.
        shore->SaveState();
        SetCurState(STATE_SCREEN_3_2, c.hut);
        SetCurState(STATE_SCREEN_3_3, c.generator);
        EnterAt(STATE_SCREEN_3_1);
        Run(1000);
        EXPECT_EQ(Window().m_bOpened, c.shown);
        if (c.shown) {
            EXPECT_EQ(TutorialText(), Step(c.message));
        }
    }
}

// Counting goes on without the window: from the 4 set by hand, giving the fish makes 5 and the way
// to the hut makes 6. Only the display depends on the player's answer.
TEST_F(ShoreTest, ADeclinedTutorialShowsNothingButItsIndexStillRises)
{
    TScreen_3_1* shore = OpenedShore(false);
    EXPECT_TRUE(Window().m_bDisabled);
    EXPECT_FALSE(shore->m_bTutorialStarted);
    EXPECT_EQ(shore->m_iCurrentMessage, -1);
    shore->m_iCurrentMessage = 4;
    shore->ShowZoom3(kOpen, kAtOnce);
    Give("inventory_fish");
    ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_1, "inventory_fish"));
    Target(STATE_SCREEN_3_1, "zoom_3_fish_target");
    Run(500);
    EXPECT_EQ(shore->m_iCurrentMessage, 5);
    EXPECT_FALSE(Window().m_bOpened);
    Target(STATE_SCREEN_3_1, "Target_S0301");
    EXPECT_EQ(shore->m_iCurrentMessage, 6);
    EXPECT_FALSE(Window().m_bOpened);
}

// MakeHint gives the first hint whose conditions hold, so each row satisfies the earlier steps and
// leaves one open. A recorder replaces the scene's hint object and collects the effects, which are
// compared together with the comment.
TEST_F(ShoreTest, TheHintsFollowTheShoresProgressInTheirOrder)
{
    TScreen_3_1* shore = OpenedShore();
    RecordingHints hints;
    // The scene holds just the address of this local, which has to outlive each MakeHint call in
    // the test.
    shore->m_pHint = &hints;
    auto* generator = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
    // A pickable that can be pointed at is hinted before anything else and would cover the order
    // tested here, so all are hidden until the last part.
    for (PickableObject& p : shore->m_PickableObjects)
        p.bHidden = true;
    // Works out the expected effects from the widget's place in the loaded layout, so these rows
    // don't fix coordinates. Rows that aim at a bare point give its numbers instead.
    const auto at = [](const char* widget) {
        RecordingHints expected;
        ShowHintEffectAtWidget(expected, gLayoutManager->FindWidget(widget));
        return expected.effects;
    };
    // A marker and not a text: rows carrying it expect the location's general hint, which is put
    // in its place at the comparison.
    const std::string location = "location";
    struct Case {
        const char* what;
        bool zoom1;
        bool valveHeld;
        bool valveSet;
        bool valveTurned;
        bool drum;
        bool safe;
        bool fish;
        bool screwdriver;
        int hut;
        int mine;
        bool cutOut;
        bool mapHeld;
        bool map;
        bool shovel;
        std::vector<EffectAt> effects;
        std::string comment;
    };
    // With zoom 1 open the number is hinted before the valve is in play and again after the reel
    // is taken; a safe already set takes that hint away. Outside, the fish comes before the
    // screwdriver, then the hut. At hut 3 the mine decides: 1 points to the hut, 0 to the pipe's
    // number.
    const std::vector<Case> cases = {
        {"zoom 1, nothing", true, false, false, false, false, false, false, false, 0, 0, false, false, false, false,
         {{400, 160, 0}}, "Hm, strange number... It may mean something..."},
        {"zoom 1, safe set", true, false, false, false, false, true, false, false, 0, 0, false, false, false, false,
         {}, location},
        {"zoom 1, valve held", true, true, false, false, false, false, false, false, 0, 0, false, false, false, false,
         {{539, 235, 0}}, "It seems I need to set the valve here..."},
        {"zoom 1, valve set", true, false, true, false, false, false, false, false, 0, 0, false, false, false, false,
         {{539, 235, 0}}, "It seems I need to turn valve..."},
        {"zoom 1, turned", true, false, true, true, false, false, false, false, 0, 0, false, false, false, false, {},
         location},
        {"zoom 1, reel taken", true, false, true, true, true, false, false, false, 0, 0, false, false, false, false,
         {{400, 160, 0}}, "Hm, strange number... It may mean something..."},
        {"fish", false, false, false, false, false, false, false, false, 0, 0, false, false, false, false,
         at("Target_Zoom2"), "It's a good idea to look here..."},
        {"screwdriver", false, false, false, false, false, false, true, false, 0, 0, false, false, false, false,
         at("Target_Zoom3"), "It's a good idea to look here..."},
        {"hut 1", false, false, false, false, false, false, true, true, 1, 0, false, false, false, false,
         at("Target_S0301"), "It's a good idea to look here..."},
        {"hut 3 mine 1", false, false, false, false, false, false, true, true, 3, 1, false, false, false, false,
         at("Target_S0301"), "It's a good idea to look here..."},
        {"hut 3 mine 0", false, false, false, false, false, false, true, true, 3, 0, false, false, false, false,
         at("Target_Tube"), "I see some strange number. Closer look will help consider it better."},
        {"valve held", false, true, false, false, false, false, true, true, 2, 0, true, false, false, false,
         {{930, 440, 0}}, "It seems there can be something in the pipe..."},
        {"no valve", false, false, false, false, false, false, true, true, 2, 0, true, false, false, false, {},
         location},
        {"map held", false, false, true, true, true, false, true, true, 2, 0, true, true, false, false, {},
         "It's a good time to use the map here..."},
        {"map laid", false, false, true, true, true, false, true, true, 2, 0, true, false, true, false,
         at("Target_Shovel"), "Something is dug here."},
        {"all done", false, false, true, true, true, false, true, true, 5, 0, true, false, true, true, {}, location},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hints.effects.clear();
        app->m_HintWindow->HintBoxText.clear();
        shore->m_bZoom1 = c.zoom1;
        shore->m_bValveSet = c.valveSet;
        shore->m_bValveTurned = c.valveTurned;
        shore->m_bDrumFound = c.drum;
        shore->m_bFishFound = c.fish;
        shore->m_bScrewdriwerFound = c.screwdriver;
        shore->m_bMapUsed = c.map;
        shore->m_bShovelUsed = c.shovel;
        generator->m_iSafeCounter0 = c.safe ? 7 : 0;
        generator->m_iSafeCounter1 = c.safe ? 3 : 0;
        generator->m_iSafeCounter2 = c.safe ? 9 : 0;
        // 7, 3 and 9 must count as a set code and three zeros as an unset one. If that stopped
        // holding, the rows would no longer test what they say, so the test ends here.
        ASSERT_EQ(generator->IsSafeCodeSet(), c.safe);
        generator->m_bCutOutTaken = c.cutOut;
        SetCurState(STATE_SCREEN_3_2, c.hut);
        SetCurState(STATE_SCREEN_3_5, c.mine);
        // Both items are removed before each row. Otherwise the valve given for "valve held" would
        // still be there in "no valve", the row right after it.
        app->m_Inventory.RemoveItem("inventory_valve");
        app->m_Inventory.RemoveItem("inventory_map31");
        if (c.valveHeld)
            Give("inventory_valve");
        if (c.mapHeld)
            Give("inventory_map31");
        // True is expected even for rows without an effect, where only the general hint is given.
        EXPECT_TRUE(shore->MakeHint());
        EXPECT_EQ(hints.effects, c.effects);
        EXPECT_EQ(Comment(), c.comment == location ? std::string(gLocTable.Get("hint_loc3", Location3HintText()))
                                                   : c.comment);
    }

    // A pickable the core can point at comes first.
    shore->m_PickableObjects.front().bHidden = false;
    hints.effects.clear();
    app->m_HintWindow->HintBoxText.clear();
    shore->m_bZoom1 = false;
    shore->m_bFishFound = false;
    EXPECT_TRUE(shore->MakeHint());
    // With the fish not found and zoom 1 closed, the "fish" row above would give exactly this
    // text. Any other comment shows that the pickable was chosen ahead of it.
    EXPECT_NE(Comment(), "It's a good idea to look here...");
}

} // namespace
