// The torn instruction's rules without a scene: the pieces' places and the fit of a dropped piece at
// the edges of the snap, the 45-degree turns coming round, the bit set, and the sample layout's start,
// where every piece lies scattered out of its place.
#include "scenes/location34/Puzzle_3_3b.h"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

using namespace Puzzle_3_3b;

struct FitCase {
    const char* what;
    int piece, rotate, left, top;
    bool fits;
};

class PieceFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PieceFitTest, FitsOnlyUnturnedAndLessThanFifteenPixelsOffOnBothAxes)
{
    const FitCase& c = GetParam();
    int x = -1;
    int y = -1;
    EXPECT_EQ(IsPartInPlace(c.piece, c.rotate, c.left, c.top, &x, &y), c.fits) << c.what;
    // An unturned piece always learns its place, fitting or not.
    if (IsPiece(c.piece) && c.rotate == 0) {
        EXPECT_EQ(x, PlaceOf(c.piece).left) << c.what;
        EXPECT_EQ(y, PlaceOf(c.piece).top) << c.what;
    } else {
        EXPECT_EQ(x, 0) << c.what;
        EXPECT_EQ(y, 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, PieceFitTest,
    ::testing::Values(FitCase{"piece 3 fourteen pixels right", 3, 0, 604, 90, true},
                      FitCase{"piece 3 fifteen pixels right", 3, 0, 605, 90, false},
                      FitCase{"piece 3 fourteen pixels left", 3, 0, 576, 90, true},
                      FitCase{"piece 3 fifteen pixels left", 3, 0, 575, 90, false},
                      FitCase{"piece 3 fourteen off on both axes", 3, 0, 604, 104, true},
                      FitCase{"piece 3 fifteen off below only", 3, 0, 590, 105, false},
                      FitCase{"piece 2 above the board exactly", 2, 0, 166, -101, true},
                      FitCase{"piece 2 turned once exactly on its place", 2, 315, 166, -101, false},
                      FitCase{"piece 2 turned half round", 2, 180, 166, -101, false},
                      FitCase{"piece 4 left of the frame", 4, 0, -9, 217, true},
                      FitCase{"piece 5 on piece 6's place", 5, 0, 436, 264, false},
                      FitCase{"piece 6 thirteen up", 6, 0, 436, 251, true},
                      FitCase{"part 1 is no loose piece", 1, 90, 999, 999, true},
                      FitCase{"piece 7 is none", 7, 0, 0, 0, true},
                      FitCase{"piece 0 is none", 0, 45, 0, 0, true}));

TEST(PieceTurnTest, EachTurnIsFortyFiveDegreesAndEightComeRound)
{
    const int expected[] = {315, 270, 225, 180, 135, 90, 45, 0};
    int rotate = 0;
    for (int turn : expected) {
        rotate = TurnedOnce(rotate);
        EXPECT_EQ(rotate, turn);
    }
    // A turn once right-clicked fits again after seven more.
    rotate = TurnedOnce(0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(IsPartInPlace(2, rotate, 166, -101, nullptr, nullptr)) << i;
        rotate = TurnedOnce(rotate);
    }
    EXPECT_TRUE(IsPartInPlace(2, rotate, 166, -101, nullptr, nullptr));
}

TEST(PieceTurnTest, ATurnReadFromADamagedProfileStaysInOneTurn)
{
    const struct {
        int rotate, turned;
    } cases[] = {{360, 315}, {720, 315}, {-45, 270}, {-400, 275}, {405, 0}, {10, 325}};
    for (const auto& c : cases)
        EXPECT_EQ(TurnedOnce(c.rotate), c.turned) << c.rotate;
}

TEST(PieceSetTest, FivePiecesAndTheCarriedBitMakeTheWhole)
{
    int set = 0;
    for (int piece = kFirstPiece; piece <= kLastPiece; ++piece) {
        EXPECT_FALSE(HasPiece(set, piece)) << piece;
        set = WithPiece(set, piece);
        EXPECT_TRUE(HasPiece(set, piece)) << piece;
    }
    // Five of five without the carried bit are not yet the whole.
    EXPECT_EQ(set, 0x7c);
    EXPECT_NE(set, kComplete);
    EXPECT_EQ(set | kCarriedBit, kComplete);
    // Numbers outside the pieces leave the set alone.
    EXPECT_EQ(WithPiece(0, 1), 0);
    EXPECT_EQ(WithPiece(0, 7), 0);
    EXPECT_FALSE(HasPiece(0x7e, 1));
    EXPECT_FALSE(HasPiece(-1, 31));
}

TEST(PieceSetTest, FourOfFivePlusTheCarriedBitIsNotTheWhole)
{
    for (int missing = kFirstPiece; missing <= kLastPiece; ++missing) {
        int set = kCarriedBit;
        for (int piece = kFirstPiece; piece <= kLastPiece; ++piece)
            if (piece != missing)
                set = WithPiece(set, piece);
        EXPECT_NE(set, kComplete) << missing;
    }
}

// The pieces start where the layout scatters them: none fits, and each lies within the view.
TEST(PieceScatterTest, TheSampleLayoutStartsEveryPieceOutOfPlace)
{
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile((std::string(VYRN_SOURCE_DIR) + "/data/screen/Puzzle_3_3b/layout.xml").c_str()));
    std::set<int> seen;
    int turned = 0;
    for (TiXmlElement* w = doc.RootElement()->FirstChildElement("Widget"); w; w = w->NextSiblingElement("Widget")) {
        const std::string name = w->Attribute("name");
        const std::string prefix = "puzzle_3_3b_part_";
        if (name.rfind(prefix, 0) != 0 || !IsPiece(std::stoi(name.substr(prefix.size()))))
            continue;
        const int piece = std::stoi(name.substr(prefix.size()));
        const auto value = [&](const char* property) {
            TiXmlElement* e = w->FirstChildElement(property);
            return e ? std::stoi(e->Attribute("value")) : 0;
        };
        seen.insert(piece);
        EXPECT_FALSE(IsPartInPlace(piece, value("Rotate"), value("Left"), value("Top"), nullptr, nullptr)) << name;
        turned += value("Rotate") != 0;
        EXPECT_EQ(value("Rotate") % kTurnStep, 0) << name;
        // Its middle inside the zoom frame (112, 42, 800 by 600), clear of the strip.
        const int cx = value("Left") + value("Width") / 2;
        const int cy = value("Top") + value("Height") / 2;
        EXPECT_TRUE(cx > 112 && cx < 912 && cy > 42 && cy < 600) << name;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kPieces));
    EXPECT_GE(turned, 3);
}

} // namespace
