/*
 * Checks the built-in hand and drag cursors bit by bit: Pixel turns the two masks into one colour,
 * and the test looks at the hot spots, a few known pixels and the amount of black and white.
 */
#include "app/OwnCursors.h"

#include <gtest/gtest.h>

namespace {

// 0 transparent, 1 black, 2 white.
int Pixel(const Vyrn::MonochromeCursor& c, int x, int y)
{
    // A row is 32 pixels in 4 bytes, the leftmost pixel in the highest bit. Pixel 11, 4 is in byte
    // 4 * 4 + 1 = 17, bit 0x80 >> 3 = 0x10.
    const int byte = y * 4 + x / 8;
    const int bit = 0x80 >> (x % 8);
    const bool keep = c.andMask[byte] & bit;
    const bool flip = c.xorMask[byte] & bit;
    EXPECT_FALSE(keep && flip) << x << "," << y; // no inverted pixels in our cursors
    return keep ? 0 : (flip ? 2 : 1);
}

TEST(OwnCursors, HandsWithTheirHotSpots)
{
    const Vyrn::MonochromeCursor hand = Vyrn::MakeHandCursor();
    EXPECT_EQ(hand.hotX, 11);
    EXPECT_EQ(hand.hotY, 4);
    EXPECT_EQ(Pixel(hand, 11, 4), 1); // the tip of the raised finger
    EXPECT_EQ(Pixel(hand, 11, 3), 0);
    EXPECT_EQ(Pixel(hand, 11, 6), 2);

    const Vyrn::MonochromeCursor drag = Vyrn::MakeDragCursor();
    EXPECT_EQ(drag.hotX, 15);
    EXPECT_EQ(drag.hotY, 10);
    EXPECT_EQ(Pixel(drag, 15, 10), 2); // inside the palm

    // The lower bounds catch an empty or nearly empty shape without fixing its exact drawing.
    for (const Vyrn::MonochromeCursor* c : {&hand, &drag}) {
        int black = 0;
        int white = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int p = Pixel(*c, x, y);
                black += p == 1;
                white += p == 2;
            }
        EXPECT_GT(black, 40);
        EXPECT_GT(white, 80);
        // Outside the shape everything shows the screen.
        EXPECT_EQ(Pixel(*c, 0, 0), 0);
        EXPECT_EQ(Pixel(*c, 31, 31), 0);
    }
}

} // namespace
