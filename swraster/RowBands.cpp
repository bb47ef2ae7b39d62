#include "swraster/RowBands.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Vyrn {

namespace {

constexpr int kMaxThreads = 8;
// Bands per thread: the rows of a picture are not all equally dear (a translucent sprite over one part of
// the screen), so each thread takes several smaller bands, the next free one as it gets done.
constexpr int32_t kBandsPerThread = 4;
constexpr int32_t kFewestBandRows = 8;
constexpr int kJoinSpins = 1 << 14;

// One turn of a wait kept awake: a moment's pause, and now and then the processor handed to any other
// thread that wants it, so that a machine with more threads than cores loses little to the waiting.
inline void Pause(int spins)
{
    if ((spins & 255) == 255) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a "Name:\tvalue" line of a /proc status text.
std::string StatusField(const std::string& status, const std::string& name)
{
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) {
            const size_t start = line.find_first_not_of(" \t", name.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    return {};
}

// The cpu.max texts of the process's control group and of each group above it (cgroup v2).
std::vector<std::string> QuotaTexts()
{
    std::vector<std::string> texts;
    std::istringstream lines(ReadText("/proc/self/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("0::", 0) != 0)
            continue;
        std::string group = line.substr(3);
        for (;;) {
            texts.push_back(ReadText("/sys/fs/cgroup" + (group == "/" ? std::string() : group) + "/cpu.max"));
            const size_t slash = group.find_last_of('/');
            if (group.empty() || group == "/" || slash == std::string::npos)
                break;
            group = slash == 0 ? "/" : group.substr(0, slash);
        }
    }
    return texts;
}

// 0: not decided yet (the processors the program may use are counted at the first drawing, so that a
// program that restricts itself first is counted as it runs).
std::atomic<int> gThreads{0};

int Threads()
{
    int threads = gThreads.load(std::memory_order_relaxed);
    if (threads == 0) {
        int expected = 0;
        threads = std::clamp(UsableProcessors(), 1, kMaxThreads);
        if (!gThreads.compare_exchange_strong(expected, threads, std::memory_order_relaxed))
            threads = expected;
    }
    return threads;
}

// The helpers and the one drawing they share. A drawing's bands are taken through `m_ticket`: the
// drawing's number in its upper half, the next band in bits 16..31 and the band count in the lowest 16.
// A helper that wakes late for a drawing already done finds another number there and takes nothing, so
// no band is drawn twice and a finished drawing's work is never read again.
class BandPool {
public:
    // Runs the drawing; false when the pool is busy with another caller's.
    bool Run(int32_t top, int32_t bottom, int32_t bandRows, int32_t bands, RowBandWork work, void* context)
    {
        if (m_busy.exchange(true, std::memory_order_acquire))
            return false;
        StartHelpers(Threads() - 1);
        m_top = top;
        m_bottom = bottom;
        m_bandRows = bandRows;
        m_work = work;
        m_context = context;
        m_left.store(bands, std::memory_order_relaxed);
        ++m_drawing;
        m_ticket.store((m_drawing << 32) | static_cast<uint64_t>(bands), std::memory_order_release);
        m_wake.fetch_add(1, std::memory_order_release);
        m_wake.notify_all();
        TakeBands();
        // The last bands are short: wait for them awake, and asleep only if one is held up (its thread
        // taken off the processor).
        for (int spins = 0; m_left.load(std::memory_order_acquire) != 0; ++spins) {
            if (spins < kJoinSpins) {
                Pause(spins);
                continue;
            }
            for (int32_t left; (left = m_left.load(std::memory_order_acquire)) != 0;)
                m_left.wait(left, std::memory_order_acquire);
        }
        m_busy.store(false, std::memory_order_release);
        return true;
    }

private:
    void StartHelpers(int wanted)
    {
        for (; m_helpers < wanted; ++m_helpers)
            std::thread([this] { Serve(); }).detach();
    }

    // A helper with no band to draw sleeps until the next drawing is posted: a helper awake between
    // drawings takes the processor from the game's own thread where cores are few.
    void Serve()
    {
        uint32_t seen = m_wake.load(std::memory_order_acquire);
        for (;;) {
            m_wake.wait(seen, std::memory_order_acquire);
            seen = m_wake.load(std::memory_order_acquire);
            TakeBands();
        }
    }

    // Draws free bands of the current drawing until none is left.
    void TakeBands()
    {
        uint64_t ticket = m_ticket.load(std::memory_order_acquire);
        for (;;) {
            const uint64_t next = (ticket >> 16) & 0xFFFF;
            const uint64_t bands = ticket & 0xFFFF;
            if (next >= bands)
                return;
            if (!m_ticket.compare_exchange_weak(ticket, ticket + (uint64_t{1} << 16), std::memory_order_acq_rel,
                                                std::memory_order_acquire))
                continue;
            // The band is ours and the drawing cannot end before it is done: its work is still in place.
            const int32_t from = m_top + static_cast<int32_t>(next) * m_bandRows;
            m_work(m_context, from, std::min(m_bottom, from + m_bandRows));
            if (m_left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                m_left.notify_one();
            ticket = m_ticket.load(std::memory_order_acquire);
        }
    }

    std::atomic<bool> m_busy{false};
    std::atomic<uint64_t> m_ticket{0};
    std::atomic<uint32_t> m_wake{0};
    std::atomic<int32_t> m_left{0};
    uint64_t m_drawing = 0;
    int m_helpers = 0; // started by the caller of Run
    int32_t m_top = 0;
    int32_t m_bottom = 0;
    int32_t m_bandRows = 0;
    RowBandWork m_work = nullptr;
    void* m_context = nullptr;
};

BandPool& Pool()
{
    // Never destroyed: its helpers wait on it until the program ends.
    static BandPool* pool = new BandPool;
    return *pool;
}

} // namespace

void DrawInRowBands(int32_t top, int32_t bottom, RowBandWork work, void* context)
{
    if (bottom <= top)
        return;
    const int threads = Threads();
    const int32_t rows = bottom - top;
    if (threads > 1 && rows >= 2 * kFewestBandRows) {
        const int32_t wanted = std::min<int32_t>(threads * kBandsPerThread, rows / kFewestBandRows);
        const int32_t bandRows = (rows + wanted - 1) / wanted;
        const int32_t bands = (rows + bandRows - 1) / bandRows;
        if (Pool().Run(top, bottom, bandRows, bands, work, context))
            return;
    }
    work(context, top, bottom);
}

int RowBandThreads()
{
    return Threads();
}

int CountProcessors(const std::string& allowedList, const std::vector<std::string>& quotas)
{
    // "0-3,6,8-9": the processors the scheduler may put the program on.
    int allowed = 0;
    std::istringstream ranges(allowedList);
    for (std::string range; std::getline(ranges, range, ',');) {
        int first = 0, last = 0;
        char dash = 0;
        std::istringstream parts(range);
        if (!(parts >> first))
            continue;
        if (parts >> dash >> last && dash == '-' && last >= first)
            allowed += last - first + 1;
        else
            ++allowed;
    }
    int count = allowed > 0 ? allowed : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // "quota period" in microseconds, or "max period": a quota of 1.5 periods keeps two cores busy half
    // the time, so it counts as two.
    for (const std::string& quota : quotas) {
        std::istringstream fields(quota);
        std::string limit;
        long long period = 0;
        if (!(fields >> limit >> period) || limit == "max" || period <= 0)
            continue;
        long long microseconds = 0;
        std::istringstream number(limit);
        if (!(number >> microseconds) || microseconds <= 0)
            continue;
        count = std::min<long long>(count, std::max(1LL, (microseconds + period - 1) / period));
    }
    return std::max(count, 1);
}

int UsableProcessors()
{
    return CountProcessors(StatusField(ReadText("/proc/self/status"), "Cpus_allowed_list"), QuotaTexts());
}

void SetRowBandThreads(int threads)
{
    gThreads.store(std::clamp(threads, 1, kMaxThreads), std::memory_order_relaxed);
}

namespace {

// Room for held drawings: blocks kept from one frame to the next, so that holding takes no fresh memory
// once the first frames have been drawn. A room never moves while it is held.
class HeldRoom {
public:
    void* Take(size_t size)
    {
        size = (size + kAlign - 1) & ~(kAlign - 1);
        while (m_block < m_blocks.size() && m_used + size > m_blocks[m_block].size) {
            ++m_block;
            m_used = 0;
        }
        if (m_block == m_blocks.size())
            m_blocks.push_back(Block{std::make_unique<Unit[]>(std::max(size, kBlockBytes) / kAlign),
                                     std::max(size, kBlockBytes)});
        void* room = reinterpret_cast<unsigned char*>(m_blocks[m_block].bytes.get()) + m_used;
        m_used += size;
        return room;
    }

    void Clear()
    {
        m_block = 0;
        m_used = 0;
    }

private:
    static constexpr size_t kAlign = 16;
    static constexpr size_t kBlockBytes = 256 * 1024;
    struct alignas(kAlign) Unit {
        unsigned char bytes[kAlign];
    };
    struct Block {
        std::unique_ptr<Unit[]> bytes;
        size_t size;
    };
    std::vector<Block> m_blocks;
    size_t m_block = 0;
    size_t m_used = 0;
};

struct HeldDrawing {
    HeldRowsWork work;
    const void* room;
    size_t size;
    int32_t top;
    int32_t bottom;
    bool hasTarget;
    HeldTarget target;
};

bool SameTarget(const HeldTarget& a, const HeldTarget& b)
{
    return a.bits == b.bits && a.pitch == b.pitch && a.rowBytes == b.rowBytes && a.height == b.height;
}

std::atomic<uint64_t> gTexelGeneration{0};
std::atomic<bool> gKeepUnchanged{true};

// What the last drawing together left to go by: its first drawings on one target, each as a record of
// its work, rows, target and room (byte for byte), and the rows the first `count` of them gave, put back
// while they come again. Below this many pixels a picture is not worth keeping.
constexpr int64_t kKeptPixels = 32 * 1024;

struct KeptRows {
    std::vector<unsigned char> signature, next;
    std::vector<size_t> ends, nextEnds; // where each drawing's record ends in them
    uint64_t generation = 0;            // of the texels, when the signature was taken
    size_t lastShared = 0;              // drawings the last drawing together shared with the one before
    size_t failed = 0;                  // a count of first drawings found to depend on what lay under them
    // The picture: rows [top, bottom) of `target` as its first `count` drawings leave them.
    size_t count = 0;
    HeldTarget target{};
    int32_t top = 0;
    int32_t bottom = 0;
    std::vector<unsigned char> rows, saved;
};

// The ways a drawing together goes: every drawing drawn; the kept rows put back and the drawings after
// them drawn; or the first drawings tried over clear and over full rows (what they give must not
// depend on what lay under them), kept, and then every drawing drawn.
enum class Pass { All, PutBack, Keep };

struct HeldRows {
    std::vector<HeldDrawing> drawings;
    HeldRoom room;
    KeptRows kept;
    int32_t top = 0;
    int32_t bottom = 0;
    int64_t pixels = 0;
    bool drawing = false;
    // Of the drawing together under way.
    Pass pass = Pass::All;
    size_t keep = 0; // the first drawings Keep tries
    std::atomic<bool> dependent{false};

    void DrawRange(size_t from, size_t to, int32_t top, int32_t bottom) const
    {
        for (size_t i = from; i < to; ++i) {
            const HeldDrawing& d = drawings[i];
            const int32_t a = std::max(top, d.top);
            const int32_t b = std::min(bottom, d.bottom);
            if (a < b)
                d.work(d.room, a, b);
        }
    }

    // Rows [a, b) of the kept picture's target, copied to (`out`) or from the buffer at its rows.
    void CopyRows(std::vector<unsigned char>& buffer, int32_t a, int32_t b, bool out) const
    {
        const HeldTarget& t = kept.target;
        for (int32_t y = a; y < b; ++y) {
            unsigned char* row = t.bits + static_cast<ptrdiff_t>(y) * t.pitch;
            unsigned char* at = buffer.data() + static_cast<size_t>(y - kept.top) * static_cast<size_t>(t.rowBytes);
            if (out)
                std::memcpy(at, row, static_cast<size_t>(t.rowBytes));
            else
                std::memcpy(row, at, static_cast<size_t>(t.rowBytes));
        }
    }

    static void Draw(void* context, int32_t top, int32_t bottom)
    {
        auto& held = *static_cast<HeldRows*>(context);
        const KeptRows& k = held.kept;
        const int32_t a = std::max(top, k.top), b = std::min(bottom, k.bottom);
        if (held.pass == Pass::PutBack) {
            if (a < b)
                held.CopyRows(held.kept.rows, a, b, false);
            held.DrawRange(k.count, held.drawings.size(), top, bottom);
            return;
        }
        if (held.pass == Pass::Keep && a < b) {
            const HeldTarget& t = k.target;
            held.CopyRows(held.kept.saved, a, b, true);
            for (const int fill : {0x00, 0xFF}) {
                for (int32_t y = a; y < b; ++y)
                    std::memset(t.bits + static_cast<ptrdiff_t>(y) * t.pitch, fill, static_cast<size_t>(t.rowBytes));
                held.DrawRange(0, held.keep, a, b);
                if (fill == 0x00) {
                    held.CopyRows(held.kept.rows, a, b, true);
                    continue;
                }
                for (int32_t y = a; y < b && !held.dependent.load(std::memory_order_relaxed); ++y)
                    if (std::memcmp(t.bits + static_cast<ptrdiff_t>(y) * t.pitch,
                                    k.rows.data() + static_cast<size_t>(y - k.top) * static_cast<size_t>(t.rowBytes),
                                    static_cast<size_t>(t.rowBytes)) != 0)
                        held.dependent.store(true, std::memory_order_relaxed);
            }
            held.CopyRows(held.kept.saved, a, b, false);
        }
        held.DrawRange(0, held.drawings.size(), top, bottom);
    }

    // Records this drawing together's first drawings on one target, finds how many of them came the same
    // last time, and picks the pass.
    void Plan()
    {
        pass = Pass::All;
        const uint64_t generation = gTexelGeneration.load(std::memory_order_acquire);
        KeptRows& k = kept;
        k.next.clear();
        k.nextEnds.clear();
        int64_t firstPixels = 0;
        size_t shared = 0;
        bool same = generation == k.generation;
        for (size_t i = 0; i < drawings.size(); ++i) {
            const HeldDrawing& d = drawings[i];
            if (!d.hasTarget || !SameTarget(d.target, drawings[0].target))
                break;
            const size_t from = k.next.size();
            auto put = [&k](const void* bytes, size_t n) {
                const auto* p = static_cast<const unsigned char*>(bytes);
                k.next.insert(k.next.end(), p, p + n);
            };
            put(&d.work, sizeof d.work);
            put(&d.top, sizeof d.top);
            put(&d.bottom, sizeof d.bottom);
            put(&d.target, sizeof d.target);
            put(&d.size, sizeof d.size);
            put(d.room, d.size);
            k.nextEnds.push_back(k.next.size());
            same = same && i < k.ends.size() && k.ends[i] - (i ? k.ends[i - 1] : 0) == k.next.size() - from &&
                   std::memcmp(k.signature.data() + (i ? k.ends[i - 1] : 0), k.next.data() + from, k.next.size() - from) == 0;
            if (same) {
                shared = i + 1;
                firstPixels += int64_t{std::max(0, d.bottom - d.top)} * d.target.rowBytes;
            }
        }
        const size_t lastShared = k.lastShared;
        // Each drawing together is checked against the one before: once the run of first drawings
        // breaks, the kept picture is not theirs any more, nor are those that depended on what lay
        // under them.
        if (shared < k.count)
            k.count = 0;
        if (shared < k.failed)
            k.failed = 0;
        k.signature.swap(k.next);
        k.ends.swap(k.nextEnds);
        k.generation = generation;
        k.lastShared = shared;
        if (!gKeepUnchanged.load(std::memory_order_relaxed) || shared == 0)
            return;
        // Unbroken since it was kept, the run holds the kept picture's drawings on its target, over the
        // same texels.
        const bool canPutBack = k.count > 0 && k.count <= shared;
        // A run of unchanged first drawings, the same two times running, is worth keeping when the kept
        // picture cannot serve or is shorter; one that depended on what lay under it is not tried again.
        const bool worthKeeping = (!canPutBack || shared > k.count) && shared == lastShared && shared != k.failed &&
                                  firstPixels >= kKeptPixels * 4;
        if (worthKeeping) {
            const HeldTarget& t = drawings[0].target;
            int32_t top = INT32_MAX, bottom = INT32_MIN;
            for (size_t i = 0; i < shared; ++i) {
                top = std::min(top, drawings[i].top);
                bottom = std::max(bottom, drawings[i].bottom);
            }
            k.top = std::max(top, 0);
            k.bottom = std::min(bottom, t.height);
            k.target = t;
            k.count = 0;
            if (k.top >= k.bottom)
                return;
            const size_t bytes = static_cast<size_t>(k.bottom - k.top) * static_cast<size_t>(t.rowBytes);
            k.rows.resize(bytes);
            k.saved.resize(bytes);
            keep = shared;
            dependent.store(false, std::memory_order_relaxed);
            pass = Pass::Keep;
        } else if (canPutBack) {
            pass = Pass::PutBack;
        }
    }

    // After a Keep pass: the picture is kept, or its first drawings are not tried again while they last.
    void Kept()
    {
        if (pass != Pass::Keep)
            return;
        KeptRows& k = kept;
        if (dependent.load(std::memory_order_relaxed)) {
            k.failed = keep;
            k.count = 0;
        } else {
            k.count = keep;
        }
    }
};

thread_local HeldRows tHeld;

} // namespace

void* HoldRows(int32_t top, int32_t bottom, int64_t pixels, HeldRowsWork work, size_t size, const HeldTarget* target)
{
    HeldRows& held = tHeld;
    if (held.drawings.empty()) {
        held.top = top;
        held.bottom = bottom;
    } else {
        held.top = std::min(held.top, top);
        held.bottom = std::max(held.bottom, bottom);
    }
    held.pixels += pixels;
    void* room = held.room.Take(size);
    // A record compared with the last frame's byte for byte: the gaps between its fields read the same.
    if (target)
        std::memset(room, 0, size);
    held.drawings.push_back(HeldDrawing{work, room, size, top, bottom, target != nullptr, target ? *target : HeldTarget{}});
    return room;
}

void DrawHeldRows()
{
    HeldRows& held = tHeld;
    if (held.drawings.empty() || held.drawing)
        return;
    held.drawing = true;
    held.Plan();
    if (held.pixels >= kSharedRowPixels)
        DrawInRowBands(held.top, held.bottom, &HeldRows::Draw, &held);
    else
        HeldRows::Draw(&held, held.top, held.bottom);
    held.Kept();
    held.drawings.clear();
    held.room.Clear();
    held.pixels = 0;
    held.drawing = false;
}

void TexelsChanged()
{
    gTexelGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void KeepUnchangedDrawings(bool on)
{
    gKeepUnchanged.store(on, std::memory_order_relaxed);
}

bool KeepsUnchangedDrawings()
{
    return gKeepUnchanged.load(std::memory_order_relaxed);
}

bool HoldsRows()
{
    return !tHeld.drawings.empty();
}

} // namespace Vyrn
