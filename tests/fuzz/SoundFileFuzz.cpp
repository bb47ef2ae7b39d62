// Feeds arbitrary bytes to the sound file readers: the RIFF/WAVE header, the Ogg Vorbis decoder
// from memory (as a stream chunk and as a game ".ogg" sound behind its header), and the sound cache,
// which takes the bytes as a ".wav" and as an ".ogg" file.
#include "sound/SoundCache.h"
#include "sound/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveHeader header;
    if (ParseWaveHeader(header, data, size)) {
        // The data chunk it found lies inside the bytes.
        if (header.m_uDataOffset > size || header.m_uDataSize > size - header.m_uDataOffset)
            __builtin_trap();
    }

    // A stream chunk: decode a bounded amount, seek back, decode again. A few pages of sound reach
    // every decoding path; more would only spend the run's seconds inside the codec.
    static std::vector<uint8_t> pcm(1 << 14);
    if (OggMemoryStream* stream = OggMemoryStreamOpen(data, size)) {
        for (int i = 0; i < 4 && OggMemoryStreamDecode(stream, pcm.data(), static_cast<uint32_t>(pcm.size())) > 0; ++i) {
        }
        OggMemoryStreamSeekTime(stream, 0.0);
        OggMemoryStreamDecode(stream, pcm.data(), 4096);
        OggMemoryStreamFree(stream);
    }
    if (DecodeOggSound(data, size, pcm.data(), pcm.size()) > pcm.size() - kWaveHeaderSize)
        __builtin_trap();

    // The cache sizes its copy from the header: what it keeps matches what it says.
    for (const bool isOgg : {false, true}) {
        const char* name = isOgg ? "sounds\\f.ogg" : "sounds\\f.wav";
        if (SoundCacheAddFile(name, std::vector<uint8_t>(data, data + size), isOgg)) {
            const SoundCacheEntry* entry = SoundFindCached(name);
            if (!entry || entry->size > entry->data.size())
                __builtin_trap();
        }
    }
    SoundFreeCache();
    return 0;
}
