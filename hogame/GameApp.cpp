#include "hogame/GameApp.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TLocation1Hint.h"
#include "hogame/TLocation2Hint.h"

#include "files/LocTable.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxEditorMessage.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxResourceCache.h"
#include "layout/hxWidget.h"
#include "platform/Registry.h"
#include "render/Graphics.h"
#include "sound/MusicPlayer.h"
#include "sound/PurgeList.h"
#include "swraster/Rasterizer.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <cstring>

namespace {

// The key press the editor hears: the key code, then the Control and Alt flags as bytes.
struct KeyDownMessage {
    int32_t code;
    int32_t key;
    uint8_t ctrl;
    uint8_t alt;
};

struct MusicTrackRow {
    const char* file;
    float volume;
    bool fromStart;
};

// In the order their numbers (GameMusicTrack) count.
constexpr MusicTrackRow kMusicTracks[] = {
    {"music\\empty.ogg", 0.5f, false},
    {"music\\menu.ogg", 0.5f, false},
    {"music\\search.ogg", 0.5f, false},
    {"music\\search2.ogg", 1.0f, false},
    {"music\\intro.ogg", 1.0f, true}, // the intro always starts from its beginning
};

// The state the resource cache stamps its entries with.
int32_t CurrentGameState() { return gGameApp ? static_cast<int32_t>(gGameApp->m_iState) : 0; }

std::array<GameApp::SceneFactory, kGameStateCount>& SceneFactories()
{
    static std::array<GameApp::SceneFactory, kGameStateCount> factories{};
    return factories;
}

GameApp::DialogFactory gDialogFactory = nullptr;
GameApp::MenuFactory gMenuFactory = nullptr;
GameApp::CutSceneFactory gCutSceneFactory = nullptr;

} // namespace

GameApp::GameApp(bool editorMode)
{
    gGameApp = this;
    gCacheGameState = &CurrentGameState;
    // The editor works beside a window, never over a full screen.
    if (editorMode)
        m_bWindowed = true;
    gEditorMode = editorMode;
    if (gDialogFactory)
        m_pDlgYN = gDialogFactory();
    m_strProductName = "Game";
    if (gMenuFactory)
        m_pMenu = gMenuFactory();
    if (gCutSceneFactory)
        gCutSceneFactory(*this);
    CreateScenes();
    m_strProductVersion = "1.0";
    m_strTitle = gLocTable.GetCommonCStr(kGameTitle);
    m_strRegKey = kGameRegistryKey;
    m_iWidth = 1024;
    m_iDesignWidth = 1024;
    m_iHeight = 768;
    m_bWideWidth = true;
    m_bFillScreen = true;
    m_bRefreshLinked = true;
    m_iUpdateCount = 0;
    m_iState = STATE_NONE;
    m_HintManager = std::make_unique<THintManager>();
    m_pHintManager = m_HintManager.get();
    m_Inventory.m_pGameMenu = &m_InGameMenu;
    m_HintWindow = std::make_unique<THintWindow>();
    m_pHintWindow = m_HintWindow.get();
    m_EffectsManager = std::make_unique<TEffectsManager>();
    m_pEffectsManager = m_EffectsManager.get();
    Vyrn::InitRasterizerTable();
    NewGame();
}

GameApp::~GameApp()
{
    // The scenes unregister their callbacks while the registry still stands.
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it)
        it->reset();
    m_pLocation2Hint.reset();
    m_pLocation1Hint.reset();
    // The layout layer's widgets live in this application's widget manager: they go with it.
    if (Vyrn::gLayoutApp == this)
        hxShutdown();
    m_gameCallbacks.clear();
    if (gGameSoundEffects == &m_SoundEffects)
        gGameSoundEffects = nullptr;
    if (gGameApp == this) {
        gGameApp = nullptr;
        gCacheGameState = nullptr;
    }
}

// ---- scenes ----

void GameApp::RegisterSceneFactory(GameState state, SceneFactory factory)
{
    if (state >= 0 && state < kGameStateCount)
        SceneFactories()[static_cast<size_t>(state)] = factory;
}

void GameApp::ClearSceneFactories()
{
    SceneFactories().fill(nullptr);
    gDialogFactory = nullptr;
    gMenuFactory = nullptr;
    gCutSceneFactory = nullptr;
}

void GameApp::RegisterCutSceneFactory(CutSceneFactory factory) { gCutSceneFactory = factory; }

void GameApp::RegisterFrontEndFactories(DialogFactory dialog, MenuFactory menu)
{
    gDialogFactory = dialog;
    gMenuFactory = menu;
}

TGameScreen* GameApp::GetScene(GameState state) const
{
    return state >= 0 && state < kGameStateCount ? m_scenes[static_cast<size_t>(state)].get() : nullptr;
}

void GameApp::SetScene(GameState state, std::unique_ptr<TGameScreen> scene)
{
    if (state < 0 || state >= kGameStateCount)
        return;
    if (m_pCurScreen && m_pCurScreen == m_scenes[static_cast<size_t>(state)].get())
        m_pCurScreen = nullptr;
    m_scenes[static_cast<size_t>(state)] = std::move(scene);
}

void GameApp::CreateScenes()
{
    if (m_pCurScreen && m_pCurScreen != m_pMenu.get())
        m_pCurScreen = nullptr;
    // Nothing a close-up of the old scenes left waiting may run on the new ones.
    m_zoomFrame.ForgetEnds();
    m_miniZoomFrame.ForgetEnds();
    m_pLocation1Hint.reset();
    for (auto& scene : m_scenes)
        scene.reset();
    m_pLocation2Hint.reset();
    m_pLocation1Hint = std::make_unique<TLocation1Hint>();
    m_pLocation2Hint = std::make_unique<TLocation2Hint>();
    for (int state = 0; state < kGameStateCount; ++state)
        if (SceneFactory factory = SceneFactories()[static_cast<size_t>(state)])
            m_scenes[static_cast<size_t>(state)] = factory();
    if (m_pInventory)
        m_pInventory->ClearItems();
}

void GameApp::HintManagerEndMessage()
{
    if (m_HintManager)
        m_HintManager->EndSkipMode();
}

void GameApp::NewGame()
{
    m_SaveDoc.Reset();
    if (m_pCursor)
        m_pCursor->SetKind(1);
    if (m_pInventory)
        m_pInventory->ClearItems();
    if (m_pHintManager)
        m_pHintManager->ResetForNewGame();
    if (m_pTutorialWindow)
        m_pTutorialWindow->ResetForNewGame();
}

// ---- start-up ----

void GameApp::InitGame(bool editorMode, int startScreen)
{
    if (editorMode) {
        const uint32_t screenMode = m_bWindowed ? 0 : 1;
        RegistryWrite("ScreenMode", plat::REG_DWORD, &screenMode, sizeof screenMode);
    }
    m_iStartScreen = startScreen;
    m_bRun3DTest = true;
    Init();
    // On for this run whatever the registry said; the settings saved at exit keep it on.
    m_bWaitForVSync = true;
    m_bTimerVSyncWindowed = true;

    RegisterGameCallbacks();
    m_SoundEffects.LoadTable();
    gGameSoundEffects = &m_SoundEffects;
    // The editor works in silence.
    if (!editorMode && m_pMusicPlayer) {
        for (const MusicTrackRow& track : kMusicTracks)
            m_pMusicPlayer->AddTrack(track.file, track.volume, track.fromStart);
        m_pMusicPlayer->PlayTrack(MUSIC_MENU);
    }
    if (m_pMenu)
        m_pMenu->Init();
    for (int state = STATE_SCREEN_1_1; state <= STATE_SCREEN_1_8; ++state)
        if (TGameScreen* scene = GetScene(state))
            scene->Init();
    for (int state = STATE_SCREEN_3_1; state <= STATE_SCREEN_4_4; ++state)
        if (TGameScreen* scene = GetScene(state))
            scene->Init();
}

void GameApp::RegisterGameCallbacks()
{
    // Registering again replaces our own entries (the old ones go first).
    m_gameCallbacks.clear();
    m_gameCallbacks.push_back(hxRegisterCallback::Register("MainMenuPlayClick", this, &GameApp::OnMainMenuPlayClick));
    m_gameCallbacks.push_back(hxRegisterCallback::Register("OnIntroSkipClick", this, &GameApp::OnIntroSkipClick));
    m_gameCallbacks.push_back(hxRegisterCallback::Register("OnPaperPuzzleClick", this, &GameApp::OnPaperPuzzleClick));
}

void GameApp::OnLoadingCompleted()
{
    if (m_bShutdownRequested)
        return;
    if (gLayoutManager && !gLayoutManager->FindWidget("Screen"))
        gLayoutManager->CreateWidget("Screen", "Screen", nullptr);
    if (m_pCursor)
        m_pCursor->AddToWidgetManager();
    if (m_pHintManager)
        m_pHintManager->RegisterCallbacks();
    // The HUD parts that raise the strip or write hints reach them from here on.
    m_FoundWindow.m_pInventory = m_pInventory;
    m_TutorialWindow.m_pInventory = m_pInventory;
    m_traectoryGames.m_pHint = m_pHintManager;
    if (!gLayoutManager || !gLayoutManager->m_bEditorMode)
        SetState(STATE_INIT, false);
}

// ---- per frame ----

void GameApp::UpdateGameFrame()
{
    ++m_iUpdateCount;
    if (gResourceCache)
        gResourceCache->TrimToBudget();
    PurgeList::MaybeSweep();
    hxEditorMessage update{HXE_GAME_UPDATE};
    hxSendEditorMessage(&update, HX_SEND_EVERYONE, nullptr);
    if (gAnimationManager)
        gAnimationManager->Update();
    if (m_pCurScreen)
        m_pCurScreen->Update();
    if (m_iState == STATE_TRAILER1 && m_pTrailer)
        m_pTrailer->Update();
    if (m_pMenu)
        m_pMenu->Update();
    if (m_pInGameMenu)
        m_pInGameMenu->Update();
    if (m_pInventory)
        m_pInventory->Update();
    if (m_pHintWindow)
        m_pHintWindow->Update();
    if (m_pCursor)
        m_pCursor->UpdateRelease();
    if (m_pMiniZoomFrame)
        m_pMiniZoomFrame->Update();
    if (m_pZoomFrame)
        m_pZoomFrame->Update();
    if (m_pIntroVideo)
        m_pIntroVideo->Update();
}

// ---- input ----

bool GameApp::OnMouseDownHook(int x, int y, int button, int clickCount)
{
    if (!m_pCurScreen)
        return false;
    const bool taken = m_pCurScreen->OnMouseDown(x, y, button, clickCount);
    if (m_pCursor)
        m_pCursor->ScheduleRelease();
    return taken;
}

bool GameApp::OnMouseUpHook(int x, int y, int button, int clickCount)
{
    return m_pCurScreen ? m_pCurScreen->OnMouseUp(x, y, button, clickCount) : false;
}

void GameApp::OnMouseMoveHook(int x, int y)
{
    if (m_pCurScreen)
        m_pCurScreen->OnMouseMove(x, y);
}

void GameApp::OnInputMessage(uint32_t message)
{
    // Left and right presses and double clicks, middle press.
    if (m_pHintWindow && (message == 513 || message == 515 || message == 516 || message == 518 || message == 519))
        m_pHintWindow->CloseOnClick();
}

bool GameApp::OnRawKeyDown(int key, bool ctrl, bool alt)
{
    KeyDownMessage message{HXE_KEY_DOWN, key, static_cast<uint8_t>(ctrl), static_cast<uint8_t>(alt)};
    hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&message), HX_SEND_EVERYONE, nullptr);
    // The key goes on as usual.
    return false;
}

// The window keeps the platform's icon until the program's own resources exist.
void* GameApp::GetWindowIcon() { return nullptr; }

// The game draws its own cursor.
void GameApp::SetSystemCursor(uintptr_t) {}

void GameApp::RedrawScreen(const Vyrn::Rect* dirty)
{
    Vyrn::Image* screen = DisplayScreenImage();
    if (m_pCurScreen && screen) {
        Vyrn::Graphics g(screen);
        m_pCurScreen->Draw(&g);
    }
    hxWidget* loading = gLayoutManager ? gLayoutManager->FindWidget("LOADING_TEXT") : nullptr;
    if (loading && !gLayoutManager->m_bEditorMode && screen && loading->GetWidget()) {
        Vyrn::Graphics g(screen);
        g.m_transX += static_cast<float>(loading->GetIntByName("Left") + (m_iWidth - m_iDesignWidth) / 2);
        g.m_transY += static_cast<float>(loading->GetIntByName("Top"));
        loading->GetWidget()->Draw(&g);
    }
    VyrnAppBase::RedrawScreen(dirty);
}

void GameApp::OnAppActivate(uintptr_t wParam)
{
    // Play that loses the window pauses in the pause menu, unless something else is open over it.
    if (wParam != 0 || !m_pCurScreen || m_iState == STATE_MAIN_MENU || m_iState == STATE_INTRO ||
        m_iState == STATE_GAMEEND || !m_pInGameMenu)
        return;
    if ((m_pInventory && m_pInventory->IsHudHidden()) || (m_pHintWindow && m_pHintWindow->IsTaskShown()) ||
        (m_pFoundWindow && m_pFoundWindow->IsShown()) || (m_pMenu && m_pMenu->IsOptionsOpen()) ||
        m_pInGameMenu->IsHelpShown())
        return;
    m_pInGameMenu->OpenFastMenu();
}

// ---- end of the run ----

void GameApp::OnShutdown()
{
    // Saves only while the in-game menu's target is uncovered (no dialog or menu over it) and nothing
    // is on its way to the inventory.
    if (m_pFoundWindow && m_pFoundWindow->IsShown())
        return;
    if (m_pCurScreen)
        if (THiddenObjectGame* game = m_pCurScreen->GetHiddenObjectGame(); game && game->IsFlyOutRunning())
            return;
    hxWidget* target = gLayoutManager ? gLayoutManager->FindWidget("GAMEMENU_menu_target") : nullptr;
    if (!target || (m_pInventory && m_pInventory->IsHudHidden()) || !m_pWidgetManager)
        return;
    const int x = static_cast<int>(target->GetLeft()) + target->GetWidth() / 2 + (m_iWidth - m_iDesignWidth) / 2;
    const int y = static_cast<int>(target->GetTop()) + target->GetHeight() / 2;
    Vyrn::Widget* top = m_pWidgetManager->GetEnabledWidgetAt(x, y);
    if (top && top == target->GetWidget())
        AutoSave();
}

void GameApp::OnRunEnded()
{
    // Not while the found window waits for its OK either: the scene's next step hangs on that OK, and a
    // profile saved before it would come back without the window and without what it hands over.
    if (m_pFoundWindow && m_pFoundWindow->IsShown())
        return;
    if (m_pCurScreen && m_pCurScreen->GetHiddenObjectGame() && m_pMenu)
        SaveGame(m_pMenu->GetProfileFileName());
}

// ---- items ----

bool GameApp::CanCombineInventoryItems(hxWidget* item, hxWidget* other)
{
    if (!item)
        return false;
    const std::string a = item->GetName();
    const std::string b = other ? other->GetName() : "";
    const char* partner = a == "inventory_cross"          ? "inventory_retort_water"
                          : a == "inventory_retort_water" ? "inventory_cross"
                                                          : nullptr;
    if (!partner)
        return false;
    if (b == partner)
        return true;
    if (gGameApp && gGameApp->m_pHintManager)
        gGameApp->m_pHintManager->ShowText(gLocTable.GetCommonCStr("It doesn't work."));
    return false;
}

// ---- callbacks ----

void GameApp::OnMainMenuPlayClick(void*) { SetState(STATE_INTRO, false); }
void GameApp::OnIntroSkipClick(void*) { SetState(STATE_SCREEN_3_1, false); }
void GameApp::OnPaperPuzzleClick(void*) { m_iPaperPuzzleReturnState = m_iState; }

void PlayGameSound(int id)
{
    if (!gGameApp)
        return;
    gGameApp->m_SoundEffects.Stop(id);
    gGameApp->m_SoundEffects.Play(id, false);
}
