// Puzzle 1_1b of the camp: the machete on the lianas, the five cuts traced one after another, a miss,
// the skip, and a game saved while a liana falls.
#include "scenes/GameHarness.h"

#include "hogame/THintManager.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TTraectoryGameCycle.h"
#include "layout/hxRegisterCallback.h"

using namespace gametest;

namespace {

std::string CutAnim(int n) { return "screen\\puzzle_1_1B\\m" + std::to_string(n) + ".xml"; }
std::string PathAnim(int n) { return "Screen\\Puzzle_1_1b\\p_m" + std::to_string(n) + ".xml"; }
const char* const kMachete = "screen\\puzzle_1_1b\\machete.xml";

class CampPuzzleBTest : public GameHarness {
protected:
    // The camp with its tent standing, the machete in the strip and the lianas' view open.
    void OpenLianas()
    {
        EnterCamp();
        camp = Camp();
        ASSERT_NE(camp, nullptr);
        camp->m_bRopesPut = true;
        app->m_Inventory.AddItem("Machete", "inventory_machete", 0, false, false);
        camp->ShowPuzzleB(kOpen, kAtOnce);
        ASSERT_TRUE(camp->m_bPuzzleB);
    }
    void Hold(const char* item) { app->m_Cursor.AttachWidget(gLayoutManager->FindWidget(item), 1, true); }
    void PutMachete()
    {
        Hold("inventory_machete");
        camp->OnMacheteStencilClick();
        ASSERT_TRUE(camp->m_bMachettePut);
    }
    TTraectoryGameCycle& Cycle() { return app->m_traectoryGames; }
    TTraectoryGame* Game() { return Cycle().m_games.empty() ? nullptr : Cycle().m_games[0].get(); }
    // The trace as the event source reports it: a press at the first point moved by (dx, dy), then
    // the pointer along the whole drawn path.
    void Trace(int dx = 0, int dy = 0, bool follow = true)
    {
        TTraectoryGame* game = Game();
        ASSERT_NE(game, nullptr);
        hxWidget* source = gLayoutManager->FindWidget("puzzleb_event_source");
        ASSERT_NE(source, nullptr);
        const int left = static_cast<int>(source->GetLeft());
        const int top = static_cast<int>(source->GetTop());
        auto send = [&](const char* property, int x, int y) {
            hxCallbackInfo info;
            info.sender = source;
            info.x = x - left;
            info.y = y - top;
            hxRegisterCallback::Run(Prop("puzzleb_event_source", property), &info);
        };
        const std::vector<TTraceGamePoint> path = game->m_Path;
        ASSERT_FALSE(path.empty());
        send("OnClickCallback", path[0].x + dx, path[0].y + dy);
        if (!follow)
            return;
        for (const TTraceGamePoint& p : path)
            send("OnMouseDragCallback", p.x, p.y);
    }
    // The liana the cycle offers now (0 when none is offered).
    int OfferedLiana()
    {
        TTraectoryGame* game = Game();
        if (!game || Prop("puzzleb_event_source", "OnClickCallback").empty() || !Visible("puzzleb_event_source"))
            return 0;
        for (int n = 1; n <= 5; ++n)
            if (game->m_pPathAnimation == Anim(PathAnim(n)))
                return n;
        return 0;
    }
    bool FallsThrough(int n) { return RunUntil([&] { return !Playing(CutAnim(n)); }, 5000); }
    bool SkipMode() { return app->m_HintManager->m_bSkipMode; }

    TScreen_1_1* camp = nullptr;
};

TEST_F(CampPuzzleBTest, BeforeTheMacheteThereIsNoPathAndNoSkip)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    EXPECT_EQ(OfferedLiana(), 0);
    EXPECT_EQ(Prop("puzzleb_event_source", "IgnoreMouseClicks"), "1");
    EXPECT_FALSE(SkipMode());
    EXPECT_TRUE(Visible("puzzleb_machete_stencil"));

    // Bare hands only look; another item does nothing at all.
    ClearComment();
    camp->OnMacheteStencilClick();
    EXPECT_EQ(Comment(), "There is something under this lianas, but I cannot see what.");
    app->m_Inventory.AddItem("Paper", "inventory_s1_1_paper", 0, false, false);
    Hold("inventory_s1_1_paper");
    ClearComment();
    camp->OnMacheteStencilClick();
    EXPECT_EQ(Comment(), "");
    EXPECT_FALSE(camp->m_bMachettePut);
    EXPECT_EQ(OfferedLiana(), 0);
}

TEST_F(CampPuzzleBTest, TheMacheteOffersTheFirstLianaAndTheSkip)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    EXPECT_EQ(camp->m_iCurLianGame, 1);
    EXPECT_EQ(OfferedLiana(), 1);
    EXPECT_TRUE(Playing(kMachete));
    EXPECT_TRUE(SkipMode());
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "s_1_1_skip_puzzleB");
    EXPECT_EQ(Comment(), "To cut down theese lianas I have to repeat those traectories.");
    EXPECT_EQ(Prop("puzzle11b_machete", "Color"), "0xffffffff");
    EXPECT_FALSE(Visible("puzzleb_machete_stencil"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_machete")) << "the machete stays in the strip";
    auto* hint = dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->m_bMachetteUsedOnLianas);
}

TEST_F(CampPuzzleBTest, TheFirstCutPlaysM1AndTheFifthM5ThenTheCutSceneTellsTheWayIn)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(OfferedLiana(), n);
        ASSERT_NO_FATAL_FAILURE(Trace());
        EXPECT_TRUE(Playing(CutAnim(n)));
        EXPECT_FALSE(Playing(kMachete));
        EXPECT_EQ(camp->m_iCurLianGame, n + 1);
        EXPECT_TRUE(camp->m_bLianCutPlaying);
        ASSERT_TRUE(FallsThrough(n));
        EXPECT_FALSE(Visible("Puzzle11b_m" + std::to_string(n)));
    }
    EXPECT_EQ(camp->m_iCurLianGame, 6);
    EXPECT_TRUE(camp->m_bLianCutPlaying) << "nothing is cut any more";
    EXPECT_FALSE(SkipMode());
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_EQ(MusicTrack(), 4);
    EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101B\\layout.xml"), nullptr);
    auto* hint = dynamic_cast<TLocation1Hint*>(app->m_pLocation1Hint.get());
    EXPECT_TRUE(hint->m_bKnowHowToGetIntoPyramide);
    EXPECT_FALSE(Visible("puzzleb_event_source"));
    EXPECT_TRUE(Visible("puzzleb_barelief_stencil"));
    for (const char* liana : {"puzzle11b_l1_1", "puzzle11b_l2_2", "puzzle11b_l4_1", "puzzle11b_l6_1", "puzzle11b_machete"})
        EXPECT_EQ(Prop(liana, "Color"), "0x00ffffff") << liana;
}

// The press must come within 80 pixels of the cut's first point.
TEST_F(CampPuzzleBTest, APressMoreThan80PixelsAwayFailsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    struct Case {
        int dx, dy;
        const char* comment;
    } const cases[] = {
        {81, 0, "Move is not accurate, lets try again."},
        {0, -81, "Move is not accurate, lets try again."},
        {80, 0, "It's a good start..."},
        {48, 64, "It's a good start..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        ClearComment();
        ASSERT_NO_FATAL_FAILURE(Trace(c.dx, c.dy, false));
        EXPECT_EQ(Comment(), c.comment);
        EXPECT_EQ(OfferedLiana(), 1) << "still the first liana, ready for a new press";
        EXPECT_EQ(camp->m_iCurLianGame, 1);
    }
}

TEST_F(CampPuzzleBTest, AStrayDragMissesAndTheLianaStartsOver)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    ASSERT_NO_FATAL_FAILURE(Trace(0, 0, false));
    hxCallbackInfo stray;
    stray.sender = gLayoutManager->FindWidget("puzzleb_event_source");
    stray.x = 700;
    stray.y = 20;
    hxRegisterCallback::Run(Prop("puzzleb_event_source", "OnMouseDragCallback"), &stray);
    EXPECT_EQ(Comment(), "Move is not accurate, lets try again.");
    EXPECT_EQ(OfferedLiana(), 1);
    ASSERT_NO_FATAL_FAILURE(Trace());
    EXPECT_TRUE(Playing(CutAnim(1)));
}

TEST_F(CampPuzzleBTest, NoLianaIsOfferedWhileACutFalls)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    ASSERT_NO_FATAL_FAILURE(Trace());
    ASSERT_TRUE(Playing(CutAnim(1)));
    ClearComment();
    camp->RestoreVisuals();
    EXPECT_EQ(OfferedLiana(), 0);
    EXPECT_EQ(Comment(), "");
    ASSERT_TRUE(FallsThrough(1));
    EXPECT_EQ(OfferedLiana(), 2);
    EXPECT_FALSE(camp->m_bLianCutPlaying);
    EXPECT_TRUE(Playing(kMachete));
}

TEST_F(CampPuzzleBTest, TheSkipDuringTheThirdLianaDropsTheLastCutAndEndsThePuzzle)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    for (int n = 1; n <= 2; ++n) {
        ASSERT_NO_FATAL_FAILURE(Trace());
        ASSERT_TRUE(FallsThrough(n));
    }
    ASSERT_EQ(OfferedLiana(), 3);
    camp->OnSkipPuzzleB(nullptr);
    EXPECT_TRUE(camp->m_bLianSkipped);
    EXPECT_TRUE(Playing(CutAnim(5)));
    EXPECT_FALSE(Playing(kMachete));
    EXPECT_FALSE(SkipMode());
    EXPECT_FALSE(Visible("puzzleb_event_source"));
    EXPECT_EQ(camp->m_iCurLianGame, 3);
    ASSERT_TRUE(FallsThrough(5));
    EXPECT_EQ(camp->m_iCurLianGame, 6);
    EXPECT_NE(gLayoutManager->GetLayoutWidgets("screen\\Trailer0101B\\layout.xml"), nullptr);
    EXPECT_EQ(MusicTrack(), 4);
    for (const char* liana : {"puzzle11b_l1_1", "puzzle11b_l3_2", "puzzle11b_l5_1"})
        EXPECT_EQ(Prop(liana, "Color"), "0x00ffffff") << liana;
}

// A skip while a liana still falls: that cut's end is dropped, so the puzzle ends once, after m5.
TEST_F(CampPuzzleBTest, TheSkipWhileALianaFallsEndsThePuzzleOnce)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    ASSERT_NO_FATAL_FAILURE(Trace());
    ASSERT_TRUE(Playing(CutAnim(1)));
    camp->OnSkipPuzzleB(nullptr);
    EXPECT_FALSE(Playing(CutAnim(1)));
    EXPECT_EQ(Anim(CutAnim(1))->m_pEndCallback, nullptr);
    EXPECT_TRUE(Playing(CutAnim(5)));
    ASSERT_TRUE(FallsThrough(5));
    EXPECT_EQ(camp->m_iCurLianGame, 6);
}

TEST_F(CampPuzzleBTest, AGameSavedWhileALianaFallsFinishesTheCutWhenLoaded)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    ASSERT_NO_FATAL_FAILURE(Trace());
    ASSERT_TRUE(FallsThrough(1));
    ASSERT_NO_FATAL_FAILURE(Trace());
    ASSERT_TRUE(Playing(CutAnim(2)));
    app->SaveGame(profile);
    const std::string saved = ReadProfile();
    EXPECT_NE(saved.find("m_iCurLianGame=\"3\""), std::string::npos);
    EXPECT_NE(saved.find("<puzzle_1_1Bm2"), std::string::npos);

    // As Play does it: the camp left for the menu, the scenes built anew, the profile loaded.
    app->SetState(STATE_MAIN_MENU, false);
    app->CreateScenes();
    ASSERT_TRUE(app->LoadGame(profile));
    ASSERT_EQ(app->m_iState, STATE_SCREEN_1_1);
    camp = Camp();
    EXPECT_EQ(camp->m_iCurLianGame, 3);
    EXPECT_TRUE(camp->m_bPuzzleB);
    EXPECT_TRUE(Playing(CutAnim(2))) << "the cut goes on falling";
    ASSERT_TRUE(FallsThrough(2));
    EXPECT_FALSE(camp->m_bLianCutPlaying);
    EXPECT_TRUE(Playing(kMachete));
    EXPECT_EQ(camp->m_iCurLianGame, 3);
    RunMs(500);
    EXPECT_EQ(OfferedLiana(), 3);
}

TEST_F(CampPuzzleBTest, ClosingTheViewEndsTheSkipAndHidesTheFigure)
{
    ASSERT_NO_FATAL_FAILURE(OpenLianas());
    ASSERT_NO_FATAL_FAILURE(PutMachete());
    EXPECT_TRUE(Playing("screen\\Puzzle_1_1b\\grass.xml"));
    EXPECT_TRUE(Visible("Puzzle11b_human_1"));
    camp->ShowPuzzleB(kClose, kAtOnce);
    EXPECT_FALSE(SkipMode());
    EXPECT_FALSE(Playing("screen\\Puzzle_1_1b\\grass.xml"));
    EXPECT_FALSE(Playing("screen\\Puzzle_1_1b\\sun.xml"));
    EXPECT_FALSE(Visible("Puzzle11b_human_1"));
    camp->ShowPuzzleB(kOpen, kAtOnce);
    EXPECT_TRUE(SkipMode());
    EXPECT_TRUE(Visible("Puzzle11b_human_1"));
    EXPECT_EQ(OfferedLiana(), 1);
}

} // namespace
