#pragma once
// Every picture the game draws, and every picture it draws into. Image holds the size, the sprite
// sheet layout and the animation description, and declares the table of drawing operations; the
// defaults draw nothing, so an image of another kind simply ignores what it cannot do.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Matrix.h"
#include "base/VyrnTypes.h"

namespace Vyrn {

// How a sprite sheet's cells animate.
struct ImageAnimInfo {
    enum AnimType : int32_t { AnimType_None = 0, AnimType_Once = 1, AnimType_PingPong = 2, AnimType_Loop = 3 };

    int32_t m_animType = AnimType_None;
    int32_t m_frameDelay = 1;
    int32_t m_numFrames = 1;
    std::vector<int32_t> m_perFrameDelay; // empty, or one delay per played frame
    std::vector<int32_t> m_frameMap;      // empty, or the cell of each played frame
    int32_t m_totalAnimTime = 0;

    // Settles frame count, frame map (a ping-pong plays forth and back), per-frame delays and the total
    // time; a begin or end delay above 0 holds the first or the last played frame longer.
    void BuildFrameMap(int32_t frameCount, int32_t beginDelay, int32_t endDelay);
};

class Image {
public:
    Image() = default;
    // Copies size, cells and animation; the copy is not drawn yet and has no file path.
    Image(const Image& other);
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    virtual bool TryFillPolygon3D(const Point* points, int32_t count, const Rect* clip, const Color& color,
                                  DrawMode drawMode, int32_t offsetX, int32_t offsetY, int32_t unused);
    virtual void FillRect(const Rect& rect, const Color& color, DrawMode drawMode);
    // Outline by four fills: covers width + 1 by height + 1 pixels.
    virtual void DrawRect(const Rect& rect, const Color& color, DrawMode drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode);
    virtual void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color,
                                     DrawMode drawMode);
    // One FillRect of height 1 per span.
    virtual void FillSpans(const Span* spans, int32_t count, const Color& color, DrawMode drawMode);
    virtual void FillSpansAlphaMasked(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                                      const uint8_t* mask, int32_t maskX, int32_t maskY, int32_t maskPitch,
                                      int32_t unused);
    virtual void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                     DrawMode drawMode);
    virtual void BltFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                          const Color& color, DrawMode drawMode);
    virtual void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip,
                            const Color& color, DrawMode drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                            const Color& color, DrawMode drawMode, bool fast);
    virtual void BltTransformed(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                const Color& color, DrawMode drawMode, const Rect& srcRect, bool bilinear);
    virtual void DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int32_t triangleCount,
                                       const Rect& clip, const Color& color, DrawMode drawMode, float offsetX,
                                       float offsetY, bool bilinear);
    virtual void BltMirror(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
                           DrawMode drawMode);
    virtual void StretchBltMirror(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip,
                                  const Color& color, DrawMode drawMode, bool fast);

    // Takes cells and animation from the other image; size and pixels stay.
    void CopyAttributes(const Image& other);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    bool m_drawn = false; // set whenever the image is the source of a drawing operation
    std::string m_filePath;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_numRows = 1;
    int32_t m_numCols = 1;
    std::unique_ptr<ImageAnimInfo> m_animInfo;
};

// The 0 by 0 image a drawing context draws into when it has no destination.
extern Image NullDestImage;

} // namespace Vyrn
