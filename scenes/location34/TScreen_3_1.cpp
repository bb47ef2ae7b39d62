#include "scenes/location34/TScreen_3_1.h"

namespace {

const Location34Row kRow = {"Screen_3_1", "screen_3_1", STATE_SCREEN_3_1, "screen\\Screen_3_1\\layout.xml",
                           STATE_SCREEN_3_3, 3, false, true, true, SceneTasks::Location3,
                           {STATE_SCREEN_3_2, STATE_SCREEN_3_3}};

} // namespace

TScreen_3_1::TScreen_3_1() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_1::Members()
{
    return {{"m_bMapUsed", &m_bMapUsed}, {"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bZoom3", &m_bZoom3},
            {"m_bTutorialStarted", &m_bTutorialStarted}, {"m_strPasswordHint7", &m_strPasswordHint7}};
}
