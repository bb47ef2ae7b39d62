#pragma once
// One bit per pixel of a picture: set where it is solid enough to be clicked (alpha 0xB0 and above).
// A point outside the mask counts as a hit.
#include <cstdint>
#include <memory>

namespace ImageLib {
class Image;
}

class HitMask {
public:
    // The alpha a pixel needs to be hit.
    static constexpr uint8_t kHitAlpha = 0xB0;

    // The mask of a picture: same size, bits beyond the width in a row's last byte clear.
    void BuildFromImage(const ImageLib::Image& image);
    // A mask of that size (negative sizes count as 0) with every byte 0xFF, for pictures without
    // pixels to test.
    void InitAllSet(int32_t width, int32_t height);
    // True outside the mask; inside, the pixel's bit.
    bool Test(int32_t x, int32_t y) const;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    // bytesPerRow x height bytes, rows from the top; pixel (x, y) is bit x & 7 of byte
    // y * bytesPerRow + x / 8.
    std::unique_ptr<uint8_t[]> bits;
};
