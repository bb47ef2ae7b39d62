// Scene 1_5's broken statue on the sample data: each piece only after the piece it rests on, the
// comment of a wrong spot, the pieces shown only in the open view, the water once, the human picture
// (also from a game saved while the water began) closing the view as solved.
#include "NestHarness.h"

#include "hogame/TZoomScreenFrame.h"

using namespace nesttest;

namespace {

// Checks the broken statue puzzle of the nest scene by clicks, by the handlers behind them and by
// setting the scene's own flags. A test opens the view first, because the pieces and their spots
// are shown only there. Placing is tested piece by piece against the order the statue demands.
// With all ten flags set, an Update in the scene's own state begins the water, and the end of that
// animation leaves the human picture to pick. Picking it marks the puzzle done and closes the
// view.
class NestStatueTest : public EnteredNestTest {
protected:
    // A failed ASSERT here returns from this helper only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void OpenStatue()
    {
        Target("Target_Puzzle");
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(nest->m_bZoomPuzzle);
    }
    void PlaceAll()
    {
        // Ascending order satisfies the order of the pieces, since each one rests on a lower
        // number.
        for (int n = 1; n <= TScreen_1_5::kParts; ++n)
            ASSERT_TRUE(Place(n)) << n;
    }
};

TEST_F(NestStatueTest, EachPieceGoesInOnlyAfterThePieceItRestsOn)
{
    struct Case {
        int piece;
        int restsOn; // 0: nothing
    };
    // Not a plain chain: 4, 5 and 6 all rest on 3, 7 to 9 follow from 6, and 10 needs only 5.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 3}, {7, 6}, {8, 7}, {9, 8}, {10, 5}};
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    for (const Case& c : cases) {
        // Everything but the piece beneath in place: the piece stays loose.
        for (int k = 0; k < TScreen_1_5::kParts; ++k)
            nest->m_bPuzzlePart[k] = k + 1 != c.restsOn && k + 1 != c.piece;
        // Piece 1 rests on nothing, so there is no state in which it must be refused. For piece 7
        // the loop above has set all but 6 and 7, which shows that the other eight do not make up
        // for the missing one.
        if (c.restsOn > 0) {
            EXPECT_FALSE(Place(c.piece)) << c.piece;
            EXPECT_TRUE(PieceLoose(c.piece)) << c.piece;
        }
        // Only the piece beneath in place: it goes in.
        for (int k = 0; k < TScreen_1_5::kParts; ++k)
            nest->m_bPuzzlePart[k] = k + 1 == c.restsOn;
        // For piece 10 only 5 is set here, so a success proves that 6 to 9 are not needed. For
        // piece 1 no flag is set at all.
        EXPECT_TRUE(Place(c.piece)) << c.piece;
    }
}

TEST_F(NestStatueTest, TenBeforeFiveIsRefusedAndFliesBackThenOneToTenInOrderAllGoIn)
{
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    MoveTo(512, 300);
    Run(100);
    ASSERT_TRUE(ClickShown("puzzlea_part_10"));
    ASSERT_EQ(HeldName(), "puzzlea_part_10");
    // The spot of 10 is clicked with no piece placed, so 5 is missing beneath it.
    ASSERT_TRUE(ClickShown("usable_target_part_10"));
    Run(500);
    // The flags count from 0 and the widget names from 1: piece 10 is entry 9.
    EXPECT_FALSE(nest->m_bPuzzlePart[9]);
    EXPECT_EQ(Held(), nullptr) << "the piece flies back";
    // The refused piece has to be visible again, or the loop below could not click it on its tenth
    // pass.
    EXPECT_EQ(Prop("puzzlea_part_10", "Visible"), "1");
    for (int n = 1; n <= TScreen_1_5::kParts; ++n) {
        ASSERT_TRUE(ClickShown("puzzlea_part_" + std::to_string(n))) << n;
        ASSERT_EQ(HeldName(), "puzzlea_part_" + std::to_string(n));
        ASSERT_TRUE(ClickShown("usable_target_part_" + std::to_string(n))) << n;
        Run(50);
        EXPECT_TRUE(nest->m_bPuzzlePart[n - 1]) << n;
        EXPECT_EQ(Prop("part_" + std::to_string(n), "Color"), "0xffffffff") << n;
        EXPECT_EQ(Prop("puzzlea_part_" + std::to_string(n), "Visible"), "0") << n;
    }
    // No Update is called by hand here: the tenth placing and the frames run after it are enough
    // to begin the water.
    EXPECT_TRUE(nest->m_bWaterOpen);
}

TEST_F(NestStatueTest, AWrongSpotHasItsCommentOnlyBeforeTheFirstPiece)
{
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    // The flag of piece 1 alone decides. Piece 3 held over the spot of 7 is wrong both times, but
    // only the first pass, with nothing placed, gives the comment.
    for (const auto& [placed, comment] :
         {std::pair{false, "Looks like something is lying in pieces here..."}, std::pair{true, ""}}) {
        nest->m_bPuzzlePart[0] = placed;
        ClearComment();
        Hold("puzzlea_part_3");
        Target("usable_target_part_7");
        EXPECT_EQ(Comment(), comment) << placed;
        EXPECT_FALSE(nest->m_bPuzzlePart[2]);
    }
}

TEST_F(NestStatueTest, PiecesShowOnlyInTheOpenViewAndPlacedOnesNeverAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    ASSERT_TRUE(Place(1));
    // A click near the corner of the screen closes the view, as the flag checked below confirms.
    ClickAt(20, 20);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(nest->m_bZoomPuzzle);
    // Piece 1 is placed and piece 2 is still loose, so both kinds are checked for being hidden
    // with the view closed.
    for (int n : {1, 2})
        for (const std::string& w : {"puzzlea_part_" + std::to_string(n), "usable_target_part_" + std::to_string(n)})
            EXPECT_EQ(Prop(w, "Visible"), "0") << w;
    // Opening again must bring back what is still loose and leave out the piece and the spot
    // already used.
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    EXPECT_EQ(Prop("puzzlea_part_1", "Visible"), "0");
    EXPECT_EQ(Prop("usable_target_part_1", "Visible"), "0");
    EXPECT_EQ(Prop("puzzlea_part_2", "Visible"), "1");
    EXPECT_EQ(Prop("usable_target_part_2", "Visible"), "1");
    EXPECT_EQ(Prop("part_1", "Color"), "0xffffffff");
}

TEST_F(NestStatueTest, TheWaterBeginsOnceAndOnlyInTheScenesOwnState)
{
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    for (int k = 0; k < TScreen_1_5::kParts; ++k)
        nest->m_bPuzzlePart[k] = true;
    // Only the state number is changed, not the scene, so the Update below runs with all ten
    // pieces in place and just the state wrong.
    app->m_iState = STATE_SCREEN_1_1;
    nest->Update();
    EXPECT_FALSE(nest->m_bWaterOpen) << "not outside state 12";
    app->m_iState = STATE_SCREEN_1_5;
    nest->Update();
    EXPECT_TRUE(nest->m_bWaterOpen);
    EXPECT_TRUE(Playing(kWaterBegin));
    EXPECT_EQ(Prop("water_2", "Visible"), "1");
    // The picture becomes pickable once the beginning of the water has played out.
    ASSERT_TRUE(RunOut(kWaterBegin));
    EXPECT_TRUE(HasPickable("puzzlea_human_2"));
    nest->Update();
    EXPECT_FALSE(Playing(kWaterBegin)) << "once";
    // Counts the records instead of asking whether there is one, as a second Update could
    // otherwise add the picture twice unnoticed.
    int pictures = 0;
    for (const PickableObject& p : nest->m_PickableObjects)
        pictures += p.widgetName == "puzzlea_human_2";
    EXPECT_EQ(pictures, 1);
}

TEST_F(NestStatueTest, AGameSavedWhileTheWaterBeginsGivesThePictureAfterLoading)
{
    ASSERT_NO_FATAL_FAILURE(OpenStatue());
    for (int k = 0; k < TScreen_1_5::kParts; ++k)
        nest->m_bPuzzlePart[k] = true;
    nest->Update();
    ASSERT_TRUE(Playing(kWaterBegin));
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadAgain());
    // The pointer is fetched again after loading, before anything is read from the scene.
    nest = Nest();
    ASSERT_TRUE(nest->m_bWaterOpen);
    // The save holds the water as open but was made before the picture was there, so the loaded
    // scene has to supply it itself.
    ASSERT_TRUE(RunUntil([&] { return HasPickable("puzzlea_human_2"); }, 5000));
    EXPECT_TRUE(nest->m_bZoomPuzzle);
    ClearComment();
    Pick("puzzlea_human_2");
    EXPECT_TRUE(nest->m_bPuzzleDone);
    EXPECT_TRUE(ClosingSolved());
    EXPECT_FALSE(HasTarget("Target_Puzzle"));
    // The view closes over some frames and the item arrives in the inventory later, so each is
    // waited for with a limit of its own.
    ASSERT_TRUE(RunUntil([&] { return !nest->m_bZoomPuzzle; }, 5000));
    ASSERT_TRUE(RunUntil([&] { return HasItem("inventory_human_2"); }, 5000));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Prop("Particle_puzzle_1_5a", "Visible"), "0");
    EXPECT_EQ(SavedNow("m_bPuzzleDone"), "1");
}

} // namespace
