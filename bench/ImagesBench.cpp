// Memory image drawing against SDL2's surface blitters and pixman's composites, on the same work in the
// same binary, into a 1024 x 768 32-bit destination: opaque blit, alpha blits (sprite-like and random
// alpha), additive and colourised blits, 2x stretches (nearest and filtered) and a 30-degree rotation.
// Ends with a table of our time over each peer's (below 1 means we are faster). The machine's load
// moves the times about: run with --benchmark_repetitions=N (the table then uses medians) and
// --benchmark_enable_random_interleaving=true so that ours and the peers' runs see the same load.
#include "render/MemoryImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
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
constexpr int kRotSize = 512;

enum class Source { Opaque, Sprite, RandomAlpha };

// Pixels of each kind of source, the same for every peer.
std::vector<uint32_t> MakePixels(Source kind, int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = 255;
            if (kind == Source::RandomAlpha) {
                a = rng() & 255;
            } else if (kind == Source::Sprite) {
                // Round blobs 96 pixels apart with a soft 3-pixel rim, transparent between them.
                const double dx = (x % 96) - 47.5, dy = (y % 96) - 47.5;
                const double edge = 40.0 - std::sqrt(dx * dx + dy * dy);
                a = edge >= 3 ? 255 : (edge <= 0 ? 0 : static_cast<uint32_t>(edge * 85));
            }
            const uint32_t rgb = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF;
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = a << 24 | rgb;
        }
    return px;
}

const std::vector<uint32_t>& Background()
{
    static const std::vector<uint32_t> px = MakePixels(Source::Opaque, kScreenW, kScreenH);
    return px;
}

enum class Work { Opaque, SpriteAlpha, RandomAlpha, Additive, Colourised, StretchFast, StretchFiltered, Rotate30 };

struct WorkInfo {
    const char* name;
    Source source;
    int srcW, srcH;
};
const WorkInfo kWork[] = {
    {"OpaqueBlit", Source::Opaque, kScreenW, kScreenH},
    {"AlphaBlitSprite", Source::Sprite, kScreenW, kScreenH},
    {"AlphaBlitRandom", Source::RandomAlpha, kScreenW, kScreenH},
    {"AdditiveBlit", Source::Sprite, kScreenW, kScreenH},
    {"ColourisedBlit", Source::Sprite, kScreenW, kScreenH},
    {"Stretch2xFast", Source::Sprite, kScreenW / 2, kScreenH / 2},
    {"Stretch2xFiltered", Source::Sprite, kScreenW / 2, kScreenH / 2},
    {"Rotate30", Source::Sprite, kRotSize, kRotSize},
};

const Vyrn::Color kTint(255, 200, 100, 200);
const double kAngle = 30.0 * 3.14159265358979323846 / 180.0;

void Ours(benchmark::State& state, Work work)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    Vyrn::MemoryImage dest(nullptr), src(nullptr);
    dest.SetBits(Background().data(), kScreenW, kScreenH);
    const std::vector<uint32_t> pixels = MakePixels(info.source, info.srcW, info.srcH);
    src.SetBits(pixels.data(), info.srcW, info.srcH);
    const Vyrn::Rect screen(0, 0, kScreenW, kScreenH);
    const Vyrn::Rect whole(0, 0, info.srcW, info.srcH);
    for (auto _ : state) {
        switch (work) {
        case Work::Opaque:
        case Work::SpriteAlpha:
        case Work::RandomAlpha:
            dest.Blt(&src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
            break;
        case Work::Additive:
            dest.Blt(&src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_ADDITIVE);
            break;
        case Work::Colourised:
            dest.Blt(&src, 0, 0, whole, kTint, Vyrn::DRAWMODE_NORMAL);
            break;
        case Work::StretchFast:
        case Work::StretchFiltered:
            dest.StretchBlt(&src, screen, whole, screen, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL,
                            work == Work::StretchFast);
            break;
        case Work::Rotate30:
            dest.BltRotated(&src, (kScreenW - kRotSize) / 2.0f, (kScreenH - kRotSize) / 2.0f, whole, screen,
                            Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL, kAngle, kRotSize / 2.0f, kRotSize / 2.0f);
            break;
        }
        benchmark::DoNotOptimize(dest.mBits.get());
        benchmark::ClobberMemory();
    }
}

void Sdl(benchmark::State& state, Work work)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    std::vector<uint32_t> destPixels = Background();
    std::vector<uint32_t> pixels = MakePixels(info.source, info.srcW, info.srcH);
    SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormatFrom(destPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), info.srcW, info.srcH, 32, info.srcW * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(src, work == Work::Opaque ? SDL_BLENDMODE_NONE
                                 : work == Work::Additive ? SDL_BLENDMODE_ADD
                                                          : SDL_BLENDMODE_BLEND);
    if (work == Work::Colourised) {
        SDL_SetSurfaceColorMod(src, kTint.mRed, kTint.mGreen, kTint.mBlue);
        SDL_SetSurfaceAlphaMod(src, kTint.mAlpha);
    }
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (work == Work::Rotate30) {
        renderer = SDL_CreateSoftwareRenderer(dest);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture = SDL_CreateTextureFromSurface(renderer, src);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    SDL_Rect screen{0, 0, kScreenW, kScreenH};
    SDL_Rect rotDest{(kScreenW - kRotSize) / 2, (kScreenH - kRotSize) / 2, kRotSize, kRotSize};
    for (auto _ : state) {
        switch (work) {
        case Work::StretchFast:
            SDL_BlitScaled(src, nullptr, dest, &screen);
            break;
        case Work::StretchFiltered:
            SDL_SoftStretchLinear(src, nullptr, dest, &screen); // no blending: the cheaper job
            break;
        case Work::Rotate30:
            SDL_RenderCopyEx(renderer, texture, nullptr, &rotDest, 30.0, nullptr, SDL_FLIP_NONE);
            SDL_RenderFlush(renderer);
            break;
        default:
            SDL_BlitSurface(src, nullptr, dest, nullptr);
            break;
        }
        benchmark::DoNotOptimize(destPixels.data());
        benchmark::ClobberMemory();
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dest);
}

void Pixman(benchmark::State& state, Work work)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    std::vector<uint32_t> destPixels = Background();
    std::vector<uint32_t> pixels = MakePixels(info.source, info.srcW, info.srcH);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, destPixels.data(), kScreenW * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, info.srcW, info.srcH, pixels.data(), info.srcW * 4);
    pixman_image_t* mask = nullptr;
    pixman_op_t op = PIXMAN_OP_OVER;
    if (work == Work::Opaque)
        op = PIXMAN_OP_SRC;
    else if (work == Work::Additive)
        op = PIXMAN_OP_ADD;
    if (work == Work::Colourised) {
        const pixman_color_t tint{static_cast<uint16_t>(kTint.mRed * 257), static_cast<uint16_t>(kTint.mGreen * 257),
                                  static_cast<uint16_t>(kTint.mBlue * 257), static_cast<uint16_t>(kTint.mAlpha * 257)};
        mask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(mask, 1);
    }
    int dstX = 0, dstY = 0, w = kScreenW, h = kScreenH;
    if (work == Work::StretchFast || work == Work::StretchFiltered) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, work == Work::StretchFast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                nullptr, 0);
    } else if (work == Work::Rotate30) {
        // Destination to source: move the centre to the origin, turn back, move to the sprite's centre.
        pixman_f_transform_t f;
        pixman_f_transform_init_translate(&f, -kScreenW / 2.0, -kScreenH / 2.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(kAngle), std::sin(kAngle));
        pixman_f_transform_translate(&f, nullptr, kRotSize / 2.0, kRotSize / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The turned sprite's bounding box on screen.
        const int box = static_cast<int>(kRotSize * (std::cos(kAngle) + std::sin(kAngle))) + 1;
        dstX = (kScreenW - box) / 2;
        dstY = (kScreenH - box) / 2;
        w = h = box;
    }
    for (auto _ : state) {
        pixman_image_composite32(op, src, mask, dest, dstX, dstY, 0, 0, dstX, dstY, w, h);
        benchmark::DoNotOptimize(destPixels.data());
        benchmark::ClobberMemory();
    }
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dest);
}

// Keeps each run's time per iteration, for the table of ratios at the end. With repetitions the table
// uses the medians: those google-benchmark computes, or (when it reports no aggregates) the median
// of the repetitions seen.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> repetitions;
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                repetitions[run.run_name.str()].push_back(run.GetAdjustedRealTime());
            else if (run.aggregate_name == "median")
                medians[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> Times() const
    {
        std::map<std::string, double> times = medians;
        for (auto [name, values] : repetitions) {
            if (times.count(name) || values.empty())
                continue;
            std::sort(values.begin(), values.end());
            const size_t n = values.size();
            times[name] = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        }
        return times;
    }
};

void Register()
{
    for (int i = 0; i < static_cast<int>(std::size(kWork)); ++i) {
        const std::string name = kWork[i].name;
        const Work work = static_cast<Work>(i);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, work);
        benchmark::RegisterBenchmark((name + "/sdl").c_str(), Sdl, work);
        benchmark::RegisterBenchmark((name + "/pixman").c_str(), Pixman, work);
    }
}

void PrintRatios(const std::map<std::string, double>& times)
{
    std::printf("\nOur time over the peer's (below 1.00: we are faster)\n");
    std::printf("%-20s %9s %9s\n", "work", "sdl", "pixman");
    for (const WorkInfo& w : kWork) {
        std::printf("%-20s", w.name);
        const auto ours = times.find(std::string(w.name) + "/ours");
        for (const char* peer : {"sdl", "pixman"}) {
            const auto theirs = times.find(std::string(w.name) + "/" + peer);
            if (ours != times.end() && theirs != times.end() && theirs->second > 0)
                std::printf(" %9.2f", ours->second / theirs->second);
            else
                std::printf(" %9s", "-");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunBenchmarks<RatioReporter>(argc, argv, Register, [](const RatioReporter& done) {
        PrintRatios(done.Times());
    });
}
