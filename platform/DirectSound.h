#pragma once
// The sound device: DirectSound 8's object model (device, primary buffer and listener, static and
// streaming secondary buffers, 3D buffers, property sets) over our own software mixer.
//
// Every call answers with a DirectSound result code (DS_OK, DSERR_...). Buffers mix at the output's
// rate: 8- and 16-bit PCM, mono or stereo, resampled linearly; volume and pan in hundredths of a
// decibel (gain = 10^(hundredths / 2000)); 3D buffers pan by their direction from the listener.
//
// With a real output the mixer runs in a thread of its own and feeds SDL audio. While a
// `PulledSoundOutput` lives, new devices open no output at all and tests pull mixed samples
// themselves, so play cursors move only by what was pulled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// ---- Result codes (DirectX numbers; negative values are failures) ---------------------------------

using HRESULT = int32_t;

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
inline constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
inline constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
inline constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);

inline constexpr bool DsFailed(HRESULT hr) { return hr < 0; }
// The code's name as the error log shows it ("DSERR_BUFFERLOST"); "0x%08X" text for unknown codes.
std::string DsResultName(HRESULT hr);

// ---- Flags and limits ----------------------------------------------------------------------------

// Buffer description flags.
inline constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr uint32_t DSBCAPS_STATIC = 0x2;
inline constexpr uint32_t DSBCAPS_LOCHARDWARE = 0x4;
inline constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr uint32_t DSBCAPS_CTRL3D = 0x10;
inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
inline constexpr uint32_t DSBCAPS_STICKYFOCUS = 0x4000;
inline constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
inline constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
inline constexpr uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

// Cooperative levels.
inline constexpr uint32_t DSSCL_NORMAL = 1;
inline constexpr uint32_t DSSCL_PRIORITY = 2;
inline constexpr uint32_t DSSCL_EXCLUSIVE = 3;
inline constexpr uint32_t DSSCL_WRITEPRIMARY = 4;

inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;

inline constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

inline constexpr uint32_t DSBLOCK_FROMWRITECURSOR = 0x1;
inline constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;

inline constexpr int32_t DSBVOLUME_MIN = -10000;
inline constexpr int32_t DSBVOLUME_MAX = 0;
inline constexpr int32_t DSBPAN_LEFT = -10000;
inline constexpr int32_t DSBPAN_CENTER = 0;
inline constexpr int32_t DSBPAN_RIGHT = 10000;

inline constexpr uint32_t DSBSIZE_MIN = 4;
inline constexpr uint32_t DSBSIZE_MAX = 0x0FFFFFFF;
inline constexpr uint32_t DSBFREQUENCY_MIN = 100;
inline constexpr uint32_t DSBFREQUENCY_MAX = 200000;

// 3D settings: applied now, or held until the listener commits them.
inline constexpr uint32_t DS3D_IMMEDIATE = 0;
inline constexpr uint32_t DS3D_DEFERRED = 1;
inline constexpr uint32_t DS3DMODE_NORMAL = 0;
inline constexpr uint32_t DS3DMODE_HEADRELATIVE = 1;
inline constexpr uint32_t DS3DMODE_DISABLE = 2;
inline constexpr float DS3D_DEFAULTMINDISTANCE = 1.0f;
inline constexpr float DS3D_DEFAULTMAXDISTANCE = 1e9f;
inline constexpr float DS3D_DEFAULTDISTANCEFACTOR = 1.0f;
inline constexpr float DS3D_DEFAULTROLLOFFFACTOR = 1.0f;
inline constexpr float DS3D_DEFAULTDOPPLERFACTOR = 1.0f;

// Property-set support bits.
inline constexpr uint32_t KSPROPERTY_SUPPORT_GET = 0x1;
inline constexpr uint32_t KSPROPERTY_SUPPORT_SET = 0x2;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

// ---- Records ---------------------------------------------------------------------------------------

struct SoundGuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};
using WAVEFORMATEX = WaveFormat;

// The description record kept its original size field: callers fill in 36 (or 20, the older record
// without the 3D algorithm); anything else is refused.
inline constexpr uint32_t kSoundBufferDescSize = 36;
inline constexpr uint32_t kSoundBufferDescSizeOld = 20;

struct SoundBufferDesc {
    uint32_t size = kSoundBufferDescSize;
    uint32_t flags = 0;
    uint32_t bufferBytes = 0;
    uint32_t reserved = 0;
    const WaveFormat* format = nullptr;
    SoundGuid algorithm3D{};
};
using DSBUFFERDESC = SoundBufferDesc;

struct SoundVector {
    float x = 0, y = 0, z = 0;
};

// ---- Objects -----------------------------------------------------------------------------------------

class DirectSound;
class DirectSoundBuffer;
class Sound3DBuffer;
class Sound3DListener;
class SoundPropertySet;
struct DirectSoundCore;
struct SoundBufferState;

// A primary or secondary buffer (IDirectSoundBuffer8). Shared handles keep the device's mixer alive.
class DirectSoundBuffer : public std::enable_shared_from_this<DirectSoundBuffer> {
public:
    ~DirectSoundBuffer();
    DirectSoundBuffer(const DirectSoundBuffer&) = delete;
    DirectSoundBuffer& operator=(const DirectSoundBuffer&) = delete;

    // Starts (or keeps) playing from the play cursor; DSBPLAY_LOOPING wraps at the end, otherwise
    // the buffer stops there and its cursor returns to 0. The primary buffer must be played looping.
    HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    // Stops; the play cursor stays where it is.
    HRESULT Stop();
    HRESULT GetStatus(uint32_t* status) const;
    // Byte offsets; the write cursor is the play cursor (nothing after it has been mixed yet).
    HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    // Offset below the buffer size, rounded down to a whole frame.
    HRESULT SetCurrentPosition(uint32_t offset);

    // Locks `bytes` from `offset` of the ring: region 1 runs to the buffer's end at most and region 2
    // continues from its start (null and 0 when not needed or when `ptr2` is null). The regions are
    // the buffer's contents copied out; Unlock copies back what was written, so the mixer never reads
    // half-written memory. Offsets at or past the size and sizes above it are refused.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* size1, void** ptr2,
                 uint32_t* size2, uint32_t flags);
    // Hands the regions of an earlier Lock back with the bytes written in each (at most what was
    // locked); pointers that no Lock gave out are refused.
    HRESULT Unlock(void* ptr1, uint32_t size1, void* ptr2, uint32_t size2);

    // Hundredths of a decibel, DSBVOLUME_MIN (silence) .. 0. Needs DSBCAPS_CTRLVOLUME.
    HRESULT SetVolume(int32_t volume);
    HRESULT GetVolume(int32_t* volume) const;
    // DSBPAN_LEFT .. DSBPAN_RIGHT: the other side is attenuated by that many hundredths of a
    // decibel. Needs DSBCAPS_CTRLPAN.
    HRESULT SetPan(int32_t pan);
    HRESULT GetPan(int32_t* pan) const;

    // Primary buffer only; setting needs DSSCL_PRIORITY. The mixer keeps the output's own rate.
    HRESULT SetFormat(const WaveFormat* format);
    HRESULT GetFormat(WaveFormat* format) const;

    // Buffers are never lost here; kept for the callers' recovery path.
    HRESULT Restore() { return DS_OK; }

    // The other interfaces of the object: the 3D buffer of a DSBCAPS_CTRL3D secondary buffer, the
    // listener of a DSBCAPS_CTRL3D primary buffer, the property set of a secondary buffer.
    // DSERR_NOINTERFACE when the buffer has none.
    HRESULT Get3DBuffer(std::shared_ptr<Sound3DBuffer>& out);
    HRESULT GetListener(std::shared_ptr<Sound3DListener>& out);
    HRESULT GetPropertySet(std::shared_ptr<SoundPropertySet>& out);

    uint32_t BufferBytes() const;
    uint32_t Flags() const;

private:
    friend class DirectSound;
    friend class Sound3DBuffer;
    struct PendingLock;
    DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, std::unique_ptr<SoundBufferState> state,
                uint32_t flags);

    std::shared_ptr<DirectSoundCore> m_core;
    std::unique_ptr<SoundBufferState> m_state; // null for the primary buffer
    uint32_t m_flags;
    std::vector<std::unique_ptr<PendingLock>> m_locks; // guarded by the core's lock
};

// The 3D settings of a secondary buffer (IDirectSound3DBuffer). `apply` is DS3D_IMMEDIATE or
// DS3D_DEFERRED (held until Sound3DListener::CommitDeferredSettings).
class Sound3DBuffer {
public:
    explicit Sound3DBuffer(std::shared_ptr<DirectSoundBuffer> buffer);

    HRESULT SetPosition(float x, float y, float z, uint32_t apply);
    HRESULT GetPosition(SoundVector* out) const;
    // Kept for the callers; nothing here shifts pitch by it.
    HRESULT SetVelocity(float x, float y, float z, uint32_t apply);
    HRESULT GetVelocity(SoundVector* out) const;
    // Within the minimum distance a buffer is heard at full volume; beyond it the gain falls as
    // (min / distance) ^ rolloff up to the maximum distance.
    HRESULT SetMinDistance(float distance, uint32_t apply);
    HRESULT GetMinDistance(float* out) const;
    HRESULT SetMaxDistance(float distance, uint32_t apply);
    HRESULT GetMaxDistance(float* out) const;
    HRESULT SetMode(uint32_t mode, uint32_t apply);
    HRESULT GetMode(uint32_t* out) const;
    // Sound cones are kept for the callers; no cone changes what is heard.
    HRESULT SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply);
    HRESULT SetConeOrientation(float x, float y, float z, uint32_t apply);
    HRESULT SetConeOutsideVolume(int32_t volume, uint32_t apply);

private:
    std::shared_ptr<DirectSoundBuffer> m_buffer;
};

// The listener of the primary buffer (IDirectSound3DListener).
class Sound3DListener {
public:
    explicit Sound3DListener(std::shared_ptr<DirectSoundCore> core);

    HRESULT SetPosition(float x, float y, float z, uint32_t apply);
    HRESULT GetPosition(SoundVector* out) const;
    HRESULT SetVelocity(float x, float y, float z, uint32_t apply);
    HRESULT GetVelocity(SoundVector* out) const;
    // Front and top vectors; the listener's right is top x front (left-handed, +z ahead).
    HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, uint32_t apply);
    HRESULT SetDistanceFactor(float factor, uint32_t apply);
    HRESULT GetDistanceFactor(float* out) const;
    HRESULT SetRolloffFactor(float factor, uint32_t apply);
    HRESULT GetRolloffFactor(float* out) const;
    HRESULT SetDopplerFactor(float factor, uint32_t apply);
    // Applies every deferred setting of the listener and of the device's 3D buffers at once.
    HRESULT CommitDeferredSettings();

private:
    std::shared_ptr<DirectSoundCore> m_core;
};

// A buffer's property set (IKsPropertySet). No property set, environmental audio included, is
// supported: QuerySupport gives no support bits and DSERR_UNSUPPORTED.
class SoundPropertySet {
public:
    HRESULT QuerySupport(const SoundGuid& set, uint32_t id, uint32_t* support);
    HRESULT Get(const SoundGuid& set, uint32_t id, void* instance, uint32_t instanceSize, void* data,
                uint32_t dataSize, uint32_t* returned);
    HRESULT Set(const SoundGuid& set, uint32_t id, void* instance, uint32_t instanceSize, void* data,
                uint32_t dataSize);
};

// The device (IDirectSound8).
class DirectSound {
public:
    ~DirectSound();
    DirectSound(const DirectSound&) = delete;
    DirectSound& operator=(const DirectSound&) = delete;

    // Opens the output. `device` must be null (the default device; there is no other).
    // DSERR_NODRIVER when no audio output can be opened, DSERR_ALREADYINITIALIZED the second time.
    HRESULT Initialize(const SoundGuid* device);
    // The window is not needed by the output; the level decides what the primary buffer allows.
    HRESULT SetCooperativeLevel(void* window, uint32_t level);
    // DSBCAPS_PRIMARYBUFFER gives the one primary buffer (size and format must be 0 and null);
    // otherwise a secondary buffer of `bufferBytes` (DSBSIZE_MIN .. DSBSIZE_MAX) in a PCM format of
    // 1 or 2 channels, 8 or 16 bits, rate DSBFREQUENCY_MIN .. MAX, block align channels x bits / 8.
    // A DSBCAPS_CTRL3D buffer must be mono. The buffer starts silent (zeros, 0x80 for 8 bits).
    HRESULT CreateSoundBuffer(const SoundBufferDesc* desc, std::shared_ptr<DirectSoundBuffer>& out);

    // The rate the mixer runs at (the output's).
    uint32_t OutputRate() const;

private:
    friend HRESULT CreateDirectSound(std::shared_ptr<DirectSound>& out);
    DirectSound();
    std::shared_ptr<DirectSoundCore> m_core;
};

// A device object that is not yet initialised (the class created before Initialize).
HRESULT CreateDirectSound(std::shared_ptr<DirectSound>& out);
// Creates and initialises in one go; on failure `out` stays empty.
HRESULT DirectSoundCreate8(const SoundGuid* device, std::shared_ptr<DirectSound>& out);

// Chooses the SDL audio driver the next output opens with (empty: SDL's own choice, which follows
// SDL_AUDIODRIVER). A name that SDL does not have makes the output fail as on a machine without
// sound.
void SetSoundDriverName(const std::string& name);

// While one lives, devices initialised from then on open no output and start no thread; the mixer
// runs only when `Mix` pulls it. Only one may be active at a time.
class PulledSoundOutput {
public:
    explicit PulledSoundOutput(uint32_t rate = 44100);
    ~PulledSoundOutput();
    PulledSoundOutput(const PulledSoundOutput&) = delete;
    PulledSoundOutput& operator=(const PulledSoundOutput&) = delete;

    // Mixes `frames` interleaved stereo frames from the newest device initialised under this
    // output (silence when there is none or it is gone).
    void Mix(int16_t* out, uint32_t frames);
    uint32_t Rate() const { return m_rate; }

private:
    uint32_t m_rate;
};

} // namespace plat
