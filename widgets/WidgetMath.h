#pragma once
// Widget sizes come from layouts and can lie anywhere in the int range. Edges and differences of
// such sizes are worked out in 64 bits and held to the int range, so an absurd size gives a clipped
// picture instead of wrapping round into a different one.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/Graphics.h"

namespace Vyrn {

constexpr int32_t ClampToInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

constexpr int32_t ClampToInt(double v)
{
    // NaN goes to 0: it has no place to be drawn at.
    return v != v ? 0 : static_cast<int32_t>(std::clamp<double>(v, INT32_MIN, INT32_MAX));
}

// One axis of a nine-grid rectangle (start, length; corners a third of `source` long, the middle
// repeated from just past the near corner) cut to what can meet [viewStart, viewEnd) without
// changing a pixel there: a corner wholly outside the view is brought to just beyond its edge,
// keeping the repeat's phase. A panel as large as a layout can make it then costs no more to draw
// than one the size of the screen.
inline void NineGridAxisInView(int64_t& start, int64_t& length, int32_t source, int64_t viewStart, int64_t viewEnd)
{
    const int64_t corner = source / 3;
    const int64_t middle = source - 2 * corner;
    if (source <= 0 || middle <= 0)
        return;
    if (length < 0) {
        // Turned inside out: only the corners are drawn, the far one before the near.
        length = std::max(length, std::min<int64_t>(0, viewStart - start));
        return;
    }
    length = std::min(length, std::max<int64_t>(viewEnd - start + corner, 0));
    if (start + corner < viewStart) {
        const int64_t shift = (viewStart - (start + corner)) / middle * middle;
        start += shift;
        length -= shift;
    }
}

// The whole nine-grid rectangle cut so, for a view given in the rectangle's own coordinates.
inline Rect NineGridInView(const Rect& dest, const Rect& source, int64_t viewX, int64_t viewY, int64_t viewWidth,
                           int64_t viewHeight)
{
    int64_t x = dest.m_x, y = dest.m_y, width = dest.m_width, height = dest.m_height;
    NineGridAxisInView(x, width, source.m_width, viewX, viewX + viewWidth);
    NineGridAxisInView(y, height, source.m_height, viewY, viewY + viewHeight);
    return Rect(ClampToInt(x), ClampToInt(y), ClampToInt(width), ClampToInt(height));
}

// A nine-grid that `g` is to draw, cut to what its clip can show. Scaled contexts place the pieces
// by their own rounding and get the rectangle unchanged.
inline Rect NineGridInClip(const Graphics& g, const Rect& dest, const Rect& source)
{
    if (g.m_scaleX != 1.0f || g.m_scaleY != 1.0f || !std::isfinite(g.m_transX) || !std::isfinite(g.m_transY))
        return dest;
    // The clip in the rectangle's coordinates, two pixels wider all round for the rounding of the
    // float translation.
    const auto back = [](int32_t clip, float trans) {
        return static_cast<int64_t>(std::clamp(std::floor(clip - static_cast<double>(trans)), -1e12, 1e12)) - 2;
    };
    const Rect& c = g.m_clipRect;
    return NineGridInView(dest, source, back(c.m_x, g.m_transX), back(c.m_y, g.m_transY), int64_t{c.m_width} + 5,
                          int64_t{c.m_height} + 5);
}

} // namespace Vyrn
