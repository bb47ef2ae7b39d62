#pragma once
// Which vector instructions the memory image's drawing loops use. Every vectorised loop has a portable
// twin that is always built: the best level the processor offers is taken at start (as SDL picks its
// blitters), and the tests select each level in turn so that every twin is held to the same results.
#include <vector>

namespace Vyrn::Simd {

enum class Level : int { Portable = 0, Sse2 = 1, Avx2 = 2 };

// The best level both this build and this processor offer.
Level Best();

// The level the drawing loops use now.
Level Current();

// Makes the loops use `level`, or the best one offered when that is lower; returns the level in force.
Level Select(Level level);

// Every level this build and this processor offer, lowest first.
std::vector<Level> Available();

const char* Name(Level level);

} // namespace Vyrn::Simd
