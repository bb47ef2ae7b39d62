#pragma once
// The rows of a large drawing shared out among the processor's cores. Each band of rows is drawn by one
// thread, the bands side by side, and the call returns once every row is drawn. A drawing whose pixels
// depend only on their own row's work comes out the same, bit for bit, however its rows are shared.
#include <cstdint>

namespace Vyrn {

// Draws rows [top, bottom) of one band; called once for each band.
using RowBandWork = void (*)(void* context, int32_t top, int32_t bottom);

// Calls `work` on bands that together cover rows [top, bottom), each row once. The bands go to the helper threads and the caller, each taking the
// next free band as it gets done. With one thread, with too few rows to share, or while another caller's
// bands are being drawn, the caller draws them all itself in one call.
void DrawInRowBands(int32_t top, int32_t bottom, RowBandWork work, void* context);

// The helpers stay awake a little after a drawing, for the next one a frame is sure to ask for; this
// sends them to sleep at once (the display calls it once a frame is out).
void RestRowBandThreads();

// How many threads draw bands, the caller included (1 to 8). By default the processor's cores, at most
// 8; helper threads start on first use and stay for the program's life.
int RowBandThreads();
void SetRowBandThreads(int threads);

} // namespace Vyrn
