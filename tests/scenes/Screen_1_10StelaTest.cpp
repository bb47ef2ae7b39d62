// The stela, the monkey and the sun disc on the sample data: the first entry, the bananas laid, the
// moves that solve, dead-end or spend the bananas, the lit paths, the glide, the skip, the hints and
// the scene's element of the profile, damaged values included.
#include "StelaHarness.h"

#include <algorithm>

#include "layout/hxRegisterCallback.h"
#include "platform/Clock.h"
#include "scenes/common/SceneFrame.h"
#include "sound/SoundEngine.h"

using namespace scenetest;

namespace {

// Look-ups into the scene's own lists, and three ways of taking its state through a save: by way
// of the profile file, by the scene element in memory, and by that element with values changed by
// hand.
class StelaTest : public StelaHarness {
protected:
    // A widget can stay on the screen after the scene has dropped it as a target, so tests ask
    // this and Visible apart.
    bool IsTarget(const std::string& name)
    {
        const auto& targets = Scene()->m_TargetObjects;
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.Widget == name; });
    }
    // Gives the cursor of the first target with that name, or -1 when there is none. The cursors
    // expected here are 2, 5 and 14, so a missing target fails the comparison instead of passing
    // for one of them.
    int TargetCursor(const std::string& name)
    {
        for (const TargetObject& t : Scene()->m_TargetObjects)
            if (t.Widget == name)
                return t.Cursor;
        return -1;
    }
    // Looks for "l-0" to "l-11". The columns stop being targets once the disc is free, and are
    // targets again after a failed attempt.
    bool AnyColumnTarget()
    {
        for (int i = 0; i < 12; ++i)
            if (IsTarget("l-" + std::to_string(i)))
                return true;
        return false;
    }
    // The pointer leads into the scene's own list and is null when the object is not there. Use it
    // at once, before the scene can change that list.
    const PickableObject* Pickable(const std::string& name)
    {
        for (const PickableObject& p : Scene()->m_PickableObjects)
            if (p.widgetName == name)
                return &p;
        return nullptr;
    }
    // The game keeps the ownership; the pointer is for looking and for setting the recharge by
    // hand.
    THintManager* Hints() { return app->m_HintManager.get(); }
    // The game saved, the landing entered and the profile loaded again: the stela restored from the
    // file, nothing of this run's animations playing on.
    void SaveLeaveAndLoad()
    {
        app->SaveGame(profile);
        // Another scene comes in between, so that the load has to enter the stela anew instead of
        // meeting it as it was.
        app->SetState(STATE_SCREEN_1_8, false);
        // Stopped after the scene is left and before the load, so an animation found running later
        // was started by the restored scene.
        gAnimationManager->StopAll();
        ASSERT_TRUE(app->LoadGame(profile));
        ASSERT_EQ(app->m_iState, STATE_SCREEN_1_10);
    }
    // The same scene object writes its element and reads it again, without leaving the scene or
    // loading the profile. Animations are stopped between the two, so what shows afterwards comes
    // from the restored state.
    void ReadBack()
    {
        TScreen_1_10* scene = Scene();
        scene->SaveState();
        gAnimationManager->StopAll();
        scene->LoadState(false);
    }
    // The saved scene element changed by hand, then read back.
    template <class Edit>
    void LoadEdited(Edit edit)
    {
        // Saved first, so the element holds the present state and the edit changes just the values
        // it names.
        Scene()->SaveState();
        TiXmlElement* scene = SceneElement();
        // A fatal failure returns from this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(scene, nullptr);
        edit(scene);
        gAnimationManager->StopAll();
        Scene()->LoadState(false);
    }
    // The bananas laid and given to 1, 4, 6 and 3, a dead end: the monkey has set out for home.
    void WalkHomeFromTheDeadEnd()
    {
        EnterStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        for (int column : {1, 4, 6})
            ASSERT_NO_FATAL_FAILURE(Move(column));
        // Give returns while the move is still under way. Move would settle it, and the walk home
        // would be over before the test could look at it.
        ASSERT_NO_FATAL_FAILURE(Give(3));
        ASSERT_TRUE(RunUntil([&] { return Scene()->m_bFailDisappearPlaying; }, 5000));
    }
    // Checks the monkey's side of a reset. The stela's step is left to the caller: after a failed
    // attempt it is 0, but a load with a damaged position starts the attempt over and keeps step
    // 1.
    void ExpectAttemptStartedOver(const char* what)
    {
        TScreen_1_10* scene = Scene();
        EXPECT_EQ(scene->m_currentPosition, 0) << what;
        for (int i = 0; i < 12; ++i)
            EXPECT_FALSE(scene->m_vertices[static_cast<size_t>(i)].visited) << what << " column " << i;
        // A path that has been reset is not empty: it holds the first column.
        EXPECT_EQ(std::vector<int>(scene->m_currentPath.begin(), scene->m_currentPath.end()), std::vector<int>{0})
            << what;
        for (int k = 0; k < 5; ++k)
            EXPECT_FALSE(scene->m_bananaUsed[k]) << what << " banana " << k;
        EXPECT_FALSE(scene->m_bFailDisappearPlaying) << what;
    }
};

TEST_F(StelaTest, TheFirstEntryShowsTheBananaPlaceTheStelaAtTheTopAndNoDisc)
{
    EnterStela();
    TScreen_1_10* scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->m_HiddenObjects.empty());
    EXPECT_EQ(TargetCursor("Target_Back"), 5);
    EXPECT_EQ(TargetCursor("!banana_target"), 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(TargetCursor("l-" + std::to_string(i)), 2) << i;
    EXPECT_TRUE(Visible("!banana_target"));
    EXPECT_EQ(BananasShown(), 0);
    // Left -45 and top -1 are the stela's place at step 0; a failed attempt has to bring it back
    // to the same numbers.
    EXPECT_EQ(StelaLeft(), -45);
    EXPECT_EQ(StelaTop(), -1);
    EXPECT_FALSE(Visible("sun_disk"));
    ASSERT_NE(Pickable("ladder"), nullptr);
    EXPECT_EQ(Pickable("ladder")->invWidgetName, "inventory_ladder");
    // The disc joins the pickable objects when the stela is down, so a missing entry here is the
    // rule and not a failed look-up.
    EXPECT_EQ(Pickable("sun_disk"), nullptr);
    EXPECT_EQ(scene->m_HintObjects.size(), 4u);
    EXPECT_FALSE(scene->CanGoBack());
    // No path leads back to the first column.
    for (int v = 0; v < 12; ++v)
        for (int to : scene->m_adjacency[static_cast<size_t>(v)])
            EXPECT_NE(to, 0) << v;
    // Paths are kept one entry for each direction, which is why the five lit paths show up as ten
    // edges in the saved element.
    EXPECT_EQ(scene->m_monkeyEdges.size(), 28u);
}

TEST_F(StelaTest, TheBananaPlaceTakesOnlyTheBananas)
{
    struct Case {
        const char* held;
        bool laid;
    };
    // An empty hand, a wrong item and the right one. The first two must give the same answer and
    // leave the place open.
    const Case cases[] = {{nullptr, false}, {"inventory_key", false}, {"inventory_banana5", true}};
    for (const Case& c : cases) {
        EnterFreshStela();
        ClearComment();
        if (c.held) {
            // The item is put into the inventory before it goes on the cursor, so the checks below
            // can tell an item that was used up from one that was kept.
            app->m_Inventory.AddItem(c.held, c.held, 0, true, true);
            app->m_Cursor.AttachWidget(gLayoutManager->FindWidget(c.held), 1, true);
        }
        ASSERT_TRUE(ClickShown("!banana_target"));
        RunMs(50);
        const std::string what = c.held ? c.held : "nothing";
        EXPECT_EQ(Scene()->m_bananasInstalled, c.laid) << what;
        EXPECT_EQ(IsTarget("!banana_target"), !c.laid) << what;
        EXPECT_EQ(Visible("!banana_target"), !c.laid) << what;
        EXPECT_EQ(BananasShown(), c.laid ? 5 : 0) << what;
        // Laying the bananas is what turns the skip on; a refused item must not start it.
        EXPECT_EQ(Hints()->m_bSkipMode, c.laid) << what;
        if (c.laid) {
            EXPECT_EQ(Hints()->m_CallBackName, "s_1_10_skip");
            EXPECT_FALSE(app->m_Inventory.HasItem("inventory_banana5"));
            for (int k = 1; k <= 5; ++k)
                EXPECT_EQ(TargetCursor("!banana" + std::to_string(k)), 14) << k;
        } else {
            EXPECT_EQ(Comment(), "Nice place for bananas.") << what;
            if (c.held) {
                EXPECT_TRUE(app->m_Inventory.HasItem(c.held)) << what;
            }
        }
    }
}

// Each row plays its moves but the last to rest, checks the step, then gives the last banana and
// looks twice: at the text when the move is decided, and at the scene once it has settled.
TEST_F(StelaTest, MovesSolveOrFailAsTheGraphAllows)
{
    struct Case {
        std::vector<int> moves;
        const char* text;   // the hint window's text at the end of the last move
        int stepBeforeLast; // the stela's step before the last move
        bool solved;
    };
    // In the second row column 1 takes the stela to step 1, column 4 is reached over a lit path
    // and keeps it, and column 6 makes it 2. Column 3 then fails with a banana left, while the
    // third and fourth rows fail on their fifth.
    const Case cases[] = {
        {{2, 4, 7, 8, 11}, "Puzzle solved!!!", 4, true},
        {{1, 4, 6, 3}, "Monkey came into deadlock.", 2, false},
        {{1, 4, 2, 5, 9}, "No bananas left. Try again", 3, false},
        {{2, 4, 6, 3, 1}, "No bananas left. Try again", 3, false},
        // One move short of the solution: the fifth banana is still there.
        {{2, 4, 7, 8}, "", 3, false},
    };
    for (const Case& c : cases) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        ClearComment();
        const std::string what = ::testing::PrintToString(c.moves);
        for (size_t i = 0; i + 1 < c.moves.size(); ++i)
            ASSERT_NO_FATAL_FAILURE(Move(c.moves[i])) << what;
        EXPECT_EQ(Scene()->m_statuePosition, c.stepBeforeLast) << what;
        // Given without settling, because the wait that follows has to catch the moment the move
        // ends.
        ASSERT_NO_FATAL_FAILURE(Give(c.moves.back())) << what;
        // Arrival or the start of the walk home, whichever is seen first, ends the wait. The text
        // is read then, before Settle runs a failed attempt back to its start.
        ASSERT_TRUE(RunUntil(
            [&] { return Scene()->m_currentPosition == c.moves.back() || Scene()->m_bFailDisappearPlaying; }, 5000));
        EXPECT_EQ(Comment(), c.text) << what;
        ASSERT_NO_FATAL_FAILURE(Settle()) << what;
        TScreen_1_10* scene = Scene();
        if (c.solved) {
            EXPECT_EQ(scene->m_statuePosition, 5);
            EXPECT_EQ(StelaLeft(), 28);
            EXPECT_EQ(StelaTop(), 403);
            // "disk_taken" is shown as soon as the stela is down, while the disc still lies there.
            // It does not tell whether the disc was taken.
            EXPECT_EQ(Prop("disk_taken", "Color"), "0xffffffff");
            EXPECT_TRUE(Visible("sun_disk"));
            // With the puzzle solved the columns take no more clicks and the skip has nothing left
            // to do, so both go.
            EXPECT_FALSE(AnyColumnTarget());
            EXPECT_FALSE(Hints()->m_bSkipMode);
            ASSERT_NE(Pickable("sun_disk"), nullptr);
            EXPECT_EQ(Pickable("sun_disk")->invWidgetName, "inventory_sun_disc");
        } else if (*c.text) {
            // A text without a solution marks a failed attempt: everything returns to the start,
            // but the bananas stay laid and the skip stays on.
            ExpectAttemptStartedOver(what.c_str());
            EXPECT_EQ(scene->m_statuePosition, 0) << what;
            EXPECT_EQ(StelaLeft(), -45) << what;
            EXPECT_EQ(StelaTop(), -1) << what;
            EXPECT_EQ(BananasShown(), 5) << what;
            EXPECT_TRUE(AnyColumnTarget()) << what;
            EXPECT_TRUE(Hints()->m_bSkipMode) << what;
        } else {
            // The row with the empty text. Its fourth move took the stela from step 3 to 4, and 5
            // - 4 = 1 banana is left for the last move.
            EXPECT_EQ(scene->m_statuePosition, 4) << what;
            EXPECT_EQ(BananasShown(), 1) << what;
            EXPECT_FALSE(Visible("sun_disk")) << what;
        }
    }
}

TEST_F(StelaTest, ADeadEndWalksTheMonkeyHomeOverItsPathWithTheUnusedBananaWaiting)
{
    ASSERT_NO_FATAL_FAILURE(WalkHomeFromTheDeadEnd());
    // The columns in the order their monkey appears, gathered by the waiting condition itself as
    // the game runs.
    std::vector<int> appeared;
    int waiting = 5;
    ASSERT_TRUE(RunUntil([&] {
        // Keeps the lowest count seen during the walk. Looking after the walk would show the five
        // bananas already laid out again.
        waiting = std::min(waiting, BananasShown());
        // An animation can be seen running at several looks in a row, so a column is noted when it
        // differs from the one noted last.
        for (int i = 0; i < 12; ++i)
            if (Running(Scene()->m_vertices[static_cast<size_t>(i)].monkeyAppear) &&
                (appeared.empty() || appeared.back() != i))
                appeared.push_back(i);
        return !Scene()->m_bFailDisappearPlaying;
    }, 10000));
    // The path back to front. Column 3 is missing because the monkey already stands there when the
    // walk begins.
    EXPECT_EQ(appeared, (std::vector<int>{6, 4, 1, 0}));
    // Four of the five were spent, and the one left over stays in its place until the walk is
    // done.
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(BananasShown(), 5);
    EXPECT_EQ(Scene()->m_currentPosition, 0);
}

TEST_F(StelaTest, ALitPathKeepsTheStepAndLightsOnceBothEndsAreVisitedAndItHasStopped)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    ASSERT_NO_FATAL_FAILURE(Move(1));
    EXPECT_EQ(Scene()->m_statuePosition, 1);
    // Column 1 is visited but column 4 is not, so the path between them is still dark.
    EXPECT_EQ(Prop("f1light", "Color"), "0x00000000");
    ASSERT_NO_FATAL_FAILURE(Give(4));
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_currentPosition == 4; }, 5000));
    EXPECT_TRUE(Running("screen\\screen_1_10\\f1l.xml"));
    // Still 1: going over a lit path uses a banana without moving the stela.
    EXPECT_EQ(Scene()->m_statuePosition, 1);
    Scene()->RefreshVisuals();
    // A refresh sets the pictures from the scene's state. It must not put the light at full while
    // its animation is still bringing it up.
    EXPECT_NE(Prop("f1light", "Color"), "0xffffffff");
    ASSERT_NO_FATAL_FAILURE(Settle());
    // The light has an animation of its own, so its end is waited for apart from the monkey's
    // move.
    ASSERT_TRUE(RunUntil([&] { return !Running("screen\\screen_1_10\\f1l.xml"); }, 3000));
    Scene()->RefreshVisuals();
    EXPECT_EQ(Prop("f1light", "Color"), "0xffffffff");
    for (const char* other : {"f2light", "f3light", "f4light", "f5light"})
        EXPECT_EQ(Prop(other, "Color"), "0x00000000") << other;
    EXPECT_EQ(Prop("l-4", "Color"), "0xffffffff");
    EXPECT_EQ(Prop("l-2", "Color"), "0x00000000");
}

// A refused column must cost nothing: the monkey stays, no banana is marked as used, and the one
// offered is still shown.
TEST_F(StelaTest, AColumnThatIsNotFreeUsesNoBanana)
{
    struct Case {
        std::vector<int> before;
        int refused;
    };
    const Case cases[] = {
        {{}, 4},     // not next to the monkey
        {{}, 0},     // the monkey's own column
        {{1, 4}, 1}, // next to it, but visited
        {{1}, 2},    // two paths away
    };
    for (const Case& c : cases) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        for (int column : c.before)
            ASSERT_NO_FATAL_FAILURE(Move(column));
        // Noted before the click, so the check holds for whichever column the earlier moves led
        // to.
        const int at = Scene()->m_currentPosition;
        ASSERT_NO_FATAL_FAILURE(Give(c.refused));
        RunMs(500);
        const std::string what = ::testing::PrintToString(c.before) + " then " + std::to_string(c.refused);
        EXPECT_EQ(Scene()->m_currentPosition, at) << what;
        // After moves to 1 and 4, for example, three bananas are shown and two are marked as used,
        // whatever was clicked next.
        EXPECT_EQ(BananasShown(), 5 - static_cast<int>(c.before.size())) << what;
        EXPECT_EQ(std::count(std::begin(Scene()->m_bananaUsed), std::end(Scene()->m_bananaUsed), true),
                  static_cast<long>(c.before.size()))
            << what;
    }
}

TEST_F(StelaTest, ColumnsAreDeadWhileTheMonkeyMoves)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    ASSERT_NO_FATAL_FAILURE(Give(1));
    // Short enough to be inside the move, so the columns are looked at while they are shut.
    RunMs(50);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Prop("l-" + std::to_string(i), "IgnoreMouseClicks"), "1") << i;
    // The other free column, clicked with the next banana during the move, is not taken.
    ASSERT_TRUE(ClickShown("!banana2"));
    ASSERT_TRUE(ClickShown("l-2"));
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Scene()->m_currentPosition, 1);
    // The flags count from 0 and the widgets from 1, so "!banana2" is flag 1.
    EXPECT_FALSE(Scene()->m_bananaUsed[1]);
    EXPECT_FALSE(Scene()->m_vertices[2].visited);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Prop("l-" + std::to_string(i), "IgnoreMouseClicks"), "0") << i;
}

TEST_F(StelaTest, TheGlideIsKeyedFromWhereTheStelaIsAndLeavesItAloneWhilePlaying)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    ASSERT_NO_FATAL_FAILURE(Give(2));
    // The stela does not glide at once when the banana is given, so the test waits for the glide
    // before looking at its keys.
    ASSERT_TRUE(RunUntil([&] { return Running(TScreen_1_10::kGlide); }, 5000));
    AnimationContainer* glide = gAnimationManager->m_mapAnimations[TScreen_1_10::kGlide];
    ASSERT_NE(glide, nullptr);
    struct Key {
        const char* property;
        int frame;
        const char* value;
    };
    // Step 0 is at (-45, -1) and step 1 at (-37, 55). The keys at frame 0 must hold the place the
    // stela is at, or it would jump when the glide starts.
    const Key keys[] = {{"Left", 0, "-45"}, {"Left", 25, "-37"}, {"Top", 0, "-1"}, {"Top", 25, "55"}};
    for (const Key& key : keys) {
        // Tracks are found by widget and property joined with a bar, such as "main_column|Top".
        auto found = glide->m_mapTracks.find(std::string("main_column|") + key.property);
        ASSERT_NE(found, glide->m_mapTracks.end()) << key.property;
        const AnimationTrack* track = &found->second;
        EXPECT_EQ(track->m_iPropertyType, 3) << key.property;
        auto at = track->m_mapKeys.find(key.frame);
        ASSERT_NE(at, track->m_mapKeys.end()) << key.property << " " << key.frame;
        EXPECT_EQ(at->second.m_strValue, key.value) << key.property << " " << key.frame;
    }
    // A refresh in the middle of the glide does not jump the stela to its end.
    RunMs(100);
    const int top = StelaTop();
    Scene()->RefreshVisuals();
    EXPECT_EQ(StelaTop(), top);
    // Shows that the glide was still on its way. Had it ended, the comparison before would have
    // proved nothing.
    EXPECT_LT(top, 55);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(StelaTop(), 55);
}

TEST_F(StelaTest, TheSkipFreesTheDiscAndLeavesTheMonkeyWhereItIs)
{
    // Skipped once with the monkey at rest and once 50 ms into a move to column 3; both must end
    // the same.
    for (bool midMove : {false, true}) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        ASSERT_NO_FATAL_FAILURE(Move(1));
        if (midMove) {
            ASSERT_NO_FATAL_FAILURE(Give(3));
            RunMs(50);
        }
        ClearComment();
        hxRegisterCallback::Run("s_1_10_skip", nullptr);
        ASSERT_NO_FATAL_FAILURE(Settle()) << midMove;
        TScreen_1_10* scene = Scene();
        EXPECT_EQ(scene->m_statuePosition, 5) << midMove;
        // The move under way is dropped, not finished: the monkey stays on column 1 and does not
        // reach 3.
        EXPECT_EQ(scene->m_currentPosition, 1) << midMove;
        // The path goes back to the first column although the monkey stands on 1 and that column
        // stays visited.
        EXPECT_EQ(std::vector<int>(scene->m_currentPath.begin(), scene->m_currentPath.end()), std::vector<int>{0})
            << midMove;
        EXPECT_TRUE(scene->m_vertices[1].visited) << midMove;
        EXPECT_NE(Pickable("sun_disk"), nullptr) << midMove;
        EXPECT_TRUE(Visible("sun_disk")) << midMove;
        EXPECT_EQ(StelaLeft(), 28) << midMove;
        EXPECT_EQ(StelaTop(), 403) << midMove;
        EXPECT_FALSE(AnyColumnTarget()) << midMove;
        EXPECT_FALSE(Hints()->m_bSkipMode) << midMove;
        EXPECT_EQ(BananasShown(), 0) << midMove;
        // A skip is not a solution, so the text for a solved puzzle must not appear.
        EXPECT_EQ(Comment(), "") << midMove;
    }
}

TEST_F(StelaTest, TakingTheDiscChangesTheHintText)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    hxRegisterCallback::Run("s_1_10_skip", nullptr);
    ASSERT_NO_FATAL_FAILURE(Settle());
    // The ladder is taken first so that it cannot be what the hint points at; the disc is then
    // what makes MakeHint succeed.
    ASSERT_TRUE(ClickShown("ladder"));
    RunMs(2000);
    EXPECT_TRUE(Scene()->MakeHint()); // the disc still lies there
    ClearComment();
    ASSERT_TRUE(ClickShown("sun_disk"));
    RunMs(2000);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_sun_disc"));
    // The picture is set again from the scene's state, so a disc hidden just by its own animation
    // would come back here.
    Scene()->RefreshVisuals();
    EXPECT_FALSE(Visible("sun_disk"));
    EXPECT_FALSE(Scene()->MakeHint());
    EXPECT_EQ(Comment(), "As I've got a sun disk I can try to enter the pyramid.");
}

TEST_F(StelaTest, TheTaskHasThreeNumberedLinesAndTheFoldersAreTheScenesOwn)
{
    EnterStela();
    Scene()->ShowTask();
    const char* const lines[] = {
        "I need to get sun disk. I should use bananas to force monkey to reach the gates in front.",
        "When monkey steps over the orange button stela moves down.",
        "When monkey steps over red skull stela moves up...",
    };
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Prop("TaskMenu_text" + std::to_string(n), "Text"), lines[n - 1]) << n;
        EXPECT_TRUE(Visible("TaskMenu_N" + std::to_string(n))) << n;
    }
    // The task has three lines, so the fourth place in the task window must stay hidden.
    EXPECT_FALSE(Visible("TaskMenu_text4"));
    // Then those of scene 1_8.
    EXPECT_EQ(Scene()->ListResourceFolders(true),
              (std::vector<std::string>{"screen\\Screen_1_10", "screen\\minizoomframe", "screen\\zoomframe",
                                        "screen\\cursor", "screen\\inventory", "screen\\Screen_1_8",
                                        "screen\\Puzzle_1_8a", "screen\\minizoomframe", "screen\\zoomframe",
                                        "screen\\cursor", "screen\\inventory"}));
}

TEST_F(StelaTest, WithNothingToHintTheMonkeyIsTheHint)
{
    EnterStela();
    // With the ladder gone and the disc not yet free MakeHint finds nothing to point at, returns
    // false and leaves a comment about the monkey.
    ASSERT_TRUE(ClickShown("ladder"));
    RunMs(2000);
    ClearComment();
    EXPECT_FALSE(Scene()->MakeHint());
    EXPECT_EQ(Comment(), "This monkey could help me, but monkeys doesn't like people, they like bananas.");
}

TEST_F(StelaTest, TheWayBackAndTheColumnsAreRefusedWhileTheMonkeyWalksHome)
{
    ASSERT_NO_FATAL_FAILURE(WalkHomeFromTheDeadEnd());
    ASSERT_TRUE(ClickShown("Target_Back"));
    RunMs(50);
    // Leaving starts with the fade out, so its absence shortly after the click means that the way
    // back was refused.
    EXPECT_FALSE(Playing(kFadeOutAnimation));
    EXPECT_TRUE(Scene()->m_bFailDisappearPlaying);
    // Column 6 is free next to the monkey's last column again once the walk has left it; the unused
    // banana still waits for the walk's end.
    ASSERT_TRUE(RunUntil([&] { return !Scene()->m_vertices[6].visited; }, 5000));
    // The walk must still be going on here, or the refusal checked next would not be due to it.
    ASSERT_TRUE(Scene()->m_bFailDisappearPlaying);
    ASSERT_NO_FATAL_FAILURE(Give(6));
    RunMs(50);
    // Four moves used flags 0 to 3, so flag 4 is the banana that is still waiting.
    EXPECT_FALSE(Scene()->m_bananaUsed[4]);
    // The target is still the dead end at 3; a click that was taken would have made it 6.
    EXPECT_EQ(Scene()->m_newPosition, 3);
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_TRUE(ClickShown("Target_Back"));
    EXPECT_TRUE(RunUntil([&] { return Playing(kFadeOutAnimation); }, 500));
}

// ---- the element ----

TEST_F(StelaTest, TheElementWritesTheMembersAnimationsAndPathInOrder)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    ASSERT_NO_FATAL_FAILURE(Move(1));
    Scene()->SaveState();
    TiXmlElement* scene = SceneElement();
    ASSERT_NE(scene, nullptr);
    // Names are gathered in the order they stand in the element, so a moved attribute fails the
    // test as much as a missing one.
    std::vector<std::string> attributes;
    for (const TiXmlAttribute* a = scene->FirstAttribute(); a; a = a->Next())
        attributes.push_back(a->Name());
    std::vector<std::string> expected = {"version", "m_statuePosition", "m_currentPosition", "m_newPosition",
                                         "m_bananasInstalled", "m_bFailDisappearPlaying"};
    for (int k = 0; k < 5; ++k)
        expected.push_back("m_bananaUsed" + std::to_string(k));
    for (int i = 0; i < 12; ++i)
        expected.push_back("MonkeyVisited" + std::to_string(i));
    EXPECT_EQ(attributes, expected);
    EXPECT_STREQ(scene->Attribute("m_statuePosition"), "1");
    EXPECT_STREQ(scene->Attribute("m_currentPosition"), "1");
    EXPECT_STREQ(scene->Attribute("m_bananaUsed0"), "1");
    EXPECT_STREQ(scene->Attribute("m_bananaUsed1"), "0");
    EXPECT_STREQ(scene->Attribute("MonkeyVisited1"), "1");

    std::vector<std::string> children;
    for (TiXmlElement* c = scene->FirstChildElement(); c; c = c->NextSiblingElement())
        children.push_back(c->Value());
    // The first column has no banana animations: no path leads back to it, so no banana is ever
    // put there. The other eleven have four entries each.
    std::vector<std::string> expectedChildren = {"monkeyAppear0", "monkeyDisappear0"};
    for (int i = 1; i < 12; ++i)
        for (const char* kind : {"bananaAppear", "bananaDisappear", "monkeyAppear", "monkeyDisappear"})
            expectedChildren.push_back(kind + std::to_string(i));
    // The lit paths, each way.
    for (int j : {3, 7, 8, 12, 15, 19, 20, 23, 24, 26})
        expectedChildren.push_back("m_monkeyEdges" + std::to_string(j));
    expectedChildren.push_back("CurrentPath");
    expectedChildren.push_back("HiddenObjectGame");
    EXPECT_EQ(children, expectedChildren);
    // The path lists the columns the monkey has left, not the one it is on: standing on 1 it is
    // {0}, and after 1, 4 and 6 it has three entries.
    EXPECT_EQ(Path(scene), (std::vector<int>{0}));
}

TEST_F(StelaTest, AfterEveryWalkHomeThePathHoldsTheFirstColumnOnce)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    // Failed twice in a row, since a walk home that added the first column again would show as a
    // longer path.
    for (int failure = 1; failure <= 2; ++failure) {
        for (int column : {1, 4, 6, 3})
            ASSERT_NO_FATAL_FAILURE(Move(column));
        Scene()->SaveState();
        EXPECT_EQ(Path(SceneElement()), (std::vector<int>{0})) << failure;
        EXPECT_STREQ(SceneElement()->FirstChildElement("CurrentPath")->Attribute("Size"), "1") << failure;
    }
}

TEST_F(StelaTest, AMoveSavedHalfWayIsResumedUnlessItLeftTheFirstColumn)
{
    struct Case {
        std::vector<int> before;
        int column;
        int endsOn;
    };
    // A move from column 1 to 3 is finished after the load; one from the first column is not taken
    // up again.
    const Case cases[] = {
        {{1}, 3, 3},
        {{}, 1, 0}, // from the first column: its banana stays spent, the monkey stays home
    };
    for (const Case& c : cases) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        for (int column : c.before)
            ASSERT_NO_FATAL_FAILURE(Move(column));
        ASSERT_NO_FATAL_FAILURE(Give(c.column));
        RunMs(300);
        // These two checks make sure the save falls inside the move: the target is set, but the
        // monkey has not arrived.
        ASSERT_EQ(Scene()->m_newPosition, c.column);
        ASSERT_NE(Scene()->m_currentPosition, c.column);
        ASSERT_NO_FATAL_FAILURE(SaveLeaveAndLoad());
        RunMs(1200);
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Scene()->m_currentPosition, c.endsOn) << c.column;
        EXPECT_EQ(Scene()->m_vertices[static_cast<size_t>(c.column)].visited, c.endsOn == c.column) << c.column;
        // The number of moves made before is also the index of the banana just given: flag 1 after
        // one move, flag 0 after none.
        EXPECT_TRUE(Scene()->m_bananaUsed[c.before.size()]) << c.column;
    }
}

// A column the monkey left in the failed attempt and rests on in the next one shows it after a load.
TEST_F(StelaTest, AMonkeyRestingOnAColumnItLeftBeforeIsShownAfterALoad)
{
    // The failed attempt matters: it leaves columns 1, 4 and 6 with a monkey that has already gone
    // from them once.
    ASSERT_NO_FATAL_FAILURE(WalkHomeFromTheDeadEnd());
    ASSERT_NO_FATAL_FAILURE(Settle());
    for (int column : {1, 4})
        ASSERT_NO_FATAL_FAILURE(Move(column));
    ASSERT_EQ(Scene()->m_currentPosition, 4);
    ASSERT_EQ(Prop("monkey4", "Color"), "0xffffffff");
    ASSERT_NO_FATAL_FAILURE(SaveLeaveAndLoad());
    RunMs(1200);
    EXPECT_EQ(Scene()->m_currentPosition, 4);
    EXPECT_EQ(Prop("monkey4", "Color"), "0xffffffff");
    // Column 6 was left in the failed attempt and not reached again, so its monkey must stay
    // hidden.
    EXPECT_EQ(Prop("monkey6", "Color"), "0x00ffffff");
}

// A move saved half done whose columns were both left in the failed attempt: after the load the
// monkey shows where it is in that moment, and rests shown on the column it reaches.
TEST_F(StelaTest, AMonkeySavedMidMoveShowsWhereItIsAfterALoad)
{
    struct Case {
        const char* moment;
        bool bananaGoing; // saved as the banana of the new column goes, else as it appears
        const char* shown;
        const char* hidden;
    };
    // While the banana of column 4 appears the monkey is still on 1; by the time that banana goes
    // it sits on 4.
    const Case cases[] = {
        {"the banana appears", false, "monkey1", "monkey4"},
        {"the banana goes", true, "monkey4", "monkey1"},
    };
    for (const Case& c : cases) {
        // Over 1, 4 and 6 into the dead end at 3, and home again.
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        for (int column : {1, 4, 6, 3})
            ASSERT_NO_FATAL_FAILURE(Move(column));
        // The move to 3 settled through the whole walk home, so the second attempt starts from the
        // first column.
        ASSERT_EQ(Scene()->m_currentPosition, 0);
        ASSERT_NO_FATAL_FAILURE(Move(1));
        ASSERT_NO_FATAL_FAILURE(Give(4));
        // Both references lead into the scene, so they are used up before the scene is left and
        // loaded again.
        const MonkeyVertex& to = Scene()->m_vertices[4];
        const std::string& moment = c.bananaGoing ? to.bananaDisappear : to.bananaAppear;
        ASSERT_TRUE(RunUntil([&] { return Running(moment); }, 5000)) << c.moment;
        ASSERT_NO_FATAL_FAILURE(SaveLeaveAndLoad());
        // Looked at right after the load, before any time runs, so this is the picture the load
        // itself set up.
        EXPECT_EQ(Prop(c.shown, "Color"), "0xffffffff") << c.moment;
        EXPECT_EQ(Prop(c.hidden, "Color"), "0x00ffffff") << c.moment;
        RunMs(1200);
        ASSERT_NO_FATAL_FAILURE(Settle());
        EXPECT_EQ(Scene()->m_currentPosition, 4) << c.moment;
        EXPECT_EQ(Prop("monkey4", "Color"), "0xffffffff") << c.moment;
        EXPECT_EQ(Prop("monkey1", "Color"), "0x00ffffff") << c.moment;
    }
}

// The player waits for the hint to recharge: its end chimes here as in every scene.
TEST_F(StelaTest, TheRechargedHintChimes)
{
    EnterStela();
    THintManager* hints = Hints();
    hints->m_iHintAvailable = 0;
    // Puts the last use back so far that 100 ms of the recharge are left; the 400 ms run below
    // goes past its end.
    hints->lastHintUse = plat::GetTickCount() - kHintRechargeMs + 100;
    const auto chime = app->m_SoundEffects.m_effects.find(10);
    ASSERT_NE(chime, app->m_SoundEffects.m_effects.end());
    // Rewound first, so that the start looked for below belongs to this recharge and not to an
    // earlier sound.
    SoundRewind(chime->second.m_uVoice);
    RunMs(400);
    // The time of the last use goes to 0 when the recharge ends. It is checked first, so a silent
    // chime is not confused with a hint still charging.
    ASSERT_EQ(hints->lastHintUse, 0u);
    const SoundVoice* voice = SoundGetVoice(chime->second.m_uVoice);
    EXPECT_TRUE(voice && (voice->m_uFlags.load() & SOUND_VOICE_STARTED));
}

// Items clicked in the strip: one that does not go with the held item is refused with the game's
// comment; the one pair that combines keeps the held item.
TEST_F(StelaTest, ItemsOfTheStripCombineAsTheGameSays)
{
    EnterStela();
    for (const char* item : {"inventory_cross", "inventory_retort_water", "inventory_ladder"})
        app->m_Inventory.AddItem(item, item, 0, false, false);
    MoveTo(512, 760);
    ASSERT_TRUE(RunUntil([&] { return app->m_Inventory.m_bPanelUp; }, 2000));
    RunMs(1000);
    // Gives an empty name when nothing is on the cursor, so a dropped item fails the comparison
    // without a null being read.
    auto held = [&] {
        hxWidget* w = app->m_Cursor.GetAttachedWidget();
        return w ? std::string(w->GetName()) : std::string();
    };
    ASSERT_TRUE(Click("inventory_ladder"));
    ASSERT_EQ(held(), "inventory_ladder");
    ClearComment();
    ASSERT_TRUE(Click("inventory_cross"));
    EXPECT_EQ(Comment(), "It doesn't work.");
    // The refused click still changes hands: the cross is now held in place of the ladder, which
    // sets up the pair tried next.
    ASSERT_EQ(held(), "inventory_cross");
    ASSERT_TRUE(Click("inventory_retort_water"));
    EXPECT_EQ(held(), "inventory_cross");
}

TEST_F(StelaTest, TheFirstColumnRestoresNoVisitedFlags)
{
    EnterStela();
    ASSERT_NO_FATAL_FAILURE(LayTheBananas());
    // Position 0 with two columns marked as visited contradicts itself; the position wins and the
    // flags are dropped.
    ASSERT_NO_FATAL_FAILURE(LoadEdited([](TiXmlElement* scene) {
        scene->SetAttribute("m_currentPosition", "0");
        scene->SetAttribute("MonkeyVisited1", "1");
        scene->SetAttribute("MonkeyVisited2", "1");
    }));
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(Scene()->m_vertices[static_cast<size_t>(i)].visited) << i;
    // One column on, the flags come back.
    ASSERT_NO_FATAL_FAILURE(LoadEdited([](TiXmlElement* scene) {
        scene->SetAttribute("m_currentPosition", "1");
        scene->SetAttribute("MonkeyVisited1", "1");
    }));
    EXPECT_TRUE(Scene()->m_vertices[1].visited);
}

TEST_F(StelaTest, AWalkHomeSavedHalfDoneLoadsFinished)
{
    ASSERT_NO_FATAL_FAILURE(WalkHomeFromTheDeadEnd());
    // The path has four entries, 0, 1, 4 and 6, when the walk begins. Three left means the monkey
    // has gone back one column and is still on its way.
    ASSERT_TRUE(RunUntil([&] { return Scene()->m_currentPath.size() == 3; }, 5000));
    ReadBack();
    ExpectAttemptStartedOver("walk home");
    EXPECT_EQ(BananasShown(), 5);
    EXPECT_EQ(Scene()->m_statuePosition, 0);
}

TEST_F(StelaTest, ASavedPathIsCutAtTwelveEntries)
{
    // Twelve entries just fit and thirteen are one too many; both must load as the same path.
    for (int entries : {12, 13}) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        ASSERT_NO_FATAL_FAILURE(Move(1));
        ASSERT_NO_FATAL_FAILURE(LoadEdited([&](TiXmlElement* scene) {
            TiXmlElement* path = scene->FirstChildElement("CurrentPath");
            path->SetAttribute("Size", entries);
            // The thirteenth entry becomes 0, a valid column, so it is its place and not its value
            // that drops it. The last entry kept must therefore be 11.
            for (int k = 0; k < entries; ++k)
                path->SetAttribute("Vertex" + std::to_string(k), k % 12);
        }));
        const std::deque<int>& path = Scene()->m_currentPath;
        ASSERT_EQ(path.size(), 12u) << entries;
        EXPECT_EQ(path.front(), 0) << entries;
        EXPECT_EQ(path.back(), 11) << entries;
        // A path that is too long is shortened without starting the attempt over.
        EXPECT_EQ(Scene()->m_currentPosition, 1) << entries;
    }
}

TEST_F(StelaTest, DamagedValuesAreClampedOrStartTheAttemptOver)
{
    struct Case {
        const char* what;
        const char* attribute; // on the scene element, or on "CurrentPath" when path is set
        const char* value;
        bool path;
        int step;            // the stela's step after loading
        bool startedOver;    // the attempt reset
        std::vector<int> keptPath;
    };
    // A step outside 0 to 5 is moved to the nearer end, so 6 loads as 5 and -1 as 0. A position,
    // target or path entry outside 0 to 11 starts the attempt over, and 11 itself is still
    // accepted. A size of 1000000 yields just the two entries that are there.
    const Case cases[] = {
        {"step 6", "m_statuePosition", "6", false, 5, false, {0}},
        {"step -1", "m_statuePosition", "-1", false, 0, false, {0}},
        {"step 5", "m_statuePosition", "5", false, 5, false, {0}},
        {"position 12", "m_currentPosition", "12", false, 1, true, {0}},
        {"position 11", "m_currentPosition", "11", false, 1, false, {0}},
        {"position -3", "m_currentPosition", "-3", false, 1, true, {0}},
        {"target 12", "m_newPosition", "12", false, 1, true, {0}},
        {"size 1000000", "Size", "1000000", true, 1, false, {0, 7}},
        {"entry 40", "Vertex1", "40", true, 1, true, {0}},
        {"entry 11", "Vertex1", "11", true, 1, false, {0, 11}},
    };
    for (const Case& c : cases) {
        EnterFreshStela();
        ASSERT_NO_FATAL_FAILURE(LayTheBananas());
        ASSERT_NO_FATAL_FAILURE(Move(1));
        ASSERT_NO_FATAL_FAILURE(LoadEdited([&](TiXmlElement* scene) {
            TiXmlElement* path = scene->FirstChildElement("CurrentPath");
            // The path is made {0, 7} before the damage, so a path that was kept can be told from
            // one that was reset to {0}.
            path->SetAttribute("Size", "2");
            path->SetAttribute("Vertex1", "7");
            (c.path ? path : scene)->SetAttribute(c.attribute, c.value);
        }));
        TScreen_1_10* scene = Scene();
        EXPECT_EQ(scene->m_statuePosition, c.step) << c.what;
        if (c.startedOver) {
            ExpectAttemptStartedOver(c.what);
            EXPECT_EQ(scene->m_newPosition, 0) << c.what;
        } else {
            // The rows that damage the scene element must keep {0, 7}; their own keptPath is not
            // compared.
            EXPECT_EQ(std::vector<int>(scene->m_currentPath.begin(), scene->m_currentPath.end()),
                      c.path ? c.keptPath : std::vector<int>({0, 7}))
                << c.what;
            EXPECT_TRUE(scene->m_bananaUsed[0]) << c.what;
        }
        scene->RefreshVisuals();
        // From -1 at step 0 to 403 at step 5: whatever was loaded, the stela is drawn within its
        // run.
        EXPECT_GE(StelaTop(), -1) << c.what;
        EXPECT_LE(StelaTop(), 403) << c.what;
    }
}

} // namespace
