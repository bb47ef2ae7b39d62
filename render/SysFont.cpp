/*
 * Creates a platform font, measures it and draws text along one of two paths. Init builds the font
 * and stores its height and ascent, which both paths use to get from the baseline to the top of
 * the text. DrawString picks the path by asking whether the destination image offers
 * SurfaceAccess: if so, the text goes straight into the surface's pixels, otherwise it is rendered
 * twice into buffers and CombineTextPixel turns each pair of pixels into one with alpha. Without a
 * font handle nothing is drawn and widths are 0.
 */
#include "render/SysFont.h"

#include <algorithm>
#include <vector>

#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/SurfaceAccess.h"

namespace Vyrn {

namespace {

constexpr int32_t kDefaultResolution = 96;

uint32_t Rgb(const Color& color) { return color.ToInt() & 0x00FFFFFF; }

} // namespace

// With coverage a and text colour c, a channel reads 255 - a + c*a/255 over white and c*a/255 over
// black, so k + 255 - w gives a back and k*255/a gives c. Red at coverage 128 is w = FF7F7F and k
// = 800000: each channel yields a = 128, red yields 128*255/128 = 255, and the result is 80FF0000.
uint32_t CombineTextPixel(uint32_t w, uint32_t k)
{
    w &= 0x00FFFFFF;
    k &= 0x00FFFFFF;
    // Both backgrounds gave the same colour, so nothing shows through and the pixel is opaque.
    if (w == k)
        return w | 0xFF000000;
    // Both backgrounds are untouched: no text here, fully transparent.
    if (w == 0x00FFFFFF && k == 0)
        return 0;
    uint32_t out = 0;
    uint32_t alpha = 255;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t wc = (w >> shift) & 0xFF, kc = (k >> shift) & 0xFF;
        // k never exceeds a, so the channel stays within 255; a channel with no coverage reads 0.
        const uint32_t a = kc + 255 - wc;
        const uint32_t c = a ? kc * 255 / a : 0;
        out |= c << shift;
        // A pixel has one alpha for three channels, so the lowest coverage found is kept.
        alpha = std::min(alpha, a);
    }
    return out | alpha << 24;
}

SysFont::SysFont(VyrnAppBase* app, const std::string& face, int32_t pointSize, int32_t charSet)
{
    Init(app, face, pointSize, charSet, false, false, false, true);
}

SysFont::SysFont(const SysFont& other) : Font(other), m_app(other.m_app)
{
    // The handle has a single owner, so a copy needs a platform font of its own, made from the
    // same description.
    if (other.m_fontHandle)
        m_fontHandle = plat::SystemFont::Create(other.m_fontHandle->GetLogFont());
    m_height = other.m_height;
    m_ascent = other.m_ascent;
}

SysFont::~SysFont() = default;

void SysFont::Init(VyrnAppBase* app, const std::string& face, int32_t pointSize, int32_t charSet, bool bold,
                   bool italic, bool underline, bool useDisplayResolution)
{
    m_app = app;
    const int32_t resolution = useDisplayResolution ? plat::GetScreenLogPixelsY() : kDefaultResolution;
    plat::LogFont logFont;
    // A point is 1/72 inch; 12 points at 96 dots per inch give 12*96/72 = 16, stored as -16. In a
    // LOGFONT a negative height asks for the character height, a positive one for the cell height.
    logFont.lfHeight = -plat::MulDiv(pointSize, resolution, 72);
    logFont.lfWeight = bold ? plat::FW_BOLD : plat::FW_NORMAL;
    logFont.lfItalic = italic;
    logFont.lfUnderline = underline;
    logFont.lfCharSet = static_cast<uint8_t>(charSet);
    logFont.lfFaceName = face;
    m_fontHandle = plat::SystemFont::Create(logFont);
    m_height = m_fontHandle ? m_fontHandle->GetTextMetrics().tmHeight : 0;
    m_ascent = m_fontHandle ? m_fontHandle->GetTextMetrics().tmAscent : 0;
    m_drawShadow = false;
    m_drawTwice = false;
}

int32_t SysFont::StringWidth(const std::string& text)
{
    if (!m_fontHandle)
        return 0;
    int32_t width = 0, height = 0;
    m_fontHandle->CalcTextRect(text, width, height);
    return width;
}

Font* SysFont::Duplicate() const { return new SysFont(*this); }

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                         const Rect& clip)
{
    if (!g || !m_fontHandle || g->m_destImage == &NullDestImage)
        return;
    if (dynamic_cast<SurfaceAccess*>(g->m_destImage))
        DrawToSurface(g, x, y, text, color, clip);
    else
        DrawToMemory(g, x, y, text, color);
}

void SysFont::DrawToSurface(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color,
                            const Rect& clip)
{
    auto* surface = dynamic_cast<SurfaceAccess*>(g->m_destImage);
    if (!surface->HasSurface() && !surface->CreateSurfaceFromBits())
        return;
    if (!surface->HasSurface())
        return;
    // A DirectDraw surface gives out no device context while it is locked, so a lock held by the
    // caller is dropped here and taken again at the end.
    const bool wasLocked = surface->IsLocked();
    if (wasLocked)
        surface->UnlockSurface();
    surface->FlushIfScreen3D();

    plat::TextSurface dc;
    if (surface->GetSurfaceDC(dc)) {
        // The sums are made in 64 bits and capped, since a very wide clip, such as x = 10 with
        // width INT32_MAX, would overflow int32_t.
        const int32_t clipRight = static_cast<int32_t>(std::min<int64_t>(int64_t{clip.m_x} + clip.m_width, INT32_MAX));
        const int32_t clipBottom =
            static_cast<int32_t>(std::min<int64_t>(int64_t{clip.m_y} + clip.m_height, INT32_MAX));
        auto out = [&](int32_t left, int32_t top, uint32_t rgb) {
            m_fontHandle->DrawText(dc, left, top, text, rgb, clip.m_x, clip.m_y, clipRight, clipBottom);
        };
        // The surface's text sits one pixel lower than text drawn into memory images.
        const int32_t left = static_cast<int32_t>(static_cast<float>(x) + g->m_transX);
        // With y = 100, an ascent of 12 and no translation the text's top is 100 - 12 + 1 = 89.
        const int32_t top = static_cast<int32_t>(static_cast<float>(y - m_ascent + 1) + g->m_transY);
        if (m_drawShadow) {
            out(left + 1, top + 1, 0);
            if (m_drawTwice)
                out(left + 2, top + 1, 0);
        }
        out(left, top, Rgb(color));
        if (m_drawTwice)
            out(left + 1, top, Rgb(color));
        surface->ReleaseSurfaceDC();
        surface->DeleteMemoryCopies();
    }
    if (wasLocked)
        surface->LockSurface();
}

void SysFont::DrawToMemory(Graphics* g, int32_t x, int32_t y, const std::string& text, const Color& color)
{
    const int32_t w = StringWidth(text);
    const int32_t h = m_height;
    if (w <= 0 || h <= 0)
        return;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<uint32_t> overWhite(count, 0x00FFFFFF);
    std::vector<uint32_t> overBlack(count, 0x00000000);
    for (std::vector<uint32_t>* bits : {&overWhite, &overBlack}) {
        plat::TextSurface dc;
        dc.mBits = bits->data();
        dc.m_width = w;
        dc.m_height = h;
        // The pitch counts bytes, 4 for each 32-bit pixel.
        dc.m_pitch = w * 4;
        if (m_drawShadow) {
            m_fontHandle->DrawText(dc, 1, 1, text, 0);
            if (m_drawTwice)
                m_fontHandle->DrawText(dc, 2, 1, text, 0);
        }
        m_fontHandle->DrawText(dc, 0, 0, text, Rgb(color));
        if (m_drawTwice)
            m_fontHandle->DrawText(dc, 1, 0, text, Rgb(color));
    }
    // The black buffer is read and then overwritten in place, so it ends up holding the finished
    // ARGB picture.
    for (size_t i = 0; i < count; ++i)
        overBlack[i] = CombineTextPixel(overWhite[i], overBlack[i]);

    MemoryImage picture;
    picture.SetBits(overBlack.data(), w, h);
    g->DrawImage(&picture, x, y - m_ascent);
}

} // namespace Vyrn
