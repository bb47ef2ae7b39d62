#pragma once
// What every peer-comparison bench binary does around its own benchmarks.
#include <SDL.h>
#include <benchmark/benchmark.h>

namespace BenchSupport {

// SDL on its dummy video driver (the peers need no window), the benchmark flags, registration, then
// the run through a Reporter; afterRun(reporter) prints the ratio table. The exit code for main.
template <typename Reporter, typename AfterRun>
int RunBenchmarks(int argc, char** argv, void (*registerAll)(), AfterRun afterRun)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    afterRun(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
