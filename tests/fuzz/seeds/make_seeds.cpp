// Writes the fuzz seeds whose formats only our own writers make: group archives (the "-makegroup"
// builder), the sound-list cache, a pack file and a registry store. Built and run by make_seeds.sh.
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "files/GroupArchive.h"
#include "files/GroupFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string out = argv[1];

    // Group archives from a small data folder and two lists.
    const std::string data = plat::MakeTempFolder("vyrn-seeds");
    plat::CreateDirectoryPath(data + "/Data/Scenes");
    Write(data + "/Data/Scenes/Intro.xml", "<Screen/>");
    Write(data + "/Data/a.txt", "alpha");
    Write(data + "/Data/b.bin", std::string("\0\1\2\3", 4));
    BuildFileIndex(data);
    const struct {
        const char* list;
        const char* seed;
    } lists[] = {{"Data\\*.* r\n", "two-levels.grp"}, {"Data\\a.txt\n", "one-member.grp"}, {"Data\\*.none\n", "empty.grp"}};
    for (const auto& l : lists) {
        Write(data + "/group.cfg", l.list);
        if (!MakeGroupArchive(out + "/GroupDirectoryFuzz/" + l.seed))
            return 1;
        Write(out + "/GroupListFuzz/" + std::string(l.seed, std::string(l.seed).find('.')) + ".cfg", l.list);
    }

    // An archive as the game ships its data: texts with every kind of line end and a line longer than
    // the line reader keeps, and a sound whose data chunk lies behind another chunk.
    const std::string shipped = plat::MakeTempFolder("vyrn-seeds");
    plat::CreateDirectoryPath(shipped + "/Data/Text");
    plat::CreateDirectoryPath(shipped + "/Sounds");
    Write(shipped + "/Data/Text/lines.txt", "first line\r\nsecond\n\nthird\rlast without an end");
    Write(shipped + "/Data/Text/long.txt", std::string(600, 'x') + "\nshort\n");
    const std::string samples = std::string("\x00\x10\x00\x20\x00\x30\x00\x40", 8);
    const std::string listChunk = std::string("LIST") + U32(4) + "INFO";
    const std::string format = std::string("fmt ") + U32(16) + std::string("\x01\x00\x01\x00", 4) + U32(8000) +
                               U32(16000) + std::string("\x02\x00\x10\x00", 4);
    const std::string body = std::string("WAVE") + format + listChunk + "data" + U32(8) + samples;
    Write(shipped + "/Sounds/click.wav", "RIFF" + U32(static_cast<uint32_t>(body.size())) + body);
    BuildFileIndex(shipped);
    Write(shipped + "/group.cfg", "Data\\*.* r\nSounds\\*.wav\n");
    if (!MakeGroupArchive(out + "/GroupArchiveFuzz/shipped.grp"))
        return 1;
    plat::DeleteTree(shipped);

    // The sound-list cache.
    std::vector<SoundListRecord> records(2);
    records[0].name = "SOUNDS\\CLICK.WAV";
    records[1].name = "SOUNDS\\MUSIC.OGG";
    for (size_t i = 0; i < records.size(); ++i) {
        for (size_t b = 0; b < records[i].header.size(); ++b)
            records[i].header[b] = static_cast<uint8_t>(b * 7 + i);
        records[i].timeStamp = 0x1D000000u + static_cast<uint32_t>(i);
    }
    const std::vector<uint8_t> cache = SerializeSoundListCache(records);
    Write(out + "/SoundListCacheFuzz/sndlist.dat", std::string(cache.begin(), cache.end()));

    // A pack of two files, laid out as the pack reader documents it.
    std::string pack = U32(0xBAC04AC0u) + U32(0);
    const std::vector<std::pair<std::string, std::string>> files = {{"data\\a.txt", "alpha"}, {"b.bin", "\x01\x02\x03"}};
    for (const auto& [name, bytes] : files)
        pack += std::string(1, '\0') + static_cast<char>(name.size()) + name + U32(static_cast<uint32_t>(bytes.size())) +
                U32(0xD53E8000u) + U32(0x01D00000u);
    pack += '\x80';
    for (const auto& [name, bytes] : files)
        pack += bytes;
    Write(out + "/PakDirectoryFuzz/main.pak", pack);

    // A registry store as the registry writes it.
    setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    plat::HKEY key = nullptr;
    if (plat::RegCreateKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Tolmar\\Game", &key) != plat::ERROR_SUCCESS)
        return 1;
    const uint32_t volume = 80;
    plat::RegSetValue(key, "Volume", plat::REG_DWORD, &volume, 4);
    plat::RegSetValue(key, "Screen Mode", plat::REG_SZ, "Windowed", 9);
    plat::RegSetValue(key, "a", plat::REG_BINARY, "\x00\xFF\"%", 4);
    plat::RegCloseKey(key);
    std::string store;
    if (!plat::ReadWholeFile(plat::RegistryStoreFile("SOFTWARE\\Tolmar\\Game"), &store))
        return 1;
    Write(out + "/RegistryFuzz/registry.reg", store);

    FreeFileIndex();
    plat::DeleteTree(data);
    return 0;
}
