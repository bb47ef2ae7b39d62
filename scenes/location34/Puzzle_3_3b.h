#pragma once
// The torn instruction of the generator: where each of its five loose pieces belongs, the 45-degree
// turns of a carried piece, the fit of a dropped one and the bit set of the pieces in place. Plain
// functions, so that the rules hold without a scene.
namespace Puzzle_3_3b {

// The loose pieces are numbered 2 to 6 ("puzzle_3_3b_part_2" ... "_6"); part 1 is glued on the board.
inline constexpr int kFirstPiece = 2;
inline constexpr int kLastPiece = 6;
inline constexpr int kPieces = kLastPiece - kFirstPiece + 1;
// Bit 1 of the set: a mouse-down came while a piece was carried.
inline constexpr int kCarriedBit = 1 << 1;
// Bits 1 to 6: every piece in place.
inline constexpr int kComplete = 0x7e;
// A dropped piece snaps when it lies less than this many pixels off its place on both axes.
inline constexpr int kSnapDistance = 15;
inline constexpr int kTurnStep = 45;

// A piece's "Left" and "Top" in place.
struct Place {
    int left;
    int top;
};

// The places of pieces 2 to 6, in order.
inline constexpr Place kPlaces[kPieces] = {{166, -101}, {590, 90}, {-9, 217}, {251, 144}, {436, 264}};

bool IsPiece(int piece);
// The place of piece 2 to 6; {0, 0} for any other number.
Place PlaceOf(int piece);
// A right click's turn of the carried piece: 45 degrees back, kept in 0 to 359 (a damaged turn read
// from a profile still comes round).
int TurnedOnce(int rotate);
// Whether the piece lying unturned at (left, top) fits its place; x and y get the place (0 and 0 when
// it does not count: a turned piece). A number outside 2 to 6 counts as in place.
bool IsPartInPlace(int piece, int rotate, int left, int top, int* x, int* y);
// The bit set with the piece's bit added.
int WithPiece(int set, int piece);
bool HasPiece(int set, int piece);

} // namespace Puzzle_3_3b
