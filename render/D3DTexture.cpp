/*
 * Cuts an image into Direct3D textures, fills them from its pixels and can copy them back.
 * PrepareImage attaches an ImageTextures record to the image and calls BuildTextures whenever
 * size, flags or change count no longer match. BuildTextures picks a pixel format, lets Layout
 * size the tiles, then creates and fills each one; after that LookupTile can turn a source point
 * into a texture and coordinates. Sizes and formats both depend on the shared gD3DTextureLimits,
 * from which BuildTextures removes Palette8 when a palette cannot be made. The set of textured
 * images is changed only under the display lock.
 */
#include "render/D3DTexture.h"

#include <algorithm>
#include <cstring>

#include "render/D3DInterface.h"

namespace Vyrn {

D3DTextureLimits gD3DTextureLimits;

namespace {

// Doubles from 1 until n is reached: 300 gives 512, 256 stays 256, and 0 or a negative n gives 1.
// The stop at 1 << 30 keeps the shift inside an int32_t.
int32_t NextPowerOfTwo(int32_t n)
{
    int32_t p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// v & (v - 1) clears the lowest set bit, so it is 0 exactly when one bit was set. The v > 0 test
// keeps out 0, which would pass otherwise.
bool HasOneBit(int32_t v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

struct TileSizeTable {
    int32_t entries[1024];
    TileSizeTable()
    {
        int32_t p = 1;
        // p is carried from one entry to the next; since s only rises, it is always the smallest
        // power of two not below s.
        for (int32_t s = 0; s < 1024; ++s) {
            while (s > p)
                p <<= 1;
            // Up to 64 unused texels are accepted in exchange for a single tile: 200 gives 256
            // with 56 to spare, while 300 is 212 short of 512 and goes on to the search.
            if (p - s <= 64) {
                entries[s] = p;
                continue;
            }
            int32_t t = p;
            // Halves t until the remainder is small or a power of two itself. For 300, 256 leaves
            // 44 and is taken; for 384, 256 leaves 128, a single bit, and is taken; for 400, 256
            // leaves 144, so 128 with its remainder of 16 is taken. A remainder of 64 is always
            // below 64, so t never falls under 64.
            do {
                t >>= 1;
            } while (t > 1 && s % t >= 64 && !HasOneBit(s % t));
            entries[s] = t;
        }
    }
};

int32_t BytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat_A8R8G8B8: return 4;
    case PixelFormat_A4R4G4B4:
    case PixelFormat_R5G6B5: return 2;
    case PixelFormat_Palette8: return 1;
    default: return 0;
    }
}

} // namespace

int32_t TileSizeForLength(int32_t size)
{
    // Filled on the first call and only read afterwards. Lengths of 1024 and more share the last
    // entry, which is 1024; negative ones share entry 0, which is 1.
    static const TileSizeTable table;
    return table.entries[std::clamp(size, 0, 1023)];
}

void TextureSizeFor(int32_t w, int32_t h, bool edge, uint32_t flags, int32_t& outW, int32_t& outH)
{
    const D3DTextureLimits& limits = gD3DTextureLimits;
    // This case returns before the device limits or the aspect ratio are looked at.
    if (flags & D3DIMAGEFLAG_TILES64) {
        outW = outH = 64;
        return;
    }
    int32_t W, H;
    // A main tile takes its size from the table, which may be shorter than the picture and so lead
    // to several tiles. Edge tiles and MINSUBDIVIDE images round up instead, so one texture covers
    // the whole length as far as the maximum allows.
    if (!edge && !(flags & D3DIMAGEFLAG_MINSUBDIVIDE)) {
        W = w < limits.maxWidth ? TileSizeForLength(w) : limits.maxWidth;
        H = h < limits.maxHeight ? TileSizeForLength(h) : limits.maxHeight;
    } else {
        W = w >= limits.maxWidth ? limits.maxWidth : NextPowerOfTwo(w);
        H = h >= limits.maxHeight ? limits.maxHeight : NextPowerOfTwo(h);
    }
    W = std::max(W, limits.minWidth);
    H = std::max(H, limits.minHeight);
    // A ratio below 1 counts as 1: with 0 the product would stay 0 and the loops below would never
    // end. The 64-bit type keeps a * H from overflowing.
    const int64_t a = std::max(limits.maxAspectRatio, 1);
    // Only the shorter side grows, so the texture still covers the request. With a ratio of 8,
    // 1024 x 64 becomes 1024 x 128; with a ratio of 1 every texture comes out square.
    if (H < W) {
        while (a * H < W)
            H *= 2;
    } else if (W < H) {
        while (a * W < H)
            W *= 2;
    }
    outW = W;
    outH = H;
}

// Runs both when the image deletes its record and when the renderer does. ReleaseImageTextures
// clears m_owner beforehand, so that ForgetImage is not reached from here a second time.
ImageTextures::~ImageTextures()
{
    ReleaseTextures();
    if (m_owner)
        m_owner->ForgetImage(m_image);
}

// The pointers are cleared as they are released, so a second call does nothing. Tile sizes and
// m_format stay, which means the caller has to mark the record or lay it out again.
void ImageTextures::ReleaseTextures()
{
    for (TextureTile& tile : m_tiles) {
        if (tile.m_texture)
            tile.m_texture->Release();
        tile.m_texture = nullptr;
    }
    if (m_palette)
        m_palette->Release();
    m_palette = nullptr;
}

// Four sizes are worked out: main tile, right column, bottom row and corner. With wide limits a
// 300 x 200 image gets main tiles of 256 x 256, two across and one down; the 44 columns left over
// go into a right tile 64 wide.
void ImageTextures::Layout(int32_t w, int32_t h, uint32_t flags)
{
    TextureSizeFor(w, h, false, flags, m_tileWidth, m_tileHeight);
    int32_t rightW = m_tileWidth, rightH = m_tileHeight;
    if (w % m_tileWidth > 0)
        TextureSizeFor(w % m_tileWidth, m_tileHeight, true, flags, rightW, rightH);
    int32_t bottomW = m_tileWidth, bottomH = m_tileHeight;
    if (h % m_tileHeight > 0)
        TextureSizeFor(m_tileWidth, h % m_tileHeight, true, flags, bottomW, bottomH);
    int32_t cornerW, cornerH;
    // The corner starts from the sizes already chosen for its column and row, not from the
    // remainders, and passes through the aspect check once more.
    TextureSizeFor(rightW, bottomH, true, flags, cornerW, cornerH);

    m_tilesAcross = (w + m_tileWidth - 1) / m_tileWidth;
    m_tilesDown = (h + m_tileHeight - 1) / m_tileHeight;
    // The old entries are overwritten without being released, so ReleaseTextures must have run
    // before this.
    m_tiles.assign(static_cast<size_t>(m_tilesAcross) * static_cast<size_t>(m_tilesDown),
                  TextureTile{nullptr, m_tileWidth, m_tileHeight});
    if (m_tilesAcross > 0 && m_tilesDown > 0) {
        // The order matters: the last tile belongs to the right column and the bottom row, so both
        // loops write it and the corner size has to be set after them.
        for (int32_t row = 0; row < m_tilesDown; ++row) {
            TextureTile& tile = m_tiles[static_cast<size_t>(row * m_tilesAcross + m_tilesAcross - 1)];
            tile.m_textureWidth = rightW;
            tile.m_textureHeight = rightH;
        }
        for (int32_t col = 0; col < m_tilesAcross; ++col) {
            TextureTile& tile = m_tiles[static_cast<size_t>((m_tilesDown - 1) * m_tilesAcross + col)];
            tile.m_textureWidth = bottomW;
            tile.m_textureHeight = bottomH;
        }
        TextureTile& corner = m_tiles.back();
        corner.m_textureWidth = cornerW;
        corner.m_textureHeight = cornerH;
    }
    // Counted in main tiles, not in texels of the last texture: 300 wide over 256 gives about
    // 1.17, so the value exceeds 1 once there is more than one tile.
    m_maxU = static_cast<float>(w) / static_cast<float>(m_tileWidth);
    m_maxV = static_cast<float>(h) / static_cast<float>(m_tileHeight);
}

// The area is cut at the border of one tile, so w and h may come back smaller than asked and the
// rest needs another call. An index past the last tile gives null and zero sizes and leaves the
// four floats untouched; a tile without a texture gives null too.
swdev::TextureSurface* LookupTile(const ImageTextures& textures, int32_t x, int32_t y, int32_t& w, int32_t& h,
                                  float& uLeft, float& vTop, float& uRight, float& vBottom)
{
    const size_t index = static_cast<size_t>((y / textures.m_tileHeight) * textures.m_tilesAcross + x / textures.m_tileWidth);
    if (index >= textures.m_tiles.size()) {
        w = h = 0;
        return nullptr;
    }
    const TextureTile& tile = textures.m_tiles[index];
    const int32_t ox = x % textures.m_tileWidth;
    const int32_t oy = y % textures.m_tileHeight;
    // Cut at the tile's own texture size, which can differ from the main tile at the edges. With
    // main tiles of 256 and a right tile of 64, x = 300 and w = 100 give ox = 44 and right = 64,
    // so w becomes 20 and u runs from 0.6875 to 1.
    const int32_t right = std::min(ox + w, tile.m_textureWidth);
    const int32_t bottom = std::min(oy + h, tile.m_textureHeight);
    w = right - ox;
    h = bottom - oy;
    const float tw = static_cast<float>(tile.m_textureWidth);
    const float th = static_cast<float>(tile.m_textureHeight);
    uLeft = static_cast<float>(ox) / tw;
    vTop = static_cast<float>(oy) / th;
    uRight = static_cast<float>(right) / tw;
    vBottom = static_cast<float>(bottom) / th;
    return tile.m_texture;
}

// Keeps the top four bits of each channel and drops the rest without rounding: 0xFF804020 becomes
// 0xF842.
uint32_t ConvertToA4R4G4B4(uint32_t p)
{
    return ((p >> 16) & 0xF000) | ((p >> 12) & 0x0F00) | ((p >> 8) & 0x00F0) | ((p >> 4) & 0x000F);
}

// Alpha is lost and the low bits are cut off: 0xFF804020 becomes 0x8204. Green keeps six bits, red
// and blue five.
uint32_t ConvertToR5G6B5(uint32_t p)
{
    return ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
}

// Alpha comes back whole (15 gives 255); red, green and blue keep their four bits at the top.
uint32_t ReadBackA4R4G4B4(uint32_t v)
{
    // Multiplying by 17 repeats the four bits in both halves of the byte, so opaque stays opaque.
    // Colours do not get this: white, stored as 0xFFFF, comes back as 0xFFF0F0F0.
    const uint32_t alpha = ((v >> 12) & 0xF) * 17;
    return (alpha << 24) | (((v >> 8) & 0xF) << 20) | (((v >> 4) & 0xF) << 12) | ((v & 0xF) << 4);
}

// Every pixel comes back opaque, with the lost low bits as zeros: 0xFFFF gives 0xFFF8FCF8.
uint32_t ReadBackR5G6B5(uint32_t v)
{
    return 0xFF000000u | (((v >> 11) & 0x1F) << 19) | (((v >> 5) & 0x3F) << 10) | ((v & 0x1F) << 3);
}

// Flags, depth and masks must match exactly, so a 32-bit format without alpha or a 16-bit one with
// other fields is PixelFormat_None. The palette format has no masks to compare.
PixelFormat ClassifyTextureFormat(const swdev::PixelFormatDesc& f)
{
    const uint32_t rgbAlpha = swdev::DDPF_RGB | swdev::DDPF_ALPHAPIXELS;
    if (f.dwFlags == rgbAlpha && f.dwRGBBitCount == 32 && f.dwRGBAlphaBitMask == 0xFF000000u &&
        f.dwRBitMask == 0x00FF0000u && f.dwGBitMask == 0x0000FF00u && f.dwBBitMask == 0x000000FFu)
        return PixelFormat_A8R8G8B8;
    if (f.dwFlags == rgbAlpha && f.dwRGBBitCount == 16 && f.dwRGBAlphaBitMask == 0xF000u && f.dwRBitMask == 0x0F00u &&
        f.dwGBitMask == 0x00F0u && f.dwBBitMask == 0x000Fu)
        return PixelFormat_A4R4G4B4;
    if (f.dwFlags == swdev::DDPF_RGB && f.dwRGBBitCount == 16 && f.dwRGBAlphaBitMask == 0 && f.dwRBitMask == 0xF800u &&
        f.dwGBitMask == 0x07E0u && f.dwBBitMask == 0x001Fu)
        return PixelFormat_R5G6B5;
    if (f.dwFlags == (swdev::DDPF_RGB | swdev::DDPF_PALETTEINDEXED8) && f.dwRGBBitCount == 8)
        return PixelFormat_Palette8;
    return PixelFormat_None;
}

void DescribeTextureFormat(PixelFormat format, swdev::PixelFormatDesc& out)
{
    out = swdev::PixelFormatDesc();
    // Stands only for formats without a case below; the others replace the whole description, its
    // size included.
    out.dwSize = 32;
    switch (format) {
    case PixelFormat_A8R8G8B8: out = swdev::TextureFormatA8R8G8B8(); break;
    case PixelFormat_A4R4G4B4: out = swdev::TextureFormatA4R4G4B4(); break;
    case PixelFormat_R5G6B5: out = swdev::TextureFormatR5G6B5(); break;
    case PixelFormat_Palette8: out = swdev::TextureFormatPalette8(); break;
    default: break;
    }
}

// --- The renderer's texture operations ---

swdev::TextureSurface* D3DInterface::CreateTileTexture(int32_t width, int32_t height, PixelFormat format)
{
    if (!m_pD3D || !m_pD3DDevice)
        return nullptr;
    // Stage 0 is unbound before a texture is made, and a failure here already ends the attempt.
    if (RecordDXError(m_pD3DDevice->SetTexture(0, nullptr), "SetTexture NULL"))
        return nullptr;
    swdev::PixelFormatDesc desc;
    DescribeTextureFormat(format, desc);
    swdev::TextureSurface* texture = nullptr;
    // The reference from CreateTexture passes to the caller. BuildTextures keeps it in the tile,
    // and ReleaseTextures gives it back.
    if (m_pD3D->CreateTexture(width, height, desc, &texture) != swdev::D3D_OK)
        return nullptr;
    return texture;
}

// Copies the part of the image that starts at (x, y) into one texture, converting each pixel. The
// texture may be larger than what is left of the image; beyond the picture only one extra column
// and row are written. If the lock fails the texture keeps its old content and the caller is not
// told.
void D3DInterface::FillTile(swdev::TextureSurface* texture, MemoryImage* image, int32_t x, int32_t y, int32_t tw,
                            int32_t th, PixelFormat format)
{
    swdev::LockedRect locked;
    if (RecordDXError(texture->Lock(swdev::DDLOCK_WAIT | swdev::DDLOCK_WRITEONLY, locked), "Lock Texture"))
        return;
    const int32_t w = std::min(tw, image->m_width - x);
    const int32_t h = std::min(th, image->m_height - y);
    const int32_t bytes = BytesPerPixel(format);
    auto* base = static_cast<uint8_t*>(locked.lpSurface);
    if (w > 0 && h > 0) {
        const bool palettised = image->IsPalletized();
        const uint32_t* bits = palettised ? nullptr : image->GetBits();
        const uint32_t* table = image->m_colorTable.get();
        const uint8_t* indices = image->m_colorIndices.get();
        for (int32_t row = 0; row < h; ++row) {
            uint8_t* out = base + static_cast<ptrdiff_t>(row) * locked.lPitch;
            // Computed in size_t, so that the product of row and width cannot overflow an int32_t
            // in a large image.
            const size_t first = static_cast<size_t>(y + row) * static_cast<size_t>(image->m_width) + static_cast<size_t>(x);
            for (int32_t col = 0; col < w; ++col) {
                const size_t i = first + static_cast<size_t>(col);
                if (format == PixelFormat_Palette8) {
                    out[col] = palettised ? indices[i] : 0;
                    continue;
                }
                // A palettised image is expanded through its colour table when the texture is not
                // Palette8. Without any bits the pixel is 0.
                const uint32_t p = palettised ? table[indices[i]] : (bits ? bits[i] : 0);
                if (format == PixelFormat_A8R8G8B8) {
                    std::memcpy(out + 4 * col, &p, 4);
                } else {
                    const uint16_t v = static_cast<uint16_t>(format == PixelFormat_A4R4G4B4 ? ConvertToA4R4G4B4(p)
                                                                                            : ConvertToR5G6B5(p));
                    std::memcpy(out + 2 * col, &v, 2);
                }
            }
            // The filter reads one texel past the picture: it repeats the last one.
            if (w < tw)
                std::memcpy(out + w * bytes, out + (w - 1) * bytes, static_cast<size_t>(bytes));
        }
        // Copies the whole pitch after all rows are done, so the repeated texel at the end of the
        // last row comes along and fills the corner.
        if (h < th)
            std::memcpy(base + static_cast<ptrdiff_t>(h) * locked.lPitch,
                        base + static_cast<ptrdiff_t>(h - 1) * locked.lPitch, static_cast<size_t>(locked.lPitch));
    }
    RecordDXError(texture->Unlock(), "Texture Unlock");
}

// Fills the record's textures from the image, reusing them if the layout and format still fit.
// Returns false when a tile cannot be created.
bool D3DInterface::BuildTextures(MemoryImage* image, ImageTextures* rec)
{
    image->DeleteSoftwareBuffers();
    // Has to run before m_hasTrans and m_hasAlpha are read below, because the format choice rests
    // on them.
    image->CommitBits();
    D3DTextureLimits& limits = gD3DTextureLimits;
    const uint32_t flags = image->m_d3DFlags;
    // Compares with what the last successful build stored, so it must be asked before the record's
    // fields are overwritten.
    auto needsLayout = [&](PixelFormat format) {
        return rec->m_width != image->m_width || rec->m_height != image->m_height || rec->m_format != format ||
               rec->m_flags != flags;
    };

    PixelFormat format = PixelFormat_A8R8G8B8;
    // 16-bit colour is only for pictures without transparent or translucent pixels, since R5G6B5
    // has no room for alpha; the A8R8G8B8 flag also rules it out.
    if (!image->m_hasTrans && !image->m_hasAlpha && (limits.supportedFormats & PixelFormat_R5G6B5) &&
        !(flags & D3DIMAGEFLAG_A8R8G8B8))
        format = PixelFormat_R5G6B5;
    swdev::TexturePalette* newPalette = nullptr;
    if (image->IsPalletized() && (limits.supportedFormats & PixelFormat_Palette8) && m_pD3D) {
        swdev::PaletteColor entries[256];
        const uint32_t* table = image->m_colorTable.get();
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = table[i];
            entries[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                          static_cast<uint8_t>(c >> 24)};
        }
        if (rec->m_palette && !needsLayout(PixelFormat_Palette8)) {
            // A refill keeps the palette the tiles hold and changes its entries.
            rec->m_palette->SetEntries(0, 256, entries);
            format = PixelFormat_Palette8;
        } else if (m_pD3D->CreatePalette(swdev::DDPCAPS_8BIT | swdev::DDPCAPS_ALLOW256 | swdev::DDPCAPS_ALPHA, entries,
                                         &newPalette) != swdev::D3D_OK) {
            newPalette = nullptr;
            // Clears the bit in the shared limits, so later images do not try a palette either.
            // This image carries on with the format chosen above.
            limits.supportedFormats &= ~static_cast<uint32_t>(PixelFormat_Palette8);
        } else {
            format = PixelFormat_Palette8;
        }
    }
    if (format == PixelFormat_A8R8G8B8) {
        const bool a4 = (limits.supportedFormats & PixelFormat_A4R4G4B4) != 0;
        const bool a8 = (limits.supportedFormats & PixelFormat_A8R8G8B8) != 0;
        // A4R4G4B4 is used on request if the device takes it, or without a request when it is the
        // only alpha format the device has.
        if (((flags & D3DIMAGEFLAG_A4R4G4B4) && a4) || (a4 && !a8))
            format = PixelFormat_A4R4G4B4;
    }

    // Taken once, before the record changes: after the next assignments the same question would
    // get another answer.
    const bool makeNew = needsLayout(format);
    if (makeNew) {
        rec->ReleaseTextures();
        rec->m_format = format;
        rec->m_flags = flags;
        rec->Layout(image->m_width, image->m_height, flags);
    }
    // Stored only after ReleaseTextures, which would otherwise release the new palette together
    // with the old one.
    if (newPalette) {
        if (rec->m_palette)
            rec->m_palette->Release();
        rec->m_palette = newPalette;
    }
    const int32_t bytes = BytesPerPixel(format);
    int32_t memory = rec->m_palette ? 1024 : 0;
    for (int32_t row = 0; row < rec->m_tilesDown; ++row) {
        for (int32_t col = 0; col < rec->m_tilesAcross; ++col) {
            TextureTile& tile = rec->m_tiles[static_cast<size_t>(row * rec->m_tilesAcross + col)];
            // Existing textures are kept and only refilled, so a changed picture of the same size
            // costs no new textures.
            if (makeNew || !tile.m_texture) {
                tile.m_texture = CreateTileTexture(tile.m_textureWidth, tile.m_textureHeight, format);
                if (!tile.m_texture) {
                    // PixelFormat_None makes PrepareImage try again on its next call. Tiles made
                    // so far stay in the record and are released then, because the format no
                    // longer matches.
                    rec->m_format = PixelFormat_None;
                    return false;
                }
                if (rec->m_palette)
                    tile.m_texture->SetPalette(rec->m_palette);
            }
            // For example, a 256 x 64 tile at 2 bytes per pixel adds 32768.
            memory += tile.m_textureWidth * bytes * tile.m_textureHeight;
            FillTile(tile.m_texture, image, col * rec->m_tileWidth, row * rec->m_tileHeight, tile.m_textureWidth,
                     tile.m_textureHeight, format);
        }
    }
    rec->m_memorySize = memory;
    // Written only after every tile is done; PrepareImage and ReadBackImage compare these fields
    // to tell whether the textures still show the image.
    rec->m_width = image->m_width;
    rec->m_height = image->m_height;
    rec->m_changeCount = image->m_bitsChangedCount;
    rec->m_format = format;
    return true;
}

// To be called before the image is drawn from textures; false means there is nothing to draw. An
// unchanged image costs only the comparisons. After a failure the record stays attached and the
// next call builds again.
bool D3DInterface::PrepareImage(MemoryImage* image)
{
    if (!image || image->m_width <= 0 || image->m_height <= 0)
        return false;
    auto* rec = dynamic_cast<ImageTextures*>(image->m_d3DData);
    bool created = false;
    bool purge = false;
    if (!rec) {
        delete image->m_d3DData; // texture data of another renderer cannot be drawn here
        rec = new ImageTextures();
        rec->m_owner = this;
        rec->m_image = image;
        image->m_d3DData = rec;
        created = true;
        // Read here but acted on only after the build, as the pixels are still needed to fill the
        // textures.
        purge = image->m_purgeBits;
        plat::CriticalSectionLock lock(*m_pDisplayLock);
        m_texturedImages.insert(image);
    }
    if (rec->m_format == PixelFormat_None || rec->m_width != image->m_width || rec->m_height != image->m_height ||
        rec->m_changeCount != image->m_bitsChangedCount || rec->m_flags != image->m_d3DFlags)
        BuildTextures(image, rec);
    // The textures now hold the only copy the image needs.
    if (created && purge && rec->m_format != PixelFormat_None)
        image->PurgeBits();
    return rec->m_format != PixelFormat_None;
}

void D3DInterface::ReleaseImageTextures(MemoryImage* image)
{
    if (!image)
        return;
    // Without an owner the destructor skips ForgetImage; the call at the end does it for every
    // kind of texture data.
    if (auto* rec = dynamic_cast<ImageTextures*>(image->m_d3DData))
        rec->m_owner = nullptr;
    delete image->m_d3DData;
    image->m_d3DData = nullptr;
    ForgetImage(image);
}

// Uses the pointer only as a key and never reads the image, so it also works while the image is
// being destroyed.
void D3DInterface::ForgetImage(MemoryImage* image)
{
    plat::CriticalSectionLock lock(*m_pDisplayLock);
    m_texturedImages.erase(image);
}

// Overwrites the image's existing bits with the textures' pixels; it does not allocate them.
// Formats below 32 bits give back reduced colours. If a later tile fails, the tiles before it have
// already been written.
bool D3DInterface::ReadBackImage(MemoryImage* image)
{
    auto* rec = image ? dynamic_cast<ImageTextures*>(image->m_d3DData) : nullptr;
    // A different change count means the bits are newer than the textures, and copying back would
    // undo that change.
    if (!rec || rec->m_format == PixelFormat_None || rec->m_changeCount != image->m_bitsChangedCount || !image->mBits ||
        rec->m_width != image->m_width || rec->m_height != image->m_height)
        return false;
    uint32_t* bits = image->mBits.get();
    for (int32_t row = 0; row < rec->m_tilesDown; ++row) {
        for (int32_t col = 0; col < rec->m_tilesAcross; ++col) {
            const TextureTile& tile = rec->m_tiles[static_cast<size_t>(row * rec->m_tilesAcross + col)];
            if (!tile.m_texture)
                return false;
            swdev::LockedRect locked;
            if (RecordDXError(tile.m_texture->Lock(swdev::DDLOCK_WAIT | swdev::DDLOCK_READONLY, locked), "Lock Texture"))
                return false;
            // Stays all zero when the texture has no palette. Otherwise alpha is taken from
            // peFlags, where BuildTextures put it.
            uint32_t palette[256] = {};
            if (rec->m_format == PixelFormat_Palette8 && tile.m_texture->GetPalette()) {
                swdev::PaletteColor entries[256];
                tile.m_texture->GetPalette()->GetEntries(0, 256, entries);
                for (int i = 0; i < 256; ++i)
                    palette[i] = (static_cast<uint32_t>(entries[i].peFlags) << 24) |
                                 (static_cast<uint32_t>(entries[i].peRed) << 16) |
                                 (static_cast<uint32_t>(entries[i].peGreen) << 8) | entries[i].peBlue;
            }
            const int32_t x = col * rec->m_tileWidth, y = row * rec->m_tileHeight;
            // Cut to the image, so the repeated border texels and the unused rest of the texture
            // are not copied.
            const int32_t w = std::min(tile.m_textureWidth, image->m_width - x);
            const int32_t h = std::min(tile.m_textureHeight, image->m_height - y);
            const auto* base = static_cast<const uint8_t*>(locked.lpSurface);
            for (int32_t r = 0; r < h; ++r) {
                const uint8_t* in = base + static_cast<ptrdiff_t>(r) * locked.lPitch;
                uint32_t* out = bits + static_cast<size_t>(y + r) * static_cast<size_t>(image->m_width) + static_cast<size_t>(x);
                for (int32_t c = 0; c < w; ++c) {
                    switch (rec->m_format) {
                    case PixelFormat_A8R8G8B8: std::memcpy(&out[c], in + 4 * c, 4); break;
                    case PixelFormat_Palette8: out[c] = palette[in[c]]; break;
                    default: {
                        uint16_t v;
                        std::memcpy(&v, in + 2 * c, 2);
                        out[c] = rec->m_format == PixelFormat_A4R4G4B4 ? ReadBackA4R4G4B4(v) : ReadBackR5G6B5(v);
                        break;
                    }
                    }
                }
            }
            RecordDXError(tile.m_texture->Unlock(), "Texture Unlock");
        }
    }
    return true;
}

} // namespace Vyrn
