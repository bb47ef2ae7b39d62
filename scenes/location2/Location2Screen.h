#pragma once
// What the eleven screens of location 2 answer alike: the location's entry (scenes/common/
// LocationScreen.h) with the row's effect looped behind the screen, the state element (the class element
// with its flags, then the HUD parts), the way back and the progress flags other screens read, on the
// answers every scene shares. Each screen adds its own.
#include "scenes/common/LocationScreen.h"

// A screen's row of the location's table.
using Location2Row = SceneRow;

class TLocation2Screen : public TLocationScreen {
public:
    explicit TLocation2Screen(const Location2Row& row) : TLocationScreen(row, LocationEntry::Location2) {}

    // ---- TGameScreen ----
    void Update() override { UpdateStencils(); }

protected:
    // The row's effect looped behind the screen (none for kNoBackgroundLoop).
    void StartLoops() override;
};
