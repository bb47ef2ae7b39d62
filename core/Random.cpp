#include "core/Random.h"

#include <atomic>

namespace Vyrn {
namespace {
// The linear congruential step of the C run-time the game was written for.
std::atomic<uint32_t> gRandState{1};
} // namespace

void SeedRand(uint32_t seed) { gRandState = seed; }

int Rand()
{
    uint32_t state = gRandState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!gRandState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

} // namespace Vyrn
