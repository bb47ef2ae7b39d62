/*
 * Draws a slider from a track and a thumb image and turns mouse presses and drags into a value.
 * m_dValue is the state that counts; the thumb's pixel position is derived from it whenever it is
 * drawn or hit-tested. A press on the thumb records the grab offset, drags subtract that offset to
 * find the new value, and a release ends the drag. Drags and releases report to the listener,
 * while SetValue merely stores and redraws.
 */
#include "widgets/Slider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "render/Graphics.h"
#include "render/Image.h"
#include "widgets/WidgetMath.h"

namespace Vyrn {

Slider::Slider(SliderListener* listener) : m_pOwner(listener) {}

bool Slider::HasValue() { return true; }

void Slider::SetValue(double value)
{
    m_dValue = std::clamp(value, 0.0, 1.0);
    SetDirtyFull();
}

int Slider::ThumbLength() const
{
    if (!m_pImgThumb)
        return 0;
    return m_bHorizontal ? m_pImgThumb->m_width : m_pImgThumb->m_height;
}

// The value spreads over the free travel, not the full length: a slider of 200 with a thumb of 20
// at 0.5 gives 90. Draw uses the same formula, and the two must stay equal or the thumb is grabbed
// beside its picture.
int Slider::ThumbPos() const
{
    return ClampToInt(static_cast<double>(int64_t{AxisLength()} - ThumbLength()) * m_dValue);
}

namespace {

// The middle pieces 1..count, each `piece` long at i * piece along the axis, that can meet the clip
// (clipStart, clipLength in destination pixels) once translated and scaled. Only those are drawn, so
// a slider far longer than the screen costs no more than one that fits. The range is widened by the
// rounding of the float translation; the drawing clips each piece anyway.
std::pair<int64_t, int64_t> PiecesInClip(double trans, double scale, double origin, int32_t clipStart,
                                         int32_t clipLength, int32_t piece, int64_t count)
{
    // The pair 1, 0 is an empty range: the caller's loop from first to last does not run.
    if (count < 1 || clipLength <= 0 || !(scale != 0.0) || !std::isfinite(scale) || !std::isfinite(trans))
        return {1, 0};
    // Widget coordinates that land on the clip's two ends.
    const double a = (clipStart - origin) / scale + origin - trans;
    const double b = (static_cast<double>(clipStart) + clipLength - origin) / scale + origin - trans;
    // With no translation, scale 1, pieces of 10 and a clip from 100 to 300, the margin is 266 and
    // the range -17 to 57, which is then cut to 1 to 57. Taking min and max of a and b also covers
    // a negative scale, which swaps the ends.
    const double margin = 256.0 + piece;
    const double low = std::floor((std::min(a, b) - margin) / piece);
    const double high = std::ceil((std::max(a, b) + margin) / piece);
    const auto within = [count](double v) {
        return static_cast<int64_t>(std::clamp(v, 1.0, static_cast<double>(count)));
    };
    // Without this test a range wholly outside would be clamped to piece 1 or the last piece and
    // draw it needlessly.
    if (high < 1.0 || low > static_cast<double>(count))
        return {1, 0};
    return {within(low), within(high)};
}

} // namespace

void Slider::Draw(Graphics* g)
{
    const int64_t w = m_iWidth;
    const int64_t h = m_iHeight;
    if (Image* track = m_pImgTrack) {
        if (m_bHorizontal) {
            const int p = track->m_width / 3;
            const int q = track->m_height;
            const int y0 = ClampToInt((h - q) / 2);
            g->DrawImageSubrect(track, 0, y0, Rect(0, 0, p, q));
            // A track too short for three pieces has no middle to repeat.
            if (p > 0) {
                Graphics middle(*g);
                // The clip ends where the end cap begins, which cuts the last repeated piece. With
                // w = 100 and p = 30 there are (100 - 30 - 1) / 30 = 2 pieces, at 30 and 60, and
                // the second is cut at 70.
                middle.ClipRect(p, y0, ClampToInt(w - 2 * int64_t{p}), q);
                const auto [from, to] = PiecesInClip(middle.m_transX, middle.m_scaleX, middle.m_scaleOrigX,
                                                     middle.m_clipRect.m_x, middle.m_clipRect.m_width, p, (w - p - 1) / p);
                for (int64_t i = from; i <= to; ++i)
                    middle.DrawImageSubrect(track, static_cast<int>(i * p), y0, Rect(p, 0, p, q));
            }
            g->DrawImageSubrect(track, ClampToInt(w - p), y0, Rect(2 * p, 0, p, q));
        } else {
            // The same layout turned upright: the image's three pieces are stacked, and height
            // takes the part of width.
            const int p = track->m_width;
            const int q = track->m_height / 3;
            g->DrawImageSubrect(track, 0, 0, Rect(0, 0, p, q));
            if (q > 0) {
                Graphics middle(*g);
                middle.ClipRect(0, q, p, ClampToInt(h - 2 * int64_t{q}));
                const auto [from, to] = PiecesInClip(middle.m_transY, middle.m_scaleY, middle.m_scaleOrigY,
                                                     middle.m_clipRect.m_y, middle.m_clipRect.m_height, q, (h - q - 1) / q);
                for (int64_t i = from; i <= to; ++i)
                    middle.DrawImageSubrect(track, 0, static_cast<int>(i * q), Rect(0, q, p, q));
            }
            g->DrawImageSubrect(track, 0, ClampToInt(h - q), Rect(0, 2 * q, p, q));
        }
    }
    if (Image* thumb = m_pImgThumb) {
        const int64_t uw = thumb->m_width;
        const int64_t uh = thumb->m_height;
        if (m_bHorizontal)
            g->DrawImage(thumb, ClampToInt(static_cast<double>(w - uw) * m_dValue), ClampToInt((h - uh) / 2));
        else
            g->DrawImage(thumb, ClampToInt((w - uw) / 2), ClampToInt(static_cast<double>(h - uh) * m_dValue));
    }
}

void Slider::OnMouseDown(int x, int y, int clickCount)
{
    (void)clickCount;
    if (!m_pImgThumb)
        return;
    const int c = m_bHorizontal ? x : y;
    const int t = ThumbPos();
    if (t <= c && c < int64_t{t} + ThumbLength()) {
        SetHoverCursor(true);
        m_bThumbHeld = true;
        if (m_bHorizontal)
            m_iGrabX = c - t;
        else
            m_iGrabY = c - t;
    } else {
        // The fraction is taken of the full length, which brings the thumb under the mouse: a
        // press at 150 of 200 gives 0.75, and a thumb of 20 then covers 135 to 155. The thumb is
        // not held after such a jump, so dragging on has no effect until it is pressed itself.
        const int length = AxisLength();
        SetValue(length > 0 ? static_cast<double>(c) / length : 0.0);
    }
}

void Slider::OnMouseButtonDown(int x, int y, int button, int clickCount)
{
    (void)button;
    OnMouseDown(x, y, clickCount);
}

void Slider::OnMouseDrag(int x, int y)
{
    if (!m_pImgThumb || !m_bThumbHeld)
        return;
    // Subtracting the grab offset keeps the thumb from jumping to the mouse: grabbed 5 pixels in,
    // with the mouse at 95 and a travel of 180, the value is 90 / 180 = 0.5.
    const int64_t c = m_bHorizontal ? int64_t{x} - m_iGrabX : int64_t{y} - m_iGrabY;
    const int64_t travel = int64_t{AxisLength()} - ThumbLength();
    // A thumb as long as the slider has nowhere to go.
    const double value = travel != 0 ? std::clamp(static_cast<double>(c) / static_cast<double>(travel), 0.0, 1.0) : 0.0;
    // Dragging on beyond either end keeps the clamped value, so the listener is not called again.
    if (value == m_dValue)
        return;
    m_dValue = value;
    if (m_pOwner)
        m_pOwner->OnSliderValue(m_iSliderId, m_dValue);
    SetDirtyFull();
}

void Slider::OnMouseRelease(int x, int y)
{
    (void)x;
    (void)y;
    m_bThumbHeld = false;
    SetHoverCursor(true);
    // Reported even if no drag took place; this is how the listener learns of a jump on the track.
    if (m_pOwner)
        m_pOwner->OnSliderValue(m_iSliderId, m_dValue);
}

void Slider::OnMouseButtonUp(int x, int y, int button, int clickCount)
{
    (void)button;
    (void)clickCount;
    OnMouseRelease(x, y);
}

void Slider::OnMouseMove(int x, int y)
{
    (void)x;
    (void)y;
    if (m_pImgThumb)
        SetHoverCursor(true);
}

void Slider::OnMouseLeave()
{
    if (!m_bThumbHeld)
        SetHoverCursor(false);
}

} // namespace Vyrn
