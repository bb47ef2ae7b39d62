#pragma once
// Stream voices: audio decoded a little at a time from Ogg Vorbis data in memory into an
// 80000-byte ring kept about half ahead of the play cursor. What a stream voice plays is a queue of
// commands: chunks of encoded audio and repeat blocks around them (the music loops one chunk in a
// block of 32000 repeats).
#include <cstddef>
#include <cstdint>

#include "sound/SoundFile.h"
#include "sound/SoundTypes.h"

inline constexpr int32_t SOUND_COMMAND_BLOCK_START = 1;
inline constexpr int32_t SOUND_COMMAND_BLOCK_END = 2;
inline constexpr int32_t SOUND_COMMAND_CHUNK = 4;
inline constexpr int32_t kSoundStreamRepeats = 32000;

struct SoundCommand {
    int32_t m_iType = 0;
    // Block start: the number of repeats.
    int32_t m_iValue = 0;
    // Chunk: its length in frames.
    double m_dLength = 0.0;
    // Chunk: the decoder over the caller's Ogg data (none when it did not open: silence).
    OggMemoryStream* m_pDecoder = nullptr;
    // Chunk: PCM bytes from its WAVE header.
    uint32_t m_uDataBytes = 0;
};

// Format of the next stream voice; set both right before SoundPlay with 0x80.
extern int32_t gStreamSampleRate;
extern int32_t gStreamBitsPerSample;

// Queue functions take no lock: callers queue everything before they start the voice.
void SoundQueueStartCommand(uint32_t id);
void SoundQueueRepeat(uint32_t id);
// The chunk is one of the game's ".ogg" files, whole: a WAVE header whose data size gives the
// decoded PCM bytes, then Ogg Vorbis data. The bytes are decoded in place: the caller keeps them
// alive and unchanged until it has stopped the voice. A chunk whose header is refused is not queued.
void SoundQueueStreamChunk(uint32_t id, const uint8_t* chunk, size_t size);

// Keeps a started stream voice's ring filled; `restart` when the buffer is not playing.
void SoundRefillStream(SoundVoice* voice, bool restart);
// Writes the timeline from `from` for `length` seconds into the locked ring; both are updated.
bool SoundRunCommands(SoundVoice* voice, PurgeListNode* start, double& from, double& length, int32_t repeats,
                      int depth);
