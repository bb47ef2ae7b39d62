/*
 * Hands out equal-sized slots from a linked list of chunks and gives a chunk back as soon as its
 * last element is freed. Iterators are registered in the pool's own array, so that Free and
 * Destroy can move them off memory about to disappear; a walk therefore starts with IteratorBegin
 * and finishes with IteratorEnd.
 */
#include "sound/BlockPool.h"

#include <cstring>
#include <new>

namespace {

// Link words are read and written through memcpy: a slot holds either a chunk or a slot address.
void* ReadLink(const uint8_t* slot)
{
    void* link;
    std::memcpy(&link, slot, sizeof(link));
    return link;
}

void WriteLink(uint8_t* slot, const void* link)
{
    std::memcpy(slot, &link, sizeof(link));
}

uint32_t RoundUpToPointer(uint32_t n)
{
    const uint32_t a = alignof(std::max_align_t) > sizeof(void*) ? sizeof(void*) : alignof(std::max_align_t);
    // With 8-byte pointers, 10 bytes become (10 + 7) / 8 * 8 = 16.
    return (n + a - 1) / a * a;
}

} // namespace

void* BlockPoolIterator::Element() const
{
    if (!chunk)
        return nullptr;
    return chunk->storage + static_cast<size_t>(slot) * chunk->stride + BlockPool::kLinkSize;
}

// A count of zero becomes one, because InitChunk points the free list at the first slot without
// checking that there is one.
BlockPool::BlockPool(uint32_t elemSize, uint32_t perChunk)
    : elementSize(elemSize), elementsPerChunk(perChunk == 0 ? 1 : perChunk)
{
}

BlockPool::~BlockPool()
{
    Destroy();
}

BlockPoolChunk* BlockPool::InitChunk()
{
    auto* chunk = new BlockPoolChunk;
    chunk->stride = kLinkSize + RoundUpToPointer(elementSize);
    chunk->slotCount = elementsPerChunk;
    chunk->storageSize = static_cast<size_t>(chunk->stride) * chunk->slotCount;
    chunk->storage = new uint8_t[chunk->storageSize];
    // Every slot on the free list, in address order.
    for (uint32_t i = 0; i < chunk->slotCount; ++i) {
        uint8_t* slot = chunk->storage + static_cast<size_t>(i) * chunk->stride;
        // With a stride of 24 and three slots, the links run 0 to 24 to 48, and the last one is
        // null.
        WriteLink(slot, i + 1 < chunk->slotCount ? slot + chunk->stride : nullptr);
    }
    chunk->freeHead = chunk->storage;
    return chunk;
}

void* BlockPool::Allocate()
{
    BlockPoolChunk* chunk = currentChunk;
    if (!chunk || !chunk->freeHead) {
        chunk = nullptr;
        for (BlockPoolChunk* c = firstChunk; c; c = c->next) {
            if (c->freeHead) {
                chunk = c;
                break;
            }
        }
        if (!chunk) {
            chunk = InitChunk();
            // New chunks go to the front, so a walk already under way does not reach them.
            chunk->next = firstChunk;
            if (firstChunk)
                firstChunk->prev = chunk;
            firstChunk = chunk;
        }
        currentChunk = chunk;
    }
    uint8_t* slot = chunk->freeHead;
    // The next free slot must be read before the link word is overwritten with the chunk's
    // address.
    chunk->freeHead = static_cast<uint8_t*>(ReadLink(slot));
    WriteLink(slot, chunk);
    ++chunk->used;
    return slot + kLinkSize;
}

BlockPoolChunk* BlockPool::ChunkOf(void* element)
{
    return static_cast<BlockPoolChunk*>(ReadLink(static_cast<uint8_t*>(element) - kLinkSize));
}

void BlockPool::Free(void* element)
{
    if (!element)
        return;
    uint8_t* slot = static_cast<uint8_t*>(element) - kLinkSize;
    BlockPoolChunk* chunk = ChunkOf(element);
    WriteLink(slot, chunk->freeHead);
    chunk->freeHead = slot;
    --chunk->used;
    if (chunk->used > 0) {
        // This chunk now surely has a free slot, so the next Allocate needs no search.
        currentChunk = chunk;
        return;
    }
    // Iterators must move on before the chunk is unlinked and deleted, as they follow its next
    // pointer.
    for (int i = 0; i < iteratorCount; ++i) {
        if (iterators[i] && iterators[i]->chunk == chunk)
            IteratorSkipChunk(*iterators[i]);
    }
    if (chunk->prev)
        chunk->prev->next = chunk->next;
    else
        firstChunk = chunk->next;
    if (chunk->next)
        chunk->next->prev = chunk->prev;
    delete[] chunk->storage;
    delete chunk;
    // It may have pointed to the deleted chunk; the next Allocate searches from the first one.
    currentChunk = nullptr;
}

void BlockPool::Destroy()
{
    for (int i = 0; i < iteratorCount; ++i) {
        // The iterators stay registered but stand at the end.
        if (iterators[i])
            iterators[i]->chunk = nullptr;
    }
    BlockPoolChunk* chunk = firstChunk;
    while (chunk) {
        BlockPoolChunk* next = chunk->next;
        delete[] chunk->storage;
        delete chunk;
        chunk = next;
    }
    firstChunk = nullptr;
    currentChunk = nullptr;
}

size_t BlockPool::ChunkCount() const
{
    size_t n = 0;
    for (const BlockPoolChunk* c = firstChunk; c; c = c->next)
        ++n;
    return n;
}

bool BlockPool::Qualifies(const BlockPoolChunk* chunk, const BlockPoolIterator& it) const
{
    return !it.dirtyOnly || chunk->dirty.load(std::memory_order_acquire) != 0;
}

void BlockPool::SeekFrom(BlockPoolIterator& it, BlockPoolChunk* chunk, uint32_t slot) const
{
    // The given slot applies to the first chunk only; later chunks are searched from slot 0.
    for (; chunk; chunk = chunk->next, slot = 0) {
        if (!Qualifies(chunk, it))
            continue;
        for (; slot < chunk->slotCount; ++slot) {
            const uint8_t* p = chunk->storage + static_cast<size_t>(slot) * chunk->stride;
            // Only a live slot links to its chunk; a free one holds another slot's address or
            // null.
            if (ReadLink(p) == chunk) {
                it.chunk = chunk;
                it.slot = slot;
                return;
            }
        }
    }
    it.chunk = nullptr;
    it.slot = 0;
}

bool BlockPool::IteratorBegin(BlockPoolIterator& it, bool dirtyOnly)
{
    // Leaving first also keeps an iterator restarted on this pool from being registered twice.
    if (it.pool)
        it.pool->IteratorEnd(it);
    it.skipped = 0;
    it.dirtyOnly = dirtyOnly ? 1 : 0;
    it.chunk = nullptr;
    it.slot = 0;
    if (iteratorCount >= kMaxIterators)
        return false;
    iterators[iteratorCount++] = &it;
    it.pool = this;
    SeekFrom(it, firstChunk, 0);
    return true;
}

void BlockPool::IteratorNext(BlockPoolIterator& it)
{
    // Freeing the last element of a chunk has already put the iterator on the next live element.
    // Stepping again would miss it, so this call only clears the mark.
    if (it.skipped) {
        it.skipped = 0;
        return;
    }
    if (!it.chunk)
        return;
    SeekFrom(it, it.chunk, it.slot + 1);
}

void BlockPool::IteratorSkipChunk(BlockPoolIterator& it)
{
    if (it.chunk)
        SeekFrom(it, it.chunk->next, 0);
    it.skipped = 1;
}

void BlockPool::IteratorEnd(BlockPoolIterator& it)
{
    for (int i = 0; i < iteratorCount; ++i) {
        if (iterators[i] == &it) {
            // Closes the gap so that the registered iterators stay in the first iteratorCount
            // places.
            for (int j = i + 1; j < iteratorCount; ++j)
                iterators[j - 1] = iterators[j];
            iterators[--iteratorCount] = nullptr;
            break;
        }
    }
    it.pool = nullptr;
    it.chunk = nullptr;
}
