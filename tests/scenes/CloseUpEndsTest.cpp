// What a scene leaves waiting on a close-up's frame (its opening's or closing's end) goes with the
// scene: a player who leaves for the main menu while a close-up still grows or shrinks and then plays
// as another player (the scenes made anew, the frames the same) plays on without the old scene's end
// running on what is gone.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "frontend/DlgYN.h"
#include "scenes/GameHarness.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location1/TScreen_1_9.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location2/TScreen_2_8.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"

using namespace gametest;

namespace {

class CloseUpEndsTest : public GameHarness {
protected:
    bool EndPending()
    {
        for (const TZoomScreenFrame* frame : {&app->m_zoomFrame, &app->m_miniZoomFrame})
            if (frame->OpenedEndPending() || frame->ClosedEndPending())
                return true;
        return false;
    }
    void EnterAt(GameState state)
    {
        StopAnimations();
        app->SetState(state, false);
        Run(1200);
    }
    // Zoom 1 opened, then the search's last object found in it: the zoom closes, its end waiting.
    template <class Scene>
    void LastFindInZoom1(Scene* scene)
    {
        scene->SetZoom1(true, true);
        ASSERT_TRUE(Settle());
        for (HiddenObject& object : scene->m_HiddenObjects)
            for (int i = 0; i < object.count; ++i)
                object.bFound[i] = true;
        scene->OnAllObjectsFound();
    }
    // The scene's answer to a click on its task object.
    static void ClickTask(THiddenObjectGame& game, const std::string& widget)
    {
        for (TaskObject& task : game.m_TaskObjects)
            if (task.widgetName == widget) {
                game.OnTaskObjectClick(gLayoutManager->FindWidget(widget), &task);
                return;
            }
        FAIL() << "no task object " << widget;
    }
    // The task object the open close-up offers (as the scene offers it once its puzzle is done), taken.
    void TakeOffered(GameState state, const std::string& widget)
    {
        THiddenObjectGame* game = app->GetScene(state)->GetHiddenObjectGame();
        game->AddTaskObject(widget, widget, true, false);
        ClickTask(*game, widget);
    }

    struct Case {
        GameState state;
        const char* end;
        std::function<void()> leaveEnd;
    };
    // Every end a scene waits on, each left pending the way the scene leaves it.
    std::vector<Case> Cases()
    {
        return {
        {STATE_SCREEN_1_1, "the burnt path's puzzle closed as solved",
         [&] {
             auto* camp = ScreenOf<TScreen_1_1>(STATE_SCREEN_1_1);
             camp->m_bPuzzleA = true;
             camp->OnPartLoopEnd(nullptr);
         }},
        {STATE_SCREEN_1_1, "the beehive opened after the burnt path: the fire once it has opened",
         [&] {
             auto* camp = ScreenOf<TScreen_1_1>(STATE_SCREEN_1_1);
             camp->m_bPuzzleASolved = true;
             camp->m_bFireInstalled = false;
             camp->ShowZoom2(true, true);
         }},
        {STATE_SCREEN_1_1, "the lens set by the paper: the burnt path's puzzle once the beehive has closed",
         [&] {
             auto* camp = ScreenOf<TScreen_1_1>(STATE_SCREEN_1_1);
             camp->ShowZoom2(true, false);
             camp->m_bPaperInstalled = true;
             Give("inventory_s1_1_magnifier");
             camp->OnItemClick(gLayoutManager->FindWidget("inventory_s1_1_magnifier"));
             ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr);
             camp->OnLensStencilClick();
         }},
        {STATE_SCREEN_1_5, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5)->SetZoom4(true, true); }},
        {STATE_SCREEN_1_5, "zoom 4 closed the first time: the cut-scene once it has closed",
         [&] {
             auto* nest = ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5);
             nest->m_bTrailer105Shown = false;
             nest->SetZoom4(true, false);
             nest->SetZoom4(false, true);
         }},
        {STATE_SCREEN_1_5, "the machete's last hit: the bird flies once zoom 1 has closed",
         [&] {
             auto* nest = ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5);
             nest->SetZoom1(true, false);
             nest->m_iMacheteHits = TScreen_1_5::kMacheteHits - 1;
             nest->OnMacheteHitDone();
         }},
        {STATE_SCREEN_1_8, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8)->SetZoom4(true, true); }},
        {STATE_SCREEN_1_9, "the relic taken: the cut-scene once zoom 2 has closed",
         [&] {
             ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9)->SetZoom2(true, false);
             TakeOffered(STATE_SCREEN_1_9, "zoom2_scull");
         }},
        {STATE_SCREEN_2_2, "zoom 1 opening: the trace's start once it has opened",
         [&] { ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)->SetZoom1(true, true); }},
        {STATE_SCREEN_2_2, "the last find in the open zoom: the cut-scene once the zoom has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)); }},
        {STATE_SCREEN_2_4, "the note's text fading in once zoom 3 has opened",
         [&] { ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4)->SetZoom3(true, true); }},
        {STATE_SCREEN_2_4, "the note read the first time: the cut-scene once zoom 3 has closed",
         [&] {
             auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
             statue->m_iCurState = 0;
             statue->SetZoom3(true, false);
             statue->OnZoom3Close(nullptr);
             ASSERT_TRUE(RunUntil([&] { return EndPending(); }, 3000));
         }},
        {STATE_SCREEN_2_5, "the last find in zoom 1: the reward once it has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)); }},
        {STATE_SCREEN_2_5, "the text of zoom 2 fading in once it has opened",
         [&] { ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)->SetZoom2(true, true); }},
        {STATE_SCREEN_2_8, "the skull taken: the cut-scene once zoom 1 has closed",
         [&] {
             ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8)->SetZoom1(false, true);
             TakeOffered(STATE_SCREEN_2_8, "zoom1_scull");
         }},
        {STATE_SCREEN_3_1, "the tutorial's next message once zoom 2 has opened",
         [&] {
             auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
             StopAnimations();
             shore->m_iCurState = 1;
             shore->OnOpeningTrailerEnd();
             auto* question = dynamic_cast<TDlgYN*>(app->m_pDlgYN.get());
             ASSERT_NE(question, nullptr);
             question->OnYes(nullptr);
             Run(30);
             Target(STATE_SCREEN_3_1, "Target_Zoom2");
         }},
        {STATE_SCREEN_3_3, "the pipes closed as solved: their work once the zoom has closed",
         [&] { ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3)->CloseSolvedZoom(nullptr); }},
        {STATE_SCREEN_3_5, "the fifth diamond: the puzzle's end once the relief has closed",
         [&] {
             auto* mine = ScreenOf<TScreen_3_5>(STATE_SCREEN_3_5);
             mine->ShowZoom2(true, false);
             mine->m_bBlue = mine->m_bRed = mine->m_bYellow = mine->m_bPurple = true;
             Give("inventory_d35g");
             ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_5, "inventory_d35g"));
             Target(STATE_SCREEN_3_5, "d35g_stencil");
         }},
        {STATE_SCREEN_4_1, "zoom 1 closing: its objects hidden once it has closed",
         [&] {
             auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
             hall->ShowZoom(1, true, false);
             hall->ShowZoom(1, false, true);
         }},
        {STATE_SCREEN_4_2, "the books skipped: the shelf opens once the zoom has closed",
         [&] { ScreenOf<TScreen_4_2>(STATE_SCREEN_4_2)->OnBookSkip(nullptr); }},
        };
    }
};

TEST_F(CloseUpEndsTest, AnEndLeftOnAFrameGoesWithItsSceneWhenAnotherPlayerPlays)
{
    StartSilent();
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(GameStateName(c.state)) + ": " + c.end);
        EnterAt(c.state);
        ASSERT_NO_FATAL_FAILURE(c.leaveEnd());
        Run(30);
        ASSERT_TRUE(EndPending());

        // To the main menu while the close-up still moves, then another player chosen: the scenes are
        // made anew as the player list's OK makes them.
        app->SetState(STATE_MAIN_MENU, false);
        Run(300);
        app->CreateScenes();
        EXPECT_FALSE(EndPending());

        // Played on in the same scene, made anew.
        EnterAt(c.state);
        MoveTo(512, 300);
        ClickAt(512, 300);
        Run(1000);
        EXPECT_EQ(app->m_iState, c.state);
    }
}

// A scene that comes to wait on a close-up's end without a row above fails here: the scenes whose code
// hands an end to a frame (or holds a text that fades in on one) are read from the scenes' sources.
TEST_F(CloseUpEndsTest, EverySceneThatWaitsOnAFrameHasARow)
{
    const std::filesystem::path scenes = std::filesystem::path(VYRN_SOURCE_DIR) / "scenes";
    ASSERT_TRUE(std::filesystem::is_directory(scenes)) << scenes;
    const std::regex sceneOfFile(R"(^T(Screen|Puzzle)_(\d+_\d+[AB]?))");
    const std::regex waits(R"(\b(WhenOpened|WhenClosed)\(|\bTViewTextFade\b)");
    std::set<std::string> waiting;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes)) {
        const std::string file = entry.path().filename().string();
        std::smatch scene;
        if (!entry.is_regular_file() || !std::regex_search(file, scene, sceneOfFile))
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::regex_search(text, waits)) {
            std::string name = "STATE_" + scene[1].str() + "_" + scene[2].str();
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            waiting.insert(name);
        }
    }
    std::set<std::string> withRows;
    for (const Case& c : Cases())
        withRows.insert(GameStateName(c.state));
    EXPECT_GE(waiting.size(), 13u) << "the scenes' sources were not read";
    EXPECT_EQ(waiting, withRows);
}

} // namespace
