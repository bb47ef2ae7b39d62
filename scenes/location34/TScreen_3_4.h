#pragma once
// The cliff with the winch and the wagon.
#include <string>

#include "scenes/location34/Location34Screen.h"

class TScreen_3_4 : public TLocation34Screen {
public:
    TScreen_3_4();

    // Every part of the winch is set on it or carried: the drum, the hook, the rope, asked in that order.
    bool WinchPartsAvailable() const;

    // Each part sits on the winch.
    bool m_bDrumSet = false;
    bool m_bHookSet = false;
    bool m_bRopeSet = false;
    // The crane has lifted the wagon.
    bool m_bWagonUp = false;
    // The comments noted as the second close-up opens; empty before.
    std::string m_strPasswordHint2;
    std::string m_strPasswordHint3;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

protected:
    MemberList Members() override;
};
