/*
 * Checks the memory queries and protection changes against addresses whose nature is known: the
 * executable's own data, constant and code, a heap block, and address zero. Queries must report
 * state, type, protection and a range that contains the address. Protection is changed on a page
 * the test owns and put back before the page is written or freed.
 */
#include "platform/VirtualMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Lives in the executable's initialised data.
unsigned char gImageData[64] = {1, 2, 3};
const char kImageConstant[] = "read-only text of the image";

void ImageFunction() {}

TEST(VirtualMemoryTest, RegionsComeInAddressOrderWithoutOverlap)
{
    const auto regions = plat::QueryMemoryRegions();
    ASSERT_FALSE(regions.empty());
    // Starts at 1 because each region is compared with the one before it. Gaps between regions are
    // allowed, overlaps are not.
    for (size_t i = 1; i < regions.size(); ++i) {
        EXPECT_GE(regions[i].BaseAddress, regions[i - 1].BaseAddress + regions[i - 1].RegionSize);
        EXPECT_GT(regions[i].RegionSize, 0u);
    }
}

TEST(VirtualMemoryTest, ExecutableDataCodeAndConstantsBelongToTheImage)
{
    struct Case {
        const char* what;
        const void* address;
        bool writable;
    };
    const Case cases[] = {
        {"initialised data", gImageData, true},
        {"constant", kImageConstant, false},
        {"code", reinterpret_cast<const void*>(&ImageFunction), false},
    };
    for (const Case& c : cases) {
        plat::MemoryBasicInformation info;
        ASSERT_TRUE(plat::VirtualQuery(c.address, &info)) << c.what;
        EXPECT_EQ(info.State, plat::MEM_COMMIT) << c.what;
        EXPECT_EQ(info.Type, plat::MEM_IMAGE) << c.what;
        EXPECT_TRUE(info.IsReadable()) << c.what;
        // Checks both directions: the data must be read-write, and the constant and the code must
        // not be.
        EXPECT_EQ(info.Protect == plat::PAGE_READWRITE, c.writable) << c.what;
        const uintptr_t at = reinterpret_cast<uintptr_t>(c.address);
        EXPECT_LE(info.BaseAddress, at) << c.what;
        // Subtracting instead of adding base and size avoids overflow for a region near the top of
        // the address space.
        EXPECT_LT(at - info.BaseAddress, info.RegionSize) << c.what;
    }
}

TEST(VirtualMemoryTest, HeapIsPrivateAndAddressZeroIsFree)
{
    auto block = std::make_unique<std::vector<char>>(1 << 20);
    plat::MemoryBasicInformation info;
    ASSERT_TRUE(plat::VirtualQuery(block->data(), &info));
    EXPECT_EQ(info.Type, plat::MEM_PRIVATE);
    EXPECT_EQ(info.Protect, plat::PAGE_READWRITE);

    // A free address is still a successful query: it describes the free range that starts at 0.
    ASSERT_TRUE(plat::VirtualQuery(nullptr, &info));
    EXPECT_EQ(info.State, plat::MEM_FREE);
    EXPECT_EQ(info.BaseAddress, 0u);
    EXPECT_GT(info.RegionSize, 0u);
    EXPECT_FALSE(info.IsReadable());
    EXPECT_FALSE(plat::VirtualQuery(nullptr, nullptr));
}

TEST(VirtualMemoryTest, ProtectionChangesAndIsRestored)
{
    const size_t page = plat::GetPageSize();
    // A page of our own, so that no other object shares it while it is read-only.
    std::unique_ptr<unsigned char[]> storage(new unsigned char[page * 3]);
    // Rounds up to the next page boundary, which needs a page size that is a power of two. With
    // 4096-byte pages, storage at 0x1010 gives 0x2000. Three pages are allocated so that a whole
    // one fits after the rounding.
    unsigned char* pageStart = reinterpret_cast<unsigned char*>(
        (reinterpret_cast<uintptr_t>(storage.get()) + page - 1) & ~(page - 1));

    uint32_t old = 0;
    // Protection works on whole pages: asking for 5 bytes at offset 10 changes the page from its
    // start, as the query below shows.
    ASSERT_TRUE(plat::VirtualProtect(pageStart + 10, 5, plat::PAGE_READONLY, &old));
    EXPECT_EQ(old, plat::PAGE_READWRITE);
    plat::MemoryBasicInformation info;
    ASSERT_TRUE(plat::VirtualQuery(pageStart, &info));
    EXPECT_EQ(info.Protect, plat::PAGE_READONLY);

    uint32_t readOnly = 0;
    // Must come before the write below, which would fault on a read-only page, and before storage
    // is released.
    ASSERT_TRUE(plat::VirtualProtect(pageStart, page, old, &readOnly));
    EXPECT_EQ(readOnly, plat::PAGE_READONLY);
    pageStart[10] = 42; // writable again
    EXPECT_EQ(pageStart[10], 42);
}

TEST(VirtualMemoryTest, ProtectingUnmappedOrUnknownIsRefused)
{
    uint32_t old = 123;
    EXPECT_FALSE(plat::VirtualProtect(nullptr, 16, plat::PAGE_READWRITE, &old));
    // A refused call leaves the caller's old value alone.
    EXPECT_EQ(old, 123u);
    EXPECT_FALSE(plat::VirtualProtect(gImageData, 16, 0x7777, &old));
    // An empty range is refused even with a valid address and protection.
    EXPECT_FALSE(plat::VirtualProtect(gImageData, 0, plat::PAGE_READWRITE, &old));
    // The image's data can be made writable (it already is) and keeps its contents.
    ASSERT_TRUE(plat::VirtualProtect(gImageData, sizeof gImageData, plat::PAGE_READWRITE, &old));
    EXPECT_EQ(old, plat::PAGE_READWRITE);
    EXPECT_EQ(gImageData[2], 3);
}

} // namespace
