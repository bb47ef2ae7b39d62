#include "scenes/location2/TScreen_2_2.h"

namespace {

const Location2Row kRow = {"Screen_2_2", "screen_2_2", "screen\\screen_2_2\\layout.xml", 66, STATE_NONE, false, false, true};

} // namespace

TScreen_2_2::TScreen_2_2() : TLocation2Screen(kRow) {}

Location2Entry TScreen_2_2::Entry()
{
    Location2Entry entry = TLocation2Screen::Entry();
    entry.earlyLoop = true;
    return entry;
}
