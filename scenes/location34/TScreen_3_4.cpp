#include "scenes/location34/TScreen_3_4.h"

namespace {

const Location34Row kRow = {"Screen_3_4", "screen_3_4", STATE_SCREEN_3_4, "screen\\Screen_3_4\\layout.xml",
                           STATE_SCREEN_3_3, 5, true, true, false, SceneTasks::Location3, {STATE_SCREEN_3_3}};

} // namespace

TScreen_3_4::TScreen_3_4() : TLocation34Screen(kRow) {}

TLocation34Screen::MemberList TScreen_3_4::Members()
{
    return {{"m_bMapUsed", &m_bMapUsed}, {"m_bZoom1", &m_bZoom1}, {"m_bZoom2", &m_bZoom2},
            {"m_bDrumSet", &m_bDrumSet}, {"m_bHookSet", &m_bHookSet}, {"m_bRopeSet", &m_bRopeSet},
            {"m_bWagonUp", &m_bWagonUp}, {"m_strPasswordHint2", &m_strPasswordHint2},
            {"m_strPasswordHint3", &m_strPasswordHint3}};
}

bool TScreen_3_4::WinchPartsAvailable() const
{
    return (m_bDrumSet || InventoryHasItem("inventory_drum")) && (m_bHookSet || InventoryHasItem("inventory_hook")) &&
           (m_bRopeSet || InventoryHasItem("inventory_rope"));
}
