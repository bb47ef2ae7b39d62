#pragma once
// Value types every part of the framework shares: integer geometry, colours, draw modes and the
// pre-transformed vertex of textured drawing.
#include <algorithm>
#include <cstdint>

namespace Vyrn {

struct Point {
    int32_t m_x = 0;
    int32_t m_y = 0;
    constexpr Point() = default;
    constexpr Point(int32_t x, int32_t y) : m_x(x), m_y(y) {}
    constexpr bool operator==(const Point&) const = default;
};

struct Rect {
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;

    constexpr Rect() = default;
    constexpr Rect(int32_t x, int32_t y, int32_t w, int32_t h) : m_x(x), m_y(y), m_width(w), m_height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    // The overlap of two rectangles; all zeros when they do not overlap. A zero width or height
    // (rectangles that touch) is a valid result. Edges are summed in 64 bits so that huge
    // rectangles cannot wrap into a false overlap.
    static constexpr Rect Intersection(const Rect& a, const Rect& b)
    {
        const int64_t x = std::max(a.m_x, b.m_x);
        const int64_t y = std::max(a.m_y, b.m_y);
        const int64_t w = std::min<int64_t>(int64_t{a.m_x} + a.m_width, int64_t{b.m_x} + b.m_width) - x;
        const int64_t h = std::min<int64_t>(int64_t{a.m_y} + a.m_height, int64_t{b.m_y} + b.m_height) - y;
        if (w < 0 || h < 0)
            return Rect();
        return Rect(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                    static_cast<int32_t>(h));
    }
    constexpr Rect Intersection(const Rect& other) const { return Intersection(*this, other); }

    constexpr bool Contains(int32_t x, int32_t y) const
    {
        return x >= m_x && y >= m_y && int64_t{x} < int64_t{m_x} + m_width && int64_t{y} < int64_t{m_y} + m_height;
    }
};

struct DoubleRect {
    double m_x = 0, m_y = 0, m_width = 0, m_height = 0;

    constexpr DoubleRect() = default;
    constexpr DoubleRect(double x, double y, double w, double h) : m_x(x), m_y(y), m_width(w), m_height(h) {}
    constexpr bool operator==(const DoubleRect&) const = default;

    static constexpr DoubleRect Intersection(const DoubleRect& a, const DoubleRect& b)
    {
        const double x = std::max(a.m_x, b.m_x);
        const double y = std::max(a.m_y, b.m_y);
        const double w = std::min(a.m_x + a.m_width, b.m_x + b.m_width) - x;
        const double h = std::min(a.m_y + a.m_height, b.m_y + b.m_height) - y;
        if (w < 0 || h < 0)
            return DoubleRect();
        return DoubleRect(x, y, w, h);
    }
};

// One horizontal run of pixels (the field order is the one span lists are built in).
struct Span {
    int32_t m_y = 0;
    int32_t m_x = 0;
    int32_t m_width = 0;
};

// Red, green, blue, alpha in 0..255; a default colour is opaque black.
struct Color {
    int32_t m_red = 0;
    int32_t m_green = 0;
    int32_t m_blue = 0;
    int32_t m_alpha = 255;

    constexpr Color() = default;
    constexpr Color(int32_t r, int32_t g, int32_t b, int32_t a = 255) : m_red(r), m_green(g), m_blue(b), m_alpha(a) {}
    constexpr bool operator==(const Color&) const = default;

    // Packed as where it meets pixels: 0xAARRGGBB.
    constexpr uint32_t ToInt() const
    {
        return (static_cast<uint32_t>(m_alpha & 0xFF) << 24) | (static_cast<uint32_t>(m_red & 0xFF) << 16) |
               (static_cast<uint32_t>(m_green & 0xFF) << 8) | static_cast<uint32_t>(m_blue & 0xFF);
    }
    static constexpr Color FromInt(uint32_t argb)
    {
        return Color(static_cast<int32_t>((argb >> 16) & 0xFF), static_cast<int32_t>((argb >> 8) & 0xFF),
                     static_cast<int32_t>(argb & 0xFF), static_cast<int32_t>(argb >> 24));
    }
};

// White means "not colourised": blits compare their colour with it to take the plain path.
inline constexpr Color gColorWhite{255, 255, 255, 255};
inline constexpr Color gColorBlack{0, 0, 0, 255};

// 0 Normal (source over), 1 Additive (added with saturation); software drawing ignores others.
using DrawMode = int32_t;
inline constexpr DrawMode DRAWMODE_NORMAL = 0;
inline constexpr DrawMode DRAWMODE_ADDITIVE = 1;

// A pre-transformed vertex: destination pixels, texture coordinates where 0..1 spans the texture,
// and a colour 0xAARRGGBB where 0 means "no vertex colour".
struct TexturedVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

} // namespace Vyrn
