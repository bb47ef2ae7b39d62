#include "scenes/location34/TScreen_3_6.h"

namespace {

const Location34Row kRow = {"Screen_3_6", "screen_3_6", STATE_SCREEN_3_6, "screen\\Screen_3_6\\layout.xml",
                           STATE_SCREEN_3_5, 3, false, true, false, SceneTasks::Own, {STATE_SCREEN_3_5}};

} // namespace

TScreen_3_6::TScreen_3_6() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_6::Members()
{
    return {{"m_bRopePicked", &m_bRopePicked}};
}
