#pragma once
// The software mixer behind the sound device: the secondary buffers' state and the sum of them into
// interleaved 16-bit stereo at the output's rate. Knows nothing of SDL; the output thread and the
// tests both call `Mix`.
#include "platform/DirectSound.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat {

struct Sound3DParams {
    SoundVector position{};
    SoundVector velocity{};
    float minDistance = DS3D_DEFAULTMINDISTANCE;
    float maxDistance = DS3D_DEFAULTMAXDISTANCE;
    uint32_t mode = DS3DMODE_NORMAL;
    uint32_t coneInside = 360;
    uint32_t coneOutside = 360;
    SoundVector coneOrientation{0, 0, 1};
    int32_t coneOutsideVolume = 0;
};

struct SoundListenerParams {
    SoundVector position{};
    SoundVector velocity{};
    SoundVector front{0, 0, 1};
    SoundVector top{0, 1, 0};
    float distanceFactor = DS3D_DEFAULTDISTANCEFACTOR;
    float rolloffFactor = DS3D_DEFAULTROLLOFFFACTOR;
    float dopplerFactor = DS3D_DEFAULTDOPPLERFACTOR;
};

// Settings that may be deferred: the live values and, once a deferred change came in, the values
// the next commit makes live.
template <typename T>
struct Deferrable {
    T live{};
    T pending{};
    bool hasPending = false;

    template <typename F>
    void Change(uint32_t apply, F&& change)
    {
        if (apply == DS3D_DEFERRED) {
            if (!hasPending) {
                pending = live;
                hasPending = true;
            }
            change(pending);
            return;
        }
        change(live);
        if (hasPending)
            change(pending); // a later commit must not bring back the old value
    }
    void Commit()
    {
        if (hasPending)
            live = pending;
        hasPending = false;
    }
};

// One secondary buffer as the mixer sees it. Every field is guarded by the mixer's lock.
struct SoundBufferState {
    WaveFormat format{};
    uint32_t flags = 0;
    std::vector<uint8_t> data;
    uint32_t frames = 0; // whole frames in data; a trailing partial frame is never played
    bool playing = false;
    bool looping = false;
    uint64_t position = 0; // frames, 32.32 fixed point
    int32_t volume = 0;
    int32_t pan = 0;
    Deferrable<Sound3DParams> params3D;

    uint32_t PlayCursorBytes() const
    {
        return static_cast<uint32_t>(position >> 32) * format.blockAlign;
    }
};

class Mixer {
public:
    explicit Mixer(uint32_t rate);

    uint32_t Rate() const { return m_rate; }
    std::mutex& Mutex() { return m_mutex; }

    // The caller holds the lock for these.
    void Add(SoundBufferState* buffer);
    void Remove(SoundBufferState* buffer);
    void CommitDeferred();
    Deferrable<SoundListenerParams>& Listener() { return m_listener; }
    int32_t masterVolume = 0;
    int32_t masterPan = 0;

    // Mixes the next `frames` stereo frames into `out` and moves every playing buffer on by them.
    void Mix(int16_t* out, uint32_t frames);

    // Linear gain of a level in hundredths of a decibel; DSBVOLUME_MIN and below are silence.
    static float GainFromHundredths(int32_t hundredths);
    // Left and right gains of a pan (DSBPAN_LEFT .. DSBPAN_RIGHT).
    static void PanGains(int32_t pan, float& left, float& right);
    // The pan and the distance gain a 3D buffer gets from where it is relative to the listener.
    static void Position3D(const Sound3DParams& buffer, const SoundListenerParams& listener,
                           int32_t& pan, float& distanceGain);

private:
    void MixBuffer(SoundBufferState& buffer, float* acc, uint32_t frames);

    uint32_t m_rate;
    std::mutex m_mutex;
    std::vector<SoundBufferState*> m_buffers;
    std::vector<float> m_acc;
    Deferrable<SoundListenerParams> m_listener;
};

// A running output: a thread that keeps the audio device fed from the mixer.
class MixerOutput {
public:
    virtual ~MixerOutput() = default;
    virtual uint32_t Rate() const = 0;
    // Starts the thread; the mixer must outlive the output.
    virtual void Start(Mixer* mixer) = 0;
};

// Opens SDL audio (16-bit stereo); null and DSERR_NODRIVER when no output can be opened.
std::unique_ptr<MixerOutput> OpenSdlMixerOutput(HRESULT& result);

} // namespace plat
