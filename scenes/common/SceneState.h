#pragma once
// A scene's state element in the player's profile: "<Scene>_State" under "GameApp", holding the scene
// element "<Scene>" ("version" first, then the members by name, then the saved animations by key,
// then "HiddenObjectGame"), followed by the HUD parts' elements. The scene writes its members; these
// helpers do what every scene does around them.
#include <string>
#include <vector>

#include "files/XmlDocument.h"
#include "hogame/TGameScreen.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"

class THiddenObjectGame;

// Flags are written "1" or "0", numbers in decimal; a missing attribute reads as false or 0.
void WriteStateFlag(XmlElementRef scene, const char* key, bool value);
bool ReadStateFlag(XmlElementRef scene, const char* key);
// An array saved as one attribute per place, "<base><n>" from the first number given (0 or 1).
void WriteStateFlags(XmlElementRef scene, const char* base, const bool* values, int count, int first);
void ReadStateFlags(XmlElementRef scene, const char* base, bool* values, int count, int first);
void WriteStateInts(XmlElementRef scene, const char* base, const int* values, int count, int first);

// The values a saved number may take, and what a profile's number outside them reads as: the nearest
// end, the bits of the mask, the scene's start value, or the number counted around low to high.
struct SavedNumberRange {
    enum class Outside { Clamped, Bits, StartsOver, Wraps };
    int low = 0;
    int high = 0;
    Outside outside = Outside::Clamped;
    int start = 0;
    // The value brought into the range.
    long long Fit(long long value) const;
    bool Holds(long long value) const { return outside == Outside::Bits ? (value & ~high) == 0 : value >= low && value <= high; }
};

// A number a scene reads outside its member list, brought into its range as it is read (a missing
// attribute reads as 0 brought into it). A profile damaged on disk or by hand never hands a scene a
// number its play has no place for. A scene that starts more over than the one number learns that the
// profile's lay outside.
int ReadStateNumber(XmlElementRef element, const char* key, const SavedNumberRange& range,
                    bool* outside = nullptr);
void ReadStateNumbers(XmlElementRef scene, const char* base, int* values, int count, int first,
                      const SavedNumberRange& range);

// The HUD parts after the scene element, in the order they are written: the text list, the picture
// list, the effects, the in-game menu, the hint window. A screen without the in-game menu and the hint
// window (wholeHud false) keeps only the lists and the effects.
void SaveSceneHud(XmlElementRef state, bool wholeHud = true);
// The HUD parts read back, in the order they are read: the in-game menu, the text list, the picture
// list, the effects, the hint window.
void LoadSceneHud(XmlElementRef state, bool wholeHud = true);

// The scene element of a saved scene, or none when there is nothing to load: no state element, no
// scene element in it, or a scene element without "HiddenObjectGame" (a profile that was never
// written by a save). The scene then keeps what its Enter made.
XmlElementRef FindLoadableSceneState(const std::string& sceneName);

// A scene's SaveState and LoadState around its own SaveSceneElement and LoadSceneElement: the scene
// element, then the HUD parts; a load reads the HUD parts only for a whole scene.
template <class Scene>
void SaveSceneStateOf(Scene& scene, const std::string& sceneName, bool wholeHud = true)
{
    XmlElementRef element = BeginSceneState(sceneName);
    if (!element)
        return;
    scene.SaveSceneElement(element);
    SaveSceneHud(element.Parent(), wholeHud);
}

template <class Scene>
void LoadSceneStateOf(Scene& scene, const std::string& sceneName, bool sceneOnly, bool wholeHud = true)
{
    XmlElementRef element = FindLoadableSceneState(sceneName);
    if (!element)
        return;
    scene.LoadSceneElement(element, sceneOnly);
    if (!sceneOnly)
        LoadSceneHud(element.Parent(), wholeHud);
}
