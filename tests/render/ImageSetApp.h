#pragma once
// What the stand-in applications of the image and display tests keep as the application does: the set
// of live images and the display the image code is pointed at; a dying image also gives its textures
// back to that display. Registered as the image application while it lives.
#include <set>
#include <string>

#include "render/ImageServices.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"

namespace VyrnTest {

template <typename Display>
class ImageSetApp : public Vyrn::ImageAppServices {
public:
    ImageSetApp() { Vyrn::gImageApp = this; }
    ~ImageSetApp() override { Vyrn::gImageApp = nullptr; }

    void AddMemoryImage(Vyrn::MemoryImage* image) override { m_images.insert(image); }
    void RemoveMemoryImage(Vyrn::MemoryImage* image) override
    {
        m_images.erase(image);
        if (m_display)
            m_display->ReleaseImageTextures(image);
    }
    Vyrn::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool& created) override
    {
        created = false;
        return {};
    }
    Vyrn::ImageDisplayServices* GetImageDisplay() override { return m_display; }

    std::set<Vyrn::MemoryImage*> m_images;
    Display* m_display = nullptr;
};

} // namespace VyrnTest
