#pragma once
// The coin machine beside the mouse maze (scene 2_6); its way back names no folders.
#include "scenes/location2/Location2Screen.h"

class TPuzzle_2_6B : public TLocation2Screen {
public:
    TPuzzle_2_6B();
    // The lotus has been taken from the coin machine.
    bool m_bPuzzleDone = false;

protected:
    FlagList Flags() override { return {{"m_bPuzzleDone", &m_bPuzzleDone}}; }
};
