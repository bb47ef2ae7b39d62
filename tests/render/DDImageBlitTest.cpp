// Mirrored, colourised, masked, float, rotated, stretched and matrix drawing onto surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/DDImage.h"
#include "render/DisplayTestSupport.h"
#include "swraster/Rasterizer.h"

namespace {

using VyrnTest::DisplayFixture;
using VyrnTest::PixelFormat;
using Vyrn::Color;
using Vyrn::DDImage;
using Vyrn::Rect;

using namespace VyrnTest::Formats;
const Color kWhite = Vyrn::gColorWhite;

// Each test calls InitOn for a pixel format first, then builds destinations with Canvas, draws,
// and reads back one of two ways. At and Rgb give the raw surface value in the display's own
// layout, while GetBits gives 32-bit ARGB whatever the format, so one expected value can serve
// several formats.
class SurfaceBlitTest : public DisplayFixture {
protected:
    // An opaque canvas of one colour with its surface made.
    std::unique_ptr<DDImage> Canvas(int32_t w, int32_t h, uint32_t argb)
    {
        auto canvas = std::make_unique<DDImage>(m_display.get());
        VyrnTest::Fill(*canvas, w, h, argb);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void. A failure is recorded and the canvas is still handed back.
        EXPECT_TRUE(canvas->CreateSurfaceFromBits());
        return canvas;
    }
    // The value is in the surface's own layout: full red reads 0xF800 on a 565 display and
    // 0xFF0000 on an X8R8G8B8 one.
    static uint32_t At(DDImage& image, int32_t x, int32_t y) { return VyrnTest::SurfaceAt(image, x, y); }
    // Colour bits only: 32-bit surfaces may carry an alpha byte from native values.
    static uint32_t Rgb(DDImage& image, int32_t x, int32_t y) { return At(image, x, y) & 0xFFFFFF; }
    // Makes the image one row high and as wide as the list. The vector is taken by value so that
    // callers can pass a braced list and SetBits still gets a non-const pointer.
    static void Row(Vyrn::MemoryImage& image, std::vector<uint32_t> pixels)
    {
        image.SetBits(pixels.data(), static_cast<int32_t>(pixels.size()), 1);
    }
};

// ---- Mirrored and colourised blits ----

TEST_F(SurfaceBlitTest, MirroredBlitsReverseTheColumnsAndAreCutToTheSurface)
{
    InitOn(kX888);
    Vyrn::MemoryImage rgb;
    Row(rgb, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
    auto canvas = Canvas(6, 1, 0xFF000000);
    // Source column i lands at x + width - 1 - i, so red (0) goes to 3, green (1) to 2 and blue
    // (2) to 1. Column 0 of the canvas lies left of the blit and stays black.
    canvas->BltMirror(&rgb, 1, 0, Rect(0, 0, 3, 1), kWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(Rgb(*canvas, 1, 0), 0x0000FFu);
    EXPECT_EQ(Rgb(*canvas, 2, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(*canvas, 3, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(*canvas, 0, 0), 0u);
    // Drawing on the surface drops the memory pixels, which would otherwise be out of date.
    EXPECT_EQ(canvas->mBits, nullptr);

    // A single column lands at x.
    auto single = Canvas(6, 1, 0xFF000000);
    single->BltMirror(&rgb, 4, 0, Rect(1, 0, 1, 1), kWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(Rgb(*single, 4, 0), 0x00FF00u);

    // Cut on the left: the source's last column falls off.
    auto cut = Canvas(6, 1, 0xFF000000);
    // Unclipped, blue would land at -1, green at 0 and red at 1. Additive drawing over black gives
    // the source colours unchanged, so the same values can be checked for the other draw mode.
    cut->BltMirror(&rgb, -1, 0, Rect(0, 0, 3, 1), kWhite, Vyrn::DRAWMODE_ADDITIVE);
    EXPECT_EQ(Rgb(*cut, 0, 0), 0x00FF00u);
    EXPECT_EQ(Rgb(*cut, 1, 0), 0xFF0000u);
    EXPECT_EQ(Rgb(*cut, 2, 0), 0u);

    // An image with translucent pixels has no surface and gets no mirrored drawing.
    DDImage glass(m_display.get());
    VyrnTest::Fill(glass, 4, 1, 0x80000000);
    glass.BltMirror(&rgb, 0, 0, Rect(0, 0, 3, 1), kWhite, Vyrn::DRAWMODE_NORMAL);
    // Had the blit fallen back to the memory pixels, the first one would now hold the source's
    // blue.
    EXPECT_EQ(glass.GetBits()[0], 0x80000000u);
}

// Each case draws one white texel onto column 1, once from 32-bit pixels and once from a palette,
// and both must give the same value. The expected numbers fit channel x weight >> 8: 255 x 128 >>
// 8 = 127 (0x7F), 255 x 255 >> 8 = 254 (0xFE), and on 565 31 x 128 >> 8 = 15 with 63 x 128 >> 8 =
// 31, which packs to 0x7BEF.
TEST_F(SurfaceBlitTest, ColourisedAndDrawHintBlits)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        uint32_t source;
        // Passed to SetVolatile. The two cases that set it use a texel of alpha 0x80 and plain
        // white as the colour, so the halved result comes from the texel's own alpha.
        bool drawHint;
        Color color;
        uint32_t before;
        uint32_t after;
    };
    const Case cases[] = {
        {"grey 32", kX888, 0xFFFFFFFF, false, Color{128, 128, 128, 255}, 0xFF000000, 0x7F7F7F},
        {"grey at half alpha 32", kX888, 0xFFFFFFFF, false, Color{255, 255, 255, 128}, 0xFF000000, 0x7F7F7F},
        {"red 32", kX888, 0xFFFFFFFF, false, Color{255, 0, 0, 255}, 0xFF000000, 0xFE0000},
        {"grey 565", k565, 0xFFFFFFFF, false, Color{128, 128, 128, 255}, 0xFF000000, 0x7BEF},
        {"red on 444", k444, 0xFFFFFFFF, false, Color{255, 0, 0, 255}, 0xFF000000, 0xE00},
        {"colour of alpha 0", kX888, 0xFFFFFFFF, false, Color{10, 200, 30, 0}, 0xFF102030, 0x102030},
        {"draw hint 32", kX888, 0x80FFFFFF, true, kWhite, 0xFF000000, 0x7F7F7F},
        {"draw hint 565", k565, 0x80FFFFFF, true, kWhite, 0xFF000000, 0x7BEF},
    };
    for (const Case& c : cases)
        for (const bool palette : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (palette ? " palette" : ""));
            InitOn(c.format);
            auto canvas = Canvas(2, 1, c.before);
            Vyrn::MemoryImage source;
            Row(source, {c.source});
            source.SetVolatile(c.drawHint);
            if (palette) {
                // ASSERT ends the test here if the conversion fails. Otherwise the palette pass
                // would quietly repeat the 32-bit one.
                ASSERT_TRUE(source.ConvertToPalette());
            }
            canvas->Blt(&source, 1, 0, Rect(0, 0, 1, 1), c.color, Vyrn::DRAWMODE_NORMAL);
            // On 16-bit surfaces the whole value is compared, so the four unused top bits of 444
            // must come out 0. On 32-bit surfaces the top byte is left out.
            const uint32_t mask = c.format.dwRGBBitCount == 16 ? 0xFFFF : 0xFFFFFF;
            EXPECT_EQ(At(*canvas, 1, 0) & mask, c.after);
        }
}

// Additive blits saturate each channel through the display's tables (whole-byte channels by the packed
// sum), from 32-bit sources and palette sources alike, straight and mirrored.
TEST_F(SurfaceBlitTest, AdditiveBlitsSaturateEachChannel)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        Color color;
        uint32_t after;
    };
    // Red is 0x80 + 0x10 = 0x90, blue is 0x20 + 0x40 = 0x60, and green, 0xF0 + 0x20, passes 255
    // and stops at the top of its field: 0xFF, or 0xFC and 0xF0 once 6-bit and 4-bit fields are
    // widened. The tinted case halves red and blue by alpha 128 and removes green: 0x80 + 0x08,
    // 0xF0 + 0, 0x20 + 0x20.
    const Case cases[] = {
        {"X8R8G8B8 white", kX888, kWhite, 0xFF90FF60},
        {"X8B8G8R8 white", kBGR888, kWhite, 0xFF90FF60},
        {"R5G6B5 white", k565, kWhite, 0xFF90FC60},
        {"X8R8G8B8 tinted", kX888, Color{255, 0, 255, 128}, 0xFF88F040},
        {"X4R4G4B4 white", k444, kWhite, 0xFF90F060},
    };
    for (const Case& c : cases)
        for (const bool palette : {false, true})
            for (const bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (palette ? " palette" : "") << (mirrored ? " mirrored" : ""));
                InitOn(c.format);
                // Each colour channel is a multiple of 16, so even a 4-bit field holds the
                // background without loss and the sums start from the same numbers on each format.
                auto canvas = Canvas(2, 1, 0xFF80F020);
                Vyrn::MemoryImage source;
                Row(source, {0xFF102040});
                if (palette) {
                    ASSERT_TRUE(source.ConvertToPalette());
                }
                // A one-column source mirrored about itself still lands at x = 1, so both branches
                // share one expected value.
                if (mirrored)
                    canvas->BltMirror(&source, 1, 0, Rect(0, 0, 1, 1), c.color, Vyrn::DRAWMODE_ADDITIVE);
                else
                    canvas->Blt(&source, 1, 0, Rect(0, 0, 1, 1), c.color, Vyrn::DRAWMODE_ADDITIVE);
                EXPECT_EQ(canvas->GetBits()[1], c.after);
                EXPECT_EQ(canvas->GetBits()[0], 0xFF80F020u); // every format holds it exactly
            }
}

TEST_F(SurfaceBlitTest, BlitsAreCutToTheSurface)
{
    InitOn(k565);
    Vyrn::MemoryImage block;
    VyrnTest::Fill(block, 4, 4, 0xFFFFFFFF);
    auto canvas = Canvas(3, 3, 0xFF000000);
    // The block covers x from -2 to 1 and y from 1 to 4. After the cut only columns 0 and 1 of
    // rows 1 and 2 remain, which is why (1, 2) is white while (0, 0) and (2, 2) stay black.
    canvas->Blt(&block, -2, 1, Rect(0, 0, 4, 4), kWhite, Vyrn::DRAWMODE_ADDITIVE);
    EXPECT_EQ(At(*canvas, 0, 0), 0u);
    EXPECT_EQ(At(*canvas, 1, 2), 0xFFFFu);
    EXPECT_EQ(At(*canvas, 2, 2), 0u);
    // This blit lies wholly outside the 3 x 3 surface. Nothing is checked afterwards; the call
    // just has to return without touching memory past the surface.
    canvas->Blt(&block, 50, 50, Rect(0, 0, 4, 4), kWhite, Vyrn::DRAWMODE_NORMAL);
}

TEST_F(SurfaceBlitTest, MaskedSpansBlendTheColourByCoverage)
{
    InitOn(kX888);
    auto canvas = Canvas(4, 2, 0xFF000000);
    const uint8_t mask[8] = {255, 128, 0, 255, 255, 255, 255, 255};
    // A span is row, first column, width. The second one starts at -2 and is 3 wide, so only its
    // last pixel, x = 0, is on the surface.
    const Vyrn::Span spans[] = {{0, 0, 4}, {1, -2, 3}};
    canvas->FillSpansAlphaMasked(spans, 2, kWhite, Vyrn::DRAWMODE_NORMAL, mask, 0, 0, 4, 0);
    // White packs to 254 per channel; coverage 255 at alpha 255 blends by 255, not 256: 254 x 255 >> 8
    // = 253 over black.
    EXPECT_EQ(Rgb(*canvas, 0, 0), 0xFDFDFDu);
    // Coverage 128 gives 254 x 128 >> 8 = 127 over black.
    EXPECT_EQ(Rgb(*canvas, 1, 0), 0x7F7F7Fu);
    EXPECT_EQ(Rgb(*canvas, 2, 0), 0u);
    EXPECT_EQ(Rgb(*canvas, 3, 0), 0xFDFDFDu);
    EXPECT_EQ(Rgb(*canvas, 0, 1), 0xFDFDFDu);
    // Column 1 is just past the end of the cut span, although the mask is 255 there.
    EXPECT_EQ(Rgb(*canvas, 1, 1), 0u);
    // Nothing for no spans.
    canvas->FillSpansAlphaMasked(spans, 0, Color{}, Vyrn::DRAWMODE_NORMAL, mask, 0, 0, 4, 0);
}

TEST_F(SurfaceBlitTest, PaletteFormDropsTheSurfaceAndMakesTheNextFromThePalette)
{
    InitOn(k565);
    auto canvas = Canvas(3, 2, 0xFFFF0000);
    // This fill goes to the surface, not to the red memory pixels the canvas was made from. The
    // blue checked at the end therefore proves that the palette was built from the drawn picture.
    canvas->FillRect(Rect(0, 0, 1, 1), Color{0, 0, 255, 255}, Vyrn::DRAWMODE_NORMAL);
    ASSERT_TRUE(canvas->ConvertToPalette());
    EXPECT_FALSE(canvas->HasSurface());
    EXPECT_NE(canvas->m_colorTable, nullptr);
    ASSERT_TRUE(canvas->CreateSurfaceFromBits());
    EXPECT_EQ(At(*canvas, 0, 0), 0x001Fu);
    EXPECT_EQ(At(*canvas, 2, 1), 0xF800u);
}

// ---- Float and rotated blits ----

// At angle 0 the software rotation leaves out the source's first and last columns and its last row,
// and opaque white over white comes out 254.
TEST_F(SurfaceBlitTest, FloatBlitIsTheRotationAtAngleZero)
{
    InitOn(kX888);
    Vyrn::MemoryImage white;
    VyrnTest::Fill(white, 4, 3, 0xFFFFFFFF);
    auto canvas = Canvas(8, 6, 0xFFFFFFFF);
    canvas->BltFloat(&white, 2.0f, 1.0f, Rect(0, 0, 4, 3), Rect(0, 0, 8, 6), kWhite, Vyrn::DRAWMODE_NORMAL);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // The 4 x 3 source placed at (2, 1) would cover columns 2 to 5 and rows 1 to 3.
            // Without its first and last columns and its last row, columns 3 and 4 of rows 1 and 2
            // are left.
            const bool drawn = (x == 3 || x == 4) && (y == 1 || y == 2);
            EXPECT_EQ(Rgb(*canvas, x, y), drawn ? 0xFEFEFEu : 0xFFFFFFu) << x << "," << y;
        }
    EXPECT_TRUE(white.m_drawn);
}

// The same columns and rows on every format. Opaque white over black: each drawn pixel takes A00 = 254
// of the texel, which 32-bit formats show as 253 per channel (0xFF x 254 >> 8) and every 16-bit format
// still as its white.
TEST_F(SurfaceBlitTest, RotationAtAngleZeroOnEveryFormat)
{
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        uint32_t drawn;
    };
    // Values as GetBits returns them, with each field in the high bits of its byte: a full 5-bit
    // field reads 0xF8, a 6-bit one 0xFC and a 4-bit one 0xF0.
    const Case cases[] = {
        {"X8R8G8B8", kX888, 0xFFFDFDFD},
        {"X8B8G8R8", kBGR888, 0xFFFDFDFD},
        {"R5G6B5", k565, 0xFFF8FCF8},
        {"X1R5G5B5", PixelFormat(16, 0x7C00, 0x03E0, 0x001F), 0xFFF8F8F8},
        {"X4R4G4B4", k444, 0xFFF0F0F0},
    };
    Vyrn::MemoryImage white;
    VyrnTest::Fill(white, 4, 3, 0xFFFFFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitOn(c.format);
        auto canvas = Canvas(8, 6, 0xFF000000);
        canvas->BltRotated(&white, 2.0f, 1.0f, Rect(0, 0, 4, 3), Rect(0, 0, 8, 6), kWhite, Vyrn::DRAWMODE_NORMAL, 0.0,
                           0.0f, 0.0f);
        const uint32_t* out = canvas->GetBits();
        // Indices are y * 8 + x. These two are opposite corners of the drawn 2 x 2 block, (3, 1)
        // and (4, 2); the three checks after them step just outside it on the left, right and
        // bottom.
        EXPECT_EQ(out[1 * 8 + 3], c.drawn);
        EXPECT_EQ(out[2 * 8 + 4], c.drawn);
        EXPECT_EQ(out[1 * 8 + 2], 0xFF000000u); // source column 0
        EXPECT_EQ(out[1 * 8 + 5], 0xFF000000u); // the last column
        EXPECT_EQ(out[3 * 8 + 3], 0xFF000000u); // the last row
    }
}

// A DirectDraw source whose surface is its only copy and cannot be read draws nothing, and the
// destination keeps its memory copies.
TEST_F(SurfaceBlitTest, UnreadableSourceDrawsNothing)
{
    InitOn(kX888);
    DDImage source(m_display.get());
    VyrnTest::Fill(source, 2, 2, 0x00000000);
    std::vector<uint32_t> bits = {0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFF00FF00};
    source.SetBits(bits.data(), 2, 2);
    DDImage opaque(m_display.get());
    VyrnTest::Fill(opaque, 2, 2, 0xFFFF0000);
    ASSERT_TRUE(opaque.CreateSurfaceFromBits());
    // The order matters: the surface must exist before the memory copies go, or the picture would
    // be lost, and the no-lock flag comes last because after it the surface cannot be read back.
    opaque.DeleteMemoryCopies();
    opaque.m_bNoLock = true;
    for (const Vyrn::DrawMode mode : {Vyrn::DRAWMODE_NORMAL, Vyrn::DRAWMODE_ADDITIVE}) {
        auto canvas = Canvas(4, 4, 0xFF000000);
        canvas->Blt(&opaque, 0, 0, Rect(0, 0, 2, 2), Color{255, 255, 255, 200}, mode);
        canvas->BltMirror(&opaque, 0, 0, Rect(0, 0, 2, 2), kWhite, mode);
        canvas->BltRotated(&opaque, 0.0f, 0.0f, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), kWhite, mode, 0.1, 1.0f, 1.0f);
        canvas->StretchBlt(&opaque, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), Color{1, 2, 3, 255}, mode,
                           true);
        // A blit that had drawn would have dropped the memory pixels, so finding them still there
        // shows that each of the four calls gave up before touching the destination.
        EXPECT_NE(canvas->mBits, nullptr);
        EXPECT_EQ(canvas->GetBits()[0], 0xFF000000u);
    }
    // A source rectangle outside the source is not read either.
    auto canvas = Canvas(4, 4, 0xFF000000);
    // The rectangle starts inside the 2 x 2 source but runs to (4, 4). The blit is dropped as a
    // whole, not cut: the opaque green texel at (1, 1), which is inside, would otherwise show at
    // the canvas's (0, 0).
    canvas->Blt(&source, 0, 0, Rect(1, 1, 3, 3), kWhite, Vyrn::DRAWMODE_NORMAL);
    EXPECT_EQ(canvas->GetBits()[0], 0xFF000000u);
}

TEST_F(SurfaceBlitTest, RotationTurnsAnticlockwiseAboutTheCentre)
{
    for (const plat::DDPIXELFORMAT& format : {kX888, k565}) {
        SCOPED_TRACE(format.dwRGBBitCount);
        InitOn(format);
        // Top half red, bottom half blue.
        Vyrn::MemoryImage source;
        std::vector<uint32_t> bits(400);
        for (int i = 0; i < 400; ++i)
            bits[i] = i < 200 ? 0xFFFF0000 : 0xFF0000FF;
        source.SetBits(bits.data(), 20, 20);
        auto canvas = Canvas(64, 48, 0xFF000000);
        // The position is the top-left corner before turning and the last two arguments are the
        // centre within the source, so the turn is about (20 + 10, 14 + 10) = (30, 24).
        canvas->BltRotated(&source, 20.0f, 14.0f, Rect(0, 0, 20, 20), Rect(0, 0, 64, 48), kWhite,
                           Vyrn::DRAWMODE_NORMAL, 3.14159265358979 / 2, 10.0f, 10.0f);
        // With the memory copies gone, GetBits has to read the picture back from the surface.
        canvas->DeleteMemoryCopies();
        const uint32_t* out = canvas->GetBits();
        // A quarter turn: right of the centre (30, 24) shows what lay below it, left what lay above.
        EXPECT_EQ(out[24 * 64 + 35] & 0xFF0000, 0u);
        // A lower bound, not an exact value, since blending and 5-bit fields lose a few low bits:
        // full blue on 565 reads back as 0xF8 at most.
        EXPECT_GT(out[24 * 64 + 35] & 0xFF, 0xE0u);
        EXPECT_GT((out[24 * 64 + 25] >> 16) & 0xFF, 0xE0u);
        EXPECT_EQ(out[24 * 64 + 25] & 0xFF, 0u);
        // Well outside the turned square, which spans about 20 to 40 across and 14 to 34 down.
        EXPECT_EQ(out[5 * 64 + 5], 0xFF000000u);
    }
}

TEST_F(SurfaceBlitTest, RotationEdgeCases)
{
    InitOn(kX888);
    // A transparent source leaves the colours as they were; so does an additive one of alpha 0.
    Vyrn::MemoryImage clear;
    // The texels are white under an alpha of 0, so a blend that ignored alpha would show up
    // against the grey-blue canvas.
    VyrnTest::Fill(clear, 6, 6, 0x00FFFFFF);
    auto canvas = Canvas(10, 10, 0xFF405060);
    canvas->BltRotated(&clear, 1.0f, 1.0f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), kWhite, Vyrn::DRAWMODE_NORMAL, 0.3,
                       3.0f, 3.0f);
    Vyrn::MemoryImage white;
    VyrnTest::Fill(white, 6, 6, 0xFFFFFFFF);
    canvas->BltRotated(&white, 1.0f, 1.0f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), Color{255, 255, 255, 0},
                       Vyrn::DRAWMODE_ADDITIVE, 0.3, 3.0f, 3.0f);
    // One check covers both blits above, since neither may change a pixel.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            ASSERT_EQ(Rgb(*canvas, x, y), 0x405060u) << x << "," << y;

    // A source one pixel wide has no texel pairs: nothing is drawn.
    auto thin = Canvas(10, 10, 0xFF000000);
    thin->BltRotated(&white, 2.0f, 2.0f, Rect(0, 0, 1, 6), Rect(0, 0, 10, 10), kWhite, Vyrn::DRAWMODE_NORMAL, 0.0,
                     0.0f, 0.0f);
    EXPECT_EQ(Rgb(*thin, 3, 3), 0u);

    // A no-lock destination gets nothing.
    auto locked = Canvas(10, 10, 0xFF000000);
    locked->m_bNoLock = true;
    locked->BltRotated(&white, 2.0f, 2.0f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), kWhite, Vyrn::DRAWMODE_NORMAL, 0.0,
                       0.0f, 0.0f);
    // Cleared before the check, because Rgb has to read the surface.
    locked->m_bNoLock = false;
    EXPECT_EQ(Rgb(*locked, 3, 3), 0u);

    // A destination with transparent pixels is drawn by the memory image's own rotation.
    DDImage holes(m_display.get());
    Vyrn::MemoryImage reference;
    std::vector<uint32_t> bits(100, 0xFF000000);
    // One transparent pixel is enough to keep the image off a surface, which HasSurface confirms
    // after the drawing.
    bits[0] = 0;
    holes.SetBits(bits.data(), 10, 10);
    reference.SetBits(bits.data(), 10, 10);
    // The same call through the base class on a DDImage and a plain MemoryImage. Comparing all 100
    // pixels then shows that both ran the same rotation.
    for (Vyrn::Image* target : {static_cast<Vyrn::Image*>(&holes), static_cast<Vyrn::Image*>(&reference)})
        target->BltRotated(&white, 2.0f, 2.0f, Rect(0, 0, 6, 6), Rect(0, 0, 10, 10), kWhite, Vyrn::DRAWMODE_NORMAL,
                           0.5, 3.0f, 3.0f);
    EXPECT_FALSE(holes.HasSurface());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(holes.GetBits()[i], reference.GetBits()[i]) << i;
}

// ---- Stretched blits ----

TEST_F(SurfaceBlitTest, NearestStretchSamplesTheLeftEdgeOfEachPixel)
{
    InitOn(kX888);
    // 30 columns, blue = column.
    Vyrn::MemoryImage ramp;
    std::vector<uint32_t> bits(30);
    for (int i = 0; i < 30; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i);
    ramp.SetBits(bits.data(), 30, 1);

    auto wide = Canvas(8, 1, 0xFF000000);
    // Two columns over four pixels step by 0.5, giving 0, 0.5, 1 and 1.5, which cut down to 0, 0,
    // 1, 1.
    wide->StretchBlt(&ramp, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 8, 1), kWhite, Vyrn::DRAWMODE_NORMAL, true);
    EXPECT_EQ((std::vector<uint32_t>{Rgb(*wide, 0, 0), Rgb(*wide, 1, 0), Rgb(*wide, 2, 0), Rgb(*wide, 3, 0)}),
              (std::vector<uint32_t>{0, 0, 1, 1}));

    auto narrow = Canvas(10, 1, 0xFF000000);
    narrow->StretchBlt(&ramp, Rect(0, 0, 10, 1), Rect(0, 0, 30, 1), Rect(0, 0, 10, 1), kWhite, Vyrn::DRAWMODE_NORMAL,
                       true);
    // Thirty columns over ten pixels step by 3. Sampling at pixel centres would give 3x + 1
    // instead, so this pins the left-edge rule.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Rgb(*narrow, x, 0), static_cast<uint32_t>(3 * x)) << x;

    // Mirrored: the right-most pixel shows R.x; cut on the right by 5 at scale 1, column R.x + 5 lands on
    // the right-most visible pixel.
    auto mirrored = Canvas(10, 1, 0xFF000000);
    // The source part is columns 4 to 13. Pixel x shows column 13 - x, so 9 shows 4 and 0 shows
    // 13.
    mirrored->StretchBltMirror(&ramp, Rect(0, 0, 10, 1), Rect(4, 0, 10, 1), Rect(0, 0, 10, 1), kWhite,
                               Vyrn::DRAWMODE_NORMAL, true);
    EXPECT_EQ(Rgb(*mirrored, 9, 0), 4u);
    EXPECT_EQ(Rgb(*mirrored, 0, 0), 13u);
    auto clipped = Canvas(10, 1, 0xFF000000);
    // Pixel x still shows column 9 - x as if nothing were cut: 4 shows 5 and 0 shows 9. Reversing
    // only the visible half would put column 0 at pixel 4 instead. Pixel 5 is outside the clip and
    // stays black.
    clipped->StretchBltMirror(&ramp, Rect(0, 0, 10, 1), Rect(0, 0, 10, 1), Rect(0, 0, 5, 1), kWhite,
                              Vyrn::DRAWMODE_NORMAL, false);
    EXPECT_EQ(Rgb(*clipped, 4, 0), 5u);
    EXPECT_EQ(Rgb(*clipped, 0, 0), 9u);
    EXPECT_EQ(Rgb(*clipped, 5, 0), 0u);
}

TEST_F(SurfaceBlitTest, NearestStretchPixelRules)
{
    InitOn(kX888);
    Vyrn::MemoryImage source;
    Row(source, {0x00000000, 0xFF000000, 0xFFFFFFFF});
    // A tinted stretch whose colour has alpha 0 skips every pixel.
    auto tinted = Canvas(3, 1, 0xFF808080);
    tinted->StretchBlt(&source, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Color{255, 0, 0, 0},
                       Vyrn::DRAWMODE_NORMAL, true);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Rgb(*tinted, x, 0), 0x808080u);
    // Additive: transparent texels leave the pixel, black ones add nothing, white saturates.
    auto additive = Canvas(3, 1, 0xFF808080);
    additive->StretchBlt(&source, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), kWhite,
                         Vyrn::DRAWMODE_ADDITIVE, true);
    EXPECT_EQ(Rgb(*additive, 0, 0), 0x808080u);
    // Drawn pixels are compared with At, so their top byte must be 0 as well. The skipped pixel
    // above is compared by colour only, as it keeps the top byte the canvas already had.
    EXPECT_EQ(At(*additive, 1, 0), 0x808080u);
    EXPECT_EQ(At(*additive, 2, 0), 0xFFFFFFu);
    // The same from a palette source.
    Vyrn::MemoryImage indexed;
    Row(indexed, {0x00000000, 0xFF000000, 0xFFFFFFFF});
    ASSERT_TRUE(indexed.ConvertToPalette());
    auto fromPalette = Canvas(3, 1, 0xFF808080);
    fromPalette->StretchBlt(&indexed, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), kWhite,
                            Vyrn::DRAWMODE_ADDITIVE, true);
    EXPECT_EQ(Rgb(*fromPalette, 0, 0), 0x808080u);
    EXPECT_EQ(At(*fromPalette, 2, 0), 0xFFFFFFu);
    // A no-lock destination is drawn on like any other by the stretches.
    auto noLock = Canvas(3, 1, 0xFF000000);
    // Unlike the rotation, which leaves a no-lock destination alone.
    noLock->m_bNoLock = true;
    noLock->StretchBlt(&source, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), kWhite, Vyrn::DRAWMODE_NORMAL,
                       true);
    noLock->m_bNoLock = false;
    EXPECT_EQ(Rgb(*noLock, 2, 0), 0xFFFFFFu);
}

TEST_F(SurfaceBlitTest, FilteredStretchIsTheBlitOfTheFilteredImage)
{
    InitOn(k565);
    Vyrn::MemoryImage source;
    std::vector<uint32_t> bits(16);
    for (int i = 0; i < 16; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x101010);
    source.SetBits(bits.data(), 4, 4);
    auto canvas = Canvas(12, 10, 0xFF203040);
    // Reaches to x = 10 and y = 9, past the 8 x 8 clip rectangle. The visible part is 7 x 6 at (1,
    // 2), which is the size given to the filtered image below.
    const Rect dest(1, 2, 9, 7);
    canvas->StretchBlt(&source, dest, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), kWhite, Vyrn::DRAWMODE_NORMAL, false);

    auto expected = Canvas(12, 10, 0xFF203040);
    Vyrn::MemoryImage filtered;
    filtered.Create(7, 6);
    Rect clipped;
    Vyrn::DoubleRect src;
    ASSERT_TRUE(Vyrn::ClipStretchBltRects(Rect(0, 0, 4, 4), Rect(0, 0, 8, 8), dest, clipped, src));
    // Builds the expected picture in two steps: filter the visible part into a memory image
    // starting at (0, 0), then blit that at the clipped position. The comparison covers the whole
    // canvas, so pixels outside the clip must stay as they were too.
    filtered.FilteredStretchBlt(&source, Rect(0, 0, clipped.m_width, clipped.m_height), src);
    expected->Blt(&filtered, clipped.m_x, clipped.m_y, Rect(0, 0, clipped.m_width, clipped.m_height), kWhite,
                  Vyrn::DRAWMODE_NORMAL);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 12; ++x)
            ASSERT_EQ(At(*canvas, x, y), At(*expected, x, y)) << x << "," << y;
    // Guards against an empty success: two canvases with nothing drawn would also match. (3, 3) is
    // inside the stretch and (0, 0) outside it.
    EXPECT_NE(At(*canvas, 3, 3), At(*canvas, 0, 0));
}

TEST_F(SurfaceBlitTest, FastStretchOfADirectDrawImageUsesDirectDrawsStretch)
{
    InitOn(kX888);
    DDImage sprite(m_display.get());
    // The second pixel is fully transparent and is left out through the colour key, so canvas
    // pixels 2 and 3 keep their background.
    Row(sprite, {0xFFAA0000, 0x00000000});
    auto canvas = Canvas(4, 1, 0xFF111111);
    // Inside an outer lock too.
    ASSERT_TRUE(canvas->LockSurface());
    canvas->StretchBlt(&sprite, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), kWhite, Vyrn::DRAWMODE_NORMAL,
                       true);
    // The lock taken by the caller must still be held after the stretch, or the UnlockSurface
    // below would have nothing to match.
    EXPECT_TRUE(canvas->m_pSurface->IsLocked());
    canvas->UnlockSurface();
    EXPECT_EQ(At(*canvas, 0, 0), 0xAA0000u); // DirectDraw copies the surface value: no alpha byte
    EXPECT_EQ(At(*canvas, 1, 0), 0xAA0000u);
    EXPECT_EQ(At(*canvas, 2, 0), 0x111111u); // the colour key
    EXPECT_EQ(At(*canvas, 3, 0), 0x111111u);
    EXPECT_TRUE(sprite.HasSurface());
}

// ---- Matrix and triangle drawing ----

TEST_F(SurfaceBlitTest, MatrixBlitDrawsTheSameColoursOnEveryFormat)
{
    // Done once, ahead of the matrix and triangle drawing below.
    Vyrn::InitRasterizerTable();
    Vyrn::MemoryImage source;
    std::vector<uint32_t> bits(16);
    for (int i = 0; i < 16; ++i)
        bits[i] = (i % 2) ? 0xFFFF0000 : 0xFF0000FF;
    source.SetBits(bits.data(), 4, 4);
    Vyrn::Matrix3 identity;
    identity.LoadIdentity();
    std::vector<uint32_t> first;
    for (const plat::DDPIXELFORMAT& format : {kX888, kBGR888}) {
        SCOPED_TRACE(format.dwRBitMask);
        InitOn(format);
        auto canvas = Canvas(8, 8, 0xFF000000);
        canvas->BltTransformed(&source, 4.0f, 4.0f, identity, Rect(0, 0, 8, 8), kWhite, Vyrn::DRAWMODE_NORMAL,
                               Rect(0, 0, 4, 4), false);
        // Shows that the matrix blit went to the surface and not to the memory pixels.
        EXPECT_EQ(canvas->mBits, nullptr);
        const uint32_t* out = canvas->GetBits();
        std::vector<uint32_t> pixels(out, out + 64);
        EXPECT_NE(pixels[4 * 8 + 4], 0xFF000000u);
        EXPECT_EQ(pixels[0], 0xFF000000u);
        // The first format's picture becomes the reference. The second must match it exactly,
        // which works across channel orders because GetBits returns ARGB for both.
        if (first.empty())
            first = pixels;
        else
            EXPECT_EQ(pixels, first);
    }

    // Triangles: a red triangle over the top-left half.
    InitOn(k565);
    auto canvas = Canvas(8, 8, 0xFF000000);
    Vyrn::MemoryImage red;
    VyrnTest::Fill(red, 2, 2, 0xFFFF0000);
    // Each vertex gives x, y, then texture u and v. The long edge runs along x + y = 8, so (1, 1)
    // is inside and (7, 7) outside.
    const Vyrn::TexturedVertex triangle[3] = {{0, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0}};
    canvas->DrawTexturedTriangles(&red, triangle, 1, Rect(0, 0, 8, 8), kWhite, Vyrn::DRAWMODE_NORMAL, 0, 0, false);
    Vyrn::MemoryImage reference;
    VyrnTest::Fill(reference, 8, 8, 0xFF000000);
    reference.DrawTexturedTriangles(&red, triangle, 1, Rect(0, 0, 8, 8), kWhite, Vyrn::DRAWMODE_NORMAL, 0, 0, false);
    // Index 9 is (1, 1). The memory image gives pure red there and the surface its full 5-bit red,
    // 0xF800, with no rounding loss on either side.
    EXPECT_EQ(reference.GetBits()[9], 0xFFFF0000u);
    EXPECT_EQ(At(*canvas, 1, 1), 0xF800u);
    EXPECT_EQ(At(*canvas, 7, 7), 0u);
}

// ---- Every format ----

// The same drawing on every format gives the same picture, each channel within the format's precision:
// masks, shifts and channel orders are where each format puts them.
TEST_F(SurfaceBlitTest, EveryFormatDrawsTheSamePicture)
{
    Vyrn::InitRasterizerTable();
    Vyrn::MemoryImage sprite;
    std::vector<uint32_t> bits(16);
    for (int i = 0; i < 16; ++i)
        bits[i] = (static_cast<uint32_t>(i * 17) << 24) | (i % 3 == 0 ? 0xFF2000 : i % 3 == 1 ? 0x20FF40 : 0x3060FF);
    bits[5] = 0xFFFF8000;
    sprite.SetBits(bits.data(), 4, 4);
    Vyrn::Matrix3 turn;
    turn.LoadIdentity();
    turn.Rotate(0.3f);

    // The shapes overlap on purpose to the result: later ones blend over what earlier ones left,
    // so rounding adds up, and the order must be the same for each format.
    auto draw = [&](DDImage& canvas) {
        canvas.FillRect(Rect(1, 1, 5, 3), Color{255, 0, 0, 255}, Vyrn::DRAWMODE_NORMAL);
        canvas.FillRect(Rect(3, 2, 6, 4), Color{0, 0, 255, 128}, Vyrn::DRAWMODE_NORMAL);
        canvas.FillRect(Rect(0, 9, 4, 2), Color{40, 200, 10, 200}, Vyrn::DRAWMODE_ADDITIVE);
        canvas.DrawLine(0, 11, 15, 0, Color{0, 255, 0, 255}, Vyrn::DRAWMODE_NORMAL);
        canvas.DrawLine(0, 0, 15, 5, Color{255, 255, 0, 160}, Vyrn::DRAWMODE_NORMAL);
        canvas.Blt(&sprite, 10, 6, Rect(0, 0, 4, 4), kWhite, Vyrn::DRAWMODE_NORMAL);
        canvas.Blt(&sprite, 6, 8, Rect(0, 0, 4, 4), Color{255, 128, 0, 200}, Vyrn::DRAWMODE_NORMAL);
        canvas.BltMirror(&sprite, 2, 7, Rect(0, 0, 4, 4), kWhite, Vyrn::DRAWMODE_NORMAL);
        canvas.Blt(&sprite, 0, 4, Rect(0, 0, 4, 4), kWhite, Vyrn::DRAWMODE_ADDITIVE);
        canvas.StretchBlt(&sprite, Rect(6, 0, 8, 4), Rect(0, 0, 4, 4), Rect(0, 0, 16, 12), kWhite,
                          Vyrn::DRAWMODE_NORMAL, true);
        canvas.StretchBltMirror(&sprite, Rect(12, 8, 4, 4), Rect(0, 0, 4, 4), Rect(0, 0, 16, 12), kWhite,
                                Vyrn::DRAWMODE_ADDITIVE, true);
        canvas.BltRotated(&sprite, 5.0f, 4.0f, Rect(0, 0, 4, 4), Rect(0, 0, 16, 12), kWhite, Vyrn::DRAWMODE_NORMAL,
                          0.5, 2.0f, 2.0f);
        canvas.BltTransformed(&sprite, 12.0f, 3.0f, turn, Rect(0, 0, 16, 12), kWhite, Vyrn::DRAWMODE_NORMAL,
                              Rect(0, 0, 4, 4), false);
    };
    struct Case {
        const char* name;
        plat::DDPIXELFORMAT format;
        // Largest difference allowed per 8-bit channel. The 40 for 5-bit fields is five steps of
        // 8, and the 72 for 4-bit fields is four and a half steps of 16.
        int32_t tolerance;
    };
    // The first entry supplies the reference picture, so it has to be a format with full 8-bit
    // channels. The other 32-bit format must then match it exactly.
    const Case cases[] = {
        {"X8R8G8B8", kX888, 0},
        {"X8B8G8R8", kBGR888, 0},
        // Several blends in a row, each dropping the low bits (the packed forms weigh with 5 bits).
        {"R5G6B5", k565, 40},
        {"X1R5G5B5", PixelFormat(16, 0x7C00, 0x03E0, 0x001F), 40},
        {"B5G6R5", PixelFormat(16, 0x001F, 0x07E0, 0xF800), 40},
        {"X4R4G4B4", k444, 72},
    };
    std::vector<uint32_t> reference;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new display drops the display-format copies, as the application does before it is set up.
        sprite.DeleteNativeData();
        InitOn(c.format);
        auto canvas = Canvas(16, 12, 0xFF404040);
        draw(*canvas);
        const uint32_t* out = canvas->GetBits();
        if (reference.empty()) {
            reference.assign(out, out + 16 * 12);
            continue;
        }
        for (int i = 0; i < 16 * 12; ++i)
            for (int shift : {0, 8, 16}) {
                // Converted to signed before subtracting, as an unsigned difference would wrap
                // around when the pixel is darker than the reference.
                const int32_t got = static_cast<int32_t>((out[i] >> shift) & 255);
                const int32_t want = static_cast<int32_t>((reference[i] >> shift) & 255);
                ASSERT_LE(std::abs(got - want), c.tolerance)
                    << "pixel " << i % 16 << "," << i / 16 << " channel at bit " << shift;
            }
    }
}

} // namespace
