/*
 * Tests a bit stream that packs values without padding, lowest bit first. Writes append at one bit
 * position and reads advance another, so values must be read in the order and with the bit counts
 * they were written with. Reads past the end give zeros.
 */
#include "files/Buffer.h"

#include <gtest/gtest.h>

#include <vector>

using Vyrn::Buffer;

TEST(BufferTest, BitsThenByteShareTheFirstByte)
{
    Buffer b;
    // The bits 101 fill the three lowest places, and the byte 0xFF takes the five above them and
    // three in the next byte. That gives 0xF8 | 0x05 = 0xFD, then 0x07.
    b.WriteNumBits(5, 3);
    b.WriteByte(0xFF);
    EXPECT_EQ(b.m_data, (std::vector<uint8_t>{0xFD, 0x07}));
    EXPECT_EQ(b.m_writeBitPos, 11);
    EXPECT_EQ(b.m_dataBitSize, 11);

    EXPECT_EQ(b.ReadNumBits(3, false), 5);
    EXPECT_EQ(b.ReadByte(), 0xFF);
}

TEST(BufferTest, SignExtendFillsTheHighBitsFromTheLastBitRead)
{
    Buffer b;
    b.WriteNumBits(5, 3); // bits 1, 0, 1
    // The last bit read is 1, so the bits above 101 fill with ones, which is -3.
    EXPECT_EQ(b.ReadNumBits(3, true), -3);
    b.m_readBitPos = 0;
    EXPECT_EQ(b.ReadNumBits(2, true), 1); // last bit 0: no extension
}

TEST(BufferTest, ReadingPastTheEndYieldsZerosAndKeepsThePosition)
{
    Buffer empty;
    EXPECT_EQ(empty.ReadByte(), 0);
    EXPECT_EQ(empty.m_readBitPos, 0);
    EXPECT_EQ(empty.ReadLong(), 0);
    EXPECT_EQ(empty.ReadNumBits(7, true), 0);

    // Five bits left do not make a byte.
    Buffer b;
    b.WriteByte(0xAB);
    b.m_readBitPos = 3;
    EXPECT_EQ(b.ReadByte(), 0);
    EXPECT_EQ(b.m_readBitPos, 3);
    // Single bits still come until the real end.
    EXPECT_EQ(b.ReadNumBits(8, false), 0xAB >> 3);
    EXPECT_EQ(b.m_readBitPos, 8);
}

// Every kind of value at every bit offset comes back as written.
TEST(BufferTest, ValuesRoundTripAtEveryBitOffset)
{
    for (int offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        Buffer b;
        // Shifts what follows off the byte boundary. At offset 3 the low bits of 0x55 are 101,
        // which read back as 5.
        b.WriteNumBits(0x55, offset);
        b.WriteByte(0x9C);
        b.WriteLong(static_cast<int>(0xDEADBEEF));
        b.WriteString("Quorvane");
        const uint8_t raw[3] = {0x00, 0x80, 0xFF};
        b.WriteBytes(raw, 3);
        b.WriteNumBits(-1, 32);
        b.WriteNumBits(0x2A, 6);

        EXPECT_EQ(b.ReadNumBits(offset, false), offset == 0 ? 0 : (0x55 & ((1 << offset) - 1)));
        EXPECT_EQ(b.ReadByte(), 0x9C);
        EXPECT_EQ(static_cast<uint32_t>(b.ReadLong()), 0xDEADBEEFu);
        EXPECT_EQ(b.ReadString(), "Quorvane");
        uint8_t back[3] = {};
        b.ReadBytes(back, 3);
        EXPECT_EQ(back[0], 0x00);
        EXPECT_EQ(back[1], 0x80);
        EXPECT_EQ(back[2], 0xFF);
        EXPECT_EQ(b.ReadNumBits(32, false), -1);
        EXPECT_EQ(b.ReadNumBits(6, false), 0x2A);
        // Reading must use up exactly the bits that were written.
        EXPECT_EQ(b.m_readBitPos, b.m_dataBitSize);
    }
}

TEST(BufferTest, LongIsLittleEndianAndStringHasTwoLengthBytes)
{
    Buffer b;
    b.WriteLong(0x01020304);
    b.WriteString("ab");
    EXPECT_EQ(b.m_data, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x02, 0x00, 'a', 'b'}));
}

TEST(BufferTest, StringOf32768BytesOrMoreReadsBackEmpty)
{
    Buffer b;
    b.WriteString(std::string(40000, 'x'));
    // 40000 is 0x9C40, stored low byte first.
    EXPECT_EQ(b.m_data[0], 0x40);
    EXPECT_EQ(b.m_data[1], 0x9C);
    EXPECT_EQ(b.m_data.size(), 40002u);
    EXPECT_EQ(b.ReadString(), "");
    // Only the two length bytes are consumed; the text itself stays unread.
    EXPECT_EQ(b.m_readBitPos, 16);

    Buffer c;
    c.WriteString(std::string(32767, 'y'));
    EXPECT_EQ(c.ReadString().size(), 32767u);
}

TEST(BufferTest, CountsAboveThirtyTwoBitsStayDefined)
{
    Buffer b;
    b.WriteNumBits(-1, 40); // eight extra zero bits
    EXPECT_EQ(b.m_writeBitPos, 40);
    EXPECT_EQ(b.m_data.back(), 0x00);
    // Of the 40 bits read, the value keeps the low 32, which are all ones.
    EXPECT_EQ(b.ReadNumBits(40, false), -1);
    // A count of zero or less writes nothing.
    b.WriteNumBits(7, 0);
    b.WriteNumBits(7, -4);
    EXPECT_EQ(b.m_writeBitPos, 40);
}

TEST(BufferTest, ClearEmptiesTheStream)
{
    Buffer b;
    b.WriteLong(7);
    // Moves the read position off zero, so that Clear has something to reset.
    b.ReadByte();
    b.Clear();
    EXPECT_TRUE(b.m_data.empty());
    EXPECT_EQ(b.m_dataBitSize, 0);
    EXPECT_EQ(b.m_readBitPos, 0);
    EXPECT_EQ(b.m_writeBitPos, 0);
}
