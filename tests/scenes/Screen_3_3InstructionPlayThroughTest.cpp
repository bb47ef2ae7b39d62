// The torn instruction played by mouse on the sample data from a fixture profile loaded as Play loads
// it: the board opened, each piece's place read off the board (the chalk line round the faded print
// the piece carries), pieces picked up, turned with the right button and dropped with the left, the
// game saved and loaded mid-puzzle with the view open, the last pieces glued; and a run that skips
// once the hint button's skip has charged. The scene's element is read back from the saved profile.
#include "GeneratorHarness.h"
#include "scenes/InstructionByEye.h"

#include <map>
#include <string>

using namespace gentest;
using gametest::InstructionPiece;

namespace {

constexpr const char* kFixture = "GeneratorInstructionOnBoard.xml";

constexpr const char* kLayout = "screen\\Puzzle_3_3b\\layout.xml";

class InstructionPlayThroughTest : public GeneratorHarness {
protected:
    std::string SavedPiece(int n, const char* suffix)
    {
        return Saved("Screen_3_3", (InstructionPiece(n) + suffix).c_str());
    }
    // Each loose piece's place as the board shows it, read once the board is open.
    void ReadPlaces()
    {
        for (int n = 2; n <= 6; ++n) {
            const auto seen = p34screen::PiecePlaceSeen(kLayout, InstructionPiece(n));
            ASSERT_TRUE(seen.has_value()) << "no place on the board shows the print of piece " << n;
            places[n] = *seen;
        }
    }
    // Placed with the given miss from its place.
    void Place(int n, int dx = 0, int dy = 0) { PlacePiece(n, places.at(n).first + dx, places.at(n).second + dy); }
    std::map<int, std::pair<int, int>> places;
};

TEST_F(InstructionPlayThroughTest, PiecesCarriedTurnedAndDroppedGlueTheInstructionAcrossAReload)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile(kFixture, kGenerator));
    ASSERT_FALSE(G()->m_bInstructionGlued);
    ASSERT_NO_FATAL_FAILURE(OpenInstructionBoard());
    ASSERT_NO_FATAL_FAILURE(ReadPlaces());
    EXPECT_TRUE(app->m_HintManager->m_bSkipMode);

    // Piece 3 lies unturned: dropped 15 off it stays loose, 14 off it snaps.
    ASSERT_NO_FATAL_FAILURE(Place(3, 15, 0));
    EXPECT_EQ(G()->m_iPuzzlePartSet, 2);
    EXPECT_EQ(IntProp(InstructionPiece(3), "Left"), 605);
    ASSERT_NO_FATAL_FAILURE(Place(3, 14, 0));
    EXPECT_EQ(G()->m_iPuzzlePartSet, 2 | 1 << 3);
    EXPECT_EQ(IntProp(InstructionPiece(3), "Left"), 590);

    // Piece 2 turned a quarter: dropped on its place still turned, it stays loose.
    ASSERT_NO_FATAL_FAILURE(PickUpPiece(2));
    PressHere(kRightButton);
    EXPECT_EQ(IntProp(InstructionPiece(2), "Rotate"), 45);
    ASSERT_NO_FATAL_FAILURE(CarryPieceTo(2, places.at(2).first, places.at(2).second));
    PressHere(kLeftButton);
    EXPECT_EQ(G()->m_iDraggedPart, 0);
    EXPECT_EQ(G()->m_iPuzzlePartSet & 1 << 2, 0);
    EXPECT_EQ(IntProp(InstructionPiece(2), "Top"), places.at(2).second);

    SaveNow();
    EXPECT_EQ(Saved("Screen_3_3", "m_bPuzzle2"), "1");
    EXPECT_EQ(Saved("Screen_3_3", "m_iPuzzlePartSet"), "10");
    EXPECT_EQ(SavedPiece(3, "_left"), "590");
    EXPECT_EQ(SavedPiece(3, "_top"), "90");
    EXPECT_EQ(SavedPiece(2, "_rotate"), "45");
    EXPECT_EQ(SavedPiece(2, "_top"), "-101");
    EXPECT_EQ(SavedPiece(4, "_rotate"), "315");

    // Loaded again, the view is open with the pieces where they lay.
    ASSERT_TRUE(app->LoadGame(ProfileFile()));
    Run(1500);
    ASSERT_EQ(app->m_iState, kGenerator);
    ASSERT_TRUE(G()->m_bPuzzle2);
    EXPECT_EQ(IntProp(InstructionPiece(2), "Rotate"), 45);
    EXPECT_EQ(IntProp(InstructionPiece(3), "Left"), 590);
    EXPECT_EQ(TargetCursor(InstructionPiece(3)), -1);
    EXPECT_EQ(TargetCursor(InstructionPiece(2)), 14);

    // Piece 2 picked up where it lies above the board, turned upright, and the rest.
    MoveTo(400, 300);
    Run(50);
    ASSERT_NO_FATAL_FAILURE(Place(2));
    for (int n : {4, 5})
        ASSERT_NO_FATAL_FAILURE(Place(n, -7, 9));
    EXPECT_FALSE(G()->m_bInstructionGlued);
    MarkLooping(61);
    ASSERT_NO_FATAL_FAILURE(Place(6));
    EXPECT_TRUE(G()->m_bInstructionGlued);
    EXPECT_EQ(G()->m_iPuzzlePartSet, 0x7e);
    EXPECT_TRUE(PlayedOnce(61));
    EXPECT_EQ(Comment(), "Now I can try to repair generator.");
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    SaveNow();
    EXPECT_EQ(Saved("Screen_3_3", "m_bInstructionGlued"), "1");
    EXPECT_EQ(Saved("Screen_3_3", "m_iPuzzlePartSet"), "126");
    for (int n = 2; n <= 6; ++n) {
        EXPECT_EQ(SavedPiece(n, "_rotate"), "0") << n;
        EXPECT_EQ(SavedPiece(n, "_left"), std::to_string(places.at(n).first)) << n;
        EXPECT_EQ(SavedPiece(n, "_top"), std::to_string(places.at(n).second)) << n;
    }

    // Closed, the generator's panel opens.
    ASSERT_NO_FATAL_FAILURE(ClickShown("global_zoom_frame_close_button"));
    ASSERT_TRUE(RunUntil([&] { return !G()->m_bPuzzle2; }, 3000));
    Run(1000);
    ASSERT_NO_FATAL_FAILURE(ClickInScene("Target_Zoom4"));
    Run(1200);
    EXPECT_TRUE(G()->m_bZoom4);
}

TEST_F(InstructionPlayThroughTest, TheSkipGluesTheInstructionOnceItHasCharged)
{
    ASSERT_NO_FATAL_FAILURE(LoadProfile(kFixture, kGenerator));
    ASSERT_NO_FATAL_FAILURE(OpenInstructionBoard());
    ASSERT_NO_FATAL_FAILURE(ReadPlaces());
    ASSERT_TRUE(app->m_HintManager->m_bSkipMode);
    ASSERT_NO_FATAL_FAILURE(Place(3));
    // Not yet charged: the button does nothing.
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(100);
    EXPECT_FALSE(G()->m_bInstructionGlued);
    clock->AdvanceMs(180000);
    Run(100);
    ASSERT_TRUE(Click("GAMEMENU_Hint"));
    Run(300);
    EXPECT_TRUE(G()->m_bInstructionGlued);
    EXPECT_FALSE(app->m_HintManager->m_bSkipMode);
    SaveNow();
    EXPECT_EQ(Saved("Screen_3_3", "m_iPuzzlePartSet"), "126");
    EXPECT_EQ(Saved("Screen_3_3", "m_bInstructionGlued"), "1");
    for (int n = 2; n <= 6; ++n) {
        EXPECT_EQ(SavedPiece(n, "_rotate"), "0") << n;
        EXPECT_EQ(SavedPiece(n, "_left"), std::to_string(places.at(n).first)) << n;
    }
    // A glued piece only comments.
    ClearComment();
    ASSERT_TRUE(ClickShown(InstructionPiece(5)));
    Run(50);
    EXPECT_EQ(G()->m_iDraggedPart, 0);
    EXPECT_EQ(Comment(), "I should use this instruction to fix generetor and go down to the mine.");
}

} // namespace
