// The frame the scenes of locations 3 and 4 share: the way back by each scene's row, the hint objects,
// the final action a saved game restores, the location's ambient sets, the ends the scenes leave with
// the zoom frames, the members saved by name and read by others, and the queries other scenes ask.
#include "scenes/GameHarness.h"

#include <algorithm>
#include <memory>

#include "hogame/LocationTasks.h"
#include "hogame/TSceneFlags.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/location34/TScreen_3_3.h"
#include "scenes/location34/TScreen_3_4.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"
#include "scenes/location34/TScreen_4_4.h"

using namespace gametest;

namespace {

// Only the final-action test walks this list, so a scene state left out here would go unchecked
// there; the other tables name their states themselves.
constexpr GameState kAllScenes[] = {STATE_SCREEN_3_1, STATE_SCREEN_3_2, STATE_SCREEN_3_3, STATE_SCREEN_3_4,
                                    STATE_SCREEN_3_5, STATE_SCREEN_3_6, STATE_SCREEN_4_1, STATE_SCREEN_4_2,
                                    STATE_SCREEN_4_3, STATE_SCREEN_4_4};

// An end that counts its runs where the count outlives it.
struct CountingEnd : ThxFunctorBase {
    // The count is held by reference because the end may be destroyed with its scene; the int
    // passed in must outlive the functor.
    explicit CountingEnd(int& runs) : runs(runs) {}
    void Invoke(void*) override { ++runs; }
    int& runs;
};

class Location34FrameTest : public GameHarness {
protected:
    // Jumps straight to a state instead of leaving through a scene's way back. Animations are
    // stopped first so that a fade or movement left by the previous case can't run on into this
    // one.
    void EnterAt(GameState state)
    {
        StopAnimations();
        app->SetState(state, false);
        Run(50);
    }
};

TEST_F(Location34FrameTest, TheWayBackLeadsToTheRowsParentOnceHoweverOftenItIsAsked)
{
    StartSilent();
    struct Case {
        GameState from;
        GameState parent;
    };
    // STATE_NONE marks a scene with no way back. Screens 3_1 and 3_3 name each other, so going
    // back twice from either returns to it; each row is entered on its own, so the order of rows
    // doesn't matter.
    const Case cases[] = {
        {STATE_SCREEN_3_1, STATE_SCREEN_3_3}, {STATE_SCREEN_3_2, STATE_SCREEN_3_1}, {STATE_SCREEN_3_3, STATE_SCREEN_3_1},
        {STATE_SCREEN_3_4, STATE_SCREEN_3_3}, {STATE_SCREEN_3_5, STATE_SCREEN_3_3}, {STATE_SCREEN_3_6, STATE_SCREEN_3_5},
        {STATE_SCREEN_4_1, STATE_NONE},       {STATE_SCREEN_4_2, STATE_SCREEN_4_1}, {STATE_SCREEN_4_3, STATE_SCREEN_4_4},
        {STATE_SCREEN_4_4, STATE_SCREEN_4_1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EnterAt(c.from);
        TGameScreen* scene = app->GetScene(c.from);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->CanGoBack(), c.parent != STATE_NONE);
        // The change-screen click (effect 8) clears the flag as it plays once.
        app->m_SoundEffects.m_effects[8].m_bLooping = 1;
        scene->GoBack();
        if (c.parent == STATE_NONE) {
            // The flag was set to 1 just before, so finding it still 1 shows that a refused
            // request makes no click; the run that follows gives a late state change time to show
            // itself.
            EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
            EXPECT_FALSE(Playing(kFadeOut));
            Run(300);
            EXPECT_EQ(app->m_iState, c.from);
            continue;
        }
        EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 0);
        ASSERT_TRUE(Playing(kFadeOut));
        // Puts the second request in the middle of the fade, with the flag armed again. A repeated
        // click would clear it to 0, so a 1 afterwards shows that the second request was ignored.
        Run(100);
        app->m_SoundEffects.m_effects[8].m_bLooping = 1;
        scene->GoBack();
        EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
        // The fade is played to its end before the state is read. Since the first request alone
        // counts, one fade must land on the parent and not on the parent's own parent.
        ASSERT_TRUE(RunOutFadeOut());
        EXPECT_EQ(app->m_iState, c.parent);
    }
}

TEST_F(Location34FrameTest, EachSceneAddsItsHintObjectsByNumber)
{
    StartSilent();
    struct Case {
        GameState state;
        int hints;
    };
    const Case cases[] = {
        {STATE_SCREEN_3_1, 3}, {STATE_SCREEN_3_2, 3}, {STATE_SCREEN_3_3, 5}, {STATE_SCREEN_3_4, 5}, {STATE_SCREEN_3_5, 5},
        {STATE_SCREEN_3_6, 3}, {STATE_SCREEN_4_1, 5}, {STATE_SCREEN_4_2, 3}, {STATE_SCREEN_4_3, 0}, {STATE_SCREEN_4_4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EnterAt(c.state);
        std::vector<std::string> names;
        // rfind with position 0 matches only at the start of the name, so hint objects of other
        // names are passed over and don't disturb the count.
        for (const HintObject& hint : Scene(c.state)->m_HintObjects)
            if (hint.widgetName.rfind("hint_", 0) == 0)
                names.push_back(hint.widgetName);
        std::vector<std::string> expected;
        // With 0 hints the expected list stays empty, which demands that the scene has no numbered
        // hint at all. For 2 it is hint_1, hint_2; comparing whole lists also catches a gap, a
        // duplicate or a wrong order.
        for (int i = 1; i <= c.hints; ++i)
            expected.push_back("hint_" + std::to_string(i));
        EXPECT_EQ(names, expected);
    }
}

TEST_F(Location34FrameTest, OnlyTheHutTheGeneratorAndTheCliffKeepAFinalActionTheSavedGameRestores)
{
    StartSilent();
    for (GameState state : kAllScenes) {
        SCOPED_TRACE(state);
        // These three scenes must give the text back on re-entry; the other seven must come up
        // with an empty action even though the same text was set in them.
        const bool kept = state == STATE_SCREEN_3_2 || state == STATE_SCREEN_3_3 || state == STATE_SCREEN_3_4;
        EnterAt(state);
        app->m_pInGameMenu->SetFinalAction("quit");
        // Leaving saves the menu with the scene; the next scene's entry empties it.
        EnterAt(STATE_SCREEN_2_9);
        // Without this check a "quit" that merely stayed in the menu would pass as restored. Once
        // it is known to be empty, the text can only come back through the scene's entry.
        ASSERT_EQ(app->m_pInGameMenu->GetFinalAction(), "");
        EnterAt(state);
        EXPECT_EQ(app->m_pInGameMenu->GetFinalAction(), kept ? "quit" : "");
    }
}

TEST_F(Location34FrameTest, LocationThreesAmbientSetsEmptyTheSchedulerFirst)
{
    StartSilent();
    using Entry = TAmbientSounds::Entry;
    struct Case {
        Location3Ambience set;
        std::vector<std::vector<int32_t>> ids;
        std::vector<float> minIntervals, maxIntervals, delays;
    };
    const std::vector<int32_t> jungle = {24, 25, 26, 27, 28, 29, 30};
    // Each row lists the id groups and then, in the same order, one minimum, maximum and start
    // delay per group. In the Mine row group {37} runs from 2 to 20 with a delay of 60, while the
    // jungle group starts without delay.
    const Case cases[] = {
        {Location3Ambience::Shore, {{42, 43, 44}, {74}}, {kAmbientSetMinInterval, 20.0f}, {40.0f, 60.0f}, {0.0f, 0.0f}},
        {Location3Ambience::Cliff,
         {{17, 18}, jungle, {74}},
         {kAmbientSetMinInterval, kAmbientSetMinInterval, 20.0f},
         {40.0f, 80.0f, 60.0f},
         {0.0f, 0.0f, 0.0f}},
        {Location3Ambience::Mine, {{37}, jungle}, {2.0f, kAmbientSetMinInterval}, {20.0f, 80.0f}, {60.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        TAmbientSounds sounds;
        // A leftover entry that must vanish. If the set were appended to it, Shore would hold
        // three entries instead of two and the size check would fail.
        sounds.Add(99, 1.0f, 2.0f, 0.0f);
        StartLocation3Ambience(sounds, c.set);
        // This has to stop the test on a mismatch, because the loop below indexes the entries by
        // the expected count.
        ASSERT_EQ(sounds.m_entries.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const Entry& e = sounds.m_entries[i];
            EXPECT_EQ(e.m_ids, c.ids[i]) << i;
            EXPECT_FLOAT_EQ(e.m_fMinInterval, c.minIntervals[i]) << i;
            EXPECT_FLOAT_EQ(e.m_fMaxInterval, c.maxIntervals[i]) << i;
            EXPECT_FLOAT_EQ(e.m_fStartDelay, c.delays[i]) << i;
        }
    }
}

// The hall leaves an end with the zoom frame's closing, the shore one with the mini frame's opening;
// when a player is chosen the scenes are made anew and no end may run on the scene that went.
TEST_F(Location34FrameTest, TheEndsAScenesLeftWithTheFramesGoWithTheScene)
{
    StartSilent();
    int runs = 0;
    EnterAt(STATE_SCREEN_3_1);
    // The scene takes ownership of the functor, while the frame is only given what KeepFrameEnd
    // returns; that split is why the frame has to be released when the scene goes.
    app->m_miniZoomFrame.WhenOpened(Scene(STATE_SCREEN_3_1)->KeepFrameEnd(std::make_unique<CountingEnd>(runs)));
    EnterAt(STATE_SCREEN_4_1);
    app->m_zoomFrame.WhenClosed(Scene(STATE_SCREEN_4_1)->KeepFrameEnd(std::make_unique<CountingEnd>(runs)));
    // Shows that an end really is waiting before the scenes are made anew; otherwise the checks
    // for none pending could pass without anything having been dropped.
    ASSERT_TRUE(app->m_miniZoomFrame.OpenedEndPending());
    // An end held elsewhere is dropped too: the new scenes find frames that wait for nothing.
    TZoomFrameEnd elsewhere(std::make_unique<CountingEnd>(runs));
    // This end belongs to the test and to no scene, so destroying the scenes can't account for its
    // release; the frame itself has to let go of it.
    app->m_miniZoomFrame.WhenClosed(elsewhere);

    app->CreateScenes();
    EXPECT_FALSE(app->m_zoomFrame.ClosedEndPending());
    EXPECT_FALSE(app->m_miniZoomFrame.OpenedEndPending());
    EXPECT_FALSE(app->m_miniZoomFrame.ClosedEndPending());
    EXPECT_FALSE(elsewhere.Pending());

    // From here the events the dropped ends waited for are brought about: the mini frame opens and
    // the zoom frame is hidden. An end still attached would raise the count above 0.
    EnterAt(STATE_SCREEN_4_1);
    app->m_miniZoomFrame.SetContentLayout("screen\\Screen_4_1\\layout.xml");
    app->m_miniZoomFrame.Open();
    Run(1000);
    app->m_zoomFrame.Hide();
    Run(100);
    EXPECT_EQ(runs, 0);
}

TEST_F(Location34FrameTest, MembersAreSavedByNameAndReadAsTheirKind)
{
    StartSilent();
    EnterAt(STATE_SCREEN_3_4);
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    cliff->m_bHookSet = true;
    cliff->m_strPasswordHint2 = "four digits";
    cliff->SaveState();
    // The second save must replace the first one's element and not add another, which the count of
    // siblings below confirms.
    cliff->SaveState();
    TiXmlElement* root = xmltest::Raw(app->m_SaveDoc.GetRoot());
    int stateElements = 0;
    for (TiXmlElement* e = root->FirstChildElement("Screen_3_4_State"); e; e = e->NextSiblingElement("Screen_3_4_State"))
        ++stateElements;
    EXPECT_EQ(stateElements, 1);
    TiXmlElement* element = ClassElement("Screen_3_4");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("version"), "1");
    EXPECT_STREQ(element->Attribute("m_bHookSet"), "1");
    EXPECT_STREQ(element->Attribute("m_bDrumSet"), "0");
    EXPECT_STREQ(element->Attribute("m_strPasswordHint2"), "four digits");
    EXPECT_STREQ(element->Attribute("m_strPasswordHint3"), "");
    ASSERT_NE(element->LastChild(), nullptr);
    EXPECT_EQ(std::string(element->LastChild()->Value()), "HiddenObjectGame");

    struct Case {
        const char* text;
        bool flag;
    };
    // The text is read as a number and any of these that isn't zero means true, so "2" sets the
    // flag. "yes" holds no number and reads as false.
    for (const Case& c : {Case{"2", true}, Case{"1", true}, Case{"0", false}, Case{"yes", false}}) {
        SCOPED_TRACE(c.text);
        // The attribute is changed in the live save document, so the next LoadState reads the
        // edited text without a file in between.
        element->SetAttribute("m_bWagonUp", c.text);
        cliff->LoadState(true);
        EXPECT_EQ(cliff->m_bWagonUp, c.flag);
        // The flag query answers 1 even where the saved text was "2", so callers see a plain yes
        // or no.
        EXPECT_EQ(SceneFlag(STATE_SCREEN_3_4, "m_bWagonUp"), c.flag ? 1 : 0);
    }
    // An attribute missing from an existing element resets its member: the hint goes from "four
    // digits" to empty and the hook from true to false.
    element->RemoveAttribute("m_strPasswordHint2");
    element->RemoveAttribute("m_bHookSet");
    cliff->LoadState(true);
    EXPECT_EQ(cliff->m_strPasswordHint2, "");
    EXPECT_FALSE(cliff->m_bHookSet);

    auto* generator = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
    generator->m_iSafeCounter1 = 6;
    generator->SaveState();
    // Cleared so that the 6 read back can come only from the saved document.
    generator->m_iSafeCounter1 = 0;
    generator->LoadState(true);
    EXPECT_EQ(generator->m_iSafeCounter1, 6);
    EXPECT_EQ(SceneFlag(STATE_SCREEN_3_3, "m_iSafeCounter1"), 6);

    // A profile without the scene's state element leaves the members as they are.
    root->RemoveChild(root->FirstChildElement("Screen_3_3_State"));
    // 4 differs both from the 6 saved earlier and from a default of 0, so keeping it shows that
    // the load neither read an old value nor reset the member.
    generator->m_iSafeCounter1 = 4;
    generator->LoadState(true);
    EXPECT_EQ(generator->m_iSafeCounter1, 4);
}

TEST_F(Location34FrameTest, TheWinchPartsAreAvailableOnlyWhenEachIsSetOrHeld)
{
    StartSilent();
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    struct Case {
        bool drumSet, hookSet, ropeSet;
        std::vector<const char*> held;
        bool available;
    };
    // Every part must be either set or held, in any mixture. In the first row the drum is set and
    // the hook held, but the rope is neither, so the answer is false; in the fourth the held rope
    // completes two set parts.
    const Case cases[] = {
        {true, false, false, {"inventory_hook"}, false},
        {true, true, true, {}, true},
        {false, false, false, {"inventory_drum", "inventory_hook", "inventory_rope"}, true},
        {true, true, false, {"inventory_rope"}, true},
        {false, true, true, {}, false},
        {false, false, false, {"inventory_drum", "inventory_rope"}, false},
        {false, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drumSet << c.hookSet << c.ropeSet << " " << c.held.size());
        // Items would otherwise carry over between rows: the drum given in the third row would
        // make the fifth, which lacks only the drum, come out available.
        app->m_Inventory.ClearItems();
        for (const char* item : c.held)
            Give(item);
        cliff->m_bDrumSet = c.drumSet;
        cliff->m_bHookSet = c.hookSet;
        cliff->m_bRopeSet = c.ropeSet;
        EXPECT_EQ(cliff->WinchPartsAvailable(), c.available);
    }
}

TEST_F(Location34FrameTest, TheSafeOpensOnlyOnItsCombination)
{
    StartSilent();
    auto* generator = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
    generator->m_iSafeCounter0 = 7;
    generator->m_iSafeCounter1 = 3;
    generator->m_iSafeCounter2 = 9;
    EXPECT_TRUE(generator->IsSafeCodeSet());
    // Turns one wheel at a time one step either way while the other two stay right, then puts it
    // back. That gives six near misses, such as 6-3-9 and 8-3-9 for the first wheel.
    for (int* wheel : {&generator->m_iSafeCounter0, &generator->m_iSafeCounter1, &generator->m_iSafeCounter2})
        for (int off : {-1, 1}) {
            *wheel += off;
            EXPECT_FALSE(generator->IsSafeCodeSet()) << off;
            *wheel -= off;
        }
}

TEST_F(Location34FrameTest, TheTaskTextsReadTheScenesMembers)
{
    StartSilent();
    auto* cliff = ScreenOf<TScreen_3_4>(STATE_SCREEN_3_4);
    auto* library = ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2);
    auto* door = ScreenOf<TScreen_4_4>(STATE_SCREEN_4_4);
    auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
    // Looks for a whole line equal to the text, so any change in the wording of a task has to be
    // made here as well.
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    const std::string broken = "The crane is broken I need to find parts to repair it.";
    const std::string useCrane = "It's a good idea to use crane.";
    EXPECT_FALSE(has(Location3TaskLines(), broken));
    cliff->m_iCurState = 1;
    EXPECT_TRUE(has(Location3TaskLines(), broken));
    // The rope member alone swaps the repair task for the one about using the crane; the drum and
    // hook members are not touched here.
    cliff->m_bRopeSet = true;
    EXPECT_FALSE(has(Location3TaskLines(), broken));
    EXPECT_TRUE(has(Location3TaskLines(), useCrane));
    cliff->m_bWagonUp = true;
    EXPECT_FALSE(has(Location3TaskLines(), useCrane));

    const std::string books = "I have to find books for bookcase in the cabinet.";
    const std::string pantry = "I need to get in the pantry.";
    const std::string cabinet = "I have to open the door to the cabinet.";
    EXPECT_FALSE(has(Location4TaskLines(), books));
    EXPECT_TRUE(has(Location4TaskLines(), cabinet));
    // Members of three different scenes are set before the lines are asked for again, so the
    // checks below cover their joint effect and don't show which member governs which line.
    library->m_bBookShellSeen = true;
    hall->m_bZoom3Completed = true;
    door->m_bEyePicked = true;
    EXPECT_TRUE(has(Location4TaskLines(), books));
    EXPECT_FALSE(has(Location4TaskLines(), cabinet));
    EXPECT_TRUE(has(Location4TaskLines(), pantry));
    // Nothing else changes between the two checks, so the pantry line goes because of the handle
    // alone.
    door->m_bHandleInstalled = true;
    EXPECT_FALSE(has(Location4TaskLines(), pantry));
}

} // namespace
