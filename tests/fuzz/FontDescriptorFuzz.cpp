// Feeds arbitrary bytes to the image-font readers: as a font descriptor (every command, define and
// layer) and as a width list cutting a strip into characters.
#include "FuzzSupport.h"

#include "render/FontData.h"
#include "render/MemoryImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("font.txt", data, size))
        return 0;
    {
        Vyrn::FontData font;
        font.Load(nullptr, "font.txt");
    }
    {
        static std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFF);
        Vyrn::MemoryImage strip(nullptr);
        strip.SetBits(pixels.data(), 64, 16);
        Vyrn::FontData font;
        font.LoadWidthList(&strip, fuzz::DataFolder() + "/font.txt");
    }
    return 0;
}
