// One frame through the 3D path on the software device, against the same frame drawn by the display's 2D
// surface path, by memory image blits and by SDL2's software renderer (SDL_RenderGeometry): a full-screen
// textured quad under 500 textured, alpha-blended 64 x 64 quads, into a 1024 x 768 32-bit destination.
// Both display contenders draw on the screen image of their own display on SDL's dummy driver (the 3D
// one with the 3D test passed), without presenting; the 3D frame ends its scene, so that it is all drawn.
// SDL draws the full-screen quad with SDL_RenderCopy: the packaged SDL 2.26 crashes on full-screen
// geometry with vertex colours. SDL gets its quads as one prepared vertex array, its proper input, twice:
// "sdl" in the triangle order it copies as rectangles, "sdl-tris" in the order its triangle filler draws.
// Before timing each output is checked: the software paths and "sdl" against the ideal picture, the 3D
// path against the 2D display's picture (its opaque background is a 16-bit texture, as in the display
// tests), "sdl-tris" by coverage (its texels land up to one off). The contenders take turns over
// interleaved rounds; the table gives the 3D path's time ("ours") over each peer's.
// Flags: --rounds=N --turn_ms=M, and Google Benchmark's.
#include "render/D3DInterface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchDisplayApp.h"
#include "BenchPixels.h"
#include "BenchSupport.h"
#include "platform/Window.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/MemoryImage.h"
#include "render/SharedImage.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kSprite = 64;
constexpr int kQuads = 500;
constexpr size_t kPixels = static_cast<size_t>(kScreenW) * kScreenH;
// What every destination holds before a frame: the frame must cover all of it.
constexpr uint32_t kUntouched = 0xFFFF00FFu;

// The software paths against the ideal picture: a step or two of rounding per blend, over a few layers
// (3.4 at most on this frame).
constexpr int kSoftwareSlack = 4;
// The 3D path against the 2D display's picture: opaque pictures become 16-bit textures in 3D, up to 7
// steps in red and blue and 3 in green (the display tests allow 9). Where a rim texel crosses the
// device's alpha thresholds, against the ideal picture drawn with them instead.
constexpr int k3DSlack = 9;
// SDL against the ideal picture: its blender rounds its own way on every layer, a step or two each, so
// that a pixel under several rims may end further off (6.9 at most on this frame).
constexpr int kSdlSlack = 8;

std::vector<uint32_t> BackgroundPixels()
{
    return BenchSupport::PatternPixels(kScreenW, kScreenH, [](int, int) { return 255u; });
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

// The frame in real numbers: each sprite over what lies below, colour c a + d (1 - a). Three doubles a
// pixel, red first. With `deviceAlpha`, texels are weighed as the software device's rasterizer has always
// weighed them: alpha 8 or less leaves the pixel alone, 240 or more covers it.
const std::vector<double>& IdealFrame(bool deviceAlpha)
{
    static const auto make = [](bool device) {
        const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
        std::vector<double> f(kPixels * 3);
        for (size_t i = 0; i < kPixels; ++i)
            for (int c = 0; c < 3; ++c)
                f[i * 3 + static_cast<size_t>(c)] = (bg[i] >> (16 - 8 * c)) & 0xFF;
        for (const Placement& p : Placements())
            for (int y = 0; y < kSprite; ++y)
                for (int x = 0; x < kSprite; ++x) {
                    const uint32_t s = sp[static_cast<size_t>(y) * kSprite + static_cast<size_t>(x)];
                    uint32_t alpha = s >> 24;
                    if (device)
                        alpha = alpha <= 8 ? 0 : (alpha >= 240 ? 255 : alpha);
                    const double a = alpha / 255.0;
                    const size_t i = static_cast<size_t>(p.y + y) * kScreenW + static_cast<size_t>(p.x + x);
                    for (int c = 0; c < 3; ++c) {
                        double& d = f[i * 3 + static_cast<size_t>(c)];
                        d = ((s >> (16 - 8 * c)) & 0xFF) * a + d * (1 - a);
                    }
                }
        return f;
    };
    static const std::vector<double> plain = make(false), device = make(true);
    return deviceAlpha ? device : plain;
}

// One model's value of channel c (0 red, 1 green, 2 blue) of pixel i.
using Model = std::function<double(size_t i, int c)>;

Model FromFrame(const std::vector<double>& frame)
{
    return [&frame](size_t i, int c) { return frame[i * 3 + static_cast<size_t>(c)]; };
}

Model FromPicture(const std::vector<uint32_t>& picture)
{
    return [&picture](size_t i, int c) { return double((picture[i] >> (16 - 8 * c)) & 0xFF); };
}

// How far pixel p lies from the model: its largest channel difference.
double Distance(uint32_t p, size_t i, const Model& model)
{
    double most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::fabs(double((p >> (16 - 8 * c)) & 0xFF) - model(i, c)));
    return most;
}

// Empty when every pixel of `got` (pitch in pixels) lies within `slack` of `want`, or of `otherwise`
// where one is given; else the first pixel that does not.
std::string Compare(const uint32_t* got, int pitch, const Model& want, int slack, const char* what,
                    const Model& otherwise = nullptr, int* otherwiseCount = nullptr)
{
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint32_t p = got[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
            const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
            const double off = Distance(p, i, want);
            if (off <= slack)
                continue;
            if (otherwise && Distance(p, i, otherwise) <= slack) {
                if (otherwiseCount)
                    ++*otherwiseCount;
                continue;
            }
            char text[160];
            std::snprintf(text, sizeof text, "pixel %d,%d is %06X, %.1f steps from %s (%d allowed)", x, y,
                          p & 0xFFFFFF, off, what, slack);
            return text;
        }
    return std::string();
}

std::string CompareWithIdeal(const uint32_t* got, int pitch, int slack)
{
    return Compare(got, pitch, FromFrame(IdealFrame(false)), slack, "the ideal frame");
}

// As the application does: a dying image also gives its textures back; and the 3D test is asked for
// or not.
struct BenchApp : BenchSupport::DisplayBenchApp {
    BenchApp() : DisplayBenchApp(kScreenW, kScreenH) {}
    void RemoveMemoryImage(Vyrn::MemoryImage* image) override
    {
        if (m_display)
            m_display->ReleaseImageTextures(image);
    }
    Vyrn::DisplaySettings GetDisplaySettings() const override
    {
        Vyrn::DisplaySettings s = DisplayBenchApp::GetDisplaySettings();
        s.m_bRun3DTest = m_run3D;
        return s;
    }
    bool m_run3D = false;
};

// A display on its own bare window, in 3D (the software device draws the screen image from textures)
// or in 2D (the surface workers draw into the 32-bit draw surface), with its own pictures: an image's
// textures belong to one display.
struct DisplayRig {
    explicit DisplayRig(bool threeD)
    {
        app.m_run3D = threeD;
        window = plat::CreateBareWindow(threeD ? "bench 3D" : "bench 2D", 0, 0, kScreenW, kScreenH, false);
        display = std::make_unique<Vyrn::DDInterface>(&app);
        app.m_display = display.get();
        if (!window) {
            problem = "no window";
            return;
        }
        if (display->Init(window, true) != Vyrn::RESULT_OK) {
            problem = "display set-up failed: " + display->m_strLastError;
            return;
        }
        if (display->m_bIs3D != threeD) {
            problem = threeD ? "the display stayed in 2D" : "the display went 3D";
            return;
        }
        if (display->m_iBitsPerPixel != 32) {
            problem = "the display is not 32-bit";
            return;
        }
        background = std::make_unique<Vyrn::MemoryImage>(&app);
        sprite = std::make_unique<Vyrn::MemoryImage>(&app);
        const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
        background->SetBits(bg.data(), kScreenW, kScreenH);
        sprite->SetBits(sp.data(), kSprite, kSprite);
    }
    ~DisplayRig()
    {
        background.reset();
        sprite.reset();
        display.reset();
        app.m_display = nullptr;
        if (window)
            plat::DestroyBareWindow(window);
    }

    void Draw()
    {
        const Vyrn::Rect whole(0, 0, kScreenW, kScreenH), spriteRect(0, 0, kSprite, kSprite);
        Vyrn::DDImage* screen = display->m_pScreenImage;
        screen->Blt(background.get(), 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        for (const Placement& p : Placements())
            screen->Blt(sprite.get(), p.x, p.y, spriteRect, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        display->m_pD3DInterface->Flush();
        benchmark::ClobberMemory();
    }

    // Runs `use` on the draw surface's pixels (pitch in pixels), its scene ended; false when it cannot
    // be locked.
    template <typename Use>
    bool WithDrawSurface(Use use)
    {
        display->m_pD3DInterface->Flush();
        plat::DDSURFACEDESC desc;
        desc.dwSize = plat::kDDSurfaceDescSize;
        if (display->m_pDrawSurface->Lock(nullptr, &desc, plat::DDLOCK_WAIT, nullptr) != plat::DD_OK)
            return false;
        if (desc.dwWidth >= static_cast<uint32_t>(kScreenW) && desc.dwHeight >= static_cast<uint32_t>(kScreenH) &&
            desc.ddpfPixelFormat.dwRGBBitCount == 32)
            use(static_cast<uint32_t*>(desc.lpSurface), desc.lPitch / 4);
        else
            use(static_cast<uint32_t*>(nullptr), 0);
        display->m_pDrawSurface->Unlock(nullptr);
        return true;
    }

    void Reset()
    {
        WithDrawSurface([](uint32_t* px, int pitch) {
            if (px)
                for (int y = 0; y < kScreenH; ++y)
                    std::fill_n(px + static_cast<size_t>(y) * static_cast<size_t>(pitch), kScreenW, kUntouched);
        });
    }

    // The drawn frame, 0xFFRRGGBB a pixel; empty when it cannot be read.
    std::vector<uint32_t> Picture()
    {
        std::vector<uint32_t> out;
        WithDrawSurface([&out](const uint32_t* px, int pitch) {
            if (!px)
                return;
            out.resize(kPixels);
            for (int y = 0; y < kScreenH; ++y)
                for (int x = 0; x < kScreenW; ++x)
                    out[static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x)] =
                        0xFF000000u | px[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
        });
        return out;
    }

    BenchApp app;
    plat::HWND window = nullptr;
    std::unique_ptr<Vyrn::DDInterface> display;
    std::unique_ptr<Vyrn::MemoryImage> background, sprite;
    std::string problem;
};

Contender Display3D(const std::shared_ptr<DisplayRig>& rig3D, const std::shared_ptr<DisplayRig>& rig2D)
{
    Contender c;
    c.name = "ours";
    if (!rig3D->problem.empty()) {
        c.unavailable = rig3D->problem;
        return c;
    }
    c.reset = [rig3D] { rig3D->Reset(); };
    c.draw = [rig3D] { rig3D->Draw(); };
    c.check = [rig3D, rig2D]() -> std::string {
        if (!rig2D->problem.empty())
            return "no 2D display to compare with: " + rig2D->problem;
        const std::vector<uint32_t> ours = rig3D->Picture();
        // The software path's frame, drawn here (its own check holds it to the ideal frame).
        rig2D->Reset();
        rig2D->Draw();
        const std::vector<uint32_t> software = rig2D->Picture();
        if (ours.empty() || software.empty())
            return "the draw surface cannot be read";
        // Where a sprite's rim crosses the device's alpha thresholds the 2D frame may lie further off:
        // there the frame with the device's alpha rule must hold instead.
        int thresholdPixels = 0;
        const std::string problem =
            Compare(ours.data(), kScreenW, FromPicture(software), k3DSlack, "the 2D display's frame",
                    FromFrame(IdealFrame(true)), &thresholdPixels);
        if (problem.empty() && thresholdPixels > 0)
            std::printf("3D frame: %d pixels off the 2D frame by the device's alpha thresholds, within %d steps "
                        "of the frame drawn with them\n",
                        thresholdPixels, k3DSlack);
        return problem;
    };
    return c;
}

Contender Display2D(const std::shared_ptr<DisplayRig>& rig)
{
    Contender c;
    c.name = "surface";
    if (!rig->problem.empty()) {
        c.unavailable = rig->problem;
        return c;
    }
    c.reset = [rig] { rig->Reset(); };
    c.draw = [rig] { rig->Draw(); };
    c.check = [rig]() -> std::string {
        const std::vector<uint32_t> picture = rig->Picture();
        if (picture.empty())
            return "the draw surface cannot be read";
        return CompareWithIdeal(picture.data(), kScreenW, kSoftwareSlack);
    };
    return c;
}

// The same blits into a memory image.
Contender Memory()
{
    struct State {
        Vyrn::MemoryImage dest{nullptr}, background{nullptr}, sprite{nullptr};
        std::vector<uint32_t> untouched = std::vector<uint32_t>(kPixels, kUntouched);
    };
    auto st = std::make_shared<State>();
    const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
    st->background.SetBits(bg.data(), kScreenW, kScreenH);
    st->sprite.SetBits(sp.data(), kSprite, kSprite);
    Contender c;
    c.name = "memory";
    c.reset = [st] { st->dest.SetBits(st->untouched.data(), kScreenW, kScreenH); };
    c.draw = [st] {
        const Vyrn::Rect whole(0, 0, kScreenW, kScreenH), spriteRect(0, 0, kSprite, kSprite);
        st->dest.Blt(&st->background, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        for (const Placement& p : Placements())
            st->dest.Blt(&st->sprite, p.x, p.y, spriteRect, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(st->dest.mBits.get());
    };
    c.check = [st] { return CompareWithIdeal(st->dest.GetBits(), kScreenW, kSoftwareSlack); };
    return c;
}

// Where SDL's triangle filler draws the quads, its texels land up to one off: each pixel must be the
// background where no quad lies, and where the top quad is opaque around the texel, one of the texels
// next to it (every texel's colour is its own); the rims are not held to a picture.
std::string CheckSdlCoverage(const uint32_t* got)
{
    const std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
    std::vector<int> top(kPixels, -1);
    const std::vector<Placement>& places = Placements();
    for (size_t k = 0; k < places.size(); ++k)
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                top[static_cast<size_t>(places[k].y + y) * kScreenW + static_cast<size_t>(places[k].x + x)] =
                    static_cast<int>(k);
    auto texel = [&sp](int x, int y) { return sp[static_cast<size_t>(y) * kSprite + static_cast<size_t>(x)]; };
    int opaqueHeld = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
            const uint32_t p = got[i] & 0xFFFFFF;
            char text[128];
            if (top[i] < 0) {
                if (p != (bg[i] & 0xFFFFFF)) {
                    std::snprintf(text, sizeof text, "pixel %d,%d is %06X where only the background lies (%06X)", x,
                                  y, p, bg[i] & 0xFFFFFF);
                    return text;
                }
                continue;
            }
            const Placement& at = places[static_cast<size_t>(top[i])];
            const int u = x - at.x, v = y - at.y;
            bool opaque = true, matched = false;
            for (int dv = -1; dv <= 1; ++dv)
                for (int du = -1; du <= 1; ++du) {
                    const uint32_t t = texel(std::clamp(u + du, 0, kSprite - 1), std::clamp(v + dv, 0, kSprite - 1));
                    opaque = opaque && (t >> 24) == 255;
                    matched = matched || (t & 0xFFFFFF) == p;
                }
            if (!opaque)
                continue;
            if (!matched) {
                std::snprintf(text, sizeof text, "pixel %d,%d is %06X, not a texel next to its own (%06X)", x, y, p,
                              texel(u, v) & 0xFFFFFF);
                return text;
            }
            ++opaqueHeld;
        }
    if (opaqueHeld < static_cast<int>(kPixels / 4))
        return "too few opaque quad pixels to judge: " + std::to_string(opaqueHeld);
    return std::string();
}

// SDL2's software renderer: the background copied, the quads as textured geometry. `asRectangles`: each
// quad's two triangles on the diagonal from its first corner, which SDL 2.26 knows for a rectangle and
// copies texel for texel (its best form of the work); else on the other diagonal, which its triangle
// filler draws, as it draws any geometry.
Contender Sdl(bool asRectangles)
{
    struct State {
        std::vector<uint32_t> destPixels = std::vector<uint32_t>(kPixels, kUntouched);
        std::vector<uint32_t> bg = BackgroundPixels(), sp = SpritePixels();
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_Surface* dest = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* background = nullptr;
        SDL_Texture* sprite = nullptr;
        ~State()
        {
            if (sprite)
                SDL_DestroyTexture(sprite);
            if (background)
                SDL_DestroyTexture(background);
            if (renderer)
                SDL_DestroyRenderer(renderer);
            if (dest)
                SDL_FreeSurface(dest);
        }
    };
    auto st = std::make_shared<State>();
    Contender c;
    c.name = asRectangles ? "sdl" : "sdl-tris";
    st->dest = SDL_CreateRGBSurfaceWithFormatFrom(st->destPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
    st->renderer = st->dest ? SDL_CreateSoftwareRenderer(st->dest) : nullptr;
    if (!st->renderer) {
        c.unavailable = "SDL set-up failed";
        return c;
    }
    st->background =
        SDL_CreateTexture(st->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kScreenW, kScreenH);
    st->sprite = SDL_CreateTexture(st->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
    if (!st->background || !st->sprite) {
        c.unavailable = "SDL textures failed";
        return c;
    }
    SDL_UpdateTexture(st->background, nullptr, st->bg.data(), kScreenW * 4);
    SDL_SetTextureBlendMode(st->background, SDL_BLENDMODE_NONE);
    SDL_UpdateTexture(st->sprite, nullptr, st->sp.data(), kSprite * 4);
    SDL_SetTextureBlendMode(st->sprite, SDL_BLENDMODE_BLEND);
    const SDL_Color white{255, 255, 255, 255};
    for (const Placement& p : Placements()) {
        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y), s = kSprite;
        const int base = static_cast<int>(st->vertices.size());
        st->vertices.push_back({{x, y}, white, {0, 0}});
        st->vertices.push_back({{x + s, y}, white, {1, 0}});
        st->vertices.push_back({{x, y + s}, white, {0, 1}});
        st->vertices.push_back({{x + s, y + s}, white, {1, 1}});
        static const int kRectangle[6] = {0, 1, 3, 0, 3, 2}, kTriangles[6] = {0, 1, 2, 1, 3, 2};
        for (int i : asRectangles ? kRectangle : kTriangles)
            st->indices.push_back(base + i);
    }
    c.reset = [st] { std::fill(st->destPixels.begin(), st->destPixels.end(), kUntouched); };
    c.draw = [st] {
        SDL_RenderCopy(st->renderer, st->background, nullptr, nullptr);
        SDL_RenderGeometry(st->renderer, st->sprite, st->vertices.data(), static_cast<int>(st->vertices.size()),
                           st->indices.data(), static_cast<int>(st->indices.size()));
        SDL_RenderFlush(st->renderer);
        benchmark::DoNotOptimize(st->destPixels.data());
    };
    c.check = [st, asRectangles] {
        return asRectangles ? CompareWithIdeal(st->destPixels.data(), kScreenW, kSdlSlack)
                            : CheckSdlCoverage(st->destPixels.data());
    };
    return c;
}

std::vector<Case> MakeCases()
{
    swdev::ResetSoftwareDeviceSettings();
    plat::SetDesktopSizeOverride(1280, 1024);
    // Both displays live for the whole run, as the contenders take turns.
    static std::shared_ptr<DisplayRig> rig3D = std::make_shared<DisplayRig>(true);
    static std::shared_ptr<DisplayRig> rig2D = std::make_shared<DisplayRig>(false);
    Case frame{"Frame500Quads", {}};
    frame.contenders.push_back(Display3D(rig3D, rig2D));
    frame.contenders.push_back(Display2D(rig2D));
    frame.contenders.push_back(Memory());
    frame.contenders.push_back(Sdl(true));
    frame.contenders.push_back(Sdl(false));
    return {frame};
}

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunCases(argc, argv, MakeCases); }
