/*
 * Turns picture files of the data layer into 32-bit ARGB images. LoadImageFile picks a reader by
 * extension, or tries the formats in turn, and can merge a second picture into the result as its
 * alpha channel. The TGA and GIF readers here open their file through OpenImageFile, load it whole
 * into memory, check sizes against ImageSizeAllowed before allocating, and close the handle on
 * every way out. A null result means no picture; otherwise the caller owns the image and deletes
 * it. Readers share no state between calls, but merging uses the global AlphaImageColor.
 */
#include "files/ImageLib.h"

#include "core/VyrnUtil.h"
#include "platform/J2kCodec.h"

#include <cstring>
#include <new>

plat::J2kCodecModule* gJ2kCodecModule = nullptr;

namespace ImageLib {

// Colour given to a picture that exists only as an alpha mask. Its top byte has to stay 0, because
// LoadImageFile ORs the mask's alpha into that byte.
uint32_t AlphaImageColor = 0x00FFFFFF;

// Both sides are tested before the product, so zero or negative sizes and overlong sides are
// turned away first. The arguments are 64-bit so that the multiplication does not wrap at 32 bits.
bool ImageSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

Image::Image(int32_t width, int32_t height) : m_width(width), m_height(height)
{
    // One element more than the pixels need: 2 x 3 allocates 7. The sizes are not checked here,
    // and a negative one would turn into a huge size_t, so callers test them first.
    mBits = plat::MakePixelArray<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height) + 1);
}

Image::~Image() = default;

namespace {

// Maps a character to the form in which two paths are compared: "/" equals "\" and ASCII letters
// lose their case. Other bytes, accented letters included, must match exactly.
char FoldForPath(char c)
{
    if (c == '/')
        return '\\';
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c;
}

// A drive separator anywhere in the path, or a leading "/", makes it absolute. A single leading
// "\" does not.
bool IsAbsolutePath(const std::string& path)
{
    return path.find(":\\") != std::string::npos || path.find(":/") != std::string::npos ||
           (!path.empty() && path[0] == '/');
}

struct FormatEntry {
    const char* extension;
    Image* (*reader)(const std::string&);
};

// The search order of a name without an extension.
const FormatEntry kFormats[] = {
    {".tga", ReadTgaImage}, {".jpg", ReadJpegImage},      {".png", ReadPngImage},
    {".gif", ReadGifImage}, {".j2k", ReadJpeg2000Image}, {".jp2", ReadJpeg2000Image},
};

} // namespace

// Accepts a name relative to the base folder or a full path inside it. With the base "C:\Game\",
// the path "c:/game/a.png" opens "a.png". Null for a path outside the folder; otherwise the handle
// belongs to the caller, who must close it.
GroupFile* OpenImageFile(const std::string& path)
{
    if (!IsAbsolutePath(path))
        return GroupFileOpen(path);
    // Only a path inside the data folder names a data file; cutting blindly by the folder's length
    // would open whatever happens to follow.
    const std::string& base = gBaseFolder;
    // At least one character must follow the base; this also keeps the loop below from reading
    // past the end of the path.
    if (base.empty() || path.size() <= base.size())
        return nullptr;
    for (size_t i = 0; i < base.size(); ++i) {
        if (FoldForPath(path[i]) != FoldForPath(base[i]))
            return nullptr;
    }
    return GroupFileOpen(path.substr(base.size()));
}

// With withAlpha set, a companion picture supplies the alpha channel: "_pic" in the same folder is
// tried first, then "pic_". The companion loads with withAlpha false, which ends the recursion
// after one level.
Image* LoadImageFile(const std::string& name, bool withAlpha)
{
    const size_t dot = name.rfind('.');
    const size_t backslash = name.rfind('\\');
    const size_t slash = name.rfind('/');
    size_t separator = std::string::npos;
    if (backslash != std::string::npos && slash != std::string::npos)
        separator = std::max(backslash, slash);
    else if (backslash != std::string::npos)
        separator = backslash;
    else
        separator = slash;

    std::string extension;
    std::string base = name;
    // A dot counts only after the last separator, so "v1.2\pic" has no extension and its folder
    // name stays intact.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        extension = name.substr(dot);
        base = name.substr(0, dot);
    }

    Image* image = nullptr;
    const std::string lowerExtension = LowerAscii(extension);
    for (const FormatEntry& format : kFormats) {
        // A given extension restricts the search to its own reader, and an unknown one matches
        // none. Without an extension the first format that loads wins.
        if (!extension.empty() && lowerExtension != format.extension)
            continue;
        image = format.reader(base + format.extension);
        if (image)
            break;
    }
    if (!withAlpha)
        return image;

    const std::string folderPart = separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
    const std::string filePart = separator == std::string::npos ? name : name.substr(separator + 1);
    Image* alpha = LoadImageFile(folderPart + "_" + filePart, false);
    if (!alpha)
        alpha = LoadImageFile(name + "_", false);
    if (!alpha)
        return image;

    const size_t count = static_cast<size_t>(alpha->m_width) * static_cast<size_t>(alpha->m_height);
    if (image) {
        // The alpha is merged only when both sizes agree; otherwise the picture keeps its own. The
        // mask's lowest byte, its blue, becomes the alpha: 0xFF808080 gives 0x80.
        if (image->m_width == alpha->m_width && image->m_height == alpha->m_height) {
            uint32_t* bits = image->GetBits();
            const uint32_t* alphaBits = alpha->GetBits();
            for (size_t i = 0; i < count; ++i)
                bits[i] = (bits[i] & 0x00FFFFFF) | (alphaBits[i] << 24);
        }
        delete alpha;
        return image;
    }
    // Only the mask exists, so it becomes the picture itself: 0xFF404040 turns into 0x40FFFFFF
    // with the initial AlphaImageColor.
    uint32_t* bits = alpha->GetBits();
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] << 24) | AlphaImageColor;
    return alpha;
}

// ---- TGA ----

namespace {

constexpr uint32_t kTgaHeaderSize = 18;
constexpr uint8_t kTgaAcceptedDepth = 32;
// 8 alpha bits, origin at the top left: the one form the game's pictures use.
constexpr uint8_t kTgaAcceptedDescriptor = 0x28;

// Low byte first: 0x80, 0x02 gives 640. Going through bytes avoids any alignment demand on p.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

Image* ReadTgaImage(const std::string& path)
{
    GroupFile* file = OpenImageFile(path);
    if (!file)
        return nullptr;
    GroupFileLoad(file);
    Image* image = nullptr;
    uint8_t header[kTgaHeaderSize];
    // The full header must arrive before its fields are looked at. This also guarantees a file
    // size of at least 18, so the unsigned subtraction below cannot wrap.
    if (GroupFileRead(file, header, kTgaHeaderSize) == kTgaHeaderSize && header[16] == kTgaAcceptedDepth &&
        header[17] == kTgaAcceptedDescriptor) {
        const int32_t width = Le16(header + 12);
        const int32_t height = Le16(header + 14);
        const uint64_t bytes = uint64_t{4} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        // The pixels follow the header directly; a file cut short is refused, not half read.
        if (ImageSizeAllowed(width, height) && bytes <= GroupFileSize(file) - kTgaHeaderSize) {
            image = new (std::nothrow) Image(width, height);
            // The cast loses nothing, since bytes has been held to a 32-bit file size. The pixels
            // are copied as stored, with no conversion or row flip, which is why only one depth
            // and descriptor are accepted.
            if (image && GroupFileRead(file, image->GetBits(), static_cast<uint32_t>(bytes)) != bytes) {
                delete image;
                image = nullptr;
            }
        }
    }
    GroupFileClose(file);
    return image;
}

// ---- GIF ----

namespace {

constexpr int32_t kGifMaxCodes = 4096;
// The string walk stops at 4096 entries and one more push follows it, hence 4097.
constexpr size_t kGifStackSize = 4097;
// One LZW code yields at most 4096 pixels and takes at least 2 bits: the most pixels a byte of image
// data can stand for. A picture larger than its data could describe is refused before allocation.
constexpr int64_t kGifMaxPixelsPerByte = 16384;
// Codes start one bit wider than this minimum, and 11 gives 12 bits, the widest the 4096 entries
// allow. At 12 the clear code would be 4096, already outside the tables.
constexpr int32_t kGifMaxMinimumCodeSize = 11;

// Reading state of one GIF: single bytes and structures come straight from the file, while LZW
// data goes through block, of which blockPos up to blockSize is still unread.
struct GifInput {
    GroupFile* file = nullptr;
    uint8_t block[256] = {};
    int32_t blockSize = 0;
    int32_t blockPos = 0;

    bool Byte(uint8_t& out) { return GroupFileRead(file, &out, 1) == 1; }
    bool Bytes(void* out, uint32_t count) { return GroupFileRead(file, out, count) == count; }
};

// Skips a list of length-prefixed blocks up to its zero length. A failed read just ends the
// skipping; the caller notices at its own next read.
void SkipSubBlocks(GifInput& in)
{
    uint8_t length = 0;
    uint8_t skip[255];
    while (in.Byte(length) && length != 0) {
        if (!in.Bytes(skip, length))
            return;
    }
}

void ReadColorTable(GifInput& in, uint8_t packed, uint32_t* table, bool& ok)
{
    // The low three bits give 2 to 256 entries: 7 means 256 colours, or 768 bytes. The rest of the
    // table is filled with opaque black, so any 8-bit index can be looked up.
    const int32_t entries = 1 << ((packed & 7) + 1);
    uint8_t rgb[3 * 256];
    if (!in.Bytes(rgb, static_cast<uint32_t>(3 * entries))) {
        // The table is left unwritten on this path, so callers must test ok before using it. ok is
        // only cleared here, never set.
        ok = false;
        return;
    }
    for (int32_t i = 0; i < 256; ++i)
        table[i] = 0xFF000000;
    for (int32_t i = 0; i < entries; ++i)
        table[i] = 0xFF000000u | (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
}

} // namespace

// The next data sub-block into the input's block; its length, 0 at the end of the list or the file.
static int32_t ReadGifBlock(GifInput& in)
{
    uint8_t length = 0;
    if (!in.Byte(length))
        return 0;
    // A block cut off by the end of the file counts with the bytes that did arrive.
    in.blockSize = static_cast<int32_t>(GroupFileRead(in.file, in.block, length));
    in.blockPos = 0;
    return in.blockSize;
}

// Decodes the first image of the file and ignores later ones. Null when the headers are bad or
// memory runs out; once decoding has begun, damaged data only ends it early and the partial
// picture is returned.
Image* ReadGifImage(const std::string& path)
{
    GroupFile* file = OpenImageFile(path);
    if (!file)
        return nullptr;
    GroupFileLoad(file);
    GifInput in;
    in.file = file;

    uint32_t globalTable[256];
    uint32_t localTable[256];
    // Indexes a file gives no colour for come out opaque black.
    for (int32_t i = 0; i < 256; ++i)
        globalTable[i] = 0xFF000000;
    const uint32_t* table = globalTable;
    int32_t transparent = -1;
    bool ok = true;

    uint8_t signature[6];
    uint8_t screen[7];
    if (!in.Bytes(signature, 6) || (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0) ||
        !in.Bytes(screen, 7)) {
        GroupFileClose(file);
        return nullptr;
    }
    if (screen[4] & 0x80)
        ReadColorTable(in, screen[4], globalTable, ok);

    bool found = false;
    // Walks the blocks up to the first image descriptor (0x2C). Reaching the trailer or the end of
    // the file before it means there is no picture. Unrecognised bytes are stepped over one at a
    // time.
    while (ok && !found) {
        uint8_t byte = 0;
        if (!in.Byte(byte) || byte == 0x3B) {
            ok = false;
            break;
        }
        if (byte == 0x21) {
            uint8_t label = 0;
            if (!in.Byte(label)) {
                ok = false;
                break;
            }
            if (label == 0xF9) {
                bool first = true;
                uint8_t length = 0;
                while (in.Byte(length) && length != 0) {
                    uint8_t data[255];
                    if (!in.Bytes(data, length))
                        break;
                    // Only the first sub-block of a graphic control extension counts: bit 0 of its
                    // flags says whether the fourth byte names a transparent index.
                    if (first && length >= 4 && (data[0] & 1))
                        transparent = data[3];
                    first = false;
                }
            } else {
                SkipSubBlocks(in);
            }
        } else if (byte == 0x2C) {
            found = true;
        }
    }

    uint8_t descriptor[9];
    if (!ok || !in.Bytes(descriptor, 9)) {
        GroupFileClose(file);
        return nullptr;
    }
    // Sizes of 32768 and above turn negative through the signed cast and are refused by the test
    // below.
    const int32_t width = static_cast<int16_t>(Le16(descriptor + 4));
    const int32_t height = static_cast<int16_t>(Le16(descriptor + 6));
    const uint8_t packed = descriptor[8];
    if (packed & 0x80) {
        ReadColorTable(in, packed, localTable, ok);
        table = localTable;
    }
    uint8_t minimumCodeSize = 0;
    if (!ok || width <= 0 || height <= 0 || !in.Byte(minimumCodeSize) || minimumCodeSize < 1 ||
        minimumCodeSize > kGifMaxMinimumCodeSize) {
        GroupFileClose(file);
        return nullptr;
    }
    // Measured after the code size byte, so only image data is counted: 100 bytes left allow at
    // most 1,638,400 pixels.
    const int64_t remaining = GroupFileSize(file) - GroupFileTell(file);
    if (!ImageSizeAllowed(width, height) || int64_t{width} * height > remaining * kGifMaxPixelsPerByte) {
        GroupFileClose(file);
        return nullptr;
    }
    // Pixels the stream never reaches stay transparent black.
    Image* image = new (std::nothrow) Image(width, height);
    std::unique_ptr<uint16_t[]> prefix(new (std::nothrow) uint16_t[kGifMaxCodes]());
    std::unique_ptr<uint8_t[]> suffix(new (std::nothrow) uint8_t[kGifMaxCodes]());
    std::unique_ptr<uint8_t[]> stack(new (std::nothrow) uint8_t[kGifStackSize]());
    if (!image || !prefix || !suffix || !stack) {
        delete image;
        GroupFileClose(file);
        return nullptr;
    }

    // Codes below clear stand for single pixels, clear resets the table, end stops the stream, and
    // new strings start at clear + 2. A minimum size of 2 gives 4, 5 and 6, with codes 3 bits wide
    // at first.
    const int32_t clear = 1 << minimumCodeSize;
    const int32_t end = clear + 1;
    int32_t codeSize = minimumCodeSize + 1;
    int32_t codeMask = (1 << codeSize) - 1;
    int32_t available = clear + 2;
    int32_t previous = -1;
    int32_t first = 0;
    for (int32_t code = 0; code < clear; ++code)
        suffix[code] = static_cast<uint8_t>(code);
    uint32_t accumulator = 0;
    int32_t bits = 0;
    size_t top = 0;
    bool decoding = true;

    const bool interlaced = (packed & 0x40) != 0;
    static const int32_t kPassStart[4] = {0, 4, 2, 1};
    static const int32_t kPassStep[4] = {8, 8, 4, 2};
    int32_t pass = 0;
    int32_t row = 0;
    uint32_t* pixels = image->GetBits();

    for (int32_t rowsDone = 0; rowsDone < height && decoding; ++rowsDone) {
        uint32_t* out = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            // One code yields a whole string, which waits on the stack while pixels are taken from
            // it. The stack outlives the row loop, so a string may run across row ends.
            while (top == 0 && decoding) {
                while (bits < codeSize) {
                    if (in.blockPos >= in.blockSize && ReadGifBlock(in) == 0) {
                        decoding = false;
                        break;
                    }
                    // New bytes enter above the bits still waiting, as codes are packed from the
                    // lowest bit up. At most 11 bits wait here, so the 32-bit accumulator has
                    // room.
                    accumulator |= uint32_t{in.block[in.blockPos++]} << bits;
                    bits += 8;
                }
                if (!decoding)
                    break;
                int32_t code = static_cast<int32_t>(accumulator & static_cast<uint32_t>(codeMask));
                accumulator >>= codeSize;
                bits -= codeSize;
                if (code > available || code == end) {
                    decoding = false;
                    break;
                }
                // Only the counters are reset; old entries are overwritten as available climbs
                // again.
                if (code == clear) {
                    codeSize = minimumCodeSize + 1;
                    codeMask = (1 << codeSize) - 1;
                    available = clear + 2;
                    previous = -1;
                    continue;
                }
                // The first code after a clear yields one pixel and adds no entry, because there
                // is no previous string to extend.
                if (previous < 0) {
                    stack[top++] = suffix[code];
                    previous = code;
                    first = code;
                    continue;
                }
                const int32_t incoming = code;
                // A code equal to available names the entry about to be made: the previous string
                // followed by its own first pixel. With clear = 4, the codes 4, 1, 6 give pixel 1
                // for code 1, then 1, 1 for code 6.
                if (code >= available) {
                    stack[top++] = static_cast<uint8_t>(first);
                    code = previous;
                }
                // Follows the prefix links from the last pixel back to the first; popping the
                // stack restores the order. The limit on top bounds the walk whatever the links
                // hold and leaves room for the push after it.
                while (code >= clear && top < kGifStackSize - 1) {
                    stack[top++] = suffix[code];
                    code = prefix[code];
                }
                first = suffix[code];
                if (available >= kGifMaxCodes) {
                    decoding = false;
                    break;
                }
                stack[top++] = static_cast<uint8_t>(first);
                // The new entry is the previous string plus the first pixel of the current one, so
                // first must be known by now.
                prefix[available] = static_cast<uint16_t>(previous);
                suffix[available] = static_cast<uint8_t>(first);
                ++available;
                // Codes widen when the table fills the current width: at available = 8 the mask 7
                // becomes 15 and the size 4. At 4096 the width stays at 12 bits.
                if ((available & codeMask) == 0 && available < kGifMaxCodes) {
                    ++codeSize;
                    codeMask += available;
                }
                previous = incoming;
            }
            if (!decoding)
                break;
            const uint8_t index = stack[--top];
            // transparent is -1 when no index was named, which no 8-bit index equals. A
            // transparent pixel is stored as 0, without its table colour.
            out[x] = index == transparent ? 0 : table[index];
        }
        if (interlaced) {
            row += kPassStep[pass];
            // A loop, not a single test, since small pictures skip whole passes: at height 2, row
            // 0 is followed directly by row 1 of the last pass. Height 10 is filled in the order
            // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            while (row >= height && pass < 3) {
                ++pass;
                row = kPassStart[pass];
            }
        } else {
            ++row;
        }
    }
    GroupFileClose(file);
    return image;
}

void ReleaseJ2kCodec()
{
    plat::J2kFreeCodecModule(gJ2kCodecModule);
    // Cleared so that the global does not keep pointing at the freed module.
    gJ2kCodecModule = nullptr;
}

} // namespace ImageLib
