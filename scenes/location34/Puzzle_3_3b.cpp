/*
 * Checks a dropped piece against a table of places and keeps the placed pieces as bits of an int;
 * a number outside the pieces' range leaves the set unchanged.
 */
#include "scenes/location34/Puzzle_3_3b.h"

#include <cstdlib>

namespace Puzzle_3_3b {

namespace {

constexpr int kFullTurn = 360;

} // namespace

bool IsPiece(int piece) { return piece >= kFirstPiece && piece <= kLastPiece; }

Place PlaceOf(int piece) { return IsPiece(piece) ? kPlaces[piece - kFirstPiece] : Place{0, 0}; }

int TurnedOnce(int rotate)
{
    // The full turn added before the step keeps 0 from going negative: 0 gives 315.
    return (rotate % kFullTurn + kFullTurn - kTurnStep) % kFullTurn;
}

bool IsPartInPlace(int piece, int rotate, int left, int top, int* x, int* y)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (!IsPiece(piece))
        return true;
    if (rotate != 0)
        return false;
    const Place place = PlaceOf(piece);
    if (x)
        *x = place.left;
    if (y)
        *y = place.top;
    // x and y already hold the place even when this distance test fails.
    return std::abs(left - place.left) < kSnapDistance && std::abs(top - place.top) < kSnapDistance;
}

int WithPiece(int set, int piece) { return IsPiece(piece) ? set | (1 << piece) : set; }

bool HasPiece(int set, int piece) { return IsPiece(piece) && (set & (1 << piece)) != 0; }

} // namespace Puzzle_3_3b
