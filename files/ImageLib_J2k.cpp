// JPEG 2000 reading through the codec library the application loads at start-up.
#include "files/ImageLib.h"

#include "platform/J2kCodec.h"

#include <algorithm>
#include <limits>
#include <new>

namespace ImageLib {

namespace {

// The oldest codec whose calls match ours.
constexpr int32_t kJ2kMinimumVersion = 0x120000;
constexpr const char* kJ2kDecodeOptions = "bpp=4,rl=0";

// Each signature must match the function exported under the name FillEntryTable looks up: the
// address is cast to the member's type, so the compiler cannot catch a wrong argument list.
struct J2kEntryTable {
    int32_t (*getVersion)() = nullptr;
    plat::J2kHandle (*openCustom)(void*, const plat::J2kStream*) = nullptr;
    plat::J2kHandle (*openFile)(const char*) = nullptr;
    void (*close)(plat::J2kHandle) = nullptr;
    int32_t (*getInfo)(plat::J2kHandle, int32_t*, int32_t*, int32_t*) = nullptr;
    int32_t (*getResolutionDimensions)(plat::J2kHandle, int32_t, int32_t*, int32_t*) = nullptr;
    int32_t (*decode)(plat::J2kHandle, uint8_t**, int32_t*, const char*, int32_t*) = nullptr;
    int32_t (*getLastError)() = nullptr;
    const char* (*getErrorStr)(int32_t) = nullptr;
};

J2kEntryTable gJ2kEntries;
// The module the table was filled from: the table belongs to that module alone, so a module loaded
// later is looked up afresh instead of being called through stale pointers.
plat::J2kCodecModule* gJ2kEntriesModule = nullptr;
bool gJ2kEntriesLooked = false;

template <typename F>
bool Look(F& out, const char* name)
{
    out = reinterpret_cast<F>(plat::J2kGetProcAddress(gJ2kCodecModule, name));
    return out != nullptr;
}

// Fills the table once per module and returns at once while the same module stays loaded. The
// module must not be null: after a failed fill the remembered module is null too, and the first
// test would take the emptied table for a full one.
bool FillEntryTable()
{
    if (gJ2kEntriesLooked && gJ2kEntriesModule == gJ2kCodecModule)
        return true;
    gJ2kEntriesLooked = true;
    gJ2kEntriesModule = gJ2kCodecModule;
    J2kEntryTable& e = gJ2kEntries;
    bool all = true;
    // &= does not short-circuit, so every name is looked up even after one has failed.
    all &= Look(e.getVersion, "_J2K_getVersion@0");
    all &= Look(e.openCustom, "_J2K_OpenCustom@8");
    all &= Look(e.openFile, "_J2K_OpenFile@4");
    all &= Look(e.close, "_J2K_Close@4");
    all &= Look(e.getInfo, "_J2K_GetInfo@16");
    all &= Look(e.getResolutionDimensions, "_J2K_GetResolutionDimensions@16");
    all &= Look(e.decode, "_J2K_Decode@20");
    all &= Look(e.getLastError, "_J2K_getLastError@0");
    all &= Look(e.getErrorStr, "_J2K_getErrorStr@4");
    // The version is asked only when all entries were found, since getVersion may itself be null
    // otherwise. Releasing clears gJ2kCodecModule, so later reads stop at their first test.
    if (!all || e.getVersion() < kJ2kMinimumVersion) {
        ReleaseJ2kCodec();
        gJ2kEntries = J2kEntryTable{};
        gJ2kEntriesModule = nullptr;
        return false;
    }
    return true;
}

// The offset is held within the file: -5 goes to 0, and anything beyond the end goes to the end.
int64_t J2kStreamSeek(void* user, int64_t offset)
{
    auto* file = static_cast<GroupFile*>(user);
    if (!file)
        return 0;
    const int64_t target = std::clamp<int64_t>(offset, 0, GroupFileSize(file));
    return GroupFileSeek(file, static_cast<int32_t>(std::min<int64_t>(target, std::numeric_limits<int32_t>::max())), 0);
}

// A negative count must stop here: cast to unsigned, -1 would ask for 4294967295 bytes.
int32_t J2kStreamRead(void* buffer, int32_t count, void* user)
{
    if (count <= 0)
        return 0;
    return static_cast<int32_t>(GroupFileRead(static_cast<GroupFile*>(user), buffer, static_cast<uint32_t>(count)));
}

// Does nothing because ReadJpeg2000Image closes the file itself on every path, also when
// openCustom fails.
void J2kStreamClose(void*) {}

} // namespace

Image* ReadJpeg2000Image(const std::string& path)
{
    if (!gJ2kCodecModule)
        return nullptr;
    GroupFile* file = OpenImageFile(path);
    if (!file)
        return nullptr;
    if (!FillEntryTable()) {
        GroupFileClose(file);
        return nullptr;
    }
    const J2kEntryTable& e = gJ2kEntries;
    plat::J2kStream stream;
    stream.seek = J2kStreamSeek;
    stream.read = J2kStreamRead;
    stream.close = J2kStreamClose;
    plat::J2kHandle handle = e.openCustom(file, &stream);
    if (!handle) {
        GroupFileClose(file);
        return nullptr;
    }
    Image* image = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;
    // The size from getInfo is overwritten by that of resolution level 0, the one the image is
    // allocated for.
    if (e.getInfo(handle, &width, &height, &components) == 0 &&
        e.getResolutionDimensions(handle, 0, &width, &height) == 0 && ImageSizeAllowed(width, height)) {
        image = new (std::nothrow) Image(width, height);
        if (image) {
            auto* pixels = reinterpret_cast<uint8_t*>(image->GetBits());
            // Cannot overflow: at most 2^26 pixels pass ImageSizeAllowed, which makes 2^28 bytes.
            int32_t size = width * height * 4;
            int32_t pitch = width * 4;
            // The codec gets the address of our pointer and could change it. Pixels put anywhere
            // but in the image's own buffer count as a failure.
            if (e.decode(handle, &pixels, &size, kJ2kDecodeOptions, &pitch) != 0 ||
                pixels != reinterpret_cast<uint8_t*>(image->GetBits())) {
                delete image;
                image = nullptr;
            }
        }
    }
    e.close(handle);
    GroupFileClose(file);
    if (image) {
        uint32_t* bits = image->GetBits();
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < count; ++i)
            bits[i] |= 0xFF000000u;
    }
    return image;
}

} // namespace ImageLib
