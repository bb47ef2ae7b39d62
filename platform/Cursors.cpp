/*
 * Keeps cursor handles and the state that decides how the mouse pointer looks, and passes it on to
 * SDL while video runs. LoadCursor and CreateCursor only make records; SetCursor and ShowCursor
 * change the current handle or the count, then go through ApplyLocked, which shows or hides the
 * pointer. Without video the same state is kept, so IsCursorVisible still answers. DestroyCursor
 * and ResetCursors drop the current handle before they free what it points at.
 */
#include "platform/Cursors.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <SDL.h>

namespace plat {

struct CursorRecord {
    CursorInfo info;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
    SDL_Cursor* sdl = nullptr; // made the first time it is shown with video running
};

namespace {

// Guards the four globals below. It is not recursive, so ApplyLocked and FreeSdl expect their
// caller to hold it and must not take it themselves.
std::mutex gMutex;
std::map<uintptr_t, std::unique_ptr<CursorRecord>> gSystem;
// Owns the records from CreateCursor by raw pointer: they are deleted in DestroyCursor or
// ResetCursors. System records are not in here, which is how DestroyCursor refuses them.
std::set<CursorRecord*> gCreated;
HCURSOR gCurrent = nullptr;
int gShowCount = 0;

bool VideoRuns() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

SDL_SystemCursor SdlShapeOf(uintptr_t id)
{
    switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

bool IsKnownSystemId(uintptr_t id)
{
    switch (id) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
    case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
    case IDC_NO: case IDC_HAND: case IDC_APPSTARTING:
        return true;
    default:
        return false;
    }
}

// SDL's planes: data 1 mask 1 black, data 0 mask 1 white, data 0 mask 0 transparent, data 1 mask 0
// inverted; from Windows' AND and XOR that is mask = ~AND, data = ~(AND ^ XOR).
SDL_Cursor* MakeSdlCursor(const CursorRecord& c)
{
    if (c.info.system)
        return SDL_CreateSystemCursor(SdlShapeOf(c.info.systemId));
    std::vector<uint8_t> data(c.andPlane.size());
    std::vector<uint8_t> mask(c.andPlane.size());
    // Each byte holds eight pixels, converted at once. AND 0xF0 with XOR 0x3C gives mask 0x0F and
    // data 0x33: from the left two transparent pixels, two inverted, two white and two black.
    for (size_t i = 0; i < data.size(); ++i) {
        mask[i] = static_cast<uint8_t>(~c.andPlane[i]);
        data[i] = static_cast<uint8_t>(~(c.andPlane[i] ^ c.xorPlane[i]));
    }
    return SDL_CreateCursor(data.data(), mask.data(), c.info.width, c.info.height, c.info.hotX, c.info.hotY);
}

// What the screen shows follows the current cursor and the show count.
void ApplyLocked()
{
    if (!VideoRuns())
        return;
    const bool visible = gCurrent && gShowCount >= 0;
    if (visible) {
        // Made here rather than in CreateCursor, because a cursor may be created before video
        // starts. If SDL returns null, the next call tries again.
        if (!gCurrent->sdl)
            gCurrent->sdl = MakeSdlCursor(*gCurrent);
        if (gCurrent->sdl)
            SDL_SetCursor(gCurrent->sdl);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// SDL frees its cursors itself when video shuts down, so without video the pointer is only
// dropped; freeing it would touch memory already gone.
void FreeSdl(CursorRecord* c)
{
    if (c->sdl && VideoRuns())
        SDL_FreeCursor(c->sdl);
    c->sdl = nullptr;
}

} // namespace

HCURSOR LoadCursor(void* instance, uintptr_t id)
{
    if (instance || !IsKnownSystemId(id))
        return nullptr;
    std::lock_guard lock(gMutex);
    auto& slot = gSystem[id];
    if (!slot) {
        slot = std::make_unique<CursorRecord>();
        slot->info.system = true;
        slot->info.systemId = id;
        slot->info.width = 32;
        slot->info.height = 32;
    }
    return slot.get();
}

HCURSOR CreateCursor(void*, int hotX, int hotY, int width, int height, const void* andPlane, const void* xorPlane)
{
    if (width <= 0 || height <= 0 || width % 8 != 0 || !andPlane || !xorPlane || hotX < 0 || hotY < 0 ||
        hotX >= width || hotY >= height)
        return nullptr;
    auto* c = new CursorRecord;
    c->info.width = width;
    c->info.height = height;
    c->info.hotX = hotX;
    c->info.hotY = hotY;
    // Rows are packed without padding: 32 by 32 pixels take 4 * 32 = 128 bytes in each plane. Both
    // planes are copied, so the caller may release its arrays afterwards.
    const size_t bytes = static_cast<size_t>(width / 8) * static_cast<size_t>(height);
    const auto* a = static_cast<const uint8_t*>(andPlane);
    const auto* x = static_cast<const uint8_t*>(xorPlane);
    c->andPlane.assign(a, a + bytes);
    c->xorPlane.assign(x, x + bytes);
    std::lock_guard lock(gMutex);
    gCreated.insert(c);
    return c;
}

bool DestroyCursor(HCURSOR cursor)
{
    std::lock_guard lock(gMutex);
    auto it = gCreated.find(cursor);
    if (it == gCreated.end())
        return false;
    // Cleared and hidden first, so that neither gCurrent nor the screen still refers to the record
    // deleted below.
    if (gCurrent == cursor) {
        gCurrent = nullptr;
        ApplyLocked();
    }
    FreeSdl(cursor);
    delete cursor;
    gCreated.erase(it);
    return true;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    std::lock_guard lock(gMutex);
    HCURSOR old = gCurrent;
    gCurrent = cursor;
    ApplyLocked();
    return old;
}

HCURSOR GetCursor()
{
    std::lock_guard lock(gMutex);
    return gCurrent;
}

int ShowCursor(bool show)
{
    std::lock_guard lock(gMutex);
    gShowCount += show ? 1 : -1;
    ApplyLocked();
    return gShowCount;
}

bool IsCursorVisible()
{
    std::lock_guard lock(gMutex);
    return gCurrent && gShowCount >= 0;
}

bool GetCursorInfo(HCURSOR cursor, CursorInfo* info)
{
    if (!cursor)
        return false;
    std::lock_guard lock(gMutex);
    if (info)
        *info = cursor->info;
    return true;
}

int CursorPixel(HCURSOR cursor, int x, int y)
{
    if (!cursor || cursor->info.system || x < 0 || y < 0 || x >= cursor->info.width || y >= cursor->info.height)
        return -1;
    // Pixel x 10, y 2 of a cursor 32 wide is in byte 2 * 4 + 1 = 9, at bit 7 - 2 = 5.
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(cursor->info.width / 8) + static_cast<size_t>(x / 8);
    const int bit = 7 - (x % 8);
    const int a = (cursor->andPlane[index] >> bit) & 1;
    const int o = (cursor->xorPlane[index] >> bit) & 1;
    if (a == 0)
        return o == 0 ? 1 : 2;
    return o == 0 ? 0 : 3;
}

CursorPlanes CursorFromArt(int width, int height, int hotX, int hotY, const std::vector<const char*>& rows)
{
    CursorPlanes c;
    c.width = width;
    c.height = height;
    c.hotX = hotX;
    c.hotY = hotY;
    // Rounded up to whole bytes: width 20 gives 3 bytes a row. CreateCursor takes only widths
    // divisible by 8, where nothing is rounded.
    const int stride = (width + 7) / 8;
    // AND 1 with XOR 0 is transparent, so pixels the text does not reach need no work, and '~' has
    // only to set its XOR bit.
    c.andPlane.assign(static_cast<size_t>(stride * height), 0xFF);
    c.xorPlane.assign(static_cast<size_t>(stride * height), 0x00);
    for (int y = 0; y < height && y < static_cast<int>(rows.size()); ++y) {
        const char* row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width && row && row[x]; ++x) {
            const size_t index = static_cast<size_t>(y * stride + x / 8);
            const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
            switch (row[x]) {
            case 'X': c.andPlane[index] &= static_cast<uint8_t>(~bit); break;
            case '.': c.andPlane[index] &= static_cast<uint8_t>(~bit); c.xorPlane[index] |= bit; break;
            case '~': c.xorPlane[index] |= bit; break;
            default: break;
            }
        }
    }
    return c;
}

void ResetCursors()
{
    std::lock_guard lock(gMutex);
    gCurrent = nullptr;
    gShowCount = 0;
    for (CursorRecord* c : gCreated) {
        FreeSdl(c);
        delete c;
    }
    gCreated.clear();
    // System records stay, as handles from LoadCursor must remain valid; only their SDL cursors
    // go, to be made again when next shown.
    for (auto& s : gSystem)
        FreeSdl(s.second.get());
    ApplyLocked();
}

} // namespace plat
