#pragma once
// Location 3's map in three pieces: each lies in the strip as a small item and, held over any scene of
// the location, as a large piece following the pointer; laid on its spot in its own scene it stays
// there and opens a new target.
#include <string>

#include "hogame/GameState.h"

class THiddenObjectGame;

inline constexpr const char* kLocation3MapLayout = "screen\\screen_3_3\\map_layout.xml";

// One piece and where it belongs.
struct MapPiece {
    GameState owner;
    // The small item in the strip and the large piece of the map layout.
    const char* item;
    const char* widget;
    // The large piece's "Left" and "Top" on its spot.
    int left;
    int top;
    // Played as the piece is laid; its play state is saved under the key.
    const char* animation;
    const char* key;
    // The target the laid piece opens (cursor kind 2).
    const char* target;
    // The task-done sound comes before the laying animation.
    bool soundFirst;
    // The scene's widgets are refreshed once the piece lies.
    bool refresh;
};

// The three pieces, each with its spot: what the laying checks and what the data draws on each scene.
inline constexpr MapPiece kMapPieces[] = {
    {STATE_SCREEN_3_1, "inventory_map31", "map_3_1", 170, 78, "screen\\Screen_3_1\\map_3_1.xml", "map_3_1",
     "Target_Shovel", false, true},
    {STATE_SCREEN_3_3, "inventory_map33", "map_3_3", 0, 26, "screen\\Screen_3_3\\map_3_3.xml", "map_3_3",
     "Target_Shovel", false, true},
    {STATE_SCREEN_3_4, "inventory_map34", "map_3_4", 306, 146, "screen\\Screen_3_4\\map_3_4.xml", "map_3_4",
     "Target_Hole2", true, false},
};

// How near its spot ("Left" and "Top" each) a held piece is laid.
inline constexpr int kMapLayingReach = 50;

// The piece of the scene of that state, or null for a scene that owns none.
const MapPiece* MapPieceOf(GameState owner);

// Every update step of a location-3 scene: the large pieces transparent (but the scene's own piece
// once laid), the small items opaque, and a held piece shown large under the pointer in place of its
// item. Half the size of "map_3_3" centres every piece on the pointer.
void DragMapPieces(const MapPiece* ownPiece, bool ownLaid);

// The mouse-down of a scene that owns a piece: its own piece held within 50 of the spot is laid (the
// animation, the task-done sound, the item gone, the flag set, the target added). True when it was
// laid.
bool TryLayMapPiece(THiddenObjectGame& game, const MapPiece& piece, bool& mapUsed);

// The pointer's play-field y as the widget manager last saw it (0 without a game), beside GetMouseX:
// what a dragged piece or tile follows.
int SceneMouseY();
