#pragma once
// Item flights are run-time animations kept in a list while they fly; each one's end takes it out.
// An end callback names the animation that ended.
#include <vector>

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"

// The animation whose end called back (the end callback's info), null without one.
inline AnimationContainer* FinishedAnimation(void* info)
{
    auto* callback = static_cast<hxCallbackInfo*>(info);
    return callback ? static_cast<AnimationContainer*>(callback->sender) : nullptr;
}

// Drops the flight whose animation has just ended (the end callback's info) from the list and
// releases that animation; animationOf gives a list entry's animation.
template <class Flight, class AnimationOf>
void DropFinishedFlight(std::vector<Flight>& list, void* info, AnimationOf animationOf)
{
    AnimationContainer* finished = FinishedAnimation(info);
    for (size_t i = 0; i < list.size(); ++i) {
        if (animationOf(list[i]) != finished)
            continue;
        if (gAnimationManager)
            gAnimationManager->ReleaseAnimation(finished);
        list[i] = list.back();
        list.pop_back();
        return;
    }
}
