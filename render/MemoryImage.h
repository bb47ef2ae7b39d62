#pragma once
// A picture held in memory as 32-bit ARGB pixels (0xAARRGGBB, row by row), drawn into and drawn from in
// software. Besides the 32-bit form an image can sit in a 256-colour palette form or, purged, only as
// a display-format copy or as renderer textures; GetBits brings any form back to 32 bits. Derived data
// (display-format copy, run tables, alpha flags, the premultiplied copy additive blits add from) is
// rebuilt lazily after every BitsChanged.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/VyrnTypes.h"
#include "platform/PixelMemory.h"
#include "render/Image.h"
#include "render/ImageServices.h"

namespace Vyrn {

// Texture data the Direct3D renderer keeps for an image; only the renderer makes, reads and frees it.
class ImageTextureData {
public:
    virtual ~ImageTextureData() = default;
};

// Written after the last pixel so that a stray write past the end can be spotted.
inline constexpr uint32_t MEMORYIMAGE_GUARD_WORD = 0x4BEEFADE;

// Texture hints from the resource attributes of the same names.
inline constexpr uint32_t D3DIMAGEFLAG_MINSUBDIVIDE = 1;
inline constexpr uint32_t D3DIMAGEFLAG_A4R4G4B4 = 4;
inline constexpr uint32_t D3DIMAGEFLAG_A8R8G8B8 = 8;

class MemoryImage : public Image {
public:
    MemoryImage();
    explicit MemoryImage(ImageAppServices* app);
    // Copies every buffer the other image has; a purged image is brought to 32 bits for the copy and
    // left purged. Texture data is not copied.
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;

    // --- Drawing (software) ---
    void FillRect(const Rect& rect, const Color& color, DrawMode drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, DrawMode drawMode) override;
    void DrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color,
                             DrawMode drawMode) override;
    void FillSpansAlphaMasked(const Span* spans, int32_t count, const Color& color, DrawMode drawMode,
                              const uint8_t* mask, int32_t maskX, int32_t maskY, int32_t maskPitch,
                              int32_t unused) override;
    void Blt(Image* source, int32_t x, int32_t y, const Rect& srcRect, const Color& color,
             DrawMode drawMode) override;
    void BltFloat(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                  DrawMode drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& srcRect, const Rect& clip, const Color& color,
                    DrawMode drawMode, bool fast) override;
    void BltTransformed(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                        const Color& color, DrawMode drawMode, const Rect& srcRect, bool bilinear) override;
    void DrawTexturedTriangles(Image* texture, const TexturedVertex* vertices, int32_t triangleCount,
                               const Rect& clip, const Color& color, DrawMode drawMode, float offsetX,
                               float offsetY, bool bilinear) override;

    // --- Storage forms and derived data ---
    virtual uint32_t* GetNativeAlphaData(ImageDisplayServices* display);
    virtual uint8_t* GetAlphaRunData();
    virtual uint8_t* GetAdditiveRunData(ImageDisplayServices* display);
    virtual void PurgeBits();
    virtual void DeleteSoftwareBuffers();
    virtual void Delete3DTextures();
    virtual void DeleteExtraBuffers();
    virtual void ApplyMemoryOptions();
    virtual void BitsChanged();
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const uint32_t* bits, int32_t width, int32_t height, bool commitBits = true);
    // As SetBits, taking the pixels over instead of copying them: `bits` holds width x height pixels
    // and one word more, for the guard word. Null changes nothing.
    void TakeBits(plat::PixelArray<uint32_t> bits, int32_t width, int32_t height, bool commitBits = true);
    virtual void SetBitsFromChannels(int32_t width, int32_t height, const uint8_t* luma, int32_t lumaPitch,
                                     const uint8_t* blueDiff, int32_t blueDiffPitch, const uint8_t* redDiff,
                                     int32_t redDiffPitch);
    // The same conversion for chroma at full or half resolution each way: one chroma sample covers
    // 1 << chromaShiftX columns and 1 << chromaShiftY rows (1, 1: 4:2:0; 1, 0: 4:2:2; 0, 0: 4:4:4). With
    // half-width chroma and an odd width the last column is not written.
    void SetBitsFromSubsampledChannels(int32_t width, int32_t height, const uint8_t* luma, int32_t lumaPitch,
                                       const uint8_t* blueDiff, int32_t blueDiffPitch, const uint8_t* redDiff,
                                       int32_t redDiffPitch, int chromaShiftX, int chromaShiftY);
    virtual void Create(int32_t width, int32_t height);
    virtual uint32_t* GetBits();
    virtual void ForceAlphaFlags(bool hasTrans, bool hasAlpha);
    virtual void SetVolatile(bool isVolatile);
    virtual bool ConvertToPalette();

    // --- Drawing workers ---
    static void NormalBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                          const Color& color);
    static void AdditiveBlt(MemoryImage* dest, MemoryImage* source, int32_t x, int32_t y, const Rect& srcRect,
                            const Color& color);
    void NormalDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void AdditiveDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    void NormalDrawAntiAliasedLine(double x1, double y1, double x2, double y2, const Color& color);
    // Both take the destination rectangle already clipped and the matching source rectangle.
    void FastStretchBlt(MemoryImage* source, const Rect& destRect, const DoubleRect& srcRect, const Color& color);
    void FilteredStretchBlt(MemoryImage* source, const Rect& destRect, const DoubleRect& srcRect);

    // Destination format code (RasterFormat) the rasterizer writes this image's bits with.
    int32_t GetRasterFormat() const;

    size_t GetPixelCount() const { return static_cast<size_t>(m_width) * static_cast<size_t>(m_height); }
    bool HasTrans() const { return m_hasTrans; }
    bool HasAlpha() const { return m_hasAlpha; }
    bool IsPalletized() const { return !mBits && m_colorTable && m_colorIndices; }

    plat::PixelArray<uint32_t> mBits; // width x height pixels and the guard word, or none
    int32_t m_bitsChangedCount = 0;
    ImageTextureData* m_d3DData = nullptr; // owned by the renderer
    uint32_t m_d3DFlags = 0;
    std::unique_ptr<uint32_t[]> m_colorTable;  // 256 entries in palette form
    std::unique_ptr<uint8_t[]> m_colorIndices; // one per pixel in palette form
    bool m_forcedMode = false;
    bool m_hasTrans = false;
    bool m_hasAlpha = false;
    bool m_isVolatile = false;
    bool m_purgeBits = false;
    bool m_wantPal = false;
    std::unique_ptr<uint32_t[]> m_nativeAlphaData;
    std::unique_ptr<uint8_t[]> m_rLAlphaData;
    std::unique_ptr<uint8_t[]> m_rLAdditiveData;
    bool m_bitsChanged = false;
    ImageAppServices* m_app = nullptr;

private:
    // Pixel format the display-format copy was built with, to read it back when no display is around.
    struct NativeFormat {
        uint32_t m_mask[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        int32_t mBits[3] = {8, 8, 8};
        int32_t m_shift[3] = {16, 8, 0};
    };
    bool m_nativeFromPalette = false; // the display-format copy holds 256 table entries
    NativeFormat m_nativeFormat;
    // Uncoloured additive blits of a translucent picture that is added again and again add from this
    // copy: each colour channel already scaled by its pixel's alpha (c a >> 8), alpha bytes 0, so that
    // the blit is a saturating add. Made at the second blit that finds the pixels unchanged (the
    // first notes their change count), dropped with the other derived data.
    plat::PixelArray<uint32_t> m_additiveCopy;
    int32_t m_additiveSeenCount = -1;
    bool m_additiveSeen = false;

    void AllocBits(bool zeroed = true);
    void ResizeBits(int32_t width, int32_t height, bool overwritten = false);
    void FreePalette();
    void FreeDerivedData();
    ImageDisplayServices* GetDisplay() const;
    // The premultiplied additive copy when this is the second blit of unchanged pixels or later; null
    // otherwise (the blit then scales each pixel itself).
    const uint32_t* AdditiveCopyForBlit();

protected:
    // Drops the premultiplied additive copy (derived images drop it with their other caches).
    void FreeAdditiveCopy();
};

// Fills the colour table and indices when the pixels hold at most 256 distinct colours; false otherwise.
// Table entries past the colours found are left as they are.
bool BuildExactPalette(const uint32_t* bits, int32_t width, int32_t height, uint32_t* colorTable,
                       uint8_t* colorIndices);

// The destination area a rotated blit can touch, cut to the clip rectangle; false when empty.
bool GetRotatedBltBounds(float x, float y, double angle, const Rect& srcRect, const Rect& clip, float centerX,
                         float centerY, DoubleRect& bounds);

// The part of a stretch that lies in the clip rectangle: the clipped destination and the matching
// source rectangle; false when no source is left.
bool ClipStretchBltRects(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& clippedDest,
                         DoubleRect& clippedSrc);
// The same for a stretch mirrored left to right: the clipped part comes from the source's other side.
bool ClipStretchBltRectsMirrored(const Rect& srcRect, const Rect& clip, const Rect& destRect, Rect& clippedDest,
                                 DoubleRect& clippedSrc);

// Draw through the triangle rasterizer into a block of 32-bit pixels (`pitch` bytes per row, format
// code 0x8888 or 0x888); `clip` must lie inside that block.
void BltTransformedToBits(MemoryImage* source, float x, float y, const Rect& clip, const Color& color,
                          uint32_t* bits, int32_t pitch, int32_t format, bool bilinear, const Matrix3& matrix,
                          const Rect& srcRect);
void DrawTexturedTrianglesToBits(const TexturedVertex* vertices, int32_t triangleCount, const Rect& clip,
                                 const Color& color, uint32_t* bits, int32_t pitch, int32_t format, float offsetX,
                                 float offsetY, bool bilinear, Image* texture);

} // namespace Vyrn
