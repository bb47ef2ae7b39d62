// The camp's frame: the first entry against later ones and loaded profiles, the way back and the way
// to the menu, the task window, and the names the scene registers and gives up.
#include "scenes/GameHarness.h"

#include "hogame/HogameTestSupport.h"
#include "hogame/MenuFadeOut.h"
#include "layout/hxRegisterCallback.h"

using namespace gametest;

namespace {

// Runs the camp scene inside a whole game driven by the harness and checks what happens around its
// play. EnterCamp brings the game to STATE_SCREEN_1_1; the tests then change scenes with SetState,
// let game time pass with RunMs or RunUntil, and read the public fields of the scene and of app.
// The two parameterized suites skip the play: they write flags straight into the scene, then call
// ShowTask or enter the camp again. Scene pointers hold only until the scenes are rebuilt, so
// Camp() is asked again after CreateScenes.
class CampLifecycleTest : public GameHarness {};

TEST_F(CampLifecycleTest, FirstEntryStartsTheOpeningCutSceneHidesTheHudAndPlaysTheCutSceneMusic)
{
    EnterCamp();
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    // Stage 1 is in force already while the cut-scene is up, so the stage alone can't tell a first
    // entry from a later one.
    EXPECT_EQ(camp->m_iCurState, 1);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);
    EXPECT_EQ(camp->m_iCurLianGame, 1);
    EXPECT_FLOAT_EQ(camp->m_Panorama.m_target, 300.0f);
    EXPECT_TRUE(Visible("Target_Tent"));
    // The camp's sounds and loops.
    ASSERT_EQ(camp->m_AmbientSounds.m_entries.size(), 4u);
    EXPECT_EQ(camp->m_AmbientSounds.m_entries[0].m_ids, (std::vector<int32_t>{17, 18}));
    EXPECT_EQ(camp->m_AmbientSounds.m_entries[1].m_ids.size(), 7u);
    EXPECT_EQ(camp->m_AmbientSounds.m_entries[2].m_ids, (std::vector<int32_t>{58}));
    EXPECT_FLOAT_EQ(camp->m_AmbientSounds.m_entries[3].m_fMinInterval, 20.0f);
    for (const char* loop : {"screen\\Screen_1_1\\leaf.xml", "screen\\Screen_1_1\\bee.xml",
                             "screen\\Screen_1_1\\fog_1.xml", "screen\\Screen_1_1\\butterflies.xml"}) {
        EXPECT_TRUE(Playing(loop)) << loop;
        EXPECT_TRUE(Anim(loop)->m_bLoop) << loop;
    }
    // The wind blows over the camp for as long as it is shown (the tent, which has its own, stood in
    // for by a bare scene).
    EXPECT_EQ(app->m_SoundEffects.m_effects[0].m_bLooping, 1);
    app->SetScene(STATE_SCREEN_1_2, std::make_unique<hotest::TTestScene>("Screen_1_2"));
    // Effect 0 has to be stopped by leaving the camp itself, as the bare scene does nothing about
    // it.
    app->SetState(STATE_SCREEN_1_2, false);
    EXPECT_EQ(app->m_SoundEffects.m_effects[0].m_bLooping, 0);
}

TEST_F(CampLifecycleTest, LaterEntriesAndLoadedProgressDoNotReplayTheCutScene)
{
    EnterCamp();
    app->SetState(STATE_SCREEN_1_2, false);
    // The HUD is slid in and both track numbers are zeroed by hand, so a replayed cut-scene would
    // show up as a hidden HUD or a track other than 0.
    app->m_Inventory.SlideHudIn();
    app->m_pMusicPlayer->m_uCurrentTrack = 0;
    app->m_pMusicPlayer->m_uIncomingTrack = 0;
    app->SetState(STATE_SCREEN_1_1, false);
    EXPECT_EQ(Camp()->m_iCurState, 1);
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 0);
    EXPECT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);

    // A profile whose camp had got as far as the search.
    app->SaveGame(profile);
    std::string text = ReadProfile();
    const size_t at = text.find("<Screen_1_1 ");
    // Proves that the save wrote an element for the camp before the profile is loaded back.
    ASSERT_NE(at, std::string::npos);
    app->CreateScenes();
    ASSERT_TRUE(app->m_SaveDoc.LoadFromFile(profile));
    // The profile goes into newly created scenes, so Camp() is fetched afresh here; a pointer
    // taken before CreateScenes could be stale.
    Camp()->LoadState(true);
    EXPECT_EQ(Camp()->m_iCurState, 1);
    app->SetState(STATE_SCREEN_1_1, false);
    EXPECT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);
}

TEST_F(CampLifecycleTest, TheOpeningCutSceneEndsWithTheSearchMusicAndTheHudBack)
{
    EnterCamp();
    ASSERT_TRUE(RunUntil([&] { return !Playing("screen\\Trailer0101A\\start.xml"); }, 3000));
    // The cut-scene may need more than one press of its back button, so it is pressed up to four
    // times with a second between, stopping once the layout is gone. The bound keeps a cut-scene
    // that never closes from hanging the test; the check after the loop decides.
    for (int i = 0; i < 4 && gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"); ++i) {
        ASSERT_TRUE(Click("Trailer0101A_Back"));
        RunMs(1000);
    }
    EXPECT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101A\\layout.xml"), nullptr);
    // Track 4 played during the cut-scene; its end must bring the change to 3.
    EXPECT_EQ(MusicTrack(), 3);
    // The HUD it hid is back.
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
}

TEST_F(CampLifecycleTest, GoBackDoesNothingWhileTheFadeOutPlays)
{
    EnterCamp();
    AnimationContainer* fade = Anim("screen\\fadeinfadeout\\fadeout_animation.xml");
    ASSERT_NE(fade, nullptr);
    // The fade is started directly rather than by leaving the scene, so GoBack meets a running
    // fade with no other change under way.
    fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false, nullptr);
    const int stateBefore = app->m_iState;
    Camp()->GoBack();
    EXPECT_EQ(app->m_iState, stateBefore);
    EXPECT_FALSE(Camp()->CanGoBack());
    // The change-screen click (effect 8) plays only once the fade has stopped.
    app->m_SoundEffects.m_effects[8].m_bLooping = 1;
    // The looping flag of effect 8 serves as a marker: it was set to 1 by hand, and playing the
    // effect once puts it back to 0. Still 1 after this call means that GoBack returned before it
    // reached the sound.
    Camp()->GoBack();
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 1);
    fade->Stop();
    Camp()->GoBack();
    EXPECT_EQ(app->m_SoundEffects.m_effects[8].m_bLooping, 0);
    // Even with the fade stopped, GoBack from the camp gives only the click and leaves the state
    // alone.
    EXPECT_EQ(app->m_iState, stateBefore);
}

TEST_F(CampLifecycleTest, ExitToMenuFadesOutThenSavesTheProfileAndShowsTheMenu)
{
    EnterCamp();
    Camp()->OnExitToMenu();
    EXPECT_TRUE(Playing("screen\\fadeinfadeout\\fadeout_animation.xml"));
    // The end callback while the fade still plays does nothing.
    OnMenuFadeOutDone();
    // OnExitToMenu only starts the fade; the state must not change until the fade has stopped,
    // even if the callback comes early.
    EXPECT_EQ(app->m_iState, STATE_SCREEN_1_1);
    ASSERT_TRUE(RunUntilState(STATE_MAIN_MENU, 3000));
}

// One row of flags for the task window. The six bools are filled by position in the table below,
// so changing their order here would still compile but silently give the cases other meanings.
struct TaskCase {
    const char* name;
    bool puzzleA, puzzleASolved, puzzleB, lianSkipped, puzzleC, lockSolved;
    // Goes into m_iCurLianGame. With puzzle B open, 3 still gives the ivy line, while 6 counts as
    // all cut and gives the location's tasks.
    int lian;
    const char* line; // null: the location's task list
};

class CampTaskTest : public GameHarness, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(CampTaskTest, ShowsTheOpenPuzzlesLineOrTheLocationsTasks)
{
    const TaskCase& c = GetParam();
    EnterCamp();
    TScreen_1_1* camp = Camp();
    // All seven fields are written in every case, so nothing left from entering the camp can
    // decide the result.
    camp->m_bPuzzleA = c.puzzleA;
    camp->m_bPuzzleASolved = c.puzzleASolved;
    camp->m_bPuzzleB = c.puzzleB;
    camp->m_bLianSkipped = c.lianSkipped;
    camp->m_iCurLianGame = c.lian;
    camp->m_bPuzzleC = c.puzzleC;
    camp->m_bLockSolved = c.lockSolved;
    camp->ShowTask();
    ASSERT_TRUE(app->m_HintWindow->IsTaskShown());
    if (c.line) {
        EXPECT_EQ(Prop("TaskMenu_text1", "Text"), c.line);
        // A puzzle's line stands alone, so the second line of the window must be hidden.
        EXPECT_FALSE(Visible("TaskMenu_text2"));
    } else {
        // The wording of the location's tasks is not fixed here: the text must only be non-empty
        // and differ from the three puzzle lines.
        EXPECT_NE(Prop("TaskMenu_text1", "Text"), "");
        for (const char* line : {"I need to follow the path with the magnify glass to fire up paper...",
                                  "The girth rails must be moved to the left to open the door...",
                                  "It seems something is hidden behind ivy I need to cut them out..."})
            EXPECT_NE(Prop("TaskMenu_text1", "Text"), line);
    }
}

// Most rows pair an open puzzle with the same puzzle solved or skipped. PuzzleB and
// PuzzleBSkipped, for example, differ only in lianSkipped, which alone turns the ivy line into the
// task list. The last row opens A and B together, and A's line wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, CampTaskTest,
    ::testing::Values(
        TaskCase{"PuzzleA", true, false, false, false, false, false, 1,
                 "I need to follow the path with the magnify glass to fire up paper..."},
        TaskCase{"PuzzleASolved", true, true, false, false, false, false, 1, nullptr},
        TaskCase{"PuzzleC", false, false, false, false, true, false, 1,
                 "The girth rails must be moved to the left to open the door..."},
        TaskCase{"PuzzleCSkipped", false, false, false, false, true, true, 1, nullptr},
        TaskCase{"PuzzleB", false, false, true, false, false, false, 3,
                 "It seems something is hidden behind ivy I need to cut them out..."},
        TaskCase{"PuzzleBAllCut", false, false, true, false, false, false, 6, nullptr},
        TaskCase{"PuzzleBSkipped", false, false, true, true, false, false, 3, nullptr},
        TaskCase{"PuzzleAOverB", true, false, true, false, false, false, 3,
                 "I need to follow the path with the magnify glass to fire up paper..."}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

TEST_F(CampLifecycleTest, TheSceneRegistersItsTwentyNamesAndGivesThemUpWhenRebuilt)
{
    // The camp is not entered here: the names must be registered as soon as the scene exists.
    StartGame();
    for (const char* name : TScreen_1_1::kCallbackNames)
        EXPECT_TRUE(hxRegisterCallback::IsRegistered(name)) << name;
    // Putting null in the scene's place gives up the old scene. A name that stayed registered
    // could still be called after its scene was gone.
    app->SetScene(STATE_SCREEN_1_1, nullptr);
    for (const char* name : TScreen_1_1::kCallbackNames)
        EXPECT_FALSE(hxRegisterCallback::IsRegistered(name)) << name;
}

TEST_F(CampLifecycleTest, ResourceFoldersAreOnlyNamed)
{
    StartGame();
    const std::vector<std::string> folders = Camp()->ListResourceFolders(true);
    // The camp's eleven, then those of the neighbours built (the tent's six, the pier's seven, scene 1_5's
    // eight).
    ASSERT_EQ(folders.size(), 11u + 6u + 7u + 8u);
    // The indexes follow from the sizes: the camp fills 0 to 10, the tent starts at 11, the pier
    // at 11 + 6 = 17 and scene 1_5 at 17 + 7 = 24. The inventory folder stands both at 10 and at
    // the end, so repeated folders are kept.
    EXPECT_EQ(folders.front(), "screen\\Screen_1_1");
    EXPECT_EQ(folders[10], "screen\\inventory");
    EXPECT_EQ(folders[11], "screen\\Screen_1_2");
    EXPECT_EQ(folders[17], "screen\\Screen_1_3");
    EXPECT_EQ(folders[24], "screen\\Screen_1_5");
    EXPECT_EQ(folders.back(), "screen\\inventory");
    EXPECT_EQ(Camp()->ListResourceFolders(false).size(), 11u);
}

// A profile saved with a view open opens that view again on entry; with several flags set, only the
// first of zoom 1, zoom 2, puzzle 1_1c, puzzle 1_1a, puzzle 1_1b grows out of its frame.
struct ReopenCase {
    const char* name;
    // Pointers to the scene's flags, so that a row can set any mix of them. Their order has no
    // effect: Zoom2BeforePuzzleB lists puzzle B first, yet zoom 2 opens.
    std::vector<bool TScreen_1_1::*> saved;
    const char* layout; // the view that opens
    bool mini;          // in the mini zoom frame (the zooms) or the zoom frame (the puzzles)
};

class CampReopenTest : public GameHarness, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(CampReopenTest, EntryReopensTheFirstSavedViewOnly)
{
    EnterCamp();
    // The camp is left before the flags are set, so that the SetState below is a real entry.
    app->SetState(STATE_SCREEN_1_2, false);
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    camp->m_iCurState = 4;
    camp->m_bRopesPut = true;
    for (bool TScreen_1_1::*flag : GetParam().saved)
        camp->*flag = true;
    camp->Save();
    app->SetState(STATE_SCREEN_1_1, false);
    TZoomScreenFrame& opened = GetParam().mini ? app->m_miniZoomFrame : app->m_zoomFrame;
    TZoomScreenFrame& other = GetParam().mini ? app->m_zoomFrame : app->m_miniZoomFrame;
    // Two puzzles share the zoom frame, so for PuzzleCBeforePuzzleA only the content layout tells
    // which of the two was opened.
    EXPECT_EQ(opened.m_strContentLayout, GetParam().layout);
    // Read straight after the entry, with no time run, while the frame is still growing.
    EXPECT_TRUE(opened.m_bOpening);
    EXPECT_FALSE(other.m_bOpening);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CampReopenTest,
    ::testing::Values(
        ReopenCase{"PuzzleBAlone", {&TScreen_1_1::m_bPuzzleB}, "screen\\Puzzle_1_1b\\layout.xml", false},
        ReopenCase{"Zoom2BeforePuzzleB", {&TScreen_1_1::m_bPuzzleB, &TScreen_1_1::m_bZoom2},
                   "screen\\Screen_1_1\\zoom_2\\layout.xml", true},
        ReopenCase{"Zoom1First", {&TScreen_1_1::m_bPuzzleA, &TScreen_1_1::m_bZoom1, &TScreen_1_1::m_bPuzzleC},
                   "screen\\Screen_1_1\\zoom_1\\layout.xml", true},
        ReopenCase{"PuzzleCBeforePuzzleA", {&TScreen_1_1::m_bPuzzleA, &TScreen_1_1::m_bPuzzleC},
                   "screen\\Puzzle_1_1c\\layout.xml", false}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

} // namespace
