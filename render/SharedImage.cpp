/*
 * Keeps the counts in shared image records in step with the handles that point to them. Copies go
 * through Assign, which counts the new record before Release gives up the old one, while moves
 * carry the pointers over and leave the count alone. Release deletes no record: a count of 0 just
 * raises a flag on gImageApp.
 */
#include "render/SharedImage.h"

#include <utility>

#include "render/ImageServices.h"

namespace Vyrn {

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
{
    Assign(other);
}

// The source gives up both pointers, so its destructor finds nothing to drop or delete.
SharedImageHandle::SharedImageHandle(SharedImageHandle&& other) noexcept
    : m_sharedImage(std::exchange(other.m_sharedImage, nullptr)),
      m_unsharedImage(std::exchange(other.m_unsharedImage, nullptr)),
      m_ownsUnshared(other.m_ownsUnshared)
{
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageHandle&& other) noexcept
{
    // Without this check a self-move would release the very pointers it is about to take.
    if (this != &other) {
        Release();
        m_sharedImage = std::exchange(other.m_sharedImage, nullptr);
        m_unsharedImage = std::exchange(other.m_unsharedImage, nullptr);
        m_ownsUnshared = other.m_ownsUnshared;
    }
    return *this;
}

SharedImageHandle::~SharedImageHandle()
{
    Release();
}

void SharedImageHandle::Release()
{
    if (m_ownsUnshared)
        delete m_unsharedImage;
    m_unsharedImage = nullptr;
    if (m_sharedImage) {
        if (--m_sharedImage->m_refCount == 0 && gImageApp)
            gImageApp->m_bCleanSharedImages = true;
        m_sharedImage = nullptr;
    }
}

void SharedImageHandle::Assign(const SharedImageHandle& other)
{
    SharedImage* shared = other.m_sharedImage;
    // Count first: releasing this handle's own reference may otherwise drop the same record to 0.
    if (shared)
        ++shared->m_refCount;
    Release();
    m_sharedImage = shared;
}

void SharedImageHandle::AssignImage(Image* image)
{
    Release();
    m_unsharedImage = image;
}

Image* SharedImageHandle::GetImage() const
{
    // An unshared image wins over a shared record; with neither the result is null.
    if (m_unsharedImage)
        return m_unsharedImage;
    return m_sharedImage ? m_sharedImage->m_image : nullptr;
}

} // namespace Vyrn
