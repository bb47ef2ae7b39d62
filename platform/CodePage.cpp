/*
 * Converts text by way of code points: Decode turns the bytes of a code page into UTF-32, Encode
 * turns UTF-32 into bytes, and the public functions pair these with the UTF-8 and UTF-16 helpers.
 * Both resolve CP_ACP first and then choose between the built-in tables, the UTF-8 code and iconv.
 * The only setting that changes at run time is the atomic ANSI code page, so a call with CP_ACP
 * may give another result after SetACP.
 */
#include "platform/CodePage.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <unordered_map>

#include <iconv.h>

namespace plat {
namespace {

// Code page 1252, bytes 0x80-0x9F (0xA0-0xFF are Latin-1). The five bytes Windows leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number, as Windows maps them.
constexpr std::array<char16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98
};

// Code page 1251, bytes 0x80-0xBF (0xC0-0xFF are U+0410-U+044F). 0x98, unassigned, maps to U+0098
// as Windows maps it.
constexpr std::array<char16_t, 64> k1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char32_t kReplacement = 0xFFFD;

std::atomic<uint32_t> gAnsiCodePage{CP_1252};

// One step is enough: SetACP refuses CP_ACP, so the stored number never refers back to itself.
uint32_t Resolve(uint32_t codePage) { return codePage == CP_ACP ? gAnsiCodePage.load() : codePage; }

bool IsTable(uint32_t cp) { return cp == CP_1252 || cp == CP_1251; }

// Callers must check IsTable first, because any page other than 1252 is read as 1251 here. Byte
// 0x93 of page 1252 takes entry 0x13 of its table, U+201C.
char16_t TableByte(uint32_t cp, unsigned char b)
{
    if (b < 0x80)
        return b;
    if (cp == CP_1252)
        return b < 0xA0 ? k1252High[b - 0x80] : b;
    return b < 0xC0 ? k1251High[b - 0x80] : static_cast<char16_t>(0x0410 + (b - 0xC0));
}

// Unicode -> byte for a table code page; built once per table.
const std::unordered_map<char32_t, unsigned char>& ReverseTable(uint32_t cp)
{
    // Only the upper half goes in, since Encode copies ASCII before it looks here.
    static const auto build = [](uint32_t page) {
        std::unordered_map<char32_t, unsigned char> m;
        for (int b = 0x80; b <= 0xFF; ++b)
            m.emplace(TableByte(page, static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
        return m;
    };
    // Both tables are built on the first call, whichever page is asked for. Initialisation of
    // local statics is thread-safe, and the maps are only read afterwards.
    static const auto t1252 = build(CP_1252);
    static const auto t1251 = build(CP_1251);
    return cp == CP_1252 ? t1252 : t1251;
}

// Decodes one UTF-8 sequence at text[i]; on success advances i and returns true.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& out)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller guarantees i < text.size(). On failure i stays where it was, so the caller
    // decides how far to skip.
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        out = b0;
        ++i;
        return true;
    }
    size_t len;
    char32_t cp;
    // The smallest code point that needs this length. It catches overlong forms: C0 80 would
    // decode to 0, which is below 0x80 and is refused.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    if (i + len > text.size())
        return false;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogate values are not characters in UTF-8, so they are refused along with overlong forms
    // and anything past U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    out = cp;
    i += len;
    return true;
}

// Anything that is not a valid code point is written as U+FFFD, so the output is well-formed UTF-8
// whatever the caller passes. The lead byte carries the top bits and each later byte six more:
// U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lone surrogates pass through unchanged here. ToUtf16 replaces them before calling, and Decode
// does not produce any.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp > 0x10FFFF)
        cp = kReplacement;
    if (cp >= 0x10000) {
        // The 20 bits left after the subtraction are split in two halves: U+1F600 leaves 0xF600,
        // which gives D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Walks UTF-16 as code points; an unpaired surrogate is reported as itself (0xD800-0xDFFF).
template <typename F>
void ForEachUtf16(std::u16string_view text, F&& f)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The reverse of AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step of i skips the low half, which has been used up.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        f(c);
    }
}

std::string IconvName(uint32_t cp) { return "CP" + std::to_string(cp); }

// Converts with iconv; false on an invalid or incomplete input or when iconv lacks the code page.
bool IconvConvert(const std::string& to, const std::string& from, std::string_view in, std::string* out)
{
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out->clear();
    // iconv's signature wants a non-const pointer, but it only moves the pointer and does not
    // write to the input.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[1024];
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Append before looking at the result: even a call that stops early may have left
        // converted bytes in the buffer.
        out->append(buffer, sizeof buffer - dstLeft);
        // E2BIG only means that the buffer is full; src and srcLeft have moved on, so the next
        // round continues from there. Other errors, such as a bad byte or a character cut off at
        // the end, stop the conversion and leave the part done so far in *out.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft); // the closing shift sequence, if any
        out->append(buffer, sizeof buffer - dstLeft);
    }
    iconv_close(cd);
    return ok;
}

// Bytes of a code page to code points; invalid input becomes U+FFFD unless strict.
bool Decode(uint32_t codePage, std::string_view bytes, bool strict, std::u32string* out, bool useTables = true)
{
    const uint32_t cp = Resolve(codePage);
    out->clear();
    out->reserve(bytes.size());
    // With useTables false even 1252, 1251 and UTF-8 skip the built-in code and go to iconv.
    if (useTables && IsTable(cp)) {
        for (const char c : bytes)
            out->push_back(TableByte(cp, static_cast<unsigned char>(c)));
        return true;
    }
    if (useTables && cp == CP_UTF8) {
        size_t i = 0;
        while (i < bytes.size()) {
            char32_t c;
            if (!DecodeUtf8(bytes, i, c)) {
                if (strict) {
                    out->clear();
                    return false;
                }
                // A bad sequence costs one U+FFFD per refused byte, and decoding resumes at the
                // very next byte. E2 82 41 gives U+FFFD, U+FFFD, 'A', so the valid letter is not
                // swallowed.
                c = kReplacement;
                ++i;
            }
            out->push_back(c);
        }
        return true;
    }
    // Other code pages through iconv, one run at a time so that a bad byte costs one replacement.
    std::string utf8;
    // Try the whole text at once first, the usual case. The result comes back as UTF-8 and is
    // decoded with the tables on, so the recursion ends in the UTF-8 branch above.
    if (IconvConvert("UTF-8", IconvName(cp), bytes, &utf8))
        return Decode(CP_UTF8, utf8, strict, out);
    // The conversion failed, either for bad input or for a page iconv does not know. Strict
    // callers fail in both cases; lenient ones go on only if the page itself works.
    if (strict || !IsCodePageSupported(cp)) {
        out->clear();
        return false;
    }
    // Lenient: convert byte runs, replacing the bytes iconv refuses.
    size_t start = 0;
    while (start < bytes.size()) {
        bool done = false;
        // Longest run first, so a multi-byte character is not split: a run that ends in the middle
        // of one is refused as incomplete and a shorter one is tried. If the third of four
        // single-byte characters is bad, lengths 4 and 3 fail and length 2 is taken.
        for (size_t len = std::min<size_t>(4, bytes.size() - start); len > 0 && !done; --len) {
            std::string piece;
            if (IconvConvert("UTF-8", IconvName(cp), bytes.substr(start, len), &piece) && !piece.empty()) {
                std::u32string part;
                Decode(CP_UTF8, piece, false, &part);
                out->append(part);
                start += len;
                done = true;
            }
        }
        if (!done) {
            // No run starting here converts, so one byte is given up. This also guarantees that
            // the loop moves on.
            out->push_back(kReplacement);
            ++start;
        }
    }
    return true;
}

// Code points to bytes of a code page; characters it lacks become defaultChar.
bool Encode(uint32_t codePage, const std::u32string& text, char defaultChar, bool* usedDefault, std::string* out)
{
    const uint32_t cp = Resolve(codePage);
    out->clear();
    bool defaulted = false;
    if (IsTable(cp)) {
        const auto& reverse = ReverseTable(cp);
        for (const char32_t c : text) {
            // ASCII is the same in both tables and is missing from the reverse map, so it has to
            // be handled before the lookup.
            if (c < 0x80) {
                out->push_back(static_cast<char>(c));
                continue;
            }
            const auto it = reverse.find(c);
            if (it != reverse.end()) {
                out->push_back(static_cast<char>(it->second));
            } else {
                out->push_back(defaultChar);
                defaulted = true;
            }
        }
    } else if (cp == CP_UTF8) {
        // UTF-8 can hold every character, so defaultChar is not used and defaulted stays false;
        // AppendUtf8 turns surrogates into U+FFFD.
        for (const char32_t c : text)
            AppendUtf8(*out, c);
    } else {
        // Returns without touching *usedDefault, which is why the public callers set it to false
        // beforehand.
        if (!IsCodePageSupported(cp))
            return false;
        // Naming the byte order keeps iconv from expecting a byte order mark and matches the bytes
        // built below on any host.
        iconv_t cd = iconv_open(IconvName(cp).c_str(), "UTF-32LE");
        for (const char32_t c : text) {
            if (c < 0x80) {
                out->push_back(static_cast<char>(c));
                continue;
            }
            // Low byte first: U+AC00 becomes 00 AC 00 00.
            unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                   static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
            char* src = reinterpret_cast<char*>(in);
            size_t srcLeft = 4;
            char buffer[16];
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            // Feeding one character per call means that a character the page lacks costs exactly
            // one defaultChar and leaves its neighbours intact.
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
                // Puts the converter back in its initial state after the failure, ready for the
                // next character.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                out->push_back(defaultChar);
                defaulted = true;
            } else {
                out->append(buffer, sizeof buffer - dstLeft);
            }
        }
        // A page with shift states may need closing bytes at the end of the text; for others this
        // adds nothing.
        char buffer[16];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        out->append(buffer, sizeof buffer - dstLeft);
        iconv_close(cd);
    }
    if (usedDefault)
        *usedDefault = defaulted;
    return true;
}

// Keeps unpaired surrogates as they are, so that Encode finds no byte for them in a table page and
// writes defaultChar. Utf16ToUtf32 is the form that replaces them.
std::u32string FromUtf16(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    ForEachUtf16(text, [&](char32_t c) { out.push_back(c); });
    return out;
}

// Replaces surrogate values itself because AppendUtf16 would let them through; values past
// U+10FFFF are replaced there.
std::u16string ToUtf16(const std::u32string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf16(out, (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    return out;
}

} // namespace

uint32_t GetACP() { return gAnsiCodePage.load(); }

void SetACP(uint32_t codePage)
{
    // Storing CP_ACP would make Resolve return 0, which is no real page. Other numbers are stored
    // unchecked; IsCodePageSupported(CP_ACP) tells whether the current one works.
    if (codePage != CP_ACP)
        gAnsiCodePage = codePage;
}

bool IsCodePageSupported(uint32_t codePage)
{
    const uint32_t cp = Resolve(codePage);
    if (IsTable(cp) || cp == CP_UTF8)
        return true;
    // The converter is opened only to learn whether iconv knows the name.
    iconv_t cd = iconv_open("UTF-8", IconvName(cp).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(cd);
    return true;
}

char16_t CodePageByteToUnicode(uint32_t codePage, unsigned char byte)
{
    const uint32_t cp = Resolve(codePage);
    if (IsTable(cp))
        return TableByte(cp, byte);
    return byte < 0x80 ? byte : 0;
}

std::u16string MultiByteToWide(uint32_t codePage, std::string_view bytes)
{
    std::u32string points;
    // The result can be ignored: for an unsupported page Decode leaves points empty, and the
    // caller gets an empty text.
    Decode(codePage, bytes, false, &points);
    std::u16string out;
    out.reserve(points.size());
    for (const char32_t c : points)
        AppendUtf16(out, c);
    return out;
}

bool MultiByteToWideStrict(uint32_t codePage, std::string_view bytes, std::u16string* out)
{
    std::u32string points;
    out->clear();
    if (!Decode(codePage, bytes, true, &points))
        return false;
    for (const char32_t c : points)
        AppendUtf16(*out, c);
    return true;
}

std::string WideToMultiByte(uint32_t codePage, std::u16string_view text, char defaultChar, bool* usedDefault)
{
    std::string out;
    if (usedDefault)
        *usedDefault = false;
    if (!Encode(codePage, FromUtf16(text), defaultChar, usedDefault, &out))
        return {};
    return out;
}

std::u16string MultiByteToWideIconv(uint32_t codePage, std::string_view bytes)
{
    std::u32string points;
    // The last argument turns the tables off. iconv does the mapping, though its UTF-8 result is
    // still read by DecodeUtf8.
    Decode(codePage, bytes, false, &points, false);
    std::u16string out;
    for (const char32_t c : points)
        AppendUtf16(out, c);
    return out;
}

std::string CodePageToUtf8(uint32_t codePage, std::string_view bytes)
{
    std::u32string points;
    Decode(codePage, bytes, false, &points);
    return Utf32ToUtf8(points);
}

// Invalid UTF-8 first becomes U+FFFD, which pages 1252 and 1251 lack, so it ends up as defaultChar
// and sets *usedDefault just like a missing character.
std::string Utf8ToCodePage(uint32_t codePage, std::string_view utf8, char defaultChar, bool* usedDefault)
{
    std::string out;
    if (usedDefault)
        *usedDefault = false;
    if (!Encode(codePage, Utf8ToUtf32(utf8), defaultChar, usedDefault, &out))
        return {};
    return out;
}

std::string ToUtf8(uint32_t codePage, std::string_view bytes) { return CodePageToUtf8(codePage, bytes); }

std::string FromUtf8(uint32_t codePage, std::string_view utf8) { return Utf8ToCodePage(codePage, utf8); }

std::u16string Utf8ToUtf16(std::string_view utf8) { return MultiByteToWide(CP_UTF8, utf8); }

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // An unpaired surrogate arrives here as itself, and AppendUtf8 turns it into U+FFFD.
    ForEachUtf16(text, [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

std::u32string Utf8ToUtf32(std::string_view utf8)
{
    std::u32string out;
    Decode(CP_UTF8, utf8, false, &out);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

std::u32string Utf16ToUtf32(std::u16string_view text)
{
    std::u32string out = FromUtf16(text);
    for (char32_t& c : out)
        if (c >= 0xD800 && c <= 0xDFFF)
            c = kReplacement;
    return out;
}

std::u16string Utf32ToUtf16(std::u32string_view text) { return ToUtf16(std::u32string(text)); }

std::u32string CodePageToUtf32(uint32_t codePage, std::string_view bytes)
{
    std::u32string out;
    Decode(codePage, bytes, false, &out);
    return out;
}

} // namespace plat
