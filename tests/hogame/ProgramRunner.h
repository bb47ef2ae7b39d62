#pragma once
// Starts the game as a process of its own on a data folder made for the test: the executable is
// linked (or copied) into the folder, since the data folder is the executable's folder. The run is
// headless (SDL's dummy drivers), with a private home, and waited for with a deadline; its output
// comes back as text.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace programtest {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;      // -1: killed after the deadline; 128 + n: ended by signal n
    std::string output;     // standard output and error together
    double seconds = 0.0;
    double frameFileSeconds = 0.0; // when VYRN_FRAME_FILE first existed (0: never seen)
    long peakResidentKb = 0;
};

// A fresh folder below the build tree (so that the executable can be hard-linked into it).
inline fs::path MakeGameFolder(const std::string& name)
{
    const fs::path exe(VYRN_GAME_EXE);
    const fs::path folder = exe.parent_path().parent_path() / "program-tests" /
                            (name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fs::create_hard_link(exe, folder / "quorvane", ec);
    if (ec)
        fs::copy_file(exe, folder / "quorvane", fs::copy_options::overwrite_existing);
    return folder;
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The environment of a headless run with its home in `home`: this process's own, the home's folders,
// SDL's dummy drivers, no probe of ours left over, then `env` on top; "NAME=value" texts.
inline std::vector<std::string> HeadlessEnvironment(const fs::path& home, const std::map<std::string, std::string>& env)
{
    fs::create_directories(home / "run");
    // SDL wants the runtime folder private.
    std::error_code ec;
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars["HOME"] = home.string();
    vars["XDG_CONFIG_HOME"] = (home / "config").string();
    vars["XDG_DATA_HOME"] = (home / "data").string();
    vars["XDG_RUNTIME_DIR"] = (home / "run").string();
    vars["SDL_VIDEODRIVER"] = "dummy";
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars.erase("VYRN_EXIT_AFTER_FRAMES");
    vars.erase("VYRN_FRAME_FILE");
    for (const auto& [k, v] : env)
        vars[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : vars)
        envText.push_back(k + "=" + v);
    return envText;
}

// Starts `program` (args[0] is its name) in `cwd` with the environment texts, its standard output and
// error both to `outPath`; the child's id, 0 when it did not start.
inline pid_t StartProgram(const std::vector<std::string>& args, std::vector<std::string> envText,
                          const fs::path& cwd, const std::string& outPath)
{
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = args;
    std::vector<char*> argv;
    for (std::string& s : argText)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string folder = cwd.string();
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    if (posix_spawn(&pid, argText[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs the folder's executable with the arguments; `env` is added to (and overrides) the test's own
// environment. Killed after `deadlineSeconds`.
inline RunResult RunGame(const fs::path& folder, const std::vector<std::string>& args,
                         std::map<std::string, std::string> env = {}, double deadlineSeconds = 60.0)
{
    const auto frameFile = env.find("VYRN_FRAME_FILE");
    const std::string program = (folder / "quorvane").string();
    std::vector<std::string> argText{program};
    argText.insert(argText.end(), args.begin(), args.end());
    const std::string outPath = (folder / "output.txt").string();

    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    // The game runs in its own folder, as it would from a desktop.
    const pid_t pid = StartProgram(argText, HeadlessEnvironment(folder / "home", env), folder, outPath);
    if (pid == 0) {
        result.output = "could not start " + program;
        return result;
    }

    int status = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (frameFile != env.end() && result.frameFileSeconds == 0.0 && ::access(frameFile->second.c_str(), F_OK) == 0)
            result.frameFileSeconds = elapsed;
        if (elapsed > deadlineSeconds) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            result.output = ReadText(outPath) + "\n[killed after the deadline]";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakResidentKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    result.output = ReadText(outPath);
    return result;
}

// A binary PPM (P6) as 0x00RRGGBB pixels.
inline bool ReadPpm(const fs::path& path, int& width, int& height, std::vector<uint32_t>& pixels)
{
    const std::string data = ReadText(path);
    std::istringstream in(data);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P6" || maxValue != 255 || width <= 0 ||
        height <= 0)
        return false;
    const size_t start = static_cast<size_t>(in.tellg()) + 1;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (data.size() < start + count * 3)
        return false;
    pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.data() + start + i * 3);
        pixels[i] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    return true;
}

} // namespace programtest
