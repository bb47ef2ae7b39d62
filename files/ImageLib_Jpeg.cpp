// JPEG reading and writing through libjpeg (the IJG 6b interface).
#include "files/ImageLib.h"

#include "platform/FileSystem.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace ImageLib {

namespace {

constexpr size_t kJpegInputBufferSize = 4096;
// libjpeg's own working memory (a progressive file keeps every coefficient) is held to this; beyond
// it the library stops with an error rather than asking for more.
constexpr long kJpegMaxWorkingMemory = 512L * 1024 * 1024;

// pub must stay the first member: libjpeg knows only the jpeg_error_mgr, and JpegErrorExit casts
// that pointer back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands in the setjmp of ReadJpeg or
// WriteJpeg, which then report failure and leave the cleaning up to their callers.
void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

} // namespace

// The libjpeg source manager over the file layer: 4096-byte blocks from a GroupFile.
struct PackFileSource {
    // First member for the same reason as in JpegErrorManager: info->src is cast back to
    // PackFileSource.
    jpeg_source_mgr pub;
    GroupFile* file;
    JOCTET* buffer;
    // True until the first block has arrived; tells an empty file, which is an error, from one
    // that merely ends early.
    boolean startOfFile;
};

namespace {

void InitSource(j_decompress_ptr info) { reinterpret_cast<PackFileSource*>(info->src)->startOfFile = TRUE; }

// Called by libjpeg when its input runs out. It delivers at least two bytes or leaves through the
// error jump, so the library never has to suspend and TRUE is the only result.
boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* src = reinterpret_cast<PackFileSource*>(info->src);
    uint32_t count = GroupFileRead(src->file, src->buffer, kJpegInputBufferSize);
    if (count == 0) {
        if (src->startOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // A file cut short ends as if the end-of-image code followed.
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    src->startOfFile = FALSE;
    return TRUE;
}

// Skips by refilling as often as needed. With 1000 bytes left and 5000 to skip, 4000 remain after
// the first block; a full refill brings 4096, of which 96 are left to read. Past the end of the
// file each refill supplies the two end-of-image bytes, so the loop still finishes.
void SkipInputData(j_decompress_ptr info, long count)
{
    auto* src = reinterpret_cast<PackFileSource*>(info->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(info);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: the file belongs to ReadJpegImage, and the buffer to libjpeg's permanent
// pool.
void TermSource(j_decompress_ptr) {}

void PackFileSourceSetup(j_decompress_ptr info, GroupFile* file)
{
    // Source and buffer come from the permanent pool, so jpeg_destroy_decompress frees them and
    // they must not be deleted here.
    if (!info->src) {
        auto* src = static_cast<PackFileSource*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(PackFileSource)));
        src->buffer = static_cast<JOCTET*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kJpegInputBufferSize));
        info->src = &src->pub;
    }
    auto* src = reinterpret_cast<PackFileSource*>(info->src);
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInputBuffer;
    src->pub.skip_input_data = SkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->file = file;
    // An empty buffer makes the library call FillInputBuffer for its very first byte.
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
}

// Everything the reader touches after setjmp lives here, so a jump back finds it intact.
struct JpegReadState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    GroupFile* file = nullptr;
    // Holds the picture only while it is being decoded; whatever is still here when ReadJpeg
    // returns is deleted by ReadJpegImage.
    Image* image = nullptr;
};

// a * b / 255 rounded to the nearest: 255 and 255 give 255, 128 and 128 give 16511 / 255 = 64.
// Both factors must be at most 255 for the result to fit a byte.
uint8_t Mul255(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Image* ReadJpeg(JpegReadState& s)
{
    // Has to come before the first libjpeg call, as any of them may end in JpegErrorExit. The
    // early returns below need no cleaning up of their own.
    if (setjmp(s.error.jump))
        return nullptr;
    jpeg_create_decompress(&s.info);
    // Set after the create call, which sets up the memory manager, and before the header is read,
    // so that the limit covers all decoding.
    s.info.mem->max_memory_to_use = kJpegMaxWorkingMemory;
    PackFileSourceSetup(&s.info, s.file);
    jpeg_read_header(&s.info, TRUE);
    // Refused on the header's word, before the library sizes anything by it.
    if (!ImageSizeAllowed(s.info.image_width, s.info.image_height))
        return nullptr;
    // libjpeg turns YCCK into CMYK but neither into RGB, so for these files CMYK is requested and
    // the loop below does the last step.
    const bool cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        s.info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&s.info);
    const int components = s.info.output_components;
    if (!ImageSizeAllowed(s.info.output_width, s.info.output_height) ||
        (components != 1 && components != 3 && !(cmyk && components == 4)))
        return nullptr;

    const auto width = static_cast<int32_t>(s.info.output_width);
    const auto height = static_cast<int32_t>(s.info.output_height);
    s.image = new (std::nothrow) Image(width, height);
    if (!s.image)
        return nullptr;
    // From the image pool: the library frees the row itself, also after an error jump.
    JSAMPARRAY row = (*s.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.info), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(width * components), 1);
    // Adobe's CMYK files store the inks inverted.
    const bool inverted = s.info.saw_Adobe_marker;
    while (s.info.output_scanline < s.info.output_height) {
        // The target row is worked out before the read, because jpeg_read_scanlines advances
        // output_scanline.
        uint32_t* out = s.image->GetBits() + static_cast<size_t>(s.info.output_scanline) * static_cast<size_t>(width);
        jpeg_read_scanlines(&s.info, row, 1);
        const JSAMPLE* in = row[0];
        for (int32_t x = 0; x < width; ++x) {
            uint32_t r, g, b;
            if (components == 1) {
                r = g = b = in[x];
            } else if (components == 3) {
                r = in[3 * x];
                g = in[3 * x + 1];
                b = in[3 * x + 2];
            } else {
                uint32_t c = in[4 * x], m = in[4 * x + 1], y = in[4 * x + 2], k = in[4 * x + 3];
                // From here on each value means 255 minus ink. A plain file's c = 0, k = 0 becomes
                // 255 and 255, giving a red of 255; full black ink, k = 255, becomes 0 and turns
                // the pixel black.
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    y = 255 - y;
                    k = 255 - k;
                }
                r = Mul255(c, k);
                g = Mul255(m, k);
                b = Mul255(y, k);
            }
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    jpeg_finish_decompress(&s.info);
    // Taken out of the state only after the library has finished without an error; otherwise
    // ReadJpegImage would delete the picture it returns.
    Image* done = s.image;
    s.image = nullptr;
    return done;
}

// The compressed file is gathered in memory and written in one piece at the end.
struct MemoryDestination {
    // First member, so that info->dest can be cast back to MemoryDestination.
    jpeg_destination_mgr pub;
    std::vector<uint8_t>* bytes;
    JOCTET block[4096];
};

void InitDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<MemoryDestination*>(info->dest);
    dest->pub.next_output_byte = dest->block;
    dest->pub.free_in_buffer = sizeof dest->block;
}

// Called when the block is full. The whole block is taken without looking at free_in_buffer, which
// the library need not have brought up to date at this point.
boolean EmptyOutputBuffer(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<MemoryDestination*>(info->dest);
    dest->bytes->insert(dest->bytes->end(), dest->block, dest->block + sizeof dest->block);
    dest->pub.next_output_byte = dest->block;
    dest->pub.free_in_buffer = sizeof dest->block;
    return TRUE;
}

// Adds the last, partly filled block: with 4000 bytes still free, 96 are appended.
void TermDestination(j_compress_ptr info)
{
    auto* dest = reinterpret_cast<MemoryDestination*>(info->dest);
    dest->bytes->insert(dest->bytes->end(), dest->block, dest->block + (sizeof dest->block - dest->pub.free_in_buffer));
}

// The vectors live here and not in WriteJpeg, because an error jump may not skip the destructors
// of local objects.
struct JpegWriteState {
    jpeg_compress_struct info;
    JpegErrorManager error;
    MemoryDestination dest;
    std::vector<uint8_t> bytes;
    std::vector<JSAMPLE> row;
};

bool WriteJpeg(JpegWriteState& s, Image* image, int quality)
{
    if (setjmp(s.error.jump))
        return false;
    jpeg_create_compress(&s.info);
    s.dest.bytes = &s.bytes;
    s.dest.pub.init_destination = InitDestination;
    s.dest.pub.empty_output_buffer = EmptyOutputBuffer;
    s.dest.pub.term_destination = TermDestination;
    s.info.dest = &s.dest.pub;
    s.info.image_width = static_cast<JDIMENSION>(image->m_width);
    s.info.image_height = static_cast<JDIMENSION>(image->m_height);
    // Size, component count and colour space must be set before jpeg_set_defaults, which derives
    // its settings from the colour space; the quality comes after it, or the defaults would
    // replace it.
    s.info.input_components = 3;
    s.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&s.info);
    jpeg_set_quality(&s.info, quality, TRUE);
    jpeg_start_compress(&s.info, TRUE);
    JSAMPROW row = s.row.data();
    while (s.info.next_scanline < s.info.image_height) {
        const uint32_t* in = image->GetBits() + static_cast<size_t>(s.info.next_scanline) * static_cast<size_t>(image->m_width);
        for (int32_t x = 0; x < image->m_width; ++x) {
            // The casts keep the low byte: 0x80FF4020 is stored as FF, 40, 20 and the alpha 80 is
            // lost.
            row[3 * x] = static_cast<JSAMPLE>(in[x] >> 16);
            row[3 * x + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            row[3 * x + 2] = static_cast<JSAMPLE>(in[x]);
        }
        jpeg_write_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_compress(&s.info);
    return true;
}

} // namespace

Image* ReadJpegImage(const std::string& path)
{
    auto s = std::make_unique<JpegReadState>();
    s->file = OpenImageFile(path);
    if (!s->file)
        return nullptr;
    // The error manager must be in place before ReadJpeg creates the decompressor, since creation
    // can already fail.
    s->info.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = JpegErrorExit;
    Image* image = ReadJpeg(*s);
    // Null after a success, so this deletes only a picture left half decoded.
    delete s->image;
    jpeg_destroy_decompress(&s->info);
    GroupFileClose(s->file);
    return image;
}

bool WriteJpegImage(const std::string& path, Image* image, int quality)
{
    if (!image || !image->GetBits() || !ImageSizeAllowed(image->m_width, image->m_height))
        return false;
    auto s = std::make_unique<JpegWriteState>();
    s->row.resize(static_cast<size_t>(image->m_width) * 3);
    s->info.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = JpegErrorExit;
    const bool ok = WriteJpeg(*s, image, quality);
    jpeg_destroy_compress(&s->info);
    // Written only once complete, so a failure never leaves half a file over the old one.
    return ok && plat::WriteFileAtomic(path, s->bytes.data(), s->bytes.size());
}

} // namespace ImageLib
