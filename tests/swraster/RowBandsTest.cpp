#include "swraster/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace Vyrn;

// Counts how often each row of [0, 2000) was handed out, and the bands that handed them.
struct RowTally {
    static constexpr int32_t kOffset = 1000;
    std::vector<std::atomic<int>> rows = std::vector<std::atomic<int>>(2000);
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> bands;

    static void Work(void* context, int32_t top, int32_t bottom)
    {
        auto& tally = *static_cast<RowTally*>(context);
        for (int32_t y = top; y < bottom; ++y)
            ++tally.rows[static_cast<size_t>(y + kOffset)];
        std::lock_guard<std::mutex> lock(tally.mutex);
        tally.bands.emplace_back(top, bottom);
    }
};

class RowBands : public ::testing::Test {
protected:
    void TearDown() override { SetRowBandThreads(m_threads); }
    int m_threads = RowBandThreads();
};

// Every row of the range once and no other, whatever the thread count and wherever the range lies:
// empty, fewer rows than are worth sharing, just enough, and screen sized.
TEST_F(RowBands, EveryRowIsDrawnOnce)
{
    struct Case {
        int threads;
        int32_t top, bottom;
    };
    const Case cases[] = {{8, 0, 0},     {8, 5, 4},      {8, 0, 1},      {8, 0, 15},    {8, 0, 16},
                          {8, 0, 17},    {8, -40, 727},  {8, 0, 768},    {2, 0, 768},   {1, 0, 768},
                          {3, 100, 357}, {8, 767, 768},  {8, -1000, 999}, {5, 0, 33}};
    for (const Case& c : cases) {
        SetRowBandThreads(c.threads);
        RowTally tally;
        DrawInRowBands(c.top, c.bottom, &RowTally::Work, &tally);
        for (int32_t y = -RowTally::kOffset; y < 1000; ++y)
            ASSERT_EQ(tally.rows[static_cast<size_t>(y + RowTally::kOffset)].load(), y >= c.top && y < c.bottom)
                << "row " << y << " of [" << c.top << ", " << c.bottom << ") on " << c.threads << " threads";
        for (const auto& [top, bottom] : tally.bands)
            EXPECT_LT(top, bottom) << "an empty band was handed out";
        if (c.threads == 1 || c.bottom - c.top < 16) {
            EXPECT_LE(tally.bands.size(), 1u) << "a range too small to share is drawn in one call";
        }
    }
}

TEST_F(RowBands, SharesRowsAmongThreads)
{
    SetRowBandThreads(8);
    RowTally tally;
    DrawInRowBands(0, 768, &RowTally::Work, &tally);
    EXPECT_GT(tally.bands.size(), 1u);
}

// Drawings one after the other, some after the helpers were sent to rest, and two callers at once:
// none loses or repeats a row (the second caller draws its own rows while the first one's are shared).
TEST_F(RowBands, DrawingsInTurnAndAtOnceKeepEveryRow)
{
    SetRowBandThreads(8);
    for (int round = 0; round < 200; ++round) {
        RowTally tally;
        DrawInRowBands(0, 300 + round, &RowTally::Work, &tally);
        for (int32_t y = 0; y < 600; ++y)
            ASSERT_EQ(tally.rows[static_cast<size_t>(y + RowTally::kOffset)].load(), y < 300 + round ? 1 : 0)
                << "round " << round << " row " << y;
        if (round % 3 == 0)
            RestRowBandThreads();
    }
    std::atomic<bool> wrong{false};
    auto caller = [&wrong] {
        for (int round = 0; round < 100; ++round) {
            RowTally tally;
            DrawInRowBands(0, 500, &RowTally::Work, &tally);
            for (int32_t y = 0; y < 500; ++y)
                if (tally.rows[static_cast<size_t>(y + RowTally::kOffset)].load() != 1)
                    wrong = true;
        }
    };
    std::thread first(caller), second(caller);
    first.join();
    second.join();
    EXPECT_FALSE(wrong);
}

TEST_F(RowBands, ThreadCountIsKeptBetweenOneAndEight)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {8, 8}, {9, 8}, {-3, 1}};
    for (const auto& [asked, kept] : cases) {
        SetRowBandThreads(asked);
        EXPECT_EQ(RowBandThreads(), kept) << asked;
    }
}

} // namespace
