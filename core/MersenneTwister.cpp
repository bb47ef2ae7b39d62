/*
 * Produces the MT19937 sequence: Next hands out one tempered state word per call and renews the
 * state when all are used.
 */
#include "core/MersenneTwister.h"

constinit MersenneTwister gMersenneTwister(MersenneTwister::kDefaultSeed);

uint32_t MersenneTwister::Next()
{
    constexpr int kShift = 397;
    constexpr uint32_t kMatrixA = 0x9908B0DFu;
    constexpr uint32_t kUpper = 0x80000000u;
    constexpr uint32_t kLower = 0x7FFFFFFFu;

    // Seed leaves m_index at 624, so the first call after seeding already renews the state.
    if (m_index >= kStateSize) {
        for (int i = 0; i < kStateSize; ++i) {
            const uint32_t y = (m_state[i] & kUpper) | (m_state[(i + 1) % kStateSize] & kLower);
            m_state[i] = m_state[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        m_index = 0;
    }
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
