// One frame through the 3D path on the software device, against the same picture drawn by the software
// paths (the display's 2D surface workers, and memory image blits) and by SDL2's software renderer
// (SDL_RenderGeometry): a full-screen textured quad under 500 textured, alpha-blended 64 x 64 quads, into
// a 1024 x 768 32-bit destination. Both display runs draw on the screen image of a display made on
// SDL's dummy driver (the 3D run with the 3D test passed), without presenting.
// SDL draws the full-screen quad with SDL_RenderCopy: the packaged SDL 2.26 crashes on full-screen
// geometry with vertex colours. Ends with a table of our time over each peer's (below 1 means we are
// faster). Run with --benchmark_repetitions=N (the table then uses medians) and
// --benchmark_enable_random_interleaving=true so that all three see the same load.
#include "render/D3DInterface.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/MemoryImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Window.h"
#include "render/SharedImage.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kSprite = 64;
constexpr int kQuads = 500;

std::vector<uint32_t> BackgroundPixels()
{
    std::vector<uint32_t> px(static_cast<size_t>(kScreenW) * kScreenH);
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x)
            px[static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x)] =
                0xFF000000u | ((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF);
    return px;
}

// A round sprite with a soft rim, transparent around it.
std::vector<uint32_t> SpritePixels()
{
    std::vector<uint32_t> px(static_cast<size_t>(kSprite) * kSprite);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const double dx = x - 31.5, dy = y - 31.5;
            const double edge = 28.0 - std::sqrt(dx * dx + dy * dy);
            const uint32_t a = edge >= 3 ? 255 : (edge <= 0 ? 0 : static_cast<uint32_t>(edge * 85));
            px[static_cast<size_t>(y) * kSprite + static_cast<size_t>(x)] =
                a << 24 | (static_cast<uint32_t>(x * 4) << 16) | (static_cast<uint32_t>(y * 4) << 8) | 0x80;
        }
    return px;
}

struct Placement {
    int x, y;
};

const std::vector<Placement>& Placements()
{
    static const std::vector<Placement> places = [] {
        std::vector<Placement> p;
        std::mt19937 rng(11);
        for (int i = 0; i < kQuads; ++i)
            p.push_back({static_cast<int>(rng() % (kScreenW - kSprite)), static_cast<int>(rng() % (kScreenH - kSprite))});
        return p;
    }();
    return places;
}

class BenchApp : public Vyrn::ImageAppServices, public Vyrn::DisplayAppServices {
public:
    void AddMemoryImage(Vyrn::MemoryImage*) override {}
    void RemoveMemoryImage(Vyrn::MemoryImage* image) override
    {
        if (mDisplay)
            mDisplay->ReleaseImageTextures(image);
    }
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
        s.m_iWidth = s.m_iClientWidth = kScreenW;
        s.m_iHeight = s.m_iClientHeight = kScreenH;
        s.m_bRun3DTest = mRun3D;
        return s;
    }
    void SetVSyncBroken() override {}
    Vyrn::ImageAppServices* GetImageApp() override { return this; }
    Vyrn::DDInterface* mDisplay = nullptr;
    bool mRun3D = false;
};

// The frame through the display's screen image: in 3D mode the software device draws it from
// textures, in 2D mode the surface workers draw it into the 32-bit draw surface.
void Display(benchmark::State& state, bool threeD)
{
    swdev::ResetSoftwareDeviceSettings();
    plat::HWND window = plat::CreateBareWindow("bench", 0, 0, kScreenW, kScreenH, false);
    BenchApp app;
    app.mRun3D = threeD;
    {
        Vyrn::DDInterface display(&app);
        app.mDisplay = &display;
        if (!window || display.Init(window, true) != Vyrn::RESULT_OK || display.m_bIs3D != threeD) {
            state.SkipWithError("display set-up failed");
        } else {
            Vyrn::MemoryImage background(&app), sprite(&app);
            const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
            background.SetBits(bg.data(), kScreenW, kScreenH);
            sprite.SetBits(sp.data(), kSprite, kSprite);
            const Vyrn::Rect whole(0, 0, kScreenW, kScreenH), spriteRect(0, 0, kSprite, kSprite);
            Vyrn::DDImage* screen = display.m_pScreenImage;
            for (auto _ : state) {
                screen->Blt(&background, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
                for (const Placement& p : Placements())
                    screen->Blt(&sprite, p.x, p.y, spriteRect, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
                display.m_pD3DInterface->Flush();
                benchmark::DoNotOptimize(screen->m_pSurface);
                benchmark::ClobberMemory();
            }
        }
        app.mDisplay = nullptr;
    }
    plat::DestroyBareWindow(window);
}

// The same blits into a memory image.
void Memory(benchmark::State& state)
{
    Vyrn::MemoryImage dest(nullptr), background(nullptr), sprite(nullptr);
    const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
    dest.Create(kScreenW, kScreenH);
    background.SetBits(bg.data(), kScreenW, kScreenH);
    sprite.SetBits(sp.data(), kSprite, kSprite);
    const Vyrn::Rect whole(0, 0, kScreenW, kScreenH), spriteRect(0, 0, kSprite, kSprite);
    for (auto _ : state) {
        dest.Blt(&background, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        for (const Placement& p : Placements())
            dest.Blt(&sprite, p.x, p.y, spriteRect, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(dest.mBits.get());
        benchmark::ClobberMemory();
    }
}

// SDL2's software renderer: textured geometry for the quads.
void Sdl(benchmark::State& state)
{
    std::vector<uint32_t> destPixels(static_cast<size_t>(kScreenW) * kScreenH);
    SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormatFrom(destPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dest);
    std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
    SDL_Texture* background =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kScreenW, kScreenH);
    SDL_UpdateTexture(background, nullptr, bg.data(), kScreenW * 4);
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
    SDL_Texture* sprite = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
    SDL_UpdateTexture(sprite, nullptr, sp.data(), kSprite * 4);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    const SDL_Color white{255, 255, 255, 255};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Placement& p : Placements()) {
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), s = kSprite;
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({{x, y}, white, {0, 0}});
        vertices.push_back({{x + s, y}, white, {1, 0}});
        vertices.push_back({{x, y + s}, white, {0, 1}});
        vertices.push_back({{x + s, y + s}, white, {1, 1}});
        for (int i : {0, 1, 2, 1, 3, 2})
            indices.push_back(base + i);
    }
    for (auto _ : state) {
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        SDL_RenderGeometry(renderer, sprite, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(destPixels.data());
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(sprite);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(dest);
}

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
    benchmark::RegisterBenchmark("Frame/3d", Display, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Frame/surface", Display, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Frame/memory", Memory)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Frame/sdl", Sdl)->Unit(benchmark::kMillisecond);
}

void PrintRatios(const std::map<std::string, double>& times)
{
    std::printf("\nThe 3D path's time over the peer's (below 1.00: the 3D path is faster)\n");
    std::printf("%-8s %9s %9s %9s\n", "work", "surface", "memory", "sdl");
    const auto ours = times.find("Frame/3d");
    std::printf("%-8s", "Frame");
    for (const char* peer : {"surface", "memory", "sdl"}) {
        const auto theirs = times.find(std::string("Frame/") + peer);
        if (ours != times.end() && theirs != times.end() && theirs->second > 0)
            std::printf(" %9.2f", ours->second / theirs->second);
        else
            std::printf(" %9s", "-");
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunBenchmarks<RatioReporter>(argc, argv, Register, [](const RatioReporter& done) {
        PrintRatios(done.Times());
    });
}
