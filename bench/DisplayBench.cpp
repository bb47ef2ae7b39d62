// Presenting one 1024 x 768 frame: the display interface's windowed present (screen image to the
// window through the primary surface, with the software cursor drawn, shown and taken off the screen
// image again) against a bare SDL_UpdateTexture + SDL_RenderCopy (+ SDL_RenderPresent) of the same
// pixels into a window of the same size. Both on SDL's dummy video driver and its software renderer.
// Ends with our time over SDL's (below 1 means we are faster); with --benchmark_repetitions=N the
// ratio uses medians.
#include "render/DDInterface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Window.h"
#include "render/DDImage.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::vector<uint32_t> FramePixels()
{
    std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            px[static_cast<size_t>(y) * kWidth + x] =
                0xFF000000u | ((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF);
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
        s.m_iWidth = s.m_iClientWidth = kWidth;
        s.m_iHeight = s.m_iClientHeight = kHeight;
        return s;
    }
    void SetVSyncBroken() override {}
    Vyrn::ImageAppServices* GetImageApp() override { return this; }
    Vyrn::DDInterface* mDisplay = nullptr;
};

void Ours(benchmark::State& state)
{
    plat::SetDesktopSizeOverride(1280, 1024);
    plat::HWND window = plat::CreateBareWindow("bench", 0, 0, kWidth, kHeight, false);
    BenchApp app;
    {
        Vyrn::DDInterface display(&app);
        app.mDisplay = &display;
        if (!window || display.Init(window, true) != Vyrn::RESULT_OK) {
            state.SkipWithError("display set-up failed");
        } else {
            Vyrn::MemoryImage frame(&app);
            const std::vector<uint32_t> px = FramePixels();
            frame.SetBits(px.data(), kWidth, kHeight);
            Vyrn::Graphics(display.m_pScreenImage).DrawImage(&frame, 0, 0);
            // A 32 x 32 arrow-like cursor: opaque triangle, transparent elsewhere.
            std::vector<uint32_t> cursorPixels(32 * 32, 0);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x <= y; ++x)
                    cursorPixels[static_cast<size_t>(y) * 32 + x] = 0xFFFFFFFF;
            Vyrn::MemoryImage cursor(&app);
            cursor.SetBits(cursorPixels.data(), 32, 32);
            display.SetCursorImage(&cursor);
            int step = 0;
            for (auto _ : state) {
                display.m_iCursorX = 100 + (step & 255);
                display.m_iCursorY = 100 + (step & 127);
                ++step;
                benchmark::DoNotOptimize(display.Redraw(nullptr));
            }
            display.SetCursorImage(nullptr);
        }
        app.mDisplay = nullptr;
    }
    plat::DestroyBareWindow(window);
    plat::SetDesktopSizeOverride(0, 0);
}

void Sdl(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        kWidth, kHeight)
                                    : nullptr;
    if (!texture) {
        state.SkipWithError("SDL set-up failed");
    } else {
        const std::vector<uint32_t> px = FramePixels();
        for (auto _ : state) {
            SDL_UpdateTexture(texture, nullptr, px.data(), kWidth * 4);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        }
    }
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
}

// Each run's time per iteration (the median with repetitions), for the ratio at the end.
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
    benchmark::RegisterBenchmark("PresentFrame/ours", Ours)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PresentFrame/sdl", Sdl)->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunBenchmarks<RatioReporter>(argc, argv, Register, [](const RatioReporter& done) {
        const double ours = done.Median("PresentFrame/ours");
        const double sdl = done.Median("PresentFrame/sdl");
        std::printf("\nOur time over the peer's (below 1.00: we are faster)\n");
        if (ours > 0 && sdl > 0)
            std::printf("%-20s %9.2f\n", "PresentFrame", ours / sdl);
    });
}
