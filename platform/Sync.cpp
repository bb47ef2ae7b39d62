#include "platform/Sync.h"

#include "platform/Folders.h"

#include <cerrno>
#include <chrono>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

Event::Event(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

void Event::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    if (m_manualReset)
        m_cond.notify_all();
    else
        m_cond.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

WaitResult Event::Wait(uint32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (timeoutMs == INFINITE) {
        m_cond.wait(lock, [this] { return m_set; });
    } else if (!m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; })) {
        return WaitResult::TimedOut;
    }
    if (!m_manualReset)
        m_set = false;
    return WaitResult::Signaled;
}

bool Event::IsSet() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

SingleInstanceMutex::SingleInstanceMutex(std::string name)
{
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain)
            c = '_';
    }
    if (name.empty() || name[0] == '.')
        name = "_" + name;
    m_path = GetRuntimeFolder() + "/" + name + ".lock";
}

SingleInstanceMutex::~SingleInstanceMutex() { Release(); }

SingleInstanceMutex::Result SingleInstanceMutex::Acquire()
{
    if (m_fd >= 0)
        return Result::Acquired;
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Failed;
    // flock locks belong to the open file, so a second object of this process is refused too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? Result::AlreadyHeld : Result::Failed;
    }
    // The holder's process id, for whoever looks at the file; the lock is what counts.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0 && write(fd, pid.data(), pid.size()) < 0) {
        // Informative only.
    }
    m_fd = fd;
    return Result::Acquired;
}

void SingleInstanceMutex::Release()
{
    if (m_fd >= 0) {
        // The file stays: removing it would let a newcomer lock a fresh file while an old holder still
        // holds the unlinked one.
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace plat
