#pragma once
// What the software device's source files share: the settings in force, texture-format codes, pixel
// channels and the device's view of its render target.
#include <algorithm>
#include <cstring>

#include "swdevice/SoftwareDevice.h"
#include "swraster/RowBands.h"

namespace swdev {
namespace internal {

extern SoftwareDeviceSettings gSettings;

// A number for texels never given out before (TextureSurface::TexelsSerial).
uint64_t NewTexelsSerial();

enum class TexFormat { None, A8R8G8B8, A4R4G4B4, R5G6B5, Palette8 };
TexFormat ClassifyTexture(const PixelFormatDesc& format);

int LowestBit(uint32_t mask);
int BitCount(uint32_t mask);

// One channel of a pixel format: where it sits and how wide it is. Worked out once: a drawing through the
// coverage layer reads and writes every pixel.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    explicit Channel(uint32_t m = 0) : mask(m), shift(LowestBit(m)), width(BitCount(m)) {}
    // The 8-bit value, low bits filled by repeating the top ones.
    uint32_t Read(uint32_t pixel) const
    {
        if (width == 0)
            return 255;
        const uint32_t v = (pixel & mask) >> shift;
        if (width >= 8)
            return (v >> (width - 8)) & 0xFF;
        uint32_t out = v << (8 - width);
        for (int have = width; have < 8; have += width)
            out |= out >> width;
        return out & 0xFF;
    }
    uint32_t Write(uint32_t value8) const
    {
        if (width == 0)
            return 0;
        const uint32_t v = width >= 8 ? value8 << (width - 8) : value8 >> (8 - width);
        return (v << shift) & mask;
    }
};

} // namespace internal

struct Direct3DDevice7::Target {
    TargetDesc desc;
    Vyrn::Rect clip; // viewport within the target
    bool direct = false;
    Vyrn::RasterFormat format = Vyrn::RasterFormat::RGB888;
    int bytes = 4;
    internal::Channel red, green, blue, alpha;

    // The rows a held drawing writes.
    Vyrn::HeldTarget HeldRows() const
    {
        return Vyrn::HeldTarget{static_cast<uint8_t*>(desc.lpSurface), desc.lPitch, desc.dwWidth * bytes, desc.dwHeight};
    }
    uint8_t* At(int32_t x, int32_t y) const
    {
        return static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch +
               static_cast<ptrdiff_t>(x) * bytes;
    }
    uint32_t ReadRaw(const uint8_t* p) const
    {
        uint32_t v = 0;
        std::memcpy(&v, p, static_cast<size_t>(bytes));
        return v;
    }
    void WriteRaw(uint8_t* p, uint32_t v) const { std::memcpy(p, &v, static_cast<size_t>(bytes)); }
    uint32_t Decode(uint32_t raw) const
    {
        return (alpha.Read(raw) << 24) | (red.Read(raw) << 16) | (green.Read(raw) << 8) | blue.Read(raw);
    }
    uint32_t Encode(uint32_t argb) const
    {
        return alpha.Write(argb >> 24) | red.Write((argb >> 16) & 0xFF) | green.Write((argb >> 8) & 0xFF) |
               blue.Write(argb & 0xFF);
    }
};

} // namespace swdev
