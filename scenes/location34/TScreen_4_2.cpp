#include "scenes/location34/TScreen_4_2.h"

namespace {

const Location34Row kRow = {"Screen_4_2", "screen_4_2", STATE_SCREEN_4_2, "screen\\Screen_4_2\\layout.xml",
                           STATE_SCREEN_4_1, 3, false, true, true, SceneTasks::Own, {STATE_SCREEN_4_1}};

} // namespace

TScreen_4_2::TScreen_4_2() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_4_2::Members()
{
    return {{"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bHandlePicked", &m_bHandlePicked},
            {"m_bNumberCorrect", &m_bNumberCorrect}, {"m_bBookShellSeen", &m_bBookShellSeen}};
}
