#include "platform/PixelMemory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace plat {

namespace {

// Every block starts with this, one cache line before the caller's bytes.
struct BlockHeader {
    uint64_t kind;
    void* base;    // the mapping, or the heap block
    size_t length; // of the mapping
};
constexpr size_t kHeaderBytes = 64;
static_assert(sizeof(BlockHeader) <= kHeaderBytes);
constexpr uint64_t kHeapBlock = 0x48454150'424c4b31ull;
constexpr uint64_t kMappedBlock = 0x4d415050'424c4b31ull;
constexpr size_t kHugePage = 2u << 20;
// PrepareHeap takes no more than this.
constexpr size_t kMostPreparedHeap = 64u << 20;

// The sanitizers watch the heap: under them every block comes from it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMapLargeBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif
#else
constexpr bool kMapLargeBlocks = true;
#endif

size_t PageSize()
{
    static const size_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<size_t>(size) : size_t{4096};
    }();
    return page;
}

void* Finish(void* base, size_t length, uint64_t kind)
{
    auto* header = static_cast<BlockHeader*>(base);
    header->kind = kind;
    header->base = base;
    header->length = length;
    return static_cast<uint8_t*>(base) + kHeaderBytes;
}

// A mapping of `length` bytes; one of 2 MiB or more starts on a 2 MiB boundary, so that its whole
// 2 MiB stretches can be huge pages. Null when the system refuses.
void* MapBlock(size_t length)
{
    if (length < kHugePage) {
        void* at = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return at == MAP_FAILED ? nullptr : at;
    }
    const size_t padded = length + kHugePage;
    void* at = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start)
        munmap(at, aligned - start);
    const uintptr_t end = start + padded;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* block = reinterpret_cast<void*>(aligned);
    // Refused where the system has no huge pages: the block keeps small ones.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

} // namespace

void* AllocatePixelMemory(size_t bytes, bool zeroed)
{
    if (bytes > SIZE_MAX / 2)
        throw std::bad_alloc();
    if (kMapLargeBlocks && bytes >= kPixelMemoryLargeBlock) {
        const size_t page = PageSize();
        const size_t length = (bytes + kHeaderBytes + page - 1) / page * page;
        if (void* base = MapBlock(length)) {
            // Every page at once; an older system without this takes them as they are first written.
            madvise(base, length, MADV_POPULATE_WRITE);
            return Finish(base, length, kMappedBlock);
        }
    }
    // A heap block starts on a cache line too, so that the vector paths' wide loads and stores do not
    // straddle two lines all along a row.
    const size_t total = (bytes + 2 * kHeaderBytes - 1) / kHeaderBytes * kHeaderBytes;
    void* base = std::aligned_alloc(kHeaderBytes, total);
    if (!base)
        throw std::bad_alloc();
    if (zeroed)
        std::memset(static_cast<uint8_t*>(base) + kHeaderBytes, 0, bytes);
    return Finish(base, 0, kHeapBlock);
}

bool PixelMemoryMapsLargeBlocks()
{
    return kMapLargeBlocks;
}

void PrepareHeap(size_t bytes)
{
    if (!kMapLargeBlocks || bytes == 0 || bytes > kMostPreparedHeap)
        return;
    // A block of `bytes` must come from the heap, and stay there once freed: the C library moves its
    // own limits so (to the size of a freed block, trimming above twice that) only after the first
    // large block has gone back to the system.
    const size_t heapBlocks = bytes + (1u << 20);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(heapBlocks));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * heapBlocks));
    void* block = std::malloc(bytes);
    if (!block)
        return;
    const size_t page = PageSize();
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(uintptr_t{page} - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(uintptr_t{page} - 1);
    // An older system without this takes the pages as they are first written.
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    std::free(block);
}

void FreePixelMemory(void* block) noexcept
{
    if (!block)
        return;
    const auto* header = reinterpret_cast<const BlockHeader*>(static_cast<uint8_t*>(block) - kHeaderBytes);
    if (header->kind == kMappedBlock)
        munmap(header->base, header->length);
    else
        std::free(header->base);
}

} // namespace plat
