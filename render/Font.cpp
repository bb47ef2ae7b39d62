/*
 * Gives a font its plain metrics from stored numbers, while text measures 0 and draws nothing. The
 * character widths pass through the virtual StringWidth, so a derived class that overrides only
 * that one gets matching character widths.
 */
#include "render/Font.h"

namespace Vyrn {

Font::~Font() = default;

int32_t Font::GetAscent() const { return m_ascent; }
int32_t Font::GetAscentPadding() const { return m_ascentPadding; }
int32_t Font::GetDescent() const { return m_height - m_ascent; }
int32_t Font::GetHeight() const { return m_height; }
int32_t Font::GetLineSpacingOffset() const { return m_lineSpacingOffset; }
int32_t Font::GetLineSpacing() const { return m_height + m_lineSpacingOffset; }

int32_t Font::StringWidth(const std::string&) { return 0; }

int32_t Font::CharWidth(char c) { return StringWidth(std::string(1, c)); }

int32_t Font::CharWidthKern(char c, char) { return CharWidth(c); }

void Font::DrawString(Graphics*, int32_t, int32_t, const std::string&, const Color&, const Rect&) {}

} // namespace Vyrn
