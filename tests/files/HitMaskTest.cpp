/*
 * Builds small pictures with chosen alphas, turns them into hit masks and checks which points
 * count as hits. A mask keeps one bit per pixel, eight to a byte with the leftmost pixel in the
 * lowest bit, and each row starts on a new byte. Some tests ask point by point, others read the
 * packed bytes themselves, so that both the answers and the layout are pinned.
 */
#include "files/HitMask.h"

#include "files/ImageLib.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A picture whose pixels take their alpha from the function.
template <typename F>
std::unique_ptr<ImageLib::Image> Picture(int width, int height, F alphaAt)
{
    auto image = std::make_unique<ImageLib::Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->GetBits()[y * width + x] = (static_cast<uint32_t>(alphaAt(x, y)) << 24) | 0x123456;
    return image;
}

TEST(HitMask, PixelsAreHitFromAlphaB0Up)
{
    const uint8_t alphas[] = {0x00, 0xAF, 0xB0, 0xFF, 0x7F, 0xB1};
    auto image = Picture(6, 1, [&](int x, int) { return alphas[x]; });
    HitMask mask;
    mask.BuildFromImage(*image);
    const bool expected[] = {false, false, true, true, false, true};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(mask.Test(x, 0), expected[x]) << x;
}

TEST(HitMask, EveryPixelOfAWideRowMeetsTheSameThreshold)
{
    // Alphas on both sides of the threshold and of the signed byte's edge, at every place of the
    // 32-pixel words and of the row's tail.
    const uint8_t alphas[] = {0xAF, 0xB0, 0x7F, 0x80, 0x00, 0xFF, 0xB1, 0x01, 0xFE};
    constexpr int kCount = sizeof alphas;
    for (int shift = 0; shift < kCount; ++shift) {
        SCOPED_TRACE(shift);
        // 77 is two words of 32 and a tail of 13. The nine shifts bring each of the nine alphas to
        // every column once.
        const int width = 77;
        auto alphaAt = [&](int x, int y) { return alphas[(x + y + shift) % kCount]; };
        auto image = Picture(width, 2, alphaAt);
        HitMask mask;
        mask.BuildFromImage(*image);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(mask.Test(x, y), alphaAt(x, y) >= 0xB0) << x << "," << y;
    }
}

TEST(HitMask, RowsArePackedBitByBitWithTheTailOfEachRowClear)
{
    // Widths on both sides of the 32-pixel words and of the 8-pixel bytes.
    for (int width : {1, 7, 8, 9, 10, 31, 32, 33, 40, 64, 71}) {
        SCOPED_TRACE(width);
        const int height = 3;
        // The pattern repeats every 5 columns, so it never lines up with bytes or words. In row 0
        // columns 0, 3 and 5 are solid, which makes the first byte 0x29.
        auto solid = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; };
        auto image = Picture(width, height, [&](int x, int y) { return solid(x, y) ? 0xFF : 0x10; });
        HitMask mask;
        mask.BuildFromImage(*image);
        ASSERT_EQ(mask.width, width);
        ASSERT_EQ(mask.height, height);
        ASSERT_EQ(mask.bytesPerRow, (width + 7) / 8);
        for (int y = 0; y < height; ++y) {
            for (int byte = 0; byte < mask.bytesPerRow; ++byte) {
                uint8_t want = 0;
                // Stopping at the width leaves the tail bits of want at 0: at width 9 the second
                // byte has only bit 0 to fill.
                for (int bit = 0; bit < 8 && byte * 8 + bit < width; ++bit)
                    want |= static_cast<uint8_t>(solid(byte * 8 + bit, y) << bit);
                EXPECT_EQ(mask.bits[y * mask.bytesPerRow + byte], want) << "row " << y << " byte " << byte;
            }
        }
    }
    // Ten pixels take two bytes; bits 2 to 7 of the second stay clear even when all are solid.
    HitMask ten;
    ten.BuildFromImage(*Picture(10, 1, [](int, int) { return 0xFF; }));
    EXPECT_EQ(ten.bytesPerRow, 2);
    EXPECT_EQ(ten.bits[0], 0xFF);
    EXPECT_EQ(ten.bits[1], 0x03);
}

TEST(HitMask, PointsOutsideTheMaskCountAsHits)
{
    HitMask mask;
    // With no solid pixel in the picture, a hit below can only come from the point lying outside.
    mask.BuildFromImage(*Picture(4, 2, [](int, int) { return 0; }));
    EXPECT_FALSE(mask.Test(0, 0));
    EXPECT_FALSE(mask.Test(3, 1));
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 2}, {-100, 100}})
        EXPECT_TRUE(mask.Test(x, y)) << x << "," << y;
    HitMask empty;
    EXPECT_TRUE(empty.Test(0, 0));
}

TEST(HitMask, AnAllSetMaskHitsEverywhere)
{
    HitMask mask;
    mask.InitAllSet(9, 4);
    EXPECT_EQ(mask.bytesPerRow, 2);
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 9; ++x)
            EXPECT_TRUE(mask.Test(x, y)) << x << "," << y;
    // Four rows of two bytes. Here the seven spare bits of each row's second byte are set as well,
    // unlike in a mask built from an image.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mask.bits[i], 0xFF);
}

} // namespace
