/*
 * Turns a recorded demo into the bytes of a file and back. Building appends the header fields one
 * by one, collects the markers in a bit buffer of their own so that its size can be written before
 * it, and ends with the record stream. Parsing walks the same order through a reader that knows
 * how many bytes are left and stops at the first field that does not fit. The two functions must
 * agree on the order of the fields, so a change to one needs the same change in the other. After a
 * failed parse the output keeps whatever was read up to then.
 */
#include "app/DemoFile.h"

namespace Vyrn {

namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The stored bytes of a stream: its size in bits rounded up to whole bytes.
size_t StreamBytes(const Buffer& buffer)
{
    // 17 bits take 3 bytes. The sum is made in 64 bits so that adding 7 cannot overflow.
    const size_t bytes = static_cast<size_t>((static_cast<int64_t>(buffer.m_dataBitSize) + 7) / 8);
    // Never more than the vector holds, because the callers use the result as the end of an insert
    // range.
    return bytes < buffer.m_data.size() ? bytes : buffer.m_data.size();
}

// Reads little-endian fields, each only when the bytes for it are there.
class FieldReader {
public:
    explicit FieldReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // Cannot wrap below zero: m_pos moves only after a check against this value.
    size_t Left() const { return m_bytes.size() - m_pos; }
    bool U32(uint32_t& v)
    {
        // On a short read neither the position nor v changes.
        if (Left() < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_bytes[m_pos++]) << (8 * i);
        return true;
    }
    bool U16(uint32_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint32_t>(m_bytes[m_pos]) | (static_cast<uint32_t>(m_bytes[m_pos + 1]) << 8);
        m_pos += 2;
        return true;
    }
    // Up to count bytes: fewer when the file ends first.
    std::vector<uint8_t> Bytes(size_t count)
    {
        if (count > Left())
            count = Left();
        std::vector<uint8_t> out(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                 m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos + count));
        m_pos += count;
        return out;
    }

private:
    // Only a reference, so the bytes must outlive the reader.
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

} // namespace

std::vector<uint8_t> BuildDemoFile(uint32_t seed, const std::string& productVersion,
                                   const std::list<DemoMarker>& markers, int32_t length, const Buffer& stream)
{
    std::vector<uint8_t> out;
    PutU32(out, kDemoMagic);
    PutU32(out, kDemoVersion);
    PutU32(out, seed);
    // The length field has 16 bits; a longer text is cut so that the field and the bytes after it
    // still agree.
    const size_t textLength = productVersion.size() < 0xFFFF ? productVersion.size() : 0xFFFF;
    PutU16(out, static_cast<uint32_t>(textLength));
    out.insert(out.end(), productVersion.begin(), productVersion.begin() + static_cast<std::ptrdiff_t>(textLength));

    Buffer block;
    block.WriteLong(static_cast<int>(markers.size()));
    for (const DemoMarker& marker : markers) {
        block.WriteString(marker.name);
        block.WriteLong(marker.update);
    }
    // The block is stored as whole bytes, so the length field after it starts on a byte boundary.
    const size_t blockBytes = StreamBytes(block);
    PutU32(out, static_cast<uint32_t>(blockBytes));
    out.insert(out.end(), block.m_data.begin(), block.m_data.begin() + static_cast<std::ptrdiff_t>(blockBytes));

    PutU32(out, static_cast<uint32_t>(length));
    const size_t streamBytes = StreamBytes(stream);
    out.insert(out.end(), stream.m_data.begin(), stream.m_data.begin() + static_cast<std::ptrdiff_t>(streamBytes));
    return out;
}

bool ParseDemoFile(const std::vector<uint8_t>& bytes, const std::string& productVersion, DemoFileContents& out,
                   std::string& error)
{
    static const char* const kInvalid = "Invalid demo file.";
    FieldReader in(bytes);
    uint32_t magic = 0;
    if (!in.U32(magic) || magic != kDemoMagic) {
        error = kInvalid;
        return false;
    }
    if (!in.U32(out.version) || !in.U32(out.seed)) {
        error = kInvalid;
        return false;
    }
    uint32_t textLength = 0;
    if (!in.U16(textLength)) {
        error = kInvalid;
        return false;
    }
    if (textLength > 255)
        textLength = 255;
    const std::vector<uint8_t> text = in.Bytes(textLength);
    out.versionText.assign(text.begin(), text.end());
    // Only an exact match is accepted, and the message names the version found in the file.
    if (out.versionText != productVersion) {
        error = "This demo file appears to be for '" + out.versionText + "'";
        return false;
    }

    // In a file of a lower version the length field follows the version text directly.
    if (out.version >= 2) {
        // The block must leave room for the length field and at least one byte of records.
        uint32_t blockSize = 0;
        if (!in.U32(blockSize) || blockSize >= in.Left()) {
            error = kInvalid;
            return false;
        }
        Buffer block;
        const std::vector<uint8_t> blockBytes = in.Bytes(blockSize);
        block.WriteBytes(blockBytes.data(), static_cast<int>(blockBytes.size()));
        const auto blockLeft = [&block] { return (block.m_dataBitSize - block.m_readBitPos) / 8; };
        // A negative count becomes a huge one here; the block runs out before it is reached, and
        // the file is refused below.
        const uint32_t count = static_cast<uint32_t>(block.ReadLong());
        uint32_t read = 0;
        while (read < count && block.m_readBitPos < block.m_dataBitSize) {
            // A marker whose name or update runs past the block is not a marker.
            if (blockLeft() < 2)
                break;
            // Looks at the name's length, low byte first, without moving the read position, so the
            // whole marker can be checked before ReadString and ReadLong consume it.
            const uint32_t nameLength = block.m_data[static_cast<size_t>(block.m_readBitPos / 8)] |
                                        (block.m_data[static_cast<size_t>(block.m_readBitPos / 8 + 1)] << 8);
            // A marker takes 2 bytes of length, the name and 4 bytes of update: a name of 5 bytes
            // needs 11 bytes left.
            if (nameLength >= 0x8000 || static_cast<uint32_t>(blockLeft()) < 2 + nameLength + 4)
                break;
            DemoMarker marker;
            marker.name = block.ReadString();
            marker.update = block.ReadLong();
            out.markers.push_back(std::move(marker));
            ++read;
        }
        if (read < count) {
            error = kInvalid;
            return false;
        }
    }

    uint32_t length = 0;
    // A header without a single byte of records behind it is refused too.
    if (!in.U32(length) || in.Left() == 0) {
        error = kInvalid;
        return false;
    }
    out.length = static_cast<int32_t>(length);
    out.stream = in.Bytes(in.Left());
    return true;
}

} // namespace Vyrn
