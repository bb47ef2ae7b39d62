#pragma once
// What the eleven screens of location 2 answer alike: the entry through the location's frame, the
// state element (the class element with its flags, then the HUD parts), the way back and the progress
// flags other screens read, on the answers every scene shares. Each screen adds its own.
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameState.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TSceneFlags.h"
#include "scenes/common/Location2Frame.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneScreen.h"

// A screen's row of the location's table.
using Location2Row = SceneRow;

class TLocation2Screen : public TSceneScreen, public TSceneFlags {
public:
    explicit TLocation2Screen(const Location2Row& row) : TSceneScreen(row) {}

    // ---- THiddenObjectGame ----
    bool MakeHint() override { return HintHiddenObject(); }
    void OnObjectClick(void* info) override;

    // ---- TGameScreen ----
    void Enter() override;
    void Update() override { UpdateStencils(); }

    // ---- TSceneFlags: the flags the screen owns, by their saved names ----
    int GetSceneFlag(const char* key) const override;


protected:
    // The entry's settings; the default loads the main layout and loops the row's effect.
    virtual Location2Entry Entry();
    // The screen's own steps after the fade-in.
    virtual void AfterEntry() {}

};
