#pragma once
// The pixels the drawing benches are made of, the same for every contender: a busy colour pattern
// that no blitter can skip through, blob sprites, and the premultiplied copy pixman takes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace BenchSupport {

// The colour at (x, y) of the background pattern (no alpha byte).
inline uint32_t PatternRgb(int x, int y)
{
    return (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF;
}

// Round blobs 96 pixels apart with a soft 3-pixel rim, transparent between them: the alpha at (x, y).
inline uint32_t BlobAlpha(int x, int y)
{
    const double dx = (x % 96) - 47.5, dy = (y % 96) - 47.5;
    const double edge = 40.0 - std::sqrt(dx * dx + dy * dy);
    return edge >= 3 ? 255 : (edge <= 0 ? 0 : static_cast<uint32_t>(edge * 85));
}

// w x h pixels of the pattern, each with the alpha alphaAt(x, y) gives it.
template <typename AlphaAt>
std::vector<uint32_t> PatternPixels(int w, int h, AlphaAt alphaAt)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                alphaAt(x, y) << 24 | PatternRgb(x, y);
    return px;
}

// The same pixels premultiplied (each colour c a / 255, rounded), as pixman takes them.
inline std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& px)
{
    std::vector<uint32_t> out(px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t p = px[i], a = p >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        out[i] = a << 24 | mul(p >> 16 & 255) << 16 | mul(p >> 8 & 255) << 8 | mul(p & 255);
    }
    return out;
}

} // namespace BenchSupport
