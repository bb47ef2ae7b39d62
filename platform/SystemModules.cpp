/*
 * Stands in for run-time loading of system libraries: a module name leads to a table, and a
 * function name in that table leads to a built-in function. A handle carries just the lower-cased
 * module name, and each lookup returns to gTables with it, so a table changed later is seen
 * through handles already out. gLock guards the tables and the hidden names, while the last input
 * tick lives in atomics outside it. The version functions share one block layout and are used in
 * order: size, fill, query.
 */
#include "platform/SystemModules.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/Clock.h"
#include "platform/DirectSound.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#ifndef VYRN_PRODUCT_VERSION
#define VYRN_PRODUCT_VERSION "1.0"
#endif

namespace plat {

struct SystemModule {
    std::string name;
};

namespace {

std::atomic<uint32_t> gLastInputTick{0};
std::atomic<bool> gLastInputNoted{false};

// The version block of the program's own file: a tag, then the product version with its zero.
constexpr char kVersionTag[8] = {'V', 'Y', 'R', 'N', 'V', 'E', 'R', '1'};

int SetProcessDPIAwareEntry() { return 1; }

// Until an input is noted, the first call stores the current tick and later calls return that same
// tick, so the idle time grows from the first query.
int GetLastInputInfoEntry(LASTINPUTINFO* info)
{
    // A caller that zeroes the record must set cbSize again, or it gets 0.
    if (!info || info->cbSize != sizeof(LASTINPUTINFO))
        return 0;
    if (!gLastInputNoted.exchange(true))
        gLastInputTick = GetTickCount();
    info->dwTime = gLastInputTick;
    return 1;
}

bool IsOwnExecutable(const char* path)
{
    if (!path || !*path)
        return false;
    const std::string own = GetModuleFileName();
    // An empty own name must not match, or a path that also converts to an empty string would pass
    // as the program.
    return !own.empty() && ToSystemPath(path) == own;
}

uint32_t GetFileVersionInfoSizeAEntry(const char* path, uint32_t* handle)
{
    if (handle)
        *handle = 0;
    if (!IsOwnExecutable(path))
        return 0;
    // Tag, text and zero: version "1.0" needs 8 + 3 + 1 = 12 bytes. GetFileVersionInfoAEntry
    // checks against the same sum, so change both together.
    return static_cast<uint32_t>(sizeof(kVersionTag) + CompiledProductVersion().size() + 1);
}

int GetFileVersionInfoAEntry(const char* path, uint32_t, uint32_t size, void* data)
{
    if (!data || !IsOwnExecutable(path))
        return 0;
    const std::string version = CompiledProductVersion();
    if (size < sizeof(kVersionTag) + version.size() + 1)
        return 0;
    auto* out = static_cast<char*>(data);
    std::memcpy(out, kVersionTag, sizeof(kVersionTag));
    std::memcpy(out + sizeof(kVersionTag), version.c_str(), version.size() + 1);
    return 1;
}

int VerQueryValueAEntry(const void* block, const char* subBlock, void** buffer, uint32_t* size)
{
    // The block's length is not passed in, so it must hold at least the 8 tag bytes that are
    // compared here.
    if (!block || !subBlock || !buffer || std::memcmp(block, kVersionTag, sizeof(kVersionTag)) != 0)
        return 0;
    // The block answers the product version in both US English tables.
    const std::string query(subBlock);
    if (query != "\\StringFileInfo\\040904B0\\ProductVersion" && query != "\\StringFileInfo\\040904E4\\ProductVersion")
        return 0;
    // The result points into the caller's block and lasts no longer than that block.
    char* text = const_cast<char*>(static_cast<const char*>(block)) + sizeof(kVersionTag);
    *buffer = text;
    if (size)
        *size = static_cast<uint32_t>(std::strlen(text) + 1);
    return 1;
}

int32_t SHGetFolderPathAEntry(void*, int folder, void*, uint32_t, char* path)
{
    // Flag bits above the low byte are ignored: 0x8023 & 0xFF is 0x23 and matches.
    if (!path || (folder & 0xFF) != CSIDL_COMMON_APPDATA)
        return E_FAIL_RESULT;
    const std::string data = GetDataFolder();
    // The caller's buffer size is unknown, so kMaxPath is the limit: at most 259 characters plus
    // the zero.
    if (data.size() + 1 > kMaxPath)
        return E_FAIL_RESULT;
    std::memcpy(path, data.c_str(), data.size() + 1);
    return S_OK_RESULT;
}

using Table = std::map<std::string, void*>;

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

std::map<std::string, Table> BuiltTables()
{
    std::map<std::string, Table> tables;
    tables["user32.dll"] = {{"SetProcessDPIAware", reinterpret_cast<void*>(&SetProcessDPIAwareEntry)},
                            {"GetLastInputInfo", reinterpret_cast<void*>(&GetLastInputInfoEntry)}};
    tables["version.dll"] = {{"GetFileVersionInfoSizeA", reinterpret_cast<void*>(&GetFileVersionInfoSizeAEntry)},
                             {"GetFileVersionInfoA", reinterpret_cast<void*>(&GetFileVersionInfoAEntry)},
                             {"VerQueryValueA", reinterpret_cast<void*>(&VerQueryValueAEntry)}};
    tables["shell32.dll"] = {{"SHGetFolderPathA", reinterpret_cast<void*>(&SHGetFolderPathAEntry)}};
    tables["dsound.dll"] = {{"DirectSoundCreate8", reinterpret_cast<void*>(&DirectSoundCreate8)}};
    // An empty table still lets the module load; its lookups give null until SetSystemProc adds
    // entries.
    tables["ddraw.dll"] = {};
    return tables;
}

std::mutex gLock;
std::map<std::string, Table> gTables = BuiltTables();
std::set<std::string> gHidden;

} // namespace

SystemModule* LoadSystemLibrary(std::string_view name)
{
    const std::string key = Lower(name);
    std::lock_guard<std::mutex> lock(gLock);
    // Hidden names are checked here and not in GetSystemProcAddress, so hiding a module stops new
    // loads while open handles keep resolving.
    if (gTables.find(key) == gTables.end() || gHidden.count(key))
        return nullptr;
    // Each load makes a separate handle that the caller gives back through FreeSystemLibrary;
    // loads are not counted.
    return new SystemModule{key};
}

void* GetSystemProcAddress(SystemModule* module, const char* name)
{
    if (!module || !name)
        return nullptr;
    std::lock_guard<std::mutex> lock(gLock);
    auto table = gTables.find(module->name);
    if (table == gTables.end())
        return nullptr;
    auto entry = table->second.find(name);
    return entry == table->second.end() ? nullptr : entry->second;
}

bool FreeSystemLibrary(SystemModule* module)
{
    if (!module)
        return false;
    delete module;
    return true;
}

void SetSystemLibraryHidden(std::string_view name, bool hidden)
{
    std::lock_guard<std::mutex> lock(gLock);
    if (hidden)
        gHidden.insert(Lower(name));
    else
        gHidden.erase(Lower(name));
}

void SetSystemProc(std::string_view module, const char* name, void* entry)
{
    if (!name)
        return;
    std::lock_guard<std::mutex> lock(gLock);
    // An unknown module gets a table here, even when entry is null, and can be loaded from then
    // on.
    Table& table = gTables[Lower(module)];
    if (entry)
        table[name] = entry;
    else
        table.erase(name);
}

void NoteLastInputTime(uint32_t tick)
{
    // The tick goes in before the flag, so a query that sees the flag set here does not read the
    // initial 0.
    gLastInputTick = tick;
    gLastInputNoted = true;
}

std::string CompiledProductVersion() { return VYRN_PRODUCT_VERSION; }

} // namespace plat
