// The tests that need a display: the application opens its real window on an X server of its own
// (Xvfb, no window manager), runs the main loop, and a screenshot of the X display (ImageMagick's
// import) shows the frame the game drew, in a window and in full screen; a close request from the
// window system then ends the application cleanly.
//
// The binary runs apart from the others: SDL's video driver is chosen once per process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/VyrnAppBase.h"
#include "platform/MessageQueue.h"
#include "platform/PlatformTestSupport.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

// SDL's X11 driver talks to the session bus through libdbus, which keeps its connection to the end of
// the process: not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

constexpr Vyrn::Color kLeft{200, 40, 10, 255};
constexpr Vyrn::Color kRight{20, 90, 230, 255};

// Paints the left half of the drawing in one colour and the right half in another.
class TwoColours : public Vyrn::Widget {
public:
    void Draw(Vyrn::Graphics* g) override
    {
        g->m_color = kLeft;
        g->FillRect(0, 0, m_iWidth / 2, m_iHeight);
        g->m_color = kRight;
        g->FillRect(m_iWidth / 2, 0, m_iWidth - m_iWidth / 2, m_iHeight);
    }
};

class ScreenApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override
    {
        plat::POINT origin;
        if (plat::ClientToScreen(m_hWnd, &origin)) {
            m_originX = origin.x;
            m_originY = origin.y;
        }
        m_window = m_hWnd.load();
        m_frames = m_iDrawCount.load();
    }
    std::atomic<int> m_originX{0};
    std::atomic<int> m_originY{0};
    std::atomic<int> m_frames{0};
    std::atomic<plat::HWND> m_window{nullptr};
};

// A binary PPM (P6) as 0xRRGGBB pixels; false for anything else.
bool ReadPpm(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 || width <= 0 ||
        height <= 0 || width > 10000 || height > 10000)
        return false;
    in.get();
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return true;
}

bool HaveProgram(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

// An X server of the test's own, ended by its process id.
class XServer {
public:
    bool Start(const std::string& folder)
    {
        // The server picks a free display itself and writes its number once it takes connections.
        const std::string numberFile = folder + "/xvfb.display";
        const std::string pidFile = folder + "/xvfb.pid";
        const std::string command = "Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>" + numberFile + " >" +
                                    folder + "/xvfb.log 2>&1 & echo $! >" + pidFile;
        if (std::system(command.c_str()) != 0)
            return false;
        std::ifstream(pidFile) >> m_pid;
        for (int i = 0; i < 400; ++i) {
            std::ifstream in(numberFile);
            std::string line;
            if (std::getline(in, line) && !in.eof() && !line.empty()) {
                m_display = ":" + line;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        Stop();
        return false;
    }
    void Stop()
    {
        if (m_pid > 0)
            std::system(("kill " + std::to_string(m_pid) + " 2>/dev/null").c_str());
        m_pid = 0;
    }
    ~XServer() { Stop(); }
    const std::string& Display() const { return m_display; }

private:
    long m_pid = 0;
    std::string m_display;
};

// One X server for the whole process, started at first use and ended with the process: SDL's video
// stays with the display it first opened.
struct SharedServer {
    SharedServer()
    {
        folder = plat::MakeTempFolder("vyrn-xvfb-test");
        started = HaveProgram("Xvfb") && !folder.empty() && server.Start(folder);
    }
    ~SharedServer()
    {
        server.Stop();
        if (!folder.empty())
            plat::DeleteTree(folder);
    }
    XServer server;
    std::string folder;
    bool started = false;
};

SharedServer& Shared()
{
    static SharedServer shared;
    return shared;
}

// Each test has a home of its own and leaves the working folder as it found it (the application
// changes it).
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(HaveProgram("Xvfb")) << "Xvfb is missing: scripts/install-deps installs it";
        ASSERT_TRUE(HaveProgram("import")) << "ImageMagick's import is missing";
        ASSERT_TRUE(Shared().started);
        m_folder = std::filesystem::current_path();
        setenv("DISPLAY", Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::SetCommandLine("quorvane");
    }
    void TearDown() override { std::filesystem::current_path(m_folder); }

    static const std::string& Display() { return Shared().server.Display(); }

    // The application with a 320 x 240 drawing, its data and settings in the folder, started.
    static std::unique_ptr<ScreenApp> StartApp(bool windowed, const std::string& folder)
    {
        auto app = std::make_unique<ScreenApp>();
        app->m_iWidth = 320;
        app->m_iHeight = 240;
        app->m_bWindowed = windowed;
        app->m_bSingleInstance = false;
        app->m_strChangeDir = folder;
        app->Init();
        return app;
    }

    // Runs the main loop while a watcher from outside does what a user would: once frames are on the
    // screen, a screenshot, then the window's close button.
    static void RunWatched(ScreenApp& app, const std::string& shot, bool& shotTaken, bool& closeSent)
    {
        std::thread watcher([&] {
            for (int i = 0; i < 400 && (app.m_frames < 3 || !app.m_window); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            const std::string command = "import -display " + Display() + " -window root -depth 8 ppm:" + shot;
            shotTaken = std::system(command.c_str()) == 0;
            closeSent = plat::PushCloseRequest(app.m_window);
            if (!closeSent)
                app.Shutdown(); // only a request from this thread: the loop still ends
        });
        app.Run();
        watcher.join();
    }

    std::filesystem::path m_folder;
};

// Each channel within the tolerance of the colour's.
bool Near(uint32_t pixel, const Vyrn::Color& c, int tolerance)
{
    return std::abs(static_cast<int>((pixel >> 16) & 0xFF) - c.m_red) <= tolerance &&
           std::abs(static_cast<int>((pixel >> 8) & 0xFF) - c.m_green) <= tolerance &&
           std::abs(static_cast<int>(pixel & 0xFF) - c.m_blue) <= tolerance;
}

// The frame reaches the screen whichever way the window shows it: the game's own choice (on a display
// whose GL runs on the processor, the window's surface written directly) and a GL renderer asked for by
// name, as on a desktop with a graphics driver.
class RealWindowPresent : public RealWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        RealWindow::SetUp();
        if (*GetParam())
            setenv("SDL_RENDER_DRIVER", GetParam(), 1);
    }
    void TearDown() override
    {
        unsetenv("SDL_RENDER_DRIVER");
        RealWindow::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(EveryWay, RealWindowPresent, ::testing::Values("", "opengl"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string(info.param) : std::string("GameChoice");
                         });

TEST_P(RealWindowPresent, DrawsItsFrameOnTheXDisplayAndClosesCleanly)
{
    plattest::ScopedTempHome home;
    const std::string shot = home.Path("shot.ppm");
    bool shotTaken = false;
    bool closeSent = false;
    TwoColours picture;
    {
        auto app = StartApp(true, home.Root());
        ASSERT_NE(app->m_hWnd, nullptr);
        ASSERT_NE(plat::GetSdlWindow(app->m_hWnd), nullptr);
        picture.Resize(0, 0, 320, 240);
        app->m_pWidgetManager->AddChild(&picture);
        RunWatched(*app, shot, shotTaken, closeSent);
        EXPECT_TRUE(closeSent);
        EXPECT_TRUE(app->m_bCloseRequested);
        EXPECT_TRUE(app->m_bShutdown);
        EXPECT_GE(app->m_frames, 3);

        ASSERT_TRUE(shotTaken);
        std::vector<uint32_t> screen;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(ReadPpm(shot, screen, width, height));
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        const int ox = app->m_originX;
        const int oy = app->m_originY;
        const auto pixel = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return 0xFFFFFFFFu;
            return screen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        };
        // The frame as drawn: the display's screen image, read back from its surface.
        Vyrn::MemoryImage* frame = app->m_pDDInterface ? app->m_pDDInterface->m_pScreenImage : nullptr;
        ASSERT_NE(frame, nullptr);
        const uint32_t* drawn = frame->GetBits();
        ASSERT_NE(drawn, nullptr);
        const struct { int x, y; Vyrn::Color colour; } probes[] = {
            {2, 2, kLeft}, {159, 120, kLeft}, {10, 237, kLeft}, {160, 2, kRight}, {317, 120, kRight}, {300, 237, kRight},
        };
        for (const auto& p : probes) {
            const uint32_t want = drawn[static_cast<size_t>(p.y) * static_cast<size_t>(frame->m_width) + p.x] & 0xFFFFFF;
            EXPECT_TRUE(Near(want, p.colour, 2)) << "drawn at " << p.x << "," << p.y << ": " << std::hex << want;
            EXPECT_EQ(pixel(ox + p.x, oy + p.y), want) << "on the screen at " << p.x << "," << p.y;
        }
        // Every pixel of the client area is the frame's.
        int differing = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                differing += pixel(ox + x, oy + y) != (drawn[static_cast<size_t>(y) * 320 + x] & 0xFFFFFF);
        EXPECT_EQ(differing, 0);

        app->m_pWidgetManager->RemoveChild(&picture);
    }
    // The application object went away cleanly: its window with it.
    EXPECT_EQ(gVyrnApp, nullptr);
}

// Full screen without a window manager (nobody there to grant the desktop's size): the window covers
// the whole screen itself and the picture fills it from corner to corner, not drawn for a size the
// window does not have.
TEST_F(RealWindow, FullScreenCoversTheScreenWithoutAWindowManager)
{
    plattest::ScopedTempHome home;
    const std::string shot = home.Path("shot.ppm");
    bool shotTaken = false;
    bool closeSent = false;
    TwoColours picture;
    {
        auto app = StartApp(false, home.Root());
        ASSERT_NE(app->m_hWnd, nullptr);
        picture.Resize(0, 0, 320, 240);
        app->m_pWidgetManager->AddChild(&picture);
        RunWatched(*app, shot, shotTaken, closeSent);
        EXPECT_TRUE(closeSent);
        app->m_pWidgetManager->RemoveChild(&picture);
    }
    ASSERT_TRUE(shotTaken);
    std::vector<uint32_t> screen;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ReadPpm(shot, screen, width, height));
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // The corners and the middle of each half: the picture's shape is the screen's, so it fills it.
    const struct { int x, y; Vyrn::Color colour; } probes[] = {
        {3, 3, kLeft}, {3, 596, kLeft}, {200, 300, kLeft}, {796, 3, kRight}, {796, 596, kRight}, {600, 300, kRight},
    };
    for (const auto& p : probes) {
        const uint32_t seen = screen[static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)];
        // Full screen may draw in 16 bits: channels come back within a step of five or six bits.
        EXPECT_TRUE(Near(seen, p.colour, 8)) << "on the screen at " << p.x << "," << p.y << ": " << std::hex << seen;
    }
}

// Xlib's own functions, reached as the platform reaches them: the library SDL's driver loaded.
struct Xlib {
    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    unsigned long (*defaultRootWindow)(void*) = nullptr;
    int (*translateCoordinates)(void*, unsigned long, unsigned long, int, int, int*, int*, unsigned long*) = nullptr;
    int (*sync)(void*, int) = nullptr;

    bool Load()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x11)
            return false;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        defaultRootWindow = reinterpret_cast<decltype(defaultRootWindow)>(dlsym(x11, "XDefaultRootWindow"));
        translateCoordinates = reinterpret_cast<decltype(translateCoordinates)>(dlsym(x11, "XTranslateCoordinates"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
        return openDisplay && closeDisplay && defaultRootWindow && translateCoordinates && sync;
    }
};

// The window manager's frame round the game's window may be gone by the time SDL's driver asks where it
// lies. Asked here about a window no client has (as about a frame just destroyed), the question fails;
// the program goes on, where Xlib's own handler would have ended it.
TEST_F(RealWindow, AQuestionAboutAWindowThatIsGoneDoesNotEndTheProgram)
{
    plattest::ScopedTempHome home;
    auto app = StartApp(true, home.Root());
    ASSERT_NE(app->m_hWnd, nullptr);
    Xlib x;
    ASSERT_TRUE(x.Load()) << "SDL's X11 driver did not load Xlib";
    void* display = x.openDisplay(Display().c_str());
    ASSERT_NE(display, nullptr);
    const unsigned long root = x.defaultRootWindow(display);
    for (const unsigned long gone : {root + 0x3FFFF, 0x1FFFFFul}) {
        int at[2] = {-1, -1};
        unsigned long child = 0;
        EXPECT_EQ(x.translateCoordinates(display, gone, root, 0, 0, &at[0], &at[1], &child), 0);
        x.sync(display, 0);
    }
    x.closeDisplay(display);
    // Still here, and the game's window still answers.
    plat::POINT origin;
    EXPECT_TRUE(plat::ClientToScreen(app->m_hWnd, &origin));
}

} // namespace

namespace {

// Where each press fell on the drawing; a press may ask for the other screen mode.
class ClickBoard : public Vyrn::Widget {
public:
    void OnMouseDown(int x, int y, int) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_presses.push_back({x, y});
        }
        // As the options' box does: the window is made anew while the button is still down.
        if (m_app && m_switchOnPress.exchange(false)) {
            m_app->SetWindowed(!m_app->m_bWindowed);
            ++m_switches;
        }
    }
    std::vector<std::pair<int, int>> Presses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_presses;
    }
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_presses;
    Vyrn::VyrnAppBase* m_app = nullptr;
    std::atomic<bool> m_switchOnPress{true};
    std::atomic<int> m_switches{0};
};

// Says where its client lies and how wide it is.
class SwitchingApp : public ScreenApp {
public:
    void UpdateGameFrame() override
    {
        plat::RECT client;
        if (plat::GetClientRect(m_hWnd, &client))
            m_clientWidth = client.right - client.left;
        ScreenApp::UpdateGameFrame();
    }
    // Client pixels a pixel of the 320-wide drawing takes: full screen stretches it.
    int Scale() const
    {
        const int w = m_clientWidth;
        return w > 0 ? w : 320;
    }
    std::atomic<int> m_clientWidth{0};
};

} // namespace

// A player clicks, the click switches between a window and full screen, and the next click lands on
// the drawing where the pointer is on the new window: with the pointer left where it was, or jumping
// straight onto its spot from outside the window. No move is seen in the new window before that click.
TEST_F(RealWindow, TheFirstClickAfterASwitchOfScreenModeLandsUnderThePointer)
{
    ASSERT_TRUE(HaveProgram("xdotool")) << "xdotool is missing: scripts/install-deps installs it";
    const struct Case {
        const char* what;
        bool windowed;
        int firstX, firstY; // on the drawing
        int secondX, secondY; // on the drawing in the new mode; -1: the pointer stays on the screen
    } cases[] = {
        {"window to full screen, the pointer left where it clicked", true, 100, 80, -1, -1},
        {"window to full screen, the pointer moved on", true, 100, 80, 250, 200},
        {"full screen to window, the pointer jumping in from outside", false, 10, 10, 200, 150},
        {"full screen to window, the pointer left where it clicked", false, 160, 120, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plattest::ScopedTempHome home;
        ClickBoard board;
        SwitchingApp app;
        app.m_iWidth = 320;
        app.m_iHeight = 240;
        app.m_bWindowed = c.windowed;
        app.m_bSingleInstance = false;
        app.m_strChangeDir = home.Root();
        app.Init();
        ASSERT_NE(app.m_hWnd, nullptr);
        board.Resize(0, 0, 320, 240);
        app.m_pWidgetManager->AddChild(&board);
        board.m_app = &app;
        int screenX = 0, screenY = 0;
        bool clicked = false;
        std::thread player([&] {
            const auto settle = [&](int switches) {
                for (int i = 0; i < 400 && (board.m_switches < switches || app.m_frames < 3 || !app.m_window); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
                const int frames = app.m_frames;
                for (int i = 0; i < 400 && app.m_frames < frames + 3; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(25));
            };
            const auto xdotool = [&](const std::string& what) {
                return std::system(("DISPLAY=" + Display() + " xdotool " + what).c_str()) == 0;
            };
            // A press, a pause and a release as a player's; then the pointer rests where it is told.
            const auto click = [&](int x, int y) {
                const std::string at = x < 0 ? "" : "mousemove " + std::to_string(x) + " " + std::to_string(y) + " ";
                return xdotool(at + "mousedown 1 sleep 0.05 mouseup 1");
            };
            // A point of the drawing on the screen, as the window shows it now.
            const auto onScreen = [&](int x, int y, int& sx, int& sy) {
                sx = app.m_originX + x * app.Scale() / 320;
                sy = app.m_originY + y * app.Scale() / 320;
            };
            settle(0);
            onScreen(c.firstX, c.firstY, screenX, screenY);
            clicked = click(screenX, screenY);
            // Away from the new window's place, before it shows, for a pointer that jumps in later.
            if (c.secondX >= 0)
                clicked = xdotool("mousemove 2 2") && clicked;
            settle(1);
            if (c.secondX >= 0) {
                int sx = 0, sy = 0;
                onScreen(c.secondX, c.secondY, sx, sy);
                clicked = click(sx, sy) && clicked;
            } else {
                clicked = click(-1, -1) && clicked;
            }
            for (int i = 0; i < 400 && board.Presses().size() < 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            if (!plat::PushCloseRequest(app.m_window))
                app.Shutdown();
        });
        app.Run();
        player.join();
        app.m_pWidgetManager->RemoveChild(&board);
        EXPECT_TRUE(clicked);
        const auto presses = board.Presses();
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_NEAR(presses[0].first, c.firstX, 1);
        EXPECT_NEAR(presses[0].second, c.firstY, 1);
        int wantX = c.secondX, wantY = c.secondY;
        if (wantX < 0) {
            // The same spot of the screen on the new window.
            wantX = (screenX - app.m_originX) * 320 / app.Scale();
            wantY = (screenY - app.m_originY) * 320 / app.Scale();
        }
        EXPECT_NEAR(presses[1].first, wantX, 1);
        EXPECT_NEAR(presses[1].second, wantY, 1);
    }
}
