#pragma once
// The music player: the game's tracks held in memory, one played at a time as a looping stream
// voice, with a 5-second linear cross-fade when the track changes. Also the sound update thread that
// drives the sound engine ten times a second.
//
// The player is used from the main thread only; the thread only runs SoundUpdate.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sync.h"
#include "platform/Thread.h"

// Flags of the music voice: a two-dimensional stream with a small id (0x20 has no effect).
inline constexpr uint32_t kMusicVoiceFlags = 0x400A4;
inline constexpr float kMusicFadeSeconds = 5.0f;
// The sound update thread runs SoundUpdate when this much real time has passed since the last one.
inline constexpr double kSoundUpdateInterval = 0.1;
inline constexpr uint32_t kSoundThreadSleepMs = 10;

struct MusicTrack {
    // The whole track file: a 44-byte WAVE header and the Ogg Vorbis data behind it.
    std::vector<uint8_t> data;
    uint32_t size = 0;
    // Seconds: header data bytes / header bytes per second.
    float length = 0.0f;
    // The track's full volume.
    float volume = 0.0f;
    uint32_t sampleRate = 0;
    uint8_t bits = 0;
    uint8_t stereo = 0;
    // Clear: phase-locked to the real-time clock (it starts where it would be had it played since
    // time 0). Set: it starts at its beginning.
    uint8_t fromStart = 0;
};

class MusicPlayer {
public:
    enum class Slot { Current, Incoming };

    MusicPlayer() = default;
    // Stops the update thread if it still runs.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Reads the whole track file through the file layer; returns the new number of tracks, or 0
    // (nothing added) when the file cannot be opened or its header is refused.
    uint16_t AddTrack(const std::string& fileName, float volume, bool fromStart);
    // Plays track n (numbered from 1), at once from silence or cross-fading from the playing one; asked
    // for the track that is fading away, the fade turns back towards it.
    void PlayTrack(uint16_t n);
    // Ends a finished fade and sets the voices' volumes; called at every fixed update.
    void Update();
    void UpdateVolumes();
    // Stops the update thread and frees the tracks.
    void Shutdown();

    // Starts the sound update thread (the application does so when it creates the player).
    bool StartUpdateThread();

    // ---- State ----
    std::vector<MusicTrack> m_tracks;
    uint16_t m_uCurrentVoice = 0;
    uint16_t m_uCurrentTrack = 0;
    uint16_t m_uIncomingVoice = 0;
    uint16_t m_uIncomingTrack = 0;
    // Real time at which the fade ends; 0 when no fade runs.
    float m_fFadeEnd = 0.0f;
    float m_fFadeDuration = 0.0f;
    std::unique_ptr<plat::Thread> m_pUpdateThread;

private:
    void StartTrack(uint16_t n, Slot slot);
    void TurnFadeBack();
    void SetVoiceVolume(uint16_t voice, float volume);
};

// Ends the sound update thread.
extern std::atomic<bool> gSoundThreadStop;
// Held around each SoundUpdate the thread runs; the application takes it while it rebuilds its window.
extern plat::CriticalSection gSoundUpdateLock;

// The thread body: every 10 ms, under gSoundUpdateLock, SoundUpdate once 0.1 s have passed since
// the last one; until gSoundThreadStop is set. Returns 0.
int SoundUpdateThreadProc(void* unused);
// One pass of the thread after its sleep (tests drive it directly).
void SoundUpdateThreadStep();
