/*
 * Pins the exact draws after a seed, so a changed algorithm fails here.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SeedOneGivesTheRuntimeSequenceTheGameWasTunedOn)
{
    Vyrn::SeedRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(Vyrn::Rand(), value);
}

TEST(Random, ReseedingRepeatsTheSequenceAndStaysInRange)
{
    Vyrn::SeedRand(4357);
    // Keeps the first 100 draws, to be compared after seeding again with the same value.
    int first[100];
    for (int& v : first) {
        v = Vyrn::Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Vyrn::kRandMax);
    }
    Vyrn::SeedRand(4357);
    for (int v : first)
        EXPECT_EQ(Vyrn::Rand(), v);
}

} // namespace
