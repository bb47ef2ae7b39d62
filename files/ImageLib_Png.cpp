// PNG reading and writing through libpng.
#include "files/ImageLib.h"

#include "platform/FileSystem.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

namespace ImageLib {

namespace {

// Everything the reader touches after setjmp lives here, so a jump back finds it intact.
struct PngReadState {
    GroupFile* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Set only during decoding; ReadPng clears it when it hands the picture over, and ReadPngImage
    // deletes what remains.
    Image* image = nullptr;
};

// libpng expects exactly the length it asked for, so a short read is an error. png_error does not
// return but jumps to the setjmp in ReadPng. The length is tested first because the cast would cut
// off its upper bits.
void PngReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<GroupFile*>(png_get_io_ptr(png));
    if (length > UINT32_MAX || GroupFileRead(file, data, static_cast<uint32_t>(length)) != length)
        png_error(png, "Read Error");
}

Image* ReadPng(PngReadState& s)
{
    // No error functions are given to libpng, so its default handler jumps back here. The cleaning
    // up is left to ReadPngImage.
    if (setjmp(png_jmpbuf(s.png)))
        return nullptr;
    png_set_read_fn(s.png, s.file, PngReadCallback);
    // libpng refuses headers beyond these itself, before it allocates anything for the rows.
    png_set_user_limits(s.png, kMaxImageSide, kMaxImageSide);
    png_read_info(s.png, s.info);

    const png_uint_32 width = png_get_image_width(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    // Still needed after the side limits: 32767 x 32767 passes those but is about 1.07 billion
    // pixels, far over kMaxImagePixels.
    if (!ImageSizeAllowed(width, height))
        return nullptr;

    // The transformations together bring every PNG type to four bytes per pixel. Expanding turns
    // palettes into RGB, widens small grey samples to 8 bits and makes transparency entries into
    // alpha.
    png_set_expand(s.png);
    // 16-bit samples are cut to 8 rather than refused.
    png_set_strip_16(s.png);
    // Adds an opaque alpha byte only where the file has no alpha of its own.
    png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    // Must be asked before png_read_update_info; gives 1 for a file that is not interlaced.
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The rows are written straight into the image, so any other row length would run over the
    // next row or past the end.
    if (png_get_rowbytes(s.png, s.info) != png_size_t{width} * 4)
        return nullptr;

    s.image = new (std::nothrow) Image(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (!s.image)
        return nullptr;
    auto* rows = reinterpret_cast<png_bytep>(s.image->GetBits());
    // An interlaced file comes in several passes over the same rows.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(s.png, rows + size_t{y} * width * 4, nullptr);
    }
    // Errors in the chunks after the pixels also discard the picture, since s.image is not handed
    // over yet.
    png_read_end(s.png, nullptr);
    Image* done = s.image;
    s.image = nullptr;
    return done;
}

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Kept outside WritePng so that an error jump does not pass over the vector's destructor.
    std::vector<uint8_t> bytes;
};

void PngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but the function must be given: for a null one libpng uses its own,
// which treats the io pointer as a FILE.
void PngFlushCallback(png_structp) {}

bool WritePng(PngWriteState& s, Image* image)
{
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_write_fn(s.png, &s.bytes, PngWriteCallback, PngFlushCallback);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT(s.png, s.info, &significant);
    png_set_bgr(s.png);
    // Four channels of 8 bits match the picture's pixels in memory, so its rows go to libpng
    // without a copy and keep their alpha.
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(image->m_width), static_cast<png_uint_32>(image->m_height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    auto* rows = reinterpret_cast<png_bytep>(image->GetBits());
    for (int32_t y = 0; y < image->m_height; ++y)
        png_write_row(s.png, rows + static_cast<size_t>(y) * static_cast<size_t>(image->m_width) * 4);
    png_write_end(s.png, s.info);
    return true;
}

} // namespace

Image* ReadPngImage(const std::string& path)
{
    PngReadState s;
    s.file = OpenImageFile(path);
    if (!s.file)
        return nullptr;
    GroupFileLoad(s.file);
    Image* image = nullptr;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (s.png && s.info)
        image = ReadPng(s);
    delete s.image;
    // Also runs when creation failed halfway; null is passed for whatever was not created.
    png_destroy_read_struct(s.png ? &s.png : nullptr, s.info ? &s.info : nullptr, nullptr);
    GroupFileClose(s.file);
    return image;
}

bool WritePngImage(const std::string& path, Image* image)
{
    if (!image || !image->GetBits() || !ImageSizeAllowed(image->m_width, image->m_height))
        return false;
    PngWriteState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    bool ok = s.png && s.info && WritePng(s, image);
    png_destroy_write_struct(s.png ? &s.png : nullptr, s.info ? &s.info : nullptr);
    // Encoded in memory first, so a failure never leaves a half-written file over the old one.
    return ok && plat::WriteFileAtomic(path, s.bytes.data(), s.bytes.size());
}

} // namespace ImageLib
