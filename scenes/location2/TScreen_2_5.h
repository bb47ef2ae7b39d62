#pragma once
// The statue in the snow, ahead right of the crossroads. The list area offers the way back, which leads nowhere.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_5 : public TLocation2Screen {
public:
    TScreen_2_5();
};
