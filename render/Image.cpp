#include "render/Image.h"

#include <algorithm>
#include <cstdint>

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

namespace {

// One axis of an edge from 64-bit sums, cut to what 32 bits hold: a start past the largest coordinate
// stays there, and a length reaching past it is shortened at that end. Only places no picture has
// are dropped; sums that fit come out unchanged.
void FitAxis(int64_t start, int64_t length, int32_t& outStart, int32_t& outLength)
{
    constexpr int64_t kMin = INT32_MIN, kMax = INT32_MAX;
    int64_t s = std::clamp(start, kMin, kMax);
    int64_t n = length;
    if (n > 0) {
        const int64_t end = std::min(start + length, kMax);
        n = std::max<int64_t>(end - s, 0);
        if (n > kMax) {
            s = end - kMax;
            n = kMax;
        }
    } else {
        n = std::max(n, kMin);
    }
    outStart = static_cast<int32_t>(s);
    outLength = static_cast<int32_t>(n);
}

Rect EdgeRect(int64_t x, int64_t y, int64_t width, int64_t height)
{
    Rect r;
    FitAxis(x, width, r.mX, r.mWidth);
    FitAxis(y, height, r.mY, r.mHeight);
    return r;
}

} // namespace

void Image::DrawRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    const int64_t x = rect.mX, y = rect.mY, w = rect.mWidth, h = rect.mHeight;
    FillRect(EdgeRect(x, y, w + 1, 1), color, drawMode);
    FillRect(EdgeRect(x, y + h, w + 1, 1), color, drawMode);
    FillRect(EdgeRect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(EdgeRect(x + w, y + 1, 1, h - 1), color, drawMode);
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
