#pragma once
// Mouse cursors in place of the Windows ones: the system's shapes by their IDC_ numbers, monochrome
// cursors made from an AND and an XOR plane, the cursor shown over the window, and the show count.
// While SDL video runs the shown cursor is SDL's (made when first shown); headless the calls keep
// their state only, so tests can ask what would be shown.
//
// Call them on the thread that pumps the window's messages: SDL's cursors belong to it.
#include <cstdint>
#include <vector>

namespace plat {

struct CursorRecord;
using HCURSOR = CursorRecord*;

// The system cursors, Windows' numbers.
constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDC_IBEAM = 32513;
constexpr uintptr_t IDC_WAIT = 32514;
constexpr uintptr_t IDC_CROSS = 32515;
constexpr uintptr_t IDC_UPARROW = 32516;
constexpr uintptr_t IDC_SIZENWSE = 32642;
constexpr uintptr_t IDC_SIZENESW = 32643;
constexpr uintptr_t IDC_SIZEWE = 32644;
constexpr uintptr_t IDC_SIZENS = 32645;
constexpr uintptr_t IDC_SIZEALL = 32646;
constexpr uintptr_t IDC_NO = 32648;
constexpr uintptr_t IDC_HAND = 32649;
constexpr uintptr_t IDC_APPSTARTING = 32650;

// A system cursor (instance null). The same id gives the same handle; it is never destroyed. Null for
// an unknown id.
HCURSOR LoadCursor(void* instance, uintptr_t id);
// A monochrome cursor: planes of `height` rows of (width / 8) bytes, the leftmost pixel in the high
// bit. Per pixel: AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1 XOR 1 the
// screen inverted. Null for sizes that are not positive multiples of 8 wide, or a hot spot outside.
HCURSOR CreateCursor(void* instance, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane);
// Only for cursors made by CreateCursor; one being shown is taken off the screen first.
bool DestroyCursor(HCURSOR cursor);

// Shows the cursor over the window (null: no cursor at all). Returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The show count: the cursor is visible while it is 0 or more. Returns the new count.
int ShowCursor(bool show);
// Whether a cursor is on the screen now: one is set and the show count allows it.
bool IsCursorVisible();

// What a handle is, for tests and the software cursor.
struct CursorInfo {
    bool system = false;
    uintptr_t systemId = 0; // IDC_ number of a system cursor
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
};
bool GetCursorInfo(HCURSOR cursor, CursorInfo* info);
// The colour of one pixel of a monochrome cursor: 0 transparent, 1 black, 2 white, 3 inverted; -1 for
// a system cursor or outside.
int CursorPixel(HCURSOR cursor, int x, int y);

// The planes of a monochrome cursor, as CreateCursor takes them.
struct CursorPlanes {
    int width = 32;
    int height = 32;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
};
// From rows of text: 'X' black, '.' white, '~' inverted, anything else transparent; rows shorter
// than the width, and missing rows, are transparent.
CursorPlanes CursorFromArt(int width, int height, int hotX, int hotY, const std::vector<const char*>& rows);

// Forgets the shown cursor, the show count and every created cursor (tests).
void ResetCursors();

} // namespace plat
