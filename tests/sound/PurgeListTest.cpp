#include "sound/PurgeList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "core/GameClock.h"
#include "platform/Clock.h"

namespace {

// Every test starts and ends with nothing dead and nothing pending.
class PurgeListTest : public ::testing::Test {
protected:
    void SetUp() override { PurgeList::SweepAllLocked(); }
    void TearDown() override { PurgeList::SweepAllLocked(); }

    static std::vector<intptr_t> Values(PurgeList& list)
    {
        std::vector<intptr_t> out;
        for (PurgeListIterator it = list.Begin(); !it.AtEnd(); it.Next())
            out.push_back(reinterpret_cast<intptr_t>(it.Value()));
        return out;
    }
    static void* P(intptr_t v) { return reinterpret_cast<void*>(v); }
};

TEST_F(PurgeListTest, WalksSkipDeadEntriesUntilTheSweepUnlinksThem)
{
    PurgeList list;
    PurgeListNode* nodes[5];
    for (int i = 0; i < 5; ++i)
        nodes[i] = list.Append(P(i + 1));
    list.FlagDead(nodes[0]);
    list.FlagDead(nodes[2]);
    list.FlagDead(nodes[4]);
    EXPECT_EQ(Values(list), (std::vector<intptr_t>{2, 4}));
    EXPECT_EQ(gPurgeDeadCount.load(), 3);

    PurgeList::SweepAllLocked();
    EXPECT_EQ(gPurgeDeadCount.load(), 0);
    ASSERT_NE(list.m_pHeader, nullptr);
    EXPECT_EQ(list.m_pHeader->first, nodes[1]);
    EXPECT_EQ(list.m_pHeader->last, nodes[3]);
    EXPECT_EQ(nodes[1]->next, nodes[3]);
    // The last node was swept: appending must link after the new last one.
    list.Append(P(6));
    EXPECT_EQ(Values(list), (std::vector<intptr_t>{2, 4, 6}));
}

TEST_F(PurgeListTest, EmptiedListKeepsItsHeaderUntilTheSweepThenStartsAnew)
{
    PurgeList list;
    list.Append(P(1));
    list.Append(P(2));
    PurgeListHeader* header = list.m_pHeader;
    list.Clear();
    EXPECT_EQ(list.m_pHeader, header);
    EXPECT_TRUE(list.Begin().AtEnd());

    PurgeList::SweepAllLocked();
    EXPECT_EQ(list.m_pHeader, nullptr);
    list.Append(P(3));
    ASSERT_NE(list.m_pHeader, nullptr);
    EXPECT_EQ(Values(list), (std::vector<intptr_t>{3}));
}

TEST_F(PurgeListTest, DestroyedHandleLeavesLiveNodesForTheSweepWithoutTouchingIt)
{
    const size_t chunksBefore = gPurgeNodePool.ChunkCount();
    PurgeListHeader* header = nullptr;
    {
        auto list = std::make_unique<PurgeList>();
        for (int i = 0; i < 10; ++i)
            list->Append(P(i + 1));
        header = list->m_pHeader;
        list.reset();
    }
    EXPECT_EQ(header->owner, nullptr);
    EXPECT_EQ(gPurgeDeadCount.load(), 10);
    // The sweep must free the header without writing through the destroyed handle (ASan checks).
    PurgeList::SweepAllLocked();
    EXPECT_EQ(gPurgeNodePool.ChunkCount(), chunksBefore);
}

TEST_F(PurgeListTest, SweepFreesEmptyChunksAndVisitsEveryDirtyHeaderOnce)
{
    // Enough lists for several header chunks; every other one is emptied so whole chunks get freed
    // while the sweep's iterator stands on them.
    constexpr int kLists = kPurgeHeadersPerChunk * 3 + 5;
    std::vector<std::unique_ptr<PurgeList>> lists;
    for (int i = 0; i < kLists; ++i) {
        lists.push_back(std::make_unique<PurgeList>());
        lists.back()->Append(P(i + 1));
        lists.back()->Append(P(-(i + 1)));
    }
    const size_t chunks = gPurgeHeaderPool.ChunkCount();
    ASSERT_GE(chunks, 4u);
    for (int i = 0; i < kLists; ++i) {
        // All lists of the first and third chunks die whole; the others lose one node.
        const int chunk = i / static_cast<int>(kPurgeHeadersPerChunk);
        if (chunk == 0 || chunk == 2)
            lists[i]->Clear();
        else
            lists[i]->FlagDead(lists[i]->m_pHeader->first);
    }
    PurgeList::SweepAllLocked();
    EXPECT_LT(gPurgeHeaderPool.ChunkCount(), chunks);
    for (int i = 0; i < kLists; ++i) {
        const int chunk = i / static_cast<int>(kPurgeHeadersPerChunk);
        if (chunk == 0 || chunk == 2) {
            EXPECT_EQ(lists[i]->m_pHeader, nullptr) << i;
        } else {
            ASSERT_NE(lists[i]->m_pHeader, nullptr) << i;
            EXPECT_EQ(lists[i]->m_pHeader->first, lists[i]->m_pHeader->last) << i;
            EXPECT_EQ(Values(*lists[i]), (std::vector<intptr_t>{-(i + 1)})) << i;
            EXPECT_EQ(lists[i]->m_pHeader->dirty.load(), 0) << "header skipped by the sweep: " << i;
        }
    }
    lists.clear();
}

TEST_F(PurgeListTest, MaybeSweepWaitsHalfASecondOfGameTimeOrTenThousandDeadEntries)
{
    plat::TestClock clock;
    StartGameClock();
    clock.AdvanceMs(5000);
    PurgeList::SweepAllLocked();

    PurgeList list;
    list.FlagDead(list.Append(P(1)));
    clock.AdvanceMs(400);
    PurgeList::MaybeSweep();
    EXPECT_NE(list.m_pHeader, nullptr) << "swept before half a second";
    clock.AdvanceMs(100);
    PurgeList::MaybeSweep();
    EXPECT_EQ(list.m_pHeader, nullptr);

    // Paused: game time stands still, so only the dead count triggers a sweep.
    PauseGameTime(true);
    clock.AdvanceMs(60000);
    std::vector<PurgeListNode*> nodes;
    for (int i = 0; i < kPurgeSweepDeadCount - 1; ++i)
        nodes.push_back(list.Append(P(i + 1)));
    for (PurgeListNode* n : nodes)
        list.FlagDead(n);
    PurgeList::MaybeSweep();
    EXPECT_NE(list.m_pHeader, nullptr) << "swept while paused below the dead count";
    list.FlagDead(list.Append(P(7)));
    PurgeList::MaybeSweep();
    EXPECT_EQ(list.m_pHeader, nullptr);
    PauseGameTime(false);
}

TEST(BlockPool, FreeSlotsAreReusedAndEmptyChunksReleased)
{
    BlockPool pool(24, 4);
    std::vector<void*> elements;
    for (int i = 0; i < 9; ++i)
        elements.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 3u);
    for (void* e : elements) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(e) % alignof(void*), 0u);
        EXPECT_EQ(BlockPool::ChunkOf(e)->used > 0, true);
    }
    // Emptying one chunk frees it.
    BlockPoolChunk* chunk = BlockPool::ChunkOf(elements[8]);
    pool.Free(elements[8]);
    EXPECT_EQ(pool.ChunkCount(), 2u);
    (void)chunk;
    void* again = pool.Allocate();
    pool.Free(elements[0]);
    void* reused = pool.Allocate();
    EXPECT_EQ(reused, elements[0]);
    pool.Free(again);
}

TEST(BlockPool, IteratorMovesOffAChunkFreedUnderItWithoutSkippingOrRepeating)
{
    BlockPool pool(8, 2);
    std::vector<void*> e;
    for (int i = 0; i < 6; ++i)
        e.push_back(pool.Allocate());
    // Chunks are put at the front: walk order is the newest chunk first.
    BlockPoolIterator it;
    std::vector<void*> seen;
    ASSERT_TRUE(pool.IteratorBegin(it, false));
    while (void* element = it.Element()) {
        seen.push_back(element);
        // Free the whole chunk under the iterator when standing on its first element.
        BlockPoolChunk* chunk = BlockPool::ChunkOf(element);
        if (seen.size() == 3) {
            for (void* x : e)
                if (x != element && BlockPool::ChunkOf(x) == chunk)
                    pool.Free(x);
            pool.Free(element);
        }
        pool.IteratorNext(it);
    }
    pool.IteratorEnd(it);
    ASSERT_EQ(seen.size(), 5u);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "an element was visited twice";
}

// Several threads append and flag their own entries dead while the main thread keeps sweeping. A
// thread that holds nodes while another may sweep holds gPurgeListLock, as the engine does.
TEST_F(PurgeListTest, ConcurrentDeferredRemovalLosesAndRepeatsNothing)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    constexpr int kPerRound = 20;
    PurgeList lists[kThreads];
    std::atomic<int> finished{0};
    std::atomic<bool> failed{false};

    auto worker = [&](int t) {
        PurgeList& list = lists[t];
        for (int round = 0; round < kRounds; ++round) {
            std::lock_guard<std::recursive_mutex> hold(gPurgeListLock);
            std::vector<PurgeListNode*> mine;
            for (int i = 0; i < kPerRound; ++i)
                mine.push_back(list.Append(P(round * 1000 + i + 1)));
            // The live entries are exactly the last round's survivors plus this round's.
            int live = 0;
            for (PurgeListIterator it = list.Begin(); !it.AtEnd(); it.Next())
                ++live;
            if (live != kPerRound + (round > 0 ? 1 : 0))
                failed = true;
            // Keep one survivor of this round; flag last round's survivor and the rest dead.
            for (PurgeListIterator it = list.Begin(); !it.AtEnd(); it.Next()) {
                const intptr_t v = reinterpret_cast<intptr_t>(it.Value());
                if (v != round * 1000 + 1)
                    it.FlagDead();
            }
        }
        ++finished;
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(worker, t);
    // Bounded: the workers do a fixed amount of work; the sweeper stops when they are done or
    // after a generous number of passes.
    for (int pass = 0; pass < 1000000 && finished.load() < kThreads; ++pass)
        PurgeList::SweepAllLocked();
    for (std::thread& th : threads)
        th.join();
    EXPECT_FALSE(failed.load());
    PurgeList::SweepAllLocked();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(Values(lists[t]), (std::vector<intptr_t>{(kRounds - 1) * 1000 + 1}));
        ASSERT_NE(lists[t].m_pHeader, nullptr);
        EXPECT_EQ(lists[t].m_pHeader->first, lists[t].m_pHeader->last);
    }
}

} // namespace
