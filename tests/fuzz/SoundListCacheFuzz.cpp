// Feeds arbitrary bytes to the sound-list cache reader as a whole "cache\sndlist.dat".
#include "files/GroupFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<SoundListRecord> records;
    if (ParseSoundListCache(data, size, records)) {
        // What the reader accepts is exactly what the writer would produce.
        const std::vector<uint8_t> again = SerializeSoundListCache(records);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data))
            __builtin_trap();
    } else if (!records.empty()) {
        __builtin_trap();
    }
    return 0;
}
