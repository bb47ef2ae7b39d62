#include "scenes/location34/TScreen_3_3.h"

namespace {

const Location34Row kRow = {"Screen_3_3", "screen_3_3", STATE_SCREEN_3_3, "screen\\screen_3_3\\layout.xml",
                           STATE_SCREEN_3_1, 5, true, true, false, SceneTasks::Own,
                           {STATE_SCREEN_3_1, STATE_SCREEN_3_4, STATE_SCREEN_3_5}};

// The safe's combination, wheel by wheel.
constexpr int kSafeCombination[3] = {7, 3, 9};

} // namespace

TScreen_3_3::TScreen_3_3() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_3::Members()
{
    return {{"m_bMapUsed", &m_bMapUsed}, {"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2}, {"m_bZoom3", &m_bZoom3},
            {"m_bZoom4", &m_bZoom4}, {"m_bGeneratorStarted", &m_bGeneratorStarted},
            {"m_bGeneratorFixed", &m_bGeneratorFixed},
            {"m_bGeneratorConnectedToNetwork", &m_bGeneratorConnectedToNetwork}, {"m_bWiresTaped", &m_bWiresTaped},
            {"m_bCutOutTaken", &m_bCutOutTaken}, {"m_bCanTaken", &m_bCanTaken}, {"m_iSafeCounter0", &m_iSafeCounter0},
            {"m_iSafeCounter1", &m_iSafeCounter1}, {"m_iSafeCounter2", &m_iSafeCounter2}};
}

bool TScreen_3_3::IsSafeCodeSet() const
{
    return m_iSafeCounter0 == kSafeCombination[0] && m_iSafeCounter1 == kSafeCombination[1] &&
           m_iSafeCounter2 == kSafeCombination[2];
}
