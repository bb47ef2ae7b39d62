// Drawing onto display surfaces against SDL2's surface blitters and pixman's composites, on the same work
// in the same binary: full-screen (1024 x 768) sprite-alpha, additive and 2x nearest stretched blits onto
// a 32-bit X8R8G8B8 and a 16-bit R5G6B5 destination. Every contender starts from the same background in
// a destination of the same format. SDL takes the straight-alpha sprite; pixman the same pixels
// premultiplied (its proper input, so it may skip clear pixels as we do); ours keeps the sprite's
// display-format copy and run table between drawings, as the game does. Before timing, our output is
// compared with the exact model of our surface arithmetic, and each peer's with the ideal result.
// Flags: --rounds=N --turn_ms=M, and Google Benchmark's (--benchmark_filter=...).
#include "render/DDImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisplayApp.h"
#include "BenchPixels.h"
#include "BenchSupport.h"
#include "platform/DirectDraw.h"
#include "platform/Window.h"
#include "render/DDInterface.h"
#include "render/SharedImage.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;
using BenchSupport::Premultiplied;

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

// Blob sprites, or opaque.
std::vector<uint32_t> MakePixels(bool sprite, int w, int h)
{
    return BenchSupport::PatternPixels(w, h, [sprite](int x, int y) { return sprite ? BenchSupport::BlobAlpha(x, y) : 255u; });
}

const std::vector<uint32_t>& Background()
{
    static const std::vector<uint32_t> px = MakePixels(false, kScreenW, kScreenH);
    return px;
}

const std::vector<uint32_t>& SourcePixels(const WorkInfo& info)
{
    static const std::vector<uint32_t> full = MakePixels(true, kScreenW, kScreenH);
    static const std::vector<uint32_t> half = MakePixels(true, kScreenW / 2, kScreenH / 2);
    return info.srcW == kScreenW ? full : half;
}

// --- Models --------------------------------------------------------------------------------------------

// A destination as its pixels lie in memory: X8R8G8B8 or R5G6B5 values, rows `pitch` bytes apart.
struct SurfaceView {
    const uint8_t* base = nullptr;
    int pitch = 0;
    Depth depth = Depth::Bits32;

    uint32_t At(int x, int y) const
    {
        const uint8_t* p = base + static_cast<ptrdiff_t>(y) * pitch;
        if (depth == Depth::Bits16) {
            uint16_t v;
            std::memcpy(&v, p + 2 * x, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        return v;
    }
};

// Red, green and blue of a surface value, in the surface's own steps.
void Channels(uint32_t v, Depth depth, int (&c)[3])
{
    if (depth == Depth::Bits16) {
        c[0] = static_cast<int>(v >> 11 & 31);
        c[1] = static_cast<int>(v >> 5 & 63);
        c[2] = static_cast<int>(v & 31);
    } else {
        c[0] = static_cast<int>(v >> 16 & 255);
        c[1] = static_cast<int>(v >> 8 & 255);
        c[2] = static_cast<int>(v & 255);
    }
}
int BitsOf(Depth depth, int channel) { return depth == Depth::Bits16 ? (channel == 1 ? 6 : 5) : 8; }

// Our exact arithmetic for one channel, in the surface's steps: the sprite's display-format copy holds
// c (a + 1) >> 8 cut to the channel's bits; d is the destination channel, a the sprite's alpha.
int ExactModel(const WorkInfo& info, int d, uint32_t c, uint32_t a, int bits)
{
    const int s = static_cast<int>(((c * (a + 1)) >> 8) >> (8 - bits));
    const int top = (1 << bits) - 1;
    const int keep = static_cast<int>(256 - a);
    switch (info.work) {
    case Work::SpriteAlpha:
        if (a == 0)
            return d;
        if (a == 255)
            return s;
        // 5-6-5 weighs the destination with 5 bits of the inverse alpha.
        return info.depth == Depth::Bits16 ? ((d * (keep >> 3)) >> 5) + s : ((d * keep) >> 8) + s;
    case Work::Additive: return std::min(d + s, top);
    case Work::Stretch2xFast: return a == 0 ? d : ((d * keep) >> 8) + s;
    }
    return d;
}

// The ideal result in real numbers, on the 8-bit scale, from the destination as the surface holds it.
double IdealModel(const WorkInfo& info, double d8, uint32_t c, uint32_t a)
{
    const double alpha = a / 255.0;
    if (info.work == Work::Additive)
        return std::min(255.0, d8 + c * alpha);
    return c * alpha + d8 * (1 - alpha);
}

// The slack against the ideal, in the surface's steps: 3 levels per channel at 8 bits; at 5 or 6 bits
// the same 3 levels scaled down, plus the one step a packer drops when it cuts 8 bits to the surface's.
double Slack(int bits)
{
    const int top = (1 << bits) - 1;
    return 3.0 * top / 255.0 + (bits < 8 ? 1.0 : 0.0);
}

// Compares an output with the models. Ours (`exact`) must match the model of our arithmetic to the bit;
// its distance from the ideal is only measured (`worst`) and shown, since that distance is our
// arithmetic's own: on 5-6-5 the sprite blend weighs the destination with 5 bits of the inverse alpha and
// cuts twice, and lands up to 3 steps from the ideal where the peers stay within about one. Peers do the
// same blend in their own arithmetic and must come within the slack of the ideal.
std::string CheckOutput(const WorkInfo& info, const SurfaceView& out, bool exact, double* worst = nullptr)
{
    const std::vector<uint32_t>& src = SourcePixels(info);
    const std::vector<uint32_t>& bg = Background();
    const bool stretch = info.work == Work::Stretch2xFast;
    double farthest = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const uint32_t d = bg[static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x)];
            const int sx = stretch ? x / 2 : x, sy = stretch ? y / 2 : y;
            const uint32_t s = src[static_cast<size_t>(sy) * static_cast<size_t>(info.srcW) + static_cast<size_t>(sx)];
            const uint32_t a = s >> 24;
            const uint32_t value = out.At(x, y);
            int got[3];
            Channels(value, info.depth, got);
            for (int k = 0; k < 3; ++k) {
                const int bits = BitsOf(info.depth, k);
                const int top = (1 << bits) - 1;
                const int shift = 16 - 8 * k;
                // The background as the surface holds it: each channel cut to the surface's bits.
                const int dc = static_cast<int>((d >> shift & 255) >> (8 - bits));
                const uint32_t sc = s >> shift & 255;
                const double ideal = IdealModel(info, dc * 255.0 / top, sc, a) * top / 255.0;
                const double off = std::fabs(got[k] - ideal);
                farthest = std::max(farthest, off);
                char text[128];
                if (exact) {
                    const int want = ExactModel(info, dc, sc, a, bits);
                    if (got[k] != want) {
                        std::snprintf(text, sizeof text, "pixel %d,%d is %08X, channel %d is %d, the model says %d", x,
                                      y, value, k, got[k], want);
                        return text;
                    }
                } else if (off > Slack(bits)) {
                    std::snprintf(text, sizeof text, "pixel %d,%d is %08X, channel %d %.2f steps from the ideal", x, y,
                                  value, k, off);
                    return text;
                }
            }
        }
    if (worst)
        *worst = farthest;
    return std::string();
}

// --- Our display ---------------------------------------------------------------------------------------

// A small windowed screen: the surfaces the bench draws on are its own.
struct BenchApp : BenchSupport::DisplayBenchApp {
    BenchApp() : DisplayBenchApp(64, 48) {}
};

// One windowed display on a desktop of each depth, alive for the whole run; the surfaces it makes take
// its format.
struct Display {
    explicit Display(Depth depth)
    {
        plat::DirectDrawTestConfig config;
        if (depth == Depth::Bits16) {
            config.desktopFormat.dwRGBBitCount = 16;
            config.desktopFormat.dwRBitMask = 0xF800;
            config.desktopFormat.dwGBitMask = 0x07E0;
            config.desktopFormat.dwBBitMask = 0x001F;
        }
        plat::SetDirectDrawTestConfig(config);
        window = plat::CreateBareWindow("bench", 0, 0, 64, 48, false);
        display = std::make_unique<Vyrn::DDInterface>(&app);
        app.m_display = display.get();
        ready = window && display->Init(window, true) == Vyrn::RESULT_OK;
        plat::ResetDirectDrawTestConfig();
    }
    ~Display()
    {
        display.reset();
        app.m_display = nullptr;
        if (window)
            plat::DestroyBareWindow(window);
    }
    BenchApp app;
    plat::HWND window = nullptr;
    std::unique_ptr<Vyrn::DDInterface> display;
    bool ready = false;
};

Display& DisplayOf(Depth depth)
{
    static Display bits32(Depth::Bits32);
    static Display bits16(Depth::Bits16);
    return depth == Depth::Bits16 ? bits16 : bits32;
}

// --- Contenders ----------------------------------------------------------------------------------------

Contender Ours(const WorkInfo& info)
{
    Display& display = DisplayOf(info.depth);
    Contender c;
    c.name = "ours";
    if (!display.ready) {
        c.unavailable = "display set-up failed";
        return c;
    }
    struct State {
        explicit State(Display& d) : dest(d.display.get()), src(&d.app) {}
        Vyrn::DDImage dest;
        Vyrn::MemoryImage src;
        std::vector<uint8_t> clean; // the surface as the background left it
    };
    auto st = std::make_shared<State>(display);
    st->dest.SetBits(Background().data(), kScreenW, kScreenH);
    const std::vector<uint32_t>& pixels = SourcePixels(info);
    st->src.SetBits(pixels.data(), info.srcW, info.srcH);
    const bool is16 = info.depth == Depth::Bits16;
    if (!st->dest.CreateSurfaceFromBits() || !st->dest.LockSurface()) {
        c.unavailable = "no surface";
        return c;
    }
    const plat::DDSURFACEDESC& desc = st->dest.m_LockDesc;
    const bool formatRight = desc.ddpfPixelFormat.dwRGBBitCount == (is16 ? 16u : 32u) &&
                             desc.ddpfPixelFormat.dwGBitMask == (is16 ? 0x07E0u : 0xFF00u);
    st->clean.assign(static_cast<const uint8_t*>(desc.lpSurface),
                     static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(desc.lPitch) * kScreenH);
    st->dest.UnlockSurface();
    if (!formatRight) {
        c.unavailable = "the surface is not of the display's depth";
        return c;
    }
    c.reset = [st] {
        if (!st->dest.LockSurface())
            return;
        std::memcpy(st->dest.m_LockDesc.lpSurface, st->clean.data(), st->clean.size());
        st->dest.UnlockSurface();
    };
    c.draw = [st, info] {
        const Vyrn::Rect screen(0, 0, kScreenW, kScreenH);
        const Vyrn::Rect whole(0, 0, info.srcW, info.srcH);
        switch (info.work) {
        case Work::SpriteAlpha: st->dest.Blt(&st->src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL); break;
        case Work::Additive: st->dest.Blt(&st->src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_ADDITIVE); break;
        case Work::Stretch2xFast:
            st->dest.StretchBlt(&st->src, screen, whole, screen, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL, true);
            break;
        }
        benchmark::DoNotOptimize(st->dest.m_pSurface);
    };
    c.check = [st, info] {
        if (!st->dest.LockSurface())
            return std::string("the surface cannot be locked");
        const SurfaceView view{static_cast<const uint8_t*>(st->dest.m_LockDesc.lpSurface),
                               static_cast<int>(st->dest.m_LockDesc.lPitch), info.depth};
        double worst = 0;
        const std::string problem = CheckOutput(info, view, true, &worst);
        st->dest.UnlockSurface();
        if (problem.empty())
            std::printf("%s: ours matches the model of our arithmetic; at most %.2f steps from the ideal (peers are "
                        "held to %.2f%s)\n",
                        info.name, worst, Slack(BitsOf(info.depth, 0)),
                        info.depth == Depth::Bits16 ? " at 5 bits, 1.74 at 6" : "");
        return problem;
    };
    return c;
}

Contender Sdl(const WorkInfo& info)
{
    const bool is16 = info.depth == Depth::Bits16;
    struct State {
        std::vector<uint32_t> pixels;
        std::vector<uint8_t> clean;
        SDL_Surface* dest = nullptr;
        SDL_Surface* src = nullptr;
        ~State()
        {
            SDL_FreeSurface(src);
            SDL_FreeSurface(dest);
        }
    };
    auto st = std::make_shared<State>();
    st->dest = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, is16 ? 16 : 32,
                                              is16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    // The background goes in converted to the destination's format, as ours does.
    std::vector<uint32_t> background = Background();
    SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormatFrom(background.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(bg, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(bg, nullptr, st->dest, nullptr);
    SDL_FreeSurface(bg);
    const auto* destPixels = static_cast<const uint8_t*>(st->dest->pixels);
    st->clean.assign(destPixels, destPixels + static_cast<size_t>(st->dest->pitch) * kScreenH);
    st->pixels = SourcePixels(info);
    st->src = SDL_CreateRGBSurfaceWithFormatFrom(st->pixels.data(), info.srcW, info.srcH, 32, info.srcW * 4,
                                                 SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(st->src, info.work == Work::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    Contender c;
    c.name = "sdl";
    c.reset = [st] { std::memcpy(st->dest->pixels, st->clean.data(), st->clean.size()); };
    c.draw = [st, info] {
        SDL_Rect screen{0, 0, kScreenW, kScreenH};
        if (info.work == Work::Stretch2xFast)
            SDL_BlitScaled(st->src, nullptr, st->dest, &screen);
        else
            SDL_BlitSurface(st->src, nullptr, st->dest, nullptr);
        benchmark::DoNotOptimize(st->dest->pixels);
    };
    c.check = [st, info] {
        const SurfaceView view{static_cast<const uint8_t*>(st->dest->pixels), st->dest->pitch, info.depth};
        return CheckOutput(info, view, false);
    };
    return c;
}

Contender Pixman(const WorkInfo& info)
{
    const bool is16 = info.depth == Depth::Bits16;
    const int pitch = kScreenW * (is16 ? 2 : 4);
    struct State {
        std::vector<uint32_t> pixels;
        std::vector<uint32_t> destPixels; // 16-bit destinations use half of it
        std::vector<uint32_t> clean;
        pixman_image_t* dest = nullptr;
        pixman_image_t* src = nullptr;
        ~State()
        {
            if (src)
                pixman_image_unref(src);
            if (dest)
                pixman_image_unref(dest);
        }
    };
    auto st = std::make_shared<State>();
    st->destPixels.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
    st->dest = pixman_image_create_bits(is16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, kScreenW, kScreenH,
                                        st->destPixels.data(), pitch);
    // The background goes in converted to the destination's format, as ours does.
    std::vector<uint32_t> background = Background();
    pixman_image_t* bg = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, background.data(), kScreenW * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, st->dest, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
    pixman_image_unref(bg);
    st->clean = st->destPixels;
    st->pixels = Premultiplied(SourcePixels(info));
    st->src = pixman_image_create_bits(PIXMAN_a8r8g8b8, info.srcW, info.srcH, st->pixels.data(), info.srcW * 4);
    const pixman_op_t op = info.work == Work::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    if (info.work == Work::Stretch2xFast) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(st->src, &t);
        pixman_image_set_filter(st->src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    Contender c;
    c.name = "pixman";
    c.reset = [st] { st->destPixels = st->clean; };
    c.draw = [st, op] {
        pixman_image_composite32(op, st->src, nullptr, st->dest, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(st->destPixels.data());
    };
    c.check = [st, info, pitch] {
        return CheckOutput(info,
                           SurfaceView{reinterpret_cast<const uint8_t*>(st->destPixels.data()), pitch, info.depth},
                           false);
    };
    return c;
}

// --- A colourised blit of a smooth-alpha picture ------------------------------------------------------

// A fog's picture: every alpha from clear to opaque and back in soft waves (no run of one alpha class
// to skip through), drawn in white at half alpha over the opaque background, as the menu draws its fog.
const std::vector<uint32_t>& FogPixels()
{
    static const std::vector<uint32_t> px = BenchSupport::PatternPixels(kScreenW, kScreenH, [](int x, int y) {
        const double wave = 0.5 + 0.25 * std::sin(x * 0.031) + 0.25 * std::cos(y * 0.047 + x * 0.007);
        return static_cast<uint32_t>(std::lround(std::clamp(wave, 0.0, 1.0) * 255));
    });
    return px;
}
constexpr uint32_t kFogColourAlpha = 128;

// Compares a 32-bit output of the fog's blit: ours with the arithmetic of its grey path to the bit, a
// peer within 3 levels of the ideal.
std::string CheckFog(const uint32_t* out, int pitchPixels, bool exact)
{
    const std::vector<uint32_t>& src = FogPixels();
    const std::vector<uint32_t>& bg = Background();
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
            const uint32_t s = src[i], d = bg[i], got = out[static_cast<size_t>(y) * static_cast<size_t>(pitchPixels) + static_cast<size_t>(x)];
            const uint32_t a = (s >> 24) * kFogColourAlpha / 255;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = s >> shift & 255, dc = d >> shift & 255, gc = got >> shift & 255;
                uint32_t want = dc;
                if (a != 0) {
                    if (shift == 16) // red: the grey first, one truncation of the sum
                        want = ((sc * 255 >> 8) * a + dc * (256 - a)) >> 8;
                    else if (shift == 8) // green: the grey after the alpha
                        want = ((sc * a * 255 >> 8) + dc * (256 - a)) >> 8;
                    else // blue: each term truncated
                        want = (((sc * 255 >> 8) * a) >> 8) + ((dc * (256 - a)) >> 8);
                }
                const double ideal = sc * (a / 255.0) + dc * (1 - a / 255.0);
                if ((exact && gc != want) || (!exact && std::fabs(gc - ideal) > 3.0)) {
                    char text[128];
                    std::snprintf(text, sizeof text, "pixel %d,%d is %08X, the %s says %u in bits %d", x, y, got,
                                  exact ? "model" : "ideal", exact ? want : static_cast<uint32_t>(ideal), shift);
                    return text;
                }
            }
        }
    return std::string();
}

Contender FogOurs()
{
    struct State {
        Vyrn::MemoryImage dest{nullptr}, src{nullptr};
    };
    auto st = std::make_shared<State>();
    st->src.SetBits(FogPixels().data(), kScreenW, kScreenH);
    Contender c;
    c.name = "ours";
    c.reset = [st] { st->dest.SetBits(Background().data(), kScreenW, kScreenH); };
    c.draw = [st] {
        st->dest.Blt(&st->src, 0, 0, Vyrn::Rect(0, 0, kScreenW, kScreenH),
                     Vyrn::Color(255, 255, 255, static_cast<int>(kFogColourAlpha)), Vyrn::DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(st->dest.mBits.get());
    };
    c.check = [st] { return CheckFog(st->dest.GetBits(), kScreenW, true); };
    return c;
}

Contender FogSdl()
{
    struct State {
        std::vector<uint32_t> pixels;
        SDL_Surface* dest = nullptr;
        SDL_Surface* src = nullptr;
        ~State()
        {
            SDL_FreeSurface(src);
            SDL_FreeSurface(dest);
        }
    };
    auto st = std::make_shared<State>();
    st->dest = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
    st->pixels = FogPixels();
    st->src = SDL_CreateRGBSurfaceWithFormatFrom(st->pixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                 SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(st->src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(st->src, static_cast<Uint8>(kFogColourAlpha));
    Contender c;
    c.name = "sdl";
    c.reset = [st] {
        for (int y = 0; y < kScreenH; ++y)
            std::memcpy(static_cast<uint8_t*>(st->dest->pixels) + static_cast<ptrdiff_t>(y) * st->dest->pitch,
                        Background().data() + static_cast<size_t>(y) * kScreenW, kScreenW * 4);
    };
    c.draw = [st] {
        SDL_BlitSurface(st->src, nullptr, st->dest, nullptr);
        benchmark::DoNotOptimize(st->dest->pixels);
    };
    c.check = [st] { return CheckFog(static_cast<const uint32_t*>(st->dest->pixels), st->dest->pitch / 4, false); };
    return c;
}

Contender FogPixman()
{
    struct State {
        std::vector<uint32_t> pixels, destPixels;
        pixman_image_t* dest = nullptr;
        pixman_image_t* src = nullptr;
        pixman_image_t* mask = nullptr;
        ~State()
        {
            for (pixman_image_t* image : {src, dest, mask})
                if (image)
                    pixman_image_unref(image);
        }
    };
    auto st = std::make_shared<State>();
    st->destPixels = Background();
    st->dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH, st->destPixels.data(), kScreenW * 4);
    st->pixels = Premultiplied(FogPixels());
    st->src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, st->pixels.data(), kScreenW * 4);
    const pixman_color_t half{0xFFFF, 0xFFFF, 0xFFFF, static_cast<uint16_t>(kFogColourAlpha * 257)};
    st->mask = pixman_image_create_solid_fill(&half);
    Contender c;
    c.name = "pixman";
    c.reset = [st] { std::copy(Background().begin(), Background().end(), st->destPixels.begin()); };
    c.draw = [st] {
        pixman_image_composite32(PIXMAN_OP_OVER, st->src, st->mask, st->dest, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(st->destPixels.data());
    };
    c.check = [st] { return CheckFog(st->destPixels.data(), kScreenW, false); };
    return c;
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    for (const WorkInfo& info : kWork)
        cases.push_back({info.name, {Ours(info), Sdl(info), Pixman(info)}});
    // A memory picture's colourised blit: held to 1.5 times pixman's.
    cases.push_back({"GreyColouredFog32", {FogOurs(), FogSdl(), FogPixman()}, 0, {{"ours", "pixman", 1.5}}});
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunCases(argc, argv, MakeCases);
}
