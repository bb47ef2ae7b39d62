#pragma once
// A screen's ambient sounds: each entry plays one of its effects at random intervals on the game
// clock while the screen is shown (nothing is due while the game is paused).
#include <cstdint>
#include <vector>

class TSoundEffects;

// Minimum interval of an entry made by AddSet (seconds).
inline constexpr float kAmbientSetMinInterval = 20.0f;

class TAmbientSounds {
public:
    struct Entry {
        std::vector<int32_t> m_ids;
        // Game time at which the entry plays next.
        float m_fNextTime = 0.0f;
        float m_fMinInterval = 0.0f;
        float m_fMaxInterval = 0.0f;
        float m_fStartDelay = 0.0f;
    };

    void Add(int32_t effectId, float minInterval, float maxInterval, float startDelay);
    void AddSet(const int32_t* ids, int count, float maxInterval);
    // Schedules every entry from now; screens call it when they are entered.
    void Start();
    // Plays what is due through the game's effect table; screens call it every update.
    void Update();
    void Update(TSoundEffects& effects);

    std::vector<Entry> m_entries;
};
