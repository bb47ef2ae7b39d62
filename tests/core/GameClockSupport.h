#pragma once
// The game clock's globals as the program starts them: no shift, no scale, nothing paused.
#include "core/GameClock.h"

inline void ResetGameClockGlobals()
{
    gClockBase = 0.0;
    gClockRate = 1.0f;
    gClockBias = 0.0;
    gPausedTotal = 0.0;
    gPausedAt = 0.0f;
    gPauseStart = 0.0f;
}
