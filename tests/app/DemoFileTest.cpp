/*
 * Checks the demo file format from both sides: BuildDemoFile writes, ParseDemoFile reads, and the
 * bytes between them are compared with layouts worked out by hand. A file holds the magic,
 * version, seed, version text, marker block (from version 2 on), length and the recorded stream,
 * with numbers stored low byte first. A refused file gives false and an error text, which differs
 * only for a wrong version text. No application is needed, so these are plain tests.
 */
#include <gtest/gtest.h>

#include "app/DemoFile.h"

namespace {

using Vyrn::BuildDemoFile;
using Vyrn::DemoFileContents;
using Vyrn::DemoMarker;
using Vyrn::ParseDemoFile;

// Packs pairs of value and bit count into a buffer. The file stores whole bytes, so 13 bits take
// up two.
Vyrn::Buffer Stream(std::initializer_list<std::pair<int, int>> bits)
{
    Vyrn::Buffer b;
    for (const auto& [value, count] : bits)
        b.WriteNumBits(value, count);
    return b;
}

// Writes the low byte first by shifting, so the expected bytes do not depend on the machine's own
// byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The part both versions share: three numbers, a two-byte text length and the text. What follows
// is up to the test: the length in version 1, the marker block in version 2.
std::vector<uint8_t> Header(uint32_t version, const std::string& text)
{
    std::vector<uint8_t> out;
    PutU32(out, Vyrn::kDemoMagic);
    PutU32(out, version);
    PutU32(out, 1234);
    out.push_back(static_cast<uint8_t>(text.size()));
    out.push_back(static_cast<uint8_t>(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

TEST(DemoFileTest, WrittenFilesReadBackFieldByField)
{
    const std::list<DemoMarker> markers = {{"bridge", 1200}, {"", 5}, {"end of act one", 60000}};
    const Vyrn::Buffer stream = Stream({{3, 4}, {0, 1}, {9, 5}, {1, 3}}); // 13 bits: two bytes
    const std::vector<uint8_t> bytes = BuildDemoFile(0xCAFEF00D, "1.0.2", markers, 61000, stream);
    // The fixed start: magic, version 2, seed, the version text.
    const std::vector<uint8_t> start = {0x78, 0xEF, 0xBE, 0x42, 2, 0, 0, 0, 0x0D, 0xF0, 0xFE, 0xCA, 5, 0,
                                        '1', '.', '0', '.', '2'};
    // The comparison below reads as many bytes as the expected start has, so the file must be at
    // least that long.
    ASSERT_GT(bytes.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
    // The stream comes last with nothing behind it, so its two bytes are the last two of the file.
    EXPECT_EQ(bytes[bytes.size() - 2], stream.m_data[0]);
    EXPECT_EQ(bytes.back(), stream.m_data[1]);

    DemoFileContents read;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes, "1.0.2", read, error)) << error;
    EXPECT_EQ(read.version, 2u);
    EXPECT_EQ(read.seed, 0xCAFEF00Du);
    EXPECT_EQ(read.length, 61000);
    EXPECT_EQ(read.stream, stream.m_data);
    // The loop walks the read list alongside the written one, so the sizes must match first. The
    // updates are not in ascending order and one name is empty: markers keep their order and are
    // not dropped.
    ASSERT_EQ(read.markers.size(), 3u);
    auto it = read.markers.begin();
    for (const DemoMarker& m : markers) {
        EXPECT_EQ(it->name, m.name);
        EXPECT_EQ(it->update, m.update);
        ++it;
    }
}

TEST(DemoFileTest, AnEmptyMarkerBlockIsItsCountAlone)
{
    const std::vector<uint8_t> bytes = BuildDemoFile(1, "v", {}, 7, Stream({{31, 10}}));
    // magic, version, seed, text (2 + 1), M = 4, count 0, length 7, two stream bytes.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 3 + 4 + 4 + 4 + 2);
    // The block size counts what follows it, here only the four bytes of the count, and not
    // itself. It lies at 4 + 4 + 4 + 3 = 15, the count at 19.
    EXPECT_EQ(bytes[15], 4);
    EXPECT_EQ(bytes[19], 0);
}

TEST(DemoFileTest, AVersionOneFileHasNoMarkerBlock)
{
    std::vector<uint8_t> bytes = Header(1, "v");
    PutU32(bytes, 300);
    bytes.push_back(0x5A);
    DemoFileContents read;
    std::string error;
    ASSERT_TRUE(ParseDemoFile(bytes, "v", read, error)) << error;
    EXPECT_EQ(read.length, 300);
    EXPECT_TRUE(read.markers.empty());
    EXPECT_EQ(read.stream, (std::vector<uint8_t>{0x5A}));
}

TEST(DemoFileTest, EveryCutBeforeTheRecordsIsRefused)
{
    const std::vector<uint8_t> whole = BuildDemoFile(9, "2.1", {{"a", 1}, {"bb", 2}}, 50, Stream({{7, 16}}));
    const size_t streamStart = whole.size() - 2;
    // The last cut, at streamStart, keeps everything except the records; this too is refused.
    for (size_t n = 0; n <= streamStart; ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        DemoFileContents read;
        std::string error;
        EXPECT_FALSE(ParseDemoFile(cut, "2.1", read, error));
        // A cut inside the version text reads as another version.
        if (n >= 14 && n < 17)
            EXPECT_EQ(error.rfind("This demo file appears to be for '", 0), 0u) << error;
        else
            EXPECT_EQ(error, "Invalid demo file.");
    }
}

TEST(DemoFileTest, DamagedHeadersAreRefused)
{
    // The start takes 12 bytes and the text length 2, so the text begins at 14. Each case
    // overwrites bytes in place, so the file keeps its length and a single field is wrong. One
    // byte is enough for a small number, as the low byte comes first.
    const std::vector<uint8_t> good = BuildDemoFile(9, "2.1", {{"a", 1}}, 50, Stream({{7, 16}}));
    // Offsets: text at 14, M at 17, count at 21, first name length at 25.
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"bad magic", 0, {0x79}, "Invalid demo file."},
        {"another version text", 14, {'3'}, "This demo file appears to be for '3.1'"},
        // The original compared this size signed: 0xFFFFFFFF passed and sized a huge read.
        {"marker block larger than anything", 17, {0xFF, 0xFF, 0xFF, 0xFF}, "Invalid demo file."},
        {"marker block eating the records", 17, {13}, "Invalid demo file."},
        {"more markers than the block holds", 21, {2}, "Invalid demo file."},
        {"a name running past the block", 25, {40}, "Invalid demo file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        DemoFileContents read;
        std::string error;
        EXPECT_FALSE(ParseDemoFile(bytes, "2.1", read, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(DemoFileTest, AVersionTextLongerThan255BytesCannotBeReadBack)
{
    // The reader takes at most 255 characters of the text, so it never equals the 300 expected,
    // even though the file was written with that same text.
    const std::string text(300, 'x');
    const std::vector<uint8_t> bytes = BuildDemoFile(1, text, {}, 1, Stream({{1, 10}}));
    DemoFileContents read;
    std::string error;
    EXPECT_FALSE(ParseDemoFile(bytes, text, read, error));
    EXPECT_EQ(error, "This demo file appears to be for '" + std::string(255, 'x') + "'");
}

TEST(DemoFileTest, ARecordingWithoutRecordsIsRefused)
{
    // The header is complete and valid; only the stream is empty, and that alone makes the file
    // invalid.
    const std::vector<uint8_t> bytes = BuildDemoFile(1, "v", {}, 0, Vyrn::Buffer());
    DemoFileContents read;
    std::string error;
    EXPECT_FALSE(ParseDemoFile(bytes, "v", read, error));
    EXPECT_EQ(error, "Invalid demo file.");
}

} // namespace
