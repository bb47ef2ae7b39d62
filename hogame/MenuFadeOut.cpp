/*
 * Takes the player from a scene back to the main menu behind a fade-out. FadeOutToMainMenu plays
 * the animation and hands it a small callback object, which forwards to OnMenuFadeOutDone.
 */
#include "hogame/MenuFadeOut.h"

#include "hogame/GameApp.h"
#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"

namespace {

constexpr const char* kFadeOut = "screen\\fadeinfadeout\\fadeout_animation.xml";

class TMenuFadeOutDone : public ThxFunctorBase {
public:
    void Invoke(void* info) override { OnMenuFadeOutDone(info); }
};

} // namespace

void OnMenuFadeOutDone(void*)
{
    AnimationContainer* fade = gAnimationManager ? gAnimationManager->GetAnimation(kFadeOut) : nullptr;
    if (fade && !fade->m_bPaused)
        return;
    if (!gGameApp)
        return;
    // Saved before SetState, while the scene being left is still the current state. Without a menu
    // object the switch goes ahead unsaved.
    if (gGameApp->m_pMenu)
        gGameApp->m_pMenu->SaveCurrentProfile();
    gGameApp->SetState(STATE_MAIN_MENU, false);
}

std::unique_ptr<ThxFunctorBase> NewMenuFadeOutDone() { return std::make_unique<TMenuFadeOutDone>(); }

void FadeOutToMainMenu()
{
    AnimationContainer* fade = gAnimationManager ? gAnimationManager->GetAnimation(kFadeOut) : nullptr;
    if (!fade) {
        // With no animation, the playing test in OnMenuFadeOutDone has nothing to wait for.
        OnMenuFadeOutDone();
        return;
    }
    fade->Play(fade->m_iWorkingStart, fade->m_iWorkingEnd, false, NewMenuFadeOutDone());
}
