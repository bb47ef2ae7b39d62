// Feeds arbitrary bytes to the profile folder's "game.ini" as the front end reads it at start-up: the
// last player's name must keep the name rule (it becomes a file name in the profile folder) and the
// volumes must stay within 0..1.
#include "FuzzSupport.h"

#include "frontend/Login.h"
#include "frontend/Options.h"
#include "frontend/ProfileFolder.h"
#include "sound/SoundEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The profile folder lies below the run's data folder.
    static const bool pointed = setenv("XDG_DATA_HOME", fuzz::DataFolder().c_str(), 1) == 0;
    if (!pointed)
        return 0;
    const std::string ini = Vyrn::GetGameIniPath();
    if (!plat::WriteFileAtomic(ini, data, size))
        return 0;

    TLogin login(nullptr);
    const std::string& name = login.m_strPlayerName;
    if (!name.empty() && !Vyrn::IsAcceptablePlayerName(name, TLogin::GetPlaceholder()))
        __builtin_trap();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        __builtin_trap();
    if (login.GetProfileFileName().rfind(Vyrn::GetProfileFolder(), 0) != 0)
        __builtin_trap();

    TOptions options;
    options.LoadSettings();
    for (int group : {0, 1})
        if (!(gSoundGroupVolume[group].load() >= 0.0f && gSoundGroupVolume[group].load() <= 1.0f))
            __builtin_trap();
    return 0;
}
