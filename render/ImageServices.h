#pragma once
// What memory images need of the application and of the display. The application object and the
// display interface derive from these; images reach the application through gImageApp, which stays
// null when there is none (tests, tools), and then every image works on its own.
#include <cstdint>
#include <string>

namespace Vyrn {

class MemoryImage;
class SharedImageHandle;

// The display side: its pixel format (for display-format copies of images) and the Direct3D
// renderer's texture store.
class ImageDisplayServices {
public:
    ImageDisplayServices() = default;
    ImageDisplayServices(const ImageDisplayServices&) = delete;
    ImageDisplayServices& operator=(const ImageDisplayServices&) = delete;
    virtual ~ImageDisplayServices() = default;

    // Frees the image's texture data and forgets the image (D3DInterface::ReleaseImageTextures).
    virtual void ReleaseImageTextures(MemoryImage* image) = 0;
    // Copies the image's textures back into its bits; false when they are stale or cannot be read
    // (D3DInterface::ReadBackImage).
    virtual bool ReadBackImage(MemoryImage* image) = 0;

    // Pixel format of the display: channel masks, bit counts and the position of each lowest bit.
    uint32_t m_dwRedMask = 0x00FF0000;
    uint32_t m_dwGreenMask = 0x0000FF00;
    uint32_t m_dwBlueMask = 0x000000FF;
    int32_t m_iRedBits = 8;
    int32_t m_iGreenBits = 8;
    int32_t m_iBlueBits = 8;
    int32_t m_iRedShift = 16;
    int32_t m_iGreenShift = 8;
    int32_t m_iBlueShift = 0;
    // The display draws through Direct3D (textures), not through surfaces.
    bool m_bIs3D = false;
};

// The application side: the set of live memory images, the shared-image map and the additive clamp
// table. The application object derives from this and points gImageApp at itself while it exists.
class ImageAppServices {
public:
    ImageAppServices();
    ImageAppServices(const ImageAppServices&) = delete;
    ImageAppServices& operator=(const ImageAppServices&) = delete;
    virtual ~ImageAppServices() = default;

    // Inserts the image into the image set / erases it and has the renderer drop its textures; both
    // under the display lock.
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;
    // The shared image of that name and variant, loaded on first request (`created` is then true);
    // an empty handle when it cannot be loaded.
    virtual SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool& created) = 0;
    // Deletes every shared record whose count reached 0, with its image, and clears the flag.
    virtual void CleanSharedImages() = 0;
    // The display interface, or null before the display exists.
    virtual ImageDisplayServices* GetImageDisplay() = 0;

    // Set when a shared image's count drops to 0; the application then runs CleanSharedImages.
    bool m_bCleanSharedImages = false;
    // Entry i holds min(i, 255): the sum of two channels indexes it.
    uint8_t m_AddClampTable[512];
};

// The application images register with; null when there is none.
extern ImageAppServices* gImageApp;

} // namespace Vyrn
