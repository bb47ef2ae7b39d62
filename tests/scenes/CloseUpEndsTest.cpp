// What a scene leaves waiting on a close-up's frame (its opening's or closing's end) goes with the
// scene: a player who leaves for the main menu while a close-up still grows or shrinks and then plays
// as another player (the scenes made anew, the frames the same) plays on without the old scene's end
// running on what is gone.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DlgYN.h"
#include "frontend/TTrailer.h"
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
#include "scenes/location34/TScreen_3_3.h"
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
        scene->SetZoom1(kAnimated, kOpen);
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
             camp->ShowZoom2(kOpen, kAnimated);
         }},
        {STATE_SCREEN_1_1, "the lens set by the paper: the burnt path's puzzle once the beehive has closed",
         [&] {
             auto* camp = ScreenOf<TScreen_1_1>(STATE_SCREEN_1_1);
             camp->ShowZoom2(kOpen, kAtOnce);
             camp->m_bPaperInstalled = true;
             Give("inventory_s1_1_magnifier");
             camp->OnItemClick(gLayoutManager->FindWidget("inventory_s1_1_magnifier"));
             ASSERT_NE(app->m_Cursor.GetAttachedWidget(), nullptr);
             camp->OnLensStencilClick();
         }},
        {STATE_SCREEN_1_5, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5)->SetZoom4(kOpen, kAnimated); }},
        {STATE_SCREEN_1_5, "zoom 4 closed the first time: the cut-scene once it has closed",
         [&] {
             auto* nest = ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5);
             nest->m_bTrailer105Shown = false;
             nest->SetZoom4(kOpen, kAtOnce);
             nest->SetZoom4(kClose, kAnimated);
         }},
        {STATE_SCREEN_1_5, "the machete's last hit: the bird flies once zoom 1 has closed",
         [&] {
             auto* nest = ScreenOf<TScreen_1_5>(STATE_SCREEN_1_5);
             nest->SetZoom1(kOpen, kAtOnce);
             nest->m_iMacheteHits = TScreen_1_5::kMacheteHits - 1;
             nest->OnMacheteHitDone();
         }},
        {STATE_SCREEN_1_8, "the text of zoom 4 fading in once it has opened",
         [&] { ScreenOf<TScreen_1_8>(STATE_SCREEN_1_8)->SetZoom4(kOpen, kAnimated); }},
        {STATE_SCREEN_1_9, "the relic taken: the cut-scene once zoom 2 has closed",
         [&] {
             ScreenOf<TScreen_1_9>(STATE_SCREEN_1_9)->SetZoom2(kOpen, kAtOnce);
             TakeOffered(STATE_SCREEN_1_9, "zoom2_scull");
         }},
        {STATE_SCREEN_2_2, "zoom 1 opening: the trace's start once it has opened",
         [&] { ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)->SetZoom1(kAnimated, kOpen); }},
        {STATE_SCREEN_2_2, "the last find in the open zoom: the cut-scene once the zoom has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)); }},
        {STATE_SCREEN_2_4, "the note's text fading in once zoom 3 has opened",
         [&] { ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4)->SetZoom3(kOpen, kAnimated); }},
        {STATE_SCREEN_2_4, "the note read the first time: the cut-scene once zoom 3 has closed",
         [&] {
             auto* statue = ScreenOf<TScreen_2_4>(STATE_SCREEN_2_4);
             statue->m_iCurState = 0;
             statue->SetZoom3(kOpen, kAtOnce);
             statue->OnZoom3Close(nullptr);
             ASSERT_TRUE(RunUntil([&] { return EndPending(); }, 3000));
         }},
        {STATE_SCREEN_2_5, "the last find in zoom 1: the reward once it has closed",
         [&] { LastFindInZoom1(ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)); }},
        {STATE_SCREEN_2_5, "the text of zoom 2 fading in once it has opened",
         [&] { ScreenOf<TScreen_2_5>(STATE_SCREEN_2_5)->SetZoom2(kOpen, kAnimated); }},
        {STATE_SCREEN_2_8, "the skull taken: the cut-scene once zoom 1 has closed",
         [&] {
             ScreenOf<TScreen_2_8>(STATE_SCREEN_2_8)->SetZoom1(kAtOnce, kOpen);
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
             mine->ShowZoom2(kOpen, kAtOnce);
             mine->m_bBlue = mine->m_bRed = mine->m_bYellow = mine->m_bPurple = true;
             Give("inventory_d35g");
             ASSERT_NO_FATAL_FAILURE(Hold(STATE_SCREEN_3_5, "inventory_d35g"));
             Target(STATE_SCREEN_3_5, "d35g_stencil");
         }},
        {STATE_SCREEN_4_1, "zoom 1 closing: its objects hidden once it has closed",
         [&] {
             auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
             hall->ShowZoom(1, kOpen, kAtOnce);
             hall->ShowZoom(1, kClose, kAnimated);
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

// A player who leaves the generator while its tip is up, picks another player in the list and plays on
// at the shore: the tip's end went with the generator when the list's OK made the scenes anew, so the
// shore closing the tip it finds runs nothing of the old scene.
TEST_F(CloseUpEndsTest, TheGeneratorsTipLeftUpGoesWithItsSceneWhenAnotherPlayerPlaysAtTheShore)
{
    WriteFile("game.ini", "[Game]\nPlayerName=Gen\n");
    for (const auto& [fixture, player] : {std::pair{"GeneratorInstructionOnBoard.xml", "Gen.xml"},
                                          std::pair{"ShoreHutMoved.xml", "Shore.xml"}})
        std::filesystem::copy_file(std::string(VYRN_FIXTURES_DIR) + "/scenes/" + fixture, Folder() + player,
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(StartToMenu());
    GiveMusicTracks();
    app->m_SoundEffects.LoadTable();
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_3, 5000));
    Run(1500);
    // A player who kept the tips on opens the torn instruction: its tip comes up.
    app->m_TutorialWindow.m_bDisabled = false;
    ASSERT_NO_FATAL_FAILURE(OpenInstructionBoard());
    ASSERT_TRUE(app->m_TutorialWindow.m_bOpened);
    ASSERT_TRUE(app->m_TutorialWindow.m_pOnClosed);

    // Off to the main menu by the pause menu with the tip up; the other player chosen in the list.
    ASSERT_TRUE(Click("GAMEMENU_menu_target"));
    RunMs(500);
    ASSERT_TRUE(Click("FastMenu_ok"));
    WaitForTheMenu();
    ASSERT_TRUE(Click("Text"));
    const std::vector<std::string> lines = Lines();
    const auto shore = std::find(lines.begin(), lines.end(), "Shore");
    ASSERT_NE(shore, lines.end());
    ASSERT_TRUE(ClickLine(static_cast<int>(shore - lines.begin())));
    ASSERT_TRUE(Click("selplr_ok"));
    EXPECT_FALSE(app->m_TutorialWindow.m_pOnClosed) << "the tip still holds the old generator's end";

    // Play takes the other player to the shore, which closes the tip it finds; the player plays on.
    ASSERT_TRUE(Click("menu_play"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_3_1, 5000));
    Run(2000);
    MoveTo(512, 300);
    ClickAt(512, 300);
    Run(1000);
    EXPECT_EQ(app->m_iState, STATE_SCREEN_3_1);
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

// What the game's long-lived parts (the windows, the strip, the cursor, the menus, the hint button, the
// yes/no question, the frames) hold of a scene: each hold, left as a scene leaves it, is empty once the
// list's OK makes the scenes anew, the part's own way of running it then runs nothing, and the new
// scene plays on. The holds are read from the parts' sources below, so a new one needs a row here.
class SceneHoldsTest : public CloseUpEndsTest {
protected:
    struct Hold {
        const char* name; // "Class::member"
        GameState state;
        std::function<void()> leave;
        // The part still holds something; null for a callback the part owns, whose object goes.
        std::function<bool()> held;
        // The part's own way of running what it holds, after the scenes were made anew.
        std::function<void()> run;
    };
    ThxFunctorBase* ShoreEnd() { return app->m_TutorialWindow.m_pOnSkip.Get(); }
    TTrailer* GameTrailer() { return dynamic_cast<TTrailer*>(app->m_pTrailer.get()); }
    void AskAtTheShore()
    {
        auto* shore = ScreenOf<TScreen_3_1>(STATE_SCREEN_3_1);
        StopAnimations();
        shore->m_iCurState = 1;
        shore->OnOpeningTrailerEnd();
    }
    std::vector<Hold> Holds()
    {
        return {
        {"TTutorialWindow::m_pOnClosed", STATE_SCREEN_3_3,
         [&] {
             ASSERT_NO_FATAL_FAILURE(LoadPlayer("GeneratorInstructionOnBoard.xml", STATE_SCREEN_3_3));
             app->m_TutorialWindow.m_bDisabled = false;
             ASSERT_NO_FATAL_FAILURE(OpenInstructionBoard());
         },
         [&] { return bool(app->m_TutorialWindow.m_pOnClosed); }, [&] { app->m_TutorialWindow.Close(); Run(1500); }},
        {"TTutorialWindow::m_pOnSkip", STATE_SCREEN_3_1, [] {}, [&] { return bool(app->m_TutorialWindow.m_pOnSkip); },
         [&] { hxRegisterCallback::Run("TUT_SKIP", nullptr); Run(1500); }},
        {"THintWindow::m_pMapCallback", STATE_SCREEN_3_1,
         [&] { app->m_HintWindow->m_pMapCallback = ShoreEnd(); },
         [&] { return bool(app->m_HintWindow->m_pMapCallback); },
         [&] { app->m_HintWindow->OnHintMapClick(nullptr); app->m_HintWindow->OnHintMapClick(nullptr); }},
        {"TGameCursor::m_pOnDrop", STATE_SCREEN_3_1,
         [&] { app->m_Cursor.SetDragWidget(gLayoutManager->FindWidget("Target_Back"), ShoreEnd()); },
         [&] { return bool(app->m_Cursor.m_pOnDrop); }, [&] { app->m_Cursor.SetDragWidget(nullptr, nullptr); }},
        {"TInventory::m_pItemListener", STATE_SCREEN_3_1, [] {},
         [&] { return bool(app->m_Inventory.m_pItemListener); }, [] {}},
        {"TInGameMenu::m_pListener", STATE_SCREEN_3_1, [] {},
         [&] { return bool(app->m_InGameMenu.m_pListener); }, [] {}},
        {"THintManager::m_pHintMaker", STATE_SCREEN_3_1, [] {},
         [&] { return bool(app->m_HintManager->m_pHintMaker); }, [] {}},
        {"TDlgYN::m_pOnYes", STATE_SCREEN_3_1, [&] { AskAtTheShore(); },
         [&] { return bool(Dialog()->m_pOnYes); }, [&] { Dialog()->OnYes(nullptr); Run(300); }},
        {"TDlgYN::m_pOnNo", STATE_SCREEN_3_1, [&] { AskAtTheShore(); },
         [&] { return bool(Dialog()->m_pOnNo); }, [&] { Dialog()->OnNo(nullptr); Run(300); }},
        {"TTrailer::m_pOnFinished", STATE_SCREEN_3_1,
         [&] { ASSERT_NE(GameTrailer(), nullptr); GameTrailer()->m_pOnFinished = ShoreEnd(); },
         [&] { return bool(GameTrailer()->m_pOnFinished); }, [] {}},
        {"THOFoundWindow::m_pOnClose", STATE_SCREEN_3_3,
         [&] {
             auto* generator = ScreenOf<TScreen_3_3>(STATE_SCREEN_3_3);
             app->m_FoundWindow.Show({"inventory_valve"}, MakeCallback(generator, &TScreen_3_3::OnFoundWindowClosed));
         },
         nullptr, [&] { app->m_FoundWindow.OnOkClick(nullptr); Run(2000); }},
        {"TZoomScreenFrame::m_pOnOpened", STATE_SCREEN_2_2,
         [&] { ScreenOf<TScreen_2_2>(STATE_SCREEN_2_2)->SetZoom1(kAnimated, kOpen); },
         [&] { return app->m_zoomFrame.OpenedEndPending() || app->m_miniZoomFrame.OpenedEndPending(); }, [] {}},
        {"TZoomScreenFrame::m_pOnClosed", STATE_SCREEN_4_1,
         [&] {
             auto* hall = ScreenOf<TScreen_4_1>(STATE_SCREEN_4_1);
             hall->ShowZoom(1, kOpen, kAtOnce);
             hall->ShowZoom(1, kClose, kAnimated);
         },
         [&] { return app->m_zoomFrame.ClosedEndPending() || app->m_miniZoomFrame.ClosedEndPending(); }, [] {}},
        };
    }
};

TEST_F(SceneHoldsTest, EveryHoldOnASceneIsEmptyOnceAnotherPlayerPlaysAndRunsNothing)
{
    StartSilent();
    for (const Hold& hold : Holds()) {
        SCOPED_TRACE(hold.name);
        EnterAt(hold.state);
        ASSERT_NO_FATAL_FAILURE(hold.leave());
        Run(30);
        if (hold.held) {
            ASSERT_TRUE(hold.held()) << "the scene left nothing to hold";
        }

        app->SetState(STATE_MAIN_MENU, false);
        Run(300);
        app->CreateScenes();
        if (hold.held) {
            EXPECT_FALSE(hold.held()) << "still held after the scenes were made anew";
        }
        ASSERT_NO_FATAL_FAILURE(hold.run());

        EnterAt(hold.state);
        MoveTo(512, 300);
        ClickAt(512, 300);
        Run(1000);
        EXPECT_EQ(app->m_iState, hold.state);
    }
}

// The game's long-lived parts are the game application's members (and the classes that fill in its
// interfaces); every member of theirs that holds something of a scene (an hxHeld, a frame's end) has a
// row above, and none holds a scene's callback or listener by a bare pointer.
TEST_F(SceneHoldsTest, EveryHoldOfTheGamesPartsHasARow)
{
    const std::filesystem::path root = std::filesystem::path(VYRN_SOURCE_DIR);
    const auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The parts: the types of the application's members, and what implements an interface among them.
    std::set<std::string> types;
    const std::string app = read(root / "hogame" / "GameApp.h");
    ASSERT_FALSE(app.empty());
    const std::regex member(R"(\n\s+(?:std::unique_ptr<(\w+)>|(T\w+))\s+m_\w+\s*(?:\{[^;]*\})?;)");
    for (auto it = std::sregex_iterator(app.begin(), app.end(), member); it != std::sregex_iterator(); ++it)
        types.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    std::map<std::string, std::string> bodies;
    const std::regex classHead(R"(\nclass (\w+)(?: final)?\s*(?::([^{]*))?\{)");
    for (const char* folder : {"hogame", "frontend", "layout"})
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (entry.path().extension() != ".h")
                continue;
            const std::string text = read(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), classHead); it != std::sregex_iterator(); ++it) {
                const size_t start = static_cast<size_t>(it->position(0));
                const size_t end = text.find("\n};", start);
                const std::string name = (*it)[1].str();
                const std::string bases = (*it)[2].str();
                bool part = types.count(name) > 0;
                for (const std::string& type : types)
                    part = part || std::regex_search(bases, std::regex("\\b" + type + "\\b"));
                if (part)
                    bodies[name] = text.substr(start, end - start);
            }
        }
    EXPECT_GE(bodies.size(), 10u) << "the parts' sources were not read";

    std::set<std::string> holds;
    std::set<std::string> bare;
    const std::regex held(R"(\n\s+(?:hxHeld<\w+>|TZoomFrameEnd\s*\*)\s*(m_\w+))");
    const std::regex bareHold(R"(\n\s+(?:ThxFunctorBase|\w+Listener|THintMakerInterface)\s*\*\s*(m_\w+))");
    for (const auto& [name, body] : bodies) {
        for (auto it = std::sregex_iterator(body.begin(), body.end(), held); it != std::sregex_iterator(); ++it)
            holds.insert(name + "::" + (*it)[1].str());
        for (auto it = std::sregex_iterator(body.begin(), body.end(), bareHold); it != std::sregex_iterator(); ++it)
            bare.insert(name + "::" + (*it)[1].str());
    }
    EXPECT_TRUE(bare.empty()) << "held by a bare pointer: " << testing::PrintToString(bare);
    std::set<std::string> withRows;
    for (const Hold& hold : Holds())
        withRows.insert(hold.name);
    // The found window owns its callback; the callback's object is the scene it holds.
    withRows.erase("THOFoundWindow::m_pOnClose");
    EXPECT_EQ(holds, withRows);
}

} // namespace
