#include "scenes/location2/TPuzzle_2_1A.h"

namespace {

const Location2Row kRow = {"Puzzle_2_1A", "puzzle_2_1a", "screen\\Puzzle_2_1A\\layout.xml", 0, STATE_SCREEN_3_3, true, true, false};

} // namespace

TPuzzle_2_1A::TPuzzle_2_1A() : TLocation2Screen(kRow) {}

Location2Entry TPuzzle_2_1A::Entry()
{
    Location2Entry entry = TLocation2Screen::Entry();
    entry.menuListener = nullptr;
    entry.shortHead = true;
    return entry;
}

bool TPuzzle_2_1A::OnMouseDown(int x, int y, int button, int clickCount)
{
    return m_pInventory ? m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}
