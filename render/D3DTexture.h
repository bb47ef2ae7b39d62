#pragma once
// The Direct3D textures of an image: the image cut into tiles that fit the device's texture limits,
// each tile a managed texture in the format the image's pixels need (R5G6B5 for opaque pictures,
// A8R8G8B8 or A4R4G4B4 for pictures with alpha, Palette8 for palettised ones).
#include <cstdint>
#include <vector>

#include "render/MemoryImage.h"
#include "swdevice/SoftwareDevice.h"

namespace Vyrn {

class D3DInterface;

// Texture format codes of an image's textures (shown by the image dump and the statistics).
enum PixelFormat : int32_t {
    PixelFormat_None = 0,
    PixelFormat_A8R8G8B8 = 1,
    PixelFormat_A4R4G4B4 = 2,
    PixelFormat_R5G6B5 = 4,
    PixelFormat_Palette8 = 8,
};

// Texture flag 2 of an image: always 64 x 64 tiles.
inline constexpr uint32_t D3DIMAGEFLAG_TILES64 = 2;

// The limits of the current device, and the formats it takes (PixelFormat bits). 64 x 64, aspect 1,
// no formats until a device has been made.
struct D3DTextureLimits {
    int32_t minWidth = 64;
    int32_t minHeight = 64;
    int32_t maxWidth = 64;
    int32_t maxHeight = 64;
    int32_t maxAspectRatio = 1;
    uint32_t supportedFormats = 0;
};
extern D3DTextureLimits gD3DTextureLimits;

struct TextureTile {
    swdev::TextureSurface* m_texture = nullptr; // owned reference
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

// The texture data an image carries while it is drawn through Direct3D.
class ImageTextures : public ImageTextureData {
public:
    ~ImageTextures() override;
    // Releases every tile's texture and the palette.
    void ReleaseTextures();
    // Lays the tiles out for an image of that size and texture flags (no textures yet).
    void Layout(int32_t width, int32_t height, uint32_t flags);

    std::vector<TextureTile> m_tiles;
    swdev::TexturePalette* m_palette = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    int32_t m_tileWidth = 64;
    int32_t m_tileHeight = 64;
    int32_t m_changeCount = 0;
    int32_t m_memorySize = 0;
    float m_maxU = 0;
    float m_maxV = 0;
    PixelFormat m_format = PixelFormat_None;
    uint32_t m_flags = 0;
    // The renderer whose set of textured images holds the image: a record deleted by the image itself
    // (an image without an application) takes the image out of that set.
    D3DInterface* m_owner = nullptr;
    MemoryImage* m_image = nullptr;
};

// The tile size the table gives for a size of 0..1023 (the next power of two when it lies within 64
// above, else a smaller power of two leaving a remainder below 64 or of one bit).
int32_t TileSizeForLength(int32_t size);
// The texture size for a request of w x h (edge tiles with the edge flag), within the limits.
void TextureSizeFor(int32_t width, int32_t height, bool edge, uint32_t flags, int32_t& outWidth, int32_t& outHeight);

// The texture under the source point (x, y): the covered width and height come back in w and h, the
// texture coordinates of the covered part in the four floats.
swdev::TextureSurface* LookupTile(const ImageTextures& textures, int32_t x, int32_t y, int32_t& w, int32_t& h,
                                  float& uLeft, float& vTop, float& uRight, float& vBottom);

// One pixel between the image's 32-bit form and a texture format.
uint32_t ConvertToA4R4G4B4(uint32_t argb);
uint32_t ConvertToR5G6B5(uint32_t argb);
uint32_t ReadBackA4R4G4B4(uint32_t texel);
uint32_t ReadBackR5G6B5(uint32_t texel);

// The PixelFormat bit of a device texture format (0 for any other format), and the reverse.
PixelFormat ClassifyTextureFormat(const swdev::PixelFormatDesc& format);
void DescribeTextureFormat(PixelFormat format, swdev::PixelFormatDesc& out);

} // namespace Vyrn
