#include "scenes/location2/TScreen_2_8.h"

namespace {

const Location2Row kRow = {"Screen_2_8", "screen_2_8", "screen\\Screen_2_8\\layout.xml", 0, STATE_NONE, false, false, true};

} // namespace

TScreen_2_8::TScreen_2_8() : TLocation2Screen(kRow) {}

Location2Entry TScreen_2_8::Entry()
{
    Location2Entry entry = TLocation2Screen::Entry();
    entry.miniFrameOnly = true;
    return entry;
}
