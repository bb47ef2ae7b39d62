/*
 * Describes and changes the process's memory by turning the text of /proc/self/maps into region
 * records and back into mprotect calls. QueryMemoryRegions reads the map afresh on each call and
 * keeps nothing, so its result is a snapshot that later mappings can outdate. VirtualQuery and
 * VirtualProtect both walk that list and depend on its ascending address order.
 */
#include "platform/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace plat {

namespace {

// Execute is tested first, then write. Write without read is reported as read-write because the
// constants have no write-only value; "r-xp" gives PAGE_EXECUTE_READ, the fourth letter being
// ignored.
uint32_t ProtectFromPerms(const std::string& perms)
{
    const bool r = perms.size() > 0 && perms[0] == 'r';
    const bool w = perms.size() > 1 && perms[1] == 'w';
    const bool x = perms.size() > 2 && perms[2] == 'x';
    if (x)
        return w ? PAGE_EXECUTE_READWRITE : (r ? PAGE_EXECUTE_READ : PAGE_EXECUTE);
    if (w)
        return PAGE_READWRITE;
    return r ? PAGE_READONLY : PAGE_NOACCESS;
}

int PosixProtection(uint32_t protect)
{
    switch (protect) {
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE: return PROT_EXEC;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE: return PROT_READ | PROT_WRITE | PROT_EXEC;
    case PAGE_NOACCESS: return PROT_NONE;
    // Combined or unknown values end here. The result is -1 because PROT_NONE is itself a valid
    // answer, so callers test for a negative number.
    default: return -1;
    }
}

} // namespace

size_t GetPageSize()
{
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : 4096;
}

std::vector<MemoryBasicInformation> QueryMemoryRegions()
{
    std::vector<MemoryBasicInformation> regions;
    std::ifstream maps("/proc/self/maps");
    if (!maps)
        return regions;
    // Lines are held back with their inode and execute flag because a region's type can depend on
    // a line further down.
    struct Line {
        MemoryBasicInformation info;
        bool executable;
        unsigned long inode;
    };
    std::vector<Line> lines;
    std::string text;
    while (std::getline(maps, text)) {
        // start-end perms offset dev inode [path]
        std::istringstream in(text);
        std::string range, perms, offset, dev;
        unsigned long inode = 0;
        if (!(in >> range >> perms >> offset >> dev >> inode))
            continue;
        const size_t dash = range.find('-');
        if (dash == std::string::npos)
            continue;
        Line line;
        try {
            // For "00400000-00452000" the base is 0x400000 and the size 0x52000. stoull throws on
            // text that is not hexadecimal or is too large, and the line is then skipped.
            line.info.BaseAddress = static_cast<uintptr_t>(std::stoull(range.substr(0, dash), nullptr, 16));
            const uintptr_t end = static_cast<uintptr_t>(std::stoull(range.substr(dash + 1), nullptr, 16));
            if (end <= line.info.BaseAddress)
                continue;
            line.info.RegionSize = end - line.info.BaseAddress;
        } catch (...) {
            continue;
        }
        std::string path;
        // Taking the rest of the line keeps a path with spaces whole; an anonymous mapping has
        // nothing left and its path stays empty.
        std::getline(in >> std::ws, path);
        line.info.path = path;
        line.info.State = MEM_COMMIT;
        line.info.Protect = ProtectFromPerms(perms);
        line.executable = perms.size() > 2 && perms[2] == 'x';
        line.inode = inode;
        lines.push_back(std::move(line));
    }
    // A file the process runs code from is an image (the executable and the shared libraries); every
    // mapping of it, its data segments included, belongs to the image.
    std::set<std::string> images;
    for (const Line& line : lines)
        if (line.executable && line.inode != 0 && !line.info.path.empty() && line.info.path[0] == '/')
            images.insert(line.info.path);
    for (Line& line : lines) {
        if (line.inode != 0 && images.count(line.info.path))
            line.info.Type = MEM_IMAGE;
        else if (line.inode != 0)
            line.info.Type = MEM_MAPPED;
        else
            line.info.Type = MEM_PRIVATE;
        regions.push_back(std::move(line.info));
    }
    return regions;
}

bool VirtualQuery(const void* address, MemoryBasicInformation* info)
{
    if (!info)
        return false;
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    for (const MemoryBasicInformation& region : QueryMemoryRegions()) {
        // Subtracting after the lower-bound test avoids adding base and size, which could wrap at
        // the top of the address space.
        if (at >= region.BaseAddress && at - region.BaseAddress < region.RegionSize) {
            *info = region;
            return true;
        }
        // The first region above the address proves a gap, thanks to the order. With mappings at
        // 0x1000-0x3000 and from 0x8000, address 0x5000 gives base 0x5000 and size 0x3000; the
        // base is the address asked for, not the start of the gap.
        if (region.BaseAddress > at) {
            *info = MemoryBasicInformation{};
            info->BaseAddress = at;
            info->RegionSize = region.BaseAddress - at;
            info->State = MEM_FREE;
            info->Protect = 0;
            info->Type = 0;
            return true;
        }
    }
    return false;
}

bool VirtualProtect(void* address, size_t size, uint32_t newProtect, uint32_t* oldProtect)
{
    const int prot = PosixProtection(newProtect);
    if (prot < 0 || size == 0)
        return false;
    const size_t page = GetPageSize();
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // The masks need a page size that is a power of two. With 4096-byte pages, 2 bytes at 0x1FFF
    // give first 0x1000 and last 0x3000, so two pages change.
    const uintptr_t first = at & ~(page - 1);
    if (at + size < at)
        return false;
    const uintptr_t last = (at + size + page - 1) & ~(page - 1);

    // Every page must be mapped, and the first page's protection is what the caller gets back.
    const std::vector<MemoryBasicInformation> regions = QueryMemoryRegions();
    // Everything from first up to covered is known to be mapped. A region starting beyond covered
    // leaves a hole, covered stops growing, and the test after the loop fails.
    uintptr_t covered = first;
    uint32_t firstProtect = 0;
    bool haveFirst = false;
    for (const MemoryBasicInformation& region : regions) {
        const uintptr_t end = region.BaseAddress + region.RegionSize;
        if (end <= covered || region.BaseAddress > covered)
            continue;
        if (!haveFirst) {
            firstProtect = region.Protect;
            haveFirst = true;
        }
        covered = end;
        if (covered >= last)
            break;
    }
    if (!haveFirst || covered < last)
        return false;
    if (mprotect(reinterpret_cast<void*>(first), last - first, prot) != 0)
        return false;
    // Written after mprotect succeeds, so a failed call leaves the caller's value as it was. If
    // the range spans regions with different protections, just the first one is reported, and
    // restoring with it would not bring back the others.
    if (oldProtect)
        *oldProtect = firstProtect;
    return true;
}

} // namespace plat
