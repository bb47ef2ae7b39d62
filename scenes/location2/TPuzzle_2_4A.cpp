#include "scenes/location2/TPuzzle_2_4A.h"

namespace {

const Location2Row kRow = {"Puzzle_2_4A", "puzzle_2_4a", "screen\\Puzzle_2_4A\\layout.xml", 0, STATE_SCREEN_2_4, true, true, true};

} // namespace

TPuzzle_2_4A::TPuzzle_2_4A() : TLocation2Screen(kRow) {}
