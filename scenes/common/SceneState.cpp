/*
 * Reads and writes scene values as XML attributes, and the HUD parts beside them. Numbers from a
 * profile are not taken as they come: they are parsed wide, fitted into the caller's range and
 * then narrowed, so a damaged file still yields a value the scene can use. Array helpers build one
 * key per place. FindLoadableSceneState decides whether a saved scene is complete enough to load
 * at all.
 */
#include "scenes/common/SceneState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/VyrnUtil.h"
#include "hogame/GameApp.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintWindow.h"
#include "scenes/common/SavedDecimal.h"

namespace {

std::string PlaceKey(const char* base, int index) { return std::string(base) + std::to_string(index); }

} // namespace

void WriteStateFlag(XmlElementRef scene, const char* key, bool value) { scene.SetAttribute(key, value ? "1" : "0"); }

// Any number but 0 counts as set, not just the "1" that is written.
bool ReadStateFlag(XmlElementRef scene, const char* key) { return ReadStateInt(scene, key) != 0; }

// The key's number starts at first while the array starts at 0: base "door", first 1 and count 3
// write door1 to door3 from values[0] to values[2]. Reading back needs the same base and first.
void WriteStateFlags(XmlElementRef scene, const char* base, const bool* values, int count, int first)
{
    for (int i = 0; i < count; ++i)
        WriteStateFlag(scene, PlaceKey(base, first + i).c_str(), values[i]);
}

void ReadStateFlags(XmlElementRef scene, const char* base, bool* values, int count, int first)
{
    for (int i = 0; i < count; ++i)
        values[i] = ReadStateFlag(scene, PlaceKey(base, first + i).c_str());
}

void WriteStateInts(XmlElementRef scene, const char* base, const int* values, int count, int first)
{
    for (int i = 0; i < count; ++i)
        scene.SetAttribute(PlaceKey(base, first + i), std::to_string(values[i]));
}

long long SavedNumberRange::Fit(long long value) const
{
    switch (outside) {
    case Outside::Bits:
        // The upper bound serves as the mask and low plays no part: with mask 7, a 13 becomes 5.
        return value & high;
    case Outside::StartsOver:
        return Holds(value) ? value : start;
    case Outside::Wraps: {
        // Widened before subtracting, as the span of a full int range does not fit an int.
        const long long span = static_cast<long long>(high) - low + 1;
        // The remainder of a negative number is negative in C++, hence the added span and second
        // remainder. For 1 to 4, a 6 becomes 2 and a 0 becomes 4.
        return low + ((value - low) % span + span) % span;
    }
    case Outside::Clamped:
        break;
    }
    return std::clamp<long long>(value, low, high);
}

int ReadStateNumber(XmlElementRef element, const char* key, const SavedNumberRange& range, bool* outside)
{
    // Brought into the range before it is narrowed to an int, so that a number past what an int holds
    // lands where the range puts it and not on what its cut-off bits happen to spell.
    const char* text = element ? element.Attribute(key) : nullptr;
    const long long value = text ? std::strtoll(text, nullptr, 10) : 0;
    if (outside)
        *outside = text && !range.Holds(value);
    return static_cast<int>(range.Fit(value));
}

float ReadStateDecimal(XmlElementRef element, const char* key, float low, float high)
{
    const char* text = element ? element.Attribute(key) : nullptr;
    const double value = text ? std::strtod(text, nullptr) : 0.0;
    // NaN is caught first, because its comparisons are all false and clamp would hand it straight
    // back. An infinity is clamped to the nearer bound.
    return std::isnan(value) ? low : static_cast<float>(std::clamp<double>(value, low, high));
}

void ReadStateNumbers(XmlElementRef scene, const char* base, int* values, int count, int first,
                      const SavedNumberRange& range)
{
    for (int i = 0; i < count; ++i)
        values[i] = ReadStateNumber(scene, PlaceKey(base, first + i).c_str(), range);
}

void SaveSceneHud(XmlElementRef state, bool wholeHud)
{
    GameApp* app = gGameApp;
    if (!app || !state)
        return;
    app->m_HOList.Save(state);
    app->m_HOListPic.Save(state);
    if (app->m_EffectsManager)
        app->m_EffectsManager->Save(state);
    // The lists and the effects are saved for every scene; a scene with a partial HUD leaves the
    // menu and the hint window out. Loading must be given the same flag to match.
    if (!wholeHud)
        return;
    if (app->m_pInGameMenu)
        app->m_pInGameMenu->Save(state);
    if (app->m_HintWindow)
        app->m_HintWindow->Save(state);
}

void LoadSceneHud(XmlElementRef state, bool wholeHud)
{
    GameApp* app = gGameApp;
    if (!app || !state)
        return;
    if (wholeHud && app->m_pInGameMenu)
        app->m_pInGameMenu->Load(state);
    app->m_HOList.Load(state);
    app->m_HOListPic.Load(state);
    if (app->m_EffectsManager)
        app->m_EffectsManager->Load(state);
    if (wholeHud && app->m_HintWindow)
        app->m_HintWindow->Load(state);
}

XmlElementRef FindLoadableSceneState(const std::string& sceneName)
{
    XmlElementRef scene = FindSceneState(sceneName);
    if (!scene) {
        // The message is kept for a state part that exists without its scene element. A scene with
        // no saved part at all is an ordinary first visit and starts silently.
        if (gGameApp && gGameApp->m_SaveDoc.FindPart(sceneName + "_State"))
            DebugPrint("\"%s_State\" holds no \"%s\": the scene starts unsaved\n", sceneName.c_str(), sceneName.c_str());
        return nullptr;
    }
    // An element lacking this child is refused whole, so the scene starts fresh instead of being
    // half restored.
    if (!scene.FirstChildElement("HiddenObjectGame")) {
        DebugPrint("\"%s\" holds no \"HiddenObjectGame\": the scene starts unsaved\n", sceneName.c_str());
        return nullptr;
    }
    return scene;
}
