// String drawing of image fonts: every glyph of every active layer is queued by its drawing order
// first, then the queue is drawn order by order, so a descriptor can put all shadow glyphs of a
// string under all face glyphs.
#include <algorithm>
#include <climits>

#include "render/Graphics.h"
#include "render/ImageFont.h"
#include "render/ImageFontInternal.h"
#include "files/LocTable.h"

namespace Vyrn {

namespace {

// One queued glyph of one layer, with its position, colours and mode already worked out. The
// commands live in gDrawPool, and m_next chains those that fall into the same order bucket.
struct FontDrawCommand {
    Image* m_image;
    int32_t m_x;
    int32_t m_y;
    Rect m_srcRect;
    int32_t m_drawMode;
    int32_t m_red;
    int32_t m_green;
    int32_t m_blue;
    int32_t m_alpha;
    FontDrawCommand* m_next;
};

// The limit counts one command per character and layer, so with two layers a single call has room
// for 2048 characters.
constexpr int32_t kDrawPoolSize = 4096;
constexpr int32_t kOrderBuckets = 256;

// Shared by every image font, under gImageFontLock: no allocation per glyph.
FontDrawCommand gDrawPool[kDrawPoolSize];
// Head and tail of each bucket's chain; the tail lets a glyph be appended without walking the
// chain.
FontDrawCommand* gBucketFirst[kOrderBuckets];
FontDrawCommand* gBucketLast[kOrderBuckets];

using Internal::Trunc;

// Positions are summed in 64 bits and brought back to 32 only here, so a far-off pen saturates
// instead of wrapping.
int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The text colour through the layer's multiplier and addend, capped at 255 (no lower bound).
int32_t LayerChannel(int32_t text, int32_t mult, int32_t add)
{
    // The product is taken in 64 bits so it cannot overflow. A text value of 200 with multiplier
    // 128 and addend 10 gives 25600 / 255 = 100, then 110.
    return Clamp32(std::min<int64_t>(255, int64_t{text} * mult / 255 + add));
}

// Collects one call's glyphs in the shared pool and draws them by order.
class GlyphQueue {
public:
    GlyphQueue()
    {
        // Only the chains need resetting, since Add overwrites every field of a pool entry. The
        // caller must already hold gImageFontLock, because this wipes whatever another string had
        // queued.
        std::fill(std::begin(gBucketFirst), std::end(gBucketFirst), nullptr);
        std::fill(std::begin(gBucketLast), std::end(gBucketLast), nullptr);
    }

    bool Full() const { return m_used >= kDrawPoolSize; }

    // Full() must be false before the call, as the pool index is not checked here.
    void Add(const ActiveFontLayer& active, const FontLayer& layer, int32_t x, int32_t y, const Rect& srcRect,
             int32_t order, const Color& color)
    {
        FontDrawCommand& command = gDrawPool[m_used++];
        command.m_image = active.m_pScaledImage;
        command.m_x = x;
        command.m_y = y;
        command.m_srcRect = srcRect;
        command.m_drawMode = layer.m_iDrawMode;
        command.m_red = LayerChannel(color.m_red, layer.m_colorMult.m_red, layer.m_colorAdd.m_red);
        command.m_green = LayerChannel(color.m_green, layer.m_colorMult.m_green, layer.m_colorAdd.m_green);
        command.m_blue = LayerChannel(color.m_blue, layer.m_colorMult.m_blue, layer.m_colorAdd.m_blue);
        command.m_alpha = LayerChannel(color.m_alpha, layer.m_colorMult.m_alpha, layer.m_colorAdd.m_alpha);
        command.m_next = nullptr;
        // Orders are centred on bucket 128, so order 0 with base order 0 lands there and order -5
        // in bucket 123, which is drawn earlier. Sums below -128 or above 127 share the first or
        // last bucket.
        const int32_t bucket =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{order} + layer.m_iBaseOrder + 128, 0, kOrderBuckets - 1));
        // Appending at the tail keeps glyphs of equal order in layout order: character by
        // character, and within a character layer by layer.
        if (gBucketLast[bucket])
            gBucketLast[bucket]->m_next = &command;
        else
            gBucketFirst[bucket] = &command;
        gBucketLast[bucket] = &command;
    }

    static void Draw(Graphics* g)
    {
        for (FontDrawCommand* first : gBucketFirst) {
            for (FontDrawCommand* command = first; command; command = command->m_next) {
                const DrawMode savedMode = g->m_drawMode;
                // A mode of -1 means the layer has none of its own, and the glyph is drawn in the
                // mode the context already has.
                if (command->m_drawMode != -1)
                    g->m_drawMode = command->m_drawMode;
                g->m_color = Color(command->m_red, command->m_green, command->m_blue, command->m_alpha);
                if (command->m_image)
                    g->DrawImageSubrect(command->m_image, command->m_x, command->m_y, command->m_srcRect);
                g->m_drawMode = savedMode;
            }
        }
    }

private:
    int32_t m_used = 0;
};

// What both string drawers do around their glyph layout: the lock, the drawn list, the unloaded
// font, then the queue drawn with the caller's colour and colourising put back. layOut(queue) queues
// the glyphs and returns where the pen ended.
template <typename LayOut>
void DrawQueued(ImageFont& font, Graphics* g, int32_t x, std::vector<Rect>* drawn, int32_t* width, LayOut layOut)
{
    // Held until the last glyph is drawn, because the pool and the buckets are in use from the
    // queue's construction to the end of Draw.
    plat::CriticalSectionLock lock(gImageFontLock);
    GlyphQueue queue;
    if (drawn)
        drawn->clear();
    // This comes after the clearing of the list and before any change to the context, so the
    // caller gets an empty list, width 0 and an untouched context.
    if (!font.m_pFontData->m_bLoaded) {
        if (width)
            *width = 0;
        return;
    }

    // Must run before layOut, which walks m_activeLayerList and its cells.
    font.Prepare();
    const bool savedColorize = g->m_colorizeImages;
    g->m_colorizeImages = true;

    const int64_t pen = layOut(queue);
    if (width)
        *width = Clamp32(pen - x);

    // Draw sets the context's colour anew for each glyph, so the caller's is kept here.
    const Color savedColor = g->m_color;
    GlyphQueue::Draw(g);
    g->m_color = savedColor;
    g->m_colorizeImages = savedColorize;
}

} // namespace

void ImageFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                           const Rect& clip)
{
    if (gLocTable.m_iLanguage == kLocUtf8Language)
        DrawStringWide(g, x, y, text, color, clip, nullptr, nullptr);
    else
        DrawStringNarrow(g, x, y, text, color, clip, nullptr, nullptr);
}

void ImageFont::DrawStringNarrow(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                                 const Rect&, std::vector<Rect>* drawn, int32_t* width)
{
    DrawQueued(*this, g, x, drawn, width, [&](GlyphQueue& queue) {
        const uint8_t* charMap = m_pFontData->m_charMap;
        int64_t pen = x;
        bool full = false;
        for (size_t i = 0; i < text.size() && !full; ++i) {
            // Every later lookup, kerning included, uses the mapped code and not the byte in the
            // text.
            const uint8_t c = charMap[static_cast<unsigned char>(text[i])];
            // 0 stands for the end of the string, and a following character that maps to 0 counts
            // the same: neither kerning nor spacing is added.
            const uint8_t next = i + 1 < text.size() ? charMap[static_cast<unsigned char>(text[i + 1])] : 0;
            // Starting at the pen means a negative advance never moves the text backwards; the
            // layer reaching furthest right decides where the next character starts.
            int64_t rightEdge = pen;
            for (const ActiveFontLayer& active : m_activeLayerList) {
                const FontLayer& layer = *active.m_pBaseFontLayer;
                const FontLayerChar& record = layer.m_charData[c];
                const int32_t p = layer.m_iPointSize;
                // A layer with point size 0 follows the scale alone. Otherwise a layer made for 10
                // points, used at 12 with scale 1.0, gets f = 1.2.
                const double f = p == 0 ? m_dScale : m_dScale * (static_cast<double>(m_iPointSize) / p);
                // The first character of a string never takes its own x offset.
                const int32_t ownOffsetX = i == 0 ? 0 : record.m_iOffsetX;
                int64_t gx;
                int64_t gy;
                int64_t advance;
                int64_t extra = 0;
                if (f == 1.0) {
                    gx = pen + layer.m_iOffsetX + ownOffsetX;
                    gy = int64_t{y} - layer.m_iAscent + layer.m_iOffsetY + record.m_iOffsetY;
                    advance = record.m_iWidth;
                    if (next != 0)
                        extra = int64_t{record.m_kerningOffsets[next]} + layer.m_iSpacing;
                } else {
                    gx = pen + Trunc(ownOffsetX * f + layer.m_iOffsetX);
                    // The distance up from the baseline is scaled and truncated as one value:
                    // ascent 15 with both offsets 0 at f = 1.5 is 22.5, so the glyph's top is at y
                    // - 22.
                    gy = y - int64_t{Trunc((int64_t{layer.m_iAscent} - record.m_iOffsetY - layer.m_iOffsetY) * f)};
                    advance = Trunc(record.m_iWidth * f);
                    // Truncated apart from the width: width 7 and kerning -1 at f = 1.5 give 10
                    // and -1, an advance of 9.
                    if (next != 0)
                        extra = Trunc((int64_t{record.m_kerningOffsets[next]} + layer.m_iSpacing) * f);
                }
                // A full pool ends the string. The pen stays before the character that did not fit
                // completely, so the width leaves it out even if some of its layers were queued.
                if (queue.Full()) {
                    full = true;
                    break;
                }
                const Rect& srcRect = active.m_scaledCharImageRects[c];
                queue.Add(active, layer, Clamp32(gx), Clamp32(gy), srcRect, record.m_iOrder, color);
                // Rectangles follow layout order, not drawing order, and a character yields one
                // for each layer.
                if (drawn)
                    drawn->push_back(Rect(Clamp32(gx), Clamp32(gy), srcRect.m_width, srcRect.m_height));
                rightEdge = std::max(rightEdge, pen + advance + extra);
            }
            if (!full)
                pen = rightEdge;
        }
        return pen;
    });
}

void ImageFont::DrawStringWide(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                               const Rect&, std::vector<Rect>* drawn, int32_t* width)
{
    DrawQueued(*this, g, x, drawn, width, [&](GlyphQueue& queue) {
        const std::u16string chars = Utf8ToWide(text);
        int64_t pen = x;
        bool full = false;
        for (size_t i = 0; i < chars.size() && !full; ++i) {
            // The high byte picks the page and the low byte the cell: 0x4E2D is cell 0x2D of page
            // 0x4E.
            const int32_t hi = chars[i] >> 8;
            const int32_t lo = chars[i] & 0xFF;
            int64_t rightEdge = pen;
            for (const ActiveFontLayer& active : m_activeLayerList) {
                const FontLayer& layer = *active.m_pBaseFontLayer;
                // Page 0 is the layer's ordinary character table; the others are looked up and may
                // be missing. When no layer has the page, the character draws nothing and takes no
                // width.
                const FontLayerChar* records = hi > 0 ? layer.GetPage(hi) : layer.m_charData;
                if (!records)
                    continue; // this layer has nothing for the page
                const FontLayerChar& record = records[lo];
                const int32_t p = layer.m_iPointSize;
                const double f = p == 0 ? m_dScale : m_dScale * (static_cast<double>(m_iPointSize) / p);
                int64_t gx;
                int64_t gy;
                int64_t advance;
                if (f == 1.0) {
                    gx = pen + layer.m_iOffsetX + record.m_iOffsetX;
                    gy = int64_t{y} - layer.m_iAscent + layer.m_iOffsetY + record.m_iOffsetY;
                    advance = record.m_iWidth;
                } else {
                    gx = pen + Trunc((int64_t{layer.m_iOffsetX} + record.m_iOffsetX) * f);
                    gy = y - int64_t{Trunc((int64_t{layer.m_iAscent} - record.m_iOffsetY - layer.m_iOffsetY) * f)};
                    advance = Trunc(record.m_iWidth * f);
                }
                if (queue.Full()) {
                    full = true;
                    break;
                }
                const Rect* page = active.GetPage(hi);
                // Without a page of cells in the active layer, the rectangle stored in the
                // character's own record is used.
                const Rect& srcRect = page ? page[lo] : record.m_imageRect;
                queue.Add(active, layer, Clamp32(gx), Clamp32(gy), srcRect, record.m_iOrder, color);
                if (drawn)
                    drawn->push_back(Rect(Clamp32(gx), Clamp32(gy), srcRect.m_width, srcRect.m_height));
                rightEdge = std::max(rightEdge, pen + advance);
            }
            // As in the narrow drawer, a character cut off by the full pool does not move the pen.
            if (!full)
                pen = rightEdge;
        }
        return pen;
    });
}

} // namespace Vyrn
