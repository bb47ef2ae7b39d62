// Start-up of the whole game on the built sample data (the `sample_data` target's output), headless:
// from starting the process to the first frame it shows that is not all black, against a minimal SDL
// program that does the same set-up (video and audio started, a window of the game's size with a
// renderer and a streaming texture, one frame drawn, shown and read back) and shows its frame. Both
// are this binary's children, started in turns; each says it has shown its frame by writing it to a
// file, and a turn ends when the file is there. Then the peak resident memory of one run of the game to
// its main menu (800 frames on: the three logos take about 525 frames, then the menu loads and asks a
// new player's name, which a fresh home is), beside the minimal program's, SDL's floor.
// Flags: --rounds=N, Google Benchmark's; --minimal-sdl=FILE runs the minimal program (the children).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "tests/hogame/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using BenchSupport::Case;
using BenchSupport::Contender;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kMenuFrames = 800;

// The minimal program: what the game's platform layer does to show one frame, and no more.
int MinimalSdl(const char* frameFile)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                 : nullptr;
    if (!texture)
        return 1;
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint32_t>(x * 255 / kWidth) << 16 | 0x40;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), kWidth * 3) == 0) {
        if (std::FILE* out = std::fopen(frameFile, "wb")) {
            std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
            std::fwrite(rgb.data(), 1, rgb.size(), out);
            std::fclose(out);
        }
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// A folder where the game's program file meets the built data (its data folder is its own folder),
// with a private home; removed at the end of the run.
struct GameFolder {
    GameFolder()
    {
        const fs::path built(VYRN_GAME_DIR);
        folder = fs::temp_directory_path() / ("vyrn-startup-bench-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder / "home" / "run");
        for (const auto& entry : fs::directory_iterator(built, ec))
            fs::create_symlink(entry.path(), folder / entry.path().filename(), ec);
        ready = fs::exists(folder / "quorvane") && fs::exists(folder / "loc.xml");
    }
    ~GameFolder()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    bool ready = false;
};

GameFolder& Folder()
{
    static GameFolder folder;
    return folder;
}

// One child: started, its frame file waited for, reaped later (its peak memory read then).
class Child {
public:
    bool Start(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra,
               const fs::path& frameFile)
    {
        Reap();
        std::error_code ec;
        fs::remove(frameFile, ec);
        m_frameFile = frameFile;
        std::map<std::string, std::string> vars = extra;
        vars["VYRN_QUIET_DEBUG"] = "1";
        m_pid = programtest::StartProgram(args, programtest::HeadlessEnvironment(Folder().folder / "home", vars),
                                          Folder().folder, "/dev/null");
        return m_pid != 0;
    }

    // Waits until the frame file is there (the child may end meanwhile); false after the deadline.
    bool WaitForFrame(double deadlineSeconds = 120.0)
    {
        const auto start = std::chrono::steady_clock::now();
        while (::access(m_frameFile.c_str(), F_OK) != 0) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > deadlineSeconds)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Waits for the child's end; its peak resident memory in KiB (0 when there was none).
    long Reap()
    {
        if (m_pid == 0)
            return 0;
        int status = 0;
        struct rusage usage {};
        ::wait4(m_pid, &status, 0, &usage);
        m_pid = 0;
        return usage.ru_maxrss;
    }

    ~Child() { Reap(); }

    fs::path m_frameFile;

private:
    pid_t m_pid = 0;
};

std::string gSelf;

// Some pixel of the PPM is not black.
std::string CheckPicture(const fs::path& file)
{
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!programtest::ReadPpm(file, w, h, pixels))
        return "no frame file was written";
    for (uint32_t p : pixels)
        if (p != 0)
            return "";
    return "the frame is all black";
}

Contender Starter(const char* name, std::function<std::vector<std::string>()> args,
                  std::map<std::string, std::string> env, std::shared_ptr<long> peak)
{
    Contender c;
    c.name = name;
    auto child = std::make_shared<Child>();
    const fs::path frame = Folder().folder / (std::string(name) + ".ppm");
    env["VYRN_FRAME_FILE"] = frame.string();
    c.reset = [child, peak] { *peak = std::max(*peak, child->Reap()); };
    c.prepare = [child, peak] { *peak = std::max(*peak, child->Reap()); };
    c.draw = [child, args, env, frame] {
        if (child->Start(args(), env, frame))
            child->WaitForFrame();
    };
    c.check = [child, frame, peak] {
        *peak = std::max(*peak, child->Reap());
        return CheckPicture(frame);
    };
    return c;
}

std::shared_ptr<long> gMinimalPeak = std::make_shared<long>(0);

std::vector<Case> MakeCases()
{
    if (!Folder().ready) {
        Contender none;
        none.name = "game";
        none.unavailable = std::string("no built data in ") + VYRN_GAME_DIR + " (build the sample_data target)";
        return {{"FirstPicture", {none}}};
    }
    auto game = [] { return std::vector<std::string>{(Folder().folder / "quorvane").string()}; };
    auto minimal = [] { return std::vector<std::string>{gSelf, "--minimal-sdl=" + (Folder().folder / "minimal.ppm").string()}; };
    Case first{"FirstPicture",
               {Starter("game", game, {{"VYRN_EXIT_AFTER_FRAMES", "picture"}}, std::make_shared<long>(0)),
                Starter("minimal", minimal, {}, gMinimalPeak)},
               1};
    return {first};
}

// One run of the game to its main menu: its peak resident memory in KiB (0 when it showed nothing).
long GamePeakAtMenu()
{
    if (!Folder().ready)
        return 0;
    Child child;
    const fs::path frame = Folder().folder / "menu.ppm";
    if (!child.Start({(Folder().folder / "quorvane").string()},
                     {{"VYRN_EXIT_AFTER_FRAMES", std::to_string(kMenuFrames)}, {"VYRN_FRAME_FILE", frame.string()}},
                     frame))
        return 0;
    const bool shown = child.WaitForFrame(600.0);
    const long peak = child.Reap();
    return shown && CheckPicture(frame).empty() ? peak : 0;
}

} // namespace

int main(int argc, char** argv)
{
    gSelf = fs::absolute(argv[0]).string();
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--minimal-sdl=", 14) == 0)
            return MinimalSdl(argv[i] + 14);
    // A start-up takes a second or more: fewer rounds unless asked.
    bool rounds = false;
    for (int i = 1; i < argc; ++i)
        rounds = rounds || std::strncmp(argv[i], "--rounds=", 9) == 0;
    if (!rounds)
        BenchSupport::CurrentSettings().rounds = 7;
    const int status = BenchSupport::RunCases(argc, argv, MakeCases);
    const long menuPeak = GamePeakAtMenu();
    std::printf("Peak resident memory: the game at its main menu (%d frames) %.1f MiB, the minimal SDL program "
                "(SDL's floor) %.1f MiB\n",
                kMenuFrames, static_cast<double>(menuPeak) / 1024.0, static_cast<double>(*gMinimalPeak) / 1024.0);
    return status == 0 && menuPeak > 0 ? 0 : 1;
}
