#pragma once
// The 3D capability test the display runs before it decides to draw through Direct3D: it identifies
// the adapter, checks the video memory, the card lists and the driver's age, then draws five tiny
// scenes with textured quads on a 100 x 100 target, reads the pixels back and compares them with the
// colours a working card gives. The outcome (a failure reason that refuses Direct3D, and a warning) is
// kept in the registry per display configuration, so the drawing runs only for a new configuration or
// after a failure.
#include <cstdint>
#include <exception>
#include <istream>
#include <string>

#include "platform/DirectDraw.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "render/D3DProbe.h"
#include "swdevice/SoftwareDevice.h"

namespace Vyrn {

// What the test asks of DirectDraw: the display's DirectDraw object (or a new one), the adapter, the
// video memory and the desktop, the cooperative level and the render target. The display hands one
// over its own DirectDraw object; tests hand stand-ins that fail where they are told to.
class D3DTestSystem {
public:
    virtual ~D3DTestSystem() = default;
    // False when the DirectDraw library has no DirectDrawCreateEx and no DirectDraw object was given.
    virtual bool HasDirectDraw() = 0;
    // Takes a reference on the given DirectDraw object or creates one ("DirectDrawCreateEx").
    virtual swdev::HRESULT OpenDirectDraw() = 0;
    // The Direct3D 8 probe; false when there is no such library (then the DirectDraw identifier is used).
    virtual bool ProbeAdapter(AdapterGuid& guid, std::string& driver, std::string& description) = 0;
    virtual swdev::HRESULT GetDeviceIdentifier(AdapterGuid& guid, std::string& driver, std::string& description) = 0;
    virtual swdev::HRESULT GetAvailableVidMem(uint32_t& total, uint32_t& free) = 0;
    // The desktop's bits per pixel, width and height.
    virtual void GetDesktopMode(int32_t& bitsPerPixel, int32_t& width, int32_t& height) = 0;
    // The system folder drivers are found in, with a trailing separator.
    virtual std::string GetSystemFolder() = 0;
    virtual swdev::HRESULT QueryDirect3D(swdev::Direct3D7** out) = 0;
    virtual swdev::HRESULT SetCooperativeLevelNormal() = 0;
    // A 100 x 100 off-screen 3D target in the display's format; the system keeps it until Close.
    virtual swdev::HRESULT CreateRenderTarget(int32_t width, int32_t height, swdev::RenderTarget** out) = 0;
    // Releases the DirectDraw object and the render target.
    virtual void Close() = 0;
};

// The test system of the game: the DirectDraw stand-in and the software device.
class DirectDrawTestSystem : public D3DTestSystem {
public:
    DirectDrawTestSystem(plat::DirectDraw* directDraw, plat::HWND window);
    ~DirectDrawTestSystem() override;
    bool HasDirectDraw() override;
    swdev::HRESULT OpenDirectDraw() override;
    bool ProbeAdapter(AdapterGuid& guid, std::string& driver, std::string& description) override;
    swdev::HRESULT GetDeviceIdentifier(AdapterGuid& guid, std::string& driver, std::string& description) override;
    swdev::HRESULT GetAvailableVidMem(uint32_t& total, uint32_t& free) override;
    void GetDesktopMode(int32_t& bitsPerPixel, int32_t& width, int32_t& height) override;
    std::string GetSystemFolder() override;
    swdev::HRESULT QueryDirect3D(swdev::Direct3D7** out) override;
    swdev::HRESULT SetCooperativeLevelNormal() override;
    swdev::HRESULT CreateRenderTarget(int32_t width, int32_t height, swdev::RenderTarget** out) override;
    void Close() override;

private:
    plat::DirectDraw* m_given;
    plat::HWND m_window;
    plat::DirectDraw* m_pDD = nullptr;
    swdev::SurfaceRenderTarget* m_pTarget = nullptr;
};

// 32-bit ARGB pixels, rows from the top.
class D3DTestImage {
public:
    D3DTestImage() = default;
    D3DTestImage(const D3DTestImage&) = delete;
    D3DTestImage& operator=(const D3DTestImage&) = delete;
    virtual ~D3DTestImage() { delete[] m_pBits; }
    // Frees the pixels and makes width x height new ones when both are above 0 (else stays empty).
    void Create(int32_t width, int32_t height);
    void Fill(uint32_t argb);
    // Odd columns opaque white, even columns opaque black.
    void FillStripes();

    uint32_t* m_pBits = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

// Over the 10 x 10 pixels at the top left: errors are pixels farther than 768 (squared distance) from
// the expected colour; uniform when every pixel equals the first in all 32 bits.
bool CheckTestBlock(const D3DTestImage& image, uint32_t expectedRgb, int32_t& errors);
// Over the 62 x 62 pixels at the top left: even columns should be black, odd ones white.
int32_t CountStripeErrors(const D3DTestImage& image);
// True when the adapter is supported: not on "vhwb.dat", on "vhw.dat" when that exists, else a driver
// from 2002 on or a description naming nvidia, radeon or "ati ".
bool CheckVideoCardLists(const std::string& description, int32_t driverYear);
// Whether a line of the open list occurs in the description (lines trimmed, empty ones skipped, letter
// case ignored).
bool ScanCardList(const char* path, const std::string& description);
// The same over an open list, up to its end or a read failure.
bool ScanCardListText(std::istream& list, const std::string& description);

// Textures of the test drawing are A8R8G8B8 when set, A4R4G4B4 otherwise.
extern bool gUse32BitTextures;

class D3DTester {
public:
    class TestException : public std::exception {
    public:
        explicit TestException(std::string message) : m_strMessage(std::move(message)) {}
        const char* what() const noexcept override { return m_strMessage.c_str(); }
        std::string m_strMessage;
    };

    D3DTester() = default;
    D3DTester(const D3DTester&) = delete;
    D3DTester& operator=(const D3DTester&) = delete;
    virtual ~D3DTester() { Cleanup(); }

    // Runs the whole test; afterwards the failure reason, the warning and the first-test flag hold the
    // outcome.
    void TestD3D(D3DTestSystem& system);
    // The same on the display's DirectDraw object (or a new one when it is null) for its window.
    void TestD3D(plat::DirectDraw* directDraw, plat::HWND window);

    std::string m_strFailureReason;
    std::string m_strWarning;
    uint32_t m_nMinVidMemory = 0;
    uint32_t m_nRecVidMemory = 0;
    bool m_bWriteResults = false;
    bool m_bFirstTest = false;
    int32_t m_nDriverYear = 0;
    AdapterGuid m_DisplayGUID;
    std::string m_strDriver;
    std::string m_strDescription;
    D3DTestImage m_TestImage;

private:
    bool Init();
    void Cleanup();
    bool ReadCachedResults();
    void WriteResults();
    void CheckResult(swdev::HRESULT result, const char* operation);
    void ReadDriverYear();
    bool RunTests();
    bool TestBlend(uint32_t srcBlend, uint32_t destBlend, bool modulateAlpha, uint32_t firstColor,
                   uint32_t secondColor, uint32_t secondDiffuse, uint32_t expected, const char* failure,
                   const char* warning);
    bool TestClipping();
    void BeginTest(uint32_t srcBlend, const char* srcName, uint32_t destBlend, const char* destName);
    void DrawTestImageTiled(int32_t offsetX, int32_t offsetY, uint32_t diffuse);
    void DrawTestTile(int32_t tileX, int32_t tileY, int32_t offsetX, int32_t offsetY, uint32_t diffuse);
    void ReadBackRenderTarget();
    template <typename Draw>
    bool DrawTestScene(Draw draw);

    D3DTestSystem* m_pSystem = nullptr;
    bool m_bSystemOpen = false;
    swdev::RenderTarget* m_pRenderTarget = nullptr; // the system's
    swdev::TextureSurface* m_pTexture1 = nullptr;
    swdev::TextureSurface* m_pTexture2 = nullptr;
    swdev::Direct3D7* m_pD3D = nullptr;
    swdev::Direct3DDevice7* m_pDevice = nullptr;
    plat::HKEY m_hKey = nullptr;
};

} // namespace Vyrn
