// Matrix-transformed blits and textured triangles, drawn by the software triangle rasterizer.
#include "render/MemoryImage.h"
#include "render/MemoryImageInternal.h"
#include "swraster/Rasterizer.h"

namespace Vyrn {

namespace {

// The texture as the rasterizer reads it; palette pictures are expanded into `pixels` so that
// drawing them leaves their storage form alone.
RasterTextureView MakeTextureView(MemoryImage* image, Internal::SourcePixels& pixels)
{
    // Has to run before the pixels and the transparency flags are read from the image.
    image->CommitBits();
    Internal::ReadSourceRect(image, Rect(0, 0, image->m_width, image->m_height), pixels);
    RasterTextureView view;
    // The view stores a pointer, not a copy, so the caller must keep `pixels` alive until
    // rasterizing is finished.
    view.bits = pixels.origin;
    view.width = image->m_width;
    view.height = image->m_height;
    view.hasTransparency = image->m_hasTrans;
    view.hasTranslucency = image->m_hasAlpha;
    return view;
}

} // namespace

// Draws srcRect as a four-cornered polygon: the corners are laid out around the origin, put
// through the matrix, then moved so that (x, y) is where the origin lands. The pitch is in bytes.
// The clip is handed on unchanged, so it should already lie within the target, as BltTransformed
// ensures.
void BltTransformedToBits(MemoryImage* source, float x, float y, const Rect& clip, const Color& color,
                          uint32_t* bits, int32_t pitch, int32_t format, bool bilinear, const Matrix3& matrix,
                          const Rect& srcRect)
{
    // The size test also protects the divisions by W and H below.
    if (!source || !bits || source->m_width <= 0 || source->m_height <= 0)
        return;
    const float W = static_cast<float>(source->m_width), H = static_cast<float>(source->m_height);
    // Texture coordinates are fractions of the whole source image. For a source 64 wide, a srcRect
    // at x 16 with width 32 runs from 0.25 to 0.75.
    const float uL = static_cast<float>(srcRect.m_x) / W;
    const float uR = static_cast<float>(srcRect.m_x + srcRect.m_width) / W;
    const float vT = static_cast<float>(srcRect.m_y) / H;
    const float vB = static_cast<float>(srcRect.m_y + srcRect.m_height) / H;
    // Half sizes put the rectangle's centre at the origin, so a rotation or scale in the matrix
    // acts about its middle, not its top-left corner.
    const float hw = static_cast<float>(srcRect.m_width) / 2.0f;
    const float hh = static_cast<float>(srcRect.m_height) / 2.0f;

    // Corners go in zigzag order, top-left, top-right, bottom-left, bottom-right, so the first
    // three and the last three each cover half of the rectangle. Each texture coordinate must stay
    // with its corner.
    const float corners[4][4] = {{-hw, -hh, uL, vT}, {hw, -hh, uR, vT}, {-hw, hh, uL, vB}, {hw, hh, uR, vB}};
    TexturedVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const float qx = corners[i][0], qy = corners[i][1];
        // The matrix's third column is its translation. The half-pixel shift puts pixel centres on
        // whole coordinates: with an identity matrix, width 32 and x 16, the edges fall at -0.5
        // and 31.5, around pixels 0 to 31.
        vertices[i].x = matrix.m[0][0] * qx + matrix.m[0][1] * qy + matrix.m[0][2] + x - 0.5f;
        vertices[i].y = matrix.m[1][0] * qx + matrix.m[1][1] * qy + matrix.m[1][2] + y - 0.5f;
        vertices[i].u = corners[i][2];
        vertices[i].v = corners[i][3];
        vertices[i].color = 0xFFFFFFFFu;
    }
    Internal::SourcePixels pixels;
    const RasterTextureView view = MakeTextureView(source, pixels);
    RasterizePolygon(clip, color, vertices, 4, &view, bits, pitch, static_cast<RasterFormat>(format), bilinear, false);
}

// Reads three consecutive vertices per triangle, so the array must hold 3 * triangleCount entries;
// vertices are not shared between triangles.
void DrawTexturedTrianglesToBits(const TexturedVertex* vertices, int32_t triangleCount, const Rect& clip,
                                 const Color& color, uint32_t* bits, int32_t pitch, int32_t format, float offsetX,
                                 float offsetY, bool bilinear, Image* texture)
{
    if (!vertices || !bits || triangleCount <= 0)
        return;
    Internal::SourcePixels pixels;
    RasterTextureView view;
    const RasterTextureView* textureView = nullptr;
    // The cast yields null for a null texture or another kind of image, and the triangles are then
    // drawn with no texture view. The texture is read once here and reused for the whole batch.
    if (auto* memoryTexture = dynamic_cast<MemoryImage*>(texture)) {
        view = MakeTextureView(memoryTexture, pixels);
        textureView = &view;
    }
    for (int32_t t = 0; t < triangleCount; ++t) {
        TexturedVertex triangle[3];
        bool vertexColors = false;
        for (int i = 0; i < 3; ++i) {
            // Works on a copy, so the offset never alters the caller's vertices.
            triangle[i] = vertices[3 * t + i];
            triangle[i].x += offsetX;
            triangle[i].y += offsetY;
            // Decided per triangle: one nonzero colour turns vertex colours on for all three
            // corners, and only three zeros leave them off.
            vertexColors |= triangle[i].color != 0;
        }
        RasterizePolygon(clip, color, triangle, 3, textureView, bits, pitch, static_cast<RasterFormat>(format),
                         bilinear, vertexColors);
    }
}

void MemoryImage::BltTransformed(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                                 const Color& color, DrawMode, const Rect& srcRect, bool bilinear)
{
    if (!source)
        return;
    // Set before the type and clip checks, so the source counts as drawn even when no pixel is
    // written.
    source->m_drawn = true;
    auto* memorySource = dynamic_cast<MemoryImage*>(source);
    if (!memorySource)
        return;
    // Limits the clip to this image before its buffer is handed out. An empty result returns
    // without reporting a change.
    const Rect inImage = Rect::Intersection(clip, Rect(0, 0, m_width, m_height));
    if (inImage.m_width <= 0 || inImage.m_height <= 0)
        return;
    // The pitch is in bytes at four per pixel, so a 100-pixel row is 400.
    BltTransformedToBits(memorySource, x, y, inImage, color, GetBits(), m_width * 4, GetRasterFormat(), bilinear,
                         matrix, srcRect);
    BitsChanged();
}

void MemoryImage::DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int32_t triangleCount,
                                        const Rect& clip, const Color& color, DrawMode, float offsetX, float offsetY,
                                        bool bilinear)
{
    // A null texture is allowed here, unlike in BltTransformed, because triangles can be drawn
    // without one.
    if (texture)
        texture->m_drawn = true;
    const Rect inImage = Rect::Intersection(clip, Rect(0, 0, m_width, m_height));
    if (inImage.m_width <= 0 || inImage.m_height <= 0)
        return;
    DrawTexturedTrianglesToBits(vertices, triangleCount, inImage, color, GetBits(), m_width * 4, GetRasterFormat(),
                                offsetX, offsetY, bilinear, texture);
    BitsChanged();
}

} // namespace Vyrn
