#pragma once
// A stand-in application for display tests: it answers the display's settings, keeps the image set
// and points the image code at the display; and a fixture that makes a window on the dummy driver and
// resets the DirectDraw stand-in, the desktop size and the globals the display touches.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/DisplayServices.h"
#include "render/ImageServices.h"
#include "render/ImageSetApp.h"
#include "render/SharedImage.h"

namespace VyrnTest {

class DisplayTestApp : public ImageSetApp<Vyrn::DDInterface>, public Vyrn::DisplayAppServices {
public:
    void CleanSharedImages() override {}
    Vyrn::DisplaySettings GetDisplaySettings() const override { return m_settings; }
    void SetVSyncBroken() override { m_vSyncBroken = true; }
    Vyrn::ImageAppServices* GetImageApp() override { return this; }

    Vyrn::DisplaySettings m_settings;
    bool m_vSyncBroken = false;
};

// Pixel formats the stand-in can give the desktop.
inline plat::DDPIXELFORMAT PixelFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b)
{
    plat::DDPIXELFORMAT f;
    f.dwFlags = plat::DDPF_RGB;
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

// The desktop formats the surface tests draw on.
namespace Formats {
inline const plat::DDPIXELFORMAT kX888 = PixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
inline const plat::DDPIXELFORMAT kBGR888 = PixelFormat(32, 0xFF, 0xFF00, 0xFF0000);
inline const plat::DDPIXELFORMAT k565 = PixelFormat(16, 0xF800, 0x07E0, 0x001F);
inline const plat::DDPIXELFORMAT k555 = PixelFormat(16, 0x7C00, 0x03E0, 0x001F);
inline const plat::DDPIXELFORMAT k444 = PixelFormat(16, 0x0F00, 0x00F0, 0x000F);
} // namespace Formats

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetDirectDrawTestConfig();
        plat::SetDesktopSizeOverride(320, 200);
        plat::SetDebugOutputToStderr(false);
        Vyrn::gDisplayRGBOrder = false;
        m_app.m_settings.m_iWidth = 64;
        m_app.m_settings.m_iHeight = 48;
        m_app.m_settings.m_iClientWidth = 64;
        m_app.m_settings.m_iClientHeight = 48;
        m_window = plat::CreateBareWindow("display test", 30, 20, 64, 48, false);
        ASSERT_NE(m_window, nullptr);
        plat::SetPresentCapture(m_window, true);
        m_display = std::make_unique<Vyrn::DDInterface>(&m_app);
        m_app.m_display = m_display.get();
    }

    void TearDown() override
    {
        m_display.reset();
        m_app.m_display = nullptr;
        plat::DestroyBareWindow(m_window);
        plat::ResetDirectDrawTestConfig();
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetDebugOutputToStderr(true);
        Vyrn::gDisplayRGBOrder = false;
        EXPECT_EQ(plat::LiveDirectDrawObjects(), 0);
    }

    // Starts the display windowed on a desktop of that pixel format.
    void InitOn(const plat::DDPIXELFORMAT& format)
    {
        plat::DirectDrawTestConfig config;
        config.desktopFormat = format;
        plat::SetDirectDrawTestConfig(config);
        ASSERT_EQ(m_display->Init(m_window, true), 0) << m_display->m_strLastError;
    }

    // A new display interface: it looks up the DirectDraw entry points as it is made.
    void RemakeDisplay()
    {
        m_app.m_display = nullptr;
        m_display = std::make_unique<Vyrn::DDInterface>(&m_app);
        m_app.m_display = m_display.get();
    }

    // The window as last presented.
    std::vector<uint32_t> Presented(int32_t& width, int32_t& height)
    {
        std::vector<uint32_t> pixels;
        width = height = 0;
        EXPECT_TRUE(plat::ReadPresentedFrame(m_window, pixels, width, height));
        return pixels;
    }

    DisplayTestApp m_app;
    plat::HWND m_window = nullptr;
    std::unique_ptr<Vyrn::DDInterface> m_display;
};

// A memory image of one colour.
inline void Fill(Vyrn::MemoryImage& image, int32_t w, int32_t h, uint32_t argb)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
    image.SetBits(pixels.data(), w, h);
}

// The surface value of pixel (x, y), read under a lock of its own.
inline uint32_t SurfaceAt(Vyrn::DDImage& image, int32_t x, int32_t y)
{
    EXPECT_TRUE(image.LockSurface());
    const auto* row = static_cast<const uint8_t*>(image.m_LockDesc.lpSurface) + y * image.m_LockDesc.lPitch;
    uint32_t v = 0;
    if (image.m_LockDesc.ddpfPixelFormat.dwRGBBitCount == 16) {
        uint16_t s;
        std::memcpy(&s, row + 2 * x, 2);
        v = s;
    } else {
        std::memcpy(&v, row + 4 * x, 4);
    }
    image.UnlockSurface();
    return v;
}

} // namespace VyrnTest
