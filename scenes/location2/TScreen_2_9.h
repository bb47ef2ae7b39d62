#pragma once
// The crossroads of location 2: no objects and no puzzle, three ways on (back to the plane, ahead left
// to the lion statue, ahead right to the statue in the snow), a hint that points the way until the
// lever and the propeller are taken, and the lion's head on the picture once it is back on its statue.
#include "scenes/location2/Location2Screen.h"

class TScreen_2_9 : public TLocation2Screen {
public:
    TScreen_2_9();

    bool MakeHint() override;
    void OnTargetClick(hxWidget* widget) override;
    void OnAllObjectsFound() override;
    void RefreshVisuals() override;

protected:
    void AddRecords() override;
    void AfterEntry() override { RefreshVisuals(); }
};
