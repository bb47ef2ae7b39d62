#pragma once
// What the scenes of locations 2, 3 and 4 answer alike: the entry in their location's order of steps,
// with the scene's own steps handed in through the hooks below where they fall, the flags other scenes
// read by name, the hint and the object clicks on the answers every scene shares. The two locations'
// orders differ (the game's rules); the hooks are one set for both.
#include <string>
#include <vector>

#include "hogame/TSceneFlags.h"
#include "scenes/common/SceneScreen.h"

inline constexpr const char* kZoomFramePicture2 = "screen\\ZoomFrame\\frame_2";
inline constexpr const char* kMiniZoomFramePicture2 = "screen\\miniZoomFrame\\frame_2";
inline constexpr int kNoBackgroundLoop = -1;

// The order a location enters its scenes in.
enum class LocationEntry {
    // Location 2: the head (or the sky flight's short one), the scene's layouts, the zoom frames with
    // the location's pictures, the effects, the HUD bound and emptied, the records, the loops, the
    // list, the saved state replayed, one update, the folders named, no final action, the fade-in.
    Location2,
    // Locations 3 and 4: the head, the scene layout, location 3's map, the layouts, the frames, the
    // views' layouts and layers, the effects, the HUD, the hint objects, the records, every view
    // closed, the saved state, one update, the view left open, the folders, the ambience and loops,
    // the fade-in and the widgets' refresh.
    Locations3And4,
};

class TLocationScreen : public TSceneScreen, public TSceneFlags {
public:
    TLocationScreen(const SceneRow& row, LocationEntry order) : TSceneScreen(row), m_entryOrder(order) {}

    // ---- THiddenObjectGame ----
    bool MakeHint() override { return HintHiddenObject(); }
    void OnObjectClick(void* info) override;

    // ---- TGameScreen ----
    void Enter() override;

    // ---- TSceneFlags: the saved members by name (a text counts 1 once noted) ----
    int GetSceneFlag(const char* key) const override;

protected:
    // The entry's places for the scene's own steps; each location's order says where they come.
    // The location's own layouts after the scene layout (location 3's map).
    virtual std::vector<std::string> LocationLayouts() { return {}; }
    // The scene's layouts after those: location 2 before the zoom frames' pictures, locations 3 and 4
    // before the frames (cut-scenes over the scene).
    virtual std::vector<std::string> ExtraLayouts() { return {}; }
    // The views' and puzzles' layouts, after the frames, and their layers.
    virtual std::vector<std::string> ZoomLayouts() { return {}; }
    virtual void SetViewLayers() {}
    // HUD bindings of the scene's own games, after the effect layouts and before the scene's own (the
    // last bound is the strip's listener and the hint maker).
    virtual void BindOwnHud() {}
    // The scene's objects, pickables, targets and usables and the widgets they need, once the records
    // of the last visit are gone (after the hint objects in locations 3 and 4).
    virtual void AddRecords() {}
    // Every view closed at once, before the saved state is read.
    virtual void CloseViews() {}
    // Right after the saved state is read: true when the scene has handed on to another, and the entry
    // ends there.
    virtual bool HandsOn() { return false; }
    // Between the saved state and the first update.
    virtual void AfterRestore() {}
    // The view the saved state left open opened again, after the first update.
    virtual void ReopenSavedView() {}
    // The location's random sounds.
    virtual void StartAmbience() {}
    // Looping effects and background animations, or the HUD hidden before the opening.
    virtual void StartLoops() {}
    // The scene's own steps after the fade-in (and, in locations 3 and 4, the widgets' refresh).
    virtual void AfterEntry() {}

private:
    void EnterLocation2();
    void EnterLocations3And4();
    // The saved state restored and the scene brought up to it, a saved view open again; false when
    // the scene handed on to another instead.
    bool RestoreAndShow();

    LocationEntry m_entryOrder;
};
