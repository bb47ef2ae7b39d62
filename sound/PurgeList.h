#pragma once
// Singly linked pointer lists with deferred removal. Removing an entry only flags it dead; walkers
// skip dead entries; a periodic sweep unlinks and frees them all at once. The sound engine flags
// entries from inside its walks this way and keeps list surgery off its hot paths.
//
// Headers and nodes come from two block pools, so an append does not go to the general heap.
//
// Locking: Append and the sweep take gPurgeListLock. Flagging dead and walking take no lock of their
// own, but a sweep frees dead nodes, so a thread that walks a list or holds one of its nodes while
// another thread may sweep must hold gPurgeListLock meanwhile (the engine takes it right after its
// own lock).
#include <atomic>
#include <cstdint>
#include <mutex>

#include "sound/BlockPool.h"

class PurgeList;

struct PurgeListNode {
    PurgeListNode* next = nullptr;
    void* value = nullptr;
    std::atomic<uint8_t> dead{0};
};

struct PurgeListHeader {
    PurgeListNode* first = nullptr;
    PurgeListNode* last = nullptr;
    // The handle that refers to this header; none once the handle was destroyed.
    PurgeList* owner = nullptr;
    // The list holds dead nodes.
    std::atomic<uint8_t> dirty{0};
};

// Walks the live entries of one list.
struct PurgeListIterator {
    PurgeList* handle = nullptr;
    PurgeListNode* node = nullptr;

    bool AtEnd() const { return node == nullptr; }
    void* Value() const { return node ? node->value : nullptr; }
    template <class T> T* Get() const { return static_cast<T*>(Value()); }
    // Steps to the next live node.
    void Next();
    // Flags the node under the iterator dead (the iterator stays on it until Next).
    void FlagDead();
};

class PurgeList {
public:
    PurgeList() = default;
    // Clears the list and detaches its header; the sweep frees the header and nodes later.
    ~PurgeList();
    PurgeList(const PurgeList&) = delete;
    PurgeList& operator=(const PurgeList&) = delete;

    // Appends a value at the end (creating the header on first use) and returns its node.
    PurgeListNode* Append(void* value);
    // Flags every live node dead.
    void Clear();
    // The first live entry.
    PurgeListIterator Begin();

    // Flags one node of this list dead: four stores, no lock.
    void FlagDead(PurgeListNode* node);
    static void FlagDead(PurgeListHeader* header, PurgeListNode* node);

    // Unlinks and frees the dead nodes of a dirty header; frees the header when nothing remains
    // and tells its owner, if any, that it has none any more.
    static void SweepOne(PurgeListHeader* header);
    // Sweeps the headers that lie in dirty chunks; the caller holds gPurgeListLock.
    static void SweepAll();
    // Records the game time of the sweep and sweeps under gPurgeListLock.
    static void SweepAllLocked();
    // Sweeps when half a second of game time has passed since the last sweep, or when very many
    // entries are dead (while the game is paused only the latter).
    static void MaybeSweep();

    PurgeListHeader* m_pHeader = nullptr;
};

inline constexpr uint32_t kPurgeHeadersPerChunk = 128;
inline constexpr uint32_t kPurgeNodesPerChunk = 1024;
inline constexpr double kPurgeSweepInterval = 0.5;
inline constexpr int32_t kPurgeSweepDeadCount = 10000;

extern BlockPool gPurgeHeaderPool;
extern BlockPool gPurgeNodePool;
extern std::atomic<int32_t> gPurgeDeadCount;
extern double gPurgeLastSweepTime;
extern std::recursive_mutex gPurgeListLock;
