#include "render/SharedImage.h"

#include <utility>

#include "render/ImageServices.h"

namespace Vyrn {

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
{
    Assign(other);
}

SharedImageHandle::SharedImageHandle(SharedImageHandle&& other) noexcept
    : mSharedImage(std::exchange(other.mSharedImage, nullptr)),
      mUnsharedImage(std::exchange(other.mUnsharedImage, nullptr)),
      mOwnsUnshared(other.mOwnsUnshared)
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
    if (this != &other) {
        Release();
        mSharedImage = std::exchange(other.mSharedImage, nullptr);
        mUnsharedImage = std::exchange(other.mUnsharedImage, nullptr);
        mOwnsUnshared = other.mOwnsUnshared;
    }
    return *this;
}

SharedImageHandle::~SharedImageHandle()
{
    Release();
}

void SharedImageHandle::Release()
{
    if (mOwnsUnshared)
        delete mUnsharedImage;
    mUnsharedImage = nullptr;
    if (mSharedImage) {
        if (--mSharedImage->mRefCount == 0 && gImageApp)
            gImageApp->m_bCleanSharedImages = true;
        mSharedImage = nullptr;
    }
}

void SharedImageHandle::Assign(const SharedImageHandle& other)
{
    SharedImage* shared = other.mSharedImage;
    // Count first: releasing this handle's own reference may otherwise drop the same record to 0.
    if (shared)
        ++shared->mRefCount;
    Release();
    mSharedImage = shared;
}

void SharedImageHandle::AssignImage(Image* image)
{
    Release();
    mUnsharedImage = image;
}

Image* SharedImageHandle::GetImage() const
{
    if (mUnsharedImage)
        return mUnsharedImage;
    return mSharedImage ? mSharedImage->mImage : nullptr;
}

} // namespace Vyrn
