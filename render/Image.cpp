#include "render/Image.h"

namespace Vyrn {

Image NullDestImage;

void ImageAnimInfo::BuildFrameMap(int32_t frameCount, int32_t beginDelay, int32_t endDelay)
{
    mNumFrames = frameCount < 1 ? 1 : frameCount;
    if (mFrameDelay < 1)
        mFrameDelay = 1;

    if (mAnimType == AnimType_PingPong && mNumFrames > 1) {
        mFrameMap.clear();
        for (int32_t i = 0; i < mNumFrames; ++i)
            mFrameMap.push_back(i);
        for (int32_t i = mNumFrames - 2; i >= 1; --i)
            mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty())
        mNumFrames = static_cast<int32_t>(mFrameMap.size());

    if (beginDelay > 0) {
        if (mPerFrameDelay.empty())
            mPerFrameDelay.resize(1);
        mPerFrameDelay[0] = beginDelay;
    }
    if (endDelay > 0) {
        if (mPerFrameDelay.size() < static_cast<size_t>(mNumFrames))
            mPerFrameDelay.resize(static_cast<size_t>(mNumFrames));
        mPerFrameDelay[static_cast<size_t>(mNumFrames) - 1] = endDelay;
    }

    if (mPerFrameDelay.empty()) {
        mTotalAnimTime = mNumFrames * mFrameDelay;
    } else {
        mPerFrameDelay.resize(static_cast<size_t>(mNumFrames));
        mTotalAnimTime = 0;
        for (int32_t& delay : mPerFrameDelay) {
            if (delay < 1)
                delay = mFrameDelay;
            mTotalAnimTime += delay;
        }
    }
    if (!mFrameMap.empty())
        mFrameMap.resize(static_cast<size_t>(mNumFrames));
}

Image::Image(const Image& other)
    : mWidth(other.mWidth), mHeight(other.mHeight), mNumRows(other.mNumRows), mNumCols(other.mNumCols)
{
    if (other.mAnimInfo)
        mAnimInfo = std::make_unique<ImageAnimInfo>(*other.mAnimInfo);
}

Image::~Image() = default;

void Image::CopyAttributes(const Image& other)
{
    mNumRows = other.mNumRows;
    mNumCols = other.mNumCols;
    if (other.mAnimInfo)
        mAnimInfo = std::make_unique<ImageAnimInfo>(*other.mAnimInfo);
    else
        mAnimInfo.reset();
}

bool Image::TryFillPolygon3D(const Point*, int32_t, const Rect*, const Color&, DrawMode, int32_t, int32_t, int32_t)
{
    return false;
}

void Image::FillRect(const Rect&, const Color&, DrawMode) {}

void Image::DrawRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
    FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, DrawMode) {}
void Image::DrawAntiAliasedLine(double, double, double, double, const Color&, DrawMode) {}

void Image::FillSpans(const Span* spans, int32_t count, const Color& color, DrawMode drawMode)
{
    for (int32_t i = 0; i < count; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

void Image::FillSpansAlphaMasked(const Span*, int32_t, const Color&, DrawMode, const uint8_t*, int32_t, int32_t,
                                 int32_t, int32_t)
{
}
void Image::Blt(Image*, int32_t, int32_t, const Rect&, const Color&, DrawMode) {}
void Image::BltFloat(Image*, float, float, const Rect&, const Rect&, const Color&, DrawMode) {}
void Image::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, DrawMode, double, float, float) {}
void Image::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, DrawMode, bool) {}
void Image::BltTransformed(Image*, float, float, const Matrix3&, const Rect&, const Color&, DrawMode, const Rect&, bool)
{
}
void Image::DrawTexturedTriangles(Image*, const TexturedVertex*, int32_t, const Rect&, const Color&, DrawMode, float,
                                  float, bool)
{
}
void Image::BltMirror(Image*, int32_t, int32_t, const Rect&, const Color&, DrawMode) {}
void Image::StretchBltMirror(Image*, const Rect&, const Rect&, const Rect&, const Color&, DrawMode, bool) {}

} // namespace Vyrn
