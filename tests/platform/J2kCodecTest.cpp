/*
 * Checks the JPEG 2000 codec through its C-style calls, from opening a handle to closing it.
 * Fixture images are read into a MemoryStream, which the codec reaches through callbacks;
 * J2K_GetInfo then gives the size and DecodeAll the pixels, to be compared with reference bytes.
 * The stream object must outlive its handle, since its address is what the callbacks receive. The
 * last part rewrites the size header of good images to test the limits applied on opening.
 */
#include "platform/J2kCodec.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string kImages = std::string(VYRN_FIXTURES_DIR) + "/files/images/";

// The RGBA bytes ImageMagick decoded from a fixture (see the fixtures' README).
std::vector<uint8_t> Reference(const std::string& name)
{
    // The name keeps the image's extension, so rgb.j2k is compared with rgb.j2k.rgba. EXPECT is
    // used because ASSERT can't return from a function that has a result.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::ReadWholeFile(kImages + name + ".rgba", bytes)) << name;
    return bytes;
}

// An in-memory stream for J2K_OpenCustom.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    // Stays between 0 and the size of bytes: Seek clamps it, and Read advances it by what was
    // copied.
    int64_t position = 0;
    bool closed = false;

    // Offsets count from the start. The place reached is returned, so seeking to 500 in 300 bytes
    // gives 300.
    static int64_t Seek(void* user, int64_t offset)
    {
        auto* s = static_cast<MemoryStream*>(user);
        s->position = std::clamp<int64_t>(offset, 0, static_cast<int64_t>(s->bytes.size()));
        return s->position;
    }
    static int32_t Read(void* buffer, int32_t count, void* user)
    {
        auto* s = static_cast<MemoryStream*>(user);
        // Near the end this is less than asked for: 100 bytes wanted at position 250 of 300 gives
        // 50.
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(s->bytes.size()) - s->position);
        if (n <= 0)
            return 0;
        std::copy_n(s->bytes.begin() + s->position, n, static_cast<uint8_t*>(buffer));
        s->position += n;
        return static_cast<int32_t>(n);
    }
    static void Close(void* user) { static_cast<MemoryStream*>(user)->closed = true; }

    // Carries only the three functions; the caller must pass this object's address as the user
    // pointer beside it.
    plat::J2kStream Stream() const
    {
        plat::J2kStream stream;
        stream.seek = Seek;
        stream.read = Read;
        stream.close = Close;
        return stream;
    }
};

MemoryStream Fixture(const std::string& name)
{
    MemoryStream s;
    EXPECT_TRUE(plat::ReadWholeFile(kImages + name, s.bytes)) << name;
    return s;
}

// Decodes a whole handle with the options, as blue, green, red, alpha bytes.
int32_t DecodeAll(plat::J2kHandle handle, int32_t width, int32_t height, std::vector<uint8_t>& out,
                  const char* options = "bpp=4,rl=0")
{
    // Rows are packed without padding: a 7 by 5 image needs 7 * 5 * 4 = 140 bytes and a pitch of
    // 28. After the zero fill, an alpha byte that was not written shows up as 0 instead of 0xFF.
    out.assign(static_cast<size_t>(width * height * 4), 0);
    uint8_t* buffer = out.data();
    int32_t size = static_cast<int32_t>(out.size());
    int32_t pitch = width * 4;
    return plat::J2K_Decode(handle, &buffer, &size, options, &pitch);
}

TEST(J2kCodec, DecodesCodestreamsAndJp2FilesToTheToolsPixels)
{
    struct Case {
        const char* file;
        int32_t components;
    } cases[] = {{"rgb.j2k", 3}, {"rgb.jp2", 3}, {"grey.j2k", 1}};
    for (const Case& c : cases) {
        MemoryStream s = Fixture(c.file);
        const plat::J2kStream stream = s.Stream();
        plat::J2kHandle handle = plat::J2K_OpenCustom(&s, &stream);
        ASSERT_NE(handle, nullptr) << c.file << ": " << plat::J2K_getErrorStr(plat::J2K_getLastError());
        int32_t width = 0, height = 0, components = 0;
        ASSERT_EQ(plat::J2K_GetInfo(handle, &width, &height, &components), 0);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 5);
        EXPECT_EQ(components, c.components) << c.file;
        std::vector<uint8_t> pixels;
        ASSERT_EQ(DecodeAll(handle, width, height, pixels), 0) << c.file;
        // The grey image has one component but still decodes to four bytes a pixel, so one
        // comparison serves all the cases.
        const std::vector<uint8_t> expected = Reference(c.file);
        ASSERT_EQ(expected.size(), pixels.size());
        for (size_t i = 0; i < expected.size(); i += 4) {
            // Reference is red, green, blue, alpha; the codec gives blue, green, red, alpha.
            EXPECT_EQ(pixels[i], expected[i + 2]) << c.file << " pixel " << i / 4;
            EXPECT_EQ(pixels[i + 1], expected[i + 1]) << c.file << " pixel " << i / 4;
            EXPECT_EQ(pixels[i + 2], expected[i]) << c.file << " pixel " << i / 4;
            EXPECT_EQ(pixels[i + 3], 0xFF) << c.file << " pixel " << i / 4;
        }
        plat::J2K_Close(handle);
        EXPECT_TRUE(s.closed);
    }
}

TEST(J2kCodec, OpenFileReadsASystemPath)
{
    plat::J2kHandle handle = plat::J2K_OpenFile((kImages + "rgb.jp2").c_str());
    ASSERT_NE(handle, nullptr);
    int32_t width = 0, height = 0;
    EXPECT_EQ(plat::J2K_GetInfo(handle, &width, &height, nullptr), 0);
    EXPECT_EQ(width * 100 + height, 705);
    plat::J2K_Close(handle);
    EXPECT_EQ(plat::J2K_OpenFile((kImages + "no-such.jp2").c_str()), nullptr);
}

TEST(J2kCodec, ResolutionLevelsHalveTheSizeRoundingUp)
{
    MemoryStream s = Fixture("rgb.j2k");
    const plat::J2kStream stream = s.Stream();
    plat::J2kHandle handle = plat::J2K_OpenCustom(&s, &stream);
    ASSERT_NE(handle, nullptr);
    int32_t width = 0, height = 0;
    ASSERT_EQ(plat::J2K_GetResolutionDimensions(handle, 0, &width, &height), 0);
    EXPECT_EQ(width * 100 + height, 705);
    // Half of 7 by 5 is 3.5 by 2.5, rounded up to 4 by 3, hence 403.
    ASSERT_EQ(plat::J2K_GetResolutionDimensions(handle, 1, &width, &height), 0);
    EXPECT_EQ(width * 100 + height, 403);
    // The fixtures are made with two resolutions only.
    EXPECT_NE(plat::J2K_GetResolutionDimensions(handle, 2, &width, &height), 0);
    std::vector<uint8_t> pixels;
    EXPECT_EQ(DecodeAll(handle, 4, 3, pixels, "bpp=4,rl=1"), 0);
    plat::J2K_Close(handle);
}

TEST(J2kCodec, BadCallsAndBrokenFilesFailWithACode)
{
    MemoryStream s = Fixture("rgb.j2k");
    const plat::J2kStream stream = s.Stream();
    plat::J2kHandle handle = plat::J2K_OpenCustom(&s, &stream);
    ASSERT_NE(handle, nullptr);
    std::vector<uint8_t> pixels(7 * 5 * 4);
    uint8_t* buffer = pixels.data();
    // One byte short of the 140 needed. The refused calls share one handle with the good decode
    // after them, so a refusal must not use the handle up.
    int32_t size = 7 * 5 * 4 - 1;
    int32_t pitch = 7 * 4;
    EXPECT_EQ(plat::J2K_Decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), plat::J2K_ERR_BUFFER);
    size = 7 * 5 * 4;
    EXPECT_EQ(plat::J2K_Decode(handle, &buffer, &size, "bpp=2", &pitch), plat::J2K_ERR_OPTIONS);
    EXPECT_EQ(plat::J2K_Decode(handle, &buffer, &size, "colour=yes", &pitch), plat::J2K_ERR_OPTIONS);
    EXPECT_EQ(plat::J2K_Decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), 0);
    // The same call now fails, because a successful decode uses up the handle.
    EXPECT_EQ(plat::J2K_Decode(handle, &buffer, &size, "bpp=4,rl=0", &pitch), plat::J2K_ERR_USED);
    EXPECT_EQ(plat::J2K_getLastError(), plat::J2K_ERR_USED);
    EXPECT_STRNE(plat::J2K_getErrorStr(plat::J2K_ERR_USED), "");
    plat::J2K_Close(handle);

    EXPECT_EQ(plat::J2K_OpenCustom(&s, nullptr), nullptr);
    EXPECT_EQ(plat::J2K_GetInfo(nullptr, nullptr, nullptr, nullptr), plat::J2K_ERR_ARGUMENT);
    // A null handle must be accepted; the test of declared sizes closes one whenever opening was
    // refused.
    plat::J2K_Close(nullptr);

    // A broken file is refused when it is opened or, at the latest, when it is decoded.
    struct Broken {
        const char* label;
        const char* fixture; // or null for the bytes
        const char* bytes;
    } cases[] = {
        {"empty", nullptr, ""},
        {"text", nullptr, "this is no picture at all"},
        {"codestream magic only", nullptr, "\xFF\x4F\xFF\x51\x01\x01\x01\x01\x01\x01\x01\x01\x01"},
        {"truncated codestream", "trunc-rgb.j2k", nullptr},
        {"truncated jp2", "trunc-rgb.jp2", nullptr},
        {"corrupted codestream", "bad-rgb.j2k", nullptr},
        {"corrupted jp2", "bad-rgb.jp2", nullptr},
    };
    for (const Broken& c : cases) {
        MemoryStream b;
        // Rows without a fixture give literal bytes, measured up to the first zero byte, so such a
        // literal can't contain one.
        if (c.fixture)
            b = Fixture(c.fixture);
        else
            b.bytes.assign(c.bytes, c.bytes + std::char_traits<char>::length(c.bytes));
        const plat::J2kStream bs = b.Stream();
        plat::J2kHandle h = plat::J2K_OpenCustom(&b, &bs);
        // Refused on opening: a reason must be on record, and there is no handle to decode or
        // close.
        if (!h) {
            EXPECT_NE(plat::J2K_getLastError(), 0) << c.label;
            continue;
        }
        int32_t width = 0, height = 0;
        ASSERT_EQ(plat::J2K_GetInfo(h, &width, &height, nullptr), 0) << c.label;
        std::vector<uint8_t> out;
        EXPECT_NE(DecodeAll(h, width, height, out), 0) << c.label;
        plat::J2K_Close(h);
    }
}

TEST(J2kCodec, TheModuleFindsEveryEntryByItsExportedName)
{
    plat::J2kCodecModule* module = plat::J2kLoadCodecModule();
    ASSERT_NE(module, nullptr);
    // These are stdcall export names: an underscore in front, then @ and the bytes of arguments, 4
    // for each on 32-bit Windows. J2K_Decode takes five, hence @20. The whole text must match, so
    // the plain name below finds nothing.
    for (const char* name : {"_J2K_getVersion@0", "_J2K_OpenCustom@8", "_J2K_OpenFile@4", "_J2K_Close@4",
                             "_J2K_GetInfo@16", "_J2K_GetResolutionDimensions@16", "_J2K_Decode@20",
                             "_J2K_getLastError@0", "_J2K_getErrorStr@4"})
        EXPECT_NE(plat::J2kGetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(plat::J2kGetProcAddress(module, "J2K_getVersion"), nullptr);
    EXPECT_EQ(plat::J2kGetProcAddress(nullptr, "_J2K_getVersion@0"), nullptr);
    auto version = reinterpret_cast<int32_t (*)()>(plat::J2kGetProcAddress(module, "_J2K_getVersion@0"));
    EXPECT_GE(version(), 0x120000);
    plat::J2kFreeCodecModule(module);
}

} // namespace

namespace {

// Overwrites bytes in place, highest first, and does not grow the vector, so at + size must lie
// within it. For 200 in 4 bytes the shifts are 24, 16, 8 and 0, giving 00 00 00 C8.
void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
}

// Looks for the start marker FF 4F followed directly by the SIZ marker FF 51. A jp2 has boxes in
// front of its codestream, so the place must be searched for. Comparing i + 4 with the size avoids
// the wrap-around that size - 4 would have for very short input.
size_t CodestreamStart(const std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0x4F && bytes[i + 2] == 0xFF && bytes[i + 3] == 0x51)
            return i;
    ADD_FAILURE() << "no codestream";
    return 0;
}

// The main header of a tool-made image with its SIZ segment rewritten: image size, tile size and the
// number of components (each component as the first one).
std::vector<uint8_t> WithSize(const std::string& fixture, uint32_t width, uint32_t height, uint32_t tileWidth,
                              uint32_t tileHeight, uint32_t components)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::ReadWholeFile(kImages + fixture, bytes)) << fixture;
    // The offsets below count from the SIZ marker, just after the two-byte start marker: segment
    // length at 2, image size at 6, tile size at 22, component count at 38, and three bytes per
    // component from 40 on.
    const size_t siz = CodestreamStart(bytes) + 2;
    const uint32_t oldComponents = (uint32_t{bytes[siz + 38]} << 8) | bytes[siz + 39];
    PutBigEndian(bytes, siz + 6, width, 4);
    PutBigEndian(bytes, siz + 10, height, 4);
    // The image and tile offsets become 0, so that the sizes passed in are the real ones.
    PutBigEndian(bytes, siz + 14, 0, 4);
    PutBigEndian(bytes, siz + 18, 0, 4);
    PutBigEndian(bytes, siz + 22, tileWidth, 4);
    PutBigEndian(bytes, siz + 26, tileHeight, 4);
    PutBigEndian(bytes, siz + 30, 0, 4);
    PutBigEndian(bytes, siz + 34, 0, 4);
    if (components != oldComponents) {
        // The first entry must be copied before the old ones are erased. The copies are all equal,
        // so inserting each at the front gives the right order.
        const std::vector<uint8_t> first(bytes.begin() + static_cast<long>(siz + 40), bytes.begin() + static_cast<long>(siz + 43));
        bytes.erase(bytes.begin() + static_cast<long>(siz + 40), bytes.begin() + static_cast<long>(siz + 40 + 3 * oldComponents));
        for (uint32_t c = 0; c < components; ++c)
            bytes.insert(bytes.begin() + static_cast<long>(siz + 40), first.begin(), first.end());
        PutBigEndian(bytes, siz + 38, components, 2);
        // The length leaves out the marker itself: 38 + 3 * 3 = 47 for three components, 38 + 3 *
        // 5 = 53 for five.
        PutBigEndian(bytes, siz + 2, 38 + 3 * components, 2);
    }
    return bytes;
}

TEST(J2kCodec, HeadersDeclaringTooMuchAreRefusedBeforeTheLibraryAllocates)
{
    // Two limits are tested from both sides: 64 * 16 = 1024 tiles open and 1025 do not, four
    // components open and five do not. 32768 by 1 is a single tile with few pixels, so that its
    // width is what gets refused. 8193 by 8192 is also a single tile, with 67117056 pixels. A tile
    // width of 0 makes the header invalid rather than too large, and has its own code.
    struct Case {
        const char* label;
        const char* fixture;
        uint32_t width, height, tileWidth, tileHeight, components;
        int32_t error;
    } const cases[] = {
        {"the tool's own size", "rgb.j2k", 7, 5, 7, 5, 3, plat::J2K_OK},
        {"as many tiles as allowed", "rgb.j2k", 64, 16, 1, 1, 3, plat::J2K_OK},
        {"one tile more", "rgb.j2k", 1025, 1, 1, 1, 3, plat::J2K_ERR_TOO_LARGE},
        {"tens of thousands of tiles", "rgb.j2k", 200, 200, 1, 1, 3, plat::J2K_ERR_TOO_LARGE},
        {"tens of thousands of tiles in a jp2", "rgb.jp2", 200, 200, 1, 1, 3, plat::J2K_ERR_TOO_LARGE},
        {"four components", "rgb.j2k", 7, 5, 7, 5, 4, plat::J2K_OK},
        {"five components", "rgb.j2k", 7, 5, 7, 5, 5, plat::J2K_ERR_TOO_LARGE},
        {"64 components", "rgb.jp2", 7, 5, 7, 5, 64, plat::J2K_ERR_TOO_LARGE},
        {"wider than a side may be", "rgb.j2k", 32768, 1, 32768, 1, 3, plat::J2K_ERR_TOO_LARGE},
        {"more pixels than allowed", "rgb.j2k", 8193, 8192, 8193, 8192, 3, plat::J2K_ERR_TOO_LARGE},
        {"tiles of no size", "rgb.j2k", 7, 5, 0, 5, 3, plat::J2K_ERR_HEADER},
    };
    for (const Case& c : cases) {
        MemoryStream s;
        s.bytes = WithSize(c.fixture, c.width, c.height, c.tileWidth, c.tileHeight, c.components);
        const plat::J2kStream stream = s.Stream();
        plat::J2kHandle handle = plat::J2K_OpenCustom(&s, &stream);
        // Accepted rows are only opened: the data behind a rewritten header still belongs to the
        // original 7 by 5 picture.
        if (c.error == plat::J2K_OK) {
            EXPECT_NE(handle, nullptr) << c.label;
        } else {
            EXPECT_EQ(handle, nullptr) << c.label;
            EXPECT_EQ(plat::J2K_getLastError(), c.error) << c.label;
        }
        plat::J2K_Close(handle);
    }
}

} // namespace
