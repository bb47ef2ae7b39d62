#pragma once
// The application a display bench runs its display under: a screen of a fixed size, no shared images
// and no image list; the image code is pointed at the display.
#include <cstdint>
#include <string>

#include "render/DDInterface.h"
#include "render/DisplayServices.h"
#include "render/ImageServices.h"
#include "render/SharedImage.h"

namespace BenchSupport {

class DisplayBenchApp : public Vyrn::ImageAppServices, public Vyrn::DisplayAppServices {
public:
    DisplayBenchApp(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    void AddMemoryImage(Vyrn::MemoryImage*) override {}
    void RemoveMemoryImage(Vyrn::MemoryImage*) override {}
    Vyrn::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool& created) override
    {
        created = false;
        return {};
    }
    void CleanSharedImages() override {}
    Vyrn::ImageDisplayServices* GetImageDisplay() override { return m_display; }
    Vyrn::DisplaySettings GetDisplaySettings() const override
    {
        Vyrn::DisplaySettings s;
        s.m_iWidth = s.m_iClientWidth = m_width;
        s.m_iHeight = s.m_iClientHeight = m_height;
        return s;
    }
    void SetVSyncBroken() override {}
    Vyrn::ImageAppServices* GetImageApp() override { return this; }
    int32_t m_width, m_height;
    Vyrn::DDInterface* m_display = nullptr;
};

} // namespace BenchSupport
