#pragma once
// The fireplace, reached from the plane (scene 2_2); its progress is its object game's stage.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_3 : public TLocation2Screen {
public:
    TScreen_2_3();
};
