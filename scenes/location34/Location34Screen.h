#pragma once
// What the ten scenes of locations 3 and 4 answer alike: the entry in one order of steps (the scene
// hands in its layouts, records, views and loops where they fall), the state element with the members
// the scene lists, the way back by the scene's row and the map pieces of location 3, on the answers
// every scene shares. Each scene adds its own.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/GameState.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TSceneFlags.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneScreen.h"
#include "sound/AmbientSounds.h"

struct MapPiece;

// A scene's row of the locations' table.
using Location34Row = SceneRow;

class TLocation34Screen : public TSceneScreen, public TSceneFlags {
public:
    explicit TLocation34Screen(const Location34Row& row);

    // ---- THiddenObjectGame ----
    bool MakeHint() override { return HintHiddenObject(); }
    void OnObjectClick(void* info) override;
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Enter() override;
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;

    // ---- TSceneFlags: the saved members by name (a text counts 1 once noted) ----
    int GetSceneFlag(const char* key) const override;

    // Applies the scene's flags to its widgets (the end of the entry, a whole load, a view opened or
    // closed).
    void RefreshSceneWidgets() { RefreshVisuals(); }

    bool IsLocation3() const { return Row().state <= STATE_SCREEN_3_6; }

    // The map piece laid in this scene (location 3's owners of a piece).
    bool m_bMapUsed = false;
    // The random sounds of the location, filled again on every entry.
    TAmbientSounds m_ambientSounds;

protected:
    // The entry's places for the scene's own steps, in the order they come.
    // Layouts after the scene layout and the map, before the zoom frames (cut-scenes over the scene).
    virtual std::vector<std::string> ExtraLayouts() { return {}; }
    // The views' and puzzles' layouts, after the frames, and their layers.
    virtual std::vector<std::string> ZoomLayouts() { return {}; }
    virtual void SetViewLayers() {}
    // HUD bindings of the scene's own games, after the effect layouts and before the scene's own (the
    // last bound is the strip's listener and the hint maker).
    virtual void BindOwnHud() {}
    // Objects, pickables, targets and usables, after the hint objects.
    virtual void AddRecords() {}
    // Every view closed at once; the view the saved state left open opened again at once.
    virtual void CloseViews() {}
    virtual void ReopenSavedView() {}
    // The strip's clean-ups after the restore.
    virtual void AfterRestore() {}
    // Location 3's random sounds (none in location 4).
    virtual void StartAmbience() {}
    // Looping effects and background animations, or the HUD hidden before the opening.
    virtual void StartLoops() {}
    // Trailers and tutorial messages after the fade-in and the widgets' refresh.
    virtual void AfterEntry() {}
    // The scene's own work of each update step in its own state (its trailers); the map follows.
    virtual void UpdateInState() {}
    // A mouse-down the scene takes before the map piece is tried; true ends the press there.
    virtual bool OwnMouseDown(int, int, int) { return false; }
    // Whether the search sees the press first (its click penalty counts it).
    virtual bool SearchTakesMouseDown() { return true; }

private:
    const MapPiece* m_pMapPiece = nullptr;
};

// The zoom layers' rectangles set, every widget of the views' layouts put on the layer and their
// darkening blurs on layer 0 (the scenes with two close-ups in one frame).
void SetZoomViewLayers(std::initializer_list<const char*> layouts, const char* layer,
                       std::initializer_list<const char*> blurs);

// The name of a scene's row as its trailers' and cut-scenes' folders are made from it.
inline std::string SceneFolder(const Location34Row& row) { return std::string("screen\\") + row.name; }
