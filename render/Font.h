#pragma once
// The font every piece of text is measured and drawn with. Image fonts and system fonts derive from
// it; the drawing context holds a current font and hands each string to it. Texts are byte strings
// in the game's code page.
#include <cstdint>
#include <string>

#include "base/VyrnTypes.h"

namespace Vyrn {

class Graphics;

class Font {
public:
    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font();

    virtual int32_t GetAscent() const;
    virtual int32_t GetAscentPadding() const;
    // Height minus ascent, as stored at the time of the call.
    virtual int32_t GetDescent() const;
    virtual int32_t GetHeight() const;
    virtual int32_t GetLineSpacingOffset() const;
    // Distance between two baselines: height plus the line spacing offset (which may be negative).
    virtual int32_t GetLineSpacing() const;

    // Advance width of the whole string in pixels; 0 here.
    virtual int32_t StringWidth(const std::string& text);
    // Advance width of one character: StringWidth of the one-character string.
    virtual int32_t CharWidth(char c);
    // Advance of c after `previous` (0 when none), kerning and spacing included; without kerning
    // it is CharWidth (c).
    virtual int32_t CharWidthKern(char c, char previous);
    // Draws the string with its baseline at y, starting at x, in the context's coordinates (the
    // context's translation is still to be applied). Must advance exactly as StringWidth measures.
    // Nothing here.
    virtual void DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                            const Rect& clip);
    // A new font on the heap that draws and measures like this one; the caller owns it.
    virtual Font* Duplicate() const = 0;

    int32_t m_ascent = 0;
    int32_t m_ascentPadding = 0; // empty space above the average capital, inside the ascent
    int32_t m_height = 0;
    int32_t m_lineSpacingOffset = 0;
};

} // namespace Vyrn
