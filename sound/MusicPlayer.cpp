#include "sound/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/GameClock.h"
#include "core/VyrnUtil.h"
#include "platform/Clock.h"
#include "files/GroupFile.h"
#include "sound/SoundEngine.h"
#include "sound/SoundFile.h"
#include "sound/SoundStream.h"

std::atomic<bool> gSoundThreadStop{false};
plat::CriticalSection gSoundUpdateLock;

namespace {

constexpr int32_t kMusicPriority = 20;
// Mute bit 3 and the real-time clock: music plays on through pauses.
constexpr uint8_t kMusicGroup = 3;
constexpr uint8_t kMusicVolumeIndex = 1;
// Less of a fade than this has not been heard (and is below what the float fade end resolves).
constexpr float kFadeUnmovedSeconds = 0.005f;

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

MusicPlayer::~MusicPlayer()
{
    Shutdown();
}

uint16_t MusicPlayer::AddTrack(const std::string& fileName, float volume, bool fromStart)
{
    GroupFile* file = GroupFileOpen(fileName);
    if (!file)
        return 0;
    MusicTrack track;
    track.data.resize(GroupFileSize(file));
    track.size = GroupFileRead(file, track.data.data(), static_cast<uint32_t>(track.data.size()));
    GroupFileClose(file);
    track.data.resize(track.size);

    WaveHeader header;
    WaveHeaderError error = WaveHeaderError::None;
    if (!ParseWaveHeader(header, track.data.data(), track.data.size(), &error)) {
        DebugPrint("Music track %s refused: %s\n", fileName.c_str(), WaveHeaderErrorText(error));
        return 0;
    }
    if (header.m_uBytesPerSecond == 0) {
        DebugPrint("Music track %s refused: bytes per second is 0\n", fileName.c_str());
        return 0;
    }
    // The header's data size is the decoded PCM's, not what follows it in the file.
    const uint32_t pcmBytes = ReadU32(track.data.data() + 40);
    track.length = static_cast<float>(static_cast<double>(pcmBytes) / header.m_uBytesPerSecond);
    track.volume = volume;
    track.sampleRate = header.m_uSampleRate;
    track.bits = static_cast<uint8_t>(header.m_uBitsPerSample);
    track.stereo = header.m_uChannels == 2 ? 1 : 0;
    track.fromStart = fromStart ? 1 : 0;
    m_tracks.push_back(std::move(track));
    return static_cast<uint16_t>(m_tracks.size());
}

void MusicPlayer::PlayTrack(uint16_t n)
{
    if (n == m_uCurrentTrack) {
        // Asked back while fading away (a cut-scene skipped within the fade): the fade turns round
        // from where it stands, or the scene would keep the cut-scene's music.
        if (m_uIncomingVoice != 0)
            TurnFadeBack();
        return;
    }
    if (n == m_uIncomingTrack && m_uIncomingVoice != 0)
        return;
    // A number that names no track would read past the track list.
    if (n == 0 || n > m_tracks.size())
        return;

    m_fFadeDuration = kMusicFadeSeconds;
    if (m_uCurrentTrack == 0) {
        m_fFadeEnd = 0.0f;
        m_fFadeDuration = 0.0f;
        StartTrack(n, Slot::Current);
        return;
    }
    if (m_uIncomingVoice != 0) {
        // A second change within the fade: the oldest track goes at once.
        SoundStop(m_uCurrentVoice);
        m_uCurrentVoice = m_uIncomingVoice;
        m_uCurrentTrack = m_uIncomingTrack;
        m_uIncomingVoice = 0;
        m_uIncomingTrack = 0;
    }
    m_fFadeEnd = static_cast<float>(GetRealTime() + kMusicFadeSeconds);
    StartTrack(n, Slot::Incoming);
}

void MusicPlayer::TurnFadeBack()
{
    const double now = GetRealTime();
    const float left = m_fFadeDuration > 0.0f
                           ? std::clamp(static_cast<float>((m_fFadeEnd - now) / m_fFadeDuration), 0.0f, 1.0f)
                           : 0.0f;
    if ((1.0f - left) * m_fFadeDuration < kFadeUnmovedSeconds) {
        // The fade had hardly moved: the newcomer goes and the track plays on whole.
        SoundStop(m_uIncomingVoice);
        m_uIncomingVoice = 0;
        m_uIncomingTrack = 0;
        m_fFadeEnd = 0.0f;
        return;
    }
    std::swap(m_uCurrentVoice, m_uIncomingVoice);
    std::swap(m_uCurrentTrack, m_uIncomingTrack);
    // The returning track stands at `left` of its volume: the new fade starts there.
    m_fFadeEnd = static_cast<float>(now + (1.0f - left) * m_fFadeDuration);
}

void MusicPlayer::StartTrack(uint16_t n, Slot slot)
{
    MusicTrack& track = m_tracks[n - 1];
    gStreamSampleRate = static_cast<int32_t>(track.sampleRate);
    gStreamBitsPerSample = track.bits;
    const uint32_t id = SoundPlay("MUSIC TRACK", kMusicVoiceFlags | (track.stereo ? SOUND_VOICE_STEREO_STREAM : 0));
    if (SoundVoice* v = SoundGetVoice(id)) {
        v->SoundVolumeIndex = kMusicVolumeIndex;
        v->m_iPriority = kMusicPriority;
        v->m_uGroup = kMusicGroup;
        // The next Update gives it its volume.
        v->m_fVolume = 0.0f;
        SoundQueueStartCommand(id);
        SoundQueueStreamChunk(id, track.data.data(), track.data.size());
        SoundQueueRepeat(id);
        if (!track.fromStart && track.length > 0.0f) {
            const double now = GetRealTime();
            const double length = track.length;
            SoundStartAt(SOUND_VOICE_LOOP, id, now - std::floor(now / length) * length);
        } else {
            SoundStart(SOUND_VOICE_LOOP, id);
        }
    }
    if (slot == Slot::Current) {
        m_uCurrentVoice = static_cast<uint16_t>(id);
        m_uCurrentTrack = n;
    } else {
        m_uIncomingVoice = static_cast<uint16_t>(id);
        m_uIncomingTrack = n;
    }
}

void MusicPlayer::Update()
{
    const double now = GetRealTime();
    if (m_fFadeEnd != 0.0f && now > m_fFadeEnd) {
        SoundStop(m_uCurrentVoice);
        m_uCurrentVoice = m_uIncomingVoice;
        m_uCurrentTrack = m_uIncomingTrack;
        m_uIncomingVoice = 0;
        m_uIncomingTrack = 0;
        m_fFadeEnd = 0.0f;
    }
    UpdateVolumes();
}

void MusicPlayer::SetVoiceVolume(uint16_t voice, float volume)
{
    if (SoundVoice* v = SoundGetVoice(voice))
        v->m_fVolume = std::max(volume, 0.0f);
}

void MusicPlayer::UpdateVolumes()
{
    const double now = GetRealTime();
    auto trackVolume = [this](uint16_t n) { return n >= 1 && n <= m_tracks.size() ? m_tracks[n - 1].volume : 0.0f; };
    if (m_fFadeEnd > now) {
        const float f = m_fFadeDuration > 0.0f
                            ? std::clamp(static_cast<float>((m_fFadeEnd - now) / m_fFadeDuration), 0.0f, 1.0f)
                            : 0.0f;
        if (m_uCurrentTrack != 0)
            SetVoiceVolume(m_uCurrentVoice, trackVolume(m_uCurrentTrack) * f);
        if (m_uIncomingTrack != 0)
            SetVoiceVolume(m_uIncomingVoice, (1.0f - f) * trackVolume(m_uIncomingTrack));
    } else if (m_uCurrentTrack != 0) {
        SetVoiceVolume(m_uCurrentVoice, trackVolume(m_uCurrentTrack));
    }
}

void MusicPlayer::Shutdown()
{
    if (m_pUpdateThread) {
        gSoundThreadStop = true;
        m_pUpdateThread->Join();
        m_pUpdateThread.reset();
        gSoundThreadStop = false;
    }
    // The music voices decode from the track data in place: they go before the data does.
    if (m_uIncomingVoice)
        SoundStop(m_uIncomingVoice);
    if (m_uCurrentVoice)
        SoundStop(m_uCurrentVoice);
    m_uCurrentVoice = m_uCurrentTrack = m_uIncomingVoice = m_uIncomingTrack = 0;
    m_fFadeEnd = 0.0f;
    m_tracks.clear();
    m_tracks.shrink_to_fit();
}

bool MusicPlayer::StartUpdateThread()
{
    if (m_pUpdateThread)
        return false;
    // Cleared before the start: a stale stop flag would end the new thread at once.
    gSoundThreadStop = false;
    m_pUpdateThread = std::make_unique<plat::Thread>();
    if (!m_pUpdateThread->Start([] { SoundUpdateThreadProc(nullptr); })) {
        m_pUpdateThread.reset();
        return false;
    }
    return true;
}

void SoundUpdateThreadStep()
{
    const double now = GetRealTime();
    plat::CriticalSectionLock lock(gSoundUpdateLock);
    if (now > gSoundLastUpdateTime.load() + kSoundUpdateInterval)
        SoundUpdate();
}

int SoundUpdateThreadProc(void*)
{
    while (!gSoundThreadStop.load()) {
        plat::Sleep(kSoundThreadSleepMs);
        SoundUpdateThreadStep();
    }
    return 0;
}
