/*
 * Lets code outside a scene query its progress by key, and the inventory by item name, giving 0 or
 * false when the application, scene or inventory is absent.
 */
#include "hogame/TSceneFlags.h"

#include <cstring>

#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"

int SceneFlag(GameState scene, const char* key)
{
    TGameScreen* screen = gGameApp ? gGameApp->GetScene(scene) : nullptr;
    if (!screen)
        return 0;
    if (std::strcmp(key, "m_iCurState") == 0) {
        THiddenObjectGame* game = screen->GetHiddenObjectGame();
        return game ? game->m_iCurState : 0;
    }
    // A screen that does not implement TSceneFlags reads as 0.
    const auto* flags = dynamic_cast<const TSceneFlags*>(screen);
    return flags ? flags->GetSceneFlag(key) : 0;
}

bool InventoryHasItem(const char* name)
{
    return gGameApp && gGameApp->m_pInventory && gGameApp->m_pInventory->HasItem(name);
}
