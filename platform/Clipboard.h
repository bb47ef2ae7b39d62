#pragma once
// The clipboard's text in place of the Windows clipboard (CF_TEXT / CF_UNICODETEXT). While SDL video
// runs (a window exists) the text goes through SDL's clipboard; otherwise (headless tests, tools)
// through a clipboard of this process. Texts are bytes in a code page and are turned into UTF-8 at
// the boundary; characters the code page lacks come back as '?'.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// codePage 0 (CP_ACP) is the ANSI code page of GetACP.
bool SetClipboardText(std::string_view text, uint32_t codePage = 0);
// The text, or "" when the clipboard holds none.
std::string GetClipboardText(uint32_t codePage = 0);
bool HasClipboardText();

} // namespace plat
