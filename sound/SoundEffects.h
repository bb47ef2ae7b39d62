#pragma once
// The game's sound effects by number. Loading the table creates one engine voice per row, so every
// effect's sound is loaded and decoded once at start-up; afterwards game code plays, loops and stops
// effects by number. An effect plays at most once at a time: playing it while it sounds changes
// nothing.
#include <cstdint>
#include <map>

struct SoundEffectRow {
    int32_t id;
    // Path under the "sounds\" folder, extension included; null ends the table.
    const char* file;
    float volume;
    // Sounds from a random direction around the listener.
    uint8_t positional;
};

// 99 rows, ids 0 to 98 in order, then the row without a file.
extern const SoundEffectRow SoundEffectTable[];
inline constexpr int kSoundEffectCount = 99;

inline constexpr int kSoundEffectTaskDone = 61;
// Positional effects sound from a point this far from the listener, heard up to kEffectRadius.
inline constexpr float kEffectDistance = 300.0f;
inline constexpr float kEffectRadius = 1000.0f;
// Radius a three-dimensional effect voice is created with.
inline constexpr float kEffectLoadRadius = 10000.0f;

class TSoundEffects {
public:
    struct Entry {
        uint32_t m_uVoice = 0;
        float m_fVolume = 0.0f;
        uint8_t m_bLooping = 0;
        uint8_t m_bPositional = 0;
    };

    // Creates the voices and fills the map. A positional row whose sound is mono gets a
    // three-dimensional voice; every other row a two-dimensional one (a 3D buffer is mono only).
    void LoadTable();
    // Starts reading and decoding every effect's sound while the start goes on; LoadTable waits for
    // what is not done by then.
    static void StartLoading();
    // Nothing for an id not in the map.
    void Play(int32_t id, bool loop);
    // Effect 61, 62 or 63 at random, not looping.
    void PlayTaskDone();
    // Rewinds the effect's voice and clears its looping flag.
    void Stop(int32_t id);
    // Stops every looping effect; the others play to their end.
    void StopAll();

    std::map<int32_t, Entry> m_effects;
};

// The game application's effect table, which the ambient sounds play through; the game application
// points it at its own table when it loads it.
extern TSoundEffects* gGameSoundEffects;
