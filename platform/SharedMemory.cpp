/*
 * Maps memory in two ways: named POSIX blocks that can be shared, and regular files read-only.
 * Names pass through SystemName first, so creating, opening, probing and removing agree on the
 * system's name. Both kinds of mapping close their descriptor once mapped and then live by address
 * and size alone, which Close needs for munmap. A successful Create also records its name in a
 * locked list, which an exit handler unlinks.
 */
#include "platform/SharedMemory.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// POSIX names begin with one "/" and hold no other.
std::string SystemName(std::string_view name)
{
    // A "/" inside the name becomes "_": "app/data" gives "/app_data", the same block that
    // "app_data" names.
    std::string out = "/";
    for (char c : name)
        out.push_back(c == '/' ? '_' : c);
    return out;
}

std::mutex& CreatedLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Never freed: the exit handler may run after static objects are gone.
std::vector<std::string>& CreatedNames()
{
    static std::vector<std::string>* names = new std::vector<std::string>;
    return *names;
}

void RemoveCreatedAtExit()
{
    std::lock_guard<std::mutex> lock(CreatedLock());
    for (const auto& name : CreatedNames())
        shm_unlink(name.c_str());
    CreatedNames().clear();
}

void RememberCreated(const std::string& systemName)
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveCreatedAtExit); });
    std::lock_guard<std::mutex> lock(CreatedLock());
    CreatedNames().push_back(systemName);
}

void* MapShared(int fd, size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : p;
}

} // namespace

SharedMemorySlot::~SharedMemorySlot()
{
    Close();
}

bool SharedMemorySlot::Create(std::string_view name, size_t size)
{
    Close();
    if (size == 0)
        return false;
    const std::string systemName = SystemName(name);
    // O_EXCL refuses a name that exists, so a leftover has to be unlinked first. Whoever still
    // maps the old block keeps it, apart from the new one.
    shm_unlink(systemName.c_str());
    const int fd = shm_open(systemName.c_str(), O_CREAT | O_EXCL | O_RDWR, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // A fresh block has length 0 until this call. Failures from here on must unlink it themselves,
    // since its name is remembered only once the mapping stands.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        shm_unlink(systemName.c_str());
        return false;
    }
    m_data = MapShared(fd, size);
    close(fd);
    if (!m_data) {
        shm_unlink(systemName.c_str());
        return false;
    }
    m_size = size;
    RememberCreated(systemName);
    return true;
}

bool SharedMemorySlot::Open(std::string_view name, size_t size)
{
    Close();
    if (size == 0)
        return false;
    const int fd = shm_open(SystemName(name).c_str(), O_RDWR, 0);
    if (fd < 0)
        return false;
    struct stat st {};
    // Touching pages beyond the end of a block raises SIGBUS, so one smaller than asked is
    // refused: 4096 bytes cannot be opened as 8192. A larger one is mapped only up to `size`.
    if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < size) {
        close(fd);
        return false;
    }
    m_data = MapShared(fd, size);
    close(fd);
    if (!m_data)
        return false;
    m_size = size;
    return true;
}

void SharedMemorySlot::Close()
{
    // munmap needs the old size, so the fields are cleared afterwards; a second Close then finds
    // null and does nothing.
    if (m_data)
        munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

uint32_t GetCurrentProcessId()
{
    return static_cast<uint32_t>(getpid());
}

bool SharedMemoryExists(std::string_view name)
{
    const int fd = shm_open(SystemName(name).c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool RemoveSharedMemory(std::string_view name)
{
    return shm_unlink(SystemName(name).c_str()) == 0;
}

MappedFile::~MappedFile()
{
    Close();
}

bool MappedFile::Open(std::string_view path)
{
    Close();
    std::string systemPath(path);
    for (char& c : systemPath) {
        if (c == '\\')
            c = '/';
    }
    const int fd = open(systemPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return false;
    }
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED)
        return false;
    m_data = p;
    m_size = static_cast<uint64_t>(st.st_size);
    return true;
}

void MappedFile::Close()
{
    if (m_data)
        munmap(m_data, static_cast<size_t>(m_size));
    m_data = nullptr;
    m_size = 0;
}

} // namespace plat
