// The filtered, blended spans the main menu draws every frame, on one thread, through the software
// rasterizer: the half-alpha fog (1024 x 200, soft alpha, a third of it clear) laid at a position between
// pixels, the waterfall (200 x 420, two thirds opaque) laid on texel centres, and the still background
// (R5G6B5) over the rows they cover, and that background as a scene's fade lays it (at three quarters
// alpha, between pixels); each drawn as the device draws it, a strip of two triangles over
// a texture one texel wider on each side, into a 32-bit screen without alpha. Ours with the vector
// stretches beside our own pixel loop (which must give the same bytes) and pixman's bilinear OVER of
// the same picture at the same place (the same pixels drawn, the same mean colour within 8).
// Flags: --rounds=N --turn_ms=M, and Google Benchmark's.
#include "swraster/PixelStages.h"
#include "swraster/Rasterizer.h"
#include "swraster/RowBands.h"
#include "swraster/SpanVectors.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

struct Picture {
    const char* name;
    int width, height;
    float x, y;       // where its top left lands
    uint32_t colour;  // the drawing colour (0xFFFFFFFF: none)
    bool is565;
};

// Soft alpha, as the fog has it: about a third clear, nothing opaque.
uint32_t FogTexel(int x, int y)
{
    const double s = std::sin(x / 37.0) * std::sin(y / 23.0) + 0.4 * std::sin((x + 2 * y) / 11.0);
    const int a = std::clamp(static_cast<int>(150 * s + 40), 0, 230);
    const uint32_t grey = 180 + static_cast<uint32_t>((x * 3 + y) % 60);
    return (static_cast<uint32_t>(a) << 24) | (grey << 16) | (grey << 8) | std::min<uint32_t>(255, grey + 20);
}

// Two thirds opaque, the rest clear, as the waterfall has it.
uint32_t WaterfallTexel(int x, int y)
{
    const bool clear = ((x / 7 + y / 5) % 3) == 0;
    return (clear ? 0u : 0xFF000000u) | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y & 255) << 8) | 0x80u;
}

uint32_t BackgroundTexel(int x, int y)
{
    return 0xFF000000u | (static_cast<uint32_t>(x * 7 & 255) << 16) | (static_cast<uint32_t>(y * 5 & 255) << 8) |
           static_cast<uint32_t>((x ^ y) & 255);
}

const Picture kPictures[] = {
    {"Fog", 1024, 200, -20.63f, 420, 0x80FFFFFF, false},
    {"Waterfall", 200, 420, 700, 80, 0xFFFFFFFF, false},
    {"Background", 1024, 540, 0, 80, 0xFFFFFFFF, true},
    {"FadingBackground", 1024, 540, 0.37f, 80, 0xC0FFFFFF, true},
};

struct State {
    const Picture* p = nullptr;
    // The texture as the device holds it: one texel of border all round (a copy of the edge).
    int tw = 0, th = 0;
    std::vector<uint32_t> texels;
    std::vector<uint16_t> texels565;
    std::vector<uint32_t> premultiplied; // the picture alone, for pixman
    std::vector<uint32_t> back, screen, plain;
    pixman_image_t* source = nullptr;
    pixman_image_t* target = nullptr;
    ~State()
    {
        if (source)
            pixman_image_unref(source);
        if (target)
            pixman_image_unref(target);
    }
};

uint32_t TexelOf(const Picture& p, int x, int y)
{
    if (std::strcmp(p.name, "Fog") == 0)
        return FogTexel(x, y);
    if (std::strcmp(p.name, "Waterfall") == 0)
        return WaterfallTexel(x, y);
    return BackgroundTexel(x, y);
}

std::shared_ptr<State> MakeState(const Picture& p)
{
    auto st = std::make_shared<State>();
    st->p = &p;
    st->tw = p.width + 2;
    st->th = p.height + 2;
    st->texels.resize(static_cast<size_t>(st->tw) * st->th);
    for (int y = 0; y < st->th; ++y)
        for (int x = 0; x < st->tw; ++x)
            st->texels[static_cast<size_t>(y) * st->tw + x] =
                TexelOf(p, std::clamp(x - 1, 0, p.width - 1), std::clamp(y - 1, 0, p.height - 1));
    if (p.is565) {
        st->texels565.resize(st->texels.size() + 1);
        for (size_t i = 0; i < st->texels.size(); ++i) {
            const uint32_t c = st->texels[i];
            st->texels565[i] = static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F));
            st->texels[i] = Vyrn::ExpandColor565(st->texels565[i]);
        }
    }
    st->premultiplied.resize(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = st->texels[static_cast<size_t>(y + 1) * st->tw + x + 1];
            const uint32_t a = c >> 24;
            auto ch = [&](int s) { return (((c >> s) & 255) * a + 127) / 255; };
            st->premultiplied[static_cast<size_t>(y) * p.width + x] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    st->back.resize(static_cast<size_t>(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            st->back[static_cast<size_t>(y) * kScreenW + x] = 0xFF000000u | BackgroundTexel(x + 3, y + 1);
    st->screen = st->back;
    st->source = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, st->premultiplied.data(), p.width * 4);
    st->target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH, st->screen.data(), kScreenW * 4);
    pixman_image_set_filter(st->source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return st;
}

// The picture as the device draws it: a strip over the texture's inner texels.
void DrawOurs(const State& st, std::vector<uint32_t>& screen)
{
    const Picture& p = *st.p;
    // Pixel centres on texel centres, as the device lays a picture.
    const float u0 = 1.5f / st.tw, v0 = 1.5f / st.th;
    const float u1 = (1.5f + p.width) / st.tw, v1 = (1.5f + p.height) / st.th;
    const float x0 = p.x, y0 = p.y, x1 = p.x + p.width, y1 = p.y + p.height;
    const Vyrn::TexturedVertex strip[4] = {{x0, y0, u0, v0, p.colour}, {x1, y0, u1, v0, p.colour},
                                           {x0, y1, u0, v1, p.colour}, {x1, y1, u1, v1, p.colour}};
    Vyrn::RasterTextureView view;
    view.bits = p.is565 ? nullptr : st.texels.data();
    view.bits565 = p.is565 ? st.texels565.data() : nullptr;
    view.width = st.tw;
    view.height = st.th;
    view.hasTransparency = !p.is565;
    view.hasTranslucency = !p.is565;
    const Vyrn::Color colour(static_cast<int>((p.colour >> 16) & 255), static_cast<int>((p.colour >> 8) & 255),
                             static_cast<int>(p.colour & 255), static_cast<int>(p.colour >> 24));
    Vyrn::RasterizePolygon(Vyrn::Rect(0, 0, kScreenW, kScreenH), colour, strip, 4, &view, screen.data(), kScreenW * 4,
                           Vyrn::RasterFormat::RGB888, true, false);
}

Contender Ours(const std::shared_ptr<State>& st, bool vectors, const char* name)
{
    Contender c;
    c.name = name;
    c.enterTurn = [vectors] {
        Vyrn::UseSpanVectors(vectors);
        Vyrn::SetRowBandThreads(1);
    };
    c.reset = [st] { st->screen = st->back; };
    c.draw = [st] {
        DrawOurs(*st, st->screen);
        benchmark::DoNotOptimize(st->screen.data());
    };
    c.check = [st, vectors]() -> std::string {
        // The other level's bytes, drawn apart.
        const bool was = Vyrn::SpanVectorsInUse();
        Vyrn::UseSpanVectors(!vectors);
        std::vector<uint32_t> other = st->back;
        DrawOurs(*st, other);
        Vyrn::UseSpanVectors(was);
        if (other != st->screen)
            return "the vector stretches and the pixel loop give different bytes";
        if (st->screen == st->back)
            return "nothing drawn";
        return {};
    };
    return c;
}

Contender Pixman(const std::shared_ptr<State>& st)
{
    Contender c;
    c.name = "pixman";
    c.reset = [st] { st->screen = st->back; };
    c.draw = [st] {
        const Picture& p = *st->p;
        pixman_transform_t move;
        pixman_transform_init_translate(&move, pixman_double_to_fixed(-p.x), pixman_double_to_fixed(-p.y));
        pixman_image_set_transform(st->source, &move);
        const uint32_t alpha = p.colour >> 24;
        const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
        pixman_image_t* mask = alpha < 255 ? pixman_image_create_solid_fill(&colour) : nullptr;
        const int left = std::max(0, static_cast<int>(std::floor(p.x)));
        const int top = static_cast<int>(std::floor(p.y));
        const int right = std::min(kScreenW, static_cast<int>(std::ceil(p.x)) + p.width);
        pixman_image_composite32(p.is565 && alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, st->source, mask, st->target, left, top, 0,
                                 0, left, top, right - left, static_cast<int>(std::ceil(p.y)) + p.height - top);
        if (mask)
            pixman_image_unref(mask);
        benchmark::DoNotOptimize(st->screen.data());
    };
    return c;
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    for (const Picture& p : kPictures) {
        const auto st = MakeState(p);
        Case c;
        c.name = p.name;
        c.contenders = {Ours(st, true, "ours"), Ours(st, false, "pixel-loop"), Pixman(st)};
        cases.push_back(c);
    }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    Vyrn::InitRasterizerTable();
    return BenchSupport::RunCases(argc, argv, MakeCases);
}
