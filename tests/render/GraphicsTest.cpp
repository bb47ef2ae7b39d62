/*
 * Checks the drawing context from two sides: by the calls it makes on its destination, and by the
 * pixels that end up in a real image. RecordingImage keeps the calls instead of drawing, which
 * shows the method chosen and the rectangles and colours after translation, scaling and clipping;
 * MemoryImage is used where only the picture can tell. FixedFont makes each character 10 pixels
 * wide, so text positions can be worked out by hand. State is set through the context's public
 * fields, and those values apply to the calls that follow.
 */
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "render/MemoryImage.h"
#include "render/SurfaceAccess.h"

namespace {

using Vyrn::Color;
using Vyrn::Rect;

// Records what the drawing context asks of its destination.
struct Call {
    // The name of the image method that was called, so a check can tell which way of drawing the
    // context picked.
    std::string op;
    Rect rect;     // destination rectangle (or x, y in m_x, m_y)
    Rect src;
    Rect clip;
    // Position for the calls that take fractions of a pixel, which the integer rectangle couldn't
    // hold.
    float fx = 0, fy = 0;
    Color color;
    double angle = 0;
    // The fast argument of StretchBlt or the bilinear argument of BltTransformed; false for the
    // other calls, StretchBltMirror included.
    bool flag = false;
};

// Stands in for a destination and also for source pictures, whose size is all the context needs
// here. The source image and the draw mode of a call are not kept.
class RecordingImage : public Vyrn::Image {
public:
    // The size matters: the context starts with a clip rectangle covering it, and source
    // rectangles are checked against it.
    RecordingImage(int32_t w, int32_t h) { m_width = w; m_height = h; }
    void FillRect(const Rect& r, const Color& c, Vyrn::DrawMode) override { Add({"FillRect", r, {}, {}, 0, 0, c}); }
    void DrawRect(const Rect& r, const Color& c, Vyrn::DrawMode) override { Add({"DrawRect", r, {}, {}, 0, 0, c}); }
    void DrawLine(double x1, double y1, double x2, double y2, const Color& c, Vyrn::DrawMode) override
    {
        // End points are fractions, so they go into a list of their own beside the general record.
        // That list grows only with DrawLine, so its indices match those of calls only while
        // nothing else is drawn.
        lines.push_back({x1, y1, x2, y2});
        Add({"DrawLine", {}, {}, {}, 0, 0, c});
    }
    void Blt(Image*, int32_t x, int32_t y, const Rect& s, const Color& c, Vyrn::DrawMode) override
    {
        Add({"Blt", Rect(x, y, 0, 0), s, {}, 0, 0, c});
    }
    void BltMirror(Image*, int32_t x, int32_t y, const Rect& s, const Color& c, Vyrn::DrawMode) override
    {
        Add({"BltMirror", Rect(x, y, 0, 0), s, {}, 0, 0, c});
    }
    void BltFloat(Image*, float x, float y, const Rect& s, const Rect& clip, const Color& c, Vyrn::DrawMode) override
    {
        Add({"BltFloat", {}, s, clip, x, y, c});
    }
    void BltRotated(Image*, float x, float y, const Rect& s, const Rect& clip, const Color& c, Vyrn::DrawMode,
                    double angle, float cx, float cy) override
    {
        // The rotation centre is stored in tenths of a pixel so that it fits the integer
        // rectangle: a centre of 2.5 becomes 25.
        Call call{"BltRotated", Rect(static_cast<int32_t>(cx * 10), static_cast<int32_t>(cy * 10), 0, 0), s, clip,
                  x, y, c};
        call.angle = angle;
        Add(call);
    }
    void StretchBlt(Image*, const Rect& d, const Rect& s, const Rect& clip, const Color& c, Vyrn::DrawMode,
                    bool fast) override
    {
        Call call{"StretchBlt", d, s, clip, 0, 0, c};
        call.flag = fast;
        Add(call);
    }
    void StretchBltMirror(Image*, const Rect& d, const Rect& s, const Rect& clip, const Color& c, Vyrn::DrawMode,
                          bool) override
    {
        Add({"StretchBltMirror", d, s, clip, 0, 0, c});
    }
    // The matrix itself is not kept; x and y show only what the context passes beside it.
    void BltTransformed(Image*, float x, float y, const Vyrn::Matrix3&, const Rect& clip, const Color& c,
                        Vyrn::DrawMode, const Rect& s, bool bilinear) override
    {
        Call call{"BltTransformed", {}, s, clip, x, y, c};
        call.flag = bilinear;
        Add(call);
    }
    void Add(Call c) { calls.push_back(std::move(c)); }
    std::vector<Call> calls;
    struct Line { double x1, y1, x2, y2; };
    std::vector<Line> lines;
};

// Every character 10 pixels wide; records what it is asked to draw.
class FixedFont : public Vyrn::Font {
public:
    // These three values are behind the text heights below: the descent is 20 - 16 = 4, and a
    // first line's baseline lies 16 - 2 = 14 below the top.
    FixedFont()
    {
        m_height = 20;
        m_ascent = 16;
        m_ascentPadding = 2;
    }
    // Carets and colour digits count like any other character, so a code that reached the font by
    // mistake would show up as 10 more pixels for each one.
    int32_t StringWidth(const std::string& text) override { return static_cast<int32_t>(text.size()) * 10; }
    void DrawString(Vyrn::Graphics*, int32_t x, int32_t y, const std::string& text, const Color& color,
                    const Rect&) override
    {
        drawn.push_back({x, y, text, color});
    }
    Vyrn::Font* Duplicate() const override { return new FixedFont(*this); }
    struct Piece {
        int32_t x, y;
        std::string text;
        Color color;
    };
    std::vector<Piece> drawn;
};

// Fills the pixels directly, so the image has to be told through BitsChanged afterwards; tests
// that write pixels themselves do the same.
Vyrn::MemoryImage* MakeImage(Vyrn::MemoryImage& image, int32_t w, int32_t h, uint32_t fill)
{
    image.Create(w, h);
    uint32_t* bits = image.GetBits();
    std::fill(bits, bits + size_t(w) * h, fill);
    image.BitsChanged();
    return &image;
}

// --- State ---

TEST(GraphicsTest, StateStackRestoresFullCopiesAndIgnoresPopsWhenEmpty)
{
    RecordingImage dest(100, 50);
    FixedFont font;
    Vyrn::Graphics g(&dest);
    EXPECT_EQ(g.m_clipRect, Rect(0, 0, 100, 50));
    EXPECT_EQ(g.m_color, Color(0, 0, 0, 255));
    EXPECT_TRUE(g.m_colorCodes);

    g.PopState(); // empty: nothing changes
    EXPECT_EQ(g.m_clipRect, Rect(0, 0, 100, 50));

    g.m_transX = 5;
    g.m_color = Color(1, 2, 3, 4);
    // Saves the state with translation 5. What follows changes five fields before saving again, so
    // the two pops have different things to undo.
    g.PushState();
    g.m_transX = 9;
    g.m_color = Color(9, 9, 9, 9);
    g.m_font = &font;
    g.ClipRect(0, 0, 10, 10);
    g.m_colorizeImages = true;
    g.PushState();
    g.m_drawMode = Vyrn::DRAWMODE_ADDITIVE;
    g.PopState();
    EXPECT_EQ(g.m_drawMode, Vyrn::DRAWMODE_NORMAL);
    // The first pop undoes the draw mode alone. The clip still has x 9, as it was set while the
    // translation was 9.
    EXPECT_EQ(g.m_clipRect, Rect(9, 0, 10, 10));
    g.PopState();
    EXPECT_EQ(g.m_transX, 5);
    EXPECT_EQ(g.m_color, Color(1, 2, 3, 4));
    EXPECT_EQ(g.m_font, nullptr);
    EXPECT_EQ(g.m_clipRect, Rect(0, 0, 100, 50));
    EXPECT_FALSE(g.m_colorizeImages);
    // The stack is empty again, so this pop must not touch the 5 that the last one restored.
    g.PopState();
    EXPECT_EQ(g.m_transX, 5);

    // A copy takes the state but not the saved states.
    g.PushState();
    g.m_transY = 7;
    Vyrn::Graphics copy(g);
    // If the copy had inherited the saved state, this pop would bring back the translation from
    // before the 7.
    copy.PopState();
    EXPECT_EQ(copy.m_transY, 7);
    std::unique_ptr<Vyrn::Graphics> heap(g.CreateCopy());
    EXPECT_EQ(heap->m_transY, 7);
    EXPECT_EQ(heap->m_destImage, &dest);
}

TEST(GraphicsTest, WithoutAnImageItDrawsIntoTheEmptyDefaultImage)
{
    // The default destination has no size, so its clip is empty and drawing has nowhere to land.
    // Text without a font is measured as 0 wide.
    Vyrn::Graphics g;
    EXPECT_EQ(g.m_destImage, &Vyrn::NullDestImage);
    EXPECT_EQ(g.m_clipRect, Rect(0, 0, 0, 0));
    g.FillRect(0, 0, 10, 10);
    g.DrawString("no font", 0, 0);
    EXPECT_EQ(g.DrawColoredString("no font", 0, 0, 100, -1), 0);
}

TEST(GraphicsTest, ClipRectIntersectsTheTranslatedRectangle)
{
    RecordingImage dest(100, 100);
    Vyrn::Graphics g(&dest);
    // A fractional translation is added first and the sum is then cut to whole pixels.
    g.m_transX = 10.7f;
    g.m_transY = -3.2f;
    g.ClipRect(5, 5, 200, 20);
    // 5 + 10.7 truncates to 15, 5 - 3.2 to 1.
    EXPECT_EQ(g.m_clipRect, Rect(15, 1, 85, 20));
    // The clip only ever narrows through this call: the right edge at 15 + 200 was already held to
    // 100, leaving 85, and a rectangle starting at 210 has nothing in common with it. The result
    // is all zeros rather than an empty rectangle at some position.
    g.ClipRect(200, 0, 5, 5);
    EXPECT_EQ(g.m_clipRect, Rect(0, 0, 0, 0));
}

// --- Shapes on real images ---

TEST(GraphicsTest, FillRectIsTranslatedAndClippedOnAMemoryImage)
{
    Vyrn::MemoryImage image;
    MakeImage(image, 8, 8, 0xFF000000);
    Vyrn::Graphics g(&image);
    g.m_transX = 2;
    g.m_transY = 1;
    g.ClipRect(0, 0, 4, 4); // (2, 1, 4, 4)
    g.m_color = Color(255, 0, 0);
    // Far larger than the clip on all sides, so only the clip decides what is painted: columns 2
    // to 5 and rows 1 to 4.
    g.FillRect(-5, -5, 100, 100);
    const uint32_t* bits = image.GetBits();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            EXPECT_EQ(bits[y * 8 + x], inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
}

TEST(GraphicsTest, TransparentColourSkipsFillsAndOutlinesButNotLines)
{
    RecordingImage dest(50, 50);
    Vyrn::Graphics g(&dest);
    // Alpha 0 makes fills and outlines return before the image hears of them. Lines have no such
    // shortcut and are handed on.
    g.m_color = Color(255, 255, 255, 0);
    g.FillRect(0, 0, 10, 10);
    g.DrawRect(1, 1, 5, 5);
    EXPECT_TRUE(dest.calls.empty());
    g.DrawLine(0, 0, 10, 10);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "DrawLine");
}

TEST(GraphicsTest, DrawRectThatDoesNotFitIsDrawnAsFourClippedFills)
{
    // Wholly inside: one DrawRect of the translated rectangle.
    RecordingImage dest(50, 50);
    Vyrn::Graphics g(&dest);
    g.m_transX = 3;
    // The outline covers one pixel more than its width and height say: 11 by 11 here, from column
    // 4 to 14, all inside the 50 by 50 image.
    g.DrawRect(1, 2, 10, 10);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "DrawRect");
    EXPECT_EQ(dest.calls[0].rect, Rect(4, 2, 10, 10));

    // The 11 by 11 outline does not fit a 10 by 10 clip: right and bottom edges are cut away.
    Vyrn::MemoryImage image;
    MakeImage(image, 12, 12, 0);
    Vyrn::Graphics h(&image);
    h.ClipRect(0, 0, 10, 10);
    h.m_color = Color(0, 255, 0);
    h.DrawRect(0, 0, 10, 10);
    const uint32_t* bits = image.GetBits();
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // Columns 0 to 9 and rows 0 to 9 survive. The right edge at column 10 and the bottom
            // edge at row 10 lie just outside the clip and must not be moved in to its border.
            const bool edge = (x == 0 || y == 0) && x < 10 && y < 10;
            EXPECT_EQ(bits[y * 12 + x], edge ? 0xFF00FF00u : 0u) << x << "," << y;
        }
}

TEST(GraphicsTest, OutlinesAtThe32BitLimitsKeepTheirVisibleEdges)
{
    // Outlines reaching past the 32-bit range: their sides are worked out without wrapping round,
    // so the top and left edges inside the picture stay drawn.
    struct Case {
        int32_t x, y, width, height;
        float transX;
    };
    // In the rows with a size of 3, one far edge falls inside the 6 by 6 picture and has to appear
    // at 3, while the other side runs out of range. In the last row the translation alone carries
    // the whole outline away, so nothing may show.
    const Case cases[] = {
        {0, 0, INT32_MAX, INT32_MAX, 0.0f},
        {0, 0, INT32_MAX, 3, 0.0f},
        {0, 0, 3, INT32_MAX, 0.0f},
        {0, 0, INT32_MAX - 1, INT32_MAX - 1, 0.0f},
        {0, 0, INT32_MAX, INT32_MAX, 1.0e10f},
    };
    for (const Case& c : cases) {
        Vyrn::MemoryImage image;
        MakeImage(image, 6, 6, 0);
        Vyrn::Graphics g(&image);
        g.m_transX = c.transX;
        g.m_color = Color(0, 0, 255);
        g.DrawRect(c.x, c.y, c.width, c.height);
        const uint32_t* bits = image.GetBits();
        const bool shown = c.transX == 0.0f;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                // An edge lies at 0 and at width or height, and each one ends at the far corner.
                // With INT32_MAX the comparisons stay valid because nothing is added to the size.
                const bool edge = shown && ((y == 0 && x <= c.width) || (x == 0 && y <= c.height) ||
                                            (x == c.width && y <= c.height) || (y == c.height && x <= c.width));
                EXPECT_EQ(bits[y * 6 + x], edge ? 0xFF0000FFu : 0u)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
    }
}

TEST(GraphicsTest, OutlinesOfNegativeSizeDrawNothingAndZeroSizesStillDrawALine)
{
    // A negative size (a widget of no width framed at width - 1) has no outline; the image's own
    // outline would reach a row or column outside the clip rectangle.
    struct Case {
        int32_t width, height;
    };
    // INT32_MIN is in the list because taking one off it, or negating it, leaves the 32-bit range.
    const Case none[] = {{-1, 5}, {5, -1}, {-1, -1}, {INT32_MIN, 3}, {3, INT32_MIN}};
    for (const Case& c : none) {
        RecordingImage recorded(50, 50);
        Vyrn::Graphics r(&recorded);
        r.DrawRect(0, 0, c.width, c.height);
        // The second position is well away from the image border, so the refusal has to come from
        // the size and not from clipping.
        r.DrawRect(10, 10, c.width, c.height);
        EXPECT_TRUE(recorded.calls.empty()) << c.width << "x" << c.height;

        Vyrn::MemoryImage image;
        MakeImage(image, 8, 8, 0);
        Vyrn::Graphics g(&image);
        g.ClipRect(2, 2, 4, 4);
        g.m_color = Color(255, 0, 0);
        g.DrawRect(2, 2, c.width, c.height);
        g.DrawRect(5, 5, c.width, c.height);
        // All 64 pixels of the 8 by 8 image still hold their zero.
        EXPECT_EQ(std::count(image.GetBits(), image.GetBits() + 64, 0u), 64) << c.width << "x" << c.height;
    }

    // A zero width is a one-pixel line of height + 1.
    Vyrn::MemoryImage image;
    MakeImage(image, 8, 8, 0);
    Vyrn::Graphics g(&image);
    g.ClipRect(1, 1, 6, 6);
    g.m_color = Color(0, 255, 0);
    // Gives column 2, rows 2 to 5: a height of 3 makes four pixels, inside a clip that would let
    // neighbouring ones through.
    g.DrawRect(2, 2, 0, 3);
    const uint32_t* bits = image.GetBits();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(bits[y * 8 + x], x == 2 && y >= 2 && y <= 5 ? 0xFF00FF00u : 0u) << x << "," << y;
}

// ClipLine works on its arguments in place and answers false when nothing is left, in which case
// the four values are not checked. The last column and row inside the rectangle still count: 109
// is kept, 110 is not.
TEST(GraphicsTest, ClipLineCutsAgainstEachEdgeInclusively)
{
    RecordingImage dest(200, 200);
    Vyrn::Graphics g(&dest);
    g.m_clipRect = Rect(10, 20, 100, 50); // right 109, bottom 69
    struct Case {
        double x1, y1, x2, y2;
        bool kept;
        double ex1, ey1, ex2, ey2;
    };
    // The cut moves along the line's slope: from (0,20) to (20,40) the left edge at 10 is met at y
    // 30. Corner to corner, the top is reached at (20,20) and the bottom at (69,69), before the
    // right edge matters. The row from (60,100) to (60,40) comes back turned round, with the
    // smaller y first.
    const Case cases[] = {
        {0, 30, 50, 30, true, 10, 30, 50, 30},        // left edge
        {50, 30, 200, 30, true, 50, 30, 109, 30},     // right edge, inclusive
        {60, 0, 60, 40, true, 60, 20, 60, 40},        // top
        {60, 100, 60, 40, true, 60, 40, 60, 69},      // bottom; points come back ordered by y
        {0, 20, 20, 40, true, 10, 30, 20, 40},        // diagonal through the left edge
        {0, 0, 5, 100, false, 0, 0, 0, 0},            // wholly left
        {110, 30, 150, 30, false, 0, 0, 0, 0},        // starts exactly beyond the right edge
        {20, 0, 40, 19, false, 0, 0, 0, 0},           // wholly above
        {20, 70, 40, 80, false, 0, 0, 0, 0},          // wholly below
        {0, 0, 200, 200, true, 20, 20, 69, 69},       // corner to corner
    };
    for (const Case& c : cases) {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(g.ClipLine(x1, y1, x2, y2), c.kept) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        if (!c.kept)
            continue;
        EXPECT_DOUBLE_EQ(x1, c.ex1);
        EXPECT_DOUBLE_EQ(y1, c.ey1);
        EXPECT_DOUBLE_EQ(x2, c.ex2);
        EXPECT_DOUBLE_EQ(y2, c.ey2);
    }

    // The line becomes 0 to 200 after translation and is then cut to 10 and 109, so clipping works
    // on translated coordinates.
    g.m_transX = 100;
    g.DrawLine(-100, 30, 100, 30);
    ASSERT_EQ(dest.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(dest.lines[0].x1, 10);
    EXPECT_DOUBLE_EQ(dest.lines[0].x2, 109);
}

// --- Images ---

TEST(GraphicsTest, ImagesAreClippedScaledAndTinted)
{
    RecordingImage dest(640, 480);
    RecordingImage picture(100, 100);
    Vyrn::Graphics g(&dest);
    g.m_color = Color(10, 20, 30, 40);

    // Twenty columns hang over the left edge. They are taken off the source, which starts at 20
    // and is 80 wide, and the picture is placed at 0. White means untinted, whatever the current
    // colour, until m_colorizeImages is set.
    g.DrawImage(&picture, -20, 30);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "Blt");
    EXPECT_EQ(dest.calls[0].rect.m_x, 0);
    EXPECT_EQ(dest.calls[0].rect.m_y, 30);
    EXPECT_EQ(dest.calls[0].src, Rect(20, 0, 80, 100));
    EXPECT_EQ(dest.calls[0].color, Vyrn::gColorWhite);

    dest.calls.clear();
    g.m_colorizeImages = true;
    g.DrawImage(&picture, 700, 0); // wholly outside
    EXPECT_TRUE(dest.calls.empty());
    // 50 + 51 is one column past the 100 of the picture. A source that isn't wholly inside is
    // dropped altogether rather than cut to fit; the next two fail by starting at -1 and by ending
    // at 95 + 10.
    g.DrawImageSubrect(&picture, 0, 0, Rect(50, 50, 51, 10)); // not inside the image
    g.DrawImageSubrect(&picture, 0, 0, Rect(-1, 0, 10, 10));
    g.DrawImageMirrored(&picture, 0, 0, Rect(0, 95, 10, 10));
    EXPECT_TRUE(dest.calls.empty());
    g.DrawImageSubrect(&picture, 5, 6, Rect(50, 50, 50, 50));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].color, g.m_color);
    EXPECT_EQ(dest.calls[0].src, Rect(50, 50, 50, 50));

    RecordingImage small(10, 10);
    dest.calls.clear();
    // With scaling the work is left to StretchBlt: both position and size are doubled, and the
    // source and the clip rectangle are passed on whole instead of being cut here.
    g.m_scaleX = g.m_scaleY = 2;
    g.m_fastStretch = true;
    g.DrawImage(&small, 5, 5);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "StretchBlt");
    EXPECT_EQ(dest.calls[0].rect, Rect(10, 10, 20, 20));
    EXPECT_EQ(dest.calls[0].src, Rect(0, 0, 10, 10));
    EXPECT_EQ(dest.calls[0].clip, g.m_clipRect);
    EXPECT_TRUE(dest.calls[0].flag);

    // Scale about an origin.
    dest.calls.clear();
    g.m_scaleOrigX = 10;
    g.m_scaleOrigY = 20;
    // Translation comes before scaling: 12 + 2 = 14 lies 4 from the origin at 10, doubled to 8,
    // which gives 18. Scaling first would give 16.
    g.m_transX = 2;
    g.DrawImage(&small, 12, 20);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].rect, Rect(18, 20, 20, 20));
}

TEST(GraphicsTest, MirroredBlitTakesTheClippedSourceFromTheOtherSide)
{
    RecordingImage dest(100, 100);
    RecordingImage picture(40, 10);
    Vyrn::Graphics g(&dest);
    // Without mirroring, the same cut would leave the source at (10, 0, 30, 10).
    g.DrawImageMirrored(&picture, -10, 0, Rect(0, 0, 40, 10));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "BltMirror");
    EXPECT_EQ(dest.calls[0].rect.m_x, 0);
    // The ten columns cut at the left are the source's last ten.
    EXPECT_EQ(dest.calls[0].src, Rect(0, 0, 30, 10));
}

// Each row builds a transform and names the single image call it must end in. Simpler calls are
// preferred as long as they can express the transform.
TEST(GraphicsTest, TransformsPickTheCheapestDrawing)
{
    RecordingImage dest(300, 300);
    RecordingImage picture(20, 10);
    const Rect src(0, 0, 20, 10);
    struct Case {
        const char* name;
        void (*setup)(Vyrn::Transform2D&);
        const char* op;
    };
    // A shift alone keeps its fractions and goes to BltFloat. A scale of -1 across is a plain
    // mirror, and other scales become a stretch, mirrored or not. Scaling and rotation together
    // fit none of these and need the full matrix.
    const Case cases[] = {
        {"plain", [](Vyrn::Transform2D& t) { t.Translate(50, 60); }, "BltFloat"},
        {"rotated", [](Vyrn::Transform2D& t) { t.RotateDegrees(90); t.Translate(50, 60); }, "BltRotated"},
        {"mirror", [](Vyrn::Transform2D& t) { t.Scale(-1, 1); t.Translate(50, 60); }, "BltMirror"},
        {"scaled", [](Vyrn::Transform2D& t) { t.Scale(2, 3); t.Translate(50, 60); }, "StretchBlt"},
        {"flipped and scaled", [](Vyrn::Transform2D& t) { t.Scale(-1, 2); t.Translate(50, 60); }, "StretchBltMirror"},
        {"complex", [](Vyrn::Transform2D& t) { t.Scale(2, 3); t.RotateDegrees(30); }, "BltTransformed"},
    };
    for (const Case& c : cases) {
        dest.calls.clear();
        Vyrn::Graphics g(&dest);
        Vyrn::Transform2D t;
        c.setup(t);
        g.DrawImageWithTransform(&picture, t, src);
        ASSERT_EQ(dest.calls.size(), 1u) << c.name;
        EXPECT_EQ(dest.calls[0].op, c.op) << c.name;
    }

    // The simple form: centred on the post translation.
    dest.calls.clear();
    Vyrn::Graphics g(&dest);
    Vyrn::Transform2D t;
    t.Translate(50, 60);
    g.DrawImageWithTransform(&picture, t, src);
    // The transform places the centre of the picture, so half its size is taken off: 50 - 10 and
    // 60 - 5. The extra half pixel is part of the position handed to the image.
    EXPECT_FLOAT_EQ(dest.calls[0].fx, 50 - 10 + 0.5f);
    EXPECT_FLOAT_EQ(dest.calls[0].fy, 60 - 5 + 0.5f);

    dest.calls.clear();
    Vyrn::Transform2D s;
    s.Scale(2, 3);
    s.Translate(50, 60);
    g.DrawImageWithTransform(&picture, s, src);
    // The scaled size is 40 by 30, again centred on (50, 60): 50 - 20 = 30 and 60 - 15 = 45.
    EXPECT_EQ(dest.calls[0].rect, Rect(30, 45, 40, 30));
}

// A surface image whose display draws through Direct3D: matrix drawing goes to the 3D device.
class D3DSurfaceImage : public RecordingImage, public Vyrn::SurfaceAccess {
public:
    D3DSurfaceImage() : RecordingImage(100, 100) {}
    // This answer, together with the surface reported below, is what makes the context treat the
    // image as a Direct3D target; the remaining overrides are only there to make the class
    // complete.
    bool Is3DDrawSurface() const override { return true; }
    bool HasSurface() const override { return true; }
    bool CreateSurfaceFromBits() override { return true; }
    bool IsLocked() const override { return false; }
    bool UnlockSurface() override { return false; }
    bool LockSurface() override { return false; }
    void FlushIfScreen3D() override {}
    bool GetSurfaceDC(plat::TextSurface&) override { return false; }
    void ReleaseSurfaceDC() override {}
    void DeleteMemoryCopies() override {}
};

TEST(GraphicsTest, TransformsOnTheDirect3DDrawSurfaceAlwaysUseTheMatrix)
{
    D3DSurfaceImage dest;
    RecordingImage picture(20, 10);
    Vyrn::Graphics g(&dest);
    g.m_bilinear = true;
    g.m_transX = 4;
    Vyrn::Transform2D t;
    // A shift this plain goes to BltFloat on an ordinary destination, so the call recorded below
    // can only be due to the surface.
    t.Translate(5, 5);
    g.DrawImageWithTransform(&picture, t, Rect(0, 0, 20, 10));
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].op, "BltTransformed");
    EXPECT_TRUE(dest.calls[0].flag);
    // Only the context's own translation is passed as a position; the 5 of the transform stays in
    // the matrix.
    EXPECT_FLOAT_EQ(dest.calls[0].fx, 4);
    // Drawing has to bring the transform's matrix up to date before handing it over, and that is
    // done on the caller's object.
    EXPECT_FALSE(t.m_dirty);
}

TEST(GraphicsTest, NineGridKeepsCornersAndTilesTheMiddle)
{
    // A 3 by 3 source: each pixel its own colour, so every destination pixel tells where it came from.
    Vyrn::MemoryImage source;
    MakeImage(source, 3, 3, 0);
    // Cell numbers 1 to 9 are stored as red values 25 to 225, far enough apart that losing one
    // step in blending can't turn a cell into its neighbour.
    for (uint32_t i = 0; i < 9; ++i)
        source.GetBits()[i] = 0xFF000000u | ((i + 1) * 25) << 16;
    source.BitsChanged();
    Vyrn::MemoryImage dest;
    MakeImage(dest, 9, 8, 0);
    Vyrn::Graphics g(&dest);
    g.DrawImageNineGrid(Rect(1, 1, 7, 6), &source);
    const uint32_t* bits = dest.GetBits();
    // Blending may lose one step of a channel: read the cell number back with rounding.
    auto at = [&](int32_t x, int32_t y) { return (((bits[y * 9 + x] >> 16) & 0xFF) + 12) / 25; };
    // Corners of one pixel leave a middle of 5 by 4 in the 7 by 6 frame. Edges and centre repeat
    // their single source pixel over it.
    const uint32_t expected[6][7] = {
        {1, 2, 2, 2, 2, 2, 3}, {4, 5, 5, 5, 5, 5, 6}, {4, 5, 5, 5, 5, 5, 6},
        {4, 5, 5, 5, 5, 5, 6}, {4, 5, 5, 5, 5, 5, 6}, {7, 8, 8, 8, 8, 8, 9},
    };
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            // The frame spans columns 1 to 7 and rows 1 to 6; the border around it must still be
            // the 0 it was filled with.
            const bool inside = x >= 1 && x < 8 && y >= 1 && y < 7;
            EXPECT_EQ(at(x, y), inside ? expected[y - 1][x - 1] : 0u) << x << "," << y;
        }
}

TEST(GraphicsTest, NineGridTilesEndAtTheirEdgeEvenWhenTheLastTileIsPartial)
{
    RecordingImage dest(100, 100);
    RecordingImage picture(9, 9);
    Vyrn::Graphics g(&dest);
    // A third of the 9 pixel picture is 3, so the corners take 6 of the 10 columns. The first
    // middle tile is 3 wide and the second only 1, and none may reach past column 10.
    g.DrawImageNineGrid(Rect(0, 0, 10, 6), &picture); // middle 4 wide: tiles of 3, the second cut
    int tiles = 0;
    for (const Call& c : dest.calls) {
        ASSERT_EQ(c.op, "Blt");
        EXPECT_LE(c.rect.m_x + c.src.m_width, 10);
        if (c.src.m_x == 3 && c.src.m_y == 0)
            ++tiles;
    }
    EXPECT_EQ(tiles, 2);
    dest.calls.clear();
    // A source without width can't be divided into nine parts, so nothing is drawn.
    g.DrawImageNineGridSubrect(Rect(0, 0, 10, 10), Rect(0, 0, 0, 9), &picture);
    EXPECT_TRUE(dest.calls.empty());
}

// Counts the tiles a nine-grid asks for instead of drawing them.
class CountingImage : public Vyrn::Image {
public:
    // Counts both the plain and the stretched blit, because the context changes from one to the
    // other once a scale is set.
    CountingImage(int32_t w, int32_t h) { m_width = w; m_height = h; }
    void Blt(Image*, int32_t, int32_t, const Rect&, const Color&, Vyrn::DrawMode) override { ++blits; }
    void StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, Vyrn::DrawMode, bool) override
    {
        ++blits;
    }
    int64_t blits = 0;
};

TEST(GraphicsTest, HugeNineGridsDrawOnlyTheTilesTheClipCanShow)
{
    // Frames from a layout can be far larger than the screen, or reach past the 32-bit range: the
    // tiles drawn stay a handful, whatever the frame's size.
    struct Case {
        Rect dest;
        float transX, transY, scale;
    };
    // The rows combine starts near both ends of the range, sizes whose far edge leaves it,
    // translations that bring a distant frame back, and scales that shrink, enlarge or flip. The
    // last row has a negative size as well.
    const Case cases[] = {
        {Rect(-3000, -3000, 6040, 6040), 0, 0, 1},
        {Rect(-1000000000, -1000000000, INT32_MAX, INT32_MAX), 0, 0, 1},
        {Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0, 0, 1},
        {Rect(INT32_MAX - 20, INT32_MAX - 20, 100, 100), 0, 0, 1},
        {Rect(INT32_MAX - 20, 0, INT32_MAX, INT32_MAX), 0, 0, 1},
        {Rect(0, 0, INT32_MAX, INT32_MAX), -1.0e9f, -1.0e9f, 1},
        {Rect(-1000000000, -1000000000, INT32_MAX, INT32_MAX), 1.0e9f, 1.0e9f, 1},
        {Rect(-1000000000, -1000000000, INT32_MAX, INT32_MAX), 0, 0, 0.5f},
        {Rect(-1000000000, -1000000000, INT32_MAX, INT32_MAX), 0, 0, 3},
        {Rect(-1000000000, -1000000000, INT32_MAX, INT32_MAX), 0, 0, -1},
        {Rect(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN), 0, 0, 1},
    };
    RecordingImage picture(9, 9); // tiles of 3 by 3
    for (const Case& c : cases) {
        CountingImage dest(40, 40);
        Vyrn::Graphics g(&dest);
        g.m_transX = c.transX;
        g.m_transY = c.transY;
        g.m_scaleX = g.m_scaleY = c.scale;
        g.DrawImageNineGrid(c.dest, &picture);
        // A 40 by 40 screen shows at most 27 by 27 tiles of 3 (at half size); 2500 leaves room for
        // edges, corners and a few spare tiles on each side.
        EXPECT_LE(dest.blits, 2500) << c.dest.m_x << "," << c.dest.m_y << " " << c.dest.m_width << "x"
                                    << c.dest.m_height << " scale " << c.scale;
    }

    // A source reaching past the 32-bit range lies in no picture: nothing is drawn.
    CountingImage dest(40, 40);
    Vyrn::Graphics g(&dest);
    // INT32_MAX - 2 + 9 is past the range, so the check against the picture's size must not be
    // made with a sum that has wrapped round.
    g.DrawImageNineGridSubrect(Rect(0, 0, 20, 20), Rect(INT32_MAX - 2, INT32_MAX - 2, 9, 9), &picture);
    EXPECT_EQ(dest.blits, 0);
}

TEST(GraphicsTest, AFarNineGridShowsTheSamePixelsAsANearOne)
{
    // Moving a frame's top-left corner a whole number of tiles off screen, and its bottom-right corner
    // beyond the 32-bit range, leaves the visible tiles exactly where they were.
    Vyrn::MemoryImage source;
    MakeImage(source, 9, 9, 0);
    for (uint32_t i = 0; i < 81; ++i)
        source.GetBits()[i] = 0xFF000000u | (i * 3) << 16 | (255 - i * 3);
    source.BitsChanged();
    // A multiple of the tile size 3, so the pattern in view isn't shifted: the tile that starts at
    // -2 in the near frame has a counterpart at the same place in the far one.
    constexpr int32_t far = 3 * 300000000;
    const float scales[] = {1.0f, 2.0f, 0.5f};
    for (float scale : scales) {
        Vyrn::MemoryImage nearImage, farImage;
        MakeImage(nearImage, 20, 20, 0);
        MakeImage(farImage, 20, 20, 0);
        Vyrn::Graphics nearG(&nearImage), farG(&farImage);
        nearG.m_scaleX = nearG.m_scaleY = farG.m_scaleX = farG.m_scaleY = scale;
        // The left and top corners lie off screen and the far edges are beyond 20 even at half
        // size, so only middle tiles are in view.
        nearG.DrawImageNineGrid(Rect(-5, -7, 100, 100), &source);
        farG.DrawImageNineGrid(Rect(-5 - far, -7 - far, INT32_MAX, INT32_MAX), &source);
        const uint32_t* a = nearImage.GetBits();
        const uint32_t* b = farImage.GetBits();
        // Two blank pictures would also be equal, so one pixel is first checked to be drawn.
        EXPECT_NE(a[10 * 20 + 10], 0u) << scale;
        for (int32_t i = 0; i < 400; ++i)
            ASSERT_EQ(a[i], b[i]) << "scale " << scale << " at " << i % 20 << "," << i / 20;
    }
}

// --- Text ---

struct TextFixture : ::testing::Test {
    // Has to be declared before g, which is given its address and reads its size on construction.
    RecordingImage dest{640, 480};
    FixedFont font;
    Vyrn::Graphics g{&dest};
    void SetUp() override
    {
        g.m_font = &font;
        // The alpha of 200 is unlike the 255 of a fresh context, so the tests can see that colour
        // codes leave alpha alone.
        g.m_color = Color(10, 20, 30, 200);
    }
};

TEST_F(TextFixture, ColourCodesSwitchTheColourBetweenPieces)
{
    // A code is eight characters: a caret, six more and a closing caret. The named one goes back
    // to the colour in force when the call began, and the second piece starts where the first
    // ended, at 5 + 30.
    const int32_t width = g.DrawColoredString("^FF0000^red^oldclr^ back", 5, 40, 0, -1);
    EXPECT_EQ(width, 80); // eight visible characters
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_EQ(font.drawn[0].text, "red");
    EXPECT_EQ(font.drawn[0].color, Color(255, 0, 0, 200));
    EXPECT_EQ(font.drawn[0].x, 5);
    EXPECT_EQ(font.drawn[1].text, " back");
    EXPECT_EQ(font.drawn[1].color, Color(10, 20, 30, 200));
    EXPECT_EQ(font.drawn[1].x, 35);
    EXPECT_EQ(font.drawn[1].y, 40);
}

// After a call the context keeps the colour of the last code, which is why the expected colour is
// part of each row.
TEST_F(TextFixture, CaretsCodesAndTruncatedCodes)
{
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> pieces;
        Color after;
    };
    // Two carets stand for one, so "50^^" is three characters and 30 wide. The closing caret isn't
    // checked: in "ab^1234567" the 7 takes its place and 12, 34 and 56 become the colour. If too
    // few characters follow, the rest of the string is dropped and not shown as text.
    const Case cases[] = {
        {"50^^", 30, {"50^"}, Color(10, 20, 30, 200)},
        {"ab^12", 20, {"ab"}, Color(10, 20, 30, 200)},        // a caret within the last 7 ends the string
        {"ab^123456", 20, {"ab"}, Color(10, 20, 30, 200)},
        {"ab^1234567", 20, {"ab"}, Color(0x12, 0x34, 0x56, 200)}, // exactly 8: a code
        {"^00ff0G^x", 10, {"x"}, Color(0, 255, 0, 200)},       // lower case; 'G' counts as 0
        {"^ohmygd^x", 10, {"x"}, Color(0, 0, 0, 200)},        // "^o" but not oldclr: black
        {"^zzzzzz^x", 10, {"x"}, Color(0, 0, 0, 200)},
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        // Needed for each row, as the codes of the one before have changed the colour.
        g.m_color = Color(10, 20, 30, 200);
        EXPECT_EQ(g.DrawColoredString(c.text, 0, 0, 0, -1), c.width) << c.text;
        std::vector<std::string> pieces;
        for (const auto& p : font.drawn)
            pieces.push_back(p.text);
        EXPECT_EQ(pieces, c.pieces) << c.text;
        EXPECT_EQ(g.m_color, c.after) << c.text;
    }

    // With codes off every caret is text.
    font.drawn.clear();
    g.m_colorCodes = false;
    EXPECT_EQ(g.DrawColoredString("^FF0000^a", 0, 0, 0, -1), 90);
    ASSERT_EQ(font.drawn.size(), 1u);
    EXPECT_EQ(font.drawn[0].text, "^FF0000^a");
}

TEST_F(TextFixture, MeasuringLeavesTheColourAndDrawsNothing)
{
    // The code is skipped in the sum, leaving a, b and c at 30, but its colour is not applied when
    // nothing is drawn.
    EXPECT_EQ(g.DrawColoredString("a^FF0000^bc", 0, 0, 0, -1, false), 30);
    EXPECT_TRUE(font.drawn.empty());
    EXPECT_EQ(g.m_color, Color(10, 20, 30, 200));
    // Part of the string: start and length.
    EXPECT_EQ(g.DrawColoredString("abcdef", 0, 0, 0, -1, false, 2, 3), 30);
    // A length past the end is held to what is there: four characters from position 2. A length of
    // -1 in the next call means the rest of the string.
    EXPECT_EQ(g.DrawColoredString("abcdef", 0, 0, 0, -1, false, 2, 99), 40);
    EXPECT_EQ(g.DrawColoredString("abcdef", 0, 0, 0, -1, false, 4, -1), 20);
}

TEST_F(TextFixture, JustificationCentresOrRightAlignsTheMeasuredText)
{
    // Justification 0 centres and 1 aligns to the right with 6 pixels kept free; other values,
    // such as 7, leave the text at x. The code isn't measured, so (100 - 30) / 2 = 35.
    g.DrawColoredString("^00FF00^abc", 10, 0, 100, 0);
    g.DrawColoredString("abc", 10, 0, 101, 0);
    g.DrawColoredString("abc", 10, 0, 100, 1);
    g.DrawColoredString("abc", 10, 0, 100, 7);
    ASSERT_EQ(font.drawn.size(), 4u);
    EXPECT_EQ(font.drawn[0].x, 10 + 35);
    EXPECT_EQ(font.drawn[1].x, 10 + 35); // (101 - 30) / 2 truncates
    EXPECT_EQ(font.drawn[2].x, 10 + 100 - 30 - 6);
    EXPECT_EQ(font.drawn[3].x, 10);
}

TEST_F(TextFixture, JustifiedBoxesNearThe32BitLimitsHoldTheTextAtTheFarEdge)
{
    // Box widths and positions near the limits: the text is placed as if summed without limits and
    // then held to the 32-bit range, never wrapped round to the other side.
    struct Case {
        int32_t x, width, justification;
        int64_t expected; // before holding to the range
    };
    // The rows cover sums below and above the 32-bit range as well as ones that stay inside it,
    // and the last is an ordinary box as a control. The 30 is the width of the three visible
    // characters.
    const Case cases[] = {
        {0, INT32_MIN, 0, (int64_t{INT32_MIN} - 30) / 2},
        {0, INT32_MIN + 10, 1, int64_t{INT32_MIN} + 10 - 30 - 6},
        {INT32_MAX, INT32_MAX, 0, int64_t{INT32_MAX} + (int64_t{INT32_MAX} - 30) / 2},
        {INT32_MIN, INT32_MIN, 1, int64_t{INT32_MIN} * 2 - 36},
        {INT32_MAX, INT32_MAX, 1, int64_t{INT32_MAX} * 2 - 36},
        {10, 100, 1, 10 + 100 - 30 - 6},
    };
    const auto held = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    for (const Case& c : cases) {
        font.drawn.clear();
        EXPECT_EQ(g.DrawColoredString("ab^FF0000^c", c.x, 0, c.width, c.justification), 30);
        ASSERT_EQ(font.drawn.size(), 2u);
        EXPECT_EQ(font.drawn[0].x, held(c.expected)) << c.x << " in " << c.width;
        // The second piece is placed from the held position and not from the exact one: with the
        // text held at INT32_MIN it starts at INT32_MIN + 20. At the other end both pieces sit at
        // INT32_MAX.
        EXPECT_EQ(font.drawn[1].x, held(int64_t{held(c.expected)} + 20)) << c.x << " in " << c.width;
    }
}

// Gives one entry for each piece handed to the font, so a line with a colour code in its middle
// would appear as two.
std::vector<std::string> Lines(const FixedFont& font)
{
    std::vector<std::string> out;
    for (const auto& p : font.drawn)
        out.push_back(p.text);
    return out;
}

TEST_F(TextFixture, WrappingBreaksAtTheBlankBeforeTheWordThatOverflows)
{
    // Room for "abc", the blank and one more letter.
    const int32_t height = g.DrawStringWrapped("abc def", Rect(0, 100, 50, 0));
    EXPECT_EQ(Lines(font), (std::vector<std::string>{"abc", "def"}));
    ASSERT_EQ(font.drawn.size(), 2u);
    EXPECT_EQ(font.drawn[0].y, 100 + 16 - 2);
    EXPECT_EQ(font.drawn[1].y, 100 + 16 - 2 + 20);
    // The result reaches from the top of the box to below the last line: the first baseline at 14,
    // one line step of 20 and the descent of 4.
    EXPECT_EQ(height, 14 + 20 + 4);
}

TEST_F(TextFixture, WrappingTableOfCases)
{
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
        int32_t lineCount; // for the height
    };
    // A width too small for even one character still places one on each line, so wrapping moves
    // on. In "ab  cd" the first blank fits in 30 and stays on the line; the second overflows and
    // is where the line breaks. After a newline, leading blanks are kept.
    const Case cases[] = {
        {"abcdefgh", 35, {"abc", "def", "gh"}, 3},       // a long word breaks where it overflows
        {"abc", 5, {"a", "b", "c"}, 3},                  // not even one character fits
        {"ab  cd", 30, {"ab ", "cd"}, 2},                // the break is at the last blank; the rest skipped
        {"ab   cd", 30, {"ab ", "cd"}, 2},
        {"ab\ncd", 100, {"ab", "cd"}, 2},
        {"ab\n  cd", 100, {"ab", "  cd"}, 2},            // but not after a newline
        {"ab\n", 100, {"ab"}, 2},                        // a final newline adds a line
        {"^FF0000^ab cd", 30, {"^FF0000^ab", "cd"}, 2},  // codes take no room
        {"a^^b", 30, {"a^^b"}, 1},
        {"", 100, {}, 0},
    };
    for (const Case& c : cases) {
        font.drawn.clear();
        const int32_t height = g.DrawStringWrapped(c.text, Rect(0, 0, c.width, 0));
        std::vector<std::string> lines;
        for (const auto& p : font.drawn)
            if (!p.text.empty())
                lines.push_back(p.text);
        // Lines drawn in pieces by colour codes are joined back.
        std::vector<std::string> expectedPieces;
        // The table shows the text as written, while the font receives it without the eight
        // characters of a code and with a doubled caret made single.
        for (const auto& l : c.lines)
            expectedPieces.push_back(l.rfind("^FF0000^", 0) == 0 ? l.substr(8) : (l == "a^^b" ? "a^b" : l));
        EXPECT_EQ(lines, expectedPieces) << c.text;
        EXPECT_EQ(height, 14 + (c.lineCount - 1) * 20 + 4) << c.text;
    }
}

TEST_F(TextFixture, WrappedColoursCarryAcrossLinesAndAreRestoredAfterwards)
{
    g.m_color = Color(255, 255, 255, 255);
    // Each word fills a line of its own. The red set on the first is still in force on the second,
    // since a line break doesn't reset it. Afterwards the context has its own colour back, unlike
    // after DrawColoredString.
    g.DrawStringWrapped("^FF0000^ab cd ^oldclr^ef", Rect(0, 0, 30, 0));
    ASSERT_EQ(font.drawn.size(), 3u);
    EXPECT_EQ(font.drawn[0].color, Color(255, 0, 0, 255));
    EXPECT_EQ(font.drawn[1].text, "cd");
    EXPECT_EQ(font.drawn[1].color, Color(255, 0, 0, 255));
    // The old colour is opaque white, not taken for "the current colour".
    EXPECT_EQ(font.drawn[2].text, "ef");
    EXPECT_EQ(font.drawn[2].color, Color(255, 255, 255, 255));
    EXPECT_EQ(g.m_color, Color(255, 255, 255, 255));
}

TEST_F(TextFixture, LinesOutsideTheClipAreSkippedButCounted)
{
    g.m_clipRect = Rect(0, 40, 640, 20);
    const int32_t height = g.DrawStringWrapped("aa bb cc dd ee", Rect(0, 0, 25, 0));
    // Baselines 14, 34, 54, 74, 94: drawn when 40 <= y < 40 + 20 + 20.
    EXPECT_EQ(Lines(font), (std::vector<std::string>{"cc", "dd", "ee"}));
    // A width of 25 holds two characters, so the five words make five lines, and the height covers
    // them all.
    EXPECT_EQ(height, 14 + 4 * 20 + 4);
}

TEST_F(TextFixture, WrappedHeightOfOneLineIsAscentLessPaddingPlusDescent)
{
    // With a single line no line step is added, so the spacing of 30 in the next call makes no
    // difference.
    EXPECT_EQ(Vyrn::Graphics::GetWrappedStringHeight(&g, 500, "one line"), 16 - 2 + 4);
    EXPECT_EQ(Vyrn::Graphics::GetWrappedStringHeight(&g, 500, "one line", 30), 16 - 2 + 4);
    // Only three characters fit in 35, so the text becomes "one", "lin" and "e": two steps of the
    // given 30 in place of the font's 20.
    EXPECT_EQ(Vyrn::Graphics::GetWrappedStringHeight(&g, 35, "one line", 30), 14 + 30 * 2 + 4);
    EXPECT_TRUE(font.drawn.empty() || dest.calls.empty());
    EXPECT_TRUE(dest.calls.empty());
}

} // namespace
