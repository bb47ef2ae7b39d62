#pragma once
// What the task texts and the location hint makers read of other scenes: a saved flag or number by
// the key the scene saves it under. A scene not yet built reads as never visited, every flag false.
#include "hogame/GameState.h"

class TSceneFlags {
public:
    virtual ~TSceneFlags() = default;
    // The value saved under that key; 0 for a key the scene does not know.
    virtual int GetSceneFlag(const char* key) const = 0;
};

// The scene's value by key ("m_iCurState" comes from its hidden-object game); 0 when not built.
int SceneFlag(GameState scene, const char* key);
// Whether the inventory strip holds the item (false without an inventory).
bool InventoryHasItem(const char* name);
