/*
 * Picks a font face through fontconfig, rasterises its glyphs with FreeType and blends text into
 * 16- or 32-bit pixel surfaces. SystemFont::Create resolves the face, fixes its pixel size and
 * derives the metrics. Measuring and drawing then convert the text to UTF-32 and walk it glyph by
 * glyph through a per-font cache that fills on demand. The FreeType library, the faces and the
 * caches are guarded by gFontLock, which the public methods take and the helpers expect to be held
 * already.
 */
#include "platform/SysFontBackend.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"

namespace plat {

namespace {

// FreeType's library object and fontconfig are shared by every font; one lock covers them and every
// face (a face is not safe to use from two threads at once).
std::mutex gFontLock;
FT_Library gLibrary = nullptr;
bool gFontconfigReady = false;
// Atomic because it is read and written without gFontLock.
std::atomic<int32_t> gLogPixelsY{96};

constexpr const char* kFallbackFamily = "DejaVu Sans";
constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kDefaultEmHeight = 16;

// Call with gFontLock held. Only a FreeType failure counts as failure, and the next call tries
// again; without fontconfig, MatchFace answers false and Create falls back to the fixed font file.
bool EnsureLibrary()
{
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
        gLibrary = nullptr;
        return false;
    }
    if (!gFontconfigReady) {
        gFontconfigReady = FcInit() == FcTrue;
        // Fontconfig keeps its configuration until told to let go; faces live in FreeType and do not
        // depend on it once open.
        if (gFontconfigReady)
            std::atexit([] {
                std::lock_guard<std::mutex> lock(gFontLock);
                FcFini();
                gFontconfigReady = false;
            });
    }
    return true;
}

struct FaceChoice {
    std::string m_file;
    int m_index = 0;
    std::string m_family;
    int m_weight = FC_WEIGHT_REGULAR;
    int m_slant = FC_SLANT_ROMAN;
};

// Fills `out` with the closest face fontconfig knows, which may be of another family than the one
// asked for. `out` stays untouched when there is no match or the match names no file.
bool MatchFace(const std::string& familyUtf8, int32_t weight, bool italic, FaceChoice& out)
{
    if (!gFontconfigReady)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!familyUtf8.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    // Fontconfig has its own weight scale, so the 1 to 1000 scale is converted: 400 becomes
    // FC_WEIGHT_REGULAR, 700 FC_WEIGHT_BOLD. Zero or less means no preference and is taken as
    // normal.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied to the pattern; they bring in
    // the configured aliases and fill in what was left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (found) {
        // The strings belong to `match`, so they are copied before it is destroyed.
        out.m_file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            out.m_family = reinterpret_cast<const char*>(family);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.m_index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.m_weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.m_slant);
    }
    FcPatternDestroy(match);
    return found;
}

// Rounds value * num / den to the nearest integer.
int32_t ScaleRound(int64_t value, int64_t num, int64_t den)
{
    if (den <= 0)
        return 0;
    return static_cast<int32_t>(std::llround(static_cast<double>(value) * static_cast<double>(num) /
                                             static_cast<double>(den)));
}

struct Glyph {
    int32_t m_advance = 0;
    int32_t m_left = 0; // from the pen to the bitmap's first column
    int32_t m_top = 0;  // from the baseline up to the bitmap's first row
    int32_t m_width = 0;
    int32_t m_rows = 0;
    // One byte per pixel, 0 (untouched) to 255 (fully covered), in rows of m_width bytes without
    // padding.
    std::vector<uint8_t> m_coverage;
};

// One colour channel of a pixel block: where its bits sit and how many there are.
struct Channel {
    uint32_t m_mask = 0;
    int m_shift = 0;
    int mBits = 0;

    explicit Channel(uint32_t mask) : m_mask(mask)
    {
        // An empty mask has no lowest bit for the loop below to find; with mBits left at 0, Read
        // and Write both give 0.
        if (!mask)
            return;
        // The shift is the lowest set bit and mBits the run of ones above it: 0xF800 gives shift
        // 11 and 5 bits, 0x07E0 gives shift 5 and 6 bits.
        while (!((mask >> m_shift) & 1))
            ++m_shift;
        while (m_shift + mBits < 32 && ((mask >> (m_shift + mBits)) & 1))
            ++mBits;
        mBits = std::min(mBits, 8);
    }
    uint32_t Read(uint32_t pixel) const
    {
        if (!mBits)
            return 0;
        const uint32_t v = (pixel & m_mask) >> m_shift;
        if (mBits >= 8)
            return v & 0xFF;
        // Repeat the top bits into the low ones so that a full channel reads as 255.
        return ((v << (8 - mBits)) | (v >> (2 * mBits - 8 > 0 ? 2 * mBits - 8 : 0))) & 0xFF;
    }
    uint32_t Write(uint32_t value8) const
    {
        if (!mBits)
            return 0;
        // Keeps the top bits of the 8-bit value, undoing Read: with 5 bits, 16 reads as (16 << 3)
        // | (16 >> 2) = 132, and 132 >> 3 is 16 again.
        return ((value8 >> (8 - mBits)) << m_shift) & m_mask;
    }
};

} // namespace

// The code page chosen here decodes both the font's face name and the text it later measures and
// draws.
uint32_t CodePageForCharSet(uint8_t charSet)
{
    switch (charSet) {
    case RUSSIAN_CHARSET:
        return CP_1251;
    case HANGEUL_CHARSET:
        return CP_UTF8;
    default:
        return GetACP();
    }
}

int32_t GetScreenLogPixelsY() { return gLogPixelsY.load(); }

void SetScreenLogPixelsY(int32_t dotsPerInch)
{
    // Zero and negative values are ignored, so readers always get a positive number.
    if (dotsPerInch > 0)
        gLogPixelsY.store(dotsPerInch);
}

// Computes a * b / c with a 64-bit product, halves rounded away from zero. A zero divisor or a
// result beyond 32 bits gives -1, which callers cannot tell from a true -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t num = int64_t{a} * b;
    int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Division truncates toward zero, so the half is added to the magnitude and the sign put back:
    // 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
    const int64_t r = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(r);
}

// Create fills these fields; afterwards only the glyph cache and the face's own state change, so
// the methods read the others without the lock.
struct SystemFont::Impl {
    LogFont m_logFont;
    TextMetrics m_metrics;
    uint32_t m_codePage = CP_1252;
    FT_Face m_face = nullptr;
    FaceChoice m_choice;
    bool m_synthBold = false;
    bool m_synthItalic = false;
    int32_t m_underlinePos = 0; // below the baseline, pixels
    int32_t m_underlineThickness = 1;
    int32_t m_strikeOutPos = 0; // above the baseline, pixels
    // Holds glyphs as rendered at the font's one size and style; nothing is evicted, and entries
    // keep their address while others are added.
    mutable std::unordered_map<char32_t, Glyph> m_glyphs;

    ~Impl()
    {
        if (m_face) {
            std::lock_guard<std::mutex> lock(gFontLock);
            FT_Done_Face(m_face);
        }
    }

    // Needs gFontLock held, since FreeType renders into the face's single glyph slot. A glyph that
    // fails to load is cached blank with no advance, so it is not tried again.
    const Glyph& GetGlyph(char32_t c) const
    {
        auto it = m_glyphs.find(c);
        if (it != m_glyphs.end())
            return it->second;
        Glyph glyph;
        // A character the face lacks gives index 0, which draws the face's missing-glyph shape.
        const FT_UInt index = FT_Get_Char_Index(m_face, c);
        // Bitmaps embedded in the font are passed over because the bold and oblique steps below
        // work on outlines only.
        if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
            FT_GlyphSlot slot = m_face->glyph;
            if (m_synthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
                FT_GlyphSlot_Embolden(slot);
            if (m_synthItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE)
                FT_GlyphSlot_Oblique(slot);
            // Advances come in 1/64 pixel, and adding 32 rounds to the nearest: 608 (9.5 pixels)
            // gives 640 >> 6 = 10. It is read after emboldening, which widens it, and before
            // rendering, so a glyph without pixels still moves the pen.
            glyph.m_advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const FT_Bitmap& bitmap = slot->bitmap;
                glyph.m_left = slot->bitmap_left;
                glyph.m_top = slot->bitmap_top;
                glyph.m_width = static_cast<int32_t>(bitmap.width);
                glyph.m_rows = static_cast<int32_t>(bitmap.rows);
                glyph.m_coverage.resize(static_cast<size_t>(glyph.m_width) * static_cast<size_t>(glyph.m_rows));
                for (int32_t row = 0; row < glyph.m_rows; ++row) {
                    // FreeType's rows lie `pitch` bytes apart, which may be more than the width;
                    // the copy drops the padding. It has to be a copy, as the next load overwrites
                    // the slot.
                    const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                    std::copy(src, src + glyph.m_width,
                              glyph.m_coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.m_width);
                }
            }
        }
        return m_glyphs.emplace(c, std::move(glyph)).first->second;
    }

    // Sums the advances of [begin, end), without kerning, in 64 bits and clamps the total to 0 and
    // the largest int32_t. Needs gFontLock held.
    int32_t LineWidth(const std::u32string& text, size_t begin, size_t end) const
    {
        int64_t width = 0;
        for (size_t i = begin; i < end; ++i)
            width += GetGlyph(text[i]).m_advance;
        return static_cast<int32_t>(std::clamp<int64_t>(width, 0, std::numeric_limits<int32_t>::max()));
    }
};

SystemFont::SystemFont(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SystemFont::~SystemFont() = default;

std::unique_ptr<SystemFont> SystemFont::Create(const LogFont& logFont)
{
    // Made before the lock is taken, so that it is destroyed after the lock's release should
    // something throw: ~Impl locks gFontLock itself, and the mutex is not recursive.
    auto impl = std::make_unique<Impl>();
    impl->m_logFont = logFont;
    impl->m_codePage = CodePageForCharSet(logFont.lfCharSet);
    const bool wantBold = logFont.lfWeight >= 600;

    std::lock_guard<std::mutex> lock(gFontLock);
    if (!EnsureLibrary())
        return nullptr;

    // The face asked for as fontconfig resolves it, then DejaVu Sans through fontconfig, then its file.
    const std::string family = ToUtf8(impl->m_codePage, logFont.lfFaceName);
    FaceChoice choice;
    FT_Face face = nullptr;
    if (MatchFace(family, logFont.lfWeight, logFont.lfItalic, choice) &&
        FT_New_Face(gLibrary, choice.m_file.c_str(), choice.m_index, &face) != 0)
        face = nullptr;
    if (!face && MatchFace(kFallbackFamily, logFont.lfWeight, logFont.lfItalic, choice) &&
        FT_New_Face(gLibrary, choice.m_file.c_str(), choice.m_index, &face) != 0)
        face = nullptr;
    if (!face) {
        // Starting from a fresh choice drops what failed matches left behind. Its regular weight
        // and upright slant make the steps below synthesise bold and italic when they are asked
        // for.
        choice = FaceChoice();
        choice.m_file = kFallbackFile;
        choice.m_family = kFallbackFamily;
        if (FT_New_Face(gLibrary, kFallbackFile, 0, &face) != 0)
            return nullptr;
    }
    impl->m_face = face;
    impl->m_choice = choice;
    // Emboldens only when weight 600 or more was asked for and the face found is lighter than
    // demibold; otherwise a bold face would be thickened twice.
    impl->m_synthBold = wantBold && choice.m_weight < FC_WEIGHT_DEMIBOLD;
    impl->m_synthItalic = logFont.lfItalic && choice.m_slant == FC_SLANT_ROMAN;
    // GetGlyph looks characters up by Unicode code point, which needs this character map.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    // Windows measures TrueType faces by their OS/2 Windows ascent and descent.
    int64_t unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    int64_t winAscent = face->ascender;
    // FreeType gives the descender as negative below the baseline; here depth counts as positive.
    int64_t winDescent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF; the ascender and descender set
    // above then stand.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) {
        // With no usable measures the em is split 4 to 1: 2048 units give 1638 above the baseline
        // and 409 below.
        winAscent = unitsPerEm * 4 / 5;
        winDescent = unitsPerEm / 5;
    }

    // A negative lfHeight is the em height itself, a positive one the whole cell, and 0 takes the
    // default. With 2048 units per em, ascent 1900 and descent 500, a cell of 20 gives 20 * 2048 /
    // 2400, rounded to an em of 17. The smallest int32_t has no positive counterpart, so it is
    // replaced before negation.
    int32_t em = kDefaultEmHeight;
    if (logFont.lfHeight < 0)
        em = logFont.lfHeight == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                                   : -logFont.lfHeight;
    else if (logFont.lfHeight > 0)
        em = std::max(1, ScaleRound(logFont.lfHeight, unitsPerEm, winAscent + winDescent));
    // Beyond this a face is useless and FreeType refuses the size.
    em = std::clamp(em, 1, 4096);
    // The size must be set before the first GetGlyph call, because cached glyphs are not rendered
    // again. A width of 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));

    TextMetrics& m = impl->m_metrics;
    // Ascent and descent are rounded separately, so their sum can differ by a pixel from the cell
    // asked for. In the example above, em 17 gives 16 + 4 = 20 and an internal leading of 3.
    m.tmAscent = ScaleRound(winAscent, em, unitsPerEm);
    m.tmDescent = ScaleRound(winDescent, em, unitsPerEm);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = m.tmHeight - em;
    m.tmWeight = wantBold ? FW_BOLD : (logFont.lfWeight > 0 ? logFont.lfWeight : FW_NORMAL);
    // The face's underline position is negative below the baseline, hence the sign. The minimum of
    // 1 keeps the line visible and off the baseline at small sizes.
    impl->m_underlinePos = std::max(1, ScaleRound(-face->underline_position, em, unitsPerEm));
    impl->m_underlineThickness = std::max(1, ScaleRound(face->underline_thickness, em, unitsPerEm));
    impl->m_strikeOutPos = std::max(1, m.tmAscent * 3 / 10);
    // Measures "x" as the average width. This comes last because it renders and caches a glyph,
    // which needs the face, its size and the synthetic style settled.
    m.tmAveCharWidth = impl->GetGlyph(U'x').m_advance;

    return std::unique_ptr<SystemFont>(new SystemFont(std::move(impl)));
}

const LogFont& SystemFont::GetLogFont() const { return m_impl->m_logFont; }
const TextMetrics& SystemFont::GetTextMetrics() const { return m_impl->m_metrics; }
std::string SystemFont::GetFamilyName() const { return m_impl->m_choice.m_family; }
std::string SystemFont::GetFilePath() const { return m_impl->m_choice.m_file; }

// Measures the text as a single line: line breaks are not split on but looked up as glyphs like
// other characters.
int32_t SystemFont::GetTextExtent(std::string_view text) const
{
    const std::u32string chars = CodePageToUtf32(m_impl->m_codePage, text);
    std::lock_guard<std::mutex> lock(gFontLock);
    return m_impl->LineWidth(chars, 0, chars.size());
}

// Gives the widest line's width and the line count times tmHeight. "\n", "\r" and "\r\n" each end
// one line, and a trailing break adds an empty line to the height; empty text gives 0 by 0.
void SystemFont::CalcTextRect(std::string_view text, int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (text.empty())
        return;
    const std::u32string chars = CodePageToUtf32(m_impl->m_codePage, text);
    std::lock_guard<std::mutex> lock(gFontLock);
    int32_t lines = 0;
    size_t begin = 0;
    // Running to i == size closes the last line. For "ab\r\nc", i = 2 ends "ab" and steps over the
    // "\n", so begin is 4; i = 5 then ends "c", making two lines.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i] != U'\n' && chars[i] != U'\r')
            continue;
        width = std::max(width, m_impl->LineWidth(chars, begin, i));
        ++lines;
        if (i + 1 < chars.size() && chars[i] == U'\r' && chars[i + 1] == U'\n')
            ++i;
        begin = i + 1;
    }
    height = lines * m_impl->m_metrics.tmHeight;
}

void SystemFont::DrawText(const TextSurface& surface, int32_t x, int32_t y, std::string_view text, uint32_t rgb) const
{
    DrawText(surface, x, y, text, rgb, 0, 0, surface.m_width, surface.m_height);
}

// Draws one line with its top at `y`; line breaks are not acted on. `rgb` is 0xRRGGBB whatever the
// surface's masks, and the right and bottom clip edges are exclusive.
void SystemFont::DrawText(const TextSurface& surface, int32_t x, int32_t y, std::string_view text, uint32_t rgb,
                          int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom) const
{
    if (!surface.mBits || surface.m_width <= 0 || surface.m_height <= 0 ||
        (surface.m_bytesPerPixel != 4 && surface.m_bytesPerPixel != 2))
        return;
    // The clip is cut down to the surface, so the bounds test in `blend` also keeps writes inside
    // the pixel block.
    const int64_t left = std::max(0, clipLeft);
    const int64_t top = std::max(0, clipTop);
    const int64_t right = std::min(surface.m_width, clipRight);
    const int64_t bottom = std::min(surface.m_height, clipBottom);
    if (left >= right || top >= bottom || text.empty())
        return;

    const Channel red(surface.m_redMask), green(surface.m_greenMask), blue(surface.m_blueMask);
    // On 32-bit surfaces the bits outside the colour masks, such as alpha, keep their value; on
    // 16-bit ones they are written as 0.
    const uint32_t keep = surface.m_bytesPerPixel == 4 ? ~(surface.m_redMask | surface.m_greenMask | surface.m_blueMask)
                                                      : 0;
    const uint32_t tr = (rgb >> 16) & 0xFF, tg = (rgb >> 8) & 0xFF, tb = rgb & 0xFF;
    auto blend = [&](int64_t px, int64_t py, uint32_t coverage) {
        if (px < left || px >= right || py < top || py >= bottom || coverage == 0)
            return;
        // The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
        uint8_t* row = static_cast<uint8_t*>(surface.mBits) + py * surface.m_pitch;
        uint32_t pixel;
        if (surface.m_bytesPerPixel == 4)
            pixel = reinterpret_cast<uint32_t*>(row)[px];
        else
            pixel = reinterpret_cast<uint16_t*>(row)[px];
        const uint32_t k = 255 - coverage;
        // Weighs text against background, with 127 added to round: text 200 over 100 at coverage
        // 51 gives (200 * 51 + 100 * 204 + 127) / 255 = 120. Coverage 255 yields exactly the text
        // colour.
        const uint32_t r = (tr * coverage + red.Read(pixel) * k + 127) / 255;
        const uint32_t g = (tg * coverage + green.Read(pixel) * k + 127) / 255;
        const uint32_t b = (tb * coverage + blue.Read(pixel) * k + 127) / 255;
        const uint32_t out = (pixel & keep) | red.Write(r) | green.Write(g) | blue.Write(b);
        if (surface.m_bytesPerPixel == 4)
            reinterpret_cast<uint32_t*>(row)[px] = out;
        else
            reinterpret_cast<uint16_t*>(row)[px] = static_cast<uint16_t>(out);
    };

    const std::u32string chars = CodePageToUtf32(m_impl->m_codePage, text);
    std::lock_guard<std::mutex> lock(gFontLock);
    // Positions are kept in 64 bits so that coordinates near the int32_t limits do not overflow
    // while the pen moves.
    const int64_t baseline = int64_t{y} + m_impl->m_metrics.tmAscent;
    int64_t pen = x;
    for (char32_t c : chars) {
        const Glyph& glyph = m_impl->GetGlyph(c);
        const int64_t gx = pen + glyph.m_left;
        const int64_t gy = baseline - glyph.m_top;
        // Skip glyphs wholly outside the clip rectangle without touching their pixels.
        if (gx < right && gx + glyph.m_width > left && gy < bottom && gy + glyph.m_rows > top) {
            for (int32_t row = 0; row < glyph.m_rows; ++row) {
                const uint8_t* cov = glyph.m_coverage.data() + static_cast<size_t>(row) * glyph.m_width;
                for (int32_t col = 0; col < glyph.m_width; ++col)
                    blend(gx + col, gy + row, cov[col]);
            }
        }
        // The pen moves for skipped glyphs too, as later glyphs and the lines below depend on its
        // final position.
        pen += glyph.m_advance;
    }

    // Fills solid rows from `x` to the final pen position. Columns are clipped here, rows by
    // `blend`.
    auto line = [&](int64_t rowTop, int32_t thickness) {
        for (int64_t py = rowTop; py < rowTop + thickness; ++py)
            for (int64_t px = std::max<int64_t>(x, left); px < std::min<int64_t>(pen, right); ++px)
                blend(px, py, 255);
    };
    // Centres the underline on its position: baseline 100, position 2 and thickness 3 start at 100
    // + 2 - 1 = 101 and cover rows 101 to 103.
    if (m_impl->m_logFont.lfUnderline)
        line(baseline + m_impl->m_underlinePos - m_impl->m_underlineThickness / 2, m_impl->m_underlineThickness);
    // The strike-out borrows the underline's thickness and grows downward from its position above
    // the baseline.
    if (m_impl->m_logFont.lfStrikeOut)
        line(baseline - m_impl->m_strikeOutPos, m_impl->m_underlineThickness);
}

} // namespace plat
