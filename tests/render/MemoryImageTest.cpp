/*
 * Checks the storage forms of a MemoryImage and the moves between them: plain 32-bit pixels,
 * palette indices with a colour table, a display-format copy, and textures. Derived data such as
 * run tables is built on request and dropped when the pixels change. Fakes for the application,
 * display and textures let the tests choose what a purge may rely on. Reading pixels can itself
 * change the storage form, so checks on the purged or palette state come before the pixels are
 * compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeImageApp.h"
#include "render/MemoryImage.h"

using namespace Vyrn;
using VyrnTest::FakeDisplay;
using VyrnTest::FakeImageApp;
using VyrnTest::FakeTextures;
using VyrnTest::FillImage;

namespace {

// Returns the picture without the guard word that follows it. GetBits brings back plain pixels
// when the image is purged or in palette form, so this call alters the image: check mBits,
// m_colorTable or IsPalletized first.
std::vector<uint32_t> Pixels(MemoryImage& image)
{
    const uint32_t* bits = image.GetBits();
    return std::vector<uint32_t>(bits, bits + image.GetPixelCount());
}

// --- Lifecycle ---

TEST(MemoryImageTest, NewImageGetBitsHoldsOnlyTheGuardWord)
{
    MemoryImage image;
    EXPECT_EQ(image.m_width, 0);
    EXPECT_EQ(image.m_numRows, 1);
    EXPECT_EQ(image.m_numCols, 1);
    // Zero pixels still need a buffer of one word, so the guard sits at index 0 and the pointer is
    // not null.
    const uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], MEMORYIMAGE_GUARD_WORD);
}

TEST(MemoryImageTest, RegistersWithTheApplicationForItsWholeLife)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    auto* image = new MemoryImage;
    EXPECT_EQ(app.m_images.count(image), 1u);
    auto* copy = new MemoryImage(*image);
    EXPECT_EQ(app.m_images.count(copy), 1u);
    image->m_d3DData = new FakeTextures;
    delete image;
    delete copy;
    EXPECT_TRUE(app.m_images.empty());
    // Both deletions count, although only the first image was given textures: the release is asked
    // for on each removal.
    EXPECT_EQ(display.m_releases, 2); // removal drops the renderer's textures
}

TEST(MemoryImageTest, ImagesWorkWithoutAnApplication)
{
    MemoryImage image(nullptr);
    FillImage(image, 2, 2, 0xFF00FF00);
    image.PurgeBits(); // no display to keep the pixels in: they stay
    // The request is remembered even though nothing could be purged.
    EXPECT_TRUE(image.m_purgeBits);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, 0xFF00FF00));
    image.Delete3DTextures();
}

TEST(MemoryImageTest, CreateSetsBothAlphaFlagsAndCommitWithoutPixelsKeepsOnlyTrans)
{
    MemoryImage image;
    image.Create(3, 2);
    EXPECT_TRUE(image.HasTrans());
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.mBits, nullptr);
    // With no buffer there are no alpha values to look at. The result matches the zeros such an
    // image reads as later: wholly clear pixels set the trans flag but not the alpha flag.
    image.CommitBits();
    EXPECT_TRUE(image.HasTrans());
    EXPECT_FALSE(image.HasAlpha());
}

TEST(MemoryImageTest, CommitBitsClassesAlphaUnlessForced)
{
    // Alpha 0 sets trans, 1 to 254 sets alpha and 255 sets neither. The colour plays no part:
    // 0x00FFFFFF is white but wholly clear, so it counts as trans. The two flags are independent,
    // and the last case sets both.
    struct Case {
        std::vector<uint32_t> pixels;
        bool trans, alpha;
    } cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0xFF000000, 0x00FFFFFF}, true, false},
        {{0x80000000, 0xFFFFFFFF}, false, true},
        {{0x00000000, 0x01FFFFFF}, true, true},
    };
    for (const auto& c : cases) {
        MemoryImage image;
        image.SetBits(c.pixels.data(), 2, 1, true);
        EXPECT_EQ(image.HasTrans(), c.trans);
        EXPECT_EQ(image.HasAlpha(), c.alpha);
    }
    MemoryImage forced;
    // The forced values outlast the SetBits below, whose pixels 0 and 0x80000000 would otherwise
    // set both flags.
    forced.ForceAlphaFlags(false, false);
    const uint32_t transparent[2] = {0, 0x80000000};
    forced.SetBits(transparent, 2, 1, true);
    EXPECT_FALSE(forced.HasTrans());
    EXPECT_FALSE(forced.HasAlpha());
    EXPECT_EQ(forced.GetRasterFormat(), 0x888);
}

TEST(MemoryImageTest, OnePixelAnywhereInALargePictureDecidesItsAlphaFlags)
{
    // An opaque picture of 2,061 pixels (not a whole number of fours) with one pixel that differs, at
    // the edges of the fours and of the stretches the look goes through at a time.
    const int width = 687, height = 3;
    // 687 * 3 = 2061 = 4 * 515 + 1, so one pixel is left over after the last full four.
    const size_t count = size_t{width} * height;
    // Alpha 0x01 and 0xFE are the ends of the partly clear range, next to 0 and 255; 0x7F and 0x80
    // lie on either side of the byte's top bit, where a signed comparison would go wrong.
    struct Kind {
        uint32_t pixel;
        bool trans, alpha;
    } kinds[] = {{0x00FFFFFF, true, false}, {0x01000000, false, true}, {0xFEFFFFFF, false, true},
                 {0x7F123456, false, true}, {0x80123456, false, true}};
    // Pixels 0 and 3 are the ends of the first four and 4 starts the second; 1023 and 1024 are
    // neighbours across a boundary. count - 2 = 2059 ends the last full four, and count - 1 = 2060
    // is the pixel left over.
    for (size_t at : {size_t{0}, size_t{3}, size_t{4}, size_t{1023}, size_t{1024}, size_t{2055}, count - 2, count - 1}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(testing::Message() << "pixel " << at << " is " << std::hex << kind.pixel);
            std::vector<uint32_t> pixels(count, 0xFF808080);
            pixels[at] = kind.pixel;
            MemoryImage image;
            image.SetBits(pixels.data(), width, height, true);
            EXPECT_EQ(image.HasTrans(), kind.trans);
            EXPECT_EQ(image.HasAlpha(), kind.alpha);
        }
    }
    // A clear pixel first and a partly clear one last: both are found.
    std::vector<uint32_t> both(count, 0xFF808080);
    // Finding the first flag must not end the search: the pixel that sets the other one is the
    // very last.
    both.front() = 0;
    both.back() = 0x40808080;
    MemoryImage image;
    image.SetBits(both.data(), width, height, true);
    EXPECT_TRUE(image.HasTrans());
    EXPECT_TRUE(image.HasAlpha());
}

TEST(MemoryImageTest, SetBitsWithOwnPointerChangesNothing)
{
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF123456);
    const int32_t count = image.m_bitsChangedCount;
    // The image's own buffer holds 4 pixels and a guard, so taking 5 by 5 from it would read 25
    // words. The call has to return before it changes the size or the change count.
    image.SetBits(image.GetBits(), 5, 5, true);
    EXPECT_EQ(image.m_width, 2);
    EXPECT_EQ(image.m_bitsChangedCount, count);
}

TEST(MemoryImageTest, SetBitsCopiesWritesGuardAndCountsTheChange)
{
    MemoryImage image;
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    image.SetBits(pixels, 3, 2, false);
    EXPECT_EQ(image.m_bitsChangedCount, 1);
    EXPECT_TRUE(image.m_bitsChanged);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(pixels, pixels + 6));
    // The guard follows the last pixel, at index 3 * 2 = 6.
    EXPECT_EQ(image.GetBits()[6], MEMORYIMAGE_GUARD_WORD);
}

TEST(MemoryImageTest, TakeBitsKeepsTheBlockWritesGuardAndDropsThePalette)
{
    MemoryImage image;
    // The image starts in palette form so that the takeover has an old table and indices to get
    // rid of.
    std::vector<uint32_t> colours(4, 0xFF00FF00);
    image.SetBits(colours.data(), 2, 2);
    ASSERT_TRUE(image.ConvertToPalette());
    const int32_t count = image.m_bitsChangedCount;

    // The caller must allocate one word more than the pixels: 3 * 2 + 1 = 7. TakeBits writes the
    // guard into the last one.
    plat::PixelArray<uint32_t> block = plat::MakePixelArray<uint32_t>(7);
    for (uint32_t i = 0; i < 6; ++i)
        block[i] = 0xFF000000u | i;
    block[6] = 0; // the guard's place
    // The address is saved before the move, since block is empty afterwards.
    const uint32_t* taken = block.get();
    image.TakeBits(std::move(block), 3, 2, false);
    EXPECT_EQ(image.mBits.get(), taken) << "taken over, not copied";
    EXPECT_FALSE(image.IsPalletized());
    EXPECT_EQ(image.m_colorTable, nullptr);
    EXPECT_EQ(image.m_width, 3);
    EXPECT_EQ(image.m_height, 2);
    EXPECT_EQ(image.m_bitsChangedCount, count + 1);
    EXPECT_EQ(image.GetBits()[6], MEMORYIMAGE_GUARD_WORD);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                                    0xFF000005}));

    // A null block is refused as a whole: the 9 by 9 size is not adopted and no change is counted.
    image.TakeBits(nullptr, 9, 9);
    EXPECT_EQ(image.m_width, 3) << "no block, no change";
    EXPECT_EQ(image.m_bitsChangedCount, count + 1);
}

TEST(MemoryImageTest, BitsChangedDropsDerivedData)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF808080);
    ASSERT_NE(image.GetAlphaRunData(), nullptr);
    ASSERT_NE(image.GetAdditiveRunData(&display), nullptr);
    // Nothing in this test asks for the display-format copy directly; the run tables requested
    // above leave it behind.
    ASSERT_NE(image.m_nativeAlphaData, nullptr);
    // Code that writes through the pixel pointer relies on this call; without it the tables and
    // the display copy would still describe the old picture.
    image.BitsChanged();
    EXPECT_EQ(image.m_nativeAlphaData, nullptr);
    EXPECT_EQ(image.m_rLAlphaData, nullptr);
    EXPECT_EQ(image.m_rLAdditiveData, nullptr);
}

TEST(MemoryImageTest, ClearMakesEveryPixelTransparentBlack)
{
    MemoryImage image;
    FillImage(image, 3, 3, 0xFFFFFFFF);
    image.Clear();
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(9, 0));
    FillImage(image, 3, 3, 0xFFFFFFFF);
    // The rectangle is x, y, width, height. In a picture 3 wide it covers indices 1 * 3 + 1 = 4
    // and 5.
    image.ClearRect(Rect(1, 1, 2, 1));
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF,
                                                     0xFFFFFFFF, 0xFFFFFFFF}));
}

// --- Run tables ---

TEST(MemoryImageTest, AlphaRunsCountDownAndCapAt255)
{
    MemoryImage image;
    FillImage(image, 300, 1, 0xFF000000);
    const uint8_t* runs = image.GetAlphaRunData();
    // Each entry tells how many pixels of the same class follow in the row, itself included, and
    // has to fit a byte. Pixel 0 has 300 to go and pixel 44 has 256, so both store 255; from pixel
    // 45 on, 300 - 45 = 255 is exact.
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(runs[i], 255) << i;
    for (int i = 45; i < 300; ++i)
        ASSERT_EQ(runs[i], 300 - i) << i;
}

TEST(MemoryImageTest, AlphaRunsSplitByClassAndNeverCrossRows)
{
    // Row 0: trans trans opaque translucent translucent; row 1: all opaque.
    const uint32_t pixels[10] = {0, 0x00FFFFFF, 0xFF000000, 0x80000000, 0x01000000,
                                 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
    MemoryImage image;
    image.SetBits(pixels, 5, 2);
    // The two clear pixels count 2, 1, the opaque one stands alone, and the two partly clear ones
    // count 2, 1 although their alpha values differ, since the class matters and not the value.
    const uint8_t* runs = image.GetAlphaRunData();
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 10), (std::vector<uint8_t>{2, 1, 1, 2, 1, 5, 4, 3, 2, 1}));

    // In a picture one pixel wide every row ends at once. The two opaque pixels on top of each
    // other must give 1, 1; a run that went on into the next row would give 2.
    MemoryImage column;
    const uint32_t tall[3] = {0xFF000000, 0xFF000000, 0};
    column.SetBits(tall, 1, 3);
    const uint8_t* one = column.GetAlphaRunData();
    EXPECT_EQ(std::vector<uint8_t>(one, one + 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MemoryImageTest, AdditiveRunsSplitBlackFromColouredInDisplayFormat)
{
    FakeDisplay display;
    display.Use565();
    // 0xFF070307 has channels that the 16-bit format drops entirely: black there.
    const uint32_t pixels[4] = {0xFF000000, 0xFF070307, 0xFF080000, 0x00FFFFFF};
    MemoryImage image(nullptr);
    image.SetBits(pixels, 4, 1);
    const uint8_t* runs = image.GetAdditiveRunData(&display);
    // 0x07 and 0x03 lie wholly in the bits dropped from red, blue and green, so the first two
    // pixels form one black run of 2. 0x08 is the smallest red that survives. The last pixel is
    // white but clear, and premultiplying makes it black: (255 * 1) >> 8 = 0. It therefore ends
    // the coloured run at length 1.
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 4), (std::vector<uint8_t>{2, 1, 1, 1}));
}

// --- Display-format copies and purging ---

TEST(MemoryImageTest, NativeDataPremultipliesAndPacksIntoTheDisplayFormat)
{
    FakeDisplay display;
    display.Use565();
    // alpha 0x80: red 255 -> (255 * 129) >> 8 = 128 -> 5 bits 16; green 128 -> 64 -> 6 bits 16; blue 64 -> 32 -> 4.
    const uint32_t pixels[2] = {0x80FF8040, 0xFFFFFFFF};
    MemoryImage image(nullptr);
    image.SetBits(pixels, 2, 1);
    const uint32_t* native = image.GetNativeAlphaData(&display);
    EXPECT_EQ(native[0], 0x80000000u | (16u << 11) | (16u << 5) | 4u);
    // Opaque colours pass through premultiplying unchanged, as (255 * 256) >> 8 = 255. White fills
    // all 16 low bits, and the alpha stays in the top byte.
    EXPECT_EQ(native[1], 0xFF00FFFFu);
}

TEST(MemoryImageTest, PurgeOnSurfaceDisplayKeepsOnlyTheLossyDisplayCopy)
{
    FakeImageApp app;
    FakeDisplay display;
    display.Use565();
    app.m_display = &display;
    MemoryImage image;
    const uint32_t pixels[2] = {0xFFFFFFFF, 0xFF123456};
    image.SetBits(pixels, 2, 1);
    image.PurgeBits();
    EXPECT_EQ(image.mBits, nullptr);
    // The purge has to build the display copy before it lets the pixels go, because nothing asked
    // for one earlier.
    ASSERT_NE(image.m_nativeAlphaData, nullptr);
    // The channel bits 16-bit pixels drop come back as zeros.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFF8FCF8, 0xFF103450}));
}

TEST(MemoryImageTest, PurgeOnDirect3DDisplayWaitsForTextures)
{
    FakeImageApp app;
    FakeDisplay display;
    display.m_bIs3D = true;
    app.m_display = &display;
    MemoryImage image;
    FillImage(image, 2, 2, 0xFFABCDEF);
    image.PurgeBits();
    EXPECT_NE(image.mBits, nullptr); // no textures yet: the bits are the only copy

    image.m_d3DData = new FakeTextures;
    // With textures present a second copy exists, so the same call that did nothing before now
    // drops the pixels.
    image.PurgeBits();
    EXPECT_EQ(image.mBits, nullptr);
    // The expected colour comes from the fake display and not from the fill above, which shows
    // where the pixels were read.
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, display.m_textureColor)); // read back from the textures

    // Reading the pixels brought the buffer back, so it is dropped by hand to force a second read
    // from the textures.
    image.mBits.reset();
    display.m_texturesReadable = false;
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, 0u)); // stale textures leave a zero-filled image
}

TEST(MemoryImageTest, ApplyMemoryOptionsConvertsThenPurges)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF0000FF);
    image.m_wantPal = true;
    image.m_purgeBits = true;
    // Converting has to come first: the display copy the purge leaves is then made from the colour
    // table, one entry per colour and not one per pixel.
    image.ApplyMemoryOptions();
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_NE(image.m_colorTable, nullptr);
    ASSERT_NE(image.m_nativeAlphaData, nullptr); // built from the palette: 256 entries
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, 0xFF0000FF));
    // Going back to plain pixels drops the palette, which is why the table was checked before
    // Pixels was called.
    EXPECT_EQ(image.m_colorTable, nullptr);
}

TEST(MemoryImageTest, PurgeWithTexturesKeepsThePaletteItsDisplayCopyReadsThrough)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    MemoryImage image;
    const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00};
    image.SetBits(pixels, 2, 2);
    ASSERT_TRUE(image.ConvertToPalette());
    image.m_d3DData = new FakeTextures;
    image.PurgeBits();
    // For a palette image the display copy holds the table's colours, not the picture. Without the
    // indices nothing would tell which of the two colours each pixel had.
    ASSERT_NE(image.m_colorIndices, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(pixels, pixels + 4));
}

TEST(MemoryImageTest, DeleteSoftwareBuffersRestoresBitsOfAPurgedImage)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    MemoryImage image;
    FillImage(image, 2, 1, 0xFF102030);
    image.PurgeBits();
    ASSERT_EQ(image.mBits, nullptr);
    // The display copy is the only one left at this point, so the pixels must be rebuilt from it
    // before it is deleted.
    image.DeleteSoftwareBuffers();
    EXPECT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.m_nativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(2, 0xFF102030));
}

TEST(MemoryImageTest, DeleteNativeDataKeepsThePixelsOfEveryStorageForm)
{
    // Before the display is set up every image drops its display-format copy; when that copy is the
    // only one left the pixels are read back from it first, and the alpha runs stay.
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    // Alpha is 0 or 255 throughout and the clear pixel has no colour, because the display copy is
    // premultiplied. A pixel such as 0x00FFFFFF would lose its colour there and not compare equal
    // after the purged case.
    const uint32_t pixels[4] = {0xFF102030, 0xFFFFFFFF, 0x00000000, 0xFF0000FF};
    struct Case {
        const char* name;
        bool palette, purge;
    };
    const Case cases[] = {
        {"purged: the display copy is the only one", false, true},
        {"bits and a display copy", false, false},
        {"palette and a display copy", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image;
        image.SetBits(pixels, 2, 2);
        if (c.palette) {
            ASSERT_TRUE(image.ConvertToPalette());
        }
        // All three derived buffers are built first, so that the checks below tell dropped ones
        // from ones that never existed.
        ASSERT_NE(image.GetNativeAlphaData(&display), nullptr);
        ASSERT_NE(image.GetAlphaRunData(), nullptr);
        ASSERT_NE(image.GetAdditiveRunData(&display), nullptr);
        if (c.purge) {
            image.PurgeBits();
            ASSERT_EQ(image.mBits, nullptr);
            ASSERT_EQ(image.m_colorIndices, nullptr);
        }
        image.DeleteNativeData();
        EXPECT_EQ(image.m_nativeAlphaData, nullptr);
        // The additive runs are worked out from display-format colours, so they go along with that
        // copy. Alpha runs depend on alpha alone and stay valid.
        EXPECT_EQ(image.m_rLAdditiveData, nullptr);
        EXPECT_NE(image.m_rLAlphaData, nullptr);
        // Either form will do: the palette case keeps indices where the others have plain pixels.
        EXPECT_TRUE(image.mBits != nullptr || image.m_colorIndices != nullptr);
        EXPECT_EQ(Pixels(image), std::vector<uint32_t>(pixels, pixels + 4));
    }
}

// --- Palette form ---

TEST(MemoryImageTest, PaletteHoldsExactly256ColoursAnd257Fail)
{
    // Multiplying by 977 keeps the colours distinct, and the largest product, 256 * 977 = 250112,
    // stays below the alpha byte. Indices are single bytes, so 256 colours use up 0 to 255 and the
    // 257th has no number left.
    std::vector<uint32_t> pixels(257);
    for (uint32_t i = 0; i < 257; ++i)
        pixels[i] = 0xFF000000u | (i * 977u);
    MemoryImage fits;
    fits.SetBits(pixels.data(), 256, 1);
    ASSERT_TRUE(fits.ConvertToPalette());
    EXPECT_TRUE(fits.IsPalletized());
    EXPECT_TRUE(fits.m_wantPal);
    EXPECT_EQ(Pixels(fits), std::vector<uint32_t>(pixels.begin(), pixels.begin() + 256));

    MemoryImage tooMany;
    tooMany.SetBits(pixels.data(), 257, 1);
    // The wish is set by hand to show that a failed conversion clears it, while the pixels stay as
    // they were.
    tooMany.m_wantPal = true;
    EXPECT_FALSE(tooMany.ConvertToPalette());
    EXPECT_FALSE(tooMany.m_wantPal);
    EXPECT_NE(tooMany.mBits, nullptr);
    EXPECT_EQ(tooMany.m_colorTable, nullptr);
    EXPECT_EQ(Pixels(tooMany), pixels);
}

TEST(MemoryImageTest, ExactPaletteNumbersColoursInOrderOfAppearance)
{
    const uint32_t pixels[6] = {0xFF000005, 0xFF000001, 0xFF000005, 0xFF000009, 0xFF000001, 0xFF000003};
    uint32_t table[256] = {};
    // A marker just past the four distinct colours, which take entries 0 to 3, shows whether the
    // rest of the caller's table is touched.
    table[4] = 0xDEADBEEF;
    uint8_t indices[6];
    ASSERT_TRUE(BuildExactPalette(pixels, 3, 2, table, indices));
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 6), (std::vector<uint8_t>{0, 1, 0, 2, 1, 3}));
    EXPECT_EQ(table[0], 0xFF000005u);
    EXPECT_EQ(table[3], 0xFF000003u);
    EXPECT_EQ(table[4], 0xDEADBEEFu); // entries past the colours found stay as they are
}

TEST(MemoryImageTest, PaletteImageAlphaFlagsAndRunsComeFromTheTable)
{
    const uint32_t pixels[4] = {0x00000000, 0x80FFFFFF, 0x80FFFFFF, 0xFF000000};
    MemoryImage image;
    image.SetBits(pixels, 4, 1);
    ASSERT_TRUE(image.ConvertToPalette());
    // The flags and runs have to be worked out again from here, with only indices and a table to
    // go by. The two 0x80FFFFFF pixels share one entry and still form a run of 2.
    image.BitsChanged();
    const uint8_t* runs = image.GetAlphaRunData();
    EXPECT_TRUE(image.HasTrans());
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 4), (std::vector<uint8_t>{1, 2, 1, 1}));
}

TEST(MemoryImageTest, CreateAfterPaletteFormStartsFromEmptyPixels)
{
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF00FF00);
    ASSERT_TRUE(image.ConvertToPalette());
    // The old form holds 4 indices, while the new size needs 64 pixels; if the indices survived
    // Create, reading the image would run past their end.
    image.Create(8, 8);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(64, 0u));
}

// --- Copies ---

TEST(MemoryImageTest, CopyDuplicatesEveryBufferAndState)
{
    MemoryImage image;
    const uint32_t pixels[4] = {0xFF000000, 0x80FFFFFF, 0, 0xFF0000FF};
    image.SetBits(pixels, 2, 2);
    image.GetAlphaRunData();
    image.m_d3DFlags = D3DIMAGEFLAG_A4R4G4B4;
    image.SetVolatile(true);
    // Forcing is a setting of the source only: the copy is expected to have m_forcedMode off.
    image.ForceAlphaFlags(true, true);
    MemoryImage copy(image);
    EXPECT_NE(copy.mBits.get(), image.mBits.get());
    EXPECT_EQ(Pixels(copy), Pixels(image));
    EXPECT_EQ(copy.GetBits()[4], MEMORYIMAGE_GUARD_WORD);
    // The table is looked at directly, since GetAlphaRunData would build a missing one and hide
    // that it was not copied.
    ASSERT_NE(copy.m_rLAlphaData, nullptr);
    EXPECT_EQ(copy.m_rLAlphaData[1], image.m_rLAlphaData[1]);
    EXPECT_EQ(copy.m_d3DFlags, D3DIMAGEFLAG_A4R4G4B4);
    EXPECT_TRUE(copy.m_isVolatile);
    EXPECT_FALSE(copy.m_forcedMode);
    EXPECT_EQ(copy.m_bitsChangedCount, image.m_bitsChangedCount);
    EXPECT_EQ(copy.m_d3DData, nullptr);
}

TEST(MemoryImageTest, CopyOfPurgedImageLeavesTheSourcePurged)
{
    FakeImageApp app;
    FakeDisplay display;
    app.m_display = &display;
    MemoryImage image;
    FillImage(image, 3, 1, 0xFF406080);
    image.PurgeBits();
    ASSERT_EQ(image.mBits, nullptr);
    MemoryImage copy(image);
    // The copy must get its pixels without restoring the source's buffer, as an ordinary GetBits
    // on the source would do. That would undo the purge just by copying.
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_NE(image.m_nativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(copy), std::vector<uint32_t>(3, 0xFF406080));
}

TEST(MemoryImageTest, CopyOfPaletteImageStaysInPaletteForm)
{
    MemoryImage image;
    FillImage(image, 2, 2, 0xFF00FF00);
    ASSERT_TRUE(image.ConvertToPalette());
    MemoryImage copy(image);
    // This has to be checked before Pixels, which turns the copy back into plain pixels.
    EXPECT_TRUE(copy.IsPalletized());
    EXPECT_EQ(Pixels(copy), std::vector<uint32_t>(4, 0xFF00FF00));
}

// --- Video frames ---

TEST(MemoryImageTest, VideoFrameConversionWorkedValues)
{
    // Two rows of four luma samples share one chroma row; rows 2 and 3 the next.
    const uint8_t luma[4 * 4] = {16, 235, 128, 128, 0, 255, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128};
    const uint8_t blueDiff[2 * 2] = {128, 255, 128, 0};
    const uint8_t redDiff[2 * 2] = {128, 0, 255, 128};
    MemoryImage image;
    // Each plane comes with its own row length: 4 bytes for luma and 2 for each colour plane,
    // which have half the width and height.
    image.SetBitsFromChannels(4, 4, luma, 4, blueDiff, 2, redDiff, 2);
    const std::vector<uint32_t> px = Pixels(image);
    // Colour samples of 128 are neutral, so luma goes straight into all three channels without
    // stretching: 16 gives 0x10 and 235 gives 0xEB.
    EXPECT_EQ(px[0], 0xFF101010u);
    EXPECT_EQ(px[1], 0xFFEBEBEBu);
    // Y 128, U 255 (u 127), V 0 (v -128): R = 32768 - 45952 -> 0; G = 32768 - 11176 + 23424 = 45016 -> 175;
    // B = 32768 + 57531 -> clamped 65280 -> 255.
    EXPECT_EQ(px[2], 0xFF00AFFFu);
    // Pixel 6 is row 1, column 2. It has the same luma as pixel 2 and shares its colour sample, so
    // the result must be the same.
    EXPECT_EQ(px[6], 0xFF00AFFFu);
    // Row 2 reads chroma row 1: U 128, V 255 (v 127): R = 32768 + 45593 -> 255; G = 32768 - 23241 = 9527 -> 37.
    EXPECT_EQ(px[8], 0xFFFF2580u);
    // A whole frame counts as one change, not one per row.
    EXPECT_EQ(image.m_bitsChangedCount, 1);
}

TEST(MemoryImageTest, VideoFrameOfOddWidthLeavesLastColumnUnwritten)
{
    const uint8_t luma[3] = {255, 255, 255};
    const uint8_t chroma[2] = {128, 128};
    MemoryImage image;
    image.SetBitsFromChannels(3, 1, luma, 3, chroma, 1, chroma, 1);
    // Columns are converted in pairs that share a colour sample, so a width of 3 gives one pair.
    // The third pixel keeps the zero of the new buffer, transparent black, although its luma is
    // 255.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0}));
}

} // namespace
