#pragma once
// The flight through the sky, entered from the main menu or a profile saved in it; back to scene 3_3.
#include "scenes/location2/Location2Screen.h"

class TPuzzle_2_1A : public TLocation2Screen {
public:
    TPuzzle_2_1A();
    // No task window; a press reaches only the strip.
    void ShowTask() override {}
    bool OnMouseDown(int x, int y, int button, int clickCount) override;

protected:
    Location2Entry Entry() override;
};
