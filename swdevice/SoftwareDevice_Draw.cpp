// The software device's drawing: triangles through the rasterizer (directly, or through the coverage
// layer for the blends and targets it lacks), texel-for-pixel quads, lines and points.
#include "swdevice/SoftwareDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "swdevice/SoftwareDeviceInternal.h"
#include "swraster/PixelStages.h"
#include "swraster/RowBands.h"

namespace swdev {

using namespace internal;

namespace {

// The 32-byte vertex of D3DFVF_TLVERTEX.
struct TLVertexRecord {
    float sx, sy, sz, rhw;
    uint32_t color, specular;
    float tu, tv;
};
static_assert(sizeof(TLVertexRecord) == 32);

} // namespace

namespace {

// Blend weights 0..256 of a factor for a source alpha 0..255.
uint32_t BlendWeight(uint32_t factor, uint32_t sourceAlpha)
{
    const uint32_t a = sourceAlpha + (sourceAlpha >> 7);
    switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return a;
    case D3DBLEND_INVSRCALPHA: return 256 - a;
    default: return 256; // ONE, and factors the device does not model
    }
}

} // namespace

void Direct3DDevice7::PutPixel(const Target& t, int32_t x, int32_t y, uint32_t src)
{
    if (!t.clip.Contains(x, y))
        return;
    uint8_t* p = t.At(x, y);
    const bool blend = m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 && !gSettings.ignoreBlend;
    if (!blend) {
        t.WriteRaw(p, t.Encode(src | 0xFF000000u));
        return;
    }
    const uint32_t sa = src >> 24;
    const uint32_t sw = BlendWeight(m_renderStates[D3DRENDERSTATE_SRCBLEND], sa);
    const uint32_t dw = BlendWeight(m_renderStates[D3DRENDERSTATE_DESTBLEND], sa);
    const uint32_t dst = t.Decode(t.ReadRaw(p));
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, (s * sw + d * dw) >> 8) << shift;
    }
    t.WriteRaw(p, t.Encode(out));
}

void Direct3DDevice7::DrawTriangles(const Target& t, const Vyrn::TexturedVertex* strip, int32_t count,
                                    Vyrn::RasterShape shape)
{
    if (count < 3)
        return;
    const Vyrn::RasterTextureView* view = m_texture ? &m_texture->View() : nullptr;
    const bool bilinear = view && m_stageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
    // One colour for the whole primitive goes in as the drawing colour: the rasterizer's plain and
    // modulated routines; differing colours are shaded per vertex.
    bool uniform = true;
    for (int32_t i = 1; i < count && uniform; ++i)
        uniform = strip[i].color == strip[0].color;
    Vyrn::Color color = Vyrn::gColorWhite;
    bool vertexColors = true;
    if (view && uniform) {
        color = Vyrn::Color::FromInt(strip[0].color);
        vertexColors = false;
    }

    const bool blend = m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 && !gSettings.ignoreBlend;
    const uint32_t srcBlend = m_renderStates[D3DRENDERSTATE_SRCBLEND];
    const uint32_t destBlend = m_renderStates[D3DRENDERSTATE_DESTBLEND];
    const bool direct = t.direct && blend && srcBlend == D3DBLEND_SRCALPHA && destBlend == D3DBLEND_INVSRCALPHA;
    // A fan goes to the rasterizer whole only in one colour straight onto the target, where each pixel
    // still meets its triangles one after the other. Through the coverage layer (a folded polygon's
    // triangles overlap there) or shaded by vertex, each triangle is drawn alone, as a fan always was.
    if (shape == Vyrn::RasterShape::Fan && !(direct && uniform)) {
        for (int32_t k = 1; k + 1 < count; ++k) {
            const Vyrn::TexturedVertex triangle[3] = {strip[0], strip[k], strip[k + 1]};
            DrawTriangles(t, triangle, 3);
        }
        return;
    }
    // A picture faded out to nothing (a drawing colour of alpha 0) weighs nothing against the pixels
    // kept whole, as on a card: it changes none of them, so it is not drawn at all.
    if (blend && !vertexColors && color.m_alpha == 0 && srcBlend == D3DBLEND_SRCALPHA &&
        (destBlend == D3DBLEND_INVSRCALPHA || destBlend == D3DBLEND_ONE))
        return;
    if (direct) {
        // The rasterizer leaves its clip's last column and row undrawn: one more of each reaches the
        // viewport's edge (geometry is cut at that edge, so nothing lands past it). Held back, the
        // scene's triangles share the band threads together.
        const Vyrn::Rect clip(t.clip.m_x, t.clip.m_y, t.clip.m_width + 1, t.clip.m_height + 1);
        const Vyrn::HeldTarget rows = t.HeldRows();
        Vyrn::HoldPolygon(clip, color, strip, count, view, t.desc.lpSurface, t.desc.lPitch, t.format, bilinear,
                          vertexColors, shape, &rows);
        return;
    }

    // Other blends: draw into the coverage layer over transparent black, then blend that with the target.
    float minX = strip[0].x, maxX = strip[0].x, minY = strip[0].y, maxY = strip[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, strip[i].x);
        maxX = std::max(maxX, strip[i].x);
        minY = std::min(minY, strip[i].y);
        maxY = std::max(maxY, strip[i].y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    const int64_t x0 = std::max<int64_t>(t.clip.m_x, static_cast<int64_t>(std::floor(std::max(minX, -1e9f))));
    const int64_t y0 = std::max<int64_t>(t.clip.m_y, static_cast<int64_t>(std::floor(std::max(minY, -1e9f))));
    const int64_t x1 = std::min<int64_t>(int64_t{t.clip.m_x} + t.clip.m_width,
                                         static_cast<int64_t>(std::ceil(std::min(maxX, 1e9f))) + 1);
    const int64_t y1 = std::min<int64_t>(int64_t{t.clip.m_y} + t.clip.m_height,
                                         static_cast<int64_t>(std::ceil(std::min(maxY, 1e9f))) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    Vyrn::DrawHeldRows();
    const int32_t w = static_cast<int32_t>(x1 - x0);
    const int32_t h = static_cast<int32_t>(y1 - y0);
    m_layer.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
    std::vector<Vyrn::TexturedVertex> moved(strip, strip + count);
    for (Vyrn::TexturedVertex& v : moved) {
        v.x -= static_cast<float>(x0);
        v.y -= static_cast<float>(y0);
    }
    if (!blend) {
        // Without blending the source alpha plays no part: kept opaque, the colours keep every bit.
        color.m_alpha = 255;
        for (Vyrn::TexturedVertex& v : moved)
            v.color |= 0xFF000000u;
    }
    Vyrn::RasterizePolygon(Vyrn::Rect(0, 0, w + 1, h + 1), color, moved.data(), count, view, m_layer.data(), w * 4,
                           Vyrn::RasterFormat::ARGB8888, bilinear, vertexColors);
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* row = m_layer.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = row[x];
            if ((p >> 24) == 0)
                continue;
            // The layer keeps a blended pixel's weight less one; an opaque one as 255.
            const uint32_t a = p >> 24;
            if (a != 255)
                p = (p & 0xFFFFFFu) | ((a + 1) << 24);
            PutPixel(t, static_cast<int32_t>(x0) + x, static_cast<int32_t>(y0) + y, p);
        }
    }
}

namespace {

// A whole number within rounding of `value`, or false.
bool WholeNumber(float value, int64_t& out)
{
    if (!(std::fabs(value) < 1e8f))
        return false;
    const float rounded = std::round(value);
    if (std::fabs(value - rounded) > 1e-3f)
        return false;
    out = static_cast<int64_t>(rounded);
    return true;
}

template <int Group>
void CopyAlignedTexels(const Vyrn::RasterTextureView& view, const uint8_t* runs, int64_t u, int64_t v,
                       const Vyrn::Rect& area, uint8_t* surface, int32_t pitch, bool blend)
{
    using Pixel = Vyrn::RasterPixel<Group>;
    for (int32_t y = 0; y < area.m_height; ++y) {
        const size_t first = static_cast<size_t>(v + y + 1) * static_cast<size_t>(view.width) + static_cast<size_t>(u + 1);
        Pixel* dst = reinterpret_cast<Pixel*>(surface + static_cast<ptrdiff_t>(area.m_y + y) * pitch) + area.m_x;
        if (view.bits565) {
            // An R5G6B5 picture is opaque; onto R5G6B5 pixels its texels go as they are.
            const uint16_t* texel = view.bits565 + first;
            if constexpr (Group == 2)
                std::memcpy(dst, texel, static_cast<size_t>(area.m_width) * sizeof(uint16_t));
            else
                for (int32_t x = 0; x < area.m_width; ++x)
                    Vyrn::StoreOpaquePixel<Group>(dst + x, Vyrn::ExpandColor565(texel[x]));
            continue;
        }
        const uint32_t* texel = view.bits + first;
        const uint8_t* run = runs + first;
        if (!blend) {
            for (int32_t x = 0; x < area.m_width; ++x)
                Vyrn::StoreOpaquePixel<Group>(dst + x, texel[x]);
            continue;
        }
        // Runs of skipped, stored and blended texels, each walked by a loop of its own.
        for (int32_t x = 0; x < area.m_width;) {
            const int32_t n = std::min<int32_t>(run[x], area.m_width - x);
            const uint32_t a = texel[x] >> 24;
            if (a >= 240) {
                for (int32_t k = x; k < x + n; ++k)
                    Vyrn::StoreOpaquePixel<Group>(dst + k, texel[k]);
            } else if (a > 8) {
                for (int32_t k = x; k < x + n; ++k) {
                    const uint32_t ka = texel[k] >> 24;
                    Vyrn::BlendPixel<Group>(dst + k, Vyrn::PremultiplyColor(texel[k], ka), ka);
                }
            }
            x += n;
        }
    }
}

// Texels laid on the target, held back with the scene's triangles: drawn later, a band of rows at a time.
struct HeldTexels {
    Vyrn::RasterTextureView view;
    const uint8_t* runs;
    int64_t u, v;
    Vyrn::Rect area;
    uint8_t* surface;
    int32_t pitch;
    Vyrn::RasterFormat format;
    bool blend;

    static void Draw(const void* drawing, int32_t top, int32_t bottom)
    {
        const auto& h = *static_cast<const HeldTexels*>(drawing);
        const Vyrn::Rect rows(h.area.m_x, top, h.area.m_width, bottom - top);
        const int64_t v = h.v + (top - h.area.m_y);
        switch (h.format) {
        case Vyrn::RasterFormat::RGB565: CopyAlignedTexels<2>(h.view, h.runs, h.u, v, rows, h.surface, h.pitch, h.blend); break;
        case Vyrn::RasterFormat::RGB555: CopyAlignedTexels<3>(h.view, h.runs, h.u, v, rows, h.surface, h.pitch, h.blend); break;
        default: CopyAlignedTexels<1>(h.view, h.runs, h.u, v, rows, h.surface, h.pitch, h.blend); break;
        }
    }
};

} // namespace

// A strip of four vertices that lays the texture on the target texel for pixel, unshaded and point
// sampled, in the source-over blend: each covered pixel takes its texel as the rasterizer would give it.
bool Direct3DDevice7::DrawAlignedQuad(const Target& t, const void* vertices)
{
    if (!gSettings.alignedQuads || !m_texture || m_stageStates[D3DTSS_MAGFILTER] == D3DTFG_LINEAR)
        return false;
    const auto* r = static_cast<const TLVertexRecord*>(vertices);
    for (int i = 0; i < 4; ++i)
        if (r[i].color != 0xFFFFFFFFu)
            return false;
    if (r[0].sx != r[1].sx || r[2].sx != r[3].sx || r[0].sy != r[2].sy || r[1].sy != r[3].sy ||
        r[0].tu != r[1].tu || r[2].tu != r[3].tu || r[0].tv != r[2].tv || r[1].tv != r[3].tv)
        return false;
    const float texW = static_cast<float>(m_texture->GetWidth());
    const float texH = static_cast<float>(m_texture->GetHeight());
    int64_t x0, x1, y0, y1, u0, u1, v0, v1;
    if (!WholeNumber(r[0].sx + 0.5f, x0) || !WholeNumber(r[2].sx + 0.5f, x1) || !WholeNumber(r[0].sy + 0.5f, y0) ||
        !WholeNumber(r[1].sy + 0.5f, y1) || !WholeNumber(r[0].tu * texW, u0) || !WholeNumber(r[2].tu * texW, u1) ||
        !WholeNumber(r[0].tv * texH, v0) || !WholeNumber(r[1].tv * texH, v1))
        return false;
    if (x1 <= x0 || y1 <= y0 || u1 - u0 != x1 - x0 || v1 - v0 != y1 - y0 || u0 < 0 || v0 < 0 ||
        u1 > m_texture->GetWidth() || v1 > m_texture->GetHeight())
        return false;
    const int64_t left = std::max<int64_t>(x0, t.clip.m_x), top = std::max<int64_t>(y0, t.clip.m_y);
    const int64_t right = std::min<int64_t>(x1, int64_t{t.clip.m_x} + t.clip.m_width);
    const int64_t bottom = std::min<int64_t>(y1, int64_t{t.clip.m_y} + t.clip.m_height);
    if (right <= left || bottom <= top)
        return true;
    const Vyrn::RasterTextureView& view = m_texture->View();
    const Vyrn::Rect area(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                          static_cast<int32_t>(bottom - top));
    const int64_t u = u0 + (left - x0), v = v0 + (top - y0);
    const bool blend = view.hasTransparency || view.hasTranslucency;
    const bool sourceOver = t.direct && !gSettings.ignoreBlend && m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE] != 0 &&
                            m_renderStates[D3DRENDERSTATE_SRCBLEND] == D3DBLEND_SRCALPHA &&
                            m_renderStates[D3DRENDERSTATE_DESTBLEND] == D3DBLEND_INVSRCALPHA;
    if (sourceOver) {
        const Vyrn::HeldTarget rows = t.HeldRows();
        void* room = Vyrn::HoldRows(area.m_y, area.m_y + area.m_height, int64_t{area.m_width} * area.m_height,
                                    &HeldTexels::Draw, sizeof(HeldTexels), &rows);
        new (room) HeldTexels{view,          m_texture->AlphaRuns(), u,     v, area, static_cast<uint8_t*>(t.desc.lpSurface),
                              t.desc.lPitch, t.format,               blend};
        return true;
    }
    // Any other blend: each texel as the coverage layer would hold it, blended with the target.
    Vyrn::DrawHeldRows();
    for (int32_t y = 0; y < area.m_height; ++y) {
        const size_t first = static_cast<size_t>(v + y + 1) * static_cast<size_t>(view.width) + static_cast<size_t>(u + 1);
        for (int32_t x = 0; x < area.m_width; ++x) {
            const uint32_t c = view.bits565 ? Vyrn::ExpandColor565(view.bits565[first + static_cast<size_t>(x)])
                                            : view.bits[first + static_cast<size_t>(x)];
            const uint32_t a = c >> 24;
            uint32_t source = c | 0xFF000000u;
            if (blend && a < 240) {
                if (a <= 8)
                    continue;
                // Blended over transparent black: the premultiplied colour divided back by its weight.
                const uint32_t p = Vyrn::PremultiplyColor(c, a);
                source = a << 24;
                for (int shift = 0; shift < 24; shift += 8)
                    source |= std::min<uint32_t>(255, 256 * ((p >> shift) & 0xFF) / a) << shift;
            }
            PutPixel(t, area.m_x + x, area.m_y + y, source);
        }
    }
    return true;
}

namespace {

uint32_t LerpColor(uint32_t a, uint32_t b, float t)
{
    if (a == b)
        return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        const int v = static_cast<int>(ca + (cb - ca) * t);
        out |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

} // namespace

// A pixel is lit where the line leaves its diamond: along the major axis, the pixels whose far edge
// (centre + 0.5 in the direction of travel) the line crosses after its start, so the end pixel stays unlit.
void Direct3DDevice7::DrawLine(const Target& t, const float* a, uint32_t colorA, const float* b, uint32_t colorB)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const float start = xMajor ? a[0] : a[1];
    const float end = xMajor ? b[0] : b[1];
    const float length = end - start;
    if (length == 0.0f)
        return;
    const float bound = 1e7f;
    if (std::fabs(start) > bound || std::fabs(end) > bound)
        return;
    const float slope = (xMajor ? dy : dx) / length;
    const float other = xMajor ? a[1] : a[0];
    int64_t first, last;
    if (length > 0) {
        first = static_cast<int64_t>(std::floor(start - 0.5f)) + 1; // c + 0.5 > start
        last = static_cast<int64_t>(std::floor(end - 0.5f));        // c + 0.5 <= end
    } else {
        first = static_cast<int64_t>(std::ceil(end + 0.5f));        // c - 0.5 >= end
        last = static_cast<int64_t>(std::ceil(start + 0.5f)) - 1;   // c - 0.5 < start
    }
    const int64_t lo = std::min(first, last), hi = std::max(first, last);
    for (int64_t c = lo; c <= hi; ++c) {
        const float along = static_cast<float>(c) - start;
        const float minor = other + slope * along;
        const int64_t m = static_cast<int64_t>(std::floor(minor + 0.5f));
        const float frac = std::clamp(along / length, 0.0f, 1.0f);
        const uint32_t color = LerpColor(colorA, colorB, frac);
        if (m < INT32_MIN || m > INT32_MAX || c < INT32_MIN || c > INT32_MAX)
            continue;
        if (xMajor)
            PutPixel(t, static_cast<int32_t>(c), static_cast<int32_t>(m), color);
        else
            PutPixel(t, static_cast<int32_t>(m), static_cast<int32_t>(c), color);
    }
}

void Direct3DDevice7::BeginRecord(const Target& t, uint32_t kind)
{
    m_record.clear();
    Record(&kind, sizeof kind);
    const TargetDesc& d = t.desc;
    Record(&d.lpSurface, sizeof d.lpSurface);
    const int32_t target[4] = {d.lPitch, d.dwWidth, d.dwHeight, 0};
    Record(target, sizeof target);
    const PixelFormatDesc& f = d.ddpfPixelFormat;
    const uint32_t format[5] = {f.dwFlags, f.dwRGBBitCount, f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    Record(format, sizeof format);
    Record(&f.dwRGBAlphaBitMask, sizeof f.dwRGBAlphaBitMask);
    const int32_t clip[4] = {t.clip.m_x, t.clip.m_y, t.clip.m_width, t.clip.m_height};
    Record(clip, sizeof clip);
    const uint32_t states[6] = {m_renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], m_renderStates[D3DRENDERSTATE_SRCBLEND],
                                m_renderStates[D3DRENDERSTATE_DESTBLEND], m_stageStates[D3DTSS_MAGFILTER],
                                gSettings.ignoreBlend ? 1u : 0u, gSettings.alignedQuads ? 1u : 0u};
    Record(states, sizeof states);
    const uint64_t texels = m_texture ? m_texture->TexelsSerial() : 0;
    Record(&texels, sizeof texels);
}

void Direct3DDevice7::Record(const void* bytes, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_record.insert(m_record.end(), p, p + size);
}

HRESULT Direct3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t vertexFormat, const void* vertices,
                                       uint32_t count, uint32_t)
{
    if (gSettings.failDrawPrimitive)
        return gSettings.failWith;
    if (vertexFormat != D3DFVF_TLVERTEX)
        return D3DERR_INVALIDVERTEXTYPE;
    if (!vertices && count > 0)
        return DDERR_INVALIDPARAMS;
    if (!m_inScene)
        return D3DERR_SCENE_NOT_IN_SCENE;
    if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN)
        return D3DERR_INVALIDPRIMITIVETYPE;
    Target t;
    if (!CurrentTarget(t))
        return D3D_OK;
    const auto* records = static_cast<const TLVertexRecord*>(vertices);
    // The rows the primitive may write: its vertices' rows and one more each way (the rasterizer
    // reaches one row past its clip), all of the clip's when a vertex lies nowhere.
    {
        float top = INFINITY, bottom = -INFINITY;
        bool finite = count > 0;
        for (uint32_t i = 0; i < count; ++i) {
            finite = finite && std::isfinite(records[i].sy);
            top = std::min(top, records[i].sy);
            bottom = std::max(bottom, records[i].sy);
        }
        int64_t first = t.clip.m_y, end = int64_t{t.clip.m_y} + t.clip.m_height + 1;
        if (finite) {
            first = std::max<int64_t>(first, static_cast<int64_t>(std::floor(std::max(top, -1e9f))) - 1);
            end = std::min<int64_t>(end, static_cast<int64_t>(std::ceil(std::min(bottom, 1e9f))) + 2);
        }
        if (first < end) {
            BeginRecord(t, type);
            Record(&count, sizeof count);
            Record(vertices, size_t{count} * sizeof(TLVertexRecord));
            m_target->Drew(static_cast<int32_t>(first), static_cast<int32_t>(end), m_record.data(), m_record.size());
        }
    }

    // Points and lines are drawn here and now, after what the scene holds back.
    if (type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_LINESTRIP)
        Vyrn::DrawHeldRows();
    if (type == D3DPT_POINTLIST) {
        for (uint32_t i = 0; i < count; ++i) {
            const float x = std::floor(records[i].sx + 0.5f), y = std::floor(records[i].sy + 0.5f);
            if (std::fabs(x) < 1e9f && std::fabs(y) < 1e9f)
                PutPixel(t, static_cast<int32_t>(x), static_cast<int32_t>(y), records[i].color);
        }
        return D3D_OK;
    }
    if (type == D3DPT_LINELIST || type == D3DPT_LINESTRIP) {
        const uint32_t step = type == D3DPT_LINELIST ? 2 : 1;
        for (uint32_t i = 0; i + 1 < count; i += step) {
            const float a[2] = {records[i].sx, records[i].sy};
            const float b[2] = {records[i + 1].sx, records[i + 1].sy};
            DrawLine(t, a, records[i].color, b, records[i + 1].color);
        }
        return D3D_OK;
    }

    // Texture coordinates move into the converted texels, whose border is one texel wide.
    float uScale = 1, vScale = 1, uOffset = 0, vOffset = 0;
    if (m_texture) {
        const float w = static_cast<float>(m_texture->GetWidth());
        const float h = static_cast<float>(m_texture->GetHeight());
        uScale = w / (w + 2);
        vScale = h / (h + 2);
        uOffset = 1 / (w + 2);
        vOffset = 1 / (h + 2);
    }
    m_scratch.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const TLVertexRecord& r = records[i];
        Vyrn::TexturedVertex& v = m_scratch[i];
        v.x = r.sx;
        v.y = r.sy;
        v.u = r.tu * uScale + uOffset;
        v.v = r.tv * vScale + vOffset;
        v.color = r.color;
    }
    const Vyrn::TexturedVertex* all = m_scratch.data();
    if (type == D3DPT_TRIANGLESTRIP && count == 4 && DrawAlignedQuad(t, vertices))
        return D3D_OK;
    if (type == D3DPT_TRIANGLESTRIP) {
        DrawTriangles(t, all, static_cast<int32_t>(count));
    } else if (type == D3DPT_TRIANGLELIST) {
        for (uint32_t i = 0; i + 2 < count; i += 3)
            DrawTriangles(t, all + i, 3);
    } else {
        DrawTriangles(t, all, static_cast<int32_t>(count), Vyrn::RasterShape::Fan);
    }
    return D3D_OK;
}

} // namespace swdev
