#include "swraster/RowBands.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <string>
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

// Drawings one after the other, each waking helpers that went to sleep after the last, and two callers
// at once: none loses or repeats a row (the second caller draws its own rows while the first one's are
// shared).
TEST_F(RowBands, DrawingsInTurnAndAtOnceKeepEveryRow)
{
    SetRowBandThreads(8);
    for (int round = 0; round < 200; ++round) {
        RowTally tally;
        DrawInRowBands(0, 300 + round, &RowTally::Work, &tally);
        for (int32_t y = 0; y < 600; ++y)
            ASSERT_EQ(tally.rows[static_cast<size_t>(y + RowTally::kOffset)].load(), y < 300 + round ? 1 : 0)
                << "round " << round << " row " << y;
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

// The band threads are counted from the processors the program may run on: the scheduler's list
// and a control group's quota, whichever allows fewer, a part of a processor counting as one.
TEST_F(RowBands, ProcessorsAreCountedFromTheAffinityAndTheQuota)
{
    struct Case {
        const char* allowed;
        std::vector<std::string> quotas;
        int count;
    };
    const int system = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const Case cases[] = {
        {"0-7", {"max 100000"}, 8},
        {"0-7", {}, 8},
        {"3", {"max 100000"}, 1},
        {"0,2,4", {"max 100000"}, 3},
        {"0-1,4-5", {"max 100000"}, 4},
        {"0-63", {}, 64},
        {"0-7", {"200000 100000"}, 2},
        {"0-7", {"150000 100000"}, 2},
        {"0-7", {"100001 100000"}, 2},
        {"0-7", {"100000 100000"}, 1},
        {"0-7", {"50000 100000"}, 1},
        {"0-1", {"800000 100000"}, 2},
        {"0-7", {"max 100000", "300000 100000", "max 100000"}, 3}, // a group above the process's
        {"0-7", {"", "garbage", "0 100000", "100000 0"}, 8},
        {"", {"max 100000"}, system},
    };
    for (const Case& c : cases) {
        std::string quotas;
        for (const std::string& q : c.quotas)
            quotas += "[" + q + "]";
        EXPECT_EQ(CountProcessors(c.allowed, c.quotas), c.count) << c.allowed << " " << quotas;
    }
}

// The processors of an affinity set, lowest first.
std::vector<int> Processors(const cpu_set_t& set)
{
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            cpus.push_back(cpu);
    return cpus;
}

// A program pinned to fewer processors than the machine has shares its rows among that many threads.
TEST_F(RowBands, APinnedProgramCountsTheProcessorsItMayRunOn)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const std::vector<int> cpus = Processors(before);
    for (const size_t pinned : {size_t{1}, size_t{2}}) {
        if (cpus.size() < pinned)
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < pinned; ++i)
            CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        const int counted = UsableProcessors();
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
        if (pinned == 1)
            EXPECT_EQ(counted, 1);
        else
            EXPECT_TRUE(counted == 1 || counted == 2) << counted; // a quota of one processor counts 1
    }
}

// A program started pinned draws its bands on as many threads as the processors it may run on (at most
// eight), not on every processor the machine has. The count is made at the first drawing, so each case
// is a fresh run of this program, started from a thread pinned to the case's processors.
TEST(RowBandsDefault, AFreshProgramDrawsOnAThreadForEachProcessorItMayRunOn)
{
    if (const char* out = std::getenv("VYRN_BAND_THREADS_OUT")) {
        FILE* file = std::fopen(out, "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "%d\n", RowBandThreads());
        std::fclose(file);
        return;
    }
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    const std::vector<int> cpus = Processors(before);
    const std::string out = ::testing::TempDir() + "band-threads-" + std::to_string(getpid());
    for (const size_t pinned : {size_t{1}, size_t{2}, size_t{3}, size_t{9}, cpus.size()}) {
        if (cpus.size() < pinned || pinned == 0)
            continue;
        SCOPED_TRACE(std::to_string(pinned) + " processors");
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < pinned; ++i)
            CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        const int usable = UsableProcessors(); // less than pinned under a tighter quota
        std::remove(out.c_str());
        const pid_t child = fork();
        if (child == 0) {
            setenv("VYRN_BAND_THREADS_OUT", out.c_str(), 1);
            // The child runs this one test whatever share of the tests its parent was given.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            execl("/proc/self/exe", "swraster_tests", "--gtest_filter=RowBandsDefault.*", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        FILE* file = std::fopen(out.c_str(), "r");
        ASSERT_NE(file, nullptr);
        int threads = 0;
        ASSERT_EQ(std::fscanf(file, "%d", &threads), 1);
        std::fclose(file);
        std::remove(out.c_str());
        EXPECT_EQ(threads, std::min(usable, 8));
        if (pinned == 1) {
            EXPECT_EQ(threads, 1);
        }
    }
}

// A picture held back in drawings, each over some rows: each pixel takes every drawing that covers it
// in turn (value * 33 + the drawing's number), so the order each pixel met them in shows in its value.
struct HeldPicture {
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kRows = 400;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kRows, 1);

    struct Drawing {
        HeldPicture* picture;
        uint32_t number;
        int32_t left, right;
        // Filled to the end and checked when drawn: the room is the drawing's own until then.
        uint32_t pattern[3];

        static void Draw(const void* room, int32_t top, int32_t bottom)
        {
            const auto& d = *static_cast<const Drawing*>(room);
            for (int32_t y = top; y < bottom; ++y)
                for (int32_t x = d.left; x < d.right; ++x) {
                    uint32_t& p = d.picture->pixels[static_cast<size_t>(y * kWidth + x)];
                    p = p * 33 + d.number + (d.pattern[0] ^ d.pattern[2] ^ d.number * 7919u);
                }
        }
    };

    void Hold(uint32_t number, int32_t top, int32_t bottom, int32_t left, int32_t right, size_t extra = 0)
    {
        void* room = HoldRows(top, bottom, int64_t{bottom - top} * (right - left), &Drawing::Draw,
                              sizeof(Drawing) + extra);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(room) % 16, 0u);
        new (room) Drawing{this, number, left, right, {number * 7919u, 0, 0}};
        auto* tail = reinterpret_cast<unsigned char*>(room) + sizeof(Drawing);
        std::memset(tail, 0xA5, extra); // a large room is the drawing's to the last byte
    }
    void DrawNow(uint32_t number, int32_t top, int32_t bottom, int32_t left, int32_t right)
    {
        const Drawing d{this, number, left, right, {number * 7919u, 0, 0}};
        Drawing::Draw(&d, top, bottom);
    }
};

// Held drawings come out as drawn one by one, in the order held, however many threads share their rows:
// a few small ones (drawn on this thread), many overlapping ones over the whole height (shared), some
// with no rows, one in a room larger than a block of the held room, and again after the first lot.
TEST_F(RowBands, HeldDrawingsComeOutAsDrawnOneByOne)
{
    struct Case {
        const char* name;
        int count;
        int32_t tallest;
    };
    const Case cases[] = {{"a few small", 3, 4}, {"many over the height", 300, HeldPicture::kRows}};
    std::mt19937 rng(5);
    for (const Case& c : cases)
        for (const int threads : {1, 3, 8}) {
            SetRowBandThreads(threads);
            HeldPicture held, oneByOne;
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < c.count; ++i) {
                    const int32_t top = static_cast<int32_t>(rng() % HeldPicture::kRows);
                    const int32_t height = i == 1 ? 0 : 1 + static_cast<int32_t>(rng() % c.tallest);
                    const int32_t bottom = std::min<int32_t>(HeldPicture::kRows, top + height);
                    const int32_t left = static_cast<int32_t>(rng() % 60);
                    const int32_t right = left + 1 + static_cast<int32_t>(rng() % (HeldPicture::kWidth - left));
                    const size_t extra = i == 7 ? 300 * 1024 : 0;
                    held.Hold(static_cast<uint32_t>(i), top, bottom, left, right, extra);
                    oneByOne.DrawNow(static_cast<uint32_t>(i), top, bottom, left, right);
                }
                EXPECT_TRUE(HoldsRows());
                EXPECT_TRUE(held.pixels != oneByOne.pixels) << "nothing is drawn while held";
                DrawHeldRows();
                EXPECT_FALSE(HoldsRows());
                ASSERT_TRUE(held.pixels == oneByOne.pixels) << c.name << " on " << threads << " threads, round " << round;
            }
            DrawHeldRows(); // none held: nothing happens
            EXPECT_TRUE(held.pixels == oneByOne.pixels);
        }
}

// Each thread holds its own: another thread's drawings are not drawn here, nor these there.
TEST_F(RowBands, EachThreadDrawsOnlyWhatItHolds)
{
    HeldPicture mine, theirs;
    mine.Hold(1, 0, 10, 0, 10);
    std::thread other([&theirs] {
        theirs.Hold(2, 0, 10, 0, 10);
        DrawHeldRows();
        EXPECT_FALSE(HoldsRows());
    });
    other.join();
    EXPECT_TRUE(HoldsRows());
    EXPECT_EQ(mine.pixels[0], 1u);
    EXPECT_NE(theirs.pixels[0], 1u);
    DrawHeldRows();
    EXPECT_NE(mine.pixels[0], 1u);
}

// A frame's first drawings held again unchanged (a still background) are put back as they came out,
// not drawn again, while the frame comes out as drawn afresh; between frames the target is scribbled
// over, as the last frame's sprites and cursor leave it. Each row is 128 pixels of a wider pitch whose
// spare bytes nobody touches.
struct KeptFrame {
    static constexpr int32_t kWidth = 128, kPitchPixels = 136, kRows = 300;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kPitchPixels) * kRows, 0x5A5A5A5Au);
    std::atomic<int> calls{0};

    // Opaque: each pixel set from its place and the seed; blended: mixed with what lay under it.
    struct Drawing {
        KeptFrame* frame;
        uint32_t seed;
        int32_t left, right;
        bool blended;
        bool counted;

        static void Draw(const void* room, int32_t top, int32_t bottom)
        {
            const auto& d = *static_cast<const Drawing*>(room);
            if (d.counted)
                ++d.frame->calls;
            for (int32_t y = top; y < bottom; ++y)
                for (int32_t x = d.left; x < d.right; ++x) {
                    uint32_t& p = d.frame->pixels[static_cast<size_t>(y * kPitchPixels + x)];
                    const uint32_t own = d.seed * 2654435761u + static_cast<uint32_t>(y * 977 + x * 131);
                    p = d.blended ? (p >> 1) + (own >> 1) : own;
                }
        }
    };

    HeldTarget Target() { return HeldTarget{reinterpret_cast<uint8_t*>(pixels.data()), kPitchPixels * 4, kWidth * 4, kRows}; }
    void Hold(const Drawing& d, int32_t top, int32_t bottom)
    {
        const HeldTarget target = Target();
        new (HoldRows(top, bottom, int64_t{bottom - top} * (d.right - d.left), &Drawing::Draw, sizeof(Drawing), &target))
            Drawing(d);
    }
};

TEST_F(RowBands, UnchangedFirstDrawingsArePutBackAsTheyCameOut)
{
    struct Case {
        const char* name;
        int32_t left, right;   // the background's columns
        bool blended;          // it mixes with what lay under it
        int changeAt;          // the frame whose texels change (-1: none)
        int moveAt;            // the frame the background moves a row down (-1: never)
        bool keeping;
        bool putBack;          // the background is put back once it has come the same three times
    };
    const Case cases[] = {
        {"a still opaque background", 0, 128, false, -1, -1, true, true},
        {"one that mixes with what lay under it", 0, 128, true, -1, -1, true, false},
        {"one short of its rows' last column", 0, 127, false, -1, -1, true, false},
        {"one short of their first", 1, 128, false, -1, -1, true, false},
        {"texels changed on frame 6", 0, 128, false, 6, -1, true, true},
        {"moved on frame 6", 0, 128, false, -1, 6, true, true},
        {"with keeping turned off", 0, 128, false, -1, -1, false, false},
    };
    for (const Case& c : cases)
        for (const int threads : {1, 3, 8}) {
            SetRowBandThreads(threads);
            KeepUnchangedDrawings(c.keeping);
            TexelsChanged(); // nothing kept from the case before
            KeptFrame held, fresh;
            std::mt19937 rng(7);
            for (int frame = 0; frame < 12; ++frame) {
                if (frame == c.changeAt)
                    TexelsChanged();
                const int32_t shift = c.moveAt >= 0 && frame >= c.moveAt ? 1 : 0;
                // What the last frame left over the rows: scribbled alike on both.
                for (size_t i = 0; i < held.pixels.size(); ++i)
                    if (static_cast<int32_t>(i % KeptFrame::kPitchPixels) < KeptFrame::kWidth)
                        held.pixels[i] = fresh.pixels[i] = rng();
                const KeptFrame::Drawing background{&held, 11, c.left, c.right, c.blended, true};
                const KeptFrame::Drawing sprite{&held, static_cast<uint32_t>(frame), 5 + frame, 25 + frame, true, false};
                held.calls = 0;
                held.Hold(background, 10 + shift, 290 + shift);
                held.Hold(sprite, 100 + frame * 7, 180 + frame * 7);
                DrawHeldRows();
                KeptFrame::Drawing afresh = background;
                afresh.frame = &fresh;
                KeptFrame::Drawing::Draw(&afresh, 10 + shift, 290 + shift);
                KeptFrame::Drawing sprite2 = sprite;
                sprite2.frame = &fresh;
                KeptFrame::Drawing::Draw(&sprite2, 100 + frame * 7, 180 + frame * 7);
                const std::string where = std::string(c.name) + ", " + std::to_string(threads) + " threads, frame " +
                                          std::to_string(frame);
                ASSERT_TRUE(held.pixels == fresh.pixels) << where;
                // Kept once it came the same three times running (the third draws it over clear and
                // full rows first), and put back from then on, until it changes; then so again.
                const int change = std::max(c.changeAt, c.moveAt);
                const bool expectPutBack =
                    c.putBack && ((frame >= 3 && (change < 0 || frame < change)) || (change >= 0 && frame >= change + 3));
                EXPECT_EQ(held.calls.load() == 0, expectPutBack) << where << ": drawn " << held.calls.load() << " times";
            }
        }
    KeepUnchangedDrawings(true);
}

} // namespace
