#pragma once
// A Direct3D interface on a block of memory, inside a stand-in application whose display forwards the
// texture seams to it (as the display does in the game), with the process-wide values reset.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "render/D3DInterface.h"
#include "render/D3DTexture.h"
#include "render/ImageServices.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"
#include "swraster/RowBands.h"

namespace VyrnTest {

class D3DFakeApp : public Vyrn::ImageAppServices, public Vyrn::ImageDisplayServices, public Vyrn::D3DAppServices {
public:
    explicit D3DFakeApp(Vyrn::D3DInterface* d3d) : m_d3D(d3d)
    {
        m_bIs3D = true;
        // With two fixtures alive the globals point at the newer application, and whichever is
        // destroyed first sets both to null.
        Vyrn::gImageApp = this;
        Vyrn::gD3DApp = this;
    }
    ~D3DFakeApp() override
    {
        Vyrn::gImageApp = nullptr;
        Vyrn::gD3DApp = nullptr;
    }
    // Image side.
    void AddMemoryImage(Vyrn::MemoryImage*) override {}
    // An image that goes away has its textures released at once, so the interface keeps none for a
    // dead image.
    void RemoveMemoryImage(Vyrn::MemoryImage* image) override { m_d3D->ReleaseImageTextures(image); }
    Vyrn::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool& created) override
    {
        // Lookups yield an empty handle and report that nothing was created.
        created = false;
        return {};
    }
    void CleanSharedImages() override {}
    Vyrn::ImageDisplayServices* GetImageDisplay() override { return this; }
    void ReleaseImageTextures(Vyrn::MemoryImage* image) override { m_d3D->ReleaseImageTextures(image); }
    bool ReadBackImage(Vyrn::MemoryImage* image) override { return m_d3D->ReadBackImage(image); }
    // Direct3D side.
    bool IsWindowMinimized() const override { return m_minimized; }
    void RegistryWrite(const std::string& name, uint32_t, const void* data, uint32_t size) override
    {
        // The bytes are kept by length and the value type is ignored, so zeros inside or at the
        // end of the data survive.
        m_registry[name] = std::string(static_cast<const char*>(data), size);
    }
    std::string GetRegistryKey() const override { return m_regKey; }
    bool IsPlayingDemo() const override { return m_playingDemo; }
    void DemoPassString(std::string& text) override
    {
        // Playback takes strings from the front: with "a" and "b" queued, two calls give "a" then
        // "b", and a third gives an empty text. Otherwise the caller's text is left alone and a
        // copy is recorded.
        if (m_playingDemo) {
            text = m_demoStrings.empty() ? std::string() : m_demoStrings.front();
            if (!m_demoStrings.empty())
                m_demoStrings.erase(m_demoStrings.begin());
        } else {
            m_recordedStrings.push_back(text);
        }
    }
    void DemoPassBool(bool& value) override
    {
        // Unlike the strings there is no queue here: playback gives the same m_demoBool at each
        // call.
        if (m_playingDemo)
            value = m_demoBool;
        else
            m_recordedBools.push_back(value);
    }

    Vyrn::D3DInterface* m_d3D;
    bool m_minimized = false;
    bool m_playingDemo = false;
    std::string m_regKey = "Tolmar\\VyrnTest";
    std::map<std::string, std::string> m_registry;
    std::vector<std::string> m_demoStrings;
    bool m_demoBool = false;
    std::vector<std::string> m_recordedStrings;
    std::vector<bool> m_recordedBools;
};

// An X8R8G8B8 draw surface of memory.
class D3DFixture {
public:
    explicit D3DFixture(int32_t width = 64, int32_t height = 64, bool init = true) : m_app(&m_d3D)
    {
        plat::SetDebugOutputToStderr(false);
        Vyrn::gDirect3DFailureText.clear();
        Vyrn::gD3DLinearFilter = false;
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        swdev::TargetDesc desc;
        // The target keeps this raw pointer, so m_pixels must not be resized or reassigned
        // afterwards; ClearTo fills it in place.
        desc.lpSurface = m_pixels.data();
        // The pitch is in bytes with no padding between rows, which is why Rgb can index by y *
        // m_width + x.
        desc.lPitch = width * 4;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddpfPixelFormat.dwFlags = swdev::DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0xFF00;
        desc.ddpfPixelFormat.dwBBitMask = 0xFF;
        m_target.m_desc = desc;
        m_width = width;
        m_height = height;
        if (init)
            Init();
    }
    ~D3DFixture()
    {
        // Done in the body, while the application, the target and the pixel memory still exist;
        // members are destroyed only afterwards.
        m_d3D.ReleaseAll();
        swdev::ResetSoftwareDeviceSettings();
        Vyrn::gDirect3DFailureText.clear();
        Vyrn::gD3DTextureLimits = Vyrn::D3DTextureLimits();
        plat::SetDebugOutputToStderr(true);
    }
    bool Init()
    {
        swdev::Direct3D7* d3d = nullptr;
        swdev::Direct3DCreate7(&d3d);
        const bool ok = m_d3D.InitDevice(d3d, &m_target);
        // Gives back the reference obtained from Direct3DCreate7, whether or not InitDevice
        // succeeded.
        d3d->Release();
        return ok;
    }
    // A read of the target's pixels, as a lock would give them: what the device holds back drawn first.
    uint32_t Rgb(int32_t x, int32_t y) const
    {
        Vyrn::DrawHeldRows();
        // The top byte means nothing in this format and is masked off, so 0xFF336699 reads as
        // 0x336699.
        return m_pixels[static_cast<size_t>(y * m_width + x)] & 0xFFFFFF;
    }
    // Writes memory behind the device's back. Drawing still held would land on top of the new
    // colour, so flush or read a pixel first.
    void ClearTo(uint32_t rgb) { std::fill(m_pixels.begin(), m_pixels.end(), rgb | 0xFF000000u); }

    // Every device failure switched off, the settings at their defaults: made before the interface.
    struct SettingsReset {
        SettingsReset() { swdev::ResetSoftwareDeviceSettings(); }
    } m_settingsReset;
    std::vector<uint32_t> m_pixels;
    swdev::MemoryRenderTarget m_target;
    Vyrn::D3DInterface m_d3D;
    D3DFakeApp m_app;
    int32_t m_width;
    int32_t m_height;
};

// An image of width x height whose pixel (x, y) is colour(x, y).
template <typename F>
void MakeImage(Vyrn::MemoryImage& image, int32_t w, int32_t h, F colour)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y * w + x)] = colour(x, y);
    image.SetBits(pixels.data(), w, h);
}

inline Vyrn::ImageTextures* TexturesOf(Vyrn::MemoryImage& image)
{
    // Gives null while the image has no texture data, or if that data is of another type, so
    // callers must check when a draw may not have happened.
    return dynamic_cast<Vyrn::ImageTextures*>(image.m_d3DData);
}

} // namespace VyrnTest
