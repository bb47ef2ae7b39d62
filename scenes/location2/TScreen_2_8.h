#pragma once
// The mirror room, the last of location 2; only the mini zoom frame hangs over it.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_8 : public TLocation2Screen {
public:
    TScreen_2_8();

protected:
    Location2Entry Entry() override;
};
