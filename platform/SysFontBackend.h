#pragma once
// The operating system's fonts, in place of GDI fonts: a face asked for by name, height and weight is
// found through fontconfig (DejaVu Sans when nothing else can be loaded) and drawn with FreeType,
// antialiased, into 32-bit or 16-bit pixel blocks. Texts arrive as code-page bytes and are converted
// here. Every operation is thread-safe.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// GDI's character-set numbers that change how a font's texts are read.
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t HANGEUL_CHARSET = 129;
constexpr uint8_t RUSSIAN_CHARSET = 204;

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

// A font as asked for (LOGFONT). A negative height asks for that character (em) height in pixels, a
// positive one for that cell height (ascent + descent), 0 for a default of 16 pixels.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfWeight = FW_NORMAL;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    uint8_t lfCharSet = DEFAULT_CHARSET;
    std::string lfFaceName; // bytes in the code page of the character set
};

// The metrics GDI reports (TEXTMETRIC), in pixels.
struct TextMetrics {
    int32_t tmHeight = 0; // ascent + descent
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0; // tmHeight - em height
    int32_t tmAveCharWidth = 0;
    int32_t tmWeight = FW_NORMAL;
};

// A block of pixels text is drawn into: 4 bytes per pixel (the alpha byte is left alone) or 2 bytes per
// pixel in the format the masks give (R5G6B5, X1R5G5B5).
struct TextSurface {
    void* mBits = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0; // bytes per row
    int32_t m_bytesPerPixel = 4;
    uint32_t m_redMask = 0x00FF0000;
    uint32_t m_greenMask = 0x0000FF00;
    uint32_t m_blueMask = 0x000000FF;
};

// The code page a font of this character set reads its texts in: 1251 for Russian, UTF-8 for Korean
// (the game keeps Korean texts in UTF-8), the ANSI code page otherwise.
uint32_t CodePageForCharSet(uint8_t charSet);

// Vertical resolution of the screen (LOGPIXELSY): 96 until the display says otherwise.
int32_t GetScreenLogPixelsY();
void SetScreenLogPixelsY(int32_t dotsPerInch);

// MulDiv: a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

class SystemFont {
public:
    // The face nearest the description; null only when not even the fallback face can be loaded.
    static std::unique_ptr<SystemFont> Create(const LogFont& logFont);
    ~SystemFont();
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    // The description the font was made from (GetObject).
    const LogFont& GetLogFont() const;
    const TextMetrics& GetTextMetrics() const;
    // The family and file fontconfig settled on.
    std::string GetFamilyName() const;
    std::string GetFilePath() const;

    // Width of one line of text: the sum of the characters' advances (no kerning, as GDI draws).
    int32_t GetTextExtent(std::string_view text) const;
    // The rectangle DrawText with DT_CALCRECT gives: lines broken at "\r\n", '\r' or '\n'; the width of
    // the widest line and the height of all lines. An empty text is 0 by 0.
    void CalcTextRect(std::string_view text, int32_t& width, int32_t& height) const;

    // Draws one line of text (TextOut with a transparent background) with the top-left of its cell at
    // (x, y) in the colour 0xRRGGBB; antialiased edges blend with the pixels already there. Nothing is
    // written outside the surface or outside the clip rectangle (left, top, right, bottom exclusive).
    void DrawText(const TextSurface& surface, int32_t x, int32_t y, std::string_view text, uint32_t rgb,
                  int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom) const;
    void DrawText(const TextSurface& surface, int32_t x, int32_t y, std::string_view text, uint32_t rgb) const;

private:
    struct Impl;
    explicit SystemFont(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace plat
