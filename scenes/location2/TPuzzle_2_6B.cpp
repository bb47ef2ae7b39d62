#include "scenes/location2/TPuzzle_2_6B.h"

namespace {

const Location2Row kRow = {"Puzzle_2_6B", "puzzle_2_6b", "screen\\Puzzle_2_6B\\layout.xml", 0, STATE_SCREEN_2_6, true, false, true};

} // namespace

TPuzzle_2_6B::TPuzzle_2_6B() : TLocation2Screen(kRow) {}
