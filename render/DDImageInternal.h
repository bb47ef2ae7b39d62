#pragma once
// Helpers the DirectDraw image's drawing files share: pixel access in a locked surface and the source
// pixels the blits read.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/DirectDraw.h"
#include "render/DDImage.h"
#include "render/MemoryImage.h"

namespace Vyrn::DDImageInternal {

inline uint32_t Load(const uint8_t* p, bool is16)
{
    if (is16) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store(uint8_t* p, bool is16, uint32_t v)
{
    if (is16) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else {
        std::memcpy(p, &v, 4);
    }
}

// Conversion toward zero, held to the 32-bit range.
inline int32_t Trunc(double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

// Pixel (x, y) of a locked surface, addressed through the signed byte pitch as the workers do: whole
// pixels per row, (pitch x y) / 2 (or / 4) pixels down.
inline uint8_t* DestPixel(const plat::DDSURFACEDESC& desc, int32_t x, int32_t y)
{
    auto* base = static_cast<uint8_t*>(desc.lpSurface);
    const int64_t pitch = desc.lPitch;
    if (desc.ddpfPixelFormat.dwRGBBitCount == 16)
        return base + 2 * (pitch * y / 2 + x);
    return base + 4 * (pitch * y / 4 + x);
}

// Bytes from one row to the next, in whole pixels.
inline int32_t RowBytes(const plat::DDSURFACEDESC& desc)
{
    return desc.ddpfPixelFormat.dwRGBBitCount == 16 ? 2 * (desc.lPitch / 2) : 4 * (desc.lPitch / 4);
}

// Source pixels of a blit: 32-bit values per pixel, or a 256-entry table through 8-bit indices.
struct SourceView {
    const uint32_t* values = nullptr;
    const uint8_t* indices = nullptr;
    int32_t width = 0;

    uint32_t At(size_t i) const { return indices ? values[indices[i]] : values[i]; }
};

// The source rectangle lies in the picture: the workers read only inside it.
inline bool InsidePicture(const Rect& r, const MemoryImage& image)
{
    return r.m_x >= 0 && r.m_y >= 0 && r.m_width >= 0 && r.m_height >= 0 && int64_t{r.m_x} + r.m_width <= image.m_width &&
           int64_t{r.m_y} + r.m_height <= image.m_height;
}

inline bool HasPalette(const MemoryImage* image) { return image->m_colorTable && image->m_colorIndices; }

// A DirectDraw image whose surface is its only copy must be readable before anything is built from
// its pixels; one that cannot be read back (no-lock flag, failed lock) is not drawn from.
inline bool SourceReadable(MemoryImage* source)
{
    auto* dd = dynamic_cast<DDImage*>(source);
    if (!dd || !dd->m_pSurface || dd->mBits || dd->m_colorTable || dd->m_nativeAlphaData)
        return true;
    return dd->GetBits() != nullptr;
}

} // namespace Vyrn::DDImageInternal
