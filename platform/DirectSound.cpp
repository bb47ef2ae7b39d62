/*
 * Implements DirectSound's device, buffers, 3D interfaces and listener on top of a software mixer.
 * A device must be initialised and given a cooperative level before it makes buffers. Initialising
 * creates the mixer and connects it either to an SDL output or to a pulled output, whose owner
 * asks for samples itself. Device, buffers and listener share one core, and settings the mixer
 * reads change under the mixer's lock. A buffer without sample state is the primary one: its
 * volume, pan, format and play state belong to the whole mix.
 */
#include "platform/DirectSound.h"

#include "platform/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat {

// What a device and all the buffers made from it share; buffers hold it, so the mixer and its output
// live as long as any of them.
struct DirectSoundCore {
    ~DirectSoundCore() { output.reset(); } // stop the thread before the mixer goes

    // Set last in Initialize and read without the mixer's lock: whoever sees true also finds the
    // mixer in place, and before that there is no mixer whose lock could be taken.
    std::atomic<bool> initialised{false};
    // Null until Initialize succeeds.
    std::unique_ptr<Mixer> mixer;
    // Stays null when a pulled output is in use; no output is started then, and
    // PulledSoundOutput::Mix drives the mixer.
    std::unique_ptr<MixerOutput> output;
    // Guarded by the mixer's lock.
    uint32_t cooperativeLevel = 0;
    // What SetFormat stores and GetFormat reports for the primary buffer. The mixer runs at its
    // output's rate, not at this one. The default agrees with itself: 2 channels of 8 bits make 2
    // bytes a frame, and 22050 frames a second make 44100 bytes.
    WaveFormat primaryFormat{WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
    bool primaryPlaying = false;
    // Weak because the buffer holds the core: a strong pointer back would keep both alive for
    // good.
    std::weak_ptr<DirectSoundBuffer> primary;
};

namespace {

// Guards the two pointers below.
std::mutex gPulledMutex;
// Not owned: the output registers itself here when constructed and clears the pointer when
// destroyed.
PulledSoundOutput* gPulled = nullptr;
// The device that the pulled output plays, the last one initialised while that output exists.
// Weak, so the output does not keep a released device alive.
std::weak_ptr<DirectSoundCore> gPulledCore;

bool ValidApply(uint32_t apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }

// DSERR_BADFORMAT for what the mixer cannot play, DSERR_INVALIDPARAM for a record that contradicts
// itself (the mixer reads frames by block align, so it must match).
HRESULT CheckPcmFormat(const WaveFormat& format)
{
    if (format.formatTag != WAVE_FORMAT_PCM || (format.channels != 1 && format.channels != 2) ||
        (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        format.samplesPerSec < DSBFREQUENCY_MIN || format.samplesPerSec > DSBFREQUENCY_MAX)
        return DSERR_BADFORMAT;
    // For 16-bit stereo at 22050 Hz the block align must be 2 * 16 / 8 = 4 and the byte rate 4 *
    // 22050 = 88200.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8 ||
        format.avgBytesPerSec != format.blockAlign * format.samplesPerSec)
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

} // namespace

// Gives a code without a name here as eight hex digits, so that a log still shows its value.
std::string DsResultName(HRESULT hr)
{
    switch (hr) {
    case DS_OK: return "DS_OK";
    case DSERR_GENERIC: return "DSERR_GENERIC";
    case DSERR_UNSUPPORTED: return "DSERR_UNSUPPORTED";
    case DSERR_NOINTERFACE: return "DSERR_NOINTERFACE";
    case DSERR_OUTOFMEMORY: return "DSERR_OUTOFMEMORY";
    case DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
    case DSERR_ALLOCATED: return "DSERR_ALLOCATED";
    case DSERR_CONTROLUNAVAIL: return "DSERR_CONTROLUNAVAIL";
    case DSERR_INVALIDCALL: return "DSERR_INVALIDCALL";
    case DSERR_PRIOLEVELNEEDED: return "DSERR_PRIOLEVELNEEDED";
    case DSERR_BADFORMAT: return "DSERR_BADFORMAT";
    case DSERR_NODRIVER: return "DSERR_NODRIVER";
    case DSERR_ALREADYINITIALIZED: return "DSERR_ALREADYINITIALIZED";
    case DSERR_BUFFERLOST: return "DSERR_BUFFERLOST";
    case DSERR_UNINITIALIZED: return "DSERR_UNINITIALIZED";
    default: break;
    }
    // The hex form needs 11 characters: "0x", eight digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(hr));
    return text;
}

// ---- Device ------------------------------------------------------------------------------------------

DirectSound::DirectSound() : m_core(std::make_shared<DirectSoundCore>()) {}

DirectSound::~DirectSound() = default;

// The device comes out uninitialised; until Initialize succeeds, SetCooperativeLevel and
// CreateSoundBuffer answer DSERR_UNINITIALIZED.
HRESULT CreateDirectSound(std::shared_ptr<DirectSound>& out)
{
    out.reset(new DirectSound());
    return DS_OK;
}

// Creates and initialises in one step. The device reaches `out` only after both succeed, so a
// failure leaves `out` null.
HRESULT DirectSoundCreate8(const SoundGuid* device, std::shared_ptr<DirectSound>& out)
{
    out.reset();
    std::shared_ptr<DirectSound> created;
    CreateDirectSound(created);
    const HRESULT hr = created->Initialize(device);
    if (DsFailed(hr))
        return hr;
    out = std::move(created);
    return DS_OK;
}

// Works once per device. A failure leaves the core as it was, so the call may be tried again.
HRESULT DirectSound::Initialize(const SoundGuid* device)
{
    if (m_core->initialised)
        return DSERR_ALREADYINITIALIZED;
    if (device)
        return DSERR_NODRIVER; // only the default device exists here

    {
        // A pulled output that exists at this moment takes precedence over SDL. The lock is held
        // until the core is registered, so the output cannot go away in between. A second device
        // initialised here replaces the first as the one being pulled.
        std::lock_guard<std::mutex> lock(gPulledMutex);
        if (gPulled) {
            m_core->mixer = std::make_unique<Mixer>(gPulled->Rate());
            gPulledCore = m_core;
            m_core->initialised = true;
            return DS_OK;
        }
    }

    HRESULT hr = DS_OK;
    std::unique_ptr<MixerOutput> output = OpenSdlMixerOutput(hr);
    if (!output)
        return hr;
    // The order matters: the mixer needs the output's rate, and Start receives a raw pointer to
    // the mixer, which must exist by then and outlive the output.
    m_core->mixer = std::make_unique<Mixer>(output->Rate());
    m_core->output = std::move(output);
    m_core->output->Start(m_core->mixer.get());
    m_core->initialised = true;
    return DS_OK;
}

// The window is ignored. The level decides what is allowed later: any level for creating buffers,
// DSSCL_PRIORITY or above for setting the primary format.
HRESULT DirectSound::SetCooperativeLevel(void* /*window*/, uint32_t level)
{
    if (!m_core->initialised)
        return DSERR_UNINITIALIZED;
    if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    m_core->cooperativeLevel = level;
    return DS_OK;
}

// Returns 0 before Initialize, when there is no mixer to ask.
uint32_t DirectSound::OutputRate() const
{
    return m_core->initialised ? m_core->mixer->Rate() : 0;
}

// Makes a secondary buffer with its own samples, or hands out the device's single primary buffer.
// `out` is null after every failure.
HRESULT DirectSound::CreateSoundBuffer(const SoundBufferDesc* desc, std::shared_ptr<DirectSoundBuffer>& out)
{
    // Must come before the lock below: if this drops the last reference to a secondary buffer,
    // that buffer's destructor takes the same mutex, which is not recursive.
    out.reset();
    if (!m_core->initialised)
        return DSERR_UNINITIALIZED;
    if (!desc || (desc->size != kSoundBufferDescSize && desc->size != kSoundBufferDescSizeOld))
        return DSERR_INVALIDPARAM;

    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    // 0 is the starting value, below every level SetCooperativeLevel accepts, so it means that no
    // level has been set.
    if (m_core->cooperativeLevel == 0)
        return DSERR_PRIOLEVELNEEDED;

    if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->bufferBytes != 0 || desc->format)
            return DSERR_INVALIDPARAM;
        // While a primary buffer is alive, further requests share it, and it keeps the flags it
        // was first created with.
        if (auto existing = m_core->primary.lock()) {
            out = std::move(existing);
            return DS_OK;
        }
        // The null state is what marks a buffer as primary in every method below.
        out.reset(new DirectSoundBuffer(m_core, nullptr, desc->flags));
        m_core->primary = out;
        return DS_OK;
    }

    if (!desc->format || desc->bufferBytes < DSBSIZE_MIN || desc->bufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    const HRESULT formatResult = CheckPcmFormat(*desc->format);
    if (DsFailed(formatResult))
        return formatResult;
    if ((desc->flags & DSBCAPS_CTRL3D) && desc->format->channels != 1)
        return DSERR_INVALIDPARAM; // 3D buffers are mono

    auto state = std::make_unique<SoundBufferState>();
    state->format = *desc->format;
    // Plain PCM has no extra format bytes, so whatever the caller left in this field is dropped.
    state->format.extraSize = 0;
    state->flags = desc->flags;
    // Fills the buffer with silence: 8-bit samples are unsigned with their middle at 0x80, 16-bit
    // ones are signed with their middle at 0.
    state->data.assign(desc->bufferBytes, desc->format->bitsPerSample == 8 ? 0x80 : 0x00);
    // Whole frames only: 1002 bytes of 4-byte frames give 250 frames, and the last 2 bytes are not
    // counted.
    state->frames = desc->bufferBytes / desc->format->blockAlign;
    // The mixer gets a plain pointer; the buffer owns the state and takes it out of the mixer in
    // its destructor.
    m_core->mixer->Add(state.get());
    out.reset(new DirectSoundBuffer(m_core, std::move(state), desc->flags));
    return DS_OK;
}

// ---- Buffers -----------------------------------------------------------------------------------------

struct DirectSoundBuffer::PendingLock {
    // A copy the caller writes into, so the mixer goes on reading the buffer's own bytes until
    // Unlock copies the new ones over.
    std::vector<uint8_t> bytes; // region 1 then region 2
    // Where region 1 starts in the buffer; region 2 needs no offset because it starts at byte 0.
    uint32_t offset1 = 0;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
};

DirectSoundBuffer::DirectSoundBuffer(std::shared_ptr<DirectSoundCore> core, std::unique_ptr<SoundBufferState> state,
                         uint32_t flags)
    : m_core(std::move(core)), m_state(std::move(state)), m_flags(flags)
{
}

// The state must leave the mixer, under its lock, before the members are destroyed; otherwise the
// mixing thread could read freed samples. The primary buffer was never added.
DirectSoundBuffer::~DirectSoundBuffer()
{
    if (m_state) {
        std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
        m_core->mixer->Remove(m_state.get());
    }
}

uint32_t DirectSoundBuffer::BufferBytes() const
{
    return m_state ? static_cast<uint32_t>(m_state->data.size()) : 0;
}

uint32_t DirectSoundBuffer::Flags() const { return m_flags; }

// Leaves the position alone, as Stop does, so playing after a stop resumes there;
// SetCurrentPosition(0) rewinds. The primary buffer accepts looping play only, and for it just a
// flag is kept.
HRESULT DirectSoundBuffer::Play(uint32_t reserved, uint32_t priority, uint32_t flags)
{
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (!m_state) {
        if (!(flags & DSBPLAY_LOOPING))
            return DSERR_INVALIDPARAM;
        m_core->primaryPlaying = true;
        return DS_OK;
    }
    m_state->playing = true;
    m_state->looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::Stop()
{
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (!m_state)
        m_core->primaryPlaying = false;
    else
        m_state->playing = false;
    return DS_OK;
}

// Looping is reported only together with playing: a stopped buffer answers 0 even if it last
// played looped.
HRESULT DirectSoundBuffer::GetStatus(uint32_t* status) const
{
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (!m_state) {
        *status = m_core->primaryPlaying ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
        return DS_OK;
    }
    *status = 0;
    if (m_state->playing)
        *status = DSBSTATUS_PLAYING | (m_state->looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// Both cursors get the same value, and either pointer may be null. The primary buffer answers 0.
HRESULT DirectSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const
{
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    const uint32_t cursor = m_state ? m_state->PlayCursorBytes() : 0;
    if (play)
        *play = cursor;
    if (write)
        *write = cursor;
    return DS_OK;
}

HRESULT DirectSoundBuffer::SetCurrentPosition(uint32_t offset)
{
    if (!m_state)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (offset >= m_state->data.size())
        return DSERR_INVALIDPARAM;
    // The frame number goes into the upper 32 bits and the lower half becomes zero. The offset is
    // rounded down to a whole frame: byte 102 with 4-byte frames is frame 25, which starts at byte
    // 100. Widening before the shift keeps the number from being shifted out.
    m_state->position = static_cast<uint64_t>(offset / m_state->format.blockAlign) << 32;
    return DS_OK;
}

// Hands out a copy of a stretch that may wrap past the end. With 1000 bytes, offset 900 and 300
// bytes asked for, region 1 is 100 bytes from 900 and region 2 is 200 bytes from 0.
HRESULT DirectSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** ptr1, uint32_t* size1, void** ptr2,
                          uint32_t* size2, uint32_t flags)
{
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (!m_state) // the primary buffer is ours to mix into, never the game's
        return m_core->cooperativeLevel == DSSCL_WRITEPRIMARY ? DSERR_UNSUPPORTED : DSERR_PRIOLEVELNEEDED;
    if (!ptr1 || !size1 || (ptr2 && !size2))
        return DSERR_INVALIDPARAM;
    const uint32_t size = static_cast<uint32_t>(m_state->data.size());
    // Replaces the caller's offset. Both flags are applied before the range check, so that it
    // tests the values really used.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        offset = m_state->PlayCursorBytes();
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;

    auto pending = std::make_unique<PendingLock>();
    pending->offset1 = offset;
    pending->size1 = std::min(bytes, size - offset);
    // A caller that passes no second pointer gets region 1 alone; the wrapped part is left out of
    // the lock.
    pending->size2 = ptr2 ? bytes - pending->size1 : 0;
    pending->bytes.resize(static_cast<size_t>(pending->size1) + pending->size2);
    // The copy starts with the current samples, so bytes the caller counts as written but did not
    // touch go back with the values they had here.
    std::memcpy(pending->bytes.data(), m_state->data.data() + offset, pending->size1);
    std::memcpy(pending->bytes.data() + pending->size1, m_state->data.data(), pending->size2);

    *ptr1 = pending->bytes.data();
    *size1 = pending->size1;
    if (ptr2) {
        *ptr2 = pending->size2 ? pending->bytes.data() + pending->size1 : nullptr;
        *size2 = pending->size2;
    }
    // Several locks may be open at once. Each one sits in its own allocation, so the pointers
    // handed out stay valid when this list grows or shrinks.
    m_locks.push_back(std::move(pending));
    return DS_OK;
}

// Finds the lock by its region 1 pointer and copies back only as many bytes as the caller says it
// wrote. A refused call leaves the lock open, so it can be repeated with correct arguments.
HRESULT DirectSoundBuffer::Unlock(void* ptr1, uint32_t size1, void* ptr2, uint32_t size2)
{
    if (!m_state)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    auto it = std::find_if(m_locks.begin(), m_locks.end(), [&](const std::unique_ptr<PendingLock>& p) {
        return ptr1 && p->bytes.data() == ptr1;
    });
    if (it == m_locks.end())
        return DSERR_INVALIDPARAM;
    const PendingLock& pending = **it;
    const void* region2 = pending.size2 ? pending.bytes.data() + pending.size1 : nullptr;
    // The sizes may be smaller than what was locked but not larger, and the second pointer is
    // checked only when bytes in region 2 were written.
    if (size1 > pending.size1 || size2 > pending.size2 || (size2 > 0 && ptr2 != region2))
        return DSERR_INVALIDPARAM;

    // For the lock of 300 bytes at 900 in a 1000-byte buffer, a `size1` of 50 changes bytes 900 to
    // 949 only, and a `size2` of 200 changes bytes 0 to 199.
    std::memcpy(m_state->data.data() + pending.offset1, pending.bytes.data(), size1);
    std::memcpy(m_state->data.data(), pending.bytes.data() + pending.size1, size2);
    m_locks.erase(it);
    return DS_OK;
}

// On the primary buffer this sets the master volume of the whole mix; a secondary buffer changes
// only its own.
HRESULT DirectSoundBuffer::SetVolume(int32_t volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    (m_state ? m_state->volume : m_core->mixer->masterVolume) = volume;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetVolume(int32_t* volume) const
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (!volume)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    *volume = m_state ? m_state->volume : m_core->mixer->masterVolume;
    return DS_OK;
}

// As with the volume, the primary buffer's pan is the master pan.
HRESULT DirectSoundBuffer::SetPan(int32_t pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    (m_state ? m_state->pan : m_core->mixer->masterPan) = pan;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetPan(int32_t* pan) const
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (!pan)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    *pan = m_state ? m_state->pan : m_core->mixer->masterPan;
    return DS_OK;
}

// Primary buffer only: a secondary buffer's format is fixed when it is created, since its samples
// and frame count depend on it.
HRESULT DirectSoundBuffer::SetFormat(const WaveFormat* format)
{
    if (m_state)
        return DSERR_INVALIDCALL;
    if (!format)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    if (m_core->cooperativeLevel < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    const HRESULT hr = CheckPcmFormat(*format);
    if (DsFailed(hr))
        return hr;
    m_core->primaryFormat = *format;
    m_core->primaryFormat.extraSize = 0;
    return DS_OK;
}

HRESULT DirectSoundBuffer::GetFormat(WaveFormat* format) const
{
    if (!format)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    *format = m_state ? m_state->format : m_core->primaryFormat;
    return DS_OK;
}

// Each call makes a new object over the same 3D parameters. It holds this buffer, so the state
// stays alive as long as the 3D object does.
HRESULT DirectSoundBuffer::Get3DBuffer(std::shared_ptr<Sound3DBuffer>& out)
{
    out.reset();
    if (!m_state || !(m_flags & DSBCAPS_CTRL3D))
        return DSERR_NOINTERFACE;
    out = std::make_shared<Sound3DBuffer>(shared_from_this());
    return DS_OK;
}

// The listener comes only from a primary buffer made with DSBCAPS_CTRL3D. It holds the core, not
// the buffer, so it goes on working after the primary buffer is released.
HRESULT DirectSoundBuffer::GetListener(std::shared_ptr<Sound3DListener>& out)
{
    out.reset();
    if (m_state || !(m_flags & DSBCAPS_CTRL3D))
        return DSERR_NOINTERFACE;
    out = std::make_shared<Sound3DListener>(m_core);
    return DS_OK;
}

// Secondary buffers do give out a property set, but it reports every property as unsupported.
HRESULT DirectSoundBuffer::GetPropertySet(std::shared_ptr<SoundPropertySet>& out)
{
    out.reset();
    if (!m_state)
        return DSERR_NOINTERFACE;
    out = std::make_shared<SoundPropertySet>();
    return DS_OK;
}

// ---- 3D buffer -----------------------------------------------------------------------------------------

Sound3DBuffer::Sound3DBuffer(std::shared_ptr<DirectSoundBuffer> buffer) : m_buffer(std::move(buffer)) {}

namespace {

// Shared path of the 3D buffer's setters: checks `apply`, then makes the change under the mixer's
// lock. Deferred changes wait for the listener's CommitDeferredSettings.
template <typename F>
HRESULT Change3D(DirectSoundCore& core, SoundBufferState& state, uint32_t apply, F&& change)
{
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(core.mixer->Mutex());
    state.params3D.Change(apply, change);
    return DS_OK;
}

} // namespace

// Variadic because the preprocessor splits arguments at commas inside braces: `{x, y, z}` in a
// body would otherwise count as several arguments.
#define PLAT_CHANGE_3D(apply, ...)                                                                   \
    Change3D(*m_buffer->m_core, *m_buffer->m_state, apply, [&](Sound3DParams & p) __VA_ARGS__)

HRESULT Sound3DBuffer::SetPosition(float x, float y, float z, uint32_t apply)
{
    return PLAT_CHANGE_3D(apply, { p.position = {x, y, z}; });
}

HRESULT Sound3DBuffer::SetVelocity(float x, float y, float z, uint32_t apply)
{
    return PLAT_CHANGE_3D(apply, { p.velocity = {x, y, z}; });
}

HRESULT Sound3DBuffer::SetMinDistance(float distance, uint32_t apply)
{
    return PLAT_CHANGE_3D(apply, { p.minDistance = distance; });
}

HRESULT Sound3DBuffer::SetMaxDistance(float distance, uint32_t apply)
{
    return PLAT_CHANGE_3D(apply, { p.maxDistance = distance; });
}

HRESULT Sound3DBuffer::SetMode(uint32_t mode, uint32_t apply)
{
    if (mode > DS3DMODE_DISABLE)
        return DSERR_INVALIDPARAM;
    return PLAT_CHANGE_3D(apply, { p.mode = mode; });
}

// Angles are in degrees, and the inner cone must fit in the outer one: 90 inside 180 is accepted,
// 180 inside 90 is refused.
HRESULT Sound3DBuffer::SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply)
{
    if (inside > 360 || outside > 360 || inside > outside)
        return DSERR_INVALIDPARAM;
    // Both angles go in one change, so an inner angle is never paired with an outer one it was not
    // checked against.
    return PLAT_CHANGE_3D(apply, {
        p.coneInside = inside;
        p.coneOutside = outside;
    });
}

HRESULT Sound3DBuffer::SetConeOrientation(float x, float y, float z, uint32_t apply)
{
    return PLAT_CHANGE_3D(apply, { p.coneOrientation = {x, y, z}; });
}

HRESULT Sound3DBuffer::SetConeOutsideVolume(int32_t volume, uint32_t apply)
{
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    return PLAT_CHANGE_3D(apply, { p.coneOutsideVolume = volume; });
}

#undef PLAT_CHANGE_3D

// Body of the getters below. It reads the live values, so a deferred change does not show until it
// is committed.
#define PLAT_GET_3D(out, field)                                                                      \
    do {                                                                                             \
        if (!(out))                                                                                  \
            return DSERR_INVALIDPARAM;                                                               \
        std::lock_guard<std::mutex> lock(m_buffer->m_core->mixer->Mutex());                          \
        *(out) = m_buffer->m_state->params3D.live.field;                                             \
        return DS_OK;                                                                                \
    } while (false)

HRESULT Sound3DBuffer::GetPosition(SoundVector* out) const { PLAT_GET_3D(out, position); }
HRESULT Sound3DBuffer::GetVelocity(SoundVector* out) const { PLAT_GET_3D(out, velocity); }
HRESULT Sound3DBuffer::GetMinDistance(float* out) const { PLAT_GET_3D(out, minDistance); }
HRESULT Sound3DBuffer::GetMaxDistance(float* out) const { PLAT_GET_3D(out, maxDistance); }
HRESULT Sound3DBuffer::GetMode(uint32_t* out) const { PLAT_GET_3D(out, mode); }

#undef PLAT_GET_3D

// ---- Listener ----------------------------------------------------------------------------------------

Sound3DListener::Sound3DListener(std::shared_ptr<DirectSoundCore> core) : m_core(std::move(core)) {}

namespace {

template <typename F>
HRESULT ChangeListener(DirectSoundCore& core, uint32_t apply, F&& change)
{
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(core.mixer->Mutex());
    core.mixer->Listener().Change(apply, change);
    return DS_OK;
}

// Runs `read` on the live listener values under the mixer's lock, so a vector is copied whole and
// not halfway through a change.
template <typename T, typename F>
HRESULT GetListenerValue(DirectSoundCore& core, T* out, F&& read)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(core.mixer->Mutex());
    *out = read(core.mixer->Listener().live);
    return DS_OK;
}

} // namespace

HRESULT Sound3DListener::SetPosition(float x, float y, float z, uint32_t apply)
{
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) { p.position = {x, y, z}; });
}

HRESULT Sound3DListener::GetPosition(SoundVector* out) const
{
    return GetListenerValue(*m_core, out, [](const SoundListenerParams& p) { return p.position; });
}

HRESULT Sound3DListener::SetVelocity(float x, float y, float z, uint32_t apply)
{
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) { p.velocity = {x, y, z}; });
}

HRESULT Sound3DListener::GetVelocity(SoundVector* out) const
{
    return GetListenerValue(*m_core, out, [](const SoundListenerParams& p) { return p.velocity; });
}

HRESULT Sound3DListener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                        uint32_t apply)
{
    // Front and top change together, so the mixer does not see one new axis beside an old one.
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) {
        p.front = {fx, fy, fz};
        p.top = {tx, ty, tz};
    });
}

HRESULT Sound3DListener::SetDistanceFactor(float factor, uint32_t apply)
{
    // Written as a negated comparison so that NaN is refused too; `factor <= 0.0f` would let it
    // through.
    if (!(factor > 0.0f))
        return DSERR_INVALIDPARAM;
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) { p.distanceFactor = factor; });
}

HRESULT Sound3DListener::GetDistanceFactor(float* out) const
{
    return GetListenerValue(*m_core, out, [](const SoundListenerParams& p) { return p.distanceFactor; });
}

HRESULT Sound3DListener::SetRolloffFactor(float factor, uint32_t apply)
{
    // The negation also refuses NaN here, as it does for the Doppler factor below.
    if (!(factor >= 0.0f && factor <= 10.0f))
        return DSERR_INVALIDPARAM;
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) { p.rolloffFactor = factor; });
}

HRESULT Sound3DListener::GetRolloffFactor(float* out) const
{
    return GetListenerValue(*m_core, out, [](const SoundListenerParams& p) { return p.rolloffFactor; });
}

HRESULT Sound3DListener::SetDopplerFactor(float factor, uint32_t apply)
{
    if (!(factor >= 0.0f && factor <= 10.0f))
        return DSERR_INVALIDPARAM;
    return ChangeListener(*m_core, apply, [&](SoundListenerParams& p) { p.dopplerFactor = factor; });
}

// Applies the waiting changes under a single hold of the mixer's lock, so that they take effect
// together.
HRESULT Sound3DListener::CommitDeferredSettings()
{
    std::lock_guard<std::mutex> lock(m_core->mixer->Mutex());
    m_core->mixer->CommitDeferred();
    return DS_OK;
}

// ---- Property set ------------------------------------------------------------------------------------

HRESULT SoundPropertySet::QuerySupport(const SoundGuid& /*set*/, uint32_t /*id*/, uint32_t* support)
{
    // The support mask is cleared as well, so a caller that looks only at the mask also finds
    // nothing supported.
    if (!support)
        return DSERR_INVALIDPARAM;
    *support = 0;
    return DSERR_UNSUPPORTED;
}

HRESULT SoundPropertySet::Get(const SoundGuid& /*set*/, uint32_t /*id*/, void* /*instance*/,
                              uint32_t /*instanceSize*/, void* /*data*/, uint32_t /*dataSize*/,
                              uint32_t* returned)
{
    if (returned)
        *returned = 0;
    return DSERR_UNSUPPORTED;
}

HRESULT SoundPropertySet::Set(const SoundGuid& /*set*/, uint32_t /*id*/, void* /*instance*/,
                              uint32_t /*instanceSize*/, void* /*data*/, uint32_t /*dataSize*/)
{
    return DSERR_UNSUPPORTED;
}

// ---- Pulled output -------------------------------------------------------------------------------------

PulledSoundOutput::PulledSoundOutput(uint32_t rate) : m_rate(rate)
{
    // Only devices initialised from now on play into this output. Clearing the core keeps a device
    // of an earlier output from being pulled by this one.
    std::lock_guard<std::mutex> lock(gPulledMutex);
    gPulled = this;
    gPulledCore.reset();
}

PulledSoundOutput::~PulledSoundOutput()
{
    std::lock_guard<std::mutex> lock(gPulledMutex);
    // If a newer output has replaced this one, the registration belongs to it and must stay.
    if (gPulled == this) {
        gPulled = nullptr;
        gPulledCore.reset();
    }
}

// Fills `out` with interleaved 16-bit stereo, so it must hold two samples per frame: 512 frames
// take 1024 values.
void PulledSoundOutput::Mix(int16_t* out, uint32_t frames)
{
    // This strong reference keeps the mixer alive during the mix even if the last device or buffer
    // is released meanwhile. It is declared outside the locked block, so a core that ends here is
    // destroyed without the global lock held.
    std::shared_ptr<DirectSoundCore> core;
    {
        std::lock_guard<std::mutex> lock(gPulledMutex);
        core = gPulledCore.lock();
    }
    // With no device initialised, or after it and its buffers are gone, the caller gets silence,
    // not stale memory.
    if (!core) {
        std::fill(out, out + static_cast<size_t>(frames) * 2, int16_t{0});
        return;
    }
    core->mixer->Mix(out, frames);
}

} // namespace plat
