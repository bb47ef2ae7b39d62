/*
 * Brings a location 2 screen up in one fixed order, taking the differences from the entry and
 * calling the screen's own work through its function members. Layouts and zoom frame pictures come
 * first, then the HUD binding, content, sound and object list. The saved state is replayed only
 * after those, followed by one update and the fade-in.
 */
#include "scenes/common/Location2Frame.h"

#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

namespace {

constexpr int kLocation2Menu = 2;

void StartLoop(int effect)
{
    if (effect != kNoBackgroundLoop && gGameApp)
        gGameApp->m_SoundEffects.Play(effect, true);
}

} // namespace

void EnterLocation2Screen(THiddenObjectGame& game, TGameScreen& screen, const Location2Entry& entry)
{
    GameApp* app = gGameApp;
    if (entry.shortHead) {
        ClearSceneScreen();
        if (app && app->m_pInventory)
            app->m_pInventory->Init();
        LoadScreenLayouts(entry.layouts);
        if (gLayoutManager)
            gLayoutManager->LoadLayout("screen\\coulisse\\layout.xml", false);
    } else {
        EnterSceneHead(entry.menuListener, false, kLocation2Menu);
        LoadScreenLayouts(entry.layouts);
    }

    if (app) {
        app->m_miniZoomFrame.SetHoverCallbacks();
        if (!entry.miniFrameOnly)
            app->m_zoomFrame.SetHoverCallbacks();
    }
    if (!entry.miniFrameOnly)
        SetSceneProperty("global_zoom_frame", "Image", kZoomFramePicture2);
    SetSceneProperty("global_minizoom_frame", "Image", kMiniZoomFramePicture2);
    LoadEffectLayouts();
    BindSceneHud(game, app ? app->m_pHOList : nullptr);

    if (entry.earlyLoop)
        StartLoop(entry.backgroundLoop);
    if (entry.content)
        entry.content();
    // Ambience replaces only the late loop: with earlyLoop also set, the background loop has been
    // started above and the ambience is added to it.
    if (entry.ambience)
        entry.ambience();
    else if (!entry.earlyLoop)
        StartLoop(entry.backgroundLoop);

    game.ShowObjectList();
    game.LoadState(false);
    // A hand-on returns before the update, the folders, the final action and the fade-in, so
    // nothing more is done for this screen.
    if (entry.handsOn && entry.handsOn())
        return;
    if (entry.afterReplay)
        entry.afterReplay();
    screen.Update();
    if (auto* folders = dynamic_cast<TSceneResourceFolders*>(&screen))
        folders->ListResourceFolders(true);
    if (app && app->m_pInGameMenu)
        app->m_pInGameMenu->SetFinalAction("");
    PlaySceneFadeIn(&screen);
}
