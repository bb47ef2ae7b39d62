#pragma once
// The windmill's barrel puzzle beside the lion statue (scene 2_4).
#include "scenes/location2/Location2Screen.h"

class TPuzzle_2_4A : public TLocation2Screen {
public:
    TPuzzle_2_4A();
    // The windmill's barrels are set (solved or skipped).
    bool m_bPuzzleSolved = false;
    // The windmill stands on the device: the barrels can turn.
    bool m_bFanSet = false;

protected:
    FlagList Flags() override { return {{"m_bPuzzleSolved", &m_bPuzzleSolved}, {"m_bFanSet", &m_bFanSet}}; }
};
