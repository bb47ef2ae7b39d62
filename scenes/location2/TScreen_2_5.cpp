#include "scenes/location2/TScreen_2_5.h"

namespace {

const Location2Row kRow = {"Screen_2_5", "screen_2_5", "screen\\Screen_2_5\\layout.xml", 66, STATE_NONE, true, false, true};

} // namespace

TScreen_2_5::TScreen_2_5() : TLocation2Screen(kRow) {}
