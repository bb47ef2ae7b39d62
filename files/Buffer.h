#pragma once
// A growable byte stream written and read bit by bit: bytes, runs of bits, 32-bit numbers and
// length-prefixed strings follow each other without padding. Multi-byte values are little-endian and
// bits fill each byte from its lowest bit up. Demo recordings keep their command stream in one.
//
// Reading past the end yields zeros and never touches memory outside the stream.
#include <cstdint>
#include <string>
#include <vector>

namespace Vyrn {

class Buffer {
public:
    Buffer() = default;
    virtual ~Buffer();

    void Clear();

    void WriteByte(uint8_t value);
    // The low count bits of value, lowest first; a count of 0 or less writes nothing.
    void WriteNumBits(int value, int count);
    void WriteLong(int value);
    // Two length bytes (low first) then the bytes; only texts under 32768 bytes read back.
    void WriteString(const std::string& text);
    void WriteBytes(const void* bytes, int count);

    uint8_t ReadByte();
    // Up to 32 bits; with signExtend the last bit read fills the bits above.
    int ReadNumBits(int count, bool signExtend);
    int ReadLong();
    std::string ReadString();
    void ReadBytes(void* bytes, int count);

    // The stream itself, for saving a recording and loading it back.
    std::vector<uint8_t> m_data;
    // Highest write position reached, in bits.
    int32_t m_dataBitSize = 0;
    int32_t m_readBitPos = 0;
    int32_t m_writeBitPos = 0;
};

} // namespace Vyrn
