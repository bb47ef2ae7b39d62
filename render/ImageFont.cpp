/*
 * Turns the layers of a loaded bitmap font into ones ready for a given point size, scale, language
 * and set of tags, and measures text with them. The setters just store the new value and mark the
 * active list as stale; the character width functions call Prepare, which brings it up to date
 * before they read it. Prepare keeps one earlier set of layers and swaps it back in when its key
 * matches. Duplicates share the font data through a share count, while the active layers belong to
 * one font.
 */
#include "render/ImageFont.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/VyrnUtil.h"
#include "render/Graphics.h"
#include "render/ImageFontInternal.h"
#include "render/MemoryImage.h"
#include "files/LocTable.h"

namespace Vyrn {

plat::CriticalSection gImageFontLock;

namespace {

// Largest glyph strip a resized layer may build; a descriptor asking for more gets no strip.
constexpr int64_t kMaxStripPixels = int64_t{1} << 26;

using Internal::Trunc;

// trunc((value x num) x (1 / den)): how layer measures are resized.
int32_t Resize(int32_t value, double num, double den) { return Trunc((value * num) * (1.0 / den)); }

} // namespace

std::string LanguageFontPath(const std::string& path, int32_t language)
{
    const std::string lower = LowerAscii(path);
    size_t at = lower.find("fonts\\");
    if (at == std::string::npos)
        at = lower.find("fonts/");
    if (at == std::string::npos)
        return lower;
    // The language folder goes right after "fonts\", wherever that stands in the path.
    const size_t cut = at + 6;
    // Fonts\title.txt in language 3 becomes fonts\LANG3\title.txt: the separator found in the
    // path, at cut - 1, is repeated after the new folder.
    return lower.substr(0, cut) + "LANG" + std::to_string(language) + lower[cut - 1] + lower.substr(cut);
}

// ---- Active layers ----

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : m_pBaseFontLayer(other.m_pBaseFontLayer), m_bOwnsImage(other.m_bOwnsImage)
{
    std::copy(std::begin(other.m_scaledCharImageRects), std::end(other.m_scaledCharImageRects),
              std::begin(m_scaledCharImageRects));
    for (int i = 0; i < 256; ++i) {
        if (other.m_pages[i]) {
            m_pages[i] = std::make_unique<Rect[]>(256);
            std::copy(other.m_pages[i].get(), other.m_pages[i].get() + 256, m_pages[i].get());
        }
    }
    // A borrowed or absent image is shared by pointer. An owned strip has to be duplicated, since
    // both destructors delete what their layer owns.
    if (!other.m_pScaledImage || !other.m_bOwnsImage) {
        m_pScaledImage = other.m_pScaledImage;
        return;
    }
    const Rect whole(0, 0, other.m_pScaledImage->GetWidth(), other.m_pScaledImage->GetHeight());
    FontAppServices* app = m_pBaseFontLayer ? m_pBaseFontLayer->m_pFontData->m_pApp : nullptr;
    m_pScaledImage = app ? app->CopyImageRect(whole, other.m_pScaledImage)
                         : CopyMemoryImageRect(gImageApp, whole, other.m_pScaledImage);
}

ActiveFontLayer::~ActiveFontLayer()
{
    if (m_bOwnsImage)
        delete m_pScaledImage;
}

// ---- Construction ----

ImageFont::ImageFont(FontAppServices* app, const std::string& path) : m_pFontData(new FontData())
{
    ++m_pFontData->m_iShareCount;
    m_pFontData->Load(app, LanguageFontPath(path, gLocTable.m_iLanguage));
    m_iPointSize = m_pFontData->m_iDefaultPointSize;
    GenerateActiveLayers();
    m_madeFor = CurrentKey();
    m_bActiveListValid = true;
}

ImageFont::ImageFont(Image* image, const std::string& path) : m_pFontData(new FontData())
{
    ++m_pFontData->m_iShareCount;
    m_pFontData->LoadWidthList(image, path);
    m_iPointSize = m_pFontData->m_iDefaultPointSize;
    GenerateActiveLayers();
    m_madeFor = CurrentKey();
    m_bActiveListValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other),
      m_pFontData(other.m_pFontData),
      m_iPointSize(other.m_iPointSize),
      m_tags(other.m_tags),
      m_bActiveListValid(other.m_bActiveListValid),
      m_dScale(other.m_dScale)
{
    ++m_pFontData->m_iShareCount;
    // A stale list is not copied. m_madeFor then stays empty, which tells the copy's first Prepare
    // that it has no earlier set worth keeping.
    if (m_bActiveListValid) {
        for (const ActiveFontLayer& active : other.m_activeLayerList)
            m_activeLayerList.emplace_back(active);
        m_madeFor = other.m_madeFor;
    }
}

ImageFont::~ImageFont()
{
    // The active layers point into the font data: they go first.
    m_activeLayerList.clear();
    m_previous.layers.clear();
    if (--m_pFontData->m_iShareCount == 0)
        delete m_pFontData;
}

Font* ImageFont::Duplicate() const { return new ImageFont(*this); }

// ---- Size, scale and tags ----

void ImageFont::Prepare()
{
    if (m_bActiveListValid)
        return;
    LayerKey wanted = CurrentKey();
    // Switching between two sizes, say 12 and 24, builds each once: going back to 12 swaps the
    // lists, and the 24 set becomes the kept one. A third size replaces the kept set with the
    // current one.
    if (m_previous.key == wanted) {
        // Taken out first, as the next line overwrites the stored measures with the current ones.
        const Measures measures = m_previous.measures;
        m_previous.measures = CurrentMeasures();
        std::swap(m_activeLayerList, m_previous.layers);
        std::swap(m_madeFor, m_previous.key);
        Restore(measures);
    } else {
        if (m_madeFor) {
            m_previous.layers = std::move(m_activeLayerList);
            m_previous.key = std::move(m_madeFor);
            // Must happen before GenerateActiveLayers, which resets these fields to zero.
            m_previous.measures = CurrentMeasures();
        }
        m_activeLayerList.clear();
        GenerateActiveLayers();
    }
    m_madeFor = std::move(wanted);
    m_bActiveListValid = true;
}

ImageFont::LayerKey ImageFont::CurrentKey() const
{
    // Holds the settings that generating the layers depends on. A new setting that changes the
    // layers has to be added here as well, or Prepare could bring back a set made for other
    // settings.
    return LayerKey{m_dScale, m_iPointSize, gLocTable.m_iLanguage, m_tags};
}

ImageFont::Measures ImageFont::CurrentMeasures() const
{
    return Measures{m_ascent, m_ascentPadding, m_height, m_lineSpacingOffset};
}

void ImageFont::Restore(const Measures& m)
{
    m_ascent = m.ascent;
    m_ascentPadding = m.ascentPadding;
    m_height = m.height;
    m_lineSpacingOffset = m.lineSpacingOffset;
}

void ImageFont::SetPointSize(int32_t pointSize)
{
    if (pointSize != m_iPointSize) {
        m_iPointSize = pointSize;
        m_bActiveListValid = false;
    }
}

int32_t ImageFont::GetPointSize() const { return m_iPointSize; }

void ImageFont::SetScale(double scale)
{
    // Differences below 0.001 are ignored and the stored scale stays, so tiny steps in one
    // direction take effect once they add up to about that much.
    if (std::fabs(scale - m_dScale) >= 0.001) {
        m_dScale = scale;
        m_bActiveListValid = false;
    }
}

int32_t ImageFont::GetDefaultPointSize() const { return m_pFontData->m_iDefaultPointSize; }

void ImageFont::AddTag(const std::string& tag)
{
    if (!HasTag(tag)) {
        // Stored in upper case, and the lookups convert their argument too, so the caller's case
        // does not matter. TakesLayer compares exactly, so a layer's tags match only in upper
        // case.
        m_tags.push_back(ToUpper(tag));
        m_bActiveListValid = false;
    }
}

void ImageFont::RemoveTag(const std::string& tag)
{
    const auto it = std::find(m_tags.begin(), m_tags.end(), ToUpper(tag));
    if (it != m_tags.end())
        m_tags.erase(it);
    m_bActiveListValid = false;
}

bool ImageFont::HasTag(const std::string& tag) const
{
    return std::find(m_tags.begin(), m_tags.end(), ToUpper(tag)) != m_tags.end();
}

std::string ImageFont::GetDefine(const std::string& name)
{
    const DataElement* value = m_pFontData->Dereference(name);
    return value ? DescParser::ElementToText(value) : std::string();
}

// ---- Active layers ----

bool ImageFont::TakesLayer(const FontLayer& layer) const
{
    // Both limits are inclusive and are compared with the point size alone, not with the scale: a
    // layer for 10 to 20 serves 20 but not 21, and a maximum of -1 means no limit.
    if (m_iPointSize < layer.m_iMinPointSize)
        return false;
    if (layer.m_iMaxPointSize != -1 && m_iPointSize > layer.m_iMaxPointSize)
        return false;
    for (const std::string& tag : layer.m_requiredTags)
        if (std::find(m_tags.begin(), m_tags.end(), tag) == m_tags.end())
            return false;
    for (const std::string& tag : m_tags)
        if (std::find(layer.m_excludedTags.begin(), layer.m_excludedTags.end(), tag) != layer.m_excludedTags.end())
            return false;
    return true;
}

void ImageFont::GenerateActiveLayers()
{
    if (!m_pFontData->m_bLoaded)
        return;
    m_activeLayerList.clear();
    m_ascent = 0;
    m_ascentPadding = 0;
    m_height = 0;
    m_lineSpacingOffset = 0;

    const bool wide = gLocTable.m_iLanguage == kLocUtf8Language;
    bool first = true;
    for (FontLayer& layer : m_pFontData->m_fontLayerList) {
        if (!TakesLayer(layer))
            continue;
        // num / den is the resize factor. A layer made for size 20 in a font of size 10 at scale
        // 1.5 gets 15 / 20 = 0.75; a layer of size 0 follows the scale alone.
        const double num = layer.m_iPointSize == 0 ? m_dScale : m_iPointSize * m_dScale;
        const double den = layer.m_iPointSize == 0 ? 1.0 : static_cast<double>(layer.m_iPointSize);

        ActiveFontLayer& active = m_activeLayerList.emplace_back();
        active.m_pBaseFontLayer = &layer;
        BuildActiveLayer(active, layer, num, den, wide);

        m_ascent = std::max(m_ascent, Resize(layer.m_iAscent, num, den));
        m_height = std::max(m_height, Resize(layer.EffectiveHeight(), num, den));
        const int32_t padding = Resize(layer.m_iAscentPadding, num, den);
        const int32_t spacing = Resize(layer.m_iLineSpacingOffset, num, den);
        // The first layer seeds both values in place of the zeros above: with paddings 3 and 5 the
        // minimum must be 3, not 0, and a negative spacing must not lose to 0.
        m_ascentPadding = first ? padding : std::min(m_ascentPadding, padding);
        m_lineSpacingOffset = first ? spacing : std::max(m_lineSpacingOffset, spacing);
        first = false;
    }
}

void ImageFont::BuildActiveLayer(ActiveFontLayer& active, FontLayer& layer, double num, double den, bool wide)
{
    // The character records in strip order: the 256 ordinary ones, then in the wide language each
    // page of the layer by high byte.
    struct Source {
        int32_t high;
        const FontLayerChar* records;
    };
    std::vector<Source> sources{{0, layer.m_charData}};
    if (wide) {
        for (int32_t high = 1; high < 256; ++high)
            if (const FontLayerChar* page = layer.GetPage(high))
                sources.push_back({high, page});
    }
    // In the wide language the ordinary characters go into page 0, which is copied to
    // m_scaledCharImageRects afterwards, so both tables hold the same cells. Pages are allocated
    // on first use.
    auto cellsOf = [&](int32_t high) -> Rect* {
        if (high == 0 && !wide)
            return active.m_scaledCharImageRects;
        if (!active.m_pages[high])
            active.m_pages[high] = std::make_unique<Rect[]>(256);
        return active.m_pages[high].get();
    };

    // At the layer's natural size its own image and source cells are used directly, without a
    // strip. The image is only borrowed, hence m_bOwnsImage is false.
    const bool keepImage = m_dScale == 1.0 && (layer.m_iPointSize == 0 || layer.m_iPointSize == m_iPointSize);
    if (keepImage) {
        active.m_pScaledImage = layer.m_image.GetImage();
        active.m_bOwnsImage = false;
        for (const Source& source : sources) {
            Rect* cells = cellsOf(source.high);
            for (int lo = 0; lo < 256; ++lo)
                cells[lo] = source.records[lo].m_imageRect;
        }
        if (wide)
            std::copy(active.m_pages[0].get(), active.m_pages[0].get() + 256, active.m_scaledCharImageRects);
        return;
    }

    // Lay the resized cells side by side in one strip.
    int64_t stripWidth = 0;
    int32_t stripHeight = 0;
    for (const Source& source : sources) {
        Rect* cells = cellsOf(source.high);
        for (int lo = 0; lo < 256; ++lo) {
            const FontLayerChar& record = source.records[lo];
            cells[lo] = Rect();
            if (record.m_iWidth == 0)
                continue;
            const int32_t w = Resize(record.m_imageRect.m_width, num, den);
            const int32_t h = Resize(record.m_imageRect.m_height, num, den);
            // The width limit keeps strip positions within 32 bits and the pixel product below
            // within 64. A glyph left out here keeps its empty cell, and a narrower one later may
            // still fit.
            if (w <= 0 || h <= 0 || stripWidth + w > INT_MAX)
                continue;
            cells[lo] = Rect(static_cast<int32_t>(stripWidth), 0, w, h);
            stripWidth += w;
            stripHeight = std::max(stripHeight, h);
        }
    }
    // Has to precede the drawing, which reads the ordinary cells from m_scaledCharImageRects.
    if (wide)
        std::copy(active.m_pages[0].get(), active.m_pages[0].get() + 256, active.m_scaledCharImageRects);

    // The limit is 67108864 pixels: 300000 by 200 passes with 60000000, 400000 by 200 does not
    // with 80000000. Measuring goes on because the width functions read the layer's records, not
    // these cells.
    if (stripWidth * stripHeight > kMaxStripPixels) {
        // No strip for a size nobody can read: the layer still measures, but draws nothing.
        active.m_pScaledImage = nullptr;
        active.m_bOwnsImage = false;
        return;
    }
    FontAppServices* app = App();
    auto* strip = new MemoryImage(app ? app->GetImageApp() : gImageApp);
    strip->Create(static_cast<int32_t>(stripWidth), stripHeight);
    active.m_pScaledImage = strip;
    active.m_bOwnsImage = true;

    if (Image* image = layer.m_image.GetImage()) {
        // Created after the strip has its size, because the clip rectangle is taken from the
        // destination. The fresh state tints with white, not with a text colour.
        Graphics g(strip);
        for (const Source& source : sources) {
            const Rect* cells = source.high == 0 ? active.m_scaledCharImageRects : active.m_pages[source.high].get();
            for (int lo = 0; lo < 256; ++lo) {
                if (cells[lo].m_width > 0 && cells[lo].m_height > 0)
                    g.DrawImageStretchedSubrect(image, cells[lo], source.records[lo].m_imageRect);
            }
        }
    }
    strip->ConvertToPalette();
}

// ---- Measuring ----

int32_t ImageFont::CharWidthKern(char c, char previous)
{
    Prepare();
    const uint8_t ch = m_pFontData->m_charMap[static_cast<unsigned char>(c)];
    const bool hasPrevious = previous != 0;
    const uint8_t prev = hasPrevious ? m_pFontData->m_charMap[static_cast<unsigned char>(previous)] : 0;
    const double sps = m_iPointSize * m_dScale;

    int32_t widest = 0;
    for (const ActiveFontLayer& active : m_activeLayerList) {
        const FontLayer& layer = *active.m_pBaseFontLayer;
        const int32_t p = layer.m_iPointSize;
        const int32_t width = layer.m_charData[ch].m_iWidth;
        // Width and kerning are resized and truncated separately, then added. Layer size 20, sps
        // 15, width 9 and extra 2 give 6 + 1 = 7, while resizing the sum 11 would give 8.
        int64_t sum = p == 0 ? Trunc(width * m_dScale) : Trunc(width * sps / p);
        if (hasPrevious) {
            // The pair's offset is stored with the previous character and indexed by the current
            // one.
            const int32_t extra = layer.m_charData[prev].m_kerningOffsets[ch] + layer.m_iSpacing;
            sum += p == 0 ? Trunc(extra * m_dScale) : Trunc(extra * sps / p);
        }
        // The widest layer counts, and starting from 0 keeps a strongly negative kerning from
        // giving a negative width.
        widest = std::max(widest, static_cast<int32_t>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX)));
    }
    return widest;
}

int32_t ImageFont::CharWidth(char c) { return CharWidthKern(c, 0); }

int32_t ImageFont::CharWidthWide(char16_t c)
{
    Prepare();
    const int32_t hi = c >> 8;
    const int32_t lo = c & 0xFF;
    const double sps = m_iPointSize * m_dScale;
    int32_t widest = 0;
    for (const ActiveFontLayer& active : m_activeLayerList) {
        const FontLayer& layer = *active.m_pBaseFontLayer;
        // 0x0416 uses record 0x16 of page 4; a layer without that page falls back to its ordinary
        // record 0x16. Neither m_charMap nor kerning takes part here.
        const FontLayerChar* page = hi > 0 ? layer.GetPage(hi) : nullptr;
        const int32_t width = page ? page[lo].m_iWidth : layer.m_charData[lo].m_iWidth;
        const int32_t p = layer.m_iPointSize;
        widest = std::max(widest, p == 0 ? Trunc(width * m_dScale) : Trunc(width * sps / p));
    }
    return widest;
}

int32_t ImageFont::StringWidth(const std::string& text)
{
    int64_t total = 0;
    if (gLocTable.m_iLanguage == kLocUtf8Language) {
        for (char16_t c : Utf8ToWide(text))
            total += CharWidthWide(c);
    } else {
        char previous = 0;
        for (char c : text) {
            total += CharWidthKern(c, previous);
            // The raw byte is passed on, not the mapped one, because CharWidthKern maps both
            // itself. The 0 before the first character means no kerning.
            previous = c;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

} // namespace Vyrn
