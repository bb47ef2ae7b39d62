/*
 * Runs the sine ease and the quadratic solver over tables of inputs, including values outside 0 to
 * 1 and equations that are not solved.
 */
#include "layout/LayerMath.h"

#include <gtest/gtest.h>

namespace {

TEST(LayerMathTest, SineEaseRisesFromZeroToOneThroughOneHalf)
{
    // The input is not clamped: 2 gives 0 and -1 gives 1, as the cosine wave goes on.
    const struct {
        float t;
        float expected;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.25f, 0.1464466f}, {2.0f, 0.0f}, {-1.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SineEase(c.t), c.expected, 1e-6f) << "t = " << c.t;
}

TEST(LayerMathTest, SolveQuadraticGivesBothRootsOrLeavesTheOutputsAlone)
{
    const struct {
        float a, b, c;
        bool solved;
        float root1, root2;
    } cases[] = {
        {1, -3, 2, true, 2, 1},
        {1, 2, 1, true, -1, -1},
        {-1, 0, 4, true, -2, 2},
        {1, 0, 1, false, 0, 0},         // no real root
        {0, 2, 1, false, 0, 0},         // linear: not treated
        {0.0000004f, 2, 0, false, 0, 0}, // |2a| below the threshold
    };
    for (const auto& c : cases) {
        // The value 99 shows whether an output was written. The first root takes the plus sign:
        // for 1, -3, 2 it is (3 + 1) / 2 = 2.
        float r1 = 99.0f, r2 = 99.0f;
        EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, r1, r2), c.solved) << c.a << " " << c.b << " " << c.c;
        EXPECT_FLOAT_EQ(r1, c.solved ? c.root1 : 99.0f);
        EXPECT_FLOAT_EQ(r2, c.solved ? c.root2 : 99.0f);
    }
}

} // namespace
