#include "scenes/location34/TScreen_3_5.h"

namespace {

const Location34Row kRow = {"Screen_3_5", "screen_3_5", STATE_SCREEN_3_5, "screen\\Screen_3_5\\layout.xml",
                           STATE_SCREEN_3_3, 5, false, true, false, SceneTasks::Own, {STATE_NONE}};

} // namespace

TScreen_3_5::TScreen_3_5() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_5::Members()
{
    return {{"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bZoom2Done1", &m_bZoom2Done1},
            {"m_bZoom2Done2", &m_bZoom2Done2}, {"m_bPuzzleVisited", &m_bPuzzleVisited},
            {"m_bCarriageDropped", &m_bCarriageDropped}};
}
