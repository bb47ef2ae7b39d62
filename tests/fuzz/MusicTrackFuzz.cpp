// Music tracks as the game plays them: the bytes as a track file ("music\track.ogg": a WAVE header
// and the Ogg stream behind it), added twice (locked to the clock, and from its start) and played in
// turn with the cross-fade between them. Each track is a stream voice of one chunk in a repeat block;
// at every update the engine refills its ring from the chunk's decoder, and once the clock has run
// past the ring it rewrites the ring from a seek. The platform's mixer plays the ring out through
// SDL's dummy audio driver meanwhile.
#include "SoundFuzzSupport.h"

#include "sound/MusicPlayer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartSound();
    plat::CreateDirectoryPath(fuzz::DataFolder() + "/music");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("music/track.ogg", data, size))
        return 0;
    MusicPlayer player;
    if (player.AddTrack("music\\track.ogg", 0.8f, false) == 0)
        return 0;
    player.AddTrack("music\\track.ogg", 0.5f, true);
    auto step = [&player](uint32_t ms) {
        fuzz::SoundStep(ms);
        player.Update();
    };
    player.PlayTrack(1);
    for (int i = 0; i < 3; ++i)
        step(100);
    // The second track fades in over the first; the ring of each runs dry once on the way.
    player.PlayTrack(2);
    step(100);
    step(2500);
    step(100);
    step(3000);
    step(100);
    if (player.m_uIncomingVoice != 0 || player.m_uCurrentTrack != 2)
        __builtin_trap(); // the fade is over
    player.Shutdown();
    fuzz::SoundSettle();
    return 0;
}
