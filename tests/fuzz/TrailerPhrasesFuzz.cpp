// Feeds arbitrary bytes to a cut-scene's phrase list ("text") as the player reads it: the reader
// must stop, and every field it keeps must be a terminated text of at most 511 characters. Then the
// cut-scene plays them as over a scene (without layouts here): it starts, reading the list itself,
// and each click shows the next phrase (its text looked up, its voice asked for) until it ends.
#include "FuzzSupport.h"

#include "files/GroupFile.h"
#include "frontend/TTrailer.h"
#include "platform/DebugOutput.h"
#include "sound/PurgeList.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    plat::SetDebugOutputToStderr(false);
    plat::CreateDirectoryPath(fuzz::DataFolder() + "/screen/fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("screen/fuzz/text", data, size))
        return 0;
    GroupFile* file = GroupFileOpen("screen\\fuzz\\text");
    if (!file)
        return 0;
    const std::vector<TrailerPhrase> phrases = ReadTrailerPhrases(file);
    GroupFileClose(file);
    // Every group takes at least one byte of the file.
    if (phrases.size() > size)
        __builtin_trap();
    for (const TrailerPhrase& p : phrases)
        for (const auto* field : {&p.m_szSpeaker, &p.m_szTextKey, &p.m_szVoice})
            if (std::memchr(field->data(), '\0', field->size()) == nullptr ||
                std::strlen(field->data()) > 511)
                __builtin_trap();

    {
        TTrailer trailer(0, 9001, "screen\\fuzz", false);
        trailer.Start(nullptr);
        if (trailer.m_Phrases.size() != phrases.size())
            __builtin_trap();
        // The first phrase shows at the start; one click more than there are phrases ends it.
        for (size_t click = 0; click < phrases.size() && click < 64; ++click)
            trailer.OnClick(nullptr);
        if (trailer.m_iCurPhrase > static_cast<int>(phrases.size()) + 1)
            __builtin_trap();
    }
    PurgeList::SweepAllLocked();
    return 0;
}
