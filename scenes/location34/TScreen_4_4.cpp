#include "scenes/location34/TScreen_4_4.h"

namespace {

const Location34Row kRow = {"Screen_4_4", "screen_4_4", STATE_SCREEN_4_4, "screen\\Screen_4_4\\layout.xml",
                           STATE_SCREEN_4_1, 2, false, true, true, SceneTasks::Location4,
                           {STATE_SCREEN_4_1, STATE_SCREEN_4_3}};

} // namespace

TScreen_4_4::TScreen_4_4() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_4_4::Members()
{
    return {{"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bHandleInstalled", &m_bHandleInstalled},
            {"m_bEyePicked", &m_bEyePicked}};
}
