// The torn instruction on the generator's board: pieces picked up, turned with the right button,
// dropped with the left, snapping only unturned and within 15 pixels; the fifth piece glues the
// instruction; the view's tip, its words and the skip.
#include "GeneratorHarness.h"

#include <string>

#include "layout/hxRegisterCallback.h"

using namespace gentest;

namespace {

constexpr const char* kPuzzleEnd = "screen\\Puzzle_3_3b\\puzzle_end.xml";
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kMiddle = 2;

std::string Piece(int n) { return "puzzle_3_3b_part_" + std::to_string(n); }

class GeneratorInstructionTest : public GeneratorHarness {
protected:
    void SetUp() override
    {
        GeneratorHarness::SetUp();
        StartSilent();
    }
    // The board's view open at once over the scene, the tutorial as the case wants it.
    void OpenBoard(const std::function<void(TScreen_3_3&)>& set = nullptr, bool tutorial = false)
    {
        if (G())
            G()->m_iDraggedPart = 0;
        app->m_TutorialWindow.m_bDisabled = !tutorial;
        EnterStarted([&](TScreen_3_3& g) {
            g.m_bInstructionsInstalled = true;
            g.m_bPuzzle2 = false;
            if (set)
                set(g);
        });
        // The search is over: the list takes no presses (nor counts them for its penalty).
        app->m_pHOList->Clear();
        app->m_pHOListPic->Clear();
        ClearComment();
        G()->ShowPuzzle2(kOpen, kAtOnce);
    }
    // The piece picked up, then laid at (left, top) with its turn, as the pointer carried it there.
    void CarryTo(int piece, int left, int top, int rotate = 0)
    {
        Tap(Piece(piece));
        ASSERT_EQ(G()->m_iDraggedPart, piece);
        SetIntProp(Piece(piece), "Left", left);
        SetIntProp(Piece(piece), "Top", top);
        SetIntProp(Piece(piece), "Rotate", rotate);
    }
    bool Press(int button) { return G()->OnMouseDown(500, 300, button, 1); }
    bool SkipMode() { return app->m_HintManager->m_bSkipMode; }
};

TEST_F(GeneratorInstructionTest, ADroppedPieceSnapsOnlyUnturnedAndLessThanFifteenOff)
{
    struct Case {
        int piece, left, top, rotate;
        bool snaps;
    };
    const Case cases[] = {
        {3, 604, 90, 0, true},    {3, 605, 90, 0, false},    {3, 590, 104, 0, true},
        {3, 590, 76, 0, true},    {3, 590, 75, 0, false},    {2, 166, -101, 315, false},
        {2, 166, -101, 0, true},  {4, -9, 217, 180, false},  {6, 430, 270, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.piece << " at " << c.left << "," << c.top << " turned " << c.rotate);
        OpenBoard([](TScreen_3_3& g) { g.m_iPuzzlePartSet = 0; });
        MarkLooping(2);
        ASSERT_NO_FATAL_FAILURE(CarryTo(c.piece, c.left, c.top, c.rotate));
        EXPECT_TRUE(Press(kLeft));
        EXPECT_EQ(G()->m_iDraggedPart, 0);
        const int placeLeft[] = {0, 0, 166, 590, -9, 251, 436};
        const int placeTop[] = {0, 0, -101, 90, 217, 144, 264};
        // Bit 1 comes with every press while a piece is carried.
        EXPECT_EQ(G()->m_iPuzzlePartSet, c.snaps ? 2 | (1 << c.piece) : 2);
        EXPECT_EQ(IntProp(Piece(c.piece), "Left"), c.snaps ? placeLeft[c.piece] : c.left);
        EXPECT_EQ(IntProp(Piece(c.piece), "Top"), c.snaps ? placeTop[c.piece] : c.top);
        EXPECT_EQ(HasTargetRecord(kGenerator, Piece(c.piece)), !c.snaps);
        EXPECT_EQ(PlayedOnce(2), c.snaps);
        EXPECT_FALSE(G()->m_bInstructionGlued);
    }
}

TEST_F(GeneratorInstructionTest, RightClicksTurnTheCarriedPieceAndTheMiddleButtonPassesOn)
{
    OpenBoard();
    ASSERT_NO_FATAL_FAILURE(CarryTo(2, 166, -101));
    EXPECT_TRUE(Press(kRight));
    EXPECT_EQ(IntProp(Piece(2), "Rotate"), 315);
    EXPECT_EQ(G()->m_iDraggedPart, 2);
    // Turned, it does not fit even exactly on its place.
    int x = -1, y = -1;
    EXPECT_FALSE(G()->IsPartInPlace(2, &x, &y));
    EXPECT_EQ(x, 0);
    for (int turn = 2; turn <= 8; ++turn)
        EXPECT_TRUE(Press(kRight)) << turn;
    EXPECT_EQ(IntProp(Piece(2), "Rotate"), 0);
    EXPECT_TRUE(G()->IsPartInPlace(2, &x, &y));
    EXPECT_EQ(x, 166);
    EXPECT_EQ(y, -101);

    // The middle button leaves the piece carried and the press goes on to the strip.
    G()->m_iPuzzlePartSet = 0;
    EXPECT_FALSE(Press(kMiddle));
    EXPECT_EQ(G()->m_iDraggedPart, 2);
    EXPECT_EQ(G()->m_iPuzzlePartSet, 2);
    EXPECT_TRUE(Press(kLeft));
    EXPECT_EQ(G()->m_iPuzzlePartSet, 2 | 1 << 2);
    // With nothing carried the press is not the puzzle's: bit 1 stays as it is.
    G()->m_iPuzzlePartSet = 0;
    Press(kLeft);
    EXPECT_EQ(G()->m_iPuzzlePartSet, 0);
}

TEST_F(GeneratorInstructionTest, TheFifthPieceInPlaceGluesTheInstruction)
{
    // Four in place, from a profile that never saw bit 1.
    OpenBoard([](TScreen_3_3& g) { g.m_iPuzzlePartSet = 1 << 2 | 1 << 3 | 1 << 4 | 1 << 5; });
    EXPECT_TRUE(SkipMode());
    MarkLooping(61);
    ASSERT_NO_FATAL_FAILURE(CarryTo(6, 436, 264));
    EXPECT_TRUE(Press(kLeft));
    EXPECT_EQ(G()->m_iPuzzlePartSet, 0x7e);
    EXPECT_TRUE(G()->m_bInstructionGlued);
    EXPECT_TRUE(PlayedOnce(61));
    EXPECT_TRUE(Playing(kPuzzleEnd));
    EXPECT_EQ(Comment(), "Now I can try to repair generator.");
    EXPECT_FALSE(SkipMode());
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(TargetCursor(Piece(n)), 1) << n;

    // A glued piece only comments.
    ClearComment();
    Tap(Piece(4));
    EXPECT_EQ(G()->m_iDraggedPart, 0);
    EXPECT_EQ(Comment(), "I should use this instruction to fix generetor and go down to the mine.");
    SaveNow();
    EXPECT_EQ(Saved("Screen_3_3", "m_iPuzzlePartSet"), "126");
    EXPECT_EQ(Saved("Screen_3_3", "m_bInstructionGlued"), "1");
}

TEST_F(GeneratorInstructionTest, OpeningMakesTheLoosePiecesTargetsAndClosingTakesThemBack)
{
    OpenBoard([](TScreen_3_3& g) { g.m_iPuzzlePartSet = 1 << 3; });
    EXPECT_EQ(TargetCursor(Piece(3)), -1);
    for (int n : {2, 4, 5, 6})
        EXPECT_EQ(TargetCursor(Piece(n)), 14) << n;
    EXPECT_TRUE(SkipMode());
    EXPECT_EQ(app->m_HintManager->m_CallBackName, "on_3_3_puzzle2_skip");
    // The update lays the piece in place under the loose ones, dimmed.
    Run(30);
    EXPECT_EQ(Prop(Piece(3), "Color"), "0xffbdbdbd");
    EXPECT_EQ(Prop(Piece(2), "Color"), "0xffffffff");
    EXPECT_LT(IntProp(Piece(3), "zOrder"), IntProp(Piece(2), "zOrder"));
    // The carried piece lies over them all and follows the pointer by where it was taken.
    MoveTo(IntProp(Piece(5), "Left") + 30, IntProp(Piece(5), "Top") + 20);
    Tap(Piece(5));
    EXPECT_EQ(IntProp(Piece(5), "PointerX"), 30);
    EXPECT_EQ(IntProp(Piece(5), "PointerY"), 20);
    MoveTo(400, 300);
    Run(30);
    EXPECT_EQ(IntProp(Piece(5), "Left"), 370);
    EXPECT_EQ(IntProp(Piece(5), "Top"), 280);
    EXPECT_GT(IntProp(Piece(5), "zOrder"), IntProp(Piece(2), "zOrder"));
    G()->m_iDraggedPart = 0;

    G()->ShowPuzzle2(kClose, kAtOnce);
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(TargetCursor(Piece(n)), -1) << n;
    EXPECT_FALSE(SkipMode());

    // Glued, every piece is an arrow target and the skip is not offered.
    G()->m_bInstructionGlued = true;
    G()->m_iPuzzlePartSet = 0x7e;
    G()->ShowPuzzle2(kOpen, kAtOnce);
    for (int n = 2; n <= 6; ++n)
        EXPECT_EQ(TargetCursor(Piece(n)), 1) << n;
    EXPECT_FALSE(SkipMode());
}

// With the safe's door left open its target stays shown, its close-up shut or not; each loose piece
// still comes up under the player's click, one piece in place lying under them.
TEST_F(GeneratorInstructionTest, EveryLoosePieceComesUpUnderAClickWithTheSafeLeftOpen)
{
    OpenBoard([](TScreen_3_3& g) {
        g.m_bZoom2DoorOpened = true;
        g.m_iPuzzlePartSet = 1 << 3;
    });
    ASSERT_TRUE(Visible("zoom_2_TargetDoor_close"));
    Run(30);
    for (int n : {2, 4, 5, 6}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ClickShown(Piece(n)));
        EXPECT_EQ(G()->m_iDraggedPart, n);
        G()->m_iDraggedPart = 0;
        Run(30);
    }
}

TEST_F(GeneratorInstructionTest, TheTipPointsAtTheTaskZoneOnceThenTheLongWordsThenTheShort)
{
    OpenBoard(nullptr, true);
    EXPECT_TRUE(app->m_TutorialWindow.m_bOpened);
    EXPECT_EQ(Comment(), "");
    ASSERT_NE(app->m_TutorialWindow.m_pOnClosed, nullptr);
    app->m_TutorialWindow.m_pOnClosed->Invoke(nullptr);
    EXPECT_TRUE(app->m_TutorialWindow.m_bDisabled);

    const char* const said[] = {
        ("I need to glue instruction to understand how to start generator... The notepad in the left-bottom corner "
         "always shows what is the task..."),
        "I need to glue instruction to understand how to start generator...",
        "I need to glue instruction to understand how to start generator...",
    };
    for (const char* text : said) {
        G()->ShowPuzzle2(kClose, kAtOnce);
        ClearComment();
        G()->ShowPuzzle2(kOpen, kAtOnce);
        EXPECT_EQ(Comment(), text);
    }
}

TEST_F(GeneratorInstructionTest, TheSkipLaysEveryPieceUnturnedInPlace)
{
    OpenBoard([](TScreen_3_3& g) { g.m_iPuzzlePartSet = 1 << 4; });
    ASSERT_NO_FATAL_FAILURE(CarryTo(2, 700, 400, 135));
    MarkLooping(61);
    hxRegisterCallback::Run("on_3_3_puzzle2_skip", nullptr);
    const int placeLeft[] = {166, 590, -9, 251, 436};
    const int placeTop[] = {-101, 90, 217, 144, 264};
    for (int n = 2; n <= 6; ++n) {
        EXPECT_EQ(IntProp(Piece(n), "Rotate"), 0) << n;
        EXPECT_EQ(IntProp(Piece(n), "Left"), placeLeft[n - 2]) << n;
        EXPECT_EQ(IntProp(Piece(n), "Top"), placeTop[n - 2]) << n;
        EXPECT_EQ(TargetCursor(Piece(n)), 1) << n;
    }
    EXPECT_EQ(G()->m_iPuzzlePartSet, 0x7e);
    EXPECT_EQ(G()->m_iDraggedPart, 0);
    EXPECT_TRUE(G()->m_bInstructionGlued);
    EXPECT_FALSE(SkipMode());
    EXPECT_TRUE(PlayedOnce(61));
    EXPECT_TRUE(Playing(kPuzzleEnd));
    EXPECT_EQ(Comment(), "Now I can try to repair generator.");
    // The panel can be opened now.
    G()->ShowPuzzle2(kClose, kAtOnce);
    Tap("Target_Zoom4");
    EXPECT_TRUE(G()->m_bZoom4);
}

} // namespace
