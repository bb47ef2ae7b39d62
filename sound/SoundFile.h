#pragma once
// Sound file formats: the RIFF/WAVE header every sound starts with, and Ogg Vorbis decoding from
// memory. The game's ".ogg" sound files are a 44-byte WAVE header describing the decoded PCM
// (16-bit signed little-endian) followed by an Ogg Vorbis stream; the same bytes handed over whole
// are a stream chunk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kWaveHeaderSize = 44;

// The first 44 bytes of a RIFF/WAVE file, read field by field, with the data chunk found by the
// chunk search (its id and size replace bytes 36..43). The data offset is where that chunk's bytes
// begin in the file.
struct WaveHeader {
    char m_riffId[4] = {};
    uint32_t m_uRiffSize = 0;
    char m_waveId[4] = {};
    char m_fmtId[4] = {};
    uint32_t m_uFmtSize = 0;
    uint16_t m_uFormatTag = 0;
    uint16_t m_uChannels = 0;
    uint32_t m_uSampleRate = 0;
    uint32_t m_uBytesPerSecond = 0;
    uint16_t m_uBlockAlign = 0;
    uint16_t m_uBitsPerSample = 0;
    char m_dataId[4] = {};
    uint32_t m_uDataSize = 0;
    uint64_t m_uDataOffset = 0;
};

// Why a sound file was refused.
enum class WaveHeaderError {
    None,
    TooShort,
    BadChannels,
    ZeroSampleRate,
    ZeroBlockAlign,
    ZeroBitsPerSample,
};
const char* WaveHeaderErrorText(WaveHeaderError error);

// Checks the header fields that size everything else (at least 44 bytes, 1 or 2 channels, a sample
// rate, block align and bit count that are not 0), then finds the data chunk: starting after the
// format chunk, up to three chunks that are not "data" are skipped and the chunk reached is taken.
// The chunk is clamped to the bytes present; a chunk header past the end leaves an empty data chunk.
// The "RIFF" and "WAVE" tags are not checked. Returns false (out untouched) for a refused header.
bool ParseWaveHeader(WaveHeader& out, const uint8_t* bytes, size_t size, WaveHeaderError* error = nullptr);

// Little-endian field writer for the 44-byte header (tests and tools build files with it).
void WriteWaveHeader(uint8_t out[kWaveHeaderSize], uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                     uint32_t dataSize);

// ---- Ogg Vorbis from memory ----

// A vorbisfile decoder reading the caller's bytes in place (they are not copied and must stay
// alive and unchanged while the stream exists).
struct OggMemoryStream;

// Null when the bytes are not an Ogg Vorbis stream.
OggMemoryStream* OggMemoryStreamOpen(const uint8_t* data, size_t size);
void OggMemoryStreamFree(OggMemoryStream* stream);
// Decodes up to `bytes` bytes of 16-bit signed little-endian PCM; returns the bytes delivered (fewer
// at the end of the stream or on a decoding error; 0 without a stream). Once the decoder has reported
// the stream damaged (a read's error other than a hole in the data, a seek's bad link), it delivers
// nothing more and seeks nowhere.
uint32_t OggMemoryStreamDecode(OggMemoryStream* stream, uint8_t* out, uint32_t bytes);
void OggMemoryStreamSeekTime(OggMemoryStream* stream, double seconds);
// Decoding position in seconds; 0 without a stream.
double OggMemoryStreamTime(OggMemoryStream* stream);
// The stream's own channel count and rate (0 without a stream).
int OggMemoryStreamChannels(OggMemoryStream* stream);
long OggMemoryStreamRate(OggMemoryStream* stream);

// The read, seek and tell callbacks vorbisfile is opened with (datasource: the OggMemoryStream).
size_t OggMemoryRead(void* buffer, size_t size, size_t count, void* stream);
int OggMemorySeek(void* stream, int64_t offset, int whence);
long OggMemoryTell(void* stream);

// Copies the 44-byte header from in to out and decodes the Ogg stream behind it into out from byte
// 44 on, at most outSize - 44 bytes. Bytes the decoder does not deliver are left as they were.
// Returns the PCM bytes decoded.
size_t DecodeOggSound(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);
// The same into a buffer of the size the stream really decodes to, at most maxPcm bytes of PCM: the
// 44-byte header, then the PCM. The buffer grows as the decoding goes, so a header that claims more
// than the stream holds costs no memory; a stream that does not open gives the header alone.
std::vector<uint8_t> DecodeOggSoundGrowing(const uint8_t* in, size_t inSize, size_t maxPcm);
