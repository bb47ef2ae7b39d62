/*
 * A growing byte store that is written and read bit by bit, lowest bit of each byte first. Writing
 * appends at m_writeBitPos and reading advances m_readBitPos on its own, so values must be read
 * back in the order and widths they were written. The larger types are built from WriteByte and
 * ReadByte, which work at any bit position.
 */
#include "files/Buffer.h"

namespace Vyrn {

Buffer::~Buffer()
{
    Clear();
}

void Buffer::Clear()
{
    // The bytes and positions are reset together: the writers count on m_data holding just enough
    // bytes for m_writeBitPos.
    m_data.clear();
    m_dataBitSize = 0;
    m_readBitPos = 0;
    m_writeBitPos = 0;
}

void Buffer::WriteByte(uint8_t value)
{
    const int r = m_writeBitPos % 8;
    if (r == 0) {
        m_data.push_back(value);
    } else {
        // With r = 3, the low five bits fill the rest of the current byte and the high three start
        // the next one.
        m_data[m_writeBitPos / 8] |= static_cast<uint8_t>(value << r);
        m_data.push_back(static_cast<uint8_t>(value >> (8 - r)));
    }
    m_writeBitPos += 8;
    if (m_writeBitPos > m_dataBitSize)
        m_dataBitSize = m_writeBitPos;
}

void Buffer::WriteNumBits(int value, int count)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < count; ++i) {
        // A new byte is needed only on a byte boundary; it starts at zero because bits are only
        // ever set.
        if (m_writeBitPos % 8 == 0)
            m_data.push_back(0);
        // Bits above 31 of an int are zero.
        if (i < 32 && (bits >> i) & 1u)
            m_data[m_writeBitPos / 8] |= static_cast<uint8_t>(1u << (m_writeBitPos % 8));
        ++m_writeBitPos;
    }
    if (m_writeBitPos > m_dataBitSize)
        m_dataBitSize = m_writeBitPos;
}

void Buffer::WriteLong(int value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<uint8_t>(v >> (8 * i)));
}

void Buffer::WriteString(const std::string& text)
{
    const size_t length = text.size();
    WriteByte(static_cast<uint8_t>(length % 256));
    // The length goes low byte first: 300 is written as 44, then 1.
    WriteByte(static_cast<uint8_t>((length / 256) % 256));
    for (char c : text)
        WriteByte(static_cast<uint8_t>(c));
}

void Buffer::WriteBytes(const void* bytes, int count)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count; ++i)
        WriteByte(p[i]);
}

uint8_t Buffer::ReadByte()
{
    const size_t n = m_data.size();
    // Off a byte boundary the value spans two bytes, so the next one must exist too. A read past
    // the end gives 0 and leaves the position where it is.
    if (m_readBitPos < 0 || static_cast<size_t>((m_readBitPos + 7) / 8) >= n)
        return 0;
    const int r = m_readBitPos % 8;
    const size_t index = static_cast<size_t>(m_readBitPos / 8);
    uint8_t result;
    if (r == 0)
        result = m_data[index];
    else
        result = static_cast<uint8_t>((m_data[index] >> r) | (m_data[index + 1] << (8 - r)));
    m_readBitPos += 8;
    return result;
}

int Buffer::ReadNumBits(int count, bool signExtend)
{
    const size_t n = m_data.size();
    uint32_t value = 0;
    uint32_t lastBit = 0;
    for (int i = 0; i < count; ++i) {
        if (m_readBitPos < 0 || static_cast<size_t>(m_readBitPos / 8) >= n)
            break;
        lastBit = (m_data[m_readBitPos / 8] >> (m_readBitPos % 8)) & 1u;
        if (lastBit && i < 32)
            value |= 1u << i;
        ++m_readBitPos;
    }
    // The last bit read is the sign. -3 written in 4 bits is 1101, which reads as 13; filling bits
    // 4 to 31 gives -3 again.
    if (signExtend && lastBit) {
        for (int i = count < 0 ? 0 : count; i < 32; ++i)
            value |= 1u << i;
    }
    return static_cast<int>(value);
}

int Buffer::ReadLong()
{
    uint32_t v = 0;
    // Low byte first, matching WriteLong; bytes past the end count as 0.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(ReadByte()) << (8 * i);
    return static_cast<int>(v);
}

std::string Buffer::ReadString()
{
    const uint8_t lo = ReadByte();
    const uint8_t hi = ReadByte();
    const int16_t length = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        for (auto& c : text)
            c = static_cast<char>(ReadByte());
    }
    return text;
}

// The caller provides room for count bytes; those past the end of the data are set to 0.
void Buffer::ReadBytes(void* bytes, int count)
{
    uint8_t* p = static_cast<uint8_t*>(bytes);
    for (int i = 0; i < count; ++i)
        p[i] = ReadByte();
}

} // namespace Vyrn
