/*
 * Decodes JPEG 2000 images through OpenJPEG behind a small handle-based interface. Opening
 * measures the caller's stream, recognises the format, checks the declared sizes and only then
 * lets the library read the header; decoding later pulls the rest through the same stream
 * callbacks and converts the samples to 8-bit pixels. The handle owns the library objects and
 * tracks the stream position for them, so the caller's stream must stay usable until the handle is
 * closed. Each thread has its own last error code. The entry points are also offered through a
 * table searched by name.
 */
#include "platform/J2kCodec.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace plat {

// Everything one open image needs. The stream callbacks receive a pointer to this object, so it
// must stay at one address and outlive opjStream; Release is the one place that takes it apart.
struct J2kImage {
    void* user = nullptr;
    J2kStream stream;
    // Our own position in the caller's stream: OpenJPEG skips relative to it.
    int64_t position = 0;
    int64_t length = 0;
    opj_stream_t* opjStream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;
    int32_t numResolutions = 1;
    bool decoded = false;
    // Only for J2K_OpenFile: the file it owns.
    std::FILE* file = nullptr;
};

namespace {

// Per thread, so a failure on one thread does not overwrite the code another is about to read.
// Successful opens, size queries and decodes reset it; closing a handle leaves it alone.
thread_local int32_t tLastError = J2K_OK;

int32_t Fail(int32_t code)
{
    tLastError = code;
    return code;
}

// OpenJPEG's messages are not for the player; the error code says what went wrong.
void QuietHandler(const char*, void*) {}

OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* data)
{
    auto* j = static_cast<J2kImage*>(data);
    // The caller's read takes a 32-bit count, so a larger request is cut; OpenJPEG accepts a short
    // read and asks again. Its sign for the end of the data is -1 rather than 0, hence the mapping
    // of zero and errors below.
    const auto ask = static_cast<int32_t>(std::min<OPJ_SIZE_T>(count, std::numeric_limits<int32_t>::max()));
    const int32_t got = j->stream.read(buffer, ask, j->user);
    if (got <= 0)
        return static_cast<OPJ_SIZE_T>(-1);
    j->position += got;
    return static_cast<OPJ_SIZE_T>(got);
}

OPJ_BOOL StreamSeek(OPJ_OFF_T offset, void* data)
{
    auto* j = static_cast<J2kImage*>(data);
    if (offset < 0 || offset > j->length)
        return OPJ_FALSE;
    // The position the caller reports is kept even when it is not the one asked for, so that a
    // later relative skip starts from where the stream really is.
    j->position = j->stream.seek(j->user, offset);
    return j->position == offset ? OPJ_TRUE : OPJ_FALSE;
}

OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* data)
{
    auto* j = static_cast<J2kImage*>(data);
    // The stream moves only within its bounds, and a skip that had to be shortened counts as
    // failed. With length 100 and position 90, a skip of 20 moves to 100 but returns -1, because
    // 110 was wanted.
    const int64_t target = std::clamp<int64_t>(j->position + count, 0, j->length);
    const int64_t from = j->position;
    j->position = j->stream.seek(j->user, target);
    if (j->position != target || target != from + count)
        return static_cast<OPJ_OFF_T>(-1);
    return count;
}

// Also takes half-built handles from a failed open, hence the test on each member. The library
// objects go first, while the stream beneath them is still open; then the caller's close runs, and
// last the file that J2K_OpenFile handed over.
void Release(J2kImage* j)
{
    if (j->image)
        opj_image_destroy(j->image);
    if (j->codec)
        opj_destroy_codec(j->codec);
    if (j->opjStream)
        opj_stream_destroy(j->opjStream);
    if (j->stream.close)
        j->stream.close(j->user);
    if (j->file)
        std::fclose(j->file);
    delete j;
}

bool IsCodestream(const uint8_t* b) { return b[0] == 0xFF && b[1] == 0x4F && b[2] == 0xFF && b[3] == 0x51; }

bool IsJp2(const uint8_t* b)
{
    static const uint8_t kSignature[12] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    return std::memcmp(b, kSignature, sizeof kSignature) == 0;
}

// The size at a reduction level, rounded up as the codestream rounds its resolutions.
int64_t Reduce(int64_t origin, int64_t end, int32_t level)
{
    // Both edges are rounded up before subtracting, so the origin matters: at level 1, edges 0 and
    // 5 give 3 - 0 = 3, while edges 3 and 8 give 4 - 2 = 2, although both spans are 5 wide. The
    // level must be below 63 for the shift; callers compare it with numResolutions first.
    const int64_t step = int64_t{1} << level;
    return (end + step - 1) / step - (origin + step - 1) / step;
}

// Fills in the defaults first, so null or empty options mean four bytes per pixel at full size.
// Empty items are skipped and a repeated key takes its last value: "bpp=3,,rl=2" gives 3 and 2. An
// unknown key or an item without "=" fails the whole string. The level's upper limit depends on
// the image and is left to the caller.
bool ParseOptions(const char* options, int32_t& bpp, int32_t& level)
{
    bpp = 4;
    level = 0;
    if (!options)
        return true;
    std::string text(options);
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        if (item.empty())
            continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos)
            return false;
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        // One or two digits only, which also means that std::stoi below cannot throw.
        if (value.empty() || value.size() > 2 || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const int32_t number = std::stoi(value);
        if (key == "bpp") {
            if (number != 3 && number != 4)
                return false;
            bpp = number;
        } else if (key == "rl") {
            level = number;
        } else {
            return false;
        }
    }
    return true;
}

// Signed samples are first shifted up to start at zero: an 8-bit -128 becomes 0. Deeper samples
// lose their low bits (12-bit 4095 becomes 255), while shallower ones are stretched to the full
// range, so 4-bit 8 becomes 8 * 255 / 15 = 136 and 1-bit 1 becomes 255. The final clamp catches
// values outside the declared precision.
uint8_t To8Bit(int32_t value, const opj_image_comp_t& comp)
{
    int64_t v = value;
    const uint32_t prec = std::clamp<uint32_t>(comp.prec, 1, 31);
    if (comp.sgnd)
        v += int64_t{1} << (prec - 1);
    if (prec > 8)
        v >>= (prec - 8);
    else if (prec < 8)
        v = v * 255 / ((int64_t{1} << prec) - 1);
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// Sample of a component at an output pixel; components may be subsampled or offset.
int32_t Sample(const opj_image_comp_t& comp, int64_t x, int64_t y, int64_t width, int64_t height)
{
    // Scales the output position to the component's own grid: with 100 output columns and a
    // component 50 wide, columns 98 and 99 both read sample 49. The component must have data and a
    // size above zero, which J2K_Decode checks before its pixel loop.
    const int64_t cx = std::min<int64_t>(x * comp.w / width, comp.w - 1);
    const int64_t cy = std::min<int64_t>(y * comp.h / height, comp.h - 1);
    return comp.data[cy * comp.w + cx];
}

int64_t FileSeek(void* user, int64_t offset)
{
    auto* f = static_cast<std::FILE*>(user);
    // Finds the size on each call so that the offset can be clamped, as J2K_OpenCustom measures a
    // stream by seeking far past its end: in a 5000-byte file, offset 2147483647 returns 5000.
    if (std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(f);
    const long target = static_cast<long>(std::clamp<int64_t>(offset, 0, size < 0 ? 0 : size));
    std::fseek(f, target, SEEK_SET);
    return std::ftell(f);
}

int32_t FileRead(void* buffer, int32_t count, void* user)
{
    if (count <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), static_cast<std::FILE*>(user)));
}

void CloseNothing(void*) {}

// Reads exactly count bytes at an offset of the caller's stream.
bool ReadAt(J2kImage* j, int64_t offset, uint8_t* buffer, int32_t count)
{
    // Moves the caller's stream without updating j->position, so it must not be used between the
    // library's own reads unless the stream is put back afterwards.
    if (offset < 0 || offset + count > j->length || j->stream.seek(j->user, offset) != offset)
        return false;
    return j->stream.read(buffer, count, j->user) == count;
}

uint32_t BigEndian(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

// Where the codestream of a JP2 file starts: the contents of its "jp2c" box; -1 when there is none.
int64_t FindJp2Codestream(J2kImage* j)
{
    // Real files hold a handful of boxes before the codestream.
    constexpr int kMaxBoxes = 256;
    int64_t at = 0;
    for (int box = 0; box < kMaxBoxes && at + 8 <= j->length; ++box) {
        // A box starts with a 4-byte length, which counts the header too, and a 4-byte type.
        // Length 1 means that a 64-bit length follows, and 0 that the box runs to the end of the
        // file. With boxes of 12, 20 and 45 bytes before it, "jp2c" starts at 77 and its contents
        // at 85.
        uint8_t head[16];
        if (!ReadAt(j, at, head, 8))
            return -1;
        uint64_t length = BigEndian(head, 4);
        int64_t headerSize = 8;
        if (length == 1) {
            if (!ReadAt(j, at + 8, head + 8, 8))
                return -1;
            length = (uint64_t{BigEndian(head + 8, 4)} << 32) | BigEndian(head + 12, 4);
            headerSize = 16;
        } else if (length == 0) {
            length = static_cast<uint64_t>(j->length - at);
        }
        if (std::memcmp(head + 4, "jp2c", 4) == 0)
            return at + headerSize;
        // A length shorter than its own header would stall the walk or make it step into the
        // header, and one past the end would leave the file. The comparison is unsigned, so a huge
        // 64-bit length is caught before the cast.
        if (length < static_cast<uint64_t>(headerSize) || length > static_cast<uint64_t>(j->length - at))
            return -1;
        at += static_cast<int64_t>(length);
    }
    return -1;
}

// Checks the image and tile sizes and the components the main header declares (its SIZ segment right
// after the start of the codestream) before the library reads and allocates for them.
int32_t CheckMainHeader(J2kImage* j, bool jp2)
{
    const int64_t start = jp2 ? FindJp2Codestream(j) : 0;
    // Covers the 2-byte start marker and the SIZ segment up to its component count. The size
    // fields begin at byte 8, after the SIZ marker, its length and its capability field.
    uint8_t siz[42];
    if (start < 0 || !ReadAt(j, start, siz, sizeof siz) || !IsCodestream(siz))
        return J2K_ERR_HEADER;
    const uint32_t x1 = BigEndian(siz + 8, 4);
    const uint32_t y1 = BigEndian(siz + 12, 4);
    const uint32_t x0 = BigEndian(siz + 16, 4);
    const uint32_t y0 = BigEndian(siz + 20, 4);
    const uint32_t tileWidth = BigEndian(siz + 24, 4);
    const uint32_t tileHeight = BigEndian(siz + 28, 4);
    const uint32_t tileX0 = BigEndian(siz + 32, 4);
    const uint32_t tileY0 = BigEndian(siz + 36, 4);
    const uint32_t components = BigEndian(siz + 40, 2);
    if (x1 <= x0 || y1 <= y0 || tileWidth == 0 || tileHeight == 0 || tileX0 > x0 || tileY0 > y0 ||
        components == 0)
        return J2K_ERR_HEADER;
    const int64_t width = int64_t{x1} - x0;
    const int64_t height = int64_t{y1} - y0;
    // The sides are checked before the product. Both limits are needed: 10000 by 8000 is within
    // the side limit, but its 80000000 pixels exceed the 67108864 allowed.
    if (width > kJ2kMaxSide || height > kJ2kMaxSide || width * height > kJ2kMaxPixels)
        return J2K_ERR_TOO_LARGE;
    const int64_t tilesAcross = (int64_t{x1} - tileX0 + tileWidth - 1) / tileWidth;
    const int64_t tilesDown = (int64_t{y1} - tileY0 + tileHeight - 1) / tileHeight;
    if (tilesAcross * tilesDown > kJ2kMaxTiles || static_cast<int32_t>(components) > kJ2kMaxComponents)
        return J2K_ERR_TOO_LARGE;
    return J2K_OK;
}

} // namespace

int32_t J2K_getVersion() { return kJ2kCodecVersion; }

// The stream structure is copied, so it need not outlive the call, but user must. Once the handle
// has been allocated, any failure goes through Release, which means the caller's close call has
// already run when null comes back.
J2kHandle J2K_OpenCustom(void* user, const J2kStream* stream)
{
    if (!stream || !stream->seek || !stream->read) {
        Fail(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    auto* j = new (std::nothrow) J2kImage;
    if (!j) {
        Fail(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    j->user = user;
    j->stream = *stream;

    // Learns the length from the clamped result of a seek to the largest 32-bit offset. A negative
    // answer counts as an empty stream, which the 12-byte minimum below then refuses.
    j->length = std::max<int64_t>(0, stream->seek(user, std::numeric_limits<int32_t>::max()));
    j->position = stream->seek(user, 0);
    uint8_t magic[12] = {};
    if (j->length < 12 || stream->read(magic, 12, user) != 12) {
        Release(j);
        Fail(J2K_ERR_FORMAT);
        return nullptr;
    }
    OPJ_CODEC_FORMAT format;
    if (IsCodestream(magic))
        format = OPJ_CODEC_J2K;
    else if (IsJp2(magic))
        format = OPJ_CODEC_JP2;
    else {
        Release(j);
        Fail(J2K_ERR_FORMAT);
        return nullptr;
    }
    if (const int32_t limit = CheckMainHeader(j, format == OPJ_CODEC_JP2); limit != J2K_OK) {
        Release(j);
        Fail(limit);
        return nullptr;
    }
    // The checks above read ahead through the stream; the library must start at its first byte
    // again, with j->position in agreement.
    j->position = stream->seek(user, 0);

    j->opjStream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    j->codec = opj_create_decompress(format);
    if (!j->opjStream || !j->codec) {
        Release(j);
        Fail(J2K_ERR_HEADER);
        return nullptr;
    }
    // The null free function leaves j owned by the handle; otherwise destroying the stream would
    // release it as well.
    opj_stream_set_user_data(j->opjStream, j, nullptr);
    opj_stream_set_user_data_length(j->opjStream, static_cast<OPJ_UINT64>(j->length));
    opj_stream_set_read_function(j->opjStream, StreamRead);
    opj_stream_set_skip_function(j->opjStream, StreamSkip);
    opj_stream_set_seek_function(j->opjStream, StreamSeek);
    opj_set_error_handler(j->codec, QuietHandler, nullptr);
    opj_set_warning_handler(j->codec, QuietHandler, nullptr);
    opj_set_info_handler(j->codec, QuietHandler, nullptr);

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    // Strict mode makes a truncated codestream fail to decode instead of giving a partly filled
    // image. The order matters: the decoder must be set up before the header is read.
    if (!opj_setup_decoder(j->codec, &parameters) || !opj_decoder_set_strict_mode(j->codec, OPJ_TRUE) ||
        !opj_read_header(j->opjStream, j->codec, &j->image) || !j->image || j->image->numcomps == 0 ||
        j->image->x1 <= j->image->x0 || j->image->y1 <= j->image->y0) {
        Release(j);
        Fail(J2K_ERR_HEADER);
        return nullptr;
    }
    if (opj_codestream_info_v2_t* info = opj_get_cstr_info(j->codec)) {
        // The count is taken from the first component of the default tile settings and stays 1
        // when there are none. It bounds the levels accepted later: with 6 resolutions, levels 0
        // to 5 are valid.
        if (info->m_default_tile_info.tccp_info)
            j->numResolutions = static_cast<int32_t>(std::max<OPJ_UINT32>(1, info->m_default_tile_info.tccp_info[0].numresolutions));
        opj_destroy_cstr_info(&info);
    }
    tLastError = J2K_OK;
    return j;
}

J2kHandle J2K_OpenFile(const char* path)
{
    if (!path) {
        Fail(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        Fail(J2K_ERR_ARGUMENT);
        return nullptr;
    }
    J2kStream stream;
    stream.seek = FileSeek;
    stream.read = FileRead;
    stream.close = CloseNothing;
    J2kHandle handle = J2K_OpenCustom(file, &stream);
    if (!handle) {
        std::fclose(file);
        return nullptr;
    }
    // Ownership passes to the handle only after a successful open. Until then handle->file is
    // null, so a failed J2K_OpenCustom leaves the file open and it is closed once, above.
    handle->file = file;
    return handle;
}

void J2K_Close(J2kHandle handle)
{
    if (handle)
        Release(handle);
}

int32_t J2K_GetInfo(J2kHandle handle, int32_t* width, int32_t* height, int32_t* components)
{
    if (!handle || !width || !height)
        return Fail(J2K_ERR_ARGUMENT);
    const opj_image_t* image = handle->image;
    // The library's edges are unsigned 32-bit values, so the difference is taken in 64 bits and
    // tested before narrowing. The outputs stay untouched on failure.
    const int64_t w = int64_t{image->x1} - image->x0;
    const int64_t h = int64_t{image->y1} - image->y0;
    if (w > std::numeric_limits<int32_t>::max() || h > std::numeric_limits<int32_t>::max())
        return Fail(J2K_ERR_TOO_LARGE);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    if (components)
        *components = static_cast<int32_t>(image->numcomps);
    tLastError = J2K_OK;
    return J2K_OK;
}

int32_t J2K_GetResolutionDimensions(J2kHandle handle, int32_t level, int32_t* width, int32_t* height)
{
    if (!handle || !width || !height || level < 0)
        return Fail(J2K_ERR_ARGUMENT);
    if (level >= handle->numResolutions)
        return Fail(J2K_ERR_OPTIONS);
    const opj_image_t* image = handle->image;
    const int64_t w = Reduce(image->x0, image->x1, level);
    const int64_t h = Reduce(image->y0, image->y1, level);
    if (w > std::numeric_limits<int32_t>::max() || h > std::numeric_limits<int32_t>::max())
        return Fail(J2K_ERR_TOO_LARGE);
    *width = static_cast<int32_t>(w);
    *height = static_cast<int32_t>(h);
    tLastError = J2K_OK;
    return J2K_OK;
}

// Everything that can be refused from the arguments and the header is checked before the handle is
// marked as used, so after a wrong option or a small buffer the caller can try again with the same
// handle.
int32_t J2K_Decode(J2kHandle handle, uint8_t** buffer, int32_t* size, const char* options, int32_t* pitch)
{
    if (!handle || !buffer || !*buffer || !size || !pitch)
        return Fail(J2K_ERR_ARGUMENT);
    if (handle->decoded)
        return Fail(J2K_ERR_USED);
    int32_t bpp = 4;
    int32_t level = 0;
    if (!ParseOptions(options, bpp, level) || level >= handle->numResolutions)
        return Fail(J2K_ERR_OPTIONS);

    opj_image_t* image = handle->image;
    const int64_t width = Reduce(image->x0, image->x1, level);
    const int64_t height = Reduce(image->y0, image->y1, level);
    if (width <= 0 || height <= 0 || width > kJ2kMaxSide || height > kJ2kMaxSide || width * height > kJ2kMaxPixels)
        return Fail(J2K_ERR_TOO_LARGE);
    // The pitch may exceed the pixel bytes, and the padding is not written, but it counts for
    // every row: 100 by 50 pixels at 3 bytes need a pitch of at least 300, and with 304 a buffer
    // of 15200 bytes.
    if (*pitch < width * bpp || *size < int64_t{*pitch} * height)
        return Fail(J2K_ERR_BUFFER);

    // Set before the library runs, because decoding consumes the stream: a failed attempt uses up
    // the handle too.
    handle->decoded = true;
    if (level > 0 && !opj_set_decoded_resolution_factor(handle->codec, static_cast<OPJ_UINT32>(level)))
        return Fail(J2K_ERR_OPTIONS);
    if (!opj_decode(handle->codec, handle->opjStream, image) || !opj_end_decompress(handle->codec, handle->opjStream))
        return Fail(J2K_ERR_DECODE);

    const uint32_t count = image->numcomps;
    // Sample divides nothing by these sizes but indexes with them, so a component without data or
    // with an empty side has to be refused before any pixel is written.
    for (uint32_t c = 0; c < count; ++c) {
        const opj_image_comp_t& comp = image->comps[c];
        if (!comp.data || comp.w == 0 || comp.h == 0)
            return Fail(J2K_ERR_COMPONENTS);
    }
    const bool colour = count >= 3;
    // One component gives opaque grey, two give grey with alpha from index 1, three give opaque
    // colour, and four give colour with alpha from index 3.
    const int alphaIndex = colour ? (count >= 4 ? 3 : -1) : (count >= 2 ? 1 : -1);
    uint8_t* out = *buffer;
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* row = out + y * *pitch;
        for (int64_t x = 0; x < width; ++x) {
            uint8_t r, g, b;
            r = To8Bit(Sample(image->comps[0], x, y, width, height), image->comps[0]);
            if (colour) {
                g = To8Bit(Sample(image->comps[1], x, y, width, height), image->comps[1]);
                b = To8Bit(Sample(image->comps[2], x, y, width, height), image->comps[2]);
            } else {
                g = b = r;
            }
            row[0] = b;
            row[1] = g;
            row[2] = r;
            if (bpp == 4)
                row[3] = alphaIndex < 0 ? 0xFF
                                        : To8Bit(Sample(image->comps[alphaIndex], x, y, width, height), image->comps[alphaIndex]);
            row += bpp;
        }
    }
    *size = static_cast<int32_t>(int64_t{*pitch} * height);
    tLastError = J2K_OK;
    return J2K_OK;
}

int32_t J2K_getLastError() { return tLastError; }

const char* J2K_getErrorStr(int32_t code)
{
    switch (code) {
    case J2K_OK: return "No error";
    case J2K_ERR_ARGUMENT: return "Invalid argument";
    case J2K_ERR_FORMAT: return "Not a JPEG 2000 file";
    case J2K_ERR_HEADER: return "Unreadable JPEG 2000 header";
    case J2K_ERR_DECODE: return "JPEG 2000 data does not decode";
    case J2K_ERR_TOO_LARGE: return "Image too large";
    case J2K_ERR_BUFFER: return "Output buffer too small";
    case J2K_ERR_OPTIONS: return "Unsupported decoding option";
    case J2K_ERR_COMPONENTS: return "Unsupported image components";
    case J2K_ERR_USED: return "Image already decoded";
    default: return "Unknown error";
    }
}

// The caller owns the result and returns it through J2kFreeCodecModule. The table holds untyped
// pointers, so whoever looks one up must cast it back to the exact signature of that function
// before calling it.
J2kCodecModule* J2kLoadCodecModule()
{
    auto* module = new (std::nothrow) J2kCodecModule;
    if (!module)
        return nullptr;
    auto& e = module->entries;
    e["_J2K_getVersion@0"] = reinterpret_cast<void*>(&J2K_getVersion);
    e["_J2K_OpenCustom@8"] = reinterpret_cast<void*>(&J2K_OpenCustom);
    e["_J2K_OpenFile@4"] = reinterpret_cast<void*>(&J2K_OpenFile);
    e["_J2K_Close@4"] = reinterpret_cast<void*>(&J2K_Close);
    e["_J2K_GetInfo@16"] = reinterpret_cast<void*>(&J2K_GetInfo);
    e["_J2K_GetResolutionDimensions@16"] = reinterpret_cast<void*>(&J2K_GetResolutionDimensions);
    e["_J2K_Decode@20"] = reinterpret_cast<void*>(&J2K_Decode);
    e["_J2K_getLastError@0"] = reinterpret_cast<void*>(&J2K_getLastError);
    e["_J2K_getErrorStr@4"] = reinterpret_cast<void*>(&J2K_getErrorStr);
    return module;
}

void* J2kGetProcAddress(J2kCodecModule* module, const char* name)
{
    if (!module || !name)
        return nullptr;
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // name. The match is exact, including the leading underscore and the "@" suffix.
    const auto it = module->entries.find(name);
    return it == module->entries.end() ? nullptr : it->second;
}

// Frees only the table: image handles do not refer to it and still have to be closed on their own.
void J2kFreeCodecModule(J2kCodecModule* module) { delete module; }

} // namespace plat
