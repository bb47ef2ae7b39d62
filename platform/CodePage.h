#pragma once
// Code-page conversion between the byte texts the game keeps (code page 1252, 1251 for Russian texts,
// UTF-8 for Korean ones) and UTF-16 / UTF-8 / UTF-32, in place of MultiByteToWideChar and
// WideCharToMultiByte. Code pages 1252, 1251 and 65001 are our own tables and code; any other number is
// handed to iconv as "CP<number>".
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Code-page numbers, Windows' values.
constexpr uint32_t CP_ACP = 0;       // the "system" (ANSI) code page: see GetACP
constexpr uint32_t CP_1251 = 1251;   // Cyrillic
constexpr uint32_t CP_1252 = 1252;   // Western European
constexpr uint32_t CP_UTF8 = 65001;

// The code page CP_ACP stands for: 1252 at start (the game's source texts are 1252).
uint32_t GetACP();
void SetACP(uint32_t codePage);

// True when conversions with this code page work (1252, 1251, 65001, CP_ACP, or one iconv knows).
bool IsCodePageSupported(uint32_t codePage);

// The Unicode character of one byte of code page 1252 or 1251. Every byte maps: the bytes these code
// pages leave unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D in 1252, 0x98 in 1251) map to the C1 control of
// the same number, as Windows maps them. Other code pages: ASCII bytes, else 0.
char16_t CodePageByteToUnicode(uint32_t codePage, unsigned char byte);

// Bytes -> UTF-16. Invalid UTF-8 and unmapped bytes become U+FFFD (lenient, like the Windows call
// without MB_ERR_INVALID_CHARS). The strict form fails instead (returns false, *out emptied).
std::u16string MultiByteToWide(uint32_t codePage, std::string_view bytes);
bool MultiByteToWideStrict(uint32_t codePage, std::string_view bytes, std::u16string* out);

// UTF-16 -> bytes. A character the code page lacks becomes defaultChar ('?' as Windows uses) and
// *usedDefault is set when given. Unpaired surrogates count as characters the code page lacks (UTF-8:
// they become U+FFFD's bytes). An unsupported code page gives an empty text.
std::string WideToMultiByte(uint32_t codePage, std::u16string_view text, char defaultChar = '?',
                            bool* usedDefault = nullptr);

// The same conversion done by the system's iconv, whatever the code page (our tables are checked
// against it); bytes iconv does not map become U+FFFD.
std::u16string MultiByteToWideIconv(uint32_t codePage, std::string_view bytes);

// Code page <-> UTF-8 directly (for the boundary: window title, clipboard, message boxes, fonts).
std::string CodePageToUtf8(uint32_t codePage, std::string_view bytes);
std::string Utf8ToCodePage(uint32_t codePage, std::string_view utf8, char defaultChar = '?',
                           bool* usedDefault = nullptr);

// Short names of the two above.
std::string ToUtf8(uint32_t codePage, std::string_view bytes);
std::string FromUtf8(uint32_t codePage, std::string_view utf8);

// UTF-8 <-> UTF-16 <-> UTF-32 (invalid input becomes U+FFFD).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
std::u32string Utf16ToUtf32(std::u16string_view text);
std::u16string Utf32ToUtf16(std::u32string_view text);
// Bytes of a code page straight to UTF-32 (font drawing).
std::u32string CodePageToUtf32(uint32_t codePage, std::string_view bytes);

} // namespace plat
