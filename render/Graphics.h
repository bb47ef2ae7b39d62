#pragma once
// The drawing context every widget, screen and font draws with: a destination image and a drawing
// state (translation, scale, clip rectangle, colour, font, draw mode, switches) with a stack of saved
// states. Each request in widget coordinates becomes one call of the destination image's operations,
// translated and clipped. It also lays out text: colour codes and word wrapping.
//
// Colour codes inside strings: "^RRGGBB^" sets the colour's red, green and blue, "^oldclr^" brings
// back those of the colour the string started with, "^o..." (anything else after "^o") sets black,
// and "^^" is one literal caret.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Matrix.h"
#include "base/VyrnTypes.h"
#include "render/Font.h"
#include "render/Image.h"

namespace Vyrn {

class GraphicsState {
public:
    void CopyFrom(const GraphicsState& other) { *this = other; }

    Image* m_destImage = &NullDestImage;
    float m_transX = 0.0f;
    float m_transY = 0.0f;
    // Used only by DrawImage and DrawImageSubrect, when not exactly (1, 1).
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    // Fixed point of the scaling, in destination coordinates.
    float m_scaleOrigX = 0.0f;
    float m_scaleOrigY = 0.0f;
    Rect m_clipRect;
    Color m_color{0, 0, 0, 255};
    Font* m_font = nullptr; // not owned
    DrawMode m_drawMode = DRAWMODE_NORMAL;
    bool m_colorizeImages = false; // images drawn with m_color instead of white
    bool m_fastStretch = false;
    bool m_colorCodes = true; // colour codes in strings are interpreted
    bool m_bilinear = false;  // for matrix drawing
};

class Graphics : public GraphicsState {
public:
    // With no image the context draws into NullDestImage; the clip rectangle covers the destination.
    explicit Graphics(Image* destImage = nullptr);
    // Copies the state; the copy's saved-state stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A new context with this one's state, owned by the caller.
    Graphics* CreateCopy() const;
    void PushState();
    // Nothing when no state is saved.
    void PopState();

    // The clip rectangle becomes its overlap with the translated rectangle.
    void ClipRect(int32_t x, int32_t y, int32_t width, int32_t height);

    // --- Shapes (nothing at all when the colour's alpha is 0) ---
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void FillRect(const Rect& rect) { FillRect(rect.m_x, rect.m_y, rect.m_width, rect.m_height); }
    // Outline covering width + 1 by height + 1 pixels.
    void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawRect(const Rect& rect) { DrawRect(rect.m_x, rect.m_y, rect.m_width, rect.m_height); }
    // Drawn even with alpha 0 (the image decides).
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Cuts the line to the clip rectangle (right and bottom edges inclusive); false when nothing is
    // left. The points come back ordered by y.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    // --- Images (tinted with m_color when colourising, else white; always in the current draw mode) ---
    void DrawImage(Image* image, int32_t x, int32_t y);
    // Nothing unless the source rectangle lies inside the image.
    void DrawImageSubrect(Image* image, int32_t x, int32_t y, const Rect& srcRect);
    void DrawImageMirrored(Image* image, int32_t x, int32_t y, const Rect& srcRect);
    void DrawImageStretched(Image* image, int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawImageStretchedSubrect(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImageStretchedMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
    void DrawImageFloat(Image* image, float x, float y, const Rect& srcRect);
    // No source rectangle means the whole image. The angle is in radians.
    void DrawImageRotated(Image* image, float x, float y, float centerX, float centerY, const Rect* srcRect,
                          double angle);
    void DrawImageWithMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect);
    // Picks the cheapest drawing that gives the transform's picture; may bring its matrix up to date.
    void DrawImageWithTransform(Image* image, Transform2D& transform, const Rect& srcRect);
    // Corners at their own size, edges and centre tiled from the middle thirds of the source.
    void DrawImageNineGrid(const Rect& destRect, Image* image);
    void DrawImageNineGridSubrect(const Rect& destRect, const Rect& srcRect, Image* image);

    // --- Text (nothing drawn and widths 0 without a font) ---
    // Colour codes are not interpreted here; y is the baseline.
    void DrawString(const std::string& text, int32_t x, int32_t y);
    // Draws (or with draw false only measures) `length` characters from `start` (negative or too long:
    // to the end), interpreting colour codes. Justification 0 centres in width, 1 right-aligns 6 pixels
    // short of it, anything else leaves the text at x. An old colour of -1 means the current colour
    // (0xAARRGGBB). Returns the width of the part drawn; the context keeps the last code's colour.
    int32_t DrawColoredString(const std::string& text, int32_t x, int32_t y, int32_t width, int32_t justification,
                              bool draw = true, int32_t start = 0, int32_t length = -1, int32_t oldColor = -1);
    // Word-wraps the text into the box's width (its height is not used); a line spacing of -1 takes the
    // font's. Returns the height used.
    int32_t DrawStringWrapped(const std::string& text, const Rect& box, int32_t lineSpacing = -1,
                              int32_t justification = -1);
    // The height DrawStringWrapped would use in that width with that context's font; draws nothing.
    static int32_t GetWrappedStringHeight(const Graphics* g, int32_t width, const std::string& text,
                                          int32_t lineSpacing = -1);

private:
    // Translated in float as the game does, then held to the 32-bit range (a far translation would
    // otherwise convert out of range).
    int32_t TransX(int32_t x) const { return ToInt32(static_cast<float>(x) + m_transX); }
    int32_t TransY(int32_t y) const { return ToInt32(static_cast<float>(y) + m_transY); }
    static int32_t ToInt32(float v)
    {
        return static_cast<int32_t>(std::clamp<double>(v, INT32_MIN, INT32_MAX));
    }
    const Color& ImageColor() const { return m_colorizeImages ? m_color : gColorWhite; }
    void ClippedBlt(Image* image, int32_t x, int32_t y, const Rect& srcRect);

    // For frames whose edges were summed in 64 bits: a coordinate translated as TransX does, and the
    // clip narrowed as ClipRect does.
    static int32_t Trans64(int64_t v, float trans);
    void ClipRect64(int64_t x, int64_t y, int64_t width, int64_t height);
    // Tiles [m_first, m_end) of a row or column of equal tiles that may reach the clip rectangle.
    struct TileRange {
        int64_t m_first = 0, m_end = 0;
    };
    static TileRange VisibleTiles(int64_t base, int32_t step, int64_t count, float trans, float scale,
                                  float scaleOrig, int32_t clipStart, int32_t clipSize);
    TileRange VisibleColumns(int64_t base, int32_t step, int64_t count) const;
    TileRange VisibleRows(int64_t base, int32_t step, int64_t count) const;

    std::vector<GraphicsState> m_stateStack;
};

} // namespace Vyrn
