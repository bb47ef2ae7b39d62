/*
 * Checks the two readers of sound data: the wave header parser and the Ogg decoder that works from
 * memory. Fixture files are read whole, and the header tests then change single bytes or insert
 * chunks to reach the edge cases. The compressed fixtures carry a 44-byte wave header in front of
 * the Ogg stream: DecodeOggSound takes the file with that header, while OggMemoryStreamOpen is
 * given the bytes behind it. The small helpers write and read little-endian values byte by byte,
 * so they do not depend on the machine.
 */
#include "sound/SoundFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SoundTestData.h"

namespace {

std::vector<uint8_t> ReadFixture(const std::string& name)
{
    // A file that cannot be opened gives an empty vector and no error here, so the tests notice it
    // only through their own checks. Binary mode keeps line-end bytes from being changed on
    // Windows.
    std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/sound/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    // The bounds are not checked: the caller must pass a buffer that reaches past the last byte
    // written.
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

int16_t Sample(const uint8_t* p)
{
    // The bytes are joined as an int and then narrowed, which brings the sign back: 0x80 and 0xC1
    // make 49536, which becomes -16000.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Puts `count` chunks of the given id (4 bytes of payload each) between the format and data chunks.
std::vector<uint8_t> WithChunksBeforeData(std::vector<uint8_t> wav, int count, const char* id = "LIST")
{
    std::vector<uint8_t> extra;
    for (int i = 0; i < count; ++i) {
        // Each chunk takes 12 bytes: id, size and payload, 4 bytes each. Every chunk inserted
        // therefore moves the data that follows by 12.
        extra.insert(extra.end(), id, id + 4);
        const uint8_t sizeAndPayload[8] = {4, 0, 0, 0, 'a', 'b', 'c', static_cast<uint8_t>('0' + i)};
        extra.insert(extra.end(), sizeAndPayload, sizeAndPayload + 8);
    }
    // Byte 36 is the end of the RIFF header (12 bytes) and the format chunk (24), so the input
    // must have at least that many bytes. The RIFF size at the front is left at its old value, and
    // the parser still has to find its way.
    wav.insert(wav.begin() + 36, extra.begin(), extra.end());
    return wav;
}

TEST(WaveHeader, ReadsTheFixtureFieldByField)
{
    const std::vector<uint8_t> wav = ReadFixture("lr_stereo16.wav");
    WaveHeader h;
    ASSERT_TRUE(ParseWaveHeader(h, wav.data(), wav.size()));
    // The ids are four characters without a closing zero, so the length has to be given.
    EXPECT_EQ(std::string(h.m_riffId, 4), "RIFF");
    EXPECT_EQ(h.m_uRiffSize, wav.size() - 8);
    EXPECT_EQ(h.m_uFormatTag, 1);
    EXPECT_EQ(h.m_uChannels, 2);
    EXPECT_EQ(h.m_uSampleRate, 11025u);
    // The fields agree with each other: 2 channels of 16 bits make 4 bytes per frame, 11025 * 4 is
    // 44100 bytes per second, and 80 bytes of data are 20 frames.
    EXPECT_EQ(h.m_uBytesPerSecond, 44100u);
    EXPECT_EQ(h.m_uBlockAlign, 4);
    EXPECT_EQ(h.m_uBitsPerSample, 16);
    EXPECT_EQ(std::string(h.m_dataId, 4), "data");
    EXPECT_EQ(h.m_uDataSize, 80u);
    EXPECT_EQ(h.m_uDataOffset, 44u);
    // The samples the fixture was made from: left 1000 i, right -1000 i.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Sample(wav.data() + h.m_uDataOffset + 4 * i), 1000 * i);
        EXPECT_EQ(Sample(wav.data() + h.m_uDataOffset + 4 * i + 2), -1000 * i);
    }
}

TEST(WaveHeader, FindsTheDataChunkBehindUpToThreeOtherChunks)
{
    const std::vector<uint8_t> wav = ReadFixture("ramp_mono16.wav");
    struct Case {
        int chunks;
        const char* id;
        uint32_t size;
        uint64_t offset;
    };
    // With four or more chunks in front the fourth one is taken for the data chunk.
    const Case cases[] = {
        {0, "data", 400, 44}, {1, "data", 400, 56}, {2, "data", 400, 68}, {3, "data", 400, 80}, {4, "LIST", 4, 80},
        {6, "LIST", 4, 80},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = WithChunksBeforeData(wav, c.chunks);
        WaveHeader h;
        ASSERT_TRUE(ParseWaveHeader(h, file.data(), file.size())) << c.chunks;
        EXPECT_EQ(std::string(h.m_dataId, 4), c.id) << c.chunks;
        EXPECT_EQ(h.m_uDataSize, c.size) << c.chunks;
        EXPECT_EQ(h.m_uDataOffset, c.offset) << c.chunks;
        // Only here does the offset point at real samples, the first of which is -16000.
        if (c.chunks < 4) {
            EXPECT_EQ(Sample(file.data() + h.m_uDataOffset), -16000);
        }
    }
}

TEST(WaveHeader, RefusesBrokenHeadersAndClampsChunksToTheBytesPresent)
{
    const std::vector<uint8_t> wav = ReadFixture("ramp_mono16.wav");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
        WaveHeaderError error;
        uint32_t dataSize;
    };
    // Each call works on its own copy of the file, so one broken field never carries over into the
    // next case.
    auto edit = [&](auto change) {
        std::vector<uint8_t> b = wav;
        change(b);
        return b;
    };
    // The edits hit fixed places of a 44-byte header: format size at 16, channels at 22, rate at
    // 24, block align at 32, bits at 34 and data size at 40. A file of 44 bytes is the shortest
    // accepted. Sizes that are too large are not an error but are cut to what is there: 144 bytes
    // leave 100 of data. In the huge format case, 20 + 0xFFFFFFF0 would come out as 4 in 32 bits
    // and point back into the header.
    const Case cases[] = {
        {"whole file", wav, true, WaveHeaderError::None, 400},
        {"empty", {}, false, WaveHeaderError::TooShort, 0},
        {"43 bytes", std::vector<uint8_t>(wav.begin(), wav.begin() + 43), false, WaveHeaderError::TooShort, 0},
        {"header only", std::vector<uint8_t>(wav.begin(), wav.begin() + 44), true, WaveHeaderError::None, 0},
        {"data cut short", std::vector<uint8_t>(wav.begin(), wav.begin() + 144), true, WaveHeaderError::None, 100},
        {"no channels", edit([](auto& b) { PutU16(b, 22, 0); }), false, WaveHeaderError::BadChannels, 0},
        {"three channels", edit([](auto& b) { PutU16(b, 22, 3); }), false, WaveHeaderError::BadChannels, 0},
        {"zero rate", edit([](auto& b) { PutU32(b, 24, 0); }), false, WaveHeaderError::ZeroSampleRate, 0},
        {"zero block align", edit([](auto& b) { PutU16(b, 32, 0); }), false, WaveHeaderError::ZeroBlockAlign, 0},
        {"zero bits", edit([](auto& b) { PutU16(b, 34, 0); }), false, WaveHeaderError::ZeroBitsPerSample, 0},
        {"data size past the end", edit([](auto& b) { PutU32(b, 40, 0xFFFFFFF0u); }), true, WaveHeaderError::None, 400},
        // A format chunk size that would wrap a 32-bit offset leaves no data chunk.
        {"huge format chunk", edit([](auto& b) { PutU32(b, 16, 0xFFFFFFF0u); }), true, WaveHeaderError::None, 0},
        // A skipped chunk whose size runs past the end ends the search with an empty data chunk.
        {"huge chunk before data", edit([](auto& b) { std::memcpy(&b[36], "LIST", 4); PutU32(b, 40, 0xFFFFFFFFu); }),
         true, WaveHeaderError::None, 0},
    };
    for (const Case& c : cases) {
        WaveHeader h;
        WaveHeaderError error = WaveHeaderError::None;
        EXPECT_EQ(ParseWaveHeader(h, c.bytes.data(), c.bytes.size(), &error), c.accepted) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        if (c.accepted) {
            EXPECT_EQ(h.m_uDataSize, c.dataSize) << c.what;
            // Whatever sizes the file claims, an accepted header describes a range inside the
            // buffer, so a reader can use offset and size without checking them again.
            EXPECT_LE(h.m_uDataOffset + h.m_uDataSize, c.bytes.size()) << c.what;
        }
    }
}

// RMS difference between decoded PCM and the source it was encoded from, in full scale units.
double RmsError(const uint8_t* a, const uint8_t* b, size_t samples)
{
    // Both buffers must hold 2 * samples bytes. With no samples the result is 0 / 0, not a number,
    // and a less-than check on it fails rather than passes.
    double sum = 0;
    for (size_t i = 0; i < samples; ++i) {
        const double d = (Sample(a + 2 * i) - Sample(b + 2 * i)) / 32768.0;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(samples));
}

TEST(OggSound, DecodesToTheSourceSamplesBehindItsHeader)
{
    const std::vector<uint8_t> ogg = ReadFixture("sine440.ogg");
    const std::vector<uint8_t> wav = ReadFixture("sine440.wav");
    ASSERT_GT(ogg.size(), 44u);
    WaveHeader h;
    ASSERT_TRUE(ParseWaveHeader(h, wav.data(), wav.size()));
    // The buffer has 100 bytes more than needed and is filled with a marker, so a write past the
    // end of the sound shows up.
    std::vector<uint8_t> out(44 + h.m_uDataSize + 100, 0xAB);
    const size_t decoded = DecodeOggSound(ogg.data(), ogg.size(), out.data(), out.size());
    // The returned length counts the decoded bytes only, without the 44 header bytes in front of
    // them.
    EXPECT_EQ(decoded, h.m_uDataSize) << "decoded length differs from the source";
    EXPECT_EQ(std::memcmp(out.data(), ogg.data(), 44), 0);
    // Lossy, but close: a half-scale sine has an RMS of 0.35; the coding error is far below that.
    EXPECT_LT(RmsError(out.data() + 44, wav.data() + 44, h.m_uDataSize / 2), 0.01);
    // Bytes past the decoded sound are left alone.
    EXPECT_EQ(out[44 + h.m_uDataSize], 0xAB);
}

TEST(OggSound, StopsAtTheOutputSizeAndSurvivesBrokenStreams)
{
    std::vector<uint8_t> ogg = ReadFixture("sine440.ogg");
    std::vector<uint8_t> small(44 + 1000, 0);
    // The buffer has room for 1000 bytes behind the header. The decoder has more to give but must
    // stop there.
    EXPECT_EQ(DecodeOggSound(ogg.data(), ogg.size(), small.data(), small.size()), 1000u);

    struct Case {
        const char* what;
        size_t keep;
        bool garble;
    };
    // The second value is the number of bytes kept from the front of the file, so 200 leaves 156
    // bytes of Ogg data. How much can still be decoded is left open; only the limit of 20000 bytes
    // is checked, and that the call returns.
    const Case cases[] = {
        {"header only", 44, false},
        {"cut inside the Ogg headers", 200, false},
        {"cut in the audio", ogg.size() - 500, false},
        {"garbled audio pages", ogg.size(), true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> in(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(c.keep));
        if (c.garble)
            for (size_t i = in.size() / 2; i < in.size(); i += 7)
                in[i] ^= 0x5A;
        std::vector<uint8_t> out(44 + 20000, 0);
        const size_t got = DecodeOggSound(in.data(), in.size(), out.data(), out.size());
        EXPECT_LE(got, 20000u) << c.what;
    }
}

TEST(OggMemoryStream, ReadsSeeksAndTellsWithinItsBytes)
{
    const std::vector<uint8_t> ogg = ReadFixture("tone_stereo.ogg");
    OggMemoryStream* stream = OggMemoryStreamOpen(ogg.data() + 44, ogg.size() - 44);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(OggMemoryStreamChannels(stream), 2);
    EXPECT_EQ(OggMemoryStreamRate(stream), 22050);

    // The callbacks clamp to the data: seeking before the start or past the end stays inside.
    const long before = OggMemoryTell(stream);
    EXPECT_EQ(OggMemorySeek(stream, -100, SEEK_SET), 0);
    EXPECT_EQ(OggMemoryTell(stream), 0);
    EXPECT_EQ(OggMemorySeek(stream, 0, SEEK_END), 0);
    EXPECT_EQ(OggMemoryTell(stream), static_cast<long>(ogg.size() - 44));
    uint8_t scratch[16];
    // At the end a read gives 0 bytes, which tells the decoder that the stream is over.
    EXPECT_EQ(OggMemoryRead(scratch, 1, sizeof(scratch), stream), 0u);
    EXPECT_EQ(OggMemorySeek(stream, 10, SEEK_SET), 0);
    EXPECT_EQ(OggMemoryRead(scratch, 1, sizeof(scratch), stream), sizeof(scratch));
    EXPECT_EQ(std::memcmp(scratch, ogg.data() + 44 + 10, sizeof(scratch)), 0);
    EXPECT_EQ(OggMemorySeek(stream, before, SEEK_SET), 0);
    EXPECT_EQ(OggMemorySeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(OggMemoryRead(scratch, 1, 4, nullptr), 0u);

    // Decoding after a time seek continues from there.
    OggMemoryStreamSeekTime(stream, 0.25);
    EXPECT_NEAR(OggMemoryStreamTime(stream), 0.25, 0.001);
    std::vector<uint8_t> pcm(22050 * 4);
    const uint32_t got = OggMemoryStreamDecode(stream, pcm.data(), static_cast<uint32_t>(pcm.size()));
    // A quarter second of stereo is left of the half second (seeking lands within a frame or two).
    EXPECT_NEAR(static_cast<double>(got), 22050.0, 8.0);
    EXPECT_EQ(OggMemoryStreamDecode(stream, pcm.data(), 100), 0u);
    OggMemoryStreamFree(stream);

    // A failed open returns null, so there is nothing to free.
    EXPECT_EQ(OggMemoryStreamOpen(ogg.data(), 44), nullptr) << "a WAVE header is not an Ogg stream";
    EXPECT_EQ(OggMemoryStreamDecode(nullptr, pcm.data(), 10), 0u);
}

TEST(OggMemoryStream, ADamagedStreamDecodesNothingMoreOnceTheDecoderHasSaidSo)
{
    // libvorbis divides by zero when it reads again after a read or a seek has reported this damage.
    const std::vector<uint8_t> ogg = SoundTestData::DamagedSine440();
    for (const bool seekFirst : {false, true}) {
        SCOPED_TRACE(seekFirst ? "found by a seek" : "found by a read");
        OggMemoryStream* stream = OggMemoryStreamOpen(ogg.data() + 44, ogg.size() - 44);
        ASSERT_NE(stream, nullptr);
        // The marker value shows that a refused decode leaves the buffer untouched.
        std::vector<uint8_t> pcm(4096, 0x77);
        if (seekFirst)
            OggMemoryStreamSeekTime(stream, 0.1);
        EXPECT_EQ(OggMemoryStreamDecode(stream, pcm.data(), 4096), 0u);
        // After damage found by a read, this is the first call that must not reach the decoder.
        // After damage found by a seek, that already holds for the call before.
        EXPECT_EQ(OggMemoryStreamDecode(stream, pcm.data(), 4096), 0u);
        // Going back to the start does not revive the stream: once it is marked as damaged it
        // gives nothing more, which is why each pass opens a new one.
        OggMemoryStreamSeekTime(stream, 0.0);
        EXPECT_EQ(OggMemoryStreamDecode(stream, pcm.data(), 4096), 0u);
        EXPECT_EQ(pcm[0], 0x77);
        OggMemoryStreamFree(stream);
    }

    // The undamaged fixture decodes, also after a seek past its end (refused, nothing is damaged).
    const std::vector<uint8_t> good = ReadFixture("sine440.ogg");
    OggMemoryStream* stream = OggMemoryStreamOpen(good.data() + 44, good.size() - 44);
    ASSERT_NE(stream, nullptr);
    std::vector<uint8_t> pcm(4096);
    // A refused seek must not be taken for damage, or the full 4096 bytes asked for below would
    // not come.
    OggMemoryStreamSeekTime(stream, 5.0);
    EXPECT_EQ(OggMemoryStreamDecode(stream, pcm.data(), 4096), 4096u);
    OggMemoryStreamFree(stream);
}

} // namespace
