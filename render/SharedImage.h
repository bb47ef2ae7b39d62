#pragma once
// Images shared by name through the application, counted by the handles that hold them; a handle
// may instead hold an image of its own.
#include <cstdint>

#include "render/Image.h"

namespace Vyrn {

// One entry of the application's shared-image map.
struct SharedImage {
    Image* m_image = nullptr;
    int32_t m_refCount = 0;
};

class SharedImageHandle {
public:
    SharedImageHandle() = default;
    // A copy shares the other handle's record (an image of its own is not taken).
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle(SharedImageHandle&& other) noexcept;
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageHandle&& other) noexcept;
    ~SharedImageHandle();

    // Deletes an own image when the handle owns it; drops the reference to a shared record and, when
    // it was the last, asks the application to clean its shared images.
    void Release();
    void Assign(const SharedImageHandle& other);
    void AssignImage(Image* image);
    Image* GetImage() const;

    SharedImage* m_sharedImage = nullptr;
    Image* m_unsharedImage = nullptr;
    bool m_ownsUnshared = false;
};

} // namespace Vyrn
