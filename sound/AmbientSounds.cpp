/*
 * Plays background effects at random moments, each entry carrying its own next due time. Add and
 * AddSet only store entries; Start gives them their first times, so it belongs after them, and
 * Update plays what is due and draws the next time.
 */
#include "sound/AmbientSounds.h"

#include <cstddef>

#include "core/GameClock.h"
#include "core/Random.h"
#include "sound/SoundEffects.h"

namespace {

// A fresh point between the entry's minimum and maximum interval.
float NextInterval(const TAmbientSounds::Entry& entry)
{
    const float r = static_cast<float>(Vyrn::Rand()) / Vyrn::kRandMax;
    // With limits of 20 and 60 and r at 0.25, the result is 20 + 0.25 * 40 = 30 seconds.
    return entry.m_fMinInterval + r * (entry.m_fMaxInterval - entry.m_fMinInterval);
}

} // namespace

void TAmbientSounds::Add(int32_t effectId, float minInterval, float maxInterval, float startDelay)
{
    Entry entry;
    entry.m_ids.push_back(effectId);
    entry.m_fMinInterval = minInterval;
    entry.m_fMaxInterval = maxInterval;
    entry.m_fStartDelay = startDelay;
    m_entries.push_back(std::move(entry));
}

void TAmbientSounds::AddSet(const int32_t* ids, int count, float maxInterval)
{
    Entry entry;
    if (ids && count > 0)
        entry.m_ids.assign(ids, ids + count);
    entry.m_fMinInterval = kAmbientSetMinInterval;
    entry.m_fMaxInterval = maxInterval;
    m_entries.push_back(std::move(entry));
}

void TAmbientSounds::Start()
{
    const float now = static_cast<float>(GetGameTime());
    // The start delay counts only here, not in later rounds: at time 100, a delay of 5 and an
    // interval of 30 give 135.
    for (Entry& entry : m_entries)
        entry.m_fNextTime = now + entry.m_fStartDelay + NextInterval(entry);
}

void TAmbientSounds::Update()
{
    if (gGameSoundEffects)
        Update(*gGameSoundEffects);
}

void TAmbientSounds::Update(TSoundEffects& effects)
{
    const float now = static_cast<float>(GetGameTime());
    for (Entry& entry : m_entries) {
        if (!(now > entry.m_fNextTime))
            continue;
        // An entry without effects only keeps its schedule (no index to draw).
        if (!entry.m_ids.empty()) {
            const int index = Vyrn::Rand() % static_cast<int>(entry.m_ids.size());
            effects.Play(entry.m_ids[static_cast<size_t>(index)], false);
        }
        // Counted from now rather than from the missed time, so a long gap brings one sound, not a
        // burst.
        entry.m_fNextTime = now + NextInterval(entry);
    }
}
