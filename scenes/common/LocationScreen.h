#pragma once
// What the location scenes answer alike: the entry in their location's order of steps, with the
// scene's own steps handed in through the hooks below where they fall, the flags other scenes read by
// name, the hint and the object clicks on the answers most scenes share. The locations' orders differ
// (the game's rules); the hooks are one set for all.
#include <string>
#include <vector>

#include "hogame/TSceneFlags.h"
#include "scenes/common/SceneScreen.h"

inline constexpr const char* kZoomFramePicture2 = "screen\\ZoomFrame\\frame_2";
inline constexpr const char* kMiniZoomFramePicture2 = "screen\\miniZoomFrame\\frame_2";
inline constexpr int kNoBackgroundLoop = -1;

// The order a location enters its scenes in.
enum class LocationEntry {
    // Location 1: the head, the scene's loading steps (the layer rectangles, the effects before or
    // after the scene's layouts, the scene's layouts first or last, the views' layouts and layers),
    // the HUD bound (the text list or the camp's pictures) and emptied, the hint objects and the
    // records, the wind, the list (not in the camp), the scene's steps before the restore, the saved
    // state, one update (or later, among the scene's steps after the ambience), the scene's steps
    // there (the camp's cut-scene), the ambience, the wind again, the scene's steps there, the fade-in.
    Location1,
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
    // before the frames (cut-scenes over the scene); in location 1 after the scene layout, or before
    // it when the row loads the scene's layouts last.
    virtual std::vector<std::string> ExtraLayouts() { return {}; }
    // Location 1: right after the scene's layouts, the scene's steps on their widgets.
    virtual void AfterSceneLayouts() {}
    // The views' and puzzles' layouts, after the frames, and their layers.
    virtual std::vector<std::string> ZoomLayouts() { return {}; }
    virtual void SetViewLayers() {}
    // HUD bindings of the scene's own games, after the effect layouts and before the scene's own (the
    // last bound is the strip's listener and the hint maker).
    virtual void BindOwnHud() {}
    // The scene's objects, pickables, targets and usables and the widgets they need, once the records
    // of the last visit are gone (after the hint objects the row counts).
    virtual void AddRecords() {}
    // Before the saved state is read: every view closed at once (in location 1 with the scene's other
    // steps there, such as records added after the list is shown).
    virtual void CloseViews() {}
    // Right after the saved state is read: true when the scene has handed on to another, and the entry
    // ends there.
    virtual bool HandsOn() { return false; }
    // Between the saved state and the first update.
    virtual void AfterRestore() {}
    // Right after the first update: the view the saved state left open opened again (in location 1
    // the scene's steps there).
    virtual void ReopenSavedView() {}
    // The location's random sounds.
    virtual void StartAmbience() {}
    // After the ambience, before the fade-in: looping effects and background animations, or the HUD
    // hidden before the opening (in location 1 every step of the scene's there, its update too when
    // the row puts it after the ambience).
    virtual void StartLoops() {}
    // The scene's own steps after the fade-in (and, in locations 3 and 4, the widgets' refresh).
    virtual void AfterEntry() {}

private:
    void EnterLocation1();
    // Location 1: the scene layout and the scene's others, in the row's order.
    void LoadLocation1SceneLayouts();
    void EnterLocation2();
    void EnterLocations3And4();
    // The saved state restored and the scene brought up to it, a saved view open again; false when
    // the scene handed on to another instead.
    bool RestoreAndShow();

    LocationEntry m_entryOrder;
};
