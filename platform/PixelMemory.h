#pragma once
// Memory for pictures, textures and screen surfaces. A large block takes all its pages from the system
// at once, in 2 MiB pages where the system gives them: taken one fault at a time, the fresh pages of a
// full-screen picture cost more than decoding it, and the first screen waits for them. Small blocks come
// from the heap.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace plat {

// Blocks of this size or more come straight from the system, every page made at once.
constexpr size_t kPixelMemoryLargeBlock = 256 * 1024;

// `bytes` of memory starting on a 64-byte cache line, every byte 0 when `zeroed` (a large block always is).
// Throws std::bad_alloc when no memory is left.
void* AllocatePixelMemory(size_t bytes, bool zeroed = true);

// Gives back a block of AllocatePixelMemory; null does nothing.
void FreePixelMemory(void* block) noexcept;

// False where every block comes from the heap (under the sanitizers, which watch it).
bool PixelMemoryMapsLargeBlocks();

// Takes the heap's first `bytes` from the system at once, for the program's start: what it builds
// before its first frame (the file index, the workbook, the layouts) would otherwise take each fresh
// page with a fault of its own. Blocks below a few MiB come from the heap from then on, and the heap
// keeps what is given back to it, as the C library's own rule ends up doing once such a block is freed.
// Nothing under the sanitizers.
void PrepareHeap(size_t bytes);

struct PixelMemoryDeleter {
    void operator()(void* block) const noexcept { FreePixelMemory(block); }
};

// An owned array of pixels (or texels, or surface bytes).
template <class T>
using PixelArray = std::unique_ptr<T[], PixelMemoryDeleter>;

template <class T>
PixelArray<T> MakePixelArray(size_t count, bool zeroed = true)
{
    return PixelArray<T>(static_cast<T*>(AllocatePixelMemory(count * sizeof(T), zeroed)));
}

} // namespace plat
