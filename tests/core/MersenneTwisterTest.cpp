/*
 * Checks seeding apart from drawing by comparing the generator's state words and index directly,
 * then compares its draws with std::mt19937. The global generator is read here but not drawn from,
 * so its index still shows a fresh state.
 */
#include "core/MersenneTwister.h"

#include <gtest/gtest.h>
#include <random>

namespace {

TEST(MersenneTwister, TheGlobalGeneratorIsSeededWith4357BeforeAnythingRuns)
{
    const MersenneTwister reference(4357);
    for (int i = 0; i < MersenneTwister::kStateSize; ++i)
        ASSERT_EQ(gMersenneTwister.StateWord(i), reference.StateWord(i)) << i;
    EXPECT_EQ(gMersenneTwister.Index(), 624);
    EXPECT_EQ(gMersenneTwister.StateWord(0), 4357u);
}

TEST(MersenneTwister, SeedZeroCountsAs4357)
{
    MersenneTwister zero(1);
    zero.Seed(0);
    const MersenneTwister reference(4357);
    for (int i = 0; i < MersenneTwister::kStateSize; ++i)
        ASSERT_EQ(zero.StateWord(i), reference.StateWord(i)) << i;
}

TEST(MersenneTwister, AnySeedGivesThePublishedSequence)
{
    for (uint32_t seed : {1u, 4357u, 5489u, 123456789u, 0xFFFFFFFFu}) {
        MersenneTwister ours(seed);
        // State word 1 follows from the seed alone: for seed 1 it is 1812433253 * 1 + 1 =
        // 1812433254.
        EXPECT_EQ(ours.StateWord(1), 1812433253u * (seed ^ (seed >> 30)) + 1u);
        std::mt19937 published(seed);
        // 2000 draws run through the 624-word state three times, so the refills are compared too.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(ours.Next(), published()) << "seed " << seed << " draw " << i;
    }
    // The published first draw for the reference seed.
    MersenneTwister standard(5489);
    EXPECT_EQ(standard.Next(), 3499211612u);
}

TEST(MersenneTwister, ReseedingStartsOver)
{
    MersenneTwister mt(77);
    const uint32_t first = mt.Next();
    mt.Next();
    mt.Seed(77);
    EXPECT_EQ(mt.Index(), 624);
    EXPECT_EQ(mt.Next(), first);
}

} // namespace
