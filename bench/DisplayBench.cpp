// Presenting one 1024 x 768 frame: the display interface's windowed present (screen image to the
// window through the primary surface, with the software cursor drawn, shown and taken off the screen
// image again) against a bare SDL_UpdateTexture + SDL_RenderCopy (+ SDL_RenderPresent) of the same
// pixels into a window of the same size. Both on SDL's dummy video driver and its software renderer.
// Both take turns over interleaved rounds; the table gives our time over SDL's.
#include "render/DDInterface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisplayApp.h"
#include "BenchPixels.h"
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
    return BenchSupport::PatternPixels(kWidth, kHeight, [](int, int) { return 255u; });
}

// The bench's display sees a screen of the frame's size.
struct BenchApp : BenchSupport::DisplayBenchApp {
    BenchApp() : DisplayBenchApp(kWidth, kHeight) {}
};

// Both contenders live for the whole run: our display on its bare window, SDL's renderer on its own.
struct Rig {
    Rig()
    {
        plat::SetDesktopSizeOverride(1280, 1024);
        window = plat::CreateBareWindow("bench", 0, 0, kWidth, kHeight, false);
        display = std::make_unique<Vyrn::DDInterface>(&app);
        app.m_display = display.get();
        if (!window || display->Init(window, true) != Vyrn::RESULT_OK)
            return;
        frame = std::make_unique<Vyrn::MemoryImage>(&app);
        frame->SetBits(pixels.data(), kWidth, kHeight);
        Vyrn::Graphics(display->m_pScreenImage).DrawImage(frame.get(), 0, 0);
        // A 32 x 32 arrow-like cursor: opaque triangle, transparent elsewhere.
        std::vector<uint32_t> cursorPixels(32 * 32, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x <= y; ++x)
                cursorPixels[static_cast<size_t>(y) * 32 + x] = 0xFFFFFFFF;
        cursor = std::make_unique<Vyrn::MemoryImage>(&app);
        cursor->SetBits(cursorPixels.data(), 32, 32);
        display->SetCursorImage(cursor.get());
        oursReady = true;

        SDL_InitSubSystem(SDL_INIT_VIDEO);
        sdlWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
        renderer = sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, 0) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth,
                                               kHeight)
                           : nullptr;
    }

    void PresentOurs()
    {
        display->m_iCursorX = 100 + (step & 255);
        display->m_iCursorY = 100 + (step & 127);
        ++step;
        benchmark::DoNotOptimize(display->Redraw(nullptr));
    }

    void PresentSdl()
    {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // The presented frame is the picture, but for the cursor.
    std::string CheckOurs()
    {
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        plat::SetPresentCapture(window, true);
        PresentOurs();
        const bool read = plat::ReadPresentedFrame(window, shown, w, h);
        plat::SetPresentCapture(window, false);
        if (!read || w != kWidth || h != kHeight)
            return "no presented frame of the window's size";
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The cursor sits around its position (its hot spot decides where exactly).
                const bool underCursor = x >= display->m_iCursorX - 32 && x < display->m_iCursorX + 32 &&
                                         y >= display->m_iCursorY - 32 && y < display->m_iCursorY + 32;
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                if (!underCursor && (shown[i] & 0xFFFFFF) != (pixels[i] & 0xFFFFFF))
                    return "presented pixel at " + std::to_string(x) + "," + std::to_string(y) + " differs from the frame: " + std::to_string(shown[i]) + " vs " + std::to_string(pixels[i]);
            }
        return "";
    }

    BenchApp app;
    std::vector<uint32_t> pixels = FramePixels();
    plat::HWND window = nullptr;
    std::unique_ptr<Vyrn::DDInterface> display;
    std::unique_ptr<Vyrn::MemoryImage> frame, cursor;
    bool oursReady = false;
    int step = 0;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

std::vector<BenchSupport::Case> MakeCases()
{
    static Rig rig;
    BenchSupport::Case present{"PresentFrame", {}};
    BenchSupport::Contender ours{"ours", [] {}, [] { rig.PresentOurs(); }, [] { return rig.CheckOurs(); }, "", {}, {}, {}, {}};
    if (!rig.oursReady)
        ours.unavailable = "display set-up failed";
    present.contenders.push_back(ours);
    BenchSupport::Contender sdl{"sdl", [] {}, [] { rig.PresentSdl(); }, nullptr, "", {}, {}, {}, {}};
    if (!rig.texture)
        sdl.unavailable = "SDL set-up failed";
    present.contenders.push_back(sdl);
    return {present};
}

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunCases(argc, argv, MakeCases); }
