// Feeds arbitrary bytes to every image reader (TGA, JPEG, PNG, GIF, JPEG 2000) as a data file, and
// to the alpha-joining loader. A reader may refuse the bytes; it must never read outside them, crash
// or hand back a picture larger than the limits.
#include "platform/FileSystem.h"
#include "platform/J2kCodec.h"
#include "files/GroupFile.h"
#include "files/ImageLib.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* const kNames[] = {"f.tga", "f.jpg", "f.png", "f.gif", "f.j2k", "f.jp2"};

// One data folder for the whole run, indexed once; each input overwrites its files.
const std::string& Folder()
{
    static const std::string folder = [] {
        const std::string root = plat::MakeTempFolder("vyrn-image-fuzz");
        for (const char* name : kNames)
            plat::WriteFileAtomic(root + "/" + name, "x", 1);
        BuildFileIndex(root);
        gJ2kCodecModule = plat::J2kLoadCodecModule();
        return root;
    }();
    return folder;
}

void Check(ImageLib::Image* image)
{
    std::unique_ptr<ImageLib::Image> owned(image);
    if (owned && !ImageLib::ImageSizeAllowed(owned->mWidth, owned->mHeight))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Folder();
    for (const char* name : kNames) {
        plat::WriteFileAtomic(folder + "/" + name, data, size);
        GroupFileRegister(name);
    }
    Check(ImageLib::ReadTgaImage("f.tga"));
    Check(ImageLib::ReadJpegImage("f.jpg"));
    Check(ImageLib::ReadPngImage("f.png"));
    Check(ImageLib::ReadGifImage("f.gif"));
    Check(ImageLib::ReadJpeg2000Image("f.j2k"));
    Check(ImageLib::ReadJpeg2000Image("f.jp2"));
    // Every format in turn, and the alpha image "_f" (absent) looked for.
    Check(ImageLib::LoadImageFile("f", true));
    return 0;
}
