/*
 * Wraps the global layout, animation and sound managers for the front-end screens. Each helper
 * checks its manager first, so a call made while one is missing does nothing or returns null or
 * false.
 */
#include "frontend/FrontEndUtil.h"

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxLayoutManager.h"
#include "layout/hxRegisterCallback.h"
#include "layout/hxTextLabel.h"
#include "sound/SoundEffects.h"

namespace Vyrn {

hxWidget* FindFrontWidget(const std::string& name)
{
    return gLayoutManager ? gLayoutManager->FindWidget(name) : nullptr;
}

void SetLabelMouseOver(const std::string& name, bool over)
{
    // The cast gives null both for a missing widget and for one that is no text label, so either
    // is passed over.
    if (auto* label = dynamic_cast<hxTextLabel*>(FindFrontWidget(name))) {
        label->m_bMouseOver = over;
        label->SetDirty();
    }
}

void SetWidgetVisible(const std::string& name, bool visible)
{
    if (hxWidget* widget = FindFrontWidget(name))
        widget->SetValueByName("Visible", visible ? "1" : "0", 1);
}

void PlaySoundEffect(int id, bool loop)
{
    if (gGameSoundEffects)
        gGameSoundEffects->Play(id, loop);
}

void StopSoundEffect(int id)
{
    if (gGameSoundEffects)
        gGameSoundEffects->Stop(id);
}

void PlayInterfaceClick() { PlaySoundEffect(3, false); }

bool LoadFrontLayout(const std::string& name, bool applyScreenLayers)
{
    return gLayoutManager && gLayoutManager->LoadLayout(name, applyScreenLayers);
}

void UnloadFrontLayout(const std::string& name)
{
    if (gLayoutManager)
        gLayoutManager->UnloadLayout(name);
}

AnimationContainer* FindAnimation(const std::string& name)
{
    return gAnimationManager ? gAnimationManager->GetAnimation(name) : nullptr;
}

bool PlayAnimationWorkingRange(const std::string& name, bool loop, std::unique_ptr<ThxFunctorBase> endCallback)
{
    AnimationContainer* animation = FindAnimation(name);
    if (!animation)
        return false;
    // The callback's ownership passes to the animation only here. On the early return it is
    // destroyed without being run, so a caller that waits for it must act on the false result, as
    // TMenu::Enter does.
    animation->Play(animation->m_iWorkingStart, animation->m_iWorkingEnd, loop, std::move(endCallback));
    return true;
}

} // namespace Vyrn
