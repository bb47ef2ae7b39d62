#include "hogame/GameApp.h"

#include <cstring>

#include "files/LocTable.h"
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

void UnregisterIfOurs(const char* name, const std::unique_ptr<ThxFunctorBase>& callback)
{
    if (!callback)
        return;
    auto& registry = hxRegisterCallback::GetRegistry();
    auto it = registry.find(name);
    if (it != registry.end() && it->second == callback.get())
        hxRegisterCallback::Unregister(name);
}

} // namespace

GameApp::GameApp(bool editorMode)
{
    gGameApp = this;
    gCacheGameState = &CurrentGameState;
    // The editor works beside a window, never over a full screen.
    if (editorMode)
        m_bWindowed = true;
    gEditorMode = editorMode;

    m_strProductName = "Game";
    m_strProductVersion = "1.0";
    m_strTitle = gLocTable.GetCommonCStr(kGameTitle);
    m_strRegKey = kGameRegistryKey;
    // Layouts are made for the design width; a wider drawing shifts them to the middle.
    m_iWidth = 1024;
    m_iDesignWidth = 1024;
    m_iHeight = 768;
    m_bWideWidth = true;
    m_bFillScreen = true;
    m_bRefreshLinked = true;
    m_iUpdateCount = 0;
    m_iState = STATE_NONE;

    Vyrn::InitRasterizerTable();
}

GameApp::~GameApp()
{
    // The layout layer's widgets live in this application's widget manager: they go with it.
    if (Vyrn::gLayoutApp == this)
        hxShutdown();
    UnregisterIfOurs("MainMenuPlayClick", m_pMainMenuPlayClick);
    UnregisterIfOurs("OnIntroSkipClick", m_pIntroSkipClick);
    UnregisterIfOurs("OnPaperPuzzleClick", m_pPaperPuzzleClick);
    if (gGameSoundEffects == &m_SoundEffects)
        gGameSoundEffects = nullptr;
    if (gGameApp == this) {
        gGameApp = nullptr;
        gCacheGameState = nullptr;
    }
}

void GameApp::InitGame(bool editorMode, int startScreen)
{
    if (editorMode) {
        const uint32_t screenMode = m_bWindowed ? 0 : 1;
        RegistryWrite("ScreenMode", plat::REG_DWORD, &screenMode, sizeof(screenMode));
    }
    m_iStartScreen = startScreen;
    m_bRun3DTest = true;

    Init();

    // On for this run whatever the registry said; the settings saved at exit keep it on.
    m_bWaitForVSync = true;
    m_bTimerVSyncWindowed = true;

    m_pMainMenuPlayClick = std::make_unique<ThxFunctor<GameApp>>(this, &GameApp::OnMainMenuPlayClick);
    m_pIntroSkipClick = std::make_unique<ThxFunctor<GameApp>>(this, &GameApp::OnIntroSkipClick);
    m_pPaperPuzzleClick = std::make_unique<ThxFunctor<GameApp>>(this, &GameApp::OnPaperPuzzleClick);
    hxRegisterCallback::Register("MainMenuPlayClick", m_pMainMenuPlayClick.get());
    hxRegisterCallback::Register("OnIntroSkipClick", m_pIntroSkipClick.get());
    hxRegisterCallback::Register("OnPaperPuzzleClick", m_pPaperPuzzleClick.get());

    m_SoundEffects.LoadTable();
    gGameSoundEffects = &m_SoundEffects;

    // The editor works in silence.
    if (!editorMode && m_pMusicPlayer) {
        for (const MusicTrackRow& track : kMusicTracks)
            m_pMusicPlayer->AddTrack(track.file, track.volume, track.fromStart);
        m_pMusicPlayer->PlayTrack(MUSIC_MENU);
    }
}

void GameApp::OnMainMenuPlayClick(void*) { SetState(STATE_INTRO, false); }

void GameApp::OnIntroSkipClick(void*) { SetState(STATE_SCREEN_3_1, false); }

void GameApp::OnPaperPuzzleClick(void*) { m_iPaperPuzzleReturnState = m_iState; }

void GameApp::OnLoadingCompleted()
{
    // A shut-down asked for from another thread: nothing is started any more.
    if (m_bShutdownRequested)
        return;
    if (gLayoutManager && !gLayoutManager->FindWidget("Screen"))
        gLayoutManager->CreateWidget("Screen", "Screen", nullptr);
    // An attached editor decides what is shown.
    if (!(gLayoutManager && gLayoutManager->m_bEditorMode))
        SetState(STATE_INIT, false);
}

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
}

bool GameApp::OnRawKeyDown(int key, bool ctrl, bool alt)
{
    KeyDownMessage message{HXE_KEY_DOWN, key, static_cast<uint8_t>(ctrl), static_cast<uint8_t>(alt)};
    hxSendEditorMessage(reinterpret_cast<hxEditorMessage*>(&message), HX_SEND_EVERYONE, nullptr);
    // The key goes on as usual.
    return false;
}

void GameApp::RedrawScreen(const Vyrn::Rect* dirty)
{
    hxWidget* loading = gLayoutManager ? gLayoutManager->FindWidget("LOADING_TEXT") : nullptr;
    Vyrn::Image* screen = DisplayScreenImage();
    if (loading && !gLayoutManager->m_bEditorMode && screen && loading->GetWidget()) {
        Vyrn::Graphics g(screen);
        g.mTransX += static_cast<float>(loading->GetIntByName("Left") + (m_iWidth - m_iDesignWidth) / 2);
        g.mTransY += static_cast<float>(loading->GetIntByName("Top"));
        loading->GetWidget()->Draw(&g);
    }
    VyrnAppBase::RedrawScreen(dirty);
}
