#include "scenes/location2/TScreen_2_6.h"

namespace {

const Location2Row kRow = {"Screen_2_6", "screen_2_6", "screen\\Screen_2_6\\layout.xml", kNoBackgroundLoop, STATE_SCREEN_2_4, true, true, true};

} // namespace

TScreen_2_6::TScreen_2_6() : TLocation2Screen(kRow) {}

Location2Entry TScreen_2_6::Entry()
{
    Location2Entry entry = TLocation2Screen::Entry();
    entry.ambience = [this] { m_AmbientSounds.Start(); };
    return entry;
}
