#pragma once
// Item flights are run-time animations kept in a list while they fly; each one's end takes it out.
// A flight's animation is named after its widget; an end callback names the animation that ended.
#include <cstdio>
#include <string>
#include <vector>

#include "layout/AnimationContainer.h"
#include "layout/hxAnimationManager.h"
#include "layout/hxRegisterCallback.h"

// A new run-time animation for the flight of the named widget, "<name>|flyout" ("p_<name>|flyout" with
// the prefix "p_", its trail of particles), the name cut at 299 characters as the game cuts it.
inline AnimationContainer* CreateFlightAnimation(const std::string& name, const char* prefix = "")
{
    char animName[300];
    std::snprintf(animName, sizeof animName, "%s%s|flyout", prefix, name.c_str());
    return gAnimationManager->CreateAnimation(animName);
}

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
