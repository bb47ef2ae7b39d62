#pragma once
// The plane in the snow, the first scene of location 2; no way back.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_2 : public TLocation2Screen {
public:
    TScreen_2_2();
    // The cross-bow's shot took the rope across: the way to the crossroads is open.
    bool m_bArbaletUsed = false;

protected:
    Location2Entry Entry() override;
    FlagList Flags() override { return {{"m_bArbaletUsed", &m_bArbaletUsed}}; }
};
