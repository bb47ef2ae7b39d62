/*
 * Tests small value helpers: text formatting, square root, vector normalizing, a damped spring and
 * two case-blind comparisons. The spring tests compare StepDampedSpring with the same integration
 * written out by hand, and cover its time cap, its snap to rest and its stop at the target. The
 * two comparisons fold case in opposite directions, so they disagree on where an underscore sorts.
 */
#include "core/ValueUtil.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

TEST(ValueToString, WritesPlainDefaultFormattedValues)
{
    EXPECT_EQ(ValueToString<int>(0), "0");
    EXPECT_EQ(ValueToString<int>(-42), "-42");
    EXPECT_EQ(ValueToString<int>(1234567), "1234567"); // never grouped
    EXPECT_EQ(ValueToString<unsigned>(4294967295u), "4294967295");
    EXPECT_EQ(ValueToString("coin"), "coin");
    EXPECT_EQ(ValueToString<float>(0.5f), "0.5");
    EXPECT_EQ(ValueToString<float>(1.0f / 3.0f), "0.333333");
}

TEST(FloatSqrt, IsTheSquareRootAndNaNForNegatives)
{
    EXPECT_DOUBLE_EQ(FloatSqrt(16.0f), 4.0);
    // The expected root is taken in double, so a result rounded to float would fail.
    EXPECT_DOUBLE_EQ(FloatSqrt(2.0f), std::sqrt(2.0));
    EXPECT_TRUE(std::isnan(FloatSqrt(-1.0f)));
}

TEST(NormalizeVector3, ScalesToUnitLengthAndReturnsTheOldLength)
{
    struct Case {
        float x, y, z;
        float length;
        float ux, uy, uz;
    };
    const Case cases[] = {
        {3, 4, 0, 5, 0.6f, 0.8f, 0},
        {0, 0, -2, 2, 0, 0, -1},
        {1e-3f, 0, 0, 1e-3f, 1, 0, 0},        // too short for the squares: the scaled path
        {0, 3e-4f, 4e-4f, 5e-4f, 0, 0.6f, 0.8f},
    };
    for (const Case& c : cases) {
        // Normalizing works in place, so copies keep the case's own values for the failure
        // message.
        float x = c.x, y = c.y, z = c.z;
        // The tolerance scales with the length: for 5e-4 it is 5e-9, where a fixed one would let a
        // wrong length pass.
        EXPECT_NEAR(NormalizeVector3(x, y, z), c.length, c.length * 1e-5f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(x, c.ux, 1e-6f);
        EXPECT_NEAR(y, c.uy, 1e-6f);
        EXPECT_NEAR(z, c.uz, 1e-6f);
    }
}

TEST(NormalizeVector3, LeavesTheNullAndTinyVectorsAlone)
{
    float v[3] = {0, 0, 0};
    EXPECT_EQ(NormalizeVector3(v), 0.0f);
    EXPECT_EQ(v[0], 0.0f);
    // The length is about 1.4e-11, which counts as zero: the result is 0 and the components stay
    // unscaled.
    float x = 1e-11f, y = -1e-11f, z = 0;
    EXPECT_EQ(NormalizeVector3(x, y, z), 0.0f);
    EXPECT_EQ(x, 1e-11f);
    EXPECT_EQ(y, -1e-11f);
}

// Damping 20 is twice the square root of stiffness 100, which is critical damping: released at
// rest, the spring settles without swinging past the target.
DampedSpring MakeSpring(float position, float target)
{
    DampedSpring s;
    s.m_stiffness = 100.0f;
    s.m_damping = 20.0f;
    s.m_position = position;
    s.m_target = target;
    s.m_restDistance = 0.001f;
    s.m_restSpeed = 0.001f;
    return s;
}

// The same Euler sub-steps written out by hand.
void StepByHand(DampedSpring& s, int steps, float step)
{
    for (int i = 0; i < steps; ++i) {
        // The velocity is updated first and the position then uses the new velocity. Swapping the
        // two lines gives different numbers.
        s.m_velocity += (-s.m_stiffness * (s.m_position - s.m_target) - s.m_damping * s.m_velocity) * step;
        s.m_position += s.m_velocity * step;
    }
}

TEST(StepDampedSpring, ALongFrameAdvancesOnlyATenthOfASecondInCentisecondSteps)
{
    DampedSpring spring = MakeSpring(10.0f, 0.0f);
    DampedSpring byHand = spring;
    StepDampedSpring(spring, 0.25f);
    // 0.25 s is cut to 0.1 s, which makes ten steps of 0.01 s.
    StepByHand(byHand, 10, 0.01f);
    EXPECT_NEAR(spring.m_position, byHand.m_position, 1e-3f);
    EXPECT_NEAR(spring.m_velocity, byHand.m_velocity, 1e-2f);

    // 0.1 s and 0.25 s are the same step.
    DampedSpring capped = MakeSpring(10.0f, 0.0f);
    StepDampedSpring(&capped, 0.1f);
    EXPECT_FLOAT_EQ(capped.m_position, spring.m_position);
}

TEST(StepDampedSpring, AShortFrameIsOneStepOfItsOwnLength)
{
    DampedSpring spring = MakeSpring(1.0f, 0.0f);
    StepDampedSpring(spring, 0.004f);
    // v = -100 * 1 * 0.004 = -0.4; x = 1 - 0.4 * 0.004
    EXPECT_FLOAT_EQ(spring.m_velocity, -0.4f);
    EXPECT_FLOAT_EQ(spring.m_position, 1.0f - 0.0016f);
}

TEST(StepDampedSpring, SnapsToRestWhenCloseAndSlowWhateverTheFrame)
{
    for (float dt : {0.0f, 0.016f, 5.0f}) {
        // Distance and speed are both 0.0005, below the rest limits of 0.001, so the spring snaps
        // even when no time passes.
        DampedSpring spring = MakeSpring(5.0005f, 5.0f);
        spring.m_velocity = 0.0005f;
        StepDampedSpring(spring, dt);
        EXPECT_EQ(spring.m_position, 5.0f);
        EXPECT_EQ(spring.m_velocity, 0.0f);
    }
}

TEST(StepDampedSpring, StopsOnTheTargetWhenItCrossesWithTheFlag)
{
    DampedSpring spring = MakeSpring(0.1f, 0.0f);
    spring.m_velocity = -50.0f; // crosses in the first sub-step
    spring.m_stopAtCrossing = true;
    StepDampedSpring(spring, 0.1f);
    EXPECT_EQ(spring.m_position, 0.0f);
    EXPECT_EQ(spring.m_velocity, 0.0f);

    DampedSpring free = MakeSpring(0.1f, 0.0f);
    free.m_velocity = -50.0f;
    // One step by hand: v = -50 + (-10 + 1000) * 0.01 = -40.1, so x = 0.1 - 0.401 = -0.301, past
    // the target.
    StepDampedSpring(free, 0.01f);
    EXPECT_LT(free.m_position, 0.0f); // without the flag it overshoots
}

TEST(StepDampedSpring, ZeroOrNegativeTimeChangesNothingAwayFromRest)
{
    // Far enough from the target that the snap to rest cannot hide a change.
    DampedSpring spring = MakeSpring(3.0f, 0.0f);
    spring.m_velocity = 1.0f;
    StepDampedSpring(spring, 0.0f);
    StepDampedSpring(spring, -1.0f);
    EXPECT_EQ(spring.m_position, 3.0f);
    EXPECT_EQ(spring.m_velocity, 1.0f);
}

TEST(CompareNoCase, OrdersLettersAsUpperCase)
{
    EXPECT_EQ(CompareNoCase("Anna", "ANNA"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
    EXPECT_GT(CompareNoCase("abc", "AB"), 0);
    // An underscore sorts after every letter.
    EXPECT_GT(CompareNoCase("_", "z"), 0);
    // In ASCII the underscore (95) lies between 'Z' (90) and 'a' (97), so folding to upper case
    // puts it after the letters and folding to lower case puts it before them.
    EXPECT_GT(CompareNoCase("_", "Z"), 0);
}

TEST(LessNoCase, OrdersWithoutRegardToCase)
{
    EXPECT_TRUE(LessNoCase("apple", "Banana"));
    EXPECT_FALSE(LessNoCase("Banana", "apple"));
    // Neither spelling is less than the other, which is how std::map recognises equal keys.
    EXPECT_FALSE(LessNoCase("IMAGE", "image"));
    EXPECT_FALSE(LessNoCase("image", "IMAGE"));
    EXPECT_TRUE(LessNoCase("img", "IMG_1"));
    // Letters fold to lower case here: an underscore sorts before them.
    EXPECT_TRUE(LessNoCase("_", "a"));
    EXPECT_TRUE(LessNoCase("_", "A"));

    std::map<std::string, int, LessNoCaseCompare> names;
    names["Hint_Button"] = 1;
    // Finds the entry made above and overwrites its 1 with 2; the map keeps the first spelling as
    // its key.
    names["HINT_BUTTON"] = 2;
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(names["hint_button"], 2);
}

} // namespace
