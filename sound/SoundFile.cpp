/*
 * Reads and writes the 44-byte WAVE header and decodes Ogg Vorbis held in memory. ParseWaveHeader
 * checks the fields first, then searches the chunks, and works on a local copy so that the caller
 * sees a complete result or none. An OggMemoryStream joins vorbisfile's state to a cursor over the
 * caller's bytes, which the read and seek callbacks move. DecodeOggSound and DecodeOggSoundGrowing
 * both open a stream, run DecodeInto and free the stream; one fills a fixed buffer, the other a
 * vector that grows.
 */
#include "sound/SoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace {

// Builds the value from single bytes, so neither the alignment of p nor the host's byte order
// matters: the bytes 44 AC give 0xAC44, which is 44100.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void WriteU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Each round shifts the next higher byte down and the cast drops the rest, so 0x00010203 is stored
// as 03 02 01 00.
void WriteU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Chunks that may stand between the format chunk and the data chunk.
constexpr int kMaxSkippedChunks = 3;

} // namespace

// The position stays within 0..size, because reads advance by at most what is left and seeks
// clamp; size - position therefore cannot wrap. The object must stay at its address while open,
// since vorbisfile keeps the pointer and passes it to the callbacks.
struct OggMemoryStream {
    OggVorbis_File file;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    // The decoder reported a damaged stream: vorbisfile must not be asked again (a read after a bad
    // link, found by a read or a seek, divides by zero inside libvorbis), so the rest stays silent.
    bool damaged = false;
};

const char* WaveHeaderErrorText(WaveHeaderError error)
{
    switch (error) {
    case WaveHeaderError::None: return "ok";
    case WaveHeaderError::TooShort: return "shorter than its 44-byte header";
    case WaveHeaderError::BadChannels: return "channel count is not 1 or 2";
    case WaveHeaderError::ZeroSampleRate: return "sample rate is 0";
    case WaveHeaderError::ZeroBlockAlign: return "block align is 0";
    case WaveHeaderError::ZeroBitsPerSample: return "bits per sample is 0";
    }
    return "unknown";
}

bool ParseWaveHeader(WaveHeader& out, const uint8_t* bytes, size_t size, WaveHeaderError* error)
{
    auto fail = [&](WaveHeaderError e) {
        if (error)
            *error = e;
        return false;
    };
    if (!bytes || size < kWaveHeaderSize)
        return fail(WaveHeaderError::TooShort);

    WaveHeader h;
    std::memcpy(h.m_riffId, bytes + 0, 4);
    h.m_uRiffSize = ReadU32(bytes + 4);
    std::memcpy(h.m_waveId, bytes + 8, 4);
    std::memcpy(h.m_fmtId, bytes + 12, 4);
    h.m_uFmtSize = ReadU32(bytes + 16);
    h.m_uFormatTag = ReadU16(bytes + 20);
    h.m_uChannels = ReadU16(bytes + 22);
    h.m_uSampleRate = ReadU32(bytes + 24);
    h.m_uBytesPerSecond = ReadU32(bytes + 28);
    h.m_uBlockAlign = ReadU16(bytes + 32);
    h.m_uBitsPerSample = ReadU16(bytes + 34);
    std::memcpy(h.m_dataId, bytes + 36, 4);
    h.m_uDataSize = ReadU32(bytes + 40);

    // The checks run in a fixed order, so a header with several bad fields reports only the first
    // of them.
    if (h.m_uChannels != 1 && h.m_uChannels != 2)
        return fail(WaveHeaderError::BadChannels);
    if (h.m_uSampleRate == 0)
        return fail(WaveHeaderError::ZeroSampleRate);
    if (h.m_uBlockAlign == 0)
        return fail(WaveHeaderError::ZeroBlockAlign);
    if (h.m_uBitsPerSample == 0)
        return fail(WaveHeaderError::ZeroBitsPerSample);

    // The data chunk search, in 64 bits so that no chunk size can wrap the offset.
    uint64_t pos = 20 + uint64_t{h.m_uFmtSize};
    bool found = false;
    // The format chunk's body starts at 20, so its usual size of 16 puts the first candidate at 36
    // and its data at 44. When skips reaches 3, the fourth candidate is taken whatever its id.
    for (int skips = 0;; ++skips) {
        if (pos + 8 > size)
            break;
        std::memcpy(h.m_dataId, bytes + pos, 4);
        h.m_uDataSize = ReadU32(bytes + pos + 4);
        found = true;
        if (std::memcmp(h.m_dataId, "data", 4) == 0 || skips == kMaxSkippedChunks)
            break;
        pos += 8 + uint64_t{h.m_uDataSize};
        // Without this reset, running off the end of the file would pass off the chunk just
        // skipped as the data chunk.
        found = false;
    }
    if (found) {
        h.m_uDataOffset = pos + 8;
        // The loop read this chunk's header only with pos + 8 <= size, so the subtraction cannot
        // wrap. A 1000-byte file whose data starts at 44 and claims 5000 bytes gets 956.
        h.m_uDataSize = static_cast<uint32_t>(std::min<uint64_t>(h.m_uDataSize, size - h.m_uDataOffset));
    } else {
        h.m_uDataOffset = size;
        h.m_uDataSize = 0;
    }
    out = h;
    if (error)
        *error = WaveHeaderError::None;
    return true;
}

void WriteWaveHeader(uint8_t out[kWaveHeaderSize], uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                     uint32_t dataSize)
{
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per frame, hence 176400 bytes per second at 44100
    // Hz.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    std::memcpy(out + 0, "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, so 1000 bytes of PCM give 1036.
    WriteU32(out + 4, 36 + dataSize);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    WriteU32(out + 16, 16);
    WriteU16(out + 20, 1);
    WriteU16(out + 22, channels);
    WriteU32(out + 24, sampleRate);
    WriteU32(out + 28, sampleRate * blockAlign);
    WriteU16(out + 32, blockAlign);
    WriteU16(out + 34, bitsPerSample);
    std::memcpy(out + 36, "data", 4);
    WriteU32(out + 40, dataSize);
}

// Returns bytes rather than items; the two agree because vorbisfile reads with an item size of 1.
size_t OggMemoryRead(void* buffer, size_t size, size_t count, void* datasource)
{
    auto* stream = static_cast<OggMemoryStream*>(datasource);
    if (!stream || !buffer)
        return 0;
    const size_t left = stream->size - stream->position;
    size_t want = size * count;
    // Dividing the product back reveals an overflow of size * count; such a request simply takes
    // all that is left.
    if (count != 0 && want / count != size)
        want = left;
    const size_t n = std::min(want, left);
    std::memcpy(buffer, stream->data + stream->position, n);
    stream->position += n;
    return n;
}

int OggMemorySeek(void* datasource, int64_t offset, int whence)
{
    auto* stream = static_cast<OggMemoryStream*>(datasource);
    if (!stream)
        return -1;
    int64_t target;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(stream->position) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(stream->size); break;
    default: return -1;
    }
    // A target outside the data lands on the nearer end and still counts as success; after a seek
    // past the end the next read returns 0.
    target = std::clamp<int64_t>(target, 0, static_cast<int64_t>(stream->size));
    stream->position = static_cast<size_t>(target);
    return 0;
}

long OggMemoryTell(void* datasource)
{
    auto* stream = static_cast<OggMemoryStream*>(datasource);
    return stream ? static_cast<long>(stream->position) : 0;
}

OggMemoryStream* OggMemoryStreamOpen(const uint8_t* data, size_t size)
{
    // A size of 0 makes the read callback report the end at once, so null data fails the open
    // instead of being read.
    if (!data)
        size = 0;
    auto* stream = new OggMemoryStream;
    stream->data = data;
    stream->size = size;
    stream->position = 0;
    ov_callbacks callbacks;
    callbacks.read_func = OggMemoryRead;
    callbacks.seek_func = [](void* s, ogg_int64_t offset, int whence) { return OggMemorySeek(s, offset, whence); };
    // The bytes belong to the caller, so ov_clear has nothing to close.
    callbacks.close_func = nullptr;
    callbacks.tell_func = OggMemoryTell;
    if (ov_open_callbacks(stream, &stream->file, nullptr, 0, callbacks) < 0) {
        // A failed open leaves nothing for ov_clear to release.
        delete stream;
        return nullptr;
    }
    return stream;
}

void OggMemoryStreamFree(OggMemoryStream* stream)
{
    if (!stream)
        return;
    // Releases the decoder memory that file points to, so it must come before the delete of the
    // object holding it.
    ov_clear(&stream->file);
    delete stream;
}

uint32_t OggMemoryStreamDecode(OggMemoryStream* stream, uint8_t* out, uint32_t bytes)
{
    if (!stream || !out || stream->damaged)
        return 0;
    uint32_t done = 0;
    // ov_read often delivers far less than it was asked for, so one call is not enough to fill the
    // buffer.
    while (done < bytes) {
        const uint32_t want = std::min<uint32_t>(bytes - done, 1u << 20);
        int section = 0;
        // The arguments 0, 2, 1 select little-endian, two-byte, signed samples.
        const long got = ov_read(&stream->file, reinterpret_cast<char*>(out + done), static_cast<int>(want), 0, 2, 1,
                                 &section);
        // A hole (lost data) is skipped by the next read; any other error leaves the decoder unusable.
        if (got < 0 && got != OV_HOLE)
            stream->damaged = true;
        // Zero is the end of the stream. An error ends the call as well, but the bytes gathered
        // before it are still returned.
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void OggMemoryStreamSeekTime(OggMemoryStream* stream, double seconds)
{
    if (!stream || stream->damaged)
        return;
    // A time outside the stream is refused without harm; a bad link found on the way is damage.
    const int result = ov_time_seek(&stream->file, seconds);
    if (result == OV_EBADLINK || result == OV_EFAULT)
        stream->damaged = true;
}

double OggMemoryStreamTime(OggMemoryStream* stream)
{
    return stream ? ov_time_tell(&stream->file) : 0.0;
}

int OggMemoryStreamChannels(OggMemoryStream* stream)
{
    if (!stream)
        return 0;
    // The index -1 asks for the logical bitstream being decoded now.
    const vorbis_info* info = ov_info(&stream->file, -1);
    return info ? info->channels : 0;
}

long OggMemoryStreamRate(OggMemoryStream* stream)
{
    if (!stream)
        return 0;
    const vorbis_info* info = ov_info(&stream->file, -1);
    return info ? info->rate : 0;
}

namespace {

// Decodes into out until `bytes` are there or the stream ends; the bytes delivered.
size_t DecodeInto(OggMemoryStream* stream, uint8_t* out, size_t bytes)
{
    size_t done = 0;
    while (done < bytes) {
        // The cap keeps the narrowing from size_t from losing bits; a larger remainder is asked
        // for in the next round.
        const auto want = static_cast<uint32_t>(std::min<size_t>(bytes - done, std::numeric_limits<int32_t>::max()));
        const uint32_t got = OggMemoryStreamDecode(stream, out + done, want);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// The first room the growing decode makes for PCM; it doubles from there.
constexpr size_t kFirstPcmRoom = 64 * 1024;

} // namespace

size_t DecodeOggSound(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    // Both sizes must cover the header, or the subtractions below would wrap to huge lengths.
    if (!in || !out || inSize < kWaveHeaderSize || outSize < kWaveHeaderSize)
        return 0;
    std::memcpy(out, in, kWaveHeaderSize);
    OggMemoryStream* stream = OggMemoryStreamOpen(in + kWaveHeaderSize, inSize - kWaveHeaderSize);
    if (!stream)
        return 0;
    const size_t decoded = DecodeInto(stream, out + kWaveHeaderSize, outSize - kWaveHeaderSize);
    OggMemoryStreamFree(stream);
    return decoded;
}

std::vector<uint8_t> DecodeOggSoundGrowing(const uint8_t* in, size_t inSize, size_t maxPcm)
{
    std::vector<uint8_t> out;
    if (!in || inSize < kWaveHeaderSize)
        return out;
    out.assign(in, in + kWaveHeaderSize);
    OggMemoryStream* stream = OggMemoryStreamOpen(in + kWaveHeaderSize, inSize - kWaveHeaderSize);
    if (!stream)
        return out;
    size_t pcm = 0;
    while (pcm < maxPcm) {
        // With maxPcm at 200000 the room grows from 65536 to 131072 to 200000. The resize keeps
        // the PCM already decoded, and each round fills only the added part.
        const size_t room = std::min(maxPcm, std::max(kFirstPcmRoom, 2 * pcm));
        out.resize(kWaveHeaderSize + room);
        const size_t got = DecodeInto(stream, out.data() + kWaveHeaderSize + pcm, room - pcm);
        pcm += got;
        // Room left over means that the decoder has no more to give. A stream of 70000 bytes stops
        // in the second round, and the final resize cuts 131072 back to 70000.
        if (pcm < room)
            break;
    }
    OggMemoryStreamFree(stream);
    out.resize(kWaveHeaderSize + pcm);
    out.shrink_to_fit();
    return out;
}
