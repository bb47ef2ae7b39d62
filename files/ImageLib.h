#pragma once
// Image files: TGA, JPEG, PNG, GIF and JPEG 2000 read into 32-bit ARGB pictures in memory, and JPEG and
// PNG written back (screenshots, dumps, the screen packer). Readers open their files through the file
// layer, so pictures come from loose files and group archives alike.
//
// Every reader refuses a file whose sizes do not fit the bytes it holds or the limits below, and gives
// null for a file it cannot decode; it never reads outside the file's bytes.
#include <cstdint>
#include <memory>
#include <string>

#include "files/GroupFile.h"
#include "platform/PixelMemory.h"

namespace plat {
struct J2kCodecModule;
}

// The JPEG 2000 codec library ("j2k-codec.dll"): loaded by the application at start-up (null when it
// is missing) and freed at shut-down; the reader frees it itself when it proves unusable.
extern plat::J2kCodecModule* gJ2kCodecModule;

namespace ImageLib {

// The largest picture any reader accepts: at most kMaxImageSide pixels a side and kMaxImagePixels
// pixels in all (256 MiB of 32-bit pixels). The game's largest pictures are a few screens wide.
constexpr int32_t kMaxImageSide = 32767;
constexpr int64_t kMaxImagePixels = int64_t{1} << 26;

// True when a picture of that size may be allocated.
bool ImageSizeAllowed(int64_t width, int64_t height);

class Image {
public:
    Image() = default;
    // An image of that size with every pixel 0; the caller checks the size with ImageSizeAllowed.
    Image(int32_t width, int32_t height);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t* GetBits() const { return mBits.get(); }

    int32_t m_width = 0;
    int32_t m_height = 0;
    // m_width x m_height pixels 0xAARRGGBB, rows from the top without gaps: in memory blue, green, red,
    // alpha. One word more lies past the last pixel, so that a memory image can take the pixels over
    // for its guard word instead of copying them.
    plat::PixelArray<uint32_t> mBits;
};

// The colour of a picture that exists only as an alpha image (0x00FFFFFF unless a caller set
// another; the resource manager sets a resource's alpha colour around its load).
extern uint32_t AlphaImageColor;

// Loads by name: a name without an extension tries ".tga", ".jpg", ".png", ".gif", ".j2k" and ".jp2" in
// that order; with withAlpha a separate alpha image ("_name" or "name_" beside it) becomes the
// alpha channel. Null when nothing was found or decoded. The caller owns the result.
Image* LoadImageFile(const std::string& name, bool withAlpha = true);

// One format each, from a path with its extension; null on any failure.
Image* ReadTgaImage(const std::string& path);
Image* ReadJpegImage(const std::string& path);
Image* ReadPngImage(const std::string& path);
Image* ReadGifImage(const std::string& path);
Image* ReadJpeg2000Image(const std::string& path);

// Write an operating-system file (path with "\" or "/"), replacing it atomically. JPEG drops the
// alpha; quality 0 to 100.
bool WriteJpegImage(const std::string& path, Image* image, int quality);
bool WritePngImage(const std::string& path, Image* image);

// Opens an image file through the file layer. An absolute path is taken relative to the base folder
// and opens only when it lies inside it. Null when the file is not there.
GroupFile* OpenImageFile(const std::string& path);

// Frees the JPEG 2000 codec module held in gJ2kCodecModule and clears it.
void ReleaseJ2kCodec();

} // namespace ImageLib
