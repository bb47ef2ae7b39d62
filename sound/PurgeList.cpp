/*
 * Keeps pointer lists whose entries are removed in two stages. Flagging marks the node, its header
 * and the header's pool chunk and raises a shared dead count, while the links stay whole so that
 * walks can pass over the node. A later sweep goes through the headers, unlinks and frees the dead
 * nodes, and frees a header left with none. MaybeSweep decides when that happens, by game time or
 * by the dead count.
 */
#include "sound/PurgeList.h"

#include <new>

#include "core/GameClock.h"

// The pools and their lock must outlive every list handle, including the static tables of the
// sound engine in other units: constructed first, destroyed last.
__attribute__((init_priority(1010))) std::recursive_mutex gPurgeListLock;
__attribute__((init_priority(1010))) BlockPool gPurgeHeaderPool(sizeof(PurgeListHeader), kPurgeHeadersPerChunk);
__attribute__((init_priority(1010))) BlockPool gPurgeNodePool(sizeof(PurgeListNode), kPurgeNodesPerChunk);
std::atomic<int32_t> gPurgeDeadCount{0};
double gPurgeLastSweepTime = 0.0;

void PurgeListIterator::Next()
{
    if (!node)
        return;
    // Flagging leaves `next` intact, so stepping on from a node that was just flagged works until
    // a sweep frees it.
    node = node->next;
    while (node && node->dead.load(std::memory_order_acquire))
        node = node->next;
}

void PurgeListIterator::FlagDead()
{
    if (handle && node)
        handle->FlagDead(node);
}

PurgeList::~PurgeList()
{
    std::lock_guard<std::recursive_mutex> lock(gPurgeListLock);
    Clear();
    // The header outlives the handle until a sweep; without this reset SweepOne would write
    // through a pointer to a destroyed owner.
    if (m_pHeader)
        m_pHeader->owner = nullptr;
    m_pHeader = nullptr;
}

PurgeListNode* PurgeList::Append(void* value)
{
    std::lock_guard<std::recursive_mutex> lock(gPurgeListLock);
    if (!m_pHeader) {
        m_pHeader = new (gPurgeHeaderPool.Allocate()) PurgeListHeader;
        m_pHeader->owner = this;
    }
    auto* node = new (gPurgeNodePool.Allocate()) PurgeListNode;
    node->value = value;
    // The last node may already be dead but is still linked, so the new one goes behind it and is
    // reached through it.
    if (m_pHeader->last)
        m_pHeader->last->next = node;
    else
        m_pHeader->first = node;
    m_pHeader->last = node;
    return node;
}

void PurgeList::FlagDead(PurgeListHeader* header, PurgeListNode* node)
{
    // A node already dead is left alone, so Clear does not count earlier removals again.
    if (!header || !node || node->dead.load(std::memory_order_relaxed))
        return;
    // Chunk and header are marked before the node, so a sweep that sees the node dead also finds
    // the marks that lead it there.
    BlockPool::ChunkOf(header)->dirty.store(1, std::memory_order_release);
    header->dirty.store(1, std::memory_order_release);
    gPurgeDeadCount.fetch_add(1, std::memory_order_relaxed);
    node->dead.store(1, std::memory_order_release);
}

void PurgeList::FlagDead(PurgeListNode* node)
{
    FlagDead(m_pHeader, node);
}

void PurgeList::Clear()
{
    if (!m_pHeader)
        return;
    for (PurgeListNode* node = m_pHeader->first; node; node = node->next)
        FlagDead(m_pHeader, node);
}

PurgeListIterator PurgeList::Begin()
{
    PurgeListIterator it;
    it.handle = this;
    it.node = m_pHeader ? m_pHeader->first : nullptr;
    while (it.node && it.node->dead.load(std::memory_order_acquire))
        it.node = it.node->next;
    return it;
}

// With nodes A dead, B live and C dead, A's removal moves `first` to B, B becomes `prev`, and C's
// removal sets B's `next` to null and `last` back to B.
void PurgeList::SweepOne(PurgeListHeader* header)
{
    if (!header || !header->dirty.exchange(0, std::memory_order_acq_rel))
        return;
    PurgeListNode* prev = nullptr;
    PurgeListNode* node = header->first;
    while (node) {
        // Read before the node may be destroyed and returned to the pool.
        PurgeListNode* next = node->next;
        if (node->dead.load(std::memory_order_acquire)) {
            if (prev)
                prev->next = next;
            else
                header->first = next;
            if (header->last == node)
                header->last = prev;
            node->~PurgeListNode();
            gPurgeNodePool.Free(node);
        } else {
            prev = node;
        }
        node = next;
    }
    if (!header->first) {
        // The owner drops its pointer before the header is freed, so its next Append makes a new
        // one.
        if (header->owner)
            header->owner->m_pHeader = nullptr;
        header->~PurgeListHeader();
        gPurgeHeaderPool.Free(header);
    }
}

void PurgeList::SweepAll()
{
    BlockPoolIterator it;
    gPurgeHeaderPool.IteratorBegin(it, true);
    while (void* element = it.Element()) {
        SweepOne(static_cast<PurgeListHeader*>(element));
        gPurgeHeaderPool.IteratorNext(it);
    }
    gPurgeHeaderPool.IteratorEnd(it);
    for (BlockPoolChunk* chunk = gPurgeHeaderPool.firstChunk; chunk; chunk = chunk->next)
        chunk->dirty.store(0, std::memory_order_release);
    gPurgeDeadCount.store(0, std::memory_order_relaxed);
}

void PurgeList::SweepAllLocked()
{
    std::lock_guard<std::recursive_mutex> lock(gPurgeListLock);
    gPurgeLastSweepTime = GetGameTime();
    SweepAll();
}

void PurgeList::MaybeSweep()
{
    // After a sweep at 12.0 the next is due at 12.5, or sooner once 10000 entries are counted
    // dead.
    if (GetGameTime() >= gPurgeLastSweepTime + kPurgeSweepInterval ||
        gPurgeDeadCount.load(std::memory_order_relaxed) >= kPurgeSweepDeadCount)
        SweepAllLocked();
}
