/*
 * Carries out the steps scenes share on entry, during play and on leaving, working mostly through
 * the globals gGameApp, gLayoutManager and gAnimationManager. EnterSceneHead unloads all layouts,
 * so a scene has to call it before loading its own. A way out runs from GoBackToState through
 * FadeOutToState to FadeOutThen, which hands the fade-out animation a functor, and the state is
 * set when that functor is invoked. The animation's own paused flag is what tells that a switch is
 * under way; no separate flag is kept here.
 */
#include "scenes/common/SceneFrame.h"

#include <utility>

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TEffectsManager.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "sound/AmbientSounds.h"

namespace {

constexpr int kWindSound = 0;
constexpr int kChangeScreenSound = 8;

// Gives null for a missing manager as well, so callers need a single test for both cases.
AnimationContainer* Animation(const char* name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

void LoadLayout(const char* name, bool screenLayers)
{
    if (gLayoutManager)
        gLayoutManager->LoadLayout(name, screenLayers);
}

// The end of the fade-out on the way to another state.
class TSetStateAfterFade : public ThxFunctorBase {
public:
    explicit TSetStateAfterFade(GameState state) : m_state(state) {}
    void Invoke(void*) override { GoToState(m_state); }

private:
    GameState m_state;
};

} // namespace

// The layouts and the app are tested apart, so either half still runs when the other's global is
// null.
void ClearSceneScreen()
{
    GameApp* app = gGameApp;
    if (gLayoutManager)
        gLayoutManager->UnloadAllLayouts();
    if (app) {
        app->m_HOListPic.bListVisible = false;
        app->m_HOListPic.m_Items.clear();
        if (app->m_pCursor)
            app->m_pCursor->Init();
    }
}

void EnterSceneHead(TInGameMenuListener* menuListener, bool zoomFrameHover, int menuKind)
{
    GameApp* app = gGameApp;
    // Has to stay ahead of the loads below: run after them, it would unload the curtain and the
    // hint window again.
    ClearSceneScreen();
    LoadLayout("screen\\coulisse\\layout.xml", false);
    if (app && app->m_pInGameMenu) {
        app->m_pInGameMenu->LoadGameMenu(menuKind);
        app->m_pInGameMenu->SetListener(menuListener);
    }
    // The hint window's layout does not survive ClearSceneScreen, so it is loaded anew between
    // Clear and Restore.
    if (THintWindow* window = GameHintWindow()) {
        window->Clear();
        LoadLayout(kHintWindowLayout, false);
        window->Restore();
    }
    if (!app)
        return;
    if (app->m_pHOList)
        app->m_pHOList->Reset();
    if (app->m_pHintManager)
        app->m_pHintManager->BindWidgets();
    if (app->m_pInventory)
        app->m_pInventory->Init();
    // The strip's layout is fresh and in view: a cut-scene left unfinished (a profile loaded over it)
    // must not keep it out of reach here. No slide, or it would run on under this scene's own cut-scene.
    app->m_Inventory.m_bHudHidden = false;
    if (zoomFrameHover) {
        app->m_miniZoomFrame.SetHoverCallbacks();
        app->m_zoomFrame.SetHoverCallbacks();
    }
}

void LoadScreenLayouts(const std::vector<std::string>& layouts)
{
    for (const std::string& layout : layouts)
        LoadLayout(layout.c_str(), true);
}

void ClickObjectOfSender(THiddenObjectGame& game, void* info)
{
    const auto* event = static_cast<const hxCallbackInfo*>(info);
    // The qualified call goes to the base class even where a scene overrides OnObjectClick. An
    // override that forwards to this helper would otherwise end up calling itself without end.
    if (event && event->sender)
        game.THiddenObjectGame::OnObjectClick(info);
}

void StartWindLoop()
{
    if (gGameApp)
        gGameApp->m_SoundEffects.Play(kWindSound, true);
}

void LoadEffectLayouts()
{
    if (gGameApp && gGameApp->m_EffectsManager)
        gGameApp->m_EffectsManager->LoadEffects();
}

void SetZoomLayerRects()
{
    if (!gLayoutManager)
        return;
    gLayoutManager->m_rcLayers[10] = Vyrn::Rect(271, 84, 500, 500);
    gLayoutManager->m_rcLayers[11] = Vyrn::Rect(112, 42, 800, 600);
}

void SetZoomFrameLayers(int miniLayer, int zoomLayer)
{
    GameApp* app = gGameApp;
    if (!app)
        return;
    SetFrameClipLayer(app->m_miniZoomFrame, miniLayer);
    SetFrameClipLayer(app->m_zoomFrame, zoomLayer);
}

void SetFrameClipLayer(TZoomScreenFrame& frame, int layer)
{
    // The old layer must be released before its number is overwritten, or it would stay clipped
    // with no frame remembering it. For example, a frame on layer 10 that is given 0 resets layer
    // 10 and stores 0, and the next call then has nothing to reset.
    if (frame.m_iLayerNumber > 0 && gLayoutManager)
        gLayoutManager->ResetLayerRect(frame.m_iLayerNumber);
    frame.m_iLayerNumber = layer;
}

void BindSceneHud(THiddenObjectGame& game, THiddenObjectsListInterface* objectList)
{
    // Without an app the bindings stay as they were, but the fly-out points and the reset below
    // still take effect. The pointers taken here are borrowed: the app's objects must outlive the
    // scene's use of them.
    if (GameApp* app = gGameApp) {
        game.m_pObjectList = objectList;
        game.m_pInventory = app->m_pInventory;
        if (game.m_pInventory)
            game.m_pInventory->SetListener(&game);
        game.m_pCursor = app->m_pCursor;
        game.m_pHint = app->m_pHintManager;
        if (game.m_pHint)
            game.m_pHint->SetHintMaker(&game);
        if (app->m_HintManager)
            game.m_pFoundEffects = app->m_HintManager.get();
    }
    game.flyOut_x = 410;
    game.flyOut_y = 766;
    game.inventory_flyOut_x = 966;
    game.inventory_flyOut_y = 709;
    game.ResetHiddenObjectGame(true, true, true, false);
}

void StartLocation1Ambience(TAmbientSounds& sounds)
{
    static constexpr int32_t kBirds[] = {17, 18};
    static constexpr int32_t kJungle[] = {24, 25, 26, 27, 28, 29, 30};
    // Emptied first because a scene can be entered again: without this a second visit would hold
    // eight entries in place of four.
    sounds.m_entries.clear();
    sounds.AddSet(kBirds, 2, 40.0f);
    sounds.AddSet(kJungle, 7, 80.0f);
    sounds.Add(58, 60.0f, 90.0f, 0.0f);
    sounds.Add(74, 20.0f, 60.0f, 0.0f);
    sounds.Start();
}

void StartLocation3Ambience(TAmbientSounds& sounds, Location3Ambience set)
{
    static constexpr int32_t kSurf[] = {42, 43, 44};
    static constexpr int32_t kBirds[] = {17, 18};
    static constexpr int32_t kJungle[] = {24, 25, 26, 27, 28, 29, 30};
    sounds.m_entries.clear();
    // Shore ends with two entries, Cliff with three and Mine with two. The count given to AddSet
    // has to follow its array when sounds are added or removed.
    switch (set) {
    case Location3Ambience::Shore:
        sounds.AddSet(kSurf, 3, 40.0f);
        sounds.Add(74, 20.0f, 60.0f, 0.0f);
        break;
    case Location3Ambience::Cliff:
        sounds.AddSet(kBirds, 2, 40.0f);
        sounds.AddSet(kJungle, 7, 80.0f);
        sounds.Add(74, 20.0f, 60.0f, 0.0f);
        break;
    case Location3Ambience::Mine:
        sounds.Add(37, 2.0f, 20.0f, 60.0f);
        sounds.AddSet(kJungle, 7, 80.0f);
        break;
    }
    sounds.Start();
}

// On both paths Refresh is the last step. The direct call passes null, so a scene's Refresh has to
// cope with missing callback info.
void PlaySceneFadeIn(TGameScreen* scene)
{
    if (AnimationContainer* fade = Animation(kFadeInAnimation))
        fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false,
                   MakeCallback(scene, &TGameScreen::Refresh));
    else if (scene)
        scene->Refresh(nullptr);
}

void UpdateSceneFrame(THiddenObjectGame& game, TAmbientSounds& sounds)
{
    game.UpdateStencils();
    sounds.Update();
}

bool SceneMouseDown(THiddenObjectGame& game, int x, int y, int button, int clickCount)
{
    // A press taken by the scene's finds stops here, so one click cannot both find an object and
    // act on the strip.
    if (game.HandleMouseDown(x, y))
        return true;
    return StripMouseDown(game, x, y, button, clickCount);
}

void EndHiddenObjectPhase(THiddenObjectGame& game)
{
    // Hiding goes first, while the records that the reset drops are still there.
    game.HideAllObjectWidgets();
    game.ResetHiddenObjectGame(true, false, false, true);
}

// A missing animation counts as not running, so GoBackToState does not refuse on its account.
bool IsFadeOutRunning()
{
    AnimationContainer* fade = Animation(kFadeOutAnimation);
    return fade && !fade->m_bPaused;
}

void FadeOutToState(GameState state)
{
    FadeOutThen(NewGoToState(state));
}

// Takes ownership of onEnd and passes it on to the animation. Without the animation the end is
// invoked inside this call and freed on return, so a caller must allow for it having run already.
// The loading layout is loaded on both paths.
void FadeOutThen(std::unique_ptr<ThxFunctorBase> onEnd)
{
    LoadLayout(kLoadingLayout, true);
    AnimationContainer* fade = Animation(kFadeOutAnimation);
    if (!fade) {
        DebugPrint("no fade-out animation: its end runs at once\n");
        if (onEnd)
            onEnd->Invoke(nullptr);
        return;
    }
    fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false, std::move(onEnd));
}

bool GoBackToState(GameState parent, bool listParentFolders, bool changeScreenSound)
{
    // Tested before the sound and the listing, so a refused request leaves no trace.
    if (IsFadeOutRunning())
        return false;
    if (changeScreenSound)
        PlayGameSound(kChangeScreenSound);
    // The returned list is dropped; the call is made only for what the parent does while listing,
    // here with its neighbours included. The cast gives null for a parent that is not built or
    // cannot list folders, and both are skipped.
    if (listParentFolders && gGameApp)
        if (auto* folders = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(parent)))
            folders->ListResourceFolders(true);
    FadeOutToState(parent);
    return true;
}

void GoToState(GameState state)
{
    if (gGameApp)
        gGameApp->SetState(state, false);
}

std::unique_ptr<ThxFunctorBase> NewGoToState(GameState state) { return std::make_unique<TSetStateAfterFade>(state); }

void GoToScreen_2_2(void*) { GoToState(STATE_SCREEN_2_2); }

void GoToScreen_3_3(void*) { GoToState(STATE_SCREEN_3_3); }

void GoToScreen_4_1(void*) { GoToState(STATE_SCREEN_4_1); }

void GoToScreen_4_4(void*) { GoToState(STATE_SCREEN_4_4); }

std::vector<std::string> FoldersWithNeighbours(std::vector<std::string> own, bool withNeighbours,
                                               std::span<const GameState> neighbours)
{
    if (!withNeighbours || !gGameApp)
        return own;
    for (GameState state : neighbours)
        if (state != STATE_NONE)
            if (auto* neighbour = dynamic_cast<TSceneResourceFolders*>(gGameApp->GetScene(state)))
                for (std::string& folder : neighbour->ListResourceFolders(false))
                    own.push_back(std::move(folder));
    return own;
}

void PlayGoBackSound()
{
    if (!IsFadeOutRunning())
        PlayGameSound(kChangeScreenSound);
}

// Without a strip the press is reported as not handled.
bool StripMouseDown(THiddenObjectGame& game, int x, int y, int button, int clickCount)
{
    return game.m_pInventory ? game.m_pInventory->OnMouseDown(x, y, button, clickCount) : false;
}
