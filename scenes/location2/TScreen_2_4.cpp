#include "scenes/location2/TScreen_2_4.h"

namespace {

const Location2Row kRow = {"Screen_2_4", "screen_2_4", "screen\\Screen_2_4\\layout.xml", 66, STATE_SCREEN_2_9, true, true, true};

} // namespace

TScreen_2_4::TScreen_2_4() : TLocation2Screen(kRow) {}
