/*
 * Tests the rectangle intersections and the packing of colours into 32 bits. In both rectangle
 * types, touching edges keep a zero-sized overlap in place, while a gap gives the all-zero
 * rectangle.
 */
#include "base/VyrnTypes.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using Vyrn::Rect;

TEST(Rect, IntersectionTable)
{
    // Rectangles are x, y, width, height. In the negative case x runs from -5 to 5 and from -10 to
    // -2, so the overlap starts at -5 and is 3 wide.
    struct Case {
        const char* what;
        Rect a, b, expected;
    } cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {"inside", {0, 0, 100, 100}, {10, 20, 5, 6}, {10, 20, 5, 6}},
        {"touching edges keep a zero width", {0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
        {"apart is all zeros", {0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
        {"apart vertically", {0, 0, 10, 10}, {0, 20, 5, 5}, {0, 0, 0, 0}},
        {"negative origin", {-5, -5, 10, 10}, {-10, 0, 8, 8}, {-5, 0, 3, 5}},
        {"huge rectangles do not wrap", {INT_MAX - 5, 0, INT_MAX, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rect::Intersection(c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(Rect::Intersection(c.b, c.a), c.expected) << c.what << " (swapped)";
    }
}

TEST(Color, PacksAsArgbAndBack)
{
    // The arguments are red, green, blue, alpha, but alpha lands in the top byte.
    const Vyrn::Color c(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.ToInt(), 0x78123456u);
    EXPECT_EQ(Vyrn::Color::FromInt(0x78123456u), c);
    EXPECT_EQ(Vyrn::Color().m_alpha, 255);
    EXPECT_EQ(Vyrn::gColorWhite.ToInt(), 0xFFFFFFFFu);
}

TEST(DoubleRect, IntersectionKeepsExactZeroAndDropsNegative)
{
    using Vyrn::DoubleRect;
    EXPECT_EQ(DoubleRect::Intersection({0, 0, 1.5, 1.5}, {1.5, 0, 1, 1}), DoubleRect(1.5, 0, 0, 1));
    // The gap would give a width of 1 - 1.25 = -0.25.
    EXPECT_EQ(DoubleRect::Intersection({0, 0, 1, 1}, {1.25, 0, 1, 1}), DoubleRect());
}

} // namespace
