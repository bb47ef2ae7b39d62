#include "scenes/location2/TScreen_2_3.h"

namespace {

const Location2Row kRow = {"Screen_2_3", "screen_2_3", "screen\\Screen_2_3\\layout.xml", 66, STATE_SCREEN_2_2, true, true, true};

} // namespace

TScreen_2_3::TScreen_2_3() : TLocation2Screen(kRow) {}
