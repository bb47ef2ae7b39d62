// Start-up of the whole game: from starting the process to its first presented frame, headless, on a
// small data folder (a workbook and the five music tracks), and the peak resident memory of a short
// run. There is no peer to take turns with: the figures are the game's own, reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/hogame/ProgramRunner.h"

namespace {

using namespace programtest;

fs::path SampleFolder()
{
    static const fs::path folder = [] {
        const fs::path f = MakeGameFolder("startup-bench");
        fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "files/loc/loc_written.xml", f / "loc.xml");
        fs::create_directories(f / "music");
        for (const char* name : {"empty", "menu", "search", "search2", "intro"})
            fs::copy_file(fs::path(VYRN_FIXTURES_DIR) / "sound/sine440.ogg", f / "music" / (std::string(name) + ".ogg"));
        return f;
    }();
    return folder;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    const fs::path folder = SampleFolder();
    const fs::path frame = folder / "frame.ppm";
    long peakKb = 0;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(frame, ec);
        const RunResult r = RunGame(folder, {}, {{"VYRN_EXIT_AFTER_FRAMES", "1"}, {"VYRN_FRAME_FILE", frame.string()}, {"VYRN_QUIET_DEBUG", "1"}});
        if (r.exitCode != 0 || r.frameFileSeconds == 0.0) {
            state.SkipWithError(("the game did not show a frame and end: " + r.output).c_str());
            return;
        }
        state.SetIterationTime(r.frameFileSeconds);
        peakKb = std::max(peakKb, r.peakResidentKb);
    }
    state.counters["peak_rss_MB_first_frame"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeakMemoryOfAShortRun(benchmark::State& state)
{
    const fs::path folder = SampleFolder();
    long peakKb = 0;
    for (auto _ : state) {
        const RunResult r = RunGame(folder, {}, {{"VYRN_EXIT_AFTER_FRAMES", "100"}, {"VYRN_FRAME_FILE", (folder / "frame100.ppm").string()}, {"VYRN_QUIET_DEBUG", "1"}});
        if (r.exitCode != 0) {
            state.SkipWithError(("the run did not end cleanly: " + r.output).c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        peakKb = std::max(peakKb, r.peakResidentKb);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PeakMemoryOfAShortRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The turn-taking flags the other benchmarks read mean nothing here.
int main(int argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) != 0 && arg.rfind("--turn_ms=", 0) != 0)
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
