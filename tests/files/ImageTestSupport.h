#pragma once
// Image files for the image reader tests: the committed fixtures (made by ImageMagick and OpenJPEG,
// see tests/fixtures/files/images/README.md) and small TGA, GIF and PNG files built byte by byte.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace imagetest {

inline const std::string kImageFixtures = std::string(VYRN_FIXTURES_DIR) + "/files/images/";

inline std::string FixtureBytes(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(kImageFixtures + name, &bytes)) << name;
    return bytes;
}

// Red, green, blue, alpha bytes as one 0xAARRGGBB pixel.
inline uint32_t Pixel(const uint8_t* rgba)
{
    return (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
}

// The pixels ImageMagick decoded from a fixture ("<name>.rgba").
inline std::vector<uint32_t> ReferencePixels(const std::string& name)
{
    const std::string bytes = FixtureBytes(name + ".rgba");
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        pixels.push_back(Pixel(reinterpret_cast<const uint8_t*>(bytes.data() + i)));
    return pixels;
}

inline void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// An uncompressed TGA: 18-byte header, then the pixels as given (blue, green, red[, alpha]).
inline std::string TgaBytes(int width, int height, uint8_t descriptor, uint8_t depth, const std::vector<uint32_t>& pixels)
{
    std::string out(12, '\0');
    out[2] = 2;
    Put16(out, static_cast<uint32_t>(width));
    Put16(out, static_cast<uint32_t>(height));
    out += static_cast<char>(depth);
    out += static_cast<char>(descriptor);
    for (uint32_t p : pixels) {
        for (int b = 0; b < depth / 8; ++b)
            out += static_cast<char>((p >> (8 * b)) & 0xFF);
    }
    return out;
}

// The four colours of GifBytes' global table.
inline constexpr uint32_t kGifPalette[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};

// A GIF89a with a 4-entry global table and one image whose LZW codes are given as they are (clear is
// 1 << minCodeSize); they are packed at the code sizes a decoder uses. transparent >= 0 adds a graphic
// control extension with that transparent index.
inline std::string GifBytes(int width, int height, bool interlaced, int transparent, const std::vector<int>& codes,
                            int minCodeSize = 2)
{
    std::string out = "GIF89a";
    Put16(out, static_cast<uint32_t>(width));
    Put16(out, static_cast<uint32_t>(height));
    out += static_cast<char>(0x81);
    out += '\0';
    out += '\0';
    for (uint32_t c : kGifPalette) {
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
    }
    if (transparent >= 0)
        out += std::string("\x21\xF9\x04\x01\x00\x00", 6) + static_cast<char>(transparent) + '\0';
    out += ',';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(width));
    Put16(out, static_cast<uint32_t>(height));
    out += static_cast<char>(interlaced ? 0x40 : 0);
    out += static_cast<char>(minCodeSize);

    std::string data;
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1;
    int available = clear + 2;
    bool first = true;
    uint32_t accumulator = 0;
    int bits = 0;
    for (int code : codes) {
        accumulator |= static_cast<uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            data += static_cast<char>(accumulator & 0xFF);
            accumulator >>= 8;
            bits -= 8;
        }
        if (code == clear) {
            size = minCodeSize + 1;
            available = clear + 2;
            first = true;
        } else if (code != clear + 1 && !first && available < 4096) {
            ++available;
            if ((available & ((1 << size) - 1)) == 0 && available < 4096)
                ++size;
        } else {
            first = false;
        }
    }
    if (bits > 0)
        data += static_cast<char>(accumulator & 0xFF);
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out += static_cast<char>(n);
        out += data.substr(at, n);
    }
    out += '\0';
    out += ';';
    return out;
}

inline uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG signature and a valid IHDR of that size (8-bit RGBA), with nothing after it.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height)
{
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + be32(13) + chunk + be32(Crc32(chunk));
}

} // namespace imagetest
