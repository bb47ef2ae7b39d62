#include "platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace {

int ClampPriority(int priority)
{
    if (priority <= THREAD_PRIORITY_IDLE)
        return THREAD_PRIORITY_IDLE;
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return THREAD_PRIORITY_TIME_CRITICAL;
    if (priority < THREAD_PRIORITY_BELOW_NORMAL)
        return THREAD_PRIORITY_LOWEST;
    if (priority > THREAD_PRIORITY_ABOVE_NORMAL)
        return THREAD_PRIORITY_HIGHEST;
    return priority;
}

// The nice value that stands for each level (lower is more urgent).
int NiceFor(int level)
{
    switch (level) {
    case THREAD_PRIORITY_IDLE: return 19;
    case THREAD_PRIORITY_LOWEST: return 10;
    case THREAD_PRIORITY_BELOW_NORMAL: return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL: return -5;
    case THREAD_PRIORITY_HIGHEST: return -10;
    case THREAD_PRIORITY_TIME_CRITICAL: return -20;
    default: return 0;
    }
}

// The level asked for per thread id, for GetThreadPriority.
std::mutex gLevelsMutex;
std::unordered_map<uint32_t, int>& Levels()
{
    static auto* levels = new std::unordered_map<uint32_t, int>;
    return *levels;
}

bool ApplyPriority(uint32_t tid, int priority)
{
    const int level = ClampPriority(priority);
    {
        std::lock_guard lock(gLevelsMutex);
        Levels()[tid] = level;
    }
    // With a thread id, PRIO_PROCESS changes that one thread on Linux.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceFor(level)) == 0;
}

void ForgetPriority(uint32_t tid)
{
    std::lock_guard lock(gLevelsMutex);
    Levels().erase(tid);
}

} // namespace

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

bool SetThreadPriority(int priority) { return ApplyPriority(GetCurrentThreadId(), priority); }

int GetThreadPriority()
{
    std::lock_guard lock(gLevelsMutex);
    const auto it = Levels().find(GetCurrentThreadId());
    return it == Levels().end() ? THREAD_PRIORITY_NORMAL : it->second;
}

struct Thread::State {
    std::thread thread;
    std::atomic<uint32_t> id{0};
    std::atomic<bool> finished{false};
    // Start waits here until the new thread knows its id. Kept in the state (which outlives the
    // thread) so the new thread never touches what Start's frame has already let go.
    std::mutex startMutex;
    std::condition_variable started;
    bool running = false;
};

Thread::Thread() : m_state(std::make_unique<State>()) {}

Thread::~Thread()
{
    // A thread that destroys its own Thread cannot wait for itself: it is let go instead.
    if (m_state->thread.joinable() && m_state->thread.get_id() == std::this_thread::get_id())
        m_state->thread.detach();
    Join();
}

bool Thread::Start(std::function<void()> function)
{
    if (m_state->thread.joinable() || !function)
        return false;
    State* state = m_state.get();
    state->finished = false;
    state->id = 0;
    state->running = false;
    try {
        state->thread = std::thread([state, fn = std::move(function)]() mutable {
            state->id = GetCurrentThreadId();
            {
                std::lock_guard lock(state->startMutex);
                state->running = true;
                state->started.notify_one();
            }
            fn();
            ForgetPriority(state->id);
            state->finished = true;
        });
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock lock(state->startMutex);
    state->started.wait(lock, [state] { return state->running; });
    return true;
}

void Thread::Join()
{
    if (!m_state->thread.joinable() || m_state->thread.get_id() == std::this_thread::get_id())
        return;
    m_state->thread.join();
}

bool Thread::Joinable() const { return m_state->thread.joinable(); }

bool Thread::Finished() const { return m_state->finished.load(); }

uint32_t Thread::Id() const { return m_state->id.load(); }

bool Thread::SetPriority(int priority)
{
    const uint32_t id = m_state->id.load();
    if (id == 0 || m_state->finished.load())
        return false;
    return ApplyPriority(id, priority);
}

void RunOnThreads(size_t helpers, const std::function<void()>& work)
{
    std::vector<std::unique_ptr<Thread>> threads;
    for (size_t i = 0; i < helpers; ++i) {
        auto thread = std::make_unique<Thread>();
        if (thread->Start(work))
            threads.push_back(std::move(thread));
    }
    work();
    for (auto& thread : threads)
        thread->Join();
}

} // namespace plat
