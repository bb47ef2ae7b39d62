// A whole run recorded from scripted window input and played back from its file: the same updates see
// the same input, random numbers and registry answers, and the same frames are presented, pixel for
// pixel. Both runs go through Init, the real main window with its display and the main loop's passes,
// each on a test clock of its own that starts at another time (time is not in the demo).
#include "AppTestSupport.h"

#include <optional>

#include "core/GameClock.h"
#include "core/Random.h"
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/MessageQueue.h"
#include "platform/ScreenSaver.h"
#include "platform/Window.h"
#include "platform/WindowPlacement.h"
#include "render/Graphics.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundEngine.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace {

using apptest::AppTest;
using Type = plat::InputEvent::Type;

struct Frame {
    int update = 0;
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

uint32_t ReadCounter(Vyrn::VyrnAppBase& app, bool* found)
{
    uint32_t type = 0;
    uint8_t bytes[4] = {};
    uint32_t size = 4;
    *found = app.RegistryRead("Counter", &type, bytes, &size);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool WriteCounter(Vyrn::VyrnAppBase& app, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return app.RegistryWrite("Counter", plat::REG_DWORD, bytes, 4);
}

// The game of the test: what it sees goes into a log, what it shows depends on all of it.
class Board : public Vyrn::Widget {
public:
    explicit Board(std::vector<std::string>& log) : m_log(log) {}
    void Update() override
    {
        Vyrn::Widget::Update();
        const int update = gVyrnApp->m_iUpdateCount;
        const int r = Vyrn::Rand();
        m_log.push_back("update " + std::to_string(update) + " rand " + std::to_string(r));
        if (update % 20 == 0) {
            bool found = false;
            const uint32_t value = ReadCounter(*gVyrnApp, &found);
            const bool ok = WriteCounter(*gVyrnApp, value + 1);
            m_log.push_back("registry " + std::to_string(found) + " " + std::to_string(value) + " " + std::to_string(ok));
        }
        if (update % 7 == 0) {
            m_shade = static_cast<uint8_t>(r);
            SetDirty();
        }
    }
    void Draw(Vyrn::Graphics* g) override
    {
        g->m_color = Vyrn::Color(m_shade, 40, 90, 255);
        g->FillRect(0, 0, m_iWidth, m_iHeight);
        for (const Mark& m : m_marks) {
            g->m_color = Vyrn::Color(m.color, 255 - m.color, 128, 255);
            g->FillRect(m.x - 3, m.y - 3, 6 + m.count, 6);
        }
        g->m_color = Vyrn::Color(255, 255, 255, 255);
        g->FillRect(m_mouseX, m_mouseY, 2, 2);
        g->FillRect(0, m_iHeight - 4, 4 * static_cast<int>(m_typed.size()), 4);
    }
    void OnMouseMove(int x, int y) override
    {
        m_mouseX = x;
        m_mouseY = y;
        m_log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        SetDirty();
    }
    void OnMouseDown(int x, int y, int count) override
    {
        m_marks.push_back({x, y, count, static_cast<uint8_t>(Vyrn::Rand())});
        m_log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(count));
        SetDirty();
    }
    void OnMouseUp(int x, int y, int count) override
    {
        m_log.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(count));
    }
    void OnMouseWheel(int delta) override { m_log.push_back("wheel " + std::to_string(delta)); }
    void OnKeyDown(int key) override { m_log.push_back("key " + std::to_string(key)); }
    void OnKeyUp(int key) override { m_log.push_back("keyup " + std::to_string(key)); }
    void OnKeyChar(char c) override
    {
        m_typed += c;
        m_log.push_back(std::string("char ") + c);
        SetDirty();
    }

private:
    struct Mark {
        int x, y, count;
        uint8_t color;
    };
    std::vector<std::string>& m_log;
    std::vector<Mark> m_marks;
    std::string m_typed;
    int m_mouseX = 0;
    int m_mouseY = 0;
    uint8_t m_shade = 0;
};

class ReplayApp : public Vyrn::VyrnAppBase {
public:
    void UpdateGameFrame() override {}
    void OnLoadingCompleted() override { m_log.push_back("loading noticed at " + std::to_string(m_iUpdateCount)); }
    void ShowErrorPopup(const std::string& text) override { m_popups.push_back(text); }
    bool PresentDisplay(const Vyrn::Rect* dirty) override
    {
        const bool ok = VyrnAppBase::PresentDisplay(dirty);
        Frame frame;
        frame.update = m_iUpdateCount;
        plat::ReadPresentedFrame(m_hWnd, frame.pixels, frame.width, frame.height);
        m_frames.push_back(std::move(frame));
        // A present takes a little time.
        if (m_clock)
            m_clock->AdvanceMs(4);
        return ok;
    }

    plat::TestClock* m_clock = nullptr;
    std::vector<std::string> m_log;
    std::vector<Frame> m_frames;
    std::vector<std::string> m_popups;
};

struct ScriptStep {
    int update;
    plat::InputEvent event;
};

plat::InputEvent Mouse(Type type, int x, int y, int button = 0)
{
    plat::InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = button;
    return e;
}

plat::InputEvent Key(Type type, const char* name)
{
    plat::InputEvent e;
    e.type = type;
    e.sdlKey = plat::SdlKeyFromName(name);
    e.sdlScancode = plat::SdlScancodeFromName(name);
    return e;
}

plat::InputEvent Text(const char* text)
{
    plat::InputEvent e;
    e.type = Type::Text;
    e.text = text;
    return e;
}

plat::InputEvent Wheel(int notches)
{
    plat::InputEvent e;
    e.type = Type::Wheel;
    e.wheel = notches;
    return e;
}

struct RunResult {
    std::vector<std::string> log;
    std::vector<Frame> frames;
    std::vector<std::string> popups;
    int finalUpdate = 0;
    bool shutDown = false;
};

class DemoReplayTest : public AppTest {
protected:
    DemoReplayTest()
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        // No system screen saver: a playback has no live input, and a game left alone stands still
        // for the screen saver.
        plat::SetScreenSaverOverride(600, false, false);
        plat::SetDesktopSizeOverride(1920, 1080);
        plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 1050});
        m_demoPath = m_work + "/replay.dmo";
    }
    ~DemoReplayTest() override
    {
        plat::ResetMessageQueue();
        plat::ResetCursors();
        ResetMainLoopGlobals();
        plat::SetScreenSaverOverride(0, true, false);
        plat::SetDesktopSizeOverride(0, 0);
        plat::SetWorkAreaOverride(plat::RECT{});
        PauseGameTime(false);
        gSoundEnabled = true;
        gSoundDeviceResetPending = false;
    }

    // One run of the game: Init with the switches, then the main loop's passes until it shuts down or
    // the pass budget is spent. The script's events reach the window when their update has come.
    RunResult RunGame(const std::string& switches, uint32_t clockStart, const std::vector<ScriptStep>& script,
                      int loadingDoneAt, int passBudget = 200000)
    {
        RunResult result;
        plat::ResetMessageQueue();
        ResetMainLoopGlobals();
        std::optional<ReplayApp> app;
        app.emplace();
        app->m_pMusicPlayer->Shutdown();
        plat::TestClock clock(clockStart);
        app->m_clock = &clock;
        const uint32_t now = plat::TimeGetTime();
        app->m_dwLastPresentTime = now;
        app->m_dwNextDrawTime = now;
        app->m_dwTimerTick = now;
        app->m_strRegKey = "Vyrn\\ReplayTest";
        app->m_iWidth = 200;
        app->m_iHeight = 150;
        app->m_strChangeDir = plat::GetCurrentDirectory();
        plat::SetCommandLine("quorvane " + switches);
        Board board(app->m_log);
        try {
            app->Init();
        } catch (const apptest::ExitCalled& exit) {
            result.popups = app->m_popups;
            result.popups.push_back("exit " + std::to_string(exit.code));
            return result;
        }
        plat::SetPresentCapture(app->m_hWnd, true);
        board.Resize(0, 0, 200, 150);
        app->m_pWidgetManager->AddChild(&board);
        app->m_pWidgetManager->SetFocus(&board);
        // What the main loop sets as it starts.
        app->m_bInMainLoop = true;
        app->m_dwModeSwitchTime = app->m_dwLastInputTime = app->m_dwTimerTick = plat::TimeGetTime();
        app->m_bLoadingStarted = true;
        if (loadingDoneAt == 0)
            app->m_bLoadingDone = true;

        size_t next = 0;
        for (int pass = 0; pass < passBudget && !app->m_bShutdown; ++pass) {
            while (next < script.size() && script[next].update <= app->m_iUpdateCount) {
                plat::InputEvent e = script[next].event;
                e.time = plat::TimeGetTime();
                plat::InjectInputEvent(app->m_hWnd, e);
                ++next;
            }
            // Standing still for the loading (a playback waiting for it) still lets it finish.
            if (loadingDoneAt > 0 && (app->m_iUpdateCount >= loadingDoneAt || pass > loadingDoneAt * 40))
                app->m_bLoadingDone = true;
            app->m_bNextPumpIsMainLoop = true;
            app->PumpAndStep(nullptr);
        }
        result.shutDown = app->m_bShutdown;
        result.finalUpdate = app->m_iUpdateCount;
        app->m_pWidgetManager->RemoveChild(&board);
        result.log = app->m_log;
        result.frames = std::move(app->m_frames);
        result.popups = app->m_popups;
        app.reset(); // writes the recording
        return result;
    }

    // The counter the game keeps in the registry, read past the application.
    static uint32_t StoredCounter()
    {
        plat::HKEY key = nullptr;
        if (plat::RegOpenKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\ReplayTest", &key) != plat::ERROR_SUCCESS)
            return 0;
        uint32_t value = 0;
        uint32_t type = 0;
        uint32_t size = 4;
        plat::RegQueryValue(key, "Counter", &type, &value, &size);
        plat::RegCloseKey(key);
        return value;
    }
    static void StoreSetting(const char* name, uint32_t value)
    {
        plat::HKEY key = nullptr;
        ASSERT_EQ(plat::RegCreateKey(plat::HKEY_CURRENT_USER, "SOFTWARE\\Vyrn\\ReplayTest", &key), plat::ERROR_SUCCESS);
        plat::RegSetValue(key, name, plat::REG_DWORD, &value, 4);
        plat::RegCloseKey(key);
    }

    std::string m_demoPath;
};

std::vector<ScriptStep> Script()
{
    return {
        {3, Mouse(Type::MouseMove, 20, 30)},
        {5, Mouse(Type::MouseMove, 30, 25)},            // a small step
        {5, Mouse(Type::MouseMove, 150, 120)},          // a long one
        {9, Mouse(Type::ButtonDown, 150, 120, 1)},
        {10, Mouse(Type::ButtonUp, 150, 120, 1)},
        {10, Mouse(Type::ButtonDown, 150, 120, 1)},     // a double click
        {11, Mouse(Type::ButtonUp, 150, 120, 1)},
        {27, Mouse(Type::ButtonDown, 40, 40, 3)},       // right, after a long quiet stretch
        {28, Mouse(Type::ButtonUp, 40, 40, 3)},
        {33, Mouse(Type::ButtonDown, 60, 70, 2)},       // middle
        {33, Mouse(Type::ButtonUp, 60, 70, 2)},
        {48, Wheel(-2)},
        {52, Key(Type::KeyDown, "A")},
        {52, Text("a")},
        {53, Key(Type::KeyUp, "A")},
        {80, Text("b")},
        {96, Mouse(Type::MouseMove, 199, 0)},
        {120, Mouse(Type::ButtonDown, 5, 140, 1)},
        {121, Mouse(Type::ButtonUp, 5, 140, 1)},
        {150, [] {
             plat::InputEvent close;
             close.type = Type::Close;
             return close;
         }()},
    };
}

TEST_F(DemoReplayTest, APlaybackReproducesTheRecordedRunExactly)
{
    StoreSetting("ScreenMode", 0); // windowed, as every playback is
    StoreSetting("Counter", 7);
    const RunResult recorded =
        RunGame("-record -demofile=" + m_demoPath, 100000, Script(), /*loadingDoneAt=*/40);
    ASSERT_TRUE(recorded.shutDown);
    ASSERT_TRUE(recorded.popups.empty()) << recorded.popups[0];
    ASSERT_TRUE(plat::FileExists(m_demoPath));
    const uint32_t afterRecording = StoredCounter();
    EXPECT_EQ(afterRecording, 14u); // seven reads and writes at updates 20, 40, ..., 140

    // The registry holds something else now and the clock starts elsewhere (another random seed);
    // no input reaches the window. Loading ends at the same update: frames while loading are paced by
    // the loading itself.
    StoreSetting("Counter", 1000);
    const RunResult played = RunGame("-play -demofile=" + m_demoPath, 7654321, {}, /*loadingDoneAt=*/40);
    ASSERT_TRUE(played.popups.empty()) << played.popups[0];
    EXPECT_TRUE(played.shutDown) << "the close record ends the playback";
    EXPECT_EQ(played.finalUpdate, recorded.finalUpdate);
    EXPECT_EQ(played.log, recorded.log);
    EXPECT_EQ(StoredCounter(), 1000u) << "a playback never touches the registry";

    // The input reached the game as the script gave it.
    const auto has = [&](const std::string& line) {
        return std::find(recorded.log.begin(), recorded.log.end(), line) != recorded.log.end();
    };
    for (const char* line : {"down 150,120 1", "down 150,120 2", "down 40,40 -1", "down 60,70 3", "wheel -2",
                             "char a", "char b", "move 199,0", "registry 1 7 1", "loading noticed at 40"})
        EXPECT_TRUE(has(line)) << line;

    ASSERT_GT(recorded.frames.size(), 10u);
    const auto updatesOf = [](const std::vector<Frame>& frames) {
        std::string out;
        for (const Frame& f : frames)
            out += std::to_string(f.update) + " ";
        return out;
    };
    ASSERT_EQ(played.frames.size(), recorded.frames.size()) << updatesOf(recorded.frames) << "\n" << updatesOf(played.frames);
    for (size_t i = 0; i < recorded.frames.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_EQ(played.frames[i].update, recorded.frames[i].update);
        ASSERT_EQ(played.frames[i].width, recorded.frames[i].width);
        ASSERT_EQ(played.frames[i].height, recorded.frames[i].height);
        ASSERT_FALSE(recorded.frames[i].pixels.empty());
        EXPECT_TRUE(played.frames[i].pixels == recorded.frames[i].pixels);
    }
}

TEST_F(DemoReplayTest, InAWindowSmallerThanTheGameClicksLandWhereTheyDidLive)
{
    // A work area 140 rows high: the window's client shrinks to fit and shows the game scaled down.
    plat::SetWorkAreaOverride(plat::RECT{0, 0, 1920, 140});
    StoreSetting("ScreenMode", 0);
    const RunResult recorded = RunGame("-record -demofile=" + m_demoPath, 100000, Script(), 40);
    ASSERT_TRUE(recorded.shutDown);
    const auto has = [&](const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    };
    // The right click at (40, 40) of the window lands further right and down in the game.
    ASSERT_FALSE(has(recorded.log, "down 40,40 -1")) << "the window is not scaled: the test shows nothing";
    ASSERT_TRUE(std::any_of(recorded.log.begin(), recorded.log.end(),
                            [](const std::string& line) { return line.rfind("down 5", 0) == 0 && line.find(" -1") != std::string::npos; }));
    const RunResult played = RunGame("-play -demofile=" + m_demoPath, 300, {}, 40);
    EXPECT_TRUE(played.shutDown);
    EXPECT_EQ(played.log, recorded.log);
    ASSERT_EQ(played.frames.size(), recorded.frames.size());
    for (size_t i = 0; i < recorded.frames.size(); ++i)
        EXPECT_TRUE(played.frames[i].pixels == recorded.frames[i].pixels) << "frame " << i;
}

TEST_F(DemoReplayTest, TheEndOfLoadingIsNoticedAtTheRecordedUpdate)
{
    StoreSetting("ScreenMode", 0);
    const RunResult recorded = RunGame("-record -demofile=" + m_demoPath, 100000, Script(), /*loadingDoneAt=*/40);
    ASSERT_TRUE(recorded.shutDown);
    // Loading done at once, or only later than in the recording: the updates wait for it.
    for (int doneAt : {0, 1, 90}) {
        SCOPED_TRACE(doneAt);
        const RunResult played = RunGame("-play -demofile=" + m_demoPath, 5000, {}, doneAt);
        EXPECT_TRUE(played.shutDown);
        EXPECT_EQ(played.log, recorded.log);
    }
}

TEST_F(DemoReplayTest, ABadDemoEndsTheRunWithItsMessageAndAFailure)
{
    ASSERT_TRUE(plat::WriteFileAtomic(m_demoPath, std::string("not a demo at all")));
    const RunResult played = RunGame("-play -demofile=" + m_demoPath, 100000, {}, 0, 10);
    EXPECT_EQ(played.popups, (std::vector<std::string>{"Invalid demo file.", "exit 1"}));
}

} // namespace
