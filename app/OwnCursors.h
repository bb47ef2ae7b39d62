#pragma once
// The application's two own mouse cursors: a pointing hand with the index finger raised and an open
// hand, 32 x 32 pixels in black and white, as the system's monochrome cursors take them (AND mask:
// 1 keeps the screen; XOR mask: 1 turns a black pixel white).
#include <cstdint>

namespace Vyrn {

struct MonochromeCursor {
    static constexpr int kSize = 32;
    int hotX = 0;
    int hotY = 0;
    // Rows from the top, 4 bytes each, the leftmost pixel in the highest bit.
    uint8_t andMask[kSize * kSize / 8] = {};
    uint8_t xorMask[kSize * kSize / 8] = {};
};

// Hot spot (11, 4) at the finger tip.
MonochromeCursor MakeHandCursor();
// Hot spot (15, 10).
MonochromeCursor MakeDragCursor();

} // namespace Vyrn
