// Drawing onto display surfaces against SDL2's surface blitters and pixman's composites, on the same work
// in the same binary: full-screen (1024 x 768) sprite-alpha, additive and 2x nearest stretched blits
// onto a 32-bit X8R8G8B8 and a 16-bit R5G6B5 destination. Ends with a table of our time over each
// peer's (below 1 means we are faster). Run with --benchmark_repetitions=N (medians) and
// --benchmark_enable_random_interleaving=true so that ours and the peers' runs see the same load.
#include "render/DDImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/DDInterface.h"
#include "render/SharedImage.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;

enum class Work { SpriteAlpha, Additive, Stretch2xFast };
enum class Depth { Bits32, Bits16 };

struct WorkInfo {
    const char* name;
    Work work;
    Depth depth;
    int srcW, srcH;
};
const WorkInfo kWork[] = {
    {"AlphaBlit32", Work::SpriteAlpha, Depth::Bits32, kScreenW, kScreenH},
    {"AdditiveBlit32", Work::Additive, Depth::Bits32, kScreenW, kScreenH},
    {"Stretch2xFast32", Work::Stretch2xFast, Depth::Bits32, kScreenW / 2, kScreenH / 2},
    {"AlphaBlit565", Work::SpriteAlpha, Depth::Bits16, kScreenW, kScreenH},
    {"AdditiveBlit565", Work::Additive, Depth::Bits16, kScreenW, kScreenH},
    {"Stretch2xFast565", Work::Stretch2xFast, Depth::Bits16, kScreenW / 2, kScreenH / 2},
};

// Round blobs 96 pixels apart with a soft 3-pixel rim, transparent between them; or opaque.
std::vector<uint32_t> MakePixels(bool sprite, int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = 255;
            if (sprite) {
                const double dx = (x % 96) - 47.5, dy = (y % 96) - 47.5;
                const double edge = 40.0 - std::sqrt(dx * dx + dy * dy);
                a = edge >= 3 ? 255 : (edge <= 0 ? 0 : static_cast<uint32_t>(edge * 85));
            }
            const uint32_t rgb = (static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF;
            px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = a << 24 | rgb;
        }
    return px;
}

class BenchApp : public Vyrn::ImageAppServices, public Vyrn::DisplayAppServices {
public:
    void AddMemoryImage(Vyrn::MemoryImage*) override {}
    void RemoveMemoryImage(Vyrn::MemoryImage*) override {}
    Vyrn::SharedImageHandle GetSharedImage(const std::string&, const std::string&, bool& created) override
    {
        created = false;
        return {};
    }
    void CleanSharedImages() override {}
    Vyrn::ImageDisplayServices* GetImageDisplay() override { return mDisplay; }
    Vyrn::DisplaySettings GetDisplaySettings() const override
    {
        Vyrn::DisplaySettings s;
        s.m_iWidth = s.m_iClientWidth = 64;
        s.m_iHeight = s.m_iClientHeight = 48;
        return s;
    }
    void SetVSyncBroken() override {}
    Vyrn::ImageAppServices* GetImageApp() override { return this; }
    Vyrn::DDInterface* mDisplay = nullptr;
};

void Ours(benchmark::State& state, const WorkInfo& info)
{
    plat::DirectDrawTestConfig config;
    if (info.depth == Depth::Bits16) {
        config.desktopFormat.dwRGBBitCount = 16;
        config.desktopFormat.dwRBitMask = 0xF800;
        config.desktopFormat.dwGBitMask = 0x07E0;
        config.desktopFormat.dwBBitMask = 0x001F;
    }
    plat::SetDirectDrawTestConfig(config);
    plat::HWND window = plat::CreateBareWindow("bench", 0, 0, 64, 48, false);
    BenchApp app;
    {
        Vyrn::DDInterface display(&app);
        app.mDisplay = &display;
        if (!window || display.Init(window, true) != Vyrn::RESULT_OK) {
            state.SkipWithError("display set-up failed");
        } else {
            Vyrn::DDImage dest(&display);
            const std::vector<uint32_t> background = MakePixels(false, kScreenW, kScreenH);
            dest.SetBits(background.data(), kScreenW, kScreenH);
            dest.CreateSurfaceFromBits();
            Vyrn::MemoryImage src(&app);
            const std::vector<uint32_t> pixels = MakePixels(true, info.srcW, info.srcH);
            src.SetBits(pixels.data(), info.srcW, info.srcH);
            const Vyrn::Rect screen(0, 0, kScreenW, kScreenH);
            const Vyrn::Rect whole(0, 0, info.srcW, info.srcH);
            for (auto _ : state) {
                switch (info.work) {
                case Work::SpriteAlpha:
                    dest.Blt(&src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
                    break;
                case Work::Additive:
                    dest.Blt(&src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_ADDITIVE);
                    break;
                case Work::Stretch2xFast:
                    dest.StretchBlt(&src, screen, whole, screen, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL, true);
                    break;
                }
                benchmark::DoNotOptimize(dest.m_pSurface);
                benchmark::ClobberMemory();
            }
        }
        app.mDisplay = nullptr;
    }
    plat::DestroyBareWindow(window);
    plat::ResetDirectDrawTestConfig();
}

void Sdl(benchmark::State& state, const WorkInfo& info)
{
    const bool is16 = info.depth == Depth::Bits16;
    SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, is16 ? 16 : 32,
                                                       is16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    std::vector<uint32_t> background = MakePixels(false, kScreenW, kScreenH);
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormatFrom(background.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(bg, nullptr, dest, nullptr);
    std::vector<uint32_t> pixels = MakePixels(true, info.srcW, info.srcH);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), info.srcW, info.srcH, 32, info.srcW * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(src, info.work == Work::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_Rect screen{0, 0, kScreenW, kScreenH};
    for (auto _ : state) {
        if (info.work == Work::Stretch2xFast)
            SDL_BlitScaled(src, nullptr, dest, &screen);
        else
            SDL_BlitSurface(src, nullptr, dest, nullptr);
        benchmark::DoNotOptimize(dest->pixels);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(bg);
    SDL_FreeSurface(dest);
}

void Pixman(benchmark::State& state, const WorkInfo& info)
{
    const bool is16 = info.depth == Depth::Bits16;
    std::vector<uint32_t> background = MakePixels(false, kScreenW, kScreenH);
    std::vector<uint32_t> destPixels(static_cast<size_t>(kScreenW) * kScreenH);
    pixman_image_t* dest = pixman_image_create_bits(is16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                                    destPixels.data(), kScreenW * (is16 ? 2 : 4));
    pixman_image_t* bg = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, background.data(), kScreenW * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dest, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
    std::vector<uint32_t> pixels = MakePixels(true, info.srcW, info.srcH);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, info.srcW, info.srcH, pixels.data(), info.srcW * 4);
    const pixman_op_t op = info.work == Work::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (info.work == Work::Stretch2xFast) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, src, nullptr, dest, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(destPixels.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(bg);
    pixman_image_unref(dest);
}

// Each run's time per iteration; with repetitions the table uses the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> repetitions;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                repetitions[run.run_name.str()].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    double Median(const std::string& name) const
    {
        auto it = repetitions.find(name);
        if (it == repetitions.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

void Register()
{
    for (const WorkInfo& info : kWork) {
        const std::string name = info.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, info)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/sdl").c_str(), Sdl, info)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/pixman").c_str(), Pixman, info)->Unit(benchmark::kMicrosecond);
    }
}

void PrintRatios(const RatioReporter& done)
{
    std::printf("\nOur time over the peer's (below 1.00: we are faster)\n");
    std::printf("%-20s %9s %9s\n", "work", "sdl", "pixman");
    for (const WorkInfo& w : kWork) {
        std::printf("%-20s", w.name);
        const double ours = done.Median(std::string(w.name) + "/ours");
        for (const char* peer : {"sdl", "pixman"}) {
            const double theirs = done.Median(std::string(w.name) + "/" + peer);
            if (ours > 0 && theirs > 0)
                std::printf(" %9.2f", ours / theirs);
            else
                std::printf(" %9s", "-");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunBenchmarks<RatioReporter>(argc, argv, Register, PrintRatios);
}
