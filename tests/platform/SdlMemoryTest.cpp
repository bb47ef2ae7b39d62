// SDL's memory once it is ours: every size on both sides of a large block, blocks moving between the
// heap and their own mappings as they grow and shrink, and heap blocks SDL took before the switch.
#include "platform/SdlMemory.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PlatformTestSupport.h"
#include "platform/PixelMemory.h"

namespace {

using plattest::MappingCount;

// The size where blocks are expected to change from the heap to their own mapping; the tests use
// it, less one and plus one, to reach both sides.
constexpr size_t kLarge = plat::kPixelMemoryLargeBlock;
const size_t kSizes[] = {1, 4096, kLarge - 1, kLarge, kLarge + 1, 3u << 20};

// Writes i * 13 + seed, cut to a byte. With seed 1 the block starts 1, 14, 27. Two seeds such as 1
// and 2 differ at every offset, so bytes from another fill are never taken for the right ones.
void Fill(void* block, size_t size, unsigned seed)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 13 + seed);
}

// Counts mismatches instead of stopping at the first, so a failure shows how much was lost. Size
// and seed must match the earlier Fill, though a shorter size checks just the front.
size_t WrongBytes(const void* block, size_t size, unsigned seed)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    size_t wrong = 0;
    for (size_t i = 0; i < size; ++i)
        wrong += bytes[i] != static_cast<unsigned char>(i * 13 + seed);
    return wrong;
}

TEST(SdlMemoryTest, EverySizeComesZeroedWhereAskedAndWritableToItsLastByte)
{
    plat::UseOwnSdlMemory();
    for (const size_t size : kSizes) {
        auto* zeroed = static_cast<unsigned char*>(SDL_calloc(1, size));
        ASSERT_NE(zeroed, nullptr) << size;
        // Must be counted before Fill writes over the block.
        size_t nonZero = 0;
        for (size_t i = 0; i < size; ++i)
            nonZero += zeroed[i] != 0;
        EXPECT_EQ(nonZero, 0u) << size << " bytes";
        void* plain = SDL_malloc(size);
        ASSERT_NE(plain, nullptr) << size;
        // Both blocks are alive and filled before either is checked, so if they overlapped, the
        // second fill would spoil the first.
        Fill(zeroed, size, 1);
        Fill(plain, size, 2);
        EXPECT_EQ(WrongBytes(zeroed, size, 1), 0u) << size;
        EXPECT_EQ(WrongBytes(plain, size, 2), 0u) << size;
        SDL_free(zeroed);
        SDL_free(plain);
    }
    SDL_free(nullptr);
    // A count that overflows with its size is refused, not wrapped round to a small block.
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr);
}

TEST(SdlMemoryTest, GrowingAndShrinkingAcrossTheLargeSizeKeepsTheBytes)
{
    plat::UseOwnSdlMemory();
    struct Step {
        size_t from, to;
    };
    // Pairs that stay below the large size, cross it upwards, grow and shrink above it, cross it
    // downwards, and ask for the same size again.
    const Step steps[] = {{100, kLarge - 1},  {100, kLarge},         {kLarge - 1, kLarge},    {kLarge, 3u << 20},
                          {3u << 20, kLarge}, {kLarge, kLarge - 1},  {3u << 20, 100},         {kLarge + 1, kLarge + 1}};
    for (const Step& step : steps) {
        void* block = SDL_malloc(step.from);
        ASSERT_NE(block, nullptr);
        Fill(block, step.from, 5);
        void* moved = SDL_realloc(block, step.to);
        ASSERT_NE(moved, nullptr) << step.from << " -> " << step.to;
        // Realloc promises only the bytes that fit both sizes: 100 to kLarge keeps 100, and 3 MiB
        // to 100 keeps 100 too.
        const size_t kept = std::min(step.from, step.to);
        EXPECT_EQ(WrongBytes(moved, kept, 5), 0u) << step.from << " -> " << step.to;
        // The second fill covers the whole new size with another seed, which proves the grown tail
        // can be written.
        Fill(moved, step.to, 6);
        EXPECT_EQ(WrongBytes(moved, step.to, 6), 0u);
        SDL_free(moved);
    }
    // Realloc of nothing takes a new block.
    void* fresh = SDL_realloc(nullptr, kLarge);
    ASSERT_NE(fresh, nullptr);
    Fill(fresh, kLarge, 7);
    SDL_free(fresh);
}

TEST(SdlMemoryTest, HeapBlocksFromBeforeTheSwitchGoBackToTheHeap)
{
    // SDL took these from the C library's heap before it was handed ours.
    void* small = std::malloc(64);
    // Over the large size and yet from the heap, so size alone cannot tell SDL_free where a block
    // belongs.
    void* big = std::malloc(kLarge * 2);
    // Starts below the large size and is later grown to three times it, so realloc has to carry a
    // foreign heap block across.
    void* grown = std::malloc(kLarge - 10);
    ASSERT_TRUE(small && big && grown);
    Fill(grown, kLarge - 10, 9);
    plat::UseOwnSdlMemory();
    SDL_free(small);
    SDL_free(big);
    void* moved = SDL_realloc(grown, kLarge * 3);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(WrongBytes(moved, kLarge - 10, 9), 0u);
    SDL_free(moved);
}

TEST(SdlMemoryTest, LargeBlocksGiveTheirMappingsBack)
{
    plat::UseOwnSdlMemory();
    if (!plat::PixelMemoryMapsLargeBlocks())
        GTEST_SKIP() << "every block comes from the heap under the sanitizers";
    // One large block comes and goes before the count, so anything a first use leaves mapped is
    // already in the baseline.
    SDL_free(SDL_malloc(3u << 20));
    const size_t before = MappingCount();
    // Each round frees a block that came straight from calloc and one that realloc grew, so a
    // mapping kept by either path can add up over twenty rounds.
    for (int round = 0; round < 20; ++round) {
        void* a = SDL_calloc(1, kLarge + static_cast<size_t>(round));
        void* b = SDL_realloc(SDL_malloc(kLarge), 3u << 20);
        SDL_free(a);
        SDL_free(b);
    }
    EXPECT_EQ(MappingCount(), before) << "a large block left its mapping behind";
}

TEST(SdlMemoryTest, AFullScreenWindowSurfaceIsWrittenWholeAndShown)
{
    plat::UseOwnSdlMemory();
    // The dummy driver needs no display. SDL reads the variable while video starts, so it must be
    // set first.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("surface", 0, 0, 1024, 768, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // The window owns this surface, so it is never freed here. At four bytes a pixel, 1024 x 768
    // comes to 3 MiB.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // Written to its last row and shown, then given back with the window.
    std::memset(surface->pixels, 0x5A, static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
    EXPECT_EQ(SDL_UpdateWindowSurface(window), 0) << SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
