/*
 * Sums the playing secondary buffers into one block of interleaved 16-bit stereo, resampling each
 * to the output rate on the way. Mix takes the lock, has MixBuffer add each playing buffer into a
 * float accumulator and advance its cursor, then applies the master gains and clamps. Levels and
 * pans are hundredths of a decibel until GainFromHundredths makes them linear; a 3D buffer gets
 * its pan and an extra gain from Position3D. Buffer list, buffer states and listener are shared
 * under the mixer's mutex, which Add, Remove and CommitDeferred expect to be held already.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Pan of a sound straight to the side, as the 2D voices get it: the far channel at -90 dB.
constexpr float kSidePan = 9000.0f;

SoundVector Sub(const SoundVector& a, const SoundVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const SoundVector& a, const SoundVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
SoundVector Cross(const SoundVector& a, const SoundVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float SampleAt(const SoundBufferState& buffer, uint32_t frame, int channel)
{
    const size_t index = static_cast<size_t>(frame) * buffer.format.blockAlign;
    // Unsigned 8-bit samples centre on 128, so they are shifted and scaled to the 16-bit range: 0
    // gives -32768, 255 gives 32512.
    if (buffer.format.bitsPerSample == 8)
        return (static_cast<float>(buffer.data[index + channel]) - 128.0f) * 256.0f;
    int16_t sample;
    std::memcpy(&sample, &buffer.data[index + 2 * channel], sizeof sample);
    return static_cast<float>(sample);
}

} // namespace

Mixer::Mixer(uint32_t rate) : m_rate(rate) {}

// The list holds plain pointers: a buffer must stay alive until Remove, and one added twice would
// be mixed and advanced twice per block.
void Mixer::Add(SoundBufferState* buffer) { m_buffers.push_back(buffer); }

void Mixer::Remove(SoundBufferState* buffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void Mixer::CommitDeferred()
{
    m_listener.Commit();
    for (SoundBufferState* buffer : m_buffers)
        buffer->params3D.Commit();
}

float Mixer::GainFromHundredths(int32_t hundredths)
{
    if (hundredths <= DSBVOLUME_MIN)
        return 0.0f;
    if (hundredths >= 0)
        return 1.0f;
    // 2000 because 20 dB is a factor of ten in amplitude: -2000 gives 0.1.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void Mixer::PanGains(int32_t pan, float& left, float& right)
{
    // Panning only attenuates the far channel; the near one stays at full level.
    left = pan > 0 ? GainFromHundredths(-pan) : 1.0f;
    right = pan < 0 ? GainFromHundredths(pan) : 1.0f;
}

void Mixer::Position3D(const Sound3DParams& buffer, const SoundListenerParams& listener, int32_t& pan,
                       float& distanceGain)
{
    pan = 0;
    distanceGain = 1.0f;
    if (buffer.mode == DS3DMODE_DISABLE)
        return;

    SoundVector rel;
    float lateral;
    if (buffer.mode == DS3DMODE_HEADRELATIVE) {
        rel = buffer.position;
        lateral = rel.x;
    } else {
        rel = Sub(buffer.position, listener.position);
        // With the default top (0,1,0) and front (0,0,1) this gives (1,0,0). Parallel vectors give
        // zero length, hence the fallback to the x axis.
        SoundVector right = Cross(listener.top, listener.front);
        const float rightLength = std::sqrt(Dot(right, right));
        right = rightLength > 1e-6f ? SoundVector{right.x / rightLength, right.y / rightLength,
                                                  right.z / rightLength}
                                    : SoundVector{1, 0, 0};
        lateral = Dot(rel, right);
    }
    // At the listener's own position there is no direction, so the pan stays 0. A lateral offset
    // of half the distance gives 4500, the left channel at -45 dB.
    const float distance = std::sqrt(Dot(rel, rel));
    if (distance > 1e-6f)
        pan = static_cast<int32_t>(kSidePan * std::clamp(lateral / distance, -1.0f, 1.0f));

    // Past the minimum distance the level falls by the rolloff; past the maximum it stays put.
    const float minDistance = std::max(buffer.minDistance, 1e-6f);
    // With minimum 1, maximum 10, rolloff 1 and distance 40, heard is 10 and the gain 0.1.
    const float heard = std::min(distance, std::max(buffer.maxDistance, minDistance));
    if (heard > minDistance)
        distanceGain = static_cast<float>(std::pow(minDistance / heard, listener.rolloffFactor));
    if (distanceGain < 1e-5f)
        distanceGain = 0.0f;
}

void Mixer::MixBuffer(SoundBufferState& buffer, float* acc, uint32_t frames)
{
    // An empty buffer has no sample to read, and the wrap below would divide by zero.
    if (buffer.frames == 0) {
        buffer.playing = false;
        return;
    }

    int32_t pan = buffer.pan;
    float gain = GainFromHundredths(buffer.volume);
    // Position3D overwrites pan, so a 3D buffer's own pan setting has no effect.
    if (buffer.flags & DSBCAPS_CTRL3D) {
        float distanceGain;
        Position3D(buffer.params3D.live, m_listener.live, pan, distanceGain);
        gain *= distanceGain;
    }
    float left, right;
    PanGains(pan, left, right);
    left *= gain;
    right *= gain;

    // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz steps by half a
    // frame.
    const uint64_t step = (static_cast<uint64_t>(buffer.format.samplesPerSec) << 32) / m_rate;
    const uint64_t end = static_cast<uint64_t>(buffer.frames) << 32;
    const bool stereo = buffer.format.channels == 2;
    // Silent buffers still move on: the cursor is what the callers time their streams by.
    const bool audible = left > 0.0f || right > 0.0f;

    for (uint32_t i = 0; i < frames; ++i) {
        if (audible) {
            const uint32_t frame = static_cast<uint32_t>(buffer.position >> 32);
            const float frac = static_cast<float>(buffer.position & 0xFFFFFFFFu) / 4294967296.0f;
            uint32_t next = frame + 1;
            // The last frame blends into the first when looping; otherwise it is held, so nothing
            // past the data is read.
            if (next >= buffer.frames)
                next = buffer.looping ? 0 : frame;
            float l = SampleAt(buffer, frame, 0);
            float r = stereo ? SampleAt(buffer, frame, 1) : l;
            if (frac > 0.0f) {
                const float l2 = SampleAt(buffer, next, 0);
                const float r2 = stereo ? SampleAt(buffer, next, 1) : l2;
                l += (l2 - l) * frac;
                r += (r2 - r) * frac;
            }
            acc[2 * i] += l * left;
            acc[2 * i + 1] += r * right;
        }
        buffer.position += step;
        if (buffer.position >= end) {
            if (!buffer.looping) {
                buffer.playing = false;
                buffer.position = 0;
                return;
            }
            // The remainder keeps the fractional position across the loop, and copes with a step
            // longer than the whole buffer.
            buffer.position %= end;
        }
    }
}

void Mixer::Mix(int16_t* out, uint32_t frames)
{
    // The mutex is not recursive: a caller already holding it must not call Mix.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acc.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (SoundBufferState* buffer : m_buffers) {
        if (buffer->playing)
            MixBuffer(*buffer, m_acc.data(), frames);
    }

    float masterLeft, masterRight;
    PanGains(masterPan, masterLeft, masterRight);
    const float master = GainFromHundredths(masterVolume);
    masterLeft *= master;
    masterRight *= master;
    for (size_t i = 0; i < m_acc.size(); ++i) {
        const float value = m_acc[i] * ((i & 1) ? masterRight : masterLeft);
        // Clamping comes only after all buffers are summed, so loud sums saturate instead of
        // wrapping round.
        out[i] = static_cast<int16_t>(std::clamp(std::lrint(value), -32768L, 32767L));
    }
}

} // namespace plat
