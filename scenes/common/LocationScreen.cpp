/*
 * Enters a location scene by one of three step orders, chosen at construction, with row flags
 * moving or skipping single steps and virtual hooks supplying the scene's own work. Each order
 * loads layouts, binds the HUD, adds records and closes views before it reads the saved state.
 * HandsOn is asked right after that read and can end the order early. Otherwise the scene is
 * restored, updated and faded in.
 */
#include "scenes/common/LocationScreen.h"

#include "hogame/GameApp.h"
#include "hogame/LocationTasks.h"
#include "layout/hxLayoutManager.h"
#include "scenes/common/SceneFrame.h"
#include "scenes/common/SceneHelpers.h"

namespace {

constexpr int kLocation2Menu = 2;

void EmptyFinalAction()
{
    if (gGameApp && gGameApp->m_pInGameMenu)
        gGameApp->m_pInGameMenu->SetFinalAction("");
}

} // namespace

void TLocationScreen::OnObjectClick(void* info) { ClickObjectOfSender(*this, info); }

int TLocationScreen::GetSceneFlag(const char* key) const { return MemberFlag(key); }

void TLocationScreen::Enter()
{
    switch (m_entryOrder) {
    case LocationEntry::Location1:
        EnterLocation1();
        break;
    case LocationEntry::Location2:
        EnterLocation2();
        break;
    case LocationEntry::Locations3And4:
        EnterLocations3And4();
        break;
    }
    // Reached after an early return too, so an override of AfterEntry also runs when HandsOn has
    // passed control to another scene.
    AfterEntry();
}

void TLocationScreen::EnterLocation1()
{
    GameApp* app = gGameApp;
    EnterSceneHead(MenuListener(), Row().zoomFrames);
    if (Row().layerRects)
        SetZoomLayerRects();
    // The effect layouts load exactly once, either here or after the view layers, as the row's
    // flag decides; the scene layouts below follow the same pattern with their own flag.
    if (!Row().effectsAfterLayouts)
        LoadEffectLayouts();
    if (!Row().sceneLayoutsLast)
        LoadLocation1SceneLayouts();
    LoadScreenLayouts(ZoomLayouts());
    SetViewLayers();
    if (Row().effectsAfterLayouts)
        LoadEffectLayouts();
    if (Row().sceneLayoutsLast)
        LoadLocation1SceneLayouts();
    BindOwnHud();
    BindSceneHud(*this, app ? (Row().pictureList ? app->m_pHOListPic : app->m_pHOList) : nullptr);
    // Names count from 1: a hintCount of 3 adds hint_1, hint_2 and hint_3, and 0 adds none.
    for (int i = 1; i <= Row().hintCount; ++i)
        AddHintObject("hint_" + std::to_string(i), true, false);
    AddRecords();
    StartWindLoop();
    if (!Row().pictureList)
        ShowObjectList();
    CloseViews();
    LoadState(false);
    if (HandsOn())
        return;
    AfterRestore();
    // With updateAfterAmbience set, neither Update nor ReopenSavedView is called by this order, so
    // StartLoops has to do that work for the scene.
    if (!Row().updateAfterAmbience) {
        Update();
        ReopenSavedView();
    }
    StartAmbience();
    StartWindLoop();
    StartLoops();
    PlaySceneFadeIn(this);
}

void TLocationScreen::LoadLocation1SceneLayouts()
{
    // The flag that puts this whole step late also reverses its inner order: extra layouts before
    // the main one when late, after it otherwise. AfterSceneLayouts runs once both are loaded.
    if (Row().sceneLayoutsLast)
        LoadScreenLayouts(ExtraLayouts());
    LoadScreenLayouts({Row().mainLayout});
    if (!Row().sceneLayoutsLast)
        LoadScreenLayouts(ExtraLayouts());
    AfterSceneLayouts();
}

void TLocationScreen::EnterLocation2()
{
    GameApp* app = gGameApp;
    if (Row().shortHead) {
        ClearSceneScreen();
        if (app && app->m_pInventory)
            app->m_pInventory->Init();
    } else {
        EnterSceneHead(MenuListener(), false, kLocation2Menu);
    }
    LoadScreenLayouts({Row().mainLayout});
    LoadScreenLayouts(LocationLayouts());
    LoadScreenLayouts(ExtraLayouts());
    // The sky flight's curtain comes after its own layouts.
    if (Row().shortHead && gLayoutManager)
        gLayoutManager->LoadLayout("screen\\coulisse\\layout.xml", false);

    if (app) {
        app->m_miniZoomFrame.SetHoverCallbacks();
        if (!Row().miniFrameOnly)
            app->m_zoomFrame.SetHoverCallbacks();
    }
    if (!Row().miniFrameOnly)
        SetSceneProperty("global_zoom_frame", "Image", kZoomFramePicture2);
    SetSceneProperty("global_minizoom_frame", "Image", kMiniZoomFramePicture2);
    LoadScreenLayouts(ZoomLayouts());
    SetViewLayers();
    LoadEffectLayouts();
    BindOwnHud();
    BindSceneHud(*this, app ? app->m_pHOList : nullptr);

    if (Row().loopBeforeRecords)
        StartLoops();
    AddRecords();
    StartAmbience();
    if (!Row().loopBeforeRecords)
        StartLoops();

    ShowObjectList();
    CloseViews();
    // The ambience and loops have already been started here, so a hand-on leaves with them begun;
    // in locations 3 and 4 it returns before either starts.
    if (!RestoreAndShow())
        return;
    ListResourceFolders(true);
    EmptyFinalAction();
    PlaySceneFadeIn(this);
}

// Shared by location 2 and locations 3 and 4. On false, only the state has been read:
// AfterRestore, Update and ReopenSavedView have not run, and the caller must stop its own order.
bool TLocationScreen::RestoreAndShow()
{
    LoadState(false);
    if (HandsOn())
        return false;
    AfterRestore();
    Update();
    ReopenSavedView();
    return true;
}

void TLocationScreen::EnterLocations3And4()
{
    GameApp* app = gGameApp;
    EnterSceneHead(MenuListener(), false);
    LoadScreenLayouts({Row().mainLayout});
    LoadScreenLayouts(LocationLayouts());
    LoadScreenLayouts(ExtraLayouts());
    if (Row().zoomFrames && app) {
        app->m_miniZoomFrame.SetHoverCallbacks();
        app->m_zoomFrame.SetHoverCallbacks();
    }
    LoadScreenLayouts(ZoomLayouts());
    SetViewLayers();
    LoadEffectLayouts();
    BindOwnHud();
    BindSceneHud(*this, app ? app->m_pHOList : nullptr);
    for (int i = 1; i <= Row().hintCount; ++i)
        AddHintObject("hint_" + std::to_string(i), true, false);
    AddRecords();
    CloseViews();
    // Clearing before the restore lets a final action set during it survive; clearing afterwards
    // wipes such an action. The late clearing is also skipped on a hand-on, the early one is not.
    if (Row().finalActionBeforeRestore)
        EmptyFinalAction();
    if (!RestoreAndShow())
        return;
    if (Row().namesFoldersOnEntry)
        ListResourceFolders(true);
    if (!Row().finalActionBeforeRestore)
        EmptyFinalAction();
    StartAmbience();
    StartLoops();
    PlaySceneFadeIn(this);
    RefreshVisuals();
}
