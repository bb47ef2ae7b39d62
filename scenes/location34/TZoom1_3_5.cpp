/*
 * Runs the pit's search as a game of its own inside the application's zoom frame. AddRecords fills
 * the list, partly by chance, and finding the last object moves the state to 1 and closes the
 * frame as solved. SaveState and LoadState keep the search in one named element, together with the
 * application's object list, effects, menu and hint window.
 */
#include "scenes/location34/TZoom1_3_5.h"

#include "files/LocTable.h"
#include "hogame/GameApp.h"
#include "hogame/TEffectsManager.h"
#include "hogame/THintWindow.h"
#include "hogame/TZoomScreenFrame.h"

namespace {

constexpr const char* kElement = "TZoom1_3_5";
constexpr int kHintReadySound = 10;

struct PitObject {
    const char* name;
    const char* widget;
};
// One name given twice is one record of two widgets.
constexpr PitObject kPitObjects[] = {
    {"Clocks", "zoom_1_item_clocks"}, {"Nut", "zoom_1_item_nut"},     {"Stake", "zoom_1_item_pale"},
    {"Ruller", "zoom_1_item_ruller"}, {"Ruller", "i_lever"},          {"Card", "i_card"},
    {"Gun", "i_gun"},                 {"Handcuffs", "i_handcuffs"},   {"Keys", "i_keys"},
    {"Lock", "i_lock"},               {"Nail", "zoom_1_nail"},        {"Spring", "i_spring"},
    {"Wrench", "i_wrench"},
};
constexpr PitObject kAlwaysKept[] = {{"Stone Yellow", "zoom_1_item_stone_yell"}, {"Letter", "zoom_1_item_letter"}};

// Null without a game as well as without a saved element, which is why LoadState can use gGameApp
// unchecked after testing the result.
XmlElementRef SavedElement() { return gGameApp ? gGameApp->m_SaveDoc.FindPart(kElement) : nullptr; }

} // namespace

bool TZoom1_3_5::MakeHint()
{
    RefreshObjectWidgets();
    return HintHiddenObject();
}

void TZoom1_3_5::OnHintReady() { PlayGameSound(kHintReadySound); }

void TZoom1_3_5::AddRecords()
{
    const auto add = [this](const PitObject& object) {
        AddHiddenObject(gLocTable.Get("screen_3_5", object.name), object.widget, 0, "", true, true, false, false);
    };
    // Thirteen rows make twelve records, since the two "Ruller" rows share one.
    for (const PitObject& object : kPitObjects)
        add(object);
    // The draw has to happen between the two loops: run after the second, it could throw out the
    // stone or the letter. Ten drawn and two kept leave twelve to find.
    KeepRandomHiddenObjects(10);
    for (const PitObject& object : kAlwaysKept)
        add(object);
}

void TZoom1_3_5::OnAllObjectsFound()
{
    ResetHiddenObjectGame(false, false, false, false);
    m_iCurState = 1;
    if (gGameApp)
        gGameApp->m_zoomFrame.CloseSolved();
}

void TZoom1_3_5::SaveState()
{
    GameApp* app = gGameApp;
    if (!app)
        return;
    XmlElementRef element = app->m_SaveDoc.ReplacePart(kElement);
    if (!element)
        return;
    Save(element);
    app->m_HOListPic.Save(element);
    if (app->m_EffectsManager)
        app->m_EffectsManager->Save(element);
    if (app->m_pInGameMenu)
        app->m_pInGameMenu->Save(element);
    if (app->m_HintWindow)
        app->m_HintWindow->Save(element);
}

void TZoom1_3_5::LoadState(bool sceneOnly)
{
    XmlElementRef element = SavedElement();
    if (!element)
        return;
    // A scene-only load stops after the search itself and leaves the shared menu, list, effects
    // and hint window as they are.
    Load(element, sceneOnly);
    if (sceneOnly)
        return;
    GameApp* app = gGameApp;
    if (app->m_pInGameMenu)
        app->m_pInGameMenu->Load(element);
    app->m_HOListPic.Load(element);
    if (app->m_EffectsManager)
        app->m_EffectsManager->Load(element);
    if (app->m_HintWindow)
        app->m_HintWindow->Load(element);
}
