#pragma once
// A stand-in application and display for image tests: records the image set and texture releases.
// Also the pixel helpers several image tests use.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/ImageServices.h"
#include "render/ImageSetApp.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"

namespace VyrnTest {

class FakeDisplay : public Vyrn::ImageDisplayServices {
public:
    void ReleaseImageTextures(Vyrn::MemoryImage* image) override
    {
        ++m_releases;
        delete image->m_d3DData;
        image->m_d3DData = nullptr;
    }
    bool ReadBackImage(Vyrn::MemoryImage* image) override
    {
        if (!m_texturesReadable)
            return false;
        uint32_t* bits = image->mBits.get();
        for (size_t i = 0; i < image->GetPixelCount(); ++i)
            bits[i] = m_textureColor;
        return true;
    }
    // A 16-bit R5G6B5 surface format.
    void Use565()
    {
        m_dwRedMask = 0xF800;
        m_dwGreenMask = 0x07E0;
        m_dwBlueMask = 0x001F;
        m_iRedBits = 5;
        m_iGreenBits = 6;
        m_iBlueBits = 5;
        m_iRedShift = 11;
        m_iGreenShift = 5;
        m_iBlueShift = 0;
    }
    int m_releases = 0;
    bool m_texturesReadable = true;
    uint32_t m_textureColor = 0xFF112233;
};

class FakeImageApp : public ImageSetApp<FakeDisplay> {
public:
    void CleanSharedImages() override { m_bCleanSharedImages = false; }
};

// A texture record the fake renderer can hand out.
struct FakeTextures : Vyrn::ImageTextureData {};

inline void FillImage(Vyrn::MemoryImage& image, int w, int h, uint32_t argb)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
    image.SetBits(pixels.data(), w, h);
}

inline uint32_t At(Vyrn::MemoryImage& image, int x, int y)
{
    return image.GetBits()[y * image.m_width + x];
}

// Positions of the pixels that differ from `background`.
inline std::vector<std::pair<int, int>> Changed(Vyrn::MemoryImage& image, uint32_t background)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < image.m_height; ++y)
        for (int x = 0; x < image.m_width; ++x)
            if (At(image, x, y) != background)
                out.emplace_back(x, y);
    return out;
}

} // namespace VyrnTest
