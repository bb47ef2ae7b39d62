#pragma once
// Threads in place of the Windows thread calls: start on a function, join, priorities (best effort),
// thread ids.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

// Priorities, Windows' levels. Linux gives them as "nice" values of the thread; raising a thread above
// normal needs a privilege the game seldom has, so a refused change is silent and only remembered.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// The calling thread's id (the kernel's thread id: unique among the running threads of the system).
uint32_t GetCurrentThreadId();

// Sets the calling thread's priority (one of the levels above; other numbers are clamped to the
// nearest level). True when the system took it; false when it refused (nothing else happens).
bool SetThreadPriority(int priority);
// The level last asked for on the calling thread (THREAD_PRIORITY_NORMAL when never set).
int GetThreadPriority();

// One thread running a function. Destroying a Thread that still runs waits for it (a thread is never
// left running unowned).
class Thread {
public:
    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the function on a new thread; false when one was already started and not joined, or when
    // the system cannot make a thread. Returns once the thread runs (so Id() is known).
    bool Start(std::function<void()> function);
    // Waits for the function to return. Nothing happens when nothing runs or when called by the
    // thread itself.
    void Join();
    bool Joinable() const;
    // True once the function has returned.
    bool Finished() const;
    // The thread's id (0 before Start).
    uint32_t Id() const;
    // Sets the thread's priority from any thread (best effort, as SetThreadPriority).
    bool SetPriority(int priority);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs `work` on up to `helpers` new threads and on the calling one, and returns once every one of them
// has returned (a helper the system cannot make is done without).
void RunOnThreads(size_t helpers, const std::function<void()>& work);

} // namespace plat
