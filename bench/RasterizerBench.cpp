// The software triangle rasterizer against SDL2's software renderer (SDL_RenderGeometry) and pixman's
// bilinear transformed composite, on the same work in the same binary: small rotated textured triangles
// and a full-screen textured quad, with and without vertex colours, in each destination format.
// Ends with a table of our time over each peer's (below 1 means we are faster).
#include "swraster/Rasterizer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kTextureSize = 64;
constexpr int kSmallTriangles = 2000;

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
const std::vector<uint32_t>& Texels()
{
    static const std::vector<uint32_t> texels = [] {
        std::vector<uint32_t> t(kTextureSize * kTextureSize);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                const uint32_t a = 128 + static_cast<uint32_t>((x * 2 + y) & 127);
                t[y * kTextureSize + x] = (a << 24) | (static_cast<uint32_t>(x * 4) << 16) |
                                          (static_cast<uint32_t>(y * 4) << 8) | static_cast<uint32_t>((x ^ y) * 4);
            }
        return t;
    }();
    return texels;
}

// Small triangles (about 12 pixels across) at random places and angles, the same for every peer.
const std::vector<Vyrn::TexturedVertex>& SmallTriangles()
{
    static const std::vector<Vyrn::TexturedVertex> tris = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> px(20, kScreenW - 20), py(20, kScreenH - 20), angle(0, 6.2831853f);
        std::vector<Vyrn::TexturedVertex> v;
        for (int i = 0; i < kSmallTriangles; ++i) {
            const float cx = px(rng), cy = py(rng), a = angle(rng);
            const float corners[3][2] = {{-6, -6}, {6, -6}, {-6, 6}};
            const float uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
            for (int k = 0; k < 3; ++k) {
                const float x = corners[k][0] * std::cos(a) - corners[k][1] * std::sin(a);
                const float y = corners[k][0] * std::sin(a) + corners[k][1] * std::cos(a);
                v.push_back({cx + x, cy + y, uv[k][0], uv[k][1], 0xFFFFFFFF});
            }
        }
        return v;
    }();
    return tris;
}

std::vector<Vyrn::TexturedVertex> FullScreenQuad(bool vertexColors)
{
    const uint32_t c[4] = {0xFFFF8080, 0xFF80FF80, 0xFF8080FF, 0xFFFFFFFF};
    const float w = kScreenW, h = kScreenH;
    return {{0, 0, 0, 0, vertexColors ? c[0] : 0xFFFFFFFF},
            {w, 0, 1, 0, vertexColors ? c[1] : 0xFFFFFFFF},
            {0, h, 0, 1, vertexColors ? c[2] : 0xFFFFFFFF},
            {w, h, 1, 1, vertexColors ? c[3] : 0xFFFFFFFF}};
}

// ---------------------------------------------------------------------------------------------------------
// Ours.

void Ours(benchmark::State& state, int format, bool fullScreen, bool vertexColors, bool bilinear)
{
    static const bool initialised = (Vyrn::InitRasterizerTable(), true);
    (void)initialised;
    const Format& f = kFormats[format];
    std::vector<uint8_t> dest(static_cast<size_t>(kScreenW) * kScreenH * f.bytesPerPixel, 0x40);
    const Vyrn::RasterTextureView tex{Texels().data(), kTextureSize, kTextureSize, false, true};
    const Vyrn::Rect clip(0, 0, kScreenW, kScreenH);
    const int32_t pitch = kScreenW * f.bytesPerPixel;
    const auto quad = FullScreenQuad(vertexColors);
    const auto& tris = SmallTriangles();
    for (auto _ : state) {
        if (fullScreen) {
            Vyrn::RasterizePolygon(clip, Vyrn::gColorWhite, quad.data(), 4, &tex, dest.data(), pitch, f.raster,
                                   bilinear, vertexColors);
        } else {
            for (size_t i = 0; i < tris.size(); i += 3)
                Vyrn::RasterizePolygon(clip, Vyrn::gColorWhite, &tris[i], 3, &tex, dest.data(), pitch, f.raster,
                                       bilinear, vertexColors);
        }
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (fullScreen ? 2 : kSmallTriangles));
}

// ---------------------------------------------------------------------------------------------------------
// SDL2's software renderer.

void Sdl(benchmark::State& state, int format, bool fullScreen, bool vertexColors)
{
    const Format& f = kFormats[format];
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, f.bytesPerPixel * 8, f.sdl);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(Texels().data()), kTextureSize,
                                                            kTextureSize, 32, kTextureSize * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = renderer && image ? SDL_CreateTextureFromSurface(renderer, image) : nullptr;
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FillRect(target, nullptr, 0x40404040);

    auto toSdl = [](const Vyrn::TexturedVertex& v) {
        SDL_Vertex s;
        s.position = {v.x, v.y};
        s.color = {static_cast<Uint8>(v.color >> 16), static_cast<Uint8>(v.color >> 8), static_cast<Uint8>(v.color),
                   static_cast<Uint8>(v.color >> 24)};
        s.tex_coord = {v.u, v.v};
        return s;
    };
    std::vector<SDL_Vertex> vertices;
    if (fullScreen) {
        const auto quad = FullScreenQuad(vertexColors);
        for (int i : {0, 1, 2, 1, 3, 2})
            vertices.push_back(toSdl(quad[i]));
    } else {
        for (const auto& v : SmallTriangles())
            vertices.push_back(toSdl(v));
    }
    for (auto _ : state) {
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(target->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertices.size() / 3));
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// ---------------------------------------------------------------------------------------------------------
// pixman: the texture scaled over the whole screen through a transform with bilinear filtering.

void Pixman(benchmark::State& state, int format)
{
    const Format& f = kFormats[format];
    std::vector<uint32_t> texels = Texels();
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTextureSize, kTextureSize, texels.data(),
                                                   kTextureSize * 4);
    std::vector<uint32_t> dest(static_cast<size_t>(kScreenW) * kScreenH * f.bytesPerPixel / 4 + 1, 0x40404040);
    pixman_image_t* dst = pixman_image_create_bits(f.pixman, kScreenW, kScreenH, dest.data(), kScreenW * f.bytesPerPixel);
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kTextureSize) / kScreenW),
                                pixman_double_to_fixed(double(kTextureSize) / kScreenH));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// ---------------------------------------------------------------------------------------------------------

// Keeps each run's time per iteration, for the table of ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void Register()
{
    for (int f = 0; f < 4; ++f) {
        const std::string fmt = kFormats[f].name;
        benchmark::RegisterBenchmark(("SmallTriangles/ours/" + fmt).c_str(), Ours, f, false, false, false);
        benchmark::RegisterBenchmark(("SmallTriangles/sdl/" + fmt).c_str(), Sdl, f, false, false);
        benchmark::RegisterBenchmark(("FullScreen/ours/" + fmt).c_str(), Ours, f, true, false, false);
        benchmark::RegisterBenchmark(("FullScreen/sdl/" + fmt).c_str(), Sdl, f, true, false);
        benchmark::RegisterBenchmark(("FullScreenBilinear/ours/" + fmt).c_str(), Ours, f, true, false, true);
        benchmark::RegisterBenchmark(("FullScreenBilinear/pixman/" + fmt).c_str(), Pixman, f);
        // SDL 2.26's software renderer crashes on full-screen triangles with vertex colours: ours only.
        benchmark::RegisterBenchmark(("FullScreenVertexColors/ours/" + fmt).c_str(), Ours, f, true, true, false);
    }
}

void PrintRatios(const std::map<std::string, double>& times)
{
    struct Pair {
        const char* work;
        const char* peer;
    } pairs[] = {{"SmallTriangles", "sdl"}, {"FullScreen", "sdl"}, {"FullScreenBilinear", "pixman"}};
    std::printf("\nOur time over the peer's (below 1.00: we are faster)\n");
    std::printf("%-22s %-8s", "work", "peer");
    for (const Format& f : kFormats)
        std::printf(" %9s", f.name);
    std::printf("\n");
    for (const Pair& p : pairs) {
        std::printf("%-22s %-8s", p.work, p.peer);
        for (const Format& f : kFormats) {
            const auto ours = times.find(std::string(p.work) + "/ours/" + f.name);
            const auto theirs = times.find(std::string(p.work) + "/" + p.peer + "/" + f.name);
            if (ours != times.end() && theirs != times.end() && theirs->second > 0)
                std::printf(" %9.2f", ours->second / theirs->second);
            else
                std::printf(" %9s", "-");
        }
        std::printf("\n");
    }
    std::printf("%-22s %-8s %s\n", "FullScreenVertexColors", "sdl", "not run: SDL 2.26 crashes on it");
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunBenchmarks<RatioReporter>(argc, argv, Register, [](const RatioReporter& done) {
        PrintRatios(done.times);
    });
}
