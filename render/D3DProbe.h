#pragma once
// The start-up 3D test's helpers: the Direct3D 8 adapter probe that tells which video card is fitted,
// and the copies of a locked surface's pixels into the test's 32-bit buffer.
#include <cstdint>
#include <string>

namespace Vyrn {

struct AdapterGuid {
    uint8_t m_bytes[16] = {};
};

// The identity of a display adapter, as the Direct3D 8 library reports it.
struct D3D8AdapterIdentifier {
    char Driver[512] = {};
    char Description[512] = {};
    AdapterGuid DeviceIdentifier;
};

// What a "d3d8.dll" library's Direct3DCreate8 hands back, as far as the probe uses it.
class Direct3D8 {
public:
    // 0 on success.
    virtual int32_t GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3D8AdapterIdentifier* identifier) = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~Direct3D8() = default;
};

inline constexpr uint32_t D3D8_SDK_VERSION = 220;
inline constexpr uint32_t D3DENUM_NO_WHQL_LEVEL = 2;

// True when the default adapter's identity was read; the outputs are untouched otherwise. Releases
// the Direct3D object and the library whatever the outcome.
bool ProbeD3D8Adapter(AdapterGuid& guid, std::string& driverName, std::string& description);
// The reading part of the probe.
bool ReadD3D8AdapterIdentifier(AdapterGuid& guid, std::string& driverName, std::string& description);

// The 3D test's pixel buffer: width x height 32-bit ARGB pixels, rows from the top.
struct D3DTestBuffer {
    uint32_t* mBits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The parts of a locked surface's description the copies read.
struct LockedSurfaceDesc {
    int32_t lPitch = 0; // bytes per row
    const void* lpSurface = nullptr;
    uint32_t dwRBitMask = 0;
    uint32_t dwGBitMask = 0;
    uint32_t dwBBitMask = 0;
};

// Copy the buffer's width by height pixels from a locked 32-bit or 16-bit surface: each channel's top
// bits become the top of its 8-bit channel, alpha 255.
void CopyLockedSurface32(D3DTestBuffer& buffer, const LockedSurfaceDesc& desc);
void CopyLockedSurface16(D3DTestBuffer& buffer, const LockedSurfaceDesc& desc);

} // namespace Vyrn
