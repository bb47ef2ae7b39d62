#pragma once
// What the ten scenes of locations 3 and 4 answer alike: the locations' entry (scenes/common/
// LocationScreen.h: the scene hands in its layouts, records, views and loops where they fall), the
// state element with the members the scene lists, the way back by the scene's row, the map pieces and
// random sounds of location 3, on the answers every scene shares. Each scene adds its own.
#include <initializer_list>
#include <string>
#include <vector>

#include "scenes/common/LocationScreen.h"
#include "sound/AmbientSounds.h"

struct MapPiece;

// A scene's row of the locations' table.
using Location34Row = SceneRow;

class TLocation34Screen : public TLocationScreen {
public:
    explicit TLocation34Screen(const Location34Row& row);

    // ---- THiddenObjectGame ----
    void OnAllObjectsFound() override;

    // ---- TGameScreen ----
    void Update() override;
    bool OnMouseDown(int x, int y, int button, int clickCount) override;

    // Applies the scene's flags to its widgets (the end of the entry, a whole load, a view opened or
    // closed).
    void RefreshSceneWidgets() { RefreshVisuals(); }

    bool IsLocation3() const { return Row().state <= STATE_SCREEN_3_6; }

    // The map piece laid in this scene (location 3's owners of a piece).
    bool m_bMapUsed = false;
    // The random sounds of the location, filled again on every entry.
    TAmbientSounds m_ambientSounds;

protected:
    // Location 3's map after the scene layout.
    std::vector<std::string> LocationLayouts() override;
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
