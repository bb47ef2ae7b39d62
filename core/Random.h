#pragma once
// The game's 15-bit random generator. Game code was written against a C library rand() that gives
// 0..32767; it calls this one instead so that a seed gives the same sequence on every machine
// (demo playback depends on it).
#include <cstdint>

namespace Vyrn {

inline constexpr int kRandMax = 32767;

// Seeds the generator like srand().
void SeedRand(uint32_t seed);
// The next number in 0..32767.
int Rand();

} // namespace Vyrn
