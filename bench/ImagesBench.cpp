// Memory image drawing against SDL2's surface blitters and pixman's composites, on the same work in the
// same binary, into a 1024 x 768 32-bit destination: opaque blit, alpha blits (sprite-like and random
// alpha), additive and colourised blits, 2x stretches (nearest and filtered) and a 30-degree rotation.
// pixman is given premultiplied pixels, its proper input (so it may skip clear pixels as we do).
// Before timing, our output is compared with the exact model of our arithmetic where the bench has one,
// and every peer doing the same blend with the ideal result (a few steps of rounding allowed). The
// alpha, additive and colourised blits are measured at the SSE2 level too, and pixman's sprite blit
// is timed right after each of our drawings against its time in a clean vector state.
// Flags: --rounds=N --turn_ms=M --level=Portable|Sse2|Avx2, and Google Benchmark's (--benchmark_filter=...).
#include "render/BlendMath.h"
#include "render/MemoryImage.h"
#include "render/MemoryImageSimd.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchPixels.h"
#include "BenchSupport.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;
using BenchSupport::Premultiplied;
using namespace Vyrn::Blend;

// Size of the destination and also of the sources for the unscaled blits, so those cover the
// screen one to one. CheckOutput walks exactly this area, and each peer's row stride is taken from
// this width times 4 bytes.
constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
// Side of the square sprite that is rotated. All three contenders centre it on the screen, so its
// top left corner before turning is at ((1024 - 512) / 2, (768 - 512) / 2) = (256, 128).
constexpr int kRotSize = 512;

enum class Source { Opaque, Sprite, RandomAlpha };

// Pixels of each kind of source, the same for every peer (straight alpha).
std::vector<uint32_t> MakePixels(Source kind, int w, int h)
{
    // The fixed seed makes every call with the same arguments give the same pixels. CheckOutput
    // relies on this: it builds the source again instead of getting it from the contender it
    // checks.
    std::mt19937 rng(7);
    return BenchSupport::PatternPixels(w, h, [&](int x, int y) -> uint32_t {
        if (kind == Source::RandomAlpha)
            return rng() & 255;
        return kind == Source::Sprite ? BenchSupport::BlobAlpha(x, y) : 255u;
    });
}

const std::vector<uint32_t>& Background()
{
    // Built on the first call and shared from then on. Contenders restore their destination from
    // it before drawing and CheckOutput reads it as the "before" picture, so it must stay
    // unchanged for the whole run.
    static const std::vector<uint32_t> px = MakePixels(Source::Opaque, kScreenW, kScreenH);
    return px;
}

// The value of each enumerator is its index into kWork, and MakeCases casts loop indices back to
// Work. A new work therefore needs its row at the same position in the table.
enum class Work { Opaque, SpriteAlpha, RandomAlpha, Additive, Colourised, StretchFast, StretchFiltered, Rotate30 };

struct WorkInfo {
    const char* name;
    Source source;
    int srcW, srcH;
};
// Rows stand in the order of Work. The stretches start from half the screen size in both
// directions, 512 x 384, which gives the factor of two that SourceAt and the pixman transform
// assume.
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

// ExactModel repeats these four numbers as its own constants, so a change here has to be made
// there too, or the colourised check will report differences.
const Vyrn::Color kTint(255, 200, 100, 200);
// In radians, for our rotation and pixman's. SDL takes degrees and is given a literal 30.0 in its
// draw, so the two must be changed together.
const double kAngle = 30.0 * 3.14159265358979323846 / 180.0;

// --- Models --------------------------------------------------------------------------------------------

// The source pixel that lands on destination pixel (x, y), or nothing.
bool SourceAt(Work work, const std::vector<uint32_t>& src, int x, int y, uint32_t& s)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    // Halving with integer division picks the nearest source pixel for a 2x stretch: destination
    // columns 4 and 5 both read source column 2. All other works map straight through, which is
    // right only for the unscaled blits; the filtered stretch and the rotation have no model, so
    // their result here is not used for comparison.
    const int sx = work == Work::StretchFast ? x / 2 : x, sy = work == Work::StretchFast ? y / 2 : y;
    if (sx >= info.srcW || sy >= info.srcH)
        return false;
    s = src[static_cast<size_t>(sy) * static_cast<size_t>(info.srcW) + static_cast<size_t>(sx)];
    return true;
}

// Our exact arithmetic for one pixel over the (opaque) background; false where the bench has no model.
bool ExactModel(Work work, uint32_t d, uint32_t s, uint32_t& out)
{
    const uint32_t a = s >> 24;
    switch (work) {
    case Work::Opaque: out = s; return true;
    case Work::SpriteAlpha:
    // Clear pixels leave the destination untouched and opaque ones are copied whole, so the blend
    // formula runs only for alpha 1 to 254.
    case Work::RandomAlpha: out = a == 0 ? d : (a == 255 ? s : SourceOverSplitBlue(d, s)); return true;
    // Unlike the plain blit, there is no shortcut for alpha 255 here: opaque pixels go through the
    // blend formula as well, and the exact comparison depends on that difference.
    case Work::StretchFast: out = a == 0 ? d : SourceOverSplitBlue(d, s); return true;
    case Work::Additive:
        // Destination alpha is kept, and each source channel is scaled by alpha with a shift by 8
        // instead of a division by 255. A channel of 255 at alpha 255 thus contributes 255 * 255
        // >> 8 = 254, one less than the ideal and well inside the slack.
        out = (d & 0xFF000000u) | AddClamp(Red(d), Red(s) * a >> 8) << 16 | AddClamp(Green(d), Green(s) * a >> 8) << 8 |
              AddClamp(Blue(d), Blue(s) * a >> 8);
        return true;
    case Work::Colourised: {
        const uint32_t cR = 255, cG = 200, cB = 100, cA = 200;
        // The tint's alpha scales the pixel's alpha, rounding down. Alpha 255 becomes 200, alpha 2
        // becomes 400 / 255 = 1, and alpha 1 becomes 0, which counts as clear and leaves the
        // destination as it is.
        const uint32_t ta = a * cA / 255;
        if (ta == 0) {
            out = d;
            return true;
        }
        // The entry packs two values: the low byte is the source weight f, and the bits above it
        // are the alpha written to the result. The destination weight is 256 - f, so the two
        // weights add up to 256.
        const uint32_t entry = SourceOverEntry(ta, d >> 24);
        const uint32_t f = entry & 0xFF, k = 256 - f;
        // The three channels round at different points, and the exact check needs each as written.
        // Red adds at full precision and shifts once, green drops 8 bits after tinting, and blue
        // shifts both terms before adding. With f = 128 and blue 255 on both sides, blue gives 49
        // + 127 = 176, where a single shift at the end would give 177.
        const uint32_t r = (Red(s) * f * cR + 256 * Red(d) * k) >> 16;
        const uint32_t g = ((Green(s) * f * cG >> 8) + Green(d) * k) >> 8;
        const uint32_t b = (Blue(s) * f * cB >> 16) + (Blue(d) * k >> 8);
        out = Pack(entry >> 8, r, g, b);
        return true;
    }
    default: return false;
    }
}

// The ideal result in real numbers for the works every peer does the same way; false elsewhere.
bool IdealModel(Work work, uint32_t d, uint32_t s, double (&out)[3])
{
    // Works in straight alpha from 0 to 1 with no rounding. Only the three colour channels are
    // produced, so a peer's destination alpha is not judged by this model.
    const double a = (s >> 24) / 255.0;
    const double sc[3] = {double(Red(s)), double(Green(s)), double(Blue(s))};
    const double dc[3] = {double(Red(d)), double(Green(d)), double(Blue(d))};
    for (int c = 0; c < 3; ++c) {
        switch (work) {
        case Work::Opaque: out[c] = sc[c]; break;
        case Work::SpriteAlpha:
        case Work::RandomAlpha:
        case Work::StretchFast: out[c] = sc[c] * a + dc[c] * (1 - a); break;
        case Work::Additive: out[c] = std::min(255.0, dc[c] + sc[c] * a); break;
        // Leaves on the first channel, before anything is written to out, so the caller's values
        // stay as they were.
        default: return false;
        }
    }
    return true;
}

// Compares an output with the models: exact for ours, the ideal within `slack` for everyone.
std::string CheckOutput(Work work, const uint32_t* pixels, bool exact)
{
    // Returns an empty string when the output passes, otherwise a text about the first pixel that
    // fails in row order. The exact comparison covers all 32 bits including alpha, the ideal one
    // only red, green and blue.
    const WorkInfo& info = kWork[static_cast<int>(work)];
    const std::vector<uint32_t> src = MakePixels(info.source, info.srcW, info.srcH);
    const std::vector<uint32_t>& bg = Background();
    // Largest allowed distance per colour channel, in steps of 0 to 255. It has to cover the
    // different roundings of all contenders, including the loss from blending premultiplied
    // pixels.
    constexpr double kSlack = 3.0;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const size_t i = static_cast<size_t>(y) * kScreenW + static_cast<size_t>(x);
            uint32_t s;
            const uint32_t d = bg[i];
            uint32_t want = d;
            // Starts as the plain background, the expected result wherever no source pixel lands.
            double ideal[3] = {double(Red(d)), double(Green(d)), double(Blue(d))};
            bool haveIdeal = true;
            if (SourceAt(work, src, x, y, s)) {
                // Once a work turns out to have no exact model, the exact comparison is switched
                // off for the rest of the image. The ideal model still gets its chance below.
                if (exact && !ExactModel(work, d, s, want))
                    exact = false;
                haveIdeal = IdealModel(work, d, s, ideal);
                // With neither model there is nothing to compare, so the filtered stretch and the
                // rotation leave at the first pixel, as do the peers' colourised blits. Our own
                // colourised blit stays in the loop because its exact model exists.
                if (!haveIdeal && !exact)
                    return std::string(); // no model of this work here: its tests hold it to one
            }
            if (exact && pixels[i] != want) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d is %08X, the model says %08X", x, y, pixels[i], want);
                return text;
            }
            if (!haveIdeal)
                continue;
            const uint32_t got = pixels[i];
            const double have[3] = {double(Red(got)), double(Green(got)), double(Blue(got))};
            for (int c = 0; c < 3; ++c)
                if (std::fabs(have[c] - ideal[c]) > kSlack) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel %d,%d is %08X, %.1f away from the ideal", x, y, got,
                                  std::fabs(have[c] - ideal[c]));
                    return text;
                }
        }
    return std::string();
}

// --- Contenders ----------------------------------------------------------------------------------------

// Our drawing of a work at a vector level (the level in force otherwise is put back after it).
Contender Ours(Work work, Vyrn::Simd::Level level)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    struct State {
        Vyrn::MemoryImage dest{nullptr}, src{nullptr};
    };
    // The closures below share this state, so the images live as long as any copy of the
    // contender. The source is filled once here, outside the drawing; the destination gets its
    // pixels only in reset, which must therefore run before draw and check.
    auto st = std::make_shared<State>();
    const std::vector<uint32_t> pixels = MakePixels(info.source, info.srcW, info.srcH);
    st->src.SetBits(pixels.data(), info.srcW, info.srcH);
    Contender c;
    c.name = std::string("ours-") + Vyrn::Simd::Name(level);
    c.reset = [st] { st->dest.SetBits(Background().data(), kScreenW, kScreenH); };
    c.draw = [st, work, info, level] {
        const Vyrn::Simd::Level before = Vyrn::Simd::Current();
        // The level is global to the drawing code, so it is chosen inside each draw. That lets
        // contenders of different levels take turns in one run, and restoring it afterwards keeps
        // one from changing the next.
        Vyrn::Simd::Select(level);
        const Vyrn::Rect screen(0, 0, kScreenW, kScreenH);
        const Vyrn::Rect whole(0, 0, info.srcW, info.srcH);
        switch (work) {
        case Work::Opaque:
        case Work::SpriteAlpha:
        case Work::RandomAlpha: st->dest.Blt(&st->src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL); break;
        case Work::Additive: st->dest.Blt(&st->src, 0, 0, whole, Vyrn::gColorWhite, Vyrn::DRAWMODE_ADDITIVE); break;
        case Work::Colourised: st->dest.Blt(&st->src, 0, 0, whole, kTint, Vyrn::DRAWMODE_NORMAL); break;
        case Work::StretchFast:
        case Work::StretchFiltered:
            st->dest.StretchBlt(&st->src, screen, whole, screen, Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL,
                                work == Work::StretchFast);
            break;
        case Work::Rotate30:
            // The sprite turns about its own middle (256, 256), which this position puts at the
            // screen's centre (512, 384), the same pivot the peers use.
            st->dest.BltRotated(&st->src, (kScreenW - kRotSize) / 2.0f, (kScreenH - kRotSize) / 2.0f, whole, screen,
                                Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL, kAngle, kRotSize / 2.0f, kRotSize / 2.0f);
            break;
        }
        // Makes the compiler treat the pixels as used, so the drawing can't be dropped as dead
        // work.
        benchmark::DoNotOptimize(st->dest.mBits.get());
        Vyrn::Simd::Select(before);
    };
    c.check = [st, work] { return CheckOutput(work, st->dest.GetBits(), true); };
    return c;
}

Contender Sdl(Work work)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    // The SDL surfaces wrap the two vectors without copying them, so the vectors must outlive the
    // surfaces and never reallocate. The destructor body runs before the members are destroyed,
    // which keeps the pixels alive while the surfaces are freed.
    struct State {
        std::vector<uint32_t> destPixels = Background();
        std::vector<uint32_t> pixels;
        SDL_Surface* dest = nullptr;
        SDL_Surface* src = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        ~State()
        {
            // The order matters: destroying a renderer also destroys its textures, so the texture
            // goes first, and the renderer goes before the surface it draws into.
            if (texture)
                SDL_DestroyTexture(texture);
            if (renderer)
                SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(src);
            SDL_FreeSurface(dest);
        }
    };
    auto st = std::make_shared<State>();
    st->pixels = MakePixels(info.source, info.srcW, info.srcH);
    st->dest = SDL_CreateRGBSurfaceWithFormatFrom(st->destPixels.data(), kScreenW, kScreenH, 32, kScreenW * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
    st->src = SDL_CreateRGBSurfaceWithFormatFrom(st->pixels.data(), info.srcW, info.srcH, 32, info.srcW * 4,
                                                 SDL_PIXELFORMAT_ARGB8888);
    // Set for the opaque work as well, because SDL gives surfaces with an alpha channel blending
    // by default, and the opaque blit would then measure a blend instead of a copy.
    SDL_SetSurfaceBlendMode(st->src, work == Work::Opaque     ? SDL_BLENDMODE_NONE
                                     : work == Work::Additive ? SDL_BLENDMODE_ADD
                                                              : SDL_BLENDMODE_BLEND);
    if (work == Work::Colourised) {
        SDL_SetSurfaceColorMod(st->src, kTint.m_red, kTint.m_green, kTint.m_blue);
        SDL_SetSurfaceAlphaMod(st->src, kTint.m_alpha);
    }
    if (work == Work::Rotate30) {
        st->renderer = SDL_CreateSoftwareRenderer(st->dest);
        // SDL2 reads this hint when a texture is created, so it has to be set before the next call
        // to get filtered sampling.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        st->texture = SDL_CreateTextureFromSurface(st->renderer, st->src);
        SDL_SetTextureBlendMode(st->texture, SDL_BLENDMODE_BLEND);
    }
    Contender c;
    c.name = "sdl";
    // The vectors have the same size, so the assignment reuses the buffer that the surface points
    // to. A different size could move it and leave the surface with a stale pointer.
    c.reset = [st] { st->destPixels = Background(); };
    c.draw = [st, work] {
        // Built anew for each draw because SDL writes the clipped rectangle back into the one
        // passed to SDL_BlitScaled.
        SDL_Rect screen{0, 0, kScreenW, kScreenH};
        SDL_Rect rotDest{(kScreenW - kRotSize) / 2, (kScreenH - kRotSize) / 2, kRotSize, kRotSize};
        switch (work) {
        case Work::StretchFast: SDL_BlitScaled(st->src, nullptr, st->dest, &screen); break;
        case Work::StretchFiltered: SDL_SoftStretchLinear(st->src, nullptr, st->dest, &screen); break; // no blending
        case Work::Rotate30:
            SDL_RenderCopyEx(st->renderer, st->texture, nullptr, &rotDest, 30.0, nullptr, SDL_FLIP_NONE);
            // The renderer may queue its commands, so without the flush the rotation could happen
            // outside this draw, or not before the check.
            SDL_RenderFlush(st->renderer);
            break;
        default: SDL_BlitSurface(st->src, nullptr, st->dest, nullptr); break;
        }
        benchmark::DoNotOptimize(st->destPixels.data());
    };
    c.check = [st, work] { return CheckOutput(work, st->destPixels.data(), false); };
    return c;
}

Contender Pixman(Work work)
{
    const WorkInfo& info = kWork[static_cast<int>(work)];
    // As with SDL, the pixman images use the vectors' memory directly, so the buffers must stay in
    // place while the images exist. The mask is made only for the colourised work and tested
    // before its release, since pixman_image_unref doesn't accept null.
    struct State {
        std::vector<uint32_t> destPixels = Background();
        std::vector<uint32_t> pixels;
        pixman_image_t* dest = nullptr;
        pixman_image_t* src = nullptr;
        pixman_image_t* mask = nullptr;
        ~State()
        {
            if (mask)
                pixman_image_unref(mask);
            pixman_image_unref(src);
            pixman_image_unref(dest);
        }
    };
    auto st = std::make_shared<State>();
    st->pixels = Premultiplied(MakePixels(info.source, info.srcW, info.srcH));
    st->dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, st->destPixels.data(), kScreenW * 4);
    st->src = pixman_image_create_bits(PIXMAN_a8r8g8b8, info.srcW, info.srcH, st->pixels.data(), info.srcW * 4);
    pixman_op_t op = PIXMAN_OP_OVER;
    if (work == Work::Opaque)
        op = PIXMAN_OP_SRC;
    else if (work == Work::Additive)
        op = PIXMAN_OP_ADD;
    if (work == Work::Colourised) {
        // A solid mask of the tint, premultiplied like every pixman colour, per channel.
        auto channel = [](int c) { return static_cast<uint16_t>(c * kTint.m_alpha / 255 * 257); };
        const pixman_color_t tint{channel(kTint.m_red), channel(kTint.m_green), channel(kTint.m_blue),
                                  static_cast<uint16_t>(kTint.m_alpha * 257)};
        st->mask = pixman_image_create_solid_fill(&tint);
        // Makes each mask channel scale the matching source channel. Without it only the mask's
        // alpha would count and the tint's colour would be lost.
        pixman_image_set_component_alpha(st->mask, 1);
    }
    int dstX = 0, dstY = 0, w = kScreenW, h = kScreenH;
    if (work == Work::StretchFast || work == Work::StretchFiltered) {
        pixman_transform_t t;
        // A pixman transform leads from destination to source, so doubling the size takes a factor
        // of 0.5. The nearest filter samples at pixel centres: column 5 goes to 5.5 * 0.5 = 2.75,
        // source column 2, the same choice as SourceAt makes.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(st->src, &t);
        pixman_image_set_filter(st->src, work == Work::StretchFast ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                                nullptr, 0);
    } else if (work == Work::Rotate30) {
        // Destination to source: move the centre to the origin, turn back, move to the sprite's centre.
        pixman_f_transform_t f;
        pixman_f_transform_init_translate(&f, -kScreenW / 2.0, -kScreenH / 2.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(kAngle), std::sin(kAngle));
        pixman_f_transform_translate(&f, nullptr, kRotSize / 2.0, kRotSize / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(st->src, &t);
        pixman_image_set_filter(st->src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The turned sprite's bounding box on screen.
        const int box = static_cast<int>(kRotSize * (std::cos(kAngle) + std::sin(kAngle))) + 1;
        dstX = (kScreenW - box) / 2;
        dstY = (kScreenH - box) / 2;
        w = h = box;
    }
    Contender c;
    c.name = "pixman";
    c.reset = [st] { st->destPixels = Background(); };
    c.draw = [st, op, dstX, dstY, w, h] {
        // The source offset repeats the destination offset because the rotation's transform
        // expects screen coordinates; with 0, 0 the sprite would be shifted by the box's position.
        // A null mask means an unmasked composite, and for a solid one the offset has no effect.
        pixman_image_composite32(op, st->src, st->mask, st->dest, dstX, dstY, 0, 0, dstX, dstY, w, h);
        benchmark::DoNotOptimize(st->destPixels.data());
    };
    c.check = [st, work] { return CheckOutput(work, st->destPixels.data(), false); };
    return c;
}

std::vector<Case> MakeCases()
{
    // The level in force at this moment, which main may have lowered, so this function has to run
    // after the flags are read. It decides both what our contenders use and which extra cases
    // exist.
    const Vyrn::Simd::Level best = Vyrn::Simd::Current();
    std::printf("Our vector level: %s (the best this processor offers: %s); the alpha, additive and colourised "
                "blits also at the SSE2 level\n",
                Vyrn::Simd::Name(best), Vyrn::Simd::Name(Vyrn::Simd::Best()));
    std::vector<Case> cases;
    for (int i = 0; i < static_cast<int>(std::size(kWork)); ++i) {
        const Work work = static_cast<Work>(i);
        // Contenders are built here, not when their case runs, so the buffers of all cases are in
        // memory together; one destination alone takes 1024 * 768 * 4 bytes, or 3 MB.
        cases.push_back({kWork[i].name, {Ours(work, best), Sdl(work), Pixman(work)}});
    }
    // The SSE2 twins of the works with a target at that level.
    if (best > Vyrn::Simd::Level::Sse2)
        for (Work work : {Work::SpriteAlpha, Work::RandomAlpha, Work::Additive, Work::Colourised})
            cases.push_back({std::string(kWork[static_cast<int>(work)].name) + "/Sse2",
                             {Ours(work, Vyrn::Simd::Level::Sse2), Pixman(work)}});
    // Our drawing changes from case to case, but the peer is always pixman's sprite blit, so
    // differences between these times come from what ran just before it.
    if (best == Vyrn::Simd::Level::Avx2)
        for (int i = 0; i < static_cast<int>(std::size(kWork)); ++i)
            cases.push_back(BenchSupport::PeerAfterUs(
                std::string("PixmanAfter") + kWork[i].name, Ours(static_cast<Work>(i), best),
                [] { return Pixman(Work::SpriteAlpha); }));
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    // --level=Portable|Sse2|Avx2 measures one of the twins (at most the best this processor offers).
    int kept = 1;
    // Takes --level= out of argv and closes the gap, so later parsing never sees it: "prog
    // --level=Sse2 --rounds=5" becomes "prog --rounds=5" with kept = 2. The name starts at
    // character 8, after "--level=", and must match exactly; if none matches the level stays as it
    // was, and with several flags the last match wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--level=", 0) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        for (Vyrn::Simd::Level level : Vyrn::Simd::Available())
            if (arg.substr(8) == Vyrn::Simd::Name(level))
                Vyrn::Simd::Select(level);
    }
    return BenchSupport::RunCases(kept, argv, MakeCases);
}
