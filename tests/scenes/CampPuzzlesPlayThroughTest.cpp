// The lianas and the stone door played on the sample data by the mouse, each from a profile a played
// run saved: the lianas once the machete has been ground sharp (the machete put on them, the cuts
// traced, one missed, the rest skipped, the cut-scene clicked through); the stone door once the
// beehive and the barrel have given the hammer beside the six stones (the stones set into the lock,
// the mosaic opened in pairs, the rock smashed, the cross-beams dragged aside, then through the open
// door). The profile is read back after each stage and the camp is loaded again in the middle of the
// lianas, the mosaic and the beams.
#include "scenes/GameHarness.h"

#include "hogame/TBoxBoxGame.h"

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
        const int current = static_cast<int>(Camp()->m_Panorama.mPosition);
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
    void ClickHalf(const std::string& half)
    {
        ASSERT_TRUE(ClickOn("puzzlec_p" + half)) << half;
        Run(300);
    }
};

TEST_F(CampPuzzlesPlayThrough, TheLianasCutWithTheSharpMachete)
{
    ASSERT_NO_FATAL_FAILURE(StartCamp("CampMacheteSharp.xml"));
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

    TraceCut(kLianaCuts[0]);
    ASSERT_EQ(camp->m_iCurLianGame, 2);
    ASSERT_TRUE(RunUntil([&] { return !camp->m_bLianCutPlaying; }, 5000));
    // The second cut missed: the stroke wanders off to the side.
    Stroke({{598, 110}, {598, 160}, {598, 200}, {800, 220}});
    EXPECT_EQ(Comment(), "Move is not accurate, lets try again.");
    EXPECT_EQ(camp->m_iCurLianGame, 2);
    TraceCut(kLianaCuts[1]);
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
    TraceCut(kLianaCuts[2]);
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
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kMosaicSlots[i]);
        ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_lock_part" + std::to_string(6 - i)));
        ASSERT_TRUE(ClickOn(kMosaicSlots[i]));
        EXPECT_EQ(camp->CountInstalledLockParts(), i + 1);
    }
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleC1");
    // Rows 1 to 3 matched, a wrong partner for row 4, then row 4.
    for (const char* half : {"1a", "1b", "2b", "2a", "3a", "3b", "4a", "5b", "4b", "4a"})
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
    for (const char* half : {"5a", "5b", "6a", "6b", "7b", "7a", "8a", "8b"})
        ClickHalf(half);
    ASSERT_TRUE(RunUntil([&] { return camp->m_bPuzzleCSolved; }, 5000));
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bPuzzleCSolved"), "1");

    // ---- the rock ----
    DragBeam("puzzlec_rock_h2", 90, 0);
    DragBeam("puzzlec_rock_v3", 0, 90);
    DragBeam("puzzlec_bar_2", -350, 0);
    EXPECT_GT(Left("puzzlec_bar_2"), 300) << "the rock stands in the way";
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip("inventory_s1_1_hammer"));
    ASSERT_TRUE(ClickOn("puzzlec_rock_stencil"));
    ASSERT_TRUE(RunUntil([&] { return camp->m_bRockDestroyed; }, 5000));
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleC2");
    Run(2000);
    EXPECT_TRUE(HasItem("inventory_s1_1_hammer"));
    SaveProfile();
    EXPECT_EQ(SavedFlag("m_bRockDestroyed"), "1");

    // ---- the cross-beams ----
    DragBeam("puzzlec_rock_h1", 130, 0);
    DragBeam("puzzlec_rock_v2", 0, -90);
    EXPECT_EQ(Top("puzzlec_rock_v2"), 120);
    DragBeam("puzzlec_bar_1", -350, 0);
    EXPECT_EQ(Left("puzzlec_bar_1"), 100);
    EXPECT_FALSE(camp->m_bPuzzleC2Solved);

    // Loaded again in the middle of the beams: they stay where they were pushed.
    ASSERT_NO_FATAL_FAILURE(Reload());
    camp = Camp();
    ASSERT_TRUE(camp->m_bPuzzleC);
    EXPECT_EQ(Left("puzzlec_bar_1"), 100);
    EXPECT_EQ(Left("puzzlec_rock_h2"), 250);
    EXPECT_EQ(Top("puzzlec_rock_v3"), 480);
    DragBeam("puzzlec_bar_2", -350, 0);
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
