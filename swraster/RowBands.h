#pragma once
// The rows of a large drawing shared out among the processor's cores. Each band of rows is drawn by one
// thread, the bands side by side, and the call returns once every row is drawn. A drawing whose pixels
// depend only on their own row's work comes out the same, bit for bit, however its rows are shared.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vyrn {

// Below this many pixels a drawing's rows cost less than sharing them out.
inline constexpr int64_t kSharedRowPixels = 8 * 1024;

// Draws rows [top, bottom) of one band; called once for each band.
using RowBandWork = void (*)(void* context, int32_t top, int32_t bottom);

// Calls `work` on bands that together cover rows [top, bottom), each row once. The bands go to the helper threads and the caller, each taking the
// next free band as it gets done. With one thread, with too few rows to share, or while another caller's
// bands are being drawn, the caller draws them all itself in one call.
void DrawInRowBands(int32_t top, int32_t bottom, RowBandWork work, void* context);

// How many threads draw bands, the caller included (1 to 8). By default the processors the program may
// run on (UsableProcessors), at most 8, counted at the first drawing; helper threads start on first use,
// stay for the program's life and sleep while they have no band to draw.
int RowBandThreads();
void SetRowBandThreads(int threads);

// The processors the program may run on now: those its scheduling affinity allows (the kernel's
// Cpus_allowed_list of the process), fewer when a control group's CPU quota (cgroup v2 cpu.max, the
// process's group and those above it) buys less time than that, a part of a processor counting as one.
int UsableProcessors();
// The same count from those texts: the allowed list ("0-3,6") and each group's cpu.max ("max 100000",
// "150000 100000"); an empty or unreadable list counts the processors the system has.
int CountProcessors(const std::string& allowedList, const std::vector<std::string>& quotas);

// Drawings held back to be drawn together. A frame is many small drawings, each too small to share
// out alone; held, their rows go out to the band threads in one sharing, and each band draws every held
// drawing's part of it in the order they were held. So each pixel meets the drawings in that order, and
// comes out as if they had been drawn one by one. Each thread holds its own.
//
// Draws rows [top, bottom) of one held drawing (`drawing` is the room HoldRows gave it).
using HeldRowsWork = void (*)(const void* drawing, int32_t top, int32_t bottom);

// The rows a held drawing writes: `height` rows of `rowBytes` bytes, `pitch` apart, from `bits`.
struct HeldTarget {
    uint8_t* bits;
    int32_t pitch;
    int32_t rowBytes;
    int32_t height;
};

// Room for a drawing of `size` bytes over rows [top, bottom), about `pixels` of them drawn, which `work`
// draws when the held drawings are. The room is aligned for any plain record and stays where it is until
// then; what is put there must need no destructor.
//
// With a `target`, the drawing writes only those rows of it, and its pixels follow from its record and
// from texels alone (TexelsChanged tells when those change). A scene's first drawings are mostly the
// same from one frame to the next (a still background): when they come again, byte for byte, over
// texels unchanged, and what they give does not depend on what lay under them, their rows are put back
// as they came out last time instead of drawn again.
void* HoldRows(int32_t top, int32_t bottom, int64_t pixels, HeldRowsWork work, size_t size,
               const HeldTarget* target = nullptr);

// Texels that held drawings may read have changed (a texture written, its palette changed, or one
// destroyed): no drawing is put back as it came out before.
void TexelsChanged();

// Whether unchanged first drawings are put back rather than drawn again (on by default).
void KeepUnchangedDrawings(bool on);
bool KeepsUnchangedDrawings();

// Draws every drawing this thread holds, in the order held, and lets them go. Whoever reads or writes
// pixels or texels a held drawing may touch calls it first.
void DrawHeldRows();

// This thread holds drawings not yet drawn.
bool HoldsRows();

} // namespace Vyrn
