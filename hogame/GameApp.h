#pragma once
// The game's application: the framework application with the game's identity, settings, music,
// sound effects, named callbacks, per-frame work and hooks. One instance lives for the whole run,
// reached through gGameApp.
//
// The screens, the HUD and the profile document join it as they are built; until then the state
// machine only records the state it is asked for.
#include <cstdint>
#include <memory>
#include <string>

#include "app/VyrnAppBase.h"
#include "hogame/GameState.h"
#include "layout/LayoutAppServices.h"
#include "sound/SoundEffects.h"

class ThxFunctorBase;


// The music tracks as InitGame adds them (AddTrack numbers from 1).
enum GameMusicTrack : uint16_t {
    MUSIC_EMPTY = 1,
    MUSIC_MENU = 2,
    MUSIC_SEARCH = 3,
    MUSIC_SEARCH2 = 4,
    MUSIC_INTRO = 5,
};

// The registry key of the game's settings below "SOFTWARE\".
inline constexpr const char* kGameRegistryKey = "Tolmar\\VyrnAppFramework\\Quorvane_Zef";
// The full title, looked up in the common text group for the window.
inline constexpr const char* kGameTitle = "Quorvane";

class GameApp : public Vyrn::VyrnAppBase, public Vyrn::LayoutAppServices {
public:
    explicit GameApp(bool editorMode);
    ~GameApp() override;

    // Once, after the constructor: the registry write of editor mode, the 3D test flag, Init, the
    // vertical-blank flags, the named callbacks, the sound effects and the music.
    virtual void InitGame(bool editorMode, int startScreen);

    // Switches the game to another state (the game states join here).
    void SetState(GameState state, bool noSaveAfterEnter);

    // ---- Framework hooks ----
    void OnLoadingCompleted() override;
    void UpdateGameFrame() override;
    bool OnRawKeyDown(int key, bool ctrl, bool alt) override;
    void RedrawScreen(const Vyrn::Rect* dirty) override;

    // ---- The layout layer's view of the application ----
    Vyrn::WidgetManager* GetWidgetManager() override { return m_pWidgetManager; }
    void SafeDelete(Vyrn::Widget* widget) override { VyrnAppBase::SafeDelete(widget); }
    int32_t GetAppWidth() override { return m_iWidth; }
    int32_t GetAppHeight() override { return m_iHeight; }
    int32_t GetAppPlayWidth() override { return m_iDesignWidth; }
    void* GetMainWindowHandle() override { return m_hWnd.load(); }

    // ---- Named callbacks ----
    void OnMainMenuPlayClick(void* info);
    void OnIntroSkipClick(void* info);
    void OnPaperPuzzleClick(void* info);

    int m_iStartScreen = 0;
    uint32_t m_iUpdateCount = 0; // game updates so far (the base keeps its own loop count)
    GameState m_iState = STATE_NONE;
    GameState m_iPaperPuzzleReturnState = STATE_NONE;
    TSoundEffects m_SoundEffects;

private:
    // The callback objects the registry points at; unregistered when the application goes.
    std::unique_ptr<ThxFunctorBase> m_pMainMenuPlayClick;
    std::unique_ptr<ThxFunctorBase> m_pIntroSkipClick;
    std::unique_ptr<ThxFunctorBase> m_pPaperPuzzleClick;
};

// The game application while it lives, else null.
extern GameApp* gGameApp;
// Started with "-editor": texts show their English source and the window starts windowed.
extern bool gEditorMode;
