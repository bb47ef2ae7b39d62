/*
 * Draws text with a system font and checks its metrics, the place of its ink and the colours of
 * its pixels. Text reaches its target in one of two ways: it is blended into the pixels of a plain
 * MemoryImage, or drawn through a device context when the image also offers SurfaceAccess.
 * FakeSurfaceImage plays the second kind and logs the calls it gets, so that their order can be
 * checked. Fill gives a picture a known background and FindInk measures what differs from it. Ink
 * is mostly checked against ranges, or against a second drawing of the same text.
 */
#include "render/SysFont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/SurfaceAccess.h"

namespace {

using Vyrn::Color;
using Vyrn::Rect;

constexpr int32_t kDefaultCharSet = 1;

void Fill(Vyrn::MemoryImage& image, int32_t w, int32_t h, uint32_t colour)
{
    image.Create(w, h);
    uint32_t* bits = image.GetBits();
    std::fill(bits, bits + size_t(w) * h, colour);
    // The pixels were written directly through the pointer, so the image has to be told that they
    // changed.
    image.BitsChanged();
}

// The rows and columns where the picture differs from its background.
struct InkBox {
    // The box starts inverted, so the first ink pixel sets all four edges through min and max.
    // Without ink, right stays -1 and would pass an upper bound, which is why tests that bound it
    // also check count.
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int count = 0;
};

InkBox FindInk(const uint32_t* bits, int32_t w, int32_t h, uint32_t background)
{
    InkBox box;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (bits[size_t(y) * w + x] != background) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

TEST(SysFontTest, PointSizeIsScaledByTheResolution)
{
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign is the Windows
    // way of asking for a character height instead of a cell height.
    Vyrn::SysFont font(nullptr, "Tahoma", 12, kDefaultCharSet);
    ASSERT_TRUE(font.m_fontHandle);
    EXPECT_EQ(font.m_fontHandle->GetLogFont().lfHeight, -16);
    EXPECT_EQ(font.m_fontHandle->GetLogFont().lfWeight, 400);

    // The resolution is global and is read while a font is built: 12 * 120 / 72 = 20. The font set
    // up through Init with these flags stays at 16. The value goes back to 96 so that later tests
    // do not see 120.
    plat::SetScreenLogPixelsY(120);
    Vyrn::SysFont large(nullptr, "Tahoma", 12, kDefaultCharSet);
    Vyrn::SysFont fixed;
    fixed.Init(nullptr, "Tahoma", 12, kDefaultCharSet, true, false, false, false);
    plat::SetScreenLogPixelsY(96);
    EXPECT_EQ(large.m_fontHandle->GetLogFont().lfHeight, -20);
    EXPECT_EQ(fixed.m_fontHandle->GetLogFont().lfHeight, -16);
    EXPECT_EQ(fixed.m_fontHandle->GetLogFont().lfWeight, 700);
}

TEST(SysFontTest, MetricsOfDejaVuSansAreStable)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    // The height is ascent plus descent, 15 + 4 = 19. The numbers belong to this face and size, so
    // a substituted face would fail here.
    EXPECT_EQ(font.GetHeight(), 19);
    EXPECT_EQ(font.GetAscent(), 15);
    EXPECT_EQ(font.GetDescent(), 4);
    EXPECT_EQ(font.GetAscentPadding(), 0);
    EXPECT_EQ(font.GetLineSpacing(), 19);
    EXPECT_EQ(font.StringWidth(""), 0);
    const int32_t w = font.StringWidth("Hello");
    EXPECT_GT(w, 20);
    // A string is as wide as its characters added up. No kerning takes part, not even for V before
    // A, a pair that fonts commonly draw closer together.
    int32_t sum = 0;
    for (char c : std::string("Hello"))
        sum += font.CharWidth(c);
    EXPECT_EQ(sum, w);
    EXPECT_EQ(font.CharWidthKern('V', 'A'), font.CharWidth('V'));
    // An empty font measures nothing and draws nothing.
    Vyrn::SysFont empty;
    EXPECT_EQ(empty.StringWidth("abc"), 0);
}

TEST(SysFontTest, CopiesHaveTheirOwnFaceAndStartWithoutEffects)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 10, kDefaultCharSet);
    font.m_drawShadow = true;
    font.m_drawTwice = true;
    // The caller owns what Duplicate returns, hence the unique_ptr.
    std::unique_ptr<Vyrn::Font> copy(font.Duplicate());
    auto* sys = dynamic_cast<Vyrn::SysFont*>(copy.get());
    ASSERT_NE(sys, nullptr);
    EXPECT_FALSE(sys->m_drawShadow);
    EXPECT_FALSE(sys->m_drawTwice);
    ASSERT_TRUE(sys->m_fontHandle);
    // With a handle of its own, each font can be destroyed without taking the face away from the
    // other.
    EXPECT_NE(sys->m_fontHandle.get(), font.m_fontHandle.get());
    EXPECT_EQ(sys->m_fontHandle->GetLogFont().lfHeight, font.m_fontHandle->GetLogFont().lfHeight);
    EXPECT_EQ(sys->GetHeight(), font.GetHeight());
    EXPECT_EQ(sys->GetAscent(), font.GetAscent());
    EXPECT_EQ(sys->StringWidth("copy"), font.StringWidth("copy"));
}

TEST(SysFontTest, CombiningOverWhiteAndBlackGivesCoverageAndTheTextColour)
{
    // w is the text drawn over white and k the same text over black. A channel's coverage is 255 -
    // (w - k), the least of the three is the alpha, and the colour is k scaled back up by it. Half
    // covered: red gives 255 - 127 = 128, green and blue 127, so alpha is 0x7F, and red 128 * 255
    // / 127 = 257 is held at 255.
    struct Case { uint32_t w, k, expected; };
    const Case cases[] = {
        {0x00123456, 0x00123456, 0xFF123456}, // fully covered
        {0x00FFFFFF, 0x00000000, 0x00000000}, // untouched
        {0x00FF8080, 0x00800000, 0x7FFF0000}, // half covered by red: the least a is the alpha
        {0x00FFFF00, 0x00000000, 0x00000000}, // a blue channel with no coverage reads 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vyrn::CombineTextPixel(c.w, c.k), c.expected) << std::hex << c.w << " " << c.k;
}

TEST(SysFontTest, TextInAMemoryImageSitsAtTheBaselineWithinItsCell)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    Vyrn::MemoryImage image;
    Fill(image, 80, 40, 0xFF0000FF);
    Vyrn::Graphics g(&image);
    g.m_font = &font;
    g.m_color = Color(255, 255, 255);
    // The y passed in is the baseline, not the top: the cell runs from row 25 - 15 = 10 to row 10
    // + 19 - 1 = 28.
    g.DrawString("Hg", 10, 25);
    const InkBox ink = FindInk(image.GetBits(), 80, 40, 0xFF0000FF);
    ASSERT_GT(ink.count, 30);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + font.StringWidth("Hg"));
    EXPECT_GE(ink.top, 25 - font.GetAscent());
    EXPECT_LE(ink.bottom, 25 - font.GetAscent() + font.GetHeight() - 1);
    EXPECT_LT(ink.top, 25 - 8);    // the H rises well above the baseline
    EXPECT_GE(ink.bottom, 25 + 1); // the g hangs below it
    // White over blue: every inked pixel is a mix of the two, nothing else.
    for (int32_t i = 0; i < 80 * 40; ++i) {
        // Blue is full in both colours, so the coverage shows in red and green alone, and these
        // must rise together. Edges smoothed per colour channel would break that.
        const uint32_t p = image.GetBits()[i];
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
        EXPECT_GE(p & 0xFF, 0xFEu); // the blitter may lose one step of blue
    }
}

TEST(SysFontTest, AntialiasedEdgesKeepTheTextColourOverATransparentImage)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    Vyrn::MemoryImage image;
    Fill(image, 80, 30, 0);
    Vyrn::Graphics g(&image);
    g.m_font = &font;
    g.m_color = Color(200, 40, 0);
    g.DrawString("HIOx", 2, 20);
    int partial = 0, solid = 0;
    for (int32_t i = 0; i < 80 * 30; ++i) {
        const uint32_t p = image.GetBits()[i];
        // Colour errors are weighted by alpha: an error of 20 counts as 20 * 25 / 255 = 1 at alpha
        // 25, but as 20 at full alpha, where it fails. Red mixed half with black would be 100, an
        // error of 100 * 128 / 255 = 50.
        const int a = static_cast<int>(p >> 24);
        if (a == 0)
            continue;
        (a == 255 ? solid : partial)++;
        // Faint pixels carry the colour less precisely, but what they add once blended stays within a
        // few steps of the text colour; a mixture with the black background would be far off.
        EXPECT_LE(std::abs(static_cast<int>((p >> 16) & 0xFF) - 200) * a / 255, 3) << a;
        EXPECT_LE(std::abs(static_cast<int>((p >> 8) & 0xFF) - 40) * a / 255, 3) << a;
        EXPECT_LE((p & 0xFF) * a / 255, 3u);
    }
    // Both kinds must occur, or the loop above would also pass for hard edges or for no text at
    // all.
    EXPECT_GT(partial, 10);
    EXPECT_GT(solid, 10);
}

TEST(SysFontTest, TranslationClippingAndShadowApplyInMemoryImages)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    // The shadow flag sits on the font shared by all calls, so it is cleared again after each
    // drawing. Translation and clip belong to a Graphics made anew each time.
    auto draw = [&](float tx, float ty, int32_t x, int32_t y, Rect clip, bool shadow) {
        auto image = std::make_unique<Vyrn::MemoryImage>();
        Fill(*image, 80, 40, 0xFFFFFFFF);
        Vyrn::Graphics g(image.get());
        g.m_font = &font;
        g.m_color = Color(255, 0, 0);
        g.m_transX = tx;
        g.m_transY = ty;
        g.m_clipRect = clip;
        font.m_drawShadow = shadow;
        g.DrawString("Ab", x, y);
        font.m_drawShadow = false;
        return image;
    };
    const Rect all(0, 0, 80, 40);
    auto plain = draw(0, 0, 15, 22, all, false);
    // 10 + 5 = 15 and 20 + 2 = 22, so the text lands on the same spot as in the plain picture.
    auto moved = draw(5, 2, 10, 20, all, false);
    EXPECT_TRUE(std::equal(plain->GetBits(), plain->GetBits() + 80 * 40, moved->GetBits()));

    auto clipped = draw(0, 0, 15, 22, Rect(0, 0, 20, 40), false);
    const InkBox ink = FindInk(clipped->GetBits(), 80, 40, 0xFFFFFFFF);
    EXPECT_GT(ink.count, 0);
    EXPECT_LT(ink.right, 20);

    auto shadowed = draw(0, 0, 15, 22, all, true);
    // Red over white keeps the red channel at 255, so an exactly black pixel can come only from
    // the shadow.
    bool black = false;
    for (int32_t i = 0; i < 80 * 40; ++i)
        black |= shadowed->GetBits()[i] == 0xFF000000u;
    EXPECT_TRUE(black);
    // A copy of a shadowed font draws without the shadow.
    font.m_drawShadow = true;
    // The flag is on while the copy is made and off before it draws, so the pictures match only if
    // the copy did not take it over.
    std::unique_ptr<Vyrn::Font> copy(font.Duplicate());
    font.m_drawShadow = false;
    Vyrn::MemoryImage viaCopy;
    Fill(viaCopy, 80, 40, 0xFFFFFFFF);
    Vyrn::Graphics g(&viaCopy);
    g.m_font = copy.get();
    g.m_color = Color(255, 0, 0);
    g.DrawString("Ab", 15, 22);
    EXPECT_TRUE(std::equal(plain->GetBits(), plain->GetBits() + 80 * 40, viaCopy.GetBits()));
}

TEST(SysFontTest, NothingIsDrawnWithoutADestinationOrForAnEmptyString)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    // This Graphics has no image; the call only has to return.
    Vyrn::Graphics none;
    none.m_font = &font;
    none.DrawString("text", 0, 10);
    Vyrn::MemoryImage image;
    Fill(image, 10, 10, 0xFF00FF00);
    Vyrn::Graphics g(&image);
    g.m_font = &font;
    g.DrawString("", 0, 10);
    EXPECT_EQ(FindInk(image.GetBits(), 10, 10, 0xFF00FF00).count, 0);
}

// A surface image: its own 32-bit surface beside the memory pixels, recording what the font does.
class FakeSurfaceImage : public Vyrn::MemoryImage, public Vyrn::SurfaceAccess {
public:
    // The memory pixels and the surface are separate buffers with the same white start, so ink
    // found in one says nothing about the other.
    FakeSurfaceImage(int32_t w, int32_t h) : surface(size_t(w) * h, 0xFFFFFFFF) { Fill(*this, w, h, 0xFFFFFFFF); }
    bool Is3DDrawSurface() const override { return false; }
    bool HasSurface() const override { return hasSurface; }
    bool CreateSurfaceFromBits() override
    {
        log += "create;";
        hasSurface = canCreate;
        return hasSurface;
    }
    bool IsLocked() const override { return locked; }
    bool UnlockSurface() override { log += "unlock;"; locked = false; return true; }
    bool LockSurface() override { log += "lock;"; locked = true; return true; }
    void FlushIfScreen3D() override { log += "flush;"; }
    bool GetSurfaceDC(plat::TextSurface& dc) override
    {
        // Logged before the early return, so a refused request shows up in the log too.
        log += "dc;";
        if (!dcWorks)
            return false;
        // The context points straight into the vector, which therefore must not be resized while
        // it is in use. The pitch is in bytes, four per pixel.
        dc.mBits = surface.data();
        dc.m_width = m_width;
        dc.m_height = m_height;
        dc.m_pitch = m_width * 4;
        return true;
    }
    void ReleaseSurfaceDC() override { log += "release;"; }
    void DeleteMemoryCopies() override { log += "free;"; }

    std::vector<uint32_t> surface;
    std::string log;
    bool hasSurface = true, canCreate = true, locked = false, dcWorks = true;
};

TEST(SysFontTest, SurfaceTextIsOnePixelLowerAndLeavesTheLockAsItWas)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    FakeSurfaceImage surface(80, 40);
    surface.locked = true;
    Vyrn::Graphics g(&surface);
    g.m_font = &font;
    g.m_color = Color(0, 0, 0);
    g.m_transX = 3.9f;
    g.DrawString("Hg", 10, 25);
    // The context is fetched only after the surface is unlocked and pending 3D output flushed. The
    // memory copies are dropped once the text is on the surface, because they no longer match it.
    // The lock comes back last, as the surface was locked at the start.
    EXPECT_EQ(surface.log, "unlock;flush;dc;release;free;lock;");
    EXPECT_TRUE(surface.locked);
    const InkBox onSurface = FindInk(surface.surface.data(), 80, 40, 0xFFFFFFFF);

    Vyrn::MemoryImage memory;
    Fill(memory, 80, 40, 0xFFFFFFFF);
    Vyrn::Graphics m(&memory);
    m.m_font = &font;
    m.m_color = Color(0, 0, 0);
    // The same fractional shift as above, so equal left edges show that both ways treat the
    // fraction alike.
    m.m_transX = 3.9f;
    m.DrawString("Hg", 10, 25);
    const InkBox inMemory = FindInk(memory.GetBits(), 80, 40, 0xFFFFFFFF);
    ASSERT_GT(onSurface.count, 0);
    EXPECT_EQ(onSurface.top, inMemory.top + 1);
    EXPECT_EQ(onSurface.left, inMemory.left);

    // The clip argument limits surface output.
    FakeSurfaceImage clipped(80, 40);
    Vyrn::Graphics c(&clipped);
    c.m_font = &font;
    font.DrawString(&c, 10, 25, "Tj", Color(0, 0, 0), Rect(0, 0, 15, 40));
    const InkBox cut = FindInk(clipped.surface.data(), 80, 40, 0xFFFFFFFF);
    EXPECT_GT(cut.count, 0);
    EXPECT_LT(cut.right, 15);
}

TEST(SysFontTest, SurfaceFailuresLeaveTheImageUnchanged)
{
    Vyrn::SysFont font(nullptr, "DejaVu Sans", 12, kDefaultCharSet);
    FakeSurfaceImage noSurface(40, 30);
    noSurface.hasSurface = false;
    noSurface.canCreate = false;
    Vyrn::Graphics g(&noSurface);
    g.m_font = &font;
    g.DrawString("x", 0, 20);
    // Once creation fails nothing else may be called, neither a flush nor a request for a context.
    EXPECT_EQ(noSurface.log, "create;");

    FakeSurfaceImage noDc(40, 30);
    noDc.dcWorks = false;
    noDc.locked = true;
    Vyrn::Graphics h(&noDc);
    h.m_font = &font;
    h.DrawString("x", 0, 20);
    // There is no context to release, and the memory copies still match the surface, so they are
    // kept. The lock is restored all the same.
    EXPECT_EQ(noDc.log, "unlock;flush;dc;lock;");
    EXPECT_EQ(FindInk(noDc.surface.data(), 40, 30, 0xFFFFFFFF).count, 0);

    FakeSurfaceImage created(40, 30);
    created.hasSurface = false;
    Vyrn::Graphics k(&created);
    k.m_font = &font;
    k.DrawString("x", 0, 20);
    // Drawing goes on right after a successful creation. The surface was not locked, so it is
    // neither unlocked nor locked.
    EXPECT_EQ(created.log, "create;flush;dc;release;free;");
}

} // namespace
