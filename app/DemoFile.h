#pragma once
// The demo file: a header (magic, version, random seed, the product version it was made with, the
// markers and the length in updates) followed by the record bitstream of the recording. Every field
// is little-endian and follows the one before without gaps. Reading checks every size against what
// the file really holds.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "files/Buffer.h"

namespace Vyrn {

// A named point of a demo.
struct DemoMarker {
    std::string name;
    int update = 0;
};

struct DemoFileContents {
    uint32_t version = 0;
    uint32_t seed = 0;
    std::string versionText;
    std::list<DemoMarker> markers;
    int32_t length = 0;
    // The record stream as stored: whole bytes.
    std::vector<uint8_t> stream;
};

constexpr uint32_t kDemoMagic = 0x42BEEF78;
constexpr uint32_t kDemoVersion = 2;

// The bytes of a demo file. Only the first 65535 bytes of the version text fit its length field.
std::vector<uint8_t> BuildDemoFile(uint32_t seed, const std::string& productVersion,
                                   const std::list<DemoMarker>& markers, int32_t length, const Buffer& stream);

// Reads the bytes of a demo file made for productVersion. On failure, error holds the message the
// player sees. The seed is filled in as soon as it has been read, also when the file is refused later.
bool ParseDemoFile(const std::vector<uint8_t>& bytes, const std::string& productVersion, DemoFileContents& out,
                   std::string& error);

} // namespace Vyrn
