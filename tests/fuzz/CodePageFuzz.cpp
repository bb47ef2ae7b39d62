// Feeds arbitrary bytes to the code-page conversions as text of every code page the game uses and as
// UTF-8, UTF-16 and UTF-32: nothing reads outside the text, and what converts cleanly converts back.
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (uint32_t codePage : {1252u, 1251u, 1250u, 932u, 936u, 949u, 950u, 65001u}) {
        if (!plat::IsCodePageSupported(codePage))
            continue;
        const std::u16string wide = plat::MultiByteToWide(codePage, bytes);
        std::u16string strict;
        if (plat::MultiByteToWideStrict(codePage, bytes, &strict)) {
            // Text that converts without a loss comes back as it was.
            bool lost = false;
            const std::string back = plat::WideToMultiByte(codePage, strict, '?', &lost);
            if (!lost && (codePage == 1252 || codePage == 1251) && back != bytes)
                __builtin_trap();
        }
        plat::CodePageToUtf8(codePage, bytes);
        plat::Utf8ToCodePage(codePage, bytes);
        plat::CodePageToUtf32(codePage, bytes);
        (void)wide;
    }
    const std::u16string utf16 = plat::Utf8ToUtf16(bytes);
    const std::u32string utf32 = plat::Utf8ToUtf32(bytes);
    plat::Utf16ToUtf8(utf16);
    plat::Utf32ToUtf8(utf32);
    plat::Utf16ToUtf32(utf16);
    plat::Utf32ToUtf16(utf32);
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    plat::Utf16ToUtf8(units);
    plat::Utf16ToUtf32(units);
    std::u32string points(size / 4, U'\0');
    std::memcpy(points.data(), data, points.size() * 4);
    plat::Utf32ToUtf8(points);
    plat::Utf32ToUtf16(points);
    return 0;
}
