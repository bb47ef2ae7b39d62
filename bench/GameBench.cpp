// The game's own frames on the built sample data (the `sample_data` target's output): the game started
// in this process as the program starts it (its window and display on SDL's dummy drivers, on a desktop
// of 1280 x 1024), then the main menu and the camp drawn frame after frame, each frame's update,
// drawing and present timed apart and whole. Each screen is timed four ways in turns: full screen (the
// 1024 x 768 picture stretched over the desktop) and in a 1024 x 768 window, each with the default count
// of band threads (the processors the program may run on) and with one (every row on the game's own
// thread). The process is pinned to two processors (--cores=N), so that a figure compares across
// machines. The unit is one full-screen (1024 x 768) sprite alpha blit into a memory image, ours and
// pixman's, taking turns with the frames in the same run: the table gives a frame, and each of its
// parts, as so many blits, the processor time a frame takes on all threads, and the ratios each screen
// is held to. Each frame is given as well over the least work a frame of the menu leaves (its floor,
// timed in the same turns on the menu's own pictures: see MenuFloor), which the idle menu is held to. A frame is what the game's loop makes of it: nothing drawn (nothing changed), nothing
// presented, but a picture goes out once a second of the game's clock. The camp plays one pass in each
// of its turns: its panorama scrolled from one end to the other and back to rest, a hidden object of
// its picture search found every kFramesPerFind frames on the way (each flies out to the HUD with its
// particles), the HUD shown throughout. Every turn starts the pass from the same state (the profile
// saved as the search started, loaded again as Play loads it) and times all its frames, each on its
// own; the turn counts by their mean, so that every turn, and both ways, weigh the same frames.
// The game's clock is a test clock moved 10 ms (one update) a frame, so that every run draws the same
// frames. Settings, profiles and the single-instance lock live in a private folder removed at the end.
// Flags: --rounds=N --turn_ms=M, --mode_depth=emulated (full screen switches the display to the
// 16-bit mode the game asks for, as a display that really switches depth does), --cores=N (0: as
// started), --ways=full-1band,window (only those ways timed: a profile of one way is not mixed with the
// display made anew between turns), Google Benchmark's.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchPixels.h"
#include "BenchSupport.h"
#include "core/GameClock.h"
#include "files/GroupFile.h"
#include "files/LocTable.h"
#include "frontend/FrontEnd.h"
#include "frontend/Menu.h"
#include "hogame/GameApp.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxResourceCache.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "render/DDInterface.h"
#include "render/MemoryImage.h"
#include "scenes/location1/Location1Scenes.h"
#include "scenes/location1/TScreen_1_1.h"
#include "swraster/RowBands.h"
#include "sound/MusicPlayer.h"
#include "widgets/WidgetManager.h"

namespace {

using BenchSupport::Case;
using BenchSupport::Contender;

constexpr int kScreenW = 1024;
constexpr int kScreenH = 768;
constexpr int kDesktopW = 1280;
constexpr int kDesktopH = 1024;
// Updates of 10 ms between two presents of a picture that did not change, as the game's loop sends one
// a second.
constexpr int64_t kFramesPerSecond = 100;
// Frames between two finds of the camp's picture search (a fly-out lasts about as long).
constexpr int kFramesPerFind = 60;

bool gEmulateModeDepth = false;
std::string gWays; // empty: every way

// The game, started once for the whole run.
class GameRig {
public:
    GameRig()
    {
        char pattern[] = "/tmp/vyrn-game-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            problem = "no private folder";
            return;
        }
        home = pattern;
        for (const char* sub : {"config", "data", "run"})
            std::filesystem::create_directories(home / sub);
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::SetDesktopSizeOverride(kDesktopW, kDesktopH);
        if (gEmulateModeDepth) {
            plat::DirectDrawTestConfig config;
            config.emulateModeDepth = true;
            plat::SetDirectDrawTestConfig(config);
        }

        const std::string folder = std::string(VYRN_GAME_DIR) + "/";
        if (!std::filesystem::exists(folder + "loc.xml")) {
            problem = "no built data in " + folder + " (build the sample_data target)";
            return;
        }
        // What the entry function does, the program folder being the built data's.
        plat::SetCommandLine("quorvane");
        StartGameClock();
        gClockBase = 0.0;
        gPausedTotal = 0.0;
        gClockBias = 0.0;
        gClockRate = 1.0f;
        BuildFileIndex(folder);
        gLocTable.ReadWorkbook(gBaseFolder + "loc.xml");
        gLocTable.m_iLanguage = 0;
        RegisterFrontEnd();
        RegisterLocation1Scenes();
        app = std::make_unique<GameApp>(false);
        app->m_strChangeDir = folder;
        app->InitGame(false, 0);
        hxInitialize(app.get(), false);
        if (!app->m_pDDInterface || !app->m_pWidgetManager) {
            problem = "the game did not set up its display";
            return;
        }
        // The music thread's sleeps would move the test clock: it stops first, as in the game's tests.
        if (app->m_pMusicPlayer)
            app->m_pMusicPlayer->Shutdown();
        clock.emplace();
        const uint32_t now = plat::TimeGetTime();
        app->m_dwLastPresentTime = now;
        app->m_dwNextDrawTime = now;
        app->m_dwTimerTick = now;
        // Every tick the game took from the real clock as it was made moves to the test clock (the
        // picture list's fades would wait for a time the test clock never reaches).
        app->m_dwStartTick = now;
        app->m_HOListPic.AnimationEndTime = now;
        app->StartLoadingThread();
        app->AwaitLoadingThread();
        Step(); // notices the end of loading
        display = app->m_pDDInterface->m_iBitsPerPixel;
        std::printf("The game's display: %d bits per pixel, %s, %d x %d, %s\n", display,
                    app->m_pDDInterface->m_bIs3D ? "drawn through the 3D device" : "drawn in software",
                    app->m_pDDInterface->m_iDrawWidth, app->m_pDDInterface->m_iDrawHeight,
                    app->m_bWindowed ? "in a window" : "full screen");
    }

    ~GameRig()
    {
        if (app) {
            hxShutdown();
            app.reset();
        }
        plat::SetDesktopSizeOverride(0, 0);
        clock.reset();
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }

    // One update of the game: a pass of the main loop's update steps, 10 ms of its clock.
    void Update()
    {
        clock->AdvanceMs(10);
        app->Update();
        app->FlushDeferredDeletes();
        app->UpdateFraction(1.0f);
        app->FlushDeferredDeletes();
        ++frame;
        if (scenario)
            scenario();
    }
    // The rows the software device held back for the band threads are part of the drawing: drawn
    // here, not left to the present's end of the scene.
    void Draw()
    {
        drawn = app->m_pWidgetManager->DrawScreen();
        Vyrn::DrawHeldRows();
    }
    // As the game's loop does: a frame that drew nothing is not presented, unless a second passed since
    // the last present or a present is asked for.
    void Present()
    {
        if (!drawn && frame - presentedFrame < kFramesPerSecond && !app->m_bForceRedraw)
            return;
        presentedFrame = frame;
        app->m_bForceRedraw = false;
        app->RedrawScreen(nullptr);
    }
    void Step()
    {
        Update();
        Draw();
        Present();
    }

    // The main menu as the logos leave it, its fade-in over.
    bool EnterMenu()
    {
        if (gAnimationManager)
            gAnimationManager->StopAll();
        app->SetState(STATE_MAIN_MENU, false);
        auto* menu = dynamic_cast<TMenu*>(app->m_pMenu.get());
        for (int i = 0; i < 600 && menu && menu->m_bBusy; ++i)
            Step();
        ReportPictures("menu");
        return app->m_iState == STATE_MAIN_MENU && menu && !menu->m_bBusy;
    }

    // What the screen's frame draws of the pictures the game holds: the sizes of those drawn in one
    // frame (4 bytes a pixel, as decoded), and of all it holds.
    void ReportPictures(const char* screen)
    {
        if (!gResourceCache)
            return;
        for (auto& [name, entry] : gResourceCache->m_mapImages)
            if (entry && entry->m_pImage)
                entry->m_pImage->m_drawn = false;
        Step();
        double drawn = 0, held = 0;
        int drawnCount = 0, heldCount = 0;
        for (auto& [name, entry] : gResourceCache->m_mapImages) {
            if (!entry || !entry->m_pImage)
                continue;
            const double bytes = 4.0 * entry->m_pImage->GetWidth() * entry->m_pImage->GetHeight();
            held += bytes;
            ++heldCount;
            if (entry->m_pImage->m_drawn) {
                drawn += bytes;
                ++drawnCount;
            }
        }
        std::printf("Pictures of the %s: %d drawn in a frame, %.1f MiB decoded; %d held, %.1f MiB\n", screen,
                    drawnCount, drawn / 1048576.0, heldCount, held / 1048576.0);
    }

    // The camp of a new player, past its opening cut-scene, its picture search started; then saved, its
    // pass measured once, and loaded again (as the player resuming finds it: the HUD in view).
    bool EnterCamp()
    {
        if (gAnimationManager)
            gAnimationManager->StopAll();
        app->SetState(STATE_SCREEN_1_1, false);
        if (gLayoutManager)
            gLayoutManager->UnloadLayout("screen\\Trailer0101A\\layout.xml");
        camp = dynamic_cast<TScreen_1_1*>(app->GetScene(STATE_SCREEN_1_1));
        if (!camp || app->m_iState != STATE_SCREEN_1_1)
            return false;
        if (hxWidget* tent = gLayoutManager ? gLayoutManager->FindWidget("Target_Tent") : nullptr)
            camp->OnTargetClick(tent);
        for (int i = 0; i < 100; ++i)
            Step();
        campProfile = (home / "camp.xml").string();
        if (!app->SaveGame(campProfile) || !RewindCamp())
            return false;
        // The stretch's length: the frames of one pass, found by playing it once.
        while (!campPassOver && campFrames < 100 * kFramesPerSecond)
            Step();
        campPass = campPassOver ? static_cast<int>(campFrames) : 0;
        std::printf("The camp's pass: %d frames, %d hidden objects found in it\n", campPass, passFinds);
        return campPass > 0 && RewindCamp();
    }

    // The camp as its search stood when it started: the profile saved then, loaded again as Play loads
    // it, its fade-in over; the next frame is the first of a pass.
    bool RewindCamp()
    {
        scenario = nullptr;
        if (!app->LoadGame(campProfile) || app->m_iState != STATE_SCREEN_1_1)
            return false;
        camp = dynamic_cast<TScreen_1_1*>(app->GetScene(STATE_SCREEN_1_1));
        if (!camp)
            return false;
        for (int i = 0; i < 150; ++i)
            Step();
        campFrames = 0;
        campPassOver = false;
        passFinds = 0;
        scenario = [this] { CampStep(); };
        return true;
    }

    // One pass: the panorama from one end to the other and back, a hidden object found every
    // kFramesPerFind frames on the way (all but the last: the last would end the search). The pass is
    // over when the panorama is back at rest where it started.
    void CampStep()
    {
        if (campPassOver)
            return;
        const float range = TScenePanorama::ScrollRange();
        ++campFrames;
        if (campFrames == 1)
            camp->OnScrollRightClick(nullptr);
        else if (camp->m_Panorama.m_target >= range && camp->m_Panorama.m_position >= range - 1.0f)
            camp->OnScrollLeftClick(nullptr);
        else if (camp->m_Panorama.m_target <= 0.0f && camp->m_Panorama.m_position <= 1.0f)
            campPassOver = true;
        if (campFrames % kFramesPerFind != kFramesPerFind / 2)
            return;
        int left = 0;
        std::string next;
        for (const HiddenObject& object : camp->m_HiddenObjects)
            for (int k = 0; k < object.count; ++k)
                if (!object.bFound[k] && object.Widget[k]) {
                    ++left;
                    if (next.empty())
                        next = object.Widget[k]->GetName();
                }
        if (left > 1) {
            camp->HandleObjectClick(next);
            ++finds;
            ++passFinds;
        }
    }

    // The next frame shown in the window is something other than black.
    bool ShowsAPicture()
    {
        plat::SetPresentCapture(app->m_hWnd, true);
        app->m_bForceRedraw = true;
        Step();
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        const bool read = plat::ReadPresentedFrame(app->m_hWnd, shown, w, h);
        plat::SetPresentCapture(app->m_hWnd, false);
        if (!read)
            return false;
        for (size_t i = 0; i < shown.size(); i += 97)
            if ((shown[i] & 0xFFFFFF) != 0)
                return true;
        return false;
    }

    std::string problem;
    std::filesystem::path home;
    std::unique_ptr<GameApp> app;
    std::optional<plat::TestClock> clock;
    std::function<void()> scenario;
    TScreen_1_1* camp = nullptr;
    int display = 0;
    bool drawn = false;
    int64_t frame = 0;
    int64_t presentedFrame = 0;
    int64_t campFrames = 0; // of the pass
    bool campPassOver = false;
    int campPass = 0; // frames of a whole pass
    int passFinds = 0;
    std::string campProfile;
    int finds = 0;
};

GameRig& Rig()
{
    static GameRig rig;
    return rig;
}

// A screen of the game, entered once for all the ways it is timed.
struct Screen {
    const char* name;
    std::function<bool()> enter;
    std::shared_ptr<int> entered = std::make_shared<int>(0); // 0 not tried, 1 in, -1 failed
    // When set: the frames of the screen's scripted pass, which every turn plays whole from its start
    // (put back by `rewind` once entered).
    std::function<int()> pass{};
    std::function<bool()> rewind{};
};

// One way a screen is shown: in a window or full screen, with that many band threads (0: the default).
struct Way {
    const char* name;
    bool windowed;
    int bandThreads;
    bool Asked() const { return gWays.empty() || ("," + gWays + ",").find(std::string(",") + name + ",") != std::string::npos; }
};
constexpr Way kWays[] = {{"full-screen", false, 0}, {"window", true, 0}, {"full-1band", false, 1}, {"window-1band", true, 1}};

// Puts the game in the way's mode and thread count; a change of mode makes the display anew, and the
// frames that draw the whole new screen go by untimed.
void EnterWay(const Way& way)
{
    GameRig& r = Rig();
    Vyrn::SetRowBandThreads(way.bandThreads ? way.bandThreads : Vyrn::UsableProcessors());
    if (!r.app || r.app->m_bWindowed == way.windowed)
        return;
    r.app->SetWindowed(way.windowed);
    for (int i = 0; i < 3; ++i)
        r.Step();
}

// One frame of the screen (entered once) shown the given way: an update, the drawing and the present,
// each part timed on its own as well.
Contender Frame(const Screen& screen, const Way& way)
{
    Contender c;
    c.name = way.name;
    GameRig& rig = Rig();
    if (!rig.problem.empty()) {
        c.unavailable = rig.problem;
        return c;
    }
    auto parts = std::make_shared<std::vector<double>>(3, 0.0);
    c.parts = {"update", "draw", "present"};
    c.enterTurn = [way, screen] {
        EnterWay(way);
        if (screen.rewind && *screen.entered == 1 && !screen.rewind())
            *screen.entered = -1;
    };
    if (screen.pass)
        c.stretch = screen.pass;
    c.reset = [screen] {
        if (*screen.entered == 0)
            *screen.entered = screen.enter() ? 1 : -1;
    };
    c.draw = [parts] {
        GameRig& r = Rig();
        const auto t0 = std::chrono::steady_clock::now();
        r.Update();
        const auto t1 = std::chrono::steady_clock::now();
        r.Draw();
        const auto t2 = std::chrono::steady_clock::now();
        r.Present();
        const auto t3 = std::chrono::steady_clock::now();
        (*parts)[0] = std::chrono::duration<double, std::nano>(t1 - t0).count();
        (*parts)[1] = std::chrono::duration<double, std::nano>(t2 - t1).count();
        (*parts)[2] = std::chrono::duration<double, std::nano>(t3 - t2).count();
    };
    c.partTimes = [parts] { return *parts; };
    c.check = [screen, way]() -> std::string {
        if (*screen.entered != 1)
            return std::string("the game did not reach the ") + screen.name;
        if (Rig().app->m_bWindowed != way.windowed)
            return std::string("the game is not shown as asked: ") + way.name;
        return Rig().ShowsAPicture() ? std::string() : std::string("the screen is black");
    };
    return c;
}

// The unit's pixels, made once: an opaque background and blob sprites.
const std::vector<uint32_t>& BackgroundPixels()
{
    static const std::vector<uint32_t> px = BenchSupport::PatternPixels(kScreenW, kScreenH, [](int, int) { return 255u; });
    return px;
}
const std::vector<uint32_t>& SpritePixels()
{
    static const std::vector<uint32_t> px = BenchSupport::PatternPixels(kScreenW, kScreenH, BenchSupport::BlobAlpha);
    return px;
}

// Our full-screen sprite alpha blit into a memory image (the unit).
Contender OurAlphaBlit()
{
    struct State {
        Vyrn::MemoryImage dest{nullptr}, src{nullptr};
    };
    auto st = std::make_shared<State>();
    st->src.SetBits(SpritePixels().data(), kScreenW, kScreenH);
    Contender c;
    c.name = "alpha-blit";
    c.reset = [st] { st->dest.SetBits(BackgroundPixels().data(), kScreenW, kScreenH); };
    c.draw = [st] {
        st->dest.Blt(&st->src, 0, 0, Vyrn::Rect(0, 0, kScreenW, kScreenH), Vyrn::gColorWhite, Vyrn::DRAWMODE_NORMAL);
        benchmark::DoNotOptimize(st->dest.mBits.get());
    };
    return c;
}

// pixman's composite of the same sprite, premultiplied.
Contender PixmanAlphaBlit()
{
    struct State {
        std::vector<uint32_t> background, dest, sprite;
        pixman_image_t* src = nullptr;
        pixman_image_t* dst = nullptr;
        ~State()
        {
            if (src)
                pixman_image_unref(src);
            if (dst)
                pixman_image_unref(dst);
        }
    };
    auto st = std::make_shared<State>();
    st->background = BackgroundPixels();
    st->dest = st->background;
    st->sprite = BenchSupport::Premultiplied(SpritePixels());
    st->src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kScreenW, kScreenH, st->sprite.data(), kScreenW * 4);
    st->dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kScreenW, kScreenH, st->dest.data(), kScreenW * 4);
    Contender c;
    c.name = "pixman-blit";
    c.reset = [st] { st->dest = st->background; };
    c.draw = [st] {
        pixman_image_composite32(PIXMAN_OP_OVER, st->src, nullptr, st->dst, 0, 0, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::DoNotOptimize(st->dest.data());
    };
    return c;
}

// The least work a menu frame leaves, on the menu's own pictures as the game holds them: the still
// background put back under the rows the animations cover (80-620), the 200 x 420 waterfall at its
// colour's alpha and the 1024 x 200 fog at half alpha blended through pixman at a position between
// pixels (filtered, as the animations give a float position), the Exit button over the fog, and those
// rows stretched 1024 -> 1280 (every 4 columns to 5, every 3 rows to 4) straight into a surface of the
// desktop's size. The menu's frames are held to a ratio of it.
struct MenuPictures {
    std::vector<uint32_t> back, waterfall, fog, button; // premultiplied, as pixman takes them
    int backW = 0, backH = 0, waterfallW = 0, waterfallH = 0, fogW = 0, fogH = 0, buttonW = 0, buttonH = 0;
};

// The picture the game holds under that name, premultiplied; false when it is not held.
bool HeldPicture(const char* name, std::vector<uint32_t>& out, int& w, int& h)
{
    auto* held = gResourceCache ? dynamic_cast<Vyrn::MemoryImage*>(gResourceCache->GetImage(name)) : nullptr;
    if (!held)
        return false;
    // A copy: the held picture stays as the game left it (a purged one is purged again).
    Vyrn::MemoryImage copy(*held);
    w = copy.GetWidth();
    h = copy.GetHeight();
    const uint32_t* bits = copy.GetBits();
    if (!bits || w <= 0 || h <= 0)
        return false;
    out = BenchSupport::Premultiplied(std::vector<uint32_t>(bits, bits + static_cast<size_t>(w) * static_cast<size_t>(h)));
    return true;
}

constexpr int kAnimatedTop = 80, kAnimatedBottom = 620;

// Every 4 pixels of a source row to 5 of the destination (columns 0 0 1 2 3).
void StretchFourToFive(uint32_t* dst, const uint32_t* src, int sourceWidth)
{
    int i = 0, o = 0;
    for (; i + 4 <= sourceWidth; i += 4, o += 5) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + o), _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 1, 0, 0)));
        dst[o + 4] = src[i + 3];
    }
}

struct FloorState {
    MenuPictures pictures;
    std::vector<uint32_t> frame; // the 1024 x 768 picture drawn, x8r8g8b8
    pixman_image_t* frameImage = nullptr;
    pixman_image_t* waterfall = nullptr;
    pixman_image_t* fog = nullptr;
    pixman_image_t* button = nullptr;
    SDL_Surface* screen = nullptr;
    int64_t frames = 0;
    std::string problem;
    ~FloorState()
    {
        for (pixman_image_t* image : {frameImage, waterfall, fog, button})
            if (image)
                pixman_image_unref(image);
        if (screen)
            SDL_FreeSurface(screen);
    }
};

// One floor for the whole run: its pictures are taken when the menu is first entered, and serve the
// camp's case as well.
Contender MenuFloor(const std::shared_ptr<int>& menuEntered, bool enters)
{
    static const std::shared_ptr<FloorState> kept = std::make_shared<FloorState>();
    const std::shared_ptr<FloorState> st = kept;
    Contender c;
    c.name = "floor";
    if (!Rig().problem.empty()) {
        c.unavailable = Rig().problem;
        return c;
    }
    // The pictures are the game's: taken once the menu is entered (by this case's first frame).
    c.reset = [st, menuEntered, enters] {
        if (*menuEntered == 0 && enters)
            *menuEntered = Rig().EnterMenu() ? 1 : -1;
        if (st->screen || !st->problem.empty())
            return;
        if (*menuEntered != 1) {
            st->problem = "the menu was not entered before (its case runs first)";
            return;
        }
        MenuPictures& p = st->pictures;
        if (!HeldPicture("screen\\MainMenu\\back", p.back, p.backW, p.backH) ||
            !HeldPicture("screen\\MainMenu\\waterfall", p.waterfall, p.waterfallW, p.waterfallH) ||
            !HeldPicture("screen\\MainMenu\\fog", p.fog, p.fogW, p.fogH) ||
            !HeldPicture("screen\\MainMenu\\button", p.button, p.buttonW, p.buttonH) || p.backW != kScreenW ||
            p.backH != kScreenH) {
            st->problem = "the menu's pictures are not held as the menu draws them";
            return;
        }
        st->frame.assign(p.back.begin(), p.back.end());
        auto image = [](pixman_format_code_t format, int w, int h, std::vector<uint32_t>& px) {
            return pixman_image_create_bits(format, w, h, px.data(), w * 4);
        };
        st->frameImage = image(PIXMAN_x8r8g8b8, kScreenW, kScreenH, st->frame);
        st->waterfall = image(PIXMAN_a8r8g8b8, p.waterfallW, p.waterfallH, p.waterfall);
        st->fog = image(PIXMAN_a8r8g8b8, p.fogW, p.fogH, p.fog);
        st->button = image(PIXMAN_a8r8g8b8, p.buttonW, p.buttonH, p.button);
        for (pixman_image_t* filtered : {st->waterfall, st->fog})
            pixman_image_set_filter(filtered, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        st->screen = SDL_CreateRGBSurfaceWithFormat(0, kDesktopW, kDesktopH, 32, SDL_PIXELFORMAT_RGB888);
        if (!st->screen)
            st->problem = "no surface of the desktop's size";
    };
    c.draw = [st] {
        if (!st->screen)
            return;
        const MenuPictures& p = st->pictures;
        const int64_t n = st->frames++;
        // The still background back under the animated rows.
        const size_t first = static_cast<size_t>(kAnimatedTop) * kScreenW;
        std::memcpy(st->frame.data() + first, p.back.data() + first,
                    static_cast<size_t>(kAnimatedBottom - kAnimatedTop) * kScreenW * 4);
        // The animations' values of this frame: the waterfall's alpha goes 255 -> 192 -> 255 in 30
        // frames, the fog 0 -> -40 -> 0 pixels in 120.
        const double waterfallPhase = static_cast<double>(n % 30) / 15.0;
        const int waterfallAlpha = 255 - static_cast<int>(63 * (waterfallPhase <= 1 ? waterfallPhase : 2 - waterfallPhase));
        const double fogPhase = static_cast<double>(n % 120) / 60.0;
        const double fogX = -40.0 * (fogPhase <= 1 ? fogPhase : 2 - fogPhase) + 0.37;
        auto blend = [&](pixman_image_t* picture, double x, double y, int w, int h, int alpha) {
            pixman_transform_t move;
            pixman_transform_init_translate(&move, pixman_double_to_fixed(-x), pixman_double_to_fixed(-y));
            pixman_image_set_transform(picture, &move);
            const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
            pixman_image_t* mask = alpha < 255 ? pixman_image_create_solid_fill(&colour) : nullptr;
            const int left = std::max(0, static_cast<int>(std::floor(x))), top = static_cast<int>(std::floor(y));
            const int right = std::min(kScreenW, static_cast<int>(std::ceil(x)) + w);
            pixman_image_composite32(PIXMAN_OP_OVER, picture, mask, st->frameImage, left, top, 0, 0, left, top,
                                     right - left, static_cast<int>(std::ceil(y)) + h - top);
            if (mask)
                pixman_image_unref(mask);
        };
        blend(st->waterfall, 700.37, kAnimatedTop, p.waterfallW, p.waterfallH, waterfallAlpha);
        blend(st->fog, fogX, 420, p.fogW, p.fogH, 128);
        pixman_image_composite32(PIXMAN_OP_OVER, st->button, nullptr, st->frameImage, 0, 0, 0, 0, 412, 440, p.buttonW,
                                 p.buttonH);
        // Those rows over the desktop: output row Y shows picture row Y * 3 / 4.
        auto* out = static_cast<uint8_t*>(st->screen->pixels);
        for (int y = (kAnimatedTop * kDesktopH + kScreenH - 1) / kScreenH; y * kScreenH / kDesktopH < kAnimatedBottom; ++y)
            StretchFourToFive(reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * st->screen->pitch),
                              st->frame.data() + static_cast<size_t>(y * kScreenH / kDesktopH) * kScreenW, kScreenW);
        benchmark::DoNotOptimize(out);
    };
    c.check = [st]() -> std::string {
        if (!st->problem.empty())
            return st->problem;
        // The rows stretched show the picture drawn, column by column.
        const auto* out = static_cast<const uint8_t*>(st->screen->pixels);
        for (int y : {107, 400, 826})
            for (int x = 0; x < kDesktopW; ++x) {
                const uint32_t shown = reinterpret_cast<const uint32_t*>(out + static_cast<ptrdiff_t>(y) * st->screen->pitch)[x];
                const uint32_t drawn = st->frame[static_cast<size_t>(y * kScreenH / kDesktopH) * kScreenW + x * kScreenW / kDesktopW];
                if ((shown & 0xFFFFFF) != (drawn & 0xFFFFFF))
                    return "the stretched rows do not show the picture drawn";
            }
        return {};
    };
    return c;
}

// The screen's four ways, the two blits and the menu's floor, with what it is held to: full screen costs
// at most a fifth more than the window; the camp on one thread at most `blits` alpha blits; the idle
// menu at most `floors` of its floor (0: the ratio is shown, not held).
Case ScreenCase(const char* name, const Screen& screen, const Screen& menu, double blits, double floors)
{
    Case c;
    c.name = name;
    for (const Way& way : kWays)
        if (way.Asked())
            c.contenders.push_back(Frame(screen, way));
    c.contenders.push_back(OurAlphaBlit());
    c.contenders.push_back(PixmanAlphaBlit());
    c.contenders.push_back(MenuFloor(menu.entered, screen.entered == menu.entered));
    // Ten frames a turn at least: a turn then spans a tenth of a second of the game.
    c.minDrawings = 10;
    c.processorTime = true;
    if (gWays.empty())
        c.targets = {{"full-screen", "window", 1.2}, {"full-1band", "window-1band", 1.2}};
    for (const Way& way : kWays)
        if (way.Asked())
            c.targets.push_back({way.name, "floor", floors});
    if (blits > 0)
        for (const Way& way : kWays)
            if (way.bandThreads == 1 && way.Asked())
                c.targets.push_back({way.name, "alpha-blit", blits});
    return c;
}

std::vector<Case> MakeCases()
{
    const Screen menu{"menu", [] { return Rig().EnterMenu(); }};
    const Screen camp{"camp", [] { return Rig().EnterCamp(); }, std::make_shared<int>(0),
                      [] { return Rig().campPass; }, [] { return Rig().RewindCamp(); }};
    return {ScreenCase("Menu", menu, menu, 0, 1.5), ScreenCase("Camp", camp, menu, 20, 0)};
}

// Pins the process to its first `cores` allowed processors (0: leaves it as started).
void PinToCores(int cores)
{
    cpu_set_t allowed, pinned;
    if (cores <= 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    CPU_ZERO(&pinned);
    std::string list;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            list += (taken++ ? "," : "") + std::to_string(cpu);
        }
    if (sched_setaffinity(0, sizeof pinned, &pinned) == 0)
        std::printf("Pinned to processors %s: %d band threads by default\n", list.c_str(), Vyrn::UsableProcessors());
}

} // namespace

int main(int argc, char** argv)
{
    int kept = 1;
    int cores = 2;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mode_depth=emulated") == 0)
            gEmulateModeDepth = true;
        else if (std::strncmp(argv[i], "--ways=", 7) == 0)
            gWays = argv[i] + 7;
        else if (std::strncmp(argv[i], "--cores=", 8) == 0)
            cores = std::atoi(argv[i] + 8);
        else
            argv[kept++] = argv[i];
    }
    // Before any thread starts: every thread of the game inherits it.
    PinToCores(cores);
    const int status = BenchSupport::RunCases(kept, argv, MakeCases);
    std::printf("Camp: %d hidden objects found in the run (each flies out to the HUD)\n", Rig().finds);
    return status;
}
