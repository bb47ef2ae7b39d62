// What a scene leaves waiting on a close-up's frame (its opening's or closing's end) goes with the
// scene: a player who leaves for the main menu while a close-up still grows or shrinks and then plays
// as another player (the scenes made anew, the frames the same) plays on without the old scene's end
// running on what is gone.
#include <functional>

#include "frontend/DlgYN.h"
#include "Location34Harness.h"
#include "scenes/location1/TScreen_1_1.h"
#include "scenes/location1/TScreen_1_5.h"
#include "scenes/location1/TScreen_1_8.h"
#include "scenes/location2/TScreen_2_2.h"
#include "scenes/location2/TScreen_2_4.h"
#include "scenes/location2/TScreen_2_5.h"
#include "scenes/location34/TScreen_3_1.h"
#include "scenes/location34/TScreen_3_5.h"
#include "scenes/location34/TScreen_4_1.h"
#include "scenes/location34/TScreen_4_2.h"

using namespace loc34test;

namespace {

class CloseUpEndsTest : public Location34Harness {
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
};

TEST_F(CloseUpEndsTest, AnEndLeftOnAFrameGoesWithItsSceneWhenAnotherPlayerPlays)
{
    StartSilent();
    struct Case {
        GameState state;
        const char* end;
        std::function<void()> leaveEnd;
    };
    const Case cases[] = {
        {STATE_SCREEN_1_1, "the burnt path's puzzle closed as solved",
         [&] {
             auto* camp = ScreenOf<TScreen_1_1>(STATE_SCREEN_1_1);
             camp->m_bPuzzleA = true;
             camp->OnPartLoopEnd(nullptr);
         }},
        {STATE_SCREEN_1_5, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5)->SetZoom4(true, true); }},
        {STATE_SCREEN_1_8, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8)->SetZoom4(true, true); }},
        {STATE_SCREEN_2_2, "the last find in the open zoom: the cut-scene once the zoom has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)); }},
        {STATE_SCREEN_2_4, "the note's text fading in once zoom 3 has opened",
         [&] { ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4)->SetZoom3(true, true); }},
        {STATE_SCREEN_2_5, "the last find in zoom 1: the reward once it has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)); }},
        {STATE_SCREEN_2_5, "the text of zoom 2 fading in once it has opened",
         [&] { ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)->SetZoom2(true, true); }},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + ": " + c.end);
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

} // namespace
