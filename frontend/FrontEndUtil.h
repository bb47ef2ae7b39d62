#pragma once
// Small helpers the front-end screens share: widgets by name, the hover look of text labels, the
// interface click, animations played once or looped.
#include <memory>
#include <string>

#include "layout/hxRegisterCallback.h"

class hxWidget;
class AnimationContainer;

namespace Vyrn {

// The loaded layout widget of that name, or null.
hxWidget* FindFrontWidget(const std::string& name);
// The text label's own mouse-over state, when the label exists.
void SetLabelMouseOver(const std::string& name, bool over);
// Sets "Visible" to 1 or 0 without animation keys, when the widget exists.
void SetWidgetVisible(const std::string& name, bool visible);
// Sound effect 3.
void PlayInterfaceClick();
void PlaySoundEffect(int id, bool loop);
void StopSoundEffect(int id);
bool LoadFrontLayout(const std::string& name, bool applyScreenLayers);
void UnloadFrontLayout(const std::string& name);
AnimationContainer* FindAnimation(const std::string& name);
// Plays the animation's working range; false (and the callback deleted) when there is no such
// animation.
bool PlayAnimationWorkingRange(const std::string& name, bool loop, std::unique_ptr<ThxFunctorBase> endCallback);

} // namespace Vyrn
