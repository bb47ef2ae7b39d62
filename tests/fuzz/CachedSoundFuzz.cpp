// Cached sounds played as the game plays its effects: the bytes as "sounds\f.wav" and as the game
// ".ogg" "sounds\g.ogg", each loaded into the cache by name and played as a flat voice and as a
// positioned one, once and looped, for a second of the clock. The device layer walks the chunks to
// the data chunk and makes the channel's buffer in the header's format; the platform's mixer plays it
// out through SDL's dummy audio driver meanwhile. A voice never claims a channel the engine lacks.
#include "SoundFuzzSupport.h"

#include "sound/SoundTypes.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartSound();
    plat::CreateDirectoryPath(fuzz::DataFolder() + "/sounds");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("sounds/f.wav", data, size) || !fuzz::WriteDataFile("sounds/g.ogg", data, size))
        return 0;
    for (const char* name : {"f.wav", "g.ogg"}) {
        for (const uint32_t flags : {SOUND_VOICE_2D, 0u}) {
            const uint32_t id = SoundPlay(name, flags);
            SoundVoice* voice = id ? SoundGetVoice(id) : nullptr;
            if (!voice)
                continue;
            voice->m_fPosition[0] = 40.0f;
            voice->m_fPosition[2] = 30.0f;
            SoundStart(size % 2 == 0 ? SOUND_VOICE_LOOP : 0, id);
            for (int step = 0; step < 10; ++step) {
                fuzz::SoundStep();
                const int channel = voice->m_iChannel.load();
                if (channel >= gSoundChannelCount)
                    __builtin_trap();
            }
            SoundStop(id);
        }
    }
    fuzz::SoundSettle();
    return 0;
}
