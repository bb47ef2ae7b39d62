#pragma once
// An image font's descriptor as read from its file: the layers with their images, character cells,
// widths, offsets, kerning, colours, tags and point ranges, the character map, the default point size
// and the defined values. Several image fonts may share one; it is only read once loaded.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "render/DescParser.h"
#include "render/SharedImage.h"

namespace Vyrn {

class FontData;
class ImageAppServices;

// What image fonts need of the application. The application object implements it; tests hand in a
// stand-in with images built in memory.
class FontAppServices {
public:
    FontAppServices() = default;
    FontAppServices(const FontAppServices&) = delete;
    FontAppServices& operator=(const FontAppServices&) = delete;
    virtual ~FontAppServices() = default;

    // Shows a descriptor error to the player in a message box; the game goes on.
    virtual void Popup(const std::string& message) = 0;
    // The shared image of that name and variant, read from its image file on first request (`created`
    // is then true); an empty handle when it cannot be read. Layer images come from here.
    virtual SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool& created) = 0;
    // The application new memory images (resized glyph strips) register with; null for none.
    virtual ImageAppServices* GetImageApp();
    // A new image of the rectangle's size holding that part of the source; the caller owns it.
    virtual Image* CopyImageRect(const Rect& rect, Image* source);
};

// A copy of the part of a memory image (parts outside it stay transparent black); null when the
// source holds no pixels. Used where no application is around.
Image* CopyMemoryImageRect(ImageAppServices* app, const Rect& rect, Image* source);

struct FontLayerChar {
    Rect m_imageRect;
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    // Added to this character's advance when the indexed character follows it.
    int8_t m_kerningOffsets[256] = {};
    int32_t m_iWidth = 0;
    int32_t m_iOrder = 0;
};

class FontLayer {
public:
    explicit FontLayer(FontData* owner);
    // Copies everything but the 16-bit pages; the image is shared.
    FontLayer(const FontLayer& other);
    FontLayer& operator=(const FontLayer&) = delete;
    ~FontLayer();

    // The record of a 16-bit character in its page, creating the page when it is missing (codes
    // below 0x100 are the ordinary records).
    FontLayerChar& WideChar(uint16_t code);
    // The page of a high byte, or null.
    const FontLayerChar* GetPage(int32_t high) const { return m_pages[high].get(); }
    // The layer's height for metrics: the set height, else the height its image map gave.
    int32_t EffectiveHeight() const { return m_iHeight != 0 ? m_iHeight : m_iDefaultHeight; }

    FontData* m_pFontData;
    std::vector<std::string> m_requiredTags; // upper-cased
    std::vector<std::string> m_excludedTags; // upper-cased
    FontLayerChar m_charData[256];
    std::unique_ptr<FontLayerChar[]> m_pages[256]; // by high byte; page 0 is never used
    Color m_colorMult{255, 255, 255, 255};
    Color m_colorAdd{0, 0, 0, 0};
    SharedImageHandle m_image;
    int32_t m_iDrawMode = -1; // -1: the drawing context's mode
    int32_t m_iOffsetX = 0;
    int32_t m_iOffsetY = 0;
    int32_t m_iSpacing = 0;
    int32_t m_iMinPointSize = -1;
    int32_t m_iMaxPointSize = -1; // -1: no upper limit
    int32_t m_iPointSize = 0;     // 0: drawn at the font's scale only
    int32_t m_iAscent = 0;
    int32_t m_iAscentPadding = 0;
    int32_t m_iHeight = 0;
    int32_t m_iDefaultHeight = 0;
    int32_t m_iLineSpacingOffset = 0;
    int32_t m_iBaseOrder = 0;
};

class FontData : public DescParser {
public:
    FontData();
    ~FontData() override;

    // Reads the descriptor once; afterwards m_bLoaded tells whether it was read without error. The
    // result is false only when the object was loaded already.
    bool Load(FontAppServices* app, const std::string& path);
    // The second source format: one image and a text file of character widths.
    bool LoadWidthList(Image* image, const std::string& path);

    bool Error(const std::string& text) override;
    bool HandleCommand(ListDataElement* command) override;

    // The layer a value names; a name that is none reports "Undefined Layer".
    bool GetLayer(const DataElement* value, FontLayer*& layer);
    // A colour written as 0xAARRGGBB (alpha 0 meaning opaque) or as four fractions.
    bool DataToColor(const DataElement* value, Color& color);

    bool m_bLoaded = false;
    int32_t m_iShareCount = 0;
    FontAppServices* m_pApp = nullptr;
    int32_t m_iDefaultPointSize = 0;
    uint8_t m_charMap[256];
    std::list<FontLayer> m_fontLayerList; // a list, so that the map's pointers stay valid
    std::map<std::string, FontLayer*> m_fontLayerMap;
    std::string m_strSourcePath;
    std::string m_strErrorHeader;

private:
    FontLayer* AddLayer(const std::string& name, const FontLayer* source);
};

} // namespace Vyrn
