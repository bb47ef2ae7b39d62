/*
 * Turns a voice's list of commands into PCM written ahead of the play cursor in a ring buffer. The
 * queue functions append chunks and block marks; SoundRefillStream works out how much to add,
 * locks that span and has SoundRunCommands write it. Each refill walks the list again from its
 * first live command, so the voice's stream position, in seconds, decides where writing goes on. A
 * decoder's own position merely spares it a seek.
 */
#include "sound/SoundStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/VyrnUtil.h"
#include "sound/SoundEngine.h"

int32_t gStreamSampleRate = 44100;
int32_t gStreamBitsPerSample = 16;

namespace {

// The decoder is repositioned only when it drifts this far from the wanted time (seconds).
constexpr double kDecoderDrift = 0.1;

// Takes ownership of the command: if the voice is gone, no list will hold it, so it is freed here
// with its decoder.
void AppendCommand(uint32_t id, SoundCommand* command)
{
    SoundVoice* v = SoundGetVoice(id);
    if (!v) {
        OggMemoryStreamFree(command->m_pDecoder);
        delete command;
        return;
    }
    v->m_commandList.Append(command);
}

PurgeListNode* NextLive(PurgeListNode* node)
{
    node = node ? node->next : nullptr;
    while (node && node->dead.load(std::memory_order_acquire))
        node = node->next;
    return node;
}

PurgeListNode* FirstLive(PurgeList& list)
{
    return list.Begin().node;
}

// The index is loaded once, so the range check and the lookup use the same value even if it
// changes meanwhile.
SoundChannel* ChannelOf(const SoundVoice* v)
{
    const int32_t c = v->m_iChannel.load();
    return c >= 0 && c < kSoundMaxChannels ? &gSoundChannels[c] : nullptr;
}

// Rewinding clears the started flag, which SoundRefillStream tests after its walk.
void EndStream(SoundVoice* v)
{
    SoundRewindVoice(v);
    if (SoundChannel* ch = ChannelOf(v))
        SoundGetDevice()->Stop(*ch);
}

// Rounds to whole frames so that no write splits one: 0.5 s at 44100 Hz and 4 bytes per frame is
// 22050 frames, or 88200 bytes. The clamp precedes the cast because converting a negative or
// oversized double is undefined.
uint32_t BytesFor(double seconds, uint32_t rate, uint32_t bytesPerFrame)
{
    const double bytes = std::floor(seconds * rate + 0.5) * bytesPerFrame;
    return static_cast<uint32_t>(std::clamp(bytes, 0.0, static_cast<double>(kSoundStreamRingSize) * 4));
}

} // namespace

// Opens a block whose content plays kSoundStreamRepeats times in all; SoundQueueRepeat closes it.
void SoundQueueStartCommand(uint32_t id)
{
    auto* command = new SoundCommand;
    command->m_iType = SOUND_COMMAND_BLOCK_START;
    command->m_iValue = kSoundStreamRepeats;
    AppendCommand(id, command);
}

void SoundQueueRepeat(uint32_t id)
{
    auto* command = new SoundCommand;
    command->m_iType = SOUND_COMMAND_BLOCK_END;
    AppendCommand(id, command);
}

// The decoder reads the chunk in place, so the caller's bytes must outlive the queued command, not
// just this call.
void SoundQueueStreamChunk(uint32_t id, const uint8_t* chunk, size_t size)
{
    SoundVoice* v = SoundGetVoice(id);
    if (!v)
        return;
    WaveHeader header;
    WaveHeaderError error = WaveHeaderError::None;
    if (!ParseWaveHeader(header, chunk, size, &error)) {
        DebugPrint("Stream chunk of %s refused: %s\n", v->m_sName.c_str(), WaveHeaderErrorText(error));
        return;
    }
    auto* command = new SoundCommand;
    command->m_iType = SOUND_COMMAND_CHUNK;
    // The data size field holds the decoded PCM size here, not the bytes that follow.
    command->m_uDataBytes = static_cast<uint32_t>(chunk[40]) | (static_cast<uint32_t>(chunk[41]) << 8) |
                            (static_cast<uint32_t>(chunk[42]) << 16) | (static_cast<uint32_t>(chunk[43]) << 24);
    // Counted in frames: 176400 bytes at 4 per frame are 44100, which lasts 1 s at 44100 Hz.
    command->m_dLength = v->m_uBytesPerFrame ? static_cast<double>(command->m_uDataBytes) / v->m_uBytesPerFrame : 0.0;
    // A chunk that does not open is queued all the same; it keeps its length in the timeline and
    // plays as silence.
    command->m_pDecoder = OggMemoryStreamOpen(chunk + kWaveHeaderSize, size - kWaveHeaderSize);
    AppendCommand(id, command);
}

// Here from is the time still to skip and length the time still to write. Both are references, so
// nested blocks and later chunks carry on where the last one stopped. True means that length is
// filled, and it ends the outer walks too.
bool SoundRunCommands(SoundVoice* v, PurgeListNode* start, double& from, double& length, int32_t repeats, int depth)
{
    SoundChannel* ch = ChannelOf(v);
    if (!ch || !start || repeats <= 0)
        return false;
    SoundDevice* device = SoundGetDevice();
    const uint32_t rate = v->m_uSampleRate;
    const uint32_t bytesPerFrame = v->m_uBytesPerFrame;

    PurgeListNode* node = start;
    if (node->dead.load(std::memory_order_acquire))
        node = NextLive(node);
    while (node) {
        auto* command = static_cast<SoundCommand*>(node->value);
        switch (command->m_iType) {
        case SOUND_COMMAND_BLOCK_START: {
            if (SoundRunCommands(v, NextLive(node), from, length, command->m_iValue, depth + 1))
                return true;
            // Continue after the end of the block.
            PurgeListNode* end = NextLive(node);
            while (end && static_cast<SoundCommand*>(end->value)->m_iType != SOUND_COMMAND_BLOCK_END)
                end = NextLive(end);
            if (!end)
                return false;
            node = NextLive(end);
            continue;
        }
        case SOUND_COMMAND_BLOCK_END:
            // With one 2 s chunk in the block and from at 5 s, two passes reduce it to 3 and then
            // 1, and the third writes from 1 s into the chunk.
            if (--repeats > 0) {
                node = start;
                continue;
            }
            return false;
        case SOUND_COMMAND_CHUNK: {
            const double c = rate ? command->m_dLength / rate : 0.0;
            if (from >= c) {
                from -= c;
                break;
            }
            const double remain = c - from;
            // The offset into the chunk may lie far beyond one ring: not clamped like a write.
            const uint64_t first = static_cast<uint64_t>(std::max(0.0, std::floor(from * rate + 0.5))) * bytesPerFrame;
            uint64_t count = BytesFor(std::min(length, remain), rate, bytesPerFrame);
            // The start and the count are rounded separately, so together they can pass the
            // chunk's end by a frame.
            if (first + count > command->m_uDataBytes)
                count = first < command->m_uDataBytes ? command->m_uDataBytes - first : 0;
            if (count > 0) {
                if (!command->m_pDecoder) {
                    device->WriteSilence(*ch, bytesPerFrame == 1 ? 0x80 : 0, static_cast<uint32_t>(count));
                } else {
                    // Successive refills usually continue where the decoder stands. A repeated
                    // block needs the seek: from is back at 0 while the decoder is at the end.
                    if (std::fabs(OggMemoryStreamTime(command->m_pDecoder) - from) > kDecoderDrift)
                        OggMemoryStreamSeekTime(command->m_pDecoder, from);
                    // What the decoder cannot deliver stays silent.
                    std::vector<uint8_t> pcm(static_cast<size_t>(count), 0);
                    OggMemoryStreamDecode(command->m_pDecoder, pcm.data(), static_cast<uint32_t>(count));
                    device->Write(*ch, pcm.data(), static_cast<uint32_t>(count));
                }
            }
            // With 0.1 s of the chunk remaining and 0.3 s wanted, the next command supplies 0.2 s
            // from its beginning.
            if (length > remain) {
                from = 0.0;
                length -= remain;
                break;
            }
            return true;
        }
        default:
            break;
        }
        node = NextLive(node);
    }

    if (depth == 0) {
        // Overwrites the rest of the span, where old audio would otherwise be heard again. A
        // nested walk leaves this to the top level, as commands may follow its block.
        const uint32_t silence = BytesFor(length, rate, bytesPerFrame);
        if (silence > 0)
            device->WriteSilence(*ch, bytesPerFrame == 1 ? 0x80 : 0, silence);
        const double ringTime =
            rate && bytesPerFrame ? static_cast<double>(kSoundStreamRingSize) / (static_cast<double>(bytesPerFrame) * rate) : 0.0;
        // The timeline has ended and its last audio has left the ring.
        if (from > ringTime + 0.1)
            EndStream(v);
    }
    return false;
}

void SoundRefillStream(SoundVoice* v, bool restart)
{
    // Held for the whole walk, which keeps plain node pointers into the list.
    std::lock_guard<std::recursive_mutex> lists(gPurgeListLock);
    PurgeListNode* first = FirstLive(v->m_commandList);
    if (!first) {
        EndStream(v);
        return;
    }
    SoundChannel* ch = ChannelOf(v);
    if (!(v->m_uFlags.load() & SOUND_VOICE_STARTED) || !ch)
        return;
    const uint32_t rate = v->m_uSampleRate;
    const uint32_t bytesPerFrame = v->m_uBytesPerFrame;
    if (rate == 0 || bytesPerFrame == 0)
        return;
    SoundDevice* device = SoundGetDevice();
    const double bytesPerSecond = static_cast<double>(bytesPerFrame) * rate;
    const double ringTime = kSoundStreamRingSize / bytesPerSecond;
    const double now = SoundElapsed(v);

    double amount;
    if (now > v->m_dStreamPosition.load() || restart) {
        // The ring ran dry (or the buffer is not playing): rewrite it from the elapsed time.
        device->SetPlayPosition(0, *ch);
        // Cursor and play position restart together, so the next refill measures its lead from a
        // common origin.
        ch->m_iWriteCursor = 0;
        v->m_dStreamPosition = now;
        amount = 0.4 * ringTime;
    } else {
        // Keeps at most half the ring written ahead. With the write cursor at 0.1 of the ring and
        // the play cursor at 0.8, the lead wraps from -0.7 to 0.3, leaving 0.2 to fill.
        int64_t ahead = int64_t{ch->m_iWriteCursor} - int64_t{device->GetPlayCursor(*ch)};
        if (ahead < 0)
            ahead += kSoundStreamRingSize;
        const int64_t free = std::max<int64_t>(0, kSoundStreamRingSize / 2 - ahead);
        amount = static_cast<double>(free) / bytesPerSecond;
    }
    if (amount <= 0.0)
        return;
    amount = device->Lock(*ch, amount);
    if (amount <= 0.0)
        return;
    // One frame less than the lock, so that no write reaches its end.
    const double length = amount - 1.0 / rate;
    double from = v->m_dStreamPosition.load();
    // The walk uses up its own copy, because length is still needed to advance the stream
    // position.
    double left = length;
    SoundRunCommands(v, first, from, left, 1, 0);
    device->Unlock(*ch);
    // The walk may have ended the stream and cleared its position; adding length then would leave
    // a rewound voice with a false one.
    if (v->m_uFlags.load() & SOUND_VOICE_STARTED)
        v->m_dStreamPosition = v->m_dStreamPosition.load() + length;
}
