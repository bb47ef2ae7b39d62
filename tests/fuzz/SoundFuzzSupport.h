#pragma once
// What the sound fuzz targets share: the sound engine on the application's device layer, whose
// buffers the platform's mixer plays out through SDL's dummy audio driver; a clock that moves only
// when a target steps it; and the clean-up after each input.
#include "FuzzSupport.h"

#include "core/GameClock.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DirectSound.h"
#include "sound/PurgeList.h"
#include "sound/SoundCache.h"
#include "sound/SoundDeviceLayer.h"
#include "sound/SoundEngine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Real and game time for the whole run: the engine and the music read it, the targets move it.
inline plat::TestClock& SoundClock()
{
    static plat::TestClock clock;
    return clock;
}

// Starts the engine on the device layer once per process. Without a device no buffer would ever be
// made, so the target stops at once rather than fuzz nothing.
inline void StartSound()
{
    plat::SetDebugOutputToStderr(false);
    DataFolder();
    SoundClock().AdvanceMs(10000);
    StartGameClock();
    plat::SetSoundDriverName("dummy");
    SoundSetDevice(&gSoundDeviceLayer);
    SoundReinit(nullptr);
    if (!gSoundDeviceLayer.IsReady()) {
        std::fprintf(stderr, "fuzz: SDL's dummy audio driver gave no sound device\n");
        std::exit(1);
    }
}

// One tenth of a second on, then the engine's update, as the sound update thread runs it.
inline void SoundStep(uint32_t ms = 100)
{
    SoundClock().AdvanceMs(ms);
    SoundUpdate();
}

// After an input: no voice, no cached sound and no dead list entry is left for the next one.
inline void SoundSettle()
{
    SoundFreeAllVoices();
    SoundFreeCache();
    PurgeList::SweepAllLocked();
}

} // namespace fuzz
