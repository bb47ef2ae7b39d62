// The cut-scenes' sound streams: the bytes as the story intro's narration
// ("sounds\voices\lang00\intro_sfx.ogg") and as the music of its first slide ("sounds\trailer\1.ogg").
// The intro enters as the game enters it (without layouts here): it reads both files, queues each as
// the one chunk of a stream voice and starts them; the engine refills their rings from the decoders
// over a few seconds of the clock, through a seek once the clock has run past a ring, while the
// platform's mixer plays them out through SDL's dummy audio driver. Leaving the intro stops both.
#include "SoundFuzzSupport.h"

#include "frontend/TScreenIntro.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartSound();
    plat::CreateDirectoryPath(fuzz::DataFolder() + "/sounds/voices/lang00");
    plat::CreateDirectoryPath(fuzz::DataFolder() + "/sounds/trailer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("sounds/voices/lang00/intro_sfx.ogg", data, size) ||
        !fuzz::WriteDataFile("sounds/trailer/1.ogg", data, size))
        return 0;
    {
        auto intro = std::make_unique<TScreenIntro>();
        intro->Enter();
        // What the intro holds is what the file holds.
        if (intro->m_iVoiceSize < 0 || static_cast<size_t>(intro->m_iVoiceSize) > size)
            __builtin_trap();
        for (const uint32_t ms : {100u, 100u, 100u, 3000u, 100u})
            fuzz::SoundStep(ms);
    }
    fuzz::SoundSettle();
    return 0;
}
