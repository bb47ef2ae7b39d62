/*
 * Gives images their default drawing operations and settles sprite sheet animations. The outline
 * and the plain spans have a real body: both break their shape into calls of the virtual FillRect,
 * so a derived class that overrides just that one gets them as well. The remaining operations draw
 * nothing. BuildFrameMap turns a cell count and delays into played frames and a total time, and a
 * copied image gets its own animation description.
 */
#include "render/Image.h"

#include <algorithm>
#include <cstdint>

namespace Vyrn {

Image NullDestImage;

void ImageAnimInfo::BuildFrameMap(int32_t frameCount, int32_t beginDelay, int32_t endDelay)
{
    m_numFrames = frameCount < 1 ? 1 : frameCount;
    if (m_frameDelay < 1)
        m_frameDelay = 1;

    // The end cells are not repeated on the way back: 4 cells become 0 1 2 3 2 1, so 6 played
    // frames. A single cell has no way back and gets no map here.
    if (m_animType == AnimType_PingPong && m_numFrames > 1) {
        m_frameMap.clear();
        for (int32_t i = 0; i < m_numFrames; ++i)
            m_frameMap.push_back(i);
        for (int32_t i = m_numFrames - 2; i >= 1; --i)
            m_frameMap.push_back(i);
    }
    // From here on m_numFrames counts played frames, not cells. A map already filled for another
    // animation type overrides the frame count too.
    if (!m_frameMap.empty())
        m_numFrames = static_cast<int32_t>(m_frameMap.size());

    if (beginDelay > 0) {
        if (m_perFrameDelay.empty())
            m_perFrameDelay.resize(1);
        m_perFrameDelay[0] = beginDelay;
    }
    if (endDelay > 0) {
        // Growing the list adds zeros, which the loop below turns into m_frameDelay. With one
        // played frame the end delay replaces the begin delay, as both are entry 0.
        if (m_perFrameDelay.size() < static_cast<size_t>(m_numFrames))
            m_perFrameDelay.resize(static_cast<size_t>(m_numFrames));
        m_perFrameDelay[static_cast<size_t>(m_numFrames) - 1] = endDelay;
    }

    if (m_perFrameDelay.empty()) {
        m_totalAnimTime = m_numFrames * m_frameDelay;
    } else {
        m_perFrameDelay.resize(static_cast<size_t>(m_numFrames));
        m_totalAnimTime = 0;
        // With a frame delay of 5, 6 played frames and a begin delay of 20 the total is 20 + 5 x 5
        // = 45.
        for (int32_t& delay : m_perFrameDelay) {
            if (delay < 1)
                delay = m_frameDelay;
            m_totalAnimTime += delay;
        }
    }
    if (!m_frameMap.empty())
        m_frameMap.resize(static_cast<size_t>(m_numFrames));
}

Image::Image(const Image& other)
    : m_width(other.m_width), m_height(other.m_height), m_numRows(other.m_numRows), m_numCols(other.m_numCols)
{
    if (other.m_animInfo)
        m_animInfo = std::make_unique<ImageAnimInfo>(*other.m_animInfo);
}

Image::~Image() = default;

void Image::CopyAttributes(const Image& other)
{
    m_numRows = other.m_numRows;
    m_numCols = other.m_numCols;
    if (other.m_animInfo)
        m_animInfo = std::make_unique<ImageAnimInfo>(*other.m_animInfo);
    else
        m_animInfo.reset();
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
        // Start 2147483640 with length 101 would end at 2147483741; the end is held to 2147483647,
        // which leaves a length of 7.
        const int64_t end = std::min(start + length, kMax);
        n = std::max<int64_t>(end - s, 0);
        // A span from -2147483648 to 2147483647 is longer than 32 bits can hold, so its low end is
        // given up and the result starts at 0.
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
    FitAxis(x, width, r.m_x, r.m_width);
    FitAxis(y, height, r.m_y, r.m_height);
    return r;
}

} // namespace

void Image::DrawRect(const Rect& rect, const Color& color, DrawMode drawMode)
{
    const int64_t x = rect.m_x, y = rect.m_y, w = rect.m_width, h = rect.m_height;
    FillRect(EdgeRect(x, y, w + 1, 1), color, drawMode);
    FillRect(EdgeRect(x, y + h, w + 1, 1), color, drawMode);
    // The sides leave out the top and bottom rows, so with width and height of at least 1 no pixel
    // is filled twice, which would show with a translucent colour. A 4 by 3 rectangle gives two
    // rows of 5 and two sides of 2 pixels.
    FillRect(EdgeRect(x, y + 1, 1, h - 1), color, drawMode);
    FillRect(EdgeRect(x + w, y + 1, 1, h - 1), color, drawMode);
}

void Image::ClearRect(const Rect&) {}
void Image::DrawLine(double, double, double, double, const Color&, DrawMode) {}
void Image::DrawAntiAliasedLine(double, double, double, double, const Color&, DrawMode) {}

void Image::FillSpans(const Span* spans, int32_t count, const Color& color, DrawMode drawMode)
{
    for (int32_t i = 0; i < count; ++i)
        FillRect(Rect(spans[i].m_x, spans[i].m_y, spans[i].m_width, 1), color, drawMode);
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
