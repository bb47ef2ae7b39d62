/*
 * Identifies the display adapter through a Direct3D 8 library loaded at run time, and converts
 * locked surfaces to 32-bit ARGB. ReadD3D8AdapterIdentifier leaves the library and the object in
 * file-level globals and may return at several steps; ProbeD3D8Adapter clears those globals
 * beforehand and releases whatever was acquired afterwards. The two surface copies share one
 * template that differs only in source pixel size, with channel positions taken from the surface's
 * masks.
 */
#include "render/D3DProbe.h"

#include <cstring>

#include "platform/DynLib.h"

namespace Vyrn {

namespace {

using Direct3DCreate8Proc = Direct3D8* (*)(uint32_t sdkVersion);

// What the probe acquired, released whatever the outcome.
plat::HMODULE gD3D8Library = nullptr;
Direct3D8* gD3D8 = nullptr;

// Gives 0 for a mask of 1 and for an empty mask alike; with an empty one PlaceChannel's masked
// value is 0 too, so that channel comes out 0.
int HighestBit(uint32_t mask)
{
    for (int bit = 31; bit >= 1; --bit)
        if (mask & (1u << bit))
            return bit;
    return 0;
}

// Moves the masked channel so that its highest bit lands on `target` and keeps only that channel's
// byte, so a channel wider than 8 bits cannot spill into its neighbour.
uint32_t PlaceChannel(uint32_t pixel, uint32_t mask, int highest, int target)
{
    const uint32_t value = pixel & mask;
    // For a red mask of 0xF800 the highest bit is 15, so the value moves up by 8 to end at bit 23:
    // full red becomes 0xF80000, its low three bits staying 0.
    const uint32_t moved = highest <= target ? value << (target - highest) : value >> (highest - target);
    return moved & (0xFFu << (target - 7));
}

template <typename Pixel>
void CopyLockedSurface(D3DTestBuffer& buffer, const LockedSurfaceDesc& desc)
{
    if (!buffer.mBits || !desc.lpSurface || buffer.m_width <= 0 || buffer.m_height <= 0)
        return;
    const int hr = HighestBit(desc.dwRBitMask), hg = HighestBit(desc.dwGBitMask), hb = HighestBit(desc.dwBBitMask);
    const auto* row = static_cast<const uint8_t*>(desc.lpSurface);
    uint32_t* out = buffer.mBits;
    for (int32_t y = 0; y < buffer.m_height; ++y) {
        const auto* src = reinterpret_cast<const Pixel*>(row);
        for (int32_t x = 0; x < buffer.m_width; ++x) {
            const uint32_t p = src[x];
            out[x] = PlaceChannel(p, desc.dwRBitMask, hr, 23) | PlaceChannel(p, desc.dwGBitMask, hg, 15) |
                     PlaceChannel(p, desc.dwBBitMask, hb, 7) | 0xFF000000u;
        }
        // The pitch counts bytes, so the source advances through a byte pointer, while the
        // buffer's rows are packed.
        row += desc.lPitch;
        out += buffer.m_width;
    }
}

} // namespace

bool ReadD3D8AdapterIdentifier(AdapterGuid& guid, std::string& driverName, std::string& description)
{
    gD3D8Library = plat::LoadLibrary("d3d8.dll");
    if (!gD3D8Library)
        return false;
    auto create = plat::GetProc<Direct3DCreate8Proc>(gD3D8Library, "Direct3DCreate8");
    if (!create)
        return false;
    gD3D8 = create(D3D8_SDK_VERSION);
    if (!gD3D8)
        return false;
    D3D8AdapterIdentifier identifier;
    if (gD3D8->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &identifier) != 0)
        return false;
    // Terminators are forced before the std::string assignments below read the arrays.
    identifier.Driver[sizeof(identifier.Driver) - 1] = 0;
    identifier.Description[sizeof(identifier.Description) - 1] = 0;
    guid = identifier.DeviceIdentifier;
    driverName = identifier.Driver;
    description = identifier.Description;
    return true;
}

bool ProbeD3D8Adapter(AdapterGuid& guid, std::string& driverName, std::string& description)
{
    gD3D8Library = nullptr;
    gD3D8 = nullptr;
    const bool read = ReadD3D8AdapterIdentifier(guid, driverName, description);
    if (gD3D8) {
        // The object goes before the library, because its code lives in that library.
        gD3D8->Release();
        gD3D8 = nullptr;
    }
    if (gD3D8Library) {
        plat::FreeLibrary(gD3D8Library);
        gD3D8Library = nullptr;
    }
    return read;
}

void CopyLockedSurface32(D3DTestBuffer& buffer, const LockedSurfaceDesc& desc)
{
    CopyLockedSurface<uint32_t>(buffer, desc);
}

void CopyLockedSurface16(D3DTestBuffer& buffer, const LockedSurfaceDesc& desc)
{
    CopyLockedSurface<uint16_t>(buffer, desc);
}

} // namespace Vyrn
