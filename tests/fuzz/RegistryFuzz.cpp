// Feeds arbitrary bytes to the registry store reader as the whole store file of an application:
// a store it cannot read is set aside and reads as empty; whatever it reads is served.
#include "FuzzSupport.h"

#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string store = [] {
        setenv("XDG_CONFIG_HOME", (fuzz::DataFolder() + "/config").c_str(), 1);
        const std::string path = plat::RegistryStoreFile("SOFTWARE\\Tolmar\\Game");
        plat::CreateDirectoryPath(path.substr(0, path.find_last_of('/')));
        return path;
    }();
    std::FILE* f = std::fopen(store.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::RegistryDropCache();

    for (const char* path : {"SOFTWARE\\Tolmar", "SOFTWARE\\Tolmar\\Game", "SOFTWARE\\Tolmar\\Game\\Sub"}) {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, path, &key) != plat::ERROR_SUCCESS)
            continue;
        for (const char* name : {"", "a", "Volume", "Screen Mode"}) {
            uint32_t type = 0;
            uint32_t needed = 0;
            if (plat::RegQueryValue(key, name, &type, nullptr, &needed) != plat::ERROR_SUCCESS)
                continue;
            if (needed > size)
                __builtin_trap();
            std::string bytes(needed, '\0');
            uint32_t got = needed;
            if (plat::RegQueryValue(key, name, &type, bytes.data(), &got) != plat::ERROR_SUCCESS || got != needed)
                __builtin_trap();
        }
        plat::RegCloseKey(key);
    }
    return 0;
}
