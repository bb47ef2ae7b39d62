/*
 * Checks the 3x3 matrix and the 2D transform built on it. Points are treated as columns, with the
 * offset in the third column, and each new operation acts after the earlier ones. Transform2D
 * keeps separate scale, turn and offset values while it can and switches to a full matrix, marked
 * by m_complex, when it cannot. Its calls only show in m_matrix after BuildMatrix, so each test
 * calls that before reading the matrix. Matrix3 products serve as the reference for longer
 * sequences.
 */
#include "core/Matrix.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Vyrn::Matrix3;
using Vyrn::Transform2D;

// Fills row by row. The iterator is not checked against the end, so callers must pass nine values.
Matrix3 Make(std::initializer_list<float> values)
{
    Matrix3 m;
    auto it = values.begin();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.m[r][c] = *it++;
    return m;
}

void ExpectMatrixNear(const Matrix3& actual, const Matrix3& expected, float tolerance = 1e-5f)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "m[" << r << "][" << c << "]";
}

TEST(Matrix3, MultiplyIsTheOrdinaryProductAndMayWriteIntoAnOperand)
{
    Matrix3 a = Make({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Matrix3 b = Make({9, 8, 7, 6, 5, 4, 3, 2, 1});
    Matrix3 out;
    Matrix3::Multiply(out, a, b);
    ExpectMatrixNear(out, Make({30, 24, 18, 84, 69, 54, 138, 114, 90}));
    // The product has to be complete before the operand is overwritten. Storing the first cell,
    // 30, straight into a would turn the next one from 1*8 + 2*5 + 3*2 = 24 into 30*8 + 2*5 + 3*2
    // = 256.
    Matrix3::Multiply(a, a, b);
    ExpectMatrixNear(a, out);
}

// Fixes the direction of a turn: at 90 degrees, (2, 1) goes to (1, -2). Rotate takes radians,
// whereas Transform2D has RotateDegrees.
TEST(Matrix3, TurnMapsPointsByTheGameFormula)
{
    for (float degrees : {0.0f, 30.0f, 90.0f, 200.0f, -45.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        Matrix3 m;
        m.LoadIdentity();
        m.Rotate(a);
        float x, y;
        m.TransformPoint(2.0f, 1.0f, x, y);
        EXPECT_NEAR(x, 2.0f * std::cos(a) + 1.0f * std::sin(a), 1e-5f) << degrees;
        EXPECT_NEAR(y, -2.0f * std::sin(a) + 1.0f * std::cos(a), 1e-5f) << degrees;
    }
}

TEST(Matrix3, OperationsComposeInTheOrderOfTheCalls)
{
    // Scale, then turn by 90 degrees, then move: (1, 0) -> (2, 0) -> (0, -2) -> (10, 18).
    Matrix3 m;
    m.LoadIdentity();
    m.Scale(2.0f, 2.0f);
    m.Rotate(1.5707964f);
    m.Translate(10.0f, 20.0f);
    float x, y;
    m.TransformPoint(1.0f, 0.0f, x, y);
    EXPECT_NEAR(x, 10.0f, 1e-5f);
    EXPECT_NEAR(y, 18.0f, 1e-5f);
}

TEST(Transform2D, StartsAsTheIdentity)
{
    Transform2D t;
    t.BuildMatrix();
    ExpectMatrixNear(t.m_matrix, Make({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_FALSE(t.m_dirty);
}

TEST(Transform2D, TranslateThenTurnStaysSimpleAndGivesTheWorkedMatrix)
{
    Transform2D t;
    t.Translate(3, 4);
    t.RotateDegrees(90);
    EXPECT_FALSE(t.m_complex);
    t.BuildMatrix();
    // The turn acts on the offset as well: (3, 4) becomes (4, -3), the third column.
    ExpectMatrixNear(t.m_matrix, Make({0, 1, 4, -1, 0, -3, 0, 0, 1}));
    float x, y;
    t.m_matrix.TransformPoint(0, 0, x, y);
    EXPECT_NEAR(x, 4.0f, 1e-5f);
    EXPECT_NEAR(y, -3.0f, 1e-5f);
}

TEST(Transform2D, TranslateAfterATurnMovesLastAndKeepsTheTurnCentre)
{
    Transform2D t;
    t.Translate(3, 4);
    t.RotateDegrees(90);
    t.Translate(100, 200);
    EXPECT_FALSE(t.m_complex);
    // An offset made before the turn and one made after it are stored apart, since only the first
    // is turned. The sum is (4, -3) + (100, 200) = (104, 197).
    EXPECT_EQ(t.m_transX, 3.0f);
    EXPECT_EQ(t.m_postTransX, 100.0f);
    t.BuildMatrix();
    ExpectMatrixNear(t.m_matrix, Make({0, 1, 104, -1, 0, 197, 0, 0, 1}));
}

// The scale must also stretch the earlier offset, 5 * 2 = 10, and this is a case where the
// separate values give way to the full matrix.
TEST(Transform2D, ScaleAfterAnOffsetSwitchesToTheFullMatrix)
{
    Transform2D t;
    t.Translate(5, 0);
    t.Scale(2, 2);
    EXPECT_TRUE(t.m_complex);
    t.BuildMatrix();
    // diag(2, 2, 1) * T(5, 0)
    ExpectMatrixNear(t.m_matrix, Make({2, 0, 10, 0, 2, 0, 0, 0, 1}));
}

TEST(Transform2D, SimpleFormAcceptsOnlyPlainMirrors)
{
    struct Case {
        float sx1, sy1;
        bool second;
        float sx2, sy2;
        bool complex;
    };
    // Where second is false, the last two scale values are unused. The last row shows that uneven
    // positive scales stay simple, with a product of (1, 6).
    const Case cases[] = {
        {-1, 1, false, 0, 0, false},  // one mirror: scale x becomes -1
        {-1, 1, true, -1, 1, true},   // the product would be 1, not -1
        {-2, 1, false, 0, 0, true},
        {1, -1, false, 0, 0, true},   // a negative y never stays simple
        {2, 3, true, 0.5f, 2, false},
    };
    for (const Case& c : cases) {
        Transform2D t;
        t.Scale(c.sx1, c.sy1);
        if (c.second)
            t.Scale(c.sx2, c.sy2);
        EXPECT_EQ(t.m_complex, c.complex) << c.sx1 << "," << c.sy1;
    }

    Transform2D mirror;
    mirror.Scale(-1, 1);
    EXPECT_EQ(mirror.m_scaleX, -1.0f);
    mirror.BuildMatrix();
    ExpectMatrixNear(mirror.m_matrix, Make({-1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Each call is made on both objects in the same order. The second Scale follows an offset, which
// is what forces the switch, and the calls after it must carry on from the converted state.
TEST(Transform2D, EveryPathGivesTheSameMatrixAsPlainProducts)
{
    // Scale, turn, move, scale again, turn again, move again: the full-matrix switch in the middle
    // must not change what the whole sequence does.
    Transform2D t;
    Matrix3 expected;
    expected.LoadIdentity();
    t.Scale(2, 3);
    expected.Scale(2, 3);
    t.Translate(7, -1);
    expected.Translate(7, -1);
    t.RotateDegrees(30);
    expected.Rotate(30 * 0.017453292f);
    t.Scale(0.5f, 0.5f);
    expected.Scale(0.5f, 0.5f);
    t.Translate(-4, 9);
    expected.Translate(-4, 9);
    t.RotateDegrees(-75);
    expected.Rotate(-75 * 0.017453292f);
    EXPECT_TRUE(t.m_complex);
    t.BuildMatrix();
    // Looser than the default tolerance, as rounding adds up over six float operations.
    ExpectMatrixNear(t.m_matrix, expected, 1e-4f);
}

// A turn or a scale after a move that followed a turn or a scale must act on that move too.
TEST(Transform2D, TurnOrScaleAfterAPostMoveStillComposesInCallOrder)
{
    struct Step {
        char op; // 't' translate, 'r' rotate degrees, 's' scale
        float a, b;
    };
    // In the first row the second turn must take the offset (5, 0) to (0, -5). In the second row
    // it grows from (5, 1) to (15, 3). In the third the two mirrors cancel but the offset ends at
    // -4. In the last, two moves after a turn simply add up to (4, 6).
    const std::vector<std::vector<Step>> sequences = {
        {{'r', 90, 0}, {'t', 5, 0}, {'r', 90, 0}},
        {{'s', 2, 2}, {'t', 5, 1}, {'s', 3, 3}},
        {{'s', -1, 1}, {'t', 4, 0}, {'s', -1, 1}},
        {{'r', 30, 0}, {'t', 1, 2}, {'t', 3, 4}},
    };
    for (const auto& steps : sequences) {
        Transform2D t;
        Matrix3 expected;
        expected.LoadIdentity();
        for (const Step& s : steps) {
            if (s.op == 't') {
                t.Translate(s.a, s.b);
                expected.Translate(s.a, s.b);
            } else if (s.op == 'r') {
                t.RotateDegrees(s.a);
                expected.Rotate(s.a * 0.017453292f);
            } else {
                t.Scale(s.a, s.b);
                expected.Scale(s.a, s.b);
            }
        }
        t.BuildMatrix();
        ExpectMatrixNear(t.m_matrix, expected, 1e-4f);
    }
}

TEST(Transform2D, ScaleThenTurnMatchesTheProducts)
{
    Transform2D t;
    t.Scale(2, 2);
    t.RotateDegrees(90);
    // Comes last, so it is neither scaled nor turned. Moving first would take (1, 0) to (2, -4)
    // instead.
    t.Translate(1, 1);
    t.BuildMatrix();
    float x, y;
    t.m_matrix.TransformPoint(1, 0, x, y); // (2, 0) -> (0, -2) -> (1, -1)
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    EXPECT_NEAR(y, -1.0f, 1e-5f);
}

} // namespace
