/*
 * Turns drawing requests in local coordinates into calls on a destination image, adding the
 * translation, narrowing to the clip rectangle and passing on the current colour and draw mode.
 * All of this sits in the GraphicsState base, which can be pushed, popped or copied, so a helper
 * can narrow the clip and leave the caller's state alone. Image calls test for a null image before
 * using it and pick a plain, mirrored, stretched, rotated or matrix blit. Text goes to the current
 * font; wrapped text is split into lines, and each line into runs of one colour, before the font
 * sees it.
 */
#include "render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/SurfaceAccess.h"

namespace Vyrn {

namespace {

// The far edges are summed in 64 bits, so a rectangle near the 32-bit limit cannot wrap round and
// pass. Rectangles of zero size are accepted, negative ones are not.
bool SourceInside(const Image* image, const Rect& src)
{
    return src.m_x >= 0 && src.m_y >= 0 && src.m_width >= 0 && src.m_height >= 0 &&
           int64_t{src.m_x} + src.m_width <= image->m_width && int64_t{src.m_y} + src.m_height <= image->m_height;
}

// Both letter cases are accepted. A character that is no hex digit counts as 0, so a malformed
// colour code still yields a colour.
int32_t HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// Rounds up, as the last, partly filled tile still has to be drawn: 80 over 12 gives (80 + 11) /
// 12 = 7. A span of zero or less needs no tiles. The divisor must be positive.
int64_t CeilDiv64(int64_t a, int64_t b)
{
    return a <= 0 ? 0 : (a + b - 1) / b;
}

bool Fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

Graphics::Graphics(Image* destImage)
{
    // With a null destination the drawing goes to the shared NullDestImage, so the drawing methods
    // can use m_destImage without testing it.
    m_destImage = destImage ? destImage : &NullDestImage;
    m_clipRect = Rect(0, 0, m_destImage->m_width, m_destImage->m_height);
}

// Copies the current state but not the stack of pushed states; the copy starts with an empty stack
// and PopState on it cannot reach the original's entries.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

// The caller owns the returned object and must delete it.
Graphics* Graphics::CreateCopy() const { return new Graphics(*this); }

// Keeps just the GraphicsState part, so the stack does not contain itself.
void Graphics::PushState() { m_stateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState()
{
    // A pop without a matching push leaves the state as it is.
    if (m_stateStack.empty())
        return;
    // The copy has to come first, since pop_back destroys the element that back() refers to.
    CopyFrom(m_stateStack.back());
    m_stateStack.pop_back();
}

void Graphics::ClipRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The new rectangle is intersected with the old one, so repeated calls can narrow the clip but
    // not widen it. To get the wider area back, bracket the call with PushState and PopState or
    // work on a copy.
    m_clipRect = Rect::Intersection(m_clipRect, Rect(TransX(x), TransY(y), width, height));
}

// --- Shapes ---

void Graphics::FillRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (m_color.m_alpha == 0)
        return;
    // The image's FillRect is given no clip rectangle, so the clipping must be complete here.
    const Rect dest = Rect::Intersection(Rect(TransX(x), TransY(y), width, height), m_clipRect);
    m_destImage->FillRect(dest, m_color, m_drawMode);
}

void Graphics::DrawRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // An outline of negative size has no edges to draw (the image's outline would reach outside
    // the clip rectangle).
    if (m_color.m_alpha == 0 || width < 0 || height < 0)
        return;
    // Sides are summed in 64 bits and held to the 32-bit range, so an outline near the limits cannot
    // wrap round into another one.
    const auto side = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // An outline of width w and height h covers w + 1 by h + 1 pixels, because the right and
    // bottom sides lie at x + w and y + h.
    const int32_t fullWidth = side(int64_t{width} + 1), fullHeight = side(int64_t{height} + 1);
    const Rect outline(TransX(x), TransY(y), fullWidth, fullHeight);
    // An outline wholly inside the clip can go to the image in one call, as that call takes no
    // clip. The limit test keeps out sizes whose + 1 was held back by the clamp, since the
    // comparison would then use an outline one pixel too small.
    if (width < INT32_MAX && height < INT32_MAX && Rect::Intersection(outline, m_clipRect) == outline) {
        m_destImage->DrawRect(Rect(outline.m_x, outline.m_y, width, height), m_color, m_drawMode);
        return;
    }
    // The vertical sides start one row down and stop one row short, so the corners are not painted
    // twice, which would show with a translucent colour. For width 10 and height 5 the rows at y
    // and y + 5 are 11 pixels long and the sides fill the 4 rows between.
    const int32_t below = side(int64_t{y} + 1), inner = side(int64_t{height} - 1);
    FillRect(x, y, fullWidth, 1);
    FillRect(x, side(int64_t{y} + height), fullWidth, 1);
    FillRect(x, below, 1, inner);
    FillRect(side(int64_t{x} + width), below, 1, inner);
}

void Graphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The line is translated before clipping because the clip rectangle is in destination
    // coordinates. Doubles keep the fractions that ClipLine produces when it moves an end point.
    double ax = static_cast<float>(x1) + m_transX, ay = static_cast<float>(y1) + m_transY;
    double bx = static_cast<float>(x2) + m_transX, by = static_cast<float>(y2) + m_transY;
    if (ClipLine(ax, ay, bx, by))
        m_destImage->DrawLine(ax, ay, bx, by, m_color, m_drawMode);
}

// Cuts the line to the clip rectangle in place, first by columns and then by rows, and returns
// false when nothing is left. The end points may come back in swapped order. A clip of zero width
// or height rejects any line.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const
{
    const double left = m_clipRect.m_x, top = m_clipRect.m_y;
    const double rightEdge = left + m_clipRect.m_width, bottomEdge = top + m_clipRect.m_height;
    // The last visible column and row are one less than the exclusive edges; a cut end point is
    // placed on them, not on the edge itself.
    const double right = rightEdge - 1, bottom = bottomEdge - 1;

    // Ordering the ends by x means one test per side is enough.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < left) {
        if (x2 < left)
            return false;
        // No division by zero can occur: x1 is left of the edge and x2 is not, so they differ. The
        // same holds for the other three cuts.
        y1 += (left - x1) * (y2 - y1) / (x2 - x1);
        x1 = left;
    }
    if (x2 >= rightEdge) {
        if (x1 >= rightEdge)
            return false;
        // With a clip from 0 to 100, a line from (50, 0) to (150, 100) has y2 lowered by 51 * 100
        // / 100 to 49, and x2 becomes 99.
        y2 -= (x2 - right) * (y2 - y1) / (x2 - x1);
        x2 = right;
    }

    // The same procedure for the rows works on the already shortened line, so the x values it
    // interpolates stay between the ends found above.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < top) {
        if (y2 < top)
            return false;
        x1 += (top - y1) * (x2 - x1) / (y2 - y1);
        y1 = top;
    }
    if (y2 >= bottomEdge) {
        if (y1 >= bottomEdge)
            return false;
        x2 -= (y2 - bottom) * (x2 - x1) / (y2 - y1);
        y2 = bottom;
    }
    return true;
}

// --- Images ---

void Graphics::ClippedBlt(Image* image, int32_t x, int32_t y, const Rect& srcRect)
{
    // Here x and y are already translated; callers must not pass local coordinates.
    const Rect c = Rect::Intersection(m_clipRect, Rect(x, y, srcRect.m_width, srcRect.m_height));
    if (c.m_width == 0 || c.m_height == 0)
        return;
    // Whatever the clip removes at the left or top is also skipped in the source. An image placed
    // at -5 with the clip starting at 0 is read from its column 5 on.
    m_destImage->Blt(image, c.m_x, c.m_y,
                    Rect(srcRect.m_x + c.m_x - x, srcRect.m_y + c.m_y - y, c.m_width, c.m_height), ImageColor(),
                    m_drawMode);
}

void Graphics::DrawImage(Image* image, int32_t x, int32_t y)
{
    if (!image)
        return;
    // The whole image needs no bounds check on the direct path. With either scale other than 1 the
    // subrect method does the scaling.
    if (m_scaleX == 1.0f && m_scaleY == 1.0f)
        ClippedBlt(image, TransX(x), TransY(y), Rect(0, 0, image->m_width, image->m_height));
    else
        DrawImageSubrect(image, x, y, Rect(0, 0, image->m_width, image->m_height));
}

void Graphics::DrawImageSubrect(Image* image, int32_t x, int32_t y, const Rect& srcRect)
{
    // A source rectangle reaching outside the image is not trimmed; the whole call is dropped.
    if (!image || !SourceInside(image, srcRect))
        return;
    const int32_t tx = TransX(x), ty = TransY(y);
    if (m_scaleX == 1.0f && m_scaleY == 1.0f) {
        ClippedBlt(image, tx, ty, srcRect);
        return;
    }
    // Position and size are scaled about the scale origin, the position rounded down and the size
    // up. With a positive scale and a whole origin, neighbouring pieces then leave no gap: at
    // scale 1.5 and origin 0, a piece at 3 of width 5 lands at 4 with width 8 and ends at 12,
    // where the next piece, at 8, begins.
    const Rect dest(static_cast<int32_t>(std::floor((tx - m_scaleOrigX) * m_scaleX) + m_scaleOrigX),
                    static_cast<int32_t>(std::floor((ty - m_scaleOrigY) * m_scaleY) + m_scaleOrigY),
                    static_cast<int32_t>(std::ceil(srcRect.m_width * m_scaleX)),
                    static_cast<int32_t>(std::ceil(srcRect.m_height * m_scaleY)));
    m_destImage->StretchBlt(image, dest, srcRect, m_clipRect, ImageColor(), m_drawMode, m_fastStretch);
}

void Graphics::DrawImageMirrored(Image* image, int32_t x, int32_t y, const Rect& srcRect)
{
    if (!image || !SourceInside(image, srcRect))
        return;
    const int32_t tx = TransX(x), ty = TransY(y);
    const Rect c = Rect::Intersection(m_clipRect, Rect(tx, ty, srcRect.m_width, srcRect.m_height));
    if (c.m_width == 0 || c.m_height == 0)
        return;
    // In a mirrored image the left of the destination shows the right of the source, so a cut on
    // the left drops columns at the source's right end. With width 10 at -3 and the clip starting
    // at 0, 7 columns remain and sx is 10 - 3 - 7 = 0.
    const int32_t sx = srcRect.m_x + srcRect.m_width - (c.m_x - tx) - c.m_width;
    m_destImage->BltMirror(image, c.m_x, c.m_y, Rect(sx, srcRect.m_y + c.m_y - ty, c.m_width, c.m_height), ImageColor(),
                          m_drawMode);
}

void Graphics::DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!image)
        return;
    // The width and height are destination pixels; the context's own scale is not applied to them.
    // The clip goes along unapplied, because cutting the destination here would change the stretch
    // ratio.
    m_destImage->StretchBlt(image, Rect(TransX(x), TransY(y), width, height),
                           Rect(0, 0, image->m_width, image->m_height), m_clipRect, ImageColor(), m_drawMode,
                           m_fastStretch);
}

void Graphics::DrawImageStretchedSubrect(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!image)
        return;
    m_destImage->StretchBlt(image, Rect(TransX(destRect.m_x), TransY(destRect.m_y), destRect.m_width, destRect.m_height),
                           srcRect, m_clipRect, ImageColor(), m_drawMode, m_fastStretch);
}

void Graphics::DrawImageStretchedMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (!mirror) {
        DrawImageStretchedSubrect(image, destRect, srcRect);
        return;
    }
    if (!image)
        return;
    m_destImage->StretchBltMirror(image,
                                 Rect(TransX(destRect.m_x), TransY(destRect.m_y), destRect.m_width, destRect.m_height),
                                 srcRect, m_clipRect, ImageColor(), m_drawMode, m_fastStretch);
}

void Graphics::DrawImageFloat(Image* image, float x, float y, const Rect& srcRect)
{
    if (!image)
        return;
    // The translation is added without rounding, so the image receives the fractional position.
    m_destImage->BltFloat(image, x + m_transX, y + m_transY, srcRect, m_clipRect, ImageColor(), m_drawMode);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, float centerX, float centerY, const Rect* srcRect,
                                double angle)
{
    if (!image)
        return;
    // A null source rectangle stands for the whole image.
    const Rect src = srcRect ? *srcRect : Rect(0, 0, image->m_width, image->m_height);
    m_destImage->BltRotated(image, x + m_transX, y + m_transY, src, m_clipRect, ImageColor(), m_drawMode, angle, centerX,
                           centerY);
}

void Graphics::DrawImageWithMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect)
{
    if (!image)
        return;
    m_destImage->BltTransformed(image, m_transX, m_transY, matrix, m_clipRect, ImageColor(), m_drawMode, srcRect,
                               m_bilinear);
}

// Picks the simplest blit the transform allows, testing from the most general case down. The
// source is placed by its centre, not by its corner. The transform is not const because its matrix
// may be built here.
void Graphics::DrawImageWithTransform(Image* image, Transform2D& transform, const Rect& srcRect)
{
    if (!image)
        return;
    const float hw = srcRect.m_width / 2.0f, hh = srcRect.m_height / 2.0f;
    const float tx = transform.m_transX, ty = transform.m_transY;
    const float px = transform.m_postTransX, py = transform.m_postTransY;

    // The cast yields null for a destination that is no SurfaceAccess, which then counts as not
    // being a 3D surface.
    const auto* surface = dynamic_cast<const SurfaceAccess*>(m_destImage);
    if (transform.m_complex || (surface && surface->Is3DDrawSurface())) {
        // m_matrix must be brought up to date before it is read on the next line.
        transform.BuildMatrix();
        DrawImageWithMatrix(image, transform.m_matrix, srcRect);
    } else if (transform.m_rotated) {
        // The pivot is given relative to the source's corner, and the corner is set back by the
        // same amount, so the pivot lands on the post-translation. A source 20 wide with no
        // pre-translation and px = 100 has cx = 10, starts at 90.5 and turns about 100.5.
        const float cx = hw - tx, cy = hh - ty;
        DrawImageRotated(image, px - cx + 0.5f, py - cy + 0.5f, cx, cy, &srcRect, transform.m_rot);
    } else if (transform.m_scaled) {
        const float kx = transform.m_scaleX, ky = transform.m_scaleY;
        // A pure horizontal flip keeps its size, so it can avoid stretching. Adding 0.5 before
        // floor rounds the position to the nearest pixel.
        if (kx == -1.0f && ky == 1.0f) {
            DrawImageMirrored(image, static_cast<int32_t>(std::floor(px + tx - hw + 0.5f)),
                              static_cast<int32_t>(std::floor(py + ty - hh + 0.5f)), srcRect);
        } else {
            // The rectangle is centred on the post-translation: at scale 2, a source 20 wide with
            // px = 100 starts at 80 and is 40 wide.
            const Rect dest(static_cast<int32_t>(std::floor(px - kx * hw)),
                            static_cast<int32_t>(std::floor(py - ky * hh)),
                            static_cast<int32_t>(std::floor(2 * kx * hw)),
                            static_cast<int32_t>(std::floor(2 * ky * hh)));
            DrawImageStretchedMirror(image, dest, srcRect, kx == -1.0f);
        }
    } else {
        DrawImageFloat(image, px + tx - hw + 0.5f, py + ty - hh + 0.5f, srcRect);
    }
}

void Graphics::DrawImageNineGrid(const Rect& destRect, Image* image)
{
    if (!image)
        return;
    DrawImageNineGridSubrect(destRect, Rect(0, 0, image->m_width, image->m_height), image);
}

// Draws the four corners at their own size, then fills the edges and the centre with repeated
// tiles instead of stretching them. Partial tiles at the far ends are cut by a clip set on a copy
// of this context, so the caller's clip stays as it was.
void Graphics::DrawImageNineGridSubrect(const Rect& destRect, const Rect& srcRect, Image* image)
{
    const int32_t sx = srcRect.m_x, sy = srcRect.m_y, sw = srcRect.m_width, sh = srcRect.m_height;
    if (!image || sw <= 0 || sh <= 0)
        return;
    // A source whose far edge is past the 32-bit range lies outside any picture.
    if (!Fits32(int64_t{sx} + sw) || !Fits32(int64_t{sy} + sh))
        return;
    // A frame laid out from outside data may reach past the 32-bit range: its edges are summed in
    // 64 bits, and only the tiles the clip can show are drawn, however many the frame would hold.
    const int64_t dx = destRect.m_x, dy = destRect.m_y, dw = destRect.m_width, dh = destRect.m_height;
    // The corners take a third each, rounded down, and the middle gets the remainder: a source 32
    // wide splits into 10, 12 and 10. As sw and sh are at least 1, the middle is too, so the tile
    // step used as a divisor below cannot be zero.
    const int32_t cw = sw / 3, ch = sh / 3;
    const int32_t mw = sw - 2 * cw, mh = sh - 2 * ch;

    const auto draw = [image](Graphics& g, int64_t x, int64_t y, const Rect& src) {
        // A tile whose origin does not fit 32 bits is left out, because narrowing it could bring
        // it back at a wrong place.
        if (Fits32(x) && Fits32(y))
            g.DrawImageSubrect(image, static_cast<int32_t>(x), static_cast<int32_t>(y), src);
    };
    draw(*this, dx, dy, Rect(sx, sy, cw, ch));
    draw(*this, dx + dw - cw, dy, Rect(sx + sw - cw, sy, cw, ch));
    draw(*this, dx, dy + dh - ch, Rect(sx, sy + sh - ch, cw, ch));
    draw(*this, dx + dw - cw, dy + dh - ch, Rect(sx + sw - cw, sy + sh - ch, cw, ch));

    // A frame 100 wide with corners of 10 and a middle of 12 needs 7 tiles for its 80 pixels; they
    // cover 84 and the clip removes the last 4. A frame narrower than its two corners gets no
    // middle tiles.
    const int64_t across = CeilDiv64(dw - 2 * int64_t{cw}, mw);
    const int64_t down = CeilDiv64(dh - 2 * int64_t{ch}, mh);
    const int64_t left = dx + cw, top = dy + ch;
    {
        Graphics edges(*this);
        // The clip spans the full height of the frame so that it serves both the top and the
        // bottom edge. It must be set before VisibleColumns, which reads it.
        edges.ClipRect64(left, dy, dw - 2 * int64_t{cw}, dh);
        const TileRange cols = edges.VisibleColumns(left, mw, across);
        for (int64_t i = cols.m_first; i < cols.m_end; ++i) {
            draw(edges, left + i * mw, dy, Rect(sx + cw, sy, mw, ch));
            draw(edges, left + i * mw, dy + dh - ch, Rect(sx + cw, sy + sh - ch, mw, ch));
        }
    }
    {
        Graphics edges(*this);
        edges.ClipRect64(dx, top, dw, dh - 2 * int64_t{ch});
        const TileRange rows = edges.VisibleRows(top, mh, down);
        for (int64_t j = rows.m_first; j < rows.m_end; ++j) {
            draw(edges, dx, top + j * mh, Rect(sx, sy + ch, cw, mh));
            draw(edges, dx + dw - cw, top + j * mh, Rect(sx + sw - cw, sy + ch, cw, mh));
        }
    }
    Graphics centre(*this);
    centre.ClipRect64(left, top, dw - 2 * int64_t{cw}, dh - 2 * int64_t{ch});
    const TileRange cols = centre.VisibleColumns(left, mw, across);
    const TileRange rows = centre.VisibleRows(top, mh, down);
    for (int64_t j = rows.m_first; j < rows.m_end; ++j)
        for (int64_t i = cols.m_first; i < cols.m_end; ++i)
            draw(centre, left + i * mw, top + j * mh, Rect(sx + cw, sy + ch, mw, mh));
}

int32_t Graphics::Trans64(int64_t v, float trans)
{
    if (Fits32(v))
        return ToInt32(static_cast<float>(v) + trans);
    // The sum is held to the 32-bit range while still a double, since converting an out-of-range
    // double to an integer is undefined.
    return static_cast<int32_t>(std::clamp<double>(static_cast<double>(v) + trans, INT32_MIN, INT32_MAX));
}

// The 64-bit counterpart of ClipRect, for frames whose edges may lie beyond 32 bits. A negative
// width or height, as from a frame smaller than its corners, ends up as an empty clip.
void Graphics::ClipRect64(int64_t x, int64_t y, int64_t width, int64_t height)
{
    const int64_t l = Trans64(x, m_transX), t = Trans64(y, m_transY);
    const int64_t cl = std::max<int64_t>(l, m_clipRect.m_x), ct = std::max<int64_t>(t, m_clipRect.m_y);
    // The result lies within the old clip rectangle, so the casts back to 32 bits lose nothing.
    const int64_t cw = std::min<int64_t>(l + width, int64_t{m_clipRect.m_x} + m_clipRect.m_width) - cl;
    const int64_t ch = std::min<int64_t>(t + height, int64_t{m_clipRect.m_y} + m_clipRect.m_height) - ct;
    if (cw < 0 || ch < 0)
        m_clipRect = Rect();
    else
        m_clipRect = Rect(static_cast<int32_t>(cl), static_cast<int32_t>(ct), static_cast<int32_t>(cw),
                         static_cast<int32_t>(ch));
}

// Returns the half-open range of tile indices that may touch the clip, so the loops depend on the
// visible area and not on the size of the frame. It may include a few hidden tiles, which the clip
// then removes.
Graphics::TileRange Graphics::VisibleTiles(int64_t base, int32_t step, int64_t count, float trans, float scale,
                                           float scaleOrig, int32_t clipStart, int32_t clipSize)
{
    if (count <= 0 || step <= 0 || !std::isfinite(scale) || scale == 0.0f)
        return {};
    // Tile i covers [a + b i, a + b (i + 1)) once translated and scaled; the slack covers the float
    // rounding of far translations and the rounding of scaled edges, at the cost of a spare tile or two.
    const double s = scale, o = scaleOrig;
    const double a = (static_cast<double>(base) + trans - o) * s + o;
    const double b = static_cast<double>(step) * s;
    const double lo = clipStart, hi = lo + clipSize;
    const double far = std::fabs(double{trans}) + std::fabs(o) + std::fabs(lo) + std::fabs(hi);
    const double slack = (4.0 + far / (1 << 20)) * std::max(1.0, std::fabs(s)) + 2.0;
    // Solves a + b i for the two clip borders. With base 0, step 12, no scaling and a clip from 0
    // to 100, the slack is about 6, giving u near -0.5 and v near 8.8, so the range is 0 to 10 for
    // a long enough row.
    const double u = (lo - slack - a) / b, v = (hi + slack - a) / b;
    const double n = static_cast<double>(count);
    // A negative scale makes b negative and swaps the two borders, hence min and max. Clamping to
    // the tile count happens before the conversion to integers, and the lower bound of `end` keeps
    // the range from being reversed.
    const double first = std::clamp(std::floor(std::min(u, v) - 1.0), 0.0, n);
    const double end = std::clamp(std::ceil(std::max(u, v)) + 1.0, first, n);
    return {static_cast<int64_t>(first), static_cast<int64_t>(end)};
}

Graphics::TileRange Graphics::VisibleColumns(int64_t base, int32_t step, int64_t count) const
{
    // DrawImageSubrect applies both scales as soon as one differs from 1, and the same test is
    // needed here for the ranges to match what is drawn.
    const bool scaled = m_scaleX != 1.0f || m_scaleY != 1.0f;
    return VisibleTiles(base, step, count, m_transX, scaled ? m_scaleX : 1.0f, scaled ? m_scaleOrigX : 0.0f,
                        m_clipRect.m_x, m_clipRect.m_width);
}

Graphics::TileRange Graphics::VisibleRows(int64_t base, int32_t step, int64_t count) const
{
    const bool scaled = m_scaleX != 1.0f || m_scaleY != 1.0f;
    return VisibleTiles(base, step, count, m_transY, scaled ? m_scaleY : 1.0f, scaled ? m_scaleOrigY : 0.0f,
                        m_clipRect.m_y, m_clipRect.m_height);
}

// --- Text ---

void Graphics::DrawString(const std::string& text, int32_t x, int32_t y)
{
    if (m_font)
        m_font->DrawString(this, x, y, text, m_color, m_clipRect);
}

// Draws or just measures part of a text holding colour codes and returns its width. A code is
// eight characters, a caret, six characters and a closing one, as in ^FF8000^ for red 255, green
// 128, blue 0. When drawing, m_color is left at the last code's colour, so a caller that needs the
// old one must save it.
int32_t Graphics::DrawColoredString(const std::string& text, int32_t x, int32_t y, int32_t width,
                                    int32_t justification, bool draw, int32_t start, int32_t length,
                                    int32_t oldColor)
{
    if (!m_font)
        return 0;
    // -1 stands for the current colour, taken before any code in the text changes it.
    if (oldColor == -1)
        oldColor = static_cast<int32_t>(m_color.ToInt());
    // 0 centres and 1 aligns to the right; other values leave x alone. The measuring call passes
    // -1 and false, so it neither recurses again nor changes the colour.
    if (draw && (justification == 0 || justification == 1)) {
        // Summed in 64 bits and held to the 32-bit range: a box near the limits places its text at the
        // far edge instead of wrapping round to the other side.
        const int64_t measured = DrawColoredString(text, x, y, width, -1, false, start, length, oldColor);
        // In a box of 200, a text of 80 moves by 60 when centred and by 114 when aligned to the
        // right, which keeps 6 pixels free at that side.
        const int64_t shift = justification == 0 ? (width - measured) / 2 : width - measured - 6;
        x = Clamp32(x + shift);
    }

    const size_t size = text.size();
    // A start outside the text is moved to its nearer end. A negative length, or one past the end,
    // means the rest of the text.
    const size_t first = static_cast<size_t>(std::clamp<int64_t>(start, 0, static_cast<int64_t>(size)));
    size_t end = size;
    if (length >= 0 && first + static_cast<size_t>(length) < size)
        end = first + static_cast<size_t>(length);

    std::string piece;
    int32_t total = 0;
    // Emits the text gathered so far and moves the pen past it. The width is added even when not
    // drawing, which is what makes the measuring pass work.
    auto flush = [&]() {
        if (draw && !piece.empty())
            m_font->DrawString(this, Clamp32(int64_t{x} + total), y, piece, m_color, m_clipRect);
        total = Clamp32(int64_t{total} + m_font->StringWidth(piece));
        piece.clear();
    };

    size_t i = first;
    while (i < end) {
        const char c = text[i];
        if (c != '^' || !m_colorCodes) {
            piece += c;
            ++i;
            continue;
        }
        // A doubled caret stands for one literal caret. This has to be tested before the length
        // check, or one near the end of the text would be taken for a cut-off code.
        if (i + 1 < end && text[i + 1] == '^') {
            piece += '^';
            i += 2;
            continue;
        }
        // A code that does not fit before the end stops the scan; the text before it is still
        // flushed, the remainder is not shown.
        if (end - i < 8)
            break;
        // Starting from the current colour keeps its alpha, as codes set just red, green and blue.
        Color next = m_color;
        // The letter o is no hex digit, so it can mark the word form. "oldclr" returns to
        // oldColor; another word beginning with o gives black.
        if (text[i + 1] == 'o') {
            if (text.compare(i + 1, 6, "oldclr") == 0) {
                const uint32_t old = static_cast<uint32_t>(oldColor);
                next.m_red = static_cast<int32_t>((old >> 16) & 0xFF);
                next.m_green = static_cast<int32_t>((old >> 8) & 0xFF);
                next.m_blue = static_cast<int32_t>(old & 0xFF);
            } else {
                next.m_red = next.m_green = next.m_blue = 0;
            }
        } else {
            next.m_red = HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]);
            next.m_green = HexDigit(text[i + 3]) * 16 + HexDigit(text[i + 4]);
            next.m_blue = HexDigit(text[i + 5]) * 16 + HexDigit(text[i + 6]);
        }
        // The pending text belongs to the previous colour and must be drawn before m_color
        // changes.
        flush();
        if (draw)
            m_color = next;
        i += 8;
    }
    flush();
    return total;
}

// Breaks the text into lines no wider than the box, draws each through DrawColoredString and
// returns the height used. Without a font the height is 0. The box's height does not limit the
// text.
int32_t Graphics::DrawStringWrapped(const std::string& text, const Rect& box, int32_t lineSpacing,
                                    int32_t justification)
{
    if (!m_font)
        return 0;
    if (lineSpacing == -1)
        lineSpacing = m_font->GetLineSpacing();
    const Color savedColor = m_color;
    uint32_t packed = m_color.ToInt();
    // Opaque white would read as "no old colour" (-1).
    if ((packed >> 24) == 0xFF)
        packed &= 0x00FFFFFF;
    // The alpha dropped above is not missed, as "oldclr" reads just the lower 24 bits.
    const int32_t oldColor = static_cast<int32_t>(packed);

    const int32_t boxWidth = box.m_width;
    const size_t size = text.size();
    // y is the baseline of the current line, relative to the top of the box.
    int32_t y = m_font->GetAscent() - m_font->GetAscentPadding();
    size_t lineStart = 0;
    // The last place in the current line where it can be broken; npos while there is none.
    size_t space = std::string::npos;
    int64_t width = 0;
    char previous = 0;

    size_t i = 0;
    while (i < size) {
        const char c = text[i];
        size_t step = 1;
        if (c == '^' && m_colorCodes && i + 1 < size) {
            if (text[i + 1] != '^') {
                // A colour code takes no width, so all eight characters are skipped. A doubled
                // caret instead counts as one caret but advances by two.
                i += 8;
                continue;
            }
            step = 2;
        }
        if (c == ' ') {
            space = i;
        } else if (c == '\n') {
            space = i;
            // Makes the line too wide on purpose, so a newline goes through the same breaking code
            // as an overflow, with itself as the break position.
            width = int64_t{boxWidth} + 1;
        }
        width += m_font->CharWidthKern(c, previous);
        previous = c;
        if (width <= boxWidth) {
            i += step;
            continue;
        }

        size_t next;
        if (space == std::string::npos) {
            // A word longer than the box is broken before the character that did not fit. If that
            // is the line's first character it is taken anyway, so the loop advances even in a box
            // narrower than one character.
            const size_t length = i == lineStart ? 1 : i - lineStart;
            DrawColoredString(text, box.m_x, box.m_y + y, boxWidth, justification, true,
                              static_cast<int32_t>(lineStart), static_cast<int32_t>(length), oldColor);
            next = i == lineStart ? lineStart + 1 : i;
        } else {
            const int32_t lineY = static_cast<int32_t>(static_cast<float>(box.m_y + y) + m_transY);
            // The lower limit is extended by one line spacing because lineY is a baseline: glyphs
            // rise above it and may show while it is already below the clip.
            if (m_clipRect.m_y <= lineY && lineY < m_clipRect.m_y + m_clipRect.m_height + lineSpacing)
                DrawColoredString(text, box.m_x, box.m_y + y, boxWidth, justification, true,
                                  static_cast<int32_t>(lineStart), static_cast<int32_t>(space - lineStart), oldColor);
            // The space or newline itself is not drawn. After a break at a space, further spaces
            // are swallowed so the next line starts with a word; after a newline they are kept as
            // indentation.
            next = space + 1;
            if (text[space] != '\n')
                while (next < size && text[next] == ' ')
                    ++next;
        }
        y += lineSpacing;
        space = std::string::npos;
        width = 0;
        previous = 0;
        lineStart = next;
        i = next;
    }

    if (lineStart < size) {
        DrawColoredString(text, box.m_x, box.m_y + y, boxWidth, justification, true, static_cast<int32_t>(lineStart),
                          -1, oldColor);
        // A text ending in a newline gets an extra empty line, so "A" followed by a newline is two
        // lines high.
        y += lineSpacing;
    } else if (size > 0 && text[size - 1] == '\n') {
        y += lineSpacing;
    }

    // Codes carry their colour from one line to the next, so it is restored after the last line
    // and not between them.
    m_color = savedColor;
    // y has already moved one line too far. With ascent 12, padding 2, descent 4 and spacing 18,
    // two lines leave y at 46 and give 46 - 18 + 4 = 32.
    return y - lineSpacing + m_font->GetDescent();
}

int32_t Graphics::GetWrappedStringHeight(const Graphics* g, int32_t width, const std::string& text,
                                         int32_t lineSpacing)
{
    // Runs the layout of DrawStringWrapped on a temporary context that draws to NullDestImage, so
    // nothing reaches a real picture. A null g, or one without a font, gives 0.
    Graphics measure(nullptr);
    measure.m_font = g ? g->m_font : nullptr;
    return measure.DrawStringWrapped(text, Rect(0, 0, width, 0), lineSpacing, -1);
}

} // namespace Vyrn
