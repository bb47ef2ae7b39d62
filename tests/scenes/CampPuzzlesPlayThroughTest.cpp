// The lianas and the stone door played on the sample data by the mouse, each from a profile a played
// run saved: the lianas once the machete has been ground sharp (the machete put on them, the cuts
// traced, one missed, the rest skipped, the cut-scene clicked through); the stone door once the
// beehive and the barrel have given the hammer beside the six stones (the stones set into the lock,
// the mosaic opened in pairs, the rock smashed, the cross-beams dragged aside, then through the open
// door). The profile is read back after each stage and the camp is loaded again in the middle of the
// lianas, the mosaic and the beams.
#include "scenes/GameHarness.h"

#include "hogame/TBoxBoxGame.h"
#include "scenes/CampReaders.h"
#include "scenes/ScreenShot.h"

using namespace gametest;

namespace {

class CampPuzzlesPlayThrough : public GameHarness {
protected:
    // Drags the panorama's background until the widget's centre is near the middle of the screen.
    void ScrollToShow(const std::string& name)
    {
        hxWidget* w = gLayoutManager->FindWidget(name);
        ASSERT_NE(w, nullptr) << name;
        const float centre = w->GetLeft() + static_cast<float>(w->GetWidth()) / 2.0f;
        const int current = static_cast<int>(Camp()->m_Panorama.m_position);
        const int wanted = std::clamp(static_cast<int>(centre) - 512, 0, gLayoutManager->GetScrollRange());
        const int shift = wanted - current;
        const int from = 512 + shift / 2;
        Stroke({{from, 600}, {from - shift / 2, 600}, {from - shift, 600}});
        Run(500);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenCentre(name, x, y));
        ASSERT_GT(x, 60) << name;
        ASSERT_LT(x, 964) << name;
    }
    // Opens a view from its target on the panorama and waits for the frame to stand.
    void OpenFromPanorama(const std::string& target)
    {
        ASSERT_NO_FATAL_FAILURE(ScrollToShow(target));
        ASSERT_TRUE(ClickShown(target));
        ASSERT_TRUE(Settle());
    }
    int Left(const char* name) { return static_cast<int>(gLayoutManager->FindWidget(name)->GetLeft()); }
    int Top(const char* name) { return static_cast<int>(gLayoutManager->FindWidget(name)->GetTop()); }
    bool Playing(const std::string& file)
    {
        auto it = gAnimationManager->m_mapAnimations.find(file);
        return it != gAnimationManager->m_mapAnimations.end() && !it->second->m_bPaused;
    }
    // Saves as the game does, then loads the profile into new scenes as Play does (the camp left
    // for the menu first).
    void Reload()
    {
        SaveProfile();
        app->SetState(STATE_MAIN_MENU, false);
        app->CreateScenes();
        ASSERT_NO_FATAL_FAILURE(LoadCamp());
        ASSERT_TRUE(Settle());
    }
    // The cut the running spark shows, watched on the screen with the pointer out of the way.
    std::vector<std::pair<int, int>> CutSeen()
    {
        MoveTo(5, 5);
        return campreaders::CutSeen([&] {
            Run(10);
            return screenshot::Shot(*app, "lianas_cut");
        });
    }
    void TraceSeenCut()
    {
        const auto cut = CutSeen();
        ASSERT_GE(cut.size(), 4u) << "no spark runs along the cut";
        TraceCut(cut);
    }
    // The cross-beams' board as the screen shows it.
    beamsreader::Board BoardSeen()
    {
        MoveTo(5, 5);
        Run(50);
        return campreaders::BoardSeen(screenshot::Shot(*app, "cross_beams"));
    }
    void Slide(const beamsreader::Move& move)
    {
        SCOPED_TRACE(move.name);
        DragBeam(move.name, move.dx, move.dy);
    }
    void ClickHalf(const std::string& half)
    {
        ASSERT_TRUE(ClickOn(half)) << half;
        Run(300);
    }
    // The places the screen shows as holes for a stone.
    std::vector<std::string> HolesSeen()
    {
        MoveTo(5, 5);
        return campreaders::HolesSeen(screenshot::Shot(*app, "mosaic_holes"));
    }
    // The halves that open together as the screen shows them.
    std::vector<std::pair<std::string, std::string>> PairsSeen()
    {
        MoveTo(5, 5);
        return campreaders::PairsSeen(screenshot::Shot(*app, "mosaic_pairs"));
    }
};

TEST_F(CampPuzzlesPlayThrough, TheLianasCutWithTheSharpMachete)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp("CampMacheteSharp.xml"));
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);
    ASSERT_EQ(camp->m_iCurLianGame, 1);

    // ---- the lianas ----
    ASSERT_NO_FATAL_FAILURE(OpenFromPanorama("Target_PuzzleB"));
    ASSERT_TRUE(camp->m_bPuzzleB);
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_machete"));
    ASSERT_TRUE(ClickOn("puzzleb_machete_stencil"));
    ASSERT_TRUE(camp->m_bMachettePut);
    EXPECT_EQ(Comment(), "To cut down theese lianas I have to repeat those traectories.");
    Run(300);

    // Each cut traced where the running spark shows it.
    ASSERT_NO_FATAL_FAILURE(TraceSeenCut());
    ASSERT_EQ(camp->m_iCurLianGame, 2);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bLianCutPlaying; }, 5000));
    // The second cut missed: the stroke starts on it and wanders off to the side.
    const auto second = CutSeen();
    ASSERT_GE(second.size(), 4u) << "no spark runs along the second cut";
    Stroke({second[0], second[2], {second[2].first + 200, second[2].second + 20}});
    EXPECT_EQ(Comment(), "Move is not accurate, lets try again.");
    EXPECT_EQ(camp->m_iCurLianGame, 2);
    TraceCut(second);
    ASSERT_EQ(camp->m_iCurLianGame, 3);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bLianCutPlaying; }, 5000));
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPuzzleB"), "1");
    EXPECT_EQ(SavedFlag("m_bMachettePut"), "1");
    EXPECT_EQ(SavedFlag("m_iCurLianGame"), "3");

    // Loaded again in the middle of the lianas: the view opens on the third cut.
    ASSERT_NO_FATAL_FAILURE(Reload());
    camp = Camp();
    ASSERT_TRUE(camp->m_bPuzzleB);
    EXPECT_EQ(camp->m_iCurLianGame, 3);
    ASSERT_NO_FATAL_FAILURE(TraceSeenCut());
    ASSERT_EQ(camp->m_iCurLianGame, 4);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bLianCutPlaying; }, 5000));

    // The last two are skipped once the skip has charged.
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(ClickOn("GAMEMENU_Hint"));
    EXPECT_TRUE(camp->m_bLianSkipped);
    ASSERT_TRUE(RunUntil([&] { return camp->m_iCurLianGame == 6; }, 5000));
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_TRUE(Visible("puzzleb_barelief_stencil"));
    // The cut-scene plays over the open view: clicked through, then the view is closed.
    for (int i = 0; i < 8 && gLayoutManager->GetLayoutWidgets("screen\\Trailer0101B\\layout.xml"); ++i) {
        ASSERT_TRUE(ClickOn("Trailer0101B_Back"));
        Run(1000);
    }
    ASSERT_EQ(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101B\\layout.xml"), nullptr);
    EXPECT_EQ(MusicTrack(), 3);
    ASSERT_TRUE(ClickOn("global_zoom_frame_close_button"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(camp->m_bPuzzleB);
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPuzzleB"), "0");
    EXPECT_EQ(SavedFlag("m_bLianSkipped"), "1");
    EXPECT_EQ(SavedFlag("m_iCurLianGame"), "6");
}

TEST_F(CampPuzzlesPlayThrough, FromTheGatheredStonesToTheOpenStoneDoor)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp("CampStonesCollected.xml"));
    ASSERT_NO_FATAL_FAILURE(screenshot::GiveDisplay(*app));
    TScreen_1_1* camp = Camp();
    ASSERT_NE(camp, nullptr);

    // The door does not open yet.
    ASSERT_NO_FATAL_FAILURE(ScrollToShow("Target_Screen_1_5"));
    ASSERT_TRUE(ClickShown("Target_Screen_1_5"));
    EXPECT_EQ(Comment(), "Hm, it seems I need to solve the puzzle first to open the stone door...");

    // ---- the stones and the mosaic ----
    ASSERT_NO_FATAL_FAILURE(OpenFromPanorama("Target_PuzzleC"));
    ASSERT_TRUE(camp->m_bPuzzleC);
    EXPECT_EQ(Comment(), "I need all parts of mosaic to unlock it.");
    // The stones go into the holes the lock shows.
    const auto holes = HolesSeen();
    ASSERT_EQ(holes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(holes[static_cast<size_t>(i)]);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_lock_part" + std::to_string(6 - i)));
        ASSERT_TRUE(ClickOn(holes[static_cast<size_t>(i)]));
        EXPECT_EQ(camp->CountInstalledLockParts(), i + 1);
    }
    EXPECT_TRUE(HolesSeen().empty());
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleC1");
    // The halves pair by the emblems they carry: eight tiles, each half once.
    const auto pairs = PairsSeen();
    ASSERT_EQ(pairs.size(), 8u) << "the halves' emblems do not tell the pairs";
    // Three tiles opened, a wrong partner for the fourth, then the fourth.
    for (const std::string& half : {pairs[0].first, pairs[0].second, pairs[1].second, pairs[1].first, pairs[2].first,
                                    pairs[2].second, pairs[3].first, pairs[4].second, pairs[3].second, pairs[3].first})
        ClickHalf(half);
    for (int row = 1; row <= 4; ++row)
        EXPECT_TRUE(camp->m_bCell[row - 1][0] && camp->m_bCell[row - 1][1]) << row;
    EXPECT_FALSE(camp->m_bCell[4][1]);
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bLockPartInstalled0"), "1");
    EXPECT_EQ(SavedFlag("m_bLockPartInstalled5"), "1");
    EXPECT_EQ(SavedFlag("m_bCell31"), "1");
    EXPECT_EQ(SavedFlag("m_bCell40"), "0");
    EXPECT_EQ(SavedFlag("m_bPuzzleC"), "1");

    // Loaded again in the middle of the mosaic.
    ASSERT_NO_FATAL_FAILURE(Reload());
    camp = Camp();
    ASSERT_TRUE(camp->m_bPuzzleC);
    EXPECT_EQ(Prop("puzzlec_p4b", "TileAnimFrameIndex"), "11.00000");
    EXPECT_EQ(Prop("puzzlec_p5a", "TileAnimFrameIndex"), "5.00000");
    for (size_t tile = 4; tile < pairs.size(); ++tile) {
        ClickHalf(tile == 6 ? pairs[tile].second : pairs[tile].first);
        ClickHalf(tile == 6 ? pairs[tile].first : pairs[tile].second);
    }
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPuzzleCSolved"), "1");

    // ---- the rock ----
    // The board read off the screen: while the rock stands no way leads the bars out, and a bar
    // pushed anyway stays on the board.
    const beamsreader::Board withRock = BoardSeen();
    EXPECT_TRUE(beamsreader::Plan(withRock).empty()) << "a way out past the rock";
    DragBeam("puzzlec_bar_2", -350, 0);
    EXPECT_GT(Left("puzzlec_bar_2"), 300) << "the bar left the board past the rock";
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_hammer"));
    ASSERT_TRUE(ClickOn("puzzlec_rock_stencil"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleC2");
    Run(2000);
    EXPECT_TRUE(HasItem("inventory_s1_1_hammer"));
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bRockDestroyed"), "1");

    // ---- the cross-beams ----
    // The board read again, every piece's way as the scene sets the board up; the pieces slid as the
    // plan from the screen says, the game loaded again halfway.
    const beamsreader::Board board = BoardSeen();
    for (const TBoxBoxItem& box : camp->m_pBoxGame->m_boxes) {
        const std::string name = box.visibleWidget->GetName();
        const auto piece = std::find_if(board.pieces.begin(), board.pieces.end(), [&](const beamsreader::Piece& p) { return p.name == name; });
        ASSERT_NE(piece, board.pieces.end()) << name;
        const bool movable = !Prop(name, "OnClickCallback").empty();
        EXPECT_EQ(piece->slide, !movable ? beamsreader::Slide::None : box.axis == 1 ? beamsreader::Slide::Along : beamsreader::Slide::UpDown)
            << name;
        EXPECT_EQ(piece->bar, box.goal) << name;
    }
    const auto plan = beamsreader::Plan(board);
    ASSERT_GE(plan.size(), 2u) << "no way out read off the screen";
    const size_t half = plan.size() / 2;
    for (size_t i = 0; i < half; ++i)
        ASSERT_NO_FATAL_FAILURE(Slide(plan[i]));
    EXPECT_FALSE(camp->m_bPuzzleC2Solved);
    std::map<std::string, std::pair<int, int>> placed;
    for (const beamsreader::Piece& p : board.pieces)
        if (p.slide != beamsreader::Slide::None)
            placed[p.name] = {Left(p.name.c_str()), Top(p.name.c_str())};

    // Loaded again in the middle of the beams: they stay where they were pushed.
    ASSERT_NO_FATAL_FAILURE(Reload());
    camp = Camp();
    ASSERT_TRUE(camp->m_bPuzzleC);
    for (const auto& [name, at] : placed) {
        EXPECT_EQ(Left(name.c_str()), at.first) << name;
        EXPECT_EQ(Top(name.c_str()), at.second) << name;
    }
    for (size_t i = half; i < plan.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(Slide(plan[i]));
    ASSERT_TRUE(camp->m_bPuzzleC2Solved);
    EXPECT_FALSE(camp->m_bLockSolved);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bPuzzleC; }, 5000));
    ASSERT_TRUE(Settle());
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPuzzleC2Solved"), "1");
    EXPECT_EQ(SavedFlag("m_bLockSolved"), "0");
    EXPECT_EQ(SavedFlag("m_bPuzzleC"), "0");
    EXPECT_FALSE(Visible("Target_PuzzleC"));

    // ---- through the open door ----
    ASSERT_NO_FATAL_FAILURE(ScrollToShow("Target_Screen_1_5"));
    ASSERT_TRUE(ClickShown("Target_Screen_1_5"));
    ASSERT_TRUE(RunUntilState(STATE_SCREEN_1_5, 5000));
    EXPECT_EQ(SavedFlag("m_bPuzzleC2Solved"), "1");
}

} // namespace
