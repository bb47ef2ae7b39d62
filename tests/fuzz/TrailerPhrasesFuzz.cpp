// Feeds arbitrary bytes to a cut-scene's phrase list ("text") as the player reads it: the reader
// must stop, and every field it keeps must be a terminated text of at most 511 characters.
#include "FuzzSupport.h"

#include "files/GroupFile.h"
#include "frontend/TTrailer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz::WriteDataFile("text", data, size))
        return 0;
    GroupFile* file = GroupFileOpen("text");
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
    return 0;
}
