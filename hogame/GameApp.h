#pragma once
// The game's application: the states from the logos to the end, the profile document, the sound
// effects, the HUD every scene shares and one pre-built object per scene. Exactly one exists, in
// gGameApp.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/VyrnAppBase.h"
#include "hogame/GameInterfaces.h"
#include "layout/LayoutAppServices.h"
#include "layout/hxRegisterCallback.h"
#include "hogame/GameSaveDocument.h"
#include "hogame/GameState.h"
#include "hogame/TGameCursor.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectsList.h"
#include "hogame/THiddenObjectsListDummy.h"
#include "hogame/THiddenObjectsListPic.h"
#include "hogame/TInventory.h"
#include "hogame/THOFoundWindow.h"
#include "hogame/TInGameMenu.h"
#include "hogame/TTraectoryGameCycle.h"
#include "hogame/TTutorialWindow.h"
#include "hogame/TZoomScreenFrame.h"
#include "sound/SoundEffects.h"

class hxWidget;
class THintManager;
class THintWindow;
class TEffectsManager;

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

// The distributor logo folders behind the "Logo" values 1 to 9 and 11 to 21 of "game.ini", in the
// order of the values (under "screen\PublisherLogo\").
extern const char* const kDistributorLogoFolders[20];

class GameApp : public Vyrn::VyrnAppBase, public Vyrn::LayoutAppServices {
public:
    explicit GameApp(bool editorMode = false);
    ~GameApp() override;

    // ---- the framework's hooks ----
    void OnLoadingCompleted() override;
    void UpdateGameFrame() override;
    void OnShutdown() override;
    void OnRunEnded() override;
    bool OnRawKeyDown(int key, bool ctrl, bool alt) override;
    void RedrawScreen(const Vyrn::Rect* dirty) override;
    void SetSystemCursor(uintptr_t id) override;
    void* GetWindowIcon() override;
    bool OnMouseDownHook(int x, int y, int button, int clickCount) override;
    void OnMouseMoveHook(int x, int y) override;
    bool OnMouseUpHook(int x, int y, int button, int clickCount) override;
    void OnInputMessage(uint32_t message) override;
    void OnAppActivate(uintptr_t wParam) override;
    // Unloading all layouts ends the hint button's skip mode.
    void HintManagerEndMessage() override;

    virtual void InitGame(bool editorMode, int startScreen);

    // ---- the layout layer's view of the application (hxInitialize is given the game) ----
    Vyrn::WidgetManager* GetWidgetManager() override { return m_pWidgetManager; }
    void SafeDelete(Vyrn::Widget* widget) override { VyrnAppBase::SafeDelete(widget); }
    int32_t GetAppWidth() override { return m_iWidth; }
    int32_t GetAppHeight() override { return m_iHeight; }
    int32_t GetAppPlayWidth() override { return m_iDesignWidth; }
    void InventoryClearLists() override { m_Inventory.ClearLists(); }
    void* GetMainWindowHandle() override { return m_hWnd.load(); }

    // The game's own named callbacks ("MainMenuPlayClick", "OnIntroSkipClick", "OnPaperPuzzleClick"),
    // registered by InitGame once the framework is up.
    void RegisterGameCallbacks();

    void CreateScenes();
    void NewGame();
    void SetState(GameState state, bool noSaveAfterEnter);
    void AutoSave();
    // False when the profile could not be written (reported as ReportSaveFailure says; play goes on).
    bool SaveGame(const std::string& path);
    // A save that failed: every failure is logged with the file and the system's reason, and the first
    // of the run tells the player that progress cannot be saved and where; play goes on.
    void ReportSaveFailure(const std::string& path, const std::string& reason);
    bool LoadGame(const std::string& path);
    static bool CanCombineInventoryItems(hxWidget* item, hxWidget* other);

    // ---- named callbacks ----
    void OnMainMenuPlayClick(void* info);
    void OnIntroSkipClick(void* info);
    void OnPaperPuzzleClick(void* info);

    // The scene object of a state (its TGameScreen part), null when not built. The scenes are made by
    // CreateScenes from the factory each scene registers.
    TGameScreen* GetScene(GameState state) const;
    void SetScene(GameState state, std::unique_ptr<TGameScreen> scene);
    using SceneFactory = std::unique_ptr<TGameScreen> (*)();
    static void RegisterSceneFactory(GameState state, SceneFactory factory);
    static void ClearSceneFactories();
    // The front end's objects, which the constructor makes when the front end has registered them
    // (the dialog first, the main menu before the scenes). ClearSceneFactories forgets these too.
    using DialogFactory = std::unique_ptr<TDlgYNInterface> (*)();
    using MenuFactory = std::unique_ptr<TMenuInterface> (*)();
    static void RegisterFrontEndFactories(DialogFactory dialog, MenuFactory menu);
    // The front end's cut-scene objects (the opening trailer, the intro film), which the constructor
    // has the front end make after the main menu. ClearSceneFactories forgets it too.
    using CutSceneFactory = void (*)(GameApp& app);
    static void RegisterCutSceneFactory(CutSceneFactory factory);

    // ---- members ----
    std::unique_ptr<TDlgYNInterface> m_pDlgYN;
    std::unique_ptr<TMenuInterface> m_pMenu;
    std::unique_ptr<TTrailerInterface> m_pTrailer;
    int m_iStartScreen = 0;
    GameSaveDocument m_SaveDoc;
    unsigned int m_iUpdateCount = 0;
    GameState m_iState = STATE_NONE;
    GameState m_iPaperPuzzleReturnState = STATE_NONE;
    TGameScreen* m_pCurScreen = nullptr;
    TSoundEffects m_SoundEffects;
    std::unique_ptr<TProfilePart> m_pLocation1Hint;
    std::unique_ptr<TProfilePart> m_pLocation2Hint;
    // The three object lists, constructed in this order; a scene chooses one when entered.
    THiddenObjectsList m_HOList;
    THiddenObjectsListPic m_HOListPic;
    THiddenObjectsListDummy m_HOListDummy;
    // The inventory strip and the drawn cursor, for the whole run.
    TInventory m_Inventory;
    TGameCursor m_Cursor;
    // The game-menu bar and the pause menu, for the whole run.
    TInGameMenu m_InGameMenu;
    // Built after the lists, in this order.
    THOFoundWindow m_FoundWindow;
    TTutorialWindow m_TutorialWindow;
    TTraectoryGameCycle m_traectoryGames;
    // The zoom frame and the mini zoom frame, in this order (instance numbers 1 and 2); scenes drive
    // them directly, the rest of the game through m_pZoomFrame and m_pMiniZoomFrame.
    TZoomScreenFrame m_zoomFrame{TZoomFrameKind::Zoom};
    TZoomScreenFrame m_miniZoomFrame{TZoomFrameKind::Mini};
    // The HUD parts, each built by its own class and reached through its interface.
    THiddenObjectsListInterface* m_pHOList = &m_HOList;
    THiddenObjectsListInterface* m_pHOListPic = &m_HOListPic;
    THiddenObjectsListInterface* m_pHOListDummy = &m_HOListDummy;
    TInventoryInterface* m_pInventory = &m_Inventory;
    TCursorInterface* m_pCursor = &m_Cursor;
    THintInterface* m_pHintManager = nullptr;
    TEffectsInterface* m_pEffectsManager = nullptr;
    TInGameMenuInterface* m_pInGameMenu = &m_InGameMenu;
    THintWindowInterface* m_pHintWindow = nullptr;
    TFoundWindowInterface* m_pFoundWindow = &m_FoundWindow;
    TProfilePart* m_pTutorialWindow = &m_TutorialWindow;
    TZoomFrameInterface* m_pZoomFrame = &m_zoomFrame;
    TZoomFrameInterface* m_pMiniZoomFrame = &m_miniZoomFrame;
    TIntroVideoInterface* m_pIntroVideo = nullptr;
    // The hint manager, the hint window and the particle effects, owned for the whole run.
    std::unique_ptr<THintManager> m_HintManager;
    std::unique_ptr<THintWindow> m_HintWindow;
    std::unique_ptr<TEffectsManager> m_EffectsManager;
    // The intro film that m_pIntroVideo points at, when the front end made one.
    std::unique_ptr<TIntroVideoInterface> m_IntroVideo;

protected:
    // Switches the music (a track of 0 leaves it as it is).
    virtual void PlayMusic(int track);

private:
    void EnterLogoState(GameState state);
    void OnDistributorLogoEnd(void* info);
    void OnParvolisLogoEnd(void* info);
    void OnMurkwellLogoEnd(void* info);
    void OnIntroVideoEnd(void* info);

    std::array<std::unique_ptr<TGameScreen>, kGameStateCount> m_scenes;
    // A state to move on to once the current switch is done (a logo that has nothing to show).
    GameState m_iMoveOnState = STATE_NONE;
    int m_iSetStateDepth = 0;
    // The player has been told this run that progress cannot be saved.
    bool m_bSaveFailureTold = false;
    // The game's own named callbacks, for the whole run.
    std::vector<hxCallbackRegistration> m_gameCallbacks;
};

// The game application while it lives, else null.
extern GameApp* gGameApp;

// Plays an effect of the game's sound table from its start (nothing while no game exists).
void PlayGameSound(int id);
// Started with "-editor": texts show their English source and the window starts windowed.
extern bool gEditorMode;
