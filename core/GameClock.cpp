/*
 * Turns performance-counter ticks into seconds and derives a game time that can be paused.
 * StartGameClock has to run first, since GetRealTime measures from its counter value. A pause
 * freezes one reading of game time, and resuming adds the pause's length to gPausedTotal.
 */
#include "core/GameClock.h"

#include "platform/Clock.h"

int64_t gClockStartCounter = 0;
double gClockBase = 0.0;
float gClockRate = 1.0f;
double gClockBias = 0.0;
double gPausedTotal = 0.0;
float gPausedAt = 0.0f;
float gPauseStart = 0.0f;

void StartGameClock()
{
    gClockStartCounter = plat::QueryPerformanceCounter();
}

double GetRealTime()
{
    // Asked every call: cheap, and a test clock may come and go.
    const int64_t frequency = plat::QueryPerformanceFrequency();
    const int64_t elapsed = plat::QueryPerformanceCounter() - gClockStartCounter;
    // Long double keeps the counter's resolution after many hours of play.
    long double seconds = static_cast<long double>(elapsed);
    // With a frequency of 0 the raw tick count stands, instead of a division by zero.
    if (frequency > 0)
        seconds /= static_cast<long double>(frequency);
    const long double t = (seconds - gClockBase) * static_cast<long double>(gClockRate) + gClockBias;
    return static_cast<double>(t);
}

double GetGameTime()
{
    if (gPausedAt != 0.0f)
        return gPausedAt;
    return GetRealTime() - gPausedTotal;
}

void PauseGameTime(bool pause)
{
    if (pause) {
        if (gPausedAt != 0.0f)
            return;
        gPausedAt = static_cast<float>(GetGameTime());
        gPauseStart = static_cast<float>(GetRealTime());
    } else {
        if (gPausedAt == 0.0f)
            return;
        // Paused at real time 10 and resumed at 25, this adds 15, so game time goes on from 10.
        gPausedTotal += GetRealTime() - gPauseStart;
        gPausedAt = 0.0f;
        gPauseStart = 0.0f;
    }
}
