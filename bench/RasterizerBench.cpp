// The software triangle rasterizer against SDL2's software renderer (SDL_RenderGeometry) and pixman's
// bilinear transformed composite, on the same work in the same binary: rotated textured triangles of
// 12, 32 and 128 pixels a side, and a full-screen textured quad (nearest, bilinear, vertex-coloured,
// and from a screen-sized texture), in each destination format; and an opaque picture a little larger
// than the screen scaled onto it, bilinear, from R5G6B5 texels (ours beside the same drawing from the
// 32-bit texels they widen to, and pixman from the R5G6B5 picture).
// Before timing, our output is compared with the reference model of the span routines, pixel for pixel,
// and each peer's with ours: the same pixels covered and the same mean colour (their arithmetic is not
// ours). SDL 2.26's software geometry fails on a full-screen quad with a screen-sized texture: that peer
// runs in a child process, and the table says what it did.
// Flags: --rounds=N --turn_ms=M --span_vectors=off, and Google Benchmark's (--benchmark_filter=...).
#include "swraster/Rasterizer.h"
#include "swraster/SpanVectors.h"
#include "tests/swraster/RasterTestSupport.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kTextureSize = 64;
constexpr uint8_t kBackgroundByte = 0x40;

struct Format {
    const char* name;
    Vyrn::RasterFormat raster;
    Uint32 sdl;
    pixman_format_code_t pixman;
    int bytesPerPixel;
};
const Format kFormats[4] = {
    {"argb8888", Vyrn::RasterFormat::ARGB8888, SDL_PIXELFORMAT_ARGB8888, PIXMAN_a8r8g8b8, 4},
    {"rgb888", Vyrn::RasterFormat::RGB888, SDL_PIXELFORMAT_RGB888, PIXMAN_x8r8g8b8, 4},
    {"rgb565", Vyrn::RasterFormat::RGB565, SDL_PIXELFORMAT_RGB565, PIXMAN_r5g6b5, 2},
    {"rgb555", Vyrn::RasterFormat::RGB555, SDL_PIXELFORMAT_RGB555, PIXMAN_x1r5g5b5, 2},
};

// A texture with soft alpha, so that every peer blends.
std::vector<uint32_t> MakeTexels(int w, int h)
{
    std::vector<uint32_t> t(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = 128 + static_cast<uint32_t>((x * 2 + y) & 127);
            t[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                (a << 24) | (static_cast<uint32_t>(x * 4 & 255) << 16) | (static_cast<uint32_t>(y * 4 & 255) << 8) |
                static_cast<uint32_t>((x ^ y) * 4 & 255);
        }
    return t;
}

enum class Shape { Triangles12, Triangles32, Triangles128, FullScreen, FullScreenBilinear, FullScreenVertexColors,
                   FullScreenLargeTexture, FullScreenLargeTextureVertexColors };

struct ShapeInfo {
    const char* name;
    float side;       // triangles: leg length in pixels; 0 for the full-screen quad
    int triangles;
    bool bilinear;
    bool vertexColors;
    int textureW, textureH;
};
const ShapeInfo kShapes[] = {
    {"Triangles12", 12, 2000, false, false, kTextureSize, kTextureSize},
    {"Triangles32", 32, 1000, false, false, kTextureSize, kTextureSize},
    {"Triangles128", 128, 100, false, false, kTextureSize, kTextureSize},
    {"FullScreen", 0, 2, false, false, kTextureSize, kTextureSize},
    {"FullScreenBilinear", 0, 2, true, false, kTextureSize, kTextureSize},
    {"FullScreenVertexColors", 0, 2, false, true, kTextureSize, kTextureSize},
    {"FullScreenLargeTexture", 0, 2, false, false, kScreenW, kScreenH},
    {"FullScreenLargeTextureVertexColors", 0, 2, false, true, kScreenW, kScreenH},
};

// Right triangles at random places and angles, the same for every peer, as separate triangles.
std::vector<Vyrn::TexturedVertex> Triangles(const ShapeInfo& s)
{
    std::mt19937 rng(42);
    const float h = s.side / 2;
    std::uniform_real_distribution<float> px(s.side, kScreenW - s.side), py(s.side, kScreenH - s.side),
        angle(0, 6.2831853f);
    std::vector<Vyrn::TexturedVertex> v;
    for (int i = 0; i < s.triangles; ++i) {
        const float cx = px(rng), cy = py(rng), a = angle(rng);
        const float corners[3][2] = {{-h, -h}, {h, -h}, {-h, h}};
        const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int k = 0; k < 3; ++k) {
            const float x = corners[k][0] * std::cos(a) - corners[k][1] * std::sin(a);
            const float y = corners[k][0] * std::sin(a) + corners[k][1] * std::cos(a);
            v.push_back({cx + x, cy + y, uv[k][0], uv[k][1], 0xFFFFFFFF});
        }
    }
    return v;
}

// The quad as a strip: top left, top right, bottom left, bottom right.
std::vector<Vyrn::TexturedVertex> FullScreenQuad(bool vertexColors)
{
    const uint32_t c[4] = {0xFFFF8080, 0xFF80FF80, 0xFF8080FF, 0xFFFFFFFF};
    const float w = kScreenW, h = kScreenH;
    return {{0, 0, 0, 0, vertexColors ? c[0] : 0xFFFFFFFF},
            {w, 0, 1, 0, vertexColors ? c[1] : 0xFFFFFFFF},
            {0, h, 0, 1, vertexColors ? c[2] : 0xFFFFFFFF},
            {w, h, 1, 1, vertexColors ? c[3] : 0xFFFFFFFF}};
}

// --- Checks ----------------------------------------------------------------------------------------------

void Unpack(int bytesPerPixel, Vyrn::RasterFormat format, const uint8_t* p, double (&rgb)[3])
{
    if (bytesPerPixel == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        rgb[0] = (v >> 16) & 255, rgb[1] = (v >> 8) & 255, rgb[2] = v & 255;
        return;
    }
    uint16_t v;
    std::memcpy(&v, p, 2);
    if (format == Vyrn::RasterFormat::RGB565)
        rgb[0] = (v >> 11) * 255.0 / 31, rgb[1] = ((v >> 5) & 63) * 255.0 / 63, rgb[2] = (v & 31) * 255.0 / 31;
    else
        rgb[0] = ((v >> 10) & 31) * 255.0 / 31, rgb[1] = ((v >> 5) & 31) * 255.0 / 31, rgb[2] = (v & 31) * 255.0 / 31;
}

// How many pixels differ from the background, and their mean colour.
struct Coverage {
    size_t pixels = 0;
    double mean[3] = {0, 0, 0};
};

Coverage Measure(const Format& f, const uint8_t* bits, size_t pitch)
{
    Coverage c;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint8_t* p = bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * f.bytesPerPixel;
            bool drawn = false;
            for (int b = 0; b < f.bytesPerPixel; ++b)
                drawn = drawn || p[b] != kBackgroundByte;
            if (!drawn)
                continue;
            double rgb[3];
            Unpack(f.bytesPerPixel, f.raster, p, rgb);
            ++c.pixels;
            for (int k = 0; k < 3; ++k)
                c.mean[k] += rgb[k];
        }
    for (double& m : c.mean)
        m = c.pixels ? m / static_cast<double>(c.pixels) : 0;
    return c;
}

// A peer's output against ours: the same pixels drawn (within 2%) in the same mean colour (within 8).
// Into ARGB8888 our blend weights the destination by its own alpha, the peers' do not: there only the
// pixels drawn are compared.
std::string CompareWithOurs(const Format& f, const Coverage& ours, const Coverage& peer)
{
    char text[160];
    const double drawn = static_cast<double>(peer.pixels), want = static_cast<double>(ours.pixels);
    if (std::fabs(drawn - want) > 0.02 * want) {
        std::snprintf(text, sizeof text, "drew %zu pixels where we draw %zu", peer.pixels, ours.pixels);
        return text;
    }
    for (int k = 0; k < 3 && f.raster != Vyrn::RasterFormat::ARGB8888; ++k)
        if (std::fabs(peer.mean[k] - ours.mean[k]) > 8) {
            std::snprintf(text, sizeof text, "mean colour %.0f,%.0f,%.0f where ours is %.0f,%.0f,%.0f", peer.mean[0],
                          peer.mean[1], peer.mean[2], ours.mean[0], ours.mean[1], ours.mean[2]);
            return text;
        }
    return std::string();
}

// The span routines' reference model at every table index, to stand in the table while the model draws.
template <int Index>
void ModelRoutine(const Vyrn::RasterVertex* v, void* bits, uint32_t pitch, const Vyrn::RasterTexture* t,
                  const Vyrn::RasterColor* c, const Vyrn::RasterClip* clip)
{
    rastertest::ref::DrawTriangle(Index, v, static_cast<uint8_t*>(bits), pitch, *t, *c, *clip);
}

template <size_t... I>
std::array<Vyrn::SpanRasterizer, Vyrn::RASTER_TABLE_SIZE> ModelTable(std::index_sequence<I...>)
{
    return {&ModelRoutine<static_cast<int>(I)>...};
}

// --- Contenders ------------------------------------------------------------------------------------------

struct Work {
    const Format* format;
    const ShapeInfo* shape;
    std::vector<Vyrn::TexturedVertex> vertices; // strips of 4 (the quad) or separate triangles
    std::vector<uint32_t> texels;
    std::vector<uint16_t> texels565; // drawn from in place of `texels` when there are any (one spare after)
    std::shared_ptr<Coverage> oursCoverage = std::make_shared<Coverage>();
};

void DrawOurs(const Work& w, uint8_t* dest)
{
    Vyrn::RasterTextureView tex{w.texels.data(), w.shape->textureW, w.shape->textureH, false, true};
    if (!w.texels565.empty()) {
        tex.bits = nullptr;
        tex.bits565 = w.texels565.data();
        tex.hasTranslucency = false;
    }
    const Vyrn::Rect clip(0, 0, kScreenW, kScreenH);
    const int32_t pitch = kScreenW * w.format->bytesPerPixel;
    if (w.shape->side == 0) {
        Vyrn::RasterizePolygon(clip, Vyrn::gColorWhite, w.vertices.data(), 4, &tex, dest, pitch, w.format->raster,
                               w.shape->bilinear, w.shape->vertexColors);
        return;
    }
    for (size_t i = 0; i + 2 < w.vertices.size(); i += 3)
        Vyrn::RasterizePolygon(clip, Vyrn::gColorWhite, &w.vertices[i], 3, &tex, dest, pitch, w.format->raster,
                               w.shape->bilinear, w.shape->vertexColors);
}

Contender Ours(std::shared_ptr<Work> w, const char* name = "ours")
{
    auto dest = std::make_shared<std::vector<uint8_t>>();
    Contender c;
    c.name = name;
    c.reset = [dest, w] {
        dest->assign(static_cast<size_t>(kScreenW) * kScreenH * w->format->bytesPerPixel, kBackgroundByte);
    };
    c.draw = [dest, w] {
        DrawOurs(*w, dest->data());
        benchmark::DoNotOptimize(dest->data());
    };
    c.check = [dest, w]() -> std::string {
        // The same drawing with the reference model in every table entry.
        std::vector<uint8_t> model(dest->size(), kBackgroundByte);
        std::array<Vyrn::SpanRasterizer, Vyrn::RASTER_TABLE_SIZE> saved;
        std::copy(std::begin(Vyrn::RasterizerTable), std::end(Vyrn::RasterizerTable), saved.begin());
        const auto models = ModelTable(std::make_index_sequence<Vyrn::RASTER_TABLE_SIZE>());
        std::copy(models.begin(), models.end(), std::begin(Vyrn::RasterizerTable));
        DrawOurs(*w, model.data());
        std::copy(saved.begin(), saved.end(), std::begin(Vyrn::RasterizerTable));
        const size_t mismatch = static_cast<size_t>(
            std::mismatch(model.begin(), model.end(), dest->begin()).first - model.begin());
        if (mismatch != model.size()) {
            const size_t pixel = mismatch / static_cast<size_t>(w->format->bytesPerPixel);
            return "pixel " + std::to_string(pixel % kScreenW) + "," + std::to_string(pixel / kScreenW) +
                   " differs from the reference model";
        }
        *w->oursCoverage = Measure(*w->format, dest->data(), static_cast<size_t>(kScreenW) * w->format->bytesPerPixel);
        if (w->oursCoverage->pixels == 0)
            return "nothing drawn";
        return std::string();
    };
    return c;
}

// SDL's renderer on a surface of the destination format, with the geometry in SDL's vertex form.
struct SdlTarget {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* image = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;

    explicit SdlTarget(const Work& w)
    {
        const Format& f = *w.format;
        target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, f.bytesPerPixel * 8, f.sdl);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(w.texels.data()), w.shape->textureW,
                                                   w.shape->textureH, 32, w.shape->textureW * 4,
                                                   SDL_PIXELFORMAT_ARGB8888);
        texture = renderer && image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        auto toSdl = [](const Vyrn::TexturedVertex& v) {
            SDL_Vertex s;
            s.position = {v.x, v.y};
            s.color = {static_cast<Uint8>(v.color >> 16), static_cast<Uint8>(v.color >> 8),
                       static_cast<Uint8>(v.color), static_cast<Uint8>(v.color >> 24)};
            s.tex_coord = {v.u, v.v};
            return s;
        };
        if (w.shape->side == 0) {
            for (int i : {0, 1, 2, 1, 3, 2})
                vertices.push_back(toSdl(w.vertices[static_cast<size_t>(i)]));
        } else {
            for (const auto& v : w.vertices)
                vertices.push_back(toSdl(v));
        }
        Reset();
    }
    ~SdlTarget()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (image)
            SDL_FreeSurface(image);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (target)
            SDL_FreeSurface(target);
    }
    void Reset()
    {
        if (target)
            std::memset(target->pixels, kBackgroundByte, static_cast<size_t>(target->pitch) * kScreenH);
    }
    void Draw()
    {
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        SDL_RenderFlush(renderer);
    }
};

// Runs SDL's drawing once in a child process: it may crash or leave pixels undrawn.
std::string TrySdlInChild(const std::shared_ptr<Work>& w)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "not run: no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        SdlTarget sdl(*w);
        size_t undrawn = SIZE_MAX;
        if (sdl.texture) {
            sdl.Draw();
            const Coverage c = Measure(*w->format, static_cast<const uint8_t*>(sdl.target->pixels),
                                       static_cast<size_t>(sdl.target->pitch));
            undrawn = static_cast<size_t>(kScreenW) * kScreenH - c.pixels;
        }
        const ssize_t written = write(pipeEnds[1], &undrawn, sizeof undrawn);
        _exit(written == sizeof undrawn ? 0 : 1);
    }
    close(pipeEnds[1]);
    size_t undrawn = SIZE_MAX;
    const bool got = child > 0 && read(pipeEnds[0], &undrawn, sizeof undrawn) == sizeof undrawn;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    char text[160];
    if (child < 0)
        return "not run: no child process";
    if (WIFSIGNALED(status)) {
        std::snprintf(text, sizeof text, "not timed: SDL 2.26 crashed drawing it (signal %d, %s)", WTERMSIG(status),
                      strsignal(WTERMSIG(status)));
        return text;
    }
    if (!got || undrawn == SIZE_MAX)
        return "not timed: SDL could not set it up";
    if (undrawn > 0) {
        std::snprintf(text, sizeof text, "not timed: SDL 2.26 left %zu of %d pixels undrawn (%.1f%%)", undrawn,
                      kScreenW * kScreenH, 100.0 * static_cast<double>(undrawn) / (kScreenW * kScreenH));
        return text;
    }
    return std::string();
}

Contender Sdl(std::shared_ptr<Work> w)
{
    Contender c;
    c.name = "sdl";
    if (w->shape->textureW > kTextureSize) {
        const std::string outcome = TrySdlInChild(w);
        c.unavailable = outcome.empty() ? "drew it whole in a child process (not timed)" : outcome;
        return c;
    }
    auto sdl = std::make_shared<SdlTarget>(*w);
    if (!sdl->texture) {
        c.unavailable = std::string("not run: ") + SDL_GetError();
        return c;
    }
    c.reset = [sdl] { sdl->Reset(); };
    c.draw = [sdl] {
        sdl->Draw();
        benchmark::DoNotOptimize(sdl->target->pixels);
    };
    c.check = [sdl, w] {
        return CompareWithOurs(*w->format, *w->oursCoverage, Measure(*w->format, static_cast<const uint8_t*>(sdl->target->pixels),
                                                         static_cast<size_t>(sdl->target->pitch)));
    };
    return c;
}

// pixman: the texture scaled over the whole screen through a transform with bilinear filtering.
Contender Pixman(std::shared_ptr<Work> w)
{
    struct State {
        std::vector<uint32_t> texels;
        std::vector<uint8_t> dest;
        pixman_image_t* src = nullptr;
        pixman_image_t* dst = nullptr;
        ~State()
        {
            pixman_image_unref(dst);
            pixman_image_unref(src);
        }
    };
    auto st = std::make_shared<State>();
    const Format& f = *w->format;
    Contender c;
    c.name = "pixman";
    if (!w->texels565.empty()) {
        // An opaque R5G6B5 picture is pixman's proper input as it is.
        st->src = pixman_image_create_bits(PIXMAN_r5g6b5, w->shape->textureW, w->shape->textureH,
                                           reinterpret_cast<uint32_t*>(w->texels565.data()), w->shape->textureW * 2);
    }
    // Premultiplied, pixman's proper input.
    st->texels = w->texels;
    for (uint32_t& t : st->texels) {
        const uint32_t a = t >> 24;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        t = a << 24 | mul((t >> 16) & 255) << 16 | mul((t >> 8) & 255) << 8 | mul(t & 255);
    }
    st->dest.assign(static_cast<size_t>(kScreenW) * kScreenH * f.bytesPerPixel, kBackgroundByte);
    if (!st->src)
        st->src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w->shape->textureW, w->shape->textureH, st->texels.data(),
                                           w->shape->textureW * 4);
    st->dst = pixman_image_create_bits(f.pixman, kScreenW, kScreenH, reinterpret_cast<uint32_t*>(st->dest.data()),
                                       kScreenW * f.bytesPerPixel);
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(w->shape->textureW) / kScreenW),
                                pixman_double_to_fixed(double(w->shape->textureH) / kScreenH));
    pixman_image_set_transform(st->src, &transform);
    pixman_image_set_filter(st->src, w->shape->bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    c.reset = [st] { std::fill(st->dest.begin(), st->dest.end(), kBackgroundByte); };
    c.draw = [st] {
        pixman_image_composite32(PIXMAN_OP_OVER, st->src, nullptr, st->dst, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(st->dest.data());
    };
    c.check = [st, w] {
        return CompareWithOurs(*w->format, *w->oursCoverage,
                               Measure(*w->format, st->dest.data(), static_cast<size_t>(kScreenW) * w->format->bytesPerPixel));
    };
    return c;
}

std::vector<Case> MakeCases()
{
    Vyrn::InitRasterizerTable();
    std::printf("Our span vector stretches: %s\n", Vyrn::SpanVectorsInUse() ? "AVX2" : "off (portable pixel loop)");
    std::vector<Case> cases;
    for (const ShapeInfo& shape : kShapes)
        for (const Format& format : kFormats) {
            auto w = std::make_shared<Work>();
            w->format = &format;
            w->shape = &shape;
            w->vertices = shape.side == 0 ? FullScreenQuad(shape.vertexColors) : Triangles(shape);
            w->texels = MakeTexels(shape.textureW, shape.textureH);
            Case c{std::string(shape.name) + "/" + format.name, {Ours(w), Sdl(w)}};
            if (shape.side == 0 && !shape.vertexColors)
                c.contenders.push_back(Pixman(w));
            cases.push_back(std::move(c));
        }
    // An opaque picture of R5G6B5 texels scaled onto the screen (as the panoramas are), and the same
    // drawing from the 32-bit texels they widen to.
    {
        static const ShapeInfo kPicture565{"FullScreenScaledPicture565", 0, 2, true, false, 1282, 962};
        auto w = std::make_shared<Work>();
        w->format = &kFormats[1];
        w->shape = &kPicture565;
        w->vertices = FullScreenQuad(false);
        const std::vector<uint32_t> colours = MakeTexels(kPicture565.textureW, kPicture565.textureH);
        for (const uint32_t colour : colours)
            w->texels565.push_back(Vyrn::PackColor565(colour));
        w->texels565.push_back(0);
        for (size_t i = 0; i < colours.size(); ++i)
            w->texels.push_back(Vyrn::ExpandColor565(w->texels565[i]));
        auto wide = std::make_shared<Work>(*w);
        wide->texels565.clear();
        wide->oursCoverage = std::make_shared<Coverage>();
        cases.push_back(Case{std::string(kPicture565.name) + "/" + w->format->name,
                             {Ours(w), Ours(wide, "ours-32bit-texels"), Pixman(w)}});
    }
    // pixman right after our vector stretch (a full-screen bilinear quad into 32 bits) against pixman in
    // a clean vector state.
    if (Vyrn::SpanVectorsInUse())
        for (const ShapeInfo& shape : kShapes)
            if (shape.side == 0 && shape.bilinear && !shape.vertexColors) {
                auto w = std::make_shared<Work>();
                w->format = &kFormats[1];
                w->shape = &shape;
                w->vertices = FullScreenQuad(false);
                w->texels = MakeTexels(shape.textureW, shape.textureH);
                cases.push_back(BenchSupport::PeerAfterUs(std::string("PixmanAfter") + shape.name + "/rgb888", Ours(w),
                                                          [w] { return Pixman(w); }));
                break;
            }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    // --span_vectors=off measures the portable pixel loop.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--span_vectors=off") == 0)
            Vyrn::UseSpanVectors(false);
        else
            argv[kept++] = argv[i];
    }
    return BenchSupport::RunCases(kept, argv, MakeCases);
}
