// The bare main window over SDL: client area, desktop mapping and presentation through a renderer.
#include "platform/Window.h"
#include "platform/MessageQueue.h"
#include "platform/SdlMemory.h"
#include "platform/WindowX11.h"
#include "platform/X11Errors.h"
#include "swraster/RowBands.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <thread>

namespace plat {

// Where a present put its picture: the source block's size, the window's size in the window
// system's units, its drawable size in pixels, and the picture's place in the drawable.
struct PresentedView {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    int32_t drawableWidth = 0;
    int32_t drawableHeight = 0;
    RECT picture;
};

struct WindowRecord {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // No renderer but a software one: the picture goes straight into the window's own surface (one to
    // one), or through `picture` (scaled), never through a texture copied in full at every present.
    bool direct = false;
    SDL_Surface* picture = nullptr;
    SDL_Surface* shownSurface = nullptr; // the window surface the last direct present wrote to (set under `mutex`)
    // Its size, kept apart: SDL may free the surface itself before it is read again.
    int shownWidth = 0;
    int shownHeight = 0;
    // Called before the window's surface is let go (SetPresentSurfaceKeeper).
    void (*keeper)(void*) = nullptr;
    void* keeperContext = nullptr;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int rendererWidth = 0;
    int rendererHeight = 0;
    std::thread::id owner;
    bool fullScreen = false;
    int savedX = 0, savedY = 0, savedWidth = 0, savedHeight = 0; // the window before full screen
    bool savedBordered = true;
    std::atomic<uint32_t> presents{0};
    bool probeDone = false; // a probed run has written its frame
    bool textureWhole = false; // the texture (or surface) holds a whole picture: a present may update a part
    // A picture scaled onto the window's surface: the picture's column and row each pixel of `scaledTo`
    // takes when SDL scales it there (learnt once by scaling a picture of numbered pixels), so that a
    // part goes straight into the surface. `picture` then lags behind the surface (`pictureStale`).
    SDL_Surface* scaledOn = nullptr;
    RECT scaledTo{};
    int32_t scaledWidth = 0, scaledHeight = 0;
    bool scaledKnown = false;
    std::vector<int32_t> scaledColumns, scaledRows;
    bool pictureStale = false;
    std::vector<uint32_t> converted; // rows of a present converted to 0x00RRGGBB

    std::mutex mutex; // guards what follows: the pending present, the captured frame and the view
    bool pending = false;
    bool partsStale = false; // another thread's request came between: the next present sends all
    std::vector<uint32_t> pendingPixels; // 0x00RRGGBB rows of the pending source rectangle
    int32_t pendingWidth = 0;
    int32_t pendingHeight = 0;
    bool capture = false;
    bool captured = false;
    std::vector<uint32_t> frame;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    PresentedView view; // where the last present put its picture
};

namespace {

std::mutex gWindowsMutex;
std::vector<WindowRecord*> gWindows;
std::string gLastWindowError; // guarded by gWindowsMutex
std::atomic<int32_t> gDesktopWidthOverride{0};
std::atomic<int32_t> gDesktopHeightOverride{0};

// SDL falls back to its offscreen driver when no window system answers. A game there would run unseen,
// with nothing to end it: only a run that asks for that driver by name may have it.
bool UnseenFallback()
{
    const char* current = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return current && SDL_strcasecmp(current, "offscreen") == 0 && !(asked && SDL_strcasestr(asked, "offscreen"));
}

constexpr int kVideoAttempts = 10;
constexpr auto kVideoRetryPause = std::chrono::milliseconds(200);

// SDL video stays up once started: windows come and go with every display change. A window system
// that does not answer at once is asked again for a while (a desktop still starting, a busy machine).
// Whether the display's GL draws on the processor: 1 yes, 0 no, -1 not known (no GL, or not asked).
std::atomic<int> gGlOnTheProcessor{-1};

bool SoftwareGlName(const char* name)
{
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

// Asks GL for its renderer's name in a child process, before this one starts its own video: a GL
// library loaded here to be asked stays mapped for the program's life (Mesa with its software
// rasterizer and compiler, tens of MiB, on a display without a graphics driver), even once its
// renderer is let go. Not asked when a renderer is asked for by name or no window system is used.
void ProbeGl()
{
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((asked && *asked) || (driver && (SDL_strcasestr(driver, "dummy") || SDL_strcasestr(driver, "offscreen"))))
        return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        char answer = '?';
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* window = SDL_CreateWindow("", 0, 0, 8, 8, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
            SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
            using GetString = const unsigned char* (*)(unsigned);
            constexpr unsigned kGlRenderer = 0x1F01;
            const auto getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
            const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
            if (name)
                answer = SoftwareGlName(name) ? '1' : '0';
        }
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &answer, 1);
        _exit(0);
    }
    close(pipeEnds[1]);
    char answer = '?';
    if (child > 0) {
        // A child that does not answer within a few seconds is not waited for.
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1 || read(pipeEnds[0], &answer, 1) != 1) {
            answer = '?';
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeEnds[0]);
    gGlOnTheProcessor = answer == '1' ? 1 : answer == '0' ? 0 : -1;
}

bool EnsureVideo()
{
    static std::mutex initMutex;
    std::lock_guard<std::mutex> lock(initMutex);
    UseOwnSdlMemory();
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    ProbeGl();
    // The click that brings the window forward reaches the game too, as on Windows. SDL's X11 driver
    // drops a click that comes within 10 ms of the focus: now and then the first click after a
    // switch between window and full screen, when both wait in the queue while the window is made.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (!UnseenFallback()) {
                PassGoneWindowErrors();
                return true;
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_SetError("no window system answered (only SDL's offscreen driver started)");
        }
        if (attempt == kVideoAttempts)
            return false;
        std::this_thread::sleep_for(kVideoRetryPause);
    }
}

bool Known(HWND window)
{
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    return window && std::find(gWindows.begin(), gWindows.end(), window) != gWindows.end();
}

// Channel value of a packed pixel widened to 8 bits, the top bits repeated into the low ones.
uint32_t Widen(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

bool IsXrgb(const PresentFormat& f)
{
    return f.bitsPerPixel == 32 && f.redMask == 0x00FF0000 && f.greenMask == 0x0000FF00 && f.blueMask == 0x000000FF;
}

uint32_t WidenPixel(uint32_t p, const PresentFormat& f)
{
    return (Widen(p, f.redMask) << 16) | (Widen(p, f.greenMask) << 8) | Widen(p, f.blueMask);
}

// Every 16-bit value of a format widened, made once per format (a present of each thread keeps its own).
const uint32_t* SixteenBitTable(const PresentFormat& f)
{
    thread_local PresentFormat made{0, 0, 0, 0};
    thread_local std::vector<uint32_t> table;
    if (made.bitsPerPixel != 16 || made.redMask != f.redMask || made.greenMask != f.greenMask ||
        made.blueMask != f.blueMask) {
        table.resize(65536);
        for (uint32_t v = 0; v < 65536; ++v)
            table[v] = WidenPixel(v, f);
        made = f;
    }
    return table.data();
}

// One row of `w` pixels of the format (from its first pixel) as 0x00RRGGBB; `table` is the format's
// SixteenBitTable when it has 16 bits.
void RowToXrgb(const uint8_t* row, const PresentFormat& f, const uint32_t* table, int32_t w, uint32_t* dst)
{
    if (table) {
        for (int32_t x = 0; x < w; ++x) {
            uint16_t v;
            std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
            dst[x] = table[v];
        }
        return;
    }
    const bool xrgb = IsXrgb(f);
    for (int32_t x = 0; x < w; ++x) {
        uint32_t p;
        std::memcpy(&p, row + 4 * static_cast<ptrdiff_t>(x), 4);
        dst[x] = xrgb ? (p & 0xFFFFFF) : WidenPixel(p, f);
    }
}

int32_t PresentBytesPerPixel(const PresentFormat& f) { return f.bitsPerPixel / 8; }

// The source rectangle as 0x00RRGGBB rows.
void ToXrgb(const void* pixels, int32_t pitch, const PresentFormat& f, const RECT& source, std::vector<uint32_t>& out)
{
    const int32_t w = source.right - source.left;
    const int32_t h = source.bottom - source.top;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto* base = static_cast<const uint8_t*>(pixels);
    const uint32_t* table = f.bitsPerPixel == 16 ? SixteenBitTable(f) : nullptr;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = base + static_cast<ptrdiff_t>(source.top + y) * pitch +
                             static_cast<ptrdiff_t>(source.left) * PresentBytesPerPixel(f);
        RowToXrgb(row, f, table, w, out.data() + static_cast<size_t>(y) * static_cast<size_t>(w));
    }
}

// A point of the window (in the window system's units) on the picture a present showed, in the
// picture's own pixels; false when the view is one to one and the point stays as it is.
bool ViewToPicture(const PresentedView& v, int32_t& x, int32_t& y)
{
    const int32_t pw = v.picture.right - v.picture.left;
    const int32_t ph = v.picture.bottom - v.picture.top;
    if (pw <= 0 || ph <= 0 || v.windowWidth <= 0 || v.windowHeight <= 0)
        return false;
    if (v.picture.left == 0 && v.picture.top == 0 && pw == v.sourceWidth && ph == v.sourceHeight &&
        v.windowWidth == v.drawableWidth && v.windowHeight == v.drawableHeight)
        return false;
    // Window units to drawable pixels (they differ on high-density screens), then onto the picture.
    const int64_t dx = int64_t{x} * v.drawableWidth / v.windowWidth - v.picture.left;
    const int64_t dy = int64_t{y} * v.drawableHeight / v.windowHeight - v.picture.top;
    const auto down = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    x = static_cast<int32_t>(down(dx * v.sourceWidth, pw));
    y = static_cast<int32_t>(down(dy * v.sourceHeight, ph));
    return true;
}

// A renderer whose drawing runs on the processor: SDL's own software one, or GL served by Mesa's
// software rasterizers (a machine without a graphics driver, a virtual display), which costs several
// times the copy into the window's surface. A renderer asked for by name is kept as it is.
bool DrawsOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if (info.flags & SDL_RENDERER_SOFTWARE)
        return true;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if ((asked && *asked) || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return SoftwareGlName(getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr);
}

bool EnsureRenderer(WindowRecord& r)
{
    // A renderer drawing into the window's surface keeps the size it was made with: a new one after
    // every change of size. The surface itself is new then, holding nothing of the picture.
    int w = 0, h = 0;
    SDL_GetWindowSize(r.window, &w, &h);
    if (r.direct) {
        if (w != r.rendererWidth || h != r.rendererHeight)
            r.textureWhole = false;
        r.rendererWidth = w;
        r.rendererHeight = h;
        return true;
    }
    if (r.renderer && (w != r.rendererWidth || h != r.rendererHeight)) {
        if (r.texture)
            SDL_DestroyTexture(r.texture);
        SDL_DestroyRenderer(r.renderer);
        r.texture = nullptr;
        r.renderer = nullptr;
        r.textureWidth = r.textureHeight = 0;
    }
    if (r.renderer)
        return true;
    r.rendererWidth = w;
    r.rendererHeight = h;
    // GL known to draw on the processor is not tried at all.
    if (gGlOnTheProcessor.load() != 1) {
        r.renderer = SDL_CreateRenderer(r.window, -1, SDL_RENDERER_ACCELERATED);
        if (!r.renderer)
            r.renderer = SDL_CreateRenderer(r.window, -1, 0);
    }
    if (!r.renderer || DrawsOnTheProcessor(r.renderer)) {
        // A renderer that draws on the processor only copies its texture into the window once more:
        // the window's own surface is written directly instead, and shown as it is (no texture of
        // SDL's own behind it).
        if (r.renderer)
            SDL_DestroyRenderer(r.renderer);
        r.renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r.direct = SDL_GetWindowSurface(r.window) != nullptr;
        r.textureWhole = false;
        return r.direct;
    }
    return true;
}

// The window's surface is let go: whoever holds rows only there takes them first, and no present
// holds it any more.
void LetSurfaceGo(WindowRecord& r)
{
    if (!r.shownSurface)
        return;
    if (r.keeper)
        r.keeper(r.keeperContext);
    std::lock_guard<std::mutex> lock(r.mutex);
    r.shownSurface = nullptr;
}

// The window's own surface. SDL lets the one held go, pixels and all, when it is asked again after a
// change of size: what is held only there is taken first.
SDL_Surface* WindowSurface(WindowRecord& r)
{
    if (r.shownSurface) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(r.window, &w, &h);
        if (w != r.shownWidth || h != r.shownHeight)
            LetSurfaceGo(r);
    }
    SDL_Surface* screen = SDL_GetWindowSurface(r.window);
    if (r.shownSurface && screen != r.shownSurface) {
        // Made anew unannounced: the old one's pixels are gone, and nothing may read them.
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            r.shownSurface = nullptr;
        }
        if (r.keeper)
            r.keeper(r.keeperContext);
    }
    return screen;
}

// SDL marks the window's surface for freeing at every size change, even one that ends at the size
// it had (a window manager's full screen may pass through another): the rows held only there are
// taken while its pixels are still there, before the next present asks SDL for the surface.
int LetSurfaceGoOnResize(void* context, SDL_Event* event)
{
    auto* r = static_cast<WindowRecord*>(context);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        event->window.windowID == SDL_GetWindowID(r->window) && std::this_thread::get_id() == r->owner)
        LetSurfaceGo(*r);
    return 1;
}

// The drawable's pixels as 0x00RRGGBB rows (`out` holds w x h of them).
bool ReadDrawable(WindowRecord& r, std::vector<uint32_t>& out, int& w, int& h)
{
    if (r.direct) {
        SDL_Surface* screen = WindowSurface(r);
        if (!screen || screen->w <= 0 || screen->h <= 0)
            return false;
        w = screen->w;
        h = screen->h;
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        return SDL_ConvertPixels(w, h, screen->format->format, screen->pixels, screen->pitch, SDL_PIXELFORMAT_RGB888,
                                 out.data(), w * 4) == 0;
    }
    if (SDL_GetRendererOutputSize(r.renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    return SDL_RenderReadPixels(r.renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4) == 0;
}

// A whole-program run under test (the program started as a process): VYRN_EXIT_AFTER_FRAMES=n has the
// window asked to close once it has shown n frames, after writing that frame to VYRN_FRAME_FILE as a
// binary PPM; VYRN_EXIT_AFTER_FRAMES=picture, once it has shown the first frame that is not all black.
// Unset, nothing of this runs.
constexpr uint32_t kProbeFirstPicture = ~0u;
uint32_t RunProbeFrames()
{
    static const uint32_t frames = [] {
        const char* text = std::getenv("VYRN_EXIT_AFTER_FRAMES");
        if (text && std::strcmp(text, "picture") == 0)
            return kProbeFirstPicture;
        const long n = text ? std::strtol(text, nullptr, 10) : 0;
        return n > 0 && n < 1000000 ? static_cast<uint32_t>(n) : 0u;
    }();
    return frames;
}

// Some pixel of the rows (of the format, `pitch` bytes apart) is not black.
bool ShowsAPicture(const void* rows, int32_t pitch, const PresentFormat& format, int32_t width, int32_t height)
{
    const uint32_t* table = format.bitsPerPixel == 16 ? SixteenBitTable(format) : nullptr;
    const uint32_t colourBits = format.redMask | format.greenMask | format.blueMask;
    std::vector<uint32_t> row(static_cast<size_t>(std::max(width, 0)));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* at = static_cast<const uint8_t*>(rows) + static_cast<ptrdiff_t>(y) * pitch;
        // A row whose colour bits are all 0 is black whatever its format: only the others are converted.
        uint32_t any = 0;
        if (format.bitsPerPixel == 32) {
            for (int32_t x = 0; x < width; ++x)
                any |= reinterpret_cast<const uint32_t*>(at)[x];
        } else if (format.bitsPerPixel == 16) {
            for (int32_t x = 0; x < width; ++x)
                any |= reinterpret_cast<const uint16_t*>(at)[x];
        } else {
            any = colourBits;
        }
        if ((any & colourBits) == 0)
            continue;
        RowToXrgb(at, format, table, width, row.data());
        for (int32_t x = 0; x < width; ++x)
            if (row[x])
                return true;
    }
    return false;
}

void FinishProbedRun(WindowRecord& r)
{
    const char* file = std::getenv("VYRN_FRAME_FILE");
    // Written a row at a time: the frame is the last thing a measured run does, and adds nothing to
    // its peak beyond a row (the window's surface is read in place; a renderer gives one copy).
    int w = 0, h = 0;
    std::vector<uint32_t> shown;
    SDL_Surface* screen = r.direct ? WindowSurface(r) : nullptr;
    if (screen) {
        w = screen->w;
        h = screen->h;
    } else if (r.direct || !ReadDrawable(r, shown, w, h)) {
        w = h = 0;
    }
    std::FILE* out = file && *file && w > 0 && h > 0 ? std::fopen(file, "wb") : nullptr;
    if (out) {
        std::fprintf(out, "P6\n%d %d\n255\n", w, h);
        std::vector<uint32_t> line(static_cast<size_t>(w));
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * 3);
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = shown.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            if (screen) {
                SDL_ConvertPixels(w, 1, screen->format->format,
                                  static_cast<const uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(y) * screen->pitch,
                                  screen->pitch, SDL_PIXELFORMAT_RGB888, line.data(), w * 4);
                row = line.data();
            }
            for (int x = 0; x < w; ++x) {
                rgb[3 * static_cast<size_t>(x)] = static_cast<uint8_t>(row[x] >> 16);
                rgb[3 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(row[x] >> 8);
                rgb[3 * static_cast<size_t>(x) + 2] = static_cast<uint8_t>(row[x]);
            }
            std::fwrite(rgb.data(), 1, rgb.size(), out);
        }
        std::fclose(out);
    }
    PostMessage(&r, WM_CLOSE, 0, 0);
}

// Draws rows of 0x00RRGGBB (or the source block itself when it already is) over what the window
// really has to show it in, at every present: the whole of it, or the largest part of the picture's
// shape, centred between black bars. The window manager may leave the window another size than was
// asked (full screen refused, a window made smaller), so nothing is taken for granted.
// With `part` (a rectangle of the picture, `rows` its first row) only that part of the texture is
// replaced, when the texture holds a whole picture of this size; otherwise `rows` is the whole.
// Rows of the format (`pitch` bytes apart) into a surface at (x, y). Rows that are not 0x00RRGGBB
// are widened straight into an XRGB surface (the window's own, as most desktops give it): no whole
// converted copy of the picture lies between the block and the window.
void PutRows(SDL_Surface* to, int32_t x, int32_t y, const void* rows, int32_t pitch, const PresentFormat& format,
             int32_t w, int32_t h)
{
    struct Rows {
        uint8_t* at;
        int32_t toPitch;
        uint32_t toFormat;
        const uint8_t* rows;
        int32_t pitch;
        const PresentFormat& format;
        const uint32_t* table; // the caller's, for 16 bits
        int32_t w;

        static void Put(void* context, int32_t first, int32_t end)
        {
            const Rows& r = *static_cast<const Rows*>(context);
            const uint8_t* from = r.rows + static_cast<ptrdiff_t>(first) * r.pitch;
            uint8_t* dst = r.at + static_cast<ptrdiff_t>(first) * r.toPitch;
            if (IsXrgb(r.format)) {
                SDL_ConvertPixels(r.w, end - first, SDL_PIXELFORMAT_RGB888, from, r.pitch, r.toFormat, dst, r.toPitch);
                return;
            }
            const uint32_t* table = r.table;
            const bool xrgbSurface = r.toFormat == SDL_PIXELFORMAT_RGB888;
            std::vector<uint32_t> row(xrgbSurface ? 0 : static_cast<size_t>(r.w));
            for (int32_t i = first; i < end; ++i, from += r.pitch, dst += r.toPitch) {
                if (xrgbSurface) {
                    RowToXrgb(from, r.format, table, r.w, reinterpret_cast<uint32_t*>(dst));
                } else {
                    RowToXrgb(from, r.format, table, r.w, row.data());
                    SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_RGB888, row.data(), r.w * 4, r.toFormat, dst, r.toPitch);
                }
            }
        }
    };
    auto* at = static_cast<uint8_t*>(to->pixels) + static_cast<ptrdiff_t>(y) * to->pitch +
               static_cast<ptrdiff_t>(x) * to->format->BytesPerPixel;
    const uint32_t* table = format.bitsPerPixel == 16 ? SixteenBitTable(format) : nullptr;
    Rows work{at, to->pitch, to->format->format, static_cast<const uint8_t*>(rows), pitch, format, table, w};
    // A whole screen's rows go in bands side by side on the processor's cores; a small part is not worth
    // waking them. Only rows that end as plain copies or our own widening share out: SDL's conversion to
    // another surface format is not said to be safe on several threads at once.
    constexpr int64_t kBandedPixels = 65536;
    if (int64_t{w} * h >= kBandedPixels && to->format->format == SDL_PIXELFORMAT_RGB888)
        Vyrn::DrawInRowBands(0, h, &Rows::Put, &work);
    else
        Rows::Put(&work, 0, h);
}

// Which picture column and row each pixel of `to` on the surface takes when SDL scales a picture of
// width x height there (r.scaledColumns, r.scaledRows); false when that is not one column per column
// and one row per row, or cannot be learnt.
bool LearnScale(WindowRecord& r, SDL_Surface* screen, const RECT& to, int32_t width, int32_t height)
{
    if (r.scaledOn == screen && r.scaledWidth == width && r.scaledHeight == height && r.scaledTo.left == to.left &&
        r.scaledTo.top == to.top && r.scaledTo.right == to.right && r.scaledTo.bottom == to.bottom)
        return r.scaledKnown;
    r.scaledOn = screen;
    r.scaledWidth = width;
    r.scaledHeight = height;
    r.scaledTo = to;
    r.scaledKnown = false;
    constexpr int32_t kMost = 4096; // a column and a row number fit a pixel's 24 bits
    const int32_t dw = to.right - to.left, dh = to.bottom - to.top;
    if (width > kMost || height > kMost || dw <= 0 || dh <= 0)
        return false;
    SDL_Surface* numbered = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_RGB888);
    bool known = numbered && scaled;
    if (known) {
        for (int32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(numbered->pixels) + static_cast<ptrdiff_t>(y) * numbered->pitch);
            for (int32_t x = 0; x < width; ++x)
                row[x] = static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << 12;
        }
        SDL_Rect dest{to.left, to.top, dw, dh};
        known = SDL_BlitScaled(numbered, nullptr, scaled, &dest) == 0;
    }
    if (known) {
        const auto at = [&](int32_t x, int32_t y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(scaled->pixels) +
                                                     static_cast<ptrdiff_t>(y) * scaled->pitch)[x] & 0xFFFFFF;
        };
        r.scaledColumns.resize(static_cast<size_t>(dw));
        r.scaledRows.resize(static_cast<size_t>(dh));
        for (int32_t x = 0; x < dw; ++x)
            r.scaledColumns[static_cast<size_t>(x)] = static_cast<int32_t>(at(to.left + x, to.top) & 0xFFF);
        for (int32_t y = 0; y < dh; ++y)
            r.scaledRows[static_cast<size_t>(y)] = static_cast<int32_t>(at(to.left, to.top + y) >> 12);
        for (int32_t y = 0; y < dh && known; ++y)
            for (int32_t x = 0; x < dw && known; ++x)
                known = at(to.left + x, to.top + y) ==
                        (static_cast<uint32_t>(r.scaledColumns[static_cast<size_t>(x)]) |
                         static_cast<uint32_t>(r.scaledRows[static_cast<size_t>(y)]) << 12);
        for (int32_t x = 0; x < dw && known; ++x)
            known = r.scaledColumns[static_cast<size_t>(x)] < width;
        for (int32_t y = 0; y < dh && known; ++y)
            known = r.scaledRows[static_cast<size_t>(y)] < height;
    }
    if (numbered)
        SDL_FreeSurface(numbered);
    if (scaled)
        SDL_FreeSurface(scaled);
    r.scaledKnown = known;
    return known;
}

// The pixels of the surface that take picture pixels of `part` (its rows from `rows`), put there as the
// scaled picture would give them, and shown.
void PutScaledPart(WindowRecord& r, SDL_Window* window, SDL_Surface* screen, const void* rows, int32_t pitch,
                   const PresentFormat& format, const RECT& part)
{
    const RECT& to = r.scaledTo;
    const int32_t dw = to.right - to.left, dh = to.bottom - to.top;
    const uint32_t* table = format.bitsPerPixel == 16 ? SixteenBitTable(format) : nullptr;
    const bool xrgb = IsXrgb(format);
    const int32_t partWidth = part.right - part.left;
    std::vector<uint32_t> widened(xrgb ? 0 : static_cast<size_t>(partWidth));
    int32_t first = dh, last = -1;
    int32_t lastSource = -1;
    const uint8_t* lastRow = nullptr;
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t sy = r.scaledRows[static_cast<size_t>(y)];
        if (sy < part.top || sy >= part.bottom)
            continue;
        auto* out = static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(to.top + y) * screen->pitch;
        auto* dst = reinterpret_cast<uint32_t*>(out) + to.left;
        if (sy == lastSource) {
            // Rows that take the same picture row come out the same.
            std::memcpy(dst, lastRow, static_cast<size_t>(dw) * 4);
        } else {
            const uint8_t* from = static_cast<const uint8_t*>(rows) + static_cast<ptrdiff_t>(sy - part.top) * pitch;
            const uint32_t* src = reinterpret_cast<const uint32_t*>(from);
            if (!xrgb) {
                RowToXrgb(from, format, table, partWidth, widened.data());
                src = widened.data();
            }
            for (int32_t x = 0; x < dw; ++x) {
                const int32_t sx = r.scaledColumns[static_cast<size_t>(x)];
                if (sx >= part.left && sx < part.right)
                    std::memcpy(dst + x, src + (sx - part.left), 4);
            }
            lastSource = sy;
        }
        lastRow = reinterpret_cast<const uint8_t*>(dst);
        first = std::min(first, y);
        last = y;
    }
    if (first <= last) {
        const SDL_Rect area{to.left, to.top + first, dw, last - first + 1};
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
    }
}

// Keeps the picture in the window's surface, or in `picture` scaled onto it; false when `part` comes
// for a picture that is not held (the caller sends the whole).
bool ShowOnSurface(WindowRecord& r, PresentedView& view, const void* rows, int32_t pitch,
                   const PresentFormat& format, int32_t width, int32_t height, const RECT* part)
{
    SDL_Surface* screen = WindowSurface(r);
    if (!screen || screen->w <= 0 || screen->h <= 0)
        return false;
    view.drawableWidth = screen->w;
    view.drawableHeight = screen->h;
    view.picture = FitPicture(width, height, screen->w, screen->h);
    const RECT& p = view.picture;
    const bool oneToOne = p.left == 0 && p.top == 0 && p.right == width && p.bottom == height &&
                          width == screen->w && height == screen->h;
    // A new window surface (after a change of size) holds nothing of the picture.
    if (screen != r.shownSurface || r.textureWidth != width || r.textureHeight != height ||
        oneToOne != (r.picture == nullptr))
        r.textureWhole = false;
    if (screen != r.shownSurface) {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.shownSurface = screen;
    }
    r.shownWidth = screen->w;
    r.shownHeight = screen->h;
    r.textureWidth = width;
    r.textureHeight = height;
    if (part && !r.textureWhole)
        return false;
    if (oneToOne) {
        if (r.picture) {
            SDL_FreeSurface(r.picture);
            r.picture = nullptr;
        }
        if (!part) {
            PutRows(screen, 0, 0, rows, pitch, format, width, height);
            r.textureWhole = true;
            SDL_UpdateWindowSurface(r.window);
        } else if (part->right > part->left && part->bottom > part->top) {
            PutRows(screen, part->left, part->top, rows, pitch, format, part->right - part->left,
                    part->bottom - part->top);
            const SDL_Rect area{part->left, part->top, part->right - part->left, part->bottom - part->top};
            SDL_UpdateWindowSurfaceRects(r.window, &area, 1);
        }
        return true;
    }
    // A part of a picture held scaled goes straight into the surface, each of its pixels where the
    // whole picture scaled would put it.
    if (part && r.picture && r.picture->w == width && r.picture->h == height &&
        screen->format->format == SDL_PIXELFORMAT_RGB888 && LearnScale(r, screen, p, width, height)) {
        if (part->right > part->left && part->bottom > part->top)
            PutScaledPart(r, r.window, screen, rows, pitch, format, *part);
        r.pictureStale = true;
        return true;
    }
    if (!r.picture || r.picture->w != width || r.picture->h != height || (part && r.pictureStale)) {
        if (r.picture)
            SDL_FreeSurface(r.picture);
        r.picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        r.textureWhole = false;
        if (!r.picture || part)
            return false;
    }
    r.pictureStale = false;
    if (!part)
        PutRows(r.picture, 0, 0, rows, pitch, format, width, height);
    else if (part->right > part->left && part->bottom > part->top)
        PutRows(r.picture, part->left, part->top, rows, pitch, format, part->right - part->left,
                part->bottom - part->top);
    r.textureWhole = true;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect dest{p.left, p.top, p.right - p.left, p.bottom - p.top};
    SDL_BlitScaled(r.picture, nullptr, screen, &dest);
    SDL_UpdateWindowSurface(r.window);
    return true;
}

// Keeps the picture in the renderer's texture and draws it; false as ShowOnSurface.
bool ShowThroughRenderer(WindowRecord& r, PresentedView& view, const void* rows, int32_t pitch,
                         const PresentFormat& format, int32_t width, int32_t height, const RECT* part)
{
    // A texture takes 0x00RRGGBB only.
    if (!IsXrgb(format)) {
        const int32_t w = part ? part->right - part->left : width;
        const int32_t h = part ? part->bottom - part->top : height;
        ToXrgb(rows, pitch, format, RECT{0, 0, w, h}, r.converted);
        rows = r.converted.data();
        pitch = w * 4;
    }
    if (SDL_GetRendererOutputSize(r.renderer, &view.drawableWidth, &view.drawableHeight) != 0 ||
        view.drawableWidth <= 0 || view.drawableHeight <= 0)
        return false;
    view.picture = FitPicture(width, height, view.drawableWidth, view.drawableHeight);
    if (!r.texture || r.textureWidth != width || r.textureHeight != height) {
        if (r.texture)
            SDL_DestroyTexture(r.texture);
        r.texture = SDL_CreateTexture(r.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        r.textureWidth = r.texture ? width : 0;
        r.textureHeight = r.texture ? height : 0;
        r.textureWhole = false;
        if (!r.texture)
            return false;
    }
    if (part && r.textureWhole) {
        if (part->right > part->left && part->bottom > part->top) {
            const SDL_Rect area{part->left, part->top, part->right - part->left, part->bottom - part->top};
            SDL_UpdateTexture(r.texture, &area, rows, pitch);
        }
    } else if (!part) {
        SDL_UpdateTexture(r.texture, nullptr, rows, pitch);
        r.textureWhole = true;
    } else {
        return false;
    }
    const RECT& p = view.picture;
    if (p.left != 0 || p.top != 0 || p.right != view.drawableWidth || p.bottom != view.drawableHeight) {
        SDL_SetRenderDrawColor(r.renderer, 0, 0, 0, 255);
        SDL_RenderClear(r.renderer);
    }
    const SDL_Rect dest{p.left, p.top, p.right - p.left, p.bottom - p.top};
    SDL_RenderCopy(r.renderer, r.texture, nullptr, &dest);
    return true;
}

void Shown(WindowRecord& r, const PresentedView& view, const void* rows, int32_t pitch, const PresentFormat& format,
           int32_t width, int32_t height, const RECT* part);

// Draws rows of the format (the source block itself, or a part of it) over what the window
// really has to show it in, at every present: the whole of it, or the largest part of the picture's
// shape, centred between black bars. The window manager may leave the window another size than was
// asked (full screen refused, a window made smaller), so nothing is taken for granted.
// With `part` (a rectangle of the picture, `rows` its first row) only that part of the kept picture
// is replaced, when it holds a whole picture of this size; otherwise `rows` is the whole.
bool Render(WindowRecord& r, const void* rows, int32_t pitch, const PresentFormat& format, int32_t width,
            int32_t height, const RECT* part = nullptr)
{
    if (width <= 0 || height <= 0 || !EnsureRenderer(r))
        return false;
    PresentedView view;
    view.sourceWidth = width;
    view.sourceHeight = height;
    SDL_GetWindowSize(r.window, &view.windowWidth, &view.windowHeight);
    const bool shown = r.direct ? ShowOnSurface(r, view, rows, pitch, format, width, height, part)
                                : ShowThroughRenderer(r, view, rows, pitch, format, width, height, part);
    if (!shown)
        return false;
    Shown(r, view, rows, pitch, format, width, height, part);
    return true;
}

// What follows every present shown: where it lies, the captured frame, a probed run's end, the count.
void Shown(WindowRecord& r, const PresentedView& view, const void* rows, int32_t pitch, const PresentFormat& format,
           int32_t width, int32_t height, const RECT* part)
{
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.view = view;
        if (r.capture) {
            int w = 0, h = 0;
            if (ReadDrawable(r, r.frame, w, h)) {
                for (uint32_t& p : r.frame)
                    p &= 0xFFFFFF;
                r.frameWidth = w;
                r.frameHeight = h;
                r.captured = true;
            }
        }
    }
    const uint32_t presented = r.presents.load() + 1;
    const uint32_t probe = RunProbeFrames();
    const bool picture = probe == kProbeFirstPicture && !r.probeDone &&
                         (part ? ShowsAPicture(rows, pitch, format, part->right - part->left, part->bottom - part->top)
                               : ShowsAPicture(rows, pitch, format, width, height));
    if (presented == probe || picture) {
        r.probeDone = true;
        FinishProbedRun(r);
    }
    if (!r.direct)
        SDL_RenderPresent(r.renderer);
    r.presents.fetch_add(1);
}

} // namespace

int32_t GetSystemMetrics(int32_t index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    const int32_t ow = gDesktopWidthOverride.load();
    const int32_t oh = gDesktopHeightOverride.load();
    if (ow > 0 && oh > 0)
        return index == SM_CXSCREEN ? ow : oh;
    if (!EnsureVideo())
        return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return index == SM_CXSCREEN ? mode.w : mode.h;
}

void SetDesktopSizeOverride(int32_t width, int32_t height)
{
    gDesktopWidthOverride = width;
    gDesktopHeightOverride = height;
}

RECT FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t areaWidth, int32_t areaHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return RECT{};
    int64_t w = areaWidth;
    int64_t h = areaHeight;
    // The side that runs out first sets the scale; the other gets bars on both ends.
    if (int64_t{areaWidth} * pictureHeight > int64_t{areaHeight} * pictureWidth)
        w = std::max<int64_t>(1, int64_t{areaHeight} * pictureWidth / pictureHeight);
    else
        h = std::max<int64_t>(1, int64_t{areaWidth} * pictureHeight / pictureWidth);
    const int32_t left = static_cast<int32_t>((areaWidth - w) / 2);
    const int32_t top = static_cast<int32_t>((areaHeight - h) / 2);
    return RECT{left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

bool MapWindowPointToClient(HWND window, int32_t& x, int32_t& y)
{
    if (!Known(window))
        return false;
    PresentedView view;
    {
        std::lock_guard<std::mutex> lock(window->mutex);
        view = window->view;
    }
    return ViewToPicture(view, x, y);
}

HWND CreateBareWindow(const std::string& titleUtf8, int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight,
                      bool popup, bool shown)
{
    auto failed = [](std::string why) -> HWND {
        std::lock_guard<std::mutex> lock(gWindowsMutex);
        gLastWindowError = std::move(why);
        return nullptr;
    };
    if (!EnsureVideo())
        return failed(std::string("SDL video did not start: ") + SDL_GetError());
    if (clientWidth <= 0 || clientHeight <= 0)
        return failed("a client area of " + std::to_string(clientWidth) + " x " + std::to_string(clientHeight));
    // Made hidden and shown once: a window manager moves a window each time it is shown.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (popup)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl = SDL_CreateWindow(titleUtf8.c_str(), x, y, clientWidth, clientHeight, flags);
    if (!sdl)
        return failed(SDL_GetError());
    auto* record = new WindowRecord;
    record->window = sdl;
    record->owner = std::this_thread::get_id();
    SDL_AddEventWatch(&LetSurfaceGoOnResize, record);
    // SDL makes the window anew for a renderer that needs what it was not made with (OpenGL), and
    // shows the new one at once when the old one was: made before the window is shown, the window is
    // shown once, as it is meant to be.
    EnsureRenderer(*record);
    if (shown)
        ShowWindowInPlace(sdl);
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    gWindows.push_back(record);
    gLastWindowError.clear();
    return record;
}

std::string LastWindowError()
{
    std::lock_guard<std::mutex> lock(gWindowsMutex);
    return gLastWindowError;
}

void DestroyBareWindow(HWND window)
{
    if (!Known(window))
        return;
    LetSurfaceGo(*window);
    {
        std::lock_guard<std::mutex> lock(gWindowsMutex);
        auto it = std::find(gWindows.begin(), gWindows.end(), window);
        if (!window || it == gWindows.end())
            return;
        gWindows.erase(it);
    }
    SDL_DelEventWatch(&LetSurfaceGoOnResize, window);
    if (window->texture)
        SDL_DestroyTexture(window->texture);
    if (window->picture)
        SDL_FreeSurface(window->picture);
    if (window->renderer)
        SDL_DestroyRenderer(window->renderer);
    SDL_DestroyWindow(window->window);
    delete window;
}

bool IsWindow(HWND window) { return Known(window); }

void* GetSdlWindow(HWND window) { return Known(window) ? window->window : nullptr; }

bool ClientToScreen(HWND window, POINT* point)
{
    if (!Known(window) || !point)
        return false;
    if (window->fullScreen)
        return true;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window->window, &x, &y);
    point->x += x;
    point->y += y;
    return true;
}

bool GetClientRect(HWND window, RECT* rect)
{
    if (!Known(window) || !rect)
        return false;
    int w = 0, h = 0;
    if (window->fullScreen) {
        w = GetSystemMetrics(SM_CXSCREEN);
        h = GetSystemMetrics(SM_CYSCREEN);
    } else {
        SDL_GetWindowSize(window->window, &w, &h);
    }
    *rect = RECT{0, 0, w, h};
    return true;
}

void SetWindowFullScreen(HWND window, bool fullScreen)
{
    if (!Known(window) || window->fullScreen == fullScreen)
        return;
    // Full screen is a borderless window over the whole desktop, made so by the window itself. SDL's
    // own full screen is only a wish to the window manager: without one (or when it says no) the
    // window stays as it was while SDL reports it at the desktop's size, and the picture is drawn
    // for a size the window does not have.
    SDL_Window* sdl = window->window;
    LetSurfaceGo(*window);
    if (fullScreen) {
        SDL_GetWindowPosition(sdl, &window->savedX, &window->savedY);
        SDL_GetWindowSize(sdl, &window->savedWidth, &window->savedHeight);
        window->savedBordered = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_BORDERLESS) == 0;
        SDL_Rect desktop{0, 0, gDesktopWidthOverride.load(), gDesktopHeightOverride.load()};
        if (desktop.w <= 0 || desktop.h <= 0) {
            const int display = std::max(SDL_GetWindowDisplayIndex(sdl), 0);
            if (SDL_GetDisplayBounds(display, &desktop) != 0)
                desktop = SDL_Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        }
        SDL_SetWindowBordered(sdl, SDL_FALSE);
        SDL_SetWindowPosition(sdl, desktop.x, desktop.y);
        SDL_SetWindowSize(sdl, desktop.w, desktop.h);
        SDL_RaiseWindow(sdl);
    } else {
        SDL_SetWindowBordered(sdl, window->savedBordered ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(sdl, window->savedWidth, window->savedHeight);
        SDL_SetWindowPosition(sdl, window->savedX, window->savedY);
    }
    window->fullScreen = fullScreen;
}

bool IsWindowFullScreen(HWND window) { return Known(window) && window->fullScreen; }

void PresentPixels(HWND window, const void* pixels, int32_t pitch, const PresentFormat& format, const RECT& source,
                   const RECT* changed)
{
    if (!Known(window) || !pixels || source.right <= source.left || source.bottom <= source.top)
        return;
    const int32_t w = source.right - source.left;
    const int32_t h = source.bottom - source.top;
    if (std::this_thread::get_id() != window->owner) {
        std::lock_guard<std::mutex> lock(window->mutex);
        ToXrgb(pixels, pitch, format, source, window->pendingPixels);
        window->pendingWidth = w;
        window->pendingHeight = h;
        window->pending = true;
        window->partsStale = true;
        return;
    }
    bool superseded = false;
    {
        // This present shows newer pixels than any request of another thread.
        std::lock_guard<std::mutex> lock(window->mutex);
        superseded = window->partsStale;
        window->partsStale = false;
        window->pending = false;
    }
    // The block goes to the window as it is: a format other than 0x00RRGGBB is widened on its way into
    // the window's surface or texture, not into a whole copy first.
    const auto at = [&](const RECT& r) {
        return static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(r.top) * pitch +
               static_cast<ptrdiff_t>(r.left) * PresentBytesPerPixel(format);
    };
    // Only what changed is converted and sent, when the window's texture holds the rest (a present of
    // another thread in between may have put other pixels there: then all of it).
    if (changed && !superseded && window->textureWhole && window->textureWidth == w && window->textureHeight == h) {
        const RECT c{std::max(changed->left, source.left), std::max(changed->top, source.top),
                     std::min(changed->right, source.right), std::min(changed->bottom, source.bottom)};
        const RECT part = c.right > c.left && c.bottom > c.top
                              ? RECT{c.left - source.left, c.top - source.top, c.right - source.left, c.bottom - source.top}
                              : RECT{0, 0, 0, 0};
        // A part goes where the whole picture is held; a window that changed size since holds
        // nothing of it, and gets the whole below.
        const bool shown = part.right <= part.left
                               ? Render(*window, pixels, pitch, format, w, h, &part) // nothing changed: shown again
                               : Render(*window, at(c), pitch, format, w, h, &part);
        if (shown)
            return;
    }
    Render(*window, at(source), pitch, format, w, h);
}

bool PresentPending(HWND window)
{
    if (!Known(window) || std::this_thread::get_id() != window->owner)
        return false;
    std::vector<uint32_t> rows;
    int32_t w = 0, h = 0;
    {
        std::lock_guard<std::mutex> lock(window->mutex);
        if (!window->pending)
            return false;
        window->pending = false;
        rows.swap(window->pendingPixels);
        w = window->pendingWidth;
        h = window->pendingHeight;
    }
    Render(*window, rows.data(), w * 4, PresentFormat{}, w, h);
    return true;
}

const uint32_t* SixteenBitPixelsShown(const PresentFormat& format) { return SixteenBitTable(format); }

PresentSurface DirectPresentSurface(HWND window, int32_t width, int32_t height, const PresentFormat& format)
{
    if (!Known(window) || std::this_thread::get_id() != window->owner || !IsXrgb(format))
        return {};
    WindowRecord& r = *window;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.partsStale || r.pending)
            return {};
    }
    // As a present of a part would find it: the whole picture held one to one, the window its size.
    int w = 0, h = 0;
    SDL_GetWindowSize(r.window, &w, &h);
    if (!r.direct || !r.textureWhole || r.picture || r.textureWidth != width || r.textureHeight != height ||
        w != r.rendererWidth || h != r.rendererHeight)
        return {};
    SDL_Surface* screen = WindowSurface(r);
    if (!screen || screen != r.shownSurface || screen->w != width || screen->h != height ||
        screen->format->format != SDL_PIXELFORMAT_RGB888)
        return {};
    return PresentSurface{static_cast<uint8_t*>(screen->pixels), screen->pitch};
}

void ShowPresentRows(HWND window, int32_t top, int32_t bottom)
{
    if (!Known(window) || !window->shownSurface)
        return;
    WindowRecord& r = *window;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.partsStale = false;
        r.pending = false;
    }
    SDL_Surface* screen = r.shownSurface;
    top = std::max(top, 0);
    bottom = std::min(bottom, screen->h);
    if (top < bottom) {
        const SDL_Rect area{0, top, screen->w, bottom - top};
        SDL_UpdateWindowSurfaceRects(r.window, &area, 1);
    }
    PresentedView view;
    view.sourceWidth = view.drawableWidth = screen->w;
    view.sourceHeight = view.drawableHeight = screen->h;
    view.picture = RECT{0, 0, screen->w, screen->h};
    SDL_GetWindowSize(r.window, &view.windowWidth, &view.windowHeight);
    const RECT part = top < bottom ? RECT{0, top, screen->w, bottom} : RECT{0, 0, 0, 0};
    const auto* rows = static_cast<const uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(part.top) * screen->pitch;
    Shown(r, view, rows, screen->pitch, PresentFormat{}, screen->w, screen->h, &part);
}

PresentSurface ShownPresentSurface(HWND window, int32_t width, int32_t height)
{
    if (!Known(window))
        return {};
    std::lock_guard<std::mutex> lock(window->mutex);
    SDL_Surface* screen = window->shownSurface;
    if (!screen || screen->w != width || screen->h != height || screen->format->format != SDL_PIXELFORMAT_RGB888)
        return {};
    return PresentSurface{static_cast<uint8_t*>(screen->pixels), screen->pitch};
}

void SetPresentSurfaceKeeper(HWND window, void (*keep)(void* context), void* context)
{
    if (!Known(window) || (!keep && window->keeperContext != context))
        return;
    window->keeper = keep;
    window->keeperContext = keep ? context : nullptr;
}

void SetPresentCapture(HWND window, bool on)
{
    if (!Known(window))
        return;
    std::lock_guard<std::mutex> lock(window->mutex);
    window->capture = on;
    window->captured = false;
    window->frame.clear();
}

bool ReadPresentedFrame(HWND window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    if (!Known(window))
        return false;
    std::lock_guard<std::mutex> lock(window->mutex);
    if (!window->captured)
        return false;
    pixels = window->frame;
    width = window->frameWidth;
    height = window->frameHeight;
    return true;
}

uint32_t GetPresentCount(HWND window) { return Known(window) ? window->presents.load() : 0; }

} // namespace plat
