// DirectDraw over memory surfaces; the primary surface is presented in the cooperative window.
#include "platform/DirectDraw.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/PixelMemory.h"
#include "swraster/RowBands.h"
#include "swraster/SpanVectors.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VYRN_WIDEN_VECTORS 1
#endif

namespace plat {

// A surface's pixels, zero from the start.
class SurfaceBytes {
public:
    void Allocate(size_t size)
    {
        m_bytes = MakePixelArray<uint8_t>(size);
        m_size = size;
    }
    uint8_t* data() { return m_bytes.get(); }
    const uint8_t* data() const { return m_bytes.get(); }
    size_t size() const { return m_size; }

private:
    PixelArray<uint8_t> m_bytes;
    size_t m_size = 0;
};

// A block's row the block does not hold itself: the window's own surface holds it, or (also) the
// columns of the pending blit are still to be made from its source.
constexpr uint8_t kRowInWindow = 1;
constexpr uint8_t kRowPending = 2;

struct SurfaceMemory {
    SurfaceBytes bytes;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t pitch = 0;
    DDPIXELFORMAT format;
    // Per row, what holds it (empty: the block holds every row); every row not its own lies in
    // [lazyTop, lazyBottom), every pending one in [pendingTop, pendingBottom).
    std::vector<uint8_t> rowState;
    int32_t lazyTop = 0, lazyBottom = 0;
    int32_t pendingTop = 0, pendingBottom = 0;
    // The blit the pending rows wait for.
    DirectDrawSurface* pendingSource = nullptr;
    RECT pendingS{}, pendingD{}, pendingDrawn{};

    bool Lazy() const { return lazyTop < lazyBottom; }
    bool Pending() const { return pendingTop < pendingBottom; }
    uint8_t State(int32_t y) const { return Lazy() && y >= lazyTop && y < lazyBottom ? rowState[static_cast<size_t>(y)] : 0; }
    void Mark(int32_t top, int32_t bottom, uint8_t state)
    {
        if (rowState.empty())
            rowState.assign(height, 0);
        for (int32_t y = top; y < bottom; ++y)
            rowState[static_cast<size_t>(y)] = state;
        lazyTop = Lazy() ? std::min(lazyTop, top) : top;
        lazyBottom = std::max(lazyBottom, bottom);
    }
    // Narrows the ranges to the rows still not the block's own.
    void Settle()
    {
        while (lazyTop < lazyBottom && !rowState[static_cast<size_t>(lazyTop)])
            ++lazyTop;
        while (lazyBottom > lazyTop && !rowState[static_cast<size_t>(lazyBottom) - 1])
            --lazyBottom;
        pendingTop = std::max(pendingTop, lazyTop);
        pendingBottom = std::min(pendingBottom, lazyBottom);
        while (pendingTop < pendingBottom && !(rowState[static_cast<size_t>(pendingTop)] & kRowPending))
            ++pendingTop;
        while (pendingBottom > pendingTop && !(rowState[static_cast<size_t>(pendingBottom) - 1] & kRowPending))
            --pendingBottom;
        if (!Pending()) {
            pendingTop = pendingBottom = 0;
            pendingSource = nullptr;
        }
        if (!Lazy())
            lazyTop = lazyBottom = 0;
    }
};

// The device's drawings on a surface in one time between two showings of it: each drawing's record and
// rows, and (once listed) the drawings over each row in the order drawn.
struct DrawnTime {
    struct Drawing {
        int32_t top, bottom;
        size_t at, size;
    };
    std::vector<Drawing> drawings;
    std::vector<uint8_t> records;
    std::vector<int32_t> rowStart; // row y's drawings: index[rowStart[y]] up to index[rowStart[y + 1]]
    std::vector<int32_t> index;
    bool listed = false;
    // Too many drawings to keep: no row of this time is like any other time's.
    bool broken = false;

    void Clear()
    {
        drawings.clear();
        records.clear();
        listed = false;
        broken = false;
    }
    void Add(int32_t top, int32_t bottom, const void* record, size_t size)
    {
        constexpr size_t kMostBytes = size_t{16} << 20, kMostDrawings = size_t{1} << 18;
        if (broken)
            return;
        if (records.size() + size > kMostBytes || drawings.size() >= kMostDrawings) {
            broken = true;
            drawings.clear();
            records.clear();
            return;
        }
        const auto* p = static_cast<const uint8_t*>(record);
        drawings.push_back(Drawing{top, bottom, records.size(), size});
        records.insert(records.end(), p, p + size);
        listed = false;
    }
    void List(int32_t height)
    {
        if (listed || broken)
            return;
        listed = true;
        rowStart.assign(static_cast<size_t>(height) + 1, 0);
        size_t entries = 0;
        for (const Drawing& d : drawings)
            for (int32_t y = std::max(d.top, 0); y < std::min(d.bottom, height); ++y) {
                ++rowStart[static_cast<size_t>(y) + 1];
                ++entries;
            }
        if (entries > (size_t{1} << 24)) {
            broken = true;
            return;
        }
        for (int32_t y = 1; y <= height; ++y)
            rowStart[static_cast<size_t>(y)] += rowStart[static_cast<size_t>(y) - 1];
        index.resize(entries);
        std::vector<int32_t> next(rowStart.begin(), rowStart.end() - 1);
        for (size_t i = 0; i < drawings.size(); ++i)
            for (int32_t y = std::max(drawings[i].top, 0); y < std::min(drawings[i].bottom, height); ++y)
                index[static_cast<size_t>(next[static_cast<size_t>(y)]++)] = static_cast<int32_t>(i);
    }
    int32_t Count(int32_t y) const { return rowStart[static_cast<size_t>(y) + 1] - rowStart[static_cast<size_t>(y)]; }
    const int32_t* Row(int32_t y) const { return index.data() + rowStart[static_cast<size_t>(y)]; }
    bool SameDrawing(int32_t i, const DrawnTime& other, int32_t j) const
    {
        const Drawing& a = drawings[static_cast<size_t>(i)];
        const Drawing& b = other.drawings[static_cast<size_t>(j)];
        return a.size == b.size && std::memcmp(records.data() + a.at, other.records.data() + b.at, a.size) == 0;
    }
};

// What a surface the device draws on knows of its rows: a row whose drawings since the last showing
// are, one for one and in order, those of the time before gives the same pixels as then when it started
// from the same pixels, that is when it came out the same at the last showing as at the one before
// ("stable"). A row whose drawings came again but that did not come out the same last time (the first
// times, or a translucent drawing over itself) is compared once with a copy of it taken then.
struct DrawnRows {
    DrawnTime now, before;
    std::vector<uint8_t> same;    // of now, per row: its drawings are those of the time before
    std::vector<uint8_t> changed; // of now, per row
    std::vector<uint8_t> stable;
    std::vector<uint8_t> copied; // per row: `copies` holds it as it was at the last showing
    std::vector<uint8_t> copies;
    // Of the drawings now: the drawing of the time before last compared with each, and whether equal.
    std::vector<int32_t> compared;
    std::vector<uint8_t> equal;
    bool settled = false;

    DrawnRows() { before.broken = true; }
    bool SameRow(int32_t y)
    {
        if (now.broken || before.broken || !now.listed || !before.listed)
            return false;
        const int32_t n = now.Count(y);
        if (n != before.Count(y))
            return false;
        const int32_t* a = now.Row(y);
        const int32_t* b = before.Row(y);
        for (int32_t k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(a[k]);
            if (compared[i] != b[k]) {
                compared[i] = b[k];
                equal[i] = now.SameDrawing(a[k], before, b[k]) ? 1 : 0;
            }
            if (!equal[i])
                return false;
        }
        return true;
    }
};

namespace {

constexpr uint64_t kVideoMemoryBytes = 256ull << 20;
// Below this many pixels a blit compares its rows on the caller's thread alone.
constexpr int64_t kSharedBlitPixels = 64 * 1024;

std::mutex gConfigMutex;
DirectDrawTestConfig gConfig;
std::atomic<int32_t> gLiveObjects{0};
std::atomic<uint64_t> gSurfaceSerials{0};
// Rows written into a primary's blocks, and into the window's surface or handed on to the window.
std::atomic<uint64_t> gBlockRows{0};
std::atomic<uint64_t> gWindowRows{0};

DirectDrawTestConfig Config()
{
    std::lock_guard<std::mutex> lock(gConfigMutex);
    return gConfig;
}

DDPIXELFORMAT MakeFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b)
{
    DDPIXELFORMAT f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

uint32_t BytesPerPixel(const DDPIXELFORMAT& f) { return (f.dwRGBBitCount + 7) / 8; }

bool SameFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b)
{
    return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
           a.dwBBitMask == b.dwBBitMask;
}

// How a pixel's channels move from one format to another: each keeps its top bits, as many as the
// destination holds (or gains zero bits below), in the destination's place. A missing channel is 0.
struct ChannelMove {
    uint32_t from = 0, to = 0;
    uint32_t right = 0, left = 0;
};

ChannelMove MakeChannelMove(uint32_t from, uint32_t to)
{
    ChannelMove c;
    if (!from || !to)
        return c;
    const int fromShift = __builtin_ctz(from);
    const int toShift = __builtin_ctz(to);
    const int fromBits = 32 - __builtin_clz(from >> fromShift);
    const int toBits = 32 - __builtin_clz(to >> toShift);
    // Bits shifted below the destination's lowest fall outside its mask.
    const int net = fromShift + fromBits - toShift - toBits;
    c.from = from;
    c.to = to;
    c.right = static_cast<uint32_t>(std::max(net, 0));
    c.left = static_cast<uint32_t>(std::max(-net, 0));
    return c;
}

struct FormatMove {
    ChannelMove r, g, b;
    static uint32_t Move(uint32_t v, const ChannelMove& c) { return (((v & c.from) >> c.right) << c.left) & c.to; }
    uint32_t operator()(uint32_t v) const { return Move(v, r) | Move(v, g) | Move(v, b); }
};

FormatMove MakeFormatMove(const DDPIXELFORMAT& from, const DDPIXELFORMAT& to)
{
    return FormatMove{MakeChannelMove(from.dwRBitMask, to.dwRBitMask), MakeChannelMove(from.dwGBitMask, to.dwGBitMask),
                      MakeChannelMove(from.dwBBitMask, to.dwBBitMask)};
}

// What every row of one blit does: which source column each drawn pixel takes (`columns`, or straight
// across from `firstColumn`), whether the source's colour key leaves it out and how its format changes.
struct RowPlan {
    const int32_t* columns = nullptr;
    int32_t sourceEnd = 0; // the source rectangle's right edge: no column reaches it
    int32_t firstColumn = 0;
    int32_t count = 0;
    uint32_t keyLow = 0, keyHigh = 0;
    FormatMove move;
    const Vyrn::ColumnPattern* pattern = nullptr; // a plain stretch whose columns repeat
};

template <typename S, typename D, bool Stretched, bool Keyed, bool Converted>
void BlitRow(const uint8_t* srcRow, uint8_t* dstRow, const RowPlan& plan)
{
    const S* src = reinterpret_cast<const S*>(srcRow);
    D* dst = reinterpret_cast<D*>(dstRow);
    if constexpr (Stretched && !Keyed && !Converted && sizeof(S) == 4 && sizeof(D) == 4) {
        if (plan.pattern && Vyrn::StretchRow32(reinterpret_cast<uint32_t*>(dst), reinterpret_cast<const uint32_t*>(src),
                                               *plan.pattern, plan.columns, plan.count, plan.sourceEnd) == plan.count)
            return;
        if (Vyrn::GatherRow32(reinterpret_cast<uint32_t*>(dst), reinterpret_cast<const uint32_t*>(src), plan.columns,
                              plan.count, plan.sourceEnd) == plan.count)
            return;
    }
    if constexpr (Stretched && !Keyed && !Converted && sizeof(S) == 2 && sizeof(D) == 2) {
        if (plan.pattern && Vyrn::StretchRow16(reinterpret_cast<uint16_t*>(dst), reinterpret_cast<const uint16_t*>(src),
                                               *plan.pattern, plan.columns, plan.count, plan.sourceEnd) == plan.count)
            return;
    }
    for (int32_t i = 0; i < plan.count; ++i) {
        const uint32_t v = Stretched ? src[plan.columns[i]] : src[plan.firstColumn + i];
        if (Keyed && v >= plan.keyLow && v <= plan.keyHigh)
            continue;
        dst[i] = static_cast<D>(Converted ? plan.move(v) : v);
    }
}

using RowBlit = void (*)(const uint8_t*, uint8_t*, const RowPlan&);

// Copies a row where it differs from the row shown there: compared a stretch at a time until one
// differs, the rest then copied without comparing. With `keepSame` the stretches before it are not
// copied (the destination holds the shown pixels there already). True when the row differs.
bool CopyIfChanged(uint8_t* dst, const uint8_t* src, const uint8_t* shown, size_t bytes, bool keepSame)
{
    constexpr size_t kStretch = 1024;
    size_t at = 0;
    for (; at < bytes; at += kStretch) {
        const size_t n = std::min(kStretch, bytes - at);
        if (std::memcmp(src + at, shown + at, n) != 0)
            break;
        if (!keepSame)
            std::memcpy(dst + at, src + at, n);
    }
    if (at >= bytes)
        return false;
    std::memcpy(dst + at, src + at, bytes - at);
    return true;
}

template <typename S, typename D>
RowBlit PickRowBlit(bool stretched, bool keyed, bool converted)
{
    static constexpr RowBlit kRows[8] = {
        BlitRow<S, D, false, false, false>, BlitRow<S, D, false, false, true>, BlitRow<S, D, false, true, false>,
        BlitRow<S, D, false, true, true>,   BlitRow<S, D, true, false, false>, BlitRow<S, D, true, false, true>,
        BlitRow<S, D, true, true, false>,   BlitRow<S, D, true, true, true>};
    return kRows[(stretched ? 4 : 0) + (keyed ? 2 : 0) + (converted ? 1 : 0)];
}

} // namespace

// A whole blit: the source rectangle `s` laid onto `d` nearest-neighbour, of which the rows and columns
// of `drawn` are written.
struct BlitPlan {
    const uint8_t* srcBytes = nullptr;
    int32_t srcPitch = 0;
    RECT s{}, d{}, drawn{};
    uint32_t sb = 0, db = 0;
    bool keyed = false;
    bool converted = false;
    bool stretchedAcross = false;
    std::vector<int32_t> columns;
    std::shared_ptr<Vyrn::ColumnPattern> pattern;
    RowPlan row;
    RowBlit blitRow = nullptr;

    int32_t SourceRow(int32_t y) const
    {
        return s.top + static_cast<int32_t>((static_cast<int64_t>(y - d.top) * (s.bottom - s.top)) / (d.bottom - d.top));
    }
    const uint8_t* SourceRowStart(int32_t sy) const { return srcBytes + static_cast<ptrdiff_t>(sy) * srcPitch; }
    // A plain copy: the row's source pixels lie side by side in the destination's format.
    bool Straight() const { return !keyed && !converted && !stretchedAcross; }
    const uint8_t* StraightRow(int32_t sy) const { return SourceRowStart(sy) + static_cast<ptrdiff_t>(row.firstColumn) * sb; }
    // Writes the drawn part of the row that takes source row `sy` (`out` points at its first pixel).
    void MakeRow(int32_t sy, uint8_t* out) const
    {
        if (Straight())
            std::memcpy(out, StraightRow(sy), static_cast<size_t>(row.count) * db);
        else
            blitRow(SourceRowStart(sy), out, row);
    }
    // Makes that row into `out` compared on the way with `shown`: false when this blit's rows are not
    // made so (the caller then compares the row made).
    bool MakeComparedRow(int32_t sy, uint8_t* out, const uint8_t* shown, bool& differs) const
    {
        if (!stretchedAcross || keyed || converted || sb != 4 || db != 4)
            return false;
        return Vyrn::GatherRow32(reinterpret_cast<uint32_t*>(out), reinterpret_cast<const uint32_t*>(SourceRowStart(sy)),
                                 row.columns, row.count, row.sourceEnd, reinterpret_cast<const uint32_t*>(shown),
                                 &differs) == row.count;
    }
};

namespace {

BlitPlan MakeBlitPlan(const uint8_t* srcBytes, int32_t srcPitch, const DDPIXELFORMAT& srcFormat,
                      const DDPIXELFORMAT& dstFormat, const RECT& s, const RECT& d, const RECT& drawn, bool keyed,
                      uint32_t keyLow, uint32_t keyHigh)
{
    BlitPlan p;
    p.srcBytes = srcBytes;
    p.srcPitch = srcPitch;
    p.s = s;
    p.d = d;
    p.drawn = drawn;
    p.sb = BytesPerPixel(srcFormat);
    p.db = BytesPerPixel(dstFormat);
    p.keyed = keyed;
    p.converted = !SameFormat(srcFormat, dstFormat);
    const int64_t sw = s.right - s.left, dw = d.right - d.left;
    p.stretchedAcross = sw != dw;
    p.row.count = drawn.right - drawn.left;
    p.row.firstColumn = s.left + (drawn.left - d.left);
    if (p.stretchedAcross) {
        p.columns.resize(static_cast<size_t>(p.row.count));
        for (int32_t i = 0; i < p.row.count; ++i)
            p.columns[static_cast<size_t>(i)] =
                s.left + static_cast<int32_t>((static_cast<int64_t>(drawn.left + i - d.left) * sw) / dw);
        p.row.columns = p.columns.data();
        p.row.sourceEnd = s.right;
        // The columns repeat every dw / g destination pixels, sw / g source pixels on (g their greatest
        // common divisor): a stretch of the screen by a whole ratio (1024 over 1280 is 4 over 5).
        if (!keyed && SameFormat(srcFormat, dstFormat) && p.sb == p.db && Vyrn::SpanVectorsInUse()) {
            int64_t a = sw, b = dw;
            while (b) {
                const int64_t r = a % b;
                a = b;
                b = r;
            }
            auto pattern = std::make_shared<Vyrn::ColumnPattern>();
            if (dw / a <= INT32_MAX && Vyrn::MakeColumnPattern(p.columns.data(), p.row.count, static_cast<int32_t>(dw / a),
                                                               static_cast<int32_t>(sw / a), *pattern)) {
                p.pattern = std::move(pattern);
                p.row.pattern = p.pattern.get();
            }
        }
    }
    p.row.keyLow = keyLow;
    p.row.keyHigh = keyHigh;
    p.row.move = MakeFormatMove(srcFormat, dstFormat);
    if (p.sb == 2)
        p.blitRow = p.db == 2 ? PickRowBlit<uint16_t, uint16_t>(p.stretchedAcross, keyed, p.converted)
                              : PickRowBlit<uint16_t, uint32_t>(p.stretchedAcross, keyed, p.converted);
    else
        p.blitRow = p.db == 2 ? PickRowBlit<uint32_t, uint16_t>(p.stretchedAcross, keyed, p.converted)
                              : PickRowBlit<uint32_t, uint32_t>(p.stretchedAcross, keyed, p.converted);
    return p;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool Inside(const RECT& r, const RECT& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

uint32_t MonitorHz()
{
    const DirectDrawTestConfig config = Config();
    if (config.failMonitorFrequency)
        return 0;
    if (config.monitorHz)
        return config.monitorHz;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    return static_cast<uint32_t>(mode.refresh_rate);
}

template <typename Desc>
void FillDesc(Desc* desc, uint32_t width, uint32_t height, int32_t pitch, const DDPIXELFORMAT& format, uint32_t caps)
{
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = width;
    desc->dwHeight = height;
    desc->lPitch = pitch;
    desc->ddpfPixelFormat = format;
    desc->ddsCaps.dwCaps = caps;
}

// The format whose rows go as they are into the window's own surface (0x00RRGGBB).
bool DirectFormat(const DDPIXELFORMAT& f)
{
    return f.dwRGBBitCount == 32 && f.dwRBitMask == 0x00FF0000 && f.dwGBitMask == 0x0000FF00 && f.dwBBitMask == 0x000000FF;
}

// A 16-bit format whose pixels are all colour: widened to 0x00RRGGBB and narrowed back they come out
// as they were, so the window's surface may hold such a block's rows.
bool ShownBackFormat(const DDPIXELFORMAT& f)
{
    return f.dwRGBBitCount == 16 && (f.dwRBitMask | f.dwGBitMask | f.dwBBitMask) == 0xFFFF &&
           !(f.dwRBitMask & f.dwGBitMask) && !(f.dwRBitMask & f.dwBBitMask) && !(f.dwGBitMask & f.dwBBitMask);
}

// A format whose block's rows the window's own surface may hold: 0x00RRGGBB as it is, or widened.
bool WindowRowsFormat(const DDPIXELFORMAT& f) { return DirectFormat(f) || ShownBackFormat(f); }

PresentFormat PresentFormatOf(const DDPIXELFORMAT& f)
{
    PresentFormat p;
    p.bitsPerPixel = static_cast<int32_t>(f.dwRGBBitCount);
    p.redMask = f.dwRBitMask;
    p.greenMask = f.dwGBitMask;
    p.blueMask = f.dwBBitMask;
    return p;
}

// How a 16-bit format's pixels come out in the window (as SixteenBitPixelsShown gives them): the table
// of every value, and each channel's place and width for eight at a time (all 5 or 6 bits wide).
struct Widening {
    const uint32_t* table = nullptr;
    bool vectors = false;
    int shift[3] = {}, bits[3] = {};

    explicit Widening(const DDPIXELFORMAT& f) : table(SixteenBitPixelsShown(PresentFormatOf(f)))
    {
        const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
        vectors = Vyrn::SpanVectorsInUse();
        for (int k = 0; k < 3; ++k) {
            if (!masks[k]) {
                vectors = false;
                continue;
            }
            shift[k] = __builtin_ctz(masks[k]);
            bits[k] = 32 - __builtin_clz(masks[k] >> shift[k]);
            vectors = vectors && (bits[k] == 5 || bits[k] == 6) && (masks[k] >> shift[k]) == (1u << bits[k]) - 1;
        }
    }
    uint32_t operator()(uint16_t v) const { return table[v]; }
};

#if defined(VYRN_WIDEN_VECTORS)

// A channel of eight pixels (in 32-bit lanes) scaled to 8 bits as the table does, c * 255 / max rounded
// down: c * 255 times 8457 / 2^18 for 5 bits, times 8323 / 2^19 for 6 (exact for every value).
struct WidenConstants {
    __m128i in[3], out[3], place[3];
    __m256i mask[3], factor[3];
};

__attribute__((target("avx2"))) inline WidenConstants MakeWidenConstants(const Widening& w)
{
    WidenConstants c;
    for (int k = 0; k < 3; ++k) {
        c.in[k] = _mm_cvtsi32_si128(w.shift[k]);
        c.out[k] = _mm_cvtsi32_si128(w.bits[k] == 5 ? 2 : 3);
        c.place[k] = _mm_cvtsi32_si128(16 - 8 * k);
        c.mask[k] = _mm256_set1_epi32((1 << w.bits[k]) - 1);
        c.factor[k] = _mm256_set1_epi16(static_cast<short>(w.bits[k] == 5 ? 8457 : 8323));
    }
    return c;
}

__attribute__((target("avx2"), always_inline)) inline __m256i WidenEight(__m128i pixels, const WidenConstants& c)
{
    const __m256i v = _mm256_cvtepu16_epi32(pixels);
    __m256i out = _mm256_setzero_si256();
    for (int k = 0; k < 3; ++k) {
        const __m256i channel = _mm256_and_si256(_mm256_srl_epi32(v, c.in[k]), c.mask[k]);
        const __m256i scaled = _mm256_mullo_epi16(channel, _mm256_set1_epi16(255));
        const __m256i wide = _mm256_srl_epi32(_mm256_mulhi_epu16(scaled, c.factor[k]), c.out[k]);
        out = _mm256_or_si256(out, _mm256_sll_epi32(wide, c.place[k]));
    }
    return out;
}

// `count` pixels side by side widened; returns how many (a whole number of eights).
__attribute__((target("avx2"))) int64_t WidenRowEights(uint32_t* dst, const uint16_t* src, int64_t count, const Widening& w)
{
    const WidenConstants c = MakeWidenConstants(w);
    int64_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            WidenEight(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), c));
    _mm256_zeroupper();
    return i;
}

// A stretch by the pattern of its columns (as Vyrn::StretchRow16 goes) widened on the way; returns how
// many pixels it made.
__attribute__((target("avx2"))) int64_t StretchWidenRowEights(uint32_t* dst, const uint16_t* src,
                                                              const Vyrn::ColumnPattern& pattern,
                                                              const int32_t* columns, int64_t count,
                                                              int32_t sourceEnd, const Widening& w)
{
    if (pattern.blocks == 0 || count <= 0)
        return 0;
    const WidenConstants c = MakeWidenConstants(w);
    int64_t i = 0;
    int64_t round = columns[0];
    for (;;) {
        for (int32_t b = 0; b < pattern.blocks; ++b) {
            const int64_t base = round + pattern.first[b];
            if (i + 8 > count || base + 8 > sourceEnd) {
                _mm256_zeroupper();
                return i;
            }
            const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern.bytes16[b]));
            const __m128i pixels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + base)), shuffle);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), WidenEight(pixels, c));
            i += 8;
        }
        round += pattern.advance;
    }
}

#else

int64_t WidenRowEights(uint32_t*, const uint16_t*, int64_t, const Widening&) { return 0; }

int64_t StretchWidenRowEights(uint32_t*, const uint16_t*, const Vyrn::ColumnPattern&, const int32_t*, int64_t, int32_t,
                              const Widening&)
{
    return 0;
}

#endif

// `count` 16-bit pixels as the window shows them.
void WidenRow(uint32_t* dst, const uint16_t* src, int64_t count, const Widening& w)
{
    int64_t i = w.vectors ? WidenRowEights(dst, src, count, w) : 0;
    for (; i < count; ++i)
        dst[i] = w(src[i]);
}

// A row the window shows back in the 16-bit format it was widened from: each channel's 8 bits scaled
// back, rounded up (the widening rounded down, and gives every value its own).
void NarrowRow(uint16_t* dst, const uint32_t* src, int64_t count, const DDPIXELFORMAT& f)
{
    const uint32_t masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
    int shift[3], places[3] = {16, 8, 0};
    uint32_t max[3];
    for (int k = 0; k < 3; ++k) {
        shift[k] = __builtin_ctz(masks[k]);
        max[k] = masks[k] >> shift[k];
    }
    for (int64_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        for (int k = 0; k < 3; ++k)
            v |= ((((src[i] >> places[k]) & 0xFFu) * max[k] + 254) / 255) << shift[k];
        dst[i] = static_cast<uint16_t>(v);
    }
}

// The drawn part of a 16-bit blit's row that takes source row `sy`, stretched and widened in one pass
// into `out` as the window shows it (the row made in the block and then widened gives the same).
void MakeShownRow(const BlitPlan& plan, int32_t sy, uint32_t* out, const Widening& w)
{
    const auto* src = reinterpret_cast<const uint16_t*>(plan.SourceRowStart(sy));
    const int64_t count = plan.row.count;
    if (!plan.stretchedAcross) {
        WidenRow(out, src + plan.row.firstColumn, count, w);
        return;
    }
    int64_t i = w.vectors && plan.pattern ? StretchWidenRowEights(out, src, *plan.pattern, plan.row.columns, count,
                                                                  plan.row.sourceEnd, w)
                                          : 0;
    for (; i < count; ++i)
        out[i] = w(src[plan.row.columns[i]]);
}

BlitPlan PendingPlan(const SurfaceMemory& m, const SurfaceMemory& source)
{
    return MakeBlitPlan(source.bytes.data(), source.pitch, source.format, m.format, m.pendingS, m.pendingD,
                        m.pendingDrawn, false, 0, 0);
}

// Row y of the block's picture: in the window's surface when that holds it (`shown`), else the block's own.
const uint8_t* RowIn(const SurfaceMemory& m, const PresentSurface& shown, int32_t y)
{
    if (shown.pixels && (m.State(y) & kRowInWindow))
        return shown.pixels + static_cast<ptrdiff_t>(y) * shown.pitch;
    return m.bytes.data() + static_cast<ptrdiff_t>(y) * m.pitch;
}

// Rows [top, bottom) of the block made its own: from the window's surface (`shown`) and the pending
// blit from `source`.
void MakeRowsOwn(SurfaceMemory& m, const SurfaceMemory* source, const PresentSurface& shown, int32_t top, int32_t bottom)
{
    const size_t rowBytes = static_cast<size_t>(m.width) * BytesPerPixel(m.format);
    std::optional<BlitPlan> plan;
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t& state = m.rowState[static_cast<size_t>(y)];
        if (!state)
            continue;
        uint8_t* row = m.bytes.data() + static_cast<ptrdiff_t>(y) * m.pitch;
        if ((state & kRowInWindow) && shown.pixels) {
            const uint8_t* held = shown.pixels + static_cast<ptrdiff_t>(y) * shown.pitch;
            if (DirectFormat(m.format))
                std::memcpy(row, held, rowBytes);
            else
                NarrowRow(reinterpret_cast<uint16_t*>(row), reinterpret_cast<const uint32_t*>(held), m.width, m.format);
        }
        ++gBlockRows;
        if ((state & kRowPending) && source) {
            if (!plan)
                plan.emplace(PendingPlan(m, *source));
            plan->MakeRow(plan->SourceRow(y), row + static_cast<ptrdiff_t>(plan->drawn.left) * plan->db);
        }
        state = 0;
    }
    m.Settle();
}

// The block's rows [top, bottom) written straight into the window's surface (0x00RRGGBB; a 16-bit
// block's widened on the way): a pending row made there from its source (the columns around the
// blit's from the block, unless the surface holds them already), a row of its own copied, a row the
// surface holds left as it is.
void WriteRowsToWindow(const SurfaceMemory& m, const SurfaceMemory* source, const PresentSurface& target, int32_t top,
                       int32_t bottom)
{
    std::optional<BlitPlan> plan;
    if (m.Pending() && source)
        plan.emplace(PendingPlan(m, *source));
    std::optional<Widening> widening;
    if (!DirectFormat(m.format))
        widening.emplace(m.format);
    struct Rows {
        const SurfaceMemory& m;
        const BlitPlan* plan;
        PresentSurface target;
        const Widening* widening; // a 16-bit block's
        std::atomic<int64_t> written{0};

        // Pixels [from, to) of the block's own row into the window's.
        void PutOwn(uint8_t* out, const uint8_t* own, int32_t from, int32_t to) const
        {
            if (widening)
                WidenRow(reinterpret_cast<uint32_t*>(out) + from, reinterpret_cast<const uint16_t*>(own) + from, to - from,
                         *widening);
            else
                std::memcpy(out + static_cast<ptrdiff_t>(from) * 4, own + static_cast<ptrdiff_t>(from) * 4,
                            static_cast<size_t>(to - from) * 4);
        }
        static void Write(void* context, int32_t first, int32_t end)
        {
            Rows& r = *static_cast<Rows*>(context);
            const SurfaceMemory& m = r.m;
            const int32_t width = static_cast<int32_t>(m.width);
            const uint8_t* last = nullptr;
            int32_t lastSource = -1;
            int64_t written = 0;
            for (int32_t y = first; y < end; ++y) {
                const uint8_t state = m.State(y);
                uint8_t* out = r.target.pixels + static_cast<ptrdiff_t>(y) * r.target.pitch;
                const uint8_t* own = m.bytes.data() + static_cast<ptrdiff_t>(y) * m.pitch;
                if ((state & kRowPending) && r.plan) {
                    const BlitPlan& plan = *r.plan;
                    if (!(state & kRowInWindow)) {
                        r.PutOwn(out, own, 0, plan.drawn.left);
                        r.PutOwn(out, own, plan.drawn.right, width);
                    }
                    uint8_t* made = out + static_cast<ptrdiff_t>(plan.drawn.left) * 4;
                    // Rows that take the same source row come out the same.
                    const int32_t sy = plan.SourceRow(y);
                    if (sy == lastSource)
                        std::memcpy(made, last, static_cast<size_t>(plan.row.count) * 4);
                    else if (r.widening)
                        MakeShownRow(plan, sy, reinterpret_cast<uint32_t*>(made), *r.widening);
                    else
                        plan.MakeRow(sy, made);
                    last = made;
                    lastSource = sy;
                    ++written;
                    continue;
                }
                if (!state) {
                    r.PutOwn(out, own, 0, width);
                    ++written;
                }
                lastSource = -1;
            }
            r.written += written;
        }
    };
    Rows rows{m, plan ? &*plan : nullptr, target, widening ? &*widening : nullptr};
    if (static_cast<int64_t>(bottom - top) * m.width >= kSharedBlitPixels)
        Vyrn::DrawInRowBands(top, bottom, &Rows::Write, &rows);
    else
        Rows::Write(&rows, top, bottom);
    gWindowRows += static_cast<uint64_t>(rows.written.load());
}

} // namespace

// ---- Clipper ------------------------------------------------------------------------------------------

uint32_t DirectDrawClipper::AddRef() { return ++m_refs; }

uint32_t DirectDrawClipper::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0) {
        --gLiveObjects;
        delete this;
    }
    return left;
}

HRESULT DirectDrawClipper::SetHWnd(uint32_t, HWND window)
{
    if (!IsWindow(window))
        return DDERR_INVALIDPARAMS;
    m_window = window;
    return DD_OK;
}

HRESULT DirectDrawClipper::GetHWnd(HWND* window) const
{
    if (!window)
        return DDERR_INVALIDPARAMS;
    *window = m_window;
    return m_window ? DD_OK : DDERR_NOHWND;
}

// ---- Surface ------------------------------------------------------------------------------------------

DirectDrawSurface::DirectDrawSurface(DirectDraw* owner, SurfaceMemory* memory, uint32_t caps)
    : m_owner(owner), m_memory(memory), m_caps(caps)
{
    m_serial = ++gSurfaceSerials;
    m_owner->AddRef();
    ++gLiveObjects;
}

DirectDrawSurface::~DirectDrawSurface()
{
    Vyrn::DrawHeldRows();
    m_owner->SourceChanges(this);
    // A back buffer that outlives its primary holds its rows itself from now on.
    if (m_backBuffer && m_backBuffer->m_refs > 1)
        m_backBuffer->OwnAllRows();
    if (m_caps & DDSCAPS_VIDEOMEMORY)
        m_owner->m_videoBytes -= std::min<uint64_t>(m_owner->m_videoBytes, m_memory->bytes.size());
    if (m_owner->m_primary == this)
        m_owner->m_primary = nullptr;
    if (m_backBuffer) {
        m_backBuffer->m_frontOf = nullptr;
        m_backBuffer->Release();
    }
    if (m_clipper)
        m_clipper->Release();
    delete m_drawn;
    delete m_memory;
    --gLiveObjects;
    m_owner->Release();
}

uint32_t DirectDrawSurface::AddRef() { return ++m_refs; }

uint32_t DirectDrawSurface::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectDrawSurface::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    if (iid.id != IID_IDirectDrawSurface.id && iid.id != IID_IDirectDrawSurface7.id) {
        *out = nullptr;
        return DDERR_NOINTERFACE;
    }
    AddRef();
    *out = this;
    return DD_OK;
}

HRESULT DirectDrawSurface::Describe(uint32_t& width, uint32_t& height, int32_t& pitch, DDPIXELFORMAT& format) const
{
    width = m_memory->width;
    height = m_memory->height;
    pitch = m_memory->pitch;
    format = m_memory->format;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* desc) const
{
    if (!desc || desc->dwSize != kDDSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    FillDesc(desc, m_memory->width, m_memory->height, m_memory->pitch, m_memory->format, m_caps);
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) const
{
    if (!desc || desc->dwSize != kDDSurfaceDesc2Size)
        return DDERR_INVALIDPARAMS;
    FillDesc(desc, m_memory->width, m_memory->height, m_memory->pitch, m_memory->format, m_caps);
    return DD_OK;
}

HRESULT DirectDrawSurface::Lock(const RECT* rect, DDSURFACEDESC* desc, uint32_t flags, void*)
{
    Vyrn::DrawHeldRows();
    return TakeLock(rect, desc, flags);
}

HRESULT DirectDrawSurface::LockForDevice(DDSURFACEDESC* desc)
{
    const HRESULT result = TakeLock(nullptr, desc, DDLOCK_WAIT);
    if (DdFailed(result))
        return result;
    // A primary shows what the device draws at once; any other surface counts the rows the device
    // says it wrote (DeviceWrote).
    if (m_caps & DDSCAPS_PRIMARYSURFACE) {
        Unlock(nullptr);
        return DD_OK;
    }
    m_locked = false;
    return DD_OK;
}

void DirectDrawSurface::DeviceDrew(int32_t top, int32_t bottom, const void* record, size_t size)
{
    // A flipping surface's pixels change blocks at every flip: only a plain one keeps its drawings.
    if ((m_caps & DDSCAPS_PRIMARYSURFACE) || m_frontOf || !record) {
        DeviceWrote(top, bottom);
        return;
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int32_t>(m_memory->height));
    if (top >= bottom)
        return;
    if (!m_drawn)
        m_drawn = new DrawnRows;
    m_drawn->now.Add(top, bottom, record, size);
    m_drawn->settled = false;
    if (m_drawn->now.broken)
        Wrote(nullptr, true);
}

void DirectDrawSurface::SettleDrawn()
{
    if (!m_drawn || m_drawn->settled)
        return;
    DrawnRows& d = *m_drawn;
    const int32_t height = static_cast<int32_t>(m_memory->height);
    const size_t rows = static_cast<size_t>(height);
    d.now.List(height);
    d.same.assign(rows, 0);
    d.changed.assign(rows, 1);
    d.stable.resize(rows, 0);
    d.copied.resize(rows, 0);
    d.compared.assign(d.now.drawings.size(), -1);
    d.equal.assign(d.now.drawings.size(), 0);
    const size_t rowBytes = static_cast<size_t>(m_memory->width) * BytesPerPixel(m_memory->format);
    int32_t top = height, bottom = 0;
    for (int32_t y = 0; y < height; ++y) {
        const size_t r = static_cast<size_t>(y);
        if (!d.now.broken && d.now.Count(y) == 0) {
            // Nothing drew on it: it holds what it held.
            d.changed[r] = 0;
            continue;
        }
        d.same[r] = d.SameRow(y) ? 1 : 0;

        if (d.same[r] && (
            d.stable[r] || (d.copied[r] && std::memcmp(m_memory->bytes.data() + r * static_cast<size_t>(m_memory->pitch),
                                                        d.copies.data() + r * rowBytes, rowBytes) == 0))) {
            d.changed[r] = 0;
            continue;
        }
        top = std::min(top, y);
        bottom = y + 1;
    }
    d.settled = true;
    if (top < bottom) {
        const RECT changed{0, top, static_cast<int32_t>(m_memory->width), bottom};
        Wrote(&changed, true);
    }
}

void DirectDrawSurface::ShownDrawn()
{
    if (!m_drawn)
        return;
    SettleDrawn();
    DrawnRows& d = *m_drawn;
    const size_t rows = m_memory->height;
    const size_t rowBytes = static_cast<size_t>(m_memory->width) * BytesPerPixel(m_memory->format);
    for (size_t r = 0; r < rows; ++r) {
        d.stable[r] = d.changed[r] ? 0 : 1;
        // Drawn the same as the time before but not known to come out the same: kept to compare with.
        d.copied[r] = d.changed[r] && d.same[r];
        if (d.copied[r]) {
            if (d.copies.size() < rows * rowBytes)
                d.copies.resize(rows * rowBytes);
            std::memcpy(d.copies.data() + r * rowBytes,
                        m_memory->bytes.data() + r * static_cast<size_t>(m_memory->pitch), rowBytes);
        }
    }
    std::swap(d.now, d.before);
    d.now.Clear();
    d.settled = false;
}

void DirectDrawSurface::DeviceWrote(int32_t top, int32_t bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, static_cast<int32_t>(m_memory->height));
    if (top >= bottom || (m_caps & DDSCAPS_PRIMARYSURFACE))
        return;
    const RECT rows{0, top, static_cast<int32_t>(m_memory->width), bottom};
    Wrote(&rows);
}

HRESULT DirectDrawSurface::TakeLock(const RECT* rect, DDSURFACEDESC* desc, uint32_t flags)
{
    if (!desc || desc->dwSize != kDDSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    if (m_lost)
        return DDERR_SURFACELOST;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    const RECT bounds{0, 0, static_cast<int32_t>(m_memory->width), static_cast<int32_t>(m_memory->height)};
    if (rect && (Empty(*rect) || !Inside(*rect, bounds)))
        return DDERR_INVALIDRECT;
    m_owner->SourceChanges(this);
    if (rect)
        OwnRows(rect->top, rect->bottom);
    else
        OwnAllRows();
    FillDesc(desc, m_memory->width, m_memory->height, m_memory->pitch, m_memory->format, m_caps);
    desc->dwFlags |= DDSD_LPSURFACE;
    uint8_t* base = m_memory->bytes.data();
    if (rect)
        base += static_cast<ptrdiff_t>(rect->top) * m_memory->pitch +
                static_cast<ptrdiff_t>(rect->left) * BytesPerPixel(m_memory->format);
    desc->lpSurface = base;
    m_locked = true;
    m_lockWrites = (flags & DDLOCK_READONLY) == 0;
    return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(const RECT* rect)
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    m_locked = false;
    if (!m_lockWrites)
        return DD_OK;
    if (!rect) {
        Wrote(nullptr);
        Present();
        return DD_OK;
    }
    const RECT rows{0, std::max(rect->top, 0), static_cast<int32_t>(m_memory->width),
                    std::min(rect->bottom, static_cast<int32_t>(m_memory->height))};
    if (rows.top < rows.bottom) {
        Wrote(&rows);
        Present(&rows);
    }
    return DD_OK;
}

void DirectDrawSurface::Wrote(const RECT* rows, bool drawn)
{
    // Written otherwise than by the device's drawings: those rows are like no other time's.
    if (m_drawn && !drawn && (!rows || rows->top < rows->bottom)) {
        static std::atomic<uint64_t> writes{0};
        const uint64_t write = ++writes;
        m_drawn->now.Add(rows ? rows->top : 0, rows ? rows->bottom : static_cast<int32_t>(m_memory->height), &write,
                         sizeof write);
        m_drawn->settled = false;
    }
    if (!rows) {
        m_writtenKnown = false;
    } else if (m_writtenKnown && rows->top < rows->bottom) {
        m_writtenTop = m_writtenTop < m_writtenBottom ? std::min(m_writtenTop, rows->top) : rows->top;
        m_writtenBottom = std::max(m_writtenBottom, rows->bottom);
    }
    // A primary's picture is not the blit it held any more; nor is a back buffer's, written in rows
    // not known (a row written so could come out as its front holds it, and not count as changed).
    if (m_caps & DDSCAPS_PRIMARYSURFACE)
        m_holds = HeldBlit{};
    else if (!rows)
        m_pending = HeldBlit{};
    if (m_backBuffer)
        m_backBuffer->m_frontRowsKnown = false; // the front changed under its back buffer
    if (!m_frontOf)
        return;
    if (rows && rows->top < rows->bottom) {
        m_offBlitTop = m_offBlitTop < m_offBlitBottom ? std::min(m_offBlitTop, rows->top) : rows->top;
        m_offBlitBottom = std::max(m_offBlitBottom, rows->bottom);
    }
    if (!rows) {
        m_frontRowsKnown = false;
    } else if (m_frontRowsTop >= m_frontRowsBottom) {
        m_frontRowsTop = rows->top;
        m_frontRowsBottom = rows->bottom;
    } else {
        m_frontRowsTop = std::min(m_frontRowsTop, rows->top);
        m_frontRowsBottom = std::max(m_frontRowsBottom, rows->bottom);
    }
}

bool DirectDrawSurface::CopyChangedRows(const BlitPlan& plan, RECT& changed)
{
    // A primary's own pixels are what its window shows.
    const bool shown = (m_caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (!(shown || (m_frontOf && m_frontRowsKnown)) || plan.keyed || plan.converted)
        return false;
    const SurfaceMemory& front = shown ? *m_memory : *m_frontOf->m_memory;
    SurfaceMemory& dst = *m_memory;
    if (front.bytes.size() != dst.bytes.size() || front.pitch != dst.pitch || !SameFormat(front.format, dst.format))
        return false;
    const RECT& to = plan.drawn;
    OwnRows(to.top, to.bottom);
    if (!shown)
        m_frontOf->OwnRows(to.top, to.bottom);
    const bool wholeRows = to.left == 0 && to.right == static_cast<int32_t>(dst.width);
    // The rows go in bands side by side on the processor's cores; each band finds its own rows that
    // differ from the front, and the first and last of them are kept.
    struct Rows {
        const BlitPlan& plan;
        const SurfaceMemory& front;
        SurfaceMemory& dst;
        size_t length;
        int32_t frontRowsTop, frontRowsBottom;
        std::atomic<int32_t> top, bottom; // the rows of the blit that differ from the front

        static void Compare(void* context, int32_t first, int32_t end)
        {
            Rows& r = *static_cast<Rows*>(context);
            const BlitPlan& plan = r.plan;
            // A stretched row is made into a row of this band's own, which stays in the processor's
            // nearest cache: made and compared at once where the vectors can, then copied if it differs.
            // It lives as long as the present (one kept per thread would outlive a forked child's threads).
            std::vector<uint8_t> made(plan.Straight() ? 0 : r.length);
            int32_t lastSource = -1;
            int32_t top = plan.drawn.bottom, bottom = plan.drawn.top;
            int64_t copied = 0;
            for (int32_t y = first; y < end; ++y) {
                const int32_t sy = plan.SourceRow(y);
                const ptrdiff_t at = static_cast<ptrdiff_t>(y) * r.dst.pitch + static_cast<ptrdiff_t>(plan.drawn.left) * plan.db;
                uint8_t* to = r.dst.bytes.data() + at;
                const uint8_t* shown = r.front.bytes.data() + at;
                // Outside the rows where the back buffer may differ from the front, it holds the front's
                // pixels already: only what differs is copied.
                const bool keepSame = y < r.frontRowsTop || y >= r.frontRowsBottom;
                bool differs = false;
                if (plan.Straight()) {
                    differs = CopyIfChanged(to, plan.StraightRow(sy), shown, r.length, keepSame);
                } else if (sy == lastSource) {
                    // The row above took the same source row: the row made then serves again.
                    differs = CopyIfChanged(to, made.data(), shown, r.length, keepSame);
                } else if (plan.MakeComparedRow(sy, made.data(), shown, differs)) {
                    if (differs || !keepSame)
                        std::memcpy(to, made.data(), r.length);
                } else {
                    plan.MakeRow(sy, made.data());
                    differs = CopyIfChanged(to, made.data(), shown, r.length, keepSame);
                }
                lastSource = sy;
                if (differs || !keepSame)
                    ++copied;
                if (differs) {
                    top = std::min(top, y);
                    bottom = y + 1;
                }
            }
            gBlockRows += static_cast<uint64_t>(copied);
            if (top < bottom) {
                for (int32_t seen = r.top.load(); top < seen && !r.top.compare_exchange_weak(seen, top);) {
                }
                for (int32_t seen = r.bottom.load(); bottom > seen && !r.bottom.compare_exchange_weak(seen, bottom);) {
                }
            }
        }
    };
    Rows rows{plan,
              front,
              dst,
              static_cast<size_t>(plan.row.count) * plan.db,
              shown ? 0 : m_frontRowsTop,
              shown ? 0 : m_frontRowsBottom,
              {to.bottom},
              {to.top}};
    // A small blit (the cursor's area) costs less than waking the band threads.
    if (static_cast<int64_t>(to.bottom - to.top) * plan.row.count >= kSharedBlitPixels)
        Vyrn::DrawInRowBands(to.top, to.bottom, &Rows::Compare, &rows);
    else
        Rows::Compare(&rows, to.top, to.bottom);
    int32_t top = rows.top.load(), bottom = rows.bottom.load();
    changed = top < bottom ? RECT{to.left, top, to.right, bottom} : RECT{0, 0, 0, 0};
    if (shown) {
        if (top < bottom)
            Wrote(&changed);
    } else if (wholeRows) {
        // The rows the blit covered now differ from the front only where it found them differing.
        if (m_frontRowsTop < m_frontRowsBottom && (m_frontRowsTop < to.top || m_frontRowsBottom > to.bottom)) {
            const int32_t keptTop = m_frontRowsTop < to.top ? m_frontRowsTop : to.bottom;
            const int32_t keptBottom = m_frontRowsBottom > to.bottom ? m_frontRowsBottom : to.top;
            top = std::min(top, keptTop);
            bottom = std::max(bottom, keptBottom);
        }
        m_frontRowsTop = top < bottom ? top : 0;
        m_frontRowsBottom = top < bottom ? bottom : 0;
    } else if (top < bottom) {
        const RECT changed{0, top, 0, bottom};
        Wrote(&changed);
    }
    return true;
}

bool DirectDrawSurface::CopyWrittenRows(const BlitPlan& plan, DirectDrawSurface& source, RECT& changed)
{
    const bool primary = (m_caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (!(primary || (m_frontOf && m_frontRowsKnown)) || plan.keyed || plan.converted)
        return false;
    source.SettleDrawn();
    // The picture shown holds this same blit from the source as it was then, and every write to the
    // source since said which rows it wrote.
    const HeldBlit& held = primary ? m_holds : m_frontOf->m_holds;
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (held.source != source.m_serial || !same(held.s, plan.s) || !same(held.d, plan.d) ||
        !same(held.drawn, plan.drawn) || !source.m_writtenKnown || source.m_shownOn != m_serial)
        return false;
    // The destination rows that take a source row written since: row y takes source row
    // s.top + (y - d.top) * sh / dh (rounded down).
    const RECT& to = plan.drawn;
    const int64_t sh = plan.s.bottom - plan.s.top, dh = plan.d.bottom - plan.d.top;
    const auto firstTaking = [&](int64_t sourceRow) {
        const int64_t n = (sourceRow - plan.s.top) * dh;
        return plan.d.top + (n <= 0 ? 0 : (n + sh - 1) / sh);
    };
    int64_t top = to.bottom, bottom = to.top;
    const int32_t wTop = std::max(source.m_writtenTop, plan.s.top), wBottom = std::min(source.m_writtenBottom, plan.s.bottom);
    if (wTop < wBottom) {
        top = std::max<int64_t>(firstTaking(wTop), to.top);
        bottom = std::min<int64_t>(firstTaking(wBottom), to.bottom);
    }
    const int64_t takenTop = top, takenBottom = bottom;
    // A back buffer also takes again the rows in which it may differ from its front.
    if (!primary && m_frontRowsTop < m_frontRowsBottom) {
        const int64_t a = std::max(m_frontRowsTop, to.top), b = std::min(m_frontRowsBottom, to.bottom);
        if (a < b) {
            top = top < bottom ? std::min(top, a) : a;
            bottom = std::max(bottom, b);
        }
    }
    const bool wholeRows = to.left == 0 && to.right == static_cast<int32_t>(m_memory->width);
    changed = RECT{0, 0, 0, 0};
    if (top < bottom)
        changed = RECT{to.left, static_cast<int32_t>(top), to.right, static_cast<int32_t>(bottom)};
    if (top < bottom && !(!primary && DeferRows(plan, source, changed.top, changed.bottom))) {
        if (wholeRows)
            ForgetRows(changed.top, changed.bottom);
        else
            OwnRows(changed.top, changed.bottom);
        struct Rows {
            const BlitPlan& plan;
            SurfaceMemory& dst;
            size_t length;
            static void Make(void* context, int32_t first, int32_t end)
            {
                const Rows& r = *static_cast<const Rows*>(context);
                const BlitPlan& plan = r.plan;
                const uint8_t* last = nullptr;
                int32_t lastSource = -1;
                for (int32_t y = first; y < end; ++y) {
                    const int32_t sy = plan.SourceRow(y);
                    uint8_t* row = r.dst.bytes.data() + static_cast<ptrdiff_t>(y) * r.dst.pitch +
                                   static_cast<ptrdiff_t>(plan.drawn.left) * plan.db;
                    // Rows that take the same source row come out the same.
                    if (sy == lastSource)
                        std::memcpy(row, last, r.length);
                    else
                        plan.MakeRow(sy, row);
                    last = row;
                    lastSource = sy;
                }
            }
        };
        Rows rows{plan, *m_memory, static_cast<size_t>(plan.row.count) * plan.db};
        if ((bottom - top) * plan.row.count >= kSharedBlitPixels)
            Vyrn::DrawInRowBands(changed.top, changed.bottom, &Rows::Make, &rows);
        else
            Rows::Make(&rows, changed.top, changed.bottom);
        gBlockRows += static_cast<uint64_t>(changed.bottom - changed.top);
    }
    if (primary) {
        if (top < bottom)
            Wrote(&changed);
    } else if (wholeRows && m_pending.source == 0) {
        // The first blit since the flip: the front holds this blit as the source was one blit ago, but
        // in the rows written after its blit (`m_offBlit...` of the front). The rows rewritten now hold
        // what the front holds, but for those that take source rows written since and those: only they
        // may differ now, with any row outside the blit that could before.
        const DirectDrawSurface& front = *m_frontOf;
        int64_t mayTop = takenTop, mayBottom = takenBottom;
        const auto take = [&](int64_t a, int64_t b) {
            if (a >= b)
                return;
            mayTop = mayTop < mayBottom ? std::min(mayTop, a) : a;
            mayBottom = std::max(mayBottom, b);
        };
        take(front.m_offBlitTop, front.m_offBlitBottom);
        if (m_frontRowsTop < to.top || m_frontRowsBottom > to.bottom)
            take(m_frontRowsTop, m_frontRowsBottom);
        m_frontRowsTop = mayTop < mayBottom ? static_cast<int32_t>(mayTop) : 0;
        m_frontRowsBottom = mayTop < mayBottom ? static_cast<int32_t>(mayBottom) : 0;
    } else if (top < bottom) {
        // The rows written may now differ from the front, with those that did.
        const RECT rows{0, changed.top, 0, changed.bottom};
        Wrote(&rows);
    }
    HoldBlit(plan, source);
    return true;
}

void DirectDrawSurface::HoldBlit(const BlitPlan& plan, DirectDrawSurface& source)
{
    const bool primary = (m_caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (!primary && !m_frontOf)
        return;
    HeldBlit& held = primary ? m_holds : m_pending;
    // What the blit wrote holds it: no row written after it yet.
    m_offBlitTop = m_offBlitBottom = 0;
    held.source = source.m_serial;
    held.s = plan.s;
    held.d = plan.d;
    held.drawn = plan.drawn;
    source.ShownDrawn();
    source.m_shownOn = m_serial;
    source.m_writtenKnown = true;
    source.m_writtenTop = source.m_writtenBottom = 0;
}

bool DirectDrawSurface::IsLocked() const { return m_locked; }

HRESULT DirectDrawSurface::Blt(const RECT* destRect, DirectDrawSurface* source, const RECT* srcRect, uint32_t flags,
                               const DDBLTFX* fx)
{
    Vyrn::DrawHeldRows();
    if (!source)
        return DDERR_INVALIDPARAMS;
    if (fx && fx->dwSize != kDDBltFxSize)
        return DDERR_INVALIDPARAMS;
    if (m_lost || source->m_lost)
        return DDERR_SURFACELOST;
    if (m_locked || source->m_locked)
        return DDERR_SURFACEBUSY;
    const SurfaceMemory& src = *source->m_memory;
    SurfaceMemory& dst = *m_memory;
    const uint32_t sb = BytesPerPixel(src.format);
    const uint32_t db = BytesPerPixel(dst.format);
    if ((sb != 2 && sb != 4) || (db != 2 && db != 4))
        return DDERR_UNSUPPORTED;

    const RECT srcBounds{0, 0, static_cast<int32_t>(src.width), static_cast<int32_t>(src.height)};
    const RECT dstBounds{0, 0, static_cast<int32_t>(dst.width), static_cast<int32_t>(dst.height)};
    const RECT s = srcRect ? *srcRect : srcBounds;
    const RECT d = destRect ? *destRect : dstBounds;
    if (Empty(s) || !Inside(s, srcBounds) || Empty(d))
        return DDERR_INVALIDRECT;
    RECT drawn = d;
    HWND clipWindow = nullptr;
    if (m_clipper && m_clipper->GetHWnd(&clipWindow) == DD_OK && IsWindow(clipWindow)) {
        RECT client;
        GetClientRect(clipWindow, &client);
        POINT origin;
        ClientToScreen(clipWindow, &origin);
        const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
        drawn = Intersect(Intersect(d, onScreen), dstBounds);
        if (Empty(drawn))
            return DD_OK;
    } else if (!Inside(d, dstBounds)) {
        return DDERR_INVALIDRECT;
    }

    const bool useKey = (flags & DDBLT_KEYSRC) != 0 && source->m_hasSrcKey;
    m_owner->SourceChanges(this);
    if (source == this)
        OwnAllRows();
    else
        source->OwnRows(s.top, s.bottom);
    // A blit within one surface reads from a copy, so overlapping rectangles come out whole.
    std::vector<uint8_t> copy;
    const uint8_t* srcBytes = src.bytes.data();
    if (source == this) {
        copy.assign(src.bytes.data(), src.bytes.data() + src.bytes.size());
        srcBytes = copy.data();
    }
    const BlitPlan plan = MakeBlitPlan(srcBytes, src.pitch, src.format, dst.format, s, d, drawn, useKey,
                                       source->m_srcKey.dwColorSpaceLowValue, source->m_srcKey.dwColorSpaceHighValue);
    RECT changed;
    if (source != this && CopyWrittenRows(plan, *source, changed)) {
        Present(&changed);
        return DD_OK;
    }
    if (source != this && CopyChangedRows(plan, changed)) {
        HoldBlit(plan, *source);
        // A primary's window gets only the rows that changed (none: the picture is shown again).
        Present(&changed);
        return DD_OK;
    }
    if (!useKey && drawn.left == 0 && drawn.right == static_cast<int32_t>(dst.width))
        ForgetRows(drawn.top, drawn.bottom);
    else
        OwnRows(drawn.top, drawn.bottom);
    // Rows that take the same source row come out the same, unless the key leaves the old pixels showing.
    const uint8_t* lastRow = nullptr;
    int32_t lastSource = -1;
    const size_t length = static_cast<size_t>(plan.row.count) * db;
    for (int32_t y = drawn.top; y < drawn.bottom; ++y) {
        const int32_t sy = plan.SourceRow(y);
        uint8_t* dstRow = dst.bytes.data() + static_cast<ptrdiff_t>(y) * dst.pitch + static_cast<ptrdiff_t>(drawn.left) * db;
        if (sy == lastSource && !useKey)
            std::memcpy(dstRow, lastRow, length);
        else
            plan.MakeRow(sy, dstRow);
        lastRow = dstRow;
        lastSource = sy;
    }
    if ((m_caps & DDSCAPS_PRIMARYSURFACE) || m_frontOf)
        gBlockRows += static_cast<uint64_t>(drawn.bottom - drawn.top);
    Wrote(&drawn);
    Present(&drawn);
    return DD_OK;
}

HRESULT DirectDrawSurface::Flip(DirectDrawSurface*, uint32_t)
{
    Vyrn::DrawHeldRows();
    if (!m_backBuffer)
        return DDERR_NOTFLIPPABLE;
    if (m_lost || m_backBuffer->m_lost)
        return DDERR_SURFACELOST;
    if (m_locked || m_backBuffer->m_locked)
        return DDERR_SURFACEBUSY;
    std::lock_guard<std::recursive_mutex> lock(m_owner->m_rowsMutex);
    DirectDrawSurface& back = *m_backBuffer;
    SurfaceMemory& next = *back.m_memory; // the picture to show
    const SurfaceMemory& shown = *m_memory;
    const int32_t width = static_cast<int32_t>(shown.width), height = static_cast<int32_t>(shown.height);
    const bool sameLayout = next.bytes.size() == shown.bytes.size() && next.pitch == shown.pitch &&
                            SameFormat(next.format, shown.format);
    // The rows that differ from the picture shown: known already when every write to the back buffer
    // since the last flip kept count of them; else compared (a row either block leaves to the window's
    // surface read there).
    RECT changed{0, 0, width, 0};
    bool whole = false;
    if (back.m_frontRowsKnown) {
        changed.top = back.m_frontRowsTop;
        changed.bottom = back.m_frontRowsBottom;
    } else if (sameLayout) {
        back.OwnPendingRows();
        // A row the window's surface holds widened is compared as the block's own.
        if (!DirectFormat(shown.format)) {
            back.OwnAllRows();
            OwnAllRows();
        }
        const PresentSurface held = next.Lazy() || shown.Lazy()
                                        ? ShownPresentSurface(m_owner->m_watchedWindow, width, height)
                                        : PresentSurface{};
        const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel(shown.format);
        const auto differs = [&](int32_t y) { return std::memcmp(RowIn(next, held, y), RowIn(shown, held, y), rowBytes) != 0; };
        int32_t top = 0, bottom = height;
        while (top < bottom && !differs(top))
            ++top;
        while (bottom > top && !differs(bottom - 1))
            --bottom;
        changed.top = top;
        changed.bottom = bottom;
    } else {
        whole = true;
        changed.bottom = height;
    }
    // Full screen in the window's own surface one to one: the changed rows are written there once, a
    // row the blit left pending made there straight from its source, and the new front leaves them to
    // that surface. Otherwise the new front holds all its rows, and is presented.
    const HWND window = PresentWindow();
    PresentSurface target;
    if (!whole && sameLayout && (m_owner->m_level & DDSCL_FULLSCREEN) && WindowRowsFormat(shown.format))
        target = DirectPresentSurface(window, width, height, PresentFormat{});
    if (target.pixels) {
        WriteRowsToWindow(next, next.pendingSource ? next.pendingSource->m_memory : nullptr, target, changed.top,
                          changed.bottom);
        for (int32_t y = next.pendingTop; y < next.pendingBottom; ++y) {
            uint8_t& state = next.rowState[static_cast<size_t>(y)];
            if (state & kRowPending)
                state = kRowInWindow;
        }
        next.Settle();
        m_owner->WatchWindowSurface(window);
    } else {
        back.OwnAllRows();
    }
    std::swap(m_memory, back.m_memory);
    // The new front holds the blit its back buffer held, but in the rows written after it.
    m_holds = back.m_pending;
    m_offBlitTop = back.m_offBlitTop;
    m_offBlitBottom = back.m_offBlitBottom;
    back.m_pending = HeldBlit{};
    back.m_offBlitTop = back.m_offBlitBottom = 0;
    if (target.pixels)
        ShowPresentRows(window, changed.top, changed.bottom);
    else if (whole)
        Present();
    else
        Present(&changed);
    // The two pictures now differ in those rows only.
    back.m_frontRowsKnown = true;
    back.m_frontRowsTop = changed.top;
    back.m_frontRowsBottom = changed.bottom;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(const DDSCAPS* caps, DirectDrawSurface** out)
{
    if (!caps || !out)
        return DDERR_INVALIDPARAMS;
    DDSCAPS2 caps2;
    caps2.dwCaps = caps->dwCaps;
    return GetAttachedSurface(&caps2, out);
}

HRESULT DirectDrawSurface::GetAttachedSurface(const DDSCAPS2* caps, DirectDrawSurface** out)
{
    if (!caps || !out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const HRESULT forced = Config().attachedSurfaceResult;
    if (DdFailed(forced))
        return forced;
    if (!m_backBuffer || (caps->dwCaps & ~(DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE)) != 0 ||
        !(caps->dwCaps & DDSCAPS_BACKBUFFER))
        return DDERR_NOTFOUND;
    m_backBuffer->AddRef();
    *out = m_backBuffer;
    return DD_OK;
}

HRESULT DirectDrawSurface::SetColorKey(uint32_t flags, const DDCOLORKEY* key)
{
    if (flags != DDCKEY_SRCBLT)
        return DDERR_UNSUPPORTED;
    m_hasSrcKey = key != nullptr;
    if (key)
        m_srcKey = *key;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetColorKey(uint32_t flags, DDCOLORKEY* key) const
{
    if (flags != DDCKEY_SRCBLT || !key)
        return DDERR_INVALIDPARAMS;
    if (!m_hasSrcKey)
        return DDERR_NOTFOUND;
    *key = m_srcKey;
    return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(DirectDrawClipper* clipper)
{
    if (clipper)
        clipper->AddRef();
    if (m_clipper)
        m_clipper->Release();
    m_clipper = clipper;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetDC(TextSurface* dc)
{
    Vyrn::DrawHeldRows();
    if (!dc)
        return DDERR_INVALIDPARAMS;
    const uint32_t bytes = BytesPerPixel(m_memory->format);
    if (bytes != 2 && bytes != 4)
        return DDERR_UNSUPPORTED;
    if (m_lost)
        return DDERR_SURFACELOST;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    m_owner->SourceChanges(this);
    OwnAllRows();
    dc->mBits = m_memory->bytes.data();
    dc->m_width = static_cast<int32_t>(m_memory->width);
    dc->m_height = static_cast<int32_t>(m_memory->height);
    dc->m_pitch = m_memory->pitch;
    dc->m_bytesPerPixel = static_cast<int32_t>(bytes);
    dc->m_redMask = m_memory->format.dwRBitMask;
    dc->m_greenMask = m_memory->format.dwGBitMask;
    dc->m_blueMask = m_memory->format.dwBBitMask;
    Wrote(nullptr);
    m_locked = true;
    m_lockWrites = true;
    return DD_OK;
}

HRESULT DirectDrawSurface::ReleaseDC(const TextSurface*)
{
    return Unlock(nullptr);
}

HRESULT DirectDrawSurface::IsLost() const { return m_lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT DirectDrawSurface::Restore()
{
    m_lost = false;
    if (m_backBuffer)
        m_backBuffer->m_lost = false;
    return DD_OK;
}

void DirectDrawSurface::MarkLost()
{
    m_lost = true;
    if (m_backBuffer)
        m_backBuffer->m_lost = true;
}

HWND DirectDrawSurface::PresentWindow() const
{
    HWND window = nullptr;
    if (!m_clipper || m_clipper->GetHWnd(&window) != DD_OK)
        window = m_owner->m_window;
    return window;
}

// What is written to the primary surface shows in the window.
void DirectDrawSurface::Present(const RECT* changed)
{
    if (!(m_caps & DDSCAPS_PRIMARYSURFACE))
        return;
    const HWND window = PresentWindow();
    if (!IsWindow(window))
        return;
    const RECT bounds{0, 0, static_cast<int32_t>(m_memory->width), static_cast<int32_t>(m_memory->height)};
    RECT shown = bounds;
    if (!(m_owner->m_level & DDSCL_FULLSCREEN)) {
        RECT client;
        GetClientRect(window, &client);
        POINT origin;
        ClientToScreen(window, &origin);
        shown = Intersect(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}, bounds);
    }
    PresentFormat format;
    format.bitsPerPixel = static_cast<int32_t>(m_memory->format.dwRGBBitCount);
    format.redMask = m_memory->format.dwRBitMask;
    format.greenMask = m_memory->format.dwGBitMask;
    format.blueMask = m_memory->format.dwBBitMask;
    if (format.bitsPerPixel != 16 && format.bitsPerPixel != 32)
        return;
    if (m_memory->Lazy()) {
        // Rows the window's surface holds for the front: a changed part goes straight there, the rows
        // written (its own) copied; any other present takes the whole front, which holds them first.
        std::lock_guard<std::recursive_mutex> lock(m_owner->m_rowsMutex);
        const PresentSurface target = changed && (m_owner->m_level & DDSCL_FULLSCREEN) && WindowRowsFormat(m_memory->format)
                                          ? DirectPresentSurface(window, bounds.right, bounds.bottom, PresentFormat{})
                                          : PresentSurface{};
        if (target.pixels) {
            const RECT c = Intersect(*changed, bounds);
            const bool direct = DirectFormat(m_memory->format);
            std::optional<Widening> widening;
            if (!direct)
                widening.emplace(m_memory->format);
            for (int32_t y = c.top; y < c.bottom; ++y) {
                if (m_memory->State(y))
                    continue;
                uint8_t* out = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + c.left * 4;
                const uint8_t* own = m_memory->bytes.data() + static_cast<ptrdiff_t>(y) * m_memory->pitch;
                if (direct)
                    std::memcpy(out, own + c.left * 4, static_cast<size_t>(c.right - c.left) * 4);
                else
                    WidenRow(reinterpret_cast<uint32_t*>(out), reinterpret_cast<const uint16_t*>(own) + c.left,
                             c.right - c.left, *widening);
                ++gWindowRows;
            }
            ShowPresentRows(window, c.top, c.bottom);
            return;
        }
        OwnAllRows();
    }
    PresentPixels(window, m_memory->bytes.data(), m_memory->pitch, format, shown, changed);
    const RECT sent = changed ? Intersect(*changed, shown) : shown;
    gWindowRows += static_cast<uint64_t>(sent.bottom - sent.top);
}

void DirectDrawSurface::OwnRows(int32_t top, int32_t bottom)
{
    SurfaceMemory& m = *m_memory;
    if (!m.Lazy())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_owner->m_rowsMutex);
    top = std::max(top, m.lazyTop);
    bottom = std::min(bottom, m.lazyBottom);
    if (top >= bottom)
        return;
    const PresentSurface held = ShownPresentSurface(m_owner->m_watchedWindow, static_cast<int32_t>(m.width),
                                                    static_cast<int32_t>(m.height));
    MakeRowsOwn(m, m.pendingSource ? m.pendingSource->m_memory : nullptr, held, top, bottom);
}

void DirectDrawSurface::ForgetRows(int32_t top, int32_t bottom)
{
    SurfaceMemory& m = *m_memory;
    if (!m.Lazy())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_owner->m_rowsMutex);
    top = std::max(top, m.lazyTop);
    bottom = std::min(bottom, m.lazyBottom);
    for (int32_t y = top; y < bottom; ++y)
        m.rowState[static_cast<size_t>(y)] = 0;
    m.Settle();
}

void DirectDrawSurface::OwnAllRows() { OwnRows(0, static_cast<int32_t>(m_memory->height)); }

void DirectDrawSurface::OwnPendingRows()
{
    if (m_memory->Pending())
        OwnRows(m_memory->pendingTop, m_memory->pendingBottom);
}

bool DirectDrawSurface::DeferRows(const BlitPlan& plan, DirectDrawSurface& source, int32_t top, int32_t bottom)
{
    SurfaceMemory& m = *m_memory;
    if (!m_frontOf || plan.keyed || plan.converted || !WindowRowsFormat(m.format) ||
        !(m_owner->m_level & DDSCL_FULLSCREEN) || &source == this || source.m_frontOf || source.m_backBuffer ||
        (source.m_caps & DDSCAPS_PRIMARYSURFACE))
        return false;
    const HWND window = m_frontOf->PresentWindow();
    if (!DirectPresentSurface(window, static_cast<int32_t>(m.width), static_cast<int32_t>(m.height), PresentFormat{}).pixels)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_owner->m_rowsMutex);
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // Rows pending from another blit are made first; from this one (its source unwritten since) they stay.
    if (m.Pending() && (m.pendingSource != &source || !same(m.pendingS, plan.s) || !same(m.pendingD, plan.d) ||
                        !same(m.pendingDrawn, plan.drawn)))
        OwnPendingRows();
    const bool wholeRows = plan.drawn.left == 0 && plan.drawn.right == static_cast<int32_t>(m.width);
    if (m.rowState.empty())
        m.rowState.assign(m.height, 0);
    for (int32_t y = top; y < bottom; ++y) {
        uint8_t& state = m.rowState[static_cast<size_t>(y)];
        state = wholeRows ? kRowPending : static_cast<uint8_t>(state | kRowPending);
    }
    m.lazyTop = m.Lazy() ? std::min(m.lazyTop, top) : top;
    m.lazyBottom = std::max(m.lazyBottom, bottom);
    m.pendingTop = m.Pending() ? std::min(m.pendingTop, top) : top;
    m.pendingBottom = std::max(m.pendingBottom, bottom);
    m.pendingSource = &source;
    m.pendingS = plan.s;
    m.pendingD = plan.d;
    m.pendingDrawn = plan.drawn;
    m_owner->WatchWindowSurface(window);
    return true;
}

// ---- DirectDraw object ------------------------------------------------------------------------------

DirectDraw::~DirectDraw()
{
    if (m_watchedWindow)
        SetPresentSurfaceKeeper(m_watchedWindow, nullptr, this);
    --gLiveObjects;
}

void DirectDraw::SourceChanges(DirectDrawSurface* surface)
{
    if (!m_primary || !m_primary->m_backBuffer)
        return;
    for (DirectDrawSurface* block : {m_primary, m_primary->m_backBuffer})
        if (block->m_memory->pendingSource == surface)
            block->OwnPendingRows();
}

void DirectDraw::KeepRows(void* context)
{
    auto* self = static_cast<DirectDraw*>(context);
    if (!self->m_primary)
        return;
    self->m_primary->OwnAllRows();
    if (self->m_primary->m_backBuffer)
        self->m_primary->m_backBuffer->OwnAllRows();
}

void DirectDraw::WatchWindowSurface(HWND window)
{
    // Asked every time: a window made after another may have its handle.
    if (m_watchedWindow && window != m_watchedWindow)
        SetPresentSurfaceKeeper(m_watchedWindow, nullptr, this);
    SetPresentSurfaceKeeper(window, &DirectDraw::KeepRows, this);
    m_watchedWindow = window;
}

uint32_t DirectDraw::AddRef() { return ++m_refs; }

uint32_t DirectDraw::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0) {
        if ((m_level & DDSCL_FULLSCREEN) && IsWindow(m_window))
            SetWindowFullScreen(m_window, false);
        delete this;
    }
    return left;
}

HRESULT DirectDraw::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (iid.id == IID_IDirectDraw.id) {
        const HRESULT forced = Config().queryDirectDrawResult;
        if (DdFailed(forced))
            return forced;
    } else if (iid.id != IID_IDirectDraw7.id) {
        return DDERR_NOINTERFACE;
    }
    AddRef();
    *out = this;
    return DD_OK;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, uint32_t flags)
{
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0) || (exclusive && (flags & DDSCL_NORMAL)))
        return DDERR_INVALIDPARAMS;
    if (exclusive) {
        if (!IsWindow(window))
            return DDERR_NOHWND;
        const HRESULT forced = Config().exclusiveLevelResult;
        if (DdFailed(forced))
            return forced;
    }
    if ((m_level & DDSCL_FULLSCREEN) && !exclusive && IsWindow(m_window))
        SetWindowFullScreen(m_window, false);
    m_window = window;
    m_level = flags;
    if (exclusive)
        SetWindowFullScreen(window, true);
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel)
{
    if (!(m_level & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    const HRESULT forced = Config().displayModeResult;
    if (DdFailed(forced))
        return forced;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return DDERR_INVALIDMODE;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return DDERR_INVALIDMODE;
    m_modeWidth = width;
    m_modeHeight = height;
    m_modeBits = bitsPerPixel;
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode()
{
    m_modeWidth = m_modeHeight = m_modeBits = 0;
    return DD_OK;
}

DDPIXELFORMAT DirectDraw::DisplayFormat() const
{
    if (m_primary)
        return m_primary->m_memory->format;
    const DirectDrawTestConfig config = Config();
    if (!config.emulateModeDepth)
        return config.desktopFormat;
    switch (m_modeBits) {
    case 0: return config.desktopFormat;
    case 16: return MakeFormat(16, config.mode16Masks[0], config.mode16Masks[1], config.mode16Masks[2]);
    case 32: return MakeFormat(32, config.mode32Masks[0], config.mode32Masks[1], config.mode32Masks[2]);
    case 24: return MakeFormat(24, 0xFF0000, 0xFF00, 0xFF);
    default: return MakeFormat(m_modeBits, 0, 0, 0);
    }
}

HRESULT DirectDraw::MakeSurface(uint32_t flags, uint32_t width, uint32_t height, uint32_t backBuffers,
                                const DDPIXELFORMAT* format, uint32_t caps, DirectDrawSurface** out)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(flags & DDSD_CAPS))
        caps = DDSCAPS_OFFSCREENPLAIN;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY))
        return DDERR_INVALIDCAPS;
    const DirectDrawTestConfig config = Config();
    if (config.failSurfaceCaps && (caps & config.failSurfaceCaps) == config.failSurfaceCaps &&
        (config.failSurfaceWidth == 0 || config.failSurfaceWidth == width))
        return config.surfaceResult;

    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    if (m_level == 0)
        return DDERR_NOCOOPERATIVELEVELSET;
    DDPIXELFORMAT pixelFormat = DisplayFormat();
    if (primary) {
        if (m_primary)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (flags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        const bool flipping = (caps & DDSCAPS_FLIP) != 0;
        if (flipping && (!(caps & DDSCAPS_COMPLEX) || !(flags & DDSD_BACKBUFFERCOUNT) || backBuffers != 1))
            return DDERR_INVALIDCAPS;
        if (flipping && !(m_level & DDSCL_EXCLUSIVE))
            return DDERR_NOEXCLUSIVEMODE;
        width = m_modeWidth ? m_modeWidth : static_cast<uint32_t>(std::max(GetSystemMetrics(SM_CXSCREEN), 0));
        height = m_modeHeight ? m_modeHeight : static_cast<uint32_t>(std::max(GetSystemMetrics(SM_CYSCREEN), 0));
        if (!(caps & DDSCAPS_SYSTEMMEMORY))
            caps |= DDSCAPS_VIDEOMEMORY;
    } else {
        if (!(flags & DDSD_WIDTH) || !(flags & DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        if ((flags & DDSD_PIXELFORMAT) && format)
            pixelFormat = *format;
        if (!(caps & (DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY)))
            caps |= DDSCAPS_VIDEOMEMORY;
    }
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || pixelFormat.dwRGBBitCount == 0)
        return DDERR_INVALIDPARAMS;

    auto makeMemory = [&]() {
        auto* memory = new SurfaceMemory;
        memory->width = width;
        memory->height = height;
        memory->pitch = static_cast<int32_t>((width * BytesPerPixel(pixelFormat) + 3) & ~3u);
        memory->format = pixelFormat;
        memory->bytes.Allocate(static_cast<size_t>(memory->pitch) * height);
        return memory;
    };
    const uint64_t bytes = static_cast<uint64_t>((width * BytesPerPixel(pixelFormat) + 3) & ~3u) * height;
    const uint64_t videoBytes = (caps & DDSCAPS_VIDEOMEMORY) ? bytes * (primary && (caps & DDSCAPS_FLIP) ? 2 : 1) : 0;
    if (m_videoBytes + videoBytes > kVideoMemoryBytes)
        return DDERR_OUTOFVIDEOMEMORY;

    auto* surface = new DirectDrawSurface(this, makeMemory(), caps);
    if (caps & DDSCAPS_VIDEOMEMORY)
        m_videoBytes += bytes;
    if (primary) {
        m_primary = surface;
        if (caps & DDSCAPS_FLIP) {
            const uint32_t backCaps = (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
            auto* back = new DirectDrawSurface(this, makeMemory(), backCaps);
            if (backCaps & DDSCAPS_VIDEOMEMORY)
                m_videoBytes += bytes;
            back->m_frontOf = surface;
            surface->m_backBuffer = back;
            surface->m_caps |= DDSCAPS_FRONTBUFFER;
        }
    }
    *out = surface;
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, DirectDrawSurface** out, void*)
{
    if (!desc || desc->dwSize != kDDSurfaceDesc2Size)
        return DDERR_INVALIDPARAMS;
    return MakeSurface(desc->dwFlags, desc->dwWidth, desc->dwHeight, desc->dwBackBufferCount, &desc->ddpfPixelFormat,
                       desc->ddsCaps.dwCaps, out);
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC* desc, DirectDrawSurface** out, void*)
{
    if (!desc || desc->dwSize != kDDSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    return MakeSurface(desc->dwFlags, desc->dwWidth, desc->dwHeight, desc->dwBackBufferCount, &desc->ddpfPixelFormat,
                       desc->ddsCaps.dwCaps, out);
}

HRESULT DirectDraw::CreateClipper(uint32_t, DirectDrawClipper** out, void*)
{
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const HRESULT forced = Config().createClipperResult;
    if (DdFailed(forced))
        return forced;
    *out = new DirectDrawClipper;
    ++gLiveObjects;
    return DD_OK;
}

HRESULT DirectDraw::GetMonitorFrequency(uint32_t* hz)
{
    if (!hz)
        return DDERR_INVALIDPARAMS;
    const uint32_t rate = MonitorHz();
    if (rate == 0)
        return DDERR_UNSUPPORTED;
    *hz = rate;
    return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(uint32_t flags, void*)
{
    if (flags != DDWAITVB_BLOCKBEGIN)
        return DDERR_INVALIDPARAMS;
    const uint32_t rate = MonitorHz();
    const uint32_t period = 1000 / (rate ? rate : 60);
    const uint32_t now = TimeGetTime();
    plat::Sleep(period - now % period);
    return DD_OK;
}

// The window shows the primary's front picture at all times, which is what the system's dialogs draw
// over: there is no separate GDI surface to flip to.
HRESULT DirectDraw::FlipToGDISurface() { return DD_OK; }

HRESULT DirectDraw::GetAvailableVidMem(const DDSCAPS2* caps, uint32_t* total, uint32_t* free)
{
    if (!caps)
        return DDERR_INVALIDPARAMS;
    if (total)
        *total = static_cast<uint32_t>(kVideoMemoryBytes);
    if (free)
        *free = static_cast<uint32_t>(kVideoMemoryBytes - std::min(m_videoBytes, kVideoMemoryBytes));
    return DD_OK;
}

HRESULT DirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, uint32_t)
{
    if (!identifier)
        return DDERR_INVALIDPARAMS;
    *identifier = DDDEVICEIDENTIFIER2{};
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    const std::string name = std::string("sdl-") + (driver ? driver : "none");
    // The 3D device is our own code inside the program: the program file stands for the driver file,
    // so the 3D test reads the driver's date from it.
    std::snprintf(identifier->szDriver, sizeof identifier->szDriver, "%s", GetModuleFileName().c_str());
    std::snprintf(identifier->szDescription, sizeof identifier->szDescription, "Memory surfaces on SDL (%s)",
                  driver ? driver : "no video");
    // A stable identifier per driver name (FNV-1a), so a stored identifier recognises the same display.
    uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    identifier->guidDeviceIdentifier.data1 = hash;
    identifier->guidDeviceIdentifier.data2 = 0x5644; // "VD"
    return DD_OK;
}

// ---- Creation and tests -----------------------------------------------------------------------------

HRESULT DirectDrawCreate(const SurfaceGuid* device, DirectDraw** out, void* outer)
{
    if (!out || device || outer)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    const HRESULT forced = Config().createResult;
    if (DdFailed(forced))
        return forced;
    *out = new DirectDraw;
    ++gLiveObjects;
    return DD_OK;
}

HRESULT DirectDrawCreateEx(const SurfaceGuid* device, void** out, const IID& iid, void* outer)
{
    if (!out || device || outer)
        return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (iid.id != IID_IDirectDraw7.id)
        return DDERR_INVALIDPARAMS;
    const HRESULT forced = Config().createExResult;
    if (DdFailed(forced))
        return forced;
    *out = new DirectDraw;
    ++gLiveObjects;
    return DD_OK;
}

DirectDrawEntryPoints LookUpDirectDraw()
{
    const DirectDrawTestConfig config = Config();
    DirectDrawEntryPoints entries;
    if (config.hasCreate)
        entries.directDrawCreate = &DirectDrawCreate;
    if (config.hasCreateEx)
        entries.directDrawCreateEx = &DirectDrawCreateEx;
    return entries;
}

void SetDirectDrawTestConfig(const DirectDrawTestConfig& config)
{
    std::lock_guard<std::mutex> lock(gConfigMutex);
    gConfig = config;
}

void ResetDirectDrawTestConfig() { SetDirectDrawTestConfig(DirectDrawTestConfig{}); }

PresentRowCounts ReadPresentRowCounts()
{
    PresentRowCounts counts;
    counts.blockRows = gBlockRows.load();
    counts.windowRows = gWindowRows.load();
    return counts;
}

int32_t LiveDirectDrawObjects() { return gLiveObjects.load(); }

} // namespace plat
