#include "scenes/location34/TScreen_4_3.h"

namespace {

const Location34Row kRow = {"Screen_4_3", "screen_4_3", STATE_SCREEN_4_3, "screen\\Screen_4_3\\layout.xml",
                           STATE_SCREEN_4_4, 0, false, true, true, SceneTasks::Location4, {STATE_SCREEN_4_4}};

} // namespace

TScreen_4_3::TScreen_4_3() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_4_3::Members()
{
    return {{"m_bPhoneNumberGot", &m_bPhoneNumberGot}};
}
