#pragma once
// The lion statue and the ice door, ahead left of the crossroads.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_4 : public TLocation2Screen {
public:
    TScreen_2_4();
    // The red chalk of the first close-up has been taken.
    bool m_bRedPicked = false;
    // The lion's head is back on the statue.
    bool m_bLionHead = false;

protected:
    FlagList Flags() override { return {{"m_bRedPicked", &m_bRedPicked}, {"m_bLionHead", &m_bLionHead}}; }
};
