#pragma once
// The font the game's texts are drawn with: bitmap layers from a font descriptor (FontData), chosen
// for the font's point size, scale and tags and resized once into glyph strips when the size differs
// from the one a layer was drawn for. Copies share the descriptor.
#include <cstdint>
#include <list>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "base/VyrnTypes.h"
#include "platform/Sync.h"
#include "render/Font.h"
#include "render/FontData.h"

namespace Vyrn {

class Image;

// Guards the glyph queue that every image font's string drawing shares.
extern plat::CriticalSection gImageFontLock;

// A descriptor layer as the font uses it at its current size: the image the glyphs are copied from
// and each character's cell in it.
class ActiveFontLayer {
public:
    ActiveFontLayer() = default;
    // An image of its own is copied; a borrowed one is shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();

    // The cell of a 16-bit character's page, or null when the page is missing.
    const Rect* GetPage(int32_t high) const { return m_pages[high].get(); }

    FontLayer* m_pBaseFontLayer = nullptr; // not owned
    Image* m_pScaledImage = nullptr;       // owned when m_bOwnsImage
    bool m_bOwnsImage = false;
    Rect m_scaledCharImageRects[256];
    // By high byte; filled only in the wide language, where page 0 holds the 8-bit characters.
    std::unique_ptr<Rect[]> m_pages[256];
};

class ImageFont : public Font {
public:
    // Reads the descriptor at path ("fonts\..." is taken from the current language's folder
    // "fonts\LANGn\..."). A descriptor that fails leaves a font that measures 0 and draws nothing.
    ImageFont(FontAppServices* app, const std::string& path);
    // A font of one image and a list of character widths (the file at path).
    ImageFont(Image* image, const std::string& path);
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int32_t StringWidth(const std::string& text) override;
    int32_t CharWidth(char c) override;
    int32_t CharWidthKern(char c, char previous) override;
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() const override;

    virtual void GenerateActiveLayers();
    // Draws an 8-bit string with its baseline at y; the context does the clipping. `drawn` receives
    // one rectangle per glyph, `width` the advance of the string (0 when the font did not load).
    virtual void DrawStringNarrow(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                                  const Rect& clip, std::vector<Rect>* drawn, int32_t* width);
    // The same for UTF-8 text drawn with 16-bit characters (no character map, kerning or spacing).
    virtual void DrawStringWide(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                                const Rect& clip, std::vector<Rect>* drawn, int32_t* width);
    virtual int32_t CharWidthWide(char16_t c);
    virtual void SetPointSize(int32_t pointSize);
    virtual int32_t GetPointSize() const;
    // Changes below 0.001 are ignored.
    virtual void SetScale(double scale);
    virtual int32_t GetDefaultPointSize() const;
    virtual void AddTag(const std::string& tag);
    virtual void RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag) const;
    // A value defined in the descriptor, as written ("(a, b)" for a list); empty when there is none.
    virtual std::string GetDefine(const std::string& name);
    // Brings the active layers up to date; every measuring and drawing operation calls it first.
    virtual void Prepare();

    FontData* m_pFontData;
    int32_t m_iPointSize = 0;
    std::vector<std::string> m_tags; // upper-cased
    bool m_bActiveListValid = false;
    std::list<ActiveFontLayer> m_activeLayerList;
    double m_dScale = 1.0;

private:
    // What a list of active layers was made for, and the measures it gave the font.
    struct LayerKey {
        double scale = 0.0;
        int32_t pointSize = 0;
        int32_t language = -1;
        std::vector<std::string> tags;
        bool operator==(const LayerKey&) const = default;
    };
    struct Measures {
        int32_t ascent = 0, ascentPadding = 0, height = 0, lineSpacingOffset = 0;
    };
    LayerKey CurrentKey() const;
    Measures CurrentMeasures() const;
    void Restore(const Measures& m);

    // The layers made before the current ones: labels that share the font at two sizes (one of them
    // hovered) take turns every frame, and each turn brings the other's layers back instead of making
    // them again.
    std::optional<LayerKey> m_madeFor;
    struct {
        std::list<ActiveFontLayer> layers;
        std::optional<LayerKey> key;
        Measures measures;
    } m_previous;

    FontAppServices* App() const { return m_pFontData->m_pApp; }
    bool TakesLayer(const FontLayer& layer) const;
    void BuildActiveLayer(ActiveFontLayer& active, FontLayer& layer, double num, double den, bool wide);
};

// Fonts follow the language of the localisation tables (gLocTable): they are read from that
// language's folder, and in the UTF-8 language (kLocUtf8Language) strings are drawn and measured
// with 16-bit characters.

// The path a descriptor is read from in a language: "fonts\" in it becomes "fonts\LANGn\"; the
// path is lower-cased (letters A to Z only).
std::string LanguageFontPath(const std::string& path, int32_t language);

} // namespace Vyrn
