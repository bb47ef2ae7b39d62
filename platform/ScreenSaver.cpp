/*
 * Answers the idle-time, enabled and running queries from atomic values that tests can override,
 * asking SDL for the enabled state when no override stands and SDL video runs. Start and monitor
 * requests only raise counters.
 */
#include "platform/ScreenSaver.h"

#include <atomic>

#include <SDL.h>

namespace plat {
namespace {

constexpr uint32_t kDefaultTimeoutSeconds = 600;

std::atomic<uint32_t> gOverrideTimeout{0};
std::atomic<bool> gOverrideActive{true};
std::atomic<bool> gRunning{false};
std::atomic<uint32_t> gStartRequests{0};
std::atomic<uint32_t> gPowerRequests{0};

} // namespace

uint32_t GetScreenSaverTimeout()
{
    const uint32_t t = gOverrideTimeout.load();
    return t ? t : kDefaultTimeoutSeconds;
}

bool IsScreenSaverActive()
{
    // A nonzero override timeout is what marks the override as set, so it is looked at before SDL
    // is asked.
    if (gOverrideTimeout.load())
        return gOverrideActive.load();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return SDL_IsScreenSaverEnabled() == SDL_TRUE;
    return true;
}

bool IsScreenSaverRunning() { return gRunning.load(); }

void SetScreenSaverRunning(bool running) { gRunning.store(running); }

void RequestScreenSaverStart() { ++gStartRequests; }
void RequestMonitorPower(int) { ++gPowerRequests; }
uint32_t ScreenSaverStartRequests() { return gStartRequests.load(); }
uint32_t MonitorPowerRequests() { return gPowerRequests.load(); }

void SetScreenSaverOverride(uint32_t timeoutSeconds, bool active, bool running)
{
    gOverrideTimeout.store(timeoutSeconds);
    gOverrideActive.store(active);
    // Stored even with timeout 0, so dropping the override also sets the running note.
    gRunning.store(running);
}

} // namespace plat
