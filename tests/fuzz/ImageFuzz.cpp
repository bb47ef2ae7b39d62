// Feeds arbitrary bytes to every image reader (TGA, JPEG, PNG, GIF, JPEG 2000) as a data file, and
// to the alpha-joining loader, which finds the same bytes as the separate alpha image "_f" beside
// the picture "f" and joins the two. A reader may refuse the bytes; it must never read outside them,
// crash or hand back a picture larger than the limits.
#include "FuzzSupport.h"

#include "platform/J2kCodec.h"
#include "files/ImageLib.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* const kExtensions[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2"};

void Check(ImageLib::Image* image)
{
    std::unique_ptr<ImageLib::Image> owned(image);
    if (owned && !ImageLib::ImageSizeAllowed(owned->m_width, owned->m_height))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::DataFolder();
    if (!gJ2kCodecModule)
        gJ2kCodecModule = plat::J2kLoadCodecModule();
    for (const char* extension : kExtensions) {
        fuzz::WriteDataFile(std::string("f") + extension, data, size);
        fuzz::WriteDataFile(std::string("_f") + extension, data, size);
    }
    Check(ImageLib::ReadTgaImage("f.tga"));
    Check(ImageLib::ReadJpegImage("f.jpg"));
    Check(ImageLib::ReadPngImage("f.png"));
    Check(ImageLib::ReadGifImage("f.gif"));
    Check(ImageLib::ReadJpeg2000Image("f.j2k"));
    Check(ImageLib::ReadJpeg2000Image("f.jp2"));
    // Every format in turn for the picture, then for its alpha image "_f".
    Check(ImageLib::LoadImageFile("f", true));
    return 0;
}
