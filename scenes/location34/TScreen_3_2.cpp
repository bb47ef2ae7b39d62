#include "scenes/location34/TScreen_3_2.h"

namespace {

const Location34Row kRow = {"Screen_3_2", "screen_3_2", STATE_SCREEN_3_2, "screen\\Screen_3_2\\layout.xml",
                           STATE_SCREEN_3_1, 3, true, false, false, SceneTasks::Location3, {STATE_SCREEN_3_1}};

} // namespace

TScreen_3_2::TScreen_3_2() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_2::Members()
{
    return {};
}
