#pragma once
// The sound engine: free functions over process-wide tables. Game code asks for a voice by name and
// gets back its id, sets a few fields of the voice record directly (volume, radius, position,
// priority, group) and starts, stops or rewinds it by id. The engine shares its 32 channels among
// the started voices by pools and rank at every update, fills the winners' buffers from the sound
// cache or a stream, and sets each channel's volume, pan or 3D position.
//
// Voices and channels are decoupled: a voice keeps its play clock while it has no channel and
// resumes at the elapsed position when it wins one again.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "sound/PurgeList.h"
#include "sound/SoundDevice.h"
#include "sound/SoundTypes.h"

inline constexpr int kSoundMaxChannels = 32;
inline constexpr int kSoundMaxPools = 256;
inline constexpr int kSoundPoolGroups = 128;
inline constexpr int kSoundDirectoryBuckets = 256;
inline constexpr int kSoundGroupVolumes = 16;
inline constexpr int kSoundMaxCandidates = 4096;
inline constexpr uint32_t kSoundFirstVoiceId = 128;
inline constexpr uint32_t kSoundMaxSmallId = 127;
// Pools with a maximum distance below this are range-limited.
inline constexpr double kSoundUnlimitedDistance = 9999999999.0;
// Channels change hands at most this often per pool (seconds).
inline constexpr double kSoundAssignInterval = 0.05;
// A voice that wins its channel this soon after its start begins at 0 (seconds).
inline constexpr double kSoundStartSlack = 0.1;
// The device is created again this long after the application returns (seconds).
inline constexpr double kSoundResetDelay = 0.1;

// gSoundFlags bits.
inline constexpr uint32_t SOUND_ENGINE_DEVICE = 0x1;
inline constexpr uint32_t SOUND_ENGINE_ENVIRONMENTAL = 0x20;

struct ChannelPool {
    uint8_t m_bActive = 0;
    // Maximum distance below kSoundUnlimitedDistance.
    uint8_t m_bRangeLimited = 0;
    uint8_t m_uPoolGroup = 0;
    uint8_t m_uChannelCount = 0;
    float m_fMinDistanceSq = 0.0f;
    float m_fMaxDistanceSq = 0.0f;
    uint8_t m_uChannels[kSoundMaxChannels] = {};
    // Real time of the last update that gave out channels.
    double m_dLastAssignTime = 0.0;
};

struct SoundGroupPools {
    int32_t m_iCount = 0;
    uint8_t m_uPools[kSoundMaxPools] = {};
};

extern SoundChannel gSoundChannels[kSoundMaxChannels];
extern int32_t gSoundChannelCount;
extern ChannelPool gChannelPools[kSoundMaxPools];
extern int32_t gChannelPoolCount;
extern SoundGroupPools gSoundGroupPools[kSoundPoolGroups];
// A voice lives in bucket id AND 255.
extern PurgeList gSoundVoiceDirectory[kSoundDirectoryBuckets];
// One list per pool group; every voice is added to list 0.
extern PurgeList gSoundGroupVoiceLists[kSoundPoolGroups];
extern uint32_t gSoundNextVoiceId;
extern uint32_t gSoundNextSmallId;
// Linear gain per SoundVolumeIndex: 0 effects, 1 music (the options screen writes them).
extern std::atomic<float> gSoundGroupVolume[kSoundGroupVolumes];
// Bit n mutes the voices of group n.
extern std::atomic<uint16_t> gSoundGroupMuteMask;
extern std::atomic<uint32_t> gSoundFlags;
extern float gSoundListenerPosition[3];
extern std::recursive_mutex gSoundEngineLock;
// Real time of the last SoundUpdate.
extern std::atomic<double> gSoundLastUpdateTime;
// Written by the window procedure: sound is off while the application is in the background, and a
// device reset is pending from the deactivation until the device was created again.
extern std::atomic<bool> gSoundEnabled;
extern std::atomic<bool> gSoundDeviceResetPending;
extern std::atomic<double> gSoundDeviceResetTime;

int SoundInit(void* window);
// SoundShutdown's work, then SoundInit. Returns 1.
int SoundReinit(void* window);
void SoundShutdown();
// Releases every channel and the device; voices survive and win new channels after a device reset.
void SoundReleaseAll();

// Creates a voice; 0 when nothing was created (unknown or refused sound, or no small id left).
// Flags taken: 0x4 two-dimensional, 0x80 stream, 0x800 stereo stream, 0x40000 small id.
uint32_t SoundPlay(const char* name, uint32_t flags);
// Frees every voice with that id and its channel's buffers; the id becomes invalid.
void SoundStop(uint32_t id);
// Starts the voice (start time now) and updates at once; a voice already started only takes the flags.
void SoundStart(uint32_t extraFlags, uint32_t id);
// As SoundStart, starting `seconds` into the sound.
void SoundStartAt(uint32_t extraFlags, uint32_t id, double seconds);
// Clears started, resume offset, stream position and has-played; the next update stops the buffer.
SoundVoice* SoundRewind(uint32_t id);
SoundVoice* SoundGetVoice(uint32_t id);
bool SoundIsSilent(const SoundVoice* voice);
// Channel count of the cached sound "sounds\" + name; 0 when it is not cached.
int SoundGetChannelCount(const char* name);

void SoundUpdate();
void SoundUpdatePool(uint8_t pool);
uint8_t SoundFindPoolForVoice(const SoundVoice* voice);
// Pool index, or -1 when fewer than `count` channels are free.
int SoundCreatePool(uint8_t poolGroup, double maxDistance, int count);
// The voice's clock: real time when bit 1 of the group is set, else game time.
double SoundGetTime(uint8_t group);
void SoundCheckAudible(SoundVoice* voice);
void SoundUpdateChannel(SoundVoice* voice);
void SoundReleaseChannel(int channel);
void SoundFreeAllVoices();
// Seconds since the voice's start on its clock, plus its resume offset.
double SoundElapsed(const SoundVoice* voice);
// Rewinds a voice the engine holds (SoundRewind without the lookup).
void SoundRewindVoice(SoundVoice* voice);
// Frees the commands (and their decoders) of a stream voice.
void SoundFreeCommands(SoundVoice* voice);

// ---- Gain and pan rules ----

// Distance attenuation inside the radius: linear between the points (1 - k/10)^2 at tenths of it.
float SoundDistanceGain(float distance, float radius);
// Linear gain to hundredths of a decibel: clamped to 0.01..1, then 3200 log10(g) truncated, so
// -6400 is the floor (32 dB per factor of ten).
int32_t SoundGainToVolume(float gain);
// Pan of a two-dimensional voice from its offset to the listener: 9000 x / |offset| truncated,
// 0 when x and z are both within 0.001.
int32_t SoundPanFromOffset(float x, float y, float z);
