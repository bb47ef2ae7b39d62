#pragma once
// Synchronisation in place of the Windows objects: a re-entrant critical section, events
// (manual-reset and auto-reset) and the named single-instance mutex (a locked file).
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace plat {

// A lock the owning thread may take again (each Enter needs its Leave).
class CriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    // Takes the lock when it is free (or already the caller's); false when another thread holds it.
    bool TryEnter() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for a scope.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_section(section) { m_section.Enter(); }
    ~CriticalSectionLock() { m_section.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_section;
};

// Wait results and the endless timeout, Windows' numbers.
constexpr uint32_t INFINITE = 0xFFFFFFFFu;
constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;

enum class WaitResult { Signaled, TimedOut };

// An event. A manual-reset event stays set until Reset and releases every waiter; an auto-reset event
// releases one waiter and clears itself. Waits measure real time (not the test clock).
class Event {
public:
    explicit Event(bool manualReset = true, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Waits until the event is set or the timeout (ms; INFINITE waits for ever) has passed. A timeout of
    // 0 only looks.
    WaitResult Wait(uint32_t timeoutMs = INFINITE);
    // The Windows form of the same: WAIT_OBJECT_0 or WAIT_TIMEOUT.
    uint32_t WaitForSingleObject(uint32_t timeoutMs) { return Wait(timeoutMs) == WaitResult::Signaled ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }
    // Whether it is set now (does not clear an auto-reset event).
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    const bool m_manualReset;
    bool m_set;
};

// The named mutex that keeps a second copy of the program from running: a file
// "<runtime folder>/<name>.lock" held with an exclusive lock (flock) while the object lives. The system
// drops the lock when the process ends, however it ends, so a crashed run never blocks the next one.
// Two objects of one process conflict like two processes do.
class SingleInstanceMutex {
public:
    enum class Result {
        Acquired,     // this object holds it now
        AlreadyHeld,  // another holder (another process, or another object) has it
        Failed,       // the lock file could not be made (no runtime folder...): nothing is held
    };

    // The name is the mutex's name ("<product>Mutex"); characters other than letters, digits, "-", "_"
    // and "." are replaced by "_" in the file name.
    explicit SingleInstanceMutex(std::string name);
    ~SingleInstanceMutex();
    SingleInstanceMutex(const SingleInstanceMutex&) = delete;
    SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;

    // Tries to take the lock without waiting (again after a refusal, too).
    Result Acquire();
    bool IsHeld() const { return m_fd >= 0; }
    // Gives the lock up (the destructor does this too).
    void Release();
    // The lock file's path.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

} // namespace plat
