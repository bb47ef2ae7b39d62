#pragma once
// What every scene of every location answers alike to the game: the scene is its own hidden-object
// game, a screen the game drives, the in-game menu's listener and a namer of its folders. A scene adds
// its own entry, update, saved state and clicks; it overrides one of these answers only where it
// differs.
#include <memory>
#include <string>
#include <vector>

#include "hogame/GameInterfaces.h"
#include "hogame/TGameScreen.h"
#include "hogame/THiddenObjectGame.h"
#include "hogame/TZoomScreenFrame.h"
#include "layout/hxRegisterCallback.h"
#include "scenes/common/SceneFrame.h"

class TSceneScreen : public THiddenObjectGame, public TGameScreen, private TInGameMenuListener,
                     public TSceneResourceFolders {
public:
    TSceneScreen();
    // Takes back the ends this scene left with either zoom frame.
    ~TSceneScreen() override;
    TSceneScreen(const TSceneScreen&) = delete;
    TSceneScreen& operator=(const TSceneScreen&) = delete;

    // ---- THiddenObjectGame ----
    // The hint is ready: its chime.
    void OnHintReady() override;
    // Two items combine as the game's recipes say.
    bool CanCombineItems(hxWidget* item, hxWidget* other) override;

    // ---- TGameScreen ----
    void Init() override {}
    void Save() override { SaveState(); }
    // A press goes to the scene's finds first, then to the strip.
    bool OnMouseDown(int x, int y, int button, int clickCount) override;
    bool OnMouseUp(int, int, int, int) override { return false; }
    void OnMouseMove(int, int) override {}
    THiddenObjectGame* GetHiddenObjectGame() override { return this; }
    void Draw(Vyrn::Graphics*) override {}

    // ---- TInGameMenuListener: the pause menu's way back to the main menu ----
    void OnExitToMenu() override;
    // The scene as the in-game menu's listener.
    TInGameMenuListener* MenuListener() { return this; }

    // A member function of the scene as a callback of its own.
    template <class Scene>
    std::unique_ptr<ThxFunctorBase> MakeFunctor(void (Scene::*fn)(void*))
    {
        return MakeCallback(static_cast<Scene*>(this), fn);
    }

    // An end handed to a zoom frame (its opening's or closing's): the scene keeps it for as long as it
    // lives, so no frame runs it on a scene rebuilt for another player.
    TZoomFrameEnd& KeepFrameEnd(std::unique_ptr<ThxFunctorBase> callback);

private:
    std::vector<std::unique_ptr<TZoomFrameEnd>> m_frameEnds;
};

// The game's maker of one scene class, as the locations register them.
template <class Scene>
std::unique_ptr<TGameScreen> MakeScene()
{
    return std::make_unique<Scene>();
}
