#pragma once
// Helpers the memory image's drawing files share: reading a source picture in any storage form and
// keeping blits inside both images.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/MemoryImage.h"

namespace Vyrn::Internal {

// A rectangle of a source image as 32-bit pixels: `origin` is its top-left pixel and `stride` the
// distance between rows in pixels. Palette pictures are expanded into `temp` through their colour
// table so that the 32-bit drawing paths read every form the same way.
struct SourcePixels {
    std::vector<uint32_t> temp;
    const uint32_t* origin = nullptr;
    size_t stride = 0;
};

inline void ReadSourceRect(MemoryImage* source, const Rect& rect, SourcePixels& out)
{
    if (!source->mBits && source->m_colorTable && source->m_colorIndices) {
        const uint32_t* table = source->m_colorTable.get();
        out.temp.resize(static_cast<size_t>(rect.m_width) * static_cast<size_t>(rect.m_height));
        for (int32_t y = 0; y < rect.m_height; ++y) {
            const uint8_t* indices = source->m_colorIndices.get() +
                                     static_cast<size_t>(rect.m_y + y) * static_cast<size_t>(source->m_width) + rect.m_x;
            uint32_t* row = out.temp.data() + static_cast<size_t>(y) * static_cast<size_t>(rect.m_width);
            for (int32_t x = 0; x < rect.m_width; ++x)
                row[x] = table[indices[x]];
        }
        out.origin = out.temp.data();
        out.stride = static_cast<size_t>(rect.m_width);
        return;
    }
    const uint32_t* bits = source->GetBits();
    out.stride = static_cast<size_t>(source->m_width);
    out.origin = bits + static_cast<size_t>(rect.m_y) * out.stride + static_cast<size_t>(rect.m_x);
}

// Cuts a blit of `src` (a rectangle of an image of srcW x srcH) placed at (x, y) down to the part that
// lies inside both images, moving the placement along with the source. False when nothing is left.
inline bool ClipBlit(int32_t& x, int32_t& y, Rect& src, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH)
{
    const Rect inSource = Rect::Intersection(src, Rect(0, 0, srcW, srcH));
    int64_t dx = int64_t{x} + (int64_t{inSource.m_x} - src.m_x);
    int64_t dy = int64_t{y} + (int64_t{inSource.m_y} - src.m_y);
    int64_t sx = inSource.m_x, sy = inSource.m_y;
    int64_t w = inSource.m_width, h = inSource.m_height;
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min<int64_t>(w, dstW - dx);
    h = std::min<int64_t>(h, dstH - dy);
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int32_t>(dx);
    y = static_cast<int32_t>(dy);
    src = Rect(static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(w), static_cast<int32_t>(h));
    return true;
}

// Source over (Blend::SourceOverSplitBlue) of `width` pixels onto any destination, clear source pixels
// left out: vectorised at the level in force, with its portable twin.
void SourceOverRun(uint32_t* dst, const uint32_t* src, int32_t width);
void SourceOverRunPortable(uint32_t* dst, const uint32_t* src, int32_t width);

} // namespace Vyrn::Internal
