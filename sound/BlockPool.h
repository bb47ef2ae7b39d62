#pragma once
// Fixed-size block allocator behind the purge lists: elements live in chunks of a fixed count, each
// slot a link word followed by the element. An allocated slot's link word points to its chunk, a free
// slot's to the next free slot, so an element finds its chunk without a search and a walk over a
// chunk can tell live slots from free ones.
//
// Not thread-safe: the purge lists call it under gPurgeListLock.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct BlockPool;
struct BlockPoolChunk;

// Walks the allocated elements of a pool, optionally only those in dirty chunks. While it is
// registered with its pool, freeing the chunk it stands on moves it to the next chunk instead of
// leaving it on freed memory.
struct BlockPoolIterator {
    BlockPool* pool = nullptr;
    BlockPoolChunk* chunk = nullptr;
    uint32_t slot = 0;
    // Already moved on by a chunk removal: the next step stays where it is.
    uint8_t skipped = 0;
    uint8_t dirtyOnly = 0;

    // The element under the iterator; null at the end.
    void* Element() const;
};

struct BlockPoolChunk {
    uint8_t* storage = nullptr;
    uint8_t* freeHead = nullptr;
    uint32_t stride = 0;
    uint32_t slotCount = 0;
    size_t storageSize = 0;
    uint32_t used = 0;
    // A purge list whose header lies in this chunk holds dead entries. Set without the pool's lock.
    std::atomic<uint8_t> dirty{0};
    BlockPoolChunk* next = nullptr;
    BlockPoolChunk* prev = nullptr;
};

struct BlockPool {
    static constexpr int kMaxIterators = 4;
    // The link word is pointer-sized here; elements start pointer-aligned after it.
    static constexpr uint32_t kLinkSize = sizeof(void*);

    uint32_t elementSize = 0;
    uint32_t elementsPerChunk = 0;
    BlockPoolChunk* firstChunk = nullptr;
    // Where the next allocation is tried first.
    BlockPoolChunk* currentChunk = nullptr;
    BlockPoolIterator* iterators[kMaxIterators] = {};
    int8_t iteratorCount = 0;

    BlockPool(uint32_t elementSize, uint32_t elementsPerChunk);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Raw storage for one element (not constructed).
    void* Allocate();
    // Returns the element's slot; a chunk left empty is freed at once.
    void Free(void* element);
    // Frees every chunk; elements still allocated are gone with them.
    void Destroy();

    // The chunk that holds an allocated element.
    static BlockPoolChunk* ChunkOf(void* element);

    // Registers the iterator with this pool (leaving any pool it was on) and moves it to the first
    // allocated slot of the first qualifying chunk. False when four iterators are already registered;
    // the iterator is then at the end.
    bool IteratorBegin(BlockPoolIterator& it, bool dirtyOnly);
    void IteratorNext(BlockPoolIterator& it);
    // Moves the iterator to the first allocated slot of the chunks after its current one.
    void IteratorSkipChunk(BlockPoolIterator& it);
    void IteratorEnd(BlockPoolIterator& it);

    size_t ChunkCount() const;

private:
    BlockPoolChunk* InitChunk();
    bool Qualifies(const BlockPoolChunk* chunk, const BlockPoolIterator& it) const;
    // First allocated slot at or after (chunk, slot) in qualifying chunks.
    void SeekFrom(BlockPoolIterator& it, BlockPoolChunk* chunk, uint32_t slot) const;
};
