#pragma once
// The gong room with the mouse maze, behind the lion statue (scene 2_4); its ambient set plays in place of a loop.
#include "sound/AmbientSounds.h"
#include "scenes/location2/Location2Screen.h"

class TScreen_2_6 : public TLocation2Screen {
public:
    TScreen_2_6();
    void Update() override { UpdateSceneFrame(*this, m_AmbientSounds); }
    TAmbientSounds m_AmbientSounds;
    // The mouse maze is solved or skipped.
    bool m_bMouseSolved = false;

protected:
    Location2Entry Entry() override;
    FlagList Flags() override { return {{"m_bMouseSolved", &m_bMouseSolved}}; }
};
