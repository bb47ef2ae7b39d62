/*
 * Makes the two cursors from pictures written as text, one character for each pixel. Build turns a
 * picture into the AND and XOR masks, and the two public functions each give it a picture with its
 * hot spot. Nothing is kept between calls.
 */
#include "app/OwnCursors.h"

#include <cstring>

namespace Vyrn {

namespace {

// ' ' transparent, 'X' black outline, '.' white fill; rows not given are transparent.
constexpr const char* kHand[MonochromeCursor::kSize] = {
    "", "", "", "",
    "           XX",
    "          X..X",
    "          X..X",
    "          X..X",
    "          X..X",
    "          X..XXX",
    "          X..X..XXX",
    "          X..X..X..XX",
    "       XXXX..X..X..X.X",
    "       X..X........X..X",
    "       X..............X",
    "        X.............X",
    "        X.............X",
    "         X...........X",
    "         X...........X",
    "          X.........X",
    "          X.........X",
    "          XXXXXXXXXXX",
};

constexpr const char* kDrag[MonochromeCursor::kSize] = {
    "", "", "",
    "         XX XX XX",
    "        X..X..X..X",
    "        X..X..X..XXX",
    "        X..X..X..X..X",
    "        X..X..X..X..X",
    "        X..X..X..X..X",
    "        X..X..X..X..X",
    "    XX  X...........X",
    "   X..X X...........X",
    "   X...XX...........X",
    "    X...............X",
    "     X..............X",
    "      X............X",
    "       X...........X",
    "        X.........X",
    "        X.........X",
    "        XXXXXXXXXXX",
};

MonochromeCursor Build(const char* const* rows, int hotX, int hotY)
{
    MonochromeCursor cursor;
    cursor.hotX = hotX;
    cursor.hotY = hotY;
    // Starts fully transparent; the XOR mask is already zero from its initialiser.
    std::memset(cursor.andMask, 0xFF, sizeof(cursor.andMask));
    for (int y = 0; y < MonochromeCursor::kSize; ++y) {
        // Rows missing at the end of a picture's array are null pointers.
        const char* row = rows[y] ? rows[y] : "";
        for (int x = 0; x < MonochromeCursor::kSize && row[x]; ++x) {
            // Pixel (11, 4) lies in byte 4 * 4 + 1 = 17, with bit 0x80 >> 3 = 0x10.
            const int byte = y * 4 + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            if (row[x] == ' ')
                continue;
            // Black and white both clear the AND bit; white also sets the XOR bit.
            cursor.andMask[byte] &= static_cast<uint8_t>(~bit);
            if (row[x] == '.')
                cursor.xorMask[byte] |= bit;
        }
    }
    return cursor;
}

} // namespace

MonochromeCursor MakeHandCursor() { return Build(kHand, 11, 4); }

MonochromeCursor MakeDragCursor() { return Build(kDrag, 15, 10); }

} // namespace Vyrn
