/*
 * Gives screens their default behaviour and scenes their access to the saved profile. Most
 * defaults do nothing; Leave is the shared way out, which saves the screen and then tears down its
 * animations. The free functions write and find a scene's element in the application's save
 * document.
 */
#include "hogame/TGameScreen.h"

#include "hogame/GameApp.h"
#include "hogame/THiddenObjectGame.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"

#include <cstdlib>

bool TGameScreen::OnMouseDown(int, int, int, int) { return false; }
bool TGameScreen::OnMouseUp(int, int, int, int) { return false; }
void TGameScreen::OnMouseMove(int, int) {}
// Null means the screen has no hidden-object game; Leave then skips dropping its animations.
THiddenObjectGame* TGameScreen::GetHiddenObjectGame() { return nullptr; }

void TGameScreen::Leave()
{
    if (gGameApp)
        gGameApp->m_SoundEffects.StopAll();
    // Saved before the animations are stopped and the particle layouts unloaded, so the state
    // still describes them in place.
    SaveState();
    if (gAnimationManager)
        gAnimationManager->StopAll();
    if (gLayoutManager)
        gLayoutManager->UnloadAllParticleLayouts();
    // The run-time animations and tails went with that: nothing may keep pointing at them.
    if (THiddenObjectGame* game = GetHiddenObjectGame())
        game->DropFlyOutAnimations();
    if (gGameApp)
        gGameApp->m_HOListPic.DropAnimations();
}

void TGameScreen::GoBack() {}
bool TGameScreen::CanGoBack() { return false; }

void TGameScreen::Refresh(void*)
{
    if (gGameApp && gGameApp->m_pInventory)
        gGameApp->m_pInventory->Refresh();
}

void TGameScreen::Draw(Vyrn::Graphics*) {}
void TGameScreen::ShowTask() {}

XmlElementRef BeginSceneState(const std::string& sceneName)
{
    if (!gGameApp)
        return nullptr;
    // A scene "Hall" is stored as "Hall" inside "Hall_State".
    XmlElementRef state = gGameApp->m_SaveDoc.ReplacePart(sceneName + "_State");
    if (!state)
        return nullptr;
    XmlElementRef inner = state.AppendChild(sceneName.c_str());
    inner.SetAttribute("version", "1");
    return inner;
}

XmlElementRef FindSceneState(const std::string& sceneName)
{
    if (!gGameApp)
        return nullptr;
    XmlElementRef state = gGameApp->m_SaveDoc.FindPart(sceneName + "_State");
    return state.FirstChildElement(sceneName.c_str());
}

int ReadStateInt(XmlElementRef element, const char* name)
{
    // Reading stops at the first character that is no digit, so "12a" gives 12. A missing
    // attribute cannot be told from a stored 0.
    const char* text = element ? element.Attribute(name) : nullptr;
    return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0;
}
