#pragma once
// A font of the operating system, found by face name and drawn antialiased: straight onto a display
// surface, or, for images held in memory, rendered over white and over black so that the difference
// gives an alpha channel and the text blends correctly over any background.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SysFontBackend.h"
#include "render/Font.h"

namespace Vyrn {

class VyrnAppBase;

class SysFont : public Font {
public:
    // An empty font that measures 0 and draws nothing until Init.
    SysFont() = default;
    // Init with bold, italic and underline off and the display's resolution.
    SysFont(VyrnAppBase* app, const std::string& face, int32_t pointSize, int32_t charSet);
    // A new font made from this one's description, the same app and metrics; shadow and double
    // drawing start off.
    SysFont(const SysFont& other);
    SysFont& operator=(const SysFont&) = delete;
    ~SysFont() override;

    // Makes the font: point size scaled by the resolution (the display's, else 96 dots per inch),
    // weight 700 for bold. Replaces any font made before; both drawing flags become false.
    void Init(VyrnAppBase* app, const std::string& face, int32_t pointSize, int32_t charSet, bool bold, bool italic,
              bool underline, bool useDisplayResolution);

    int32_t StringWidth(const std::string& text) override;
    // y is the baseline.
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() const override;

    std::unique_ptr<plat::SystemFont> m_fontHandle;
    VyrnAppBase* m_app = nullptr; // its window's resolution measures the font
    // A black copy one pixel right and down, under the text.
    bool m_drawShadow = false;
    // Every output repeated one pixel to the right: a bold look without a bold face.
    bool m_drawTwice = false;

private:
    void DrawToSurface(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                       const Rect& clip);
    void DrawToMemory(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color);
};

// Combines a text drawn over white (w) and over black (k) into one ARGB pixel whose alpha is the
// coverage and whose colour is the text's.
uint32_t CombineTextPixel(uint32_t w, uint32_t k);

} // namespace Vyrn
