#include "platform/SdlMemory.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/PixelMemory.h"

namespace plat {

namespace {

// A full-screen window surface is written whole by SDL as soon as it is made: from the heap it would
// take its fresh pages one fault at a time, and the first frame would wait for them.
struct LargeBlocks {
    std::mutex lock;
    std::unordered_map<void*, size_t> sizes; // the live large blocks and their sizes
    std::atomic<size_t> count{0};
};

LargeBlocks& Large()
{
    // Never destroyed: SDL may give blocks back after the program's statics are gone.
    static auto* blocks = new LargeBlocks;
    return *blocks;
}

bool IsLarge(size_t size)
{
    return PixelMemoryMapsLargeBlocks() && size >= kPixelMemoryLargeBlock;
}

void* TakeLarge(size_t size)
{
    void* block = nullptr;
    try {
        block = AllocatePixelMemory(size, true);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    LargeBlocks& large = Large();
    std::lock_guard<std::mutex> held(large.lock);
    large.sizes.emplace(block, size);
    large.count.fetch_add(1, std::memory_order_relaxed);
    return block;
}

// The size of a large block, which it stops being when `release`; 0 for a block of the heap.
size_t LargeSize(void* block, bool release)
{
    LargeBlocks& large = Large();
    if (!block || large.count.load(std::memory_order_relaxed) == 0)
        return 0;
    std::lock_guard<std::mutex> held(large.lock);
    const auto it = large.sizes.find(block);
    if (it == large.sizes.end())
        return 0;
    const size_t size = it->second;
    if (release) {
        large.sizes.erase(it);
        large.count.fetch_sub(1, std::memory_order_relaxed);
    }
    return size;
}

void* SdlMalloc(size_t size)
{
    return IsLarge(size) ? TakeLarge(size) : std::malloc(size);
}

void* SdlCalloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    // A large block comes zeroed.
    return IsLarge(count * size) ? TakeLarge(count * size) : std::calloc(count, size);
}

void SdlFree(void* block)
{
    if (LargeSize(block, true) != 0)
        FreePixelMemory(block);
    else
        std::free(block);
}

void* SdlRealloc(void* block, size_t size)
{
    const size_t old = LargeSize(block, false);
    if (old == 0 && !IsLarge(size))
        return std::realloc(block, size);
    // Into or out of a large block: a new block, the bytes they share copied over.
    void* moved = SdlMalloc(size);
    if (!moved)
        return nullptr;
    if (block) {
        std::memcpy(moved, block, std::min(size, old != 0 ? old : malloc_usable_size(block)));
        SdlFree(block);
    }
    return moved;
}

} // namespace

void UseOwnSdlMemory()
{
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(&SdlMalloc, &SdlCalloc, &SdlRealloc, &SdlFree); });
}

} // namespace plat
