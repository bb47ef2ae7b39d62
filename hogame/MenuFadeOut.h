#pragma once
// The way back to the main menu that every scene's pause menu takes: the scene plays the fade-out with
// this end callback, which saves the player's profile and switches to the main menu once the fade-out
// has stopped.
#include <memory>

#include "layout/hxRegisterCallback.h"

// The end callback itself: nothing while "screen\fadeinfadeout\fadeout_animation.xml" still plays.
void OnMenuFadeOutDone(void* info = nullptr);
// A new end callback object running OnMenuFadeOutDone (the animation takes it).
std::unique_ptr<ThxFunctorBase> NewMenuFadeOutDone();
// Plays the fade-out once over its working range with that end callback; without the animation the
// way back is taken at once.
void FadeOutToMainMenu();
