#pragma once
// What the game application drives as the current screen: the main menu, every scene and puzzle,
// the story intro and the end. Scenes derive from THiddenObjectGame, TGameScreen and
// TInGameMenuListener, in that order.
#include <string>

#include "files/XmlDocument.h"

class THiddenObjectGame;
namespace Vyrn {
class Graphics;
}

class TGameScreen {
public:
    virtual ~TGameScreen() = default;

    virtual void Init() = 0;
    virtual void Enter() = 0;
    virtual void Update() = 0;
    // Scenes forward to SaveState; the main menu saves nothing.
    virtual void Save() = 0;
    // Writes the scene-state element into the profile document.
    virtual void SaveState() = 0;
    virtual bool OnMouseDown(int x, int y, int button, int clickCount);
    virtual bool OnMouseUp(int x, int y, int button, int clickCount);
    virtual void OnMouseMove(int x, int y);
    virtual THiddenObjectGame* GetHiddenObjectGame();
    // Stops looping effects, saves the scene's element, stops the animations and unloads the particle
    // layouts.
    virtual void Leave();
    virtual void GoBack();
    virtual bool CanGoBack();
    // End of the fade-in: the inventory's refresh; the argument is not used.
    virtual void Refresh(void* info);
    virtual void Draw(Vyrn::Graphics* g);
    virtual void ShowTask();
};

// The main menu as the game application sees it: a screen that also knows the current player's
// profile file.
class TMenuInterface : public TGameScreen {
public:
    // Writes the player's name to "game.ini" and, with a player set, saves the profile.
    virtual void SaveCurrentProfile() = 0;
    virtual std::string GetProfileFileName() = 0;
    virtual bool IsOptionsOpen() const = 0;
    // The options over the current screen (the pause menu's Options).
    virtual void ShowOptions() {}
};

// The scene-state element: "<name>_State" under the profile's root, replaced on every write, with the
// element "<name>" inside it carrying "version" "1". Returns that inner element (none without a
// document root); the scene writes its members into it and appends the HUD parts' states to its
// parent.
XmlElementRef BeginSceneState(const std::string& sceneName);
// The "<name>" element inside "<name>_State", or none when the scene has never been saved.
XmlElementRef FindSceneState(const std::string& sceneName);
// A scene-state attribute as the scenes read it: decimal, 0 when missing.
int ReadStateInt(XmlElementRef element, const char* name);
