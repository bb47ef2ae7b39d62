#include "scenes/location34/TScreen_4_1.h"

namespace {

const Location34Row kRow = {"Screen_4_1", "screen_4_1", STATE_SCREEN_4_1, "screen\\Screen_4_1\\layout.xml",
                           STATE_NONE, 5, false, true, true, SceneTasks::Location4,
                           {STATE_SCREEN_4_2, STATE_SCREEN_4_4}};

} // namespace

TScreen_4_1::TScreen_4_1() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_4_1::Members()
{
    return {{"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bZoom3", &m_bZoom3}, {"m_bZoom4", &m_bZoom4},
            {"m_bZoom5", &m_bZoom5}, {"m_bZoom3Completed", &m_bZoom3Completed},
            {"m_bZoom4Complete", &m_bZoom4Complete}};
}
