/*
 * Detects the processor's SIMD level at start-up and keeps the level in use in one shared
 * variable, which Select changes and Current reports to drawing code.
 */
#include "render/MemoryImageSimd.h"

namespace Vyrn::Simd {

namespace {

Level Detect()
{
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Level::Avx2;
    return Level::Sse2;
#else
    return Level::Portable;
#endif
}

Level gCurrent = Detect();

} // namespace

Level Best()
{
    static const Level best = Detect();
    return best;
}

Level Current()
{
    return gCurrent;
}

Level Select(Level level)
{
    // A level above Best is lowered to it, so callers should rely on the returned value.
    gCurrent = static_cast<int>(level) <= static_cast<int>(Best()) ? level : Best();
    return gCurrent;
}

std::vector<Level> Available()
{
    std::vector<Level> levels;
    // Relies on the levels being numbered from 0 upwards without gaps.
    for (int i = 0; i <= static_cast<int>(Best()); ++i)
        levels.push_back(static_cast<Level>(i));
    return levels;
}

const char* Name(Level level)
{
    switch (level) {
    case Level::Portable: return "Portable";
    case Level::Sse2: return "Sse2";
    case Level::Avx2: return "Avx2";
    }
    return "?";
}

} // namespace Vyrn::Simd
