#pragma once
// Named shared memory (the Windows named file mapping) and read-only file mappings.
//
// A named block lives in POSIX shared memory under the given name; any module of the process that
// knows the name can open it. Blocks this process creates are removed when it exits, so a later
// process that happens to get the same id never finds a stale block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

class SharedMemorySlot {
public:
    SharedMemorySlot() = default;
    // Unmaps the view; the block itself stays until RemoveSharedMemory or the end of the process.
    ~SharedMemorySlot();
    SharedMemorySlot(const SharedMemorySlot&) = delete;
    SharedMemorySlot& operator=(const SharedMemorySlot&) = delete;

    // Creates the block afresh (a leftover of that name from a dead process is replaced), zero-filled,
    // readable and writable by this user only, and maps it. Removed at process exit.
    bool Create(std::string_view name, size_t size);
    // Opens and maps an existing block; false when there is none.
    bool Open(std::string_view name, size_t size);
    void Close();

    bool IsOpen() const { return m_data != nullptr; }
    void* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    void* m_data = nullptr;
    size_t m_size = 0;
};

// The id of this process (GetCurrentProcessId).
uint32_t GetCurrentProcessId();

bool SharedMemoryExists(std::string_view name);
// Removes the named block now; views still mapped stay valid until unmapped.
bool RemoveSharedMemory(std::string_view name);

// A whole file mapped read-only into memory.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file cannot be opened or mapped (an empty file cannot be mapped).
    bool Open(std::string_view path);
    void Close();

    bool IsOpen() const { return m_data != nullptr; }
    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_data); }
    uint64_t Size() const { return m_size; }

private:
    void* m_data = nullptr;
    uint64_t m_size = 0;
};

} // namespace plat
