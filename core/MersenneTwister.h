#pragma once
// The framework's MT19937 generator. The process seeds it with 4357 before anything runs, the
// application's initialisation reseeds it from the tick count and demo playback with the seed stored
// in the demo. Game code draws its numbers from Vyrn::Rand (core/Random.h), not from here.
#include <cstdint>

class MersenneTwister {
public:
    static constexpr int kStateSize = 624;
    static constexpr uint32_t kDefaultSeed = 4357;

    constexpr explicit MersenneTwister(uint32_t seed = kDefaultSeed) { Seed(seed); }

    // The published MT19937 initialisation; a seed of 0 counts as 4357.
    constexpr void Seed(uint32_t seed)
    {
        if (seed == 0)
            seed = kDefaultSeed;
        m_state[0] = seed;
        for (int i = 1; i < kStateSize; ++i)
            m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<uint32_t>(i);
        m_index = kStateSize;
    }

    // The next 32-bit number of the standard MT19937 sequence.
    uint32_t Next();

    uint32_t StateWord(int i) const { return m_state[i]; }
    int Index() const { return m_index; }

private:
    uint32_t m_state[kStateSize] = {};
    int m_index = kStateSize;
};

// The process-wide generator, seeded with 4357 at compile time so it is ready before any other
// global object.
extern MersenneTwister gMersenneTwister;
