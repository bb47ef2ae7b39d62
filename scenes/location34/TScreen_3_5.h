#pragma once
// The mine: its search, the carriage and the bas-relief.
#include "scenes/location34/Location34Screen.h"

class TScreen_3_5 : public TLocation34Screen {
public:
    TScreen_3_5();

    // The bas-relief's blocks are in place.
    bool m_bZoom2Done1 = false;
    // All five diamonds are set.
    bool m_bZoom2Done2 = false;
    // The bas-relief has been looked at.
    bool m_bPuzzleVisited = false;
    // The carriage has been let down.
    bool m_bCarriageDropped = false;
    // The close-ups open.
    bool m_bZoom1 = false;
    bool m_bZoom2 = false;

protected:
    MemberList Members() override;
};
