// Blocks of pixel memory on both sides of the sizes where they change source: the heap, whole pages,
// whole 2 MiB pages.
#include "platform/PixelMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"

namespace {

using plattest::MappingCount;

constexpr size_t kHuge = 2u << 20;

const size_t kSizes[] = {0,
                         1,
                         4095,
                         plat::kPixelMemoryLargeBlock - 1,
                         plat::kPixelMemoryLargeBlock,
                         plat::kPixelMemoryLargeBlock + 1,
                         kHuge - 64,
                         kHuge - 63,
                         kHuge,
                         3 * (1u << 20) + 5,
                         2 * kHuge + 4096};

TEST(PixelMemoryTest, EveryBlockIsZeroAlignedAndWritableToItsLastByte)
{
    for (const size_t size : kSizes) {
        for (const bool zeroed : {true, false}) {
            auto* block = static_cast<uint8_t*>(plat::AllocatePixelMemory(size, zeroed));
            ASSERT_NE(block, nullptr) << size;
            // On a cache line of its own: a wide load at a row's start never straddles two.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u) << size;
            if (zeroed) {
                size_t nonZero = 0;
                for (size_t i = 0; i < size; ++i)
                    nonZero += block[i] != 0;
                EXPECT_EQ(nonZero, 0u) << size << " bytes";
            }
            for (size_t i = 0; i < size; ++i)
                block[i] = static_cast<uint8_t>(i * 7 + 1);
            size_t wrong = 0;
            for (size_t i = 0; i < size; ++i)
                wrong += block[i] != static_cast<uint8_t>(i * 7 + 1);
            EXPECT_EQ(wrong, 0u) << size << " bytes";
            plat::FreePixelMemory(block);
        }
    }
    plat::FreePixelMemory(nullptr);
}

TEST(PixelMemoryTest, ArraysFreeThemselvesAndGiveEveryMappingBack)
{
    // Warm up whatever the first calls map for themselves.
    plat::MakePixelArray<uint32_t>(kHuge);
    const size_t before = MappingCount();
    for (int round = 0; round < 20; ++round) {
        std::vector<plat::PixelArray<uint32_t>> held;
        for (const size_t size : kSizes)
            held.push_back(plat::MakePixelArray<uint32_t>(size / 4 + static_cast<size_t>(round)));
        held.back()[0] = 1;
    }
    // The sanitizers' heap maps and unmaps as it likes: only our own mappings are counted on.
    if (plat::PixelMemoryMapsLargeBlocks()) {
        EXPECT_EQ(MappingCount(), before) << "a freed block left part of its mapping behind";
    }
}

// Whether the system can make pages in advance at all.
bool CanPopulate()
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool canPopulate = madvise(probe, page, 23 /* MADV_POPULATE_WRITE */) == 0;
    munmap(probe, page);
    return canPopulate;
}

TEST(PixelMemoryTest, ALargeBlockComesWithItsPages)
{
    if (!plat::PixelMemoryMapsLargeBlocks())
        GTEST_SKIP() << "under the sanitizers every block comes from their heap";
    if (!CanPopulate())
        GTEST_SKIP() << "this system makes pages only when they are first touched";
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));

    for (const size_t size : {plat::kPixelMemoryLargeBlock, size_t{3 * (1u << 20) + 5}}) {
        auto* block = static_cast<uint8_t*>(plat::AllocatePixelMemory(size));
        const uintptr_t first = reinterpret_cast<uintptr_t>(block) / page * page;
        const size_t span = reinterpret_cast<uintptr_t>(block) + size - first;
        std::vector<unsigned char> resident((span + page - 1) / page);
        ASSERT_EQ(mincore(reinterpret_cast<void*>(first), span, resident.data()), 0);
        size_t missing = 0;
        for (const unsigned char r : resident)
            missing += (r & 1) == 0;
        EXPECT_EQ(missing, 0u) << size << " bytes: pages left for the first touch";
        plat::FreePixelMemory(block);
    }
}

// The page faults of filling `bytes` of the heap with small blocks, each written whole.
long FaultsOfSmallBlocks(size_t bytes)
{
    constexpr size_t kBlock = 1000;
    std::vector<void*> blocks;
    blocks.reserve(bytes / kBlock);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    for (size_t done = 0; done < bytes; done += kBlock) {
        blocks.push_back(std::malloc(kBlock));
        std::memset(blocks.back(), 1, kBlock);
    }
    getrusage(RUSAGE_SELF, &after);
    for (void* block : blocks)
        std::free(block);
    return after.ru_minflt - before.ru_minflt;
}

// The faults of taking a freed large block of the prepared heap again, and writing it whole.
long FaultsOfATakenBackBlock()
{
    std::free(std::malloc(2u << 20));
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    auto* again = static_cast<char*>(std::malloc(2u << 20));
    std::memset(again, 2, 2u << 20);
    getrusage(RUSAGE_SELF, &after);
    std::free(again);
    return after.ru_minflt - before.ru_minflt;
}

// Each case in a process of its own, whose heap nothing else has used yet.
TEST(PixelMemoryTest, APreparedHeapHandsOutItsFirstMegabytesWithoutAFaultAPage)
{
    if (!plat::PixelMemoryMapsLargeBlocks())
        GTEST_SKIP() << "under the sanitizers the heap is theirs";
    if (!CanPopulate())
        GTEST_SKIP() << "this system makes pages only when they are first touched";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr size_t kFilled = 3u << 20; // 768 pages
    constexpr size_t kPrepared = 4u << 20;
    // Unprepared, the pages come a fault at a time; prepared with room to spare, hardly any.
    EXPECT_EXIT(std::exit(FaultsOfSmallBlocks(kFilled) > 500 ? 0 : 1), testing::ExitedWithCode(0), "");
    EXPECT_EXIT((plat::PrepareHeap(kPrepared), std::exit(FaultsOfSmallBlocks(kFilled) < 64 ? 0 : 1)),
                testing::ExitedWithCode(0), "");
    // A block the heap got back stays in it: taken again, it costs no faults.
    EXPECT_EXIT((plat::PrepareHeap(kPrepared), std::exit(FaultsOfATakenBackBlock() < 32 ? 0 : 1)),
                testing::ExitedWithCode(0), "");
    // Asked for nothing, or for more than a start could use, it leaves the heap as it is.
    plat::PrepareHeap(0);
    plat::PrepareHeap(size_t{1} << 40);
}

} // namespace
