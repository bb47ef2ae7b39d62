#pragma once
// The game's one process-wide clock.
//
// Real time is seconds since start-up from the performance counter, shifted and scaled by the clock
// globals; game time is real time less the time spent paused, and stands still while the window is
// inactive. Game logic, animations, hints and sounds read game time; the state machine and the music
// player read real time. Several subsystems (the sound engine among them) form the game time in place
// from gPausedAt and gPausedTotal by the same rule as GetGameTime, so these globals keep their types.
//
// The globals are plain values: written on the main thread, only read by the sound update thread.
#include <cstdint>

// Performance-counter value taken at start-up (the entry function calls StartGameClock).
extern int64_t gClockStartCounter;
// Seconds subtracted from the raw elapsed time.
extern double gClockBase;
// Time scale applied after the subtraction.
extern float gClockRate;
// Seconds added at the end.
extern double gClockBias;
// Seconds spent paused so far.
extern double gPausedTotal;
// Game time frozen while paused; 0.0 while running. The game is paused exactly when this is not 0.
extern float gPausedAt;
// Real time at which the current pause began; 0.0 while running.
extern float gPauseStart;

// Takes the start-up counter value, so that real time counts from now.
void StartGameClock();

// ((counter now - start) / frequency - gClockBase) * gClockRate + gClockBias, in seconds.
double GetRealTime();

// gPausedAt while paused, else GetRealTime() - gPausedTotal.
double GetGameTime();

// Freezes (true) or resumes (false) the game time. Pausing twice keeps the first pause; resuming
// when not paused changes nothing.
void PauseGameTime(bool pause);
