#pragma once
// A throw-away data folder with a "sounds" subfolder, indexed by the file layer, for tests that
// load sounds by name.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/GroupFile.h"
#include "sound/SoundFile.h"

class SoundTestData {
public:
    SoundTestData()
    {
        static std::atomic<int> counter{0};
        m_folder = std::filesystem::temp_directory_path() /
                  ("vyrn-sound-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "sounds");
    }
    ~SoundTestData()
    {
        FreeFileIndex();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    static std::vector<uint8_t> Fixture(const std::string& name)
    {
        std::ifstream in(std::string(VYRN_FIXTURES_DIR) + "/sound/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A mono 16-bit WAVE file of the given length whose sample i is (i * 7) mod 30000.
    static std::vector<uint8_t> MakeWave(uint32_t rate, double seconds, uint16_t channels = 1)
    {
        const uint32_t frames = static_cast<uint32_t>(rate * seconds);
        const uint32_t dataSize = frames * 2 * channels;
        std::vector<uint8_t> bytes(kWaveHeaderSize + dataSize);
        WriteWaveHeader(bytes.data(), channels, rate, 16, dataSize);
        for (uint32_t i = 0; i < frames * channels; ++i) {
            const int16_t s = static_cast<int16_t>((i * 7) % 30000);
            bytes[kWaveHeaderSize + 2 * i] = static_cast<uint8_t>(s);
            bytes[kWaveHeaderSize + 2 * i + 1] = static_cast<uint8_t>(s >> 8);
        }
        return bytes;
    }

    // "sine440.ogg" with one byte of a codebook in its setup header changed and the Ogg page checksums
    // made right again, so that the damage reaches the decoder: the stream opens, and its first read
    // reports a bad link.
    static std::vector<uint8_t> DamagedSine440()
    {
        std::vector<uint8_t> bytes = Fixture("sine440.ogg");
        bytes[kWaveHeaderSize + 494] ^= 0x09;
        FixOggChecksums(bytes, kWaveHeaderSize);
        return bytes;
    }

    // Recomputes the checksum of every whole Ogg page from `at` on (CRC-32, polynomial 0x04C11DB7,
    // unreflected, over the page with its checksum field zero).
    static void FixOggChecksums(std::vector<uint8_t>& bytes, size_t at)
    {
        while (at + 27 <= bytes.size() && std::equal(bytes.begin() + at, bytes.begin() + at + 4, "OggS")) {
            const size_t segments = bytes[at + 26];
            size_t end = at + 27 + segments;
            if (end > bytes.size())
                return;
            for (size_t i = 0; i < segments; ++i)
                end += bytes[at + 27 + i];
            if (end > bytes.size())
                return;
            std::fill(bytes.begin() + at + 22, bytes.begin() + at + 26, 0);
            uint32_t crc = 0;
            for (size_t i = at; i < end; ++i) {
                crc ^= static_cast<uint32_t>(bytes[i]) << 24;
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            }
            for (int i = 0; i < 4; ++i)
                bytes[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
            at = end;
        }
    }

    // Writes a file under the data folder ("sounds/x.wav").
    void Put(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories((m_folder / relative).parent_path());
        std::ofstream out(m_folder / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Builds the file index over the folder; call after the files are in place.
    void Index() { BuildFileIndex(m_folder.string() + "/"); }

private:
    std::filesystem::path m_folder;
};
