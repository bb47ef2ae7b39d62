#pragma once
// The process's own address space in place of VirtualQuery and VirtualProtect: which regions exist,
// how they are protected, whether a region belongs to a loaded image (the executable or a shared
// library), and changing the protection of a few pages. Read from /proc/self/maps; changed with
// mprotect.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Page protections, Windows' numbers.
constexpr uint32_t PAGE_NOACCESS = 0x01;
constexpr uint32_t PAGE_READONLY = 0x02;
constexpr uint32_t PAGE_READWRITE = 0x04;
constexpr uint32_t PAGE_WRITECOPY = 0x08;
constexpr uint32_t PAGE_EXECUTE = 0x10;
constexpr uint32_t PAGE_EXECUTE_READ = 0x20;
constexpr uint32_t PAGE_EXECUTE_READWRITE = 0x40;

// Region states and kinds, Windows' numbers.
constexpr uint32_t MEM_COMMIT = 0x1000;
constexpr uint32_t MEM_FREE = 0x10000;
constexpr uint32_t MEM_PRIVATE = 0x20000;  // anonymous memory: heap, stacks, .bss
constexpr uint32_t MEM_MAPPED = 0x40000;   // a mapped data file
constexpr uint32_t MEM_IMAGE = 0x1000000;  // a mapping of a file the process also runs code from

// One region, like MEMORY_BASIC_INFORMATION.
struct MemoryBasicInformation {
    uintptr_t BaseAddress = 0;
    size_t RegionSize = 0;
    uint32_t State = MEM_FREE;
    uint32_t Protect = PAGE_NOACCESS; // 0 for a free region
    uint32_t Type = 0;                // 0 for a free region
    std::string path;                 // the mapped file, or "" / "[heap]" / "[stack]" ...

    bool IsReadable() const
    {
        return State == MEM_COMMIT && Protect != PAGE_NOACCESS && Protect != PAGE_EXECUTE;
    }
};

// Every mapping of the process in address order (one entry per line of /proc/self/maps, so
// neighbouring mappings are not merged). Empty when the map cannot be read.
std::vector<MemoryBasicInformation> QueryMemoryRegions();

// The region holding the address: a mapping, or the free gap from the address up to the next mapping
// (MEM_FREE). False above the last mapping, or when the map cannot be read.
bool VirtualQuery(const void* address, MemoryBasicInformation* info);

// Changes the protection of every page the bytes [address, address + size) touch. oldProtect (when
// given) gets the protection the first page had. False, with nothing changed, when a page is not
// mapped or the protection is refused.
bool VirtualProtect(void* address, size_t size, uint32_t newProtect, uint32_t* oldProtect);

// The system's page size.
size_t GetPageSize();

} // namespace plat
